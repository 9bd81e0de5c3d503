#include "maintenance/structureexample.h"

#include "data/schema.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <sqlite3.h>

namespace crx {

namespace {

const char *typeName(FieldType type)
{
    switch (type) {
    case FieldType::Text: return "text";
    case FieldType::Long: return "long";
    case FieldType::Byte: return "byte";
    case FieldType::Decimal6: return "decimal6";
    case FieldType::Decimal2: return "decimal2";
    case FieldType::Date: return "date";
    case FieldType::Time: return "time";
    case FieldType::Memo: return "memo";
    }
    return "text";
}

// What a file says of itself.
enum class Shows {
    Nothing, // no SQLite header: no database at all, or one whose first page is damaged
    Damage,  // a database whose tables cannot be read
    Layout,  // a catalogue file of the layout
    Other,   // a database of another kind, or a catalogue file of another layout
};

// The first column of the query's first row; false when there is none or it cannot be read.
bool firstValue(sqlite3 *db, const char *sql, QString &value)
{
    sqlite3_stmt *stmt = nullptr;
    const bool found = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
    if (found)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return found;
}

Shows whatItShows(const FileDef &def, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3\0", 16))
        return Shows::Nothing;
    file.close();
    // Immutable: SQLite neither locks the file nor rolls a journal left beside it back into it,
    // so a damaged file stays as the repair will find it.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3 *opened = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    QString tables, label;
    if (rc != SQLITE_OK
        || !firstValue(db.get(),
                       "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('file_info', 'records')",
                       tables))
        return Shows::Damage;
    if (tables != QLatin1String("2"))
        return Shows::Other;
    if (!firstValue(db.get(), "SELECT label FROM file_info", label))
        return Shows::Damage;
    return label == def.layout ? Shows::Layout : Shows::Other;
}

} // namespace

QString exampleName(const QString &diskName)
{
    const qsizetype dot = diskName.indexOf('.');
    return (dot < 0 ? diskName : diskName.left(dot)) + QStringLiteral(".tpe");
}

QChar ds_MakeExample(const FileDef &def, const QString &path, const QString &examplePath, QString &error,
                     FileKnown known)
{
    if (!QFile::exists(path))
        return '1';
    const Shows shows = whatItShows(def, path);
    if (shows == Shows::Other || (shows == Shows::Nothing && known == FileKnown::ByItsBytes))
        return '2';
    QSaveFile example(examplePath);
    if (!example.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = example.errorString();
        return '3';
    }
    QStringList lines{QStringLiteral("label=") + def.layout, QStringLiteral("layout=%1").arg(def.layoutVersion)};
    for (const FieldDef &f : def.fields)
        lines << QStringLiteral("field=%1 %2 %3").arg(f.name, QLatin1String(typeName(f.type))).arg(f.width);
    for (const KeyDef &k : def.keys) {
        QStringList components, kind;
        for (int c : k.components)
            components << def.fields[size_t(c)].name;
        if (k.primary)
            kind << QStringLiteral("primary");
        else
            kind << (k.unique ? QStringLiteral("unique") : QStringLiteral("dup"));
        if (k.opt)
            kind << QStringLiteral("opt");
        lines << QStringLiteral("key=%1 %2 %3").arg(k.name, components.join(','), kind.join(' '));
    }
    example.write((lines.join('\n') + '\n').toUtf8());
    if (!example.commit()) {
        error = example.errorString();
        return '3';
    }
    return '0';
}

} // namespace crx
