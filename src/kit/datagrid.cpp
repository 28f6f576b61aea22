/*
 * Builds a table widget that shows rows from a lazily fetched query model, a caller-supplied model
 * or an in-memory item model, always through a GridProxy that ties each source column to a
 * declared GridColumn by the field name the source puts in its horizontal header's UserRole. The
 * proxy formats display text, answers tick columns either from the source or from its own overlay
 * of ticked rows, and decides which cells are checkable or editable. DataGrid orders and sizes the
 * header sections in declared order and stores each declared column's logical section in a dynamic
 * property "_col<i>", which the footer bar, the band bar and the fixed-column width all read. An
 * optional second table laid over the left edge of the main view shares its model, selection and
 * vertical scrolling, so the columns up to the last fixed band stay put while the rest scroll.
 * Footer figures come either from totals the query computes beside the rows or from adding up the
 * rows the model holds.
 */
#include "kit/datagrid.h"
#include "core/history.h"
#include "kit/gridedit.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/querymodel.h"
#include "kit/msgbox.h"
#include "kit/pending.h"

#include <QApplication>
#include <climits>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTableView>
#include <QVBoxLayout>

// Plain column with only caption, field and width set; every other factory below starts from this
// one and then adds a format or an alignment.
GridColumn GridColumn::text(const QString &caption, const QString &field, int width)
{
    GridColumn c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    return c;
}

// The format is later matched by formatCell's digit pattern, for example "#,##0.00"; right
// alignment lines the figures up on their last digit.
GridColumn GridColumn::number(const QString &caption, const QString &field, int width, const QString &format)
{
    GridColumn c = text(caption, field, width);
    c.format = format;
    c.align = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

GridColumn GridColumn::date(const QString &caption, const QString &field, int width)
{
    GridColumn c = text(caption, field, width);
    // A mask of eight "9"s: a stored "12345678" is shown as "1234/56/78", while a text of any
    // other length is shown as stored.
    c.format = QStringLiteral("9999/99/99");
    c.align = Qt::AlignCenter;
    return c;
}

GridColumn GridColumn::residentNo(const QString &caption, const QString &field, int width)
{
    GridColumn c = text(caption, field, width);
    // kResidentNo serves as a marker rather than a mask: formatCell compares the whole format
    // against it and hands the text to Helpers::MaskResidentNo.
    c.format = QString::fromLatin1(kResidentNo);
    return c;
}

GridColumn GridColumn::changes(const QString &caption, const QString &field, int width)
{
    GridColumn c = text(caption, field, width);
    // Like kResidentNo, kChanges is recognised by formatCell as a whole string and the text is
    // then passed to History::summary.
    c.format = QString::fromLatin1(kChanges);
    return c;
}

// True only for the two marker formats, whose shown text comes from a helper rather than from a
// number pattern or a "9" mask.
bool GridColumn::rewritesText(const QString &format)
{
    return format == QLatin1String(kResidentNo) || format == QLatin1String(kChanges);
}

// Tries the cases in a fixed order: null gives an empty string, an empty format the raw text, the
// two marker formats their helpers, a numeric pattern a formatted number, and anything else the
// "9" mask.
QString formatCell(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return {};
    if (format.isEmpty())
        return value.toString();
    if (format == QLatin1String(GridColumn::kResidentNo))
        return Helpers::MaskResidentNo(value.toString());
    if (format == QLatin1String(GridColumn::kChanges))
        return History::summary(value.toString());
    // Finds the first run that starts with "#" or "0", continues with "#", "0" or ",", and may end
    // in "." plus zeros; group 2 holds those zeros. The run need not fill the format, so "Total
    // #,##0" keeps its leading words.
    static const QRegularExpression numeric(QStringLiteral("[#0][#0,]*(\\.(0+))?"));
    const auto m = numeric.match(format);
    // The extra test keeps a text format that merely contains a "0", such as "10", away from
    // number formatting: it matches the pattern but has no "#" and does not start with "0", so it
    // falls through to the mask.
    if (m.hasMatch() && (format.contains(QLatin1Char('#')) || format.startsWith(QLatin1Char('0')))) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // A value that does not convert to a number is shown unformatted rather than as zero.
        if (!ok)
            return value.toString();
        // Counts the zeros after the point: "#,##0.00" gives 2 decimals, "#,##0" gives 0.
        const int decimals = int(m.captured(2).size());
        // A format whose digits are all "#" leaves a zero blank ("#,###").
        if (v == 0 && !m.captured(0).contains(QLatin1Char('0')))
            return {};
        // Any comma in the format switches to grouped output with the English locale, whatever the
        // comma's position: 1234.5 with "#,##0.00" becomes "1,234.50", and with "0.00" it becomes
        // "1234.50".
        QString n = format.contains(QLatin1Char(','))
            ? QLocale(QLocale::English).toString(v, 'f', decimals)
            : QString::number(v, 'f', decimals);
        // Rounding a small negative to no decimals, such as -0.2 with "0", yields "-0", which is
        // shown as "0".
        if (n == QLatin1String("-0"))
            n = QStringLiteral("0");
        // Only the matched run is replaced, so text around the pattern stays: "Total #,##0" with
        // 1500 gives "Total 1,500".
        return QString(format).replace(m.capturedStart(), m.capturedLength(), n);
    }
    // Mask: every "9" takes the next character of the stored text; a text that
    // does not fill the mask exactly shows as stored.
    const QString text = value.toString().trimmed();
    // The number of "9"s must equal the trimmed text's length exactly, which also keeps the loop
    // below from reading past the text.
    if (text.isEmpty() || format.count(QLatin1Char('9')) != text.size())
        return text;
    QString out;
    int i = 0;
    // Characters other than "9" are copied from the mask, so "9999/99/99" puts the slashes between
    // the digits.
    for (QChar f : format)
        out += f == QLatin1Char('9') ? text.at(i++) : f;
    return out;
}

