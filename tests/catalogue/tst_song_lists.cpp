// The song lists as a person uses them: the title's count, the tabs with
// their filters and locators, the buttons and the popup, the song and album
// forms behind them, and the song lookup of the album form.
#include "catalogue/albumform.h"
#include "catalogue/browsecategories.h"
#include "catalogue/browsesongs.h"
#include "catalogue/mediaandartists.h"
#include "catalogue/selectfilenumber.h"
#include "catalogue/songform.h"
#include "catalogue/tracklist.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/placement.h"
#include "data/profile.h"
#include "data/settings.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "ui/dialogunits.h"
#include "windowsteps.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QHeaderView>
#include <QToolBar>
#include <QtTest>
#include <functional>

using namespace crx;
using namespace crx::test;

namespace {

// Test fixture: a temporary directory that holds a file set, with the song file in use, media
// formats CD and Vinyl, and categories 3 (Pop) and 5 (Rock). Members are built in the order they
// are declared, so dir exists before files is given its path, and songs is set in the body once
// files exists.
struct Catalogue {
    Catalogue() : files(dir.path())
    {
        // The pointer stays valid only while the fixture lives, because the destructor releases
        // the song file.
        songs = &files.use(FileId::Cantorix);
        addMediaFormats(files, {"CD", "Vinyl"});
        // Tests pass these ids, 3 and 5, as CategoryID and expect the names Pop and Rock in the
        // list.
        addCategories(files, {{3, "Pop"}, {5, "Rock"}});
    }
    ~Catalogue() { files.release(FileId::Cantorix); }
    // Clears the song file's buffer, fills the given fields and adds the record. It returns that
    // buffer, so a caller can set more fields and then call put() to store them. Fields it does
    // not set stay cleared; AlbumID is one of them.
    Record &addSong(int id, const QString &artist, const QString &title, const QString &media = "CD",
                    int category = 0, int chart = 0)
    {
        Record &s = songs->buffer();
        s.clear();
        s.set("ID", id);
        s.set("Artist", artist);
        s.set("Title", title);
        s.set("Media", media);
        s.set("CategoryID", category);
        s.set("ChartNumber", chart);
        // On failure, QCOMPARE expands to a bare return. Inside this void lambda that compiles,
        // which it would not in a function that returns a Record reference.
        [&] { QCOMPARE(songs->add(), int(NoError)); }();
        // The reference is to the file's single buffer, so the next addSong or any read of the
        // file overwrites it.
        return s;
    }
    QTemporaryDir dir;
    FileSet files;
    DataFile *songs;
};

// Returns column c of the highlighted row, or "(none)" when no row is current. Column 1 holds the
// title, as the title-order checks below show.
QString highlighted(const BrowseWindow &list, int c = 1)
{
    QTreeWidgetItem *item = list.listBox()->currentItem();
    return item ? item->text(c) : QString("(none)");
}

} // namespace

class TestSongLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void columnsTitleAndTabs();
    void titleCountsEverySongWhileAFilterHidesSome();
    void byCategoryShowsTheChosenCategory();
    void locatorTypedOnEachTab_data();
    void locatorTypedOnEachTab();
    void insertThroughTheFormRereadsListAndCount();
    void formsReturnToTheSameSongAmongEqualKeys();
    void aSongAddedAfterAnAlbumFormIsAPlainSong();
    void copyStartsFromTheHighlightedSong();
    void albumButtonOpensTheSongsAlbum();
    void popupAndButtonsWithAndWithoutRows();
    void rowsDragTheirSongIds();
    void lastTabIsKept();
    void columnWidthsAreKept();
    void selectFileNumberReturnsTheSong();
};

// Runs before each test, so settings such as saveLastTab or udkPrompt and an Insert form request
// from one test do not carry into the next.
void TestSongLists::init()
{
    clearGlobals();
    settings() = Settings{};
    formRequest() = Request::None;
}

