// Queries in the lists, opened from the frame as the menu opens them: the
// Query Wizard built by pressing its buttons, the list filtered (with its tab's
// filter too), the query saved and found again by a later run, Reset, the
// album lists asking after their songs, and what the wizard refuses.
#include "catalogue/albumlists.h"
#include "catalogue/browsesongs.h"
#include "catalogue/cataloguewindows.h"
#include "catalogue/explorerlists.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/profile.h"
#include "data/settings.h"
#include "frame/mainframe.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "ui/querywizard.h"
#include "windowsteps.h"

#include <QComboBox>
#include <QMdiArea>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// One song as the Catalogue constructor writes it: category and album are ids, and album 0 matches
// none of the three albums.
struct SongRow {
    int id;
    const char *artist, *title;
    int year, category, album;
};

// Three albums and their songs, released in the years given.
struct Catalogue {
    Catalogue() : files(dir.path())
    {
        // Dates as day numbers, shown day first: as the collector set them in the preferences.
        writeProfile(profilePath(dir.path(), settingsfile::Preferences), "Settings", "DateFormat", "d6");
        // One media format and two categories, 1 Pop and 2 Indie, for the ids used below.
        addMediaFormats(files, {"CD"});
        addCategories(files, {{1, "Pop"}, {2, "Indie"}});
        DataFile &albums = files.use(FileId::Album);
        // Id, artist, album and category: Help! is Pop, while Jamboree and Hot Rats are Indie.
        const std::tuple<int, const char *, const char *, int> albumRows[] = {
            {1, "Beatles", "Help!", 1}, {2, "Beat Happening", "Jamboree", 2}, {3, "Zappa", "Hot Rats", 2}};
        for (const auto &[id, artist, album, category] : albumRows) {
            albums.buffer().clear();
            albums.buffer().set("ALB:AlbumID", id);
            albums.buffer().set("ALB:Artist", artist);
            albums.buffer().set("ALB:Album", album);
            albums.buffer().set("ALB:CategoryID", category);
            albums.add();
        }
        files.release(FileId::Album);
        DataFile &songs = files.use(FileId::Cantorix);
        // Help! and Yesterday are Pop, on album 1; Indian Summer, Swing and Peaches en Regalia are
        // Indie, on albums 2, none and 3.
        const SongRow rows[] = {{1, "Beatles", "Help!", 1965, 1, 1},
                                {2, "Beatles", "Yesterday", 1965, 1, 1},
                                {3, "Beat Happening", "Indian Summer", 1988, 2, 2},
                                {4, "beatnik", "Swing", 1966, 2, 0},
                                {5, "Zappa", "Peaches en Regalia", 1969, 2, 3}};
        for (const SongRow &r : rows) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", r.id);
            songs.buffer().set("MUS:Artist", r.artist);
            songs.buffer().set("MUS:Title", r.title);
            // Each song is released on 1 June of its year, stored as a day number.
            songs.buffer().set("MUS:ReleaseDate", dayNumber(r.year, 6, 1));
            songs.buffer().set("MUS:CategoryID", r.category);
            songs.buffer().set("MUS:AlbumID", r.album);
            songs.buffer().set("MUS:Media", "CD");
            songs.add();
        }
        files.release(FileId::Cantorix);
    }
    QTemporaryDir dir;
    FileSet files;
};

QComboBox *combo(QWidget *wizard, const char *name)
{
    auto *box = wizard->findChild<QComboBox *>(name);
    // QVERIFY2 returns from the function it sits in, which does not compile in one returning a
    // pointer; the lambda takes that return, so a missing box is recorded and null is returned.
    [&] { QVERIFY2(box, name); }();
    return box;
}

void choose(QComboBox *box, const QString &text)
{
    // findText gives -1 for text not offered, which fails here and leaves the box as it was.
    const int at = box->findText(text);
    QVERIFY2(at >= 0, qPrintable(text + " is not offered"));
    box->setCurrentIndex(at);
}