// ---- proxy ----------------------------------------------------------------

void GridProxy::setColumns(const QList<GridColumn> &columns)
{
    // The reset brackets the remap so views ask again for every header, flag and cell of the new
    // column set.
    beginResetModel();
    m_columns = columns;
    remap();
    endResetModel();
}

// Only the modelReset connection made here is dropped from the old source; the new source's resets
// remap columns, because a new search can bring a different column set, and clear the tick
// overlay.
void GridProxy::setSourceModel(QAbstractItemModel *source)
{
    if (sourceModel())
        disconnect(sourceModel(), &QAbstractItemModel::modelReset, this, nullptr);
    if (source)
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            remap();
            if (tickOverlay) {
                // a new search starts with every row unticked
                m_tickAll = false;
                m_tickFlip.clear();
                headerTicked = false;
            }
        });
    // The base class is given the source first so that remap can read its header; remap runs once
    // more here because a reset signal is not expected for the switch itself.
    QIdentityProxyModel::setSourceModel(source);
    remap();
}

// Rebuilds the source-column to declared-index map by comparing each source column's UserRole
// header to each declared field without regard to case. Source columns no declaration names stay
// out of the map and pass through untouched; if two declared columns share a field, the later one
// wins because insert replaces.
void GridProxy::remap()
{
    m_bySource.clear();
    if (!sourceModel())
        return;
    for (int c = 0; c < sourceModel()->columnCount(); ++c) {
        const QString field = sourceModel()->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
                m_bySource.insert(c, i);
    }
}

// Ticks live in m_tickFlip, a set of rows that is toggled only when the row's state actually
// changes, together with m_tickAll set by setAllOverlayTicks, so the source rows are never
// written.
void GridProxy::setOverlayTick(int row, bool on)
{
    if (overlayTicked(row) == on)
        return;
    if (m_tickFlip.contains(row))
        m_tickFlip.remove(row);
    else
        m_tickFlip.insert(row);
    // Every tick column in the row is refreshed, for both roles, because data() answers both of
    // them from the overlay.
    for (auto it = m_bySource.cbegin(); it != m_bySource.cend(); ++it)
        if (m_columns.at(it.value()).tick)
            emit dataChanged(index(row, it.key()), index(row, it.key()), {Qt::CheckStateRole, Qt::EditRole});
}

// Setting the baseline and clearing every exception also covers rows the query has not fetched
// yet.
void GridProxy::setAllOverlayTicks(bool on)
{
    m_tickAll = on;
    m_tickFlip.clear();
    tickColumnChanged();
}

// One dataChanged per tick column spanning all rows; an empty model is skipped because row
// rowCount() - 1 would be -1.
void GridProxy::tickColumnChanged()
{
    if (rowCount() == 0)
        return;
    for (auto it = m_bySource.cbegin(); it != m_bySource.cend(); ++it)
        if (m_columns.at(it.value()).tick)
            emit dataChanged(index(0, it.key()), index(rowCount() - 1, it.key()), {Qt::CheckStateRole, Qt::EditRole});
}

// Returns a pointer into m_columns, which stays valid only until the next setColumns replaces the
// list; nullptr marks a source column with no declaration.
const GridColumn *GridProxy::columnAt(int sourceColumn) const
{
    const auto it = m_bySource.constFind(sourceColumn);
    return it == m_bySource.cend() ? nullptr : &m_columns.at(*it);
}

// Linear scan over the mapped columns; -1 when the field is not declared or not present in the
// source.
int GridProxy::sourceColumnOf(const QString &field) const
{
    for (auto it = m_bySource.cbegin(); it != m_bySource.cend(); ++it)
        if (m_columns.at(it.value()).field.compare(field, Qt::CaseInsensitive) == 0)
            return it.key();
    return -1;
}

// Tick columns answer the check state either from the overlay or from a stored "Y", and show no
// text so only the box paints. Other declared columns get their display text from formatCell on
// the edit value and their alignment from the declaration; unmapped columns go straight to the
// source.
QVariant GridProxy::data(const QModelIndex &index, int role) const
{
    const GridColumn *col = columnAt(index.column());
    if (col) {
        if (col->tick) {
            if (tickOverlay) {
                const bool on = overlayTicked(index.row());
                if (role == Qt::CheckStateRole)
                    return on ? Qt::Checked : Qt::Unchecked;
                if (role == Qt::EditRole)
                    return on ? QStringLiteral("Y") : QStringLiteral("N");
            } else if (role == Qt::CheckStateRole) {
                return QIdentityProxyModel::data(index, Qt::EditRole).toString() == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
            }
            if (role == Qt::DisplayRole)
                return {};
        }
        if (role == Qt::DisplayRole)
            return formatCell(QIdentityProxyModel::data(index, Qt::EditRole), col->format);
        if (role == Qt::TextAlignmentRole)
            return int(col->align);
    }
    return QIdentityProxyModel::data(index, role);
}

// With the overlay on, a tick can be set by CheckStateRole (Checked means on) or by EditRole ("Y"
// means on), and every other role is refused; nothing reaches the source.
bool GridProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const GridColumn *col = columnAt(index.column());
    if (col && col->tick && tickOverlay) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        const bool on = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toString() == QLatin1String("Y");
        setOverlayTick(index.row(), on);
        return true;
    }
    // Without the overlay a check-box click is stored as "Y" or "N" in the edit role, the same
    // text data() and DataGrid::value read back.
    if (col && col->tick && role == Qt::CheckStateRole)
        return QIdentityProxyModel::setData(index, value.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N"), Qt::EditRole);
    return QIdentityProxyModel::setData(index, value, role);
}

