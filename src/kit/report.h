#pragma once
#include "core/database.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QWidget;

// A small banded report engine on QPainter: page header, group header (may
// start a new page), detail, sub-detail rows fed per master row, group footer,
// page footer; fields with masks, expressions, page number and printing date,
// boxes, lines and vertical words. Positions and sizes are in millimetres.
namespace Report {

using Row = QVariantMap; // field name (upper case) -> value

struct Element
{
    enum class Kind { Text, Field, Expr, PageNumber, PrintDate, Box, Line, VerticalText, Sum, Cells, Picture };
    Kind kind = Kind::Text;
    QRectF rect;                 // mm, relative to the band
    QString text;                // Text and VerticalText: the words; Field: the field name
    QString mask;                // "#,##0", "9999-99-99", ...
    std::function<QString(const Row &)> expr;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    qreal fontSize = 9;          // points
    bool bold = false;
    qreal pen = 0.2;             // mm, boxes and lines
    bool wrap = false;           // Field/Expr: word-wrapped; the band grows (across pages) to hold it
    int cells = 0;               // Cells: how many cells the rect holds
    QImage picture;              // Picture: drawn into the rect, its proportions kept

    static Element label(const QRectF &r, const QString &text, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter);
    static Element field(const QRectF &r, const QString &name, const QString &mask = {},
                         Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter);
    static Element expression(const QRectF &r, std::function<QString(const Row &)> fn,
                              Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter);
    static Element box(const QRectF &r, qreal pen = 0.2);
    static Element image(const QRectF &r, const QImage &picture);
    static Element line(const QPointF &from, const QPointF &to, qreal pen = 0.2);
    static Element vertical(const QRectF &r, const QString &text);
    static Element pageNumber(const QRectF &r, const QString &format = QStringLiteral("- %1 -"));
    static Element printDate(const QRectF &r);
    // The sum of a field over the band's scope: every row (summary band), the
    // rows of a group (group footer) or a master's sub rows (sub footer).
    static Element sum(const QRectF &r, const QString &field, const QString &mask = QStringLiteral("#,##0"),
                       Qt::Alignment a = Qt::AlignRight | Qt::AlignVCenter);
    // One character per cell over `count` cells across the rect, right-aligned
    // (the digits of an amount on a form); a text longer than the cells is
    // not printed at all, never cut.
    static Element digitCells(const QRectF &r, int count, std::function<QString(const Row &)> fn);
    Element &wrapped() { wrap = true; align = Qt::AlignLeft | Qt::AlignTop; return *this; }
    Element &size(qreal points) { fontSize = points; return *this; }
    Element &strong() { bold = true; return *this; }
};

struct Band
{
    qreal height = 0; // mm; 0: the band is not printed
    QList<Element> elements;
    bool isEmpty() const { return height <= 0; }
};

struct Layout
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // mm
    // NanumGothic gives its blank the glyph of the control characters, and a
    // PDF's text then reads U+0001 for every blank; BarunGothic keeps its own.
    QString fontFamily = QStringLiteral("NanumBarunGothic");
    QString title;

    Band pageHeader;
    bool headerOnFirstPage = true;
    Band pageFooter;
    bool footerOnLastPage = true;

    QString groupField;                // rows are grouped while this field keeps its value
    Band groupHeader;
    bool groupStartsNewPage = false;
    Band groupFooter;

    Band detail;                       // one per master row
    // Sub-detail: rows read for each master row (a query per master row).
    std::function<QList<Row>(const Row &master)> subRows;
    Band subHeader;                    // before a master's sub rows
    Band subDetail;
    Band subFooter;                    // after them (sums over them)

    Band summary;                      // after the last row (sums over every row)

    int maxPages = 9999;
};

// A plain listing of rows under a title: one column per entry, widths scaled
// to the page (landscape when the columns are wide), captions repeated on
// every page, the page number at the foot.
struct ListingColumn
{
    QString caption, field, mask;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int width = 100; // relative (screen pixels)
};
Layout listing(const QString &title, const QList<ListingColumn> &columns);

// Rows of a query, field names upper-cased.
QList<Row> rowsOf(const Connection &c, const QString &sql, const Params &params = {});

// Renders onto a paged device (printer or PDF writer). Returns the page count.
int render(QPagedPaintDevice *device, const Layout &layout, const QList<Row> &rows);

// Writes a PDF; false when the file cannot be written.
bool savePdf(const QString &path, const Layout &layout, const QList<Row> &rows);

// The modal print preview, from which the user prints.
void preview(const Layout &layout, const QList<Row> &rows, QWidget *parent = nullptr);

// Tests and tools can replace the preview (for example to save a PDF instead).
void setPreviewHandler(std::function<void(const Layout &, const QList<Row> &)> handler);

} // namespace Report
