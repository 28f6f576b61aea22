#pragma once
#include "kit/screen.h"

class SaleCommands;

// FRMACCT03 "고객정보": customers, the focused customer's sales settled in
// the period and the focused sale's lines; the customer and sale dialogs
// open from here.
class CustomerInfo : public ListScreen
{
    Q_OBJECT
public:
    explicit CustomerInfo(QWidget *parent = nullptr);
    ~CustomerInfo() override;
    DataGrid *salesGrid() const { return m_sales; }
    DataGrid *linesGrid() const { return m_lines; }
    SaleCommands *saleCommands() const { return m_commands.get(); }
    // 신규 and 수정 of the customer (the customer list's rights).
    void newCustomer();
    void modifyCustomer();
    void refresh() override;

protected:
    void fixScope() override;

private:
    DataGrid *m_sales, *m_lines;
    std::unique_ptr<SaleCommands> m_commands;
};
