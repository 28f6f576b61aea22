// The summary screens on screen: 주문집계 in the center edition with the
// center columns of its center grouping and the footer from its rows;
// 집계상품 maintained at head office; the performance screens keeping each
// workstation's work rows apart and clearing them on close; 추천실적's
// required center; the center summaries in the center edition.
#include "core/appcontext.h"
#include "core/querymodel.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/finddialog.h"
#include "orders/ordersummary.h"
#include "modal.h"
#include "screensuite.h"

#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Counts the ORDER_GRPAMT rows stored under one work key. The keys checked below end with the
// workstation's LocalIp, so each IP reads its own set of rows.
int workRows(const QString &key)
{
    return Db::main().scalar(u"SELECT COUNT(*) FROM ORDER_GRPAMT WHERE P_IP = :K"_s, {{u":K"_s, key}}).toInt();
}
} // namespace

class TestOrderSummary : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    // The messages the screens show are gathered here, and tests compare them with the expected
    // texts.
    MessageCapture &cap = suite.cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        // Started once for the whole class and paired with stop() in cleanupTestCase.
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    void init()
    {
        suite.reset();
        AppContext().LocalIp = u"10.0.0.7"_s;
    }

    void orderSummaryInTheCenterEdition()
    {
        OrderSummaryScreen w;
        w.show();
        // With no actAsHeadOffice call the screen runs in the center edition, and there the
        // summary-products button stays disabled; summaryProducts checks that head office enables
        // it.
        QVERIFY(!w.findChild<QPushButton *>(u"btn_Products"_s)->isEnabled());
        QCOMPARE(w.criteria()->combo(u"cb_Use"_s)->GetItemKey(), u"1"_s);
        w.criteria()->setValue(u"edt_SDate1"_s, u"2026/01/01"_s);
        auto *type = w.criteria()->combo(u"cb_Type"_s);
        type->SetItemKey(u"3"_s);
        // activated is emitted by hand, so the screen runs its reaction to the new grouping just
        // as if a user had picked it.
        emit type->activated(type->currentIndex());
        // Column 2 is the one that must show for grouping 3 and be hidden again for grouping 4.
        const int code2 = w.grid()->view()->model()->columnCount() > 0 ? 2 : -1;
        QVERIFY(!w.grid()->view()->isColumnHidden(code2));
        w.search();
        QCOMPARE(w.grid()->rowCount(), 1);
        QCOMPARE(w.grid()->value(0, u"CODE"_s).toString(), u"0001"_s);
        QCOMPARE(w.grid()->value(0, u"CODE2"_s).toString(), u"10001"_s);
        const double pv = w.grid()->value(0, u"D_PV"_s).toDouble();
        // The point is PV per thousand, rounded half up. For example, a PV of 2999 gives
        // floor(2.999 + 0.5) = 3.
        QCOMPARE(w.grid()->value(0, u"D_POINT"_s).toLongLong(), qint64(std::floor(pv / 1000 + 0.5)));
        // products: the footer adds the shown rows up
        type->SetItemKey(u"4"_s);
        emit type->activated(type->currentIndex());
        // Changing the grouping empties the grid until the next search.
        QCOMPARE(w.grid()->rowCount(), 0);
        QVERIFY(w.grid()->view()->isColumnHidden(code2));
        w.search();
        QVERIFY(w.grid()->rowCount() > 1);
        double amount = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            amount += w.grid()->value(r, u"D_AMOUNT"_s).toDouble();
        // Footer column 5 is the D_AMOUNT total of the rows on screen, formatted as a whole number
        // in the Korean locale, so 11000 shows as "11,000".
        QCOMPARE(w.grid()->footerText(5), QLocale(QLocale::Korean).toString(qint64(amount)));
    }

    // Head office marks and unmarks summary products; a product twice is
    // refused.
    void summaryProducts()
    {
        actAsHeadOffice({u"FRMCENT23"_s, u"FRMCENT23A"_s});
        OrderSummaryScreen w;
        w.show();
        QVERIFY(w.findChild<QPushButton *>(u"btn_Products"_s)->isEnabled());
        // Clears every type '01' mark first, so the dialog starts with an empty grid.
        Db::main().exec(u"DELETE FROM SSMOT_ETC WHERE G_TYPE = '01'"_s);
        // Each pick registers a handler for the next FIND_PRODUCT dialog. The handler waits for
        // rows, selects the row with the given code and presses choose. It is set before each Add
        // click.
        auto pick = [](const char *code) {
            onModal(u"FIND_PRODUCT"_s, [code](QDialog *f) {
                auto *g = f->findChild<DataGrid *>();
                QTRY_VERIFY(g->rowCount() > 0);
                for (int r = 0; r < g->rowCount(); ++r)
                    if (g->value(r, u"G_PCODE"_s).toString() == QString::fromUtf8(code))
                        g->setCurrentRow(r);
                f->findChild<QPushButton *>(u"btn_Choose"_s)->click();
            });
        };
        // Runs once editProducts below opens the dialog, and drives the whole edit inside it.
        onModal(u"DLG_FRMCENT23A"_s, [&](QDialog *d) {
            auto *screen = d->findChild<SummaryProductsScreen *>();
            // Waits until the dialog's own first search has run before checking that the grid is
            // empty.
            QTRY_VERIFY(screen->searched());
            QCOMPARE(screen->grid()->rowCount(), 0);
            pick("10005");
            screen->findChild<QPushButton *>(u"btn_Add"_s)->click();
            QCOMPARE(screen->grid()->rowCount(), 1);
            pick("10005");
            screen->findChild<QPushButton *>(u"btn_Add"_s)->click();
            // The second add of 10005 is refused with this message, and the grid keeps one row.
            QCOMPARE(cap.texts(), QStringList{u"이미등록된 상품입니다."_s});
            pick("10006");
            screen->findChild<QPushButton *>(u"btn_Add"_s)->click();
            QCOMPARE(screen->grid()->rowCount(), 2);
            // Setting CHK to Y marks the first row, and Remove then deletes only the marked rows.
            screen->grid()->setValue(0, u"CHK"_s, u"Y"_s);
            screen->findChild<QPushButton *>(u"btn_Remove"_s)->click();
            QCOMPARE(screen->grid()->rowCount(), 1);
            screen->button(Command::Close)->click();
        });
        w.editProducts();
        // After the dialog closes, only the 10006 mark is left in SSMOT_ETC.
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM SSMOT_ETC WHERE G_TYPE = '01'"_s).toInt(), 1);
    }

    // Two workstations of one user: each its own rows, cleared on close.
    void performanceKeysApart()
    {
        actAsHeadOffice({u"FRMCENT25"_s});
        auto first = std::make_unique<OrderPerformanceScreen>(OrderPerformanceScreen::Kind::Centers);
        first->show();
        first->criteria()->setValue(u"edt_SDate1"_s, u"2026/01/01"_s);
        first->search();
        const int rows = first->grid()->rowCount();
        QVERIFY(rows > 0);
        // Changing LocalIp before the second screen opens gives that screen its own work key.
        AppContext().LocalIp = u"10.0.0.8"_s;
        OrderPerformanceScreen second(OrderPerformanceScreen::Kind::Centers);
        second.show();
        second.criteria()->setValue(u"edt_SDate1"_s, u"2026/12/01"_s);
        second.search();
        // Both keys now hold rows at once: the first for all of December, the second from the 1st
        // of December.
        QVERIFY(workRows(u"1000010.0.0.7"_s) > 0);
        QVERIFY(workRows(u"1000010.0.0.8"_s) > 0);
        // Searching again still returns the first screen's own row count, even though the second
        // screen's rows exist under another key.
        first->search(); // its own period still
        QCOMPARE(first->grid()->rowCount(), rows);
        // Closing a screen deletes only its own key's rows and leaves the other workstation's rows
        // in place.
        first->close();
        QCOMPARE(workRows(u"1000010.0.0.7"_s), 0);
        QVERIFY(workRows(u"1000010.0.0.8"_s) > 0);
        second.close();
        QCOMPARE(workRows(u"1000010.0.0.8"_s), 0);
        QVERIFY(cap.texts().isEmpty());
    }

    // 추천실적: a center is required at head office; opening clears rows
    // left behind; the center edition reads its own line.
    void lineOfACenter()
    {
        // A row left over under the Line screen's key; opening the screen must delete it before
        // any search.
        Db::main().exec(u"INSERT INTO ORDER_GRPAMT (P_IP, P_CENTER, P_IAMT) VALUES ('1000110.0.0.7', 'ZZ', 1)"_s);
        OrderPerformanceScreen own(OrderPerformanceScreen::Kind::Line);
        own.show();
        QCOMPARE(workRows(u"1000110.0.0.7"_s), 0);
        // In the center edition the center field is filled with the user's own center 0001 and
        // locked.
        QCOMPARE(own.criteria()->edit(u"edt_Center"_s)->text(), u"0001"_s);
        QVERIFY(!own.criteria()->edit(u"edt_Center"_s)->isEnabled());
        own.criteria()->setValue(u"edt_SDate1"_s, u"2026/01/01"_s);
        own.search();
        QVERIFY(own.grid()->rowCount() >= 2);
        // The first row is the center itself, and the rows after it are the centers it
        // recommended.
        QCOMPARE(own.grid()->value(0, u"P_LEVELNM"_s).toString(), u"본인"_s);
        QCOMPARE(own.grid()->value(0, u"P_CENTER"_s).toString(), u"0001"_s);
        QCOMPARE(own.grid()->value(1, u"P_LEVELNM"_s).toString(), u"추천"_s);
        own.close();

        actAsHeadOffice({u"FRMCENT28"_s});
        OrderPerformanceScreen w(OrderPerformanceScreen::Kind::Line);
        w.show();
        w.search();
        // At head office the center is empty, so search stops with this message and shows no rows.
        QCOMPARE(cap.texts(), QStringList{u"센터No를 입력하십시요"_s});
        QCOMPARE(w.grid()->rowCount(), 0);
    }

    void centerSummariesInTheCenterEdition_data()
    {
        // kind is turned into OrderSummary::CenterSummary: 0 sales, 1 managed centers, 2 branches,
        // as the row names say.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("sales") << 0 << QStringList{u"0001"_s};
        QTest::newRow("managed centers") << 1 << QStringList{u"0001"_s, u"0001"_s, u"0001"_s, u"0001"_s};
        QTest::newRow("branches") << 2 << QStringList{u"0001"_s, u"0001"_s, u"0001"_s, u"0001"_s, u"0001"_s};
    }
    void centerSummariesInTheCenterEdition()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, codes);
        CenterSummaryScreen w{OrderSummary::CenterSummary(kind)};
        w.show();
        // In the center edition the center choice is locked to the user's own center, so every row
        // carries code 0001.
        QVERIFY(!w.criteria()->combo(u"cb_Center"_s)->isEnabled());
        w.search();
        QStringList got;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            got << w.grid()->value(r, u"CODE"_s).toString();
        QCOMPARE(got, codes);
        // Footer column 1 shows the row count followed by "건". For example, 4 rows give "4 건".
        QCOMPARE(w.grid()->footerText(1), u"%1 건"_s.arg(codes.size()));
    }
};

QTEST_MAIN(TestOrderSummary)
#include "tst_ordersummary.moc"

