// The CDDB look-up: the disc record DiscTalk leaves read as the program
// reads it (the first record, splits, Various discs, continued lines, notes),
// ProperCase, and the whole look-up from the album form's CDDB button with
// DiscTalk played by the test.
#include "catalogue/albumform.h"
#include "catalogue/albumwizards.h"
#include "catalogue/tracklist.h"
#include "cataloguefill.h"
#include "cddbserver.h"
#include "data/datafile.h"
#include "data/profile.h"
#include "data/settings.h"
#include "disc/addwizardwindow.h"
#include "disc/cdaudio.h"
#include "disc/cddblookup.h"
#include "disc/eventlog.h"
#include "disc/readingcdwindow.h"
#include "disc/virtualdrive.h"
#include "engine/formsession.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "virtualdisc.h"
#include "windowsteps.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Test fixture with a catalogue holding a CD media format, categories 1 Pop and 2 Rock, the song
// and album files held open, and a three-track virtual disc in the drive.
struct Catalogue : VirtualDiscCatalogue {
    Catalogue()
    {
        // The categories' IDs are what the tests check: a record whose category DiscTalk names as
        // "rock" must end up as CategoryID 2, and one named "pop" as 1.
        addMediaFormats(files, {"CD"});
        addCategories(files, {{1, "Pop"}, {2, "Rock"}});
        songs = &files.use(FileId::Cantorix);
        albums = &files.use(FileId::Album);
        // The frame table is the one behind DISCID 18026003 in the records below. Its lead-out of
        // 45763 frames is 610 whole seconds (45763 / 75 = 610.17), which is the last number of the
        // query that throughDiscTalkAndAServer expects.
        insertDisc("TRACK 1 150\nTRACK 2 15239\nTRACK 3 29625\nLEADOUT 45763\n");
    }
    // Releases the two files the constructor took with use, in reverse order, so that each use has
    // its release.
    ~Catalogue()
    {
        files.release(FileId::Album);
        files.release(FileId::Cantorix);
    }
    // DiscTalk, as the test plays it: the record it leaves and the category it names.
    void discTalkFinds(const QByteArray &record, const QString &category = QStringLiteral("rock"))
    {
        // Program and arguments are ignored. Record and category are captured by value because the
        // runner is called later, after this function has returned. The exit code 0 reports a
        // DiscTalk run that went well.
        person.runner = [this, record, category](const QString &, const QStringList &, const QString &directory) {
            // QCOMPARE returns from the function it is written in when it fails, and the runner
            // must return an int, so the check sits in a void lambda that is called at once.
            [&] { QCOMPARE(directory, dir.path()); }();
            writeFile(dir.filePath("CDDB_LOG.TXT"), record);
            writeProfile(dir.filePath("DISCTALK.INI"), "CDDB", "Category", category);
            return 0;
        };
    }
    // "track artist/title|notes" of album 5's songs.
    QStringList songList()
    {
        QStringList out;
        // Starts at the beginning of the KeyAlbumID index, so songs come out in that key's order,
        // not in the order they were added.
        songs->setToStart(songs->def().keyIndex("KeyAlbumID"));
        // Stops at the first result other than NoError, whether that is the end of the file or a
        // failure.
        while (songs->next() == NoError) {
            const Record &s = songs->buffer();
            // Gives lines such as "1 Ann/One|a\r\nb". Here the artist comes before the title, the
            // other way round from trackText.
            out << QStringLiteral("%1 %2/%3|%4")
                       .arg(s.get("TrackNumber").toInt())
                       .arg(s.get("Artist").toString(), s.get("Title").toString(), s.get("Notes").toString());
        }
        return out;
    }

    // Holds the messages shown (shown), the programs run (ran), whether programs start
    // (programsStart) and the runner that says what a run does.
    ScriptedInteraction person;
    // Point into files from the constructor's use until the destructor's release.
    DataFile *songs, *albums;
};

