/*
 * Finds the disc record for the query line in DISCTALK.INI, first in the local collection's
 * category directories and then through "cddb query" and "cddb read" requests to the server, and
 * writes it to the log file with its category put back into the INI. readSettings builds the
 * Settings that localMatches, fetch and run all read. Every server reply and every local file goes
 * through parseReply (via decodeReply) and then lackOf before it is used. choose picks among the
 * matches and asks the Asker only for several or inexact matches outside automatic mode. The log
 * is written before the INI, and neither is touched unless a record passed every check.
 */
#include "disctalk.h"

#include "data/profile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace disctalk {
namespace {

const QString Ini = QStringLiteral("DISCTALK.INI");
const QString Log = QStringLiteral("CDDB_LOG.TXT");
// parseReply refuses a whole reply when any one of its lines is longer than this.
constexpr int LineLimit = 1024;
// fetch aborts a download that grows past this, and run refuses a local file larger than it.
constexpr qint64 ReplyLimit = 1 << 20;
constexpr const char *Version = "2.07";

// The number settings and their bounds: a value outside them is refused and the default kept,
// so that no setting reaches the network layer as a port that is none or a timeout that wraps.
struct NumberSetting {
    const char *key;
    int lowest, highest;
};
constexpr NumberSetting PortSetting{"Port", 1, 65535};
constexpr NumberSetting TimeoutSetting{"Timeout", 1, 600}; // seconds

// The characters 0x80-0x9F of Windows-1252; the rest is Latin-1.
const char16_t windows1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Each part is percent-encoded before the parts are joined with '+', so a space inside a part
// becomes %20 and is not read as a separator: {"cddb", "query", "a b"} gives "cddb+query+a%20b".
QString words(const QStringList &parts)
{
    QStringList encoded;
    for (const QString &p : parts)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(p));
    return encoded.join(QLatin1Char('+'));
}

struct Fetched {
    QByteArray bytes;
    QString error;
};

// Blocks the caller in a local event loop until the reply finishes. Either bytes or error is set,
// never both, because the body is read only when no error was recorded.
Fetched fetch(const Settings &s, const QStringList &command)
{
    // The hello field needs a host name, so an empty local name is replaced.
    const QString host = QHostInfo::localHostName().isEmpty() ? QStringLiteral("localhost") : QHostInfo::localHostName();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(s.server);
    url.setPort(s.port);
    url.setPath(s.path);
    // The parts are already percent-encoded by words, so StrictMode keeps QUrl from changing them.
    url.setQuery(QStringLiteral("cmd=") + words(command) + QStringLiteral("&hello=")
                     + words({s.user, host, QStringLiteral("Cantorix"), QString::fromLatin1(Version)})
                     + QStringLiteral("&proto=6"),
                 QUrl::StrictMode);
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(s.timeoutSeconds * 1000);
    QNetworkReply *reply = network.get(request);
    Fetched out;
    QEventLoop wait;
    // The check runs on each progress report, so an overlong reply is cut off as soon as it passes
    // the limit, not after all of it has arrived.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &out](qint64 received, qint64) {
        if (received > ReplyLimit) {
            out.error = QStringLiteral("the reply is too long");
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    // Aborting for size also ends the reply with OperationCanceledError. The empty-error test
    // keeps the size message from being replaced by the timeout message, which the transfer
    // timeout's own abort gets.
    if (out.error.isEmpty() && reply->error() != QNetworkReply::NoError)
        out.error = reply->error() == QNetworkReply::OperationCanceledError
                        ? QStringLiteral("%1 did not answer within %2 seconds").arg(s.server).arg(s.timeoutSeconds)
                        : reply->errorString();
    if (out.error.isEmpty())
        out.bytes = reply->readAll();
    reply->deleteLater();
    return out;
}

// A server line "category discid title".
Match matchOf(const QString &line)
{
    // The first two space-separated words and then the rest: "rock abc123 Artist / Album" gives
    // category "rock", id "abc123" and title "Artist / Album".
    return {line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char(' '), 1, 1),
            line.section(QLatin1Char(' '), 2)};
}

struct Found {
    QStringList record;
    QString category;
};

// The local collection's files named after the disc id, one per category.
QList<Match> localMatches(const Settings &s, const QString &discId)
{
    // Every local match has an empty title. The directories are listed by name, so index 0 in
    // choose is the first category in name order.
    QList<Match> out;
    if (s.localCddb.isEmpty() || discId.isEmpty())
        return out;
    const QDir dir(s.localCddb);
    for (const QString &category : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFile::exists(dir.filePath(category + QLatin1Char('/') + discId)))
            out << Match{category, discId, {}};
    return out;
}

// A disc record names its disc and its title; anything else (a file of other bytes in the local
// collection, other text from a server) is none. What it lacks, or empty.
QString lackOf(const QStringList &record)
{
    // DISCID is checked first, so a record lacking both lines is reported as "it has no DISCID
    // line". chopped(1) drops the '=' from the message.
    for (const char *key : {"DISCID=", "DTITLE="})
        if (std::none_of(record.begin(), record.end(),
                         [key](const QString &line) { return line.startsWith(QLatin1String(key)); }))
            return QStringLiteral("it has no %1 line").arg(QLatin1String(key).chopped(1));
    return {};
}

