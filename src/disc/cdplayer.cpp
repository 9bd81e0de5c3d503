/*
 * Plays a CD through text commands sent with SendMciCommand, whose replies are read as numbers or
 * as the drive's mode. Between calls the device stays in tmsf time format, so play commands name
 * tracks by number. Each length or position reading switches to milliseconds and back, and is
 * divided by 10 so the state holds hundredths of a second. poll is meant to be called repeatedly:
 * it notices a new disc, follows the track and position, and looks a pending disc up in the album
 * file by its signature. beforeWizard gives the device up and afterWizard takes it back, so they
 * come in pairs.
 */
#include "disc/cdplayer.h"

#include "data/buildinfo.h"
#include "data/datafile.h"
#include "data/profile.h"
#include "data/settings.h"
#include "disc/cdaudio.h"
#include "disc/eventlog.h"
#include "disc/readcd.h"
#include "session/fileset.h"
#include "session/globals.h"

#include <QElapsedTimer>
#include <QStringList>

namespace crx {
namespace {

// A reply as a number: "Error:..." and the empty "false" read as 0.
qint64 number(const QString &reply)
{
    return reply.toLongLong();
}

qint64 ask(const QString &command)
{
    return number(SendMciCommand(command));
}

void send(const QString &command)
{
    SendMciCommand(command);
}

// A millisecond reading is bracketed by Milliseconds before it and Tmsf after it; leaving out the
// second would make the next play command take its number as milliseconds instead of a track.
const QString Milliseconds = QStringLiteral("set cdaudio time format ms");
const QString Tmsf = QStringLiteral("set cdaudio time format tmsf");

QString trackItem(const char *what, int track)
{
    return QStringLiteral("status cdaudio %1 track %2").arg(QLatin1String(what)).arg(track);
}

} // namespace

QString playerTime(qint64 hundredths)
{
    if (hundredths <= 0)
        return {};
    const qint64 seconds = hundredths / 100;
    QString text = QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    // Leading zeros and colons are stripped down to four characters: 123 seconds gives "0:02:03"
    // and ends as "2:03", 5 seconds ends as "0:05", and 3725 seconds keeps "1:02:05".
    while (text.size() > 4 && (text.front() == QLatin1Char('0') || text.front() == QLatin1Char(':')))
        text.remove(0, 1);
    return text;
}

CdPlayer::CdPlayer(FileSet &files) : files_(files) {}

bool CdPlayer::open(const QStringList &openWindows, QString &failure)
{
    const QString shared = SendMciCommand(QStringLiteral("open cdaudio shareable"));
    const qint64 device = number(shared);
    // A shareable open replies with a device number, and only 1 to 3 count as holding the device.
    state_.holdsDevice = device >= 1 && device <= 3;
    // The exclusive open is tried only when the IgnoreMCIError setting reads nonzero; otherwise
    // open goes on without holding the device.
    if (!state_.holdsDevice && profileNumber(readOtherSetting(files_.directory(), "IgnoreMCIError")) != 0) {
        WriteEventLog(QStringLiteral("CDPlayer"), QStringLiteral("open cdaudio shareable:  ") + shared);
        const QString alone = SendMciCommand(QStringLiteral("open cdaudio"));
        // The exclusive open must reply exactly "1". Any other reply logs an incident with the
        // open windows' titles, the version and build date and time, and a closing line of 47
        // dashes.
        if (alone != QLatin1String("1")) {
            WriteEventLog(QStringLiteral("CDPlayerError"), QStringLiteral("open cdaudio:  ") + alone);
            failure = QStringLiteral("CD player not available.  Ensure that no other program is using the CD-ROM drive.");
            for (const QString &title : openWindows)
                WriteEventLog(QStringLiteral("Open Windows"), title);
            WriteEventLog(QStringLiteral("Version"), programVersion());
            WriteEventLog(QStringLiteral("AppDate"), buildDate());
            WriteEventLog(QStringLiteral("AppTime"), buildTime());
            WriteEventLog(QStringLiteral("EndIncident"), QString(47, QLatin1Char('-')));
            return false;
        }
        state_.holdsDevice = true;
    }
    state_.identifyPending = true;
    send(Tmsf);
    state_.deviceState = QStringLiteral("(shared mode)");
    return true;
}

void CdPlayer::close()
{
    if (state_.holdsDevice)
        send(QStringLiteral("close cdaudio"));
    state_.holdsDevice = false;
}

// The current track's length and start, in millisecond format.
void CdPlayer::readTrack()
{
    // The caller must switch to milliseconds first; dividing by 10 gives hundredths, so a
    // four-minute track reads 24000.
    state_.trackLength = ask(trackItem("length", state_.currentTrack)) / 10;
    state_.trackStart = ask(trackItem("position", state_.currentTrack)) / 10;
}

void CdPlayer::readPositions()
{
    send(Milliseconds);
    if (state_.currentTrack != 0) {
        state_.discPosition = ask(QStringLiteral("status cdaudio position")) / 10;
        // The position counts from the track's start plus one: a track starting at 12000 with the
        // disc at 15000 gives 3001 hundredths.
        state_.positionInTrack = state_.discPosition - state_.trackStart + 1;
    } else {
        state_.trackLength = state_.discPosition = state_.positionInTrack = state_.trackStart = 0;
    }
    send(Tmsf);
}

PlayerNews CdPlayer::poll()
{
    PlayerNews news;
    QElapsedTimer clock;
    clock.start();
    state_.pollPhase.clear();
    const QString mode = SendMciCommand({}, true);
    state_.mode = mode;

    // A disc appears after any mode without one ("open", and "not ready" while a disc spins up
    // or a slot-loading drive takes it in), and also when the drive never said so between two
    // polls: a disc whose track count or length differs from the last one is another disc.
    const auto present = [](const QString &m) {
        return m == QLatin1String("stopped") || m == QLatin1String("playing") || m == QLatin1String("seeking")
               || m == QLatin1String("paused");
    };
    // Paused counts as present for the last mode but cannot start a reading. A disc first found
    // paused is read only once it stops, plays or seeks, and resuming from pause is never a new
    // disc.
    const bool wasGone = !present(state_.lastMode);
    const bool isThere = mode == QLatin1String("stopped") || mode == QLatin1String("playing")
                         || mode == QLatin1String("seeking");
    // Because of short-circuiting, anotherDisc is asked only when the drive stayed present.
    if (isThere && (wasGone || anotherDisc())) {
        state_.pollPhase = QStringLiteral("Init");
        state_.identifyPending = true;
        // Init stores the track count and length that anotherDisc compares against, and schedules
        // an identify at the end of this poll.
        state_.currentTrack = int(ask(QStringLiteral("status cdaudio current track")));
        state_.trackCount = int(ask(QStringLiteral("status cdaudio number of tracks")));
        send(Milliseconds);
        state_.discLength = ask(QStringLiteral("status cdaudio length")) / 10;
        readTrack();
        send(Tmsf);
    }
    state_.lastMode = mode;

    // lastTrack follows the current track only while playing, so a track picked while stopped is
    // reported once playback starts.
    state_.currentTrack = int(ask(QStringLiteral("status cdaudio current track")));
    if (state_.currentTrack != state_.lastTrack && mode == QLatin1String("playing")) {
        state_.pollPhase = QStringLiteral("Sync");
        send(Milliseconds);
        readTrack();
        send(Tmsf);
        state_.lastTrack = state_.currentTrack;
        news.trackChanged = true;
    }

    readPositions();
    // The track has moved on since its length was read: read it and the positions again.
    if (state_.trackLength < state_.positionInTrack) {
        send(Milliseconds);
        readTrack();
        send(Tmsf);
        readPositions();
    }
    // progress is in percent: 3001 of 24000 hundredths gives 12. performance drops by 1 for each
    // 10 ms the poll took, so 250 ms gives 75 and anything over a second is negative.
    state_.progress = state_.trackLength > 0 ? int(state_.positionInTrack * 100 / state_.trackLength) : 0;
    state_.performance = int(100 - clock.elapsed() / 10);

    if (state_.identifyPending) {
        // identify runs after the positions are read, so a disc found in this poll is also looked
        // up in it.
        const PlayerNews found = identify();
        news.albumChanged = found.albumChanged;
        news.offer = found.offer;
        state_.identifyPending = false;
    }
    return news;
}

bool CdPlayer::anotherDisc()
{
    const int tracks = int(ask(QStringLiteral("status cdaudio number of tracks")));
    send(Milliseconds);
    const qint64 length = ask(QStringLiteral("status cdaudio length")) / 10;
    send(Tmsf);
    return tracks != state_.trackCount || length != state_.discLength;
}

PlayerNews CdPlayer::identify()
{
    PlayerNews news;
    // The old signature is kept so the same disc being identified again can be told from another
    // one.
    state_.previousSignature = state_.signature;
    const int tracks = int(ask(QStringLiteral("status cdaudio number of tracks")));
    // With no tracks the signature is "0" and the change is always reported. The early return
    // comes before the album file is used, so nothing needs releasing.
    if (tracks <= 0) {
        state_.signature = QStringLiteral("0");
        album_ = 0;
        albumName_.clear();
        news.albumChanged = true;
        return news;
    }
    state_.signature = discSignature(tracks);

    DataFile &albums = files_.use(FileId::Album);
    Record &album = albums.buffer();
    album.clear();
    // The lookup by key ALB:KeyCDIdentifier fills the buffer from the signature set here, and both
    // outcomes reach the release at the end.
    album.set("ALB:CDIdentifier", state_.signature);
    const bool found = albums.get(albums.def().keyIndex("ALB:KeyCDIdentifier")) == NoError;
    if (found) {
        // When the album is found, the change is reported only for another signature or when no
        // album was known, so the same disc identified again after the wizard brings no news.
        news.albumChanged = state_.signature != state_.previousSignature || album_ == 0;
        album_ = album.get("ALB:AlbumID").toLongLong();
        albumName_ = album.get("ALB:Album").toString().trimmed();
    } else {
        // Another album's name must not stay in the title of a disc that has none.
        album.clear();
        // With no match, the change is reported when an album was shown or the signature differs,
        // and an offer is made unless stopDetecting was called.
        news.albumChanged = album_ != 0 || state_.signature != state_.previousSignature;
        album_ = 0;
        albumName_.clear();
        news.offer = !state_.detectionOff;
    }
    files_.release(FileId::Album);
    return news;
}

QString CdPlayer::title() const
{
    return album_ != 0 ? QStringLiteral("CD Player - ") + albumName_ : QStringLiteral("CD Player");
}

void CdPlayer::beforeWizard()
{
    // Playback is stopped and the device released before the wizard runs.
    globals().readDiscInAddWizard = true;
    send(QStringLiteral("stop cdaudio"));
    close();
    state_.deviceState = QStringLiteral("(closed)");
}

bool CdPlayer::afterWizard(QString &failure)
{
    // A request the wizard left alone is not for a wizard opened later.
    globals().readDiscInAddWizard = false;
    // Only device numbers 1 and 2 count here, whereas open also takes 3.
    const qint64 device = ask(QStringLiteral("open cdaudio shareable"));
    if (device != 1 && device != 2) {
        failure = QStringLiteral("CD player not available.|You may need to eject and re-insert the CD.");
        return false;
    }
    state_.holdsDevice = true;
    state_.deviceState = QStringLiteral("(shared mode)");
    // The disc may have changed while the wizard had the drive, so the next poll identifies it
    // again.
    state_.identifyPending = true;
    send(Tmsf);
    return true;
}

void CdPlayer::stopDetecting()
{
    state_.deviceState = QStringLiteral("(no detection)");
    state_.detectionOff = true;
}

void CdPlayer::play()
{
    // A current track past the last one is pulled back to the last; a track count of 0 leaves it
    // unchanged.
    if (state_.trackCount != 0 && state_.currentTrack > state_.trackCount)
        state_.currentTrack = state_.trackCount;
    send(QStringLiteral("play cdaudio from %1").arg(state_.currentTrack));
}

void CdPlayer::playTrack(int track)
{
    state_.currentTrack = track;
    play();
}

void CdPlayer::next()
{
    ++state_.currentTrack;
    send(QStringLiteral("play cdaudio from %1").arg(state_.currentTrack));
}

void CdPlayer::previous()
{
    // In the first 3 seconds back a track; later, the start of this one.
    if (state_.positionInTrack < 300)
        state_.currentTrack = qMax(1, state_.currentTrack - 1);
    send(QStringLiteral("play cdaudio from %1").arg(state_.currentTrack));
}

void CdPlayer::jump(qint64 milliseconds)
{
    send(Milliseconds);
    // The position stays in milliseconds because the play command takes milliseconds too, so 10000
    // moves ten seconds.
    const qint64 at = ask(QStringLiteral("status cdaudio position"));
    send(QStringLiteral("play cdaudio from %1").arg(at + milliseconds));
    send(Tmsf);
}

void CdPlayer::forward()
{
    jump(10000);
}

void CdPlayer::back()
{
    jump(-10000);
}

void CdPlayer::locate(int percent)
{
    send(Milliseconds);
    const qint64 start = ask(trackItem("position", state_.currentTrack)) / 10 + 1;
    // The track's start in hundredths, plus one, has the percentage of the track's length added,
    // then is multiplied by 10 back to milliseconds: a start of 12001, a length of 24000 and 50
    // percent play from 240010.
    send(QStringLiteral("play cdaudio from %1").arg((start + percent * state_.trackLength / 100) * 10));
    send(Tmsf);
}

void CdPlayer::stop()
{
    send(QStringLiteral("stop cdaudio"));
}

void CdPlayer::pause()
{
    // The same call pauses and resumes, since a plain play continues from the current position;
    // the flag flips whatever the reply.
    send(state_.paused ? QStringLiteral("play cdaudio") : QStringLiteral("pause cdaudio"));
    state_.paused = !state_.paused;
}

} // namespace crx
