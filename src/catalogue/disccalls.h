// The disc as the album forms call on it: reading the disc in the drive into the album in
// the caller's album buffer, and looking it up in the CDDB. The disc windows register these
// here (they build on the catalogue's forms); until they have, the forms' disc buttons say
// that no CD support is there.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace crx {

class FileSet;

enum class DiscReading { Full, Identify };

// What a full read tells of the disc: its CDDB id and its playing time in seconds x 100.
struct DiscSummary {
    QString id;
    qint32 playingTime = 0;
};

struct DiscCalls {
    // Reads the disc into the album (with its songs on a full read), waiting under a progress
    // window over the parent; the disc's summary when it was read.
    std::function<std::optional<DiscSummary>(FileSet &files, DiscReading reading, QWidget *parent)> read;
    // Looks the disc in the drive up in the CDDB for the album, under a progress window.
    std::function<void(FileSet &files, QWidget *parent)> lookUpCddb;
};

void setDiscCalls(DiscCalls calls);
// The calls registered; each is empty until the disc windows are there.
const DiscCalls &discCalls();

} // namespace crx
