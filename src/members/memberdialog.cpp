#include "memberdialog.h"

#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/fieldnav.h"
#include "core/helpers.h"
#include "kit/msgbox.h"
#include "core/services.h"
#include "memberlogic.h"
#include "server/procedures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

MemberDialog::MemberDialog(QWidget *parent) : EditDialog(QStringLiteral("FRMDIST01A"), QStringLiteral("회원(HM)등록"), parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(QStringLiteral("L_Title"));
    setTitleLabel(title);
    auto edit = [this](const char *name, int maxLength = 0) {
        auto *e = Ui::named(new TEditColor(this), name);
        if (maxLength)
            e->setMaxLength(maxLength);
        return e;
    };
    auto mask = [this](const char *name, const QString &m) {
        auto *e = Ui::named(new TMaskEditQel(this), name);
        e->setMask(m);
        return e;
    };
    auto button = [this](const char *name, const char *text) { return Ui::button(this, name, QString::fromUtf8(text)); };

    edt_PNo = edit("edt_PNo", 10);
    edt_PName = edit("edt_PName");
    edt_PName->setReadOnly(true);
    edt_PCenter = edit("edt_PCenter");
    edt_PCenter->setReadOnly(true);
    btn_FindP = button("btn_FindP", "찾기");
    edt_No = edit("edt_No", 10);
    edt_No->setReadOnly(true);
    edt_Name = edit("edt_Name", 20);
    cb_Center = Ui::named(new TComboBoxQel(this), "cb_Center");
    cb_Center->setEditable(true);
    cb_Jic = Ui::named(new TComboBoxQel(this), "cb_Jic");
    cb_Jic->setEnabled(false);
    edt_IdNo = mask("edt_IdNo", QStringLiteral("999999-9999999"));
    edt_Date = edit("edt_Date", 10);
    chk_UseYn = Ui::named(new QCheckBox(QStringLiteral("사용"), this), "chk_UseYn");
    edt_Uid = edit("edt_Uid", 20);
    edt_Pass = edit("edt_Pass", 10);
    edt_Pass->setEchoMode(QLineEdit::Password);
    edt_Tel = edit("edt_Tel", 30);
    edt_Hp = edit("edt_Hp", 30);
    edt_Birth = edit("edt_Birth", 10);
    rb_Solar = Ui::named(new QRadioButton(QStringLiteral("양"), this), "rb_Solar");
    rb_Lunar = Ui::named(new QRadioButton(QStringLiteral("음"), this), "rb_Lunar");
    rb_Male = Ui::named(new QRadioButton(QStringLiteral("남"), this), "rb_Male");
    rb_Female = Ui::named(new QRadioButton(QStringLiteral("여"), this), "rb_Female");
    auto *birthGroup = new QButtonGroup(this);
    birthGroup->addButton(rb_Solar);
    birthGroup->addButton(rb_Lunar);
    auto *sexGroup = new QButtonGroup(this);
    sexGroup->addButton(rb_Male);
    sexGroup->addButton(rb_Female);
    edt_Post = mask("edt_Post", QStringLiteral("999-999"));
    edt_Addr1 = edit("edt_Addr1");
    btn_FindAddr = button("btn_FindAddr", "찾기");
    edt_Addr2 = edit("edt_Addr2");
    edt_Email = edit("edt_Email");
    edt_Rem = edit("edt_Rem");
    cb_Bank = Ui::named(new TComboBoxQel(this), "cb_Bank");
    cb_Bank->setEditable(true);
    edt_BankNo = edit("edt_BankNo");
    edt_BankOwner = edit("edt_BankOwner");
    // Business panel: kept through the clearing, hidden in this edition.
    P_Business = Ui::named(new QGroupBox(QStringLiteral("사업자"), this), "P_Business");
    edt_CoId = mask("edt_CoId", QStringLiteral("999-99-99999"));
    edt_CoName = edit("edt_CoName", 30);
    edt_CoCap = edit("edt_CoCap", 20);
    edt_CoAddr = edit("edt_CoAddr", 100);
    edt_CoUptae = edit("edt_CoUptae", 20);
    edt_CoJong = edit("edt_CoJong", 20);
    edt_CoIdate = edit("edt_CoIdate", 10);
    for (QWidget *w : {static_cast<QWidget *>(edt_CoName), static_cast<QWidget *>(edt_CoCap), static_cast<QWidget *>(edt_CoAddr),
                       static_cast<QWidget *>(edt_CoUptae), static_cast<QWidget *>(edt_CoJong), static_cast<QWidget *>(edt_CoIdate)})
        w->setProperty("tag", 10000);
    L_Delete = Ui::named(new QLabel(QStringLiteral("탈퇴"), this), "L_Delete");
    L_Delete->setStyleSheet(QStringLiteral("color:#C00000; font-weight:bold; font-size:16px;"));
    L_Audit1 = Ui::named(new QLabel(this), "L_Audit1");
    L_Audit2 = Ui::named(new QLabel(this), "L_Audit2");
    btn_Prev = button("btn_Prev", "이전(F5)");
    btn_Next = button("btn_Next", "다음(F6)");
    btn_Save = button("btn_Save", "저장(F2)");
    btn_Close = button("btn_Close", "닫기(ESC)");

    // Layout: labels right-aligned in two columns of fields.
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    int row = 0;
    auto label = [](const QString &t) {
        auto *l = new QLabel(t);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(70);
        return l;
    };
    auto pair = [&](int r, int c, const QString &text, QWidget *w, int span = 1) {
        g->addWidget(label(text), r, c);
        g->addWidget(w, r, c + 1, 1, span);
    };
    auto hbox = [this](std::initializer_list<QWidget *> ws) {
        auto *box = new QWidget(this);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : ws)
            l->addWidget(w);
        return box;
    };
    pair(row, 0, QStringLiteral("추천인No"), hbox({edt_PNo, btn_FindP}));
    pair(row++, 2, QStringLiteral("추천인명"), hbox({edt_PName, edt_PCenter}));
    pair(row, 0, QStringLiteral("회 원 No"), edt_No);
    pair(row++, 2, QStringLiteral("회 원 명"), edt_Name);
    pair(row, 0, QStringLiteral("센 터 명"), cb_Center);
    pair(row++, 2, QStringLiteral("회원구분"), cb_Jic);
    pair(row, 0, QStringLiteral("주민번호"), edt_IdNo);
    pair(row++, 2, QStringLiteral("등 록 일"), edt_Date);
    pair(row, 0, QStringLiteral("로그인ID"), hbox({edt_Uid, chk_UseYn}));
    pair(row++, 2, QStringLiteral("비밀번호"), edt_Pass);
    pair(row, 0, QStringLiteral("전화번호"), edt_Tel);
    pair(row++, 2, QStringLiteral("핸 드 폰"), edt_Hp);
    pair(row, 0, QStringLiteral("생    일"), hbox({edt_Birth, rb_Solar, rb_Lunar}));
    pair(row++, 2, QStringLiteral("성    별"), hbox({rb_Male, rb_Female}));
    pair(row++, 0, QStringLiteral("우편번호"), hbox({edt_Post, btn_FindAddr}));
    pair(row++, 0, QStringLiteral("주소(동)"), edt_Addr1, 3);
    pair(row++, 0, QStringLiteral("주소(번지)"), edt_Addr2, 3);
    pair(row++, 0, QStringLiteral("E-mail 주소"), edt_Email, 3);
    pair(row++, 0, QStringLiteral("비고사항"), edt_Rem, 3);
    pair(row, 0, QStringLiteral("은    행"), cb_Bank);
    pair(row++, 2, QStringLiteral("계좌번호"), edt_BankNo);
    pair(row++, 2, QStringLiteral("예 금 주"), edt_BankOwner);
    auto *bg = new QGridLayout(P_Business);
    bg->addWidget(new QLabel(QStringLiteral("사업자번호")), 0, 0);
    bg->addWidget(edt_CoId, 0, 1);
    bg->addWidget(new QLabel(QStringLiteral("회사명")), 0, 2);
    bg->addWidget(edt_CoName, 0, 3);
    bg->addWidget(new QLabel(QStringLiteral("대표자")), 1, 0);
    bg->addWidget(edt_CoCap, 1, 1);
    bg->addWidget(new QLabel(QStringLiteral("사업장주소")), 1, 2);
    bg->addWidget(edt_CoAddr, 1, 3);
    bg->addWidget(new QLabel(QStringLiteral("업  태")), 2, 0);
    bg->addWidget(edt_CoUptae, 2, 1);
    bg->addWidget(new QLabel(QStringLiteral("종  목")), 2, 2);
    bg->addWidget(edt_CoJong, 2, 3);
    bg->addWidget(new QLabel(QStringLiteral("등록일")), 3, 0);
    bg->addWidget(edt_CoIdate, 3, 1);
    P_Business->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(title, 1);
    top->addWidget(L_Delete);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(L_Audit1);
    buttons->addWidget(L_Audit2);
    buttons->addStretch();
    for (QPushButton *b : {btn_Prev, btn_Next, btn_Save, btn_Close})
        buttons->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(g);
    lay->addWidget(P_Business);
    lay->addStretch();
    lay->addLayout(buttons);
    resize(720, 520);

    setSaveButton(btn_Save);
    setNavigationButtons(btn_Prev, btn_Next);
    bindKey(Qt::Key_F2, btn_Save);
    bindKey(Qt::Key_F5, btn_Prev);
    bindKey(Qt::Key_F6, btn_Next);
    bindKey(Qt::Key_Escape, btn_Close);
    connect(btn_Save, &QPushButton::clicked, this, &EditDialog::save);
    connect(btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_FindP, &QPushButton::clicked, this, [this] { findRecommender(true); });
    connect(btn_FindAddr, &QPushButton::clicked, this, [this] { findAddress(false); });
    connect(edt_PNo, &QLineEdit::textEdited, this, [this] {
        edt_PName->clear();
        edt_PCenter->clear();
    });

    const QString caption = messageCaption();
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget()))
            FieldNav::NextPos(w);
    FieldNav::NextPos(edt_PNo, [this] { findRecommender(true); });
    FieldNav::NextReturn(edt_PNo, [this] { findRecommender(false); });
    FieldNav::NextReturn(edt_IdNo, [this] {
        checkResidentNo();
    });
    FieldNav::NextReturn(edt_Uid, [this] { checkLoginId(); });
    FieldNav::NextReturn(edt_Post, [this] {
        if (edt_Post->isBlank())
            findAddress(false);
        else
            edt_Addr1->setFocus();
    });
    FieldNav::NextPos(edt_Post, [this] { findAddress(false); });
    FieldNav::NextPos(edt_Addr1, [this] { findAddress(false); });
    FieldNav::NextReturn(edt_Addr1, [this] { findAddress(true); });
    FieldNav::NextReturn(edt_BankNo, [this] { btn_Save->setFocus(); });
    FieldNav::Combo_NameIn(cb_Center, caption);
    FieldNav::Combo_NameIn(cb_Bank, caption);
    FieldNav::DateExit(edt_Date, caption);
    FieldNav::DateNoExit(edt_Birth, caption);
    FieldNav::DateNoExit(edt_CoIdate, caption);
    for (QWidget *w : {static_cast<QWidget *>(edt_Name), static_cast<QWidget *>(edt_Date), static_cast<QWidget *>(edt_Pass),
                       static_cast<QWidget *>(edt_Tel), static_cast<QWidget *>(edt_Hp), static_cast<QWidget *>(edt_Birth),
                       static_cast<QWidget *>(edt_Addr2), static_cast<QWidget *>(edt_Email), static_cast<QWidget *>(edt_Rem),
                       static_cast<QWidget *>(edt_BankOwner)})
        FieldNav::NextReturn(w);
    runGuarded(caption, [this] { fillCombos(); });
}