void press(QWidget *wizard, const char *button)
{
    // Any kind of button, looked up by its object name.
    auto *b = wizard->findChild<QAbstractButton *>(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A condition built as a person builds it: the field, the condition, the kind of value, the
// value typed (or picked), then AND or OR ("enter": Enter on the value).
void addCondition(QWidget *wizard, const QString &field, const QString &op, const QString &value,
                  const char *join = "and", const char *operand = "constant")
{
    choose(combo(wizard, "field"), field);
    choose(combo(wizard, "operator"), op);
    press(wizard, operand);
    QComboBox *valueBox = combo(wizard, "value");
    // An editable value box is cleared and typed into; a fixed one has the value picked, and an
    // empty value leaves its choice alone.
    if (valueBox->isEditable()) {
        valueBox->lineEdit()->clear();
        QTest::keyClicks(valueBox->lineEdit(), value);
    } else if (!value.isEmpty()) {
        choose(valueBox, value);
    }
    // Return is sent to the value box's line edit, which exists only when the box is editable, so
    // "enter" goes with typed values.
    if (qstrcmp(join, "enter") == 0)
        QTest::keyClick(valueBox->lineEdit(), Qt::Key_Return);
    else
        press(wizard, join);
}

QStringList titles(const BrowseWindow &list)
{
    // Column 1 of the list holds the song titles.
    return columnTexts(*list.listBox(), 1);
}

} // namespace

class TestListQueries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerCatalogueWindows(); }
    void init();
    void theCollectorsQuerySavedAndFoundAgain();
    void aQueryOnATabKeepsTheTabsFilter();
    void albumsFoundByTheirSongs();
    void aSavedQueryTheListCannotAsk();
    void allRecordsIsRestricted();
    void aFilterTheViewRefusesLeavesTheListUnfiltered();
    void explorerSearchAndReset();
    void closingTheFrameWhileTheWizardWaits();
};

void TestListQueries::init()
{
    clearGlobals();
    settings() = Settings{};
}

void TestListQueries::theCollectorsQuerySavedAndFoundAgain()
{
    ScriptedInteraction person;
    Catalogue cat;
    {
        // The first frame lives only in this block, so it is gone before the later run opens the
        // same directory.
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openFromFrame<BrowseSongs>(frame, "BrowseSongs");
        QVERIFY(list);
        QVERIFY(list->button("query")->isEnabled());
        // Query is offered at once; Reset only once a query is applied.
        QVERIFY(!list->button("reset")->isEnabled());
        onModals({[&person](QWidget *wizard) {
            QCOMPARE(wizard->windowTitle(), QString("Query Wizard"));
            QCOMPARE(combo(wizard, "queries")->currentText(), QString("(New Query)"));
            // Artist begins with Beat, ignoring case, so beatnik counts too; released after 1965,
            // so the Beatles' 1965 songs are out.
            addCondition(wizard, "Artist (Song)", "Begins With", "Beat");
            addCondition(wizard, "Release (Song)", "Is Greater Than", "1965", "enter");
            // No message: both conditions were accepted.
            QVERIFY2(person.shown.isEmpty(), qPrintable(person.shown.value(0).text));
            // Column 1 of the conditions shows the bare field names.
            QCOMPARE(columnTexts(*wizard->findChild<QTreeWidget *>("conditions"), 1),
                     (QStringList{"Artist", "Release"}));
            auto *name = wizard->findChild<QLineEdit *>("name");
            QTest::keyClicks(name, "Beat after 65");
            press(wizard, "save");
            // Saving makes the new name the selected query.
            QCOMPARE(combo(wizard, "queries")->currentText(), QString("Beat after 65"));
            press(wizard, "ok");
        }});
        QTest::mouseClick(list->button("query"), Qt::LeftButton);
        // Beatles, Beat Happening and beatnik begin with Beat; of their songs only Indian Summer
        // (1988) and Swing (1966) came after 1965.
        QCOMPARE(titles(*list), (QStringList{"Indian Summer", "Swing"}));
        QCOMPARE(list->windowTitle(), QString("Songs - 5 entries")); // the title counts every song
        QVERIFY(list->button("reset")->isEnabled());
        // The status bar names the applied query; a failure prints what it shows.
        QVERIFY2(frame.statusBar()->currentMessage().contains("Beat after 65"),
                 qPrintable(frame.statusBar()->currentMessage()));
        QVERIFY2(person.shown.isEmpty(), qPrintable(person.shown.value(0).text));

        // Reset brings back all five songs, greys itself out and clears the status bar.
        QTest::mouseClick(list->button("reset"), Qt::LeftButton);
        QCOMPARE(titles(*list).size(), 5);
        QVERIFY(!list->button("reset")->isEnabled());
        QCOMPARE(frame.statusBar()->currentMessage(), QString());
    }
    // Next week: the saved query is there in the same list, and applies as it did.
    FileSet later(cat.dir.path());
    MainFrame frame(later);
    frame.show();
    auto *list = openFromFrame<BrowseSongs>(frame, "BrowseSongs");
    onModals({[](QWidget *wizard) {
        choose(combo(wizard, "queries"), "Beat after 65");
        QCOMPARE(wizard->findChild<QTreeWidget *>("conditions")->topLevelItemCount(), 2);
        press(wizard, "ok");
    }});
    QTest::mouseClick(list->button("query"), Qt::LeftButton);
    QCOMPARE(titles(*list), (QStringList{"Indian Summer", "Swing"}));
    // Asked again, the wizard shows the query the list applies.
    onModals({[](QWidget *wizard) {
        QCOMPARE(combo(wizard, "queries")->currentText(), QString("Beat after 65"));
        // Cancel here keeps the applied query, so two titles remain.
        press(wizard, "cancel");
    }});
    QTest::mouseClick(list->button("query"), Qt::LeftButton);
    QCOMPARE(titles(*list).size(), 2);
}

