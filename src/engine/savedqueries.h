// The collector's saved queries, kept in the catalogue's query file by query
// group ("SONGS", "ALBUMS": the lists and reports that share a group share
// its queries) and name. Names are unique within a group regardless of letter
// case. Each call uses the file and releases it; a failure leaves the stored
// result for the caller's message.
#pragma once

#include "engine/query.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace crx {

class FileSet;

// The longest query name and group.
constexpr int MaxQueryName = 60, MaxQueryGroup = 20;

struct SavedQuery {
    QString name;
    QString filter; // the expression, as it was made when saved
    Query query;
};

// The names saved in a group, in order; nothing when the file cannot be read.
std::optional<QStringList> savedQueryNames(FileSet &files, const QString &group);

enum class QueryLoad { Loaded, Missing, Damaged, Failed };
// A saved query; Damaged when its conditions cannot be read back.
QueryLoad loadSavedQuery(FileSet &files, const QString &group, const QString &name, SavedQuery &out);

enum class QuerySave { Saved, Exists, TooLong, Failed };
// Saves under the query's name: Exists, and nothing written, when the name is taken and
// overwrite is not set; TooLong when the query is more than the file holds.
QuerySave saveQuery(FileSet &files, const QString &group, const SavedQuery &query, bool overwrite);

enum class QueryChange { Done, Missing, Exists, Failed };
QueryChange deleteSavedQuery(FileSet &files, const QString &group, const QString &name);
QueryChange renameSavedQuery(FileSet &files, const QString &group, const QString &from, const QString &to);

} // namespace crx
