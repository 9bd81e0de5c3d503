// Views: a key order limited by a key range and a filter expression with
// bound names, optionally joined to the parent file; and the filter grammar.
#include "data/filter.h"
#include "data/view.h"
#include "storagefixture.h"

using namespace crx;
using namespace crx::test;

// init runs before each test function and builds a fresh Catalogue with albums and songs; cleanup
// runs after each one and drops it. No test therefore sees another test's writes. titles reads a
// song view into a list of titles.
class TestViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { cat.reset(); }
    void filterSelectsRecords_data();
    void filterSelectsRecords();
    void badFiltersFailToOpen_data();
    void badFiltersFailToOpen();
    void filterTextNeverReachesTheSql();
    void filtersWithinSqliteLimits_data();
    void filtersWithinSqliteLimits();
    void rangeLimitsTheKey();
    void joinReadsTheParentToo();
    void relatedFilesReachTheFilter_data();
    void relatedFilesReachTheFilter();
    void unrelatedFileRefused();
    void viewReadsBackwards();
    void readsFromAPositionInTheFiltersRange_data();
    void readsFromAPositionInTheFiltersRange();
    void orderOnAFieldWithoutAKey_data();
    void orderOnAFieldWithoutAKey();

private:
    QStringList titles(View &view);
    // Held by pointer so that init and cleanup can make and drop a whole Catalogue for each test.
    std::unique_ptr<Catalogue> cat;
};

// Adds two albums and five songs. Songs 1 and 2 are on album 1, songs 3 and 4 on album 2, and song
// 5 on none, with AlbumID 0. Their track numbers are 1, 2, 2, 1 and 0.
void TestViews::init()
{
    cat = std::make_unique<Catalogue>();
    DataFile &albums = cat->open(FileId::Album);
    DataFile &songs = cat->open(FileId::Cantorix);
    addAlbum(albums, 1, "Queen", "Jazz");
    addAlbum(albums, 2, "Björk", "Homogenic");
    addSong(songs, 1, "Queen", "Mustapha", 1, 1);
    addSong(songs, 2, "Queen", "Fat Bottomed Girls", 1, 2);
    addSong(songs, 3, "Björk", "Jóga", 2, 2);
    addSong(songs, 4, "Björk", "Hunter", 2, 1);
    addSong(songs, 5, "Nobody", "Loose 'Single'", 0, 0);
    // Each song is rewritten with Live true only for ID 2 and BeatsPerMinute set to 30 times its
    // ID, from 30 for song 1 up to 150 for song 5. The filter rows below depend on these numbers.
    songs.setToStart(-1);
    while (songs.next() == NoError) {
        songs.buffer().set("Live", songs.buffer().get("ID").toInt() == 2);
        songs.buffer().set("BeatsPerMinute", songs.buffer().get("ID").toInt() * 30);
        songs.put();
    }
}

// Reads the whole view from its start and collects each title from the songs file's own buffer,
// where every view read leaves its record. It only suits views over songs.
QStringList TestViews::titles(View &view)
{
    QStringList out;
    DataFile &songs = cat->file(FileId::Cantorix);
    view.setToStart();
    while (view.next() == NoError)
        out << songs.buffer().get("Title").toString();
    return out;
}

