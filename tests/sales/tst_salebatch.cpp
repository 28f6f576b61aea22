// 판매승인 and 영수증출력 on screen: the default searches, the ticks, the
// detail grids, approve/withdraw, print/취소 and the purchase statement.
#include "core/appcontext.h"
#include "core/querymodel.h"
#include "core/sheetreader.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "kit/report.h"
#include "sales/receiptreport.h"
#include "sales/salebatch.h"
#include "sales/salebatchlogic.h"
#include "screensuite.h"

#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
using SaleLogic::SaleSearch;
// Formats today plus offset days as yyyyMMdd. It uses the real current date, not the date passed
// to suite.start.
QString day(int offset) { return QDate::currentDate().addDays(offset).toString(u"yyyyMMdd"_s); }

// The five newest sales of center 0001, dated today, paid, in a known state.
QStringList prepare(const QStringList &use, const QStringList &printed = {})
{
    Connection &c = Db::main();
    QStringList onos;
    // Takes the five highest sale numbers of center 0001, highest first.
    QSqlQuery q = c.exec(u"SELECT O_ONO FROM SSOMT WHERE O_CENCODE = '0001' ORDER BY O_ONO DESC"_s);
    while (q.next() && onos.size() < 5)
        onos << q.value(0).toString();
    // Releases the SELECT before the same connection runs updates.
    q.finish();
    // Together with the next update, this moves every sale dated day(-30) or later back to
    // day(-40). A sale dated today first becomes day(-30) and then day(-40). Afterwards only the
    // five chosen below carry today's date.
    c.exec(u"UPDATE SSOMT SET O_DATE = :D WHERE O_DATE >= :D"_s, {{u":D"_s, day(-30)}});
    c.exec(u"UPDATE SSOMT SET O_DATE = :OLD WHERE O_DATE >= :D"_s, {{u":OLD"_s, day(-40)}, {u":D"_s, day(-30)}});
    // Sale i gets use[i], paid status '1', today's date, and printed[i] as its print mark. A
    // missing or empty mark is stored as NULL.
    for (int i = 0; i < onos.size(); ++i)
        c.exec(u"UPDATE SSOMT SET O_USE = :U, O_OUTSTATUS = '1', O_DATE = :D, O_PRNYN = :P WHERE O_ONO = :O"_s,
               {{u":U"_s, use.value(i)}, {u":D"_s, day(0)}, {u":P"_s, printed.value(i).isEmpty() ? QVariant() : printed.value(i)},
                {u":O"_s, onos[i]}});
    // Returned in the same highest-first order that the slots index into.
    return onos;
}

