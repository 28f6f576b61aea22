#pragma once
#include "core/database.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>

// COUNT(*) and the sums of some fields over a whole search.
struct Totals
{
    qint64 count = 0;
    QHash<QString, double> sums; // upper-case field name -> sum
};

Q_DECLARE_METATYPE(Totals)

// Computes the totals of a search over the statement "SELECT COUNT(*),
// SUM(..) FROM (search)".
Totals computeTotals(const Connection &c, const QString &sql, const Params &params, const QStringList &sumFields);

// Footer totals, and other reading a screen shows when it is ready, off the
// user-interface thread: one worker thread with a connection of its own runs
// them one after the other, so the rows of a list show before its totals are
// known. A job that is cancelled (the search was run again, the screen
// closed) is skipped, or stopped by the server when it is running.
class TotalsService
{
public:
    using Ticket = std::shared_ptr<std::atomic<bool>>; // true: cancelled
    using Done = std::function<void(const Totals &totals, const QString &error)>;
    // A read-only job on the worker's connection; its result, or the
    // database's error, goes to `done`.
    using Job = std::function<QVariant(const Connection &c)>;
    using JobDone = std::function<void(const QVariant &result, const QString &error)>;

    static TotalsService &instance();

    // `done` runs in the thread of `context` (unless the job was cancelled or
    // the context is gone).
    Ticket start(const ConnectionSettings &settings, const QString &sql, const Params &params, const QStringList &sumFields,
                 QObject *context, Done done);
    Ticket run(const ConnectionSettings &settings, Job job, QObject *context, JobDone done);
    void cancel(const Ticket &ticket);

    // Ends the worker (before the application goes away).
    void shutdown();

private:
    TotalsService();
    struct Impl;
    std::unique_ptr<Impl> d;
};
