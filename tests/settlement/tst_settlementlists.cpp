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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString monthText(const QDate &d) { return d.toString(s("yyyy/MM")); }
int col(DataGrid *g, const char *field)
{
    for (int i = 0; i < g->columns().size(); ++i)
        if (g->columns().at(i).field == QString::fromLatin1(field))
            return i;
    return -1;
}
} // namespace

class TestSettlementLists : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;
    QDate today = QDate::currentDate();
    QDate lastClosed = QDate(today.year(), today.month(), 1).addMonths(-2);

    void months(ListScreen &w, const QDate &from, const QDate &to)
    {
        w.criteria()->setValue(s("edt_Week1"), monthText(from));
        w.criteria()->setValue(s("edt_Week2"), monthText(to));
    }
    QStringList column(ListScreen &w, const char *field)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, s(field)).toString().trimmed();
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
        QCOMPARE(w.objectName(), s("FRMPAY10"));
        const QString previous = monthText(today.addMonths(-1));
        QCOMPARE(w.criteria()->edit(s("edt_Week1"))->text(), previous);
        QCOMPARE(w.criteria()->edit(s("edt_Week2"))->text(), previous);
        QVERIFY(w.criteria()->edit(s("edt_Week1"))->hasFocus());
        QVERIFY(!w.criteria()->combo(s("cb_SCenter"))->isEnabled());
        const QList<GridColumn> &cols = w.grid()->columns();
        QCOMPARE(cols.at(col(w.grid(), "MS_BS1")).caption, s("예비수수료"));
        QCOMPARE(cols.at(col(w.grid(), "MS_BS5")).caption, s("위촉지원금"));
        QVERIFY(cols.at(col(w.grid(), "MS_BS5")).visible);
        QVERIFY(!cols.at(col(w.grid(), "MS_BS6")).visible);
        QVERIFY(!cols.at(col(w.grid(), "MS_BS0")).visible);

        months(w, lastClosed, lastClosed);
        QTest::keyClick(w.criteria()->edit(s("edt_Week1")), Qt::Key_F5);
        QVERIFY(w.grid()->rowCount() > 3);
        QVERIFY(w.grid()->view()->hasFocus());
        const QStringList kinds = column(w, "MS_ISWEEK"), names = column(w, "MS_ISWEEKNM");
        QVERIFY(kinds.contains(s("W")));
        for (int r = 0; r < kinds.size(); ++r)
            QCOMPARE(names.at(r), kinds.at(r) == s("M") ? s("월") : QString());
        for (const QString &c : column(w, "C_NAME"))
            QCOMPARE(c, s("강남센터"));
        w.grid()->ensureFooter();
        QCOMPARE(w.grid()->footerText(col(w.grid(), "SU_JDATE1")), s("%1 건").arg(kinds.size()));
        QCOMPARE(w.grid()->displayText(0, s("MS_MONTH")), lastClosed.toString(s("yyyy-MM")));
        QCOMPARE(w.grid()->displayText(0, s("MS_BS6")), QString()); // "#,###" leaves zero blank

        // paid: "0", empty or never set; not paid: anything else
        const int all = w.grid()->rowCount();
        int paid = 0;
        for (const QString &f : column(w, "MS_YESBANK"))
            paid += SettlementLogic::isPaid(f) ? 1 : 0;
        QVERIFY(paid < all);
        w.criteria()->combo(s("cb_PayType"))->SetItemKey(s("0"));
        w.search();
        QCOMPARE(w.grid()->rowCount(), paid);
        w.criteria()->combo(s("cb_PayType"))->SetItemKey(s("1"));
        w.search();
        QCOMPARE(w.grid()->rowCount(), all - paid);
        for (const QString &f : column(w, "MS_YESBANK"))
            QVERIFY(!SettlementLogic::isPaid(f));

        // nothing found: the focus on 정산자명
        w.criteria()->setValue(s("edt_SName"), s("없는이름"));
        w.search();
        QCOMPARE(w.grid()->rowCount(), 0);
        QVERIFY(w.criteria()->edit(s("edt_SName"))->hasFocus());
        QVERIFY(cap.texts().isEmpty());
    }

    void entriesWithoutX()
    {
        QVERIFY(Db::main().scalar(s("SELECT COUNT(*) FROM SU_HIS WHERE SH_GUBUN LIKE 'X%'")).toInt() > 0);
        SettlementDetailList w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), s("FRMPAY11"));
        months(w, lastClosed.addMonths(-4), lastClosed);
        w.search();
        QVERIFY(w.grid()->rowCount() > 10);
        double sum = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            QVERIFY(!w.grid()->value(r, s("SH_GUBUN")).toString().startsWith(QLatin1Char('X')));
            QCOMPARE(w.grid()->value(r, s("S_CENTERNM")).toString(), s("강남센터"));
            sum += w.grid()->value(r, s("SH_AMT")).toDouble();
        }
        w.grid()->ensureFooter();
        QCOMPARE(w.grid()->footerText(col(w.grid(), "SH_AMT")), QLocale(QLocale::English).toString(sum, 'f', 0));
        QCOMPARE(w.grid()->value(0, s("PAY_NAME")).toString(), s("예비수수료"));
        // by detail name
        w.criteria()->combo(s("cb_PayName"))->SetItemKey(s("2001"));
        w.search();
        QVERIFY(w.grid()->rowCount() > 0);
        for (const QString &g : column(w, "SH_GUBUN"))
            QCOMPARE(g, s("2001"));
        QVERIFY(cap.texts().isEmpty());
    }
};

QTEST_MAIN(TestSettlementLists)
#include "tst_settlementlists.moc"
