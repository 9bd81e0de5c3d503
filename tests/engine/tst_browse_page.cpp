// The page of a list: filling forwards and backwards from its edge rows,
// every scroll action, locate and the step locator, with another process
// changing the file between two reads.
#include "data/datafile.h"
#include "data/view.h"
#include "engine/browsepage.h"
#include "engine/locator.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Fixture of one song file with `count` records, its view ordered by title and a page of `rows`
// rows. The initializer list relies on declaration order: `dir` is built before `files` uses its
// path, `files` before `songs`, and `songs` before `view`.
struct Songs {
    explicit Songs(int count, int rows = 10) : files(dir.path()), songs(files.use(FileId::Cantorix)), view(songs)
    {
        songs.stream();
        for (int i = 1; i <= count; ++i)
            add(i, QStringLiteral("Title %1").arg(i, 4, 10, QChar('0')));
        songs.flush();
        // The page is built only after the view is set to the title key and opened, so its first
        // read already sees that order.
        view.setOrder(songs.def().keyIndex("SongsByTitle"));
        view.open();
        page = std::make_unique<BrowsePage>(songs, view, rows);
    }
    void add(int id, const QString &title, const QString &artist = "Artist")
    {
        // Clearing first keeps a field of the previous record out of the new one.
        songs.buffer().clear();
        songs.buffer().set("ID", id);
        songs.buffer().set("Title", title);
        songs.buffer().set("Artist", artist);
        QCOMPARE(songs.add(), int(NoError));
    }
    // IDs of the rows on the page, top to bottom, as text so they compare directly with `ids()`.
    QStringList shown() const
    {
        QStringList out;
        for (const BrowseRow &row : page->rows())
            out << row.record.get("ID").toString();
        return out;
    }
    // Page actions load the selected record into the file's buffer, so the buffer's ID is the
    // selection.
    int selectedId() const { return songs.buffer().get("ID").toInt(); }

    QTemporaryDir dir;
    FileSet files;
    DataFile &songs;
    View view;
    std::unique_ptr<BrowsePage> page;
};

// Inclusive range. `from` greater than `to` gives an empty list.
QStringList ids(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

class TestBrowsePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagesWalkTheWholeFileOnce();
    void linesMoveTheSelectionThenThePage();
    void fewerRecordsThanRows();
    void locateShowsAPageAroundTheRecord_data();
    void locateShowsAPageAroundTheRecord();
    void equalKeysAcrossAPageEdgeAreEachShownOnce();
    void changesBetweenTwoReadsAreSeen();
    void stepLocatorWalksTheRecordsOfALetter();
    void emptyFileGivesAnEmptyPage();
    void thumbInTheMiddleFindsTheMiddleOfTheAlphabet();
    void numericStepsRunFromLowToHigh();
    void incrementalLocatorFollowsTheTyping();
};

void TestBrowsePage::pagesWalkTheWholeFileOnce()
{
    ScriptedInteraction person;
    Songs s(95);
    QVERIFY(s.page->top());
    QCOMPARE(s.shown(), ids(1, 10));
    QCOMPARE(s.selectedId(), 1);
    // Step k shows rows 10k+1 to 10k+10: k = 8 ends on 81–90.
    for (int k = 1; k <= 8; ++k) {
        QVERIFY(s.page->pageDown());
        QCOMPARE(s.shown(), ids(10 * k + 1, 10 * k + 10));
    }
    // A ninth step cannot show 91–100, so the page stops at a full 86–95 while the selection moves
    // on by the usual ten.
    QVERIFY(s.page->pageDown());
    QCOMPARE(s.shown(), ids(86, 95)); // the last page, full
    QCOMPARE(s.selectedId(), 91);     // moved down page by page, the last page short of a full step
    QVERIFY(s.page->pageDown());
    QCOMPARE(s.selectedId(), 95);     // not past the last row
    // From 86–95, eight steps reach 6–15 and the ninth reaches 1–10. The tenth still returns true
    // and stays on the first page.
    for (int i = 0; i < 10; ++i)
        QVERIFY(s.page->pageUp());
    QCOMPARE(s.shown(), ids(1, 10));
    QCOMPARE(s.selectedId(), 1);
    QVERIFY(s.page->bottom());
    QCOMPARE(s.shown(), ids(86, 95));
    QCOMPARE(s.selectedId(), 95);
    QVERIFY(person.shown.isEmpty());
}

