// crxfix on files the test damages: a sound file left byte for byte, a page
// overwritten in the middle and a truncated file each repaired with every
// readable record (the damaged file kept as .bak, then .bak1), a file of
// another kind left alone; and the structure example the file manager writes.
// A table of damage to an album file checks every recovered record field by
// field against the intact copy, and their number against the cells SQLite's
// own dbstat finds on the pages the damage left alone.
#include "data/datafile.h"
#include "data/record.h"
#include "data/schema.h"
#include "maintenance/structureexample.h"
#include "pagereader.h"
#include "repair.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <map>
#include <set>
#include <sqlite3.h>

using namespace crx;

namespace {

// Enough songs to fill many pages, so damage to a few pages still leaves more than a third of
// them, which damagedFilesRepaired requires.
constexpr int Songs = 3000;

// The open result is not checked, so a missing file reads as an empty array.
QByteArray contents(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Builds a song file of IDs 1 to Songs whose titles encode their own ID, so readableSongs can
// check each record against its key. It then writes the structure example that repairFile takes as
// the file's layout. Apart from the final comparison, the results of these calls are not checked
// here.
struct SongFile {
    SongFile()
    {
        DataFile songs(fileDef(FileId::Cantorix), dir.path());
        songs.create();
        songs.open();
        // Streaming gathers all the adds into one change, and flush() below commits it.
        songs.stream();
        for (int n = 1; n <= Songs; ++n) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", n);
            songs.buffer().set("MUS:Artist", QStringLiteral("Artist %1").arg(n % 97));
            songs.buffer().set("MUS:Title", QStringLiteral("Title number %1 of a long enough name").arg(n));
            songs.add();
        }
        songs.flush();
        path = songs.path();
        songs.close();
        // The example's name comes from the data file's name, e.g. "crxdata.tps" gives
        // "crxdata.tpe", as structureExample checks.
        example = QDir(dir.path()).filePath(exampleName(QFileInfo(path).fileName()));
        QString error;
        // '0' means the example was written. foreignFileLeftAlone shows '2' for a file that is not
        // a catalogue and '1' for a missing one.
        QCOMPARE(ds_MakeExample(fileDef(FileId::Cantorix), path, example, error), QChar('0'));
    }
    // The songs of the file as it now stands, checked by their key.
    qint64 readableSongs()
    {
        // Returns -1 if the file cannot be opened and -2 if a title does not match its ID. It
        // returns -3 if walking the MUS:KeyID key finds a different number of records than
        // records() reports. Otherwise it returns the count.
        DataFile songs(fileDef(FileId::Cantorix), dir.path());
        if (songs.open() != NoError)
            return -1;
        qint64 count = 0;
        songs.buffer().clear();
        // Walking by the key counts the records the rebuilt key reaches, not just the records
        // stored.
        songs.set(songs.def().keyIndex("MUS:KeyID"));
        while (songs.next() == NoError) {
            const qint64 id = songs.buffer().get("MUS:ID").toLongLong();
            if (songs.buffer().get("MUS:Title").toString() != QStringLiteral("Title number %1 of a long enough name").arg(id))
                return -2;
            ++count;
        }
        return count == songs.records() ? count : -3;
    }
    QTemporaryDir dir;
    QString path, example;
};

constexpr int Albums = 300;

// What SQLite's dbstat says of one page of the intact file.
struct PageStat {
    // table is dbstat's name column, the table or index the page belongs to ("records",
    // "KeyAlbum"). type is e.g. "leaf", "internal" or "overflow", and cells is the page's cell
    // count.
    QString table, path, type;
    int cells = 0;
};

// Reads SQLite's dbstat virtual table for the file, keyed by page number. It needs an SQLite build
// with dbstat, and it must run on the intact file, because the counts serve as the truth for what
// damage removes.
std::map<quint32, PageStat> pageStats(const QString &path)
{
    std::map<quint32, PageStat> pages;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, path, pageno, pagetype, ncell FROM dbstat", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto column = [stmt](int i) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))); };
        pages[quint32(sqlite3_column_int64(stmt, 2))] = {column(0), column(1), column(3), sqlite3_column_int(stmt, 4)};
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return pages;
}

// The records whose cell and overflow pages are all outside the damaged pages. An overflow
// page's dbstat path is its leaf's path, the cell's number in hex, "+" and its place in the chain.
qint64 intactRecords(const std::map<quint32, PageStat> &pages, const std::set<quint32> &damaged)
{
    // The first pass counts the cells of every undamaged leaf of "records" and remembers each
    // leaf's page by its path. The second pass takes each damaged overflow page, e.g. path
    // "/1c2/05a+000001" gives cell "/1c2/05a" and leaf "/1c2/". If that leaf survived, its cell is
    // counted once as lost, however many of its overflow pages are damaged. A cell on a damaged
    // leaf was never counted, so it is not subtracted twice.
    std::map<QString, quint32> leafByPath;
    qint64 count = 0;
    for (const auto &[page, stat] : pages)
        if (stat.table == "records" && stat.type == "leaf") {
            leafByPath[stat.path] = page;
            if (!damaged.count(page))
                count += stat.cells;
        }
    std::set<QString> cellsLost;
    for (const auto &[page, stat] : pages) {
        if (stat.table != "records" || stat.type != "overflow" || !damaged.count(page))
            continue;
        const QString cell = stat.path.left(stat.path.indexOf('+'));
        if (!damaged.count(leafByPath.at(cell.left(cell.lastIndexOf('/') + 1))))
            cellsLost.insert(cell);
    }
    return count - qint64(cellsLost.size());
}

// Pages come out in ascending page number, because std::map is ordered.
std::vector<quint32> pagesOf(const std::map<quint32, PageStat> &pages, const QString &table, const QString &type)
{
    std::vector<quint32> found;
    for (const auto &[page, stat] : pages)
        if (stat.table == table && stat.type == type)
            found.push_back(page);
    return found;
}

// For example, album 14 gets 2000 copies of one letter, 6000 bytes in UTF-8, while album 13 gets
// "Notes of album 13".
QString notes(int n)
{
    // Every seventh album has notes long enough (three bytes a letter) for two overflow pages.
    return n % 7 == 0 ? QString(2000, QChar(0x3041 + n % 80)) : QStringLiteral("Notes of album %1").arg(n);
}

// Builds 300 albums with varied fields, so that field-by-field comparison means something. The
// example it writes is what repairFile uses in damageKeepsEveryIntactRecord. Here its result is
// not checked.
struct AlbumFile {
    AlbumFile()
    {
        DataFile albums(fileDef(FileId::Album), dir.path());
        albums.create();
        albums.stream();
        for (int n = 1; n <= Albums; ++n) {
            albums.buffer().clear();
            albums.buffer().set("ALB:AlbumID", n);
            albums.buffer().set("ALB:Artist", QStringLiteral("Artist %1").arg(n % 40));
            albums.buffer().set("ALB:Album", QStringLiteral("Album number %1 of the collection").arg(n));
            albums.buffer().set("ALB:Media", n % 2 ? QStringLiteral("CD") : QStringLiteral("Vinyl"));
            // Zero-padded to six digits, e.g. 42 becomes "000042".
            albums.buffer().set("ALB:FileNumber", QStringLiteral("%1").arg(n, 6, 10, QChar('0')));
            albums.buffer().set("ALB:ReleaseDate", 1960 + n % 60);
            albums.buffer().set("ALB:Notes", notes(n));
            albums.add();
        }
        albums.flush();
        path = albums.path();
        albums.close();
        example = QDir(dir.path()).filePath(exampleName(QFileInfo(path).fileName()));
        QString error;
        ds_MakeExample(fileDef(FileId::Album), path, example, error);
    }
    QTemporaryDir dir;
    QString path, example;
};

// Every record of a file through the program's own storage, by album number.
std::map<qint64, Record> albumsIn(const QString &directory)
{
    // Keyed by AlbumID, so the intact and repaired files compare album by album. If the file
    // cannot be opened the map is empty, and emplace keeps the first record should an ID repeat.
    std::map<qint64, Record> found;
    DataFile albums(fileDef(FileId::Album), directory);
    if (albums.open() != NoError)
        return found;
    albums.setToStart(albums.def().keyIndex("ALB:KeyAlbumID"));
    while (albums.next() == NoError)
        found.emplace(albums.buffer().get("ALB:AlbumID").toLongLong(), albums.buffer());
    return found;
}

using Damage = std::function<std::set<quint32>(QFile &file, const std::map<quint32, PageStat> &pages, quint32 pageSize)>;

// Pages are numbered from 1, as in SQLite, so page 1 starts at offset 0 and page p at
// (p-1)*pageSize.
void overwrite(QFile &file, quint32 page, quint32 pageSize, const QByteArray &bytes)
{
    file.seek(qint64(page - 1) * pageSize);
    file.write(bytes);
}

// Fills one whole page with a single constant byte and returns that page, as intactRecords
// expects.
std::set<quint32> overwritten(QFile &file, quint32 page, quint32 pageSize)
{
    overwrite(file, page, pageSize, QByteArray(qsizetype(pageSize), '\x5a'));
    return {page};
}

// The element at index size/2, e.g. the third of five pages.
quint32 middle(const std::vector<quint32> &pages) { return pages[pages.size() / 2]; }

} // namespace

