// Queries: the filter a query makes, run through a view over a small
// catalogue (songs, their albums and categories) and compared with the songs
// it should find; the field list text; saved queries read back.
#include "data/datafile.h"
#include "data/picture.h"
#include "data/result.h"
#include "data/view.h"
#include "engine/query.h"
#include "engine/savedqueries.h"
#include "session/fileset.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace crx;

// Registers Query with Qt's meta-type system so the data-driven tests can hold it in a QTest
// column and read it back with QFETCH.
Q_DECLARE_METATYPE(crx::Query)

namespace {

using Op = QueryOperator;
using Operand = QueryCondition::Operand;

// Builds one offered field. The size comes only from the number flag: 4 for a number, 50
// otherwise, whatever the picture says. The extra text is used only by the entry kind that takes
// it. For a Choice it is split on '|', so "Slow|Fast|Abrupt" gives three choices. For a CheckBox
// it becomes the check text. For a plain text entry it is dropped.
QueryField field(const char *display, const char *name, const char *picture, bool number = false,
                 QueryField::Entry entry = QueryField::Entry::Text, const char *extra = "")
{
    QueryField f;
    f.display = QString::fromUtf8(display);
    f.field = QString::fromLatin1(name);
    f.picture = QString::fromLatin1(picture);
    // fieldListRoundTrip relies on this rule: it expects "@s6" with size 50 for Type of ending and
    // "@n3" with size 4 for Live.
    f.size = number ? 4 : 50;
    f.number = number;
    f.entry = entry;
    if (entry == QueryField::Entry::CheckBox)
        f.checkText = QString::fromUtf8(extra);
    if (entry == QueryField::Entry::Choice)
        f.choices = QString::fromUtf8(extra).split('|');
    return f;
}

// The fields a query may name. Other tests depend on this order. fieldListRoundTrip expects Type
// of ending to be followed directly by Live. savedQueryReadBack erases index 3 (Chart) and then
// index 0 (Artist). The display texts appear word for word in badQueriesSayWhy's error messages.
// MUS:Notes and MUS:Rating are left out so that naming them fails.
std::vector<QueryField> songFields()
{
    using E = QueryField::Entry;
    return {field("Artist", "MUS:Artist", "@s50"),
            field("Title", "MUS:Title", "@s50"),
            field("Release", "MUS:ReleaseDate", "@n4", true),
            field("Chart", "MUS:ChartNumber", "@n3", true),
            field("Beats Per Minute (BPM)", "MUS:BeatsPerMinute", "@n4", true),
            field("Time", "MUS:Time", "@t4", true),
            field("Composer", "MUS:Composer", "@s80"),
            field("Date Last Played", "MUS:LastPlayed", "@d17", true),
            field("Type of ending", "MUS:EndType", "@s6", false, E::Choice, "Slow|Fast|Abrupt"),
            field("Live", "MUS:Live", "@n3", true, E::CheckBox, "Live"),
            field("Album", "ALB:Album", "@s50"),
            field("Category", "CAT:Category", "@s30")};
}

// Saved query names of a group. If the file cannot be read, the result is a one-entry list that no
// expected list contains, so the comparison fails with a readable value instead of matching an
// empty list.
QStringList names(FileSet &files, const QString &group)
{
    return savedQueryNames(files, group).value_or(QStringList{"(the file could not be read)"});
}

// Builds one condition in the aggregate's member order: orBefore, field, operator, operand kind,
// value. With orBefore set, the condition is joined to the one before it by OR instead of AND.
QueryCondition when(const char *name, Op op, const QString &value = {}, Operand operand = Operand::Value,
                    bool orBefore = false)
{
    return {orBefore, QString::fromLatin1(name), op, operand, value};
}

Query query(std::vector<QueryCondition> conditions, bool caseSensitive = false)
{
    return {std::move(conditions), caseSensitive};
}

// One catalogue row. Album or category 0 points at no album or category record; songs 5 and 6 have
// no album.
struct Song {
    int id;
    const char *artist, *title;
    int album, category, year, month, day, bpm, chart;
    bool live;
    const char *ending, *composer;
};

// The ids ascend in table order, and every expected id list in queryFindsSongs is ascending too.
// Song 4's artist equals its composer, and song 5's title carries the single quotes the quoting
// rows use.
const Song Songs[] = {
    {1, "Beatles", "Help!", 1, 1, 1965, 8, 6, 95, 1, false, "Fast", ""},
    {2, "Beatles", "Yesterday", 1, 1, 1965, 8, 6, 97, 0, false, "Slow", ""},
    {3, "Beat Happening", "Indian Summer", 2, 2, 1988, 3, 1, 120, 0, true, "Slow", ""},
    {4, "The Beatles", "Come Together", 3, 1, 1969, 9, 26, 82, 0, false, "", "The Beatles"},
    {5, "beatnik", "o'Neil's 'Song'", 0, 0, 1966, 1, 1, 0, 0, false, "", ""},
    {6, "Zappa", "Peaches en Regalia", 0, 3, 1969, 10, 10, 170, 0, false, "Abrupt", ""},
};

} // namespace

