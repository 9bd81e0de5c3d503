/*
 * Implements the song passes of the album form on the song file (Cantorix): moving a song in the
 * running order, closing the gap after a delete, copying album data into songs, re-assigning songs
 * by media and file number, moving one song to an album, deleting or testing an album's songs, and
 * text swaps and replacements. Songs are found through songsOf, a view on MUS:KeyAlbumID ranged by
 * album and side. The passes that rewrite several songs run inside inOneTransaction, so a failed
 * pass lands nothing. Each pass keeps the song file's buffer and pairs use with release.
 */
#include "catalogue/albumsongs.h"

#include "catalogue/replacetext.h"
#include "data/datafile.h"
#include "data/transaction.h"
#include "data/view.h"
#include "session/fileset.h"
#include "session/interaction.h"

#include <optional>
#include <vector>

namespace crx {

namespace {

// Upper side bound for a range covering every side from the given one.
constexpr int HighestSide = 255;

// A song's record position with the side and track it had when listed, kept so it can be re-read
// and named in errors.
struct Song {
    QByteArray position;
    int side;
    int track;
};

// The album's songs of sides from..to in running order, or none when they cannot be read.
std::optional<std::vector<Song>> songsOf(DataFile &songs, qint64 album, int from, int to)
{
    // The range (album, from)..(album, to) on the album key yields the album's songs of those
    // sides in key order.
    View view(songs);
    view.setOrder(songs.def().keyIndex("MUS:KeyAlbumID"));
    view.setRange({qlonglong(album), from}, {qlonglong(album), to});
    if (view.open() != NoError || view.setToStart() != NoError)
        return std::nullopt;
    std::vector<Song> out;
    for (;;) {
        const int code = view.next();
        // The end of the range ends the list; an empty range gives an empty list, not nullopt.
        if (code == RecordNotAvailable)
            return out;
        if (code != NoError)
            return std::nullopt;
        const Record &r = songs.buffer();
        out.push_back({songs.position(), r.get("MUS:Side").toInt(), r.get("MUS:TrackNumber").toInt()});
    }
}

// Shows the failed step with album, side and track; section names the step.
void swapError(qint64 album, int side, int track, const char *section)
{
    interaction().message(QStringLiteral("Error!"),
                          QStringLiteral("Record swap error: ||") + lastResult().text
                              + QStringLiteral("|Cantorix, MUS:KeyAlbumID|Key Field MUS:AlbumID = %1"
                                               "|Key Field MUS:Side = %2|Key Field MUS:TrackNumber = %3|Section = ")
                                    .arg(album)
                                    .arg(side)
                                    .arg(track)
                              + QString::fromLatin1(section),
                          Icon::Exclamation, OK, OK);
}

// Runs the rewrites of one change of the album's songs as one transaction; the song file's
// buffer is kept. A rewrite returns false after showing its failure, and nothing lands.
template <typename Rewrites>
bool inOneTransaction(FileSet &files, Rewrites rewrites)
{
    // Keeps the song file's buffer and restores it on success and on failure, so callers keep
    // their current song.
    DataFile &songs = files.use(FileId::Cantorix);
    const Record kept = songs.buffer();
    bool ok = beginTransaction({&songs}, 2) == NoError;
    // A rewrite that fails, or a commit that fails, is rolled back, so no song is changed.
    if (ok && !rewrites(songs)) {
        rollbackTransaction();
        ok = false;
    } else if (ok && commitTransaction() != NoError) {
        rollbackTransaction();
        ok = false;
    }
    songs.buffer() = kept;
    files.release(FileId::Cantorix);
    return ok;
}

// Gives the song at position the track number; false after showing the failure of section.
bool renumber(DataFile &songs, const Song &song, int track, qint64 album, const char *readSection,
              const char *writeSection)
{
    // Re-reads the song by its listed position before setting only the track number.
    if (songs.reget(song.position) != NoError) {
        swapError(album, song.side, song.track, readSection);
        return false;
    }
    songs.buffer().set("MUS:TrackNumber", track);
    if (songs.put() != NoError) {
        swapError(album, song.side, track, writeSection);
        return false;
    }
    return true;
}

// Rewrites every song of the album from side on with change applied; false when one failed.
template <typename Change>
bool rewriteSongs(FileSet &files, qint64 album, int side, Change change)
{
    return inOneTransaction(files, [&](DataFile &songs) {
        const auto list = songsOf(songs, album, side, HighestSide);
        if (!list)
            return false;
        for (const Song &s : *list) {
            if (songs.reget(s.position) != NoError)
                return false;
            change(songs.buffer());
            if (songs.put() != NoError)
                return false;
        }
        return true;
    });
}

} // namespace

// Rotates the track numbers along the songs that passedOver picks. Each passed song takes the
// number freed before it, and the moved song takes the last one freed. For example, moving track 1
// past the songs at tracks 2 and 3 gives 2→1, 3→2, and then 1→3. The result is true only when that
// whole sequence ran; an empty passed list means nothing moves.
bool moveSong(FileSet &files, qint64 album, int side, int track, Move mode, int afterTrack)
{
    bool moved = false;
    inOneTransaction(files, [&](DataFile &songs) {
        const auto list = songsOf(songs, album, side, side);
        if (!list) {
            swapError(album, side, track, "Test Range");
            return false;
        }
        std::vector<int> numbers;
        for (const Song &s : *list)
            numbers.push_back(s.track);
        // The song must be on the side with that track number; otherwise the move stops with the
        // error.
        const auto self = std::find(numbers.begin(), numbers.end(), track);
        if (self == numbers.end()) {
            swapError(album, side, track, "Get Orig");
            return false;
        }
        const std::vector<size_t> passed = passedOver(numbers, track, mode, afterTrack);
        if (passed.empty())
            return true;
        int free = track;
        for (const size_t i : passed) {
            if (!renumber(songs, (*list)[i], free, album, "Get Orig After", "Put Swap"))
                return false;
            free = (*list)[i].track;
        }
        if (!renumber(songs, (*list)[size_t(self - numbers.begin())], free, album, "Get Orig", "Final Put"))
            return false;
        moved = true;
        return true;
    });
    return moved;
}

// Closes the gap left at track: songs numbered from track on are given consecutive numbers from
// track. For example, with 1, 2, 4, 5 after deleting 3, song 4 becomes 3 and song 5 becomes 4.
// Songs already holding their number are not rewritten.
void renumberAfterDelete(FileSet &files, qint64 album, int side, int track)
{
    inOneTransaction(files, [&](DataFile &songs) {
        const auto list = songsOf(songs, album, side, side);
        if (!list) {
            swapError(album, side, track, "Test Range");
            return false;
        }
        int next = track;
        for (const Song &s : *list) {
            if (s.track < track)
                continue;
            if (s.track != next && !renumber(songs, s, next, album, "Get Orig", "Put Upd Seq"))
                return false;
            // Numbers wrap at 256, which keeps them within the side range's 0..255.
            next = (next + 1) % 256;
        }
        return true;
    });
}

// All sides (from 0) get the album's Album, Media and File Number; with singleArtist the songs
// also take its Artist and Release Date.
void cascadeToSongs(FileSet &files, const Record &album, bool singleArtist)
{
    rewriteSongs(files, album.get("ALB:AlbumID").toLongLong(), 0, [&](Record &song) {
        for (const char *field : {"Album", "Media", "FileNumber"})
            song.set(QStringLiteral("MUS:") + field, album.get(QStringLiteral("ALB:") + field));
        if (singleArtist) {
            song.set("MUS:Artist", album.get("ALB:Artist"));
            song.set("MUS:ReleaseDate", album.get("ALB:ReleaseDate"));
        }
    });
}

// Starts at the MUS:SongsByMedia key built from the album's media and file number, and walks
// forward while both still match; file numbers are compared without case. Each matching song is
// given the album's ID, and count counts only the writes that succeeded. The result is Done when
// any song was re-assigned, otherwise the reason the walk stopped, with error set on a read error.
Reassigned reassignByFileNumber(FileSet &files, const Record &album, int &count, QString &error)
{
    count = 0;
    const QString media = album.get("ALB:Media").toString();
    const QString fileNumber = album.get("ALB:FileNumber").toString().toUpper();
    Reassigned stop = Reassigned::EndOfFile;
    DataFile &songs = files.use(FileId::Cantorix);
    const Record kept = songs.buffer();
    songs.buffer().clear();
    songs.buffer().set("MUS:Media", media);
    songs.buffer().set("MUS:FileNumber", album.get("ALB:FileNumber"));
    songs.set(songs.def().keyIndex("MUS:SongsByMedia"));
    for (;;) {
        const int code = songs.next();
        if (code == RecordNotAvailable)
            break;
        if (code != NoError) {
            stop = Reassigned::ReadError;
            error = lastResult().text;
            break;
        }
        const Record &song = songs.buffer();
        if (song.get("MUS:Media").toString() != media) {
            stop = Reassigned::OtherMedia;
            break;
        }
        if (song.get("MUS:FileNumber").toString().toUpper() != fileNumber) {
            stop = Reassigned::OtherFileNumber;
            break;
        }
        songs.buffer().set("MUS:AlbumID", album.get("ALB:AlbumID"));
        if (songs.put() == NoError)
            ++count;
    }
    songs.buffer() = kept;
    files.release(FileId::Cantorix);
    return count > 0 ? Reassigned::Done : stop;
}

// Acts only when the song exists and belongs to another album; a missing song or one already on
// the album returns true unchanged.
bool dropSong(FileSet &files, qint64 album, qint64 songId)
{
    DataFile &songs = files.use(FileId::Cantorix);
    const Record kept = songs.buffer();
    const int byId = songs.def().keyIndex("MUS:KeyID");
    bool ok = true;
    songs.buffer().clear();
    songs.buffer().set("MUS:ID", songId);
    if (songs.get(byId) == NoError && songs.buffer().get("MUS:AlbumID").toLongLong() != album) {
        // A copy of the song with the new album; the original record is not removed here.
        Record song = songs.buffer();
        song.set("MUS:AlbumID", album);
        // A free identifier from the record count on: by ones, after 50 tries by threes, at most 100 tries.
        qint64 id = songs.records() + 1;
        bool found = false;
        for (int step = 0; step < 100 && !found; ++step) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", id);
            if (songs.get(byId) == RecordNotFound)
                found = true;
            else
                id += step < 50 ? 1 : 3;
        }
        songs.buffer() = song;
        int code;
        // With a free ID the copy is added as a new record; otherwise the copy is written with
        // put.
        if (found) {
            songs.buffer().set("MUS:ID", id);
            code = songs.add();
        } else {
            code = songs.put();
        }
        if (code != NoError) {
            interaction().message(QStringLiteral("Error"),
                                  QStringLiteral("Error updating song database - ") + lastResult().text,
                                  Icon::Exclamation, OK, OK);
            ok = false;
        }
    }
    songs.buffer() = kept;
    files.release(FileId::Cantorix);
    return ok;
}

