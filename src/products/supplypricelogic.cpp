#include "products/supplypricelogic.h"

#include "core/fieldset.h"
#include "products/productrules.h"
#include "server/bulkinsert.h"

#include <QSqlQuery>

namespace SupplyPriceLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

SearchSpec listSpec()
{
    return SearchSpec(s("SELECT A.*, B.G_NAME, C.C_NAME FROM SSMOT_PRICE A LEFT JOIN SSMOT B ON (A.P_CODE = B.G_PCODE) "
                        "LEFT JOIN CENTER C ON (A.P_CENTER = C.C_CODE)"))
        .criterion(s("edt_Name"), s("B.G_NAME"), Match::Contains)
        .criterion(s("edt_Code"), s("A.P_CODE"), Match::StartsWith)
        .criterion(s("cb_Center"), s("A.P_CENTER"), Match::Equals)
        .scopeCenter(s("A.P_CENTER"))
        .sorts(s("cb_Sort"), {{s("1"), s("A.P_CENTER, B.G_NAME, A.P_CODE")},
                              {s("2"), s("A.P_CENTER, A.P_CODE")},
                              {s("3"), s("A.P_CENTER, B.G_KEY, A.P_CODE")}});
}

bool PriceRow::deviates() const
{
    for (int t = 3; t <= 5; ++t)
        if (center[t - 1] != base[t - 1])
            return true;
    return false;
}

Statement priceListStatement(const QString &center)
{
    QStringList cols{s("A.G_PCODE"), s("A.G_NAME")};
    for (int t = 1; t <= 5; ++t)
        cols << PriceTier::column(s("A.G_"), t);
    for (int t = 1; t <= 5; ++t)
        cols << s("COALESCE(B.%1, A.%2) %1").arg(PriceTier::column(s("P_"), t), PriceTier::column(s("G_"), t));
    return {s("SELECT ") + cols.join(s(", ")) + s(" FROM SSMOT A LEFT JOIN SSMOT_PRICE B ON (A.G_PCODE = B.P_CODE AND B.P_CENTER = :CENTER) "
                                                   "ORDER BY A.G_PCODE"),
            {{s(":CENTER"), center}}};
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
        r.ticked = r.deviates();
        rows << r;
    }
    return rows;
}

QString priceRefusal(int tier, double value)
{
    if (value >= 0 || !PriceTier::valid(tier))
        return {};
    return PriceTier::name(tier) + s("를 정확히 입력하세요.");
}

void setPrice(PriceRow &row, int tier, double value)
{
    if (!PriceTier::valid(tier))
        return;
    row.center[tier - 1] = value;
    row.ticked = row.deviates();
}

void resetToBase(QList<PriceRow> &rows)
{
    for (PriceRow &r : rows)
        for (int t = 0; t < 5; ++t)
            r.center[t] = r.base[t];
}

int save(Connection &c, const QString &center, const QList<PriceRow> &rows)
{
    // One save of a center at a time: the center's row is held until the end.
    QSqlQuery held = c.exec(s("UPDATE CENTER SET C_CODE = C_CODE WHERE C_CODE = :CD"), {{s(":CD"), center}});
    if (held.numRowsAffected() == 0)
        throw SaveRefused(s("센터가 없습니다: ") + center);
    held.finish();
    const QString today = c.scalar(s("SELECT ") + c.dialect().today()).toString();
    c.exec(s("DELETE FROM SSMOT_PRICE WHERE P_CENTER = :CD"), {{s(":CD"), center}});
    QStringList columns{s("P_CODE"), s("P_CENTER"), s("P_DATE1"), s("P_DATE2")};
    for (int t = 1; t <= 5; ++t)
        columns << PriceTier::column(s("P_"), t);
    for (int t = 1; t <= 5; ++t)
        columns << PriceTier::column(s("P_"), t) + s("X");
    // Rows of a hundred: as quick as single prepared inserts on both engines, fewer round trips.
    BulkInsert insert(c, s("SSMOT_PRICE"), columns, 100);
    for (const PriceRow &r : rows) {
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
    c.exec(s("DELETE FROM SSMOT_PRICE WHERE P_CODE = :P_CODE AND P_CENTER = :P_CENTER"), {{s(":P_CODE"), code}, {s(":P_CENTER"), center}});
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
        return r.ticked ? s("Y") : s("N");
    if (c == 1)
        return r.code;
    if (c == 2)
        return r.name;
    return c < 8 ? r.base[c - 3] : r.center[c - 8];
}

bool PriceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    PriceRow &r = m_rows[index.row()];
    const int c = index.column();
    if (c == 0)
        r.ticked = value.toString() == QLatin1String("Y");
    else if (c >= 8)
        setPrice(r, c - 7, value.toDouble());
    else
        return false;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 12));
    return true;
}

QVariant PriceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::UserRole && role != Qt::DisplayRole))
        return {};
    if (section == 0)
        return s("SEL_DATA");
    if (section == 1)
        return s("G_PCODE");
    if (section == 2)
        return s("G_NAME");
    return PriceTier::column(section < 8 ? s("G_") : s("P_"), section < 8 ? section - 2 : section - 7);
}

Qt::ItemFlags PriceListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == 0 || index.column() >= 10)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace SupplyPriceLogic
