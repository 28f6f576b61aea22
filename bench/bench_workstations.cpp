// A center's day on many workstations at once against one PostgreSQL
// server, directly, through a transaction-pooling PgBouncer, or with a hot
// standby serving the lists. Each workstation is a thread with connections
// of its own and does, with a pause between the steps as a clerk would:
// search the sale list with its default criteria (first rows), open a sale,
// save a sale of 20 lines and 3 payments with SALE_CHECK, release three
// lines to a member, run a summary and print the sale's statement (a PDF
// into a buffer, as the preview would draw it). Reported per step: p50, p95, p99,
// how many and how many failed; the sale numbers drawn twice or missing; the
// most server backends seen.
//
//   bench_workstations --server "host=/tmp/pg port=5432 dbname=nuri user=nuri" -n 50
//   ... --connect "host=/tmp/pgb port=6432 dbname=nuri user=nuri" --pooled -n 300
//   ... --read "host=/tmp/pg port=5433" -n 300
#include "benchdb.h"
#include "benchsale.h"
#include "core/querymodel.h"
#include "core/rowsmodel.h"
#include "kit/report.h"
#include "sales/document.h"
#include "sales/receiptreport.h"
#include "sales/salebatchlogic.h"
#include "sales/salelogic.h"
#include "server/demodata.h"
#include "server/procedures.h"
#include "stock/movelogic.h"

#include <QCommandLineParser>
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace SaleLogic;

namespace {

// The enum's order is the order of kStepNames, and Steps is the count that sizes every per-step
// array.
enum Step { List, Open, Save, Release, Summary, Print, Steps };
const char *kStepNames[Steps] = {"list, first rows", "open a sale", "save a sale (20 lines, 3 payments, SALE_CHECK)",
                                 "release 3 lines", "summary", "print the sale's statement (PDF)"};
// The one business day that every sale, list criterion, release and summary range in the run uses.
const QString kDay = u"20270105"_s;
// the approved sale the lines are released from, numbered as a save would
QString kSaleOfLines;

// Collects every workstation's results; each thread appends here once, under lock, after it
// finishes. ms holds durations of successful steps only, and numbers holds the sale numbers that
// saves returned.
struct Results
{
    QMutex lock;
    std::vector<double> ms[Steps];
    int failed[Steps] = {};
    QStringList numbers;
    QStringList errors;
};

// The demo data and one approved sale whose 50 lines never run out, to
// release from.
void prepare(const ConnectionSettings &server)
{
    // This first connection has no schema set, so the schema can be dropped and recreated; each
    // run starts from an empty bench_ws.
    Connection c = Connection::open(server, u"gen"_s);
    c.execRaw(u"DROP SCHEMA IF EXISTS bench_ws CASCADE"_s);
    c.execRaw(u"CREATE SCHEMA bench_ws"_s);
    c.close();
    ConnectionSettings s = server;
    s.schema = u"bench_ws"_s;
    // Reopened with the schema set, so Schema::ensure and the demo data land inside bench_ws.
    c = Connection::open(s, u"gen"_s);
    Schema::ensure(c);
    DemoData::load(c);
    // Drawn here, before the workstations start, so this number is never among the numbers the
    // workstations collect.
    kSaleOfLines = Document::drawNumber(c, Document::sale(), kDay);
    c.exec(u"INSERT INTO SSOMT (O_ONO, O_DNO, O_DNAME, O_ACCNO, O_ACCNAME, O_CENCODE, O_CENNAME, O_DATE, O_JUNGDATE, O_USE, O_OUTSTATUS, "
           "O_ACCCHECK, O_SELLGUBUN, O_OFF, O_PAYGUBUN, O_RNAME) VALUES (:O, '10001', '김하늘', '50000', '소비자', '0001', "
           "'강남센터', :D, :D, '1', '1', '1', '1', '0', '1', '김하늘')"_s,
           {{u":O"_s, kSaleOfLines}, {u":D"_s, kDay}});
    // Each line has quantity 1000000000, so releases of 1 never use it up. Product codes cycle
    // through 10001..10014: i=1 gives 10001, i=14 gives 10014, i=15 gives 10001 again. D_ONOSN is
    // the sale number plus a three-digit serial, e.g. i=7 gives ...007.
    for (int i = 1; i <= 50; ++i)
        c.exec(u"INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_TYPE1, D_TYPE2, D_VATYN, D_QTY, D_PRICE, D_AMOUNT, D_PV, "
               "D_BV, D_PRICE1, D_PRICE2, D_PRICE3, D_PRICE4, D_DELICHECK) SELECT :O, :N, :K, G_PCODE, G_NAME, '', '', G_VATYN, "
               "1000000000, G_PRICE1, G_PRICE1, G_PV, G_BV, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, '01' FROM SSMOT WHERE G_PCODE = :C"_s,
               {{u":O"_s, kSaleOfLines}, {u":N"_s, i}, {u":K"_s, kSaleOfLines + u"%1"_s.arg(i, 3, 10, QLatin1Char('0'))},
                {u":C"_s, u"100%1"_s.arg(1 + (i - 1) % 14, 2, 10, QLatin1Char('0'))}});
    // Gives the planner statistics for the freshly loaded tables before anything is timed.
    c.execRaw(u"ANALYZE"_s);
    c.close();
}

// Takes the vector by value, so sorting leaves the caller's samples untouched. The index is
// p*(size-1) rounded: with 100 samples, p=0.95 gives 94.05+0.5 → 94. No samples gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Transactions the server has served in the database so far.
qint64 transactions(const Connection &c)
{
    // Counts commits and rollbacks for the whole database, not this connection, so a value is only
    // useful as a difference from an earlier reading.
    return c.scalar(u"SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname = current_database()"_s).toLongLong();
}

int backends(const Connection &c)
{
    // Only client backends of this database count, and the monitor's own backend is left out.
    return c.scalar(u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND backend_type = 'client backend' "
                    "AND pid <> pg_backend_pid()"_s).toInt();
}

} // namespace

