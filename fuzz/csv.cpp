// The comma-separated reader: the input is a file, read line by line as the
// import reads it, its columns guessed from the first two lines and every
// line's fields taken apart. Lines and fields stay within their limits and
// are never cut inside a character, and a field written as the export writes
// text reads back as itself (less the trailing blanks the export drops).
#include "exchange/delimited.h"
#include "exchange/songimport.h"
#include "fuzzinput.h"

using namespace crx;

namespace {

bool cutInACharacter(const QString &text)
{
    return !text.isEmpty() && text.back().isHighSurrogate();
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DelimitedLines lines;
    fuzz::require(lines.open(fuzz::scratchFile(QStringLiteral("in.csv"), fuzz::bytesOf(data, size))),
                  "the file can be opened");
    lines.looksLikeText();
    QStringList read;
    QString line;
    while (lines.next(line)) {
        fuzz::require(line.size() <= MostLineCharacters && !cutInACharacter(line), "a line within its limit",
                      line.left(80));
        read << line;
        FieldReader fields(line);
        QString value;
        while (fields.next(value)) {
            fuzz::require(value.size() <= MostFieldCharacters && !cutInACharacter(value),
                          "a field within its limit", value.left(80));
            QString written;
            FieldWriter(QStringLiteral("@s255")).append(written, value);
            QString back;
            FieldReader(written).next(back);
            fuzz::require(back == withoutTrailingBlanks(value), "a field written reads back", value.left(80));
        }
    }
    if (read.isEmpty())
        return 0;
    std::vector<ImportColumn> columns = importColumns(read[0], read.size() > 1 ? &read[1] : nullptr);
    for (const QString &each : read)
        showLine(columns, each);
    return 0;
}
