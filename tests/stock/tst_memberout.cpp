// 회원출고등록 and 회원반품등록 on screen, on the demo data: the start state of
// both pages, the search refused without a source, the checks of a release
// with the row focused, a release from the center and a request to head
// office, the documents with their lines, deletion asked and done, and a
// defective return booked into the center's stock.
#include "core/appcontext.h"
#include "core/rowsmodel.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "server/ledger.h"
#include "kit/form.h"
#include "stock/memberout.h"
#include "stock/moveedit.h"
#include "modal.h"
#include "gridinput.h"
#include "screensuite.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString ymd(const QDate &d) { return d.toString(s("yyyy/MM/dd")); }

int rowOf(DataGrid *g, const QString &field, const QString &key)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, field).toString() == key)
            return r;
    return -1;
}

void press(QWidget *w, int key)
{
    QTest::keyClick(w, Qt::Key(key));
    QTest::qWait(10);
}
} // namespace

class TestMemberOut : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

    std::unique_ptr<MemberMoveScreen> open(MoveLogic::Side side)
    {
        auto w = std::make_unique<MemberMoveScreen>(side);
        w->show();
        QTest::qWait(10);
        // the whole demo year
        w->candidatesPage()->criteria()->setValue(s("edt_SDate1"), s("2025/01/01"));
        return w;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void startState()
    {
        for (MoveLogic::Side side : {MoveLogic::Side::Release, MoveLogic::Side::Return}) {
            auto w = open(side);
            ListScreen *p = w->candidatesPage();
            QCOMPARE(w->tabs()->currentIndex(), 0);
            w->candidatesPage()->criteria()->setValue(s("edt_SDate1"), ymd(QDate::currentDate().addDays(-10)));
            QCOMPARE(p->criteria()->edit(s("edt_SDate2"))->text(), ymd(QDate::currentDate()));
            QCOMPARE(p->findChild<QLineEdit *>(s("edt_OutDate"))->text(), ymd(QDate::currentDate()));
            // the center edition: the own center, fixed
            TComboBoxQel *center = p->criteria()->combo(s("cb_Center"));
            QCOMPARE(center->GetItemKey(), AppContext().UserCenter);
            QVERIFY(!center->isEnabled());
            if (side == MoveLogic::Side::Release) {
                for (const char *box : {"chk_Sale", "chk_Exchange", "chk_Subst"})
                    QVERIFY(p->findChild<QCheckBox *>(s(box))->isChecked());
                QCOMPARE(w->objectName(), s("FRMOUT02"));
            } else {
                QVERIFY(!p->findChild<QCheckBox *>(s("chk_SetSplit"))->isChecked());
                QCOMPARE(p->findChild<TComboBoxQel *>(s("cb_Kind"))->count(), 3);
            }
            // the second page's own defaults once shown
            w->tabs()->setCurrentIndex(1);
            QCOMPARE(w->documentsPage()->criteria()->edit(s("edt_SDate4"))->text(), ymd(QDate::currentDate()));
            QVERIFY(!w->documentsPage()->criteria()->combo(s("cb_Center2"))->isEnabled());
        }
        QVERIFY(cap.messages.isEmpty());
    }

    void searchNeedsASource()
    {
        auto w = open(MoveLogic::Side::Release);
        ListScreen *p = w->candidatesPage();
        for (const char *box : {"chk_Sale", "chk_Exchange", "chk_Subst"})
            p->findChild<QCheckBox *>(s(box))->setChecked(false);
        press(p->criteria()->edit(s("edt_DNAME")), Qt::Key_F5);
        QCOMPARE(cap.texts(), QStringList{s("회원판매,교환,대체를 선택하세요.")});
        QCOMPARE(p->grid()->rowCount(), 0);
    }

    void releaseChecksThenReleases()
    {
        auto w = open(MoveLogic::Side::Release);
        ListScreen *p = w->candidatesPage();
        p->search();
        DataGrid *g = p->grid();
        QVERIFY(g->rowCount() > 0);
        // nothing ticked
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{s("출고할 자료를 선택하세요.")});
        cap.reset();
        // a row of at least two left: one more than left is refused, the row focused
        int row = -1;
        for (int r = 0; r < g->rowCount() && row < 0; ++r)
            if (g->value(r, s("D_REMAIN")).toInt() >= 2)
                row = r;
        QVERIFY(row >= 0);
        const QString key = g->value(row, s("D_ONOSN")).toString();
        const int left = g->value(row, s("D_REMAIN")).toInt();
        g->setValue(row, s("SEL_DATA"), s("Y"));
        typeCell(g, row, "D_OUTQTY", QString::number(left + 1));
        g->setCurrentRow(0);
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.texts().first().startsWith(s("미출고된 수량보다 출고하는 수량이 많습니다.")));
        QCOMPARE(g->currentRow(), row);
        QCOMPARE(g->currentField(), s("D_OUTQTY"));
        cap.reset();
        // letters never reach the cell
        typeCell(g, row, "D_OUTQTY", s("abc"));
        QVERIFY(!cap.messages.isEmpty());
        QTest::keyClick(g->view()->focusWidget(), Qt::Key_Escape);
        cap.reset();
        // one released from the center: the rest stays offered
        typeCell(g, row, "D_OUTQTY", s("1"));
        const qint64 before = Db::main().scalar(s("SELECT COUNT(*) FROM TCHULGOH")).toLongLong();
        press(g->view(), Qt::Key_F2);
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(s(" / "))));
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM TCHULGOH")).toLongLong(), before + 1);
        const int again = rowOf(g, s("D_ONOSN"), key);
        QVERIFY(again >= 0);
        QCOMPARE(g->value(again, s("D_REMAIN")).toInt(), left - 1);
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM TEMP_CHULGO")).toInt(), 0);

        // the rest as a request to head office
        g->setValue(again, s("SEL_DATA"), s("Y"));
        press(g->view(), Qt::Key_F4);
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(s(" / "))));
        QCOMPARE(rowOf(g, s("D_ONOSN"), key), -1);
        const QVariantMap request =
            Db::main().rows(s("SELECT H.* FROM TCHULGOH H JOIN TCHULGOD D ON (D.E_ONO = H.E_ONO) WHERE D.D_ONOSN = :K AND H.E_RE_YN = 'Y'"),
                            {{s(":K"), key}})
                .value(0);
        QCOMPARE(request.value(s("E_STOCK")).toString(), s("1000"));

        // the documents: the request first (newest), its state and lines
        w->tabs()->setCurrentIndex(1);
        ListScreen *d = w->documentsPage();
        d->criteria()->setValue(s("edt_SDate3"), s("2025/01/01"));
        d->search();
        const int req = rowOf(d->grid(), s("E_ONO"), request.value(s("E_ONO")).toString());
        QCOMPARE(req, 0);
        QCOMPARE(d->grid()->value(req, s("E_STATENM")).toString(), s("요청-미확정"));
        DataGrid *lines = d->findChild<DataGrid *>(s("TV_Lines"));
        QCOMPARE(lines->value(0, s("D_ONOSN")).toString(), key);

        // deleting: nothing ticked, then both documents asked and removed
        press(d->grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{s("삭제할 자료를 선택하세요.")});
        cap.reset();
        d->grid()->setValue(0, s("CHK"), s("Y"));
        d->grid()->setValue(1, s("CHK"), s("Y"));
        press(d->grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), (QStringList{s("선택하신 2건의 자료를 삭제하시겠습니까?"), s("자료가 삭제되었습니다.")}));
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM TCHULGOH")).toLongLong(), before);
        QCOMPARE(Db::main().scalar(s("SELECT D_OQTY + D_GQTY FROM SSODT WHERE D_ONOSN = :K"), {{s(":K"), key}}).toInt(), 0);
    }

    void releaseEditor()
    {
        auto w = open(MoveLogic::Side::Release);
        w->tabs()->setCurrentIndex(1);
        ListScreen *d = w->documentsPage();
        d->criteria()->setValue(s("edt_SDate3"), s("2025/01/01"));
        d->search();
        QVERIFY(d->grid()->rowCount() > 1);
        d->grid()->setCurrentRow(0);
        const QString no = d->keyOfRow(0);
        const QVariantMap first = Db::main().rows(s("SELECT * FROM TCHULGOD WHERE E_ONO = :O AND E_SERIALNO = 1"), {{s(":O"), no}}).value(0);
        const QString sale = first.value(s("D_ONOSN")).toString();
        const qint64 qty = first.value(s("E_QTY")).toLongLong();
        const qint64 booked = Db::main().scalar(s("SELECT D_OQTY FROM SSODT WHERE D_ONOSN = :K"), {{s(":K"), sale}}).toLongLong();
        const QString center = Db::main().scalar(s("SELECT E_STOCK FROM TCHULGOH WHERE E_ONO = :O"), {{s(":O"), no}}).toString();
        const Ledger::Product other{s("10002"), {}, {}};
        const qint64 otherStock = Ledger::balance(Db::main(), center, other, {});
        bool ran = false;
        onModal(s("FRMOUT03A"), [&](QDialog *dlg) {
            auto *e = static_cast<MoveEditDialog *>(dlg);
            ran = true;
            QCOMPARE(e->findChild<QLabel *>(s("L_Title"))->text(), s("회원출고전표 수정"));
            DataGrid *g = e->lines();
            // a sale's line: the quantity only
            const QModelIndex code = g->view()->model()->index(0, 1);
            QVERIFY(!(g->view()->model()->flags(code) & Qt::ItemIsEditable));
            // 0 is refused at the cell; more than the sale has left at the save, naming the line
            typeCell(g, 0, "QTY", s("0"));
            QCOMPARE(cap.texts().value(0), s("수량을 정확히 입력하세요."));
            QTest::keyClick(g->view()->focusWidget(), Qt::Key_Escape);
            cap.reset();
            typeCell(g, 0, "QTY", QString::number(qty + 1000));
            press(g->view(), Qt::Key_F2);
            QVERIFY(cap.texts().value(0).startsWith(s("수량을 정확히 입력하세요.\r\n[No 1")));
            cap.reset();
            typeCell(g, 0, "QTY", QString::number(qty > 1 ? qty - 1 : qty));
            // an added line of another product, negative
            g->setCurrentCell(g->rowCount() - 1, s("QTY"));
            press(g->view(), Qt::Key_Down);
            typeCell(g, g->rowCount() - 1, "GCODE", s("10002"));
            QTest::qWait(50);
            QCOMPARE(e->model()->line(g->rowCount() - 1).code, s("10002"));
            QCOMPARE(e->model()->line(g->rowCount() - 1).origin, s("9"));
            typeCell(g, g->rowCount() - 1, "QTY", s("-2"));
            // leaving the parcel resets its particulars
            auto *acc = e->form()->control<TComboBoxQel>(s("E_ACCCHECK"));
            acc->SetItemKey(s("2"));
            e->form()->setValue(s("E_SENDNO"), s("777"));
            acc->SetItemKey(s("1"));
            QCOMPARE(e->form()->control<QLineEdit>(s("E_SENDNO"))->text(), QString());
            press(g->view(), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
            cap.reset();
            // previous from the first document
            press(g->view(), Qt::Key_F5);
            QCOMPARE(cap.texts(), QStringList{s("처음입니다.")});
            dlg->reject();
        });
        d->findChild<QPushButton *>(s("btn_Modify"))->click();
        QVERIFY(ran);
        const qint64 now = Db::main().scalar(s("SELECT D_OQTY FROM SSODT WHERE D_ONOSN = :K"), {{s(":K"), sale}}).toLongLong();
        QCOMPARE(now, booked - (qty > 1 ? 1 : 0));
        QCOMPARE(Ledger::balance(Db::main(), center, other, {}), otherStock + 2);
        QVERIFY(!Db::main().scalar(s("SELECT UP_DATE FROM TCHULGOH WHERE E_ONO = :O"), {{s(":O"), no}}).isNull());
    }

    void defectiveReturn()
    {
        auto w = open(MoveLogic::Side::Return);
        ListScreen *p = w->candidatesPage();
        p->search();
        DataGrid *g = p->grid();
        QVERIFY(g->rowCount() > 0);
        const RowsModel *m = p->rowsModel();
        const QString line = m->value(0, s("E_ONOSN")).toString();
        const QString center = m->value(0, s("E_CENTER")).toString();
        const Ledger::Product product{m->value(0, s("E_GCODE")).toString(), m->value(0, s("E_TYPE1")).toString(),
                                      m->value(0, s("E_TYPE2")).toString()};
        const qint64 defective = Ledger::balance(Db::main(), center, product, s("B"));
        const int ban = Db::main().scalar(s("SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K"), {{s(":K"), line}}).toInt();
        g->setValue(0, s("SEL_DATA"), s("Y"));
        g->setValue(0, s("F_BAD"), s("Y"));
        typeCell(g, 0, "F_QTY", s("1"));
        press(g->view(), Qt::Key_F2);
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(s(" / "))));
        QCOMPARE(Ledger::balance(Db::main(), center, product, s("B")), defective + 1);
        QCOMPARE(Db::main().scalar(s("SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K"), {{s(":K"), line}}).toInt(), ban + 1);
        const QVariantMap back = Db::main().rows(s("SELECT * FROM TBANPUMD WHERE E_ONOSN = :K ORDER BY F_ONO DESC"), {{s(":K"), line}}).value(0);
        QCOMPARE(back.value(s("F_GRADE")).toString(), s("B"));
        QCOMPARE(Db::main().scalar(s("SELECT F_GUBUN FROM TBANPUMH WHERE F_ONO = :O"), {{s(":O"), back.value(s("F_ONO"))}}).toString(),
                 p->findChild<TComboBoxQel *>(s("cb_Kind"))->GetItemKey());
        // F1 on the 배송지 cell: the address dialog without its date; the row takes what was typed
        p->search();
        bool asked = false;
        onModal(s("FRMSALE01B"), [&](QDialog *dlg) {
            asked = true;
            auto *date = dlg->findChild<QLineEdit *>(s("edt_Date"));
            QVERIFY(date && !date->isVisible());
            dlg->findChild<QLineEdit *>(s("edt_Name"))->setText(s("박수취"));
            dlg->accept();
        });
        g->setCurrentCell(0, s("E_RADDR1"));
        QTest::keyClick(g->view(), Qt::Key_F1);
        QVERIFY(asked);
        QCOMPARE(p->rowsModel()->value(0, s("E_RNAME")).toString(), s("박수취"));
        // 세트분리 empties the list until the next search
        p->findChild<QCheckBox *>(s("chk_SetSplit"))->setChecked(true);
        QCOMPARE(g->rowCount(), 0);
    }
};

QTEST_MAIN(TestMemberOut)
#include "tst_memberout.moc"
