// DiscTalk against a CDDB server the test runs on 127.0.0.1 and against a
// local xmcd collection: what lands in CDDB_LOG.TXT and DISCTALK.INI for
// single, several and no matches, and that errors, slow and malformed
// replies change nothing.
#include "cddbserver.h"
#include "data/profile.h"
#include "disctalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx::test;

namespace {

const QByteArray Query = "18026003 3 150 15239 29625 610";
// An xmcd record with LF line ends. The read replies wrap it in a "210" status line and a "."
// line, both with CRLF, and a good run must leave exactly these bytes in CDDB_LOG.TXT.
const QByteArray Record = "# xmcd\nDISCID=18026003\nDTITLE=ABBA / Gold\nTTITLE0=Dancing Queen\nTTITLE1=Waterloo\n"
                          "TTITLE2=SOS\n";

// Stands in for the person. choose keeps what it was offered and returns the preset index, where
// -1 picks nothing. tell collects every message, so a test can check that nothing was asked or how
// many things were told.
class ScriptedAsker : public disctalk::Asker
{
public:
    int choose(const QList<disctalk::Match> &matches) override
    {
        offered = matches;
        return choice;
    }
    void tell(const QString &error) override { told << error; }
    int choice = -1;
    QList<disctalk::Match> offered;
    QStringList told;
};

} // namespace

class TestDiscTalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function. Replacing the unique_ptrs destroys the previous directory
    // and server, so every function starts with a new INI and a server on a new port.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        server = std::make_unique<CddbServer>();
        ini = dir->filePath("DISCTALK.INI");
        crx::writeProfile(ini, "CDDB", "CDDB", QString::fromLatin1(Query));
        // "before" is a marker: a run that takes no match must leave this Category unchanged.
        crx::writeProfile(ini, "CDDB", "Category", "before");
        // Each replies row overwrites this with its own automatic flag.
        crx::writeProfile(ini, "Default", "AutomaticMode", "Y");
        crx::writeProfile(ini, "Settings", "Server", "127.0.0.1");
        // The port comes from the server created just above, so the INI always points at this
        // test's own server.
        crx::writeProfile(ini, "Settings", "Port", QString::number(server->port()));
        crx::writeProfile(ini, "Settings", "Path", "/~cddb/cddb.cgi");
        crx::writeProfile(ini, "Settings", "EmailAddress", "anna@example.org");
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("told");
        // The one read reply shared by the rows that do not test a broken read.
        const QByteArray read = "210 rock 18026003\r\n" + Record + ".\r\n";
        QTest::newRow("one match") << QByteArray("200 rock 18026003 ABBA / Gold\r\n") << read << true << -1 << 0
                                   << "rock" << "";
        QTest::newRow("exact matches, automatic takes the first")
            << QByteArray("210 Found exact matches\r\nrock 18026003 ABBA / Gold\r\nmisc 18026003 Other\r\n.\r\n")
            << read << true << -1 << 0 << "rock" << "";
        // With choice 1 the second offered line is taken. Here that is "rock", so Category becomes
        // rock even though the first listed match is misc.
        QTest::newRow("inexact, the person chooses the second")
            << QByteArray("211 Found inexact matches\r\nmisc 18026003 Other\r\nrock 18026003 ABBA / Gold\r\n.\r\n")
            << read << false << 1 << 0 << "rock" << "";
        // Automatic mode does not pick from inexact matches, so the run ends with status 1 and
        // Category stays "before".
        QTest::newRow("inexact, automatic takes none")
            << QByteArray("211 Found inexact matches\r\nrock 18026003 ABBA / Gold\r\n.\r\n") << read << true << -1 << 1
            << "before" << "";
        QTest::newRow("the person chooses none")
            << QByteArray("210 Found exact matches\r\nrock 18026003 ABBA / Gold\r\nmisc 18026003 Other\r\n.\r\n")
            << read << false << -1 << 1 << "before" << "";
        QTest::newRow("one match is taken without asking")
            << QByteArray("200 rock 18026003 ABBA / Gold\r\n") << read << false << -1 << 0 << "rock" << "";
        QTest::newRow("one exact match in a list is taken without asking")
            << QByteArray("210 Found exact matches\r\nrock 18026003 ABBA / Gold\r\n.\r\n") << read << false << -1
            << 0 << "rock" << "";
        QTest::newRow("a record without its DISCID")
            << QByteArray("200 rock 18026003 ABBA / Gold\r\n")
            << QByteArray("210 rock 18026003\r\nDTITLE=ABBA / Gold\r\nTTITLE0=SOS\r\n.\r\n") << true << -1 << 2
            << "before" << "not a disc record: it has no DISCID line";
        QTest::newRow("a record without its DTITLE")
            << QByteArray("200 rock 18026003 ABBA / Gold\r\n")
            << QByteArray("210 rock 18026003\r\nDISCID=18026003\r\nTTITLE0=SOS\r\n.\r\n") << true << -1 << 2
            << "before" << "not a disc record: it has no DTITLE line";
        QTest::newRow("no match") << QByteArray("202 No match found\r\n") << read << true << -1 << 1 << "before" << "";
        QTest::newRow("server error") << QByteArray("500 Command syntax error\r\n") << read << true << -1 << 2
                                      << "before" << "says: 500 Command syntax error";
        QTest::newRow("an HTML page") << QByteArray("<html><body>Gateway Timeout</body></html>") << read << true << -1
                                      << 2 << "before" << "not a CDDB reply";
        QTest::newRow("a list without its end")
            << QByteArray("210 Found exact matches\r\nrock 18026003 ABBA / Gold\r\n") << read << true << -1 << 2
            << "before" << "closing line";
        QTest::newRow("a record without its end") << QByteArray("200 rock 18026003 ABBA / Gold\r\n")
                                                  << QByteArray("210 rock 18026003\r\n" + Record) << true << -1 << 2
                                                  << "before" << "closing line";
        // The query asked for 18026003 but the read answers for 99999999, so the record is
        // refused.
        QTest::newRow("another disc's record") << QByteArray("200 rock 18026003 ABBA / Gold\r\n")
                                               << QByteArray("210 rock 99999999\r\n" + Record + ".\r\n") << true << -1
                                               << 2 << "before" << "not the disc asked for";
        // A 2000-byte title line goes past the line limit that the expected message names.
        QTest::newRow("an over-long line") << QByteArray("200 rock 18026003 ABBA / Gold\r\n")
                                           << QByteArray("210 rock 18026003\r\nTTITLE0=" + QByteArray(2000, 'x')
                                                         + "\r\n.\r\n")
                                           << true << -1 << 2 << "before" << "longer than 1024";
        QTest::newRow("a read error") << QByteArray("200 rock 18026003 ABBA / Gold\r\n")
                                      << QByteArray("401 rock 18026003 No such CD entry in database.\r\n") << true << -1
                                      << 2 << "before" << "401";
    }
    // Across the rows, status 0 means a record was written, 1 means no match was taken and 2 means
    // an error. Only status 2 also tells the person something.
    void replies()
    {
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, read);
        QFETCH(bool, automatic);
        QFETCH(QString, told);
        server->replies = {{"query", query}, {"read", read}};
        crx::writeProfile(ini, "Default", "AutomaticMode", automatic ? "Y" : "N");
        QFETCH(int, choice);
        ScriptedAsker asker;
        asker.choice = choice;
        const int status = disctalk::run(dir->path(), asker);
        QTEST(status, "status");
        QTEST(crx::readProfile(ini, "CDDB", "Category"), "category");
        // The log is written only on success, so the check runs both ways: any failing row must
        // leave no file behind.
        QCOMPARE(QFile::exists(dir->filePath("CDDB_LOG.TXT")), status == 0);
        // Only rows that chose nothing reach here with status 0, and they must have been served
        // without the asker being consulted.
        if (status == 0 && choice < 0)
            QCOMPARE(asker.offered.size(), 0);
        if (told.isEmpty())
            QCOMPARE(asker.told, QStringList());
        else
            QVERIFY2(asker.told.size() == 1 && asker.told[0].contains(told), qPrintable(asker.told.join('|')));
        QCOMPARE(server->commands.value(0), QStringLiteral("cddb query ") + QString::fromLatin1(Query));
        QCOMPARE(server->hellos.value(0).section(' ', 0, 0), QStringLiteral("anna"));
        QVERIFY(server->hellos.value(0).endsWith(" Cantorix 2.07 proto=6"));
        if (status == 0) {
            QFile log(dir->filePath("CDDB_LOG.TXT"));
            QVERIFY(log.open(QIODevice::ReadOnly));
            // Byte for byte: the CRLFs from the server come out as LF, and neither the "210" line
            // nor the closing "." reaches the log.
            QCOMPARE(log.readAll(), Record);
            // The read uses the category and disc id of the match that was taken: "rock" even in
            // the row where it is listed second.
            QCOMPARE(server->commands.value(1), QStringLiteral("cddb read rock 18026003"));
        }
    }

    // Each line of a reply is read as UTF-8, or as Windows-1252 when it is not UTF-8, and
    // written in UTF-8.
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("log");
        // The bytes \xf6 and \x96 do not form valid UTF-8, so the line is read as Windows-1252.
        // The expected log holds U+00F6 and U+2013 written as UTF-8.
        QTest::newRow("Windows-1252") << QByteArray("DISCID=18026003\r\nDTITLE=Bj\xf6rk / Post \x96 Live\r\n")
                                      << QStringLiteral("DISCID=18026003\nDTITLE=Bj\u00f6rk / Post \u2013 Live\n");
        // Decoding is chosen line by line: only the TTITLE0 line falls back to Windows-1252, and
        // the UTF-8 lines around it are kept as they are.
        QTest::newRow("one Windows-1252 line among UTF-8 ones")
            << QByteArray("DISCID=18026003\r\nDTITLE=Bj\xc3\xb6rk / Post\r\nTTITLE0=Caf\xe9\r\n"
                          "TTITLE1=H\xc3\xa4gar\r\n")
            << QStringLiteral("DISCID=18026003\nDTITLE=Bj\u00f6rk / Post\nTTITLE0=Caf\u00e9\nTTITLE1=H\u00e4gar\n");
    }
    void decoding()
    {
        QFETCH(QByteArray, record);
        // The query reply also carries a non-UTF-8 byte in its title; the run must still succeed
        // with status 0.
        server->replies = {{"query", "200 misc 18026003 Bj\xf6rk / Post\r\n"},
                           {"read", "210 misc 18026003\r\n" + record + ".\r\n"}};
        ScriptedAsker asker;
        QCOMPARE(disctalk::run(dir->path(), asker), 0);
        QFile log(dir->filePath("CDDB_LOG.TXT"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QTEST(QString::fromUtf8(log.readAll()), "log");
    }

    // A number setting outside its bounds is told and its default used: the look-up goes on.
    void settingsOutOfBounds_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("told");
        // 3000000 seconds is outside 1 to 600, so it is refused rather than used.
        QTest::newRow("a timeout that would overflow")
            << "Timeout" << "3000000" << "Timeout=3000000 in DISCTALK.INI is not a number from 1 to 600: 20 is used instead.";
        QTest::newRow("no timeout") << "Timeout" << "0"
                                    << "Timeout=0 in DISCTALK.INI is not a number from 1 to 600: 20 is used instead.";
        QTest::newRow("a timeout in words") << "Timeout" << "soon"
                                            << "Timeout=soon in DISCTALK.INI is not a number from 1 to 600: 20 is used "
                                               "instead.";
    }
    void settingsOutOfBounds()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        crx::writeProfile(ini, "Settings", key, value);
        server->replies = {{"query", "200 rock 18026003 ABBA / Gold\r\n"},
                           {"read", "210 rock 18026003\r\n" + Record + ".\r\n"}};
        ScriptedAsker asker;
        // A refused setting does not stop the run: it still succeeds, now with the default
        // timeout.
        QCOMPARE(disctalk::run(dir->path(), asker), 0);
        QFETCH(QString, told);
        // The message must be the only one told, word for word.
        QCOMPARE(asker.told, QStringList{told});
    }

    // A port outside 1 to 65535 is refused the same way; the default port 80 is not the test
    // server's, so only what the settings say is looked at.
    void aPortOutOfBounds()
    {
        crx::writeProfile(ini, "Settings", "Port", "70000");
        // readSettings is called directly. A full run with port 80 would never reach the test
        // server, so only the refused value and its message are checked.
        const disctalk::Settings s = disctalk::readSettings(dir->path());
        QCOMPARE(s.port, 80);
        QCOMPARE(s.refused,
                 QStringList{"Port=70000 in DISCTALK.INI is not a number from 1 to 65535: 80 is used instead."});
    }

    void aServerThatDoesNotAnswer()
    {
        // The server is made to answer too late, and with Timeout 1 the run gives up after one
        // second with status 2.
        server->slow = true;
        crx::writeProfile(ini, "Settings", "Timeout", "1");
        ScriptedAsker asker;
        QCOMPARE(disctalk::run(dir->path(), asker), 2);
        QVERIFY2(asker.told.value(0).contains("did not answer within 1 seconds"), qPrintable(asker.told.join('|')));
        QVERIFY(!QFile::exists(dir->filePath("CDDB_LOG.TXT")));
    }

    // The local collection is looked in first; without a server, only there.
    void aLocalCollection()
    {
        // The collection keeps one directory per category, holding one file per disc named by its
        // disc id.
        QDir(dir->path()).mkpath("xmcd/rock");
        QFile record(dir->filePath("xmcd/rock/18026003"));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(Record);
        record.close();
        crx::writeProfile(ini, "Settings", "LocalCddb", "xmcd");
        // An empty Server means no server is used, so the category can only come from the
        // collection, and the server sees no command.
        crx::writeProfile(ini, "Settings", "Server", "");
        ScriptedAsker asker;
        QCOMPARE(disctalk::run(dir->path(), asker), 0);
        QCOMPARE(crx::readProfile(ini, "CDDB", "Category"), QStringLiteral("rock"));
        QVERIFY(server->commands.isEmpty());
        // A query for a disc the collection does not hold gives status 1, and no log is created
        // for it.
        crx::writeProfile(ini, "CDDB", "CDDB", "0a0b0c01 1 150 9000");
        QFile::remove(dir->filePath("CDDB_LOG.TXT"));
        QCOMPARE(disctalk::run(dir->path(), asker), 1);
        QVERIFY(!QFile::exists(dir->filePath("CDDB_LOG.TXT")));
    }

    // What a local collection's file holds: a disc record is taken (one category without
    // asking, also when the person is asked otherwise); any other bytes are refused.
    void localRecords_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("told");
        QTest::newRow("a disc record") << Record << 0 << "";
        // Bytes that contain no DISCID line are refused the same way as a title without its disc.
        QTest::newRow("random bytes") << QByteArray("\x8f\x02\xd1Zq\x00\xff\x13\n\x7f\xc3(") << 2
                                      << "is not a disc record: it has no DISCID line";
        QTest::newRow("a title without its disc") << QByteArray("DTITLE=ABBA / Gold\n") << 2
                                                  << "is not a disc record: it has no DISCID line";
        QTest::newRow("a disc without its title") << QByteArray("# xmcd\nDISCID=18026003\n") << 2
                                                  << "is not a disc record: it has no DTITLE line";
    }
    void localRecords()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, told);
        QDir(dir->path()).mkpath("xmcd/rock");
        QFile record(dir->filePath("xmcd/rock/18026003"));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(file);
        record.close();
        crx::writeProfile(ini, "Settings", "LocalCddb", "xmcd");
        crx::writeProfile(ini, "Default", "AutomaticMode", "N");
        ScriptedAsker asker;
        QTEST(disctalk::run(dir->path(), asker), "status");
        QCOMPARE(asker.offered.size(), 0);
        QVERIFY(server->commands.isEmpty());
        if (told.isEmpty())
            QCOMPARE(asker.told, QStringList());
        else
            QVERIFY2(asker.told.size() == 1 && asker.told[0].contains(told), qPrintable(asker.told.join('|')));
        // A log is expected exactly in the row that tells nothing, the valid record.
        QCOMPARE(QFile::exists(dir->filePath("CDDB_LOG.TXT")), told.isEmpty());
    }

    void noQueryLine()
    {
        // Without a query line the run fails with status 2 before any command reaches the server.
        crx::writeProfile(ini, "CDDB", "CDDB", "");
        ScriptedAsker asker;
        QCOMPARE(disctalk::run(dir->path(), asker), 2);
        QVERIFY(server->commands.isEmpty());
    }

private:
    // These three are rebuilt by init for every test function; destroying a QTemporaryDir removes
    // its directory.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CddbServer> server;
    QString ini;
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDiscTalk)
#include "tst_disctalk.moc"
