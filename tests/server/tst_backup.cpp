// Copies of the embedded database: taken while another connection writes,
// checked, put back whole or not at all, and the daily copies kept by the
// rule of a week and a year.
#include "schema/schema.h"
#include "server/backup.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Every row of the program's tables, in key order, as text: two databases
// hold the same data when these agree.
QStringList contents(const Connection &c)
{
    QStringList out;
    for (const Schema::Table &t : Schema::tables()) {
        QSqlQuery q = c.exec(u"SELECT * FROM %1 ORDER BY 1, 2"_s.arg(t.name));
        while (q.next()) {
            QStringList row{t.name};
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(u'|');
        }
    }
    return out;
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    QTemporaryDir dir;

private slots:
    void init()
    {
        TESTDB_REQUIRE();
        if (TestDb::engine() != QLatin1String("sqlite"))
            return; // the rules below run anyway; the copies are the embedded file's
        db = std::make_unique<TestDb>();
        Connection c = db->open(u"setup"_s);
        Schema::ensure(c);
        c.close();
    }
    void cleanup() { db.reset(); }

    // A copy taken while another connection keeps writing pairs of rows in
    // one transaction each holds whole pairs only, passes the check, and put
    // back into another database gives exactly its rows.
    void copyWhileWritingRestoresTheSame()
    {
        if (!db)
            QSKIP("copies of the embedded database file; a server's are pg_dump's");
        std::atomic<bool> stop = false;
        std::atomic<int> written = 0;
        std::thread writer([&] {
            Connection w = db->open(u"writer"_s);
            for (int i = 0; !stop && i < 20000; ++i) {
                inTransaction(w, [&] {
                    const Params p{{u":K"_s, u"K%1"_s.arg(i)}};
                    w.exec(u"INSERT INTO BANK (B_CODE, B_NAME) VALUES (:K, 'pair')"_s, p);
                    w.exec(u"INSERT INTO JIC (NO, JICNAME) VALUES (:K, 'pair')"_s, p);
                });
                ++written;
            }
            w.close();
        });
        QTRY_VERIFY(written > 50);
        const QString copy = dir.filePath(u"while-writing.db"_s);
        Backup::save(db->settings.sqlitePath, copy);
        stop = true;
        writer.join();
        QVERIFY(!QFile::exists(copy + u".part"_s));
        QCOMPARE(Backup::problem(copy), QString());

        ConnectionSettings s = db->settings;
        s.sqlitePath = copy;
        Connection fromCopy = Connection::open(s, u"copy"_s);
        const int banks = fromCopy.scalar(u"SELECT COUNT(*) FROM BANK WHERE B_NAME = 'pair'"_s).toInt();
        QVERIFY(banks > 0);
        QCOMPARE(fromCopy.scalar(u"SELECT COUNT(*) FROM JIC WHERE JICNAME = 'pair'"_s).toInt(), banks);
        const QStringList copied = contents(fromCopy);
        fromCopy.close();

        // put back over a database that has moved on since
        Connection live = db->open(u"live"_s);
        QVERIFY(live.scalar(u"SELECT COUNT(*) FROM BANK WHERE B_NAME = 'pair'"_s).toInt() > banks);
        Backup::restore(copy, db->settings.sqlitePath);
        QCOMPARE(contents(live), copied); // an open connection sees the restored rows
        QCOMPARE(live.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        QCOMPARE(live.scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
        live.close();
    }

    // A copy that is damaged, no database or another program's is refused
    // with the reason, and the database keeps every row.
    void damagedCopyIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pages overwritten") << u"pages"_s << u"손상"_s;
        QTest::newRow("cut short") << u"cut"_s << u"손상"_s;
        QTest::newRow("a text file") << u"text"_s << u"데이터베이스 파일이 아닙니다"_s;
        QTest::newRow("another program's database") << u"foreign"_s << u"누리판매망의 백업 파일이 아닙니다"_s;
        QTest::newRow("no file") << u"missing"_s << u"백업 파일이 없습니다"_s;
    }
    void damagedCopyIsRefused()
    {
        if (!db)
            QSKIP("copies of the embedded database file; a server's are pg_dump's");
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        Connection live = db->open(u"live"_s);
        for (int i = 0; i < 3000; ++i)
            live.exec(u"INSERT INTO BANK (B_CODE, B_NAME) VALUES (:K, '은행')"_s, {{u":K"_s, u"B%1"_s.arg(i)}});
        const QString copy = dir.filePath(u"damaged-%1.db"_s.arg(damage));
        Backup::save(db->settings.sqlitePath, copy);
        live.exec(u"INSERT INTO BANK (B_CODE, B_NAME) VALUES ('AFTER', '나중')"_s);
        const QStringList before = contents(live);
        QFile f(copy);
        if (damage == u"pages"_s) {
            QVERIFY(f.open(QIODevice::ReadWrite));
            for (qint64 at = 4096; at < f.size(); at += 8192) {
                f.seek(at);
                f.write(QByteArray(512, '\x5a'));
            }
            f.close();
        } else if (damage == u"cut"_s) {
            QVERIFY(f.resize(f.size() / 2));
        } else if (damage == u"text"_s) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("B_CODE,B_NAME\n04,국민은행\n");
            f.close();
        } else if (damage == u"foreign"_s) {
            QFile::remove(copy);
            ConnectionSettings s = db->settings;
            s.sqlitePath = copy;
            Connection other = Connection::open(s, u"foreign"_s);
            other.execRaw(u"CREATE TABLE NOTES (T TEXT)"_s);
            other.close();
        } else {
            QFile::remove(copy);
        }
        QVERIFY2(Backup::problem(copy).contains(reason), qPrintable(Backup::problem(copy)));
        try {
            Backup::restore(copy, db->settings.sqlitePath);
            QFAIL("a damaged copy was restored");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
        }
        QCOMPARE(contents(live), before);
        QCOMPARE(live.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        live.close();
    }

    // The keeping rule: the last seven copies, and the first copy of each
    // of the last twelve months (this one included).
    void keepingRule_data()
    {
        QTest::addColumn<QStringList>("have");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QStringList>("kept");
        QStringList tenDays;
        for (int d = 1; d <= 10; ++d)
            tenDays << u"2026-12-%1"_s.arg(d, 2, 10, QLatin1Char('0'));
        QTest::newRow("ten days of this month: the last seven and the first")
            << tenDays << u"2026-12-10"_s
            << QStringList{u"2026-12-01"_s, u"2026-12-04"_s, u"2026-12-05"_s, u"2026-12-06"_s, u"2026-12-07"_s, u"2026-12-08"_s, u"2026-12-09"_s, u"2026-12-10"_s};
        QTest::newRow("a gap: the last seven copies, not the last seven days")
            << QStringList{u"2026-11-02"_s, u"2026-11-20"_s, u"2026-12-01"_s, u"2026-12-13"_s} << u"2026-12-14"_s
            << QStringList{u"2026-11-02"_s, u"2026-11-20"_s, u"2026-12-01"_s, u"2026-12-13"_s};
        QTest::newRow("first of the month is the first copy made in it")
            << QStringList{u"2026-03-05"_s, u"2026-03-09"_s, u"2026-04-02"_s, u"2026-04-03"_s, u"2026-04-04"_s, u"2026-04-05"_s,
                           u"2026-04-06"_s, u"2026-04-07"_s, u"2026-04-08"_s, u"2026-04-09"_s}
            << u"2026-04-09"_s
            << QStringList{u"2026-03-05"_s, u"2026-04-02"_s, u"2026-04-03"_s, u"2026-04-04"_s, u"2026-04-05"_s, u"2026-04-06"_s,
                           u"2026-04-07"_s, u"2026-04-08"_s, u"2026-04-09"_s};
        QTest::newRow("months older than a year go")
            << QStringList{u"2025-11-01"_s, u"2025-12-01"_s, u"2026-01-01"_s, u"2026-06-01"_s, u"2026-12-01"_s, u"2026-12-02"_s,
                           u"2026-12-03"_s, u"2026-12-04"_s, u"2026-12-05"_s, u"2026-12-06"_s, u"2026-12-07"_s, u"2026-12-08"_s}
            << u"2026-12-14"_s
            << QStringList{u"2026-01-01"_s, u"2026-06-01"_s, u"2026-12-01"_s, u"2026-12-02"_s, u"2026-12-03"_s, u"2026-12-04"_s,
                           u"2026-12-05"_s, u"2026-12-06"_s, u"2026-12-07"_s, u"2026-12-08"_s};
        QTest::newRow("nothing yet") << QStringList{} << u"2026-12-14"_s << QStringList{};
    }
    void keepingRule()
    {
        QFETCH(QStringList, have);
        QFETCH(QString, today);
        QFETCH(QStringList, kept);
        QList<QDate> dates;
        for (const QString &d : have)
            dates << QDate::fromString(d, Qt::ISODate);
        QStringList got;
        for (const QDate &d : Backup::kept(dates, QDate::fromString(today, Qt::ISODate), 7, 12))
            got << d.toString(Qt::ISODate);
        QCOMPARE(got, kept);
    }

    // The status bar says nothing while the newest copy is at most two days
    // old and the last run went well.
    void statusText_data()
    {
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << u"2026-12-14"_s << QString() << QString();
        QTest::newRow("two days old") << u"2026-12-12"_s << QString() << QString();
        QTest::newRow("three days old") << u"2026-12-11"_s << QString() << u"마지막 백업 2026/12/11"_s;
        QTest::newRow("none yet") << QString() << QString() << u"백업 없음"_s;
        QTest::newRow("failed today") << u"2026-12-13"_s << u"disk full"_s << u"백업 실패 (마지막 백업 2026/12/13)"_s;
        QTest::newRow("failed, none yet") << QString() << u"disk full"_s << u"백업 실패 (백업 없음)"_s;
    }
    void statusText()
    {
        QFETCH(QString, newest);
        QFETCH(QString, failure);
        QFETCH(QString, text);
        QCOMPARE(Backup::statusText(QDate::fromString(newest, Qt::ISODate), failure, QDate(2026, 12, 14)), text);
    }

    // The day's copy is made once a day; older copies go by the rule; other
    // files in the folder are left alone.
    void dailyCopies()
    {
        if (!db)
            QSKIP("copies of the embedded database file; a server's are pg_dump's");
        const QString folder = dir.filePath(u"backups"_s);
        QDir().mkpath(folder);
        for (const char *day : {"20251101", "20261001", "20261002", "20261205", "20261206"})
            Backup::save(db->settings.sqlitePath, QDir(folder).filePath(u"nuri-%1.db"_s.arg(QLatin1String(day))));
        QFile other(QDir(folder).filePath(u"메모.txt"_s));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        const Backup::Daily first = Backup::daily(db->settings.sqlitePath, folder, QDate(2026, 12, 14), 3, 12);
        QCOMPARE(QFileInfo(first.made).fileName(), u"nuri-20261214.db"_s);
        QCOMPARE(Backup::problem(first.made), QString());
        QCOMPARE(first.newest, QDate(2026, 12, 14));
        // kept: the last three (12-14, 12-06, 12-05) and the months' first (10-01, 12-05);
        // 2025-11 is more than twelve months back, 10-02 not its month's first
        QCOMPARE(first.removed, (QStringList{u"nuri-20251101.db"_s, u"nuri-20261002.db"_s}));
        QCOMPARE(Backup::dailyCopies(folder),
                 (QList<QDate>{QDate(2026, 10, 1), QDate(2026, 12, 5), QDate(2026, 12, 6), QDate(2026, 12, 14)}));
        QVERIFY(other.exists());

        const Backup::Daily again = Backup::daily(db->settings.sqlitePath, folder, QDate(2026, 12, 14), 3, 12);
        QVERIFY(again.made.isEmpty());
        QCOMPARE(again.newest, QDate(2026, 12, 14));
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
