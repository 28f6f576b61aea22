#pragma once
#include "core/querymodel.h"
#include "core/searchspec.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// The rows of a search the user works on before acting (a quantity to
// release, ticks): read as the view scrolls like any list, with the cells of
// some fields open; what the user changed is kept beside the rows read and
// forgotten at the next search. Header data of Qt::UserRole names each
// column's field.
class RowsModel : public LazyQueryModel
{
    Q_OBJECT
public:
    explicit RowsModel(QObject *parent = nullptr);

    // Fields the user may change.
    void setEditableFields(const QStringList &fields);
    // Runs the statement (the changes of the previous rows are dropped).
    void load(const Connection &c, const Statement &s) { setQuery(c, s.sql, s.params); }
    // Reads the rows not read yet.
    void fetchAll();

    QVariant value(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QVariant &v);
    // One row as field -> value, with what the user changed.
    QVariantMap row(int row) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static quint64 cell(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    QSet<QString> m_editable;
    QHash<quint64, QVariant> m_changed;
};
