// List column formats in the notation the lists are designed in, for
// example "80L(2)|M~Category~L(2)@s30@": per column a width, an alignment
// (L, R, C or D) with its offset, flags (| a right border, M resizable, _
// underline, F fixed at the left, ...), a header between tildes with its own
// alignment and offset, a picture between @ signs, and "#n#" when the column
// shows the n-th column of the list's design rather than its own place's. The
// text of a format is kept as it was written, so that writing it back changes
// nothing.
#pragma once

#include <QString>
#include <vector>

namespace crx {

struct ListColumn {
    int width = 0;
    QChar alignment = 'L';
    int offset = 0;
    QString flags;
    QString header;
    QChar headerAlignment = 'L';
    int headerOffset = 0;
    QString picture; // with its @ signs, "@s30@"
    int source = 0;  // the column of the design shown, from 1; 0: the one in this place
    QString text;    // the column as written
    bool resizable() const { return flags.contains('M'); }
    bool rightBorder() const { return flags.contains('|'); }
    bool underlined() const { return flags.contains('_'); }
    bool fixed() const { return flags.contains('F'); }
    // Sets or clears a flag, keeping the others.
    void setFlag(QChar flag, bool on);
};

// The columns of a format; an empty list when the text is not a format.
std::vector<ListColumn> parseListFormat(const QString &format);
QString listFormatText(const std::vector<ListColumn> &columns);
// A column written out from its values (its text as read is not used).
QString listColumnText(const ListColumn &column);
// The format with each column's width replaced by the one given (columns beyond the list of
// widths keep theirs); everything else stays as written.
QString listFormatWithWidths(const QString &format, const std::vector<int> &widths);
// Every date picture ("@D...@") of a format becomes the DateFormat setting's picture.
QString listFormatWithDateFormat(const QString &format, const QString &dateFormat);

} // namespace crx