void MemberDialog::fillCombos()
{
    QStringList items, keys;
    Services::LoadCenters(QString(), items, keys);
    cb_Center->setItems(items, keys);
    items = {QString()};
    keys = {QString()};
    QSqlQuery q = Db::main().exec(QStringLiteral("SELECT B_CODE, B_NAME FROM BANK WHERE B_CHECK = '1' ORDER BY B_NAME"));
    while (q.next()) {
        keys << q.value(0).toString();
        items << q.value(1).toString();
    }
    cb_Bank->setItems(items, keys);
    items.clear();
    keys.clear();
    q = Db::main().exec(QStringLiteral("SELECT NO, JICNAME FROM JIC ORDER BY 1"));
    while (q.next()) {
        keys << q.value(0).toString();
        items << q.value(1).toString();
    }
    cb_Jic->setItems(items, keys);
}

void MemberDialog::clearInputs()
{
    EditDialog::clearInputs();
    cb_Center->setCurrentIndex(-1);
    cb_Center->setEditText(QString());
    cb_Bank->setCurrentIndex(0);
    cb_Jic->setCurrentIndex(cb_Jic->count() > 0 ? 0 : -1); // a new member gets the first position
    edt_Date->setText(Helpers::TodayText());
    chk_UseYn->setChecked(true);
    rb_Solar->setChecked(true);
    rb_Male->setChecked(true);
    L_Delete->hide();
    L_Audit1->clear();
    L_Audit2->clear();
    m_loadedName.clear();
    m_storedPassword = false;
    m_withdrawn = false;
    btn_Save->setEnabled(mode() != 2);
    const AppContextData &ctx = AppContext();
    if (ctx.centerFixed()) {
        cb_Center->SetItemKey(ctx.UserCenter);
        cb_Center->setEnabled(false);
    }
    for (QWidget *w : {static_cast<QWidget *>(edt_PNo), static_cast<QWidget *>(btn_FindP)})
        w->setEnabled(!ctx.memberFixed());
}

