// Windows started from the frame as the menu starts them: side by side each
// keeps its own current records, so what one does to its record never lands
// on the record another has highlighted; the frame's hot keys reach it from
// any field.
#include "catalogue/albumlists.h"
#include "catalogue/albumwizards.h"
#include "catalogue/browsesongs.h"
#include "catalogue/cataloguewindows.h"
#include "catalogue/songform.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/settings.h"
#include "frame/mainframe.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "windowsteps.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// An album title and the titles of its songs in track order, as the Catalogue constructor lays
// them out.
struct AlbumRow {
    const char *album;
    std::vector<const char *> songs;
};

// Two albums with their songs, and the frame over them.
struct Catalogue {
    // dir is declared before files, so the directory exists when the set is built on its path.
    Catalogue() : files(dir.path())
    {
        // The albums and songs below name the CD format and the artist ABBA, which these calls put
        // in place first.
        addMediaFormats(files, {"CD", "Vinyl"});
        addArtists(files, {"ABBA"});
        DataFile &albums = files.use(FileId::Album);
        DataFile &songs = files.use(FileId::Cantorix);
        // Album ids count from 1 in the order of the rows below, so Arrival is 1 and Gold is 2.
        qint64 id = 0;
        for (const AlbumRow &row : {AlbumRow{"Arrival", {"Dancing Queen", "Money, Money, Money"}},
                                    AlbumRow{"Gold", {"Waterloo"}}}) {
            albums.buffer().clear();
            albums.buffer().set("AlbumID", ++id);
            albums.buffer().set("Artist", "ABBA");
            albums.buffer().set("Album", row.album);
            albums.buffer().set("Media", "CD");
            albums.add();
            int track = 0;
            for (const char *title : row.songs) {
                songs.buffer().clear();
                // Song ids are the album id times 10 plus the track, counted from 1 in each album:
                // Dancing Queen 11, Money, Money, Money 12, Waterloo 21.
                songs.buffer().set("ID", id * 10 + ++track);
                songs.buffer().set("AlbumID", id);
                songs.buffer().set("TrackNumber", track);
                songs.buffer().set("Artist", "ABBA");
                songs.buffer().set("Title", title);
                songs.buffer().set("Album", row.album);
                songs.buffer().set("Media", "CD");
                songs.add();
            }
        }
        // Both files are released again, in the reverse of the order they were taken, so the
        // constructor leaves neither in use.
        files.release(FileId::Cantorix);
        files.release(FileId::Album);
    }
    QTemporaryDir dir;
    FileSet files;
};

// Every album as "album: songs", read through a set of the test's own.
QStringList albumsWithSongs(FileSet &files)
{
    QStringList out;
    DataFile &albums = files.use(FileId::Album);
    DataFile &songs = files.use(FileId::Cantorix);
    albums.setToStart(-1);
    while (albums.next() == NoError) {
        QStringList titles;
        // The song file is started again for each album, so every album sees all songs.
        songs.setToStart(-1);
        while (songs.next() == NoError)
            if (songs.buffer().get("AlbumID") == albums.buffer().get("AlbumID"))
                titles << songs.buffer().get("Title").toString();
        out << albums.buffer().get("Album").toString() + ": " + titles.join(", ");
    }
    // Both are released before returning, in the reverse of the order they were taken.
    files.release(FileId::Cantorix);
    files.release(FileId::Album);
    return out;
}

void highlight(BrowseWindow &list, const QString &text)
{
    // Searched for an exact match in column 1 and at every depth; the first match becomes current.
    const QList<QTreeWidgetItem *> found = list.listBox()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 1);
    // On no match the failure is recorded and only this helper returns, so the caller goes on with
    // the highlight unchanged.
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list.listBox()->setCurrentItem(found.front());
}

} // namespace

class TestFrameWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Done once for the whole run, before any test dispatches a window by name.
    void initTestCase() { registerCatalogueWindows(); }
    void init()
    {
        clearGlobals();
        settings() = Settings{};
        // Cleared before every test so a request left by one cannot reach the next.
        formRequest() = Request::None;
    }
    void wizardBesideAnAlbumList_data();
    void wizardBesideAnAlbumList();
    void songListsKeepTheirOwnRecord();
    void hotKeysOpenListsFromATextField_data();
    void hotKeysOpenListsFromATextField();
    void windowsOpenAtTheirDesignWhereTheyWereLeft_data();
    void windowsOpenAtTheirDesignWhereTheyWereLeft();
};

