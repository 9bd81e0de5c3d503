#include "repair.h"

#include "data/datafile.h"
#include "data/record.h"
#include "data/result.h"
#include "data/schema.h"
#include "data/tablesql.h"
#include "pagereader.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUtf8StringView>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sqlite3.h>

namespace crx {

namespace {

struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

struct Statement {
    Statement(sqlite3 *db, const QString &sql) { sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *stmt = nullptr;
};

QString text(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

QString storedText(const StoredValue &value) { return QString::fromUtf8(value.bytes); }

const FileDef *layoutNamed(const QString &label)
{
    for (int id = 0; id < FileCount; ++id)
        if (fileDef(FileId(id)).label.compare(label, Qt::CaseInsensitive) == 0)
            return &fileDef(FileId(id));
    return nullptr;
}

QString nextBackup(const QString &path)
{
    QString backup = path + QStringLiteral(".bak");
    for (int n = 1; QFile::exists(backup); ++n)
        backup = path + QStringLiteral(".bak%1").arg(n);
    return backup;
}

// SQLite's statements on a damaged file are bounded by the repair's deadline.
int pastDeadline(void *deadline) { return static_cast<QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0; }

// What SQLite itself can still read of the damaged copy.
struct SqliteView {
    bool sound = false;
    QString label;
    qint64 held = -1; // the count of the table or a whole key read to its end
};

// The rows a query gives, when it runs to its end.
std::optional<qint64> rowCount(sqlite3 *db, const QString &sql)
{
    Statement scan(db, sql);
    if (!scan.stmt)
        return std::nullopt;
    qint64 rows = 0;
    int rc;
    while ((rc = sqlite3_step(scan.stmt)) == SQLITE_ROW)
        ++rows;
    return rc == SQLITE_DONE ? std::optional(rows) : std::nullopt;
}

// How many records the damaged file held. Every record has its number, so the key of the numbers
// counts them all when it reads to its end, even where it leaves out the number 0. Without it,
// the table and each key that holds every record count them as far as each reads to its end;
// a damaged page can also read to its end with cells that were never records, so the count is
// the median of those, not the largest. -1 when nothing reads to its end.
qint64 heldCount(sqlite3 *db, const FileDef *def)
{
    const auto scan = [db](const QString &index) {
        return rowCount(db, QStringLiteral("SELECT rid FROM records INDEXED BY \"%1\"").arg(index));
    };
    if (def && def->primaryKey() >= 0) {
        // A partial index is read only under its own condition.
        const KeySql &key = tableSql(*def).keys[size_t(def->primaryKey())];
        const QString where = key.optPredicate.isEmpty() ? QString() : QStringLiteral(" WHERE ") + key.optPredicate;
        if (const auto numbered = rowCount(db, QStringLiteral("SELECT rid FROM records INDEXED BY %1%2").arg(key.indexName, where)))
            return *numbered;
    }
    std::vector<qint64> counts;
    if (const auto rows = rowCount(db, QStringLiteral("SELECT rid FROM records NOT INDEXED")))
        counts.push_back(*rows);
    Statement indexes(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                         "tbl_name = 'records' AND instr(upper(sql), ' WHERE ') = 0"));
    while (indexes.stmt && sqlite3_step(indexes.stmt) == SQLITE_ROW)
        if (const auto rows = scan(text(indexes.stmt, 0)))
            counts.push_back(*rows);
    if (counts.empty())
        return -1;
    std::sort(counts.begin(), counts.end());
    return counts[(counts.size() - 1) / 2];
}

SqliteView readThroughSqlite(const QString &copy, const QString &exampleLabel, QDeadlineTimer &deadline)
{
    SqliteView view;
    sqlite3 *opened = nullptr;
    sqlite3_open_v2(copy.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const Database db(opened);
    sqlite3_progress_handler(db.get(), 1000, pastDeadline, &deadline);
    {
        Statement check(db.get(), QStringLiteral("PRAGMA integrity_check"));
        view.sound = check.stmt && sqlite3_step(check.stmt) == SQLITE_ROW && text(check.stmt, 0) == QLatin1String("ok");
    }
    if (view.sound)
        return view;
    // The schema of a damaged file may not load as a whole; only its tables are read.
    sqlite3_exec(db.get(), "PRAGMA writable_schema = 1", nullptr, nullptr, nullptr);
    {
        Statement info(db.get(), QStringLiteral("SELECT label FROM file_info"));
        if (info.stmt && sqlite3_step(info.stmt) == SQLITE_ROW)
            view.label = text(info.stmt, 0);
    }
    view.held = heldCount(db.get(), layoutNamed(exampleLabel.isEmpty() ? view.label : exampleLabel));
    return view;
}

// The columns of a CREATE TABLE statement, as SQLite reads it in a database of its own.
QStringList columnsOf(const QString &createTable)
{
    if (!createTable.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        return {};
    sqlite3 *opened = nullptr;
    sqlite3_open(":memory:", &opened);
    const Database db(opened);
    const QByteArray sql = createTable.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *create = nullptr;
    const bool made = sqlite3_prepare_v2(db.get(), sql.constData(), int(sql.size()), &create, &tail) == SQLITE_OK
                      && create && QByteArrayView(tail).trimmed().isEmpty() && sqlite3_step(create) == SQLITE_DONE;
    sqlite3_finalize(create);
    QStringList columns;
    Statement info(db.get(), QStringLiteral("PRAGMA table_info(records)"));
    while (made && info.stmt && sqlite3_step(info.stmt) == SQLITE_ROW)
        columns << text(info.stmt, 1);
    return columns;
}

// How the columns of the damaged file's records table become a record of the layout.
struct ColumnMap {
    static constexpr int Rid = -1, Ver = -2, Other = -3;
    std::vector<int> targets; // per column: a field index or one of the above

    ColumnMap(const FileDef &def, const QStringList &columns)
    {
        for (const QString &column : columns) {
            const int field = def.fieldIndex(column);
            targets.push_back(column == QLatin1String("rid")   ? Rid
                              : column == QLatin1String("ver") ? Ver
                              : field >= 0                     ? field
                                                               : Other);
        }
    }
};

bool validText(const StoredValue &value)
{
    return value.kind == StoredValue::Text && QUtf8StringView(value.bytes).isValidUtf8();
}

// A row of the records table: the record number's column left empty as SQLite leaves it, every
// other column of its type. Rows of an older layout lack the columns added since and take their
// defaults. The other tables' rows never start with an empty column.
std::optional<Record> asRecord(const StoredRow &row, const FileDef &def, const ColumnMap &map)
{
    const size_t columns = row.values.size();
    if (columns < 3 || columns > map.targets.size())
        return std::nullopt;
    Record record(def);
    record.clear();
    record.rowId = row.rowid;
    for (size_t c = 0; c < columns; ++c) {
        const StoredValue &value = row.values[c];
        const int target = map.targets[c];
        if (target == ColumnMap::Rid) {
            if (value.kind != StoredValue::Null)
                return std::nullopt;
        } else if (target == ColumnMap::Ver) {
            if (value.kind != StoredValue::Integer)
                return std::nullopt;
            record.version = value.integer;
        } else if (target == ColumnMap::Other) {
            if (!validText(value))
                return std::nullopt;
        } else if (def.fields[size_t(target)].isText()) {
            if (!validText(value))
                return std::nullopt;
            record.setText(target, storedText(value));
        } else {
            if (value.kind != StoredValue::Integer)
                return std::nullopt;
            record.setNumber(target, value.integer);
        }
    }
    return record;
}

// Everything of a record but its number, to find rows that are one record.
QByteArray contentOf(const Record &record, const FileDef &def)
{
    QByteArray content = QByteArray::number(record.version);
    for (size_t f = 0; f < def.fields.size(); ++f) {
        const QByteArray value = def.fields[f].isText() ? record.text(int(f)).toUtf8()
                                                        : QByteArray::number(record.number(int(f)));
        content += '\0' + QByteArray::number(value.size()) + ':' + value;
    }
    return content;
}

// The CREATE TABLE text and root page the damaged file's schema gives for its records table,
// preferring rows the schema's own tree still reaches over stale copies elsewhere.
std::pair<QString, quint32> recordsTable(QByteArrayView bytes, const PageRecovery &pages)
{
    const std::set<quint32> schemaPages = tableLeaves(bytes, pages, 1);
    std::pair<QString, quint32> found;
    bool fromSchemaTree = false;
    for (const StoredRow &row : pages.rows) {
        const auto &v = row.values;
        const bool schemaRow = v.size() == 5 && v[0].kind == StoredValue::Text && v[1].kind == StoredValue::Text
                               && v[3].kind == StoredValue::Integer && v[4].kind == StoredValue::Text
                               && v[0].bytes == "table" && v[1].bytes == "records";
        const bool reached = schemaPages.count(row.page) > 0;
        if (schemaRow && (found.first.isEmpty() || (reached && !fromSchemaTree))) {
            found = {storedText(v[4]), v[3].integer > 0 && v[3].integer <= pages.pageCount ? quint32(v[3].integer) : 0};
            fromSchemaTree = reached;
        }
    }
    return found;
}

// The label a file_info row gives, for a file whose first page SQLite cannot read.
QString labelFromRows(const PageRecovery &pages)
{
    for (const StoredRow &row : pages.rows) {
        const auto &v = row.values;
        if (v.size() == 3 && validText(v[0]) && v[1].kind == StoredValue::Integer && validText(v[2])
            && layoutNamed(storedText(v[0])))
            return storedText(v[0]);
    }
    return {};
}


// One record per record number: the one its table still reaches, else the latest rewrite;
// then one per content, since a record copied under another number is still one record.
std::vector<Record> chooseRecords(const PageRecovery &pages, const std::set<quint32> &reached, const FileDef &def,
                        const ColumnMap &map)
{
    struct Candidate {
        Record record;
        bool reached;
    };
    std::map<qint64, Candidate> byNumber;
    for (const StoredRow &row : pages.rows) {
        std::optional<Record> record = asRecord(row, def, map);
        if (!record)
            continue;
        Candidate candidate{std::move(*record), reached.count(row.page) > 0};
        auto [at, inserted] = byNumber.try_emplace(row.rowid, candidate);
        if (inserted)
            continue;
        const Candidate &held = at->second;
        if (candidate.reached > held.reached
            || (candidate.reached == held.reached && candidate.record.version > held.record.version))
            at->second = std::move(candidate);
    }
    std::set<QByteArray> contents;
    std::vector<Record> records;
    for (auto &[number, candidate] : byNumber)
        if (contents.insert(contentOf(candidate.record, def)).second)
            records.push_back(std::move(candidate.record));
    return records;
}

QString countSentence(const RepairResult &r)
{
    if (r.held < 0)
        return QStringLiteral("How many records the damaged file held cannot be read from it.");
    if (r.recovered >= r.held)
        return QStringLiteral("The damaged file held %1, so none was lost.").arg(r.held);
    return QStringLiteral("The damaged file held %1: %2 of them could not be recovered and are not in the "
                          "repaired file.")
        .arg(r.held)
        .arg(r.held - r.recovered);
}

} // namespace

QString exampleLabel(const QString &examplePath)
{
    QFile f(examplePath);
    if (examplePath.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1String("label=")))
            return line.mid(6).trimmed();
    }
    return {};
}

RepairResult repairFile(const QString &path, const QString &examplePath, const RepairLimits &limits)
{
    RepairResult result;
    QDeadlineTimer deadline(qint64(limits.seconds) * 1000);
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.message = QStringLiteral("There is no file %1.").arg(path);
        return result;
    }
    if (info.size() > limits.largestFile) {
        result.message = QStringLiteral("%1 is larger (%2 MiB) than crxfix repairs (%3 MiB); it was left alone.")
                             .arg(name)
                             .arg(info.size() >> 20)
                             .arg(limits.largestFile >> 20);
        return result;
    }
    // Everything is read from a copy: opening the original could roll its journal back into it.
    QTemporaryDir work(info.absolutePath() + QStringLiteral("/.crxfix-XXXXXX"));
    const QString copy = work.filePath(QStringLiteral("damaged.tps"));
    if (!work.isValid() || !QFile::copy(path, copy)) {
        result.message = QStringLiteral("%1 could not be copied for its repair; it was left alone.").arg(name);
        return result;
    }
    if (QFile::exists(path + QStringLiteral("-journal")))
        QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal"));

