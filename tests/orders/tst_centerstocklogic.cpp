// 센터재고현황 without widgets, on both engines: the current stock as the
// ledger holds it (no all-zero rows, never head office, styles merged on
// request), and the movement of a period where each stored movement lands in
// its one column, every row adds up, and a period ending today closes at the
// current stock.
#include "orders/centerstocklogic.h"
#include "schema/schema.h"
#include "server/stockprocs.h"
#include "stockchecks.h"
#include "stockfixture.h"
#include "testdb.h"

#include <QtTest>

using namespace StockFixture;
using StockChecks::q;

namespace {
void adjustment(const Connection &c, const QString &no, const QString &date, const QString &kind, const QString &code, int qty,
                const QString &grade = {}, const QString &virt = {})
{
    insert(c, s("TMODIFY"), {{s("M_ONO"), no}, {s("M_SERIALNO"), 1}, {s("M_ONOSN"), no + s("001")}, {s("M_DATE"), date}, {s("M_GUBUN"), kind},
                             {s("M_VIRTUAL"), virt}, {s("M_CENTER"), s("0001")}, {s("M_GCODE"), code}, {s("M_TYPE1"), s("")},
                             {s("M_TYPE2"), s("")}, {s("M_GRADE"), grade}, {s("M_QTY"), qty}});
    if (!Procedures::PR_MODIN(c, no).ok())
        qFatal("PR_MODIN");
}
QVariantMap rowOf(const QList<QVariantMap> &rows, const char *center, const char *code)
{
    for (const QVariantMap &r : rows)
        if (r.value(s("M_CENTER")).toString().trimmed() == s(center) && r.value(s("M_GCODE")).toString().trimmed() == s(code))
            return r;
    return {};
}
} // namespace

class TestCenterStockLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }
    void init()
    {
        seed(c);
        c.exec(s("DELETE FROM TMODIFY"));
    }

    void currentStock()
    {
        // three styles of one product at the second center, and a row of nothing
        for (const auto &[t1, a, v] : {std::tuple{"A", 3, 1}, std::tuple{"B", 4, 0}, std::tuple{"C", 5, 2}})
            insert(c, s("TCURJEGO"), {{s("M_CENTER"), s("0002")}, {s("M_GCODE"), s("10001")}, {s("M_TYPE1"), s(t1)}, {s("M_TYPE2"), s("")},
                                      {s("M_AQTY"), a}, {s("M_BQTY"), 1}, {s("M_M_AQTY"), v}, {s("M_M_BQTY"), 1}, {s("M_JAQTY"), 0}, {s("M_JBQTY"), 0}});
        insert(c, s("TCURJEGO"), {{s("M_CENTER"), s("0002")}, {s("M_GCODE"), s("10002")}, {s("M_TYPE1"), s("")}, {s("M_TYPE2"), s("")},
                                  {s("M_AQTY"), 0}, {s("M_BQTY"), 0}, {s("M_M_AQTY"), 0}, {s("M_M_BQTY"), 0}, {s("M_JAQTY"), 0}, {s("M_JBQTY"), 0}});
        const QList<QVariantMap> split = StockChecks::current(c);
        QCOMPARE(split.size(), 6); // three products at 0001, three styles at 0002
        for (const QVariantMap &r : split) {
            QVERIFY(r.value(s("M_CENTER")).toString() != s("1000"));
            QVERIFY(r.value(s("M_GCODE")).toString().trimmed() != s("10002") || r.value(s("M_CENTER")).toString() != s("0002"));
        }
        const QList<QVariantMap> merged = StockChecks::current(c, true, s("0002"));
        QCOMPARE(merged.size(), 1);
        const QVariantMap &m = merged.first();
        QCOMPARE(q(m, "M_AQTY"), 12);
        QCOMPARE(q(m, "M_BQTY"), 3);
        QCOMPARE(q(m, "M_M_AQTY"), 3);
        QCOMPARE(q(m, "M_T_AQTY"), 15);
        QCOMPARE(q(m, "M_T_BQTY"), 6);
        QCOMPARE(m.value(s("G_NAME_F")).toString(), s("비타민"));
        // a center user sees the own center whatever the list says
        const Statement own = CenterStockLogic::current({{s("cb_Center"), s("%")}}, c.dialect(), UserScope{s("0002"), {}});
        QCOMPARE(StockChecks::rowsOf(c, own).size(), 3);
        // names are found literally
        QCOMPARE(StockChecks::current(c, false, s("%"), s("%")).size(), 0);
        QCOMPARE(StockChecks::current(c, false, s("%"), s("칼' OR '1'='1")).size(), 0);
        QCOMPARE(StockChecks::current(c, false, s("%"), s("칼")).size(), 1);
    }

    void movementLandsInItsColumn()
    {
        // before the period
        const QString early = ship(c, s("H2612010001"), 1, s("10001"), 3);
        stageReceipts(c, s("R1"), {{early, 3}}, s("20261202"));
        QVERIFY(Procedures::PR_JIPGOIN(c, s("R1")).ok());
        // in the period (5th to 10th)
        const QString box = ship(c, s("H2612010001"), 2, s("10001"), 10);
        stageReceipts(c, s("R2"), {{box, 7}}, s("20261205"));
        QVERIFY(Procedures::PR_JIPGOIN(c, s("R2")).ok());
        adjustment(c, s("J2612060001"), s("20261206"), s("01"), s("10001"), 3);
        adjustment(c, s("J2612060002"), s("20261206"), s("02"), s("10001"), -1);
        adjustment(c, s("J2612070001"), s("20261207"), s("31"), s("10002"), -2, s("B"));
        adjustment(c, s("J2612070002"), s("20261207"), s("02"), s("10001"), 5, {}, s("Y"));
        stage(c, s("O1"), {Row(s("1"), s("10001"), 2, kSaleLine)}, false, s("01"), s("20261208"));
        QVERIFY(Procedures::PR_CHULIN(c, s("O1")).ok());
        Row back(s("1"), s("10001"), 1, {}, {}, s("C2612080001001"));
        back.grade = s("B");
        back.cqty = 2;
        stage(c, s("B1"), {back}, false, s("06"), s("20261209"));
        QVERIFY(Procedures::PR_BANIN(c, s("B1")).ok());
        // after it
        adjustment(c, s("J2612110001"), s("20261211"), s("02"), s("10001"), 4);

        const QList<QVariantMap> rows = StockChecks::movement(c, s("20261205"), s("20261210"));
        QCOMPARE(StockChecks::unbalanced(rows), QStringList());
        const QVariantMap v = rowOf(rows, "0001", "10001");
        struct Expect
        {
            const char *column;
            qint64 value;
        };
        for (const Expect &e : {Expect{"PRE_AQTY", 103}, Expect{"JIP_AQTY", 7}, Expect{"SIL_AQTY", 3}, Expect{"MOD_AQTY", -1},
                                Expect{"OUT_AQTY", 2}, Expect{"BAN_BQTY", 1}, Expect{"LAST_AQTY", 110}, Expect{"LAST_BQTY", 1},
                                Expect{"PRE_BQTY", 0}, Expect{"BAN_AQTY", 0}, Expect{"ABAND_BQTY", 0}})
            QVERIFY2(q(v, e.column) == e.value, qPrintable(s("%1 = %2").arg(s(e.column)).arg(q(v, e.column))));
        const QVariantMap w = rowOf(rows, "0001", "10002");
        QCOMPARE(q(w, "ABAND_BQTY"), 2);
        QCOMPARE(q(w, "LAST_BQTY"), -2);
        QCOMPARE(q(w, "MOD_BQTY"), 0);
        QCOMPARE(q(w, "LAST_AQTY"), 100);
        QCOMPARE(w.value(s("C_NAME")).toString(), s("강남센터"));
        QCOMPARE(w.value(s("G_NAME_F")).toString(), s("칼슘"));
        for (const QVariantMap &r : rows)
            QVERIFY(r.value(s("M_CENTER")).toString() != s("1000"));

        // a period ending today closes at the current stock, merged or not
        for (const char *from : {"20261101", "20261205", "20261211"}) {
            QCOMPARE(StockChecks::closingDiffers(c, s(from), false), QStringList());
            QCOMPARE(StockChecks::closingDiffers(c, s(from), true), QStringList());
        }
        // one center, one name
        QCOMPARE(StockChecks::movement(c, s("20261205"), s("20261210"), false, s("0002")).size(), 0);
        QCOMPARE(StockChecks::movement(c, s("20261205"), s("20261210"), false, s("0001"), s("칼")).size(), 1);
        QCOMPARE(StockChecks::movement(c, s("20261205"), s("20261210"), false, s("0001"), s("_")).size(), 0);
    }

    void mergedStylesAddUp()
    {
        for (const char *t1 : {"A", "B", "C"})
            insert(c, s("TCURJEGO"), {{s("M_CENTER"), s("0002")}, {s("M_GCODE"), s("10001")}, {s("M_TYPE1"), s(t1)}, {s("M_TYPE2"), s("")},
                                      {s("M_AQTY"), 2}, {s("M_BQTY"), 0}, {s("M_M_AQTY"), 0}, {s("M_M_BQTY"), 0}, {s("M_JAQTY"), 0}, {s("M_JBQTY"), 0}});
        const QList<QVariantMap> merged = StockChecks::movement(c, s("20261201"), s("20261213"), true, s("0002"));
        QCOMPARE(merged.size(), 1);
        QCOMPARE(q(merged.first(), "LAST_AQTY"), 6);
        QCOMPARE(merged.first().value(s("M_TYPE1")).toString(), s(""));
        QCOMPARE(StockChecks::movement(c, s("20261201"), s("20261213"), false, s("0002")).size(), 3);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("merge");
        QTest::newRow("backwards") << s("20261210") << s("20261201") << s("N");
        QTest::newRow("no day") << s("20261301") << s("20261302") << s("N");
        QTest::newRow("letters") << s("2026121a") << s("20261213") << s("N");
        QTest::newRow("merge") << s("20261201") << s("20261213") << s("X");
    }
    void refusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, merge);
        Statement st;
        const Procedures::Outcome o = Procedures::TEMP_JEGO03(c.dialect(), s("%"), from, to, {}, merge, st);
        QVERIFY(!o.ok());
        QVERIFY(!o.reason.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCenterStockLogic)
#include "tst_centerstocklogic.moc"