void TestBrowsePage::linesMoveTheSelectionThenThePage()
{
    ScriptedInteraction person;
    Songs s(30);
    QVERIFY(s.page->top());
    // Nine steps move the selection from row 1 to row 10 without scrolling.
    for (int i = 0; i < 9; ++i)
        QVERIFY(s.page->lineDown());
    QCOMPARE(s.selectedId(), 10);
    QCOMPARE(s.shown(), ids(1, 10));
    QVERIFY(s.page->lineDown()); // at the last row: one more record is read
    QCOMPARE(s.shown(), ids(2, 11));
    QCOMPARE(s.selectedId(), 11);
    // From 2–11 with 11 selected, nine steps move the selection up to 2 on the top row. The tenth
    // scrolls back to 1–10.
    for (int i = 0; i < 10; ++i)
        QVERIFY(s.page->lineUp());
    QCOMPARE(s.shown(), ids(1, 10));
    QCOMPARE(s.selectedId(), 1);
    QVERIFY(s.page->lineUp()); // nothing before the first record
    QCOMPARE(s.selectedId(), 1);
}

void TestBrowsePage::fewerRecordsThanRows()
{
    ScriptedInteraction person;
    Songs s(4);
    QVERIFY(s.page->top());
    // Four records cannot fill ten rows.
    QVERIFY(!s.page->full());
    QVERIFY(s.page->pageDown());
    QCOMPARE(s.selectedId(), 4);
    QVERIFY(s.page->top());
    QVERIFY(s.page->bottom());
    QCOMPARE(s.shown(), ids(1, 4));
    QCOMPARE(s.selectedId(), 4);
}

void TestBrowsePage::locateShowsAPageAroundTheRecord_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("page");
    QTest::newRow("in the middle") << "Title 0050" << 50 << ids(46, 55);
    // "Title 0050x" sorts after "Title 0050" and before "Title 0051", so the next record, 51, is
    // found.
    QTest::newRow("between two records") << "Title 0050x" << 51 << ids(47, 56);
    // The found record is shown with four rows above it (50 in 46–55) unless the file's start or
    // end stops the page. Here 2 gives 1–10, and 99 gives 91–100 instead of 95–104.
    QTest::newRow("near the start") << "Title 0002" << 2 << ids(1, 10);
    QTest::newRow("near the end") << "Title 0099" << 99 << ids(91, 100);
    QTest::newRow("after the last") << "Zz" << 100 << ids(91, 100);
}

void TestBrowsePage::locateShowsAPageAroundTheRecord()
{
    QFETCH(QString, title);
    QFETCH(int, selected);
    QFETCH(QStringList, page);
    ScriptedInteraction person;
    Songs s(100);
    // Only the title is set, the field of the view's order, for `locate` to search by.
    s.songs.buffer().clear();
    s.songs.buffer().set("Title", title);
    QVERIFY(s.page->locate());
    QCOMPARE(s.selectedId(), selected);
    QCOMPARE(s.shown(), page);
}

void TestBrowsePage::equalKeysAcrossAPageEdgeAreEachShownOnce()
{
    ScriptedInteraction person;
    Songs s(0, 4);
    for (int i = 1; i <= 9; ++i)
        s.add(i, "Same Title", "Same Artist");
    QVERIFY(s.page->top());
    QStringList seen = s.shown();
    QVERIFY(s.page->pageDown());
    seen += s.shown();
    QVERIFY(s.page->pageDown());
    // With four rows, the pages are 1–4 and 5–8. The third step shows a full 6–9, and only its
    // last row is new.
    seen += s.shown().mid(3);
    QCOMPARE(seen, ids(1, 9));
    QVERIFY(s.page->pageUp());
    // One page up from 6–9 gives 2–5. Records with the same title are neither skipped nor
    // repeated, although their key cannot tell them apart.
    QCOMPARE(s.shown(), ids(2, 5));
}

