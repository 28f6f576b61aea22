/*
 * Runs a searchable list screen made of a criteria panel, a command row, a main data grid and
 * optional detail grids and chart panels. search settles pending input, checks the search right
 * and builds a statement from the spec and criteria. It then fills the main model, or the
 * RowsModel set through setRowsModel, reloads the detail grids, places the focus and rebuilds a
 * visible chart. Each detail grid follows the current row of its master grid, and loadDetails
 * walks down chains of details. While a model fills, m_filling is set so that row changes during
 * the fill do not start detail loads. Record commands pass through currentRow, which applies the
 * per-command guards, and then open the editor or run the delete in one transaction.
 */
#include "kit/screen.h"
#include "kit/summarychart.h"

#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "kit/failure.h"
#include "core/helpers.h"
#include "kit/msgbox.h"
#include "kit/pending.h"
#include "kit/report.h"
#include "core/querymodel.h"
#include "core/rowsmodel.h"
#include "core/services.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// The command bar is given m_top, the row it shares with the title label. The default criteria
// panel has 4 columns. The main grid reads from a lazily fetching query model owned by this
// screen.
ListScreen::ListScreen(const QString &windowName, const QString &caption, const SearchSpec &spec, QWidget *parent)
    : ScreenBase(windowName, caption, parent), m_spec(spec), m_top(new QHBoxLayout),
      m_bar(this, keyMap(), m_top), m_criteria(new CriteriaPanel(caption, 4, this)),
      m_grid(new DataGrid(QStringLiteral("TV"), this)), m_model(new LazyQueryModel(this))
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(QStringLiteral("L_Title"));
    setTitleLabel(title);
    // Stretch 1 gives the title all the spare width of the row.
    m_top->addWidget(title, 1);
    // The vertical layout holds the command row at index 0, the criteria at 1 and the list at 2.
    // setCriteria relies on index 1 for the criteria panel.
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(m_top);
    lay->addWidget(m_criteria);
    lay->addWidget(m_grid, 1);
    m_grid->setQueryModel(m_model);
    // Tracks focus on the main grid so that lastGrid can name it for export.
    watchGrid(m_grid);
    connect(m_criteria, &CriteriaPanel::searchRequested, this, &ListScreen::search);
    // Enter or a double click: 수정 while that button is there and enabled, else 보기.
    connect(m_grid, &DataGrid::activated, this, [this] {
        // button returns null for a command that was never added, so both pointers are checked
        // before use.
        QPushButton *modify = button(Command::Modify), *view = button(Command::View);
        if (modify && modify->isEnabled())
            modifyRecord();
        else if (view && view->isEnabled())
            viewRecord();
    });
}

// Replaces the criteria panel. Deleting the old panel also drops its connection, so the new one is
// connected again.
void ListScreen::setCriteria(const QList<CriteriaField> &fields, int columns)
{
    delete m_criteria;
    m_criteria = new CriteriaPanel(caption(), columns, this);
    // Index 1 is the place the constructor gives the criteria panel, just under the command row.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_criteria);
    connect(m_criteria, &CriteriaPanel::searchRequested, this, &ListScreen::search);
    m_criteria->add(fields);
    // Does the same Search hand-off as commands, so setCriteria and commands can be called in
    // either order.
    if (QPushButton *search = button(Command::Search))
        m_criteria->setAfterLast(search);
    // search falls back to this first criterion when a search returns no rows.
    setFirstInput(m_criteria->first());
}

