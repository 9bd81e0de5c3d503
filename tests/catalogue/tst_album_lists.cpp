// The album lists as a person uses them: the count, the category tabs with
// their own choices, adding on a category tab, copy, the shared last tab,
// the album lookup, and the albums with their songs below.
#include "catalogue/albumform.h"
#include "catalogue/albumlists.h"
#include "catalogue/songform.h"
#include "catalogue/tracklist.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/profile.h"
#include "data/settings.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "windowsteps.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace crx;
using namespace crx::test;

namespace {

// Categories 3 "Pop" and 5 "Rock", and the single media format "CD". The directory is declared
// before the file set, so it exists when the file set is built from its path.
struct Catalogue {
    Catalogue() : files(dir.path())
    {
        albums = &files.use(FileId::Album);
        songs = &files.use(FileId::Cantorix);
        addCategories(files, {{3, "Pop"}, {5, "Rock"}});
        addMediaFormats(files, {"CD"});
    }
    ~Catalogue()
    {
        files.release(FileId::Album);
        files.release(FileId::Cantorix);
    }
    // Category 0 means none, and it shows as an empty category cell.
    void addAlbum(int id, const QString &artist, const QString &album, int category = 0)
    {
        Record &a = albums->buffer();
        a.clear();
        a.set("AlbumID", id);
        a.set("Artist", artist);
        a.set("Album", album);
        a.set("CategoryID", category);
        QCOMPARE(albums->add(), int(NoError));
    }
    // Every song is on side 1 with media "CD", so only the track number orders an album's songs.
    void addSong(int id, int album, int track, const QString &title, int category = 0)
    {
        Record &s = songs->buffer();
        s.clear();
        s.set("ID", id);
        s.set("AlbumID", album);
        s.set("Side", 1);
        s.set("TrackNumber", track);
        s.set("Title", title);
        s.set("CategoryID", category);
        s.set("Media", "CD");
        QCOMPARE(songs->add(), int(NoError));
    }
    QTemporaryDir dir;
    FileSet files;
    DataFile *albums, *songs;
};

// A song form step: OK, or Cancel; the title shown is noted.
std::function<void(QWidget *)> songForm(QStringList &titles, bool ok)
{
    // The title list is captured by reference and must outlive the queued steps. The title is
    // noted before the button is pressed.
    return [&titles, ok](QWidget *modal) {
        auto *form = qobject_cast<UpdateSong *>(modal);
        QVERIFY(form);
        titles << qobject_cast<QLineEdit *>(form->control("MUS:Title"))->text();
        QTest::mouseClick(ok ? form->okButton() : form->cancelButton(), Qt::LeftButton);
    };
}

} // namespace

class TestAlbumLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void columnsTitleAndPopup();
    void categoryTabsKeepTheirOwnChoice();
    void addOnACategoryTabGivesThatCategory_data();
    void addOnACategoryTabGivesThatCategory();
    void copyOpensTheFormOnACopy();
    void aDoubleClickOpensTheRowClicked_data();
    void aDoubleClickOpensTheRowClicked();
    void albumTabIsSharedByTheLists();
    void selectAlbumChangesAndSelects();
    void albumsWithTheirSongs();
    void editAllSongsStopsAtTheFirstCancel();
    void editAllSongsStopsWhenARefusedFormIsClosed();
};

// Runs before every test function, so globals, settings and the request start fresh each time.
void TestAlbumLists::init()
{
    clearGlobals();
    settings() = Settings{};
    formRequest() = Request::None;
}