QString MemberDialog::proposeKey()
{
    const QString no = MemberLogic::proposeNumber(Db::main());
    edt_No->setText(no);
    edt_PNo->setFocus();
    return no;
}

bool MemberDialog::loadRecord(const QString &key)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
    QSqlQuery q = Db::main().exec(QStringLiteral("SELECT * FROM DISTRIBU WHERE D_NO = :CODE"), {{QStringLiteral(":CODE"), key}});
    if (!q.next())
        return false;
    auto v = [&q](const char *col) { return Helpers::VarToText(q.value(QString::fromLatin1(col))); };
    edt_No->setText(v("D_NO"));
    edt_Name->setText(v("D_NAME_H"));
    edt_PNo->setText(v("P_NO"));
    edt_PName->setText(v("P_NAME_H"));
    cb_Center->SetItemKey(v("D_CENTER"));
    cb_Jic->SetItemKey(v("D_JICCODE"));
    edt_IdNo->setStoredText(v("D_IDNO"));
    edt_Date->setText(Helpers::FormatStoredDate(v("D_DATE")));
    chk_UseYn->setChecked(v("D_USEYN") == QLatin1String("Y"));
    edt_Uid->setText(v("D_UID"));
    edt_Pass->clear(); // never shown; an empty field keeps the stored password
    m_storedPassword = !v("D_PASS").isEmpty();
    edt_Pass->setPlaceholderText(m_storedPassword ? QStringLiteral("(변경할 때만 입력)") : QString());
    edt_Tel->setText(v("D_TEL"));
    edt_Hp->setText(v("D_HP"));
    edt_Birth->setText(Helpers::FormatStoredDate(v("D_BIRTH")));
    (v("D_BIRTH_IS") == QLatin1String("1") ? rb_Solar : rb_Lunar)->setChecked(true);
    (v("D_MALE") == QLatin1String("1") ? rb_Male : rb_Female)->setChecked(true);
    edt_Post->setStoredText(v("D_POST"));
    edt_Addr1->setText(v("D_ADDR1"));
    edt_Addr2->setText(v("D_ADDR2"));
    edt_Email->setText(v("D_EMAIL"));
    edt_Rem->setText(v("D_REM"));
    cb_Bank->SetItemKey(v("B_CODE"));
    edt_BankNo->setText(v("B_IDNO"));
    edt_BankOwner->setText(v("B_OWNER"));
    edt_CoId->setStoredText(v("D_CO_ID"));
    edt_CoName->setText(v("D_CO_NAME"));
    edt_CoCap->setText(v("D_CO_CAP"));
    edt_CoAddr->setText(v("D_CO_ADDR"));
    edt_CoUptae->setText(v("D_CO_UPTAE"));
    edt_CoJong->setText(v("D_CO_JONG"));
    edt_CoIdate->setText(Helpers::FormatStoredDate(v("D_CO_IDATE")));
    m_withdrawn = v("D_DELETE") == QLatin1String("Y");
    L_Delete->setVisible(m_withdrawn);
    if (m_withdrawn)
        btn_Save->setEnabled(false);
    auto stamp = [&q](const char *col) {
        const QVariant t = q.value(QString::fromLatin1(col));
        QDateTime dt = t.toDateTime();
        if (!dt.isValid())
            dt = QDateTime::fromString(t.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : t.toString();
    };
    L_Audit1->setText(QStringLiteral("등록:") + v("D_IUSER") + QStringLiteral(" (") + stamp("D_IDATE") + QLatin1Char(')'));
    if (!q.value(QStringLiteral("D_UDATE")).isNull())
        L_Audit2->setText(QStringLiteral("수정:") + v("D_UUSER") + QStringLiteral(" (") + stamp("D_UDATE") + QLatin1Char(')'));
    m_loadedName = edt_Name->text();
    const QString rec = edt_PNo->text();
    q.finish();
    if (!rec.isEmpty() && Lookup::LoadMember(rec)) {
        edt_PName->setText(AppContext().Lookup[2]);
        edt_PCenter->setText(AppContext().Lookup[4]);
    }
    P_Business->setEnabled(cb_Jic->GetItemKey() == QLatin1String("20"));
    edt_Name->setFocus();
    return true;
}

