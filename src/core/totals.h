#pragma once
#include "core/database.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

// COUNT(*) and the sums of some fields over a whole search.
struct Totals
{
    qint64 count = 0;
    QHash<QString, double> sums; // upper-case field name -> sum
};

// Computes the totals of a search over the statement "SELECT COUNT(*),
// SUM(..) FROM (search)".
Totals computeTotals(const Connection &c, const QString &sql, const Params &params, const QStringList &sumFields);

// Footer totals off the user-interface thread: one worker thread with a
// connection of its own runs them one after the other, so the rows of a list
// show before its totals are known. A job that is cancelled (the search was
// run again, the screen closed) is skipped, or stopped by the server when it
// is running.
class TotalsService
{
public:
    using Ticket = std::shared_ptr<std::atomic<bool>>; // true: cancelled
    using Done = std::function<void(const Totals &totals, const QString &error)>;

    static TotalsService &instance();

    // `done` runs in the thread of `context` (unless the job was cancelled or
    // the context is gone).
    Ticket start(const ConnectionSettings &settings, const QString &sql, const Params &params, const QStringList &sumFields,
                 QObject *context, Done done);
    void cancel(const Ticket &ticket);

    // Ends the worker (before the application goes away).
    void shutdown();

private:
    TotalsService();
    struct Impl;
    std::unique_ptr<Impl> d;
};