void TestAlbumLists::columnsTitleAndPopup()
{
    ScriptedInteraction person;
    Catalogue cat;
    BrowseAlbums list(cat.files);
    QVERIFY(list.start());
    // With no albums, only Add and Album Wizard are enabled.
    QStringList empty = {"&Add", "~&Change", "~&Delete", "~Cop&y", "-", "Album Wi&zard", "~&Print",
                         "~Create Label...", "~Quick CD Cover"};
    QCOMPARE(menuTexts(*list.popupMenu()), empty);
    cat.addAlbum(1, "ABBA", "Arrival", 3);
    cat.addAlbum(2, "Blondie", "Parallel Lines");
    // The albums are added after start, so refresh is what brings them into the list.
    list.refresh();
    QCOMPARE(list.windowTitle(), QString("Albums - 2 entries"));
    QCOMPARE(columnTexts(*list.listBox(), 1), (QStringList{"Arrival", "Parallel Lines"}));
    // Column 5 shows the category's name: 3 gives "Pop", and 0 an empty cell.
    QCOMPARE(columnTexts(*list.listBox(), 5), (QStringList{"Pop", ""}));
    QCOMPARE(menuTexts(*list.popupMenu()).mid(1, 3), (QStringList{"&Change", "&Delete", "Cop&y"}));
    list.tabs()->setCurrentIndex(1);
    // On tab 1 a typed letter jumps by the first column, so "b" finds Blondie.
    QTest::keyClicks(list.listBox(), "b");
    QCOMPARE(list.listBox()->currentItem()->text(0), QString("Blondie"));
}

void TestAlbumLists::categoryTabsKeepTheirOwnChoice()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addAlbum(1, "ABBA", "Arrival", 3);
    cat.addAlbum(2, "Blondie", "Parallel Lines", 5);
    cat.addAlbum(3, "Cher", "Believe", 3);
    BrowseAlbums list(cat.files);
    QVERIFY(list.start());
    // isVisibleTo is used because the list is never shown, so isVisible would be false on any tab.
    QVERIFY(!list.button("selectCategory")->isVisibleTo(&list)); // only on the category tabs
    list.tabs()->setCurrentIndex(3);
    QVERIFY(list.button("selectCategory")->isVisibleTo(&list));
    onModals({selectRow("Rock")});
    click(list, "selectCategory");
    // Choosing Rock on tab 3 leaves only the album with category 5.
    QCOMPARE(columnTexts(*list.listBox(), 1), QStringList{"Parallel Lines"});
    QCOMPARE(list.windowTitle(), QString("Albums - 3 entries")); // every album, whatever the filter
    list.tabs()->setCurrentIndex(4);
    // Tab 4 keeps its own choice, empty so far, rather than tab 3's Rock.
    QCOMPARE(list.listBox()->topLevelItemCount(), 0); // nothing chosen for this tab yet
    onModals({selectRow("Pop")});
    click(list, "selectCategory");
    QCOMPARE(columnTexts(*list.listBox(), 0), (QStringList{"ABBA", "Cher"}));
    list.tabs()->setCurrentIndex(3);
    // Back on tab 3, Rock is still its choice.
    QCOMPARE(columnTexts(*list.listBox(), 1), QStringList{"Parallel Lines"});
}

void TestAlbumLists::addOnACategoryTabGivesThatCategory_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<qint64>("category");
    // Tabs 3 and 4 are category tabs and get Pop (3) chosen first. Tab 1 is not a category tab, so
    // the insert starts with category 0.
    QTest::newRow("Cat/Art showing 3") << 4 << qint64(3);
    QTest::newRow("Category showing 3") << 3 << qint64(3);
    QTest::newRow("Artist") << 1 << qint64(0);
}

void TestAlbumLists::addOnACategoryTabGivesThatCategory()
{
    QFETCH(int, tab);
    QFETCH(qint64, category);
    ScriptedInteraction person;
    Catalogue cat;
    cat.addAlbum(1, "ABBA", "Arrival", 3);
    BrowseAlbums list(cat.files);
    QVERIFY(list.start());
    list.tabs()->setCurrentIndex(tab);
    // A non-zero category in the row means a category tab, which needs Pop chosen first.
    if (category) {
        onModals({selectRow("Pop")});
        click(list, "selectCategory");
    }
    qint64 started = -1;
    QString shown;
    onModals({[&](QWidget *modal) {
        auto *form = qobject_cast<UpdateAlbum *>(modal);
        QVERIFY(form);
        // Read inside the step, while the form is open and before Cancel, so this is the category
        // the insert started with.
        started = cat.albums->buffer().get("ALB:CategoryID").toLongLong();
        shown = form->findChild<QComboBox *>("category")->currentText();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    }});
    click(list, "insert");
    QCOMPARE(started, category);
    QCOMPARE(shown, category ? QString("Pop") : QString());
    // The cancelled insert adds nothing to the single album.
    QCOMPARE(cat.albums->records(), 1);
}

