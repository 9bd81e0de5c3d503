/*
 * Turns a query into a filter expression. queryFilter checks each condition's field and operator
 * against the offered field list, condition writes the filter text of one condition, and the
 * pieces are joined by AND or OR. The whole filter is then compiled over the offered fields only,
 * so errors surface before a view uses it. The field list travels as separator-delimited text and
 * a query as JSON, and both are read back. missingFields collects the names a saved query uses
 * that the current field list lacks.
 */
#include "engine/query.h"

#include "data/filter.h"
#include "data/picture.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>

namespace crx {

namespace {

const QChar EntrySeparator(0xAB); // «
const QChar ValueSeparator(0xA6); // ¦
// Every field-list entry holds exactly this many values; parseQueryFieldList rejects an entry with
// any other count.
constexpr int EntryValues = 10;

const QueryField *findField(const std::vector<QueryField> &fields, const QString &name)
{
    // Names match without regard to letter case, and the first match wins when names repeat.
    for (const QueryField &f : fields)
        if (f.field.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

bool isText(const QueryField &field)
{
    return !field.number;
}

// The offered fields, as the filter compiler asks after them.
ColumnResolver offeredColumns(const std::vector<QueryField> &fields)
{
    // The lambda captures fields by reference, so the resolver must not outlive that vector. An
    // offered field resolves with its text flag set from the field; any other name gets a default
    // FilterColumn.
    return [&fields](const QString &name) {
        const QueryField *f = findField(fields, name);
        return f ? FilterColumn{true, QStringLiteral("x"), isText(*f), {}, {}} : FilterColumn{};
    };
}

// "Release": a four-digit year asked of a field that holds a release date.
bool isReleaseYear(const QueryField &field)
{
    const Picture picture = parsePicture(field.picture);
    // Both must hold: the part of the name after the first colon is ReleaseDate in any case (so
    // "MUS:ReleaseDate"), and the picture is a number four digits wide.
    return field.field.section(':', 1).compare(QLatin1String("ReleaseDate"), Qt::CaseInsensitive) == 0
           && picture.kind == Picture::Number && picture.width == 4;
}

QString quoted(const QString &text)
{
    // Inner quotes are doubled: O'Brien becomes 'O''Brien'.
    return '\'' + QString(text).replace('\'', QLatin1String("''")) + '\'';
}

QString number(const QVariant &value)
{
    // Doubles are written with 17 significant digits so the value is kept exactly; every other
    // value is written as an integer.
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17)
                                               : QString::number(value.toLongLong());
}

// The condition as a filter, or an error.
struct Made {
    QString filter;
    QString error;
};

// A year compared as the range of its days.
QString yearRange(const QString &name, QueryOperator op, qint64 year)
{
    // The range runs from the day number of January 1 to that of December 31. Equal keeps the days
    // between them inclusive, Greater keeps days after the last, and Less keeps days before the
    // first. Reached through queryFilter only with the six comparisons, so the default branch
    // serves LessOrEqual.
    const QString first = QString::number(dayNumber(int(year), 1, 1));
    const QString last = QString::number(dayNumber(int(year), 12, 31));
    switch (op) {
    case QueryOperator::Equal:
        return name + " >= " + first + " AND " + name + " <= " + last;
    case QueryOperator::NotEqual:
        return name + " < " + first + " OR " + name + " > " + last;
    case QueryOperator::Greater:
        return name + " > " + last;
    case QueryOperator::Less:
        return name + " < " + first;
    case QueryOperator::GreaterOrEqual:
        return name + " >= " + first;
    default:
        return name + " <= " + last;
    }
}

const char *comparison(QueryOperator op)
{
    switch (op) {
    case QueryOperator::Equal:
        return "=";
    case QueryOperator::NotEqual:
        return "<>";
    case QueryOperator::Greater:
        return ">";
    case QueryOperator::Less:
        return "<";
    case QueryOperator::GreaterOrEqual:
        return ">=";
    default:
        return "<=";
    }
}

Made condition(const QueryCondition &c, const QueryField &field, const std::vector<QueryField> &fields,
               const QString &dateFormat, bool caseSensitive)
{
    const QString &name = field.field;
    switch (c.op) {
    case QueryOperator::Checked:
        return {name + " IS CHECKED", {}};
    case QueryOperator::NotChecked:
        return {name + " IS NOT CHECKED", {}};
    default:
        break;
    }
    const bool text = isText(field);
    // Relies on the enum order: Checked and NotChecked have already returned, so only the four
    // text tests reach this point as found.
    const bool found = c.op >= QueryOperator::BeginsWith;
    // Texts compare without regard to letter case unless the query asks for it.
    const bool upper = text && !caseSensitive && !found;
    QString right;
    switch (c.operand) {
    case QueryCondition::Operand::Field: {
        // The other field must also be offered; its stored name becomes the right-hand side as it
        // stands.
        const QueryField *other = findField(fields, c.value.trimmed());
        if (!other)
            return {{}, QStringLiteral("\"%1\" is not a field of this list").arg(c.value.trimmed())};
        right = other->field;
        break;
    }
    case QueryCondition::Operand::Expression: {
        if (c.value.trimmed().isEmpty())
            return {{}, QStringLiteral("the expression is empty")};
        // The expression is compiled only to check it. The filter keeps the expression's own text
        // in parentheses so that it acts as one operand.
        const CompiledFilter compiled = compileFilter(c.value, offeredColumns(fields), {});
        if (!compiled.ok)
            return {{}, "the expression is not valid: " + compiled.error};
        right = '(' + c.value.trimmed() + ')';
        break;
    }
    case QueryCondition::Operand::Value:
        if (text) {
            right = quoted(c.value);
            break;
        }
        {
            Picture picture = parsePicture(field.picture);
            QString shown = field.picture;
            // Dates are typed as the collector's date format shows them; where that format is
            // a plain year, in the field's own picture.
            const bool days = datesAreDayNumbers(dateFormat);
            // A date field is read in the DateFormat setting's picture when that format counts
            // days; otherwise it is read in the field's own picture.
            if (picture.kind == Picture::Date && days)
                shown = withDateFormat(field.picture, dateFormat);
            bool ok = false;
            const QVariant value = readValue(shown, c.value.trimmed(), &ok);
            // An empty value is refused even if readValue accepts it.
            if (!ok || c.value.trimmed().isEmpty())
                return {{}, QStringLiteral("\"%1\" is not a value of %2").arg(c.value.trimmed(), field.display)};
            // A typed year becomes a range instead of one comparison. Equal with 1999 gives "name
            // >= a AND name <= b", where a and b are the day numbers of 1 January and 31 December
            // 1999.
            if (isReleaseYear(field) && days)
                return {yearRange(name, c.op, value.toLongLong()), {}};
            right = number(value);
        }
        break;
    }
    switch (c.op) {
    case QueryOperator::BeginsWith:
    case QueryOperator::Contains:
    case QueryOperator::NotBeginsWith:
    case QueryOperator::NotContains: {
        const bool begins = c.op == QueryOperator::BeginsWith || c.op == QueryOperator::NotBeginsWith;
        const bool negated = c.op == QueryOperator::NotBeginsWith || c.op == QueryOperator::NotContains;
        // For example, "MUS:Artist CONTAINS 'Beat'"; the two negated tests wrap the whole test as
        // "NOT (...)".
        QString test = name + (begins ? " BEGINS WITH " : " CONTAINS ") + right;
        if (caseSensitive)
            test += QLatin1String(" MATCHING CASE");
        return {negated ? "NOT (" + test + ")" : test, {}};
    }
    default:
        break;
    }
    const auto cased = [upper](const QString &operand) { return upper ? "UPPER(" + operand + ")" : operand; };
    // A case-insensitive text Equal gives "UPPER(MUS:Artist) = UPPER('abc')"; a number gives
    // "MUS:Size > 300" with no wrapping.
    return {cased(name) + ' ' + QLatin1String(comparison(c.op)) + ' ' + cased(right), {}};
}

} // namespace

QString operatorText(QueryOperator op)
{
    static const char *const texts[] = {"Is Equal To", "Is NOT Equal To", "Is Greater Than", "Is Less Than",
                                        "Is Greater Than or Equal To", "Is Less Than or Equal To", "Begins With",
                                        "Contains", "Does NOT Begin With", "Does NOT Contain", "Is Checked",
                                        "Is NOT Checked"};
    // The enum starts at 1, so the index is op - 1, and the array must list the texts in enum
    // order.
    return QString::fromLatin1(texts[int(op) - 1]);
}

std::vector<QueryOperator> operatorsFor(const QueryField &field)
{
    using O = QueryOperator;
    // Check boxes offer only Checked and NotChecked. Every other field offers the six comparisons,
    // and text fields also offer the four text tests.
    if (field.entry == QueryField::Entry::CheckBox)
        return {O::Checked, O::NotChecked};
    std::vector<O> out{O::Equal, O::NotEqual, O::Greater, O::Less, O::GreaterOrEqual, O::LessOrEqual};
    if (isText(field))
        out.insert(out.end(), {O::BeginsWith, O::Contains, O::NotBeginsWith, O::NotContains});
    return out;
}

QString queryFieldList(const std::vector<QueryField> &fields)
{
    QStringList entries;
    for (const QueryField &f : fields) {
        // The ninth value carries the check-box text, or the choices joined by "|". The second
        // value is always "0", and the eighth and tenth are always empty.
        const QString extra = f.entry == QueryField::Entry::CheckBox ? f.checkText
                              : f.entry == QueryField::Entry::Choice ? f.choices.join('|')
                                                                       : QString();
        entries << QStringList{f.display,
                               QStringLiteral("0"),
                               f.field,
                               f.picture,
                               QString::number(f.size),
                               QString::number(f.number ? 2 : 1),
                               QString::number(int(f.entry)),
                               QString(),
                                extra,
                               QString()}
                       .join(ValueSeparator);
    }
    return entries.join(EntrySeparator);
}

std::optional<std::vector<QueryField>> parseQueryFieldList(const QString &text)
{
    std::vector<QueryField> fields;
    // An empty text is rejected rather than read as a list with no fields.
    if (text.isEmpty())
        return std::nullopt;
    for (const QString &entry : text.split(EntrySeparator)) {
        const QStringList v = entry.split(ValueSeparator);
        if (v.size() != EntryValues)
            return std::nullopt;
        QueryField f;
        f.display = v[0];
        f.field = v[2].trimmed();
        f.picture = v[3].trimmed();
        bool sizeOk = false, typeOk = false, entryOk = false;
        f.size = v[4].toInt(&sizeOk);
        const int type = v[5].toInt(&typeOk);
        const int entryKind = v[6].toInt(&entryOk);
        // Each entry needs a display name, a field name, a numeric size, a type of 1 or 2, an
        // entry kind from 1 to 3 and a picture parsePicture accepts. One bad entry rejects the
        // whole list. The second, eighth and tenth values are not checked.
        if (f.display.isEmpty() || f.field.isEmpty() || !sizeOk || !typeOk || !entryOk || type < 1 || type > 2
            || entryKind < 1 || entryKind > 3 || parsePicture(f.picture).kind == Picture::Invalid)
            return std::nullopt;
        f.number = type == 2;
        f.entry = QueryField::Entry(entryKind);
        if (f.entry == QueryField::Entry::CheckBox)
            f.checkText = v[8];
        else if (f.entry == QueryField::Entry::Choice)
            f.choices = v[8].split('|', Qt::SkipEmptyParts);
        fields.push_back(std::move(f));
    }
    return fields;
}

QueryFilter queryFilter(const Query &query, const std::vector<QueryField> &fields, const QString &dateFormat)
{
    QueryFilter out;
    QString filter;
    for (size_t i = 0; i < query.conditions.size(); ++i) {
        const QueryCondition &c = query.conditions[i];
        // Messages number conditions from 1, as in "Condition 2: ...".
        const QString which = QStringLiteral("Condition %1: ").arg(i + 1);
        const QueryField *field = findField(fields, c.field);
        if (!field) {
            out.error = which + QStringLiteral("\"%1\" is not a field of this list").arg(c.field);
            return out;
        }
        const std::vector<QueryOperator> offered = operatorsFor(*field);
        // The operator must be one the field offers. This refuses text tests on numbers and
        // comparisons on check boxes before condition runs.
        if (std::find(offered.begin(), offered.end(), c.op) == offered.end()) {
            out.error = which + QStringLiteral("%1 cannot be asked of %2").arg(operatorText(c.op), field->display);
            return out;
        }
        const Made made = condition(c, *field, fields, dateFormat, query.caseSensitive);
        if (!made.error.isEmpty()) {
            out.error = which + made.error;
            return out;
        }
        // The first condition's orBefore is ignored. Each condition is wrapped in parentheses so
        // its own operators stay inside it: "(A) AND (B) OR (C)".
        if (i > 0)
            filter += c.orBefore ? QLatin1String(" OR ") : QLatin1String(" AND ");
        filter += '(' + made.filter + ')';
    }
    // The filter is compiled here as the view will compile it, over the offered fields only.
    if (!filter.isEmpty()) {
        const CompiledFilter compiled = compileFilter(filter, offeredColumns(fields), {});
        if (!compiled.ok) {
            out.error = compiled.error;
            return out;
        }
    }
    // The limit applies to the full text, parentheses and joins included.
    if (filter.size() > MaxFilterLength) {
        out.error = QStringLiteral("the query is longer than %1 characters").arg(MaxFilterLength);
        return out;
    }
    out.ok = true;
    out.filter = filter;
    return out;
}

QString queryText(const Query &query)
{
    QJsonArray conditions;
    for (const QueryCondition &c : query.conditions)
        conditions.append(QJsonObject{{QStringLiteral("or"), c.orBefore},
                                      {QStringLiteral("field"), c.field},
                                      {QStringLiteral("op"), int(c.op)},
                                      {QStringLiteral("operand"), int(c.operand)},
                                      {QStringLiteral("value"), c.value}});
    const QJsonObject o{{QStringLiteral("caseSensitive"), query.caseSensitive},
                        {QStringLiteral("conditions"), conditions}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<Query> parseQueryText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (!o.value(QStringLiteral("conditions")).isArray())
        return std::nullopt;
    Query query;
    query.caseSensitive = o.value(QStringLiteral("caseSensitive")).toBool();
    for (const QJsonValue &v : o.value(QStringLiteral("conditions")).toArray()) {
        const QJsonObject c = v.toObject();
        const int op = c.value(QStringLiteral("op")).toInt();
        const int operand = c.value(QStringLiteral("operand")).toInt();
        // A missing or non-numeric op or operand reads as 0 and is refused, as is an element that
        // is not an object, since it has no string field. A missing "or" or "value" reads as false
        // or empty.
        if (!c.value(QStringLiteral("field")).isString() || op < 1 || op > 12 || operand < 1 || operand > 3)
            return std::nullopt;
        query.conditions.push_back({c.value(QStringLiteral("or")).toBool(), c.value(QStringLiteral("field")).toString(),
                                    QueryOperator(op), QueryCondition::Operand(operand),
                                    c.value(QStringLiteral("value")).toString()});
    }
    return query;
}

QStringList missingFields(const Query &query, const std::vector<QueryField> &fields)
{
    QStringList missing;
    const auto check = [&](const QString &name) {
        // Each missing name is kept once, in the order it is first met.
        if (!findField(fields, name) && !missing.contains(name))
            missing << name;
    };
    // Every name an expression reads, whatever else is wrong with it.
    const ColumnResolver names = [&](const QString &name) {
        check(name);
        return FilterColumn{true, QStringLiteral("x"), false, {}, {}};
    };
    for (const QueryCondition &c : query.conditions) {
        check(c.field);
        if (c.operand == QueryCondition::Operand::Field)
            check(c.value.trimmed());
        else if (c.operand == QueryCondition::Operand::Expression)
            compileFilter(c.value, names, {});
    }
    return missing;
}

} // namespace crx
