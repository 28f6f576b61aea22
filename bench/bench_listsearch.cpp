// A list search that returns about a million sale lines: time until the first
// 100 rows are in the list model, against the same query through the bare
// Qt driver and through the SQLite C library.
//
//   NURI_BENCH_SQLITE=/path/big.db bench_listsearch     (an existing database)
//   NURI_BENCH_LINES=1000000 bench_listsearch           (builds one in /tmp first)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_listsearch
//                                (PostgreSQL: schema "bench", filled on first run)
#include "core/querymodel.h"
#include "schema/schema.h"
#include "server/demodata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

const char *kSql = ("SELECT D.D_ONO, D.D_SERIALNO, D.D_GCODE, D.D_GNAME, D.D_QTY, D.D_PRICE, D.D_AMOUNT, D.D_PV, "
                   "M.O_DATE, M.O_DNO, M.O_DNAME, M.O_CENNAME "
                   "FROM SSODT D JOIN SSOMT M ON M.O_ONO = D.D_ONO ORDER BY D.D_ONO, D.D_SERIALNO");

QString g_path;
QByteArray g_pgConninfo;
Connection g_conn;

// Time until the first 100 rows are in the model; dropping the rest of the
// result is not counted (it is cancelled on the server).
void BM_ListModelFirst100(benchmark::State &state)
{
    LazyQueryModel m;
    m.setBatchSize(100);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        m.setQuery(g_conn, QString::fromLatin1(kSql));
        benchmark::DoNotOptimize(m.rowCount());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        m.clear();
    }
}

void BM_QtDriverFirst100(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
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
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        g_conn.cancelRunning();
    }
}

void BM_SqliteCFirst100(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, kSql, -1, &st, nullptr);
        int n = 0;
        while (n < 100 && sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < 12; ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            ++n;
        }
        sqlite3_finalize(st);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    sqlite3_close(db);
}

void BM_LibpqFirst100(benchmark::State &state)
{
    PGconn *pg = PQconnectdb(g_pgConninfo.constData());
    PQclear(PQexec(pg, "SET search_path TO bench"));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PQsendQuery(pg, kSql);
        PQsetSingleRowMode(pg);
        int n = 0;
        PGresult *r;
        while ((r = PQgetResult(pg))) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE && n < 100) {
                for (int i = 0; i < 12; ++i)
                    benchmark::DoNotOptimize(PQgetvalue(r, 0, i));
                if (++n == 100) {
                    state.SetIterationTime(t.nsecsElapsed() / 1e9);
                    PQrequestCancel(pg);
                }
            }
            PQclear(r);
        }
    }
    PQfinish(pg);
}

void BM_ListModelTotals(benchmark::State &state)
{
    LazyQueryModel m;
    m.setQuery(g_conn, QString::fromLatin1(kSql));
    for (auto _ : state)
        benchmark::DoNotOptimize(m.totals({QStringLiteral("D_AMOUNT"), QStringLiteral("D_PV")}).count);
}

} // namespace

BENCHMARK(BM_ListModelFirst100)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_QtDriverFirst100)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SqliteCFirst100)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LibpqFirst100)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ListModelTotals)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ConnectionSettings s;
    g_path = qEnvironmentVariable("NURI_BENCH_SQLITE");
    g_pgConninfo = qgetenv("NURI_BENCH_PG");
    const int lines = qEnvironmentVariableIsSet("NURI_BENCH_LINES") ? qEnvironmentVariableIntValue("NURI_BENCH_LINES") : 1000000;
    if (!g_pgConninfo.isEmpty()) {
        s.profile = QStringLiteral("postgres");
        for (const QByteArray &kv : g_pgConninfo.split(' ')) {
            const QString k = QString::fromUtf8(kv.left(kv.indexOf('='))), v = QString::fromUtf8(kv.mid(kv.indexOf('=') + 1));
            if (k == QLatin1String("host")) s.host = v;
            else if (k == QLatin1String("port")) s.port = v.toInt();
            else if (k == QLatin1String("dbname")) s.database = v;
            else if (k == QLatin1String("user")) s.user = v;
        }
        {
            Connection c = Connection::open(s, QStringLiteral("gen"));
            c.execRaw(QStringLiteral("CREATE SCHEMA IF NOT EXISTS bench"));
            c.close();
        }
        s.schema = QStringLiteral("bench");
        Connection c = Connection::open(s, QStringLiteral("gen"));
        Schema::ensure(c);
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt() == 0) {
            DemoData::load(c);
            DemoData::generateLarge(c, DemoData::Scale{lines / 10, lines / 40, lines});
        }
        c.close();
    } else if (g_path.isEmpty()) {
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
    fprintf(stderr, "database: %s, %lld sale lines\n", g_pgConninfo.isEmpty() ? qPrintable(g_path) : g_pgConninfo.constData(),
            g_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SSODT")).toLongLong());
    // Each engine runs its own bare-library comparison.
    const char *filter = g_pgConninfo.isEmpty() ? "--benchmark_filter=^(BM_ListModel|BM_QtDriver|BM_Sqlite)"
                                                : "--benchmark_filter=^(BM_ListModel|BM_QtDriver|BM_Libpq)";
    std::vector<char *> args(argv, argv + argc);
    bool hasFilter = false;
    for (char *a : args)
        hasFilter |= QByteArray(a).startsWith("--benchmark_filter");
    if (!hasFilter)
        args.push_back(const_cast<char *>(filter));
    argc = int(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_conn.close();
    return 0;
}
