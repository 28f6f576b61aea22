// Stock movements: releases, returns, substitutions, adjustments, balances,
// head-office releases to centers, receipts and the staging table.
#include "schema.h"

namespace Schema {

namespace {

// Header columns shared by release (E_) and return (F_) documents.
QString movementHeader(const QString &p, const QString &inOut)
{
    // Every %1 becomes the prefix and %2 the flag name, so with "E_" and "OUT_YN" the token %1%2:1
    // reads E_OUT_YN:1. IN_USER, IN_DATE, UP_USER and UP_DATE take no prefix and are named alike
    // in every table built from this.
    QString s = QStringLiteral(
        "%1ONO:12 %1DATE:8 %1REQDATE:8 %1GUBUN:2 %1%2:1 %1RE_YN:1 %1STOCK:4 %1CENTER:4 "
        "%1DNO:10 %1DNAME:40 %1ACCNO:10 %1ACCNAME:40 %1RNAME:20 %1RTEL:16 %1RHP:16 "
        "%1RPOST:7 %1RADDR1:80 %1RADDR2:80 %1RMK:100 %1ACCCHECK:2 %1DELICHECK:2 "
        "%1REASON:2 %1FREE:1 %1TSEL:1 %1TBAMT:i %1BOX:i %1SENDCUST:5 %1SENDNO:20 "
        "%1TQTY:i %1TAMT:f %1TVAT:f %1TPV:f %1TBV:f %1GYN:1 %1DELIVERY:1 "
        "%1DELIVERYDATE:8 %1PRNID:10 %1PRNCENTER:4 %1PRNTIME:dt "
        "IN_USER:10 IN_DATE:dt UP_USER:10 UP_DATE:dt");
    // The two-argument arg fills %1 and %2 in one pass, so text brought in by p is not itself
    // searched for %2.
    return s.arg(p, inOut);
}

// Five price columns for any prefix; the trailing space lets the next chunk be appended straight
// after it without fusing two tokens.
const char *kPrices = "%1PRICE1:f %1PRICE2:f %1PRICE3:f %1PRICE4:f %1PRICE5:f ";

// Returns the release-line spec: fixed line columns, the five prefixed prices, link columns such
// as D_ONOSN and F_ONOSN, then extra. Every chunk ends in a space, so extra begins a token of its
// own, and an empty extra changes nothing.
QString releaseLine(const QString &extra)
{
    return QStringLiteral(
               "E_ONO:12 E_SERIALNO:i E_ONOSN:14 E_CHAR:1 E_GCODE:10 E_TYPE1:4 E_TYPE2:4 "
               "E_GNAME:60 E_GRADE:1 E_VATYN:1 E_QTY:i E_PV:f E_BV:f E_PRICE:f E_AMOUNT:f ")
        + QString::fromLatin1(kPrices).arg(QStringLiteral("E_"))
        + QStringLiteral("E_PAYGUBUN:2 E_SET:12 E_OUTDATE:8 E_BAN:i=0 D_ONOSN:14 T_ONOSN:14 "
                         "F_ONOSN:14 E_OFF:1 E_SELLGUBUN:1 ")
        + extra;
}

} // namespace

// Appends fourteen stock tables to out in a fixed order. Each gets f, a column spec and one list
// of columns; all but TEMP_CHULGO also get a list of column groups, and five take a further
// single-group list after that.
void addStockTables(QList<Table> &out)
{
    const QString f = QStringLiteral("stock");

    // TCHULGOH takes the E_ header with the OUT_YN flag; its five groups include E_DATE alone and
    // E_CENTER paired both with E_DATE and with E_ONO.
    out << define(QStringLiteral("TCHULGOH"), f, movementHeader(QStringLiteral("E_"), QStringLiteral("OUT_YN")),
                  {QStringLiteral("E_ONO")}, {{QStringLiteral("E_DATE")}, {QStringLiteral("E_CENTER"), QStringLiteral("E_DATE")}, {QStringLiteral("E_STOCK"), QStringLiteral("E_DATE")}, {QStringLiteral("E_DNO")},
                   {QStringLiteral("E_CENTER"), QStringLiteral("E_ONO")}});
    // With an empty extra the spec is releaseLine's own; a sixth argument, the single group
    // E_ONOSN, follows the four groups, as it does for TORDERD.
    out << define(QStringLiteral("TCHULGOD"), f, releaseLine({}), {QStringLiteral("E_ONO"), QStringLiteral("E_SERIALNO")},
                  {{QStringLiteral("D_ONOSN")}, {QStringLiteral("T_ONOSN")}, {QStringLiteral("F_ONOSN")}, {QStringLiteral("E_GCODE")}}, {{QStringLiteral("E_ONOSN")}});
    // Spells out its own line columns instead of calling releaseLine, and adds E_SUBNO as a third
    // column beside E_ONO and E_SERIALNO in its first list.
    out << define(QStringLiteral("TCHULGOD2"), f,
                  QStringLiteral("E_ONO:12 E_SERIALNO:i E_SUBNO:i E_ONOSN:14 E_CHAR:1 E_GCODE:10 "
                                 "E_GNAME:60 E_TYPE1:4 E_TYPE2:4 E_QTY:i E_PV:f E_BV:f E_PRICE:f "
                                 "E_AMOUNT:f ")
                      + QString::fromLatin1(kPrices).arg(QStringLiteral("E_"))
                      + QStringLiteral("E_PAYGUBUN:2 E_VATYN:1 E_BAN:i=0"),
                  {QStringLiteral("E_ONO"), QStringLiteral("E_SERIALNO"), QStringLiteral("E_SUBNO")}, {{QStringLiteral("E_ONOSN")}});

    // movementHeader's spec ends without a space, so F_VATNO is appended with a leading one; the
    // F_ prefix and the IN_YN flag make F_IN_YN.
    out << define(QStringLiteral("TBANPUMH"), f,
                  movementHeader(QStringLiteral("F_"), QStringLiteral("IN_YN")) + QStringLiteral(" F_VATNO:20"),
                  {QStringLiteral("F_ONO")}, {{QStringLiteral("F_DATE")}, {QStringLiteral("F_CENTER"), QStringLiteral("F_DATE")}, {QStringLiteral("F_STOCK"), QStringLiteral("F_DATE")}, {QStringLiteral("F_DNO")}});
    // Besides its own F_ONOSN, each row carries E_ONOSN and D_ONOSN, named like the release lines'
    // columns, and both are listed as single-column groups.
    out << define(QStringLiteral("TBANPUMD"), f,
                  QStringLiteral("F_ONO:12 F_SERIALNO:i F_ONOSN:14 F_CHAR:1 F_GCODE:10 F_TYPE1:4 "
                                 "F_TYPE2:4 F_GNAME:60 F_GRADE:1 F_VATYN:1 F_SQTY:i F_CQTY:i F_QTY:i "
                                 "F_PV:f F_BV:f F_PRICE:f F_AMOUNT:f ")
                      + QString::fromLatin1(kPrices).arg(QStringLiteral("F_"))
                      + QStringLiteral("F_GONGAMT:f F_PAYGUBUN:2 F_SET:12 F_GABAN:i=0 F_BAN:i=0 "
                                       "D_ONOSN:14 T_ONOSN:14 E_ONOSN:14 F_OFF:1 F_SELLGUBUN:1"),
                  {QStringLiteral("F_ONO"), QStringLiteral("F_SERIALNO")}, {{QStringLiteral("E_ONOSN")}, {QStringLiteral("D_ONOSN")}}, {{QStringLiteral("F_ONOSN")}});

    // Written out in full rather than taken from movementHeader, with a smaller set of the header
    // columns.
    out << define(QStringLiteral("TDAECHAIH"), f,
                  QStringLiteral("T_ONO:12 T_DNO:10 T_DNAME:40 T_ACCNO:10 T_ACCNAME:40 T_CENTER:4 T_DATE:8 "
                  "T_RNAME:20 T_RTEL:16 T_RHP:16 T_RPOST:7 T_RADDR1:80 T_RADDR2:80 T_ACCCHECK:2 "
                  "IN_USER:10 IN_DATE:dt UP_USER:10 UP_DATE:dt"),
                  {QStringLiteral("T_ONO")}, {{QStringLiteral("T_CENTER"), QStringLiteral("T_DATE")}, {QStringLiteral("T_DNO")}});
    // Written by hand with T_PRICE1 to T_PRICE4; T_GAQTY and T_OQTY carry =0 like the quantity
    // columns of the other tables.
    out << define(QStringLiteral("TDAECHAI2"), f,
                  QStringLiteral("T_ONO:12 T_SERIALNO:i T_ONOSN:14 T_GCODE:10 T_TYPE1:4 T_TYPE2:4 T_GNAME:60 "
                  "T_DELICHECK:2 T_SELLGUBUN:1 T_QTY:i T_VATYN:1 T_PV:f T_BV:f T_PRICE:f T_AMOUNT:f "
                  "T_PRICE1:f T_PRICE2:f T_PRICE3:f T_PRICE4:f T_PAYGUBUN:2 T_OFF:1 T_GAQTY:i=0 "
                  "T_OQTY:i=0 D_ONOSN:14 F_ONOSN:14"),
                  {QStringLiteral("T_ONO"), QStringLiteral("T_SERIALNO")}, {{QStringLiteral("D_ONOSN")}}, {{QStringLiteral("T_ONOSN")}});

    // Adjustment rows combine header-like columns (M_DATE, M_CENTER, M_RMK) with line columns in
    // one row, then add the M_ prices from kPrices and the unprefixed audit columns at the end.
    out << define(QStringLiteral("TMODIFY"), f,
                  QStringLiteral("M_ONO:12 M_SERIALNO:i M_ONOSN:14 M_DATE:8 M_GUBUN:2 M_VIRTUAL:1 "
                                 "M_REASON:2 M_CENTER:4 M_GCODE:10 M_TYPE1:4 M_TYPE2:4 M_GRADE:1 "
                                 "M_QTY:i M_PRICE:f M_AMOUNT:f ")
                      + QString::fromLatin1(kPrices).arg(QStringLiteral("M_"))
                      + QStringLiteral("M_VATYN:1 M_DELICHECK:2 M_RMK:100 IN_WHERE:1 "
                                       "IN_USER:10 IN_DATE:dt UP_USER:10 UP_DATE:dt"),
                  {QStringLiteral("M_ONO"), QStringLiteral("M_SERIALNO")}, {{QStringLiteral("M_CENTER"), QStringLiteral("M_DATE")}, {QStringLiteral("M_GCODE")}});

    // Its first list is M_CENTER, M_GCODE, M_TYPE1 and M_TYPE2, and every quantity column carries
    // =0.
    out << define(QStringLiteral("TCURJEGO"), f,
                  QStringLiteral("M_CENTER:4 M_GCODE:10 M_TYPE1:4 M_TYPE2:4 M_AQTY:i=0 M_BQTY:i=0 "
                  "M_M_AQTY:i=0 M_M_BQTY:i=0 M_JAQTY:i=0 M_JBQTY:i=0"),
                  {QStringLiteral("M_CENTER"), QStringLiteral("M_GCODE"), QStringLiteral("M_TYPE1"), QStringLiteral("M_TYPE2")}, {{QStringLiteral("M_GCODE")}});

    // Holds header and line columns in one flat row. G_ONO takes :17 where the other _ONO columns
    // take :12, and this is the only define here passed no column groups.
    out << define(QStringLiteral("TEMP_CHULGO"), f,
                  QStringLiteral("G_ONO:17 G_SERIALNO:i G_DATE:8 G_REQDATE:8 G_GUBUN:2 G_OUT_YN:1 "
                                 "G_RE_YN:1 G_STOCK:4 G_CENTER:4 G_DNO:10 G_DNAME:40 G_ACCNO:10 "
                                 "G_ACCNAME:40 G_RNAME:20 G_RTEL:16 G_RHP:16 G_RPOST:7 G_RADDR1:80 "
                                 "G_RADDR2:80 G_RMK:100 G_ACCCHECK:2 G_DELICHECK:2 G_REASON:2 "
                                 "G_FREE:1 G_TSEL:1 G_CHAR:1 G_GCODE:10 G_GNAME:60 G_TYPE1:4 "
                                 "G_TYPE2:4 G_GRADE:1 G_VATYN:1 G_QTY:i G_CQTY:i G_PV:f G_BV:f "
                                 "G_PRICE:f G_AMOUNT:f ")
                      + QString::fromLatin1(kPrices).arg(QStringLiteral("G_"))
                      + QStringLiteral("G_PAYGUBUN:2 D_ONOSN:14 T_ONOSN:14 F_ONOSN:14 G_OFF:1 "
                                       "G_SELLGUBUN:1 IN_USER:10"),
                  {QStringLiteral("G_ONO"), QStringLiteral("G_SERIALNO")});

    // head office's release documents to centers: the header of a release
    out << define(QStringLiteral("TORDERH"), f, movementHeader(QStringLiteral("E_"), QStringLiteral("OUT_YN")),
                  {QStringLiteral("E_ONO")}, {{QStringLiteral("E_CENTER"), QStringLiteral("E_DATE")}, {QStringLiteral("E_DNO")}});
    // Same column spec as TCHULGOD, since both come from releaseLine({}), but with only two
    // groups, D_ONOSN and E_GCODE.
    out << define(QStringLiteral("TORDERD"), f, releaseLine({}), {QStringLiteral("E_ONO"), QStringLiteral("E_SERIALNO")},
                  {{QStringLiteral("D_ONOSN")}, {QStringLiteral("E_GCODE")}}, {{QStringLiteral("E_ONOSN")}});

    // S_IQTY alone takes =0. The sixth argument holds S_ONOSN, the column TJIPGO also carries.
    out << define(QStringLiteral("TSTOCK"), f,
                  QStringLiteral("S_ONO:12 S_SERIALNO:i S_ONOSN:14 S_DATE:8 S_STOCK:4 S_CENTER:4 S_GCODE:10 "
                  "S_TYPE1:4 S_TYPE2:4 S_GRADE:1 S_QTY:i S_IQTY:i=0"),
                  {QStringLiteral("S_ONO"), QStringLiteral("S_SERIALNO")}, {{QStringLiteral("S_CENTER"), QStringLiteral("S_DATE")}, {QStringLiteral("S_CENTER"), QStringLiteral("S_ONO"), QStringLiteral("S_SERIALNO")}},
                  {{QStringLiteral("S_ONOSN")}});

    // J_ rows carry S_ONOSN, named like TSTOCK's column, and list it as a group of its own between
    // the two J_CENTER groups.
    out << define(QStringLiteral("TJIPGO"), f,
                  QStringLiteral("J_ONO:12 J_SERIALNO:i J_ONOSN:14 J_DATE:8 J_CENTER:4 J_GCODE:10 J_TYPE1:4 "
                  "J_TYPE2:4 J_GRADE:1 J_QTY:i J_RMK:100 S_ONOSN:14 "
                  "IN_USER:10 IN_DATE:dt UP_USER:10 UP_DATE:dt"),
                  {QStringLiteral("J_ONO"), QStringLiteral("J_SERIALNO")}, {{QStringLiteral("J_CENTER"), QStringLiteral("J_DATE")}, {QStringLiteral("S_ONOSN")},
                   {QStringLiteral("J_CENTER"), QStringLiteral("J_ONO"), QStringLiteral("J_SERIALNO")}});
}

} // namespace Schema
