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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

CategoryDialog::CategoryDialog(QWidget *parent) : EditDialog(s("FRMGOOD03A"), s("상품분류등록"), parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(s("L_Title"));
    setTitleLabel(title);
    m_form = new Form(this, CategoryLogic::fields(), messageCaption());
    m_form->add({FormField::text(s("PARENT"), s("edt_PCode")), FormField::readOnly(s("PARENT_NAME"), s("edt_PName")),
                 FormField::text(s("OWN"), s("edt_Code")), FormField::text(s("PC_NAME"), s("edt_Name")),
                 FormField::text(s("PC_REM"), s("edt_Rem"))});
    m_form->control<QLineEdit>(s("PARENT"))->setMaxLength(4);
    m_form->control<QLineEdit>(s("OWN"))->setMaxLength(2);
    auto *find = Ui::button(this, "btn_FindCate", s("분류 찾기"));
    m_form->attach(s("PARENT_NAME"), find);
    m_form->row({s("PARENT")}).row({s("PARENT_NAME")}).row({s("OWN")}).row({s("PC_NAME")}).row({s("PC_REM")});
    QHBoxLayout *buttons = standardButtons();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addStretch();
    lay->addLayout(buttons);
    resize(440, 280);

    connect(find, &QPushButton::clicked, this, [this] { findParent(); });
    auto *parentCode = m_form->control<QLineEdit>(s("PARENT"));
    connect(parentCode, &QLineEdit::textEdited, this, [this] { m_form->setValue(s("PARENT_NAME"), QString()); });
    // Each entry into 분류코드 of a new category suggests the next free code.
    m_form->widgetOf(s("OWN"))->installEventFilter(this);
    for (const char *c : {"PARENT", "OWN", "PC_NAME"})
        FieldNav::NextReturn(m_form->widgetOf(s(c)));
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(s("PC_REM")), [save] { save->setFocus(); });
}

bool CategoryDialog::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && o == m_form->widgetOf(s("OWN")) && mode() == 0)
        runGuarded(messageCaption(), [this] {
            m_form->setValue(s("OWN"), CategoryLogic::suggestCode(Db::main(), text(m_form->collect(), s("PARENT"))));
        });
    return EditDialog::eventFilter(o, e);
}

void CategoryDialog::findParent()
{
    runGuarded(messageCaption(), [this] {
        if (Lookup::FindCategory(QString()).isEmpty())
            return;
        m_form->setValue(s("PARENT"), AppContext().Lookup[1]);
        m_form->setValue(s("PARENT_NAME"), AppContext().Lookup[2]);
        m_form->focus(s("OWN"));
    });
}

void CategoryDialog::clearInputs()
{
    EditDialog::clearInputs();
    const bool editable = mode() == 0;
    for (const char *c : {"PARENT", "OWN"})
        m_form->control<QLineEdit>(s(c))->setReadOnly(!editable);
    findChild<QPushButton *>(s("btn_FindCate"))->setEnabled(editable);
    if (editable)
        m_form->focus(s("PARENT"));
}

bool CategoryDialog::loadRecord(const QString &key)
{
    const Record r = CategoryLogic::load(Db::main(), key);
    if (r.isEmpty())
        return false;
    m_form->load(r);
    m_form->focus(s("PC_NAME"));
    return true;
}

bool CategoryDialog::validate()
{
    m_record = m_form->collect();
    return runChecks(CategoryLogic::check(Db::main(), m_record, dialogMode()), [this](const QString &column) { m_form->focus(column); });
}

void CategoryDialog::writeRecord(Connection &c) { m_saved = CategoryLogic::save(c, m_record, dialogMode()); }

void CategoryDialog::afterSaved()
{
    // The full code goes back to the look-up: the own two characters alone
    // would name another category (or none).
    setKey(m_saved);
    m_savedName = text(m_record, s("PC_NAME"));
}