// Binds each listed command to its slot and adds it to the bar. Every command except Search gets
// checkRight as its gate, so a missing right stops the command before it runs.
void ListScreen::commands(std::initializer_list<Command> list)
{
    const auto allowed = [this](Right r) { return checkRight(r); };
    for (Command c : list) {
        std::function<void()> run;
        switch (c) {
        case Command::Search: run = [this] { search(); }; break;
        case Command::New: run = [this] { newRecord(); }; break;
        case Command::View: run = [this] { viewRecord(); }; break;
        case Command::Modify: run = [this] { modifyRecord(); }; break;
        case Command::Delete: run = [this] { deleteRecord(); }; break;
        case Command::Excel: run = [this] { exportList(); }; break;
        case Command::Print: run = [this] { print(); }; break;
        case Command::Close: run = [this] { closeScreen(); }; break;
        }
        // The search checks its right itself (F5 and Enter in a criterion).
        m_bar.add(c, run, c == Command::Search ? std::function<bool(Right)>() : allowed);
    }
    // Once Search exists, the criteria panel is given it as the widget after its last field.
    if (QPushButton *s = button(Command::Search))
        m_criteria->setAfterLast(s);
}

// With no right given, the command always runs. Otherwise checkRight decides on each press, not
// once when the command is added.
QPushButton *ListScreen::addCommand(const char *name, const QString &caption, int key, std::optional<Right> right,
                                    std::function<void()> run)
{
    return m_bar.add(name, caption, key, [this, right, run = std::move(run)] {
        if (!right || checkRight(*right))
            run();
    });
}

void ListScreen::removeFromCommandRow(QWidget *b) { m_top->removeWidget(b); }

// Keeps one refusal function per command, and a later call for the same command replaces the
// earlier one. currentRow calls it with the row, and a non-empty text blocks the command.
void ListScreen::guardRow(Command c, std::function<QString(int row)> refusal) { m_guards.insert(int(c), std::move(refusal)); }

// nameField is the grid column shown in the default delete question. refusal is asked with the
// main connection and the key, and non-empty text blocks the delete. statements run inside the
// transaction that deleteAsking opens.
void ListScreen::setDeleting(const QString &nameField, std::function<QString(const Connection &, const QString &)> refusal,
                             std::function<void(Connection &, const QString &)> statements)
{
    m_deleteName = nameField;
    m_deleteRefusal = std::move(refusal);
    m_deleteStatements = std::move(statements);
}

void ListScreen::fillCombos() { m_criteria->fill(); }
void ListScreen::fixScope() { m_criteria->fixScope(); }

CriteriaValues ListScreen::criteriaValues() const { return m_criteria->values(); }

// The statement depends on the current criteria, the main connection's SQL dialect and the current
// user scope.
Statement ListScreen::buildSearch() { return m_spec.build(criteriaValues(), Db::main().dialect(), UserScope::current()); }

void ListScreen::search()
{
    // the criteria as they will be shown: a date being typed is normalised
    if (!Pending::settle(this) || !checkRight(Right::Search))
        return;
    // A non-empty refusal from searchRefusal is shown and the grid is left as it was.
    if (const QString why = searchRefusal(); !why.isEmpty()) {
        MsgBox::info(why, caption());
        return;
    }
    runGuarded(caption(), [&] {
        const Statement s = buildSearch();
        WaitCursor wait;
        // Repainting is frozen while the model fills. Thaw's destructor turns it back on at every
        // exit from this lambda, including a thrown failure.
        m_grid->view()->setUpdatesEnabled(false);
        struct Thaw
        {
            DataGrid *g;
            ~Thaw() { g->view()->setUpdatesEnabled(true); }
        } thaw{m_grid};
        // Filled clears m_filling when the lambda ends, even on failure. While the flag is set,
        // the current-row handlers added by addDetail skip loading.
        m_filling = true;
        struct Filled
        {
            bool &f;
            ~Filled() { f = false; }
        } filled{m_filling};
        // When a RowsModel is set it receives the query instead of the lazy model, and the header
        // tick is cleared before its rows change.
        if (m_rows)
            m_grid->setHeaderTicked(false);
        (m_rows ? m_rows : m_model)->setQuery(Db::main(), s.sql, s.params);
        // currentRow and deleteRecord refuse to act until a search has run once.
        m_searched = true;
        m_grid->refreshFooter();
        if (m_grid->rowCount() > 0 && m_grid->currentRow() < 0)
            m_grid->setCurrentRow(0);
    }, m_searchErrorPrefix);
    // Details are forced to reload once after the fill, because row changes during the fill were
    // ignored.
    if (!m_details.isEmpty())
        runGuarded(caption(), [&] { loadDetails(m_grid, true); });
    if (m_grid->rowCount() > 0) {
        m_grid->view()->setFocus();
        if (m_grid->currentRow() < 0)
            m_grid->setCurrentRow(0);
    } else if (QWidget *w = m_emptyFocus ? m_emptyFocus.data() : firstInput()) {
        w->setFocus();
    }
    afterSearch();
    // A hidden chart is left alone; showChart rebuilds it when it is shown.
    if (m_chart && m_chart->isVisible())
        m_chart->rebuild();
}

