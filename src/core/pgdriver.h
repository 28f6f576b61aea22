#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlDriver>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
typedef unsigned int Oid;

// The program's PostgreSQL driver, on libpq. Every statement with values is
// sent as an unnamed protocol-level statement (parse, bind and run in one
// round trip, nothing left on the server afterwards), so a connection may go
// through a transaction-pooling pooler that hands each transaction to
// whichever server connection is free. Qt's own driver prepares every bound
// statement with SQL-level PREPARE/EXECUTE instead: two transactions a
// pooler may send to two servers, and names that collide there.
class PgDriver : public QSqlDriver
{
public:
    static constexpr const char *kName = "NURIPG";
    // Makes the driver known to QSqlDatabase under kName (once).
    static void registerOnce();
    // The driver of a database opened with it, or null.
    static PgDriver *of(const QSqlDatabase &db);

    explicit PgDriver(QObject *parent = nullptr);
    ~PgDriver() override;

    bool hasFeature(DriverFeature f) const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host, int port,
              const QString &options) override;
    void close() override;
    QSqlResult *createResult() const override;
    QVariant handle() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;
    bool cancelQuery() override;

    PGconn *conn() const { return m_pg; }

    // Settings the server must apply to every statement of this connection
    // (statement timeout, search path). Direct to the server they are set
    // once for the session; pooled they are given to every transaction
    // (set_config(..., true)), in the same round trip as its first
    // statement, so that nothing stays on a server connection another
    // workstation gets next.
    using Setting = QPair<QByteArray, QByteArray>;
    void setPooled(bool pooled) { m_pooled = pooled; }
    bool pooled() const { return m_pooled; }
    // Applies them: at once for the session when direct; false with the
    // server's words in lastError() when that fails.
    bool setSettings(const QList<Setting> &settings);

    // A statement without values (may hold several, as the server's simple
    // protocol allows); pooled and outside a transaction, the settings go
    // first in the same message.
    PGresult *exec(const QByteArray &sql) const;
    // A statement with values ($1...; null pointers are NULL), unnamed.
    PGresult *execParams(const QByteArray &sql, int count, const char *const *values, const int *lengths,
                         const int *formats, const Oid *types = nullptr) const;

private:
    bool needsSettings() const;
    PGconn *m_pg = nullptr;
    bool m_pooled = false;
    QByteArray m_settingsSql; // SELECT set_config(..., true), ...
};