void TestSongLists::columnsTitleAndTabs()
{
    ScriptedInteraction person;
    Catalogue cat;
    Record &s = cat.addSong(1, "ABBA", "Waterloo", "CD", 3);
    s.set("Side", 2);
    s.set("TrackNumber", 7);
    s.set("Time", 22501);
    // addSong has already added the record, so put() is what stores the side, track and time set
    // on the returned buffer.
    QCOMPARE(cat.songs->put(), int(NoError));
    cat.addSong(2, "Blondie", "Atomic", "Vinyl", 0);
    // The last tab takes its label from this setting; the test expects it as "By Label name".
    settings().udkPrompt = "Label name and more";
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    QCOMPARE(list.windowTitle(), QString("Songs - 2 entries"));
    QCOMPARE(columnTexts(*list.listBox(), 0), (QStringList{"ABBA", "Blondie"}));
    QCOMPARE(columnTexts(*list.listBox(), 5), (QStringList{"Pop", ""}));      // the category's name
    QCOMPARE(columnTexts(*list.listBox(), 6), (QStringList{"0:03:45", ""})); // blank when no time
    // Column 11 shows the side in parentheses and then the track number. Atomic has neither, so
    // its cell is blank.
    QCOMPARE(columnTexts(*list.listBox(), 11), (QStringList{"(2)   7", ""}));
    QStringList tabs;
    for (int i = 0; i < list.tabs()->count(); ++i)
        tabs << list.tabs()->tabText(i);
    QCOMPARE(tabs, (QStringList{"By Artist", "By Title", "By Album", "By Media", "By Category", "By Chart #",
                                "By BPM", "By Label name"}));
    // On the By Title tab the rows come in title order, so Atomic now precedes Waterloo.
    list.tabs()->setCurrentIndex(1);
    QCOMPARE(columnTexts(*list.listBox(), 1), (QStringList{"Atomic", "Waterloo"}));
}

void TestSongLists::titleCountsEverySongWhileAFilterHidesSome()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(1, "ABBA", "Waterloo", "CD");
    cat.addSong(2, "Blondie", "Atomic", "Vinyl");
    // A song stored as "cd" must still fall under the CD choice, as the later check for Believe
    // and Waterloo shows.
    cat.addSong(3, "Cher", "Believe", "cd"); // letter case does not matter
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    // With no media chosen yet, the By Media tab lists no rows at all.
    list.tabs()->setCurrentIndex(3); // By Media, nothing chosen yet
    QCOMPARE(list.listBox()->topLevelItemCount(), 0);
    // Queues a handler for the next modal window, the media picker opened by the button, which
    // chooses the Vinyl row.
    onModals({selectRow("Vinyl")});
    click(list, "selectMedia");
    QCOMPARE(list.media(), QString("Vinyl"));
    QCOMPARE(columnTexts(*list.listBox(), 1), QStringList{"Atomic"});
    // Only one row is shown, yet the title still counts all three songs.
    QCOMPARE(list.windowTitle(), QString("Songs - 3 entries"));
    onModals({selectRow("CD")});
    click(list, "selectMedia");
    QCOMPARE(columnTexts(*list.listBox(), 1), (QStringList{"Believe", "Waterloo"}));
    QCOMPARE(list.windowTitle(), QString("Songs - 3 entries"));
}

void TestSongLists::byCategoryShowsTheChosenCategory()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(1, "ABBA", "Waterloo", "CD", 3);
    cat.addSong(2, "Blondie", "Atomic", "CD", 5);
    cat.addSong(3, "Cher", "Believe", "CD", 3);
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    onModals({selectRow("Rock")});
    // A category chosen before the tab is shown is kept (category() is 5) and applied once tab 4
    // becomes current.
    click(list, "selectCategory");
    QCOMPARE(list.category(), qint64(5));
    list.tabs()->setCurrentIndex(4);
    QCOMPARE(columnTexts(*list.listBox(), 0), QStringList{"Blondie"});
    onModals({selectRow("Pop")});
    click(list, "selectCategory");
    QCOMPARE(columnTexts(*list.listBox(), 0), (QStringList{"ABBA", "Cher"}));
    // The locator works on the artist within the category.
    QTest::keyClicks(list.listBox(), "c");
    QCOMPARE(highlighted(list, 0), QString("Cher"));
    QCOMPARE(list.locatorField()->text(), QString("c"));
}

void TestSongLists::locatorTypedOnEachTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    // Chart numbers 2, 10 and 30: "5" is the number 5, so 10 is the first at or after it
    // (as text, "5" would come after "30").
    QTest::newRow("chart by number") << 5 << "5" << "Believe";
    QTest::newRow("chart two digits") << 5 << "30" << "Atomic";
    QTest::newRow("artist") << 0 << "bl" << "Atomic";
    QTest::newRow("title") << 1 << "w" << "Waterloo";
    // The backspace removes the x, so the locator is back to "w" and Waterloo is highlighted.
    QTest::newRow("backspace") << 1 << "wx\b" << "Waterloo";
}

