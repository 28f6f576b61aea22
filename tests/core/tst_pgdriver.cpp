/*
 * Integration tests of the PostgreSQL driver behind Connection. They run only when a test database
 * is configured and its engine is postgres. Each value type is bound to a named placeholder, cast
 * on the server and read back, both on the shared connection and on a pooled one opened for the
 * row. Other slots check that NULL survives, that server errors reach DbError and leave the
 * connection usable, that a pooled connection leaves no prepared statement or session setting
 * behind, and that the statement timeout cuts a long sleep short.
 */
#include "core/database.h"
#include "core/pgdriver.h"
#include "testdb.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QtTest>
#include <libpq-fe.h>

using namespace Qt::StringLiterals;

// The server's own connection: what a statement sent around the driver sees
// (the session as the server keeps it between transactions).
static QString bareSetting(const Connection &c, const char *name)
{
    // PQexec goes straight to the libpq connection under the driver, past whatever Connection adds
    // to each statement, so SHOW reports the session's own value. A failed result gives "?", and
    // the result is freed in both cases.
    PGresult *r = PQexec(PgDriver::of(c.db())->conn(), (QByteArray("SHOW ") + name).constData());
    const QString v = PQresultStatus(r) == PGRES_TUPLES_OK ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : u"?"_s;
    PQclear(r);
    return v;
}

class TestPgDriver : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // The shared settings are copied, so c is untouched. Every caller closes the returned
    // connection itself.
    Connection openPooled(const QString &name, int timeoutSec = 300) const
    {
        ConnectionSettings s = db->settings;
        s.pooled = true;
        s.statementTimeoutSec = timeoutSec;
        return Connection::open(s, name);
    }