void TestListQueries::aQueryOnATabKeepsTheTabsFilter()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<BrowseSongs>(frame, "BrowseSongs");
    list->tabs()->setCurrentIndex(4); // By Category
    // Category 2 leaves the three Indie songs on this tab.
    list->filterCategory(2);
    QCOMPARE(titles(*list), (QStringList{"Indian Summer", "Swing", "Peaches en Regalia"}));
    onModals({[](QWidget *wizard) {
        addCondition(wizard, "Title", "Contains", "e");
        // The value pop matches the category Pop, ignoring case; "or" joins this condition to the
        // one before.
        addCondition(wizard, "Category", "Is Equal To", "pop", "or");
        press(wizard, "ok");
    }});
    QTest::mouseClick(list->button("query"), Qt::LeftButton);
    // Category 2 and (a title with an "e", or in Pop): the Pop songs stay out of the tab.
    QCOMPARE(titles(*list), (QStringList{"Indian Summer", "Peaches en Regalia"}));
    // Asked again, the wizard offers the unsaved query as it is applied, also after another.
    onModals({[](QWidget *wizard) {
        // The applied query was never saved, so the wizard calls it Custom Query..., and it can be
        // chosen back after switching to (New Query).
        QCOMPARE(combo(wizard, "queries")->currentText(), QString("Custom Query..."));
        choose(combo(wizard, "queries"), "(New Query)");
        QCOMPARE(wizard->findChild<QTreeWidget *>("conditions")->topLevelItemCount(), 0);
        choose(combo(wizard, "queries"), "Custom Query...");
        QCOMPARE(wizard->findChild<QTreeWidget *>("conditions")->topLevelItemCount(), 2);
        press(wizard, "ok");
    }});
    QTest::mouseClick(list->button("query"), Qt::LeftButton);
    // OK on the offered query applies it again, with the same two titles.
    QCOMPARE(titles(*list), (QStringList{"Indian Summer", "Peaches en Regalia"}));
    list->tabs()->setCurrentIndex(0); // the query stays on another tab
    // On the first tab the query applies alone: every title with an e and both Pop songs, leaving
    // out only Swing; this tab puts Beat Happening before the Beatles.
    QCOMPARE(titles(*list), (QStringList{"Indian Summer", "Help!", "Yesterday", "Peaches en Regalia"}));
}

