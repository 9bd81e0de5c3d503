/*
 * Fills an album from a CDDB record. LookUpCddb reads the disc, stores its disc id and playing
 * time in the album buffer, runs an external helper in the set's directory, and reads the
 * CDDB_LOG.TXT that helper leaves behind. readCddbRecord turns the log's lines into a CddbDisc
 * holding the disc title, each track's title, artist and notes, and the lines that name tracks the
 * disc lacks. The album buffer takes these values, and writeTrackTitles finds or adds one song for
 * each named track in a single transaction. The helpers put back each file buffer they borrow.
 */
#include "disc/cddblookup.h"

#include "data/datafile.h"
#include "data/linefile.h"
#include "data/profile.h"
#include "data/settings.h"
#include "data/transaction.h"
#include "disc/discid.h"
#include "disc/readcd.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "session/interaction.h"
#include "session/numbering.h"
#include "session/songdisplay.h"
#include "session/standardmessages.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace crx {
namespace {

const QString LogName = QStringLiteral("CDDB_LOG.TXT");
// Each EXTD line adds at most this many characters to the disc's notes.
constexpr int NotesWidth = 255;

QString afterEquals(const QString &line)
{
    // Without an "=", indexOf gives -1 and the whole line comes back.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

QString withoutLeadingBlanks(QString text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

// The track of a "TTITLE3=" or "EXTT3=" line (n + 1), or 0 when n is not one of the disc's
// discTracks tracks: the number comes from outside and would otherwise wrap in the song's
// track number or overflow.
int trackOf(const QString &line, qsizetype prefix, int discTracks)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // With prefix 6, "TTITLE3=x" gives track 4 on a disc of more than three tracks; "TTITLE=x" and
    // a line with no "=" give 0.
    if (equals <= prefix)
        return 0;
    const QStringView digits = QStringView(line).mid(prefix, equals - prefix);
    // The digit check turns away signs, which toInt would otherwise take.
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return 0;
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n < discTracks ? n + 1 : 0;
}

// What a line names before its "=", for the message about lines left out.
QString lineName(const QString &line)
{
    // Up to 20 characters before the "="; a line without "=" is named whole, because left() of a
    // negative count returns the entire string.
    return line.left(qMin<qsizetype>(line.indexOf(QLatin1Char('=')), 20));
}

// The category named (letter case ignored): its id, or 0.
qint64 categoryNamed(FileSet &files, const QString &name)
{
    DataFile &categories = files.use(FileId::Categories);
    // The categories buffer is saved and put back, because LookUpCddb reads the current category
    // from it.
    const Record kept = categories.buffer();
    categories.buffer().clear();
    categories.buffer().set("CAT:Category", name);
    const qint64 id = categories.get(categories.def().keyIndex("CAT:KeyCategory")) == NoError
                          ? categories.buffer().get("CAT:CategoryID").toLongLong()
                          : 0;
    categories.buffer() = kept;
    files.release(FileId::Categories);
    return id;
}

// The songs the record names, each found by album, side and track or added (with the next
// song id); one transaction.
bool writeTrackTitles(FileSet &files, const Record &album, const CddbDisc &disc, qint64 category)
{
    DataFile &songs = files.use(FileId::Cantorix);
    const Record kept = songs.buffer();
    const FileDef &def = songs.def();
    bool ok = beginTransaction({&songs}, 2) == NoError;
    if (!ok)
        ShowStandardMessage(34, QStringLiteral("Update"), def.label);
    qint64 nextId = 0;
    for (auto it = disc.tracks.begin(); ok && it != disc.tracks.end(); ++it) {
        const int track = it->first;
        const CddbTrack &found = it->second;
        Record &song = songs.buffer();
        const auto keyOnly = [&] {
            song.clear();
            song.set("MUS:AlbumID", album.get("ALB:AlbumID"));
            song.set("MUS:Side", globals().side);
            song.set("MUS:TrackNumber", track);
        };
        keyOnly();
        const bool there = songs.get(def.keyIndex("MUS:KeyAlbumID")) == NoError;
        if (!there) {
            // The next id is fetched once, at the first song to be added, and counted up from
            // there; value_or(1) starts at 1 when no id comes back.
            if (nextId == 0)
                nextId = nextIdentifier(songs).value_or(1);
            // The key fields are set again on a cleared record before the new song's own fields go
            // in.
            keyOnly();
            song.set("MUS:ID", nextId++);
            song.set("MUS:CategoryID", category);
        }
        if (found.titled) {
            song.set("MUS:Title", found.title);
            song.set("MUS:Artist", found.artist);
            // MUS:Album is proper-cased too: the stored value on a found song, empty on a new one.
            for (const char *field : {"MUS:Artist", "MUS:Title", "MUS:Album"})
                song.set(QLatin1String(field), ProperCase(song.get(QLatin1String(field)).toString()));
        }
        // The record's notes take the place of those of an earlier look-up, never added to them.
        if (!found.notes.isEmpty())
            song.set("MUS:Notes", QString(found.notes).replace(QLatin1String("\\n"), QLatin1String("\r\n")));
        // A found song is put back, a new one added; the loop stops at the first failure.
        ok = (there ? songs.put() : songs.add()) == NoError;
    }
    if (ok && commitTransaction() != NoError)
        ok = false;
    if (!ok && inTransaction()) {
        // The failure's result is kept across the rollback and set again, so it is that result,
        // not the rollback's, which stands.
        const StorageResult failure = lastResult();
        rollbackTransaction();
        setResult(failure);
        ShowStandardMessage(31, QStringLiteral("Put"), def.label);
    }
    // The buffer is put back whether or not the writing succeeded.
    songs.buffer() = kept;
    files.release(FileId::Cantorix);
    return ok;
}

} // namespace

int RunAndWait(const QString &program, const QString &workingDirectory)
{
    const int code = interaction().runAndWait(ownProgram(program), {}, workingDirectory);
    if (code < 0)
        interaction().message(QStringLiteral("Critical Error Message"),
                              QStringLiteral("EXE, Batch File or PIF File Not Found:") + program, Icon::Exclamation,
                              OK, OK);
    return code;
}

QString ProperCase(const QString &text, int width)
{
    // Example: "  the king-of (pop)" gives "The King-Of (Pop)". Only characters at positions below
    // width minus 2 count as delimiters, so letters after that stay lower case.
    QString out = withoutLeadingBlanks(text.toLower());
    if (out.isEmpty())
        return out;
    out[0] = out[0].toUpper();
    static const QString delimiters = QStringLiteral(" -(.&/");
    for (qsizetype i = 0; i + 1 < out.size() && i < width - 2; ++i)
        if (delimiters.contains(out[i]))
            out[i + 1] = out[i + 1].toUpper();
    return out;
}

CddbDisc readCddbRecord(const QStringList &lines, int discTracks)
{
    CddbDisc disc;
    QString before;
    bool sawTrack = false;
    int lastTitled = 0;
    for (const QString &line : lines) {
        // A line equal to the one just before it is skipped, so a repeated line does not double a
        // title.
        if (line == before)
            continue;
        before = line;
        if (line.startsWith(QLatin1String("DTITLE="))) {
            // Only the first record counts: a title after the tracks begins the next one.
            if (sawTrack)
                break;
            const QString value = afterEquals(line);
            // Further DTITLE lines are added to the album title as they stand, without splitting.
            if (disc.titled) {
                disc.album += value;
                continue;
            }
            disc.titled = true;
            disc.artist = disc.album = value;
            // "Artist / Album" is split at the first " / "; without one, artist and album both
            // take the whole title.
            if (const qsizetype slash = value.indexOf(QLatin1String(" / ")); slash >= 0) {
                disc.artist = withoutLeadingBlanks(value.left(slash));
                disc.album = withoutLeadingBlanks(value.mid(slash + 3));
            }
            const QString upper = disc.artist.toUpper();
            if (upper == QLatin1String("ERG") || upper == QLatin1String("PROMO ONLY"))
                disc.artist = QStringLiteral("Various");
        } else if (line.startsWith(QLatin1String("TTITLE"))) {
            const int track = trackOf(line, 6, discTracks);
            if (track == 0) {
                disc.leftOut << lineName(line);
                continue;
            }
            sawTrack = true;
            CddbTrack &t = disc.tracks[track];
            const QString value = afterEquals(line);
            // A TTITLE line for the same track as the one just before continues its title as it
            // stands. If another track comes in between, a later line for this track starts the
            // title afresh and clears its artist.
            if (track == lastTitled) {
                t.title += value;
                continue;
            }
            lastTitled = track;
            t.titled = true;
            t.title = withoutLeadingBlanks(value);
            t.artist.clear();
            if (const qsizetype slash = value.indexOf(QLatin1String(" / ")); slash >= 0) {
                t.title = withoutLeadingBlanks(value.left(slash));
                t.artist = withoutLeadingBlanks(value.mid(slash + 3));
            } else if (const qsizetype dash = value.indexOf(QLatin1String(" - "));
                       dash >= 0 && disc.artist.toUpper().contains(QLatin1String("VARIOUS"))) {
                t.title = withoutLeadingBlanks(value.left(dash));
                t.artist = withoutLeadingBlanks(value.mid(dash + 3));
            }
        } else if (line.startsWith(QLatin1String("EXTD="))) {
            // Skips "EXTD=" and keeps up to NotesWidth characters, adding them straight onto the
            // notes gathered so far.
            disc.notes += line.mid(5, NotesWidth);
        } else if (line.startsWith(QLatin1String("EXTT"))) {
            if (const int track = trackOf(line, 4, discTracks); track > 0)
                disc.tracks[track].notes += afterEquals(line);
            else
                disc.leftOut << lineName(line);
        }
    }
    // A track named on several lines is reported only once.
    disc.leftOut.removeDuplicates();
    return disc;
}

bool LookUpCddb(FileSet &files, ReadingProgress &progress)
{
    if (!ReadCompactDisc(files, ReadMode::Full, false, progress))
        return false;
    Record &album = files.file(FileId::Album).buffer();
    const DiscId id = ComputeDiscId(trackTable());
    album.set("ALB:XCCD", id.id);
    album.set("ALB:TotalTime", id.playingTime);

    const QDir dir(files.directory());
    // The old log is removed first, so a log from an earlier look-up is never read as this one's;
    // if the helper writes none, open fails and nothing is retrieved.
    QFile::remove(dir.filePath(LogName));
    RunAndWait(QStringLiteral("DiscTalk"), files.directory());

    const QString current = files.file(FileId::Categories).buffer().get("CAT:Category").toString();
    // The helper's settings name the category, with the current category as the default;
    // categoryNamed ignores letter case, and 0 keeps the album's own category.
    const QString category = readProfile(profilePath(files.directory(), settingsfile::DiscTalk),
                                         QStringLiteral("CDDB"), QStringLiteral("Category"), current)
                                 .toUpper();
    qint64 categoryId = album.get("ALB:CategoryID").toLongLong();
    if (const qint64 found = categoryNamed(files, category); found != 0) {
        categoryId = found;
        album.set("ALB:CategoryID", found);
    }

    LineFile log(LineFile::ImportWidth);
    log.setName(dir.filePath(LogName));
    if (log.open() != NoError) {
        interaction().message(QStringLiteral("Error"), QStringLiteral("No information retrieved."), Icon::Exclamation,
                              OK, OK);
        return false;
    }
    QStringList lines;
    QString line;
    int code = NoError;
    while ((code = log.next(line)) == NoError)
        lines << line;
    log.close();
    // Reading stops at the first code other than NoError; RecordNotAvailable ends the log
    // normally, and any other code is shown, but the lines read so far are still used.
    if (code != RecordNotAvailable)
        interaction().message(QStringLiteral("Error"), QStringLiteral("Next line:  ") + lastResult().text,
                              Icon::Exclamation, OK, OK);

    const int discTracks = int(trackTable().size());
    const CddbDisc disc = readCddbRecord(lines, discTracks);
    if (disc.titled) {
        album.set("ALB:Artist", disc.artist);
        album.set("ALB:Album", disc.album);
    }
    // The album's notes are the person's own until a record brings notes to take their place.
    if (!disc.notes.isEmpty())
        album.set("ALB:Notes", disc.notes);
    // A record's titles are proper-cased whether or not it names any track.
    if (disc.titled || !disc.tracks.empty()) {
        album.set("ALB:Artist", ProperCase(album.get("ALB:Artist").toString()));
        album.set("ALB:Album", ProperCase(album.get("ALB:Album").toString()));
    }
    // The songs take the album's title and artist as they stand now.
    CddbDisc named = disc;
    for (auto &[track, t] : named.tracks)
        if (t.titled && t.artist.isEmpty())
            t.artist = album.get("ALB:Artist").toString();
    if (!writeTrackTitles(files, album, named, categoryId))
        return false;
    // Reported only after the songs are written, and only when some lines named tracks outside the
    // disc.
    if (!disc.leftOut.isEmpty())
        interaction().message(QStringLiteral("CDDB"),
                              QStringLiteral("The disc has %1 tracks. These lines of the CDDB record name other "
                                             "tracks and were left out: %2")
                                  .arg(discTracks)
                                  .arg(disc.leftOut.join(QStringLiteral(", "))),
                              Icon::Exclamation, OK, OK);
    return true;
}

} // namespace crx