void TestSongLists::locatorTypedOnEachTab()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    ScriptedInteraction person;
    Catalogue cat;
    // The chart numbers are given out of order, so the chart tab's sort and numeric locator are
    // what decide the result.
    cat.addSong(1, "ABBA", "Waterloo", "CD", 0, 2);
    cat.addSong(2, "Blondie", "Atomic", "CD", 0, 30);
    cat.addSong(3, "Cher", "Believe", "CD", 0, 10);
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    list.tabs()->setCurrentIndex(tab);
    for (QChar c : typed) {
        // In the data rows '\b' stands for a press of the Backspace key; every other character is
        // typed on its own.
        if (c == '\b')
            QTest::keyClick(list.listBox(), Qt::Key_Backspace);
        else
            QTest::keyClicks(list.listBox(), QString(c));
    }
    QCOMPARE(highlighted(list), title);
}

void TestSongLists::insertThroughTheFormRereadsListAndCount()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(1, "ABBA", "Waterloo");
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    // The Insert key opens an empty song form, and this handler fills in the artist and title and
    // confirms.
    onModals({[](QWidget *modal) {
        auto *form = qobject_cast<UpdateSong *>(modal);
        QVERIFY(form);
        for (const auto &[field, text] : {std::pair{"MUS:Artist", "Blondie"}, std::pair{"MUS:Title", "Atomic"}}) {
            auto *entry = qobject_cast<QLineEdit *>(form->control(field));
            entry->setText(text);
            // QLineEdit::setText resets the modified flag to false, so the flag is set again to
            // make the entry look edited by hand.
            entry->setModified(true);
        }
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    }});
    QTest::keyClick(list.listBox(), Qt::Key_Insert);
    QCOMPARE(list.windowTitle(), QString("Songs - 2 entries"));
    // On By Artist, ABBA sorts before Blondie, so the new song comes second, and the list
    // highlights the song just added.
    QCOMPARE(columnTexts(*list.listBox(), 1), (QStringList{"Waterloo", "Atomic"}));
    QCOMPARE(highlighted(list), QString("Atomic"));
}

void TestSongLists::formsReturnToTheSameSongAmongEqualKeys()
{
    ScriptedInteraction person;
    Catalogue cat;
    // All three songs share artist and title and differ only in album, so the list's sort keys are
    // equal. The checks below make sure each form brings the highlight back to the same row and
    // not to the first equal one.
    for (int id = 1; const char *album : {"Arrival", "Gold", "Hits"}) {
        cat.addSong(id++, "ABBA", "Waterloo").set("Album", album);
        QCOMPARE(cat.songs->put(), int(NoError));
    }
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    // Row 2 is Hits: the equal keys appear in the order the songs were added, as the final check
    // also shows.
    list.listBox()->setCurrentItem(list.listBox()->topLevelItem(2));
    QCOMPARE(highlighted(list, 2), QString("Hits"));
    const auto answerSongForm = [](bool ok) {
        onModals({[ok](QWidget *modal) {
            auto *form = qobject_cast<UpdateSong *>(modal);
            QVERIFY(form);
            QTest::mouseClick(ok ? form->okButton() : form->cancelButton(), Qt::LeftButton);
        }});
    };
    answerSongForm(false);
    click(list, "change");
    QCOMPARE(highlighted(list, 2), QString("Hits"));
    answerSongForm(true);
    click(list, "change");
    QCOMPARE(highlighted(list, 2), QString("Hits"));
    // answer queues replies to the next message prompts; Cancel declines the delete question and
    // must leave the highlight in place.
    person.answer({Cancel});
    click(list, "delete");
    QCOMPARE(highlighted(list, 2), QString("Hits"));
    person.answer({OK});
    click(list, "delete");
    // Deleting with OK removes exactly the highlighted Hits song and keeps the other two equal
    // keys.
    QCOMPARE(columnTexts(*list.listBox(), 2), (QStringList{"Arrival", "Gold"}));
}

