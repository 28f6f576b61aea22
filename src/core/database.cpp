#include "core/database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>

namespace {

constexpr int kBusyWaitMs = 5000;

QString errorText(const QSqlError &e)
{
    // SQLITE_BUSY / SQLITE_LOCKED: another workstation or program is writing.
    if (e.nativeErrorCode() == QLatin1String("5") || e.nativeErrorCode() == QLatin1String("6"))
        return QStringLiteral("데이터베이스를 다른 작업이 쓰고 있습니다. 잠시 후 다시 하세요.");
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    const QString driver = e.driverText().trimmed();
    if (!driver.isEmpty() && !t.contains(driver) && driver != t)
        t = t.isEmpty() ? driver : t + QStringLiteral(" (") + driver + QLatin1Char(')');
    return t;
}

// SQLite has no statement time limit of its own. A statement is interrupted
// when it runs `limit` without producing a row; the clock restarts at each
// statement start and each row, so a list that is scrolled slowly is never cut.
struct SqliteWatch
{
    std::chrono::steady_clock::time_point mark = std::chrono::steady_clock::now();
    std::chrono::seconds limit{300};
};

int sqliteTrace(unsigned, void *ctx, void *, void *)
{
    static_cast<SqliteWatch *>(ctx)->mark = std::chrono::steady_clock::now();
    return 0;
}

int sqliteProgress(void *ctx)
{
    auto *w = static_cast<SqliteWatch *>(ctx);
    return std::chrono::steady_clock::now() - w->mark > w->limit ? 1 : 0;
}

void installSqliteWatch(QSqlDatabase &db, int timeoutSec)
{
    if (timeoutSec <= 0)
        return; // no limit
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    if (!h)
        return;
    // One watch per sqlite handle, alive as long as the process.
    auto *w = new SqliteWatch;
    w->limit = std::chrono::seconds(timeoutSec);
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, sqliteTrace, w);
    sqlite3_progress_handler(h, 20000, sqliteProgress, w);
}

Connection g_main;

} // namespace

Connection Connection::open(const ConnectionSettings &s, const QString &name)
{
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);

    Connection c;
    c.m_name = name;
    c.m_settings = s;
    if (s.profile == QLatin1String("postgres")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=15;application_name=nurisales"));
        if (!db.open()) {
            const QString err = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(err);
        }
        c.m_dialect = Dialect(Dialect::Kind::PostgreSQL);
        c.execRaw(QStringLiteral("SET statement_timeout = %1").arg(s.statementTimeoutSec * 1000));
        c.execRaw(QStringLiteral("SET client_encoding = 'UTF8'"));
        if (!s.schema.isEmpty()) {
            // The schema name is a configuration value: quote it as an identifier.
            QString quoted = s.schema;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            c.execRaw(QStringLiteral("SET search_path TO \"%1\"").arg(quoted));
        }
        return c;
    }

    if (s.profile != QLatin1String("sqlite"))
        throw DbError(QStringLiteral("알 수 없는 데이터베이스 종류: %1").arg(s.profile));

    const QFileInfo fi(s.sqlitePath);
    if (s.sqlitePath.isEmpty())
        throw DbError(QStringLiteral("데이터베이스 파일이 지정되지 않았습니다."));
    if (!fi.absoluteDir().exists())
        throw DbError(QStringLiteral("데이터베이스 폴더가 없습니다: %1").arg(fi.absolutePath()));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(fi.absoluteFilePath());
    // An empty file is no database: it is refused as it is (opening it
    // would write a header into it).
    if (fi.exists() && fi.size() == 0)
        throw DbError(QStringLiteral("데이터베이스 파일이 비어 있습니다: %1").arg(fi.absoluteFilePath()));
    // Another program writing: wait a few seconds, then say the database is busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
    if (!db.open()) {
        const QString err = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(err);
    }
    c.m_dialect = Dialect(Dialect::Kind::SQLite);
    try {
        // Durable commits: WAL with full syncs, so a save that reported
        // success survives a crash of the program or the machine.
        c.execRaw(QStringLiteral("PRAGMA journal_mode = WAL"));
        c.execRaw(QStringLiteral("PRAGMA synchronous = FULL"));
        c.execRaw(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // A file that is not a database fails here rather than on first use.
        c.execRaw(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        c.close();
        throw;
    }
    installSqliteWatch(db, s.statementTimeoutSec);
    return c;
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    m_kept->clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_inTransaction = false;
}

bool Connection::isOpen() const
{
    return !m_name.isEmpty() && db().isOpen();
}

bool Connection::lost() const
{
    if (!m_dialect.isPostgres() || m_name.isEmpty())
        return false;
    const QVariant v = db().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0)
        return false;
    PGconn *pg = *static_cast<PGconn *const *>(v.data());
    return !pg || PQstatus(pg) == CONNECTION_BAD;
}

