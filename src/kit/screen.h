#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"
#include "kit/criteriapanel.h"
#include "kit/commands.h"
#include "kit/datagrid.h"
#include "kit/editdialog.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class DataGrid;
struct GridColumn;
class LazyQueryModel;
class TComboBoxQel;

// A screen window (child of the main window): name, caption, rights, the
// showing sequence and permission gating.
class ScreenBase : public QWidget
{
    Q_OBJECT
public:
    ScreenBase(const QString &windowName, const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return windowTitle(); }
    QString rights() const { return m_rights; }
    bool hasRight(Right r) const;
    // True when the right is there; otherwise shows its refusal (warning icon).
    bool checkRight(Right r);
    // The same with another screen's rights (a command that belongs to it),
    // the refusal shown with this screen's caption.
    bool checkRightOf(const QString &screen, Right r);
    // Runs a command's database work (it opens its own transactions) under
    // the wait cursor; a database error is shown as `prefix`, two line breaks
    // and its text (error icon), a refusal as information; false then.
    bool runWork(const std::function<void(Connection &)> &work, const QString &prefix = QStringLiteral("수정 실패"));

    void bindKey(int key, QAbstractButton *button) { m_keys->bind(key, button); }
    void setCloseButton(QAbstractButton *b);
    // Closes the screen (and the main window's frame around it).
    void closeScreen();
    void setTitleLabel(QLabel *l) { m_title = l; }
    void setCenterCombo(TComboBoxQel *c) { m_center = c; }
    void setFirstInput(QWidget *w) { m_first = w; }
    QWidget *firstInput() const { return m_first; }
    // The window name whose rights the screen has (its own by default; a
    // page of a tabbed screen has the screen's).
    void setRightsName(const QString &name) { m_rightsName = name; }

signals:
    // The close button was pressed (a screen shown inside a dialog closes it).
    void closeRequested();

protected:
    KeyMap *keyMap() const { return m_keys; }
    virtual void fillCombos() {}
    // After the clearing: fix what the edition fixes (the user's center).
    virtual void fixScope() {}
    // Runs once after the showing sequence (screens that search at once).
    virtual void afterShowing() {}
    // The showing sequence: rights, combos, ClearInputs, center fixed, title, focus.
    void showEvent(QShowEvent *e) override;
    // A screen made of screens leaves their inputs to them.
    void setClearOnShow(bool on) { m_clearOnShow = on; }

private:
    KeyMap *m_keys;
    QString m_rights = QStringLiteral("NNNNNN");
    QLabel *m_title = nullptr;
    TComboBoxQel *m_center = nullptr;
    QWidget *m_first = nullptr;
    bool m_shown = false;
    bool m_clearOnShow = true;
    QString m_rightsName;
};

class EditDialog;
class RowsModel;

