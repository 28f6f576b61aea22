// 정산세부내역 and 개별 정산내역서 as the center waits for them, on the large
// data set (2,000,000 commission entries over 24 closed months): the entry
// search of two years to the first 100 rows shown and its footer sum by the
// database, against the bare library reading the same rows and running the
// same sum; and one month's individual statements of a center (about 5,000
// members, their entries read in one pass) against the bare library reading
// both statements, with the time of writing them as a PDF.
//
//   bench_settlement                 (SQLite files in /tmp)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_settlement
#include "barereaders.h"
#include "benchdb.h"
#include "core/appcontext.h"
#include "core/querymodel.h"
#include "kit/report.h"
#include "server/demodata.h"
#include "settlement/printlogic.h"
#include "settlement/settlementlogic.h"
#include "settlement/settlementreports.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
QByteArray g_pg;
QString g_path;
Built g_details, g_detailSum, g_individual, g_entries;
SettlementPrint::Filter g_filter;
const int kFirstRows = 100;
int g_detailRows = kFirstRows; // what the list read to show its first rows

Connection largeConnection(const char *name) { return Connection::open(largeSalesDatabase(g_pg, &g_path), QString::fromUtf8(name)); }

void BM_DetailsLogic(benchmark::State &state)
{
    Connection c = largeConnection("details");
    LazyQueryModel m;
    m.setQuery(c, g_details.sql, g_details.params); // warm
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        m.setQuery(c, g_details.sql, g_details.params);
        while (m.rowCount() < kFirstRows && m.canFetchMore())
            m.fetchMore();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        g_detailRows = m.rowCount();
        state.counters["rows"] = g_detailRows;
        m.clear();
    }
    c.close();
}

void BM_DetailsBare(benchmark::State &state)
{
    BareReader bare(g_path, g_pg, "bench");
    bare.read(g_details, g_detailRows);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        state.counters["rows"] = bare.read(g_details, g_detailRows);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void BM_DetailsFooterLogic(benchmark::State &state)
{
    Connection c = largeConnection("footer");
    LazyQueryModel m;
    m.setQuery(c, g_details.sql, g_details.params);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const Totals tot = m.totals({u"SH_AMT"_s});
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = double(tot.count);
    }
    c.close();
}

void BM_DetailsFooterBare(benchmark::State &state)
{
    BareReader bare(g_path, g_pg, "bench");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bare.read(g_detailSum, -1);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void BM_IndividualLogic(benchmark::State &state)
{
    Connection c = largeConnection("individual");
    int members = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const SettlementPrint::Individual all = SettlementPrint::individual(c, g_filter);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        members = int(all.rows.size());
        benchmark::DoNotOptimize(all.entryValues.size());
    }
    state.counters["members"] = members;
    c.close();
}

void BM_IndividualBare(benchmark::State &state)
{
    BareReader bare(g_path, g_pg, "bench");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        state.counters["members"] = bare.read(g_individual, -1);
        bare.read(g_entries, -1);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void BM_IndividualPdf(benchmark::State &state)
{
    Connection c = largeConnection("pdf");
    const SettlementPrint::Individual all = SettlementPrint::individual(c, g_filter);
    const QList<Report::Row> &rows = all.rows;
    const auto &entries = all.entryValues;
    const SettlementPrint::Period p = SettlementPrint::period(c, g_filter);
    QTemporaryDir dir;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Report::savePdf(dir.filePath(u"individual.pdf"_s), SettlementReports::individual(p, entries), rows);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["pages"] = rows.size();
    }
    c.close();
}
} // namespace

BENCHMARK(BM_DetailsLogic)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_DetailsBare)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_DetailsFooterLogic)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_DetailsFooterBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_IndividualLogic)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_IndividualBare)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_IndividualPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char **argv)
{
    // the PDF needs fonts, not a screen
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_pg = qgetenv("NURI_BENCH_PG");
    AppContext().buildNameTables();
    AppContext().LoginMode = u"1"_s;
    AppContext().UserCenter = u"0001"_s;
    AppContext().CompanyName = u"강남센터"_s;
    {
        Connection c = largeConnection("plan");
        // a file built before the settlement data was generated gets it now
        if (c.scalar(u"SELECT COUNT(*) FROM SU_HIS"_s).toLongLong() < 1000000) {
            const int lines = qEnvironmentVariableIsSet("NURI_BENCH_LINES") ? qEnvironmentVariableIntValue("NURI_BENCH_LINES") : 2000000;
            inTransaction(c, [&] { DemoData::generateSettlement(c, DemoData::Scale{lines / 10, lines / 40, lines}); });
            Schema::analyze(c);
        }
        // two years of entries of the center's members, as the center sees them
        const QDate thisMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        const Statement st = SettlementLogic::detailSpec().build({{u"edt_Week1"_s, thisMonth.addMonths(-30).toString(u"yyyyMM"_s)},
                                                                  {u"edt_Week2"_s, thisMonth.addMonths(-7).toString(u"yyyyMM"_s)},
                                                                  {u"cb_SCenter"_s, u"0001"_s}},
                                                                 c.dialect(), UserScope{u"0001"_s, {}});
        g_details = {st.sql, st.params};
        g_detailSum = {u"SELECT COUNT(*), SUM(SH_AMT) FROM ("_s + st.sql + u") T"_s, st.params};
        // the month of the latest generated period
        g_filter.period = thisMonth.addMonths(-7).toString(u"yyyyMMdd"_s);
        g_filter.center = u"0001"_s;
        const Statement ind = SettlementPrint::individualRows(g_filter);
        g_individual = {ind.sql, ind.params};
        const Statement ent = SettlementPrint::individualEntriesStatement(g_filter);
        g_entries = {ent.sql, ent.params};
        if (qEnvironmentVariableIsSet("NURI_BENCH_VERBOSE"))
            fprintf(stderr, "%s\n", qPrintable(st.sql));
        c.close();
    }
    runBenchmarks(argc, argv, "--benchmark_filter=.");
    return 0;
}
