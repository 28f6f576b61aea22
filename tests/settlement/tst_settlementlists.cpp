// 정산내역 and 정산세부내역 on screen, on the demo data: both months on the
// previous month at start, the commission columns of the named items, the
// kinds named (a weekly row blank), the payment filter with flags never set
// counted as paid, the footer, and entries coded "X" never listed.
#include "core/appcontext.h"
#include "kit/criteriapanel.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "screensuite.h"
#include "settlement/settlementlists.h"
#include "settlement/settlementlogic.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Writes a date as yyyy/MM, the form typed into the month boxes.
QString monthText(const QDate &d) { return d.toString(u"yyyy/MM"_s); }
// Returns the index of the grid column bound to field, or -1 when no column has that field.
int col(DataGrid *g, const char *field)
{
    for (int i = 0; i < g->columns().size(); ++i)
        if (g->columns().at(i).field == QString::fromLatin1(field))
            return i;
    return -1;
}
} // namespace

// Runs against the demo data started for today; init resets the suite before every slot.
class TestSettlementLists : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;
    QDate today = QDate::currentDate();
    // The first day of the month is taken before stepping back, so a run on the 31st still lands
    // on the previous month.
    QDate lastClosed = QDate(today.year(), today.month(), 1).addMonths(-1); // the demo closes every month before this one

    // Sets both month boxes, so the search spans from to to inclusive.
    void months(ListScreen &w, const QDate &from, const QDate &to)
    {
        w.criteria()->setValue(u"edt_Week1"_s, monthText(from));
        w.criteria()->setValue(u"edt_Week2"_s, monthText(to));
    }
    QStringList column(ListScreen &w, const char *field)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QString::fromUtf8(field)).toString().trimmed();
        return out;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(today);
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void settlementRows()
    {
        SettlementList w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), u"FRMPAY10"_s);
        // The screen opens with both month boxes on the previous month, and the center combo is
        // disabled.
        const QString previous = monthText(today.addMonths(-1));
        QCOMPARE(w.criteria()->edit(u"edt_Week1"_s)->text(), previous);
        QCOMPARE(w.criteria()->edit(u"edt_Week2"_s)->text(), previous);
        QVERIFY(w.criteria()->edit(u"edt_Week1"_s)->hasFocus());
        QVERIFY(!w.criteria()->combo(u"cb_SCenter"_s)->isEnabled());
        const QList<GridColumn> &cols = w.grid()->columns();
        // Captions come from the commission item names. MS_BS6 and MS_BS0 have no item name and
        // stay hidden.
        QCOMPARE(cols.at(col(w.grid(), "MS_BS1")).caption, u"예비수수료"_s);
        QCOMPARE(cols.at(col(w.grid(), "MS_BS5")).caption, u"위촉지원금"_s);
        QVERIFY(cols.at(col(w.grid(), "MS_BS5")).visible);
        QVERIFY(!cols.at(col(w.grid(), "MS_BS6")).visible);
        QVERIFY(!cols.at(col(w.grid(), "MS_BS0")).visible);

        months(w, lastClosed, lastClosed);
        // F5 in a criteria box runs the search and moves the focus to the grid.
        QTest::keyClick(w.criteria()->edit(u"edt_Week1"_s), Qt::Key_F5);
        QVERIFY(w.grid()->rowCount() > 3);
        QVERIFY(w.grid()->view()->hasFocus());
        const QStringList kinds = column(w, "MS_ISWEEK"), names = column(w, "MS_ISWEEKNM");
        QVERIFY(kinds.contains(u"W"_s));
        for (int r = 0; r < kinds.size(); ++r)
            QCOMPARE(names.at(r), kinds.at(r) == u"M"_s ? u"월"_s : QString());
        for (const QString &c : column(w, "C_NAME"))
            QCOMPARE(c, u"강남센터"_s);
        w.grid()->ensureFooter();
        // The footer under SU_JDATE1 counts the rows as "N 건".
        QCOMPARE(w.grid()->footerText(col(w.grid(), "SU_JDATE1")), u"%1 건"_s.arg(kinds.size()));
        QCOMPARE(w.grid()->displayText(0, u"MS_MONTH"_s), lastClosed.toString(u"yyyy-MM"_s));
        QCOMPARE(w.grid()->displayText(0, u"MS_BS6"_s), QString()); // "#,###" leaves zero blank

        // paid: "0", empty or never set; not paid: anything else
        const int all = w.grid()->rowCount();
        int paid = 0;
        const QStringList flags = column(w, "MS_YESBANK");
        for (const QString &f : flags)
            paid += SettlementLogic::isPaid(f) ? 1 : 0;
        // the 지급 column says it in words, as 지급유무 counts it
        for (int r = 0; r < all; ++r)
            QCOMPARE(w.grid()->displayText(r, u"MS_YESBANKNM"_s), SettlementLogic::isPaid(flags.at(r)) ? u"지급"_s : u"미지급"_s);
        // At least one unpaid row is needed, or the "1" filter below would prove nothing.
        QVERIFY(paid < all);
        // Key "0" keeps the paid rows and "1" the unpaid ones; together they must add up to the
        // unfiltered count.
        w.criteria()->combo(u"cb_PayType"_s)->SetItemKey(u"0"_s);
        w.search();
        QCOMPARE(w.grid()->rowCount(), paid);
        w.criteria()->combo(u"cb_PayType"_s)->SetItemKey(u"1"_s);
        w.search();
        QCOMPARE(w.grid()->rowCount(), all - paid);
        for (const QString &f : column(w, "MS_YESBANK"))
            QVERIFY(!SettlementLogic::isPaid(f));

        // nothing found: the focus on 정산자명
        w.criteria()->setValue(u"edt_SName"_s, u"없는이름"_s);
        w.search();
        QCOMPARE(w.grid()->rowCount(), 0);
        QVERIFY(w.criteria()->edit(u"edt_SName"_s)->hasFocus());
        // An empty result shows no message box.
        QVERIFY(cap.texts().isEmpty());
    }

    void entriesWithoutX()
    {
        // The demo must hold X codes, or the check below would pass trivially.
        QVERIFY(Db::main().scalar(u"SELECT COUNT(*) FROM SU_HIS WHERE SH_GUBUN LIKE 'X%'"_s).toInt() > 0);
        SettlementDetailList w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), u"FRMPAY11"_s);
        // Five closed months ending at lastClosed.
        months(w, lastClosed.addMonths(-4), lastClosed);
        w.search();
        QVERIFY(w.grid()->rowCount() > 10);
        double sum = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            QVERIFY(!w.grid()->value(r, u"SH_GUBUN"_s).toString().startsWith(QLatin1Char('X')));
            QCOMPARE(w.grid()->value(r, u"S_CENTERNM"_s).toString(), u"강남센터"_s);
            sum += w.grid()->value(r, u"SH_AMT"_s).toDouble();
        }
        w.grid()->ensureFooter();
        // The footer sums SH_AMT with English thousands separators and no decimals.
        QCOMPARE(w.grid()->footerText(col(w.grid(), "SH_AMT")), QLocale(QLocale::English).toString(sum, 'f', 0));
        QCOMPARE(w.grid()->value(0, u"PAY_NAME"_s).toString(), u"예비수수료"_s);
        // by detail name
        w.criteria()->combo(u"cb_PayName"_s)->SetItemKey(u"2001"_s);
        w.search();
        QVERIFY(w.grid()->rowCount() > 0);
        for (const QString &g : column(w, "SH_GUBUN"))
            QCOMPARE(g, u"2001"_s);
        QVERIFY(cap.texts().isEmpty());
    }
};

QTEST_MAIN(TestSettlementLists)
#include "tst_settlementlists.moc"

