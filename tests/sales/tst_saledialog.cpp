// The sale dialog on screen: a new sale through the pickers, the
// sub-dialogs, the payment tab hop and a cancelled payment; a modify with a
// locked and a removed line; view and approved sales.
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/form.h"
#include "kit/screen.h"
#include "sales/saledialog.h"
#include "modal.h"
#include "screensuite.h"
#include "gridinput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

QString value(const char *sql, const QString &ono) { return Db::main().scalar(s(sql), {{s(":O"), ono}}).toString(); }
} // namespace

class TestSaleDialog : public QObject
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

    void newSaleThroughThePickers()
    {
        SaleDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        const QString preview = d.findChild<QLineEdit *>(s("edt_Code"))->text();
        QCOMPARE(preview.size(), 10);
        QVERIFY(!d.findChild<QWidget *>(s("cb_Center"))->isEnabled());
        QVERIFY(!d.findChild<QPushButton *>(s("btn_Price"))->isVisible());
        auto *dno = d.findChild<QLineEdit *>(s("edt_DNo"));
        dno->setText(s("10001"));
        QTest::keyClick(dno, Qt::Key_Return); // one member: no picker
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_DName"))->text(), s("김하늘"));
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_RDate"))->text(), d.findChild<QLineEdit *>(s("edt_Date"))->text());
        // Any change of the member number clears the name.
        QTest::keyClick(dno, Qt::Key_9);
        QVERIFY(d.findChild<QLineEdit *>(s("edt_DName"))->text().isEmpty());
        dno->setText(s("10001"));
        QTest::keyClick(dno, Qt::Key_Return);

        DataGrid *lines = d.linesGrid();
        typeCell(lines, 0, "D_GCODE", s("10001"));
        QCOMPARE(lines->value(0, s("D_GNAME")).toString(), s("누리 하이드라 토너"));
        QCOMPARE(lines->value(0, s("D_SERIALNO")).toInt(), 1);
        typeCell(lines, 0, "D_QTY", s("0.5"));
        QCOMPARE(cap.texts(), QStringList{s("수량을 정확히 입력하세요.")});
        QTRY_VERIFY(lines->editing());
        auto *again = qobject_cast<QLineEdit *>(lines->view()->indexWidget(lines->view()->currentIndex()));
        again->setText(s("2"));
        lines->commitEdit();
        QTest::qWait(30);
        cap.reset();
        // A second product with a style and an own address.
        const int row = d.linesModel()->appendBlank();
        typeCell(lines, row, "D_GCODE", s("10004"));
        typeCell(lines, row, "D_QTY", s("1"));
        QCOMPARE(lines->value(row, s("D_SERIALNO")).toInt(), 2);
        lines->setCurrentRow(row);
        onModal(s("FIND_STYLE"), [&](QDialog *f) {
            auto *g = f->findChild<DataGrid *>();
            QTRY_VERIFY(g->rowCount() > 0);
            g->setCurrentRow(1);
            f->findChild<QPushButton *>(s("btn_Choose"))->click();
        });
        d.findChild<QPushButton *>(s("btn_Type1"))->click();
        QCOMPARE(lines->value(row, s("D_TYPE1NM")).toString(), s("검정"));
        onModal(s("FRMSALE01B"), [&](QDialog *a) {
            a->findChild<QLineEdit *>(s("edt_Addr1"))->setText(s("부산광역시 해운대구"));
            a->findChild<QLineEdit *>(s("edt_Name"))->setText(s("박바다"));
            QTest::keyClick(a->findChild<QLineEdit *>(s("edt_Name")), Qt::Key_F2);
        });
        d.findChild<QPushButton *>(s("btn_Addr"))->click();
        QCOMPARE(lines->value(row, s("SD_RADDR1")).toString(), s("부산광역시 해운대구"));
        QCOMPARE(d.totals().amount, 104000.0);
        QCOMPARE(lines->footerText(3), s("3"));

        // The fee typed without Enter counts; payments hop cash → bank.
        auto *fee = d.findChild<TNumEdit *>(s("edt_DeliAmt"));
        fee->setText(s("2500"));
        onModal(s("FRMSALE01C"), [&](QDialog *p) {
            auto *tabs = p->findChild<QTabWidget *>(s("tab_Kinds"));
            QCOMPARE(tabs->currentIndex(), 0);
            auto *cash = p->findChild<TNumEdit *>(s("edt_Amount1"));
            QCOMPARE(cash->value(), 106500.0);
            cash->setText(s("30000"));
            QTest::keyClick(cash, Qt::Key_F2);
            QCOMPARE(tabs->currentIndex(), 1); // a balance is left: on to the bank
            QCOMPARE(p->findChild<TNumEdit *>(s("edt_Amount2"))->value(), 76500.0);
            QTest::keyClick(p->findChild<TNumEdit *>(s("edt_Amount2")), Qt::Key_F2);
            QVERIFY(!p->isVisible());
        });
        QTest::keyClick(d.findChild<QLineEdit *>(s("edt_Rem")), Qt::Key_F3);
        QCOMPARE(d.payments().size(), 2);
        QCOMPARE(d.totals().rest, 0.0);
        QCOMPARE(d.findChild<TComboBoxQel *>(s("cb_OutStatus"))->currentIndex(), 1);
        // Cancelling a payment and cancelling it back.
        d.paymentsGrid()->setCurrentRow(0);
        d.findChild<QPushButton *>(s("btn_PayCancel"))->click();
        QCOMPARE(d.totals().rest, 30000.0);
        d.findChild<QPushButton *>(s("btn_PayCancel"))->click();
        QCOMPARE(d.totals().rest, 0.0);
        QCOMPARE(cap.texts().first(), s("[현금] 결재를 취소하시겠습니까? "));
        cap.reset();

        QTest::keyClick(d.findChild<QLineEdit *>(s("edt_Rem")), Qt::Key_F2);
        QCOMPARE(cap.texts().size(), 1);
        QVERIFY2(cap.texts().first().endsWith(s("]로 자료가 등록되었습니다.")), qPrintable(cap.texts().first()));
        const QString ono = cap.texts().first().mid(6, 10);
        QCOMPARE(ono, preview);
        QVERIFY(!d.isVisible()); // opened alone: closed after the save
        QCOMPARE(value("SELECT O_DELIAMT FROM SSOMT WHERE O_ONO = :O", ono).toDouble(), 2500.0);
        QCOMPARE(value("SELECT O_ACCNAME FROM SSOMT WHERE O_ONO = :O", ono), s("소비자"));
        QCOMPARE(value("SELECT O_OUTSTATUS FROM SSOMT WHERE O_ONO = :O", ono), s("1"));
        QCOMPARE(value("SELECT SD_RNAME FROM SSODTADDR WHERE SD_ONO = :O", ono), s("박바다"));
        QCOMPARE(value("SELECT D_TYPE1 FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 2", ono), s("01BK"));
        QCOMPARE(value("SELECT COUNT(*) FROM SSOCT WHERE C_ONO = :O", ono).toInt(), 2);
    }

    // A modify: a line with movements is locked (no typing, no removal);
    // another line is removed; the save keeps the movement.
    void modifyWithLockedAndRemovedLines()
    {
        const QString ono = Db::main().scalar(s("SELECT MIN(D_ONO) FROM SSODT WHERE D_SERIALNO = 2 AND D_ONO IN "
                                                "(SELECT O_ONO FROM SSOMT WHERE O_USE = '0' AND O_CENCODE = '0001')")).toString();
        QVERIFY(!ono.isEmpty());
        Db::main().exec(s("UPDATE SSODT SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"), {{s(":O"), ono}});
        const int before = value("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O", ono).toInt();
        SaleDialog d;
        d.setup(DialogMode::Modify, ono);
        d.show();
        QCOMPARE(d.titleText(), s("판매 수정"));
        DataGrid *lines = d.linesGrid();
        lines->setCurrentCell(0, s("D_QTY"));
        QVERIFY(!(lines->view()->model()->flags(lines->view()->currentIndex()) & Qt::ItemIsEditable));
        d.findChild<QPushButton *>(s("btn_DelLine"))->click();
        QCOMPARE(cap.texts(), QStringList{s("출고,취소가 되어 삭제할수 없습니다.")});
        cap.reset();
        lines->setCurrentCell(1, s("D_GCODE"));
        d.findChild<QPushButton *>(s("btn_DelLine"))->click();
        QCOMPARE(lines->rowCount(), before - 1);
        cap.reset();
        QTest::keyClick(d.findChild<QLineEdit *>(s("edt_Rem")), Qt::Key_F2);
        QVERIFY(cap.texts().contains(s("자료가 수정되었습니다.")));
        QCOMPARE(value("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O", ono).toInt(), before - 1);
        QCOMPARE(value("SELECT D_OQTY FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 1", ono).toInt(), 1);
        QCOMPARE(value("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 2", ono).toInt(), 0);
    }

    // 이전/다음 over a list with a row per sale line pass over every row of
    // the sale shown.
    void previousNextOverLines()
    {
        ListScreen list(s("FRMTESTSALES"), s("판매내역"),
                        SearchSpec(s("SELECT D_ONO, D_SERIALNO FROM SSODT")).where(s("D_ONO IN (SELECT D_ONO FROM SSODT WHERE D_SERIALNO = 3)"))
                            .orderBy(s("D_ONO, D_SERIALNO")));
        list.commands({Command::Search, Command::Close});
        list.grid()->setColumns({GridColumn::text(s("판매No"), s("D_ONO")), GridColumn::number(s("No"), s("D_SERIALNO"), 40, {})});
        list.setKeyField(s("D_ONO"));
        list.show();
        list.search();
        QVERIFY(list.grid()->rowCount() >= 6);
        const QString first = list.keyOfRow(0), second = list.keyOfRow(3);
        QVERIFY(first != second);
        list.grid()->setCurrentRow(0);
        SaleDialog d;
        d.setup(DialogMode::View, first, &list);
        d.show();
        QVERIFY(d.findChild<QPushButton *>(s("btn_Next"))->isEnabled());
        d.findChild<QPushButton *>(s("btn_Next"))->click();
        QCOMPARE(d.key(), second);
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_Code"))->text(), second);
        d.findChild<QPushButton *>(s("btn_Prev"))->click();
        QCOMPARE(d.key(), first);
        cap.reset();
        d.findChild<QPushButton *>(s("btn_Prev"))->click();
        QCOMPARE(cap.texts(), QStringList{s("처음입니다.")});
        QCOMPARE(d.key(), first);
    }

    // SALE_CHECK fails after the commit: the sale is stored, said so, and
    // the dialog changes it from then on instead of adding a second one.
    // A sale may start from a member.
    void failedCheckTurnsToModify()
    {
        Connection &c = Db::main();
        const int before = c.scalar(s("SELECT COUNT(*) FROM SSOMT")).toInt();
        SaleDialog d;
        d.startWithMember(s("10001"));
        d.setup(DialogMode::New, QString());
        d.show();
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_DName"))->text(), s("김하늘"));
        typeCell(d.linesGrid(), 0, "D_GCODE", s("10002"));
        typeCell(d.linesGrid(), 0, "D_QTY", s("1"));
        if (c.dialect().isSQLite()) {
            c.execRaw(s("CREATE TEMP TRIGGER CHECK_FAILS BEFORE UPDATE OF O_OUTSTATUS ON SSOMT BEGIN SELECT RAISE(ABORT, 'check broken'); END"));
        } else {
            c.execRaw(s("CREATE OR REPLACE FUNCTION CHECK_FAILS() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'check broken'; END $$ LANGUAGE plpgsql"));
            c.execRaw(s("CREATE TRIGGER CHECK_FAILS BEFORE UPDATE OF O_OUTSTATUS ON SSOMT FOR EACH ROW EXECUTE FUNCTION CHECK_FAILS()"));
        }
        cap.answer = QMessageBox::Yes; // the balance question
        QTest::keyClick(d.findChild<QLineEdit *>(s("edt_Rem")), Qt::Key_F2);
        c.execRaw(c.dialect().isSQLite() ? s("DROP TRIGGER CHECK_FAILS") : s("DROP TRIGGER CHECK_FAILS ON SSOMT"));
        QVERIFY2(cap.texts().last().startsWith(s("실패\r\n\r\n")), qPrintable(cap.texts().join(s(" | "))));
        QVERIFY(d.isVisible());
        QCOMPARE(d.titleText(), s("판매 수정"));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSOMT")).toInt(), before + 1);
        cap.reset();
        QTest::keyClick(d.findChild<QLineEdit *>(s("edt_Rem")), Qt::Key_F2);
        QVERIFY(cap.texts().contains(s("자료가 수정되었습니다.")));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSOMT")).toInt(), before + 1);
    }

    void viewAndApprovedCannotSave()
    {
        const QString ono = Db::main().scalar(s("SELECT MIN(O_ONO) FROM SSOMT WHERE O_CENCODE = '0001'")).toString();
        {
            SaleDialog d;
            d.setup(DialogMode::View, ono);
            d.show();
            QVERIFY(!d.findChild<QPushButton *>(s("btn_Save"))->isEnabled());
        }
        Db::main().exec(s("UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"), {{s(":O"), ono}});
        SaleDialog d;
        d.setup(DialogMode::Modify, ono);
        d.show();
        QVERIFY(!d.findChild<QPushButton *>(s("btn_Save"))->isEnabled());
        QCOMPARE(d.findChild<TComboBoxQel *>(s("cb_Use"))->currentIndex(), 1);
        // A number that is gone says so.
        SaleDialog gone;
        gone.setup(DialogMode::Modify, s("0000000000"));
        gone.show();
        QVERIFY(cap.texts().contains(s("판매 No[0000000000]가 없습니다.")));
        QVERIFY(!gone.findChild<QPushButton *>(s("btn_Save"))->isEnabled());
    }
};

QTEST_MAIN(TestSaleDialog)
#include "tst_saledialog.moc"
