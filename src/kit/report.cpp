#include "kit/report.h"

#include "kit/datagrid.h"

#include <QDate>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Report {

Element Element::label(const QRectF &r, const QString &text, Qt::Alignment a)
{
    Element e;
    e.kind = Kind::Text;
    e.rect = r;
    e.text = text;
    e.align = a;
    return e;
}

Element Element::field(const QRectF &r, const QString &name, const QString &mask, Qt::Alignment a)
{
    Element e;
    e.kind = Kind::Field;
    e.rect = r;
    e.text = name.toUpper();
    e.mask = mask;
    e.align = a;
    return e;
}

Element Element::expression(const QRectF &r, std::function<QString(const Row &)> fn, Qt::Alignment a)
{
    Element e;
    e.kind = Kind::Expr;
    e.rect = r;
    e.expr = std::move(fn);
    e.align = a;
    return e;
}

Element Element::box(const QRectF &r, qreal pen)
{
    Element e;
    e.kind = Kind::Box;
    e.rect = r;
    e.pen = pen;
    return e;
}

Element Element::line(const QPointF &from, const QPointF &to, qreal pen)
{
    Element e;
    e.kind = Kind::Line;
    e.rect = QRectF(from, to);
    e.pen = pen;
    return e;
}

Element Element::vertical(const QRectF &r, const QString &text)
{
    Element e;
    e.kind = Kind::VerticalText;
    e.rect = r;
    e.text = text;
    e.align = Qt::AlignCenter;
    return e;
}

Element Element::pageNumber(const QRectF &r, const QString &format)
{
    Element e;
    e.kind = Kind::PageNumber;
    e.rect = r;
    e.text = format;
    e.align = Qt::AlignCenter;
    return e;
}

Element Element::printDate(const QRectF &r)
{
    Element e;
    e.kind = Kind::PrintDate;
    e.rect = r;
    return e;
}

QList<Row> rowsOf(const Connection &c, const QString &sql, const Params &params) { return c.rows(sql, params); }

namespace {

// Draws bands page by page; keeps the page count.
class Renderer
{
public:
    Renderer(QPagedPaintDevice *dev, const Layout &l) : m_dev(dev), m_l(l)
    {
        m_dev->setPageOrientation(l.orientation);
        m_dev->setPageSize(QPageSize(QPageSize::A4));
        m_dev->setPageMargins(l.margins, QPageLayout::Millimeter);
    }

    int run(const QList<Row> &rows)
    {
        if (!m_p.begin(m_dev))
            return 0;
        m_mm = m_dev->logicalDpiY() / 25.4;
        m_pageHeight = m_dev->height() / m_mm; // the printable area
        startPage(rows.value(0));
        QVariant group;
        bool first = true;
        for (int i = 0; i < rows.size() && !m_stopped; ++i) {
            const Row &row = rows.at(i);
            const bool grouped = !m_l.groupField.isEmpty();
            if (grouped && (first || row.value(m_l.groupField.toUpper()) != group)) {
                if (!first)
                    band(m_l.groupFooter, rows.at(i - 1));
                group = row.value(m_l.groupField.toUpper());
                if (!first && m_l.groupStartsNewPage)
                    newPage(row);
                m_current = row;
                band(m_l.groupHeader, row);
            }
            first = false;
            m_current = row;
            band(m_l.detail, row);
            if (m_l.subRows && !m_l.subDetail.isEmpty())
                for (const Row &sub : m_l.subRows(row)) {
                    if (m_stopped)
                        break;
                    Row merged = row;
                    for (auto it = sub.cbegin(); it != sub.cend(); ++it)
                        merged.insert(it.key(), it.value());
                    band(m_l.subDetail, merged);
                }
        }
        if (!rows.isEmpty() && !m_l.groupField.isEmpty() && !m_stopped)
            band(m_l.groupFooter, rows.last());
        if (m_l.footerOnLastPage || m_page == 1)
            drawFooter();
        m_p.end();
        return m_page;
    }

private:
    qreal bottomLimit() const { return m_pageHeight - m_l.pageFooter.height; }

    void startPage(const Row &row)
    {
        ++m_page;
        m_y = 0;
        m_pageRow = row;
        if (m_page > 1 || m_l.headerOnFirstPage)
            drawBand(m_l.pageHeader, row);
    }

    void drawFooter()
    {
        if (m_l.pageFooter.isEmpty())
            return;
        const qreal keep = m_y;
        m_y = bottomLimit();
        drawBand(m_l.pageFooter, m_pageRow);
        m_y = keep;
    }

    void newPage(const Row &next)
    {
        if (m_page >= m_l.maxPages) {
            m_stopped = true;
            return;
        }
        drawFooter();
        m_dev->newPage();
        startPage(next);
    }

    void band(const Band &b, const Row &row)
    {
        if (b.isEmpty() || m_stopped)
            return;
        if (m_y + b.height > bottomLimit() + 0.001)
            newPage(row);
        if (!m_stopped)
            drawBand(b, row);
    }

    void drawBand(const Band &b, const Row &row)
    {
        if (b.isEmpty())
            return;
        for (const Element &e : b.elements)
            draw(e, row);
        m_y += b.height;
    }

