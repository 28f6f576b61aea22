// Saving one sale as the clerk waits for it: header, 20 lines (5 with their
// own address), 3 payments, the number drawn, then SALE_CHECK in its own
// transaction, through the sale rules, against the bare SQLite C library
// and libpq running the same statements in the same run. Also a customer's
// registration: its checks, and the save drawing the number.
//
//   bench_salesave                 (SQLite file in /tmp, WAL, full sync)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_salesave
#include "benchdb.h"
#include "benchsale.h"
#include "core/appcontext.h"
#include "customers/customerlogic.h"
#include "sales/salelogic.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "server/procedures.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <atomic>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace SaleLogic;

namespace {

// Times one sale's save, a SaleLogic::save followed by SALE_CHECK in its own transaction, against
// bare SQLite C and libpq runs of the statements that steps() lists. The same timing is also done
// without change history, for a 500-line sale, for a customer registration and for eight
// concurrent workstations. steps() rebuilds the save's inserts and deletes from g_sale and its
// totals. The bare benchmarks draw a number, run those steps and then run the check, in two
// transactions. main recreates the database on every run and, unless a filter is given, picks the
// bare benchmark that matches the backend.
Connection g_conn;
QString g_path;
QByteArray g_pg;
// The 20-line sale from benchSale. It is also the sale that steps() turns into statements.
Sale g_sale;

// The 500-line variant, used to show how the save scales with line count.
Sale g_bigSale;

// Every iteration stores a new sale and then checks it in a second transaction, so the sale tables
// grow over the run.
void saveAndCheck(benchmark::State &state, const Sale &sale)
{
    for (auto _ : state) {
        const QString ono = inTransaction(g_conn, [&] { return save(g_conn, sale, DialogMode::New, QStringLiteral("10001")); });
        const int r = inTransaction(g_conn, [&] { return Procedures::SALE_CHECK(g_conn, ono, QStringLiteral("0")); });
        benchmark::DoNotOptimize(r);
    }
}

void BM_SaleLogicSave(benchmark::State &state) { saveAndCheck(state, g_sale); }

// The same without the change history, then a sale of 500 lines with and without it.
void BM_SaleLogicSaveNoHistory(benchmark::State &state)
{
    // The HistoryOff object lives until the function returns, so it covers every iteration.
    const HistoryOff off(g_conn);
    saveAndCheck(state, g_sale);
}

void BM_SaleLogicSave500(benchmark::State &state) { saveAndCheck(state, g_bigSale); }

void BM_SaleLogicSave500NoHistory(benchmark::State &state)
{
    const HistoryOff off(g_conn);
    saveAndCheck(state, g_bigSale);
}

// A customer registered as the dialog does: the checks, then the save in
// its transaction (the number drawn there).
void BM_CustomerSave(benchmark::State &state)
{
    Record r;
    for (const auto &[k, v] : QList<QPair<const char *, const char *>>{{"P_NO", "10001"},       {"P_NAME_H", "김하늘"},   {"D_CENTER", "0001"},
                                                                        {"D_CENAME", "강남센터"}, {"D_NAME_H", "새고객"},  {"D_GUBUN", "1"},
                                                                        {"D_DATE", "2027/01/05"}, {"D_MALE", "2"},          {"D_BIRTH_IS", "2"},
                                                                        {"D_POST", "   -   "},    {"D_HP", "010-1234-5678"}, {"D_ADDR1", "서울특별시 강남구"}})
        r.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    for (auto _ : state) {
        // Starts from the unchanged record on each iteration and adds a freshly proposed number
        // before the checks.
        Record checked = r;
        checked.insert(QStringLiteral("D_NO"), CustomerLogic::proposeNumber(g_conn));
        if (!CustomerLogic::check(g_conn, checked).isEmpty())
            state.SkipWithError("refused");
        const QString no = inTransaction(g_conn, [&] { return CustomerLogic::save(g_conn, checked, DialogMode::New, QStringLiteral("10001")); });
        benchmark::DoNotOptimize(no);
    }
}

// The statements of one save with their values, in order (as SaleLogic runs them).
struct Step
{
    // The SQL text. The bare benchmarks use it as the key of their prepared-statement caches.
    QString sql;
    // A list rather than a map, so every parameter is kept in the order the step gives it.
    QList<QPair<QString, QVariant>> params;
};

// For the 20-line sale with 5 addresses and 3 payments, this gives 1 header insert, 3 deletes, 20
// line inserts, 5 address inserts and 3 payment inserts, which is 32 steps.
QList<Step> steps(const QString &ono)
{
    const Totals t = totals(g_sale);
    const Record &h = g_sale.header;
    // Reads a header field as text, for the columns that are copied straight from the sale.
    auto tx = [&](const char *c) { return h.value(QString::fromUtf8(c)).toString(); };
    QList<Step> out;
    out << Step{QStringLiteral("INSERT INTO SSOMT (O_ONO, O_DNO, O_DNAME, O_ACCNO, O_ACCNAME, O_CENCODE, O_CENNAME, O_DATE, O_JUNGDATE, O_RDATE, "
                               "O_RADDR1, O_OFF, O_SELLGUBUN, O_ACCCHECK, O_PAYGUBUN, O_VAT, O_PRICE, O_AMOUNT, O_DELIAMT, O_PV, O_BV, O_REST, "
                               "O_CASH, O_BAMOUNT, O_CAMOUNT, O_PAYTYPE, O_IUSER, O_IDATE) VALUES (:O_ONO, :O_DNO, :O_DNAME, :O_ACCNO, :O_ACCNAME, "
                               ":O_CENCODE, :O_CENNAME, :O_DATE, :O_JUNGDATE, :O_RDATE, :O_RADDR1, :O_OFF, :O_SELLGUBUN, :O_ACCCHECK, :O_PAYGUBUN, "
                               ":O_VAT, :O_PRICE, :O_AMOUNT, :O_DELIAMT, :O_PV, :O_BV, :O_REST, :O_CASH, :O_BAMOUNT, :O_CAMOUNT, :O_PAYTYPE, "
                               ":O_IUSER, CURRENT_TIMESTAMP)"),
                {{QStringLiteral(":O_ONO"), ono}, {QStringLiteral(":O_DNO"), tx("O_DNO")}, {QStringLiteral(":O_DNAME"), tx("O_DNAME")},
                 {QStringLiteral(":O_ACCNO"), tx("O_ACCNO")}, {QStringLiteral(":O_ACCNAME"), tx("O_ACCNAME")}, {QStringLiteral(":O_CENCODE"), tx("O_CENCODE")},
                 {QStringLiteral(":O_CENNAME"), tx("O_CENNAME")}, {QStringLiteral(":O_DATE"), QStringLiteral("20270105")},
                 {QStringLiteral(":O_JUNGDATE"), QStringLiteral("20270105")}, {QStringLiteral(":O_RDATE"), QStringLiteral("20270106")},
                 {QStringLiteral(":O_RADDR1"), tx("O_RADDR1")}, {QStringLiteral(":O_OFF"), tx("O_OFF")}, {QStringLiteral(":O_SELLGUBUN"), tx("O_SELLGUBUN")},
                 {QStringLiteral(":O_ACCCHECK"), tx("O_ACCCHECK")}, {QStringLiteral(":O_PAYGUBUN"), tx("O_PAYGUBUN")}, {QStringLiteral(":O_VAT"), t.vat},
                 {QStringLiteral(":O_PRICE"), t.price}, {QStringLiteral(":O_AMOUNT"), t.amount}, {QStringLiteral(":O_DELIAMT"), 0.0},
                 {QStringLiteral(":O_PV"), t.pv}, {QStringLiteral(":O_BV"), t.bv}, {QStringLiteral(":O_REST"), t.rest}, {QStringLiteral(":O_CASH"), t.cash},
                 {QStringLiteral(":O_BAMOUNT"), t.bank}, {QStringLiteral(":O_CAMOUNT"), t.card}, {QStringLiteral(":O_PAYTYPE"), t.payType},
                 {QStringLiteral(":O_IUSER"), QStringLiteral("10001")}}};
    // The delete runs before the inserts, even though a new number has no existing rows to remove.
    out << Step{QStringLiteral("DELETE FROM SSODT WHERE D_ONO = :CD"), {{QStringLiteral(":CD"), ono}}};
    for (const Line &l : g_sale.lines)
        out << Step{QStringLiteral("INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_VATYN, D_QTY, D_PV, D_BV, D_PRICE, D_AMOUNT, "
                                   "D_PRICE1, D_PRICE2, D_PRICE3, D_PRICE4, D_CDATE, D_OUTDATE, D_GQTY, D_CQTY, D_DQTY, D_BQTY, D_OQTY, D_OUTSTATUS, "
                                   "D_DELICHECK, D_TYPE1, D_TYPE2) VALUES (:D_ONO, :D_SERIALNO, :D_ONOSN, :D_GCODE, :D_GNAME, :D_VATYN, :D_QTY, :D_PV, "
                                   ":D_BV, :D_PRICE, :D_AMOUNT, :D_PRICE1, :D_PRICE2, :D_PRICE3, :D_PRICE4, :D_CDATE, :D_OUTDATE, :D_GQTY, :D_CQTY, "
                                   ":D_DQTY, :D_BQTY, :D_OQTY, :D_OUTSTATUS, :D_DELICHECK, :D_TYPE1, :D_TYPE2)"),
                    {{QStringLiteral(":D_ONO"), ono}, {QStringLiteral(":D_SERIALNO"), l.serial},
                     {QStringLiteral(":D_ONOSN"), ono + QStringLiteral("%1").arg(l.serial, 2, 10, QLatin1Char('0'))}, {QStringLiteral(":D_GCODE"), l.code},
                     {QStringLiteral(":D_GNAME"), l.name}, {QStringLiteral(":D_VATYN"), l.vatyn}, {QStringLiteral(":D_QTY"), l.qty},
                     {QStringLiteral(":D_PV"), l.pv}, {QStringLiteral(":D_BV"), l.bv}, {QStringLiteral(":D_PRICE"), l.price},
                     {QStringLiteral(":D_AMOUNT"), l.amount()}, {QStringLiteral(":D_PRICE1"), l.tiers[0]}, {QStringLiteral(":D_PRICE2"), l.tiers[1]},
                     {QStringLiteral(":D_PRICE3"), l.tiers[2]}, {QStringLiteral(":D_PRICE4"), l.tiers[3]}, {QStringLiteral(":D_CDATE"), QString()},
                     {QStringLiteral(":D_OUTDATE"), QString()}, {QStringLiteral(":D_GQTY"), 0}, {QStringLiteral(":D_CQTY"), 0},
                     {QStringLiteral(":D_DQTY"), 0}, {QStringLiteral(":D_BQTY"), 0}, {QStringLiteral(":D_OQTY"), 0}, {QStringLiteral(":D_OUTSTATUS"), QString()},
                     {QStringLiteral(":D_DELICHECK"), l.deliCheck}, {QStringLiteral(":D_TYPE1"), l.type1}, {QStringLiteral(":D_TYPE2"), l.type2}}};
    out << Step{QStringLiteral("DELETE FROM SSODTADDR WHERE SD_ONO = :CD"), {{QStringLiteral(":CD"), ono}}};
    // Only lines with a non-empty address get an SSODTADDR row. SD_NO uses the same number+serial
    // key as the line.
    for (const Line &l : g_sale.lines)
        if (!l.address.isEmpty())
            out << Step{QStringLiteral("INSERT INTO SSODTADDR (SD_ONO, SD_NO, SD_RDATE, SD_RNAME, SD_RTEL, SD_RHP, SD_RPOST, SD_RADDR1, SD_RADDR2, "
                                       "SD_EQUAL) VALUES (:SD_ONO, :SD_NO, :SD_RDATE, :SD_RNAME, :SD_RTEL, :SD_RHP, :SD_RPOST, :SD_RADDR1, :SD_RADDR2, "
                                       ":SD_EQUAL)"),
                        {{QStringLiteral(":SD_ONO"), ono}, {QStringLiteral(":SD_NO"), ono + QStringLiteral("%1").arg(l.serial, 2, 10, QLatin1Char('0'))},
                         {QStringLiteral(":SD_RDATE"), QStringLiteral("20270107")}, {QStringLiteral(":SD_RNAME"), l.address.rname},
                         {QStringLiteral(":SD_RTEL"), l.address.rtel}, {QStringLiteral(":SD_RHP"), l.address.rhp}, {QStringLiteral(":SD_RPOST"), l.address.rpost},
                         {QStringLiteral(":SD_RADDR1"), l.address.raddr1}, {QStringLiteral(":SD_RADDR2"), l.address.raddr2}, {QStringLiteral(":SD_EQUAL"), QString()}}};
    out << Step{QStringLiteral("DELETE FROM SSOCT WHERE C_ONO = :CD"), {{QStringLiteral(":CD"), ono}}};
    // Payments are numbered from 1 in list order, so three payments get C_SEQ 1, 2 and 3.
    int seq = 0;
    for (const Payment &p : g_sale.payments)
        out << Step{QStringLiteral("INSERT INTO SSOCT (C_ONO, C_SEQ, C_DEL, C_TYPE, C_DNO, C_ACCNO, C_CENTER, C_DATE, C_AMOUNT) VALUES "
                                   "(:C_ONO, :C_SEQ, :C_DEL, :C_TYPE, :C_DNO, :C_ACCNO, :C_CENTER, :C_DATE, :C_AMOUNT)"),
                    {{QStringLiteral(":C_ONO"), ono}, {QStringLiteral(":C_SEQ"), ++seq}, {QStringLiteral(":C_DEL"), QString()},
                     {QStringLiteral(":C_TYPE"), p.type}, {QStringLiteral(":C_DNO"), tx("O_DNO")}, {QStringLiteral(":C_ACCNO"), tx("O_ACCNO")},
                     {QStringLiteral(":C_CENTER"), tx("O_CENCODE")}, {QStringLiteral(":C_DATE"), QStringLiteral("20270105")}, {QStringLiteral(":C_AMOUNT"), p.amount}}};
    return out;
}

// Kept so that each workstation thread can open its own connection.
ConnectionSettings g_settings;

// Eight workstations saving sales of one day at once: sales per second
// together, against one workstation alone (BM_SaleLogicSave).
void BM_EightWorkstations(benchmark::State &state)
{
    // 8 workers × 25 sales = 200 sales per iteration. On the worker's own connection, each save
    // and each check gets its own transaction.
    const int workers = 8, each = 25;
    for (auto _ : state) {
        const int failures = runBenchWorkstations(g_settings, workers, [&](Connection &c) {
            for (int i = 0; i < each; ++i) {
                const QString ono = inTransaction(c, [&] { return save(c, g_sale, DialogMode::New, QStringLiteral("10001")); });
                inTransaction(c, [&] { return Procedures::SALE_CHECK(c, ono, QStringLiteral("0")); });
            }
        });
        if (failures)
            state.SkipWithError("a workstation failed");
    }
    state.SetItemsProcessed(state.iterations() * workers * each);
}

// Shared by both bare benchmarks. Counter 1 gives "B2701000001", and every iteration after that
// gets the next number.
int g_bareCounter = 0;

void BM_SqliteCSave(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open(g_path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
    // Waits up to 5000 ms instead of failing while another connection to the same file holds the
    // lock.
    sqlite3_busy_timeout(db, 5000);
    // Each SQL text is prepared once and then reused. Every statement is finalized after the loop.
    QHash<QString, sqlite3_stmt *> prepared;
    auto run = [&](const QString &sql, const QList<QPair<QString, QVariant>> &params) {
        sqlite3_stmt *&st = prepared[sql];
        if (!st)
            sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
        for (const auto &[name, v] : params) {
            // Looks up parameters by their full name including the colon, which is how the steps
            // name them.
            const int i = sqlite3_bind_parameter_index(st, name.toUtf8().constData());
            if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i, v.toDouble());
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i, v.toLongLong());
            else
                sqlite3_bind_text(st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        // Steps until no more rows come back. The rows from RETURNING and the SELECTs are read and
        // then dropped.
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        // The reset lets the cached statement be bound and run again the next time the same SQL
        // comes up.
        sqlite3_reset(st);
    };
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // Draws the number by upserting the counter row for ('SB', '270105'): the first run
        // inserts 1 and each later run adds 1. The sale number itself comes from g_bareCounter.
        run(QStringLiteral("INSERT INTO TJUNPYO (V_GUBUN, V_DATE, V_ONO) VALUES ('SB', '270105', 1) ON CONFLICT (V_GUBUN, V_DATE) "
                           "DO UPDATE SET V_ONO = TJUNPYO.V_ONO + 1 RETURNING V_ONO"),
            {});
        const QString ono = QStringLiteral("B27010%1").arg(++g_bareCounter, 5, 10, QLatin1Char('0'));
        for (const Step &s : steps(ono))
            run(s.sql, s.params);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The check: the three sums and the state, in a transaction of its own.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        run(QStringLiteral("SELECT O_AMOUNT, O_VAT, O_PV, O_BV, O_CASH, O_BAMOUNT, O_CAMOUNT, O_REST, O_DELIAMT FROM SSOMT WHERE O_ONO = :O"), {{QStringLiteral(":O"), ono}});
        run(QStringLiteral("SELECT SUM(D_AMOUNT), SUM(D_PV * D_QTY), SUM(D_BV * D_QTY) FROM SSODT WHERE D_ONO = :O"), {{QStringLiteral(":O"), ono}});
        run(QStringLiteral("SELECT SUM(C_AMOUNT) FROM SSOCT WHERE C_ONO = :O"), {{QStringLiteral(":O"), ono}});
        run(QStringLiteral("UPDATE SSOMT SET O_OUTSTATUS = '1' WHERE O_ONO = :O"), {{QStringLiteral(":O"), ono}});
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt *st : prepared)
        sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_LibpqSave(benchmark::State &state)
{
    PGconn *pg = PQconnectdb(g_pg.constData());
    // The schema name matches the one that main drops and recreates for PostgreSQL.
    PQclear(PQexec(pg, "SET search_path TO bench_sales"));
    // The key is the SQL text. The value is the server-side statement name plus the parameter
    // names in $n order.
    QHash<QString, QPair<QByteArray, QStringList>> prepared; // sql -> (statement name, parameter order)
    auto run = [&](const QString &sql, const QList<QPair<QString, QVariant>> &params) {
        auto it = prepared.find(sql);
        if (it == prepared.end()) {
            QStringList order;
            QString text = sql;
            static const QRegularExpression name(QStringLiteral(":([A-Z0-9_]+)"));
            QRegularExpressionMatch m;
            // Turns each :NAME into $n in the order each name first appears. A repeated name
            // reuses its number, so ":O_ONO, :O_DNO" becomes "$1, $2".
            while ((m = name.match(text)).hasMatch()) {
                if (!order.contains(m.captured(0)))
                    order << m.captured(0);
                text.replace(m.capturedStart(), m.capturedLength(), QLatin1Char('$') + QString::number(order.indexOf(m.captured(0)) + 1));
            }
            // The statement names are "s0", "s1" and so on, taken from the cache size at the
            // moment of preparing.
            const QByteArray id = "s" + QByteArray::number(prepared.size());
            // No parameter types are given, so the server infers them.
            PQclear(PQprepare(pg, id.constData(), text.toUtf8().constData(), int(order.size()), nullptr));
            it = prepared.insert(sql, {id, order});
        }
        QList<QByteArray> values(it->second.size());
        for (const auto &[n, v] : params)
            values[it->second.indexOf(n)] = v.toString().toUtf8();
        std::vector<const char *> ptrs;
        for (const QByteArray &v : values)
            ptrs.push_back(v.constData());
        PQclear(PQexecPrepared(pg, it->first.constData(), int(ptrs.size()), ptrs.data(), nullptr, nullptr, 0));
    };
    for (auto _ : state) {
        PQclear(PQexec(pg, "BEGIN"));
        run(QStringLiteral("INSERT INTO TJUNPYO (V_GUBUN, V_DATE, V_ONO) VALUES ('SB', '270105', 1) ON CONFLICT (V_GUBUN, V_DATE) "
                           "DO UPDATE SET V_ONO = TJUNPYO.V_ONO + 1 RETURNING V_ONO"),
            {});
        const QString ono = QStringLiteral("B27010%1").arg(++g_bareCounter, 5, 10, QLatin1Char('0'));
        for (const Step &s : steps(ono))
            run(s.sql, s.params);
        PQclear(PQexec(pg, "COMMIT"));
        PQclear(PQexec(pg, "BEGIN"));
        run(QStringLiteral("SELECT O_AMOUNT, O_VAT, O_PV, O_BV, O_CASH, O_BAMOUNT, O_CAMOUNT, O_REST, O_DELIAMT FROM SSOMT WHERE O_ONO = :O"), {{QStringLiteral(":O"), ono}});
        run(QStringLiteral("SELECT SUM(D_AMOUNT), SUM(D_PV * D_QTY), SUM(D_BV * D_QTY) FROM SSODT WHERE D_ONO = :O"), {{QStringLiteral(":O"), ono}});
        run(QStringLiteral("SELECT SUM(C_AMOUNT) FROM SSOCT WHERE C_ONO = :O"), {{QStringLiteral(":O"), ono}});
        run(QStringLiteral("UPDATE SSOMT SET O_OUTSTATUS = '1' WHERE O_ONO = :O"), {{QStringLiteral(":O"), ono}});
        PQclear(PQexec(pg, "COMMIT"));
    }
    PQfinish(pg);
}

} // namespace

BENCHMARK(BM_SaleLogicSave)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SaleLogicSaveNoHistory)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SaleLogicSave500)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaleLogicSave500NoHistory)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CustomerSave)->Unit(benchmark::kMillisecond)->Iterations(200);
// Real time is used because the saves run on the workers' threads.
BENCHMARK(BM_EightWorkstations)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SqliteCSave)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_LibpqSave)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    // A core application is enough here, because this file creates no widgets.
    QCoreApplication app(argc, argv);
    ConnectionSettings s;
    g_pg = qgetenv("NURI_BENCH_PG");
    // Every run starts fresh: the bench_sales schema, which BM_LibpqSave also uses, or the SQLite
    // file and its WAL file are recreated.
    if (!g_pg.isEmpty()) {
        s = benchSettings(g_pg);
        Connection c = Connection::open(s, QStringLiteral("gen"));
        c.execRaw(QStringLiteral("DROP SCHEMA IF EXISTS bench_sales CASCADE"));
        c.execRaw(QStringLiteral("CREATE SCHEMA bench_sales"));
        c.close();
        s.schema = QStringLiteral("bench_sales");
    } else {
        g_path = QStringLiteral("/tmp/nuri-bench-sales.db");
        QFile::remove(g_path);
        QFile::remove(g_path + QStringLiteral("-wal"));
        s.sqlitePath = g_path;
    }
    {
        Connection c = Connection::open(s, QStringLiteral("gen"));
        Schema::ensure(c);
        DemoData::load(c);
        c.close();
    }
    g_settings = s;
    g_conn = Connection::open(s, QStringLiteral("bench"));
    Db::setMain(g_conn);
    // Both sales are built from the demo data that was just loaded.
    g_sale = benchSale(g_conn);
    g_bigSale = benchSale(g_conn, 500);
    // The default filter runs the bare benchmark that matches the backend. The eight-workstation
    // benchmark runs on both backends.
    const char *filter = g_pg.isEmpty() ? "--benchmark_filter=^(BM_SaleLogic|BM_Customer|BM_Sqlite|BM_Eight)"
                                : "--benchmark_filter=^(BM_SaleLogic|BM_Customer|BM_Libpq|BM_Eight)";
    std::vector<char *> args(argv, argv + argc);
    bool hasFilter = false;
    for (char *a : args)
        hasFilter |= QByteArray(a).startsWith("--benchmark_filter");
    // The default filter is added only when no --benchmark_filter was passed, so a filter given on
    // the command line always wins.
    if (!hasFilter)
        args.push_back(const_cast<char *>(filter));
    // argc and argv now point at the extended list, so Initialize sees the added filter.
    argc = int(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_conn.close();
    return 0;
}
