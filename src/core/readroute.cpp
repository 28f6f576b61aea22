#include "core/readroute.h"
#include "core/pgdriver.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QSqlQuery>
#include <QThread>
#include <libpq-fe.h>

namespace {

struct State
{
    QMutex lock;
    QString lsn = QStringLiteral("0/0"); // the primary's log after this process's last commit
    QString notice;
    QElapsedTimer sinceFailure;          // valid after the standby could not be reached
};

State &state()
{
    static State s;
    return s;
}

// An unreachable standby is tried again after this long, not on every search.
constexpr qint64 kRetryMs = 30000;
// How long a search waits for the standby to replay this workstation's save.
constexpr int kCatchUpMs = 1000;

ConnectionSettings standbyOf(const ConnectionSettings &s)
{
    ConnectionSettings r = s;
    r.host = s.readHost;
    if (s.readPort > 0)
        r.port = s.readPort;
    r.readHost.clear();
    r.standby = true;
    return r;
}

void setNotice(const QString &text)
{
    QMutexLocker l(&state().lock);
    state().notice = text;
}

enum class Fresh { Yes, CatchingUp, Behind };

// How the standby stands against this process's last save and the primary.
Fresh freshness(const Connection &c, double *lagSec)
{
    QString lsn;
    {
        QMutexLocker l(&state().lock);
        lsn = state().lsn;
    }
    QSqlQuery q = c.exec(QStringLiteral(
        "SELECT pg_is_in_recovery(), COALESCE(pg_last_wal_replay_lsn() >= CAST(:LSN AS pg_lsn), true), "
        "CASE WHEN pg_last_wal_receive_lsn() IS NULL OR pg_last_wal_receive_lsn() = pg_last_wal_replay_lsn() THEN 0 "
        "ELSE COALESCE(EXTRACT(EPOCH FROM (clock_timestamp() - pg_last_xact_replay_timestamp())), 0) END"),
        {{QStringLiteral(":LSN"), lsn}});
    if (!q.next())
        return Fresh::Behind;
    *lagSec = q.value(2).toDouble();
    if (!q.value(0).toBool())
        return Fresh::Yes; // not a standby at all: as good as the primary
    if (*lagSec > c.settings().readMaxLagSec)
        return Fresh::Behind;
    return q.value(1).toBool() ? Fresh::Yes : Fresh::CatchingUp;
}

// True when the standby may serve the next search: caught up with this
// process's last save (waiting a moment for it), not too far behind.
bool check(const Connection &c)
{
    QDeadlineTimer deadline(kCatchUpMs);
    for (;;) {
        double lag = 0;
        switch (freshness(c, &lag)) {
        case Fresh::Yes:
            setNotice({});
            return true;
        case Fresh::Behind:
            setNotice(QStringLiteral("대기 서버가 %1초 늦어 목록을 주 서버에서 읽습니다.").arg(qRound(lag)));
            return false;
        case Fresh::CatchingUp:
            if (deadline.hasExpired())
                return false; // this search from the primary; the next may go there again
            QThread::msleep(10);
            break;
        }
    }
}

} // namespace

bool ReadRoute::hasStandby(const ConnectionSettings &s)
{
    return s.profile == QLatin1String("postgres") && !s.readHost.isEmpty() && !s.standby;
}

void ReadRoute::noteCommit(const Connection &primary)
{
    // no statement of the save, which is over: straight through the driver
    const PgDriver *driver = PgDriver::of(primary.db());
    if (!driver)
        return;
    // where the commit's record went in, written out or not yet (an
    // asynchronous commit is sent to the standby a moment later)
    PGresult *r = driver->execParams("SELECT CAST(pg_current_wal_insert_lsn() AS TEXT)", 0, nullptr, nullptr, nullptr);
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
        QMutexLocker l(&state().lock);
        state().lsn = QString::fromLatin1(PQgetvalue(r, 0, 0));
    }
    PQclear(r);
}

Connection ReadRoute::open(const ConnectionSettings &s, const QString &name)
{
    if (!hasStandby(s))
        return Connection::open(s, name);
    bool tryStandby = true;
    {
        QMutexLocker l(&state().lock);
        tryStandby = !state().sinceFailure.isValid() || state().sinceFailure.hasExpired(kRetryMs);
    }
    if (tryStandby) {
        ConnectionSettings r = standbyOf(s);
        try {
            Connection c = Connection::open(r, name);
            {
                QMutexLocker l(&state().lock);
                state().sinceFailure.invalidate();
            }
            bool ok = false;
            try {
                ok = check(c);
            } catch (const DbError &) {
            }
            if (ok)
                return c;
            c.close();
        } catch (const DbError &) {
            QMutexLocker l(&state().lock);
            state().sinceFailure.start();
            state().notice = QStringLiteral("대기 서버(%1)에 연결할 수 없어 목록을 주 서버에서 읽습니다.").arg(s.readHost);
        }
    }
    return Connection::open(s, name);
}

bool ReadRoute::serves(const Connection &reader)
{
    const ConnectionSettings &s = reader.settings();
    if (!s.standby) {
        if (!hasStandby(s))
            return true;
        // the primary stands in: the standby is asked again after a while
        QMutexLocker l(&state().lock);
        return state().sinceFailure.isValid() && !state().sinceFailure.hasExpired(kRetryMs);
    }
    try {
        return check(reader);
    } catch (const DbError &) {
        return false;
    }
}

QString ReadRoute::notice()
{
    QMutexLocker l(&state().lock);
    return state().notice;
}

void ReadRoute::reset()
{
    QMutexLocker l(&state().lock);
    state().lsn = QStringLiteral("0/0");
    state().notice.clear();
    state().sinceFailure.invalidate();
}