// Each row gives a filter and the titles it passes, in SongsByArtist order: Hunter, Jóga, Loose
// 'Single', then the two by Queen. Some worked numbers: BPM from 60 to below 120 keeps IDs 2 and
// 3. 10 - ID - 1 = 7 holds only for ID 2, whereas grouping from the right would pick ID 4. ID / 2
// = 2 keeps IDs 4 and 5 under whole-number division.
void TestViews::filterSelectsRecords_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("field equals bound name") << "MUS:AlbumID = ALB:AlbumID" << QStringList({"Fat Bottomed Girls", "Mustapha"});
    QTest::newRow("number and AND") << "MUS:BeatsPerMinute >= 60 AND MUS:BeatsPerMinute < 120" << QStringList({"Jóga", "Fat Bottomed Girls"});
    QTest::newRow("OR with parentheses") << "(MUS:ID = 1 OR MUS:ID = 5) AND NOT MUS:Live" << QStringList({"Loose 'Single'", "Mustapha"});
    // IS CHECKED passes only the one song with Live set. IS NOT CHECKED on AlbumID passes only
    // song 5, whose AlbumID is 0.
    QTest::newRow("is checked") << "MUS:Live IS CHECKED" << QStringList({"Fat Bottomed Girls"});
    QTest::newRow("is not checked") << "MUS:AlbumID IS NOT CHECKED" << QStringList({"Loose 'Single'"});
    QTest::newRow("upper compares without case") << "UPPER(MUS:Artist) = 'BJÖRK'" << QStringList({"Hunter", "Jóga"});
    QTest::newRow("plain compare keeps case") << "MUS:Artist = 'björk'" << QStringList();
    // Trailing blanks in the literal are ignored, so 'Queen   ' matches both Queen songs. A plain
    // = keeps letter case, which is why 'björk' in the row above matches nothing.
    QTest::newRow("trailing blanks never count") << "MUS:Artist = 'Queen   '" << QStringList({"Fat Bottomed Girls", "Mustapha"});
    QTest::newRow("begins with") << "MUS:Title BEGINS WITH 'f'" << QStringList({"Fat Bottomed Girls"});
    QTest::newRow("contains, quotes doubled") << "MUS:Title contains \"'sin\"" << QStringList({"Loose 'Single'"});
    // The test binds this long name to 0, and every song passes Side equal to it.
    QTest::newRow("long bound name") << "MUS:Side = BRW1::Sort4:Reset:CAT:CategoryID" << QStringList({"Hunter", "Jóga", "Loose 'Single'", "Fat Bottomed Girls", "Mustapha"});
    QTest::newRow("negative number") << "MUS:ID > -1 AND MUS:ID <> 3" << QStringList({"Hunter", "Loose 'Single'", "Fat Bottomed Girls", "Mustapha"});
    QTest::newRow("begins with, matching case") << "MUS:Title BEGINS WITH 'f' MATCHING CASE" << QStringList();
    // Read from the key's range, which holds letters without their marks first; the test decides.
    QTest::newRow("begins with marked letters") << "MUS:Artist BEGINS WITH 'bjö'" << QStringList({"Hunter", "Jóga"});
    QTest::newRow("begins with, the marks differ") << "MUS:Artist BEGINS WITH 'BJO'" << QStringList();
    QTest::newRow("begins with the whole key text") << "MUS:Title BEGINS WITH 'jóga'" << QStringList({"Jóga"});
    QTest::newRow("not begins with, from a key") << "NOT MUS:Artist BEGINS WITH 'q'" << QStringList({"Hunter", "Jóga", "Loose 'Single'"});
    QTest::newRow("contains, matching case") << "MUS:Title contains 'Bottom' matching case" << QStringList({"Fat Bottomed Girls"});
    QTest::newRow("contains, case differs") << "MUS:Title CONTAINS 'bottom' MATCHING CASE" << QStringList();
    // BPM / 30 equals the ID, so the left side works out to ID + 2 - 1, which is 3 only for ID 2.
    QTest::newRow("* and / before + and -") << "MUS:BeatsPerMinute / 30 + 1 * 2 - 1 = 3" << QStringList({"Fat Bottomed Girls"});
    QTest::newRow("minus runs from the left") << "10 - MUS:ID - 1 = 7" << QStringList({"Fat Bottomed Girls"});
    QTest::newRow("a value in parentheses") << "(MUS:ID + 1) * 2 = 6" << QStringList({"Fat Bottomed Girls"});
    QTest::newRow("whole numbers divide whole") << "MUS:ID / 2 = 2" << QStringList({"Hunter", "Loose 'Single'"});
    QTest::newRow("division by zero passes nothing") << "MUS:ID / 0 = 0 OR MUS:ID = 5" << QStringList({"Loose 'Single'"});
    // BPM always equals ID * 30, so the second test decides. Track numbers 1, 2, 2 beat ID - 3 for
    // IDs 1 to 3, while 1 > 1 and 0 > 2 fail for IDs 4 and 5.
    QTest::newRow("one field against another") << "MUS:BeatsPerMinute = MUS:ID * 30 AND MUS:TrackNumber > MUS:ID - 3" << QStringList({"Jóga", "Fat Bottomed Girls", "Mustapha"});
    // The ranges BEGINS WITH gives: of the key read in, they bound the reads; of another key, or
    // where they do not hold for the whole filter, they are conditions in their place.
    QTest::newRow("key's range and another test") << "MUS:Artist BEGINS WITH 'q' AND MUS:BeatsPerMinute > 30" << QStringList({"Fat Bottomed Girls"});
    QTest::newRow("two ranges of the key") << "MUS:Artist BEGINS WITH 'b' AND MUS:Artist BEGINS WITH 'bjö'" << QStringList({"Hunter", "Jóga"});
    QTest::newRow("ranges without a common part") << "MUS:Artist BEGINS WITH 'b' AND MUS:Artist BEGINS WITH 'q'" << QStringList();
    QTest::newRow("range of another key in between") << "MUS:Title BEGINS WITH 'm' AND MUS:ID < 3 AND MUS:Artist BEGINS WITH 'q'" << QStringList({"Mustapha"});
    // Each side of the OR keeps its own range. The first passes ID 1 by Queen, and the second
    // passes titles starting with h above ID 3, which is Hunter, ID 4.
    QTest::newRow("ranges on both sides of OR") << "MUS:Artist BEGINS WITH 'q' AND MUS:ID = 1 OR MUS:Title BEGINS WITH 'h' AND MUS:ID > 3" << QStringList({"Hunter", "Mustapha"});
    QTest::newRow("range in parentheses, and one under NOT") << "(MUS:Artist BEGINS WITH 'q') AND NOT (MUS:Title BEGINS WITH 'f' AND MUS:ID = 2)" << QStringList({"Mustapha"});
    // A test yields 1 or 0 and compares like a number. Both sides are true for ID 1 and both false
    // for IDs 3 to 5; only ID 2 has them differ. In the next row, 0 + 1 * 2 = 2 holds only for a
    // title starting with j by an artist not starting with q.
    QTest::newRow("a test with a range compared") << "(MUS:Artist BEGINS WITH 'q') = (MUS:ID < 2)" << QStringList({"Hunter", "Jóga", "Loose 'Single'", "Mustapha"});
    QTest::newRow("a test with a range in arithmetic") << "(MUS:Artist BEGINS WITH 'q') + (MUS:Title BEGINS WITH 'j') * 2 = 2" << QStringList({"Jóga"});
}

