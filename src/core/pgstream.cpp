/*
 * Reads the rows of a query on a PgDriver connection in one of three ways. start() streams them
 * one at a time in libpq's single-row mode, startWhole() takes the whole result at once and steps
 * through it, and startCursor() picks between streaming and a server-side cursor read in batches,
 * going by the planner's estimate. next() advances, and value() and text() read the current row
 * from m_row at m_index, while m_pending holds a result taken before the first next(). Each way
 * ends in drain(), endCursor() or cancel(), which free the results and end any transaction the
 * stream opened; every start and the destructor call cancel() first.
 */
#include "core/pgstream.h"
#include "core/pgdriver.h"

#include <QDateTime>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace {

// Type oids of the built-in types the lists read.
enum : Oid { BOOLOID = 16, INT8OID = 20, INT2OID = 21, INT4OID = 23, FLOAT4OID = 700, FLOAT8OID = 701,
             // Columns of any other type read as UTF-8 text.
             NUMERICOID = 1700, TIMESTAMPOID = 1114, TIMESTAMPTZOID = 1184, DATEOID = 1082 };

// A statement's text with $n placeholders and its values as libpq takes them.
struct Bound
{
    // values[i] owns the bytes ptrs[i] points to, and ptrs[i] is null for a NULL; count() is the
    // number of distinct parameter names.
    QByteArray text;
    QList<QByteArray> values;
    QVector<const char *> ptrs;
    int count() const { return int(ptrs.size()); }
};

Bound bind(const QString &sql, const Params &params)
{
    Bound b;
    QStringList names;
    b.text = PgStream::toPositional(sql, &names).toUtf8();
    b.values.reserve(names.size());
    // Each distinct name appears once, in the order of its first use. Names keep their leading
    // colon, so params must be keyed like ":id"; a name without a value throws along with the SQL.
    for (const QString &n : names) {
        const auto it = params.constFind(n);
        if (it == params.cend())
            throw DbError(QStringLiteral("parameter %1 has no value").arg(n), sql);
        const QVariant &v = it.value();
        if (v.isNull()) {
            b.values << QByteArray();
            b.ptrs << nullptr;
            continue;
        }
        // Booleans go as true/false and everything else as its toString() text; no types are sent,
        // so the server infers them.
        b.values << (v.typeId() == QMetaType::Bool ? QByteArray(v.toBool() ? "true" : "false") : v.toString().toUtf8());
        b.ptrs << b.values.last().constData();
    }
    return b;
}

QString resultError(PGresult *r, PGconn *c)
{
    // Without a result the connection's message is used; an empty message becomes a generic text.
    QString t = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(c)).trimmed();
    return t.isEmpty() ? QStringLiteral("PostgreSQL error") : t;
}

const PgDriver *driverOf(const Connection &c)
{
    // Throws for a connection opened with another driver or one that is no longer open.
    const PgDriver *d = PgDriver::of(c.db());
    if (!d || !d->conn())
        throw DbError(QStringLiteral("not a PostgreSQL connection"));
    return d;
}

} // namespace

PgStream::~PgStream()
{
    // Destruction stops any read in progress, frees the results and ends the stream's own
    // transaction.
    cancel();
}

// E.g. "SELECT :a, :b WHERE x = :a AND t = ':a' AND y::int" gives "SELECT $1, $2 WHERE x = $1 AND
// t = ':a' AND y::int" and names [":a", ":b"]. Quoted text is copied whole, and "::" casts are
// skipped because neither of their colons starts a name.
QString PgStream::toPositional(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (!quote.isNull()) {
            out += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            out += ch;
            continue;
        }
        const bool starts = ch == QLatin1Char(':') && i + 1 < sql.size()
            && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'));
        if (!starts) {
            out += ch;
            continue;
        }
        int j = i + 1;
        while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
            ++j;
        const QString name = sql.mid(i, j - i);
        int n = int(names->indexOf(name));
        if (n < 0) {
            names->append(name);
            n = int(names->size()) - 1;
        }
        out += QLatin1Char('$') + QString::number(n + 1);
        // Set one short of j because the loop's own increment follows.
        i = j - 1;
    }
    return out;
}

