#include "core/querymodel.h"
#include "core/readroute.h"

#include "core/litestream.h"
#include "core/pgstream.h"

#include <QSqlRecord>
#include <QTimer>

#include <atomic>

namespace {
std::atomic<int> g_readerIdleMs{60000};
} // namespace

void LazyQueryModel::setReaderIdleMs(int ms) { g_readerIdleMs = qMax(0, ms); }
int LazyQueryModel::readerIdleMs() { return g_readerIdleMs; }

LazyQueryModel::LazyQueryModel(QObject *parent) : QAbstractTableModel(parent), m_readerIdle(new QTimer(this))
{
    m_readerIdle->setSingleShot(true);
    connect(m_readerIdle, &QTimer::timeout, this, [this] {
        // A list still streaming gives its connection up as well (through a
        // pooler its cursor would hold a server connection all that time):
        // the rows read stay, the rest is asked for again from there when
        // the grid wants it.
        if (m_stream) {
            m_stream.reset();
            m_resumeAt = int(m_rows.size());
        }
        m_reader.close();
    });
}

void LazyQueryModel::idleReader()
{
    if (m_reader.isOpen() && g_readerIdleMs > 0)
        m_readerIdle->start(g_readerIdleMs);
}

// The server's rows through the list's own connection, opened when needed;
// a reader the server dropped is opened again once.
void LazyQueryModel::startReader(const QString &sql, const Params &params)
{
    m_readerIdle->stop();
    // the standby when it serves (caught up with this workstation's saves)
    if (m_reader.isOpen() && !ReadRoute::serves(m_reader))
        m_reader.close();
    if (!m_reader.isOpen()) {
        static std::atomic<int> serial{0}; // connection names are the process's, whatever the thread
        m_reader = ReadRoute::open(m_connection.settings(), QStringLiteral("list-reader-%1").arg(++serial));
    }
    for (int attempt = 0;; ++attempt) {
        try {
            m_stream = std::make_unique<PgStream>();
            m_stream->startCursor(m_reader, sql, params, m_batch);
            return;
        } catch (const DbError &) {
            m_stream.reset();
            if (attempt > 0 || !m_reader.lost())
                throw;
            m_reader.reconnect();
        }
    }
}

LazyQueryModel::~LazyQueryModel()
{
    cancelTotals();
    releaseQuery();
    m_reader.close();
}

// Drops the current result. A result still streaming from the server is
// cancelled first, so leaving a million-row list does not read it to the end.
void LazyQueryModel::releaseQuery()
{
    m_stream.reset();
    m_lite.reset();
    m_query = QSqlQuery();
    m_more = false;
    m_resumeAt = -1;
    idleReader();
}

void LazyQueryModel::setQuery(const Connection &c, const QString &sql, const Params &params)
{
    cancelTotals();
    m_known.reset();
    beginResetModel();
    releaseQuery();
    m_rows.clear();
    m_fields.clear();
    // A summary's totals add up the same groups again: started beside it
    // they would halve what the server gives its first rows, so they follow
    // them as the grid asks.
    const bool summary = sql.contains(QLatin1String("GROUP BY"), Qt::CaseInsensitive);
    if (m_alongsideOn && !summary) {
        // the totals' own connection starts before the rows are asked for
        m_connection = c;
        m_sql = sql;
        m_params = params;
        requestTotals(m_alongside);
    }
    try {
        if (c.dialect().isPostgres()) {
            m_connection = c;
            startReader(sql, params);
            m_fields = m_stream->fieldNames();
        } else {
            // through the library itself where it can; Qt's driver otherwise
            m_lite = std::make_unique<LiteStream>();
            if (m_lite->start(c, sql, params)) {
                m_fields = m_lite->fieldNames();
            } else {
                m_lite.reset();
                m_query = c.exec(sql, params);
                const QSqlRecord rec = m_query.record();
                for (int i = 0; i < rec.count(); ++i)
                    m_fields << rec.fieldName(i);
            }
        }
    } catch (...) {
        cancelTotals();
        m_sql.clear();
        endResetModel();
        throw;
    }
    m_connection = c;
    m_sql = sql;
    m_baseSql = sql;
    m_params = params;
    m_more = true;
    readBatch(false);
    if (!m_more)
        cancelTotals();
    endResetModel();
}

void LazyQueryModel::setTotalsAlongside(const QStringList &sumFields, bool on)
{
    m_alongside = sumFields;
    m_alongsideOn = on;
}

void LazyQueryModel::clear()
{
    cancelTotals();
    m_known.reset();
    beginResetModel();
    releaseQuery();
    m_rows.clear();
    m_fields = m_placeholder;
    m_sql.clear();
    endResetModel();
}

void LazyQueryModel::setPlaceholderFields(const QStringList &fields)
{
    m_placeholder = fields;
    if (!m_sql.isEmpty())
        return;
    beginResetModel();
    m_fields = fields;
    endResetModel();
}

