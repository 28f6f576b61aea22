#pragma once
#include "kit/criteriapanel.h"
#include "kit/screen.h"

// The criteria of the two order searches (주문등록, 주문승인) in one
// declaration, and the values of a reset: the month so far.
QList<CriteriaField> orderCriteria();
void resetOrderCriteria(CriteriaPanel *panel);

// FRMCENT21 "주문등록": order lines found by date, center, product and state;
// the order dialog opens from here.
class OrderList : public ListScreen
{
    Q_OBJECT
public:
    explicit OrderList(QWidget *parent = nullptr);

    // an order's line: the order and the line's number
    QString rowIdentity(int row) const override;

protected:
    void fixScope() override;
};
