/*
 * Buffers rows and inserts them with one multi-row INSERT per batch of m_batch rows. add() appends
 * a row's values and runs a full batch as soon as the buffer holds one; flush() sends the rows
 * left over as one shorter statement. The full-size statement is prepared once and reused: through
 * LiteBatch on SQLite, through a kept QSqlQuery otherwise. Shorter statements are prepared anew
 * each time. count() grows only after a statement has run.
 */
#include "bulkinsert.h"

#include <QSqlError>

BulkInsert::BulkInsert(const Connection &c, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_c(c), m_table(table), m_columns(columns)
{
    // Both engines accept well over 30,000 bound values in one statement.
    m_batch = rowsPerStatement > 0 ? rowsPerStatement : qMax(1, qMin(500, 30000 / int(columns.size())));
    m_values.reserve(m_batch * columns.size());
}

// One "(?,?,…)" group per row, one marker per column: 2 columns and 3 rows give INSERT INTO T
// (A,B) VALUES (?,?),(?,?),(?,?). Table and column names go in as given, unquoted.
QString BulkInsert::statement(int rows) const
{
    QString one = QStringLiteral("(");
    for (int i = 0; i < m_columns.size(); ++i)
        one += i ? QStringLiteral(",?") : QStringLiteral("?");
    one += QLatin1Char(')');
    QStringList all;
    all.reserve(rows);
    for (int r = 0; r < rows; ++r)
        all << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QLatin1Char(',')), all.join(QLatin1Char(',')));
}

void BulkInsert::add(const QVariantList &row)
{
    Q_ASSERT(row.size() == m_columns.size());
    m_values += row;
    // Each add appends exactly one row's values, so the buffer reaches a full batch exactly and
    // never holds more.
    if (m_values.size() >= m_batch * m_columns.size())
        run(m_batch);
}

void BulkInsert::run(int rows)
{
    // Qt's SQLite driver names every positional value and looks each name up
    // again: quadratic in the values of a statement. The library binds by
    // position; the full statement is prepared once.
    if (m_c.dialect().isSQLite()) {
        LiteBatch partial;
        // A partial batch gets a fresh LiteBatch each time; the full one is prepared once and
        // m_lite remembers it. When preparing fails, the Qt path below is used instead.
        const bool full = rows == m_batch;
        LiteBatch &b = full ? m_liteFull : partial;
        const bool ready = (full && m_lite) || b.prepare(m_c, statement(rows));
        if (full)
            m_lite = ready;
        if (ready) {
            try {
                b.run(m_values);
            } catch (const DbError &e) {
                // Rethrown with the table's name added.
                throw DbError(e.text(), m_table);
            }
            m_count += rows;
            m_values.clear();
            return;
        }
    }
    QSqlQuery local(m_c.db());
    QSqlQuery *q = &local;
    const QString sql = statement(rows);
    if (rows == m_batch) {
        if (!m_fullPrepared) {
            m_full = QSqlQuery(m_c.db());
            if (!m_full.prepare(sql))
                throw DbError(m_full.lastError().text(), m_table);
            m_fullPrepared = true;
        }
        q = &m_full;
    } else if (!local.prepare(sql)) {
        throw DbError(local.lastError().text(), m_table);
    }
    // Values are bound by position, in row order, across all rows of the statement.
    for (int i = 0; i < m_values.size(); ++i)
        q->bindValue(i, m_values.at(i));
    if (!q->exec())
        throw DbError(q->lastError().databaseText().isEmpty() ? q->lastError().text()
                                                              : q->lastError().databaseText(),
                      m_table);
    m_count += rows;
    m_values.clear();
}

void BulkInsert::flush()
{
    // The leftover row count is values divided by columns, always fewer than m_batch.
    if (!m_values.isEmpty())
        run(int(m_values.size() / m_columns.size()));
}
