// How an explorer-style list shows its rows beside its columns (its font, line
// height and scroll bars), kept in the window's section of the position file
// under the "Xplore...-" keys followed by the list control's name.
#pragma once

#include "session/interaction.h"

#include <QRect>
#include <QString>

namespace crx {

struct ListLook {
    FontChoice font;    // without a face: the program's font
    int lineHeight = 0; // in dialog units; 0: what the font needs
    bool verticalScroll = true;
    bool horizontalScroll = false; // a bar that moves the columns not fixed at the left
};

// The look kept for a list; the plain look for keys not there.
ListLook restoreListLook(const QString &file, const QString &section, const QString &control);
// Keeps the look, with the list box's place (in dialog units) and the column the list is
// ordered on by its header (from 1; 0: the key order), which are written down and not restored:
// the window lays its list box out, and a list opens in its key order.
void saveListLook(const QString &file, const QString &section, const QString &control, const ListLook &look,
                  QRect place, int sortColumn);

} // namespace crx
