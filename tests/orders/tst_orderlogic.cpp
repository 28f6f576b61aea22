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

using namespace OrderLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// Fixture: center T1 (opened 2020, head M1), T2 (opened 2009), T3 closed;
// products P1 (VAT included, tiers 10000..6000, PV 100) with T1's own
// tiers 3 and 4, P2 without VAT.
void fixture(const Connection &c)
{
    c.exec(s("DELETE FROM CENTER WHERE C_CODE LIKE 'T%'"));
    c.exec(s("INSERT INTO CENTER (C_CODE, C_NAME, C_OWN, C_PNO, C_ODATE, C_CDATE, C_TEL, C_HP, C_ZIPCODE, C_ADDR1, C_ADDR2) VALUES "
             "('T1', '시험센터', '한센터', 'M1', '20200101', '', '02-1', '010-1', '123-456', '서울 중구', '1층'), "
             "('T2', '오랜센터', '두센터', 'M2', '20090101', '', '', '', '', '', ''), "
             "('T3', '닫힌센터', '세센터', 'M3', '20200101', '20250101', '', '', '', '', '')"));
    c.exec(s("DELETE FROM SSMOT WHERE G_PCODE LIKE 'P%'"));
    c.exec(s("INSERT INTO SSMOT (G_PCODE, G_NAME, G_VATYN, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, G_PRICE5, G_PV, G_BV, G_DELICHECK, G_SETYN) "
             "VALUES ('P1', '상품일', 'Y', 10000, 9000, 8000, 7000, 6000, 100, 10, '01', 'N'), "
             "('P2', '상품이', 'N', 5000, 4500, 4000, 3500, 3000, 50, 5, '01', 'N')"));
    c.exec(s("DELETE FROM SSMOT_PRICE WHERE P_CODE LIKE 'P%'"));
    c.exec(s("INSERT INTO SSMOT_PRICE (P_CODE, P_CENTER, P_PRICE1, P_PRICE2, P_PRICE3, P_PRICE4) VALUES ('P1', 'T1', 1, 2, 7500, 6500)"));
    c.exec(s("DELETE FROM SSOMT WHERE O_DNO LIKE 'M%'"));
    c.exec(s("DELETE FROM ORDER_M WHERE O_CENCODE LIKE 'T%'"));
}

// A new order of T1 on 2026/12/01: P1 × 3 (VAT), a blank line, P2 × 2 with
// its own address (line number 3: the blank line's number is a gap).
Order newOrder(const Connection &c, const QString &tier = s("3"))
{
    Order o;
    Record &h = o.header;
    h.insert(s("O_DATE"), s("2026/12/01"));
    h.insert(s("O_JUNGDATE"), s("2026/12/01"));
    applyCenter(c, s("T1"), h);
    h.insert(s("O_OFF"), s("0"));
    h.insert(s("O_ACCCHECK"), s("2"));
    h.insert(s("O_PAYGUBUN"), tier);
    Line a = Document::lineFromProduct(c, Document::order(), s("P1"), tier, s("T1"));
    a.serial = 1;
    a.qty = 3;
    a.reprice(tier);
    Line blank;
    blank.serial = 2;
    Line b = Document::lineFromProduct(c, Document::order(), s("P2"), tier, s("T1"));
    b.serial = 3;
    b.qty = 2;
    b.reprice(tier);
    b.address = Document::Address{s("2026/12/05"), s("받는이"), s(""), s("010-9"), s("612-020"), s("부산 해운대"), s("2층")};
    o.lines = {a, blank, b};
    o.deliveryFee = 3000;
    return o;
}

