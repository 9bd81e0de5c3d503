/*
 * Builds the two explorer-style lists, "Explore Songs" and "Albums", on the shared browse window.
 * Helpers shared by both set the size and explorer style, place the list with its locator, lay out
 * Add, Copy, Change, Delete and Close, and add a column-format button. Each list has a single
 * untitled sort order. Songs adds search, with the Search and Reset Search buttons handed to
 * setQuery, and shows category names in place of identifiers. Albums adds two wizard buttons that
 * run the add wizard and then refresh the list.
 */
#include "catalogue/explorerlists.h"

#include "catalogue/albumform.h"
#include "catalogue/queryfields.h"
#include "catalogue/referencelists.h"
#include "catalogue/songform.h"
#include "catalogue/tracklist.h"
#include "data/profile.h"
#include "data/settings.h"
#include "session/fileset.h"
#include "session/songdisplay.h"
#include "ui/xploreformat.h"

#include <QPushButton>
#include <QTreeWidget>

namespace crx {

namespace {

// Index of the Category column in the song format below, counting from 0.
constexpr int CategoryColumn = 5;

// Wide enough for "Single Artist Wizard".
QRect buttonPlace(int row)
{
    // Rows are 30 pixels apart starting at y 10; placeEdits puts Close at row 12.
    return QRect(597, 10 + row * 30, 125, 25);
}

// The list box, its scroll bar and the locator below them; the buttons to their right.
void layOut(BrowseWindow &list)
{
    // The list box is 581 pixels wide, leaving room for the 125-pixel buttons at x 597.
    list.resize(730, 420);
    list.setExplorerStyle();
    list.placeList(QRect(10, 10, 581, 345), QStringLiteral("Locator:"));
    list.setTexts(ListTexts::adding());
}

// Add, Copy, Change and Delete in the first four places; Close in the last.
void placeEdits(BrowseWindow &list)
{
    // Add, Change, Delete and Close already exist on the base window and are only moved here; Copy
    // is new.
    list.button(QStringLiteral("insert"))->setGeometry(buttonPlace(0));
    list.addButton(QStringLiteral("Cop&y"), QStringLiteral("copy"), buttonPlace(1), [&list] { list.copyRecord(); },
                   true);
    list.button(QStringLiteral("change"))->setGeometry(buttonPlace(2));
    list.button(QStringLiteral("delete"))->setGeometry(buttonPlace(3));
    list.button(QStringLiteral("close"))->setGeometry(buttonPlace(12));
}

// The column formatting dialog, on the list; the list waits for it.
void addPropertiesButton(BrowseWindow &list, const QString &directory, int row)
{
    // The directory is captured by value and the list by reference. Each click builds a fresh
    // format dialog on this list, reading its positions from the profile's positions file, and
    // waits in exec until it closes.
    list.addButton(QStringLiteral("View &Properties"), QStringLiteral("properties"), buttonPlace(row),
                   [&list, directory] {
                       XploreFormatBrowseBox format(list, profilePath(directory, settingsfile::Positions));
                       format.exec();
                   })
        ->setToolTip(QStringLiteral("Re-format Columns of BrowseBox"));
}

} // namespace

// Fifteen column descriptions match the fifteen fields in order. Here Style comes before the
// track, side and rating fields, unlike the order in Browse Songs.
XploreSongs::XploreSongs(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::Cantorix, QStringLiteral("XploreSongs"), QStringLiteral("Explore Songs"),
                   QStringLiteral("120L(2)|M~Artist~L(2)@s50@120L(2)|M~Title~L(2)@s50@120L(2)|M~Album~L(2)@s50@"
                                  "50L(2)|M~Media~L(2)@s20@60L(2)|M~File Number~L(2)@s20@"
                                  "80L(2)|M~Category~L(2)@s30@50R(2)|M~Time~R(2)@t4b@"
                                  "70L(2)|M~Release Date~L(2)@d17@35R(2)|M~BPM~R(2)@n4b@"
                                  "90L(2)|M~User Defined Key Field~L(2)@s30@70L(2)|M~Last Played~L(2)@d17@"
                                  "70L(2)|M~Style~L(2)@s30@30R(2)|M~Trk~R(2)@n3b@30R(2)|M~Side/Disc~R(2)@n3b@"
                                  "40R(2)|M~Rating~R(2)@n2b@"),
                   {QStringLiteral("MUS:Artist"), QStringLiteral("MUS:Title"), QStringLiteral("MUS:Album"),
                    QStringLiteral("MUS:Media"), QStringLiteral("MUS:FileNumber"), QStringLiteral("MUS:CategoryID"),
                    QStringLiteral("MUS:Time"), QStringLiteral("MUS:ReleaseDate"),
                    QStringLiteral("MUS:BeatsPerMinute"), QStringLiteral("MUS:UserDefinedKeyField"),
                    QStringLiteral("MUS:LastPlayed"), QStringLiteral("MUS:Style"), QStringLiteral("MUS:TrackNumber"),
                    QStringLiteral("MUS:Side"), QStringLiteral("MUS:Rating")},
                   {{QString(), QStringLiteral("MUS:SongsByArtist"), LocatorKind::Incremental,
                     Alphabet::LettersDigitsPunctuation, QString(), {}}},
                   [](FileSet &set) { return std::make_unique<UpdateSong>(set); }, parent)
{
    layOut(*this);
    placeEdits(*this);
    // The properties button takes row 4; rows 5 to 9 follow below.
    addPropertiesButton(*this, files.directory(), 4);
    // The text exchange and printing come with their own issues.
    addButton(QStringLiteral("&Search"), QStringLiteral("search"), buttonPlace(5), {});
    addButton(QStringLiteral("Reset Search"), QStringLiteral("resetSearch"), buttonPlace(6), {});
    // The search buttons must exist before this call, since setQuery is given their object names.
    setQuery(explorerSongQueryFields(), songQueryGroup(), {FileId::Categories, FileId::Media}, QStringLiteral("search"),
             QStringLiteral("resetSearch"));
    addButton(QStringLiteral("&Import"), QStringLiteral("import"), buttonPlace(7), {});
    addButton(QStringLiteral("&Export"), QStringLiteral("export"), buttonPlace(8), {});
    addButton(QStringLiteral("&Print"), QStringLiteral("print"), buttonPlace(9), {});
    setListControl(QStringLiteral("?Browse"));
    alsoUses(FileId::Categories);
    // The lambda holds files by reference, so the file set must outlive the list. alsoUses above
    // keeps the categories file available for the look-up.
    setColumnText(CategoryColumn, [&files](const Record &song) {
        return categoryName(files, song.get("MUS:CategoryID").toLongLong());
    });
    setDrag(TrackList::dragFormat(), QStringLiteral("MUS:ID"));
}

// Six album columns match six ALB fields, ordered by ALB:KeyAlbum with an incremental locator.
XploreAlbums::XploreAlbums(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::Album, QStringLiteral("XploreAlbums"), QStringLiteral("Albums"),
                   QStringLiteral("120L(2)|M~Album~L(2)@s50@120L(2)|M~Artist~L(2)@s50@50L(2)|M~Media~L(2)@s20@"
                                  "60L(2)|M~File Number~L(2)@s20@70L(2)|M~Release Date~L(2)@d2@"
                                  "80L(2)|M~XCCD~L(2)@s32@"),
                   {QStringLiteral("ALB:Album"), QStringLiteral("ALB:Artist"), QStringLiteral("ALB:Media"),
                    QStringLiteral("ALB:FileNumber"), QStringLiteral("ALB:ReleaseDate"), QStringLiteral("ALB:XCCD")},
                   {{QString(), QStringLiteral("ALB:KeyAlbum"), LocatorKind::Incremental,
                     Alphabet::LettersDigitsPunctuation, QString(), {}}},
                   [](FileSet &set) { return std::make_unique<UpdateAlbum>(set); }, parent)
{
    layOut(*this);
    placeEdits(*this);
    // The two wizards take rows 4 and 5, which pushes the properties button down to row 6.
    addButton(QStringLiteral("Single Artist Wi&zard"), QStringLiteral("singleArtistWizard"), buttonPlace(4),
              [this] { addWithWizard(AddWizardKind::SingleArtist); });
    addButton(QStringLiteral("Compilation Wizard"), QStringLiteral("compilationWizard"), buttonPlace(5),
              [this] { addWithWizard(AddWizardKind::Compilation); });
    addPropertiesButton(*this, files.directory(), 6);
}

void XploreAlbums::addWithWizard(AddWizardKind kind)
{
    // The list is refreshed after the wizard returns, so an album it added shows up.
    callAddWizard(files(), kind, this);
    refresh();
}

} // namespace crx
