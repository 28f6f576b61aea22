// The sales list: criteria to conditions, one row per line, the dialog
// opened on a row, deleting a whole sale.
#include "app/screenregistry.h"
#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "sales/salelist.h"
#include "capture.h"
#include "modal.h"
#include "testdb.h"

#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
int count(const char *sql) { return Db::main().scalar(s(sql)).toInt(); }
} // namespace

class TestSaleList : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    MessageCapture cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        actAsCenterHead();
        ScreenRegistry::registerAllScreens();
        cap.install();
    }
    void cleanupTestCase()
    {
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }
    void init() { cap.reset(); }

    void criteria_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // the same rows counted directly
        const char *own = "SELECT COUNT(*) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO WHERE B.O_CENCODE = '0001'";
        QTest::newRow("everything") << QString() << QString() << s(own);
        QTest::newRow("product lines only") << s("edt_GoodCode") << s("10001") << s(own) + s(" AND A.D_GCODE = '10001'");
        QTest::newRow("member exactly") << s("edt_SName1") << s("1000") << s(own) + s(" AND B.O_DNO = '1000'");
        QTest::newRow("not approved") << s("cb_OKYN") << s("0") << s(own) + s(" AND B.O_USE = '0'");
        QTest::newRow("paid") << s("cb_OutStatus") << s("2") << s(own) + s(" AND B.O_OUTSTATUS <> '0'");
        QTest::newRow("literal wildcard") << s("edt_SName") << s("%") << s(own) + s(" AND B.O_DNAME LIKE '%!%%' ESCAPE '!'");
    }
    void criteria()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        SaleList list;
        list.show();
        list.criteria()->setValue(s("edt_SDate1"), QString());
        list.criteria()->setValue(s("edt_SDate2"), QString());
        if (!key.isEmpty())
            list.criteria()->setValue(key, value);
        list.search();
        list.grid()->ensureFooter();
        QVERIFY2(cap.texts().isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        QCOMPARE(list.grid()->footerText(3), QString::number(Db::main().scalar(expected).toInt()) + s(" 건"));
    }

    // 등록순: the newest sale first, its lines in order; an unapproved sale
    // shows "0" under 승인; Enter opens the sale of the row.
    void orderAndOpen()
    {
        SaleList list;
        list.show();
        list.criteria()->setValue(s("edt_SDate1"), QString());
        list.search();
        QVERIFY(list.grid()->rowCount() > 2);
        const QString newest = Db::main().scalar(s("SELECT MAX(O_ONO) FROM SSOMT WHERE O_CENCODE = '0001'")).toString();
        QCOMPARE(list.keyOfRow(0), newest);
        QCOMPARE(list.grid()->value(0, s("D_SERIALNO")).toInt(), 1);
        const QString use = Db::main().scalar(s("SELECT O_USE FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), newest}}).toString();
        QCOMPARE(list.grid()->value(0, s("O_USENM")).toString(), use == s("1") ? s("승인") : use);
        bool opened = false;
        onModal(s("FRMSALE01A"), [&](QDialog *d) {
            opened = static_cast<EditDialog *>(d)->key() == newest;
            d->reject();
        });
        list.grid()->setCurrentRow(0);
        QTest::keyClick(list.grid()->view(), Qt::Key_Return);
        QVERIFY(opened);
    }

    void deleteWholeSale()
    {
        SaleList list;
        list.show();
        list.criteria()->setValue(s("edt_SDate1"), QString());
        list.criteria()->setValue(s("cb_OKYN"), s("0"));
        list.search();
        const QString ono = list.keyOfRow(0);
        Db::main().exec(s("UPDATE SSODT SET D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0, D_GQTY = 0 WHERE D_ONO = :O"), {{s(":O"), ono}});
        Db::main().exec(s("UPDATE SSOMT SET O_PAYED = '' WHERE O_ONO = :O"), {{s(":O"), ono}});
        list.grid()->setCurrentRow(0);
        list.button(Command::Delete)->click();
        QCOMPARE(cap.texts().last(), s("자료가 삭제되었습니다."));
        QVERIFY(cap.texts().first().endsWith(s("] 판매를 삭제하시겠습니까?")));
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt(), 0);
        Q_UNUSED(count);
    }
};

QTEST_MAIN(TestSaleList)
#include "tst_salelist.moc"
