/*
 * Opens, commits and rolls back the user transaction on a file's connection, and keeps a shared
 * read open for the life of a ReadTogether. Each function reports its outcome through setResult.
 * Only one transaction may be open at a time, and all files of one transaction must use the same
 * connection.
 */
#include "data/transaction.h"

#include "data/connection.h"
#include "data/datafile.h"
#include "data/result.h"

#include <sqlite3.h>

namespace crx {

ReadTogether::ReadTogether(DataFile &file) : connection_(file.sharedConnection())
{
    if (connection_)
        connection_->beginReading();
}

ReadTogether::~ReadTogether()
{
    if (connection_)
        connection_->endReading();
}

int beginTransaction(const std::vector<DataFile *> &files, int waitSeconds)
{
    // Starting a second transaction while one is open is refused, before any file is checked.
    if (anyOpenTransaction()) {
        setDriverResult(DriverError, SQLITE_MISUSE, QStringLiteral("a transaction is already open"));
        return DriverError;
    }
    Connection *conn = nullptr;
    for (DataFile *file : files) {
        if (!file->isOpen()) {
            setResult(FileNotOpen);
            return FileNotOpen;
        }
        if (conn && conn != file->connection()) {
            setDriverResult(DriverError, SQLITE_MISUSE,
                            QStringLiteral("the files of one transaction must share a connection"));
            return DriverError;
        }
        conn = file->connection();
    }
    StorageResult error;
    // With an empty list, conn stays null, nothing is begun, and the call still reports NoError.
    if (conn && !conn->beginUser(waitSeconds, error)) {
        setResult(error);
        return error.code;
    }
    setResult(NoError);
    return NoError;
}

int commitTransaction()
{
    StorageResult error;
    if (!commitOpenTransactions(error)) {
        setResult(error);
        return error.code;
    }
    setResult(NoError);
    return NoError;
}

void rollbackTransaction()
{
    rollbackOpenTransactions();
}

bool inTransaction()
{
    return anyOpenTransaction();
}

} // namespace crx