bool Connection::reconnect()
{
    if (!lost())
        return false;
    m_kept->clear();
    const bool wasInTransaction = m_inTransaction;
    Connection fresh = Connection::open(m_settings, m_name);
    fresh.m_inTransaction = false;
    *const_cast<Connection *>(this) = fresh;
    if (wasInTransaction)
        throw DbError(QStringLiteral("데이터베이스 연결이 끊어져 작업이 취소되었습니다. 다시 하세요."));
    return true;
}

// Runs a statement; a connection the server dropped (restart, network cut)
// is opened again once and the statement run again. Work inside a
// transaction that was open is lost and reported.
QSqlQuery Connection::run(const QString &sql, const std::function<bool(QSqlQuery &)> &step) const
{
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (step(q))
            return q;
        const QSqlError error = q.lastError();
        if (attempt == 0 && lost()) {
            q = QSqlQuery();
            if (const_cast<Connection *>(this)->reconnect())
                continue;
        }
        throw DbError(errorText(error), sql);
    }
}

QSqlQuery Connection::exec(const QString &sql, const Params &params) const
{
    return run(sql, [&](QSqlQuery &q) {
        if (!q.prepare(sql))
            return false;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(it.key(), it.value());
        return q.exec();
    });
}

namespace {
// Runs a kept statement; `read` takes what the statement gives before it is
// put back for the next call.
template <typename R, typename Read>
R runKept(const Connection &c, QHash<QString, QSqlQuery> &kept, const QString &sql, const Params &params, Read read,
          const std::function<R(QSqlQuery &)> &fallback)
{
    auto it = kept.find(sql);
    if (it == kept.end()) {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            // The usual path reports the error (and opens a lost connection again).
            QSqlQuery once = c.exec(sql, params);
            return fallback(once);
        }
        it = kept.insert(sql, q);
    }
    QSqlQuery &q = *it;
    for (auto p = params.cbegin(); p != params.cend(); ++p)
        q.bindValue(p.key(), p.value());
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        kept.erase(it);
        if (c.lost()) {
            QSqlQuery once = c.exec(sql, params);
            return fallback(once);
        }
        throw DbError(errorText(error), sql);
    }
    R result = read(q);
    q.finish();
    return result;
}

QVariantList firstRow(QSqlQuery &q)
{
    QVariantList row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
    return row;
}
} // namespace

int Connection::execKept(const QString &sql, const Params &params) const
{
    const auto affected = [](QSqlQuery &q) { return q.numRowsAffected(); };
    return runKept<int>(*this, *m_kept, sql, params, affected, affected);
}

QVariantList Connection::rowKept(const QString &sql, const Params &params) const
{
    return runKept<QVariantList>(*this, *m_kept, sql, params, firstRow, firstRow);
}

QVariant Connection::scalar(const QString &sql, const Params &params) const
{
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void Connection::execRaw(const QString &sql) const
{
    run(sql, [&](QSqlQuery &q) { return q.exec(sql); });
}

void Connection::cancelRunning() const
{
    if (!m_dialect.isPostgres() || !isOpen())
        return;
    const QVariant v = db().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0)
        return;
    PGconn *pg = *static_cast<PGconn *const *>(v.data());
    if (PGcancel *cancel = pg ? PQgetCancel(pg) : nullptr) {
        char err[256];
        PQcancel(cancel, err, sizeof err);
        PQfreeCancel(cancel);
    }
}

std::function<void()> Connection::interrupter() const
{
    if (!isOpen())
        return {};
    const QVariant v = db().driver()->handle();
    if (m_dialect.isPostgres()) {
        if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0)
            return {};
        PGconn *pg = *static_cast<PGconn *const *>(v.data());
        PGcancel *raw = pg ? PQgetCancel(pg) : nullptr;
        if (!raw)
            return {};
        std::shared_ptr<PGcancel> cancel(raw, PQfreeCancel);
        return [cancel] {
            char err[256];
            PQcancel(cancel.get(), err, sizeof err);
        };
    }
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return {};
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    return [h] { sqlite3_interrupt(h); };
}

void Connection::begin()
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("이미 작업(트랜잭션)이 진행 중입니다."));
    // SQLite takes the write lock at once, so two workstations never both
    // read and then fail to upgrade.
    execRaw(m_dialect.isSQLite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void Connection::commit()
{
    execRaw(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    QSqlQuery q(db());
    q.exec(QStringLiteral("ROLLBACK"));
}

namespace Db {
Connection &main() { return g_main; }
void setMain(const Connection &c) { g_main = c; }
} // namespace Db
