/*
 * Turns a View's settings (order key or field, key range, parent file, related files and filter
 * text) into one CursorQuery and opens a Cursor over it. The positioning and reading methods hand
 * their work to that cursor. open must be called first; until then each of them returns
 * FileNotOpen, and each new open drops the earlier cursor. Errors in the range, in a join or in
 * the filter end in InvalidFilter, with the reason kept in filterError_. In the SQL, c stands for
 * the view's file, p for its parent and rN for the related files.
 */
#include "data/view.h"

#include "data/datafile.h"
#include "data/result.h"
#include "data/tablesql.h"

namespace crx {

View::View(DataFile &file) : file_(file) {}

View::~View() = default;

// Only stored here; open checks the range against the key.
void View::setRange(std::vector<QVariant> low, std::vector<QVariant> high)
{
    low_ = std::move(low);
    high_ = std::move(high);
}

// The view cannot be opened; the result's text says why, so that the message shown names the reason.
int View::refuse()
{
    // The text reads as InvalidFilter's own text, then ": " and the reason, for example "the range
    // does not fit the key".
    setResult(StorageResult{InvalidFilter, resultText(InvalidFilter) + ": " + filterError_, 0, filterError_, {}, {}});
    return InvalidFilter;
}

// Returns the key's components when a key is set, otherwise the single field, otherwise nothing.
std::vector<int> View::orderFields() const
{
    if (key_ >= 0)
        return file_.def().keys[size_t(key_)].components;
    if (field_ >= 0)
        return {field_};
    return {};
}

int View::open()
{
    // The old cursor is dropped first, so after a failed open every read returns FileNotOpen.
    cursor_.reset();
    filterError_.clear();
    if (!file_.isOpen() || (parent_ && !parent_->isOpen())) {
        setResult(FileNotOpen);
        return FileNotOpen;
    }
    const FileDef &def = file_.def();
    CursorQuery query;
    query.key = key_;
    // A key takes precedence over a field; the field is used only when no key is set.
    query.field = key_ < 0 ? field_ : -1;
    query.descending = descending_;
    QStringList where;

    if (parent_) {
        const Relation *relation = relationBetween(parent_->def().id, def.id);
        // The parent must be related to this file as its parent and must share its connection,
        // because the join is made in one statement.
        if (!relation || parent_->connection() != file_.connection()) {
            filterError_ = QStringLiteral("%1 cannot be joined to %2").arg(def.label, parent_->def().label);
            return refuse();
        }
        query.parent = parent_;
        query.joinOn = QStringLiteral("p.\"%1\" = c.\"%2\"").arg(relation->parentField, relation->childField);
    }

    if (!low_.empty() || !high_.empty()) {
        // A range needs a key and low and high of equal length, with no more values than the key
        // has components. Example: a three-part key with two values on each side bounds only the
        // first two columns.
        if (key_ < 0 || low_.size() != high_.size() || low_.size() > def.keys[size_t(key_)].components.size()) {
            filterError_ = QStringLiteral("the range does not fit the key");
            return refuse();
        }
        const KeyDef &key = def.keys[size_t(key_)];
        const KeySql &keySql = tableSql(def).keys[size_t(key_)];
        QStringList columns;
        for (size_t i = 0; i < low_.size(); ++i)
            columns << "c." + keySql.columns[qsizetype(i)];
        const QString marks = placeholders(columns.size());
        const auto stored = [&](const QVariant &v, size_t i) {
            const FieldDef &f = def.fields[size_t(key.components[i])];
            // Each bound is converted to the form stored in the key's column: text is normalised
            // to the field's width and then folded by keyText, and any other type is read as an
            // integer.
            return f.isText() ? QVariant(keyText(normaliseText(v.toString(), f.width))) : QVariant(v.toLongLong());
        };
        const QString row = "(" + columns.join(", ") + ")";
        where << row + " >= (" + marks + ")" << row + " <= (" + marks + ")";
        for (size_t i = 0; i < low_.size(); ++i)
            query.params.push_back(stored(low_[i], i));
        for (size_t i = 0; i < high_.size(); ++i)
            query.params.push_back(stored(high_[i], i));
    }

    // How each related file is reached from a record of the view.
    struct Reach {
        const DataFile *file;
        const Relation *relation;
        bool child;
    };
    std::vector<Reach> reaches;
    // Each related file must be linked to this file in one direction and must be open on the same
    // connection. When both directions exist, the parent relation is used. child is true when the
    // view's file is the other file's parent.
    for (const DataFile *other : related_) {
        const Relation *asParent = relationBetween(other->def().id, def.id);
        const Relation *asChild = relationBetween(def.id, other->def().id);
        if ((!asParent && !asChild) || !other->isOpen() || other->connection() != file_.connection()) {
            filterError_ = QStringLiteral("%1 cannot be reached from %2").arg(other->def().label, def.label);
            return refuse();
        }
        reaches.push_back({other, asParent ? asParent : asChild, !asParent});
    }

    if (!filter_.trimmed().isEmpty()) {
        // A name resolves only when it carries a file's prefix. The view's own file is tried
        // first, then the parent, then the related files in the order they were given. An unknown
        // name returns a column with found left false.
        const auto resolve = [&](const QString &name) {
            FilterColumn column;
            const auto fieldOf = [&](const DataFile &owner) {
                const FileDef &d = owner.def();
                return name.startsWith(d.prefix + ':', Qt::CaseInsensitive) ? d.fieldIndex(name) : -1;
            };
            for (const auto &[owner, alias] : {std::pair{&file_, "c."}, std::pair{parent_, "p."}}) {
                if (!owner)
                    continue;
                const int field = fieldOf(*owner);
                if (field < 0)
                    continue;
                const FileDef &d = owner->def();
                const TableSql &table = tableSql(d);
                column.found = true;
                column.sql = alias + table.fieldColumns[field];
                column.text = d.fields[size_t(field)].isText();
                // Only a field of the view's own file gets its shadow column, which the filter can
                // compare on.
                if (owner == &file_ && table.shadowOf[size_t(field)] >= 0)
                    column.keyColumn = alias + table.shadowColumns[table.shadowOf[size_t(field)]];
                return column;
            }
            for (size_t i = 0; i < reaches.size(); ++i) {
                const Reach &reach = reaches[i];
                const int field = fieldOf(*reach.file);
                if (field < 0)
                    continue;
                const FileDef &d = reach.file->def();
                const QString alias = QStringLiteral("r%1").arg(i);
                const QString from = reach.file->schema() + ".records AS " + alias;
                const QString linked = reach.child ? QStringLiteral("%1.\"%2\" = c.\"%3\"")
                                                         .arg(alias, reach.relation->childField,
                                                              reach.relation->parentField)
                                                   : QStringLiteral("%1.\"%2\" = c.\"%3\"")
                                                         .arg(alias, reach.relation->parentField,
                                                              reach.relation->childField);
                QString linkedOn = linked;
                // A key of the reached file that leads with the link field serves the link; a key that
                // leaves blank values out serves it only when the query names that condition too.
                const QString linkField = reach.child ? reach.relation->childField : reach.relation->parentField;
                // Only the first key whose leading component is the link field is considered.
                for (size_t k = 0; k < d.keys.size(); ++k)
                    if (d.fieldName(d.keys[k].components.front()).section(':', 1) == linkField) {
                        if (!tableSql(d).keys[k].optPredicate.isEmpty())
                            linkedOn += " AND " + tableSql(d).keys[k].optPredicate;
                        break;
                    }
                const QString value = alias + "." + tableSql(d).fieldColumns[field];
                column.found = true;
                column.text = d.fields[size_t(field)].isText();
                // A field of a child file is tested through an EXISTS subquery over the child
                // records linked to c. A field of a parent file is read as a single value.
                if (reach.child) {
                    column.sql = value;
                    column.exists = "EXISTS (SELECT 1 FROM " + from + " WHERE " + linkedOn;
                } else {
                    // A record without its parent reads the parent's fields blank.
                    column.sql = "COALESCE((SELECT " + value + " FROM " + from + " WHERE " + linkedOn + "), "
                                 + (column.text ? "''" : "0") + ")";
                }
                return column;
            }
            return column;
        };
        // The compiled filter brings its own SQL, its parameters and any ranges it found on
        // columns.
        CompiledFilter compiled = compileFilter(filter_, resolve, bound_);
        if (!compiled.ok) {
            filterError_ = compiled.error;
            return refuse();
        }
        where << compiled.sql;
        query.params.insert(query.params.end(), compiled.params.begin(), compiled.params.end());
        // A range of the first column of the key read in bounds the reads themselves (the
        // narrowest, when there are several); others are conditions, their values after the
        // filter's. A range of leading key values already bounds them.
        const QString first = key_ >= 0 && low_.empty() ? "c." + tableSql(def).keys[size_t(key_)].columns.first()
                                                        : QString();
        for (const FilterRange &range : compiled.ranges) {
            if (range.column != first) {
                where << range.column + " >= ? AND " + range.column + " < ?";
                query.params.push_back(range.low);
                query.params.push_back(range.high);
            } else if (!query.lead) {
                query.lead = range;
            } else {
                FilterRange &lead = *query.lead;
                // Several ranges on the lead column are narrowed by comparing their UTF-8 bytes.
                // Example: ["A", "C") and ["B", "D") become ["B", "C").
                if (range.low.toUtf8() > lead.low.toUtf8())
                    lead.low = range.low;
                if (range.high.toUtf8() < lead.high.toUtf8())
                    lead.high = range.high;
            }
        }
    }
    // With no range and no filter, where stays empty.
    query.where = where.join(" AND ");
    cursor_ = std::make_unique<Cursor>(file_, std::move(query));
    // The cursor starts before its first record, so the first next() reads the first record in
    // order.
    cursor_->toStart();
    setResult(NoError);
    return NoError;
}

void View::close()
{
    cursor_.reset();
}

static int viewNotOpen()
{
    setResult(FileNotOpen);
    return FileNotOpen;
}

int View::setToStart()
{
    if (!cursor_)
        return viewNotOpen();
    cursor_->toStart();
    setResult(NoError);
    return NoError;
}

int View::setToEnd()
{
    if (!cursor_)
        return viewNotOpen();
    cursor_->toEnd();
    setResult(NoError);
    return NoError;
}

int View::set()
{
    if (!cursor_)
        return viewNotOpen();
    // Positions the cursor at the key values of the record now in the file's buffer.
    cursor_->atKeyOf(file_.buffer());
    setResult(NoError);
    return NoError;
}

int View::setAfter(const Record &record)
{
    if (!cursor_)
        return viewNotOpen();
    cursor_->after(record);
    setResult(NoError);
    return NoError;
}

int View::setAt(const Record &record)
{
    if (!cursor_)
        return viewNotOpen();
    cursor_->at(record);
    setResult(NoError);
    return NoError;
}

void View::setReadAhead(int rows)
{
    if (cursor_)
        cursor_->setReadAhead(rows);
}

int View::next()
{
    // Returns the cursor's own code. readStoredOrder treats RecordNotAvailable as the normal end
    // of the records.
    return cursor_ ? cursor_->next() : viewNotOpen();
}

int View::previous()
{
    return cursor_ ? cursor_->previous() : viewNotOpen();
}

} // namespace crx
