/*
 * Drives the admin command-line tool as a child process against a throwaway database and checks
 * its exit codes and printed messages. It also calls Setup::openDatabase directly for the
 * embedded-database start-up cases. Each test builds a TestDb, turns its settings into flags with
 * target(), appends a subcommand, and hands the list to run(), which waits for the process and
 * returns its exit code. Across the tests, 0 means done, 1 means refused or failed, and 2 means a
 * missing argument or an operation this engine does not offer. Captured output is printed whenever
 * a message check fails.
 */
#include "schema/schema.h"
#include "server/setup.h"
#include "testdb.h"

#include <QDir>
#include <algorithm>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestAdminTool : public QObject
{
    Q_OBJECT

    QStringList target(const TestDb &db)
    {
        // The embedded profile needs only the file path; every other profile is addressed by host,
        // port, database, user and schema, with the port turned into text.
        if (db.settings.profile == QLatin1String("sqlite"))
            return {QStringLiteral("--sqlite"), db.settings.sqlitePath};
        return {QStringLiteral("--pg-host"), db.settings.host, QStringLiteral("--pg-port"), QString::number(db.settings.port), QStringLiteral("--pg-database"),
                db.settings.database, QStringLiteral("--pg-user"), db.settings.user, QStringLiteral("--pg-schema"), db.settings.schema};
    }

    // Returns -1 when the process crashes or does not finish within ten minutes, so neither case
    // can pass as exit 0 or 1. Qt's waitForFinished also returns false when the process fails to
    // start. On that path *out is not written and keeps the previous run's text.
    int run(const QStringList &args, QString *out = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(NURI_ADMIN), args);
        if (!p.waitForFinished(600000))
            return -1;
        // Standard output comes first and standard error after it, so contains() finds a message
        // on either stream.
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase() { TESTDB_REQUIRE(); }

    void initTwiceThenCheck()
    {
        TestDb db;
        QString out;
        // On a database with no schema, check exits 1. The sequence then shows that a second init
        // changes nothing and that demo data loads only once.
        QCOMPARE(run(target(db) << QStringLiteral("check"), &out), 1);
        QCOMPARE(run(target(db) << QStringLiteral("init"), &out), 0);
        QVERIFY2(out.contains(QStringLiteral("new database")), qPrintable(out));
        QCOMPARE(run(target(db) << QStringLiteral("init"), &out), 0);
        QVERIFY2(out.contains(QStringLiteral("found schema version %1").arg(Schema::currentVersion())), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("nothing to do")), qPrintable(out));
        QCOMPARE(run(target(db) << QStringLiteral("demo"), &out), 0);
        QCOMPARE(run(target(db) << QStringLiteral("check"), &out), 0);
        QCOMPARE(run(target(db) << QStringLiteral("demo"), &out), 1); // not twice
        QVERIFY2(out.contains(QStringLiteral("error:")), qPrintable(out));

        // a trigger of the change history taken away is reported, and init
        // puts it back
        {
            // The trigger is dropped behind the tool's back over a separate connection. Only the
            // first of the dialect's drop statements runs, so exactly one trigger goes missing,
            // and check must name it.
            Connection c = db.open(QStringLiteral("hand"));
            c.execRaw(Schema::dropAuditStatements(c.dialect()).first());
            c.close();
        }
        QCOMPARE(run(target(db) << QStringLiteral("check"), &out), 1);
        QVERIFY2(out.contains(QStringLiteral("missing history trigger AUDIT_DISTRIBU")), qPrintable(out));
        // init restores the missing trigger without being told which one it was, and check passes
        // again.
        QCOMPARE(run(target(db) << QStringLiteral("init"), &out), 0);
        QCOMPARE(run(target(db) << QStringLiteral("check"), &out), 0);
    }

    // The generator checks first and writes all or nothing: without a schema
    // or without products nothing is written.
    void generateChecksBeforeWriting()
    {
        TestDb db;
        QString out;
        // Before init, generate exits 1 and its message points the user at init.
        QCOMPARE(run(target(db) << QStringLiteral("generate") << QStringLiteral("--members") << QStringLiteral("100"), &out), 1);
        QVERIFY2(out.contains(QStringLiteral("init")), qPrintable(out));
        QCOMPARE(run(target(db) << QStringLiteral("init"), &out), 0);
        // After init there is a schema but no products, so generate refuses with the Korean
        // message. The member count of 0 below proves that nothing was written before the refusal.
        QCOMPARE(run(target(db) << QStringLiteral("generate") << QStringLiteral("--members") << QStringLiteral("100")
                                << QStringLiteral("--customers") << QStringLiteral("10") << QStringLiteral("--lines") << QStringLiteral("10"),
                     &out),
                 1);
        QVERIFY2(out.contains(QStringLiteral("상품 자료가 없습니다")), qPrintable(out));
        Connection c = db.open(QStringLiteral("look"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt(), 0);
        c.close();
    }

    // The catalogue: products after the demo's, centers from 1001, supply
    // prices spread over the centers, each one deviating from its base.
    void catalogue()
    {
        TestDb db;
        QString out;
        // catalogue run before the demo exits 1.
        QCOMPARE(run(target(db) << QStringLiteral("catalogue"), &out), 1);
        QCOMPARE(run(target(db) << QStringLiteral("demo"), &out), 0);
        QCOMPARE(run(target(db) << QStringLiteral("catalogue") << QStringLiteral("--products") << QStringLiteral("50") << QStringLiteral("--centers")
                                << QStringLiteral("4") << QStringLiteral("--prices") << QStringLiteral("100"),
                     &out),
                 0);
        Connection c = db.open(QStringLiteral("look"));
        // The codes are compared as text, which orders correctly because all are five digits. The
        // range from 10016 to 10065 holds exactly 50 codes, so the new products must follow
        // directly after the demo's.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT WHERE G_PCODE >= '10016' AND G_PCODE <= '10065'")).toInt(), 50);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CENTER WHERE C_CODE >= '1001'")).toInt(), 4);
        // With 4 centers and 100 prices, the test checks only the total for centers from 1001, not
        // how the prices are shared among them.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_PRICE WHERE P_CENTER >= '1001'")).toInt(), 100);
        // Not one new price row may keep P_PRICE3 equal to P_PRICE3X.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_PRICE WHERE P_CENTER >= '1001' AND P_PRICE3 = P_PRICE3X")).toInt(), 0);
        c.close();
        // More prices per center than products: refused before anything is written.
        QCOMPARE(run(target(db) << QStringLiteral("catalogue") << QStringLiteral("--products") << QStringLiteral("2") << QStringLiteral("--centers")
                                << QStringLiteral("1") << QStringLiteral("--prices") << QStringLiteral("3"),
                     &out),
                 1);
    }

    void refusedConnectionEndsWithAnError()
    {
        QString out;
        // The embedded case points at a folder that does not exist and also checks that the tool
        // did not create it. The server case uses port 1 on the local host, where the connection
        // is refused. Both must exit 1 and print an error: line.
        if (TestDb::engine() == QLatin1String("sqlite")) {
            QCOMPARE(run({QStringLiteral("--sqlite"), QStringLiteral("/nonexistent-folder/nuri.db"), QStringLiteral("init")}, &out), 1);
            QVERIFY(!QFileInfo::exists(QStringLiteral("/nonexistent-folder")));
        } else {
            QCOMPARE(run({QStringLiteral("--pg-host"), QStringLiteral("127.0.0.1"), QStringLiteral("--pg-port"), QStringLiteral("1"), QStringLiteral("init")}, &out), 1);
        }
        QVERIFY2(out.contains(QStringLiteral("error:")), qPrintable(out));
    }

    // backup and restore from the command line: a copy that puts back what
    // was there; on a server both are refused, pointing at pg_dump.
    void backupAndRestore()
    {
        TestDb db;
        QString out;
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.db"));
        // On a server, backup exits 2, names pg_dump, and leaves no file. The early return skips
        // the restore half, which only the embedded file supports.
        if (TestDb::engine() != QLatin1String("sqlite")) {
            QCOMPARE(run(target(db) << QStringLiteral("backup") << copy, &out), 2);
            QVERIFY2(out.contains(QStringLiteral("pg_dump")), qPrintable(out));
            QVERIFY(!QFileInfo::exists(copy));
            return;
        }
        QCOMPARE(run(target(db) << QStringLiteral("demo"), &out), 0);
        // backup with no file name exits 2, before anything is copied.
        QCOMPARE(run(target(db) << QStringLiteral("backup"), &out), 2); // no file named
        QCOMPARE(run(target(db) << QStringLiteral("backup") << copy, &out), 0);
        Connection c = db.open();
        // The member count is taken before every member row is deleted, so the restore has to
        // bring back exactly this number.
        const int members = c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt();
        c.exec(QStringLiteral("DELETE FROM DISTRIBU"));
        c.close();
        // A backup file that does not exist is refused with exit 1 and the Korean message. This
        // happens while no test connection is open, because c was closed above.
        QCOMPARE(run(target(db) << QStringLiteral("restore") << dir.filePath(QStringLiteral("none.db")), &out), 1);
        QVERIFY2(out.contains(QStringLiteral("백업 파일이 없습니다")), qPrintable(out));
        QCOMPARE(run(target(db) << QStringLiteral("restore") << copy, &out), 0);
        c = db.open();
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt(), members);
        c.close();
    }

    void embeddedDatabaseAppearsOnlyWhenComplete()
    {
        if (TestDb::engine() != QLatin1String("sqlite"))
            QSKIP("embedded database only");
        QTemporaryDir dir;
        ConnectionSettings s;
        s.sqlitePath = dir.filePath(QStringLiteral("nuri.db"));
        // the progress window hears the start, steps that only go forward, and the end
        QList<int> heard;
        // Every progress value reaches the lambda, which captures heard by reference. With these
        // arguments, the new file comes back with more than 100 members.
        Connection c = Setup::openDatabase(s, QStringLiteral("client"), QDate(2026, 12, 12), true, [&](int p) { heard << p; });
        QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt() > 100);
        // Needs at least four reports, starting at 0 and ending at 100. On failure, the number of
        // reports is printed.
        QVERIFY2(heard.size() > 3 && heard.first() == 0 && heard.last() == 100, qPrintable(QString::number(heard.size())));
        // is_sorted accepts repeated values, so progress may stall but must never go back.
        QVERIFY(std::is_sorted(heard.cbegin(), heard.cend()));
        c.close();
        // After close, the folder holds the database file alone, with no leftover side or
        // temporary files.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("nuri.db")});

        // A missing folder creates nothing and names the folder.
        s.sqlitePath = dir.filePath(QStringLiteral("missing/nuri.db"));
        // If openDatabase returns instead of throwing, QFAIL ends the test. The DbError text must
        // name the missing folder, and the folder must still not exist afterwards.
        try {
            Setup::openDatabase(s, QStringLiteral("client"));
            QFAIL("opened");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("missing")), qPrintable(e.text()));
        }
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    }

    void olderEmbeddedDatabaseIsCompletedAtStart()
    {
        if (TestDb::engine() != QLatin1String("sqlite"))
            QSKIP("embedded database only");
        QTemporaryDir dir;
        ConnectionSettings s;
        s.sqlitePath = dir.filePath(QStringLiteral("old.db"));
        {
            // Builds the full current schema, then replaces BANK with a two-column table that has
            // no B_CHECK. Setup::openDatabase must add that column back when it opens the file.
            Connection c = Connection::open(s, QStringLiteral("old"));
            Schema::ensure(c);
            c.execRaw(QStringLiteral("DROP TABLE BANK"));
            c.execRaw(QStringLiteral("CREATE TABLE BANK (B_CODE VARCHAR(2) PRIMARY KEY, B_NAME VARCHAR(20))"));
            c.close();
        }
        Connection c = Setup::openDatabase(s, QStringLiteral("client"));
        QVERIFY(Schema::existingColumns(c, QStringLiteral("BANK")).contains(QStringLiteral("B_CHECK")));
        c.close();
    }

    // export writes the tables that have rows; import loads them into an
    // empty database once (exit 0), and a second time refuses (exit 1) with
    // the reason.
    void exportThenImport()
    {
        // Two TestDb objects give two separate databases: one to export from and one to import
        // into.
        TestDb from, to;
        QTemporaryDir dir;
        QString out;
        QCOMPARE(run(target(from) << QStringLiteral("init"), &out), 0);
        QCOMPARE(run(target(from) << QStringLiteral("demo"), &out), 0);
        QCOMPARE(run(target(from) << QStringLiteral("export") << dir.path(), &out), 0);
        QVERIFY2(out.contains(QStringLiteral("SSODT.csv")), qPrintable(out));
        QCOMPARE(run(target(to) << QStringLiteral("init"), &out), 0);
        QCOMPARE(run(target(to) << QStringLiteral("import") << dir.path(), &out), 0);
        QVERIFY2(out.contains(QStringLiteral("모두 넣었습니다")), qPrintable(out));
        // A second import into the now-filled database exits 1 with the Korean reason. Import with
        // no folder named exits 2.
        QCOMPARE(run(target(to) << QStringLiteral("import") << dir.path(), &out), 1);
        QVERIFY2(out.contains(QStringLiteral("이미 자료가 있습니다")), qPrintable(out));
        QCOMPARE(run(target(to) << QStringLiteral("import"), &out), 2); // no folder
    }

    void serverDatabaseWithoutSchemaIsRefused()
    {
        TestDb db;
        // In the embedded case, a table the program does not know is created first, so the file is
        // not empty yet still has no schema. A server database is left as TestDb provides it.
        if (db.settings.profile == QLatin1String("sqlite")) {
            Connection c = db.open();
            c.execRaw(QStringLiteral("CREATE TABLE X (A INTEGER)"));
            c.close();
        }
        try {
            Setup::openDatabase(db.settings, QStringLiteral("client"));
            QFAIL("opened");
        } catch (const DbError &e) {
            // The refusal must tell the user to run nuri-admin init.
            QVERIFY2(e.text().contains(QStringLiteral("nuri-admin init")), qPrintable(e.text()));
        }
    }
};

// The tests need an event loop but no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestAdminTool)
#include "tst_admin_tool.moc"
