/*
 * Edit dialog for one member record. The constructor lays out a Form built from the MemberLogic
 * fields, and the EditDialog hooks fill, check and save that form. Loading decides whether the
 * resident number is shown whole or masked. While it is masked, the stored number is kept aside
 * and put back into m_record before the checks and the save. validate() collects the form into
 * m_record, writeRecord() saves exactly that record, and afterSaved() shows the number the save
 * returned. A withdrawn member cannot be saved: its save button is disabled and validate()
 * refuses.
 */
#include "members/memberdialog.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"
#include "members/memberlogic.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MemberDialog::MemberDialog(QWidget *parent) : EditDialog(u"FRMDIST01A"_s, u"회원(HM)등록"_s, parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(u"L_Title"_s);
    setTitleLabel(title);
    // The form's fields and their rules come from MemberLogic, and errors are reported under the
    // dialog's message caption.
    m_form = new Form(this, MemberLogic::fields(), messageCaption());
    using FF = FormField;
    // In tab order.
    m_form->add({
        FF::text(u"P_NO"_s, u"edt_PNo"_s),
        FF::readOnly(u"P_NAME_H"_s, u"edt_PName"_s),
        FF::readOnly(u"P_CENAME"_s, u"edt_PCenter"_s).labelled(u"추천인센터"_s), // the recommender's, beside the member's own
        FF::readOnly(u"D_NO"_s, u"edt_No"_s),
        FF::text(u"D_NAME_H"_s, u"edt_Name"_s),
        FF::combo(u"D_CENTER"_s, u"D_CENAME"_s, u"cb_Center"_s, [] { return CodeLists::centers(); }).typed(),
        FF::combo(u"D_JICCODE"_s, u"D_JICNAME"_s, u"cb_Jic"_s, [] { return CodeLists::positions(); }),
        FF::masked(u"D_IDNO"_s, u"edt_IdNo"_s, u"999999-9999999"_s),
        FF::dateOrToday(u"D_DATE"_s, u"edt_Date"_s),
        FF::text(u"D_UID"_s, u"edt_Uid"_s),
        FF::check(u"D_USEYN"_s, u"chk_UseYn"_s, u"사용"_s),
        FF::password(u"D_PASS"_s, u"edt_Pass"_s),
        FF::text(u"D_TEL"_s, u"edt_Tel"_s),
        FF::text(u"D_HP"_s, u"edt_Hp"_s),
        FF::date(u"D_BIRTH"_s, u"edt_Birth"_s),
        FF::radio(u"D_BIRTH_IS"_s, {{u"rb_Solar"_s, u"양"_s, u"1"_s}, {u"rb_Lunar"_s, u"음"_s, u"2"_s}}),
        FF::radio(u"D_MALE"_s, {{u"rb_Male"_s, u"남"_s, u"1"_s}, {u"rb_Female"_s, u"여"_s, u"2"_s}}),
        FF::masked(u"D_POST"_s, u"edt_Post"_s, u"999-999"_s),
        FF::text(u"D_ADDR1"_s, u"edt_Addr1"_s),
        FF::text(u"D_ADDR2"_s, u"edt_Addr2"_s),
        FF::text(u"D_EMAIL"_s, u"edt_Email"_s),
        FF::text(u"D_REM"_s, u"edt_Rem"_s),
        FF::combo(u"B_CODE"_s, u"B_NAME"_s, u"cb_Bank"_s, [] { return CodeLists::banks(); }).typed(),
        FF::text(u"B_IDNO"_s, u"edt_BankNo"_s),
        FF::text(u"B_OWNER"_s, u"edt_BankOwner"_s),
        // Business panel: kept through the clearing, hidden in this edition.
        FF::masked(u"D_CO_ID"_s, u"edt_CoId"_s, u"999-99-99999"_s),
        FF::text(u"D_CO_NAME"_s, u"edt_CoName"_s).keep(),
        FF::text(u"D_CO_CAP"_s, u"edt_CoCap"_s).keep(),
        FF::text(u"D_CO_ADDR"_s, u"edt_CoAddr"_s).keep(),
        FF::text(u"D_CO_UPTAE"_s, u"edt_CoUptae"_s).keep(),
        FF::text(u"D_CO_JONG"_s, u"edt_CoJong"_s).keep(),
        FF::date(u"D_CO_IDATE"_s, u"edt_CoIdate"_s).keep(),
    });
    // The position combo is disabled, so its value comes only from the loaded record or the
    // new-member defaults.
    m_form->control<QWidget>(u"D_JICCODE"_s)->setEnabled(false);
    m_findP = Ui::button(this, "btn_FindP", u"찾기"_s);
    m_findAddr = Ui::button(this, "btn_FindAddr", u"찾기"_s);
    m_form->attach(u"P_NO"_s, m_findP);
    m_form->attach(u"D_UID"_s, m_form->widgetOf(u"D_USEYN"_s));
    m_form->attach(u"D_BIRTH"_s, m_form->widgetOf(u"D_BIRTH_IS"_s));
    m_form->attach(u"D_POST"_s, m_findAddr);
    // These rows set the screen layout, two fields per row. This order is separate from the tab
    // order given above.
    m_form->row({u"P_NO"_s, u"P_NAME_H"_s})
        .row({u"P_CENAME"_s, u"D_NO"_s})
        .row({u"D_NAME_H"_s, u"D_CENTER"_s})
        .row({u"D_JICCODE"_s, u"D_IDNO"_s})
        .row({u"D_DATE"_s, u"D_UID"_s})
        .row({u"D_PASS"_s, u"D_TEL"_s})
        .row({u"D_HP"_s, u"D_BIRTH"_s})
        .row({u"D_MALE"_s, u"D_POST"_s})
        .row({u"D_ADDR1"_s})
        .row({u"D_ADDR2"_s})
        .row({u"D_EMAIL"_s})
        .row({u"D_REM"_s})
        .row({u"B_CODE"_s, u"B_IDNO"_s})
        .row({u"B_OWNER"_s});
    // The business fields get a grid of their own inside a box that starts hidden. loadRecord
    // still enables or disables the box according to the position code.
    m_business = Ui::named(new QGroupBox(u"사업자"_s, this), "P_Business");
    auto *bg = new QGridLayout(m_business);
    m_form->row({u"D_CO_ID"_s, u"D_CO_NAME"_s}, bg).row({u"D_CO_CAP"_s, u"D_CO_ADDR"_s}, bg)
        .row({u"D_CO_UPTAE"_s, u"D_CO_JONG"_s}, bg).row({u"D_CO_IDATE"_s}, bg);
    m_business->hide();

    // The withdrawal label is shown only while a withdrawn member is loaded.
    m_deleted = Ui::named(new QLabel(u"탈퇴"_s, this), "L_Delete");
    m_deleted->setStyleSheet(u"color:#C00000; font-weight:bold; font-size:16px;"_s);
    m_audit1 = Ui::named(new QLabel(this), "L_Audit1");
    m_audit2 = Ui::named(new QLabel(this), "L_Audit2");
    auto *top = new QHBoxLayout;
    top->addWidget(title, 1);
    top->addWidget(m_deleted);
    QHBoxLayout *buttons = standardButtons();
    buttons->insertWidget(0, m_audit1);
    buttons->insertWidget(1, m_audit2);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(m_form->grid());
    lay->addWidget(m_business);
    lay->addStretch();
    lay->addLayout(buttons);
    resize(720, 540);

    // What Enter and F1 do in the fields; elsewhere Enter moves on.
    auto *pno = m_form->control<QLineEdit>(u"P_NO"_s);
    connect(m_findP, &QPushButton::clicked, this, [this] { findRecommender(true); });
    // Typing in the recommender number clears the name and center shown for it, so they never
    // describe a member other than the number.
    connect(pno, &QLineEdit::textEdited, this, [this] {
        set("P_NAME_H", {});
        set("P_CENAME", {});
    });
    // NextPos always opens the picker, while NextReturn looks up the number already typed.
    FieldNav::NextPos(pno, [this] { findRecommender(true); });
    FieldNav::NextReturn(pno, [this] { findRecommender(false); });
    FieldNav::NextReturn(m_form->widgetOf(u"D_IDNO"_s), [this] { checkResidentNo(); });
    FieldNav::NextReturn(m_form->widgetOf(u"D_UID"_s), [this] { checkLoginId(); });
    m_form->addressLookup(u"D_POST"_s, u"D_ADDR1"_s, u"D_ADDR2"_s, m_findAddr);
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    // Enter in the last bank field, or in the business address, moves straight to the save button.
    FieldNav::NextReturn(m_form->widgetOf(u"B_IDNO"_s), [save] { save->setFocus(); });
    FieldNav::NextReturn(m_form->widgetOf(u"D_CO_ADDR"_s), [save] { save->setFocus(); });
    // In these fields Enter only moves on to the next field.
    for (const char *c : {"D_NAME_H", "D_DATE", "D_PASS", "D_TEL", "D_HP", "D_BIRTH", "D_ADDR2", "D_EMAIL", "D_REM", "B_OWNER"})
        FieldNav::NextReturn(m_form->widgetOf(QString::fromUtf8(c)));
    // The first fill runs guarded, so a database error becomes a message instead of leaving the
    // constructor as an exception.
    runGuarded(messageCaption(), [this] { m_form->fill(); });
}

