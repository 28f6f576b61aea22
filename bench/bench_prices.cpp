// Supply prices over a large catalogue (20,000 products, 300 centers, a
// million center prices), as the user waits for them, each against the bare
// Qt driver doing the same work in the same run:
//  - the list "공급가설정" as head office searches it: from the search command
//    to the first 100 rows painted, against the first 100 rows of the same
//    statement;
//  - the dialog's price list of one center: every product read into the
//    grid's model, against reading the same statement;
//  - the dialog's save of 20,000 prices: the center's rows replaced, against
//    one DELETE and 20,000 prepared INSERTs in one transaction.
//
//   bench_prices                               (SQLite, built in /tmp first)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_prices
//                                (PostgreSQL: schema "bench_prices", filled on first run)
#include "benchdb.h"
#include "core/appcontext.h"
#include "core/querymodel.h"
#include "kit/datagrid.h"
#include "products/supplypricelogic.h"
#include "products/supplyprices.h"
#include "schema/schema.h"
#include "server/demodata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

namespace {

// Times the supply-price list screen and dialog against the bare Qt driver, with libpq also used
// on PostgreSQL. The list benchmarks stop a manual timer once the first 100 rows are in. Waiting
// for the footer, clearing and cancelling happen after the timer is read. The dialog benchmarks
// load center kCenter's price list and write g_saved back as that center's rows. main fills the
// catalogue only when it is missing, grants rights, prepares g_saved and shows the list, all
// before it runs the statically registered benchmarks.
Connection g_conn;
// Points at main's list. It is valid only while RunSpecifiedBenchmarks runs.
SupplyPriceList *g_list = nullptr;
// The center whose price list the dialog benchmarks read and replace.
const QString kCenter = QStringLiteral("1150");
// The rows written by both save benchmarks. main derives them from kCenter's loaded prices.
QList<SupplyPriceLogic::PriceRow> g_saved;

// The statement the list runs for head office without criteria.
Statement listStatement()
{
    // Uses the connection's dialect, so the SQL matches whichever backend is open.
    return SupplyPriceLogic::listSpec().build({}, g_conn.dialect(), {});
}

void BM_ListScreenFirst100(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        g_list->search();
        // With NURI_BENCH_NOPAINT set, painting is left out and only the search is timed.
        if (!qEnvironmentVariableIsSet("NURI_BENCH_NOPAINT"))
            g_list->grid()->repaint();
        benchmark::DoNotOptimize(g_list->grid()->rowCount());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        // The footer has to finish before the model is cleared, so that none of its work spills
        // into the next timed search.
        while (g_list->grid()->footerPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        g_list->model()->clear();
        state.ResumeTiming();
    }
}

// The same statement through the list's model alone (no screen, no footer).
void BM_ListModelFirst100(benchmark::State &state)
{
    const Statement st = listStatement();
    LazyQueryModel m;
    // Uses the same batch size that main gives the list's model.
    m.setBatchSize(100);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        m.setQuery(g_conn, st.sql, st.params);
        benchmark::DoNotOptimize(m.rowCount());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        m.clear();
    }
}

void BM_ListQtDriverFirst100(benchmark::State &state)
{
    const Statement st = listStatement();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(g_conn.db());
        // Forward-only mode lets the driver skip keeping earlier rows for scrolling back.
        q.setForwardOnly(true);
        q.prepare(st.sql);
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
        int n = 0;
        QVariant v;
        const int columns = q.record().count();
        // Reads every column of at most 100 rows. Each value is assigned to v so the reads are not
        // optimized away.
        while (n < 100 && q.next()) {
            for (int i = 0; i < columns; ++i)
                v = q.value(i);
            ++n;
        }
        benchmark::DoNotOptimize(v);
        // The time is taken before finish() and cancelRunning(), so dropping the rest of the
        // result is not counted.
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        q.finish();
        g_conn.cancelRunning();
    }
}

