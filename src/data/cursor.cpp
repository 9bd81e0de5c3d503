/*
 * Runs a DataFile's reads in one order as paged SELECT queries. A Cursor keeps a mode plus the key
 * values and row id of its position, builds one statement per mode and direction from the file's
 * table SQL, borrows it from the DataFile and binds the position again on each fetch. fetch fills
 * a queue of Rows up to the page size, and read hands them out one at a time through deliver.
 * deliver moves a row into the file's buffer (and the parent's) and makes the position just past
 * it, so the next fetch in either direction starts from the record last delivered. release gives
 * every statement back to the file, and invalidate or any new position drops the queued rows.
 */
#include "data/cursor.h"

#include "data/connection.h"
#include "data/datafile.h"
#include "data/result.h"
#include "data/tablesql.h"

#include <algorithm>
#include <sqlite3.h>

namespace crx {
namespace {

// Fills out with one Value per field of def, from consecutive columns starting at first. A text
// field zeroes its number and a number field clears its text, so a reused vector keeps nothing
// from an earlier row.
void readValues(sqlite3_stmt *stmt, int first, const FileDef &def, std::vector<Value> &out)
{
    out.resize(def.fields.size());
    for (size_t f = 0; f < def.fields.size(); ++f) {
        const int column = first + int(f);
        if (def.fields[f].isText()) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
            // The byte count is passed so that text holding a NUL byte is not cut short.
            out[f].text = QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
            out[f].number = 0;
        } else {
            out[f].number = sqlite3_column_int64(stmt, column);
            out[f].text.clear();
        }
    }
}

// Binds one position value as text or as a 64-bit integer, whichever its field is.
// SQLITE_TRANSIENT makes SQLite copy the bytes, which die with this scope.
void bindValue(sqlite3_stmt *stmt, int index, const Value &value, bool text)
{
    if (text) {
        const QByteArray bytes = value.text.toUtf8();
        sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(stmt, index, value.number);
    }
}

// Binds a caller's where parameter by its runtime type: integers and booleans as 64-bit integers
// (true as 1), doubles as reals, and anything else as its string form in UTF-8.
void bindVariant(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default: {
        const QByteArray bytes = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

// Registering lets the file reach this cursor, both to invalidate its page after a write and to
// release its statements when the file drops its reading state.
Cursor::Cursor(DataFile &file, CursorQuery query) : file_(file), query_(std::move(query))
{
    file_.registerCursor(this);
}

Cursor::~Cursor()
{
    // The statements go back to the file before the file forgets this cursor.
    release();
    file_.unregisterCursor(this);
}

void Cursor::release()
{
    // Gives each of the eight statements back under the text it was prepared from and nulls its
    // slot, so the next fetch takes or prepares it again; giveBackStatement ignores empty slots.
    for (size_t i = 0; i < std::size(statements_); ++i) {
        file_.giveBackStatement(texts_[i], statements_[i]);
        statements_[i] = nullptr;
    }
    page_.clear();
}

// Drops the rows read ahead and makes the next fetch use the first-page size again, since a new
// position starts a new run of reads.
void Cursor::restart()
{
    page_.clear();
    pageSize_ = firstPage_;
}

void Cursor::setReadAhead(int rows)
{
    // Clamped to 1..LaterPages, so 0 gives 1 and 200 gives 64. While rows are still queued the
    // current page size stays as it is, and the change waits for the next restart.
    firstPage_ = std::clamp(rows, 1, LaterPages);
    if (page_.empty())
        pageSize_ = firstPage_;
}

void Cursor::toStart()
{
    restart();
    mode_ = Mode::Start;
}

void Cursor::toEnd()
{
    restart();
    mode_ = Mode::End;
}

std::vector<int> Cursor::orderFields() const
{
    if (query_.key >= 0)
        return file_.def().keys[size_t(query_.key)].components;
    if (query_.field >= 0)
        return {query_.field};
    // With neither a key nor a field, the order is by row id alone.
    return {};
}

void Cursor::atKeyOf(const Record &record)
{
    restart();
    const std::vector<int> fields = orderFields();
    // With no fields to compare, no key position can be expressed, so reading starts from the
    // beginning of the row id order.
    if (fields.empty()) {
        mode_ = Mode::Start;
        return;
    }
    mode_ = Mode::AtValue;
    position_.clear();
    // One value per order field, in component order, matching the placeholders that fetch binds
    // for the position.
    for (int f : fields) {
        Value v;
        if (!file_.def().fields[size_t(f)].isText())
            v.number = record.number(f);
        else if (query_.key >= 0)
            v.text = keyText(record.text(f)); // a key compares its stored key text
        else
            v.text = record.text(f);
        position_.push_back(v);
    }
}

void Cursor::after(const Record &record)
{
    // After takes the record's key values and row id as a strict bound. Reading forward in
    // ascending order from key "B", rid 7 yields rows with a key above "B", or key "B" with a rid
    // above 7.
    atKeyOf(record);
    mode_ = Mode::After;
    positionRid_ = record.rowId;
}

void Cursor::at(const Record &record)
{
    // Positions are whole numbers: just past the one before it is at the record itself.
    after(record);
    // For a record with rid 10 the bound becomes 9, so a forward read's (key, rid) > (key, 9)
    // matches the record itself.
    positionRid_ = record.rowId - 1;
}

sqlite3_stmt *Cursor::statement(Mode mode, bool forward)
{
    // Eight slots, one per mode and direction: Start takes 0 and 1, and After takes 6 backward and
    // 7 forward.
    sqlite3_stmt *&slot = statements_[int(mode) * 2 + (forward ? 1 : 0)];
    if (slot)
        return slot;
    const FileDef &def = file_.def();
    const TableSql &t = tableSql(def);
    // fetch reads columns by this fixed order: rid, ver, every field, the order columns, then the
    // parent's rid, ver and fields.
    QStringList columns{"c.rid", "c.ver"};
    for (const QString &c : t.fieldColumns)
        columns << "c." + c;
    QStringList keyColumns;
    if (query_.key >= 0) {
        for (const QString &c : t.keys[size_t(query_.key)].columns)
            keyColumns << "c." + c;
    } else if (query_.field >= 0) {
        // The COLLATE clause travels with the column into the select list, the row comparison and
        // ORDER BY, so field text compares without regard to case throughout.
        keyColumns << "c." + t.fieldColumns[qsizetype(query_.field)]
                          + (def.fields[size_t(query_.field)].isText() ? " COLLATE NOCASE" : "");
    }
    columns << keyColumns;
    QString from = file_.schema() + ".records AS c";
    if (query_.parent) {
        columns << "p.rid" << "p.ver";
        for (const QString &c : tableSql(query_.parent->def()).fieldColumns)
            columns << "p." + c;
        // LEFT JOIN keeps a child that has no matching parent; its parent columns then come back
        // NULL, which fetch reads as no parent.
        from += " LEFT JOIN " + query_.parent->schema() + ".records AS p ON " + query_.joinOn;
    }
    QStringList where;
    if (query_.key >= 0 && !t.keys[size_t(query_.key)].optPredicate.isEmpty()) {
        // The key's condition for optional entries names bare columns; prefixing them with c. ties
        // them to the child table when a parent is joined.
        QString opt = t.keys[size_t(query_.key)].optPredicate;
        for (const QString &c : t.keys[size_t(query_.key)].columns)
            opt.replace(c, "c." + c);
        where << opt;
    }
    if (!query_.where.isEmpty())
        where << "(" + query_.where + ")";
    QStringList rowColumns = keyColumns;
    if (mode == Mode::After)
        rowColumns << "c.rid";
    // A descending order reads on towards lower values.
    const bool rising = forward != query_.descending;
    // The position becomes a row-value comparison. AtValue includes the position (>= or <=); After
    // excludes it and adds c.rid, so records with an equal key still follow by row id.
    if (!rowColumns.isEmpty() && (mode == Mode::AtValue || mode == Mode::After)) {
        const char *op = mode == Mode::AtValue ? (rising ? ">=" : "<=") : (rising ? ">" : "<");
        where << "(" + rowColumns.join(", ") + ") " + op + " (" + placeholders(rowColumns.size()) + ")";
    }
    // The range every record lies in bounds the key on the side the read moves towards, and on
    // the side it starts from when it starts from an end of the file (a position is the bound
    // otherwise). SQLite takes one bound a side: each side names exactly one.
    if (bounded()) {
        const QString first = "c." + t.keys[size_t(query_.key)].columns.first();
        if (mode == Mode::Start || mode == Mode::End)
            where << first + (forward ? " >= ?" : " < ?");
        where << first + (forward ? " < ?" : " >= ?");
    }
    // Every order column, and c.rid last, sorts in the same direction, so the order agrees with
    // the row comparison and ties break by row id.
    const QString direction = rising ? " ASC" : " DESC";
    QStringList order;
    for (const QString &c : keyColumns)
        order << c + direction;
    order << "c.rid" + direction;
    const QString sql = "SELECT " + columns.join(", ") + " FROM " + from
                        + (where.isEmpty() ? QString() : " WHERE " + where.join(" AND "))
                        + " ORDER BY " + order.join(", ") + " LIMIT ?";
    StorageResult error;
    // Takes a spare statement of the same text from the file or prepares a new one; the text is
    // kept so release can give it back under it.
    slot = file_.takeStatement(sql, error);
    if (!slot)
        setResult(error);
    else
        texts_[int(mode) * 2 + (forward ? 1 : 0)] = sql;
    return slot;
}

// Replaces the queued rows with up to pageSize_ rows, read in one direction from the current
// position.
int Cursor::fetch(bool forward)
{
    page_.clear();
    pageForward_ = forward;
    // Nothing lies before the start or after the end, so the page stays empty and read reports
    // RecordNotAvailable.
    if ((mode_ == Mode::Start && !forward) || (mode_ == Mode::End && forward))
        return NoError;
    if (!file_.isOpen()) {
        setResult(FileNotOpen);
        return FileNotOpen;
    }
    const Mode mode = readingMode(forward);
    sqlite3_stmt *stmt = statement(mode, forward);
    if (!stmt)
        return lastCode();
    // Placeholders are bound in the order the SQL names them: the where parameters, the position's
    // key values, its row id for After, the range bounds, and LIMIT last.
    int index = 1;
    for (const QVariant &param : query_.params)
        bindVariant(stmt, index++, param);
    const std::vector<int> fields = orderFields();
    if (!fields.empty() && (mode == Mode::AtValue || mode == Mode::After))
        for (size_t i = 0; i < fields.size(); ++i)
            bindValue(stmt, index++, position_[i], file_.def().fields[size_t(fields[i])].isText());
    if (mode == Mode::After)
        sqlite3_bind_int64(stmt, index++, positionRid_);
    if (bounded()) {
        const auto bindText = [&](const QString &text) {
            const QByteArray bytes = text.toUtf8();
            sqlite3_bind_text(stmt, index++, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        };
        // Example with the range ["M", "P"): a forward read from Start binds "M" then "P" for >= ?
        // and < ?, while a backward read from a position binds only "M", for >= ?.
        if (mode == Mode::Start || mode == Mode::End)
            bindText(forward ? query_.lead->low : query_.lead->high);
        bindText(forward ? query_.lead->high : query_.lead->low);
    }
    sqlite3_bind_int(stmt, index, pageSize_);

    const FileDef &def = file_.def();
    const int keyCount = int(fields.size());
    // Key columns follow rid, ver and one column per field, so with 3 fields the key starts at
    // column 5.
    const int keyFirst = 2 + int(def.fields.size());
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        row.rid = sqlite3_column_int64(stmt, 0);
        row.ver = sqlite3_column_int64(stmt, 1);
        readValues(stmt, 2, def, row.values);
        for (int k = 0; k < keyCount; ++k) {
            Value v;
            const int column = keyFirst + k;
            // Key values are read by their stored type, since a key column may hold text or a
            // number.
            if (sqlite3_column_type(stmt, column) == SQLITE_TEXT)
                v.text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                           sqlite3_column_bytes(stmt, column));
            else
                v.number = sqlite3_column_int64(stmt, column);
            row.key.push_back(v);
        }
        if (query_.parent) {
            const int first = keyFirst + keyCount;
            // A NULL parent rid means the LEFT JOIN found no parent.
            row.hasParent = sqlite3_column_type(stmt, first) != SQLITE_NULL;
            if (row.hasParent) {
                row.parentRid = sqlite3_column_int64(stmt, first);
                row.parentVer = sqlite3_column_int64(stmt, first + 1);
                readValues(stmt, first + 2, query_.parent->def(), row.parentValues);
            }
        }
        page_.push_back(std::move(row));
    }
    // Resetting and clearing the bindings leaves the statement ready for the next fetch, whether
    // or not stepping succeeded.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        // A failed step leaves no partial page behind.
        page_.clear();
        StorageResult error;
        file_.connection()->fail(rc, error);
        error.file = file_.diskName();
        setResult(error);
        return error.code;
    }
    // Only the first fetch after a restart uses the read-ahead size; later fetches read LaterPages
    // rows.
    pageSize_ = LaterPages;
    return NoError;
}

// A position outside the range the records lie in reads as the end of the range it lies
// beyond: read from, the range holds nothing between the two, and SQLite would step through
// every key between them.
Cursor::Mode Cursor::readingMode(bool forward) const
{
    // Only a bounded key with a key position can lie outside the range. The test uses the
    // position's first value, the text of the key's first column.
    if (!bounded() || (mode_ != Mode::AtValue && mode_ != Mode::After))
        return mode_;
    // Key texts compare as SQLite compares them: byte by byte in UTF-8.
    const QByteArray at = position_.front().text.toUtf8();
    // Example with the range ["M", "P"): a forward read from "C" reads from Start, that is from
    // "M", and a backward read from "T" reads from End, that is from below "P".
    if (forward && at < query_.lead->low.toUtf8())
        return Mode::Start;
    if (!forward && at >= query_.lead->high.toUtf8())
        return Mode::End;
    return mode_;
}

int Cursor::read(bool forward)
{
    // A page read in the other direction is no use here. Changing direction fetches again,
    // starting from the last delivered record, which deliver made the position.
    if (page_.empty() || pageForward_ != forward) {
        const int code = fetch(forward);
        if (code != NoError)
            return code;
    }
    if (page_.empty()) {
        setResult(RecordNotAvailable);
        return RecordNotAvailable;
    }
    deliver(page_.front());
    page_.pop_front();
    setResult(NoError);
    return NoError;
}

void Cursor::deliver(Row &row)
{
    // Swapping moves the row's values into the buffer without copying; the row is popped right
    // after.
    Record &buffer = file_.buffer();
    buffer.values().swap(row.values);
    buffer.rowId = row.rid;
    buffer.version = row.ver;
    // A record delivered here is not watched; DataFile::read marks it when a watch was asked for.
    buffer.watched = false;
    if (query_.parent) {
        Record &parent = query_.parent->buffer();
        if (row.hasParent) {
            parent.values().swap(row.parentValues);
            parent.rowId = row.parentRid;
            parent.version = row.parentVer;
            parent.watched = false;
        } else {
            // With no parent, the parent buffer is cleared rather than left holding an earlier
            // row's parent.
            parent.clear();
        }
    }
    // The delivered record becomes an After position, so a refetch continues just past it in
    // either direction.
    mode_ = Mode::After;
    position_.swap(row.key);
    positionRid_ = row.rid;
}

} // namespace crx
