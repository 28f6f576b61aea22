#pragma once
#include "core/database.h"

#include <QByteArrayView>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct pg_conn;
struct pg_result;

// Streams the rows of one statement from PostgreSQL with bound parameters,
// one row at a time (libpq single-row mode), on a connection used for nothing
// else meanwhile. The first rows are there as soon as the server sends them;
// leaving the rest unread cancels the statement on the server.
class PgStream
{
public:
    PgStream() = default;
    ~PgStream();
    PgStream(const PgStream &) = delete;
    PgStream &operator=(const PgStream &) = delete;

    // Sends the statement (":NAME" parameters) and waits for its first row or
    // its end. Throws DbError with the server's message.
    void start(const Connection &c, const QString &sql, const Params &params);
    // The same for a list read `batch` rows at a time: a result the planner
    // expects to be long is read through a cursor in a read-only
    // transaction of its own on `c`, planned for its first rows (an index
    // walk rather than sorting the whole result); a short one as start()
    // does. Ending or cancelling the stream ends the transaction.
    void startCursor(const Connection &c, const QString &sql, const Params &params, int batch);
    // The whole result at once, for a caller that reads all of it (no
    // message per row); next() walks it as a stream.
    void startWhole(const Connection &c, const QString &sql, const Params &params);
    bool next();
    QVariant value(int column) const;
    // A column as the server's UTF-8 text, without a conversion or a copy
    // (empty for NULL); valid until the next row.
    QByteArrayView text(int column) const;
    const QStringList &fieldNames() const { return m_fields; }
    // Read through a cursor (startCursor chose it): ending the stream before
    // its last row is one round trip, not a cancel.
    bool throughCursor() const { return m_cursor; }
    // Stops a statement still sending rows and reads what is left of it.
    void cancel();

    // ":NAME" placeholders to $1, $2, ... outside quotes; names in order of first use.
    static QString toPositional(const QString &sql, QStringList *names);

private:
    void send(const Connection &c, const QString &sql, const Params &params, bool whole);
    void drain();

    pg_conn *m_pg = nullptr;
    const class PgDriver *m_driver = nullptr;
    bool m_wrapped = false; // in a read-only transaction of its own (pooled)
    pg_result *m_row = nullptr;     // the current row (a cursor's: its batch)
    pg_result *m_pending = nullptr; // the first row, read by start()
    bool m_active = false;          // results still to be read
    QStringList m_fields;
    QVector<unsigned int> m_types;
    // through a cursor
    bool m_cursor = false;
    bool m_whole = false; // one result of all rows
    int m_batch = 0;
    int m_index = 0;  // the current row within m_row
    void fetch();
    void endCursor(const char *how);
    void takeFields(pg_result *r);
};