// Column names and oids come from the first result; the later rows or batches of the same query
// share them.
void PgStream::takeFields(pg_result *r)
{
    m_fields.clear();
    m_types.clear();
    for (int i = 0; i < PQnfields(r); ++i) {
        m_fields << QString::fromUtf8(PQfname(r, i));
        m_types << PQftype(r, i);
    }
}

void PgStream::start(const Connection &c, const QString &sql, const Params &params)
{
    send(c, sql, params, false);
}

void PgStream::startWhole(const Connection &c, const QString &sql, const Params &params)
{
    send(c, sql, params, true);
}

void PgStream::send(const Connection &c, const QString &sql, const Params &params, bool whole)
{
    cancel();
    m_cursor = false;
    m_whole = whole;
    // Whole, next() increments first and so starts from -1; streamed, each single-row result holds
    // its row at index 0.
    m_index = whole ? -1 : 0;
    m_driver = driverOf(c);
    m_pg = m_driver->conn();
    // Through a pooler the rows come in a read-only transaction of the
    // list's own, which carries the connection's settings.
    if (m_driver->pooled() && PQtransactionStatus(m_pg) == PQTRANS_IDLE) {
        PGresult *b = m_driver->exec("BEGIN READ ONLY");
        const bool begun = PQresultStatus(b) == PGRES_COMMAND_OK;
        const QString err = begun ? QString() : resultError(b, m_pg);
        PQclear(b);
        if (!begun)
            throw DbError(err, sql);
        m_wrapped = true;
    }

    const Bound b = bind(sql, params);
    const QByteArray &text = b.text;
    // No lengths or formats are given: every value goes as text, NUL-terminated.
    if (!PQsendQueryParams(m_pg, text.constData(), b.count(), nullptr, b.ptrs.constData(), nullptr, nullptr, 0)) {
        const QString err = resultError(nullptr, m_pg);
        drain();
        throw DbError(err, sql);
    }
    // Single-row mode has to be chosen right after the send, before any result is read.
    if (!whole)
        PQsetSingleRowMode(m_pg);
    m_active = true;

    // Streamed, the first result is the first row (SINGLE_TUPLE), or TUPLES_OK when there are no
    // rows; whole, it is TUPLES_OK holding every row.
    PGresult *r = PQgetResult(m_pg);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK) {
        const QString err = resultError(r, m_pg);
        PQclear(r);
        drain();
        throw DbError(err, sql);
    }
    takeFields(r);
    if (whole) {
        // Draining before the result is kept reads the terminating null and commits a wrapped
        // transaction, so the connection is free while the rows are read.
        drain();
        m_pending = r;
    } else if (st == PGRES_TUPLES_OK) { // no rows at all
        PQclear(r);
        drain();
    } else {
        // The first row waits in m_pending; the first next() hands it over.
        m_pending = r;
    }
}

bool PgStream::next()
{
    // The pending result becomes m_row at the first next(), then rows are visited as 0, 1, …; at
    // the end the result is freed, and later calls return false.
    if (m_whole) {
        if (m_pending) {
            m_row = m_pending;
            m_pending = nullptr;
        }
        if (m_row && ++m_index < PQntuples(m_row))
            return true;
        PQclear(m_row);
        m_row = nullptr;
        return false;
    }
    if (m_cursor) {
        if (!m_row)
            return false;
        if (m_index + 1 < PQntuples(m_row)) {
            ++m_index;
            return true;
        }
        // a short batch was the last one
        if (PQntuples(m_row) < m_batch || !m_active) {
            PQclear(m_row);
            m_row = nullptr;
            endCursor("COMMIT");
            return false;
        }
        fetch();
        m_index = 0;
        if (PQntuples(m_row) > 0)
            return true;
        PQclear(m_row);
        m_row = nullptr;
        endCursor("COMMIT");
        return false;
    }
    // Streamed, each row is its own result, freed before the next one is read.
    PQclear(m_row);
    m_row = nullptr;
    if (m_pending) {
        m_row = m_pending;
        m_pending = nullptr;
        return true;
    }
    if (!m_active)
        return false;
    PGresult *r = PQgetResult(m_pg);
    // A null result means the stream has nothing more; TUPLES_OK after the last row marks its end.
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_COMMAND_OK;
    if (st == PGRES_SINGLE_TUPLE) {
        m_row = r;
        return true;
    }
    // Only a fatal error throws, and only after drain() has cleared the connection for the next
    // command.
    const bool failed = st == PGRES_FATAL_ERROR;
    const QString err = failed ? resultError(r, m_pg) : QString();
    PQclear(r);
    drain();
    if (failed)
        throw DbError(err);
    return false;
}

