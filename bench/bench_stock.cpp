// Member releases as the clerk waits for them: 50 ticked lines released
// from the center (batch key, staging, the procedure writing header and
// lines, booking the sale lines and moving stock, the commit) through the
// release rules, against the bare SQLite C library or libpq writing the same
// result (header, 50 lines, 50 bookings, 50 stock upserts) in one
// transaction, in the same run. And the candidate search of one center over
// ten days on the large data set to the rows the screen shows first, against
// the bare library reading as many rows of the same statement. And the
// center stock screen on the large data set: the current stock of every
// center to the rows the grid shows first, and one center's movement over a
// month (every row: the footer adds them up), each against the bare library
// running the same statement.
//
//   bench_stock                 (SQLite files in /tmp)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_stock
#include "barereaders.h"
#include "benchdb.h"
#include "core/querymodel.h"
#include "core/rowsmodel.h"
#include "orders/centerstocklogic.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "stock/movelogic.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {


QByteArray g_pg;
ConnectionSettings g_settings;
Connection g_conn;
QList<MoveLogic::Ticked> g_ticked;
const int kLines = 50;

// A database of its own with the demo data and one paid, approved sale of
// 50 lines whose quantities never run out.
ConnectionSettings releaseDatabase()
{
    // Starts from default settings; with a PostgreSQL connection string the schema bench_stock is
    // dropped with all its tables and made again, so each run starts from an empty schema.
    ConnectionSettings st;
    if (!g_pg.isEmpty()) {
        st = benchSettings(g_pg);
        // This connection is opened before st.schema is set, so it works outside bench_stock while
        // dropping and creating it.
        Connection c = Connection::open(st, u"gen"_s);
        c.execRaw(u"DROP SCHEMA IF EXISTS bench_stock CASCADE"_s);
        c.execRaw(u"CREATE SCHEMA bench_stock"_s);
        c.close();
        // Set only after the schema exists, so every later connection opened with these settings
        // works inside it.
        st.schema = u"bench_stock"_s;
    } else {
        // With SQLite the fixed file is deleted together with its -wal and -shm companions, so no
        // journal left from an earlier run is applied to the new file.
        st.sqlitePath = u"/tmp/nuri-bench-stock.db"_s;
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(st.sqlitePath + QString::fromUtf8(suffix));
    }
    // Opened with the final settings: the tables are ensured and the demo data loaded before the
    // benchmark's own sale is added.
    Connection c = Connection::open(st, u"gen"_s);
    Schema::ensure(c);
    DemoData::load(c);
    // The header of sale 2701050001, dated 20270105 in center 0001; the lines below and the
    // candidate search in main use this order number.
    c.exec(u"INSERT INTO SSOMT (O_ONO, O_DNO, O_DNAME, O_ACCNO, O_ACCNAME, O_CENCODE, O_CENNAME, O_DATE, O_JUNGDATE, O_USE, O_OUTSTATUS, "
             "O_ACCCHECK, O_SELLGUBUN, O_OFF, O_PAYGUBUN, O_RNAME) VALUES ('2701050001', '10001', '김하늘', '50000', '소비자', '0001', "
             "'강남센터', '20270105', '20270105', '1', '1', '1', '1', '0', '1', '김하늘')"_s);
    // Line i copies product "100" plus i cycled over 01 to 14 (i = 1 gives 10001, i = 14 gives
    // 10014, i = 15 gives 10001 again), with serial i and D_ONOSN as the order number plus i in
    // three digits (i = 7 gives 2701050001007); the quantity of 1000000000 lets every repeated
    // release of one piece still find quantity left.
    for (int i = 1; i <= kLines; ++i)
        c.exec(u"INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_TYPE1, D_TYPE2, D_VATYN, D_QTY, D_PRICE, D_AMOUNT, D_PV, "
                 "D_BV, D_PRICE1, D_PRICE2, D_PRICE3, D_PRICE4, D_DELICHECK) SELECT '2701050001', :N, :K, G_PCODE, G_NAME, '', '', G_VATYN, "
                 "1000000000, G_PRICE1, G_PRICE1, G_PV, G_BV, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, '01' FROM SSMOT WHERE G_PCODE = :C"_s,
               {{u":N"_s, i}, {u":K"_s, u"2701050001%1"_s.arg(i, 3, 10, QLatin1Char('0'))}, {u":C"_s, u"100%1"_s.arg(1 + (i - 1) % 14, 2, 10, QLatin1Char('0'))}});
    // Closed here; main opens g_conn on the returned settings.
    c.close();
    return st;
}

