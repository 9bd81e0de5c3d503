/*
 * Keeps a numbered run of records of one file in order by rewriting their number fields.
 * readStoredOrder lists the records that share the parent's leading key values through a View
 * ranged on the primary key. moveStoredEntry and closeStoredGap each go through inTransaction,
 * which opens one transaction, rereads the entries inside it, lets a step function renumber them
 * with renumber, and then commits or rolls back. The file's record buffer is restored afterwards,
 * because each renumbering loads records into it.
 */
#include "data/storedorder.h"

#include "data/datafile.h"
#include "data/result.h"
#include "data/transaction.h"
#include "data/view.h"

#include <algorithm>

namespace crx {
namespace {

constexpr int WaitSeconds = 2;

// Renumbers the entry at position from `from` to `to`; on failure says which step failed.
bool renumber(const StoredOrder &order, const QByteArray &position, int from, int to, const char *read,
              const char *write, std::optional<SwapFailure> &failure)
{
    DataFile &file = order.file;
    // Reloading by position puts the stored record into the buffer, so the put below rewrites that
    // record with only its number changed.
    if (file.reget(position) != NoError) {
        // A failed read reports the old number, and a failed write the new one.
        failure = SwapFailure{lastResult().text, from, QString::fromLatin1(read)};
        return false;
    }
    file.buffer().set(order.numberField, to);
    if (file.put() != NoError) {
        failure = SwapFailure{lastResult().text, to, QString::fromLatin1(write)};
        return false;
    }
    return true;
}

// Runs the renumbering in one transaction over the entries read in it; the buffer is kept.
template <typename Steps>
bool inTransaction(const StoredOrder &order, int number, std::optional<SwapFailure> &failure, Steps steps)
{
    DataFile &file = order.file;
    // The buffer is copied here and restored at the end on every path, including a transaction
    // that could not begin.
    const Record kept = file.buffer();
    bool done = false;
    if (beginTransaction({&file}, WaitSeconds) != NoError) {
        failure = SwapFailure{lastResult().text, number, QStringLiteral("Test Range")};
    } else {
        QString error;
        // The entries are read inside the transaction, so the steps work on the numbers as they
        // stand at that moment.
        const std::vector<StoredEntry> entries = readStoredOrder(order, error);
        bool ok = error.isEmpty();
        if (!ok)
            failure = SwapFailure{error, number, QStringLiteral("Test Range")};
        else
            ok = steps(entries, done);
        // The commit is tried only when every step succeeded; otherwise the code goes straight to
        // the rollback.
        if (ok && commitTransaction() != NoError) {
            failure = SwapFailure{lastResult().text, number, QStringLiteral("Final Put")};
            ok = false;
        }
        // The rollback undoes every put the steps made, and done is cleared so that a move which
        // was written but not committed still reports false.
        if (!ok) {
            rollbackTransaction();
            done = false;
        }
    }
    file.buffer() = kept;
    return done && !failure;
}

} // namespace

std::vector<StoredEntry> readStoredOrder(const StoredOrder &order, QString &error)
{
    DataFile &file = order.file;
    std::vector<StoredEntry> out;
    const Record kept = file.buffer();
    View view(file);
    view.setOrder(file.def().primaryKey());
    // Low and high are both the parent's values, so only records whose leading key values equal
    // them are read, in the primary key's order.
    view.setRange(order.parent, order.parent);
    int code = view.open();
    if (code == NoError)
        code = view.setToStart();
    // The loop stops at the first code other than NoError. RecordNotAvailable is the normal end;
    // any other code leaves its text in error and keeps the entries read before it.
    while (code == NoError) {
        code = view.next();
        if (code == NoError)
            out.push_back({file.position(), file.buffer().get(order.numberField).toInt()});
    }
    if (code != RecordNotAvailable)
        error = lastResult().text;
    file.buffer() = kept;
    return out;
}

bool moveStoredEntry(const StoredOrder &order, int number, Move mode, std::optional<SwapFailure> &failure,
                     int afterNumber)
{
    return inTransaction(order, number, failure, [&](const std::vector<StoredEntry> &entries, bool &moved) {
        std::vector<int> numbers;
        for (const StoredEntry &e : entries)
            numbers.push_back(e.number);
        const auto self = std::find(numbers.begin(), numbers.end(), number);
        if (self == numbers.end()) {
            failure = SwapFailure{QStringLiteral("the entry is not there"), number, QStringLiteral("Get Orig")};
            return false;
        }
        const std::vector<size_t> passed = passedOver(numbers, number, mode, afterNumber);
        // When nothing is passed over, the step succeeds without writing, moved stays false, and
        // the call returns false with no failure set.
        if (passed.empty())
            return true;
        const StoredEntry &moving = entries[size_t(self - numbers.begin())];
        // Parking the entry above the highest number means no put ever gives two entries the same
        // number. Example: numbers 1 to 4, moving 4, with passedOver listing the entries numbered
        // 3, 2, 1: 4 becomes 5, then 3 becomes 4, 2 becomes 3, 1 becomes 2, and the parked entry
        // takes the last freed number, 1.
        const int parked = *std::max_element(numbers.begin(), numbers.end()) + 1;
        if (!renumber(order, moving.position, number, parked, "Get Orig", "Put Swap Out", failure))
            return false;
        int free = number;
        for (const size_t i : passed) {
            if (!renumber(order, entries[i].position, entries[i].number, free, "Get Orig", "Put Swap", failure))
                return false;
            free = entries[i].number;
        }
        moved = renumber(order, moving.position, parked, free, "Get Orig After", "Final Put", failure);
        return moved;
    });
}

bool closeStoredGap(const StoredOrder &order, int from, std::optional<SwapFailure> &failure)
{
    inTransaction(order, from, failure, [&](const std::vector<StoredEntry> &entries, bool &done) {
        // Entries are taken in the order they were read. From `from` on, each takes the next
        // number, and only those whose number changes are rewritten. Example: 1, 2, 4, 5 with from
        // 3 gives 4 to 3 and 5 to 4.
        int next = from;
        for (const StoredEntry &e : entries) {
            if (e.number < from)
                continue;
            if (e.number != next && !renumber(order, e.position, e.number, next, "Get Orig", "Put Upd Seq", failure))
                return false;
            ++next;
        }
        done = true;
        return true;
    });
    // The result rests on failure alone, not on what inTransaction returned.
    return !failure;
}

} // namespace crx
