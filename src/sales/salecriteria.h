#pragma once
#include "kit/criteriapanel.h"
#include "sales/salelogic.h"

// The criteria of the three sale searches (판매등록, 판매승인, 영수증출력), in
// one declaration: they differ in the 승인여부 control and in 입금구분 against
// 출력유무.
QList<CriteriaField> saleCriteria(SaleLogic::SaleSearch kind);

// The values every reset gives them: the period of the last ten days and, for
// a member user, the own number fixed.
void resetSaleCriteria(CriteriaPanel *panel);