// Cells are selectable and enabled by default even when the source would not make them so; the
// source's enabled flag can only take them away.
Qt::ItemFlags GridProxy::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // a cell the source model disables does not even take the cursor
    if (sourceModel() && index.isValid() && !(QIdentityProxyModel::flags(index) & Qt::ItemIsEnabled))
        f = Qt::NoItemFlags;
    const GridColumn *col = columnAt(index.column());
    if (col && col->tick)
        f |= Qt::ItemIsUserCheckable;
    // The source model may lock a cell of an editable column (a row's own rule).
    if (editable && col && col->editable && (QIdentityProxyModel::flags(index) & Qt::ItemIsEditable))
        f |= Qt::ItemIsEditable;
    return f;
}

// Captions and centre alignment come from the declaration; unmapped sections use the source's own
// header.
QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (const GridColumn *col = columnAt(section)) {
            if (role == Qt::DisplayRole)
                // a selection tick shows its box only; a mark column its caption too
                return col->tick && col->caption.isEmpty() ? QVariant() : QVariant(col->caption);
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
            // A tick column with no caption shows a check box instead, drawn fresh by the
            // application style into a 14x14 transparent pixmap whenever the header asks, and
            // checked according to headerTicked.
            if (role == Qt::DecorationRole && col->tick && col->caption.isEmpty()) {
                // empty or ticked box glyph
                QPixmap pm(14, 14);
                pm.fill(Qt::transparent);
                QPainter p(&pm);
                QStyleOptionButton o;
                o.rect = pm.rect();
                o.state = QStyle::State_Enabled | (headerTicked ? QStyle::State_On : QStyle::State_Off);
                QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p);
                return pm;
            }
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

// ---- footer ---------------------------------------------------------------

class FooterBar : public QWidget
{
public:
    // Fixed height of 22 pixels, the same as a row, placed under the table by DataGrid's layout.
    FooterBar(DataGrid *grid, QTableView *view) : QWidget(grid), m_grid(grid), m_view(view)
    {
        setObjectName(QStringLiteral("GridFooter"));
        setFixedHeight(22);
    }

protected:
    // Draws each declared column's footer text under its section, finding the section through the
    // "_col<i>" property that applyColumns stores.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xFF, 0xFF, 0xEC));
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawLine(0, 0, width(), 0);
        const QHeaderView *h = m_view->horizontalHeader();
        const int x0 = m_view->frameWidth();
        p.setPen(Qt::black);
        for (int i = 0; i < m_grid->columns().size(); ++i) {
            const QString t = m_grid->footerText(i);
            // A missing property reads as 0, so the footer relies on applyColumns having run for
            // every declared index.
            const int logical = m_grid->property("_col" + QByteArray::number(i)).toInt();
            if (t.isEmpty() || logical < 0 || h->isSectionHidden(logical))
                continue;
            const bool fixed = i < m_grid->fixedColumns();
            // Fixed columns use the unscrolled position because the fixed table never scrolls
            // sideways; the others follow the main view's scrolling.
            const int x = x0 + (fixed ? h->sectionPosition(logical) : h->sectionViewportPosition(logical));
            if (!fixed && x < x0 + m_grid->fixedWidth())
                continue; // scrolled under the fixed columns
            // The text is inset 3 pixels on each side of the section so it does not touch the
            // column lines.
            const QRect r(x + 3, 0, h->sectionSize(logical) - 6, height());
            const GridColumn &c = m_grid->columns().at(i);
            // Text footers are centred like the header caption; counts and sums are right-aligned
            // like numbers.
            const Qt::Alignment a = c.footer == GridColumn::Footer::Text ? Qt::AlignCenter
                                                                        : (Qt::AlignRight | Qt::AlignVCenter);
            p.drawText(r, int(a), t);
        }
    }

private:
    DataGrid *m_grid;
    QTableView *m_view;
};

// ---- grid -----------------------------------------------------------------

namespace {
// A grid with any footer item shows the footer row.
bool hasFooter(const QList<GridColumn> &columns)
{
    // Any column whose footer is not None is enough to show the footer row.
    for (const GridColumn &c : columns)
        if (c.footer != GridColumn::Footer::None)
            return true;
    return false;
}
} // namespace

namespace {
// A single function-local handler shared by every DataGrid in the process; once set, it replaces
// the built-in copy menu for all of them.
std::function<void(const QPoint &)> &popupHandler()
{
    static std::function<void(const QPoint &)> h;
    return h;
}
} // namespace

void DataGrid::setPopupHandler(std::function<void(const QPoint &)> handler) { popupHandler() = std::move(handler); }

namespace {
QStyle *gridStyle();
}