// Every row uses SongsByArtist and the same two bindings. Both names are bound before open, where
// the filter is compiled.
void TestViews::filterSelectsRecords()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, titles);
    DataFile &songs = cat->file(FileId::Cantorix);
    View view(songs);
    view.setOrder(songs.def().keyIndex("SongsByArtist"));
    view.setFilter(filter);
    view.bind("ALB:AlbumID", 1);
    view.bind("BRW1::Sort4:Reset:CAT:CategoryID", 0);
    QCOMPARE(view.open(), int(NoError));
    QCOMPARE(this->titles(view), titles);
}

// Each row pairs a faulty filter with the reason filterError gives, with positions counted in
// characters from 1. MUS:ID = has 8 characters, so the missing value is reported at 9. In
// MUS:Title BEGINS 'a', the quote stands at 18, where WITH was expected.
void TestViews::badFiltersFailToOpen_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown field") << "MUS:Nothing = 1" << "unknown name \"MUS:Nothing\" at position 1";
    QTest::newRow("unbound name") << "MUS:Side = GLO:Side" << "unknown name \"GLO:Side\" at position 12";
    QTest::newRow("missing value") << "MUS:ID =" << "a value is missing at the end at position 9";
    QTest::newRow("open quote") << "MUS:Title = 'abc" << "a quoted text is not closed at position 13";
    QTest::newRow("unbalanced") << "(MUS:ID = 1" << "a closing parenthesis is missing at position 12";
    QTest::newRow("stray character") << "MUS:ID ; 1" << "unexpected \";\" at position 8";
    QTest::newRow("dangling AND") << "MUS:ID = 1 AND" << "a value is missing at the end at position 15";
    QTest::newRow("BEGINS without WITH") << "MUS:Title BEGINS 'a'" << "BEGINS must be followed by WITH at position 18";
    QTest::newRow("MATCHING without CASE") << "MUS:Title BEGINS WITH 'a' MATCHING" << "MATCHING must be followed by CASE at position 35";
    QTest::newRow("operator without operand") << "MUS:ID * = 2" << "unexpected \"=\" at position 10";
    // Without relate or joinParent, the songs view knows no field of the albums file, so ALB:Album
    // is an unknown name.
    QTest::newRow("a field of an unrelated file") << "ALB:Album = 'Jazz'" << "unknown name \"ALB:Album\" at position 1";
}