// Each call collects the whole form and reads one column from the result.
QString MemberDialog::value(const char *column) const { return text(m_form->collect(), QString::fromUtf8(column)); }
void MemberDialog::set(const char *column, const QString &v) { m_form->setValue(QString::fromUtf8(column), v); }

// The whole number is shown only when the third character of the FRMDIST01 rights string is "Y".
// When masked, the input mask is removed so the masked text fits, and the field becomes read-only.
// When not masked, the mask and text are restored only if the mask had been removed; otherwise the
// text placed by the form load stays.
void MemberDialog::showResidentNo(const QString &stored)
{
    // whole only to those who may change members
    m_storedIdNo = stored;
    m_idMasked = Services::AccessRights(AppContext().UserNo, u"FRMDIST01"_s).mid(2, 1) != QLatin1String("Y");
    auto *e = m_form->control<TMaskEditQel>(u"D_IDNO"_s);
    if (m_idMasked) {
        e->setInputMask(QString());
        e->setText(Helpers::MaskResidentNo(stored));
    } else if (e->inputMask().isEmpty()) {
        e->setMask(u"999999-9999999"_s);
        e->setText(stored);
    }
    e->setReadOnly(m_idMasked);
}

void MemberDialog::clearInputs()
{
    // Masking left over from a previous load is undone first, so a new record starts editable and
    // with its input mask.
    if (m_idMasked) {
        auto *e = m_form->control<TMaskEditQel>(u"D_IDNO"_s);
        e->setMask(u"999999-9999999"_s);
        e->setReadOnly(false);
        m_idMasked = false;
    }
    m_storedIdNo.clear();
    // The base class clears the fields first; the center and the defaults are set after it.
    EditDialog::clearInputs();
    auto *center = m_form->control<TComboBoxQel>(u"D_CENTER"_s);
    // Index -1 together with empty edit text leaves no center preselected.
    center->setCurrentIndex(-1);
    center->setEditText(QString());
    // A new member's defaults; the business fields keep what they hold.
    const Record blank = MemberLogic::blank(Db::main());
    // Every default is written as a string, whatever type the record holds.
    for (auto it = blank.cbegin(); it != blank.cend(); ++it)
        m_form->setValue(it.key(), it.value().toString());
    m_deleted->hide();
    m_audit1->clear();
    m_audit2->clear();
    m_withdrawn = false;
    // A new record has no stored password, so there is no hint to keep the old one.
    m_form->control<QLineEdit>(u"D_PASS"_s)->setPlaceholderText(QString());
    // This re-enables the save button that loadRecord turns off for a withdrawn member. It stays
    // off in view mode.
    if (QWidget *save = findChild<QPushButton *>(u"btn_Save"_s))
        save->setEnabled(mode() != DialogMode::View);
    const AppContextData &ctx = AppContext();
    // A user tied to a center gets that center preset, and the choice is locked.
    if (ctx.centerFixed()) {
        center->SetItemKey(ctx.UserCenter);
        center->setEnabled(false);
    }
    // A user tied to a member cannot change the recommender, either by typing or through the
    // look-up button.
    for (QWidget *w : {m_form->widgetOf(u"P_NO"_s), static_cast<QWidget *>(m_findP)})
        w->setEnabled(!ctx.memberFixed());
}