// The data-driven slots pair a _data function that adds the rows with a test slot that QFETCHes
// one row per run.
class TestQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queryFindsSongs_data();
    void queryFindsSongs();
    void badQueriesSayWhy_data();
    void badQueriesSayWhy();
    void fieldListRoundTrip();
    void foreignFieldLists_data();
    void foreignFieldLists();
    void savedQueryReadBack();
    void savedQueriesByGroup();

private:
    // A catalogue of the songs above, release dates stored as the date format has them.
    void fill(FileSet &files, const QString &dateFormat);
};

// Adds the albums, then the categories, then the songs. Each add must report NoError, otherwise
// the test stops there. The release date is a day number when datesAreDayNumbers accepts the
// format, and the bare year otherwise. For example, song 1 gets the day number of 6 August 1965
// under "d6" and 1965 under an empty format or "n4b".
void TestQuery::fill(FileSet &files, const QString &dateFormat)
{
    DataFile &albums = files.use(FileId::Album);
    const std::pair<int, const char *> albumNames[] = {{1, "Help!"}, {2, "Jamboree"}, {3, "Abbey Road"}};
    for (const auto &[id, name] : albumNames) {
        // The one buffer is reused for every record, so it is cleared first; otherwise fields of
        // the previous album would go into the next add.
        albums.buffer().clear();
        albums.buffer().set("ALB:AlbumID", id);
        albums.buffer().set("ALB:Album", name);
        QCOMPARE(albums.add(), int(NoError));
    }
    DataFile &categories = files.use(FileId::Categories);
    const std::pair<int, const char *> categoryNames[] = {{1, "Pop"}, {2, "Indie"}, {3, "Jazz"}};
    for (const auto &[id, name] : categoryNames) {
        categories.buffer().clear();
        categories.buffer().set("CAT:CategoryID", id);
        categories.buffer().set("CAT:Category", name);
        QCOMPARE(categories.add(), int(NoError));
    }
    DataFile &songs = files.use(FileId::Cantorix);
    for (const Song &s : Songs) {
        Record &r = songs.buffer();
        r.clear();
        r.set("MUS:ID", s.id);
        r.set("MUS:Artist", s.artist);
        r.set("MUS:Title", s.title);
        r.set("MUS:AlbumID", s.album);
        r.set("MUS:CategoryID", s.category);
        r.set("MUS:ReleaseDate", datesAreDayNumbers(dateFormat) ? dayNumber(s.year, s.month, s.day) : qint64(s.year));
        r.set("MUS:BeatsPerMinute", s.bpm);
        r.set("MUS:ChartNumber", s.chart);
        r.set("MUS:Live", s.live ? 1 : 0);
        r.set("MUS:EndType", s.ending);
        r.set("MUS:Composer", s.composer);
        // Played on the last day of 2025 and then one a day; 2:10 long and ten seconds more each.
        r.set("MUS:LastPlayed", dayNumber(2025, 12, 31) + s.id - 1);
        // Song 1 gets 14001, song 2 15001, and song 3 16001, which is 0:02:40. That is why a Less
        // than "0:02:40" finds only songs 1 and 2.
        r.set("MUS:Time", (130 + 10 * s.id) * 100 + 1);
        QCOMPARE(songs.add(), int(NoError));
    }
}

