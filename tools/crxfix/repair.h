// crxfix's repair of a damaged catalogue file. A sound file (SQLite's
// integrity check says "ok") is left as it is. A damaged one is copied aside
// and read page by page (pagereader.h), so a record whose page is intact is
// kept even when no root or index leads to it any more or the file's first
// page is gone. The cells that have the columns of the file's records table
// become the records of a new file of the layout the structure example names
// (or, without one, the layout the damaged file's own label names), whose keys
// are built as it fills. The damaged file is kept as NAME.tps.bak (.bak1,
// .bak2, ... when those exist) and the new file takes its place only once it
// is complete; the original is never written, and when fewer records come back
// than the damaged file held, the message says how many fewer.
#pragma once

#include <QString>

namespace crx {

struct RepairResult {
    enum Outcome { Sound, Repaired, LeftAlone } outcome = LeftAlone;
    qint64 recovered = 0; // records in the repaired file
    // The records the damaged file held as its table or a whole key still counts them; -1
    // when neither can be read to its end.
    qint64 held = -1;
    qint64 lost = 0;      // held - recovered when held is known, else 0
    // Recovered rows left out because a unique key of theirs repeated an earlier record's.
    qint64 clashes = 0;
    QString backup;       // where the damaged file was kept
    QString message;      // what to tell the person
};

struct RepairLimits {
    int seconds = 600;                       // the whole repair, reading and writing
    qint64 largestFile = qint64(4) << 30;    // bytes; a larger file is left alone
};

// The layout name an example file (.tpe) gives; empty when it cannot be read.
QString exampleLabel(const QString &examplePath);

RepairResult repairFile(const QString &path, const QString &examplePath, const RepairLimits &limits = {});

} // namespace crx
