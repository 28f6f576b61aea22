// 고객정보 driven offscreen: its criteria, the sales and lines that follow
// the focused rows, 엑셀 of the sale grid entered last, the sale buttons with
// their rights, and the sale deletion's refusals and questions.
#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/sheetreader.h"
#include "customers/customerinfo.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "sales/salepanels.h"
#include "modal.h"
#include "screensuite.h"

#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

// One ScreenSuite serves all tests: started once, reset before each test and stopped at the end;
// cap records the message boxes shown and supplies the answer given to questions.
class TestCustomerInfo : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

    // Every query goes through the main connection, which the screen under test also uses.
    Connection &c() { return Db::main(); }
    // Returns the first value of the result as a string; callers turn counts back into numbers
    // with toInt.
    QString value(const QString &sql, const Params &p = {}) { return c().scalar(sql, p).toString(); }
    // a customer of center 0001 with sales of several lines
    QString busyCustomer()
    {
        // The lowest customer number of center 0001, other than 50000, with at least one sale of
        // more than one line; the tests need lines to show and a sale to open or delete.
        return value(u"SELECT MIN(B.O_ACCNO) FROM SSOMT B JOIN ACCOUNT A ON (A.D_NO = B.O_ACCNO) WHERE A.D_CENTER = '0001' "
                       "AND B.O_ACCNO <> '50000' AND (SELECT COUNT(*) FROM SSODT WHERE D_ONO = B.O_ONO) > 1"_s);
    }
    // Shows the window and widens the period start to 2000/01/01 so the stored sales fall inside;
    // the end stays at today.
    void openAll(CustomerInfo &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.criteria()->setValue(u"edt_SDate1"_s, u"2000/01/01"_s);
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    // The period on opening; 담당회원명 exactly; typing a number empties it.
    void criteria()
    {
        CustomerInfo w;
        w.show();
        // The expected start is the first day of the month of the date AddPeriod gives; the
        // expected end is today.
        const QDate back = Helpers::AddPeriod(2, -3, QDate::currentDate());
        QCOMPARE(w.criteria()->edit(u"edt_SDate1"_s)->text(), QDate(back.year(), back.month(), 1).toString(u"yyyy/MM/dd"_s));
        QCOMPARE(w.criteria()->edit(u"edt_SDate2"_s)->text(), QDate::currentDate().toString(u"yyyy/MM/dd"_s));
        QVERIFY(!w.criteria()->combo(u"cb_SCenter"_s)->isEnabled());
        const QString member = value(u"SELECT MIN(P_NO) FROM ACCOUNT WHERE D_CENTER = '0001' AND P_NO <> '10000'"_s);
        const QString name = value(u"SELECT P_NAME_H FROM ACCOUNT WHERE P_NO = :P"_s, {{u":P"_s, member}});
        w.criteria()->setValue(u"edt_DName"_s, name);
        w.search();
        // The name must match exactly: the grid shows as many rows as members of center 0001 with
        // that name, and the name without its last character finds none.
        const int exact = value(u"SELECT COUNT(*) FROM ACCOUNT WHERE D_CENTER = '0001' AND P_NAME_H = :N"_s, {{u":N"_s, name}}).toInt();
        QCOMPARE(w.grid()->rowCount(), exact);
        w.criteria()->setValue(u"edt_DName"_s, name.left(name.size() - 1));
        w.search();
        QCOMPARE(w.grid()->rowCount(), 0);
        w.criteria()->edit(u"edt_DName"_s)->setText(name);
        // Typing into the member number field must clear the member name field.
        QTest::keyClicks(w.criteria()->edit(u"edt_DNo"_s), member);
        QCOMPARE(w.criteria()->edit(u"edt_DName"_s)->text(), QString());
        // A wildcard, a quote with SQL text and an emoji are all expected to match no customer
        // name and to show no message box.
        for (const QString &hostile : {u"%"_s, u"' OR 1=1 --"_s, u"😀"_s}) {
            w.criteria()->setValue(u"edt_AccName"_s, hostile);
            w.search();
            QCOMPARE(w.grid()->rowCount(), 0);
        }
        QVERIFY(cap.messages.isEmpty());
    }

    // Sales (approved or not) settled in the period follow the focused
    // customer; the focused sale's first 100 lines follow it, BV shown.
    void gridsFollowTheFocus()
    {
        const QString customer = busyCustomer();
        CustomerInfo w;
        openAll(w);
        w.search();
        QVERIFY(w.selectKey(customer));
        // The expected count takes every sale settled from 20000101 on, with no approval
        // condition, matching the period openAll set.
        const int sales = value(u"SELECT COUNT(*) FROM SSOMT WHERE O_ACCNO = :C AND O_JUNGDATE >= '20000101'"_s, {{u":C"_s, customer}}).toInt();
        QCOMPARE(w.salesGrid()->rowCount(), sales);
        // The first row of the sales grid must be the customer's highest sale number.
        QCOMPARE(w.salesGrid()->value(0, u"O_ONO"_s).toString(),
                 value(u"SELECT MAX(O_ONO) FROM SSOMT WHERE O_ACCNO = :C"_s, {{u":C"_s, customer}}));
        const QString ono = w.salesGrid()->value(0, u"O_ONO"_s).toString();
        QCOMPARE(w.linesGrid()->rowCount(), value(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt());
        // Column 7 of the lines grid holds BV and must be visible.
        QVERIFY(!w.linesGrid()->view()->isColumnHidden(7)); // BV
        // a sale of 105 lines shows its first 100
        for (int i = 0; i < 105; ++i)
            c().exec(u"INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV) "
                       "SELECT D_ONO, :K, :S, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV FROM SSODT "
                       "WHERE D_ONO = :O AND D_SERIALNO = 1"_s,
                     {{u":O"_s, ono}, {u":K"_s, 200 + i}, {u":S"_s, ono + QString::number(200 + i)}});
        w.search();
        QVERIFY(w.selectKey(customer));
        QCOMPARE(w.linesGrid()->rowCount(), 100);
        c().exec(u"DELETE FROM SSODT WHERE D_ONO = :O AND D_SERIALNO >= 200"_s, {{u":O"_s, ono}});
        // a period before every sale: both grids emptied
        w.criteria()->setValue(u"edt_SDate1"_s, u"1990/01/01"_s);
        // With a period in 1990 the customer is still found, but neither sale grid may have rows.
        w.criteria()->setValue(u"edt_SDate2"_s, u"1990/12/31"_s);
        w.search();
        QVERIFY(w.selectKey(customer));
        QCOMPARE(w.salesGrid()->rowCount(), 0);
        QCOMPARE(w.linesGrid()->rowCount(), 0);
    }

    // 엑셀: nothing before a sale grid was entered; then the one entered last.
    void exportsTheSaleGridEnteredLast()
    {
        QTemporaryDir dir;
        // Exports go to a temporary folder, and the opener only records each file path and reports
        // success instead of opening it.
        Exporter::setExportFolder(dir.path());
        QStringList opened;
        Exporter::setOpener([&](const QString &f) {
            opened << f;
            return true;
        });
        CustomerInfo w;
        openAll(w);
        w.search();
        QVERIFY(w.selectKey(busyCustomer()));
        w.grid()->view()->setFocus();
        // F8 on the customer grid, before any sale grid had focus, must export nothing and show no
        // message.
        QTest::keyClick(w.grid()->view(), Qt::Key_F8);
        QVERIFY(opened.isEmpty());
        QVERIFY(cap.messages.isEmpty());
        w.linesGrid()->view()->setFocus();
        // Focus changes are delivered through the event loop, so QTRY_COMPARE waits until the
        // screen records the lines grid as entered last.
        QTRY_COMPARE(w.lastGrid(), w.linesGrid());
        QTest::keyClick(w.linesGrid()->view(), Qt::Key_F8);
        QCOMPARE(opened.size(), 1);
        // Row 1, column 3 of the exported sheet holds the "상품명" heading, which identifies the
        // lines grid; the sales grid's export has "판매No" at column 2.
        QCOMPARE(SheetReader::read(opened.last()).text(1, 3), u"상품명"_s);
        // The window is made active again, and awaited, before focus is given to the sales grid.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.salesGrid()->view()->setFocus();
        QTRY_COMPARE(w.lastGrid(), w.salesGrid());
        QTest::keyClick(w.salesGrid()->view(), Qt::Key_F8);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(SheetReader::read(opened.last()).text(1, 2), u"판매No"_s);
        Exporter::setOpener({});
    }

    // 판매등록 starts with the focused customer; 판매수정 opens the focused
    // sale; both use the sales list's rights.
    void saleButtons()
    {
        const QString customer = busyCustomer();
        CustomerInfo w;
        openAll(w);
        w.search();
        QVERIFY(w.selectKey(customer));
        bool ran = false;
        // The handler runs when the FRMSALE01A dialog appears and checks it there; the reject is
        // delayed 100 ms because the dialog may still be entering its loop.
        onModal(u"FRMSALE01A"_s, [&](QDialog *d) {
            ran = true;
            QCOMPARE(d->findChild<QLineEdit *>(u"edt_AccNo"_s)->text(), customer);
            // the dialog may still be entering its own loop
            QTimer::singleShot(100, d, &QDialog::reject);
        });
        // A new sale must start with the focused customer's number in edt_AccNo.
        w.findChild<QPushButton *>(u"btn_SaleNew"_s)->click();
        QVERIFY(ran);
        ran = false;
        const QString ono = w.salesGrid()->value(0, u"O_ONO"_s).toString();
        onModal(u"FRMSALE01A"_s, [&](QDialog *d) {
            ran = true;
            QCOMPARE(d->findChild<QLineEdit *>(u"edt_Code"_s)->text(), ono);
            QTimer::singleShot(100, d, &QDialog::reject);
        });
        // Double-clicking row 0 must open that sale with its number in edt_Code.
        emit w.salesGrid()->doubleClicked(0);
        QVERIFY(ran);
        // a head-office user without rights on the sales list or the customers
        actAsHeadOffice({u"FRMACCT03"_s});
        // With the sale list and customer rights removed for R_CODE 10000, each of the five
        // actions must be refused in order: new, modify and delete for the sale, then new and
        // modify for the customer.
        c().exec(u"DELETE FROM TAUTHOR WHERE R_CODE = '10000' AND P_CODE IN ('FRMSALE01', 'FRMACCT01')"_s);
        w.findChild<QPushButton *>(u"btn_SaleNew"_s)->click();
        emit w.salesGrid()->doubleClicked(0);
        w.findChild<QPushButton *>(u"btn_SaleDelete"_s)->click();
        w.newCustomer();
        w.modifyCustomer();
        QCOMPARE(cap.texts(), (QStringList{u"귀하는 신규 권한이 없습니다."_s, u"귀하는 수정 권한이 없습니다."_s, u"귀하는 삭제 권한이 없습니다."_s,
                                           u"귀하는 신규 권한이 없습니다."_s, u"귀하는 수정 권한이 없습니다."_s}));
    }

    // 판매삭제: the refusals in order, the settlement question, the question
    // naming the sale's member; the deleted sale leaves the grid.
    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("deleted");
        // The %1 in the question is filled with the sale's O_DNAME before the messages are
        // compared.
        const QString q = u"[%1] 판매를 삭제하시겠습니까?"_s;
        // Each setup applies one condition to the sale after it was reset; the row lists the
        // expected messages in order, the answer given, and whether the sale must be gone.
        QTest::newRow("moved") << u"UPDATE SSODT SET D_GQTY = 1 WHERE D_ONO = :O"_s << QStringList{u"출고나취소가 되어 삭제할 수 없습니다."_s}
                               << true << false;
        QTest::newRow("approved") << u"UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"_s << QStringList{u"승인처리되어 삭제할 수 없습니다."_s}
                                  << true << false;
        // Setting O_PAYED makes deletion ask whether to delete anyway; answering No must keep the
        // sale.
        QTest::newRow("running settlement, No")
            << u"UPDATE SSOMT SET O_PAYED = '29991231' WHERE O_ONO = :O"_s
            << QStringList{u"정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?"_s} << false << false;
        QTest::newRow("asked and deleted") << QString() << QStringList{q, u"자료가 삭제되었습니다."_s} << true << true;
    }
    void deleteRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, messages);
        QFETCH(bool, answer);
        QFETCH(bool, deleted);
        const QString customer = busyCustomer();
        const QString ono = value(u"SELECT MAX(O_ONO) FROM SSOMT WHERE O_ACCNO = :C"_s, {{u":C"_s, customer}});
        const QString member = value(u"SELECT O_DNAME FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        // In one transaction the sale is first made unapproved and unsettled with every moved
        // quantity zero, so only the row's setup decides which refusal appears.
        c().begin();
        c().exec(u"UPDATE SSOMT SET O_USE = '0', O_PAYED = '' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        c().exec(u"UPDATE SSODT SET D_GQTY = 0, D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
        if (!setup.isEmpty())
            c().exec(setup, {{u":O"_s, ono}});
        c().commit();
        CustomerInfo w;
        openAll(w);
        w.search();
        QVERIFY(w.selectKey(customer));
        // The sale chosen by MAX(O_ONO) must be the focused first row, because the delete button
        // acts on the focused sale.
        QCOMPARE(w.salesGrid()->value(0, u"O_ONO"_s).toString(), ono);
        cap.answer = answer ? QMessageBox::Yes : QMessageBox::No;
        w.findChild<QPushButton *>(u"btn_SaleDelete"_s)->click();
        for (QString &m : messages)
            m = m.arg(member);
        // arg changes only the strings that hold %1; the captured texts must equal the list in
        // order.
        QCOMPARE(cap.texts(), messages);
        QCOMPARE(value(u"SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), deleted ? 0 : 1);
        if (deleted) {
            // After deletion the customer grid must still focus the same customer, and the sales
            // grid must no longer list the sale.
            QCOMPARE(w.grid()->value(w.grid()->currentRow(), u"D_NO"_s).toString(), customer); // the same customer
            for (int r = 0; r < w.salesGrid()->rowCount(); ++r)
                QVERIFY(w.salesGrid()->value(r, u"O_ONO"_s).toString() != ono);
        }
    }
};

QTEST_MAIN(TestCustomerInfo)
#include "tst_customerinfo.moc"

