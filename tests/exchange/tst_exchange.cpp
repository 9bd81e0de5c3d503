// The comma-separated exchange without its windows: reading and writing
// fields, the encodings and the limits of a line, the column guess, the import
// rules (time, media codes, categories, blank lines), an add that fails part-way,
// and an export read back by the import and by Python's csv module.
#include "data/datafile.h"
#include "data/picture.h"
#include "data/record.h"
#include "data/settings.h"
#include "exchange/delimited.h"
#include "exchange/delimitedexport.h"
#include "exchange/songimport.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace crx;
using namespace crx::test;

namespace {

// Splits one line into its fields. next returns false once no field is left, so a blank line gives
// an empty list.
QStringList fieldsOf(const QString &line)
{
    FieldReader reader(line);
    QStringList out;
    QString value;
    while (reader.next(value))
        out << value;
    return out;
}

// A song catalogue in its own temporary directory. The directory member comes before files, so it
// already exists when the initialiser list passes dir.path() to files. The global settings are
// reset to their defaults for each catalogue.
struct Catalogue {
    Catalogue() : files(dir.path()) { settings() = Settings(); }
    // Writes the bytes to a file of that name in the directory and returns its path. Opening for
    // writing truncates the file, so a second write to the same name replaces the first.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("in.csv"))
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Imports the file with these columns assigned; the import's outcome.
    SongImport::Outcome import(const QString &path, std::map<QString, int> assigned, bool strip = false,
                               std::map<int, QString> pictures = {})
    {
        // A file that cannot be opened is reported as Cancelled by this helper.
        DelimitedLines lines;
        if (!lines.open(path))
            return SongImport::Outcome::Cancelled;
        // The first two lines feed the column guess; a one-line file passes no second line.
        // importRules still expects the first line's song to be stored, so the import does not
        // begin after these lines.
        QString first, second;
        lines.next(first);
        const bool two = lines.next(second);
        ImportPlan plan{importColumns(first, two ? &second : nullptr), std::move(assigned), strip};
        // Pictures given by column index replace the guessed ones before the import runs.
        for (const auto &[column, picture] : pictures)
            plan.columns[size_t(column)].picture = picture;
        // Runs the import to its end, one tick at a time, after a successful start. If the start
        // fails, the outcome is returned as it stands.
        SongImport run(files, lines, plan);
        if (run.start())
            while (run.tick()) {
            }
        return run.outcome();
    }
    // Reads every song through the artist key, then sorts by row id so callers get the songs in
    // the order they were added.
    std::vector<Record> songs()
    {
        std::vector<Record> out;
        DataFile &file = files.use(FileId::Cantorix);
        file.buffer().clear();
        file.set(file.def().keyIndex("MUS:SongsByArtist"));
        while (file.next() == NoError)
            out.push_back(file.buffer());
        // In the order added.
        std::sort(out.begin(), out.end(), [](const Record &a, const Record &b) { return a.rowId < b.rowId; });
        files.release(FileId::Cantorix);
        return out;
    }
    QTemporaryDir dir;
    FileSet files;
    ScriptedInteraction person;
};

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows show the reader's rules. Quotes protect commas and a doubled quote inside them
    // becomes one quote. Blanks inside a field are kept. Blanks after the last comma make no
    // field. A quote left open runs to the end of the line.
    void readingFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("quoted comma, doubled quote, plain time")
            << "\"Smith, Bob\",\"Say \"\"Hi\"\"\",3:45" << QStringList{"Smith, Bob", "Say \"Hi\"", "3:45"};
        QTest::newRow("empty field in the middle") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("blanks kept") << " a , b" << QStringList{" a ", " b"};
        QTest::newRow("nothing after the last comma") << "a,b,  " << QStringList{"a", "b"};
        QTest::newRow("unterminated quote") << "x,\"runs, to the end" << QStringList{"x", "runs, to the end"};
        QTest::newRow("blank line") << "" << QStringList{};
    }
    void readingFields()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(fieldsOf(line), fields);
    }

    // Text is quoted with inner quotes doubled and trailing blanks removed, and it is written in
    // full even when longer than its picture (300 x's under @s5). A plain number is written
    // unquoted. A time under @T4 is written quoted, with 22501 shown as "0:03:45".
    void writingFields_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("text, quotes doubled, trailing blanks gone") << "@s50" << QVariant("Say \"Hi\"  ") << "\"Say \"\"Hi\"\"\"";
        QTest::newRow("text longer than its picture") << "@s5" << QVariant(QString(300, 'x')) << '"' + QString(300, 'x') + '"';
        QTest::newRow("plain number") << "@n4" << QVariant(1968) << "1968";
        QTest::newRow("time") << "@T4" << QVariant(22501) << "\"0:03:45\"";
    }
    void writingFields()
    {
        QFETCH(QString, picture);
        QFETCH(QVariant, value);
        QFETCH(QString, written);
        QCOMPARE(writtenField(picture, value), written);
        // For a text picture, reading the written field back gives the value without its trailing
        // blanks.
        QCOMPARE(fieldsOf(written).value(0), isTextPicture(picture) ? value.toString().trimmed() : fieldsOf(written).value(0));
    }

    void headerNames()
    {
        QCOMPARE(headerField("MUS:Artist"), QStringLiteral("\"MUS:Artist\""));
        // In "A[1,2]B", the "[" and the comma become "_" and the "]" becomes a blank, giving
        // "A_1_2 B" inside quotes.
        QCOMPARE(headerField("A[1,2]B"), QStringLiteral("\"A_1_2 B\""));
    }

    // Each line is decoded on its own. The first is UTF-8 after a byte-order mark. The second is
    // not valid UTF-8 and comes back as "Café € –". The NUL byte is dropped, and the carriage
    // return before the line feed is removed.
    void linesOfAFile()
    {
        Catalogue cat;
        QByteArray bytes = "\xEF\xBB\xBF" "Bj\xC3\xB6rk\n"   // UTF-8 after a byte-order mark
                           "Caf\xE9 \x80 \x96\r\n";         // Windows-1252
        bytes += QByteArray("nul\0byte\n", 9);
        bytes += QByteArray(20000, 'y') + "\nafter\n";
        DelimitedLines lines;
        QVERIFY(lines.open(cat.write(bytes)));
        QString line;
        QVERIFY(lines.next(line));
        QCOMPARE(line, QStringLiteral("Björk"));
        QVERIFY(lines.next(line));
        QCOMPARE(line, QStringLiteral("Café € –"));
        QVERIFY(lines.next(line));
        QCOMPARE(line, QStringLiteral("nulbyte"));
        QVERIFY(lines.next(line));
        // The 20000-character line is cut to MostLineCharacters. Its remainder is dropped rather
        // than returned as a further line, since the next line read is "after".
        QCOMPARE(line.size(), MostLineCharacters);
        QVERIFY(lines.next(line));
        QCOMPARE(line, QStringLiteral("after"));
        QVERIFY(!lines.next(line));
        // A file with these lines is reported as not looking like text.
        QVERIFY(lines.looksLikeText() == false);
    }

    // The text is MostFieldCharacters + 1 UTF-16 units. Cutting at MostFieldCharacters would split
    // the clef's pair, so the whole clef is dropped and MostFieldCharacters - 1 units remain.
    // cutText with a limit of 5 keeps "aaa" plus the clef, because the five units fit exactly.
    void fieldsAreNeverCutInACharacter()
    {
        const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // two UTF-16 units
        const QString text = QString(MostFieldCharacters - 1, 'a') + clef;
        QCOMPARE(fieldsOf(text).value(0).size(), MostFieldCharacters - 1);
        QCOMPARE(cutText(QString(3, 'a') + clef, 5), QString(3, 'a') + clef);
    }

    // When a second line is given, it decides each picture: an unquoted 12 or 7 gives @N30.9, even
    // where the header field is text, and a quoted value gives @S1000. Columns are named Field_1,
    // Field_2 and so on, from 1. The value holds the first line's field without its quotes.
    // pictureKind names @N30.9 "Numeric" and returns other pictures unchanged.
    void columnGuess()
    {
        const QString first = "\"Artist\",\"Title\",x", second = "12,\"quoted\",7";
        const std::vector<ImportColumn> columns = importColumns(first, &second);
        QCOMPARE(columns.size(), size_t(3));
        QCOMPARE(columns[0].name, QStringLiteral("Field_1"));
        QCOMPARE(columns[0].picture, QStringLiteral("@N30.9"));
        QCOMPARE(columns[1].picture, QStringLiteral("@S1000"));
        QCOMPARE(columns[2].picture, QStringLiteral("@N30.9"));
        QCOMPARE(columns[0].value, QStringLiteral("Artist"));
        QCOMPARE(pictureKind(columns[0].picture), QStringLiteral("Numeric"));
        QCOMPARE(pictureKind("@d2"), QStringLiteral("@d2"));
    }

    // "Auto" on a file with its header: the category from a column of names before one of
    // identifiers (which are then read as identifiers), and a quoted time back through the
    // picture the export wrote it with.
    void autoAssignment_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("categoryColumn"); // -1: none assigned
        QTest::addColumn<QString>("timePicture"); // of the MUS:Time column; empty: there is none
        QTest::addColumn<QStringList>("categories"); // "id=name" afterwards
        QTest::addColumn<qint64>("songCategory");
        QTest::addColumn<qint64>("songTime");
        QTest::newRow("names before identifiers")
            << QByteArray("\"MUS:Title\",\"MUS:CategoryID\",\"CAT:Category\"\n\"Waterloo\",7,\"Pop\"\n") << 2 << ""
            << QStringList{"1=Pop"} << qint64(1) << qint64(0);
        QTest::newRow("names only") << QByteArray("\"CAT:Category\",\"MUS:Title\"\n\"Pop\",\"Waterloo\"\n") << 0 << ""
                                    << QStringList{"1=Pop"} << qint64(1) << qint64(0);
        QTest::newRow("identifiers only") << QByteArray("\"MUS:Title\",\"MUS:CategoryID\"\n\"Waterloo\",7\n") << 1 << ""
                                          << QStringList{} << qint64(7) << qint64(0);
        QTest::newRow("time as the export writes it")
            << QByteArray("\"MUS:Title\",\"MUS:Time\"\n\"Waterloo\",\"0:02:45\"\n") << -1 << "@T4" << QStringList{}
            << qint64(0) << qint64(16501);
        QTest::newRow("time as a number") << QByteArray("\"MUS:Title\",\"MUS:Time\"\n\"Waterloo\",16501\n") << -1
                                          << "@N30.9" << QStringList{} << qint64(0) << qint64(16501);
    }
    // showLine puts the header texts into the columns' values, and assignByName assigns each
    // column whose value names an import target. The header is stripped, so exactly one song is
    // stored. Its category is 1 when a new "Pop" category was made from the names column, or the
    // file's 7 when only identifiers were given.
    void autoAssignment()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, categoryColumn);
        QFETCH(QString, timePicture);
        Catalogue cat;
        DelimitedLines lines;
        QVERIFY(lines.open(cat.write(file)));
        QString header, first;
        lines.next(header);
        lines.next(first);
        ImportPlan plan{importColumns(header, &first), {}, true};
        showLine(plan.columns, header);
        assignByName(plan.columns, plan.assigned);
        const auto category = plan.assigned.find("MUS:CategoryID");
        QCOMPARE(category == plan.assigned.end() ? -1 : category->second, categoryColumn);
        const auto time = plan.assigned.find("MUS:Time");
        QCOMPARE(time == plan.assigned.end() ? QString() : plan.columns[size_t(time->second)].picture, timePicture);
        // The title is column 1 only in the file whose header begins with CAT:Category.
        QCOMPARE(plan.assigned.at("MUS:Title"), file.startsWith("\"CAT") ? 1 : 0);

        SongImport run(cat.files, lines, plan);
        QVERIFY(run.start());
        while (run.tick()) {
        }
        QCOMPARE(run.outcome(), SongImport::Outcome::Done);
        const std::vector<Record> songs = cat.songs();
        QCOMPARE(songs.size(), size_t(1));
        QCOMPARE(songs[0].get("MUS:Title").toString(), QStringLiteral("Waterloo"));
        QTEST(songs[0].get("MUS:CategoryID").toLongLong(), "songCategory");
        QTEST(songs[0].get("MUS:Time").toLongLong(), "songTime");
        QStringList categories;
        DataFile &stored = cat.files.use(FileId::Categories);
        // Lists every stored category as "id=name", so the rows can check which categories the
        // import made.
        stored.setToStart(-1);
        while (stored.next() == NoError)
            categories << stored.buffer().get("CAT:CategoryID").toString() + '=' + stored.buffer().get("CAT:Category").toString();
        cat.files.release(FileId::Categories);
        QTEST(categories, "categories");
    }

    // "Rock" is stored under id 4 before the import. The five columns are assigned by index, with
    // no header line, so all four lines become songs, the blank one included.
    void importRules()
    {
        Catalogue cat;
        DataFile &categories = cat.files.use(FileId::Categories);
        categories.buffer().clear();
        categories.buffer().set("CAT:CategoryID", 4);
        categories.buffer().set("CAT:Category", "Rock");
        categories.add();
        cat.files.release(FileId::Categories);
        const QString path = cat.write("\"Smith, Bob\",\"Say \"\"Hi\"\"\",3:45,B,Jazz\n"
                                       "Cher,Believe,125,b,rock\n"
                                       "\n"
                                       "Dido,Thank You,0:04:10,D,jazz\n");
        QCOMPARE(cat.import(path, {{"MUS:Artist", 0}, {"MUS:Title", 1}, {"MUS:Time", 2}, {"MUS:Media", 3},
                                   {"MUS:CategoryID", 4}}),
                 SongImport::Outcome::Done);
        const std::vector<Record> songs = cat.songs();
        QCOMPARE(songs.size(), size_t(4));
        QCOMPARE(songs[0].get("MUS:Artist").toString(), QStringLiteral("Smith, Bob"));
        QCOMPARE(songs[0].get("MUS:Title").toString(), QStringLiteral("Say \"Hi\""));
        // The 3:45 on the first line is read as 3 minutes 45 seconds.
        QCOMPARE(formatValue("@t4", songs[0].get("MUS:Time")), QStringLiteral("0:03:45"));
        QCOMPARE(songs[0].get("MUS:Media").toString(), QStringLiteral("Cassette (Dolby-B)"));
        // A bare 125 is stored as it stands.
        QCOMPARE(songs[1].get("MUS:Time").toLongLong(), 125);
        QCOMPARE(songs[1].get("MUS:Media").toString(), QStringLiteral("b"));
        // "rock" finds the stored "Rock" with case ignored and takes its id 4, so no new category
        // is made for it.
        QCOMPARE(songs[1].get("MUS:CategoryID").toLongLong(), 4);
        // The blank line: a song with nothing in it.
        QCOMPARE(songs[2].get("MUS:Artist").toString(), QString());
        QCOMPARE(songs[2].get("MUS:Time").toLongLong(), 0);
        // Hours, minutes and seconds under the text picture are read as minutes and seconds: sixty
        // times too small, as the rule has it.
        QCOMPARE(formatValue("@t4", songs[3].get("MUS:Time")), QStringLiteral("0:00:04"));
        QCOMPARE(songs[3].get("MUS:Media").toString(), QStringLiteral("Cassette (DBX)"));
        // "Jazz" made once, above the highest identifier, for both songs.
        QCOMPARE(songs[0].get("MUS:CategoryID").toLongLong(), 5);
        QCOMPARE(songs[3].get("MUS:CategoryID").toLongLong(), 5);
        // The categories are only "Rock" and the "Jazz" that the import made.
        QCOMPARE(cat.files.use(FileId::Categories).records(), 2);
        cat.files.release(FileId::Categories);
        // Numbered as they were added, as every other add numbers a song.
        for (size_t n = 0; n < songs.size(); ++n)
            QCOMPARE(songs[n].get("MUS:ID").toLongLong(), qint64(n + 1));
    }

    // A single capital letter is a media code, and trailing blanks after it are ignored. A leading
    // blank, a lower-case letter or two letters are stored as typed.
    void mediaCodes_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("media");
        QTest::newRow("B") << QByteArray("B") << "Cassette (Dolby-B)";
        QTest::newRow("B and a trailing blank") << QByteArray("\"B \"") << "Cassette (Dolby-B)";
        QTest::newRow("C and trailing blanks") << QByteArray("\"C  \"") << "Cassette (Dolby-C)";
        QTest::newRow("a leading blank is no code") << QByteArray("\" D\"") << " D";
        QTest::newRow("lower case is no code") << QByteArray("b") << "b";
        QTest::newRow("two letters") << QByteArray("BB") << "BB";
    }
    void mediaCodes()
    {
        QFETCH(QByteArray, field);
        Catalogue cat;
        // The one line has no header: column 0 is the artist and column 1 the media field.
        QCOMPARE(cat.import(cat.write("Abba," + field + "\n"), {{"MUS:Artist", 0}, {"MUS:Media", 1}}),
                 SongImport::Outcome::Done);
        const std::vector<Record> songs = cat.songs();
        QCOMPARE(songs.size(), size_t(1));
        QTEST(songs[0].get("MUS:Media").toString(), "media");
    }

    // One song with id 41 is stored first. The two imported songs take 42 and 43, following the
    // highest identifier already in the file.
    void importedSongsFollowTheHighestIdentifier()
    {
        Catalogue cat;
        DataFile &songs = cat.files.use(FileId::Cantorix);
        songs.buffer().clear();
        songs.buffer().set("MUS:ID", 41);
        songs.add();
        cat.files.release(FileId::Cantorix);
        QCOMPARE(cat.import(cat.write("One\nTwo\n"), {{"MUS:Title", 0}}), SongImport::Outcome::Done);
        QStringList ids;
        for (const Record &song : cat.songs())
            ids << song.get("MUS:ID").toString();
        QCOMPARE(ids, (QStringList{"41", "42", "43"}));
    }

    // A number a field cannot hold stops the import at its line with the reason; the lines
    // before it stay imported and nothing of it is stored.
    void numbersOutOfRange_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::newRow("huge chart number") << "MUS:ChartNumber" << "99999999999999999999999" << "@N30.9"
                                           << "Line 2, Field_2: the number 99999999999999999999999 does not fit "
                                              "MUS:ChartNumber, which holds 0 to 255.";
        QTest::newRow("byte above 255") << "MUS:Rating" << "256" << "@N30.9"
                                        << "Line 2, Field_2: the number 256 does not fit MUS:Rating, which holds 0 to "
                                           "255.";
        QTest::newRow("negative side") << "MUS:Side" << "-1" << "@N30.9"
                                       << "Line 2, Field_2: the number -1 does not fit MUS:Side, which holds 0 to 255.";
        QTest::newRow("release date beyond 32 bits")
            << "MUS:ReleaseDate" << "2147483648" << "@N30.9"
            << "Line 2, Field_2: the number 2147483648 does not fit MUS:ReleaseDate, which holds -2147483648 to "
               "2147483647.";
        // Under a text picture, the time is still read as a number and its range is checked.
        QTest::newRow("huge time as text") << "MUS:Time" << "99999999999" << "@S1000"
                                           << "Line 2, Field_2: the number 99999999999 does not fit MUS:Time, which "
                                              "holds -2147483648 to 2147483647.";
        // The upper ends of the ranges, 255 and 2147483647, are taken.
        QTest::newRow("byte 255 taken") << "MUS:TrackNumber" << "255" << "@N30.9" << QString();
        QTest::newRow("largest release date taken") << "MUS:ReleaseDate" << "2147483647" << "@N30.9" << QString();
    }
    // The plan is built from the first line alone, with the target's picture replaced. When the
    // number is taken, the second stored song, in the order added, holds it. When it is refused,
    // only "Before" is stored and added counts one.
    void numbersOutOfRange()
    {
        QFETCH(QString, target);
        QFETCH(QString, value);
        QFETCH(QString, picture);
        QFETCH(QString, refusal);
        Catalogue cat;
        const QString path = cat.write(("Before,1\nBad," + value + "\nAfter,2\n").toUtf8());
        DelimitedLines lines;
        QVERIFY(lines.open(path));
        QString first;
        lines.next(first);
        ImportPlan plan{importColumns(first, nullptr), {{"MUS:Title", 0}, {target, 1}}, false};
        plan.columns[1].picture = picture;
        SongImport run(cat.files, lines, plan);
        QVERIFY(run.start());
        while (run.tick()) {
        }
        QStringList titles;
        for (const Record &song : cat.songs())
            titles << song.get("MUS:Title").toString();
        if (refusal.isEmpty()) {
            QCOMPARE(run.outcome(), SongImport::Outcome::Done);
            QCOMPARE(cat.songs()[1].get(target).toString(), value);
            return;
        }
        QCOMPARE(run.outcome(), SongImport::Outcome::Refused);
        QCOMPARE(run.errorText(), refusal);
        QCOMPARE(titles, QStringList{"Before"});
        QCOMPARE(run.added(), qint64(1));
    }

    // Stripping drops the first line, so its "MUS:Title" header becomes no song.
    void strippedHeader()
    {
        Catalogue cat;
        QCOMPARE(cat.import(cat.write("\"MUS:Title\"\n\"One\"\n\"Two\"\n"), {{"MUS:Title", 0}}, true),
                 SongImport::Outcome::Done);
        QCOMPARE(cat.songs().size(), size_t(2));
        QCOMPARE(cat.songs()[0].get("MUS:Title").toString(), QStringLiteral("One"));
    }

    // Sixty one-title lines are imported into a songs file that rejects every insert once it holds
    // 30 rows. The import ends as AddFailed, and the 30 songs added before stay.
    void addFailingStopsWithWhatWasAdded()
    {
        Catalogue cat;
        QByteArray bytes;
        for (int n = 1; n <= 60; ++n)
            bytes += "Song " + QByteArray::number(n) + "\n";
        // A DataFile is made here only for the path of the songs file in the catalogue's
        // directory.
        const QString path = DataFile(fileDef(FileId::Cantorix), cat.dir.path()).path();
        // Opening and releasing the songs file through the file set makes its records table exist,
        // which the trigger below needs in order to be created.
        cat.files.use(FileId::Cantorix);
        cat.files.release(FileId::Cantorix);
        // The file refuses its 31st song, as a full disk would.
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        QCOMPARE(sqlite3_exec(db, "CREATE TRIGGER full BEFORE INSERT ON records WHEN (SELECT count(*) FROM records) >= 30 "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        QCOMPARE(cat.import(cat.write(bytes), {{"MUS:Title", 0}}), SongImport::Outcome::AddFailed);
        QCOMPARE(cat.songs().size(), size_t(30));
    }

    // The titles hold a comma, quotes, an accented letter and a line break. Song 5's memo holds a
    // line break too. All songs belong to category 3, "Chanson".
    void exportReadBack()
    {
        Catalogue cat;
        DataFile &categories = cat.files.use(FileId::Categories);
        categories.buffer().clear();
        categories.buffer().set("CAT:CategoryID", 3);
        categories.buffer().set("CAT:Category", "Chanson");
        categories.add();
        cat.files.release(FileId::Categories);
        DataFile &songs = cat.files.use(FileId::Cantorix);
        const char *const titles[] = {"Plain", "With, comma", "With \"quotes\"", "Ça plane pour moi", "Line\nbreak"};
        int n = 0;
        for (const char *title : titles) {
            songs.buffer().clear();
            songs.buffer().set("MUS:Artist", QStringLiteral("Artist %1").arg(++n));
            songs.buffer().set("MUS:Title", QString::fromUtf8(title));
            songs.buffer().set("MUS:ReleaseDate", dayNumber(1977, 5, n));
            songs.buffer().set("MUS:Time", 22501 + n * 100);
            songs.buffer().set("MUS:TrackNumber", n);
            songs.buffer().set("MUS:CategoryID", 3);
            songs.buffer().set("MUS:Notes", n == 5 ? QStringLiteral("two\nlines") : QStringLiteral("notes"));
            songs.add();
        }
        cat.files.release(FileId::Cantorix);

        std::vector<ExportField> fields;
        // Every song field is exported except the category identifier and the date last played.
        for (const ExportField &f : exportFields(ExportKind::Songs))
            if (f.field != QLatin1String("MUS:CategoryID") && f.field != QLatin1String("MUS:LastPlayed"))
                fields.push_back(f);
        const QString path = cat.dir.filePath("out.csv");
        // An older file stands at the export path, and the export replaces it.
        cat.write("an older export", "out.csv");
        {
            DelimitedExport out(cat.files, ExportKind::Songs, fields, true);
            QString error;
            QVERIFY(out.create(path, error));
            QVERIFY(out.start());
            while (out.tick()) {
            }
            QVERIFY(out.finish(error));
        }
        // Python's csv module reads the same values (the memo's line break inside its quotes).
        QProcess python;
        python.start("python3", {"-c", "import csv,sys\nrows=list(csv.reader(open(sys.argv[1],encoding='utf-8',newline='')))\n"
                                       "print(len(rows)); print(rows[0][0]); print(rows[4][1]); print(repr(rows[5][23]));"
                                       "print(rows[5][28])",
                                 path});
        QVERIFY(python.waitForFinished());
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).split('\n').mid(0, 5),
                 (QStringList{"6", "MUS:Artist", "Ça plane pour moi", "'two\\nlines'", "Chanson"}));

        // Read back by the import with the header stripped: the same songs (the memo's break ends its line).
        Catalogue back;
        DelimitedLines lines;
        QVERIFY(lines.open(path));
        QString header, first;
        lines.next(header);
        lines.next(first);
        std::vector<ImportColumn> columns = importColumns(header, &first);
        showLine(columns, header);
        std::map<QString, int> assigned;
        for (size_t c = 0; c < columns.size(); ++c)
            if (importTargets().contains(columns[c].value))
                assigned[columns[c].value] = int(c);
        QCOMPARE(int(assigned.size()), 28);
        // The time goes back through its own picture.
        ImportPlan timed{columns, assigned, true};
        // The exported time is quoted, as "@T4" writes it, so that picture reads it back; compare
        // autoAssignment's "0:02:45" row.
        timed.columns[size_t(assigned["MUS:Time"])].picture = QStringLiteral("@T4");
        SongImport again(back.files, lines, timed);
        QVERIFY(again.start());
        while (again.tick()) {
        }
        const std::vector<Record> copies = back.songs();
        // The fifth song's title and memo each hold a line break: each ends its line there.
        QCOMPARE(copies.size(), size_t(7));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(copies[size_t(i)].get("MUS:Title").toString(), QString::fromUtf8(titles[i]));
            QCOMPARE(copies[size_t(i)].get("MUS:ReleaseDate").toLongLong(), dayNumber(1977, 5, i + 1));
            QCOMPARE(copies[size_t(i)].get("MUS:Time").toLongLong(), 22501 + (i + 1) * 100);
            QCOMPARE(copies[size_t(i)].get("MUS:TrackNumber").toLongLong(), i + 1);
            QCOMPARE(copies[size_t(i)].get("MUS:Notes").toString(), QStringLiteral("notes"));
        }
    }

    // Every export field must exist in the file it is exported from, except CAT:Category. There
    // are 31 song fields and 15 album fields.
    void albumExport()
    {
        Catalogue cat;
        for (ExportKind kind : {ExportKind::Songs, ExportKind::Albums})
            for (const ExportField &f : exportFields(kind))
                QVERIFY2(f.field == QLatin1String("CAT:Category")
                             || fileDef(kind == ExportKind::Songs ? FileId::Cantorix : FileId::Album).fieldIndex(f.field) >= 0,
                         qPrintable(f.field));
        QCOMPARE(exportFields(ExportKind::Songs).size(), size_t(31));
        QCOMPARE(exportFields(ExportKind::Albums).size(), size_t(15));
        DataFile &albums = cat.files.use(FileId::Album);
        for (const char *title : {"Waterloo", "Arrival"}) {
            albums.buffer().clear();
            albums.buffer().set("ALB:Artist", "Abba");
            albums.buffer().set("ALB:Album", title);
            albums.buffer().set("ALB:ReleaseDate", 1974);
            albums.add();
        }
        cat.files.release(FileId::Album);
        const QString path = cat.dir.filePath("albums.csv");
        // No header is written, so the first line is already an album.
        DelimitedExport out(cat.files, ExportKind::Albums, exportFields(ExportKind::Albums), false);
        QString error;
        QVERIFY(out.create(path, error));
        QVERIFY(out.start());
        while (out.tick()) {
        }
        QVERIFY(out.finish(error));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // In album order; the release date plain, the memo and file fields quoted and empty.
        QCOMPARE(written.readLine(), QByteArray("\"Abba\",\"Arrival\",\"\",\"\",1974,\"\",\"\",\"\",\"\",\"\",\"\",\"\",0,\"\",0\n"));
    }

    // The export is cancelled right after its start. finish must then fail, the older file must
    // keep its bytes, and no file whose name contains "export" may be left in the directory,
    // hidden ones included.
    void cancelledExportKeepsTheOldFile()
    {
        Catalogue cat;
        DataFile &songs = cat.files.use(FileId::Cantorix);
        for (int n = 0; n < 100; ++n) {
            songs.buffer().clear();
            songs.buffer().set("MUS:Title", QStringLiteral("Song %1").arg(n));
            songs.add();
        }
        cat.files.release(FileId::Cantorix);
        const QString path = cat.write("the older export\n", "out.csv");
        {
            DelimitedExport out(cat.files, ExportKind::Songs, {{"MUS:Title", "@s50"}}, false);
            QString error;
            QVERIFY(out.create(path, error));
            QVERIFY(out.start());
            out.cancel();
            QVERIFY(!out.finish(error));
        }
        QFile kept(path);
        kept.open(QIODevice::ReadOnly);
        QCOMPARE(kept.readAll(), QByteArray("the older export\n"));
        QCOMPARE(QDir(cat.dir.path()).entryList(QDir::Files | QDir::Hidden).filter("export").size(), 0);
    }
};

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
