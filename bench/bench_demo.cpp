// The first start on the embedded database: a new file with the schema and
// the demo data, as the client creates it before its login window, against
// the bare SQLite C library writing the very same rows (read back from a
// demo file) into the same schema, one prepared INSERT per table, in one
// transaction, in the same run.
//
//   bench_demo
#include "schema/schema.h"
#include "server/setup.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The demo file that the bare benchmark reads its rows and DDL from. It is created once in main.
const QString kSource = QStringLiteral("/tmp/nuri-bench-demo-source.db");
// The file both benchmarks write, removed before each timed run.
const QString kTarget = QStringLiteral("/tmp/nuri-bench-demo.db");

// Removes the database together with its WAL, shared-memory and rollback journal files, so no
// leftover state reaches the next run.
void removeDb(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void BM_FirstStartDemo(benchmark::State &state)
{
    for (auto _ : state) {
        // Deleting the old file and filling in the settings fall outside the timed part.
        state.PauseTiming();
        removeDb(kTarget);
        ConnectionSettings s;
        s.sqlitePath = kTarget;
        state.ResumeTiming();
        Setup::createSqliteDatabase(s, QDate(2026, 12, 12));
    }
}

// The same file written by the library alone: the schema from the program's
// DDL, then every row of the demo, table by table.
void BM_SqliteCSameRows(benchmark::State &state)
{
    sqlite3 *src = nullptr;
    sqlite3_open_v2(kSource.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables, ddl;
    {
        sqlite3_stmt *st = nullptr;
        // Skips SQLite's internal objects and entries without SQL, such as automatic indexes.
        // Sorting by type descending puts every table before its indexes, since 'table' sorts
        // after 'index'.
        sqlite3_prepare_v2(src, "SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY type DESC", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ddl.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            if (QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).startsWith("CREATE TABLE"))
                tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    // every row in memory first: the library only writes
    struct Table
    {
        std::string insert;
        int columns = 0;
        // Every cell kept as text with its storage type beside it, so the writer can bind each
        // value as the type it was read as. A NULL is kept as an empty string with type
        // SQLITE_NULL.
        std::vector<std::vector<std::string>> rows;
        std::vector<std::vector<int>> types;
    };
    std::vector<Table> data;
    for (const std::string &t : tables) {
        Table tab;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(src, ("SELECT * FROM " + t).c_str(), -1, &st, nullptr);
        tab.columns = sqlite3_column_count(st);
        // One ? per column. A table of three columns gives "INSERT INTO T VALUES (?,?,?)".
        tab.insert = "INSERT INTO " + t + " VALUES (";
        for (int i = 0; i < tab.columns; ++i)
            tab.insert += i ? ",?" : "?";
        tab.insert += ")";
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            std::vector<int> types;
            for (int i = 0; i < tab.columns; ++i) {
                types.push_back(sqlite3_column_type(st, i));
                const auto *v = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                row.emplace_back(v ? v : "");
            }
            tab.rows.push_back(std::move(row));
            tab.types.push_back(std::move(types));
        }
        sqlite3_finalize(st);
        data.push_back(std::move(tab));
    }
    sqlite3_close(src);
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeDb(kTarget);
        state.ResumeTiming();
        sqlite3 *db = nullptr;
        sqlite3_open(kTarget.toUtf8().constData(), &db);
        // WAL, full sync and the opening of the single transaction are sent in one call.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; BEGIN", nullptr, nullptr, nullptr);
        for (const std::string &d : ddl)
            sqlite3_exec(db, d.c_str(), nullptr, nullptr, nullptr);
        // Reset on every pass, so the counter reports the rows of a single run.
        rows = 0;
        for (const Table &t : data) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, t.insert.c_str(), -1, &st, nullptr);
            for (size_t r = 0; r < t.rows.size(); ++r) {
                for (int i = 0; i < t.columns; ++i) {
                    const std::string &v = t.rows[r][size_t(i)];
                    switch (t.types[r][size_t(i)]) {
                    case SQLITE_NULL: sqlite3_bind_null(st, i + 1); break;
                    case SQLITE_INTEGER: sqlite3_bind_int64(st, i + 1, std::stoll(v)); break;
                    case SQLITE_FLOAT: sqlite3_bind_double(st, i + 1, std::stod(v)); break;
                    default: sqlite3_bind_text(st, i + 1, v.data(), int(v.size()), SQLITE_STATIC);
                    }
                }
                // No bindings are cleared between rows, because every column is bound again for
                // each row.
                sqlite3_step(st);
                sqlite3_reset(st);
                ++rows;
            }
            sqlite3_finalize(st);
        }
        // The checkpoint folds the WAL back into the main file, and DELETE mode ends WAL, so the
        // timed run includes leaving one self-contained file.
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_FirstStartDemo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteCSameRows)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Builds the source file with the same date the timed run uses, so both benchmarks produce the
    // same rows.
    removeDb(kSource);
    ConnectionSettings s;
    s.sqlitePath = kSource;
    Setup::createSqliteDatabase(s, QDate(2026, 12, 12));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    removeDb(kSource);
    removeDb(kTarget);
    return 0;
}
