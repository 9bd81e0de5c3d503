// DiscTalk's checks of a CDDB server's reply: the input is the reply's
// bytes, read once as the server sent them and once as a local collection's
// record (the body of a made-up "210" reply). A reply that passes has a body
// of lines no longer than the protocol allows, ending before its closing ".".
#include "disctalk.h"
#include "fuzzinput.h"

namespace fuzz = crx::fuzz;

namespace {

void check(const QByteArray &bytes)
{
    const disctalk::Reply reply = disctalk::parseReply(bytes);
    if (!reply.error.isEmpty())
        return;
    for (const QString &line : reply.body)
        fuzz::require(line.size() <= 1024 && line != QLatin1String("."),
                      "a usable reply's body is its lines before the closing line", line.left(80));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    check(bytes);
    check("210 rock 7b0a8f09\n" + bytes + "\n.\n");
    return 0;
}
