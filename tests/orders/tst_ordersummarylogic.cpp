// The order and center summaries as tables: every grouping of 주문집계 with
// the new/repurchase split and the points at their boundaries, the criteria
// and the center edition; 센터판매집계 with centers that sold nothing;
// 관리센터/관리지사집계 with 매출유무; the performance lists per work key;
// the marked summary products.
#include "core/fieldset.h"
#include "orders/ordersummarylogic.h"
#include "schema/schema.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

class TestOrderSummaryLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    QStringList run(const Statement &st, int columns)
    {
        QStringList rows;
        QSqlQuery q = c.exec(st.sql, st.params);
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < columns; ++i) {
                const QVariant v = q.value(i);
                bool numeric = false;
                v.toString().toDouble(&numeric);
                f << (numeric && i > 1 ? QString::number(v.toLongLong()) : v.toString());
            }
            rows << f.join(QLatin1Char(' ')).simplified();
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
        // centers A (type 0, head M1) and B (type 1, head M2); C sells nothing.
        // B manages A and C; A is C's branch.
        c.exec(s("INSERT INTO CENTER (C_CODE, C_NAME, C_OWN, C_PNO, C_PNAME, C_TYPE, C_JUNGCD, C_JISACD, C_SNO) VALUES "
                 "('A', '센터A', '가장', 'M1', '가장', '0', 'B', '', ''), ('B', '센터B', '나장', 'M2', '나장', '1', NULL, '', 'A'), "
                 "('C', '센터C', '다장', 'M3', '다장', '0', 'B', 'A', 'A')"));
        c.exec(s("INSERT INTO ACCOUNT (D_NO, D_CENTER) VALUES ('X1', 'C'), ('X2', 'C'), ('X3', 'A')"));
        c.exec(s("INSERT INTO DISTRIBU (D_NO, D_CENTER) VALUES ('M1', 'A'), ('M2', 'B'), ('M3', 'C'), ('M4', 'C')"));
        // orders: "ono center date jungdate kind use paid | code qty pv ..." (amount = qty × 1000)
        const QStringList orders{s("O1 A 20261201 20261201 1 1 1|P1 1 1499|P2 3 500"), s("O2 B 20261215 20261215 2 1 0|P3 1 2499|P4 5 500"),
                                 s("O3 A 20261201 20261130 1 1 1|P1 1 1000"), s("O4 A 20261210 20261210 1 0 1|P2 1 100")};
        for (const QString &o : orders) {
            const QStringList parts = o.split(QLatin1Char('|'));
            const QStringList h = parts.at(0).split(QLatin1Char(' '));
            c.exec(s("INSERT INTO ORDER_M (O_ONO, O_DNO, O_CENCODE, O_CENNAME, O_DATE, O_JUNGDATE, O_SELLGUBUN, O_USE, O_OUTSTATUS) "
                     "VALUES (:O, :C, :C, :N, :D, :J, :K, :U, :P)"),
                   {{s(":O"), h[0]}, {s(":C"), h[1]}, {s(":N"), s("센터") + h[1]}, {s(":D"), h[2]}, {s(":J"), h[3]}, {s(":K"), h[4]},
                    {s(":U"), h[5]}, {s(":P"), h[6]}});
            // the same as sales of the center, for 센터판매집계
            c.exec(s("INSERT INTO SSOMT (O_ONO, O_DNO, O_CENCODE, O_DATE, O_JUNGDATE, O_USE) VALUES (:O, :C, :C, :D, :J, :U)"),
                   {{s(":O"), h[0]}, {s(":C"), h[1]}, {s(":D"), h[2]}, {s(":J"), h[3]}, {s(":U"), h[5]}});
            for (int i = 1; i < parts.size(); ++i) {
                const QStringList l = parts.at(i).split(QLatin1Char(' '));
                const Params p{{s(":O"), h[0]}, {s(":N"), i}, {s(":G"), l[0]}, {s(":GN"), s("상품") + l[0]}, {s(":Q"), l[1].toInt()},
                               {s(":A"), l[1].toInt() * 1000.0}, {s(":P"), l[2].toDouble()}};
                for (const char *table : {"ORDER_D", "SSODT"})
                    c.exec(s("INSERT INTO %1 (D_ONO, D_SERIALNO, D_GCODE, D_GNAME, D_QTY, D_AMOUNT, D_PV) VALUES (:O, :N, :G, :GN, :Q, :A, :P)")
                               .arg(s(table)),
                           p);
            }
        }
        // product names sort against their codes
        c.exec(s("UPDATE ORDER_D SET D_GNAME = CASE D_GCODE WHEN 'P1' THEN '라' WHEN 'P2' THEN '다' WHEN 'P3' THEN '나' ELSE '가' END"));
        c.exec(s("INSERT INTO SSMOT_ETC (G_PCODE, G_TYPE) VALUES ('P2', '01'), ('P4', '01'), ('P1', '02')"));
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void orders_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("rows"); // CODE NAME CODE2 NAME2 QTY AMT PV POINT QTY1 AMT1 PV1 QTY2 AMT2 PV2
        const QVariantMap dec{{s("edt_SDate1"), s("20261201")}, {s("edt_SDate2"), s("20261231")}, {s("cb_Use"), s("1")}};
        auto with = [&](std::initializer_list<std::pair<const char *, const char *>> more) {
            QVariantMap v = dec;
            for (const auto &[k, val] : more)
                v.insert(s(k), s(val));
            return v;
        };
        QTest::newRow("products by code, points at the boundaries")
            << with({{"cb_Type", "4"}, {"cb_Sort", "2"}}) << QString()
            << QStringList{s("P1 라 1 1000 1499 1 1 1000 1499 0 0 0"), s("P2 다 3 3000 1500 2 3 3000 1500 0 0 0"),
                           s("P3 나 1 1000 2499 2 0 0 0 1 1000 2499"), s("P4 가 5 5000 2500 3 0 0 0 5 5000 2500")};
        QTest::newRow("products by name") << with({{"cb_Type", "4"}, {"cb_Sort", "1"}}) << QString()
                                          << QStringList{s("P4 가 5 5000 2500 3 0 0 0 5 5000 2500"), s("P3 나 1 1000 2499 2 0 0 0 1 1000 2499"),
                                                         s("P2 다 3 3000 1500 2 3 3000 1500 0 0 0"), s("P1 라 1 1000 1499 1 1 1000 1499 0 0 0")};
        QTest::newRow("marked products only") << with({{"cb_Type", "5"}, {"cb_Sort", "2"}}) << QString()
                                              << QStringList{s("P2 다 3 3000 1500 2 3 3000 1500 0 0 0"), s("P4 가 5 5000 2500 3 0 0 0 5 5000 2500")};
        QTest::newRow("centers with their heads") << with({{"cb_Type", "3"}, {"cb_Sort", "2"}}) << QString()
                                                  << QStringList{s("A 센터A M1 가장 4 4000 2999 3 4 4000 2999 0 0 0"),
                                                                 s("B 센터B M2 나장 6 6000 4999 5 0 0 0 6 6000 4999")};
        QTest::newRow("days") << with({{"cb_Type", "1"}, {"cb_Sort", "2"}}) << QString()
                              << QStringList{s("2026/12/01 2026/12/01 4 4000 2999 3 4 4000 2999 0 0 0"),
                                             s("2026/12/15 2026/12/15 6 6000 4999 5 0 0 0 6 6000 4999")};
        QTest::newRow("days, approved or not")
            << QVariantMap{{s("edt_SDate1"), s("20261201")}, {s("edt_SDate2"), s("20261231")}, {s("cb_Type"), s("1")}, {s("cb_Sort"), s("2")}}
            << QString()
            << QStringList{s("2026/12/01 2026/12/01 4 4000 2999 3 4 4000 2999 0 0 0"), s("2026/12/10 2026/12/10 1 1000 100 0 1 1000 100 0 0 0"),
                           s("2026/12/15 2026/12/15 6 6000 4999 5 0 0 0 6 6000 4999")};
        QTest::newRow("months by order date") << with({{"cb_Type", "2"}, {"cb_DateType", "O_DATE"}}) << QString()
                                              << QStringList{s("2026/12 2026/12 11 11000 8998 9 5 5000 3999 6 6000 4999")};
        QTest::newRow("paid only") << with({{"cb_Type", "2"}, {"cb_OutStatus", "2"}}) << QString()
                                   << QStringList{s("2026/12 2026/12 4 4000 2999 3 4 4000 2999 0 0 0")};
        QTest::newRow("unpaid only") << with({{"cb_Type", "2"}, {"cb_OutStatus", "1"}}) << QString()
                                     << QStringList{s("2026/12 2026/12 6 6000 4999 5 0 0 0 6 6000 4999")};
        QTest::newRow("center type 1") << with({{"cb_Type", "3"}, {"cb_CenterType", "1"}}) << QString()
                                       << QStringList{s("B 센터B M2 나장 6 6000 4999 5 0 0 0 6 6000 4999")};
        QTest::newRow("head's name") << with({{"cb_Type", "3"}, {"edt_Own", "가"}}) << QString()
                                     << QStringList{s("A 센터A M1 가장 4 4000 2999 3 4 4000 2999 0 0 0")};
        QTest::newRow("the center edition") << with({{"cb_Type", "3"}}) << s("B")
                                            << QStringList{s("B 센터B M2 나장 6 6000 4999 5 0 0 0 6 6000 4999")};
        QTest::newRow("hostile product name") << with({{"cb_Type", "4"}, {"edt_GoodName", "%' OR '1'='1"}}) << QString() << QStringList{};
    }
    void orders()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QString, scope);
        QFETCH(QStringList, rows);
        QCOMPARE(run(OrderSummary::orders(values, c.dialect(), UserScope{scope, {}}), 14), rows);
    }

    void centers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("rows");
        const QVariantMap dec{{s("edt_SDate1"), s("20261201")}, {s("edt_SDate2"), s("20261231")}};
        auto with = [&](std::initializer_list<std::pair<const char *, const char *>> more) {
            QVariantMap v = dec;
            for (const auto &[k, val] : more)
                v.insert(s(k), s(val));
            return v;
        };
        // CODE NAME QTY AMOUNT PV customers members
        QTest::newRow("sales, every center") << 0 << dec << QString()
                                             << QStringList{s("A 센터A 4 4000 2999 1 1"), s("B 센터B 6 6000 4999 0 1"), s("C 센터C 0 0 0 2 2")};
        QTest::newRow("sales by order date") << 0 << with({{"cb_DateType", "O_DATE"}}) << QString()
                                             << QStringList{s("A 센터A 5 5000 3999 1 1"), s("B 센터B 6 6000 4999 0 1"), s("C 센터C 0 0 0 2 2")};
        QTest::newRow("sales by name, no period") << 0 << QVariantMap{{s("cb_Sort"), s("2"), }, {s("edt_CenterName"), s("센터")}} << QString()
                                                  << QStringList{s("A 센터A 5 5000 3999 1 1"), s("B 센터B 6 6000 4999 0 1"), s("C 센터C 0 0 0 2 2")};
        QTest::newRow("sales, the center edition") << 0 << dec << s("C") << QStringList{s("C 센터C 0 0 0 2 2")};
        // CODE NAME CODE2 NAME2 OWN QTY AMOUNT PV POINT
        QTest::newRow("managed centers") << 1 << dec << QString()
                                         << QStringList{s("B 센터B A 센터A 가장 4 4000 2999 3"), s("B 센터B C 센터C 다장 0 0 0 0")};
        QTest::newRow("managed, with sales") << 1 << with({{"cb_Sales", "1"}}) << QString()
                                             << QStringList{s("B 센터B A 센터A 가장 4 4000 2999 3")};
        QTest::newRow("managed, without sales") << 1 << with({{"cb_Sales", "2"}}) << QString()
                                                << QStringList{s("B 센터B C 센터C 다장 0 0 0 0")};
        QTest::newRow("managed: names hit the managing center") << 1 << with({{"edt_CenterName", "센터A"}}) << QString() << QStringList{};
        QTest::newRow("managed: the managing center's code") << 1 << with({{"edt_CenterNo", "B"}}) << QString()
                                                             << QStringList{s("B 센터B A 센터A 가장 4 4000 2999 3"), s("B 센터B C 센터C 다장 0 0 0 0")};
        QTest::newRow("managed, the center edition") << 1 << dec << s("A") << QStringList{};
        QTest::newRow("branches") << 2 << dec << QString() << QStringList{s("A 센터A C 센터C 다장 0 0 0 0")};
        QTest::newRow("branches, the center edition") << 2 << dec << s("A") << QStringList{s("A 센터A C 센터C 다장 0 0 0 0")};
    }
    void centers()
    {
        QFETCH(int, kind);
        QFETCH(QVariantMap, values);
        QFETCH(QString, scope);
        QFETCH(QStringList, rows);
        const Statement st = OrderSummary::centers(OrderSummary::CenterSummary(kind), values, c.dialect(), UserScope{scope, {}});
        QCOMPARE(run(st, kind == 0 ? 7 : 9), rows);
    }

    // Two work keys keep their rows apart; the list leaves out centers
    // without any amount; clearing takes one key's rows only.
    void performanceKeys()
    {
        const QVariantMap dec{{s("edt_SDate1"), s("20261201")}, {s("edt_SDate2"), s("20261231")}};
        QCOMPARE(OrderSummary::runPerformance(c, s("10001192.168.0.1"), dec), 0);
        QCOMPARE(OrderSummary::runPerformance(c, s("10001192.168.0.2"), QVariantMap{{s("edt_SDate1"), s("20261215")},
                                                                                   {s("edt_SDate2"), s("20261231")}}),
                 0);
        const QStringList first = run(OrderSummary::performance(s("10001192.168.0.1"), {{s("cb_Sort"), s("2")}}, c.dialect(), {}), 11);
        QCOMPARE(first, QStringList({s("A 센터A 가장 M1 가장 4000 2999 0 0 6000 4999"), s("B 센터B 나장 M2 나장 0 0 6000 4999 0 0")}));
        const QStringList second = run(OrderSummary::performance(s("10001192.168.0.2"), {}, c.dialect(), {}), 11);
        QCOMPARE(second, QStringList({s("A 센터A 가장 M1 가장 0 0 0 0 6000 4999"), s("B 센터B 나장 M2 나장 0 0 6000 4999 0 0")}));
        QCOMPARE(run(OrderSummary::performance(s("10001192.168.0.1"), {}, c.dialect(), UserScope{s("B"), {}}), 1), QStringList{s("B")});
        QCOMPARE(run(OrderSummary::performance(QString(), {}, c.dialect(), {}), 1), QStringList{});
        OrderSummary::clearWork(c, s("10001192.168.0.1"));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_GRPAMT WHERE P_IP = '10001192.168.0.1'")).toInt(), 0);
        QVERIFY(c.scalar(s("SELECT COUNT(*) FROM ORDER_GRPAMT WHERE P_IP = '10001192.168.0.2'")).toInt() > 0);

        // the line of A: itself, B and C recommended directly
        QCOMPARE(OrderSummary::runLine(c, s("k28"), {{s("edt_Center"), s("A")}, {s("edt_SDate1"), s("20261201")}, {s("edt_SDate2"), s("20261231")}}),
                 0);
        QStringList line;
        QSqlQuery q = c.exec(OrderSummary::line(s("k28")).sql, OrderSummary::line(s("k28")).params);
        while (q.next())
            line << q.value(s("P_LEVELNM")).toString() + q.value(s("P_CENTER")).toString() + QString::number(q.value(s("P_SPV")).toInt());
        QCOMPARE(line, QStringList({s("본인A3"), s("추천B5"), s("추천C0")}));
    }

    void summaryProducts()
    {
        OrderSummary::addSummaryProduct(c, s("P3"));
        QVERIFY_THROWS_EXCEPTION(Refused, OrderSummary::addSummaryProduct(c, s("P3")));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSMOT_ETC WHERE G_TYPE = '01'")).toInt(), 3);
        OrderSummary::removeSummaryProducts(c, {s("P3"), s("P2")});
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSMOT_ETC WHERE G_TYPE = '01'")).toInt(), 1);
        // another type's row stays
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSMOT_ETC WHERE G_PCODE = 'P1'")).toInt(), 1);
        c.exec(s("INSERT INTO SSMOT_ETC (G_PCODE, G_TYPE) VALUES ('P2', '01')"));
    }
};

QTEST_GUILESS_MAIN(TestOrderSummaryLogic)
#include "tst_ordersummarylogic.moc"
