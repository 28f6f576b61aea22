// What the user typed and what the program acts on never differ: a refused
// cell is never used, a command first settles the input still being typed
// (a quantity, a retyped product, a typed customer, a typed bank name, a
// cleared date), a new document never turns into another one through 다음,
// and a check that cannot run stops the save.
#include "core/appcontext.h"
#include "core/querymodel.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/form.h"
#include "kit/screen.h"
#include "members/memberdialog.h"
#include "orders/orderdialog.h"
#include "orders/orderlogic.h"
#include "products/productdialog.h"
#include "sales/document.h"
#include "sales/saledialog.h"
#include "sales/salelist.h"
#include "sales/salesummary.h"
#include "stock/memberout.h"
#include "gridinput.h"
#include "modal.h"
#include "screensuite.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QVariant value(const QString &sql, const Params &p = {}) { return Db::main().scalar(sql, p); }

// Opens a cell's editor and types into it without leaving it.
QLineEdit *typeWithoutLeaving(DataGrid *g, int row, const char *field, const QString &text)
{
    g->setCurrentCell(row, QString::fromUtf8(field));
    g->view()->edit(g->view()->currentIndex());
    auto *e = qobject_cast<QLineEdit *>(g->view()->indexWidget(g->view()->currentIndex()));
    if (e)
        e->setText(text);
    return e;
}

// A new sale of member 10001 with one line of product 10001.
void startSale(SaleDialog &d, qint64 qty)
{
    auto *dno = d.findChild<QLineEdit *>(u"edt_DNo"_s);
    dno->setText(u"10001"_s);
    QTest::keyClick(dno, Qt::Key_Return);
    typeCell(d.linesGrid(), 0, "D_GCODE", u"10001"_s);
    typeCell(d.linesGrid(), 0, "D_QTY", QString::number(qty));
}
} // namespace

