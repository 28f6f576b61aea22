#pragma once
#include "kit/screen.h"
#include "orders/orderlogic.h"

class DataGrid;
class DocumentLines;
class DocumentTotals;
class Form;
class QLabel;
class TComboBoxQel;
class TNumEdit;

// FRMCENT21A "주문등록": one center order with its lines and line addresses;
// payments are head office's and only shown.
class OrderDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit OrderDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedNo; }
    Form *form() const { return m_form; }
    DocumentLines *lines() const { return m_doc; }
    DataGrid *linesGrid() const;
    OrderLogic::Totals totals() const;

protected:
    void clearInputs() override;
    QString proposeKey() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    bool afterCommit() override;
    bool storedDespiteFailure() override;
    void afterSaved() override;
    QString savedMessage() const override;

private:
    void findCenter(bool typed);
    void applyCenter(const QString &code);
    void findAddress(bool withText);
    void deliveryChosen();
    void kindChosen();
    void refreshTotals();
    OrderLogic::Order collect() const;

    Form *m_form;
    DocumentLines *m_doc;
    DocumentTotals *m_totals;
    TNumEdit *m_fee;
    TComboBoxQel *m_outStatus, *m_use;
    QLabel *m_audit1, *m_audit2;
    OrderLogic::Order m_order;
    // Paid amounts as loaded (head office's).
    double m_cash = 0, m_bank = 0, m_card = 0;
    // The delivery kind of the lines on the grid (empty: none yet).
    QString m_lineDelivery;
    QString m_savedNo;
};
