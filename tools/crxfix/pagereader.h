// Reads the rows of an SQLite database file page by page, from its bytes
// alone, for files SQLite itself refuses or reads only in part: the 100-byte
// header, b-tree pages, cell pointer arrays, varints, the record format and
// overflow chains, as SQLite's file format document describes them. Every
// table-leaf page is read, whether or not a root still leads to it, so a
// damaged interior page or root loses no row. The bytes may be anything: every
// offset, length and page number is checked against the file before use,
// overflow chains never visit a page twice, and the work and the memory are
// bounded by the Limits, so no input makes it read outside the buffer, loop or
// allocate without bound. It knows nothing of SQLite's library or of what the
// rows mean.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <cstdint>
#include <set>
#include <vector>

namespace crx {

struct PageLimits {
    // Bytes of row payload the whole reading may assemble (also counting rows that turn out
    // broken); 0 means four times the file's size and one MiB more, far above what a sound
    // file holds, so only a damaged page that points many cells at one chain meets it.
    qint64 maxTotalPayload = 0;
    qint64 maxRowPayload = 64 * 1024 * 1024;
    int maxColumns = 32767; // SQLite's own largest
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever);
};

struct StoredValue {
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // text (as stored, not checked) or blob
};

struct StoredRow {
    qint64 rowid = 0;
    quint32 page = 0; // the table-leaf page that holds its cell
    std::vector<StoredValue> values;
};

struct PageRecovery {
    quint32 pageSize = 0;   // 0 when no size made the bytes read as b-tree pages
    quint32 usableSize = 0;
    quint32 pageCount = 0;  // whole pages in the buffer
    bool headerSound = false; // the first page's header was read; otherwise the size was guessed
    std::set<quint32> freePages; // on the free list, as far as the header leads to it
    std::vector<StoredRow> rows; // every cell of every table-leaf page not on the free list
    qint64 brokenCells = 0;  // cells that could not be read as a row
    bool limitReached = false; // a limit of PageLimits ended the reading early
};

// The rows of every table-leaf page in the file.
PageRecovery recoverRows(QByteArrayView file, const PageLimits &limits = {});

// The table-leaf pages the table b-tree rooted at `root` still reaches, as far as its interior
// pages can be read; empty when the root itself cannot.
std::set<quint32> tableLeaves(QByteArrayView file, const PageRecovery &layout, quint32 root);

} // namespace crx
