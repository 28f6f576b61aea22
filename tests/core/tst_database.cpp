/*
 * Runs the Connection layer against a test database from TestDb, made fresh for each test: init
 * opens it and creates table T, and cleanup closes the connection before dropping the TestDb.
 * TestDatabase covers reopening after the server drops connections, lines written together with
 * execKeptEach, error texts carried by DbError and Refused, empty text versus NULL, LIKE escaping
 * and case, the Dialect's SQL helpers, the statement time limit and durability.
 * TestConnectionFailures builds its own ConnectionSettings for busy files, refused opens and files
 * that are not databases. main runs it only when TestDb::engine() is sqlite, and ORs both exit
 * codes.
 */
#include "core/database.h"
#include "core/fieldset.h"
#include "core/querymodel.h"
#include "schema/schema.h"
#include "testdb.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {
// A lost transaction is told as the driver's text, then on a line of its
// own what it means for the user's work.
void lossIsTold(const QString &text)
{
    // Exactly two CRLF-separated lines are expected: first a non-empty driver text that is not the
    // loss sentence, then the fixed loss sentence.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QVERIFY2(lines.size() == 2, qPrintable(text));
    QVERIFY2(!lines.first().trimmed().isEmpty() && !lines.first().contains(QStringLiteral("연결이 끊어져")), qPrintable(text));
    QCOMPARE(lines.last(), QStringLiteral("데이터베이스 연결이 끊어져 작업이 취소되었습니다. 다시 하세요."));
}
} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Opened in init and closed in cleanup, against a TestDb made anew for each test.
    Connection c;

