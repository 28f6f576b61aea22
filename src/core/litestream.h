#pragma once
#include "core/database.h"

#include <QByteArrayView>
#include <QStringList>
#include <QVariant>

struct sqlite3_stmt;

// Reads the rows of one statement from SQLite through the C library, one row
// at a time, with bound parameters: what Qt's driver does, without its work
// per value. Values come as the library holds them (integers, doubles, text,
// NULL as an invalid QVariant).
class LiteStream
{
public:
    LiteStream() = default;
    ~LiteStream();
    LiteStream(const LiteStream &) = delete;
    LiteStream &operator=(const LiteStream &) = delete;

    // Prepares, binds and runs the statement to its first row. False when
    // the connection is no SQLite one (the caller reads through Qt). Throws
    // DbError with the library's message.
    bool start(const Connection &c, const QString &sql, const Params &params);
    bool next();
    QVariant value(int column) const;
    // A column as the library's UTF-8 text, without a conversion or a copy
    // (empty for NULL); valid until the next row.
    QByteArrayView text(int column) const;
    const QStringList &fieldNames() const { return m_fields; }
    // Ends the statement (what is left is not read).
    void finish();

private:
    sqlite3_stmt *m_st = nullptr;
    Params m_params; // the bound texts live as long as the statement
    QStringList m_fields;
    bool m_pending = false; // the first row, stepped to by start()
    bool m_done = false;
    QString m_sql;
};

// One statement with positional parameters run many times through the SQLite
// library (bulk inserts): prepared once, every value bound by its position.
class LiteBatch
{
public:
    LiteBatch() = default;
    ~LiteBatch();
    LiteBatch(const LiteBatch &) = delete;
    LiteBatch &operator=(const LiteBatch &) = delete;

    // False when the connection is no SQLite one. Throws DbError with the
    // library's message when the statement cannot be prepared.
    bool prepare(const Connection &c, const QString &sql);
    // Binds `values` in order and runs the statement once.
    void run(const QVariantList &values);

private:
    sqlite3_stmt *m_st = nullptr;
    QString m_sql;
};