class TestCrxfix : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An undamaged file must be reported sound, keep every byte, and get no .bak.
    void soundFileUnchanged()
    {
        SongFile file;
        const QByteArray before = contents(file.path);
        const RepairResult result = repairFile(file.path, file.example);
        QCOMPARE(result.outcome, RepairResult::Sound);
        QCOMPARE(contents(file.path), before);
        QVERIFY(!QFile::exists(file.path + ".bak"));
        QVERIFY(result.message.contains("sound"));
    }

    void damagedFilesRepaired_data()
    {
        QTest::addColumn<bool>("truncate");
        QTest::newRow("a page overwritten in the middle") << false;
        QTest::newRow("truncated") << true;
    }
    void damagedFilesRepaired()
    {
        QFETCH(bool, truncate);
        SongFile file;
        {
            QFile f(file.path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (truncate) {
                // Keeps the first two thirds of the file's bytes.
                QVERIFY(f.resize(f.size() * 2 / 3));
            } else {
                // A run of pages in the middle, table pages among them.
                f.seek(f.size() / 4096 / 3 * 4096);
                // The seek rounds a third of the file down to a multiple of 4096, so the eight
                // 4096-byte blocks written start on that boundary.
                f.write(QByteArray(4096 * 8, '\x5a'));
            }
        }
        const QByteArray damaged = contents(file.path);
        const RepairResult result = repairFile(file.path, file.example);
        qInfo("%s", qPrintable(result.message));
        QCOMPARE(result.outcome, RepairResult::Repaired);
        // More than a third must come back, but not all, since pages were lost.
        QVERIFY(result.recovered > Songs / 3);
        QVERIFY(result.recovered < Songs);
        // Pages overwritten in the middle: the keys still know the records that were on them.
        if (!truncate)
            QCOMPARE(result.recovered + result.lost, qint64(Songs));
        // Walking the rebuilt key must find exactly the records the repair says it recovered, each
        // with its matching title.
        QCOMPARE(file.readableSongs(), result.recovered);
        // The damaged file is kept as it was.
        QCOMPARE(result.backup, file.path + ".bak");
        QCOMPARE(contents(file.path + ".bak"), damaged);
        // No file or folder whose name contains "crxfix" is left behind, hidden ones included.
        QVERIFY(QDir(file.dir.path()).entryList(QDir::Hidden | QDir::AllDirs).filter("crxfix").isEmpty());
        // A second repair of a sound file changes nothing; a second damage keeps .bak and adds .bak1.
        QCOMPARE(repairFile(file.path, file.example).outcome, RepairResult::Sound);
        {
            QFile f(file.path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Halves the repaired file, so the next repair has a new damaged file to keep.
            QVERIFY(f.resize(f.size() / 2));
        }
        QCOMPARE(repairFile(file.path, QString()).backup, file.path + ".bak1"); // the layout from the file itself
        // The second backup goes to .bak1, and the first .bak still holds the first damaged file.
        QCOMPARE(contents(file.path + ".bak"), damaged);
    }

    void foreignFileLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("crxdata.tps");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("not a catalogue at all\n");
        f.close();
        const RepairResult result = repairFile(path, QString());
        QCOMPARE(result.outcome, RepairResult::LeftAlone);
        QVERIFY(result.message.contains("not a catalogue file"));
        QCOMPARE(contents(path), QByteArray("not a catalogue at all\n"));
        QString error;
        // The repair refuses the file, and the example writer refuses it too: '2' for a file that
        // is not a catalogue, '1' for a missing one.
        QCOMPARE(ds_MakeExample(fileDef(FileId::Cantorix), path, dir.filePath("x.tpe"), error), QChar('2'));
        QCOMPARE(ds_MakeExample(fileDef(FileId::Cantorix), dir.filePath("none.tps"), dir.filePath("x.tpe"), error),
                 QChar('1'));
        QCOMPARE(repairFile(dir.filePath("none.tps"), QString()).outcome, RepairResult::LeftAlone);
    }

    void damageKeepsEveryIntactRecord_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("hugeRecordNumber");
        QTest::addColumn<bool>("countKnown"); // the damaged file's count can still be read
        // Most rows expect a normal rowid and a readable record count, so only the rows that
        // differ pass those arguments.
        const auto row = [](const char *name, Damage damage, bool huge = false, bool known = true) {
            QTest::newRow(name) << damage << huge << known;
        };
        row("root page", [](QFile &f, const auto &pages, quint32 size) {
            // front() is the lowest-numbered internal page of "records".
            return overwritten(f, pagesOf(pages, "records", "internal").front(), size);
        });
        // Page 1 holds the SQLite header. With it gone the held count cannot be read, so held is
        // -1 and the message says so.
        row("first page", [](QFile &f, const auto &, quint32 size) { return overwritten(f, 1, size); }, false, false);
        row("a middle data page", [](QFile &f, const auto &pages, quint32 size) {
            return overwritten(f, middle(pagesOf(pages, "records", "leaf")), size);
        });
        row("an index page", [](QFile &f, const auto &pages, quint32 size) {
            // An index page holds no records, so intactRecords expects all 300 back even though
            // one page is damaged.
            return overwritten(f, middle(pagesOf(pages, "KeyAlbum", "leaf")), size);
        });
        row("an overflow page", [](QFile &f, const auto &pages, quint32 size) {
            // Losing one overflow page loses the record that chains through it, though that
            // record's leaf survives.
            return overwritten(f, middle(pagesOf(pages, "records", "overflow")), size);
        });
        row("a huge record number", [](QFile &f, const auto &pages, quint32 size) {
            // Same damage as a middle data page, but album 150's rowid has first been moved far
            // beyond the others.
            return overwritten(f, middle(pagesOf(pages, "records", "leaf")), size);
        }, true);
        row("truncated", [](QFile &f, const auto &pages, quint32 size) {
            // For example, with 100 pages in dbstat, pages 1 to 60 are kept whole plus a third of
            // page 61. Pages 61 to 100 are marked lost.
            const quint32 kept = quint32(pages.size() * 3 / 5);
            f.resize(qint64(kept) * size + size / 3);
            std::set<quint32> lost;
            for (quint32 page = kept + 1; page <= pages.size(); ++page)
                lost.insert(page);
            return lost;
        });
        row("a page of random bytes that looks like a leaf", [](QFile &f, const auto &pages, quint32 size) {
            const quint32 page = middle(pagesOf(pages, "records", "leaf"));
            // A fixed seed makes the random page the same on every run.
            QRandomGenerator random(7);
            QByteArray bytes(qsizetype(size), '\0');
            for (char &c : bytes)
                c = char(random.bounded(256));
            const quint32 cells = 40, contentStart = 8 + 2 * cells;
            bytes[0] = 13; // a table leaf
            // Per the SQLite page format, the cell count is at bytes 3 and 4 and the content start
            // at bytes 5 and 6, both big-endian. Here that is 40 cells and 8 + 2*40 = 88.
            bytes[3] = 0, bytes[4] = char(cells);
            bytes[5] = char(contentStart >> 8), bytes[6] = char(contentStart & 0xff);
            for (quint32 i = 0; i < cells; ++i) {
                // Each cell pointer aims at a random offset inside the content area. The page
                // counts as damaged, so none of that noise may come back as a record.
                const quint32 at = contentStart + random.bounded(size - contentStart - 8);
                bytes[8 + 2 * i] = char(at >> 8), bytes[9 + 2 * i] = char(at & 0xff);
            }
            overwrite(f, page, size, bytes);
            return std::set<quint32>{page};
        });
    }
    void damageKeepsEveryIntactRecord()
    {
        QFETCH(Damage, damage);
        QFETCH(bool, hugeRecordNumber);
        QFETCH(bool, countKnown);
        AlbumFile file;
        if (hugeRecordNumber) {
            sqlite3 *db = nullptr;
            sqlite3_open(file.path.toUtf8().constData(), &db);
            // The rowid change is made before the intact copy, so the copy and the damaged file
            // agree on it.
            QCOMPARE(sqlite3_exec(db, "UPDATE records SET rid = 4611686018427387904 WHERE AlbumID = 150", nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        QTemporaryDir intactDir;
        // The copy keeps the file's name because albumsIn opens the file through fileDef in a
        // given directory.
        QVERIFY(QFile::copy(file.path, intactDir.filePath(QFileInfo(file.path).fileName())));
        const std::map<qint64, Record> intact = albumsIn(intactDir.path());
        QCOMPARE(qint64(intact.size()), qint64(Albums));
        // Page stats are read before the damage, while dbstat can still read the file.
        const std::map<quint32, PageStat> pages = pageStats(file.path);
        quint32 pageSize = 0;
        {
            sqlite3 *db = nullptr;
            sqlite3_open(file.path.toUtf8().constData(), &db);
            sqlite3_stmt *stmt = nullptr;
            // The page size is read from the file, so damage offsets line up with real pages.
            sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
            sqlite3_step(stmt);
            pageSize = quint32(sqlite3_column_int(stmt, 0));
            sqlite3_finalize(stmt);
            sqlite3_close(db);
        }
        std::set<quint32> damaged;
        {
            QFile f(file.path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            damaged = damage(f, pages, pageSize);
        }
        QVERIFY(!damaged.empty());
        // The number to expect comes from the intact layout and the set of pages the damage
        // touched.
        const qint64 expected = intactRecords(pages, damaged);

        const RepairResult result = repairFile(file.path, file.example);
        qInfo("%s", qPrintable(result.message));
        QCOMPARE(result.outcome, RepairResult::Repaired);
        QCOMPARE(result.recovered, expected);
        QCOMPARE(result.clashes, qint64(0));
        const std::map<qint64, Record> repaired = albumsIn(file.dir.path());
        QCOMPARE(qint64(repaired.size()), expected);
        // Each recovered album must exist in the intact file with the same values. With the count
        // already equal, no record is invented or altered.
        for (const auto &[id, record] : repaired) {
            QVERIFY2(intact.count(id), qPrintable(QStringLiteral("album %1 is not in the intact file").arg(id)));
            QVERIFY2(record.sameValues(intact.at(id)), qPrintable(QStringLiteral("album %1 differs").arg(id)));
        }
        // Fewer records than the damaged file held are said so plainly.
        if (countKnown) {
            // The damaged file's own count is still readable, so the message must give how many
            // records were lost.
            QCOMPARE(result.held, qint64(Albums));
            if (expected < Albums)
                QVERIFY(result.message.contains(QStringLiteral("%1 of them could not be recovered").arg(Albums - expected)));
        } else {
            QCOMPARE(result.held, qint64(-1));
            QVERIFY(result.message.contains("cannot be read"));
        }
        // Whatever the damage, the damaged file is kept.
        QVERIFY(QFile::exists(result.backup));
    }

    // The page size is found from the pages alone when the header is gone, and no page
    // number, pointer or chain in a file of one byte value leads outside it.
    void pageReaderOnBareBytes_data()
    {
        // Each row is a file of one byte value, or a header whose page size field reads 0xffff,
        // which is not a valid SQLite page size. None may yield a page size or any row.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("pageSize");
        QTest::newRow("nothing") << QByteArray() << 0u;
        QTest::newRow("zeros") << QByteArray(8192, '\0') << 0u;
        QTest::newRow("every byte 0x0d") << QByteArray(8192, '\x0d') << 0u;
        QTest::newRow("every byte 0xff") << QByteArray(65536 * 2, '\xff') << 0u;
        QByteArray header("SQLite format 3\0", 16);
        header += QByteArray(4096 - 16, '\xff');
        QTest::newRow("a header with a page size of 65535") << header << 0u;
    }
    void pageReaderOnBareBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, pageSize);
        // recoverRows works on the raw bytes alone, with no file or layout.
        const PageRecovery pages = recoverRows(bytes);
        QCOMPARE(pages.pageSize, pageSize);
        QVERIFY(pages.rows.empty());
    }

    // A file of small pages with one long text over a chain of overflow pages and short rows.
    // Damage to the chain loses that row alone; a chain that turns back on itself ends.
    void overflowChains_data()
    {
        QTest::addColumn<int>("turnBackTo"); // which earlier page of the chain the fourth names; -1 none
        QTest::addColumn<bool>("firstPageLost");
        QTest::addColumn<bool>("longRowKept");
        QTest::newRow("sound") << -1 << false << true;
        QTest::newRow("a chain back to its first page") << 0 << false << false;
        QTest::newRow("a page naming itself") << 3 << false << false;
        QTest::newRow("first page gone, page size guessed") << -1 << true << true;
    }
    void overflowChains()
    {
        QFETCH(int, turnBackTo);
        QFETCH(bool, firstPageLost);
        QFETCH(bool, longRowKept);
        QTemporaryDir dir;
        const QString path = dir.filePath("small.db");
        // 5000 bytes over 512-byte pages need a chain of about ten overflow pages, which the size
        // check below requires.
        const QByteArray longText(5000, 'L');
        {
            sqlite3 *db = nullptr;
            sqlite3_open(path.toUtf8().constData(), &db);
            // The page size is set before the first table so the new file is created with it.
            sqlite3_exec(db, "PRAGMA page_size = 512; CREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT);", nullptr, nullptr,
                         nullptr);
            for (int n = 1; n <= 20; ++n)
                sqlite3_exec(db, qPrintable(QStringLiteral("INSERT INTO t(b) VALUES('row %1')").arg(n)), nullptr, nullptr,
                             nullptr);
            sqlite3_exec(db, ("INSERT INTO t(b) VALUES('" + longText + "')").constData(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        std::vector<quint32> chain;
        for (const auto &[page, stat] : pageStats(path))
            if (stat.type == "overflow")
                chain.push_back(page); // one chain, allocated in order
        QVERIFY(chain.size() > 8);
        QByteArray bytes = contents(path);
        if (turnBackTo >= 0) {
            const quint32 to = chain[size_t(turnBackTo)];
            // The first four bytes of an overflow page name the next page, big-endian. Overwriting
            // those of the fourth page makes it point back to an earlier page or to itself.
            const qsizetype at = qsizetype(chain[3] - 1) * 512;
            bytes[at] = char(to >> 24), bytes[at + 1] = char(to >> 16), bytes[at + 2] = char(to >> 8), bytes[at + 3] = char(to);
        }
        if (firstPageLost)
            bytes.replace(0, 512, QByteArray(512, '\0'));
        const PageRecovery pages = recoverRows(bytes);
        QCOMPARE(pages.pageSize, 512u);
        QCOMPARE(pages.headerSound, !firstPageLost);
        std::set<QByteArray> texts;
        for (const StoredRow &row : pages.rows)
            if (row.values.size() == 2 && row.values[0].kind == StoredValue::Null)
                texts.insert(row.values[1].bytes);
        QCOMPARE(texts.count(longText), size_t(longRowKept));
        // The 20 short rows always come back. The long row comes back only while its chain is
        // whole.
        QCOMPARE(texts.size(), size_t(20 + longRowKept));
        // A broken chain counts as exactly one broken cell, the long row's.
        QCOMPARE(pages.brokenCells, qint64(!longRowKept));
    }

    void batchRunWithoutWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("damage");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // The arguments exactly as the file manager passes them, marks included.
        const QStringList managerForm{"--batch", "crxalbum.tps?", "?", "/E:crxalbum.tpe?", "/K"};
        QTest::newRow("sound") << managerForm << false << 0 << "is sound";
        QTest::newRow("damaged") << managerForm << true << 1 << "was repaired";
        // Without --batch and with no display in the environment, the program must still run
        // without a window.
        QTest::newRow("no display, no --batch") << managerForm.mid(1) << true << 1 << "was repaired";
        QTest::newRow("no file") << QStringList{"--batch", "none.tps"} << false << 2 << "There is no file";
    }
    void batchRunWithoutWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, damage);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        AlbumFile file;
        if (damage) {
            QFile f(file.path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites the first 4096 bytes, which hold the header.
            overwritten(f, 1, 4096);
        }
        QProcess crxfix;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing these leaves no display or platform for a window.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        crxfix.setProcessEnvironment(environment);
        crxfix.setWorkingDirectory(file.dir.path());
        // CRXFIX_PROGRAM names the program's path.
        crxfix.start(QStringLiteral(CRXFIX_PROGRAM), arguments);
        QVERIFY(crxfix.waitForFinished(-1));
        QCOMPARE(crxfix.exitStatus(), QProcess::NormalExit);
        QCOMPARE(crxfix.exitCode(), exitCode);
        QVERIFY2(QString::fromUtf8(crxfix.readAllStandardOutput() + crxfix.readAllStandardError()).contains(says),
                 qPrintable(says));
    }

    void structureExample()
    {
        SongFile file;
        const QString text = QString::fromUtf8(contents(file.example));
        QVERIFY(text.startsWith("label=Cantorix\nlayout="));
        QVERIFY(text.contains("field=Artist text 50\n"));
        QVERIFY(text.contains("key=SongsByArtist Artist,Title,Mix dup\n"));
        QCOMPARE(exampleLabel(file.example), QStringLiteral("Cantorix"));
        // exampleName swaps an extension for .tpe, or adds .tpe when there is none.
        QCOMPARE(exampleName("crxdata.tps"), QStringLiteral("crxdata.tpe"));
        QCOMPARE(exampleName("crxdata"), QStringLiteral("crxdata.tpe"));
    }
};

QTEST_MAIN(TestCrxfix)
#include "tst_crxfix.moc"
