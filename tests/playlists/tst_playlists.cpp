// Playlists: the chart marker, the entries' numbering and moves as one
// transaction each, the generator's draws, and the windows as a person uses
// them through the frame's "&Play Lists": songs dropped in, Add after the
// highlighted entry, Chart, the list's popup, and imported songs dropped in
// (one without an identifier refused).
#include "catalogue/selectfilenumber.h"
#include "catalogue/tracklist.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/settings.h"
#include "exchange/songimport.h"
#include "frame/mainframe.h"
#include "heldfile.h"
#include "playlists/chart.h"
#include "playlists/generator.h"
#include "playlists/playlistentries.h"
#include "playlists/playlistwindows.h"
#include "playliststeps.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "windowsteps.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

struct Catalogue {
    Catalogue() : files(dir.path())
    {
        settings() = Settings();
        songs = &files.use(FileId::Cantorix);
    }
    ~Catalogue() { files.release(FileId::Cantorix); }

    void addSong(qint64 id, const QString &title, qint64 release = 0, qint64 category = 0, qint64 time = 0)
    {
        Record &s = songs->buffer();
        s.clear();
        s.set("ID", id);
        s.set("Title", title);
        s.set("Artist", QStringLiteral("Artist %1").arg(id));
        s.set("ReleaseDate", release);
        s.set("CategoryID", category);
        s.set("Time", time);
        QCOMPARE(songs->add(), int(NoError));
    }
    void addSongs(int count)
    {
        for (int n = 1; n <= count; ++n)
            addSong(n, QStringLiteral("Song %1").arg(n));
    }
    // "seq song notes" of each entry of the playlist.
    QStringList entries(qint64 playlist)
    {
        QStringList out;
        for (const PlaylistEntry &e : readPlaylistEntries(files, playlist).entries)
            out << QStringLiteral("%1 %2 %3").arg(e.seq).arg(e.song).arg(e.notes).trimmed();
        return out;
    }
    // Adds entries in the order given. Repeats are allowed: {2, 2} gives two entries for song 2.
    void addEntries(qint64 playlist, const QList<qint64> &songIds)
    {
        for (qint64 id : songIds)
            QVERIFY(addSongToPlaylist(files, playlist, id));
    }

    QTemporaryDir dir;
    FileSet files;
    DataFile *songs;
    ScriptedInteraction person;
};


// The payload is the ids as raw bytes under the song lists' drag format, for example "1,2" for two
// songs. The caller owns the returned object.
QMimeData *songsDragged(const QByteArray &ids)
{
    auto *data = new QMimeData;
    data->setData(TrackList::dragFormat(), ids);
    return data;
}

// Drops the songs on the list as a drag from a song list would.
void dropOn(PlaylistEntryList &list, const QByteArray &ids)
{
    // Ownership is kept here because the events only borrow the data during sendEvent.
    std::unique_ptr<QMimeData> data(songsDragged(ids));
    // The point lies inside the viewport, so the drop lands on the list and not on its header.
    const QPoint at(20, 20);
    // The enter event goes first so the view can accept the drag before the drop arrives.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
}

} // namespace