// The view, proxy, delegate and footer are created in this order because the delegate takes the
// proxy and the footer reads the view's header.
DataGrid::DataGrid(const QString &viewName, QWidget *parent) : QWidget(parent)
{
    m_view = new GridView(this);
    m_view->setObjectName(viewName);
    styleView(m_view);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_proxy = new GridProxy(this);
    m_view->setModel(m_proxy);
    m_view->setItemDelegate(new CellPainter(this, m_proxy));
    m_footer = new FooterBar(this, m_view);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_view);
    lay->addWidget(m_footer);

    // The footer follows section widths, order and horizontal scrolling, so each of these changes
    // repaints it.
    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionMoved, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    // A double-click always emits doubleClicked; activated is emitted too only when Enter does not
    // move focus onward, matching the Enter key's behaviour in eventFilter.
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        emit doubleClicked(i.row());
        if (!m_enterMovesOn)
            emit activated(i.row());
    });
    // Clicks outside any cell do nothing. The cell's shown text is stored in
    // AppContext().LastCellText before the handler runs, so a custom handler and the default copy
    // action both read it from there.
    connect(m_view, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex i = m_view->indexAt(pos);
        if (!i.isValid())
            return;
        AppContext().LastCellText = i.data(Qt::DisplayRole).toString();
        const QPoint global = m_view->viewport()->mapToGlobal(pos);
        if (popupHandler()) {
            popupHandler()(global);
            return;
        }
        QMenu menu;
        menu.addAction(QStringLiteral("복사"), [] { QGuiApplication::clipboard()->setText(AppContext().LastCellText); });
        menu.exec(global);
    });
    // The filter handles Enter and Space on the main view and moves the fixed table when the view
    // is resized.
    m_view->installEventFilter(this);
}

// ---- look -------------------------------------------------------------------

namespace {
// The grid lines' colour, without a style sheet on the cells.
class GridStyle : public QProxyStyle
{
public:
    // Only the grid line colour is overridden; every other hint goes to the base style.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *ret) const override
    {
        if (hint == SH_Table_GridLineColor)
            return int(QColor(0xFF, 0xFF, 0xCE).rgba());
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

QStyle *gridStyle()
{
    // Built once and parented to the application object so it is deleted with it; every grid view
    // shares this one instance.
    static GridStyle *style = [] {
        auto *s = new GridStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}
} // namespace

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // With a query model, the placeholder fields let the headers show before the first search has
    // returned any columns.
    if (m_query) {
        // the columns show before the first search
        QStringList fields;
        for (const GridColumn &c : columns)
            fields << c.field;
        m_columns = columns;
        m_query->setPlaceholderFields(fields);
    }
    m_columns = columns;
    m_proxy->setColumns(columns);
    // Totals are computed beside the rows only when some footer exists and the footer is not being
    // added up from the rows.
    if (m_query)
        m_query->setTotalsAlongside(sumFields(), hasFooter(m_columns) && !m_footerFromRows);
    // The in-memory model needs one column per declaration and the field in its UserRole header,
    // since that is what remap matches on.
    if (m_unbound) {
        m_unbound->setColumnCount(int(columns.size()));
        for (int i = 0; i < columns.size(); ++i)
            m_unbound->setHeaderData(i, Qt::Horizontal, columns.at(i).field, Qt::UserRole);
        m_proxy->setColumns(columns);
    }
    applyColumns();
}

// Styles both the main and the fixed table so they look the same and line up row for row.
void DataGrid::styleView(QTableView *v)
{
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view starts no editing from clicks or keys.
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setAlternatingRowColors(true);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(22);
    v->horizontalHeader()->setFixedHeight(30);
    v->horizontalHeader()->setSectionsClickable(true);
    // a list always shows a few rows, however its window is shared out
    v->setMinimumHeight(v->horizontalHeader()->minimumHeight() + 3 * v->verticalHeader()->defaultSectionSize() + 2 * v->frameWidth()
                        + v->horizontalScrollBar()->sizeHint().height());
    QFont f(QStringLiteral("NanumGothicCoding"));
    f.setPixelSize(12);
    v->setFont(f);
    // Colours by palette: a style sheet on the cells would style every cell
    // it paints, which costs more than the rows' reading.
    QPalette pal = v->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
    pal.setColor(QPalette::Window, QColor(0xF3, 0xF3, 0xF3));
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, g == QPalette::Active ? QColor(0xFF, 0xE6, 0xC1) : QColor(0xFF, 0xEF, 0xD7));
        pal.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    v->setPalette(pal);
    v->setStyle(gridStyle());
    v->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: #4EB1DA; color: white; border: 0px; border-right: 1px solid #3A90B5; }"));
}

// The captions of the bands over their columns: fixed bands where the
// fixed view shows their columns, the others moving with the scrolling view.
class BandBar : public QWidget
{
public:
    // Sits above the table at 22 pixels high, inserted at the top of the layout by setBands.
    BandBar(DataGrid *grid, QTableView *view) : QWidget(grid), m_grid(grid), m_view(view)
    {
        setObjectName(QStringLiteral("GridBands"));
        setFixedHeight(22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x3A, 0x90, 0xB5));
        const QHeaderView *h = m_view->horizontalHeader();
        const int x0 = m_view->frameWidth();
        const int fixedRight = x0 + m_grid->fixedWidth();
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        // A band spans from the left edge of its leftmost visible section to the right edge of its
        // rightmost one; hidden or missing sections are left out.
        for (const DataGrid::Band &b : m_grid->bands()) {
            // Starting at the extremes makes a band with no visible section end up with left >=
            // right, so it is skipped.
            int left = INT_MAX, right = INT_MIN;
            const bool fixed = b.firstColumn < m_grid->fixedColumns();
            for (int i = b.firstColumn; i <= b.lastColumn; ++i) {
                const int logical = m_grid->property("_col" + QByteArray::number(i)).toInt();
                if (logical < 0 || h->isSectionHidden(logical))
                    continue;
                const int x = x0 + (fixed ? h->sectionPosition(logical) : h->sectionViewportPosition(logical));
                left = qMin(left, x);
                right = qMax(right, x + h->sectionSize(logical));
            }
            if (left >= right)
                continue;
            // A scrolling band is cut at the fixed area's right edge so its caption never paints
            // over the fixed columns.
            if (!fixed)
                left = qMax(left, fixedRight);
            if (left >= right)
                continue;
            const QRect r(left, 0, right - left, height());
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, b.caption);
            p.setPen(QColor(0x2A, 0x70, 0x90));
            p.drawLine(r.right(), 0, r.right(), height());
            p.drawLine(r.left(), height() - 1, r.right(), height() - 1);
        }
    }

