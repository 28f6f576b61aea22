#pragma once
#include "kit/screen.h"
#include "sales/salelogic.h"

// FRMSALE03 "판매승인" and FRMSALE04 "영수증출력": sales found by the sale
// criteria, one row per sale with a tick, the lines and payments of the
// focused sale below. 판매승인 approves the ticked sales or withdraws their
// approval; 영수증출력 prints their purchase statements and marks them
// printed, or takes the mark off.
class SaleBatchScreen : public ListScreen
{
    Q_OBJECT
public:
    // kind: SaleSearch::Approval or SaleSearch::Receipt.
    explicit SaleBatchScreen(SaleLogic::SaleSearch kind, QWidget *parent = nullptr);

    DataGrid *linesGrid() const { return m_lines; }
    DataGrid *paymentsGrid() const { return m_payments; }

    void approve();
    void withdraw();
    void printReceipts();
    void clearPrinted();

protected:
    void fixScope() override;

private:
    // The ticked sales whose mark (승인 or 출력) is set (`marked`) or not.
    QStringList ticked(bool marked) const;

    SaleLogic::SaleSearch m_kind;
    DataGrid *m_lines = nullptr;
    DataGrid *m_payments = nullptr;
};
