// The xmcd record DiscTalk leaves in CDDB_LOG.TXT: the input is the file,
// read line by line as the look-up reads it, its first disc record taken
// apart and its titles put in proper case as the songs get them.
#include "data/linefile.h"
#include "data/result.h"
#include "disc/cddblookup.h"
#include "fuzzinput.h"

using namespace crx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LineFile log(LineFile::ImportWidth);
    log.setName(fuzz::scratchFile(QStringLiteral("CDDB_LOG.TXT"), fuzz::bytesOf(data, size)));
    fuzz::require(log.open() == NoError, "the log can be opened");
    QStringList lines;
    QString line;
    while (log.next(line) == NoError) {
        fuzz::require(line.size() <= LineFile::ImportWidth, "a line is cut at its width", line.left(80));
        lines << line;
    }
    log.close();

    const CddbDisc disc = readCddbRecord(lines);
    ProperCase(disc.artist);
    ProperCase(disc.album);
    for (const auto &entry : disc.tracks) {
        fuzz::require(entry.first >= 1 && entry.first <= 99, "tracks are numbered from 1 to the disc's 99 at most",
                      QString::number(entry.first));
        for (const int width : {50, 2, 1, 0})
            ProperCase(entry.second.title, width);
        ProperCase(entry.second.artist);
    }
    return 0;
}