// The chart reads the main grid and starts hidden, placed beside the last panel. F7 toggles it,
// and the checkable button keeps track of whether it is visible.
SummaryChart *ListScreen::setChart(std::function<ChartSpec()> spec)
{
    m_chart = new SummaryChart(m_grid, std::move(spec), this);
    m_chart->hide();
    addPanel(m_chart, true);
    m_chartButton = addCommand("btn_Chart", QStringLiteral("차트(F7)"), Qt::Key_F7, std::nullopt, [this] { showChart(!m_chart->isVisible()); });
    m_chartButton->setCheckable(true);
    return m_chart;
}

void ListScreen::showChart(bool on)
{
    // Does nothing until setChart has created the chart.
    if (!m_chart)
        return;
    m_chart->setVisible(on);
    m_chartButton->setChecked(on);
    if (on) {
        // Inside a horizontal row the list side gets 3/5 of the screen width and the chart 2/5.
        // For example, a width of 1000 px gives 600 and 400.
        if (auto *row = qobject_cast<QSplitter *>(m_chart->parentWidget()))
            row->setSizes({width() * 3 / 5, width() * 2 / 5});
        m_chart->rebuild();
    }
}

// From now on search fills this model instead of the lazy one, and the grid keeps its ticks in it.
void ListScreen::setRowsModel(RowsModel *rows)
{
    m_rows = rows;
    m_grid->setQueryModel(rows);
    m_grid->keepTicksInModel();
}

// Adds a grid that follows the current row of master, or of the main grid when master is null. The
// model belongs to the grid. An empty masterKey means the master's key field is used.
DataGrid *ListScreen::addDetail(const QString &viewName, const QList<GridColumn> &columns, DetailStatement statement,
                                DataGrid *master, const QString &masterKey, bool beside)
{
    auto *grid = new DataGrid(viewName, this);
    grid->setObjectName(viewName);
    grid->setColumns(columns);
    auto *model = new LazyQueryModel(grid);
    grid->setQueryModel(model);
    addPanel(grid, beside);
    // shownKey starts empty and loaded false, so the first row change always loads the detail.
    m_details.append({grid, model, master ? master : m_grid, masterKey, std::move(statement), {}, false});
    DataGrid *from = m_details.last().master;
    // Row changes load the detail without forcing, so returning to the row already shown does not
    // query again. Changes made during a fill are ignored.
    connect(from->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, from] {
        if (!m_filling)
            runGuarded(caption(), [&] { loadDetails(from, false); });
    });
    return grid;
}

// Returns an empty key when the master has no current row, or that row is past its row count.
QString ListScreen::masterKeyOf(const Detail &d) const
{
    const int row = d.master->currentRow();
    if (row < 0 || row >= d.master->rowCount())
        return {};
    // The main grid with no masterKey uses keyOfRow, which reads the screen's key field.
    if (d.master == m_grid && d.masterKey.isEmpty())
        return keyOfRow(row);
    return Helpers::VarToText(d.master->value(row, d.masterKey.isEmpty() ? keyField() : d.masterKey));
}

