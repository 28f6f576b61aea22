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
#include "sales/salesummary.h"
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
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void resetSearchAndFooter()
    {
        SaleSummaryScreen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const CriteriaValues v = w.criteria()->values();
        QCOMPARE(v.value(u"cb_DateType"_s).toString(), u"O_JUNGDATE"_s);
        QCOMPARE(v.value(u"edt_SDate1"_s).toString(), Helpers::AddPeriod(2, -1, QDate::currentDate()).toString(u"yyyyMMdd"_s));
        QCOMPARE(v.value(u"edt_SDate2"_s).toString(), QDate::currentDate().toString(u"yyyyMMdd"_s));
        QCOMPARE(v.value(u"cb_Type"_s).toString(), u"1"_s);
        QVERIFY(!w.criteria()->widget(u"cb_Center"_s)->isEnabled());
        // an emptied date becomes today on leaving
        TEditColor *from = w.criteria()->edit(u"edt_SDate1"_s);
        from->setFocus();
        QTRY_VERIFY(from->hasFocus());
        from->clear();
        QTest::keyClick(from, Qt::Key_Tab);
        QCOMPARE(w.criteria()->values().value(u"edt_SDate1"_s).toString(), QDate::currentDate().toString(u"yyyyMMdd"_s));
        // a year by month: the footer adds up the rows shown, at once
        w.criteria()->setValue(u"edt_SDate1"_s, u"2026/01/01"_s);
        w.criteria()->setValue(u"cb_Type"_s, u"2"_s);
        w.search();
        QVERIFY2(cap.texts().isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        QVERIFY(w.grid()->rowCount() > 1);
        QVERIFY(!w.grid()->footerPending());
        double amount = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            amount += w.grid()->value(r, u"D_AMOUNT"_s).toDouble();
        const double stored = Db::main()
                                  .scalar(u"SELECT SUM(A.D_AMOUNT) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO WHERE B.O_USE = '1' "
                                            "AND B.O_CENCODE = '0001' AND B.O_JUNGDATE BETWEEN '20260101' AND :T"_s,
                                          {{u":T"_s, QDate::currentDate().toString(u"yyyyMMdd"_s)}})
                                  .toDouble();
        QCOMPARE(amount, stored);
        QCOMPARE(w.grid()->footerText(3), QLocale(QLocale::English).toString(stored, 'f', 0));
        QCOMPARE(w.grid()->footerText(1), u"%1 건"_s.arg(w.grid()->rowCount()));
        QVERIFY(w.grid()->displayText(0, u"CODE"_s).contains(QRegularExpression(u"^\\d{4}/\\d{2}$"_s)));

        // 출력: the summary as shown, its footer at the end
        QList<Report::Row> printed;
        Report::Layout layout;
        Report::setPreviewHandler([&](const Report::Layout &l, const QList<Report::Row> &rows) {
            layout = l;
            printed = rows;
        });
        w.button(Command::Print)->click();
        Report::setPreviewHandler({});
        QCOMPARE(printed.size(), w.grid()->rowCount());
        QCOMPARE(layout.title, u"판매집계"_s);
        bool footer = false;
        for (const Report::Element &e : layout.groupFooter.elements)
            footer = footer || e.text == w.grid()->footerText(3);
        QVERIFY(footer);

        // 엑셀: rows and footer read back
        QTemporaryDir dir;
        Exporter::setExportFolder(dir.path());
        QStringList opened;
        Exporter::setOpener([&](const QString &f) {
            opened << f;
            return true;
        });
        w.button(Command::Excel)->click();
        Exporter::setOpener({});
        QCOMPARE(opened.size(), 1);
        const Sheet sheet = SheetReader::read(opened.first());
        QCOMPARE(sheet.text(1, 3), u"판매수량"_s);
        QCOMPARE(sheet.text(2, 1), w.grid()->value(0, u"CODE"_s).toString());
        QCOMPARE(sheet.rows.size(), w.grid()->rowCount() + 2);
    }
};

QTEST_MAIN(TestSaleSummary)
#include "tst_salesummary.moc"

