/*
 * Gives each test its own database: an SQLite file in a temporary folder, or on PostgreSQL a
 * freshly named schema that the destructor drops again. When a client role is configured, the
 * owner makes the tables and the tests then connect as that role. Work that needs owner rights
 * goes through g_owner, a copy of the owner's settings taken by the newest TestDb. ownerDdl and
 * FaultTrigger therefore rely on a TestDb having been constructed first. The remaining functions
 * set who is logged in.
 */
#include "testdb.h"

#include "core/appcontext.h"

#include "schema/schema.h"
#include "server/demodata.h"

#include <QCoreApplication>
#include <QUuid>

namespace {

ConnectionSettings pgBase()
{
    ConnectionSettings s;
    s.profile = QStringLiteral("postgres");
    s.host = qEnvironmentVariable("NURI_PG_HOST");
    s.port = qEnvironmentVariableIntValue("NURI_PG_PORT");
    // qEnvironmentVariableIntValue returns 0 for an unset or non-numeric variable, which falls
    // back to 5432.
    if (!s.port)
        s.port = 5432;
    s.user = qEnvironmentVariable("NURI_PG_USER", QStringLiteral("nuri"));
    s.database = qEnvironmentVariable("NURI_PG_DATABASE", QStringLiteral("nuri_test"));
    s.password = qEnvironmentVariable("NURI_PG_PASSWORD");
    // NURI_PG_POOLING=transaction: the suites go through a transaction-pooling
    // pooler (NURI_PG_HOST/PORT name the pooler)
    s.pooled = qEnvironmentVariable("NURI_PG_POOLING") == QLatin1String("transaction");
    // NURI_PG_READ_HOST/PORT: a hot standby of the server serves the lists
    s.readHost = qEnvironmentVariable("NURI_PG_READ_HOST");
    // The read port has no fallback and stays 0 when unset.
    s.readPort = qEnvironmentVariableIntValue("NURI_PG_READ_PORT");
    return s;
}

// NURI_PG_CLIENT_ROLE: the suites connect as that role, the workstations'
// one, which may only read and write rows; the schema is made and changed by
// the owner (NURI_PG_USER).
QString clientRole() { return qEnvironmentVariable("NURI_PG_CLIENT_ROLE"); }

ConnectionSettings g_owner; // the owner's settings of the newest test database

} // namespace

QString TestDb::engine()
{
    return qEnvironmentVariable("NURI_TEST_DB", QStringLiteral("sqlite"));
}

// Only a PostgreSQL engine without a host is reported; every other case counts as usable.
QString TestDb::unavailable()
{
    if (engine() == QLatin1String("postgres") && qEnvironmentVariable("NURI_PG_HOST").isEmpty())
        return QStringLiteral("PostgreSQL not configured (NURI_PG_HOST); run scripts/test.sh");
    return {};
}

