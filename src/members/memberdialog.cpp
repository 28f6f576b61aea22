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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

MemberDialog::MemberDialog(QWidget *parent) : EditDialog(s("FRMDIST01A"), s("회원(HM)등록"), parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(s("L_Title"));
    setTitleLabel(title);
    m_form = new Form(this, MemberLogic::fields(), messageCaption());
    using FF = FormField;
    // In tab order.
    m_form->add({
        FF::text(s("P_NO"), s("edt_PNo")),
        FF::readOnly(s("P_NAME_H"), s("edt_PName")),
        FF::readOnly(s("P_CENAME"), s("edt_PCenter")).labelled(s("센 터 명")),
        FF::readOnly(s("D_NO"), s("edt_No")),
        FF::text(s("D_NAME_H"), s("edt_Name")),
        FF::combo(s("D_CENTER"), s("D_CENAME"), s("cb_Center"), [] { return CodeLists::centers(); }).typed(),
        FF::combo(s("D_JICCODE"), s("D_JICNAME"), s("cb_Jic"), [] { return CodeLists::positions(); }),
        FF::masked(s("D_IDNO"), s("edt_IdNo"), s("999999-9999999")),
        FF::dateOrToday(s("D_DATE"), s("edt_Date")),
        FF::text(s("D_UID"), s("edt_Uid")),
        FF::check(s("D_USEYN"), s("chk_UseYn"), s("사용")),
        FF::password(s("D_PASS"), s("edt_Pass")),
        FF::text(s("D_TEL"), s("edt_Tel")),
        FF::text(s("D_HP"), s("edt_Hp")),
        FF::date(s("D_BIRTH"), s("edt_Birth")),
        FF::radio(s("D_BIRTH_IS"), {{s("rb_Solar"), s("양"), s("1")}, {s("rb_Lunar"), s("음"), s("2")}}),
        FF::radio(s("D_MALE"), {{s("rb_Male"), s("남"), s("1")}, {s("rb_Female"), s("여"), s("2")}}),
        FF::masked(s("D_POST"), s("edt_Post"), s("999-999")),
        FF::text(s("D_ADDR1"), s("edt_Addr1")),
        FF::text(s("D_ADDR2"), s("edt_Addr2")),
        FF::text(s("D_EMAIL"), s("edt_Email")),
        FF::text(s("D_REM"), s("edt_Rem")),
        FF::combo(s("B_CODE"), s("B_NAME"), s("cb_Bank"), [] { return CodeLists::banks(); }).typed(),
        FF::text(s("B_IDNO"), s("edt_BankNo")),
        FF::text(s("B_OWNER"), s("edt_BankOwner")),
        // Business panel: kept through the clearing, hidden in this edition.
        FF::masked(s("D_CO_ID"), s("edt_CoId"), s("999-99-99999")),
        FF::text(s("D_CO_NAME"), s("edt_CoName")).keep(),
        FF::text(s("D_CO_CAP"), s("edt_CoCap")).keep(),
        FF::text(s("D_CO_ADDR"), s("edt_CoAddr")).keep(),
        FF::text(s("D_CO_UPTAE"), s("edt_CoUptae")).keep(),
        FF::text(s("D_CO_JONG"), s("edt_CoJong")).keep(),
        FF::date(s("D_CO_IDATE"), s("edt_CoIdate")).keep(),
    });
    m_form->control<QWidget>(s("D_JICCODE"))->setEnabled(false);
    m_findP = Ui::button(this, "btn_FindP", s("찾기"));
    m_findAddr = Ui::button(this, "btn_FindAddr", s("찾기"));
    m_form->attach(s("P_NO"), m_findP);
    m_form->attach(s("D_UID"), m_form->widgetOf(s("D_USEYN")));
    m_form->attach(s("D_BIRTH"), m_form->widgetOf(s("D_BIRTH_IS")));
    m_form->attach(s("D_POST"), m_findAddr);
    m_form->row({s("P_NO"), s("P_NAME_H")})
        .row({s("P_CENAME"), s("D_NO")})
        .row({s("D_NAME_H"), s("D_CENTER")})
        .row({s("D_JICCODE"), s("D_IDNO")})
        .row({s("D_DATE"), s("D_UID")})
        .row({s("D_PASS"), s("D_TEL")})
        .row({s("D_HP"), s("D_BIRTH")})
        .row({s("D_MALE"), s("D_POST")})
        .row({s("D_ADDR1")})
        .row({s("D_ADDR2")})
        .row({s("D_EMAIL")})
        .row({s("D_REM")})
        .row({s("B_CODE"), s("B_IDNO")})
        .row({s("B_OWNER")});
    m_business = Ui::named(new QGroupBox(s("사업자"), this), "P_Business");
    auto *bg = new QGridLayout(m_business);
    m_form->row({s("D_CO_ID"), s("D_CO_NAME")}, bg).row({s("D_CO_CAP"), s("D_CO_ADDR")}, bg)
        .row({s("D_CO_UPTAE"), s("D_CO_JONG")}, bg).row({s("D_CO_IDATE")}, bg);
    m_business->hide();

    m_deleted = Ui::named(new QLabel(s("탈퇴"), this), "L_Delete");
    m_deleted->setStyleSheet(s("color:#C00000; font-weight:bold; font-size:16px;"));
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
    auto *pno = m_form->control<QLineEdit>(s("P_NO"));
    connect(m_findP, &QPushButton::clicked, this, [this] { findRecommender(true); });
    connect(pno, &QLineEdit::textEdited, this, [this] {
        set("P_NAME_H", {});
        set("P_CENAME", {});
    });
    FieldNav::NextPos(pno, [this] { findRecommender(true); });
    FieldNav::NextReturn(pno, [this] { findRecommender(false); });
    FieldNav::NextReturn(m_form->widgetOf(s("D_IDNO")), [this] { checkResidentNo(); });
    FieldNav::NextReturn(m_form->widgetOf(s("D_UID")), [this] { checkLoginId(); });
    m_form->addressLookup(s("D_POST"), s("D_ADDR1"), s("D_ADDR2"), m_findAddr);
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(s("B_IDNO")), [save] { save->setFocus(); });
    FieldNav::NextReturn(m_form->widgetOf(s("D_CO_ADDR")), [save] { save->setFocus(); });
    for (const char *c : {"D_NAME_H", "D_DATE", "D_PASS", "D_TEL", "D_HP", "D_BIRTH", "D_ADDR2", "D_EMAIL", "D_REM", "B_OWNER"})
        FieldNav::NextReturn(m_form->widgetOf(s(c)));
    runGuarded(messageCaption(), [this] { m_form->fill(); });
}