// The release date matches the sale's date, and user and center match the header inserted above.
MoveLogic::Options options()
{
    MoveLogic::Options o;
    o.date = u"20270105"_s;
    o.parcelTerms = u"P"_s;
    o.user = u"10001"_s;
    o.center = u"0001"_s;
    return o;
}

void BM_ReleaseLogicNoHistory(benchmark::State &state);

// Each iteration runs a whole release of the same 50 ticked lines into g_conn, timed by the wall
// clock since no manual time is set; the rows of every release stay in the database, so later
// iterations run on more data.
void BM_ReleaseLogic(benchmark::State &state)
{
    for (auto _ : state) {
        const MoveLogic::Result r = MoveLogic::run(g_conn, MoveLogic::Side::Release, g_ticked, options());
        if (!r.ok)
            state.SkipWithError(qPrintable(r.message));
    }
    // Counting 50 items per iteration makes the reported rate a rate of lines.
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The same without the change history.
void BM_ReleaseLogicNoHistory(benchmark::State &state)
{
    // The guard lives for the whole call, so every iteration of the shared body runs under it.
    const HistoryOff off(g_conn);
    BM_ReleaseLogic(state);
}

// The same result written by hand: header, lines, bookings, stock.
QList<QPair<QString, Params>> bareRelease(const QString &no)
{
    // Only builds the statements; BM_BareRelease executes them, so building them is part of its
    // timed iteration.
    QList<QPair<QString, Params>> out;
    // Each ticked line releases one piece, so the header's amount and PV are the plain sums of the
    // lines' D_PRICE and D_PV.
    double amount = 0, pv = 0;
    for (const MoveLogic::Ticked &t : g_ticked) {
        amount += t.values.value(u"D_PRICE"_s).toDouble();
        pv += t.values.value(u"D_PV"_s).toDouble();
    }
    // The VAT is the amount divided by 11 and truncated (110000 gives 10000); :P fills both the PV
    // and the BV totals.
    out << qMakePair(u"INSERT INTO TCHULGOH (E_ONO, E_DATE, E_REQDATE, E_GUBUN, E_OUT_YN, E_RE_YN, E_STOCK, E_CENTER, E_DNO, E_DNAME, E_ACCNO, "
                       "E_ACCNAME, E_RNAME, E_RTEL, E_RHP, E_RPOST, E_RADDR1, E_RADDR2, E_RMK, E_ACCCHECK, E_DELICHECK, E_REASON, E_FREE, E_TSEL, "
                       "E_TQTY, E_TAMT, E_TVAT, E_TPV, E_TBV, E_GYN, E_DELIVERY, IN_USER, IN_DATE) VALUES (:O, '20270105', '20270105', '01', "
                       "'Y', '', '0001', '0001', '10001', '김하늘', '50000', '소비자', '김하늘', '', '', '', '', '', '', '1', '01', '', '', '', "
                       ":Q, :A, :V, :P, :P, '', '', '10001', CURRENT_TIMESTAMP)"_s,
                     Params{{u":O"_s, no}, {u":Q"_s, kLines}, {u":A"_s, amount}, {u":V"_s, std::trunc(amount / 11)}, {u":P"_s, pv}});
    // Lines are numbered from 1, and E_ONOSN is the release number plus that number in three
    // digits.
    int n = 0;
    for (const MoveLogic::Ticked &t : g_ticked) {
        // Reads one field of the ticked row; a field the row lacks gives an invalid QVariant.
        const auto v = [&](const char *f) { return t.values.value(QString::fromUtf8(f)); };
        ++n;
        // One piece per line, so E_PRICE and E_AMOUNT are both the line's price; D_ONOSN ties the
        // line back to the sale line it releases.
        out << qMakePair(u"INSERT INTO TCHULGOD (E_ONO, E_SERIALNO, E_ONOSN, E_CHAR, E_GCODE, E_TYPE1, E_TYPE2, E_GNAME, E_GRADE, E_VATYN, E_QTY, "
                           "E_PV, E_BV, E_PRICE, E_AMOUNT, E_PRICE1, E_PRICE2, E_PRICE3, E_PRICE4, E_PRICE5, E_PAYGUBUN, E_SET, E_OUTDATE, E_BAN, "
                           "D_ONOSN, T_ONOSN, F_ONOSN, E_OFF, E_SELLGUBUN) VALUES (:O, :N, :K, '1', :G, '', '', :NM, '', :VAT, 1, :PV, :BV, :PR, "
                           ":PR, :P1, :P2, :P3, :P4, 0, '1', '', '20270105', 0, :S, '', '', '0', '1')"_s,
                         Params{{u":O"_s, no}, {u":N"_s, n}, {u":K"_s, no + u"%1"_s.arg(n, 3, 10, QLatin1Char('0'))}, {u":G"_s, v("D_GCODE")},
                                {u":NM"_s, v("D_GNAME")}, {u":VAT"_s, v("D_VATYN")}, {u":PV"_s, v("D_PV")}, {u":BV"_s, v("D_BV")},
                                {u":PR"_s, v("D_PRICE")}, {u":P1"_s, v("D_PRICE1")}, {u":P2"_s, v("D_PRICE2")}, {u":P3"_s, v("D_PRICE3")},
                                {u":P4"_s, v("D_PRICE4")}, {u":S"_s, v("D_ONOSN")}});
        // Books one more released piece only while the sale line has at least one piece left; with
        // the quantity set in releaseDatabase the condition always holds.
        out << qMakePair(u"UPDATE SSODT SET D_OQTY = D_OQTY + 1 WHERE D_ONOSN = :S AND (D_QTY - D_GQTY - D_CQTY - D_DQTY - D_OQTY) >= 1"_s,
                         Params{{u":S"_s, v("D_ONOSN")}});
        // The first release of a product in center 0001 inserts -1 and later ones add -1 through
        // excluded, the proposed row; the upsert form is shared by SQLite and PostgreSQL and needs
        // a unique key over the four conflict columns.
        out << qMakePair(u"INSERT INTO TCURJEGO (M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, M_AQTY) VALUES ('0001', :G, '', '', -1) "
                           "ON CONFLICT (M_CENTER, M_GCODE, M_TYPE1, M_TYPE2) DO UPDATE SET M_AQTY = TCURJEGO.M_AQTY + excluded.M_AQTY"_s,
                         Params{{u":G"_s, v("D_GCODE")}});
    }
    // One header and three statements for each of the 50 lines: 151 in all.
    return out;
}

// Counts bare releases across runs so each gets its own number: the seventh is "X" plus 7 padded
// to ten digits, X0000000007.
int g_bare = 0;

void BM_BareRelease(benchmark::State &state)
{
    // Writes into the same release database as the logic benchmarks, in schema bench_stock when
    // PostgreSQL is used.
    BareWriter w(g_settings.sqlitePath, g_pg, "bench_stock");
    for (auto _ : state) {
        const QString no = u"X%1"_s.arg(++g_bare, 10, 10, QLatin1Char('0'));
        // Each release is one transaction, its 151 statements executed one at a time between BEGIN
        // and COMMIT.
        w.exec(u"BEGIN"_s, {});
        for (const auto &[sql, params] : bareRelease(no))
            w.exec(sql, params);
        w.exec(u"COMMIT"_s, {});
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// ---- the candidate search on the large data set ----------------------------

QString g_path;
// Built in main from the candidate statement of center 0001.
Built g_search;
// Stays -1 until BM_CandidatesLogic has run; BM_CandidatesBare then reads that many rows, or every
// row when it is still -1.
int g_firstRows = -1; // what the screen shows first

void BM_CandidatesLogic(benchmark::State &state)
{
    // Opening also records the large database's file path in g_path for the bare reader.
    Connection c = Connection::open([] {
        ConnectionSettings st = largeSalesDatabase(g_pg, &g_path);
        return st;
    }(), u"search"_s);
    RowsModel m;
    // An untimed first load, so the timed ones do not pay for a cold cache.
    m.load(c, {g_search.sql, g_search.params}); // warm
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        m.load(c, {g_search.sql, g_search.params});
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = m.rowCount();
        g_firstRows = m.rowCount();
    }
    c.close();
}

void BM_CandidatesBare(benchmark::State &state)
{
    BareReader bare(g_path, g_pg, "bench");
    // An untimed read to warm the cache, as the logic benchmark does.
    bare.read(g_search, g_firstRows);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const int n = bare.read(g_search, g_firstRows);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = n;
    }
}

// ---- the center stock screen on the large data set -------------------------

Built g_current, g_movement;
// Both -1 until the logic benchmarks set them; -1 makes a bare or driver read take every row.
int g_currentRows = -1, g_movementRows = -1;

Connection largeConnection(const char *name)
{
    return Connection::open(largeSalesDatabase(g_pg, &g_path), QString::fromUtf8(name));
}

void BM_CurrentStockLogic(benchmark::State &state)
{
    Connection c = largeConnection("current");
    LazyQueryModel m;
    // Untimed warm-up; in the loop, what the model holds right after setQuery is taken as the rows
    // the grid shows first, and clear empties it between iterations.
    m.setQuery(c, g_current.sql, g_current.params); // warm
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        m.setQuery(c, g_current.sql, g_current.params);
        g_currentRows = m.rowCount();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = g_currentRows;
        m.clear();
    }
    c.close();
}

