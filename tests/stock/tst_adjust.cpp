// 재고조정 and its editor on screen, on the demo data: the list's start
// state and its refusals on an empty list, a new adjustment entered (a
// product typed, a negative quantity, the defective tick) and saved under
// the number of its own date, the form cleared with the next number, two
// saves in a row numbered one after the other, a line never given a
// quantity refused, a document corrected and viewed, ticked lines deleted.
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/form.h"
#include "server/ledger.h"
#include "stock/adjust.h"
#include "stock/adjustlogic.h"
#include "gridinput.h"
#include "modal.h"
#include "screensuite.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The date format shown in the criteria and form edits, such as "2026/12/12".
QString ymd(const QDate &d) { return d.toString(u"yyyy/MM/dd"_s); }
// Every key goes to the widget that has focus in the dialog or grid; the short wait lets the save
// or delete it triggers finish before the messages are read.
void press(QWidget *w, int key)
{
    QTest::keyClick(w, Qt::Key(key));
    QTest::qWait(10);
}
// Cell values are trimmed before comparing, so padded keys still match; returns -1 when no row
// holds the key.
int rowOf(DataGrid *g, const QString &field, const QString &key)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, field).toString().trimmed() == key)
            return r;
    return -1;
}
// A line of the editor given a product and a quantity, as typed.
void enterLine(AdjustDialog *e, int row, const char *code, const char *qty)
{
    DataGrid *g = e->lines();
    typeCell(g, row, "GCODE", QString::fromUtf8(code));
    // Typing a code loads the product, so the test waits before checking that the line took the
    // code.
    QTest::qWait(50);
    QCOMPARE(e->model()->line(row).code, QString::fromUtf8(code));
    // A null quantity leaves the line loaded but never typed, which is what the save refuses.
    if (qty)
        typeCell(g, row, "QTY", QString::fromUtf8(qty));
}
} // namespace