// Removes every song of the album, all sides, in one transaction; one failed read or remove keeps
// them all.
void deleteSongsOf(FileSet &files, qint64 album)
{
    inOneTransaction(files, [&](DataFile &songs) {
        const auto list = songsOf(songs, album, 0, HighestSide);
        if (!list)
            return false;
        for (const Song &s : *list)
            if (songs.reget(s.position) != NoError || songs.remove() != NoError)
                return false;
        return true;
    });
}

// A song list that cannot be read counts as having songs.
bool albumHasSongs(FileSet &files, qint64 album)
{
    DataFile &songs = files.use(FileId::Cantorix);
    const Record kept = songs.buffer();
    const auto list = songsOf(songs, album, 0, HighestSide);
    songs.buffer() = kept;
    files.release(FileId::Cantorix);
    return !list || !list->empty();
}

// Songs from side on get the album's Album, File Number, Category and Release Date. The artist is
// copied too, unless the album artist contains "VARIOUS" in any case, so compilations keep each
// song's own artist.
void albumDataToSongs(FileSet &files, const Record &album, int side)
{
    const bool various = album.get("ALB:Artist").toString().contains(QLatin1String("VARIOUS"), Qt::CaseInsensitive);
    rewriteSongs(files, album.get("ALB:AlbumID").toLongLong(), side, [&](Record &song) {
        song.set("MUS:Album", album.get("ALB:Album"));
        song.set("MUS:FileNumber", album.get("ALB:FileNumber"));
        song.set("MUS:CategoryID", album.get("ALB:CategoryID"));
        song.set("MUS:ReleaseDate", album.get("ALB:ReleaseDate"));
        if (!various)
            song.set("MUS:Artist", album.get("ALB:Artist"));
    });
}

// Swaps Artist and Title in each song from side on.
void swapArtistsAndTitles(FileSet &files, qint64 album, int side)
{
    rewriteSongs(files, album, side, [](Record &song) {
        const QVariant artist = song.get("MUS:Artist");
        song.set("MUS:Artist", song.get("MUS:Title"));
        song.set("MUS:Title", artist);
    });
}

// field is one of the three display names; any other name changes nothing. The replacement is
// limited by the song field's width from the file definition.
void replaceInSongs(FileSet &files, qint64 album, int side, const QString &field, const QString &find,
                    const QString &replacement)
{
    const std::pair<const char *, const char *> fields[] = {
        {"Artist", "MUS:Artist"}, {"Title", "MUS:Title"}, {"File Number", "MUS:FileNumber"}};
    for (const auto &[name, songField] : fields) {
        if (field != QLatin1String(name))
            continue;
        const FileDef &def = fileDef(FileId::Cantorix);
        const int width = def.fields[size_t(def.fieldIndex(songField))].width;
        rewriteSongs(files, album, side, [&, songField = songField](Record &song) {
            song.set(songField, replaceText(song.get(songField).toString(), width, find, replacement));
        });
    }
}

} // namespace crx
