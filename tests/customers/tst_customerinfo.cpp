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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

class TestCustomerInfo : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

    Connection &c() { return Db::main(); }
    QString value(const QString &sql, const Params &p = {}) { return c().scalar(sql, p).toString(); }
    // a customer of center 0001 with sales of several lines
    QString busyCustomer()
    {
        return value(s("SELECT MIN(B.O_ACCNO) FROM SSOMT B JOIN ACCOUNT A ON (A.D_NO = B.O_ACCNO) WHERE A.D_CENTER = '0001' "
                       "AND B.O_ACCNO <> '50000' AND (SELECT COUNT(*) FROM SSODT WHERE D_ONO = B.O_ONO) > 1"));
    }
    void openAll(CustomerInfo &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.criteria()->setValue(s("edt_SDate1"), s("2000/01/01"));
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
        const QDate back = Helpers::AddPeriod(2, -3, QDate::currentDate());
        QCOMPARE(w.criteria()->edit(s("edt_SDate1"))->text(), QDate(back.year(), back.month(), 1).toString(s("yyyy/MM/dd")));
        QCOMPARE(w.criteria()->edit(s("edt_SDate2"))->text(), QDate::currentDate().toString(s("yyyy/MM/dd")));
        QVERIFY(!w.criteria()->combo(s("cb_SCenter"))->isEnabled());
        const QString member = value(s("SELECT MIN(P_NO) FROM ACCOUNT WHERE D_CENTER = '0001' AND P_NO <> '10000'"));
        const QString name = value(s("SELECT P_NAME_H FROM ACCOUNT WHERE P_NO = :P"), {{s(":P"), member}});
        w.criteria()->setValue(s("edt_DName"), name);
        w.search();
        const int exact = value(s("SELECT COUNT(*) FROM ACCOUNT WHERE D_CENTER = '0001' AND P_NAME_H = :N"), {{s(":N"), name}}).toInt();
        QCOMPARE(w.grid()->rowCount(), exact);
        w.criteria()->setValue(s("edt_DName"), name.left(name.size() - 1));
        w.search();
        QCOMPARE(w.grid()->rowCount(), 0);
        w.criteria()->edit(s("edt_DName"))->setText(name);
        QTest::keyClicks(w.criteria()->edit(s("edt_DNo")), member);
        QCOMPARE(w.criteria()->edit(s("edt_DName"))->text(), QString());
        for (const QString &hostile : {s("%"), s("' OR 1=1 --"), s("😀")}) {
            w.criteria()->setValue(s("edt_AccName"), hostile);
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
        const int sales = value(s("SELECT COUNT(*) FROM SSOMT WHERE O_ACCNO = :C AND O_JUNGDATE >= '20000101'"), {{s(":C"), customer}}).toInt();
        QCOMPARE(w.salesGrid()->rowCount(), sales);
        QCOMPARE(w.salesGrid()->value(0, s("O_ONO")).toString(),
                 value(s("SELECT MAX(O_ONO) FROM SSOMT WHERE O_ACCNO = :C"), {{s(":C"), customer}}));
        const QString ono = w.salesGrid()->value(0, s("O_ONO")).toString();
        QCOMPARE(w.linesGrid()->rowCount(), value(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt());
        QVERIFY(!w.linesGrid()->view()->isColumnHidden(7)); // BV
        // a sale of 105 lines shows its first 100
        for (int i = 0; i < 105; ++i)
            c().exec(s("INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV) "
                       "SELECT D_ONO, :K, :S, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV FROM SSODT "
                       "WHERE D_ONO = :O AND D_SERIALNO = 1"),
                     {{s(":O"), ono}, {s(":K"), 200 + i}, {s(":S"), ono + QString::number(200 + i)}});
        w.search();
        QVERIFY(w.selectKey(customer));
        QCOMPARE(w.linesGrid()->rowCount(), 100);
        c().exec(s("DELETE FROM SSODT WHERE D_ONO = :O AND D_SERIALNO >= 200"), {{s(":O"), ono}});
        // a period before every sale: both grids emptied
        w.criteria()->setValue(s("edt_SDate1"), s("1990/01/01"));
        w.criteria()->setValue(s("edt_SDate2"), s("1990/12/31"));
        w.search();
        QVERIFY(w.selectKey(customer));
        QCOMPARE(w.salesGrid()->rowCount(), 0);
        QCOMPARE(w.linesGrid()->rowCount(), 0);
    }

    // 엑셀: nothing before a sale grid was entered; then the one entered last.
    void exportsTheSaleGridEnteredLast()
    {
        QTemporaryDir dir;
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
        QTest::keyClick(w.grid()->view(), Qt::Key_F8);
        QVERIFY(opened.isEmpty());
        QVERIFY(cap.messages.isEmpty());
        w.linesGrid()->view()->setFocus();
        QTRY_COMPARE(w.lastGrid(), w.linesGrid());
        QTest::keyClick(w.linesGrid()->view(), Qt::Key_F8);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(SheetReader::read(opened.last()).text(1, 3), s("상품명"));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.salesGrid()->view()->setFocus();
        QTRY_COMPARE(w.lastGrid(), w.salesGrid());
        QTest::keyClick(w.salesGrid()->view(), Qt::Key_F8);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(SheetReader::read(opened.last()).text(1, 2), s("판매No"));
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
        onModal(s("FRMSALE01A"), [&](QDialog *d) {
            ran = true;
            QCOMPARE(d->findChild<QLineEdit *>(s("edt_AccNo"))->text(), customer);
            // the dialog may still be entering its own loop
            QTimer::singleShot(100, d, &QDialog::reject);
        });
        w.findChild<QPushButton *>(s("btn_SaleNew"))->click();
        QVERIFY(ran);
        ran = false;
        const QString ono = w.salesGrid()->value(0, s("O_ONO")).toString();
        onModal(s("FRMSALE01A"), [&](QDialog *d) {
            ran = true;
            QCOMPARE(d->findChild<QLineEdit *>(s("edt_Code"))->text(), ono);
            QTimer::singleShot(100, d, &QDialog::reject);
        });
        emit w.salesGrid()->doubleClicked(0);
        QVERIFY(ran);
        // a head-office user without rights on the sales list or the customers
        actAsHeadOffice({s("FRMACCT03")});
        c().exec(s("DELETE FROM TAUTHOR WHERE R_CODE = '10000' AND P_CODE IN ('FRMSALE01', 'FRMACCT01')"));
        w.findChild<QPushButton *>(s("btn_SaleNew"))->click();
        emit w.salesGrid()->doubleClicked(0);
        w.findChild<QPushButton *>(s("btn_SaleDelete"))->click();
        w.newCustomer();
        w.modifyCustomer();
        QCOMPARE(cap.texts(), (QStringList{s("귀하는 신규 권한이 없습니다."), s("귀하는 수정 권한이 없습니다."), s("귀하는 삭제 권한이 없습니다."),
                                           s("귀하는 신규 권한이 없습니다."), s("귀하는 수정 권한이 없습니다.")}));
    }

    // 판매삭제: the refusals in order, the settlement question, the question
    // naming the sale's member; the deleted sale leaves the grid.
    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("deleted");
        const QString q = s("[%1] 판매를 삭제하시겠습니까?");
        QTest::newRow("moved") << s("UPDATE SSODT SET D_GQTY = 1 WHERE D_ONO = :O") << QStringList{s("출고나취소가 되어 삭제할 수 없습니다.")}
                               << true << false;
        QTest::newRow("approved") << s("UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O") << QStringList{s("승인처리되어 삭제할 수 없습니다.")}
                                  << true << false;
        QTest::newRow("running settlement, No")
            << s("UPDATE SSOMT SET O_PAYED = '29991231' WHERE O_ONO = :O")
            << QStringList{s("정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?")} << false << false;
        QTest::newRow("asked and deleted") << QString() << QStringList{q, s("자료가 삭제되었습니다.")} << true << true;
    }
    void deleteRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, messages);
        QFETCH(bool, answer);
        QFETCH(bool, deleted);
        const QString customer = busyCustomer();
        const QString ono = value(s("SELECT MAX(O_ONO) FROM SSOMT WHERE O_ACCNO = :C"), {{s(":C"), customer}});
        const QString member = value(s("SELECT O_DNAME FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}});
        c().begin();
        c().exec(s("UPDATE SSOMT SET O_USE = '0', O_PAYED = '' WHERE O_ONO = :O"), {{s(":O"), ono}});
        c().exec(s("UPDATE SSODT SET D_GQTY = 0, D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0 WHERE D_ONO = :O"), {{s(":O"), ono}});
        if (!setup.isEmpty())
            c().exec(setup, {{s(":O"), ono}});
        c().commit();
        CustomerInfo w;
        openAll(w);
        w.search();
        QVERIFY(w.selectKey(customer));
        QCOMPARE(w.salesGrid()->value(0, s("O_ONO")).toString(), ono);
        cap.answer = answer ? QMessageBox::Yes : QMessageBox::No;
        w.findChild<QPushButton *>(s("btn_SaleDelete"))->click();
        for (QString &m : messages)
            m = m.arg(member);
        QCOMPARE(cap.texts(), messages);
        QCOMPARE(value(s("SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toInt(), deleted ? 0 : 1);
        if (deleted) {
            QCOMPARE(w.grid()->value(w.grid()->currentRow(), s("D_NO")).toString(), customer); // the same customer
            for (int r = 0; r < w.salesGrid()->rowCount(); ++r)
                QVERIFY(w.salesGrid()->value(r, s("O_ONO")).toString() != ono);
        }
    }
};

QTEST_MAIN(TestCustomerInfo)
#include "tst_customerinfo.moc"
