// crxfix's page reader: the input is a damaged database file. Whatever its
// bytes, the reading stays inside them and within its limits, every row it
// gives comes from a table-leaf page of the file that is not free, and the
// leaves a root reaches are pages of the file.
#include "fuzzinput.h"
#include "pagereader.h"

using namespace crx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    PageLimits limits;
    limits.maxRowPayload = 1024 * 1024;
    const PageRecovery found = recoverRows(bytes, limits);
    for (const StoredRow &row : found.rows) {
        fuzz::require(row.page >= 1 && row.page <= found.pageCount, "a row comes from a page of the file",
                      QString::number(row.page));
        fuzz::require(!found.freePages.contains(row.page), "a row never comes from a free page",
                      QString::number(row.page));
        for (const StoredValue &value : row.values)
            fuzz::require(value.bytes.size() <= limits.maxRowPayload, "a value within the row limit");
    }
    for (quint32 root = 1; root <= std::min<quint32>(found.pageCount, 4); ++root)
        for (const quint32 leaf : tableLeaves(bytes, found, root))
            fuzz::require(leaf >= 1 && leaf <= found.pageCount, "a leaf is a page of the file",
                          QString::number(leaf));
    return 0;
}
