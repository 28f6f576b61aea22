#pragma once
#include "kit/screen.h"

// FRMPAY10 정산내역: the members' settlement rows of the chosen months.
class SettlementList : public ListScreen
{
    Q_OBJECT
public:
    explicit SettlementList(QWidget *parent = nullptr);
};

// FRMPAY11 정산세부내역: the commission entries behind the settlement rows.
class SettlementDetailList : public ListScreen
{
    Q_OBJECT
public:
    explicit SettlementDetailList(QWidget *parent = nullptr);
};
