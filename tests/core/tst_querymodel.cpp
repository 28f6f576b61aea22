#include "core/pgstream.h"
#include "core/querymodel.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QtTest>

class TestQueryModel : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        ownerDdl(c, QStringLiteral("CREATE TABLE L (K INTEGER PRIMARY KEY, NAME VARCHAR(20), AMT DOUBLE PRECISION)"));
        inTransaction(c, [&] {
            for (int i = 1; i <= 1000; ++i)
                c.exec(QStringLiteral("INSERT INTO L (K, NAME, AMT) VALUES (:K, :N, :A)"),
                       {{QStringLiteral(":K"), i}, {QStringLiteral(":N"), QStringLiteral("이름%1").arg(i)}, {QStringLiteral(":A"), i * 10.0}});
        });
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void placeholdersBecomePositional()
    {
        QStringList names;
        QCOMPARE(PgStream::toPositional(QStringLiteral("SELECT ':X', \"a:b\" FROM T WHERE A = :CD1 AND B = :CD2 OR C = :CD1 AND D = CAST(E AS INT)"), &names),
                 QStringLiteral("SELECT ':X', \"a:b\" FROM T WHERE A = $1 AND B = $2 OR C = $1 AND D = CAST(E AS INT)"));
        QCOMPARE(names, (QStringList{QStringLiteral(":CD1"), QStringLiteral(":CD2")}));
    }

    void rowsArriveInBatchesAsTheViewAsks()
    {
        LazyQueryModel m;
        m.setBatchSize(100);
        m.setQuery(c, QStringLiteral("SELECT K, NAME, AMT FROM L WHERE K <= :MAX ORDER BY K"), {{QStringLiteral(":MAX"), 950}});
        QCOMPARE(m.rowCount(), 100);
        QCOMPARE(m.columnCount(), 3);
        QVERIFY(m.canFetchMore());
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        for (int i = 0; i < 20 && m.canFetchMore(); ++i)
            m.fetchMore();
        QCOMPARE(m.rowCount(), 950);
        QVERIFY(!m.canFetchMore());
        QCOMPARE(inserted.count(), 9);
        QCOMPARE(m.value(949, QStringLiteral("name")).toString(), QStringLiteral("이름950"));
    }

    void otherStatementsBetweenBatchesDoNotCutTheList()
    {
        LazyQueryModel m;
        m.setBatchSize(100);
        m.setQuery(c, QStringLiteral("SELECT K FROM L ORDER BY K"));
        // the screen meanwhile loads a record and saves something
        QCOMPARE(c.scalar(QStringLiteral("SELECT NAME FROM L WHERE K = 7")).toString(), QStringLiteral("이름7"));
        inTransaction(c, [&] { c.exec(QStringLiteral("UPDATE L SET AMT = AMT WHERE K = 1")); });
        while (m.canFetchMore())
            m.fetchMore();
        QCOMPARE(m.rowCount(), 1000);
        QCOMPARE(m.value(999, QStringLiteral("K")).toInt(), 1000);
    }

    void totalsComeFromTheDatabaseNotTheRowsRead()
    {
        LazyQueryModel m;
        m.setBatchSize(50);
        m.setQuery(c, QStringLiteral("SELECT K, NAME, AMT FROM L WHERE NAME LIKE :N ORDER BY K"), {{QStringLiteral(":N"), QStringLiteral("이름1%")}});
        QCOMPARE(m.rowCount(), 50);
        const LazyQueryModel::Totals t = m.totals({QStringLiteral("AMT")});
        QCOMPARE(t.count, qint64(1 + 10 + 100 + 1)); // 1, 10-19, 100-199, 1000
        double sum = 1 * 10.0 + 1000 * 10.0;
        for (int i = 10; i <= 19; ++i)
            sum += i * 10.0;
        for (int i = 100; i <= 199; ++i)
            sum += i * 10.0;
        QCOMPARE(t.sums.value(QStringLiteral("AMT")), sum);
    }

    // The footer's totals run on a connection of their own after the first
    // rows are there; running the search again stops a total that is still
    // being computed, so the new one is not held up behind it.
    void totalsFollowTheRowsAndARerunCancelsThem()
    {
        LazyQueryModel m;
        QList<Totals> got;
        connect(&m, &LazyQueryModel::totalsReady, this, [&](const Totals &t, const QString &error) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            got << t;
        });
        // about 300 million rows: counting them takes far longer than the wait below
        const QString endless = QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 300000000) "
                                               "SELECT X FROM N");
        m.setQuery(c, endless);
        QCOMPARE(m.rowCount(), 256); // the first rows are there at once
        m.requestTotals({});
        QVERIFY(m.totalsPending());
        QTest::qWait(300); // the total is running now
        m.setQuery(c, QStringLiteral("SELECT K, AMT FROM L WHERE K <= 20"));
        QVERIFY(!m.totalsPending());
        m.requestTotals({QStringLiteral("AMT")});
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 1, 8000);
        QCOMPARE(got.first().count, qint64(20));
        QCOMPARE(got.first().sums.value(QStringLiteral("AMT")), 2100.0);
        QTest::qWait(200);
        QCOMPARE(got.size(), 1); // the cancelled one never reports
    }

    // A list with a footer starts its totals with the search itself: they
    // are on their way when the first rows show, and kept once they come. A
    // search whose rows all came in the first batch, or that failed, leaves
    // no total running.
    void totalsStartWithTheSearch()
    {
        LazyQueryModel m;
        m.setBatchSize(50);
        m.setTotalsAlongside({QStringLiteral("AMT")}, true);
        QSignalSpy ready(&m, &LazyQueryModel::totalsReady);
        m.setQuery(c, QStringLiteral("SELECT K, AMT FROM L WHERE K <= :MAX ORDER BY K"), {{QStringLiteral(":MAX"), 950}});
        QCOMPARE(m.rowCount(), 50);
        QVERIFY(m.totalsPending());
        QVERIFY(!m.knownTotals());
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 8000);
        QVERIFY(m.knownTotals());
        QCOMPARE(m.knownTotals()->count, qint64(950));
        QCOMPARE(m.knownTotals()->sums.value(QStringLiteral("AMT")), 10.0 * 950 * 951 / 2);

        m.setQuery(c, QStringLiteral("SELECT K, AMT FROM L WHERE K <= 20"));
        QVERIFY(!m.knownTotals());
        QVERIFY(!m.totalsPending());
        QVERIFY_THROWS_EXCEPTION(DbError, m.setQuery(c, QStringLiteral("SELECT NOPE FROM L")));
        QVERIFY(!m.totalsPending());
        QTest::qWait(200);
        QCOMPARE(ready.count(), 1);

        // a summary's groups come first, its totals when asked for;
        // through a pooler its groups come all at once (the server holds
        // them already, and a half-read result would hold its connection)
        m.setQuery(c, QStringLiteral("SELECT K - (K / 100) * 100 G, SUM(AMT) AMT FROM L GROUP BY K - (K / 100) * 100 ORDER BY G"));
        QCOMPARE(m.rowCount(), c.settings().pooled ? 100 : 50);
        QCOMPARE(m.canFetchMore(), !c.settings().pooled);
        QVERIFY(!m.totalsPending());

        m.setTotalsAlongside({QStringLiteral("AMT")}, false);
        m.setQuery(c, QStringLiteral("SELECT K, AMT FROM L ORDER BY K"));
        QVERIFY(!m.totalsPending());
    }

    // On PostgreSQL a list reads through a cursor in a read-only
    // transaction of its own: read to its end, cancelled or failed, the
    // transaction is over and the connection serves the next statement.
    void cursorEndsItsTransaction()
    {
        if (!c.dialect().isPostgres())
            QSKIP("a PostgreSQL reader");
        // the planner knows the table's size: a long result goes through a cursor
        ownerDdl(c, QStringLiteral("ANALYZE L"));
        Connection r = db->open(QStringLiteral("cursor-reader"));
        const auto inReadOnly = [&] { return r.scalar(QStringLiteral("SELECT current_setting('transaction_read_only')")).toString() == QLatin1String("on"); };
        // (the statement asking is an unnamed portal of its own)
        const auto cursors = [&] { return r.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_cursors WHERE name <> ''")).toInt(); };
        {
            PgStream s;
            s.startCursor(r, QStringLiteral("SELECT K, NAME FROM L WHERE K <= :MAX ORDER BY K"), {{QStringLiteral(":MAX"), 950}}, 100);
            QCOMPARE(s.fieldNames(), (QStringList{QStringLiteral("k"), QStringLiteral("name")}));
            int n = 0;
            for (; n < 150 && s.next(); ++n)
                QCOMPARE(s.value(0).toInt(), n + 1);
            QCOMPARE(s.value(1).toString(), QStringLiteral("이름150"));
            QVERIFY(inReadOnly());
            QCOMPARE(cursors(), 1);
            while (s.next())
                ++n;
            QCOMPARE(n, 950);
            QVERIFY(!inReadOnly());
            QCOMPARE(cursors(), 0);

            s.startCursor(r, QStringLiteral("SELECT K FROM L ORDER BY K"), {}, 100);
            QVERIFY(s.next());
            s.cancel();
            QVERIFY(!inReadOnly());
            QCOMPARE(cursors(), 0);

            s.startCursor(r, QStringLiteral("SELECT K FROM L WHERE K < 0"), {}, 100);
            QVERIFY(!s.next());
            QVERIFY(!inReadOnly());

            QVERIFY_THROWS_EXCEPTION(DbError, s.startCursor(r, QStringLiteral("SELECT NOPE FROM L"), {}, 100));
            QVERIFY(!inReadOnly());
            // a statement failing between batches ends it too
            s.startCursor(r, QStringLiteral("SELECT 1 / (300 - K) FROM L ORDER BY K"), {}, 100);
            QVERIFY_THROWS_EXCEPTION(DbError, [&] { while (s.next()) {} }());
            QVERIFY(!inReadOnly());
            QCOMPARE(cursors(), 0);
        }
        r.close();
    }

    // A result read whole walks like a stream: every row in order with its
    // values, nothing before the first next(), an empty result, a failing
    // statement reported with the connection free for the next one, and a
    // stream started over a half-read one.
    void wholeResultReadsLikeAStream()
    {
        if (!c.dialect().isPostgres())
            QSKIP("a PostgreSQL reader");
        PgStream s;
        s.startWhole(c, QStringLiteral("SELECT K, NAME FROM L WHERE K <= :MAX ORDER BY K"), {{QStringLiteral(":MAX"), 300}});
        QCOMPARE(s.fieldNames(), (QStringList{QStringLiteral("k"), QStringLiteral("name")}));
        QVERIFY(!s.value(0).isValid());
        int n = 0;
        while (s.next()) {
            ++n;
            QCOMPARE(s.value(0).toInt(), n);
            QCOMPARE(s.text(1), QStringLiteral("이름%1").arg(n).toUtf8());
        }
        QCOMPARE(n, 300);
        QVERIFY(!s.next());

        s.startWhole(c, QStringLiteral("SELECT K FROM L WHERE K < 0"), {});
        QVERIFY(!s.next());

        QVERIFY_THROWS_EXCEPTION(DbError, s.startWhole(c, QStringLiteral("SELECT NOPE FROM L"), {}));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM L")).toInt(), 1000);

        s.startWhole(c, QStringLiteral("SELECT K FROM L ORDER BY K"), {});
        QVERIFY(s.next());
        s.start(c, QStringLiteral("SELECT K FROM L WHERE K = 5"), {});
        QVERIFY(s.next());
        QCOMPARE(s.value(0).toInt(), 5);
        QVERIFY(!s.next());
    }

    void captionsAndAnEmptyResult()
    {
        LazyQueryModel m;
        m.setCaption(QStringLiteral("NAME"), QStringLiteral("이름"));
        m.setQuery(c, QStringLiteral("SELECT K, NAME FROM L WHERE K < 0"));
        QCOMPARE(m.rowCount(), 0);
        QVERIFY(!m.canFetchMore());
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("이름"));
        QCOMPARE(m.totals({}).count, qint64(0));
    }

    void aFailedSearchLeavesTheModelEmptyAndUsable()
    {
        LazyQueryModel m;
        m.setQuery(c, QStringLiteral("SELECT K FROM L ORDER BY K"));
        QVERIFY(m.rowCount() > 0);
        QVERIFY_THROWS_EXCEPTION(DbError, m.setQuery(c, QStringLiteral("SELECT NOPE FROM L")));
        QCOMPARE(m.rowCount(), 0);
        m.setQuery(c, QStringLiteral("SELECT K FROM L WHERE K = 5"));
        QCOMPARE(m.rowCount(), 1);
    }

    // An idle workstation keeps its one connection: a list's reader and the
    // totals' worker close once their work is done and the idle time passed;
    // a list still streaming keeps its reader; the next search opens it again.
    // A list given up while idle goes on where it stopped when the grid
    // asks for more: every row once, in the list's order.
    void aListGivenUpWhileIdleGoesOn()
    {
        if (!c.dialect().isPostgres())
            QSKIP("a server's list reader");
        LazyQueryModel::setReaderIdleMs(50);
        LazyQueryModel m;
        m.setQuery(c, QStringLiteral("SELECT K, NAME FROM L WHERE K > :MIN ORDER BY K DESC"), {{QStringLiteral(":MIN"), 10}});
        const int first = m.rowCount();
        QVERIFY(first > 0 && m.canFetchMore());
        QTest::qWait(200); // given up
        m.fetchMore();
        QTest::qWait(200);
        while (m.canFetchMore())
            m.fetchMore();
        LazyQueryModel::setReaderIdleMs(60000);
        const int total = c.scalar(QStringLiteral("SELECT COUNT(*) FROM L WHERE K > 10")).toInt();
        QCOMPARE(m.rowCount(), total);
        const int top = c.scalar(QStringLiteral("SELECT MAX(K) FROM L")).toInt();
        for (int r = 0; r < m.rowCount(); ++r)
            QCOMPARE(m.data(m.index(r, 0)).toInt(), top - r);
    }

    // Through a pooler a server connection serves whoever asks next: a list
    // the user is looking at holds none, between its batches either, and
    // its rows still come in order without a gap.
    void throughAPoolerNoListHoldsAServerConnection()
    {
        if (!c.dialect().isPostgres() || !c.settings().pooled)
            QSKIP("through a transaction-pooling pooler");
        const auto holding = [&] {
            // a transaction of this process's left open on a server connection
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE state LIKE 'idle in transaction%' "
                                           "AND pid <> pg_backend_pid() AND application_name = :A"),
                            {{QStringLiteral(":A"), QStringLiteral("nurisales-%1").arg(QCoreApplication::applicationPid())}})
                .toInt();
        };
        LazyQueryModel m;
        m.setBatchSize(100);
        m.setQuery(c, QStringLiteral("SELECT K FROM L WHERE K > :MIN ORDER BY K"), {{QStringLiteral(":MIN"), 0}});
        QCOMPARE(m.rowCount(), 100);
        QCOMPARE(holding(), 0);
        m.fetchMore();
        QCOMPARE(m.rowCount(), 200);
        QCOMPARE(holding(), 0);
        while (m.canFetchMore())
            m.fetchMore();
        QCOMPARE(m.rowCount(), c.scalar(QStringLiteral("SELECT COUNT(*) FROM L")).toInt());
        for (int r = 0; r < m.rowCount(); ++r)
            QCOMPARE(m.data(m.index(r, 0)).toInt(), r + 1);
        QCOMPARE(holding(), 0);
    }

    void idleConnectionsClose()
    {
        if (!c.dialect().isPostgres())
            QSKIP("server connections");
        if (c.settings().pooled)
            QSKIP("through a pooler the server's connections serve every workstation in turn");
        if (!c.settings().readHost.isEmpty())
            QSKIP("the readers are the standby's connections");
        const auto mine = [&] {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = :A"),
                            {{QStringLiteral(":A"), QStringLiteral("nurisales-%1").arg(QCoreApplication::applicationPid())}})
                .toInt();
        };
        LazyQueryModel::setReaderIdleMs(100);
        {
            // whatever earlier tests left open goes idle now
            LazyQueryModel earlier;
            earlier.setQuery(c, QStringLiteral("SELECT K FROM L WHERE K <= 3"));
            earlier.requestTotals({QStringLiteral("K")});
            QTRY_VERIFY(earlier.knownTotals());
        }
        const int before = 1; // the test's own connection
        QTRY_COMPARE_WITH_TIMEOUT(mine(), before, 3000);
        {
            LazyQueryModel whole, streaming;
            whole.setQuery(c, QStringLiteral("SELECT K FROM L WHERE K <= 10"));
            QCOMPARE(whole.rowCount(), 10);
            streaming.setQuery(c, QStringLiteral("SELECT K FROM L ORDER BY K"));
            QVERIFY(streaming.canFetchMore());
            whole.requestTotals({QStringLiteral("K")});
            QTRY_VERIFY(whole.knownTotals());
            QCOMPARE(mine(), before + 3); // two readers and the totals' worker
            // the readers and the worker go, the one still streaming too
            QTRY_COMPARE_WITH_TIMEOUT(mine(), before, 3000);
            QVERIFY(streaming.canFetchMore());
            whole.setQuery(c, QStringLiteral("SELECT K FROM L WHERE K <= 20"));
            QCOMPARE(whole.rowCount(), 20);
        }
        LazyQueryModel::setReaderIdleMs(60000);
        QTRY_COMPARE_WITH_TIMEOUT(mine(), before, 3000);
    }
};

QTEST_GUILESS_MAIN(TestQueryModel)
#include "tst_querymodel.moc"
