// The filter compiler: the input is an expression over the fields of a song,
// its album and the album's other songs (a child file, reached by an EXISTS)
// and a few bound names. An expression it accepts must be a
// condition SQLite itself prepares and runs, with one parameter for each
// value it bound; one it refuses must say why and where.
#include "data/filter.h"
#include "fuzzinput.h"

#include <sqlite3.h>

using namespace crx;

namespace {

// name is matched case-insensitively by column(); sql is the column reference put into the filter.
// exists is the subquery opening for fields of sibling songs, and keyColumn names a key column,
// which only MUS:Title has.
struct Field {
    const char *name;
    const char *sql;
    bool text;
    const char *exists = "";
    const char *keyColumn = "";
};
// The start of a subquery that ties a sibling row to the album by AlbumID. It has no closing
// parenthesis and reaches compileFilter as the field's exists text.
constexpr const char *sibling = "EXISTS (SELECT 1 FROM s WHERE s.\"AlbumID\" = p.\"AlbumID\"";
constexpr Field fields[] = {
    {"MUS:Title", "c.\"Title\"", true, "", "c.\"k_Title\""},
    {"MUS:Artist", "c.\"Artist\"", true},
    {"MUS:Time", "c.\"Time\"", false},
    {"MUS:Side", "c.\"Side\"", false},
    {"ALB:Album", "p.\"Album\"", true},
    {"ALB:AlbumID", "p.\"AlbumID\"", false},
    {"SIB:Title", "s.\"Title\"", true, sibling},
    {"SIB:Side", "s.\"Side\"", false, sibling},
};

// A NULL argument becomes an empty string. SQLITE_TRANSIENT makes SQLite copy the result, because
// upper is destroyed on return.
void upper(sqlite3_context *context, int, sqlite3_value **values)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
    const QByteArray upper = QString::fromUtf8(text ? text : "").toUpper().toUtf8();
    sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

// Built once per process in memory. Tables c, p and s carry the columns that fields refers to, and
// crx_upper is registered so that SQL calling it prepares. c holds two rows, one of them all empty
// and zero.
sqlite3 *database()
{
    static sqlite3 *db = [] {
        sqlite3 *opened = nullptr;
        sqlite3_open(":memory:", &opened);
        sqlite3_create_function(opened, "crx_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upper, nullptr,
                                nullptr);
        sqlite3_exec(opened,
                     "CREATE TABLE c (Title TEXT, Artist TEXT, Time INTEGER, Side INTEGER, k_Title TEXT);"
                     "CREATE TABLE p (Album TEXT, AlbumID INTEGER);"
                     "CREATE TABLE s (Title TEXT, Side INTEGER, AlbumID INTEGER);"
                     "INSERT INTO c VALUES ('Believe', 'Cher', 23901, 1, 'BELIEVE'), ('', '', 0, 0, '');"
                     "INSERT INTO p VALUES ('Believe', 7);"
                     "INSERT INTO s VALUES ('Strong Enough', 2, 7);",
                     nullptr, nullptr, nullptr);
        return opened;
    }();
    return db;
}

FilterColumn column(const QString &name)
{
    for (const Field &f : fields)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return {true, QLatin1String(f.sql), f.text, QLatin1String(f.exists), QLatin1String(f.keyColumn)};
    // For any name not in fields, the result is a default FilterColumn.
    return {};
}

void bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    // Strings are bound as text and doubles as doubles; every other type goes through toLongLong
    // as an integer.
    if (value.typeId() == QMetaType::QString) {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else if (value.typeId() == QMetaType::Double) {
        sqlite3_bind_double(statement, index, value.toDouble());
    } else {
        sqlite3_bind_int64(statement, index, value.toLongLong());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString expression = QString::fromUtf8(fuzz::bytesOf(data, size));
    // GLO:Side is bound to 1 and GLO:Artist to "Cher" with two trailing blanks.
    const QHash<QString, QVariant> bound = {{QStringLiteral("GLO:Side"), 1},
                                            {QStringLiteral("GLO:Artist"), QStringLiteral("Cher  ")}};
    const CompiledFilter filter = compileFilter(expression, column, bound);
    if (!filter.ok) {
        fuzz::require(filter.error.contains(QLatin1String(" at position ")), "a refused filter says where",
                      filter.error);
        return 0;
    }
    // The condition runs over the cross product of c and p, and count(*) always yields exactly one
    // row.
    const QByteArray sql = "SELECT count(*) FROM c, p WHERE " + filter.sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int prepared = sqlite3_prepare_v2(database(), sql.constData(), int(sql.size()), &statement, nullptr);
    fuzz::require(prepared == SQLITE_OK, "an accepted filter is SQL that SQLite prepares",
                  QString::fromUtf8(sqlite3_errmsg(database())) + ": " + filter.sql);
    // Every value the compiler bound must match exactly one ? in the SQL.
    fuzz::require(sqlite3_bind_parameter_count(statement) == int(filter.params.size()),
                  "one parameter for each value", filter.sql);
    for (size_t i = 0; i < filter.params.size(); ++i)
        bind(statement, int(i) + 1, filter.params[i]);
    const int stepped = sqlite3_step(statement);
    // The message is read before finalize, while it still describes this statement's step.
    const QString error = QString::fromUtf8(sqlite3_errmsg(database()));
    sqlite3_finalize(statement);
    fuzz::require(stepped == SQLITE_ROW, "an accepted filter runs", error + ": " + filter.sql);
    return 0;
}
