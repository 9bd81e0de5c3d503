/*
 * Opens the drive and prints the disc's query line and signature to out, returning 0; when it
 * cannot be opened it prints the failure and any drive reason to err and returns 1. The device is
 * closed in both cases.
 */
#include "disc/discinfo.h"

#include "disc/cdaudio.h"
#include "disc/readcd.h"

#include <QTextStream>

namespace crx {

int printDiscInfo(const QString &workingDirectory, QTextStream &out, QTextStream &err)
{
    const QString failure = openDisc(workingDirectory);
    if (!failure.isEmpty()) {
        SendMciCommand(QStringLiteral("close cdaudio"));
        err << failure << '\n';
        if (const QString reason = cdAudio().driveReason(); !reason.isEmpty())
            err << reason << '\n';
        err.flush();
        return 1;
    }
    const DiscIdentity disc = identifyDisc();
    SendMciCommand(QStringLiteral("close cdaudio"));
    out << disc.queryLine << '\n' << disc.signature << '\n';
    out.flush();
    return 0;
}

} // namespace crx