// PostgreSQL: the bare C library streaming the same statement (Qt's driver
// reads a whole result before the first row).
QByteArray g_pgConninfo;
// Skipped on SQLite. On PostgreSQL the unqualified table names resolve through search_path to the
// bench_prices schema that main fills.
void BM_ListLibpqFirst100(benchmark::State &state)
{
    if (g_pgConninfo.isEmpty()) {
        state.SkipWithError("PostgreSQL only");
        return;
    }
    const QByteArray sql = listStatement().sql.toUtf8();
    PGconn *pg = PQconnectdb(g_pgConninfo.constData());
    PQclear(PQexec(pg, "SET search_path TO bench_prices"));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PQsendQuery(pg, sql.constData());
        // Single-row mode is set right after the send, so each row arrives as its own
        // PGRES_SINGLE_TUPLE result.
        PQsetSingleRowMode(pg);
        int n = 0;
        PGresult *r;
        // Drains results until PQgetResult returns null, even after the cancel. The connection has
        // to be idle before the next PQsendQuery.
        while ((r = PQgetResult(pg))) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE && n < 100) {
                for (int i = 0; i < PQnfields(r); ++i)
                    benchmark::DoNotOptimize(PQgetvalue(r, 0, i));
                // The time is taken at the 100th row. The cancel request then asks the server to
                // stop, which keeps the drain short, and the n < 100 check skips any rows that
                // still arrive.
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

void BM_DialogLoad(benchmark::State &state)
{
    // The model is reused, and setRows replaces its rows on every iteration. The counter reports
    // the row count of the last load.
    SupplyPriceLogic::PriceListModel model;
    for (auto _ : state) {
        model.setRows(SupplyPriceLogic::load(g_conn, kCenter));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
}

void BM_DialogQtDriverRead(benchmark::State &state)
{
    const Statement st = SupplyPriceLogic::priceListStatement(kCenter);
    for (auto _ : state) {
        QSqlQuery q(g_conn.db());
        q.setForwardOnly(true);
        q.prepare(st.sql);
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
        QVariant v;
        while (q.next())
            for (int i = 0; i < 12; ++i)
                v = q.value(i);
        benchmark::DoNotOptimize(v);
    }
}

void BM_DialogSave(benchmark::State &state)
{
    for (auto _ : state) {
        // Each iteration replaces the center's rows with g_saved inside one transaction.
        const int n = inTransaction(g_conn, [&] { return SupplyPriceLogic::save(g_conn, kCenter, g_saved); });
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows"] = double(g_saved.size());
}

void BM_SaveQtDriver(benchmark::State &state)
{
    QSqlDatabase db = g_conn.db();
    // One date string serves as both P_DATE1 and P_DATE2.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    for (auto _ : state) {
        db.transaction();
        QSqlQuery del(db);
        // Deleting first makes each iteration replace the center's rows rather than adding to
        // them.
        del.prepare(QStringLiteral("DELETE FROM SSMOT_PRICE WHERE P_CENTER = :CD"));
        del.bindValue(QStringLiteral(":CD"), kCenter);
        del.exec();
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("INSERT INTO SSMOT_PRICE (P_CODE, P_CENTER, P_DATE1, P_DATE2, P_PRICE1, P_PRICE2, P_PRICE3, P_PRICE4, P_PRICE5, "
                                   "P_PRICE1X, P_PRICE2X, P_PRICE3X, P_PRICE4X, P_PRICE5X) VALUES (:P_CODE, :P_CENTER, :P_DATE1, :P_DATE2, "
                                   ":P_PRICE1, :P_PRICE2, :P_PRICE3, :P_PRICE4, :P_PRICE5, :P_PRICE1X, :P_PRICE2X, :P_PRICE3X, :P_PRICE4X, :P_PRICE5X)"));
        for (const SupplyPriceLogic::PriceRow &r : std::as_const(g_saved)) {
            ins.bindValue(0, r.code);
            ins.bindValue(1, kCenter);
            ins.bindValue(2, day);
            ins.bindValue(3, day);
            // Binds positionally in placeholder order: 4 to 8 take center prices 0 to 4, and 9 to
            // 13 take base prices 0 to 4. For example, t=2 binds index 6 (:P_PRICE3) and index 11
            // (:P_PRICE3X).
            for (int t = 0; t < 5; ++t) {
                ins.bindValue(4 + t, r.center[t]);
                ins.bindValue(9 + t, r.base[t]);
            }
            ins.exec();
        }
        db.commit();
    }
}

} // namespace

