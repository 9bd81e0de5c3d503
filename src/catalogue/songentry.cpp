/*
 * Holds the record-level rules of song entry that the song form calls; each works on a Record
 * rather than on controls. Helpers that touch another file take it from the FileSet with use,
 * guard its buffer with KeptBuffer inside an inner block, and release the file after that block.
 * The buffer is therefore restored while the file is still in use, and a record in progress in
 * that file survives. New album and category identifiers come from nextIdentifier, falling back to
 * 1.
 */
#include "catalogue/songentry.h"

#include "data/datafile.h"
#include "data/picture.h"
#include "data/settings.h"
#include "data/view.h"
#include "session/fileset.h"
#include "session/numbering.h"
#include "session/standardmessages.h"


namespace crx {

namespace {

constexpr int ArtistWidth = 50;
// 2:00:00 as a time value: hundredths of a second plus one.
constexpr qint64 TwoHours = 2 * 3600 * 100 + 1;

// Puts a file's buffer back as it was when the helper leaves.
class KeptBuffer
{
public:
    // Copies the buffer on construction and writes the copy back on destruction, on every way out
    // of the scope.
    explicit KeptBuffer(DataFile &file) : file_(file), kept_(file.buffer()) {}
    ~KeptBuffer() { file_.buffer() = kept_; }

private:
    DataFile &file_;
    Record kept_;
};

bool blank(const Record &r, const char *field)
{
    return r.get(field).toString().isEmpty();
}

} // namespace

AddModeChoice addModeChoice(const QString &addMode, const Record &song)
{
    // Only the first letter counts, in either case, so "auto" and "Ask" both mean 'A'. An empty
    // AddMode chooses the form.
    switch (addMode.isEmpty() ? 0 : addMode.front().toUpper().unicode()) {
    case 'A':
        // The dialog is asked for only when the song has no title, artist, file number or album. A
        // partly filled song goes straight to the form.
        return blank(song, "MUS:Title") && blank(song, "MUS:Artist") && blank(song, "MUS:FileNumber")
                       && blank(song, "MUS:Album")
                   ? AddModeChoice::Ask
                   : AddModeChoice::Form;
    case 'C':
        return AddModeChoice::Compilation;
    case 'S':
        return AddModeChoice::SingleArtist;
    default:
        return AddModeChoice::Form;
    }
}

QString swapArtistOrder(const QString &artist)
{
    // A comma means the name is stored inverted, so the trimmed part after the comma moves in
    // front.
    const qsizetype comma = artist.indexOf(',');
    if (comma >= 0)
        return (artist.mid(comma + 1).trimmed() + ' ' + artist.left(comma)).left(ArtistWidth);
    // The first blank of the whole field: after a one-word name, its first trailing blank.
    const QString field = artist.leftJustified(ArtistWidth, ' ');
    const qsizetype p = field.indexOf(' ');
    if (p < 0)
        return artist;
    return (field.mid(p).trimmed() + QStringLiteral(", ") + field.left(p)).left(ArtistWidth);
}

qint64 songTime(qint64 typed)
{
    // Worked example: 3:30:00 typed is 3×360000 + 30×6000 + 1 = 1260001, which is over TwoHours.
    // 1260001 / 60 + 1 = 21001, which is 0:03:30.
    return typed > TwoHours ? typed / 60 + 1 : typed;
}

int nextTrackNumber(FileSet &files, qint64 albumId, int side)
{
    DataFile &songs = files.use(FileId::Cantorix);
    int track = -1;
    {
        const KeptBuffer kept(songs);
        View view(songs);
        view.setOrder(songs.def().keyIndex("MUS:KeyAlbumID"));
        // The range holds only this album and side, so the view's last record in key order gives
        // the track that the next one follows.
        view.setRange({qlonglong(albumId), side}, {qlonglong(albumId), side});
        int code = view.open();
        if (code == NoError)
            code = view.setToEnd();
        if (code == NoError)
            code = view.previous();
        if (code == NoError)
            track = int((songs.buffer().get("MUS:TrackNumber").toLongLong() + 1) % 256);
        else if (code == RecordNotAvailable)
            track = 1;
        else
            ShowStandardMessage(35, songs.def().label);
    }
    files.release(FileId::Cantorix);
    return track;
}

bool prepareNewSong(FileSet &files, Record &song, const Record &album, int entryMode, int side)
{
    song.set("MUS:Artist", album.get("ALB:Artist"));
    song.set("MUS:Album", album.get("ALB:Album"));
    song.set("MUS:FileNumber", album.get("ALB:FileNumber"));
    song.set("MUS:AlbumID", album.get("ALB:AlbumID"));
    song.set("MUS:Side", 1);
    song.set("MUS:Media", QStringLiteral("CD"));
    song.set("MUS:ReleaseDate", currentYearAsDate(settings().dateFormat));
    // Entry mode 0 is a song entered on its own, which gets side 1 and this year. Any other mode
    // comes from an album form, which supplies the side (0 read as 1) and the album's release
    // date.
    if (entryMode != 0) {
        song.set("MUS:Side", side == 0 ? 1 : side);
        song.set("MUS:ReleaseDate", album.get("ALB:ReleaseDate"));
    }
    // The track is looked up only after the side is settled, because it counts within that side.
    const int track = nextTrackNumber(files, song.get("MUS:AlbumID").toLongLong(), song.get("MUS:Side").toInt());
    if (track < 0)
        return false;
    song.set("MUS:TrackNumber", track);
    return true;
}

void fillFromAlbum(Record &song, const Record &album, bool insert, int side)
{
    const auto fill = [&](const char *to, const char *from) {
        const QVariant now = song.get(to);
        // A field counts as blank when it is empty or "0", so a numeric field holding zero, such
        // as an unset category, is filled too.
        if (insert || now.toString().isEmpty() || now.toString() == QLatin1String("0"))
            song.set(to, album.get(from));
    };
    fill("MUS:Notes", "ALB:Notes");
    fill("MUS:FileNumber", "ALB:FileNumber");
    fill("MUS:Artist", "ALB:Artist");
    fill("MUS:ReleaseDate", "ALB:ReleaseDate");
    fill("MUS:CategoryID", "ALB:CategoryID");
    song.set("MUS:Album", album.get("ALB:Album"));
    song.set("MUS:Media", album.get("ALB:Media"));
    song.set("MUS:AlbumID", album.get("ALB:AlbumID"));
    song.set("MUS:Side", side == 0 ? 1 : side);
}

void linkToAlbum(FileSet &files, Record &song)
{
    // Nothing is done when AutoAddToAlbums is blank or the song is already linked (its AlbumID is
    // not 0).
    if (settings().autoAddToAlbums.trimmed().isEmpty() || song.get("MUS:AlbumID").toLongLong() != 0)
        return;
    // A song without an album title belongs to no album: one made from it would have no title.
    if (song.get("MUS:Album").toString().trimmed().isEmpty())
        return;
    DataFile &albums = files.use(FileId::Album);
    {
        const KeptBuffer kept(albums);
        Record &album = albums.buffer();
        album.clear();
        album.set("ALB:Album", song.get("MUS:Album"));
        album.set("ALB:Artist", song.get("MUS:Artist"));
        // The album is looked up by the key on album and artist. On success the buffer holds the
        // found album, whose AlbumID is used below.
        bool found = albums.get(albums.def().keyIndex("ALB:KeyAlbum")) == NoError;
        if (!found) {
            // The identifier is fetched first. The buffer is then cleared so the looked-up values
            // do not carry over, and the seven shared fields are copied from the song's fields of
            // the same name.
            const qint64 id = nextIdentifier(albums).value_or(1);
            album.clear();
            album.set("ALB:AlbumID", id);
            for (const char *field : {"Notes", "FileNumber", "Artist", "Album", "Media", "ReleaseDate", "CategoryID"})
                album.set(QStringLiteral("ALB:") + field, song.get(QStringLiteral("MUS:") + field));
            found = albums.add() == NoError;
        }
        // A song is linked only to an album that is there.
        if (found)
            song.set("MUS:AlbumID", album.get("ALB:AlbumID"));
    }
    files.release(FileId::Album);
}

void addArtistDefault(FileSet &files, const Record &song)
{
    const QVariant artist = song.get("MUS:Artist");
    if (artist.toString().isEmpty())
        return; // a song without an artist gives no default
    DataFile &artists = files.use(FileId::Artists);
    {
        const KeptBuffer kept(artists);
        artists.buffer().clear();
        artists.buffer().set("ART:Artist", artist);
        artists.buffer().set("ART:CategoryID", song.get("MUS:CategoryID"));
        artists.add(); // refused when the artist is there already: the default keeps its category
    }
    files.release(FileId::Artists);
}

void addDefaultCategories(FileSet &files)
{
    DataFile &categories = files.use(FileId::Categories);
    // Only a file with no records at all is seeded; a file with even one category left gets none
    // back.
    if (categories.records() == 0) {
        const KeptBuffer kept(categories);
        // The identifiers run from 1 to 5 in the order of the names, and the add results are not
        // checked.
        for (int id = 1; const char *name : {"Rock", "Pop", "Jazz", "Classical", "Country"}) {
            categories.buffer().clear();
            categories.buffer().set("CAT:CategoryID", id++);
            categories.buffer().set("CAT:Category", QString::fromLatin1(name));
            categories.add();
        }
    }
    files.release(FileId::Categories);
}

qint64 addCategory(FileSet &files, const QString &name, QString *error)
{
    DataFile &categories = files.use(FileId::Categories);
    qint64 id = 0;
    {
        const KeptBuffer kept(categories);
        Record &category = categories.buffer();
        const qint64 next = nextIdentifier(categories).value_or(1);
        category.clear();
        category.set("CAT:CategoryID", next);
        category.set("CAT:Category", name);
        // On failure id stays 0, and the error text is stored only when a place for it was given.
        if (categories.add() == NoError)
            id = next;
        else if (error)
            *error = lastResult().text;
    }
    files.release(FileId::Categories);
    return id;
}

} // namespace crx