void LazyQueryModel::readBatch(bool notify)
{
    QVector<QVector<QVariant>> batch;
    const int cols = int(m_fields.size());
    if (m_resumeAt >= 0 && !m_stream) {
        // the same statement again, from the first row not yet read
        Params params = m_params;
        params.insert(QStringLiteral(":NURI_RESUME_AT"), m_resumeAt);
        m_resumeAt = -1;
        startReader(QStringLiteral("SELECT * FROM (%1) AS RESUMED OFFSET :NURI_RESUME_AT").arg(m_sql), params);
    }
    bool ended = false;
    if (m_stream) {
        // Through a pooler a summary (not through a cursor) is read to its
        // end at once: its transaction holds a server connection until the
        // last row is read, and the server has added it all up already.
        const bool whole = m_reader.settings().pooled && !m_stream->throughCursor();
        while (whole || batch.size() < m_batch) {
            if (!m_stream->next()) {
                ended = true;
                break;
            }
            QVector<QVariant> row(cols);
            for (int i = 0; i < cols; ++i)
                row[i] = m_stream->value(i);
            batch.push_back(std::move(row));
        }
    } else if (m_lite) {
        while (batch.size() < m_batch && m_lite->next()) {
            QVector<QVariant> row(cols);
            for (int i = 0; i < cols; ++i)
                row[i] = m_lite->value(i);
            batch.push_back(std::move(row));
        }
    } else {
        while (batch.size() < m_batch && m_query.next()) {
            QVector<QVariant> row(cols);
            for (int i = 0; i < cols; ++i)
                row[i] = m_query.value(i);
            batch.push_back(std::move(row));
        }
    }
    if (ended || batch.size() < m_batch) {
        m_more = false;
        m_query.finish();
        m_stream.reset();
        m_lite.reset();
    }
    if (batch.isEmpty()) {
        idleReader();
        return;
    }
    if (notify)
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + batch.size() - 1));
    m_rows += batch;
    if (notify)
        endInsertRows();
    // Through a pooler an open cursor holds one of the few server
    // connections while the user looks at the rows: the transaction ends
    // with each batch, and the next goes on from the first row not read.
    if (m_stream && m_reader.settings().pooled) {
        m_stream.reset();
        m_resumeAt = int(m_rows.size());
    }
    idleReader();
}

void LazyQueryModel::setCaption(const QString &field, const QString &caption)
{
    m_captions.insert(field.toUpper(), caption);
}

int LazyQueryModel::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString LazyQueryModel::fieldName(int column) const { return m_fields.value(column); }

QVariant LazyQueryModel::value(int row, const QString &field) const
{
    const int col = fieldIndex(field);
    if (row < 0 || row >= m_rows.size() || col < 0)
        return {};
    return m_rows.at(row).at(col);
}

LazyQueryModel::Totals LazyQueryModel::totals(const QStringList &sumFields) const
{
    if (m_sql.isEmpty())
        return {};
    return computeTotals(m_connection, m_sql, m_params, sumFields);
}

void LazyQueryModel::requestTotals(const QStringList &sumFields)
{
    cancelTotals();
    if (m_sql.isEmpty())
        return;
    m_totalsTicket = TotalsService::instance().start(m_connection.settings(), m_sql, m_params, sumFields, this,
                                                     [this](const Totals &t, const QString &error) {
                                                         m_totalsTicket.reset();
                                                         if (error.isEmpty())
                                                             m_known = t;
                                                         emit totalsReady(t, error);
                                                     });
}

void LazyQueryModel::cancelTotals()
{
    if (!m_totalsTicket)
        return;
    TotalsService::instance().cancel(m_totalsTicket);
    m_totalsTicket.reset();
}

int LazyQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LazyQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant LazyQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows.at(index.row()).at(index.column());
}

QVariant LazyQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::UserRole)
        return m_fields.value(section);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString f = m_fields.at(section);
    return m_captions.value(f.toUpper(), f);
}

bool LazyQueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

void LazyQueryModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_more)
        readBatch(true);
}

void LazyQueryModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_fields.size() || m_baseSql.isEmpty())
        return;
    // The field name comes from the result itself, never from typed text.
    const QString field = m_fields.at(column);
    const QString base = m_baseSql;
    const Params params = m_params;
    setQuery(m_connection,
             QStringLiteral("SELECT * FROM (%1) S ORDER BY S.%2 %3")
                 .arg(base, field, order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC")),
             params);
    m_baseSql = base;
}

void LazyQueryModel::streamAll(const std::function<bool(const QVector<QVariant> &)> &row) const
{
    if (m_sql.isEmpty())
        return;
    const int cols = int(m_fields.size());
    QVector<QVariant> values(cols);
    if (m_connection.dialect().isPostgres()) {
        // A connection of its own, so the list's own reading is not disturbed.
        static std::atomic<int> serial{0}; // connection names are the process's, whatever the thread
        Connection c = ReadRoute::open(m_connection.settings(), QStringLiteral("export-reader-%1").arg(++serial));
        {
            PgStream s;
            s.start(c, m_sql, m_params);
            while (s.next()) {
                for (int i = 0; i < cols; ++i)
                    values[i] = s.value(i);
                if (!row(values))
                    break;
            }
        }
        c.close();
        return;
    }
    QSqlQuery q = m_connection.exec(m_sql, m_params);
    while (q.next()) {
        for (int i = 0; i < cols; ++i)
            values[i] = q.value(i);
        if (!row(values))
            break;
    }
}
