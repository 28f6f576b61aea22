/*
 * Runs totals and other read jobs one at a time on one background thread with its own connection.
 * run queues a job onto the worker object in that thread. The job reopens the connection when it
 * is closed, lost, not served by ReadRoute or opened for other settings. It publishes its ticket
 * and interrupter under the mutex so cancel and shutdown can stop it from other threads, then
 * posts the result to the context's thread. Tickets are shared atomic flags, checked before the
 * job, before posting and before done runs. An idle timer closes the connection when no later job
 * arrives.
 */
#include "core/totals.h"

#include "core/querymodel.h"
#include "core/readroute.h"

#include <QTimer>

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QSqlQuery>
#include <QThread>

// Wraps the search as derived table T and reads one row, e.g. fields {amt, qty} give SELECT
// COUNT(*), SUM(T.amt), SUM(T.qty) FROM (sql) T; without a row the count stays 0 and sums stay
// empty.
Totals computeTotals(const Connection &c, const QString &sql, const Params &params, const QStringList &sumFields)
{
    Totals t;
    QString select = QStringLiteral("COUNT(*)");
    for (const QString &f : sumFields)
        select += QStringLiteral(", SUM(T.%1)").arg(f);
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM (%2) T").arg(select, sql), params);
    if (q.next()) {
        t.count = q.value(0).toLongLong();
        for (int i = 0; i < sumFields.size(); ++i)
            t.sums.insert(sumFields.at(i).toUpper(), q.value(i + 1).toDouble());
    }
    return t;
}

struct TotalsService::Impl
{
    QThread thread;
    QObject *worker = nullptr; // lives in `thread`
    Connection connection;     // used in `thread` only
    ConnectionSettings openedFor; // what `connection` was opened for
    QMutex lock;               // guards `running` and `interrupt`
    Ticket running;
    std::function<void()> interrupt;
    bool stopped = false;
    quint64 jobs = 0; // counted in `thread`: an idle countdown closes the connection when no job came since
};

TotalsService::TotalsService() : d(std::make_unique<Impl>())
{
    d->thread.setObjectName(QStringLiteral("totals"));
    d->worker = new QObject;
    d->worker->moveToThread(&d->thread);
    // The worker is deleted in its own thread after the event loop ends.
    QObject::connect(&d->thread, &QThread::finished, d->worker, &QObject::deleteLater);
    d->thread.start();
    // The worker stops with the application.
    qAddPostRoutine([] { TotalsService::instance().shutdown(); });
}

TotalsService &TotalsService::instance()
{
    static TotalsService *s = new TotalsService; // ends with shutdown(), never destroyed
    return *s;
}

TotalsService::Ticket TotalsService::start(const ConnectionSettings &settings, const QString &sql, const Params &params,
                                           const QStringList &sumFields, QObject *context, Done done)
{
    // The job wraps Totals in a QVariant, which needs the declared metatype, and done unwraps it;
    // on error the empty variant gives default Totals.
    return run(
        settings, [sql, params, sumFields](const Connection &c) { return QVariant::fromValue(computeTotals(c, sql, params, sumFields)); }, context,
        [done = std::move(done)](const QVariant &result, const QString &error) { done(result.value<Totals>(), error); });
}

TotalsService::Ticket TotalsService::run(const ConnectionSettings &settings, Job job, QObject *context, JobDone done)
{
    auto ticket = std::make_shared<std::atomic<bool>>(false);
    // After shutdown nothing is queued and done never runs, though a ticket is still returned.
    if (d->stopped)
        return ticket;
    Impl *impl = d.get();
    QMetaObject::invokeMethod(
        d->worker,
        [impl, settings, ticket, job = std::move(job), context = QPointer<QObject>(context), done = std::move(done)] {
            if (ticket->load())
                return;
            QVariant result;
            QString error;
            try {
                const ConnectionSettings &have = impl->openedFor; // the standby's differ
                // Any change in the fields that pick server and database, a lost link, or
                // ReadRoute no longer serving this connection reopens it.
                if (!impl->connection.isOpen() || impl->connection.lost() || have.profile != settings.profile || have.sqlitePath != settings.sqlitePath
                    || have.host != settings.host || have.port != settings.port || have.database != settings.database
                    || have.schema != settings.schema || have.user != settings.user || !ReadRoute::serves(impl->connection)) {
                    impl->connection.close();
                    impl->connection = ReadRoute::open(settings, QStringLiteral("totals-worker"));
                    impl->openedFor = settings;
                }
                {
                    // Ticket and interrupter are published only while the job runs, so cancel
                    // interrupts a query only if its ticket is the running one.
                    QMutexLocker l(&impl->lock);
                    impl->running = ticket;
                    impl->interrupt = impl->connection.interrupter();
                }
                result = job(impl->connection);
            } catch (const DbError &e) {
                error = e.text();
            }
            {
                QMutexLocker l(&impl->lock);
                impl->running.reset();
                impl->interrupt = {};
            }
            // the connection goes after the list readers' idle time without another job
            if (const int idle = LazyQueryModel::readerIdleMs(); idle > 0) {
                // Each job bumps the counter and a timer closes only if its number is still the
                // latest, so jobs 1 and 2 within the idle time leave job 1's timer idle.
                const quint64 job = ++impl->jobs;
                QTimer::singleShot(idle, impl->worker, [impl, job] {
                    if (impl->jobs == job)
                        impl->connection.close();
                });
            }
            // A cancelled ticket or deleted context drops the result; the flag is checked again in
            // the context's thread since cancel may come while it is queued.
            if (ticket->load() || !context)
                return;
            QMetaObject::invokeMethod(
                context.data(),
                [ticket, done, result, error] {
                    if (!ticket->load())
                        done(result, error);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return ticket;
}

void TotalsService::cancel(const Ticket &ticket)
{
    if (!ticket || ticket->exchange(true))
        return;
    QMutexLocker l(&d->lock);
    if (d->running == ticket && d->interrupt)
        d->interrupt();
}

void TotalsService::shutdown()
{
    if (d->stopped)
        return;
    d->stopped = true;
    {
        QMutexLocker l(&d->lock);
        if (d->running) {
            d->running->store(true);
            if (d->interrupt)
                d->interrupt();
        }
    }
    Impl *impl = d.get();
    QMetaObject::invokeMethod(d->worker, [impl] { impl->connection.close(); }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}
