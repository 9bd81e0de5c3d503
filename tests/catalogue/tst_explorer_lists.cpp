// The explorer-style lists: ordering by a click on a column header, the
// marks, the refusal for a column without a field, the header's popup back
// to the key order, and the columns always filling the list.
#include "catalogue/explorerlists.h"
#include "data/datafile.h"
#include "data/placement.h"
#include "data/profile.h"
#include "data/settings.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "ui/dialogunits.h"
#include "windowsteps.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Owns a temporary directory and a FileSet over it, with the song file in use from construction to
// destruction; dir is declared before files, so the directory exists when the set is built on its
// path and outlives it.
struct Catalogue {
    Catalogue() : files(dir.path()) { songs = &files.use(FileId::Cantorix); }
    ~Catalogue() { files.release(FileId::Cantorix); }
    void addSong(int id, const QString &artist, const QString &title, int bpm)
    {
        // The one record buffer is reused for every song, so clear() drops the previous song's
        // fields before this one's are set.
        Record &s = songs->buffer();
        s.clear();
        s.set("ID", id);
        s.set("Artist", artist);
        s.set("Title", title);
        s.set("BeatsPerMinute", bpm);
        // A failed add is reported here, but QCOMPARE only returns from addSong, so the calling
        // test goes on with one song fewer.
        QCOMPARE(songs->add(), int(NoError));
    }
    QTemporaryDir dir;
    FileSet files;
    DataFile *songs;
};

} // namespace

class TestExplorerLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void headerClicksOrderAndMark_data();
    void headerClicksOrderAndMark();
    void columnWithoutAFieldIsRefused();
    void keySequenceGoesBackToTheKeyOrder();
    void columnsFillTheList_data();
    void columnsFillTheList();
    void formatKeptUnderTheExplorerKeys();
    void aColumnLeftOutComesBackInAWiderWindow();
};

void TestExplorerLists::init()
{
    clearGlobals();
    settings() = Settings{};
}

void TestExplorerLists::headerClicksOrderAndMark_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("titles");
    // Titles "b" (BPM 90), "A" (120), "c" (60): text without regard to case.
    QTest::newRow("title once") << 1 << 1 << ">Title" << QStringList{"A", "b", "c"};
    // A second click on the same column reverses the order and turns its mark from > to <.
    QTest::newRow("title twice") << 1 << 2 << "<Title" << QStringList{"c", "b", "A"};
    // A third click goes back to ascending rather than clearing the order.
    QTest::newRow("title three times") << 1 << 3 << ">Title" << QStringList{"A", "b", "c"};
    // Two clicks on BPM give descending beats, 120, 90, 60, which here puts the titles in the same
    // order as one click on Title.
    QTest::newRow("bpm twice") << 8 << 2 << "<BPM" << QStringList{"A", "b", "c"};
}

void TestExplorerLists::headerClicksOrderAndMark()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QString, header);
    QFETCH(QStringList, titles);
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(1, "Zappa", "b", 90);
    cat.addSong(2, "Abba", "A", 120);
    cat.addSong(3, "Muse", "c", 60);
    XploreSongs list(cat.files);
    QVERIFY(list.start());
    QVERIFY(list.tabs()->isHidden());
    QCOMPARE(columnTexts(*list.listBox(), 0), (QStringList{"Abba", "Muse", "Zappa"})); // the key order at first
    list.headerClicked(0); // another column first: its mark goes when this one is clicked
    // Then the clicks under test, so the header checked below must carry the new column's mark and
    // column 0 none.
    for (int i = 0; i < clicks; ++i)
        list.headerClicked(column);
    QCOMPARE(list.listBox()->headerItem()->text(column), header);
    QCOMPARE(list.listBox()->headerItem()->text(0), QString("Artist"));
    QCOMPARE(columnTexts(*list.listBox(), 1), titles);
}

void TestExplorerLists::columnWithoutAFieldIsRefused()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(1, "Abba", "A", 0);
    XploreSongs list(cat.files);
    QVERIFY(list.start());
    // Column 5, Category, has no field the data can be ordered on.
    list.headerClicked(5);
    // One message, naming the column and its field, and nothing else; the order stays the key
    // order (-1) and the heading gets no mark.
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown.front().title, QString("Xplore Template - Re-Order Option"));
    QCOMPARE(person.shown.front().text, QString("Data cannot be ordered on column: Category (MUS:CategoryID)"));
    QCOMPARE(list.sortColumn(), -1);
    QCOMPARE(list.listBox()->headerItem()->text(5), QString("Category"));
}

