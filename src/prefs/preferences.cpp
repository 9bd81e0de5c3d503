/*
 * Holds the date format table shared by the preference windows, maps between its shown texts and
 * its stored pictures, and writes chosen keys to the Settings section of the preferences profile.
 * valueOf looks each Settings field up by its profile key, and boolean fields are written as "1"
 * or "0".
 */
#include "prefs/preferences.h"

#include "data/profile.h"
#include "data/settings.h"

namespace crx {

namespace {

struct DateFormat {
    const char *shown, *stored;
};
const DateFormat DateFormats[] = {
    {"Windows Default", "d17"}, {"Year Only", "n4b"},  {"October 31, 1959", "d4"}, {"OCT 31,1959", "d3"},
    {"10/31/59", "d1"},         {"10/31/1959", "d2"}, {"31 OCT 59", "d7"},        {"31 OCT 1959", "d8"},
    {"31/10/59", "d5"},         {"31/10/1959", "d6"}, {"59/10", "d15"},           {"1959/10", "d16"},
    {"10/59", "d13"},           {"10/1959", "d14"},   {"Windows Default 2", "d18"}};

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The stored text of one key of the settings.
QString valueOf(const Settings &s, const QString &key)
{
    // Setup is always written as "1", whatever the settings hold.
    const std::pair<const char *, QString> texts[] = {
        {"AutoAddToAlbums", s.autoAddToAlbums}, {"AddMode", s.addMode}, {"LabelArtistTitleOrder", s.labelArtistTitleOrder},
        {"GLO:Delimiter", s.delimiter}, {"UDKPrompt", s.udkPrompt}, {"NotesLabel", s.notesLabel},
        {"Interface", s.interface}, {"Logo", s.logo}, {"DateFormat", s.dateFormat}, {"Setup", QStringLiteral("1")},
        {"ForcePreview", flag(s.forcePreview)}, {"CDDBAutomaticMode", flag(s.cddbAutomaticMode)},
        {"SU_Albums", flag(s.openAlbumsAtStart)}, {"SU_Songs", flag(s.openSongsAtStart)},
        {"SU_Playlists", flag(s.openPlaylistsAtStart)}, {"SU_Labels", flag(s.openLabelsAtStart)},
        {"AltCasFmt", flag(s.altCasFmt)}, {"UseLog", flag(s.useLog)}, {"ShowTips", flag(s.showTips)},
        {"SaveLastTab", flag(s.saveLastTab)}, {"DefaultWizardCompilation", flag(s.defaultWizardCompilation)},
        {"AutoComplete", flag(s.autoComplete)}, {"SetupWizardComplete", flag(s.setupWizardComplete)}};
    // The key is compared exactly. A key missing from the table gives an empty string, and
    // writeSettings would write that empty string.
    for (const auto &[name, value] : texts)
        if (key == QLatin1String(name))
            return value;
    return {};
}

} // namespace

QStringList dateFormatTexts()
{
    QStringList out;
    for (const DateFormat &f : DateFormats)
        out << QString::fromLatin1(f.shown);
    return out;
}

QString dateFormatText(const QString &picture)
{
    for (const DateFormat &f : DateFormats)
        if (picture == QLatin1String(f.stored))
            return QString::fromLatin1(f.shown);
    // A picture missing from the table comes back unchanged, so the list can still show it.
    return picture;
}

QString dateFormatPicture(const QString &text, const QString &previous)
{
    // A text missing from the table keeps the previous picture. If "d9" was stored, the list shows
    // "d9", and choosing "d9" again returns "d9" as previous.
    for (const DateFormat &f : DateFormats)
        if (text == QLatin1String(f.shown))
            return QString::fromLatin1(f.stored);
    return previous;
}

bool asksYearConversion(const QString &storedBefore, const QString &chosenText, bool wizard)
{
    // The first run of the wizard, with nothing stored yet, never asks.
    if (wizard && storedBefore.isEmpty())
        return false;
    // The question comes only on a move to Year Only from some other picture. With "d2" stored and
    // "Year Only" chosen the result is true; with "n4b" stored it is false.
    return storedBefore != QLatin1String("n4b") && chosenText == QLatin1String("Year Only");
}

void writeSettings(const QString &workingDirectory, const Settings &settings, const QStringList &keys)
{
    const QString path = profilePath(workingDirectory, settingsfile::Preferences);
    // Each key is written on its own, in the order of keys.
    for (const QString &key : keys)
        writeProfile(path, QStringLiteral("Settings"), key, valueOf(settings, key));
}

} // namespace crx
