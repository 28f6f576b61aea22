#pragma once
#include "kit/report.h"
#include "kit/screen.h"

// FRMCENT24 "주문승인": center orders with a tick, the lines and payments of
// the focused order below. Head office approves the ticked orders on the
// 승인일자 or withdraws their approval; everyone prints their trade
// statements (the lines, or the single items).
class OrderApprovalScreen : public ListScreen
{
    Q_OBJECT
public:
    explicit OrderApprovalScreen(QWidget *parent = nullptr);

    DataGrid *linesGrid() const { return m_lines; }
    DataGrid *paymentsGrid() const { return m_payments; }

    void approve();
    void withdraw();
    // 출력 (`singleItems` false) and 단품출력.
    void printStatements(bool singleItems);

    // The statement "거 래 명 세 표" over OrderLogic::fillStatements rows; the
    // lines of each order read from `c` (ORDER_D, or ORDER_D2 for single items).
    static Report::Layout statementLayout(const Connection &c, bool singleItems);

protected:
    void fixScope() override;

private:
    QStringList ticked(bool approved) const;

    DataGrid *m_lines = nullptr;
    DataGrid *m_payments = nullptr;
};
