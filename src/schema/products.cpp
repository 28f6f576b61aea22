// Product catalogue: products, styles, categories, center prices, sets, suppliers.
#include "schema.h"

namespace Schema {

// Appends the catalogue tables to out. SSMOT, SSMOT_ST, SSMOT_PRICE and TSET are in the change
// history's list; the others are not.
void addProductTables(QList<Table> &out)
{
    const QString f = QStringLiteral("products");

    // Products are keyed by the ten-byte G_PCODE, the width of D_GCODE, S_GOOD, P_CODE and
    // PS_PCODE. G_CATE matches SSMOT_CATE's PC_CODE, and G_COM matches GOODCO's five-byte CO_CODE;
    // both are indexed.
    out << define(QStringLiteral("SSMOT"), f,
                  QStringLiteral("G_PCODE:10 G_NAME:40 G_STATUS:1 G_CATE:10 G_UNIT:2 G_SETYN:1 "
                  "G_PRICE1:f G_PRICE2:f G_PRICE3:f G_PRICE4:f G_PRICE5:f G_PV:f G_BV:f "
                  "G_VATYN:1 G_COM:5 G_DELICHECK:2 G_NATION:2 G_TYPE1:2 G_TYPE2:2 G_VOLUME:20 "
                  "G_BRANDID:20 G_MAKER:20 G_ORIGIN:20 G_CARE:100 G_SPCODE:20 G_SDATE:8 G_EDATE:8 "
                  "G_REST1:100 G_REST2:100 G_EVENT:100 G_MINQTY:f G_KEY:4 G_IUSER:10 G_IDATE:dt "
                  "G_UUSER:10 G_UDATE:dt G_EXTCODE:20 G_JEGOCODE:20 G_CHULGODIV:1 G_NAME2:20 "
                  "G_VIEW:1 G_ACCCHECK:1"),
                  {QStringLiteral("G_PCODE")}, {{QStringLiteral("G_NAME")}, {QStringLiteral("G_CATE")}, {QStringLiteral("G_KEY")}, {QStringLiteral("G_COM")}});

    out << define(QStringLiteral("SSMOT_STNM"), f, QStringLiteral("Q_GCODE:2 Q_CODE:2 Q_KNAME:50"), {QStringLiteral("Q_GCODE"), QStringLiteral("Q_CODE")});

    // Holds a product's styles by group and code, and the PS_CODE index finds every product that
    // uses a given code.
    out << define(QStringLiteral("SSMOT_ST"), f, QStringLiteral("PS_PCODE:10 PS_STGRP:1 PS_CODE:4 PS_NAME:30 PS_SEQ:i"),
                  {QStringLiteral("PS_PCODE"), QStringLiteral("PS_STGRP"), QStringLiteral("PS_CODE")}, {{QStringLiteral("PS_CODE")}});

    out << define(QStringLiteral("SSMOT_CATE"), f, QStringLiteral("PC_CODE:10 PC_TYPE:1 PC_NAME:30 PC_REM:50"),
                  {QStringLiteral("PC_CODE")}, {{QStringLiteral("PC_NAME")}});

    // Holds one price row per product and center, with five prices and five X prices beside
    // SSMOT's G_PRICE1 to G_PRICE5. P_DATE1 and P_DATE2 are ten bytes, wider than the eight-byte
    // dates elsewhere.
    out << define(QStringLiteral("SSMOT_PRICE"), f,
                  QStringLiteral("P_CODE:10 P_CENTER:4 P_DATE1:10 P_DATE2:10 "
                  "P_PRICE1:f P_PRICE2:f P_PRICE3:f P_PRICE4:f P_PRICE5:f "
                  "P_PRICE1X:f P_PRICE2X:f P_PRICE3X:f P_PRICE4X:f P_PRICE5X:f"),
                  {QStringLiteral("P_CODE"), QStringLiteral("P_CENTER")}, {{QStringLiteral("P_CENTER")}});

    // Lists the components of the set S_SGOOD, numbered by S_SN. The S_GOOD index answers which
    // sets contain a product.
    out << define(QStringLiteral("TSET"), f,
                  QStringLiteral("S_SGOOD:10 S_SN:i S_GOOD:10 S_TYPE1:4 S_TYPE2:4 S_QTY:f "
                  "S_PRICE1:f S_PRICE2:f S_PRICE3:f S_PRICE4:f S_PRICE5:f S_PV:f S_BV:f"),
                  {QStringLiteral("S_SGOOD"), QStringLiteral("S_SN")}, {{QStringLiteral("S_GOOD")}});

    // The key is the whole row, so a (G_PCODE, G_TYPE) pair is either present once or absent.
    out << define(QStringLiteral("SSMOT_ETC"), f, QStringLiteral("G_PCODE:10 G_TYPE:2"), {QStringLiteral("G_PCODE"), QStringLiteral("G_TYPE")});

    out << define(QStringLiteral("GOODCO"), f,
                  QStringLiteral("CO_CODE:5 CO_NAME:40 CO_IDNO:30 CO_CAP:40 CO_POST:6 CO_ADDR1:80 CO_ADDR2:70 "
                  "CO_TEL1:20 CO_TEL2:20 CO_FAX:20 CO_PART:20 CO_NATION:2 CO_ITEM:100"),
                  {QStringLiteral("CO_CODE")});
}

} // namespace Schema