QString use(const QString &ono)
{
    return Db::main().scalar(u"SELECT O_USE FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString();
}
QString printedMark(const QString &ono)
{
    // A NULL mark is read as an empty string, so unprinted sales compare equal to QString().
    return Db::main().scalar(u"SELECT COALESCE(O_PRNYN, '') FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString();
}
QStringList keys(SaleBatchScreen &w)
{
    QStringList k;
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        k << w.keyOfRow(r);
    return k;
}
void tick(SaleBatchScreen &w, const QString &ono)
{
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        if (w.keyOfRow(r) == ono)
            w.grid()->setValue(r, u"CHK"_s, u"Y"_s);
}
// Returns null if the screen has no child of that name. printAndClear relies on this for the
// approve button.
QPushButton *button(SaleBatchScreen &w, const char *name) { return w.findChild<QPushButton *>(QString::fromUtf8(name)); }
} // namespace

// ScreenSuite supplies the database and the message capture. previews keeps the rows of each
// preview in the order the previews were shown.
class TestSaleBatch : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;
    QList<QList<Report::Row>> previews;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(QDate(2026, 12, 12));
        // Records each preview's rows instead of showing them, so a slot can count previews and
        // inspect their content.
        Report::setPreviewHandler([this](const Report::Layout &, const QList<Report::Row> &rows) { previews << rows; });
    }
    void cleanupTestCase()
    {
        Report::setPreviewHandler({});
        suite.stop();
    }
    void init()
    {
        suite.reset();
        previews.clear();
        // Sets this workstation's address before each slot. printAndClear adds a buffer row for a
        // different address and checks that it survives.
        AppContext().LocalIp = u"10.0.0.7"_s;
    }

    // The first search lists what each screen is for: paid sales not yet
    // approved, approved sales not yet printed; the lines and payments follow
    // the focused sale.
    void defaultSearches_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected"); // of the prepared five, newest first
        // The strings are indexes into prepare's list. Approval expects the unapproved sales 0, 2
        // and 4. Receipt expects only 1, because 3 is already marked printed.
        QTest::newRow("판매승인") << int(SaleSearch::Approval) << QStringList{u"0"_s, u"2"_s, u"4"_s};
        QTest::newRow("영수증출력") << int(SaleSearch::Receipt) << QStringList{u"1"_s};
    }
    void defaultSearches()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        const QStringList onos = prepare({u"0"_s, u"1"_s, u"0"_s, u"1"_s, u"0"_s}, {QString(), QString(), QString(), u"Y"_s, QString()});
        // an unpaid one is not approved from the default search
        Db::main().exec(u"UPDATE SSOMT SET O_OUTSTATUS = '0' WHERE O_ONO = :O"_s, {{u":O"_s, onos[2]}});
        SaleBatchScreen w{SaleSearch(kind)};
        w.show();
        w.search();
        QVERIFY2(cap.texts().isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        QStringList want;
        for (const QString &i : expected)
            if (!(kind == int(SaleSearch::Approval) && i == u"2"_s))
                want << onos[i.toInt()];
        QCOMPARE(keys(w), want);
        QCOMPARE(w.grid()->value(0, u"CHK"_s).toString(), u"N"_s);
        // The lines and payments grids follow the first row, which the search leaves focused.
        QCOMPARE(w.linesGrid()->rowCount(),
                 Db::main().scalar(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, want[0]}}).toInt());
        QCOMPARE(w.paymentsGrid()->rowCount(),
                 Db::main().scalar(u"SELECT COUNT(*) FROM SSOCT WHERE C_ONO = :O"_s, {{u":O"_s, want[0]}}).toInt());
        QCOMPARE(w.linesGrid()->value(0, u"D_ONO"_s).toString(), want[0]);
        if (kind == int(SaleSearch::Approval)) {
            // 입금구분 "0.전체" lists the unpaid one too
            w.criteria()->setValue(u"cb_OutStatus"_s, QString());
            w.search();
            QVERIFY(keys(w).contains(onos[2]));
        }
    }

    // Criteria of the header searches: product criteria pick sales having
    // such a line; 출력유무 treats a missing mark as not printed.
    void headerCriteria_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        // Every row starts from cleared dates and use, print and paid criteria, so the expected
        // count follows from its one condition against center 0001.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("condition");
        QTest::newRow("product code") << int(SaleSearch::Approval) << u"edt_GoodCode"_s << u"10001"_s
                                      << u"O_ONO IN (SELECT D_ONO FROM SSODT WHERE D_GCODE = '10001')"_s;
        // A typed '%' is escaped with '!'. It matches only names containing a percent sign, not
        // every name.
        QTest::newRow("product name literal %") << int(SaleSearch::Approval) << u"edt_GoodName"_s << u"%"_s
                                                << u"O_ONO IN (SELECT D_ONO FROM SSODT WHERE D_GNAME LIKE '%!%%' ESCAPE '!')"_s;
        QTest::newRow("number prefix") << int(SaleSearch::Approval) << u"edt_ONO"_s << u"2612"_s << u"O_ONO LIKE '2612%'"_s;
        QTest::newRow("printed") << int(SaleSearch::Receipt) << u"cb_Prn"_s << u"2"_s << u"O_PRNYN = 'Y'"_s;
        QTest::newRow("not printed") << int(SaleSearch::Receipt) << u"cb_Prn"_s << u"1"_s << u"COALESCE(O_PRNYN, '') <> 'Y'"_s;
        // The quotes are taken as part of the value. No sale matches it, which the condition "1 =
        // 0" expresses as zero rows.
        QTest::newRow("hostile text") << int(SaleSearch::Receipt) << u"edt_SName"_s << u"' OR 1=1 --"_s << u"1 = 0"_s;
    }
    void headerCriteria()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, condition);
        prepare({u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s}, {u"Y"_s, QString(), QString(), QString(), QString()});
        SaleBatchScreen w{SaleSearch(kind)};
        w.show();
        for (const char *k : {"edt_SDate1", "edt_SDate2", "cb_Use", "cb_Prn", "cb_OutStatus"})
            w.criteria()->setValue(QString::fromUtf8(k), QString());
        w.criteria()->setValue(key, value);
        w.search();
        QVERIFY2(cap.texts().isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        const int expected = Db::main().scalar(u"SELECT COUNT(*) FROM SSOMT WHERE O_CENCODE = '0001' AND "_s + condition).toInt();
        // The model fetches rows lazily. Everything is fetched before the count is compared.
        while (w.model()->canFetchMore())
            w.model()->fetchMore();
        QCOMPARE(w.grid()->rowCount(), expected);
    }

    // 승인 takes the ticked rows not yet approved, 취소 the ticked approved ones;
    // a double click in the lines approves; nothing ticked still commits.
    void approveAndWithdraw()
    {
        const QStringList onos = prepare({u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s});
        SaleBatchScreen w(SaleSearch::Approval);
        w.show();
        // Clearing the use criterion lists approved and unapproved sales together.
        w.criteria()->setValue(u"cb_Use"_s, QString());
        w.search();
        QCOMPARE(keys(w).mid(0, 5), onos);
        tick(w, onos[0]);
        tick(w, onos[1]);
        cap.reset();
        // F4 approves. Of the two ticked sales, 0 goes from unapproved to approved and 1 was
        // already approved. O_OKUSER records the acting user's code.
        QTest::keyClick(w.grid()->view(), Qt::Key_F4);
        QCOMPARE(cap.texts(), QStringList{u"판매를 승인 하시겠습니까?"_s});
        QCOMPARE(use(onos[0]), u"1"_s);
        QCOMPARE(Db::main().scalar(u"SELECT O_OKUSER FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, onos[0]}}).toString(), u"10001"_s);
        // After the action the screen searches again, so every tick is cleared.
        QCOMPARE(w.grid()->tickedRows(), QList<int>{}); // searched again
        tick(w, onos[1]);
        tick(w, onos[2]);
        cap.answer = QMessageBox::No;
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(use(onos[1]), u"1"_s); // No: nothing done
        cap.answer = QMessageBox::Yes;
        // F6 withdraws the ticked approved sale 1. Sale 2 is unapproved and stays unchanged.
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(use(onos[1]), u"0"_s);
        QCOMPARE(use(onos[2]), u"0"_s);
        // a double click in the lines approves the ticked ones
        tick(w, onos[3]);
        // A double click in the lines grid approves the ticked header rows, here sale 3.
        emit w.linesGrid()->doubleClicked(0);
        QCOMPARE(use(onos[3]), u"1"_s);
        // nothing ticked
        cap.reset();
        // With nothing ticked, the command still asks and commits, leaving every sale as it was.
        button(w, "btn_Approve")->click();
        QCOMPARE(cap.texts(), QStringList{u"판매를 승인 하시겠습니까?"_s});
    }

    void failureOnTheThirdOfFive()
    {
        const QStringList onos = prepare({u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s});
        SaleBatchScreen w(SaleSearch::Approval);
        w.show();
        w.search();
        // A click on the first header section ticks every row.
        emit w.grid()->view()->horizontalHeader()->sectionClicked(0); // every row ticked
        QCOMPARE(w.grid()->tickedRows().size(), w.grid()->rowCount());
        {
            // The fault makes the update of sale 2 fail and lasts only until the end of this
            // block. All five sales stay unapproved, so the earlier updates are rolled back too.
            FaultTrigger fault(Db::main(), u"UPDATE"_s, u"SSOMT"_s, u"NEW.O_ONO = '%1'"_s.arg(onos[2]));
            button(w, "btn_Approve")->click();
        }
        QVERIFY2(cap.texts().last().startsWith(u"수정 실패\r\n\r\n"_s), qPrintable(cap.texts().last()));
        QVERIFY(cap.texts().last().contains(u"injected fault"_s));
        for (const QString &ono : onos)
            QCOMPARE(use(ono), u"0"_s);
        // a sale deleted after the search is named
        Db::main().exec(u"DELETE FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, onos[4]}});
        button(w, "btn_Approve")->click();
        QCOMPARE(cap.texts().last(), u"수정 실패\r\n\r\n["_s + onos[4] + u"] 판매가 삭제되었습니다."_s);
        QCOMPARE(use(onos[0]), u"0"_s);
    }

    // 출력 buffers the ticked sales under this workstation's key, previews
    // them, marks them printed and empties the buffer; 취소 takes marks off.
    void printAndClear()
    {
        const QStringList onos = prepare({u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s});
        // another workstation's buffer stays as it is
        Db::main().exec(u"INSERT INTO PRN_BUFFER (P_IP, P_SN, P_KEY) VALUES ('10002' || '10.0.0.9', 1, :O)"_s, {{u":O"_s, onos[3]}});
        SaleBatchScreen w(SaleSearch::Receipt);
        w.show();
        QVERIFY(!button(w, "btn_Approve"));
        w.search();
        QCOMPARE(keys(w), onos.mid(0, 4));
        tick(w, onos[2]);
        tick(w, onos[0]);
        // F9, as the caption "출력(F9)" says, prints like the button
        QVERIFY(previews.isEmpty());
        // Sale 2 was ticked before sale 0, yet the preview lists 0 first in grid order. P_SN
        // numbers the rows from 1 in that order.
        QTest::keyClick(w.grid()->view(), Qt::Key_F9);
        QCOMPARE(cap.texts().first(), u"영수증을 출력 하시겠습니까?"_s);
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews[0].size(), 2);
        QCOMPARE(previews[0][0].value(u"O_ONO"_s).toString(), onos[0]); // grid order
        QCOMPARE(previews[0][1].value(u"P_SN"_s).toInt(), 2);
        QCOMPARE(printedMark(onos[0]), u"Y"_s);
        QCOMPARE(printedMark(onos[2]), u"Y"_s);
        QCOMPARE(printedMark(onos[1]), QString());
        // This workstation's rows are removed after the preview. Only the other workstation's row
        // remains.
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM PRN_BUFFER"_s).toInt(), 1);
        // The default print criterion lists only unprinted sales, so the two just marked leave the
        // list.
        QCOMPARE(keys(w), (QStringList{onos[1], onos[3]})); // searched again, the printed ones gone
        // nothing ticked: an empty preview, nothing marked
        button(w, "btn_Print")->click();
        QCOMPARE(previews.size(), 2);
        QVERIFY(previews[1].isEmpty());
        QCOMPARE(printedMark(onos[1]), QString());
        // 취소 skips the ticked rows that are not marked
        w.criteria()->setValue(u"cb_Prn"_s, u"0"_s);
        w.search();
        tick(w, onos[0]);
        tick(w, onos[1]);
        QCOMPARE(w.grid()->value(0, u"O_PRNYN"_s).toString(), u"Y"_s);
        cap.reset();
        // Only ticked sales that are marked lose their mark. Sale 1 is unmarked and skipped, and
        // sale 2, not ticked, keeps its mark.
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts().first(), u"출력을 취소 하시겠습니까?"_s);
        QCOMPARE(printedMark(onos[0]), QString());
        QCOMPARE(printedMark(onos[2]), u"Y"_s);
        Db::main().exec(u"DELETE FROM PRN_BUFFER"_s);
    }

    // The statement of a sale whose lines fill two pages: title, lines and the
    // sale's own three totals on each page.
    void statementOverTwoPages()
    {
        Connection &c = Db::main();
        const QString ono = prepare({u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s})[0];
        // The totals are given distinct values so each one can be found on every page.
        c.exec(u"UPDATE SSOMT SET O_PRICE = 1234500, O_VAT = 123450, O_AMOUNT = 1357950 WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        const QString first = c.scalar(u"SELECT MIN(D_SERIALNO) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toString();
        for (int i = 0; i < 25; ++i)
            c.exec(u"INSERT INTO SSODT (D_ONOSN, D_ONO, D_SERIALNO, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV, D_TYPE1, D_TYPE2) "
                     "SELECT :K, D_ONO, :N, D_GCODE, :G, 1, 1000, 1000, 0, 0, '', '' FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = :F"_s,
                   {{u":K"_s, ono + QString::number(100 + i)}, {u":N"_s, 100 + i}, {u":G"_s, u"줄상품%1"_s.arg(i)}, {u":O"_s, ono}, {u":F"_s, first}});
        const QList<QVariantMap> rows = SaleBatch::fillBuffer(c, u"pdf"_s, {ono}, nullptr);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"statement.pdf"_s);
        QVERIFY(Report::savePdf(pdf, ReceiptReport::layout(c), rows));
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        text.remove(QLatin1Char(' '));
        text.remove(QLatin1Char('?'));
        text.remove(QChar(0x01)); // how some fonts' blanks come out
        // pdftotext separates pages with form feeds.
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        for (const QString &page : pages) {
            QVERIFY2(page.contains(u"구매내역서"_s), qPrintable(page));
            QVERIFY(page.contains(ono));
            for (const char *total : {"1,234,500", "123,450", "1,357,950"})
                QVERIFY2(page.contains(QString::fromUtf8(total)), total);
        }
        // The first inserted line lands on page one and the last on page two.
        QVERIFY(pages[0].contains(u"줄상품0"_s));
        QVERIFY(pages[1].contains(u"줄상품24"_s));
        c.exec(u"DELETE FROM PRN_BUFFER"_s);
    }

    // 엑셀 takes the grid entered last.
    void exportsTheGridEnteredLast()
    {
        QTemporaryDir dir;
        // Exports go to a temporary folder. The opener records each file instead of launching a
        // program.
        Exporter::setExportFolder(dir.path());
        QStringList opened;
        Exporter::setOpener([&](const QString &f) {
            opened << f;
            return true;
        });
        const QStringList onos = prepare({u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s});
        SaleBatchScreen w(SaleSearch::Approval);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.search();
        w.linesGrid()->view()->setFocus();
        // lastGrid follows keyboard focus. QTRY waits for the focus change to be delivered.
        QTRY_COMPARE(w.lastGrid(), w.linesGrid());
        QTest::keyClick(w.linesGrid()->view(), Qt::Key_F8);
        QCOMPARE(opened.size(), 1);
        Sheet sheet = SheetReader::read(opened.last());
        // Cells are numbered from 1 and row 1 holds the headers, so row 2 is the first data row.
        QCOMPARE(sheet.text(1, 4), u"상품명"_s);
        QCOMPARE(sheet.text(2, 1), onos[0]);
        w.activateWindow(); // back from the spreadsheet program
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid()->view()->setFocus();
        QTRY_COMPARE(w.lastGrid(), w.grid());
        QTest::keyClick(w.grid()->view(), Qt::Key_F8);
        QCOMPARE(opened.size(), 2);
        sheet = SheetReader::read(opened.last());
        // The main grid's tick column is not exported. Its first exported column is the approval
        // flag, and the sale number falls in column 3.
        QCOMPARE(sheet.text(1, 1), u"승인"_s); // the tick column is not exported
        QCOMPARE(sheet.text(2, 3), onos[0]);
        // Clears the opener so no later test depends on this slot's lambda.
        Exporter::setOpener({});
    }
};

QTEST_MAIN(TestSaleBatch)
#include "tst_salebatch.moc"