private:
    DataGrid *m_grid;
    QTableView *m_view;
};

// The fixed columns run up to the last column of the fixedBands-th band: with bands over columns
// 0-1 and 2-4 and fixedBands 1, the first two columns stay fixed; a count of zero or beyond the
// band list fixes none.
void DataGrid::setBands(const QList<Band> &bands, int fixedBands)
{
    m_bands = bands;
    m_fixedColumns = fixedBands > 0 && fixedBands <= bands.size() ? bands.at(fixedBands - 1).lastColumn + 1 : 0;
    // The band bar is created only once and then only shown or hidden, so its repaint connections
    // are made once.
    if (!m_bandBar) {
        m_bandBar = new BandBar(this, m_view);
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_bandBar);
        auto repaint = [this] { m_bandBar->update(); };
        connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
        connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    }
    m_bandBar->setVisible(!bands.isEmpty());
    // The fixed table is created once, as a child of the main view, the first time any columns are
    // fixed, and is hidden rather than deleted if later calls fix none.
    if (m_fixedColumns > 0 && !m_fixed) {
        m_fixed = new QTableView(m_view);
        m_fixed->setObjectName(m_view->objectName() + QStringLiteral("_Fixed"));
        styleView(m_fixed);
        // Sharing the proxy, selection model and delegate makes a row selected in either table
        // show selected in both and paint the same way.
        m_fixed->setModel(m_proxy);
        m_fixed->setSelectionModel(m_view->selectionModel());
        m_fixed->setItemDelegate(m_view->itemDelegate());
        m_fixed->setFocusPolicy(Qt::NoFocus);
        m_fixed->setFrameStyle(QFrame::NoFrame);
        m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fixed->setContextMenuPolicy(Qt::CustomContextMenu);
        // Stacking the main viewport under the fixed table lets the fixed table cover the left
        // part of the scrolling rows.
        m_view->viewport()->stackUnder(m_fixed);
        // Vertical scrolling is mirrored both ways; setting a scroll bar to the value it already
        // holds emits nothing, so the two connections do not loop.
        connect(m_fixed->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(), &QScrollBar::setValue);
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_fixed->verticalScrollBar(), &QScrollBar::setValue);
        // Section widths are driven by the main view, copied to the fixed table, and the overlay
        // is resized to the new total width.
        connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            m_fixed->horizontalHeader()->resizeSection(logical, size);
            placeFixed();
        });
        connect(m_fixed, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
            m_view->setFocus();
            emit doubleClicked(i.row());
            if (!m_enterMovesOn)
                emit activated(i.row());
        });
        // A click in the fixed table moves the main view's current cell to that row, keeping the
        // main view's current column, and hands focus back so the key handling in eventFilter
        // applies.
        connect(m_fixed, &QTableView::clicked, this, [this](const QModelIndex &i) {
            m_view->setCurrentIndex(m_view->model()->index(i.row(), m_view->currentIndex().isValid() ? m_view->currentIndex().column() : i.column()));
            m_view->setFocus();
        });
        connect(m_fixed->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
        // The fixed table's menu request is translated into the main viewport's coordinates and
        // raised there, so one handler serves both tables.
        connect(m_fixed, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
            const QModelIndex i = m_fixed->indexAt(pos);
            if (i.isValid())
                emit m_view->customContextMenuRequested(m_view->viewport()->mapFromGlobal(m_fixed->viewport()->mapToGlobal(pos)));
        });
        m_view->installEventFilter(this);
    }
    if (m_fixed)
        m_fixed->setVisible(m_fixedColumns > 0);
    applyColumns();
}

// Sums the main view's widths of the visible fixed columns; it reads the "_col<i>" properties, so
// it is only right after applyColumns has run.
int DataGrid::fixedWidth() const
{
    if (!m_fixed || m_fixedColumns == 0)
        return 0;
    const QHeaderView *h = m_view->horizontalHeader();
    int w = 0;
    for (int i = 0; i < m_fixedColumns && i < m_columns.size(); ++i) {
        const int logical = property("_col" + QByteArray::number(i)).toInt();
        if (logical >= 0 && !h->isSectionHidden(logical))
            w += h->sectionSize(logical);
    }
    return w;
}

// Hides every section in the fixed table, then shows the fixed ones in declared order with the
// widths the main view has, so the two tables line up column for column.
void DataGrid::applyFixed()
{
    if (!m_fixed || m_fixedColumns == 0)
        return;
    QHeaderView *h = m_fixed->horizontalHeader();
    const int n = m_proxy->columnCount();
    for (int c = 0; c < n; ++c)
        m_fixed->setColumnHidden(c, true);
    int visual = 0;
    for (int i = 0; i < m_fixedColumns && i < m_columns.size(); ++i) {
        const int logical = m_proxy->sourceColumnOf(m_columns.at(i).field);
        if (logical < 0 || !m_columns.at(i).visible)
            continue;
        m_fixed->setColumnHidden(logical, false);
        h->moveSection(h->visualIndex(logical), visual++);
        h->resizeSection(logical, m_view->horizontalHeader()->sectionSize(logical));
    }
    placeFixed();
}

// The overlay covers the header and the rows but not the horizontal scroll bar, offset by the
// frame so it sits inside the main view's border.
void DataGrid::placeFixed()
{
    if (!m_fixed)
        return;
    const int f = m_view->frameWidth();
    m_fixed->setGeometry(f, f, fixedWidth(), m_view->viewport()->height() + m_view->horizontalHeader()->height());
    if (m_bandBar)
        m_bandBar->update();
}

