// Sale rules: totals, quantities, numbering by the sale date, the save round
// trip, the checks in order, the refusals of a modify, SALE_CHECK, deleting.
#include "sales/salelogic.h"
#include "server/procedures.h"
#include "testdb.h"
#include "workstations.h"

#include <QSqlQuery>
#include <QtTest>

using namespace SaleLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

Line line(double price, qint64 qty, const QString &vat = s("Y"), double pv = 0)
{
    Line l;
    l.code = s("10001");
    l.name = s("x");
    l.vatyn = vat;
    l.price = price;
    l.qty = qty;
    l.pv = pv;
    return l;
}

Payment pay(const char *type, double amount, bool cancelled = false)
{
    Payment p;
    p.type = s(type);
    p.amount = amount;
    p.del = cancelled ? s("Y") : QString();
    p.date = s("2026/12/01");
    return p;
}

// A new sale of member 10001 at center 0001 on 2026/12/01: two products
// (the second with its own address), a blank line between them, paid in
// cash and by card, a cancelled bank payment.
Sale newSale(const Connection &c)
{
    Sale sale;
    Record &h = sale.header;
    h.insert(s("O_DNO"), s("10001"));
    h.insert(s("O_DNAME"), s("김하늘"));
    h.insert(s("O_CENCODE"), s("0001"));
    h.insert(s("O_CENNAME"), s("강남센터"));
    h.insert(s("O_DATE"), s("2026/12/01"));
    h.insert(s("O_JUNGDATE"), s("2026/12/02"));
    h.insert(s("O_RDATE"), s("2026/12/03"));
    h.insert(s("O_OFF"), s("0"));
    h.insert(s("O_SELLGUBUN"), s("1"));
    h.insert(s("O_ACCCHECK"), s("1"));
    h.insert(s("O_PAYGUBUN"), s("1"));
    h.insert(s("O_RPOST"), s("135-080"));
    h.insert(s("O_RADDR1"), s("서울특별시 강남구"));
    Line a = lineFromProduct(c, s("10001"), s("1"));
    a.serial = 1;
    a.qty = 2;
    Line blank;
    blank.serial = 2;
    Line b = lineFromProduct(c, s("10004"), s("1"));
    b.serial = 3;
    b.qty = 1;
    b.type1 = s("01RD");
    b.address = Address{s("2026/12/05"), s("박바다"), s("02-111-2222"), s("010-1111-2222"), s("463-400"), s("경기도 성남시"), s("분당구 1")};
    sale.lines = {a, blank, b};
    sale.deliveryFee = 2500;
    const Totals t = totals(sale);
    sale.payments = {pay("1", 50000), pay("2", 9999, true), pay("3", t.rest - 50000)};
    sale.payments[2].cardCode = s("01");
    sale.payments[2].okNo = s("A-77");
    return sale;
}