QString MemberDialog::proposeKey()
{
    // The proposed number is shown in the read-only number field, and input starts at the
    // recommender.
    const QString no = MemberLogic::proposeNumber(Db::main());
    set("D_NO", no);
    m_form->focus(u"P_NO"_s);
    return no;
}

bool MemberDialog::loadRecord(const QString &key)
{
    WaitCursor wait;
    const Record r = MemberLogic::load(Db::main(), key);
    // An empty record means the member was not found, and the load fails.
    if (r.isEmpty())
        return false;
    // The form has to be loaded before showResidentNo, because the unmasked case keeps the text
    // the load placed.
    m_form->load(r);
    showResidentNo(text(r, u"D_IDNO"_s));
    // never shown; an empty field keeps the stored password
    m_form->control<QLineEdit>(u"D_PASS"_s)->setPlaceholderText(u"(변경할 때만 입력)"_s);
    // A D_DELETE of "Y" marks the member as withdrawn. That disables saving here, and validate()
    // then refuses as well.
    m_withdrawn = text(r, u"D_DELETE"_s) == QLatin1String("Y");
    m_deleted->setVisible(m_withdrawn);
    if (m_withdrawn)
        findChild<QPushButton *>(u"btn_Save"_s)->setEnabled(false);
    m_audit1->setText(text(r, u"AUDIT1"_s));
    m_audit2->setText(text(r, u"AUDIT2"_s));
    // The business box can be edited only when the position code is "20".
    m_business->setEnabled(text(r, u"D_JICCODE"_s) == QLatin1String("20"));
    m_form->focus(u"D_NAME_H"_s);
    return true;
}

