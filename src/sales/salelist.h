#pragma once
#include "kit/screen.h"

// FRMSALE01 "판매등록": sale lines found by date, member, customer, product
// and state; the sale dialog opens from here.
class SaleList : public ListScreen
{
    Q_OBJECT
public:
    explicit SaleList(QWidget *parent = nullptr);

    // a sale's line: the sale and the line's number
    QString rowIdentity(int row) const override;

protected:
    void fixScope() override;
};