// Hides every source column that is undeclared or declared invisible, then moves each declared
// column's section to the next visual place and sizes it.
void DataGrid::applyColumns()
{
    QHeaderView *h = m_view->horizontalHeader();
    const int n = m_proxy->columnCount();
    for (int c = 0; c < n; ++c)
        m_view->setColumnHidden(c, m_proxy->columnAt(c) == nullptr || !m_proxy->columnAt(c)->visible);
    // Declared order left to right.
    int visual = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        const int logical = m_proxy->sourceColumnOf(m_columns.at(i).field);
        // Stores the logical section per declared index, -1 when the source lacks the field; the
        // footer, the band bar and fixedWidth all look sections up here.
        setProperty("_col" + QByteArray::number(i), logical);
        if (logical < 0)
            continue;
        // Invisible declared columns still take a visual place here; only hiding keeps them from
        // showing.
        h->moveSection(h->visualIndex(logical), visual++);
        h->resizeSection(logical, m_columns.at(i).width);
    }
    // a grid without footer items shows no footer row
    m_footer->setVisible(hasFooter(m_columns));
    m_footer->update();
    applyFixed();
}

void DataGrid::setQueryModel(LazyQueryModel *model)
{
    // A query source gets the tick overlay because its rows are read in pieces and ticks must also
    // reach rows not fetched yet.
    m_query = model;
    m_proxy->tickOverlay = true;
    QStringList fields;
    for (const GridColumn &c : m_columns)
        fields << c.field;
    model->setPlaceholderFields(fields);
    model->setTotalsAlongside(sumFields(), hasFooter(m_columns) && !m_footerFromRows);
    // The source is set before the columns so remap can read the query's header when setColumns
    // runs.
    m_proxy->setSourceModel(model);
    m_proxy->setColumns(m_columns);
    // This connection is made after the proxy's own one inside setSourceModel, so on a reset the
    // proxy remaps before the sections are laid out again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        refreshFooter();
    });
    // A totals result clears the pending mark and repaints the footer with the count and sums it
    // brings.
    connect(model, &LazyQueryModel::totalsReady, this, [this](const Totals &t, const QString &) {
        // a failed total leaves the footer empty; the rows stay usable
        m_footerPending = false;
        m_count = t.count;
        m_sums = t.sums;
        m_footer->update();
    });
    applyColumns();
}

// Creates the in-memory model on first use and keeps it afterwards; any query model the grid had
// is dropped, with all its signals to this grid disconnected.
QStandardItemModel *DataGrid::unboundModel()
{
    if (!m_unbound) {
        // a grid that was given a search shows the screen's rows from now on
        if (m_query) {
            disconnect(m_query, nullptr, this, nullptr);
            m_query = nullptr;
        }
        m_unbound = new QStandardItemModel(0, int(m_columns.size()), this);
        for (int i = 0; i < m_columns.size(); ++i)
            m_unbound->setHeaderData(i, Qt::Horizontal, m_columns.at(i).field, Qt::UserRole);
        m_proxy->setSourceModel(m_unbound);
        m_proxy->setColumns(m_columns);
        applyColumns();
    }
    return m_unbound;
}

// Ticks of a caller-supplied model are stored in its own tick column as "Y" or "N" rather than in
// the overlay.
void DataGrid::setTableModel(QAbstractItemModel *model)
{
    // the model stores its own ticks
    m_proxy->tickOverlay = false;
    m_query = nullptr;
    m_proxy->setSourceModel(model);
    m_proxy->setColumns(m_columns);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
    applyColumns();
}

// Values are matched to declared columns by position; a missing one becomes an empty QVariant and
// extra ones are ignored. Returns the new row's index.
int DataGrid::addRow(const QVariantList &values)
{
    QStandardItemModel *m = unboundModel();
    QList<QStandardItem *> items;
    for (int i = 0; i < m_columns.size(); ++i) {
        auto *it = new QStandardItem;
        it->setData(values.value(i), Qt::EditRole);
        items << it;
    }
    m->appendRow(items);
    return m->rowCount() - 1;
}

QAbstractItemModel *DataGrid::sourceModel() const { return m_proxy->sourceModel(); }

int DataGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Rows out of range are ignored; the current cell goes to the section at the left edge of the
// viewport, or column 0 when none is there.
void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex i = m_proxy->index(row, qMax(0, m_view->horizontalHeader()->logicalIndexAt(0)));
    m_view->setCurrentIndex(i);
    m_view->selectRow(row);
    m_view->scrollTo(i);
}

QString DataGrid::currentField() const
{
    const GridColumn *c = m_proxy->columnAt(m_view->currentIndex().column());
    return c ? c->field : QString();
}

void DataGrid::setCurrentCell(int row, const QString &field)
{
    const int c = m_proxy->sourceColumnOf(field);
    if (c < 0 || row < 0 || row >= rowCount())
        return;
    m_view->setCurrentIndex(m_proxy->index(row, c));
}

int DataGrid::rowCount() const { return m_proxy->rowCount(); }