void TestAlbumLists::copyOpensTheFormOnACopy()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addAlbum(1, "ABBA", "Arrival");
    BrowseAlbums list(cat.files);
    QVERIFY(list.start());
    QString title;
    onModals({[&](QWidget *modal) {
        auto *form = qobject_cast<UpdateAlbum *>(modal);
        QVERIFY(form);
        title = form->windowTitle() + '|' + qobject_cast<QLineEdit *>(form->control("ALB:Album"))->text();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    }});
    click(list, "copy");
    // Copy opens an insert whose album name has " - Copy" appended, and Cancel leaves the one
    // record.
    QCOMPARE(title, QString("Adding an Album Record|Arrival - Copy"));
    QCOMPARE(cat.albums->records(), 1);
}

// The first double-click opens Change, on the row clicked, highlighted before or not.
void TestAlbumLists::aDoubleClickOpensTheRowClicked_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("album");
    // Row 0 is already current after start. Row 2 is not, and the form must still open on the row
    // clicked.
    QTest::newRow("the highlighted row") << 0 << "Arrival";
    QTest::newRow("another row") << 2 << "Waterloo";
}

void TestAlbumLists::aDoubleClickOpensTheRowClicked()
{
    QFETCH(int, row);
    ScriptedInteraction person;
    Catalogue cat;
    cat.addAlbum(1, "ABBA", "Arrival");
    cat.addAlbum(2, "ABBA", "Gold");
    cat.addAlbum(3, "ABBA", "Waterloo");
    BrowseAlbums list(cat.files);
    QVERIFY(list.start());
    list.show();
    // The list must be shown and laid out for visualItemRect and the mouse events to hit a real
    // row.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.listBox()->currentIndex().row(), 0);
    QString opened;
    onModals({[&](QWidget *modal) {
        auto *form = qobject_cast<UpdateAlbum *>(modal);
        QVERIFY(form);
        opened = form->windowTitle() + '|' + qobject_cast<QLineEdit *>(form->control("ALB:Album"))->text();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    }});
    QTreeWidget &box = *list.listBox();
    const QPoint at = box.visualItemRect(box.topLevelItem(row)).center();
    // As a person's double-click arrives: press, release, then the second press as a double-click.
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, at);
    QFETCH(QString, album);
    QCOMPARE(opened, "Changing an Album Record|" + album);
}

void TestAlbumLists::albumTabIsSharedByTheLists()
{
    ScriptedInteraction person;
    Catalogue cat;
    // With this setting the last album tab is remembered. The remembered tab is shared with
    // SelectAlbum.
    settings().saveLastTab = true;
    {
        BrowseAlbums list(cat.files);
        QVERIFY(list.start());
        list.tabs()->setCurrentIndex(2);
        // The block ends the list's life after reject, before SelectAlbum starts.
        list.reject();
    }
    SelectAlbum select(cat.files);
    QVERIFY(select.start());
    QCOMPARE(select.tabs()->currentIndex(), 2);
    QCOMPARE(select.tabs()->tabText(2), QString("File #"));
}

void TestAlbumLists::selectAlbumChangesAndSelects()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addAlbum(1, "ABBA", "Arrival");
    cat.addAlbum(2, "Blondie", "Parallel Lines");
    SelectAlbum list(cat.files);
    list.setSelectMode(true);
    QVERIFY(list.start());
    QCOMPARE(list.windowTitle(), QString("Select Album - 2 entries"));
    // The select list shows six columns and has no category column.
    QCOMPARE(list.listBox()->columnCount(), 6); // no category column
    list.listBox()->setCurrentItem(list.listBox()->topLevelItem(1));
    QString changing;
    onModals({[&](QWidget *modal) {
        auto *form = qobject_cast<UpdateAlbum *>(modal);
        QVERIFY(form);
        changing = qobject_cast<QLineEdit *>(form->control("ALB:Album"))->text();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    }});
    click(list, "changeAlbum");
    QCOMPARE(changing, QString("Parallel Lines"));
    // After the form is cancelled, the same album stays current.
    QCOMPARE(list.listBox()->currentItem()->text(1), QString("Parallel Lines"));
    click(list, "select");
    // Select completes the list and leaves the chosen album, id 2, in the album buffer.
    QCOMPARE(list.response(), Response::Completed);
    QCOMPARE(cat.albums->buffer().get("ALB:AlbumID").toInt(), 2);
}

