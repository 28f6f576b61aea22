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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString value(const char *sql, const QString &ono) { return Db::main().scalar(s(sql), {{s(":O"), ono}}).toString(); }

// An unapproved order of center 0001 with two lines (the second with its own
// address) saved through the rules.
QString storedOrder()
{
    Connection &c = Db::main();
    OrderLogic::Order o;
    o.header = {{s("O_DATE"), s("2026/12/10")}, {s("O_JUNGDATE"), s("2026/12/10")}, {s("O_OFF"), s("0")}, {s("O_ACCCHECK"), s("2")}};
    OrderLogic::applyCenter(c, s("0001"), o.header);
    for (const char *code : {"10005", "10006"}) {
        Document::Line l = Document::lineFromProduct(c, Document::order(), s(code), text(o.header, s("O_PAYGUBUN")), s("0001"));
        l.serial = int(o.lines.size()) + 1;
        l.qty = 2;
        l.reprice(text(o.header, s("O_PAYGUBUN")));
        o.lines << l;
    }
    o.lines[1].address = Document::Address{s("2026/12/12"), s("받는분"), s(""), s("010-1111-2222"), s("612-020"), s("부산 해운대구"), s("3층")};
    const QString ono = inTransaction(c, [&] { return OrderLogic::save(c, o, DialogMode::New, s("10001")); });
    OrderLogic::afterSave(c, ono, DialogMode::New, s("test"));
    return ono;
}
} // namespace

