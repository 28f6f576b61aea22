#pragma once
#include <QIdentityProxyModel>
#include <QList>
#include <QSet>
#include <QStandardItemModel>
#include <QWidget>
#include <functional>
#include <optional>
#include <QPersistentModelIndex>

class QTableView;
class LazyQueryModel;
class FooterBar;

// One column of a list: caption, field, display format, alignment, visibility
// and the footer item shown under it.
struct GridColumn
{
    enum class Footer { None, Text, Count, Sum };

    QString caption;
    QString field;
    QString format;                 // "#,##0", "#,##0.00", "9999/99/99", "999-999", "" as stored
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    int width = 100;
    Footer footer = Footer::None;
    QString footerFormat;           // "합계" for Text, "#,##0 건" for Count, "#,##0" for Sum
    bool tick = false;              // "Y"/"N" selection column
    bool editable = false;          // editable grids only

    static GridColumn text(const QString &caption, const QString &field, int width = 100);
    static GridColumn number(const QString &caption, const QString &field, int width = 90,
                             const QString &format = QStringLiteral("#,##0"));
    static GridColumn date(const QString &caption, const QString &field, int width = 90);
    // A resident registration number: shown, printed and exported with the
    // digits after the seventh hidden.
    static GridColumn residentNo(const QString &caption, const QString &field, int width = 110);
    static constexpr const char *kResidentNo = "resident-no"; // its format
    // The changed columns of a row of the change history, as "COLUMN: old → new; ...".
    static GridColumn changes(const QString &caption, const QString &field, int width = 600);
    static constexpr const char *kChanges = "changes"; // its format
    // Formats that turn a stored text into another text (shown, printed and
    // exported alike).
    static bool rewritesText(const QString &format);
    GridColumn &hidden() { visible = false; return *this; }
    GridColumn &centered() { align = Qt::AlignCenter; return *this; }
    GridColumn &formatted(const QString &f) { format = f; return *this; }
    GridColumn &footerText(const QString &t) { footer = Footer::Text; footerFormat = t; return *this; }
    GridColumn &footerCount(const QString &f = QStringLiteral("#,##0 건")) { footer = Footer::Count; footerFormat = f; return *this; }
    GridColumn &footerSum(const QString &f = QStringLiteral("#,##0")) { footer = Footer::Sum; footerFormat = f; return *this; }
};

// Formats a value by a display format ("#,##0", "9999/99/99", ...).
QString formatCell(const QVariant &value, const QString &format);

// Formats the source model's cells by the declared columns and draws the tick column.
class GridProxy : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    void setColumns(const QList<GridColumn> &columns);
    // The declared columns are matched to a new result's fields before the
    // views hear of it, so a search resets them once.
    void setSourceModel(QAbstractItemModel *source) override;
    const GridColumn *columnAt(int sourceColumn) const;
    int sourceColumnOf(const QString &field) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool headerTicked = false;
    bool editable = false;
    // Ticks over rows the source cannot store (a search's rows): kept here,
    // by row, and forgotten when the source is reset.
    bool tickOverlay = false;
    bool overlayTicked(int row) const { return m_tickAll != m_tickFlip.contains(row); }
    void setOverlayTick(int row, bool on);
    void setAllOverlayTicks(bool on);

private:
    QList<GridColumn> m_columns;
    QHash<int, int> m_bySource; // source column -> index in m_columns
    bool m_tickAll = false;
    QSet<int> m_tickFlip;       // rows whose tick differs from m_tickAll
    void remap();
    void tickColumnChanged();
};

