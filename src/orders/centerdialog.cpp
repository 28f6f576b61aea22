/*
 * Builds and runs the center registration dialog on the shared EditDialog. A Form maps CENTER
 * columns to named widgets, while look-up buttons and Enter keys fill the head member, three
 * related centers and the address. CenterLogic supplies the blank record, next code, load, checks
 * and save. EditDialog drives the overrides here: clearInputs() and proposeKey() for a new center,
 * loadRecord() for an existing one, then validate(), writeRecord() and afterSaved() when saving;
 * the record collected in validate() is the one written. applyEdition() locks head-office fields
 * for a user bound to a center.
 */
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

using namespace Qt::StringLiterals;

namespace {

// Builds a CodeList from parallel lists of shown items and stored keys, where the i-th item stands
// for the i-th key, e.g. "1. 창고있음" for "Y".
CodeList fixed(std::initializer_list<const char *> items, std::initializer_list<const char *> keys)
{
    CodeList l;
    for (const char *i : items)
        l.items << QString::fromUtf8(i);
    for (const char *k : keys)
        l.keys << QString::fromUtf8(k);
    return l;
}
} // namespace

CenterDialog::CenterDialog(QWidget *parent) : EditDialog(u"FRMCENT01A"_s, u"센터등록"_s, parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(u"L_Title"_s);
    setTitleLabel(title);
    m_form = new Form(this, CenterLogic::fields(), messageCaption());
    using FF = FormField;
    m_form->add({
        FF::text(u"C_PNO"_s, u"edt_PNo"_s),
        FF::readOnly(u"C_PNAME"_s, u"edt_PName"_s),
        FF::readOnly(u"P_CENAME"_s, u"edt_PCenter"_s),
        FF::readOnly(u"C_CODE"_s, u"edt_Code"_s),
        FF::text(u"C_NAME"_s, u"edt_Name"_s),
        FF::text(u"C_OWN"_s, u"edt_Own"_s),
        FF::combo(u"C_JYN"_s, QString(), u"cb_Jyn"_s, [] { return fixed({"1. 창고있음", "2. 창고없음"}, {"Y", "N"}); }),
        FF::text(u"C_TEL"_s, u"edt_Tel"_s),
        FF::text(u"C_FAX"_s, u"edt_Fax"_s),
        FF::text(u"C_HP"_s, u"edt_Hp"_s),
        FF::dateOrToday(u"C_ODATE"_s, u"edt_ODate"_s),
        FF::date(u"C_CDATE"_s, u"edt_CDate"_s),
        FF::combo(u"C_ROOMYN"_s, QString(), u"cb_RoomYn"_s, [] { return fixed({"0. 있음", "1. 없음"}, {"0", "1"}); }),
        FF::combo(u"C_SEGUM"_s, QString(), u"cb_Segum"_s, [] { return fixed({"0.원천징수 처리", "1.세금계산서 처리"}, {"0", "1"}); }),
        FF::combo(u"C_CAMPYN"_s, QString(), u"cb_CampYn"_s, [] { return fixed({"0. 있음", "1. 없음"}, {"0", "1"}); }),
        FF::combo(u"C_TYPE"_s, QString(), u"cb_Type"_s, [] { return fixed({"0. 방판센터", "1. 일반센터"}, {"0", "1"}); }),
        FF::combo(u"C_LEVEL"_s, QString(), u"cb_Level"_s, [] { return CodeLists::group(u"35"_s); }),
        FF::text(u"C_EXTCODE"_s, u"edt_ExtCode"_s),
        FF::masked(u"C_ZIPCODE"_s, u"edt_Zip"_s, u"999-999"_s),
        FF::text(u"C_ADDR1"_s, u"edt_Addr1"_s),
        FF::text(u"C_ADDR2"_s, u"edt_Addr2"_s),
        FF::combo(u"C_BCODE"_s, u"C_BNAME"_s, u"cb_Bank"_s, [] { return CodeLists::banks(); }).typed(),
        FF::text(u"C_BIDNO"_s, u"edt_BankNo"_s),
        FF::text(u"C_BOWN"_s, u"edt_BankOwner"_s),
        FF::combo(u"C_BCODE_V"_s, u"C_BNAME_V"_s, u"cb_BankV"_s, [] { return CodeLists::banks(); }).typed(),
        FF::text(u"C_BIDNO_V"_s, u"edt_BankNoV"_s),
        FF::text(u"C_SNO"_s, u"edt_SNo"_s),
        FF::readOnly(u"C_SNAME"_s, u"edt_SName"_s),
        FF::text(u"C_JUNGCD"_s, u"edt_JungCd"_s),
        FF::readOnly(u"C_JUNGNAME"_s, u"edt_JungName"_s),
        FF::text(u"C_JISACD"_s, u"edt_JisaCd"_s),
        FF::readOnly(u"C_JISANAME"_s, u"edt_JisaName"_s),
        FF::text(u"C_CO_ID"_s, u"edt_CoId"_s),
        FF::text(u"C_CO_NAME"_s, u"edt_CoName"_s),
        FF::text(u"C_CO_CAP"_s, u"edt_CoCap"_s),
        FF::text(u"C_CO_UPTAE"_s, u"edt_CoUptae"_s),
        FF::text(u"C_CO_JONG"_s, u"edt_CoJong"_s),
        FF::text(u"C_CO_ADDR"_s, u"edt_CoAddr"_s),
        FF::date(u"C_CO_IDATE"_s, u"edt_CoIdate"_s),
    });
    auto *findHeadButton = Ui::button(this, "btn_FindP", u"찾기"_s);
    auto *copyHeadButton = Ui::button(this, "btn_CopyMember", u"회원자료가져오기"_s);
    auto *findZip = Ui::button(this, "btn_FindZip", u"찾기"_s);
    m_form->attach(u"C_PNO"_s, findHeadButton);
    m_form->attach(u"C_ZIPCODE"_s, findZip);
    // Three code/name pairs of related centers get the same wiring: a find button and the name
    // field attached beside the code, and look-ups started by the button, by moving on, or by
    // Enter.
    const struct
    {
        const char *code, *name, *button;
    } centers[] = {{"C_SNO", "C_SNAME", "btn_FindS"}, {"C_JUNGCD", "C_JUNGNAME", "btn_FindJung"}, {"C_JISACD", "C_JISANAME", "btn_FindJisa"}};
    for (const auto &ct : centers) {
        auto *b = Ui::button(this, ct.button, u"찾기"_s);
        m_form->attach(QString::fromUtf8(ct.code), b);
        m_form->attach(QString::fromUtf8(ct.code), m_form->widgetOf(QString::fromUtf8(ct.name)));
        // The pointers refer to string literals, so the lambdas can keep them after the loop ends.
        const char *code = ct.code, *name = ct.name;
        connect(b, &QPushButton::clicked, this, [this, code, name] { findCenter(code, name, false); });
        auto *edit = m_form->control<QLineEdit>(QString::fromUtf8(code));
        // Editing a code clears its name, so a name never stays beside a code it was not looked up
        // for.
        connect(edit, &QLineEdit::textEdited, this, [this, name] { m_form->setValue(QString::fromUtf8(name), QString()); });
        // Moving on searches without the typed text, while Enter searches with it (typed = true).
        FieldNav::NextPos(edit, [this, code, name] { findCenter(code, name, false); });
        FieldNav::NextReturn(edit, [this, code, name] { findCenter(code, name, true); });
    }

    // Center on the left, head, line and business on the right.
    auto *left = new QGroupBox(u"센터"_s, this);
    auto *lg = new QGridLayout(left);
    // two fields a row in the order Enter takes them, so that the dialog
    // fits a screen of 768 lines
    m_form->row({u"C_CODE"_s, u"C_NAME"_s}, lg).row({u"C_OWN"_s, u"C_JYN"_s}, lg).row({u"C_TEL"_s, u"C_FAX"_s}, lg).row({u"C_HP"_s}, lg)
        .row({u"C_ODATE"_s, u"C_CDATE"_s}, lg).row({u"C_ROOMYN"_s, u"C_SEGUM"_s}, lg).row({u"C_CAMPYN"_s, u"C_TYPE"_s}, lg)
        .row({u"C_LEVEL"_s, u"C_EXTCODE"_s}, lg).row({u"C_ZIPCODE"_s}, lg).row({u"C_ADDR1"_s}, lg).row({u"C_ADDR2"_s}, lg)
        .row({u"C_BCODE"_s, u"C_BIDNO"_s}, lg).row({u"C_BOWN"_s}, lg).row({u"C_BCODE_V"_s, u"C_BIDNO_V"_s}, lg);
    // An empty stretching row under the last field keeps the fields packed at the top of the
    // group.
    lg->setRowStretch(lg->rowCount(), 1);
    m_memberPanel = Ui::named(new QGroupBox(u"센터장"_s, this), "P_Member");
    auto *mg = new QGridLayout(m_memberPanel);
    m_form->row({u"C_PNO"_s}, mg).row({u"C_PNAME"_s}, mg).row({u"P_CENAME"_s}, mg);
    // The copy button sits in row 3, under the three head rows, spanning the field columns.
    mg->addWidget(copyHeadButton, 3, 1, 1, 3, Qt::AlignRight);
    m_centerPanel = Ui::named(new QGroupBox(u"추천/관리"_s, this), "P_Center");
    auto *cg = new QGridLayout(m_centerPanel);
    m_form->row({u"C_SNO"_s}, cg).row({u"C_JUNGCD"_s}, cg).row({u"C_JISACD"_s}, cg);
    auto *business = Ui::named(new QGroupBox(u"사업자"_s, this), "P_Business");
    auto *bg = new QGridLayout(business);
    m_form->row({u"C_CO_ID"_s}, bg).row({u"C_CO_NAME"_s}, bg).row({u"C_CO_CAP"_s}, bg).row({u"C_CO_UPTAE"_s}, bg)
        .row({u"C_CO_JONG"_s}, bg).row({u"C_CO_ADDR"_s}, bg).row({u"C_CO_IDATE"_s}, bg);
    m_form->labelOf(u"P_CENAME"_s)->setText(u"센 터 명"_s);
    for (const char *n : {"C_SNAME", "C_JUNGNAME", "C_JISANAME"})
        m_form->widgetOf(QString::fromUtf8(n))->setMinimumWidth(110);
    auto *right = new QVBoxLayout;
    right->addWidget(m_memberPanel);
    right->addWidget(m_centerPanel);
    right->addWidget(business);
    right->addStretch();
    auto *body = new QHBoxLayout;
    // Stretch factors 3 and 2 give the center group three fifths of the width.
    body->addWidget(left, 3);
    body->addLayout(right, 2);
    QHBoxLayout *buttons = standardButtons();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(body, 1);
    lay->addLayout(buttons);
    resize(1000, 580);

    // Look-ups.
    auto *pno = m_form->control<QLineEdit>(u"C_PNO"_s);
    connect(findHeadButton, &QPushButton::clicked, this, [this] { findHead(false); });
    connect(copyHeadButton, &QPushButton::clicked, this, &CenterDialog::copyHead);
    // Changing the head number clears the head's name and center until a look-up fills them again.
    connect(pno, &QLineEdit::textEdited, this, [this] {
        m_form->setValue(u"C_PNAME"_s, QString());
        m_form->setValue(u"P_CENAME"_s, QString());
    });
    FieldNav::NextPos(pno, [this] { findHead(false); });
    FieldNav::NextReturn(pno, [this] { findHead(true); });
    connect(findZip, &QPushButton::clicked, this, [this] { findAddress(false); });
    auto *zip = m_form->control<TMaskEditQel>(u"C_ZIPCODE"_s);
    FieldNav::NextPos(zip, [this] { findAddress(false); });
    // Enter on a filled zip code moves on to the address; on a blank one it opens the address
    // search.
    FieldNav::NextReturn(zip, [this, zip] {
        if (zip->isBlank())
            findAddress(false);
        else
            m_form->focus(u"C_ADDR1"_s);
    });
    QWidget *addr1 = m_form->widgetOf(u"C_ADDR1"_s);
    FieldNav::NextPos(addr1, [this] { findAddress(false); });
    FieldNav::NextReturn(addr1, [this] { findAddress(true); });
    // btn_Save is created by standardButtons() above, so it can only be found after that call.
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    FieldNav::NextReturn(m_form->widgetOf(u"C_CO_ADDR"_s), [save] { save->setFocus(); });
    // These fields only move on with Enter, without a look-up.
    for (const char *c : {"C_NAME", "C_OWN", "C_TEL", "C_FAX", "C_HP", "C_ODATE", "C_CDATE", "C_EXTCODE", "C_ADDR2", "C_BIDNO",
                          "C_BOWN", "C_BIDNO_V", "C_CO_ID", "C_CO_NAME", "C_CO_CAP", "C_CO_UPTAE", "C_CO_JONG", "C_CO_IDATE"})
        FieldNav::NextReturn(m_form->widgetOf(QString::fromUtf8(c)));
}

