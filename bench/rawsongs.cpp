/*
 * Holds the raw SQLite side the benchmarks measure against. openRaw and prepareRaw end the run on
 * any failure. RawSongs opens the song file read-only and prepares four paging statements over one
 * key of the song table; read and readWhere run them, decoding every row into texts and numbers,
 * which each row overwrites. The destructor finalizes the statements and closes the connection, so
 * the object must outlive every use of its statements.
 */
#include "rawsongs.h"

#include "catalogue_generator.h"
#include "data/schema.h"

#include <QDir>
#include <sqlite3.h>

namespace crx::bench {

sqlite3 *openRaw(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    // A failed open ends the run with qFatal, so callers never get a null connection.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

sqlite3_stmt *prepareRaw(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    // The failing SQL text is printed with SQLite's message, since the statements are assembled
    // from table metadata and a bad column list shows only here.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
    return stmt;
}

// k refers to an entry of the song table's key list, chosen by position; texts and numbers get one
// slot per song field, as readSongRow expects.
RawSongs::RawSongs(const QString &dir, int key, const QString &where, const QString &low, const QString &high)
    : k(tableSql(fileDef(FileId::Cantorix)).keys[size_t(key)]),
      texts(fileDef(FileId::Cantorix).fields.size()), numbers(fileDef(FileId::Cantorix).fields.size())
{
    sqlite3_open_v2(QDir(dir).filePath("crxdata.tps").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const TableSql &t = tableSql(fileDef(FileId::Cantorix));
    // With no optional predicate the key still needs a WHERE term, and "1" keeps "WHERE 1 AND
    // (...)" valid.
    const QString opt = k.optPredicate.isEmpty() ? QStringLiteral("1") : k.optPredicate;
    const QString cols = k.columns.join(", ");
    QStringList desc;
    for (const QString &c : k.columns)
        desc << c + " DESC";
    const QString select = "SELECT " + t.selectList + " FROM records WHERE " + opt
                           + (where.isEmpty() ? QString() : " AND (" + where + ")");
    const QString first = k.columns.first();
    const bool ranged = !high.isEmpty();
    // low and high are written into the SQL as quoted literals; without high there is no range and
    // both bounds stay empty.
    const QString above = ranged ? " AND " + first + " >= '" + low + "'" : QString();
    const QString below = ranged ? " AND " + first + " < '" + high + "'" : QString();
    // The two end queries bind only the LIMIT, as parameter 1; rid breaks ties, and rid DESC in
    // the backward query keeps it the mirror of the forward one.
    forwardFromStart = prepare(select + above + below + " ORDER BY " + cols + ", rid LIMIT ?");
    backwardFromEnd = prepare(select + above + below + " ORDER BY " + desc.join(", ") + ", rid DESC LIMIT ?");
    // Starting at a key value, the value itself supplies the lower bound, so only the range's
    // upper bound is added, and the reverse holds for backwardFrom below.
    forwardFrom = prepare(select + " AND " + first + " >= ?" + below + " ORDER BY " + cols + ", rid LIMIT ?");
    backwardFrom = prepare(select + " AND " + first + " < ?" + above + " ORDER BY " + desc.join(", ")
                           + ", rid DESC LIMIT ?");
}

RawSongs::~RawSongs()
{
    for (sqlite3_stmt *s : {forwardFromStart, backwardFromEnd, forwardFrom, backwardFrom})
        sqlite3_finalize(s);
    sqlite3_close(db);
}

sqlite3_stmt *RawSongs::prepare(const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    return stmt;
}

void RawSongs::read(sqlite3_stmt *stmt, int limit, const QVariant &from)
{
    int index = 1;
    // Parameter numbering follows the statement: with no key value the limit is parameter 1 (the
    // end queries); with one, the value is 1 and the limit 2.
    if (from.isValid()) {
        if (from.typeId() == QMetaType::QString) {
            const QByteArray bytes = from.toString().toUtf8();
            sqlite3_bind_text(stmt, index++, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else {
            // Anything other than a string is bound as a 64-bit integer.
            sqlite3_bind_int64(stmt, index++, from.toLongLong());
        }
    }
    sqlite3_bind_int(stmt, index, limit);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        readSongRow(stmt, texts, numbers);
    // Reset makes the statement reusable; its bindings stay until rebound, which the next call
    // does for every parameter.
    sqlite3_reset(stmt);
}

void RawSongs::readWhere(sqlite3_stmt *stmt, qint64 value)
{
    sqlite3_bind_int64(stmt, 1, value);
    // Each column lands in texts at its index modulo the slot count, so a statement with more
    // columns than song fields wraps around; each row overwrites the one before.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            texts[size_t(c) % texts.size()] = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
    sqlite3_reset(stmt);
}

} // namespace crx::bench