// One row per window name, each dispatched in turn by the test below.
void TestFrameWindows::windowsOpenAtTheirDesignWhereTheyWereLeft_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"BrowseCategories", "BrowseMedia", "BrowseArtists", "BrowseSongs", "BrowseAlbums",
                             "BrowseAlbumsAndSongs", "XploreSongs", "XploreAlbums", "AlbumWizard", "CDDBWizard",
                             "ToolMultiCompilationWizard"})
        QTest::newRow(name) << QString(name);
}

void TestFrameWindows::windowsOpenAtTheirDesignWhereTheyWereLeft()
{
    QFETCH(QString, window);
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.resize(1200, 900);
    frame.show();
    // Dispatches the name and returns the first sub-window whose widget carries that object name,
    // or null; with two open it still returns the first in the list.
    const auto open = [&]() -> QMdiSubWindow * {
        frame.dispatch(window);
        for (QMdiSubWindow *sub : frame.workspace()->subWindowList())
            if (sub->widget()->objectName() == window)
                return sub;
        return nullptr;
    };
    QMdiSubWindow *child = open();
    QVERIFY(child);
    QWidget *inside = child->widget();
    // At least its design, which shows more than a caption, and inside the workspace.
    QVERIFY2(inside->minimumSize().width() >= 300 && inside->minimumSize().height() >= 200,
             qPrintable(QString("%1x%2").arg(inside->minimumWidth()).arg(inside->minimumHeight())));
    QVERIFY(inside->width() >= inside->minimumWidth() && inside->height() >= inside->minimumHeight());
    // The sub-window's whole frame must lie within the workspace.
    QVERIFY(frame.workspace()->rect().contains(child->geometry()));
    // At its design nothing it says is cut short.
    const QStringList cut = cutTexts(*inside);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // A second one, placed beside the first by the workspace, lies inside it too.
    frame.dispatch(window);
    for (QMdiSubWindow *sub : frame.workspace()->subWindowList())
        QVERIFY(frame.workspace()->rect().contains(sub->geometry()));
    for (QMdiSubWindow *sub : frame.workspace()->subWindowList())
        if (sub != child)
            sub->close();
    // Polled, since a closed window need not leave the list at once.
    QTRY_COMPARE(frame.workspace()->subWindowList().size(), 1);
    // Never smaller than the design.
    child->resize(50, 50);
    QVERIFY(inside->width() >= inside->minimumWidth() && inside->height() >= inside->minimumHeight());

    // Moved and closed, it opens where it was left.
    const QSize designed = child->size();
    child->move(37, 23);
    child->close();
    // Polled until the workspace is empty, so open() below creates a new window rather than
    // finding the old one.
    QTRY_VERIFY(frame.workspace()->subWindowList().isEmpty());
    child = open();
    QVERIFY(child);
    QCOMPARE(child->pos(), QPoint(37, 23));
    QCOMPARE(child->size(), designed);

    // Closed maximised, it opens maximised and goes back to where it was.
    child->showMaximized();
    child->close();
    QTRY_VERIFY(frame.workspace()->subWindowList().isEmpty());
    child = open();
    QVERIFY(child);
    QVERIFY(child->isMaximized());
    child->showNormal();
    // Back from maximised, the normal geometry is the one it was left with before.
    QCOMPARE(child->geometry(), QRect(QPoint(37, 23), designed));
    child->close();
}

void TestFrameWindows::hotKeysOpenListsFromATextField_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("window");
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << "BrowseAlbums";
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << "BrowseSongs";
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << "BrowseAlbumsAndSongs";
}

void TestFrameWindows::hotKeysOpenListsFromATextField()
{
    QFETCH(int, key);
    QFETCH(QString, window);
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    // Window shortcuts act only in the active window, so the frame is made active and waited for.
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    frame.dispatch("BrowseCategories");
    auto *categories = child<BrowseWindow>(frame);
    QVERIFY(categories);
    // A text field of another window has the focus.
    auto *field = new QLineEdit(categories);
    field->show();
    field->setFocus();
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
    QStringList open;
    for (QMdiSubWindow *sub : frame.workspace()->subWindowList())
        open << sub->widget()->objectName();
    // A failure lists the object names of the windows that are open.
    QVERIFY2(open.contains(window), qPrintable(open.join(',')));
}

