// Center orders as the user waits for them, each against the bare C library
// (sqlite3 or libpq) in the same run:
// - saving an order of 20 lines (5 with their own address) through the order
//   rules with ORDER_CHECK and MAKE_ORDER_D2_ADD after the commit, against
//   the very statements and commits that save sent, replayed bare;
// - eight PostgreSQL workstations saving at once, against one alone;
// - 주문집계 of every grouping, 센터판매집계 (over the sales lines),
//   관리센터집계 and 관리지사집계, for a month (the screens' defaults) and a
//   year: from the search command to every row and the footer on screen,
//   against the bare library reading every row of the statement the screen
//   built;
// - 센터별 주문실적 and 추천실적 (procedure and list) against a hand-written
//   aggregate of the period's orders per center.
//
//   bench_orders                  (SQLite, /tmp/nuri-bench-2000000.db, orders added on first use)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_orders
#include "barereaders.h"
#include "benchdb.h"
#include "core/appcontext.h"
#include "core/querymodel.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "orders/orderlogic.h"
#include "orders/ordersummary.h"
#include "server/procedures.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

// Runs paired benchmarks that put the application's order code next to the bare library in one
// process. One pair saves the same order through OrderLogic and by replaying the statements
// recorded from one such save. The other pairs time a list screen's search against BareReader
// reading the statement that screen built. main opens the large sales database, grants rights and
// shows six screens offscreen. It then builds a fresh save database, makes the order and records
// one save. record() has to run before BM_BareOrderSave, because that benchmark replays g_sent and
// renumbers values by g_sentNumber.
QString g_path;
// Connection string taken from NURI_BENCH_PG. When it is empty, SQLite is used, the bare side is
// labelled sqlite3 and the eight-workstation benchmark is not registered.
QByteArray g_pg;
Connection g_conn;
// These point at screens that live on main's stack, so they are valid only while runBenchmarks
// runs.
ListScreen *g_orders = nullptr, *g_sales = nullptr, *g_managed = nullptr, *g_branches = nullptr, *g_performance = nullptr,
           *g_line = nullptr;

// Returns the date `back` days before today as yyyy/MM/dd, so day(0) is today and day(365) is one
// year earlier.
QString day(int back) { return QDate::currentDate().addDays(-back).toString(QStringLiteral("yyyy/MM/dd")); }
// Returns the first day of the current month, which is the start of the "a month" span.
QString monthStart()
{
    const QDate t = QDate::currentDate();
    return QDate(t.year(), t.month(), 1).toString(QStringLiteral("yyyy/MM/dd"));
}

// One screen case. `screen` holds the address of a global pointer, so the screen is looked up only
// when the benchmark runs. `values` are the criteria keys and their texts. `procedure` makes the
// bare side read the hand-written aggregate instead of the screen's own statement.
struct Case
{
    std::string name;
    ListScreen **screen;
    QList<QPair<QString, QString>> values;
    bool procedure = false;
};

// Yields 19 cases: 5 groupings × 2 spans, then 4 screens × 2 spans, then one 추천실적 case.
QList<Case> cases()
{
    QList<Case> c;
    const QList<QPair<QString, QString>> month{{QStringLiteral("edt_SDate1"), monthStart()}, {QStringLiteral("edt_SDate2"), day(0)}};
    const QList<QPair<QString, QString>> year{{QStringLiteral("edt_SDate1"), day(365)}, {QStringLiteral("edt_SDate2"), day(0)}};
    const char *types[] = {"day", "month", "center", "product", "marked products"};
    for (int t = 0; t < 5; ++t)
        for (const auto &[span, values] : {std::pair{"a month", month}, std::pair{"a year", year}}) {
            QList<QPair<QString, QString>> v = values;
            // The grouping's 1-based index goes into cb_Type, so "product", which is at index 3,
            // is set as "4".
            v << QPair<QString, QString>{QStringLiteral("cb_Type"), QString::number(t + 1)};
            c << Case{std::string("주문집계/by ") + types[t] + ", " + span, &g_orders, v};
        }
    for (const auto &[span, values] : {std::pair{"a month", month}, std::pair{"a year", year}}) {
        c << Case{std::string("센터판매집계/") + span, &g_sales, values};
        c << Case{std::string("관리센터집계/") + span, &g_managed, values};
        c << Case{std::string("관리지사집계/") + span, &g_branches, values};
        c << Case{std::string("센터별 주문실적/") + span, &g_performance, values, true};
    }
    // The 추천실적 case covers only the month span, and it adds the center code and name to the
    // criteria.
    QList<QPair<QString, QString>> line = month;
    line << QPair<QString, QString>{QStringLiteral("edt_Center"), QStringLiteral("2001")}
         << QPair<QString, QString>{QStringLiteral("edt_CenterNm"), QStringLiteral("센터2001")};
    c << Case{"추천실적/a month", &g_line, line, true};
    return c;
}