void MemberDialog::findRecommender(bool openPicker)
{
    runGuarded(messageCaption(), [&] {
        // With openPicker the look-up gets no text; otherwise it gets the typed number. When no
        // member comes back, all three fields keep their contents.
        const auto m = Lookup::findMemberRow(openPicker ? QString() : value("P_NO"));
        if (!m)
            return;
        set("P_NO", m->no);
        set("P_NAME_H", m->name);
        set("P_CENAME", m->centerName);
        m_form->focus(u"D_NAME_H"_s);
    });
}

void MemberDialog::checkResidentNo()
{
    runGuarded(messageCaption(), [&] {
        const QString masked = value("D_IDNO");
        // A masked field, or one with no number given, skips the checks and moves on to the date.
        if (m_idMasked || !MemberLogic::residentNoGiven(masked)) {
            m_form->focus(u"D_DATE"_s);
            return;
        }
        // If the number's own question is declined, focus returns to the number. If the duplicate
        // question is declined, the focus stays where it is.
        if (const QString q = MemberLogic::residentNoQuestion(masked); !q.isEmpty() && !MsgBox::confirm(q)) {
            m_form->focus(u"D_IDNO"_s);
            return;
        }
        if (const QString q = MemberLogic::duplicateResidentQuestion(Db::main(), masked, value("D_NO")); !q.isEmpty() && !MsgBox::confirm(q))
            return;
        set("D_MALE", MemberLogic::genderOf(masked));
        if (value("D_BIRTH").isEmpty()) {
            try {
                set("D_BIRTH", MemberLogic::birthdayOf(masked));
            } catch (const ConversionError &) {
                // a number that does not start with a date leaves the birthday empty
            }
        }
        m_form->focus(u"D_DATE"_s);
    });
}

void MemberDialog::checkLoginId()
{
    runGuarded(messageCaption(), [&] {
        // The check is given both the member's number and the typed ID. A duplicate keeps focus on
        // the ID field.
        if (Services::IsDuplicate(Services::DuplicateKind::LoginId, value("D_NO"), value("D_UID"))) {
            m_form->focus(u"D_UID"_s);
            MsgBox::info(u"로그인ID가 중복입니다."_s, messageCaption());
            return;
        }
        m_form->focus(u"D_PASS"_s);
    });
}

void MemberDialog::findAddress(bool withText) { m_form->findAddress(withText); }

// A withdrawn member never passes. While the number is masked, the field holds only masked text,
// so the stored number replaces it in the record. The checks may rewrite m_record, and a failing
// column gets focus.
bool MemberDialog::validate()
{
    if (m_withdrawn)
        return false;
    m_record = m_form->collect();
    if (m_idMasked)
        m_record.insert(u"D_IDNO"_s, m_storedIdNo);
    const Checks checks = MemberLogic::check(Db::main(), m_record, dialogMode());
    if (!runChecks(checks, [this](const QString &column) { m_form->focus(column); }))
        return false;
    // the names settled by the checks
    set("D_CENTER", text(m_record, u"D_CENTER"_s));
    set("B_CODE", text(m_record, u"B_CODE"_s));
    return true;
}

void MemberDialog::writeRecord(Connection &c)
{
    // The save returns the number it wrote, which can be a newly assigned one. afterSaved shows
    // that number and uses it as the key.
    m_saved = MemberLogic::save(c, m_record, dialogMode(), AppContext().UserNo);
}

void MemberDialog::afterSaved()
{
    set("D_NO", m_saved);
    setKey(m_saved);
    m_savedName = text(m_record, u"D_NAME_H"_s);
    set("D_PASS", QString());
    if (mode() == DialogMode::Modify)
        m_form->control<QLineEdit>(u"D_PASS"_s)->setPlaceholderText(u"(변경할 때만 입력)"_s);
}
