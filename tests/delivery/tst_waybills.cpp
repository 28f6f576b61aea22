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

using namespace Qt::StringLiterals;

namespace {
// After the key click, the 10 ms wait lets queued events such as opened dialogs and refreshes run
// before the test looks again.
void press(QWidget *w, int key)
{
    QTest::keyClick(w, Qt::Key(key));
    QTest::qWait(10);
}
// Returns the first row whose trimmed value in field equals key, or -1 when none does.
int rowOf(DataGrid *g, const QString &field, const QString &key)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, field).toString().trimmed() == key)
            return r;
    return -1;
}
} // namespace

// The suite owns the database and the application state, and cap records the messages the screens
// would have shown. init resets the suite before every slot.
class TestWaybills : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

    // Shows the screen, moves the start date back to 2025/01/01 so the demo documents fall in
    // range, and searches. The caller owns the screen.
    std::unique_ptr<WaybillScreen> open(WaybillScreen::Kind kind)
    {
        auto w = std::make_unique<WaybillScreen>(kind);
        w->show();
        QTest::qWait(10);
        w->criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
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
        QCOMPARE(w.objectName(), u"FRMTRAN01"_s);
        // The start date defaults to ten days before today, in yyyy/MM/dd, and the center is
        // locked to the user's center.
        QCOMPARE(w.criteria()->edit(u"edt_SDate1"_s)->text(), QDate::currentDate().addDays(-10).toString(u"yyyy/MM/dd"_s));
        QCOMPARE(w.criteria()->combo(u"cb_Center"_s)->GetItemKey(), AppContext().UserCenter);
        QVERIFY(!w.criteria()->combo(u"cb_Center"_s)->isEnabled());
        // nothing found: 등록 opens nothing
        w.criteria()->setValue(u"edt_ONO"_s, u"없음"_s);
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
        const QString line = w->lines()->value(0, u"E_ONOSN"_s).toString().trimmed();
        const int before = Db::main().scalar(u"SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN = :K"_s, {{u":K"_s, line}}).toInt();
        // In the demo data, the first line has exactly one box.
        QCOMPARE(before, 1);
        bool ran = false;
        // The handler runs when the FRMTRAN01A dialog opens. Down on the last number row appends a
        // row, a number is typed into it, and F2 saves.
        onModal(u"FRMTRAN01A"_s, [&](QDialog *dlg) {
            auto *d = static_cast<WaybillDialog *>(dlg);
            ran = true;
            QCOMPARE(d->carrier()->GetItemKey(), u"0001"_s);
            QCOMPARE(d->numbers()->rowCount(), 1);
            d->carrier()->SetItemKey(u"0002"_s);
            d->numbers()->setCurrentCell(0, u"T_DELINO"_s);
            press(d->numbers()->view(), Qt::Key_Down);
            QCOMPARE(d->numbers()->rowCount(), 2);
            typeCell(d->numbers(), 1, "T_DELINO", u"7000-0000-0001"_s);
            press(d->numbers()->view(), Qt::Key_F2);
        });
        w->lines()->setCurrentRow(0);
        press(w->lines()->view(), Qt::Key_F2);
        QVERIFY(ran);
        QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
        cap.reset();
        // Both boxes now carry carrier 0002, so the carrier chosen in the dialog applies to the
        // line's existing box as well as the new one.
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN = :K AND T_CODE = '0002'"_s, {{u":K"_s, line}}).toInt(), 2);
        const int box = rowOf(w->boxes(), u"T_DELINO"_s, u"7000-0000-0001"_s);
        QVERIFY(box >= 0);
        // The added box is numbered 2, below the existing box.
        QCOMPARE(w->boxes()->value(box, u"T_BOXSU"_s).toInt(), 2);

        // a retired carrier stays the line's
        Db::main().exec(u"UPDATE DELIVERY_NO SET T_CODE = '0005' WHERE T_ONOSN = :K"_s, {{u":K"_s, line}});
        ran = false;
        onModal(u"FRMTRAN01A"_s, [&](QDialog *dlg) {
            auto *d = static_cast<WaybillDialog *>(dlg);
            ran = true;
            QCOMPARE(d->carrier()->GetItemKey(), u"0005"_s);
            QCOMPARE(d->carrier()->currentText(), u"로젠택배"_s);
            press(d->numbers()->view(), Qt::Key_F2);
        });
        w->lines()->setCurrentRow(0);
        press(w->lines()->view(), Qt::Key_F2);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN = :K AND T_CODE = '0005'"_s, {{u":K"_s, line}}).toInt(), 2);

        // 삭제: every box of the focused box's line
        w->boxes()->setCurrentRow(rowOf(w->boxes(), u"T_DELINO"_s, u"7000-0000-0001"_s));
        w->findChild<QPushButton *>(u"btn_Delete"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"송장번호를 삭제 하시겠습니까?"_s});
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN = :K"_s, {{u":K"_s, line}}).toInt(), 0);
        QCOMPARE(rowOf(w->boxes(), u"T_ONOSN"_s, line), -1);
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
        const QString number = w->boxes()->value(row, u"T_DELINO"_s).toString().trimmed();
        const QString url = w->boxes()->value(row, u"T_URL"_s).toString().trimmed();
        w->boxes()->setCurrentRow(row);
        press(w->boxes()->view(), Qt::Key_F3);
        // For the first row, the opened target is the row's T_URL followed by its number.
        QCOMPARE(opened, QStringList{url + number});
        // the carrier whose address takes the number in place
        const QString line = w->boxes()->value(row, u"T_ONOSN"_s).toString().trimmed();
        // Carrier 0003's address takes the number in place. "12-34/5" arrives as 12345, with its
        // separators dropped, directly followed by "&".
        Db::main().exec(u"UPDATE DELIVERY_NO SET T_CODE = '0003', T_DELINO = '12-34/5' WHERE T_ONOSN = :K"_s, {{u":K"_s, line}});
        w->search();
        w->boxes()->setCurrentRow(rowOf(w->boxes(), u"T_ONOSN"_s, line));
        opened.clear();
        press(w->boxes()->view(), Qt::Key_F3);
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened.first().contains(u"InvNo=12345&"_s), qPrintable(opened.first()));
        // the shell fails
        works = false;
        // With the opener failing, the same key gives one message instead.
        press(w->boxes()->view(), Qt::Key_F3);
        QCOMPARE(cap.texts(), QStringList{u"실행 파일이 없습니다."_s});
        cap.reset();
        // no number: nothing, no message
        Db::main().exec(u"UPDATE DELIVERY_NO SET T_DELINO = '' WHERE T_ONOSN = :K"_s, {{u":K"_s, line}});
        w->search();
        w->boxes()->setCurrentRow(rowOf(w->boxes(), u"T_ONOSN"_s, line));
        opened.clear();
        press(w->boxes()->view(), Qt::Key_F3);
        QVERIFY(opened.isEmpty());
        QVERIFY(cap.messages.isEmpty());
        Helpers::setShellOpener({});
    }

    void importSheets()
    {
        const QString doc = u"H2611309001"_s;
        // The test adds a document of center 0001 with three lines, whose keys match the fixture
        // sheets.
        Db::main().exec(u"INSERT INTO TORDERH (E_ONO, E_DATE, E_GUBUN, E_OUT_YN, E_STOCK, E_CENTER) VALUES (:O, '20261130', '02', 'Y', '1000', '0001')"_s,
                        {{u":O"_s, doc}});
        for (int k = 1; k <= 3; ++k)
            Db::main().exec(u"INSERT INTO TORDERD (E_ONO, E_SERIALNO, E_ONOSN, E_CHAR, E_GCODE, E_QTY) VALUES (:O, :N, :K, '1', '10001', 1)"_s,
                            {{u":O"_s, doc}, {u":N"_s, k}, {u":K"_s, doc + u"00%1"_s.arg(k)}});
        // Any stored layout of carrier 0002 is removed, so the dialog starts from its defaults.
        Db::main().exec(u"DELETE FROM EXCEL_FORM WHERE E_NAME = '0002'"_s);
        auto boxes = [&] { return Db::main().scalar(u"SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN LIKE 'H2611309001%'"_s).toInt(); };
        {
            WaybillImportDialog d;
            d.show();
            QTest::qWait(10);
            d.carrier()->SetItemKey(u"0002"_s);
            // no stored layout: from row 1, 출고No and 송장번호 in the first two columns, remembered at the save
            QCOMPARE(d.firstRow()->text(), u"1"_s);
            // With no stored layout, the layout counts as changed, so the save will store it.
            QVERIFY(d.layoutChanged());
            d.firstRow()->setText(u"2"_s);
            // A missing file is refused with one message that names it.
            QVERIFY(!d.loadFile(QString::fromUtf8(NURI_FIXTURES "/없는파일.xlsx")));
            QCOMPARE(cap.messages.size(), 1);
            QVERIFY(cap.texts().first().contains(u"없는파일.xlsx"_s));
            cap.reset();
            QVERIFY(d.loadFile(QString::fromUtf8(NURI_FIXTURES "/waybills-0002.xlsx")));
            QCOMPARE(d.model()->heading(1), u"출고No"_s);
            QCOMPARE(d.model()->heading(2), u"송장번호"_s);
            QCOMPARE(d.sheet()->rowCount(), 7); // the heading row and six sheet rows
            // Grid row 1 is sheet row 1 with its heading text, and grid row 2 is the first data
            // row, where the time shows as 08:30.
            QCOMPARE(d.sheet()->value(2, u"C5"_s).toString(), u"08:30"_s);
            QCOMPARE(d.sheet()->value(1, u"C5"_s).toString(), u"배송시간"_s);
            // the second data row left out with Space on its 무시
            d.sheet()->setCurrentCell(3, u"IGNORE"_s);
            // Space marks 무시 as Y and moves the cursor down a row, from 3 to 4.
            press(d.sheet()->view(), Qt::Key_Space);
            QCOMPARE(d.sheet()->value(3, u"IGNORE"_s).toString(), u"Y"_s);
            QCOMPARE(d.sheet()->currentRow(), 4);
            // a heading click offers the fields
            d.sheet()->setCurrentCell(0, u"C3"_s);
            // A heading click on column 3 offers the field choice, which is closed here without
            // choosing.
            d.pickField(3);
            QVERIFY(d.fieldChoice() && d.fieldChoice()->isVisible());
            d.fieldChoice()->close();
            press(d.sheet()->view(), Qt::Key_F2);
            QCOMPARE(cap.texts().join(u" / "_s), u"송장번호를 \r\n등록 하시겠습니까? / 자료가 등록되었습니다."_s);
            cap.reset();
            QVERIFY(d.saved());
            // Of the four boxes the sheet yields, one row is ignored, so 3 are written. The layout
            // row with E_CELL 0 stores the first data row, 2.
            QCOMPARE(boxes(), 3);
            QCOMPARE(Db::main().scalar(u"SELECT E_CELL_NUM FROM EXCEL_FORM WHERE E_NAME = '0002' AND E_CELL = 0"_s).toInt(), 2);
        }
        {
            // the stored layout comes back; the same sheet again is refused whole, with a report
            WaybillImportDialog d;
            d.show();
            QTest::qWait(10);
            d.carrier()->SetItemKey(u"0002"_s);
            // The layout stored by the first dialog comes back, first row 2 included, and is not
            // counted as changed.
            QCOMPARE(d.firstRow()->text(), u"2"_s);
            QVERIFY(!d.layoutChanged());
            QVERIFY(d.loadFile(QString::fromUtf8(NURI_FIXTURES "/waybills-0002.xls")));
            QCOMPARE(d.model()->heading(2), u"송장번호"_s);
            // a field takes one column
            d.chooseField(4, u"송장번호"_s);
            QCOMPARE(d.model()->heading(2), QString());
            d.chooseField(2, u"송장번호"_s);
            // Every row is registered already, so the whole sheet is refused: one message reports
            // each row, nothing is written and saved() stays false.
            press(d.sheet()->view(), Qt::Key_F2);
            QCOMPARE(cap.messages.size(), 1);
            QVERIFY(cap.texts().first().contains(u"이미 등록된 박스입니다."_s));
            QVERIFY(cap.texts().first().contains(u"2행 [#H2611309001001-001]"_s));
            cap.reset();
            QCOMPARE(boxes(), 3);
            QVERIFY(!d.saved());
        }
    }

    void historyByBox()
    {
        auto w = open(WaybillScreen::Kind::History);
        // The history screen is FRMTRAN02 and has neither the entry button nor the delete button.
        QCOMPARE(w->objectName(), u"FRMTRAN02"_s);
        QVERIFY(!w->findChild<QPushButton *>(u"btn_Enter"_s));
        QVERIFY(!w->findChild<QPushButton *>(u"btn_Delete"_s));
        // a document whose lines have boxes of the same numbers
        Db::main().exec(u"INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) SELECT E_ONOSN, 2, '0001', '9' FROM TORDERD "
                          "WHERE E_ONO = :O AND E_SERIALNO <= 2"_s,
                        {{u":O"_s, w->keyOfRow(1)}});
        w->grid()->setCurrentRow(1);
        // The 20 ms wait lets the box grid load for the newly selected document.
        QTest::qWait(20);
        QVERIFY(w->boxes()->rowCount() > 2);
        // The history's box grid has no line column, and its rows come in non-decreasing box
        // number order.
        for (const GridColumn &c : w->boxes()->columns())
            QVERIFY(c.field != QLatin1String("T_ONOSN"));
        int previous = 0;
        for (int r = 0; r < w->boxes()->rowCount(); ++r) {
            QVERIFY(w->boxes()->value(r, u"T_BOXSU"_s).toInt() >= previous);
            previous = w->boxes()->value(r, u"T_BOXSU"_s).toInt();
        }
    }
};

QTEST_MAIN(TestWaybills)
#include "tst_waybills.moc"

