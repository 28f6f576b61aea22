// Start-up with the settings and the embedded database: what is created on
// the very first start only, and what is reported (never replaced) later.
#include "core/database.h"
#include "core/settings.h"
#include "core/startup.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Each test writes its settings files into one temporary directory that lives as long as the test
// object, so file names must differ between tests and data rows to keep one case from reading
// another's file.
class TestStartup : public QObject
{
    Q_OBJECT
    QTemporaryDir tmp;

    // Returns the full path of the written file, or an empty string when the file cannot be opened
    // for writing; callers pass that path straight to Startup::prepare. With empty content it also
    // serves to create an empty database file.
    QString writeSettings(const QString &name, const QByteArray &content)
    {
        const QString path = tmp.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(content);
        return path;
    }
    // Yields an empty array when the file cannot be opened, so a comparison against expected
    // content fails instead of passing.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // Test mode redirects QStandardPaths to test locations, so default settings and database
        // places asked for later do not touch a real user's files; it is set before any path is
        // asked for.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("NuriTest"));
        QCoreApplication::setApplicationName(QStringLiteral("startup-test"));
        QVERIFY(tmp.isValid());
    }

    void garbageSettingsAreReportedNeverReplaced()
    {
        // 3000 bytes from a generator seeded with 7, so every run writes the same garbage and a
        // failure can be repeated.
        QByteArray garbage(3000, '\0');
        QRandomGenerator rng(7);
        for (char &c : garbage)
            c = char(rng.bounded(256));
        const QString path = writeSettings(QStringLiteral("garbage.ini"), garbage);
        Startup::Options o;
        const QString problem = Startup::prepare(path, tmp.path(), o);
        // The report must name the file in native separators; then the bytes on disk are compared
        // with what was written, proving prepare left the file as it was, and no embedded database
        // is asked for.
        QVERIFY2(problem.contains(QDir::toNativeSeparators(path)), qPrintable(problem));
        QCOMPARE(readAll(path), garbage);
        QVERIFY(!o.createEmbedded);
    }

    void badSettingsNameTheSetting_data()
    {
        // Each row puts one statementTimeout value into an otherwise plain sqlite settings file;
        // accepted values must reach the connection settings as the same number of seconds,
        // refused ones must be named in the report.
        QTest::addColumn<QByteArray>("timeout");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("not a number") << QByteArray("abc") << false;
        QTest::newRow("negative") << QByteArray("-5") << false;
        QTest::newRow("no limit") << QByteArray("0") << true;
        QTest::newRow("seconds") << QByteArray("30") << true;
    }
    void badSettingsNameTheSetting()
    {
        QFETCH(QByteArray, timeout);
        QFETCH(bool, accepted);
        // The value is part of the file name so each row writes its own file; for example the row
        // "negative" writes timeout--5.ini.
        const QString path = writeSettings(QStringLiteral("timeout-%1.ini").arg(QString::fromLatin1(timeout)), "[database]\nprofile=sqlite\nstatementTimeout=" + timeout + "\n");
        Startup::Options o;
        const QString problem = Startup::prepare(path, tmp.path(), o);
        QCOMPARE(problem.isEmpty(), accepted);
        if (!accepted)
            QVERIFY2(problem.contains(QStringLiteral("statementTimeout")), qPrintable(problem));
        else
            QCOMPARE(o.connection.statementTimeoutSec, timeout.toInt());
    }

    // How the workstation reaches a shared server: through a pooler or not,
    // and a standby for the lists.
    void serverRoutesAreRead_data()
    {
        QTest::addColumn<QByteArray>("postgres");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("pooled");
        QTest::addColumn<QString>("readHost");
        QTest::addColumn<int>("readPort");
        QTest::addColumn<int>("readMaxLag");
        // The columns give what the connection settings must hold: when the [postgres] section
        // says nothing there is no pooling, no read host, read port 0 and a read lag of 10
        // seconds.
        QTest::newRow("nothing said") << QByteArray() << true << false << QString() << 0 << 10;
        QTest::newRow("pooled") << QByteArray("pooling=transaction\n") << true << true << QString() << 0 << 10;
        // The pooling value must match after trimming blanks and ignoring case.
        QTest::newRow("pooled, any case") << QByteArray("pooling= Transaction \n") << true << true << QString() << 0 << 10;
        QTest::newRow("not pooled") << QByteArray("pooling=none\n") << true << false << QString() << 0 << 10;
        // A refused row still lists the other columns, but they are not checked.
        QTest::newRow("session pooling is no choice") << QByteArray("pooling=session\n") << false << false << QString() << 0 << 10;
        QTest::newRow("standby") << QByteArray("readHost=standby.local\nreadPort=5433\nreadMaxLag=3\n") << true << false
                                 << QStringLiteral("standby.local") << 5433 << 3;
    }
    void serverRoutesAreRead()
    {
        QFETCH(QByteArray, postgres);
        QFETCH(bool, accepted);
        QFETCH(bool, pooled);
        QFETCH(QString, readHost);
        QFETCH(int, readPort);
        QFETCH(int, readMaxLag);
        // The data tag becomes the file name with blanks turned into underscores and commas
        // removed, so "pooled, any case" writes route-pooled_any_case.ini.
        const QString path = writeSettings(QStringLiteral("route-%1.ini").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').remove(u',')),
                                           "[database]\nprofile=sqlite\n[postgres]\n" + postgres);
        Startup::Options o;
        const QString problem = Startup::prepare(path, tmp.path(), o);
        QCOMPARE(problem.isEmpty(), accepted);
        // A refused row only checks that the report names the pooling key, then stops.
        if (!accepted) {
            QVERIFY2(problem.contains(QStringLiteral("pooling")), qPrintable(problem));
            return;
        }
        QCOMPARE(o.connection.pooled, pooled);
        QCOMPARE(o.connection.readHost, readHost);
        QCOMPARE(o.connection.readPort, readPort);
        QCOMPARE(o.connection.readMaxLagSec, readMaxLag);
    }

    // "0" means no limit: a statement that runs a while is not interrupted.
    void noStatementLimitOnSqlite()
    {
        // Opens SQLite directly from hand-made settings, without a settings file, so only the
        // timeout of 0 is under test.
        ConnectionSettings s;
        s.sqlitePath = tmp.filePath(QStringLiteral("limit.db"));
        s.statementTimeoutSec = 0;
        Connection c = Connection::open(s, QStringLiteral("limit"));
        // The recursive query generates and counts three million rows; getting the exact count
        // proves the statement ran to its end.
        const QVariant n = c.scalar(QStringLiteral(
            "WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 3000000) SELECT COUNT(*) FROM N"));
        QCOMPARE(n.toLongLong(), 3000000LL);
        c.close();
    }

    void firstStartCreatesOwnerOnlySettingsAndMayCreateTheDemo()
    {
        // The file lies in a subdirectory that does not exist yet, so prepare has to create the
        // directory as well as the file.
        const QString path = tmp.filePath(QStringLiteral("new/nurisales.ini"));
        Startup::Options o;
        QCOMPARE(Startup::prepare(path, tmp.path(), o), QString());
        QVERIFY(QFile::exists(path));
        // Masking with every group and other read and write bit must leave nothing, so only the
        // owner may read or write the new file.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(o.createEmbedded); // the default place, the very first start
        QCOMPARE(o.connection.sqlitePath, AppSettings::defaultSqlitePath());
        // the second start never creates one
        Startup::Options again;
        // The file now exists, so a second prepare with fresh options reads it and must not ask
        // for an embedded database.
        QCOMPARE(Startup::prepare(path, tmp.path(), again), QString());
        QVERIFY(!again.createEmbedded);
    }

    // A database file that was moved or renamed, or an empty file, is
    // reported naming the file; nothing is created or written in its place.
    void missingOrEmptyDatabaseFileIsReported_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::newRow("missing") << false;
        QTest::newRow("zero bytes") << true;
    }
    void missingOrEmptyDatabaseFileIsReported()
    {
        QFETCH(bool, emptyFile);
        // Both rows point the settings at a database path in the temporary directory; only the
        // "zero bytes" row creates that file, empty, through the settings writer.
        const QString db = tmp.filePath(emptyFile ? QStringLiteral("empty.db") : QStringLiteral("moved.db"));
        if (emptyFile)
            writeSettings(QStringLiteral("empty.db"), QByteArray());
        const QString path = writeSettings(emptyFile ? QStringLiteral("empty.ini") : QStringLiteral("moved.ini"), "[database]\nprofile=sqlite\n[sqlite]\npath=" + db.toUtf8() + "\n");
        Startup::Options o;
        // prepare accepts both files; the failure is expected only later, when the data module
        // opens the database.
        QCOMPARE(Startup::prepare(path, tmp.path(), o), QString());
        QVERIFY(!o.createEmbedded);
        o.connectionName = QStringLiteral("startup-file");
        const QString failure = Startup::initDataModule(o);
        QVERIFY2(failure.contains(QDir::toNativeSeparators(db)), qPrintable(failure));
        // The failure must name the file and must not be the general message "서버접속실패".
        QVERIFY(!failure.contains(QStringLiteral("서버접속실패")));
        // Nothing may be created in place of a missing file, and an empty file must stay empty.
        QCOMPARE(QFile::exists(db), emptyFile);
        if (emptyFile)
            QCOMPARE(QFileInfo(db).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
