#include "orders/centerdialog.h"

#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"
#include "orders/centerlogic.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

CodeList fixed(std::initializer_list<const char *> items, std::initializer_list<const char *> keys)
{
    CodeList l;
    for (const char *i : items)
        l.items << s(i);
    for (const char *k : keys)
        l.keys << s(k);
    return l;
}
} // namespace

CenterDialog::CenterDialog(QWidget *parent) : EditDialog(s("FRMCENT01A"), s("센터등록"), parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(s("L_Title"));
    setTitleLabel(title);
    m_form = new Form(this, CenterLogic::fields(), messageCaption());
    using FF = FormField;
    m_form->add({
        FF::text(s("C_PNO"), s("edt_PNo")),
        FF::readOnly(s("C_PNAME"), s("edt_PName")),
        FF::readOnly(s("P_CENAME"), s("edt_PCenter")),
        FF::readOnly(s("C_CODE"), s("edt_Code")),
        FF::text(s("C_NAME"), s("edt_Name")),
        FF::text(s("C_OWN"), s("edt_Own")),
        FF::combo(s("C_JYN"), QString(), s("cb_Jyn"), [] { return fixed({"1. 창고있음", "2. 창고없음"}, {"Y", "N"}); }),
        FF::text(s("C_TEL"), s("edt_Tel")),
        FF::text(s("C_FAX"), s("edt_Fax")),
        FF::text(s("C_HP"), s("edt_Hp")),
        FF::dateOrToday(s("C_ODATE"), s("edt_ODate")),
        FF::date(s("C_CDATE"), s("edt_CDate")),
        FF::combo(s("C_ROOMYN"), QString(), s("cb_RoomYn"), [] { return fixed({"0. 있음", "1. 없음"}, {"0", "1"}); }),
        FF::combo(s("C_SEGUM"), QString(), s("cb_Segum"), [] { return fixed({"0.원천징수 처리", "1.세금계산서 처리"}, {"0", "1"}); }),
        FF::combo(s("C_CAMPYN"), QString(), s("cb_CampYn"), [] { return fixed({"0. 있음", "1. 없음"}, {"0", "1"}); }),
        FF::combo(s("C_TYPE"), QString(), s("cb_Type"), [] { return fixed({"0. 방판센터", "1. 일반센터"}, {"0", "1"}); }),
        FF::combo(s("C_LEVEL"), QString(), s("cb_Level"), [] { return CodeLists::group(s("35")); }),
        FF::text(s("C_EXTCODE"), s("edt_ExtCode")),
        FF::masked(s("C_ZIPCODE"), s("edt_Zip"), s("999-999")),
        FF::text(s("C_ADDR1"), s("edt_Addr1")),
        FF::text(s("C_ADDR2"), s("edt_Addr2")),
        FF::combo(s("C_BCODE"), s("C_BNAME"), s("cb_Bank"), [] { return CodeLists::banks(); }).typed(),
        FF::text(s("C_BIDNO"), s("edt_BankNo")),
        FF::text(s("C_BOWN"), s("edt_BankOwner")),
        FF::combo(s("C_BCODE_V"), s("C_BNAME_V"), s("cb_BankV"), [] { return CodeLists::banks(); }).typed(),
        FF::text(s("C_BIDNO_V"), s("edt_BankNoV")),
        FF::text(s("C_SNO"), s("edt_SNo")),
        FF::readOnly(s("C_SNAME"), s("edt_SName")),
        FF::text(s("C_JUNGCD"), s("edt_JungCd")),
        FF::readOnly(s("C_JUNGNAME"), s("edt_JungName")),
        FF::text(s("C_JISACD"), s("edt_JisaCd")),
        FF::readOnly(s("C_JISANAME"), s("edt_JisaName")),
        FF::text(s("C_CO_ID"), s("edt_CoId")),
        FF::text(s("C_CO_NAME"), s("edt_CoName")),
        FF::text(s("C_CO_CAP"), s("edt_CoCap")),
        FF::text(s("C_CO_UPTAE"), s("edt_CoUptae")),
        FF::text(s("C_CO_JONG"), s("edt_CoJong")),
        FF::text(s("C_CO_ADDR"), s("edt_CoAddr")),
        FF::date(s("C_CO_IDATE"), s("edt_CoIdate")),
    });
    auto *findHeadButton = Ui::button(this, "btn_FindP", s("찾기"));
    auto *copyHeadButton = Ui::button(this, "btn_CopyMember", s("회원자료가져오기"));
    auto *findZip = Ui::button(this, "btn_FindZip", s("찾기"));
    m_form->attach(s("C_PNO"), findHeadButton);
    m_form->attach(s("C_ZIPCODE"), findZip);
    const struct
    {
        const char *code, *name, *button;
    } centers[] = {{"C_SNO", "C_SNAME", "btn_FindS"}, {"C_JUNGCD", "C_JUNGNAME", "btn_FindJung"}, {"C_JISACD", "C_JISANAME", "btn_FindJisa"}};
    for (const auto &ct : centers) {
        auto *b = Ui::button(this, ct.button, s("찾기"));
        m_form->attach(s(ct.code), b);
        m_form->attach(s(ct.code), m_form->widgetOf(s(ct.name)));
        const char *code = ct.code, *name = ct.name;
        connect(b, &QPushButton::clicked, this, [this, code, name] { findCenter(code, name, false); });
        auto *edit = m_form->control<QLineEdit>(s(code));
        connect(edit, &QLineEdit::textEdited, this, [this, name] { m_form->setValue(s(name), QString()); });
        FieldNav::NextPos(edit, [this, code, name] { findCenter(code, name, false); });
        FieldNav::NextReturn(edit, [this, code, name] { findCenter(code, name, true); });
    }

    // Center on the left, head, line and business on the right.
    auto *left = new QGroupBox(s("센터"), this);
    auto *lg = new QGridLayout(left);
    m_form->row({s("C_CODE")}, lg).row({s("C_NAME")}, lg).row({s("C_OWN")}, lg).row({s("C_JYN")}, lg)
        .row({s("C_TEL")}, lg).row({s("C_FAX")}, lg).row({s("C_HP")}, lg).row({s("C_ODATE")}, lg).row({s("C_CDATE")}, lg)
        .row({s("C_ROOMYN")}, lg).row({s("C_SEGUM")}, lg).row({s("C_CAMPYN")}, lg).row({s("C_TYPE")}, lg).row({s("C_LEVEL")}, lg)
        .row({s("C_EXTCODE")}, lg).row({s("C_ZIPCODE")}, lg).row({s("C_ADDR1")}, lg).row({s("C_ADDR2")}, lg)
        .row({s("C_BCODE")}, lg).row({s("C_BIDNO")}, lg).row({s("C_BOWN")}, lg).row({s("C_BCODE_V")}, lg).row({s("C_BIDNO_V")}, lg);
    m_memberPanel = Ui::named(new QGroupBox(s("센터장"), this), "P_Member");
    auto *mg = new QGridLayout(m_memberPanel);
    m_form->row({s("C_PNO")}, mg).row({s("C_PNAME")}, mg).row({s("P_CENAME")}, mg);
    mg->addWidget(copyHeadButton, 3, 1, 1, 3, Qt::AlignRight);
    m_centerPanel = Ui::named(new QGroupBox(s("추천/관리"), this), "P_Center");
    auto *cg = new QGridLayout(m_centerPanel);
    m_form->row({s("C_SNO")}, cg).row({s("C_JUNGCD")}, cg).row({s("C_JISACD")}, cg);
    auto *business = Ui::named(new QGroupBox(s("사업자"), this), "P_Business");
    auto *bg = new QGridLayout(business);
    m_form->row({s("C_CO_ID")}, bg).row({s("C_CO_NAME")}, bg).row({s("C_CO_CAP")}, bg).row({s("C_CO_UPTAE")}, bg)
        .row({s("C_CO_JONG")}, bg).row({s("C_CO_ADDR")}, bg).row({s("C_CO_IDATE")}, bg);
    m_form->labelOf(s("P_CENAME"))->setText(s("센 터 명"));
    for (const char *n : {"C_SNAME", "C_JUNGNAME", "C_JISANAME"})
        m_form->widgetOf(s(n))->setMinimumWidth(110);
    auto *right = new QVBoxLayout;
    right->addWidget(m_memberPanel);
    right->addWidget(m_centerPanel);
    right->addWidget(business);
    right->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(left, 1);
    body->addLayout(right, 1);
    QHBoxLayout *buttons = standardButtons();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(body, 1);
    lay->addLayout(buttons);
    resize(900, 720);

    // Look-ups.
    auto *pno = m_form->control<QLineEdit>(s("C_PNO"));
    connect(findHeadButton, &QPushButton::clicked, this, [this] { findHead(false); });
    connect(copyHeadButton, &QPushButton::clicked, this, &CenterDialog::copyHead);
    connect(pno, &QLineEdit::textEdited, this, [this] {
        m_form->setValue(s("C_PNAME"), QString());
        m_form->setValue(s("P_CENAME"), QString());
    });
    FieldNav::NextPos(pno, [this] { findHead(false); });
    FieldNav::NextReturn(pno, [this] { findHead(true); });
    connect(findZip, &QPushButton::clicked, this, [this] { findAddress(false); });
    auto *zip = m_form->control<TMaskEditQel>(s("C_ZIPCODE"));
    FieldNav::NextPos(zip, [this] { findAddress(false); });
    FieldNav::NextReturn(zip, [this, zip] {
        if (zip->isBlank())
            findAddress(false);
        else
            m_form->focus(s("C_ADDR1"));
    });
    QWidget *addr1 = m_form->widgetOf(s("C_ADDR1"));
    FieldNav::NextPos(addr1, [this] { findAddress(false); });
    FieldNav::NextReturn(addr1, [this] { findAddress(true); });
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(s("C_CO_ADDR")), [save] { save->setFocus(); });
    for (const char *c : {"C_NAME", "C_OWN", "C_TEL", "C_FAX", "C_HP", "C_ODATE", "C_CDATE", "C_EXTCODE", "C_ADDR2", "C_BIDNO",
                          "C_BOWN", "C_BIDNO_V", "C_CO_ID", "C_CO_NAME", "C_CO_CAP", "C_CO_UPTAE", "C_CO_JONG", "C_CO_IDATE"})
        FieldNav::NextReturn(m_form->widgetOf(s(c)));
}

