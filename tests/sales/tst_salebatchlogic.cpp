// Approval and the printed mark over ticked sales: which rows a command
// takes, one transaction each, the print buffer shared by two clients.
#include "core/appcontext.h"
#include "sales/salebatchlogic.h"
#include "testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Five sales of center 0001, newest first, set to a known state.
QStringList fiveSales(Connection &c, const QStringList &use)
{
    // Collects the newest sales of center 0001, highest number first, and stops after five, so a
    // database with fewer sales yields a shorter list.
    QStringList onos;
    QSqlQuery q = c.exec(u"SELECT O_ONO FROM SSOMT WHERE O_CENCODE = '0001' ORDER BY O_ONO DESC"_s);
    while (q.next() && onos.size() < 5)
        onos << q.value(0).toString();
    // Each sale takes the approval flag at its own position in use (use.value gives an empty
    // string past the end), and the approver and printed mark are cleared so state left by an
    // earlier test cannot leak in.
    for (int i = 0; i < onos.size(); ++i)
        c.exec(u"UPDATE SSOMT SET O_USE = :U, O_OKUSER = '', O_PRNYN = NULL WHERE O_ONO = :O"_s, {{u":U"_s, use.value(i)}, {u":O"_s, onos[i]}});
    return onos;
}

// Reads the approval flag of one sale as text, for comparing against "0" and "1".
QString use(const Connection &c, const QString &ono)
{
    return c.scalar(u"SELECT O_USE FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString();
}
} // namespace

