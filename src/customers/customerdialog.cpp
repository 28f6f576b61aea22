/*
 * Builds the customer entry dialog on EditDialog: a Form lays out the customer fields in tab order
 * and rows, with find buttons for the member number and address, and audit labels beside the
 * standard buttons. The overrides plug CustomerLogic into the edit cycle. clearInputs resets to
 * today and to the login's center or member, and proposeKey fetches a new number. loadRecord fills
 * the form, validate collects and checks the record, writeRecord saves it and afterSaved takes the
 * saved number as key. Changing the member number empties name and center, so every path sets the
 * number before them.
 */
#include "customers/customerdialog.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"
#include "customers/customerlogic.h"
#include "kit/controls.h"
#include "kit/fieldnav.h"
#include "kit/form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CustomerDialog::CustomerDialog(QWidget *parent) : EditDialog(u"FRMACCT01A"_s, u"고객등록"_s, parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(u"L_Title"_s);
    setTitleLabel(title);
    m_form = new Form(this, CustomerLogic::fields(), messageCaption());
    using FF = FormField;
    // In tab order; the radio buttons keep their state through every reset.
    m_form->add({
        FF::text(u"P_NO"_s, u"edt_P_No"_s),
        FF::readOnly(u"P_NAME_H"_s, u"edt_P_Name_h"_s),
        FF::combo(u"D_CENTER"_s, u"D_CENAME"_s, u"cb_Center"_s, [] { return CodeLists::centers(); }).typed(),
        FF::readOnly(u"D_NO"_s, u"edt_Code"_s),
        FF::text(u"D_NAME_H"_s, u"edt_Name"_s),
        FF::combo(u"D_GUBUN"_s, QString(), u"cb_D_Gubun"_s, [] { return CodeLists::group(u"32"_s); }),
        FF::dateOrToday(u"D_DATE"_s, u"edt_D_Date"_s),
        FF::text(u"D_TEL"_s, u"edt_D_Tel"_s),
        FF::text(u"D_HP"_s, u"edt_D_HP"_s),
        FF::date(u"D_BIRTH"_s, u"edt_D_Birth"_s),
        FF::radio(u"D_BIRTH_IS"_s, {{u"rb_Solar"_s, u"양"_s, u"1"_s}, {u"rb_Lunar"_s, u"음"_s, u"2"_s}}),
        FF::radio(u"D_MALE"_s, {{u"rb_Male"_s, u"남"_s, u"1"_s}, {u"rb_Female"_s, u"여"_s, u"2"_s}}),
        FF::masked(u"D_POST"_s, u"edt_Post"_s, u"999-999"_s),
        FF::text(u"D_ADDR1"_s, u"edt_Addr1"_s),
        FF::text(u"D_ADDR2"_s, u"edt_Addr2"_s),
        FF::text(u"D_EMAIL"_s, u"edt_D_Email"_s),
        FF::text(u"D_REM"_s, u"edt_D_Rem"_s),
    });
    // The customer name accepts at most 20 characters.
    m_form->control<QLineEdit>(u"D_NAME_H"_s)->setMaxLength(20);
    set("D_MALE", u"2"_s);
    set("D_BIRTH_IS", u"2"_s);
    m_findP = Ui::button(this, "btn_FindP", u"찾기"_s);
    m_findAddr = Ui::button(this, "btn_FindAddr", u"찾기"_s);
    m_form->attach(u"P_NO"_s, m_findP);
    m_form->attach(u"D_BIRTH"_s, m_form->widgetOf(u"D_BIRTH_IS"_s));
    m_form->attach(u"D_POST"_s, m_findAddr);
    // Each row call places the listed fields side by side; single fields take a row of their own.
    m_form->row({u"P_NO"_s, u"P_NAME_H"_s})
        .row({u"D_CENTER"_s, u"D_NO"_s})
        .row({u"D_NAME_H"_s, u"D_GUBUN"_s})
        .row({u"D_DATE"_s, u"D_TEL"_s})
        .row({u"D_HP"_s, u"D_BIRTH"_s})
        .row({u"D_MALE"_s, u"D_POST"_s})
        .row({u"D_ADDR1"_s})
        .row({u"D_ADDR2"_s})
        .row({u"D_EMAIL"_s})
        .row({u"D_REM"_s});

    m_audit1 = Ui::named(new QLabel(this), "L_Audit1");
    m_audit2 = Ui::named(new QLabel(this), "L_Audit2");
    auto *audits = new QVBoxLayout;
    audits->addWidget(m_audit1);
    audits->addWidget(m_audit2);
    // The audit labels sit left of the standard buttons, inserted at index 0.
    QHBoxLayout *buttons = standardButtons();
    buttons->insertLayout(0, audits);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addStretch();
    lay->addLayout(buttons);
    resize(680, 400);

    // What Enter and F1 do in the fields; elsewhere Enter moves on.
    auto *pno = m_form->control<QLineEdit>(u"P_NO"_s);
    connect(m_findP, &QPushButton::clicked, this, [this] { findMember(false); });
    // any change of the number forgets the member's name and center
    connect(pno, &QLineEdit::textChanged, this, [this] {
        set("P_NAME_H", {});
        // Index and edit text are both cleared so no center remains shown.
        auto *center = m_form->control<TComboBoxQel>(u"D_CENTER"_s);
        center->setCurrentIndex(-1);
        center->setEditText(QString());
    });
    // The NextPos hook opens the member search with an empty search, the NextReturn hook with the
    // typed number.
    FieldNav::NextPos(pno, [this] { findMember(false); });
    FieldNav::NextReturn(pno, [this] { findMember(true); });
    m_form->addressLookup(u"D_POST"_s, u"D_ADDR1"_s, u"D_ADDR2"_s, m_findAddr);
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    // Return in the last field moves focus to Save when it is shown.
    FieldNav::NextReturn(m_form->widgetOf(u"D_REM"_s), [save] {
        if (save->isVisible())
            save->setFocus();
    });
    for (const char *c : {"D_NAME_H", "D_DATE", "D_TEL", "D_HP", "D_BIRTH", "D_ADDR2", "D_EMAIL"})
        FieldNav::NextReturn(m_form->widgetOf(QString::fromUtf8(c)));
    runGuarded(messageCaption(), [this] { m_form->fill(); });
}