// For a query, tick columns answer "Y" or "N" from the overlay, other fields read through the
// model's index for rows already fetched, and rows beyond those go to the query's own value
// lookup.
QVariant DataGrid::value(int row, const QString &field) const
{
    if (m_query) {
        if (m_proxy->tickOverlay && row >= 0 && row < rowCount())
            for (const GridColumn &c : m_columns)
                if (c.tick && c.field.compare(field, Qt::CaseInsensitive) == 0)
                    return m_proxy->overlayTicked(row) ? QStringLiteral("Y") : QStringLiteral("N");
        // through the model: a model of rows the user changes answers with the change
        const int c = m_proxy->sourceColumnOf(field);
        if (c >= 0 && row >= 0 && row < m_query->rowCount())
            return m_query->index(row, c).data(Qt::EditRole);
        return m_query->value(row, field);
    }
    const int c = m_proxy->sourceColumnOf(field);
    // For other sources an undeclared field or a missing model gives an empty QVariant.
    return c < 0 || !sourceModel() ? QVariant() : sourceModel()->index(row, c).data(Qt::EditRole);
}

// Overlay ticks change only the overlay; every other value is written to the source in the edit
// role, and an undeclared field is ignored.
void DataGrid::setValue(int row, const QString &field, const QVariant &v)
{
    const int c = m_proxy->sourceColumnOf(field);
    if (m_query && m_proxy->tickOverlay && c >= 0 && m_proxy->columnAt(c)->tick) {
        m_proxy->setOverlayTick(row, v.toString() == QLatin1String("Y"));
        return;
    }
    if (c >= 0 && sourceModel())
        sourceModel()->setData(sourceModel()->index(row, c), v, Qt::EditRole);
}

// Reads through the proxy, so the text is formatted exactly as the cell shows it.
QString DataGrid::displayText(int row, const QString &field) const
{
    const int c = m_proxy->sourceColumnOf(field);
    return c < 0 ? QString() : m_proxy->index(row, c).data(Qt::DisplayRole).toString();
}

// Text footers show footerFormat as it stands; count and sum footers show "…" while totals are
// pending, otherwise the figure run through formatCell with footerFormat, so a count of 1234 with
// "#,##0" shows "1,234".
QString DataGrid::footerText(int columnIndex) const
{
    if (columnIndex < 0 || columnIndex >= m_columns.size())
        return {};
    const GridColumn &c = m_columns.at(columnIndex);
    switch (c.footer) {
    case GridColumn::Footer::None:
        return {};
    case GridColumn::Footer::Text:
        return c.footerFormat;
    case GridColumn::Footer::Count:
        return m_footerPending ? QStringLiteral("…") : formatCell(double(m_count), c.footerFormat);
    case GridColumn::Footer::Sum:
        // Sums are keyed by the upper-cased field name, the same key refreshFooter uses when it
        // adds them up.
        return m_footerPending ? QStringLiteral("…") : formatCell(m_sums.value(c.field.toUpper()), c.footerFormat);
    }
    return {};
}

// Fields of the sum footers, in declared order; passed to the query whenever it computes totals.
QStringList DataGrid::sumFields() const
{
    QStringList f;
    for (const GridColumn &c : m_columns)
        if (c.footer == GridColumn::Footer::Sum)
            f << c.field;
    return f;
}

// The flag is also used by refreshFooter to decide where figures come from.
void DataGrid::setFooterFromRows(bool on)
{
    m_footerFromRows = on;
    // a footer added up from the rows needs no totals running beside them
    if (m_query)
        m_query->setTotalsAlongside(sumFields(), hasFooter(m_columns) && !m_footerFromRows);
}

// Picks one of three sources for the figures: rows the screen holds, totals a query already knows
// or is computing, or a new totals request.
void DataGrid::refreshFooter()
{
    // When the footer comes from rows, background totals are cancelled and every remaining row is
    // fetched so the count and sums below see the whole result.
    if (m_query && m_footerFromRows) {
        m_query->cancelTotals();
        while (m_query->canFetchMore())
            m_query->fetchMore();
    }
    // While a query still has rows to fetch, its own totals are used, since adding up the fetched
    // rows would only count part of the result.
    if (m_query && !m_footerFromRows && m_query->canFetchMore()) {
        // The database's totals run on a connection of their own, started
        // with the search; the rows show meanwhile. A result read to its
        // end is added up here instead.
        if (const Totals *known = m_query->knownTotals()) {
            m_footerPending = false;
            m_count = known->count;
            m_sums = known->sums;
        } else if (m_query->totalsPending()) {
            if (!m_footerPending) {
                m_sums.clear();
                m_count = 0;
                m_footerPending = true;
            }
        } else {
            m_sums.clear();
            m_count = 0;
            // A query with no SQL text has nothing to total, so the footer is not marked pending.
            m_footerPending = !m_query->sql().isEmpty();
            if (m_footerPending)
                m_query->requestTotals(sumFields());
        }
        m_footer->update();
        return;
    }
    m_sums.clear();
    m_count = 0;
    m_footerPending = false;
    // Rows the screen holds: added up here.
    if (QAbstractItemModel *m = sourceModel()) {
        // an editable grid counts the rows that hold something in the
        // counting column: a blank row waiting for input is no row yet
        int counting = -1;
        // With several count footers, the last one decides the counting column because the loop
        // does not stop at the first.
        for (const GridColumn &c : std::as_const(m_columns))
            if (c.footer == GridColumn::Footer::Count)
                counting = m_proxy->sourceColumnOf(c.field);
        // In an editable grid, a row whose counting cell is blank or whitespace is not counted;
        // e.g. three filled rows and one blank row count 3.
        for (int r = 0; r < m->rowCount(); ++r)
            if (counting < 0 || !m_proxy->editable || !m->index(r, counting).data(Qt::EditRole).toString().trimmed().isEmpty())
                ++m_count;
        for (const QString &f : sumFields()) {
            double s = 0;
            const int c = m_proxy->sourceColumnOf(f);
            for (int r = 0; c >= 0 && r < m->rowCount(); ++r)
                s += m->index(r, c).data(Qt::EditRole).toDouble();
            m_sums.insert(f.toUpper(), s);
        }
    }
    m_footer->update();
}