QString MemberDialog::value(const char *column) const { return text(m_form->collect(), s(column)); }
void MemberDialog::set(const char *column, const QString &v) { m_form->setValue(s(column), v); }

void MemberDialog::clearInputs()
{
    EditDialog::clearInputs();
    auto *center = m_form->control<TComboBoxQel>(s("D_CENTER"));
    center->setCurrentIndex(-1);
    center->setEditText(QString());
    // A new member's defaults; the business fields keep what they hold.
    const Record blank = MemberLogic::blank(Db::main());
    for (auto it = blank.cbegin(); it != blank.cend(); ++it)
        m_form->setValue(it.key(), it.value().toString());
    m_deleted->hide();
    m_audit1->clear();
    m_audit2->clear();
    m_withdrawn = false;
    m_form->control<QLineEdit>(s("D_PASS"))->setPlaceholderText(QString());
    if (QWidget *save = findChild<QPushButton *>(s("btn_Save")))
        save->setEnabled(mode() != 2);
    const AppContextData &ctx = AppContext();
    if (ctx.centerFixed()) {
        center->SetItemKey(ctx.UserCenter);
        center->setEnabled(false);
    }
    for (QWidget *w : {m_form->widgetOf(s("P_NO")), static_cast<QWidget *>(m_findP)})
        w->setEnabled(!ctx.memberFixed());
}

QString MemberDialog::proposeKey()
{
    const QString no = MemberLogic::proposeNumber(Db::main());
    set("D_NO", no);
    m_form->focus(s("P_NO"));
    return no;
}

bool MemberDialog::loadRecord(const QString &key)
{
    WaitCursor wait;
    const Record r = MemberLogic::load(Db::main(), key);
    if (r.isEmpty())
        return false;
    m_form->load(r);
    // never shown; an empty field keeps the stored password
    m_form->control<QLineEdit>(s("D_PASS"))->setPlaceholderText(s("(변경할 때만 입력)"));
    m_withdrawn = text(r, s("D_DELETE")) == QLatin1String("Y");
    m_deleted->setVisible(m_withdrawn);
    if (m_withdrawn)
        findChild<QPushButton *>(s("btn_Save"))->setEnabled(false);
    m_audit1->setText(text(r, s("AUDIT1")));
    m_audit2->setText(text(r, s("AUDIT2")));
    m_business->setEnabled(text(r, s("D_JICCODE")) == QLatin1String("20"));
    m_form->focus(s("D_NAME_H"));
    return true;
}

void MemberDialog::findRecommender(bool openPicker)
{
    runGuarded(messageCaption(), [&] {
        const auto m = Lookup::findMemberRow(openPicker ? QString() : value("P_NO"));
        if (!m)
            return;
        set("P_NO", m->no);
        set("P_NAME_H", m->name);
        set("P_CENAME", m->centerName);
        m_form->focus(s("D_NAME_H"));
    });
}

void MemberDialog::checkResidentNo()
{
    runGuarded(messageCaption(), [&] {
        const QString masked = value("D_IDNO");
        if (!MemberLogic::residentNoGiven(masked)) {
            m_form->focus(s("D_DATE"));
            return;
        }
        if (const QString q = MemberLogic::residentNoQuestion(masked); !q.isEmpty() && !MsgBox::confirm(q)) {
            m_form->focus(s("D_IDNO"));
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
        m_form->focus(s("D_DATE"));
    });
}

void MemberDialog::checkLoginId()
{
    runGuarded(messageCaption(), [&] {
        if (Services::IsDuplicate(Services::DuplicateKind::LoginId, value("D_NO"), value("D_UID"))) {
            m_form->focus(s("D_UID"));
            MsgBox::info(s("로그인ID가 중복입니다."), messageCaption());
            return;
        }
        m_form->focus(s("D_PASS"));
    });
}

void MemberDialog::findAddress(bool withText) { m_form->findAddress(withText); }

bool MemberDialog::validate()
{
    if (m_withdrawn)
        return false;
    m_record = m_form->collect();
    const Checks checks = MemberLogic::check(Db::main(), m_record, dialogMode());
    if (!runChecks(checks, [this](const QString &column) { m_form->focus(column); }))
        return false;
    // the names settled by the checks
    set("D_CENTER", text(m_record, s("D_CENTER")));
    set("B_CODE", text(m_record, s("B_CODE")));
    return true;
}

void MemberDialog::writeRecord(Connection &c)
{
    m_saved = MemberLogic::save(c, m_record, dialogMode(), AppContext().UserNo);
}

void MemberDialog::afterSaved()
{
    set("D_NO", m_saved);
    setKey(m_saved);
    m_savedName = text(m_record, s("D_NAME_H"));
    set("D_PASS", QString());
    if (mode() == 1)
        m_form->control<QLineEdit>(s("D_PASS"))->setPlaceholderText(s("(변경할 때만 입력)"));
}
