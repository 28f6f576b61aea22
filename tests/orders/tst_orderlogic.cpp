// Center order rules: the kind and tier a center's history gives, prices with
// the center's own tiers, totals, the save round trip with gaps and line
// addresses, the procedures after it, modify refusals, faults, deleting,
// approval and its withdrawal, the searches' keyed criteria.
#include "core/appcontext.h"
#include "orders/orderlogic.h"
#include "server/procedures.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace OrderLogic;

namespace {

// Fixture: center T1 (opened 2020, head M1), T2 (opened 2009), T3 closed;
// products P1 (VAT included, tiers 10000..6000, PV 100) with T1's own
// tiers 3 and 4, P2 without VAT.
void fixture(const Connection &c)
{
    // Each table is first cleared of the test codes, so leftovers from a rerun or an earlier test
    // cannot clash with the fixed keys inserted next.
    c.exec(u"DELETE FROM CENTER WHERE C_CODE LIKE 'T%'"_s);
    // Only T3 has a closing date in C_CDATE, which the closed-center check refuses. T1's owner,
    // phones and address are what applyCenter copies into an order's receiver fields. T2 opened in
    // 2009, so it starts as kind 2 without any history.
    c.exec(u"INSERT INTO CENTER (C_CODE, C_NAME, C_OWN, C_PNO, C_ODATE, C_CDATE, C_TEL, C_HP, C_ZIPCODE, C_ADDR1, C_ADDR2) VALUES "
             "('T1', '시험센터', '한센터', 'M1', '20200101', '', '02-1', '010-1', '123-456', '서울 중구', '1층'), "
             "('T2', '오랜센터', '두센터', 'M2', '20090101', '', '', '', '', '', ''), "
             "('T3', '닫힌센터', '세센터', 'M3', '20200101', '20250101', '', '', '', '', '')"_s);
    c.exec(u"DELETE FROM SSMOT WHERE G_PCODE LIKE 'P%'"_s);
    // P1 and P2 differ in G_VATYN, so the totals take VAT out of P1's lines only. Their PV of 100
    // and 50 give the 400 expected after saving three of P1 and two of P2.
    c.exec(u"INSERT INTO SSMOT (G_PCODE, G_NAME, G_VATYN, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, G_PRICE5, G_PV, G_BV, G_DELICHECK, G_SETYN) "
             "VALUES ('P1', '상품일', 'Y', 10000, 9000, 8000, 7000, 6000, 100, 10, '01', 'N'), "
             "('P2', '상품이', 'N', 5000, 4500, 4000, 3500, 3000, 50, 5, '01', 'N')"_s);
    c.exec(u"DELETE FROM SSMOT_PRICE WHERE P_CODE LIKE 'P%'"_s);
    // T1's own tier 1 and 2 prices (1 and 2) are never used, as centerPrices shows. Its tiers 3
    // and 4 replace the product's 8000 and 7000.
    c.exec(u"INSERT INTO SSMOT_PRICE (P_CODE, P_CENTER, P_PRICE1, P_PRICE2, P_PRICE3, P_PRICE4) VALUES ('P1', 'T1', 1, 2, 7500, 6500)"_s);
    // Removes the head sales and T-center orders that kindAndTier and the saves insert, so each
    // test starts with T1 having no history.
    c.exec(u"DELETE FROM SSOMT WHERE O_DNO LIKE 'M%'"_s);
    c.exec(u"DELETE FROM ORDER_M WHERE O_CENCODE LIKE 'T%'"_s);
}

// A new order of T1 on 2026/12/01: P1 × 3 (VAT), a blank line, P2 × 2 with
// its own address (line number 3: the blank line's number is a gap).
Order newOrder(const Connection &c, const QString &tier = u"3"_s)
{
    Order o;
    Record &h = o.header;
    h.insert(u"O_DATE"_s, u"2026/12/01"_s);
    h.insert(u"O_JUNGDATE"_s, u"2026/12/01"_s);
    // The settlement date must already be in the header, because the kind applyCenter picks
    // depends on what came before that date. The kind and tier it sets are then overridden by the
    // tier argument.
    applyCenter(c, u"T1"_s, h);
    h.insert(u"O_OFF"_s, u"0"_s);
    h.insert(u"O_ACCCHECK"_s, u"2"_s);
    h.insert(u"O_PAYGUBUN"_s, tier);
    // Prices the line at the given tier with T1's own prices; reprice runs after the quantity is
    // set, so the line amount follows the quantity.
    Line a = Document::lineFromProduct(c, Document::order(), u"P1"_s, tier, u"T1"_s);
    a.serial = 1;
    a.qty = 3;
    a.reprice(tier);
    // This line has no product code and is not stored. Serial 3 is kept on the next line, so its
    // stored line number ends in "03".
    Line blank;
    blank.serial = 2;
    Line b = Document::lineFromProduct(c, Document::order(), u"P2"_s, tier, u"T1"_s);
    b.serial = 3;
    b.qty = 2;
    b.reprice(tier);
    // Only this line gets its own address, so ORDER_DADDR receives one row keyed by this line's
    // number.
    b.address = Document::Address{u"2026/12/05"_s, u"받는이"_s, u""_s, u"010-9"_s, u"612-020"_s, u"부산 해운대"_s, u"2층"_s};
    o.lines = {a, blank, b};
    // The fee is added to the rest: 30,500 + 3,000 = 33,500 in saveRoundTrip.
    o.deliveryFee = 3000;
    return o;
}

QString counter(const Connection &c, const QString &day)
{
    // Reads the day's counter for kind 'OR'; the day is in yymmdd form. A save must raise it by
    // one, and a failed save must leave it as it was.
    return c.scalar(u"SELECT V_ONO FROM TJUNPYO WHERE V_GUBUN = 'OR' AND V_DATE = :D"_s, {{u":D"_s, day}}).toString();
}
} // namespace

class TestOrderLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        // The demo database becomes the main connection, with 2026-12-12 as the working date.
        db->openDemoAsMain(QDate(2026, 12, 12));
    }
    void cleanupTestCase()
    {
        // The main connection is closed before the TestDb that holds the database is destroyed.
        Db::main().close();
        db.reset();
    }
    // Runs before every test and every data row, so rows cannot see each other's inserts.
    void init() { fixture(Db::main()); }

    // The kind a center starts with: the head's approved PV strictly before
    // the settlement date, cut to an integer; an earlier order of any state.
    void kindAndTier_data()
    {
        QTest::addColumn<QString>("center");
        QTest::addColumn<QStringList>("sales");  // "jungdate use pv" of the head M1
        QTest::addColumn<QStringList>("orders"); // "jungdate use" of T1
        QTest::addColumn<QString>("kind");
        const QStringList none;
        QTest::newRow("new center, nothing before") << u"T1"_s << none << none << u"1"_s;
        QTest::newRow("opened before 2010-10-01") << u"T2"_s << none << none << u"2"_s;
        // The 499 falls on the settlement day and is not counted, leaving 1,000, which is below
        // 1,500.
        QTest::newRow("PV 1,499") << u"T1"_s << QStringList{u"20261130 1 1000"_s, u"20261201 1 499"_s} << none << u"1"_s;
        // 1,499.9 is cut to 1,499, which is still under the 1,500 threshold.
        QTest::newRow("PV 1,499.9 cut") << u"T1"_s << QStringList{u"20261130 1 1499.9"_s} << none << u"1"_s;
        // 1,000 + 500 = 1,500, both dated before 2026/12/01, which reaches the threshold for kind
        // 2.
        QTest::newRow("PV 1,500") << u"T1"_s << QStringList{u"20261130 1 1000"_s, u"20261101 1 500"_s} << none << u"2"_s;
        QTest::newRow("PV on the settlement day not counted") << u"T1"_s << QStringList{u"20261201 1 1500"_s} << none << u"1"_s;
        QTest::newRow("unapproved PV not counted") << u"T1"_s << QStringList{u"20261130 0 1500"_s} << none << u"1"_s;
        // An unapproved order still counts, because an order in any state makes the center a
        // repeat buyer.
        QTest::newRow("an earlier order, unapproved") << u"T1"_s << none << QStringList{u"20261130 0"_s} << u"2"_s;
        // An order dated on the settlement day is not an earlier one.
        QTest::newRow("an order the same day") << u"T1"_s << none << QStringList{u"20261201 1"_s} << u"1"_s;
    }
    void kindAndTier()
    {
        QFETCH(QString, center);
        QFETCH(QStringList, sales);
        QFETCH(QStringList, orders);
        QFETCH(QString, kind);
        const Connection &c = Db::main();
        // One counter serves both loops, so the MS and MO numbers in a row never repeat.
        int n = 0;
        for (const QString &sale : sales) {
            const QStringList f = sale.split(QLatin1Char(' '));
            // Sales belong to the head M1 through O_DNO. The row's text gives the settlement date,
            // the use flag and the PV, in that order.
            c.exec(u"INSERT INTO SSOMT (O_ONO, O_DNO, O_JUNGDATE, O_USE, O_PV) VALUES (:O, 'M1', :J, :U, :P)"_s,
                   {{u":O"_s, u"MS%1"_s.arg(++n)}, {u":J"_s, f.at(0)}, {u":U"_s, f.at(1)}, {u":P"_s, f.at(2).toDouble()}});
        }
        for (const QString &order : orders) {
            const QStringList f = order.split(QLatin1Char(' '));
            // The orders are T1's own, with O_USE as their state; they carry no PV.
            c.exec(u"INSERT INTO ORDER_M (O_ONO, O_DNO, O_CENCODE, O_JUNGDATE, O_USE) VALUES (:O, 'T1', 'T1', :J, :U)"_s,
                   {{u":O"_s, u"MO%1"_s.arg(++n)}, {u":J"_s, f.at(0)}, {u":U"_s, f.at(1)}});
        }
        // Only the two dates are given; every field checked below comes from applyCenter.
        Record h{{u"O_DATE"_s, u"2026/12/01"_s}, {u"O_JUNGDATE"_s, u"2026/12/01"_s}};
        QVERIFY(applyCenter(c, center, h));
        QCOMPARE(text(h, u"O_SELLGUBUN"_s), kind);
        // Kind 2 maps to tier 3, and kind 1 to tier 4.
        QCOMPARE(text(h, u"O_PAYGUBUN"_s), kind == u"2"_s ? u"3"_s : u"4"_s);
        if (center == u"T1"_s) {
            QCOMPARE(text(h, u"O_RNAME"_s), u"한센터"_s);
            QCOMPARE(text(h, u"O_RADDR1"_s), u"서울 중구"_s);
            // The receive date is copied from O_DATE.
            QCOMPARE(text(h, u"O_RDATE"_s), u"2026/12/01"_s);
            QCOMPARE(text(h, u"O_CENNAME"_s), u"시험센터"_s);
        }
        // Removes this row's orders right away, so they cannot count as history for the next row.
        c.exec(u"DELETE FROM ORDER_M WHERE O_ONO LIKE 'MO%'"_s);
    }

    // Tiers 3 to 5 take the center's own prices where it has them; 1 and 2
    // never; another center gets the product's.
    void centerPrices()
    {
        const Connection &c = Db::main();
        const Line own = Document::lineFromProduct(c, Document::order(), u"P1"_s, u"3"_s, u"T1"_s);
        // Tiers 1, 2 and 5 are the product's 10000, 9000 and 6000; tiers 3 and 4 are T1's 7500 and
        // 6500.
        const double expected[] = {10000, 9000, 7500, 6500, 6000};
        for (int t = 0; t < 5; ++t)
            QCOMPARE(own.tiers[t], expected[t]);
        // The line's price is the tier that was asked for: tier 3 gives 7,500.
        QCOMPARE(own.price, 7500.0);
        // T2 has no prices of its own, so its tiers hold the product's list, and tier 4 gives
        // 7,000.
        const Line other = Document::lineFromProduct(c, Document::order(), u"P1"_s, u"4"_s, u"T2"_s);
        QCOMPARE(other.tiers[2], 8000.0);
        QCOMPARE(other.price, 7000.0);
        // An unknown product yields a line with an empty code rather than an error.
        QVERIFY(Document::lineFromProduct(c, Document::order(), u"NONE"_s, u"3"_s, u"T1"_s).code.isEmpty());
    }

    void totalsTruncateVat()
    {
        Order o;
        Line a;
        a.code = u"P1"_s;
        a.name = u"x"_s;
        a.vatyn = u"Y"_s;
        a.price = 10999;
        a.qty = 1;
        Line b = a;
        b.vatyn = u"N"_s;
        b.price = 500;
        o.lines = {a, b};
        o.deliveryFee = 2500;
        o.bank = 4000;
        const Totals t = totals(o);
        // VAT comes out of the VAT-included line only: 10,999 / 11 = 999.9, truncated to 999. The
        // 500 line adds none.
        QCOMPARE(t.vat, 999.0);
        // The net price is the 11,499 of goods less the VAT, which is 10,500.
        QCOMPARE(t.price, 11499.0 - 999.0);
        // rest = goods 11,499 + fee 2,500 − bank 4,000 = 9,999.
        QCOMPARE(t.rest, 11499.0 + 2500 - 4000);
        // With only a bank amount the pay type is "010"; saveRoundTrip expects "000" when nothing
        // is paid.
        QCOMPARE(t.payType, u"010"_s);
    }

    void saveRoundTrip()
    {
        Connection &c = Db::main();
        // The counter is read before the save, so the +1 below is measured on the same day.
        const QString before = counter(c, u"261201"_s);
        // The number shown before saving must be the one the save actually takes.
        const QString preview = previewNumber(c, u"2026/12/01"_s);
        // save returns the new number inside the transaction; the procedures run only afterwards,
        // through afterSave.
        const QString ono = inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, u"10001"_s); });
        QCOMPARE(ono, preview);
        QVERIFY(ono.startsWith(u"261201"_s));
        QCOMPARE(counter(c, u"261201"_s).toInt(), before.toInt() + 1);
        // afterSave returns 0 when the procedures succeed; it writes the ORDER_D2 rows counted
        // below.
        QCOMPARE(afterSave(c, ono, DialogMode::New, u"ws"_s), 0);
        const QVariantList h = c.rowKept(u"SELECT O_AMOUNT, O_VAT, O_PRICE, O_PV, O_REST, O_USE, O_SELLGUBUN, O_PAYGUBUN, O_ACCCHECK, "
                                           "O_DATE, O_RPOST, O_ACCNO, O_PAYTYPE FROM ORDER_M WHERE O_ONO = :O"_s,
                                         {{u":O"_s, ono}});
        // P1 at T1's supply price 7,500 × 3 (VAT), P2 at 4,000 × 2
        QCOMPARE(h.value(0).toDouble(), 30500.0);
        // 22,500 / 11 = 2,045.45, truncated to 2,045; P2's 8,000 carries no VAT.
        QCOMPARE(h.value(1).toDouble(), 2045.0);
        QCOMPARE(h.value(2).toDouble(), 30500.0 - 2045);
        // PV is 100 × 3 + 50 × 2 = 400.
        QCOMPARE(h.value(3).toDouble(), 400.0);
        // 30,500 plus the 3,000 fee, with nothing paid yet.
        QCOMPARE(h.value(4).toDouble(), 33500.0);
        // A new order is stored unapproved ("0") and keeps tier "3", the tier newOrder asked for.
        QCOMPARE(h.value(5).toString(), u"0"_s);
        QCOMPARE(h.value(7).toString(), u"3"_s);
        // Dates are stored without slashes.
        QCOMPARE(h.value(9).toString(), u"20261201"_s);
        // The receiver's post code comes from T1's C_ZIPCODE.
        QCOMPARE(h.value(10).toString(), u"123-456"_s);
        QCOMPARE(h.value(11).toString(), QString());
        // No payment of any kind gives pay type "000".
        QCOMPARE(h.value(12).toString(), u"000"_s);
        QStringList lines;
        QSqlQuery q = c.exec(u"SELECT D_SERIALNO, D_ONOSN, D_GCODE, D_PRICE, D_PRICE3, D_PRICE5 FROM ORDER_D WHERE D_ONO = :O ORDER BY D_SERIALNO"_s,
                             {{u":O"_s, ono}});
        while (q.next())
            lines << u"%1 %2 %3 %4 %5 %6"_s.arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString())
                         .arg(q.value(3).toDouble()).arg(q.value(4).toDouble()).arg(q.value(5).toDouble());
        // Only the two product lines are stored, and they keep serials 1 and 3. D_ONOSN is the
        // order number plus the two-digit serial. D_PRICE3 is T1's own tier 3, and D_PRICE5 is the
        // product's tier 5.
        QCOMPARE(lines, QStringList({u"1 %1 P1 7500 7500 6000"_s.arg(ono + u"01"_s), u"3 %1 P2 4000 4000 3000"_s.arg(ono + u"03"_s)}));
        QCOMPARE(c.scalar(u"SELECT SD_NO FROM ORDER_DADDR WHERE SD_ONO = :O"_s, {{u":O"_s, ono}}).toString(), ono + u"03"_s);
        // afterSave wrote one ORDER_D2 row for each stored line.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 2);

        // loaded: kind, tier and line addresses kept; nothing repriced
        Order o = load(c, ono);
        // The blank line does not come back: there are two lines, and the second is still serial
        // 3.
        QCOMPARE(o.lines.size(), 2);
        QCOMPARE(o.lines.at(1).serial, 3);
        QCOMPARE(o.lines.at(1).address.raddr1, u"부산 해운대"_s);
        QCOMPARE(o.lines.at(1).address.rdate, u"2026/12/05"_s);
        QCOMPARE(text(o.header, u"O_PAYGUBUN"_s), u"3"_s);

        // modified without addresses: none stored; head office's payments kept
        c.exec(u"UPDATE ORDER_M SET O_BAMOUNT = 10000 WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        // Clearing the saved line's address makes the modify drop its ORDER_DADDR row.
        o.lines[1].address = {};
        // The modify is saved under another user, which is checked through O_UUSER.
        inTransaction(c, [&] { save(c, o, DialogMode::Modify, u"10002"_s); });
        QCOMPARE(afterSave(c, ono, DialogMode::Modify, u"ws"_s), 0);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_DADDR WHERE SD_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 0);
        const QVariantList m = c.rowKept(u"SELECT O_BAMOUNT, O_REST, O_PAYTYPE, O_UUSER FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        QCOMPARE(m.value(0).toDouble(), 10000.0);
        // 33,500 less the 10,000 paid by bank gives 23,500. The bank payment turns the pay type to
        // "010", as in totalsTruncateVat.
        QCOMPARE(m.value(1).toDouble(), 23500.0);
        QCOMPARE(m.value(2).toString(), u"010"_s);
        QCOMPARE(m.value(3).toString(), u"10002"_s);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        QTest::newRow("no center") << u"O_DNAME="_s << u"센터No를 입력하세요."_s << u"O_DNO"_s;
        QTest::newRow("no center choice") << u"O_CENCODE="_s << u"센터을 선택하세요."_s << u"O_CENCODE"_s;
        QTest::newRow("closed center") << u"O_CENCODE=T3"_s << u"폐쇄된 센터입니다. 다른 센터를 입력하세요."_s << u"O_CENCODE"_s;
        QTest::newRow("no product") << u"LINES="_s << u"상품을 입력하세요."_s << u"LINES"_s;
        QTest::newRow("quantity 0") << u"QTY=0"_s << u"수량을 정확히 입력하세요."_s << u"LINES"_s;
        QTest::newRow("no receiver") << u"O_RNAME="_s << u"인수자를 입력하세요."_s << u"O_RNAME"_s;
        QTest::newRow("no address") << u"O_RADDR2="_s << u"배달 주소를 입력하세요."_s << u"O_RADDR1"_s;
        // With O_ACCCHECK 1 (direct delivery) an empty address is no fault, so check returns
        // nothing.
        QTest::newRow("direct needs no address") << u"O_ACCCHECK=1;O_RADDR2="_s << QString() << QString();
        // The value is 41 copies of U+AC00. The expected text only needs to name the field,
        // because checks matches by containment.
        QTest::newRow("receiver too long") << u"O_RNAME="_s + QString(41, QChar(0xAC00)) << u"수취인"_s << u"O_RNAME"_s;
        QTest::newRow("remark not CP949") << u"O_REM=😀"_s << u"비고사항"_s << u"O_REM"_s;
        QTest::newRow("phone too long") << u"O_RHP="_s + QString(17, QLatin1Char('1')) << u"핸드폰"_s << u"O_RHP"_s;
        // Sets the address of line index 2 (the P2 line) to a character outside CP949; the finding
        // points at LINES.
        QTest::newRow("line address not CP949") << u"ADDR=😀"_s << u"배송지"_s << u"LINES"_s;
        // With every price zero the finding is a question: the save may still go ahead.
        QTest::newRow("no amount asks") << u"PRICE=0"_s << u"주문금액이 없습니다.\r\n저장하시겠습니까?"_s << u"LINES"_s;
    }
    void checks()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, column);
        const Connection &c = Db::main();
        Order o = newOrder(c);
        for (const QString &part : change.split(QLatin1Char(';'))) {
            // section(…, 1) keeps everything after the first '=', so a value may itself contain
            // '='.
            const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
            if (key == QLatin1String("LINES"))
                o.lines = {Line{}};
            else if (key == QLatin1String("QTY"))
                o.lines[0].qty = 0;
            else if (key == QLatin1String("PRICE"))
                for (Line &l : o.lines)
                    l.price = 0;
            else if (key == QLatin1String("ADDR"))
                o.lines[2].address.raddr2 = value;
            else
                o.header.insert(key, value);
        }
        // check only inspects the order and writes nothing. Each row expects exactly one finding,
        // with its message and the column to focus.
        const Checks got = check(c, o);
        if (message.isEmpty()) {
            QVERIFY(got.isEmpty());
            return;
        }
        QCOMPARE(got.size(), 1);
        QVERIFY2(got.first().message.contains(message), qPrintable(got.first().message));
        QCOMPARE(got.first().column, column);
    }

    // Another workstation changed the order after it was loaded: approved,
    // moved (a provisional release too) or deleted; the save is refused
    // and nothing is written.
    void modifyRefusals_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("approved") << u"UPDATE ORDER_M SET O_USE = '1' WHERE O_ONO = :O"_s;
        QTest::newRow("released") << u"UPDATE ORDER_D SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"_s;
        QTest::newRow("provisionally released") << u"UPDATE ORDER_D SET D_GQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 3"_s;
        QTest::newRow("deleted") << u"DELETE FROM ORDER_M WHERE O_ONO = :O"_s;
    }
    void modifyRefusals()
    {
        QFETCH(QString, meanwhile);
        Connection &c = Db::main();
        const QString ono = inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, u"10001"_s); });
        // The order is loaded before the change below, so this copy is stale when it is saved.
        Order o = load(c, ono);
        o.header.insert(u"O_REM"_s, u"바뀜"_s);
        // The change is made directly in the tables, behind the loaded copy.
        c.exec(meanwhile, {{u":O"_s, ono}});
        // save throws SaveRefused and inTransaction lets it out; the next two checks show that
        // nothing was written.
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, o, DialogMode::Modify, u"10001"_s); }));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_M WHERE O_REM = '바뀜'"_s).toInt(), 0);
        // There are still two lines, even in the deleted row, because that row removes only
        // ORDER_M.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_D WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 2);
    }

    // A fault at the lines or the addresses: nothing of the order stays, the
    // counter is unchanged, the statement's prefix reported.
    void faults_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("header") << u"ORDER_M"_s << u"등록 실패"_s;
        QTest::newRow("lines") << u"ORDER_D"_s << u"등록 실패"_s;
        // Every table reports the same prefix.
        QTest::newRow("addresses") << u"ORDER_DADDR"_s << u"등록 실패"_s;
    }
    void faults()
    {
        QFETCH(QString, table);
        QFETCH(QString, prefix);
        Connection &c = Db::main();
        // A first save makes sure the day's counter row exists, so before holds a stored number.
        inTransaction(c, [&] { save(c, newOrder(c), DialogMode::New, u"10001"_s); });
        const QString before = counter(c, u"261201"_s);
        const int headers = c.scalar(u"SELECT COUNT(*) FROM ORDER_M"_s).toInt();
        const int lines = c.scalar(u"SELECT COUNT(*) FROM ORDER_D"_s).toInt();
        QString got;
        {
            // INSERTs into the table fail while the FaultTrigger lives. The braces end it before
            // the counts are read.
            FaultTrigger fault(c, u"INSERT"_s, table);
            try {
                inTransaction(c, [&] { save(c, newOrder(c), DialogMode::New, u"10001"_s); });
            } catch (const StepFailed &e) {
                got = e.prefix();
            }
        }
        QCOMPARE(got, prefix);
        // The rollback gives back the number the failed save had taken.
        QCOMPARE(counter(c, u"261201"_s), before);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_M"_s).toInt(), headers);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_D"_s).toInt(), lines);
    }

    // The server drops the connection in the middle of a save: nothing of it
    // stays, no number is used, and the same order saves on the connection
    // opened again.
    void connectionLostMidSave_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t : {"ORDER_M", "ORDER_D", "ORDER_DADDR"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void connectionLostMidSave()
    {
        QFETCH(QString, table);
        Connection &c = Db::main();
        // pg_terminate_backend exists only on PostgreSQL.
        if (!c.dialect().isPostgres())
            QSKIP("a server connection only");
        inTransaction(c, [&] { save(c, newOrder(c), DialogMode::New, u"10001"_s); });
        const QString before = counter(c, u"261201"_s);
        const int headers = c.scalar(u"SELECT COUNT(*) FROM ORDER_M"_s).toInt();
        // The function ends the very session that fires it, so the save loses its connection
        // partway through.
        ownerDdl(c, u"CREATE OR REPLACE FUNCTION DROP_ME() RETURNS trigger AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                    "RETURN NULL; END $$ LANGUAGE plpgsql"_s);
        // The trigger is BEFORE INSERT FOR EACH STATEMENT, so it fires on the save's first insert
        // into the chosen table.
        ownerDdl(c, u"CREATE TRIGGER DROPPED BEFORE INSERT ON %1 FOR EACH STATEMENT EXECUTE FUNCTION DROP_ME()"_s.arg(table));
        // The order is built once and reused, so the retry sends exactly what the failed save
        // sent.
        const Order order = newOrder(c);
        bool failed = false;
        try {
            inTransaction(c, [&] { save(c, order, DialogMode::New, u"10001"_s); });
        } catch (const DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        // The trigger is dropped with owner rights, which lets the retry through.
        ownerDdl(c, u"DROP TRIGGER DROPPED ON %1"_s.arg(table));
        QCOMPARE(counter(c, u"261201"_s), before);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_M"_s).toInt(), headers);
        const QString ono = inTransaction(c, [&] { return save(c, order, DialogMode::New, u"10001"_s); });
        // The retry takes the number right after before, so the lost save used none.
        QCOMPARE(ono, Document::number(u"2026/12/01"_s, before.toInt() + 1));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_D WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 2);
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("running");
        QTest::newRow("free") << QString() << QString() << false;
        // A payment row refuses deletion even when its amount is 0.
        QTest::newRow("a payment") << u"INSERT INTO ORDER_PAY (C_ONO, C_SEQ, C_AMOUNT) VALUES (:O, 1, 0)"_s << u"입금이 되어 삭제할 수 없습니다."_s << false;
        // When there is both a payment and a movement, the payment message is the one reported.
        QTest::newRow("payment before movement")
            << u"INSERT INTO ORDER_PAY (C_ONO, C_SEQ) VALUES (:O, 1); UPDATE ORDER_D SET D_OQTY = 1 WHERE D_ONO = :O"_s
            << u"입금이 되어 삭제할 수 없습니다."_s << false;
        QTest::newRow("provisional release") << u"UPDATE ORDER_D SET D_GQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"_s
                                             << u"출고 되어 삭제할 수 없습니다."_s << false;
        // Settlement period Q1 has status '0' (closed), so deletion is refused.
        QTest::newRow("settled, closed") << u"UPDATE ORDER_M SET O_PAYED = 'Q1' WHERE O_ONO = :O; "
                                              "INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS) VALUES ('Q1', 'M', '0')"_s
                                         << u"정산에 반영이 되어서 삭제할수 없습니다."_s << false;
        // Period Q2 has status '1' (running). Deletion is not refused, but isRunning is set, so
        // the caller can warn.
        QTest::newRow("settled, running") << u"UPDATE ORDER_M SET O_PAYED = 'Q2' WHERE O_ONO = :O; "
                                               "INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS) VALUES ('Q2', 'M', '1')"_s
                                          << QString() << true;
        // A settlement mark with no period row counts as running.
        QTest::newRow("settled, no period row") << u"UPDATE ORDER_M SET O_PAYED = 'Q3' WHERE O_ONO = :O"_s << QString() << true;
        QTest::newRow("NULL mark counts as none") << u"UPDATE ORDER_M SET O_PAYED = NULL WHERE O_ONO = :O"_s << QString() << false;
        QTest::newRow("approved may go") << u"UPDATE ORDER_M SET O_USE = '1' WHERE O_ONO = :O"_s << QString() << false;
    }
    void deleting()
    {
        QFETCH(QString, state);
        QFETCH(QString, refusal);
        QFETCH(bool, running);
        Connection &c = Db::main();
        // Clears the Q periods left by earlier rows, so only this row's state counts.
        c.exec(u"DELETE FROM SU_STATUS WHERE SU_WEEK LIKE 'Q%'"_s);
        const QString ono = inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, u"10001"_s); });
        QCOMPARE(afterSave(c, ono, DialogMode::New, u"ws"_s), 0);
        // The state text is split on "; ", and :O is bound only for the statements that use it.
        for (const QString &stmt : state.split(u"; "_s, Qt::SkipEmptyParts))
            c.exec(stmt, stmt.contains(u":O"_s) ? Params{{u":O"_s, ono}} : Params{});
        bool isRunning = false;
        // deleteRefusal returns empty text when deletion may go ahead. It reports through the
        // pointer whether settlement is running.
        QCOMPARE(deleteRefusal(c, ono, &isRunning), refusal);
        QCOMPARE(isRunning, running);
        if (!refusal.isEmpty()) {
            // remove checks again on its own and throws Refused, leaving the order in place.
            QVERIFY_THROWS_EXCEPTION(Refused, inTransaction(c, [&] { remove(c, ono); }));
            QVERIFY(exists(c, ono));
            return;
        }
        inTransaction(c, [&] { remove(c, ono); });
        // All four tables lose the order's rows.
        for (const char *t : {"ORDER_M WHERE O_ONO", "ORDER_D WHERE D_ONO", "ORDER_D2 WHERE D_ONO", "ORDER_DADDR WHERE SD_ONO"})
            QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM %1 = :O"_s.arg(QString::fromUtf8(t)), {{u":O"_s, ono}}).toInt(), 0);
        // gone meanwhile
        QVERIFY_THROWS_EXCEPTION(Refused, inTransaction(c, [&] { remove(c, ono); }));
    }

    // 승인 changes the unapproved only; 취소 the approved without movements.
    void approval()
    {
        Connection &c = Db::main();
        QStringList onos;
        for (int i = 0; i < 4; ++i)
            onos << inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, u"10001"_s); });
        // onos[1] is approved beforehand by another user on an older date.
        c.exec(u"UPDATE ORDER_M SET O_USE = '1', O_USEDATE = '20261101', O_OKUSER = 'H' WHERE O_ONO = :O"_s, {{u":O"_s, onos[1]}});
        // approve counts only the three orders it changed; onos[1] keeps its date and approver.
        QCOMPARE(inTransaction(c, [&] { return approve(c, onos, u"20261212"_s, u"10000"_s); }), 3);
        QCOMPARE(c.scalar(u"SELECT O_USEDATE FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, onos[1]}}).toString(), u"20261101"_s);
        QCOMPARE(c.scalar(u"SELECT O_USEDATE FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, onos[0]}}).toString(), u"20261212"_s);
        QCOMPARE(c.scalar(u"SELECT O_OKUSER FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, onos[0]}}).toString(), u"10000"_s);
        c.exec(u"UPDATE ORDER_D SET D_GQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 3"_s, {{u":O"_s, onos[2]}});
        c.exec(u"UPDATE ORDER_D SET D_BQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"_s, {{u":O"_s, onos[3]}});
        // withdraw returns 2: onos[0] and onos[1], the approved orders with no movement.
        QCOMPARE(inTransaction(c, [&] { return withdraw(c, onos, u"10000"_s); }), 2);
        QStringList state;
        for (const QString &ono : onos)
            state << c.rowKept(u"SELECT O_USE || '/' || O_USEDATE FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).value(0).toString();
        // Withdrawn orders read "0/", so O_USEDATE is left as empty text. Concatenating a NULL
        // with || would yield no text at all.
        QCOMPARE(state, QStringList({u"0/"_s, u"0/"_s, u"1/20261212"_s, u"1/20261212"_s}));
    }

    // Criteria filter on keys (승인여부 "1.미승인" is O_USE "0"); hostile
    // texts are literal; a center user sees the own center only.
    void searches_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<int>("orders"); // distinct orders of T1 found
        QTest::newRow("everything") << QVariantMap{} << 3;
        // Key "0" selects O_USE "0", the two orders that are not approved.
        QTest::newRow("unapproved") << QVariantMap{{u"cb_Use"_s, u"0"_s}} << 2;
        QTest::newRow("approved") << QVariantMap{{u"cb_Use"_s, u"1"_s}} << 1;
        // All three orders share settlement date 2026/12/01, and a same-day order is not history,
        // so every one is kind 1 and none is a repurchase.
        QTest::newRow("repurchase") << QVariantMap{{u"cb_SaleGubun"_s, u"2"_s}} << 0;
        // Key "2" finds the single order whose O_OUTSTATUS was set to '1'.
        QTest::newRow("paid") << QVariantMap{{u"cb_OutStatus"_s, u"2"_s}} << 1;
        // The NULL mark on onos[0] counts as unsettled, together with the other two orders.
        QTest::newRow("unsettled with NULL") << QVariantMap{{u"cb_Payed"_s, u"1"_s}} << 3;
        // "센터" is part of T1's owner name, so all three orders match.
        QTest::newRow("head's name") << QVariantMap{{u"edt_Own"_s, u"센터"_s}} << 3;
        // '%' is searched as text, and no center name contains it.
        QTest::newRow("wildcard literal") << QVariantMap{{u"edt_CenterName"_s, u"%"_s}} << 0;
        QTest::newRow("quote literal") << QVariantMap{{u"edt_GoodName"_s, u"' OR 1=1 --"_s}} << 0;
        // Every order has a P2 line.
        QTest::newRow("product code") << QVariantMap{{u"edt_GoodCode"_s, u"P2"_s}} << 3;
        // All three orders are dated 2026/12/01, before the start date.
        QTest::newRow("from") << QVariantMap{{u"edt_SDate1"_s, u"20261202"_s}} << 0;
    }
    void searches()
    {
        QFETCH(QVariantMap, values);
        QFETCH(int, orders);
        Connection &c = Db::main();
        QStringList onos;
        for (int i = 0; i < 3; ++i)
            onos << inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, u"10001"_s); });
        // Makes the first order approved, with out status '1' and a NULL settlement mark.
        c.exec(u"UPDATE ORDER_M SET O_USE = '1', O_OUTSTATUS = '1', O_PAYED = NULL WHERE O_ONO = :O"_s, {{u":O"_s, onos[0]}});
        // Both search kinds must find the same number of orders.
        for (OrderSearch kind : {OrderSearch::Lines, OrderSearch::Approval}) {
            QVariantMap v = values;
            // The center is fixed to T1, so the demo data's orders never enter the count.
            v.insert(u"edt_CenterNo"_s, u"T1"_s);
            const Statement st = searchSpec(kind).build(v, c.dialect(), UserScope{});
            QSqlQuery q = c.exec(st.sql, st.params);
            QSet<QString> found;
            while (q.next())
                found.insert(q.value(kind == OrderSearch::Lines ? u"D_ONO"_s : u"O_ONO"_s).toString());
            QCOMPARE(int(found.size()), orders);
        }
        // the center edition: another center's orders never
        const Statement scoped = searchSpec(OrderSearch::Approval).build({{u"edt_CenterNo"_s, u"T1"_s}}, c.dialect(), UserScope{u"0001"_s, {}});
        // A user scoped to center 0001 who asks for T1 gets no rows.
        QSqlQuery q = c.exec(scoped.sql, scoped.params);
        QVERIFY(!q.next());
        // Removes T1's headers, so the next row's count starts from its own three orders.
        c.exec(u"DELETE FROM ORDER_M WHERE O_CENCODE = 'T1'"_s);
    }

    void workKeyIsCut()
    {
        // AppContext() gives the shared context by reference. The saved user and address are
        // written back at the end, so later tests see them unchanged.
        AppContextData &ctx = AppContext();
        const QString user = ctx.UserNo, ip = ctx.LocalIp;
        ctx.UserNo = u"10001"_s;
        ctx.LocalIp = u"fe80:0000:0000:0000:0202:b3ff:fe1e:8329"_s;
        // The user number plus the address is cut to 30 characters: 5 + 25 = 30.
        QCOMPARE(workKey(), u"10001fe80:0000:0000:0000:0202:"_s);
        ctx.LocalIp = u"192.168.0.7"_s;
        // A shorter key of 16 characters is kept whole.
        QCOMPARE(workKey(), u"10001192.168.0.7"_s);
        ctx.UserNo = user;
        ctx.LocalIp = ip;
    }
};

QTEST_GUILESS_MAIN(TestOrderLogic)
#include "tst_orderlogic.moc"

