/*
 * Builds three album browse windows on a shared base, AlbumList, which sets the columns, five sort
 * orders and an optional category limit for the two category tabs. The current tab's category
 * value is read through setBindings whenever the list needs it. It also seeds new albums with that
 * category and restores the album buffer after a form or wizard. BrowseAlbums and
 * BrowseAlbumsAndSongs add album editing, queries and wizards, and the latter adds a track list
 * that follows the highlighted album. SelectAlbum is a select-mode list with no category column
 * and no form.
 */
#include "catalogue/albumlists.h"

#include "catalogue/albumform.h"
#include "catalogue/albumwizards.h"
#include "catalogue/browsecategories.h"
#include "catalogue/labelwizardcall.h"
#include "catalogue/queryfields.h"
#include "catalogue/referencelists.h"
#include "catalogue/songform.h"
#include "catalogue/tracklist.h"
#include "data/placement.h"
#include "data/profile.h"
#include "data/settings.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "session/songdisplay.h"

#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

namespace crx {

namespace {

// Binding names that the two category orders carry as their range; setBindings supplies the
// current value for each name.
const QString ByCategory = QStringLiteral("category"), ByCategoryArtist = QStringLiteral("categoryArtist");
// Tab indexes follow albumOrders: Category is the fourth order (index 3) and Cat/Art is the fifth
// (index 4).
constexpr int CategoryTab = 3, CategoryArtistTab = 4;
// Category is the sixth entry of albumFields (index 5), after Artist, Album, Media, File Number
// and Released.
constexpr int CategoryColumn = 5;

// Column pieces in the same order as albumFields; the category piece is inserted before XCCD only
// with the category column, so both stay aligned.
QString albumFormat(bool categoryColumn)
{
    return QStringLiteral("120L(2)|M~Artist~L(2)@s50@120L(2)|M~Album~L(2)@s50@50L(2)|M~Media~L(2)@s20@"
                          "60L(2)|M~File Number~L(2)@s20@70L(2)|M~Released~L(2)@d2@")
           + (categoryColumn ? QStringLiteral("80L(2)|M~Category~L(2)@s30@") : QString())
           + QStringLiteral("80L(2)|M~XCCD~L(2)@s32@");
}

// With the category column the list reads seven fields, and six without it.
QStringList albumFields(bool categoryColumn)
{
    QStringList fields = {QStringLiteral("ALB:Artist"), QStringLiteral("ALB:Album"), QStringLiteral("ALB:Media"),
                          QStringLiteral("ALB:FileNumber"), QStringLiteral("ALB:ReleaseDate")};
    if (categoryColumn)
        fields << QStringLiteral("ALB:CategoryID");
    return fields << QStringLiteral("ALB:XCCD");
}

// Every order uses an incremental locator over the same alphabet; only the two category orders are
// limited, through a range that names their binding.
std::vector<SortOrder> albumOrders()
{
    const auto order = [](const char *tab, const char *key, QStringList range = {}) {
        return SortOrder{QString::fromLatin1(tab), QString::fromLatin1(key), LocatorKind::Incremental,
                         Alphabet::LettersDigitsPunctuation, QString(), std::move(range)};
    };
    return {order("Album", "ALB:KeyAlbum"), order("Artist", "ALB:KeyArtist"), order("File #", "ALB:KeyFileNumber"),
            order("Category", "ALB:KeyCategory", {ByCategory}),
            order("Cat/Art", "ALB:KeyCategoryArtist", {ByCategoryArtist})};
}

// Buttons stack in a 30-pixel pitch, 25 high, from y 10; for example, row 2 gives y 70 and row 12
// gives y 370.
QRect buttonPlace(int x, int row)
{
    return QRect(x, 10 + row * 30, 100, 25);
}

} // namespace

// With the category column the window also opens the Categories file, and column 5 shows the
// category's name instead of its stored ID.
AlbumList::AlbumList(FileSet &files, const QString &name, const QString &title, bool categoryColumn,
                     FormFactory form, QWidget *parent)
    : BrowseWindow(files, FileId::Album, name, title, albumFormat(categoryColumn), albumFields(categoryColumn),
                   albumOrders(), std::move(form), parent),
      files_(files)
{
    setLastTabKey(QStringLiteral("AlbumTab"));
    // The lambda reads both members when it is called, so each refill sees the latest category
    // choices.
    setBindings([this] {
        return QHash<QString, QVariant>{{ByCategory, byCategory_}, {ByCategoryArtist, byCategoryArtist_}};
    });
    if (categoryColumn) {
        alsoUses(FileId::Categories);
        setColumnText(CategoryColumn, [this](const Record &album) {
            return categoryName(files_, album.get("ALB:CategoryID").toLongLong());
        });
    }
}

// Values stay at 0 until a category is chosen, so a category tab without a choice reports 0 like
// the other tabs.
qint64 AlbumList::tabCategory() const
{
    switch (tabs()->currentIndex()) {
    case CategoryTab: return byCategory_;
    case CategoryArtistTab: return byCategoryArtist_;
    default: return 0;
    }
}

// The tab is read before the chooser runs, so the choice goes to the tab that was showing; any tab
// other than CategoryTab writes byCategoryArtist_. A cancelled choice leaves the value and the
// list unchanged.
void AlbumList::addCategoryButton(QRect place)
{
    QPushButton *choose = addButton(QStringLiteral("Select Cate&gory"), QStringLiteral("selectCategory"), place, [this] {
        const int tab = tabs()->currentIndex();
        if (const std::optional<qint64> chosen = chooseCategory(files_, this)) {
            (tab == CategoryTab ? byCategory_ : byCategoryArtist_) = *chosen;
            refill();
        }
    });
    // The button is shown only on the two category tabs, so it is normally pressed with one of
    // them current.
    const auto showOnCategoryTabs = [this, choose] {
        const int tab = tabs()->currentIndex();
        choose->setVisible(tab == CategoryTab || tab == CategoryArtistTab);
    };
    connect(tabs(), &QTabBar::currentChanged, this, showOnCategoryTabs);
    // Called once here so the visibility is right before the first tab change.
    showOnCategoryTabs();
}

void AlbumList::startInsertsInTabCategory()
{
    // A tab without a category (0) leaves the new album's category as the insert set it.
    setBeforeInsert([this](Record &album) {
        if (const qint64 category = tabCategory())
            album.set("ALB:CategoryID", category);
    });
}

// The album buffer is copied first, and it is put back unless the form completes, so a cancelled
// edit leaves no changed data in the buffer for the list.
void AlbumList::changeAlbum()
{
    if (!readHighlighted())
        return;
    const Record album = files_.file(FileId::Album).buffer();
    // The request is set before the form is built, so the form starts in change mode.
    formRequest() = Request::Change;
    UpdateAlbum form(files_, this);
    if (form.call() != Response::Completed)
        files_.file(FileId::Album).buffer() = album;
    refresh();
}

// Same save-and-restore of the album buffer as changeAlbum, for any wizard type built from
// (FileSet &, QWidget *).
template <typename Wizard>
void AlbumList::runWizard()
{
    const Record before = files_.file(FileId::Album).buffer();
    Wizard wizard(files_, this);
    if (wizard.call() != Response::Completed)
        files_.file(FileId::Album).buffer() = before;
    refresh();
}

// The album list with the category column, and with UpdateAlbum as the form for insert and change.
BrowseAlbums::BrowseAlbums(FileSet &files, QWidget *parent)
    : AlbumList(files, QStringLiteral("BrowseAlbums"), QStringLiteral("Albums"), true,
                [](FileSet &set) { return std::make_unique<UpdateAlbum>(set); }, parent)
{
    resize(730, 420);
    placeList(QRect(10, 10, 606, 310), QStringLiteral("Locate:"));
    setTexts(ListTexts::adding());
    constexpr int X = 622;
    // Insert, Change, Delete and Close come from BrowseWindow and are only repositioned in the
    // column at x 622; the other buttons are new.
    button(QStringLiteral("insert"))->setGeometry(buttonPlace(X, 0));
    addButton(QStringLiteral("Cop&y"), QStringLiteral("copy"), buttonPlace(X, 1), [this] { copyRecord(); }, true)
        ->setToolTip(QStringLiteral("Copy record"));
    button(QStringLiteral("change"))->setGeometry(buttonPlace(X, 2));
    button(QStringLiteral("delete"))->setGeometry(buttonPlace(X, 3));
    // Printing comes with the reports.
    addButton(QStringLiteral("&Query"), QStringLiteral("query"), buttonPlace(X, 4), {});
    addButton(QStringLiteral("Reset"), QStringLiteral("reset"), buttonPlace(X, 5), {});
    // Query and Reset are added without actions, and setQuery takes them by object name.
    setQuery(albumListQueryFields(), albumQueryGroup(), {FileId::Categories}, QStringLiteral("query"),
             QStringLiteral("reset"));
    addButton(QStringLiteral("Album Wi&zard"), QStringLiteral("albumWizard"), buttonPlace(X, 6),
              [this] { runWizard<AlbumWizard>(); });
    addButton(QStringLiteral("CDDB W&izard"), QStringLiteral("cddbWizard"), buttonPlace(X, 7),
              [this] { runWizard<CDDBWizard>(); });
    addButton(QStringLiteral("&Print"), QStringLiteral("print"), buttonPlace(X, 8), {})
        ->setToolTip(QStringLiteral("Print information"));
    addCategoryButton(buttonPlace(X, 9));
    button(QStringLiteral("close"))->setGeometry(buttonPlace(X, 12));
    setCountTitle(QStringLiteral("Albums - "), QStringLiteral(" entries"));
    startInsertsInTabCategory();
    // rows tells whether the list has rows; Copy and Create Label depend on it.
    setPopupTail([this](QMenu &menu, bool rows) {
        menu.addAction(QStringLiteral("Cop&y"), this, &BrowseWindow::copyRecord)->setEnabled(rows);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Album Wi&zard"), this, [this] { runWizard<AlbumWizard>(); });
        // Printing comes with the reports.
        menu.addAction(QStringLiteral("&Print"))->setEnabled(false);
        // The label wizard works on the highlighted album, which is read into the buffer first and
        // skipped when that read fails.
        menu.addAction(QStringLiteral("Create Label..."), this, [this] {
                if (readHighlighted())
                    callLabelWizard(files_, this);
            })->setEnabled(rows && hasLabelWizard());
        menu.addAction(QStringLiteral("Quick CD Cover"))->setEnabled(false);
    });
}

// No category column and no form factory; select mode makes the list return a chosen album, and
// Change is its only way to edit.
SelectAlbum::SelectAlbum(FileSet &files, QWidget *parent)
    : AlbumList(files, QStringLiteral("SelectAlbum"), QStringLiteral("Select Album"), false, {}, parent)
{
    resize(730, 420);
    placeList(QRect(10, 10, 606, 310), QStringLiteral("Locate:"));
    constexpr int X = 622;
    button(QStringLiteral("select"))->setGeometry(buttonPlace(X, 0));
    addButton(QStringLiteral("&Change"), QStringLiteral("changeAlbum"), buttonPlace(X, 1), [this] { changeAlbum(); },
              true);
    addCategoryButton(buttonPlace(X, 2));
    button(QStringLiteral("close"))->setGeometry(buttonPlace(X, 12));
    ListTexts texts;
    texts.selectFirstInPopup = true;
    setTexts(texts);
    setSelectMode(true);
    setCountTitle(QStringLiteral("Select Album - "), QStringLiteral(" entries"));
}

// The album list on top and a track list with a category column below it.
BrowseAlbumsAndSongs::BrowseAlbumsAndSongs(FileSet &files, QWidget *parent)
    : AlbumList(files, QStringLiteral("BrowseAlbumsAndSongs"), QStringLiteral("Browse Albums and Songs"), true,
                [](FileSet &set) { return std::make_unique<UpdateAlbum>(set); }, parent),
      songs_(new TrackList(files, this, TrackList::Columns::WithCategory))
{
    resize(760, 600);
    placeList(QRect(10, 10, 616, 220), QStringLiteral("Locate:"));
    songs_->setGeometry(10, 300, 616, 290);
    // Songs can be dragged out of the track list but nothing can be dropped onto it.
    songs_->setAcceptDrops(false);
    songs_->setDragDropMode(QAbstractItemView::DragOnly);
    // Column layout from the positions profile under this window's object name; done saves it back
    // under the same name.
    songs_->restoreFormat(profilePath(files.directory(), settingsfile::Positions), objectName(),
                          settings().dateFormat);
    setTexts(ListTexts::adding());
    constexpr int X = 632;
    button(QStringLiteral("insert"))->setGeometry(buttonPlace(X, 0));
    addButton(QStringLiteral("Cop&y"), QStringLiteral("copy"), buttonPlace(X, 1), [this] { copyRecord(); }, true);
    button(QStringLiteral("change"))->setGeometry(buttonPlace(X, 2));
    button(QStringLiteral("delete"))->setGeometry(buttonPlace(X, 3));
    addButton(QStringLiteral("Wi&zard"), QStringLiteral("albumWizard"), buttonPlace(X, 4),
              [this] { runWizard<AlbumWizard>(); });
    addButton(QStringLiteral("CDDB W&izard"), QStringLiteral("cddbWizard"), buttonPlace(X, 5),
              [this] { runWizard<CDDBWizard>(); });
    addButton(QStringLiteral("&Query"), QStringLiteral("query"), buttonPlace(X, 6), {})
        ->setToolTip(QStringLiteral("Select records by query"));
    addButton(QStringLiteral("&Reset"), QStringLiteral("reset"), buttonPlace(X, 7), {})
        ->setToolTip(QStringLiteral("Reset query"));
    setQuery(albumAndSongQueryFields(), albumQueryGroup(), {FileId::Categories, FileId::Cantorix},
             QStringLiteral("query"), QStringLiteral("reset"));
    addButton(QStringLiteral("Edit All Son&gs"), QStringLiteral("editAllSongs"), buttonPlace(X, 8),
              [this] { editAllSongs(); }, true)
        ->setToolTip(QStringLiteral("Edit all songs"));
    addCategoryButton(buttonPlace(X, 9));
    button(QStringLiteral("close"))->setGeometry(QRect(X, 565, 100, 25));
    // The song count is the whole song file's record count, not the count of the highlighted
    // album's songs.
    setCountTitle([this](qint64 albums) {
        return QStringLiteral("Albums (%1) and Songs (%2)").arg(albums).arg(files_.file(FileId::Cantorix).records());
    });
    alsoUses(FileId::Cantorix);
    startInsertsInTabCategory();
    // Each change of highlight reloads the track list.
    connect(this, &BrowseWindow::highlightChanged, this, &BrowseAlbumsAndSongs::showSongsOfHighlighted);
    connect(songs_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { songPopupMenu()->exec(songs_->viewport()->mapToGlobal(at)); });
}

BrowseAlbumsAndSongs::~BrowseAlbumsAndSongs() = default;

// Takes the album ID from the selected row of the current page, and uses 0 when no row is
// selected.
void BrowseAlbumsAndSongs::showSongsOfHighlighted()
{
    // Re-read at every redisplay: a form may have changed the album's songs.
    const int row = page().selected();
    songs_->setAlbum(row < 0 ? 0 : page().rows()[size_t(row)].record.get("ALB:AlbumID").toLongLong());
}

// Edits the songs in the order the track list shows them, by their record positions.
void BrowseAlbumsAndSongs::editAllSongs()
{
    if (!readHighlighted())
        return;
    // editSongsInTurn can leave another record in the album buffer, so the album read here is put
    // back before the refresh.
    const Record album = files_.file(FileId::Album).buffer();
    std::vector<QByteArray> positions;
    for (const TrackList::Song &song : songs_->songs())
        positions.push_back(song.position);
    editSongsInTurn(files_, album, positions, this);
    files_.file(FileId::Album).buffer() = album;
    refresh();
}

// A new menu on each call; the context-menu handler runs it and destroys it at the end of that
// expression.
std::unique_ptr<QMenu> BrowseAlbumsAndSongs::songPopupMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(QStringLiteral("Album Wi&zard"), this, [this] { runWizard<AlbumWizard>(); });
    // The quick insert comes with the reports.
    menu->addAction(QStringLiteral("Create Label..."), this, [this] { callLabelWizard(files_, this); })
        ->setEnabled(hasLabelWizard() && files_.file(FileId::Album).buffer().get("ALB:AlbumID").toLongLong() != 0);
    menu->addAction(QStringLiteral("Quick CD Insert"))->setEnabled(false);
    return menu;
}

// Saves the track list's column layout before the base class closes the window.
void BrowseAlbumsAndSongs::done(int result)
{
    songs_->saveFormat(profilePath(files_.directory(), settingsfile::Positions), objectName());
    AlbumList::done(result);
}

} // namespace crx