class TestEditState : public QObject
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

    // 회원출고등록: 0 typed into 출고 is refused; 직접출고 with the refused
    // cell still open refuses again and releases nothing.
    void refusedQuantityIsNeverReleased()
    {
        MemberMoveScreen w(MoveLogic::Side::Release);
        w.show();
        QTest::qWait(10);
        ListScreen *p = w.candidatesPage();
        p->criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
        p->search();
        DataGrid *g = p->grid();
        int row = -1;
        for (int r = 0; r < g->rowCount() && row < 0; ++r)
            if (g->value(r, u"D_REMAIN"_s).toInt() >= 2)
                row = r;
        QVERIFY(row >= 0);
        const QString key = g->value(row, u"D_ONOSN"_s).toString();
        const QVariant offered = g->value(row, u"D_OUTQTY"_s);
        g->setValue(row, u"SEL_DATA"_s, u"Y"_s);
        const qint64 documents = value(u"SELECT COUNT(*) FROM TCHULGOH"_s).toLongLong();
        const qint64 released = value(u"SELECT D_OQTY + D_GQTY FROM SSODT WHERE D_ONOSN = :K"_s, {{u":K"_s, key}}).toLongLong();

        typeCell(g, row, "D_OUTQTY", u"0"_s);
        QCOMPARE(cap.texts(), QStringList{u"수량을 정확히 입력하세요."_s});
        QVERIFY(g->editing());
        QCOMPARE(g->value(row, u"D_OUTQTY"_s), offered);
        cap.reset();
        // F2 in the reopened cell: the refusal once more, nothing released
        QTest::keyClick(g->view()->focusWidget() ? g->view()->focusWidget() : g->view(), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{u"수량을 정확히 입력하세요."_s});
        QCOMPARE(value(u"SELECT COUNT(*) FROM TCHULGOH"_s).toLongLong(), documents);
        QCOMPARE(value(u"SELECT D_OQTY + D_GQTY FROM SSODT WHERE D_ONOSN = :K"_s, {{u":K"_s, key}}).toLongLong(), released);
        // the very cell is open again with the refused text
        QVERIFY(g->editing());
        QCOMPARE(g->value(g->currentRow(), u"D_ONOSN"_s).toString(), key);
        QCOMPARE(g->currentField(), u"D_OUTQTY"_s);
        auto *e = qobject_cast<QLineEdit *>(g->view()->indexWidget(g->view()->currentIndex()));
        QVERIFY(e);
        QCOMPARE(e->text(), u"0"_s);
        // a valid quantity typed over it is what is released
        cap.reset();
        e->setText(u"1"_s);
        QTest::keyClick(e, Qt::Key_F2);
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(u" / "_s)));
        QCOMPARE(value(u"SELECT COUNT(*) FROM TCHULGOH"_s).toLongLong(), documents + 1);
        QCOMPARE(value(u"SELECT D_OQTY + D_GQTY FROM SSODT WHERE D_ONOSN = :K"_s, {{u":K"_s, key}}).toLongLong(), released + 1);
    }

    // A quantity typed and not left: 저장 refuses a refused one, and saves
    // a valid one (never the quantity the cell had before).
    void saveSettlesTheOpenCell()
    {
        SaleDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        startSale(d, 2);
        const int sales = value(u"SELECT COUNT(*) FROM SSOMT"_s).toInt();
        QLineEdit *e = typeWithoutLeaving(d.linesGrid(), 0, "D_QTY", u"0"_s);
        QVERIFY(e);
        QTest::keyClick(e, Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{u"수량을 정확히 입력하세요."_s});
        QCOMPARE(value(u"SELECT COUNT(*) FROM SSOMT"_s).toInt(), sales);
        cap.reset();
        e = qobject_cast<QLineEdit *>(d.linesGrid()->view()->indexWidget(d.linesGrid()->view()->currentIndex()));
        QVERIFY(e);
        e->setText(u"3"_s);
        QTest::keyClick(e, Qt::Key_F2);
        // (the sale is unpaid: the question about it answered 예)
        QVERIFY2(cap.texts().last().endsWith(u"자료가 등록되었습니다."_s), qPrintable(cap.texts().join(u" / "_s)));
        QCOMPARE(value(u"SELECT D_QTY FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, d.savedName()}}).toInt(), 3);
    }

    // A product code retyped and saved at once: the line is the new
    // product, with its own name and price.
    void retypedProductIsLookedUpBeforeTheSave()
    {
        SaleDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        startSale(d, 2);
        DataGrid *lines = d.linesGrid();
        const QString oldName = lines->value(0, u"D_GNAME"_s).toString();
        QLineEdit *e = typeWithoutLeaving(lines, 0, "D_GCODE", u"10004"_s);
        QVERIFY(e);
        QTest::keyClick(e, Qt::Key_F2);
        const QString newName = value(u"SELECT G_NAME FROM SSMOT WHERE G_PCODE = '10004'"_s).toString();
        QVERIFY(newName != oldName);
        QCOMPARE(lines->value(0, u"D_GCODE"_s).toString(), u"10004"_s);
        QCOMPARE(lines->value(0, u"D_GNAME"_s).toString(), newName);
        // the new product has no quantity yet: the save says so
        QCOMPARE(cap.texts(), QStringList{u"수량을 정확히 입력하세요."_s});
        cap.reset();
        typeCell(lines, 0, "D_QTY", u"1"_s);
        const double price = lines->value(0, u"D_PRICE"_s).toDouble();
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        QVERIFY2(cap.texts().last().endsWith(u"자료가 등록되었습니다."_s), qPrintable(cap.texts().join(u" / "_s)));
        const QVariantMap stored = Db::main().rows(u"SELECT D_GCODE, D_GNAME, D_PRICE FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, d.savedName()}}).value(0);
        QCOMPARE(stored.value(u"D_GCODE"_s).toString(), u"10004"_s);
        QCOMPARE(stored.value(u"D_GNAME"_s).toString(), newName);
        QCOMPARE(stored.value(u"D_PRICE"_s).toDouble(), price);
    }

    // 결재추가(F3) pays against the quantity being typed.
    void paymentSeesTheTypedQuantity()
    {
        SaleDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        startSale(d, 2);
        const double price = d.linesGrid()->value(0, u"D_PRICE"_s).toDouble();
        QVERIFY(price > 0);
        QLineEdit *e = typeWithoutLeaving(d.linesGrid(), 0, "D_QTY", u"5"_s);
        QVERIFY(e);
        double shown = -1;
        onModal(u"FRMSALE01C"_s, [&](QDialog *p) {
            shown = p->findChild<TNumEdit *>(u"edt_SaleAmt"_s)->value();
            p->reject();
        });
        QTest::keyClick(e, Qt::Key_F3);
        QTRY_VERIFY(shown >= 0);
        QCOMPARE(shown, price * 5);
    }

    // A customer number typed and not looked up is looked up by the save;
    // one that finds nobody is refused, never replaced by the consumer.
    void typedCustomerIsSettled()
    {
        const QString customer = value(u"SELECT MIN(D_NO) FROM ACCOUNT WHERE D_CENTER = '0001' AND D_NO <> '50000'"_s).toString();
        const QString name = value(u"SELECT D_NAME_H FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, customer}}).toString();
        QVERIFY(!customer.isEmpty());
        SaleDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        startSale(d, 1);
        auto *acc = d.findChild<QLineEdit *>(u"edt_AccNo"_s);
        const int sales = value(u"SELECT COUNT(*) FROM SSOMT"_s).toInt();
        // nobody has this number: the picker opens, cancelled
        acc->setText(u"59999"_s);
        emit acc->textEdited(acc->text());
        onModal(u"FIND_ACCOUNT"_s, [](QDialog *f) { f->reject(); });
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{u"고객No를 정확히 입력하세요."_s});
        QCOMPARE(value(u"SELECT COUNT(*) FROM SSOMT"_s).toInt(), sales);
        cap.reset();
        acc->setText(customer);
        emit acc->textEdited(acc->text());
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        // (the sale is unpaid: the question about it answered 예)
        QVERIFY2(cap.texts().last().endsWith(u"자료가 등록되었습니다."_s), qPrintable(cap.texts().join(u" / "_s)));
        const QVariantMap stored = Db::main().rows(u"SELECT O_ACCNO, O_ACCNAME FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, d.savedName()}}).value(0);
        QCOMPARE(stored.value(u"O_ACCNO"_s).toString(), customer);
        QCOMPARE(stored.value(u"O_ACCNAME"_s).toString(), name);
    }

    // 신규 then 다음 from the sales list: 다음 is off for a new sale, and the
    // sale saved from it is new, never a copy of a stored one.
    void nextNeverTurnsANewSaleIntoACopy()
    {
        SaleList w;
        w.show();
        w.criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
        w.search();
        QVERIFY(w.grid()->rowCount() > 1);
        w.grid()->setCurrentRow(0);
        bool ran = false;
        onModal(u"FRMSALE01A"_s, [&](QDialog *dlg) {
            auto *d = static_cast<SaleDialog *>(dlg);
            ran = true;
            QVERIFY(!d->findChild<QPushButton *>(u"btn_Next"_s)->isEnabled());
            QVERIFY(!d->findChild<QPushButton *>(u"btn_Prev"_s)->isEnabled());
            const QString proposed = d->findChild<QLineEdit *>(u"edt_Code"_s)->text();
            QTest::keyClick(d->findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F6);
            QCOMPARE(d->findChild<QLineEdit *>(u"edt_Code"_s)->text(), proposed);
            QCOMPARE(d->findChild<QLabel *>(u"L_Title"_s)->text(), u"판매 등록"_s);
            QCOMPARE(d->linesGrid()->value(0, u"D_GCODE"_s).toString(), QString());
            d->reject();
        });
        QTest::keyClick(w.grid()->view(), Qt::Key_F2);
        QVERIFY(ran);
        QCOMPARE(w.grid()->currentRow(), 0);
    }

    // A bank name typed into the keyed combo and saved without Enter: an
    // unknown name is refused (never stored beside the old code), a known
    // one stores its own code.
    void typedNameDecidesTheKey()
    {
        const QString member = u"10002"_s;
        const auto stored = [&] {
            return value(u"SELECT COALESCE(B_CODE, '') || '/' || COALESCE(B_NAME, '') FROM DISTRIBU WHERE D_NO = :N"_s, {{u":N"_s, member}}).toString();
        };
        const QString before = stored();
        MemberDialog d;
        d.setup(DialogMode::Modify, member);
        d.show();
        auto *bank = d.findChild<TComboBoxQel *>(u"cb_Bank"_s);
        QVERIFY(bank && bank->count() > 2);
        bank->setEditText(u"없는은행"_s);
        d.findChild<QPushButton *>(u"btn_Save"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"은행명을 정확히 입력하세요."_s});
        QCOMPARE(stored(), before);
        cap.reset();
        const int pick = bank->currentIndex() == 2 ? 1 : 2;
        const QString name = bank->itemText(pick), code = bank->itemsKey().value(pick);
        bank->setEditText(name);
        d.findChild<QPushButton *>(u"btn_Save"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
        QCOMPARE(stored(), code + u"/"_s + name);
    }

    // Head office types a center's name into a new sale and saves without
    // Enter: an unknown name leaves no center chosen and is refused, a known one is stored with its own
    // code (never the code chosen before beside the typed name).
    void typedCenterNameIsStoredWithItsCode()
    {
        actAsHeadOffice({u"FRMSALE01"_s});
        SaleDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        startSale(d, 1);
        auto *center = d.findChild<TComboBoxQel *>(u"cb_Center"_s);
        QVERIFY(center->isEnabled());
        const QString before = center->GetItemKey();
        QVERIFY(!before.isEmpty());
        const int sales = value(u"SELECT COUNT(*) FROM SSOMT"_s).toInt();
        center->setEditText(u"없는센터"_s);
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{u"센터을 선택하세요."_s});
        QCOMPARE(value(u"SELECT COUNT(*) FROM SSOMT"_s).toInt(), sales);
        cap.reset();
        const QVariantMap other = Db::main()
                                      .rows(u"SELECT C_CODE, C_NAME FROM CENTER WHERE C_CODE <> :C AND COALESCE(C_CDATE, '') = '' ORDER BY C_CODE"_s,
                                            {{u":C"_s, before}})
                                      .value(0);
        center->setEditText(other.value(u"C_NAME"_s).toString());
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        QVERIFY2(cap.texts().last().endsWith(u"자료가 등록되었습니다."_s), qPrintable(cap.texts().join(u" / "_s)));
        const QVariantMap stored = Db::main().rows(u"SELECT O_CENCODE, O_CENNAME FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, d.savedName()}}).value(0);
        QCOMPARE(stored.value(u"O_CENCODE"_s).toString(), other.value(u"C_CODE"_s).toString());
        QCOMPARE(stored.value(u"O_CENNAME"_s).toString(), other.value(u"C_NAME"_s).toString());
    }

    // A start date cleared and F5 pressed in it (판매집계, whose emptied
    // dates become today): the search runs from the day the field then
    // shows, never without a lower bound.
    void clearedDateSearchesWhatItShows()
    {
        SaleSummaryScreen w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *from = w.criteria()->edit(u"edt_SDate1"_s);
        // the end of the period elsewhere: only the start can give today
        w.criteria()->setValue(u"edt_SDate2"_s, u"2027/01/31"_s);
        from->setFocus();
        from->clear();
        QTest::keyClick(from, Qt::Key_F5);
        const QString today = QDate::currentDate().toString(u"yyyy/MM/dd"_s);
        QCOMPARE(from->text(), today);
        QVERIFY(w.searched());
        QVERIFY2(w.model()->params().values().contains(QVariant(QDate::currentDate().toString(u"yyyyMMdd"_s))),
                 qPrintable(w.model()->sql()));
    }

    // A new product's unit and delivery lists start on their first item,
    // never on nothing (which would be stored as no value at all).
    void newProductListsStartOnTheirFirstItem()
    {
        ProductDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        for (const char *name : {"cb_Unit", "cb_DeliCheck"}) {
            auto *c = d.findChild<TComboBoxQel *>(QString::fromLatin1(name));
            QVERIFY2(c && c->count() > 0, name);
            QCOMPARE(c->currentIndex(), 0);
            QCOMPARE(c->GetItemKey(), c->itemsKey().value(0));
        }
    }

    // An order's checks that fail to run stop the save; nothing is written.
    void failedCheckStopsTheOrder()
    {
        Connection &c = Db::main();
        OrderLogic::Order o;
        o.header = {{u"O_DATE"_s, u"2026/12/10"_s}, {u"O_JUNGDATE"_s, u"2026/12/10"_s}, {u"O_OFF"_s, u"0"_s}, {u"O_ACCCHECK"_s, u"2"_s}};
        OrderLogic::applyCenter(c, u"0001"_s, o.header);
        Document::Line l = Document::lineFromProduct(c, Document::order(), u"10005"_s, o.header.value(u"O_PAYGUBUN"_s).toString(), u"0001"_s);
        l.serial = 1;
        l.qty = 2;
        o.lines << l;
        const QString ono = inTransaction(c, [&] { return OrderLogic::save(c, o, DialogMode::New, u"10001"_s); });
        OrderDialog d;
        d.setup(DialogMode::Modify, ono);
        d.show();
        d.findChild<QLineEdit *>(u"edt_Rem"_s)->setText(u"바뀐 비고"_s);
        Connection::setTracer([](const QString &sql, const Params &) {
            if (sql.contains(u"FROM CENTER WHERE C_CODE"_s))
                throw DbError(u"점검 실패"_s, sql);
        });
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
        Connection::setTracer({});
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.texts().first().contains(u"점검 실패"_s));
        QVERIFY(!cap.texts().first().contains(u"자료가 수정되었습니다."_s));
        QCOMPARE(value(u"SELECT COALESCE(O_REM, '') FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString(), QString());
        QVERIFY(d.isVisible());
    }
};

QTEST_MAIN(TestEditState)
#include "tst_editstate.moc"