// An album form opened for insert and then cancelled must leave songEntryMode at 0. A song added
// afterwards from the list is then a plain song whose Album and Media entries are enabled and
// saved.
void TestSongLists::aSongAddedAfterAnAlbumFormIsAPlainSong()
{
    ScriptedInteraction person;
    Catalogue cat;
    {
        // The album form reads this global to act as an insert; init resets it for the other
        // tests.
        formRequest() = Request::Insert;
        UpdateAlbum album(cat.files);
        QVERIFY(album.prepare());
        album.show();
        // The closing brace destroys the album form before the song list is opened.
        QTest::mouseClick(album.cancelButton(), Qt::LeftButton);
    }
    QCOMPARE(globals().songEntryMode, 0);
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    bool albumEnabled = false, mediaEnabled = false;
    onModals({[&](QWidget *modal) {
        auto *form = qobject_cast<UpdateSong *>(modal);
        QVERIFY(form);
        albumEnabled = form->control("MUS:Album")->isEnabled();
        mediaEnabled = form->control("MUS:Media")->isEnabled();
        for (const auto &[field, text] : {std::pair{"MUS:Artist", "ABBA"}, std::pair{"MUS:Title", "Waterloo"},
                                          std::pair{"MUS:Album", "Waterloo"}}) {
            auto *entry = qobject_cast<QLineEdit *>(form->control(field));
            entry->setText(text);
            entry->setModified(true);
        }
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    }});
    QTest::keyClick(list.listBox(), Qt::Key_Insert);
    QVERIFY(albumEnabled);
    QVERIFY(mediaEnabled);
    // The file holds only the song just added, so the first record read back is that song.
    cat.songs->setToStart(-1);
    QCOMPARE(cat.songs->next(), int(NoError));
    QCOMPARE(cat.songs->buffer().get("Album").toString(), QString("Waterloo"));
    // Media comes back as CD although the handler never typed one.
    QCOMPARE(cat.songs->buffer().get("Media").toString(), QString("CD"));
}

void TestSongLists::copyStartsFromTheHighlightedSong()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(1, "ABBA", "Waterloo");
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    QString shown;
    // Copy opens the song form already filled from the highlighted song. Confirming it adds a
    // second song with the same title.
    onModals({[&shown](QWidget *modal) {
        auto *form = qobject_cast<UpdateSong *>(modal);
        QVERIFY(form);
        shown = form->windowTitle() + '|' + qobject_cast<QLineEdit *>(form->control("MUS:Artist"))->text();
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    }});
    click(list, "copy");
    // Only the part after '|' is pinned, the artist ABBA; the form's title text is kept just for
    // the failure message.
    QVERIFY2(shown.endsWith("|ABBA"), qPrintable(shown));
    QCOMPARE(list.windowTitle(), QString("Songs - 2 entries"));
    QCOMPARE(columnTexts(*list.listBox(), 1), (QStringList{"Waterloo", "Waterloo"}));
}

void TestSongLists::albumButtonOpensTheSongsAlbum()
{
    ScriptedInteraction person;
    Catalogue cat;
    // The test opens the album file itself and releases it at the end. The first song points to
    // album 4 through AlbumID.
    DataFile &albums = cat.files.use(FileId::Album);
    albums.buffer().clear();
    albums.buffer().set("AlbumID", 4);
    albums.buffer().set("Artist", "ABBA");
    albums.buffer().set("Album", "Waterloo");
    QCOMPARE(albums.add(), int(NoError));
    cat.addSong(1, "ABBA", "Waterloo").set("AlbumID", 4);
    QCOMPARE(cat.songs->put(), int(NoError));
    cat.addSong(2, "Blondie", "Atomic");
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    QString album;
    onModals({[&album](QWidget *modal) {
        auto *form = qobject_cast<UpdateAlbum *>(modal);
        QVERIFY(form);
        album = qobject_cast<QLineEdit *>(form->control("ALB:Album"))->text();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    }});
    click(list, "album");
    QCOMPARE(album, QString("Waterloo"));
    // Cancelling the album form leaves the highlight on the song that opened it.
    QCOMPARE(highlighted(list), QString("Waterloo")); // the list stands where it stood
    // Down moves to Atomic, whose AlbumID addSong left cleared, so the album button shows a
    // message instead of a form.
    QTest::keyClick(list.listBox(), Qt::Key_Down);
    click(list, "album"); // a song without an album says so
    // person.shown records every message shown, so exactly one means only the no-album notice
    // appeared.
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown.front().text, QString("This song is not on an album of the catalogue."));
    cat.files.release(FileId::Album);
}

void TestSongLists::popupAndButtonsWithAndWithoutRows()
{
    ScriptedInteraction person;
    Catalogue cat;
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    // A leading "~" marks a disabled entry, as the loop below shows by stripping it once rows
    // exist; "-" is a separator. With no rows, only Add, Query and the two selects are enabled.
    const QStringList empty = {"&Add", "~&Change", "~&Delete", "-", "~Cop&y", "~&Print", "&Query", "~Reset",
                               "~&Import", "~&Export", "~Album", "Se&lect Media", "Select Category"};
    QCOMPARE(menuTexts(*list.popupMenu()), empty);
    QVERIFY(!list.button("copy")->isEnabled());
    cat.addSong(1, "ABBA", "Waterloo");
    // The song was added after start(), so the list shows it only once it is reread.
    list.refresh();
    QStringList full = empty;
    // A row enables Change, Delete, Copy and Album; Print, Reset, Import and Export stay greyed.
    for (QString &item : full)
        if (item == "~&Change" || item == "~&Delete" || item == "~Cop&y" || item == "~Album")
            item.remove(0, 1);
    QCOMPARE(menuTexts(*list.popupMenu()), full);
    QVERIFY(list.button("copy")->isEnabled());
}