// Clears the screen's model first so that each search starts with no rows, then sets the criteria
// in the order the case lists them.
void apply(const Case &c)
{
    ListScreen *s = *c.screen;
    s->model()->clear();
    for (const auto &[key, value] : c.values)
        s->criteria()->setValue(key, value);
}

// From the search command to every row and the footer on screen.
void BM_Screen(benchmark::State &state, const Case &c)
{
    ListScreen *s = *c.screen;
    // once untimed: both sides start from a warm cache
    apply(c);
    s->search();
    // Only the span from search to the painted footer is timed, because UseManualTime is set and
    // SetIterationTime receives that span. Applying the criteria runs with timing paused.
    for (auto _ : state) {
        state.PauseTiming();
        apply(c);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s->search();
        // Waits until the footer is finished. Each pass blocks for at most 50 ms while waiting for
        // events, so the loop keeps checking.
        while (s->grid()->footerPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // repaint() paints at once rather than scheduling a paint, so painting falls inside the
        // timed span.
        s->grid()->repaint();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        // Records the row count of the last iteration, which lets it be compared with the bare
        // side's count.
        state.counters["rows"] = s->grid()->rowCount();
    }
}

// The statement a case's screen built (its procedure run once first).
Built built(const Case &c)
{
    // Runs the real search so that the model holds the statement and parameters the screen
    // produced.
    apply(c);
    (*c.screen)->search();
    Built b{(*c.screen)->model()->sql(), (*c.screen)->model()->params()};
    if (c.procedure) {
        // the hand-written aggregate: the period's approved orders per center
        b.sql = QStringLiteral("SELECT B.O_CENCODE, SUM(CASE WHEN B.O_SELLGUBUN = '1' THEN A.D_AMOUNT ELSE 0 END), "
                               "SUM(CASE WHEN B.O_SELLGUBUN = '1' THEN A.D_QTY * A.D_PV ELSE 0 END), "
                               "SUM(CASE WHEN B.O_SELLGUBUN = '2' THEN A.D_AMOUNT ELSE 0 END), "
                               "SUM(CASE WHEN B.O_SELLGUBUN = '2' THEN A.D_QTY * A.D_PV ELSE 0 END) "
                               "FROM ORDER_M B JOIN ORDER_D A ON (A.D_ONO = B.O_ONO) "
                               "WHERE B.O_USE = '1' AND B.O_JUNGDATE >= :F AND B.O_JUNGDATE <= :T GROUP BY B.O_CENCODE");
        // These are the criteria values after apply(), so :F and :T take the case's own date span.
        const auto values = (*c.screen)->criteria()->values();
        b.params = {{QStringLiteral(":F"), values.value(QStringLiteral("edt_SDate1"))}, {QStringLiteral(":T"), values.value(QStringLiteral("edt_SDate2"))}};
    }
    if (qEnvironmentVariableIsSet("NURI_BENCH_VERBOSE"))
        fprintf(stderr, "%s:\n  %s\n", c.name.c_str(), qPrintable(b.sql));
    (*c.screen)->model()->clear();
    return b;
}

void BM_Bare(benchmark::State &state, const Case &c)
{
    // Builds the statement once, outside the timed loop.
    const Built b = built(c);
    BareReader bare(g_path, g_pg, "bench");
    // once untimed: both sides start from a warm cache
    bare.read(b, -1);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // read returns the number of rows read, and that number is reported as the "rows" counter.
        const int n = bare.read(b, -1);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = n;
    }
}

