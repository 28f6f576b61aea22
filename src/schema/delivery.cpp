// Parcel companies, waybill numbers and spreadsheet layouts.
#include "schema.h"

namespace Schema {

// Appends the parcel tables to out. DELIVERY_NO keeps one waybill per T_ONOSN and box number.
// T_ONOSN is as wide as the 14-byte D_ONOSN line keys, and the T_DELINO list is an index, since
// define takes indexes before uniques, so the same waybill number may repeat.
void addDeliveryTables(QList<Table> &out)
{
    const QString f = QStringLiteral("delivery");

    out << define(QStringLiteral("DELIVERY"), f, QStringLiteral("T_CODE:4 T_TECNAME:20 T_URL:255 T_YN:1"), {QStringLiteral("T_CODE")});
    out << define(QStringLiteral("DELIVERY_NO"), f, QStringLiteral("T_ONOSN:14 T_BOXSU:i T_CODE:4 T_DELINO:20"),
                  {QStringLiteral("T_ONOSN"), QStringLiteral("T_BOXSU")}, {{QStringLiteral("T_DELINO")}});
    out << define(QStringLiteral("EXCEL_FORM"), f, QStringLiteral("E_NAME:4 E_CELL:i E_CELL_NUM:i"), {QStringLiteral("E_NAME"), QStringLiteral("E_CELL")});
}

} // namespace Schema