void TestListQueries::albumsFoundByTheirSongs()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<BrowseAlbumsAndSongs>(frame, "BrowseAlbumsAndSongs");
    QVERIFY(list);
    // Three top-level rows, one per album.
    QCOMPARE(columnTexts(*list->listBox(), 0).size(), 3);
    onModals({[](QWidget *wizard) {
        // yes matches Yesterday, ignoring case, so the album Help! comes in by its song; Hot Rats
        // comes in by its album artist.
        addCondition(wizard, "Title", "Begins With", "yes");
        addCondition(wizard, "Artist (Album)", "Is Equal To", "Zappa", "or");
        press(wizard, "ok");
    }});
    QTest::mouseClick(list->button("query"), Qt::LeftButton);
    QCOMPARE(columnTexts(*list->listBox(), 1), (QStringList{"Help!", "Hot Rats"}));

    // The album list offers the album's fields and its category, not the songs'.
    auto *albums = openFromFrame<BrowseAlbums>(frame, "BrowseAlbums");
    QVERIFY(albums);
    onModals({[](QWidget *wizard) {
        // Title, a song field, is not among the fields offered.
        QVERIFY(combo(wizard, "field")->findText("Title") < 0);
        addCondition(wizard, "Category", "Is Equal To", "Indie");
        press(wizard, "ok");
    }});
    QTest::mouseClick(albums->button("query"), Qt::LeftButton);
    // Category 2, Indie, holds Jamboree and Hot Rats; the list shows Hot Rats first.
    QCOMPARE(columnTexts(*albums->listBox(), 1), (QStringList{"Hot Rats", "Jamboree"}));
}

void TestListQueries::aSavedQueryTheListCannotAsk()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    // Saved in the song list, over the album's artist, which the explorer list does not offer.
    auto *list = openFromFrame<BrowseSongs>(frame, "BrowseSongs");
    onModals({[](QWidget *wizard) {
        // Artist (Album) is the album file's artist, which the message below names as ALB:Artist.
        addCondition(wizard, "Artist (Album)", "Is Equal To", "Zappa");
        QTest::keyClicks(wizard->findChild<QLineEdit *>("name"), "Album by Zappa");
        // Saved and then cancelled: the query is kept under its name but not applied.
        press(wizard, "save");
        press(wizard, "cancel");
    }});
    QTest::mouseClick(list->button("query"), Qt::LeftButton);
    QCOMPARE(titles(*list).size(), 5); // cancelled: nothing applied

    auto *explorer = openFromFrame<XploreSongs>(frame, "XploreSongs");
    QVERIFY(explorer);
    onModals({[&person](QWidget *wizard) {
        // Choosing the saved query in the explorer list gives exactly one message, naming the
        // field it cannot ask.
        choose(combo(wizard, "queries"), "Album by Zappa");
        QCOMPARE(person.shown.size(), 1);
        QCOMPARE(person.shown[0].title, QString("Query No Longer Valid"));
        QVERIFY2(person.shown[0].text.contains("ALB:Artist"), qPrintable(person.shown[0].text));
        // Offered for editing: the condition can be removed, and one put in its place.
        auto *conditions = wizard->findChild<QTreeWidget *>("conditions");
        // The first and only condition is made current, so Remove takes it.
        conditions->setCurrentItem(conditions->topLevelItem(0));
        press(wizard, "remove");
        addCondition(wizard, "Artist", "Is Equal To", "Zappa");
        // Queued before OK, because the save question is asked when OK is pressed with the query
        // changed.
        person.answer({Yes}); // save the changed query
        press(wizard, "ok");
    }});
    QTest::mouseClick(explorer->button("search"), Qt::LeftButton);
    // Zappa's only song is Peaches en Regalia.
    QCOMPARE(columnTexts(*explorer->listBox(), 1), QStringList{"Peaches en Regalia"});
    // The last message shown is the save question answered above.
    QCOMPARE(person.shown.last().title, QString("Save Query"));
    QCOMPARE(person.shown.last().text, QString("Would you like to save this query?"));
}