void MemberDialog::findRecommender(bool openPicker)
{
    runGuarded(messageCaption(), [&] {
        const QString key = Lookup::FindMember(openPicker ? QString() : edt_PNo->text());
        if (key.isEmpty())
            return;
        edt_PNo->setText(AppContext().Lookup[1]);
        edt_PName->setText(AppContext().Lookup[2]);
        edt_PCenter->setText(AppContext().Lookup[4]);
        edt_Name->setFocus();
    });
}

bool MemberDialog::confirmResidentNo()
{
    const QString masked = edt_IdNo->storedText();
    if (!Helpers::ResidentNoValid(Helpers::StripDateSeparators(masked))
        && !MsgBox::confirm(QStringLiteral("주민번호 오류입니다.\r\n계속 하시겠습니까?"))) {
        edt_IdNo->setFocus();
        return false;
    }
    if (Services::IsDuplicate(QStringLiteral("DT_IDNO"), edt_No->text(), masked)) {
        QString text;
        for (const QString &line : MemberLogic::residentHolders(Db::main(), masked, edt_No->text()))
            text += line + QStringLiteral("\r\n");
        if (!MsgBox::confirm(text + QStringLiteral("주민번호가 중복입니다.") + QStringLiteral("\r\n") + QStringLiteral("계속 하시겠습니까?")))
            return false;
    }
    return true;
}