// Reloads every detail whose master is the given grid. Unforced calls skip a detail already
// showing the same key.
void ListScreen::loadDetails(DataGrid *master, bool force)
{
    for (int i = 0; i < m_details.size(); ++i) {
        if (m_details.at(i).master != master)
            continue;
        const QString key = masterKeyOf(m_details.at(i));
        if (!force && m_details.at(i).loaded && key == m_details.at(i).shownKey)
            continue;
        Detail &d = m_details[i];
        d.shownKey = key;
        d.loaded = true;
        // The detail is cleared first, so an empty key leaves it empty instead of showing the
        // previous master's rows.
        d.model->clear();
        d.grid->refreshFooter();
        if (!key.isEmpty()) {
            const Statement s = d.statement(key);
            // m_filling stays set until the end of this block, which also covers setCurrentRow(0).
            // The detail's own handlers therefore stay quiet, and the forced call below loads its
            // followers instead.
            m_filling = true;
            struct Filled
            {
                bool &f;
                ~Filled() { f = false; }
            } filled{m_filling};
            d.model->setQuery(Db::main(), s.sql, s.params);
            d.grid->refreshFooter();
            if (d.model->rowCount() > 0)
                d.grid->setCurrentRow(0);
        }
        // Forces the details that follow this detail to match its new current row, or to empty out
        // with it.
        loadDetails(m_details.at(i).grid, true);
    }
}

void ListScreen::watchGrid(DataGrid *g)
{
    g->view()->installEventFilter(this);
}

// Remembers which grid's view took the focus last; the view's parent must be its DataGrid. The for
// loop runs at most once and serves only to scope g. The event is always passed on to ScreenBase.
bool ListScreen::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn)
        for (DataGrid *g = qobject_cast<DataGrid *>(o->parent()); g; g = nullptr)
            if (g->view() == o)
                m_lastGrid = g;
    return ScreenBase::eventFilter(o, e);
}

QString ListScreen::keyOfRow(int row) const
{
    return Helpers::VarToText(m_grid->value(row, keyField()));
}

bool ListScreen::selectKey(const QString &key)
{
    return selectWhere([&](int r) { return keyOfRow(r) == key; });
}

// Scans from row 0 and fetches more rows from the lazy model whenever the scan reaches the end of
// what is loaded. A match beyond the first fetch is therefore still found, and false means no row
// anywhere matched. The first match becomes the current row.
bool ListScreen::selectWhere(const std::function<bool(int row)> &match)
{
    for (int r = 0;; ++r) {
        while (r >= m_grid->rowCount() && m_model->canFetchMore())
            m_model->fetchMore();
        if (r >= m_grid->rowCount())
            return false;
        if (match(r)) {
            m_grid->setCurrentRow(r);
            return true;
        }
    }
}

// Opens the dialog modally, then deletes it. After a save other than View, the list is searched
// again and, for Modify, the edited row is selected again.
void ListScreen::openEditor(EditDialog *dialog, DialogMode mode, const QString &key)
{
    const int row = m_grid->currentRow();
    // The row identity is taken before the dialog runs, because the search afterwards rebuilds the
    // grid. It is kept only when the current row holds the edited key.
    const QString identity = row >= 0 && keyOfRow(row) == key ? rowIdentity(row) : QString();
    dialog->setup(mode, key, this);
    dialog->exec();
    const bool saved = dialog->saved();
    const QString savedKey = dialog->key();
    delete dialog;
    if (saved && mode != DialogMode::View) {
        search();
        if (mode == DialogMode::Modify) {
            const QString k = savedKey.isEmpty() ? key : savedKey;
            // the row the user was on when it is still there, else the key's first
            if (identity.isEmpty() || k != key || !selectWhere([&](int r) { return keyOfRow(r) == k && rowIdentity(r) == identity; }))
                selectKey(k);
        }
    }
}

