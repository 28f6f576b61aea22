#pragma once
#include "core/searchspec.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <vector>

// Rows read once from a statement and kept, with the cells of some fields
// open to the user (a quantity to release, ticks): a search the screen
// works on before it acts. Fields by name (upper case); header data of
// Qt::UserRole names each column's field.
class RowsModel : public QAbstractTableModel
{
public:
    explicit RowsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Fields the user may change.
    void setEditableFields(const QStringList &fields);
    // Reads every row of the statement (the previous rows are dropped).
    void load(const Connection &c, const Statement &s);
    void clear();

    int fieldIndex(const QString &field) const { return m_fields.indexOf(field.toUpper()); }
    const QStringList &fields() const { return m_fields; }
    QVariant value(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QVariant &v);
    // One row as field -> value.
    QVariantMap row(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_fields;
    QSet<QString> m_editable;
    std::vector<QVariantList> m_rows;
};
