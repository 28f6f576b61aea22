// The large data set's stock documents agree with the ledger, on both
// engines: the movement of a period ending today closes at the current stock
// row by row and every row adds up, what is in transit is what was shipped
// and not received, what a shipment received is its receipts, what a sale
// line released and got back is its release and return lines, head
// office's releases carry their boxes, and the day's numbers run on after
// the generated documents.
#include "schema/schema.h"
#include "server/demodata.h"
#include "stockchecks.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestLargeData : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    int count(const char *sql) { return c.scalar(QString::fromUtf8(sql)).toInt(); }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
        DemoData::load(c);
        DemoData::generateLarge(c, DemoData::Scale{300, 60, 6000});
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void documentsAtScale()
    {
        QVERIFY(count("SELECT COUNT(*) FROM TCHULGOD") > 3000);
        QVERIFY(count("SELECT COUNT(*) FROM TBANPUMD") > 10);
        QVERIFY(count("SELECT COUNT(*) FROM TMODIFY") >= 60);
        QVERIFY(count("SELECT COUNT(*) FROM TSTOCK WHERE S_QTY > S_IQTY") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM TJIPGO") > 60);
        // head office's releases to the centers, four boxes a line, every shipment a line of one
        QCOMPARE(count("SELECT COUNT(*) FROM DELIVERY_NO D JOIN TORDERD L ON (L.E_ONOSN = D.T_ONOSN) WHERE CAST(SUBSTR(L.E_ONO, 8, 4) AS INTEGER) > 5000"),
                 count("SELECT COUNT(*) FROM TORDERD WHERE CAST(SUBSTR(E_ONO, 8, 4) AS INTEGER) > 5000") * 4);
        QCOMPARE(count("SELECT COUNT(*) FROM TSTOCK S WHERE NOT EXISTS (SELECT 1 FROM TORDERD L WHERE L.E_ONOSN = S.S_ONOSN)"), 0);
    }

    void settlementAtScale()
    {
        // 24 closed months before the demo's six closed ones, 6000 / 24 entries a month
        // at most, four per settled member, each member's row beside them
        QCOMPARE(count("SELECT COUNT(*) FROM SU_STATUS WHERE SU_ISWEEK = 'M' AND SU_STATUS = '0'"), 24 + 6);
        const QDate thisMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        const Params before{{u":D"_s, thisMonth.addMonths(-6).toString(u"yyyyMMdd"_s)}};
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SU_HIS WHERE SH_WEEK < :D"_s, before).toInt(), 24 * 62 * 4);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM MY_SUDANG WHERE MS_DAY < :D"_s, before).toInt(), 24 * 62);
        QCOMPARE(count("SELECT COUNT(*) FROM SU_HIS H WHERE NOT EXISTS (SELECT 1 FROM MY_SUDANG M WHERE M.MS_DAY = H.SH_WEEK "
                       "AND M.MS_ISWEEK = H.SH_ISWEEK AND M.MS_DNO = H.SH_SNO)"),
                 0);
    }

    void closesAtTheCurrentStock()
    {
        const QString today = QDate::currentDate().toString(u"yyyyMMdd"_s);
        for (bool merged : {false, true}) {
            for (const QDate &from : {QDate::currentDate().addMonths(-1), QDate::currentDate().addYears(-2)}) {
                QCOMPARE(StockChecks::closingDiffers(c, from.toString(u"yyyyMMdd"_s), merged), QStringList());
                const QList<QVariantMap> rows = StockChecks::movement(c, from.toString(u"yyyyMMdd"_s), today, merged);
                QVERIFY(!rows.isEmpty());
                QCOMPARE(StockChecks::unbalanced(rows), QStringList());
            }
        }
        // on hand never below nothing
        QCOMPARE(count("SELECT COUNT(*) FROM TCURJEGO WHERE M_AQTY < 0 OR M_BQTY < 0"), 0);
    }

    void processedQuantitiesAreTheirLines()
    {
        const char *checks[] = {
            // in transit = shipped and not received
            "SELECT COUNT(*) FROM TCURJEGO M WHERE M_JAQTY <> (SELECT COALESCE(SUM(S_QTY - S_IQTY), 0) FROM TSTOCK S WHERE S.S_CENTER = M.M_CENTER "
            "AND S.S_GCODE = M.M_GCODE AND S.S_TYPE1 = M.M_TYPE1 AND S.S_TYPE2 = M.M_TYPE2 AND COALESCE(S.S_GRADE, '') <> 'B')",
            // received = the receipts
            "SELECT COUNT(*) FROM TSTOCK S WHERE S_IQTY <> (SELECT COALESCE(SUM(J_QTY), 0) FROM TJIPGO J WHERE J.S_ONOSN = S.S_ONOSN) OR S_IQTY > S_QTY",
            // released = the release lines
            "SELECT COUNT(*) FROM SSODT D WHERE D_OQTY <> (SELECT COALESCE(SUM(E_QTY), 0) FROM TCHULGOD E WHERE E.D_ONOSN = D.D_ONOSN AND E.E_CHAR = '1')",
            // taken back = the returns
            "SELECT COUNT(*) FROM TCHULGOD E WHERE E_BAN <> (SELECT COALESCE(SUM(F_QTY), 0) FROM TBANPUMD F WHERE F.E_ONOSN = E.E_ONOSN)",
            // numbers of the day run on after the documents
            "SELECT COUNT(*) FROM TCHULGOH H WHERE H.E_ONO LIKE 'C%' AND NOT EXISTS (SELECT 1 FROM TJUNPYO J WHERE J.V_GUBUN = 'CH' "
            "AND J.V_DATE = SUBSTR(H.E_ONO, 2, 6) AND J.V_ONO >= CAST(SUBSTR(H.E_ONO, 8, 4) AS INTEGER)) AND CAST(SUBSTR(H.E_ONO, 8, 4) AS INTEGER) > 5000",
            "SELECT COUNT(*) FROM TMODIFY M WHERE NOT EXISTS (SELECT 1 FROM TJUNPYO J WHERE J.V_GUBUN = 'JJ' "
            "AND J.V_DATE = SUBSTR(M.M_ONO, 2, 6) AND J.V_ONO >= CAST(SUBSTR(M.M_ONO, 8, 4) AS INTEGER))",
        };
        for (const char *sql : checks)
            QVERIFY2(count(sql) == 0, sql);
    }
};

QTEST_GUILESS_MAIN(TestLargeData)
#include "tst_largedata.moc"

