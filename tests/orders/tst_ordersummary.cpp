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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
int workRows(const QString &key)
{
    return Db::main().scalar(s("SELECT COUNT(*) FROM ORDER_GRPAMT WHERE P_IP = :K"), {{s(":K"), key}}).toInt();
}
} // namespace

class TestOrderSummary : public QObject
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
    void init()
    {
        suite.reset();
        AppContext().LocalIp = s("10.0.0.7");
    }

    void orderSummaryInTheCenterEdition()
    {
        OrderSummaryScreen w;
        w.show();
        QVERIFY(!w.findChild<QPushButton *>(s("btn_Products"))->isEnabled());
        QCOMPARE(w.criteria()->combo(s("cb_Use"))->GetItemKey(), s("1"));
        w.criteria()->setValue(s("edt_SDate1"), s("2026/01/01"));
        auto *type = w.criteria()->combo(s("cb_Type"));
        type->SetItemKey(s("3"));
        emit type->activated(type->currentIndex());
        const int code2 = w.grid()->view()->model()->columnCount() > 0 ? 2 : -1;
        QVERIFY(!w.grid()->view()->isColumnHidden(code2));
        w.search();
        QCOMPARE(w.grid()->rowCount(), 1);
        QCOMPARE(w.grid()->value(0, s("CODE")).toString(), s("0001"));
        QCOMPARE(w.grid()->value(0, s("CODE2")).toString(), s("10001"));
        const double pv = w.grid()->value(0, s("D_PV")).toDouble();
        QCOMPARE(w.grid()->value(0, s("D_POINT")).toLongLong(), qint64(std::floor(pv / 1000 + 0.5)));
        // products: the footer adds the shown rows up
        type->SetItemKey(s("4"));
        emit type->activated(type->currentIndex());
        QCOMPARE(w.grid()->rowCount(), 0);
        QVERIFY(w.grid()->view()->isColumnHidden(code2));
        w.search();
        QVERIFY(w.grid()->rowCount() > 1);
        double amount = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            amount += w.grid()->value(r, s("D_AMOUNT")).toDouble();
        QCOMPARE(w.grid()->footerText(5), QLocale(QLocale::Korean).toString(qint64(amount)));
    }

    // Head office marks and unmarks summary products; a product twice is
    // refused.
    void summaryProducts()
    {
        actAsHeadOffice({s("FRMCENT23"), s("FRMCENT23A")});
        OrderSummaryScreen w;
        w.show();
        QVERIFY(w.findChild<QPushButton *>(s("btn_Products"))->isEnabled());
        Db::main().exec(s("DELETE FROM SSMOT_ETC WHERE G_TYPE = '01'"));
        auto pick = [](const char *code) {
            onModal(s("FIND_PRODUCT"), [code](QDialog *f) {
                auto *g = f->findChild<DataGrid *>();
                QTRY_VERIFY(g->rowCount() > 0);
                for (int r = 0; r < g->rowCount(); ++r)
                    if (g->value(r, s("G_PCODE")).toString() == s(code))
                        g->setCurrentRow(r);
                f->findChild<QPushButton *>(s("btn_Choose"))->click();
            });
        };
        onModal(s("DLG_FRMCENT23A"), [&](QDialog *d) {
            auto *screen = d->findChild<SummaryProductsScreen *>();
            QTRY_VERIFY(screen->searched());
            QCOMPARE(screen->grid()->rowCount(), 0);
            pick("10005");
            screen->findChild<QPushButton *>(s("btn_Add"))->click();
            QCOMPARE(screen->grid()->rowCount(), 1);
            pick("10005");
            screen->findChild<QPushButton *>(s("btn_Add"))->click();
            QCOMPARE(cap.texts(), QStringList{s("이미등록된 상품입니다.")});
            pick("10006");
            screen->findChild<QPushButton *>(s("btn_Add"))->click();
            QCOMPARE(screen->grid()->rowCount(), 2);
            screen->grid()->setValue(0, s("CHK"), s("Y"));
            screen->findChild<QPushButton *>(s("btn_Remove"))->click();
            QCOMPARE(screen->grid()->rowCount(), 1);
            screen->button(Command::Close)->click();
        });
        w.editProducts();
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM SSMOT_ETC WHERE G_TYPE = '01'")).toInt(), 1);
    }

    // Two workstations of one user: each its own rows, cleared on close.
    void performanceKeysApart()
    {
        actAsHeadOffice({s("FRMCENT25")});
        auto first = std::make_unique<OrderPerformanceScreen>(OrderPerformanceScreen::Kind::Centers);
        first->show();
        first->criteria()->setValue(s("edt_SDate1"), s("2026/01/01"));
        first->search();
        const int rows = first->grid()->rowCount();
        QVERIFY(rows > 0);
        AppContext().LocalIp = s("10.0.0.8");
        OrderPerformanceScreen second(OrderPerformanceScreen::Kind::Centers);
        second.show();
        second.criteria()->setValue(s("edt_SDate1"), s("2026/12/01"));
        second.search();
        QVERIFY(workRows(s("1000010.0.0.7")) > 0);
        QVERIFY(workRows(s("1000010.0.0.8")) > 0);
        first->search(); // its own period still
        QCOMPARE(first->grid()->rowCount(), rows);
        first->close();
        QCOMPARE(workRows(s("1000010.0.0.7")), 0);
        QVERIFY(workRows(s("1000010.0.0.8")) > 0);
        second.close();
        QCOMPARE(workRows(s("1000010.0.0.8")), 0);
        QVERIFY(cap.texts().isEmpty());
    }

    // 추천실적: a center is required at head office; opening clears rows
    // left behind; the center edition reads its own line.
    void lineOfACenter()
    {
        Db::main().exec(s("INSERT INTO ORDER_GRPAMT (P_IP, P_CENTER, P_IAMT) VALUES ('1000110.0.0.7', 'ZZ', 1)"));
        OrderPerformanceScreen own(OrderPerformanceScreen::Kind::Line);
        own.show();
        QCOMPARE(workRows(s("1000110.0.0.7")), 0);
        QCOMPARE(own.criteria()->edit(s("edt_Center"))->text(), s("0001"));
        QVERIFY(!own.criteria()->edit(s("edt_Center"))->isEnabled());
        own.criteria()->setValue(s("edt_SDate1"), s("2026/01/01"));
        own.search();
        QVERIFY(own.grid()->rowCount() >= 2);
        QCOMPARE(own.grid()->value(0, s("P_LEVELNM")).toString(), s("본인"));
        QCOMPARE(own.grid()->value(0, s("P_CENTER")).toString(), s("0001"));
        QCOMPARE(own.grid()->value(1, s("P_LEVELNM")).toString(), s("추천"));
        own.close();

        actAsHeadOffice({s("FRMCENT28")});
        OrderPerformanceScreen w(OrderPerformanceScreen::Kind::Line);
        w.show();
        w.search();
        QCOMPARE(cap.texts(), QStringList{s("센터No를 입력하십시요")});
        QCOMPARE(w.grid()->rowCount(), 0);
    }

    void centerSummariesInTheCenterEdition_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("sales") << 0 << QStringList{s("0001")};
        QTest::newRow("managed centers") << 1 << QStringList{s("0001"), s("0001"), s("0001"), s("0001")};
        QTest::newRow("branches") << 2 << QStringList{s("0001"), s("0001"), s("0001"), s("0001"), s("0001")};
    }
    void centerSummariesInTheCenterEdition()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, codes);
        CenterSummaryScreen w{OrderSummary::CenterSummary(kind)};
        w.show();
        QVERIFY(!w.criteria()->combo(s("cb_Center"))->isEnabled());
        w.search();
        QStringList got;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            got << w.grid()->value(r, s("CODE")).toString();
        QCOMPARE(got, codes);
        QCOMPARE(w.grid()->footerText(1), s("%1 건").arg(codes.size()));
    }
};

QTEST_MAIN(TestOrderSummary)
#include "tst_ordersummary.moc"
