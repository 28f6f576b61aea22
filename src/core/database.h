#pragma once
#include "core/dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <QHash>
#include <functional>
#include <memory>
#include <stdexcept>

// A failure reported by the database. Screens catch it around saves and
// deletes, roll back and show text(); anything uncaught reaches the general
// error report.
class DbError : public std::runtime_error
{
public:
    DbError(const QString &text, const QString &sql = {})
        : std::runtime_error(text.toStdString()), m_text(text), m_sql(sql) {}
    const QString &text() const { return m_text; }
    const QString &sql() const { return m_sql; }

private:
    QString m_text;
    QString m_sql;
};

struct ConnectionSettings
{
    QString profile = QStringLiteral("sqlite"); // "sqlite" or "postgres"
    // sqlite
    QString sqlitePath;
    // postgres
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString database = QStringLiteral("nuri");
    QString user = QStringLiteral("nuri");
    QString password;
    QString schema;          // optional search_path (one schema per test run)
    // TLS: disable, allow, prefer (default), require, verify-ca, verify-full;
    // the certificate of the authority that signed the server's (optional;
    // else libpq's ~/.postgresql/root.crt)
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;
    int statementTimeoutSec = 300;
    // Through a transaction-pooling pooler (PgBouncer): nothing is left on
    // a server connection between transactions.
    bool pooled = false;
    // A hot standby that serves lists, totals and exports (empty: none);
    // reads go back to the primary when it is further behind than
    // readMaxLagSec or cannot be reached.
    QString readHost;
    int readPort = 0; // 0: the primary's
    int readMaxLagSec = 10;
    bool standby = false; // these settings lead to the standby
};

using Params = QVariantMap; // ":NAME" -> value
struct ConnectionAudit;

// Who writes, as the change history records it: the login, the member
// number behind it, the user's center and the workstation.
struct Actor
{
    QString userId, memberNo, center, ip, host;
};

// One open database connection. The process shares one of them (the data
// module's connection, see Db::main()); tests and tools may open more.
// Outside begin()/commit() every statement commits by itself.
class Connection
{
public:
    Connection() = default;

    // Opens a connection; throws DbError with the driver's message.
    static Connection open(const ConnectionSettings &settings, const QString &name);
    // Sees every statement any connection of the process runs, with its
    // values (BEGIN and COMMIT too): benchmarks replay exactly what a save
    // sent through the bare driver. None by default.
    using Tracer = std::function<void(const QString &sql, const Params &params)>;
    static void setTracer(Tracer tracer);
    // What a parameter is bound as: a null text as the empty text ('');
    // only an empty QVariant is NULL.
    static QVariant bindable(const QVariant &v);
    void close();

    bool isOpen() const;
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    const Dialect &dialect() const { return m_dialect; }
    const QString &name() const { return m_name; }
    const ConnectionSettings &settings() const { return m_settings; }

    // Prepares, binds and runs a statement; forward-only. Throws DbError.
    QSqlQuery exec(const QString &sql, const Params &params = {}) const;
    // A statement without a result (an insert, update or delete of a save)
    // prepared once per connection and kept for the next call with the same
    // text. Returns the rows it touched. Throws DbError.
    int execKept(const QString &sql, const Params &params = {}) const;
    // The same statement once for each set of values, in order (a
    // document's lines): on PostgreSQL sent together and answered together,
    // one round trip for the lot. The first refusal throws; the statements
    // after it are not run. Returns the rows touched in all.
    int execKeptEach(const QString &sql, const QList<Params> &each) const;
    // The same for a statement read for its first row (its columns, or an
    // empty list when it has none).
    QVariantList rowKept(const QString &sql, const Params &params = {}) const;
    // Every row of such a statement (checks that read many rows in chunks).
    QList<QVariantList> rowsKept(const QString &sql, const Params &params = {}) const;
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const Params &params = {}) const;
    // Every row as field name (upper case) -> value.
    QList<QVariantMap> rows(const QString &sql, const Params &params = {}) const;
    // Runs a statement without parameters (DDL, PRAGMA, SET).
    void execRaw(const QString &sql) const;

    // Asks the server to stop the statement that is running on this
    // connection (PostgreSQL); a result being read then ends at once.
    void cancelRunning() const;
    // The same as a callable that may be used from another thread while this
    // connection runs a statement (SQLite interrupt, PostgreSQL cancel).
    std::function<void()> interrupter() const;

    // True when the server has dropped this connection.
    bool lost() const;
    // Opens a lost connection again under the same name and settings; throws
    // DbError when that fails, or when a transaction was open (its work is
    // gone). False when the connection was not lost.
    bool reconnect(const QString &driverText = {});
    // The driver's text about a lost connection, told when the loss is reported.
    void noteLost(const QString &driverText) const { m_lostText = driverText; }

    // Every transaction tells the database who writes in it, for the change
    // history the triggers keep: the logged-in user of the process unless an
    // actor was set here (tools, simulated workstations). A write outside
    // begin()/commit() runs in a transaction of its own for the same reason.
    void setActor(const Actor &actor);
    Actor actor() const;
    // Rows written while loading is on (the demo data, an import into empty
    // tables) leave no history row by row; the loader records what it did.
    void setLoading(bool on);
    // The key of the running transaction (empty outside one).
    QString transactionKey() const;

    void begin();
    void commit();
    void rollback(); // never throws
    bool inTransaction() const { return m_inTransaction; }

private:
    QSqlQuery run(const QString &sql, const std::function<bool(QSqlQuery &)> &step) const;

    QString m_name;
    Dialect m_dialect;
    ConnectionSettings m_settings;
    bool m_inTransaction = false;
    mutable QString m_lostText;
    struct Kept;
    Kept &kept() const;
    mutable std::shared_ptr<Kept> m_kept;
    std::shared_ptr<ConnectionAudit> m_audit;
    void tellActor();
    void writeHistory();
    QSqlQuery execNow(const QString &sql, const Params &params) const;
    int execKeptNow(const QString &sql, const Params &params) const;
    int execKeptEachNow(const QString &sql, const QList<Params> &each) const;
    QVariantList rowKeptNow(const QString &sql, const Params &params) const;
    QList<QVariantList> rowsKeptNow(const QString &sql, const Params &params) const;
    QVariant scalarNow(const QString &sql, const Params &params) const;
    QList<QVariantMap> rowsNow(const QString &sql, const Params &params) const;
    template <typename F>
    auto written(const QString &sql, F &&fn) const;
};

// Runs `fn` inside one transaction: commits when it returns, rolls back and
// rethrows when it throws.
template <typename F>
auto inTransaction(Connection &c, F &&fn)
{
    c.begin();
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            c.commit();
        } else {
            auto r = fn();
            c.commit();
            return r;
        }
    } catch (...) {
        c.rollback();
        throw;
    }
}

// Loading on for as long as it lives (see Connection::setLoading).
class LoadingRows
{
public:
    explicit LoadingRows(Connection &c) : m_c(c) { m_c.setLoading(true); }
    ~LoadingRows() { m_c.setLoading(false); }
    LoadingRows(const LoadingRows &) = delete;
    LoadingRows &operator=(const LoadingRows &) = delete;

private:
    Connection &m_c;
};

// The process-wide connection (`Database1` of the data module).
namespace Db {
Connection &main();
void setMain(const Connection &c);
} // namespace Db
