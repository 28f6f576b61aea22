#pragma once
// Seeded random walks over a screen: a sequence of steps drawn from the seed
// before anything runs, each step run as the user would, and a property
// checked after every step. A failure names the seed and the step, and the
// sequence is shortened by running parts of it again on a fresh start
// (within a bounded number of runs) before it is printed.
//
// NURI_WALK_SEED and NURI_WALK_STEPS replace a walk's seed and length;
// NURI_WALK_TRACE prints every step as it runs.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <random>

namespace Walk {

struct Step
{
    int action = 0;
    quint32 a = 0, b = 0; // the action's choices, read modulo what the screen offers
};

struct Action
{
    QString name;
    int weight = 1;
};

// One run over a fresh start: `start` builds the state (a new database, the
// screen), `run` performs a step and says what it did, `check` tells what
// is wrong afterwards (empty when the property holds), `stop` tears down.
struct Runner
{
    std::function<void()> start;
    std::function<QString(const Step &)> run;
    std::function<QString()> check;
    std::function<void()> stop;
};

inline quint32 envOr(const char *name, quint32 fallback)
{
    bool ok = false;
    const quint32 v = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? v : fallback;
}

inline QList<Step> draw(const QList<Action> &actions, quint32 seed, int count)
{
    std::mt19937 rng(seed);
    std::vector<int> weights;
    for (const Action &a : actions)
        weights.push_back(a.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    QList<Step> steps;
    for (int i = 0; i < count; ++i)
        steps << Step{pick(rng), quint32(rng()), quint32(rng())};
    return steps;
}

// Dialogs nobody expected (a picker opened by an ambiguous text) are closed
// so that a walk never waits on them; each one is noted.
class ModalGuard : public QObject
{
public:
    QStringList seen;
    QStringList allowed;
    ModalGuard()
    {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (d && !allowed.contains(d->objectName())) {
                seen << d->objectName();
                d->reject();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Runs the steps; empty when the property held after each one, else the
// index of the failing step (in `failedAt`) and what was wrong.
inline QString replay(const QList<Step> &steps, const QList<Action> &actions, const Runner &r, int *failedAt,
                      QStringList *trace = nullptr)
{
    QString wrong;
    r.start();
    for (int i = 0; i < steps.size() && wrong.isEmpty(); ++i) {
        QString did;
        try {
            did = r.run(steps.at(i));
            wrong = r.check();
        } catch (const std::exception &e) {
            wrong = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
        }
        if (trace)
            *trace << QStringLiteral("%1. %2 %3").arg(i + 1).arg(actions.value(steps.at(i).action).name, did);
        if (!wrong.isEmpty() && failedAt)
            *failedAt = i;
    }
    r.stop();
    return wrong;
}

// The walk: `count` steps of the seed within `budgetMs` (the rest is left
// out when time runs short). Empty when every step held; else a report
// with the seed, the failing step and the shortest failing sequence found.
inline QString walk(const QString &name, const QList<Action> &actions, quint32 seed, int count, const Runner &r, qint64 budgetMs)
{
    seed = envOr("NURI_WALK_SEED", seed);
    count = int(envOr("NURI_WALK_STEPS", quint32(count)));
    const QList<Step> all = draw(actions, seed, count);
    QElapsedTimer clock;
    clock.start();
    QString wrong;
    int failedAt = -1;
    QStringList trace;
    r.start();
    int ran = 0;
    for (; ran < all.size() && wrong.isEmpty() && clock.elapsed() < budgetMs; ++ran) {
        QString did;
        try {
            did = r.run(all.at(ran));
            wrong = r.check();
        } catch (const std::exception &e) {
            wrong = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
        }
        trace << QStringLiteral("%1. %2 %3").arg(ran + 1).arg(actions.value(all.at(ran).action).name, did);
        if (qEnvironmentVariableIsSet("NURI_WALK_TRACE"))
            qInfo("%s", qPrintable(trace.last()));
        if (!wrong.isEmpty())
            failedAt = ran;
    }
    r.stop();
    if (wrong.isEmpty()) {
        qInfo("%s: seed %u, %d steps held", qPrintable(name), seed, ran);
        return {};
    }
    // Shorten: drop chunks of steps while the walk still fails (any way).
    QList<Step> shortest = all.mid(0, failedAt + 1);
    int runs = 0;
    for (int chunk = qMax(1, int(shortest.size()) / 2); chunk >= 1 && runs < 40; chunk /= 2) {
        for (int at = 0; at + chunk <= shortest.size() && runs < 40;) {
            QList<Step> candidate = shortest;
            candidate.remove(at, chunk);
            int stepFailed = -1;
            ++runs;
            if (!candidate.isEmpty() && !replay(candidate, actions, r, &stepFailed).isEmpty())
                shortest = candidate.mid(0, stepFailed + 1);
            else
                at += chunk;
        }
    }
    QStringList shortTrace;
    int shortFailed = -1;
    const QString shortWrong = replay(shortest, actions, r, &shortFailed, &shortTrace);
    return QStringLiteral("%1: seed %2 failed at step %3: %4\nlast steps:\n%5\nshortest failing sequence (%6 steps): %7\n%8")
        .arg(name)
        .arg(seed)
        .arg(failedAt + 1)
        .arg(wrong, trace.mid(qMax(0, int(trace.size()) - 8)).join(QLatin1Char('\n')))
        .arg(shortest.size())
        .arg(shortWrong, shortTrace.join(QLatin1Char('\n')));
}

} // namespace Walk