class TestAdjust : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        // The suite is started with a fixed date; expected dates below are still worked out from
        // QDate::currentDate().
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void listStartAndEmpty()
    {
        AdjustList w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), u"FRMJEGO04"_s);
        // By default the list covers the last ten days up to today, at the user's own center.
        QCOMPARE(w.criteria()->edit(u"edt_SDate1"_s)->text(), ymd(QDate::currentDate().addDays(-10)));
        QCOMPARE(w.criteria()->edit(u"edt_SDate2"_s)->text(), ymd(QDate::currentDate()));
        QCOMPARE(w.criteria()->combo(u"cb_Center"_s)->GetItemKey(), AppContext().UserCenter);
        QCOMPARE(w.grid()->columns().at(3).caption, u"발주일자"_s);
        // nothing found: the commands say so
        w.criteria()->setValue(u"edt_ONO"_s, u"없는번호"_s);
        w.search();
        QCOMPARE(w.grid()->rowCount(), 0);
        for (const auto &[button, text] : {std::pair{"btn_View", "자료가 없습니다."}, std::pair{"btn_Modify", "수정할 자료가 없습니다."},
                                           std::pair{"btn_Delete", "삭제할 자료가 존재하지 않습니다."}}) {
            w.findChild<QPushButton *>(QString::fromUtf8(button))->click();
            QCOMPARE(cap.texts(), QStringList{QString::fromUtf8(text)});
            cap.reset();
        }
    }

    void newAdjustments()
    {
        AdjustList w;
        w.show();
        QTest::qWait(10);
        const QDate other = QDate::currentDate().addDays(-3);
        const QString otherDay = other.toString(u"yyMMdd"_s);
        const QString todayDay = QDate::currentDate().toString(u"yyMMdd"_s);
        const Ledger::Product p{u"10001"_s, {}, {}};
        // Defective stock of product 10001 before the test; the -3 defective line saved below must
        // lower it by exactly 3.
        const qint64 defective = Ledger::balance(Db::main(), AppContext().UserCenter, p, u"B"_s);
        QStringList saved;
        bool ran = false;
        // The handler runs when the editor opens modally from btn_New; ran proves it did.
        onModal(u"FRMJEGO04A"_s, [&](QDialog *dlg) {
            auto *e = static_cast<AdjustDialog *>(dlg);
            ran = true;
            QCOMPARE(e->findChild<QLabel *>(u"L_Title"_s)->text(), u"조정 등록"_s);
            const QString preview = e->form()->control<QLineEdit>(u"M_ONO"_s)->text();
            // A new document previews a number built from J and today's yyMMdd, for example
            // J261212 on 2026-12-12.
            QVERIFY(preview.startsWith(u"J"_s + todayDay));
            QVERIFY(!e->form()->widgetOf(u"M_CENTER"_s)->isEnabled());
            // a new document starts on the first kind; without a kind it is refused
            auto *kind = e->form()->control<TComboBoxQel>(u"M_GUBUN"_s);
            QCOMPARE(kind->currentIndex(), 0);
            QCOMPARE(kind->currentText(), AdjustLogic::kinds(Db::main()).items.value(0));
            // Clearing the kind makes F2 (save) refuse before anything else is checked.
            kind->setCurrentIndex(-1);
            press(e->lines()->view(), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"조정구분을 선택하세요."_s});
            cap.reset();
            e->form()->control<TComboBoxQel>(u"M_GUBUN"_s)->SetItemKey(u"02"_s);
            // The document is dated three days back, so its number must come from that date, not
            // today.
            e->form()->setValue(u"M_DATE"_s, ymd(other));
            // a product loaded and never given a quantity
            enterLine(e, 0, "10001", nullptr);
            QCOMPARE(e->model()->line(0).serial, 1);
            // A loaded line gets serial 1 and product 10001's G_PRICE2 as its price.
            QCOMPARE(e->model()->line(0).price, Db::main().scalar(u"SELECT G_PRICE2 FROM SSMOT WHERE G_PCODE = '10001'"_s).toDouble());
            press(e->lines()->view(), Qt::Key_F2);
            QCOMPARE(cap.messages.size(), 1);
            // Only the start is compared, because the message goes on to name the offending line.
            QVERIFY(cap.texts().first().startsWith(u"수량을 정확히 입력하세요."_s));
            cap.reset();
            // negative, defective
            typeCell(e->lines(), 0, "QTY", u"-3"_s);
            e->lines()->setValue(0, u"BAD"_s, u"Y"_s);
            // The amount follows the negative quantity: -3 times the price.
            QCOMPARE(e->model()->line(0).amount, -3 * e->model()->line(0).price);
            press(e->lines()->view(), Qt::Key_F2);
            QCOMPARE(cap.messages.size(), 1);
            // The number starts at the J in "조정 No[J…", so mid(6, 11) takes J, six date digits and
            // four serial digits, such as J2612090001.
            QVERIFY2(cap.texts().first().startsWith(u"조정 No[J"_s + otherDay), qPrintable(cap.texts().first()));
            saved << cap.texts().first().mid(6, 11);
            cap.reset();
            // cleared, the next number of today, the kind to choose
            QCOMPARE(e->form()->control<QLineEdit>(u"M_ONO"_s)->text(), preview);
            QCOMPARE(e->form()->control<QLineEdit>(u"M_DATE"_s)->text(), ymd(QDate::currentDate()));
            QCOMPARE(e->model()->line(0).code, QString());
            QCOMPARE(QApplication::focusWidget(), e->form()->widgetOf(u"M_GUBUN"_s));
            // two saves in a row: one number after the other
            for (int i = 0; i < 2; ++i) {
                e->form()->control<TComboBoxQel>(u"M_GUBUN"_s)->SetItemKey(u"01"_s);
                enterLine(e, 0, "10002", "4");
                press(e->lines()->view(), Qt::Key_F2);
                QCOMPARE(cap.messages.size(), 1);
                saved << cap.texts().first().mid(6, 11);
                cap.reset();
            }
            dlg->reject();
        });
        w.findChild<QPushButton *>(u"btn_New"_s)->click();
        QVERIFY(ran);
        QCOMPARE(saved.size(), 3);
        QVERIFY(saved.at(0).startsWith(u"J"_s + otherDay));
        QVERIFY(saved.at(1).startsWith(u"J"_s + todayDay));
        // mid(7) drops the J and the six date digits, leaving the serial, so 0001 must be followed
        // by 0002.
        QCOMPARE(saved.at(2).mid(7).toInt(), saved.at(1).mid(7).toInt() + 1);
        // Kind 02 with the defective tick is stored with grade B, under the date chosen, not
        // today's.
        QCOMPARE(Db::main().scalar(u"SELECT M_GRADE FROM TMODIFY WHERE M_ONO = :O"_s, {{u":O"_s, saved.at(0)}}).toString(), u"B"_s);
        QCOMPARE(Db::main().scalar(u"SELECT M_DATE FROM TMODIFY WHERE M_ONO = :O"_s, {{u":O"_s, saved.at(0)}}).toString(),
                 other.toString(u"yyyyMMdd"_s));
        QCOMPARE(Ledger::balance(Db::main(), AppContext().UserCenter, p, u"B"_s), defective - 3);
    }

    void correctViewDelete()
    {
        AdjustList w;
        w.show();
        QTest::qWait(10);
        // An early start date reaches the demo adjustments, which fall outside the default ten
        // days.
        w.criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
        w.search();
        QVERIFY(w.grid()->rowCount() > 0);
        w.grid()->setCurrentRow(0);
        const QString no = w.keyOfRow(0);
        const int lines = Db::main().scalar(u"SELECT COUNT(*) FROM TMODIFY WHERE M_ONO = :O"_s, {{u":O"_s, no}}).toInt();
        bool ran = false;
        onModal(u"FRMJEGO04A"_s, [&](QDialog *dlg) {
            auto *e = static_cast<AdjustDialog *>(dlg);
            ran = true;
            QCOMPARE(e->findChild<QLabel *>(u"L_Title"_s)->text(), u"조정 수정"_s);
            QCOMPARE(e->form()->control<QLineEdit>(u"M_ONO"_s)->text(), no);
            QCOMPARE(e->model()->rowCount(), lines);
            // The first editor row is serial 1, which is the row checked in the table afterwards.
            typeCell(e->lines(), 0, "QTY", u"7"_s);
            press(e->lines()->view(), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
            cap.reset();
            dlg->reject();
        });
        w.findChild<QPushButton *>(u"btn_Modify"_s)->click();
        QVERIFY(ran);
        QCOMPARE(Db::main().scalar(u"SELECT M_QTY FROM TMODIFY WHERE M_ONO = :O AND M_SERIALNO = 1"_s, {{u":O"_s, no}}).toInt(), 7);
        // A correction records the current user as UP_USER on the changed line.
        QCOMPARE(Db::main().scalar(u"SELECT UP_USER FROM TMODIFY WHERE M_ONO = :O AND M_SERIALNO = 1"_s, {{u":O"_s, no}}).toString().trimmed(),
                 AppContext().UserNo);

        ran = false;
        onModal(u"FRMJEGO04A"_s, [&](QDialog *dlg) {
            ran = true;
            QCOMPARE(dlg->findChild<QLabel *>(u"L_Title"_s)->text(), u"조정 보기"_s);
            // In view mode the title changes and saving is disabled.
            QVERIFY(!dlg->findChild<QPushButton *>(u"btn_Save"_s)->isEnabled());
            dlg->reject();
        });
        w.findChild<QPushButton *>(u"btn_View"_s)->click();
        QVERIFY(ran);

        // ticked lines deleted through the procedure
        press(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{u"삭제할 자료를 선택하세요."_s});
        cap.reset();
        const int row = rowOf(w.grid(), u"M_ONO"_s, no);
        w.grid()->setValue(row, u"SEL_DATA"_s, u"Y"_s);
        press(w.grid()->view(), Qt::Key_F6);
        // The capture records both the confirmation and the result, so the delete goes through.
        QCOMPARE(cap.texts(), (QStringList{u"선택하신 1건의 자료를 삭제하시겠습니까?"_s, u"선택하신 자료가 삭제되었습니다."_s}));
        // One ticked grid row removes one stored line, so the grid lists lines and the document
        // keeps the rest.
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM TMODIFY WHERE M_ONO = :O"_s, {{u":O"_s, no}}).toInt(), lines - 1);
    }
};

QTEST_MAIN(TestAdjust)
#include "tst_adjust.moc"

