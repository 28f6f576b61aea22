// Bringing the old data in against the large-data generator writing the
// same kind of rows: the generator fills a database (demo data and
// NURI_BENCH_LINES sale lines, 2,000,000 unless set) and is timed; every
// table is then written out as CSV (not timed) and `importFolder` reads it
// all into an empty database. Counters: rows a second of each and
// speed_ratio, the import's rate over the generator's (goal ≥ 0.5).
//
//   bench_import                               SQLite files in a temporary folder
//   NURI_BENCH_PG="host=… port=… dbname=… user=…" bench_import   also PostgreSQL
#include "benchdb.h"
#include "server/dataimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

qint64 allRows(const Connection &c)
{
    qint64 n = 0;
    for (const Schema::Table &t : Schema::tables())
        n += c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)).toLongLong();
    return n;
}

ConnectionSettings database(const QByteArray &pg, const QString &name, const QTemporaryDir &dir)
{
    ConnectionSettings s = benchSettings(pg);
    if (pg.isEmpty()) {
        s.sqlitePath = dir.filePath(name + QStringLiteral(".db"));
        return s;
    }
    Connection c = Connection::open(s, QStringLiteral("schemas"));
    c.execRaw(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(name));
    c.execRaw(QStringLiteral("CREATE SCHEMA %1").arg(name));
    c.close();
    s.schema = name;
    return s;
}

void run(benchmark::State &state, const QByteArray &pg)
{
    const int lines = qEnvironmentVariableIsSet("NURI_BENCH_LINES") ? qEnvironmentVariableIntValue("NURI_BENCH_LINES") : 2000000;
    for (auto _ : state) {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nuri-import-XXXXXX"));
        Connection from = Connection::open(database(pg, QStringLiteral("bench_import_from"), dir), QStringLiteral("from"));
        Schema::ensure(from);
        DemoData::load(from);
        const qint64 before = allRows(from);
        QElapsedTimer t;
        t.start();
        DemoData::generateLarge(from, DemoData::Scale{lines / 10, lines / 40, lines});
        const double generated = t.nsecsElapsed() / 1e9;
        const qint64 generatedRows = allRows(from) - before;

        const QString folder = dir.filePath(QStringLiteral("csv"));
        DataImport::exportFolder(from, folder);
        from.close();

        Connection to = Connection::open(database(pg, QStringLiteral("bench_import_to"), dir), QStringLiteral("to"));
        Schema::ensure(to);
        t.restart();
        const DataImport::Report r = DataImport::importFolder(to, folder);
        const double imported = t.nsecsElapsed() / 1e9;
        if (!r.loaded)
            state.SkipWithError(qPrintable(r.text()));
        to.close();
        state.SetIterationTime(imported);
        state.counters["gen_s"] = generated;
        state.counters["gen_rows_per_s"] = generatedRows / generated;
        state.counters["import_rows"] = double(r.loadedRows());
        state.counters["import_rows_per_s"] = r.loadedRows() / imported;
        state.counters["speed_ratio"] = (r.loadedRows() / imported) / (generatedRows / generated);
    }
}

void BM_ImportSQLite(benchmark::State &state) { run(state, {}); }
void BM_ImportPostgres(benchmark::State &state)
{
    const QByteArray pg = qgetenv("NURI_BENCH_PG");
    if (pg.isEmpty()) {
        state.SkipWithError("NURI_BENCH_PG not set");
        for (auto _ : state) {
        }
        return;
    }
    run(state, pg);
}

} // namespace

BENCHMARK(BM_ImportSQLite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ImportPostgres)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