void BM_CurrentStockBare(benchmark::State &state)
{
    BareReader bare(g_path, g_pg, "bench");
    bare.read(g_current, g_currentRows);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        state.counters["rows"] = bare.read(g_current, g_currentRows);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

// The same statement through Qt's driver, its values read as the model reads them.
int driverRead(const Connection &c, const Built &b, int limit)
{
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    q.prepare(b.sql);
    for (auto it = b.params.cbegin(); it != b.params.cend(); ++it)
        q.bindValue(it.key(), it.value());
    q.exec();
    // The column count comes from the executed query's record.
    const int cols = q.record().count();
    int n = 0;
    QVariant v;
    while ((limit < 0 || n < limit) && q.next()) {
        for (int i = 0; i < cols; ++i)
            v = q.value(i);
        ++n;
    }
    benchmark::DoNotOptimize(v);
    return n;
}

void BM_CurrentStockDriver(benchmark::State &state)
{
    Connection c = largeConnection("current-driver");
    driverRead(c, g_current, g_currentRows);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        state.counters["rows"] = driverRead(c, g_current, g_currentRows);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        // Called after each read, whose row limit can stop it before the statement's last row.
        c.cancelRunning();
    }
    c.close();
}

void BM_MovementDriver(benchmark::State &state)
{
    Connection c = largeConnection("movement-driver");
    driverRead(c, g_movement, -1);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        state.counters["rows"] = driverRead(c, g_movement, -1);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    c.close();
}

