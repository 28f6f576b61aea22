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

using namespace Qt::StringLiterals;

namespace {

// Runs a query on the main connection with the sale number bound to :O and returns the result as
// text.
QString value(const char *sql, const QString &ono) { return Db::main().scalar(QString::fromUtf8(sql), {{u":O"_s, ono}}).toString(); }
} // namespace

// ScreenSuite owns the test database and captures message boxes. init resets it before every slot,
// so each test starts with an empty capture.
class TestSaleDialog : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    // cap records the text of each message shown; its answer field decides how questions are
    // answered.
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
        // In New mode the code field already shows the ten-character number the sale is expected
        // to get, which the save message is checked against later.
        const QString preview = d.findChild<QLineEdit *>(u"edt_Code"_s)->text();
        QCOMPARE(preview.size(), 10);
        QVERIFY(!d.findChild<QWidget *>(u"cb_Center"_s)->isEnabled());
        QVERIFY(!d.findChild<QPushButton *>(u"btn_Price"_s)->isVisible());
        // nothing entered yet: not paid, not approved
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_OutStatus"_s)->currentText(), u"0.미입금"_s);
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_Use"_s)->currentText(), u"0.미승인"_s);
        auto *dno = d.findChild<QLineEdit *>(u"edt_DNo"_s);
        dno->setText(u"10001"_s);
        // A member number matching one member fills the name directly, and the receive date is
        // copied from the sale date.
        QTest::keyClick(dno, Qt::Key_Return); // one member: no picker
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_DName"_s)->text(), u"김하늘"_s);
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_RDate"_s)->text(), d.findChild<QLineEdit *>(u"edt_Date"_s)->text());
        // Any change of the member number clears the name.
        QTest::keyClick(dno, Qt::Key_9);
        QVERIFY(d.findChild<QLineEdit *>(u"edt_DName"_s)->text().isEmpty());
        dno->setText(u"10001"_s);
        QTest::keyClick(dno, Qt::Key_Return);

        DataGrid *lines = d.linesGrid();
        // Entering a product code fills the product name and gives the first line serial 1.
        typeCell(lines, 0, "D_GCODE", u"10001"_s);
        QCOMPARE(lines->value(0, u"D_GNAME"_s).toString(), u"누리 하이드라 토너"_s);
        QCOMPARE(lines->value(0, u"D_SERIALNO"_s).toInt(), 1);
        // A fractional quantity is refused with a message, and the cell editor reopens so the
        // value can be corrected to 2 in place.
        typeCell(lines, 0, "D_QTY", u"0.5"_s);
        QCOMPARE(cap.texts(), QStringList{u"수량을 정확히 입력하세요."_s});
        QTRY_VERIFY(lines->editing());
        auto *again = qobject_cast<QLineEdit *>(lines->view()->indexWidget(lines->view()->currentIndex()));
        again->setText(u"2"_s);
        lines->commitEdit();
        QTest::qWait(30);
        cap.reset();
        // A second product with a style and an own address.
        const int row = d.linesModel()->appendBlank();
        typeCell(lines, row, "D_GCODE", u"10004"_s);
        typeCell(lines, row, "D_QTY", u"1"_s);
        QCOMPARE(lines->value(row, u"D_SERIALNO"_s).toInt(), 2);
        lines->setCurrentRow(row);
        // The handler is registered before the click that opens the style picker; it waits for
        // rows and then chooses the second one.
        onModal(u"FIND_STYLE"_s, [&](QDialog *f) {
            auto *g = f->findChild<DataGrid *>();
            QTRY_VERIFY(g->rowCount() > 0);
            g->setCurrentRow(1);
            f->findChild<QPushButton *>(u"btn_Choose"_s)->click();
        });
        d.findChild<QPushButton *>(u"btn_Type1"_s)->click();
        QCOMPARE(lines->value(row, u"D_TYPE1NM"_s).toString(), u"검정"_s);
        // The address sub-dialog is filled in and confirmed with F2, which stores the address on
        // the current line.
        onModal(u"FRMSALE01B"_s, [&](QDialog *a) {
            a->findChild<QLineEdit *>(u"edt_Addr1"_s)->setText(u"부산광역시 해운대구"_s);
            a->findChild<QLineEdit *>(u"edt_Name"_s)->setText(u"박바다"_s);
            QTest::keyClick(a->findChild<QLineEdit *>(u"edt_Name"_s), Qt::Key_F2);
        });
        d.findChild<QPushButton *>(u"btn_Addr"_s)->click();
        QCOMPARE(lines->value(row, u"SD_RADDR1"_s).toString(), u"부산광역시 해운대구"_s);
        // Two lines total 104000, and the quantity footer shows 3 (2 + 1).
        QCOMPARE(d.totals().amount, 104000.0);
        QCOMPARE(lines->footerText(3), u"3"_s);

        // The fee typed without Enter counts; payments hop cash → bank.
        auto *fee = d.findChild<TNumEdit *>(u"edt_DeliAmt"_s);
        // The fee is set without pressing Enter, yet the payment dialog proposes 106500, which is
        // 104000 + 2500.
        fee->setText(u"2500"_s);
        onModal(u"FRMSALE01C"_s, [&](QDialog *p) {
            auto *tabs = p->findChild<QTabWidget *>(u"tab_Kinds"_s);
            QCOMPARE(tabs->currentIndex(), 0);
            auto *cash = p->findChild<TNumEdit *>(u"edt_Amount1"_s);
            QCOMPARE(cash->value(), 106500.0);
            // Paying 30000 in cash leaves 76500 (106500 − 30000). The dialog moves to the bank tab
            // with that balance filled in, and F2 there pays it and closes the dialog.
            cash->setText(u"30000"_s);
            QTest::keyClick(cash, Qt::Key_F2);
            QCOMPARE(tabs->currentIndex(), 1); // a balance is left: on to the bank
            QCOMPARE(p->findChild<TNumEdit *>(u"edt_Amount2"_s)->value(), 76500.0);
            QTest::keyClick(p->findChild<TNumEdit *>(u"edt_Amount2"_s), Qt::Key_F2);
            QVERIFY(!p->isVisible());
        });
        // F3 in the remark field opens the payment dialog. Afterwards the two payments leave no
        // balance, and the payment status moves to index 1.
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F3);
        QCOMPARE(d.payments().size(), 2);
        QCOMPARE(d.totals().rest, 0.0);
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_OutStatus"_s)->currentIndex(), 1);
        // Cancelling a payment and cancelling it back.
        d.paymentsGrid()->setCurrentRow(0);
        // The cancel button toggles the selected payment. The first click cancels the 30000 cash
        // payment and the second restores it, and the first message is the cash confirmation.
        d.findChild<QPushButton *>(u"btn_PayCancel"_s)->click();
        QCOMPARE(d.totals().rest, 30000.0);
        d.findChild<QPushButton *>(u"btn_PayCancel"_s)->click();
        QCOMPARE(d.totals().rest, 0.0);
        QCOMPARE(cap.texts().first(), u"[현금] 결재를 취소하시겠습니까? "_s);
        cap.reset();

        // F2 saves. The sale number is cut from the save message at offset 6 with length 10 and
        // must equal the preview.
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        QCOMPARE(cap.texts().size(), 1);
        QVERIFY2(cap.texts().first().endsWith(u"]로 자료가 등록되었습니다."_s), qPrintable(cap.texts().first()));
        const QString ono = cap.texts().first().mid(6, 10);
        QCOMPARE(ono, preview);
        // A dialog opened without a list closes once the save succeeds.
        QVERIFY(!d.isVisible()); // opened alone: closed after the save
        QCOMPARE(value("SELECT O_DELIAMT FROM SSOMT WHERE O_ONO = :O", ono).toDouble(), 2500.0);
        // The account name was never typed, yet the sale is stored with "소비자".
        QCOMPARE(value("SELECT O_ACCNAME FROM SSOMT WHERE O_ONO = :O", ono), u"소비자"_s);
        QCOMPARE(value("SELECT O_OUTSTATUS FROM SSOMT WHERE O_ONO = :O", ono), u"1"_s);
        QCOMPARE(value("SELECT SD_RNAME FROM SSODTADDR WHERE SD_ONO = :O", ono), u"박바다"_s);
        // The grid showed the style name, but the line stores the style code.
        QCOMPARE(value("SELECT D_TYPE1 FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 2", ono), u"01BK"_s);
        // Both payments are stored, since the cancel was undone before the save.
        QCOMPARE(value("SELECT COUNT(*) FROM SSOCT WHERE C_ONO = :O", ono).toInt(), 2);
    }

    // A modify: a line with movements is locked (no typing, no removal);
    // another line is removed; the save keeps the movement.
    void modifyWithLockedAndRemovedLines()
    {
        const QString ono = Db::main().scalar(u"SELECT MIN(D_ONO) FROM SSODT WHERE D_SERIALNO = 2 AND D_ONO IN "
                                                "(SELECT O_ONO FROM SSOMT WHERE O_USE = '0' AND O_CENCODE = '0001')"_s).toString();
        QVERIFY(!ono.isEmpty());
        Db::main().exec(u"UPDATE SSODT SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"_s, {{u":O"_s, ono}});
        const int before = value("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O", ono).toInt();
        SaleDialog d;
        d.setup(DialogMode::Modify, ono);
        d.show();
        QCOMPARE(d.titleText(), u"판매 수정"_s);
        DataGrid *lines = d.linesGrid();
        const QModelIndex qty = lines->view()->model()->index(0, 3);
        // Column 3 is the quantity column named in the comment above; on the locked line its cell
        // is not editable.
        QVERIFY(!(lines->view()->model()->flags(qty) & Qt::ItemIsEditable));
        // its guarded cells do not take the cursor: Right from 상품명 passes
        // 수량 to 단가; on the line below (no movements) 수량 takes it
        lines->setCurrentCell(0, u"D_GNAME"_s);
        QTest::keyClick(lines->view(), Qt::Key_Right);
        QCOMPARE(lines->currentField(), u"D_PRICE"_s);
        lines->setCurrentCell(1, u"D_GNAME"_s);
        QTest::keyClick(lines->view(), Qt::Key_Right);
        QCOMPARE(lines->currentField(), u"D_QTY"_s);
        lines->setCurrentCell(0, u"D_GNAME"_s);
        d.findChild<QPushButton *>(u"btn_DelLine"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"출고,취소가 되어 삭제할수 없습니다."_s});
        cap.reset();
        lines->setCurrentCell(1, u"D_GCODE"_s);
        d.findChild<QPushButton *>(u"btn_DelLine"_s)->click();
        QCOMPARE(lines->rowCount(), before - 1);
        cap.reset();
        // After the save there is one line fewer, the locked line keeps its D_OQTY of 1, and
        // serial 2 is gone.
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        QVERIFY(cap.texts().contains(u"자료가 수정되었습니다."_s));
        QCOMPARE(value("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O", ono).toInt(), before - 1);
        QCOMPARE(value("SELECT D_OQTY FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 1", ono).toInt(), 1);
        QCOMPARE(value("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O AND D_SERIALNO = 2", ono).toInt(), 0);
    }

    // 이전/다음 over a list with a row per sale line pass over every row of
    // the sale shown.
    void previousNextOverLines()
    {
        // The list shows one row per line of every sale that has a line with serial 3, ordered by
        // sale and serial. The test expects row 3 to start the next sale and checks that the two
        // keys differ.
        ListScreen list(u"FRMTESTSALES"_s, u"판매내역"_s,
                        SearchSpec(u"SELECT D_ONO, D_SERIALNO FROM SSODT"_s).where(u"D_ONO IN (SELECT D_ONO FROM SSODT WHERE D_SERIALNO = 3)"_s)
                            .orderBy(u"D_ONO, D_SERIALNO"_s));
        list.commands({Command::Search, Command::Close});
        list.grid()->setColumns({GridColumn::text(u"판매No"_s, u"D_ONO"_s), GridColumn::number(u"No"_s, u"D_SERIALNO"_s, 40, {})});
        list.setKeyField(u"D_ONO"_s);
        list.show();
        list.search();
        QVERIFY(list.grid()->rowCount() >= 6);
        const QString first = list.keyOfRow(0), second = list.keyOfRow(3);
        QVERIFY(first != second);
        list.grid()->setCurrentRow(0);
        SaleDialog d;
        // In View mode, with the list passed in, Next skips the remaining lines of the shown sale
        // and lands on the next sale; Prev goes back to the first sale.
        d.setup(DialogMode::View, first, &list);
        d.show();
        QVERIFY(d.findChild<QPushButton *>(u"btn_Next"_s)->isEnabled());
        d.findChild<QPushButton *>(u"btn_Next"_s)->click();
        QCOMPARE(d.key(), second);
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_Code"_s)->text(), second);
        d.findChild<QPushButton *>(u"btn_Prev"_s)->click();
        QCOMPARE(d.key(), first);
        cap.reset();
        // A second Prev at the first sale shows a message and leaves the key as it was.
        d.findChild<QPushButton *>(u"btn_Prev"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"처음입니다."_s});
        QCOMPARE(d.key(), first);
    }

    // SALE_CHECK fails after the commit: the sale is stored, said so, and
    // the dialog changes it from then on instead of adding a second one.
    // A sale may start from a member.
    void failedCheckTurnsToModify()
    {
        Connection &c = Db::main();
        const int before = c.scalar(u"SELECT COUNT(*) FROM SSOMT"_s).toInt();
        SaleDialog d;
        // startWithMember is called before setup, and the member name is filled in when the dialog
        // is set up.
        d.startWithMember(u"10001"_s);
        d.setup(DialogMode::New, QString());
        d.show();
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_DName"_s)->text(), u"김하늘"_s);
        typeCell(d.linesGrid(), 0, "D_GCODE", u"10002"_s);
        typeCell(d.linesGrid(), 0, "D_QTY", u"1"_s);
        // The trigger makes any update of O_OUTSTATUS on SSOMT fail. SQLite gets a temporary
        // trigger, while the other dialect needs a function plus a trigger created through
        // ownerDdl.
        if (c.dialect().isSQLite()) {
            c.execRaw(u"CREATE TEMP TRIGGER CHECK_FAILS BEFORE UPDATE OF O_OUTSTATUS ON SSOMT BEGIN SELECT RAISE(ABORT, 'check broken'); END"_s);
        } else {
            ownerDdl(c, u"CREATE OR REPLACE FUNCTION CHECK_FAILS() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'check broken'; END $$ LANGUAGE plpgsql"_s);
            ownerDdl(c, u"CREATE TRIGGER CHECK_FAILS BEFORE UPDATE OF O_OUTSTATUS ON SSOMT FOR EACH ROW EXECUTE FUNCTION CHECK_FAILS()"_s);
        }
        // No payment is entered, so the save asks about the open balance, and Yes lets it go
        // ahead.
        cap.answer = QMessageBox::Yes; // the balance question
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        // The trigger is dropped right after the save, before any assertion, so the second save
        // and later tests run without it.
        ownerDdl(c, c.dialect().isSQLite() ? u"DROP TRIGGER CHECK_FAILS"_s : u"DROP TRIGGER CHECK_FAILS ON SSOMT"_s);
        // The last message begins with the failure prefix. The dialog stays open in modify mode,
        // and exactly one sale was added.
        QVERIFY2(cap.texts().last().startsWith(u"실패\r\n\r\n"_s), qPrintable(cap.texts().join(u" | "_s)));
        QVERIFY(d.isVisible());
        QCOMPARE(d.titleText(), u"판매 수정"_s);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOMT"_s).toInt(), before + 1);
        cap.reset();
        // A second save updates the stored sale, so the count of sales stays one above the start.
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        QVERIFY(cap.texts().contains(u"자료가 수정되었습니다."_s));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOMT"_s).toInt(), before + 1);
    }

    void viewAndApprovedCannotSave()
    {
        // Takes the lowest sale number of center 0001.
        const QString ono = Db::main().scalar(u"SELECT MIN(O_ONO) FROM SSOMT WHERE O_CENCODE = '0001'"_s).toString();
        {
            // A View dialog never enables Save. It is scoped so that it is destroyed before the
            // same sale is opened again.
            SaleDialog d;
            d.setup(DialogMode::View, ono);
            d.show();
            QVERIFY(!d.findChild<QPushButton *>(u"btn_Save"_s)->isEnabled());
        }
        // Once the sale is approved, even Modify mode disables Save, and the approval combo shows
        // index 1.
        Db::main().exec(u"UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        SaleDialog d;
        d.setup(DialogMode::Modify, ono);
        d.show();
        QVERIFY(!d.findChild<QPushButton *>(u"btn_Save"_s)->isEnabled());
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_Use"_s)->currentIndex(), 1);
        // A number that is gone says so.
        SaleDialog gone;
        // A sale number with no row shows a message naming the number and leaves Save disabled.
        gone.setup(DialogMode::Modify, u"0000000000"_s);
        gone.show();
        QVERIFY(cap.texts().contains(u"판매 No[0000000000]가 없습니다."_s));
        QVERIFY(!gone.findChild<QPushButton *>(u"btn_Save"_s)->isEnabled());
    }
};

QTEST_MAIN(TestSaleDialog)
#include "tst_saledialog.moc"