void MemberDialog::checkResidentNo()
{
    runGuarded(messageCaption(), [&] {
        if (edt_IdNo->isBlank()) {
            edt_Date->setFocus();
            return;
        }
        if (!confirmResidentNo())
            return;
        const QString masked = edt_IdNo->storedText();
        (MemberLogic::genderOf(masked) == QLatin1String("1") ? rb_Male : rb_Female)->setChecked(true);
        if (edt_Birth->text().isEmpty()) {
            try {
                edt_Birth->setText(MemberLogic::birthdayOf(masked));
            } catch (const ConversionError &) {
                // a number that does not start with a date leaves the birthday empty
            }
        }
        edt_Date->setFocus();
    });
}

void MemberDialog::checkLoginId()
{
    runGuarded(messageCaption(), [&] {
        if (Services::IsDuplicate(QStringLiteral("DT_UID"), edt_No->text(), edt_Uid->text())) {
            edt_Uid->setFocus();
            MsgBox::info(QStringLiteral("로그인ID가 중복입니다."), messageCaption());
            return;
        }
        edt_Pass->setFocus();
    });
}

void MemberDialog::findAddress(bool withText)
{
    runGuarded(messageCaption(), [&] {
        if (Lookup::FindAddress(withText ? edt_Addr1->text() : QString()).isEmpty())
            return;
        edt_Post->setStoredText(AppContext().Lookup[1]);
        edt_Addr1->setText(AppContext().Lookup[2]);
        edt_Addr2->setFocus();
    });
}

