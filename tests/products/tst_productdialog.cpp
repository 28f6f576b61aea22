// The product entry from the product picker: a set with a gap in its rows,
// two style slots and a category made on the way comes back as the choice.
#include "app/screenregistry.h"
#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/finddialog.h"
#include "products/productdialog.h"
#include "capture.h"
#include "modal.h"
#include "testdb.h"
#include "gridinput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

// The demo database and the message capture are set up once and shared by all tests, so rows saved
// by one test are still there in later ones.
class TestProductDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    MessageCapture cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        actAsCenterHead();
        ScreenRegistry::registerAllScreens();
        cap.install();
    }
    void cleanupTestCase()
    {
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }
    // Every test starts with an empty list of captured messages.
    void init() { cap.reset(); }

    void newProductFromThePickerComesBackChosen()
    {
        QString category;
        // There are four nested dialogs: the product picker, the product entry, and inside it the
        // category picker and the category entry. Each handler is armed before the click or key
        // that opens its dialog.
        onModal(u"FIND_PRODUCT"_s, [&](QDialog *f) {
            onModal(u"FRMGOOD01A"_s, [&](QDialog *d) {
                auto *dialog = static_cast<ProductDialog *>(d);
                // The new product opens with the code and keyword the demo data leads to, the same
                // pair that saveAndLoad receives from ProductLogic.
                QCOMPARE(d->findChild<QLineEdit *>(u"edt_Code"_s)->text(), u"10016"_s);
                QCOMPARE(d->findChild<QLineEdit *>(u"edt_Key"_s)->text(), u"16"_s);
                QCOMPARE(d->findChild<TComboBoxQel *>(u"cb_AccCheck"_s)->currentText(), u"2.택배"_s);
                d->findChild<QLineEdit *>(u"edt_Name"_s)->setText(u"봄 세트"_s);

                // A middle category made in the category picker.
                onModal(u"FIND_CATE"_s, [&](QDialog *fc) {
                    onModal(u"FRMGOOD03A"_s, [&](QDialog *cd) {
                        auto *parent = cd->findChild<QLineEdit *>(u"edt_PCode"_s);
                        parent->setFocus();
                        parent->setText(u"02"_s);
                        auto *own = cd->findChild<QLineEdit *>(u"edt_Code"_s);
                        own->setFocus();
                        // Under parent "02", the demo data leads to the suggested child "03".
                        QTRY_COMPARE(own->text(), u"03"_s);
                        cd->findChild<QLineEdit *>(u"edt_Name"_s)->setText(u"허브차"_s);
                        QTest::keyClick(own, Qt::Key_F2);
                    });
                    QTest::keyClick(fc->findChild<QPushButton *>(u"btn_Search"_s), Qt::Key_F2);
                });
                d->findChild<QPushButton *>(u"btn_FindCate"_s)->click();
                // Once the category picker has closed, edt_Cate holds the full code, checked at
                // the end against the stored G_CATE. Cate1 and Cate2 show the parent and child
                // names.
                category = d->findChild<QLineEdit *>(u"edt_Cate"_s)->text();
                QCOMPARE(d->findChild<QLineEdit *>(u"edt_Cate1"_s)->text(), u"건강식품"_s);
                QCOMPARE(d->findChild<QLineEdit *>(u"edt_Cate2"_s)->text(), u"허브차"_s);

                // Two style slots.
                for (int slot = 0; slot < 2; ++slot) {
                    auto *kinds = d->findChild<TComboBoxQel *>(u"cb_Type"_s + QString::number(slot + 1));
                    kinds->SetItemKey(slot == 0 ? u"01"_s : u"02"_s);
                    auto *values = d->findChild<DataGrid *>(u"TypeSrc"_s + QString::number(slot + 1));
                    QCOMPARE(values->rowCount(), 4);
                    values->view()->selectRow(slot == 0 ? 3 : 1);
                    d->findChild<QPushButton *>(u"btn_TypeAdd"_s + QString::number(slot + 1))->click();
                    d->findChild<QPushButton *>(u"btn_TypeAdd"_s + QString::number(slot + 1))->click(); // never twice
                    QCOMPARE(d->findChild<DataGrid *>(u"Type"_s + QString::number(slot + 1))->rowCount(), 1);
                }

                // A set of three parts whose middle row is emptied again.
                d->findChild<TComboBoxQel *>(u"cb_Unit"_s)->SetItemKey(u"99"_s);
                // The only message so far came from saving the category. The capture is reset so
                // that later checks see only new messages.
                QCOMPARE(cap.texts(), QStringList{u"자료가 등록되었습니다."_s}); // the category
                cap.reset();
                d->findChild<QRadioButton *>(u"rb_SetY"_s)->click();
                QVERIFY(cap.messages.isEmpty());
                DataGrid *set = dialog->setGrid();
                typeCell(set, 0, "S_GOOD", u"10001"_s, true);
                QCOMPARE(set->value(0, u"G_NAME"_s).toString(), u"누리 하이드라 토너"_s);
                // A zero quantity is refused as soon as it is committed. The cell reopens with the
                // typed "0" in its editor, which is the index widget of the current cell.
                typeCell(set, 0, "S_QTY", u"0"_s, true);
                QCOMPARE(cap.texts(), QStringList{u"수량을 정확히 입력하세요."_s});
                QTRY_VERIFY(set->editing()); // the cell is open again, with what was typed
                auto *again = qobject_cast<QLineEdit *>(set->view()->indexWidget(set->view()->currentIndex()));
                QCOMPARE(again->text(), u"0"_s);
                again->setText(u"2"_s);
                // commitEdit is followed by a short wait, so that the pending events of the commit
                // run before the stored value is read.
                set->commitEdit();
                QTest::qWait(30);
                QCOMPARE(set->value(0, u"S_QTY"_s).toDouble(), 2.0);
                cap.reset();
                // Two more parts are appended as rows 1 and 2, with S_SN set to the row plus one.
                for (const char *code : {"10002", "10004"}) {
                    const int row = set->rowCount();
                    set->unboundModel()->insertRow(row);
                    set->setValue(row, u"S_SN"_s, row + 1);
                    typeCell(set, row, "S_GOOD", QString::fromUtf8(code), true);
                    typeCell(set, row, "S_QTY", u"1"_s, true);
                }
                // With quantities 2, 1 and 1 in the three rows, the footer of column 3 reads 4.
                QCOMPARE(set->footerText(3), u"4"_s);
                // Clearing the code of the middle row empties its name but keeps the row. The save
                // then stores only rows 0 and 2, with S_SN equal to the row position, not the S_SN
                // typed at 298, as the TSET checks below show.
                typeCell(set, 1, "S_GOOD", QString(), true);
                QCOMPARE(set->value(1, u"G_NAME"_s).toString(), QString());
                // F2 from the name field saves the product and closes the entry dialog.
                QTest::keyClick(d->findChild<QLineEdit *>(u"edt_Name"_s), Qt::Key_F2);
            });
            QTest::keyClick(f->findChild<QPushButton *>(u"btn_Search"_s), Qt::Key_F2);
        });
        // With the handlers armed, this opens the product picker and returns the key of the
        // product saved inside it.
        const QString key = Lookup::FindProduct(u"판매"_s, QString(), u"봄 세트"_s);
        QCOMPARE(cap.texts(), QStringList{u"자료가 등록되었습니다."_s});
        QCOMPARE(key, u"10016"_s);
        QCOMPARE(AppContext().Lookup[2], u"봄 세트"_s);
        QCOMPARE(category, u"0203"_s);
        const Connection &c = Db::main();
        QCOMPARE(c.scalar(u"SELECT G_CATE FROM SSMOT WHERE G_PCODE = '10016'"_s).toString(), u"0203"_s);
        // Both stored parts sit at positions 0 and 2, and nothing else is stored for the set, so
        // the emptied row left no record.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TSET WHERE S_SGOOD = '10016' AND S_SN IN (0, 2)"_s).toInt(), 2);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TSET WHERE S_SGOOD = '10016'"_s).toInt(), 2);
        QCOMPARE(c.scalar(u"SELECT PS_CODE FROM SSMOT_ST WHERE PS_PCODE = '10016' AND PS_STGRP = '1'"_s).toString(), u"01WH"_s);
        QCOMPARE(c.scalar(u"SELECT PS_CODE FROM SSMOT_ST WHERE PS_PCODE = '10016' AND PS_STGRP = '2'"_s).toString(), u"02MM"_s);
    }

    // 단품추가 with no row focused (a cleared grid) puts the part in the first
    // empty row, numbered 1; one cancelled in the picker leaves the count of
    // parts as it was.
    void addPartTakesTheFirstEmptyRow()
    {
        QString answer = u"10002"_s;
        Lookup::setPicker(Lookup::Kind::Product, [&](const Lookup::Request &) {
            Lookup::Choice c;
            c.chosen = !answer.isEmpty();
            c.key = answer;
            return c;
        });
        {
            ProductDialog d;
            d.setup(DialogMode::New, QString());
            d.show();
            d.findChild<QRadioButton *>(u"rb_SetY"_s)->click();
            DataGrid *set = d.setGrid();
            QVERIFY(set->rowCount() >= 1);
            // Clearing the current index leaves no row focused, which is the case under test.
            set->view()->setCurrentIndex(QModelIndex());
            QCOMPARE(set->currentRow(), -1);
            auto *add = d.findChild<QPushButton *>(u"btn_AddPart"_s);
            add->click();
            QCOMPARE(set->value(0, u"S_GOOD"_s).toString(), u"10002"_s);
            // The part lands in the first empty row, row 0, numbered 1.
            QCOMPARE(set->value(0, u"S_SN"_s).toInt(), 1);
            QCOMPARE(set->footerText(2), u"1"_s);
            answer.clear();
            add->click();
            // After the cancelled pick, the footer still reads 1.
            QCOMPARE(set->footerText(2), u"1"_s);
        }
        // setPicker replaced the product picker for this test. Registering the screens again
        // restores the real pickers that the tests after this one open.
        ScreenRegistry::registerAllScreens(); // the real pickers again
    }

    // A modify keeps the keyword and loads set and styles; the set flag is
    // refused as soon as it is clicked for a unit other than "99".
    void modifyKeepsItsKeyword()
    {
        ProductDialog d;
        // Modify mode loads product 10010, with its keyword, style grids and set grid.
        d.setup(DialogMode::Modify, u"10010"_s);
        d.show();
        QCOMPARE(d.findChild<QLabel *>(u"L_Title"_s)->text(), u"상품 수정"_s);
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_Key"_s)->text(), u"10"_s);
        QCOMPARE(d.findChild<DataGrid *>(u"Type2"_s)->rowCount(), 3);
        QCOMPARE(d.findChild<DataGrid *>(u"Type1"_s)->value(0, u"Q_CODE"_s).toString(), u"BL"_s);
        QVERIFY(!d.findChild<QPushButton *>(u"btn_Prev"_s)->isEnabled());
        // The unit of 10010 is not "99", so the flag is refused on the click itself. rb_SetN is
        // chosen again so that the save below is not refused for the same reason.
        d.findChild<QRadioButton *>(u"rb_SetY"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"셋트상품인 경우에만 유무선택가능합니다."_s});
        d.findChild<QRadioButton *>(u"rb_SetN"_s)->click();
        cap.reset();
        d.findChild<QLineEdit *>(u"edt_Name"_s)->setText(u"기능성 티셔츠 2"_s);
        QTest::keyClick(d.findChild<QLineEdit *>(u"edt_Name"_s), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
        const Connection &c = Db::main();
        // Renaming and saving leave the stored keyword as it was loaded. The style rows are
        // written back with the same count of five.
        QCOMPARE(c.scalar(u"SELECT G_KEY FROM SSMOT WHERE G_PCODE = '10010'"_s).toString(), u"10"_s);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSMOT_ST WHERE PS_PCODE = '10010'"_s).toInt(), 5);
    }
};

QTEST_MAIN(TestProductDialog)
#include "tst_productdialog.moc"

