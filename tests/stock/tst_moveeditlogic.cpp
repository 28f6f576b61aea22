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
        // Every call stages under this one fixed batch key. Each test calls `released` only once,
        // after `init` has reseeded, so the key never meets an earlier staging.
        const QString b = u"20261213000000001"_s;
        // Staging and the procedure share one transaction. A refused release rolls back the staged
        // rows too, and the helper then returns an empty number.
        c.begin();
        stage(c, b, rows);
        const Procedures::Outcome o = Procedures::PR_CHULIN(c, b);
        if (!o.ok()) {
            c.rollback();
            return {};
        }
        c.commit();
        // The new document's number is read back as the highest E_ONO in TCHULGOH, not taken from
        // the procedure's outcome.
        return c.scalar(u"SELECT MAX(E_ONO) FROM TCHULGOH"_s).toString();
    }
    // Reads D_OQTY of the sale line with the given D_ONOSN key. With no matching row the invalid
    // variant converts to 0.
    qint64 booked(const QString &key) { return c.scalar(u"SELECT D_OQTY FROM SSODT WHERE D_ONOSN = :K"_s, {{u":K"_s, key}}).toLongLong(); }

private slots:
    // Opens the one connection for the whole class and ensures the schema before any test. The
    // rows each test needs come from `init` instead.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
    }
    // The connection is closed before the TestDb it was opened from is destroyed.
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    // The lock function returns None for every line, so every cell is editable. Only the typed
    // grade is under test.
    void typedGradeOfALine()
    {
        // 상태 typed as 불량 makes the line defective; anything else good
        MoveEdit::LinesModel m([](const MoveEdit::Line &) { return Lock::None; });
        MoveEdit::Line l;
        l.serial = 1;
        l.code = u"10001"_s;
        m.setLines({l});
        // The grade column is found by its UserRole header name, not by position. If no column
        // carries GRADENM it stays -1 and the next check fails.
        int column = -1;
        for (int i = 0; i < m.columnCount(); ++i)
            if (m.headerData(i, Qt::Horizontal, Qt::UserRole).toString() == u"GRADENM"_s)
                column = i;
        QVERIFY(column >= 0);
        // Typing the defective label stores grade "B" while the cell still displays the label.
        QVERIFY(m.setData(m.index(0, column), u"불량"_s));
        QCOMPARE(m.line(0).grade, u"B"_s);
        QCOMPARE(m.data(m.index(0, column)).toString(), u"불량"_s);
        // Typing any other label, here the normal one, stores an empty grade. An empty grade
        // therefore stands for a good line.
        QVERIFY(m.setData(m.index(0, column), u"정상"_s));
        QCOMPARE(m.line(0).grade, QString());
    }
    // QtTest calls this before every test function and every data row, so each starts from the
    // same seeded world.
    void init() { seed(c); }

    // Codes 1 to 5 each have a name. The empty code and the unknown code 7 both fall back to the
    // name of code 1.
    void basisNames()
    {
        const struct
        {
            const char *code, *name;
        } names[] = {{"1", "소비자가"}, {"2", "매입가"}, {"3", "공급가"}, {"4", "초기공급가"}, {"5", "예비공급가"}, {"", "소비자가"}, {"7", "소비자가"}};
        for (const auto &n : names)
            QCOMPARE(MoveEdit::basisName(QString::fromUtf8(n.code)), QString::fromUtf8(n.name));
        // basisOf takes the name by reference. A known name yields its code unchanged. An unknown
        // one yields code 3 and has the string itself rewritten to code 3's name, which the last
        // check shows.
        QString known = u"매입가"_s, unknown = u"도매가"_s;
        QCOMPARE(MoveEdit::basisOf(known), u"2"_s);
        QCOMPARE(MoveEdit::basisOf(unknown), u"3"_s);
        QCOMPARE(unknown, u"공급가"_s);
    }

    // Side 0 is release and 1 is return. The origin code, ban and gaban counters alone decide the
    // expected lock. An empty refusal means the line may be removed.
    void locksAndRemoval_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("ban");
        QTest::addColumn<int>("gaban");
        QTest::addColumn<int>("lock");
        QTest::addColumn<QString>("refusal");
        // On release, origins 1 and 3 allow only quantity edits and any other origin is unlocked.
        // A ban count of 1 locks everything and refuses removal even on origin 9.
        QTest::newRow("release, sale") << 0 << u"1"_s << 0 << 0 << int(Lock::QuantityOnly) << QString();
        QTest::newRow("release, exchange") << 0 << u"3"_s << 0 << 0 << int(Lock::QuantityOnly) << QString();
        QTest::newRow("release, other") << 0 << u"9"_s << 0 << 0 << int(Lock::None) << QString();
        QTest::newRow("release, returned") << 0 << u"9"_s << 1 << 0 << int(Lock::All) << u"반품이 되어 삭제할수 없습니다."_s;
        // On return, origins 1 and 2 are quantity-only. A non-zero ban, or a gaban of 2 on an
        // otherwise free origin, locks everything with the exchange refusal.
        QTest::newRow("return, line") << 1 << u"1"_s << 0 << 0 << int(Lock::QuantityOnly) << QString();
        QTest::newRow("return, part") << 1 << u"2"_s << 0 << 0 << int(Lock::QuantityOnly) << QString();
        QTest::newRow("return, other") << 1 << u"9"_s << 0 << 0 << int(Lock::None) << QString();
        QTest::newRow("return, exchanged") << 1 << u"1"_s << 1 << 0 << int(Lock::All) << u"교환이 이루어져 삭제할수 없습니다."_s;
        QTest::newRow("return, exchange requested") << 1 << u"9"_s << 0 << 2 << int(Lock::All) << u"교환이 이루어져 삭제할수 없습니다."_s;
    }
    // Only origin, ban and gaban are set on a default line, so the result can depend on nothing
    // else for the given side.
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
        // The lock enum is compared as int because the data column holds it as int.
        QCOMPARE(int(MoveEdit::lockOf(Side(side), l)), lock);
        QCOMPARE(MoveEdit::removalRefusal(Side(side), l), refusal);
    }

    void linesAndProducts()
    {
        // One sale line of 3 units of product 10001 is released; the loaded document must show it.
        const QString no = released({Row{u"1"_s, u"10001"_s, 3, kSaleLine}});
        MoveEdit::Doc d = MoveEdit::load(c, Side::Release, no);
        QCOMPARE(text(d.header, u"E_ONO"_s), no);
        // The stored date comes back slash-separated, matching the 20261213 the batch key starts
        // with.
        QCOMPARE(text(d.header, u"E_DATE"_s), u"2026/12/13"_s);
        // Only the prefix of the audit text is checked: the registering user 10001, then more
        // inside the parenthesis.
        QVERIFY(text(d.header, u"AUDIT1"_s).startsWith(u"등록:10001 ("_s));
        QCOMPARE(d.lines.size(), 1);
        QCOMPARE(d.lines[0].saleKey, kSaleLine);
        // a new line after it: next number, other origin, the defaults given
        MoveEdit::Line l = MoveEdit::newLine(Side::Release, d.lines, u"B"_s, u"2"_s);
        QCOMPARE(l.serial, 2);
        QCOMPARE(l.origin, u"9"_s);
        QCOMPARE(l.grade, u"B"_s);
        QCOMPARE(l.off, u"0"_s);
        QCOMPARE(l.sellGubun, u"1"_s);
        // With basis 2, product 10002 fills a price of 12000 and leaves the quantity at 0. An
        // unknown code returns false.
        QVERIFY(MoveEdit::loadProduct(c, l, u"10002"_s, u"2"_s));
        QCOMPARE(l.price, 12000.0);
        QCOMPARE(l.qty, 0);
        QVERIFY(!MoveEdit::loadProduct(c, l, u"99999"_s, u"2"_s));
        l.qty = -2;
        l.basis = u"1"_s;
        // After switching to basis 1 and a quantity of -2, reprice gives an amount of -44000 but
        // leaves the points alone.
        MoveEdit::reprice(l);
        QCOMPARE(l.amount, -44000.0);
        QCOMPARE(l.pv, 20.0); // points untouched
    }

    // Each change is a semicolon list of KEY=VALUE edits. LINES, QTY and OTHER act on the lines;
    // any other key sets a header field under the side's prefix. An empty message means every
    // check must pass.
    void checksInOrder_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("sound") << 0 << QString() << QString() << QString();
        QTest::newRow("no member") << 0 << u"DNAME="_s << u"회원No를 입력하세요."_s << u"E_DNO"_s;
        QTest::newRow("no customer") << 0 << u"ACCNO="_s << u"고객No를 입력하세요."_s << u"E_ACCNO"_s;
        QTest::newRow("no center") << 0 << u"CENTER="_s << u"센터를 선택하세요."_s << u"E_CENTER"_s;
        // The return side uses the F_ prefix and its own wording of the center message.
        QTest::newRow("no center, return") << 1 << u"CENTER="_s << u"센터을 선택하세요."_s << u"F_CENTER"_s;
        QTest::newRow("no product") << 0 << u"LINES="_s << u"상품을 입력하세요."_s << u"LINES"_s;
        // A parcel (ACCCHECK=2) needs a recipient and an address. Clearing the second address line
        // still focuses the first one.
        QTest::newRow("parcel without recipient") << 0 << u"ACCCHECK=2;RNAME="_s << u"수취인를 입력하세요."_s << u"E_RNAME"_s;
        QTest::newRow("parcel without address") << 0 << u"ACCCHECK=2;RADDR2="_s << u"주소를 입력하세요."_s << u"E_RADDR1"_s;
        QTest::newRow("direct needs none") << 0 << u"ACCCHECK=1;RADDR2="_s << QString() << QString();
        // Fifty-one Hangul syllables exceed the remark limit. Only containment of the field's name
        // is required of the message.
        QTest::newRow("remark too long") << 0 << u"RMK="_s + QString(51, QChar(0xAC00)) << u"비고사항"_s << u"E_RMK"_s;
        // The sale line accepts 5 and refuses 0, -1 and 6. An added line not tied to a sale
        // accepts a negative quantity.
        QTest::newRow("product never given a quantity") << 0 << u"QTY=0"_s << u"수량을 정확히 입력하세요."_s << u"LINES"_s;
        QTest::newRow("sale line below 1") << 0 << u"QTY=-1"_s << u"수량을 정확히 입력하세요."_s << u"LINES"_s;
        QTest::newRow("sale line above its source") << 0 << u"QTY=6"_s << u"수량을 정확히 입력하세요."_s << u"LINES"_s;
        QTest::newRow("sale line all it had") << 0 << u"QTY=5"_s << QString() << QString();
        QTest::newRow("other line negative") << 0 << u"OTHER=-3"_s << QString() << QString();
        // The release was of 3, so a return of 3 passes and 4 is refused.
        QTest::newRow("return above the release") << 1 << u"QTY=4"_s << u"수량을 정확히 입력하세요."_s << u"LINES"_s;
        QTest::newRow("return all released") << 1 << u"QTY=3"_s << QString() << QString();
    }
    void checksInOrder()
    {
        QFETCH(int, side);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Every row starts from a fresh release of 3 units. The return rows first make a return of
        // 1 unit against it.
        const QString no = released({Row{u"1"_s, u"10001"_s, 3, kSaleLine}});
        QString doc = no;
        if (side == 1) {
            c.begin();
            // The return is staged against release line no+"001" with kind 06. Its number is read
            // back as the highest F_ONO starting with B261213.
            stage(c, u"20261213000000002"_s, {Row{u"1"_s, u"10001"_s, 1, kSaleLine, {}, no + u"001"_s}}, false, u"06"_s);
            QVERIFY(Procedures::PR_BANIN(c, u"20261213000000002"_s).ok());
            c.commit();
            doc = c.scalar(u"SELECT MAX(F_ONO) FROM TBANPUMH WHERE F_ONO LIKE 'B261213%'"_s).toString();
        }
        MoveEdit::Doc d = MoveEdit::load(c, Side(side), doc);
        QVERIFY(!d.lines.isEmpty());
        // Customer fields are filled so the base document passes. Each row then breaks, or sets,
        // one thing.
        d.header[MoveEdit::prefix(Side(side)) + u"ACCNAME"_s] = u"소비자"_s;
        d.header[MoveEdit::prefix(Side(side)) + u"ACCNO"_s] = u"50000"_s;
        // SkipEmptyParts makes an empty change string apply no edits at all.
        for (const QString &part : change.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // section(…, 1) keeps everything after the first '=', so an empty value clears the
            // field.
            const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
            if (key == QLatin1String("LINES"))
                d.lines.clear();
            else if (key == QLatin1String("QTY"))
                d.lines[0].qty = value.toInt();
            else if (key == QLatin1String("OTHER")) {
                // The added line uses basis 3 and product 10002 with no grade, and its origin is
                // the newLine default.
                MoveEdit::Line l = MoveEdit::newLine(Side(side), d.lines, {}, u"3"_s);
                MoveEdit::loadProduct(c, l, u"10002"_s, u"3"_s);
                l.qty = value.toInt();
                d.lines << l;
            } else
                d.header[MoveEdit::prefix(Side(side)) + key] = value;
        }
        // Only the first check is examined, so each row proves which failure comes first in the
        // check order.
        const Checks checks = MoveEdit::check(c, Side(side), d);
        if (message.isEmpty()) {
            QVERIFY2(checks.isEmpty(), qPrintable(checks.value(0).message));
            return;
        }
        QVERIFY(!checks.isEmpty());
        // The message may either start with the expected text or merely contain it.
        QVERIFY2(checks.first().message.startsWith(message) || checks.first().message.contains(message), qPrintable(checks.first().message));
        QCOMPARE(checks.first().column, focus);
    }

    void saveRewritesTheDocument()
    {
        const QString no = released({Row{u"1"_s, u"10001"_s, 3, kSaleLine}});
        MoveEdit::Doc d = MoveEdit::load(c, Side::Release, no);
        // Customer, delivery date and remark are set so the rewrite has header changes to store.
        d.header[u"E_ACCNO"_s] = u"50000"_s;
        d.header[u"E_ACCNAME"_s] = u"소비자"_s;
        d.header[u"E_DELIVERYDATE"_s] = u"2026/12/14"_s;
        d.header[u"E_RMK"_s] = u"문 앞"_s;
        // not a parcel: the parcel's particulars go
        d.header[u"E_SENDNO"_s] = u"123"_s;
        // Both values are set on a non-parcel document; after the save E_SENDNO is empty and
        // E_TBAMT is 0.
        d.header[u"E_TBAMT"_s] = 3000;
        // The sale line goes from 3 to 5 units. An extra line of -2 units of product 10002, grade
        // B at basis 3, is appended.
        d.lines[0].qty = 5;
        MoveEdit::reprice(d.lines[0]);
        MoveEdit::Line extra = MoveEdit::newLine(Side::Release, d.lines, u"B"_s, u"3"_s);
        QVERIFY(MoveEdit::loadProduct(c, extra, u"10002"_s, u"3"_s));
        extra.qty = -2;
        d.lines << extra;
        // The user passed to save becomes UP_USER on the header.
        const MoveLogic::Result r = MoveEdit::save(c, Side::Release, d, u"10009"_s);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.message, u"자료가 수정되었습니다."_s);
        // The sale now has 5 booked, and center 0001 holds 95 of product 10001 and 2 of grade-B
        // 10002.
        QCOMPARE(booked(kSaleLine), 5);
        QCOMPARE(Ledger::balance(c, u"0001"_s, {u"10001"_s, {}, {}}, {}), 95);
        QCOMPARE(Ledger::balance(c, u"0001"_s, {u"10002"_s, {}, {}}, u"B"_s), 2);
        const QVariantMap h = c.rows(u"SELECT * FROM TCHULGOH WHERE E_ONO = :O"_s, {{u":O"_s, no}}).value(0);
        // A delivery date sets E_DELIVERY to Y and stores the date without slashes.
        QCOMPARE(h.value(u"E_DELIVERY"_s).toString(), u"Y"_s);
        QCOMPARE(h.value(u"E_DELIVERYDATE"_s).toString(), u"20261214"_s);
        QCOMPARE(h.value(u"E_SENDNO"_s).toString(), u""_s);
        QCOMPARE(h.value(u"E_TBAMT"_s).toInt(), 0);
        QCOMPARE(h.value(u"E_OUT_YN"_s).toString(), u"Y"_s);
        QCOMPARE(h.value(u"UP_USER"_s).toString(), u"10009"_s);
        // Totals: quantity 5 + (-2) = 3, and amount 5×8800 − 2×17600 = 44000 − 35200 = 8800.
        QCOMPARE(h.value(u"E_TQTY"_s).toInt(), 3);
        QCOMPARE(h.value(u"E_TAMT"_s).toDouble(), 8800.0 * 5 - 17600.0 * 2);
        // The appended line, serial 2, gets the line key of document number plus "002".
        QCOMPARE(c.scalar(u"SELECT E_ONOSN FROM TCHULGOD WHERE E_ONO = :O AND E_SERIALNO = 2"_s, {{u":O"_s, no}}).toString(), no + u"002"_s);
        // cleared again: not delivered
        d = MoveEdit::load(c, Side::Release, no);
        d.header[u"E_DELIVERYDATE"_s] = QString();
        QVERIFY(MoveEdit::save(c, Side::Release, d, u"10009"_s).ok);
        QCOMPARE(c.scalar(u"SELECT COALESCE(E_DELIVERY, '') FROM TCHULGOH WHERE E_ONO = :O"_s, {{u":O"_s, no}}).toString(), u""_s);
    }

    void failedSaveLeavesTheDocument()
    {
        const QString no = released({Row{u"1"_s, u"10001"_s, 3, kSaleLine}});
        MoveEdit::Doc d = MoveEdit::load(c, Side::Release, no);
        d.lines[0].qty = 5;
        // The ledger snapshot is taken before any tampering, so every later failure is compared
        // against it.
        const QString before = ledgerState(c);
        // another workstation took what was left meanwhile: the procedure refuses
        c.exec(u"UPDATE SSODT SET D_CQTY = 2 WHERE D_ONOSN = :K"_s, {{u":K"_s, kSaleLine}});
        // With 2 already marked taken, raising the line to 5 is refused. The result carries a
        // Warning icon and the procedure failure heading.
        MoveLogic::Result r = MoveEdit::save(c, Side::Release, d, u"10001"_s);
        QVERIFY(!r.ok);
        QCOMPARE(r.icon, MoveLogic::Result::Icon::Warning);
        QVERIFY(r.message.startsWith(u"프로시져실행 실패\r\n"_s));
        // The tampering is undone before the comparison, so only the refused save could account
        // for a difference.
        c.exec(u"UPDATE SSODT SET D_CQTY = 0 WHERE D_ONOSN = :K"_s, {{u":K"_s, kSaleLine}});
        QCOMPARE(ledgerState(c), before);
        // a failing write
        {
            // The trigger exists only inside this block, making the TCHULGOD insert fail for this
            // one save.
            FaultTrigger fault(c, u"INSERT"_s, u"TCHULGOD"_s);
            r = MoveEdit::save(c, Side::Release, d, u"10001"_s);
        }
        QVERIFY(!r.ok);
        QVERIFY(r.message.startsWith(u"수정 실패\r\n\r\n"_s));
        QCOMPARE(ledgerState(c), before);
        // the document gone meanwhile
        QVERIFY([&] {
            c.begin();
            const bool ok = Procedures::PR_CHULDEL(c, no, u"3"_s).ok();
            c.commit();
            return ok;
        }());
        r = MoveEdit::save(c, Side::Release, d, u"10001"_s);
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(no));
    }

    void returnEditor()
    {
        const QString no = released({Row{u"1"_s, u"10001"_s, 3, kSaleLine}});
        c.begin();
        // Returns 2 of the 3 released units against release line no+"001", with kind 06.
        stage(c, u"20261213000000003"_s, {Row{u"1"_s, u"10001"_s, 2, kSaleLine, {}, no + u"001"_s}}, false, u"06"_s);
        QVERIFY(Procedures::PR_BANIN(c, u"20261213000000003"_s).ok());
        c.commit();
        const QString back = c.scalar(u"SELECT MAX(F_ONO) FROM TBANPUMH WHERE F_ONO LIKE 'B261213%'"_s).toString();
        MoveEdit::Doc d = MoveEdit::load(c, Side::Return, back);
        // The loaded return line keeps the key of the release line it came from.
        QCOMPARE(d.lines[0].releaseKey, no + u"001"_s);
        d.header[u"F_ACCNO"_s] = u"50000"_s;
        d.header[u"F_ACCNAME"_s] = u"소비자"_s;
        d.header[u"F_DELIVERYDATE"_s] = u"2026/12/20"_s; // shown only
        // The return drops from 2 to 1.
        d.lines[0].qty = 1;
        const MoveLogic::Result r = MoveEdit::save(c, Side::Return, d, u"10001"_s);
        QVERIFY2(r.ok, qPrintable(r.message));
        // After the save the release line and the sale each count 1 returned. The balance of 98
        // reflects three out and one back.
        QCOMPARE(c.scalar(u"SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K"_s, {{u":K"_s, no + u"001"_s}}).toInt(), 1);
        QCOMPARE(c.scalar(u"SELECT D_BQTY FROM SSODT WHERE D_ONOSN = :K"_s, {{u":K"_s, kSaleLine}}).toInt(), 1);
        QCOMPARE(c.scalar(u"SELECT COALESCE(F_DELIVERYDATE, '') FROM TBANPUMH WHERE F_ONO = :O"_s, {{u":O"_s, back}}).toString(), u""_s);
        QCOMPARE(Ledger::balance(c, u"0001"_s, {u"10001"_s, {}, {}}, {}), 98);
    }
};

// Runs without a GUI application; the table model needs no widgets.
QTEST_GUILESS_MAIN(TestMoveEditLogic)
#include "tst_moveeditlogic.moc"
