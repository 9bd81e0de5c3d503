// The drive layer: disc descriptions read by the virtual drive (tables of
// contents and cue sheets, good and malformed), the MCI command strings the
// device answers, SendMciCommand's replies, and the event log it writes.
#include "data/settings.h"
#include "disc/cdaudio.h"
#include "disc/cdiodrive.h"
#include "disc/eventlog.h"
#include "disc/virtualdrive.h"

#include "data/profile.h"
#include "scriptedsound.h"
#include "virtualdisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <sys/stat.h>

using namespace crx;
using namespace crx::test;

namespace {

// A WAV file of CD audio holding so many frames of silence.
void writeWav(const QString &path, int frames)
{
    // A CD audio frame is 2352 bytes of samples, so 1000 frames of silence make 2,352,000 zero
    // bytes, which cdWav wraps as a WAV file.
    writeFile(path, cdWav(QByteArray(qsizetype(frames) * 2352, '\0')));
}

// A table of contents as the virtual drive reads it: one "TRACK n start" line per track, with its
// start in absolute frames at 75 to the second, then the LEADOUT frame. A line that starts with #
// is skipped. Several tests below work their expected replies out of these numbers.
const char nineTracks[] = "# the published test disc\n"
                          "TRACK 1 150\nTRACK 2 15239\nTRACK 3 29625\nTRACK 4 45763\nTRACK 5 61420\n"
                          "TRACK 6 75807\nTRACK 7 92450\nTRACK 8 108142\nTRACK 9 121237\nLEADOUT 138352\n";

} // namespace

