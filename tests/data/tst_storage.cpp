// The storage engine's main paths: creating and opening files, key orders
// with their rules, reading by key and position, writing with duplicate-key
// and changed-by-another-station checks, transactions and bulk mode.
#include "data/transaction.h"
#include "storagefixture.h"

#include <sqlite3.h>

using namespace crx;
using namespace crx::test;

// Each private slot is a Qt Test function, run in declaration order. A slot ending in _data
// supplies the rows that its namesake fetches with QFETCH. Every test body here builds its own
// local Catalogue and opens the files it needs from it, so no DataFile, buffer or record carries
// over from one test to the next.
class TestStorage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createdFileOpensAgainWithItsRecords();
    void createNeverReplacesAFile();
    void theStockShellReadsTheFile();
    void countFollowsWritesFromAnywhere();
    void handlesKeepTheirOwnRecordOnOneFile();
    void aStepReadsInOneTransactionThatWritesAndMessagesEnd();
    void keyOrderIgnoresCaseAndKeepsEqualKeysInOrder();
    void accentedNamesSortWithTheirLetters();
    void uniqueKeysTellAccentsApartButNotLetterCase_data();
    void uniqueKeysTellAccentsApartButNotLetterCase();
    void optKeysLeaveOutBlankRecords();
    void setPositionsAtTheFirstRecordNotLess_data();
    void setPositionsAtTheFirstRecordNotLess();
    void readingBackwardsAndPastTheEnds();
    void getByKeyFindsOrMisses();
    void uniqueKeysRefuseAndNameTheKey_data();
    void uniqueKeysRefuseAndNameTheKey();
    void blankUniqueValuesMayRepeat();
    void positionRereadsExactlyThatRecord();
    void watchedRecordChangedElsewhereIsNotOverwritten();
    void unwatchedRewriteAndDelete();
    void numberingWithinAParentReadsBackwards();
    void transactionRollsBackEveryFile();
    void transactionCommitsEveryFile();
    void transactionWaitsThenReportsALock();
    void bulkModeCommitsOnFlush();
    void readsLetOtherProcessesWrite();
    void ownerPasswordIsRequired();
    void driverOptions();
    void packAndRebuildKeepTheRecords();
};

// Follows a file through its life. Open fails before create, and create writes the file on disk.
// Two added records survive a close and reopen, and a second open is refused as FileAlreadyOpen. A
// get by KeyID then returns the non-ASCII artist text unchanged.
void TestStorage::createdFileOpensAgainWithItsRecords()
{
    Catalogue cat;
    DataFile &songs = cat.file(FileId::Cantorix);
    // The Catalogue starts with no file on disk, so this first open must report FileNotFound. If
    // open made the file itself, the create below would be refused, as createNeverReplacesAFile
    // shows.
    QCOMPARE(songs.open(), int(FileNotFound));
    QCOMPARE(songs.create(), int(NoError));
    QVERIFY(QFile::exists(cat.path("crxdata.tps")));
    addSong(songs, 1, "Motörhead", "Ace of Spades");
    addSong(songs, 2, "Abba", "Waterloo");
    songs.close();
    QCOMPARE(songs.open(), int(NoError));
    QCOMPARE(songs.open(), int(FileAlreadyOpen));
    QCOMPARE(songs.records(), 2);
    // get reads the key's values from the buffer, so ID must be set there first. On success the
    // buffer holds the whole record, which is where Artist is then read from.
    songs.buffer().set("ID", 1);
    QCOMPARE(songs.get(fileDef(FileId::Cantorix).keyIndex("KeyID")), int(NoError));
    QCOMPARE(songs.buffer().get("Artist").toString(), QString("Motörhead"));
}

