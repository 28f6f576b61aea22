#include "kit/gridedit.h"

#include "core/helpers.h"
#include "kit/msgbox.h"
#include "kit/pending.h"

void DataGrid::setCellCheck(const QString &caption, CellCheck check)
{
    m_caption = caption;
    m_cellCheck = std::move(check);
}

void DataGrid::setClearOnEdit(bool on)
{
    if (m_delegate)
        m_delegate->clearOnEdit = on;
}

bool DataGrid::editing() const { return m_view->indexWidget(m_view->currentIndex()) != nullptr; }

void DataGrid::noteCellOutcome(const QModelIndex &index, const QString &field, const QString &typed, const QString &refusal)
{
    m_outcome = CellOutcome{QPersistentModelIndex(index), field, typed, refusal};
}

bool DataGrid::refusing() const { return m_outcome && !m_outcome->refusal.isEmpty(); }

bool DataGrid::settleCell()
{
    if (!m_outcome)
        return true;
    const CellOutcome o = *m_outcome;
    m_outcome.reset();
    if (!o.refusal.isEmpty()) {
        MsgBox::info(o.refusal, m_caption);
        Pending::noteRefusal();
        // the very cell again, wherever its row is now
        if (o.index.isValid() && m_delegate) {
            m_view->setCurrentIndex(o.index);
            m_delegate->pending = o.typed;
            m_delegate->hasPending = true;
            m_view->edit(o.index);
            m_delegate->hasPending = false;
        }
        return false;
    }
    if (o.index.isValid())
        emit cellCommitted(o.index.row(), o.field);
    return true;
}

bool DataGrid::commitEdit()
{
    QWidget *editor = m_view->indexWidget(m_view->currentIndex());
    if (!editor || !m_delegate)
        return true;
    m_outcome.reset();
    m_lastSettled = true;
    // the view stores the cell and closes the editor; the grid's view then settles
    emit m_delegate->commitData(editor);
    emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return m_lastSettled;
}

void DataGrid::reopenCell(int row, const QString &field, const QString &text)
{
    const int c = m_proxy->sourceColumnOf(field);
    if (c < 0 || row < 0 || row >= rowCount() || !m_delegate)
        return;
    const QModelIndex i = m_proxy->index(row, c);
    m_view->setCurrentIndex(i);
    m_delegate->pending = text;
    m_delegate->hasPending = true;
    m_view->edit(i);
    // an editor that did not open leaves nothing pending
    m_delegate->hasPending = false;
}

void DataGrid::setEditable(bool on)
{
    m_proxy->editable = on;
    if (on && !m_delegate) {
        m_delegate = new CellDelegate(this, m_proxy);
        m_view->setItemDelegate(m_delegate);
        // an open cell is settled before any command of the window
        Pending::attach(this, [this] { return commitEdit(); }, Pending::When::Always);
    }
    // Not on a mere move: a cell opens when typed into, F2 or a click on the current cell.
    m_view->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                     | QAbstractItemView::SelectedClicked
                               : QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}