// row is written even when the result is false. Fails before any search or with no current row.
// Otherwise it fills key, and a non-empty guard refusal is shown and fails.
bool ListScreen::currentRow(Command c, int *row, QString *key)
{
    *row = m_grid->currentRow();
    if (!m_searched || *row < 0)
        return false;
    *key = keyOfRow(*row);
    if (const auto guard = m_guards.value(int(c))) {
        const QString refusal = guard(*row);
        if (!refusal.isEmpty()) {
            MsgBox::info(refusal, caption());
            return false;
        }
    }
    return true;
}

void ListScreen::newRecord()
{
    if (!m_editor)
        return;
    // The editor factory may return null, in which case nothing opens.
    if (EditDialog *d = m_editor(this))
        openEditor(d, DialogMode::New, QString());
}

void ListScreen::viewRecord()
{
    int row;
    QString key;
    if (m_editor && currentRow(Command::View, &row, &key) && !key.isEmpty())
        if (EditDialog *d = m_editor(this))
            openEditor(d, DialogMode::View, key);
}

void ListScreen::modifyRecord()
{
    // The right is checked here too, because Enter or a double click on the grid calls this
    // directly without passing through the bar.
    if (!checkRight(Right::Modify))
        return;
    int row;
    QString key;
    if (m_editor && currentRow(Command::Modify, &row, &key) && !key.isEmpty())
        if (EditDialog *d = m_editor(this))
            openEditor(d, DialogMode::Modify, key);
}

// Runs the checks in order: a row exists, the guard, the database refusal, the delete statements
// exist, the optional ask, the confirmation question, then the transaction.
void ListScreen::deleteRecord()
{
    if (!m_searched || m_grid->currentRow() < 0) {
        MsgBox::info(QStringLiteral("삭제할 자료가 존재하지 않습니다."), caption());
        return;
    }
    int row;
    QString key;
    if (!currentRow(Command::Delete, &row, &key))
        return;
    if (m_deleteRefusal) {
        QString refusal;
        bool ok = false;
        runGuarded(caption(), [&] {
            refusal = m_deleteRefusal(Db::main(), key);
            ok = true;
        });
        // ok stays false when the refusal query did not finish, and then nothing more happens.
        if (!ok)
            return;
        if (!refusal.isEmpty()) {
            MsgBox::info(refusal, caption());
            return;
        }
    }
    if (!m_deleteStatements)
        return;
    if (m_deleteAsk) {
        bool go = false;
        runGuarded(caption(), [&] { go = m_deleteAsk(Db::main(), key); });
        if (!go)
            return;
    }
    // The default question shows the m_deleteName column of the row in brackets.
    const QString question = m_deleteQuestion
        ? m_deleteQuestion(row)
        : QStringLiteral("[") + m_grid->value(row, m_deleteName).toString() + QStringLiteral("] 을 ") + QStringLiteral("삭제하시겠습니까?");
    // key is captured by value for the statements, which run later inside the transaction.
    deleteAsking(question, [this, key](Connection &c) { m_deleteStatements(c, key); });
}

void ListScreen::exportList()
{
    DataGrid *g = lastGrid();
    // When m_exportable is set, only those grids can be exported.
    if (!m_exportable.isEmpty() && !m_exportable.contains(g))
        return; // none of the exported grids entered yet
    Exporter::runExportButton(this, g, button(Command::Excel), g->queryModel() == nullptr);
}