// ---- saving an order ------------------------------------------------------

ConnectionSettings g_saveSettings;
// Connection to the separate save database, so saved orders never land in the large sales
// database.
Connection g_save;
// A single order, built once and saved on every iteration. Each save returns its own order number.
OrderLogic::Order g_order;

// Builds the same order every time: a fixed header, the center fields that applyCenter fills from
// "0002", 20 lines and a delivery fee.
OrderLogic::Order makeOrder(const Connection &c)
{
    OrderLogic::Order o;
    o.header = {{QStringLiteral("O_DATE"), QStringLiteral("2027/01/05")}, {QStringLiteral("O_JUNGDATE"), QStringLiteral("2027/01/05")},
                {QStringLiteral("O_OFF"), QStringLiteral("0")}, {QStringLiteral("O_ACCCHECK"), QStringLiteral("2")},
                {QStringLiteral("O_REM"), QStringLiteral("정기 주문")}};
    OrderLogic::applyCenter(c, QStringLiteral("0002"), o.header);
    for (int i = 0; i < 20; ++i) {
        // The product code is "100" plus (1 + i % 14) padded to two digits. So i=0 gives "10001",
        // i=13 gives "10014", and i=14 wraps back to "10001".
        Document::Line l = Document::lineFromProduct(c, Document::order(), QStringLiteral("100%1").arg(1 + i % 14, 2, 10, QLatin1Char('0')),
                                                     QStringLiteral("3"), QStringLiteral("0002"));
        l.serial = i + 1;
        // Quantities cycle through 1 to 5.
        l.qty = 1 + i % 5;
        // Lines with i = 0, 4, 8, 12 and 16 each get their own address, which makes 5 of the 20
        // lines.
        if (i % 4 == 0)
            l.address = Document::Address{QStringLiteral("2027/01/07"), QStringLiteral("박바다"), QStringLiteral("02-1"), QStringLiteral("010-2"),
                                          QStringLiteral("463-400"), QStringLiteral("경기도 성남시"), QStringLiteral("분당구")};
        o.lines << l;
    }
    o.deliveryFee = 3000;
    return o;
}

QString saveOnce(Connection &c)
{
    // The save commits inside inTransaction. afterSave runs after that commit, outside the
    // transaction.
    const QString ono = inTransaction(c, [&] { return OrderLogic::save(c, g_order, DialogMode::New, QStringLiteral("10002")); });
    // Any nonzero result from afterSave becomes a DbError.
    if (OrderLogic::afterSave(c, ono, DialogMode::New, QStringLiteral("127.0.0.1")) != 0)
        throw DbError(QStringLiteral("procedure failed"));
    return ono;
}

void BM_OrderSave(benchmark::State &state)
{
    // Every iteration adds a new order, so the save tables grow over the 200 iterations.
    for (auto _ : state)
        benchmark::DoNotOptimize(saveOnce(g_save));
    // Reports one item per iteration, which gives a rate in orders per second.
    state.SetItemsProcessed(state.iterations());
}

// Eight workstations saving orders of one day at once.
void BM_EightWorkstations(benchmark::State &state)
{
    // 8 workers × 25 saves = 200 orders per iteration. Each worker gets its own Connection opened
    // from g_saveSettings.
    const int workers = 8, each = 25;
    for (auto _ : state) {
        const int failures = runBenchWorkstations(g_saveSettings, workers, [&](Connection &c) {
            for (int i = 0; i < each; ++i)
                saveOnce(c);
        });
        if (failures)
            state.SkipWithError("a workstation failed");
    }
    // Counts all saves from every worker, so the rate covers the workstations together.
    state.SetItemsProcessed(state.iterations() * workers * each);
}

