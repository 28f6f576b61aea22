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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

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
        QTest::newRow("members") << 0 << s("회원(HM)집계") << QStringList{s("회원No"), s("판매수량"), s("판매PV"), s("고객수"), s("추천수")};
        QTest::newRow("customers") << 1 << s("고객집계") << QStringList{s("고객No"), s("고객명"), s("판매금액")};
    }
    void printsAsShown()
    {
        QFETCH(int, party);
        QFETCH(QString, caption);
        QFETCH(QStringList, captions);
        PartySummaryScreen w{PartySummary::Party(party)};
        w.show();
        QCOMPARE(w.criteria()->combo(s("cb_DateType"))->GetItemKey(), s("O_JUNGDATE"));
        QVERIFY(!w.criteria()->combo(s("cb_Center"))->isEnabled());
        w.criteria()->setValue(s("edt_SDate1"), s("2020/01/01"));
        w.search();
        w.grid()->ensureFooter();
        const QString table = party == 0 ? s("DISTRIBU WHERE D_GUBUN = '2' AND") : s("ACCOUNT WHERE");
        const int everyone = Db::main().scalar(s("SELECT COUNT(*) FROM ") + table + s(" D_CENTER = '0001'")).toInt();
        QCOMPARE(w.grid()->footerText(1), s("%1 건").arg(everyone));
        const QString amount = w.grid()->footerText(3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(s("summary.pdf"));
        Report::setPreviewHandler([&](const Report::Layout &l, const QList<Report::Row> &rows) { QVERIFY(Report::savePdf(pdf, l, rows)); });
        w.button(Command::Print)->click();
        Report::setPreviewHandler({});
        QProcess p;
        p.start(s("pdftotext"), {s("-layout"), pdf, s("-")});
        QVERIFY(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        // blanks, and how some fonts' blanks come out
        text.removeIf([](QChar ch) { return ch.isSpace() || ch.unicode() < 0x20; });
        QVERIFY2(text.contains(caption), qPrintable(text.left(400)));
        for (const QString &c : captions)
            QVERIFY2(text.contains(c), qPrintable(c));
        QVERIFY2(text.contains(s("합계")) && text.contains(amount), qPrintable(amount));
        QVERIFY2(text.contains(s("정산일자")) && text.contains(s("2020/01/01~")), qPrintable(text.left(300)));
        QVERIFY(cap.messages.isEmpty());
    }

    // A member user sees its own row only; its number fixed.
    void memberEdition()
    {
        AppContext().LoginMode = s("2");
        PartySummaryScreen w(PartySummary::Party::Member);
        w.show();
        QCOMPARE(w.criteria()->edit(s("edt_SName1"))->text(), s("10001"));
        QVERIFY(!w.criteria()->edit(s("edt_SName1"))->isEnabled());
        w.search();
        QCOMPARE(w.grid()->rowCount(), 1);
        QCOMPARE(w.grid()->value(0, s("CODE")).toString(), s("10001"));
    }
};

QTEST_MAIN(TestPartySummary)
#include "tst_partysummary.moc"
