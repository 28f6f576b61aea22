#pragma once
#include "testdb.h"

#include <QDebug>
#include <QThread>
#include <atomic>
#include <functional>

// Several workstations at once: each worker gets a connection of its own to
// the test database and runs `work` on its own thread. Returns how many
// workers ended with a database error (the errors are printed).
inline int runWorkstations(const TestDb &db, int workers, const std::function<void(int worker, Connection &c)> &work)
{
    std::atomic<int> failures{0};
    QList<QThread *> threads;
    for (int w = 0; w < workers; ++w)
        threads << QThread::create([&, w] {
            try {
                Connection c = db.open(QStringLiteral("workstation-%1").arg(w));
                work(w, c);
                c.close();
            } catch (const DbError &e) {
                qWarning() << e.text();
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