// One demo database serves every slot, so tests share rows; each test resets the sales it uses
// through fiveSales before acting on them.
class TestSaleBatchLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        actAsCenterHead();
    }
    void cleanupTestCase()
    {
        // The main connection is closed before the TestDb that opened it is destroyed.
        Db::main().close();
        db.reset();
    }

    void targets_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QStringList>("expected");
        // Each row is a key, a tick and the current mark. Approving picks ticked rows whose mark
        // is empty or "0": A and D. C is already marked, B is unticked, and the ticked row with an
        // empty key is skipped. Withdrawing picks only the ticked row marked "Y": C. E is marked
        // but not ticked.
        QTest::newRow("approve: ticked, not yet approved") << false << QStringList{u"A"_s, u"D"_s};
        QTest::newRow("withdraw: ticked and approved") << true << QStringList{u"C"_s};
    }
    void targets()
    {
        QFETCH(bool, marked);
        QFETCH(QStringList, expected);
        const QList<SaleBatch::Row> rows{{u"A"_s, true, QString()}, {u"B"_s, false, QString()}, {u"C"_s, true, u"Y"_s},
                                         {u"D"_s, true, u"0"_s},    {QString(), true, QString()}, {u"E"_s, false, u"Y"_s}};
        QCOMPARE(SaleBatch::targets(rows, marked), expected);
    }

    void approvesAndWithdraws()
    {
        Connection &c = Db::main();
        // The third sale starts approved and the others do not, so one batch can approve and the
        // other can withdraw.
        const QStringList onos = fiveSales(c, {u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s});
        // Approving sets O_USE to "1" and records the given user in O_OKUSER.
        SaleBatch::setApproval(c, {onos[0], onos[1]}, true, u"10001"_s);
        QCOMPARE(use(c, onos[0]), u"1"_s);
        QCOMPARE(use(c, onos[1]), u"1"_s);
        QCOMPARE(c.scalar(u"SELECT O_OKUSER FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, onos[0]}}).toString(), u"10001"_s);
        // A sale left out of the list keeps its flag.
        QCOMPARE(use(c, onos[3]), u"0"_s);
        // Withdrawing with false puts the flag back to "0".
        SaleBatch::setApproval(c, {onos[2]}, false, u"10001"_s);
        QCOMPARE(use(c, onos[2]), u"0"_s);
        SaleBatch::setApproval(c, {}, true, u"10001"_s); // an empty transaction commits
        QVERIFY(!c.inTransaction());
    }

    // A failure on the third of five, or a sale deleted meanwhile: nothing changes.
    void oneFailureUndoesAll_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("database refuses the third") << false;
        QTest::newRow("third deleted meanwhile") << true;
    }
    void oneFailureUndoesAll()
    {
        QFETCH(bool, deleted);
        Connection &c = Db::main();
        // All five start unapproved, so any "1" read afterwards would show a partial commit.
        QStringList onos = fiveSales(c, {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s});
        QString error;
        {
            // The trigger is held in an inner block so that it ends before the checks below run.
            std::unique_ptr<FaultTrigger> fault;
            // The third sale fails in one of two ways: its number matches no row, or a trigger
            // makes the database refuse the update of that row.
            if (deleted)
                onos[2] = u"99999999999"_s; // no such sale
            else
                fault = std::make_unique<FaultTrigger>(c, u"UPDATE"_s, u"SSOMT"_s, u"NEW.O_ONO = '%1'"_s.arg(onos[2]));
            // setApproval is expected to throw DbError; its text is kept for the check below.
            try {
                SaleBatch::setApproval(c, onos, true, u"10001"_s);
            } catch (const DbError &e) {
                error = e.text();
            }
        }
        // After the failure, no transaction is left open.
        QVERIFY(!c.inTransaction());
        QVERIFY2(error.contains(deleted ? u"[99999999999] 판매가 삭제되었습니다."_s : u"injected fault"_s), qPrintable(error));
        // The first two sales were updated before the failure and still read "0", so the whole
        // batch was undone.
        for (const QString &ono : onos)
            if (ono != u"99999999999"_s)
                QCOMPARE(use(c, ono), u"0"_s);
    }

    // Two clients of one user share the buffer key: each reads back and marks
    // only what it buffered; a deleted sale is named, not printed blank.
    void bufferOfTwoClients()
    {
        Connection &c = Db::main();
        Connection other = db->open(u"other"_s);
        const QStringList onos = fiveSales(c, {u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s});
        // Both clients build the same key from the user number and an address string, so they
        // collide on purpose.
        const QString key = u"10001"_s + u"10.0.0.7"_s;
        QStringList gone;
        // "NOPE" matches no sale. It is reported in gone and gets no buffer row.
        const QList<QVariantMap> mine = SaleBatch::fillBuffer(c, key, {onos[0], onos[1], u"NOPE"_s}, &gone);
        QCOMPARE(gone, QStringList{u"NOPE"_s});
        QCOMPARE(mine.size(), 2);
        // P_SN numbers the buffered rows from 1 in the order given, and each row carries the
        // center's company name.
        QCOMPARE(mine[0].value(u"P_SN"_s).toInt(), 1);
        QCOMPARE(mine[1].value(u"O_ONO"_s).toString(), onos[1]);
        QCOMPARE(mine[0].value(u"C_CO_NAME"_s).toString(),
                 c.scalar(u"SELECT C_CO_NAME FROM CENTER WHERE C_CODE = '0001'"_s).toString());
        // the other client fills the same key before the first one marks
        const QList<QVariantMap> theirs = SaleBatch::fillBuffer(other, key, {onos[3]}, nullptr);
        QCOMPARE(theirs.size(), 1);
        // The first client marks its own list. The other client's row stays unmarked and stays in
        // the buffer under the shared key.
        SaleBatch::markPrinted(c, key, {onos[0], onos[1], u"NOPE"_s});
        auto printed = [&](const QString &ono) {
            return c.scalar(u"SELECT COALESCE(O_PRNYN, '') FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toString();
        };
        QCOMPARE(printed(onos[0]), u"Y"_s);
        QCOMPARE(printed(onos[1]), u"Y"_s);
        QCOMPARE(printed(onos[3]), QString());
        QCOMPARE(c.scalar(u"SELECT P_KEY FROM PRN_BUFFER WHERE P_IP = :K"_s, {{u":K"_s, key}}).toString(), onos[3]);
        // Once the second client marks its sale, no buffer rows remain.
        SaleBatch::markPrinted(other, key, {onos[3]});
        QCOMPARE(printed(onos[3]), u"Y"_s);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM PRN_BUFFER"_s).toInt(), 0);
        // Only the listed sales lose their mark, so the sale left out keeps "Y".
        SaleBatch::clearPrinted(c, {onos[0], onos[3]});
        QCOMPARE(printed(onos[0]), QString());
        QCOMPARE(printed(onos[1]), u"Y"_s);
        other.close();
    }

    void statementLinesCarryUnitAndVolume()
    {
        Connection &c = Db::main();
        // Takes the lowest sale number that has lines.
        const QString ono = c.scalar(u"SELECT MIN(D_ONO) FROM SSODT"_s).toString();
        const QList<QVariantMap> lines = SaleBatch::statementLines(c, ono);
        QCOMPARE(lines.size(), c.scalar(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}).toInt());
        // The expected unit name is looked up independently, through the product and the code
        // table, for the first line by serial number.
        const QString unit = c.scalar(u"SELECT U.Q_KNAME FROM SSODT A JOIN SSMOT P ON A.D_GCODE = P.G_PCODE JOIN TETCCOD U ON U.Q_GCODE = '72' "
                                        "AND U.Q_CODE = P.G_UNIT WHERE A.D_ONO = :O ORDER BY A.D_SERIALNO"_s,
                                      {{u":O"_s, ono}})
                                 .toString();
        QCOMPARE(lines[0].value(u"UNITNM"_s).toString(), unit);
        // The volume column must be present in the row even when its value is empty.
        QVERIFY(lines[0].contains(u"G_VOLUME"_s));
        QVERIFY(!lines[0].value(u"D_GNAME_F"_s).toString().isEmpty());
    }
};

QTEST_MAIN(TestSaleBatchLogic)
#include "tst_salebatchlogic.moc"