void TestListQueries::allRecordsIsRestricted()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<BrowseSongs>(frame, "BrowseSongs");
    onModals({[&person](QWidget *wizard) {
        addCondition(wizard, "Title", "Contains", "e");
        // Choosing All Records drops the condition just added.
        choose(combo(wizard, "queries"), "All Records");
        QCOMPARE(wizard->findChild<QTreeWidget *>("conditions")->topLevelItemCount(), 0);
        addCondition(wizard, "Title", "Contains", "e");
        // The condition added to All Records is refused with one message and is not listed.
        QCOMPARE(person.shown.size(), 1);
        QCOMPARE(person.shown[0].title, QString("Restricted Query"));
        QCOMPARE(person.shown[0].text, QString("Sorry, this is a restricted query and may not be modified."));
        QCOMPARE(wizard->findChild<QTreeWidget *>("conditions")->topLevelItemCount(), 0);
        // A value the field cannot take is told as it is added.
        choose(combo(wizard, "queries"), "(New Query)");
        // soon is no value of Release, so the condition is refused as it is added.
        addCondition(wizard, "Release (Song)", "Is Less Than", "soon");
        QCOMPARE(person.shown.last().title, QString("Invalid Query"));
        QVERIFY2(person.shown.last().text.contains("\"soon\" is not a value of Release"),
                 qPrintable(person.shown.last().text));
        QCOMPARE(wizard->findChild<QTreeWidget *>("conditions")->topLevelItemCount(), 0);
        // OK with (New Query) and no conditions leaves the list unfiltered and Reset greyed out.
        press(wizard, "ok");
    }});
    QTest::mouseClick(list->button("query"), Qt::LeftButton);
    QCOMPARE(titles(*list).size(), 5);
    QVERIFY(!list->button("reset")->isEnabled());
}

void TestListQueries::aFilterTheViewRefusesLeavesTheListUnfiltered()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<BrowseSongs>(frame, "BrowseSongs");
    list->tabs()->setCurrentIndex(4);
    // Category 1, Pop, holds Help! and Yesterday.
    list->filterCategory(1);
    // The filter in this query is refused when the view opens it, with one message.
    list->applyQuery({{}, {}, "MUS:Nothing = 1"});
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown[0].title, QString("View Open Error"));
    // Without the query, the tab still shows its category.
    QCOMPARE(titles(*list), (QStringList{"Help!", "Yesterday"}));
    QVERIFY(!list->button("reset")->isEnabled());
    // The refused filter is not kept as the applied query.
    QVERIFY(list->appliedQuery().filter.isEmpty());
}

void TestListQueries::explorerSearchAndReset()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
    // Search is offered at once; its reset only once a search is applied.
    QVERIFY(list->button("search")->isEnabled());
    QVERIFY(!list->button("resetSearch")->isEnabled());
    onModals({[](QWidget *wizard) {
        // cd matches the format CD, ignoring case, so all five songs pass this one.
        addCondition(wizard, "Media (Media Format)", "Is Equal To", "cd");
        addCondition(wizard, "Title", "Does NOT Contain", "e");
        press(wizard, "ok");
    }});
    QTest::mouseClick(list->button("search"), Qt::LeftButton);
    // Of the five titles only Swing has no e.
    QCOMPARE(columnTexts(*list->listBox(), 1), QStringList{"Swing"});
    QTest::mouseClick(list->button("resetSearch"), Qt::LeftButton);
    // Reset brings back all five.
    QCOMPARE(columnTexts(*list->listBox(), 1).size(), 5);
}

// The list waits inside the wizard: the frame's Exit meanwhile closes nothing until the wizard
// has ended, and then the query is applied and everything closes.
void TestListQueries::closingTheFrameWhileTheWizardWaits()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    // A QPointer turns null once the list is deleted, which the end of the test waits for.
    QPointer<BrowseSongs> list = openFromFrame<BrowseSongs>(frame, "BrowseSongs");
    bool appliedBeforeClosing = false;
    onModals({[&](QWidget *wizard) {
        addCondition(wizard, "Title", "Contains", "e");
        // Exit while the wizard waits: the frame stays shown, the list stays alive and its
        // sub-window stays open.
        frame.close();
        QVERIFY(frame.isVisible());
        QVERIFY(list);
        QCOMPARE(frame.workspace()->subWindowList().size(), 1);
        press(wizard, "ok");
    }});
    // Connected before the click: a highlight change seen while a filter is applied shows the
    // query took effect before the windows closed.
    connect(list, &BrowseWindow::highlightChanged, this, [&] {
        if (!list->appliedQuery().filter.isEmpty())
            appliedBeforeClosing = true;
    });
    // The click returns once the wizard has ended.
    QTest::mouseClick(list->button("query"), Qt::LeftButton);
    QVERIFY(appliedBeforeClosing);
    // Then the held-back close goes ahead, polled until the frame is hidden and the list deleted.
    QTRY_VERIFY(!frame.isVisible());
    QTRY_VERIFY(!list);
}

QTEST_MAIN(TestListQueries)
#include "tst_list_queries.moc"
