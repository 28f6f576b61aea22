// The center-order procedures as tables of cases: ORDER_CHECK per broken
// rule, MAKE_ORDER_D2_ADD with a set, MAKE_GRPAMT_ORDER and its line variant
// over a small center tree with a C_SNO cycle, and the points rounding.
#include "schema/schema.h"
#include "server/procedures.h"
#include "testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Each test wipes the tables it uses with clear() and then seeds its own rows. Because of this the
// data-driven cases do not depend on the order they run in.
class TestOrderProcedures : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // A single connection shared by the helpers and the tests. It is opened once after the schema
    // is ensured and closed before the database object is released.
    Connection c;

    void clear()
    {
        // ORDER_GRPAMT is part of the wipe. Without it, the 'other' row inserted by each grpAmt
        // case would pile up, and the single-value check on it would read an arbitrary row.
        for (const char *t : {"ORDER_M", "ORDER_D", "ORDER_D2", "ORDER_DADDR", "ORDER_GRPAMT", "CENTER", "SSMOT", "TSET"})
            c.exec(u"DELETE FROM "_s + QString::fromUtf8(t));
    }
    // "code>recommender"
    void centers(const QStringList &tree)
    {
        for (const QString &edge : tree) {
            // "A>" splits into "A" and an empty string, so p.value(1) gives an empty C_SNO. That
            // empty value marks a center with no recommender.
            const QStringList p = edge.split(QLatin1Char('>'));
            c.exec(u"INSERT INTO CENTER (C_CODE, C_NAME, C_SNO) VALUES (:C, :N, :S)"_s,
                   {{u":C"_s, p.at(0)}, {u":N"_s, u"센터"_s + p.at(0)}, {u":S"_s, p.value(1)}});
        }
    }
    // "center date use kind qty amount pv" (one line)
    void orders(const QStringList &list)
    {
        // Orders are numbered in list order within one call. With width 4 zero-padded, the third
        // entry becomes "O0003".
        int n = 0;
        for (const QString &o : list) {
            const QStringList f = o.split(QLatin1Char(' '));
            const QString ono = QStringLiteral("O%1").arg(++n, 4, 10, QLatin1Char('0'));
            // O_DNO and O_CENCODE both take the center, and O_DATE and O_JUNGDATE both take the
            // one date. A test that needs the dates to differ must update them afterwards, as
            // grpAmt does for O_DATE.
            c.exec(u"INSERT INTO ORDER_M (O_ONO, O_DNO, O_CENCODE, O_DATE, O_JUNGDATE, O_USE, O_SELLGUBUN) VALUES (:O, :C, :C, :D, :D, :U, :K)"_s,
                   {{u":O"_s, ono}, {u":C"_s, f.at(0)}, {u":D"_s, f.at(1)}, {u":U"_s, f.at(2)}, {u":K"_s, f.at(3)}});
            const qint64 qty = f.at(4).toLongLong();
            // Each order gets one line with key ono + "01". D_AMOUNT is the unit amount times the
            // quantity, while D_PV is stored as given: "C 20261215 1 2 2 100 500" writes quantity
            // 2, amount 200, PV 500.
            c.exec(u"INSERT INTO ORDER_D (D_ONO, D_SERIALNO, D_ONOSN, D_QTY, D_AMOUNT, D_PV) VALUES (:O, 1, :K, :Q, :A, :P)"_s,
                   {{u":O"_s, ono}, {u":K"_s, ono + u"01"_s}, {u":Q"_s, qty}, {u":A"_s, f.at(5).toDouble() * qty}, {u":P"_s, f.at(6).toDouble()}});
        }
    }
    // Formats this key's ORDER_GRPAMT rows, sorted by center. Columns 2 to 9 except P_SNO are
    // printed as integers, so nulls read as 0. simplified() then collapses the gaps left by an
    // empty P_JICCODE or P_SNO, which is why the expected rows leave those fields out.
    QStringList grpRows(const QString &key)
    {
        QStringList rows;
        QSqlQuery q = c.exec(u"SELECT P_CENTER, P_JICCODE, P_IAMT, P_IPV, P_UAMT, P_UPV, P_GRPUAMT, P_GRPUPV, P_SNO, P_SPV FROM ORDER_GRPAMT "
                               "WHERE P_IP = :K ORDER BY P_CENTER"_s,
                             {{u":K"_s, key}});
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 10; ++i)
                f << (i >= 2 && i != 8 ? QString::number(q.value(i).toLongLong()) : q.value(i).toString());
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
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    // Each pair of rows straddles a 500 boundary: 499 gives 0 and 500 gives 1, 1499 gives 1 and
    // 1500 gives 2. Negatives mirror this (-1500 gives -2, -1499 gives -1), 1499.999 still gives
    // 1, and a null PV stays null.
    void points_data()
    {
        QTest::addColumn<QString>("pv");
        QTest::addColumn<QVariant>("points");
        const struct
        {
            const char *pv;
            QVariant points;
        } cases[] = {{"0", 0},    {"499", 0},    {"500", 1},    {"1499", 1},   {"1500", 2},        {"2499", 2},
                     {"2500", 3}, {"3500", 4},   {"-1500", -2}, {"-1499", -1}, {"1499.999", 1}, {"NULL", QVariant()}};
        for (const auto &k : cases)
            QTest::newRow(k.pv) << QString::fromUtf8(k.pv) << k.points;
    }
    void points()
    {
        QFETCH(QString, pv);
        QFETCH(QVariant, points);
        // The expression comes from the dialect and wraps the text in a cast to its float type, so
        // the same table runs on either engine. The "NULL" row becomes a cast of NULL.
        const QVariant got = c.scalar(u"SELECT "_s + c.dialect().points(u"CAST(%1 AS "_s.arg(pv) + c.dialect().floatType() + u")"_s));
        // Null-ness is compared first so that a null result is never taken as the number 0.
        QCOMPARE(got.isNull(), points.isNull());
        if (!points.isNull())
            QCOMPARE(got.toLongLong(), points.toLongLong());
    }

    // Each row breaks one rule of an otherwise consistent order and expects ORDER_CHECK's code.
    // Per this table: 0 passes, 1 means no header, 2 means header totals, 3 means an unknown type,
    // 4 means line amounts, 5 means line keys, 6 means an address with no line.
    void orderCheck_data()
    {
        QTest::addColumn<QString>("fault"); // an UPDATE breaking one rule, or empty
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("result");
        QTest::newRow("sound, new") << QString() << u"0"_s << 0;
        QTest::newRow("sound, modified") << QString() << u"1"_s << 0;
        QTest::newRow("another type") << QString() << u"2"_s << 3;
        QTest::newRow("amount") << u"UPDATE ORDER_M SET O_AMOUNT = O_AMOUNT + 1"_s << u"0"_s << 2;
        QTest::newRow("vat") << u"UPDATE ORDER_M SET O_VAT = O_VAT + 1, O_PRICE = O_PRICE - 1"_s << u"0"_s << 2;
        QTest::newRow("pv") << u"UPDATE ORDER_M SET O_PV = 0"_s << u"0"_s << 2;
        QTest::newRow("rest ignores the parcel fee") << u"UPDATE ORDER_M SET O_DELIAMT = 3000"_s << u"0"_s << 2;
        // Moving 1000 from O_REST to O_CASH keeps the header consistent, so the result stays 0.
        QTest::newRow("paid amounts count") << u"UPDATE ORDER_M SET O_CASH = 1000, O_REST = O_REST - 1000"_s << u"0"_s << 0;
        QTest::newRow("line amount") << u"UPDATE ORDER_D SET D_AMOUNT = 11 WHERE D_SERIALNO = 2; "
                                          "UPDATE ORDER_M SET O_AMOUNT = O_AMOUNT + 11, O_PRICE = O_PRICE + 11, O_REST = O_REST + 11"_s
                                     << u"1"_s << 4;
        QTest::newRow("line key") << u"UPDATE ORDER_D SET D_ONOSN = 'X' WHERE D_SERIALNO = 3"_s << u"1"_s << 5;
        // The address points at serial 09, and the order has no such line.
        QTest::newRow("address of no line") << u"INSERT INTO ORDER_DADDR (SD_ONO, SD_NO, SD_RADDR1) VALUES ('2612130001', '261213000109', 'x')"_s
                                            << u"1"_s << 6;
        QTest::newRow("no header") << u"DELETE FROM ORDER_M"_s << u"0"_s << 1;
    }
    void orderCheck()
    {
        QFETCH(QString, fault);
        QFETCH(QString, type);
        QFETCH(int, result);
        clear();
        // lines 1 and 3 (a gap), VAT-inclusive 10,999 in all; a line address on 3
        const QString ono = u"2612130001"_s;
        // O_AMOUNT 12999 is the line amounts 10999 + 2000 and equals O_VAT 999 plus O_PRICE 12000.
        // O_PV 60 matches 10×1 + 25×2, and O_BV 6 matches 1 + 2.5×2. O_REST 14999 is O_AMOUNT plus
        // the O_DELIAMT of 2000.
        c.exec(u"INSERT INTO ORDER_M (O_ONO, O_AMOUNT, O_VAT, O_PRICE, O_PV, O_BV, O_REST, O_DELIAMT, O_CASH, O_BAMOUNT, O_CAMOUNT) "
                 "VALUES (:O, 12999, 999, 12000, 60, 6, 14999, 2000, 0, 0, 0)"_s,
               {{u":O"_s, ono}});
        c.exec(u"INSERT INTO ORDER_D (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_VATYN, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV) VALUES "
                 "(:O, 1, :O || '01', 'A', 'Y', 1, 10999, 10999, 10, 1), (:O, 3, :O || '03', 'B', 'N', 2, 1000, 2000, 25, 2.5)"_s,
               {{u":O"_s, ono}});
        c.exec(u"INSERT INTO ORDER_D (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_VATYN, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV) VALUES "
                 "(:O, 2, :O || '02', 'C', 'N', 0, 0, 0, 0, 0)"_s,
               {{u":O"_s, ono}});
        c.exec(u"INSERT INTO ORDER_DADDR (SD_ONO, SD_NO, SD_RADDR1) VALUES (:O, :O || '03', '부산')"_s, {{u":O"_s, ono}});
        // Faults with several statements are split on "; " and run one at a time. An empty fault
        // runs nothing, because empty parts are skipped.
        for (const QString &stmt : fault.split(u"; "_s, Qt::SkipEmptyParts))
            c.exec(stmt);
        const int before = c.scalar(u"SELECT COUNT(*) FROM ORDER_D"_s).toInt();
        QCOMPARE(Procedures::ORDER_CHECK(c, ono, type), result);
        // ORDER_CHECK must leave ORDER_D's row count unchanged in every case.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_D"_s).toInt(), before);
    }

    // O_PAYGUBUN picks the TSET price column. Tier 3 gives 300 for X, tier 4 gives 400, tier 1
    // gives 100. The set line's quantity of 2 is multiplied by each part's S_QTY: X gets 2×3 = 6
    // and amount 6×300 = 1800, Y gets 2×1 = 2. The plain line A passes through unchanged.
    void singleItems_data()
    {
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QStringList>("rows"); // "sn code name qty price amount pv bv type1"
        // line 1: two of set S (3 × X at tier prices 100/200/300/400/500, 1 × Y); line 3: four of A
        QTest::newRow("supply price") << u"3"_s << QStringList{u"1 X 엑스 6 300 1800 7 1 R"_s, u"2 Y 와이 2 30 60 3 0 "_s,
                                                                u"3 A 에이 4 900 3600 10 2 "_s};
        QTest::newRow("initial supply price") << u"4"_s << QStringList{u"1 X 엑스 6 400 2400 7 1 R"_s, u"2 Y 와이 2 40 80 3 0 "_s,
                                                                        u"3 A 에이 4 900 3600 10 2 "_s};
        QTest::newRow("consumer price") << u"1"_s << QStringList{u"1 X 엑스 6 100 600 7 1 R"_s, u"2 Y 와이 2 10 20 3 0 "_s,
                                                                  u"3 A 에이 4 900 3600 10 2 "_s};
    }
    void singleItems()
    {
        QFETCH(QString, tier);
        QFETCH(QStringList, rows);
        clear();
        c.exec(u"INSERT INTO SSMOT (G_PCODE, G_NAME, G_SETYN) VALUES ('S', '세트', 'Y'), ('X', '엑스', 'N'), ('Y', '와이', 'N'), "
                 "('A', '에이', 'N'), ('N', '빈세트', 'Y')"_s);
        // Y is inserted before X, yet X comes out as serial 1, matching its S_SN of 1.
        c.exec(u"INSERT INTO TSET (S_SGOOD, S_SN, S_GOOD, S_TYPE1, S_QTY, S_PRICE1, S_PRICE2, S_PRICE3, S_PRICE4, S_PRICE5, S_PV, S_BV) VALUES "
                 "('S', 2, 'Y', '', 1, 10, 20, 30, 40, 50, 3, 0), ('S', 1, 'X', 'R', 3, 100, 200, 300, 400, 500, 7, 1)"_s);
        c.exec(u"INSERT INTO ORDER_M (O_ONO, O_PAYGUBUN) VALUES ('O1', :T)"_s, {{u":T"_s, tier}});
        c.exec(u"INSERT INTO ORDER_D (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV, D_TYPE1, D_TYPE2) VALUES "
                 "('O1', 1, 'O101', 'S', '세트', 2, 5000, 10000, 20, 2, '', ''), ('O1', 3, 'O103', 'A', '에이', 4, 900, 3600, 10, 2, '', '')"_s);
        // stale rows of the order and another order's rows
        c.exec(u"INSERT INTO ORDER_D2 (D_ONO, D_SERIALNO, D_GCODE) VALUES ('O1', 9, 'OLD'), ('O2', 1, 'KEEP')"_s);
        // Expects 0. The stale 'OLD' row of O1 must be gone from the result, while O2's 'KEEP' row
        // is checked below.
        QCOMPARE(Procedures::MAKE_ORDER_D2_ADD(c, u"10001127.0.0.1"_s, u"O1"_s), 0);
        QStringList got;
        QSqlQuery q = c.exec(u"SELECT D_SERIALNO, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV, D_TYPE1 FROM ORDER_D2 "
                               "WHERE D_ONO = 'O1' ORDER BY D_SERIALNO"_s);
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 9; ++i)
                f << (i >= 3 && i <= 7 ? QString::number(q.value(i).toLongLong()) : q.value(i).toString());
            got << f.join(QLatin1Char(' '));
        }
        QCOMPARE(got, rows);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = 'O2'"_s).toInt(), 1);
        // an order gone: its rows go, 1
        c.exec(u"DELETE FROM ORDER_M"_s);
        // With the header deleted the procedure returns 1 but still removes O1's rows. It also
        // accepts an empty key.
        QCOMPARE(Procedures::MAKE_ORDER_D2_ADD(c, QString(), u"O1"_s), 1);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = 'O1'"_s).toInt(), 0);
    }

    // The period is 20261201 to 20261231. Kind 2 orders fill P_UAMT/P_UPV, and D's kind 1 order
    // fills P_IAMT/P_IPV. P_GRPUAMT/P_GRPUPV sum the direct recommendees: A gets B's 500/1500 plus
    // F's 500/0. P_SPV applies the points rounding to the center's PV: A's 1499 gives 1, B's 1500
    // gives 2, D's 2500 gives 3.
    void grpAmt_data()
    {
        QTest::addColumn<QString>("center"); // empty: every center
        QTest::addColumn<QString>("dateColumn");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("rows"); // "center level iamt ipv uamt upv grpuamt grpupv sno spv"
        // A recommends B and F; B recommends C; C recommends G. D and E recommend each other.
        // (an empty level and an empty recommending center leave no field)
        const QStringList all{u"A 0 0 1000 1499 1000 1500 1"_s, u"B 0 0 500 1500 200 1000 A 2"_s, u"C 0 0 200 1000 0 0 B 1"_s,
                              u"D 2000 2500 0 0 0 0 E 3"_s, u"E 0 0 0 0 0 0 D 0"_s, u"F 0 0 500 0 0 0 A 0"_s, u"G 0 0 0 0 0 0 C 0"_s};
        // Applies the same simplified() as grpRows, so the double spaces written in the literals
        // compare equal.
        auto fix = [](QStringList rows) {
            for (QString &r : rows)
                r = r.simplified();
            return rows;
        };
        QTest::newRow("every center") << QString() << u"O_JUNGDATE"_s << 0 << fix(all);
        // In the per-center variant P_JICCODE carries a two-digit level, starting at 00 for the
        // given center. B and F, which A recommends directly, are at 01.
        QTest::newRow("line of A") << u"A"_s << u"O_JUNGDATE"_s << 0
                                   << fix({u"A 00 0 0 1000 1499 1000 1500 1"_s, u"B 01 0 0 500 1500 200 1000 A 2"_s,
                                           u"C 02 0 0 200 1000 0 0 B 1"_s, u"F 01 0 0 500 0 0 0 A 0"_s, u"G 02 0 0 0 0 0 0 C 0"_s});
        QTest::newRow("line of C") << u"C"_s << u"O_JUNGDATE"_s << 0 << fix({u"C 00 0 0 200 1000 0 0 B 1"_s, u"G 01 0 0 0 0 0 0 C 0"_s});
        QTest::newRow("a cycle ends") << u"D"_s << u"O_JUNGDATE"_s << 0
                                      << fix({u"D 00 2000 2500 0 0 0 0 E 3"_s, u"E 01 0 0 0 0 0 0 D 0"_s});
        // Z is not in CENTER. The result is 1 and the list is empty, so the stale Z9 row of this
        // key is removed here too.
        QTest::newRow("unknown center") << u"Z"_s << u"O_JUNGDATE"_s << 1 << QStringList{};
        // Every O_DATE is moved to 20260101, so every amount is 0, yet every center still gets a
        // row.
        QTest::newRow("order date") << QString() << u"O_DATE"_s << 0
                                    << fix({u"A 0 0 0 0 0 0 0"_s, u"B 0 0 0 0 0 0 A 0"_s, u"C 0 0 0 0 0 0 B 0"_s,
                                            u"D 0 0 0 0 0 0 E 0"_s, u"E 0 0 0 0 0 0 D 0"_s, u"F 0 0 0 0 0 0 A 0"_s,
                                            u"G 0 0 0 0 0 0 C 0"_s});
        // With an unaccepted column the result is 4 and the key's stale row is left in place. The
        // "stale" marker only makes the test count that one row.
        QTest::newRow("another date column") << QString() << u"O_IDATE"_s << 4 << QStringList{u"stale"_s};
    }
    void grpAmt()
    {
        QFETCH(QString, center);
        QFETCH(QString, dateColumn);
        QFETCH(int, result);
        QFETCH(QStringList, rows);
        clear();
        centers({u"A>"_s, u"B>A"_s, u"C>B"_s, u"D>E"_s, u"E>D"_s, u"F>A"_s, u"G>C"_s});
        // C's two units at PV 500 show up as P_UPV 1000. F's first three orders are unapproved,
        // before the period and after it, so only its fourth order counts.
        orders({u"A 20261201 1 2 1 1000 1499"_s, u"B 20261231 1 2 1 500 1500"_s, u"C 20261215 1 2 2 100 500"_s,
                u"D 20261210 1 1 1 2000 2500"_s,
                // not counted: unapproved, outside the period
                u"F 20261210 0 2 1 999 999"_s, u"F 20261130 1 2 1 999 999"_s, u"F 20270101 1 2 1 999 999"_s,
                u"F 20261205 1 2 1 500 0"_s});
        // the order date lies outside the period everywhere
        c.exec(u"UPDATE ORDER_M SET O_DATE = '20260101'"_s);
        // another key's rows stay
        c.exec(u"INSERT INTO ORDER_GRPAMT (P_IP, P_CENTER, P_IAMT) VALUES ('other', 'A', 7)"_s);
        const QString key = u"10001192.168.0.10"_s;
        // A stale row under the same key, for a center that does not exist. The expected rows,
        // lacking it, show the procedures clear the key before writing.
        c.exec(u"INSERT INTO ORDER_GRPAMT (P_IP, P_CENTER, P_UAMT) VALUES (:K, 'Z9', 1)"_s, {{u":K"_s, key}});
        const int got = center.isEmpty()
            ? Procedures::MAKE_GRPAMT_ORDER(c, key, u"20261201"_s, u"20261231"_s, u"1"_s, u"0"_s, dateColumn)
            : Procedures::MAKE_GRPAMT_ORDER_LVL(c, key, center, u"20261201"_s, u"20261231"_s, u"1"_s, u"0"_s, dateColumn);
        QCOMPARE(got, result);
        if (rows == QStringList{u"stale"_s})
            QCOMPARE(grpRows(key).size(), 1);
        else
            QCOMPARE(grpRows(key), rows);
        // The row stored under the 'other' key must keep its value of 7 in every case.
        QCOMPARE(c.scalar(u"SELECT P_IAMT FROM ORDER_GRPAMT WHERE P_IP = 'other'"_s).toInt(), 7);
    }

    // Each row has one unaccepted input: kind 2, the recommender flag set, or an empty key. Both
    // procedures must return 4 and write nothing to ORDER_GRPAMT.
    void grpAmtFlags_data()
    {
        QTest::addColumn<QString>("sellGubun");
        QTest::addColumn<QString>("isSno");
        QTest::addColumn<QString>("key");
        QTest::newRow("kind 2") << u"2"_s << u"0"_s << u"k"_s;
        QTest::newRow("with recommenders") << u"1"_s << u"1"_s << u"k"_s;
        QTest::newRow("no key") << u"1"_s << u"0"_s << QString();
    }
    void grpAmtFlags()
    {
        QFETCH(QString, sellGubun);
        QFETCH(QString, isSno);
        QFETCH(QString, key);
        clear();
        centers({u"A>"_s});
        QCOMPARE(Procedures::MAKE_GRPAMT_ORDER(c, key, u"20260101"_s, u"20261231"_s, sellGubun, isSno), 4);
        QCOMPARE(Procedures::MAKE_GRPAMT_ORDER_LVL(c, key, u"A"_s, u"20260101"_s, u"20261231"_s, sellGubun, isSno), 4);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_GRPAMT"_s).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOrderProcedures)
#include "tst_orderprocedures.moc"

