// The sales list: criteria to conditions, one row per line, the dialog
// opened on a row, deleting a whole sale.
#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "sales/salelist.h"
#include "kit/msgbox.h"
#include "modal.h"
#include "screensuite.h"

#include <QLineEdit>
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
        QTest::newRow("number prefix") << s("edt_ONO") << s("2612") << s(own) + s(" AND A.D_ONO LIKE '2612%'");
        QTest::newRow("member name anywhere") << s("edt_SName") << s("서") << s(own) + s(" AND B.O_DNAME LIKE '%서%'");
        QTest::newRow("customer name") << s("edt_SName2") << s("소비") << s(own) + s(" AND B.O_ACCNAME LIKE '%소비%'");
        QTest::newRow("customer exactly") << s("edt_SName3") << s("5000") << s(own) + s(" AND B.O_ACCNO = '5000'");
        QTest::newRow("product name lines") << s("edt_GoodName") << s("크림") << s(own) + s(" AND A.D_GNAME LIKE '%크림%'");
        QTest::newRow("sales kind") << s("cb_SaleGubun") << s("2") << s(own) + s(" AND B.O_SELLGUBUN = '2'");
        QTest::newRow("approved") << s("cb_OKYN") << s("1") << s(own) + s(" AND B.O_USE = '1'");
        QTest::newRow("unpaid") << s("cb_OutStatus") << s("1") << s(own) + s(" AND B.O_OUTSTATUS = '0'");
        QTest::newRow("not settled, missing mark too") << s("cb_Payed") << s("1") << s(own) + s(" AND COALESCE(B.O_PAYED, '') = ''");
        QTest::newRow("settled") << s("cb_Payed") << s("2") << s(own) + s(" AND B.O_PAYED <> ''");
        QTest::newRow("10,000 characters") << s("edt_SName") << QString(10000, QLatin1Char('x')) << s(own) + s(" AND 1 = 0");
        QTest::newRow("not CP949") << s("edt_SName2") << s("😀") << s(own) + s(" AND 1 = 0");
    }

    // The settlement date range, both ends inclusive; 회원순.
    void settlementDatesAndMemberOrder()
    {
        Connection &c = Db::main();
        const QString day = c.scalar(s("SELECT MAX(O_JUNGDATE) FROM SSOMT WHERE O_CENCODE = '0001'")).toString();
        SaleList list;
        list.show();
        list.criteria()->setValue(s("cb_DateType"), s("O_JUNGDATE"));
        list.criteria()->setValue(s("edt_SDate1"), day);
        list.criteria()->setValue(s("edt_SDate2"), day);
        list.criteria()->setValue(s("cb_Sort"), s("2"));
        list.search();
        list.grid()->ensureFooter();
        const int expected = c.scalar(s("SELECT COUNT(*) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO WHERE B.O_CENCODE = '0001' "
                                        "AND B.O_JUNGDATE = :D"),
                                      {{s(":D"), day}})
                                 .toInt();
        QVERIFY(expected > 0);
        QCOMPARE(list.grid()->footerText(3), QString::number(expected) + s(" 건"));
        for (int r = 1; r < list.grid()->rowCount(); ++r)
            QVERIFY(list.grid()->value(r - 1, s("O_DNAME")).toString() <= list.grid()->value(r, s("O_DNAME")).toString());
    }

    // Display names: 승인 "" for "2" and the code otherwise, 배송/구매구분 names,
    // a movement of 0 blank, dates masked.
    void displayNames()
    {
        Connection &c = Db::main();
        const QString ono = c.scalar(s("SELECT MAX(O_ONO) FROM SSOMT WHERE O_CENCODE = '0001'")).toString();
        c.exec(s("UPDATE SSOMT SET O_USE = '2', O_ACCCHECK = '3', O_OFF = '2' WHERE O_ONO = :O"), {{s(":O"), ono}});
        c.exec(s("UPDATE SSODT SET D_OQTY = 0, D_CQTY = 2 WHERE D_ONO = :O"), {{s(":O"), ono}});
        SaleList list;
        list.show();
        list.criteria()->setValue(s("edt_SDate1"), QString());
        list.criteria()->setValue(s("edt_ONO"), ono);
        list.search();
        QVERIFY(list.grid()->rowCount() > 0);
        QCOMPARE(list.grid()->displayText(0, s("O_USENM")), QString());
        QCOMPARE(list.grid()->displayText(0, s("O_ACCCHECKNM")), s("본사"));
        QCOMPARE(list.grid()->displayText(0, s("O_OFFNM")), s("전화주문"));
        QCOMPARE(list.grid()->displayText(0, s("D_OQTY")), QString());
        QCOMPARE(list.grid()->displayText(0, s("D_CQTY")), s("2"));
        QCOMPARE(list.grid()->displayText(0, s("O_DATE")).size(), 10);
        QCOMPARE(list.grid()->displayText(0, s("O_DATE")).at(4), QLatin1Char('-'));
        c.exec(s("UPDATE SSOMT SET O_USE = '9' WHERE O_ONO = :O"), {{s(":O"), ono}});
        list.search();
        QCOMPARE(list.grid()->displayText(0, s("O_USENM")), s("9"));
        c.exec(s("UPDATE SSOMT SET O_USE = '0' WHERE O_ONO = :O"), {{s(":O"), ono}});
        c.exec(s("UPDATE SSODT SET D_CQTY = 0 WHERE D_ONO = :O"), {{s(":O"), ono}});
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

    // The refusals in their order, the 정산중 question both ways, a check
    // repeated under the delete's lock, a fault in the middle.
    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("setup");   // statements on sale :O, ';'-separated
        QTest::addColumn<QString>("answer");  // to the 정산중 question
        QTest::addColumn<QString>("message"); // the last message
        QTest::addColumn<bool>("deleted");
        QTest::newRow("movement before approval") << s("UPDATE SSODT SET D_CQTY = 1 WHERE D_ONO = :O;UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O")
                                                  << s("Yes") << s("출고,취소가 되어 삭제할 수 없습니다.") << false;
        QTest::newRow("approved before settled") << s("UPDATE SSOMT SET O_USE = '1', O_PAYED = '20991101' WHERE O_ONO = :O") << s("Yes")
                                                 << s("승인처리되어 삭제할 수 없습니다.") << false;
        QTest::newRow("settled") << s("UPDATE SSOMT SET O_PAYED = '20991101' WHERE O_ONO = :O") << s("Yes")
                                 << s("정산에 반영이 되어서 삭제할수 없습니다.") << false;
        QTest::newRow("running settlement, No") << s("UPDATE SSOMT SET O_PAYED = '20991201' WHERE O_ONO = :O") << s("No")
                                                << s("정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?") << false;
        QTest::newRow("running settlement, Yes") << s("UPDATE SSOMT SET O_PAYED = '20991201' WHERE O_ONO = :O") << s("Yes")
                                                 << s("자료가 삭제되었습니다.") << true;
        QTest::newRow("fault in the middle") << s("FAULT") << s("Yes") << s("삭제 실패\r\n\r\n") << false;
    }
    void deleteRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        Connection &c = Db::main();
        c.exec(s("DELETE FROM SU_STATUS WHERE SU_WEEK IN ('20991101', '20991201')"));
        c.exec(s("INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS) VALUES ('20991101', 'M', '0')"));
        SaleList list;
        list.show();
        list.criteria()->setValue(s("edt_SDate1"), QString());
        list.criteria()->setValue(s("cb_OKYN"), s("0"));
        list.search();
        QVERIFY(list.grid()->rowCount() > 0);
        const QString ono = list.keyOfRow(0);
        c.exec(s("UPDATE SSODT SET D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0, D_GQTY = 0 WHERE D_ONO = :O"), {{s(":O"), ono}});
        c.exec(s("UPDATE SSOMT SET O_PAYED = '', O_USE = '0' WHERE O_ONO = :O"), {{s(":O"), ono}});
        std::unique_ptr<FaultTrigger> fault;
        if (setup == s("FAULT"))
            fault = std::make_unique<FaultTrigger>(c, s("DELETE"), s("SSODT"));
        else
            for (const QString &sql : setup.split(QLatin1Char(';')))
                c.exec(sql, {{s(":O"), ono}});
        const int lines = c.scalar(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt();
        cap.reset();
        cap.answer = answer == s("Yes") ? QMessageBox::Yes : QMessageBox::No;
        list.grid()->setCurrentRow(0);
        QTest::keyClick(list.grid()->view(), Qt::Key_F6);
        fault.reset();
        QVERIFY(!cap.texts().isEmpty());
        QVERIFY2(cap.texts().last().startsWith(message), qPrintable(cap.texts().join(s(" | "))));
        if (setup == s("FAULT"))
            QVERIFY(cap.texts().last().contains(s("injected fault")));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toInt(), deleted ? 0 : 1);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt(), deleted ? 0 : lines);
    }

    // Another workstation releases a line after the list was searched and
    // before the question is answered: the delete refuses with the same text.
    void deleteChecksAgainUnderItsLock()
    {
        Connection &c = Db::main();
        SaleList list;
        list.show();
        list.criteria()->setValue(s("edt_SDate1"), QString());
        list.criteria()->setValue(s("cb_OKYN"), s("0"));
        list.search();
        const QString ono = list.keyOfRow(0);
        c.exec(s("UPDATE SSODT SET D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0, D_GQTY = 0 WHERE D_ONO = :O"), {{s(":O"), ono}});
        c.exec(s("UPDATE SSOMT SET O_PAYED = '' WHERE O_ONO = :O"), {{s(":O"), ono}});
        Connection other = suite.db->open(s("other"));
        cap.reset();
        MsgBox::setSink([&](const MsgBox::Message &m) {
            cap.messages << m;
            if (m.flags & MsgBox::YesNo)
                other.exec(s("UPDATE SSODT SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"), {{s(":O"), ono}});
            return (m.flags & MsgBox::YesNo) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        list.grid()->setCurrentRow(0);
        list.button(Command::Delete)->click();
        cap.install();
        other.close();
        QCOMPARE(cap.texts().last(), s("출고,취소가 되어 삭제할 수 없습니다."));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toInt(), 1);
    }

    // After a saved modify the list is searched again and returns to the line
    // the user was on.
    void modifyReturnsToTheSameLine()
    {
        Connection &c = Db::main();
        const QString ono = c.scalar(s("SELECT MAX(D_ONO) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO "
                                       "WHERE D_SERIALNO = 3 AND B.O_USE = '0' AND B.O_CENCODE = '0001'")).toString();
        QVERIFY(!ono.isEmpty());
        c.exec(s("UPDATE SSODT SET D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0, D_GQTY = 0 WHERE D_ONO = :O"), {{s(":O"), ono}});
        SaleList list;
        list.show();
        list.criteria()->setValue(s("edt_SDate1"), QString());
        list.search();
        QVERIFY(list.selectKey(ono));
        const int row = list.grid()->currentRow() + 2; // its third line
        list.grid()->setCurrentRow(row);
        QCOMPARE(list.grid()->value(row, s("D_SERIALNO")).toInt(), 3);
        bool saved = false;
        onModal(s("FRMSALE01A"), [&](QDialog *d) {
            auto *rem = d->findChild<QLineEdit *>(s("edt_Rem"));
            rem->setText(s("다시 찾기"));
            d->findChild<QPushButton *>(s("btn_Save"))->click();
            saved = static_cast<EditDialog *>(d)->saved();
            if (d->isVisible())
                d->reject();
        });
        list.button(Command::Modify)->click();
        QVERIFY2(saved, qPrintable(cap.texts().join(s(" | "))));
        QCOMPARE(c.scalar(s("SELECT O_REM FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toString(), s("다시 찾기"));
        QCOMPARE(list.grid()->currentRow(), row);
        QCOMPARE(list.keyOfRow(row), ono);
        QCOMPARE(list.grid()->value(row, s("D_SERIALNO")).toInt(), 3);
    }
};

QTEST_MAIN(TestSaleList)
#include "tst_salelist.moc"
