/*
 * Checks that the schema code builds and repairs a database correctly on each engine the tests run
 * against. Before every test, init makes a new empty TestDb with its own connection, and cleanup
 * drops both, so no test sees another's tables. Schema::ensure creates or completes the schema and
 * returns a Report, and Schema::check returns a list of differences that is empty when nothing is
 * missing. Most tests therefore follow the same pattern: run ensure, damage or fill the database,
 * run ensure again, and confirm that check is empty and stored rows survive. The last tests read
 * column widths straight from the definitions.
 */
#include "core/searchspec.h"
#include "schema/schema.h"
#include "testdb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QtTest>

class TestSchema : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // The one connection every test uses; init replaces it before each test, so it always points
    // at that test's fresh database.
    Connection c;

private slots:
    void init()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
    }
    void cleanup()
    {
        // The connection is closed before the TestDb is released, the reverse of the order in
        // which init made them.
        c.close();
        db.reset();
    }

    void creatingTwiceIsHarmless()
    {
        const Schema::Report first = Schema::ensure(c);
        // A foundVersion of 0 means the empty database had no recorded version, so every defined
        // table is created.
        QCOMPARE(first.foundVersion, 0);
        QCOMPARE(first.version, Schema::currentVersion());
        QCOMPARE(first.created.size(), Schema::tables().size());
        // This row is written between the two runs so the second run can be seen to keep existing
        // data.
        c.exec(QStringLiteral("INSERT INTO JIC (NO, JICNAME) VALUES ('10', '일반회원')"));

        const Schema::Report second = Schema::ensure(c);
        // The second run reads back the version the first one recorded, and its summary says so.
        QCOMPARE(second.foundVersion, Schema::currentVersion());
        QVERIFY(second.created.isEmpty());
        QVERIFY(second.addedColumns.isEmpty());
        QVERIFY(second.summary().contains(QStringLiteral("found schema version")));
        QCOMPARE(c.scalar(QStringLiteral("SELECT JICNAME FROM JIC WHERE NO = '10'")).toString(), QStringLiteral("일반회원"));
        QCOMPARE(Schema::check(c), QStringList());
    }

    void everyDefinedColumnExists()
    {
        Schema::ensure(c);
        for (const Schema::Table &t : Schema::tables()) {
            // Column names are compared in upper case, so a definition may spell a name in either
            // case.
            const QStringList cols = Schema::existingColumns(c, t.name);
            for (const Schema::Column &col : t.columns)
                QVERIFY2(cols.contains(col.name.toUpper()), qPrintable(t.name + QLatin1Char('.') + col.name));
        }
    }

    void missingColumnIsAdded()
    {
        Schema::ensure(c);
        // BANK is rebuilt in an older shape without B_CHECK and given a row, so adding the column
        // must keep that row.
        c.execRaw(QStringLiteral("DROP TABLE BANK"));
        c.execRaw(QStringLiteral("CREATE TABLE BANK (B_CODE VARCHAR(2) PRIMARY KEY, B_NAME VARCHAR(20))"));
        c.exec(QStringLiteral("INSERT INTO BANK (B_CODE, B_NAME) VALUES ('04', '국민은행')"));
        // check reports the gap as "missing column TABLE.COLUMN", and ensure lists the same column
        // as "TABLE.COLUMN" in addedColumns.
        QVERIFY(Schema::check(c).contains(QStringLiteral("missing column BANK.B_CHECK")));
        const Schema::Report r = Schema::ensure(c);
        QVERIFY(r.addedColumns.contains(QStringLiteral("BANK.B_CHECK")));
        QCOMPARE(c.scalar(QStringLiteral("SELECT B_NAME FROM BANK WHERE B_CODE = '04'")).toString(), QStringLiteral("국민은행"));
        QCOMPARE(Schema::check(c), QStringList());
    }

    // A database from before the name indexes gets them, filled with the
    // names already stored, and a name typed anywhere finds its row.
    void textIndexMadeForStoredNames()
    {
        Schema::ensure(c);
        // The row exists before the indexes are dropped, so the rebuilt index must be filled from
        // names already stored.
        c.exec(QStringLiteral("INSERT INTO DISTRIBU (D_NO, D_GUBUN, D_NAME_H, D_CENTER) VALUES ('77', '2', '남궁민수', '0001')"));
        for (const Schema::TextIndex &x : Schema::textIndexes()) {
            if (c.dialect().isSQLite()) {
                // On SQLite a text index is its own table, fed by three triggers with suffixes _I,
                // _U and _D; they are dropped before the table. On other engines it is a single
                // index with the same name.
                for (const char *t : {"_I", "_U", "_D"})
                    c.execRaw(QStringLiteral("DROP TRIGGER %1%2").arg(x.ftsTable(), QLatin1String(t)));
                c.execRaw(QStringLiteral("DROP TABLE %1").arg(x.ftsTable()));
            } else {
                c.execRaw(QStringLiteral("DROP INDEX IF EXISTS %1").arg(x.ftsTable()));
            }
        }
        // The check message is asserted only on SQLite.
        if (c.dialect().isSQLite())
            QVERIFY(Schema::check(c).contains(QStringLiteral("missing text index DISTRIBU_D_NAME_H_TX")));
        Schema::ensure(c);
        QCOMPARE(Schema::check(c), QStringList());
        // The criterion asks for a middle part of the name, and textIndexed routes it through
        // DISTRIBU's text index; the row inserted above, number 77, must come back.
        const Statement s = SearchSpec(QStringLiteral("SELECT A.D_NO FROM DISTRIBU A"))
                                .criterion(QStringLiteral("n"), QStringLiteral("A.D_NAME_H"), Match::Contains)
                                .textIndexed(QStringLiteral("DISTRIBU"))
                                .build({{QStringLiteral("n"), QStringLiteral("궁민수")}}, c.dialect(), {});
        QSqlQuery q = c.exec(s.sql, s.params);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("77"));
        // On PostgreSQL the index is counted only when pg_trgm is installed; the name is given in
        // lower case because unquoted identifiers are folded to lower case.
        if (c.dialect().isPostgres() && c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'")).toInt())
            QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'distribu_d_name_h_tx' "
                                             "AND schemaname = current_schema()")).toInt(), 1);
    }

    // Stock waiting for receipt is a few rows of many: PostgreSQL's planner
    // knows it (a third, its guess without statistics, would send a short
    // list through a cursor and a hash of every release line).
    void plannerKnowsHowMuchStockWaits()
    {
        if (!c.dialect().isPostgres())
            QSKIP("the planner's statistics of PostgreSQL");
        // server_version_num 140000 is version 14.0; older servers skip the test.
        if (c.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int")).toInt() < 140000)
            QSKIP("statistics on an expression need PostgreSQL 14");
        Schema::ensure(c);
        // Of the 3000 rows, only every hundredth has S_IQTY 0 and so S_QTY - S_IQTY = 5. That
        // gives 30 waiting rows, while the other 2970 give 5 - 5 = 0.
        c.execRaw(QStringLiteral("INSERT INTO TSTOCK (S_ONO, S_SERIALNO, S_CENTER, S_QTY, S_IQTY) "
                                 "SELECT 'S' || g, 1, '0001', 5, CASE WHEN g % 100 = 0 THEN 0 ELSE 5 END FROM generate_series(1, 3000) g"));
        c.execRaw(QStringLiteral("ANALYZE TSTOCK"));
        QSqlQuery explain(c.db()); // EXPLAIN cannot be prepared
        QVERIFY(explain.exec(QStringLiteral("EXPLAIN (FORMAT JSON) SELECT * FROM TSTOCK WHERE S_QTY - S_IQTY > 0")) && explain.next());
        const QString plan = explain.value(0).toString();
        // The planner's row estimate is read from the top plan node of the first element of the
        // JSON array.
        const double rows = QJsonDocument::fromJson(plan.toUtf8()).array().at(0)[u"Plan"_qs][u"Plan Rows"_qs].toDouble();
        QVERIFY2(rows > 0 && rows < 300, qPrintable(plan)); // 30 wait; without the statistics 1,000
        // made once: a second run finds it
        QVERIFY(!Schema::ensure(c).notes.join(u' ').contains(u"TSTOCK_REMAIN_ST"_qs));
    }

    // After a large load the program's tables are counted; anything else in
    // the database (another schema's tables, which another program may be
    // dropping at that moment) is left to its owner.
    void statisticsOfTheProgramsTablesOnly()
    {
        Schema::ensure(c);
        // NOT_OURS is outside the schema's tables; it gets a row so that counting it would show
        // up.
        c.execRaw(QStringLiteral("CREATE TABLE NOT_OURS (X INTEGER)"));
        c.execRaw(QStringLiteral("INSERT INTO NOT_OURS VALUES (1)"));
        c.execRaw(QStringLiteral("INSERT INTO CENTER (C_CODE, C_NAME) VALUES ('0001', '강남센터')"));
        Schema::analyze(c);
        if (c.dialect().isPostgres()) {
            // never counted: -1 (PostgreSQL 14 on), 0 before
            const auto tuples = [&](const char *table) {
                // to_regclass resolves the unquoted, lower-case name to the table's oid, and
                // reltuples holds the count the last analyze stored.
                return c.scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(:T)"), {{QStringLiteral(":T"), QLatin1String(table)}}).toDouble();
            };
            QCOMPARE(tuples("center"), 1.0);
            QVERIFY(tuples("not_ours") <= 0);
        } else {
            // SQLite keeps analyze results in sqlite_stat1; the name is compared in upper case
            // because tbl holds the name as it was created.
            QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE UPPER(tbl) = 'CENTER'")).toInt() > 0);
        }
    }

    void failedCreationLeavesNothing()
    {
        // An object in the way of one table makes the whole run fail.
        c.execRaw(QStringLiteral("CREATE VIEW SU_HIS AS SELECT 1 AS X"));
        // The view takes the name SU_HIS, so creating that table fails, and ensure must fail as a
        // whole with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::ensure(c));
        const QStringList tables = Schema::existingTables(c);
        // Neither a table made earlier in the run nor NURI_SCHEMA may remain, so the failed run
        // leaves nothing behind.
        QVERIFY2(!tables.contains(QStringLiteral("DISTRIBU")), qPrintable(tables.join(QLatin1Char(','))));
        QVERIFY(!tables.contains(QStringLiteral("NURI_SCHEMA")));
    }

    void defaultsAndNumberedKeys()
    {
        Schema::ensure(c);
        // O_USE is left out of both inserts, so the value read back is the column default, '0', in
        // SSOMT and ORDER_M alike.
        c.exec(QStringLiteral("INSERT INTO SSOMT (O_ONO, O_DNO) VALUES ('2612120001', '10001')"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT O_USE FROM SSOMT")).toString(), QStringLiteral("0"));
        c.exec(QStringLiteral("INSERT INTO ORDER_M (O_ONO, O_DNO) VALUES ('2612120001', '0001')"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT O_USE FROM ORDER_M")).toString(), QStringLiteral("0"));

        // The same values are inserted twice; SN is filled in by the database, positive and
        // rising.
        for (int i = 0; i < 2; ++i)
            c.exec(QStringLiteral("INSERT INTO ADDR (CODE, ADDR3) VALUES ('135-080', '역삼동')"));
        QSqlQuery q = c.exec(QStringLiteral("SELECT SN FROM ADDR ORDER BY SN"));
        QList<int> sn;
        while (q.next())
            sn << q.value(0).toInt();
        QCOMPARE(sn.size(), 2);
        QVERIFY(sn.at(0) > 0 && sn.at(1) > sn.at(0));

        // Each insert leaves out its key column, which must then hold a positive generated number.
        for (const QString &t : {QStringLiteral("BM_NOTICE (G_TITLE) VALUES ('공지')"),
                                 QStringLiteral("DT_DIARY (DD_DNO) VALUES ('10001')"),
                                 QStringLiteral("SSOCT (C_ONO, C_SEQ) VALUES ('2612120001', 1)")})
            c.exec(QStringLiteral("INSERT INTO ") + t);
        QVERIFY(c.scalar(QStringLiteral("SELECT G_KEY FROM BM_NOTICE")).toInt() > 0);
        QVERIFY(c.scalar(QStringLiteral("SELECT DD_KEY FROM DT_DIARY")).toInt() > 0);
        QVERIFY(c.scalar(QStringLiteral("SELECT C_KEY FROM SSOCT")).toInt() > 0);
        // the payment key stays (sale, sequence)
        QVERIFY_THROWS_EXCEPTION(DbError, c.exec(QStringLiteral("INSERT INTO SSOCT (C_ONO, C_SEQ) VALUES ('2612120001', 1)")));
    }

    // Each row gives a table, a column and the expected text width. Names are matched in any case,
    // and -1 is expected for a column that is not text or a table that is not defined.
    void widths_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("width");
        QTest::newRow("member name") << QStringLiteral("DISTRIBU") << QStringLiteral("D_NAME_H") << 40;
        QTest::newRow("login id") << QStringLiteral("DISTRIBU") << QStringLiteral("D_UID") << 20;
        QTest::newRow("address") << QStringLiteral("DISTRIBU") << QStringLiteral("D_ADDR1") << 80;
        QTest::newRow("resident no") << QStringLiteral("ACCOUNT") << QStringLiteral("D_IDNO") << 14;
        QTest::newRow("sale line key") << QStringLiteral("SSODT") << QStringLiteral("D_ONOSN") << 14;
        QTest::newRow("case-insensitive") << QStringLiteral("ssomt") << QStringLiteral("o_rpost") << 7;
        QTest::newRow("not text") << QStringLiteral("SSODT") << QStringLiteral("D_QTY") << -1;
        QTest::newRow("unknown") << QStringLiteral("NOPE") << QStringLiteral("X") << -1;
    }
    void widths()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, width);
        // width reads only the definitions; this test never calls ensure.
        QCOMPARE(Schema::width(table, column), width);
    }

    void passwordColumnHoldsAHash()
    {
        // The width must be at least 128 characters, enough for a password hash.
        QVERIFY(Schema::width(QStringLiteral("DISTRIBU"), QStringLiteral("D_PASS")) >= 128);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