// The whole line is used as UTF-8 when it is valid. Otherwise each byte is mapped on its own:
// bytes 0x80-0x9F go through the table and the rest become the same code point. A lone byte 0xE9,
// which is not valid UTF-8, becomes U+00E9.
QString decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x80 && b < 0xA0 ? QChar(windows1252[b - 0x80]) : QChar(b);
    }
    return out;
}

// nullopt means no disc. In automatic mode an exact list yields its first entry and an inexact
// list yields none. An index the asker returns outside the list also counts as none.
std::optional<int> choose(const QList<Match> &matches, bool exact, const Settings &s, Asker &asker)
{
    if (matches.isEmpty())
        return std::nullopt;
    // A single exact match is the disc: there is nothing to choose.
    if (exact && matches.size() == 1)
        return 0;
    if (s.automatic)
        return exact ? std::optional<int>(0) : std::nullopt;
    const int chosen = asker.choose(matches);
    return chosen >= 0 && chosen < matches.size() ? std::optional<int>(chosen) : std::nullopt;
}

} // namespace

Settings readSettings(const QString &directory)
{
    const QString ini = crx::profilePath(directory, QStringLiteral(".\\") + Ini);
    const auto read = [&](const char *section, const char *key, const QString &fallback = {}) {
        return crx::readProfile(ini, QLatin1String(section), QLatin1String(key), fallback);
    };
    Settings s;
    // Empty text gives the fallback silently. Text that is not a number or is out of range adds a
    // message, with the text cut to 20 characters, and also gives the fallback: Port=70000 reports
    // the problem and keeps 80.
    const auto number = [&](const NumberSetting &setting, int fallback) {
        const QString text = read("Settings", setting.key).trimmed();
        bool ok = false;
        // The value is read as a long long so that a large number is range-checked as it stands
        // and is not wrapped into range by int first.
        const qlonglong value = text.toLongLong(&ok);
        if (text.isEmpty() || (ok && value >= setting.lowest && value <= setting.highest))
            return text.isEmpty() ? fallback : int(value);
        s.refused << QStringLiteral("%1=%2 in %3 is not a number from %4 to %5: %6 is used instead.")
                         .arg(QLatin1String(setting.key), text.left(20), Ini)
                         .arg(setting.lowest)
                         .arg(setting.highest)
                         .arg(fallback);
        return fallback;
    };
    s.queryLine = read("CDDB", "CDDB");
    // Any value beginning with Y or y turns automatic mode on.
    s.automatic = read("Default", "AutomaticMode").startsWith(QLatin1Char('Y'), Qt::CaseInsensitive);
    s.server = read("Settings", "Server", s.server);
    s.port = number(PortSetting, s.port);
    s.path = read("Settings", "Path", s.path);
    const QString email = read("Settings", "EmailAddress");
    // "me@host" gives "me". An empty address, or one that starts with '@', falls back to USER and
    // then to "cantorix".
    QString user = email.section(QLatin1Char('@'), 0, 0);
    if (user.isEmpty())
        user = qEnvironmentVariable("USER", QStringLiteral("cantorix"));
    s.user = read("Settings", "User", user);
    s.localCddb = read("Settings", "LocalCddb");
    if (!s.localCddb.isEmpty())
        s.localCddb = QDir(directory).absoluteFilePath(s.localCddb);
    s.timeoutSeconds = number(TimeoutSetting, s.timeoutSeconds);
    return s;
}

QString decodeReply(const QByteArray &bytes)
{
    // Line by line: one stray byte must not turn the valid UTF-8 of the other lines into
    // Windows-1252.
    QStringList lines;
    // split keeps each line's '\r', and parseReply removes it afterwards.
    for (const QByteArray &line : bytes.split('\n'))
        lines << decodeLine(line);
    return lines.join(QLatin1Char('\n'));
}

Reply parseReply(const QByteArray &bytes)
{
    Reply reply;
    QStringList lines = decodeReply(bytes).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The final newline leaves one empty line after the split, and it is dropped here.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    reply.first = lines.value(0);
    bool ok = false;
    // The code comes from the first three characters, and a fourth one, when present, must be a
    // space: "2100 x" and an empty reply are both refused.
    reply.code = reply.first.left(3).toInt(&ok);
    if (!ok || (reply.first.size() > 3 && reply.first[3] != QLatin1Char(' '))) {
        reply.error = QStringLiteral("not a CDDB reply: ") + reply.first.left(60);
        return reply;
    }
    for (const QString &line : lines)
        if (line.size() > LineLimit) {
            reply.error = QStringLiteral("a line of the reply is longer than %1 characters").arg(LineLimit);
            return reply;
        }
    // A reply whose code has 1 in the middle goes on with lines up to a line ".".
    if (reply.code / 10 % 10 == 1) {
        const qsizetype end = lines.indexOf(QStringLiteral("."));
        // -1 means there is no "." line at all.
        if (end < 1) {
            reply.error = QStringLiteral("the reply ends before its closing line");
            return reply;
        }
        reply.body = lines.mid(1, end - 1);
    }
    return reply;
}