// A file of eight plain bytes already sits under CRXCAT.tps. Creating the Categories file must
// then fail with DriverError and leave those bytes exactly as they were written, so create never
// truncates or overwrites an existing file.
void TestStorage::createNeverReplacesAFile()
{
    Catalogue cat;
    QFile other(cat.path("CRXCAT.tps"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("precious");
    other.close();
    QCOMPARE(cat.file(FileId::Categories).create(), int(DriverError));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("precious"));
}

// Reads the file through a separate, plain SQLite connection opened read-only. The data must
// therefore be stored as an ordinary table named records with Artist, Title and ID columns, with
// text in UTF-8 and ID as an integer.
void TestStorage::theStockShellReadsTheFile()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    addSong(songs, 7, "Björk", "Jóga");
    // Closing first means only the outside connection has the file open while it reads.
    songs.close();
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(cat.path("crxdata.tps").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT Artist, Title, ID FROM records", -1, &stmt, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))), QString("Björk"));
    QCOMPARE(sqlite3_column_int(stmt, 2), 7);
    // The statement is finalized before sqlite3_close, which otherwise returns SQLITE_BUSY and
    // leaves the connection open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Reads every record of one key from its start and returns one field per record as text, in key
// order. The loop stops at the first code other than NoError. An empty file therefore gives an
// empty list, and a read error ends the list just as the end of the file does.
static QStringList readAll(DataFile &file, const QString &key, const QString &field)
{
    QStringList out;
    file.setToStart(file.def().keyIndex(key));
    while (file.next() == NoError)
        out << file.buffer().get(field).toString();
    return out;
}

// Songs whose artists differ only in letter case, plus one blank artist, check that the artist key
// ignores case and keeps ties in the order they were added. For example, IDs 2 and 4 both read as
// ABBA and come out as 2, then 4.
void TestStorage::keyOrderIgnoresCaseAndKeepsEqualKeysInOrder()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    addSong(songs, 1, "motörhead", "b");
    addSong(songs, 2, "ABBA", "a");
    addSong(songs, 3, "MOTÖRHEAD", "B");
    addSong(songs, 4, "abba", "A");
    addSong(songs, 5, "Zappa", "x");
    addSong(songs, 6, "", "no artist");
    // Upper-cased values in character-code order: "" < ABBA < MOTÖRHEAD < ZAPPA; equal keys in the order added.
    QCOMPARE(readAll(songs, "SongsByArtist", "ID"), QStringList({"6", "2", "4", "1", "3", "5"}));
    // The ID key is numeric, so its order is simply 1 to 6, whatever the artists are.
    QCOMPARE(readAll(songs, "KeyID", "ID"), QStringList({"1", "2", "3", "4", "5", "6"}));
}

// Checks keys that leave out records whose key values are all blank or zero, compared against
// SongsByArtist, which keeps every record.
void TestStorage::optKeysLeaveOutBlankRecords()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    addSong(songs, 1, "A", "one");
    // The buffer still holds song 1 after addSong. Setting two more fields and calling put
    // therefore rewrites that record instead of adding a new one, as the FileNumber read below
    // confirms.
    songs.buffer().set("CategoryID", 3);
    songs.buffer().set("FileNumber", "CD-7");
    QCOMPARE(songs.put(), int(NoError));
    addSong(songs, 2, "", "");
    addSong(songs, 3, "B", "three");
    // Every component of the key blank or zero: left out; otherwise kept.
    QCOMPARE(readAll(songs, "SongsByCategory", "ID"), QStringList({"3", "1"}));
    // Only song 1 was given a FileNumber, so this key holds a single record.
    QCOMPARE(readAll(songs, "KeyFileNumber", "ID"), QStringList({"1"}));
    // All three songs appear in SongsByArtist, including song 2 with its blank artist.
    QCOMPARE(readAll(songs, "SongsByArtist", "ID").size(), 3);
}

// Each row gives the key values for set and the IDs that reads from there return. Hello sorts
// before Help because l comes before p, so that row lands on Help, just like the exact row, which
// matches only because case is ignored. Blank values sort before everything, and ZZ lies past
// Cream, leaving nothing to read.
void TestStorage::setPositionsAtTheFirstRecordNotLess_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("exact") << "beatles" << "help" << QStringList({"2", "3", "4"});
    QTest::newRow("between") << "Beatles" << "Hello" << QStringList({"2", "3", "4"});
    QTest::newRow("before all") << "" << "" << QStringList({"1", "2", "3", "4"});
    QTest::newRow("after all") << "ZZ" << "" << QStringList();
}

void TestStorage::setPositionsAtTheFirstRecordNotLess()
{
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QStringList, read);
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    addSong(songs, 1, "Abba", "SOS");
    addSong(songs, 2, "Beatles", "Help");
    addSong(songs, 3, "Beatles", "Yesterday");
    addSong(songs, 4, "Cream", "Crossroads");
    songs.buffer().clear();
    songs.buffer().set("Artist", artist);
    songs.buffer().set("Title", title);
    // set only positions: it reads no record. The following next returns the first record whose
    // key is not less than the buffer's artist and title.
    QCOMPARE(songs.set(songs.def().keyIndex("SongsByArtist")), int(NoError));
    QStringList got;
    while (songs.next() == NoError)
        got << songs.buffer().get("ID").toString();
    QCOMPARE(got, read);
    // Once the loop ends, lastCode gives RecordNotAvailable. The end of the reads is reported as
    // that code, not as an error.
    QCOMPARE(lastCode(), int(RecordNotAvailable));
}