void TestBrowsePage::changesBetweenTwoReadsAreSeen()
{
    ScriptedInteraction person;
    Songs s(40);
    QVERIFY(s.page->top());
    // Another process adds a record after the page and deletes the next one.
    FileSet other(s.dir.path());
    // A second file set on the same directory opens the same file, standing for the other process.
    DataFile &theirs = other.use(FileId::Cantorix);
    theirs.buffer().set("ID", 500);
    // "Title 0010a" sorts between the page's last row, 10, and record 11.
    theirs.buffer().set("Title", "Title 0010a");
    QCOMPARE(theirs.add(), int(NoError));
    // Record 11 is looked up by ID and loaded into the buffer, which `remove()` then deletes.
    theirs.buffer().set("ID", 11);
    QCOMPARE(theirs.get(theirs.def().keyIndex("KeyID")), int(NoError));
    QCOMPARE(theirs.remove(), int(NoError));
    QVERIFY(s.page->pageDown());
    // The next page is read again from after row 10's key, so it shows the new record and skips
    // the deleted one.
    QCOMPARE(s.shown(), QStringList({"500", "12", "13", "14", "15", "16", "17", "18", "19", "20"}));
}

void TestBrowsePage::stepLocatorWalksTheRecordsOfALetter()
{
    ScriptedInteraction person;
    QTemporaryDir dir;
    FileSet files(dir.path());
    DataFile &categories = files.use(FileId::Categories);
    int id = 0;
    for (const char *name : {"Ambient", "Blues", "Bluegrass", "Country", "Rock", "Soul"}) {
        categories.buffer().clear();
        categories.buffer().set("CategoryID", ++id);
        categories.buffer().set("Category", name);
        categories.add();
    }
    View view(categories);
    // In name order: Ambient, Bluegrass, Blues, Country, Rock, Soul.
    view.setOrder(categories.def().keyIndex("KeyCategory"));
    QCOMPARE(view.open(), int(NoError));
    BrowsePage page(categories, view, 10);
    QVERIFY(page.top());
    const auto name = [&] { return categories.buffer().get("Category").toString(); };
    // Case is ignored. The first press of a letter goes to the first name starting with it.
    QVERIFY(page.stepLocate('b'));
    QCOMPARE(name(), QString("Bluegrass"));
    // Pressing the same letter again goes on to the next name with that letter.
    QVERIFY(page.stepLocate('B'));
    QCOMPARE(name(), QString("Blues"));
    QVERIFY(page.stepLocate('Z'));
    QCOMPARE(name(), QString("Soul")); // none starts with Z: the last one below it
    QVERIFY(page.stepLocate('c'));
    QCOMPARE(name(), QString("Country"));
}

void TestBrowsePage::emptyFileGivesAnEmptyPage()
{
    ScriptedInteraction person;
    Songs s(1);
    QVERIFY(s.page->top());
    QCOMPARE(s.page->selected(), 0);
    // After `top()` the buffer holds record 1, so this removes the only record.
    QCOMPARE(s.songs.remove(), int(NoError));
    s.songs.buffer().clear();
    QVERIFY(s.page->locate());
    // On an empty file nothing is selected (-1) and no rows are shown. Later moves still return
    // true.
    QCOMPARE(s.page->selected(), -1);
    QVERIFY(s.page->rows().empty());
    QVERIFY(s.page->pageDown());
    QVERIFY(s.page->lineUp());
    QCOMPARE(s.page->selected(), -1);
}

