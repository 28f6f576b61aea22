#pragma once
#include "sales/salelogic.h"

#include <QDialog>

class Form;
class KeyMap;
class QTabWidget;
class TNumEdit;

// FRMSALE01B "배송지입력": one line's own delivery address.
class LineAddressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LineAddressDialog(const SaleLogic::Address &address, QWidget *parent = nullptr);
    SaleLogic::Address address() const;
    Form *form() const { return m_form; }
    // Without the delivery date (an address of another kind of document).
    void hideDate();

private:
    void findAddress(bool withText);
    Form *m_form;
};

// FRMSALE01D "단가입력": a line's unit price.
class LinePriceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LinePriceDialog(double price, QWidget *parent = nullptr);
    double price() const;

private:
    TNumEdit *m_price;
};

// FRMSALE01C "결재등록": adds payments to a sale (hopping cash → bank → card
// while a balance is left) or changes one.
class PaymentDialog : public QDialog
{
    Q_OBJECT
public:
    // `payments` is the sale's list; `row` the payment changed (-1: add).
    PaymentDialog(QList<SaleLogic::Payment> &payments, double saleAmount, double deliveryFee, int row, QWidget *parent = nullptr);
    QTabWidget *tabs() const { return m_tabs; }
    void save();

private:
    void preset();
    void fillFrom(const SaleLogic::Payment &p);
    void showTotals();

    QList<SaleLogic::Payment> &m_payments;
    double m_saleAmount, m_fee;
    int m_row;
    QTabWidget *m_tabs;
    Form *m_forms[3];
    TNumEdit *m_sale, *m_paid, *m_rest;
};