// Besides the reason, a refused filter sets lastResult's text with a fixed prefix, leaves the view
// closed, and makes any read report FileNotOpen.
void TestViews::badFiltersFailToOpen()
{
    QFETCH(QString, filter);
    QFETCH(QString, reason);
    DataFile &songs = cat->file(FileId::Cantorix);
    View view(songs);
    view.setFilter(filter);
    QCOMPARE(view.open(), int(InvalidFilter));
    QCOMPARE(view.filterError(), reason);
    QCOMPARE(lastResult().text, "Invalid Filter Expression: " + reason);
    QVERIFY(!view.isOpen());
    QCOMPARE(view.next(), int(FileNotOpen));
}

namespace {

// Each of levels nests in the one before; the innermost holds core.
QString nested(const QStringList &opens, int levels, const QString &core)
{
    QString open, close;
    // Levels cycle through opens, and only openers ending in a parenthesis get a closing one. For
    // example, nested({"("}, 3, "x") gives (((x))), while NOT and minus signs add no closers. All
    // closers are the same character, so appending them in opening order still balances.
    for (int i = 0; i < levels; ++i) {
        const QString &o = opens[i % opens.size()];
        open += o;
        if (o.endsWith('('))
            close += ')';
    }
    return open + core + close;
}

QString repeated(const QString &term, const QString &op, int count)
{
    // Joins count copies of term with op: repeated("a", " OR ", 3) gives a OR a OR a.
    return QStringList(count, term).join(op);
}

} // namespace