QString CustomerDialog::value(const char *column) const { return text(m_form->collect(), QString::fromUtf8(column)); }
void CustomerDialog::set(const char *column, const QString &v) { m_form->setValue(QString::fromUtf8(column), v); }

// With a fixed member the number field is disabled, so focus starts at the customer name.
void CustomerDialog::focusFirst() { m_form->focus(AppContext().memberFixed() ? u"D_NAME_H"_s : u"P_NO"_s); }

void CustomerDialog::clearInputs()
{
    // The base reset runs first; today's date and empty audit labels are then set over it.
    EditDialog::clearInputs();
    set("D_DATE", Helpers::TodayText());
    m_audit1->clear();
    m_audit2->clear();
    // Save is disabled in View mode.
    if (QWidget *save = findChild<QPushButton *>(u"btn_Save"_s))
        save->setEnabled(mode() != DialogMode::View);
    const AppContextData &ctx = AppContext();
    auto *center = m_form->control<TComboBoxQel>(u"D_CENTER"_s);
    // When LoginMode is "1" the center is set to the user's own and locked.
    if (ctx.LoginMode == QLatin1String("1")) {
        center->SetItemKey(ctx.UserCenter);
        center->setEnabled(false);
    }
    if (ctx.memberFixed()) {
        // a member registers its own customers
        runGuarded(messageCaption(), [&] {
            // The center is set after the number, since the number's change clears it; no member
            // row leaves the fields empty.
            if (const auto m = Lookup::findMemberRow(ctx.UserNo)) {
                set("P_NO", m->no);
                set("P_NAME_H", m->name);
                center->SetItemKey(m->center);
            }
        });
    }
    // The number field and its find button are enabled only when the member is not fixed.
    for (QWidget *w : {m_form->widgetOf(u"P_NO"_s), static_cast<QWidget *>(m_findP)})
        w->setEnabled(!ctx.memberFixed());
}

QString CustomerDialog::proposeKey()
{
    const QString no = CustomerLogic::proposeNumber(Db::main());
    set("D_NO", no);
    focusFirst();
    return no;
}

bool CustomerDialog::loadRecord(const QString &key)
{
    WaitCursor wait;
    const Record r = CustomerLogic::load(Db::main(), key);
    // An empty record means the key was not found, and nothing is changed.
    if (r.isEmpty())
        return false;
    m_form->load(r); // the number first: its change empties the name and center set after it
    // A record without a center leaves the combo visibly blank.
    if (text(r, u"D_CENTER"_s).isEmpty()) {
        auto *center = m_form->control<TComboBoxQel>(u"D_CENTER"_s);
        center->setCurrentIndex(-1);
        center->setEditText(QString());
    }
    m_audit1->setText(text(r, u"AUDIT1"_s));
    m_audit2->setText(text(r, u"AUDIT2"_s));
    m_form->focus(u"D_NAME_H"_s);
    return true;
}

void CustomerDialog::findMember(bool withText)
{
    runGuarded(messageCaption(), [&] {
        // With no member chosen the fields stay as they were.
        const auto m = Lookup::findMemberRow(withText ? value("P_NO") : QString());
        if (!m)
            return;
        set("P_NO", m->no); // the number before the name: its change empties the name
        set("P_NAME_H", m->name);
        m_form->control<TComboBoxQel>(u"D_CENTER"_s)->SetItemKey(m->center);
        m_form->focus(u"D_NAME_H"_s);
    });
}

void CustomerDialog::findAddress(bool withText) { m_form->findAddress(withText); }

bool CustomerDialog::validate()
{
    // validate must run before writeRecord, which saves the record collected here.
    m_record = m_form->collect();
    const Checks checks = CustomerLogic::check(Db::main(), m_record);
    // Focus moves to a failing field only when it is enabled, so the locked member number is not
    // focused.
    return runChecks(checks, [this](const QString &column) {
        if (QWidget *w = m_form->widgetOf(column); w && w->isEnabled())
            m_form->focus(column);
    });
}

// The key returned by the save is kept for afterSaved, which shows it and makes it the dialog's
// key.
void CustomerDialog::writeRecord(Connection &c) { m_saved = CustomerLogic::save(c, m_record, dialogMode(), AppContext().UserNo); }

void CustomerDialog::afterSaved()
{
    set("D_NO", m_saved);
    setKey(m_saved);
    m_savedName = text(m_record, u"D_NAME_H"_s);
}
