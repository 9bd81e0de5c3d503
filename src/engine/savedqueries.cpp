/*
 * Keeps named queries in the query file, keyed by group and name. Each public call holds the file
 * through QueryFile only for its own length. It places group and name in the buffer to find a
 * record, then reads, adds, changes or removes it. Groups are stored in upper case and compared
 * without regard to case. The design field holds the query as queryText JSON, and the filter field
 * holds the filter as given.
 */
#include "engine/savedqueries.h"

#include "data/result.h"
#include "session/fileset.h"

namespace crx {

namespace {

const QString Group = QStringLiteral("QRY:QueryGroup"), Name = QStringLiteral("QRY:QueryName"),
              Filter = QStringLiteral("QRY:Filter"), Design = QStringLiteral("QRY:Design");

// The query file in use for the length of one call.
class QueryFile
{
public:
    // The file is taken in the constructor and released in the destructor, so every return path
    // releases it; copying is deleted so the release happens once.
    explicit QueryFile(FileSet &files) : files_(files), file_(files.use(FileId::Queries)) {}
    ~QueryFile() { files_.release(FileId::Queries); }
    QueryFile(const QueryFile &) = delete;
    QueryFile &operator=(const QueryFile &) = delete;

    DataFile *operator->() { return &file_; }
    int key() const { return file_.def().keyIndex(QStringLiteral("KeyGroupName")); }

    // The record of this group and name in the buffer: NoError, RecordNotFound or a failure.
    int find(const QString &group, const QString &name)
    {
        // Clearing first leaves no values of an earlier record in the fields outside the key.
        file_.buffer().clear();
        file_.buffer().set(Group, group.toUpper());
        file_.buffer().set(Name, name);
        return file_.get(key());
    }

    // The record to change, in the buffer; otherwise why there is none.
    std::optional<QueryChange> locate(const QString &group, const QString &name)
    {
        // std::nullopt means the record was found and is now in the buffer to be changed; any
        // value is the outcome the caller returns as it is.
        if (!file_.isOpen())
            return QueryChange::Failed;
        const int found = find(group, name);
        if (found == RecordNotFound)
            return QueryChange::Missing;
        if (found != NoError)
            return QueryChange::Failed;
        return std::nullopt;
    }

private:
    FileSet &files_;
    DataFile &file_;
};

int designWidth()
{
    const FileDef &def = fileDef(FileId::Queries);
    // The Design field's width limits the length of the JSON text saveQuery may store.
    return def.fields[size_t(def.fieldIndex(Design))].width;
}

} // namespace

std::optional<QStringList> savedQueryNames(FileSet &files, const QString &group)
{
    QueryFile file(files);
    if (!file->isOpen())
        return std::nullopt;
    file->buffer().clear();
    file->buffer().set(Group, group.toUpper());
    // Positions the file at the group in key order; next then reads the records forward from
    // there.
    if (file->set(file.key()) != NoError)
        return std::nullopt;
    QStringList names;
    int code;
    while ((code = file->next()) == NoError) {
        // Records come in key order, so the first record of another group ends the list.
        if (file->buffer().get(Group).toString().compare(group, Qt::CaseInsensitive) != 0)
            break;
        names << file->buffer().get(Name).toString();
    }
    // RecordNotAvailable ends the reading normally. Any other code gives nothing, not the names
    // read so far.
    if (code != NoError && code != RecordNotAvailable)
        return std::nullopt;
    return names;
}

QueryLoad loadSavedQuery(FileSet &files, const QString &group, const QString &name, SavedQuery &out)
{
    QueryFile file(files);
    if (!file->isOpen())
        return QueryLoad::Failed;
    const int code = file.find(group, name);
    if (code == RecordNotFound)
        return QueryLoad::Missing;
    if (code != NoError)
        return QueryLoad::Failed;
    // A record whose design does not parse is reported as Damaged. The stored filter is returned
    // as it is, not rebuilt from the query.
    const std::optional<Query> query = parseQueryText(file->buffer().get(Design).toString());
    if (!query)
        return QueryLoad::Damaged;
    out = {file->buffer().get(Name).toString(), file->buffer().get(Filter).toString(), *query};
    return QueryLoad::Loaded;
}

QuerySave saveQuery(FileSet &files, const QString &group, const SavedQuery &query, bool overwrite)
{
    const QString design = queryText(query.query);
    // Both limits are checked before the file is opened.
    if (design.size() > designWidth() || query.filter.size() > MaxFilterLength)
        return QuerySave::TooLong;
    QueryFile file(files);
    if (!file->isOpen())
        return QuerySave::Failed;
    const int found = file.find(group, query.name);
    if (found != NoError && found != RecordNotFound)
        return QuerySave::Failed;
    if (found == NoError && !overwrite)
        return QuerySave::Exists;
    // When overwriting, the buffer still holds the found record, so put changes it; a new record
    // starts from a cleared buffer with the group in upper case.
    if (found == RecordNotFound) {
        file->buffer().clear();
        file->buffer().set(Group, group.toUpper());
    }
    file->buffer().set(Name, query.name);
    file->buffer().set(Filter, query.filter);
    file->buffer().set(Design, design);
    return (found == NoError ? file->put() : file->add()) == NoError ? QuerySave::Saved : QuerySave::Failed;
}

QueryChange deleteSavedQuery(FileSet &files, const QString &group, const QString &name)
{
    QueryFile file(files);
    if (const std::optional<QueryChange> none = file.locate(group, name))
        return *none;
    return file->remove() == NoError ? QueryChange::Done : QueryChange::Failed;
}

QueryChange renameSavedQuery(FileSet &files, const QString &group, const QString &from, const QString &to)
{
    QueryFile file(files);
    if (const std::optional<QueryChange> none = file.locate(group, from))
        return *none;
    file->buffer().set(Name, to);
    const int code = file->put();
    // Renaming to a name already used in the group fails at put with DuplicateKey, which is
    // reported as Exists.
    if (code == DuplicateKey)
        return QueryChange::Exists;
    return code == NoError ? QueryChange::Done : QueryChange::Failed;
}

} // namespace crx
