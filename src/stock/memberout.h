#pragma once
#include "kit/screen.h"
#include "stock/movelogic.h"

class RowsModel;
class TEditColor;
class TComboBoxQel;
class QPushButton;

// FRMOUT02 회원출고등록 and FRMOUT06 회원반품등록: what members bought (or got)
// ticked and released (returned) on the first page, the documents made with
// their lines on the second. One screen, two sides.
class MemberMoveScreen : public TabbedScreen
{
    Q_OBJECT
public:
    MemberMoveScreen(MoveLogic::Side side, QWidget *parent = nullptr);

    MoveLogic::Side side() const { return m_side; }
    ListScreen *candidatesPage() const { return page(0); }
    ListScreen *documentsPage() const { return page(1); }

private:
    MoveLogic::Side m_side;
};