QString counter(const Connection &c, const QString &day)
{
    return c.scalar(s("SELECT V_ONO FROM TJUNPYO WHERE V_GUBUN = 'OR' AND V_DATE = :D"), {{s(":D"), day}}).toString();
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
        db->openDemoAsMain(QDate(2026, 12, 12));
    }
    void cleanupTestCase()
    {
        Db::main().close();
        db.reset();
    }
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
        QTest::newRow("new center, nothing before") << s("T1") << none << none << s("1");
        QTest::newRow("opened before 2010-10-01") << s("T2") << none << none << s("2");
        QTest::newRow("PV 1,499") << s("T1") << QStringList{s("20261130 1 1000"), s("20261201 1 499")} << none << s("1");
        QTest::newRow("PV 1,499.9 cut") << s("T1") << QStringList{s("20261130 1 1499.9")} << none << s("1");
        QTest::newRow("PV 1,500") << s("T1") << QStringList{s("20261130 1 1000"), s("20261101 1 500")} << none << s("2");
        QTest::newRow("PV on the settlement day not counted") << s("T1") << QStringList{s("20261201 1 1500")} << none << s("1");
        QTest::newRow("unapproved PV not counted") << s("T1") << QStringList{s("20261130 0 1500")} << none << s("1");
        QTest::newRow("an earlier order, unapproved") << s("T1") << none << QStringList{s("20261130 0")} << s("2");
        QTest::newRow("an order the same day") << s("T1") << none << QStringList{s("20261201 1")} << s("1");
    }
    void kindAndTier()
    {
        QFETCH(QString, center);
        QFETCH(QStringList, sales);
        QFETCH(QStringList, orders);
        QFETCH(QString, kind);
        const Connection &c = Db::main();
        int n = 0;
        for (const QString &sale : sales) {
            const QStringList f = sale.split(QLatin1Char(' '));
            c.exec(s("INSERT INTO SSOMT (O_ONO, O_DNO, O_JUNGDATE, O_USE, O_PV) VALUES (:O, 'M1', :J, :U, :P)"),
                   {{s(":O"), s("MS%1").arg(++n)}, {s(":J"), f.at(0)}, {s(":U"), f.at(1)}, {s(":P"), f.at(2).toDouble()}});
        }
        for (const QString &order : orders) {
            const QStringList f = order.split(QLatin1Char(' '));
            c.exec(s("INSERT INTO ORDER_M (O_ONO, O_DNO, O_CENCODE, O_JUNGDATE, O_USE) VALUES (:O, 'T1', 'T1', :J, :U)"),
                   {{s(":O"), s("MO%1").arg(++n)}, {s(":J"), f.at(0)}, {s(":U"), f.at(1)}});
        }
        Record h{{s("O_DATE"), s("2026/12/01")}, {s("O_JUNGDATE"), s("2026/12/01")}};
        QVERIFY(applyCenter(c, center, h));
        QCOMPARE(text(h, s("O_SELLGUBUN")), kind);
        QCOMPARE(text(h, s("O_PAYGUBUN")), kind == s("2") ? s("3") : s("4"));
        if (center == s("T1")) {
            QCOMPARE(text(h, s("O_RNAME")), s("한센터"));
            QCOMPARE(text(h, s("O_RADDR1")), s("서울 중구"));
            QCOMPARE(text(h, s("O_RDATE")), s("2026/12/01"));
            QCOMPARE(text(h, s("O_CENNAME")), s("시험센터"));
        }
        c.exec(s("DELETE FROM ORDER_M WHERE O_ONO LIKE 'MO%'"));
    }

    // Tiers 3 to 5 take the center's own prices where it has them; 1 and 2
    // never; another center gets the product's.
    void centerPrices()
    {
        const Connection &c = Db::main();
        const Line own = Document::lineFromProduct(c, Document::order(), s("P1"), s("3"), s("T1"));
        const double expected[] = {10000, 9000, 7500, 6500, 6000};
        for (int t = 0; t < 5; ++t)
            QCOMPARE(own.tiers[t], expected[t]);
        QCOMPARE(own.price, 7500.0);
        const Line other = Document::lineFromProduct(c, Document::order(), s("P1"), s("4"), s("T2"));
        QCOMPARE(other.tiers[2], 8000.0);
        QCOMPARE(other.price, 7000.0);
        QVERIFY(Document::lineFromProduct(c, Document::order(), s("NONE"), s("3"), s("T1")).code.isEmpty());
    }

    void totalsTruncateVat()
    {
        Order o;
        Line a;
        a.code = s("P1");
        a.name = s("x");
        a.vatyn = s("Y");
        a.price = 10999;
        a.qty = 1;
        Line b = a;
        b.vatyn = s("N");
        b.price = 500;
        o.lines = {a, b};
        o.deliveryFee = 2500;
        o.bank = 4000;
        const Totals t = totals(o);
        QCOMPARE(t.vat, 999.0);
        QCOMPARE(t.price, 11499.0 - 999.0);
        QCOMPARE(t.rest, 11499.0 + 2500 - 4000);
        QCOMPARE(t.payType, s("010"));
    }

    void saveRoundTrip()
    {
        Connection &c = Db::main();
        const QString before = counter(c, s("261201"));
        const QString preview = previewNumber(c, s("2026/12/01"));
        const QString ono = inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, s("10001")); });
        QCOMPARE(ono, preview);
        QVERIFY(ono.startsWith(s("261201")));
        QCOMPARE(counter(c, s("261201")).toInt(), before.toInt() + 1);
        QCOMPARE(afterSave(c, ono, DialogMode::New, s("ws")), 0);
        const QVariantList h = c.rowKept(s("SELECT O_AMOUNT, O_VAT, O_PRICE, O_PV, O_REST, O_USE, O_SELLGUBUN, O_PAYGUBUN, O_ACCCHECK, "
                                           "O_DATE, O_RPOST, O_ACCNO, O_PAYTYPE FROM ORDER_M WHERE O_ONO = :O"),
                                         {{s(":O"), ono}});
        // P1 at T1's supply price 7,500 × 3 (VAT), P2 at 4,000 × 2
        QCOMPARE(h.value(0).toDouble(), 30500.0);
        QCOMPARE(h.value(1).toDouble(), 2045.0);
        QCOMPARE(h.value(2).toDouble(), 30500.0 - 2045);
        QCOMPARE(h.value(3).toDouble(), 400.0);
        QCOMPARE(h.value(4).toDouble(), 33500.0);
        QCOMPARE(h.value(5).toString(), s("0"));
        QCOMPARE(h.value(7).toString(), s("3"));
        QCOMPARE(h.value(9).toString(), s("20261201"));
        QCOMPARE(h.value(10).toString(), s("123-456"));
        QCOMPARE(h.value(11).toString(), QString());
        QCOMPARE(h.value(12).toString(), s("000"));
        QStringList lines;
        QSqlQuery q = c.exec(s("SELECT D_SERIALNO, D_ONOSN, D_GCODE, D_PRICE, D_PRICE3, D_PRICE5 FROM ORDER_D WHERE D_ONO = :O ORDER BY D_SERIALNO"),
                             {{s(":O"), ono}});
        while (q.next())
            lines << s("%1 %2 %3 %4 %5 %6").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString())
                         .arg(q.value(3).toDouble()).arg(q.value(4).toDouble()).arg(q.value(5).toDouble());
        QCOMPARE(lines, QStringList({s("1 %1 P1 7500 7500 6000").arg(ono + s("01")), s("3 %1 P2 4000 4000 3000").arg(ono + s("03"))}));
        QCOMPARE(c.scalar(s("SELECT SD_NO FROM ORDER_DADDR WHERE SD_ONO = :O"), {{s(":O"), ono}}).toString(), ono + s("03"));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt(), 2);

        // loaded: kind, tier and line addresses kept; nothing repriced
        Order o = load(c, ono);
        QCOMPARE(o.lines.size(), 2);
        QCOMPARE(o.lines.at(1).serial, 3);
        QCOMPARE(o.lines.at(1).address.raddr1, s("부산 해운대"));
        QCOMPARE(o.lines.at(1).address.rdate, s("2026/12/05"));
        QCOMPARE(text(o.header, s("O_PAYGUBUN")), s("3"));

        // modified without addresses: none stored; head office's payments kept
        c.exec(s("UPDATE ORDER_M SET O_BAMOUNT = 10000 WHERE O_ONO = :O"), {{s(":O"), ono}});
        o.lines[1].address = {};
        inTransaction(c, [&] { save(c, o, DialogMode::Modify, s("10002")); });
        QCOMPARE(afterSave(c, ono, DialogMode::Modify, s("ws")), 0);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_DADDR WHERE SD_ONO = :O"), {{s(":O"), ono}}).toInt(), 0);
        const QVariantList m = c.rowKept(s("SELECT O_BAMOUNT, O_REST, O_PAYTYPE, O_UUSER FROM ORDER_M WHERE O_ONO = :O"), {{s(":O"), ono}});
        QCOMPARE(m.value(0).toDouble(), 10000.0);
        QCOMPARE(m.value(1).toDouble(), 23500.0);
        QCOMPARE(m.value(2).toString(), s("010"));
        QCOMPARE(m.value(3).toString(), s("10002"));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        QTest::newRow("no center") << s("O_DNAME=") << s("센터No를 입력하세요.") << s("O_DNO");
        QTest::newRow("no center choice") << s("O_CENCODE=") << s("센터을 선택하세요.") << s("O_CENCODE");
        QTest::newRow("closed center") << s("O_CENCODE=T3") << s("폐쇄된 센터입니다. 다른 센터를 입력하세요.") << s("O_CENCODE");
        QTest::newRow("no product") << s("LINES=") << s("상품을 입력하세요.") << s("LINES");
        QTest::newRow("quantity 0") << s("QTY=0") << s("수량을 정확히 입력하세요.") << s("LINES");
        QTest::newRow("no receiver") << s("O_RNAME=") << s("인수자를 입력하세요.") << s("O_RNAME");
        QTest::newRow("no address") << s("O_RADDR2=") << s("배달 주소를 입력하세요.") << s("O_RADDR1");
        QTest::newRow("direct needs no address") << s("O_ACCCHECK=1;O_RADDR2=") << QString() << QString();
        QTest::newRow("receiver too long") << s("O_RNAME=") + QString(41, QChar(0xAC00)) << s("수취인") << s("O_RNAME");
        QTest::newRow("remark not CP949") << s("O_REM=😀") << s("비고사항") << s("O_REM");
        QTest::newRow("phone too long") << s("O_RHP=") + QString(17, QLatin1Char('1')) << s("핸드폰") << s("O_RHP");
        QTest::newRow("line address not CP949") << s("ADDR=😀") << s("배송지") << s("LINES");
        QTest::newRow("no amount asks") << s("PRICE=0") << s("주문금액이 없습니다.\r\n저장하시겠습니까?") << s("LINES");
    }
    void checks()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, column);
        const Connection &c = Db::main();
        Order o = newOrder(c);
        for (const QString &part : change.split(QLatin1Char(';'))) {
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
        QTest::newRow("approved") << s("UPDATE ORDER_M SET O_USE = '1' WHERE O_ONO = :O");
        QTest::newRow("released") << s("UPDATE ORDER_D SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1");
        QTest::newRow("provisionally released") << s("UPDATE ORDER_D SET D_GQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 3");
        QTest::newRow("deleted") << s("DELETE FROM ORDER_M WHERE O_ONO = :O");
    }
    void modifyRefusals()
    {
        QFETCH(QString, meanwhile);
        Connection &c = Db::main();
        const QString ono = inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, s("10001")); });
        Order o = load(c, ono);
        o.header.insert(s("O_REM"), s("바뀜"));
        c.exec(meanwhile, {{s(":O"), ono}});
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, o, DialogMode::Modify, s("10001")); }));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_M WHERE O_REM = '바뀜'")).toInt(), 0);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_D WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt(), 2);
    }

    // A fault at the lines or the addresses: nothing of the order stays, the
    // counter is unchanged, the statement's prefix reported.
    void faults_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("header") << s("ORDER_M") << s("등록 실패");
        QTest::newRow("lines") << s("ORDER_D") << s("등록 실패");
        QTest::newRow("addresses") << s("ORDER_DADDR") << s("등록 실패");
    }
    void faults()
    {
        QFETCH(QString, table);
        QFETCH(QString, prefix);
        Connection &c = Db::main();
        inTransaction(c, [&] { save(c, newOrder(c), DialogMode::New, s("10001")); });
        const QString before = counter(c, s("261201"));
        const int headers = c.scalar(s("SELECT COUNT(*) FROM ORDER_M")).toInt();
        const int lines = c.scalar(s("SELECT COUNT(*) FROM ORDER_D")).toInt();
        QString got;
        {
            FaultTrigger fault(c, s("INSERT"), table);
            try {
                inTransaction(c, [&] { save(c, newOrder(c), DialogMode::New, s("10001")); });
            } catch (const StepFailed &e) {
                got = e.prefix();
            }
        }
        QCOMPARE(got, prefix);
        QCOMPARE(counter(c, s("261201")), before);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_M")).toInt(), headers);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_D")).toInt(), lines);
    }

    // The server drops the connection in the middle of a save: nothing of it
    // stays, no number is used, and the same order saves on the connection
    // opened again.
    void connectionLostMidSave_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t : {"ORDER_M", "ORDER_D", "ORDER_DADDR"})
            QTest::newRow(t) << s(t);
    }
    void connectionLostMidSave()
    {
        QFETCH(QString, table);
        Connection &c = Db::main();
        if (!c.dialect().isPostgres())
            QSKIP("a server connection only");
        inTransaction(c, [&] { save(c, newOrder(c), DialogMode::New, s("10001")); });
        const QString before = counter(c, s("261201"));
        const int headers = c.scalar(s("SELECT COUNT(*) FROM ORDER_M")).toInt();
        c.execRaw(s("CREATE OR REPLACE FUNCTION DROP_ME() RETURNS trigger AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                    "RETURN NULL; END $$ LANGUAGE plpgsql"));
        c.execRaw(s("CREATE TRIGGER DROPPED BEFORE INSERT ON %1 FOR EACH STATEMENT EXECUTE FUNCTION DROP_ME()").arg(table));
        const Order order = newOrder(c);
        bool failed = false;
        try {
            inTransaction(c, [&] { save(c, order, DialogMode::New, s("10001")); });
        } catch (const DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        c.execRaw(s("DROP TRIGGER DROPPED ON %1").arg(table));
        QCOMPARE(counter(c, s("261201")), before);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_M")).toInt(), headers);
        const QString ono = inTransaction(c, [&] { return save(c, order, DialogMode::New, s("10001")); });
        QCOMPARE(ono, Document::number(s("2026/12/01"), before.toInt() + 1));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_D WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt(), 2);
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("running");
        QTest::newRow("free") << QString() << QString() << false;
        QTest::newRow("a payment") << s("INSERT INTO ORDER_PAY (C_ONO, C_SEQ, C_AMOUNT) VALUES (:O, 1, 0)") << s("입금이 되어 삭제할 수 없습니다.") << false;
        QTest::newRow("payment before movement")
            << s("INSERT INTO ORDER_PAY (C_ONO, C_SEQ) VALUES (:O, 1); UPDATE ORDER_D SET D_OQTY = 1 WHERE D_ONO = :O")
            << s("입금이 되어 삭제할 수 없습니다.") << false;
        QTest::newRow("provisional release") << s("UPDATE ORDER_D SET D_GQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1")
                                             << s("출고 되어 삭제할 수 없습니다.") << false;
        QTest::newRow("settled, closed") << s("UPDATE ORDER_M SET O_PAYED = 'Q1' WHERE O_ONO = :O; "
                                              "INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS) VALUES ('Q1', 'M', '0')")
                                         << s("정산에 반영이 되어서 삭제할수 없습니다.") << false;
        QTest::newRow("settled, running") << s("UPDATE ORDER_M SET O_PAYED = 'Q2' WHERE O_ONO = :O; "
                                               "INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS) VALUES ('Q2', 'M', '1')")
                                          << QString() << true;
        QTest::newRow("settled, no period row") << s("UPDATE ORDER_M SET O_PAYED = 'Q3' WHERE O_ONO = :O") << QString() << true;
        QTest::newRow("NULL mark counts as none") << s("UPDATE ORDER_M SET O_PAYED = NULL WHERE O_ONO = :O") << QString() << false;
        QTest::newRow("approved may go") << s("UPDATE ORDER_M SET O_USE = '1' WHERE O_ONO = :O") << QString() << false;
    }
    void deleting()
    {
        QFETCH(QString, state);
        QFETCH(QString, refusal);
        QFETCH(bool, running);
        Connection &c = Db::main();
        c.exec(s("DELETE FROM SU_STATUS WHERE SU_WEEK LIKE 'Q%'"));
        const QString ono = inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, s("10001")); });
        QCOMPARE(afterSave(c, ono, DialogMode::New, s("ws")), 0);
        for (const QString &stmt : state.split(s("; "), Qt::SkipEmptyParts))
            c.exec(stmt, stmt.contains(s(":O")) ? Params{{s(":O"), ono}} : Params{});
        bool isRunning = false;
        QCOMPARE(deleteRefusal(c, ono, &isRunning), refusal);
        QCOMPARE(isRunning, running);
        if (!refusal.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Refused, inTransaction(c, [&] { remove(c, ono); }));
            QVERIFY(exists(c, ono));
            return;
        }
        inTransaction(c, [&] { remove(c, ono); });
        for (const char *t : {"ORDER_M WHERE O_ONO", "ORDER_D WHERE D_ONO", "ORDER_D2 WHERE D_ONO", "ORDER_DADDR WHERE SD_ONO"})
            QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM %1 = :O").arg(s(t)), {{s(":O"), ono}}).toInt(), 0);
        // gone meanwhile
        QVERIFY_THROWS_EXCEPTION(Refused, inTransaction(c, [&] { remove(c, ono); }));
    }

    // 승인 changes the unapproved only; 취소 the approved without movements.
    void approval()
    {
        Connection &c = Db::main();
        QStringList onos;
        for (int i = 0; i < 4; ++i)
            onos << inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, s("10001")); });
        c.exec(s("UPDATE ORDER_M SET O_USE = '1', O_USEDATE = '20261101', O_OKUSER = 'H' WHERE O_ONO = :O"), {{s(":O"), onos[1]}});
        QCOMPARE(inTransaction(c, [&] { return approve(c, onos, s("20261212"), s("10000")); }), 3);
        QCOMPARE(c.scalar(s("SELECT O_USEDATE FROM ORDER_M WHERE O_ONO = :O"), {{s(":O"), onos[1]}}).toString(), s("20261101"));
        QCOMPARE(c.scalar(s("SELECT O_USEDATE FROM ORDER_M WHERE O_ONO = :O"), {{s(":O"), onos[0]}}).toString(), s("20261212"));
        QCOMPARE(c.scalar(s("SELECT O_OKUSER FROM ORDER_M WHERE O_ONO = :O"), {{s(":O"), onos[0]}}).toString(), s("10000"));
        c.exec(s("UPDATE ORDER_D SET D_GQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 3"), {{s(":O"), onos[2]}});
        c.exec(s("UPDATE ORDER_D SET D_BQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"), {{s(":O"), onos[3]}});
        QCOMPARE(inTransaction(c, [&] { return withdraw(c, onos, s("10000")); }), 2);
        QStringList state;
        for (const QString &ono : onos)
            state << c.rowKept(s("SELECT O_USE || '/' || O_USEDATE FROM ORDER_M WHERE O_ONO = :O"), {{s(":O"), ono}}).value(0).toString();
        QCOMPARE(state, QStringList({s("0/"), s("0/"), s("1/20261212"), s("1/20261212")}));
    }

    // Criteria filter on keys (승인여부 "1.미승인" is O_USE "0"); hostile
    // texts are literal; a center user sees the own center only.
    void searches_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<int>("orders"); // distinct orders of T1 found
        QTest::newRow("everything") << QVariantMap{} << 3;
        QTest::newRow("unapproved") << QVariantMap{{s("cb_Use"), s("0")}} << 2;
        QTest::newRow("approved") << QVariantMap{{s("cb_Use"), s("1")}} << 1;
        QTest::newRow("repurchase") << QVariantMap{{s("cb_SaleGubun"), s("2")}} << 0;
        QTest::newRow("paid") << QVariantMap{{s("cb_OutStatus"), s("2")}} << 1;
        QTest::newRow("unsettled with NULL") << QVariantMap{{s("cb_Payed"), s("1")}} << 3;
        QTest::newRow("head's name") << QVariantMap{{s("edt_Own"), s("센터")}} << 3;
        QTest::newRow("wildcard literal") << QVariantMap{{s("edt_CenterName"), s("%")}} << 0;
        QTest::newRow("quote literal") << QVariantMap{{s("edt_GoodName"), s("' OR 1=1 --")}} << 0;
        QTest::newRow("product code") << QVariantMap{{s("edt_GoodCode"), s("P2")}} << 3;
        QTest::newRow("from") << QVariantMap{{s("edt_SDate1"), s("20261202")}} << 0;
    }
    void searches()
    {
        QFETCH(QVariantMap, values);
        QFETCH(int, orders);
        Connection &c = Db::main();
        QStringList onos;
        for (int i = 0; i < 3; ++i)
            onos << inTransaction(c, [&] { return save(c, newOrder(c), DialogMode::New, s("10001")); });
        c.exec(s("UPDATE ORDER_M SET O_USE = '1', O_OUTSTATUS = '1', O_PAYED = NULL WHERE O_ONO = :O"), {{s(":O"), onos[0]}});
        for (OrderSearch kind : {OrderSearch::Lines, OrderSearch::Approval}) {
            QVariantMap v = values;
            v.insert(s("edt_CenterNo"), s("T1"));
            const Statement st = searchSpec(kind).build(v, c.dialect(), UserScope{});
            QSqlQuery q = c.exec(st.sql, st.params);
            QSet<QString> found;
            while (q.next())
                found.insert(q.value(kind == OrderSearch::Lines ? s("D_ONO") : s("O_ONO")).toString());
            QCOMPARE(int(found.size()), orders);
        }
        // the center edition: another center's orders never
        const Statement scoped = searchSpec(OrderSearch::Approval).build({{s("edt_CenterNo"), s("T1")}}, c.dialect(), UserScope{s("0001"), {}});
        QSqlQuery q = c.exec(scoped.sql, scoped.params);
        QVERIFY(!q.next());
        c.exec(s("DELETE FROM ORDER_M WHERE O_CENCODE = 'T1'"));
    }

    void workKeyIsCut()
    {
        AppContextData &ctx = AppContext();
        const QString user = ctx.UserNo, ip = ctx.LocalIp;
        ctx.UserNo = s("10001");
        ctx.LocalIp = s("fe80:0000:0000:0000:0202:b3ff:fe1e:8329");
        QCOMPARE(workKey(), s("10001fe80:0000:0000:0000:0202:"));
        ctx.LocalIp = s("192.168.0.7");
        QCOMPARE(workKey(), s("10001192.168.0.7"));
        ctx.UserNo = user;
        ctx.LocalIp = ip;
    }
};

QTEST_GUILESS_MAIN(TestOrderLogic)
#include "tst_orderlogic.moc"
