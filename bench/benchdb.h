#pragma once
#include "core/database.h"
#include "schema/schema.h"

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

#include "schema/schema.h"
#include "server/demodata.h"

#include "server/setup.h"

#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <functional>
#include <benchmark/benchmark.h>
#include <vector>

// The large sales database the list benchmarks share: NURI_BENCH_PG's schema
// "bench", else NURI_BENCH_SQLITE, else /tmp/nuri-bench-<lines>.db; filled
// with the demo data and NURI_BENCH_LINES (2,000,000) sale lines on first use.
// `sqlitePath` receives the file used (empty on PostgreSQL).
inline ConnectionSettings largeSalesDatabase(const QByteArray &pgConninfo, QString *sqlitePath)
{
    const int lines = qEnvironmentVariableIsSet("NURI_BENCH_LINES") ? qEnvironmentVariableIntValue("NURI_BENCH_LINES") : 2000000;
    const DemoData::Scale scale{lines / 10, lines / 40, lines};
    ConnectionSettings s;
    if (!pgConninfo.isEmpty()) {
        s = benchSettings(pgConninfo);
        {
            Connection c = Connection::open(s, QStringLiteral("gen"));
            c.execRaw(QStringLiteral("CREATE SCHEMA IF NOT EXISTS bench"));
            c.close();
        }
        s.schema = QStringLiteral("bench");
        Connection c = Connection::open(s, QStringLiteral("gen"));
        Schema::ensure(c);
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt() == 0) {
            DemoData::load(c);
            DemoData::generateLarge(c, scale);
        }
        c.close();
        sqlitePath->clear();
        return s;
    }
    QString path = qEnvironmentVariable("NURI_BENCH_SQLITE");
    if (path.isEmpty())
        path = QStringLiteral("/tmp/nuri-bench-%1.db").arg(lines);
    s.sqlitePath = path;
    if (!QFileInfo::exists(path)) {
        Connection c = Connection::open(s, QStringLiteral("gen"));
        Schema::ensure(c);
        DemoData::load(c);
        DemoData::generateLarge(c, scale);
        c.close();
    } else {
        // indexes added since the file was built, and the statistics the
        // program samples when it starts
        Connection c = Connection::open(s, QStringLiteral("gen"));
        Schema::ensure(c);
        Setup::refreshStatistics(c);
        c.close();
    }
    *sqlitePath = path;
    return s;
}

// Workstations at once, each on a connection of its own to `settings`
// running `work` on its own thread; how many ended with a database error.
inline int runBenchWorkstations(const ConnectionSettings &settings, int workers, const std::function<void(Connection &c)> &work)
{
    QList<QThread *> threads;
    std::atomic<int> failures{0};
    for (int w = 0; w < workers; ++w)
        threads << QThread::create([w, &failures, &settings, &work] {
            try {
                Connection c = Connection::open(settings, QStringLiteral("ws%1").arg(w));
                work(c);
                c.close();
            } catch (const DbError &) {
                ++failures;
            }
        });
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    return failures.load();
}

// Runs the registered benchmarks; without a --benchmark_filter of the
// caller's, only `filter` (each engine compares with its own bare library).
inline void runBenchmarks(int argc, char **argv, const char *filter)
{
    std::vector<char *> args(argv, argv + argc);
    bool hasFilter = false;
    for (char *a : args)
        hasFilter |= QByteArray(a).startsWith("--benchmark_filter");
    if (!hasFilter)
        args.push_back(const_cast<char *>(filter));
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
}

// The change history's triggers taken away for as long as it lives (what
// a save costs without the history), put back after.
class HistoryOff
{
public:
    explicit HistoryOff(Connection &c) : m_c(c)
    {
        for (const QString &s : Schema::dropAuditStatements(c.dialect()))
            c.execRaw(s);
    }
    ~HistoryOff()
    {
        for (const QString &s : Schema::auditStatements(m_c.dialect()))
            m_c.execRaw(s);
    }

private:
    Connection &m_c;
};