// Each private slot is a test function run by QtTest. All of them share the one temporary
// directory in dir, so files written by one test (tables, WAV files, the FIFO, the folder) stay
// there for the next unless overwritten.
class DriveLayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every test function and before every row of a data-driven one, so
    // each starts from the same state.
    void init()
    {
        QVERIFY(dir.isValid());
        // Resetting the global settings keeps a field such as useLog, set by one test, from
        // carrying into the next.
        settings() = Settings();
        // The event log is pointed at the test directory, so removing CRXEvent.LOG there leaves
        // every test without a log.
        eventLog().setDirectory(dir.path());
        QFile::remove(dir.filePath("CRXEvent.LOG"));
        // Without CRXPro98.INI no setting such as VirtualDiscDoor or VirtualDisc is left over from
        // the test before.
        QFile::remove(dir.filePath("CRXPro98.INI"));
    }

    // Each row gives a description text, the starts and lead-out it must parse to, and an error.
    // Where the error is not empty only the start of the parser's message is checked, and the
    // starts and lead-out columns are not looked at.
    void descriptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<int>("leadOut");
        QTest::addColumn<QString>("error");
        // Lower-case "track", leading spaces and a # comment after the fields are all accepted, so
        // the second line parses like "TRACK 2 15239".
        QTest::newRow("table") << "TRACK 1 150\n  track 2 15239  # second\nLEADOUT 30000\n" << QList<int>{150, 15239}
                               << 30000 << "";
        // An empty text, or one of comments and blank lines only, parses without error to no
        // tracks and a lead-out of 0.
        QTest::newRow("empty") << "" << QList<int>{} << 0 << "";
        QTest::newRow("comments only") << "# nothing in the drive\n\n" << QList<int>{} << 0 << "";
        // Cue sheet times are mm:ss:ff offsets into the file, with the 150-frame lead-in added:
        // INDEX 01 00:00:00 gives 150 and 00:06:00 gives 6*75+150 = 600. INDEX 00 does not move a
        // start, and the lead-out is the 1000 frames descriptions writes into "one side.wav" plus
        // 150, 1150.
        QTest::newRow("cue sheet from its wav")
            << "REM a rip\nPERFORMER \"ABBA\"\nFILE \"one side.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"A\"\n"
               "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 00 00:05:00\n    INDEX 01 00:06:00\n"
            << QList<int>{150, 600} << 1150 << "";
        // The frames of a later file follow those of the files before it: b.wav begins at 1000+150
        // = 1150, where track 2's INDEX 01 00:00:00 lies, and its 500 frames end the disc at 1650.
        // The INDEX 00 in the first file stays out of the starts.
        QTest::newRow("cue sheet over two files")
            << "FILE \"one side.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
               "INDEX 00 00:10:00\nFILE \"b.wav\" WAVE\nINDEX 01 00:00:00\n"
            << QList<int>{150, 1150} << 1650 << "";
        // REM LEADOUT gives the lead-out outright, so missing.bin is never read: 00:02:00 is
        // 150+150 = 300 and the lead-out is 9000. Without such a line a missing file fails, as
        // "file not there" shows.
        QTest::newRow("cue sheet with its lead-out")
            << "FILE \"missing.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:02:00\nREM LEADOUT 9000\n" << QList<int>{300}
            << 9000 << "";
        // Track numbers must run 1, 2, 3 without a gap; the error names the line and the number
        // expected there.
        QTest::newRow("track numbers skip") << "TRACK 1 150\nTRACK 3 5000\nLEADOUT 9000\n" << QList<int>{} << 0
                                            << "line 2: expected TRACK 2";
        QTest::newRow("no lead-out") << "TRACK 1 150\n" << QList<int>{} << 0 << "no LEADOUT line";
        // Starts must rise from track to track, and the lead-out must lie after the last start;
        // 4000 before 5000 fails in the next row.
        QTest::newRow("starts fall") << "TRACK 1 150\nTRACK 2 100\nLEADOUT 9000\n" << QList<int>{} << 0
                                     << "track 2 does not start after track 1";
        QTest::newRow("lead-out before the end") << "TRACK 1 150\nTRACK 2 5000\nLEADOUT 4000\n" << QList<int>{} << 0
                                                 << "the lead-out does not come after the last track";
        QTest::newRow("foreign text") << "<html>not a disc</html>\n" << QList<int>{} << 0
                                      << "line 1: not a TRACK or LEADOUT line";
        // A new TRACK line before the previous track has its INDEX 01 is refused at the line of
        // that new TRACK.
        QTest::newRow("track without its index")
            << "FILE \"one side.wav\" WAVE\nTRACK 01 AUDIO\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n" << QList<int>{} << 0
            << "line 3: the track before has no INDEX 01";
        // 61 seconds does not fit the INDEX pattern, so the line is refused rather than carried
        // into the next minute.
        QTest::newRow("seconds past 59") << "FILE \"one side.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:61:00\n"
                                         << QList<int>{} << 0 << "line 3: expected INDEX nn mm:ss:ff";
        // With no REM LEADOUT each WAV file is read for its length, and one that cannot be read
        // fails at its FILE line.
        QTest::newRow("file not there") << "FILE \"gone.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                        << QList<int>{} << 0 << "line 1: cannot read";
        // dat.wav, which descriptions writes with a 48000 rate, is refused by its full path.
        QTest::newRow("not CD audio") << "FILE \"dat.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                      << QList<int>{} << 0 << "line 1: " + dir.filePath("dat.wav") + " is not CD audio";
        // The hundredth TRACK line is refused, so a description holds at most 99 tracks; the
        // starts, 150 + t*1000, rise as they should, so only the count fails.
        QTest::newRow("a hundred tracks") << [] {
            QString text;
            for (int t = 1; t <= 100; ++t)
                text += QStringLiteral("TRACK %1 %2\n").arg(t).arg(150 + t * 1000);
            return text + QStringLiteral("LEADOUT 200000\n");
        }() << QList<int>{} << 0 << "line 100: expected TRACK 100";
        // 449999 is 99:59:74 in frames, (99*60+59)*75+74, the last frame a lead-out may take;
        // 450000 in the next row is one past it.
        QTest::newRow("the longest disc") << "TRACK 1 150\nTRACK 2 440000\nLEADOUT 449999\n"
                                          << QList<int>{150, 440000} << 449999 << "";
        QTest::newRow("a lead-out past 99:59:74") << "TRACK 1 150\nLEADOUT 450000\n" << QList<int>{} << 0
                                                  << "the lead-out at frame 450000 lies beyond 99:59:74";
        // 2147483647, the largest 32-bit int, still reaches the range check and is named in its
        // message, rather than being taken as some other number.
        QTest::newRow("a cue sheet's lead-out past any disc")
            << "FILE \"missing.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nREM LEADOUT 2147483647\n"
            << QList<int>{} << 0 << "the lead-out at frame 2147483647 lies beyond 99:59:74";
        // Opening a FIFO would wait for a writer for ever.
        QTest::newRow("a FIFO as the file") << "FILE \"fifo.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                            << QList<int>{} << 0
                                            << "line 1: " + dir.filePath("fifo.wav") + " is not a regular file";
        // A folder named by FILE is refused the same way as the FIFO.
        QTest::newRow("a folder as the file") << "FILE \"folder\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                              << QList<int>{} << 0
                                              << "line 1: " + dir.filePath("folder") + " is not a regular file";
        // With REM LEADOUT given the FIFO is never opened, so parsing neither waits nor fails.
        QTest::newRow("a FIFO behind a lead-out stays silent")
            << "FILE \"fifo.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nREM LEADOUT 9000\n" << QList<int>{150}
            << 9000 << "";
    }
    // The expected starts and lead-out are checked only where no error is expected.
    void descriptions()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        // The files are written anew for every row: 1000 and 500 frames give the lengths the cue
        // sheet rows work from.
        writeWav(dir.filePath("one side.wav"), 1000);
        writeWav(dir.filePath("b.wav"), 500);
        QByteArray dat = cdWav(QByteArray(2352 * 10, '\0'));
        // Byte 24 of a canonical WAV header holds the sample rate, so this turns a CD audio WAV
        // into one at 48000.
        qToLittleEndian<quint32>(48000, dat.data() + 24); // a DAT recording's rate
        writeFile(dir.filePath("dat.wav"), dat);
        makeFifoAndFolder();
        // FILE names in the text are taken relative to the directory passed here, which is why the
        // errors carry dir.filePath(...).
        const ParsedDisc disc = parseDiscDescription(text, dir.path());
        if (error.isEmpty()) {
            QCOMPARE(disc.error, QString());
            // The starts are copied into a QList<int> so QTEST can compare them with the column's
            // type.
            const QList<int> found(disc.toc.starts.begin(), disc.toc.starts.end());
            QTEST(found, "starts");
            QTEST(int(disc.toc.leadOut), "leadOut");
        } else {
            // startsWith lets the parser add detail after the expected text; the full message is
            // printed if the check fails.
            QVERIFY2(disc.error.startsWith(error), qPrintable(disc.error));
        }
    }

    // What a virtual disc sounds like at a frame: the frame number its image file gave it, or
    // 0 for silence.
    void sound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("heard");
        // a.wav has 100 numbered frames placed from disc frame 150, so frame 150 holds the file
        // frame numbered 1 and 249 the one numbered 100.
        const QString one = QStringLiteral("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
        QTest::newRow("the first frame") << one << 150 << 1;
        QTest::newRow("within the file") << one << 249 << 100;
        // Frame 250 lies past a.wav's 100 frames but before the lead-out at 400, so it is read as
        // silence and not as an error.
        QTest::newRow("past the file") << one + "REM LEADOUT 400\n" << 250 << 0;
        // Track 2's INDEX 01 is the start of b.wav, at 150+100 = 250, whose frames are numbered
        // from 1001; frame 299 is its fiftieth and last, 1050.
        const QString two = one + "TRACK 02 AUDIO\nINDEX 00 00:01:00\nFILE \"b.wav\" WAVE\nINDEX 01 00:00:00\n";
        QTest::newRow("second file") << two << 250 << 1001;
        QTest::newRow("end of the second") << two << 299 << 1050;
        // 50 frames of track 1, a second of silence, then the file goes on with frame 50.
        const QString pregap = QStringLiteral("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                              "TRACK 02 AUDIO\nPREGAP 00:01:00\nINDEX 01 00:00:50\n");
        // Track 1 covers disc frames 150 to 199 (file frames numbered 1 to 50), the 75-frame
        // PREGAP fills 200 to 274 with silence, and file frame 50, numbered 51, comes at 275.
        QTest::newRow("before a pregap") << pregap << 199 << 50;
        QTest::newRow("in the pregap") << pregap << 200 << 0;
        QTest::newRow("end of the pregap") << pregap << 274 << 0;
        QTest::newRow("after the pregap") << pregap << 275 << 51;
        // A table of contents names no audio file, so every frame of it is silence.
        QTest::newRow("a table of contents") << QString::fromLatin1(nineTracks) << 5000 << 0;
        // With a lead-out given the missing file is no error: the drive is ready and the frame is
        // silence.
        QTest::newRow("no file, a lead-out")
            << "FILE \"gone.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nREM LEADOUT 9000\n" << 200 << 0;
    }
    void sound()
    {
        QFETCH(QString, text);
        QFETCH(int, frame);
        // Both files and the description are written anew for each row, since the rows share dir.
        writeFile(dir.filePath("a.wav"), numberedWav(100));
        writeFile(dir.filePath("b.wav"), numberedWav(50, 1001));
        writeFile(dir.filePath("sound.cue"), text.toUtf8());
        // The drive is given the description's name relative to dir, as in the other tests.
        VirtualDrive drive(QStringLiteral("sound.cue"), dir.path());
        drive.refresh();
        QCOMPARE(drive.state(), DriveState::Ready);
        QByteArray samples;
        QString error;
        // Two frames from the row's frame go into samples; if the read fails its error text is
        // printed.
        QVERIFY2(drive.audio()->read(frame, 2, samples, error), qPrintable(error));
        QCOMPARE(samples.size(), 2 * 2352);
        // frameOf gives the number held by the first of the two frames, or 0 where it is silence.
        QTEST(frameOf(samples, 0), "heard");
    }

    // A description that is not a regular file is a drive that is not ready, and says why.
    void descriptionsThatAreNoFiles_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("a FIFO") << "fifo.wav";
        QTest::newRow("a folder") << "folder";
    }
    void descriptionsThatAreNoFiles()
    {
        QFETCH(QString, description);
        // The FIFO and the folder are made here too, since this test cannot count on descriptions
        // having run first.
        makeFifoAndFolder();
        VirtualDrive drive(description, dir.path());
        drive.refresh();
        QCOMPARE(drive.state(), DriveState::NotReady);
        // The reason carries the full path in the platform's native form, with backslashes on
        // Windows.
        QCOMPARE(drive.reason(), QDir::toNativeSeparators(dir.filePath(description)) + " is not a regular file");
    }

    void driveStates()
    {
        // disc.toc is not written yet, and the drive reports that as no disc rather than as an
        // error.
        VirtualDrive drive(QStringLiteral("disc.toc"), dir.path());
        drive.refresh();
        QCOMPARE(drive.state(), DriveState::NoDisc);
        writeFile(dir.filePath("disc.toc"), nineTracks);
        drive.refresh();
        QCOMPARE(drive.state(), DriveState::Ready);
        QCOMPARE(int(drive.toc().starts.size()), 9);
        // A VirtualDiscDoor value in CRXPro98.INI shows as an open door at the next refresh, with
        // a good disc behind it.
        QVERIFY(writeProfile(dir.filePath("CRXPro98.INI"), "Settings", "VirtualDiscDoor", "Open"));
        drive.refresh();
        QCOMPARE(drive.state(), DriveState::DoorOpen);
        // While the setting holds the door open, setDoor(false) fails and returns false.
        QVERIFY2(!drive.setDoor(false), "the settings hold the door open");
        QVERIFY(writeProfile(dir.filePath("CRXPro98.INI"), "Settings", "VirtualDiscDoor", ""));
        // With the setting cleared, setDoor opens and closes the door itself, and the state
        // follows it at the next refresh.
        QVERIFY(drive.setDoor(true));
        drive.refresh();
        QCOMPARE(drive.state(), DriveState::DoorOpen);
        QVERIFY(drive.setDoor(false));
        drive.refresh();
        QCOMPARE(drive.state(), DriveState::Ready);
        // A malformed table makes the drive not ready; the reason names the description as it was
        // given, disc.toc and not its full path, before the parser's message.
        writeFile(dir.filePath("disc.toc"), "TRACK 1 150\nTRACK 2 100\nLEADOUT 9000\n");
        drive.refresh();
        QCOMPARE(drive.state(), DriveState::NotReady);
        QCOMPARE(drive.reason(), QStringLiteral("disc.toc: track 2 does not start after track 1"));
    }

    // Each row's commands run after commands() has opened the device shareable. Only the last
    // command's code and reply are checked, and a row with an error expects an empty reply.
    void commands_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reply");
        const QStringList open{"open cdaudio shareable"};
        // With no commands the reply checked is that of the first open, "1".
        QTest::newRow("open") << QStringList{} << 0 << "1";
        QTest::newRow("open twice") << open << mci::DeviceOpen << "";
        QTest::newRow("ready") << QStringList{"status cdaudio ready"} << 0 << "true";
        // Upper-case commands are understood the same as lower-case ones.
        QTest::newRow("mode") << QStringList{"STATUS CDAUDIO MODE"} << 0 << "stopped";
        QTest::newRow("tracks") << QStringList{"status cdaudio number of tracks"} << 0 << "9";
        // Positions count absolute frames: track 2 starts at frame 15239, which is 203 s and 14
        // frames, 03:23:14.
        QTest::newRow("position msf") << QStringList{"status cdaudio position track 2"} << 0 << "03:23:14";
        // In tmsf the same place is track 2 at 00:00:00.
        QTest::newRow("position tmsf") << QStringList{"set cdaudio time format tmsf", "status cdaudio position track 2"}
                                       << 0 << "02:00:00:00";
        // 15239 frames is 203186.7 ms, given as 203186.
        QTest::newRow("position ms") << QStringList{"set cdaudio time format ms", "status cdaudio position track 2"}
                                     << 0 << "203186";
        // Track 1 lasts 15239 − 150 = 15089 frames, 201 s and 14 frames.
        QTest::newRow("length of a track") << QStringList{"status cdaudio length track 1"} << 0 << "03:21:14";
        QTest::newRow("length in tmsf is msf")
            << QStringList{"set cdaudio time format tmsf", "status cdaudio length track 1"} << 0 << "03:21:14";
        // 138352 - 121237 - 1 frames: the last track one frame short of the lead-out.
        QTest::newRow("length of the last track") << QStringList{"status cdaudio length track 9"} << 0 << "03:48:14";
        // The disc lasts lead-out − first start − 1 = 138352 − 150 − 1 = 138201 frames, 1842 s and
        // 51 frames.
        QTest::newRow("length of the disc") << QStringList{"status cdaudio length"} << 0 << "30:42:51";
        QTest::newRow("current track") << QStringList{"status cdaudio current track"} << 0 << "1";
        QTest::newRow("time format") << QStringList{"set cdaudio time format tmsf", "status cdaudio time format"} << 0
                                     << "tmsf";
        // There are 9 tracks, so track 10 is out of range.
        QTest::newRow("track out of range") << QStringList{"status cdaudio length track 10"} << mci::OutOfRange << "";
        QTest::newRow("track not a number") << QStringList{"status cdaudio length track x"} << mci::BadInteger << "";
        QTest::newRow("unknown status") << QStringList{"status cdaudio colour"} << mci::UnrecognizedKeyword << "";
        QTest::newRow("unknown format") << QStringList{"set cdaudio time format smpte"} << mci::BadTimeFormat << "";
        QTest::newRow("other device") << QStringList{"status waveaudio ready"} << mci::InvalidDeviceName << "";
        QTest::newRow("unknown command") << QStringList{"rewind cdaudio"} << mci::UnrecognizedCommand << "";
        const QString tmsf = QStringLiteral("set cdaudio time format tmsf");
        QTest::newRow("playing") << QStringList{tmsf, "play cdaudio from 2", "status cdaudio mode"} << 0 << "playing";
        QTest::newRow("paused")
            << QStringList{tmsf, "play cdaudio from 2", "pause cdaudio", "status cdaudio mode"} << 0 << "paused";
        QTest::newRow("stopped")
            << QStringList{tmsf, "play cdaudio from 2", "stop cdaudio", "status cdaudio mode"} << 0 << "stopped";
        // A close ends the playing, and the device opened again is stopped.
        QTest::newRow("closed") << QStringList{tmsf, "play cdaudio from 2", "close cdaudio",
                                               "open cdaudio shareable", "status cdaudio mode"}
                                << 0 << "stopped";
        QTest::newRow("play past the last track") << QStringList{tmsf, "play cdaudio from 10"} << mci::OutOfRange << "";
        // 1980 ms is frame 148.5, still before track 1's start at 150.
        QTest::newRow("play before the first track") << QStringList{"set cdaudio time format ms", "play cdaudio from 1980"}
                                                     << mci::OutOfRange << "";
        QTest::newRow("play to before from")
            << QStringList{tmsf, "play cdaudio from 3 to 2"} << mci::OutOfRange << "";
        QTest::newRow("play from nowhere") << QStringList{"play cdaudio from"} << mci::MissingParameter << "";
        QTest::newRow("play how") << QStringList{"play cdaudio slowly"} << mci::UnrecognizedKeyword << "";
        // Before any play or seek the position is the start of track 1.
        QTest::newRow("position at the start")
            << QStringList{tmsf, "status cdaudio position"} << 0 << "01:00:00:00";
        QTest::newRow("seek within a track")
            << QStringList{tmsf, "seek cdaudio to 3:00:10:05", "status cdaudio position"} << 0 << "03:00:10:05";
        // A seek makes the track holding the new position the current track.
        QTest::newRow("seek sets the current track")
            << QStringList{tmsf, "seek cdaudio to 3:00:10:05", "status cdaudio current track"} << 0 << "3";
        // 10000 ms is frame 750; a millisecond position read back is the same frame.
        QTest::newRow("seek in milliseconds")
            << QStringList{"set cdaudio time format ms", "seek cdaudio to 10000", "set cdaudio time format msf",
                           "status cdaudio position"}
            << 0 << "00:10:00";
        // 203493 ms is 15261.975 frames. The same number reads back only if that becomes frame
        // 15262, whose 203493.3 ms is then given as 203493; frame 15261 would read back as 203480.
        QTest::newRow("milliseconds round trip")
            << QStringList{"set cdaudio time format ms", "seek cdaudio to 203493", "status cdaudio position"} << 0
            << "203493";
        // "end" is the lead-out, which the current track query counts as part of the last track,
        // 9.
        QTest::newRow("seek to the end") << QStringList{tmsf, "seek cdaudio to end", "status cdaudio current track"}
                                         << 0 << "9";
        QTest::newRow("close") << QStringList{"close cdaudio"} << 0 << "";
        // After the first close the device is no longer open, so the second close is refused.
        QTest::newRow("close twice") << QStringList{"close cdaudio", "close cdaudio"} << mci::InvalidDeviceName << "";
        QTest::newRow("door open") << QStringList{"set cdaudio door open", "status cdaudio mode"} << 0 << "open";
        // With the door open a disc query fails as not ready, while mode answers "open".
        QTest::newRow("no disc while the door is open")
            << QStringList{"set cdaudio door open", "status cdaudio number of tracks"} << mci::DeviceNotReady << "";
        QTest::newRow("door closed again")
            << QStringList{"set cdaudio door open", "set cdaudio door closed", "status cdaudio ready"} << 0 << "true";
    }
    void commands()
    {
        QFETCH(QStringList, commands);
        writeFile(dir.filePath("disc.toc"), nineTracks);
        // The device takes the drive as a unique_ptr; a new device per row makes every row start
        // closed and stopped, in msf.
        CdAudio device(std::make_unique<VirtualDrive>(QStringLiteral("disc.toc"), dir.path()));
        QString reply;
        QCOMPARE(device.send(QStringLiteral("open cdaudio shareable"), reply), 0);
        int code = 0;
        // reply is overwritten by every command, so only the last one's is compared.
        for (const QString &command : commands)
            code = device.send(command, reply);
        QTEST(code, "code");
        QTEST(reply, "reply");
    }

    void noDiscIsNotReady()
    {
        // empty.toc is never written, so the drive has no disc: open still succeeds, ready is
        // "false", mode is "not ready", and a length query fails.
        CdAudio device(std::make_unique<VirtualDrive>(QStringLiteral("empty.toc"), dir.path()));
        QString reply;
        QCOMPARE(device.send(QStringLiteral("open cdaudio"), reply), 0);
        QCOMPARE(device.send(QStringLiteral("status cdaudio ready"), reply), 0);
        QCOMPARE(reply, QStringLiteral("false"));
        QCOMPARE(device.send(QStringLiteral("status cdaudio mode"), reply), 0);
        QCOMPARE(reply, QStringLiteral("not ready"));
        QCOMPARE(device.send(QStringLiteral("status cdaudio length"), reply), mci::DeviceNotReady);
    }

    // The drive is chosen from the settings at each open; the environment goes before them.
    void theSettingsChooseTheDrive()
    {
        writeFile(dir.filePath("disc.toc"), nineTracks);
        // One track of 22650 − 150 = 22500 frames, 300 s.
        writeFile(dir.filePath("one.toc"), "TRACK 1 150\nLEADOUT 22650\n");
        QVERIFY(writeProfile(dir.filePath("CRXPro98.INI"), "Settings", "VirtualDisc", "disc.toc"));
        // Given a directory rather than a drive, the device picks its drive from the settings in
        // that directory each time it is opened.
        CdAudio device(dir.path());
        QString reply;
        device.send(QStringLiteral("open cdaudio"), reply);
        device.send(QStringLiteral("status cdaudio number of tracks"), reply);
        QCOMPARE(reply, QStringLiteral("9"));
        // Closing lets the next open choose the drive again.
        device.send(QStringLiteral("close cdaudio"), reply);
        // The variable names a full path here, and it wins over the VirtualDisc setting at the
        // next open.
        qputenv("CANTORIX_VIRTUAL_DISC", dir.filePath("one.toc").toUtf8());
        device.send(QStringLiteral("open cdaudio"), reply);
        device.send(QStringLiteral("status cdaudio number of tracks"), reply);
        // It is unset before the comparison, because a failing QCOMPARE returns at once and would
        // leave the variable set for the tests that follow.
        qunsetenv("CANTORIX_VIRTUAL_DISC");
        QCOMPARE(reply, QStringLiteral("1"));
    }

    // SendMciCommand returns a string: "1" for true, "" for false, a word as it stands, or
    // "Error:" with the code.
    void replies_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("askMode");
        QTest::addColumn<bool>("doorOpen");
        QTest::addColumn<QString>("reply");
        QTest::newRow("true") << "status cdaudio ready" << false << false << "1";
        QTest::newRow("false") << "status cdaudio media present" << false << true << "";
        // In ask mode the command is ignored and the reply is the mode, "open" because the door
        // setting holds the door open.
        QTest::newRow("ask mode ignores the command") << "status cdaudio ready" << true << true << "open";
        QTest::newRow("a word") << "status cdaudio mode" << false << false << "stopped";
        QTest::newRow("open twice") << "open cdaudio" << false << false << "Error:1";
        QTest::newRow("error") << "status cdaudio number of tracks" << false << true << "Error:276";
        // "status cdaudio ready" is 20 characters and 79 spaces bring it to 99, so "junk" falls
        // past the cut and the command still reads as the ready query.
        QTest::newRow("cut at 99 characters")
            << "status cdaudio ready" + QString(79, ' ') + "junk" << false << false << "1";
    }
    void replies()
    {
        QFETCH(QString, command);
        QFETCH(bool, askMode);
        QFETCH(bool, doorOpen);
        writeFile(dir.filePath("disc.toc"), nineTracks);
        // "open" holds the door open through the profile; an empty value leaves it closed.
        QVERIFY(writeProfile(dir.filePath("CRXPro98.INI"), "Settings", "VirtualDiscDoor", doorOpen ? "open" : ""));
        CdAudio device(std::make_unique<VirtualDrive>(QStringLiteral("disc.toc"), dir.path()));
        // SendMciCommand talks to whichever device setCdAudio registered, so this device is
        // registered for the row and unregistered before it goes out of scope.
        setCdAudio(&device);
        // The reply to this open is not checked; in the "open twice" row the row's own command is
        // the second open.
        SendMciCommand(QStringLiteral("open cdaudio"));
        QTEST(SendMciCommand(command, askMode), "reply");
        setCdAudio(nullptr);
    }

    void errorsReachTheEventLog_data()
    {
        QTest::addColumn<bool>("useLog");
        QTest::newRow("logging on") << true;
        QTest::newRow("logging off") << false;
    }
    void errorsReachTheEventLog()
    {
        QFETCH(bool, useLog);
        // useLog in the global settings decides whether anything is written to the log.
        settings().useLog = useLog;
        // A malformed table makes the drive not ready, whose reason becomes the log's first line.
        writeFile(dir.filePath("disc.toc"), "TRACK 1 150\nTRACK 2 100\nLEADOUT 9000\n");
        CdAudio device(std::make_unique<VirtualDrive>(QStringLiteral("disc.toc"), dir.path()));
        setCdAudio(&device);
        QCOMPARE(SendMciCommand(QStringLiteral("open cdaudio")), QStringLiteral("1"));
        QCOMPARE(SendMciCommand(QStringLiteral("open cdaudio")), QStringLiteral("Error:1"));
        // The failing length query is what writes the request, the return and the error code to
        // the log.
        QCOMPARE(SendMciCommand(QStringLiteral("status cdaudio length track 1")), QStringLiteral("Error:276"));
        setCdAudio(nullptr);
        eventLog().setDirectory(dir.path()); // closes the log
        QFile log(dir.filePath("CRXEvent.LOG"));
        if (!useLog) {
            // With logging off no log file is made at all.
            QVERIFY(!log.exists());
            return;
        }
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4); // the drive's reason, then request, reply and code; the second open is quiet
        // Each line has 22 characters before an event column 30 characters wide from position 22,
        // then the text from position 52; every line is padded to 102 characters.
        QCOMPARE(lines[0].mid(22).trimmed(),
                 QStringLiteral("CD Drive Not Ready            disc.toc: track 2 does not start after track 1"));
        QCOMPARE(lines[1].mid(22, 30).trimmed(), QStringLiteral("MCI Request"));
        QCOMPARE(lines[1].mid(52).trimmed(), QStringLiteral("status cdaudio length track 1"));
        QCOMPARE(lines[2].mid(22, 30).trimmed(), QStringLiteral("MCI Return"));
        QCOMPARE(lines[3].mid(22).trimmed(), QStringLiteral("MCI Error                     276"));
        for (const QString &line : lines)
            QCOMPARE(line.size(), 102);
    }

    void theLogIsReopenedAfterAHundredLines()
    {
        settings().useLog = true;
        // 150 lines: the first hundred fill one opening of the file, which is then closed and
        // opened again for the other fifty.
        for (int i = 0; i < 150; ++i)
            WriteEventLog(QStringLiteral("Test"), QString::number(i));
        // The first hundred are closed out; the rest are on their way through the open file.
        QFile log(dir.filePath("CRXEvent.LOG"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // All 150 lines are already in the file, the last fifty too, although their opening is
        // still in use.
        QCOMPARE(log.readAll().count('\n'), qsizetype(150));
        // Removing the file while it is open leaves the handle writing to a file with no name (on
        // POSIX systems), so the next 50 lines, bringing this opening to its hundred, make no new
        // file.
        QFile::remove(dir.filePath("CRXEvent.LOG"));
        for (int i = 150; i < 200; ++i)
            WriteEventLog(QStringLiteral("Test"), QString::number(i));
        QVERIFY2(!QFile::exists(dir.filePath("CRXEvent.LOG")), "the log stays open until its hundredth line");
        WriteEventLog(QStringLiteral("Test"), QStringLiteral("200"));
        QVERIFY(QFile::exists(dir.filePath("CRXEvent.LOG")));
        // setDirectory closes the log, so the next test starts with none open.
        eventLog().setDirectory(dir.path());
    }

    // The computer's drive, where there is one; a device that is not there is a missing drive.
    void computersDrive()
    {
        // A device path that does not exist makes a missing drive, and opening a CdAudio on one
        // fails with DeviceNotInstalled.
        CdioDrive missing(dir.filePath("no-such-drive"));
        missing.refresh();
        QCOMPARE(missing.state(), DriveState::Missing);
        CdAudio device(std::make_unique<CdioDrive>(dir.filePath("no-such-drive")));
        QString reply;
        QCOMPARE(device.send(QStringLiteral("open cdaudio"), reply), mci::DeviceNotInstalled);

        // Braces, because "CdioDrive first(QString());" would declare a function; with an empty
        // name the drive looks for the computer's own, whose device name must then be filled in.
        CdioDrive first{QString()};
        first.refresh();
        // QSKIP ends the test as skipped, not failed, on a computer without a drive.
        if (first.state() == DriveState::Missing)
            QSKIP("This computer has no CD drive");
        QVERIFY(!first.device().isEmpty());
        // Only a drive with a disc in it has a table to check: tracks present, and the lead-out
        // after the last start.
        if (first.state() == DriveState::Ready) {
            QVERIFY(!first.toc().starts.empty());
            QVERIFY(first.toc().leadOut > first.toc().starts.back());
        }
    }

private:
    void makeFifoAndFolder()
    {
        // mkfifo fails on a name already taken, and dir lives through all the tests, so the FIFO
        // is made only the first time; mkpath succeeds for a folder already there.
        if (!QFileInfo::exists(dir.filePath("fifo.wav")))
            QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("fifo.wav")).constData(), 0600), 0);
        QVERIFY(QDir(dir.path()).mkpath("folder"));
    }

    // One temporary directory for the whole test object; it and everything in it are removed when
    // the object is destroyed after the last test.
    QTemporaryDir dir;
};

// A main with no GUI application, since these tests show no widgets.
QTEST_GUILESS_MAIN(DriveLayer)
#include "tst_drive_layer.moc"
