// 판매집계 on screen: its reset, an emptied date, the footer from its own
// rows, the printout and the export.
#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/querymodel.h"
#include "core/sheetreader.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "kit/report.h"
#include "kit/summarychart.h"
#include "sales/salesummary.h"
#include "exported.h"
#include "screensuite.h"

#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSaleSummary : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        // The suite is started with the date 2026-12-12; the searches below use periods from 2025
        // and 2026 to today, so the demo data must have approved sales of center 0001 in them.
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    // Each test starts from suite.reset(), so the capture checked through cap holds only that
    // test's messages.
    void init() { suite.reset(); }

    void resetSearchAndFooter()
    {
        SaleSummaryScreen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // These are the criteria values right after the screen opens, before any search:
        // settlement date kind, a start of Helpers::AddPeriod(2, -1, today), an end of today, and
        // type 1, with both dates in yyyyMMdd form.
        const CriteriaValues v = w.criteria()->values();
        QCOMPARE(v.value(u"cb_DateType"_s).toString(), u"O_JUNGDATE"_s);
        QCOMPARE(v.value(u"edt_SDate1"_s).toString(), Helpers::AddPeriod(2, -1, QDate::currentDate()).toString(u"yyyyMMdd"_s));
        QCOMPARE(v.value(u"edt_SDate2"_s).toString(), QDate::currentDate().toString(u"yyyyMMdd"_s));
        QCOMPARE(v.value(u"cb_Type"_s).toString(), u"1"_s);
        QVERIFY(!w.criteria()->widget(u"cb_Center"_s)->isEnabled());
        // an emptied date becomes today on leaving
        TEditColor *from = w.criteria()->edit(u"edt_SDate1"_s);
        // The field must really hold focus before it is cleared, or the Tab would not be a leaving
        // and the refill to today would not happen.
        from->setFocus();
        QTRY_VERIFY(from->hasFocus());
        from->clear();
        QTest::keyClick(from, Qt::Key_Tab);
        QCOMPARE(w.criteria()->values().value(u"edt_SDate1"_s).toString(), QDate::currentDate().toString(u"yyyyMMdd"_s));
        // a year by month: the footer adds up the rows shown, at once
        w.criteria()->setValue(u"edt_SDate1"_s, u"2026/01/01"_s);
        w.criteria()->setValue(u"cb_Type"_s, u"2"_s);
        w.search();
        // Any message the search raised is printed as the failure text.
        QVERIFY2(cap.texts().isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        QVERIFY(w.grid()->rowCount() > 1);
        // The footer must already be final when search() returns, so the sums below read what the
        // user sees at once.
        QVERIFY(!w.grid()->footerPending());
        double amount = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            amount += w.grid()->value(r, u"D_AMOUNT"_s).toDouble();
        // This is the screen's filter written out by hand: approved orders (O_USE '1') of center
        // 0001 with a settlement date from 20260101 to today, summed over their lines.
        const double stored = Db::main()
                                  .scalar(u"SELECT SUM(A.D_AMOUNT) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO WHERE B.O_USE = '1' "
                                            "AND B.O_CENCODE = '0001' AND B.O_JUNGDATE BETWEEN '20260101' AND :T"_s,
                                          {{u":T"_s, QDate::currentDate().toString(u"yyyyMMdd"_s)}})
                                  .toDouble();
        QCOMPARE(amount, stored);
        // Footer column 3 is the amount in English grouping with no decimals, e.g. 1234567 gives
        // "1,234,567".
        QCOMPARE(w.grid()->footerText(3), QLocale(QLocale::English).toString(stored, 'f', 0));
        // Footer column 1 counts the rows, e.g. 12 rows give "12 건".
        QCOMPARE(w.grid()->footerText(1), u"%1 건"_s.arg(w.grid()->rowCount()));
        // With type 2 each code is shown as a month, e.g. 2026/03.
        QVERIFY(w.grid()->displayText(0, u"CODE"_s).contains(QRegularExpression(u"^\\d{4}/\\d{2}$"_s)));

        // 출력: the summary as shown, its footer at the end
        QList<Report::Row> printed;
        Report::Layout layout;
        // The handler takes the layout and rows in place of a preview; it is cleared straight
        // after the click so later prints are not caught here.
        Report::setPreviewHandler([&](const Report::Layout &l, const QList<Report::Row> &rows) {
            layout = l;
            printed = rows;
        });
        w.button(Command::Print)->click();
        Report::setPreviewHandler({});
        QCOMPARE(printed.size(), w.grid()->rowCount());
        QCOMPARE(layout.title, u"판매집계"_s);
        bool footer = false;
        // The footer amount only has to appear somewhere among the group footer elements, not at a
        // set place.
        for (const Report::Element &e : layout.groupFooter.elements)
            footer = footer || e.text == w.grid()->footerText(3);
        QVERIFY(footer);

        // 엑셀: rows and footer read back
        ExportCatch exported;
        w.button(Command::Excel)->click();
        // exported.opened lists what the export opened; exactly one file is expected.
        QCOMPARE(exported.opened.size(), 1);
        const Sheet sheet = exported.sheet();
        // Sheet cells are 1-based: row 1 holds the headers, with 판매수량 in column 3, and the data
        // starts in row 2.
        QCOMPARE(sheet.text(1, 3), u"판매수량"_s);
        QCOMPARE(sheet.text(2, 1), w.grid()->value(0, u"CODE"_s).toString());
        // The row count is the grid rows plus two: the header row and the footer row.
        QCOMPARE(sheet.rows.size(), w.grid()->rowCount() + 2);
    }

    // 차트(F7): the rows shown, drawn from the grid's own numbers; by month a
    // column per month in the grid's order with the PV beside; by member the
    // 20 largest and the rest as 기타; every search drawn again; printed
    // under the rows; saved as a picture.
    void chart()
    {
        SaleSummaryScreen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.chart());
        // The chart exists from the start but stays hidden until F7 is pressed on the grid.
        QVERIFY(!w.chart()->isVisible());
        w.criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
        w.criteria()->setValue(u"cb_Type"_s, u"2"_s);
        w.search();
        QVERIFY(w.grid()->rowCount() > 2);
        QTest::keyClick(w.grid()->view(), Qt::Key_F7);
        QVERIFY(w.chart()->isVisible());
        // Types 1 and 2 group by time; the member grouping below makes byTime() false.
        QVERIFY(w.chart()->byTime());
        QStringList months;
        QList<double> amounts, pvs;
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            months << w.grid()->displayText(r, u"CODE"_s);
            amounts << w.grid()->value(r, u"D_AMOUNT"_s).toDouble();
            pvs << w.grid()->value(r, u"D_PV"_s).toDouble();
        }
        // Labels, amounts and PVs must match the grid exactly and in its row order.
        QCOMPARE(w.chart()->labels(), months);
        QCOMPARE(w.chart()->amounts(), amounts);
        QCOMPARE(w.chart()->pvs(), pvs);

        // by member: the largest first, the rest together
        w.criteria()->setValue(u"cb_Type"_s, u"5"_s);
        w.search();
        const int n = w.grid()->rowCount();
        // More than kTop + 1 members are needed so that at least two of them are folded into 기타.
        QVERIFY2(n > SummaryChart::kTop + 1, qPrintable(QString::number(n)));
        QVERIFY(!w.chart()->byTime());
        QList<QPair<double, QString>> members;
        double total = 0;
        for (int r = 0; r < n; ++r) {
            members << qMakePair(w.grid()->value(r, u"D_AMOUNT"_s).toDouble(), w.grid()->displayText(r, u"NAME"_s));
            total += members.last().first;
        }
        // A stable sort keeps the grid order among equal amounts, and the chart must break ties
        // the same way for the label checks to hold.
        std::stable_sort(members.begin(), members.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QCOMPARE(w.chart()->labels().size(), SummaryChart::kTop + 1);
        QCOMPARE(w.chart()->labels().last(), u"기타"_s);
        double rest = 0;
        for (int i = SummaryChart::kTop; i < n; ++i)
            rest += members.at(i).first;
        for (int i = 0; i < SummaryChart::kTop; ++i) {
            QCOMPARE(w.chart()->amounts().at(i), members.at(i).first);
            QCOMPARE(w.chart()->labels().at(i), members.at(i).second);
        }
        QCOMPARE(w.chart()->amounts().last(), rest);
        double drawn = 0;
        for (double a : w.chart()->amounts())
            drawn += a;
        // Top members plus 기타 must add up to the grand total, so no member is dropped or counted
        // twice.
        QCOMPARE(drawn, total);

        // a search that finds nothing leaves nothing drawn
        w.criteria()->setValue(u"edt_SDate1"_s, u"2001/01/01"_s);
        w.criteria()->setValue(u"edt_SDate2"_s, u"2001/01/31"_s);
        w.search();
        // The 2001 period has no sales, and the chart must be emptied too, not left with the last
        // drawing.
        QCOMPARE(w.grid()->rowCount(), 0);
        QVERIFY(w.chart()->labels().isEmpty());
        // The period is widened again so the print below has a chart to draw.
        w.criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
        w.criteria()->setValue(u"edt_SDate2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
        w.search();

        // 출력 with the chart shown: its picture after the rows
        Report::Layout layout;
        Report::setPreviewHandler([&](const Report::Layout &l, const QList<Report::Row> &) { layout = l; });
        w.button(Command::Print)->click();
        bool picture = false;
        // The chart goes in the summary band, after the rows, as a picture element that is not
        // null.
        for (const Report::Element &e : layout.summary.elements)
            picture = picture || (e.kind == Report::Element::Kind::Picture && !e.picture.isNull());
        QVERIFY(picture);
        // hidden: the rows only
        QTest::keyClick(w.grid()->view(), Qt::Key_F7);
        QVERIFY(!w.chart()->isVisible());
        // The layout is cleared so a picture left over from the first print cannot satisfy the
        // check.
        layout = {};
        w.button(Command::Print)->click();
        Report::setPreviewHandler({});
        QVERIFY(layout.summary.elements.isEmpty());

        // 그림저장: a PNG of the chart in the export folder, opened
        QTest::keyClick(w.grid()->view(), Qt::Key_F7);
        ExportCatch exported;
        w.findChild<QPushButton *>(u"btn_ChartPng"_s)->click();
        QCOMPARE(exported.opened.size(), 1);
        QVERIFY(exported.opened.first().endsWith(u".png"_s));
        QImage png(exported.opened.first());
        // The saved picture is 1200 by 700.
        QCOMPARE(png.size(), QSize(1200, 700));
        QVERIFY(cap.texts().isEmpty());
    }
};

QTEST_MAIN(TestSaleSummary)
#include "tst_salesummary.moc"

