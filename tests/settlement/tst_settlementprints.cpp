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

using namespace Qt::StringLiterals;

namespace {
// Formats an amount the way the papers are expected to print it: English grouping and no decimals,
// so 1234567.4 becomes "1,234,567".
QString money(double v) { return QLocale(QLocale::English).toString(v, 'f', 0); }
} // namespace

// Every test opens its own screen and presses buttons; the preview handler set in pdfPreview turns
// each paper into a PDF and keeps its text and rows, so a test reads back only the last paper
// printed.
class TestSettlementPrints : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    // Messages the screen shows are collected here, so tests compare their texts instead of
    // answering dialogs.
    MessageCapture &cap = suite.cap;
    // Lives for the whole run, so the PDFs pile up as out1.pdf, out2.pdf and so on.
    QTemporaryDir dir;
    // Page texts and rows of the latest preview; press empties both, so a button that prints
    // nothing leaves them empty rather than showing the previous paper.
    QStringList pages;
    QList<Report::Row> rows;
    // Numbers the PDF files and tells noPeriod whether any preview has run at all.
    int printed = 0;

    // Clicks the button with that object name after clearing the previous paper's results, and
    // fails the check when no such button exists.
    void press(SettlementPrintScreen &w, const char *name)
    {
        pages.clear();
        rows.clear();
        QPushButton *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->click();
    }
    // The key of the selected period; opening shows it is the first day of the month as yyyyMMdd.
    QString period(SettlementPrintScreen &w) { return w.periodCombo()->GetItemKey(); }
    // Runs a count with the period bound to :P, so the expected number of papers comes straight
    // from the tables the screen prints.
    int count(const QString &sql, const QString &period)
    {
        return Db::main().scalar(sql, {{u":P"_s, period}}).toInt();
    }

    // The counter is raised before the name is built, so the first paper is out1.pdf. Rows are
    // kept alongside the page texts so tests can pair page i with row i. Installed at start and
    // installed again after bufferGoesWhenPrintingFails replaces it.
    void pdfPreview()
    {
        Report::setPreviewHandler([this](const Report::Layout &l, const QList<Report::Row> &r) {
            const QString pdf = dir.filePath(u"out%1.pdf"_s.arg(++printed));
            QVERIFY(Report::savePdf(pdf, l, r));
            rows = r;
            pages = pdfPages(pdf);
        });
    }

