/*
 * Builds "Browse Songs" on the shared browse window: fourteen song columns, eight tab orders with
 * incremental locators, and a single column of buttons on the right. The "By Media" and "By
 * Category" tabs are limited by bound values that the bindings callback reads from media_ and
 * category_ each time it is called, so a new choice takes effect on the next refill. Print, Import
 * and Export start named launchers beside the list and are disabled when no launcher of that name
 * is registered. Album opens the album form for the highlighted song and puts the song record back
 * afterward, so the list can stand on the same song again.
 */
#include "catalogue/browsesongs.h"

#include "catalogue/albumform.h"
#include "catalogue/browsecategories.h"
#include "catalogue/mediaandartists.h"
#include "catalogue/queryfields.h"
#include "catalogue/referencelists.h"
#include "catalogue/songform.h"
#include "catalogue/tracklist.h"
#include "data/settings.h"
#include "frame/launchers.h"
#include "frame/mainframe.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "session/interaction.h"
#include "session/songdisplay.h"

#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

namespace crx {

namespace {

// Each column description matches, in order, one field of the field list passed to the base:
// fourteen of each. The Category column holds MUS:CategoryID and the Track column holds
// MUS:TrackNumber; both are given display text further down.
const QString Format = QStringLiteral(
    "120L(2)|M~Artist~L(2)@s50@120L(2)|M~Title~L(2)@s50@120L(2)|M~Album~L(2)@s50@50L(2)|M~Media~L(2)@s20@"
    "60L(2)|M~File Number~L(2)@s20@80L(2)|M~Category~L(2)@s30@50R(2)|M~Time~R(2)@t4b@"
    "70L(2)|M~Released~L(2)@d17@35R(2)|M~BPM~R(2)@n4b@90L(2)|M~User Defined Key Field~L(2)@s30@"
    "70L(2)|M~Last Played~L(2)@d17@50L(2)|M~Track~L(2)@s10@70L(2)|M~Style~L(2)@s30@"
    "40R(2)|M~Chart Number~R(2)@n3@");
// Column indexes count from 0 in Format: Category is the sixth column and Track is the twelfth.
// They must move if the format's columns move.
constexpr int CategoryColumn = 5, TrackColumn = 11;
// "By UDK" is index 7, the last of the eight orders from songOrders, and its tab text can be
// renamed from settings.
constexpr int UdkTab = 7;
// The same two names appear as the range of two tabs in songOrders and as keys in the setBindings
// hash; the tabs find their filter values through these keys, so the two uses must agree.
const QString MediaName = QStringLiteral("media"), CategoryName = QStringLiteral("category");

// Every tab locates incrementally over letters, digits and punctuation. Only the media and
// category tabs carry a range, the name of the bound value that limits them.
std::vector<SortOrder> songOrders()
{
    const auto order = [](const char *tab, const char *key, QStringList range = {}) {
        return SortOrder{QString::fromLatin1(tab), QString::fromLatin1(key), LocatorKind::Incremental,
                         Alphabet::LettersDigitsPunctuation, QString(), std::move(range)};
    };
    return {order("By Artist", "MUS:SongsByArtist"),
            order("By Title", "MUS:SongsByTitle"),
            order("By Album", "MUS:SongsByAlbum"),
            order("By Media", "MUS:SongsByMedia", {MediaName}),
            order("By Category", "MUS:SongsByCategory", {CategoryName}),
            order("By Chart #", "MUS:SongsByChartNumber"),
            order("By BPM", "MUS:KeyBeatsPerMinute"),
            order("By UDK", "MUS:SongsByUserDefinedKey")};
}

// The report each tab prints, in the order of the tabs.
const char *const TabReports[] = {"ReportSongsByArtist", "ReportSongsByTitle",       "ReportSongsByAlbum",
                                  "ReportSongsByMedia",  "ReportSongsByCategory",    "ReportSongsByChartNumber",
                                  "ReportSongsByBPM",    "ReportSongsByUserDefinedKey"};

// TabReports lists one report per tab in tab order; an index outside it, such as -1 when no tab is
// current, gives an empty name.
QString tabReport(int tab)
{
    return tab >= 0 && tab < int(std::size(TabReports)) ? QString::fromLatin1(TabReports[tab]) : QString();
}

} // namespace

// Each part is blank when its value is 0. For example, side 2 and track 5 become " (2)" (padded to
// 4) and "  5" (padded to 3), giving " (2)   5", which trims to "(2)   5". Side 0 and track 7 trim
// to "7".
QString sideAndTrack(const Record &song)
{
    const int side = song.get("MUS:Side").toInt(), track = song.get("MUS:TrackNumber").toInt();
    const QString sideText = side ? QStringLiteral("(%1)").arg(side) : QString();
    const QString trackText = track ? QString::number(track) : QString();
    return QStringLiteral("%1 %2").arg(sideText, 4).arg(trackText, 3).trimmed();
}

BrowseSongs::BrowseSongs(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::Cantorix, QStringLiteral("BrowseSongs"), QStringLiteral("Browse Songs"), Format,
                   {QStringLiteral("MUS:Artist"), QStringLiteral("MUS:Title"), QStringLiteral("MUS:Album"),
                    QStringLiteral("MUS:Media"), QStringLiteral("MUS:FileNumber"), QStringLiteral("MUS:CategoryID"),
                    QStringLiteral("MUS:Time"), QStringLiteral("MUS:ReleaseDate"),
                    QStringLiteral("MUS:BeatsPerMinute"), QStringLiteral("MUS:UserDefinedKeyField"),
                    QStringLiteral("MUS:LastPlayed"), QStringLiteral("MUS:TrackNumber"), QStringLiteral("MUS:Style"),
                    QStringLiteral("MUS:ChartNumber")},
                   songOrders(), [](FileSet &set) { return std::make_unique<UpdateSong>(set); }, parent),
      files_(files)
{
    // The geometry is fixed; the list takes the left 596 pixels and the buttons sit at x 612.
    resize(730, 440);
    placeList(QRect(10, 10, 596, 330), QStringLiteral("Locate:"));
    setTexts(ListTexts::adding());
    // Wide enough for "Select Category".
    const auto place = [](int row) { return QRect(612, 10 + row * 30, 110, 25); };
    // Add, Change, Delete and Close come from the base window; here they are only moved into the
    // column.
    button(QStringLiteral("insert"))->setGeometry(place(0));
    addButton(QStringLiteral("Cop&y"), QStringLiteral("copy"), place(1), [this] { copyRecord(); }, true);
    button(QStringLiteral("change"))->setGeometry(place(2));
    button(QStringLiteral("delete"))->setGeometry(place(3));
    addButton(QStringLiteral("&Print"), QStringLiteral("print"), place(4), [this] { printList(); });
    // Query and Reset get no click handler here; setQuery below is given their object names.
    addButton(QStringLiteral("&Query"), QStringLiteral("query"), place(5), {});
    addButton(QStringLiteral("Reset"), QStringLiteral("reset"), place(6), {});
    addButton(QStringLiteral("&Import"), QStringLiteral("import"), place(7), [this] { startBeside(QStringLiteral("ImportDelimitedFile")); });
    addButton(QStringLiteral("&Export"), QStringLiteral("export"), place(8), [this] { startBeside(QStringLiteral("ExportSongsDelimited")); });
    addButton(QStringLiteral("Album"), QStringLiteral("album"), place(9), [this] { openAlbum(); }, true);
    addButton(QStringLiteral("Se&lect Media"), QStringLiteral("selectMedia"), place(10), [this] { chooseMedia(); });
    addButton(QStringLiteral("Select Category"), QStringLiteral("selectCategory"), place(11),
              [this] { chooseCategory(); });
    button(QStringLiteral("close"))->setGeometry(place(13));

    // Only the first ten characters of the prompt are used. An empty or blank prompt keeps the
    // tab's own "By UDK" text.
    const QString udk = settings().udkPrompt.left(10).trimmed();
    if (!udk.isEmpty())
        tabs()->setTabText(UdkTab, QStringLiteral("By ") + udk);
    setLastTabKey(QStringLiteral("SongTab"));
    setListControl(QStringLiteral("?Browse"));
    setQuery(songListQueryFields(), songQueryGroup(), {FileId::Album, FileId::Categories, FileId::Media},
             QStringLiteral("query"), QStringLiteral("reset"));
    setCountTitle(QStringLiteral("Songs - "), QStringLiteral(" entries"));
    setBindings([this] {
        return QHash<QString, QVariant>{{MediaName, media_}, {CategoryName, category_}};
    });
    // The categories file must be available to the list, because the Category column looks up a
    // name for every row.
    alsoUses(FileId::Categories);
    setColumnText(CategoryColumn, [this](const Record &song) {
        return categoryName(files_, song.get("MUS:CategoryID").toLongLong());
    });
    setColumnText(TrackColumn, &sideAndTrack);
    // A dragged row carries its MUS:ID in the track list's format, so it can be dropped on an
    // album's track list.
    setDrag(TrackList::dragFormat(), QStringLiteral("MUS:ID"));
    // Print prints the list of the tab, where there is one.
    const auto printable = [this] { button(QStringLiteral("print"))->setEnabled(launchers().has(tabReport(tabs()->currentIndex()))); };
    // The Print check runs again on each tab change, and once now for the starting tab.
    connect(tabs(), &QTabBar::currentChanged, this, printable);
    printable();
    // The exchange windows where the program has them.
    button(QStringLiteral("import"))->setEnabled(launchers().has(QStringLiteral("ImportDelimitedFile")));
    button(QStringLiteral("export"))->setEnabled(launchers().has(QStringLiteral("ExportSongsDelimited")));
}

void BrowseSongs::printList()
{
    startBeside(tabReport(tabs()->currentIndex()));
}

// Nothing runs when the top-level window is not a MainFrame.
void BrowseSongs::startBeside(const QString &name)
{
    // A report or an exchange from the list runs on a thread of its own, beside the list.
    if (auto *frame = qobject_cast<MainFrame *>(window()))
        launchers().run(name, *frame);
}

// Runs only when the highlighted row could be read. The song record is copied before the album
// form opens. An album id of 0 skips the look-up and shows the message. The Album file is released
// on both paths, matching the use above. The list refreshes only when the form was shown.
void BrowseSongs::openAlbum()
{
    if (!readHighlighted())
        return;
    DataFile &songs = files_.file(FileId::Cantorix);
    const Record song = songs.buffer();
    const qint64 id = song.get("MUS:AlbumID").toLongLong();
    DataFile &albums = files_.use(FileId::Album);
    albums.buffer().clear();
    albums.buffer().set("ALB:AlbumID", id);
    const bool found = id != 0 && albums.get(albums.def().keyIndex("ALB:KeyAlbumID")) == NoError;
    if (found) {
        // The request is set before the form is built, so the form opens to change the album found
        // rather than add one.
        formRequest() = Request::Change;
        UpdateAlbum form(files_, this);
        form.call();
    } else {
        interaction().message(QStringLiteral("Album"), QStringLiteral("This song is not on an album of the catalogue."),
                              Icon::Information, OK, OK);
    }
    files_.release(FileId::Album);
    // The album form may have changed its songs: the list stands on this song again.
    songs.buffer() = song;
    if (found)
        refresh();
}

void BrowseSongs::chooseMedia()
{
    // The qualified name calls the free chooseMedia, which this member of the same name would
    // otherwise hide.
    if (const std::optional<QString> chosen = crx::chooseMedia(files_, this))
        filterMedia(*chosen);
}

void BrowseSongs::filterMedia(const QString &media)
{
    // The value is stored before refill, so the bindings callback hands the new value to the list.
    media_ = media;
    refill();
}

void BrowseSongs::filterCategory(qint64 category)
{
    category_ = category;
    refill();
}

void BrowseSongs::chooseCategory()
{
    // Qualified for the same reason as chooseMedia: it calls the free function from
    // browsecategories, not this member.
    if (const std::optional<qint64> chosen = crx::chooseCategory(files_, this))
        filterCategory(*chosen);
}

} // namespace crx