// Checks reading backwards from the end, turning round midway, and stepping past either end of a
// key that holds 100 records.
void TestStorage::readingBackwardsAndPastTheEnds()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    // Each ID is padded to three digits with zeros so that text order equals number order. Artist
    // 010 sorts after Artist 009, whereas an unpadded Artist 10 would sort before Artist 2.
    for (int i = 1; i <= 100; ++i)
        addSong(songs, i, QStringLiteral("Artist %1").arg(i, 3, 10, QChar('0')), "t");
    const int byArtist = songs.def().keyIndex("SongsByArtist");
    // setToEnd positions past the last record, so the first previous returns the last one, ID 100.
    songs.setToEnd(byArtist);
    QCOMPARE(songs.previous(), int(NoError));
    QCOMPARE(songs.buffer().get("ID").toInt(), 100);
    QCOMPARE(songs.previous(), int(NoError));
    QCOMPARE(songs.buffer().get("ID").toInt(), 99);
    QCOMPARE(songs.next(), int(NoError)); // turning round reads the record after the current one
    QCOMPARE(songs.buffer().get("ID").toInt(), 100);
    // Past the last record, next returns RecordNotAvailable without moving onto anything.
    QCOMPARE(songs.next(), int(RecordNotAvailable));
    songs.setToStart(byArtist);
    // From the start, previous also finds nothing. The start is set again below before counting
    // forwards.
    QCOMPARE(songs.previous(), int(RecordNotAvailable));
    int count = 0;
    songs.setToStart(byArtist);
    while (songs.next() == NoError)
        ++count;
    QCOMPARE(count, 100);
}

// get by KeyArtist matches both key fields without regard to case, then fills the buffer with the
// stored record. The album title therefore comes back in its stored casing.
void TestStorage::getByKeyFindsOrMisses()
{
    Catalogue cat;
    DataFile &albums = cat.open(FileId::Album);
    addAlbum(albums, 1, "Queen", "Jazz");
    addAlbum(albums, 2, "Queen", "News of the World");
    albums.buffer().clear();
    albums.buffer().set("Artist", "QUEEN");
    albums.buffer().set("Album", "news of the world");
    QCOMPARE(albums.get(albums.def().keyIndex("KeyArtist")), int(NoError));
    QCOMPARE(albums.buffer().get("AlbumID").toInt(), 2);
    QCOMPARE(albums.buffer().get("Album").toString(), QString("News of the World"));
    albums.buffer().set("Album", "Innuendo");
    // A miss reports RecordNotFound, a code distinct from the RecordNotAvailable that ends
    // sequential reads.
    QCOMPARE(albums.get(albums.def().keyIndex("KeyArtist")), int(RecordNotFound));
}

// Album 1 is stored with artist Queen, album Jazz and a disc identifier. Each row collides with it
// on exactly one unique key and names the key that duplicateKey must report. Row one differs only
// in ID and letter case, row two reuses ID 1, and row three reuses only the disc identifier.
void TestStorage::uniqueKeysRefuseAndNameTheKey_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("cd");
    QTest::addColumn<QString>("key");
    QTest::newRow("same album, other case") << 2 << "QUEEN" << "JAZZ" << "" << "ALB:KeyAlbum";
    QTest::newRow("same identifier") << 1 << "Other" << "Other" << "" << "ALB:KeyAlbumID";
    QTest::newRow("same disc signature") << 3 << "Other" << "Other" << "0102030405" << "ALB:KeyCDIdentifier";
}

void TestStorage::uniqueKeysRefuseAndNameTheKey()
{
    QFETCH(int, id);
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QString, cd);
    QFETCH(QString, key);
    Catalogue cat;
    DataFile &albums = cat.open(FileId::Album);
    addAlbum(albums, 1, "Queen", "Jazz", "0102030405");
    Record &r = albums.buffer();
    r.clear();
    r.set("AlbumID", id);
    r.set("Artist", artist);
    r.set("Album", title);
    r.set("CDIdentifier", cd);
    // The refused add leaves the count at 1 and records which key refused it.
    QCOMPARE(albums.add(), int(DuplicateKey));
    QCOMPARE(albums.duplicateKey(), key);
    QCOMPARE(albums.records(), 1);
    // A rewrite that would collide is refused the same way.
    addAlbum(albums, 5, "Queen", "Innuendo");
    // Album 5 is stored first. Changing only its title to jazz then makes its artist and album
    // equal to album 1's, ignoring case, so put is refused on KeyAlbum.
    albums.buffer().set("Album", "jazz");
    QCOMPARE(albums.put(), int(DuplicateKey));
    QCOMPARE(albums.duplicateKey(), QString("ALB:KeyAlbum"));
}

// Three albums added without a disc identifier all go in, so repeated blank identifiers pass the
// unique key. The third shares its title with album 1 under a different artist and also goes in,
// so the album key takes the artist into account as well.
void TestStorage::blankUniqueValuesMayRepeat()
{
    Catalogue cat;
    DataFile &albums = cat.open(FileId::Album);
    addAlbum(albums, 1, "Queen", "Jazz");
    addAlbum(albums, 2, "Queen", "Innuendo");
    addAlbum(albums, 3, "Abba", "Jazz"); // same title by another artist
    QCOMPARE(albums.records(), 3);
}

