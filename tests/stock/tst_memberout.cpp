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

using namespace Qt::StringLiterals;

namespace {
// Dates in the form the screens' date fields show.
QString ymd(const QDate &d) { return d.toString(u"yyyy/MM/dd"_s); }

// The first row whose field reads exactly key, or -1 when none does.
int rowOf(DataGrid *g, const QString &field, const QString &key)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, field).toString() == key)
            return r;
    return -1;
}

// Clicks the key, then waits briefly so the handlers the key triggers have run before the next
// check.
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
    // The suite's message capture: every message the screens show is recorded, and tests read its
    // texts and reset it.
    MessageCapture &cap = suite.cap;

    // Shows the screen for the side, then widens the candidates' start date so the demo documents
    // are in range.
    std::unique_ptr<MemberMoveScreen> open(MoveLogic::Side side)
    {
        auto w = std::make_unique<MemberMoveScreen>(side);
        w->show();
        QTest::qWait(10);
        // the whole demo year
        w->candidatesPage()->criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
        return w;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        // The suite starts on a fixed date.
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    // The suite is reset before each test.
    void init() { suite.reset(); }

    // Checks both sides. The first page opens with today as the end and output date, and the
    // center is fixed to the user's own center. Release has its three source boxes ticked and its
    // form name; return has set split unticked and three kinds. The second page has its own date
    // default, and no message may appear.
    void startState()
    {
        for (MoveLogic::Side side : {MoveLogic::Side::Release, MoveLogic::Side::Return}) {
            auto w = open(side);
            ListScreen *p = w->candidatesPage();
            QCOMPARE(w->tabs()->currentIndex(), 0);
            // The start date is moved so that the end date's own default of today is what gets
            // read.
            w->candidatesPage()->criteria()->setValue(u"edt_SDate1"_s, ymd(QDate::currentDate().addDays(-10)));
            QCOMPARE(p->criteria()->edit(u"edt_SDate2"_s)->text(), ymd(QDate::currentDate()));
            QCOMPARE(p->findChild<QLineEdit *>(u"edt_OutDate"_s)->text(), ymd(QDate::currentDate()));
            // the center edition: the own center, fixed
            TComboBoxQel *center = p->criteria()->combo(u"cb_Center"_s);
            QCOMPARE(center->GetItemKey(), AppContext().UserCenter);
            QVERIFY(!center->isEnabled());
            if (side == MoveLogic::Side::Release) {
                for (const char *box : {"chk_Sale", "chk_Exchange", "chk_Subst"})
                    QVERIFY(p->findChild<QCheckBox *>(QString::fromUtf8(box))->isChecked());
                QCOMPARE(w->objectName(), u"FRMOUT02"_s);
            } else {
                QVERIFY(!p->findChild<QCheckBox *>(u"chk_SetSplit"_s)->isChecked());
                QCOMPARE(p->findChild<TComboBoxQel *>(u"cb_Kind"_s)->count(), 3);
            }
            // the second page's own defaults once shown
            w->tabs()->setCurrentIndex(1);
            QCOMPARE(w->documentsPage()->criteria()->edit(u"edt_SDate4"_s)->text(), ymd(QDate::currentDate()));
            QVERIFY(!w->documentsPage()->criteria()->combo(u"cb_Center2"_s)->isEnabled());
        }
        QVERIFY(cap.messages.isEmpty());
    }

    // With every source unticked, F5 gives one refusal message and the grid stays empty.
    void searchNeedsASource()
    {
        auto w = open(MoveLogic::Side::Release);
        ListScreen *p = w->candidatesPage();
        for (const char *box : {"chk_Sale", "chk_Exchange", "chk_Subst"})
            p->findChild<QCheckBox *>(QString::fromUtf8(box))->setChecked(false);
        press(p->criteria()->edit(u"edt_DNAME"_s), Qt::Key_F5);
        QCOMPARE(cap.texts(), QStringList{u"회원판매,교환,대체를 선택하세요."_s});
        QCOMPARE(p->grid()->rowCount(), 0);
    }

    // Runs the release page: refusal with nothing ticked, refusal of too large a quantity with the
    // row focused, letters refused, a release of one, then the rest requested from head office,
    // the documents listed, and both removed.
    void releaseChecksThenReleases()
    {
        auto w = open(MoveLogic::Side::Release);
        ListScreen *p = w->candidatesPage();
        p->search();
        DataGrid *g = p->grid();
        QVERIFY(g->rowCount() > 0);
        // nothing ticked
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{u"출고할 자료를 선택하세요."_s});
        cap.reset();
        // a row of at least two left: one more than left is refused, the row focused
        int row = -1;
        // The first row with at least 2 left, so one can be released and some still stays.
        for (int r = 0; r < g->rowCount() && row < 0; ++r)
            if (g->value(r, u"D_REMAIN"_s).toInt() >= 2)
                row = r;
        QVERIFY(row >= 0);
        const QString key = g->value(row, u"D_ONOSN"_s).toString();
        const int left = g->value(row, u"D_REMAIN"_s).toInt();
        g->setValue(row, u"SEL_DATA"_s, u"Y"_s);
        // Types one more than is left; with 3 left, 4 is typed.
        typeCell(g, row, "D_OUTQTY", QString::number(left + 1));
        // Focus is moved away so the check has to bring it back to the offending cell.
        g->setCurrentRow(0);
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.messages.size(), 1);
        QCOMPARE(cap.texts().first(), u"미출고된 수량보다 출고하는 수량이 많습니다."_s); // the text alone; the focused row shows which line
        QCOMPARE(g->currentRow(), row);
        QCOMPARE(g->currentField(), u"D_OUTQTY"_s);
        cap.reset();
        // letters never reach the cell
        typeCell(g, row, "D_OUTQTY", u"abc"_s);
        QVERIFY(!cap.messages.isEmpty());
        QTest::keyClick(g->view()->focusWidget(), Qt::Key_Escape);
        cap.reset();
        // one released from the center: the rest stays offered
        typeCell(g, row, "D_OUTQTY", u"1"_s);
        // Releasing 1 adds one header, keeps the row offered with one less left, and leaves
        // nothing staged.
        const qint64 before = Db::main().scalar(u"SELECT COUNT(*) FROM TCHULGOH"_s).toLongLong();
        press(g->view(), Qt::Key_F2);
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(u" / "_s)));
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM TCHULGOH"_s).toLongLong(), before + 1);
        const int again = rowOf(g, u"D_ONOSN"_s, key);
        QVERIFY(again >= 0);
        QCOMPARE(g->value(again, u"D_REMAIN"_s).toInt(), left - 1);
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM TEMP_CHULGO"_s).toInt(), 0);

        // the rest as a request to head office
        g->setValue(again, u"SEL_DATA"_s, u"Y"_s);
        // F4 requests the rest from head office. The row is no longer offered, and the request's
        // header is found through its line's sale key and E_RE_YN 'Y'.
        press(g->view(), Qt::Key_F4);
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(u" / "_s)));
        QCOMPARE(rowOf(g, u"D_ONOSN"_s, key), -1);
        const QVariantMap request =
            Db::main().rows(u"SELECT H.* FROM TCHULGOH H JOIN TCHULGOD D ON (D.E_ONO = H.E_ONO) WHERE D.D_ONOSN = :K AND H.E_RE_YN = 'Y'"_s,
                            {{u":K"_s, key}})
                .value(0);
        QCOMPARE(request.value(u"E_STOCK"_s).toString(), u"1000"_s);

        // the documents: the request first (newest), its state and lines
        w->tabs()->setCurrentIndex(1);
        ListScreen *d = w->documentsPage();
        // The document search widened to the demo year, since documents are dated back from today.
        d->criteria()->setValue(u"edt_SDate3"_s, u"2025/01/01"_s);
        d->search();
        const int req = rowOf(d->grid(), u"E_ONO"_s, request.value(u"E_ONO"_s).toString());
        // The newest document comes first, so the request is row 0; it is shown as requested but
        // not confirmed.
        QCOMPARE(req, 0);
        QCOMPARE(d->grid()->value(req, u"E_STATENM"_s).toString(), u"요청-미확정"_s);
        // The lines grid follows the current document, which shows the sale line just requested.
        DataGrid *lines = d->findChild<DataGrid *>(u"TV_Lines"_s);
        QCOMPARE(lines->value(0, u"D_ONOSN"_s).toString(), key);

        // deleting: nothing ticked, then both documents asked and removed
        press(d->grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{u"삭제할 자료를 선택하세요."_s});
        cap.reset();
        // Rows 0 and 1 are ticked. Deleting both puts the header count back to where it was and
        // leaves the sale line with nothing booked.
        d->grid()->setValue(0, u"CHK"_s, u"Y"_s);
        d->grid()->setValue(1, u"CHK"_s, u"Y"_s);
        press(d->grid()->view(), Qt::Key_F6);
        // A confirmation is asked first, and the done message follows.
        QCOMPARE(cap.texts(), (QStringList{u"선택하신 2건의 자료를 삭제하시겠습니까?"_s, u"자료가 삭제되었습니다."_s}));
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM TCHULGOH"_s).toLongLong(), before);
        QCOMPARE(Db::main().scalar(u"SELECT D_OQTY + D_GQTY FROM SSODT WHERE D_ONOSN = :K"_s, {{u":K"_s, key}}).toInt(), 0);
    }

    void releaseEditor()
    {
        // Edits a release document in its dialog and checks what the save did to the sale line,
        // the stock and the header.
        auto w = open(MoveLogic::Side::Release);
        w->tabs()->setCurrentIndex(1);
        ListScreen *d = w->documentsPage();
        d->criteria()->setValue(u"edt_SDate3"_s, u"2025/01/01"_s);
        d->search();
        QVERIFY(d->grid()->rowCount() > 1);
        // a document none of whose lines came back (those are locked)
        int row = -1;
        // Only a document with no returned quantity on any line qualifies, because lines that came
        // back are locked in the editor.
        for (int r = 0; r < d->grid()->rowCount() && row < 0; ++r)
            if (Db::main().scalar(u"SELECT COUNT(*) FROM TCHULGOD WHERE E_ONO = :O AND E_BAN > 0"_s, {{u":O"_s, d->keyOfRow(r)}}).toInt() == 0)
                row = r;
        QVERIFY(row >= 0);
        d->grid()->setCurrentRow(row);
        const QString no = d->keyOfRow(row);
        // The first line, its sale's booked D_OQTY, the center, and that center's stock of 10002
        // are recorded before editing.
        const QVariantMap first = Db::main().rows(u"SELECT * FROM TCHULGOD WHERE E_ONO = :O AND E_SERIALNO = 1"_s, {{u":O"_s, no}}).value(0);
        const QString sale = first.value(u"D_ONOSN"_s).toString();
        const qint64 qty = first.value(u"E_QTY"_s).toLongLong();
        const qint64 booked = Db::main().scalar(u"SELECT D_OQTY FROM SSODT WHERE D_ONOSN = :K"_s, {{u":K"_s, sale}}).toLongLong();
        const QString center = Db::main().scalar(u"SELECT E_STOCK FROM TCHULGOH WHERE E_ONO = :O"_s, {{u":O"_s, no}}).toString();
        const Ledger::Product other{u"10002"_s, {}, {}};
        const qint64 otherStock = Ledger::balance(Db::main(), center, other, {});
        bool ran = false;
        // The handler runs when the editor dialog opens; ran proves it did.
        onModal(u"FRMOUT03A"_s, [&](QDialog *dlg) {
            auto *e = static_cast<MoveEditDialog *>(dlg);
            ran = true;
            QCOMPARE(e->findChild<QLabel *>(u"L_Title"_s)->text(), u"회원출고전표 수정"_s);
            DataGrid *g = e->lines();
            // a sale's line: the quantity only
            const QModelIndex code = g->view()->model()->index(0, 1);
            // Column 1 of a line from a sale is not editable; only its quantity is.
            QVERIFY(!(g->view()->model()->flags(code) & Qt::ItemIsEditable));
            // 0 is refused at the cell; more than the sale has left at the save, naming the line
            typeCell(g, 0, "QTY", u"0"_s);
            QCOMPARE(cap.texts().value(0), u"수량을 정확히 입력하세요."_s);
            QTest::keyClick(g->view()->focusWidget(), Qt::Key_Escape);
            cap.reset();
            typeCell(g, 0, "QTY", QString::number(qty + 1000));
            press(g->view(), Qt::Key_F2);
            QVERIFY(cap.texts().value(0).startsWith(u"수량을 정확히 입력하세요.\r\n[No 1"_s));
            cap.reset();
            // Lowering by one, or keeping a quantity of 1, is why D_OQTY is expected to drop by 1
            // or by 0.
            typeCell(g, 0, "QTY", QString::number(qty > 1 ? qty - 1 : qty));
            // an added line of another product, negative
            g->setCurrentCell(g->rowCount() - 1, u"QTY"_s);
            press(g->view(), Qt::Key_Down);
            typeCell(g, g->rowCount() - 1, "GCODE", u"10002"_s);
            QTest::qWait(50);
            QCOMPARE(e->model()->line(g->rowCount() - 1).code, u"10002"_s);
            QCOMPARE(e->model()->line(g->rowCount() - 1).origin, u"9"_s);
            // A line of -2 puts 2 of 10002 back into the center's stock, as checked after the
            // dialog closes.
            typeCell(g, g->rowCount() - 1, "QTY", u"-2"_s);
            // leaving the parcel resets its particulars
            auto *acc = e->form()->control<TComboBoxQel>(u"E_ACCCHECK"_s);
            // Switching E_ACCCHECK to 2 and back to 1 clears the E_SENDNO typed in between.
            acc->SetItemKey(u"2"_s);
            e->form()->setValue(u"E_SENDNO"_s, u"777"_s);
            acc->SetItemKey(u"1"_s);
            QCOMPARE(e->form()->control<QLineEdit>(u"E_SENDNO"_s)->text(), QString());
            press(g->view(), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
            cap.reset();
            // previous from the first document
            if (row == 0) {
                press(g->view(), Qt::Key_F5);
                QCOMPARE(cap.texts(), QStringList{u"처음입니다."_s});
            }
            dlg->reject();
        });
        // Clicking the button opens the dialog, and the handler above runs before click returns.
        d->findChild<QPushButton *>(u"btn_Modify"_s)->click();
        QVERIFY(ran);
        const qint64 now = Db::main().scalar(u"SELECT D_OQTY FROM SSODT WHERE D_ONOSN = :K"_s, {{u":K"_s, sale}}).toLongLong();
        QCOMPARE(now, booked - (qty > 1 ? 1 : 0));
        QCOMPARE(Ledger::balance(Db::main(), center, other, {}), otherStock + 2);
        // The save also stamps the header's update date.
        QVERIFY(!Db::main().scalar(u"SELECT UP_DATE FROM TCHULGOH WHERE E_ONO = :O"_s, {{u":O"_s, no}}).isNull());
    }

    // A double click opens the document's editor: on a release's lines and
    // on a return's document list.
    void doubleClicksOpenTheEditor_data()
    {
        // Whether the case is on the release side, whether the double click lands on the lines
        // grid or the document grid, and which dialog should open.
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("onLines");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("release lines") << true << true << u"FRMOUT03A"_s;
        QTest::newRow("return documents") << false << false << u"FRMOUT07A"_s;
    }
    void doubleClicksOpenTheEditor()
    {
        QFETCH(bool, release);
        QFETCH(bool, onLines);
        const MoveLogic::Side side = release ? MoveLogic::Side::Release : MoveLogic::Side::Return;
        QFETCH(QString, dialog);
        auto w = open(side);
        w->tabs()->setCurrentIndex(1);
        ListScreen *d = w->documentsPage();
        d->criteria()->setValue(u"edt_SDate3"_s, u"2020/01/01"_s);
        d->search();
        QVERIFY(d->grid()->rowCount() > 0);
        d->grid()->setCurrentRow(0);
        QTest::qWait(20);
        // The double click goes to the lines grid for releases and to the document grid for
        // returns.
        DataGrid *g = onLines ? d->findChild<DataGrid *>(u"TV_Lines"_s) : d->grid();
        QVERIFY(g && g->rowCount() > 0);
        QString opened;
        onModal(dialog, [&](QDialog *dlg) {
            opened = static_cast<MoveEditDialog *>(dlg)->windowTitle();
            dlg->reject();
        });
        // Column 2 of the first row is scrolled into view, and its center must lie inside the
        // viewport before it is clicked.
        const QModelIndex cell = g->view()->model()->index(0, 2);
        g->view()->scrollTo(cell);
        QVERIFY(g->view()->viewport()->rect().contains(g->view()->visualRect(cell).center()));
        const QPoint at = g->view()->visualRect(cell).center();
        // A single click comes before the double click, as a user's would.
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, at);
        // The wait lasts until the dialog has opened and its title has been read.
        QTRY_VERIFY(!opened.isNull());
    }

    void defectiveReturn()
    {
        // A defective return of 1 from the first candidate should add 1 to the center's B stock
        // and 1 to the release line's E_BAN. Its newest return line should be grade B, and its
        // header should carry the selected kind.
        auto w = open(MoveLogic::Side::Return);
        ListScreen *p = w->candidatesPage();
        p->search();
        DataGrid *g = p->grid();
        QVERIFY(g->rowCount() > 0);
        const RowsModel *m = p->rowsModel();
        const QString line = m->value(0, u"E_ONOSN"_s).toString();
        const QString center = m->value(0, u"E_CENTER"_s).toString();
        const Ledger::Product product{m->value(0, u"E_GCODE"_s).toString(), m->value(0, u"E_TYPE1"_s).toString(),
                                      m->value(0, u"E_TYPE2"_s).toString()};
        const qint64 defective = Ledger::balance(Db::main(), center, product, u"B"_s);
        const int ban = Db::main().scalar(u"SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K"_s, {{u":K"_s, line}}).toInt();
        g->setValue(0, u"SEL_DATA"_s, u"Y"_s);
        g->setValue(0, u"F_BAD"_s, u"Y"_s);
        typeCell(g, 0, "F_QTY", u"1"_s);
        press(g->view(), Qt::Key_F2);
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(u" / "_s)));
        QCOMPARE(Ledger::balance(Db::main(), center, product, u"B"_s), defective + 1);
        QCOMPARE(Db::main().scalar(u"SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K"_s, {{u":K"_s, line}}).toInt(), ban + 1);
        // The newest return of that release line is the one just booked.
        const QVariantMap back = Db::main().rows(u"SELECT * FROM TBANPUMD WHERE E_ONOSN = :K ORDER BY F_ONO DESC"_s, {{u":K"_s, line}}).value(0);
        QCOMPARE(back.value(u"F_GRADE"_s).toString(), u"B"_s);
        QCOMPARE(Db::main().scalar(u"SELECT F_GUBUN FROM TBANPUMH WHERE F_ONO = :O"_s, {{u":O"_s, back.value(u"F_ONO"_s)}}).toString(),
                 p->findChild<TComboBoxQel *>(u"cb_Kind"_s)->GetItemKey());
        // F1 on the 배송지 cell: the address dialog without its date; the row takes what was typed
        p->search();
        bool asked = false;
        // The address dialog must open with its date field hidden; the name typed there is
        // accepted.
        onModal(u"FRMSALE01B"_s, [&](QDialog *dlg) {
            asked = true;
            auto *date = dlg->findChild<QLineEdit *>(u"edt_Date"_s);
            QVERIFY(date && !date->isVisible());
            dlg->findChild<QLineEdit *>(u"edt_Name"_s)->setText(u"박수취"_s);
            dlg->accept();
        });
        // F1 on the delivery address cell opens the dialog, and the row takes the name that was
        // typed.
        g->setCurrentCell(0, u"E_RADDR1"_s);
        QTest::keyClick(g->view(), Qt::Key_F1);
        QVERIFY(asked);
        QCOMPARE(p->rowsModel()->value(0, u"E_RNAME"_s).toString(), u"박수취"_s);
        // 세트분리 empties the list until the next search
        p->findChild<QCheckBox *>(u"chk_SetSplit"_s)->setChecked(true);
        // Ticking set split clears the list straight away.
        QCOMPARE(g->rowCount(), 0);
    }
};

// Runs the tests with a full application, since the screens are widgets.
QTEST_MAIN(TestMemberOut)
#include "tst_memberout.moc"

