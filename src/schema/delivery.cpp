// Parcel companies, waybill numbers and spreadsheet layouts.
#include "schema.h"

namespace Schema {

void addDeliveryTables(QList<Table> &out)
{
    const QString f = QStringLiteral("delivery");

    out << define("DELIVERY", f, "T_CODE:4 T_TECNAME:20 T_URL:255 T_YN:1", {"T_CODE"});
    out << define("DELIVERY_NO", f, "T_ONOSN:14 T_BOXSU:i T_CODE:4 T_DELINO:20",
                  {"T_ONOSN", "T_BOXSU"}, {{"T_DELINO"}});
    out << define("EXCEL_FORM", f, "E_NAME:4 E_CELL:i E_CELL_NUM:i", {"E_NAME", "E_CELL"});
}

} // namespace Schema
