/*
 * Provides the forms and lists for two small files, media formats and artist defaults. Each has a
 * one-field form and a one-column list with a step locator, and the list's add and change open
 * that form. chooseMedia opens the media list for a pick and returns the chosen media text, or
 * nothing when the list was closed.
 */
#include "catalogue/mediaandartists.h"

#include "session/fileset.h"

namespace crx {

UpdateMedia::UpdateMedia(FileSet &files, QWidget *parent)
    : FormWindow(files, FileId::Media, QStringLiteral("UpdateMedia"),
                 {QStringLiteral("Adding Media Format"), QStringLiteral("Changing Media Format")}, QSize(420, 100),
                 DittoKey::Apostrophe, parent)
{
    // The @s20 picture matches the 20-character Media column of the list below.
    addField(QStringLiteral("&Media:"), QStringLiteral("MED:Media"), QStringLiteral("@s20"), QRect(10, 16, 70, 22),
             QRect(85, 16, 200, 22));
}

BrowseMedia::BrowseMedia(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::Media, QStringLiteral("BrowseMedia"), QStringLiteral("Browse Media Formats"),
                   QStringLiteral("80L(2)|M~Media~L(2)@s20@"), {QStringLiteral("MED:Media")},
                   {{QStringLiteral("Media"), QStringLiteral("MED:KeyMedia"), LocatorKind::Step,
                     Alphabet::LettersDigitsPunctuation, QString(), {}}},
                   [](FileSet &set) { return std::make_unique<UpdateMedia>(set); }, parent)
{
    // Starts from the default texts and overrides only the Add and Exit captions and
    // selectFirstInPopup.
    ListTexts texts;
    texts.insert = QStringLiteral("&Add");
    texts.close = QStringLiteral("E&xit");
    texts.selectFirstInPopup = true;
    setTexts(texts);
}

std::optional<QString> chooseMedia(FileSet &files, QWidget *parent)
{
    // The chosen text is read from the media file's record buffer once selectFrom reports a
    // choice.
    if (!selectFrom<BrowseMedia>(files, parent))
        return std::nullopt;
    return files.file(FileId::Media).buffer().get("MED:Media").toString();
}

UpdateArtists::UpdateArtists(FileSet &files, QWidget *parent)
    : FormWindow(files, FileId::Artists, QStringLiteral("UpdateArtists"),
                 {QStringLiteral("Add Artist"), QStringLiteral("Change Artist")}, QSize(460, 100),
                 DittoKey::Apostrophe, parent)
{
    addField(QStringLiteral("&Artist:"), QStringLiteral("ART:Artist"), QStringLiteral("@s50"), QRect(10, 16, 70, 22),
             QRect(85, 16, 365, 22));
}

// The list is ordered by ART:K_ARTIST, the same key completeArtist reads when it completes an
// artist name.
BrowseArtists::BrowseArtists(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::Artists, QStringLiteral("BrowseArtists"),
                   QStringLiteral("Artists (for Auto-Completion)"), QStringLiteral("200L(2)|M~Artist~L(2)@s50@"),
                   {QStringLiteral("ART:Artist")},
                   {{QStringLiteral("Artists"), QStringLiteral("ART:K_ARTIST"), LocatorKind::Step,
                     Alphabet::LettersDigitsPunctuation, QString(), {}}},
                   [](FileSet &set) { return std::make_unique<UpdateArtists>(set); }, parent)
{
    ListTexts texts;
    texts.insert = QStringLiteral("&New");
    texts.selectFirstInPopup = true;
    setTexts(texts);
    // Of the lists in this file, only this one adds a help button.
    addHelpButton();
}

} // namespace crx
