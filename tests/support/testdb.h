#pragma once
#include "core/database.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

// A fresh, empty database on the engine named by NURI_TEST_DB ("sqlite" or
// "postgres"): an SQLite file in a temporary folder, or a new schema in the
// PostgreSQL test database (NURI_PG_HOST, NURI_PG_PORT, NURI_PG_USER,
// NURI_PG_DATABASE). Everything is removed again at the end.
class TestDb
{
public:
    TestDb();
    ~TestDb();

    static QString engine();      // "sqlite" or "postgres"
    // Empty when the engine is usable; otherwise why not (the test is skipped,
    // or fails when NURI_PG_REQUIRED is set).
    static QString unavailable();

    ConnectionSettings settings;  // points at this database
    Connection open(const QString &name = QStringLiteral("test")) const;
    // Creates the schema and the demo data (anchored at `today`) and makes the
    // connection the process-wide one.
    void openDemoAsMain(const QDate &today);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_schema;
};

// The demo database's head of center 0001 (member 10001), logged in at the
// center edition.
void actAsCenterHead();
// A head-office user (LoginMode "0", member 10000) with every right on the
// given screens.
void actAsHeadOffice(const QStringList &screens);

// A fault injected into the database for the life of the object: `op`
// ("INSERT", "UPDATE", "DELETE") on `table` fails with "injected fault" for
// every row, or only where `when` (an expression on NEW/OLD) holds.
class FaultTrigger
{
public:
    FaultTrigger(Connection &c, const QString &op, const QString &table, const QString &when = {});
    ~FaultTrigger();
    FaultTrigger(const FaultTrigger &) = delete;
    FaultTrigger &operator=(const FaultTrigger &) = delete;

private:
    Connection &m_c;
    QString m_table;
};

// A test's own table, trigger or function: made by the owner of the schema
// (when the suites run as the client role, on a connection of its own).
void ownerDdl(const Connection &c, const QString &sql);

// Use at the start of a test function or initTestCase().
#define TESTDB_REQUIRE()                                                         \
    do {                                                                        \
        const QString why = TestDb::unavailable();                              \
        if (!why.isEmpty()) {                                                   \
            if (qEnvironmentVariableIsSet("NURI_PG_REQUIRED"))                  \
                QFAIL(qPrintable(why));                                         \
            QSKIP(qPrintable(why));                                             \
        }                                                                       \
    } while (0)