bool CenterDialog::openOwnCenter(QWidget *parent)
{
    const QString own = AppContext().UserCenter;
    bool exists = false;
    runGuarded(s("센터"), [&] { exists = !own.isEmpty() && !CenterLogic::load(Db::main(), own).isEmpty(); });
    if (!exists) {
        MsgBox::info(s("센터 정보가 없습니다: ") + (own.isEmpty() ? s("(센터 없음)") : own), s("센터"));
        return false;
    }
    CenterDialog d(parent);
    d.setup(DialogMode::Modify, own);
    d.exec();
    return true;
}

void CenterDialog::applyEdition()
{
    // A center keeps its own data; head office keeps the rest.
    const bool center = AppContext().centerFixed();
    m_memberPanel->setEnabled(!center);
    m_centerPanel->setEnabled(!center);
    for (const char *c : {"C_BCODE_V", "C_BIDNO_V", "C_JYN", "C_SEGUM", "C_LEVEL", "C_TYPE"})
        m_form->widgetOf(s(c))->setEnabled(!center);
    m_form->widgetOf(s("C_EXTCODE"))->setVisible(!center);
    m_form->labelOf(s("C_EXTCODE"))->setVisible(!center);
    for (const char *b : {"btn_Prev", "btn_Next"})
        findChild<QPushButton *>(s(b))->setVisible(!center);
}

