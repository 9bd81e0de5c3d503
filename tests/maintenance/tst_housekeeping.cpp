// The housekeeping passes on small catalogues that show each rule: albums
// built from songs (the Hits by A, B, C case, six-digit file numbers, links to
// albums that are gone), identifiers given by the link test, side 0, padded
// file numbers, album times, dates to years, and a range of albums deleted
// with their songs, from the frame's menu as a person starts them. The File
// Manager's Fix on a file whose first page is damaged writes the file's
// example and starts crxfix, whose repair gives back every record.
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/profile.h"
#include "data/record.h"
#include "data/settings.h"
#include "filehelpers.h"
#include "frame/mainframe.h"
#include "maintenance/filemanager.h"
#include "maintenance/housekeeping.h"
#include "maintenance/housekeepingwindows.h"
#include "maintenance/structureexample.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "ui/processwindow.h"
#include "windowsteps.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace crx;
using namespace crx::test;

namespace {

// Fixture shared by every test: a temporary directory, a file set rooted in it, and a scripted
// person whose shown boxes, started commands and queued choices the tests read and fill. Each test
// builds its own, so no catalogue outlives the test that made it.
struct Catalogue {
    // Members are built in declaration order, so dir exists before files is given its path. The
    // settings are reset to a default-built value so one test's changes do not carry into the
    // next.
    Catalogue() : files(dir.path()) { settings() = Settings(); }
    // Adds one song with title "Song <id>". The default album id 0 and empty file number leave the
    // song joined to no album, which is the case the album passes act on.
    void addSong(qint64 id, const QString &artist, const QString &album, qint64 albumId = 0,
                 const QString &fileNumber = QString())
    {
        DataFile &songs = files.use(FileId::Cantorix);
        // Cleared first so fields of the previous record in the buffer do not carry into this one.
        songs.buffer().clear();
        songs.buffer().set("MUS:ID", id);
        songs.buffer().set("MUS:Artist", artist);
        songs.buffer().set("MUS:Album", album);
        songs.buffer().set("MUS:Title", QStringLiteral("Song %1").arg(id));
        songs.buffer().set("MUS:AlbumID", albumId);
        songs.buffer().set("MUS:FileNumber", fileNumber);
        QCOMPARE(songs.add(), int(NoError));
        files.release(FileId::Cantorix);
    }
    // The artist is always "Artist <id>", so a song with artist "Artist 5" and this album's title
    // matches album 5 by both artist and title.
    void addAlbum(qint64 id, const QString &title, const QString &fileNumber = QString(), qint64 time = 0)
    {
        DataFile &albums = files.use(FileId::Album);
        albums.buffer().clear();
        albums.buffer().set("ALB:AlbumID", id);
        albums.buffer().set("ALB:Album", title);
        albums.buffer().set("ALB:Artist", QStringLiteral("Artist %1").arg(id));
        albums.buffer().set("ALB:FileNumber", fileNumber);
        albums.buffer().set("ALB:TotalTime", time);
        QCOMPARE(albums.add(), int(NoError));
        files.release(FileId::Album);
    }
    // Every record of a file in the order of a key, as "field=value" of the fields asked for.
    QStringList records(FileId id, const char *key, const QStringList &fields)
    {
        return recordsInKeyOrder(files, id, key, fields);
    }
    // Drives a pass to its end without an event loop: if start fails nothing runs, otherwise tick
    // is called until it returns false. The process is destroyed when run returns.
    void run(std::unique_ptr<BatchProcess> process)
    {
        if (process->start())
            while (process->tick()) {
            }
    }
    QTemporaryDir dir;
    FileSet files;
    // Records every box shown and every command started, and answers questions from its queue of
    // choices.
    ScriptedInteraction person;
};

// Every record of a file as SQLite itself reads it, without the record position and the
// rewrite count, which a repair gives anew; sorted, as a repair need not keep the order.
QStringList storedRecords(const QString &path)
{
    // Reads the file straight through SQLite rather than through the file set, so the check does
    // not depend on the code under test. Each row becomes its remaining column values joined with
    // '|'.
    QStringList rows;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM records", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        // Column names are checked on every row; only the columns named rid and ver are left out.
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            if (qstrcmp(sqlite3_column_name(stmt, c), "rid") != 0 && qstrcmp(sqlite3_column_name(stmt, c), "ver") != 0)
                values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
        rows << values.join('|');
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    rows.sort();
    return rows;
}

// The three ways the fix test spoils a file: its first 100 bytes overwritten, its whole first page
// overwritten, or the file replaced by an unrelated SQLite database.
enum Damage { HeaderOverwritten, FirstPageOverwritten, AnotherDatabase };

int pageSize(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
    const int size = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return size;
}

} // namespace

