#pragma once
#include "kit/screen.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TComboBoxQel;
class TEditColor;
class TMaskEditQel;

// FRMDIST01A "회원(HM)등록": one member.
class MemberDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit MemberDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedName; }

    // Enter in the fields (also F1 / "찾기" for the look-ups).
    void findRecommender(bool openPicker);
    void checkResidentNo();
    void checkLoginId();
    void findAddress(bool withText);

    TEditColor *edt_PNo, *edt_PName, *edt_PCenter, *edt_No, *edt_Name;
    TComboBoxQel *cb_Center, *cb_Jic, *cb_Bank;
    TMaskEditQel *edt_IdNo, *edt_Post, *edt_CoId;
    TEditColor *edt_Date, *edt_Uid, *edt_Pass, *edt_Tel, *edt_Hp, *edt_Birth, *edt_Addr1, *edt_Addr2, *edt_Email,
        *edt_Rem, *edt_BankNo, *edt_BankOwner;
    TEditColor *edt_CoName, *edt_CoCap, *edt_CoAddr, *edt_CoUptae, *edt_CoJong, *edt_CoIdate;
    QCheckBox *chk_UseYn;
    QRadioButton *rb_Solar, *rb_Lunar, *rb_Male, *rb_Female;
    QLabel *L_Delete, *L_Audit1, *L_Audit2;
    QPushButton *btn_Save, *btn_Prev, *btn_Next, *btn_Close, *btn_FindP, *btn_FindAddr;
    QWidget *P_Business;

protected:
    void clearInputs() override;
    QString proposeKey() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;

private:
    bool confirmResidentNo(); // check digit and duplicates: false when the user says No
    void fillCombos();
    bool refuse(const QString &text, QWidget *field);

    QString m_loadedName, m_savedName;
    bool m_storedPassword = false;
    bool m_withdrawn = false;
};
