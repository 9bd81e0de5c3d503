/*
 * Marks each entry of one playlist with its chart position. chartNotes removes any earlier "LW:"
 * marker and appends the new one, and chartProcess runs a batch pass over that playlist's entries
 * that rewrites each one's notes this way.
 */
#include "playlists/chart.h"

#include "data/datafile.h"
#include "engine/batchprocess.h"

#include <QRegularExpression>

namespace crx {
namespace {
constexpr int NotesWidth = 40;
} // namespace

QString chartNotes(const QString &notes, int position)
{
    QString text = notes;
    // The old marker goes with its whole number, however many digits it has.
    static const QRegularExpression marker(QStringLiteral("LW:\\d*"));
    const QRegularExpressionMatch old = marker.match(text);
    if (old.hasMatch())
        text.remove(old.capturedStart(), old.capturedLength());
    // For example, "Great LW:12" at position 3 gives "Great LW:3". Empty notes give " LW:3", which
    // loses its leading blank in the loop below.
    const QString marked = text.trimmed() + QStringLiteral(" LW:") + QString::number(position);
    qsizetype first = 0;
    while (first < marked.size() && marked[first] == QLatin1Char(' '))
        ++first;
    // Only the first 40 characters are kept, so a long note loses the end of its marker.
    return marked.mid(first, NotesWidth);
}

std::unique_ptr<BatchProcess> chartProcess(FileSet &files, qint64 playlist, qint64 entries)
{
    auto process = std::make_unique<BatchProcess>(files, FileId::PlaylistDetails, QStringLiteral("PLA:KeyPlaylistID"),
                                                  [](DataFile &details) {
                                                      Record &entry = details.buffer();
                                                      entry.set("PLA:PlaylistNotes",
                                                                chartNotes(entry.get("PLA:PlaylistNotes").toString(),
                                                                           entry.get("PLA:PlaylistSeq").toInt()));
                                                      return details.put() == NoError
                                                                 ? BatchProcess::Work::Done
                                                                 : BatchProcess::Work::RewriteFailed;
                                                  });
    // The key range starts and ends at the same playlist, so only that playlist's entries are
    // visited. The sequence number on each entry is its position.
    process->setRange({qlonglong(playlist)}, {qlonglong(playlist)}, entries);
    process->writesTo(FileId::PlaylistDetails);
    return process;
}

} // namespace crx
