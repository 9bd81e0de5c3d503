// A catalogue file damaged behind the program's back: the songs file with one
// of its record pages overwritten. Reading it through the song list or a pass
// tells the person which file failed and how, in the storage engine's own words.
#include "catalogue/selectfilenumber.h"
#include "data/datafile.h"
#include "data/settings.h"
#include "engine/batchprocess.h"
#include "filehelpers.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "ui/processwindow.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace crx;
using namespace crx::test;

namespace {

// The page numbers of a table's leaf pages, as SQLite itself reads the file.
QList<int> leafPages(const QString &path, const char *table)
{
    QList<int> out;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        out << sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace

class TestDamagedCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The song list as it opens, and a pass over the songs in key order (as the housekeeping
    // passes make), meet the damaged page.
    void aDamagedRecordPageIsNamedInItsMessage_data()
    {
        QTest::addColumn<bool>("inAPass");
        QTest::addColumn<bool>("firstPage"); // else a page in the middle of the file
        QTest::newRow("the song list") << false << false;
        QTest::newRow("a pass, its first read") << true << true;
        QTest::newRow("a pass, a later read") << true << false;
    }
    void aDamagedRecordPageIsNamedInItsMessage()
    {
        QFETCH(bool, inAPass);
        QFETCH(bool, firstPage);
        QTemporaryDir dir;
        settings() = Settings();
        ScriptedInteraction person;
        const QString path = dir.filePath("crxdata.tps");
        {
            FileSet files(dir.path());
            DataFile &songs = files.use(FileId::Cantorix);
            songs.stream();
            for (int id = 1; id <= 2000; ++id) {
                songs.buffer().clear();
                songs.buffer().set("MUS:ID", id);
                songs.buffer().set("MUS:Artist", "Artist");
                songs.buffer().set("MUS:Title", QStringLiteral("Song %1").arg(id));
                QCOMPARE(songs.add(), int(NoError));
            }
            songs.flush();
            files.release(FileId::Cantorix);
        }
        const QList<int> leaves = leafPages(path, "records");
        QVERIFY(leaves.size() > 10);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray header = file.read(18);
        const int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
        QVERIFY(file.seek(qint64((firstPage ? leaves.first() : leaves[leaves.size() / 2]) - 1) * pageSize));
        file.write(QByteArray(pageSize, '\xa5'));
        file.close();

        FileSet files(dir.path());
        if (inAPass) {
            int read = 0;
            BatchProcess pass(files, FileId::Cantorix, "MUS:SongsByArtist", [&read](DataFile &) {
                ++read;
                return BatchProcess::Work::Done;
            });
            ProcessWindow window(pass, "Reading Songs");
            QCOMPARE(window.run(), Response::Cancelled);
            QVERIFY(read < 2000);
        } else {
            SelectFileNumber list(files);
            QVERIFY(!list.start());
        }
        QCOMPARE(person.shown.size(), 1);
        QCOMPARE(person.shown[0].title, QStringLiteral("Record Retrieval Error"));
        const QString sqliteSays = QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT));
        QCOMPARE(person.shown[0].text, QStringLiteral("Error: (Invalid Data File (36): %1 (%2) in crxdata.tps) attempting "
                                                      "to access a record from the Cantorix file.  Returning to "
                                                      "previous window.")
                                           .arg(sqliteSays)
                                           .arg(SQLITE_CORRUPT));
    }

    // A read that fails later in a pass, after the tick's writes: the message tells the read's
    // result, not the writes' "No Error".
    void aPassThatLosesItsFileMidwayTellsWhy()
    {
        QTemporaryDir dir;
        settings() = Settings();
        ScriptedInteraction person;
        FileSet files(dir.path());
        DataFile &songs = files.use(FileId::Cantorix);
        songs.stream();
        for (int id = 1; id <= 100; ++id) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", id);
            songs.buffer().set("MUS:Artist", QStringLiteral("Artist %1").arg(id, 3, 10, QChar('0')));
            QCOMPARE(songs.add(), int(NoError));
        }
        songs.flush();
        int read = 0;
        BatchProcess pass(files, FileId::Cantorix, "MUS:SongsByArtist", [&read](DataFile &file) {
            if (++read == 40)
                file.close();
            return BatchProcess::Work::Done;
        });
        pass.writesTo(FileId::Artists);
        ProcessWindow window(pass, "Reading Songs");
        QCOMPARE(window.run(), Response::Cancelled);
        files.release(FileId::Cantorix);
        QCOMPARE(read, 40);
        QCOMPARE(person.shown.size(), 1);
        QCOMPARE(person.shown[0].text, QStringLiteral("Error: (File Not Open (37)) attempting to access a record from "
                                                      "the Cantorix file.  Returning to previous window."));
    }
};

QTEST_MAIN(TestDamagedCatalogue)
#include "tst_damaged_catalogue.moc"
