// 정산출력물 on screen, on the demo data: each paper rendered to PDF and read
// back (titles, names, amounts and sums, the pages per member or document,
// the invoice's digit cells and 공란, the center's name at the foot), the
// spreadsheets with their headings and the bank code as text, the print
// buffer empty after every paper, and no period answered for every button.
#include "core/appcontext.h"
#include "core/sheetreader.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/exporter.h"
#include "kit/report.h"
#include "pdftext.h"
#include "screensuite.h"
#include "settlement/printlogic.h"
#include "settlement/settlementprints.h"

#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString money(double v) { return QLocale(QLocale::English).toString(v, 'f', 0); }
} // namespace

class TestSettlementPrints : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;
    QTemporaryDir dir;
    QStringList pages;
    QList<Report::Row> rows;
    int printed = 0;

    void press(SettlementPrintScreen &w, const char *name)
    {
        pages.clear();
        rows.clear();
        QPushButton *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->click();
    }
    QString period(SettlementPrintScreen &w) { return w.periodCombo()->GetItemKey(); }
    int count(const QString &sql, const QString &period)
    {
        return Db::main().scalar(sql, {{s(":P"), period}}).toInt();
    }

    void pdfPreview()
    {
        Report::setPreviewHandler([this](const Report::Layout &l, const QList<Report::Row> &r) {
            const QString pdf = dir.filePath(s("out%1.pdf").arg(++printed));
            QVERIFY(Report::savePdf(pdf, l, r));
            rows = r;
            pages = pdfPages(pdf);
        });
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
        pdfPreview();
    }
    void cleanupTestCase()
    {
        Report::setPreviewHandler({});
        suite.stop();
    }
    void init()
    {
        suite.reset();
        AppContext().CompanyName = s("강남센터");
        AppContext().LocalIp = s("192.168.0.10");
    }

    void opening()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), s("FRMPAY90"));
        // closed monthly periods, newest first
        const QDate last = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-2);
        QCOMPARE(w.periodCombo()->currentText(), last.toString(s("yyyy/MM")) + s("월"));
        QCOMPARE(period(w), last.toString(s("yyyyMMdd")));
        QVERIFY(!w.criteria()->combo(s("cb_SCenter"))->isEnabled());
        for (const char *hidden : {"btn_M_Print4", "btn_M_Print5", "btn_M_Print6", "btn_M_Excel6"})
            QVERIFY(!w.findChild<QPushButton *>(QString::fromLatin1(hidden))->isVisible());
        QVERIFY(w.findChild<QPushButton *>(s("btn_M_Print8"))->isVisible());
    }

    void lists()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        const QString p = period(w);
        press(w, "btn_M_Print1");
        QVERIFY(cap.texts().isEmpty());
        const int members = count(s("SELECT COUNT(*) FROM MY_SUDANG M JOIN DISTRIBU D ON (M.MS_DNO = D.D_NO) "
                                    "WHERE MS_DAY = :P AND MS_ISWEEK = 'M' AND MS_DNO <> '0' AND D.D_CENTER = '0001'"),
                                  p);
        QCOMPARE(rows.size(), members);
        QVERIFY(!pages.isEmpty());
        const QString text = pages.join(QString());
        const QString periodText = s("%1년%2월본사정산").arg(p.left(4), p.mid(4, 2));
        QVERIFY2(text.contains(s("<") + periodText + s("전체내역서>")), qPrintable(text.left(300)));
        double hap = 0, pay = 0;
        for (const Report::Row &r : rows) {
            hap += r.value(s("MS_HAP")).toDouble();
            pay += r.value(s("MS_PAY")).toDouble();
            QVERIFY(text.contains(r.value(s("MS_DNO")).toString()));
        }
        QVERIFY(text.contains(s("합계") + money(hap)));
        QVERIFY(text.contains(money(pay)));
        QVERIFY(text.contains(rows.first().value(s("MS_NAME")).toString().remove(QLatin1Char(' '))));
        QVERIFY(pages.last().contains(s("강남센터")));
        QVERIFY(pages.first().contains(s("수당월:")));

        press(w, "btn_M_Print2");
        const QString items = pages.join(QString());
        for (const char *h : {"예비수수료", "지원수수료", "분기성과급", "지사지원금", "위촉지원금", "수당합계", "세액합계"})
            QVERIFY2(items.contains(s(h)), h);
        QVERIFY(items.contains(s("<") + periodText + s("세부내역서>")));
        double bs1 = 0;
        for (const Report::Row &r : rows)
            bs1 += r.value(s("MS_BS1")).toDouble();
        QVERIFY(items.contains(money(bs1)));

        // a name prints only the members whose settlement name starts with it
        const QString name = rows.first().value(s("MS_NAME")).toString().trimmed();
        w.criteria()->setValue(s("edt_DName"), name.left(2));
        press(w, "btn_M_Print1");
        for (const Report::Row &r : rows)
            QVERIFY(r.value(s("MS_NAME")).toString().startsWith(name.left(2)));
        QVERIFY(!rows.isEmpty());
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM PRN_BUFFER")).toInt(), 0);
    }

    void individual()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        press(w, "btn_M_Print3");
        QVERIFY(cap.texts().isEmpty());
        QVERIFY(rows.size() > 1);
        QCOMPARE(pages.size(), rows.size()); // a page per member
        for (int i = 0; i < rows.size(); ++i) {
            const Report::Row &r = rows.at(i);
            const QString &page = pages.at(i);
            QVERIFY(page.contains(s("개인정산내역서")));
            QVERIFY(page.contains(s("회원번호:") + r.value(s("P_DNO")).toString()));
            QVERIFY(page.contains(money(r.value(s("MS_HAP")).toDouble())));
            // the entries' sum at their foot: the item amounts without "X"
            const double sum = Db::main()
                                   .scalar(s("SELECT COALESCE(SUM(SH_AMT), 0) FROM SU_HIS WHERE SH_WEEK = :W AND SH_ISWEEK = 'M' AND SH_SNO = :N "
                                             "AND SH_GUBUN NOT LIKE 'X%'"),
                                           {{s(":W"), period(w)}, {s(":N"), r.value(s("P_DNO"))}})
                                   .toDouble();
            QVERIFY2(page.contains(s("합계") + money(sum)), qPrintable(page));
            QVERIFY(page.contains(s("강남센터")));
        }
    }

    void taxDocuments()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        const QString p = period(w);
        press(w, "btn_M_Print7");
        QVERIFY(cap.texts().isEmpty());
        const int invoices = count(s("SELECT COUNT(*) FROM MY_SUDANG M JOIN DISTRIBU D ON (M.MS_DNO = D.D_NO) "
                                     "WHERE MS_DAY = :P AND MS_ISWEEK = 'M' AND MS_DNO <> '0' AND D.D_CENTER = '0001' AND MS_GJIK = '1'"),
                                   p);
        QVERIFY(invoices > 0);
        QCOMPARE(rows.size(), invoices);
        QCOMPARE(pages.size(), invoices);
        for (int i = 0; i < rows.size(); ++i) {
            const auto a = SettlementPrint::invoiceAmounts(rows.at(i).value(s("MS_PAY")).toDouble());
            const QString &page = pages.at(i);
            QCOMPARE(page.count(s("세금계산서")), 2); // two copies
            QVERIFY(page.contains(s("(공급받는자보관용)")) && page.contains(s("(공급자보관용)")));
            QCOMPARE(page.count(s("판매알선수수료")), 2);
            QVERIFY2(page.contains(QString::number(SettlementPrint::blankCells(a.supply, 11)) + QString::number(a.supply)), qPrintable(page));
            QVERIFY(page.contains(money(double(a.supply))));
            QVERIFY(page.contains(money(double(a.vat))));
            QVERIFY(page.contains(s("(주)누리네트웍스")));
            const QString day2 = rows.at(i).value(s("SU_JDATE1")).toString();
            QVERIFY(page.contains(day2.mid(4, 2) + s("/") + day2.mid(6, 2)));
        }
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM PRN_BUFFER")).toInt(), 0);

        press(w, "btn_M_Print8");
        const int receipts = count(s("SELECT COUNT(*) FROM MY_SUDANG M JOIN DISTRIBU D ON (M.MS_DNO = D.D_NO) "
                                     "WHERE MS_DAY = :P AND MS_ISWEEK = 'M' AND MS_DNO <> '0' AND D.D_CENTER = '0001' AND MS_GJIK = '0' "
                                     "AND MS_MINUS > 0"),
                                   p);
        QVERIFY(receipts > 0);
        QCOMPARE(pages.size(), receipts);
        const QString head = Db::main().scalar(s("SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = '10001'")).toString();
        for (int i = 0; i < rows.size(); ++i) {
            const QString &page = pages.at(i);
            QVERIFY(page.contains(s("거주자의사업소득원천징수영수증")));
            QVERIFY(page.contains(money(rows.at(i).value(s("MS_HAP")).toDouble()))); // the gross amount
            QVERIFY(page.contains(s("3.0%")));
            QVERIFY(page.contains(head + s("귀하")));
            QVERIFY(page.contains(s("(940908)방판.외판")));
        }
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM PRN_BUFFER")).toInt(), 0);
    }

    // a preview that fails still leaves the buffer empty
    void bufferGoesWhenPrintingFails()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        Report::setPreviewHandler([](const Report::Layout &, const QList<Report::Row> &) {
            QVERIFY(Db::main().scalar(s("SELECT COUNT(*) FROM PRN_BUFFER")).toInt() > 0);
            throw std::runtime_error("printer gone");
        });
        press(w, "btn_M_Print8");
        QCOMPARE(cap.texts().size(), 1); // the failure told
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM PRN_BUFFER")).toInt(), 0);
        pdfPreview();
    }

    void spreadsheets()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        QTemporaryDir out;
        Exporter::setExportFolder(out.path());
        Exporter::setOpener([](const QString &) { return true; });
        press(w, "btn_M_Excel1");
        QCOMPARE(cap.texts(), QStringList{s("엑셀로 변환되었습니다.")});
        const Sheet sheet = SheetReader::read(Exporter::lastFile());
        QCOMPARE(sheet.text(1, 1), s("회원No"));
        QCOMPARE(sheet.text(1, 8), s("은행코드"));
        QVERIFY(!sheet.cell(2, 8)->isNumber || sheet.text(2, 8).isEmpty());
        cap.reset();
        press(w, "btn_M_Excel2");
        QCOMPARE(cap.texts(), QStringList{s("엑셀로 변환되었습니다.")});
        const Sheet items = SheetReader::read(Exporter::lastFile());
        QCOMPARE(items.text(1, 3), s("예비수수료"));
        Exporter::setOpener({});
    }

    void noPeriod()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        w.periodCombo()->setItems({}, {});
        for (const char *b : {"btn_M_Print1", "btn_M_Excel1", "btn_M_Print2", "btn_M_Excel2", "btn_M_Print3", "btn_M_Print7", "btn_M_Print8"}) {
            cap.reset();
            press(w, b);
            QCOMPARE(cap.texts(), QStringList{s("정산처리를 하지 않았습니다.")});
            QCOMPARE(printed > 0 ? rows.size() : 0, 0);
        }
    }
};

QTEST_MAIN(TestSettlementPrints)
#include "tst_settlementprints.moc"
