// A list search over two million sale lines, as the user waits for it: from
// the search command on a list screen (criteria built, query run, rows in the
// grid, footer totals started) to the first 100 rows on screen, against the
// bare Qt driver and the bare C library reading 100 rows of the same
// statement. The footer's totals (which arrive later, off the user-interface
// thread) are measured against the bare library's aggregate.
//
//   NURI_BENCH_SQLITE=/path/big.db bench_listsearch     (an existing database)
//   NURI_BENCH_LINES=2000000 bench_listsearch           (builds one in /tmp first)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_listsearch
//                                (PostgreSQL: schema "bench", filled on first run)
#include "benchdb.h"
#include "core/appcontext.h"
#include "core/querymodel.h"
#include "kit/datagrid.h"
#include "kit/screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

const char *kSql = ("SELECT D.D_ONO, D.D_SERIALNO, D.D_GCODE, D.D_GNAME, D.D_QTY, D.D_PRICE, D.D_AMOUNT, D.D_PV, "
                   "M.O_DATE, M.O_DNO, M.O_DNAME, M.O_CENNAME "
                   "FROM SSODT D JOIN SSOMT M ON M.O_ONO = D.D_ONO ORDER BY D.D_ONO, D.D_SERIALNO");

const char *kTotalsSql = "SELECT COUNT(*), SUM(T.D_AMOUNT), SUM(T.D_PV) FROM (";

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

// The sales lines as a list screen declares them.
class SaleLines : public ListScreen
{
public:
    SaleLines()
        : ListScreen(QStringLiteral("FRMBENCH"), QStringLiteral("판매내역"),
                     SearchSpec(QStringLiteral("SELECT D.D_ONO, D.D_SERIALNO, D.D_GCODE, D.D_GNAME, D.D_QTY, D.D_PRICE, D.D_AMOUNT, "
                                               "D.D_PV, M.O_DATE, M.O_DNO, M.O_DNAME, M.O_CENNAME FROM SSODT D JOIN SSOMT M ON M.O_ONO = D.D_ONO"))
                         .criterion(QStringLiteral("edt_Name"), QStringLiteral("M.O_DNAME"), Match::Contains)
                         .orderBy(QStringLiteral("D.D_ONO, D.D_SERIALNO")))
    {
        setCriteria({CriteriaField::text(QStringLiteral("edt_Name"), QStringLiteral("회원명"))});
        commands({Command::Search, Command::Close});
        grid()->setColumns({GridColumn::text(QStringLiteral("판매번호"), QStringLiteral("D_ONO")).footerText(QStringLiteral("합계")),
                            GridColumn::text(QStringLiteral("상품명"), QStringLiteral("D_GNAME")).footerCount(),
                            GridColumn::number(QStringLiteral("수량"), QStringLiteral("D_QTY")),
                            GridColumn::number(QStringLiteral("금액"), QStringLiteral("D_AMOUNT")).footerSum(),
                            GridColumn::number(QStringLiteral("PV"), QStringLiteral("D_PV")).footerSum(),
                            GridColumn::date(QStringLiteral("판매일"), QStringLiteral("O_DATE")),
                            GridColumn::text(QStringLiteral("회원명"), QStringLiteral("O_DNAME"))});
        model()->setBatchSize(100);
        resize(1200, 700);
    }
};

SaleLines *g_screen = nullptr;

void waitForFooter()
{
    while (g_screen->grid()->footerPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// From the search command to the first 100 rows painted; the footer's totals
// were started and run on meanwhile.
void BM_ScreenSearchFirst100(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        g_screen->search();
        if (!qEnvironmentVariableIsSet("NURI_BENCH_NOPAINT"))
            g_screen->grid()->repaint();
        benchmark::DoNotOptimize(g_screen->grid()->rowCount());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = g_screen->grid()->rowCount();
        state.PauseTiming();
        // Not counted: the totals finish, and the rest of the result is
        // dropped (cancelled on the server), as the bare readers do outside
        // their timing too.
        waitForFooter();
        g_screen->model()->clear();
        state.ResumeTiming();
    }
}

// From the search command until the footer shows the totals.
void BM_ScreenFooterTotals(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        g_screen->search();
        waitForFooter();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void BM_SqliteCAggregate(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = QByteArray(kTotalsSql) + kSql + ") T";
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    sqlite3_close(db);
}

void BM_LibpqAggregate(benchmark::State &state)
{
    PGconn *pg = PQconnectdb(g_pgConninfo.constData());
    PQclear(PQexec(pg, "SET search_path TO bench"));
    const QByteArray sql = QByteArray(kTotalsSql) + kSql + ") T";
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PGresult *r = PQexec(pg, sql.constData());
        benchmark::DoNotOptimize(PQgetvalue(r, 0, 0));
        PQclear(r);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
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
BENCHMARK(BM_ScreenSearchFirst100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_ScreenFooterTotals)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SqliteCAggregate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LibpqAggregate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_pgConninfo = qgetenv("NURI_BENCH_PG");
    const ConnectionSettings s = largeSalesDatabase(g_pgConninfo, &g_path);
    g_conn = Connection::open(s, QStringLiteral("bench"));
    Db::setMain(g_conn);
    AppContext().LoginMode = QStringLiteral("1");
    SaleLines screen;
    g_screen = &screen;
    screen.show(); // rights and the showing sequence
    fprintf(stderr, "database: %s, %lld sale lines\n", g_pgConninfo.isEmpty() ? qPrintable(g_path) : g_pgConninfo.constData(),
            g_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SSODT")).toLongLong());
    // Each engine runs its own bare-library comparison.
    runBenchmarks(argc, argv, g_pgConninfo.isEmpty() ? "--benchmark_filter=^(BM_Screen|BM_ListModel|BM_QtDriver|BM_Sqlite)"
                                                     : "--benchmark_filter=^(BM_Screen|BM_ListModel|BM_QtDriver|BM_Libpq)");
    screen.close();
    g_conn.close();
    return 0;
}
