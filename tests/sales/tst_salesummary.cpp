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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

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
        QCOMPARE(v.value(s("cb_DateType")).toString(), s("O_JUNGDATE"));
        QCOMPARE(v.value(s("edt_SDate1")).toString(), Helpers::AddPeriod(2, -1, QDate::currentDate()).toString(s("yyyyMMdd")));
        QCOMPARE(v.value(s("edt_SDate2")).toString(), QDate::currentDate().toString(s("yyyyMMdd")));
        QCOMPARE(v.value(s("cb_Type")).toString(), s("1"));
        QVERIFY(!w.criteria()->widget(s("cb_Center"))->isEnabled());
        // an emptied date becomes today on leaving
        TEditColor *from = w.criteria()->edit(s("edt_SDate1"));
        from->setFocus();
        QTRY_VERIFY(from->hasFocus());
        from->clear();
        QTest::keyClick(from, Qt::Key_Tab);
        QCOMPARE(w.criteria()->values().value(s("edt_SDate1")).toString(), QDate::currentDate().toString(s("yyyyMMdd")));
        // a year by month: the footer adds up the rows shown, at once
        w.criteria()->setValue(s("edt_SDate1"), s("2026/01/01"));
        w.criteria()->setValue(s("cb_Type"), s("2"));
        w.search();
        QVERIFY2(cap.texts().isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        QVERIFY(w.grid()->rowCount() > 1);
        QVERIFY(!w.grid()->footerPending());
        double amount = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            amount += w.grid()->value(r, s("D_AMOUNT")).toDouble();
        const double stored = Db::main()
                                  .scalar(s("SELECT SUM(A.D_AMOUNT) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO WHERE B.O_USE = '1' "
                                            "AND B.O_CENCODE = '0001' AND B.O_JUNGDATE BETWEEN '20260101' AND :T"),
                                          {{s(":T"), QDate::currentDate().toString(s("yyyyMMdd"))}})
                                  .toDouble();
        QCOMPARE(amount, stored);
        QCOMPARE(w.grid()->footerText(3), QLocale(QLocale::English).toString(stored, 'f', 0));
        QCOMPARE(w.grid()->footerText(1), s("%1 건").arg(w.grid()->rowCount()));
        QVERIFY(w.grid()->displayText(0, s("CODE")).contains(QRegularExpression(s("^\\d{4}/\\d{2}$"))));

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
        QCOMPARE(layout.title, s("판매집계"));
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
        QCOMPARE(sheet.text(1, 3), s("판매수량"));
        QCOMPARE(sheet.text(2, 1), w.grid()->value(0, s("CODE")).toString());
        QCOMPARE(sheet.rows.size(), w.grid()->rowCount() + 2);
    }
};

QTEST_MAIN(TestSaleSummary)
#include "tst_salesummary.moc"
