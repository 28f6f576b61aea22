// The client role of a shared server: made and granted by the admin tool,
// it reads and writes rows and draws numbers, and the database refuses it
// everything else; more rights given by hand are reported and taken back.
#include "members/memberlogic.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "server/roles.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

// The tests run only on postgres. The role name carries the process id because roles are shared by
// the whole cluster, and it is dropped when the run ends.
class TestRoles : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    QString role;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        if (TestDb::engine() != u"postgres"_s)
            QSKIP("roles are a server's");
        db = std::make_unique<TestDb>();
        // roles belong to the whole cluster: a name of this run's own
        role = u"nuri_client_t%1"_s.arg(QCoreApplication::applicationPid());
    }
    void cleanupTestCase()
    {
        // Nothing was made if initTestCase skipped before creating the database.
        if (!db)
            return;
        Connection c = db->open(u"drop"_s);
        // DROP OWNED also revokes the role's privileges, which a role must lose before DROP ROLE
        // can remove it.
        c.execRaw(u"DROP OWNED BY %1"_s.arg(role));
        c.execRaw(u"DROP ROLE IF EXISTS %1"_s.arg(role));
        c.close();
        db.reset();
    }

    void clientRoleMayOnlyReadAndWriteRows()
    {
        Connection owner = db->open(u"owner"_s);
        Schema::ensure(owner);
        // grant returns a report of what it did, with the first entry naming the role. An
        // immediate problems() check must then find nothing.
        const QStringList done = Roles::grant(owner, role);
        QVERIFY2(done.first().contains(role), qPrintable(done.join(u'\n')));
        QCOMPARE(Roles::problems(owner, role), QStringList());
        QVERIFY2(!Roles::connectedAsWarning(owner).isEmpty(), "the test user is a superuser");

        ConnectionSettings s = db->settings;
        s.user = role;
        Connection client = Connection::open(s, u"client"_s);
        QCOMPARE(Roles::connectedAsWarning(client), QString());
        // rows: read, written, changed, removed; numbers drawn
        client.exec(u"INSERT INTO BANK (B_CODE, B_NAME) VALUES ('T1', '시험은행')"_s);
        client.exec(u"UPDATE BANK SET B_NAME = '시험' WHERE B_CODE = 'T1'"_s);
        QCOMPARE(client.scalar(u"SELECT B_NAME FROM BANK WHERE B_CODE = 'T1'"_s).toString(), u"시험"_s);
        client.exec(u"DELETE FROM BANK WHERE B_CODE = 'T1'"_s);
        // G_KEY is left for the database to fill, so this checks that the role can draw numbers
        // from the key's generator.
        client.exec(u"INSERT INTO BM_NOTICE (G_TITLE) VALUES ('번호')"_s);
        QVERIFY(client.scalar(u"SELECT MAX(G_KEY) FROM BM_NOTICE"_s).toInt() > 0);
        // everything else refused by the database, the rows untouched
        const int banks = owner.scalar(u"SELECT COUNT(*) FROM BANK"_s).toInt();
        // Each statement must fail with a permission error or an ownership error, and BANK's row
        // count must stay the same.
        for (const QString &sql : {u"DROP TABLE BANK"_s, u"TRUNCATE BANK"_s, u"ALTER TABLE BANK ADD COLUMN X INTEGER"_s,
                                   u"CREATE TABLE X_NEW (A INTEGER)"_s, u"CREATE INDEX IX_X ON BANK (B_NAME)"_s}) {
            try {
                client.execRaw(sql);
                QFAIL(qPrintable(u"allowed: "_s + sql));
            } catch (const DbError &e) {
                QVERIFY2(e.text().contains(u"permission denied"_s) || e.text().contains(u"must be owner"_s), qPrintable(e.text()));
            }
        }
        QCOMPARE(owner.scalar(u"SELECT COUNT(*) FROM BANK"_s).toInt(), banks);
        client.close();

        // rights given by hand are reported, and grant takes them back
        owner.execRaw(u"GRANT TRUNCATE ON BANK TO %1"_s.arg(role));
        owner.execRaw(u"GRANT CREATE ON SCHEMA \"%1\" TO %2"_s.arg(db->settings.schema, role));
        owner.execRaw(u"REVOKE UPDATE ON JIC FROM %1"_s.arg(role));
        const QStringList found = Roles::problems(owner, role);
        QCOMPARE(found.size(), 3);
        QVERIFY2(found.join(u'\n').contains(u"BANK에 TRUNCATE"_s), qPrintable(found.join(u'\n')));
        QVERIFY2(found.join(u'\n').contains(u"CREATE 권한"_s), qPrintable(found.join(u'\n')));
        QVERIFY2(found.join(u'\n').contains(u"JIC"_s), qPrintable(found.join(u'\n')));
        Roles::grant(owner, role);
        QCOMPARE(Roles::problems(owner, role), QStringList());
        owner.close();
    }

    // A right taken away mid-save: the database's refusal is the failure,
    // and what the save wrote before it (the numbering) is gone with it.
    void refusedSaveLeavesNothing()
    {
        Connection owner = db->open(u"owner"_s);
        Schema::ensure(owner);
        // Demo data is loaded only when DISTRIBU is empty, so tests sharing the database reuse it.
        if (owner.scalar(u"SELECT COUNT(*) FROM DISTRIBU"_s).toInt() == 0)
            DemoData::load(owner, QDate::currentDate());
        Roles::grant(owner, role);
        owner.execRaw(u"REVOKE INSERT ON DISTRIBU FROM %1"_s.arg(role));
        // The state is DISTRIBU's row count plus every TJUNPYO row. Numbers the save drew before
        // its DISTRIBU insert is refused must be rolled back with it.
        auto state = [&] {
            QStringList rows;
            QSqlQuery q = owner.exec(u"SELECT V_GUBUN, V_DATE, V_ONO FROM TJUNPYO ORDER BY 1, 2"_s);
            while (q.next())
                rows << q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
            return owner.scalar(u"SELECT COUNT(*) FROM DISTRIBU"_s).toString() + u"|"_s + rows.join(u',');
        };
        const QString before = state();

        ConnectionSettings s = db->settings;
        s.user = role;
        Connection client = Connection::open(s, u"client"_s);
        Record r;
        r.insert(u"P_NO"_s, u"10001"_s);
        r.insert(u"P_NAME_H"_s, u"김하늘"_s);
        r.insert(u"D_NAME_H"_s, u"권한시험"_s);
        r.insert(u"D_CENTER"_s, u"0001"_s);
        r.insert(u"D_CENAME"_s, u"강남센터"_s);
        r.insert(u"D_IDNO"_s, u"      -       "_s);
        r.insert(u"D_DATE"_s, u"2026/12/14"_s);
        r.insert(u"D_USEYN"_s, u"N"_s);
        try {
            inTransaction(client, [&] { MemberLogic::save(client, r, DialogMode::New, u"10001"_s); });
            QFAIL("saved without the right to insert");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(u"permission denied"_s), qPrintable(e.text()));
        }
        client.close();
        QCOMPARE(state(), before);
        // Restores INSERT on DISTRIBU, so later tests see the role's normal rights.
        Roles::grant(owner, role);
        owner.close();
    }

    // The workstations' role leaves the history through the owner's triggers,
    // and may read it, but never write, change or take away a row of it.
    void historyIsReadOnlyForTheClient()
    {
        Connection owner = db->open(u"owner"_s);
        Schema::ensure(owner);
        if (owner.scalar(u"SELECT COUNT(*) FROM DISTRIBU"_s).toInt() == 0)
            DemoData::load(owner, QDate::currentDate());
        Roles::grant(owner, role);
        ConnectionSettings s = db->settings;
        s.user = role;
        Connection client = Connection::open(s, u"client"_s);
        // The actor's first field is what the audit row records as A_UID. The client's update goes
        // through the owner's triggers.
        client.setActor({u"center01"_s, u"10001"_s, u"0001"_s, u"10.0.0.9"_s, u"pc"_s});
        // The highest sequence number before the update is taken, so only rows written by it are
        // read.
        const qint64 seq = owner.scalar(u"SELECT COALESCE(MAX(A_SEQ), 0) FROM AUDIT_LOG"_s).toLongLong();
        client.exec(u"UPDATE DISTRIBU SET D_REM = 'by the client' WHERE D_NO = '10001'"_s);
        QCOMPARE(client.scalar(u"SELECT A_UID FROM AUDIT_LOG WHERE A_SEQ > :S"_s, {{u":S"_s, seq}}).toString(), u"center01"_s);
        // Direct writes of any kind to AUDIT_LOG must fail with a permission error, even though
        // the triggers can write it.
        for (const QString &sql : {u"INSERT INTO AUDIT_LOG (A_TABLE) VALUES ('X')"_s, u"UPDATE AUDIT_LOG SET A_UID = 'x'"_s,
                                   u"DELETE FROM AUDIT_LOG"_s}) {
            try {
                client.exec(sql);
                QFAIL(qPrintable(sql));
            } catch (const DbError &e) {
                QVERIFY2(e.text().contains(u"permission denied"_s), qPrintable(e.text()));
            }
        }
        QVERIFY(Roles::problems(owner, role).isEmpty());
        // One extra DELETE right must be reported in problems() and then taken back by grant().
        owner.execRaw(u"GRANT DELETE ON AUDIT_LOG TO %1"_s.arg(role));
        QVERIFY2(Roles::problems(owner, role).join(u"\n"_s).contains(u"AUDIT_LOG에 DELETE"_s), qPrintable(Roles::problems(owner, role).join(u"\n"_s)));
        Roles::grant(owner, role);
        client.close();
        owner.close();
    }

    // init --owner-role: the schema's tables, sequences and the history's
    // functions pass from the superuser to a role of their own; the notes
    // about a superuser owner go; the workstations' saves still leave their
    // history (the functions now run as that owner).
    void ownerRoleHoldsTheSchema()
    {
        const QString ownerRole = u"nuri_owner_t%1"_s.arg(QCoreApplication::applicationPid());
        {
            // A separate database of its own keeps the ownership change away from the one the
            // other tests share.
            TestDb own;
            Connection c = own.open(u"admin"_s);
            Schema::ensure(c);
            DemoData::load(c, QDate::currentDate());
            QVERIFY(c.scalar(u"SELECT rolsuper FROM pg_roles WHERE rolname = current_user"_s).toBool());
            QVERIFY2(Roles::ownerNotes(c).join(u"\n"_s).contains(u"슈퍼유저"_s), qPrintable(Roles::ownerNotes(c).join(u"\n"_s)));
            Roles::makeOwner(c, ownerRole);
            // No table in the current schema may be left with any owner other than the new role.
            // The same holds for the audit functions below.
            QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema() AND tableowner <> :R"_s,
                              {{u":R"_s, ownerRole}})
                         .toInt(),
                     0);
            QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON (n.oid = p.pronamespace) "
                              "WHERE n.nspname = current_schema() AND p.proname LIKE 'audit%' AND pg_get_userbyid(p.proowner) <> :R"_s,
                              {{u":R"_s, ownerRole}})
                         .toInt(),
                     0);
            QVERIFY(Roles::ownerNotes(c).isEmpty());
            Roles::grant(c, role);
            ConnectionSettings s = own.settings;
            s.user = role;
            Connection client = Connection::open(s, u"client"_s);
            const qint64 seq = c.scalar(u"SELECT COALESCE(MAX(A_SEQ), 0) FROM AUDIT_LOG"_s).toLongLong();
            client.exec(u"UPDATE DISTRIBU SET D_REM = 'after the owner changed' WHERE D_NO = '10001'"_s);
            // After the ownership change, one client update still writes exactly one audit row.
            QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM AUDIT_LOG WHERE A_SEQ > :S"_s, {{u":S"_s, seq}}).toInt(), 1);
            // a superuser owner is refused
            QVERIFY_THROWS_EXCEPTION(DbError, Roles::makeOwner(c, c.scalar(u"SELECT current_user"_s).toString()));
            client.close();
            c.close();
        }
        // The owner role is cluster-wide, so it is dropped through the shared database once the
        // separate one is released.
        Connection c = db->open(u"drop-owner"_s);
        c.execRaw(u"DROP OWNED BY %1"_s.arg(ownerRole));
        c.execRaw(u"DROP ROLE IF EXISTS %1"_s.arg(ownerRole));
        c.close();
    }

    void namesAreIdentifiersOnly()
    {
        Connection owner = db->open(u"owner"_s);
        // Rejected names include text with a statement, upper case, a leading digit and an empty
        // name. validName must refuse each, and grant must throw rather than run SQL with it.
        for (const QString &bad : {u"x; DROP TABLE BANK"_s, u"Client"_s, u"1abc"_s, QString()}) {
            QVERIFY(!Roles::validName(bad));
            QVERIFY_THROWS_EXCEPTION(DbError, Roles::grant(owner, bad));
        }
        owner.close();
    }
};

QTEST_GUILESS_MAIN(TestRoles)
#include "tst_roles.moc"
