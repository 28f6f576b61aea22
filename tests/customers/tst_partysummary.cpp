// 회원(HM)집계 and 고객집계 on screen: the opening criteria, the editions'
// fixed fields, the footer, and 출력 to a PDF read back with pdftotext.
#include "core/appcontext.h"
#include "customers/partysummary.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/report.h"
#include "screensuite.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPartySummary : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void printsAsShown_data()
    {
        QTest::addColumn<int>("party");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("captions");
        // Party 0 is members and 1 customers; the captions are column titles the printed PDF must
        // contain.
        QTest::newRow("members") << 0 << u"회원(HM)집계"_s << QStringList{u"회원No"_s, u"판매수량"_s, u"판매PV"_s, u"고객수"_s, u"추천수"_s};
        QTest::newRow("customers") << 1 << u"고객집계"_s << QStringList{u"고객No"_s, u"고객명"_s, u"판매금액"_s};
    }
    void printsAsShown()
    {
        QFETCH(int, party);
        QFETCH(QString, caption);
        QFETCH(QStringList, captions);
        PartySummaryScreen w{PartySummary::Party(party)};
        w.show();
        // Both screens open with the date kind O_JUNGDATE chosen and the center fixed.
        QCOMPARE(w.criteria()->combo(u"cb_DateType"_s)->GetItemKey(), u"O_JUNGDATE"_s);
        QVERIFY(!w.criteria()->combo(u"cb_Center"_s)->isEnabled());
        // A start date of 2020/01/01 and no end date.
        w.criteria()->setValue(u"edt_SDate1"_s, u"2020/01/01"_s);
        w.search();
        w.grid()->ensureFooter();
        // Members are DISTRIBU rows of kind 2, customers are ACCOUNT rows; the footer counts
        // everyone of the center, parties without sales included.
        const QString table = party == 0 ? u"DISTRIBU WHERE D_GUBUN = '2' AND"_s : u"ACCOUNT WHERE"_s;
        const int everyone = Db::main().scalar(u"SELECT COUNT(*) FROM "_s + table + u" D_CENTER = '0001'"_s).toInt();
        QCOMPARE(w.grid()->footerText(1), u"%1 건"_s.arg(everyone));
        // The amount total is kept so it can be found in the printed text.
        const QString amount = w.grid()->footerText(3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"summary.pdf"_s);
        // The preview handler writes the PDF instead of showing a preview; it is cleared right
        // after the click so later tests get the normal preview.
        Report::setPreviewHandler([&](const Report::Layout &l, const QList<Report::Row> &rows) { QVERIFY(Report::savePdf(pdf, l, rows)); });
        w.button(Command::Print)->click();
        Report::setPreviewHandler({});
        QProcess p;
        // pdftotext has to be installed; with "-" as output its layout text goes to standard
        // output.
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        // blanks, and how some fonts' blanks come out
        text.removeIf([](QChar ch) { return ch.isSpace() || ch.unicode() < 0x20; });
        QVERIFY2(text.contains(caption), qPrintable(text.left(400)));
        for (const QString &c : captions)
            QVERIFY2(text.contains(c), qPrintable(c));
        QVERIFY2(text.contains(u"합계"_s) && text.contains(amount), qPrintable(amount));
        // The printed criteria show the date kind's caption and the open range 2020/01/01~.
        QVERIFY2(text.contains(u"정산일자"_s) && text.contains(u"2020/01/01~"_s), qPrintable(text.left(300)));
        QVERIFY(cap.messages.isEmpty());
    }

    // A member user sees its own row only; its number fixed.
    void memberEdition()
    {
        AppContext().LoginMode = u"2"_s;
        PartySummaryScreen w(PartySummary::Party::Member);
        w.show();
        QCOMPARE(w.criteria()->edit(u"edt_SName1"_s)->text(), u"10001"_s);
        QVERIFY(!w.criteria()->edit(u"edt_SName1"_s)->isEnabled());
        w.search();
        // Only the logged-in member's row is returned.
        QCOMPARE(w.grid()->rowCount(), 1);
        QCOMPARE(w.grid()->value(0, u"CODE"_s).toString(), u"10001"_s);
    }
};

QTEST_MAIN(TestPartySummary)
#include "tst_partysummary.moc"

