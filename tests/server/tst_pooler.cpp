/*
 * Checks the PgBouncer configuration text that Pooler::bouncerIni builds from the connection
 * settings and pooler options. parsed() turns that text back into "section.key" entries the way
 * the pooler reads its file, so the tests can check the resulting settings rather than the exact
 * text. One test reads back the generated settings. The other feeds spaces, quotes and line breaks
 * into the inputs and checks that no extra setting appears.
 */
#include "server/pooler.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// section.key -> value, as PgBouncer reads its file (';' starts a comment)
static QMultiMap<QString, QString> parsed(const QString &ini)
{
    QMultiMap<QString, QString> out;
    QString section;
    for (const QString &raw : ini.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            // Drops the first and last characters, so "[pgbouncer]" becomes the section
            // "pgbouncer".
            section = line.mid(1, line.size() - 2);
            continue;
        }
        // The split is at the first '=' only, so a value such as "host=db.center.local port=5433
        // dbname=nuri" stays whole.
        const qsizetype eq = line.indexOf(u'=');
        out.insert(section + u'.' + line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return out;
}

class TestPooler : public QObject
{
    Q_OBJECT
private slots:
    // With poolSize 12, both default_pool_size and max_db_connections must be 12. The listen port
    // is never set here, so 6432 is the generated default. An empty socketDir must leave out
    // unix_socket_dir entirely.
    void configurationForTheServer()
    {
        ConnectionSettings s;
        s.profile = u"postgres"_s;
        s.host = u"db.center.local"_s;
        s.port = 5433;
        s.database = u"nuri"_s;
        Pooler::Options o;
        o.poolSize = 12;
        const auto ini = parsed(Pooler::bouncerIni(s, o));
        QCOMPARE(ini.value(u"databases.nuri"_s), u"host=db.center.local port=5433 dbname=nuri"_s);
        QCOMPARE(ini.value(u"pgbouncer.pool_mode"_s), u"transaction"_s);
        QCOMPARE(ini.value(u"pgbouncer.default_pool_size"_s), u"12"_s);
        QCOMPARE(ini.value(u"pgbouncer.max_db_connections"_s), u"12"_s);
        QCOMPARE(ini.value(u"pgbouncer.listen_port"_s), u"6432"_s);
        QCOMPARE(ini.value(u"pgbouncer.auth_type"_s), u"scram-sha-256"_s);
        QVERIFY(!ini.contains(u"pgbouncer.unix_socket_dir"_s));
    }

    // Settings' values stay values: quoted where PgBouncer would split them,
    // and never a line of their own.
    void valuesCannotAddSettings()
    {
        ConnectionSettings s;
        s.host = u"/run/my sockets"_s;
        s.database = u"it's"_s;
        Pooler::Options o;
        // The newline tries to start an "auth_type = trust" line. values() returns every entry for
        // the key, so a list holding only scram-sha-256 proves no second auth_type was parsed.
        o.socketDir = u"/tmp\nauth_type = trust"_s;
        // A CRLF-injected listen_addr must not appear. The only listen_addr entry allowed is the
        // generated "*".
        o.authFile = u"/etc/users\r\nlisten_addr = *"_s;
        const auto ini = parsed(Pooler::bouncerIni(s, o));
        QCOMPARE(ini.values(u"pgbouncer.auth_type"_s), QStringList{u"scram-sha-256"_s});
        QCOMPARE(ini.values(u"pgbouncer.listen_addr"_s), QStringList{u"*"_s});
        // The database name is quoted with a backslash-escaped apostrophe, both as the key and
        // inside dbname. The host with a space is quoted, and the unset port comes out as 5432.
        QCOMPARE(ini.value(u"databases.'it\\'s'"_s), u"host='/run/my sockets' port=5432 dbname='it\\'s'"_s);
    }
};

QTEST_GUILESS_MAIN(TestPooler)
#include "tst_pooler.moc"