QVariant PgStream::value(int column) const
{
    // Out of range, before the first row, or NULL: an invalid QVariant.
    if (!m_row || column < 0 || column >= m_fields.size() || m_index < 0 || m_index >= PQntuples(m_row) || PQgetisnull(m_row, m_index, column))
        return {};
    const char *v = PQgetvalue(m_row, m_index, column);
    switch (m_types.at(column)) {
    case INT2OID:
    case INT4OID:
        return QVariant(QByteArray(v).toInt());
    case INT8OID:
        return QVariant(QByteArray(v).toLongLong());
    case FLOAT4OID:
    case FLOAT8OID:
    case NUMERICOID:
        return QVariant(QByteArray(v).toDouble());
    case BOOLOID:
        return QVariant(v[0] == 't');
    case TIMESTAMPOID:
    case TIMESTAMPTZOID:
        // left(23) keeps "yyyy-MM-dd HH:mm:ss.zzz" of a value with a fraction, e.g. "2026-12-14
        // 09:30:00.123456+09" becomes "2026-12-14 09:30:00.123".
        return QVariant(QDateTime::fromString(QString::fromLatin1(v).left(23), Qt::ISODateWithMs));
    case DATEOID:
        return QVariant(QDate::fromString(QString::fromLatin1(v), Qt::ISODate));
    default:
        return QVariant(QString::fromUtf8(v));
    }
}

// The server's text, unconverted. It points into m_row, so it holds only until the next call to
// next() or cancel(); a NULL reads as empty.
QByteArrayView PgStream::text(int column) const
{
    if (!m_row || column < 0 || column >= m_fields.size() || m_index < 0 || m_index >= PQntuples(m_row))
        return {};
    return QByteArrayView(PQgetvalue(m_row, m_index, column), PQgetlength(m_row, m_index, column));
}

void PgStream::drain()
{
    // Reads every remaining result until libpq returns null, after which the connection takes a
    // new command.
    while (PGresult *r = m_pg ? PQgetResult(m_pg) : nullptr)
        PQclear(r);
    m_active = false;
    if (m_wrapped) {
        m_wrapped = false;
        // COMMIT is sent only while the connection is up.
        if (PQstatus(m_pg) == CONNECTION_OK)
            PQclear(PQexec(m_pg, "COMMIT"));
    }
}

void PgStream::cancel()
{
    // Held results are freed first; for a stream already ended, that is all there is to do.
    PQclear(m_pending);
    m_pending = nullptr;
    PQclear(m_row);
    m_row = nullptr;
    if (!m_active)
        return;
    if (m_cursor) {
        // No statement runs between fetches, so the cursor's transaction is just rolled back.
        endCursor("ROLLBACK");
        return;
    }
    // Streamed: the server is asked to stop the query, and drain() then discards what still comes,
    // its error included.
    if (PGcancel *c = PQgetCancel(m_pg)) {
        char err[256];
        PQcancel(c, err, sizeof err);
        PQfreeCancel(c);
    }
    drain();
}

