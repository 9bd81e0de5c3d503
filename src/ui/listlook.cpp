/*
 * Reads and writes a list's look as numbers and text in one profile section, each key being a
 * fixed prefix followed by the control's name. Restoring reads only the look and falls back to
 * defaults for keys that are missing. Saving writes the look together with the list box's place
 * and sort column, which restoring never reads back.
 */
#include "ui/listlook.h"

#include "data/fontnumbers.h"
#include "data/profile.h"

namespace crx {

ListLook restoreListLook(const QString &file, const QString &section, const QString &control)
{
    // Every key is the prefix with the control's name appended, so each list in a section keeps
    // its own values.
    const auto number = [&](const char *key, int fallback) {
        return readProfileNumber(file, section, QLatin1String(key) + control, fallback);
    };
    ListLook look;
    look.font.face = readProfile(file, section, "XploreFont-" + control).trimmed();
    // Point size, colour and style are read only when a face is stored; without one, the font
    // fields keep their defaults.
    if (!look.font.face.isEmpty()) {
        look.font.pointSize = std::max(0, number("XplorePoint-", 0));
        look.font.colour = number("XploreColor-", 0);
        const FontStyle style = styleOf(number("XploreStyle-", 400));
        look.font.weight = style.weight;
        look.font.italic = style.italic;
        look.font.underline = style.underline;
        look.font.strikeOut = style.strikeOut;
    }
    // A stored height below 0 reads as 0, and one above 255 reads as 255.
    look.lineHeight = std::clamp(number("XploreLineHeight-", 0), 0, 255);
    look.horizontalScroll = number("XploreHscroll-", 0) != 0;
    look.verticalScroll = number("XploreVscroll-", 1) != 0;
    return look;
}

void saveListLook(const QString &file, const QString &section, const QString &control, const ListLook &look,
                  QRect place, int sortColumn)
{
    const auto write = [&](const char *key, const QString &value) {
        writeProfile(file, section, QLatin1String(key) + control, value);
    };
    const auto number = [&](const char *key, int value) { write(key, QString::number(value)); };
    write("XploreFont-", look.font.face);
    number("XplorePoint-", look.font.pointSize);
    number("XploreColor-", look.font.colour);
    number("XploreStyle-",
           styleNumber({look.font.weight, look.font.italic, look.font.underline, look.font.strikeOut}));
    number("XploreLineHeight-", look.lineHeight);
    number("XploreHscroll-", look.horizontalScroll ? 1 : 0);
    number("XploreVscroll-", look.verticalScroll ? 1 : 0);
    number("XploreXpos-", place.x());
    number("XploreYpos-", place.y());
    number("XploreWidth-", place.width());
    number("XploreHeight-", place.height());
    number("XplorePrevCol-", sortColumn);
}

} // namespace crx
