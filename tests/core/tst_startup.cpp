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

class TestStartup : public QObject
{
    Q_OBJECT
    QTemporaryDir tmp;

    QString writeSettings(const QString &name, const QByteArray &content)
    {
        const QString path = tmp.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(content);
        return path;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("NuriTest"));
        QCoreApplication::setApplicationName(QStringLiteral("startup-test"));
        QVERIFY(tmp.isValid());
    }

    void garbageSettingsAreReportedNeverReplaced()
    {
        QByteArray garbage(3000, '\0');
        QRandomGenerator rng(7);
        for (char &c : garbage)
            c = char(rng.bounded(256));
        const QString path = writeSettings(QStringLiteral("garbage.ini"), garbage);
        Startup::Options o;
        const QString problem = Startup::prepare(path, tmp.path(), o);
        QVERIFY2(problem.contains(QDir::toNativeSeparators(path)), qPrintable(problem));
        QCOMPARE(readAll(path), garbage);
        QVERIFY(!o.createEmbedded);
    }

    void badSettingsNameTheSetting_data()
    {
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
        const QString path = writeSettings(QStringLiteral("timeout-%1.ini").arg(QString::fromLatin1(timeout)), "[database]\nprofile=sqlite\nstatementTimeout=" + timeout + "\n");
        Startup::Options o;
        const QString problem = Startup::prepare(path, tmp.path(), o);
        QCOMPARE(problem.isEmpty(), accepted);
        if (!accepted)
            QVERIFY2(problem.contains(QStringLiteral("statementTimeout")), qPrintable(problem));
        else
            QCOMPARE(o.connection.statementTimeoutSec, timeout.toInt());
    }

    // "0" means no limit: a statement that runs a while is not interrupted.
    void noStatementLimitOnSqlite()
    {
        ConnectionSettings s;
        s.sqlitePath = tmp.filePath(QStringLiteral("limit.db"));
        s.statementTimeoutSec = 0;
        Connection c = Connection::open(s, QStringLiteral("limit"));
        const QVariant n = c.scalar(QStringLiteral(
            "WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 3000000) SELECT COUNT(*) FROM N"));
        QCOMPARE(n.toLongLong(), 3000000LL);
        c.close();
    }

    void firstStartCreatesOwnerOnlySettingsAndMayCreateTheDemo()
    {
        const QString path = tmp.filePath(QStringLiteral("new/nurisales.ini"));
        Startup::Options o;
        QCOMPARE(Startup::prepare(path, tmp.path(), o), QString());
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(o.createEmbedded); // the default place, the very first start
        QCOMPARE(o.connection.sqlitePath, AppSettings::defaultSqlitePath());
        // the second start never creates one
        Startup::Options again;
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
        const QString db = tmp.filePath(emptyFile ? QStringLiteral("empty.db") : QStringLiteral("moved.db"));
        if (emptyFile)
            writeSettings(QStringLiteral("empty.db"), QByteArray());
        const QString path = writeSettings(emptyFile ? QStringLiteral("empty.ini") : QStringLiteral("moved.ini"), "[database]\nprofile=sqlite\n[sqlite]\npath=" + db.toUtf8() + "\n");
        Startup::Options o;
        QCOMPARE(Startup::prepare(path, tmp.path(), o), QString());
        QVERIFY(!o.createEmbedded);
        o.connectionName = QStringLiteral("startup-file");
        const QString failure = Startup::initDataModule(o);
        QVERIFY2(failure.contains(QDir::toNativeSeparators(db)), qPrintable(failure));
        QVERIFY(!failure.contains(QStringLiteral("서버접속실패")));
        QCOMPARE(QFile::exists(db), emptyFile);
        if (emptyFile)
            QCOMPARE(QFileInfo(db).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
