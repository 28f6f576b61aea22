#pragma once
#include "core/database.h"

#include <QString>

// A PgBouncer in front of the server, for a few hundred workstations or
// more: transaction pooling, so that the server's backends stay a small,
// fixed number however many workstations are open.
namespace Pooler {

struct Options
{
    QString listenAddr = QStringLiteral("*"); // empty: the socket folder only
    int listenPort = 6432;
    QString socketDir;                        // empty: PgBouncer's own default
    int poolSize = 20;                        // server connections per database and role
    int maxClients = 2000;
    QString authType = QStringLiteral("scram-sha-256");
    QString authFile = QStringLiteral("/etc/pgbouncer/userlist.txt");
};

// The configuration file (pgbouncer.ini) for the server the settings name.
QString bouncerIni(const ConnectionSettings &server, const Options &o);

} // namespace Pooler
