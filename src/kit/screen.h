#pragma once
#include "core/database.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;
class DataGrid;
class LazyQueryModel;
class TComboBoxQel;

// The six rights of a user on a screen, in the order of the rights text.
enum class Right { Search = 0, New, Modify, Delete, Print, Export };
QString refusalText(Right r);

// Runs a command; a database, conversion or other error reaches the general
// error report (a message with the error text) and the screen keeps working.
void runGuarded(const QString &caption, const std::function<void()> &fn);

// Function keys of a window: a key runs its button only when that button is
// visible and enabled, and is consumed only then. The window sees the keys
// before its controls.
class KeyMap : public QObject
{
public:
    explicit KeyMap(QWidget *window);
    void bind(int key, QAbstractButton *button);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *m_window;
    QHash<int, QPointer<QAbstractButton>> m_keys;
};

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

    void bindKey(int key, QAbstractButton *button) { m_keys->bind(key, button); }
    void setCloseButton(QAbstractButton *b);
    void setTitleLabel(QLabel *l) { m_title = l; }
    void setCenterCombo(TComboBoxQel *c) { m_center = c; }
    void setFirstInput(QWidget *w) { m_first = w; }
    QWidget *firstInput() const { return m_first; }

signals:
    // The close button was pressed (a screen shown inside a dialog closes it).
    void closeRequested();

protected:
    virtual void fillCombos() {}
    // Runs once after the showing sequence (screens that search at once).
    virtual void afterShowing() {}
    // The showing sequence: combos, ClearInputs, center fixed, title, rights, focus.
    void showEvent(QShowEvent *e) override;

private:
    KeyMap *m_keys;
    QString m_rights = QStringLiteral("NNNNNN");
    QLabel *m_title = nullptr;
    TComboBoxQel *m_center = nullptr;
    QWidget *m_first = nullptr;
    bool m_shown = false;
};

struct SearchStatement
{
    QString sql;
    Params params;
};

class EditDialog;

// A list screen: criteria, a grid of search results and the commands.
class ListScreen : public ScreenBase
{
    Q_OBJECT
public:
    ListScreen(const QString &windowName, const QString &caption, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    LazyQueryModel *model() const { return m_model; }
    bool searched() const { return m_searched; }

    // Search "검색(F5)": the search right, wait cursor, grid frozen, focus rules.
    void search();
    // Key of a grid row (the field named by keyField()).
    QString keyOfRow(int row) const;
    virtual QString keyField() const { return {}; }

    // Opens an edit dialog in a mode for a key and searches again when it saved.
    void openEditor(EditDialog *dialog, int mode, const QString &key);

    // Asks "[name] 을 삭제하시겠습니까?" and runs `statements` in one transaction;
    // reports "삭제 실패" or "자료가 삭제되었습니다." and searches again.
    bool deleteWithConfirm(const QString &name, const std::function<void(Connection &)> &statements);

protected:
    virtual SearchStatement buildSearch() = 0;

private:
    DataGrid *m_grid;
    LazyQueryModel *m_model;
    bool m_searched = false;
};

// A modal edit dialog: modes 0 new, 1 modify, 2 view; previous/next over the
// list's grid; save in one transaction.
class EditDialog : public QDialog
{
    Q_OBJECT
public:
    EditDialog(const QString &windowName, const QString &caption, QWidget *parent = nullptr);

    int mode() const { return m_mode; }
    QString key() const { return m_key; }
    // Name of the record saved last (pickers take it with the key).
    virtual QString savedName() const { return {}; }
    bool saved() const { return m_saved; }
    bool openedAlone() const { return m_list == nullptr; }
    // Caption of the dialog's messages: the window caption without "등록".
    QString messageCaption() const;
    QString titleText() const;

    void setup(int mode, const QString &key, ListScreen *list = nullptr);
    void bindKey(int key, QAbstractButton *button) { m_keys->bind(key, button); }
    void setTitleLabel(QLabel *l) { m_title = l; }
    void setSaveButton(QAbstractButton *b) { m_save = b; }
    void setNavigationButtons(QAbstractButton *prev, QAbstractButton *next);

    void save();
    void previous() { move(-1); }
    void next() { move(+1); }

protected:
    virtual void clearInputs();
    virtual QString proposeKey() { return {}; }
    virtual bool loadRecord(const QString &key) = 0;
    // Validations; each failing check shows its message, focuses its field and returns false.
    virtual bool validate() = 0;
    // The statements of the save, inside the transaction; a DbError rolls back.
    virtual void writeRecord(Connection &c) = 0;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    void setKey(const QString &key) { m_key = key; }

private:
    void enter();
    void move(int step);

    KeyMap *m_keys;
    int m_mode = 0;
    QString m_key;
    bool m_saved = false;
    QPointer<ListScreen> m_list;
    QLabel *m_title = nullptr;
    QAbstractButton *m_save = nullptr, *m_prev = nullptr, *m_next = nullptr;
    bool m_entered = false;
};