// Two songs with the same artist and title have equal SongsByArtist values, so only the position,
// at most 512 bytes long, tells them apart. reget reads exactly the second song even while the
// file sits on the first. Once that song is deleted, reget reports RecordNotFound instead of
// reading its twin.
void TestStorage::positionRereadsExactlyThatRecord()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    addSong(songs, 1, "Same", "Same");
    addSong(songs, 2, "Same", "Same");
    songs.setToStart(songs.def().keyIndex("SongsByArtist"));
    songs.next();
    songs.next();
    // The position is taken right after the second next, so it stands for song 2.
    const QByteArray position = songs.position();
    QVERIFY(position.size() <= 512);
    songs.setToStart(songs.def().keyIndex("SongsByArtist"));
    songs.next();
    QCOMPARE(songs.buffer().get("ID").toInt(), 1);
    QCOMPARE(songs.reget(position), int(NoError));
    QCOMPARE(songs.buffer().get("ID").toInt(), 2);
    QCOMPARE(songs.remove(), int(NoError));
    QCOMPARE(songs.reget(position), int(RecordNotFound));
}

// A record read under watch and then rewritten through another DataFile on the same directory must
// refuse both put and remove with ChangedByAnotherStation. Reading it again under a new watch
// takes in the other writer's change and lets the rewrite through.
void TestStorage::watchedRecordChangedElsewhereIsNotOverwritten()
{
    Catalogue cat;
    DataFile &mine = cat.open(FileId::Categories);
    mine.buffer().set("CategoryID", 1);
    mine.buffer().set("Category", "Rock");
    QCOMPARE(mine.add(), int(NoError));
    // Another process on the same directory.
    DataFile theirs(fileDef(FileId::Categories), cat.dir.path());
    QCOMPARE(theirs.open(), int(NoError));

    // With only one record in the file, reading with key index -1 reaches it, whatever order that
    // gives.
    mine.setToStart(-1);
    // watch is called before the read it applies to, here and again for the retry below.
    mine.watch();
    QCOMPARE(mine.next(), int(NoError));
    // A copy of the record as it was read, used below to show that restoring the buffer does not
    // get past the check.
    const Record myCopy = mine.buffer();

    theirs.setToStart(-1);
    QCOMPARE(theirs.next(), int(NoError));
    theirs.buffer().set("Category", "Rock & Roll");
    QCOMPARE(theirs.put(), int(NoError));

    mine.buffer().set("Category", "Hard Rock");
    QCOMPARE(mine.put(), int(ChangedByAnotherStation));
    // Even with the buffer back to exactly what was read, remove is refused. The refusal does not
    // depend on what the buffer holds.
    mine.buffer() = myCopy;
    QCOMPARE(mine.remove(), int(ChangedByAnotherStation));
    // reget without a watch reads the other writer's value, which is the starting point for the
    // watched retry below.
    QCOMPARE(mine.reget(mine.position()), int(NoError));
    QCOMPARE(mine.buffer().get("Category").toString(), QString("Rock & Roll"));

    // Read again with a watch: now the rewrite goes through.
    mine.watch();
    QCOMPARE(mine.reget(mine.position()), int(NoError));
    mine.buffer().set("Category", "Hard Rock");
    QCOMPARE(mine.put(), int(NoError));
    QCOMPARE(mine.put(), int(NoError)); // the buffer follows its own rewrite
}

// Without watch, put and remove on the record just read both go through, and reading continues
// from where the deleted record stood.
void TestStorage::unwatchedRewriteAndDelete()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    addSong(songs, 1, "A", "x");
    addSong(songs, 2, "B", "y");
    addSong(songs, 3, "C", "z");
    songs.setToStart(songs.def().keyIndex("KeyID"));
    songs.next();
    songs.buffer().set("Title", "changed");
    QCOMPARE(songs.put(), int(NoError));
    QCOMPARE(songs.remove(), int(NoError));
    QCOMPARE(songs.next(), int(NoError)); // reading goes on after the deleted record
    QCOMPARE(songs.buffer().get("ID").toInt(), 2);
    // Record 1 is gone along with its changed title, so only the titles y and z remain.
    QCOMPARE(readAll(songs, "KeyID", "Title"), QStringList({"y", "z"}));
}

