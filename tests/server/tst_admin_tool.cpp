#include "schema/schema.h"
#include "server/setup.h"
#include "testdb.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

class TestAdminTool : public QObject
{
    Q_OBJECT

    QStringList target(const TestDb &db)
    {
        if (db.settings.profile == QLatin1String("sqlite"))
            return {"--sqlite", db.settings.sqlitePath};
        return {"--pg-host", db.settings.host, "--pg-port", QString::number(db.settings.port), "--pg-database",
                db.settings.database, "--pg-user", db.settings.user, "--pg-schema", db.settings.schema};
    }

    int run(const QStringList &args, QString *out = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(NURI_ADMIN), args);
        if (!p.waitForFinished(600000))
            return -1;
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
        QCOMPARE(run(target(db) << "check", &out), 1);
        QCOMPARE(run(target(db) << "init", &out), 0);
        QVERIFY2(out.contains("new database"), qPrintable(out));
        QCOMPARE(run(target(db) << "init", &out), 0);
        QVERIFY2(out.contains("found schema version 1"), qPrintable(out));
        QVERIFY2(out.contains("nothing to do"), qPrintable(out));
        QCOMPARE(run(target(db) << "demo", &out), 0);
        QCOMPARE(run(target(db) << "check", &out), 0);
        QCOMPARE(run(target(db) << "demo", &out), 1); // not twice
        QVERIFY2(out.contains("error:"), qPrintable(out));
    }

    void refusedConnectionEndsWithAnError()
    {
        QString out;
        if (TestDb::engine() == QLatin1String("sqlite")) {
            QCOMPARE(run({"--sqlite", "/nonexistent-folder/nuri.db", "init"}, &out), 1);
            QVERIFY(!QFileInfo::exists("/nonexistent-folder"));
        } else {
            QCOMPARE(run({"--pg-host", "127.0.0.1", "--pg-port", "1", "init"}, &out), 1);
        }
        QVERIFY2(out.contains("error:"), qPrintable(out));
    }

    void embeddedDatabaseAppearsOnlyWhenComplete()
    {
        if (TestDb::engine() != QLatin1String("sqlite"))
            QSKIP("embedded database only");
        QTemporaryDir dir;
        ConnectionSettings s;
        s.sqlitePath = dir.filePath("nuri.db");
        Connection c = Setup::openDatabase(s, "client", QDate(2026, 12, 12));
        QVERIFY(c.scalar("SELECT COUNT(*) FROM DISTRIBU").toInt() > 100);
        c.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"nuri.db"});

        // A missing folder creates nothing and names the folder.
        s.sqlitePath = dir.filePath("missing/nuri.db");
        try {
            Setup::openDatabase(s, "client");
            QFAIL("opened");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains("missing"), qPrintable(e.text()));
        }
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    }

    void olderEmbeddedDatabaseIsCompletedAtStart()
    {
        if (TestDb::engine() != QLatin1String("sqlite"))
            QSKIP("embedded database only");
        QTemporaryDir dir;
        ConnectionSettings s;
        s.sqlitePath = dir.filePath("old.db");
        {
            Connection c = Connection::open(s, "old");
            Schema::ensure(c);
            c.execRaw("DROP TABLE BANK");
            c.execRaw("CREATE TABLE BANK (B_CODE VARCHAR(2) PRIMARY KEY, B_NAME VARCHAR(20))");
            c.close();
        }
        Connection c = Setup::openDatabase(s, "client");
        QVERIFY(Schema::existingColumns(c, "BANK").contains("B_CHECK"));
        c.close();
    }

    void serverDatabaseWithoutSchemaIsRefused()
    {
        TestDb db;
        if (db.settings.profile == QLatin1String("sqlite")) {
            Connection c = db.open();
            c.execRaw("CREATE TABLE X (A INTEGER)");
            c.close();
        }
        try {
            Setup::openDatabase(db.settings, "client");
            QFAIL("opened");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains("nuri-admin init"), qPrintable(e.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestAdminTool)
#include "tst_admin_tool.moc"