// What one save sent, in order.
struct Sent
{
    QString sql;
    Params params;
};
// Filled only by record(): every statement that one save sent, in the order it was sent.
QList<Sent> g_sent;
// The order number of the recorded save. renumbered() uses it to find the values that belong to
// that order.
QString g_sentNumber;

// The tracer is static on Connection. It is installed around exactly one save, including
// afterSave, and then cleared so that later saves are not appended.
void record()
{
    Connection::setTracer([](const QString &sql, const Params &p) { g_sent << Sent{sql, p}; });
    g_sentNumber = saveOnce(g_save);
    Connection::setTracer({});
}

// The recorded values with another order number.
QVariant renumbered(const QVariant &v, const QString &ono)
{
    // Only strings can carry the order number. Every other value passes through unchanged.
    if (v.typeId() != QMetaType::QString)
        return v;
    QString s = v.toString();
    // Replaces only a leading recorded number and keeps the rest. A value such as <recorded>01
    // becomes <ono>01, while a value that merely contains the number elsewhere is left as it is.
    return s.startsWith(g_sentNumber) ? QVariant(ono + s.mid(g_sentNumber.size())) : v;
}

int g_bare = 0;
// Gives each replay its own number, for example "B000000001" on the first call. The replays
// therefore write distinct keys.
QString nextBareNumber() { return QStringLiteral("B%1").arg(++g_bare, 9, 10, QLatin1Char('0')); }

void BM_BareOrderSave(benchmark::State &state)
{
    // Opens the save database: the SQLite path, or PostgreSQL through g_pg with the schema name
    // that saveDatabase created.
    BareWriter w(g_saveSettings.sqlitePath, g_pg, "bench_orders");
    for (auto _ : state) {
        const QString ono = nextBareNumber();
        for (const Sent &s : g_sent) {
            Params values;
            // Builds a new parameter set for each statement, so the recorded values in g_sent are
            // never changed.
            for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
                values.insert(it.key(), renumbered(it.value(), ono));
            w.exec(s.sql, values);
        }
    }
}

