/*
 * Stores window placement and list settings in profile files through readProfile and writeProfile.
 * It covers a window's normal rectangle and maximized flag per section, each list's column format
 * checked against its recorded design, and the last tab under Settings.
 */
#include "data/placement.h"

#include "data/profile.h"

namespace crx {

void SaveWindowPlacement(const QString &file, const QString &section, PlacedWindow &window)
{
    // Taken before showNormal so the Maximize entry records it; a minimized window leaves the
    // saved entries as they were.
    const bool maximized = window.isMaximized();
    if (maximized)
        window.showNormal();
    if (window.isMinimized())
        return; // the placement saved before stays
    const QRect g = window.normalGeometry();
    writeProfile(file, section, "Maximize", maximized ? "Yes" : "No");
    writeProfile(file, section, "XPosit", QString::number(g.x()));
    writeProfile(file, section, "YPosit", QString::number(g.y()));
    writeProfile(file, section, "Width", QString::number(g.width()));
    writeProfile(file, section, "Height", QString::number(g.height()));
}

namespace {

// No screen reaches this far: a larger position or size in the file is not one a window left
// there, and its far edge would not even be a number.
constexpr int Farthest = 1 << 20;

bool onSomeScreen(int position)
{
    return position >= -Farthest && position <= Farthest;
}

bool aSize(int extent)
{
    return extent > 0 && extent <= Farthest;
}

} // namespace

void RestoreWindowPlacement(const QString &file, const QString &section, PlacedWindow &window)
{
    // An XPosit reading 0 counts as nothing saved and skips the whole restore, maximized state
    // included.
    const int x = readProfileNumber(file, section, "XPosit");
    if (x == 0)
        return;
    if (!window.isMaximized()) {
        const int y = readProfileNumber(file, section, "YPosit");
        if (y != 0 && onSomeScreen(x) && onSomeScreen(y)) {
            // A resizable window gets position and size together, or nothing when a saved size is
            // out of range; a fixed-size window is only moved.
            if (window.isResizable()) {
                const int width = readProfileNumber(file, section, "Width");
                const int height = readProfileNumber(file, section, "Height");
                if (aSize(width) && aSize(height))
                    window.setGeometry(QRect(x, y, width, height));
            } else {
                window.move(x, y);
            }
        }
    }
    // Applied last so that a restored rectangle becomes the normal one beneath the maximized
    // window.
    if (readProfile(file, section, "Maximize") == QLatin1String("Yes"))
        window.showMaximized();
    else if (window.isMaximized())
        window.showNormal();
}

QString restoreListFormat(const QString &file, const QString &section, const QString &list, const QString &designed,
                          const ListFormatKeys &keys)
{
    // A changed design discards the user's format and records the new design; for list Songs the
    // default keys compare SRCFOriginalSongs and read SRCFSongs.
    if (readProfile(file, section, keys.designed + list) != designed) {
        writeProfile(file, section, keys.designed + list, designed);
        return designed;
    }
    const QString saved = readProfile(file, section, keys.own + list);
    return saved.isEmpty() ? designed : saved;
}

void saveListFormat(const QString &file, const QString &section, const QString &list, const QString &format,
                    const ListFormatKeys &keys)
{
    writeProfile(file, section, keys.own + list, format.left(keys.longest));
}

int restoreLastTab(const QString &preferencesFile, const QString &key, int designed, bool saveLastTab)
{
    // With saveLastTab off the designed tab wins, even over a saved one.
    const int tab = readProfileNumber(preferencesFile, "Settings", key, designed);
    return saveLastTab ? tab : designed;
}

void saveLastTab(const QString &preferencesFile, const QString &key, int tab)
{
    writeProfile(preferencesFile, "Settings", key, QString::number(tab));
}

} // namespace crx