private slots:
    // The suite starts only once the test database check has passed, and the PDF handler is in
    // place before any screen prints.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
        pdfPreview();
    }
    void cleanupTestCase()
    {
        // The handler captures this, so it is cleared before the test object goes away.
        Report::setPreviewHandler({});
        suite.stop();
    }
    void init()
    {
        // Reset first, then the center name and address are set again for every test; the papers
        // print this name at their foot, which the tests look for.
        suite.reset();
        AppContext().CompanyName = u"강남센터"_s;
        AppContext().LocalIp = u"192.168.0.10"_s;
    }

    void opening()
    {
        SettlementPrintScreen w;
        w.show();
        // A short wait lets the screen finish filling its controls before they are read.
        QTest::qWait(10);
        QCOMPARE(w.objectName(), u"FRMPAY90"_s);
        // closed monthly periods, newest first
        const QDate last = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
        // The newest closed period is last month: with today in December 2026, last is 2026-11-01,
        // shown as "2026/11월" and keyed as "20261101".
        QCOMPARE(w.periodCombo()->currentText(), last.toString(u"yyyy/MM"_s) + u"월"_s);
        QCOMPARE(period(w), last.toString(u"yyyyMMdd"_s));
        // The center cannot be changed on this screen.
        QVERIFY(!w.criteria()->combo(u"cb_SCenter"_s)->isEnabled());
        for (const char *hidden : {"btn_M_Print4", "btn_M_Print5", "btn_M_Print6", "btn_M_Excel6"})
            QVERIFY(!w.findChild<QPushButton *>(QString::fromLatin1(hidden))->isVisible());
        QVERIFY(w.findChild<QPushButton *>(u"btn_M_Print8"_s)->isVisible());
    }

    void lists()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        const QString p = period(w);
        press(w, "btn_M_Print1");
        QVERIFY(cap.texts().isEmpty());
        // Members expected on the list: monthly rows of the period for center 0001, leaving out
        // member number '0'.
        const int members = count(u"SELECT COUNT(*) FROM MY_SUDANG M JOIN DISTRIBU D ON (M.MS_DNO = D.D_NO) "
                                    "WHERE MS_DAY = :P AND MS_ISWEEK = 'M' AND MS_DNO <> '0' AND D.D_CENTER = '0001'"_s,
                                  p);
        QCOMPARE(rows.size(), members);
        QVERIFY(!pages.isEmpty());
        // The pages are joined so that values split across pages still count. The comparisons
        // assume the extracted text has no spaces, which is why the member name has its spaces
        // removed before it is searched for.
        const QString text = pages.join(QString());
        // With p = "20261101" this gives "2026년11월본사정산", the period as it appears in each paper's
        // title.
        const QString periodText = u"%1년%2월본사정산"_s.arg(p.left(4), p.mid(4, 2));
        QVERIFY2(text.contains(u"<"_s + periodText + u"전체내역서>"_s), qPrintable(text.left(300)));
        double hap = 0, pay = 0;
        for (const Report::Row &r : rows) {
            hap += r.value(u"MS_HAP"_s).toDouble();
            pay += r.value(u"MS_PAY"_s).toDouble();
            QVERIFY(text.contains(r.value(u"MS_DNO"_s).toString()));
        }
        // The total of MS_HAP must follow the word 합계 directly; the MS_PAY total only has to
        // appear somewhere.
        QVERIFY(text.contains(u"합계"_s + money(hap)));
        QVERIFY(text.contains(money(pay)));
        QVERIFY(text.contains(rows.first().value(u"MS_NAME"_s).toString().remove(QLatin1Char(' '))));
        QVERIFY(pages.last().contains(u"강남센터"_s));
        QVERIFY(pages.first().contains(u"수당월:"_s));

        // The itemised paper comes from the same members; its headings and the MS_BS1 total are
        // read back.
        press(w, "btn_M_Print2");
        const QString items = pages.join(QString());
        for (const char *h : {"예비수수료", "지원수수료", "분기성과급", "지사지원금", "위촉지원금", "수당합계", "세액합계"})
            QVERIFY2(items.contains(QString::fromUtf8(h)), h);
        QVERIFY(items.contains(u"<"_s + periodText + u"세부내역서>"_s));
        double bs1 = 0;
        for (const Report::Row &r : rows)
            bs1 += r.value(u"MS_BS1"_s).toDouble();
        QVERIFY(items.contains(money(bs1)));

        // a name prints only the members whose settlement name starts with it
        const QString name = rows.first().value(u"MS_NAME"_s).toString().trimmed();
        // Only the first two letters are typed, so every listed member must start with them; the
        // first member itself matches, so the list cannot come back empty.
        w.criteria()->setValue(u"edt_DName"_s, name.left(2));
        press(w, "btn_M_Print1");
        for (const Report::Row &r : rows)
            QVERIFY(r.value(u"MS_NAME"_s).toString().startsWith(name.left(2)));
        QVERIFY(!rows.isEmpty());
        // Printing fills PRN_BUFFER only while a paper is being made; it must be empty again
        // afterwards.
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM PRN_BUFFER"_s).toInt(), 0);
    }

    void individual()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        press(w, "btn_M_Print3");
        QVERIFY(cap.texts().isEmpty());
        // More than one member is needed so the one-page-per-member pairing is really exercised.
        QVERIFY(rows.size() > 1);
        QCOMPARE(pages.size(), rows.size()); // a page per member
        // Pages come out in the same order as rows, so page i belongs to member i.
        for (int i = 0; i < rows.size(); ++i) {
            const Report::Row &r = rows.at(i);
            const QString &page = pages.at(i);
            QVERIFY(page.contains(u"개인정산내역서"_s));
            QVERIFY(page.contains(u"회원번호:"_s + r.value(u"P_DNO"_s).toString()));
            QVERIFY(page.contains(money(r.value(u"MS_HAP"_s).toDouble())));
            // the entries' sum at their foot: the item amounts without "X"
            const double sum = Db::main()
                                   .scalar(u"SELECT COALESCE(SUM(SH_AMT), 0) FROM SU_HIS WHERE SH_WEEK = :W AND SH_ISWEEK = 'M' AND SH_SNO = :N "
                                             "AND SH_GUBUN NOT LIKE 'X%'"_s,
                                           {{u":W"_s, period(w)}, {u":N"_s, r.value(u"P_DNO"_s)}})
                                   .toDouble();
            // The foot total is worked out from SU_HIS for this member and period, leaving out the
            // entries whose kind starts with X.
            QVERIFY2(page.contains(u"합계"_s + money(sum)), qPrintable(page));
            QVERIFY(page.contains(u"강남센터"_s));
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
        // Invoices go only to the members with MS_GJIK = '1', one page each.
        const int invoices = count(u"SELECT COUNT(*) FROM MY_SUDANG M JOIN DISTRIBU D ON (M.MS_DNO = D.D_NO) "
                                     "WHERE MS_DAY = :P AND MS_ISWEEK = 'M' AND MS_DNO <> '0' AND D.D_CENTER = '0001' AND MS_GJIK = '1'"_s,
                                   p);
        QVERIFY(invoices > 0);
        QCOMPARE(rows.size(), invoices);
        QCOMPARE(pages.size(), invoices);
        for (int i = 0; i < rows.size(); ++i) {
            // The supply amount and VAT are derived from MS_PAY by the same SettlementPrint
            // function the paper uses.
            const auto a = SettlementPrint::invoiceAmounts(rows.at(i).value(u"MS_PAY"_s).toDouble());
            const QString &page = pages.at(i);
            // Each page holds the invoice twice, one copy for each party.
            QCOMPARE(page.count(u"세금계산서"_s), 2); // two copies
            QVERIFY(page.contains(u"(공급받는자보관용)"_s) && page.contains(u"(공급자보관용)"_s));
            QCOMPARE(page.count(u"판매알선수수료"_s), 2);
            // The blank-cell count for 11 digit cells is printed directly before the supply
            // digits. If it were 6 for a supply of 12345, the page would have to hold "612345".
            QVERIFY2(page.contains(QString::number(SettlementPrint::blankCells(a.supply, 11)) + QString::number(a.supply)), qPrintable(page));
            QVERIFY(page.contains(money(double(a.supply))));
            QVERIFY(page.contains(money(double(a.vat))));
            QVERIFY(page.contains(u"(주)누리네트웍스"_s));
            // SU_JDATE1 is yyyyMMdd, so 20261210 must print as "12/10".
            const QString day2 = rows.at(i).value(u"SU_JDATE1"_s).toString();
            QVERIFY(page.contains(day2.mid(4, 2) + u"/"_s + day2.mid(6, 2)));
        }
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM PRN_BUFFER"_s).toInt(), 0);

        press(w, "btn_M_Print8");
        // Receipts go to the MS_GJIK = '0' members who had something deducted (MS_MINUS > 0).
        const int receipts = count(u"SELECT COUNT(*) FROM MY_SUDANG M JOIN DISTRIBU D ON (M.MS_DNO = D.D_NO) "
                                     "WHERE MS_DAY = :P AND MS_ISWEEK = 'M' AND MS_DNO <> '0' AND D.D_CENTER = '0001' AND MS_GJIK = '0' "
                                     "AND MS_MINUS > 0"_s,
                                   p);
        QVERIFY(receipts > 0);
        QCOMPARE(pages.size(), receipts);
        // Member 10001's name appears on every receipt as its addressee.
        const QString head = Db::main().scalar(u"SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = '10001'"_s).toString();
        for (int i = 0; i < rows.size(); ++i) {
            const QString &page = pages.at(i);
            QVERIFY(page.contains(u"거주자의사업소득원천징수영수증"_s));
            QVERIFY(page.contains(money(rows.at(i).value(u"MS_HAP"_s).toDouble()))); // the gross amount
            QVERIFY(page.contains(u"3.0%"_s));
            QVERIFY(page.contains(head + u"귀하"_s));
            QVERIFY(page.contains(u"(940908)방판.외판"_s));
        }
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM PRN_BUFFER"_s).toInt(), 0);
    }

    // a preview that fails still leaves the buffer empty
    void bufferGoesWhenPrintingFails()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        Report::setPreviewHandler([](const Report::Layout &, const QList<Report::Row> &) {
            QVERIFY(Db::main().scalar(u"SELECT COUNT(*) FROM PRN_BUFFER"_s).toInt() > 0);
            throw std::runtime_error("printer gone");
        });
        press(w, "btn_M_Print8");
        QCOMPARE(cap.texts().size(), 1); // the failure told
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM PRN_BUFFER"_s).toInt(), 0);
        pdfPreview();
    }

    void spreadsheets()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        // Spreadsheets are written into a temporary folder, and the opener is replaced by one that
        // succeeds without opening anything.
        QTemporaryDir out;
        Exporter::setExportFolder(out.path());
        Exporter::setOpener([](const QString &) { return true; });
        press(w, "btn_M_Excel1");
        QCOMPARE(cap.texts(), QStringList{u"엑셀로 변환되었습니다."_s});
        const Sheet sheet = SheetReader::read(Exporter::lastFile());
        // Cells are addressed from 1, so row 1 holds the headings and row 2 the first member.
        QCOMPARE(sheet.text(1, 1), u"회원No"_s);
        QCOMPARE(sheet.text(1, 8), u"은행코드"_s);
        // The bank code in column 8 must be stored as text (or be empty), not as a number.
        QVERIFY(!sheet.cell(2, 8)->isNumber || sheet.text(2, 8).isEmpty());
        cap.reset();
        press(w, "btn_M_Excel2");
        QCOMPARE(cap.texts(), QStringList{u"엑셀로 변환되었습니다."_s});
        const Sheet items = SheetReader::read(Exporter::lastFile());
        QCOMPARE(items.text(1, 3), u"예비수수료"_s);
        // The export folder is left pointing at out, which is deleted when the test returns.
        Exporter::setOpener({});
    }

    void noPeriod()
    {
        SettlementPrintScreen w;
        w.show();
        QTest::qWait(10);
        // An empty period list means there is no closed period to print.
        w.periodCombo()->setItems({}, {});
        for (const char *b : {"btn_M_Print1", "btn_M_Excel1", "btn_M_Print2", "btn_M_Excel2", "btn_M_Print3", "btn_M_Print7", "btn_M_Print8"}) {
            cap.reset();
            press(w, b);
            QCOMPARE(cap.texts(), QStringList{u"정산처리를 하지 않았습니다."_s});
            // press has just cleared rows and nothing may have refilled them, so no button
            // produced a paper.
            QCOMPARE(printed > 0 ? rows.size() : 0, 0);
        }
    }
};

QTEST_MAIN(TestSettlementPrints)
#include "tst_settlementprints.moc"

