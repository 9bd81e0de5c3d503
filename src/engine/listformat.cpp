/*
 * Turns list column formats into columns and back. parseListFormat reads a format one column at a
 * time with an anchored pattern and keeps each column's matched text. listFormatText joins those
 * texts, so a format that is read and written back comes out unchanged. listFormatWithWidths and
 * listFormatWithDateFormat rewrite only the widths or the date pictures and leave the rest as
 * written. listColumnText instead builds a column from its values.
 */
#include "engine/listformat.h"

#include "data/picture.h"

#include <QRegularExpression>

namespace crx {
namespace {

const QRegularExpression &columnPattern()
{
    // \G anchors each match at the offset given, so columns must follow one another with nothing
    // between them. The groups are: 1 width, 2 alignment, 3 offset, 4 and 8 the flags before and
    // after the header, 5 header, 6 and 7 header alignment and offset, 9 picture with its @ signs,
    // 10 source column.
    static const QRegularExpression pattern(QStringLiteral(
        "\\G(\\d+)([LRCD])(?:\\((-?\\d+)\\))?([^~@#0-9]*)(?:~([^~]*)~(?:([LRCD])(?:\\((-?\\d+)\\))?)?)?([^@#0-9]*)"
        "(@[^@]*@)?(?:#(\\d+)#)?"));
    return pattern;
}

} // namespace

std::vector<ListColumn> parseListFormat(const QString &format)
{
    std::vector<ListColumn> columns;
    qsizetype at = 0;
    while (at < format.size()) {
        const QRegularExpressionMatch m = columnPattern().match(format, at);
        // A zero-length match would leave at unchanged and loop forever. Any text the pattern
        // cannot take makes the whole format invalid, so the result is an empty list rather than
        // the columns read so far.
        if (!m.hasMatch() || m.capturedLength() == 0)
            return {};
        ListColumn c;
        c.width = m.captured(1).toInt();
        c.alignment = m.captured(2).at(0);
        c.offset = m.captured(3).toInt();
        // Flags may stand both before and after the header; the two runs are joined into one
        // string.
        c.flags = m.captured(4) + m.captured(8);
        c.header = m.captured(5);
        if (m.capturedLength(6) > 0)
            c.headerAlignment = m.captured(6).at(0);
        c.headerOffset = m.captured(7).toInt();
        c.picture = m.captured(9);
        c.source = m.captured(10).toInt();
        c.text = m.captured(0);
        columns.push_back(c);
        at += m.capturedLength();
    }
    return columns;
}

QString listFormatText(const std::vector<ListColumn> &columns)
{
    QString text;
    for (const ListColumn &c : columns)
        text += c.text;
    return text;
}

void ListColumn::setFlag(QChar flag, bool on)
{
    // remove drops every occurrence, so setting a flag that is already set leaves it there once.
    flags.remove(flag);
    if (on)
        flags += flag;
}

QString listColumnText(const ListColumn &c)
{
    // Put together piece by piece: a header may hold any text but a tilde.
    QString text = QString::number(c.width) + c.alignment + '(' + QString::number(c.offset) + ')' + c.flags + '~'
                   + c.header + '~' + c.headerAlignment + '(' + QString::number(c.headerOffset) + ')' + c.picture;
    if (c.source > 0)
        text += '#' + QString::number(c.source) + '#';
    return text;
}

QString listFormatWithWidths(const QString &format, const std::vector<int> &widths)
{
    std::vector<ListColumn> columns = parseListFormat(format);
    if (columns.empty())
        return format;
    for (size_t i = 0; i < columns.size() && i < widths.size(); ++i) {
        ListColumn &c = columns[i];
        qsizetype digits = 0;
        // Only the leading digits, the width, are replaced: "80L(2)|M" with width 120 becomes
        // "120L(2)|M", and a negative width is written as 0.
        while (digits < c.text.size() && c.text.at(digits).isDigit())
            ++digits;
        c.width = std::max(0, widths[i]);
        c.text = QString::number(c.width) + c.text.mid(digits);
    }
    return listFormatText(columns);
}

QString listFormatWithDateFormat(const QString &format, const QString &dateFormat)
{
    // Matches pictures that begin with D or d; capture 1 is the picture without its @ signs, and
    // text outside the matches is copied through unchanged.
    static const QRegularExpression datePicture(QStringLiteral("@([Dd][^@]*)@"));
    QString out;
    qsizetype last = 0;
    for (auto it = datePicture.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += format.mid(last, m.capturedStart() - last);
        out += '@' + withDateFormat(m.captured(1), dateFormat) + '@';
        last = m.capturedEnd();
    }
    return out + format.mid(last);
}

} // namespace crx
