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

using namespace Qt::StringLiterals;

// Runs the statements built by OrderSummary against a test database that initTestCase fills once.
// The slots share that data, and summaryProducts puts back the one mark it removes.
class TestOrderSummaryLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // The one connection that every statement and every check runs on.
    Connection c;

    // Runs a statement and turns each result row into one line of text for comparison. Only the
    // first `columns` fields are read.
    QStringList run(const Statement &st, int columns)
    {
        QStringList rows;
        QSqlQuery q = c.exec(st.sql, st.params);
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < columns; ++i) {
                const QVariant v = q.value(i);
                bool numeric = false;
                // A value counts as numeric when its text parses as a number.
                v.toString().toDouble(&numeric);
                // Numeric fields from the third on are written as whole numbers, so a PV read back
                // as 2999.0 compares as "2999". The first two fields stay as text, so a code such
                // as "0001" keeps its zeros.
                f << (numeric && i > 1 ? QString::number(v.toLongLong()) : v.toString());
            }
            // simplified folds the double spaces that empty fields leave, so an empty CODE2 does
            // not shift the expected text.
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
        // The schema is created before any insert.
        Schema::ensure(c);
        // centers A (type 0, head M1) and B (type 1, head M2); C sells nothing.
        // B manages A and C; A is C's branch.
        c.exec(u"INSERT INTO CENTER (C_CODE, C_NAME, C_OWN, C_PNO, C_PNAME, C_TYPE, C_JUNGCD, C_JISACD, C_SNO) VALUES "
                 "('A', '센터A', '가장', 'M1', '가장', '0', 'B', '', ''), ('B', '센터B', '나장', 'M2', '나장', '1', NULL, '', 'A'), "
                 "('C', '센터C', '다장', 'M3', '다장', '0', 'B', 'A', 'A')"_s);
        // ACCOUNT rows give the customer counts per center (C 2, A 1, B 0). DISTRIBU rows give the
        // member counts (A 1, B 1, C 2). These are the last two columns of the sales summary.
        c.exec(u"INSERT INTO ACCOUNT (D_NO, D_CENTER) VALUES ('X1', 'C'), ('X2', 'C'), ('X3', 'A')"_s);
        c.exec(u"INSERT INTO DISTRIBU (D_NO, D_CENTER) VALUES ('M1', 'A'), ('M2', 'B'), ('M3', 'C'), ('M4', 'C')"_s);
        // orders: "ono center date jungdate kind use paid | code qty pv ..." (amount = qty × 1000)
        const QStringList orders{u"O1 A 20261201 20261201 1 1 1|P1 1 1499|P2 3 500"_s, u"O2 B 20261215 20261215 2 1 0|P3 1 2499|P4 5 500"_s,
                                 u"O3 A 20261201 20261130 1 1 1|P1 1 1000"_s, u"O4 A 20261210 20261210 1 0 1|P2 1 100"_s};
        // Each order goes into ORDER_M and SSOMT, and each of its lines into both ORDER_D and
        // SSODT, so the order summary and the center sales read the same figures.
        for (const QString &o : orders) {
            const QStringList parts = o.split(QLatin1Char('|'));
            const QStringList h = parts.at(0).split(QLatin1Char(' '));
            // O_DNO and O_CENCODE both take the center code, and the name becomes 센터 plus that
            // code.
            c.exec(u"INSERT INTO ORDER_M (O_ONO, O_DNO, O_CENCODE, O_CENNAME, O_DATE, O_JUNGDATE, O_SELLGUBUN, O_USE, O_OUTSTATUS) "
                     "VALUES (:O, :C, :C, :N, :D, :J, :K, :U, :P)"_s,
                   {{u":O"_s, h[0]}, {u":C"_s, h[1]}, {u":N"_s, u"센터"_s + h[1]}, {u":D"_s, h[2]}, {u":J"_s, h[3]}, {u":K"_s, h[4]},
                    {u":U"_s, h[5]}, {u":P"_s, h[6]}});
            // the same as sales of the center, for 센터판매집계
            c.exec(u"INSERT INTO SSOMT (O_ONO, O_DNO, O_CENCODE, O_DATE, O_JUNGDATE, O_USE) VALUES (:O, :C, :C, :D, :J, :U)"_s,
                   {{u":O"_s, h[0]}, {u":C"_s, h[1]}, {u":D"_s, h[2]}, {u":J"_s, h[3]}, {u":U"_s, h[5]}});
            for (int i = 1; i < parts.size(); ++i) {
                const QStringList l = parts.at(i).split(QLatin1Char(' '));
                // The amount is quantity × 1000, and D_PV is stored as written. The expected rows
                // show PV multiplied by quantity: P2 has 3 × 500 = 1500.
                const Params p{{u":O"_s, h[0]}, {u":N"_s, i}, {u":G"_s, l[0]}, {u":GN"_s, u"상품"_s + l[0]}, {u":Q"_s, l[1].toInt()},
                               {u":A"_s, l[1].toInt() * 1000.0}, {u":P"_s, l[2].toDouble()}};
                for (const char *table : {"ORDER_D", "SSODT"})
                    c.exec(u"INSERT INTO %1 (D_ONO, D_SERIALNO, D_GCODE, D_GNAME, D_QTY, D_AMOUNT, D_PV) VALUES (:O, :N, :G, :GN, :Q, :A, :P)"_s
                               .arg(QString::fromUtf8(table)),
                           p);
            }
        }
        // product names sort against their codes
        c.exec(u"UPDATE ORDER_D SET D_GNAME = CASE D_GCODE WHEN 'P1' THEN '라' WHEN 'P2' THEN '다' WHEN 'P3' THEN '나' ELSE '가' END"_s);
        // P2 and P4 are marked with type '01'. P1 carries type '02' and must not count as a marked
        // product.
        c.exec(u"INSERT INTO SSMOT_ETC (G_PCODE, G_TYPE) VALUES ('P2', '01'), ('P4', '01'), ('P1', '02')"_s);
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
        // The base criteria cover December by settlement date with cb_Use 1. That leaves out O3,
        // settled on 30 November, and O4, whose O_USE is 0.
        const QVariantMap dec{{u"edt_SDate1"_s, u"20261201"_s}, {u"edt_SDate2"_s, u"20261231"_s}, {u"cb_Use"_s, u"1"_s}};
        // Copies the base criteria and adds or overrides the given fields.
        auto with = [&](std::initializer_list<std::pair<const char *, const char *>> more) {
            QVariantMap v = dec;
            for (const auto &[k, val] : more)
                v.insert(QString::fromUtf8(k), QString::fromUtf8(val));
            return v;
        };
        // The points check the half-up boundaries: PV 1499 gives 1, 1500 gives 2, 2499 gives 2 and
        // 2500 gives 3. O_SELLGUBUN 1 fills the first triple and 2 fills the second, so O1's
        // products sit left and O2's sit right.
        QTest::newRow("products by code, points at the boundaries")
            << with({{"cb_Type", "4"}, {"cb_Sort", "2"}}) << QString()
            << QStringList{u"P1 라 1 1000 1499 1 1 1000 1499 0 0 0"_s, u"P2 다 3 3000 1500 2 3 3000 1500 0 0 0"_s,
                           u"P3 나 1 1000 2499 2 0 0 0 1 1000 2499"_s, u"P4 가 5 5000 2500 3 0 0 0 5 5000 2500"_s};
        QTest::newRow("products by name") << with({{"cb_Type", "4"}, {"cb_Sort", "1"}}) << QString()
                                          << QStringList{u"P4 가 5 5000 2500 3 0 0 0 5 5000 2500"_s, u"P3 나 1 1000 2499 2 0 0 0 1 1000 2499"_s,
                                                         u"P2 다 3 3000 1500 2 3 3000 1500 0 0 0"_s, u"P1 라 1 1000 1499 1 1 1000 1499 0 0 0"_s};
        // Only P2 and P4 appear, the type '01' marks. P1's type '02' row is ignored.
        QTest::newRow("marked products only") << with({{"cb_Type", "5"}, {"cb_Sort", "2"}}) << QString()
                                              << QStringList{u"P2 다 3 3000 1500 2 3 3000 1500 0 0 0"_s, u"P4 가 5 5000 2500 3 0 0 0 5 5000 2500"_s};
        // The center rows carry the head's member number and name from CENTER. A's point is
        // floor(2.999 + 0.5) = 3, taken from the summed PV.
        QTest::newRow("centers with their heads") << with({{"cb_Type", "3"}, {"cb_Sort", "2"}}) << QString()
                                                  << QStringList{u"A 센터A M1 가장 4 4000 2999 3 4 4000 2999 0 0 0"_s,
                                                                 u"B 센터B M2 나장 6 6000 4999 5 0 0 0 6 6000 4999"_s};
        QTest::newRow("days") << with({{"cb_Type", "1"}, {"cb_Sort", "2"}}) << QString()
                              << QStringList{u"2026/12/01 2026/12/01 4 4000 2999 3 4 4000 2999 0 0 0"_s,
                                             u"2026/12/15 2026/12/15 6 6000 4999 5 0 0 0 6 6000 4999"_s};
        // Without cb_Use, the unapproved O4 appears on 12/10 with PV 100, which gives point
        // floor(0.1 + 0.5) = 0.
        QTest::newRow("days, approved or not")
            << QVariantMap{{u"edt_SDate1"_s, u"20261201"_s}, {u"edt_SDate2"_s, u"20261231"_s}, {u"cb_Type"_s, u"1"_s}, {u"cb_Sort"_s, u"2"_s}}
            << QString()
            << QStringList{u"2026/12/01 2026/12/01 4 4000 2999 3 4 4000 2999 0 0 0"_s, u"2026/12/10 2026/12/10 1 1000 100 0 1 1000 100 0 0 0"_s,
                           u"2026/12/15 2026/12/15 6 6000 4999 5 0 0 0 6 6000 4999"_s};
        // Grouping by O_DATE brings in O3, ordered on 1 December but settled in November. That
        // makes 11 units and PV 8998 = 2999 + 1000 + 4999, for point 9.
        QTest::newRow("months by order date") << with({{"cb_Type", "2"}, {"cb_DateType", "O_DATE"}}) << QString()
                                              << QStringList{u"2026/12 2026/12 11 11000 8998 9 5 5000 3999 6 6000 4999"_s};
        // cb_OutStatus 2 keeps only O1 and O3, whose paid flag is 1; O3 falls outside the
        // settlement period. cb_OutStatus 1 keeps only O2.
        QTest::newRow("paid only") << with({{"cb_Type", "2"}, {"cb_OutStatus", "2"}}) << QString()
                                   << QStringList{u"2026/12 2026/12 4 4000 2999 3 4 4000 2999 0 0 0"_s};
        QTest::newRow("unpaid only") << with({{"cb_Type", "2"}, {"cb_OutStatus", "1"}}) << QString()
                                     << QStringList{u"2026/12 2026/12 6 6000 4999 5 0 0 0 6 6000 4999"_s};
        QTest::newRow("center type 1") << with({{"cb_Type", "3"}, {"cb_CenterType", "1"}}) << QString()
                                       << QStringList{u"B 센터B M2 나장 6 6000 4999 5 0 0 0 6 6000 4999"_s};
        QTest::newRow("head's name") << with({{"cb_Type", "3"}, {"edt_Own", "가"}}) << QString()
                                     << QStringList{u"A 센터A M1 가장 4 4000 2999 3 4 4000 2999 0 0 0"_s};
        // A center scope of B restricts the result to B's own rows even with no center criterion.
        QTest::newRow("the center edition") << with({{"cb_Type", "3"}}) << u"B"_s
                                            << QStringList{u"B 센터B M2 나장 6 6000 4999 5 0 0 0 6 6000 4999"_s};
        // A quoted pattern in the product name matches no product and must return nothing rather
        // than widen the result.
        QTest::newRow("hostile product name") << with({{"cb_Type", "4"}, {"edt_GoodName", "%' OR '1'='1"}}) << QString() << QStringList{};
    }
    void orders()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QString, scope);
        QFETCH(QStringList, rows);
        // The scope string becomes the UserScope center. An empty string runs unscoped.
        QCOMPARE(run(OrderSummary::orders(values, c.dialect(), UserScope{scope, {}}), 14), rows);
    }

    void centers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("rows");
        const QVariantMap dec{{u"edt_SDate1"_s, u"20261201"_s}, {u"edt_SDate2"_s, u"20261231"_s}};
        auto with = [&](std::initializer_list<std::pair<const char *, const char *>> more) {
            QVariantMap v = dec;
            for (const auto &[k, val] : more)
                v.insert(QString::fromUtf8(k), QString::fromUtf8(val));
            return v;
        };
        // CODE NAME QTY AMOUNT PV customers members
        QTest::newRow("sales, every center") << 0 << dec << QString()
                                             << QStringList{u"A 센터A 4 4000 2999 1 1"_s, u"B 센터B 6 6000 4999 0 1"_s, u"C 센터C 0 0 0 2 2"_s};
        // By order date, A gains O3's 1 unit and PV 1000. C still shows 0, because it has no
        // orders, while its customers and members are counted.
        QTest::newRow("sales by order date") << 0 << with({{"cb_DateType", "O_DATE"}}) << QString()
                                             << QStringList{u"A 센터A 5 5000 3999 1 1"_s, u"B 센터B 6 6000 4999 0 1"_s, u"C 센터C 0 0 0 2 2"_s};
        // With no period, every approved order counts. That gives A 5 units, because O4 stays out
        // through its O_USE 0.
        QTest::newRow("sales by name, no period") << 0 << QVariantMap{{u"cb_Sort"_s, u"2"_s, }, {u"edt_CenterName"_s, u"센터"_s}} << QString()
                                                  << QStringList{u"A 센터A 5 5000 3999 1 1"_s, u"B 센터B 6 6000 4999 0 1"_s, u"C 센터C 0 0 0 2 2"_s};
        // The center edition for C still returns C's row, even though C sold nothing.
        QTest::newRow("sales, the center edition") << 0 << dec << u"C"_s << QStringList{u"C 센터C 0 0 0 2 2"_s};
        // CODE NAME CODE2 NAME2 OWN QTY AMOUNT PV POINT
        QTest::newRow("managed centers") << 1 << dec << QString()
                                         << QStringList{u"B 센터B A 센터A 가장 4 4000 2999 3"_s, u"B 센터B C 센터C 다장 0 0 0 0"_s};
        // A and C are managed by B through C_JUNGCD. cb_Sales 1 keeps the managed centers with
        // sales and cb_Sales 2 keeps the ones without.
        QTest::newRow("managed, with sales") << 1 << with({{"cb_Sales", "1"}}) << QString()
                                             << QStringList{u"B 센터B A 센터A 가장 4 4000 2999 3"_s};
        QTest::newRow("managed, without sales") << 1 << with({{"cb_Sales", "2"}}) << QString()
                                                << QStringList{u"B 센터B C 센터C 다장 0 0 0 0"_s};
        // The name criterion tests the managing center's name. No managing center is named 센터A, so
        // nothing matches.
        QTest::newRow("managed: names hit the managing center") << 1 << with({{"edt_CenterName", "센터A"}}) << QString() << QStringList{};
        QTest::newRow("managed: the managing center's code") << 1 << with({{"edt_CenterNo", "B"}}) << QString()
                                                             << QStringList{u"B 센터B A 센터A 가장 4 4000 2999 3"_s, u"B 센터B C 센터C 다장 0 0 0 0"_s};
        // A manages no center, so its center edition lists nothing. As the branch parent of C
        // through C_JISACD, A still sees C in the branches rows.
        QTest::newRow("managed, the center edition") << 1 << dec << u"A"_s << QStringList{};
        QTest::newRow("branches") << 2 << dec << QString() << QStringList{u"A 센터A C 센터C 다장 0 0 0 0"_s};
        QTest::newRow("branches, the center edition") << 2 << dec << u"A"_s << QStringList{u"A 센터A C 센터C 다장 0 0 0 0"_s};
    }
    void centers()
    {
        QFETCH(int, kind);
        QFETCH(QVariantMap, values);
        QFETCH(QString, scope);
        QFETCH(QStringList, rows);
        const Statement st = OrderSummary::centers(OrderSummary::CenterSummary(kind), values, c.dialect(), UserScope{scope, {}});
        // Sales rows have 7 columns; managed-center and branch rows have 9.
        QCOMPARE(run(st, kind == 0 ? 7 : 9), rows);
    }

    // Two work keys keep their rows apart; the list leaves out centers
    // without any amount; clearing takes one key's rows only.
    void performanceKeys()
    {
        const QVariantMap dec{{u"edt_SDate1"_s, u"20261201"_s}, {u"edt_SDate2"_s, u"20261231"_s}};
        // Both runs return 0 here. The second key's period starts on the 15th, which drops O1 from
        // its figures while keeping O2.
        QCOMPARE(OrderSummary::runPerformance(c, u"10001192.168.0.1"_s, dec), 0);
        QCOMPARE(OrderSummary::runPerformance(c, u"10001192.168.0.2"_s, QVariantMap{{u"edt_SDate1"_s, u"20261215"_s},
                                                                                   {u"edt_SDate2"_s, u"20261231"_s}}),
                 0);
        const QStringList first = run(OrderSummary::performance(u"10001192.168.0.1"_s, {{u"cb_Sort"_s, u"2"_s}}, c.dialect(), {}), 11);
        // C has no amount under either key and is left out. A's last pair holds the same 6000/4999
        // that B shows in its middle pair.
        QCOMPARE(first, QStringList({u"A 센터A 가장 M1 가장 4000 2999 0 0 6000 4999"_s, u"B 센터B 나장 M2 나장 0 0 6000 4999 0 0"_s}));
        const QStringList second = run(OrderSummary::performance(u"10001192.168.0.2"_s, {}, c.dialect(), {}), 11);
        // Under the second key A's own O1 falls outside the period, so its first pair is 0 0.
        QCOMPARE(second, QStringList({u"A 센터A 가장 M1 가장 0 0 0 0 6000 4999"_s, u"B 센터B 나장 M2 나장 0 0 6000 4999 0 0"_s}));
        // A scope of B narrows the list to B alone.
        QCOMPARE(run(OrderSummary::performance(u"10001192.168.0.1"_s, {}, c.dialect(), UserScope{u"B"_s, {}}), 1), QStringList{u"B"_s});
        // An empty work key matches no stored rows.
        QCOMPARE(run(OrderSummary::performance(QString(), {}, c.dialect(), {}), 1), QStringList{});
        // clearWork deletes the first key's rows and must leave the second key's rows.
        OrderSummary::clearWork(c, u"10001192.168.0.1"_s);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_GRPAMT WHERE P_IP = '10001192.168.0.1'"_s).toInt(), 0);
        QVERIFY(c.scalar(u"SELECT COUNT(*) FROM ORDER_GRPAMT WHERE P_IP = '10001192.168.0.2'"_s).toInt() > 0);

        // the line of A: itself, B and C recommended directly
        QCOMPARE(OrderSummary::runLine(c, u"k28"_s, {{u"edt_Center"_s, u"A"_s}, {u"edt_SDate1"_s, u"20261201"_s}, {u"edt_SDate2"_s, u"20261231"_s}}),
                 0);
        QStringList line;
        // Reads the whole line for key k28 with no criteria, in the order the statement returns
        // it.
        const Statement whole = OrderSummary::line(u"k28"_s, {}, c.dialect());
        QSqlQuery q = c.exec(whole.sql, whole.params);
        while (q.next())
            line << q.value(u"P_LEVELNM"_s).toString() + q.value(u"P_CENTER"_s).toString() + QString::number(q.value(u"P_SPV"_s).toInt());
        // P_SPV is 3 for A and 5 for B, which agrees with their PV of 2999 and 4999 rounded per
        // thousand. C has 0.
        QCOMPARE(line, QStringList({u"본인A3"_s, u"추천B5"_s, u"추천C0"_s}));
        // 센터장명 and 센터명 narrow the line; the (fixed) center choice does not
        const auto centers = [&](const CriteriaValues &v) {
            const Statement s = OrderSummary::line(u"k28"_s, v, c.dialect());
            QStringList out;
            for (QSqlQuery r = c.exec(s.sql, s.params); r.next();)
                out << r.value(u"P_CENTER"_s).toString();
            return out;
        };
        // 나 matches only B's head 나장, and 터C matches only 센터C.
        QCOMPARE(centers({{u"edt_Own"_s, u"나"_s}}), QStringList{u"B"_s});
        QCOMPARE(centers({{u"edt_CenterName"_s, u"터C"_s}}), QStringList{u"C"_s});
        // cb_Center A leaves the line unchanged, so all three centers remain.
        QCOMPARE(centers({{u"cb_Center"_s, u"A"_s}}), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }

    void summaryProducts()
    {
        OrderSummary::addSummaryProduct(c, u"P3"_s);
        // Marking the same product again throws Refused and adds no row. That leaves P2, P4 and P3
        // at type '01'.
        QVERIFY_THROWS_EXCEPTION(Refused, OrderSummary::addSummaryProduct(c, u"P3"_s));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSMOT_ETC WHERE G_TYPE = '01'"_s).toInt(), 3);
        OrderSummary::removeSummaryProducts(c, {u"P3"_s, u"P2"_s});
        // Removing P3 and P2 leaves only P4 marked.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSMOT_ETC WHERE G_TYPE = '01'"_s).toInt(), 1);
        // another type's row stays
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSMOT_ETC WHERE G_PCODE = 'P1'"_s).toInt(), 1);
        // Marks P2 again, so the shared data once more matches what the marked-products row of
        // orders expects.
        c.exec(u"INSERT INTO SSMOT_ETC (G_PCODE, G_TYPE) VALUES ('P2', '01')"_s);
    }
};

QTEST_GUILESS_MAIN(TestOrderSummaryLogic)
#include "tst_ordersummarylogic.moc"