// SQLite parses each level of nesting on a stack that overflows at about 45 levels of NOT or
// minus, and takes a limited number of parameters: a filter it would refuse is refused when
// it is compiled, with its reason, and one within the limits runs in SQLite itself.
void TestViews::filtersWithinSqliteLimits_data()
{
    // Positions in the reasons point at the first item past the limit, counted from 1. The 21st
    // parenthesis or minus sign is character 21, the 21st NOT starts at 4 × 20 + 1 = 81, and the
    // 21st UPPER( at 6 × 20 + 1 = 121. Ten thousand parentheses are refused at the same place as
    // 21.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("reason");
    const QString tooDeep =
        QStringLiteral("the expression nests deeper than 20 levels of parentheses, NOT, minus signs and UPPER at position %1");
    QTest::newRow("20 parentheses") << nested({"("}, 20, "MUS:ID") << "";
    QTest::newRow("21 parentheses") << nested({"("}, 21, "MUS:ID") << tooDeep.arg(21);
    QTest::newRow("10,000 parentheses") << nested({"("}, 10000, "MUS:ID") << tooDeep.arg(21);
    QTest::newRow("20 minus signs") << nested({"-"}, 20, "MUS:ID") << "";
    QTest::newRow("50 minus signs") << nested({"-"}, 50, "MUS:ID") << tooDeep.arg(21);
    QTest::newRow("20 NOTs") << nested({"NOT "}, 20, "MUS:ID") << "";
    QTest::newRow("21 NOTs") << nested({"NOT "}, 21, "MUS:ID") << tooDeep.arg(81);
    QTest::newRow("20 UPPERs") << nested({"UPPER("}, 20, "MUS:Title") << "";
    QTest::newRow("21 UPPERs") << nested({"UPPER("}, 21, "MUS:Title") << tooDeep.arg(121);
    // Twenty mixed levels pass, as does a comparison nested eighteen levels deep and a chain that
    // nests twenty levels between two ORs.
    QTest::newRow("20 levels of everything") << nested({"NOT ", "(", "-", "UPPER(", "("}, 20, "MUS:Title") << "";
    QTest::newRow("20 levels of everything with a comparison inside")
        << nested({"NOT ", "(", "-", "UPPER(", "("}, 18, "MUS:Title = -(-MUS:ID)") << "";
    QTest::newRow("20 levels of everything in a chain")
        << "MUS:ID = 1 OR " + nested({"(", "MUS:ID = 2 AND NOT ", "-"}, 20, "MUS:ID") + " OR MUS:ID = 3" << "";
    // A long flat chain is not nesting, so 3000 ORs pass, and so do 10,000 values split between an
    // OR chain and an AND chain.
    QTest::newRow("a chain of 3,000 ORs") << repeated("MUS:ID = 1", " OR ", 3000) << "";
    QTest::newRow("10,000 values") << repeated("MUS:ID = 1", " OR ", 5000) + " OR " + repeated("MUS:ID = 1", " AND ", 5000) << "";
    // 101 terms joined by plus make exactly 100 operators, the most allowed.
    QTest::newRow("100 operators of arithmetic") << repeated("MUS:ID", " + ", 101) + " > 0" << "";
    // The 101st operator is the last minus sign.
    const QString tooMany = nested({"("}, 20, repeated("MUS:ID", " * ", 6) + " + " + repeated("MUS:ID", " - ", 96)) + " > 0";
    // Inside the 20 parentheses, 6 terms joined by * make 5 operators, the plus makes 1, and 96
    // terms joined by minus make 95, for 101 in all. lastIndexOf counts from 0, hence the + 1.
    QTest::newRow("101 operators of arithmetic, however nested")
        << tooMany << QStringLiteral("the expression holds more than 100 operators of arithmetic at position %1").arg(tooMany.lastIndexOf('-') + 1);
    // Each term MUS:ID = 1 is 10 characters and each join is 4, so the 10,001st term starts after
    // 10,000 × 14 characters. Its value 1 is the term's 10th character and so sits at 140,010.
    QTest::newRow("10,001 values") << repeated("MUS:ID = 1", " OR ", 10001)
                                   << QStringLiteral("the expression holds more than 10000 values at position %1")
                                          .arg(10000 * 14 + 10);
}

// Rows with a reason must fail to open with exactly that reason. The others must open and make one
// read that either finds a record or reports the end, showing that SQLite accepted and ran the
// statement. On failure, lastResult's text is printed.
void TestViews::filtersWithinSqliteLimits()
{
    QFETCH(QString, filter);
    QFETCH(QString, reason);
    DataFile &songs = cat->file(FileId::Cantorix);
    View view(songs);
    view.setOrder(songs.def().keyIndex("SongsByArtist"));
    view.setFilter(filter);
    if (!reason.isEmpty()) {
        QCOMPARE(view.open(), int(InvalidFilter));
        QCOMPARE(view.filterError(), reason);
        return;
    }
    QCOMPARE(view.open(), int(NoError));
    const int first = view.next();
    QVERIFY2(first == NoError || first == RecordNotAvailable, qPrintable(lastResult().text));
}

