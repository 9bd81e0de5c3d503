#include "pagereader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace crx {

namespace {

constexpr quint8 IndexInterior = 2;
constexpr quint8 TableInterior = 5;
constexpr quint8 IndexLeaf = 10;
constexpr quint8 TableLeaf = 13;
constexpr qsizetype HeaderSize = 100;
constexpr quint32 SmallestPage = 512;
constexpr quint32 LargestPage = 65536;
constexpr quint32 SmallestUsable = 480; // below this SQLite itself refuses the file
constexpr int LongestVarint = 9;
// A table-leaf cell is at least its two varints and one byte of record header.
constexpr quint32 SmallestCell = 3;

quint32 bigEndian16(const uchar *p) { return quint32(p[0]) << 8 | p[1]; }
quint32 bigEndian32(const uchar *p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

// A varint of at most nine bytes that must end before `end`; the bytes it took, 0 when it does not.
int readVarint(const uchar *p, const uchar *end, quint64 &value)
{
    value = 0;
    for (int i = 0; i < LongestVarint - 1; ++i) {
        if (p + i >= end)
            return 0;
        value = value << 7 | (p[i] & 0x7f);
        if (!(p[i] & 0x80))
            return i + 1;
    }
    if (p + LongestVarint - 1 >= end)
        return 0;
    value = value << 8 | p[LongestVarint - 1];
    return LongestVarint;
}

struct Geometry {
    const uchar *data = nullptr;
    quint32 size = 0;
    quint32 usable = 0;
    quint32 count = 0;

    bool holds(quint64 page) const { return page >= 1 && page <= count; }
    const uchar *page(quint32 n) const { return data + qint64(n - 1) * size; }
    static quint32 headerOffset(quint32 n) { return n == 1 ? quint32(HeaderSize) : 0; }
};

Geometry geometry(QByteArrayView file, quint32 size, quint32 reserved)
{
    Geometry g;
    g.data = reinterpret_cast<const uchar *>(file.data());
    g.size = size;
    g.usable = size - reserved;
    g.count = quint32(std::min<qint64>(file.size() / size, 0xfffffffe));
    return g;
}

struct BtreePage {
    quint8 type = 0;
    quint32 cells = 0;
    quint32 pointers = 0;     // where the cell pointer array starts in the page
    quint32 contentStart = 0; // where the cells may start
    quint32 rightChild = 0;   // interior pages only
};

// The b-tree header of a page, when its type, cell count and content area fit the page.
std::optional<BtreePage> btreePage(const Geometry &g, quint32 n)
{
    const quint32 h = Geometry::headerOffset(n);
    const uchar *p = g.page(n);
    BtreePage page;
    page.type = p[h];
    const bool interior = page.type == IndexInterior || page.type == TableInterior;
    if (!interior && page.type != IndexLeaf && page.type != TableLeaf)
        return std::nullopt;
    const quint32 headerLength = interior ? 12 : 8;
    if (h + headerLength > g.usable)
        return std::nullopt;
    page.cells = bigEndian16(p + h + 3);
    page.pointers = h + headerLength;
    const quint32 stored = bigEndian16(p + h + 5);
    page.contentStart = stored == 0 ? LargestPage : stored;
    if (page.pointers + 2 * page.cells > g.usable || page.contentStart > g.usable
        || (page.cells > 0 && page.contentStart < page.pointers + 2 * page.cells))
        return std::nullopt;
    if (interior)
        page.rightChild = bigEndian32(p + h + 8);
    return page;
}

// Where cell i of a page starts, when that is inside the page's content area. An interior
// cell starts with its four-byte child page number.
std::optional<quint32> cellOffset(const Geometry &g, quint32 n, const BtreePage &page, quint32 i)
{
    const quint32 offset = bigEndian16(g.page(n) + page.pointers + 2 * i);
    const quint32 smallest = page.type == TableInterior || page.type == IndexInterior ? 4 : SmallestCell;
    if (offset < page.contentStart || offset + smallest > g.usable)
        return std::nullopt;
    return offset;
}

// Bytes of a value of this serial type; -1 for the two types the format reserves.
qint64 serialSize(quint64 type)
{
    static constexpr qint64 fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, -1, -1};
    return type < 12 ? fixed[type] : qint64((type - 12) / 2);
}

// The column types of a record header, when the header lies within `available` bytes and
// its values fill the payload of `payloadSize` bytes exactly.
std::optional<std::vector<quint64>> recordTypes(const uchar *record, quint64 available, quint64 payloadSize,
                                                int maxColumns, quint64 &headerSize)
{
    const uchar *end = record + available;
    const int taken = readVarint(record, end, headerSize);
    if (taken == 0 || headerSize < quint64(taken) || headerSize > available)
        return std::nullopt;
    std::vector<quint64> types;
    quint64 body = 0;
    for (quint64 at = quint64(taken); at < headerSize;) {
        quint64 type = 0;
        const int step = readVarint(record + at, record + headerSize, type);
        const qint64 bytes = step == 0 ? -1 : serialSize(type);
        if (bytes < 0 || int(types.size()) >= maxColumns)
            return std::nullopt;
        body += quint64(bytes);
        if (body > payloadSize)
            return std::nullopt;
        types.push_back(type);
        at += quint64(step);
    }
    if (headerSize + body != payloadSize)
        return std::nullopt;
    return types;
}

qint64 signedValue(const uchar *p, qint64 bytes)
{
    quint64 value = (p[0] & 0x80) ? ~quint64(0) : 0;
    for (qint64 i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return qint64(value);
}

std::vector<StoredValue> decodeRecord(const QByteArray &payload, const std::vector<quint64> &types, quint64 headerSize)
{
    std::vector<StoredValue> values(types.size());
    const auto *p = reinterpret_cast<const uchar *>(payload.constData()) + headerSize;
    for (size_t i = 0; i < types.size(); ++i) {
        const quint64 type = types[i];
        const qint64 bytes = serialSize(type);
        StoredValue &v = values[i];
        if (type == 0) {
            v.kind = StoredValue::Null;
        } else if (type == 7) {
            const quint64 bits = quint64(signedValue(p, 8));
            v.kind = StoredValue::Real;
            std::memcpy(&v.real, &bits, sizeof v.real);
        } else if (type <= 9) {
            v.kind = StoredValue::Integer;
            v.integer = type == 8 ? 0 : type == 9 ? 1 : signedValue(p, bytes);
        } else {
            v.kind = type % 2 ? StoredValue::Text : StoredValue::Blob;
            v.bytes = QByteArray(reinterpret_cast<const char *>(p), bytes);
        }
        p += bytes;
    }
    return values;
}

struct Cell {
    quint64 payloadSize = 0;
    quint64 rowid = 0;
    quint32 localStart = 0;
    quint32 local = 0;
    quint32 firstOverflow = 0; // 0 when the payload is all on the page
};

// The parts of a table-leaf cell, when they fit the page.
std::optional<Cell> tableLeafCell(const Geometry &g, quint32 n, quint32 offset)
{
    const uchar *p = g.page(n);
    const uchar *end = p + g.usable;
    Cell cell;
    const int sizeBytes = readVarint(p + offset, end, cell.payloadSize);
    const int rowidBytes = sizeBytes ? readVarint(p + offset + sizeBytes, end, cell.rowid) : 0;
    if (rowidBytes == 0)
        return std::nullopt;
    // How much of the payload a table leaf keeps on its own page.
    const qint64 u = g.usable, x = u - 35, m = (u - 12) * 32 / 255 - 23;
    cell.localStart = offset + quint32(sizeBytes + rowidBytes);
    if (cell.payloadSize <= quint64(x)) {
        cell.local = quint32(cell.payloadSize);
    } else {
        const qint64 k = m + qint64((cell.payloadSize - quint64(m)) % quint64(u - 4));
        cell.local = quint32(k <= x ? k : m);
    }
    const quint64 localEnd = quint64(cell.localStart) + cell.local;
    if (localEnd > g.usable || (cell.payloadSize > cell.local && localEnd + 4 > g.usable))
        return std::nullopt;
    if (cell.payloadSize > cell.local) {
        cell.firstOverflow = bigEndian32(p + localEnd);
        // Each overflow page holds usable - 4 bytes: a chain longer than the file is damage.
        const quint64 rest = cell.payloadSize - cell.local;
        const quint64 pagesNeeded = rest / quint64(u - 4) + (rest % quint64(u - 4) != 0);
        if (!g.holds(cell.firstOverflow) || pagesNeeded > g.count)
            return std::nullopt;
    }
    return cell;
}

// Reads the pages of one geometry; also the scoring pass of the page size guess, which only
// counts the cells whose record header reads on their own page.
class Reader
{
public:
    Reader(Geometry g, const PageLimits &limits, qint64 payloadBudget, PageRecovery &into)
        : g_(g), limits_(limits), budget_(payloadBudget), into_(into)
    {}

    void readAll()
    {
        for (quint32 n = 1; n <= g_.count && !into_.limitReached; ++n) {
            if (limits_.deadline.hasExpired())
                into_.limitReached = true;
            else if (!into_.freePages.count(n))
                readPage(n, false);
        }
    }

    qint64 plausibleCells()
    {
        qint64 found = 0;
        for (quint32 n = 1; n <= g_.count && !limits_.deadline.hasExpired(); ++n)
            found += readPage(n, true);
        return found;
    }

private:
    qint64 readPage(quint32 n, bool scoreOnly)
    {
        const std::optional<BtreePage> page = btreePage(g_, n);
        if (!page || page->type != TableLeaf)
            return 0;
        qint64 read = 0;
        for (quint32 i = 0; i < page->cells && !into_.limitReached; ++i) {
            const std::optional<quint32> offset = cellOffset(g_, n, *page, i);
            const std::optional<Cell> cell = offset ? tableLeafCell(g_, n, *offset) : std::nullopt;
            const bool ok = cell && (scoreOnly ? plausible(n, *cell) : readRow(n, *cell));
            read += ok;
            if (!ok && !scoreOnly)
                ++into_.brokenCells;
        }
        return read;
    }

    bool plausible(quint32 n, const Cell &cell) const
    {
        quint64 headerSize = 0;
        return recordTypes(g_.page(n) + cell.localStart, cell.local, cell.payloadSize, limits_.maxColumns, headerSize)
            .has_value();
    }

    bool readRow(quint32 n, const Cell &cell)
    {
        if (cell.payloadSize > quint64(limits_.maxRowPayload))
            return false;
        if (qint64(cell.payloadSize) > budget_) {
            into_.limitReached = true;
            return false;
        }
        budget_ -= qint64(cell.payloadSize);
        QByteArray payload;
        payload.reserve(qsizetype(cell.payloadSize));
        payload.append(reinterpret_cast<const char *>(g_.page(n) + cell.localStart), cell.local);
        if (cell.firstOverflow && !readOverflow(cell, payload))
            return false;
        quint64 headerSize = 0;
        const auto types = recordTypes(reinterpret_cast<const uchar *>(payload.constData()), quint64(payload.size()),
                                       cell.payloadSize, limits_.maxColumns, headerSize);
        if (!types)
            return false;
        into_.rows.push_back({qint64(cell.rowid), n, decodeRecord(payload, *types, headerSize)});
        return true;
    }

    bool readOverflow(const Cell &cell, QByteArray &payload) const
    {
        std::unordered_set<quint32> visited;
        const quint32 carried = g_.usable - 4;
        for (quint32 next = cell.firstOverflow; quint64(payload.size()) < cell.payloadSize;) {
            if (!g_.holds(next) || !visited.insert(next).second || into_.freePages.count(next))
                return false;
            const uchar *p = g_.page(next);
            const quint64 left = cell.payloadSize - quint64(payload.size());
            payload.append(reinterpret_cast<const char *>(p + 4), qsizetype(std::min<quint64>(left, carried)));
            next = bigEndian32(p);
        }
        return true;
    }

    const Geometry g_;
    const PageLimits &limits_;
    qint64 budget_;
    PageRecovery &into_;
};

// The page size and reserved bytes the header gives, when it is a database header at all.
std::optional<std::pair<quint32, quint32>> headerGeometry(QByteArrayView file)
{
    if (file.size() < HeaderSize || std::memcmp(file.data(), "SQLite format 3\0", 16) != 0)
        return std::nullopt;
    const auto *h = reinterpret_cast<const uchar *>(file.data());
    quint32 size = bigEndian16(h + 16);
    if (size == 1)
        size = LargestPage;
    const quint32 reserved = h[20];
    if (size < SmallestPage || size > LargestPage || (size & (size - 1)) || size - reserved < SmallestUsable)
        return std::nullopt;
    return std::pair{size, reserved};
}

// With the header damaged: the page size whose pages hold the most cells that read as records.
// Too small a size cuts pages in halves that rarely parse; too large a one skips every other
// page, so the true size wins.
quint32 guessPageSize(QByteArrayView file, const PageLimits &limits)
{
    quint32 best = 0;
    qint64 bestCells = 0;
    for (quint32 size = SmallestPage; size <= LargestPage; size *= 2) {
        PageRecovery scratch;
        const qint64 cells = Reader(geometry(file, size, 0), limits, 0, scratch).plausibleCells();
        if (cells > bestCells) {
            best = size;
            bestCells = cells;
        }
    }
    return best;
}

// The pages of the free list, which keep the cells of deleted records. A list that does not
// come to the count the header gives is damaged and is not trusted at all: a live page taken
// for a free one would lose its records.
std::set<quint32> readFreeList(QByteArrayView file, const Geometry &g)
{
    const auto *h = reinterpret_cast<const uchar *>(file.data());
    const quint32 entriesPerTrunk = g.usable / 4 - 2;
    std::set<quint32> free;
    for (quint32 trunk = bigEndian32(h + 32); trunk != 0;) {
        if (trunk == 1 || !g.holds(trunk) || !free.insert(trunk).second)
            return {};
        const uchar *p = g.page(trunk);
        const quint32 entries = bigEndian32(p + 4);
        if (entries > entriesPerTrunk)
            return {};
        for (quint32 i = 0; i < entries; ++i) {
            const quint32 leaf = bigEndian32(p + 8 + 4 * i);
            if (leaf == 1 || !g.holds(leaf) || !free.insert(leaf).second)
                return {};
        }
        trunk = bigEndian32(p);
    }
    return free.size() == bigEndian32(h + 36) ? free : std::set<quint32>{};
}

} // namespace

PageRecovery recoverRows(QByteArrayView file, const PageLimits &limits)
{
    PageRecovery result;
    quint32 size = 0, reserved = 0;
    if (const auto header = headerGeometry(file)) {
        std::tie(size, reserved) = *header;
        result.headerSound = true;
    } else {
        size = guessPageSize(file, limits);
    }
    if (size == 0)
        return result;
    const Geometry g = geometry(file, size, reserved);
    result.pageSize = g.size;
    result.usableSize = g.usable;
    result.pageCount = g.count;
    if (result.headerSound && g.count > 0)
        result.freePages = readFreeList(file, g);
    const qint64 budget = limits.maxTotalPayload > 0 ? limits.maxTotalPayload : 4 * qint64(file.size()) + (1 << 20);
    Reader(g, limits, budget, result).readAll();
    return result;
}

std::set<quint32> tableLeaves(QByteArrayView file, const PageRecovery &layout, quint32 root)
{
    std::set<quint32> leaves;
    if (layout.pageSize == 0 || file.size() / layout.pageSize < layout.pageCount)
        return leaves;
    const Geometry g = geometry(file, layout.pageSize, layout.pageSize - layout.usableSize);
    std::vector<bool> seen(size_t(g.count) + 1);
    std::vector<quint32> todo{root};
    while (!todo.empty()) {
        const quint32 n = todo.back();
        todo.pop_back();
        if (!g.holds(n) || seen[n])
            continue;
        seen[n] = true;
        const std::optional<BtreePage> page = btreePage(g, n);
        if (page && page->type == TableLeaf)
            leaves.insert(n);
        if (!page || page->type != TableInterior)
            continue;
        for (quint32 i = 0; i < page->cells; ++i)
            if (const std::optional<quint32> offset = cellOffset(g, n, *page, i))
                todo.push_back(bigEndian32(g.page(n) + *offset));
        todo.push_back(page->rightChild);
    }
    return leaves;
}

} // namespace crx