// A null filter (QString()) means the filter is not compared. The non-null empty "" in the last
// row is compared and must come out empty.
void TestQuery::queryFindsSongs_data()
{
    QTest::addColumn<Query>("q");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("filter"); // empty: not compared
    QTest::addColumn<QList<int>>("ids");
    const QString days = QStringLiteral("d6"); // 31/10/1959
    // Day numbers the expected filters use. Under day-number dates, "> 1965" becomes greater than
    // the last day of 1965, and ">= 1966" becomes from the first day of 1966, so each year counts
    // with all of its days.
    const QString first1966 = QString::number(dayNumber(1966, 1, 1)), last1965 = QString::number(dayNumber(1965, 12, 31));

    // The "Beat" prefix, with case ignored, matches songs 1, 2, 3 and 5 ("beatnik"), but not "The
    // Beatles". After 1965 then drops the two 1965 songs, leaving 3 (1988) and 5 (1966).
    QTest::newRow("the collector's query, dates as days")
        << query({when("MUS:Artist", Op::BeginsWith, "Beat"), when("MUS:ReleaseDate", Op::Greater, "1965")}) << days
        << "(MUS:Artist BEGINS WITH 'Beat') AND (MUS:ReleaseDate > " + last1965 + ")" << QList<int>{3, 5};
    // With years stored, the typed year goes into the filter unchanged as "> 1965".
    QTest::newRow("the collector's query, dates as years")
        << query({when("MUS:Artist", Op::BeginsWith, "Beat"), when("MUS:ReleaseDate", Op::Greater, "1965")})
        << QString() << "(MUS:Artist BEGINS WITH 'Beat') AND (MUS:ReleaseDate > 1965)" << QList<int>{3, 5};
    // Equal to a year matches any day within it: songs 1 and 2 are stored as 6 August 1965 and
    // still match.
    QTest::newRow("a year is all its days") << query({when("MUS:ReleaseDate", Op::Equal, "1965")}) << days
                                            << QString() << QList<int>{1, 2};
    QTest::newRow("not in a year") << query({when("MUS:ReleaseDate", Op::NotEqual, "1965")}) << days << QString()
                                   << QList<int>{3, 4, 5, 6};
    QTest::newRow("before a year") << query({when("MUS:ReleaseDate", Op::Less, "1966")}) << days << QString()
                                   << QList<int>{1, 2};
    QTest::newRow("from a year on") << query({when("MUS:ReleaseDate", Op::GreaterOrEqual, "1966")}) << days
                                    << "(MUS:ReleaseDate >= " + first1966 + ")" << QList<int>{3, 4, 5, 6};
    // Stored years 1965, 1965 and 1966 are at most 1966, giving songs 1, 2 and 5.
    QTest::newRow("up to a year, as years") << query({when("MUS:ReleaseDate", Op::LessOrEqual, "1966")})
                                            << QString() << QString() << QList<int>{1, 2, 5};
    // "Year Only" as the setup wizard leaves it: a four-digit number picture.
    QTest::newRow("the collector's query, Year Only")
        << query({when("MUS:Artist", Op::BeginsWith, "Beat"), when("MUS:ReleaseDate", Op::Greater, "1965")})
        << QStringLiteral("n4b") << "(MUS:Artist BEGINS WITH 'Beat') AND (MUS:ReleaseDate > 1965)" << QList<int>{3, 5};
    // Release dates are years here, yet LastPlayed still keeps its own @d17 picture. The value is
    // typed as formatValue shows 2 January 2026, and only song 3 was played that day.
    QTest::newRow("a date under Year Only, in its own picture")
        << query({when("MUS:LastPlayed", Op::Equal, formatValue(QStringLiteral("@d17"), dayNumber(2026, 1, 2)))})
        << QStringLiteral("n4b") << QString() << QList<int>{3};
    // Ignoring case wraps both sides in UPPER. "BEATLES" then matches songs 1 and 2 but not "The
    // Beatles".
    QTest::newRow("equal ignores case") << query({when("MUS:Artist", Op::Equal, "BEATLES")}) << days
                                        << "(UPPER(MUS:Artist) = UPPER('BEATLES'))" << QList<int>{1, 2};
    // Matching case drops UPPER, and no artist is spelt in capitals, so nothing is found.
    QTest::newRow("equal matching case") << query({when("MUS:Artist", Op::Equal, "BEATLES")}, true) << days
                                         << "(MUS:Artist = 'BEATLES')" << QList<int>{};
    // Matching case leaves out "beatnik" (song 5). The filter keeps BEGINS WITH and adds the
    // MATCHING CASE words instead of using UPPER. Compare the first row, where the same text
    // without that suffix does find song 5.
    QTest::newRow("begins with, matching case") << query({when("MUS:Artist", Op::BeginsWith, "Beat")}, true)
                                                << days << "(MUS:Artist BEGINS WITH 'Beat' MATCHING CASE)"
                                                << QList<int>{1, 2, 3};
    // Compared without case: "THE BEATLES", "BEATNIK" and "ZAPPA" sort above "BEATLES". "BEAT
    // HAPPENING" sorts below it, because a blank sorts before "L".
    QTest::newRow("greater than ignores case") << query({when("MUS:Artist", Op::Greater, "beatles")}) << days
                                               << QString() << QList<int>{4, 5, 6};
    // The test wraps the positive condition in NOT. With case ignored, only "Help!", "Come
    // Together" and song 5's title contain no "a".
    QTest::newRow("does not contain") << query({when("MUS:Title", Op::NotContains, "A")}) << days
                                      << "(NOT (MUS:Title CONTAINS 'A'))" << QList<int>{1, 4, 5};
    // Only "The Beatles" begins with "the" once case is ignored, so song 4 alone is left out.
    QTest::newRow("does not begin with") << query({when("MUS:Artist", Op::NotBeginsWith, "the")}) << days
                                         << QString() << QList<int>{1, 2, 3, 5, 6};
    // AND binds tighter than OR. Song 6 comes from the Zappa group. Song 3 is the only song whose
    // artist begins with "beat" and that is checked as Live. The lower-case "beat" still matches
    // "Beat" without UPPER in the filter.
    QTest::newRow("OR between AND-groups")
        << query({when("MUS:Artist", Op::Equal, "zappa"), when("MUS:Artist", Op::BeginsWith, "beat", Operand::Value, true),
                  when("MUS:Live", Op::Checked)})
        << days << "(UPPER(MUS:Artist) = UPPER('zappa')) OR (MUS:Artist BEGINS WITH 'beat') AND (MUS:Live IS CHECKED)"
        << QList<int>{3, 6};
    // Live is stored as 0 or 1, and only song 3 holds 1.
    QTest::newRow("not checked") << query({when("MUS:Live", Op::NotChecked)}) << days << "(MUS:Live IS NOT CHECKED)"
                                 << QList<int>{1, 2, 4, 5, 6};
    // A choice field compares like text: songs 2 and 3 end "Slow".
    QTest::newRow("a choice") << query({when("MUS:EndType", Op::Equal, "Slow")}) << days << QString()
                              << QList<int>{2, 3};
    // With a Field operand, the value names another field and both sides go through UPPER. Song 4
    // is the only song whose artist equals its composer; the others have an empty composer.
    QTest::newRow("another field") << query({when("MUS:Artist", Op::Equal, "MUS:Composer", Operand::Field)}) << days
                                   << "(UPPER(MUS:Artist) = UPPER(MUS:Composer))" << QList<int>{4};
    // The expression is evaluated per song and put in parentheses. Song 1: 95 > 1*10+90 = 100
    // fails. Song 2: 97 > 90. Song 3: 120 > 90. Song 6: 170 > 90. Song 4 has 82 and song 5 has 0,
    // both at most 90.
    QTest::newRow("an expression")
        << query({when("MUS:BeatsPerMinute", Op::Greater, "MUS:ChartNumber * 10 + 90", Operand::Expression)}) << days
        << "(MUS:BeatsPerMinute > (MUS:ChartNumber * 10 + 90))" << QList<int>{2, 3, 6};
    // ALB: fields are read from the album related to each song. "road" matches "Abbey Road" with
    // case ignored.
    QTest::newRow("a field of the album") << query({when("ALB:Album", Op::Contains, "road")}) << days << QString()
                                          << QList<int>{4};
    // Category 1 is "Pop", held by songs 1, 2 and 4.
    QTest::newRow("a field of the category") << query({when("CAT:Category", Op::Equal, "pop")}) << days << QString()
                                             << QList<int>{1, 2, 4};
    // Songs 5 and 6 have album 0. No album record is found for them, so their album name counts as
    // blank.
    QTest::newRow("a song without album has a blank one") << query({when("ALB:Album", Op::Equal, "")}) << days
                                                          << QString() << QList<int>{5, 6};
    // Each single quote in the value is doubled inside the quoted literal, so the value stays one
    // string.
    QTest::newRow("quotes in a value") << query({when("MUS:Title", Op::Equal, "o'Neil's 'Song'")}) << days
                                       << "(UPPER(MUS:Title) = UPPER('o''Neil''s ''Song'''))" << QList<int>{5};
    // The SQL text is searched for as literal text, and no title contains it.
    QTest::newRow("SQL in a value is a value")
        << query({when("MUS:Title", Op::Contains, "') OR 1=1; DROP TABLE records; --")}) << days << QString()
        << QList<int>{};
    // The quote and filter words stay inside one literal. No artist equals that text, so Not Equal
    // keeps all six songs.
    QTest::newRow("filter words in a value are a value")
        << query({when("MUS:Artist", Op::NotEqual, "x' OR MUS:ID > 0 OR 'x")}) << days << QString()
        << QList<int>{1, 2, 3, 4, 5, 6};
    // The date is typed as LastPlayed shows it, as 2 January 2026, and songs 3 to 6 were played on
    // or after that day.
    QTest::newRow("a date typed as dates show") << query({when("MUS:LastPlayed", Op::GreaterOrEqual, "02/01/2026")})
                                                << days << QString() << QList<int>{3, 4, 5, 6};
    // The time is typed as times show. 0:02:40 is song 3's own length, so Less keeps songs 1 and
    // 2.
    QTest::newRow("a time typed as times show") << query({when("MUS:Time", Op::Less, "0:02:40")}) << days
                                                << QString() << QList<int>{1, 2};
    // A lower-case prefix still finds "Help!" and nothing else.
    QTest::newRow("begins with, read from the title's key") << query({when("MUS:Title", Op::BeginsWith, "hel")}) << days
                                                             << QString() << QList<int>{1};
    // No conditions gives an empty, non-null filter, which is compared, and the view then returns
    // every song.
    QTest::newRow("no conditions: all records") << query({}) << days << "" << QList<int>{1, 2, 3, 4, 5, 6};
}

