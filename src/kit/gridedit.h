#pragma once
// The editing of a grid's cells, shared by the grid's own files: the cell
// editor (a line edit checked before anything reaches the model) and the
// view that settles a closed editor at once.
#include "core/helpers.h"
#include "kit/cellpainter.h"
#include "kit/datagrid.h"

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

class CellDelegate : public CellPainter
{
public:
    CellDelegate(DataGrid *grid, GridProxy *proxy) : CellPainter(grid, proxy), m_grid(grid) {}
    bool clearOnEdit = false;
    QString pending; // the text a reopened editor starts from
    bool hasPending = false;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("CellEditor"));
        const GridColumn *col = m_proxy->columnAt(index.column());
        if (col && col->align & Qt::AlignRight)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        auto *self = const_cast<CellDelegate *>(this);
        if (hasPending) {
            e->setText(pending);
            self->hasPending = false;
            return;
        }
        if (clearOnEdit) {
            e->clear();
            return;
        }
        const QVariant v = index.data(Qt::EditRole);
        const GridColumn *col = m_proxy->columnAt(index.column());
        const bool number = col && col->format.startsWith(QLatin1Char('#'));
        e->setText(number && !v.isNull() ? QString::number(v.toDouble(), 'f', 0) : v.toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString typed = static_cast<QLineEdit *>(editor)->text();
        const GridColumn *col = m_proxy->columnAt(index.column());
        if (!col)
            return;
        const bool number = col->format.startsWith(QLatin1Char('#'));
        QVariant value = typed;
        QString refusal;
        if (number) {
            try {
                value = Helpers::ParseAmount(typed);
            } catch (const ConversionError &e) {
                refusal = e.message();
            }
        }
        if (refusal.isEmpty() && m_grid->cellCheck())
            refusal = m_grid->cellCheck()(index.row(), col->field, typed, value);
        // Nothing of a refused text reaches the model; the grid settles the
        // outcome (the refusal shown, or what follows the value) once the
        // editor has closed.
        if (refusal.isEmpty())
            model->setData(index, value, Qt::EditRole);
        m_grid->noteCellOutcome(index, col->field, typed, refusal);
    }

private:
    DataGrid *m_grid;
};

// The grid's view: a closed cell editor is settled right away, before
// anything else runs (a refused text never moves on to the next cell).
class GridView : public QTableView
{
public:
    GridView(DataGrid *grid) : QTableView(grid), m_grid(grid) {}

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (m_grid->refusing())
            hint = QAbstractItemDelegate::NoHint;
        QTableView::closeEditor(editor, hint);
        m_grid->m_lastSettled = m_grid->settleCell();
    }

private:
    DataGrid *m_grid;
};
