#pragma once
#include "kit/screen.h"

namespace SupplyPriceLogic {
class PriceListModel;
}
class DataGrid;
class QLineEdit;
class QPushButton;

// FRMGOOD05 "공급가설정": the centers' stored supply prices.
class SupplyPriceList : public ListScreen
{
    Q_OBJECT
public:
    explicit SupplyPriceList(QWidget *parent = nullptr);
    // A row is one product of one center: "center<TAB>product".
    QString keyOfRow(int row) const override;

protected:
    void fixScope() override;
    void print() override { printList(); }
};

// FRMGOOD05A "공급가등록": every product's prices for one center.
class SupplyPriceDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit SupplyPriceDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedName; }
    DataGrid *grid() const { return m_grid; }
    SupplyPriceLogic::PriceListModel *model() const { return m_model; }

    // "검색": the center's price list; "기본설정": every price back to the base.
    bool searchPrices();
    void resetToBase();

protected:
    void clearInputs() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    void afterSaved() override;
    QString failurePrefix() const override;
    QString savedMessage() const override;

private:
    void findCenter(bool typed);
    void clearPrices();

    QLineEdit *m_center, *m_centerName;
    QPushButton *m_find, *m_search, *m_default;
    DataGrid *m_grid;
    SupplyPriceLogic::PriceListModel *m_model;
    QString m_savedCenter, m_savedName;
};
