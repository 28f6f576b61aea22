#pragma once
#include "core/database.h"
#include "core/totals.h"

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class PgStream;

// Read-only rows of a search, fetched as the view scrolls: the first rows show
// as soon as the database returns them and rows nobody scrolled to are never
// read. Totals for the footer are computed by the database (totals()).
class LazyQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit LazyQueryModel(QObject *parent = nullptr);
    ~LazyQueryModel() override;

    // Runs the search; throws DbError. Reads the first batch at once.
    void setQuery(const Connection &c, const QString &sql, const Params &params = {});
    void clear();
    // The fields a list shows before its first search (so that its columns
    // and their captions are there from the start).
    void setPlaceholderFields(const QStringList &fields);

    int batchSize() const { return m_batch; }
    void setBatchSize(int n) { m_batch = qMax(1, n); }

    // Column captions (by field name, case-insensitive); fields without one show their name.
    void setCaption(const QString &field, const QString &caption);
    int fieldIndex(const QString &field) const;
    QString fieldName(int column) const;
    QVariant value(int row, const QString &field) const;

    // The search as it was run (with the ordering of a header click).
    const QString &sql() const { return m_sql; }
    const Params &params() const { return m_params; }
    const Connection &connection() const { return m_connection; }
    QStringList fieldNames() const { return m_fields; }
    // Runs the search again and hands every row to `row` in order, without
    // keeping them (exports); stops early when `row` returns false.
    void streamAll(const std::function<bool(const QVector<QVariant> &row)> &row) const;

    // COUNT(*) and SUM of the given fields over the whole search, by the
    // database, waiting for the answer (exports).
    using Totals = ::Totals;
    Totals totals(const QStringList &sumFields) const;
    // The same without waiting: totalsReady() follows once the database has
    // answered on a connection of its own. Running the search again, clear()
    // or the end of the model cancels it.
    void requestTotals(const QStringList &sumFields);
    bool totalsPending() const { return m_totalsTicket != nullptr; }
    void cancelTotals();
    // Totals of these fields start with every search, on their own
    // connection, while the first rows are read; a search whose rows all
    // come in the first batch drops them (its rows give the footer), and a
    // summary (GROUP BY) leaves them to follow its rows. Off: totals only
    // when asked for.
    void setTotalsAlongside(const QStringList &sumFields, bool on);
    // How long a list's own server connection stays open once its rows are
    // all read (or given up) and nothing else is asked; 0 keeps it. The
    // next search opens it again. One minute unless set.
    static void setReaderIdleMs(int ms);
    static int readerIdleMs();
    // The totals of the current search once they came (none yet: null).
    const Totals *knownTotals() const { return m_known ? &*m_known : nullptr; }

signals:
    void totalsReady(const Totals &totals, const QString &error);

public:

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    // Sorting a search re-runs it ordered by the column, so the order holds for
    // every row, not only for the rows read so far.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void fetchMore(const QModelIndex &parent = {}) override;

private:
    void readBatch(bool notify);
    void releaseQuery();
    // Starts the countdown that closes the reader when no result streams from it.
    void idleReader();

    std::unique_ptr<class LiteStream> m_lite; // SQLite, through the library
    QSqlQuery m_query;                 // SQLite, through Qt's driver
    std::unique_ptr<PgStream> m_stream; // PostgreSQL
    bool m_more = false;
    int m_resumeAt = -1; // a list given up while idle: rows read before (PostgreSQL)
    void startReader(const QString &sql, const Params &params);
    int m_batch = 256;
    QStringList m_fields;
    QHash<QString, QString> m_captions;
    QVector<QVector<QVariant>> m_rows;
    // Kept to compute totals over the same search.
    Connection m_connection;
    // PostgreSQL streams a result only while no other statement runs on its
    // connection, so a list reads through a connection of its own there, with
    // bound parameters, through a cursor a batch at a time.
    Connection m_reader;
    class QTimer *m_readerIdle = nullptr;
    QString m_sql;      // as given
    QString m_baseSql;  // without the ordering added by sort()
    Params m_params;
    TotalsService::Ticket m_totalsTicket;
    QStringList m_alongside;
    bool m_alongsideOn = false;
    std::optional<Totals> m_known;
    QStringList m_placeholder;
};