// Shows "…" in every count and sum footer until the next refreshFooter or totals result.
void DataGrid::setRowsPending()
{
    m_sums.clear();
    m_count = 0;
    m_footerPending = true;
    m_footer->update();
}

// Replaces a pending background total by asking the query for totals directly; does nothing when
// nothing is pending.
void DataGrid::ensureFooter()
{
    if (!m_query || !m_footerPending)
        return;
    m_query->cancelTotals();
    const Totals t = m_query->totals(sumFields());
    m_count = t.count;
    m_sums = t.sums;
    m_footerPending = false;
    m_footer->update();
}

void DataGrid::setHeaderTicked(bool on)
{
    m_proxy->headerTicked = on;
    // Repaints every horizontal header section, since the boxed tick column may be any of them.
    emit m_proxy->headerDataChanged(Qt::Horizontal, 0, qMax(0, m_proxy->columnCount() - 1));
}

// Inverts the header box and brings every row of the first tick column to match it.
void DataGrid::toggleAllTicks()
{
    // the first tick column selects rows; others are marks of their own
    int tickColumn = -1;
    for (const GridColumn &c : m_columns)
        if (c.tick) {
            tickColumn = m_proxy->sourceColumnOf(c.field);
            break;
        }
    QAbstractItemModel *m = sourceModel();
    if (tickColumn < 0 || !m)
        return;
    m_proxy->headerTicked = !m_proxy->headerTicked;
    if (m_proxy->tickOverlay) {
        // With the overlay, one baseline change covers every row, fetched or not, without reading
        // the rest of the query.
        m_proxy->setAllOverlayTicks(m_proxy->headerTicked);
        emit m_proxy->headerDataChanged(Qt::Horizontal, tickColumn, tickColumn);
        return;
    }
    const QString v = m_proxy->headerTicked ? QStringLiteral("Y") : QStringLiteral("N");
    // every row of the search, not only those read so far
    while (m->canFetchMore({}))
        m->fetchMore({});
    for (int r = 0; r < m->rowCount(); ++r)
        m->setData(m->index(r, tickColumn), v, Qt::EditRole);
    emit m_proxy->headerDataChanged(Qt::Horizontal, tickColumn, tickColumn);
}

// With the overlay, every remaining row is fetched first so the loop's rowCount covers the whole
// result; only the first tick column is read.
QList<int> DataGrid::tickedRows() const
{
    QList<int> rows;
    if (m_query && m_proxy->tickOverlay)
        // rows not read yet take the ticks of "all" as well
        while (m_query->canFetchMore())
            m_query->fetchMore();
    for (const GridColumn &c : m_columns)
        if (c.tick) {
            for (int r = 0; r < rowCount(); ++r)
                if (value(r, c.field).toString() == QLatin1String("Y"))
                    rows << r;
            break;
        }
    return rows;
}

// A tick column toggles ticks; any other column sorts the source, unless the grid is editable.
void DataGrid::headerClicked(int section)
{
    const GridColumn *col = m_proxy->columnAt(section);
    if (col && col->tick) {
        const GridColumn *first = nullptr;
        for (const GridColumn &c : m_columns)
            if (c.tick) {
                first = &c;
                break;
            }
        if (first && first->field.compare(col->field, Qt::CaseInsensitive) != 0) {
            // a mark column: every row marked, or none, alternately
            if (QAbstractItemModel *m = sourceModel())
                while (m->canFetchMore({}))
                    m->fetchMore({});
            // An empty grid counts as not all marked, so the loop below sets "Y" on no rows.
            bool all = rowCount() > 0;
            for (int r = 0; r < rowCount() && all; ++r)
                all = value(r, col->field).toString() == QLatin1String("Y");
            for (int r = 0; r < rowCount(); ++r)
                setValue(r, col->field, all ? QStringLiteral("N") : QStringLiteral("Y"));
            return;
        }
        // The first tick column toggles row selection through the header box.
        toggleAllTicks();
        return;
    }
    QAbstractItemModel *src = sourceModel();
    if (!src || m_proxy->editable)
        return;
    QHeaderView *h = m_view->horizontalHeader();
    // Ascending unless this same section is already sorted ascending, so repeated clicks
    // alternate.
    const Qt::SortOrder order = h->sortIndicatorSection() == section && h->sortIndicatorOrder() == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The wait cursor is restored even when sort throws, and the exception is passed on
        // unchanged.
        src->sort(section, order);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(section, order);
}

// Keys are handled only on the main view and only when the grid is not editable, so editing keeps
// Space and Enter for the cells.
bool DataGrid::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_view && m_fixed && e->type() == QEvent::Resize)
        placeFixed();
    if (o == m_view && e->type() == QEvent::KeyPress && !m_proxy->editable) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Space flips the first tick column of the current row and is consumed; with no tick
        // column it goes on to the view.
        if (k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier && currentRow() >= 0)
            for (const GridColumn &c : m_columns)
                if (c.tick) {
                    // Space ticks the focused row, whichever cell is current
                    setValue(currentRow(), c.field, value(currentRow(), c.field).toString() == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y"));
                    return true;
                }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (m_enterMovesOn) {
                // the next control that takes the focus, outside this grid
                for (QWidget *w = m_view->nextInFocusChain(); w && w != m_view; w = w->nextInFocusChain())
                    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) && w->isEnabled() && !isAncestorOf(w)) {
                        w->setFocus(Qt::TabFocusReason);
                        break;
                    }
                return true;
            }
            // Enter with no current row is not consumed and reaches the view.
            if (currentRow() >= 0) {
                emit enterPressed(currentRow());
                emit activated(currentRow());
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}
