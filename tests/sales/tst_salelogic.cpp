// Sale rules: totals, quantities, numbering by the sale date, the save round
// trip, the checks in order, the refusals of a modify, SALE_CHECK, deleting.
#include "sales/salelogic.h"
#include "server/procedures.h"
#include "testdb.h"
#include "workstations.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace SaleLogic;

namespace {

// Builds a line with a fixed non-empty product code; the totals row with a cleared code shows that
// a code is needed for VAT.
Line line(double price, qint64 qty, const QString &vat = u"Y"_s, double pv = 0)
{
    Line l;
    l.code = u"10001"_s;
    l.name = u"x"_s;
    l.vatyn = vat;
    l.price = price;
    l.qty = qty;
    l.pv = pv;
    return l;
}

// A cancelled payment is marked by del "Y"; an active one has an empty del.
Payment pay(const char *type, double amount, bool cancelled = false)
{
    Payment p;
    p.type = QString::fromUtf8(type);
    p.amount = amount;
    p.del = cancelled ? u"Y"_s : QString();
    p.date = u"2026/12/01"_s;
    return p;
}

// A new sale of member 10001 at center 0001 on 2026/12/01: two products
// (the second with its own address), a blank line between them, paid in
// cash and by card, a cancelled bank payment.
Sale newSale(const Connection &c)
{
    Sale sale;
    Record &h = sale.header;
    h.insert(u"O_DNO"_s, u"10001"_s);
    h.insert(u"O_DNAME"_s, u"김하늘"_s);
    h.insert(u"O_CENCODE"_s, u"0001"_s);
    h.insert(u"O_CENNAME"_s, u"강남센터"_s);
    h.insert(u"O_DATE"_s, u"2026/12/01"_s);
    h.insert(u"O_JUNGDATE"_s, u"2026/12/02"_s);
    h.insert(u"O_RDATE"_s, u"2026/12/03"_s);
    h.insert(u"O_OFF"_s, u"0"_s);
    h.insert(u"O_SELLGUBUN"_s, u"1"_s);
    h.insert(u"O_ACCCHECK"_s, u"1"_s);
    h.insert(u"O_PAYGUBUN"_s, u"1"_s);
    h.insert(u"O_RPOST"_s, u"135-080"_s);
    h.insert(u"O_RADDR1"_s, u"서울특별시 강남구"_s);
    // Both product lines are filled from the product table, then given serials 1 and 3 around a
    // blank serial 2 that has no product.
    Line a = lineFromProduct(c, u"10001"_s, u"1"_s);
    a.serial = 1;
    a.qty = 2;
    Line blank;
    blank.serial = 2;
    Line b = lineFromProduct(c, u"10004"_s, u"1"_s);
    b.serial = 3;
    b.qty = 1;
    // The second product carries a type code and an address of its own. saveRoundTrip expects that
    // address stored under the key of serial 3.
    b.type1 = u"01RD"_s;
    b.address = Address{u"2026/12/05"_s, u"박바다"_s, u"02-111-2222"_s, u"010-1111-2222"_s, u"463-400"_s, u"경기도 성남시"_s, u"분당구 1"_s};
    sale.lines = {a, blank, b};
    sale.deliveryFee = 2500;
    // Totals are taken before the payments so the card can cover what cash leaves: rest minus
    // 50,000. With the 104,000 in lines and the 2,500 fee read back in saveRoundTrip, the card
    // pays 56,500. The cancelled bank payment counts for nothing.
    const Totals t = totals(sale);
    sale.payments = {pay("1", 50000), pay("2", 9999, true), pay("3", t.rest - 50000)};
    sale.payments[2].cardCode = u"01"_s;
    sale.payments[2].okNo = u"A-77"_s;
    return sale;
}

// The day's counter row is keyed by the six-digit day without separators, as the keys written in
// the tests below show.
QString counter(const Connection &c, const QString &day)
{
    return c.scalar(u"SELECT V_ONO FROM TJUNPYO WHERE V_GUBUN = 'SA' AND V_DATE = :D"_s, {{u":D"_s, day}}).toString();
}
} // namespace

class TestSaleLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        // The demo database becomes the main connection for every test. No test function resets
        // it, so sales saved by earlier functions remain for later ones.
        db->openDemoAsMain(QDate(2026, 12, 12));
    }
    void cleanupTestCase()
    {
        // The main connection is closed before the database object it uses is destroyed.
        Db::main().close();
        db.reset();
    }

    void messagesNameTheirDocument()
    {
        // a sale's refusals speak of a sale, an order's of an order
        QCOMPARE(Document::sale().approvedMessage(), QString::fromUtf8("승인처리된 판매는 수정할 수 없습니다."));
        QCOMPARE(Document::order().approvedMessage(), QString::fromUtf8("승인처리된 주문은 수정할 수 없습니다."));
        QCOMPARE(Document::sale().movedMessage(), QString::fromUtf8("출고,취소가 바뀌었습니다. 판매를 다시 불러오세요."));
        QCOMPARE(Document::order().movedMessage(), QString::fromUtf8("출고,취소가 바뀌었습니다. 주문을 다시 불러오세요."));
    }

    void totals_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QList<Payment>>("payments");
        QTest::addColumn<double>("fee");
        // payType holds one digit for each of payment types 1, 2 and 3. A digit is "1" when that
        // type has an uncancelled payment, as the rows below show.
        QTest::addColumn<QList<double>>("expected"); // amount, vat, price, pv, paid, rest
        QTest::addColumn<QString>("payType");
        QTest::newRow("non-taxable only") << QList<Line>{line(10000, 1, u"N"_s)} << QList<Payment>{} << 0.0
                                          << QList<double>{10000, 0, 10000, 0, 0, 10000} << u"000"_s;
        // VAT is one eleventh of the taxable amount, cut to a whole number: 10,000 / 11 = 909.09
        // gives 909, leaving a price of 9,091.
        QTest::newRow("taxable 10,000") << QList<Line>{line(10000, 1)} << QList<Payment>{} << 0.0 << QList<double>{10000, 909, 9091, 0, 0, 10000}
                                        << u"000"_s;
        // 3 × 11,000 = 33,000, and its eleventh is exactly 3,000.
        QTest::newRow("taxable 33,000") << QList<Line>{line(11000, 3)} << QList<Payment>{} << 0.0 << QList<double>{33000, 3000, 30000, 0, 0, 33000}
                                        << u"000"_s;
        // VAT is taken once from the sale's taxable total, not per line: two lines of 5,000 give
        // 909, where 454 + 454 would give 908.
        QTest::newRow("vat once per sale") << QList<Line>{line(5000, 1), line(5000, 1)} << QList<Payment>{} << 0.0
                                           << QList<double>{10000, 909, 9091, 0, 0, 10000} << u"000"_s;
        // Negative values are cut toward zero: -10,000 / 11 gives -909, not -910. pv counts per
        // unit, so 30 × -2 = -60.
        QTest::newRow("negative toward zero") << QList<Line>{line(5000, -2, u"Y"_s, 30)} << QList<Payment>{} << 0.0
                                              << QList<double>{-10000, -909, -9091, -60, 0, -10000} << u"000"_s;
        // The fee adds to what is owed: 50,000 + 2,500 = 52,500 is paid in full, so rest is 0 and
        // all three type digits are set.
        QTest::newRow("payments by kind") << QList<Line>{line(50000, 1)} << QList<Payment>{pay("1", 30000), pay("2", 10000), pay("3", 12500)}
                                          << 2500.0 << QList<double>{50000, 4545, 45455, 0, 52500, 0} << u"111"_s;
        // Cancelled payments count neither as paid nor in payType, so the whole 52,500 stays open.
        QTest::newRow("all cancelled") << QList<Line>{line(50000, 1)} << QList<Payment>{pay("1", 30000, true), pay("3", 100, true)} << 2500.0
                                       << QList<double>{50000, 4545, 45455, 0, 0, 52500} << u"000"_s;
        // Type 4 lowers the rest but sets no payType digit.
        QTest::newRow("advance counts as paid only") << QList<Line>{line(20000, 1)} << QList<Payment>{pay("4", 20000)} << 0.0
                                                     << QList<double>{20000, 1818, 18182, 0, 20000, 0} << u"000"_s;
        // A line without a product code carries no VAT, whatever its flag.
        QTest::newRow("line without code not taxed") << QList<Line>{[] { Line l = line(1100, 1); l.code.clear(); return l; }()}
                                                     << QList<Payment>{} << 0.0 << QList<double>{1100, 0, 1100, 0, 0, 1100} << u"000"_s;
    }
    void totals()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(QList<Payment>, payments);
        QFETCH(double, fee);
        QFETCH(QList<double>, expected);
        QFETCH(QString, payType);
        const Totals t = SaleLogic::totals(lines, payments, fee);
        QCOMPARE((QList<double>{t.amount, t.vat, t.price, t.pv, t.paid, t.rest}), expected);
        QCOMPARE(t.payType, payType);
        // isPaid agrees with rest <= 0, so an overpayment counts as paid.
        QCOMPARE(t.isPaid(), t.rest <= 0);
    }

    void quantities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("qty");
        // Thousands separators are removed, fractions are cut and negatives are allowed. A value
        // that is zero after cutting, empty, non-numeric or beyond 32 bits is refused with one
        // message.
        QTest::newRow("whole") << u"3"_s << true << qint64(3);
        QTest::newRow("separators") << u"1,200"_s << true << qint64(1200);
        QTest::newRow("fraction cut") << u"2.7"_s << true << qint64(2);
        QTest::newRow("negative") << u"-2"_s << true << qint64(-2);
        QTest::newRow("half is zero") << u"0.5"_s << false << qint64(0);
        QTest::newRow("zero") << u"0"_s << false << qint64(0);
        QTest::newRow("nothing typed") << QString() << false << qint64(0);
        QTest::newRow("letters") << u"abc"_s << false << qint64(0);
        QTest::newRow("beyond 32 bits") << u"5000000000"_s << false << qint64(0);
    }
    void quantities()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(qint64, qty);
        qint64 got = 0;
        // An empty refusal means the text was accepted; the parsed quantity is then in got.
        const QString refusal = quantityRefusal(typed, &got);
        QCOMPARE(refusal.isEmpty(), accepted);
        if (accepted)
            QCOMPARE(got, qty);
        else
            QCOMPARE(refusal, u"수량을 정확히 입력하세요."_s);
    }

    // Numbers are previews until the save draws one for the day of 판매일.
    void numberingBySaleDate()
    {
        Connection &c = Db::main();
        // A number is the sale date's two-digit year, month and day followed by the day's counter
        // padded to four digits. A counter of 10,000 gives five digits. The date is accepted with
        // or without slashes.
        QCOMPARE(saleNumber(u"2010/03/05"_s, 42), u"1003050042"_s);
        QCOMPARE(saleNumber(u"20100305"_s, 10000), u"10030510000"_s);
        // The preview reads the counter without advancing it, so two previews agree.
        const QString preview = previewNumber(c, u"2026/11/30"_s);
        QCOMPARE(previewNumber(c, u"2026/11/30"_s), preview); // read-only
        Sale sale = newSale(c);
        sale.header.insert(u"O_DATE"_s, u"2026/11/30"_s);
        const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, u"10001"_s); });
        // The save draws the very number the preview showed, and the next preview is that counter
        // plus one.
        QCOMPARE(ono, preview);
        QVERIFY(ono.startsWith(u"261130"_s));
        QCOMPARE(previewNumber(c, u"2026/11/30"_s), saleNumber(u"2026/11/30"_s, ono.right(4).toInt() + 1));

        // past the day's 9,999th sale: refused in words, nothing written, and
        // no number that would sort before the day's others
        c.exec(u"DELETE FROM TJUNPYO WHERE V_GUBUN = 'SA' AND V_DATE = '261129'"_s);
        c.exec(u"INSERT INTO TJUNPYO (V_GUBUN, V_DATE, V_ONO) VALUES ('SA', '261129', 9999)"_s);
        const int sales = c.scalar(u"SELECT COUNT(*) FROM SSOMT"_s).toInt();
        // With the counter at 9,999 there is no preview. The save throws Refused naming the day,
        // and the header count and the counter stay as they were.
        QCOMPARE(previewNumber(c, u"2026/11/29"_s), QString());
        Sale late = newSale(c);
        late.header.insert(u"O_DATE"_s, u"2026/11/29"_s);
        try {
            inTransaction(c, [&] { return save(c, late, DialogMode::New, u"10001"_s); });
            QFAIL("saved");
        } catch (const Refused &r) {
            QCOMPARE(r.text(), u"판매No가 모두 사용되었습니다. 하루에 9,999건까지 등록할 수 있습니다. [2026/11/29]"_s);
        }
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOMT"_s).toInt(), sales);
        QCOMPARE(counter(c, u"261129"_s), u"9999"_s);
    }

    // A new sale stored and read back: gaps in the numbers kept, the blank
    // line skipped, the line address keyed like its line, payments in list
    // order with the cancelled one, totals from the rows.
    void saveRoundTrip()
    {
        Connection &c = Db::main();
        Sale sale = newSale(c);
        // check also fills the customer number and name into the header; the payment rows below
        // show the save storing that number.
        Checks checks = check(c, sale, DialogMode::New);
        QVERIFY2(checks.isEmpty(), qPrintable(checks.value(0).message));
        QCOMPARE(text(sale.header, u"O_ACCNO"_s), u"50000"_s);
        QCOMPARE(text(sale.header, u"O_ACCNAME"_s), u"소비자"_s);
        const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, u"10001"_s); });
        // A freshly saved sale agrees with its rows: SALE_CHECK with "0" returns 0.
        QCOMPARE(Procedures::SALE_CHECK(c, ono, u"0"_s), 0);
        QCOMPARE(c.scalar(u"SELECT O_OUTSTATUS FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString(), u"1"_s);
        QSqlQuery d = c.exec(u"SELECT D_SERIALNO, D_ONOSN, D_QTY, D_AMOUNT FROM SSODT WHERE D_ONO = :O ORDER BY D_SERIALNO"_s, {{u":O"_s, ono}});
        QStringList lines;
        while (d.next())
            lines << QStringList{d.value(0).toString(), d.value(1).toString(), d.value(2).toString(), QString::number(d.value(3).toDouble())}
                         .join(QLatin1Char(' '));
        // Each stored line's D_ONOSN is the sale number followed by the two-digit serial. The
        // blank serial 2 is absent and serial 3 keeps its number. The amounts 76,000 and 28,000
        // make the header's 104,000.
        QCOMPARE(lines, (QStringList{u"1 "_s + ono + u"01 2 76000"_s, u"3 "_s + ono + u"03 1 28000"_s}));
        QCOMPARE(c.scalar(u"SELECT SD_NO FROM SSODTADDR WHERE SD_ONO = :O"_s, {{u":O"_s, ono}}).toString(), ono + u"03"_s);
        QSqlQuery h = c.exec(u"SELECT O_AMOUNT, O_VAT, O_DELIAMT, O_CASH, O_BAMOUNT, O_CAMOUNT, O_REST, O_PAYTYPE, O_DATE, O_JUNGDATE, "
                               "O_USE, O_IUSER FROM SSOMT WHERE O_ONO = :O"_s,
                             {{u":O"_s, ono}});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toDouble(), 104000.0);
        QCOMPARE(h.value(1).toDouble(), 9454.0); // 104,000 / 11, once
        QCOMPARE(h.value(2).toDouble(), 2500.0);
        QCOMPARE(h.value(3).toDouble(), 50000.0);
        QCOMPARE(h.value(4).toDouble(), 0.0);
        // The card total is 104,000 + 2,500 − 50,000 = 56,500. The cancelled bank payment leaves
        // O_BAMOUNT at 0, and payType "101" marks cash and card.
        QCOMPARE(h.value(5).toDouble(), 56500.0);
        QCOMPARE(h.value(6).toDouble(), 0.0);
        QCOMPARE(h.value(7).toString(), u"101"_s);
        // Dates are stored without slashes and read back with them.
        QCOMPARE(h.value(8).toString() + h.value(9).toString(), u"2026120120261202"_s);
        QCOMPARE(h.value(10).toString(), u"0"_s);
        QCOMPARE(h.value(11).toString(), u"10001"_s);
        h.finish();
        QSqlQuery p = c.exec(u"SELECT C_SEQ, C_DEL, C_TYPE, C_ACCNO, C_CENTER, C_DATE FROM SSOCT WHERE C_ONO = :O ORDER BY C_SEQ"_s, {{u":O"_s, ono}});
        QStringList pays;
        while (p.next())
            pays << QStringList{p.value(0).toString(), p.value(1).toString(), p.value(2).toString(), p.value(3).toString(), p.value(4).toString(),
                                p.value(5).toString()}
                        .join(QLatin1Char(' '));
        // All three payments are stored in list order, the cancelled one with C_DEL "Y". Each
        // carries the customer number filled by check, the center and the payment date.
        QCOMPARE(pays, (QStringList{u"1  1 50000 0001 20261201"_s, u"2 Y 2 50000 0001 20261201"_s, u"3  3 50000 0001 20261201"_s}));
        p.finish();

        // Loading turns the stored rows back into a Sale: dates get their slashes, the line
        // address and type name are restored, and the blank line is gone, leaving two lines.
        const Sale loaded = load(c, ono);
        QCOMPARE(text(loaded.header, u"O_DATE"_s), u"2026/12/01"_s);
        QCOMPARE(text(loaded.header, u"O_RPOST"_s), u"135-080"_s);
        QCOMPARE(loaded.lines.size(), 2);
        QCOMPARE(loaded.lines[1].serial, 3);
        QCOMPARE(loaded.lines[1].address.rname, u"박바다"_s);
        QCOMPARE(loaded.lines[1].address.rdate, u"2026/12/05"_s);
        QCOMPARE(loaded.lines[1].type1Name, u"빨강"_s);
        QCOMPARE(loaded.payments.size(), 3);
        QVERIFY(loaded.payments[1].cancelled());
        QCOMPARE(loaded.payments[2].okNo, u"A-77"_s);
        // Totals recomputed from the loaded rows match the stored header: nothing is open and the
        // VAT is the same.
        const Totals t = SaleLogic::totals(loaded);
        QCOMPARE(t.rest, 0.0);
        QCOMPARE(t.vat, 9454.0);

        // The next line after the last keeps counting from the line above.
        QCOMPARE(nextSerial(loaded.lines, 2), 4);
        // The last loaded serial is 3, so the next is 4 even though only two lines were loaded; an
        // empty list starts at 1.
        QCOMPARE(nextSerial({}, 0), 1);
    }

    void checks_data()
    {
        // Each row changes one header column of a valid new sale. It expects the first check to be
        // a refusal with this message and focus column. The focus can differ from the changed
        // column, as for the member name and the receiver kind.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no member") << u"O_DNAME"_s << QString() << u"회원No를 입력하세요."_s << u"O_DNO"_s;
        QTest::newRow("no center") << u"O_CENCODE"_s << QString() << u"센터을 선택하세요."_s << u"O_CENCODE"_s;
        QTest::newRow("closed center") << u"O_CENCODE"_s << u"0005"_s << u"폐쇄된 센터입니다. 다른 센터를 입력하세요."_s << u"O_CENCODE"_s;
        // Receiver kind "2" requires a recipient name, and the focus goes to that field.
        QTest::newRow("no recipient") << u"O_ACCCHECK"_s << u"2"_s << u"인수자를 입력하세요."_s << u"O_RNAME"_s;
        QTest::newRow("bad sale date") << u"O_DATE"_s << u"2026/13/01"_s << u"판매일 날짜가 올바르지 않습니다."_s << u"O_DATE"_s;
        QTest::newRow("no settlement date") << u"O_JUNGDATE"_s << QString() << u"정산일을 입력하세요."_s << u"O_JUNGDATE"_s;
        // Matched by prefix only, because the message goes on after the byte limit.
        QTest::newRow("remark too long") << u"O_REM"_s << QString(101, QChar(0xAC00)) << u"비고사항 항목은 200바이트"_s << u"O_REM"_s;
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const Connection &c = Db::main();
        Sale sale = newSale(c);
        sale.header.insert(column, value);
        const Checks got = check(c, sale, DialogMode::New);
        QVERIFY(!got.isEmpty());
        QVERIFY2(got.first().message.startsWith(message), qPrintable(got.first().message));
        QCOMPARE(got.first().column, focus);
        QCOMPARE(got.first().kind, Check::Kind::Refuse);
    }

    // Lines: none or a first line without product, a product line without
    // quantity, a line address too long; then the two questions.
    void lineAndPaymentChecks()
    {
        const Connection &c = Db::main();
        Sale sale = newSale(c);
        sale.lines.first().code.clear();
        // A first line without a product is refused. value(0) yields an empty Check when there is
        // none, so the comparison fails cleanly instead of crashing.
        QCOMPARE(check(c, sale, DialogMode::New).value(0).message, u"상품을 입력하세요."_s);
        sale = newSale(c);
        // The blank line is skipped, but a product line with quantity 0 is refused with the
        // quantity message.
        sale.lines[2].qty = 0;
        QCOMPARE(check(c, sale, DialogMode::New).value(0).message, u"수량을 정확히 입력하세요."_s);
        sale = newSale(c);
        sale.lines[2].address.raddr2 = QString(41, QChar(0xAC00));
        // Length messages name the line by its serial and the payment by its position, both 3
        // here.
        QVERIFY(check(c, sale, DialogMode::New).value(0).message.startsWith(u"3번 상품의 배송지: 주소(번지)"_s));
        sale = newSale(c);
        sale.payments[2].cardNo = QString(11, QChar(0xAC00));
        QVERIFY(check(c, sale, DialogMode::New).value(0).message.startsWith(u"3번 결재: 카드번호"_s));
        sale = newSale(c);
        // Without the card payment the amounts no longer match. This gives a single Confirm check,
        // a question rather than a refusal.
        sale.payments.removeLast();
        Checks got = check(c, sale, DialogMode::New);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].kind, Check::Kind::Confirm);
        QCOMPARE(got[0].message, u"결재금액이 틀립니다.\r\n등록 하시겠습니까?"_s);
        for (Line &l : sale.lines)
            l.price = 0;
        // With every price at 0 there are two checks, and the first asks about the missing sale
        // amount.
        got = check(c, sale, DialogMode::New);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].message, u"판매금액이 없습니다.\r\n저장하시겠습니까?"_s);
    }

    // A modify is refused when the sale is gone, approved or its movements
    // changed meanwhile; a failing statement leaves nothing and the counter
    // as it was.
    void modifyRefusalsAndFailures()
    {
        Connection &c = Db::main();
        const QString ono = inTransaction(c, [&] { return save(c, newSale(c), DialogMode::New, u"10001"_s); });
        Sale sale = load(c, ono);
        sale.header.insert(u"O_REM"_s, u"바뀜"_s);

        // The stored line gets a release after the sale was loaded. The modify, which still has no
        // movement, is refused, and the stored quantity stays 1.
        c.exec(u"UPDATE SSODT SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"_s, {{u":O"_s, ono}});
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, sale, DialogMode::Modify, u"10002"_s); }));
        QCOMPARE(c.scalar(u"SELECT D_OQTY FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 1"_s, {{u":O"_s, ono}}).toInt(), 1);
        // After reloading, the sale carries the movement, and the same modify is saved without
        // losing the release.
        sale = load(c, ono);
        QVERIFY(sale.lines[0].hasMovements());
        sale.header.insert(u"O_REM"_s, u"바뀜"_s);
        inTransaction(c, [&] { save(c, sale, DialogMode::Modify, u"10002"_s); });
        QCOMPARE(c.scalar(u"SELECT O_REM FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString(), u"바뀜"_s);
        QCOMPARE(c.scalar(u"SELECT D_OQTY FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 1"_s, {{u":O"_s, ono}}).toInt(), 1);

        // An approved sale is refused; approval is cleared again for the steps that follow.
        c.exec(u"UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, sale, DialogMode::Modify, u"10002"_s); }));
        c.exec(u"UPDATE SSOMT SET O_USE = '0' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});

        // deleted on another workstation (after its release was undone)
        c.exec(u"UPDATE SSODT SET D_OQTY = 0 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
        // remove takes the text it would refuse with. After the deletion a modify is refused, and
        // no lines or payments are left.
        inTransaction(c, [&] { remove(c, ono, u"출고,취소가 되어 삭제할 수 없습니다."_s); });
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, sale, DialogMode::Modify, u"10002"_s); }));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 0);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOCT WHERE C_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 0);

        // Two lines of one number break the line key: the lines' statement
        // fails with the mode's prefix, and nothing of the sale stays.
        Sale broken = newSale(c);
        // Serial 3 becomes 1, so two lines share a key.
        broken.lines[2].serial = 1;
        const QString before = counter(c, u"261201"_s);
        try {
            inTransaction(c, [&] { save(c, broken, DialogMode::New, u"10001"_s); });
            QFAIL("saved");
        } catch (const StepFailed &e) {
            QCOMPARE(e.prefix(), u"등록 실패"_s);
        }
        // The failed save leaves the day's counter as it was, and the number the preview now gives
        // has no header, so the failed draw was not kept.
        QCOMPARE(counter(c, u"261201"_s), before);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, previewNumber(c, u"2026/12/01"_s)}}).toInt(), 0);
    }

    // A fault at each statement of the save: the statement's prefix, and
    // nothing of the save stays (header, lines, addresses, payments, counter).
    void faultAtEachStatement_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("prefix");
        // Mode 0 is New and 1 is Modify. During a modify, deleting lines, addresses or payments
        // fails with the 삭제 실패 prefix, and an insert or header update with 수정 실패. Any statement of
        // a new sale fails with 등록 실패.
        QTest::newRow("number") << u"TJUNPYO"_s << u"UPDATE"_s << 0 << u"등록 실패"_s;
        QTest::newRow("header insert") << u"SSOMT"_s << u"INSERT"_s << 0 << u"등록 실패"_s;
        QTest::newRow("header update") << u"SSOMT"_s << u"UPDATE"_s << 1 << u"수정 실패"_s;
        QTest::newRow("lines delete") << u"SSODT"_s << u"DELETE"_s << 1 << u"삭제 실패"_s;
        QTest::newRow("lines insert") << u"SSODT"_s << u"INSERT"_s << 0 << u"등록 실패"_s;
        QTest::newRow("addresses delete") << u"SSODTADDR"_s << u"DELETE"_s << 1 << u"삭제 실패"_s;
        QTest::newRow("addresses insert") << u"SSODTADDR"_s << u"INSERT"_s << 1 << u"수정 실패"_s;
        QTest::newRow("payments delete") << u"SSOCT"_s << u"DELETE"_s << 1 << u"삭제 실패"_s;
        QTest::newRow("payments insert") << u"SSOCT"_s << u"INSERT"_s << 0 << u"등록 실패"_s;
    }
    void faultAtEachStatement()
    {
        QFETCH(QString, table);
        QFETCH(QString, op);
        QFETCH(int, mode);
        QFETCH(QString, prefix);
        Connection &c = Db::main();
        // A stored sale for the modifications, the counter's row for the draws.
        const QString ono = inTransaction(c, [&] { return save(c, newSale(c), DialogMode::New, u"10001"_s); });
        // Mode 0 uses a new sale and mode 1 the stored sale reloaded; both get a remark so a
        // modify has something to write.
        Sale sale = mode == 0 ? newSale(c) : load(c, ono);
        sale.header.insert(u"O_REM"_s, u"고침"_s);
        const QString counterBefore = counter(c, u"261201"_s);
        const int headers = c.scalar(u"SELECT COUNT(*) FROM SSOMT"_s).toInt();
        const int payments = c.scalar(u"SELECT COUNT(*) FROM SSOCT"_s).toInt();
        const int addresses = c.scalar(u"SELECT COUNT(*) FROM SSODTADDR"_s).toInt();
        // SQLite gets a temporary trigger that aborts the statement. PostgreSQL needs a trigger
        // function and a statement trigger, both created through ownerDdl.
        if (c.dialect().isSQLite()) {
            c.execRaw(u"CREATE TEMP TRIGGER INJECTED BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s.arg(op, table));
        } else {
            ownerDdl(c, u"CREATE OR REPLACE FUNCTION INJECTED_FAULT() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected fault'; END $$ LANGUAGE plpgsql"_s);
            ownerDdl(c, u"CREATE TRIGGER INJECTED BEFORE %1 ON %2 FOR EACH STATEMENT EXECUTE FUNCTION INJECTED_FAULT()"_s.arg(op, table));
        }
        QString got;
        try {
            // If save does not throw, got stays empty and the comparison with the prefix fails.
            inTransaction(c, [&] { save(c, sale, DialogMode(mode), u"10001"_s); });
        } catch (const StepFailed &e) {
            got = e.prefix();
            QVERIFY2(e.text().contains(u"injected fault"_s), qPrintable(e.text()));
        }
        // The trigger is dropped before any comparison, so a failing check cannot leave it for
        // later rows.
        ownerDdl(c, c.dialect().isSQLite() ? u"DROP TRIGGER INJECTED"_s : u"DROP TRIGGER INJECTED ON %1"_s.arg(table));
        QCOMPARE(got, prefix);
        QCOMPARE(counter(c, u"261201"_s), counterBefore);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOMT"_s).toInt(), headers);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOCT"_s).toInt(), payments);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSODTADDR"_s).toInt(), addresses);
        // The stored sale still has no remark and still has its two lines. A failed modify
        // therefore left it whole, and a failed new sale never touched it.
        QCOMPARE(c.scalar(u"SELECT COALESCE(O_REM, '') FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString(), QString());
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 2);
    }

    // The server drops the connection in the middle of a save (at each
    // statement in turn): the save fails, nothing of it stays, the counter
    // is unchanged, and the same sale saves on the connection opened again.
    void connectionLostMidSave_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("op");
        for (const char *t : {"TJUNPYO", "SSOMT", "SSODT", "SSODTADDR", "SSOCT"})
            QTest::newRow(t) << QString::fromUtf8(t) << (QString::fromUtf8(t) == u"TJUNPYO"_s ? u"UPDATE"_s : u"INSERT"_s);
    }
    void connectionLostMidSave()
    {
        QFETCH(QString, table);
        QFETCH(QString, op);
        Connection &c = Db::main();
        // pg_terminate_backend exists only on PostgreSQL, so other dialects skip.
        if (!c.dialect().isPostgres())
            QSKIP("a server connection only");
        inTransaction(c, [&] { save(c, newSale(c), DialogMode::New, u"10001"_s); }); // the day's counter row exists
        const QString counterBefore = counter(c, u"261201"_s);
        const int headers = c.scalar(u"SELECT COUNT(*) FROM SSOMT"_s).toInt();
        // The trigger function ends its own server session, so the connection drops during the
        // save's statement on the chosen table.
        ownerDdl(c, u"CREATE OR REPLACE FUNCTION DROP_ME() RETURNS trigger AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                    "RETURN NULL; END $$ LANGUAGE plpgsql"_s);
        ownerDdl(c, u"CREATE TRIGGER DROPPED BEFORE %1 ON %2 FOR EACH STATEMENT EXECUTE FUNCTION DROP_ME()"_s.arg(op, table));
        const Sale sale = newSale(c);
        bool failed = false;
        try {
            inTransaction(c, [&] { save(c, sale, DialogMode::New, u"10001"_s); });
        } catch (const DbError &e) {
            failed = true;
        }
        QVERIFY(failed);
        ownerDdl(c, u"DROP TRIGGER DROPPED ON %1"_s.arg(table));
        // Neither the counter nor the header count moved.
        QCOMPARE(counter(c, u"261201"_s), counterBefore);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOMT"_s).toInt(), headers);
        const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, u"10001"_s); });
        // Saving the same sale again draws counterBefore + 1, so the lost save used no number.
        QCOMPARE(ono, saleNumber(u"2026/12/01"_s, counterBefore.toInt() + 1));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 2);
    }

    // Eight workstations save sales of one day at once: numbers 0001..N,
    // none twice, none missing.
    void workstationsNumberWithoutGaps()
    {
        QStringList numbers;
        QMutex lock;
        // The preview's counter is the first number the workstations will draw.
        const int first = previewNumber(Db::main(), u"2026/10/10"_s).right(4).toInt();
        // Each of 8 workstations saves 6 sales on its own connection. The mutex guards the shared
        // list, and runWorkstations returns how many failed.
        const int failures = runWorkstations(*db, 8, [&](int, Connection &c) {
            for (int i = 0; i < 6; ++i) {
                Sale sale = newSale(c);
                sale.header.insert(u"O_DATE"_s, u"2026/10/10"_s);
                const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, u"10001"_s); });
                QMutexLocker l(&lock);
                numbers << ono;
            }
        });
        QCOMPARE(failures, 0);
        numbers.sort();
        QStringList expected;
        // Sorted, the 48 numbers must be exactly the consecutive run from first, so any duplicate
        // or gap breaks the comparison.
        for (int n = first; n < first + 48; ++n)
            expected << saleNumber(u"2026/10/10"_s, n);
        QCOMPARE(numbers, expected);
    }

    void saleCheck()
    {
        Connection &c = Db::main();
        const QString ono = inTransaction(c, [&] { return save(c, newSale(c), DialogMode::New, u"10001"_s); });
        // A fresh sale checked with "2", a number with no sale, and a header made to disagree with
        // its rows each give their own expected return value.
        QCOMPARE(Procedures::SALE_CHECK(c, ono, u"2"_s), 3);
        QCOMPARE(Procedures::SALE_CHECK(c, u"9912319999"_s, u"0"_s), 1);
        c.exec(u"UPDATE SSOMT SET O_AMOUNT = O_AMOUNT + 1, O_OUTSTATUS = 'X' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        QCOMPARE(Procedures::SALE_CHECK(c, ono, u"1"_s), 2);
        // The check with "1" leaves O_OUTSTATUS as written, even though it disagrees with the
        // rows.
        QCOMPARE(c.scalar(u"SELECT O_OUTSTATUS FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString(), u"X"_s);
        // Every demo sale agrees with its rows.
        QSqlQuery all = c.exec(u"SELECT O_ONO FROM SSOMT WHERE O_ONO <> :O"_s, {{u":O"_s, ono}});
        QStringList numbers;
        while (all.next())
            numbers << all.value(0).toString();
        all.finish();
        QVERIFY(!numbers.isEmpty());
        for (const QString &n : numbers)
            QVERIFY2(Procedures::SALE_CHECK(c, n, u"1"_s) == 0, qPrintable(n));
    }

    void deleting()
    {
        Connection &c = Db::main();
        const QString moved = u"출고,취소가 되어 삭제할 수 없습니다."_s;
        const QString ono = inTransaction(c, [&] { return save(c, newSale(c), DialogMode::New, u"10001"_s); });
        // Starts true, so the test can see deleteRefusal clear it.
        bool unsettled = true;
        // An empty result means no refusal; unsettled then tells the caller whether to ask the
        // running-settlement question.
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), QString());
        QVERIFY(!unsettled);
        c.exec(u"UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), u"승인처리되어 삭제할 수 없습니다."_s);
        c.exec(u"UPDATE SSOMT SET O_USE = '0', O_PAYED = '20991201' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), QString());
        QVERIFY(unsettled); // a period without a row: the question
        c.exec(u"INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS) VALUES ('20991201', 'M', '0')"_s);
        // A status row '0' for the period turns the question into the settled refusal.
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), u"정산에 반영이 되어서 삭제할수 없습니다."_s);
        c.exec(u"UPDATE SSODT SET D_BQTY = 1 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
        // A return quantity takes precedence over the settled refusal, and the caller's movement
        // text comes back.
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), moved);
        // The delete checks again under its lock: what another workstation
        // did after the first check refuses it with the same text.
        auto removal = [&]() -> QString {
            try {
                inTransaction(c, [&] { remove(c, ono, moved); });
            } catch (const Refused &e) {
                return c.inTransaction() ? u"still in a transaction"_s : e.text();
            }
            return {};
        };
        QCOMPARE(removal(), moved);
        c.exec(u"UPDATE SSODT SET D_BQTY = 0 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
        QCOMPARE(removal(), u"정산에 반영이 되어서 삭제할수 없습니다."_s);
        // With status '1' the period no longer refuses, so approval is the next refusal; once
        // approval is cleared, the removal succeeds.
        c.exec(u"UPDATE SU_STATUS SET SU_STATUS = '1' WHERE SU_WEEK = '20991201'"_s);
        c.exec(u"UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        QCOMPARE(removal(), u"승인처리되어 삭제할 수 없습니다."_s);
        c.exec(u"UPDATE SSOMT SET O_USE = '0' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        // Both lines are still there before the successful removal, so the refused removals
        // deleted nothing.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 2);
        QCOMPARE(removal(), QString());
        for (const char *sql : {"SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O", "SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O",
                                "SELECT COUNT(*) FROM SSOCT WHERE C_ONO = :O", "SELECT COUNT(*) FROM SSODTADDR WHERE SD_ONO = :O"})
            QCOMPARE(c.scalar(QString::fromUtf8(sql), {{u":O"_s, ono}}).toInt(), 0);
        // Removing the sale a second time is refused with the not-found message.
        QCOMPARE(removal(), u"삭제할 자료가 존재하지 않습니다."_s);
    }
};

QTEST_MAIN(TestSaleLogic)
#include "tst_salelogic.moc"

