#pragma once
#include "orders/orderlogic.h"
#include "sales/doclines.h"

// FRMCENT21A "주문등록": one center order with its lines and line addresses;
// payments are head office's and only shown.
class OrderDialog : public DocumentDialog
{
    Q_OBJECT
public:
    explicit OrderDialog(QWidget *parent = nullptr);
    OrderLogic::Totals totals() const;

protected:
    void clearInputs() override;
    QString proposeKey() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    int runProcedures(Connection &c) override;
    bool isStored(const Connection &c, const QString &no) const override;

private:
    void findCenter(bool typed);
    void applyCenter(const QString &code);
    void deliveryChosen();
    void kindChosen();
    void refreshTotals();
    OrderLogic::Order collect() const;

    OrderLogic::Order m_order;
    // Paid amounts as loaded (head office's).
    double m_cash = 0, m_bank = 0, m_card = 0;
    // The delivery kind of the lines on the grid (empty: none yet).
    QString m_lineDelivery;
};