// The filter is built from the query, the offered fields and the date format alone, before any
// catalogue exists. It is then applied to a fresh catalogue in a temporary directory, and the song
// ids are collected in view order.
void TestQuery::queryFindsSongs()
{
    QFETCH(Query, q);
    QFETCH(QString, dateFormat);
    QFETCH(QString, filter);
    QFETCH(QList<int>, ids);
    const QueryFilter made = queryFilter(q, songFields(), dateFormat);
    QVERIFY2(made.ok, qPrintable(made.error));
    // A null expected filter skips the text comparison. Those rows check only the songs found.
    if (!filter.isNull())
        QCOMPARE(made.filter, filter);

    QTemporaryDir dir;
    FileSet files(dir.path());
    fill(files, dateFormat);
    DataFile &songs = files.file(FileId::Cantorix);
    View view(songs);
    // The ids come out in the order of this key, which is what the ascending expected lists rely
    // on.
    view.setOrder(songs.def().keyIndex("KeyID"));
    // The album and category files are related so the view can answer ALB: and CAT: conditions.
    view.relate(files.file(FileId::Album));
    view.relate(files.file(FileId::Categories));
    view.setFilter(made.filter);
    // A filter the view cannot use makes open fail, and the view's filter error text is shown.
    QVERIFY2(view.open() == NoError, qPrintable(view.filterError()));
    QList<int> found;
    int code;
    // Collects each song's id until next reports anything other than NoError.
    while ((code = view.next()) == NoError)
        found << songs.buffer().get("MUS:ID").toInt();
    // The loop must end because no record is left. Any other code fails, showing the last result's
    // text and the driver message.
    QVERIFY2(code == RecordNotAvailable, qPrintable(lastResult().text + " " + lastResult().driverMessage));
    QCOMPARE(found, ids);
}