// The list grid: read-only rows, whole-row selection, declared columns, a
// footer row aligned with the columns, sorting by a header click, the
// right-click copy, and an optional tick column whose header toggles all rows.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(const QString &viewName = QStringLiteral("TV"), QWidget *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    // A database search (rows fetched as the view scrolls, totals by the database)...
    void setQueryModel(LazyQueryModel *model);
    // The search's model stores the ticks itself (a model of rows the user
    // changes) instead of the grid keeping them beside its rows.
    void keepTicksInModel() { m_proxy->tickOverlay = false; }
    // ... or rows added by the screen (unbound); editable grids let the user type.
    QStandardItemModel *unboundModel();
    // ... or a screen's own table model (header data of Qt::UserRole names
    // each column's field).
    void setTableModel(QAbstractItemModel *model);
    void setEditable(bool on);
    int addRow(const QVariantList &values); // values in column order

    QTableView *view() const { return m_view; }
    QAbstractItemModel *sourceModel() const;
    LazyQueryModel *queryModel() const { return m_query; }

    int currentRow() const;
    void setCurrentRow(int row);
    // The field of the current cell, and moving to a cell by field.
    QString currentField() const;
    void setCurrentCell(int row, const QString &field);
    int rowCount() const;
    QVariant value(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QVariant &v);
    QString displayText(int row, const QString &field) const;

    // Bands: captions over runs of declared columns, drawn in a row above the
    // column captions; the first `fixedBands` bands stay on the left while
    // the rest scroll under them.
    struct Band
    {
        QString caption;
        int firstColumn; // index into the declared columns
        int lastColumn;
    };
    void setBands(const QList<Band> &bands, int fixedBands = 0);
    const QList<Band> &bands() const { return m_bands; }
    // How many declared columns stay on the left, and their width.
    int fixedColumns() const { return m_fixedColumns; }
    int fixedWidth() const;
    // The view that shows the fixed columns over the scrolling one (none
    // without fixed bands).
    QTableView *fixedView() const { return m_fixed; }
    // Footer text under a column (empty when it has none).
    QString footerText(int columnIndex) const;
    // Recomputes the footer (the screen calls it after a search or an edit).
    // A list's totals arrive later; until then the footer shows "…".
    void refreshFooter();
    bool footerPending() const { return m_footerPending; }
    // Rows the screen is still working out off the user's thread: the
    // footer shows "…" until they are in (refreshFooter() ends it).
    void setRowsPending();
    // The footer adds up the rows themselves (every row read) instead of
    // asking the database again: for short results such as summaries, whose
    // grouping would otherwise run twice.
    void setFooterFromRows(bool on);
    // Waits for the totals (exports and prints need them).
    void ensureFooter();

    // Tick column: toggles every row, as a click on its header does.
    void toggleAllTicks();
    // The tick header's picture: ticked or not (a new list starts unticked).
    void setHeaderTicked(bool on);
    QList<int> tickedRows() const;

    // The right-click on a cell: stores its text in AppContext().LastCellText
    // and opens the pop-up menu given here (default: a menu with "복사").
    static void setPopupHandler(std::function<void(const QPoint &globalPos)> handler);

    // Enter moves to the next control instead of opening the row (a double
    // click still reports doubleClicked()).
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }

    // Editable grids: a typed cell passes `check` before it is stored. Number
    // columns are read as amounts first ("abc" is refused). A refusal is shown
    // (information icon, `caption`) and the cell opens again with the typed
    // text; otherwise `value` is stored and cellCommitted() follows.
    using CellCheck = std::function<QString(int row, const QString &field, const QString &typed, QVariant &value)>;
    void setCellCheck(const QString &caption, CellCheck check);
    // Opening a cell editor starts from an empty text.
    void setClearOnEdit(bool on);
    const QString &messageCaption() const { return m_caption; }
    const CellCheck &cellCheck() const { return m_cellCheck; }
    // A cell editor is open; commitEdit() stores what it holds (as leaving it
    // would) and runs what follows (cellCommitted()) before it returns; false
    // when the text was refused: the refusal has been shown and the same cell
    // is open again with the refused text, the model unchanged.
    bool editing() const;
    bool commitEdit();
    // Opens the editor of a cell again with a text (after a refusal).
    void reopenCell(int row, const QString &field, const QString &text);

signals:
    void activated(int row); // Enter or double click on a row
    void doubleClicked(int row);
    // Enter on a row (activated() follows).
    void enterPressed(int row);
    // A typed cell was stored: emitted as soon as its editor has closed,
    // before anything else runs (the row is where the cell is then).
    void cellCommitted(int row, const QString &field);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    friend class CellDelegate;
    friend class GridView;
    // What the delegate made of a typed text; settled once its editor closed.
    struct CellOutcome
    {
        QPersistentModelIndex index;
        QString field, typed, refusal;
    };
    void noteCellOutcome(const QModelIndex &index, const QString &field, const QString &typed, const QString &refusal);
    bool refusing() const;
    bool settleCell();
    std::optional<CellOutcome> m_outcome;
    bool m_lastSettled = true;

    void applyColumns();
    void headerClicked(int section);

    QTableView *m_view;
    FooterBar *m_footer;
    GridProxy *m_proxy;
    QList<GridColumn> m_columns;
    LazyQueryModel *m_query = nullptr;
    QStandardItemModel *m_unbound = nullptr;
    QHash<QString, double> m_sums;
    qint64 m_count = 0;
    bool m_footerPending = false;
    bool m_footerFromRows = false;
    bool m_enterMovesOn = false;
    QString m_caption;
    CellCheck m_cellCheck;
    class CellDelegate *m_delegate = nullptr;
    QStringList sumFields() const;
    QList<Band> m_bands;
    int m_fixedColumns = 0;
    QTableView *m_fixed = nullptr;
    QWidget *m_bandBar = nullptr;
    void applyFixed();
    void placeFixed();
    void styleView(QTableView *v);
};
