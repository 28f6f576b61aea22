// Approval and the printed mark over ticked sales: which rows a command
// takes, one transaction each, the print buffer shared by two clients.
#include "core/appcontext.h"
#include "sales/salebatchlogic.h"
#include "testdb.h"

#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// Five sales of center 0001, newest first, set to a known state.
QStringList fiveSales(Connection &c, const QStringList &use)
{
    QStringList onos;
    QSqlQuery q = c.exec(s("SELECT O_ONO FROM SSOMT WHERE O_CENCODE = '0001' ORDER BY O_ONO DESC"));
    while (q.next() && onos.size() < 5)
        onos << q.value(0).toString();
    for (int i = 0; i < onos.size(); ++i)
        c.exec(s("UPDATE SSOMT SET O_USE = :U, O_OKUSER = '', O_PRNYN = NULL WHERE O_ONO = :O"), {{s(":U"), use.value(i)}, {s(":O"), onos[i]}});
    return onos;
}

QString use(const Connection &c, const QString &ono)
{
    return c.scalar(s("SELECT O_USE FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toString();
}
} // namespace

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
        Db::main().close();
        db.reset();
    }

    void targets_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("approve: ticked, not yet approved") << false << QStringList{s("A"), s("D")};
        QTest::newRow("withdraw: ticked and approved") << true << QStringList{s("C")};
    }
    void targets()
    {
        QFETCH(bool, marked);
        QFETCH(QStringList, expected);
        const QList<SaleBatch::Row> rows{{s("A"), true, QString()}, {s("B"), false, QString()}, {s("C"), true, s("Y")},
                                         {s("D"), true, s("0")},    {QString(), true, QString()}, {s("E"), false, s("Y")}};
        QCOMPARE(SaleBatch::targets(rows, marked), expected);
    }

    void approvesAndWithdraws()
    {
        Connection &c = Db::main();
        const QStringList onos = fiveSales(c, {s("0"), s("0"), s("1"), s("0"), s("0")});
        SaleBatch::setApproval(c, {onos[0], onos[1]}, true, s("10001"));
        QCOMPARE(use(c, onos[0]), s("1"));
        QCOMPARE(use(c, onos[1]), s("1"));
        QCOMPARE(c.scalar(s("SELECT O_OKUSER FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), onos[0]}}).toString(), s("10001"));
        QCOMPARE(use(c, onos[3]), s("0"));
        SaleBatch::setApproval(c, {onos[2]}, false, s("10001"));
        QCOMPARE(use(c, onos[2]), s("0"));
        SaleBatch::setApproval(c, {}, true, s("10001")); // an empty transaction commits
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
        QStringList onos = fiveSales(c, {s("0"), s("0"), s("0"), s("0"), s("0")});
        QString error;
        {
            std::unique_ptr<FaultTrigger> fault;
            if (deleted)
                onos[2] = s("99999999999"); // no such sale
            else
                fault = std::make_unique<FaultTrigger>(c, s("UPDATE"), s("SSOMT"), s("NEW.O_ONO = '%1'").arg(onos[2]));
            try {
                SaleBatch::setApproval(c, onos, true, s("10001"));
            } catch (const DbError &e) {
                error = e.text();
            }
        }
        QVERIFY(!c.inTransaction());
        QVERIFY2(error.contains(deleted ? s("[99999999999] 판매가 삭제되었습니다.") : s("injected fault")), qPrintable(error));
        for (const QString &ono : onos)
            if (ono != s("99999999999"))
                QCOMPARE(use(c, ono), s("0"));
    }

    // Two clients of one user share the buffer key: each reads back and marks
    // only what it buffered; a deleted sale is named, not printed blank.
    void bufferOfTwoClients()
    {
        Connection &c = Db::main();
        Connection other = db->open(s("other"));
        const QStringList onos = fiveSales(c, {s("1"), s("1"), s("1"), s("1"), s("1")});
        const QString key = s("10001") + s("10.0.0.7");
        QStringList gone;
        const QList<QVariantMap> mine = SaleBatch::fillBuffer(c, key, {onos[0], onos[1], s("NOPE")}, &gone);
        QCOMPARE(gone, QStringList{s("NOPE")});
        QCOMPARE(mine.size(), 2);
        QCOMPARE(mine[0].value(s("P_SN")).toInt(), 1);
        QCOMPARE(mine[1].value(s("O_ONO")).toString(), onos[1]);
        QCOMPARE(mine[0].value(s("C_CO_NAME")).toString(),
                 c.scalar(s("SELECT C_CO_NAME FROM CENTER WHERE C_CODE = '0001'")).toString());
        // the other client fills the same key before the first one marks
        const QList<QVariantMap> theirs = SaleBatch::fillBuffer(other, key, {onos[3]}, nullptr);
        QCOMPARE(theirs.size(), 1);
        SaleBatch::markPrinted(c, key, {onos[0], onos[1], s("NOPE")});
        auto printed = [&](const QString &ono) {
            return c.scalar(s("SELECT COALESCE(O_PRNYN, '') FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toString();
        };
        QCOMPARE(printed(onos[0]), s("Y"));
        QCOMPARE(printed(onos[1]), s("Y"));
        QCOMPARE(printed(onos[3]), QString());
        QCOMPARE(c.scalar(s("SELECT P_KEY FROM PRN_BUFFER WHERE P_IP = :K"), {{s(":K"), key}}).toString(), onos[3]);
        SaleBatch::markPrinted(other, key, {onos[3]});
        QCOMPARE(printed(onos[3]), s("Y"));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM PRN_BUFFER")).toInt(), 0);
        SaleBatch::clearPrinted(c, {onos[0], onos[3]});
        QCOMPARE(printed(onos[0]), QString());
        QCOMPARE(printed(onos[1]), s("Y"));
        other.close();
    }

    void statementLinesCarryUnitAndVolume()
    {
        Connection &c = Db::main();
        const QString ono = c.scalar(s("SELECT MIN(D_ONO) FROM SSODT")).toString();
        const QList<QVariantMap> lines = SaleBatch::statementLines(c, ono);
        QCOMPARE(lines.size(), c.scalar(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}).toInt());
        const QString unit = c.scalar(s("SELECT U.Q_KNAME FROM SSODT A JOIN SSMOT P ON A.D_GCODE = P.G_PCODE JOIN TETCCOD U ON U.Q_GCODE = '72' "
                                        "AND U.Q_CODE = P.G_UNIT WHERE A.D_ONO = :O ORDER BY A.D_SERIALNO"),
                                      {{s(":O"), ono}})
                                 .toString();
        QCOMPARE(lines[0].value(s("UNITNM")).toString(), unit);
        QVERIFY(lines[0].contains(s("G_VOLUME")));
        QVERIFY(!lines[0].value(s("D_GNAME_F")).toString().isEmpty());
    }
};

QTEST_MAIN(TestSaleBatchLogic)
#include "tst_salebatchlogic.moc"