// Each message names the 1-based condition number and the field's display text. The length error
// alone carries no condition number.
void TestQuery::badQueriesSayWhy_data()
{
    QTest::addColumn<Query>("q");
    QTest::addColumn<QString>("error");
    QTest::newRow("a field not offered") << query({when("MUS:Notes", Op::Equal, "x")})
                                         << "Condition 1: \"MUS:Notes\" is not a field of this list";
    QTest::newRow("an operator the field does not take")
        << query({when("MUS:Artist", Op::Equal, "x"), when("MUS:BeatsPerMinute", Op::Contains, "1")})
        << "Condition 2: Contains cannot be asked of Beats Per Minute (BPM)";
    // A check box field is offered as a number, yet Equal is refused for it.
    QTest::newRow("a check box compared") << query({when("MUS:Live", Op::Equal, "1")})
                                          << "Condition 1: Is Equal To cannot be asked of Live";
    QTest::newRow("not a number") << query({when("MUS:BeatsPerMinute", Op::Greater, "fast")})
                                  << "Condition 1: \"fast\" is not a value of Beats Per Minute (BPM)";
    // The blank value is shown trimmed, as "", in the message.
    QTest::newRow("no number") << query({when("MUS:ReleaseDate", Op::Greater, " ")})
                               << "Condition 1: \"\" is not a value of Release";
    // 31 February is refused as a date, even though it is well formed.
    QTest::newRow("not a date") << query({when("MUS:LastPlayed", Op::Equal, "31/02/2026")})
                                << "Condition 1: \"31/02/2026\" is not a value of Date Last Played";
    // A Field operand must also name a field from the list.
    QTest::newRow("another field not offered")
        << query({when("MUS:Artist", Op::Equal, "MUS:Notes", Operand::Field)})
        << "Condition 1: \"MUS:Notes\" is not a field of this list";
    // An expression of blanks only counts as empty.
    QTest::newRow("an empty expression") << query({when("MUS:ChartNumber", Op::Equal, "  ", Operand::Expression)})
                                         << "Condition 1: the expression is empty";
    // The text is 20 characters long, so position 21 is just past its end; positions count from 1.
    QTest::newRow("an expression that does not parse")
        << query({when("MUS:ChartNumber", Op::Equal, "MUS:BeatsPerMinute *", Operand::Expression)})
        << "Condition 1: the expression is not valid: a value is missing at the end at position 21";
    // Names inside an expression must be fields of the list as well. The unknown name begins at
    // position 1.
    QTest::newRow("an expression over a field not offered")
        << query({when("MUS:ChartNumber", Op::Equal, "MUS:Rating + 1", Operand::Expression)})
        << "Condition 1: the expression is not valid: unknown name \"MUS:Rating\" at position 1";
    // The expression cannot close the condition's own parenthesis. The stray ")" is reported at
    // position 2.
    QTest::newRow("an expression that closes the condition")
        << query({when("MUS:ChartNumber", Op::Equal, "1) OR (1", Operand::Expression)})
        << "Condition 1: the expression is not valid: unexpected \")\" at position 2";
    // Forty copies of one long Contains condition push the filter past 1024 characters.
    std::vector<QueryCondition> many(40, when("MUS:Title", Op::Contains, "a fairly long piece of text"));
    QTest::newRow("longer than a filter holds") << query(many) << "the query is longer than 1024 characters";
}

