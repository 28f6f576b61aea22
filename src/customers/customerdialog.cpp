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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

CustomerDialog::CustomerDialog(QWidget *parent) : EditDialog(s("FRMACCT01A"), s("고객등록"), parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(s("L_Title"));
    setTitleLabel(title);
    m_form = new Form(this, CustomerLogic::fields(), messageCaption());
    using FF = FormField;
    // In tab order; the radio buttons keep their state through every reset.
    m_form->add({
        FF::text(s("P_NO"), s("edt_P_No")),
        FF::readOnly(s("P_NAME_H"), s("edt_P_Name_h")),
        FF::combo(s("D_CENTER"), s("D_CENAME"), s("cb_Center"), [] { return CodeLists::centers(); }).typed(),
        FF::readOnly(s("D_NO"), s("edt_Code")),
        FF::text(s("D_NAME_H"), s("edt_Name")),
        FF::combo(s("D_GUBUN"), QString(), s("cb_D_Gubun"), [] { return CodeLists::group(s("32")); }),
        FF::dateOrToday(s("D_DATE"), s("edt_D_Date")),
        FF::text(s("D_TEL"), s("edt_D_Tel")),
        FF::text(s("D_HP"), s("edt_D_HP")),
        FF::date(s("D_BIRTH"), s("edt_D_Birth")),
        FF::radio(s("D_BIRTH_IS"), {{s("rb_Solar"), s("양"), s("1")}, {s("rb_Lunar"), s("음"), s("2")}}),
        FF::radio(s("D_MALE"), {{s("rb_Male"), s("남"), s("1")}, {s("rb_Female"), s("여"), s("2")}}),
        FF::masked(s("D_POST"), s("edt_Post"), s("999-999")),
        FF::text(s("D_ADDR1"), s("edt_Addr1")),
        FF::text(s("D_ADDR2"), s("edt_Addr2")),
        FF::text(s("D_EMAIL"), s("edt_D_Email")),
        FF::text(s("D_REM"), s("edt_D_Rem")),
    });
    m_form->control<QLineEdit>(s("D_NAME_H"))->setMaxLength(20);
    set("D_MALE", s("2"));
    set("D_BIRTH_IS", s("2"));
    m_findP = Ui::button(this, "btn_FindP", s("찾기"));
    m_findAddr = Ui::button(this, "btn_FindAddr", s("찾기"));
    m_form->attach(s("P_NO"), m_findP);
    m_form->attach(s("D_BIRTH"), m_form->widgetOf(s("D_BIRTH_IS")));
    m_form->attach(s("D_POST"), m_findAddr);
    m_form->row({s("P_NO"), s("P_NAME_H")})
        .row({s("D_CENTER"), s("D_NO")})
        .row({s("D_NAME_H"), s("D_GUBUN")})
        .row({s("D_DATE"), s("D_TEL")})
        .row({s("D_HP"), s("D_BIRTH")})
        .row({s("D_MALE"), s("D_POST")})
        .row({s("D_ADDR1")})
        .row({s("D_ADDR2")})
        .row({s("D_EMAIL")})
        .row({s("D_REM")});

    m_audit1 = Ui::named(new QLabel(this), "L_Audit1");
    m_audit2 = Ui::named(new QLabel(this), "L_Audit2");
    auto *audits = new QVBoxLayout;
    audits->addWidget(m_audit1);
    audits->addWidget(m_audit2);
    QHBoxLayout *buttons = standardButtons();
    buttons->insertLayout(0, audits);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addStretch();
    lay->addLayout(buttons);
    resize(680, 400);

    // What Enter and F1 do in the fields; elsewhere Enter moves on.
    auto *pno = m_form->control<QLineEdit>(s("P_NO"));
    connect(m_findP, &QPushButton::clicked, this, [this] { findMember(false); });
    // any change of the number forgets the member's name and center
    connect(pno, &QLineEdit::textChanged, this, [this] {
        set("P_NAME_H", {});
        auto *center = m_form->control<TComboBoxQel>(s("D_CENTER"));
        center->setCurrentIndex(-1);
        center->setEditText(QString());
    });
    FieldNav::NextPos(pno, [this] { findMember(false); });
    FieldNav::NextReturn(pno, [this] { findMember(true); });
    m_form->addressLookup(s("D_POST"), s("D_ADDR1"), s("D_ADDR2"), m_findAddr);
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(s("D_REM")), [save] {
        if (save->isVisible())
            save->setFocus();
    });
    for (const char *c : {"D_NAME_H", "D_DATE", "D_TEL", "D_HP", "D_BIRTH", "D_ADDR2", "D_EMAIL"})
        FieldNav::NextReturn(m_form->widgetOf(s(c)));
    runGuarded(messageCaption(), [this] { m_form->fill(); });
}

