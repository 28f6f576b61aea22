/*
 * A lookup dialog: criteria fields over a lazily filled grid, searched through a SearchSpec and
 * closed with the chosen row's key and name. The first show fills the criteria, clears the inputs,
 * puts the request text into the first field and may search at once. search, choose and
 * registerNew are reached by buttons, function keys, Enter in the criteria, grid activation and
 * Space on the grid. A shared table keyed by lookup kind says how to open a "new" edit dialog and
 * whose rights allow it; a record saved there becomes the choice.
 */
#include "kit/finddialog.h"

#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "core/helpers.h"
#include "kit/msgbox.h"
#include "core/querymodel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// One registration: the screen whose rights are checked and the factory of the edit dialog.
struct RegistrarEntry
{
    QString rightsScreen;
    FindDialog::Registrar make;
};
QHash<int, RegistrarEntry> &registrars()
{
    // A function-local static is built on first use, so registrations made before any dialog
    // exists are kept.
    static QHash<int, RegistrarEntry> r;
    return r;
}
} // namespace

void FindDialog::setRegistrar(Lookup::Kind kind, const QString &rightsScreen, Registrar registrar)
{
    // A second registration of the same kind replaces the first.
    registrars().insert(int(kind), {rightsScreen, std::move(registrar)});
}

FindDialog::FindDialog(const QString &name, const QString &caption, Lookup::Kind kind, const SearchSpec &spec,
                       const QString &keyField, const QString &nameField, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_kind(kind), m_spec(spec),
      m_keyField(keyField), m_nameField(nameField), m_keys(new KeyMap(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    m_title = new TLabelEffect(this);
    m_title->setObjectName(QStringLiteral("L_Title"));
    m_search = Ui::button(this, "btn_Search", QStringLiteral("검색(F5)"));
    m_new = Ui::button(this, "btn_New", QStringLiteral("신규(F2)"));
    m_choose = Ui::button(this, "btn_Choose", QStringLiteral("선택(F7)"));
    m_close = Ui::button(this, "btn_Close", QStringLiteral("닫기(ESC)"));
    m_keys->bind(Qt::Key_F5, m_search);
    m_keys->bind(Qt::Key_F2, m_new);
    m_keys->bind(Qt::Key_F7, m_choose);
    m_keys->bind(Qt::Key_Escape, m_close);
    connect(m_search, &QPushButton::clicked, this, &FindDialog::search);
    connect(m_new, &QPushButton::clicked, this, &FindDialog::registerNew);
    connect(m_choose, &QPushButton::clicked, this, &FindDialog::choose);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    m_criteria = new CriteriaPanel(caption, 3, this);
    m_criteria->setAfterLast(m_search);
    connect(m_criteria, &CriteriaPanel::searchRequested, this, &FindDialog::search);
    m_grid = new DataGrid(QStringLiteral("TV"), this);
    m_model = new LazyQueryModel(this);
    m_grid->setQueryModel(m_model);
    connect(m_grid, &DataGrid::activated, this, &FindDialog::choose);
    // This dialog filters the grid's view for the Space key; see eventFilter.
    m_grid->view()->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->addWidget(m_title, 1);
    for (QPushButton *b : {m_search, m_new, m_choose, m_close})
        top->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(m_criteria);
    lay->addWidget(m_grid, 1);
    resize(760, 480);
}

void FindDialog::addCriteria(std::initializer_list<CriteriaField> fields)
{
    for (CriteriaField f : fields) {
        // Text criteria here always search on Enter, whatever the caller set; `f` is a copy, so
        // the caller's list stays as given.
        if (f.kind == CriteriaField::Kind::Text)
            f.searchOnEnter = true;
        m_criteria->add(f);
    }
}

void FindDialog::setColumns(const QList<GridColumn> &columns) { m_grid->setColumns(columns); }

bool FindDialog::applyRequest()
{
    if (QWidget *first = m_criteria->first())
        if (auto *e = qobject_cast<QLineEdit *>(first))
            e->setText(m_request.text);
    // Searches at once when set to always search or when the request brought text; otherwise the
    // user types first.
    return m_searchAlways || !m_request.text.isEmpty();
}

void FindDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Setup runs on the first show only; later shows keep the criteria and the results.
    if (m_shown)
        return;
    m_shown = true;
    bool searchNow = false;
    // searchNow becomes true only if the block gets as far as applyRequest.
    runGuarded(windowTitle(), [&] {
        m_criteria->fill();
        Helpers::ClearInputs(this);
        m_criteria->fixScope();
        m_title->setText(windowTitle());
        searchNow = applyRequest();
    });
    if (searchNow)
        search();
    else if (QWidget *w = m_criteria->first())
        w->setFocus();
}

void FindDialog::search()
{
    runGuarded(windowTitle(), [&] {
        CriteriaValues values = m_criteria->values();
        const CriteriaValues fixed = requestValues();
        // Values fixed by the request are written over typed values under the same key.
        for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
            values.insert(it.key(), it.value());
        // The statement is rebuilt on each search from the current dialect and user scope.
        const Statement s = m_spec.build(values, Db::main().dialect(), UserScope::current());
        WaitCursor wait;
        m_model->setQuery(Db::main(), s.sql, s.params);
        m_grid->refreshFooter();
    });
    // With rows, the first becomes current and the grid takes the focus, so Enter or Space chooses
    // it; with none, focusWhenEmpty may name a control to focus.
    if (m_model->rowCount() > 0) {
        m_grid->setCurrentRow(0);
        m_grid->view()->setFocus();
    } else if (QWidget *w = focusWhenEmpty()) {
        w->setFocus();
    }
}

void FindDialog::choose()
{
    const int row = m_grid->currentRow();
    // Nothing can be chosen before a first search (no query text yet) or without a current row.
    if (m_model->sql().isEmpty() || row < 0)
        return;
    m_choice.chosen = true;
    // Key and name are read from the row through the field names given at construction.
    m_choice.key = Helpers::VarToText(m_grid->value(row, m_keyField));
    m_choice.name = Helpers::VarToText(m_grid->value(row, m_nameField));
    accept();
}

void FindDialog::registerNew()
{
    const auto it = registrars().constFind(int(m_kind));
    if (it == registrars().cend())
        return; // nothing to register here (styles), or not built yet
    // The second character of the rights text must be "Y": "YYNN" allows a new record, "YNNN"
    // refuses it. The screen name is upper-cased first.
    if (Services::AccessRights(AppContext().UserNo, it->rightsScreen.toUpper()).mid(1, 1) != QLatin1String("Y")) {
        MsgBox::warn(refusalText(Right::New), windowTitle());
        return;
    }
    EditDialog *d = it->make(this);
    d->setup(DialogMode::New, QString());
    d->exec();
    const bool saved = d->saved();
    const QString key = d->key(), name = d->savedName();
    // The edit dialog is deleted right after its results are copied out.
    delete d;
    // A cancelled edit leaves this dialog open with its list unchanged.
    if (!saved)
        return;
    m_choice.chosen = true;
    m_choice.key = key;
    m_choice.name = name;
    accept();
}

bool FindDialog::eventFilter(QObject *o, QEvent *e)
{
    // Space on the grid chooses, as Enter and a double click do.
    if (o == m_grid->view() && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
        choose();
        return true;
    }
    // Every other key and every other watched object goes on to QDialog's own handling.
    return QDialog::eventFilter(o, e);
}
