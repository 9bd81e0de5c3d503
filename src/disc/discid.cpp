/*
 * Converts CD table-of-contents numbers between frames, "mm:ss:ff" text and hundredths, and builds
 * the CDDB disc id from a track table with DigitSum and HexDigits; trackTable is one table shared
 * for the whole process.
 */
#include "disc/discid.h"

namespace crx {

TrackTable &trackTable()
{
    static TrackTable table;
    return table;
}

Msf FramesToMsf(qint64 frames)
{
    Msf msf;
    // For example, 4575 frames give 1 minute (4500), 1 second and 0 frames.
    msf.minutes = int(frames / (60 * FramesPerSecond));
    msf.seconds = int(frames / FramesPerSecond - qint64(msf.minutes) * 60);
    msf.frames = int(frames - qint64(msf.minutes) * 60 * FramesPerSecond - qint64(msf.seconds) * FramesPerSecond);
    return msf;
}

namespace {

int part(const QString &msf, int from)
{
    // A field that is blank or not a number reads as 0.
    return msf.mid(from, 2).trimmed().toInt();
}

} // namespace

qint64 MsfToFrames(const QString &msf)
{
    // For example, "02:30:10" gives 2*4500 + 30*75 + 10 = 11260.
    return qint64(part(msf, 0)) * 60 * FramesPerSecond + part(msf, 3) * FramesPerSecond + part(msf, 6);
}

qint32 MsfToTime(const QString &msf)
{
    int minutes = part(msf, 0);
    int seconds = part(msf, 3);
    // "03:59:99" gives 60 seconds, carried to 4:00 and so 24001; "61:00:00" gives 1 hour and 1
    // minute, so 366001.
    if (msf.mid(6, 2) == QLatin1String("99"))
        ++seconds;
    if (seconds >= 60) {
        seconds -= 60;
        ++minutes;
    }
    int hours = 0;
    if (minutes > 59) {
        hours = 1;
        minutes -= 60;
    }
    return hours * 360000 + minutes * 6000 + seconds * 100 + 1;
}

int DigitSum(qint64 n)
{
    int sum = 0;
    // Zero or a negative number sums to 0; 165 gives 12.
    for (; n > 0; n /= 10)
        sum += int(n % 10);
    return sum;
}

QString HexDigits(quint32 value, int width)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out(width, QLatin1Char('0'));
    // Digits fill from the right until value is used up, leaving the zero padding: 0x1A at width 4
    // gives "001A".
    for (int i = width - 1; i >= 0 && value; --i, value >>= 4)
        out[i] = QLatin1Char(digits[value & 0xF]);
    return out;
}

DiscId ComputeDiscId(const TrackTable &tracks)
{
    DiscId disc;
    if (tracks.empty())
        return disc;
    qint64 n = 0;
    for (const TrackEntry &t : tracks)
        n += DigitSum(t.position / FramesPerSecond);
    const TrackEntry &last = tracks.back();
    const qint64 leadOut = qint64(last.position) + last.length + 1;
    disc.leadOutSeconds = leadOut / FramesPerSecond;
    const qint64 playing = disc.leadOutSeconds - tracks.front().position / FramesPerSecond;
    // For starts 150 and 15150 and a last length of 10000: the sums are 2+4=6, the lead-out is 335
    // s, playing is 333 (0x14D), 2 tracks, so "06014d02".
    const quint32 id = (quint32(n % 255) << 24) | (quint32(playing) << 8) | quint32(tracks.size());
    disc.id = HexDigits(id, 8).toLower();
    disc.playingTime = qint32(playing * 100);
    return disc;
}

} // namespace crx
