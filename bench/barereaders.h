/*
 * Runs a screen's statement straight through the SQLite or libpq C API, so the program's own path
 * can be timed against the bare library. A Built carries SQL with named placeholders and their
 * values; SQLite binds those names directly, while the libpq path uses paramOrder to rewrite each
 * distinct name to $1, $2 and so on. BareReader and BareWriter each open one backend in their
 * constructor, chosen by whether a libpq connection string is given, and send every later call to
 * it. BareWriter also keeps one prepared statement per SQL text for its whole life and releases
 * them in its destructor.
 */
#pragma once
// The bare C libraries reading what a screen built: the very statement with
// the same bound values, touching every column of every row read.
#include "core/database.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

// A statement a screen runs, and its bound values.
struct Built
{
    // Statement text with named placeholders such as :M.
    QString sql;
    // Values keyed by placeholder name, colon included, since both readers look names up in this
    // form.
    Params params;
};

// Lists the placeholders of sql in the order they appear, repeats included, keeping only those
// that have a value in p. The look-behind skips a colon that follows another colon or a word
// character, so a cast such as x::text is not taken as a name. For example, ":M … :F … :M" with
// all three bound gives [":M", ":F", ":M"].
inline QStringList paramOrder(const QString &sql, const Params &p)
{
    QStringList names;
    static const QRegularExpression re(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        // Group 0 is the whole match, colon included, which is the form the Params keys use.
        const QString n = it.next().captured(0);
        if (p.contains(n))
            names << n;
    }
    return names;
}

// Reads `limit` rows (all when negative), touching every column.
inline int sqliteRead(sqlite3 *db, const Built &b, int limit)
{
    sqlite3_stmt *st = nullptr;
    // The SQL text goes in as UTF-8 with -1, so SQLite reads up to the terminating NUL.
    sqlite3_prepare_v2(db, b.sql.toUtf8().constData(), -1, &st, nullptr);
    // Holds the UTF-8 bytes of every bound value until finalize, because SQLITE_STATIC tells
    // SQLite not to copy them.
    std::vector<QByteArray> keep;
    for (auto it = b.params.cbegin(); it != b.params.cend(); ++it) {
        keep.push_back(it.value().toString().toUtf8());
        // A value whose name is not in the statement gets index 0 and is skipped. Every value is
        // bound as text.
        const int i = sqlite3_bind_parameter_index(st, it.key().toUtf8().constData());
        if (i > 0)
            sqlite3_bind_text(st, i, keep.back().constData(), int(keep.back().size()), SQLITE_STATIC);
    }
    const int cols = sqlite3_column_count(st);
    int n = 0;
    // Stops at limit rows or when the statement stops producing rows. A limit of 0 reads none, and
    // a negative limit reads to the end.
    while ((limit < 0 || n < limit) && sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < cols; ++i)
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

// The same through libpq, in single-row mode; what is left is cancelled.
inline int libpqRead(PGconn *pg, const Built &b, int limit)
{
    QString sql = b.sql;
    // Turns named placeholders into libpq's numbered ones. Distinct names are numbered in the
    // order they first appear, so ":M … :F … :M … :T" becomes $1, $2, $1, $3, and values holds the
    // :M, :F and :T values in that order.
    const QStringList order = paramOrder(sql, b.params);
    std::vector<QByteArray> values;
    std::vector<const char *> ptrs;
    QStringList distinct;
    for (const QString &n : order)
        if (!distinct.contains(n))
            distinct << n;
    for (int i = 0; i < distinct.size(); ++i) {
        // The (?!\w) keeps ":M" from also rewriting the start of a longer name such as ":MX".
        // Names are escaped because they are used inside a pattern.
        sql.replace(QRegularExpression(QRegularExpression::escape(distinct.at(i)) + QStringLiteral("(?!\\w)")),
                    QStringLiteral("$%1").arg(i + 1));
        values.push_back(b.params.value(distinct.at(i)).toString().toUtf8());
    }
    // The pointers are collected in a second pass once values is complete, in the same $n order as
    // the rewritten SQL.
    for (const QByteArray &v : values)
        ptrs.push_back(v.constData());
    // Null type and format arrays send every value as text and leave the server to infer its type.
    // The final 0 asks for text results.
    PQsendQueryParams(pg, sql.toUtf8().constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr, nullptr, 0);
    // Single-row mode must be switched on right after sending and before the first PQgetResult, so
    // rows arrive one result at a time.
    PQsetSingleRowMode(pg);
    int n = 0;
    bool cancelled = false;
    // Drains every result until PQgetResult returns null, including rows already on the way after
    // the cancel and the closing result, so the connection is free for the next query.
    while (PGresult *r = PQgetResult(pg)) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE && (limit < 0 || n < limit)) {
            for (int i = 0; i < PQnfields(r); ++i)
                benchmark::DoNotOptimize(PQgetvalue(r, 0, i));
            ++n;
        }
        // The cancel is sent once, when the limit is reached. With a limit of 100, rows 101 onward
        // are cleared without being counted, and a limit of 0 cancels on the very first result.
        if (limit >= 0 && n == limit && !cancelled) {
            PQrequestCancel(pg);
            cancelled = true;
        }
        PQclear(r);
    }
    return n;
}