// Formats one parsed track as "title/artist|notes", for example "Dancing Queen/|" when a track has
// no artist and no notes. A track the record does not have gives an empty string.
QString trackText(const CddbDisc &disc, int track)
{
    const auto it = disc.tracks.find(track);
    return it == disc.tracks.end() ? QString() : it->second.title + '/' + it->second.artist + '|' + it->second.notes;
}

// A new album in the album form, as the album list's Add opens it.
std::unique_ptr<UpdateAlbum> newAlbumForm(Catalogue &cat)
{
    // Set before the form is built, so the form opens on a new album and not on an existing one.
    formRequest() = Request::Insert;
    auto form = std::make_unique<UpdateAlbum>(cat.files);
    // A failed prepare gives nullptr, which the callers catch with QVERIFY.
    if (!form->prepare())
        return nullptr;
    form->show();
    return form;
}

} // namespace

// The CDDB look-up tests: ProperCase and the record parser on their own, then LookUpCddb, the
// album form and the CDDB wizard with DiscTalk run through the fixture's runner.
class CddbLookup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The album forms read the disc and look it up through what the disc windows register.
    void initTestCase() { registerDiscWindows(); }

    void properCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("proper");
        // Each row's input is run through ProperCase and compared with its expected text.
        QTest::newRow("words") << "dancing queen" << "Dancing Queen";
        // Leading blanks are dropped, and a word after "&" or "(" gets a capital.
        QTest::newRow("ampersand and parentheses") << "  rock & roll (live version)" << "Rock & Roll (Live Version)";
        QTest::newRow("capitals lowered") << "MAMMA MIA" << "Mamma Mia";
        QTest::newRow("after - . /") << "jean-michel jarre/o.m.d." << "Jean-Michel Jarre/O.M.D.";
        // The input has 50 characters and the blank is the second-to-last one. Only the first
        // letter is raised; the "b" after that blank stays small.
        QTest::newRow("a delimiter in the last two places") << QString(48, 'a') + " b"
                                                            << "A" + QString(47, 'a') + " b";
        QTest::newRow("empty") << "" << "";
    }
    void properCase()
    {
        QFETCH(QString, text);
        QTEST(ProperCase(text), "proper");
    }

    void records_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("tracks");
        // The "# xmcd" and DISCID lines leave artist, album and notes untouched. TTITLE0 gives the
        // first track, with no artist and no notes.
        QTest::newRow("artist / title") << "# xmcd\nDISCID=18026003\nDTITLE=ABBA / Gold\nTTITLE0=Dancing Queen\n"
                                           "TTITLE1=Waterloo\nEXTD=Greatest hits\n"
                                        << "ABBA" << "Gold" << "Greatest hits"
                                        << QStringList{"Dancing Queen/|", "Waterloo/|"};
        // Without " / " the whole DTITLE is used as both artist and album.
        QTest::newRow("no slash: artist and album alike") << "DTITLE=Gold\nTTITLE0=One\n" << "Gold" << "Gold" << ""
                                                          << QStringList{"One/|"};
        // A second DTITLE starts a new record, so "Other / Disc" and track "Two" are never read.
        QTest::newRow("only the first record") << "DTITLE=ABBA / Gold\nTTITLE0=One\nDTITLE=Other / Disc\nTTITLE0=Two\n"
                                               << "ABBA" << "Gold" << "" << QStringList{"One/|"};
        // Lines with the same key are joined with nothing added, so the trailing blank is kept:
        // "Greatest " + "Hits" gives "Gold: Greatest Hits".
        QTest::newRow("a title over two lines") << "DTITLE=ABBA / Gold: Greatest \nDTITLE=Hits\nTTITLE0=Knowing Me, \n"
                                                   "TTITLE0=Knowing You\n"
                                                << "ABBA" << "Gold: Greatest Hits" << ""
                                                << QStringList{"Knowing Me, Knowing You/|"};
        // The artist "promo only" makes the disc Various. Each track is then split at " - " into
        // title and singer, with no proper-casing at this stage.
        QTest::newRow("promo only, title - singer")
            << "DTITLE=promo only / Club Hits\nTTITLE3=dancing in the dark - kim wilde\n" << "Various" << "Club Hits" << ""
            << QStringList{"dancing in the dark/kim wilde|"};
        // On an ERG disc, which is also Various, a track splits at " / ": "Song / Singer" gives
        // title Song and artist Singer.
        QTest::newRow("ERG, title / artist") << "DTITLE=ERG / Mix\nTTITLE0=Song / Singer\n" << "Various" << "Mix" << ""
                                             << QStringList{"Song/Singer|"};
        // Beside the first row, a single artist's disc is not split at " - ", so the dash stays in
        // the title.
        QTest::newRow("a dash on a single artist's disc") << "DTITLE=ABBA / Live\nTTITLE0=Medley - Part 1\n" << "ABBA"
                                                          << "Live" << "" << QStringList{"Medley - Part 1/|"};
        // The EXTD lines are joined into "First second\\nline". The backslash-n stays as two
        // characters in the parsed record, and EXTT0 becomes the first track's notes.
        QTest::newRow("notes") << "DTITLE=A / B\nEXTD=First \nEXTD=second\\nline\nTTITLE0=x\nEXTT0=one\\ntwo\n" << "A"
                               << "B" << "First second\\nline" << QStringList{"x/|one\\ntwo"};
        // The same line given twice counts once, so the title is "x", not "xx" as the joining in
        // the two-line row would make it.
        QTest::newRow("a repeated line is read once") << "DTITLE=A / B\nTTITLE0=x\nTTITLE0=x\n" << "A" << "B" << ""
                                                      << QStringList{"x/|"};
    }
    void records()
    {
        QFETCH(QString, record);
        QFETCH(QStringList, tracks);
        // Splitting on '\n' leaves an empty string after the last line, and the parser has to
        // accept it.
        const CddbDisc disc = readCddbRecord(record.split('\n'));
        QTEST(disc.artist, "artist");
        QTEST(disc.album, "album");
        QTEST(disc.notes, "notes");
        QStringList found;
        // Only the track number is used; trackText looks the track up again.
        for (const auto &[track, t] : disc.tracks)
            found << trackText(disc, track);
        QCOMPARE(found, tracks);
    }

    // Track numbers come from outside: only those of the disc's tracks count (at most 99), and
    // the lines of the others are named. A number must neither wrap nor overflow.
    void tracksOfTheDisc_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("discTracks");
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<QStringList>("leftOut");
        // Numbers start at 0, so a three-track disc takes TTITLE0 to TTITLE2. TTITLE3 and its
        // EXTT3 are both named in leftOut.
        QTest::newRow("a fourth title on a three-track disc")
            << "DTITLE=A / B\nTTITLE0=one\nTTITLE3=four\nEXTT3=x\n" << 3 << QStringList{"one/|"}
            << QStringList{"TTITLE3", "EXTT3"};
        // In a single byte 256 becomes 0, the number of TTITLE0. The line must still be left out
        // rather than land on the first track.
        QTest::newRow("256 does not wrap onto track 1") << "TTITLE0=one\nTTITLE256=wrapped\n" << 3
                                                        << QStringList{"one/|"} << QStringList{"TTITLE256"};
        QTest::newRow("511 does not wrap onto track 0") << "TTITLE511=zero\nEXTT511=z\n" << 3 << QStringList{}
                                                        << QStringList{"TTITLE511", "EXTT511"};
        // 2147483647 is the largest 32-bit int. The next row's number does not fit in one at all.
        QTest::newRow("the largest int") << "TTITLE2147483647=big\nEXTT2147483647=b\n" << 99 << QStringList{}
                                         << QStringList{"TTITLE2147483647", "EXTT2147483647"};
        QTest::newRow("beyond any int") << "TTITLE99999999999=big\n" << 99 << QStringList{}
                                        << QStringList{"TTITLE99999999999"};
        // Only plain digits count, so a sign or a blank before the number puts the line in
        // leftOut.
        QTest::newRow("signs and blanks are no track numbers") << "TTITLE+1=plus\nEXTT-1=minus\nTTITLE 1=blank\n"
                                                                << 3 << QStringList{}
                                                                << QStringList{"TTITLE+1", "EXTT-1", "TTITLE 1"};
        // A key with no number and a line with no "=" are named just as they stand.
        QTest::newRow("no number, no equals sign") << "TTITLE=none\nTTITLE1\n" << 3 << QStringList{}
                                                   << QStringList{"TTITLE", "TTITLE1"};
        // With 99 tracks the valid numbers are 0 to 98, so TTITLE98 is kept and TTITLE99 is not.
        QTest::newRow("the 99th track of a full disc") << "TTITLE98=last\nTTITLE99=past\n" << 99
                                                       << QStringList{"last/|"} << QStringList{"TTITLE99"};
        // A title spread over two lines outside the disc is named once, not once per line.
        QTest::newRow("a title over two lines named once") << "TTITLE5=a\nTTITLE5=b\n" << 3 << QStringList{}
                                                           << QStringList{"TTITLE5"};
    }
    void tracksOfTheDisc()
    {
        QFETCH(QString, record);
        QFETCH(int, discTracks);
        // Unlike records(), this passes the disc's track count as the limit on which track numbers
        // are kept.
        const CddbDisc disc = readCddbRecord(record.split('\n'), discTracks);
        QStringList found;
        for (const auto &entry : disc.tracks)
            found << trackText(disc, entry.first);
        QTEST(found, "tracks");
        QTEST(disc.leftOut, "leftOut");
    }

    // The CDDB button on a new album: read, DiscTalk, titles, category and notes.
    void theCddbButton()
    {
        Catalogue cat;
        // The record is all in small letters, so every title the form shows has been proper-cased
        // on the way in.
        cat.discTalkFinds("# xmcd\nDISCID=18026003\nDTITLE=abba / gold\nTTITLE0=dancing queen\n"
                          "TTITLE1=knowing me, knowing you\nTTITLE2=take a chance on me\nEXTD=1992\n"
                          "EXTT0=Recorded 1975\\nPolar Studios\n");
        const auto opened = newAlbumForm(cat);
        QVERIFY(opened);
        UpdateAlbum &form = *opened;
        QTest::mouseClick(form.findChild<QPushButton *>("cddb"), Qt::LeftButton);
        // No message was shown, and exactly one program ran, DiscTalk.
        QVERIFY(cat.person.shown.isEmpty());
        QCOMPARE(cat.person.ran, QStringList{ownProgram("DiscTalk")});
        QCOMPARE(qobject_cast<QLineEdit *>(form.control("ALB:Artist"))->text(), QStringLiteral("Abba"));
        QCOMPARE(qobject_cast<QLineEdit *>(form.control("ALB:Album"))->text(), QStringLiteral("Gold"));
        // XCCD gets the record's DISCID.
        QCOMPARE(qobject_cast<QLineEdit *>(form.control("ALB:XCCD"))->text(), QStringLiteral("18026003"));
        // Column 2 of the track list holds the song titles.
        QCOMPARE(columnTexts(*form.trackList(), 2),
                 (QStringList{"Dancing Queen", "Knowing Me, Knowing You", "Take A Chance On Me"}));
        // OK writes the new album and its songs, which the checks below read back from the files.
        QTest::mouseClick(form.findChild<QPushButton *>("ok"), Qt::LeftButton);
        cat.albums->setToStart(-1);
        QCOMPARE(cat.albums->next(), int(NoError));
        const Record &album = cat.albums->buffer();
        // The category is "rock", the default of discTalkFinds, found by name among the categories
        // the constructor added.
        QCOMPARE(album.get("CategoryID").toInt(), 2);
        QCOMPARE(album.get("Notes").toString(), QStringLiteral("1992"));
        cat.songs->setToStart(-1);
        QCOMPARE(cat.songs->next(), int(NoError));
        QCOMPARE(cat.songs->buffer().get("Artist").toString(), QStringLiteral("Abba"));
        // The escaped \n of EXTT0 is stored as CR LF in the song's notes.
        QCOMPARE(cat.songs->buffer().get("Notes").toString(), QStringLiteral("Recorded 1975\r\nPolar Studios"));
        // Three songs, one for each TTITLE line of the three-track disc.
        QCOMPARE(cat.songs->records(), qint64(3));
    }

    // Songs already on the album keep their place. Lines naming tracks the disc does not have
    // (a fourth title on a three-track disc, numbers that would wrap onto tracks 1 and 0 or
    // overflow) add and change nothing and are named in one message. A second look-up
    // replaces the notes of the first rather than adding them again.
    void songsOfTheDiscOnly()
    {
        // The song added here, ID 40, is track 1 of album 5 with the title "typed" and the notes
        // "Mine: ". After the look-up the count stays at 3, so this record takes the record's
        // track 1 and no extra song is added for it.
        Catalogue cat;
        Record &song = cat.songs->buffer();
        song.clear();
        song.set("ID", 40);
        song.set("AlbumID", 5);
        song.set("Side", 1);
        song.set("TrackNumber", 1);
        song.set("Title", "typed");
        song.set("Notes", "Mine: ");
        QCOMPARE(cat.songs->add(), int(NoError));
        // On this Various disc "one / ann" splits at " / " and "three - bob" at " - ", and both
        // are then proper-cased. No TTITLE1 is given, so track 2 keeps "Track 2" and has no
        // artist.
        cat.discTalkFinds("DTITLE=Various / Hits\nTTITLE0=one / ann\nEXTT0=a\\nb\nTTITLE2=three - bob\n"
                          "TTITLE3=four - carl\nEXTT3=x\nTTITLE256=wrapped\nTTITLE511=zero\nTTITLE2147483647=big\n",
                          "pop");
        Record &album = cat.albums->buffer();
        album.clear();
        album.set("AlbumID", 5);
        ReadingCdWindow progress;
        // Track 1's notes become EXTT0's text with CR LF in it. The "Mine: " typed before is gone
        // in both rounds, so the second look-up adds nothing to it.
        const QStringList songs{"1 Ann/One|a\r\nb", "2 /Track 2|", "3 Bob/Three|"};
        // The lines are named in the order they appear in the record.
        const QString leftOut = QStringLiteral("The disc has 3 tracks. These lines of the CDDB record name other "
                                               "tracks and were left out: TTITLE3, EXTT3, TTITLE256, TTITLE511, "
                                               "TTITLE2147483647");
        // Two look-ups in a row must give the same songs. Each one adds exactly one message, which
        // is why shown.size() equals the round number.
        for (int lookUp = 1; lookUp <= 2; ++lookUp) {
            QVERIFY(LookUpCddb(cat.files, progress));
            QCOMPARE(cat.songList(), songs);
            QCOMPARE(cat.songs->records(), qint64(3));
            // "pop" maps to category 1.
            QCOMPARE(album.get("ALB:CategoryID").toInt(), 1);
            QCOMPARE(cat.person.shown.size(), lookUp);
            QCOMPARE(cat.person.shown.last().text, leftOut);
        }
    }

    // The album's notes are the person's own until a record brings notes: a record without
    // them keeps them, one with them replaces them.
    void albumNotes_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("notes");
        QTest::newRow("a record without notes") << QByteArray("DTITLE=A / B\nTTITLE0=x\n") << "typed by hand";
        QTest::newRow("a record with notes") << QByteArray("DTITLE=A / B\nEXTD=Live\nTTITLE0=x\n") << "Live";
    }
    void albumNotes()
    {
        QFETCH(QByteArray, record);
        Catalogue cat;
        cat.discTalkFinds(record);
        Record &album = cat.albums->buffer();
        album.clear();
        album.set("AlbumID", 5);
        // Notes typed beforehand, which a record without EXTD must leave as they are.
        album.set("Notes", "typed by hand");
        ReadingCdWindow progress;
        QVERIFY(LookUpCddb(cat.files, progress));
        QTEST(album.get("ALB:Notes").toString(), "notes");
    }

    // The album's artist and title come back proper-cased, also from a record without track
    // lines; an album the record does not name keeps what was typed.
    void albumTitlesProperCased_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::newRow("with track lines") << QByteArray("DTITLE=abba / GOLD hits\nTTITLE0=x\n") << "Abba"
                                          << "Gold Hits";
        // Even with no TTITLE lines, the DTITLE is split and proper-cased; "GOLD hits" becomes
        // "Gold Hits".
        QTest::newRow("without track lines") << QByteArray("DTITLE=abba / GOLD hits\n") << "Abba" << "Gold Hits";
        // With no DTITLE the typed "me" and "my MIX" stay unchanged, and they are not proper-cased
        // either.
        QTest::newRow("no disc title") << QByteArray("EXTD=Live\n") << "me" << "my MIX";
    }
    void albumTitlesProperCased()
    {
        QFETCH(QByteArray, record);
        Catalogue cat;
        cat.discTalkFinds(record);
        Record &album = cat.albums->buffer();
        album.clear();
        album.set("AlbumID", 5);
        album.set("Artist", "me");
        album.set("Album", "my MIX");
        ReadingCdWindow progress;
        QVERIFY(LookUpCddb(cat.files, progress));
        QTEST(album.get("ALB:Artist").toString(), "artist");
        QTEST(album.get("ALB:Album").toString(), "title");
    }

    // The whole way: the virtual disc, the CDDB button, DiscTalk itself asking a CDDB server on
    // 127.0.0.1, and the album and its songs filled.
    void throughDiscTalkAndAServer()
    {
        Catalogue cat;
        CddbServer server;
        // Replies are keyed by the command word. Lines end in CR LF, and the read reply ends with
        // the "." line that closes a CDDB multi-line answer.
        server.replies = {{"query", "200 rock 18026003 ABBA / Gold\r\n"},
                          {"read", "210 rock 18026003\r\n# xmcd\r\nDISCID=18026003\r\nDTITLE=ABBA / Gold\r\n"
                                   "TTITLE0=Dancing Queen\r\nTTITLE1=Waterloo\r\nTTITLE2=SOS\r\n.\r\n"}};
        // DiscTalk takes the server and port from the DISCTALK.INI in the catalogue's directory.
        // The category it writes there afterwards is checked at the end.
        const QString ini = cat.dir.filePath("DISCTALK.INI");
        writeProfile(ini, "Settings", "Server", "127.0.0.1");
        writeProfile(ini, "Settings", "Port", QString::number(server.port()));
        settings().cddbAutomaticMode = true;
        // This runner starts the real DiscTalk program from the CRX_DISCTALK path, in the
        // directory it is given. The offscreen platform lets it run without a display.
        cat.person.runner = [](const QString &program, const QStringList &arguments, const QString &directory) {
            // The same void-lambda wrapper as in discTalkFinds, because the runner returns an int.
            [&] { QVERIFY(program.endsWith("DiscTalk", Qt::CaseInsensitive)); }();
            QProcess discTalk;
            discTalk.setWorkingDirectory(directory);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            discTalk.setProcessEnvironment(env);
            QEventLoop wait;
            // A local event loop is used in place of a blocking wait, so this thread keeps
            // handling events until DiscTalk finishes.
            QObject::connect(&discTalk, &QProcess::finished, &wait, &QEventLoop::quit);
            discTalk.start(QStringLiteral(CRX_DISCTALK), arguments);
            // Returning -1 when DiscTalk cannot start reports the run as failed.
            if (!discTalk.waitForStarted())
                return -1;
            wait.exec(); // the server answers meanwhile
            return discTalk.exitCode();
        };
        const auto opened = newAlbumForm(cat);
        QVERIFY(opened);
        UpdateAlbum &form = *opened;
        QTest::mouseClick(form.findChild<QPushButton *>("cddb"), Qt::LeftButton);
        QVERIFY(cat.person.shown.isEmpty());
        // The query holds the disc ID, 3 tracks, the three start frames and 610 seconds (45763 /
        // 75). The read then uses the category "rock" from the query's reply.
        QCOMPARE(server.commands, (QStringList{"cddb query 18026003 3 150 15239 29625 610", "cddb read rock 18026003"}));
        QCOMPARE(qobject_cast<QLineEdit *>(form.control("ALB:Album"))->text(), QStringLiteral("Gold"));
        // ProperCase lowers the capitals in "SOS".
        QCOMPARE(columnTexts(*form.trackList(), 2), (QStringList{"Dancing Queen", "Waterloo", "Sos"}));
        QCOMPARE(readProfile(ini, "CDDB", "Category"), QStringLiteral("rock"));
    }

    // The CDDB wizard's first Next looks the disc up; its step 2 shows what was found.
    void theCddbWizardsFirstNext()
    {
        Catalogue cat;
        cat.discTalkFinds("DTITLE=ABBA / Arrival\nTTITLE0=When I Kissed The Teacher\nTTITLE1=Dancing Queen\n"
                          "TTITLE2=My Love, My Life\n");
        CDDBWizard wizard(cat.files);
        QVERIFY(wizard.prepare());
        wizard.show();
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        // Steps count from 0, so step 1 is the second step, the one that shows what was found.
        QCOMPARE(wizard.step(), 1);
        QVERIFY(cat.person.shown.isEmpty());
        QCOMPARE(wizard.findChild<QLineEdit *>("ALB:Album")->text(), QStringLiteral("Arrival"));
        QCOMPARE(columnTexts(*wizard.trackList(), 2),
                 (QStringList{"When I Kissed The Teacher", "Dancing Queen", "My Love, My Life"}));
        // "Read CD Information" on the songs step asks again.
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        QTest::mouseClick(wizard.findChild<QPushButton *>("readCd"), Qt::LeftButton);
        // Two runs: the first Next's and the "readCd" button's.
        QCOMPARE(cat.person.ran.size(), 2);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QStringList>("titles");
        // "nothing found": DiscTalk starts, but the look-up still fails and only the Error message
        // is shown.
        QTest::newRow("nothing found") << true << QStringList{"Error"};
        // When DiscTalk cannot be started, a critical message naming the program comes before the
        // same Error message.
        QTest::newRow("DiscTalk not found") << false << QStringList{"Critical Error Message", "Error"};
    }
    void failures()
    {
        QFETCH(bool, starts);
        Catalogue cat;
        cat.person.programsStart = starts;
        // A log left from an earlier look-up must not be read as this look-up's result. The empty
        // artist below shows it was not.
        writeFile(cat.dir.filePath("CDDB_LOG.TXT"), "DTITLE=Old / Record\n"); // from an earlier look-up
        Record &album = cat.albums->buffer();
        album.clear();
        album.set("AlbumID", 5);
        album.set("Notes", "kept until now");
        ReadingCdWindow progress;
        QVERIFY(!LookUpCddb(cat.files, progress));
        QStringList titles;
        for (const ShownMessage &m : cat.person.shown)
            titles << m.title;
        QTEST(titles, "titles");
        // Both rows end with the same message.
        QCOMPARE(cat.person.shown.last().text, QStringLiteral("No information retrieved."));
        if (!starts)
            QCOMPARE(cat.person.shown.first().text, QStringLiteral("EXE, Batch File or PIF File Not Found:DiscTalk"));
        QCOMPARE(album.get("ALB:Artist").toString(), QString());
        QCOMPARE(album.get("ALB:Notes").toString(), QStringLiteral("kept until now"));
        // The songs come from reading the disc, which still happened although the look-up failed.
        QCOMPARE(cat.songList().size(), 3); // the read's own "Track n" songs
    }
};

// QTEST_MAIN sets up the application the form and wizard widgets need.
QTEST_MAIN(CddbLookup)
#include "tst_cddb_lookup.moc"