    QString label = exampleLabel(examplePath);
    const SqliteView sqlite = readThroughSqlite(copy, label, deadline);
    if (sqlite.sound) {
        result.outcome = RepairResult::Sound;
        result.message = QStringLiteral("%1 is sound; nothing was changed.").arg(name);
        return result;
    }
    result.held = sqlite.held;
    QFile damaged(copy);
    const uchar *mapped = damaged.open(QIODevice::ReadOnly) ? damaged.map(0, damaged.size()) : nullptr;
    const QByteArrayView bytes(mapped, mapped ? damaged.size() : 0);
    PageLimits pageLimits;
    pageLimits.deadline = deadline;
    const PageRecovery pages = recoverRows(bytes, pageLimits);

    if (label.isEmpty())
        label = sqlite.label.isEmpty() ? labelFromRows(pages) : sqlite.label;
    const FileDef *def = layoutNamed(label);
    if (!def) {
        result.message = pages.rows.empty()
                             ? QStringLiteral("%1 is not a catalogue file; it was left alone.").arg(name)
                             : QStringLiteral("%1 cannot be identified as a catalogue file; it was left alone.").arg(name);
        return result;
    }
    // The file's own columns where its schema survives (an upgraded file adds its new columns at
    // the end), the layout's otherwise.
    const auto [createTable, root] = recordsTable(bytes, pages);
    QStringList columns = columnsOf(createTable);
    if (columns.isEmpty())
        columns = columnsOf(QString(tableSql(*def).createTable).replace(QLatin1String("%S."), QString()));
    const std::set<quint32> reached = root ? tableLeaves(bytes, pages, root) : std::set<quint32>{};
    const std::vector<Record> recovered = chooseRecords(pages, reached, *def, ColumnMap(*def, columns));
    damaged.close();
    if (recovered.empty()) {
        result.message = QStringLiteral("No record of %1 could be recovered; it was left alone.  %2")
                             .arg(name, countSentence(result));
        return result;
    }

