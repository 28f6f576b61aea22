// A list search that returns about a million sale lines: time until the first
// 100 rows are in the list model, against the same query through the bare
// Qt driver and through the SQLite C library.
//
//   NURI_BENCH_SQLITE=/path/big.db bench_listsearch     (an existing database)
//   NURI_BENCH_LINES=1000000 bench_listsearch           (builds one in /tmp first)
#include "app/querymodel.h"
#include "schema/schema.h"
#include "server/demodata.h"

#include <QApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const char *kSql = "SELECT D.D_ONO, D.D_SERIALNO, D.D_GCODE, D.D_GNAME, D.D_QTY, D.D_PRICE, D.D_AMOUNT, D.D_PV, "
                   "M.O_DATE, M.O_DNO, M.O_DNAME, M.O_CENNAME "
                   "FROM SSODT D JOIN SSOMT M ON M.O_ONO = D.D_ONO ORDER BY D.D_ONO, D.D_SERIALNO";

QString g_path;
Connection g_conn;

void BM_ListModelFirst100(benchmark::State &state)
{
    for (auto _ : state) {
        LazyQueryModel m;
        m.setBatchSize(100);
        m.setQuery(g_conn, QString::fromLatin1(kSql));
        benchmark::DoNotOptimize(m.rowCount());
    }
}

void BM_QtDriverFirst100(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery q(g_conn.db());
        q.setForwardOnly(true);
        q.exec(QString::fromLatin1(kSql));
        int n = 0;
        QVariant v;
        while (n < 100 && q.next()) {
            for (int i = 0; i < 12; ++i)
                v = q.value(i);
            ++n;
        }
        benchmark::DoNotOptimize(v);
    }
}

void BM_SqliteCFirst100(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, kSql, -1, &st, nullptr);
        int n = 0;
        while (n < 100 && sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < 12; ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            ++n;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

void BM_ListModelTotals(benchmark::State &state)
{
    LazyQueryModel m;
    m.setQuery(g_conn, QString::fromLatin1(kSql));
    for (auto _ : state)
        benchmark::DoNotOptimize(m.totals({QStringLiteral("D_AMOUNT"), QStringLiteral("D_PV")}).count);
}

} // namespace

BENCHMARK(BM_ListModelFirst100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDriverFirst100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCFirst100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListModelTotals)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ConnectionSettings s;
    g_path = qEnvironmentVariable("NURI_BENCH_SQLITE");
    if (g_path.isEmpty()) {
        const int lines = qEnvironmentVariableIsSet("NURI_BENCH_LINES") ? qEnvironmentVariableIntValue("NURI_BENCH_LINES") : 1000000;
        g_path = QStringLiteral("/tmp/nuri-bench-%1.db").arg(lines);
        if (!QFileInfo::exists(g_path)) {
            s.sqlitePath = g_path;
            Connection c = Connection::open(s, QStringLiteral("gen"));
            Schema::ensure(c);
            DemoData::load(c);
            DemoData::generateLarge(c, DemoData::Scale{lines / 10, lines / 40, lines});
            c.close();
        }
    }
    s.sqlitePath = g_path;
    g_conn = Connection::open(s, QStringLiteral("bench"));
    fprintf(stderr, "database: %s, %lld sale lines\n", qPrintable(g_path),
            g_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SSODT")).toLongLong());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_conn.close();
    return 0;
}
