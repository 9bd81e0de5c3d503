// The storage engine against raw prepared SQLite on the same schema and
// indexes, on a generated catalogue of 1,000,000 songs and 80,000 albums:
//   storage_bulk_add    adding songs in bulk mode, rows per second (limit 2)
//   storage_seek_read30_<key>  set by key at a random point and read 30 records (limit 3)
//   storage_get_by_key  get by key at random identifiers (limit 3)
#include "benchreport.h"
#include "catalogue_generator.h"
#include "data/datafile.h"
#include "data/tablesql.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>
#include <vector>

using namespace crx;
using namespace crx::bench;

namespace {

// Songs and Albums size the catalogue that ensureCatalogue builds, and Songs bounds every random
// identifier drawn below, which always falls between 1 and Songs.
constexpr int Songs = 1000000;
constexpr int Albums = 80000;
// BulkRows is the row count of one bulk iteration; SetItemsProcessed multiplies it by the
// iterations, so the reported rate is rows per second.
constexpr int BulkRows = 20000;
// The seek benchmarks cycle through this many starting records with i++ % Samples, so from
// iteration 512 on the same points repeat in the same order.
constexpr int Samples = 512;

// main sets this from the command line before any benchmark runs, and every function reads the
// catalogue's directory from it.
QString cache;
const FileDef &songDef = fileDef(FileId::Cantorix);

// The rows a bulk add writes, prepared once so both sides write the same rows.
std::vector<Record> bulkRows()
{
    std::vector<Record> rows;
    rows.reserve(BulkRows);
    for (int n = 1; n <= BulkRows; ++n) {
        // Each record is built on songDef first so that makeSong fills a record of the song
        // layout; n runs from 1 to BulkRows.
        rows.emplace_back(songDef);
        makeSong(rows.back(), n, Albums);
    }
    return rows;
}

// Deletes any earlier directory of this name and creates an empty data file there, so every bulk
// iteration starts from nothing; callers run it with timing paused.
QString freshFile(const char *name)
{
    const QString dir = QDir(cache).filePath(name);
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    DataFile empty(songDef, dir);
    empty.create();
    return dir;
}

void bulkOurs(benchmark::State &state)
{
    const std::vector<Record> rows = bulkRows();
    for (auto _ : state) {
        // Removing and creating the file and opening it stay outside the measurement; the timed
        // part runs from stream() through flush().
        state.PauseTiming();
        DataFile songs(songDef, freshFile("bulk-ours"));
        songs.open();
        state.ResumeTiming();
        songs.stream();
        for (const Record &row : rows) {
            songs.buffer() = row;
            if (songs.add() != NoError)
                state.SkipWithError("add failed");
        }
        songs.flush();
    }
    state.SetItemsProcessed(state.iterations() * BulkRows);
}

// The same rows with prepared SQLite inserts, every value already encoded.
void bulkBaseline(benchmark::State &state)
{
    const std::vector<Record> rows = bulkRows();
    const TableSql &t = tableSql(songDef);
    // Per row, texts holds one UTF-8 value for each field in field order, followed by the keyText
    // of each shadow field, so shadow s sits at index fields.size() + s.
    std::vector<std::vector<QByteArray>> texts;
    for (const Record &row : rows) {
        std::vector<QByteArray> encoded;
        for (size_t f = 0; f < songDef.fields.size(); ++f)
            encoded.push_back(row.text(int(f)).toUtf8());
        for (int f : t.shadowFields)
            encoded.push_back(keyText(row.text(f)).toUtf8());
        texts.push_back(std::move(encoded));
    }
    // Field columns come first, then shadow columns, in the same order as texts, and there is one
    // placeholder for each column.
    const QByteArray sql = ("INSERT INTO records(" + (t.fieldColumns + t.shadowColumns).join(", ") + ") VALUES("
                            + placeholders(t.fieldColumns.size() + t.shadowColumns.size()) + ")").toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const QString dir = freshFile("bulk-baseline");
        sqlite3 *db = nullptr;
        sqlite3_open(QDir(dir).filePath("crxdata.tps").toUtf8().constData(), &db);
        // A negative cache_size is in KiB, so -131072 gives a 128 MiB page cache.
        sqlite3_exec(db, "PRAGMA cache_size = -131072", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        state.ResumeTiming();
        // Every row goes into one transaction, and the COMMIT is inside the timed part, so the
        // cost of writing the transaction out is counted.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t f = 0; f < songDef.fields.size(); ++f) {
                // SQLite parameters are numbered from 1, hence f + 1; SQLITE_STATIC holds because
                // texts outlives the statement.
                if (songDef.fields[f].isText())
                    sqlite3_bind_text(stmt, int(f) + 1, texts[r][f].constData(), int(texts[r][f].size()), SQLITE_STATIC);
                else
                    sqlite3_bind_int64(stmt, int(f) + 1, rows[r].number(int(f)));
            }
            for (size_t s = 0; s < t.shadowFields.size(); ++s) {
                const QByteArray &k = texts[r][songDef.fields.size() + s];
                sqlite3_bind_text(stmt, int(songDef.fields.size() + s) + 1, k.constData(), int(k.size()), SQLITE_STATIC);
            }
            if (sqlite3_step(stmt) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            // The reset lets the statement step again; every binding is overwritten by the next
            // row.
            sqlite3_reset(stmt);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Finalizing and closing are paused, matching the ours side, which times nothing after
        // flush().
        state.PauseTiming();
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * BulkRows);
}

// Random songs of the big catalogue whose key values serve as starting points.
const std::vector<Record> &samples()
{
    // The static lambda builds the list once per process, so both sides of every key start from
    // the same 512 records. The fixed seed 42 makes repeated runs pick the same songs.
    static const std::vector<Record> picked = [] {
        std::vector<Record> out;
        std::mt19937 random(42);
        Record song(songDef);
        for (int i = 0; i < Samples; ++i) {
            // random() % Songs lies in 0..999999, and adding 1 gives 1..1000000.
            makeSong(song, 1 + int(random() % Songs), Albums);
            out.push_back(song);
        }
        return out;
    }();
    return picked;
}

void seekOurs(benchmark::State &state, int key)
{
    DataFile songs(songDef, cache);
    if (songs.open() != NoError) {
        state.SkipWithError("no catalogue");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        songs.buffer() = samples()[i++ % Samples];
        songs.set(key);
        // Reading stops after 30 records or at the first result other than NoError, whichever
        // comes first.
        for (int n = 0; n < 30 && songs.next() == NoError; ++n)
            benchmark::DoNotOptimize(songs.buffer().rowId);
    }
}

// The raw query: the rows from a key value on, 30 of them, each read into memory.
void seekBaseline(benchmark::State &state, int key)
{
    const TableSql &t = tableSql(songDef);
    const KeySql &k = t.keys[size_t(key)];
    // For a key on columns A and B this reads "WHERE (A, B) >= (?, ?) ORDER BY A, B, rid LIMIT
    // 30", with the key's optional predicate placed before the comparison; rid breaks ties among
    // equal key values.
    const QString sql = "SELECT " + t.selectList + " FROM records WHERE "
                        + (k.optPredicate.isEmpty() ? QString() : k.optPredicate + " AND ") + "(" + k.columns.join(", ")
                        + ") >= (" + placeholders(k.columns.size()) + ") ORDER BY " + k.columns.join(", ") + ", rid LIMIT 30";
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QDir(cache).filePath("crxdata.tps").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError("prepare failed");
        return;
    }
    // This DataFile is never opened; bindKey binds the sample's key values from parameter 1 on.
    DataFile keys(songDef, cache); // used only to bind the key values
    std::vector<QString> texts(songDef.fields.size());
    std::vector<qint64> numbers(songDef.fields.size());
    size_t i = 0;
    for (auto _ : state) {
        keys.bindKey(stmt, 1, key, samples()[i++ % Samples]);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            readSongRow(stmt, texts, numbers);
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(texts.data());
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void getOurs(benchmark::State &state)
{
    DataFile songs(songDef, cache);
    songs.open();
    const int key = songDef.keyIndex("KeyID");
    // Seed 7 with the same formula as getBaseline, so both sides look up the same sequence of
    // identifiers.
    std::mt19937 random(7);
    for (auto _ : state) {
        songs.buffer().set("ID", 1 + int(random() % Songs));
        if (songs.get(key) != NoError)
            state.SkipWithError("get failed");
    }
}

void getBaseline(benchmark::State &state)
{
    const TableSql &t = tableSql(songDef);
    // The KeyID key's predicate with an equality on ID; ORDER BY rid LIMIT 1 takes the first row
    // that has that identifier.
    const QString sql = "SELECT " + t.selectList + " FROM records WHERE " + t.keys[size_t(songDef.keyIndex("KeyID"))].optPredicate
                        + " AND (\"ID\") = (?) ORDER BY rid LIMIT 1";
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QDir(cache).filePath("crxdata.tps").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    std::vector<QString> texts(songDef.fields.size());
    std::vector<qint64> numbers(songDef.fields.size());
    std::mt19937 random(7);
    for (auto _ : state) {
        sqlite3_bind_int64(stmt, 1, 1 + random() % Songs);
        if (sqlite3_step(stmt) != SQLITE_ROW)
            state.SkipWithError("get failed");
        readSongRow(stmt, texts, numbers);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Reads the catalogue once so that both sides of every pair find it in the system's file cache.
void warmUp()
{
    // If the file is missing, nothing is warmed. Otherwise it is read in chunks of 1 << 20 =
    // 1,048,576 bytes until a read comes back empty.
    QFile file(QDir(cache).filePath("crxdata.tps"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.read(1 << 20).isEmpty()) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    cache = cacheDirectory(argc, argv);
    ensureCatalogue(cache, Songs, Albums);
    warmUp();
    // Maps each pair's base name to its unit and the limit the header lists: 2 for bulk adding, 3
    // for seeks and gets.
    std::map<QString, Figure> figures;

    const auto bulk = [](const char *name, void (*measure)(benchmark::State &)) {
        // Each repetition runs exactly one iteration, that is one full bulk add of BulkRows rows,
        // and it is repeated Rounds times.
        benchmark::RegisterBenchmark(name, measure)->Iterations(1)->Repetitions(Rounds)->Unit(benchmark::kMillisecond);
    };
    bulk("storage_bulk_add/ours", bulkOurs);
    bulk("storage_bulk_add/baseline", bulkBaseline);
    figures["storage_bulk_add"] = {"rows/s", 2.0};

    // One pair of seek benchmarks is registered for each key of the song file. The key's index is
    // passed on as the extra argument, and each pair runs for at least 0.1 s.
    for (size_t key = 0; key < songDef.keys.size(); ++key) {
        const QString name = "storage_seek_read30_" + songDef.keys[key].name;
        benchmark::RegisterBenchmark(qPrintable(name + "/ours"), seekOurs, int(key))->MinTime(0.1);
        benchmark::RegisterBenchmark(qPrintable(name + "/baseline"), seekBaseline, int(key))->MinTime(0.1);
        figures[name] = {"us", 3.0};
    }

    benchmark::RegisterBenchmark("storage_get_by_key/ours", getOurs)->MinTime(0.1);
    benchmark::RegisterBenchmark("storage_get_by_key/baseline", getBaseline)->MinTime(0.1);
    figures["storage_get_by_key"] = {"us", 3.0};

    return runAndReport(argc, argv, figures);
}
