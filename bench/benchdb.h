#pragma once
#include "core/database.h"

#include <QByteArray>

// The PostgreSQL server of a benchmark from NURI_BENCH_PG ("host=... port=...
// dbname=... user=..."); `profile` stays "sqlite" when it is not set.
inline ConnectionSettings benchSettings(const QByteArray &conninfo)
{
    ConnectionSettings s;
    if (conninfo.isEmpty())
        return s;
    s.profile = QStringLiteral("postgres");
    for (const QByteArray &kv : conninfo.split(' ')) {
        const QString k = QString::fromUtf8(kv.left(kv.indexOf('='))), v = QString::fromUtf8(kv.mid(kv.indexOf('=') + 1));
        if (k == QLatin1String("host"))
            s.host = v;
        else if (k == QLatin1String("port"))
            s.port = v.toInt();
        else if (k == QLatin1String("dbname"))
            s.database = v;
        else if (k == QLatin1String("user"))
            s.user = v;
    }
    return s;
}