// Finds the highest sequence number within a playlist by positioning just past it and reading one
// record back. Six entries are spread over playlists 1, 2 and 4, leaving playlist 3 empty.
void TestStorage::numberingWithinAParentReadsBackwards()
{
    Catalogue cat;
    DataFile &entries = cat.open(FileId::PlaylistDetails);
    for (const auto &[playlist, seq] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}, {4, 1}}) {
        entries.buffer().clear();
        entries.buffer().set("PlaylistID", playlist);
        entries.buffer().set("PlaylistSeq", seq);
        QCOMPARE(entries.add(), int(NoError));
    }
    const int key = entries.def().keyIndex("KeyPlaylistID");
    // Sets the playlist and a sequence number larger than any stored. set then lands on the first
    // entry of the next playlist, or past the end, and previous reads the last entry before that.
    // If that entry belongs to another playlist, or there is none, the playlist has no entries and
    // the result is 0.
    const auto highest = [&](int playlist) {
        entries.buffer().clear();
        entries.buffer().set("PlaylistID", playlist);
        // The LL suffix is needed because the value is above the 32-bit int range.
        entries.buffer().set("PlaylistSeq", 99999999999LL);
        entries.set(key);
        if (entries.previous() != NoError || entries.buffer().get("PlaylistID").toInt() != playlist)
            return 0;
        return entries.buffer().get("PlaylistSeq").toInt();
    };
    // For playlist 2, set lands on entry 4/1 and previous reads 2/3, giving 3. For playlist 1 it
    // lands on 2/1 and reads 1/2, giving 2. For 3 it lands on 4/1 and reads 2/3, whose playlist
    // differs, giving 0. For 5 it lands past the end and reads 4/1, again giving 0.
    QCOMPARE(highest(2), 3);
    QCOMPARE(highest(1), 2);
    QCOMPARE(highest(3), 0);
    QCOMPARE(highest(5), 0);
}

// A transaction over both files undoes a delete in songs, a rewrite in albums and an add made
// after them. inTransaction follows both the begin and the rollback.
void TestStorage::transactionRollsBackEveryFile()
{
    Catalogue cat;
    DataFile &albums = cat.open(FileId::Album);
    DataFile &songs = cat.open(FileId::Cantorix);
    addAlbum(albums, 1, "Queen", "Jazz");
    addSong(songs, 1, "Queen", "Mustapha", 1);
    // Both files are named when the transaction starts, before any write within it.
    QCOMPARE(beginTransaction({&albums, &songs}, 2), int(NoError));
    QVERIFY(inTransaction());
    songs.setToStart(-1);
    songs.next();
    QCOMPARE(songs.remove(), int(NoError));
    albums.setToStart(-1);
    albums.next();
    albums.buffer().set("Album", "Changed");
    QCOMPARE(albums.put(), int(NoError));
    addSong(songs, 2, "Queen", "New");
    rollbackTransaction();
    QVERIFY(!inTransaction());
    // After the rollback, each file holds only what was there before the begin.
    QCOMPARE(readAll(songs, "KeyID", "Title"), QStringList({"Mustapha"}));
    QCOMPARE(readAll(albums, "KeyAlbumID", "Album"), QStringList({"Jazz"}));
}

// Writes made after a begin over two files are on disk after commit. Closing and reopening both
// files and counting two records between them shows this.
void TestStorage::transactionCommitsEveryFile()
{
    Catalogue cat;
    DataFile &albums = cat.open(FileId::Album);
    DataFile &songs = cat.open(FileId::Cantorix);
    QCOMPARE(beginTransaction({&albums, &songs}, 1), int(NoError));
    addAlbum(albums, 1, "Queen", "Jazz");
    addSong(songs, 1, "Queen", "Mustapha", 1);
    QCOMPARE(commitTransaction(), int(NoError));
    albums.close();
    songs.close();
    QCOMPARE(albums.open(), int(NoError));
    QCOMPARE(songs.open(), int(NoError));
    QCOMPARE(albums.records() + songs.records(), 2);

    // Files on different connections cannot share one transaction.
    DataFile &media = cat.open(FileId::Media);
    // The refusal comes back as DriverError from beginTransaction itself, before any write is
    // made.
    QCOMPARE(beginTransaction({&albums, &media}, 1), int(DriverError));
}

// An outside SQLite connection holds an exclusive lock on the albums file. beginTransaction keeps
// trying for at least 900 ms before reporting FileLocked, and it succeeds once the lock is
// released. Opening the file while the lock is held also reports FileLocked.
void TestStorage::transactionWaitsThenReportsALock()
{
    Catalogue cat;
    DataFile &albums = cat.open(FileId::Album);
    sqlite3 *other = nullptr;
    // Opened with plain sqlite3_open on the same path, this connection is independent of the
    // Catalogue's.
    sqlite3_open(cat.path("crxalbum.tps").toUtf8().constData(), &other);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(beginTransaction({&albums}, 1), int(FileLocked));
    // The elapsed time shows that the failure follows a wait, not an immediate refusal.
    QVERIFY(timer.elapsed() >= 900);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    QCOMPARE(beginTransaction({&albums}, 1), int(NoError));
    // Rolling back means no transaction stays open for the steps below.
    rollbackTransaction();
    // Opening a locked file reports the lock.
    albums.close();
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    QCOMPARE(albums.open(), int(FileLocked));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // The outside connection is closed before the last open, which then succeeds.
    sqlite3_close(other);
    QCOMPARE(albums.open(), int(NoError));
}