// The bare library on the benchmark's database: the SQLite file read-only,
// or libpq on the server with the schema `schema`.
class BareReader
{
public:
    BareReader(const QString &sqlitePath, const QByteArray &pgConninfo, const char *schema)
    {
        // An empty connection string picks SQLite; otherwise only m_pg is set, and read() chooses
        // the backend by whether m_db is set.
        if (pgConninfo.isEmpty()) {
            sqlite3_open_v2(sqlitePath.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        } else {
            m_pg = PQconnectdb(pgConninfo.constData());
            // Points unqualified table names at the benchmark's schema, so the same SQL runs on
            // both backends.
            PQclear(PQexec(m_pg, (QByteArray("SET search_path TO ") + schema).constData()));
        }
    }
    ~BareReader()
    {
        if (m_db)
            sqlite3_close(m_db);
        if (m_pg)
            PQfinish(m_pg);
    }
    // Copying is deleted because the destructor closes the handles, and a copy would close them
    // twice.
    BareReader(const BareReader &) = delete;
    BareReader &operator=(const BareReader &) = delete;
    // Reads `limit` rows (all when negative) of the statement.
    int read(const Built &b, int limit) { return m_db ? sqliteRead(m_db, b, limit) : libpqRead(m_pg, b, limit); }

private:
    sqlite3 *m_db = nullptr;
    PGconn *m_pg = nullptr;
};

// The bare library writing statements with their values, each prepared
// once: the SQLite file (WAL, full sync, as our connections) or libpq on the
// server with the schema `schema`.
class BareWriter
{
public:
    BareWriter(const QString &sqlitePath, const QByteArray &pgConninfo, const char *schema)
    {
        if (pgConninfo.isEmpty()) {
            sqlite3_open(sqlitePath.toUtf8().constData(), &m_db);
            // The busy timeout makes a write wait up to 5,000 ms for a lock held by another
            // connection before it fails as busy.
            sqlite3_exec(m_db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
            sqlite3_busy_timeout(m_db, 5000);
        } else {
            m_pg = PQconnectdb(pgConninfo.constData());
            PQclear(PQexec(m_pg, (QByteArray("SET search_path TO ") + schema).constData()));
        }
    }
    ~BareWriter()
    {
        for (sqlite3_stmt *st : std::as_const(m_sqlite))
            sqlite3_finalize(st);
        if (m_db)
            sqlite3_close(m_db);
        if (m_pg)
            PQfinish(m_pg);
    }
    BareWriter(const BareWriter &) = delete;
    BareWriter &operator=(const BareWriter &) = delete;

    void exec(const QString &sql, const Params &params)
    {
        if (m_db) {
            // The reference into the cache lets prepare_v2 store a new statement straight into the
            // cache entry that operator[] just created as null. Later calls with the same text
            // reuse that statement.
            sqlite3_stmt *&st = m_sqlite[sql];
            if (!st)
                sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr);
            std::vector<QByteArray> keep;
            // Reserved to the number of values so the vector does not grow while earlier text
            // values are bound with SQLITE_STATIC.
            keep.reserve(params.size());
            for (auto it = params.cbegin(); it != params.cend(); ++it) {
                const int i = sqlite3_bind_parameter_index(st, it.key().toUtf8().constData());
                const QVariant &v = it.value();
                // Binds by the QVariant's type: null, double, Int or LongLong as 64-bit integer,
                // and anything else as UTF-8 text.
                if (v.isNull())
                    sqlite3_bind_null(st, i);
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(st, i, v.toDouble());
                else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(st, i, v.toLongLong());
                else {
                    keep.push_back(v.toString().toUtf8());
                    sqlite3_bind_text(st, i, keep.back().constData(), int(keep.back().size()), SQLITE_STATIC);
                }
            }
            // Steps until the statement stops returning rows, so statements that also return rows
            // run to the end.
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            // The reset and cleared bindings leave the cached statement ready for the next call,
            // with no values carried over from this one.
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            return;
        }
        // Statements without values skip preparing and run as plain text.
        if (params.isEmpty()) {
            PQclear(PQexec(m_pg, sql.toUtf8().constData()));
            return;
        }
        // Prepared once per SQL text. The placeholder order worked out on the first call is stored
        // with the statement name and used for every later call with the same text.
        auto it = m_pgPrepared.find(sql);
        if (it == m_pgPrepared.end()) {
            QString text = sql;
            QStringList order;
            for (const QString &n : paramOrder(sql, params))
                if (!order.contains(n))
                    order << n;
            for (int i = 0; i < order.size(); ++i)
                text.replace(QRegularExpression(QRegularExpression::escape(order.at(i)) + QStringLiteral("(?!\\w)")), QStringLiteral("$%1").arg(i + 1));
            // Names are w0, w1 and so on, taken from the cache size, so each new SQL text gets a
            // new name on this connection.
            const QByteArray id = "w" + QByteArray::number(m_pgPrepared.size());
            PQclear(PQprepare(m_pg, id.constData(), text.toUtf8().constData(), int(order.size()), nullptr));
            it = m_pgPrepared.insert(sql, {id, order});
        }
        std::vector<QByteArray> values;
        std::vector<const char *> ptrs;
        for (const QString &n : it->second)
            values.push_back(params.value(n).toString().toUtf8());
        for (int i = 0; i < int(values.size()); ++i)
            ptrs.push_back(params.value(it->second.at(i)).isNull() ? nullptr : values[i].constData());
        PQclear(PQexecPrepared(m_pg, it->first.constData(), int(ptrs.size()), ptrs.data(), nullptr, nullptr, 0));
    }

private:
    sqlite3 *m_db = nullptr;
    PGconn *m_pg = nullptr;
    // Prepared SQLite statements keyed by SQL text, each finalized in the destructor.
    QHash<QString, sqlite3_stmt *> m_sqlite;
    // For each SQL text, the server-side statement name and its placeholder names in $1, $2 order.
    QHash<QString, QPair<QByteArray, QStringList>> m_pgPrepared;
};
