// Record filter expressions, compiled to an SQL condition with bound
// parameters only: no text of an expression is ever pasted into the SQL.
//
//   expression := or
//   or         := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | test
//   test       := sum [ compare sum | BEGINS WITH sum [ MATCHING CASE ]
//                      | CONTAINS sum [ MATCHING CASE ] | IS [NOT] CHECKED ]
//   compare    := = | <> | < | > | <= | >=
//   sum        := product { (+ | -) product }
//   product    := operand { (* | /) operand }
//   operand    := number | 'text' | "text" | name | UPPER(operand)
//                 | - operand | ( expression )
//
// A name is a field of the file or of a file related to it ("MUS:AlbumID",
// "ALB:Artist") or a name bound by the caller ("GLO:Side",
// "BRW1::Sort4:Reset:CAT:CategoryID"); bound names win over fields. A field
// of a child file (the songs of an album list) makes the test it stands in
// hold when one of the record's children passes it. Keywords are matched
// without regard to case. Text compares as stored, trailing blanks never
// count; UPPER() compares without regard to case. BEGINS WITH and CONTAINS
// ignore case unless MATCHING CASE follows. Arithmetic is SQLite's: whole
// numbers divide to a whole number, and a division by zero passes no test.
// IS CHECKED is true for a number other than zero or a text that is not
// blank. An operand alone is the same as operand IS CHECKED; in parentheses
// it keeps its value ("(MUS:Time + 5) * 2"). An expression nests at most 20
// levels (parentheses, NOT, minus signs and UPPER together), holds at most
// 100 operators of arithmetic and at most 10,000 values: what SQLite takes
// with room to spare.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace crx {

struct FilterColumn {
    bool found = false;
    QString sql;  // the column as the query names it, e.g. c."AlbumID"
    bool text = false;
    // For a field of a child file: the opening of the EXISTS that reaches its children, up to
    // their link, e.g. EXISTS (SELECT 1 FROM s2.records AS r2 WHERE r2."AlbumID" = c."AlbumID"
    QString exists;
    // The column holding the field as its keys compare it (upper case, marks first left out),
    // when the field is the file's own and part of a key.
    QString keyColumn;
};

// Every record the filter passes holds low <= column < high in this key column.
struct FilterRange {
    QString column;
    QString low, high;
};

struct CompiledFilter {
    bool ok = false;
    QString sql;
    std::vector<QVariant> params;
    QString error; // what is wrong, with its position, when !ok
    // What the filter implies of key columns, left out of sql: the filter holds without them,
    // but a caller that names them as conditions or as the bounds of its reading lets SQLite
    // read the records from a key instead of testing every one.
    std::vector<FilterRange> ranges;
};

using ColumnResolver = std::function<FilterColumn(const QString &name)>;

CompiledFilter compileFilter(const QString &expression, const ColumnResolver &columns,
                             const QHash<QString, QVariant> &bound);

} // namespace crx