void TestExplorerLists::keySequenceGoesBackToTheKeyOrder()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.addSong(1, "Zappa", "b", 0);
    cat.addSong(2, "Abba", "c", 0);
    XploreSongs list(cat.files);
    QVERIFY(list.start());
    list.headerClicked(1);
    list.headerClicked(1);
    // Two clicks on Title leave it descending, so the return to the key order below can be seen.
    QCOMPARE(columnTexts(*list.listBox(), 1), (QStringList{"c", "b"}));
    // The popup is handed to the test, which deletes it when menu goes out of scope.
    const std::unique_ptr<QMenu> menu = list.headerMenu();
    QCOMPARE(menu->actions().size(), 2);
    menu->actions()[0]->trigger(); // Escape does nothing
    QCOMPARE(list.sortColumn(), 1);
    menu->actions()[1]->trigger(); // Key Sequence
    QCOMPARE(list.sortColumn(), -1);
    QCOMPARE(list.listBox()->headerItem()->text(1), QString("Title"));
    // Back in the key order, the rows follow Artist: Abba before Zappa.
    QCOMPARE(columnTexts(*list.listBox(), 0), (QStringList{"Abba", "Zappa"}));
}

void TestExplorerLists::columnsFillTheList_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 2000;
    QTest::newRow("designed") << 730;
    QTest::newRow("narrow") << 300;
}

void TestExplorerLists::columnsFillTheList()
{
    QFETCH(int, width);
    ScriptedInteraction person;
    Catalogue cat;
    XploreAlbums list(cat.files);
    QVERIFY(list.start());
    list.show();
    list.resize(width, list.height());
    QTreeWidget *box = list.listBox();
    // The room inside the frame on both sides; the header sections together must fill it exactly.
    const int inside = box->width() - 2 * box->frameWidth();
    QHeaderView *header = box->header();
    int sum = 0;
    for (int i = 0; i < header->count(); ++i)
        sum += header->sectionSize(i);
    QCOMPARE(sum, inside);
    // Each column keeps its designed width (in dialog units, and at least its heading's) while it
    // fits whole; the room left goes to the last that fits, and those beyond it are not shown.
    const QList<int> designed = {120, 120, 50, 60, 70, 80};
    const DialogUnits units(box->font());
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QList<int> wanted;
    // left is the room still free; last is the index of the last column given any width.
    int left = inside, last = 0;
    for (int i = 0; i < header->count(); ++i) {
        const int heading = header->fontMetrics().horizontalAdvance(box->headerItem()->text(i)) + margins;
        const int whole = std::max(units.x(designed[i]), heading);
        // A column fits only if its whole width fits what is left and the column before it was
        // shown, so once one is left out every later one is too, even a narrower one.
        const bool fits = whole <= left && (i == 0 || wanted.last() > 0);
        // The first column is always shown, cut down to the room if need be; later ones get their
        // whole width or 0. E.g. with whole widths 180 and 180 in 300 pixels, the first gets 180,
        // the second 0, and left stays 120.
        wanted << (i == 0 ? std::min(whole, left) : fits ? whole : 0);
        left -= wanted.last();
        if (wanted.last() > 0)
            last = i;
    }
    // The spare room goes to the last shown column, so in the example the first becomes 300 and
    // the sum equals inside.
    wanted[last] += left;
    QList<int> shown;
    for (int i = 0; i < header->count(); ++i)
        shown << header->sectionSize(i);
    QCOMPARE(shown, wanted);
    // No heading or text in the window is cut short at any of the widths.
    QCOMPARE(cutTexts(list), QStringList());
}

void TestExplorerLists::formatKeptUnderTheExplorerKeys()
{
    ScriptedInteraction person;
    Catalogue cat;
    {
        // The block ends the list's life, after reject() has closed it, before the profile is
        // read.
        XploreSongs list(cat.files);
        QVERIFY(list.start());
        list.reject();
    }
    const QString positions = profilePath(cat.dir.path(), settingsfile::Positions);
    // The format the list started with is kept under its own key in the Positions profile, beside
    // the current layout under ?Browse; the kept one must begin with the prefix shown.
    QVERIFY(readProfile(positions, "XploreSongs", "XploreOrigFormatString-?Browse").startsWith("120L(2)|M~Artist~"));
    QVERIFY(!readProfile(positions, "XploreSongs", "?Browse").isEmpty());
}

// Closed in a window too narrow for some columns, the explorer keeps their widths all the same.
void TestExplorerLists::aColumnLeftOutComesBackInAWiderWindow()
{
    ScriptedInteraction person;
    Catalogue cat;
    {
        XploreAlbums list(cat.files);
        QVERIFY(list.start());
        list.show();
        list.resize(300, list.height());
        QCOMPARE(list.listBox()->header()->sectionSize(list.listBox()->header()->count() - 1), 0);
        list.reject();
    }
    // A fresh list reads back what the first one kept when it was closed.
    XploreAlbums list(cat.files);
    QVERIFY(list.start());
    list.show();
    list.resize(2000, list.height());
    QHeaderView *header = list.listBox()->header();
    for (int i = 0; i < header->count(); ++i)
        QVERIFY2(header->sectionSize(i) > 0, qPrintable(list.listBox()->headerItem()->text(i)));
}

QTEST_MAIN(TestExplorerLists)
#include "tst_explorer_lists.moc"
