// What the harnesses share: the input as bytes or split at its first line, a
// scratch directory for the readers that read files, and the way a broken
// promise of a reader ends the run so that libFuzzer keeps the input.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace crx::fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// An input that carries two things: what its first line says (a picture, a format) and the rest.
struct FirstLine {
    QString first;
    QString rest;
};
inline FirstLine splitFirstLine(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return {QString::fromUtf8(bytes), QString()};
    return {QString::fromUtf8(bytes.left(end)), QString::fromUtf8(bytes.mid(end + 1))};
}

// A directory of the process's own, removed when it ends.
inline QString scratchDirectory()
{
    static QTemporaryDir dir;
    return dir.path();
}

inline QString scratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = scratchDirectory() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

// A reader broke a promise its header makes: libFuzzer saves the input as a crash.
inline void require(bool kept, const char *promise, const QString &detail = {})
{
    if (kept)
        return;
    std::fprintf(stderr, "broken promise: %s\n%s\n", promise, qPrintable(detail));
    std::abort();
}

} // namespace crx::fuzz
