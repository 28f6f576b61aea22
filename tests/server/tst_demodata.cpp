/*
 * Loads the demo data once into a fresh schema and checks, over one shared connection, that it
 * keeps the rules the program relies on. These cover filled tables, working logins with hashed
 * passwords, fixed codes, a recommender tree without cycles, sale totals that match their lines,
 * running numbers ahead of stored documents, and in-transit stock that agrees with shipments. Qt
 * runs the slots in declaration order on the same data. loadingTwiceIsRefused must therefore leave
 * the data unchanged, and the generator test, which adds rows, comes last and reruns the
 * running-number check.
 */
#include "core/password.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "testdb.h"

#include <QSet>
#include <QSqlQuery>
#include <QtTest>

class TestDemoData : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Opened in initTestCase and closed in cleanupTestCase before db is reset, so the connection
    // ends before its database goes away.
    Connection c;

    // Returns the first column of every row as text, in query order, or an empty list when there
    // are no rows.
    QStringList column(const QString &sql)
    {
        QSqlQuery q = c.exec(sql);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
        DemoData::load(c, QDate(2026, 12, 12));
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void everyScreenTableHasRows()
    {
        // Work tables are filled by procedures and emptied again.
        const QSet<QString> work = {QStringLiteral("TEMP_CHULGO"), QStringLiteral("PRN_BUFFER"), QStringLiteral("DT_DIARY_PRN"), QStringLiteral("ORDER_GRPAMT"), QStringLiteral("TDAECHAIH"),
                                    QStringLiteral("TDAECHAI2"), QStringLiteral("TCHULGOD2"), QStringLiteral("ORDER_DADDR"),
                                    QStringLiteral("LOGIN_FAIL")}; // failed logins, cleared by a success
        // Counts rows table by table and prints the name of any empty table. Tables in the work
        // set are skipped because they are allowed to be empty.
        for (const Schema::Table &t : Schema::tables()) {
            if (work.contains(t.name))
                continue;
            const int n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t.name).toInt();
            QVERIFY2(n > 0, qPrintable(t.name));
        }
    }

    void centerHeadsCanLogIn()
    {
        // Each demo login must find its row by D_UID, carry the expected member number, store a
        // hash rather than the password, accept the password, reject its upper-case form, and be
        // active. Center logins must also have D_JICCODE 20, the right center, and that center's
        // C_PNO pointing back at the member. Every other login must have D_GUBUN 0.
        for (const DemoData::DemoLogin &l : DemoData::logins()) {
            QSqlQuery q = c.exec(QStringLiteral("SELECT D_NO, D_PASS, D_JICCODE, D_GUBUN, D_CENTER, D_USEYN FROM DISTRIBU WHERE D_UID = :ID"),
                                 {{QStringLiteral(":ID"), l.id}});
            QVERIFY2(q.next(), qPrintable(l.id));
            QCOMPARE(q.value(0).toString(), l.memberNo);
            const QString stored = q.value(1).toString();
            QVERIFY2(Password::isHash(stored), "password stored in the clear");
            QVERIFY(Password::verify(l.password, stored));
            QVERIFY(!Password::verify(l.password.toUpper(), stored));
            QCOMPARE(q.value(5).toString(), QStringLiteral("Y"));
            if (l.id.startsWith(QLatin1String("center"))) {
                QCOMPARE(q.value(2).toString(), QStringLiteral("20"));
                QCOMPARE(q.value(4).toString(), l.center);
                QCOMPARE(c.scalar(QStringLiteral("SELECT C_PNO FROM CENTER WHERE C_CODE = :C"), {{QStringLiteral(":C"), l.center}}).toString(), l.memberNo);
            } else {
                QCOMPARE(q.value(3).toString(), QStringLiteral("0"));
            }
        }
    }

    void fixedPartiesAndCodes()
    {
        // Fixed rows that must exist: company 0000, member 10000, account 50000, exactly five
        // codes in group 98, exactly one center with a C_CDATE, and at least 200 addresses.
        QCOMPARE(c.scalar(QStringLiteral("SELECT MC_NAME FROM MY_COM WHERE MC_CODE = '0000'")).toString(), QStringLiteral("누리"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU WHERE D_NO = '10000'")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT D_NAME_H FROM ACCOUNT WHERE D_NO = '50000'")).toString(), QStringLiteral("소비자"));
        QCOMPARE(column(QStringLiteral("SELECT Q_CODE FROM TETCCOD WHERE Q_GCODE = '98' ORDER BY Q_CODE")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CENTER WHERE C_CDATE <> ''")).toInt(), 1);
        QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toInt() >= 200);
        // Each listed code group must hold at least one code; the group is printed on failure.
        for (const QString &g : {QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("08"), QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("34"), QStringLiteral("35"), QStringLiteral("52"), QStringLiteral("72")})
            QVERIFY2(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TETCCOD WHERE Q_GCODE = :G"), {{QStringLiteral(":G"), g}}).toInt() > 0, qPrintable(g));
        // member numbers: members from 10001, customers from 50001, five digits
        QVERIFY(column(QStringLiteral("SELECT D_NO FROM DISTRIBU WHERE D_GUBUN > '0' AND D_NO <> '10000'")).count() > 200);
        // Exactly five digits and more than 50000 together mean 50001 to 99999.
        for (const QString &no : column(QStringLiteral("SELECT D_NO FROM ACCOUNT WHERE D_NO <> '50000'")))
            QVERIFY(no.size() == 5 && no.toInt() > 50000);
    }

    void recommenderTreeHasNoCycle()
    {
        // Each member maps to its P_NO. A parent that is not a key yields an empty value, which
        // ends the walk like a root would.
        QHash<QString, QString> parent;
        QSqlQuery q = c.exec(QStringLiteral("SELECT D_NO, P_NO FROM DISTRIBU"));
        while (q.next())
            parent.insert(q.value(0).toString(), q.value(1).toString());
        for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
            QString cur = it.key();
            int steps = 0;
            // A walk that is still going after 1000 steps is taken as a cycle. For example, if A
            // points to B and B points to A, the walk never reaches an empty parent, and the
            // member where it started is reported.
            while (!parent.value(cur).isEmpty() && steps < 1000) {
                cur = parent.value(cur);
                ++steps;
            }
            QVERIFY2(steps < 1000, qPrintable(it.key()));
        }
    }

    void saleTotalsMatchTheirLines()
    {
        // A sale counts as bad if its amount differs from the sum of its lines, its price plus VAT
        // differs from its amount, or O_REST differs from amount plus O_DELIAMT minus O_CASH,
        // O_BAMOUNT and O_CAMOUNT. Each check allows 0.5 for rounding. A sale with no lines gives
        // a NULL sum, which the first check does not count.
        const int bad = c.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM SSOMT M WHERE ABS(M.O_AMOUNT - (SELECT SUM(D_AMOUNT) FROM SSODT D WHERE D.D_ONO = M.O_ONO)) > 0.5 "
            "OR ABS(M.O_PRICE + M.O_VAT - M.O_AMOUNT) > 0.5 "
            "OR ABS(M.O_REST - (M.O_AMOUNT + M.O_DELIAMT - M.O_CASH - M.O_BAMOUNT - M.O_CAMOUNT)) > 0.5")).toInt();
        QCOMPARE(bad, 0);
        // A line key is the sale number and the two-digit line number.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSODT WHERE D_ONOSN <> D_ONO || CASE WHEN D_SERIALNO < 10 THEN '0' ELSE '' END || CAST(D_SERIALNO AS VARCHAR(4))")).toInt(), 0);
    }

    void runningNumbersAreAheadOfEveryDocument()
    {
        // The next number of a day never collides with a stored document.
        const int behind = c.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM SSOMT M WHERE NOT EXISTS (SELECT 1 FROM TJUNPYO J WHERE J.V_GUBUN = 'SA' "
            "AND J.V_DATE = SUBSTR(M.O_ONO, 1, 6) AND J.V_ONO >= CAST(SUBSTR(M.O_ONO, 7, 4) AS INTEGER))")).toInt();
        QCOMPARE(behind, 0);
        // Orders follow the same rule, using OR rows.
        const int ordersBehind = c.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM ORDER_M M WHERE NOT EXISTS (SELECT 1 FROM TJUNPYO J WHERE J.V_GUBUN = 'OR' "
            "AND J.V_DATE = SUBSTR(M.O_ONO, 1, 6) AND J.V_ONO >= CAST(SUBSTR(M.O_ONO, 7, 4) AS INTEGER))")).toInt();
        QCOMPARE(ordersBehind, 0);
    }

    void receiptsWaitAndStockIsPositive()
    {
        // Some receipts must still be waiting, with S_QTY above S_IQTY, and some must be fully
        // received.
        QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTOCK WHERE S_QTY > S_IQTY")).toInt() > 0);
        QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTOCK WHERE S_QTY = S_IQTY")).toInt() > 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TCURJEGO WHERE M_AQTY < 0 OR M_BQTY < 0")).toInt(), 0);
        // what is in transit is exactly what head office shipped and the center has not received
        const int astray = c.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM TCURJEGO M WHERE M_JAQTY <> (SELECT COALESCE(SUM(S_QTY - S_IQTY), 0) FROM TSTOCK S "
            "WHERE S.S_CENTER = M.M_CENTER AND S.S_GCODE = M.M_GCODE AND S.S_TYPE1 = M.M_TYPE1 AND S.S_TYPE2 = M.M_TYPE2 AND S.S_GRADE <> 'B') "
            "OR M_JBQTY <> (SELECT COALESCE(SUM(S_QTY - S_IQTY), 0) FROM TSTOCK S WHERE S.S_CENTER = M.M_CENTER AND S.S_GCODE = M.M_GCODE "
            "AND S.S_TYPE1 = M.M_TYPE1 AND S.S_TYPE2 = M.M_TYPE2 AND S.S_GRADE = 'B')")).toInt();
        QCOMPARE(astray, 0);
        // At least one item must be in transit, so the equality above is not met merely because
        // everything is zero.
        QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TCURJEGO WHERE M_JAQTY > 0")).toInt() > 0);
        // The check above starts from TCURJEGO and cannot see a waiting receipt that has no stock
        // row. This check closes that gap.
        const int unbacked = c.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM TSTOCK S WHERE S_QTY > S_IQTY AND NOT EXISTS (SELECT 1 FROM TCURJEGO M WHERE M.M_CENTER = S.S_CENTER "
            "AND M.M_GCODE = S.S_GCODE AND M.M_TYPE1 = S.S_TYPE1 AND M.M_TYPE2 = S.S_TYPE2)")).toInt();
        QCOMPARE(unbacked, 0);
    }

    void loadingTwiceIsRefused()
    {
        const int before = c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSOMT")).toInt();
        // The second load must throw DbError and leave the sale count as it was.
        QVERIFY_THROWS_EXCEPTION(DbError, DemoData::load(c, QDate(2026, 12, 12)));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSOMT")).toInt(), before);
    }

    void largeGeneratorAddsTheRequestedRows()
    {
        const int members = c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt();
        const int lines = c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSODT")).toInt();
        // The test checks only that 300 members and 1000 sale lines are added; the middle Scale
        // value is not checked. New documents take new running numbers, so the running-number
        // rules are checked again.
        DemoData::generateLarge(c, DemoData::Scale{300, 100, 1000}, QDate(2026, 12, 12));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt(), members + 300);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSODT")).toInt(), lines + 1000);
        runningNumbersAreAheadOfEveryDocument();
    }
};

// The tests need an event loop but no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