    QRectF px(const QRectF &mm) const
    {
        return QRectF(mm.x() * m_mm, (mm.y() + m_y) * m_mm, mm.width() * m_mm, mm.height() * m_mm);
    }

    void setFont(const Element &e)
    {
        QFont f(m_l.fontFamily);
        f.setPointSizeF(e.fontSize);
        f.setBold(e.bold);
        m_p.setFont(f);
    }

    void draw(const Element &e, const Row &row)
    {
        QPen pen(Qt::black);
        pen.setWidthF(e.pen * m_mm);
        switch (e.kind) {
        case Element::Kind::Box:
            m_p.setPen(pen);
            m_p.setBrush(Qt::NoBrush);
            m_p.drawRect(px(e.rect));
            return;
        case Element::Kind::Line:
            m_p.setPen(pen);
            m_p.drawLine(px(e.rect).topLeft(), px(e.rect).bottomRight());
            return;
        default:
            break;
        }
        QString text;
        switch (e.kind) {
        case Element::Kind::Text:
        case Element::Kind::VerticalText:
            text = e.text;
            break;
        case Element::Kind::Field:
            text = formatCell(row.value(e.text), e.mask);
            break;
        case Element::Kind::Expr:
            text = e.expr ? e.expr(row) : QString();
            break;
        case Element::Kind::PageNumber:
            text = e.text.contains(QLatin1String("%1")) ? e.text.arg(m_page) : QString::number(m_page);
            break;
        case Element::Kind::PrintDate:
            text = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        default:
            break;
        }
        setFont(e);
        m_p.setPen(Qt::black);
        if (e.kind == Element::Kind::VerticalText) {
            const QRectF r = px(e.rect);
            const int n = int(text.size());
            for (int i = 0; i < n; ++i)
                m_p.drawText(QRectF(r.x(), r.y() + r.height() * i / n, r.width(), r.height() / n), Qt::AlignCenter, text.mid(i, 1));
            return;
        }
        m_p.drawText(px(e.rect).adjusted(0.5 * m_mm, 0, -0.5 * m_mm, 0), int(e.align) | Qt::TextSingleLine, text);
    }

    QPagedPaintDevice *m_dev;
    const Layout &m_l;
    QPainter m_p;
    qreal m_mm = 1;
    qreal m_pageHeight = 0;
    qreal m_y = 0;
    int m_page = 0;
    bool m_stopped = false;
    Row m_pageRow, m_current;
};

std::function<void(const Layout &, const QList<Row> &)> g_preview;

} // namespace

int render(QPagedPaintDevice *device, const Layout &layout, const QList<Row> &rows)
{
    return Renderer(device, layout).run(rows);
}

bool savePdf(const QString &path, const Layout &layout, const QList<Row> &rows)
{
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    pdf.setTitle(layout.title);
    pdf.setCreator(QStringLiteral("누리판매망"));
    return render(&pdf, layout, rows) > 0;
}

void setPreviewHandler(std::function<void(const Layout &, const QList<Row> &)> handler) { g_preview = std::move(handler); }

void preview(const Layout &layout, const QList<Row> &rows, QWidget *parent)
{
    if (g_preview) {
        g_preview(layout, rows);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(layout.title);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(layout.title);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&](QPrinter *p) { render(p, layout, rows); });
    dlg.exec();
}

Layout listing(const QString &title, const QList<ListingColumn> &columns)
{
    Layout l;
    l.title = title;
    int total = 0;
    for (const ListingColumn &c : columns)
        total += qMax(1, c.width);
    l.orientation = total > 700 ? QPageLayout::Landscape : QPageLayout::Portrait;
    const qreal page = l.orientation == QPageLayout::Landscape ? 297.0 : 210.0;
    const qreal usable = page - l.margins.left() - l.margins.right();
    const qreal scale = total > 0 ? usable / total : 1.0;
    l.pageHeader.height = 22;
    l.pageHeader.elements << Element::label({0, 0, usable, 9}, title, Qt::AlignCenter).size(14).strong()
                          << Element::printDate({usable - 60, 10, 60, 5}).size(8);
    l.pageHeader.elements << Element::line({0, 16}, {usable, 16}) << Element::line({0, 22}, {usable, 22});
    l.detail.height = 6;
    qreal x = 0;
    for (const ListingColumn &c : columns) {
        const qreal w = qMax(1, c.width) * scale;
        l.pageHeader.elements << Element::label({x + 0.5, 16, w - 1, 6}, c.caption, Qt::AlignCenter).size(8).strong();
        l.detail.elements << Element::field({x + 0.5, 0, w - 1, 6}, c.field.toUpper(), c.mask, c.align).size(8);
        x += w;
    }
    l.detail.elements << Element::line({0, 6}, {usable, 6}, 0.1);
    l.pageFooter.height = 8;
    l.pageFooter.elements << Element::pageNumber({0, 2, usable, 5}).size(8);
    l.pageFooter.elements.last().align = Qt::AlignCenter;
    return l;
}

} // namespace Report