// A list screen: a title and its commands, a criteria panel, a grid of search
// results; the search comes from the screen's SearchSpec.
class ListScreen : public ScreenBase
{
    Q_OBJECT
public:
    ListScreen(const QString &windowName, const QString &caption, const SearchSpec &spec = {}, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    LazyQueryModel *model() const { return m_model; }
    CriteriaPanel *criteria() const { return m_criteria; }
    bool searched() const { return m_searched; }

    // Declarations.
    void setCriteria(const QList<CriteriaField> &fields, int columns = 4);
    void commands(std::initializer_list<Command> list);
    // A command of this screen that runs from its button only.
    void withoutKey(Command c) { m_bar.withoutKey(c); }
    // A screen's own command in the row of buttons (after those declared so
    // far); `right` is checked before `run` (its refusal shown).
    QPushButton *addCommand(const char *name, const QString &caption, int key, std::optional<Right> right, std::function<void()> run);
    QPushButton *button(Command c) const { return m_bar.button(c); }
    // Takes a command's button out of the row of buttons (to stand elsewhere;
    // its key and right stay).
    void removeFromCommandRow(QWidget *b);
    void setKeyField(const QString &field) { m_keyField = field; }
    using EditorFactory = std::function<EditDialog *(QWidget *parent)>;
    // The dialog "신규", "보기" and "수정" open (Enter or a double click: modify).
    void setEditor(EditorFactory make) { m_editor = std::move(make); }
    // A refusal (information icon) before a command runs on the current row.
    void guardRow(Command c, std::function<QString(int row)> refusal);
    // "삭제(F6)": refusals from the database, then the question with the name
    // of the row and the statements in one transaction.
    void setDeleting(const QString &nameField, std::function<QString(const Connection &, const QString &key)> refusal,
                     std::function<void(Connection &, const QString &key)> statements);
    // A question asked after the refusals and before the delete's own
    // question (a sale in a running settlement); false stops quietly.
    void setDeleteAsking(std::function<bool(const Connection &, const QString &key)> ask) { m_deleteAsk = std::move(ask); }
    // The question of "삭제(F6)" for a row, instead of "[name] 을 삭제하시겠습니까?".
    void setDeleteQuestion(std::function<QString(int row)> question) { m_deleteQuestion = std::move(question); }

    // A grid below the list holding the rows that belong to the focused row
    // of `master` (the list's grid when null; `masterKey` the field giving
    // the key, the list's key field when empty): `statement` makes its search
    // from that key. It reloads once per change of the focused key, never
    // while a search fills its master, emptied first; its own details follow
    // it. `beside` puts it next to the detail added before.
    using DetailStatement = std::function<Statement(const QString &key)>;
    DataGrid *addDetail(const QString &viewName, const QList<GridColumn> &columns, DetailStatement statement,
                        DataGrid *master = nullptr, const QString &masterKey = {}, bool beside = false);
    // A widget of the screen's own (an unbound grid) in the details' area,
    // below the last or beside it; a grid in it counts for lastGrid().
    void addPanel(QWidget *w, bool beside = false);
    // How the height is shared between the list and the panels below it.
    void setDetailShare(int list, int details);
    // A widget between the criteria and the list (a panel of particulars).
    void addAboveList(QWidget *w);
    // A row of controls under the list (a command's own fields).
    void addBelowList(QWidget *w);
    // Where a search that found nothing leaves the focus (the first input by default).
    void setEmptySearchFocus(QWidget *w) { m_emptyFocus = w; }
    // A failed search shows `prefix` and two line breaks before the database's text.
    void setSearchErrorPrefix(const QString &prefix) { m_searchErrorPrefix = prefix; }
    // A grid outside the details' area that counts for lastGrid().
    void watch(DataGrid *g) { watchGrid(g); }
    // The grid the user entered last (the list's grid until another one is
    // entered): "엑셀(F8)" exports it.
    DataGrid *lastGrid() const { return m_lastGrid ? m_lastGrid.data() : m_grid; }
    // Only these grids are exported: the one of them entered last, nothing
    // before one of them was entered.
    void exportOnly(const QList<DataGrid *> &grids) { m_exportable = grids; }

    // A chart of the list's rows beside the grid (a summary's), shown and
    // hidden by "차트(F7)" (added to the row of buttons here), drawn again
    // after every search while shown and printed under the rows by
    // printShown() while shown.
    class SummaryChart *setChart(std::function<struct ChartSpec()> spec);
    class SummaryChart *chart() const { return m_chart; }
    void showChart(bool on);

    // The rows of a search are read whole into `rows` (their cells open to
    // the user where the model allows) instead of as the view scrolls.
    void setRowsModel(RowsModel *rows);
    RowsModel *rowsModel() const { return m_rows; }

    // Search "검색(F5)": the search right, wait cursor, grid frozen, focus rules.
    void search();
    // Key of a grid row (the field named by keyField()).
    virtual QString keyOfRow(int row) const;
    virtual QString keyField() const { return m_keyField; }
    // Moves to the row of a key, reading further batches as needed; false when absent.
    bool selectKey(const QString &key);
    // What tells a row from the other rows of its key (a sale's line): after
    // a saved modify the list returns to that very row. The key by default.
    virtual QString rowIdentity(int row) const { return keyOfRow(row); }

    // Opens an edit dialog in a mode for a key; after a save it searches
    // again and returns to the row of that key.
    void openEditor(EditDialog *dialog, DialogMode mode, const QString &key);
    void newRecord();
    void viewRecord();
    void modifyRecord();
    void deleteRecord();
    void exportList();

    // Asks "[name] 을 삭제하시겠습니까?" and runs `statements` in one transaction;
    // reports "삭제 실패" or "자료가 삭제되었습니다." and refreshes.
    bool deleteWithConfirm(const QString &name, const std::function<void(Connection &)> &statements);
    bool deleteAsking(const QString &question, const std::function<void(Connection &)> &statements);
    // "출력(F9)" of a plain list: the whole result of the last search, in the
    // grid's visible columns, in the print preview.
    void printList();
    // "출력(F9)" of the grid as shown: the caption, `heading` (the criteria
    // by default) under it, every row of the search in the visible columns
    // and the grid's footer after the last row.
    void printShown(const QStringList &heading = {});

    // What follows a change made from the screen (a deletion): searching
    // again by default.
    virtual void refresh() { search(); }

protected:
    // Searches again and returns to the focused row of the list and of each
    // detail that other details follow (by their keys).
    void searchKeepingFocus();
    // Loads the details that follow `master` again (after the screen filled
    // an unbound master itself).
    void reloadDetailsOf(DataGrid *master);
    // The statement of the search: its declaration over the criteria's values.
    virtual Statement buildSearch();
    virtual CriteriaValues criteriaValues() const;
    // Why the search does not run (shown as information), or empty.
    virtual QString searchRefusal() { return {}; }
    virtual void print() {}
    // Right after the rows of a search are shown (the details loaded).
    virtual void afterSearch() {}
    bool eventFilter(QObject *o, QEvent *e) override;
    void fillCombos() override;
    void fixScope() override;

private:
    // The current row and its key when the list is open; refusals of `c` shown.
    bool currentRow(Command c, int *row, QString *key);
    bool selectWhere(const std::function<bool(int row)> &match);
    struct Detail
    {
        DataGrid *grid;
        LazyQueryModel *model;
        DataGrid *master;
        QString masterKey;
        DetailStatement statement;
        QString shownKey;
        bool loaded = false;
    };
    // Loads the details of `master` for its focused row (all of them when
    // `force`, else those whose key changed).
    void loadDetails(DataGrid *master, bool force);
    QString masterKeyOf(const Detail &d) const;
    void watchGrid(DataGrid *g);

    SearchSpec m_spec;
    QHBoxLayout *m_top;
    CommandBar m_bar;
    CriteriaPanel *m_criteria;
    DataGrid *m_grid;
    LazyQueryModel *m_model;
    RowsModel *m_rows = nullptr;
    QString m_keyField;
    EditorFactory m_editor;
    QHash<int, std::function<QString(int)>> m_guards;
    QString m_deleteName;
    std::function<QString(const Connection &, const QString &)> m_deleteRefusal;
    std::function<void(Connection &, const QString &)> m_deleteStatements;
    std::function<QString(int)> m_deleteQuestion;
    std::function<bool(const Connection &, const QString &)> m_deleteAsk;
    bool m_searched = false;
    bool m_filling = false;
    QList<Detail> m_details;
    QString m_searchErrorPrefix;
    class QSplitter *m_split = nullptr;
    class QSplitter *m_row = nullptr;
    QPointer<DataGrid> m_lastGrid;
    QList<DataGrid *> m_exportable;
    QPointer<QWidget> m_emptyFocus;
    class SummaryChart *m_chart = nullptr;
    QPushButton *m_chartButton = nullptr;
};

// A screen of pages under one title: each page is a list screen of its own
// (criteria, commands, grid, details) with the screen's rights; the close
// command of any page closes the screen.
class TabbedScreen : public ScreenBase
{
    Q_OBJECT
public:
    TabbedScreen(const QString &windowName, const QString &caption, QWidget *parent = nullptr);
    // Adds a page (named `objectName`) with the tab's title.
    void addPage(ListScreen *page, const QString &objectName, const QString &title);
    class QTabWidget *tabs() const { return m_tabs; }
    ListScreen *page(int i) const { return m_pages.value(i); }
    ListScreen *currentPage() const;

private:
    class QTabWidget *m_tabs;
    QList<ListScreen *> m_pages;
};
