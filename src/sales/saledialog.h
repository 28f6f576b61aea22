#pragma once
#include "sales/doclines.h"
#include "sales/salelogic.h"

class DataGrid;
class DocumentLines;
class DocumentTotals;
class Form;
class QLabel;
class TComboBoxQel;
class TNumEdit;

// FRMSALE01A "판매등록": one sale with its lines, line addresses and payments.
class SaleDialog : public DocumentDialog
{
    Q_OBJECT
public:
    explicit SaleDialog(QWidget *parent = nullptr);
    DataGrid *linesGrid() const { return m_lines; }
    DataGrid *paymentsGrid() const { return m_paymentGrid; }
    Document::LinesModel *linesModel() const { return m_model; }
    const QList<SaleLogic::Payment> &payments() const { return m_payments; }
    SaleLogic::Totals totals() const;
    // A new sale started for a member (the member information screen).
    void startWithMember(const QString &no) { m_startMember = no; }

    // The line commands.
    void addLine();
    void removeLine();
    void changeAddress();
    void changePrice();
    void pickStyle(int group);
    // The payment commands.
    void addPayment();
    void changePayment();
    void removePayment();
    void cancelPayment();

protected:
    void clearInputs() override;
    QString proposeKey() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    int runProcedures(Connection &c) override;
    bool isStored(const Connection &c, const QString &no) const override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void findMember(bool typed);
    void findCustomer(bool typed);
    // A customer number typed without its look-up: looked up now, or refused.
    bool settleCustomer();
    void applyPick(const Record &r);
    void refreshTotals();
    void showPayments();
    void focusSaveWhenPaid();
    SaleLogic::Sale collect() const;

    DataGrid *m_lines, *m_paymentGrid;
    Document::LinesModel *m_model;
    QList<SaleLogic::Payment> m_payments;
    SaleLogic::Sale m_sale;
    QString m_startMember;
};
