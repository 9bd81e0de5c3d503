// Steps a scripted person takes on the playlist windows.
#pragma once

#include "playlists/playlistwindows.h"

#include <QApplication>

namespace crx::test {

// The playlist form on screen, if one is: it is a window of its own beside the list.
inline UpdatePlaylist *openPlaylistForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<UpdatePlaylist *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

} // namespace crx::test
