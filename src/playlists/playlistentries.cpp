/*
 * Reads and changes a playlist's entries in PlaylistDetails, looking up each entry's song in the
 * Cantorix song file by MUS:ID. Each function takes the files it needs from the FileSet with use
 * and hands them back with release before it returns. The reading and adding functions copy the
 * record buffers first and put them back afterwards, so a form that holds a record keeps it. Moves
 * and closing a gap go to the stored-order helpers, with the playlist id as the fixed key part and
 * PLA:PlaylistSeq as the numbered field.
 */
#include "playlists/playlistentries.h"

#include "data/datafile.h"
#include "data/result.h"
#include "data/view.h"
#include "session/fileset.h"
#include "session/numbering.h"

namespace crx {

PlaylistEntries readPlaylistEntries(FileSet &files, qint64 playlist)
{
    PlaylistEntries out;
    DataFile &details = files.use(FileId::PlaylistDetails);
    DataFile &songs = files.use(FileId::Cantorix);
    // Both buffers are copied here and put back at the end, because the loop overwrites them while
    // a caller's form may still hold a record in them.
    const Record keptEntry = details.buffer(), keptSong = songs.buffer();
    const int songKey = songs.def().keyIndex("MUS:KeyID");
    View view(details);
    view.setOrder(details.def().primaryKey());
    // With both ends set to the same playlist id, the view covers only this playlist's entries, in
    // primary key order.
    view.setRange({qlonglong(playlist)}, {qlonglong(playlist)});
    int code = view.open();
    if (code == NoError)
        code = view.setToStart();
    // The loop ends on the first code other than NoError; RecordNotAvailable is the normal end of
    // the range.
    while (code == NoError && (code = view.next()) == NoError) {
        const Record &e = details.buffer();
        PlaylistEntry entry{details.position(), e.get("PLA:PlaylistSeq").toInt(), e.get("PLA:ID").toLongLong(), {}, {},
                            0, e.get("PLA:PlaylistNotes").toString()};
        // Only MUS:ID is set for the key lookup. When no song is found, the entry keeps a blank
        // artist and title and a time of zero.
        songs.buffer().clear();
        songs.buffer().set("MUS:ID", entry.song);
        if (songs.get(songKey) == NoError) {
            entry.artist = songs.buffer().get("MUS:Artist").toString();
            entry.title = songs.buffer().get("MUS:Title").toString();
            entry.time = songs.buffer().get("MUS:Time").toLongLong();
        }
        out.entries.push_back(entry);
    }
    // Any other ending code means the reading stopped early, and the session's last result text
    // says why.
    if (code != RecordNotAvailable)
        out.error = lastResult().text;
    details.buffer() = keptEntry;
    songs.buffer() = keptSong;
    files.release(FileId::Cantorix);
    files.release(FileId::PlaylistDetails);
    return out;
}

// Times are hundredths plus one, so each positive time adds time − 1 and the one comes back once
// at the end. For example, 6001 and 3001 give 6000 + 3000 = 9000, returned as 9001; if there are
// no positive times the result is 0.
qint64 totalTime(const std::vector<PlaylistEntry> &entries)
{
    qint64 hundredths = 0;
    for (const PlaylistEntry &e : entries)
        if (e.time > 0)
            hundredths += e.time - 1;
    return hundredths > 0 ? hundredths + 1 : 0;
}

std::optional<int> addSongToPlaylist(FileSet &files, qint64 playlist, qint64 song)
{
    DataFile &details = files.use(FileId::PlaylistDetails);
    const Record kept = details.buffer();
    Record &entry = details.buffer();
    entry.clear();
    entry.set("PLA:PlaylistID", playlist);
    entry.set("PLA:ID", song);
    std::optional<int> seq;
    // addNumbered gives the entry its PLA:PlaylistSeq and writes it. The number is read back
    // before the buffer is restored, and only for Numbering::Added.
    if (addNumbered(details) == Numbering::Added)
        seq = entry.get("PLA:PlaylistSeq").toInt();
    details.buffer() = kept;
    files.release(FileId::PlaylistDetails);
    return seq;
}

bool movePlaylistEntry(FileSet &files, qint64 playlist, int seq, Move mode, std::optional<SwapFailure> &failure,
                       int afterSeq)
{
    DataFile &details = files.use(FileId::PlaylistDetails);
    const bool moved = moveStoredEntry({details, {qlonglong(playlist)}, "PLA:PlaylistSeq"}, seq, mode, failure, afterSeq);
    files.release(FileId::PlaylistDetails);
    return moved;
}

bool closePlaylistGap(FileSet &files, qint64 playlist, int seq, std::optional<SwapFailure> &failure)
{
    DataFile &details = files.use(FileId::PlaylistDetails);
    const bool closed = closeStoredGap({details, {qlonglong(playlist)}, "PLA:PlaylistSeq"}, seq, failure);
    files.release(FileId::PlaylistDetails);
    return closed;
}

// The parts are separated by "|": the text of the error, the file and key, the two key field
// values, and the step where the swap stopped.
QString swapErrorText(qint64 playlist, const SwapFailure &failure)
{
    return QStringLiteral("Record swap error: %1|PlaylistDetails, PLA:KeyPlaylistID|Key Field PLA:PlaylistID = %2"
                          "|Key Field PLA:PlaylistSeq = %3|Section = %4")
        .arg(failure.error)
        .arg(playlist)
        .arg(failure.number)
        .arg(failure.section);
}

} // namespace crx
