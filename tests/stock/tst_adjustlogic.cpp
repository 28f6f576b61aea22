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
    Line l = AdjustLogic::newLine({});
    l.serial = serial;
    MoveEdit::loadProduct(c, l, s(code), s("2"));
    l.qty = qty;
    l.typed = true;
    l.grade = defective ? s("B") : QString();
    MoveEdit::reprice(l);
    return l;
}
Doc doc(const QString &date, const QString &kind, const QList<Line> &lines, const QString &virt = {}, const QString &center = s("0001"))
{
    Doc d;
    d.header = {{s("M_ONO"), QString()}, {s("M_DATE"), date}, {s("M_CENTER"), center}, {s("M_GUBUN"), kind},
                {s("M_REASON"), s("01")}, {s("M_VIRTUAL"), virt}, {s("M_RMK"), s("실사 차이")}};
    d.lines = lines;
    return d;
}
} // namespace

class TestAdjustLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // The save as the editor runs it: one transaction; the number, or the failure.
    QString save(const Doc &d, bool isNew, QString *failure = nullptr, const QString &user = s("10001"))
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
        return Ledger::balance(c, s("0001"), {s(code), {}, {}}, grade, b);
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
        seed(c);
        c.exec(s("DELETE FROM TMODIFY"));
        c.exec(s("DELETE FROM TETCCOD WHERE Q_GCODE IN ('04', '08')"));
        for (const auto &[g, code, name] : {std::tuple{"04", "01", "재고실사"}, std::tuple{"04", "02", "파손"}, std::tuple{"04", "11", "증정"},
                                            std::tuple{"08", "01", "실사차이"}})
            insert(c, s("TETCCOD"), {{s("Q_GCODE"), s(g)}, {s("Q_CODE"), s(code)}, {s("Q_KNAME"), s(name)}});
    }

    void grades_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("grade");
        QTest::newRow("실사, ticked") << s("01") << true << s("");
        QTest::newRow("파손, ticked") << s("02") << true << s("B");
        QTest::newRow("파손") << s("02") << false << s("");
        QTest::newRow("증정") << s("11") << false << s("B");
        QTest::newRow("샘플") << s("21") << false << s("B");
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
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        QTest::newRow("no center") << s("center") << s("센터을 선택하세요.") << s("M_CENTER");
        QTest::newRow("no kind") << s("kind") << s("조정구분을 선택하세요.") << s("M_GUBUN");
        QTest::newRow("no lines") << s("lines") << s("상품을 입력하세요.") << s("LINES");
        QTest::newRow("first line empty") << s("first") << s("상품을 입력하세요.") << s("LINES");
        QTest::newRow("virtual at head office") << s("virtual") << s("본사에서는 상품위치를 가상을 선택할 수 없습니다.") << s("M_VIRTUAL");
        QTest::newRow("never typed") << s("untyped") << s("수량을 정확히 입력하세요.\r\n[No 2 칼슘]") << s("LINES");
        QTest::newRow("remark too long") << s("remark") << s("") << s("M_RMK");
    }
    void checksInOrder()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, column);
        Doc d = doc(s("2026/12/13"), s("02"), {productLine(c, 1, "10001", 3), productLine(c, 2, "10002", 1)});
        if (fault == s("center"))
            d.header[s("M_CENTER")] = QString();
        else if (fault == s("kind"))
            d.header[s("M_GUBUN")] = QString();
        else if (fault == s("lines"))
            d.lines.clear();
        else if (fault == s("first"))
            d.lines.first() = Line();
        else if (fault == s("virtual")) {
            d.header[s("M_CENTER")] = s("1000");
            d.header[s("M_VIRTUAL")] = s("Y");
        } else if (fault == s("untyped")) {
            // loaded with 0 and never typed
            d.lines[1].qty = 0;
            d.lines[1].typed = false;
        } else if (fault == s("remark"))
            d.header[s("M_RMK")] = QString(60, QChar(0xAC00));
        const Checks checks = AdjustLogic::check(d);
        QCOMPARE(checks.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(checks.first().message, message);
        else
            QVERIFY(checks.first().message.contains(s("비고사항")));
        QCOMPARE(checks.first().column, column);
        QVERIFY(AdjustLogic::check(doc(s("2026/12/13"), s("02"), {productLine(c, 1, "10001", -3)})).isEmpty());
    }

    void numbersAndStock()
    {
        const QString preview = AdjustLogic::previewNumber(c, s("20261213"));
        QCOMPARE(preview, s("J2612130001"));
        // a negative line, a defective kind, and virtual stock
        const QString first = save(doc(s("2026/12/13"), s("11"), {productLine(c, 1, "10001", -2), productLine(c, 2, "10002", 5)}), true);
        QCOMPARE(first, preview);
        const QString second = save(doc(s("2026/12/13"), s("01"), {productLine(c, 1, "10001", 4, true)}, s("Y")), true);
        QCOMPARE(second, s("J2612130002"));
        // another date takes that day's number
        QCOMPARE(save(doc(s("2026/11/30"), s("02"), {productLine(c, 1, "10002", 1)}), true), s("J2611300001"));
        QCOMPARE(AdjustLogic::previewNumber(c, s("20261213")), s("J2612130003"));
        QCOMPARE(stock("10001", s("B")), -2);
        QCOMPARE(stock("10002", s("B")), 5);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::Virtual), 4); // kind 01: never defective
        QCOMPARE(stock("10002"), 101);
        const QVariantMap line = c.rows(s("SELECT * FROM TMODIFY WHERE M_ONO = :O AND M_SERIALNO = 1"), {{s(":O"), first}}).value(0);
        QCOMPARE(line.value(s("M_AMOUNT")).toDouble(), -2 * 6000.0);
        QCOMPARE(line.value(s("M_PRICE")).toDouble(), 6000.0);
        QCOMPARE(line.value(s("M_ONOSN")).toString().trimmed(), first + s("001"));
        QCOMPARE(line.value(s("M_DATE")).toString(), s("20261213"));
        QCOMPARE(line.value(s("IN_USER")).toString().trimmed(), s("10001"));
        QVERIFY(!line.value(s("IN_DATE")).isNull());
    }

    void failedSaveGivesTheNumberBack()
    {
        QString failure;
        {
            FaultTrigger fault(c, s("INSERT"), s("TMODIFY"));
            QVERIFY(save(doc(s("2026/12/13"), s("02"), {productLine(c, 1, "10001", 3)}), true, &failure).isEmpty());
        }
        QCOMPARE(failure, s("등록 실패"));
        QCOMPARE(stock("10001"), 100);
        QCOMPARE(AdjustLogic::previewNumber(c, s("20261213")), s("J2612130001"));
        QCOMPARE(save(doc(s("2026/12/13"), s("02"), {productLine(c, 1, "10001", 3)}), true), s("J2612130001"));
    }

    void modifyKeepsWhoMadeEachLine()
    {
        const QString no = save(doc(s("2026/12/13"), s("02"), {productLine(c, 1, "10001", 3), productLine(c, 2, "10002", 2)}), true,
                                nullptr, s("10001"));
        const QVariant made = c.scalar(s("SELECT IN_DATE FROM TMODIFY WHERE M_ONO = :O AND M_SERIALNO = 1"), {{s(":O"), no}});
        Doc d = AdjustLogic::load(c, no);
        QCOMPARE(d.lines.size(), 2);
        QCOMPARE(d.header.value(s("M_GUBUN")).toString(), s("02"));
        QCOMPARE(d.lines.at(0).inUser, s("10001"));
        // another user lowers a line, drops the second, adds a third
        d.lines[0].qty = 1;
        MoveEdit::reprice(d.lines[0]);
        d.lines.removeAt(1);
        Line added = productLine(c, 3, "10002", -1);
        d.lines << added;
        QCOMPARE(save(d, false, nullptr, s("20002")), no);
        const QList<QVariantMap> rows = c.rows(s("SELECT M_SERIALNO, M_QTY, IN_USER, IN_DATE, UP_USER FROM TMODIFY WHERE M_ONO = :O ORDER BY M_SERIALNO"),
                                               {{s(":O"), no}});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(s("IN_USER")).toString().trimmed(), s("10001"));
        QCOMPARE(rows.at(0).value(s("IN_DATE")), made);
        QCOMPARE(rows.at(0).value(s("UP_USER")).toString().trimmed(), s("20002"));
        QCOMPARE(rows.at(1).value(s("IN_USER")).toString().trimmed(), s("20002"));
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
        c.exec(s("DELETE FROM TMODIFY WHERE M_ONO = :O"), {{s(":O"), no}});
        QString failure;
        QVERIFY(save(b, false, &failure).isEmpty());
        QVERIFY(failure.startsWith(s("프로시져실행 실패")));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM TMODIFY")).toInt(), 0);
    }

    void listAndDelete()
    {
        const QString own = save(doc(s("2026/12/13"), s("02"), {productLine(c, 1, "10001", 3), productLine(c, 2, "10002", 2)}), true);
        save(doc(s("2026/12/13"), s("02"), {productLine(c, 1, "10001", 9)}, {}, s("0002")), true);
        const CriteriaValues all{{s("edt_SDate1"), s("20261201")}, {s("edt_SDate2"), s("20261231")}};
        auto count = [&](const CriteriaValues &v, const UserScope &scope) {
            const Statement st = AdjustLogic::list(v, c.dialect(), scope);
            return int(c.rows(st.sql, st.params).size());
        };
        QCOMPARE(count(all, UserScope{}), 3);
        // a center sees its own adjustments only, whatever the list says
        CriteriaValues other = all;
        other.insert(s("cb_Center"), s("0002"));
        QCOMPARE(count(all, UserScope{s("0001"), {}}), 2);
        QCOMPARE(count(other, UserScope{s("0001"), {}}), 0);
        for (const char *hostile : {"' OR '1'='1", "%", "_"}) {
            CriteriaValues v = all;
            v.insert(s("edt_ONO"), s(hostile));
            QCOMPARE(count(v, UserScope{}), 0);
            v = all;
            v.insert(s("edt_GoodName"), s(hostile));
            QCOMPARE(count(v, UserScope{}), 0);
        }
        // lines deleted one by one; a line gone is refused, nothing taken back twice
        QVERIFY(AdjustLogic::remove(c, {{own, 2}}).ok);
        QCOMPARE(stock("10002"), 100);
        const AdjustLogic::Result again = AdjustLogic::remove(c, {{own, 1}, {own, 2}});
        QVERIFY(!again.ok);
        QVERIFY(again.message.startsWith(s("프로시져실행 실패")));
        QCOMPARE(stock("10001"), 103);
        QCOMPARE(AdjustLogic::remove(c, {{own, 1}}).message, s("선택하신 자료가 삭제되었습니다."));
        QCOMPARE(stock("10001"), 100);
    }
};

QTEST_GUILESS_MAIN(TestAdjustLogic)
#include "tst_adjustlogic.moc"