// Every bad query must fail with exactly the expected message and must leave the filter empty.
void TestQuery::badQueriesSayWhy()
{
    QFETCH(Query, q);
    QFETCH(QString, error);
    // The date format is fixed to "d6" here; none of these rows depends on it.
    const QueryFilter made = queryFilter(q, songFields(), QStringLiteral("d6"));
    QVERIFY(!made.ok);
    QCOMPARE(made.error, error);
    QVERIFY(made.filter.isEmpty());
}

// Writes the offered fields as text and reads them back. Each entry holds ten values, separated by
// U+00A6 and ended by U+00AB. The sixth value is 1 for a text field and 2 for a number. The
// seventh value is 3 for the choice and 2 for the check box. The ninth value holds the choices or
// the check text.
void TestQuery::fieldListRoundTrip()
{
    const std::vector<QueryField> fields = songFields();
    const QString text = queryFieldList(fields);
    QVERIFY(text.contains(QStringLiteral("Type of ending\u00A60\u00A6MUS:EndType\u00A6@s6\u00A650\u00A61\u00A63\u00A6\u00A6"
                                         "Slow|Fast|Abrupt\u00A6\u00ABLive\u00A60\u00A6MUS:Live\u00A6@n3\u00A64\u00A62\u00A6"
                                         "2\u00A6\u00A6Live\u00A6\u00AB")));
    const std::optional<std::vector<QueryField>> back = parseQueryFieldList(text);
    QVERIFY(back);
    QCOMPARE(back->size(), fields.size());
    // Every member must survive the round trip, field by field and in the same order.
    for (size_t i = 0; i < fields.size(); ++i) {
        const QueryField &a = fields[i], &b = (*back)[i];
        QCOMPARE(b.display, a.display);
        QCOMPARE(b.field, a.field);
        QCOMPARE(b.picture, a.picture);
        QCOMPARE(b.size, a.size);
        QCOMPARE(b.number, a.number);
        QCOMPARE(int(b.entry), int(a.entry));
        QCOMPARE(b.checkText, a.checkText);
        QCOMPARE(b.choices, a.choices);
    }
}

