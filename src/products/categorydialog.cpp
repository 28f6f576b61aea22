/*
 * Builds the category entry dialog on EditDialog. A Form over CategoryLogic's fields holds the
 * parent code, parent name, own code, name and remark, and a button picks the parent from the
 * category look-up. The overridden steps pass the record to CategoryLogic for loading, checking
 * and saving. validate stores the collected record in m_record, which writeRecord saves, so
 * validate must run before writeRecord. The full code returned by save is then given back as the
 * key in afterSaved.
 */
#include "products/categorydialog.h"

#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "products/categorylogic.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CategoryDialog::CategoryDialog(QWidget *parent) : EditDialog(u"FRMGOOD03A"_s, u"상품분류등록"_s, parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(u"L_Title"_s);
    setTitleLabel(title);
    m_form = new Form(this, CategoryLogic::fields(), messageCaption());
    m_form->add({FormField::text(u"PARENT"_s, u"edt_PCode"_s), FormField::readOnly(u"PARENT_NAME"_s, u"edt_PName"_s),
                 FormField::text(u"OWN"_s, u"edt_Code"_s), FormField::text(u"PC_NAME"_s, u"edt_Name"_s),
                 FormField::text(u"PC_REM"_s, u"edt_Rem"_s)});
    // A parent code has 2 or 4 characters and the own code has 2, matching the lengths
    // CategoryLogic accepts.
    m_form->control<QLineEdit>(u"PARENT"_s)->setMaxLength(4);
    m_form->control<QLineEdit>(u"OWN"_s)->setMaxLength(2);
    auto *find = Ui::button(this, "btn_FindCate", u"분류 찾기"_s);
    m_form->attach(u"PARENT_NAME"_s, find);
    m_form->row({u"PARENT"_s}).row({u"PARENT_NAME"_s}).row({u"OWN"_s}).row({u"PC_NAME"_s}).row({u"PC_REM"_s});
    QHBoxLayout *buttons = standardButtons();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addStretch();
    lay->addLayout(buttons);
    resize(440, 280);

    connect(find, &QPushButton::clicked, this, [this] { findParent(); });
    auto *parentCode = m_form->control<QLineEdit>(u"PARENT"_s);
    // Typing over the parent code blanks the shown parent name, so a name taken from the look-up
    // never sits beside a hand-edited code.
    connect(parentCode, &QLineEdit::textEdited, this, [this] { m_form->setValue(u"PARENT_NAME"_s, QString()); });
    // Each entry into 분류코드 of a new category suggests the next free code.
    m_form->widgetOf(u"OWN"_s)->installEventFilter(this);
    // Return moves focus on from these fields. The remark's Return jumps to the save button
    // instead.
    for (const char *c : {"PARENT", "OWN", "PC_NAME"})
        FieldNav::NextReturn(m_form->widgetOf(QString::fromUtf8(c)));
    // btn_Save comes from standardButtons above, which has to run before this lookup by object
    // name.
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    FieldNav::NextReturn(m_form->widgetOf(u"PC_REM"_s), [save] { save->setFocus(); });
}

bool CategoryDialog::eventFilter(QObject *o, QEvent *e)
{
    // Only a new category gets a suggestion, and it comes on every focus entry. A code typed
    // earlier is therefore overwritten when focus returns, and the suggestion uses the parent code
    // as currently typed.
    if (e->type() == QEvent::FocusIn && o == m_form->widgetOf(u"OWN"_s) && mode() == DialogMode::New)
        runGuarded(messageCaption(), [this] {
            m_form->setValue(u"OWN"_s, CategoryLogic::suggestCode(Db::main(), text(m_form->collect(), u"PARENT"_s)));
        });
    // The event is never consumed here and always continues to the base filter.
    return EditDialog::eventFilter(o, e);
}

void CategoryDialog::findParent()
{
    runGuarded(messageCaption(), [this] {
        // An empty result means the look-up was cancelled. Otherwise the chosen code and name are
        // read from slots 1 and 2 of the shared Lookup list.
        if (Lookup::FindCategory(QString()).isEmpty())
            return;
        m_form->setValue(u"PARENT"_s, AppContext().Lookup[1]);
        m_form->setValue(u"PARENT_NAME"_s, AppContext().Lookup[2]);
        m_form->focus(u"OWN"_s);
    });
}

void CategoryDialog::clearInputs()
{
    EditDialog::clearInputs();
    // The parent and own codes form the key, so they are editable only for a new category. An
    // existing one keeps them read-only and has the find button disabled.
    const bool editable = mode() == DialogMode::New;
    for (const char *c : {"PARENT", "OWN"})
        m_form->control<QLineEdit>(QString::fromUtf8(c))->setReadOnly(!editable);
    findChild<QPushButton *>(u"btn_FindCate"_s)->setEnabled(editable);
    if (editable)
        m_form->focus(u"PARENT"_s);
}

bool CategoryDialog::loadRecord(const QString &key)
{
    // An empty record means no row has this PC_CODE, and false tells the caller that nothing was
    // loaded.
    const Record r = CategoryLogic::load(Db::main(), key);
    if (r.isEmpty())
        return false;
    m_form->load(r);
    // An existing category's key fields are read-only, so focus starts at the name.
    m_form->focus(u"PC_NAME"_s);
    return true;
}

bool CategoryDialog::validate()
{
    // The collected record is kept for writeRecord, so what is saved is exactly what passed the
    // checks.
    m_record = m_form->collect();
    // The callback focuses the column named in a refusal, for example OWN for a duplicate code.
    return runChecks(CategoryLogic::check(Db::main(), m_record, dialogMode()), [this](const QString &column) { m_form->focus(column); });
}

// m_saved receives the full code from save, which is the parent followed by the own code.
void CategoryDialog::writeRecord(Connection &c) { m_saved = CategoryLogic::save(c, m_record, dialogMode()); }

void CategoryDialog::afterSaved()
{
    // The full code goes back to the look-up: the own two characters alone
    // would name another category (or none).
    setKey(m_saved);
    // savedName reports the name just saved.
    m_savedName = text(m_record, u"PC_NAME"_s);
}