int run(const QString &directory, Asker &asker)
{
    const Settings s = readSettings(directory);
    for (const QString &refused : s.refused)
        asker.tell(refused);
    const QStringList query = s.queryLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The disc id is the query's first word, and a query of fewer than three words is refused.
    if (query.size() < 3) {
        asker.tell(QStringLiteral("There is no CDDB query line of a disc in %1.").arg(Ini));
        return 2;
    }
    const QString discId = query.first();
    std::optional<Found> found;

    const QList<Match> local = localMatches(s, discId);
    // Every local match counts as exact: one is taken without asking, and several are offered, or
    // the first is taken in automatic mode.
    if (const auto chosen = choose(local, true, s, asker)) {
        const Match &m = local[*chosen];
        QFile file(QDir(s.localCddb).filePath(m.category + QLatin1Char('/') + m.discId));
        if (!file.open(QIODevice::ReadOnly) || file.size() > ReplyLimit) {
            asker.tell(QStringLiteral("Cannot read %1.").arg(file.fileName()));
            return 2;
        }
        // A local file is the record itself: read it as the body of a reply.
        const Reply r = parseReply("210 " + m.category.toUtf8() + ' ' + m.discId.toUtf8() + '\n' + file.readAll()
                                       + "\n.\n");
        if (!r.error.isEmpty()) {
            asker.tell(QStringLiteral("%1: %2").arg(file.fileName(), r.error));
            return 2;
        }
        if (const QString lack = lackOf(r.body); !lack.isEmpty()) {
            asker.tell(QStringLiteral("%1 is not a disc record: %2.").arg(file.fileName(), lack));
            return 2;
        }
        found = Found{r.body, m.category};
    } else if (!local.isEmpty() || s.server.isEmpty()) {
        return 1;
    }

    if (!found) {
        const Fetched asked = fetch(s, QStringList{QStringLiteral("cddb"), QStringLiteral("query")} + query);
        const Reply r = asked.error.isEmpty() ? parseReply(asked.bytes) : Reply{};
        if (!asked.error.isEmpty() || !r.error.isEmpty()) {
            asker.tell(QStringLiteral("The CDDB server %1 gave no usable answer: %2")
                           .arg(s.server, asked.error.isEmpty() ? r.error : asked.error));
            return 2;
        }
        QList<Match> matches;
        bool exact = true;
        // 200 carries its single exact match on the status line after the code and its space, 211
        // lists inexact matches, and 202 means no match.
        if (r.code == 200) {
            matches << matchOf(r.first.mid(4));
        } else if (r.code == 210 || r.code == 211) {
            for (const QString &line : r.body)
                matches << matchOf(line);
            exact = r.code == 210;
        } else if (r.code == 202) {
            return 1;
        } else {
            asker.tell(QStringLiteral("The CDDB server %1 says: %2").arg(s.server, r.first));
            return 2;
        }
        const auto chosen = choose(matches, exact, s, asker);
        if (!chosen)
            return 1;
        const Match m = matches[*chosen];
        const Fetched record = fetch(s, {QStringLiteral("cddb"), QStringLiteral("read"), m.category, m.discId});
        const Reply read = record.error.isEmpty() ? parseReply(record.bytes) : Reply{};
        QString problem = record.error.isEmpty() ? read.error : record.error;
        if (problem.isEmpty() && read.code != 210)
            problem = read.first;
        // Words 1 and 2 of the read's status line must name the category and disc id that were
        // asked for.
        if (problem.isEmpty() && (read.first.section(QLatin1Char(' '), 1, 1) != m.category
                                  || read.first.section(QLatin1Char(' '), 2, 2) != m.discId))
            problem = QStringLiteral("the record sent is not the disc asked for: ") + read.first;
        // lackOf runs every time, but its result is used only when nothing earlier went wrong, so
        // the first problem found is the one reported.
        if (const QString lack = lackOf(read.body); problem.isEmpty() && !lack.isEmpty())
            problem = QStringLiteral("the record sent is not a disc record: ") + lack;
        if (!problem.isEmpty()) {
            asker.tell(QStringLiteral("The CDDB server %1 gave no usable record: %2").arg(s.server, problem));
            return 2;
        }
        found = Found{read.body, m.category};
    }

    // The log is replaced and written in UTF-8 whatever the reply's encoding, with a final
    // newline. The category goes into the INI only after the log was written and flushed.
    QFile log(QDir(directory).filePath(Log));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || log.write((found->record.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !log.flush()) {
        asker.tell(QStringLiteral("Cannot write %1: %2").arg(log.fileName(), log.errorString()));
        return 2;
    }
    log.close();
    crx::writeProfile(crx::profilePath(directory, QStringLiteral(".\\") + Ini), QStringLiteral("CDDB"),
                      QStringLiteral("Category"), found->category);
    return 0;
}

} // namespace disctalk
