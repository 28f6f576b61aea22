#pragma once
#include "kit/datagrid.h"
#include "stock/moveeditlogic.h"

#include <QObject>
#include <functional>

class QHBoxLayout;
class QWidget;

// The line grid of a stock document editor (release, return, adjustment)
// with its commands: 상품추가/상품삭제/종류1/종류2, a product typed into a
// line (looked up, then loaded), F1 or Space for the look-ups, Delete on a
// style, Down below the last line for a new one, Page Down to the save, and
// double clicks on the styles. The editor gives what differs: the columns,
// how a new line starts, the price basis a product is loaded at, and when a
// line is locked or cannot be removed.
class MoveLines : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // A new line after `above` (its number, origin and defaults).
        std::function<MoveEdit::Line(const QList<MoveEdit::Line> &above)> fresh;
        // The basis a product is loaded at on a line.
        std::function<QString(const MoveEdit::Line &)> basis;
        std::function<MoveEdit::Lock(const MoveEdit::Line &)> lock;
        std::function<QString(const MoveEdit::Line &)> removalRefusal;
    };
    MoveLines(const QString &caption, Options options, const QList<GridColumn> &columns, QWidget *owner);

    DataGrid *grid() const { return m_grid; }
    MoveEdit::LinesModel *model() const { return m_model; }
    QHBoxLayout *buttons() const { return m_buttons; }
    bool locked(int row) const;

    void addLine();
    void removeLine();
    void pickStyle(int group);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void codeTyped(int row);
    void pickProduct(int row, const QString &typed);

    QString m_caption;
    Options m_options;
    DataGrid *m_grid;
    MoveEdit::LinesModel *m_model;
    QHBoxLayout *m_buttons;
    QWidget *m_owner;
};