class TestOrders : public QObject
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

    void newOrderInTheCenterEdition()
    {
        OrderDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        QCOMPARE(d.windowTitle().isEmpty() ? d.findChild<QLabel *>(s("L_Title"))->text() : d.findChild<QLabel *>(s("L_Title"))->text(), s("주문 등록"));
        const QString preview = d.findChild<QLineEdit *>(s("edt_Code"))->text();
        QCOMPARE(preview.size(), 10);
        auto *dno = d.findChild<QLineEdit *>(s("edt_DNo"));
        QCOMPARE(dno->text(), s("0001"));
        QVERIFY(!dno->isEnabled());
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_DName"))->text(), s("강남센터"));
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_RName"))->text(), s("김하늘"));
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_RDate"))->text(), d.findChild<QLineEdit *>(s("edt_Date"))->text());
        QVERIFY(d.findChild<QLineEdit *>(s("edt_Addr1"))->isReadOnly());
        // earlier orders of the center: a repurchase at the supply price
        auto *kind = d.findChild<TComboBoxQel *>(s("cb_SaleGubun"));
        auto *tier = d.findChild<TComboBoxQel *>(s("cb_PayGubun"));
        auto *delivery = d.findChild<TComboBoxQel *>(s("cb_AccCheck"));
        QCOMPARE(kind->GetItemKey(), s("2"));
        QCOMPARE(tier->GetItemKey(), s("3"));
        QCOMPARE(delivery->GetItemKey(), s("2"));

        DataGrid *lines = d.linesGrid();
        typeCell(lines, 0, "D_GCODE", s("10005"));
        QCOMPARE(lines->value(0, s("D_GNAME")).toString(), s("멀티비타민 골드"));
        typeCell(lines, 0, "D_QTY", s("3"));
        QCOMPARE(lines->value(0, s("D_PRICE")).toDouble(), 31000.0);
        QCOMPARE(lines->value(0, s("D_PVSUM")).toDouble(), 108.0);
        // a second line with a style of slot 1
        const int row = d.lines()->model()->appendBlank();
        typeCell(lines, row, "D_GCODE", s("10006"));
        typeCell(lines, row, "D_QTY", s("1"));
        QCOMPARE(lines->value(row, s("D_SERIALNO")).toInt(), 2);
        QCOMPARE(d.totals().amount, 93000.0 + 84000.0);

        // the delivery kind stays while lines exist
        delivery->SetItemKey(s("1"));
        emit delivery->activated(delivery->currentIndex());
        QCOMPARE(cap.texts(), QStringList{s("배송구분을 바꿀려면 상품을 전부 삭제하세요.")});
        QCOMPARE(delivery->GetItemKey(), s("2"));
        cap.reset();
        // 결재유형 reprices every line; 판매구분 picks the tier by position
        tier->SetItemKey(s("1"));
        emit tier->activated(tier->currentIndex());
        QCOMPARE(lines->value(0, s("D_PRICE")).toDouble(), 45000.0);
        QCOMPARE(d.totals().amount, 135000.0 + 120000.0);
        kind->SetItemKey(s("1"));
        emit kind->activated(kind->currentIndex());
        QCOMPARE(tier->GetItemKey(), s("4"));
        QCOMPARE(lines->value(0, s("D_PRICE")).toDouble(), 29000.0);
        kind->SetItemKey(s("2"));
        emit kind->activated(kind->currentIndex());
        QCOMPARE(tier->GetItemKey(), s("3"));

        auto *fee = d.findChild<TNumEdit *>(s("edt_DeliAmt"));
        fee->setText(s("2500"));
        QTest::keyClick(fee, Qt::Key_Return);
        QCOMPARE(d.findChild<TNumEdit *>(s("edt_Rest"))->value(), 177000.0 + 2500);
        QCOMPARE(d.findChild<TComboBoxQel *>(s("cb_OutStatus"))->GetItemKey(), s("0"));

        QTest::keyClick(d.findChild<QLineEdit *>(s("edt_Rem")), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{s("주문 No[") + preview + s("]로 자료가 등록되었습니다.")});
        QCOMPARE(value("SELECT O_DELIAMT FROM ORDER_M WHERE O_ONO = :O", preview).toDouble(), 2500.0);
        QCOMPARE(value("SELECT O_SELLGUBUN || O_PAYGUBUN || O_ACCCHECK || O_USE FROM ORDER_M WHERE O_ONO = :O", preview), s("2320"));
        QCOMPARE(value("SELECT O_REST FROM ORDER_M WHERE O_ONO = :O", preview).toDouble(), 179500.0);
        QCOMPARE(value("SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = :O", preview).toInt(), 2);
        QCOMPARE(value("SELECT COUNT(*) FROM ORDER_DADDR WHERE SD_ONO = :O", preview).toInt(), 0);
    }

    // Loaded: kind, tier and the line's own address kept; a moved line is
    // locked and cannot be removed; the save keeps its movement.
    void modifyKeepsAddressesAndLocks()
    {
        Connection &c = Db::main();
        const QString ono = storedOrder();
        c.exec(s("UPDATE ORDER_D SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"), {{s(":O"), ono}});
        c.exec(s("UPDATE ORDER_M SET O_SELLGUBUN = '1', O_PAYGUBUN = '5' WHERE O_ONO = :O"), {{s(":O"), ono}});
        OrderDialog d;
        d.setup(DialogMode::Modify, ono);
        d.show();
        QCOMPARE(d.findChild<TComboBoxQel *>(s("cb_SaleGubun"))->GetItemKey(), s("1"));
        QCOMPARE(d.findChild<TComboBoxQel *>(s("cb_PayGubun"))->GetItemKey(), s("5"));
        DataGrid *lines = d.linesGrid();
        const QModelIndex code = lines->view()->model()->index(0, 1);
        QVERIFY(!(lines->view()->model()->flags(code) & Qt::ItemIsEditable));
        QVERIFY(lines->view()->model()->flags(lines->view()->model()->index(1, 1)) & Qt::ItemIsEditable);
        lines->setCurrentRow(0);
        d.findChild<QPushButton *>(s("btn_DelLine"))->click();
        QCOMPARE(cap.texts(), QStringList{s("출고,취소가 되어 삭제할수 없습니다.")});
        cap.reset();
        d.findChild<QLineEdit *>(s("edt_Rem"))->setText(s("고침"));
        d.findChild<QPushButton *>(s("btn_Save"))->click();
        QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
        QCOMPARE(value("SELECT O_REM FROM ORDER_M WHERE O_ONO = :O", ono), s("고침"));
        QCOMPARE(value("SELECT O_PAYGUBUN FROM ORDER_M WHERE O_ONO = :O", ono), s("5"));
        QCOMPARE(value("SELECT SD_RNAME FROM ORDER_DADDR WHERE SD_ONO = :O", ono), s("받는분"));
        QCOMPARE(value("SELECT D_OQTY FROM ORDER_D WHERE D_ONO = :O AND D_SERIALNO = 1", ono).toInt(), 1);
    }

    void readOnlyStates_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("approved");
        QTest::newRow("approved") << 1 << true;
        QTest::newRow("view") << 2 << false;
        QTest::newRow("modify") << 1 << false;
    }
    void readOnlyStates()
    {
        QFETCH(int, mode);
        QFETCH(bool, approved);
        const QString ono = storedOrder();
        if (approved)
            Db::main().exec(s("UPDATE ORDER_M SET O_USE = '1' WHERE O_ONO = :O"), {{s(":O"), ono}});
        OrderDialog d;
        d.setup(mode, ono);
        d.show();
        QCOMPARE(d.findChild<QPushButton *>(s("btn_Save"))->isEnabled(), !approved && mode == 1);
        QCOMPARE(d.findChild<TComboBoxQel *>(s("cb_Use"))->GetItemKey(), approved ? s("1") : s("0"));
    }

    // An order deleted meanwhile is named, never opened empty.
    void goneOrder()
    {
        OrderDialog d;
        d.setup(DialogMode::Modify, s("9912310001"));
        d.show();
        QCOMPARE(cap.texts(), QStringList{s("주문 No[9912310001]가 없습니다.")});
        QVERIFY(!d.findChild<QPushButton *>(s("btn_Save"))->isEnabled());
    }

    // Through the pickers with the direct delivery kind: a product and its
    // style; a new center's kind follows its head's PV at 1,499 and 1,500.
    void picksAndTheHeadsPv_data()
    {
        QTest::addColumn<double>("pv");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("tier");
        QTest::newRow("1,499") << 1499.0 << s("1") << s("4");
        QTest::newRow("1,500") << 1500.0 << s("2") << s("3");
    }
    void picksAndTheHeadsPv()
    {
        QFETCH(double, pv);
        QFETCH(QString, kind);
        QFETCH(QString, tier);
        Connection &c = Db::main();
        c.exec(s("DELETE FROM CENTER WHERE C_CODE = 'T9'"));
        c.exec(s("DELETE FROM SSOMT WHERE O_ONO = 'T9SALE'"));
        c.exec(s("INSERT INTO CENTER (C_CODE, C_NAME, C_OWN, C_PNO, C_ODATE, C_CDATE) VALUES ('T9', '새센터', '새센터장', 'M9', '20250101', '')"));
        c.exec(s("INSERT INTO SSOMT (O_ONO, O_DNO, O_USE, O_PV, O_JUNGDATE) VALUES ('T9SALE', 'M9', '1', :P, '20250101')"), {{s(":P"), pv}});
        actAsHeadOffice({s("FRMCENT21")});
        OrderDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        auto *dno = d.findChild<QLineEdit *>(s("edt_DNo"));
        dno->setText(s("T9"));
        QTest::keyClick(dno, Qt::Key_Return);
        QCOMPARE(d.findChild<TComboBoxQel *>(s("cb_SaleGubun"))->GetItemKey(), kind);
        QCOMPARE(d.findChild<TComboBoxQel *>(s("cb_PayGubun"))->GetItemKey(), tier);
        d.findChild<TComboBoxQel *>(s("cb_AccCheck"))->SetItemKey(s("1"));
        onModal(s("FIND_PRODUCT"), [&](QDialog *f) {
            auto *g = f->findChild<DataGrid *>();
            QTRY_VERIFY(g->rowCount() > 0);
            for (int r = 0; r < g->rowCount(); ++r)
                if (g->value(r, s("G_PCODE")).toString() == s("10004"))
                    g->setCurrentRow(r);
            f->findChild<QPushButton *>(s("btn_Choose"))->click();
        });
        d.findChild<QPushButton *>(s("btn_AddLine"))->click();
        DataGrid *lines = d.linesGrid();
        QCOMPARE(lines->value(0, s("D_GCODE")).toString(), s("10004"));
        QCOMPARE(lines->value(0, s("D_PRICE")).toDouble(), tier == s("4") ? 18000.0 : 19000.0);
        onModal(s("FIND_STYLE"), [&](QDialog *f) {
            auto *g = f->findChild<DataGrid *>();
            QTRY_VERIFY(g->rowCount() > 0);
            g->setCurrentRow(1);
            f->findChild<QPushButton *>(s("btn_Choose"))->click();
        });
        d.findChild<QPushButton *>(s("btn_Type1"))->click();
        QCOMPARE(lines->value(0, s("D_TYPE1NM")).toString(), s("검정"));
        typeCell(lines, 0, "D_QTY", s("2"));
        d.findChild<QPushButton *>(s("btn_Save"))->click();
        QCOMPARE(cap.texts().size(), 1);
        const QString ono = d.findChild<QLineEdit *>(s("edt_Code"))->text();
        QVERIFY2(cap.texts().first().contains(s("자료가 등록되었습니다.")), qPrintable(cap.texts().first()));
        QCOMPARE(value("SELECT D_TYPE1 FROM ORDER_D WHERE D_ONO = :O", cap.texts().first().mid(6, 10)), s("01BK"));
        Q_UNUSED(ono);
    }

    void headOfficePicksTheCenter()
    {
        actAsHeadOffice({s("FRMCENT21")});
        OrderDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        auto *dno = d.findChild<QLineEdit *>(s("edt_DNo"));
        QVERIFY(dno->isEnabled());
        QVERIFY(dno->text().isEmpty());
        dno->setText(s("0004"));
        QTest::keyClick(dno, Qt::Key_Return);
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_DName"))->text(), s("광주센터"));
        QCOMPARE(d.findChild<TComboBoxQel *>(s("cb_Center"))->GetItemKey(), s("0004"));
        // any change of the number clears the name
        QTest::keyClick(dno, Qt::Key_5);
        QVERIFY(d.findChild<QLineEdit *>(s("edt_DName"))->text().isEmpty());
        d.findChild<QPushButton *>(s("btn_Save"))->click();
        QCOMPARE(cap.texts(), QStringList{s("센터No를 입력하세요.")});
    }

    // The procedures fail after the commit: the order stays, the dialog
    // changes it from then on, and the next save builds its single items.
    void procedureFailureSwitchesToModify()
    {
        Connection &c = Db::main();
        const int before = c.scalar(s("SELECT COUNT(*) FROM ORDER_M")).toInt();
        OrderDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        typeCell(d.linesGrid(), 0, "D_GCODE", s("10005"));
        typeCell(d.linesGrid(), 0, "D_QTY", s("1"));
        const QString ono = d.findChild<QLineEdit *>(s("edt_Code"))->text();
        {
            FaultTrigger fault(c, s("INSERT"), s("ORDER_D2"));
            d.findChild<QPushButton *>(s("btn_Save"))->click();
        }
        QCOMPARE(cap.texts().size(), 1);
        QVERIFY2(cap.texts().first().startsWith(s("실패\r\n\r\n")), qPrintable(cap.texts().first()));
        QCOMPARE(d.mode(), 1);
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_Code"))->text(), ono);
        cap.reset();
        d.findChild<QPushButton *>(s("btn_Save"))->click();
        QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ORDER_M")).toInt(), before + 1);
        QCOMPARE(value("SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = :O", ono).toInt(), 1);
    }

    void listDeleteRefusals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        const QString question = s("[강남센터] 판매를 삭제하시겠습니까?");
        QTest::newRow("free") << QString() << QStringList{question, s("자료가 삭제되었습니다.")} << true;
        QTest::newRow("paid") << s("INSERT INTO ORDER_PAY (C_ONO, C_SEQ) VALUES (:O, 1)") << QStringList{s("입금이 되어 삭제할 수 없습니다.")} << false;
        QTest::newRow("provisional release") << s("UPDATE ORDER_D SET D_GQTY = 2 WHERE D_ONO = :O")
                                             << QStringList{s("출고 되어 삭제할 수 없습니다.")} << false;
        QTest::newRow("settlement running") << s("UPDATE ORDER_M SET O_PAYED = 'ZZ' WHERE O_ONO = :O")
                                            << QStringList{s("정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?"), question,
                                                           s("자료가 삭제되었습니다.")}
                                            << true;
    }
    void listDeleteRefusals()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        const QString ono = storedOrder();
        if (!state.isEmpty())
            Db::main().exec(state, {{s(":O"), ono}});
        OrderList list;
        list.show();
        list.criteria()->setValue(s("edt_ONO"), ono);
        list.criteria()->setValue(s("edt_SDate1"), QString());
        list.search();
        QCOMPARE(list.grid()->rowCount(), 2);
        QCOMPARE(list.grid()->footerText(3), s("2 건"));
        cap.reset();
        list.grid()->setCurrentRow(1);
        list.button(Command::Delete)->click();
        QCOMPARE(cap.texts(), messages);
        QCOMPARE(OrderLogic::exists(Db::main(), ono), !deleted);
        if (deleted)
            QCOMPARE(value("SELECT COUNT(*) FROM ORDER_D2 WHERE D_ONO = :O", ono).toInt(), 0);
    }
};

QTEST_MAIN(TestOrders)
#include "tst_orders.moc"
