#include "core/querymodel.h"
#include "core/readroute.h"
#include "testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Lists read from a hot standby of the server (NURI_PG_READ_HOST/PORT; the
// test script starts one streaming from its cluster): what a workstation has
// just saved is in its next search, and reads go back to the primary when the
// standby is behind or gone.
class TestReadRoute : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;
    int next = 0;

    int save(const QString &name)
    {
        const int k = ++next;
        inTransaction(c, [&] {
            c.exec(u"INSERT INTO RR (K, NAME) VALUES (:K, :N)"_s, {{u":K"_s, k}, {u":N"_s, name}});
        });
        return k;
    }
    QStringList listed(int k)
    {
        LazyQueryModel m;
        m.setQuery(c, u"SELECT NAME FROM RR WHERE K = :K"_s, {{u":K"_s, k}});
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, 0)).toString();
        return out;
    }
    // the standby itself, as the owner (who may pause its replay)
    Connection standby() const
    {
        ConnectionSettings s = db->settings;
        s.host = s.readHost;
        if (s.readPort)
            s.port = s.readPort;
        s.readHost.clear();
        return Connection::open(s, u"the-standby"_s);
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        if (TestDb::engine() != QLatin1String("postgres") || qEnvironmentVariableIsEmpty("NURI_PG_READ_HOST"))
            QSKIP("no standby (NURI_PG_READ_HOST)");
        db = std::make_unique<TestDb>();
        c = db->open();
        ownerDdl(c, u"CREATE TABLE RR (K INTEGER PRIMARY KEY, NAME VARCHAR(20))"_s);
    }
    void init() { ReadRoute::reset(); }
    void cleanup()
    {
        // a failed test leaves the standby replaying all the same
        Connection s = standby();
        s.execRaw(u"SELECT pg_wal_replay_resume()"_s);
        s.close();
    }
    void cleanupTestCase()
    {
        ReadRoute::reset();
        c.close();
    }

    // Saved, then searched at once, again and again: the standby serves the
    // search and has the row.
    void aSaveIsInTheNextSearch()
    {
        Connection r = ReadRoute::open(c.settings(), u"reader"_s);
        QVERIFY(r.settings().standby);
        QVERIFY(r.scalar(u"SELECT pg_is_in_recovery()"_s).toBool());
        r.close();
        for (int i = 0; i < 20; ++i) {
            const QString name = u"회원%1"_s.arg(i);
            const int k = save(name);
            QCOMPARE(listed(k), QStringList{name});
        }
        QCOMPARE(ReadRoute::notice(), QString());
    }

    // A standby whose replay stands still: the search waits a moment, then
    // reads from the primary; behind by more than allowed, the status bar
    // says so; replaying again, the standby serves again.
    void aStandbyBehindLeavesTheReadsToThePrimary()
    {
        Connection s = standby();
        s.execRaw(u"SELECT pg_wal_replay_pause()"_s);
        ConnectionSettings settings = c.settings();
        settings.readMaxLagSec = 1;
        const int k = save(u"멈춘 동안"_s);
        // at once: the standby is not behind by much, but it lacks the save
        QCOMPARE(listed(k), QStringList{u"멈춘 동안"_s});
        QCOMPARE(ReadRoute::notice(), QString());
        QTest::qWait(1500);
        Connection r = ReadRoute::open(settings, u"reader"_s);
        QVERIFY(!r.settings().standby);
        QCOMPARE(r.scalar(u"SELECT NAME FROM RR WHERE K = :K"_s, {{u":K"_s, k}}).toString(), u"멈춘 동안"_s);
        QVERIFY2(ReadRoute::notice().contains(u"주 서버에서 읽습니다"_s), qPrintable(ReadRoute::notice()));
        r.close();
        QCOMPARE(listed(k), QStringList{u"멈춘 동안"_s});

        // replaying again, it serves once caught up (other suites may be
        // writing meanwhile: the usual allowance, and time to catch up)
        s.execRaw(u"SELECT pg_wal_replay_resume()"_s);
        s.close();
        settings.readMaxLagSec = c.settings().readMaxLagSec;
        QTRY_VERIFY_WITH_TIMEOUT(ReadRoute::open(settings, u"reader"_s).settings().standby, 20000);
        QCOMPARE(ReadRoute::notice(), QString());
        QSqlDatabase::removeDatabase(u"reader"_s);
    }

    // A standby that cannot be reached: the primary answers, and says why.
    void anUnreachableStandbyLeavesTheReadsToThePrimary()
    {
        ConnectionSettings settings = c.settings();
        settings.readHost = QDir::tempPath() + u"/no-standby-here"_s;
        Connection r = ReadRoute::open(settings, u"reader"_s);
        QVERIFY(!r.settings().standby);
        QVERIFY(!r.scalar(u"SELECT pg_is_in_recovery()"_s).toBool());
        QVERIFY2(ReadRoute::notice().contains(u"연결할 수 없어"_s), qPrintable(ReadRoute::notice()));
        // searches in the meantime go to the primary without trying again
        QVERIFY(ReadRoute::serves(r));
        r.close();
    }
};

QTEST_GUILESS_MAIN(TestReadRoute)
#include "tst_readroute.moc"