// Calls compileFilter directly, with a column callback whose first field is true only for
// MUS:Title. The quoted text, with its doubled quote reduced to one, goes out as the single bound
// parameter. The SQL holds only the column and a placeholder.
void TestViews::filterTextNeverReachesTheSql()
{
    const auto columns = [](const QString &name) {
        return FilterColumn{name == "MUS:Title", "c.\"Title\"", true, {}, {}};
    };
    const CompiledFilter f = compileFilter("MUS:Title = 'x''); DROP TABLE records; --'", columns, {});
    QVERIFY(f.ok);
    QCOMPARE(f.sql, QString("(c.\"Title\" = ?)"));
    QCOMPARE(f.params.size(), size_t(1));
    QCOMPARE(f.params[0].toString(), QString("x'); DROP TABLE records; --"));
}

// setRange bounds the key at both ends, here to album 2 only. On SongsByArtist the bounds match
// without regard to case, so queen reaches Queen, and a filter can narrow the range further to
// track 2.
void TestViews::rangeLimitsTheKey()
{
    DataFile &songs = cat->file(FileId::Cantorix);
    View view(songs);
    view.setOrder(songs.def().keyIndex("KeyAlbumID"));
    view.setRange({2}, {2});
    QCOMPARE(view.open(), int(NoError));
    QCOMPARE(titles(view), QStringList({"Hunter", "Jóga"}));
    View byArtist(songs);
    byArtist.setOrder(songs.def().keyIndex("SongsByArtist"));
    byArtist.setRange({"queen"}, {"queen"});
    byArtist.setFilter("MUS:TrackNumber = 2");
    QCOMPARE(byArtist.open(), int(NoError));
    QCOMPARE(titles(byArtist), QStringList({"Fat Bottomed Girls"}));
}

// joinParent reads each song's album into the albums file's buffer along with the song, so a
// filter can test album fields. Song 5 has no album, yet it passes through MUS:AlbumID = 0 and
// shows a blank album name.
void TestViews::joinReadsTheParentToo()
{
    DataFile &songs = cat->file(FileId::Cantorix);
    DataFile &albums = cat->file(FileId::Album);
    View view(songs);
    view.setOrder(songs.def().keyIndex("KeyID"));
    view.joinParent(albums);
    view.setFilter("ALB:Album = 'Homogenic' OR MUS:AlbumID = 0");
    QCOMPARE(view.open(), int(NoError));
    QStringList seen;
    while (view.next() == NoError)
        seen << songs.buffer().get("Title").toString() + "/" + albums.buffer().get("Album").toString();
    QCOMPARE(seen, QStringList({"Jóga/Homogenic", "Hunter/Homogenic", "Loose 'Single'/"}));
}

// A song list asks after its album's fields, an album list after its songs': an album passes
// a test on a song field when one of its songs does, each test on its own.
void TestViews::relatedFilesReachTheFilter_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    const int songs = int(FileId::Cantorix), albums = int(FileId::Album);
    QTest::newRow("songs by their album") << songs << "ALB:Album = 'Homogenic'" << QStringList({"Hunter", "Jóga"});
    // Song 5 has no album, so ALB:Album reads as blank and the NOT test passes it.
    QTest::newRow("a song without album reads it blank") << songs << "NOT ALB:Album = 'Jazz'"
                                                         << QStringList({"Hunter", "Jóga", "Loose 'Single'"});
    QTest::newRow("album and song fields together") << songs << "UPPER(ALB:Artist) = UPPER(MUS:Artist) AND ALB:Album CONTAINS 'z' AND MUS:TrackNumber = 2"
                                                    << QStringList({"Fat Bottomed Girls"});
    QTest::newRow("an album by one of its songs") << albums << "MUS:Title BEGINS WITH 'hun'" << QStringList({"Homogenic"});
    QTest::newRow("a song is checked") << albums << "MUS:Live" << QStringList({"Jazz"});
    QTest::newRow("some song is not checked") << albums << "MUS:Live IS NOT CHECKED" << QStringList({"Homogenic", "Jazz"});
    QTest::newRow("each test on its own") << albums << "MUS:Live AND MUS:TrackNumber = 1" << QStringList({"Jazz"});
    QTest::newRow("song and album in one test") << albums << "MUS:TrackNumber * 10 + ALB:AlbumID = 21" << QStringList({"Jazz"});
    // Album 3 has no songs, so MUS:ID >= 0 fails for it. ALB:AlbumID = 2 adds nothing new, since
    // Homogenic already passes.
    QTest::newRow("an album without songs passes none") << albums << "MUS:ID >= 0 OR ALB:AlbumID = 2" << QStringList({"Homogenic", "Jazz"});
}

