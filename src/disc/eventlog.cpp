/*
 * Writes lines to CRXEvent.LOG in the set directory: the file is opened for appending at the first
 * line of each run of 100 and flushed after every line.
 */
#include "disc/eventlog.h"

#include "data/result.h"
#include "data/settings.h"

#include <QDir>

namespace crx {

void EventLog::setDirectory(const QString &directory)
{
    // Closing here makes the next write open the log in the new directory.
    file_.close();
    directory_ = directory;
    lines_ = 0;
}

void EventLog::write(const QString &label, const QString &value)
{
    if (lines_ == 0) {
        file_.setName(QDir(directory_).absoluteFilePath(QStringLiteral("CRXEvent.LOG")));
        // When the open fails, the entry is dropped and lines_ stays 0, so the next write tries
        // again.
        if (file_.openAppend() != NoError)
            return;
    }
    file_.add(eventLogLine(label, value, QDateTime::currentDateTime()));
    file_.flush();
    if (++lines_ == 100) {
        file_.close();
        lines_ = 0;
    }
}

EventLog &eventLog()
{
    static EventLog log;
    return log;
}

void WriteEventLog(const QString &label, const QString &value)
{
    if (settings().useLog)
        eventLog().write(label, value);
}

} // namespace crx
