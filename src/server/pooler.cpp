/*
 * Builds the text of a pgbouncer.ini that puts a transaction-mode pool in front of the configured
 * server. Quoting of connection-string values and stripping of line breaks keep each setting on
 * its own line. Pool limits and listen settings come from Options, and TLS lines appear only when
 * the settings name an SSL mode.
 */
#include "pooler.h"

#include <QRegularExpression>

namespace {

// A value in PgBouncer's connection strings: bare when it is a plain word
// or path, else in single quotes.
QString connValue(const QString &v)
{
    // A value like db_main stays bare; "my db" is quoted as 'my db'.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:-]+$"));
    if (plain.match(v).hasMatch())
        return v;
    QString q = v;
    // Backslashes are doubled before quotes are escaped. In the other order, the backslash added
    // for a quote would be doubled too. For example, it's becomes 'it\'s'.
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A value on its own line of the ini file: no line breaks.
QString line(const QString &v)
{
    QString s = v;
    s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return s;
}

} // namespace

QString Pooler::bouncerIni(const ConnectionSettings &s, const Options &o)
{
    QString ini;
    const auto add = [&](const QString &text) { ini += text + QLatin1Char('\n'); };
    add(QStringLiteral("; PgBouncer in front of the 누리판매망 database (made by nuri-admin pgbouncer-ini)."));
    add(QStringLiteral("; Workstations connect to this pooler: their settings name it in [postgres]"));
    add(QStringLiteral("; host and port, with pooling=transaction."));
    add(QStringLiteral("[databases]"));
    QString target = QStringLiteral("host=%1 port=%2 dbname=%3").arg(connValue(s.host)).arg(s.port).arg(connValue(s.database));
    // The database name is both the alias clients ask for and the dbname on the server.
    add(line(connValue(s.database) + QStringLiteral(" = ") + target));
    add(QString());
    add(QStringLiteral("[pgbouncer]"));
    add(QStringLiteral("listen_addr = ") + line(o.listenAddr));
    add(QStringLiteral("listen_port = %1").arg(o.listenPort));
    // Omitting the key leaves PgBouncer's own default socket folder.
    if (!o.socketDir.isEmpty())
        add(QStringLiteral("unix_socket_dir = ") + line(o.socketDir));
    add(QStringLiteral("auth_type = ") + line(o.authType));
    add(QStringLiteral("auth_file = ") + line(o.authFile));
    add(QStringLiteral("; each transaction runs on whichever server connection is free; the program"));
    add(QStringLiteral("; leaves nothing on a server connection between its transactions"));
    add(QStringLiteral("pool_mode = transaction"));
    add(QStringLiteral("; the server's backends for the program: per database and role, and in all"));
    add(QStringLiteral("default_pool_size = %1").arg(o.poolSize));
    // The same number caps the server connections for the whole database, not just for each role's
    // pool.
    add(QStringLiteral("max_db_connections = %1").arg(o.poolSize));
    add(QStringLiteral("max_client_conn = %1").arg(o.maxClients));
    add(QStringLiteral("; a transaction waits at most this long (seconds) for a free server connection"));
    add(QStringLiteral("query_wait_timeout = 120"));
    add(QStringLiteral("; a server connection held by a transaction that went quiet is given back"));
    add(QStringLiteral("idle_transaction_timeout = 600"));
    // Without an SSL mode no TLS lines are written, and the CA file is written only inside this
    // branch.
    if (!s.sslMode.isEmpty()) {
        add(QStringLiteral("; TLS to the server as the workstations' settings ask for it"));
        add(QStringLiteral("server_tls_sslmode = ") + line(s.sslMode));
        if (!s.sslRootCert.isEmpty())
            add(QStringLiteral("server_tls_ca_file = ") + line(s.sslRootCert));
    }
    return ini;
}