private slots:
    // The engine check comes before the TestDb is made, so on another engine the case is skipped
    // before anything is opened.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        if (TestDb::engine() != QLatin1String("postgres"))
            QSKIP("the server's driver");
        db = std::make_unique<TestDb>();
        c = db->open();
    }
    void cleanupTestCase() { c.close(); }

    // What a screen binds comes back as the same value and kind.
    void valuesComeBackAsBound_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("int") << u"INTEGER"_s << QVariant(-42) << QVariant(-42);
        QTest::newRow("bigint") << u"BIGINT"_s << QVariant(qlonglong(9000000000LL)) << QVariant(qlonglong(9000000000LL));
        QTest::newRow("numeric") << u"NUMERIC(12,2)"_s << QVariant(1234.5) << QVariant(1234.5);
        QTest::newRow("numeric from text") << u"NUMERIC(12,0)"_s << QVariant(u"300000"_s) << QVariant(300000.0);
        QTest::newRow("double") << u"DOUBLE PRECISION"_s << QVariant(0.1) << QVariant(0.1);
        QTest::newRow("bool") << u"BOOLEAN"_s << QVariant(true) << QVariant(true);
        QTest::newRow("korean") << u"VARCHAR(20)"_s << QVariant(u"김가람 ‘외’"_s) << QVariant(u"김가람 ‘외’"_s);
        QTest::newRow("quotes and placeholders") << u"TEXT"_s << QVariant(u"it's ? :X $1"_s) << QVariant(u"it's ? :X $1"_s);
        QTest::newRow("empty text") << u"TEXT"_s << QVariant(u""_s) << QVariant(u""_s);
        QTest::newRow("date") << u"DATE"_s << QVariant(QDate(2026, 12, 14)) << QVariant(QDate(2026, 12, 14));
        QTest::newRow("timestamp") << u"TIMESTAMP"_s << QVariant(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5, 123)))
                                   << QVariant(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5, 123)));
        QTest::newRow("bytes") << u"BYTEA"_s << QVariant(QByteArray("a\0b\xff'", 5)) << QVariant(QByteArray("a\0b\xff'", 5));
    }
    void valuesComeBackAsBound()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        // Each row runs first on the shared connection and then on a fresh pooled one. The type id
        // is compared as well as the value, so a numeric read back as text or a bigint read as int
        // fails. The second column shows the bound value did not arrive as NULL. The "numeric from
        // text" row expects the server's numeric to come back as a double.
        for (bool pooled : {false, true}) {
            Connection on = pooled ? openPooled(u"pooled"_s) : c;
            QSqlQuery q = on.exec(u"SELECT CAST(:V AS %1), CAST(:V AS %1) IS NULL"_s.arg(type), {{u":V"_s, value}});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).typeId(), expected.typeId());
            QCOMPARE(q.value(0), expected);
            QCOMPARE(q.value(1).toBool(), false);
            if (pooled)
                on.close();
        }
    }

    void nullStaysNull()
    {
        // A null QVariant must reach the server as SQL NULL in both uses of :V, not as 0 or an
        // empty string.
        QSqlQuery q = c.exec(u"SELECT CAST(:V AS INTEGER) IS NULL, CAST(:V AS INTEGER)"_s, {{u":V"_s, QVariant()}});
        QVERIFY(q.next());
        QVERIFY(q.value(0).toBool());
        QVERIFY(q.isNull(1));
        // the record names the columns as the server does
        QCOMPARE(q.record().fieldName(1), u"int4"_s);
    }

    void failuresCarryTheServersWords()
    {
        for (bool pooled : {false, true}) {
            Connection on = pooled ? openPooled(u"pooled"_s) : c;
            // The bound text cannot be cast to INTEGER, so the server refuses it. exec must throw
            // a DbError that carries the server's message, and the message is printed if the check
            // fails.
            try {
                on.exec(u"SELECT CAST(:V AS INTEGER)"_s, {{u":V"_s, u"열둘"_s}});
                QFAIL("a number that is no number was taken");
            } catch (const DbError &e) {
                QVERIFY2(e.text().contains(u"invalid input syntax for type integer"_s), qPrintable(e.text()));
            }
            // the connection serves the next statement
            QCOMPARE(on.scalar(u"SELECT 1 + :N"_s, {{u":N"_s, 1}}).toInt(), 2);
            if (pooled)
                on.close();
        }
    }

    // Through a pooler nothing of one workstation stays on a server
    // connection: no prepared statement, no setting of the session; the
    // settings hold for every statement all the same, in a transaction and
    // outside one.
    void pooledLeavesNothingOnTheServer()
    {
        // A 7-second timeout can be told apart from the server default in the checks below.
        Connection p = openPooled(u"pooled"_s, 7);
        ownerDdl(c, u"CREATE TABLE POOLED_T (K INTEGER PRIMARY KEY, V VARCHAR(10))"_s);
        p.execKept(u"INSERT INTO POOLED_T (K, V) VALUES (:K, :V)"_s, {{u":K"_s, 1}, {u":V"_s, u"하나"_s}});
        QCOMPARE(p.rowKept(u"SELECT V FROM POOLED_T WHERE K = :K"_s, {{u":K"_s, 1}}).value(0).toString(), u"하나"_s);
        QCOMPARE(p.rowsKept(u"SELECT K FROM POOLED_T WHERE K >= :K"_s, {{u":K"_s, 1}}).size(), 1);
        // A count of zero shows the Kept calls left no named statement on the server connection.
        QCOMPARE(p.scalar(u"SELECT COUNT(*) FROM pg_prepared_statements"_s).toInt(), 0);

        const QString schema = db->settings.schema;
        const auto seen = [&] {
            return QStringList{p.scalar(u"SELECT current_setting('search_path')"_s).toString(),
                               p.scalar(u"SELECT current_setting('statement_timeout')"_s).toString()};
        };
        // With no schema configured, search_path must equal the session's own value; otherwise it
        // is the quoted schema name.
        const QStringList expected{schema.isEmpty() ? bareSetting(p, "search_path") : u"\"%1\""_s.arg(schema), u"7s"_s};
        QCOMPARE(seen(), expected);
        p.begin();
        QCOMPARE(seen(), expected);
        p.execKept(u"UPDATE POOLED_T SET V = :V WHERE K = :K"_s, {{u":K"_s, 1}, {u":V"_s, u"둘"_s}});
        p.commit();
        QCOMPARE(c.scalar(u"SELECT V FROM POOLED_T WHERE K = 1"_s).toString(), u"둘"_s);
        // After commit, the raw session holds neither the 7s timeout nor the schema, so both were
        // applied per statement or transaction and not set on the session.
        QVERIFY(bareSetting(p, "statement_timeout") != u"7s"_s);
        if (!schema.isEmpty())
            QVERIFY(!bareSetting(p, "search_path").contains(schema));
        p.close();
        ownerDdl(c, u"DROP TABLE POOLED_T"_s);
    }

    // The statement timeout stops a statement on its own and inside a save.
    void pooledTimeoutStopsLongStatements()
    {
        // A 1-second timeout meets a 5-second sleep. The exec must throw and the elapsed time must
        // stay under 4 seconds, first alone and then inside begin/rollback, and the connection
        // must answer SELECT 1 afterwards.
        Connection p = openPooled(u"pooled"_s, 1);
        for (bool inTransaction : {false, true}) {
            QElapsedTimer t;
            t.start();
            if (inTransaction)
                p.begin();
            QVERIFY_THROWS_EXCEPTION(DbError, p.exec(u"SELECT pg_sleep(:S)"_s, {{u":S"_s, 5}}));
            if (inTransaction)
                p.rollback();
            QVERIFY2(t.elapsed() < 4000, qPrintable(QString::number(t.elapsed())));
            QCOMPARE(p.scalar(u"SELECT 1"_s).toInt(), 1);
        }
        p.close();
    }
};

QTEST_GUILESS_MAIN(TestPgDriver)
#include "tst_pgdriver.moc"