// stream puts the file into bulk mode for 501 adds. flush must commit them so that a separate
// DataFile opened afterwards counts all of them.
void TestStorage::bulkModeCommitsOnFlush()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    QCOMPARE(songs.stream(), int(NoError));
    for (int i = 1; i <= 500; ++i)
        addSong(songs, i, "Bulk", QString::number(i));
    // Opening another file of the group in the middle of a stream does not disturb it.
    DataFile &albums = cat.open(FileId::Album);
    // QVERIFY2 prints the driver's message if the open failed, which a plain QVERIFY would not
    // show.
    QVERIFY2(albums.isOpen(), qPrintable(lastResult().driverMessage));
    addSong(songs, 501, "Bulk", "last");
    QCOMPARE(songs.flush(), int(NoError));
    // A fresh DataFile on the same directory counts 501. The flush therefore stored every add,
    // including the one made after the albums file was opened.
    DataFile reader(fileDef(FileId::Cantorix), cat.dir.path());
    QCOMPARE(reader.open(), int(NoError));
    QCOMPARE(reader.records(), 501);
}

// The record count must follow every write, whether it is made through this DataFile or through
// another one opened on the same directory.
void TestStorage::countFollowsWritesFromAnywhere()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    addSong(songs, 1, "A", "one");
    QCOMPARE(songs.records(), 1);
    QCOMPARE(songs.records(), 1); // asked again with nothing written
    addSong(songs, 2, "A", "two");
    QCOMPARE(songs.records(), 2); // written here
    // A second DataFile on the same directory writes without going through songs, yet songs must
    // count both its add and its delete.
    DataFile other(fileDef(FileId::Cantorix), cat.dir.path());
    QCOMPARE(other.open(), int(NoError));
    QCOMPARE(other.records(), 2);
    addSong(other, 3, "B", "three");
    QCOMPARE(songs.records(), 3); // written by another station
    other.setToStart(other.def().keyIndex("KeyID"));
    // other reads song 1 by KeyID and removes it, leaving 2 records.
    QCOMPARE(other.next(), int(NoError));
    QCOMPARE(other.remove(), int(NoError));
    QCOMPARE(songs.records(), 2);
}

// Checks that accented names sort among the unaccented letters and that a plain-letter locator
// finds them. Each mark sorts with its base letter: Ágætis follows ABBA, Ó follows Oasis because l
// follows a, and ø counts as o, so Roxette precedes Røyksopp because x precedes y. Where two names
// differ only by a mark, the plain one comes first: Bjork before Björk.
void TestStorage::accentedNamesSortWithTheirLetters()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    int id = 0;
    for (const char *artist : {"Zappa", "Électro", "Ólafur Arnalds", "Ágætis byrjun", "Björk", "Bjork", "ABBA",
                               "Oasis", "Røyksopp", "Roxette", "Sigur Rós"})
        addSong(songs, ++id, QString::fromUtf8(artist), "Song");
    const int byArtist = songs.def().keyIndex("SongsByArtist");
    QStringList order;
    songs.setToStart(byArtist);
    while (songs.next() == NoError)
        order << songs.buffer().get("Artist").toString();
    QCOMPARE(order, QStringList({"ABBA", "Ágætis byrjun", "Bjork", "Björk", "Électro", "Oasis", "Ólafur Arnalds",
                                 "Roxette", "Røyksopp", "Sigur Rós", "Zappa"}));
    // A locator typed as plain letters finds the accented name.
    for (const auto &[typed, found] : {std::pair{"e", "Électro"}, std::pair{"ola", "Ólafur Arnalds"},
                                       std::pair{"roy", "Røyksopp"}}) {
        // Each locator is set alone in a cleared buffer. set positions at the first artist not
        // less than it, and since marks are ignored, that is the accented name. For example, roy
        // lands on Røyksopp because Roxette sorts before it.
        songs.buffer().clear();
        songs.buffer().set("Artist", QString::fromUtf8(typed));
        QCOMPARE(songs.set(byArtist), int(NoError));
        QCOMPARE(songs.next(), int(NoError));
        QCOMPARE(songs.buffer().get("Artist").toString(), QString::fromUtf8(found));
    }
}

// Each row names a second Media value to add after Björk, together with the expected code. Marks
// count in this unique key, so the unaccented and differently accented names go in. Case does not
// count, so the upper-case name is refused just like the identical one.
void TestStorage::uniqueKeysTellAccentsApartButNotLetterCase_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("code");
    QTest::newRow("without the accent") << "Bjork" << int(NoError);
    QTest::newRow("another accent") << "Bjôrk" << int(NoError);
    QTest::newRow("letter case only") << "BJÖRK" << int(DuplicateKey);
    QTest::newRow("the same") << "Björk" << int(DuplicateKey);
}

