/*
 * Layers the user's edits over the rows LazyQueryModel reads: data() and value() return an edited
 * cell from m_changed when there is one and fall back to the base model otherwise, while setData()
 * and setValue() store into m_changed and signal that one cell. Edits are keyed by row and column
 * position, and the hash is emptied whenever the model is about to reset, so a new query drops
 * them. A column is editable when its upper-cased field name is in the set given to
 * setEditableFields().
 */
#include "core/rowsmodel.h"

RowsModel::RowsModel(QObject *parent) : LazyQueryModel(parent)
{
    // Without this, edits kept by position would show on whatever rows a new query puts at the
    // same row and column.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_changed.clear(); });
}

void RowsModel::setEditableFields(const QStringList &fields)
{
    // Names are kept upper-cased so flags() matches whatever case the query reports.
    m_editable.clear();
    for (const QString &f : fields)
        m_editable.insert(f.toUpper());
}

void RowsModel::fetchAll()
{
    // Reads batch after batch until the base model has no more, so a large result is held in
    // memory whole.
    while (canFetchMore())
        fetchMore();
}

QVariant RowsModel::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= rowCount())
        return {};
    // cell() puts the row in the high 32 bits and the column in the low 32: row 2, column 5 is
    // 0x0000000200000005.
    const auto it = m_changed.constFind(cell(row, c));
    return it != m_changed.cend() ? it.value() : LazyQueryModel::value(row, field);
}

void RowsModel::setValue(int row, const QString &field, const QVariant &v)
{
    const int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= rowCount())
        return;
    // Unlike setData(), no editable check is made: any field can be changed this way.
    m_changed.insert(cell(row, c), v);
    emit dataChanged(index(row, c), index(row, c));
}

QVariantMap RowsModel::row(int row) const
{
    QVariantMap m;
    if (row < 0 || row >= rowCount())
        return m;
    const QStringList names = fieldNames();
    for (int c = 0; c < names.size(); ++c)
        m.insert(names.at(c).toUpper(), value(row, names.at(c)));
    return m;
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // Only the display and edit roles see the edited value; other roles come from the base
        // model.
        const auto it = m_changed.constFind(cell(index.row(), index.column()));
        if (it != m_changed.cend())
            return it.value();
    }
    return LazyQueryModel::data(index, role);
}

bool RowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_changed.insert(cell(index.row(), index.column()), value);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags RowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = LazyQueryModel::flags(index);
    if (index.isValid() && m_editable.contains(fieldName(index.column()).toUpper()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::UserRole)
        return fieldName(section);
    return LazyQueryModel::headerData(section, orientation, role);
}
