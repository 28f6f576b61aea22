#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TEditColor;
class TLabelBox;

// Login and password change, without widgets.
namespace LoginLogic {

enum class Result { Ok, NoId, WrongPassword };

// Checks the id and password against the members the edition lets in; on
// success fills the user fields of AppContext. A legacy row holding its
// password in the clear is accepted once and rewritten as a hash.
Result login(const QString &id, const QString &password);

// The edition filter of the login statement.
QString editionFilter(const QString &loginMode);

enum class Field { None, Id, OldPassword, NewPassword };
struct ChangeOutcome
{
    bool ok = false;
    QString message;      // shown with the information icon (error icon when dbError)
    Field focus = Field::None;
    bool selectAll = false;
    bool dbError = false;
};
ChangeOutcome changePassword(const QString &id, const QString &oldPassword, const QString &newPassword);

} // namespace LoginLogic

// "로그인" dialog.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);
    TEditColor *edUserID;
    TEditColor *edPassWord;
    QPushButton *sbOk;
    QPushButton *sbCancel;
    QLabel *P_CoName;
    TLabelBox *L_Bonsa;
    void tryLogin();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QString m_caption;
};

// "암호변경" dialog.
class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget *parent = nullptr);
    TEditColor *edUserID;
    TEditColor *edPassWord;
    TEditColor *edPassWord2;
    QPushButton *sbOk;
    QPushButton *sbCancel;
    void tryChange();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
