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
#include "gridinput.h"
#include "modal.h"
#include "screensuite.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString ymd(const QDate &d) { return d.toString(s("yyyy/MM/dd")); }
void press(QWidget *w, int key)
{
    QTest::keyClick(w, Qt::Key(key));
    QTest::qWait(10);
}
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
    typeCell(g, row, "GCODE", s(code));
    QTest::qWait(50);
    QCOMPARE(e->model()->line(row).code, s(code));
    if (qty)
        typeCell(g, row, "QTY", s(qty));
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
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void listStartAndEmpty()
    {
        AdjustList w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), s("FRMJEGO04"));
        QCOMPARE(w.criteria()->edit(s("edt_SDate1"))->text(), ymd(QDate::currentDate().addDays(-10)));
        QCOMPARE(w.criteria()->edit(s("edt_SDate2"))->text(), ymd(QDate::currentDate()));
        QCOMPARE(w.criteria()->combo(s("cb_Center"))->GetItemKey(), AppContext().UserCenter);
        QCOMPARE(w.grid()->columns().at(3).caption, s("발주일자"));
        // nothing found: the commands say so
        w.criteria()->setValue(s("edt_ONO"), s("없는번호"));
        w.search();
        QCOMPARE(w.grid()->rowCount(), 0);
        for (const auto &[button, text] : {std::pair{"btn_View", "자료가 없습니다."}, std::pair{"btn_Modify", "수정할 자료가 없습니다."},
                                           std::pair{"btn_Delete", "삭제할 자료가 존재하지 않습니다."}}) {
            w.findChild<QPushButton *>(s(button))->click();
            QCOMPARE(cap.texts(), QStringList{s(text)});
            cap.reset();
        }
    }

    void newAdjustments()
    {
        AdjustList w;
        w.show();
        QTest::qWait(10);
        const QDate other = QDate::currentDate().addDays(-3);
        const QString otherDay = other.toString(s("yyMMdd"));
        const QString todayDay = QDate::currentDate().toString(s("yyMMdd"));
        const Ledger::Product p{s("10001"), {}, {}};
        const qint64 defective = Ledger::balance(Db::main(), AppContext().UserCenter, p, s("B"));
        QStringList saved;
        bool ran = false;
        onModal(s("FRMJEGO04A"), [&](QDialog *dlg) {
            auto *e = static_cast<AdjustDialog *>(dlg);
            ran = true;
            QCOMPARE(e->findChild<QLabel *>(s("L_Title"))->text(), s("조정 등록"));
            const QString preview = e->form()->control<QLineEdit>(s("M_ONO"))->text();
            QVERIFY(preview.startsWith(s("J") + todayDay));
            QVERIFY(!e->form()->widgetOf(s("M_CENTER"))->isEnabled());
            // kind first
            press(e->lines()->view(), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("조정구분을 선택하세요.")});
            cap.reset();
            e->form()->control<TComboBoxQel>(s("M_GUBUN"))->SetItemKey(s("02"));
            e->form()->setValue(s("M_DATE"), ymd(other));
            // a product loaded and never given a quantity
            enterLine(e, 0, "10001", nullptr);
            QCOMPARE(e->model()->line(0).serial, 1);
            QCOMPARE(e->model()->line(0).price, Db::main().scalar(s("SELECT G_PRICE2 FROM SSMOT WHERE G_PCODE = '10001'")).toDouble());
            press(e->lines()->view(), Qt::Key_F2);
            QCOMPARE(cap.messages.size(), 1);
            QVERIFY(cap.texts().first().startsWith(s("수량을 정확히 입력하세요.")));
            cap.reset();
            // negative, defective
            typeCell(e->lines(), 0, "QTY", s("-3"));
            e->lines()->setValue(0, s("BAD"), s("Y"));
            QCOMPARE(e->model()->line(0).amount, -3 * e->model()->line(0).price);
            press(e->lines()->view(), Qt::Key_F2);
            QCOMPARE(cap.messages.size(), 1);
            QVERIFY2(cap.texts().first().startsWith(s("조정 No[J") + otherDay), qPrintable(cap.texts().first()));
            saved << cap.texts().first().mid(6, 11);
            cap.reset();
            // cleared, the next number of today, the kind to choose
            QCOMPARE(e->form()->control<QLineEdit>(s("M_ONO"))->text(), preview);
            QCOMPARE(e->form()->control<QLineEdit>(s("M_DATE"))->text(), ymd(QDate::currentDate()));
            QCOMPARE(e->model()->line(0).code, QString());
            QCOMPARE(QApplication::focusWidget(), e->form()->widgetOf(s("M_GUBUN")));
            // two saves in a row: one number after the other
            for (int i = 0; i < 2; ++i) {
                e->form()->control<TComboBoxQel>(s("M_GUBUN"))->SetItemKey(s("01"));
                enterLine(e, 0, "10002", "4");
                press(e->lines()->view(), Qt::Key_F2);
                QCOMPARE(cap.messages.size(), 1);
                saved << cap.texts().first().mid(6, 11);
                cap.reset();
            }
            dlg->reject();
        });
        w.findChild<QPushButton *>(s("btn_New"))->click();
        QVERIFY(ran);
        QCOMPARE(saved.size(), 3);
        QVERIFY(saved.at(0).startsWith(s("J") + otherDay));
        QVERIFY(saved.at(1).startsWith(s("J") + todayDay));
        QCOMPARE(saved.at(2).mid(7).toInt(), saved.at(1).mid(7).toInt() + 1);
        QCOMPARE(Db::main().scalar(s("SELECT M_GRADE FROM TMODIFY WHERE M_ONO = :O"), {{s(":O"), saved.at(0)}}).toString(), s("B"));
        QCOMPARE(Db::main().scalar(s("SELECT M_DATE FROM TMODIFY WHERE M_ONO = :O"), {{s(":O"), saved.at(0)}}).toString(),
                 other.toString(s("yyyyMMdd")));
        QCOMPARE(Ledger::balance(Db::main(), AppContext().UserCenter, p, s("B")), defective - 3);
    }

    void correctViewDelete()
    {
        AdjustList w;
        w.show();
        QTest::qWait(10);
        w.criteria()->setValue(s("edt_SDate1"), s("2025/01/01"));
        w.search();
        QVERIFY(w.grid()->rowCount() > 0);
        w.grid()->setCurrentRow(0);
        const QString no = w.keyOfRow(0);
        const int lines = Db::main().scalar(s("SELECT COUNT(*) FROM TMODIFY WHERE M_ONO = :O"), {{s(":O"), no}}).toInt();
        bool ran = false;
        onModal(s("FRMJEGO04A"), [&](QDialog *dlg) {
            auto *e = static_cast<AdjustDialog *>(dlg);
            ran = true;
            QCOMPARE(e->findChild<QLabel *>(s("L_Title"))->text(), s("조정 수정"));
            QCOMPARE(e->form()->control<QLineEdit>(s("M_ONO"))->text(), no);
            QCOMPARE(e->model()->rowCount(), lines);
            typeCell(e->lines(), 0, "QTY", s("7"));
            press(e->lines()->view(), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
            cap.reset();
            dlg->reject();
        });
        w.findChild<QPushButton *>(s("btn_Modify"))->click();
        QVERIFY(ran);
        QCOMPARE(Db::main().scalar(s("SELECT M_QTY FROM TMODIFY WHERE M_ONO = :O AND M_SERIALNO = 1"), {{s(":O"), no}}).toInt(), 7);
        QCOMPARE(Db::main().scalar(s("SELECT UP_USER FROM TMODIFY WHERE M_ONO = :O AND M_SERIALNO = 1"), {{s(":O"), no}}).toString().trimmed(),
                 AppContext().UserNo);

        ran = false;
        onModal(s("FRMJEGO04A"), [&](QDialog *dlg) {
            ran = true;
            QCOMPARE(dlg->findChild<QLabel *>(s("L_Title"))->text(), s("조정 보기"));
            QVERIFY(!dlg->findChild<QPushButton *>(s("btn_Save"))->isEnabled());
            dlg->reject();
        });
        w.findChild<QPushButton *>(s("btn_View"))->click();
        QVERIFY(ran);

        // ticked lines deleted through the procedure
        press(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{s("삭제할 자료를 선택하세요.")});
        cap.reset();
        const int row = rowOf(w.grid(), s("M_ONO"), no);
        w.grid()->setValue(row, s("SEL_DATA"), s("Y"));
        press(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), (QStringList{s("선택하신 1건의 자료를 삭제하시겠습니까?"), s("선택하신 자료가 삭제되었습니다.")}));
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM TMODIFY WHERE M_ONO = :O"), {{s(":O"), no}}).toInt(), lines - 1);
    }
};

QTEST_MAIN(TestAdjust)
#include "tst_adjust.moc"
