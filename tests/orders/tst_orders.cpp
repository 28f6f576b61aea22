// The order screens on screen: a new order in the center edition through
// the grid with styles and a parcel fee; the delivery kind kept while lines
// exist; repricing by 결재유형; a modify keeping line addresses with a
// locked line; approved and view read-only; head office picking the center;
// a failed procedure after the commit; the list's delete refusals.
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/form.h"
#include "kit/screen.h"
#include "orders/orderdialog.h"
#include "orders/orderlist.h"
#include "orders/orderlogic.h"
#include "sales/doclines.h"
#include "gridinput.h"
#include "modal.h"
#include "screensuite.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Runs the SQL with :O bound to the order number on the main connection, and returns the first
// value as text; callers convert numbers themselves.
QString value(const char *sql, const QString &ono) { return Db::main().scalar(QString::fromUtf8(sql), {{u":O"_s, ono}}).toString(); }

// An unapproved order of center 0001 with two lines (the second with its own
// address) saved through the rules.
QString storedOrder()
{
    Connection &c = Db::main();
    OrderLogic::Order o;
    o.header = {{u"O_DATE"_s, u"2026/12/10"_s}, {u"O_JUNGDATE"_s, u"2026/12/10"_s}, {u"O_OFF"_s, u"0"_s}, {u"O_ACCCHECK"_s, u"2"_s}};
    // applyCenter sets the kind and tier from center 0001's history, and both lines are priced at
    // that tier.
    OrderLogic::applyCenter(c, u"0001"_s, o.header);
    for (const char *code : {"10005", "10006"}) {
        Document::Line l = Document::lineFromProduct(c, Document::order(), QString::fromUtf8(code), text(o.header, u"O_PAYGUBUN"_s), u"0001"_s);
        // Serials follow the list size, which gives 1 and 2.
        l.serial = int(o.lines.size()) + 1;
        l.qty = 2;
        // reprice runs after the quantity is set, so the line amount covers both units.
        l.reprice(text(o.header, u"O_PAYGUBUN"_s));
        o.lines << l;
    }
    o.lines[1].address = Document::Address{u"2026/12/12"_s, u"받는분"_s, u""_s, u"010-1111-2222"_s, u"612-020"_s, u"부산 해운대구"_s, u"3층"_s};
    // The order is saved as new; afterSave's result is not checked here.
    const QString ono = inTransaction(c, [&] { return OrderLogic::save(c, o, DialogMode::New, u"10001"_s); });
    OrderLogic::afterSave(c, ono, DialogMode::New, u"test"_s);
    return ono;
}
} // namespace

