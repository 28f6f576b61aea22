#pragma once
#include "kit/datagrid.h"
#include "kit/screen.h"

// The customer grid's columns, shared by 고객등록 and 고객정보.
QList<GridColumn> customerColumns();

// FRMACCT01 "고객등록": customers found by name, number, date, member in
// charge, center and kind; the customer dialog opens from here.
class CustomerList : public ListScreen
{
    Q_OBJECT
public:
    explicit CustomerList(QWidget *parent = nullptr);
};
