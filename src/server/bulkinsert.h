#pragma once
#include "core/database.h"
#include "core/litestream.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// Inserts many rows with multi-row INSERT statements and bound values.
// Call flush() at the end; rows still buffered when it is destroyed are dropped.
class BulkInsert
{
public:
    BulkInsert(const Connection &c, const QString &table, const QStringList &columns, int rowsPerStatement = 0);

    void add(const QVariantList &row);
    void flush();
    qint64 count() const { return m_count; }

private:
    QString statement(int rows) const;
    void run(int rows);

    const Connection &m_c;
    QString m_table;
    QStringList m_columns;
    int m_batch;
    QVariantList m_values;
    QSqlQuery m_full;
    bool m_fullPrepared = false;
    LiteBatch m_liteFull; // SQLite: the full statement through the library
    bool m_lite = false; // m_liteFull is prepared
    qint64 m_count = 0;
};
