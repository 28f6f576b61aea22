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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

} // namespace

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
    void init() { cap.reset(); }

    void newProductFromThePickerComesBackChosen()
    {
        QString category;
        onModal(s("FIND_PRODUCT"), [&](QDialog *f) {
            onModal(s("FRMGOOD01A"), [&](QDialog *d) {
                auto *dialog = static_cast<ProductDialog *>(d);
                QCOMPARE(d->findChild<QLineEdit *>(s("edt_Code"))->text(), s("10016"));
                QCOMPARE(d->findChild<QLineEdit *>(s("edt_Key"))->text(), s("16"));
                QCOMPARE(d->findChild<TComboBoxQel *>(s("cb_AccCheck"))->currentText(), s("2.택배"));
                d->findChild<QLineEdit *>(s("edt_Name"))->setText(s("봄 세트"));

                // A middle category made in the category picker.
                onModal(s("FIND_CATE"), [&](QDialog *fc) {
                    onModal(s("FRMGOOD03A"), [&](QDialog *cd) {
                        auto *parent = cd->findChild<QLineEdit *>(s("edt_PCode"));
                        parent->setFocus();
                        parent->setText(s("02"));
                        auto *own = cd->findChild<QLineEdit *>(s("edt_Code"));
                        own->setFocus();
                        QTRY_COMPARE(own->text(), s("03"));
                        cd->findChild<QLineEdit *>(s("edt_Name"))->setText(s("허브차"));
                        QTest::keyClick(own, Qt::Key_F2);
                    });
                    QTest::keyClick(fc->findChild<QPushButton *>(s("btn_Search")), Qt::Key_F2);
                });
                d->findChild<QPushButton *>(s("btn_FindCate"))->click();
                category = d->findChild<QLineEdit *>(s("edt_Cate"))->text();
                QCOMPARE(d->findChild<QLineEdit *>(s("edt_Cate1"))->text(), s("건강식품"));
                QCOMPARE(d->findChild<QLineEdit *>(s("edt_Cate2"))->text(), s("허브차"));

                // Two style slots.
                for (int slot = 0; slot < 2; ++slot) {
                    auto *kinds = d->findChild<TComboBoxQel *>(s("cb_Type") + QString::number(slot + 1));
                    kinds->SetItemKey(slot == 0 ? s("01") : s("02"));
                    auto *values = d->findChild<DataGrid *>(s("TypeSrc") + QString::number(slot + 1));
                    QCOMPARE(values->rowCount(), 4);
                    values->view()->selectRow(slot == 0 ? 3 : 1);
                    d->findChild<QPushButton *>(s("btn_TypeAdd") + QString::number(slot + 1))->click();
                    d->findChild<QPushButton *>(s("btn_TypeAdd") + QString::number(slot + 1))->click(); // never twice
                    QCOMPARE(d->findChild<DataGrid *>(s("Type") + QString::number(slot + 1))->rowCount(), 1);
                }

                // A set of three parts whose middle row is emptied again.
                d->findChild<TComboBoxQel *>(s("cb_Unit"))->SetItemKey(s("99"));
                QCOMPARE(cap.texts(), QStringList{s("자료가 등록되었습니다.")}); // the category
                cap.reset();
                d->findChild<QRadioButton *>(s("rb_SetY"))->click();
                QVERIFY(cap.messages.isEmpty());
                DataGrid *set = dialog->setGrid();
                typeCell(set, 0, "S_GOOD", s("10001"), true);
                QCOMPARE(set->value(0, s("G_NAME")).toString(), s("누리 하이드라 토너"));
                typeCell(set, 0, "S_QTY", s("0"), true);
                QCOMPARE(cap.texts(), QStringList{s("수량을 정확히 입력하세요.")});
                QTRY_VERIFY(set->editing()); // the cell is open again, with what was typed
                auto *again = qobject_cast<QLineEdit *>(set->view()->indexWidget(set->view()->currentIndex()));
                QCOMPARE(again->text(), s("0"));
                again->setText(s("2"));
                set->commitEdit();
                QTest::qWait(30);
                QCOMPARE(set->value(0, s("S_QTY")).toDouble(), 2.0);
                cap.reset();
                for (const char *code : {"10002", "10004"}) {
                    const int row = set->rowCount();
                    set->unboundModel()->insertRow(row);
                    set->setValue(row, s("S_SN"), row + 1);
                    typeCell(set, row, "S_GOOD", s(code), true);
                    typeCell(set, row, "S_QTY", s("1"), true);
                }
                QCOMPARE(set->footerText(3), s("4"));
                typeCell(set, 1, "S_GOOD", QString(), true);
                QCOMPARE(set->value(1, s("G_NAME")).toString(), QString());
                QTest::keyClick(d->findChild<QLineEdit *>(s("edt_Name")), Qt::Key_F2);
            });
            QTest::keyClick(f->findChild<QPushButton *>(s("btn_Search")), Qt::Key_F2);
        });
        const QString key = Lookup::FindProduct(s("판매"), QString(), s("봄 세트"));
        QCOMPARE(cap.texts(), QStringList{s("자료가 등록되었습니다.")});
        QCOMPARE(key, s("10016"));
        QCOMPARE(AppContext().Lookup[2], s("봄 세트"));
        QCOMPARE(category, s("0203"));
        const Connection &c = Db::main();
        QCOMPARE(c.scalar(s("SELECT G_CATE FROM SSMOT WHERE G_PCODE = '10016'")).toString(), s("0203"));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM TSET WHERE S_SGOOD = '10016' AND S_SN IN (0, 2)")).toInt(), 2);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM TSET WHERE S_SGOOD = '10016'")).toInt(), 2);
        QCOMPARE(c.scalar(s("SELECT PS_CODE FROM SSMOT_ST WHERE PS_PCODE = '10016' AND PS_STGRP = '1'")).toString(), s("01WH"));
        QCOMPARE(c.scalar(s("SELECT PS_CODE FROM SSMOT_ST WHERE PS_PCODE = '10016' AND PS_STGRP = '2'")).toString(), s("02MM"));
    }

    // A modify keeps the keyword and loads set and styles; the set flag is
    // refused as soon as it is clicked for a unit other than "99".
    void modifyKeepsItsKeyword()
    {
        ProductDialog d;
        d.setup(DialogMode::Modify, s("10010"));
        d.show();
        QCOMPARE(d.findChild<QLabel *>(s("L_Title"))->text(), s("상품 수정"));
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_Key"))->text(), s("10"));
        QCOMPARE(d.findChild<DataGrid *>(s("Type2"))->rowCount(), 3);
        QCOMPARE(d.findChild<DataGrid *>(s("Type1"))->value(0, s("Q_CODE")).toString(), s("BL"));
        QVERIFY(!d.findChild<QPushButton *>(s("btn_Prev"))->isEnabled());
        d.findChild<QRadioButton *>(s("rb_SetY"))->click();
        QCOMPARE(cap.texts(), QStringList{s("셋트상품인 경우에만 유무선택가능합니다.")});
        d.findChild<QRadioButton *>(s("rb_SetN"))->click();
        cap.reset();
        d.findChild<QLineEdit *>(s("edt_Name"))->setText(s("기능성 티셔츠 2"));
        QTest::keyClick(d.findChild<QLineEdit *>(s("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
        const Connection &c = Db::main();
        QCOMPARE(c.scalar(s("SELECT G_KEY FROM SSMOT WHERE G_PCODE = '10010'")).toString(), s("10"));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSMOT_ST WHERE PS_PCODE = '10010'")).toInt(), 5);
    }
};

QTEST_MAIN(TestProductDialog)
#include "tst_productdialog.moc"
