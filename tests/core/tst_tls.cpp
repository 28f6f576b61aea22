// Encrypted connections to the server: the test script's server speaks TLS
// on 127.0.0.1 with a certificate for "localhost" signed by an authority
// made for the run (NURI_PG_TLS_CA); another authority (NURI_PG_TLS_OTHER_CA)
// signed nothing of it.
#include "core/database.h"
#include "core/settings.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs against the server the test script starts; port, user and database come from environment
// variables, while host and TLS settings vary per row.
class TestTls : public QObject
{
    Q_OBJECT

    ConnectionSettings server(const QString &host, const QString &mode, const QString &ca) const
    {
        // Builds postgres settings from NURI_PG_PORT, NURI_PG_USER and NURI_PG_DATABASE; the rows
        // with an empty mode or authority leave those fields empty.
        ConnectionSettings s;
        s.profile = u"postgres"_s;
        s.host = host;
        s.port = qEnvironmentVariableIntValue("NURI_PG_PORT");
        s.user = qEnvironmentVariable("NURI_PG_USER");
        s.database = qEnvironmentVariable("NURI_PG_DATABASE");
        s.sslMode = mode;
        s.sslRootCert = ca;
        return s;
    }

private slots:
    void initTestCase()
    {
        // Without the authority path nothing can be verified, so the suite is skipped, unless
        // NURI_PG_REQUIRED is set; then the missing variable fails the run so a required run
        // cannot pass without testing.
        if (qEnvironmentVariableIsEmpty("NURI_PG_TLS_CA")) {
            if (qEnvironmentVariableIsSet("NURI_PG_REQUIRED"))
                QFAIL("NURI_PG_TLS_CA is not set: run the suites through scripts/test.sh");
            QSKIP("no TLS server (NURI_PG_TLS_CA)");
        }
    }

    void connections_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("ca");        // "right", "other", "none", "missing"
        // 1 means the session must report TLS, 0 that it must not, and -1 that open must throw
        // DbError whose text contains every string in message.
        QTest::addColumn<int>("encrypted");      // 1, 0, or -1: refused
        QTest::addColumn<QStringList>("message"); // parts of the refusal
        QTest::newRow("verify-full, the right authority, the right name") << u"localhost"_s << u"verify-full"_s << u"right"_s << 1 << QStringList();
        // The certificate is for "localhost", so connecting by address under verify-full must be
        // refused with a message naming the mode and the address.
        QTest::newRow("verify-full, a name the certificate lacks")
            << u"127.0.0.1"_s << u"verify-full"_s << u"right"_s << -1 << QStringList{u"보안 연결(sslmode=verify-full)"_s, u"127.0.0.1"_s};
        QTest::newRow("verify-full, an authority that signed nothing")
            << u"localhost"_s << u"verify-full"_s << u"other"_s << -1 << QStringList{u"보안 연결(sslmode=verify-full)"_s, u"certificate"_s};
        // require is expected to encrypt without checking the certificate, so the address is
        // accepted with no authority given.
        QTest::newRow("require: encrypted, whoever answers") << u"127.0.0.1"_s << u"require"_s << u"none"_s << 1 << QStringList();
        QTest::newRow("prefer, the default: encrypted when offered") << u"localhost"_s << QString() << u"none"_s << 1 << QStringList();
        QTest::newRow("disable") << u"localhost"_s << u"disable"_s << u"none"_s << 0 << QStringList();
        QTest::newRow("a mode libpq does not know")
            << u"localhost"_s << u"maybe"_s << u"none"_s << -1 << QStringList{u"sslmode"_s, u"maybe"_s};
        QTest::newRow("an authority file that is not there")
            << u"localhost"_s << u"verify-full"_s << u"missing"_s << -1 << QStringList{u"sslrootcert"_s, u"nowhere.crt"_s};
    }
    void connections()
    {
        QFETCH(QString, host);
        QFETCH(QString, mode);
        QFETCH(QString, ca);
        QFETCH(int, encrypted);
        QFETCH(QStringList, message);
        // Maps the ca column to a file: the run's authority, the other authority, a path that does
        // not exist, or an empty string for "none".
        const QString file = ca == u"right"_s   ? qEnvironmentVariable("NURI_PG_TLS_CA")
                             : ca == u"other"_s ? qEnvironmentVariable("NURI_PG_TLS_OTHER_CA")
                             : ca == u"missing"_s ? u"/nowhere/nowhere.crt"_s
                                                  : QString();
        try {
            Connection c = Connection::open(server(host, mode, file), u"tls"_s);
            // Reaching this line means open succeeded, which is only right for rows expecting 0 or
            // 1.
            QVERIFY2(encrypted >= 0, "connected where it should have refused");
            // pg_stat_ssl is looked up for this session's own backend, found by pg_backend_pid, to
            // see whether it really uses TLS.
            QCOMPARE(c.scalar(u"SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"_s).toBool(), encrypted == 1);
            c.close();
        } catch (const DbError &e) {
            // A thrown error is only right for -1 rows; each expected part must appear in its
            // text, which is printed on failure.
            QVERIFY2(encrypted < 0, qPrintable(e.text()));
            for (const QString &part : message)
                QVERIFY2(e.text().contains(part), qPrintable(e.text()));
        }
    }

    // The settings file names both; a path with blanks is passed whole.
    void settingsCarryThem()
    {
        // Both the directory and the copied authority have blanks in their names, so a path cut at
        // a blank could not load the authority.
        QTemporaryDir dir(QDir::tempPath() + u"/nuri tls XXXXXX"_s);
        const QString ca = dir.filePath(u"ca root.crt"_s);
        QVERIFY(QFile::copy(qEnvironmentVariable("NURI_PG_TLS_CA"), ca));
        const QString ini = dir.filePath(u"nurisales.ini"_s);
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[database]\nprofile=postgres\n[postgres]\nhost=localhost\nport=%1\nuser=%2\ndatabase=%3\n"
                               "sslmode=verify-full\nsslrootcert=%4\n")
                    .arg(qEnvironmentVariable("NURI_PG_PORT"), qEnvironmentVariable("NURI_PG_USER"), qEnvironmentVariable("NURI_PG_DATABASE"), ca)
                    .toUtf8());
        f.close();
        // Reads the file through AppSettings, checks both TLS fields, and then connects with
        // exactly those settings.
        const ConnectionSettings s = AppSettings(ini).connection();
        QCOMPARE(s.sslMode, u"verify-full"_s);
        QCOMPARE(s.sslRootCert, ca);
        Connection c = Connection::open(s, u"tls"_s);
        QVERIFY(c.scalar(u"SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"_s).toBool());
        c.close();
    }
};

QTEST_GUILESS_MAIN(TestTls)
#include "tst_tls.moc"
