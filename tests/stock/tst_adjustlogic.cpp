// 재고조정 without widgets, on both engines: the grade a line is stored
// with, the save's checks in order, new numbers reserved for the date with
// the save (consecutive, given back by a failed save), a changed adjustment
// taken back and written again keeping who made each line, two editors on
// one adjustment, the list kept to the user's center with criteria bound,
// and lines deleted once.
#include "schema/schema.h"
#include "server/ledger.h"
#include "stock/adjustlogic.h"
#include "stockfixture.h"
#include "testdb.h"

#include <QtTest>

using namespace StockFixture;
using AdjustLogic::Doc;
using AdjustLogic::Line;

namespace {
Line productLine(const Connection &c, int serial, const char *code, qint64 qty, bool defective = false)
{
    // The line is loaded as the editor loads it, then given a quantity and marked as typed.
    // Repricing comes last so the amount follows the quantity set here.
    Line l = AdjustLogic::newLine({});
    l.serial = serial;
    MoveEdit::loadProduct(c, l, QString::fromUtf8(code), u"2"_s);
    l.qty = qty;
    l.typed = true;
    l.grade = defective ? u"B"_s : QString();
    MoveEdit::reprice(l);
    return l;
}
Doc doc(const QString &date, const QString &kind, const QList<Line> &lines, const QString &virt = {}, const QString &center = u"0001"_s)
{
    Doc d;
    // M_ONO is left empty so a new save is given its number; center 0001, reason 01 and a remark
    // fill the rest unless the caller changes them.
    d.header = {{u"M_ONO"_s, QString()}, {u"M_DATE"_s, date}, {u"M_CENTER"_s, center}, {u"M_GUBUN"_s, kind},
                {u"M_REASON"_s, u"01"_s}, {u"M_VIRTUAL"_s, virt}, {u"M_RMK"_s, u"실사 차이"_s}};
    d.lines = lines;
    return d;
}
} // namespace

class TestAdjustLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // One connection for all tests; init reseeds its data before each one.
    Connection c;

    // The save as the editor runs it: one transaction; the number, or the failure.
    QString save(const Doc &d, bool isNew, QString *failure = nullptr, const QString &user = u"10001"_s)
    {
        try {
            c.begin();
            const QString no = AdjustLogic::write(c, d, isNew, user);
            c.commit();
            return no;
        } catch (const ProcedureFailed &e) {
            c.rollback();
            if (failure)
                *failure = e.text();
        } catch (const StepFailed &e) {
            c.rollback();
            if (failure)
                *failure = e.prefix();
        }
        return {};
    }
    qint64 stock(const char *code, const QString &grade = {}, Ledger::Bucket b = Ledger::Bucket::OnHand)
    {
        // Balance of the product at center 0001 for a grade, on-hand by default.
        return Ledger::balance(c, u"0001"_s, {QString::fromUtf8(code), {}, {}}, grade, b);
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
    void init()
    {
        // Every test starts from the seeded stock with no adjustments and with only these kinds
        // (group 04) and reason (group 08) defined.
        seed(c);
        c.exec(u"DELETE FROM TMODIFY"_s);
        c.exec(u"DELETE FROM TETCCOD WHERE Q_GCODE IN ('04', '08')"_s);
        for (const auto &[g, code, name] : {std::tuple{"04", "01", "재고실사"}, std::tuple{"04", "02", "파손"}, std::tuple{"04", "11", "증정"},
                                            std::tuple{"08", "01", "실사차이"}})
            insert(c, u"TETCCOD"_s, {{u"Q_GCODE"_s, QString::fromUtf8(g)}, {u"Q_CODE"_s, QString::fromUtf8(code)}, {u"Q_KNAME"_s, QString::fromUtf8(name)}});
    }

    void grades_data()
    {
        // Only kind 02 depends on the tick among these rows: ticked it gives B, unticked none.
        // Kind 01 gives none even when ticked, and 11 and 21 give B without a tick.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("grade");
        QTest::newRow("실사, ticked") << u"01"_s << true << u""_s;
        QTest::newRow("파손, ticked") << u"02"_s << true << u"B"_s;
        QTest::newRow("파손") << u"02"_s << false << u""_s;
        QTest::newRow("증정") << u"11"_s << false << u"B"_s;
        QTest::newRow("샘플") << u"21"_s << false << u"B"_s;
    }
    void grades()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ticked);
        QFETCH(QString, grade);
        QCOMPARE(AdjustLogic::gradeOf(kind, ticked), grade);
    }

    void checksInOrder_data()
    {
        // Each row breaks exactly one thing in an otherwise valid document, so check must report
        // that single fault with its message and the column to focus.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        QTest::newRow("no center") << u"center"_s << u"센터을 선택하세요."_s << u"M_CENTER"_s;
        QTest::newRow("no kind") << u"kind"_s << u"조정구분을 선택하세요."_s << u"M_GUBUN"_s;
        QTest::newRow("no lines") << u"lines"_s << u"상품을 입력하세요."_s << u"LINES"_s;
        QTest::newRow("first line empty") << u"first"_s << u"상품을 입력하세요."_s << u"LINES"_s;
        QTest::newRow("virtual at head office") << u"virtual"_s << u"본사에서는 상품위치를 가상을 선택할 수 없습니다."_s << u"M_VIRTUAL"_s;
        QTest::newRow("never typed") << u"untyped"_s << u"수량을 정확히 입력하세요.\r\n[No 2 칼슘]"_s << u"LINES"_s;
        QTest::newRow("remark too long") << u"remark"_s << u""_s << u"M_RMK"_s;
    }
    void checksInOrder()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, column);
        Doc d = doc(u"2026/12/13"_s, u"02"_s, {productLine(c, 1, "10001", 3), productLine(c, 2, "10002", 1)});
        if (fault == u"center"_s)
            d.header[u"M_CENTER"_s] = QString();
        else if (fault == u"kind"_s)
            d.header[u"M_GUBUN"_s] = QString();
        else if (fault == u"lines"_s)
            d.lines.clear();
        else if (fault == u"first"_s)
            d.lines.first() = Line();
        else if (fault == u"virtual"_s) {
            // A virtual location is refused at the center this row treats as head office.
            d.header[u"M_CENTER"_s] = u"1000"_s;
            d.header[u"M_VIRTUAL"_s] = u"Y"_s;
        } else if (fault == u"untyped"_s) {
            // loaded with 0 and never typed
            d.lines[1].qty = 0;
            d.lines[1].typed = false;
        } else if (fault == u"remark"_s)
            d.header[u"M_RMK"_s] = QString(60, QChar(0xAC00));
        const Checks checks = AdjustLogic::check(d);
        QCOMPARE(checks.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(checks.first().message, message);
        else
            QVERIFY(checks.first().message.contains(u"비고사항"_s));
        QCOMPARE(checks.first().column, column);
        // A valid document with a negative quantity passes every check, so negative adjustments
        // are allowed.
        QVERIFY(AdjustLogic::check(doc(u"2026/12/13"_s, u"02"_s, {productLine(c, 1, "10001", -3)})).isEmpty());
    }

    void numbersAndStock()
    {
        const QString preview = AdjustLogic::previewNumber(c, u"20261213"_s);
        // The first number of a date is J, the yyMMdd of the date, and serial 0001.
        QCOMPARE(preview, u"J2612130001"_s);
        // a negative line, a defective kind, and virtual stock
        const QString first = save(doc(u"2026/12/13"_s, u"11"_s, {productLine(c, 1, "10001", -2), productLine(c, 2, "10002", 5)}), true);
        QCOMPARE(first, preview);
        // Kind 01 ignores the defective tick; with M_VIRTUAL = Y its 4 goes to the virtual bucket
        // instead.
        const QString second = save(doc(u"2026/12/13"_s, u"01"_s, {productLine(c, 1, "10001", 4, true)}, u"Y"_s), true);
        QCOMPARE(second, u"J2612130002"_s);
        // another date takes that day's number
        QCOMPARE(save(doc(u"2026/11/30"_s, u"02"_s, {productLine(c, 1, "10002", 1)}), true), u"J2611300001"_s);
        QCOMPARE(AdjustLogic::previewNumber(c, u"20261213"_s), u"J2612130003"_s);
        QCOMPARE(stock("10001", u"B"_s), -2);
        QCOMPARE(stock("10002", u"B"_s), 5);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::Virtual), 4); // kind 01: never defective
        // Seeded on-hand is 100, so the kind 02 line of 1 leaves 101.
        QCOMPARE(stock("10002"), 101);
        const QVariantMap line = c.rows(u"SELECT * FROM TMODIFY WHERE M_ONO = :O AND M_SERIALNO = 1"_s, {{u":O"_s, first}}).value(0);
        QCOMPARE(line.value(u"M_AMOUNT"_s).toDouble(), -2 * 6000.0);
        QCOMPARE(line.value(u"M_PRICE"_s).toDouble(), 6000.0);
        // The line key is the number followed by the serial in three digits, and the date is
        // stored without slashes.
        QCOMPARE(line.value(u"M_ONOSN"_s).toString().trimmed(), first + u"001"_s);
        QCOMPARE(line.value(u"M_DATE"_s).toString(), u"20261213"_s);
        QCOMPARE(line.value(u"IN_USER"_s).toString().trimmed(), u"10001"_s);
        QVERIFY(!line.value(u"IN_DATE"_s).isNull());
    }

    void failedSaveGivesTheNumberBack()
    {
        QString failure;
        {
            // The fault trigger fails the insert into TMODIFY only while it is in scope.
            FaultTrigger fault(c, u"INSERT"_s, u"TMODIFY"_s);
            QVERIFY(save(doc(u"2026/12/13"_s, u"02"_s, {productLine(c, 1, "10001", 3)}), true, &failure).isEmpty());
        }
        QCOMPARE(failure, u"등록 실패"_s);
        QCOMPARE(stock("10001"), 100);
        // The rollback also gives the number back: stock stays at 100 and the next save takes 0001
        // again.
        QCOMPARE(AdjustLogic::previewNumber(c, u"20261213"_s), u"J2612130001"_s);
        QCOMPARE(save(doc(u"2026/12/13"_s, u"02"_s, {productLine(c, 1, "10001", 3)}), true), u"J2612130001"_s);
    }

    void modifyKeepsWhoMadeEachLine()
    {
        const QString no = save(doc(u"2026/12/13"_s, u"02"_s, {productLine(c, 1, "10001", 3), productLine(c, 2, "10002", 2)}), true,
                                nullptr, u"10001"_s);
        // Kept so the correction can be shown not to touch the line's creation time.
        const QVariant made = c.scalar(u"SELECT IN_DATE FROM TMODIFY WHERE M_ONO = :O AND M_SERIALNO = 1"_s, {{u":O"_s, no}});
        Doc d = AdjustLogic::load(c, no);
        QCOMPARE(d.lines.size(), 2);
        QCOMPARE(d.header.value(u"M_GUBUN"_s).toString(), u"02"_s);
        QCOMPARE(d.lines.at(0).inUser, u"10001"_s);
        // another user lowers a line, drops the second, adds a third
        d.lines[0].qty = 1;
        MoveEdit::reprice(d.lines[0]);
        d.lines.removeAt(1);
        Line added = productLine(c, 3, "10002", -1);
        d.lines << added;
        // The kept line keeps IN_USER and IN_DATE and only gets UP_USER; the added line is created
        // by the new user.
        QCOMPARE(save(d, false, nullptr, u"20002"_s), no);
        const QList<QVariantMap> rows = c.rows(u"SELECT M_SERIALNO, M_QTY, IN_USER, IN_DATE, UP_USER FROM TMODIFY WHERE M_ONO = :O ORDER BY M_SERIALNO"_s,
                                               {{u":O"_s, no}});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(u"IN_USER"_s).toString().trimmed(), u"10001"_s);
        QCOMPARE(rows.at(0).value(u"IN_DATE"_s), made);
        QCOMPARE(rows.at(0).value(u"UP_USER"_s).toString().trimmed(), u"20002"_s);
        QCOMPARE(rows.at(1).value(u"IN_USER"_s).toString().trimmed(), u"20002"_s);
        QCOMPARE(stock("10001"), 101);
        QCOMPARE(stock("10002"), 99);

        // two editors loaded the same adjustment: the last save wins, stock follows the stored lines
        Doc a = AdjustLogic::load(c, no), b = AdjustLogic::load(c, no);
        a.lines[0].qty = 7;
        b.lines[0].qty = 2;
        QCOMPARE(save(a, false), no);
        QCOMPARE(save(b, false), no);
        QCOMPARE(stock("10001"), 102);
        QCOMPARE(stock("10002"), 99);

        // a document gone meanwhile is refused, nothing written
        c.exec(u"DELETE FROM TMODIFY WHERE M_ONO = :O"_s, {{u":O"_s, no}});
        QString failure;
        QVERIFY(save(b, false, &failure).isEmpty());
        QVERIFY(failure.startsWith(u"프로시져실행 실패"_s));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TMODIFY"_s).toInt(), 0);
    }

    void listAndDelete()
    {
        const QString own = save(doc(u"2026/12/13"_s, u"02"_s, {productLine(c, 1, "10001", 3), productLine(c, 2, "10002", 2)}), true);
        // A second center's document holds one line, so the unscoped list shows three lines in
        // all.
        save(doc(u"2026/12/13"_s, u"02"_s, {productLine(c, 1, "10001", 9)}, {}, u"0002"_s), true);
        const CriteriaValues all{{u"edt_SDate1"_s, u"20261201"_s}, {u"edt_SDate2"_s, u"20261231"_s}};
        auto count = [&](const CriteriaValues &v, const UserScope &scope) {
            const Statement st = AdjustLogic::list(v, c.dialect(), scope);
            return int(c.rows(st.sql, st.params).size());
        };
        QCOMPARE(count(all, UserScope{}), 3);
        // a center sees its own adjustments only, whatever the list says
        CriteriaValues other = all;
        other.insert(u"cb_Center"_s, u"0002"_s);
        // The user's center narrows the list whatever the criteria ask, so asking for 0002 from
        // 0001 finds nothing.
        QCOMPARE(count(all, UserScope{u"0001"_s, {}}), 2);
        QCOMPARE(count(other, UserScope{u"0001"_s, {}}), 0);
        // Quotes and LIKE wildcards in the number or product-name criteria must match nothing.
        for (const char *hostile : {"' OR '1'='1", "%", "_"}) {
            CriteriaValues v = all;
            v.insert(u"edt_ONO"_s, QString::fromUtf8(hostile));
            QCOMPARE(count(v, UserScope{}), 0);
            v = all;
            v.insert(u"edt_GoodName"_s, QString::fromUtf8(hostile));
            QCOMPARE(count(v, UserScope{}), 0);
        }
        // lines deleted one by one; a line gone is refused, nothing taken back twice
        QVERIFY(AdjustLogic::remove(c, {{own, 2}}).ok);
        QCOMPARE(stock("10002"), 100);
        const AdjustLogic::Result again = AdjustLogic::remove(c, {{own, 1}, {own, 2}});
        QVERIFY(!again.ok);
        QVERIFY(again.message.startsWith(u"프로시져실행 실패"_s));
        QCOMPARE(stock("10001"), 103);
        QCOMPARE(AdjustLogic::remove(c, {{own, 1}}).message, u"선택하신 자료가 삭제되었습니다."_s);
        QCOMPARE(stock("10001"), 100);
    }
};

QTEST_GUILESS_MAIN(TestAdjustLogic)
#include "tst_adjustlogic.moc"
