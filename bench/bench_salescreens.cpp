// The sales screens over two million sale lines, as the user waits for them:
// 판매등록 from the search command to its first rows on screen and, apart,
// to its footer's totals; 판매집계 from the search command to every group
// and the footer on screen; 회원(HM)집계 and 고객집계 to their first rows.
// Each is compared, in the same run, with the bare C library (sqlite3 or
// libpq) running the very statement the screen built, with the same bound
// values, and reading as many rows. MAKE_GRPAMT for the tree's root over
// three months is compared with the bare library reading its inputs (the
// tree and the period's sums per member).
//
//   bench_salescreens                         (SQLite, /tmp/nuri-bench-2000000.db, built first)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_salescreens
#include "barereaders.h"
#include "benchdb.h"
#include "core/appcontext.h"
#include "core/querymodel.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "customers/partysummary.h"
#include "sales/salelist.h"
#include "sales/salesummary.h"
#include "server/procedures.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

QString g_path;
QByteArray g_pg;
Connection g_conn;
ListScreen *g_list = nullptr;
ListScreen *g_summary = nullptr;
ListScreen *g_members = nullptr;
ListScreen *g_customers = nullptr;

QString day(int back) { return QDate::currentDate().addDays(-back).toString(QStringLiteral("yyyy/MM/dd")); }

struct Case
{
    const char *name;
    ListScreen **screen;
    QList<QPair<const char *, QString>> values;
};

// Criteria not named keep what the screen's reset gives them.
const QList<Case> &cases()
{
    static const QList<Case> c{
        {"list/default", &g_list, {}},
        {"list/all dates", &g_list, {{"edt_SDate1", QString()}, {"edt_SDate2", QString()}}},
        {"list/all dates, 회원순", &g_list, {{"edt_SDate1", QString()}, {"edt_SDate2", QString()}, {"cb_Sort", QStringLiteral("2")}}},
        {"list/member name", &g_list, {{"edt_SDate1", QString()}, {"edt_SDate2", QString()}, {"edt_SName", QStringLiteral("회원12345")}}},
        {"list/settlement month", &g_list, {{"cb_DateType", QStringLiteral("O_JUNGDATE")}, {"edt_SDate1", day(30)}, {"edt_SDate2", day(0)}}},
        {"summary/by day, a month", &g_summary, {{"cb_Type", QStringLiteral("1")}, {"edt_SDate1", day(30)}, {"edt_SDate2", day(0)}}},
        {"summary/by member, two years", &g_summary, {{"cb_Type", QStringLiteral("5")}, {"edt_SDate1", day(730)}, {"edt_SDate2", day(0)}}},
        {"members/a month", &g_members, {{"edt_SDate1", day(30)}, {"edt_SDate2", day(0)}}},
        {"customers/a month", &g_customers, {{"edt_SDate1", day(30)}, {"edt_SDate2", day(0)}}},
    };
    return c;
}

void apply(const Case &c)
{
    ListScreen *s = *c.screen;
    s->model()->clear();
    // what the list's reset gives, before the case's own values
    if (c.screen == &g_list)
        for (const auto &[key, value] : QList<QPair<const char *, QString>>{
                 {"cb_DateType", QStringLiteral("O_DATE")}, {"edt_SDate1", day(10)}, {"edt_SDate2", day(0)}, {"edt_SName", QString()}, {"cb_Sort", QStringLiteral("1")}})
            s->criteria()->setValue(QString::fromUtf8(key), value);
    for (const auto &[key, value] : c.values)
        s->criteria()->setValue(QString::fromUtf8(key), value);
}

// A summary is read whole (its footer from its rows); the others' first batch.
bool isSummary(const Case &c) { return c.screen == &g_summary; }

// What the bare readers read: a list's first batch, a summary's every row.
int rowsToRead(const Case &c) { return isSummary(c) ? -1 : (*c.screen)->model()->batchSize(); }