bool CenterDialog::openOwnCenter(QWidget *parent)
{
    // The dialog opens in Modify mode only when the user's center is set and CenterLogic::load
    // finds it; false tells the caller nothing was shown.
    const QString own = AppContext().UserCenter;
    bool exists = false;
    runGuarded(u"센터"_s, [&] { exists = !own.isEmpty() && !CenterLogic::load(Db::main(), own).isEmpty(); });
    if (!exists) {
        MsgBox::info(u"센터 정보가 없습니다: "_s + (own.isEmpty() ? u"(센터 없음)"_s : own), u"센터"_s);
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
    // When centerFixed() is true, these calls disable the head and related-center groups, the
    // second bank account and the listed combos, and hide the external code and the browse
    // buttons. When it is false, they enable and show them again.
    m_memberPanel->setEnabled(!center);
    m_centerPanel->setEnabled(!center);
    for (const char *c : {"C_BCODE_V", "C_BIDNO_V", "C_JYN", "C_SEGUM", "C_LEVEL", "C_TYPE"})
        m_form->widgetOf(QString::fromUtf8(c))->setEnabled(!center);
    m_form->widgetOf(u"C_EXTCODE"_s)->setVisible(!center);
    m_form->labelOf(u"C_EXTCODE"_s)->setVisible(!center);
    for (const char *b : {"btn_Prev", "btn_Next"})
        findChild<QPushButton *>(QString::fromUtf8(b))->setVisible(!center);
}

void CenterDialog::clearInputs()
{
    // The form is filled before the base clearing, and the blank record is loaded after it, so the
    // base class cannot wipe the defaults. applyEdition() then reapplies the locks.
    runGuarded(messageCaption(), [this] { m_form->fill(); });
    EditDialog::clearInputs();
    runGuarded(messageCaption(), [this] { m_form->load(CenterLogic::blank(Db::main())); });
    applyEdition();
}

QString CenterDialog::proposeKey()
{
    QString code;
    // If nextCode fails inside runGuarded, code stays empty, and the empty code is still set and
    // returned.
    runGuarded(messageCaption(), [&] { code = CenterLogic::nextCode(Db::main()); });
    m_form->setValue(u"C_CODE"_s, code);
    m_form->focus(u"C_PNO"_s);
    return code;
}

bool CenterDialog::loadRecord(const QString &key)
{
    // An empty record means there is no such center, and false reports the miss to EditDialog.
    const Record r = CenterLogic::load(Db::main(), key);
    if (r.isEmpty())
        return false;
    m_form->load(r);
    m_form->focus(u"C_NAME"_s);
    return true;
}

void CenterDialog::findHead(bool typed)
{
    runGuarded(messageCaption(), [&] {
        // Typed text filters the member search, while an empty text opens it without a filter. An
        // empty result leaves the form as it is.
        const auto m = Lookup::findMemberRow(typed ? m_form->control<QLineEdit>(u"C_PNO"_s)->text() : QString());
        if (!m)
            return;
        Record r = m_form->collect();
        // pickHead edits the collected record and is told whether the center is new. The form is
        // reloaded only when pickHead returns true.
        if (CenterLogic::pickHead(Db::main(), m->no, r, mode() == DialogMode::New))
            m_form->load(r);
        m_form->focus(u"C_NAME"_s);
    });
}

void CenterDialog::copyHead()
{
    runGuarded(messageCaption(), [&] {
        Record r = m_form->collect();
        // Copying needs a typed head number that pickHead accepts, and it passes true as for a new
        // center whatever the dialog's mode.
        if (text(r, u"C_PNO"_s).isEmpty() || !CenterLogic::pickHead(Db::main(), text(r, u"C_PNO"_s), r, true)) {
            MsgBox::info(u"센터장의 회원No를 정확히 입력하세요."_s, messageCaption());
            m_form->focus(u"C_PNO"_s);
            return;
        }
        m_form->load(r);
    });
}

void CenterDialog::findCenter(const char *codeColumn, const char *nameColumn, bool typed)
{
    runGuarded(messageCaption(), [&] {
        const QString code = Lookup::FindCenter(typed ? m_form->control<QLineEdit>(QString::fromUtf8(codeColumn))->text() : QString());
        if (code.isEmpty())
            return;
        // The code and name are taken from AppContext().Lookup elements 1 and 2, which the center
        // search leaves behind, not from its return value.
        m_form->setValue(QString::fromUtf8(codeColumn), AppContext().Lookup[1]);
        m_form->setValue(QString::fromUtf8(nameColumn), AppContext().Lookup[2]);
        focusNextChild();
    });
}

void CenterDialog::findAddress(bool withText)
{
    runGuarded(messageCaption(), [&] {
        const auto a = Lookup::findAddressRow(withText ? m_form->control<QLineEdit>(u"C_ADDR1"_s)->text() : QString());
        if (!a)
            return;
        m_form->setValue(u"C_ZIPCODE"_s, a->code);
        m_form->setValue(u"C_ADDR1"_s, a->address);
        m_form->focus(u"C_ADDR2"_s);
    });
}

bool CenterDialog::validate()
{
    // The record is collected here, and check() may settle keys into it. writeRecord() saves this
    // same record, so validate() has to run first.
    m_record = m_form->collect();
    return runChecks(CenterLogic::check(Db::main(), m_record, dialogMode()), [this](const QString &column) { m_form->focus(column); });
}

void CenterDialog::writeRecord(Connection &c)
{
    // save() returns the code stored, which afterSaved() then sets as the dialog's key.
    m_record.insert(u"C_CODE"_s, CenterLogic::save(c, m_record, dialogMode(), AppContext().UserNo));
}

void CenterDialog::afterSaved()
{
    setKey(text(m_record, u"C_CODE"_s));
    m_savedName = text(m_record, u"C_NAME"_s);
}
