// Pictures: the first line of an input is a picture (as an import column or a
// list format gives one), the rest a typed or imported text read under it.
// A date or time read under a picture shows as a text that reads back to
// what it showed, or a form would refuse its own display on the next check.
#include "data/picture.h"
#include "fuzzinput.h"

using namespace crx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [picture, text] = fuzz::splitFirstLine(fuzz::bytesOf(data, size));
    const Picture parsed = parsePicture(picture);
    bool ok = false;
    const QVariant value = readValue(picture, text, &ok);
    const QString shown = formatValue(parsed, value);
    formatValue(parsed, text);
    formatValue(parsed, text.toLongLong());
    formatValue(parsed, text.toDouble());
    withDateFormat(picture, text);

    // The system's own date formats (d17, d18) depend on the locale and are left out.
    const bool stable = (parsed.kind == Picture::Date && parsed.format <= 16) || parsed.kind == Picture::Time;
    if (ok && stable && !shown.isEmpty()) {
        bool again = false;
        const QVariant reread = readValue(picture, shown, &again);
        fuzz::require(again, "a value shown under its picture reads back", picture + " shows " + shown);
        fuzz::require(formatValue(parsed, reread) == shown, "a value shown and read back shows the same",
                      picture + " shows " + shown + " then " + formatValue(parsed, reread));
    }
    return 0;
}
