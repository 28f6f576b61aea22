/*
 * Keeps a tree inside a flat, unbound grid model. Each row's depth, key and open state are stored
 * as custom data on its tree-column item, and a parent's descendants are the rows right after it
 * that lie deeper. open asks the loader for a row's children by its key path and inserts them
 * beneath it. close removes that run of deeper rows. Every change of shape emits shapeChanged, and
 * keyboard and activation both route into open, close, toggle and openAll.
 */
#include "kit/treerows.h"

#include "kit/datagrid.h"

#include <QBrush>
#include <QColor>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>

namespace {
// Roles on the tree-column item hold depth, key and state. The State values index the marks table
// in setState, so their order must match it.
enum Role { Depth = Qt::UserRole + 40, Key, State };
enum State { Leaf, Closed, Open, Marked };
constexpr int kIndent = 3; // spaces per level
} // namespace

TreeRows::TreeRows(DataGrid *grid, const QString &treeField, Loader load, QObject *parent)
    : QObject(parent ? parent : grid), m_grid(grid), m_column(0), m_load(std::move(load))
{
    // If more than one column has the field the last one wins. If none has it, column 0 is the
    // tree column.
    for (int c = 0; c < grid->columns().size(); ++c)
        if (grid->columns().at(c).field == treeField)
            m_column = c;
    m_grid->unboundModel();
    m_grid->view()->installEventFilter(this);
    connect(m_grid, &DataGrid::activated, this, [this](int row) { toggle(row); });
}

QStandardItem *TreeRows::item(int row) const { return m_grid->unboundModel()->item(row, m_column); }

void TreeRows::clear()
{
    auto *m = m_grid->unboundModel();
    m->removeRows(0, m->rowCount());
    emit shapeChanged();
}

void TreeRows::setTop(const Row &top, const QList<Row> &children)
{
    auto *m = m_grid->unboundModel();
    m->removeRows(0, m->rowCount());
    QList<Row> all{top};
    // The top row is forced to depth 0 and the children are pushed one level down, so the whole
    // list inserts with a base depth of 0.
    all.first().depth = 0;
    for (Row r : children) {
        r.depth += 1;
        all << r;
    }
    insertRows(0, 0, all);
    emit shapeChanged();
}

void TreeRows::insertRows(int at, int baseDepth, const QList<Row> &rows)
{
    auto *m = m_grid->unboundModel();
    const QList<GridColumn> &cols = m_grid->columns();
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        QList<QStandardItem *> items;
        for (int c = 0; c < cols.size(); ++c) {
            auto *it = new QStandardItem;
            if (c == m_column) {
                it->setData(baseDepth + r.depth, Depth);
                it->setData(r.key, Key);
            } else {
                it->setData(r.values.value(c), Qt::EditRole);
            }
            // A marked row is coloured in every column, not only the tree column.
            if (r.marked)
                it->setData(QBrush(QColor(0xC0, 0, 0)), Qt::ForegroundRole);
            items << it;
        }
        m->insertRow(at + i, items);
    }
    // a row is open when the rows after it lie deeper
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        const bool below = i + 1 < rows.size() && rows.at(i + 1).depth > r.depth;
        // Marked overrides everything. For rows A (depth 0, children 2), B (depth 1, children 0)
        // and C (depth 0, children 3), A is Open because B lies deeper, B is a Leaf and C is
        // Closed.
        setState(at + i, r.marked ? Marked : below ? Open : r.children > 0 ? Closed : Leaf);
    }
}

void TreeRows::setState(int row, int state)
{
    QStandardItem *it = item(row);
    if (!it)
        return;
    it->setData(state, State);
    static const char *const marks[] = {"·", "▶", "▼", "※"};
    // The visible text is rebuilt from stored depth and key. At depth 2 that is 6 spaces, the
    // mark, a space and the key, and a marked row also gets the 순환 suffix.
    QString text = QString(it->data(Depth).toInt() * kIndent, QLatin1Char(' ')) + QString::fromUtf8(marks[state]) + QLatin1Char(' ')
        + it->data(Key).toString();
    if (state == Marked)
        text += QStringLiteral(" (순환)");
    it->setData(text, Qt::EditRole);
}

int TreeRows::depth(int row) const
{
    const QStandardItem *it = item(row);
    return it ? it->data(Depth).toInt() : -1;
}

QString TreeRows::key(int row) const
{
    const QStandardItem *it = item(row);
    return it ? it->data(Key).toString() : QString();
}

