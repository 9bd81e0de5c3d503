/*
 * Wraps one SQLite database handle and keeps three kinds of transaction on it apart: a counted
 * read transaction that only holds locks, a counted bulk transaction for many writes, and one
 * user-framed transaction begun with BEGIN IMMEDIATE. A user transaction takes the place of the
 * bulk one, which is committed before it and begun again after it; attaching and detaching do the
 * same. A group connection attaches each data file under its own schema, f0, f1 and so on, while a
 * single connection uses main. Thread-local sets record which connections have a reading or framed
 * transaction open, so they can all be ended together.
 */
#include "data/connection.h"

#include "data/result.h"
#include "data/tablesql.h"

#include <QFileInfo>
#include <QUrl>
#include <set>
#include <sqlite3.h>

namespace crx {
namespace {

// Connections on this thread with a user transaction open, for anyOpenTransaction and the commit
// and rollback of them all.
thread_local std::set<Connection *> framed;
thread_local std::set<Connection *> readingNow;

// The key text of a shadow column (keyText), for rebuilding the keys in SQL.
void keyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLITE_TRANSIENT below makes SQLite copy the result, since the QByteArray is gone when the
    // function returns.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray key = keyText(QString::fromUtf8(text, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// UPPER() of filter expressions: Unicode upper case.
void upperFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray upper = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toUpper().toUtf8();
    sqlite3_result_text(ctx, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

QString uri(const QString &path, bool create)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // A file that may be created opens with mode=rwc, any other with mode=rw, so a missing file
    // then fails to open.
    url.setQuery(create ? "mode=rwc" : "mode=rw");
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

QString driverMessage(sqlite3 *db, int code)
{
    // SQLite names the internal URI of a file it cannot open; the plain text says it better.
    if ((code & 0xff) == SQLITE_CANTOPEN || !db)
        return QString::fromUtf8(sqlite3_errstr(code));
    return QString::fromUtf8(sqlite3_errmsg(db));
}

StorageResult sqliteResult(int sqliteCode, const QString &message)
{
    StorageResult r;
    r.driverCode = sqliteCode;
    r.driverMessage = message;
    switch (sqliteCode & 0xff) {
    case SQLITE_OK:
        r.code = NoError;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        r.code = FileLocked;
        break;
    case SQLITE_CONSTRAINT:
        // Only a unique-key breach is a duplicate key; NOT NULL, CHECK and the other constraints
        // give DriverError.
        r.code = sqliteCode == SQLITE_CONSTRAINT_UNIQUE ? DuplicateKey : DriverError;
        break;
    case SQLITE_CORRUPT:
        r.code = sqliteCode == SQLITE_CORRUPT_INDEX ? KeysMustBeRebuilt : InvalidDataFile;
        break;
    default:
        r.code = DriverError;
        break;
    }
    r.text = resultText(r.code);
    return r;
}

Connection::Connection(sqlite3 *db, bool group) : db_(db), group_(group)
{
    configure();
}

Connection::~Connection()
{
    stopReading();
    framed.erase(this);
    sqlite3_close_v2(db_);
}

void Connection::configure()
{
    // Extended codes are needed by sqliteResult to tell SQLITE_CONSTRAINT_UNIQUE and
    // SQLITE_CORRUPT_INDEX apart from the other codes.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMs_);
    sqlite3_create_function(db_, "crx_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            upperFunction, nullptr, nullptr);
    sqlite3_create_function(db_, "crx_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, keyFunction, nullptr,
                            nullptr);
}

std::shared_ptr<Connection> Connection::group(const QString &anchorPath, StorageResult &error)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(uri(anchorPath, true).toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        error = sqliteResult(rc, driverMessage(db, rc));
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here too.
        sqlite3_close_v2(db);
        return {};
    }
    return std::shared_ptr<Connection>(new Connection(db, true));
}

std::shared_ptr<Connection> Connection::single(const QString &path, bool create, StorageResult &error)
{
    sqlite3 *db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(uri(path, create).toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = sqliteResult(rc, driverMessage(db, rc));
        sqlite3_close_v2(db);
        return {};
    }
    return std::shared_ptr<Connection>(new Connection(db, false));
}

QString Connection::attach(const QString &path, bool create, StorageResult &error)
{
    if (!group_)
        return QStringLiteral("main");
    stopReading();
    if (!suspendBulk(error))
        return {};
    // The counter goes up on every try, so a schema name is never used twice on one connection.
    const QString schema = QStringLiteral("f%1").arg(nextSchema_++);
    sqlite3_stmt *stmt = prepare(QStringLiteral("ATTACH ?1 AS ") + schema, error);
    bool ok = false;
    if (stmt) {
        const QByteArray name = uri(path, create).toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        ok = rc == SQLITE_DONE;
        if (!ok)
            fail(rc, error);
    }
    StorageResult ignored;
    // After a failed attach the resume's result goes nowhere, so error keeps the reason the attach
    // failed.
    resumeBulk(ok ? error : ignored);
    return ok ? schema : QString();
}

void Connection::detach(const QString &schema)
{
    if (!group_)
        return;
    stopReading();
    StorageResult ignored;
    suspendBulk(ignored);
    exec("DETACH " + schema, ignored);
    resumeBulk(ignored);
}

bool Connection::exec(const QString &sql, StorageResult &error)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db_);
        error = sqliteResult(code, (code & 0xff) == SQLITE_CANTOPEN || !message ? driverMessage(db_, code)
                                                                                 : QString::fromUtf8(message));
        sqlite3_free(message);
        return false;
    }
    return true;
}

