// Line files: lines read up to their width in UTF-8 or Latin-1, lines
// written, and the event log's layout.
#include "data/linefile.h"
#include "data/result.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace crx;

class TestLineFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linesAreReadUpToTheirWidth();
    void missingFileIsReported();
    void eventLogEntriesArePaddedSideBySide();
};

void TestLineFile::linesAreReadUpToTheirWidth()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CDDB_LOG.TXT");
    {
        // The inner block closes the file before LineFile opens it, so every byte written is on
        // disk by then.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This line is UTF-8 with a CR LF ending, and next() must return it without either end
        // character.
        f.write("DTITLE=Bj\xc3\xb6rk / Post\r\n");
        // Bytes that are not valid UTF-8 are read as Latin-1, so each 0xE9 byte comes back as é.
        f.write("TTITLE0=Army of Me \xe9t\xe9\n"); // Latin-1
        // The import width cuts this 2000-character line to 1024 characters. The following next()
        // already returns the last line, so the rest of the long line is skipped, not returned as
        // a line of its own.
        f.write(QByteArray(2000, 'a') + "\n");
        f.write("last line without an end");
    }
    LineFile in(LineFile::ImportWidth);
    in.setName(path);
    QCOMPARE(in.open(), int(NoError));
    QString line;
    QCOMPARE(in.next(line), int(NoError));
    QCOMPARE(line, QString("DTITLE=Björk / Post"));
    QCOMPARE(in.next(line), int(NoError));
    QCOMPARE(line, QString("TTITLE0=Army of Me été"));
    QCOMPARE(in.next(line), int(NoError));
    QCOMPARE(line.size(), 1024);
    QCOMPARE(in.next(line), int(NoError));
    QCOMPARE(line, QString("last line without an end"));
    // After the last line, next() reports RecordNotAvailable instead of giving an empty line.
    QCOMPARE(in.next(line), int(RecordNotAvailable));

    LineFile out(LineFile::ExportWidth);
    out.setName(dir.filePath("out.csv"));
    // create() makes a new file to write, and each add() writes one line.
    QCOMPARE(out.create(), int(NoError));
    QCOMPARE(out.add("\"Björk\",\"Post\""), int(NoError));
    out.close();
    QFile written(dir.filePath("out.csv"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Written text is UTF-8, and each line ends with a bare LF.
    QCOMPARE(written.readAll(), QByteArray("\"Bj\xc3\xb6rk\",\"Post\"\n"));
}

void TestLineFile::missingFileIsReported()
{
    LineFile in(LineFile::ImportWidth);
    in.setName("/nonexistent/CDDB_LOG.TXT");
    QCOMPARE(in.open(), int(FileNotFound));
    QString line;
    // A failed open leaves the file closed, so next() reports FileNotOpen instead of reading.
    QCOMPARE(in.next(line), int(FileNotOpen));
}

void TestLineFile::eventLogEntriesArePaddedSideBySide()
{
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 12, 10), QTime(14, 5));
    QCOMPARE(appendEventLog(dir.path(), "Read CD", "Tracks: 12", when), int(NoError));
    QCOMPARE(appendEventLog(dir.path(), "Read CD", "Done", when), int(NoError));
    QFile log(dir.filePath("CRXEvent.LOG"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Each entry ends with a newline, so splitting two entries gives three parts, and the last one
    // is empty.
    QCOMPARE(lines.size(), 3);
    const QString first = QString::fromUtf8(lines[0]);
    // Entries have fixed columns. The date takes the first 12 characters, the first text the 30
    // characters from 22, and the second text starts at 52. The whole line is padded to 102
    // characters.
    QCOMPARE(first.size(), 102);
    QCOMPARE(first.left(12), QString("DEC 10,2026 "));
    QCOMPARE(first.mid(22, 30).trimmed(), QString("Read CD"));
    QCOMPARE(first.mid(52).trimmed(), QString("Tracks: 12"));
}

QTEST_GUILESS_MAIN(TestLineFile)
#include "tst_linefile.moc"
