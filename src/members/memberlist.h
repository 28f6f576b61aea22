#pragma once
#include "kit/screen.h"

class QPushButton;
class TComboBoxQel;
class TEditColor;

// FRMDIST01 "회원(HM)등록": the member list.
class MemberList : public ListScreen
{
    Q_OBJECT
public:
    explicit MemberList(QWidget *parent = nullptr);
    QString keyField() const override { return QStringLiteral("D_NO"); }

    void newMember();
    void modifyMember();
    void viewMember();
    void deleteMember();
    void exportList();

    TEditColor *edt_Name, *edt_Code, *edt_Date1, *edt_Date2, *edt_PName, *edt_Uid, *edt_IdNo, *edt_PNo, *edt_Hp;
    TComboBoxQel *cb_Sort, *cb_Center, *cb_Jic;
    QPushButton *btn_Search, *btn_New, *btn_View, *btn_Modify, *btn_Delete, *btn_Excel, *btn_Print, *btn_Close;

protected:
    void fillCombos() override;
    SearchStatement buildSearch() override;
};