// Album 3 is added before the view opens. The album list is sorted before comparing, so only which
// albums pass is checked, not their order; song lists keep SongsByArtist order.
void TestViews::relatedFilesReachTheFilter()
{
    QFETCH(int, file);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    DataFile &albums = cat->file(FileId::Album);
    DataFile &songs = cat->file(FileId::Cantorix);
    addAlbum(albums, 3, "Nobody", "Empty");
    const bool songView = file == int(FileId::Cantorix);
    DataFile &shown = songView ? songs : albums;
    View view(shown);
    view.setOrder(shown.def().keyIndex(songView ? "SongsByArtist" : "KeyAlbumID"));
    view.relate(songView ? albums : songs);
    view.setFilter(filter);
    QCOMPARE(view.open(), int(NoError));
    QStringList seen;
    while (view.next() == NoError)
        seen << shown.buffer().get(songView ? "Title" : "Album").toString();
    if (!songView)
        seen.sort();
    QCOMPARE(seen, expected);
}

// Relating a file that cannot be reached from songs makes open fail with InvalidFilter, even
// though the filter itself names only a song field.
void TestViews::unrelatedFileRefused()
{
    DataFile &songs = cat->file(FileId::Cantorix);
    View view(songs);
    view.relate(cat->open(FileId::PlaylistMaster));
    view.setFilter("MUS:ID = 1");
    QCOMPARE(view.open(), int(InvalidFilter));
    QCOMPARE(view.filterError(), QString("PlaylistMaster cannot be reached from Cantorix"));
}

// Reads a filtered view backwards from its end, then locates it on a title value and reads on.
// Song 5 has AlbumID 0 and is left out, leaving four titles in reverse order.
void TestViews::viewReadsBackwards()
{
    DataFile &songs = cat->file(FileId::Cantorix);
    View view(songs);
    view.setOrder(songs.def().keyIndex("SongsByTitle"));
    view.setFilter("MUS:AlbumID <> 0");
    QCOMPARE(view.open(), int(NoError));
    QCOMPARE(view.setToEnd(), int(NoError));
    QStringList seen;
    while (view.previous() == NoError)
        seen << songs.buffer().get("Title").toString();
    QCOMPARE(seen, QStringList({"Mustapha", "Jóga", "Hunter", "Fat Bottomed Girls"}));
    songs.buffer().set("Title", "I");
    view.set();
    QCOMPARE(view.next(), int(NoError));
    QCOMPARE(songs.buffer().get("Title").toString(), QString("Jóga"));
}

// The reads of a filter with a range of the key's first column, from a position before, in,
// at the end of, and past that range, both ways.
void TestViews::readsFromAPositionInTheFiltersRange_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("onwards");
    QTest::addColumn<QStringList>("back");
    const QStringList both{"Fat Bottomed Girls", "Mustapha"};
    const QStringList reversed{"Mustapha", "Fat Bottomed Girls"};
    QTest::newRow("before") << "Abba" << "" << both << QStringList();
    QTest::newRow("at the start") << "Q" << "" << both << QStringList();
    QTest::newRow("between two records") << "Queen" << "G" << QStringList({"Mustapha"}) << QStringList({"Fat Bottomed Girls"});
    QTest::newRow("at a record") << "Queen" << "Mustapha" << QStringList({"Mustapha"}) << reversed;
    QTest::newRow("at the end") << "R" << "" << QStringList() << reversed;
    QTest::newRow("past the end") << "Zappa" << "" << QStringList() << reversed;
}