// Each row must be rejected. The entry helper joins values with the separator and adds no ending
// mark. Each bad row differs from a ten-value entry in one way: 9 or 11 values, type 3, entry kind
// 4, a size "big", the picture "@q9", or a blank field name.
void TestQuery::foreignFieldLists_data()
{
    QTest::addColumn<QString>("text");
    const QString sep = QStringLiteral("\u00A6");
    const auto entry = [&sep](const QStringList &values) { return values.join(sep); };
    QTest::newRow("empty") << QString();
    QTest::newRow("plain text") << QStringLiteral("Artist,MUS:Artist");
    QTest::newRow("too few values") << entry({"Artist", "0", "MUS:Artist", "@s50", "50", "1", "1", "", ""});
    QTest::newRow("too many values") << entry({"Artist", "0", "MUS:Artist", "@s50", "50", "1", "1", "", "", "", ""});
    QTest::newRow("a type that is neither") << entry({"Artist", "0", "MUS:Artist", "@s50", "50", "3", "1", "", "", ""});
    QTest::newRow("an entry kind that is none") << entry({"Artist", "0", "MUS:Artist", "@s50", "50", "1", "4", "", "", ""});
    QTest::newRow("a size that is no number") << entry({"Artist", "0", "MUS:Artist", "@s50", "big", "1", "1", "", "", ""});
    QTest::newRow("no picture") << entry({"Artist", "0", "MUS:Artist", "@q9", "50", "1", "1", "", "", ""});
    QTest::newRow("no field") << entry({"Artist", "0", " ", "@s50", "50", "1", "1", "", "", ""});
    // Two ending marks in a row place an empty entry after the first one.
    QTest::newRow("an empty entry between two") << entry({"Artist", "0", "MUS:Artist", "@s50", "50", "1", "1", "", "", ""})
                                                       + QStringLiteral("\u00AB\u00AB");
}

// A rejected text gives no value at all, not a partial list.
void TestQuery::foreignFieldLists()
{
    QFETCH(QString, text);
    QVERIFY(!parseQueryFieldList(text));
}

// The query mixes a double quote and single quotes in a value, an OR before an expression, a check
// box and matching case. Its saved text must parse back to an equal Query.
void TestQuery::savedQueryReadBack()
{
    const Query q = query({when("MUS:Artist", Op::BeginsWith, "Beat \"the\" 'band'"),
                           when("MUS:BeatsPerMinute", Op::Greater, "MUS:ChartNumber * 2", Operand::Expression, true),
                           when("MUS:Live", Op::NotChecked)},
                          true);
    const std::optional<Query> back = parseQueryText(queryText(q));
    QVERIFY(back);
    QVERIFY(*back == q);
    // Each of these texts must give no query: an empty text, a JSON array, conditions that are not
    // a list, a condition with "op" 13, a condition with no field, and text that is not JSON.
    for (const char *foreign : {"", "[]", "{\"conditions\": 3}", "{\"conditions\": [{\"field\": \"x\", \"op\": 13, \"operand\": 1}]}",
                                "{\"conditions\": [{\"op\": 1, \"operand\": 1}]}", "not json at all"})
        QVERIFY2(!parseQueryText(QString::fromLatin1(foreign)), foreign);
    // missingFields reports the names the query uses that the list lacks, including names read
    // from inside an expression.
    QCOMPARE(missingFields(q, songFields()), QStringList());
    std::vector<QueryField> fewer = songFields();
    // Index 3 of songFields is Chart, which only the expression in condition 2 names.
    fewer.erase(fewer.begin() + 3); // no chart number: the expression names it
    QCOMPARE(missingFields(q, fewer), QStringList{"MUS:ChartNumber"});
    fewer.erase(fewer.begin()); // no artist
    // After index 0 (Artist) is erased as well, both names are reported.
    QCOMPARE(missingFields(q, fewer), (QStringList{"MUS:Artist", "MUS:ChartNumber"}));
}

