/*
 * Paints grid cells itself, with the text laid out once as QStaticText and kept in a cache, and
 * falls back to QStyledItemDelegate where the style must draw. The fallback covers an unknown
 * column, a tick column, a row with its own font or decoration, and an overlong text in a wrapping
 * view. Otherwise paint draws the model's background, then the selection highlight, then the text
 * aligned by the column, cut with an ellipsis when too wide, and finally the style's focus frame.
 * The cache is keyed by text alone and is emptied whenever the option's font changes, so every
 * cached layout belongs to the current font.
 */
#include "kit/cellpainter.h"
#include "kit/datagrid.h"

#include <QPainter>

void CellPainter::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A column the proxy does not know returns null and is painted by the style.
    const GridColumn *col = m_proxy->columnAt(index.column());
    // A tick box, or a font or picture of the row's own, as the style draws them.
    if (!col || col->tick || index.data(Qt::FontRole).isValid() || index.data(Qt::DecorationRole).isValid()) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    const QString text = index.data(Qt::DisplayRole).toString();
    // The text is inset by the style's focus-frame margin plus one on each side. Without a style
    // the inset is 2 + 1 = 3 pixels.
    const int margin = (style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) : 2) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QStaticText *laid = nullptr;
    if (!text.isEmpty()) {
        const QString fontKey = option.font.key();
        // Cached layouts were prepared with the previous font, so a new font empties the whole
        // cache before any reuse.
        if (fontKey != m_layoutFont) {
            m_layouts.clear();
            m_layoutFont = fontKey;
        }
        laid = m_layouts.object(text);
        if (!laid) {
            laid = new QStaticText(text);
            laid->setTextFormat(Qt::PlainText);
            // Preparing with the cell's font fixes size(), which the width checks below compare
            // with the text rectangle.
            laid->prepare(QTransform(), option.font);
            m_layouts.insert(text, laid);
        }
        // A text too wide for its column, in a view that wraps words: the
        // style breaks and cuts it.
        if (laid->size().width() > textRect.width() && (option.features & QStyleOptionViewItem::WrapText)) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
    }
    // A disabled cell uses Disabled colors even in an active window. Otherwise the window's
    // activity picks Active or Inactive.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    // The brush origin is moved to the cell's corner so a patterned background starts the same way
    // in every cell, then it is put back.
    if (const QVariant background = index.data(Qt::BackgroundRole); background.canConvert<QBrush>()) {
        const QPointF origin = p->brushOrigin();
        p->setBrushOrigin(option.rect.topLeft());
        p->fillRect(option.rect, qvariant_cast<QBrush>(background));
        p->setBrushOrigin(origin);
    }
    // The highlight is painted over any model background.
    if (selected)
        p->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));

    if (laid) {
        QColor pen = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        // The model's foreground color applies only to unselected cells. Selected text takes
        // HighlightedText.
        if (!selected)
            if (const QVariant fg = index.data(Qt::ForegroundRole); fg.canConvert<QBrush>())
                pen = qvariant_cast<QBrush>(fg).color();
        const QSizeF size = laid->size();
        const QFontMetrics &fm = option.fontMetrics;
        p->save();
        p->setPen(pen);
        p->setFont(option.font);
        const Qt::Alignment align = QStyle::visualAlignment(option.direction, col->align);
        // The line is vertically placed in whole pixels. For example, a cell 24 high with ascent
        // plus descent of 14.2 gives lineHeight 15 and y moved down by (24 - 15) / 2 = 4.
        const int lineHeight = qCeil(fm.ascent() + fm.descent());
        qreal y = textRect.top();
        if (align & Qt::AlignVCenter)
            y += (textRect.height() - lineHeight) / 2;
        else if (align & Qt::AlignBottom)
            y += textRect.height() - lineHeight;
        if (size.width() > textRect.width()) {
            // too long for its column: cut with an ellipsis, as the style does
            p->setClipRect(option.rect, Qt::IntersectClip);
            const QString cut = fm.elidedText(text, option.textElideMode, textRect.width());
            // The vertical flags are dropped and AlignTop is used, because y already places the
            // line. The horizontal alignment still applies to the cut text.
            p->drawText(QRectF(textRect.left(), y, textRect.width(), lineHeight), int(align & ~Qt::AlignVertical_Mask) | Qt::AlignTop, cut);
        } else {
            qreal x = textRect.left();
            // For example, a 60-pixel text in a 100-pixel rectangle starts 40 pixels in when
            // right-aligned and 20 pixels in when centred.
            if (align & Qt::AlignRight)
                x = textRect.left() + textRect.width() - size.width();
            else if (align & Qt::AlignHCenter)
                x = textRect.left() + (textRect.width() - size.width()) / 2;
            p->drawStaticText(QPointF(x, y), *laid);
        }
        // This restores the pen, font and clip set for the text, so the focus frame is drawn
        // unclipped.
        p->restore();
    }
    // The focus frame needs a style, so without a widget none is drawn.
    if (option.state & QStyle::State_HasFocus && style) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, widget);
    }
}