void CenterDialog::clearInputs()
{
    runGuarded(messageCaption(), [this] { m_form->fill(); });
    EditDialog::clearInputs();
    runGuarded(messageCaption(), [this] { m_form->load(CenterLogic::blank(Db::main())); });
    applyEdition();
}

QString CenterDialog::proposeKey()
{
    QString code;
    runGuarded(messageCaption(), [&] { code = CenterLogic::nextCode(Db::main()); });
    m_form->setValue(s("C_CODE"), code);
    m_form->focus(s("C_PNO"));
    return code;
}

bool CenterDialog::loadRecord(const QString &key)
{
    const Record r = CenterLogic::load(Db::main(), key);
    if (r.isEmpty())
        return false;
    m_form->load(r);
    m_form->focus(s("C_NAME"));
    return true;
}

void CenterDialog::findHead(bool typed)
{
    runGuarded(messageCaption(), [&] {
        const auto m = Lookup::findMemberRow(typed ? m_form->control<QLineEdit>(s("C_PNO"))->text() : QString());
        if (!m)
            return;
        Record r = m_form->collect();
        if (CenterLogic::pickHead(Db::main(), m->no, r, mode() == 0))
            m_form->load(r);
        m_form->focus(s("C_NAME"));
    });
}

void CenterDialog::copyHead()
{
    runGuarded(messageCaption(), [&] {
        Record r = m_form->collect();
        if (text(r, s("C_PNO")).isEmpty() || !CenterLogic::pickHead(Db::main(), text(r, s("C_PNO")), r, true)) {
            MsgBox::info(s("센터장의 회원No를 정확히 입력하세요."), messageCaption());
            m_form->focus(s("C_PNO"));
            return;
        }
        m_form->load(r);
    });
}

void CenterDialog::findCenter(const char *codeColumn, const char *nameColumn, bool typed)
{
    runGuarded(messageCaption(), [&] {
        const QString code = Lookup::FindCenter(typed ? m_form->control<QLineEdit>(s(codeColumn))->text() : QString());
        if (code.isEmpty())
            return;
        m_form->setValue(s(codeColumn), AppContext().Lookup[1]);
        m_form->setValue(s(nameColumn), AppContext().Lookup[2]);
        focusNextChild();
    });
}

void CenterDialog::findAddress(bool withText)
{
    runGuarded(messageCaption(), [&] {
        const auto a = Lookup::findAddressRow(withText ? m_form->control<QLineEdit>(s("C_ADDR1"))->text() : QString());
        if (!a)
            return;
        m_form->setValue(s("C_ZIPCODE"), a->code);
        m_form->setValue(s("C_ADDR1"), a->address);
        m_form->focus(s("C_ADDR2"));
    });
}

bool CenterDialog::validate()
{
    m_record = m_form->collect();
    return runChecks(CenterLogic::check(Db::main(), m_record, dialogMode()), [this](const QString &column) { m_form->focus(column); });
}

void CenterDialog::writeRecord(Connection &c)
{
    m_record.insert(s("C_CODE"), CenterLogic::save(c, m_record, dialogMode(), AppContext().UserNo));
}

void CenterDialog::afterSaved()
{
    setKey(text(m_record, s("C_CODE")));
    m_savedName = text(m_record, s("C_NAME"));
}