void PgStream::startCursor(const Connection &c, const QString &sql, const Params &params, int batch)
{
    cancel();
    m_whole = false;
    m_driver = driverOf(c);
    m_pg = m_driver->conn();
    // A batch below 1 is taken as 1.
    const int rowsPerBatch = qMax(1, batch);

    const Bound bound = bind(sql, params);
    const QByteArray &query = bound.text;
    // How many rows the planner expects decides the way: a result of a few
    // batches, or a summary, is planned whole and streamed (the server may
    // use parallel workers, which a cursor never gets); a long list through
    // a cursor whose plan aims at the first batch's share of it (an index
    // walk rather than sorting it all).
    PGresult *e = m_driver->execParams(QByteArray("EXPLAIN (FORMAT JSON) ") + query, bound.count(), bound.ptrs.constData(),
                                       nullptr, nullptr);
    if (PQresultStatus(e) != PGRES_TUPLES_OK) {
        // the statement cannot run: its own error
        const QString err = resultError(e, m_pg);
        PQclear(e);
        throw DbError(err, sql);
    }
    double rows = 0;
    bool aggregate = false;
    if (PQntuples(e) > 0) {
        const QByteArray plan(PQgetvalue(e, 0, 0));
        // The first "Plan Rows" is the top node's. E.g. "\"Plan Rows\": 5000," skips its 12
        // characters and reads 5000; without one, rows stays 0.
        const int at = int(plan.indexOf("\"Plan Rows\":"));
        if (at >= 0)
            rows = plan.mid(at + 12, 24).trimmed().split(',').value(0).toDouble();
        // a summary adds everything up before its first row whatever the plan
        aggregate = plan.contains("\"Node Type\": \"Aggregate\"");
    }
    PQclear(e);
    // Through a pooler every list but a summary goes through the cursor,
    // whose transaction ends after each batch (the planner's guess of a
    // short result may be wrong, and a result streamed whole holds its
    // server connection until its last row is read).
    if (aggregate || (rows <= 4.0 * rowsPerBatch && !c.settings().pooled)) {
        start(c, sql, params);
        return;
    }
    m_cursor = true;
    m_batch = rowsPerBatch;
    m_index = -1;
    // Compiling a plan to machine code costs more than the first rows it
    // would speed up.
    const QByteArray begin = "BEGIN READ ONLY; SET LOCAL jit = off; SET LOCAL cursor_tuple_fraction = "
        + QByteArray::number(qBound(0.0001, m_batch / rows, 1.0), 'f', 6);
    // Through the driver, so pooled settings go in the same message; SET LOCAL lasts only until
    // this transaction ends.
    PGresult *b = m_driver->exec(begin);
    const bool begun = PQresultStatus(b) == PGRES_COMMAND_OK;
    const QString beginError = begun ? QString() : resultError(b, m_pg);
    PQclear(b);
    // Set before the check so that endCursor() really rolls back when the BEGIN failed.
    m_active = true;
    if (!begun) {
        endCursor("ROLLBACK");
        throw DbError(beginError, sql);
    }
    // Sent straight to the connection, since the transaction is already open. The cursor name is
    // fixed, so a connection holds one such cursor at a time.
    PGresult *d = PQexecParams(m_pg, ("DECLARE nuri_rows NO SCROLL CURSOR FOR " + query).constData(), bound.count(), nullptr,
                               bound.ptrs.constData(), nullptr, nullptr, 0);
    const bool declared = PQresultStatus(d) == PGRES_COMMAND_OK;
    const QString declareError = declared ? QString() : resultError(d, m_pg);
    PQclear(d);
    if (!declared) {
        endCursor("ROLLBACK");
        throw DbError(declareError, sql);
    }
    // The first batch is read now, so the columns are known at once and the first next() finds row
    // 0 after index -1.
    fetch();
    takeFields(m_row);
}

void PgStream::fetch()
{
    PQclear(m_row);
    // Each call replaces the previous batch; on failure the transaction is rolled back and the
    // error thrown.
    m_row = PQexec(m_pg, QByteArray("FETCH FORWARD " + QByteArray::number(m_batch) + " FROM nuri_rows").constData());
    if (PQresultStatus(m_row) != PGRES_TUPLES_OK) {
        const QString err = resultError(m_row, m_pg);
        PQclear(m_row);
        m_row = nullptr;
        endCursor("ROLLBACK");
        throw DbError(err);
    }
}

void PgStream::endCursor(const char *how)
{
    // A second call does nothing; the flag is cleared before the command is sent.
    if (!m_active)
        return;
    m_active = false;
    // a connection the server dropped has nothing left to end
    if (PQstatus(m_pg) == CONNECTION_OK)
        PQclear(PQexec(m_pg, how));
}
