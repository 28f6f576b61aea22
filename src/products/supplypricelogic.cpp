/*
 * Keeps one center's supply prices in memory between loading and saving. load() joins every
 * product to the center's SSMOT_PRICE row, so each PriceRow carries the base tiers and the
 * center's tiers side by side. Edits go through setPrice(), and save() replaces all of the
 * center's rows with the ticked ones that deviate. deviates() is the one test behind the initial
 * tick, the tick after an edit and the filter of save(). PriceListModel exposes the rows as a
 * thirteen-column table whose edits go through the same functions.
 */
#include "products/supplypricelogic.h"

#include "core/fieldset.h"
#include "products/productrules.h"
#include "server/bulkinsert.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace SupplyPriceLogic {

SearchSpec listSpec()
{
    return SearchSpec(u"SELECT A.*, B.G_NAME, C.C_NAME FROM SSMOT_PRICE A LEFT JOIN SSMOT B ON (A.P_CODE = B.G_PCODE) "
                        "LEFT JOIN CENTER C ON (A.P_CENTER = C.C_CODE)"_s)
        .criterion(u"edt_Name"_s, u"B.G_NAME"_s, Match::Contains)
        .criterion(u"edt_Code"_s, u"A.P_CODE"_s, Match::StartsWith)
        .criterion(u"cb_Center"_s, u"A.P_CENTER"_s, Match::Equals)
        .scopeCenter(u"A.P_CENTER"_s)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"A.P_CENTER, B.G_NAME, A.P_CODE"_s},
                              {u"2"_s, u"A.P_CENTER, A.P_CODE"_s},
                              {u"3"_s, u"A.P_CENTER, B.G_KEY, A.P_CODE"_s}});
}

bool PriceRow::deviates() const
{
    // Tiers 1 and 2 never count, so a center that differs only there is neither ticked nor saved.
    // Example: a base tier 3 of 1000 and a center tier 3 of 1200 return true.
    for (int t = 3; t <= 5; ++t)
        if (center[t - 1] != base[t - 1])
            return true;
    return false;
}

Statement priceListStatement(const QString &center)
{
    QStringList cols{u"A.G_PCODE"_s, u"A.G_NAME"_s};
    for (int t = 1; t <= 5; ++t)
        cols << PriceTier::column(u"A.G_"_s, t);
    for (int t = 1; t <= 5; ++t)
        cols << u"COALESCE(B.%1, A.%2) %1"_s.arg(PriceTier::column(u"P_"_s, t), PriceTier::column(u"G_"_s, t));
    return {u"SELECT "_s + cols.join(u", "_s) + u" FROM SSMOT A LEFT JOIN SSMOT_PRICE B ON (A.G_PCODE = B.P_CODE AND B.P_CENTER = :CENTER) "
                                                   "ORDER BY A.G_PCODE"_s,
            {{u":CENTER"_s, center}}};
}

QList<PriceRow> load(const Connection &c, const QString &center)
{
    const Statement st = priceListStatement(center);
    QSqlQuery q = c.exec(st.sql, st.params);
    QList<PriceRow> rows;
    while (q.next()) {
        PriceRow r;
        r.code = q.value(0).toString();
        r.name = q.value(1).toString();
        for (int t = 0; t < 5; ++t) {
            r.base[t] = q.value(2 + t).toDouble();
            r.center[t] = q.value(7 + t).toDouble();
        }
        // A missing override equals the base, so such a product starts unticked.
        r.ticked = r.deviates();
        rows << r;
    }
    return rows;
}

QString priceRefusal(int tier, double value)
{
    // Zero and positive prices pass; an invalid tier also passes, with no text.
    if (value >= 0 || !PriceTier::valid(tier))
        return {};
    return PriceTier::name(tier) + u"를 정확히 입력하세요."_s;
}

void setPrice(PriceRow &row, int tier, double value)
{
    if (!PriceTier::valid(tier))
        return;
    row.center[tier - 1] = value;
    // Typing a price back to its base value unticks the row again.
    row.ticked = row.deviates();
}

void resetToBase(QList<PriceRow> &rows)
{
    // A row ticked before keeps its tick after the reset, yet save() skips it because it no longer
    // deviates.
    for (PriceRow &r : rows)
        for (int t = 0; t < 5; ++t)
            r.center[t] = r.base[t];
}