QString CustomerDialog::value(const char *column) const { return text(m_form->collect(), s(column)); }
void CustomerDialog::set(const char *column, const QString &v) { m_form->setValue(s(column), v); }

void CustomerDialog::focusFirst() { m_form->focus(AppContext().memberFixed() ? s("D_NAME_H") : s("P_NO")); }

void CustomerDialog::clearInputs()
{
    EditDialog::clearInputs();
    set("D_DATE", Helpers::TodayText());
    m_audit1->clear();
    m_audit2->clear();
    if (QWidget *save = findChild<QPushButton *>(s("btn_Save")))
        save->setEnabled(mode() != 2);
    const AppContextData &ctx = AppContext();
    auto *center = m_form->control<TComboBoxQel>(s("D_CENTER"));
    if (ctx.LoginMode == QLatin1String("1")) {
        center->SetItemKey(ctx.UserCenter);
        center->setEnabled(false);
    }
    if (ctx.memberFixed()) {
        // a member registers its own customers
        runGuarded(messageCaption(), [&] {
            if (const auto m = Lookup::findMemberRow(ctx.UserNo)) {
                set("P_NO", m->no);
                set("P_NAME_H", m->name);
                center->SetItemKey(m->center);
            }
        });
    }
    for (QWidget *w : {m_form->widgetOf(s("P_NO")), static_cast<QWidget *>(m_findP)})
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
    if (r.isEmpty())
        return false;
    m_form->load(r); // the number first: its change empties the name and center set after it
    if (text(r, s("D_CENTER")).isEmpty()) {
        auto *center = m_form->control<TComboBoxQel>(s("D_CENTER"));
        center->setCurrentIndex(-1);
        center->setEditText(QString());
    }
    m_audit1->setText(text(r, s("AUDIT1")));
    m_audit2->setText(text(r, s("AUDIT2")));
    m_form->focus(s("D_NAME_H"));
    return true;
}

void CustomerDialog::findMember(bool withText)
{
    runGuarded(messageCaption(), [&] {
        const auto m = Lookup::findMemberRow(withText ? value("P_NO") : QString());
        if (!m)
            return;
        set("P_NO", m->no); // the number before the name: its change empties the name
        set("P_NAME_H", m->name);
        m_form->control<TComboBoxQel>(s("D_CENTER"))->SetItemKey(m->center);
        m_form->focus(s("D_NAME_H"));
    });
}

void CustomerDialog::findAddress(bool withText) { m_form->findAddress(withText); }

bool CustomerDialog::validate()
{
    m_record = m_form->collect();
    const Checks checks = CustomerLogic::check(Db::main(), m_record);
    return runChecks(checks, [this](const QString &column) {
        if (QWidget *w = m_form->widgetOf(column); w && w->isEnabled())
            m_form->focus(column);
    });
}

void CustomerDialog::writeRecord(Connection &c) { m_saved = CustomerLogic::save(c, m_record, dialogMode(), AppContext().UserNo); }

void CustomerDialog::afterSaved()
{
    set("D_NO", m_saved);
    setKey(m_saved);
    m_savedName = text(m_record, s("D_NAME_H"));
}
