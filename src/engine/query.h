// Queries: the fields a list or report lets the collector ask after, a query
// built of conditions on them, and the filter expression it makes.
//
// The field list travels as text: one entry per field, entries separated by
// « (171), the values of an entry by ¦ (166): display name, 0, field name,
// picture, size in bytes, type (1 text, 2 number), entry kind (1 entry,
// 2 check box, 3 choice list), an empty value, the check-box text or the
// choices separated by "|", and an empty value.
//
// A query is a list of conditions, each joined to the one before by AND or
// OR; AND binds first, so the query is one or more AND-groups with OR
// between them. A condition compares a field with a constant value (typed as
// the field shows it), another field, or an expression over the fields.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace crx {

struct QueryField {
    enum class Entry { Text = 1, CheckBox = 2, Choice = 3 };
    QString display; // "Artist"
    QString field;   // "MUS:Artist"
    QString picture; // "@s50"
    int size = 0;
    bool number = false;
    Entry entry = Entry::Text;
    QString checkText;   // of a check box
    QStringList choices; // of a choice list
};

// The operators, numbered as their display texts.
enum class QueryOperator {
    Equal = 1, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual,
    BeginsWith, Contains, NotBeginsWith, NotContains, Checked, NotChecked
};

// The display text of an operator ("Is Equal To").
QString operatorText(QueryOperator op);
// The operators a field offers: check boxes are checked or not, numbers, dates and times
// compare, texts also begin with and contain.
std::vector<QueryOperator> operatorsFor(const QueryField &field);

struct QueryCondition {
    enum class Operand { Value = 1, Field, Expression };
    bool orBefore = false; // joined to the condition before by OR (the first one's is ignored)
    QString field;         // the field's name, as in the field list
    QueryOperator op = QueryOperator::Equal;
    Operand operand = Operand::Value;
    QString value; // the typed value, the other field's name, or the expression

    bool operator==(const QueryCondition &) const = default;
};

struct Query {
    std::vector<QueryCondition> conditions;
    bool caseSensitive = false; // texts compare with regard to letter case

    bool operator==(const Query &) const = default;
};

// The longest filter text a list or report takes.
constexpr int MaxFilterLength = 1024;

struct QueryFilter {
    bool ok = false;
    QString filter;
    QString error; // what is wrong, naming the condition, when !ok
};

// The field list as text, and read back; nothing when the text is no field list.
QString queryFieldList(const std::vector<QueryField> &fields);
std::optional<std::vector<QueryField>> parseQueryFieldList(const QString &text);

// The filter expression of a query over these fields. dateFormat is the DateFormat setting:
// dates are typed in it, and a release year ("Release", a four-digit number on a field that
// holds a release date) becomes the range of its days, unless dates are plain years.
QueryFilter queryFilter(const Query &query, const std::vector<QueryField> &fields, const QString &dateFormat);

// A query kept as text and read back (saved queries); nothing when the text is no query.
QString queryText(const Query &query);
std::optional<Query> parseQueryText(const QString &text);

// The fields a query names that the field list does not offer (a query saved for another list,
// or before the fields changed).
QStringList missingFields(const Query &query, const std::vector<QueryField> &fields);

} // namespace crx
