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
// Posts one adjustment line for center 0001 with empty types, passing the kind, quantity, grade
// and virtual flag through. A refused post aborts the run, since every expectation after it would
// rest on stock that was never written.
void adjustment(const Connection &c, const QString &no, const QString &date, const QString &kind, const QString &code, int qty,
                const QString &grade = {}, const QString &virt = {})
{
    insert(c, u"TMODIFY"_s, {{u"M_ONO"_s, no}, {u"M_SERIALNO"_s, 1}, {u"M_ONOSN"_s, no + u"001"_s}, {u"M_DATE"_s, date}, {u"M_GUBUN"_s, kind},
                             {u"M_VIRTUAL"_s, virt}, {u"M_CENTER"_s, u"0001"_s}, {u"M_GCODE"_s, code}, {u"M_TYPE1"_s, u""_s},
                             {u"M_TYPE2"_s, u""_s}, {u"M_GRADE"_s, grade}, {u"M_QTY"_s, qty}});
    if (!Procedures::PR_MODIN(c, no).ok())
        qFatal("PR_MODIN");
}
// Returns an empty map when the center and product pair is absent.
QVariantMap rowOf(const QList<QVariantMap> &rows, const char *center, const char *code)
{
    for (const QVariantMap &r : rows)
        if (r.value(u"M_CENTER"_s).toString().trimmed() == QString::fromUtf8(center) && r.value(u"M_GCODE"_s).toString().trimmed() == QString::fromUtf8(code))
            return r;
    return {};
}
} // namespace

class TestCenterStockLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Opened from the test database. It is closed before the database is released in cleanup.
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
        // Each test starts from the seeded data, with no adjustment rows.
        seed(c);
        c.exec(u"DELETE FROM TMODIFY"_s);
    }

    void currentStock()
    {
        // three styles of one product at the second center, and a row of nothing
        for (const auto &[t1, a, v] : {std::tuple{"A", 3, 1}, std::tuple{"B", 4, 0}, std::tuple{"C", 5, 2}})
            insert(c, u"TCURJEGO"_s, {{u"M_CENTER"_s, u"0002"_s}, {u"M_GCODE"_s, u"10001"_s}, {u"M_TYPE1"_s, QString::fromUtf8(t1)}, {u"M_TYPE2"_s, u""_s},
                                      {u"M_AQTY"_s, a}, {u"M_BQTY"_s, 1}, {u"M_M_AQTY"_s, v}, {u"M_M_BQTY"_s, 1}, {u"M_JAQTY"_s, 0}, {u"M_JBQTY"_s, 0}});
        // This all-zero row must not appear in any listing.
        insert(c, u"TCURJEGO"_s, {{u"M_CENTER"_s, u"0002"_s}, {u"M_GCODE"_s, u"10002"_s}, {u"M_TYPE1"_s, u""_s}, {u"M_TYPE2"_s, u""_s},
                                  {u"M_AQTY"_s, 0}, {u"M_BQTY"_s, 0}, {u"M_M_AQTY"_s, 0}, {u"M_M_BQTY"_s, 0}, {u"M_JAQTY"_s, 0}, {u"M_JBQTY"_s, 0}});
        const QList<QVariantMap> split = StockChecks::current(c);
        QCOMPARE(split.size(), 6); // three products at 0001, three styles at 0002
        for (const QVariantMap &r : split) {
            QVERIFY(r.value(u"M_CENTER"_s).toString() != u"1000"_s);
            QVERIFY(r.value(u"M_GCODE"_s).toString().trimmed() != u"10002"_s || r.value(u"M_CENTER"_s).toString() != u"0002"_s);
        }
        // Merging the three styles gives one row: A 3+4+5=12, B 1+1+1=3, virtual 1+0+2=3, total A
        // 12+3=15, and total B 3+3=6.
        const QList<QVariantMap> merged = StockChecks::current(c, true, u"0002"_s);
        QCOMPARE(merged.size(), 1);
        const QVariantMap &m = merged.first();
        QCOMPARE(q(m, "M_AQTY"), 12);
        QCOMPARE(q(m, "M_BQTY"), 3);
        QCOMPARE(q(m, "M_M_AQTY"), 3);
        QCOMPARE(q(m, "M_T_AQTY"), 15);
        QCOMPARE(q(m, "M_T_BQTY"), 6);
        QCOMPARE(m.value(u"G_NAME_F"_s).toString(), u"비타민"_s);
        // a center user sees the own center whatever the list says
        const Statement own = CenterStockLogic::current({{u"cb_Center"_s, u"%"_s}}, c.dialect(), UserScope{u"0002"_s, {}});
        QCOMPARE(StockChecks::rowsOf(c, own).size(), 3);
        // names are found literally
        QCOMPARE(StockChecks::current(c, false, u"%"_s, u"%"_s).size(), 0);
        QCOMPARE(StockChecks::current(c, false, u"%"_s, u"칼' OR '1'='1"_s).size(), 0);
        QCOMPARE(StockChecks::current(c, false, u"%"_s, u"칼"_s).size(), 1);
    }

    void movementLandsInItsColumn()
    {
        // before the period
        const QString early = ship(c, u"H2612010001"_s, 1, u"10001"_s, 3);
        stageReceipts(c, u"R1"_s, {{early, 3}}, u"20261202"_s);
        QVERIFY(Procedures::PR_JIPGOIN(c, u"R1"_s).ok());
        // in the period (5th to 10th)
        const QString box = ship(c, u"H2612010001"_s, 2, u"10001"_s, 10);
        stageReceipts(c, u"R2"_s, {{box, 7}}, u"20261205"_s);
        QVERIFY(Procedures::PR_JIPGOIN(c, u"R2"_s).ok());
        // Kind 01 +3 lands in SIL, kind 02 -1 lands in MOD, and kind 31 -2 of grade B lands in
        // ABAND. The +5 flagged virtual changes no A or B column.
        adjustment(c, u"J2612060001"_s, u"20261206"_s, u"01"_s, u"10001"_s, 3);
        adjustment(c, u"J2612060002"_s, u"20261206"_s, u"02"_s, u"10001"_s, -1);
        adjustment(c, u"J2612070001"_s, u"20261207"_s, u"31"_s, u"10002"_s, -2, u"B"_s);
        adjustment(c, u"J2612070002"_s, u"20261207"_s, u"02"_s, u"10001"_s, 5, {}, u"Y"_s);
        // A sale of 2 on the 8th, then a return of 1 in grade B on the 9th against that sale's
        // line.
        stage(c, u"O1"_s, {Row(u"1"_s, u"10001"_s, 2, kSaleLine)}, false, u"01"_s, u"20261208"_s);
        QVERIFY(Procedures::PR_CHULIN(c, u"O1"_s).ok());
        Row back(u"1"_s, u"10001"_s, 1, {}, {}, u"C2612080001001"_s);
        back.grade = u"B"_s;
        back.cqty = 2;
        stage(c, u"B1"_s, {back}, false, u"06"_s, u"20261209"_s);
        QVERIFY(Procedures::PR_BANIN(c, u"B1"_s).ok());
        // after it
        adjustment(c, u"J2612110001"_s, u"20261211"_s, u"02"_s, u"10001"_s, 4);

        const QList<QVariantMap> rows = StockChecks::movement(c, u"20261205"_s, u"20261210"_s);
        // An empty list means every row's columns add up.
        QCOMPARE(StockChecks::unbalanced(rows), QStringList());
        const QVariantMap v = rowOf(rows, "0001", "10001");
        struct Expect
        {
            const char *column;
            qint64 value;
        };
        // The opening of 103 is the seeded stock plus the 3 received on the 2nd. The closing is
        // 103+7+3-1-2=110 A, and the return closes B at 1.
        for (const Expect &e : {Expect{"PRE_AQTY", 103}, Expect{"JIP_AQTY", 7}, Expect{"SIL_AQTY", 3}, Expect{"MOD_AQTY", -1},
                                Expect{"OUT_AQTY", 2}, Expect{"BAN_BQTY", 1}, Expect{"LAST_AQTY", 110}, Expect{"LAST_BQTY", 1},
                                Expect{"PRE_BQTY", 0}, Expect{"BAN_AQTY", 0}, Expect{"ABAND_BQTY", 0}})
            QVERIFY2(q(v, e.column) == e.value, qPrintable(u"%1 = %2"_s.arg(QString::fromUtf8(e.column)).arg(q(v, e.column))));
        const QVariantMap w = rowOf(rows, "0001", "10002");
        // The abandonment is counted as a positive 2 in its own column, closes B at -2, and leaves
        // MOD_BQTY and the A stock untouched.
        QCOMPARE(q(w, "ABAND_BQTY"), 2);
        QCOMPARE(q(w, "LAST_BQTY"), -2);
        QCOMPARE(q(w, "MOD_BQTY"), 0);
        QCOMPARE(q(w, "LAST_AQTY"), 100);
        QCOMPARE(w.value(u"C_NAME"_s).toString(), u"강남센터"_s);
        QCOMPARE(w.value(u"G_NAME_F"_s).toString(), u"칼슘"_s);
        for (const QVariantMap &r : rows)
            QVERIFY(r.value(u"M_CENTER"_s).toString() != u"1000"_s);

        // a period ending today closes at the current stock, merged or not
        for (const char *from : {"20261101", "20261205", "20261211"}) {
            QCOMPARE(StockChecks::closingDiffers(c, QString::fromUtf8(from), false), QStringList());
            QCOMPARE(StockChecks::closingDiffers(c, QString::fromUtf8(from), true), QStringList());
        }
        // one center, one name
        QCOMPARE(StockChecks::movement(c, u"20261205"_s, u"20261210"_s, false, u"0002"_s).size(), 0);
        QCOMPARE(StockChecks::movement(c, u"20261205"_s, u"20261210"_s, false, u"0001"_s, u"칼"_s).size(), 1);
        QCOMPARE(StockChecks::movement(c, u"20261205"_s, u"20261210"_s, false, u"0001"_s, u"_"_s).size(), 0);
    }

    void mergedStylesAddUp()
    {
        // Three styles with 2 each; merged they close at 3×2=6 on one row with a blank type, and
        // unmerged they give three rows.
        for (const char *t1 : {"A", "B", "C"})
            insert(c, u"TCURJEGO"_s, {{u"M_CENTER"_s, u"0002"_s}, {u"M_GCODE"_s, u"10001"_s}, {u"M_TYPE1"_s, QString::fromUtf8(t1)}, {u"M_TYPE2"_s, u""_s},
                                      {u"M_AQTY"_s, 2}, {u"M_BQTY"_s, 0}, {u"M_M_AQTY"_s, 0}, {u"M_M_BQTY"_s, 0}, {u"M_JAQTY"_s, 0}, {u"M_JBQTY"_s, 0}});
        const QList<QVariantMap> merged = StockChecks::movement(c, u"20261201"_s, u"20261213"_s, true, u"0002"_s);
        QCOMPARE(merged.size(), 1);
        QCOMPARE(q(merged.first(), "LAST_AQTY"), 6);
        QCOMPARE(merged.first().value(u"M_TYPE1"_s).toString(), u""_s);
        QCOMPARE(StockChecks::movement(c, u"20261201"_s, u"20261213"_s, false, u"0002"_s).size(), 3);
    }

    // Dates that run backwards, a thirteenth month, letters in a date, and a merge flag of X with
    // otherwise valid dates.
    void refusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("merge");
        QTest::newRow("backwards") << u"20261210"_s << u"20261201"_s << u"N"_s;
        QTest::newRow("no day") << u"20261301"_s << u"20261302"_s << u"N"_s;
        QTest::newRow("letters") << u"2026121a"_s << u"20261213"_s << u"N"_s;
        QTest::newRow("merge") << u"20261201"_s << u"20261213"_s << u"X"_s;
    }
    void refusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, merge);
        Statement st;
        // Each case must return a failed outcome that carries a reason.
        const Procedures::Outcome o = Procedures::TEMP_JEGO03(c.dialect(), u"%"_s, from, to, {}, merge, st);
        QVERIFY(!o.ok());
        QVERIFY(!o.reason.isEmpty());
    }
};

// The logic tests need no widgets, so they use a GUI-less application.
QTEST_GUILESS_MAIN(TestCenterStockLogic)
#include "tst_centerstocklogic.moc"
