// 추천계보 opening a member with 5,000 members directly below it and the
// whole large tree (200,000 members) under those: its children with their
// group PV of three months, against the bare library reading the same
// answer with one recursive statement (the downline with each member's leg,
// joined to the period's sales and summed by leg) on a connection of its own.
// The 5,000 members are hung under the top for the run and put back after.
//
//   NURI_BENCH_SQLITE=/path/big.db bench_downline   (else /tmp/nuri-bench-2000000.db, built first)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_downline
#include "barereaders.h"
#include "benchdb.h"
#include "members/downlinelogic.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray g_pg;
QString g_sqlite;
QString g_top;
std::unique_ptr<BareReader> g_bare;
const QString g_from = QDate::currentDate().addMonths(-3).toString(u"yyyyMMdd"_s);
const QString g_to = QDate::currentDate().toString(u"yyyyMMdd"_s);

void BM_Open(benchmark::State &state)
{
    int shown = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        shown = int(DownlineLogic::children(Db::main(), g_top, {g_top}, g_from, g_to).size());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["children"] = shown;
    const Built bare{u"WITH RECURSIVE T(D_NO, LEG) AS (SELECT D_NO, D_NO FROM DISTRIBU WHERE P_NO = :M AND D_NO <> :M"
                     u" UNION ALL SELECT C.D_NO, T.LEG FROM DISTRIBU C JOIN T ON (C.P_NO = T.D_NO) WHERE C.D_NO <> :M) "
                     u"SELECT T.LEG, SUM(A.D_AMOUNT), SUM(A.D_QTY * A.D_PV) FROM T JOIN SSOMT B ON (B.O_DNO = T.D_NO) "
                     u"JOIN SSODT A ON (A.D_ONO = B.O_ONO) WHERE B.O_USE = '1' AND B.O_JUNGDATE >= :F AND B.O_JUNGDATE <= :T GROUP BY T.LEG"_s,
                     {{u":M"_s, g_top}, {u":F"_s, g_from}, {u":T"_s, g_to}}};
    double best = 1e18;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        g_bare->read(bare, -1);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    state.counters["bare_ms"] = best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_pg = qgetenv("NURI_BENCH_PG");
    const ConnectionSettings s = largeSalesDatabase(g_pg, &g_sqlite);
    Db::setMain(Connection::open(s, u"bench"_s));
    Connection &c = Db::main();
    // the top of the largest tree, and 5,000 members hung under it
    g_top = c.scalar(u"SELECT P_NO FROM DISTRIBU WHERE P_NO <> '' GROUP BY P_NO ORDER BY COUNT(*) DESC, P_NO LIMIT 1"_s).toString();
    while (true) {
        const QString up = c.scalar(u"SELECT P_NO FROM DISTRIBU WHERE D_NO = :M"_s, {{u":M"_s, g_top}}).toString();
        if (up.trimmed().isEmpty() || up == g_top)
            break;
        g_top = up;
    }
    QList<QPair<QString, QString>> moved;
    {
        QSqlQuery q = c.exec(u"SELECT D_NO, P_NO FROM DISTRIBU WHERE D_NO <> :M AND P_NO <> :M AND P_NO <> '' ORDER BY D_NO LIMIT 5000"_s,
                             {{u":M"_s, g_top}});
        while (q.next())
            moved << qMakePair(q.value(0).toString(), q.value(1).toString());
    }
    const auto hang = [&](bool under) {
        c.begin();
        for (const auto &[no, parent] : std::as_const(moved))
            c.exec(u"UPDATE DISTRIBU SET P_NO = :P WHERE D_NO = :M"_s, {{u":P"_s, under ? g_top : parent}, {u":M"_s, no}});
        c.commit();
    };
    hang(true);
    g_bare = std::make_unique<BareReader>(g_sqlite, g_pg, "bench");
    const int below = c.scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = :M"_s, {{u":M"_s, g_top}}).toInt();
    fprintf(stderr, "top %s: %d members directly below\n", qPrintable(g_top), below);
    benchmark::RegisterBenchmark("FRMDIST60/open a member with 5,000 below", BM_Open)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_bare.reset();
    hang(false);
    return 0;
}
