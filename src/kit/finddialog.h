#pragma once
#include "core/database.h"
#include "kit/datagrid.h"
#include "kit/screen.h"
#include "core/services.h"

#include <QDialog>
#include <functional>

class DataGrid;
class LazyQueryModel;
class QGridLayout;
class QLabel;
class QPushButton;
class TComboBoxQel;
class TEditColor;

// The look-up dialogs (FIND_*): criteria, a grid, "검색(F5)", "신규(F2)",
// "선택(F7)" and "닫기(ESC)". Each member of the family declares its criteria,
// columns and search; choosing and registering work the same for all.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    FindDialog(const QString &name, const QString &caption, QWidget *parent = nullptr);

    void setRequest(const Lookup::Request &r) { m_request = r; }
    Lookup::Choice choice() const { return m_choice; }

    void search();
    void choose();
    void registerNew();

    DataGrid *grid() const { return m_grid; }
    LazyQueryModel *model() const { return m_model; }
    QPushButton *searchButton() const { return m_search; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *chooseButton() const { return m_choose; }

    // The registration dialog "신규(F2)" opens, and the screen whose rights it needs.
    using Registrar = std::function<EditDialog *(QWidget *parent)>;
    static void setRegistrar(Lookup::Kind kind, const QString &rightsScreen, Registrar registrar);

protected:
    TEditColor *addText(const QString &label, const QString &objectName);
    TComboBoxQel *addCombo(const QString &label, const QString &objectName);
    void setColumns(const QList<GridColumn> &columns);

    virtual Lookup::Kind kind() const = 0;
    virtual void fillCombos() {}
    // Puts the initial text and filters into the criteria; true to search at once.
    virtual bool applyRequest() = 0;
    virtual SearchStatement buildSearch() = 0;
    virtual QString keyField() const = 0;
    virtual QString nameField() const = 0;
    virtual QWidget *focusWhenEmpty() const { return m_first; }

    // "%text%" matched literally and without regard to ASCII case.
    static QString likeCondition(const QString &column, const QString &param);
    static QString contains(const QString &text);

    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    Lookup::Request m_request;
    QWidget *m_first = nullptr;
    QList<TEditColor *> m_texts;

private:
    QLabel *m_title;
    QGridLayout *m_criteria;
    DataGrid *m_grid;
    LazyQueryModel *m_model;
    QPushButton *m_search, *m_new, *m_choose, *m_close;
    KeyMap *m_keys;
    Lookup::Choice m_choice;
    bool m_shown = false;
};

namespace Pickers {
// Plugs the seven look-up dialogs into the look-up services.
void install();
} // namespace Pickers
