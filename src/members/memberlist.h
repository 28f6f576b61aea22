#pragma once
#include "kit/screen.h"

// FRMDIST01 "회원(HM)등록": the member list.
class MemberList : public ListScreen
{
    Q_OBJECT
public:
    explicit MemberList(QWidget *parent = nullptr);
};