sqlite3_stmt *Connection::prepare(const QString &sql, StorageResult &error)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // The caller must finalize the statement it gets back.
    const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc, error);
        return nullptr;
    }
    return stmt;
}

void Connection::setBusyTimeout(int milliseconds)
{
    busyMs_ = milliseconds;
    sqlite3_busy_timeout(db_, milliseconds);
}

void Connection::fail(int sqliteCode, StorageResult &error) const
{
    const int extended = sqlite3_extended_errcode(db_);
    // The extended code is preferred; the given code is used only when the handle reports 0.
    const int code = extended ? extended : sqliteCode;
    error = sqliteResult(code, driverMessage(db_, code));
}

void Connection::beginReading()
{
    // Only the first of nested readers opens a read transaction, and only when no other
    // transaction is open; if BEGIN fails, reads go on outside a transaction while readers_ still
    // counts.
    if (readers_++ == 0 && sqlite3_get_autocommit(db_)
        && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
        reading_ = true;
        readingNow.insert(this);
    }
}

void Connection::endReading()
{
    // The guard keeps an unmatched end from taking the count below zero; the last end commits the
    // read transaction.
    if (readers_ > 0 && --readers_ == 0)
        stopReading();
}

void Connection::stopReading()
{
    if (!reading_)
        return;
    reading_ = false;
    readingNow.erase(this);
    // Nothing was written in it: ending it only lets the locks go.
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

void stopAllReading()
{
    // A copy is walked because stopReading removes each connection from the set.
    const std::set<Connection *> open = readingNow;
    for (Connection *c : open)
        c->stopReading();
}

bool Connection::beginBulk(StorageResult &error)
{
    stopReading();
    // Nested calls only count; inside a user transaction no BEGIN is run, since the writes already
    // belong to it.
    if (bulk_++ > 0 || user_)
        return true;
    if (!exec("BEGIN", error)) {
        // A failed BEGIN leaves no bulk transaction open, so the count is reset rather than left
        // at 1.
        bulk_ = 0;
        return false;
    }
    return true;
}

bool Connection::endBulk(StorageResult &error)
{
    // Only the end matching the outermost begin commits, and an end with no begin is ignored.
    if (bulk_ == 0 || --bulk_ > 0 || user_)
        return true;
    return exec("COMMIT", error);
}

// Attaching, detaching and a framed transaction need the bulk transaction out of the way.
bool Connection::suspendBulk(StorageResult &error)
{
    // ATTACH, DETACH and BEGIN IMMEDIATE cannot run inside the bulk transaction, so it is
    // committed here and begun again by resumeBulk.
    return bulk_ == 0 || user_ || exec("COMMIT", error);
}

bool Connection::resumeBulk(StorageResult &error)
{
    return bulk_ == 0 || user_ || exec("BEGIN", error);
}

bool Connection::beginUser(int waitSeconds, StorageResult &error)
{
    stopReading();
    if (user_) {
        error = StorageResult{DriverError, resultText(DriverError), SQLITE_MISUSE,
                              QStringLiteral("a transaction is already open"), {}, {}};
        return false;
    }
    if (!suspendBulk(error))
        return false;
    const int saved = busyMs_;
    // For the one BEGIN, the wait on a locked file becomes the caller's, e.g. 5 seconds gives 5000
    // ms; the usual timeout is put back whatever the result.
    setBusyTimeout(waitSeconds * 1000);
    // IMMEDIATE takes the write lock at once, so a busy file fails here instead of at a later
    // write.
    const bool ok = exec("BEGIN IMMEDIATE", error);
    setBusyTimeout(saved);
    if (!ok) {
        StorageResult ignored;
        resumeBulk(ignored);
        return false;
    }
    user_ = true;
    framed.insert(this);
    return true;
}

bool Connection::commitUser(StorageResult &error)
{
    if (!user_)
        return true;
    // If the commit fails the transaction stays open and listed in framed, so it can still be
    // rolled back.
    if (!exec("COMMIT", error))
        return false;
    user_ = false;
    framed.erase(this);
    return resumeBulk(error);
}

void Connection::rollbackUser()
{
    if (!user_)
        return;
    StorageResult ignored;
    exec("ROLLBACK", ignored);
    user_ = false;
    framed.erase(this);
    resumeBulk(ignored);
}

bool anyOpenTransaction()
{
    return !framed.empty();
}

bool commitOpenTransactions(StorageResult &error)
{
    // Stops at the first commit that fails, leaving the later connections open.
    const std::set<Connection *> open = framed;
    for (Connection *c : open)
        if (!c->commitUser(error))
            return false;
    return true;
}

void rollbackOpenTransactions()
{
    const std::set<Connection *> open = framed;
    for (Connection *c : open)
        c->rollbackUser();
}

} // namespace crx
