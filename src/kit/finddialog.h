#pragma once
#include "core/database.h"
#include "kit/datagrid.h"
#include "kit/criteriapanel.h"
#include "kit/screen.h"
#include "core/services.h"

#include <QDialog>
#include <functional>

class DataGrid;
class LazyQueryModel;
class QLabel;
class QPushButton;
class TComboBoxQel;
class TEditColor;

// The look-up dialogs (FIND_*): criteria, a grid, "검색(F5)", "신규(F2)",
// "선택(F7)" and "닫기(ESC)". Each member of the family declares its
// criteria, columns and search spec; choosing and registering work the same
// for all.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    FindDialog(const QString &name, const QString &caption, Lookup::Kind kind, const SearchSpec &spec,
               const QString &keyField, const QString &nameField, QWidget *parent = nullptr);

    void setRequest(const Lookup::Request &r) { m_request = r; }
    Lookup::Choice choice() const { return m_choice; }

    void search();
    void choose();
    void registerNew();

    DataGrid *grid() const { return m_grid; }
    LazyQueryModel *model() const { return m_model; }
    CriteriaPanel *criteria() const { return m_criteria; }
    QPushButton *searchButton() const { return m_search; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *chooseButton() const { return m_choose; }

    // The registration dialog "신규(F2)" opens, and the screen whose rights it needs.
    using Registrar = std::function<EditDialog *(QWidget *parent)>;
    static void setRegistrar(Lookup::Kind kind, const QString &rightsScreen, Registrar registrar);

protected:
    // Text criteria search on Enter when filled.
    void addCriteria(std::initializer_list<CriteriaField> fields);
    void setColumns(const QList<GridColumn> &columns);
    // The request's text goes into the first criterion; true to search at once
    // (always, or only when a text was typed).
    virtual bool applyRequest();
    void setSearchAlways(bool on) { m_searchAlways = on; }
    // Values the request adds to the criteria (fixed filters of the caller).
    virtual CriteriaValues requestValues() const { return {}; }
    virtual QWidget *focusWhenEmpty() const { return m_criteria->first(); }

    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    Lookup::Request m_request;

private:
    Lookup::Kind m_kind;
    SearchSpec m_spec;
    QString m_keyField, m_nameField;
    QLabel *m_title;
    CriteriaPanel *m_criteria;
    DataGrid *m_grid;
    LazyQueryModel *m_model;
    QPushButton *m_search, *m_new, *m_choose, *m_close;
    KeyMap *m_keys;
    Lookup::Choice m_choice;
    bool m_searchAlways = false;
    bool m_shown = false;
};

namespace Pickers {
// Plugs the seven look-up dialogs into the look-up services.
void install();
} // namespace Pickers
