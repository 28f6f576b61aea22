// 주문입고등록 and 센터재고현황 on screen, on the demo data: the start state,
// a short box received in part with the rest still listed, the checks of a
// receipt (nothing ticked, more than is left, a remark that does not fit),
// receipts deleted, hostile criteria found literally; the current stock and
// the banded movement tab, whose closing stock for a period ending today is
// the current stock row by row, exported whole.
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "orders/centerstock.h"
#include "orders/receiving.h"
#include "server/ledger.h"
#include "gridinput.h"
#include "screensuite.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Formats a date in the slash form that the screen's date edits display, so an edit's text can be
// compared with it directly.
QString ymd(const QDate &d) { return d.toString(u"yyyy/MM/dd"_s); }

// Scans every row in a linear pass, comparing the trimmed text so that padded stored values still
// match. It returns -1 when no row has the key, and the check after a deletion relies on that.
int rowOf(DataGrid *g, const QString &field, const QString &key)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, field).toString().trimmed() == key)
            return r;
    return -1;
}
// Waits 10 ms after the click so that queued events, such as the search or the message boxes the
// key triggers, run before the test inspects the result.
void press(QWidget *w, int key)
{
    QTest::keyClick(w, Qt::Key(key));
    QTest::qWait(10);
}
// Builds one key from center, product code and both types, so rows from the current-stock tab and
// the movement tab can be matched in two maps and compared as a whole.
QString keyOf(DataGrid *g, int r)
{
    return QStringList{g->value(r, u"M_CENTER"_s).toString().trimmed(), g->value(r, u"M_GCODE"_s).toString().trimmed(),
                       g->value(r, u"M_TYPE1"_s).toString().trimmed(), g->value(r, u"M_TYPE2"_s).toString().trimmed()}
        .join(QLatin1Char('/'));
}
} // namespace

