// 송장등록 and 택배이력조회 on screen, on the demo data and both engines: the
// start state, a line's boxes entered again (the first box's carrier chosen,
// a box added below the last, renumbered), a retired carrier kept, nothing
// opened without a line, a line's boxes deleted, the tracking page opened
// through a replaceable opener (appended, in place of {TRACKID}, nothing
// without a number, the shell failing), and the history's boxes by number.
#include "core/appcontext.h"
#include "core/helpers.h"
#include "delivery/waybillimportdialog.h"
#include "delivery/waybills.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "gridinput.h"
#include "modal.h"
#include "screensuite.h"

#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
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
} // namespace

class TestWaybills : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

    std::unique_ptr<WaybillScreen> open(WaybillScreen::Kind kind)
    {
        auto w = std::make_unique<WaybillScreen>(kind);
        w->show();
        QTest::qWait(10);
        w->criteria()->setValue(s("edt_SDate1"), s("2025/01/01"));
        w->search();
        return w;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase()
    {
        Helpers::setShellOpener({});
        suite.stop();
    }
    void init() { suite.reset(); }

    void startState()
    {
        WaybillScreen w(WaybillScreen::Kind::Entry);
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), s("FRMTRAN01"));
        QCOMPARE(w.criteria()->edit(s("edt_SDate1"))->text(), QDate::currentDate().addDays(-10).toString(s("yyyy/MM/dd")));
        QCOMPARE(w.criteria()->combo(s("cb_Center"))->GetItemKey(), AppContext().UserCenter);
        QVERIFY(!w.criteria()->combo(s("cb_Center"))->isEnabled());
        // nothing found: 등록 opens nothing
        w.criteria()->setValue(s("edt_ONO"), s("없음"));
        w.search();
        QCOMPARE(w.lines()->rowCount(), 0);
        press(w.grid()->view(), Qt::Key_F2);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(cap.messages.isEmpty());
    }

    void enterAndDelete()
    {
        auto w = open(WaybillScreen::Kind::Entry);
        QVERIFY(w->grid()->rowCount() > 0);
        QVERIFY(w->lines()->rowCount() > 0);
        const QString line = w->lines()->value(0, s("E_ONOSN")).toString().trimmed();
        const int before = Db::main().scalar(s("SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN = :K"), {{s(":K"), line}}).toInt();
        QCOMPARE(before, 1);
        bool ran = false;
        onModal(s("FRMTRAN01A"), [&](QDialog *dlg) {
            auto *d = static_cast<WaybillDialog *>(dlg);
            ran = true;
            QCOMPARE(d->carrier()->GetItemKey(), s("0001"));
            QCOMPARE(d->numbers()->rowCount(), 1);
            d->carrier()->SetItemKey(s("0002"));
            d->numbers()->setCurrentCell(0, s("T_DELINO"));
            press(d->numbers()->view(), Qt::Key_Down);
            QCOMPARE(d->numbers()->rowCount(), 2);
            typeCell(d->numbers(), 1, "T_DELINO", s("7000-0000-0001"));
            press(d->numbers()->view(), Qt::Key_F2);
        });
        w->lines()->setCurrentRow(0);
        press(w->lines()->view(), Qt::Key_F2);
        QVERIFY(ran);
        QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
        cap.reset();
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN = :K AND T_CODE = '0002'"), {{s(":K"), line}}).toInt(), 2);
        const int box = rowOf(w->boxes(), s("T_DELINO"), s("7000-0000-0001"));
        QVERIFY(box >= 0);
        QCOMPARE(w->boxes()->value(box, s("T_BOXSU")).toInt(), 2);

        // a retired carrier stays the line's
        Db::main().exec(s("UPDATE DELIVERY_NO SET T_CODE = '0005' WHERE T_ONOSN = :K"), {{s(":K"), line}});
        ran = false;
        onModal(s("FRMTRAN01A"), [&](QDialog *dlg) {
            auto *d = static_cast<WaybillDialog *>(dlg);
            ran = true;
            QCOMPARE(d->carrier()->GetItemKey(), s("0005"));
            QCOMPARE(d->carrier()->currentText(), s("로젠택배"));
            press(d->numbers()->view(), Qt::Key_F2);
        });
        w->lines()->setCurrentRow(0);
        press(w->lines()->view(), Qt::Key_F2);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN = :K AND T_CODE = '0005'"), {{s(":K"), line}}).toInt(), 2);

        // 삭제: every box of the focused box's line
        w->boxes()->setCurrentRow(rowOf(w->boxes(), s("T_DELINO"), s("7000-0000-0001")));
        w->findChild<QPushButton *>(s("btn_Delete"))->click();
        QCOMPARE(cap.texts(), QStringList{s("송장번호를 삭제 하시겠습니까?")});
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN = :K"), {{s(":K"), line}}).toInt(), 0);
        QCOMPARE(rowOf(w->boxes(), s("T_ONOSN"), line), -1);
    }

    void tracking()
    {
        QStringList opened;
        bool works = true;
        Helpers::setShellOpener([&](const QString &target) {
            opened << target;
            return works;
        });
        auto w = open(WaybillScreen::Kind::Entry);
        QVERIFY(w->boxes()->rowCount() > 0);
        const int row = 0;
        const QString number = w->boxes()->value(row, s("T_DELINO")).toString().trimmed();
        const QString url = w->boxes()->value(row, s("T_URL")).toString().trimmed();
        w->boxes()->setCurrentRow(row);
        press(w->boxes()->view(), Qt::Key_F3);
        QCOMPARE(opened, QStringList{url + number});
        // the carrier whose address takes the number in place
        const QString line = w->boxes()->value(row, s("T_ONOSN")).toString().trimmed();
        Db::main().exec(s("UPDATE DELIVERY_NO SET T_CODE = '0003', T_DELINO = '12-34/5' WHERE T_ONOSN = :K"), {{s(":K"), line}});
        w->search();
        w->boxes()->setCurrentRow(rowOf(w->boxes(), s("T_ONOSN"), line));
        opened.clear();
        press(w->boxes()->view(), Qt::Key_F3);
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened.first().contains(s("InvNo=12345&")), qPrintable(opened.first()));
        // the shell fails
        works = false;
        press(w->boxes()->view(), Qt::Key_F3);
        QCOMPARE(cap.texts(), QStringList{s("실행 파일이 없습니다.")});
        cap.reset();
        // no number: nothing, no message
        Db::main().exec(s("UPDATE DELIVERY_NO SET T_DELINO = '' WHERE T_ONOSN = :K"), {{s(":K"), line}});
        w->search();
        w->boxes()->setCurrentRow(rowOf(w->boxes(), s("T_ONOSN"), line));
        opened.clear();
        press(w->boxes()->view(), Qt::Key_F3);
        QVERIFY(opened.isEmpty());
        QVERIFY(cap.messages.isEmpty());
        Helpers::setShellOpener({});
    }

    void importSheets()
    {
        const QString doc = s("H2611309001");
        Db::main().exec(s("INSERT INTO TORDERH (E_ONO, E_DATE, E_GUBUN, E_OUT_YN, E_STOCK, E_CENTER) VALUES (:O, '20261130', '02', 'Y', '1000', '0001')"),
                        {{s(":O"), doc}});
        for (int k = 1; k <= 3; ++k)
            Db::main().exec(s("INSERT INTO TORDERD (E_ONO, E_SERIALNO, E_ONOSN, E_CHAR, E_GCODE, E_QTY) VALUES (:O, :N, :K, '1', '10001', 1)"),
                            {{s(":O"), doc}, {s(":N"), k}, {s(":K"), doc + s("00%1").arg(k)}});
        Db::main().exec(s("DELETE FROM EXCEL_FORM WHERE E_NAME = '0002'"));
        auto boxes = [&] { return Db::main().scalar(s("SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN LIKE 'H2611309001%'")).toInt(); };
        {
            WaybillImportDialog d;
            d.show();
            QTest::qWait(10);
            d.carrier()->SetItemKey(s("0002"));
            // no stored layout: from row 1, 출고No and 송장번호 in the first two columns, remembered at the save
            QCOMPARE(d.firstRow()->text(), s("1"));
            QVERIFY(d.layoutChanged());
            d.firstRow()->setText(s("2"));
            QVERIFY(!d.loadFile(s(NURI_FIXTURES "/없는파일.xlsx")));
            QCOMPARE(cap.messages.size(), 1);
            QVERIFY(cap.texts().first().contains(s("없는파일.xlsx")));
            cap.reset();
            QVERIFY(d.loadFile(s(NURI_FIXTURES "/waybills-0002.xlsx")));
            QCOMPARE(d.model()->heading(1), s("출고No"));
            QCOMPARE(d.model()->heading(2), s("송장번호"));
            QCOMPARE(d.sheet()->rowCount(), 7); // the heading row and six sheet rows
            QCOMPARE(d.sheet()->value(2, s("C5")).toString(), s("08:30"));
            QCOMPARE(d.sheet()->value(1, s("C5")).toString(), s("배송시간"));
            // the second data row left out with Space on its 무시
            d.sheet()->setCurrentCell(3, s("IGNORE"));
            press(d.sheet()->view(), Qt::Key_Space);
            QCOMPARE(d.sheet()->value(3, s("IGNORE")).toString(), s("Y"));
            QCOMPARE(d.sheet()->currentRow(), 4);
            // a heading click offers the fields
            d.sheet()->setCurrentCell(0, s("C3"));
            d.pickField(3);
            QVERIFY(d.fieldChoice() && d.fieldChoice()->isVisible());
            d.fieldChoice()->close();
            press(d.sheet()->view(), Qt::Key_F2);
            QCOMPARE(cap.texts().join(s(" / ")), s("송장번호를 \r\n등록 하시겠습니까? / 자료가 등록되었습니다."));
            cap.reset();
            QVERIFY(d.saved());
            QCOMPARE(boxes(), 3);
            QCOMPARE(Db::main().scalar(s("SELECT E_CELL_NUM FROM EXCEL_FORM WHERE E_NAME = '0002' AND E_CELL = 0")).toInt(), 2);
        }
        {
            // the stored layout comes back; the same sheet again is refused whole, with a report
            WaybillImportDialog d;
            d.show();
            QTest::qWait(10);
            d.carrier()->SetItemKey(s("0002"));
            QCOMPARE(d.firstRow()->text(), s("2"));
            QVERIFY(!d.layoutChanged());
            QVERIFY(d.loadFile(s(NURI_FIXTURES "/waybills-0002.xls")));
            QCOMPARE(d.model()->heading(2), s("송장번호"));
            // a field takes one column
            d.chooseField(4, s("송장번호"));
            QCOMPARE(d.model()->heading(2), QString());
            d.chooseField(2, s("송장번호"));
            press(d.sheet()->view(), Qt::Key_F2);
            QCOMPARE(cap.messages.size(), 1);
            QVERIFY(cap.texts().first().contains(s("이미 등록된 박스입니다.")));
            QVERIFY(cap.texts().first().contains(s("2행 [#H2611309001001-001]")));
            cap.reset();
            QCOMPARE(boxes(), 3);
            QVERIFY(!d.saved());
        }
    }

    void historyByBox()
    {
        auto w = open(WaybillScreen::Kind::History);
        QCOMPARE(w->objectName(), s("FRMTRAN02"));
        QVERIFY(!w->findChild<QPushButton *>(s("btn_Enter")));
        QVERIFY(!w->findChild<QPushButton *>(s("btn_Delete")));
        // a document whose lines have boxes of the same numbers
        Db::main().exec(s("INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) SELECT E_ONOSN, 2, '0001', '9' FROM TORDERD "
                          "WHERE E_ONO = :O AND E_SERIALNO <= 2"),
                        {{s(":O"), w->keyOfRow(1)}});
        w->grid()->setCurrentRow(1);
        QTest::qWait(20);
        QVERIFY(w->boxes()->rowCount() > 2);
        for (const GridColumn &c : w->boxes()->columns())
            QVERIFY(c.field != QLatin1String("T_ONOSN"));
        int previous = 0;
        for (int r = 0; r < w->boxes()->rowCount(); ++r) {
            QVERIFY(w->boxes()->value(r, s("T_BOXSU")).toInt() >= previous);
            previous = w->boxes()->value(r, s("T_BOXSU")).toInt();
        }
    }
};

QTEST_MAIN(TestWaybills)
#include "tst_waybills.moc"