int main(int argc, char **argv)
{
    // the statements are drawn as the preview draws them, without a screen
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A gui application rather than a core one, because the Print step paints a PDF with
    // QPdfWriter.
    QGuiApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOptions({{u"server"_s, u"the server, for setting up and counting backends"_s, u"conninfo"_s},
                  {u"connect"_s, u"where the workstations connect (default: the server)"_s, u"conninfo"_s},
                  {u"pooled"_s, u"the workstations go through a transaction-pooling pooler"_s},
                  {u"read"_s, u"a hot standby for the lists (host=... port=...)"_s, u"conninfo"_s},
                  {{u"n"_s, u"workstations"_s}, u"workstations"_s, u"n"_s, u"50"_s},
                  {u"rounds"_s, u"a workstation's rounds of the day's steps"_s, u"n"_s, u"5"_s},
                  {u"pause-ms"_s, u"a clerk's pause between steps, at most (a random part of it)"_s, u"ms"_s, u"2000"_s},
                  {u"seconds"_s, u"stop after this long in any case"_s, u"s"_s, u"300"_s}});
    p.process(app);
    const ConnectionSettings server = benchSettings(p.value(u"server"_s).toUtf8());
    // Anything that does not resolve to the postgres profile stops with exit code 2 before any
    // data is prepared.
    if (server.profile != u"postgres"_s) {
        fprintf(stderr, "--server is needed\n");
        return 2;
    }
    prepare(server);
    // The schema and pooled flag are set after choosing, so they hold whether the workstations use
    // --connect or the server itself.
    ConnectionSettings ws = p.isSet(u"connect"_s) ? benchSettings(p.value(u"connect"_s).toUtf8()) : server;
    ws.schema = u"bench_ws"_s;
    ws.pooled = p.isSet(u"pooled"_s);
    // Only the host and port of --read are taken; everything else about the standby connection
    // comes from the workstation settings.
    if (p.isSet(u"read"_s)) {
        const ConnectionSettings r = benchSettings(p.value(u"read"_s).toUtf8());
        ws.readHost = r.host;
        ws.readPort = r.port;
    }
    const int n = p.value(u"n"_s).toInt(), rounds = p.value(u"rounds"_s).toInt(), pauseMs = p.value(u"pause-ms"_s).toInt();
    const qint64 deadlineMs = p.value(u"seconds"_s).toLongLong() * 1000;
    LazyQueryModel::setReaderIdleMs(10000);

    // The monitor goes straight to the server even when workstations use a pooler, so backend
    // counts are the server's.
    ConnectionSettings monitorSettings = server;
    monitorSettings.schema = u"bench_ws"_s;
    Connection monitor = Connection::open(monitorSettings, u"monitor"_s);
    Connection standbyMonitor;
    if (!ws.readHost.isEmpty()) {
        ConnectionSettings s = monitorSettings;
        s.host = ws.readHost;
        s.port = ws.readPort;
        standbyMonitor = Connection::open(s, u"standby-monitor"_s);
    }
    // The baseline printed beside the peak, taken before any workstation connects.
    const int before = backends(monitor);
    const qint64 standbyBefore = standbyMonitor.isOpen() ? transactions(standbyMonitor) : 0;

    Results results;
    // Each thread decrements this after merging its results; the sampling loop below runs until it
    // reaches 0.
    std::atomic<int> running{n};
    QElapsedTimer clock;
    clock.start();
    QList<QThread *> threads;
    for (int w = 0; w < n; ++w) {
        // Everything is captured by reference except w, which each thread keeps by value as its
        // own index.
        threads << QThread::create([&, w] {
            // Seeding with w+1 gives each workstation its own pause sequence, the same from run to
            // run.
            QRandomGenerator rng(quint32(w + 1));
            // bounded(pauseMs) yields 0..pauseMs-1; a pause of 0 or less means no sleep.
            const auto pause = [&] { QThread::msleep(pauseMs > 0 ? rng.bounded(pauseMs) : 0); };
            std::vector<double> ms[Steps];
            int failed[Steps] = {};
            QStringList numbers, errors;
            // A step that throws counts as failed and adds no duration; only the first three
            // messages per workstation are kept, and the round goes on.
            const auto timed = [&](Step step, const std::function<void()> &fn) {
                QElapsedTimer t;
                t.start();
                try {
                    fn();
                    ms[step].push_back(double(t.nsecsElapsed()) / 1e6);
                } catch (const std::exception &e) {
                    ++failed[step];
                    if (errors.size() < 3)
                        errors << QString::fromUtf8(e.what());
                }
            };
            // Failures outside timed, such as opening the connection or building the sale, end
            // this workstation and are counted as a List failure; the results it has are still
            // merged.
            try {
                QThread::msleep(pauseMs > 0 ? rng.bounded(pauseMs) : 0); // the workstations start over a while
                Connection c = Connection::open(ws, u"ws%1"_s.arg(w));
                // The address spreads workstations over 10.0.x.y: w=260 gives 10.0.1.10.
                c.setActor({u"bench%1"_s.arg(w), u"10001"_s, u"0001"_s, u"10.0.%1.%2"_s.arg(w / 250).arg(w % 250), u"bench"_s});
                const Sale sale = benchSale(c, 20, false);
                // Starts at the approved sale so the first Open has a sale; each successful save
                // then moves it to the newest sale.
                QString last = kSaleOfLines;
                LazyQueryModel list, summary;
                MoveLogic::Options o;
                o.date = kDay;
                o.parcelTerms = u"P"_s;
                o.user = u"10001"_s;
                o.center = u"0001"_s;
                // The deadline is checked only when a round starts, so a round already under way
                // runs to its end.
                for (int round = 0; round < rounds && clock.elapsed() < deadlineMs; ++round) {
                    timed(List, [&] {
                        const Statement st = listSpec().build({{u"edt_SDate1"_s, kDay}, {u"edt_SDate2"_s, kDay}}, c.dialect(),
                                                              UserScope{u"0001"_s, {}});
                        list.setQuery(c, st.sql, st.params);
                    });
                    pause();
                    timed(Open, [&] {
                        const Sale s = load(c, last);
                        if (s.lines.isEmpty())
                            throw DbError(u"sale %1 has no lines"_s.arg(last));
                    });
                    pause();
                    timed(Save, [&] {
                        // Save and SALE_CHECK run in separate transactions; the number is recorded
                        // only if both return, since a throw skips the lines after.
                        const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, u"10001"_s); });
                        inTransaction(c, [&] { return Procedures::SALE_CHECK(c, ono, u"0"_s); });
                        numbers << ono;
                        last = ono;
                    });
                    pause();
                    timed(Release, [&] {
                        RowsModel m;
                        m.load(c, MoveLogic::candidates(MoveLogic::Side::Release,
                                                        {{u"edt_SDate1"_s, kDay}, {u"edt_SDate2"_s, kDay}, {u"chk_Sale"_s, u"Y"_s},
                                                         {u"edt_ONO"_s, kSaleOfLines}},
                                                        c.dialect(), {}));
                        QList<MoveLogic::Ticked> ticked;
                        // With fewer than 3 candidates, only as many lines as there are get
                        // ticked.
                        for (int k = 0; k < 3 && k < m.rowCount(); ++k) {
                            // Spreads workstations and rounds over the candidate lines: w=2,
                            // round=1, k=0 with 50 rows picks row 7.
                            const int r = (w * 3 + k + round) % m.rowCount();
                            QVariantMap v = m.row(r);
                            v[u"D_OUTQTY"_s] = 1;
                            ticked << MoveLogic::Ticked{r, v};
                        }
                        const MoveLogic::Result r = MoveLogic::run(c, MoveLogic::Side::Release, ticked, o);
                        // A release the logic refuses is turned into an exception so timed counts
                        // it as failed.
                        if (!r.ok)
                            throw DbError(r.message);
                    });
                    pause();
                    timed(Summary, [&] {
                        summary.setQuery(c, u"SELECT D_GCODE, SUM(D_QTY) QTY, SUM(D_AMOUNT) AMT FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO "
                                            "WHERE B.O_CENCODE = :C AND B.O_DATE BETWEEN :D1 AND :D2 GROUP BY D_GCODE ORDER BY D_GCODE"_s,
                                         {{u":C"_s, u"0001"_s}, {u":D1"_s, kDay}, {u":D2"_s, kDay}});
                    });
                    pause();
                    timed(Print, [&] {
                        // The buffer is filled under this workstation's own name, for the sale
                        // saved last.
                        const QList<QVariantMap> rows = SaleBatch::fillBuffer(c, u"bench%1"_s.arg(w), {last}, nullptr);
                        QBuffer pdf;
                        pdf.open(QIODevice::WriteOnly);
                        QPdfWriter writer(&pdf);
                        // No rows or a render result below 1 is treated as a missing statement and
                        // fails the step.
                        if (rows.isEmpty() || Report::render(&writer, ReceiptReport::layout(c), rows) < 1)
                            throw DbError(u"no statement for %1"_s.arg(last));
                    });
                    pause();
                }
                // The models are cleared before the connection they read from is closed.
                list.clear();
                summary.clear();
                c.close();
            } catch (const std::exception &e) {
                ++failed[List];
                errors << QString::fromUtf8(e.what());
            }
            // Each thread takes the lock once, after its last step, so merging never contends with
            // timing.
            QMutexLocker l(&results.lock);
            for (int s = 0; s < Steps; ++s) {
                results.ms[s].insert(results.ms[s].end(), ms[s].begin(), ms[s].end());
                results.failed[s] += failed[s];
            }
            results.numbers += numbers;
            results.errors += errors;
            // Decremented only after the merge, so when running reaches 0 every thread's results
            // are in.
            --running;
        });
    }
    for (QThread *t : threads)
        t->start();
    int most = 0, mostStandby = 0;
    // Samples both servers every 100 ms while workstations run, keeping the peak backend counts.
    while (running.load() > 0) {
        most = std::max(most, backends(monitor));
        if (standbyMonitor.isOpen())
            mostStandby = std::max(mostStandby, backends(standbyMonitor));
        QThread::msleep(100);
    }
    // Threads are deleted only after wait returns, since each was created with QThread::create and
    // is owned here.
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    const double seconds = double(clock.elapsed()) / 1000.0;

    // every sale number once, and every one in the database
    QStringList sorted = results.numbers;
    std::sort(sorted.begin(), sorted.end());
    // Duplicates are the count minus the distinct count: 5 numbers with one repeated gives 5-4=1.
    const int twice = int(sorted.size() - QSet<QString>(sorted.begin(), sorted.end()).size());
    int missing = 0;
    // One query per drawn number; anything other than exactly one SSOMT row counts as missing.
    for (const QString &ono : std::as_const(sorted))
        missing += monitor.scalar(u"SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toInt() == 1 ? 0 : 1;

    printf("%d workstations%s%s, %.0f s, %d rounds at most, pauses up to %d ms\n", n, ws.pooled ? " through the pooler" : " direct",
           ws.readHost.isEmpty() ? "" : ", lists from the standby", seconds, rounds, pauseMs);
    printf("%-50s %7s %7s %7s %7s %6s %8s\n", "step", "p50 ms", "p95 ms", "p99 ms", "done", "failed", "per s");
    int failures = 0;
    for (int s = 0; s < Steps; ++s) {
        printf("%-50s %7.1f %7.1f %7.1f %7d %6d %8.1f\n", kStepNames[s], percentile(results.ms[s], 0.50), percentile(results.ms[s], 0.95),
               percentile(results.ms[s], 0.99), int(results.ms[s].size()), results.failed[s], double(results.ms[s].size()) / seconds);
        failures += results.failed[s];
    }
    printf("sale numbers: %d drawn, %d twice, %d missing\n", int(sorted.size()), twice, missing);
    printf("server backends, most: %d (%d before the workstations started)%s\n", most, before,
           standbyMonitor.isOpen() ? qPrintable(u" (standby: %1)"_s.arg(mostStandby)) : "");
    if (standbyMonitor.isOpen()) {
        QThread::msleep(11000); // an idle server connection reports its statistics within 10 s
        // The standby's transactions during the run, as a difference from the reading taken before
        // the workstations started.
        printf("transactions on the standby: %lld\n", transactions(standbyMonitor) - standbyBefore);
    }
    for (const QString &e : std::as_const(results.errors).mid(0, 5))
        printf("error: %s\n", qPrintable(e));
    monitor.close();
    standbyMonitor.close();
    // Exit code 1 when any step failed, a number was drawn twice or a saved sale is missing.
    return failures || twice || missing ? 1 : 0;
}