// Two adds into a fresh Media file: the first is always accepted, and the second is checked
// against the row's code.
void TestStorage::uniqueKeysTellAccentsApartButNotLetterCase()
{
    QFETCH(QString, second);
    QFETCH(int, code);
    Catalogue cat;
    DataFile &media = cat.open(FileId::Media);
    media.buffer().clear();
    media.buffer().set("Media", QString("Björk"));
    QCOMPARE(media.add(), int(NoError));
    media.buffer().clear();
    media.buffer().set("Media", second);
    QCOMPARE(media.add(), code);
}

// Two handles on one open file each keep their own position and buffer but share the file itself.
// Writes through one are seen by the other's next reads, and the record count is shared. Closing
// through one closes both, while dropping a handle leaves the file open.
void TestStorage::handlesKeepTheirOwnRecordOnOneFile()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    for (int i = 1; i <= 3; ++i)
        addSong(songs, i, "A", QString::number(i));
    const int byId = songs.def().keyIndex("KeyID");
    // newHandle returns a second handle that is already open on the same file.
    std::unique_ptr<DataFile> other = songs.newHandle();
    QVERIFY(other->isOpen());
    songs.setToStart(byId);
    QCOMPARE(songs.next(), int(NoError));
    other->setToEnd(byId);
    QCOMPARE(other->previous(), int(NoError));
    QCOMPARE(songs.buffer().get("Title").toString(), QString("1"));
    QCOMPARE(other->buffer().get("Title").toString(), QString("3"));
    // A write through one handle is what the other reads next, past rows it had read ahead.
    other->setToStart(byId);
    QCOMPARE(other->next(), int(NoError));
    songs.buffer().set("Title", "one");
    QCOMPARE(songs.put(), int(NoError));
    // other's buffer still holds what it read before the rewrite; only a new read takes in the
    // change.
    QCOMPARE(other->buffer().get("Title").toString(), QString("1"));
    QCOMPARE(other->next(), int(NoError));
    // next moves other on to record 2, and previous comes back to record 1, reading it again, now
    // with the new title.
    QCOMPARE(other->previous(), int(NoError));
    QCOMPARE(other->buffer().get("Title").toString(), QString("one"));
    QCOMPARE(other->records(), 3);
    // An add made through other is counted by songs, so the count follows writes through either
    // handle.
    addSong(*other, 4, "B", "4");
    QCOMPARE(songs.records(), 4);
    // Closing through one handle closes the file for both; a handle let go leaves it open.
    std::unique_ptr<DataFile> third = songs.newHandle();
    third->setToStart(byId);
    QCOMPARE(third->next(), int(NoError));
    // Destroying the third handle leaves the file open, and songs keeps reading from its own
    // position.
    third.reset();
    QVERIFY(songs.isOpen());
    QCOMPARE(songs.next(), int(NoError));
    other->close();
    QVERIFY(!songs.isOpen());
    // Reopening through songs makes other open again as well, and other can then read from a new
    // start.
    QCOMPARE(songs.open(), int(NoError));
    QVERIFY(other->isOpen());
    QCOMPARE(other->setToStart(byId), int(NoError));
    QCOMPARE(other->next(), int(NoError));
}

// ReadTogether keeps the reads made while it lives inside one read transaction, which stops
// another connection from taking an exclusive lock. A write through the file ends that transaction
// first, so the write is committed at once. stopAllReading also ends it, and so does leaving the
// scope.
void TestStorage::aStepReadsInOneTransactionThatWritesAndMessagesEnd()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    addSong(songs, 1, "A", "one");
    sqlite3 *other = nullptr;
    sqlite3_open(cat.path("crxdata.tps").toUtf8().constData(), &other);
    // A busy timeout of 0 makes a lock show up at once as a failed BEGIN EXCLUSIVE, instead of as
    // a wait.
    sqlite3_busy_timeout(other, 0);
    // Tries to take an exclusive lock and give it straight back. True means no other connection
    // holds a read or write transaction on the file. ROLLBACK runs either way, so the probe never
    // leaves a lock behind.
    const auto otherCanCommit = [other] {
        const bool locked = sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        return locked;
    };
    {
        const ReadTogether together(songs);
        songs.setToStart(-1);
        QCOMPARE(songs.next(), int(NoError));
        QVERIFY(!otherCanCommit()); // the step holds its read
        // A write ends the step's transaction first: it is in the file at once.
        songs.buffer().set("Title", "uno");
        QCOMPARE(songs.put(), int(NoError));
        QVERIFY(otherCanCommit());
        songs.setToStart(-1);
        // Reads can carry on inside the same ReadTogether after the write.
        QCOMPARE(songs.next(), int(NoError));
    }
    {
        const ReadTogether together(songs);
        songs.setToStart(-1);
        QCOMPARE(songs.next(), int(NoError));
        QVERIFY(!otherCanCommit());
        stopAllReading(); // as a message box does
        QVERIFY(otherCanCommit());
        // After stopAllReading, the next read returns RecordNotAvailable instead of continuing
        // from where it was.
        QCOMPARE(songs.next(), int(RecordNotAvailable));
    }
    // Leaving the second block leaves no lock held either.
    QVERIFY(otherCanCommit());
    sqlite3_close(other);
}