void waitForFooter(ListScreen *s)
{
    while (s->grid()->footerPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

Built built(const Case &c)
{
    apply(c);
    ListScreen *s = *c.screen;
    s->search();
    waitForFooter(s);
    Built b{s->model()->sql(), s->model()->params()};
    if (qEnvironmentVariableIsSet("NURI_BENCH_VERBOSE")) {
        QStringList values;
        for (auto it = b.params.cbegin(); it != b.params.cend(); ++it)
            values << it.key() + QLatin1Char('=') + it.value().toString();
        fprintf(stderr, "%s:\n  %s\n  %s\n", c.name, qPrintable(b.sql), qPrintable(values.join(QLatin1Char(' '))));
    }
    s->model()->clear();
    return b;
}

const char *kListSums = "SELECT COUNT(*), SUM(T.D_QTY), SUM(T.D_AMOUNT), SUM(T.D_PV), SUM(T.D_BV) FROM (";

// From the search command to the rows on screen (a summary's footer
// included; a list's footer totals start and run on, measured below).
void BM_Screen(benchmark::State &state, const Case &c)
{
    ListScreen *s = *c.screen;
    for (auto _ : state) {
        state.PauseTiming();
        apply(c);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s->search();
        s->grid()->repaint();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = s->grid()->rowCount();
        state.PauseTiming();
        waitForFooter(s);
        s->model()->clear();
        state.ResumeTiming();
    }
}

// From the search command until the list's footer shows its totals.
void BM_ScreenFooter(benchmark::State &state, const Case &c)
{
    ListScreen *s = *c.screen;
    for (auto _ : state) {
        state.PauseTiming();
        apply(c);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s->search();
        waitForFooter(s);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        s->model()->clear();
        state.ResumeTiming();
    }
}

void BM_Bare(benchmark::State &state, const Case &c, bool footer)
{
    Built b = built(c);
    if (footer)
        b.sql = QString::fromLatin1(kListSums) + b.sql + QStringLiteral(") T");
    const int limit = footer ? -1 : rowsToRead(c);
    BareReader bare(g_path, g_pg, "bench");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const int n = bare.read(b, limit);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = n;
    }
}

// ---- MAKE_GRPAMT -----------------------------------------------------------

QString g_root = QStringLiteral("10000");

void BM_GrpAmt(benchmark::State &state)
{
    for (auto _ : state) {
        const auto rows = Procedures::MAKE_GRPAMT(g_conn, QString(), QDate::currentDate().addMonths(-3).toString(QStringLiteral("yyyyMMdd")),
                                                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), g_root);
        state.counters["legs"] = rows.size();
    }
}

// Its inputs read bare: the whole tree, and the approved sums per member of the period.
void BM_BareGrpAmtInputs(benchmark::State &state)
{
    const Built tree{QStringLiteral("SELECT D_NO, P_NO FROM DISTRIBU"), {}};
    const Built sums{QStringLiteral("SELECT B.O_DNO, SUM(A.D_AMOUNT), SUM(A.D_QTY * A.D_PV) FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO) "
                                    "WHERE B.O_USE = '1' AND B.O_JUNGDATE >= :F AND B.O_JUNGDATE <= :T GROUP BY B.O_DNO"),
                     {{QStringLiteral(":F"), QDate::currentDate().addMonths(-3).toString(QStringLiteral("yyyyMMdd"))},
                      {QStringLiteral(":T"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))}}};
    sqlite3 *db = nullptr;
    PGconn *pg = nullptr;
    if (g_pg.isEmpty()) {
        sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    } else {
        pg = PQconnectdb(g_pg.constData());
        PQclear(PQexec(pg, "SET search_path TO bench"));
    }
    for (auto _ : state) {
        const int n = db ? sqliteRead(db, tree, -1) + sqliteRead(db, sums, -1) : libpqRead(pg, tree, -1) + libpqRead(pg, sums, -1);
        state.counters["rows"] = n;
    }
    if (db)
        sqlite3_close(db);
    if (pg)
        PQfinish(pg);
}