class TestCenterStock : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    // Every message box text shown during a test lands here; a test calls reset whenever it wants
    // to check only the messages that follow.
    MessageCapture &cap = suite.cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        // Every test in the class runs against the suite's demo database, started once on a fixed
        // date.
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    // Resets the suite before each test, so data and captured messages from one test never reach
    // the next.
    void init() { suite.reset(); }

    void receivingStartState()
    {
        ReceivingScreen w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), u"FRMCENT50"_s);
        QCOMPARE(w.tabs()->currentIndex(), 0);
        ListScreen *p = w.pendingPage();
        // The default range runs from the first of the current month to today on both tabs, and
        // the receiving date defaults to today.
        const QString first = QDate::currentDate().toString(u"yyyy/MM/"_s) + u"01"_s;
        QCOMPARE(p->criteria()->edit(u"edt_SDate1"_s)->text(), first);
        QCOMPARE(p->criteria()->edit(u"edt_SDate2"_s)->text(), ymd(QDate::currentDate()));
        QCOMPARE(p->findChild<QLineEdit *>(u"edt_InDate"_s)->text(), ymd(QDate::currentDate()));
        // The center is fixed to the user's own center and disabled, so a center user can't pick
        // another one.
        QCOMPARE(p->criteria()->combo(u"cb_Center"_s)->GetItemKey(), AppContext().UserCenter);
        QVERIFY(!p->criteria()->combo(u"cb_Center"_s)->isEnabled());
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.receiptsPage()->criteria()->edit(u"edt_SDate3"_s)->text(), first);
        QVERIFY(cap.messages.isEmpty());
    }

    void receiveInPartThenDelete()
    {
        ReceivingScreen w;
        w.show();
        QTest::qWait(10);
        ListScreen *p = w.pendingPage();
        // Widens the range back to 2025 so that the demo's pending boxes are listed at all.
        p->criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
        p->search();
        DataGrid *g = p->grid();
        QVERIFY(g->rowCount() > 0);
        // nothing ticked
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{u"입고할 자료를 선택하세요."_s});
        cap.reset();
        int row = -1;
        // Takes the first row with at least two left, so receiving one still leaves a remainder to
        // be listed (for example 5 left, 1 received, 4 still shown).
        for (int r = 0; r < g->rowCount() && row < 0; ++r)
            if (g->value(r, u"REMAIN_QTY"_s).toInt() >= 2)
                row = r;
        QVERIFY(row >= 0);
        const QString key = g->value(row, u"S_ONOSN"_s).toString().trimmed();
        const int left = g->value(row, u"REMAIN_QTY"_s).toInt();
        // The quantity to receive starts out equal to what is left.
        QCOMPARE(g->value(row, u"IN_QTY"_s).toInt(), left);
        const QString center = AppContext().UserCenter;
        const Ledger::Product product{g->value(row, u"S_GCODE"_s).toString().trimmed(), g->value(row, u"S_TYPE1"_s).toString().trimmed(),
                                      g->value(row, u"S_TYPE2"_s).toString().trimmed()};
        // The in-transit and on-hand balances before the receipt, so later checks can compare
        // exact deltas rather than absolute values.
        const qint64 transit = Ledger::balance(Db::main(), center, product, {}, Ledger::Bucket::InTransit);
        const qint64 onHand = Ledger::balance(Db::main(), center, product, {});
        g->setValue(row, u"SEL_DATA"_s, u"Y"_s);
        // more than is left: warned, the row focused, nothing written
        typeCell(g, row, "IN_QTY", QString::number(left + 1));
        // Moving to row 0 before pressing F2 proves that the check itself puts focus back on the
        // offending row and cell.
        g->setCurrentRow(0);
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.messages.size(), 1);
        QCOMPARE(cap.texts().first(), u"미입고된 수량보다 입고하는 수량이 많습니다."_s); // the text alone; the focused row shows which line
        QCOMPARE(g->currentRow(), row);
        QCOMPARE(g->currentField(), u"IN_QTY"_s);
        cap.reset();
        // 0 and letters never reach the cell
        for (const char *bad : {"0", "abc"}) {
            typeCell(g, row, "IN_QTY", QString::fromUtf8(bad));
            QVERIFY(!cap.messages.isEmpty());
            QTest::keyClick(g->view()->focusWidget(), Qt::Key_Escape);
            cap.reset();
        }
        // a remark beyond 100 bytes
        auto *remark = p->findChild<QLineEdit *>(u"edt_Remark"_s);
        // Sixty Hangul syllables exceed 100 bytes whether each takes two bytes (120) or three
        // (180), so the remark check must refuse the receipt.
        remark->setText(QString(60, QChar(0xAC00)));
        typeCell(g, row, "IN_QTY", u"1"_s);
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.texts().first().contains(u"비고사항"_s));
        // The received quantity is still the shipped quantity minus what was left, which shows
        // that the refused receipt wrote nothing.
        QCOMPARE(Db::main().scalar(u"SELECT S_IQTY FROM TSTOCK WHERE S_ONOSN = :K"_s, {{u":K"_s, key}}).toInt(),
                 Db::main().scalar(u"SELECT S_QTY FROM TSTOCK WHERE S_ONOSN = :K"_s, {{u":K"_s, key}}).toInt() - left);
        cap.reset();
        // one of the box now: the rest stays listed
        remark->setText(u"상자 파손"_s);
        press(g->view(), Qt::Key_F2);
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(u" / "_s)));
        const int again = rowOf(g, u"S_ONOSN"_s, key);
        QVERIFY(again >= 0);
        // The same box stays listed with one less left. One unit moves from in transit to on hand,
        // and the staging table is empty again afterwards.
        QCOMPARE(g->value(again, u"REMAIN_QTY"_s).toInt(), left - 1);
        QCOMPARE(Ledger::balance(Db::main(), center, product, {}, Ledger::Bucket::InTransit), transit - 1);
        QCOMPARE(Ledger::balance(Db::main(), center, product, {}), onHand + 1);
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM TEMP_CHULGO"_s).toInt(), 0);

        // the receipt on the second tab, deleted
        w.tabs()->setCurrentIndex(1);
        ListScreen *d = w.receiptsPage();
        d->search();
        DataGrid *rg = d->grid();
        const int line = rowOf(rg, u"S_ONOSN"_s, key);
        QVERIFY(line >= 0);
        QCOMPARE(rg->value(line, u"J_RMK"_s).toString().trimmed(), u"상자 파손"_s);
        QCOMPARE(rg->value(line, u"J_QTY"_s).toInt(), 1);
        // F6 with nothing ticked warns, just as F2 does on the first tab.
        press(rg->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{u"삭제할 자료를 선택하세요."_s});
        cap.reset();
        rg->setValue(line, u"SEL_DATA"_s, u"Y"_s);
        press(rg->view(), Qt::Key_F6);
        // The confirmation is answered by the capture's default answer, followed by the done
        // message. Deleting the receipt restores both balances to their values before it.
        QCOMPARE(cap.texts(), (QStringList{u"선택하신 1건의 자료를 삭제하시겠습니까?"_s, u"자료가 삭제되었습니다."_s}));
        QCOMPARE(rowOf(rg, u"S_ONOSN"_s, key), -1);
        QCOMPARE(Ledger::balance(Db::main(), center, product, {}, Ledger::Bucket::InTransit), transit);
        QCOMPARE(Ledger::balance(Db::main(), center, product, {}), onHand);
    }

    void hostileCriteriaFoundLiterally()
    {
        ReceivingScreen w;
        w.show();
        QTest::qWait(10);
        // Goes over both tabs. The second tab's criteria carry a "2" suffix, and its start date is
        // edt_SDate3.
        for (int i = 0; i < 2; ++i) {
            w.tabs()->setCurrentIndex(i);
            ListScreen *p = w.tabs()->currentIndex() == 0 ? w.pendingPage() : w.receiptsPage();
            p->criteria()->setValue(i == 0 ? u"edt_SDate1"_s : u"edt_SDate3"_s, u"2025/01/01"_s);
            for (const char *field : {"edt_GoodName", "edt_ONO", "edt_GoodCode"}) {
                const QString key = QString::fromUtf8(field) + (i == 0 ? QString() : u"2"_s);
                // Both the quote trick and a lone percent sign must match nothing, so each is
                // searched as literal text rather than as SQL or a LIKE wildcard.
                p->criteria()->setValue(key, u"' OR '1'='1"_s);
                p->search();
                QCOMPARE(p->grid()->rowCount(), 0);
                p->criteria()->setValue(key, u"%"_s);
                p->search();
                QCOMPARE(p->grid()->rowCount(), 0);
                // Clears the field so that the next field is searched on its own.
                p->criteria()->setValue(key, QString());
            }
        }
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(u" / "_s)));
    }

    void stockTabsAgree()
    {
        // head office and center 0002 see nothing of head office's own stock
        actAsHeadOffice({u"FRMCENT80"_s});
        CenterStockScreen w;
        w.show();
        QTest::qWait(10);
        ListScreen *cur = w.currentPage();
        TComboBoxQel *centers = cur->criteria()->combo(u"cb_Center"_s);
        // The first entry selects every center through the key "%", and center 1000 is not offered
        // at all.
        QCOMPARE(centers->itemText(0), u"전체"_s);
        QCOMPARE(centers->GetItemKey(), u"%"_s);
        QVERIFY(!centers->itemsKey().contains(u"1000"_s));
        cur->search();
        DataGrid *g = cur->grid();
        QVERIFY(g->rowCount() > 0);
        QSet<QString> seen;
        for (int r = 0; r < g->rowCount(); ++r) {
            QVERIFY(g->value(r, u"M_CENTER"_s).toString() != u"1000"_s);
            // Each row's total A quantity is its A quantity plus its M_M_AQTY.
            QCOMPARE(g->value(r, u"M_T_AQTY"_s).toInt(), g->value(r, u"M_AQTY"_s).toInt() + g->value(r, u"M_M_AQTY"_s).toInt());
            seen << g->value(r, u"M_CENTER"_s).toString();
        }
        // More than one center appears, so the "%" key really spans centers.
        QVERIFY(seen.size() > 1);
        QMap<QString, QPair<int, int>> now;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->value(r, u"M_AQTY"_s).toInt() != 0 || g->value(r, u"M_BQTY"_s).toInt() != 0)
                now[keyOf(g, r)] = {g->value(r, u"M_AQTY"_s).toInt(), g->value(r, u"M_BQTY"_s).toInt()};

        // the movement tab: four bands fixed, a period ending today closing at the current stock
        w.tabs()->setCurrentIndex(1);
        ListScreen *mv = w.movementPage();
        // The movement tab's start date defaults to ten days before today.
        QCOMPARE(mv->criteria()->edit(u"edt_SDate1"_s)->text(), ymd(QDate::currentDate().addDays(-10)));
        DataGrid *m = mv->grid();
        // The grid reports eight bands and freezes its first eight columns in a fixed view that is
        // visible.
        QCOMPARE(m->bands().size(), 8);
        QCOMPARE(m->fixedColumns(), 8);
        QVERIFY(m->fixedView() && m->fixedView()->isVisible());
        // Enter in 상품명 searches
        mv->criteria()->setValue(u"edt_GoodName2"_s, u"누리"_s);
        // Return in the product-name edit runs the search by itself; no explicit search call is
        // made.
        press(mv->criteria()->edit(u"edt_GoodName2"_s), Qt::Key_Return);
        QVERIFY(m->rowCount() > 0);
        for (int r = 0; r < m->rowCount(); ++r)
            QVERIFY(m->value(r, u"G_NAME_F"_s).toString().contains(u"누리"_s));
        mv->criteria()->setValue(u"edt_GoodName2"_s, QString());
        // Starts the period in 2025 while keeping the default end date, so that each closing
        // quantity must equal the current stock.
        mv->criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
        mv->search();
        QMap<QString, QPair<int, int>> closing;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, u"LAST_AQTY"_s).toInt() != 0 || m->value(r, u"LAST_BQTY"_s).toInt() != 0)
                closing[keyOf(m, r)] = {m->value(r, u"LAST_AQTY"_s).toInt(), m->value(r, u"LAST_BQTY"_s).toInt()};
        // Map equality requires the same keys with the same A and B pairs, in both directions.
        QCOMPARE(closing, now);

        // exported whole, bands above the captions
        QTemporaryDir dir;
        // Exports into a temporary folder. The opener stub returns true without launching
        // anything, and it is cleared again after the export.
        Exporter::setExportFolder(dir.path());
        Exporter::setOpener([](const QString &) { return true; });
        press(m->view(), Qt::Key_F8);
        QCOMPARE(cap.texts(), QStringList{u"엑셀로 변환되었습니다."_s});
        QVERIFY(QFileInfo(Exporter::lastFile()).size() > 0);
        Exporter::setOpener({});
        cap.reset();

        // dates running backwards
        mv->criteria()->setValue(u"edt_SDate1"_s, ymd(QDate::currentDate()));
        mv->criteria()->setValue(u"edt_SDate2"_s, ymd(QDate::currentDate().addDays(-3)));
        press(m->view(), Qt::Key_F5);
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.texts().first().startsWith(u"실패\r\n\r\n"_s));
    }
};

// QTEST_MAIN provides the GUI application that the screens need.
QTEST_MAIN(TestCenterStock)
#include "tst_centerstock.moc"