// The first call wraps the main grid in a vertical splitter with stretch 3. A panel that is not
// beside goes below with stretch 2 and ends the current row. A panel beside joins the open row, or
// starts one with the last splitter entry. For example, addDetail(A, false), addDetail(B, true),
// addDetail(C, true) gives the grid above a row [A | B | C]. A first panel beside sits next to the
// main grid itself.
void ListScreen::addPanel(QWidget *w, bool beside)
{
    if (!m_split) {
        m_split = new QSplitter(Qt::Vertical, this);
        m_split->setObjectName(QStringLiteral("DetailSplit"));
        m_split->setChildrenCollapsible(false);
        // The splitter takes the grid's place in the vertical layout, so the criteria and other
        // widgets keep their positions.
        static_cast<QVBoxLayout *>(layout())->replaceWidget(m_grid, m_split);
        m_split->addWidget(m_grid);
        m_split->setStretchFactor(0, 3);
    }
    QWidget *previous = m_split->count() > 0 ? m_split->widget(m_split->count() - 1) : nullptr;
    if (beside && m_row) {
        m_row->addWidget(w);
        m_row->setStretchFactor(m_row->count() - 1, 1);
    } else if (beside && previous) {
        // the previous panel and this one side by side, sharing the width
        m_row = new QSplitter(Qt::Horizontal, this);
        m_row->setChildrenCollapsible(false);
        m_split->replaceWidget(m_split->indexOf(previous), m_row);
        m_row->addWidget(previous);
        m_row->addWidget(w);
        m_row->setStretchFactor(0, 1);
        m_row->setStretchFactor(1, 1);
    } else {
        m_split->addWidget(w);
        m_split->setStretchFactor(m_split->count() - 1, 2);
        m_row = nullptr;
    }
    if (auto *g = qobject_cast<DataGrid *>(w))
        watchGrid(g);
}

// Index 0 is the list, or the row holding it; every later splitter entry gets the details share.
void ListScreen::setDetailShare(int list, int details)
{
    if (!m_split)
        return;
    m_split->setStretchFactor(0, list);
    for (int i = 1; i < m_split->count(); ++i)
        m_split->setStretchFactor(i, details);
}

void ListScreen::addBelowList(QWidget *w)
{
    auto *lay = static_cast<QVBoxLayout *>(layout());
    // Inserts relative to the splitter once panels exist, otherwise relative to the grid.
    QWidget *list = m_split ? static_cast<QWidget *>(m_split) : m_grid;
    lay->insertWidget(lay->indexOf(list) + 1, w);
}

void ListScreen::addAboveList(QWidget *w)
{
    auto *lay = static_cast<QVBoxLayout *>(layout());
    QWidget *list = m_split ? static_cast<QWidget *>(m_split) : m_grid;
    lay->insertWidget(lay->indexOf(list), w);
}

void ListScreen::reloadDetailsOf(DataGrid *master)
{
    runGuarded(caption(), [&] { loadDetails(master, true); });
}

// Searches again and restores the main row by identity. For details whose master is another
// detail, it also restores that master's row by its masterKey value.
void ListScreen::searchKeepingFocus()
{
    const int row = m_grid->currentRow();
    const QString identity = row >= 0 && row < m_grid->rowCount() ? rowIdentity(row) : QString();
    // the focused keys of the details others follow
    QList<QPair<DataGrid *, QPair<QString, QString>>> kept;
    for (const Detail &d : std::as_const(m_details))
        if (d.master != m_grid && !d.masterKey.isEmpty() && d.master->currentRow() >= 0)
            kept.append({d.master, {d.masterKey, Helpers::VarToText(d.master->value(d.master->currentRow(), d.masterKey))}});
    search();
    if (!identity.isEmpty())
        selectWhere([&](int r) { return rowIdentity(r) == identity; });
    // Only rows already loaded in those grids are scanned; unlike selectWhere, this loop does not
    // fetch more.
    for (const auto &[grid, field] : kept)
        for (int r = 0; r < grid->rowCount(); ++r)
            if (Helpers::VarToText(grid->value(r, field.first)) == field.second) {
                grid->setCurrentRow(r);
                break;
            }
}

bool ListScreen::deleteWithConfirm(const QString &name, const std::function<void(Connection &)> &statements)
{
    return deleteAsking(QStringLiteral("[") + name + QStringLiteral("] 을 ") + QStringLiteral("삭제하시겠습니까?"), statements);
}

