// The release and return document editors' rules on both engines: a stored
// document loaded, what each line lets the user change, the price basis,
// the checks of a save in order, and the save that rewrites the document
// whole, or leaves it as it was when a step fails.
#include "schema/schema.h"
#include "server/ledger.h"
#include "server/stockprocs.h"
#include "stock/moveeditlogic.h"
#include "stockfixture.h"
#include "testdb.h"

#include <QtTest>

using namespace StockFixture;
using MoveLogic::Side;
using MoveEdit::Lock;

class TestMoveEditLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // One release of the world's sale lines from the center (one document).
    QString released(const QList<Row> &rows)
    {
        const QString b = s("20261213000000001");
        c.begin();
        stage(c, b, rows);
        const Procedures::Outcome o = Procedures::PR_CHULIN(c, b);
        if (!o.ok()) {
            c.rollback();
            return {};
        }
        c.commit();
        return c.scalar(s("SELECT MAX(E_ONO) FROM TCHULGOH")).toString();
    }
    qint64 booked(const QString &key) { return c.scalar(s("SELECT D_OQTY FROM SSODT WHERE D_ONOSN = :K"), {{s(":K"), key}}).toLongLong(); }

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

    void typedGradeOfALine()
    {
        // 상태 typed as 불량 makes the line defective; anything else good
        MoveEdit::LinesModel m([](const MoveEdit::Line &) { return Lock::None; });
        MoveEdit::Line l;
        l.serial = 1;
        l.code = s("10001");
        m.setLines({l});
        int column = -1;
        for (int i = 0; i < m.columnCount(); ++i)
            if (m.headerData(i, Qt::Horizontal, Qt::UserRole).toString() == s("GRADENM"))
                column = i;
        QVERIFY(column >= 0);
        QVERIFY(m.setData(m.index(0, column), s("불량")));
        QCOMPARE(m.line(0).grade, s("B"));
        QCOMPARE(m.data(m.index(0, column)).toString(), s("불량"));
        QVERIFY(m.setData(m.index(0, column), s("정상")));
        QCOMPARE(m.line(0).grade, QString());
    }
    void init() { seed(c); }

    void basisNames()
    {
        const struct
        {
            const char *code, *name;
        } names[] = {{"1", "소비자가"}, {"2", "매입가"}, {"3", "공급가"}, {"4", "초기공급가"}, {"5", "예비공급가"}, {"", "소비자가"}, {"7", "소비자가"}};
        for (const auto &n : names)
            QCOMPARE(MoveEdit::basisName(s(n.code)), s(n.name));
        QString known = s("매입가"), unknown = s("도매가");
        QCOMPARE(MoveEdit::basisOf(known), s("2"));
        QCOMPARE(MoveEdit::basisOf(unknown), s("3"));
        QCOMPARE(unknown, s("공급가"));
    }

    void locksAndRemoval_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("ban");
        QTest::addColumn<int>("gaban");
        QTest::addColumn<int>("lock");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("release, sale") << 0 << s("1") << 0 << 0 << int(Lock::QuantityOnly) << QString();
        QTest::newRow("release, exchange") << 0 << s("3") << 0 << 0 << int(Lock::QuantityOnly) << QString();
        QTest::newRow("release, other") << 0 << s("9") << 0 << 0 << int(Lock::None) << QString();
        QTest::newRow("release, returned") << 0 << s("9") << 1 << 0 << int(Lock::All) << s("반품이 되어 삭제할수 없습니다.");
        QTest::newRow("return, line") << 1 << s("1") << 0 << 0 << int(Lock::QuantityOnly) << QString();
        QTest::newRow("return, part") << 1 << s("2") << 0 << 0 << int(Lock::QuantityOnly) << QString();
        QTest::newRow("return, other") << 1 << s("9") << 0 << 0 << int(Lock::None) << QString();
        QTest::newRow("return, exchanged") << 1 << s("1") << 1 << 0 << int(Lock::All) << s("교환이 이루어져 삭제할수 없습니다.");
        QTest::newRow("return, exchange requested") << 1 << s("9") << 0 << 2 << int(Lock::All) << s("교환이 이루어져 삭제할수 없습니다.");
    }
    void locksAndRemoval()
    {
        QFETCH(int, side);
        QFETCH(QString, origin);
        QFETCH(int, ban);
        QFETCH(int, gaban);
        QFETCH(int, lock);
        QFETCH(QString, refusal);
        MoveEdit::Line l;
        l.origin = origin;
        l.ban = ban;
        l.gaban = gaban;
        QCOMPARE(int(MoveEdit::lockOf(Side(side), l)), lock);
        QCOMPARE(MoveEdit::removalRefusal(Side(side), l), refusal);
    }

    void linesAndProducts()
    {
        const QString no = released({Row{s("1"), s("10001"), 3, kSaleLine}});
        MoveEdit::Doc d = MoveEdit::load(c, Side::Release, no);
        QCOMPARE(text(d.header, s("E_ONO")), no);
        QCOMPARE(text(d.header, s("E_DATE")), s("2026/12/13"));
        QVERIFY(text(d.header, s("AUDIT1")).startsWith(s("등록:10001 (")));
        QCOMPARE(d.lines.size(), 1);
        QCOMPARE(d.lines[0].saleKey, kSaleLine);
        // a new line after it: next number, other origin, the defaults given
        MoveEdit::Line l = MoveEdit::newLine(Side::Release, d.lines, s("B"), s("2"));
        QCOMPARE(l.serial, 2);
        QCOMPARE(l.origin, s("9"));
        QCOMPARE(l.grade, s("B"));
        QCOMPARE(l.off, s("0"));
        QCOMPARE(l.sellGubun, s("1"));
        QVERIFY(MoveEdit::loadProduct(c, l, s("10002"), s("2")));
        QCOMPARE(l.price, 12000.0);
        QCOMPARE(l.qty, 0);
        QVERIFY(!MoveEdit::loadProduct(c, l, s("99999"), s("2")));
        l.qty = -2;
        l.basis = s("1");
        MoveEdit::reprice(l);
        QCOMPARE(l.amount, -44000.0);
        QCOMPARE(l.pv, 20.0); // points untouched
    }

    void checksInOrder_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("sound") << 0 << QString() << QString() << QString();
        QTest::newRow("no member") << 0 << s("DNAME=") << s("회원No를 입력하세요.") << s("E_DNO");
        QTest::newRow("no customer") << 0 << s("ACCNO=") << s("고객No를 입력하세요.") << s("E_ACCNO");
        QTest::newRow("no center") << 0 << s("CENTER=") << s("센터를 선택하세요.") << s("E_CENTER");
        QTest::newRow("no center, return") << 1 << s("CENTER=") << s("센터을 선택하세요.") << s("F_CENTER");
        QTest::newRow("no product") << 0 << s("LINES=") << s("상품을 입력하세요.") << s("LINES");
        QTest::newRow("parcel without recipient") << 0 << s("ACCCHECK=2;RNAME=") << s("수취인를 입력하세요.") << s("E_RNAME");
        QTest::newRow("parcel without address") << 0 << s("ACCCHECK=2;RADDR2=") << s("주소를 입력하세요.") << s("E_RADDR1");
        QTest::newRow("direct needs none") << 0 << s("ACCCHECK=1;RADDR2=") << QString() << QString();
        QTest::newRow("remark too long") << 0 << s("RMK=") + QString(51, QChar(0xAC00)) << s("비고사항") << s("E_RMK");
        QTest::newRow("product never given a quantity") << 0 << s("QTY=0") << s("수량을 정확히 입력하세요.") << s("LINES");
        QTest::newRow("sale line below 1") << 0 << s("QTY=-1") << s("수량을 정확히 입력하세요.") << s("LINES");
        QTest::newRow("sale line above its source") << 0 << s("QTY=6") << s("수량을 정확히 입력하세요.") << s("LINES");
        QTest::newRow("sale line all it had") << 0 << s("QTY=5") << QString() << QString();
        QTest::newRow("other line negative") << 0 << s("OTHER=-3") << QString() << QString();
        QTest::newRow("return above the release") << 1 << s("QTY=4") << s("수량을 정확히 입력하세요.") << s("LINES");
        QTest::newRow("return all released") << 1 << s("QTY=3") << QString() << QString();
    }
    void checksInOrder()
    {
        QFETCH(int, side);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const QString no = released({Row{s("1"), s("10001"), 3, kSaleLine}});
        QString doc = no;
        if (side == 1) {
            c.begin();
            stage(c, s("20261213000000002"), {Row{s("1"), s("10001"), 1, kSaleLine, {}, no + s("001")}}, false, s("06"));
            QVERIFY(Procedures::PR_BANIN(c, s("20261213000000002")).ok());
            c.commit();
            doc = c.scalar(s("SELECT MAX(F_ONO) FROM TBANPUMH WHERE F_ONO LIKE 'B261213%'")).toString();
        }
        MoveEdit::Doc d = MoveEdit::load(c, Side(side), doc);
        QVERIFY(!d.lines.isEmpty());
        d.header[MoveEdit::prefix(Side(side)) + s("ACCNAME")] = s("소비자");
        d.header[MoveEdit::prefix(Side(side)) + s("ACCNO")] = s("50000");
        for (const QString &part : change.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
            if (key == QLatin1String("LINES"))
                d.lines.clear();
            else if (key == QLatin1String("QTY"))
                d.lines[0].qty = value.toInt();
            else if (key == QLatin1String("OTHER")) {
                MoveEdit::Line l = MoveEdit::newLine(Side(side), d.lines, {}, s("3"));
                MoveEdit::loadProduct(c, l, s("10002"), s("3"));
                l.qty = value.toInt();
                d.lines << l;
            } else
                d.header[MoveEdit::prefix(Side(side)) + key] = value;
        }
        const Checks checks = MoveEdit::check(c, Side(side), d);
        if (message.isEmpty()) {
            QVERIFY2(checks.isEmpty(), qPrintable(checks.value(0).message));
            return;
        }
        QVERIFY(!checks.isEmpty());
        QVERIFY2(checks.first().message.startsWith(message) || checks.first().message.contains(message), qPrintable(checks.first().message));
        QCOMPARE(checks.first().column, focus);
    }

    void saveRewritesTheDocument()
    {
        const QString no = released({Row{s("1"), s("10001"), 3, kSaleLine}});
        MoveEdit::Doc d = MoveEdit::load(c, Side::Release, no);
        d.header[s("E_ACCNO")] = s("50000");
        d.header[s("E_ACCNAME")] = s("소비자");
        d.header[s("E_DELIVERYDATE")] = s("2026/12/14");
        d.header[s("E_RMK")] = s("문 앞");
        // not a parcel: the parcel's particulars go
        d.header[s("E_SENDNO")] = s("123");
        d.header[s("E_TBAMT")] = 3000;
        d.lines[0].qty = 5;
        MoveEdit::reprice(d.lines[0]);
        MoveEdit::Line extra = MoveEdit::newLine(Side::Release, d.lines, s("B"), s("3"));
        QVERIFY(MoveEdit::loadProduct(c, extra, s("10002"), s("3")));
        extra.qty = -2;
        d.lines << extra;
        const MoveLogic::Result r = MoveEdit::save(c, Side::Release, d, s("10009"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.message, s("자료가 수정되었습니다."));
        QCOMPARE(booked(kSaleLine), 5);
        QCOMPARE(Ledger::balance(c, s("0001"), {s("10001"), {}, {}}, {}), 95);
        QCOMPARE(Ledger::balance(c, s("0001"), {s("10002"), {}, {}}, s("B")), 2);
        const QVariantMap h = c.rows(s("SELECT * FROM TCHULGOH WHERE E_ONO = :O"), {{s(":O"), no}}).value(0);
        QCOMPARE(h.value(s("E_DELIVERY")).toString(), s("Y"));
        QCOMPARE(h.value(s("E_DELIVERYDATE")).toString(), s("20261214"));
        QCOMPARE(h.value(s("E_SENDNO")).toString(), s(""));
        QCOMPARE(h.value(s("E_TBAMT")).toInt(), 0);
        QCOMPARE(h.value(s("E_OUT_YN")).toString(), s("Y"));
        QCOMPARE(h.value(s("UP_USER")).toString(), s("10009"));
        QCOMPARE(h.value(s("E_TQTY")).toInt(), 3);
        QCOMPARE(h.value(s("E_TAMT")).toDouble(), 8800.0 * 5 - 17600.0 * 2);
        QCOMPARE(c.scalar(s("SELECT E_ONOSN FROM TCHULGOD WHERE E_ONO = :O AND E_SERIALNO = 2"), {{s(":O"), no}}).toString(), no + s("002"));
        // cleared again: not delivered
        d = MoveEdit::load(c, Side::Release, no);
        d.header[s("E_DELIVERYDATE")] = QString();
        QVERIFY(MoveEdit::save(c, Side::Release, d, s("10009")).ok);
        QCOMPARE(c.scalar(s("SELECT COALESCE(E_DELIVERY, '') FROM TCHULGOH WHERE E_ONO = :O"), {{s(":O"), no}}).toString(), s(""));
    }

    void failedSaveLeavesTheDocument()
    {
        const QString no = released({Row{s("1"), s("10001"), 3, kSaleLine}});
        MoveEdit::Doc d = MoveEdit::load(c, Side::Release, no);
        d.lines[0].qty = 5;
        const QString before = ledgerState(c);
        // another workstation took what was left meanwhile: the procedure refuses
        c.exec(s("UPDATE SSODT SET D_CQTY = 2 WHERE D_ONOSN = :K"), {{s(":K"), kSaleLine}});
        MoveLogic::Result r = MoveEdit::save(c, Side::Release, d, s("10001"));
        QVERIFY(!r.ok);
        QCOMPARE(r.icon, MoveLogic::Result::Icon::Warning);
        QVERIFY(r.message.startsWith(s("프로시져실행 실패\r\n")));
        c.exec(s("UPDATE SSODT SET D_CQTY = 0 WHERE D_ONOSN = :K"), {{s(":K"), kSaleLine}});
        QCOMPARE(ledgerState(c), before);
        // a failing write
        {
            FaultTrigger fault(c, s("INSERT"), s("TCHULGOD"));
            r = MoveEdit::save(c, Side::Release, d, s("10001"));
        }
        QVERIFY(!r.ok);
        QVERIFY(r.message.startsWith(s("수정 실패\r\n\r\n")));
        QCOMPARE(ledgerState(c), before);
        // the document gone meanwhile
        QVERIFY([&] {
            c.begin();
            const bool ok = Procedures::PR_CHULDEL(c, no, s("3")).ok();
            c.commit();
            return ok;
        }());
        r = MoveEdit::save(c, Side::Release, d, s("10001"));
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(no));
    }

    void returnEditor()
    {
        const QString no = released({Row{s("1"), s("10001"), 3, kSaleLine}});
        c.begin();
        stage(c, s("20261213000000003"), {Row{s("1"), s("10001"), 2, kSaleLine, {}, no + s("001")}}, false, s("06"));
        QVERIFY(Procedures::PR_BANIN(c, s("20261213000000003")).ok());
        c.commit();
        const QString back = c.scalar(s("SELECT MAX(F_ONO) FROM TBANPUMH WHERE F_ONO LIKE 'B261213%'")).toString();
        MoveEdit::Doc d = MoveEdit::load(c, Side::Return, back);
        QCOMPARE(d.lines[0].releaseKey, no + s("001"));
        d.header[s("F_ACCNO")] = s("50000");
        d.header[s("F_ACCNAME")] = s("소비자");
        d.header[s("F_DELIVERYDATE")] = s("2026/12/20"); // shown only
        d.lines[0].qty = 1;
        const MoveLogic::Result r = MoveEdit::save(c, Side::Return, d, s("10001"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(c.scalar(s("SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K"), {{s(":K"), no + s("001")}}).toInt(), 1);
        QCOMPARE(c.scalar(s("SELECT D_BQTY FROM SSODT WHERE D_ONOSN = :K"), {{s(":K"), kSaleLine}}).toInt(), 1);
        QCOMPARE(c.scalar(s("SELECT COALESCE(F_DELIVERYDATE, '') FROM TBANPUMH WHERE F_ONO = :O"), {{s(":O"), back}}).toString(), s(""));
        QCOMPARE(Ledger::balance(c, s("0001"), {s("10001"), {}, {}}, {}), 98);
    }
};

QTEST_GUILESS_MAIN(TestMoveEditLogic)
#include "tst_moveeditlogic.moc"