private slots:
    void init()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        // Every test in this class works on T, with K as the text key and N and S as optional
        // columns.
        ownerDdl(c, QStringLiteral("CREATE TABLE T (K VARCHAR(10) PRIMARY KEY, N INTEGER, S VARCHAR(40))"));
    }
    void cleanup()
    {
        c.close();
        db.reset();
    }

    // The server drops every connection (restart, network cut): the next
    // action opens the connection again and runs; a transaction that was
    // open is reported as failed, never retried; lists read again too.
    void lostConnectionIsOpenedAgainOnce()
    {
        if (!c.dialect().isPostgres())
            QSKIP("a server connection only");
        // The row and the open list exist before the kill, so both the count and the list refresh
        // afterwards have to go through a reopened connection.
        c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('a', 1)"));
        LazyQueryModel list;
        list.setQuery(c, QStringLiteral("SELECT K FROM T"));
        // This test's connections only: other suites share the server.
        auto killAll = [&] {
            // The kill runs on a separate connection so its own statement returns; this connection
            // is named by its backend pid.
            const QVariant own = c.scalar(QStringLiteral("SELECT pg_backend_pid()"));
            Connection admin = db->open(QStringLiteral("killer"));
            // Ends this connection's backend and, only when not pooled (:L = 0), any backend whose
            // query is the list's SELECT; the count returned is not used.
            admin.scalar(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                        "WHERE datname = current_database() AND (pid = :P OR (query = 'SELECT K FROM T' AND :L = 0))"),
                         {{QStringLiteral(":P"), own}, {QStringLiteral(":L"), c.settings().pooled ? 1 : 0}});
            admin.close();
            QTest::qWait(100);
        };
        // Through a pooler an idle workstation holds no server connection of
        // its own: a lost one is the pooler's to replace, and killing "ours"
        // would hit another suite's transaction. Mid-transaction it is ours.
        if (!c.settings().pooled)
            killAll();
        // Count 1 is the row a inserted before the kill; both this and the list refresh must
        // succeed on the first try.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        list.setQuery(c, QStringLiteral("SELECT K FROM T"));
        QCOMPARE(list.rowCount(), 1);

        c.begin();
        c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('b', 2)"));
        killAll();
        try {
            // Row b was written in the killed transaction, so this insert must throw instead of
            // running on its own on a new connection.
            c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('c', 3)"));
            QFAIL("the lost transaction was not reported");
        } catch (const DbError &e) {
            lossIsTold(e.text());
        }
        // After the loss the connection is outside any transaction, yet the rollback that follows
        // is still accepted.
        QVERIFY(!c.inTransaction());
        c.rollback();
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1); // neither b nor c
        // a kept statement reports the loss in the same words
        c.begin();
        c.execKept(QStringLiteral("INSERT INTO T (K, N) VALUES ('e', 5)"));
        killAll();
        try {
            c.execKept(QStringLiteral("INSERT INTO T (K, N) VALUES ('f', 6)"));
            QFAIL("the lost transaction was not reported");
        } catch (const DbError &e) {
            lossIsTold(e.text());
        }
        c.rollback();
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        // and so do a document's lines sent together
        c.begin();
        c.execKept(QStringLiteral("INSERT INTO T (K, N) VALUES ('e', 5)"));
        killAll();
        try {
            // Two parameter sets in one execKeptEach call: the whole call fails with the same
            // two-line text as a single statement.
            c.execKeptEach(QStringLiteral("INSERT INTO T (K, N) VALUES (:K, 6)"), {{{QStringLiteral(":K"), QStringLiteral("f")}},
                                                                                   {{QStringLiteral(":K"), QStringLiteral("g")}}});
            QFAIL("the lost transaction was not reported");
        } catch (const DbError &e) {
            lossIsTold(e.text());
        }
        c.rollback();
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        // Outside a transaction the reopened connection writes normally: a and d make two rows.
        c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('d', 4)"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
    }

    // A document's lines written together: every line as given and in its
    // order (empty text stays empty, no value stays NULL); a refused line
    // fails the save with the server's words, nothing of it stays, and the
    // connection takes the next save.
    void linesWrittenTogether_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("refused"); // the line that repeats the first line's key, or 0
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("twenty") << 20 << 0;
        QTest::newRow("more than a piece") << 250 << 0;
        QTest::newRow("second refused") << 2 << 2;
        QTest::newRow("middle refused") << 20 << 11;
        QTest::newRow("refused in a later piece") << 250 << 180;
    }
    void linesWrittenTogether()
    {
        QFETCH(int, lines);
        QFETCH(int, refused);
        QList<Params> each;
        for (int i = 1; i <= lines; ++i)
            each << Params{{QStringLiteral(":K"), i == refused ? QStringLiteral("L1") : QStringLiteral("L%1").arg(i)},
                           {QStringLiteral(":N"), i},
                           {QStringLiteral(":S"), i % 3 == 0 ? QVariant() : QVariant(i % 3 == 1 ? QString() : QStringLiteral("줄%1").arg(i))}};
        const QString sql = QStringLiteral("INSERT INTO T (K, N, S) VALUES (:K, :N, :S)");
        if (refused) {
            // the words the user reads are those of the same line saved alone
            QString alone;
            try {
                inTransaction(c, [&] {
                    c.execKept(sql, each.first());
                    c.execKept(sql, each.at(refused - 1));
                });
                QFAIL("a repeated key was taken");
            } catch (const DbError &e) {
                alone = e.text();
            }
            try {
                // The whole batch must fail with exactly those words, wherever the refused line
                // falls.
                inTransaction(c, [&] { c.execKeptEach(sql, each); });
                QFAIL("a repeated key was taken");
            } catch (const DbError &e) {
                QCOMPARE(e.text(), alone);
            }
            QVERIFY(!c.inTransaction());
            QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
            // Without the repeated key all remaining keys differ, so the same batch must now save
            // every line, and its result must equal the line count.
            each.removeAt(refused - 1);
            lines -= 1;
        }
        QCOMPARE(inTransaction(c, [&] { return c.execKeptEach(sql, each); }), lines);
        // N is the line number and grows with each, so ordering by N lines the rows up with each
        // even after one number was removed.
        QSqlQuery q = c.exec(QStringLiteral("SELECT K, N, S FROM T ORDER BY N"));
        int i = 0;
        while (q.next()) {
            const Params &p = each.at(i++);
            QCOMPARE(q.value(0).toString(), p.value(QStringLiteral(":K")).toString());
            QCOMPARE(q.value(1).toInt(), p.value(QStringLiteral(":N")).toInt());
            const QVariant want = p.value(QStringLiteral(":S"));
            // NULL exactly where the parameter was an invalid QVariant; an empty QString must come
            // back as '', not NULL.
            QCOMPARE(q.value(2).isNull(), !want.isValid());
            QCOMPARE(q.value(2).toString(), want.toString());
        }
        QCOMPARE(i, lines);
    }

    void statementErrorLeavesConnectionUsable()
    {
        try {
            // A failing statement carries its SQL in the DbError, and the next statement on the
            // same connection must still run.
            c.exec(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY(!e.text().isEmpty());
            QVERIFY(e.sql().contains(QStringLiteral("NO_SUCH_TABLE")));
        }
        c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES (:K, :N)"), {{QStringLiteral(":K"), QStringLiteral("a")}, {QStringLiteral(":N"), 1}});
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    }

    void failedTransactionRollsBackWhole()
    {
        c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('a', 1)"));
        // b is written, then the duplicate key a fails; inTransaction must rethrow and undo b as
        // well, leaving only the first a.
        QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] {
            c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('b', 2)"));
            c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('a', 3)")); // duplicate key
        }));
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        // and the connection takes the next transaction
        inTransaction(c, [&] { c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('b', 2)")); });
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
    }

    void autocommitOutsideTransactionIsSeenByOthers()
    {
        // The second connection sees only committed data: the autocommitted x is counted, the
        // rolled-back y never is.
        Connection other = db->open(QStringLiteral("other"));
        c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('x', 1)"));
        QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        c.begin();
        c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('y', 2)"));
        c.rollback();
        QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        other.close();
    }

    void hostileTextIsStoredAndFoundLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("O'Brien \"x\"");
        QTest::newRow("wildcards") << QStringLiteral("50%_off");
        QTest::newRow("backslash") << QStringLiteral("a\\b\\");
        QTest::newRow("statement") << QStringLiteral("'; DROP TABLE T; --");
        QTest::newRow("hangul") << QStringLiteral("홍길동");
    }
    void hostileTextIsStoredAndFoundLiterally()
    {
        QFETCH(QString, text);
        c.exec(QStringLiteral("INSERT INTO T (K, S) VALUES ('k1', :S)"), {{QStringLiteral(":S"), text}});
        c.exec(QStringLiteral("INSERT INTO T (K, S) VALUES ('k2', 'plain name')"));
        // LIKE is built from the dialect's operator and escape clause, with likeLiteral around the
        // text, and only k1 may match.
        const QString like = QStringLiteral("SELECT K FROM T WHERE S %1 :P%2").arg(c.dialect().likeOp(), Dialect::likeEscapeClause());
        QSqlQuery q = c.exec(like, {{QStringLiteral(":P"), QStringLiteral("%") + Dialect::likeLiteral(text) + QStringLiteral("%")}});
        QStringList keys;
        while (q.next())
            keys << q.value(0).toString();
        QCOMPARE(keys, QStringList{QStringLiteral("k1")});
        QCOMPARE(c.scalar(QStringLiteral("SELECT S FROM T WHERE K = 'k1'")).toString(), text);
    }

    // A text nobody typed is stored as the empty text, whichever way the
    // statement is sent; NULL only when asked for; a key never takes NULL.
    void emptyTextIsStoredEmpty()
    {
        const QString none; // what an untouched field gives
        c.exec(QStringLiteral("INSERT INTO T (K, N, S) VALUES ('a', 1, :S)"), {{QStringLiteral(":S"), none}});
        c.execKept(QStringLiteral("INSERT INTO T (K, N, S) VALUES ('b', 2, :S)"), {{QStringLiteral(":S"), none}});
        // Only an invalid QVariant asks for NULL; a null QString, sent by exec or by execKept,
        // must be stored as ''.
        c.exec(QStringLiteral("INSERT INTO T (K, N, S) VALUES ('c', 3, :S)"), {{QStringLiteral(":S"), QVariant()}});
        const auto isNull = [&](const char *k) {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = :K AND S IS NULL"), {{QStringLiteral(":K"), QString::fromLatin1(k)}}).toInt();
        };
        const auto isEmpty = [&](const char *k) {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = :K AND S = ''"), {{QStringLiteral(":K"), QString::fromLatin1(k)}}).toInt();
        };
        QCOMPARE(isEmpty("a"), 1);
        QCOMPARE(isEmpty("b"), 1);
        QCOMPARE(isNull("c"), 1);
        // the program's own tables: a key column refuses NULL on both engines
        ownerDdl(c, Schema::createStatements(c.dialect())
                        .filter(QStringLiteral("CREATE TABLE JIC "))
                        .value(0)
                        .replace(QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE TABLE IF NOT EXISTS")));
        // An invalid QVariant for the key column NO is refused by the engine; the null QString on
        // the next line goes in as ''.
        QVERIFY_THROWS_EXCEPTION(DbError, c.exec(QStringLiteral("INSERT INTO JIC (NO, JICNAME) VALUES (:N, 'x')"), {{QStringLiteral(":N"), QVariant()}}));
        c.exec(QStringLiteral("INSERT INTO JIC (NO, JICNAME) VALUES (:N, 'x')"), {{QStringLiteral(":N"), none}});
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JIC WHERE NO = ''")).toInt(), 1);
    }

    // A NUL inside a value is refused before the statement runs, on every
    // path and both engines alike: nothing cut short, no server syntax error.
    void nulInAValueIsRefused()
    {
        const QString bad = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        const Params p{{QStringLiteral(":S"), bad}};
        // Refused is thrown on each of exec, execKept and scalar, and the count of 0 that follows
        // shows nothing was written.
        QVERIFY_THROWS_EXCEPTION(Refused, c.exec(QStringLiteral("INSERT INTO T (K, N, S) VALUES ('n1', 1, :S)"), p));
        QVERIFY_THROWS_EXCEPTION(Refused, c.execKept(QStringLiteral("INSERT INTO T (K, N, S) VALUES ('n2', 1, :S)"), p));
        QVERIFY_THROWS_EXCEPTION(Refused, c.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE S = :S"), p));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
        // the connection goes on
        c.exec(QStringLiteral("INSERT INTO T (K, N, S) VALUES ('ok', 1, :S)"), {{QStringLiteral(":S"), QStringLiteral("a\tb")}});
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    }

    // A storage fault says in Korean what happened, the engine's own words
    // on the next line, on the driver's path and the library's alike.
    void storageFaultsAreToldInKorean()
    {
        const bool lite = c.dialect().isSQLite();
        int step = 0;
        // Runs one write that must throw a DbError whose text is the given Korean meaning, CRLF,
        // then non-empty engine words. step numbers each call in the failure message, and a write
        // that does not throw fails the test.
        const auto told = [&](const std::function<void()> &write, const QString &meaning) {
            ++step;
            try {
                write();
            } catch (const DbError &e) {
                const QStringList lines = e.text().split(QStringLiteral("\r\n"));
                QVERIFY2(lines.size() == 2 && lines.first() == meaning && !lines.last().trimmed().isEmpty(),
                         qPrintable(QString::number(step) + QStringLiteral(": ") + e.text()));
                // The driver's generic fetch text must not be what the user reads.
                QVERIFY2(!e.text().contains(QStringLiteral("Unable to fetch row")), qPrintable(e.text()));
                return;
            }
            QFAIL("written");
        };
        const QString readOnly = QStringLiteral("데이터베이스에 쓸 수 없습니다 (읽기 전용입니다).");
        // Makes the session read-only on either engine, so both write paths hit the same refusal;
        // it is switched back before the size test.
        c.execRaw(lite ? QStringLiteral("PRAGMA query_only = 1") : QStringLiteral("SET default_transaction_read_only = on"));
        told([&] { c.exec(QStringLiteral("INSERT INTO T (K, N, S) VALUES ('r1', 1, 'x')")); }, readOnly);
        told([&] { c.execKept(QStringLiteral("INSERT INTO T (K, N, S) VALUES ('r2', 1, :S)"), {{QStringLiteral(":S"), QStringLiteral("x")}}); },
             readOnly);
        c.execRaw(lite ? QStringLiteral("PRAGMA query_only = 0") : QStringLiteral("SET default_transaction_read_only = off"));
        if (lite) {
            // the file may not grow: as on a full disk
            const int pages = c.scalar(QStringLiteral("PRAGMA page_count")).toInt();
            c.execRaw(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
            told([&] {
                for (int i = 0; i < 200; ++i)
                    c.exec(QStringLiteral("INSERT INTO T (K, N, S) VALUES (:K, 1, :S)"),
                           {{QStringLiteral(":K"), QStringLiteral("f%1").arg(i)}, {QStringLiteral(":S"), QString(40, QLatin1Char('x'))}});
            }, QStringLiteral("디스크가 가득 찼거나 파일의 크기 한도에 이르러 저장할 수 없습니다."));
        }
        // Neither read-only insert left a row with key r1 or r2.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE K LIKE 'r%'")).toInt(), 0);
    }

    void likeIgnoresAsciiCaseOnBothEngines()
    {
        c.exec(QStringLiteral("INSERT INTO T (K, S) VALUES ('k1', 'Kim Minsu')"));
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE S %1 :P").arg(c.dialect().likeOp());
        // LIKE through likeOp matches %kim% against Kim Minsu, while plain = stays case-sensitive
        // and finds nothing.
        QCOMPARE(c.scalar(sql, {{QStringLiteral(":P"), QStringLiteral("%kim%")}}).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE S = :P"), {{QStringLiteral(":P"), QStringLiteral("kim minsu")}}).toInt(), 0);
    }

    void dialectExpressions()
    {
        const Dialect &d = c.dialect();
        // today() must give the local date as eight digits in yyyyMMdd order.
        const QString today = c.scalar(QStringLiteral("SELECT ") + d.today()).toString();
        QCOMPARE(today, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        // timeKey17 must be 17 digits that begin with today's eight.
        const QString key = c.scalar(QStringLiteral("SELECT ") + d.timeKey17()).toString();
        QCOMPARE(key.size(), 17);
        QVERIFY(key.startsWith(today));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{17}$")).match(key).hasMatch());
        const QDateTime now = c.scalar(QStringLiteral("SELECT ") + d.now()).toDateTime();
        QVERIFY(now.isValid());
        // The server's now() must lie within two minutes of the local clock.
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120);
    }

    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("digits") << QStringLiteral("10001") << true;
        QTest::newRow("zero padded") << QStringLiteral("0005") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("letters") << QStringLiteral("H0001") << false;
        QTest::newRow("blank inside") << QStringLiteral("10 01") << false;
        QTest::newRow("sign") << QStringLiteral("-1") << false;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        c.exec(QStringLiteral("INSERT INTO T (K, S) VALUES ('k', :S)"), {{QStringLiteral(":S"), text}});
        // T holds only the one row, so a count of 1 means the dialect's test took S as numeric.
        const int n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ") + c.dialect().isNumeric(QStringLiteral("S"))).toInt();
        QCOMPARE(n == 1, numeric);
    }

    void upsertIncrementCountsFromStart()
    {
        ownerDdl(c, QStringLiteral("CREATE TABLE CNT (G VARCHAR(2), D VARCHAR(6), V INTEGER, PRIMARY KEY (G, D))"));
        // Run through scalar, the statement returns the counter's new value: three calls for (SA,
        // 261212) give 1, 2 and 3, and the new key OR starts again at 1.
        const QString sql = c.dialect().upsertIncrement(QStringLiteral("CNT"), {QStringLiteral("G"), QStringLiteral("D")}, QStringLiteral("V"));
        QList<int> got;
        for (int i = 0; i < 3; ++i)
            got << c.scalar(sql, {{QStringLiteral(":K0"), QStringLiteral("SA")}, {QStringLiteral(":K1"), QStringLiteral("261212")}}).toInt();
        got << c.scalar(sql, {{QStringLiteral(":K0"), QStringLiteral("OR")}, {QStringLiteral(":K1"), QStringLiteral("261212")}}).toInt();
        QCOMPARE(got, (QList<int>{1, 2, 3, 1}));
    }

    void committedDataSurvivesReopen()
    {
        inTransaction(c, [&] { c.exec(QStringLiteral("INSERT INTO T (K, N) VALUES ('keep', 7)")); });
        c.close();
        // Reopened under another name, the committed row must still read back with N = 7.
        c = db->open(QStringLiteral("again"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT N FROM T WHERE K = 'keep'")).toInt(), 7);
    }

    void runawayStatementIsStoppedByTheTimeLimit()
    {
        ConnectionSettings s = db->settings;
        // A one-second limit on this new connection only: the endless recursive count must end in
        // a DbError well within 30 s and leave the connection usable.
        s.statementTimeoutSec = 1;
        Connection quick = Connection::open(s, QStringLiteral("quick"));
        QElapsedTimer t;
        t.start();
        QVERIFY_THROWS_EXCEPTION(DbError, quick.scalar(QStringLiteral(
            "WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N) SELECT MAX(X) FROM N")));
        QVERIFY(t.elapsed() < 30000);
        QCOMPARE(quick.scalar(QStringLiteral("SELECT 1")).toInt(), 1); // still usable
        quick.close();
    }

    void embeddedDatabaseIsDurable()
    {
        if (!c.dialect().isSQLite())
            QSKIP("embedded database only");
        // A file database must report the WAL journal mode and synchronous level 2.
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower(), QStringLiteral("wal"));
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
    }
};

class TestConnectionFailures : public QObject
{
    Q_OBJECT
private slots:
    // Another program holding the write lock: a few seconds' wait, then a
    // plain "busy" message (never minutes of a frozen window).
    void busyDatabaseIsReportedAfterAShortWait()
    {
        QTemporaryDir dir;
        ConnectionSettings s;
        s.sqlitePath = dir.filePath(QStringLiteral("busy.db"));
        // Two connections to the same new file: a holds an open insert, so b's begin must fail
        // with the busy text within 15 s.
        Connection a = Connection::open(s, QStringLiteral("busy-a"));
        Connection b = Connection::open(s, QStringLiteral("busy-b"));
        ownerDdl(a, QStringLiteral("CREATE TABLE T (K INTEGER)"));
        a.begin();
        a.exec(QStringLiteral("INSERT INTO T VALUES (1)"));
        QElapsedTimer t;
        t.start();
        try {
            b.begin();
            QFAIL("the second writer was let in");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("다른 작업")), qPrintable(e.text()));
        }
        QVERIFY(t.elapsed() < 15000);
        // Committing a releases its lock before both connections close.
        a.commit();
        b.close();
        a.close();
    }

    void refusedConnectionsReportTheDriversMessage_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("where");
        QTest::newRow("sqlite missing folder") << QStringLiteral("sqlite") << QStringLiteral("/nonexistent-folder/x/nuri.db");
        QTest::newRow("postgres closed port") << QStringLiteral("postgres") << QStringLiteral("127.0.0.1:1");
    }
    void refusedConnectionsReportTheDriversMessage()
    {
        QFETCH(QString, profile);
        QFETCH(QString, where);
        ConnectionSettings s;
        s.profile = profile;
        if (profile == QLatin1String("sqlite")) {
            s.sqlitePath = where;
        } else {
            s.host = where.section(QLatin1Char(':'), 0, 0);
            s.port = where.section(QLatin1Char(':'), 1).toInt();
        }
        try {
            Connection::open(s, QStringLiteral("bad"));
            QFAIL("opened");
        } catch (const DbError &e) {
            QVERIFY2(!e.text().isEmpty(), "empty message");
        }
        // The failed SQLite open must not have created the missing folder.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/nonexistent-folder")));
    }

    void notADatabaseFileIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("junk.db"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of x carry no SQLite header, so opening the file must throw.
        f.write(QByteArray(4096, 'x'));
        f.close();
        ConnectionSettings s;
        s.sqlitePath = path;
        QVERIFY_THROWS_EXCEPTION(DbError, Connection::open(s, QStringLiteral("junk")));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exit codes are ORed, so a failure in either class fails the process.
    int rc = 0;
    {
        TestDatabase t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    if (TestDb::engine() == QLatin1String("sqlite")) {
        TestConnectionFailures t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}
#include "tst_database.moc"