int save(Connection &c, const QString &center, const QList<PriceRow> &rows)
{
    // One save of a center at a time: the center's row is held until the end.
    QSqlQuery held = c.exec(u"UPDATE CENTER SET C_CODE = C_CODE WHERE C_CODE = :CD"_s, {{u":CD"_s, center}});
    // Zero affected rows means the center does not exist, and the refusal comes before any of its
    // overrides are deleted.
    if (held.numRowsAffected() == 0)
        throw SaveRefused(u"센터가 없습니다: "_s + center);
    held.finish();
    const QString today = c.scalar(u"SELECT "_s + c.dialect().today()).toString();
    // Every override of the center is deleted first, so an unticked or no longer deviating product
    // falls back to the base after the save.
    c.exec(u"DELETE FROM SSMOT_PRICE WHERE P_CENTER = :CD"_s, {{u":CD"_s, center}});
    QStringList columns{u"P_CODE"_s, u"P_CENTER"_s, u"P_DATE1"_s, u"P_DATE2"_s};
    for (int t = 1; t <= 5; ++t)
        columns << PriceTier::column(u"P_"_s, t);
    for (int t = 1; t <= 5; ++t)
        columns << PriceTier::column(u"P_"_s, t) + u"X"_s;
    // Rows of a hundred: as quick as single prepared inserts on both engines, fewer round trips.
    BulkInsert insert(c, u"SSMOT_PRICE"_s, columns, 100);
    for (const PriceRow &r : rows) {
        // A row needs both the tick and a real deviation; a row without a code is never written.
        if (!r.ticked || r.code.isEmpty() || !r.deviates())
            continue;
        QVariantList v{r.code, center, today, today};
        for (double p : r.center)
            v << p;
        for (double p : r.base)
            v << p;
        insert.add(v);
    }
    insert.flush();
    return int(insert.count());
}

void remove(Connection &c, const QString &code, const QString &center)
{
    c.exec(u"DELETE FROM SSMOT_PRICE WHERE P_CODE = :P_CODE AND P_CENTER = :P_CENTER"_s, {{u":P_CODE"_s, code}, {u":P_CENTER"_s, center}});
}

// Columns: 0 SEL_DATA, 1 G_PCODE, 2 G_NAME, 3..7 G_PRICE1..5, 8..12 P_PRICE1..5.
void PriceListModel::setRows(QList<PriceRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PriceListModel::resetToBase()
{
    SupplyPriceLogic::resetToBase(m_rows);
    // Only the center tiers in columns 8..12 change; with no rows, nothing is signalled.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 8), index(int(m_rows.size()) - 1, 12));
}

int PriceListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int PriceListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 13; }

QVariant PriceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const PriceRow &r = m_rows.at(index.row());
    const int c = index.column();
    if (c == 0)
        return r.ticked ? u"Y"_s : u"N"_s;
    if (c == 1)
        return r.code;
    if (c == 2)
        return r.name;
    // Columns 3..7 map to base[0..4] and columns 8..12 map to center[0..4]; column 10, for
    // example, is center tier 3.
    return c < 8 ? r.base[c - 3] : r.center[c - 8];
}

bool PriceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    PriceRow &r = m_rows[index.row()];
    const int c = index.column();
    // Columns 8..12 become tiers 1..5 (column 10 gives tier 3), so ticking follows setPrice().
    // Columns 1..7 refuse the edit.
    if (c == 0)
        r.ticked = value.toString() == QLatin1String("Y");
    else if (c >= 8)
        setPrice(r, c - 7, value.toDouble());
    else
        return false;
    // The whole row is signalled because a price edit can flip the tick in column 0.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 12));
    return true;
}

QVariant PriceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::UserRole && role != Qt::DisplayRole))
        return {};
    if (section == 0)
        return u"SEL_DATA"_s;
    if (section == 1)
        return u"G_PCODE"_s;
    if (section == 2)
        return u"G_NAME"_s;
    return PriceTier::column(section < 8 ? u"G_"_s : u"P_"_s, section < 8 ? section - 2 : section - 7);
}

Qt::ItemFlags PriceListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the tick and center tiers 3..5 can be edited, which are the only tiers deviates()
    // compares.
    if (index.column() == 0 || index.column() >= 10)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace SupplyPriceLogic