QString counter(const Connection &c, const QString &day)
{
    return c.scalar(s("SELECT V_ONO FROM TJUNPYO WHERE V_GUBUN = 'SA' AND V_DATE = :D"), {{s(":D"), day}}).toString();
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
        db->openDemoAsMain(QDate(2026, 12, 12));
    }
    void cleanupTestCase()
    {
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
        QTest::addColumn<QList<double>>("expected"); // amount, vat, price, pv, paid, rest
        QTest::addColumn<QString>("payType");
        QTest::newRow("non-taxable only") << QList<Line>{line(10000, 1, s("N"))} << QList<Payment>{} << 0.0
                                          << QList<double>{10000, 0, 10000, 0, 0, 10000} << s("000");
        QTest::newRow("taxable 10,000") << QList<Line>{line(10000, 1)} << QList<Payment>{} << 0.0 << QList<double>{10000, 909, 9091, 0, 0, 10000}
                                        << s("000");
        QTest::newRow("taxable 33,000") << QList<Line>{line(11000, 3)} << QList<Payment>{} << 0.0 << QList<double>{33000, 3000, 30000, 0, 0, 33000}
                                        << s("000");
        QTest::newRow("vat once per sale") << QList<Line>{line(5000, 1), line(5000, 1)} << QList<Payment>{} << 0.0
                                           << QList<double>{10000, 909, 9091, 0, 0, 10000} << s("000");
        QTest::newRow("negative toward zero") << QList<Line>{line(5000, -2, s("Y"), 30)} << QList<Payment>{} << 0.0
                                              << QList<double>{-10000, -909, -9091, -60, 0, -10000} << s("000");
        QTest::newRow("payments by kind") << QList<Line>{line(50000, 1)} << QList<Payment>{pay("1", 30000), pay("2", 10000), pay("3", 12500)}
                                          << 2500.0 << QList<double>{50000, 4545, 45455, 0, 52500, 0} << s("111");
        QTest::newRow("all cancelled") << QList<Line>{line(50000, 1)} << QList<Payment>{pay("1", 30000, true), pay("3", 100, true)} << 2500.0
                                       << QList<double>{50000, 4545, 45455, 0, 0, 52500} << s("000");
        QTest::newRow("advance counts as paid only") << QList<Line>{line(20000, 1)} << QList<Payment>{pay("4", 20000)} << 0.0
                                                     << QList<double>{20000, 1818, 18182, 0, 20000, 0} << s("000");
        QTest::newRow("line without code not taxed") << QList<Line>{[] { Line l = line(1100, 1); l.code.clear(); return l; }()}
                                                     << QList<Payment>{} << 0.0 << QList<double>{1100, 0, 1100, 0, 0, 1100} << s("000");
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
        QCOMPARE(t.isPaid(), t.rest <= 0);
    }

    void quantities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("qty");
        QTest::newRow("whole") << s("3") << true << qint64(3);
        QTest::newRow("separators") << s("1,200") << true << qint64(1200);
        QTest::newRow("fraction cut") << s("2.7") << true << qint64(2);
        QTest::newRow("negative") << s("-2") << true << qint64(-2);
        QTest::newRow("half is zero") << s("0.5") << false << qint64(0);
        QTest::newRow("zero") << s("0") << false << qint64(0);
        QTest::newRow("nothing typed") << QString() << false << qint64(0);
        QTest::newRow("letters") << s("abc") << false << qint64(0);
        QTest::newRow("beyond 32 bits") << s("5000000000") << false << qint64(0);
    }
    void quantities()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(qint64, qty);
        qint64 got = 0;
        const QString refusal = quantityRefusal(typed, &got);
        QCOMPARE(refusal.isEmpty(), accepted);
        if (accepted)
            QCOMPARE(got, qty);
        else
            QCOMPARE(refusal, s("수량을 정확히 입력하세요."));
    }

    // Numbers are previews until the save draws one for the day of 판매일.
    void numberingBySaleDate()
    {
        Connection &c = Db::main();
        QCOMPARE(saleNumber(s("2010/03/05"), 42), s("1003050042"));
        QCOMPARE(saleNumber(s("20100305"), 10000), s("10030510000"));
        const QString preview = previewNumber(c, s("2026/11/30"));
        QCOMPARE(previewNumber(c, s("2026/11/30")), preview); // read-only
        Sale sale = newSale(c);
        sale.header.insert(s("O_DATE"), s("2026/11/30"));
        const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, s("10001")); });
        QCOMPARE(ono, preview);
        QVERIFY(ono.startsWith(s("261130")));
        QCOMPARE(previewNumber(c, s("2026/11/30")), saleNumber(s("2026/11/30"), ono.right(4).toInt() + 1));
    }

    // A new sale stored and read back: gaps in the numbers kept, the blank
    // line skipped, the line address keyed like its line, payments in list
    // order with the cancelled one, totals from the rows.
    void saveRoundTrip()
    {
        Connection &c = Db::main();
        Sale sale = newSale(c);
        Checks checks = check(c, sale, DialogMode::New);
        QVERIFY2(checks.isEmpty(), qPrintable(checks.value(0).message));
        QCOMPARE(text(sale.header, s("O_ACCNO")), s("50000"));
        QCOMPARE(text(sale.header, s("O_ACCNAME")), s("소비자"));
        const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, s("10001")); });
        QCOMPARE(Procedures::SALE_CHECK(c, ono, s("0")), 0);
        QCOMPARE(c.scalar(s("SELECT O_OUTSTATUS FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toString(), s("1"));
        QSqlQuery d = c.exec(s("SELECT D_SERIALNO, D_ONOSN, D_QTY, D_AMOUNT FROM SSODT WHERE D_ONO = :O ORDER BY D_SERIALNO"), {{s(":O"), ono}});
        QStringList lines;
        while (d.next())
            lines << QStringList{d.value(0).toString(), d.value(1).toString(), d.value(2).toString(), QString::number(d.value(3).toDouble())}
                         .join(QLatin1Char(' '));
        QCOMPARE(lines, (QStringList{s("1 ") + ono + s("01 2 76000"), s("3 ") + ono + s("03 1 28000")}));
        QCOMPARE(c.scalar(s("SELECT SD_NO FROM SSODTADDR WHERE SD_ONO = :O"), {{s(":O"), ono}}).toString(), ono + s("03"));
        QSqlQuery h = c.exec(s("SELECT O_AMOUNT, O_VAT, O_DELIAMT, O_CASH, O_BAMOUNT, O_CAMOUNT, O_REST, O_PAYTYPE, O_DATE, O_JUNGDATE, "
                               "O_USE, O_IUSER FROM SSOMT WHERE O_ONO = :O"),
                             {{s(":O"), ono}});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toDouble(), 104000.0);
        QCOMPARE(h.value(1).toDouble(), 9454.0); // 104,000 / 11, once
        QCOMPARE(h.value(2).toDouble(), 2500.0);
        QCOMPARE(h.value(3).toDouble(), 50000.0);
        QCOMPARE(h.value(4).toDouble(), 0.0);
        QCOMPARE(h.value(5).toDouble(), 56500.0);
        QCOMPARE(h.value(6).toDouble(), 0.0);
        QCOMPARE(h.value(7).toString(), s("101"));
        QCOMPARE(h.value(8).toString() + h.value(9).toString(), s("2026120120261202"));
        QCOMPARE(h.value(10).toString(), s("0"));
        QCOMPARE(h.value(11).toString(), s("10001"));
        h.finish();
        QSqlQuery p = c.exec(s("SELECT C_SEQ, C_DEL, C_TYPE, C_ACCNO, C_CENTER, C_DATE FROM SSOCT WHERE C_ONO = :O ORDER BY C_SEQ"), {{s(":O"), ono}});
        QStringList pays;
        while (p.next())
            pays << QStringList{p.value(0).toString(), p.value(1).toString(), p.value(2).toString(), p.value(3).toString(), p.value(4).toString(),
                                p.value(5).toString()}
                        .join(QLatin1Char(' '));
        QCOMPARE(pays, (QStringList{s("1  1 50000 0001 20261201"), s("2 Y 2 50000 0001 20261201"), s("3  3 50000 0001 20261201")}));
        p.finish();

        const Sale loaded = load(c, ono);
        QCOMPARE(text(loaded.header, s("O_DATE")), s("2026/12/01"));
        QCOMPARE(text(loaded.header, s("O_RPOST")), s("135-080"));
        QCOMPARE(loaded.lines.size(), 2);
        QCOMPARE(loaded.lines[1].serial, 3);
        QCOMPARE(loaded.lines[1].address.rname, s("박바다"));
        QCOMPARE(loaded.lines[1].address.rdate, s("2026/12/05"));
        QCOMPARE(loaded.lines[1].type1Name, s("빨강"));
        QCOMPARE(loaded.payments.size(), 3);
        QVERIFY(loaded.payments[1].cancelled());
        QCOMPARE(loaded.payments[2].okNo, s("A-77"));
        const Totals t = SaleLogic::totals(loaded);
        QCOMPARE(t.rest, 0.0);
        QCOMPARE(t.vat, 9454.0);

        // The next line after the last keeps counting from the line above.
        QCOMPARE(nextSerial(loaded.lines, 2), 4);
        QCOMPARE(nextSerial({}, 0), 1);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no member") << s("O_DNAME") << QString() << s("회원No를 입력하세요.") << s("O_DNO");
        QTest::newRow("no center") << s("O_CENCODE") << QString() << s("센터을 선택하세요.") << s("O_CENCODE");
        QTest::newRow("closed center") << s("O_CENCODE") << s("0005") << s("폐쇄된 센터입니다. 다른 센터를 입력하세요.") << s("O_CENCODE");
        QTest::newRow("no recipient") << s("O_ACCCHECK") << s("2") << s("인수자를 입력하세요.") << s("O_RNAME");
        QTest::newRow("bad sale date") << s("O_DATE") << s("2026/13/01") << s("판매일 날짜가 올바르지 않습니다.") << s("O_DATE");
        QTest::newRow("no settlement date") << s("O_JUNGDATE") << QString() << s("정산일을 입력하세요.") << s("O_JUNGDATE");
        QTest::newRow("remark too long") << s("O_REM") << QString(101, QChar(0xAC00)) << s("비고사항 항목은 200바이트") << s("O_REM");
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
        QCOMPARE(check(c, sale, DialogMode::New).value(0).message, s("상품을 입력하세요."));
        sale = newSale(c);
        sale.lines[2].qty = 0;
        QCOMPARE(check(c, sale, DialogMode::New).value(0).message, s("수량을 정확히 입력하세요."));
        sale = newSale(c);
        sale.lines[2].address.raddr2 = QString(41, QChar(0xAC00));
        QVERIFY(check(c, sale, DialogMode::New).value(0).message.startsWith(s("3번 상품의 배송지: 주소(번지)")));
        sale = newSale(c);
        sale.payments[2].cardNo = QString(11, QChar(0xAC00));
        QVERIFY(check(c, sale, DialogMode::New).value(0).message.startsWith(s("3번 결재: 카드번호")));
        sale = newSale(c);
        sale.payments.removeLast();
        Checks got = check(c, sale, DialogMode::New);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].kind, Check::Kind::Confirm);
        QCOMPARE(got[0].message, s("결재금액이 틀립니다.\r\n등록 하시겠습니까?"));
        for (Line &l : sale.lines)
            l.price = 0;
        got = check(c, sale, DialogMode::New);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].message, s("판매금액이 없습니다.\r\n저장하시겠습니까?"));
    }

    // A modify is refused when the sale is gone, approved or its movements
    // changed meanwhile; a failing statement leaves nothing and the counter
    // as it was.
    void modifyRefusalsAndFailures()
    {
        Connection &c = Db::main();
        const QString ono = inTransaction(c, [&] { return save(c, newSale(c), DialogMode::New, s("10001")); });
        Sale sale = load(c, ono);
        sale.header.insert(s("O_REM"), s("바뀜"));

        c.exec(s("UPDATE SSODT SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"), {{s(":O"), ono}});
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, sale, DialogMode::Modify, s("10002")); }));
        QCOMPARE(c.scalar(s("SELECT D_OQTY FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 1"), {{s(":O"), ono}}).toInt(), 1);
        sale = load(c, ono);
        QVERIFY(sale.lines[0].hasMovements());
        sale.header.insert(s("O_REM"), s("바뀜"));
        inTransaction(c, [&] { save(c, sale, DialogMode::Modify, s("10002")); });
        QCOMPARE(c.scalar(s("SELECT O_REM FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toString(), s("바뀜"));
        QCOMPARE(c.scalar(s("SELECT D_OQTY FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 1"), {{s(":O"), ono}}).toInt(), 1);

        c.exec(s("UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"), {{s(":O"), ono}});
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, sale, DialogMode::Modify, s("10002")); }));
        c.exec(s("UPDATE SSOMT SET O_USE = '0' WHERE O_ONO = :O"), {{s(":O"), ono}});

        // deleted on another workstation (after its release was undone)
        c.exec(s("UPDATE SSODT SET D_OQTY = 0 WHERE D_ONO = :O"), {{s(":O"), ono}});
        inTransaction(c, [&] { remove(c, ono, s("출고,취소가 되어 삭제할 수 없습니다.")); });
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, sale, DialogMode::Modify, s("10002")); }));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt(), 0);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSOCT WHERE C_ONO = :O"), {{s(":O"), ono}}).toInt(), 0);

        // Two lines of one number break the line key: the lines' statement
        // fails with the mode's prefix, and nothing of the sale stays.
        Sale broken = newSale(c);
        broken.lines[2].serial = 1;
        const QString before = counter(c, s("261201"));
        try {
            inTransaction(c, [&] { save(c, broken, DialogMode::New, s("10001")); });
            QFAIL("saved");
        } catch (const StepFailed &e) {
            QCOMPARE(e.prefix(), s("등록 실패"));
        }
        QCOMPARE(counter(c, s("261201")), before);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), previewNumber(c, s("2026/12/01"))}}).toInt(), 0);
    }

    // A fault at each statement of the save: the statement's prefix, and
    // nothing of the save stays (header, lines, addresses, payments, counter).
    void faultAtEachStatement_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("number") << s("TJUNPYO") << s("UPDATE") << 0 << s("등록 실패");
        QTest::newRow("header insert") << s("SSOMT") << s("INSERT") << 0 << s("등록 실패");
        QTest::newRow("header update") << s("SSOMT") << s("UPDATE") << 1 << s("수정 실패");
        QTest::newRow("lines delete") << s("SSODT") << s("DELETE") << 1 << s("삭제 실패");
        QTest::newRow("lines insert") << s("SSODT") << s("INSERT") << 0 << s("등록 실패");
        QTest::newRow("addresses delete") << s("SSODTADDR") << s("DELETE") << 1 << s("삭제 실패");
        QTest::newRow("addresses insert") << s("SSODTADDR") << s("INSERT") << 1 << s("수정 실패");
        QTest::newRow("payments delete") << s("SSOCT") << s("DELETE") << 1 << s("삭제 실패");
        QTest::newRow("payments insert") << s("SSOCT") << s("INSERT") << 0 << s("등록 실패");
    }
    void faultAtEachStatement()
    {
        QFETCH(QString, table);
        QFETCH(QString, op);
        QFETCH(int, mode);
        QFETCH(QString, prefix);
        Connection &c = Db::main();
        // A stored sale for the modifications, the counter's row for the draws.
        const QString ono = inTransaction(c, [&] { return save(c, newSale(c), DialogMode::New, s("10001")); });
        Sale sale = mode == 0 ? newSale(c) : load(c, ono);
        sale.header.insert(s("O_REM"), s("고침"));
        const QString counterBefore = counter(c, s("261201"));
        const int headers = c.scalar(s("SELECT COUNT(*) FROM SSOMT")).toInt();
        const int payments = c.scalar(s("SELECT COUNT(*) FROM SSOCT")).toInt();
        const int addresses = c.scalar(s("SELECT COUNT(*) FROM SSODTADDR")).toInt();
        if (c.dialect().isSQLite()) {
            c.execRaw(s("CREATE TEMP TRIGGER INJECTED BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'injected fault'); END").arg(op, table));
        } else {
            c.execRaw(s("CREATE OR REPLACE FUNCTION INJECTED_FAULT() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected fault'; END $$ LANGUAGE plpgsql"));
            c.execRaw(s("CREATE TRIGGER INJECTED BEFORE %1 ON %2 FOR EACH STATEMENT EXECUTE FUNCTION INJECTED_FAULT()").arg(op, table));
        }
        QString got;
        try {
            inTransaction(c, [&] { save(c, sale, DialogMode(mode), s("10001")); });
        } catch (const StepFailed &e) {
            got = e.prefix();
            QVERIFY2(e.text().contains(s("injected fault")), qPrintable(e.text()));
        }
        c.execRaw(c.dialect().isSQLite() ? s("DROP TRIGGER INJECTED") : s("DROP TRIGGER INJECTED ON %1").arg(table));
        QCOMPARE(got, prefix);
        QCOMPARE(counter(c, s("261201")), counterBefore);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSOMT")).toInt(), headers);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSOCT")).toInt(), payments);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSODTADDR")).toInt(), addresses);
        QCOMPARE(c.scalar(s("SELECT COALESCE(O_REM, '') FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toString(), QString());
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt(), 2);
    }

    // The server drops the connection in the middle of a save (at each
    // statement in turn): the save fails, nothing of it stays, the counter
    // is unchanged, and the same sale saves on the connection opened again.
    void connectionLostMidSave_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("op");
        for (const char *t : {"TJUNPYO", "SSOMT", "SSODT", "SSODTADDR", "SSOCT"})
            QTest::newRow(t) << s(t) << (s(t) == s("TJUNPYO") ? s("UPDATE") : s("INSERT"));
    }
    void connectionLostMidSave()
    {
        QFETCH(QString, table);
        QFETCH(QString, op);
        Connection &c = Db::main();
        if (!c.dialect().isPostgres())
            QSKIP("a server connection only");
        inTransaction(c, [&] { save(c, newSale(c), DialogMode::New, s("10001")); }); // the day's counter row exists
        const QString counterBefore = counter(c, s("261201"));
        const int headers = c.scalar(s("SELECT COUNT(*) FROM SSOMT")).toInt();
        c.execRaw(s("CREATE OR REPLACE FUNCTION DROP_ME() RETURNS trigger AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                    "RETURN NULL; END $$ LANGUAGE plpgsql"));
        c.execRaw(s("CREATE TRIGGER DROPPED BEFORE %1 ON %2 FOR EACH STATEMENT EXECUTE FUNCTION DROP_ME()").arg(op, table));
        const Sale sale = newSale(c);
        bool failed = false;
        try {
            inTransaction(c, [&] { save(c, sale, DialogMode::New, s("10001")); });
        } catch (const DbError &e) {
            failed = true;
        }
        QVERIFY(failed);
        c.execRaw(s("DROP TRIGGER DROPPED ON %1").arg(table));
        QCOMPARE(counter(c, s("261201")), counterBefore);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSOMT")).toInt(), headers);
        const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, s("10001")); });
        QCOMPARE(ono, saleNumber(s("2026/12/01"), counterBefore.toInt() + 1));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt(), 2);
    }

    // Eight workstations save sales of one day at once: numbers 0001..N,
    // none twice, none missing.
    void workstationsNumberWithoutGaps()
    {
        QStringList numbers;
        QMutex lock;
        const int first = previewNumber(Db::main(), s("2026/10/10")).right(4).toInt();
        const int failures = runWorkstations(*db, 8, [&](int, Connection &c) {
            for (int i = 0; i < 6; ++i) {
                Sale sale = newSale(c);
                sale.header.insert(s("O_DATE"), s("2026/10/10"));
                const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, s("10001")); });
                QMutexLocker l(&lock);
                numbers << ono;
            }
        });
        QCOMPARE(failures, 0);
        numbers.sort();
        QStringList expected;
        for (int n = first; n < first + 48; ++n)
            expected << saleNumber(s("2026/10/10"), n);
        QCOMPARE(numbers, expected);
    }

    void saleCheck()
    {
        Connection &c = Db::main();
        const QString ono = inTransaction(c, [&] { return save(c, newSale(c), DialogMode::New, s("10001")); });
        QCOMPARE(Procedures::SALE_CHECK(c, ono, s("2")), 3);
        QCOMPARE(Procedures::SALE_CHECK(c, s("9912319999"), s("0")), 1);
        c.exec(s("UPDATE SSOMT SET O_AMOUNT = O_AMOUNT + 1, O_OUTSTATUS = 'X' WHERE O_ONO = :O"), {{s(":O"), ono}});
        QCOMPARE(Procedures::SALE_CHECK(c, ono, s("1")), 2);
        QCOMPARE(c.scalar(s("SELECT O_OUTSTATUS FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toString(), s("X"));
        // Every demo sale agrees with its rows.
        QSqlQuery all = c.exec(s("SELECT O_ONO FROM SSOMT WHERE O_ONO <> :O"), {{s(":O"), ono}});
        QStringList numbers;
        while (all.next())
            numbers << all.value(0).toString();
        all.finish();
        QVERIFY(!numbers.isEmpty());
        for (const QString &n : numbers)
            QVERIFY2(Procedures::SALE_CHECK(c, n, s("1")) == 0, qPrintable(n));
    }

    void deleting()
    {
        Connection &c = Db::main();
        const QString moved = s("출고,취소가 되어 삭제할 수 없습니다.");
        const QString ono = inTransaction(c, [&] { return save(c, newSale(c), DialogMode::New, s("10001")); });
        bool unsettled = true;
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), QString());
        QVERIFY(!unsettled);
        c.exec(s("UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"), {{s(":O"), ono}});
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), s("승인처리되어 삭제할 수 없습니다."));
        c.exec(s("UPDATE SSOMT SET O_USE = '0', O_PAYED = '20991201' WHERE O_ONO = :O"), {{s(":O"), ono}});
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), QString());
        QVERIFY(unsettled); // a period without a row: the question
        c.exec(s("INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS) VALUES ('20991201', 'M', '0')"));
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), s("정산에 반영이 되어서 삭제할수 없습니다."));
        c.exec(s("UPDATE SSODT SET D_BQTY = 1 WHERE D_ONO = :O"), {{s(":O"), ono}});
        QCOMPARE(deleteRefusal(c, ono, moved, &unsettled), moved);
        // The delete checks again under its lock: what another workstation
        // did after the first check refuses it with the same text.
        auto removal = [&]() -> QString {
            try {
                inTransaction(c, [&] { remove(c, ono, moved); });
            } catch (const Refused &e) {
                return c.inTransaction() ? s("still in a transaction") : e.text();
            }
            return {};
        };
        QCOMPARE(removal(), moved);
        c.exec(s("UPDATE SSODT SET D_BQTY = 0 WHERE D_ONO = :O"), {{s(":O"), ono}});
        QCOMPARE(removal(), s("정산에 반영이 되어서 삭제할수 없습니다."));
        c.exec(s("UPDATE SU_STATUS SET SU_STATUS = '1' WHERE SU_WEEK = '20991201'"));
        c.exec(s("UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"), {{s(":O"), ono}});
        QCOMPARE(removal(), s("승인처리되어 삭제할 수 없습니다."));
        c.exec(s("UPDATE SSOMT SET O_USE = '0' WHERE O_ONO = :O"), {{s(":O"), ono}});
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt(), 2);
        QCOMPARE(removal(), QString());
        for (const char *sql : {"SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O", "SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O",
                                "SELECT COUNT(*) FROM SSOCT WHERE C_ONO = :O", "SELECT COUNT(*) FROM SSODTADDR WHERE SD_ONO = :O"})
            QCOMPARE(c.scalar(s(sql), {{s(":O"), ono}}).toInt(), 0);
        QCOMPARE(removal(), s("삭제할 자료가 존재하지 않습니다."));
    }
};

QTEST_MAIN(TestSaleLogic)
#include "tst_salelogic.moc"