// Each slot builds its own Catalogue in a fresh temporary directory; the data-driven slots run
// once per row of their _data slot.
class TestHousekeeping : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this once before the first test, so it precedes every MainFrame built below.
    void initTestCase() { registerMaintenanceWindows(); }

    // Three songs, by artists A, B and C, share the title "Hits" and have no album. The build
    // makes a single album whose artist is "Various", and joins all three songs to it; the file
    // number 000002 is the album id 2 padded to six digits.
    void hitsByThreeArtistsMakeOneVariousAlbum()
    {
        Catalogue cat;
        cat.addSong(1, "A", "Hits");
        cat.addSong(2, "B", "Hits");
        cat.addSong(3, "C", "Hits");
        cat.run(buildAlbumsProcess(cat.files));
        QCOMPARE(cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID", "ALB:Artist", "ALB:Album", "ALB:FileNumber"}),
                 QStringList{"2|Various|Hits|000002"});
        QCOMPARE(cat.records(FileId::Cantorix, "MUS:KeyID", {"MUS:ID", "MUS:AlbumID"}), (QStringList{"1|2", "2|2", "3|2"}));
    }

    // Six albums numbered 1 to 6 with file numbers F1 to F6, then one song for each rule: already
    // joined, unjoined, and joined to a missing album 99. The missing link is replaced by album 5
    // because its artist and title match ("Artist 5", "Album 5").
    void newAlbumNumbersAndLinks()
    {
        Catalogue cat;
        for (int id = 1; id <= 6; ++id)
            cat.addAlbum(id, QStringLiteral("Album %1").arg(id), QStringLiteral("F%1").arg(id));
        cat.addSong(1, "Artist 3", "Album 3", 3, "F3");     // joined: left alone
        cat.addSong(2, "Solo", "New One");                   // a new album 7, numbered 000007
        cat.addSong(3, "Artist 5", "Album 5", 99, "F5");    // joined to an album that is gone
        // Song 1 is read by its key to keep its rewrite count. The same count after the pass
        // (compared at 164) shows the pass did not write a song that was already joined.
        DataFile &songs = cat.files.use(FileId::Cantorix);
        songs.buffer().clear();
        songs.buffer().set("MUS:ID", 1);
        songs.get(songs.def().keyIndex("MUS:KeyID"));
        const qint64 version = songs.buffer().version;
        cat.files.release(FileId::Cantorix);
        cat.run(buildAlbumsProcess(cat.files));
        QCOMPARE(cat.records(FileId::Cantorix, "MUS:KeyID", {"MUS:ID", "MUS:AlbumID", "MUS:FileNumber"}),
                 (QStringList{"1|3|F3", "2|7|000007", "3|5|F5"}));
        // In album-id order the new album comes last: id 7, with file number 000007, which is 7
        // padded to six digits.
        QCOMPARE(cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID", "ALB:FileNumber"}).last(),
                 QStringLiteral("7|000007"));
        DataFile &after = cat.files.use(FileId::Cantorix);
        after.buffer().clear();
        after.buffer().set("MUS:ID", 1);
        after.get(after.def().keyIndex("MUS:KeyID"));
        QCOMPARE(after.buffer().version, version);
        cat.files.release(FileId::Cantorix);
    }

    // An album the file refuses to add: the song stays as it was apart from its broken link,
    // without the file number of the album that was not made, and the pass goes on.
    void aRefusedAlbumLeavesTheSongUnnumbered()
    {
        // Song 1 carries a link to a missing album; song 2 has none. Both need a new album, but
        // only "Fine" can be added.
        Catalogue cat;
        cat.addSong(1, "Solo", "Refused", 99);
        cat.addSong(2, "Duo", "Fine");
        // The path is taken through the file set, and the file is released before SQLite opens it
        // directly to add the trigger.
        const QString path = cat.files.use(FileId::Album).path();
        cat.files.release(FileId::Album);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // The trigger aborts any insert of an album titled "Refused". It stays in the file while
        // the pass runs, so the file's add fails for that album alone.
        QCOMPARE(sqlite3_exec(db,
                              "CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.Album = 'Refused' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        cat.run(buildAlbumsProcess(cat.files));
        // Exactly one box, for the refused album. Song 1 ends with album id 0 and no file number,
        // while song 2 is joined to album 2 numbered 000002, so the pass went on after the
        // failure.
        QCOMPARE(cat.person.shown.size(), 1);
        QCOMPARE(cat.person.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(cat.person.shown[0].text, QStringLiteral("Error adding album Solo - Refused (2)."));
        QCOMPARE(cat.records(FileId::Cantorix, "MUS:KeyID", {"MUS:ID", "MUS:AlbumID", "MUS:FileNumber"}),
                 (QStringList{"1|0|", "2|2|000002"}));
        QCOMPARE(cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID", "ALB:Album", "ALB:FileNumber"}),
                 QStringList{"2|Fine|000002"});
    }

    // Album 5 is "Gold" by "Artist 5". Five songs (ids 1, 11, 21, 31, 41) point to a missing album
    // 9. Two songs are added with id 0; the file accepts both, since addSong requires NoError.
    void linkTestGivesIdentifiers()
    {
        Catalogue cat;
        cat.addAlbum(5, "Gold");
        for (int id = 1; id <= 41; id += 10)
            cat.addSong(id, "X", "Other", 9);
        cat.addSong(0, "Artist 5", "Gold");
        cat.addSong(0, "Nobody", "Nothing");
        cat.run(testAlbumLinksProcess(cat.files));
        // mid(5) skips the five songs with ids 1 to 41. The two id-0 songs now have ids 43 and 44:
        // the one matching Gold is linked to 5, and the one matching nothing keeps 0.
        QCOMPARE(cat.records(FileId::Cantorix, "MUS:KeyID", {"MUS:ID", "MUS:AlbumID"}).mid(5),
                 (QStringList{"43|5", "44|0"}));
    }

    void sideFileNumberTimeAndDate()
    {
        // Digit strings are padded to six digits, and leading spaces are dropped ("  42" gives
        // 000042). A letter, a lone zero, a sign, six digits already, or an empty string are all
        // kept as they stand.
        QCOMPARE(paddedFileNumber("42"), QStringLiteral("000042"));
        QCOMPARE(paddedFileNumber("  42"), QStringLiteral("000042"));
        QCOMPARE(paddedFileNumber("12345"), QStringLiteral("012345"));
        for (const char *kept : {"42A", "0", "-5", "123456", ""})
            QCOMPARE(paddedFileNumber(kept), QString::fromLatin1(kept));
        // dateAsYear leaves 0 and a bare year such as 1998 unchanged, and turns a day number, here
        // 14 March 1998, into its year.
        QCOMPARE(dateAsYear(0), 0);
        QCOMPARE(dateAsYear(1998), 1998);
        QCOMPARE(dateAsYear(dayNumber(1998, 3, 14)), 1998);

        Catalogue cat;
        // Song 1 keeps side and date at their defaults. Song 2 is read back by its key and given
        // side 2 and a day-number date, which put writes back.
        cat.addSong(1, "A", "X", 0, "42");
        cat.addSong(2, "B", "X", 0, "7A");
        DataFile &songs = cat.files.use(FileId::Cantorix);
        songs.buffer().clear();
        songs.buffer().set("MUS:ID", 2);
        songs.get(songs.def().keyIndex("MUS:KeyID"));
        songs.buffer().set("MUS:Side", 2);
        songs.buffer().set("MUS:ReleaseDate", dayNumber(1998, 3, 14));
        songs.put();
        cat.files.release(FileId::Cantorix);
        cat.run(sideZeroToOneProcess(cat.files));
        cat.run(padFileNumbersProcess(cat.files, FileId::Cantorix));
        cat.run(datesToYearsProcess(cat.files, FileId::Cantorix));
        // Traced through the three passes: song 1 goes from side 0 to 1, from 42 to 000042, and
        // its date stays 0. Song 2 keeps side 2 and 7A, and its day number becomes 1998.
        QCOMPARE(cat.records(FileId::Cantorix, "MUS:KeyID", {"MUS:Side", "MUS:FileNumber", "MUS:ReleaseDate"}),
                 (QStringList{"1|000042|0", "2|7A|1998"}));
    }

    void albumTimes()
    {
        Catalogue cat;
        // Album 1 gets two timed songs, album 2 gets none, and album 3 already has a total of 5000
        // and one song with no time set.
        cat.addAlbum(1, "Summed");
        cat.addAlbum(2, "No songs");
        cat.addAlbum(3, "Timed", "", 5000);
        // The time is set on the buffer left by addSong and written back with put, without reading
        // the song again.
        for (const auto &[id, time] : {std::pair{1, 18001}, std::pair{2, 24001}}) {
            cat.addSong(id, "A", "Summed", 1);
            DataFile &songs = cat.files.use(FileId::Cantorix);
            songs.buffer().set("MUS:Time", time);
            songs.put();
            cat.files.release(FileId::Cantorix);
        }
        cat.addSong(3, "A", "Timed", 3);
        cat.run(albumTimesProcess(cat.files));
        // Album 1 becomes 18001 + 24001 = 42002. Album 2, with no songs, has 0. Album 3 keeps
        // 5000, since its only song adds no time.
        QCOMPARE(cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID", "ALB:TotalTime"}),
                 (QStringList{"1|42002", "2|0", "3|5000"}));
    }

    // The albums have file numbers A10, A100, a15, A20, A3 and one empty. A10 to A20 removes A10,
    // A100, a15 and A20 but keeps A3, so the range is compared as text without regard to case:
    // "a15" falls between A10 and A20, and A3 sorts after A20. Two empty ends remove only the
    // album with no file number, and A3 to A10 removes nothing.
    void deleteRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("A10 to A20") << "A10" << "A20" << QStringList{"", "A3"};
        QTest::newRow("both empty") << "" << "" << QStringList{"A10", "A100", "a15", "A20", "A3"};
        QTest::newRow("start after end") << "A3" << "A10" << QStringList{"", "A10", "A100", "a15", "A20", "A3"};
    }
    void deleteRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, left);
        Catalogue cat;
        int id = 0;
        // Each album gets exactly one song with the same id, so the count of songs left equals the
        // count of albums left.
        for (const char *number : {"A10", "A100", "a15", "A20", "A3", ""}) {
            ++id;
            cat.addAlbum(id, QStringLiteral("Album %1").arg(id), QString::fromLatin1(number));
            cat.addSong(id, "A", QStringLiteral("Album %1").arg(id), id);
        }
        // Through the window, as the menu opens it.
        MainFrame frame(cat.files);
        frame.show();
        // The window is opened through the frame's menu, as a person would, and found as a child
        // of the frame.
        frame.action("&File/&Tools/Database", "&Delete Range of Albums")->trigger();
        auto *window = child<DeleteAlbumsSelection>(frame);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Delete Albums and Related Songs"));
        window->findChild<QLineEdit *>("starting")->setText(from);
        window->findChild<QLineEdit *>("ending")->setText(to);
        QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
        // The deletion runs after OK; QTRY_VERIFY keeps the event loop turning until the window
        // has closed.
        QTRY_VERIFY(!child<DeleteAlbumsSelection>(frame));
        QStringList albums = cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:FileNumber"});
        // Records come in album-id order, so both lists are sorted the same case-blind way before
        // they are compared.
        albums.sort(Qt::CaseInsensitive);
        QStringList wanted = left;
        wanted.sort(Qt::CaseInsensitive);
        QCOMPARE(albums, wanted);
        // Each deleted album took its song with it.
        QCOMPARE(cat.records(FileId::Cantorix, "MUS:KeyID", {"MUS:ID"}).size(), left.size());
        // The range stays for the next time.
        QCOMPARE(startingFileNumber(), from);
    }

    void fileManager()
    {
        // A catalogue with one album and two categories. The File Manager lists 14 entries by
        // description, some of them twice ("Albums", "Songs"), with every record count shown as
        // "?" until asked.
        Catalogue cat;
        addOneAlbum(cat.files);
        addCategories(cat.files, {{1, "Rock"}, {2, "Jazz"}});
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/Database", "File &Manager")->trigger();
        auto *window = child<FileManager>(frame);
        QVERIFY(window);
        QTreeWidget *list = window->list();
        QCOMPARE(columnTexts(*list, FileManager::Database),
                 (QStringList{"Add Wizard Temporary Files", "Albums", "Albums", "Artists", "Categories", "Fonts", "Labels",
                              "Media Tyes", "Playlist Details (Songs)", "Playlist Master (Descriptions)", "Saved Queries",
                              "Songs", "Songs", "Tips"}));
        QCOMPARE(columnTexts(*list, FileManager::Records), QStringList(14, "?"));
        // Finds an entry by exact description. For the doubled descriptions front() gives the
        // first entry, which is why the Songs entry for Fix is taken with back().
        const auto row = [list](const char *description) {
            return list->findItems(QString::fromLatin1(description), Qt::MatchExactly, FileManager::Database).front();
        };

        // Nothing tagged: Info on the highlighted entry only.
        list->setCurrentItem(row("Categories"));
        QTest::mouseClick(window->findChild<QPushButton *>("info"), Qt::LeftButton);
        // With no entry tagged, Info fills in only the highlighted Categories entry: 2 records in
        // CRXCAT.tps. Artists keeps its "?".
        QCOMPARE(row("Categories")->text(FileManager::Records), QStringLiteral("2"));
        QCOMPARE(row("Categories")->text(FileManager::File), QStringLiteral("CRXCAT.tps"));
        QCOMPARE(row("Artists")->text(FileManager::Records), QStringLiteral("?"));

        // Tag All, then Info: every entry, the other catalogue's files as errors.
        QTest::mouseClick(window->findChild<QPushButton *>("tagAll"), Qt::LeftButton);
        QCOMPARE(columnTexts(*list, FileManager::Tick), QStringList(14, QStringLiteral("\u2713")));
        QTest::mouseClick(window->findChild<QPushButton *>("info"), Qt::LeftButton);
        // After Tag All, Info counts every entry, so Artists, which has no records, now reads 0.
        QCOMPARE(row("Artists")->text(FileManager::Records), QStringLiteral("0"));
        int errors = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(FileManager::File).startsWith("Error : ")) {
                ++errors;
                QCOMPARE(list->topLevelItem(i)->text(FileManager::Records), QStringLiteral("?"));
            }
        QVERIFY(errors >= 2);
        QVERIFY(cat.person.shown.isEmpty());

        // Build on the albums, which only the frame holds open, and the categories: both built.
        QTest::mouseClick(window->findChild<QPushButton *>("untagAll"), Qt::LeftButton);
        list->setCurrentItem(row("Categories"));
        // Space tags the highlighted entry, so Categories and the first Albums entry are the only
        // tagged ones.
        QTest::keyClick(list, Qt::Key_Space);
        QTreeWidgetItem *albums = list->findItems("Albums", Qt::MatchExactly, FileManager::Database).front();
        // Reset to "?" so the 1 read at 350 comes from the build, not from the earlier Info.
        albums->setText(FileManager::Records, QStringLiteral("?"));
        list->setCurrentItem(albums);
        QTest::keyClick(list, Qt::Key_Space);
        QTest::mouseClick(window->findChild<QPushButton *>("build"), Qt::LeftButton);
        QVERIFY(cat.person.shown.isEmpty());
        QCOMPARE(albums->text(FileManager::Records), QStringLiteral("1"));
        // With another window on the albums: the box, then on with the categories.
        cat.files.use(FileId::Album);
        row("Categories")->setText(FileManager::Records, QStringLiteral("?"));
        QTest::mouseClick(window->findChild<QPushButton *>("build"), Qt::LeftButton);
        cat.files.release(FileId::Album);
        QCOMPARE(cat.person.shown.size(), 1);
        QCOMPARE(cat.person.shown[0].title, QStringLiteral("File Access Error"));
        QVERIFY(cat.person.shown[0].text.startsWith("This option requires exclusive file access.|"));
        QVERIFY(cat.person.shown[0].text.endsWith("the file is open in another window"));
        QCOMPARE(row("Categories")->text(FileManager::Records), QStringLiteral("2"));
        cat.person.shown.clear();

        // Fix on the songs: the structure example, then crxfix without waiting.
        QTest::mouseClick(window->findChild<QPushButton *>("untagAll"), Qt::LeftButton);
        // Fix on the second Songs entry must start exactly one command and write the example file
        // crxdata.tpe into the data directory.
        list->setCurrentItem(list->findItems("Songs", Qt::MatchExactly, FileManager::Database).back());
        QTest::mouseClick(window->findChild<QPushButton *>("fix"), Qt::LeftButton);
        QCOMPARE(cat.person.started.size(), 1);
        QVERIFY2(cat.person.started[0].endsWith("crxfix crxdata.tps? ? /E:crxdata.tpe? /K "), qPrintable(cat.person.started[0]));
        QVERIFY(QFile::exists(cat.dir.filePath("crxdata.tpe")));

        // Closing through Done leaves an entry for the File Manager in the positions profile.
        QTest::mouseClick(window->findChild<QPushButton *>("done"), Qt::LeftButton);
        QTRY_VERIFY(!child<FileManager>(frame));
        QVERIFY(!readProfile(profilePath(cat.dir.path(), settingsfile::Positions), "FileManager", "SRCF?ListQueue").isEmpty());
    }

    // Fix on a file whose first page is damaged, so that it no longer says what it is: the
    // File Manager knows the file's layout, writes its example and starts crxfix, which gives
    // back every record. A database of another kind in the file's place is no catalogue file.
    void fixFileWithoutHeader_data()
    {
        // file is a FileId as an int, diskName the file's name on disk without extension, and
        // damage a Damage value.
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("diskName");
        QTest::addColumn<int>("damage");
        QTest::newRow("categories, the header overwritten") << int(FileId::Categories) << "CRXCAT" << int(HeaderOverwritten);
        QTest::newRow("categories, the first page overwritten")
            << int(FileId::Categories) << "CRXCAT" << int(FirstPageOverwritten);
        // The frame keeps the songs open all along.
        QTest::newRow("songs, the header overwritten") << int(FileId::Cantorix) << "crxdata" << int(HeaderOverwritten);
        QTest::newRow("categories, another database in its place")
            << int(FileId::Categories) << "CRXCAT" << int(AnotherDatabase);
    }
    void fixFileWithoutHeader()
    {
        QFETCH(int, file);
        QFETCH(QString, diskName);
        QFETCH(int, damage);
        const FileId id = FileId(file);
        Catalogue cat;
        addOneAlbum(cat.files);
        // 300 categories and 300 songs, each batch added in stream mode and flushed with its
        // result checked, so a repair has many records to give back (counted at 431).
        DataFile &categories = cat.files.use(FileId::Categories);
        categories.stream();
        for (int n = 1; n <= 300; ++n) {
            categories.buffer().clear();
            categories.buffer().set("CategoryID", n);
            categories.buffer().set("Category", QStringLiteral("Category number %1").arg(n));
            QCOMPARE(categories.add(), int(NoError));
        }
        QCOMPARE(categories.flush(), int(NoError));
        cat.files.release(FileId::Categories);
        DataFile &songs = cat.files.use(FileId::Cantorix);
        songs.stream();
        for (int n = 1; n <= 300; ++n) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", n);
            songs.buffer().set("MUS:Artist", QStringLiteral("Artist %1").arg(n % 13));
            songs.buffer().set("MUS:Title", QStringLiteral("Song %1").arg(n));
            QCOMPARE(songs.add(), int(NoError));
        }
        QCOMPARE(songs.flush(), int(NoError));
        cat.files.release(FileId::Cantorix);
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/Database", "File &Manager")->trigger();
        auto *window = child<FileManager>(frame);
        QVERIFY(window);

        // The path is that of the file to be damaged.
        const QString path = cat.dir.filePath(diskName + ".tps");
        // An untouched copy is kept in its own directory. Its records, read by SQLite, and its
        // example (sound.tpe, with '0' returned) are what the repair and the File Manager's
        // example are checked against.
        QTemporaryDir intact;
        QVERIFY(QFile::copy(path, intact.filePath(diskName + ".tps")));
        const QStringList records = storedRecords(path);
        QCOMPARE(records.size(), qsizetype(300));
        QString error;
        QCOMPARE(ds_MakeExample(fileDef(id), intact.filePath(diskName + ".tps"), intact.filePath("sound.tpe"), error),
                 QChar('0'));
        // Another database replaces the file outright. Otherwise the file is opened without
        // truncation and overwritten from its start: 100 bytes, the length of the SQLite header,
        // or the whole first page.
        if (damage == AnotherDatabase) {
            QVERIFY(QFile::remove(path));
            runSql(path, "CREATE TABLE accounts(name TEXT, balance INTEGER); INSERT INTO accounts VALUES('rent', 700);");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(damage == HeaderOverwritten ? 100 : pageSize(intact.filePath(diskName + ".tps")), '\x5a'));
        }
        // The damaged bytes are kept: the File Manager must leave them as they are for another
        // database, and crxfix must keep them as the .bak file.
        const QByteArray damaged = fileContents(path);

        QTreeWidget *list = window->list();
        // Entries carry their FileId in the Database column's UserRole data, so the loop
        // highlights the entry for this file.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(FileManager::Database, Qt::UserRole).toInt() == file)
                list->setCurrentItem(list->topLevelItem(i));
        QTest::mouseClick(window->findChild<QPushButton *>("fix"), Qt::LeftButton);
        const QString example = cat.dir.filePath(diskName + ".tpe");
        // A database of another kind is refused with one Error box. Nothing is started, no example
        // is written and the file is left as it was.
        if (damage == AnotherDatabase) {
            QCOMPARE(cat.person.shown.size(), 1);
            QCOMPARE(cat.person.shown[0].title, QStringLiteral("Error"));
            QCOMPARE(cat.person.shown[0].text, QStringLiteral("Not a catalogue file."));
            QVERIFY(cat.person.started.isEmpty());
            QVERIFY(!QFile::exists(example));
            QCOMPARE(fileContents(path), damaged);
            return;
        }
        QVERIFY2(cat.person.shown.isEmpty(), qPrintable(cat.person.shown.value(0).text));
        QCOMPARE(cat.person.started.size(), 1);
        // The command ends with the file's own name in both the data and the example argument, so
        // it matches crxdata for the songs and CRXCAT for the categories.
        const QString command = QStringLiteral("crxfix %1.tps? ? /E:%1.tpe? /K ").arg(diskName);
        QVERIFY2(cat.person.started[0].endsWith(command), qPrintable(cat.person.started[0]));
        // The example of the file as a sound file of its layout has it.
        QCOMPARE(fileContents(example), fileContents(intact.filePath("sound.tpe")));

        // crxfix run as the File Manager started it gives back what SQLite read of the intact file.
        QProcess crxfix;
        crxfix.setWorkingDirectory(cat.dir.path());
        // crxfix is run from the data directory with --batch and the arguments of the started
        // command: the command is split on spaces, empty parts are dropped, and mid(1) drops the
        // program name. waitForFinished(-1) waits without a time limit.
        crxfix.start(QStringLiteral(CRXFIX_PROGRAM),
                     QStringList{"--batch"} + command.split(' ', Qt::SkipEmptyParts).mid(1));
        QVERIFY(crxfix.waitForFinished(-1));
        const QString said = QString::fromUtf8(crxfix.readAllStandardOutput() + crxfix.readAllStandardError());
        // Only exit code 1 together with "was repaired" in the output is accepted. The repaired
        // file must then hold exactly the intact file's records, with the damaged bytes saved
        // beside it as .bak.
        QVERIFY2(crxfix.exitCode() == 1 && said.contains("was repaired"), qPrintable(said));
        QCOMPARE(storedRecords(path), records);
        QCOMPARE(fileContents(path + ".bak"), damaged);
    }

    // Build, Pack and Release on the files the frame keeps open, and a Build on a file whose
    // key is missing: each done without a box, the frame holding its files again afterwards.
    void fileManagerActions_data()
    {
        // button is the object name of the File Manager button, file a FileId as an int, and
        // records the count the entry must show afterwards.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("records");
        QTest::newRow("Build Songs") << "build" << int(FileId::Cantorix) << "2";
        QTest::newRow("Pack Albums") << "pack" << int(FileId::Album) << "1";
        QTest::newRow("Release Artists") << "release" << int(FileId::Artists) << "0";
        QTest::newRow("Build Categories, a key missing") << "build" << int(FileId::Categories) << "2";
    }
    void fileManagerActions()
    {
        QFETCH(QString, button);
        QFETCH(int, file);
        QFETCH(QString, records);
        // The catalogue has one album, two media formats, two categories and two songs; the
        // expected counts 2, 1, 0 and 2 follow from these.
        Catalogue cat;
        addOneAlbum(cat.files);
        addMediaFormats(cat.files, {"CD", "Vinyl"});
        addCategories(cat.files, {{1, "Rock"}, {2, "Jazz"}});
        cat.addSong(1, "A", "Hits");
        cat.addSong(2, "B", "Hits");
        MainFrame frame(cat.files);
        frame.show();
        // Only the Categories row drops a key, so only that row checks that Build makes the key
        // again.
        const bool keyMissing = FileId(file) == FileId::Categories;
        const QString damagedPath = cat.files.file(FileId::Categories).path();
        // The last key of the categories definition is the index that gets dropped.
        const QString key = cat.files.file(FileId::Categories).def().keys.back().name;
        // True only if the file holds exactly one index with the key's name. SQLITE_TRANSIENT
        // makes SQLite copy the name, since the UTF-8 buffer is a temporary that ends with the
        // statement.
        const auto keyThere = [&] {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(damagedPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, key.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            const bool there = sqlite3_column_int(stmt, 0) == 1;
            sqlite3_finalize(stmt);
            sqlite3_close(db);
            return there;
        };
        frame.action("&File/&Tools/Database", "File &Manager")->trigger();
        auto *window = child<FileManager>(frame);
        QVERIFY(window);
        if (keyMissing) {
            // A key lost, as a crash during an earlier build leaves it: the file opens only to
            // have its keys rebuilt.
            sqlite3 *db = nullptr;
            // The key is dropped after the File Manager has opened, straight in SQLite, with its
            // name quoted.
            sqlite3_open(damagedPath.toUtf8().constData(), &db);
            QCOMPARE(sqlite3_exec(db, ("DROP INDEX \"" + key + "\"").toUtf8().constData(), nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
            QVERIFY(!keyThere());
        }
        QTreeWidget *list = window->list();
        QTreeWidgetItem *entry = nullptr;
        // The entry is found by the FileId held in its UserRole data, as in the fix test.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(FileManager::Database, Qt::UserRole).toInt() == file)
                entry = list->topLevelItem(i);
        QVERIFY(entry);
        list->setCurrentItem(entry);
        QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
        // No box may appear, and the entry's count must be the expected one.
        QVERIFY2(cat.person.shown.isEmpty(), qPrintable(cat.person.shown.value(0).text));
        QCOMPARE(entry->text(FileManager::Records), records);
        if (keyMissing)
            QVERIFY(keyThere());
        // The frame holds its files again, and the songs read as before.
        for (FileId id : {FileId::Album, FileId::Artists, FileId::Media, FileId::Cantorix}) {
            QVERIFY(frame.holds(id));
            QCOMPARE(cat.files.useCount(id), 1);
        }
        QCOMPARE(cat.records(FileId::Cantorix, "MUS:KeyID", {"MUS:ID"}), (QStringList{"1", "2"}));
    }

    void buildFromTheMenuAsksFirst_data()
    {
        // choice is the index answered to the question box: 0 picks "&Proceed" and 1 picks
        // "Cancel", the labels checked at 570. albums is how many albums the build adds.
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("albums");
        QTest::newRow("Proceed") << 0 << 1;
        QTest::newRow("Cancel") << 1 << 0;
    }
    void buildFromTheMenuAsksFirst()
    {
        QFETCH(int, choice);
        QFETCH(int, albums);
        Catalogue cat;
        // addOneAlbum leaves one album, so the count expected is 1 plus the albums added: 2 on
        // Proceed, 1 on Cancel.
        addOneAlbum(cat.files);
        cat.addSong(1, "A", "Hits");
        cat.person.choices.enqueue(choice);
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/Database", "&Create Album Database from Song Database")->trigger();
        QCOMPARE(cat.person.shown.last().labels, (QStringList{"&Proceed", "Cancel"}));
        // The answer is queued before the menu item is triggered. QTRY_COMPARE waits while the
        // pass runs in the event loop.
        QTRY_COMPARE(cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID"}).size(), 1 + albums);
    }

    // A pass started from the menu runs in a window of its own beside the others: nothing is
    // modal, and another window opens and is used while it runs.
    void menuPassesRunBesideTheOtherWindows_data()
    {
        QTest::addColumn<QString>("item");
        // Album 1 gets song 1's time of 18001. The album build also makes album 2 for the unjoined
        // song "B"/"Hits", and times are not summed by it.
        QTest::addColumn<QStringList>("albums"); // ALB:AlbumID|ALB:TotalTime once the pass has run
        QTest::newRow("album times") << "Calculate Album Times" << QStringList{"1|18001"};
        QTest::newRow("album database, two passes")
            << "&Create Album Database from Song Database" << QStringList{"1|0", "2|0"};
    }
    void menuPassesRunBesideTheOtherWindows()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, albums);
        Catalogue cat;
        cat.addAlbum(1, "Gold");
        cat.addSong(1, "A", "Gold", 1);
        cat.addSong(0, "B", "Hits");
        // Song 1 is read by its key and given a time of 18001.
        DataFile &songs = cat.files.use(FileId::Cantorix);
        songs.buffer().clear();
        songs.buffer().set("MUS:ID", 1);
        songs.get(songs.def().keyIndex("MUS:KeyID"));
        songs.buffer().set("MUS:Time", 18001);
        songs.put();
        cat.files.release(FileId::Cantorix);
        // The queued 0 answers a pass that asks before it starts.
        cat.person.choices.enqueue(0);
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/Database", item)->trigger();
        // Right after the trigger there is no modal widget, and the pass has its ProcessWindow in
        // the frame.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(child<ProcessWindow>(frame));
        // While the pass runs, the range window opens enabled and takes typed input.
        frame.action("&File/&Tools/Database", "&Delete Range of Albums")->trigger();
        auto *other = child<DeleteAlbumsSelection>(frame);
        QVERIFY(other);
        QVERIFY(other->isEnabled());
        QTest::keyClicks(other->findChild<QLineEdit *>("starting"), "Z");
        QCOMPARE(other->findChild<QLineEdit *>("starting")->text(), QStringLiteral("Z"));
        // The pass ends by itself: the albums reach the expected state, its window goes away, and
        // the range window stays open.
        QTRY_COMPARE(cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID", "ALB:TotalTime"}), albums);
        QTRY_VERIFY(!child<ProcessWindow>(frame));
        QVERIFY(child<DeleteAlbumsSelection>(frame));
    }

    // The range window waits for its pass: it refuses to close meanwhile, and the frame's Exit
    // cancels the pass, after which both close and nothing was deleted.
    void closingTheRangeWindowWhileItsPassRuns_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("the window's close box") << false;
        QTest::newRow("the frame's Exit") << true;
    }
    void closingTheRangeWindowWhileItsPassRuns()
    {
        QFETCH(bool, exit);
        Catalogue cat;
        // Album 1, file number A1, with its song; the range A1 to A1 selects exactly this album.
        cat.addAlbum(1, "Gold", "A1");
        cat.addSong(1, "A", "Gold", 1);
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/Database", "&Delete Range of Albums")->trigger();
        // QPointer becomes null once the window is deleted, so the QTRY checks below can wait for
        // the window to go without holding a dangling pointer.
        QPointer<DeleteAlbumsSelection> window = child<DeleteAlbumsSelection>(frame);
        QVERIFY(window);
        window->findChild<QLineEdit *>("starting")->setText("A1");
        window->findChild<QLineEdit *>("ending")->setText("A1");
        QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
        QVERIFY(child<ProcessWindow>(frame)); // the pass has its window; it begins once shown
        if (exit) {
            // After Exit both windows go, and album 1 is still there, so the cancelled pass
            // deleted nothing.
            frame.close(); // at once, or once the cancelled pass has ended
            QTRY_VERIFY(!frame.isVisible());
            QTRY_VERIFY(!window);
            QCOMPARE(cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID"}), QStringList{"1"});
            return;
        }
        // The sub-window's close is refused and the range window stays visible. It closes by
        // itself once its pass is done, which has by then deleted the album.
        QVERIFY(!qobject_cast<QMdiSubWindow *>(window->parentWidget())->close());
        QVERIFY(window->isVisible());
        QTRY_VERIFY(!window);
        QCOMPARE(cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID"}), QStringList());
    }

    // Cancel ends the pass in hand and the next one follows; closing the window, or the frame's
    // Exit, ends them all.
    void endingTheFirstOfTwoPasses_data()
    {
        // albums is the album count afterwards. Cancel lets the second pass add an album to the
        // one from addOneAlbum (2); the close box and Exit end both passes (1).
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("albums");
        QTest::newRow("Cancel") << "cancel" << 2;
        QTest::newRow("close box") << "close" << 1;
        QTest::newRow("Exit") << "exit" << 1;
    }
    void endingTheFirstOfTwoPasses()
    {
        QFETCH(QString, how);
        QFETCH(int, albums);
        Catalogue cat;
        addOneAlbum(cat.files);
        cat.addSong(1, "A", "Hits");
        // The queued 0 answers "&Proceed" before the build starts.
        cat.person.choices.enqueue(0);
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/Database", "&Create Album Database from Song Database")->trigger();
        auto *first = child<ProcessWindow>(frame);
        QVERIFY(first);
        // Each way ends the first pass while its ProcessWindow is showing. The close box is that
        // of the workspace's first sub-window.
        if (how == QLatin1String("cancel"))
            QTest::mouseClick(first->cancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("close"))
            QVERIFY(frame.workspace()->subWindowList().front()->close());
        else
            QVERIFY(frame.close());
        // The second pass, had it followed, was done by now.
        QTest::qWait(100);
        // Whichever way was taken, no pass window remains. Only Exit hides the frame.
        QVERIFY(!child<ProcessWindow>(frame));
        QCOMPARE(frame.isVisible(), how != QLatin1String("exit"));
        QCOMPARE(cat.records(FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID"}).size(), albums);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestHousekeeping)
#include "tst_housekeeping.moc"