void BM_MovementLogic(benchmark::State &state)
{
    Connection c = largeConnection("movement");
    LazyQueryModel m;
    // Fetches batch after batch until none is left, since the movement footer adds up every row.
    auto all = [&] {
        m.setQuery(c, g_movement.sql, g_movement.params);
        while (m.canFetchMore())
            m.fetchMore({});
        return m.rowCount();
    };
    all(); // warm
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        g_movementRows = all();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = g_movementRows;
        m.clear();
    }
    c.close();
}

void BM_MovementBare(benchmark::State &state)
{
    BareReader bare(g_path, g_pg, "bench");
    bare.read(g_movement, -1);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        state.counters["rows"] = bare.read(g_movement, -1);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

} // namespace

// Registered, and so run, in this order: each logic benchmark before the bare and driver ones that
// read its row count, and BM_CandidatesLogic before BM_CandidatesBare.
BENCHMARK(BM_CurrentStockLogic)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_CurrentStockBare)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_CurrentStockDriver)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_MovementLogic)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_MovementDriver)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_MovementBare)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
// No manual time for the release benchmarks: the whole iteration is timed.
BENCHMARK(BM_ReleaseLogic)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReleaseLogicNoHistory)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareRelease)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CandidatesLogic)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_CandidatesBare)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Read first: releaseDatabase and largeSalesDatabase both choose SQLite or PostgreSQL by it.
    g_pg = qgetenv("NURI_BENCH_PG");
    g_settings = releaseDatabase();
    g_conn = Connection::open(g_settings, u"bench"_s);
    {
        RowsModel m;
        // Candidates of the benchmark's own order in January 2027, sale lines only, with no user
        // scope; each of the 50 lines should come back once.
        m.load(g_conn, MoveLogic::candidates(MoveLogic::Side::Release,
                                             {{u"edt_SDate1"_s, u"20270101"_s}, {u"edt_SDate2"_s, u"20270131"_s}, {u"chk_Sale"_s, u"Y"_s},
                                              {u"edt_ONO"_s, u"2701050001"_s}},
                                             g_conn.dialect(), {}));
        // Every candidate is ticked with its row index and an out quantity of one.
        for (int r = 0; r < m.rowCount(); ++r) {
            QVariantMap v = m.row(r);
            v[u"D_OUTQTY"_s] = 1;
            g_ticked << MoveLogic::Ticked{r, v};
        }
        // The release benchmarks count 50 lines per iteration, so any other number of candidates
        // stops the run.
        if (g_ticked.size() != kLines) {
            fprintf(stderr, "expected %d candidates, found %d\n", kLines, int(g_ticked.size()));
            return 1;
        }
    }
    {
        // one center's ten days ending with its latest sale
        const ConnectionSettings large = largeSalesDatabase(g_pg, &g_path);
        Connection c = Connection::open(large, u"plan"_s);
        // The latest sale date of center 0001; nine days back gives ten days inclusive (20270131
        // gives 20270122).
        const QString last = c.scalar(u"SELECT MAX(O_DATE) FROM SSOMT WHERE O_CENCODE = '0001'"_s).toString();
        const QString first = QDate::fromString(last, u"yyyyMMdd"_s).addDays(-9).toString(u"yyyyMMdd"_s);
        // Scoped to center 0001, as that center's clerk sees it, with sales, exchanges and
        // substitutes ticked.
        const Statement st = MoveLogic::candidates(MoveLogic::Side::Release,
                                                   {{u"edt_SDate1"_s, first}, {u"edt_SDate2"_s, last}, {u"chk_Sale"_s, u"Y"_s}, {u"chk_Exchange"_s, u"Y"_s},
                                                    {u"chk_Subst"_s, u"Y"_s}, {u"cb_Sort"_s, u"1"_s}},
                                                   c.dialect(), UserScope{u"0001"_s, {}});
        g_search = {st.sql, st.params};
        if (qEnvironmentVariableIsSet("NURI_BENCH_VERBOSE"))
            fprintf(stderr, "%s\n", qPrintable(st.sql));
        // head office's view of every center's stock; one center's last month
        const Statement cur = CenterStockLogic::current({{u"cb_Center"_s, u"%"_s}}, c.dialect(), {});
        g_current = {cur.sql, cur.params};
        Statement mv;
        const QDate today = QDate::currentDate();
        // Fills mv through its last argument with center 0001's movement from one month back to
        // today.
        CenterStockLogic::movement({{u"cb_Center2"_s, u"0001"_s}, {u"edt_SDate1"_s, today.addMonths(-1).toString(u"yyyyMMdd"_s)},
                                    {u"edt_SDate2"_s, today.toString(u"yyyyMMdd"_s)}},
                                   c.dialect(), {}, mv);
        g_movement = {mv.sql, mv.params};
        c.close();
    }
    // Runs every registered benchmark unless a filter is given on the command line.
    runBenchmarks(argc, argv, "--benchmark_filter=.");
    g_conn.close();
    return 0;
}
