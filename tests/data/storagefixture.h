// A catalogue directory of its own for each test, with the files that change
// together sharing one connection as they do in the program.
#pragma once

#include "data/connection.h"
#include "data/datafile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

namespace crx::test {

// Lazily makes one DataFile per FileId in a private temporary directory. The song, album and
// playlist details files share one connection, so they can change together.
class Catalogue
{
public:
    // The shared connection is opened on a .crxtrans file inside the directory; the error it
    // reports is not checked.
    Catalogue()
    {
        StorageResult error;
        group = Connection::group(dir.filePath(".crxtrans"), error);
    }

    // The first call for an id builds the file from its definition; later calls return the same
    // object. Nothing is opened here.
    DataFile &file(FileId id)
    {
        auto &slot = files[id];
        if (!slot) {
            slot = std::make_unique<DataFile>(fileDef(id), dir.path());
            if (id == FileId::Cantorix || id == FileId::Album || id == FileId::PlaylistDetails)
                slot->setConnection(group);
        }
        return *slot;
    }

    // Opens the file, creating it when missing.
    DataFile &open(FileId id)
    {
        // A file that is already open is returned as it is. Only FileNotFound leads to create, so
        // any other open error returns the file unopened.
        DataFile &f = file(id);
        if (!f.isOpen() && f.open() == FileNotFound)
            f.create();
        return f;
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::shared_ptr<Connection> group;
    std::map<FileId, std::unique_ptr<DataFile>> files;
};

// The buffer is cleared first so no field from an earlier add leaks into this song. A failing add
// fails the test, but it returns only from this helper.
inline void addSong(DataFile &songs, int id, const QString &artist, const QString &title, int album = 0,
                    int track = 0)
{
    Record &r = songs.buffer();
    r.clear();
    r.set("ID", id);
    r.set("Artist", artist);
    r.set("Title", title);
    r.set("AlbumID", album);
    r.set("TrackNumber", track);
    QCOMPARE(songs.add(), int(NoError));
}

inline void addAlbum(DataFile &albums, int id, const QString &artist, const QString &title,
                     const QString &cd = {})
{
    Record &r = albums.buffer();
    r.clear();
    r.set("AlbumID", id);
    r.set("Artist", artist);
    r.set("Album", title);
    r.set("CDIdentifier", cd);
    QCOMPARE(albums.add(), int(NoError));
}

} // namespace crx::test