void TestAlbumLists::albumsWithTheirSongs()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addAlbum(1, "ABBA", "Arrival");
    cat.addAlbum(2, "Blondie", "Parallel Lines");
    cat.addSong(1, 1, 1, "Dancing Queen", 3);
    cat.addSong(2, 2, 1, "Hanging on the Telephone");
    cat.addSong(3, 2, 2, "Heart of Glass", 5);
    // A song with no album still counts in the song total of the title.
    cat.addSong(4, 0, 1, "No album");
    BrowseAlbumsAndSongs list(cat.files);
    QVERIFY(list.start());
    QCOMPARE(list.windowTitle(), QString("Albums (2) and Songs (4)"));
    QCOMPARE(columnTexts(list.songs(), 2), QStringList{"Dancing Queen"});
    // Column 9 of the song list shows the song's own category name.
    QCOMPARE(columnTexts(list.songs(), 9), QStringList{"Pop"});
    // Moving to the next album refills the song list with that album's songs.
    QTest::keyClick(list.listBox(), Qt::Key_Down);
    QCOMPARE(columnTexts(list.songs(), 2), (QStringList{"Hanging on the Telephone", "Heart of Glass"}));
    QCOMPARE(columnTexts(list.songs(), 9), (QStringList{"", "Rock"}));
    QCOMPARE(menuTexts(*list.songPopupMenu()), (QStringList{"Album Wi&zard", "~Create Label...", "~Quick CD Insert"}));
    // With no album the list below shows nothing, not the songs without an album.
    list.tabs()->setCurrentIndex(3);
    onModals({selectRow("Rock")});
    click(list, "selectCategory");
    // No album has category 5, even though one song has it, so both lists end up empty.
    QCOMPARE(list.listBox()->topLevelItemCount(), 0);
    QCOMPARE(list.songs().topLevelItemCount(), 0);
}

void TestAlbumLists::editAllSongsStopsAtTheFirstCancel()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addAlbum(1, "ABBA", "Arrival");
    for (int t = 1; t <= 3; ++t)
        cat.addSong(t, 1, t, QStringLiteral("t%1").arg(t));
    BrowseAlbumsAndSongs list(cat.files);
    QVERIFY(list.start());
    QStringList titles;
    // The first form gets OK and the second Cancel. A third form would find no step.
    onModals({songForm(titles, true), songForm(titles, false)});
    click(list, "editAllSongs");
    // t3 is never opened, and the list ends on the album it started from.
    QCOMPARE(titles, (QStringList{"t1", "t2"})); // OK on an unchanged song goes on to the next
    QCOMPARE(list.listBox()->currentItem()->text(1), QString("Arrival"));
}

void TestAlbumLists::editAllSongsStopsWhenARefusedFormIsClosed()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addAlbum(1, "ABBA", "Arrival");
    for (int t = 1; t <= 2; ++t)
        cat.addSong(t, 1, t, QStringLiteral("t%1").arg(t));
    // put() rewrites the song still in the buffer, the last one added (t2). "Tape" is not a media
    // format, so OK on this song is refused.
    cat.songs->buffer().set("Media", "Tape"); // not a media format: OK is refused
    QCOMPARE(cat.songs->put(), int(NoError));
    // The first song in album-key order is read back and given the same unlisted media.
    cat.songs->setToStart(cat.songs->def().keyIndex("KeyAlbumID"));
    cat.songs->next();
    cat.songs->buffer().set("Media", "Tape");
    QCOMPARE(cat.songs->put(), int(NoError));
    BrowseAlbumsAndSongs list(cat.files);
    QVERIFY(list.start());
    int opened = 0;
    onModals({[&opened](QWidget *modal) {
        ++opened;
        auto *form = qobject_cast<UpdateSong *>(modal);
        QVERIFY(form);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(form->isVisible()); // refused
        // Escape closes the refused form, and Edit All Songs stops there instead of opening the
        // second song.
        QTest::keyClick(form, Qt::Key_Escape);
    }});
    click(list, "editAllSongs");
    QCOMPARE(opened, 1);
    // At least one message reached the scripted person during the refused OK.
    QVERIFY(!person.shown.isEmpty());
}

QTEST_MAIN(TestAlbumLists)
#include "tst_album_lists.moc"
