#include "core/rowsmodel.h"

#include <QSqlQuery>
#include <QSqlRecord>

void RowsModel::setEditableFields(const QStringList &fields)
{
    m_editable.clear();
    for (const QString &f : fields)
        m_editable.insert(f.toUpper());
}

void RowsModel::load(const Connection &c, const Statement &s)
{
    std::vector<QVariantList> rows;
    QStringList fields;
    if (!s.sql.isEmpty()) {
        QSqlQuery q = c.exec(s.sql, s.params);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            fields << rec.fieldName(i).toUpper();
        const int n = rec.count();
        while (q.next()) {
            QVariantList r;
            r.reserve(n);
            for (int i = 0; i < n; ++i)
                r << q.value(i);
            rows.push_back(std::move(r));
        }
    }
    beginResetModel();
    if (!fields.isEmpty())
        m_fields = fields;
    m_rows = std::move(rows);
    endResetModel();
}

void RowsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QVariant RowsModel::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (row < 0 || row >= rowCount() || c < 0)
        return {};
    return m_rows[size_t(row)].value(c);
}

void RowsModel::setValue(int row, const QString &field, const QVariant &v)
{
    const int c = fieldIndex(field);
    if (row < 0 || row >= rowCount() || c < 0)
        return;
    m_rows[size_t(row)][c] = v;
    emit dataChanged(index(row, c), index(row, c));
}

QVariantMap RowsModel::row(int row) const
{
    QVariantMap m;
    if (row < 0 || row >= rowCount())
        return m;
    for (int c = 0; c < m_fields.size(); ++c)
        m.insert(m_fields.at(c), m_rows[size_t(row)].value(c));
    return m;
}

int RowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int RowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows[size_t(index.row())].value(index.column());
}

bool RowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_rows[size_t(index.row())][index.column()] = value;
    emit dataChanged(index, index);
    return true;
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::UserRole || role == Qt::DisplayRole) && section >= 0 && section < m_fields.size())
        return m_fields.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && m_editable.contains(m_fields.value(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}
