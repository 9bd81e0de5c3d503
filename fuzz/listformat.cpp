// List column formats as the position file holds them: the first line of an
// input is a format, the bytes of the rest new column widths. A format is
// kept as written, a width change touches only the widths, and every
// column's picture shows a value.
#include "engine/listformat.h"
#include "data/picture.h"
#include "fuzzinput.h"

using namespace crx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const qsizetype end = bytes.indexOf('\n');
    const QString format = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    std::vector<int> widths;
    if (end >= 0)
        for (const char c : bytes.mid(end + 1))
            widths.push_back(static_cast<unsigned char>(c) * 4);

    const std::vector<ListColumn> columns = parseListFormat(format);
    if (columns.empty())
        return 0;
    fuzz::require(listFormatText(columns) == format, "a format written back is the format read", format);
    for (const ListColumn &c : columns) {
        const QString picture = c.picture.mid(1).chopped(c.picture.isEmpty() ? 0 : 1);
        formatValue(picture, QVariant(qlonglong(1234567)));
        formatValue(picture, QVariant(QStringLiteral("Believe")));
    }
    listFormatWithDateFormat(format, QStringLiteral("@d17"));

    const QString resized = listFormatWithWidths(format, widths);
    const std::vector<ListColumn> after = parseListFormat(resized);
    fuzz::require(after.size() == columns.size(), "a width change keeps the columns", format + " -> " + resized);
    for (size_t i = 0; i < after.size(); ++i) {
        const int width = i < widths.size() ? widths[i] : columns[i].width;
        fuzz::require(after[i].width == width && after[i].header == columns[i].header
                          && after[i].picture == columns[i].picture && after[i].flags == columns[i].flags,
                      "a width change touches only the widths", format + " -> " + resized);
    }
    return 0;
}
