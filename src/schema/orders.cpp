// Center orders to head office.
#include "schema.h"

namespace Schema {

// Appends the center-order tables to out. The header, lines, set lines, addresses and payments are
// all in the change history's list; ORDER_GRPAMT is not.
void addOrderTables(QList<Table> &out)
{
    // The family name that every table below carries.
    const QString f = QStringLiteral("orders");

    // Order numbers are YYMMDD + a running number of at least four digits;
    // the keys are as wide as the sale keys so a busy day never overflows.
    out << define(QStringLiteral("ORDER_M"), f,
                  QStringLiteral("O_ONO:12 O_DNO:10 O_DNAME:20 O_ACCNO:10 O_ACCNAME:40 O_CENCODE:4 O_CENNAME:20 "
                  "O_DATE:8 O_JUNGDATE:8 O_PRICE:f O_VAT:f O_AMOUNT:f O_DELIAMT:f O_PV:f O_BV:f "
                  "O_REST:f O_CASH:f O_BAMOUNT:f O_CAMOUNT:f O_PAYTYPE:3 O_RDATE:8 O_RNAME:40 "
                  "O_RTEL:16 O_RHP:16 O_RPOST:7 O_RADDR1:80 O_RADDR2:80 O_REM:200 O_OFF:1 "
                  "O_SELLGUBUN:1 O_ACCCHECK:1 O_PAYGUBUN:1 O_USE:1='0' O_USEDATE:8 O_OKUSER:10 "
                  "O_OKID:18 O_OUTSTATUS:1='0' O_PAYED:8 O_IUSER:10 O_IDATE:dt O_UUSER:10 O_UDATE:dt"),
                  {QStringLiteral("O_ONO")}, {{QStringLiteral("O_DATE")}, {QStringLiteral("O_DNO"), QStringLiteral("O_DATE")}, {QStringLiteral("O_CENCODE"), QStringLiteral("O_DATE")},
                   // the settlement date: periods of the summaries and the lists
                   {QStringLiteral("O_JUNGDATE")}, {QStringLiteral("O_CENCODE"), QStringLiteral("O_JUNGDATE")}});

    // Keyed by (D_ONO, D_SERIALNO). define takes indexes before uniques, so D_GCODE is only
    // searched, while D_ONOSN must be unique across all lines. The five counted quantities read 0
    // until written.
    out << define(QStringLiteral("ORDER_D"), f,
                  QStringLiteral("D_ONO:12 D_SERIALNO:i D_ONOSN:14 D_GCODE:10 D_GNAME:40 D_VATYN:1 D_QTY:i "
                  "D_PV:f D_BV:f D_PRICE:f D_AMOUNT:f D_PRICE1:f D_PRICE2:f D_PRICE3:f D_PRICE4:f "
                  "D_PRICE5:f D_CDATE:8 D_OUTDATE:8 D_GQTY:i=0 D_CQTY:i=0 D_DQTY:i=0 D_BQTY:i=0 "
                  "D_OQTY:i=0 D_OUTSTATUS:1 D_DELICHECK:2 D_TYPE1:4 D_TYPE2:4"),
                  {QStringLiteral("D_ONO"), QStringLiteral("D_SERIALNO")}, {{QStringLiteral("D_GCODE")}}, {{QStringLiteral("D_ONOSN")}});

    // Delivery addresses are keyed by the 14-byte SD_NO rather than by order, and the SD_ONO index
    // fetches an order's addresses.
    out << define(QStringLiteral("ORDER_DADDR"), f,
                  QStringLiteral("SD_ONO:12 SD_NO:14 SD_RDATE:8 SD_RNAME:40 SD_RTEL:16 SD_RHP:16 SD_RPOST:7 "
                  "SD_RADDR1:80 SD_RADDR2:80 SD_EQUAL:1"),
                  {QStringLiteral("SD_NO")}, {{QStringLiteral("SD_ONO")}});

    // Set lines carry no D_ONOSN, dates or status columns. They share ORDER_D's key shape, so
    // D_SERIALNO is unique only within one D_ONO.
    out << define(QStringLiteral("ORDER_D2"), f,
                  QStringLiteral("D_ONO:12 D_SERIALNO:i D_GCODE:10 D_GNAME:40 D_QTY:i D_PRICE:f D_AMOUNT:f "
                  "D_PV:f D_BV:f D_TYPE1:4 D_TYPE2:4"),
                  {QStringLiteral("D_ONO"), QStringLiteral("D_SERIALNO")}, {{QStringLiteral("D_GCODE")}});

    // Payments are numbered by C_SEQ within an order. The change history keeps C_CARDNO masked to
    // all but its last four characters.
    out << define(QStringLiteral("ORDER_PAY"), f,
                  QStringLiteral("C_ONO:12 C_SEQ:i C_TYPE:1 C_DEL:1 C_GUBUN:2 C_ACCNO:10 C_ACCNAME:40 C_DATE:8 "
                  "C_AMOUNT:f C_BANKCD:2 C_BSENDER:20 C_CARDCD:2 C_CARDNO:20 C_CMONTH:2 "
                  "C_COKNO:20 C_COKDATE:8 C_REM:100"),
                  {QStringLiteral("C_ONO"), QStringLiteral("C_SEQ")});

    // The key list is empty, so this table has no primary key and duplicate rows are possible.
    // Rows are found through the (P_IP, P_CENTER) index.
    out << define(QStringLiteral("ORDER_GRPAMT"), f,
                  QStringLiteral("P_IP:30 P_CENTER:4 P_IAMT:f P_IPV:f P_UAMT:f P_UPV:f P_GRPUAMT:f P_GRPUPV:f "
                  "P_JICCODE:2 P_SNO:4 P_SPV:f"),
                  {}, {{QStringLiteral("P_IP"), QStringLiteral("P_CENTER")}});
}

} // namespace Schema