void TestFrameWindows::wizardBesideAnAlbumList_data()
{
    QTest::addColumn<QString>("listAction");
    QTest::addColumn<bool>("finish");
    // Three things done in the list while the wizard is open, each with Finish and with Cancel:
    // six rows.
    for (const char *action : {"select another row", "tab change", "refresh"}) {
        QTest::addRow("%s, Finish", action) << QString(action) << true;
        QTest::addRow("%s, Cancel", action) << QString(action) << false;
    }
}

void TestFrameWindows::wizardBesideAnAlbumList()
{
    QFETCH(QString, listAction);
    QFETCH(bool, finish);
    ScriptedInteraction person;
    Catalogue cat;
    // Read before any window opens, through the test's own set, for comparison at the end.
    const QStringList before = albumsWithSongs(cat.files);
    MainFrame frame(cat.files);
    frame.dispatch("BrowseAlbums");
    auto *list = child<BrowseAlbums>(frame);
    QVERIFY(list);
    // The list's current album is Arrival while the wizard builds a new one.
    highlight(*list, "Arrival");

    frame.dispatch("AlbumWizard");
    auto *wizard = child<AlbumWizard>(frame);
    QVERIFY(wizard);
    // Past the first page, then artist and album typed, then the songs page with one song.
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    typeInto(*wizard, "ALB:Artist", "ABBA");
    typeInto(*wizard, "ALB:Album", "Voulez-Vous");
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    addSongTitled(*wizard, "Chiquitita");

    // One of three ways the list moves to or reloads its current record while the wizard holds its
    // own.
    if (listAction == "select another row")
        highlight(*list, "Gold");
    else if (listAction == "tab change")
        list->tabs()->setCurrentIndex(1);
    else
        list->refresh();

    if (finish) {
        QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
        // The new album with its song comes after the two already there, and Arrival and Gold keep
        // their songs, so nothing the wizard wrote went to the list's record.
        QCOMPARE(albumsWithSongs(cat.files), before + QStringList{"Voulez-Vous: Chiquitita"});
    } else {
        // Yes is queued for the question Cancel asks; afterwards the catalogue is as it was.
        person.answer({Yes});
        QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
        QCOMPARE(albumsWithSongs(cat.files), before);
    }
}

void TestFrameWindows::songListsKeepTheirOwnRecord()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.dispatch("BrowseSongs");
    frame.dispatch("BrowseSongs");
    QList<BrowseSongs *> lists;
    for (QMdiSubWindow *sub : frame.workspace()->subWindowList())
        if (auto *l = qobject_cast<BrowseSongs *>(sub->widget()))
            lists << l;
    QCOMPARE(lists.size(), 2);
    // The title of the current row, from column 1 when the list has more than one column, or an
    // empty string when nothing is current.
    const auto highlightedTitle = [](BrowseWindow &list) {
        QTreeWidgetItem *row = list.listBox()->currentItem();
        return row ? row->text(list.listBox()->columnCount() > 1 ? 1 : 0) : QString();
    };
    // The first list on the last song, the second on the first; a tab change in the second
    // re-positions it on its own record.
    QTreeWidget *first = lists[0]->listBox();
    // The first list on its last row and the second on its first, so the two titles differ.
    first->setCurrentItem(first->topLevelItem(first->topLevelItemCount() - 1));
    const QString firstTitle = highlightedTitle(*lists[0]);
    lists[1]->listBox()->setCurrentItem(lists[1]->listBox()->topLevelItem(0));
    const QString secondTitle = highlightedTitle(*lists[1]);
    QVERIFY(firstTitle != secondTitle);
    // Away from the first tab and back, in each list in turn; each must come back to the title it
    // had.
    lists[1]->tabs()->setCurrentIndex(1);
    lists[1]->tabs()->setCurrentIndex(0);
    QCOMPARE(highlightedTitle(*lists[1]), secondTitle);
    lists[0]->tabs()->setCurrentIndex(1);
    lists[0]->tabs()->setCurrentIndex(0);
    QCOMPARE(highlightedTitle(*lists[0]), firstTitle);
}

QTEST_MAIN(TestFrameWindows)
#include "tst_frame_windows.moc"
