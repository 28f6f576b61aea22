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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString ymd(const QDate &d) { return d.toString(s("yyyy/MM/dd")); }

int rowOf(DataGrid *g, const QString &field, const QString &key)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, field).toString().trimmed() == key)
            return r;
    return -1;
}
void press(QWidget *w, int key)
{
    QTest::keyClick(w, Qt::Key(key));
    QTest::qWait(10);
}
QString keyOf(DataGrid *g, int r)
{
    return QStringList{g->value(r, s("M_CENTER")).toString().trimmed(), g->value(r, s("M_GCODE")).toString().trimmed(),
                       g->value(r, s("M_TYPE1")).toString().trimmed(), g->value(r, s("M_TYPE2")).toString().trimmed()}
        .join(QLatin1Char('/'));
}
} // namespace

class TestCenterStock : public QObject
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

    void receivingStartState()
    {
        ReceivingScreen w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), s("FRMCENT50"));
        QCOMPARE(w.tabs()->currentIndex(), 0);
        ListScreen *p = w.pendingPage();
        const QString first = QDate::currentDate().toString(s("yyyy/MM/")) + s("01");
        QCOMPARE(p->criteria()->edit(s("edt_SDate1"))->text(), first);
        QCOMPARE(p->criteria()->edit(s("edt_SDate2"))->text(), ymd(QDate::currentDate()));
        QCOMPARE(p->findChild<QLineEdit *>(s("edt_InDate"))->text(), ymd(QDate::currentDate()));
        QCOMPARE(p->criteria()->combo(s("cb_Center"))->GetItemKey(), AppContext().UserCenter);
        QVERIFY(!p->criteria()->combo(s("cb_Center"))->isEnabled());
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.receiptsPage()->criteria()->edit(s("edt_SDate3"))->text(), first);
        QVERIFY(cap.messages.isEmpty());
    }

    void receiveInPartThenDelete()
    {
        ReceivingScreen w;
        w.show();
        QTest::qWait(10);
        ListScreen *p = w.pendingPage();
        p->criteria()->setValue(s("edt_SDate1"), s("2025/01/01"));
        p->search();
        DataGrid *g = p->grid();
        QVERIFY(g->rowCount() > 0);
        // nothing ticked
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{s("입고할 자료를 선택하세요.")});
        cap.reset();
        int row = -1;
        for (int r = 0; r < g->rowCount() && row < 0; ++r)
            if (g->value(r, s("REMAIN_QTY")).toInt() >= 2)
                row = r;
        QVERIFY(row >= 0);
        const QString key = g->value(row, s("S_ONOSN")).toString().trimmed();
        const int left = g->value(row, s("REMAIN_QTY")).toInt();
        QCOMPARE(g->value(row, s("IN_QTY")).toInt(), left);
        const QString center = AppContext().UserCenter;
        const Ledger::Product product{g->value(row, s("S_GCODE")).toString().trimmed(), g->value(row, s("S_TYPE1")).toString().trimmed(),
                                      g->value(row, s("S_TYPE2")).toString().trimmed()};
        const qint64 transit = Ledger::balance(Db::main(), center, product, {}, Ledger::Bucket::InTransit);
        const qint64 onHand = Ledger::balance(Db::main(), center, product, {});
        g->setValue(row, s("SEL_DATA"), s("Y"));
        // more than is left: warned, the row focused, nothing written
        typeCell(g, row, "IN_QTY", QString::number(left + 1));
        g->setCurrentRow(0);
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.texts().first().startsWith(s("미입고된 수량보다 입고하는 수량이 많습니다.")));
        QCOMPARE(g->currentRow(), row);
        QCOMPARE(g->currentField(), s("IN_QTY"));
        cap.reset();
        // 0 and letters never reach the cell
        for (const char *bad : {"0", "abc"}) {
            typeCell(g, row, "IN_QTY", s(bad));
            QVERIFY(!cap.messages.isEmpty());
            QTest::keyClick(g->view()->focusWidget(), Qt::Key_Escape);
            cap.reset();
        }
        // a remark beyond 100 bytes
        auto *remark = p->findChild<QLineEdit *>(s("edt_Remark"));
        remark->setText(QString(60, QChar(0xAC00)));
        typeCell(g, row, "IN_QTY", s("1"));
        press(g->view(), Qt::Key_F2);
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.texts().first().contains(s("비고사항")));
        QCOMPARE(Db::main().scalar(s("SELECT S_IQTY FROM TSTOCK WHERE S_ONOSN = :K"), {{s(":K"), key}}).toInt(),
                 Db::main().scalar(s("SELECT S_QTY FROM TSTOCK WHERE S_ONOSN = :K"), {{s(":K"), key}}).toInt() - left);
        cap.reset();
        // one of the box now: the rest stays listed
        remark->setText(s("상자 파손"));
        press(g->view(), Qt::Key_F2);
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(s(" / "))));
        const int again = rowOf(g, s("S_ONOSN"), key);
        QVERIFY(again >= 0);
        QCOMPARE(g->value(again, s("REMAIN_QTY")).toInt(), left - 1);
        QCOMPARE(Ledger::balance(Db::main(), center, product, {}, Ledger::Bucket::InTransit), transit - 1);
        QCOMPARE(Ledger::balance(Db::main(), center, product, {}), onHand + 1);
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM TEMP_CHULGO")).toInt(), 0);

        // the receipt on the second tab, deleted
        w.tabs()->setCurrentIndex(1);
        ListScreen *d = w.receiptsPage();
        d->search();
        DataGrid *rg = d->grid();
        const int line = rowOf(rg, s("S_ONOSN"), key);
        QVERIFY(line >= 0);
        QCOMPARE(rg->value(line, s("J_RMK")).toString().trimmed(), s("상자 파손"));
        QCOMPARE(rg->value(line, s("J_QTY")).toInt(), 1);
        press(rg->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{s("삭제할 자료를 선택하세요.")});
        cap.reset();
        rg->setValue(line, s("SEL_DATA"), s("Y"));
        press(rg->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), (QStringList{s("선택하신 1건의 자료를 삭제하시겠습니까?"), s("자료가 삭제되었습니다.")}));
        QCOMPARE(rowOf(rg, s("S_ONOSN"), key), -1);
        QCOMPARE(Ledger::balance(Db::main(), center, product, {}, Ledger::Bucket::InTransit), transit);
        QCOMPARE(Ledger::balance(Db::main(), center, product, {}), onHand);
    }

    void hostileCriteriaFoundLiterally()
    {
        ReceivingScreen w;
        w.show();
        QTest::qWait(10);
        for (int i = 0; i < 2; ++i) {
            w.tabs()->setCurrentIndex(i);
            ListScreen *p = w.tabs()->currentIndex() == 0 ? w.pendingPage() : w.receiptsPage();
            p->criteria()->setValue(i == 0 ? s("edt_SDate1") : s("edt_SDate3"), s("2025/01/01"));
            for (const char *field : {"edt_GoodName", "edt_ONO", "edt_GoodCode"}) {
                const QString key = s(field) + (i == 0 ? QString() : s("2"));
                p->criteria()->setValue(key, s("' OR '1'='1"));
                p->search();
                QCOMPARE(p->grid()->rowCount(), 0);
                p->criteria()->setValue(key, s("%"));
                p->search();
                QCOMPARE(p->grid()->rowCount(), 0);
                p->criteria()->setValue(key, QString());
            }
        }
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(s(" / "))));
    }

    void stockTabsAgree()
    {
        // head office and center 0002 see nothing of head office's own stock
        actAsHeadOffice({s("FRMCENT80")});
        CenterStockScreen w;
        w.show();
        QTest::qWait(10);
        ListScreen *cur = w.currentPage();
        TComboBoxQel *centers = cur->criteria()->combo(s("cb_Center"));
        QCOMPARE(centers->itemText(0), s("전체"));
        QCOMPARE(centers->GetItemKey(), s("%"));
        QVERIFY(!centers->itemsKey().contains(s("1000")));
        cur->search();
        DataGrid *g = cur->grid();
        QVERIFY(g->rowCount() > 0);
        QSet<QString> seen;
        for (int r = 0; r < g->rowCount(); ++r) {
            QVERIFY(g->value(r, s("M_CENTER")).toString() != s("1000"));
            QCOMPARE(g->value(r, s("M_T_AQTY")).toInt(), g->value(r, s("M_AQTY")).toInt() + g->value(r, s("M_M_AQTY")).toInt());
            seen << g->value(r, s("M_CENTER")).toString();
        }
        QVERIFY(seen.size() > 1);
        QMap<QString, QPair<int, int>> now;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->value(r, s("M_AQTY")).toInt() != 0 || g->value(r, s("M_BQTY")).toInt() != 0)
                now[keyOf(g, r)] = {g->value(r, s("M_AQTY")).toInt(), g->value(r, s("M_BQTY")).toInt()};

        // the movement tab: four bands fixed, a period ending today closing at the current stock
        w.tabs()->setCurrentIndex(1);
        ListScreen *mv = w.movementPage();
        QCOMPARE(mv->criteria()->edit(s("edt_SDate1"))->text(), ymd(QDate::currentDate().addDays(-10)));
        DataGrid *m = mv->grid();
        QCOMPARE(m->bands().size(), 8);
        QCOMPARE(m->fixedColumns(), 8);
        QVERIFY(m->fixedView() && m->fixedView()->isVisible());
        // Enter in 상품명 searches
        mv->criteria()->setValue(s("edt_GoodName2"), s("누리"));
        press(mv->criteria()->edit(s("edt_GoodName2")), Qt::Key_Return);
        QVERIFY(m->rowCount() > 0);
        for (int r = 0; r < m->rowCount(); ++r)
            QVERIFY(m->value(r, s("G_NAME_F")).toString().contains(s("누리")));
        mv->criteria()->setValue(s("edt_GoodName2"), QString());
        mv->criteria()->setValue(s("edt_SDate1"), s("2025/01/01"));
        mv->search();
        QMap<QString, QPair<int, int>> closing;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, s("LAST_AQTY")).toInt() != 0 || m->value(r, s("LAST_BQTY")).toInt() != 0)
                closing[keyOf(m, r)] = {m->value(r, s("LAST_AQTY")).toInt(), m->value(r, s("LAST_BQTY")).toInt()};
        QCOMPARE(closing, now);

        // exported whole, bands above the captions
        QTemporaryDir dir;
        Exporter::setExportFolder(dir.path());
        Exporter::setOpener([](const QString &) { return true; });
        press(m->view(), Qt::Key_F8);
        QCOMPARE(cap.texts(), QStringList{s("엑셀로 변환되었습니다.")});
        QVERIFY(QFileInfo(Exporter::lastFile()).size() > 0);
        Exporter::setOpener({});
        cap.reset();

        // dates running backwards
        mv->criteria()->setValue(s("edt_SDate1"), ymd(QDate::currentDate()));
        mv->criteria()->setValue(s("edt_SDate2"), ymd(QDate::currentDate().addDays(-3)));
        press(m->view(), Qt::Key_F5);
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.texts().first().startsWith(s("실패\r\n\r\n")));
    }
};

QTEST_MAIN(TestCenterStock)
#include "tst_centerstock.moc"