void ListScreen::printList()
{
    // The model's SQL is run again to get every row, not only those fetched into the grid. Hidden
    // and tick columns are left out.
    if (!m_searched || m_model->sql().isEmpty()) {
        MsgBox::info(QStringLiteral("출력할 자료가 존재하지 않습니다."), caption());
        return;
    }
    QList<Report::ListingColumn> columns;
    for (const GridColumn &c : m_grid->columns())
        if (c.visible && !c.tick)
            columns << Report::ListingColumn{c.caption, c.field, c.format, c.align, c.width};
    QList<Report::Row> rows;
    {
        WaitCursor wait;
        rows = Report::rowsOf(Db::main(), m_model->sql(), m_model->params());
    }
    Report::preview(Report::listing(caption(), columns), rows, this);
}

void ListScreen::printShown(const QStringList &heading)
{
    if (!m_searched || m_model->sql().isEmpty() || m_grid->rowCount() == 0) {
        MsgBox::info(QStringLiteral("출력할 자료가 존재하지 않습니다."), caption());
        return;
    }
    {
        WaitCursor wait;
        // Fetches all remaining rows so that the printout and the footer cover the whole result.
        while (m_model->canFetchMore())
            m_model->fetchMore();
        m_grid->ensureFooter();
    }
    QList<GridColumn> shown;
    for (const GridColumn &c : m_grid->columns())
        if (c.visible && !c.tick)
            shown << c;
    QList<Report::ListingColumn> columns;
    for (const GridColumn &c : shown)
        columns << Report::ListingColumn{c.caption, c.field, c.format, c.align, c.width};
    Report::Layout l = Report::listing(caption(), columns);
    const QStringList said = heading.isEmpty() ? m_criteria->described() : heading;
    l.pageHeader.elements << Report::Element::label({0, 10, 180, 5}, said.join(QStringLiteral("  /  "))).size(8);
    // the grid's footer after the last row
    l.groupField = QStringLiteral("_ALL");
    l.groupFooter.height = 7;
    const qreal usable = 190;
    int total = 0;
    for (const GridColumn &c : shown)
        total += c.width;
    qreal x = 0;
    for (int i = 0; i < m_grid->columns().size(); ++i) {
        const GridColumn &c = m_grid->columns().at(i);
        if (!c.visible || c.tick)
            continue;
        // Column widths are scaled to 190 mm. For example, widths 100 and 300 become 47.5 and
        // 142.5 mm.
        const qreal w = c.width * usable / total;
        l.groupFooter.elements << Report::Element::label({x + 0.5, 0.5, w - 1, 6}, m_grid->footerText(i), c.align).size(8).strong();
        x += w;
    }
    l.groupFooter.elements << Report::Element::line({0, 0.3}, {usable, 0.3}, 0.3);
    if (m_chart && m_chart->isVisible()) {
        // the chart as shown, under the rows
        l.summary.height = 110;
        l.summary.elements << Report::Element::image({0, 5, usable, 100}, m_chart->picture(QSize(1140, 600)));
    }
    QList<Report::Row> rows;
    rows.reserve(m_grid->rowCount());
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        Report::Row row;
        for (const GridColumn &c : shown)
            row.insert(c.field.toUpper(), m_grid->value(r, c.field));
        row.insert(QStringLiteral("_ALL"), 1);
        rows << row;
    }
    Report::preview(l, rows, this);
}

// The question defaults to No. The statements run in one transaction on the main connection, and
// any failure comes back as a Failure instead of escaping.
bool ListScreen::deleteAsking(const QString &question, const std::function<void(Connection &)> &statements)
{
    if (!MsgBox::confirm(question))
        return false;
    Connection &c = Db::main();
    std::optional<Failure> failed;
    {
        WaitCursor wait;
        failed = attempt([&] { inTransaction(c, [&] { statements(c); }); }, QStringLiteral("삭제 실패"));
    }
    if (failed) {
        failed->show(caption());
        // a refusal says the list no longer holds what it shows
        if (failed->icon == Failure::Icon::Information)
            refresh();
        return false;
    }
    // A successful delete is reported and the list refreshed.
    MsgBox::info(QStringLiteral("자료가 삭제되었습니다."), caption());
    refresh();
    return true;
}