class TestPlaylists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registered once, before every test, so the frame's and the list's windows can be created.
    void initTestCase() { registerPlaylistWindows(); }

    // The marker "LW:<position>" replaces any marker already there and goes after the kept text
    // with one blank. Leading blanks are dropped. The result is cut to 40 characters: 38 x's plus
    // " LW:9" makes 43, which is cut to 38 x's and " L".
    void chartMarker_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("marked");
        QTest::newRow("empty notes at 7") << "" << 7 << "LW:7";
        QTest::newRow("7 then 2") << "LW:7" << 2 << "LW:2";
        QTest::newRow("text kept, marker in place") << "great opener LW:12" << 3 << "great opener LW:3";
        QTest::newRow("leading blanks go") << "   hot" << 1 << "hot LW:1";
        QTest::newRow("a three-digit marker goes whole") << "LW:123" << 5 << "LW:5";
        QTest::newRow("cut at 40") << QString(38, 'x') << 9 << QString(38, 'x') + " L";
    }
    void chartMarker()
    {
        QFETCH(QString, notes);
        QFETCH(int, position);
        QTEST(chartNotes(notes, position), "marked");
    }

    // Every add makes its own entry, numbered in turn.
    void theSameSongTwiceGivesTwoEntries()
    {
        Catalogue cat;
        cat.addSongs(3);
        cat.addEntries(1, {2, 2});
        QCOMPARE(cat.entries(1), (QStringList{"1 2", "2 2"}));
    }

    // Songs 10 to 50 sit at seq 1 to 5. Moving the first entry up or the last one down leaves the
    // order as it is. After any move the seqs must again read 1 to 5.
    void moves_data()
    {
        QTest::addColumn<int>("seq");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("order");
        QTest::newRow("top up") << 1 << int(Move::UpOne) << "10 20 30 40 50";
        QTest::newRow("bottom down") << 5 << int(Move::DownOne) << "10 20 30 40 50";
        QTest::newRow("third up") << 3 << int(Move::UpOne) << "10 30 20 40 50";
        QTest::newRow("second to the bottom") << 2 << int(Move::ToBottom) << "10 30 40 50 20";
        QTest::newRow("last to the top") << 5 << int(Move::ToTop) << "50 10 20 30 40";
    }
    void moves()
    {
        QFETCH(int, seq);
        QFETCH(int, mode);
        Catalogue cat;
        for (int n = 1; n <= 5; ++n)
            cat.addSong(n * 10, QStringLiteral("Song %1").arg(n));
        cat.addEntries(4, {10, 20, 30, 40, 50});
        // Stays empty unless the move fails partway; it is filled only on failure.
        std::optional<SwapFailure> failure;
        movePlaylistEntry(cat.files, 4, seq, Move(mode), failure);
        QVERIFY(!failure);
        QStringList songs, seqs;
        for (const PlaylistEntry &e : readPlaylistEntries(cat.files, 4).entries) {
            songs << QString::number(e.song);
            seqs << QString::number(e.seq);
        }
        QTEST(songs.join(' '), "order");
        QCOMPARE(seqs.join(' '), QStringLiteral("1 2 3 4 5"));
    }

    // A move that cannot be written leaves every entry where it was and says which step failed.
    void aFailedMoveMovesNothing()
    {
        Catalogue cat;
        cat.addSongs(3);
        cat.addEntries(1, {1, 2, 3});
        std::optional<SwapFailure> failure;
        {
            // The scope ends the hold before the entries are read back, so the check reads the
            // file as the failed move left it.
            HeldFile other(cat.files.file(FileId::PlaylistDetails).path(), HeldFile::Against::Writes);
            QVERIFY(other.held());
            QVERIFY(!movePlaylistEntry(cat.files, 1, 3, Move::ToTop, failure));
        }
        QVERIFY(failure);
        QCOMPARE(cat.entries(1), (QStringList{"1 1", "2 2", "3 3"}));
        // The text names the file, its key, the key values of the entry being moved (playlist 1,
        // seq 3) and the section where it stopped.
        const QString text = swapErrorText(1, *failure);
        QVERIFY2(text.startsWith("Record swap error: "), qPrintable(text));
        QVERIFY2(text.contains("|PlaylistDetails, PLA:KeyPlaylistID|Key Field PLA:PlaylistID = 1|"
                               "Key Field PLA:PlaylistSeq = 3|Section = Test Range"),
                 qPrintable(text));
    }

    // The entry at seq 3 is removed directly, which leaves the seqs 1, 2, 4, 5. closePlaylistGap
    // from 3 then moves songs 4 and 5 down to seq 3 and 4.
    void deletingEntryThreeOfFive()
    {
        Catalogue cat;
        cat.addSongs(5);
        cat.addEntries(1, {1, 2, 3, 4, 5});
        DataFile &details = cat.files.use(FileId::PlaylistDetails);
        // The entry is fetched again by its record position, taken from the third entry read.
        QVERIFY(details.reget(readPlaylistEntries(cat.files, 1).entries[2].position) == NoError);
        QCOMPARE(details.remove(), int(NoError));
        // Each use() is paired with a release() so the fixture's FileSet hands the file back.
        cat.files.release(FileId::PlaylistDetails);
        std::optional<SwapFailure> failure;
        QVERIFY(closePlaylistGap(cat.files, 1, 3, failure));
        QCOMPARE(cat.entries(1), (QStringList{"1 1", "2 2", "3 4", "4 5"}));
    }

    // An entry whose song is gone is listed with blank artist, title and time.
    void anEntryWithoutItsSong()
    {
        // Only the entry whose song remains adds to the total, so the total is 18001 and not
        // 42002.
        Catalogue cat;
        cat.addSong(1, "Here", 0, 0, 18001);
        cat.addSong(2, "Gone", 0, 0, 24001);
        cat.addEntries(1, {1, 2});
        QCOMPARE(cat.songs->reget(QByteArray("2")), int(NoError));
        QCOMPARE(cat.songs->remove(), int(NoError));
        const PlaylistEntries read = readPlaylistEntries(cat.files, 1);
        QCOMPARE(read.entries.size(), size_t(2));
        QCOMPARE(read.entries[1].title, QString());
        QCOMPARE(read.entries[1].artist, QString());
        QCOMPARE(read.entries[1].time, qint64(0));
        QCOMPARE(totalTime(read.entries), qint64(18001));
    }

    // A start after every release: 1001 draws find nothing; the empty playlist remains.
    void nothingToDraw()
    {
        // All 20 songs were released in January 1990, so none passes a start of 1 Jan 2000. The
        // draws run out at MostDraws. Playlist 1 is still written, under its default name and with
        // no entries.
        Catalogue cat;
        for (int n = 1; n <= 20; ++n)
            cat.addSong(n, "Old", dayNumber(1990, 1, n));
        // A fixed seed makes every run draw the same sequence.
        std::mt19937_64 random(7);
        GeneratorChoices choices;
        choices.size = 10;
        choices.from = dayNumber(2000, 1, 1);
        // The date is passed in, so nothing in the test depends on the real day.
        const GeneratedPlaylist made = generatePlaylist(cat.files, choices, random, QDate(2026, 12, 11));
        QCOMPARE(made.draws, MostDraws);
        QCOMPARE(made.entries, 0);
        QCOMPARE(made.playlist, qint64(1));
        DataFile &master = cat.files.use(FileId::PlaylistMaster);
        master.buffer().set("PLD:PlaylistID", 1);
        QCOMPARE(master.get(master.def().keyIndex("PLD:KeyPlaylistID")), int(NoError));
        QCOMPARE(master.buffer().get("PLD:PlaylistDescription").toString(), QStringLiteral("Play List #1"));
        cat.files.release(FileId::PlaylistMaster);
        QVERIFY(cat.entries(1).isEmpty());
    }

    // With no songs at all, the result reports noSongs and no draws are made.
    void noSongsToSelectFrom()
    {
        Catalogue cat;
        std::mt19937_64 random(1);
        GeneratorChoices choices;
        choices.size = 5;
        QVERIFY(generatePlaylist(cat.files, choices, random, QDate(2026, 12, 11)).noSongs);
    }

    // The new playlist's id and name clash with none: "Play List #2" taken by playlist 1 gives 3.
    void aNameThatIsTaken()
    {
        Catalogue cat;
        cat.addSongs(3);
        DataFile &master = cat.files.use(FileId::PlaylistMaster);
        master.buffer().clear();
        master.buffer().set("PLD:PlaylistID", 1);
        master.buffer().set("PLD:PlaylistDescription", "Play List #2");
        QCOMPARE(master.add(), int(NoError));
        cat.files.release(FileId::PlaylistMaster);
        std::mt19937_64 random(3);
        GeneratorChoices choices;
        choices.size = 4;
        const GeneratedPlaylist made = generatePlaylist(cat.files, choices, random, QDate(2026, 12, 11));
        // Id 2 is passed over because its default name "Play List #2" is already used by playlist
        // 1.
        QCOMPARE(made.playlist, qint64(3));
        QCOMPARE(cat.entries(3).size(), 4);
    }

    // Draws are over the record numbers in use; one whose song was deleted draws again.
    void deletedSongsAreNotDrawn()
    {
        Catalogue cat;
        cat.addSongs(40);
        for (int n = 1; n <= 40; n += 2) {
            QCOMPARE(cat.songs->reget(QByteArray::number(n)), int(NoError));
            QCOMPARE(cat.songs->remove(), int(NoError));
        }
        std::mt19937_64 random(11);
        GeneratorChoices choices;
        choices.size = 99;
        const GeneratedPlaylist made = generatePlaylist(cat.files, choices, random, QDate(2026, 12, 11));
        QCOMPARE(made.entries, 99);
        QSet<qint64> drawn;
        for (const PlaylistEntry &e : readPlaylistEntries(cat.files, made.playlist).entries) {
            QVERIFY2(e.song % 2 == 0, qPrintable(QString::number(e.song)));
            drawn << e.song;
        }
        QVERIFY(drawn.contains(40)); // the latest song can be drawn
    }

    // "Recent Addition": about three quarters from the half of the file added later.
    void recentAdditionLeansToTheNewerHalf()
    {
        // Ten runs of 99 give 990 entries. With about three quarters expected above id 500, the
        // share is accepted between 0.70 and 0.80.
        Catalogue cat;
        cat.addSongs(1000);
        std::mt19937_64 random(2026);
        GeneratorChoices choices;
        choices.size = 99;
        choices.weighting = Weighting::RecentAddition;
        int newer = 0, all = 0;
        for (int run = 0; run < 10; ++run) {
            const GeneratedPlaylist made = generatePlaylist(cat.files, choices, random, QDate(2026, 12, 11));
            for (const PlaylistEntry &e : readPlaylistEntries(cat.files, made.playlist).entries) {
                newer += e.song > 500;
                ++all;
            }
        }
        QCOMPARE(all, 990);
        const double share = double(newer) / all;
        QVERIFY2(share > 0.70 && share < 0.80, qPrintable(QString::number(share)));
    }

    // "Recent Release" skips, on half of the draws, a song released before the last 90 days.
    void recentReleaseLeansToNewReleases()
    {
        Catalogue cat;
        const QDate today(2026, 12, 11);
        for (int n = 1; n <= 200; ++n)
            cat.addSong(n, "Song", n % 2 ? dayNumber(1990, 5, 1) : dayNumber(2026, 12, 1));
        std::mt19937_64 random(5);
        GeneratorChoices choices;
        choices.size = 99;
        choices.weighting = Weighting::RecentRelease;
        int recent = 0, all = 0;
        // Five runs of 99 give 495 entries. The bounds 0.60 and 0.73 lie on either side of the
        // expected two thirds.
        for (int run = 0; run < 5; ++run)
            for (const PlaylistEntry &e : readPlaylistEntries(cat.files, generatePlaylist(cat.files, choices, random, today).playlist).entries) {
                recent += e.song % 2 == 0;
                ++all;
            }
        // Half the draws take any song, half only new ones: two thirds of those kept are new.
        const double share = double(recent) / all;
        QVERIFY2(share > 0.60 && share < 0.73, qPrintable(QString::number(share)));
    }

    // Through the frame: a playlist added, songs dropped into it, one added after the second
    // entry, moved, charted; then deleted with its entries.
    void aPlaylistAsADjMakesIt()
    {
        Catalogue cat;
        cat.addSong(1, "Intro", 0, 0, 12001);
        cat.addSong(2, "Anthem", 0, 0, 30001);
        cat.addSong(3, "Closer", 0, 0, 24001);
        // The three song times drive the totals checked below. Intro, Closer and Intro together
        // make 48003, shown as "0:08:00".
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&Browse", "&Play Lists")->trigger();
        QMdiSubWindow *child = frame.workspace()->activeSubWindow();
        QVERIFY(child);
        auto *list = qobject_cast<BrowsePlayLists *>(child->widget());
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Playlists"));
        // With no playlist yet, Print and Top 40 are off.
        QVERIFY(!list->button("print")->isEnabled());
        QVERIFY(!list->button("top40")->isEnabled());
        QCOMPARE(menuTexts(*list->popupMenu()),
                 (QStringList{"&Add", "~&Change", "~&Delete", "-", "~&Print", "~&Top 40", "~Report Wizard", "-",
                              "Generate Play List"}));

        // The flag is set only on the script's last line. A check failing inside the lambda
        // returns from the lambda alone, and this flag then fails the test at the QVERIFY after
        // the click.
        bool checked = false;
        // The click on insert returns only after the form closes, so the script runs from a zero
        // timer inside that wait.
        QTimer::singleShot(0, [&] {
            UpdatePlaylist *form = openPlaylistForm();
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("Adding a Playlist Record"));
            QVERIFY2(!list->isEnabled(), "the list waits while its form is open");
            QVERIFY2(frame.isEnabled(), "the song lists stay usable for dragging");
            QCOMPARE(form->findChild<QLabel *>("hint")->text(),
                     QStringLiteral("Drag from the \"Songs\" window and drop on the Playlist"));
            typeInto(*form, "PLD:PlaylistDescription", "Friday Night");
            // Each drop appends, so song 1 dropped twice gives two entries.
            dropOn(*form->entryList(), "1");
            dropOn(*form->entryList(), "3");
            dropOn(*form->entryList(), "1");
            QCOMPARE(columnTexts(*form->entryList(), 2), (QStringList{"Intro", "Closer", "Intro"}));
            QCOMPARE(form->totalTimeText(), QStringLiteral("0:08:00"));

            // Add with entry 2 highlighted: the new entry becomes entry 3.
            form->entryList()->setCurrentItem(form->entryList()->topLevelItem(1));
            // The handlers take the modals in the order they open. The second one serves the song
            // selector opened by the first one's click on selectSong, and it runs while that click
            // is still in progress.
            onModals({[](QWidget *modal) {
                          auto *entry = qobject_cast<UpdatePlaylistDetails *>(modal);
                          QVERIFY(entry);
                          QCOMPARE(entry->windowTitle(), QStringLiteral("Adding a Playlist Detail"));
                          QCOMPARE(cutTexts(*entry), QStringList());
                          QTest::mouseClick(entry->findChild<QPushButton *>("selectSong"), Qt::LeftButton);
                          QCOMPARE(entry->findChild<QLineEdit *>("title")->text(), QStringLiteral("Anthem"));
                          typeInto(*entry, "PLA:PlaylistNotes", "big one");
                          QTest::mouseClick(entry->okButton(), Qt::LeftButton);
                      },
                      [](QWidget *modal) {
                          auto *songs = qobject_cast<SelectFileNumber *>(modal);
                          QVERIFY(songs);
                          const QList<QTreeWidgetItem *> found =
                              songs->listBox()->findItems("Anthem", Qt::MatchExactly, 1);
                          QVERIFY(!found.isEmpty());
                          songs->listBox()->setCurrentItem(found.front());
                          QTest::mouseClick(songs->button("select"), Qt::LeftButton);
                      }});
            QTest::mouseClick(form->findChild<QPushButton *>("addEntry"), Qt::LeftButton);
            QCOMPARE(columnTexts(*form->entryList(), 2), (QStringList{"Intro", "Closer", "Anthem", "Intro"}));
            QCOMPARE(form->entryList()->currentItem()->text(2), QStringLiteral("Anthem"));

            // Chart, then the last entry to the top: its marker tells where it stood.
            cat.person.answer({OK});
            QTest::mouseClick(form->findChild<QPushButton *>("chart"), Qt::LeftButton);
            // Markers follow the positions at the time of charting; the notes "big one" stay ahead
            // of the marker.
            QCOMPARE(columnTexts(*form->entryList(), 4), (QStringList{"LW:1", "LW:2", "big one LW:3", "LW:4"}));
            form->entryList()->setCurrentItem(form->entryList()->topLevelItem(3));
            QTest::mouseClick(form->findChild<QPushButton *>("moveTop"), Qt::LeftButton);
            // Moving does not rewrite the notes, so the entry moved to the top still carries LW:4.
            QCOMPARE(columnTexts(*form->entryList(), 4), (QStringList{"LW:4", "LW:1", "LW:2", "big one LW:3"}));
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
            checked = true;
        });
        QTest::mouseClick(list->button("insert"), Qt::LeftButton);
        QVERIFY(checked);
        QVERIFY(list->isEnabled());
        QCOMPARE(columnTexts(*list->listBox(), 0), QStringList{"Friday Night"});
        // What was written matches the form: "seq song notes", with song 3 at seq 3 and song 2 at
        // seq 4 after the Add.
        QCOMPARE(cat.entries(1), (QStringList{"1 1 LW:4", "2 1 LW:1", "3 3 LW:2", "4 2 big one LW:3"}));
        DataFile &master = cat.files.use(FileId::PlaylistMaster);
        master.buffer().set("PLD:PlaylistID", 1);
        QCOMPARE(master.get(master.def().keyIndex("PLD:KeyPlaylistID")), int(NoError));
        // Saving stamps today's day number as the last edit date.
        const QDate today = QDate::currentDate();
        QCOMPARE(master.buffer().get("PLD:LastEditDate").toLongLong(),
                 dayNumber(today.year(), today.month(), today.day()));
        cat.files.release(FileId::PlaylistMaster);

        // Deleting the playlist takes its entries along.
        cat.person.answer({OK});
        QTest::mouseClick(list->button("delete"), Qt::LeftButton);
        QCOMPARE(list->listBox()->topLevelItemCount(), 0);
        QVERIFY(cat.entries(1).isEmpty());
    }

    // Cancel on a new playlist gives up the songs dropped into it with it.
    void aNewPlaylistGivenUp()
    {
        Catalogue cat;
        cat.addSongs(2);
        BrowsePlayLists list(cat.files);
        QVERIFY(list.start());
        QTimer::singleShot(0, [&] {
            UpdatePlaylist *form = openPlaylistForm();
            QVERIFY(form);
            dropOn(*form->entryList(), "1,2");
            QCOMPARE(form->entryList()->topLevelItemCount(), 2);
            QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(list.button("insert"), Qt::LeftButton);
        QCOMPARE(list.listBox()->topLevelItemCount(), 0);
        // Both files must be empty again: the dropped entries and the playlist record both go with
        // Cancel.
        QCOMPARE(cat.files.use(FileId::PlaylistDetails).records(), qint64(0));
        cat.files.release(FileId::PlaylistDetails);
        QCOMPARE(cat.files.use(FileId::PlaylistMaster).records(), qint64(0));
        cat.files.release(FileId::PlaylistMaster);
    }

    // A song imported from a comma-separated file is numbered as it is added, so it can be
    // dropped in; one an older import left without an identifier is refused with a message.
    void importedSongsDropped()
    {
        Catalogue cat;
        cat.addSong(4, "Typed In");
        // A song whose ID is 0 stands for one that an older import left without an identifier.
        cat.addSong(0, "Imported Long Ago");
        QFile csv(cat.dir.filePath("in.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("\"Imported Today\"\n");
        csv.close();
        DelimitedLines lines;
        QVERIFY(lines.open(csv.fileName()));
        QString first;
        lines.next(first);
        // Only the title is mapped, to column 0. The imported song is numbered after 4, so it gets
        // 5.
        SongImport import(cat.files, lines, ImportPlan{importColumns(first, nullptr), {{"MUS:Title", 0}}, false});
        QVERIFY(import.start());
        // tick() is called until it returns false, which leaves the import finished with an
        // outcome.
        while (import.tick()) {
        }
        QCOMPARE(import.outcome(), SongImport::Outcome::Done);

        BrowsePlayLists list(cat.files);
        QVERIFY(list.start());
        QTimer::singleShot(0, [&] {
            UpdatePlaylist *form = openPlaylistForm();
            QVERIFY(form);
            typeInto(*form, "PLD:PlaylistDescription", "Imports");
            // Song 5 is added and song 0 is refused. That makes one entry, and exactly one message
            // is recorded.
            dropOn(*form->entryList(), "5,0");
            QCOMPARE(columnTexts(*form->entryList(), 2), QStringList{"Imported Today"});
            QCOMPARE(cat.person.shown.size(), 1);
            QCOMPARE(cat.person.shown[0].title, QStringLiteral("Song Not Added"));
            QVERIFY(cat.person.shown[0].text.startsWith("This song has no identifier yet"));
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(list.button("insert"), Qt::LeftButton);
        QCOMPARE(cat.entries(1), QStringList{"1 5"});
    }

    // Release limits as typed: a plain year under any date format, the preferred format's dates,
    // and the abbreviated month, day and year the window shows.
    void releaseLimitsAsTyped_data()
    {
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<QString>("typed");
        // value_or(-1) below turns a refusal into -1. Years stay as plain year numbers; dates
        // become day numbers.
        QTest::addColumn<qint64>("limit"); // -1: refused
        const qint64 halloween = dayNumber(1959, 10, 31);
        QTest::newRow("blank") << "n4b" << "  " << qint64(0);
        QTest::newRow("zero for none") << "d2" << "0" << qint64(0);
        QTest::newRow("a year under Year Only") << "n4b" << "1990" << qint64(1990);
        QTest::newRow("a year under the setup wizard's empty format") << "" << "1999" << qint64(1999);
        QTest::newRow("a year under a date format") << "d2" << " 1990 " << qint64(1990);
        QTest::newRow("the shown format under Year Only") << "n4b" << "Oct 31, 1959" << halloween;
        QTest::newRow("the preferred format") << "d2" << "10/31/1959" << halloween;
        QTest::newRow("day first") << "d6" << "31/10/1959" << halloween;
        QTest::newRow("eight digits as a date") << "d12" << "19591031" << halloween;
        // Under Year Only, eight digits are not read as a date, and they are too large for a year.
        QTest::newRow("eight digits under Year Only") << "n4b" << "19591031" << qint64(-1);
        QTest::newRow("a year past what a year holds") << "n4b" << "3000" << qint64(-1);
        QTest::newRow("no date at all") << "d2" << "1990x" << qint64(-1);
        QTest::newRow("no such day") << "d2" << "13/45/1990" << qint64(-1);
    }
    void releaseLimitsAsTyped()
    {
        QFETCH(QString, dateFormat);
        QFETCH(QString, typed);
        QFETCH(qint64, limit);
        QCOMPARE(readReleaseLimit(typed, dateFormat).value_or(-1), limit);
    }

    // Songs released as years and as days against limits of either kind: a year takes in its
    // whole year.
    void releaseWithinLimits_data()
    {
        // A release or limit is either a plain year or a day number, and 0 means none. A year used
        // as an upper limit covers the whole of that year, up to 31 Dec. With no release date, a
        // song fails any lower limit but passes an upper limit alone.
        QTest::addColumn<qint64>("release");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<bool>("within");
        QTest::newRow("a year within years") << qint64(1995) << qint64(1990) << qint64(1999) << true;
        QTest::newRow("the first year") << qint64(1990) << qint64(1990) << qint64(1999) << true;
        QTest::newRow("a year before") << qint64(1989) << qint64(1990) << qint64(1999) << false;
        QTest::newRow("the last day of the last year") << dayNumber(1999, 12, 31) << qint64(1990) << qint64(1999)
                                                        << true;
        QTest::newRow("the day after") << dayNumber(2000, 1, 1) << qint64(1990) << qint64(1999) << false;
        QTest::newRow("the first day of the first year") << dayNumber(1990, 1, 1) << qint64(1990) << qint64(0)
                                                          << true;
        QTest::newRow("a year against day limits") << qint64(1990) << dayNumber(1990, 6, 1) << qint64(0) << true;
        QTest::newRow("a day against day limits") << dayNumber(1990, 5, 31) << dayNumber(1990, 6, 1) << qint64(0)
                                                   << false;
        QTest::newRow("no release date from a year") << qint64(0) << qint64(1990) << qint64(0) << false;
        QTest::newRow("no release date up to a year") << qint64(0) << qint64(0) << qint64(1999) << true;
    }
    void releaseWithinLimits()
    {
        QFETCH(qint64, release);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(bool, within);
        QCOMPARE(withinReleaseLimits(release, from, to), within);
    }

    // Under Year Only, "1990" to "1999" typed into the window draws only the songs of the nineties.
    void generatingTheNineties()
    {
        Catalogue cat;
        // Settings are global. The fixture constructor resets them, so this change lasts only for
        // this test.
        settings().dateFormat = QStringLiteral("n4b");
        // Only songs 1 and 2 fall in 1990 to 1999. Song 3 is a year before the range and song 4 a
        // day after it.
        cat.addSong(1, "Year in", 1995);
        cat.addSong(2, "Last day in", dayNumber(1999, 12, 31));
        cat.addSong(3, "Year before", 1989);
        cat.addSong(4, "Day after", dayNumber(2000, 1, 1));
        BrowsePlayLists list(cat.files);
        QVERIFY(list.start());
        // If the years are refused, the window is closed before the check fails, so generate() can
        // return and the test does not hang.
        onModals({[](QWidget *window) {
            window->findChild<QSpinBox *>("size")->setValue(20);
            window->findChild<QLineEdit *>("from")->setText("1990");
            window->findChild<QLineEdit *>("to")->setText("1999");
            QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
            const bool taken = !window->isVisible();
            if (!taken)
                window->close();
            QVERIFY2(taken, "the years were refused");
        }});
        list.generate();
        QVERIFY(cat.person.shown.isEmpty());
        const QStringList entries = cat.entries(1);
        QCOMPARE(entries.size(), 20);
        // Each entry reads "seq song" with no notes, so its last number is the song id.
        for (const QString &entry : entries)
            QVERIFY2(entry.endsWith(" 1") || entry.endsWith(" 2"), qPrintable(entry));
    }

    // A refused value says why and what is taken, and keeps the window open on it.
    void refusalsSayWhy_data()
    {
        // The typed start ends in a letter, so it is neither a year nor a date. The message's
        // examples depend on the date format: under a date format it also shows a date in the
        // preferred format.
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("a start under Year Only")
            << "n4b" << "from" << "199O" << "Invalid Date"
            << "Starting Release Date \"199O\" is neither a year nor a date.  Type a year such as 1959, or a date "
               "such as OCT 31,1959; leave it blank for no limit.";
        QTest::newRow("an end under a date format")
            << "d2" << "to" << "12/32/1999" << "Invalid Date"
            << "Ending Release Date \"12/32/1999\" is neither a year nor a date.  Type a year such as 1959, or a "
               "date such as 10/31/1959 or OCT 31,1959; leave it blank for no limit.";
        QTest::newRow("a category not in the list")
            << "n4b" << "category" << "Polka" << "Invalid Category"
            << "\"Polka\" is not a category.  Choose one from the list, or leave it blank for all categories.";
    }
    void refusalsSayWhy()
    {
        QFETCH(QString, dateFormat);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, text);
        Catalogue cat;
        settings().dateFormat = dateFormat;
        cat.addSongs(3);
        BrowsePlayLists list(cat.files);
        QVERIFY(list.start());
        onModals({[&](QWidget *window) {
            // The window is waited on until it is active, so the focus check after the refusal
            // means something.
            QVERIFY(QTest::qWaitForWindowActive(window));
            auto *entry = window->findChild<QLineEdit *>(field);
            // The category field is the combo box's own line edit.
            if (!entry)
                entry = window->findChild<QComboBox *>(field)->lineEdit();
            entry->setText(typed);
            QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
            // State is read before the window is closed. The window is closed before the checks,
            // so a failed check cannot leave it open.
            const bool open = window->isVisible(), focused = entry->hasFocus();
            const QString selected = entry->selectedText();
            window->close();
            QVERIFY(open);
            QVERIFY(focused);
            QCOMPARE(selected, typed);
        }});
        list.generate();
        // A refusal creates no playlist.
        QCOMPARE(list.listBox()->topLevelItemCount(), 0);
        QCOMPARE(cat.person.shown.size(), 1);
        QCOMPARE(cat.person.shown[0].title, title);
        QCOMPARE(cat.person.shown[0].text, text);
    }

    // "Generate Play List" from the list's popup: a category not in the list is refused.
    void generatingFromThePopup()
    {
        Catalogue cat;
        cat.addSongs(30);
        BrowsePlayLists list(cat.files);
        QVERIFY(list.start());
        onModals({[](QWidget *modal) {
            auto *window = qobject_cast<GeneratePlaylistWindow *>(modal);
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), QStringLiteral("Generate Play List"));
            window->findChild<QSpinBox *>("size")->setValue(12);
            auto *category = window->findChild<QComboBox *>("category");
            // "Polka" is refused. A blank category is then accepted as all categories, and the
            // playlist gets the default name "Play List #1" with 12 entries.
            category->setCurrentText("Polka");
            QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
            QVERIFY2(window->isVisible(), "a category that is not there keeps the window open");
            category->setCurrentText(QString());
            QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
        }});
        list.generate();
        QCOMPARE(columnTexts(*list.listBox(), 0), QStringList{"Play List #1"});
        QCOMPARE(cat.entries(1).size(), 12);
    }
};

QTEST_MAIN(TestPlaylists)
#include "tst_playlists.moc"
