/*
 * Builds the catalogue's batch repairs as BatchProcess objects. Each one names the file to walk
 * and the key to walk it by (empty for file order), a per-record work function that returns a Work
 * result, and the files it writes to. Each work function acts on the record already in the walked
 * file's buffer and rewrites it with put. Helpers look albums up by title and artist, or by
 * identifier, by clearing and filling the album file's buffer. State that must outlast one record,
 * such as the previous song or the highest identifier given out, sits in a shared_ptr captured by
 * the work function. paddedFileNumber and dateAsYear are the per-value rules that the padding and
 * date passes apply.
 */
#include "maintenance/housekeeping.h"

#include "data/datafile.h"
#include "data/picture.h"
#include "data/record.h"
#include "session/fileset.h"
#include "session/interaction.h"
#include "session/numbering.h"

#include <QRegularExpression>

namespace crx {

namespace {

using Work = BatchProcess::Work;

// The width a file number is padded to; numbers already this long or longer are left as they are.
constexpr int FileNumberDigits = 6;

Work rewritten(DataFile &file)
{
    // Rewrites the buffer's record in place; any failure of put becomes RewriteFailed.
    return file.put() == NoError ? Work::Done : Work::RewriteFailed;
}

// The album of this title and artist (letter case aside) into the album buffer; false when none.
bool findAlbum(DataFile &albums, const QString &title, const QString &artist)
{
    // When the lookup succeeds, the album buffer holds the album found, and callers read or change
    // it only in that case.
    albums.buffer().clear();
    albums.buffer().set("ALB:Album", title);
    albums.buffer().set("ALB:Artist", artist);
    return albums.get(albums.def().keyIndex("ALB:KeyAlbum")) == NoError;
}

bool albumExists(DataFile &albums, qint64 id)
{
    albums.buffer().clear();
    albums.buffer().set("ALB:AlbumID", id);
    return albums.get(albums.def().keyIndex("ALB:KeyAlbumID")) == NoError;
}

QString sixDigits(qint64 number)
{
    // Pads with zeros to six digits: 42 gives 000042. A longer number keeps all its digits.
    return QStringLiteral("%1").arg(number, FileNumberDigits, 10, QChar('0'));
}

// A new album from the song, numbered one above the highest (2 in an empty file); 0 when it
// cannot be added (the person is told).
qint64 newAlbum(DataFile &albums, Record &song)
{
    // An empty album file has no identifier, which value_or turns into 1. Any value of 1 or below
    // becomes 2, so the first album added is numbered 2, while a next of 57 stays 57.
    const qint64 next = nextIdentifier(albums).value_or(1);
    const qint64 id = next <= 1 ? 2 : next;
    QString fileNumber = song.get("MUS:FileNumber").toString();
    // numbered is true when the song has no file number. The album then takes the new id as its
    // number, so 57 gives 000057.
    const bool numbered = fileNumber.trimmed().isEmpty();
    if (numbered)
        fileNumber = sixDigits(id);
    Record &album = albums.buffer();
    album.clear();
    album.set("ALB:AlbumID", id);
    album.set("ALB:Notes", song.get("MUS:Notes"));
    album.set("ALB:FileNumber", fileNumber);
    album.set("ALB:Artist", song.get("MUS:Artist"));
    album.set("ALB:Album", song.get("MUS:Album"));
    album.set("ALB:Media", song.get("MUS:Media"));
    album.set("ALB:ReleaseDate", song.get("MUS:ReleaseDate"));
    album.set("ALB:CategoryID", song.get("MUS:CategoryID"));
    if (albums.add() == NoError) {
        // The song takes the new album's number only once the album is there to carry it.
        if (numbered)
            song.set("MUS:FileNumber", fileNumber);
        return id;
    }
    // The song is left as it was, and 0 tells the caller that no album was made.
    interaction().message(QStringLiteral("Error"),
                          QStringLiteral("Error adding album %1 - %2 (%3).")
                              .arg(song.get("MUS:Artist").toString().trimmed(), song.get("MUS:Album").toString().trimmed())
                              .arg(id),
                          Icon::None, OK, OK);
    return 0;
}

struct Previous {
    QString artist, title;
};

// The album a song not joined to one belongs with: found by title and artist, or (after a song
// of the same title) the previous artist's album turned into "Various", or "Various", or new.
qint64 albumFor(DataFile &albums, Record &song, const Previous &previous)
{
    // Example: a song titled Hits by B, after one titled Hits by A and with no album Hits by B,
    // finds Hits by A and renames its artist to Various, so both songs share that album.
    const QString title = song.get("MUS:Album").toString(), artist = song.get("MUS:Artist").toString();
    if (findAlbum(albums, title, artist))
        return albums.buffer().get("ALB:AlbumID").toLongLong();
    // When the title differs from the previous song's, a new album is made without looking for
    // Various.
    if (title != previous.title)
        return newAlbum(albums, song);
    if (findAlbum(albums, title, previous.artist)) {
        albums.buffer().set("ALB:Artist", "Various");
        albums.put(); // a failed rename leaves the album as it was
        return albums.buffer().get("ALB:AlbumID").toLongLong();
    }
    if (findAlbum(albums, title, QStringLiteral("Various")))
        return albums.buffer().get("ALB:AlbumID").toLongLong();
    return newAlbum(albums, song);
}

} // namespace

QString paddedFileNumber(const QString &fileNumber)
{
    static const QRegularExpression digitsAndBlanks(QStringLiteral("^[0-9 ]*$"));
    // Trailing blanks are dropped first, then inner blanks are removed to read the value: 42
    // followed by blanks gives 000042, and so does a blank between 4 and 2. The text comes back
    // unchanged when its value is 0 or less, when it holds anything but digits and blanks, or when
    // it is already six or more characters long.
    QString clipped = fileNumber;
    while (clipped.endsWith(' '))
        clipped.chop(1);
    const qint64 value = QString(clipped).remove(' ').toLongLong();
    if (value <= 0 || !digitsAndBlanks.match(clipped).hasMatch() || clipped.size() >= FileNumberDigits)
        return fileNumber;
    return sixDigits(value);
}

qint64 dateAsYear(qint64 releaseDate)
{
    int year = 0, month = 0, day = 0;
    // Values above 3000 are taken as day numbers and turned into their year when dateOfDay accepts
    // them. Values of 3000 and below, and any day it rejects, come back unchanged, so a second
    // pass leaves years alone.
    if (releaseDate > 3000 && dateOfDay(releaseDate, &year, &month, &day) && year > 0)
        return year;
    return releaseDate;
}

std::unique_ptr<BatchProcess> numberSongsProcess(FileSet &files)
{
    // Only songs whose ID is 0 are visited, in file order. Each takes the next identifier, and a
    // file that cannot give one marks the record RewriteFailed.
    auto process = std::make_unique<BatchProcess>(files, FileId::Cantorix, QString(), [](DataFile &songs) {
        const std::optional<qint64> next = nextIdentifier(songs);
        if (!next)
            return Work::RewriteFailed;
        songs.buffer().set("MUS:ID", *next);
        return rewritten(songs);
    });
    process->setFilter(QStringLiteral("MUS:ID = 0"));
    process->writesTo(FileId::Cantorix);
    return process;
}

std::unique_ptr<BatchProcess> buildAlbumsProcess(FileSet &files)
{
    // The previous song's artist and title, shared by every call of the work. It starts empty, so
    // the first song's title is compared with an empty one.
    auto previous = std::make_shared<Previous>();
    auto process = std::make_unique<BatchProcess>(files, FileId::Cantorix, QStringLiteral("MUS:KeyID"),
                                                  [&files, previous](DataFile &songs) {
        DataFile &albums = files.file(FileId::Album);
        Record &song = songs.buffer();
        const qint64 link = song.get("MUS:AlbumID").toLongLong();
        const QString fileNumber = song.get("MUS:FileNumber").toString();
        qint64 now = link;
        // A link to an album that no longer exists counts as no link, so the song is given an
        // album again.
        if (now != 0 && !albumExists(albums, now))
            now = 0;
        if (now == 0)
            now = albumFor(albums, song, *previous);
        // The previous song is updated after every song, whether it was linked or not.
        previous->artist = song.get("MUS:Artist").toString();
        previous->title = song.get("MUS:Album").toString();
        // newAlbum may have given the song a file number, so an unchanged link alone is not enough
        // to skip the rewrite.
        if (now == link && song.get("MUS:FileNumber").toString() == fileNumber)
            return Work::Done;
        // now is 0 when no album could be made; a song whose stale link was cleared is then
        // rewritten with 0.
        song.set("MUS:AlbumID", now);
        return rewritten(songs);
    });
    process->writesTo(FileId::Cantorix);
    process->writesTo(FileId::Album);
    return process;
}

std::unique_ptr<BatchProcess> testAlbumLinksProcess(FileSet &files)
{
    // -1 marks the highest identifier as not yet read. It is read on the first song without an
    // album and only grows after that.
    auto highest = std::make_shared<qint64>(-1);
    auto process = std::make_unique<BatchProcess>(files, FileId::Cantorix, QStringLiteral("MUS:SongsByAlbum"),
                                                  [&files, highest](DataFile &songs) {
        Record &song = songs.buffer();
        // Songs that are already linked are passed over without a rewrite.
        if (song.get("MUS:AlbumID").toLongLong() != 0)
            return Work::Done;
        if (*highest < 0)
            *highest = nextIdentifier(songs).value_or(1);
        DataFile &albums = files.file(FileId::Album);
        const QString title = song.get("MUS:Album").toString();
        // The album is looked up under the song's own artist first, then under Various. A song
        // that matches neither keeps AlbumID 0 but is still rewritten.
        if (findAlbum(albums, title, song.get("MUS:Artist").toString()) || findAlbum(albums, title, QStringLiteral("Various")))
            song.set("MUS:AlbumID", albums.buffer().get("ALB:AlbumID"));
        if (song.get("MUS:ID").toLongLong() == 0) {
            // The next identifier no other song holds.
            const Record kept = song;
            for (;;) {
                ++*highest;
                songs.buffer().clear();
                songs.buffer().set("MUS:ID", *highest);
                // The first identifier whose get fails is the one taken.
                if (songs.get(songs.def().keyIndex("MUS:KeyID")) != NoError)
                    break;
            }
            songs.buffer() = kept;
            songs.buffer().set("MUS:ID", *highest);
        }
        return rewritten(songs);
    });
    process->writesTo(FileId::Cantorix);
    process->writesTo(FileId::Album);
    return process;
}

std::unique_ptr<BatchProcess> sideZeroToOneProcess(FileSet &files)
{
    auto process = std::make_unique<BatchProcess>(files, FileId::Cantorix, QString(), [](DataFile &songs) {
        // Every song is rewritten, whether its side changed or not.
        if (songs.buffer().get("MUS:Side").toInt() == 0)
            songs.buffer().set("MUS:Side", 1);
        return rewritten(songs);
    });
    process->writesTo(FileId::Cantorix);
    return process;
}

std::unique_ptr<BatchProcess> padFileNumbersProcess(FileSet &files, FileId file)
{
    // Any file other than the album file is treated as the song file.
    const QString field = file == FileId::Album ? QStringLiteral("ALB:FileNumber") : QStringLiteral("MUS:FileNumber");
    auto process = std::make_unique<BatchProcess>(files, file, QString(), [field](DataFile &records) {
        records.buffer().set(field, paddedFileNumber(records.buffer().get(field).toString()));
        return rewritten(records);
    });
    process->writesTo(file);
    return process;
}

std::unique_ptr<BatchProcess> albumTimesProcess(FileSet &files)
{
    auto process = std::make_unique<BatchProcess>(files, FileId::Album, QStringLiteral("ALB:KeyAlbumID"),
                                                  [&files](DataFile &albums) {
        // Albums that already have a total are skipped, and so are albums whose songs add up to 0.
        if (albums.buffer().get("ALB:TotalTime").toLongLong() != 0)
            return Work::Done;
        const qint64 id = albums.buffer().get("ALB:AlbumID").toLongLong();
        DataFile &songs = files.file(FileId::Cantorix);
        songs.buffer().clear();
        songs.buffer().set("MUS:AlbumID", id);
        qint64 total = 0;
        // Walks the songs by album key from the album's id and stops at the first song of another
        // album or at the end. A failed set adds nothing.
        for (int code = songs.set(songs.def().keyIndex("MUS:KeyAlbumID")); code == NoError;) {
            if (songs.next() != NoError || songs.buffer().get("MUS:AlbumID").toLongLong() != id)
                break;
            total += songs.buffer().get("MUS:Time").toLongLong();
        }
        if (total == 0)
            return Work::Done;
        albums.buffer().set("ALB:TotalTime", total);
        return rewritten(albums);
    });
    process->writesTo(FileId::Album);
    // The song file is read to sum the times but is not written.
    process->alsoReads(FileId::Cantorix);
    return process;
}

std::unique_ptr<BatchProcess> datesToYearsProcess(FileSet &files, FileId file)
{
    const bool songs = file == FileId::Cantorix;
    const QString field = songs ? QStringLiteral("MUS:ReleaseDate") : QStringLiteral("ALB:ReleaseDate");
    // In file order: the identifier key leaves out songs that have none.
    auto process = std::make_unique<BatchProcess>(files, file, QString(), [field](DataFile &records) {
        records.buffer().set(field, dateAsYear(records.buffer().get(field).toLongLong()));
        return rewritten(records);
    });
    // The song pass is one transaction, committed at its end or at Cancel.
    if (songs)
        process->writesInOneTransaction(file);
    else
        process->writesTo(file);
    return process;
}

std::unique_ptr<BatchProcess> deleteAlbumRangeProcess(FileSet &files, const QString &starting, const QString &ending)
{
    constexpr int Width = 30;
    // Both ends and each album's number are uppercased and padded with blanks to 30 characters,
    // and then compared character by character. A blank sorts below digits and letters, so in the
    // range 100 to 199, 150 is in and 1999 is out, because its fourth character 9 sorts above the
    // blank.
    const QString low = starting.toUpper().leftJustified(Width), high = ending.toUpper().leftJustified(Width);
    // In file order: the file-number key leaves out albums without a number, and a range
    // with both ends empty is the range of those.
    auto process = std::make_unique<BatchProcess>(files, FileId::Album, QString(), [&files](DataFile &albums) {
        const qint64 id = albums.buffer().get("ALB:AlbumID").toLongLong();
        // An album with id 0 is removed, but its songs are not looked for.
        if (albums.remove() != NoError || id == 0)
            return Work::Done; // an album that cannot go keeps its songs
        DataFile &songs = files.file(FileId::Cantorix);
        // Each pass seeks afresh to the first song of the album and removes it, rather than
        // stepping on from a deleted record. It stops when no song is left or any step fails.
        for (;;) {
            songs.buffer().clear();
            songs.buffer().set("MUS:AlbumID", id);
            if (songs.set(songs.def().keyIndex("MUS:KeyAlbumID")) != NoError || songs.next() != NoError
                || songs.buffer().get("MUS:AlbumID").toLongLong() != id || songs.remove() != NoError)
                break;
        }
        return Work::Done;
    });
    // Only albums inside the range are handed to the work.
    process->setAccept([low, high](const DataFile &albums) {
        const QString number = albums.buffer().get("ALB:FileNumber").toString().toUpper().leftJustified(Width);
        return number >= low && number <= high;
    });
    // An album and its songs go in the same transaction.
    process->writesTo(FileId::Album);
    process->writesTo(FileId::Cantorix);
    return process;
}

QString &startingFileNumber()
{
    // A function-local static, so text set through the returned reference lasts for the rest of
    // the program's run; it starts empty.
    static QString number;
    return number;
}

QString &endingFileNumber()
{
    // A separate static from the starting number, with the same lifetime, and it also starts
    // empty.
    static QString number;
    return number;
}

} // namespace crx