void TestBrowsePage::thumbInTheMiddleFindsTheMiddleOfTheAlphabet()
{
    ScriptedInteraction person;
    Songs s(0);
    int id = 0;
    // 26 × 26 = 676 titles, "Aa song" through "Zz song", spread evenly over the alphabet.
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b)
            s.add(++id, QStringLiteral("%1%2 song").arg(a).arg(b));
    // The thumb uses a step table built over the title key, which `dragThumb` needs.
    QVERIFY(s.page->buildSteps(Alphabet::Letters));
    QVERIFY(s.page->top());
    QCOMPARE(s.page->thumb(), 0); // at the top the thumb shows 0
    QVERIFY(s.page->dragThumb(50));
    const QString title = s.songs.buffer().get("Title").toString();
    QVERIFY2(title.startsWith('M') || title.startsWith('N'), qPrintable(title));
    QVERIFY(qAbs(s.page->thumb() - 50) <= 1);
    QVERIFY(s.page->dragThumb(100));
    QCOMPARE(s.songs.buffer().get("Title").toString(), QString("Zz song"));
    QCOMPARE(s.page->thumb(), 100);
    // Position 1 is the first step and finds the first record, yet the thumb at the top reads 0.
    QVERIFY(s.page->dragThumb(1));
    QCOMPARE(s.songs.buffer().get("Title").toString(), QString("Aa song"));
}

void TestBrowsePage::numericStepsRunFromLowToHigh()
{
    StepTable steps;
    steps.build(10, 1000, false, Alphabet::Letters);
    QCOMPARE(steps.step(1).toInt(), 10);
    QCOMPARE(steps.step(100).toInt(), 1000);
    // Steps run evenly from 10 at step 1 to 1000 at step 100, 10 apart: 10 + (51 − 1) × 10 = 510.
    QCOMPARE(steps.step(51).toInt(), 510);
    QCOMPARE(steps.thumb(510), 51);
    // The low end maps back to 0, not 1, as the thumb reads at the top.
    QCOMPARE(steps.thumb(10), 0);
    StepTable text;
    text.build("Abba", "Zappa", true, Alphabet::LettersDigitsPunctuation);
    // With the flag set, the text ends come back upper-cased.
    QCOMPARE(text.step(1).toString(), QString("ABBA"));
    QCOMPARE(text.step(100).toString(), QString("ZAPPA"));
    QVERIFY(text.step(50).toString() > "ABBA" && text.step(50).toString() < "ZAPPA");
}

void TestBrowsePage::incrementalLocatorFollowsTheTyping()
{
    ScriptedInteraction person;
    Songs s(0);
    int id = 0;
    // In title order: Hello, Help, Here Comes the Sun, Hey Jude, Yesterday.
    for (const char *title : {"Help", "Hello", "Hey Jude", "Here Comes the Sun", "Yesterday"})
        s.add(++id, title);
    IncrementalLocator locator;
    // Backspace on empty text returns false.
    QVERIFY(!locator.backspace());
    // Keys are fed one at a time, and `locateOn` runs only when a key changed the text. Typing
    // accumulates across calls: "he", then "hey ", then "he" and "her".
    const auto typed = [&](const QString &keys) {
        for (QChar c : keys)
            if (c == '\b' ? locator.backspace() : locator.type(c))
                s.page->locateOn(locator.text());
        return s.songs.buffer().get("Title").toString();
    };
    QCOMPARE(typed("he"), QString("Hello"));
    QCOMPARE(typed("y "), QString("Hey Jude"));
    QCOMPARE(typed("\b\br"), QString("Here Comes the Sun"));
    QCOMPARE(typed("zzz"), QString("Hey Jude"));   // "herzzz" lies before "hey jude"
    locator.clear();                                 // as a change of tab does
    // With "zzz" after every title, the last record is taken.
    QCOMPARE(typed("zzz"), QString("Yesterday"));  // nothing from there on: the last record
    for (int i = 0; i < 40; ++i)
        locator.type('x');
    // Typing past the limit leaves the text at `MaxLength` characters.
    QCOMPARE(locator.text().size(), IncrementalLocator::MaxLength);
}

// Builds a `main` with a QCoreApplication, since the data files are used without a GUI.
QTEST_GUILESS_MAIN(TestBrowsePage)
#include "tst_browse_page.moc"