// The same inputs through the Qt driver, each value read as text.
void BM_QtDriverGrpAmtInputs(benchmark::State &state)
{
    const Params period{{QStringLiteral(":F"), QDate::currentDate().addMonths(-3).toString(QStringLiteral("yyyyMMdd"))},
                        {QStringLiteral(":T"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))}};
    for (auto _ : state) {
        int n = 0;
        QString v;
        QSqlQuery tree(g_conn.db());
        tree.setForwardOnly(true);
        tree.exec(QStringLiteral("SELECT D_NO, P_NO FROM DISTRIBU"));
        while (tree.next()) {
            v = tree.value(0).toString() + tree.value(1).toString();
            ++n;
        }
        QSqlQuery sums(g_conn.db());
        sums.setForwardOnly(true);
        sums.prepare(QStringLiteral("SELECT B.O_DNO, SUM(A.D_AMOUNT), SUM(A.D_QTY * A.D_PV) FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO) "
                                    "WHERE B.O_USE = '1' AND B.O_JUNGDATE >= :F AND B.O_JUNGDATE <= :T GROUP BY B.O_DNO"));
        for (auto it = period.cbegin(); it != period.cend(); ++it)
            sums.bindValue(it.key(), it.value());
        sums.exec();
        double total = 0;
        while (sums.next()) {
            v = sums.value(0).toString();
            total += sums.value(1).toDouble() + sums.value(2).toDouble();
            ++n;
        }
        benchmark::DoNotOptimize(total);
        state.counters["rows"] = n;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_pg = qgetenv("NURI_BENCH_PG");
    const ConnectionSettings s = largeSalesDatabase(g_pg, &g_path);
    g_conn = Connection::open(s, QStringLiteral("bench"));
    Db::setMain(g_conn);
    // a center head of center 0001
    AppContextData &ctx = AppContext();
    ctx.LoginMode = QStringLiteral("1");
    ctx.UserNo = QStringLiteral("10001");
    ctx.UserCenter = QStringLiteral("0001");
    ctx.buildNameTables();
    SaleList list;
    SaleSummaryScreen summary;
    PartySummaryScreen members(PartySummary::Party::Member), customers(PartySummary::Party::Customer);
    g_list = &list;
    g_summary = &summary;
    g_members = &members;
    g_customers = &customers;
    for (ListScreen *screen : {static_cast<ListScreen *>(&list), static_cast<ListScreen *>(&summary), static_cast<ListScreen *>(&members),
                               static_cast<ListScreen *>(&customers)}) {
        screen->resize(1400, 800);
        screen->show();
    }
    fprintf(stderr, "database: %s, %lld sale lines\n", g_pg.isEmpty() ? qPrintable(g_path) : g_pg.constData(),
            g_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SSODT")).toLongLong());

    const char *bare = g_pg.isEmpty() ? "sqlite3" : "libpq";
    for (const Case &c : cases()) {
        const int iterations = isSummary(c) ? 5 : 10;
        const std::string name = c.name;
        benchmark::RegisterBenchmark(("screen/" + name).c_str(), BM_Screen, c)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
        benchmark::RegisterBenchmark((std::string(bare) + "/" + name).c_str(), BM_Bare, c, false)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(iterations);
        if (c.screen == &g_list) {
            benchmark::RegisterBenchmark(("screen footer/" + name).c_str(), BM_ScreenFooter, c)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
            benchmark::RegisterBenchmark((std::string(bare) + " totals/" + name).c_str(), BM_Bare, c, true)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
        }
    }
    benchmark::RegisterBenchmark("procedure/MAKE_GRPAMT, root, three months", BM_GrpAmt)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark((std::string(bare) + "/MAKE_GRPAMT's inputs").c_str(), BM_BareGrpAmtInputs)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("qt driver/MAKE_GRPAMT's inputs", BM_QtDriverGrpAmtInputs)->Unit(benchmark::kMillisecond)->Iterations(3);
    runBenchmarks(argc, argv, "--benchmark_filter=.");
    list.close();
    summary.close();
    g_conn.close();
    return 0;
}