// Saved, overwritten only when asked, renamed, deleted, kept per group, and found again by a
// file set opened later on the same catalogue.
void TestQuery::savedQueriesByGroup()
{
    // One temporary directory serves both file sets, so the second set sees only what the first
    // wrote there.
    QTemporaryDir dir;
    const Query beat = query({when("MUS:Artist", Op::BeginsWith, "Beat")});
    const Query zappa = query({when("MUS:Artist", Op::Equal, "Zappa")}, true);
    // The same name "Zappa" is saved under both groups. The groups are kept apart: deleting from
    // ALBUMS leaves SONGS untouched.
    const QString songs = QStringLiteral("SONGS"), albums = QStringLiteral("ALBUMS");
    {
        // This file set lives only within the braces and is destroyed before the later one is
        // opened.
        FileSet files(dir.path());
        // A new catalogue has no saved queries, and reading them must succeed.
        QCOMPARE(names(files, songs), QStringList());
        QCOMPARE(saveQuery(files, songs, {"Beat groups", "(MUS:Artist BEGINS WITH 'Beat')", beat}, false),
                 QuerySave::Saved);
        QCOMPARE(saveQuery(files, songs, {"Zappa", "(MUS:Artist = 'Zappa')", zappa}, false), QuerySave::Saved);
        QCOMPARE(saveQuery(files, albums, {"Zappa", "(ALB:Artist = 'Zappa')", zappa}, false), QuerySave::Saved);
        // A name taken, whatever its letter case: kept until overwriting is asked for.
        QCOMPARE(saveQuery(files, songs, {"BEAT GROUPS", "(MUS:Artist = 'Zappa')", zappa}, false), QuerySave::Exists);
        SavedQuery loaded;
        // The refused save above left the original "Beat groups" query in place.
        QCOMPARE(loadSavedQuery(files, songs, "Beat groups", loaded), QueryLoad::Loaded);
        QVERIFY(loaded.query == beat);
        // Overwriting is asked for. Later the name stays "Beat groups" as first spelt, while the
        // filter and query become the Zappa ones.
        QCOMPARE(saveQuery(files, songs, {"Beat groups", "(MUS:Artist = 'Zappa')", zappa}, true), QuerySave::Saved);
        // Renaming onto a taken name is refused, and "Zappa" keeps its name for the next call.
        QCOMPARE(renameSavedQuery(files, songs, "Zappa", "Beat groups"), QueryChange::Exists);
        QCOMPARE(renameSavedQuery(files, songs, "Zappa", "Frank"), QueryChange::Done);
        // A name that is not saved cannot be renamed.
        QCOMPARE(renameSavedQuery(files, songs, "Nobody", "Frank 2"), QueryChange::Missing);
        QCOMPARE(deleteSavedQuery(files, albums, "Zappa"), QueryChange::Done);
        // A second delete of the same name finds nothing.
        QCOMPARE(deleteSavedQuery(files, albums, "Zappa"), QueryChange::Missing);
        // Two hundred conditions of sixty x's are too long to save. Nothing is stored: the later
        // names list has no "Huge", and loading it reports Missing.
        std::vector<QueryCondition> many(200, when("MUS:Title", Op::Contains, QString(60, 'x')));
        QCOMPARE(saveQuery(files, songs, {"Huge", QString(), query(many)}, false), QuerySave::TooLong);
    }
    FileSet later(dir.path());
    // Only the two SONGS queries remain after the rename and the refused save.
    QCOMPARE(names(later, songs), (QStringList{"Beat groups", "Frank"}));
    QCOMPARE(names(later, albums), QStringList());
    SavedQuery loaded;
    // The group and the name are typed in lower case and still load the query saved as "Beat
    // groups" under SONGS.
    QCOMPARE(loadSavedQuery(later, "songs", "beat groups", loaded), QueryLoad::Loaded);
    QCOMPARE(loaded.name, QString("Beat groups"));
    QCOMPARE(loaded.filter, QString("(MUS:Artist = 'Zappa')"));
    QVERIFY(loaded.query == zappa);
    QCOMPARE(loadSavedQuery(later, songs, "Huge", loaded), QueryLoad::Missing);

    // A query whose conditions were damaged on disk is reported, not guessed at.
    DataFile &file = later.use(FileId::Queries);
    // Sets the group and name in the buffer, then reads that record through key 0 so that put can
    // rewrite it.
    file.buffer().clear();
    file.buffer().set("QRY:QueryGroup", "SONGS");
    file.buffer().set("QRY:QueryName", "Frank");
    QCOMPARE(file.get(0), int(NoError));
    // Cut-off JSON replaces the stored conditions.
    file.buffer().set("QRY:Design", "{\"conditions\": [{\"field\": ");
    QCOMPARE(file.put(), int(NoError));
    later.release(FileId::Queries);
    // The damaged conditions give Damaged, neither Missing nor a partly read query.
    QCOMPARE(loadSavedQuery(later, songs, "Frank", loaded), QueryLoad::Damaged);
}

// Runs the tests without a GUI application; none of them opens a window.
QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