bool MemberDialog::refuse(const QString &text, QWidget *field)
{
    MsgBox::info(text, messageCaption());
    if (field)
        field->setFocus();
    return false;
}

bool MemberDialog::validate()
{
    if (m_withdrawn)
        return false;
    if (edt_PNo->text().isEmpty() || edt_PName->text().isEmpty())
        return refuse(QStringLiteral("추천No를 입력하세요."), edt_PNo);
    if (edt_No->text().isEmpty())
        return refuse(QStringLiteral("회원No를 입력하세요."), edt_No);
    if (edt_Name->text().isEmpty())
        return refuse(QStringLiteral("회원명을 입력하세요."), edt_Name);
    if (cb_Center->currentText().isEmpty())
        return refuse(QStringLiteral("센터를 선택하세요."), cb_Center);
    const bool idnoGiven = !edt_IdNo->isBlank();
    if (idnoGiven && !Helpers::ResidentNoValid(Helpers::StripDateSeparators(edt_IdNo->storedText()))
        && !MsgBox::confirm(QStringLiteral("주민번호 오류입니다.\r\n계속 하시겠습니까?"))) {
        edt_IdNo->setFocus();
        return false;
    }
    if (chk_UseYn->isChecked()) {
        if (edt_Uid->text().size() <= 3)
            return refuse(QStringLiteral("로그인ID를 4자이상 입력하세요."), edt_Uid);
        // A typed password needs four characters; an empty one keeps a stored password.
        if ((!edt_Pass->text().isEmpty() || !m_storedPassword || mode() == 0) && edt_Pass->text().size() <= 3)
            return refuse(QStringLiteral("비밀번호를 4자이상 입력하세요."), edt_Pass);
    }
    const int center = cb_Center->findText(cb_Center->currentText(), Qt::MatchExactly);
    if (center < 0)
        return refuse(QStringLiteral("센터명을 정확히 입력하세요."), cb_Center);
    cb_Center->setCurrentIndex(center);
    const int bank = cb_Bank->findText(cb_Bank->currentText(), Qt::MatchExactly);
    if (bank < 0)
        return refuse(QStringLiteral("은행명을 정확히 입력하세요."), cb_Bank);
    cb_Bank->setCurrentIndex(bank);
    if (idnoGiven && Services::IsDuplicate(QStringLiteral("DT_IDNO"), edt_No->text(), edt_IdNo->storedText())) {
        QString text;
        for (const QString &line : MemberLogic::residentHolders(Db::main(), edt_IdNo->storedText(), edt_No->text()))
            text += line + QStringLiteral("\r\n");
        if (!MsgBox::confirm(text + QStringLiteral("주민번호가 중복입니다.\r\n계속 하시겠습니까?")))
            return false;
    }
    if (!edt_Uid->text().isEmpty() && Services::IsDuplicate(QStringLiteral("DT_UID"), edt_No->text(), edt_Uid->text()))
        return refuse(QStringLiteral("로그인ID가 중복입니다."), edt_Uid);
    // Over-long or unencodable values are refused here, naming the field.
    MemberLogic::Member m;
    m.name = edt_Name->text();
    m.uid = edt_Uid->text();
    m.tel = edt_Tel->text();
    m.hp = edt_Hp->text();
    m.addr1 = edt_Addr1->text();
    m.addr2 = edt_Addr2->text();
    m.email = edt_Email->text();
    m.rem = edt_Rem->text();
    m.bankNo = edt_BankNo->text();
    m.bankOwner = edt_BankOwner->text();
    m.coName = edt_CoName->text();
    m.coCap = edt_CoCap->text();
    m.coAddr = edt_CoAddr->text();
    m.coUptae = edt_CoUptae->text();
    m.coJong = edt_CoJong->text();
    QString column;
    const QString problem = MemberLogic::widthProblem(m, &column);
    if (!problem.isEmpty()) {
        const QHash<QString, QWidget *> fieldOf = {
            {QStringLiteral("D_NAME_H"), edt_Name}, {QStringLiteral("D_UID"), edt_Uid}, {QStringLiteral("D_TEL"), edt_Tel}, {QStringLiteral("D_HP"), edt_Hp}, {QStringLiteral("D_ADDR1"), edt_Addr1},
            {QStringLiteral("D_ADDR2"), edt_Addr2}, {QStringLiteral("D_EMAIL"), edt_Email}, {QStringLiteral("D_REM"), edt_Rem}, {QStringLiteral("B_IDNO"), edt_BankNo},
            {QStringLiteral("B_OWNER"), edt_BankOwner}, {QStringLiteral("D_CO_NAME"), edt_CoName}, {QStringLiteral("D_CO_CAP"), edt_CoCap}, {QStringLiteral("D_CO_ADDR"), edt_CoAddr},
            {QStringLiteral("D_CO_UPTAE"), edt_CoUptae}, {QStringLiteral("D_CO_JONG"), edt_CoJong}};
        return refuse(problem, fieldOf.value(column));
    }
    if (mode() == 1) {
        int result = 0;
        try {
            result = Procedures::IS_EXIST_LINE_PNO(Db::main(), edt_No->text(), edt_PNo->text());
        } catch (const DbError &e) {
            MsgBox::error(QStringLiteral("실패\r\n\r\n") + e.text(), messageCaption());
            return false;
        }
        if (result != 0) {
            MsgBox::warn(QStringLiteral("추천인 변경에 문제가 있습니다.\r\n하부의 추천인을 선택했습니다."), messageCaption());
            return false;
        }
    }
    return true;
}