// The list benchmarks report the manual time set inside each loop.
BENCHMARK(BM_ListScreenFirst100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ListModelFirst100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ListQtDriverFirst100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ListLibpqFirst100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_DialogLoad)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DialogQtDriverRead)->Unit(benchmark::kMillisecond)->Iterations(10);
// Only 5 iterations, because each one rewrites all of the center's price rows.
BENCHMARK(BM_DialogSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveQtDriver)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConnectionSettings s;
    const QByteArray pg = qgetenv("NURI_BENCH_PG");
    g_pgConninfo = pg;
    const DemoData::CatalogueScale scale;
    // Ensures the schema, and regenerates demo data and the catalogue only when there are fewer
    // than scale.overrides price rows. Later runs reuse the data.
    auto fill = [&](Connection &c) {
        Schema::ensure(c);
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_PRICE")).toInt() < scale.overrides) {
            DemoData::load(c);
            DemoData::generateCatalogue(c, scale);
        }
    };
    // The PostgreSQL schema is created if missing and never dropped. The SQLite file also stays in
    // /tmp, so the catalogue survives between runs.
    if (!pg.isEmpty()) {
        s = benchSettings(pg);
        {
            Connection c = Connection::open(s, QStringLiteral("gen"));
            c.execRaw(QStringLiteral("CREATE SCHEMA IF NOT EXISTS bench_prices"));
            c.close();
        }
        s.schema = QStringLiteral("bench_prices");
    } else {
        s.sqlitePath = QStringLiteral("/tmp/nuri-bench-prices.db");
    }
    {
        Connection c = Connection::open(s, QStringLiteral("gen"));
        fill(c);
        c.close();
    }
    g_conn = Connection::open(s, QStringLiteral("bench"));
    Db::setMain(g_conn);
    // Head office with every right on the list.
    AppContext().LoginMode = QStringLiteral("0");
    AppContext().UserNo = QStringLiteral("10000");
    // Deleting before inserting leaves exactly one full-rights row for this user on this screen.
    g_conn.exec(QStringLiteral("DELETE FROM TAUTHOR WHERE R_CODE = '10000' AND P_CODE = 'FRMGOOD05'"));
    g_conn.exec(QStringLiteral("INSERT INTO TAUTHOR (R_CODE, P_CODE, P_RYN, P_IYN, P_MYN, P_DYN, P_PYN, P_EYN) "
                               "VALUES ('10000', 'FRMGOOD05', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"));
    // The dialog's save: every product deviating.
    g_saved = SupplyPriceLogic::load(g_conn, kCenter);
    // Price 3 becomes base[2] minus 100. A base of 5000, for example, is saved as 4900.
    for (SupplyPriceLogic::PriceRow &r : g_saved)
        SupplyPriceLogic::setPrice(r, 3, r.base[2] - 100);
    SupplyPriceList list;
    // The search reads batches of 100 rows, which matches the "first 100" that the list benchmarks
    // compare.
    list.model()->setBatchSize(100);
    list.resize(1200, 700);
    list.show();
    g_list = &list;
    fprintf(stderr, "%s: %lld products, %lld center prices\n", pg.isEmpty() ? "sqlite" : "postgres",
            g_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT")).toLongLong(),
            g_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_PRICE")).toLongLong());
    // The benchmarks were registered by the BENCHMARK macros above. Initialize parses any
    // --benchmark_* arguments before they run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    list.close();
    g_conn.close();
    return 0;
}