bool TreeRows::isOpen(int row) const
{
    const QStandardItem *it = item(row);
    return it && it->data(State).toInt() == Open;
}

bool TreeRows::canOpen(int row) const
{
    const QStandardItem *it = item(row);
    return it && it->data(State).toInt() == Closed;
}

bool TreeRows::isMarked(int row) const
{
    const QStandardItem *it = item(row);
    return it && it->data(State).toInt() == Marked;
}

int TreeRows::parentRow(int row) const
{
    // The nearest earlier row that is shallower is the parent. Depth-0 rows have none and get -1.
    const int d = depth(row);
    for (int r = row - 1; r >= 0; --r)
        if (depth(r) < d)
            return r;
    return -1;
}

QStringList TreeRows::path(int row) const
{
    QStringList keys;
    for (int r = row; r >= 0; r = parentRow(r))
        keys.prepend(key(r));
    return keys;
}

int TreeRows::endOfBranch(int row) const
{
    const int d = depth(row);
    const int n = m_grid->rowCount();
    int r = row + 1;
    // Returns the index just past the branch, or the row count when the branch runs to the end.
    while (r < n && depth(r) > d)
        ++r;
    return r;
}

bool TreeRows::open(int row)
{
    if (!canOpen(row))
        return false;
    const std::optional<QList<Row>> rows = m_load(path(row));
    if (!rows)
        return false;
    insertRows(row + 1, depth(row) + 1, *rows);
    // A Closed row whose loader returns no rows becomes a Leaf, and open then returns false.
    setState(row, rows->isEmpty() ? Leaf : Open);
    emit shapeChanged();
    return !rows->isEmpty();
}

void TreeRows::close(int row)
{
    if (!isOpen(row))
        return;
    const int end = endOfBranch(row);
    m_grid->unboundModel()->removeRows(row + 1, end - row - 1);
    setState(row, Closed);
    // The current row may have been inside the removed branch, so it moves to the closed row.
    m_grid->setCurrentRow(row);
    emit shapeChanged();
}

void TreeRows::toggle(int row)
{
    if (isOpen(row))
        close(row);
    else
        open(row);
}

bool TreeRows::openAll(int row)
{
    if (!m_loadAll || row < 0 || row >= m_grid->rowCount() || isMarked(row) || depth(row) < 0)
        return false;
    const QStandardItem *it = item(row);
    // Both Closed and Open rows qualify. Any rows already shown below are removed before the full
    // subtree is inserted, so nothing appears twice.
    if (it->data(State).toInt() == Leaf)
        return false;
    const std::optional<QList<Row>> rows = m_loadAll(path(row));
    if (!rows)
        return false;
    const int end = endOfBranch(row);
    m_grid->unboundModel()->removeRows(row + 1, end - row - 1);
    insertRows(row + 1, depth(row) + 1, *rows);
    setState(row, rows->isEmpty() ? Leaf : Open);
    emit shapeChanged();
    // Unlike open, this returns true even when the subtree came back empty.
    return true;
}

int TreeRows::openPath(const QStringList &keys)
{
    int at = 0;
    for (const QString &k : keys) {
        // The walk starts from row 0, the top, which must already exist. An empty key list returns
        // 0.
        if (!isOpen(at) && !open(at))
            return -1;
        const int d = depth(at) + 1, end = endOfBranch(at);
        int found = -1;
        // Only direct children count, so a matching key deeper down is skipped.
        for (int r = at + 1; r < end; ++r)
            if (depth(r) == d && key(r) == k) {
                found = r;
                break;
            }
        if (found < 0)
            return -1;
        at = found;
    }
    return at;
}

bool TreeRows::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_grid->view() && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const int row = m_grid->currentRow();
        // Keys with Ctrl or Alt, or pressed with no current row, go to the view untouched.
        if (row < 0 || k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return QObject::eventFilter(o, e);
        switch (k->key()) {
        case Qt::Key_Right:
        case Qt::Key_Plus:
            if (canOpen(row)) {
                open(row);
                return true;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Minus:
            if (isOpen(row)) {
                close(row);
                return true;
            }
            // Only Left, not Minus, moves up to the parent when the row is not open.
            if (const int up = parentRow(row); up >= 0 && k->key() == Qt::Key_Left) {
                m_grid->setCurrentRow(up);
                return true;
            }
            break;
        case Qt::Key_Asterisk:
            // The asterisk key is consumed even when openAll declines.
            openAll(row);
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(o, e);
}
