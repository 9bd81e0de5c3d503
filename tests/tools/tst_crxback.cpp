// The backup program: consistent copies while the catalogue is written to,
// the list of backups, and a restore that keeps the state it replaces.
#include "backup.h"
#include "data/datafile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace crx;

namespace {

// Clears the buffer first so that no field of the record added before carries over into this one.
// The test fails unless add() reports NoError.
void addMedia(DataFile &media, const QString &name)
{
    media.buffer().clear();
    media.buffer().set("Media", name);
    QCOMPARE(media.add(), int(NoError));
}

// Reads every Media record of the catalogue in dir, in the order setToStart(-1) gives. If the file
// cannot be opened it returns the single entry "cannot open", so a comparison fails with a
// readable list rather than an empty one.
QStringList names(const QString &dir)
{
    DataFile media(fileDef(FileId::Media), dir);
    QStringList out;
    if (media.open() != NoError)
        return {"cannot open"};
    media.setToStart(-1);
    while (media.next() == NoError)
        out << media.buffer().get("Media").toString();
    return out;
}

} // namespace

class TestCrxBack : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backupIsConsistentWhileTheCatalogueIsWritten();
    void restorePutsTheBackupBackAndKeepsTheState();
    void restoreOfNothingChangesNothing();
};

void TestCrxBack::backupIsConsistentWhileTheCatalogueIsWritten()
{
    QTemporaryDir dir;
    DataFile media(fileDef(FileId::Media), dir.path());
    QCOMPARE(media.create(), int(NoError));
    addMedia(media, "CD");
    // Another program is in the middle of a change it has not committed.
    QCOMPARE(media.stream(), int(NoError));
    // After stream() this second record is part of a change that has not been committed yet, so a
    // consistent copy must not hold it.
    addMedia(media, "LP");

    QString error;
    const QString folder = crxback::backUp(dir.path(), &error);
    QVERIFY2(!folder.isEmpty(), qPrintable(error));
    // Only the committed "CD" is in the copy. "LP" is still pending in the open DataFile.
    QCOMPARE(names(folder), QStringList({"CD"}));
    // Committing "LP" only after the copy shows that the backup was taken mid-change. It is still
    // the only backup.
    QCOMPARE(media.flush(), int(NoError));
    QCOMPARE(crxback::backups(dir.path()).size(), 1);
    QCOMPARE(crxback::backups(dir.path()).first(), QFileInfo(folder).fileName());
}

void TestCrxBack::restorePutsTheBackupBackAndKeepsTheState()
{
    QTemporaryDir dir;
    {
        // Each DataFile lives in its own block so it is gone before the backup or restore works on
        // the directory.
        DataFile media(fileDef(FileId::Media), dir.path());
        QCOMPARE(media.create(), int(NoError));
        addMedia(media, "CD");
    }
    QString error;
    const QString first = QFileInfo(crxback::backUp(dir.path(), &error)).fileName();
    {
        DataFile media(fileDef(FileId::Media), dir.path());
        QCOMPARE(media.open(), int(NoError));
        addMedia(media, "Vinyl");
    }
    // restore takes the backup's folder name as backups() lists it, not the full path backUp
    // returned.
    QVERIFY2(crxback::restore(dir.path(), first, &error), qPrintable(error));
    QCOMPARE(names(dir.path()), QStringList({"CD"}));
    // The state the restore replaced is a backup of its own.
    const QStringList all = crxback::backups(dir.path());
    QCOMPARE(all.size(), 2);
    // The test expects backups() to list the backup made by the restore first, and that backup
    // holds both records from before the restore.
    QCOMPARE(names(QDir(dir.filePath("backups")).filePath(all.first())), QStringList({"CD", "Vinyl"}));
}

void TestCrxBack::restoreOfNothingChangesNothing()
{
    QTemporaryDir dir;
    {
        DataFile media(fileDef(FileId::Media), dir.path());
        QCOMPARE(media.create(), int(NoError));
        addMedia(media, "CD");
    }
    QString error;
    // A name that matches no backup must fail with a message, leave the records as they were, and
    // make no backup of the current state.
    QVERIFY(!crxback::restore(dir.path(), "no such backup", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(names(dir.path()), QStringList({"CD"}));
    QVERIFY(crxback::backups(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestCrxBack)
#include "tst_crxback.moc"