// After two reads out of 200 records, an outside connection that never waits must get an exclusive
// lock and delete IDs above 100, so an ongoing read must not keep the file locked. The remaining
// reads must then fall below the 198 an unchanged file would give, showing that reading follows
// the deletion instead of an earlier copy.
void TestStorage::readsLetOtherProcessesWrite()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    for (int i = 1; i <= 200; ++i)
        addSong(songs, i, "A", QString::number(i));
    songs.setToStart(songs.def().keyIndex("SongsByArtist"));
    QCOMPARE(songs.next(), int(NoError));
    QCOMPARE(songs.next(), int(NoError));
    sqlite3 *other = nullptr;
    sqlite3_open(cat.path("crxdata.tps").toUtf8().constData(), &other);
    sqlite3_busy_timeout(other, 0);
    // One sqlite3_exec runs all three statements. With the busy timeout at 0, any lock held by
    // songs would make BEGIN EXCLUSIVE fail at once.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM records WHERE ID > 100; COMMIT", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    sqlite3_close(other);
    int more = 0;
    while (songs.next() == NoError)
        ++more;
    QVERIFY2(more < 198, "reading goes on over what the other process left");
}

// A file created with an owner cannot be opened by a DataFile that was given none. That open fails
// with DriverError and SQLite's SQLITE_AUTH code, while the handle that set the owner can open it
// again.
void TestStorage::ownerPasswordIsRequired()
{
    Catalogue cat;
    DataFile &config = cat.file(FileId::Configuration);
    // setOwner comes before create, so the file has the owner from the moment it is made.
    config.setOwner("Secret");
    QCOMPARE(config.create(), int(NoError));
    config.close();
    DataFile stranger(fileDef(FileId::Configuration), cat.dir.path());
    QCOMPARE(stranger.open(), int(DriverError));
    QCOMPARE(lastResult().driverCode, SQLITE_AUTH);
    QCOMPARE(config.open(), int(NoError));
}

// send passes option text to the driver. The three known settings are accepted, with on, off and a
// number as values, while an unknown name comes back as DriverError.
void TestStorage::driverOptions()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    QCOMPARE(songs.send("QUICKSCAN=on"), int(NoError));
    QCOMPARE(songs.send("QUICKSCAN=off"), int(NoError));
    QCOMPARE(songs.send("Recover=10"), int(NoError));
    QCOMPARE(songs.send("Nonsense=1"), int(DriverError));
}

// Adds 2000 songs in bulk, deletes 1500, and checks that pack makes the file smaller. It then
// checks that rebuildKeys keeps the 500 left, readable in full through SongsByArtist and by ID.
void TestStorage::packAndRebuildKeepTheRecords()
{
    Catalogue cat;
    DataFile &songs = cat.open(FileId::Cantorix);
    songs.stream();
    // i % 50 gives 50 artist names with 40 songs each, so SongsByArtist has many equal values to
    // rebuild.
    for (int i = 1; i <= 2000; ++i)
        addSong(songs, i, QStringLiteral("Artist %1").arg(i % 50), "t");
    songs.flush();
    songs.setToStart(-1);
    // i counts removals. Each next in the condition reads the record after the one just removed,
    // since reading goes on past a deleted record, and a failed read ends the loop early.
    for (int i = 0; i < 1500 && songs.next() == NoError; ++i)
        songs.remove();
    // The size is taken after the deletes and before pack, so it is the figure pack must beat.
    const qint64 before = QFileInfo(cat.path("crxdata.tps")).size();
    QCOMPARE(songs.pack(), int(NoError));
    QVERIFY(QFileInfo(cat.path("crxdata.tps")).size() < before);
    QCOMPARE(songs.rebuildKeys(), int(NoError));
    QCOMPARE(songs.records(), 500);
    QCOMPARE(readAll(songs, "SongsByArtist", "ID").size(), 500);
    songs.buffer().clear();
    songs.buffer().set("ID", 1750);
    // ID 1750 is expected among the 500 left and must still be found by ID after the rebuild.
    QCOMPARE(songs.get(songs.def().keyIndex("KeyID")), int(NoError));
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