TestDb::TestDb()
{
    if (engine() == QLatin1String("postgres")) {
        settings = pgBase();
        // The name is "t_" plus the first 16 of the UUID's 32 lowercase hex digits, which makes a
        // valid unquoted identifier.
        m_schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        Connection admin = Connection::open(settings, QStringLiteral("testdb-admin"));
        admin.execRaw(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
        const QString client = clientRole();
        // The default privileges are set before any table exists, because they only cover tables
        // the owner makes afterwards.
        if (!client.isEmpty()) {
            // the rights the grant gives, on every table the owner makes here
            for (const QString &sql : {QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2"),
                                       QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2"),
                                       QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT USAGE, SELECT ON SEQUENCES TO %2")})
                admin.execRaw(sql.arg(m_schema, client));
        }
        admin.close();
        settings.schema = m_schema;
        // g_owner is captured before the user switches to the client role, so later owner
        // connections still log in as the owner.
        g_owner = settings;
        if (!client.isEmpty()) {
            Connection owner = Connection::open(settings, QStringLiteral("testdb-owner"));
            Schema::ensure(owner);
            // The default grants also gave the client write rights on AUDIT_LOG; revoking them
            // leaves that table with SELECT only.
            owner.execRaw(QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON AUDIT_LOG FROM %1").arg(client));
            owner.close();
            settings.user = client;
        }
    } else {
        m_dir = std::make_unique<QTemporaryDir>();
        settings.profile = QStringLiteral("sqlite");
        settings.sqlitePath = m_dir->filePath(QStringLiteral("test.db"));
    }
}

TestDb::~TestDb()
{
    // Only the PostgreSQL path sets m_schema. CASCADE removes the schema's tables as well, and any
    // error is swallowed so the destructor never throws.
    if (!m_schema.isEmpty()) {
        try {
            ConnectionSettings s = pgBase();
            Connection admin = Connection::open(s, QStringLiteral("testdb-admin"));
            admin.execRaw(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
            admin.close();
        } catch (...) {
        }
    }
}

Connection TestDb::open(const QString &name) const
{
    return Connection::open(settings, name);
}

void TestDb::openDemoAsMain(const QDate &today)
{
    // The schema and demo data are in place before the connection becomes the process-wide one,
    // and the name tables are built last.
    Connection c = open(QStringLiteral("Database1"));
    Schema::ensure(c);
    DemoData::load(c, today);
    Db::setMain(c);
    AppContext().buildNameTables();
}

// Each rights row is deleted before it is inserted, so a repeated call leaves one row per screen.
// The writes go through Db::main(), which must already be set.
void actAsHeadOffice(const QStringList &screens)
{
    AppContextData &ctx = AppContext();
    ctx.LoginMode = QStringLiteral("0");
    ctx.UserNo = QStringLiteral("10000");
    ctx.UserCenter = QString();
    for (const QString &screen : screens) {
        const Params p{{QStringLiteral(":R"), ctx.UserNo}, {QStringLiteral(":P"), screen}};
        Db::main().exec(QStringLiteral("DELETE FROM TAUTHOR WHERE R_CODE = :R AND P_CODE = :P"), p);
        Db::main().exec(QStringLiteral("INSERT INTO TAUTHOR (R_CODE, P_CODE, P_RYN, P_IYN, P_MYN, P_DYN, P_PYN, P_EYN) "
                                       "VALUES (:R, :P, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"),
                        p);
    }
}

// Unlike actAsHeadOffice, this only sets the context and writes no rights rows.
void actAsCenterHead()
{
    AppContextData &ctx = AppContext();
    ctx.LoginMode = QStringLiteral("1");
    ctx.UserNo = QStringLiteral("10001");
    ctx.UserCenter = QStringLiteral("0001");
}

void ownerDdl(const Connection &c, const QString &sql)
{
    // Without a separate client role, the test's own connection logs in as the owner, so the DDL
    // runs there.
    if (c.dialect().isSQLite() || clientRole().isEmpty()) {
        c.execRaw(sql);
        return;
    }
    Connection owner = Connection::open(g_owner, QStringLiteral("ddl-owner"));
    // The owner connection is closed whether or not the statement throws, and any error is passed
    // on.
    try {
        owner.execRaw(sql);
    } catch (...) {
        owner.close();
        throw;
    }
    owner.close();
}

FaultTrigger::FaultTrigger(Connection &c, const QString &op, const QString &table, const QString &when) : m_c(c), m_table(table)
{
    // The trigger name is fixed, so only one FaultTrigger can exist at a time per connection on
    // SQLite and per table on PostgreSQL.
    if (c.dialect().isSQLite()) {
        c.execRaw(QStringLiteral("CREATE TEMP TRIGGER INJECTED BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'injected fault'); END")
                      .arg(op, table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when));
    } else {
        // a trigger is the owner's to make, also when the suite runs as the client
        const bool apart = !clientRole().isEmpty();
        Connection owner = apart ? Connection::open(g_owner, QStringLiteral("fault-owner")) : c;
        // A BEFORE row trigger that returns NULL skips the row, so the function returns OLD for
        // DELETE and NEW otherwise. This lets rows through wherever `when` is false.
        const QString row = op == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
        owner.execRaw(QStringLiteral("CREATE OR REPLACE FUNCTION INJECTED_FAULT() RETURNS trigger AS $$ BEGIN "
                                     "IF %1 THEN RAISE EXCEPTION 'injected fault'; END IF; RETURN %2; END $$ LANGUAGE plpgsql")
                          .arg(when.isEmpty() ? QStringLiteral("TRUE") : when, row));
        owner.execRaw(QStringLiteral("CREATE TRIGGER INJECTED BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION INJECTED_FAULT()").arg(op, table));
        if (apart)
            owner.close();
    }
}

// The PostgreSQL function is left in place, and the next FaultTrigger replaces it. Errors are
// swallowed so the destructor never throws.
FaultTrigger::~FaultTrigger()
{
    try {
        if (m_c.dialect().isSQLite() || clientRole().isEmpty()) {
            m_c.execRaw(m_c.dialect().isSQLite() ? QStringLiteral("DROP TRIGGER INJECTED") : QStringLiteral("DROP TRIGGER INJECTED ON %1").arg(m_table));
        } else {
            Connection owner = Connection::open(g_owner, QStringLiteral("fault-owner"));
            owner.execRaw(QStringLiteral("DROP TRIGGER INJECTED ON %1").arg(m_table));
            owner.close();
        }
    } catch (...) {
    }
}
