/*
 * Implements the login dialog and the password-change dialog. Both hand the typed text to
 * LoginLogic and turn its answer into a message and a focused, selected field. The login dialog
 * accepts on Ok, and the other on a successful change. Enter is kept from the dialog and left to
 * FieldNav, which moves between fields and runs the attempt from the last one; Escape closes only
 * while the cancel button shows.
 */
#include "app/login.h"
#include "core/loginlogic.h"

#include "core/appcontext.h"
#include "kit/controls.h"
#include "core/database.h"
#include "kit/fieldnav.h"
#include "kit/msgbox.h"
#include "core/password.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>


namespace {
// Makes a line edit that leans to Latin input without prediction; password edits echo masked.
TEditColor *edit(const QString &name, QWidget *parent, bool password)
{
    auto *e = new TEditColor(parent);
    e->setObjectName(name);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    e->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    return e;
}
} // namespace

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPassWord"));
    setWindowTitle(QStringLiteral("로그인"));
    P_CoName = new QLabel(this);
    P_CoName->setObjectName(QStringLiteral("P_CoName"));
    P_CoName->setAlignment(Qt::AlignCenter);
    P_CoName->setStyleSheet(QStringLiteral("background:#0F4E7B; color:white; font-size:18px; font-weight:bold; padding:10px;"));
    L_Bonsa = new TLabelBox(this);
    L_Bonsa->setObjectName(QStringLiteral("L_Bonsa"));
    L_Bonsa->setMinimumHeight(24);
    edUserID = edit(QStringLiteral("edUserID"), this, false);
    edPassWord = edit(QStringLiteral("edPassWord"), this, true);
    sbOk = Ui::button(this, "sbOk", QStringLiteral("로그인"));
    sbCancel = Ui::button(this, "sbCancel", QStringLiteral("종  료"));
    auto *footer = new QLabel(QStringLiteral(" 믿을수 있는 기업 마음을 전하는 기업 !"), this);
    footer->setStyleSheet(QStringLiteral("color:#555;"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("아 이 디"), edUserID);
    form->addRow(QStringLiteral("비밀번호"), edPassWord);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOk);
    buttons->addWidget(sbCancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(P_CoName);
    lay->addWidget(L_Bonsa);
    lay->addLayout(form);
    lay->addLayout(buttons);
    lay->addWidget(footer);
    setFixedSize(360, 250);

    FieldNav::NextPos(edUserID);
    FieldNav::NextPos(edPassWord);
    // Enter on the id moves on, and Enter on the password tries the login.
    FieldNav::NextReturn(edUserID);
    FieldNav::NextReturn(edPassWord, [this] { tryLogin(); });
    connect(sbOk, &QPushButton::clicked, this, &LoginDialog::tryLogin);
    connect(sbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The base show runs first, then the caption is set before any message can use it.
void LoginDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_caption = QStringLiteral("로그인");
    // The company name and the edition label are read at each showing, so they follow the shared
    // context as it is at that moment.
    P_CoName->setText(AppContext().CompanyName);
    const QString mode = AppContext().LoginMode;
    // Mode "0" shows the head office label, "1" the center one, and any other value the member
    // one.
    L_Bonsa->setText(mode == QLatin1String("0") ? QStringLiteral("본사 로그인")
                     : mode == QLatin1String("1") ? QStringLiteral("센터 로그인")
                                                  : QStringLiteral("회원 로그인"));
    edUserID->setFocus();
}

void LoginDialog::keyPressEvent(QKeyEvent *e)
{
    // Escape is always consumed, and it rejects only while the cancel button is visible.
    if (e->key() == Qt::Key_Escape) {
        if (sbCancel->isVisible())
            reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return; // handled by the fields
    QDialog::keyPressEvent(e);
}

void LoginDialog::tryLogin()
{
    // The starting NoId is never reached by the switch, because a DbError returns before it.
    LoginLogic::Result r = LoginLogic::Result::NoId;
    int minutesLeft = 0;
    try {
        // minutesLeft is passed for login to fill, and only the Locked case reads it.
        r = LoginLogic::login(edUserID->text(), edPassWord->text(), &minutesLeft);
    } catch (const DbError &e) {
        MsgBox::error(e.text(), m_caption);
        return;
    }
    switch (r) {
    case LoginLogic::Result::Ok:
        accept();
        return;
    case LoginLogic::Result::NoId:
        MsgBox::info(QStringLiteral("아이디가 없습니다."), m_caption);
        // Selecting the id lets the next typing replace it.
        edUserID->selectAll();
        edUserID->setFocus();
        return;
    case LoginLogic::Result::WrongPassword:
        MsgBox::info(QStringLiteral("비밀번호가 틀립니다."), m_caption);
        edPassWord->selectAll();
        edPassWord->setFocus();
        return;
    case LoginLogic::Result::Locked:
        MsgBox::info(LoginLogic::lockedMessage(minutesLeft), m_caption);
        edUserID->selectAll();
        edUserID->setFocus();
        return;
    }
}

// Built like the login dialog, with Enter on the new password running tryChange.
PasswordDialog::PasswordDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPassWordEx"));
    setWindowTitle(QStringLiteral("암호변경"));
    auto *title = new QLabel(QStringLiteral("암 호 변경"), this);
    title->setStyleSheet(QStringLiteral("font-size:18px; font-weight:bold; color:#0F4E7B;"));
    edUserID = edit(QStringLiteral("edUserID"), this, false);
    edPassWord = edit(QStringLiteral("edPassWord"), this, true);
    // The old and new passwords take at most 10 characters; the id has no limit here.
    edPassWord->setMaxLength(10);
    edPassWord2 = edit(QStringLiteral("edPassWord2"), this, true);
    edPassWord2->setMaxLength(10);
    sbOk = Ui::button(this, "sbOk", QStringLiteral("암호변경"));
    sbCancel = Ui::button(this, "sbCancel", QStringLiteral("종  료"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("아 이 디"), edUserID);
    form->addRow(QStringLiteral("이전비밀번호"), edPassWord);
    form->addRow(QStringLiteral("새  비밀번호"), edPassWord2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOk);
    buttons->addWidget(sbCancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(form);
    lay->addLayout(buttons);
    setFixedSize(330, 200);
    for (TEditColor *e : {edUserID, edPassWord, edPassWord2})
        FieldNav::NextPos(e);
    FieldNav::NextReturn(edUserID);
    FieldNav::NextReturn(edPassWord);
    FieldNav::NextReturn(edPassWord2, [this] { tryChange(); });
    connect(sbOk, &QPushButton::clicked, this, &PasswordDialog::tryChange);
    connect(sbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the id is cleared at each showing; the password fields keep their text.
    edUserID->clear();
    edUserID->setFocus();
}

void PasswordDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (sbCancel->isVisible())
            reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

void PasswordDialog::tryChange()
{
    // A database failure comes back as dbError with its message.
    const LoginLogic::ChangeOutcome o =
        LoginLogic::changePassword(edUserID->text(), edPassWord->text(), edPassWord2->text());
    if (o.dbError) {
        // Any override cursor left set is popped before the error box.
        QApplication::restoreOverrideCursor();
        MsgBox::error(o.message, QString());
        return;
    }
    // The message shows for success and refusal alike, with an empty caption.
    MsgBox::info(o.message, QString());
    if (o.ok) {
        accept();
        return;
    }
    // Id and OldPassword pick their own edits, and any other field means the new password.
    TEditColor *f = o.focus == LoginLogic::Field::Id            ? edUserID
                    : o.focus == LoginLogic::Field::OldPassword ? edPassWord
                                                                : edPassWord2;
    if (o.selectAll)
        f->selectAll();
    f->setFocus();
}