void TestViews::readsFromAPositionInTheFiltersRange()
{
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QStringList, onwards);
    QFETCH(QStringList, back);
    DataFile &songs = cat->file(FileId::Cantorix);
    // Song 6 sorts right after the Queen songs, so reads running past the range meet a record the
    // filter must not pass.
    addSong(songs, 6, "Rush", "Tom Sawyer", 0, 0);
    View view(songs);
    view.setOrder(songs.def().keyIndex("SongsByArtist"));
    view.setFilter("MUS:Artist BEGINS WITH 'q'");
    QCOMPARE(view.open(), int(NoError));
    // read takes View::next or View::previous as a member pointer. Each call refills the buffer
    // with the row's artist and title and calls set, so both directions start from the same place.
    const auto read = [&](int (View::*step)()) {
        songs.buffer().clear();
        songs.buffer().set("Artist", artist);
        songs.buffer().set("Title", title);
        view.set();
        QStringList seen;
        while ((view.*step)() == NoError)
            seen << songs.buffer().get("Title").toString();
        return seen;
    };
    QCOMPARE(read(&View::next), onwards);
    QCOMPARE(read(&View::previous), back);
}

// For numbers down, beats per minute run from 150 to 30, so the songs come out 5 to 1. For text
// up, björk and Björk tie and come out as songs 3 then 4, followed by Nobody and then the two
// Queen songs; text down is that list reversed.
void TestViews::orderOnAFieldWithoutAKey_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected");
    // Artists "Queen", "Queen", "björk" (see below), "Björk", "Nobody": letter case does not
    // count, equal values keep the order they were added in, whichever way the list is read.
    QTest::newRow("text up") << "Artist" << false
                             << QStringList{"Jóga", "Hunter", "Loose 'Single'", "Mustapha", "Fat Bottomed Girls"};
    QTest::newRow("text down") << "Artist" << true
                               << QStringList{"Fat Bottomed Girls", "Mustapha", "Loose 'Single'", "Hunter", "Jóga"};
    QTest::newRow("number down") << "BeatsPerMinute" << true
                                 << QStringList{"Loose 'Single'", "Hunter", "Jóga", "Fat Bottomed Girls", "Mustapha"};
}

// Sorts by a field that has no key behind it, in either direction. It reads the whole list
// forwards and backwards, then locates after the middle row with setAfter.
void TestViews::orderOnAFieldWithoutAKey()
{
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);
    DataFile &songs = cat->file(FileId::Cantorix);
    songs.setToStart(songs.def().keyIndex("KeyID"));
    songs.next();
    songs.next();
    songs.next();
    // The third song by ID, song 3, gets a lower-case artist so that two artists differ only in
    // letter case.
    songs.buffer().set("Artist", "björk");
    QCOMPARE(songs.put(), int(NoError));
    View view(songs);
    view.setFieldOrder(songs.def().fieldIndex(field), descending);
    QCOMPARE(view.open(), int(NoError));
    view.setReadAhead(1); // a page of one row: every read goes on from the row before
    QCOMPARE(titles(view), expected);
    QStringList back;
    view.setToEnd();
    // Reading backwards, each title is put in front, so the list must come out equal to the
    // forward one.
    while (view.previous() == NoError)
        back.prepend(songs.buffer().get("Title").toString());
    QCOMPARE(back, expected);
    // Located on the value of the middle row, the view reads on from there.
    view.setToStart();
    for (int i = 0; i < 3; ++i)
        view.next();
    const Record middle = songs.buffer();
    // setAfter is given the whole record read third, and the next read must be the fourth row of
    // the list.
    view.setAfter(middle);
    QCOMPARE(view.next(), int(NoError));
    QCOMPARE(songs.buffer().get("Title").toString(), expected[3]);
}

// QTEST_GUILESS_MAIN gives this test its own main with a QCoreApplication.
QTEST_GUILESS_MAIN(TestViews)
#include "tst_views.moc"
