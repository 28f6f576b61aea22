/*
 * Declares the login and password-change dialogs. Their fields and buttons are public members, and
 * tryLogin and tryChange are public, so callers can fill the fields and run an attempt without
 * clicks. Both dialogs override key presses to own Escape and Enter.
 */
#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TEditColor;
class TLabelBox;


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
