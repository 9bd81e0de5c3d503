// The structure example the File Manager's Fix writes before it starts crxfix,
// for the files that may lie where a catalogue file should be: a file that
// still reads as a database must be a catalogue file of the layout; one whose
// first page is damaged is described by the layout only when the caller knows
// it as the program's own file. The file itself is never changed.
#include "data/datafile.h"
#include "data/result.h"
#include "data/schema.h"
#include "filehelpers.h"
#include "maintenance/structureexample.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Each value picks what codes() leaves at crxdata.tps before the call. HeaderOverwritten and
// SchemaPageOverwritten start from an intact catalogue file and then overwrite part of it. Missing
// leaves nothing there.
enum Contents { Sound, HeaderOverwritten, SchemaPageOverwritten, AlbumFile, AnotherDatabase, Empty, Missing };

// A file of the layout with a few numbered records, at its disk name in the directory.
QString catalogueFile(FileId id, const QString &directory)
{
    // Builds a fresh file of the given layout and adds records 1 to 20 one at a time. Any add that
    // fails ends the whole test run through qFatal, because every case in codes() relies on a
    // complete file.
    const FileDef &def = fileDef(id);
    DataFile file(def, directory);
    file.create();
    file.open();
    for (int n = 1; n <= 20; ++n) {
        file.buffer().clear();
        // Only the first component of the primary key is set, to n, so the 20 records get the
        // distinct keys 1 to 20 and all other fields stay cleared.
        file.buffer().set(def.fieldName(def.keys[size_t(def.primaryKey())].components.front()), n);
        if (file.add() != NoError)
            qFatal("record %d of the %s file: %s", n, qPrintable(def.label), qPrintable(lastResult().text));
    }
    // The path is read while the file is still open, before close().
    const QString path = file.path();
    file.close();
    return path;
}

// Replaces the bytes from `from` up to `to` with the same number of filler bytes, so the file
// keeps its length. For example, overwrite(path, 100, 4096) rewrites 3996 bytes and leaves byte 0
// to 99 as they were.
void overwrite(const QString &path, qint64 from, qint64 to)
{
    QByteArray bytes = fileContents(path);
    bytes.replace(from, to - from, QByteArray(to - from, '\x5a'));
    writeFileContents(path, bytes);
}

} // namespace

class TestStructureExample : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Column "listed" picks FileKnown::AsListedFile over FileKnown::ByItsBytes. Column "exampleAt"
    // is relative to the test's directory. Column "code" is what ds_MakeExample must return. A '0'
    // must give a copy of the intact file's example, '3' must fill the error text, and every other
    // code must leave no example.
    void codes_data()
    {
        QTest::addColumn<int>("contents");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("exampleAt");
        QTest::addColumn<QChar>("code");
        QTest::newRow("sound") << int(Sound) << false << "crxdata.tpe" << QChar('0');
        QTest::newRow("header overwritten, known only by its bytes")
            << int(HeaderOverwritten) << false << "crxdata.tpe" << QChar('2');
        QTest::newRow("header overwritten, a listed file") << int(HeaderOverwritten) << true << "crxdata.tpe" << QChar('0');
        QTest::newRow("schema page overwritten, the header whole")
            << int(SchemaPageOverwritten) << false << "crxdata.tpe" << QChar('0');
        QTest::newRow("an empty listed file") << int(Empty) << true << "crxdata.tpe" << QChar('0');
        QTest::newRow("an album file in the songs' place") << int(AlbumFile) << true << "crxdata.tpe" << QChar('2');
        QTest::newRow("a database naming no layout of ours") << int(AnotherDatabase) << true << "crxdata.tpe" << QChar('2');
        QTest::newRow("no file") << int(Missing) << true << "crxdata.tpe" << QChar('1');
        // The folder "gone" is never created, so the example cannot be written even though the
        // file is one the layout would describe.
        QTest::newRow("the example's folder gone") << int(HeaderOverwritten) << true << "gone/crxdata.tpe" << QChar('3');
    }
    void codes()
    {
        QFETCH(int, contents);
        QFETCH(bool, listed);
        QFETCH(QString, exampleAt);
        QFETCH(QChar, code);
        // The reference example is made in its own directory, so its catalogue file cannot clash
        // with the file under test at crxdata.tps.
        QTemporaryDir dir, soundDir;
        QString error;
        const QString soundExample = soundDir.filePath("sound.tpe");
        // The example made from an intact file is what every '0' row is compared against.
        QCOMPARE(ds_MakeExample(fileDef(FileId::Cantorix), catalogueFile(FileId::Cantorix, soundDir.path()), soundExample,
                                error),
                 QChar('0'));

        const QString path = dir.filePath("crxdata.tps");
        if (contents == AlbumFile)
            QVERIFY(QFile::rename(catalogueFile(FileId::Album, dir.path()), path));
        else if (contents == AnotherDatabase)
            runSql(path, "CREATE TABLE file_info(label TEXT); CREATE TABLE records(a); INSERT INTO file_info VALUES('');");
        else if (contents == Empty)
            writeFileContents(path, QByteArray());
        else if (contents != Missing)
            catalogueFile(FileId::Cantorix, dir.path());
        if (contents == HeaderOverwritten)
            overwrite(path, 0, 100);
        else if (contents == SchemaPageOverwritten)
            overwrite(path, 100, 4096);
        // A missing file reads as an empty array, so the Missing row compares empty with empty.
        const auto stored = [&path] { return QFile::exists(path) ? fileContents(path) : QByteArray(); };
        const QByteArray before = stored();

        const QString example = dir.filePath(exampleAt);
        // The error is cleared because the reference call above may have filled it.
        error.clear();
        QCOMPARE(ds_MakeExample(fileDef(FileId::Cantorix), path, example, error,
                                listed ? FileKnown::AsListedFile : FileKnown::ByItsBytes),
                 code);
        // The file must not change, whatever code is returned.
        QCOMPARE(stored(), before);
        QCOMPARE(error.isEmpty(), code != '3');
        if (code == '0')
            QCOMPARE(fileContents(example), fileContents(soundExample));
        else
            QVERIFY(!QFile::exists(example));
    }
};

QTEST_MAIN(TestStructureExample)
#include "tst_structureexample.moc"
