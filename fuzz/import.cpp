// The song import: the first line of an input gives the columns' pictures
// (comma-separated, as typed in the assignment window), the rest is the
// file. Its columns are guessed as the window guesses them, every song field
// is assigned a column in turn, and the file is imported into one catalogue
// that lives as long as the process.
#include "data/settings.h"
#include "exchange/songimport.h"
#include "fuzzinput.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"

#include <QCoreApplication>

using namespace crx;

namespace {

struct Catalogue {
    Catalogue() : files(fuzz::scratchDirectory()) { settings() = Settings(); }
    test::ScriptedInteraction person;
    FileSet files;
};

Catalogue &catalogue()
{
    static int argc = 1;
    static char name[] = "fuzz_import";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static Catalogue opened;
    return opened;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Catalogue &cat = catalogue();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const qsizetype end = bytes.indexOf('\n');
    const QString pictureLine = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    DelimitedLines lines;
    fuzz::require(lines.open(fuzz::scratchFile(QStringLiteral("in.csv"), end < 0 ? QByteArray() : bytes.mid(end + 1))),
                  "the file can be opened");
    QString first, second;
    lines.next(first);
    const bool two = lines.next(second);

    ImportPlan plan{importColumns(first, two ? &second : nullptr), {}, false};
    if (plan.columns.empty())
        return 0;
    FieldReader pictures(pictureLine);
    QString picture;
    for (ImportColumn &column : plan.columns)
        if (pictures.next(picture) && !picture.trimmed().isEmpty())
            column.picture = picture;
    const QStringList &targets = importTargets();
    for (qsizetype i = 0; i < targets.size(); ++i)
        plan.assigned[targets[i]] = int(i % qsizetype(plan.columns.size()));

    SongImport import(cat.files, lines, plan);
    if (import.start())
        while (import.tick()) {
        }
    cat.person.shown.clear();
    return 0;
}
