#pragma once
// The cells of a grid as they are drawn: plain text and numbers straight
// onto the view (the text's layout kept for the next paint), a tick box or a
// font of the row's own through the style, looking the same either way.
#include <QCache>
#include <QStaticText>
#include <QStyledItemDelegate>

class GridProxy;

class CellPainter : public QStyledItemDelegate
{
public:
    CellPainter(QObject *parent, GridProxy *proxy) : QStyledItemDelegate(parent), m_proxy(proxy) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    GridProxy *m_proxy;

private:
    // laid-out texts of the cells painted last, by font and text
    mutable QCache<QString, QStaticText> m_layouts{4096};
    mutable QString m_layoutFont;
};