void TestSongLists::rowsDragTheirSongIds()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(17, "ABBA", "Waterloo");
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    QAbstractItemModel *model = list.listBox()->model();
    // unique_ptr deletes the mime data the model creates for row 0.
    const std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0)}));
    // The drag payload is the song's ID as text: 17 for this song.
    QCOMPARE(data->data(TrackList::dragFormat()), QByteArray("17"));
}

void TestSongLists::lastTabIsKept()
{
    ScriptedInteraction person;
    Catalogue cat;
    // Only with saveLastTab set does closing the list write the tab to the preferences profile.
    settings().saveLastTab = true;
    {
        BrowseSongs list(cat.files);
        QVERIFY(list.start());
        list.tabs()->setCurrentIndex(6);
        list.reject();
    }
    // The default of -1 is returned when the key is missing, so reading 6 proves the tab was
    // written under Settings/SongTab.
    QCOMPARE(readProfileNumber(profilePath(cat.dir.path(), settingsfile::Preferences), "Settings", "SongTab", -1), 6);
    BrowseSongs again(cat.files);
    QVERIFY(again.start());
    QCOMPARE(again.tabs()->currentIndex(), 6);
}

void TestSongLists::columnWidthsAreKept()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(1, "ABBA", "Waterloo");
    {
        BrowseSongs list(cat.files);
        QVERIFY(list.start());
        list.show();
        list.listBox()->header()->resizeSection(1, 177);
        click(list, "close");
    }
    BrowseSongs list(cat.files);
    QVERIFY(list.start());
    list.show();
    const DialogUnits units(list.listBox()->font());
    // The width is saved in dialog units and turned back into pixels, so the expected size is 177
    // converted there and back, which may differ from 177 by rounding.
    QCOMPARE(list.listBox()->header()->sectionSize(1), units.x(units.unitsX(177)));
}

void TestSongLists::selectFileNumberReturnsTheSong()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(1, "ABBA", "Waterloo", "CD", 3);
    cat.addSong(2, "Blondie", "Atomic", "CD", 5);
    SelectFileNumber list(cat.files);
    // Select mode turns the list into a chooser: its popup offers only Select and Select Category.
    list.setSelectMode(true);
    QVERIFY(list.start());
    QCOMPARE(list.windowTitle(), QString("Browse Music Database - 2 entries"));
    // This list has 6 tabs, against 8 in the song list, and shows the category name in column 6
    // instead of 5.
    QCOMPARE(list.tabs()->count(), 6);
    QCOMPARE(columnTexts(*list.listBox(), 6), (QStringList{"Pop", "Rock"}));
    QCOMPARE(menuTexts(*list.popupMenu()), (QStringList{"&Select", "-", "&Select Category"}));
    // The navigation toolbar: its moves, Insert greyed in a list that only selects.
    auto *bar = list.findChild<QToolBar *>("navigation");
    QVERIFY(bar);
    QStringList tips;
    for (QAction *a : bar->actions())
        tips << (a->isEnabled() ? "" : "~") + a->toolTip();
    QCOMPARE(tips, QStringList({"~Insert a new Record", "Go to the Last Page", "Go to the First Page",
                                "Go to the Next Page", "Go to the Prior Page", "Go to the Next Record",
                                "Go to the Prior Record"}));
    // Action 1 is Go to the Last Page, which moves the highlight to the last row, Blondie.
    bar->actions()[1]->trigger();
    QCOMPARE(highlighted(list, 0), QString("Blondie"));
    list.tabs()->setCurrentIndex(4);
    onModals({selectRow("Rock")});
    click(list, "selectCategory");
    QCOMPARE(columnTexts(*list.listBox(), 0), QStringList{"Blondie"});
    // Select completes the window and leaves the chosen song, Atomic, in the song file's buffer.
    click(list, "select");
    QCOMPARE(list.response(), Response::Completed);
    QCOMPARE(cat.songs->buffer().get("MUS:Title").toString(), QString("Atomic"));
}

QTEST_MAIN(TestSongLists)
#include "tst_song_lists.moc"