    // A new file of the layout, filled with every record that was recovered.
    const QString fresh = work.filePath(QStringLiteral("new"));
    QDir().mkpath(fresh);
    DataFile repaired(*def, fresh);
    repaired.setDiskName(name);
    if (repaired.create() != NoError || repaired.stream() != NoError) {
        result.message = QStringLiteral("A new %1 could not be made (%2); the damaged file was left alone.")
                             .arg(name, lastResult().text);
        return result;
    }
    int code = NoError;
    for (auto record = recovered.begin(); record != recovered.end() && code == NoError; ++record) {
        repaired.buffer() = *record;
        code = repaired.add();
        if (code == DuplicateKey) {
            ++result.clashes;
            code = NoError;
        } else if (code == NoError) {
            ++result.recovered;
        }
    }
    if (code != NoError || repaired.flush() != NoError || deadline.hasExpired()) {
        result.message = deadline.hasExpired()
                             ? QStringLiteral("The repair of %1 took longer than %2 seconds; it was left alone.")
                                   .arg(name)
                                   .arg(limits.seconds)
                             : QStringLiteral("The recovered records of %1 could not be stored (%2); it was left alone.")
                                   .arg(name, lastResult().text);
        return result;
    }
    const QString made = repaired.path();
    repaired.close();

    // The damaged file is kept; the new one takes its place.
    result.backup = nextBackup(path);
    if (!QFile::rename(path, result.backup)) {
        result.message = QStringLiteral("%1 could not be set aside; it was left alone.").arg(name);
        return result;
    }
    if (!QFile::rename(made, path)) {
        QFile::rename(result.backup, path);
        result.message = QStringLiteral("The repaired %1 could not take its place; it was left alone.").arg(name);
        return result;
    }
    QFile::remove(path + QStringLiteral("-journal"));
    result.lost = result.held >= 0 ? std::max<qint64>(0, result.held - result.recovered) : 0;
    result.outcome = RepairResult::Repaired;
    QString clashes;
    if (result.clashes > 0)
        clashes = QStringLiteral("  %1 more recovered records repeated a unique key of an earlier one and were left out.")
                      .arg(result.clashes);
    result.message = QStringLiteral("%1 was repaired: %2 records recovered.  %3%4  The damaged file was kept as %5.  "
                                    "Start Cantorix Pro again to work on the repaired file.")
                         .arg(name)
                         .arg(result.recovered)
                         .arg(countSentence(result), clashes, QFileInfo(result.backup).fileName());
    return result;
}

} // namespace crx