// Starts each run from a fresh save database. On PostgreSQL it drops and recreates the
// bench_orders schema. On SQLite it deletes the file and its WAL file. The schema and demo data
// are then loaded into it.
ConnectionSettings saveDatabase()
{
    ConnectionSettings s;
    if (!g_pg.isEmpty()) {
        s = benchSettings(g_pg);
        Connection c = Connection::open(s, QStringLiteral("gen"));
        c.execRaw(QStringLiteral("DROP SCHEMA IF EXISTS bench_orders CASCADE"));
        c.execRaw(QStringLiteral("CREATE SCHEMA bench_orders"));
        c.close();
        s.schema = QStringLiteral("bench_orders");
    } else {
        s.sqlitePath = QStringLiteral("/tmp/nuri-bench-orders.db");
        QFile::remove(s.sqlitePath);
        QFile::remove(s.sqlitePath + QStringLiteral("-wal"));
    }
    Connection c = Connection::open(s, QStringLiteral("gen"));
    Schema::ensure(c);
    DemoData::load(c);
    c.close();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is already set, so the screens can be shown and
    // painted without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_pg = qgetenv("NURI_BENCH_PG");
    // Returns the settings of the large sales database and stores its SQLite path in g_path.
    const ConnectionSettings s = largeSalesDatabase(g_pg, &g_path);
    g_conn = Connection::open(s, QStringLiteral("bench"));
    // Orders are generated only when there is no center with a code of '2001' or above. Later runs
    // reuse them.
    if (g_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CENTER WHERE C_CODE >= '2001'")).toInt() == 0)
        DemoData::generateOrders(g_conn, DemoData::OrderScale{});
    Db::setMain(g_conn);
    // head office: every center
    AppContextData &ctx = AppContext();
    ctx.LoginMode = QStringLiteral("0");
    ctx.UserNo = QStringLiteral("10000");
    ctx.UserCenter.clear();
    ctx.LocalIp = QStringLiteral("127.0.0.1");
    ctx.buildNameTables();
    // Deleting before inserting means a rerun leaves exactly one full-rights row per screen for
    // this user.
    for (const char *screen : {"FRMCENT23", "FRMCENT02", "FRMCENT342", "FRMCENT322", "FRMCENT25", "FRMCENT28"}) {
        const Params p{{QStringLiteral(":R"), ctx.UserNo}, {QStringLiteral(":P"), QString::fromUtf8(screen)}};
        g_conn.exec(QStringLiteral("DELETE FROM TAUTHOR WHERE R_CODE = :R AND P_CODE = :P"), p);
        g_conn.exec(QStringLiteral("INSERT INTO TAUTHOR (R_CODE, P_CODE, P_RYN, P_IYN, P_MYN, P_DYN, P_PYN, P_EYN) VALUES (:R, :P, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"), p);
    }
    // The screens have to outlive runBenchmarks, because the global pointers and cases refer to
    // them.
    OrderSummaryScreen orders;
    CenterSummaryScreen sales(OrderSummary::CenterSummary::Sales), managed(OrderSummary::CenterSummary::ManagingCenter),
        branches(OrderSummary::CenterSummary::ManagingBranch);
    OrderPerformanceScreen performance(OrderPerformanceScreen::Kind::Centers), line(OrderPerformanceScreen::Kind::Line);
    g_orders = &orders;
    g_sales = &sales;
    g_managed = &managed;
    g_branches = &branches;
    g_performance = &performance;
    g_line = &line;
    for (ListScreen *screen : {static_cast<ListScreen *>(&orders), static_cast<ListScreen *>(&sales), static_cast<ListScreen *>(&managed),
                               static_cast<ListScreen *>(&branches), static_cast<ListScreen *>(&performance), static_cast<ListScreen *>(&line)}) {
        // Gives the grids a real size and shows them, so that repaint() actually draws rows.
        screen->resize(1400, 800);
        screen->show();
    }
    fprintf(stderr, "database: %s, %lld order lines, %lld sale lines\n", g_pg.isEmpty() ? qPrintable(g_path) : g_pg.constData(),
            g_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ORDER_D")).toLongLong(),
            g_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SSODT")).toLongLong());

    // The save benchmarks use their own database, so the large one is never written to.
    g_saveSettings = saveDatabase();
    g_save = Connection::open(g_saveSettings, QStringLiteral("save"));
    // The order's products and center are read from the save database, which is where the saves
    // will run.
    g_order = makeOrder(g_save);
    // Records the statements that BM_BareOrderSave will replay. This has to happen before the
    // benchmarks run.
    record();

    const char *bare = g_pg.isEmpty() ? "sqlite3" : "libpq";
    benchmark::RegisterBenchmark("save/order rules", BM_OrderSave)->Unit(benchmark::kMillisecond)->Iterations(200);
    benchmark::RegisterBenchmark((std::string(bare) + "/the same statements").c_str(), BM_BareOrderSave)->Unit(benchmark::kMillisecond)->Iterations(200);
    // Registered only on PostgreSQL. Real time is used because the work runs on other threads.
    if (!g_pg.isEmpty())
        benchmark::RegisterBenchmark("save/eight workstations", BM_EightWorkstations)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    for (const Case &c : cases()) {
        // Defaults to 3 iterations. NURI_BENCH_ITER can change this for the screen side and the
        // bare side alike.
        benchmark::RegisterBenchmark(("screen/" + c.name).c_str(), BM_Screen, c)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(qEnvironmentVariableIsSet("NURI_BENCH_ITER") ? qEnvironmentVariableIntValue("NURI_BENCH_ITER") : 3);
        benchmark::RegisterBenchmark((std::string(bare) + "/" + c.name).c_str(), BM_Bare, c)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(qEnvironmentVariableIsSet("NURI_BENCH_ITER") ? qEnvironmentVariableIntValue("NURI_BENCH_ITER") : 3);
    }
    runBenchmarks(argc, argv, "--benchmark_filter=.");
    performance.close();
    line.close();
    g_save.close();
    g_conn.close();
    return 0;
}