void MemberDialog::writeRecord(Connection &c)
{
    MemberLogic::Member m;
    m.no = edt_No->text();
    m.name = edt_Name->text();
    m.idno = edt_IdNo->storedText();
    m.recommenderNo = edt_PNo->text();
    m.recommenderName = edt_PName->text();
    m.center = cb_Center->GetItemKey();
    m.centerName = cb_Center->currentText();
    m.jicCode = cb_Jic->GetItemKey();
    m.jicName = cb_Jic->currentText();
    m.date = edt_Date->text();
    m.male = rb_Male->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    m.post = edt_Post->storedText();
    m.addr1 = edt_Addr1->text();
    m.addr2 = edt_Addr2->text();
    m.tel = edt_Tel->text();
    m.hp = edt_Hp->text();
    m.bankCode = cb_Bank->GetItemKey();
    m.bankName = cb_Bank->currentText();
    m.bankNo = edt_BankNo->text();
    m.bankOwner = edt_BankOwner->text();
    m.uid = edt_Uid->text();
    m.password = edt_Pass->text();
    m.birthIs = rb_Solar->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    m.birth = edt_Birth->text();
    m.email = edt_Email->text();
    m.useYn = chk_UseYn->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    m.rem = edt_Rem->text();
    m.coId = edt_CoId->storedText();
    m.coName = edt_CoName->text();
    m.coCap = edt_CoCap->text();
    m.coAddr = edt_CoAddr->text();
    m.coUptae = edt_CoUptae->text();
    m.coJong = edt_CoJong->text();
    m.coIdate = edt_CoIdate->text();
    const QString no = MemberLogic::save(c, m, mode(), m_loadedName, AppContext().UserNo);
    edt_No->setText(no);
    setKey(no);
    m_savedName = m.name;
    if (mode() == 1) {
        m_loadedName = m.name;
        if (!m.password.isEmpty())
            m_storedPassword = true;
        edt_Pass->clear();
    }
}
