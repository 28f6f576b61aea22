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

using namespace Qt::StringLiterals;

namespace {
// Runs a scalar query on the main connection and reads its single value as an integer; an empty or
// non-numeric result gives 0, as QVariant::toInt does.
int count(const char *sql) { return Db::main().scalar(QString::fromUtf8(sql)).toInt(); }
} // namespace

class TestSaleList : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    // Shared with the suite: it records the text of every message shown and supplies the answer
    // given to Yes/No questions. A test can then check what the user would have seen without a
    // real box appearing.
    MessageCapture &cap = suite.cap;

private slots:
    // TESTDB_REQUIRE comes first, so the suite is never started when no test database is
    // available.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    // QtTest calls init before each test function and before each data row of a data-driven one,
    // so every row starts from a reset suite.
    void init() { suite.reset(); }

    // Each row sets one criterion control, or none when the key is empty, and gives the SQL that
    // counts the same rows straight from the tables. criteria() compares that count with the
    // list's footer. The base query joins lines to headers, so the list is counted per line rather
    // than per sale, and only for center '0001'.
    void criteria_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // the same rows counted directly
        const char *own = "SELECT COUNT(*) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO WHERE B.O_CENCODE = '0001'";
        QTest::newRow("everything") << QString() << QString() << QString::fromUtf8(own);
        QTest::newRow("product lines only") << u"edt_GoodCode"_s << u"10001"_s << QString::fromUtf8(own) + u" AND A.D_GCODE = '10001'"_s;
        QTest::newRow("member exactly") << u"edt_SName1"_s << u"1000"_s << QString::fromUtf8(own) + u" AND B.O_DNO = '1000'"_s;
        QTest::newRow("not approved") << u"cb_OKYN"_s << u"0"_s << QString::fromUtf8(own) + u" AND B.O_USE = '0'"_s;
        // The two values of one combo map to opposite conditions: "2" keeps any status other than
        // '0', and "1" (the row "unpaid") keeps exactly '0'.
        QTest::newRow("paid") << u"cb_OutStatus"_s << u"2"_s << QString::fromUtf8(own) + u" AND B.O_OUTSTATUS <> '0'"_s;
        // A typed percent sign must match only a literal percent. The expected condition escapes
        // it with '!' inside the contains-pattern, so user text never acts as a wildcard.
        QTest::newRow("literal wildcard") << u"edt_SName"_s << u"%"_s << QString::fromUtf8(own) + u" AND B.O_DNAME LIKE '%!%%' ESCAPE '!'"_s;
        // The number criterion is a prefix match, unlike the name criteria, which match anywhere
        // in the text.
        QTest::newRow("number prefix") << u"edt_ONO"_s << u"2612"_s << QString::fromUtf8(own) + u" AND A.D_ONO LIKE '2612%'"_s;
        QTest::newRow("member name anywhere") << u"edt_SName"_s << u"서"_s << QString::fromUtf8(own) + u" AND B.O_DNAME LIKE '%서%'"_s;
        QTest::newRow("customer name") << u"edt_SName2"_s << u"소비"_s << QString::fromUtf8(own) + u" AND B.O_ACCNAME LIKE '%소비%'"_s;
        QTest::newRow("customer exactly") << u"edt_SName3"_s << u"5000"_s << QString::fromUtf8(own) + u" AND B.O_ACCNO = '5000'"_s;
        QTest::newRow("product name lines") << u"edt_GoodName"_s << u"크림"_s << QString::fromUtf8(own) + u" AND A.D_GNAME LIKE '%크림%'"_s;
        QTest::newRow("sales kind") << u"cb_SaleGubun"_s << u"2"_s << QString::fromUtf8(own) + u" AND B.O_SELLGUBUN = '2'"_s;
        QTest::newRow("approved") << u"cb_OKYN"_s << u"1"_s << QString::fromUtf8(own) + u" AND B.O_USE = '1'"_s;
        QTest::newRow("unpaid") << u"cb_OutStatus"_s << u"1"_s << QString::fromUtf8(own) + u" AND B.O_OUTSTATUS = '0'"_s;
        // The unsettled choice counts a NULL mark the same as an empty one, hence the COALESCE;
        // "2" keeps any non-empty mark.
        QTest::newRow("not settled, missing mark too") << u"cb_Payed"_s << u"1"_s << QString::fromUtf8(own) + u" AND COALESCE(B.O_PAYED, '') = ''"_s;
        QTest::newRow("settled") << u"cb_Payed"_s << u"2"_s << QString::fromUtf8(own) + u" AND B.O_PAYED <> ''"_s;
        // Input that cannot match, such as an overlong name or a character with no CP949 form,
        // must give zero rows. As criteria() checks, it must also raise no message. "1 = 0" makes
        // the expected count 0.
        QTest::newRow("10,000 characters") << u"edt_SName"_s << QString(10000, QLatin1Char('x')) << QString::fromUtf8(own) + u" AND 1 = 0"_s;
        QTest::newRow("not CP949") << u"edt_SName2"_s << u"😀"_s << QString::fromUtf8(own) + u" AND 1 = 0"_s;
    }

    // The settlement date range, both ends inclusive; 회원순.
    void settlementDatesAndMemberOrder()
    {
        // The latest settlement date of center '0001' is used for both ends. The range is then one
        // day that has sales, so the count is nonzero only if both ends are inclusive.
        Connection &c = Db::main();
        const QString day = c.scalar(u"SELECT MAX(O_JUNGDATE) FROM SSOMT WHERE O_CENCODE = '0001'"_s).toString();
        SaleList list;
        list.show();
        // The date criterion is switched to the settlement column before the range is set.
        list.criteria()->setValue(u"cb_DateType"_s, u"O_JUNGDATE"_s);
        list.criteria()->setValue(u"edt_SDate1"_s, day);
        list.criteria()->setValue(u"edt_SDate2"_s, day);
        // Sort "2" is the member-name order checked at the end of this function.
        list.criteria()->setValue(u"cb_Sort"_s, u"2"_s);
        list.search();
        list.grid()->ensureFooter();
        const int expected = c.scalar(u"SELECT COUNT(*) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO WHERE B.O_CENCODE = '0001' "
                                        "AND B.O_JUNGDATE = :D"_s,
                                      {{u":D"_s, day}})
                                 .toInt();
        QVERIFY(expected > 0);
        // Footer column 3 shows the line count as a number followed by " 건". It must equal the
        // direct count of lines whose sale has that settlement date.
        QCOMPARE(list.grid()->footerText(3), QString::number(expected) + u" 건"_s);
        // Neighbouring rows are compared pairwise with QString ordering, which compares UTF-16
        // code units, so names must never decrease from one row to the next.
        for (int r = 1; r < list.grid()->rowCount(); ++r)
            QVERIFY(list.grid()->value(r - 1, u"O_DNAME"_s).toString() <= list.grid()->value(r, u"O_DNAME"_s).toString());
    }

    // Display names: 승인 "" for "2" and the code otherwise, 배송/구매구분 names,
    // a movement of 0 blank, dates masked.
    void displayNames()
    {
        Connection &c = Db::main();
        const QString ono = c.scalar(u"SELECT MAX(O_ONO) FROM SSOMT WHERE O_CENCODE = '0001'"_s).toString();
        // The newest sale of center '0001' is given unusual codes: approval "2", receiver kind "3"
        // and channel "2". Its lines get no release and two cancelled.
        c.exec(u"UPDATE SSOMT SET O_USE = '2', O_ACCCHECK = '3', O_OFF = '2' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        c.exec(u"UPDATE SSODT SET D_OQTY = 0, D_CQTY = 2 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
        SaleList list;
        list.show();
        // Clearing the start date removes the date limit, so the sale is found by its number
        // alone.
        list.criteria()->setValue(u"edt_SDate1"_s, QString());
        list.criteria()->setValue(u"edt_ONO"_s, ono);
        list.search();
        QVERIFY(list.grid()->rowCount() > 0);
        // Approval "2" shows as an empty cell, while the receiver and channel codes show their
        // names.
        QCOMPARE(list.grid()->displayText(0, u"O_USENM"_s), QString());
        QCOMPARE(list.grid()->displayText(0, u"O_ACCCHECKNM"_s), u"본사"_s);
        QCOMPARE(list.grid()->displayText(0, u"O_OFFNM"_s), u"전화주문"_s);
        // A zero quantity shows blank; a nonzero one shows as its number.
        QCOMPARE(list.grid()->displayText(0, u"D_OQTY"_s), QString());
        QCOMPARE(list.grid()->displayText(0, u"D_CQTY"_s), u"2"_s);
        // The stored date is shown masked: ten characters, with a dash right after the four-digit
        // year.
        QCOMPARE(list.grid()->displayText(0, u"O_DATE"_s).size(), 10);
        QCOMPARE(list.grid()->displayText(0, u"O_DATE"_s).at(4), QLatin1Char('-'));
        // An approval code that has no name ("9") is shown as the code itself.
        c.exec(u"UPDATE SSOMT SET O_USE = '9' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        list.search();
        QCOMPARE(list.grid()->displayText(0, u"O_USENM"_s), u"9"_s);
        // Puts the sale back to unapproved with no cancelled quantity, so it no longer carries the
        // codes set above.
        c.exec(u"UPDATE SSOMT SET O_USE = '0' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        c.exec(u"UPDATE SSODT SET D_CQTY = 0 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
    }
    void criteria()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        SaleList list;
        list.show();
        // Both date ends are cleared so every date is counted. A row with an empty key then sets
        // no criterion and checks the total.
        list.criteria()->setValue(u"edt_SDate1"_s, QString());
        list.criteria()->setValue(u"edt_SDate2"_s, QString());
        if (!key.isEmpty())
            list.criteria()->setValue(key, value);
        list.search();
        list.grid()->ensureFooter();
        // No criterion may raise a message, not even the overlong or non-CP949 ones; any captured
        // texts are printed on failure.
        QVERIFY2(cap.texts().isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        // The data row's SQL is run only now, against the same data the search saw.
        QCOMPARE(list.grid()->footerText(3), QString::number(Db::main().scalar(expected).toInt()) + u" 건"_s);
    }

    // 등록순: the newest sale first, its lines in order; an unapproved sale
    // shows "0" under 승인; Enter opens the sale of the row.
    void orderAndOpen()
    {
        SaleList list;
        list.show();
        list.criteria()->setValue(u"edt_SDate1"_s, QString());
        list.search();
        QVERIFY(list.grid()->rowCount() > 2);
        const QString newest = Db::main().scalar(u"SELECT MAX(O_ONO) FROM SSOMT WHERE O_CENCODE = '0001'"_s).toString();
        // In the default order the first row belongs to the sale with the highest number, and it
        // is that sale's first line.
        QCOMPARE(list.keyOfRow(0), newest);
        QCOMPARE(list.grid()->value(0, u"D_SERIALNO"_s).toInt(), 1);
        const QString use = Db::main().scalar(u"SELECT O_USE FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, newest}}).toString();
        // The approval cell names code "1" and otherwise shows the code, so the expected value is
        // derived from the stored O_USE.
        QCOMPARE(list.grid()->value(0, u"O_USENM"_s).toString(), use == u"1"_s ? u"승인"_s : use);
        bool opened = false;
        // The handler is registered before the key press. It runs when the dialog with this object
        // name opens, records whether it opened on the newest sale, and rejects the dialog so the
        // test can go on.
        onModal(u"FRMSALE01A"_s, [&](QDialog *d) {
            opened = static_cast<EditDialog *>(d)->key() == newest;
            d->reject();
        });
        list.grid()->setCurrentRow(0);
        // Return on the grid view, with row 0 current, is what opens the dialog.
        QTest::keyClick(list.grid()->view(), Qt::Key_Return);
        QVERIFY(opened);
    }

    void deleteWholeSale()
    {
        SaleList list;
        list.show();
        list.criteria()->setValue(u"edt_SDate1"_s, QString());
        // Only unapproved sales are listed. The first row is therefore a sale the delete can
        // accept once its movements and settlement mark are cleared below.
        list.criteria()->setValue(u"cb_OKYN"_s, u"0"_s);
        list.search();
        const QString ono = list.keyOfRow(0);
        // Zeroing every movement quantity and the settlement mark removes each reason the delete
        // would refuse.
        Db::main().exec(u"UPDATE SSODT SET D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0, D_GQTY = 0 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
        Db::main().exec(u"UPDATE SSOMT SET O_PAYED = '' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        list.grid()->setCurrentRow(0);
        list.button(Command::Delete)->click();
        // The last captured text is the success message. The first is the confirmation question,
        // which ends right after a bracketed part. Afterwards no line of the sale remains.
        QCOMPARE(cap.texts().last(), u"자료가 삭제되었습니다."_s);
        QVERIFY(cap.texts().first().endsWith(u"] 판매를 삭제하시겠습니까?"_s));
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 0);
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
        // The first row sets both a movement and approval yet expects the movement refusal, so
        // movements are checked before approval.
        QTest::newRow("movement before approval") << u"UPDATE SSODT SET D_CQTY = 1 WHERE D_ONO = :O;UPDATE SSOMT SET O_USE = '1' WHERE O_ONO = :O"_s
                                                  << u"Yes"_s << u"출고,취소가 되어 삭제할 수 없습니다."_s << false;
        // Approval is checked before the settlement mark. The mark here points at the period that
        // deleteRefusals creates with status '0'.
        QTest::newRow("approved before settled") << u"UPDATE SSOMT SET O_USE = '1', O_PAYED = '20991101' WHERE O_ONO = :O"_s << u"Yes"_s
                                                 << u"승인처리되어 삭제할 수 없습니다."_s << false;
        QTest::newRow("settled") << u"UPDATE SSOMT SET O_PAYED = '20991101' WHERE O_ONO = :O"_s << u"Yes"_s
                                 << u"정산에 반영이 되어서 삭제할수 없습니다."_s << false;
        // deleteRefusals leaves this mark's period without a status row, which leads to the
        // running-settlement question. Answering No leaves the question itself as the last message
        // and keeps the sale.
        QTest::newRow("running settlement, No") << u"UPDATE SSOMT SET O_PAYED = '20991201' WHERE O_ONO = :O"_s << u"No"_s
                                                << u"정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?"_s << false;
        QTest::newRow("running settlement, Yes") << u"UPDATE SSOMT SET O_PAYED = '20991201' WHERE O_ONO = :O"_s << u"Yes"_s
                                                 << u"자료가 삭제되었습니다."_s << true;
        // "FAULT" is not SQL: deleteRefusals installs a trigger that aborts deleting lines. The
        // message must start with the delete's failure prefix and carry the trigger's text.
        QTest::newRow("fault in the middle") << u"FAULT"_s << u"Yes"_s << u"삭제 실패\r\n\r\n"_s << false;
    }
    void deleteRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        Connection &c = Db::main();
        // Makes one period settled (a row with status '0') and leaves the other without a row, as
        // the data rows rely on.
        c.exec(u"DELETE FROM SU_STATUS WHERE SU_WEEK IN ('20991101', '20991201')"_s);
        c.exec(u"INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS) VALUES ('20991101', 'M', '0')"_s);
        SaleList list;
        list.show();
        list.criteria()->setValue(u"edt_SDate1"_s, QString());
        list.criteria()->setValue(u"cb_OKYN"_s, u"0"_s);
        list.search();
        QVERIFY(list.grid()->rowCount() > 0);
        const QString ono = list.keyOfRow(0);
        // Every row starts from an unapproved sale with no movements and no settlement mark; the
        // row's setup then adds its reason.
        c.exec(u"UPDATE SSODT SET D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0, D_GQTY = 0 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
        c.exec(u"UPDATE SSOMT SET O_PAYED = '', O_USE = '0' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        std::unique_ptr<FaultTrigger> fault;
        if (setup == u"FAULT"_s)
            fault = std::make_unique<FaultTrigger>(c, u"DELETE"_s, u"SSODT"_s);
        else
            for (const QString &sql : setup.split(QLatin1Char(';')))
                c.exec(sql, {{u":O"_s, ono}});
        // The line count is taken after setup, so a kept sale can be compared with the lines it
        // had.
        const int lines = c.scalar(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt();
        cap.reset();
        // The running-settlement question is answered from the data row.
        cap.answer = answer == u"Yes"_s ? QMessageBox::Yes : QMessageBox::No;
        list.grid()->setCurrentRow(0);
        // F6 on the grid, with row 0 current, starts the delete.
        QTest::keyClick(list.grid()->view(), Qt::Key_F6);
        // The trigger is removed right after the delete, before any check can fail and leave it in
        // place.
        fault.reset();
        QVERIFY(!cap.texts().isEmpty());
        // Compared by prefix, because the fault's message continues with the error text after the
        // prefix.
        QVERIFY2(cap.texts().last().startsWith(message), qPrintable(cap.texts().join(u" | "_s)));
        if (setup == u"FAULT"_s)
            QVERIFY(cap.texts().last().contains(u"injected fault"_s));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), deleted ? 0 : 1);
        // A refused or failed delete keeps every line; a completed one leaves none.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), deleted ? 0 : lines);
    }

    // Another workstation releases a line after the list was searched and
    // before the question is answered: the delete refuses with the same text.
    void deleteChecksAgainUnderItsLock()
    {
        Connection &c = Db::main();
        SaleList list;
        list.show();
        list.criteria()->setValue(u"edt_SDate1"_s, QString());
        list.criteria()->setValue(u"cb_OKYN"_s, u"0"_s);
        list.search();
        const QString ono = list.keyOfRow(0);
        c.exec(u"UPDATE SSODT SET D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0, D_GQTY = 0 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
        c.exec(u"UPDATE SSOMT SET O_PAYED = '' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        // A second connection stands for another workstation and changes the sale outside the
        // list's connection.
        Connection other = suite.db->open(u"other"_s);
        cap.reset();
        MsgBox::setSink([&](const MsgBox::Message &m) {
            cap.messages << m;
            if (m.flags & MsgBox::YesNo)
                other.exec(u"UPDATE SSODT SET D_OQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 1"_s, {{u":O"_s, ono}});
            return (m.flags & MsgBox::YesNo) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        list.grid()->setCurrentRow(0);
        list.button(Command::Delete)->click();
        // Puts the capture back as the message sink, so later tests record messages as before.
        cap.install();
        other.close();
        // The delete checks again after the answer and refuses with the same movement text; the
        // header stays.
        QCOMPARE(cap.texts().last(), u"출고,취소가 되어 삭제할 수 없습니다."_s);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toInt(), 1);
    }

    // After a saved modify the list is searched again and returns to the line
    // the user was on.
    void modifyReturnsToTheSameLine()
    {
        Connection &c = Db::main();
        // Picks the newest unapproved sale of center '0001' that has a line with serial 3, so the
        // sale's third row exists.
        const QString ono = c.scalar(u"SELECT MAX(D_ONO) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO "
                                       "WHERE D_SERIALNO = 3 AND B.O_USE = '0' AND B.O_CENCODE = '0001'"_s).toString();
        QVERIFY(!ono.isEmpty());
        // With no movements the modify has nothing to refuse.
        c.exec(u"UPDATE SSODT SET D_OQTY = 0, D_CQTY = 0, D_DQTY = 0, D_BQTY = 0, D_GQTY = 0 WHERE D_ONO = :O"_s, {{u":O"_s, ono}});
        SaleList list;
        list.show();
        list.criteria()->setValue(u"edt_SDate1"_s, QString());
        list.search();
        // selectKey makes the sale's first line current.
        QVERIFY(list.selectKey(ono));
        const int row = list.grid()->currentRow() + 2; // its third line
        list.grid()->setCurrentRow(row);
        QCOMPARE(list.grid()->value(row, u"D_SERIALNO"_s).toInt(), 3);
        bool saved = false;
        // The handler edits the remark, clicks save and records whether the dialog reports the
        // save. It rejects the dialog only if saving left it open.
        onModal(u"FRMSALE01A"_s, [&](QDialog *d) {
            auto *rem = d->findChild<QLineEdit *>(u"edt_Rem"_s);
            rem->setText(u"다시 찾기"_s);
            d->findChild<QPushButton *>(u"btn_Save"_s)->click();
            saved = static_cast<EditDialog *>(d)->saved();
            if (d->isVisible())
                d->reject();
        });
        list.button(Command::Modify)->click();
        // If the save did not happen, the captured messages explain why.
        QVERIFY2(saved, qPrintable(cap.texts().join(u" | "_s)));
        QCOMPARE(c.scalar(u"SELECT O_REM FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString(), u"다시 찾기"_s);
        // Row, sale and serial all match, so the list returns to the line itself, not just to the
        // sale's first line.
        QCOMPARE(list.grid()->currentRow(), row);
        QCOMPARE(list.keyOfRow(row), ono);
        QCOMPARE(list.grid()->value(row, u"D_SERIALNO"_s).toInt(), 3);
    }
};

QTEST_MAIN(TestSaleList)
#include "tst_salelist.moc"

