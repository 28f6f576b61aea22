#pragma once
#include "core/database.h"
#include "core/searchspec.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The supply prices head office sets per center (SSMOT_PRICE), without
// widgets: the list of stored overrides and the whole price list of one
// center with its save.
namespace SupplyPriceLogic {

// The list of overrides: center (key "cb_Center"), product name (contains,
// "edt_Name"), product code (prefix, "edt_Code"), sort "cb_Sort" 1 name,
// 2 code, 3 keyword; a center user sees the own center only.
SearchSpec listSpec();

// One product of a center's price list: base tiers 1..5 and the center's
// tiers 1..5 (its override, else the base); `ticked` marks the products the
// center deviates on.
struct PriceRow
{
    QString code, name;
    double base[5] = {0, 0, 0, 0, 0};
    double center[5] = {0, 0, 0, 0, 0};
    bool ticked = false;
    // True when the center's tier 3, 4 or 5 differs from the base.
    bool deviates() const;
};

// The statement of a center's price list (every product, ordered by code).
Statement priceListStatement(const QString &center);
QList<PriceRow> load(const Connection &c, const QString &center);

// A typed price of tier 3, 4 or 5: a negative one is refused with the
// tier's text ("공급가를 정확히 입력하세요."); 0 is accepted.
QString priceRefusal(int tier, double value);
// Sets a center tier and ticks the row when it now deviates.
void setPrice(PriceRow &row, int tier, double value);
// "기본설정": every center tier takes the base; ticks stay as they are.
void resetToBase(QList<PriceRow> &rows);

// Replaces the center's overrides, inside the caller's transaction: every
// row ticked and deviating is stored, dated the database's today. Saves of
// one center run one after the other; a center that is gone is refused.
// Returns how many rows were stored.
int save(Connection &c, const QString &center, const QList<PriceRow> &rows);

// Deletes one override.
void remove(Connection &c, const QString &code, const QString &center);

// A center's price list as a table: SEL_DATA ("Y"/"N"), G_PCODE, G_NAME,
// G_PRICE1..5 and P_PRICE1..5 (header data of Qt::UserRole names the field).
// Storing a center price ticks the row again.
class PriceListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<PriceRow> rows);
    const QList<PriceRow> &rows() const { return m_rows; }
    void resetToBase();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<PriceRow> m_rows;
};

} // namespace SupplyPriceLogic
