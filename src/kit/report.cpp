/*
 * Builds printable elements measured in millimetres and lays them out in bands over A4 pages.
 * Renderer walks the rows, drawing the page header, group header and footer, detail, sub-row
 * bands, summary and page footers, and breaks pages as bands fill up. Sums build up in total,
 * group and sub scopes, and m_scope picks which one a Sum element reads. render draws onto any
 * paged device; savePdf and preview use it, and preview can be swapped for a handler. listing
 * builds a plain column layout.
 */
#include "kit/report.h"

#include "kit/datagrid.h"

#include <QDate>
#include <QFontMetricsF>
#include <QSet>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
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

// The name is upper-cased, so row keys must be upper-case to be found.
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

Element Element::image(const QRectF &r, const QImage &picture)
{
    Element e;
    e.kind = Kind::Picture;
    e.rect = r;
    e.picture = picture;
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

// A line is stored as a rectangle from one point to the other and drawn from topLeft to
// bottomRight.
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

// A sum uses the field's key and mask, but textOf reads its value from the active sum scope rather
// than from the row.
Element Element::sum(const QRectF &r, const QString &field, const QString &mask, Qt::Alignment a)
{
    Element e = Element::field(r, field, mask, a);
    e.kind = Kind::Sum;
    return e;
}

Element Element::digitCells(const QRectF &r, int count, std::function<QString(const Row &)> fn)
{
    Element e;
    e.kind = Kind::Cells;
    e.rect = r;
    // At least one cell, so draw never divides by zero.
    e.cells = qMax(1, count);
    e.expr = std::move(fn);
    e.align = Qt::AlignCenter;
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
        // The page is always A4, with the layout's margins in millimetres.
        m_dev->setPageOrientation(l.orientation);
        m_dev->setPageSize(QPageSize(QPageSize::A4));
        m_dev->setPageMargins(l.margins, QPageLayout::Millimeter);
    }

    int run(const QList<Row> &rows)
    {
        if (!m_p.begin(m_dev))
            return 0;
        // Only fields used by some Sum element anywhere are summed.
        for (const Band *b : {&m_l.pageHeader, &m_l.pageFooter, &m_l.groupHeader, &m_l.groupFooter, &m_l.detail, &m_l.subHeader,
                              &m_l.subDetail, &m_l.subFooter, &m_l.summary})
            for (const Element &e : b->elements)
                if (e.kind == Element::Kind::Sum)
                    m_sumFields.insert(e.text);
        // m_mm is device pixels per millimetre; at 300 dpi it is about 11.81. m_pageHeight
        // converts the printable height to millimetres.
        m_mm = m_dev->logicalDpiY() / 25.4;
        m_pageHeight = m_dev->height() / m_mm; // the printable area
        // With no rows, value(0) gives an empty row, so the first page still starts.
        startPage(rows.value(0));
        QVariant group;
        bool first = true;
        for (int i = 0; i < rows.size() && !m_stopped; ++i) {
            const Row &row = rows.at(i);
            const bool grouped = !m_l.groupField.isEmpty();
            // On a change of group value, the previous group's footer is printed with its sums, an
            // optional page break follows, then the group sums are reset and the header is
            // printed.
            if (grouped && (first || row.value(m_l.groupField.toUpper()) != group)) {
                if (!first) {
                    m_scope = &m_groupSums;
                    band(m_l.groupFooter, rows.at(i - 1));
                    m_scope = &m_totalSums;
                }
                group = row.value(m_l.groupField.toUpper());
                if (!first && m_l.groupStartsNewPage)
                    newPage(row);
                m_groupSums.clear();
                m_current = row;
                band(m_l.groupHeader, row);
            }
            first = false;
            m_current = row;
            // Sums are added before the detail band, so a Sum in the detail shows the running
            // total including this row.
            add(m_totalSums, row);
            add(m_groupSums, row);
            band(m_l.detail, row);
            if (m_l.subRows && !m_l.subDetail.isEmpty()) {
                m_subSums.clear();
                band(m_l.subHeader, row);
                for (const Row &sub : m_l.subRows(row)) {
                    if (m_stopped)
                        break;
                    // Sub rows are merged over the parent row, so subDetail can use both; a sub
                    // value replaces a parent value under the same key.
                    Row merged = row;
                    for (auto it = sub.cbegin(); it != sub.cend(); ++it)
                        merged.insert(it.key(), it.value());
                    add(m_subSums, sub);
                    band(m_l.subDetail, merged);
                }
                m_scope = &m_subSums;
                band(m_l.subFooter, row);
                m_scope = &m_totalSums;
            }
        }
        // Closes the last group, which has no following change to trigger its footer.
        if (!rows.isEmpty() && !m_l.groupField.isEmpty() && !m_stopped) {
            m_scope = &m_groupSums;
            band(m_l.groupFooter, rows.last());
        }
        m_scope = &m_totalSums;
        band(m_l.summary, rows.value(rows.size() - 1));
        // newPage draws the footer of every page it leaves. The last page gets one only when
        // footerOnLastPage is set or it is the only page.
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
        // Page 1 gets the header only when headerOnFirstPage is set.
        if (m_page > 1 || m_l.headerOnFirstPage)
            drawBand(m_l.pageHeader, row);
    }

    void drawFooter()
    {
        if (m_l.pageFooter.isEmpty())
            return;
        // The footer is drawn at the bottom of the page without moving the band position.
        const qreal keep = m_y;
        m_y = bottomLimit();
        drawBand(m_l.pageFooter, m_pageRow);
        m_y = keep;
    }

    void newPage(const Row &next)
    {
        // At maxPages drawing stops; every later band is ignored.
        if (m_page >= m_l.maxPages) {
            m_stopped = true;
            return;
        }
        drawFooter();
        m_dev->newPage();
        startPage(next);
    }

    void add(QHash<QString, double> &sums, const Row &row) const
    {
        for (const QString &f : m_sumFields)
            if (row.contains(f))
                sums[f] += row.value(f).toDouble();
    }

    void band(const Band &b, const Row &row)
    {
        if (b.isEmpty() || m_stopped)
            return;
        bool wraps = false;
        for (const Element &e : b.elements)
            wraps = wraps || e.wrap;
        if (wraps) {
            wrappedBand(b, row);
            return;
        }
        // A band that does not fit above the footer starts a new page; 0.001 absorbs rounding.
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

    // The lines of a wrapped element at its width: paragraphs broken at
    // blanks, a word longer than the width broken between characters.
    QStringList wrapLines(const Element &e, const QString &text)
    {
        setFont(e);
        const QFontMetricsF fm(m_p.font(), m_dev);
        // One millimetre less than the element, matching the 0.5 mm padding draw uses on each
        // side.
        const qreal width = (e.rect.width() - 1.0) * m_mm;
        QStringList out;
        for (const QString &para : text.split(QLatin1Char('\n'))) {
            QString line;
            const QString p = QString(para).remove(QLatin1Char('\r'));
            // Characters are added one at a time. On overflow the line breaks at its last blank,
            // which is dropped, or else the last character moves to the next line. For example,
            // "ab cd" overflowing at d gives "ab" and then "cd". A blank at index 0 is not used as
            // a break.
            for (int i = 0; i < p.size(); ++i) {
                line += p.at(i);
                if (fm.horizontalAdvance(line) <= width)
                    continue;
                // break at the last blank of the line when there is one
                const int blank = int(line.lastIndexOf(QLatin1Char(' ')));
                if (blank > 0) {
                    out << line.left(blank);
                    line = line.mid(blank + 1);
                } else {
                    out << line.left(line.size() - 1);
                    line = line.right(1);
                }
            }
            out << line;
        }
        return out;
    }

    qreal lineHeight(const Element &e)
    {
        setFont(e);
        return QFontMetricsF(m_p.font(), m_dev).lineSpacing() / m_mm;
    }

    // A band whose wrapped texts make it taller than declared: it grows to
    // hold them, and what does not fit on the page goes on over the next
    // pages (boxes and lines of the band's height follow each part).
    void wrappedBand(const Band &b, const Row &row)
    {
        struct Text
        {
            const Element *e;
            QStringList lines;
            qreal lh;
            int done = 0;
        };
        QList<Text> texts;
        for (const Element &e : b.elements)
            if (e.wrap)
                texts << Text{&e, wrapLines(e, textOf(e, row)), lineHeight(e)};
        // The first part uses the band's height and each text's own top. Later parts start 0.5 mm
        // from the top, and each part keeps 1 mm at the bottom.
        auto needed = [&](bool first) {
            qreal h = first ? b.height : 0;
            for (const Text &t : texts)
                h = qMax(h, (first ? t.e->rect.y() : 0.5) + (t.lines.size() - t.done) * t.lh + 1.0);
            return h;
        };
        bool first = true;
        while (!m_stopped) {
            const qreal want = needed(first);
            qreal room = bottomLimit() - m_y;
            // a part starts on a new page when not even its first line fits
            qreal firstLine = 0;
            for (const Text &t : texts)
                if (t.done < t.lines.size())
                    firstLine = qMax(firstLine, (first ? t.e->rect.y() : 0.5) + t.lh + 1.0);
            // Breaks the page when the whole part does not fit and not even one line fits (or the
            // first part's declared height does not fit). It never breaks at the top of a page,
            // which would loop forever.
            if (want > room + 0.001 && (firstLine > room + 0.001 || (first && b.height > room + 0.001)) && m_y > 0.001) {
                newPage(row);
                continue;
            }
            // All remaining lines when they fit, otherwise the room left, but at least one line.
            const qreal h = qMin(want, qMax(room, firstLine));
            bool more = false;
            for (const Element &e : b.elements) {
                if (e.wrap) {
                    for (Text &t : texts) {
                        if (t.e != &e)
                            continue;
                        const qreal top = first ? e.rect.y() : 0.5;
                        // At least one line per part, so each pass makes progress.
                        const int fit = qMax(1, int((h - top - 1.0 + 0.001) / t.lh));
                        const int n = qMin(fit, int(t.lines.size()) - t.done);
                        setFont(e);
                        m_p.setPen(Qt::black);
                        for (int i = 0; i < n; ++i)
                            m_p.drawText(px(QRectF(e.rect.x(), top + i * t.lh, e.rect.width(), t.lh)).adjusted(0.5 * m_mm, 0, -0.5 * m_mm, 0),
                                         int(e.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine, t.lines.at(t.done + i));
                        t.done += n;
                        more = more || t.done < t.lines.size();
                    }
                    continue;
                }
                if (e.kind == Element::Kind::Box || e.kind == Element::Kind::Line) {
                    // stretched to the part's height where it reaches the band's foot
                    Element s = e;
                    // A coordinate at the band's foot moves to the part's height. On later parts,
                    // coordinates above the foot move up to 0, so boxes and vertical lines span
                    // each part. Other non-wrapped elements print only with the first part.
                    auto stretch = [&](qreal y) { return qAbs(y - b.height) < 0.001 ? h : (!first && y < b.height ? qMin(y, 0.0) : y); };
                    const QPointF a(s.rect.left(), stretch(s.rect.top())), z(s.rect.right(), stretch(s.rect.bottom()));
                    s.rect = QRectF(a, z);
                    draw(s, row);
                } else if (first) {
                    draw(e, row);
                }
            }
            m_y += h;
            first = false;
            // Ends once every text is done; otherwise the rest goes on the next page.
            if (!more)
                break;
            newPage(row);
        }
    }

    QRectF px(const QRectF &mm) const
    {
        // Converts millimetres to device units, offset by the current band position.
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
        // Pen widths are given in millimetres.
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
        case Element::Kind::Picture: {
            if (e.picture.isNull())
                return;
            const QRectF r = px(e.rect);
            // The picture is scaled inside the rectangle keeping its aspect ratio, centred across
            // and aligned to the top.
            QSizeF fit = QSizeF(e.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
            m_p.drawImage(QRectF(QPointF(r.x() + (r.width() - fit.width()) / 2, r.y()), fit), e.picture);
            return;
        }
        default:
            break;
        }
        const QString text = textOf(e, row);
        setFont(e);
        m_p.setPen(Qt::black);
        if (e.kind == Element::Kind::Cells) {
            const QRectF r = px(e.rect);
            const int n = int(text.size());
            // Fewer characters than cells are right-aligned into the last cells; for example, 3
            // characters in 5 cells fill cells 2 to 4.
            if (n > e.cells)
                return; // never a cut amount
            const qreal w = r.width() / e.cells;
            for (int i = 0; i < n; ++i)
                m_p.drawText(QRectF(r.x() + (e.cells - n + i) * w, r.y(), w, r.height()), Qt::AlignCenter, text.mid(i, 1));
            return;
        }
        if (e.kind == Element::Kind::VerticalText) {
            const QRectF r = px(e.rect);
            const int n = int(text.size());
            // Each character gets an equal slice of the height.
            for (int i = 0; i < n; ++i)
                m_p.drawText(QRectF(r.x(), r.y() + r.height() * i / n, r.width(), r.height() / n), Qt::AlignCenter, text.mid(i, 1));
            return;
        }
        m_p.drawText(px(e.rect).adjusted(0.5 * m_mm, 0, -0.5 * m_mm, 0), int(e.align) | Qt::TextSingleLine, text);
    }

    QString textOf(const Element &e, const Row &row) const
    {
        switch (e.kind) {
        case Element::Kind::Text:
        case Element::Kind::VerticalText:
            return e.text;
        case Element::Kind::Field:
            return formatCell(row.value(e.text), e.mask);
        case Element::Kind::Sum:
            // A field with no sum yet prints as 0.
            return formatCell(m_scope->value(e.text, 0.0), e.mask);
        case Element::Kind::Expr:
        case Element::Kind::Cells:
            return e.expr ? e.expr(row) : QString();
        case Element::Kind::PageNumber:
            // A format with %1 gets the page number inserted; otherwise the number alone is
            // printed.
            return e.text.contains(QLatin1String("%1")) ? e.text.arg(m_page) : QString::number(m_page);
        case Element::Kind::PrintDate:
            return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        default:
            return {};
        }
    }

    QSet<QString> m_sumFields;
    QHash<QString, double> m_totalSums, m_groupSums, m_subSums;
    const QHash<QString, double> *m_scope = &m_totalSums;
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

// Returns the number of pages drawn, or 0 when painting could not begin.
int render(QPagedPaintDevice *device, const Layout &layout, const QList<Row> &rows)
{
    return Renderer(device, layout).run(rows);
}

bool savePdf(const QString &path, const Layout &layout, const QList<Row> &rows)
{
    QPdfWriter pdf(path);
    // 300 dpi; the file counts as saved when at least one page was drawn.
    pdf.setResolution(300);
    pdf.setTitle(layout.title);
    pdf.setCreator(QStringLiteral("누리판매망"));
    return render(&pdf, layout, rows) > 0;
}

void setPreviewHandler(std::function<void(const Layout &, const QList<Row> &)> handler) { g_preview = std::move(handler); }

void preview(const Layout &layout, const QList<Row> &rows, QWidget *parent)
{
    // A handler set through setPreviewHandler receives the layout and rows instead of any dialog
    // being shown.
    if (g_preview) {
        g_preview(layout, rows);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(layout.title);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(layout.title);
    // Rendering runs again on every paintRequested; the references stay valid because exec blocks
    // until the dialog closes.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&](QPrinter *p) { render(p, layout, rows); });
    // the whole screen, the page as wide as the window
    if (QScreen *s = dlg.screen())
        dlg.setGeometry(s->availableGeometry());
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    if (auto *view = dlg.findChild<QPrintPreviewWidget *>())
        view->fitToWidth();
    dlg.exec();
}

Layout listing(const QString &title, const QList<ListingColumn> &columns)
{
    Layout l;
    l.title = title;
    int total = 0;
    for (const ListingColumn &c : columns)
        total += qMax(1, c.width);
    // Column widths summing to more than 700 switch to landscape. Widths are scaled to the usable
    // width; for example, if the margins leave 190 mm, widths 100, 200 and 300 become about 31.7,
    // 63.3 and 95 mm.
    l.orientation = total > 700 ? QPageLayout::Landscape : QPageLayout::Portrait;
    const qreal page = l.orientation == QPageLayout::Landscape ? 297.0 : 210.0;
    const qreal usable = page - l.margins.left() - l.margins.right();
    const qreal scale = total > 0 ? usable / total : 1.0;
    l.pageHeader.height = 22;
    l.pageHeader.elements << Element::label({0, 0, usable, 9}, title, Qt::AlignCenter).size(14).strong()
                          << Element::printDate({usable - 60, 10, 60, 5}).size(8);
    // Lines at 16 and 22 mm enclose the column captions placed between them.
    l.pageHeader.elements << Element::line({0, 16}, {usable, 16}) << Element::line({0, 22}, {usable, 22});
    l.detail.height = 6;
    qreal x = 0;
    for (const ListingColumn &c : columns) {
        const qreal w = qMax(1, c.width) * scale;
        l.pageHeader.elements << Element::label({x + 0.5, 16, w - 1, 6}, c.caption, Qt::AlignCenter).size(8).strong();
        l.detail.elements << Element::field({x + 0.5, 0, w - 1, 6}, c.field.toUpper(), c.mask, c.align).size(8);
        x += w;
    }
    // A thin rule under each detail row.
    l.detail.elements << Element::line({0, 6}, {usable, 6}, 0.1);
    l.pageFooter.height = 8;
    l.pageFooter.elements << Element::pageNumber({0, 2, usable, 5}).size(8);
    l.pageFooter.elements.last().align = Qt::AlignCenter;
    return l;
}

} // namespace Report