class TestOrders : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    // cap refers to a member of suite, so suite must be declared first, because members initialize
    // in declaration order.
    MessageCapture &cap = suite.cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        // The suite starts with 2026-12-12 as the working date.
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void newOrderInTheCenterEdition()
    {
        OrderDialog d;
        // New mode with an empty number makes the dialog show the next number in advance.
        d.setup(DialogMode::New, QString());
        d.show();
        QCOMPARE(d.windowTitle().isEmpty() ? d.findChild<QLabel *>(u"L_Title"_s)->text() : d.findChild<QLabel *>(u"L_Title"_s)->text(), u"주문 등록"_s);
        const QString preview = d.findChild<QLineEdit *>(u"edt_Code"_s)->text();
        // The ten-character preview is later matched against the saved number.
        QCOMPARE(preview.size(), 10);
        auto *dno = d.findChild<QLineEdit *>(u"edt_DNo"_s);
        // In the center edition the center is the user's own, 0001, and cannot be changed.
        QCOMPARE(dno->text(), u"0001"_s);
        QVERIFY(!dno->isEnabled());
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_DName"_s)->text(), u"강남센터"_s);
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_RName"_s)->text(), u"김하늘"_s);
        // The receive date defaults to the order date.
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_RDate"_s)->text(), d.findChild<QLineEdit *>(u"edt_Date"_s)->text());
        QVERIFY(d.findChild<QLineEdit *>(u"edt_Addr1"_s)->isReadOnly());
        // earlier orders of the center: a repurchase at the supply price
        auto *kind = d.findChild<TComboBoxQel *>(u"cb_SaleGubun"_s);
        auto *tier = d.findChild<TComboBoxQel *>(u"cb_PayGubun"_s);
        auto *delivery = d.findChild<TComboBoxQel *>(u"cb_AccCheck"_s);
        // Kind 2 gives tier 3, as in the order rules.
        QCOMPARE(kind->GetItemKey(), u"2"_s);
        QCOMPARE(tier->GetItemKey(), u"3"_s);
        QCOMPARE(delivery->GetItemKey(), u"2"_s);

        DataGrid *lines = d.linesGrid();
        // typeCell enters the code as a user would; the name and price are filled from the
        // product.
        typeCell(lines, 0, "D_GCODE", u"10005"_s);
        QCOMPARE(lines->value(0, u"D_GNAME"_s).toString(), u"멀티비타민 골드"_s);
        typeCell(lines, 0, "D_QTY", u"3"_s);
        // The unit price at tier 3 is 31,000, and the PV sum is 36 × 3 = 108.
        QCOMPARE(lines->value(0, u"D_PRICE"_s).toDouble(), 31000.0);
        QCOMPARE(lines->value(0, u"D_PVSUM"_s).toDouble(), 108.0);
        // a second line with a style of slot 1
        const int row = d.lines()->model()->appendBlank();
        typeCell(lines, row, "D_GCODE", u"10006"_s);
        typeCell(lines, row, "D_QTY", u"1"_s);
        QCOMPARE(lines->value(row, u"D_SERIALNO"_s).toInt(), 2);
        // 31,000 × 3 = 93,000 plus 84,000 × 1 for the second line.
        QCOMPARE(d.totals().amount, 93000.0 + 84000.0);

        // the delivery kind stays while lines exist
        delivery->SetItemKey(u"1"_s);
        // SetItemKey emits nothing by itself, so activated is emitted by hand to act as the user's
        // choice.
        emit delivery->activated(delivery->currentIndex());
        QCOMPARE(cap.texts(), QStringList{u"배송구분을 바꿀려면 상품을 전부 삭제하세요."_s});
        // The refused change is put back to key "2".
        QCOMPARE(delivery->GetItemKey(), u"2"_s);
        cap.reset();
        // 결재유형 reprices every line; 판매구분 picks the tier by position
        tier->SetItemKey(u"1"_s);
        emit tier->activated(tier->currentIndex());
        // Tier 1 is 45,000 a unit: 45,000 × 3 plus 120,000 × 1.
        QCOMPARE(lines->value(0, u"D_PRICE"_s).toDouble(), 45000.0);
        QCOMPARE(d.totals().amount, 135000.0 + 120000.0);
        kind->SetItemKey(u"1"_s);
        // Kind 1 selects tier 4 (29,000 a unit); kind 2 then selects tier 3 again.
        emit kind->activated(kind->currentIndex());
        QCOMPARE(tier->GetItemKey(), u"4"_s);
        QCOMPARE(lines->value(0, u"D_PRICE"_s).toDouble(), 29000.0);
        kind->SetItemKey(u"2"_s);
        emit kind->activated(kind->currentIndex());
        QCOMPARE(tier->GetItemKey(), u"3"_s);

        auto *fee = d.findChild<TNumEdit *>(u"edt_DeliAmt"_s);
        fee->setText(u"2500"_s);
        // Return applies the fee, so rest = 177,000 + 2,500.
        QTest::keyClick(fee, Qt::Key_Return);
        QCOMPARE(d.findChild<TNumEdit *>(u"edt_Rest"_s)->value(), 177000.0 + 2500);
        // Nothing has been paid, so the out status key is "0".
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_OutStatus"_s)->GetItemKey(), u"0"_s);

        // F2 in the remarks field saves the order.
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{u"주문 No["_s + preview + u"]로 자료가 등록되었습니다."_s});
        QCOMPARE(value("SELECT O_DELIAMT FROM ORDER_M WHERE O_ONO = :O", preview).toDouble(), 2500.0);
        // Concatenates kind 2, tier 3, delivery 2 and unapproved 0.
        QCOMPARE(value("SELECT O_SELLGUBUN || O_PAYGUBUN || O_ACCCHECK || O_USE FROM ORDER_M WHERE O_ONO = :O", preview), u"2320"_s);
        QCOMPARE(value("SELECT O_REST FROM ORDER_M WHERE O_ONO = :O", preview).toDouble(), 179500.0);
        QCOMPARE(value("SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = :O", preview).toInt(), 2);
        // No line address was entered on this screen.
        QCOMPARE(value("SELECT COUNT(*) FROM ORDER_DADDR WHERE SD_ONO = :O", preview).toInt(), 0);
    }

    // Loaded: kind, tier and the line's own address kept; a moved line is
    // locked and cannot be removed; the save keeps its movement.
    void modifyKeepsAddressesAndLocks()
    {
        Connection &c = Db::main();
        const QString ono = storedOrder();
        c.exec(u"UPDATE ORDER_D SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"_s, {{u":O"_s, ono}});
        // Kind 1 with tier 5 is a pair applyCenter would not choose, so the checks below show that
        // loading does not recompute them.
        c.exec(u"UPDATE ORDER_M SET O_SELLGUBUN = '1', O_PAYGUBUN = '5' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        OrderDialog d;
        d.setup(DialogMode::Modify, ono);
        d.show();
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_SaleGubun"_s)->GetItemKey(), u"1"_s);
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_PayGubun"_s)->GetItemKey(), u"5"_s);
        DataGrid *lines = d.linesGrid();
        const QModelIndex code = lines->view()->model()->index(0, 1);
        // Column 1 of the moved first row is read-only, while the same cell of the second row
        // stays editable.
        QVERIFY(!(lines->view()->model()->flags(code) & Qt::ItemIsEditable));
        QVERIFY(lines->view()->model()->flags(lines->view()->model()->index(1, 1)) & Qt::ItemIsEditable);
        lines->setCurrentRow(0);
        // Deleting the moved line is refused with a message.
        d.findChild<QPushButton *>(u"btn_DelLine"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"출고,취소가 되어 삭제할수 없습니다."_s});
        cap.reset();
        d.findChild<QLineEdit *>(u"edt_Rem"_s)->setText(u"고침"_s);
        d.findChild<QPushButton *>(u"btn_Save"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
        QCOMPARE(value("SELECT O_REM FROM ORDER_M WHERE O_ONO = :O", ono), u"고침"_s);
        // The save keeps the stored tier 5 rather than deriving a tier from the kind.
        QCOMPARE(value("SELECT O_PAYGUBUN FROM ORDER_M WHERE O_ONO = :O", ono), u"5"_s);
        QCOMPARE(value("SELECT SD_RNAME FROM ORDER_DADDR WHERE SD_ONO = :O", ono), u"받는분"_s);
        // The release quantity survives the modify.
        QCOMPARE(value("SELECT D_OQTY FROM ORDER_D WHERE D_ONO = :O AND D_SERIALNO = 1", ono).toInt(), 1);
    }

    void readOnlyStates_data()
    {
        QTest::addColumn<DialogMode>("mode");
        QTest::addColumn<bool>("approved");
        QTest::newRow("approved") << DialogMode::Modify << true;
        QTest::newRow("view") << DialogMode::View << false;
        QTest::newRow("modify") << DialogMode::Modify << false;
    }
    void readOnlyStates()
    {
        QFETCH(DialogMode, mode);
        QFETCH(bool, approved);
        const QString ono = storedOrder();
        if (approved)
            Db::main().exec(u"UPDATE ORDER_M SET O_USE = '1' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        OrderDialog d;
        d.setup(mode, ono);
        d.show();
        // Save is enabled only for an unapproved order opened in Modify mode.
        QCOMPARE(d.findChild<QPushButton *>(u"btn_Save"_s)->isEnabled(), !approved && mode == DialogMode::Modify);
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_Use"_s)->GetItemKey(), approved ? u"1"_s : u"0"_s);
    }

    // An order deleted meanwhile is named, never opened empty.
    void goneOrder()
    {
        OrderDialog d;
        // This number was never stored.
        d.setup(DialogMode::Modify, u"9912310001"_s);
        d.show();
        QCOMPARE(cap.texts(), QStringList{u"주문 No[9912310001]가 없습니다."_s});
        // Save stays disabled, so nothing can be written under the missing number.
        QVERIFY(!d.findChild<QPushButton *>(u"btn_Save"_s)->isEnabled());
    }

    // Through the pickers with the direct delivery kind: a product and its
    // style; a new center's kind follows its head's PV at 1,499 and 1,500.
    void picksAndTheHeadsPv_data()
    {
        QTest::addColumn<double>("pv");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("tier");
        // 1,499 is below 1,500, so the center gets kind 1 and tier 4.
        QTest::newRow("1,499") << 1499.0 << u"1"_s << u"4"_s;
        QTest::newRow("1,500") << 1500.0 << u"2"_s << u"3"_s;
    }
    void picksAndTheHeadsPv()
    {
        QFETCH(double, pv);
        QFETCH(QString, kind);
        QFETCH(QString, tier);
        Connection &c = Db::main();
        c.exec(u"DELETE FROM CENTER WHERE C_CODE = 'T9'"_s);
        c.exec(u"DELETE FROM SSOMT WHERE O_ONO = 'T9SALE'"_s);
        // T9 opened in 2025, after 2010-10-01, and has no orders, so only its head's PV decides
        // the kind.
        c.exec(u"INSERT INTO CENTER (C_CODE, C_NAME, C_OWN, C_PNO, C_ODATE, C_CDATE) VALUES ('T9', '새센터', '새센터장', 'M9', '20250101', '')"_s);
        // The head M9's approved sale is dated 20250101, before the settlement date.
        c.exec(u"INSERT INTO SSOMT (O_ONO, O_DNO, O_USE, O_PV, O_JUNGDATE) VALUES ('T9SALE', 'M9', '1', :P, '20250101')"_s, {{u":P"_s, pv}});
        // As head office the center number is typed in, as headOfficePicksTheCenter shows.
        actAsHeadOffice({u"FRMCENT21"_s});
        OrderDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        auto *dno = d.findChild<QLineEdit *>(u"edt_DNo"_s);
        dno->setText(u"T9"_s);
        QTest::keyClick(dno, Qt::Key_Return);
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_SaleGubun"_s)->GetItemKey(), kind);
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_PayGubun"_s)->GetItemKey(), tier);
        // Direct delivery is chosen before any line exists, because the delivery kind is locked
        // while lines exist.
        d.findChild<TComboBoxQel *>(u"cb_AccCheck"_s)->SetItemKey(u"1"_s);
        // onModal is registered before the click that opens the picker, and the handler runs on
        // that dialog.
        onModal(u"FIND_PRODUCT"_s, [&](QDialog *f) {
            auto *g = f->findChild<DataGrid *>();
            QTRY_VERIFY(g->rowCount() > 0);
            for (int r = 0; r < g->rowCount(); ++r)
                if (g->value(r, u"G_PCODE"_s).toString() == u"10004"_s)
                    g->setCurrentRow(r);
            f->findChild<QPushButton *>(u"btn_Choose"_s)->click();
        });
        d.findChild<QPushButton *>(u"btn_AddLine"_s)->click();
        DataGrid *lines = d.linesGrid();
        QCOMPARE(lines->value(0, u"D_GCODE"_s).toString(), u"10004"_s);
        // Product 10004 costs 18,000 at tier 4 and 19,000 at tier 3.
        QCOMPARE(lines->value(0, u"D_PRICE"_s).toDouble(), tier == u"4"_s ? 18000.0 : 19000.0);
        onModal(u"FIND_STYLE"_s, [&](QDialog *f) {
            auto *g = f->findChild<DataGrid *>();
            QTRY_VERIFY(g->rowCount() > 0);
            // Row 1 of the style picker is the style whose name and code are checked below.
            g->setCurrentRow(1);
            f->findChild<QPushButton *>(u"btn_Choose"_s)->click();
        });
        d.findChild<QPushButton *>(u"btn_Type1"_s)->click();
        QCOMPARE(lines->value(0, u"D_TYPE1NM"_s).toString(), u"검정"_s);
        typeCell(lines, 0, "D_QTY", u"2"_s);
        d.findChild<QPushButton *>(u"btn_Save"_s)->click();
        QCOMPARE(cap.texts().size(), 1);
        const QString ono = d.findChild<QLineEdit *>(u"edt_Code"_s)->text();
        QVERIFY2(cap.texts().first().contains(u"자료가 등록되었습니다."_s), qPrintable(cap.texts().first()));
        // The message starts with the six characters "주문 No[" followed by the ten-character
        // number, so mid(6, 10) extracts the number.
        QCOMPARE(value("SELECT D_TYPE1 FROM ORDER_D WHERE D_ONO = :O", cap.texts().first().mid(6, 10)), u"01BK"_s);
        Q_UNUSED(ono);
    }

    void headOfficePicksTheCenter()
    {
        actAsHeadOffice({u"FRMCENT21"_s});
        OrderDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        auto *dno = d.findChild<QLineEdit *>(u"edt_DNo"_s);
        // For head office the center field is enabled and starts empty.
        QVERIFY(dno->isEnabled());
        QVERIFY(dno->text().isEmpty());
        dno->setText(u"0004"_s);
        QTest::keyClick(dno, Qt::Key_Return);
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_DName"_s)->text(), u"광주센터"_s);
        QCOMPARE(d.findChild<TComboBoxQel *>(u"cb_Center"_s)->GetItemKey(), u"0004"_s);
        // any change of the number clears the name
        QTest::keyClick(dno, Qt::Key_5);
        QVERIFY(d.findChild<QLineEdit *>(u"edt_DName"_s)->text().isEmpty());
        d.findChild<QPushButton *>(u"btn_Save"_s)->click();
        // This is the same refusal as the missing-name row in the rules' checks.
        QCOMPARE(cap.texts(), QStringList{u"센터No를 입력하세요."_s});
    }

    // The procedures fail after the commit: the order stays, the dialog
    // changes it from then on, and the next save builds its single items.
    void procedureFailureSwitchesToModify()
    {
        Connection &c = Db::main();
        const int before = c.scalar(u"SELECT COUNT(*) FROM ORDER_M"_s).toInt();
        OrderDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        typeCell(d.linesGrid(), 0, "D_GCODE", u"10005"_s);
        typeCell(d.linesGrid(), 0, "D_QTY", u"1"_s);
        const QString ono = d.findChild<QLineEdit *>(u"edt_Code"_s)->text();
        {
            // INSERTs into ORDER_D2 fail only inside these braces. Those rows are written by the
            // procedures after the commit, so the order itself stays saved.
            FaultTrigger fault(c, u"INSERT"_s, u"ORDER_D2"_s);
            d.findChild<QPushButton *>(u"btn_Save"_s)->click();
        }
        QCOMPARE(cap.texts().size(), 1);
        // The failure message starts with "실패" and two line breaks, followed by the details.
        QVERIFY2(cap.texts().first().startsWith(u"실패\r\n\r\n"_s), qPrintable(cap.texts().first()));
        // The dialog switches to Modify with the same number, so the next save updates that order
        // instead of adding one.
        QCOMPARE(d.mode(), DialogMode::Modify);
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_Code"_s)->text(), ono);
        cap.reset();
        d.findChild<QPushButton *>(u"btn_Save"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
        // Only one order was added, across both saves.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ORDER_M"_s).toInt(), before + 1);
        // The second save built the ORDER_D2 row for the order's single line.
        QCOMPARE(value("SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = :O", ono).toInt(), 1);
    }

    void listDeleteRefusals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        const QString question = u"[강남센터] 판매를 삭제하시겠습니까?"_s;
        QTest::newRow("free") << QString() << QStringList{question, u"자료가 삭제되었습니다."_s} << true;
        // A payment refuses deletion at once, without asking anything.
        QTest::newRow("paid") << u"INSERT INTO ORDER_PAY (C_ONO, C_SEQ) VALUES (:O, 1)"_s << QStringList{u"입금이 되어 삭제할 수 없습니다."_s} << false;
        QTest::newRow("provisional release") << u"UPDATE ORDER_D SET D_GQTY = 2 WHERE D_ONO = :O"_s
                                             << QStringList{u"출고 되어 삭제할 수 없습니다."_s} << false;
        // Mark 'ZZ' has no period row, which counts as running. The user is warned and asked, then
        // asked the usual question.
        QTest::newRow("settlement running") << u"UPDATE ORDER_M SET O_PAYED = 'ZZ' WHERE O_ONO = :O"_s
                                            << QStringList{u"정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?"_s, question,
                                                           u"자료가 삭제되었습니다."_s}
                                            << true;
    }
    void listDeleteRefusals()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        const QString ono = storedOrder();
        if (!state.isEmpty())
            Db::main().exec(state, {{u":O"_s, ono}});
        OrderList list;
        list.show();
        list.criteria()->setValue(u"edt_ONO"_s, ono);
        // The start date is cleared, so only the order number filters the list.
        list.criteria()->setValue(u"edt_SDate1"_s, QString());
        list.search();
        // The list shows one row per line, so one order gives two rows.
        QCOMPARE(list.grid()->rowCount(), 2);
        QCOMPARE(list.grid()->footerText(3), u"2 건"_s);
        cap.reset();
        // Row 1 is the order's second line; Delete still acts on the whole order.
        list.grid()->setCurrentRow(1);
        list.button(Command::Delete)->click();
        // Every message shown, questions included, is captured in order.
        QCOMPARE(cap.texts(), messages);
        QCOMPARE(OrderLogic::exists(Db::main(), ono), !deleted);
        if (deleted)
            QCOMPARE(value("SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = :O", ono).toInt(), 0);
    }
};

QTEST_MAIN(TestOrders)
#include "tst_orders.moc"

