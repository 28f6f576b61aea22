// Sales: headers, lines, line addresses, payments, settlement periods.
#include "schema.h"

namespace Schema {

// Appends the sales tables to out. SSOMT, SSODT, SSODTADDR and SSOCT are in the change history's
// list; SU_STATUS is not.
void addSalesTables(QList<Table> &out)
{
    // The family name that every table below carries.
    const QString f = QStringLiteral("sales");

    // A new sale is not approved: O_USE reads "0" without being written.
    out << define(QStringLiteral("SSOMT"), f,
                  QStringLiteral("O_ONO:12 O_DNO:10 O_DNAME:40 O_ACCNO:10 O_ACCNAME:40 O_CENCODE:4 O_CENNAME:20 "
                  "O_DATE:8 O_JUNGDATE:8 O_AMOUNT:f O_VAT:f O_PRICE:f O_DELIAMT:f O_PV:f O_BV:f "
                  "O_CASH:f O_BAMOUNT:f O_CAMOUNT:f O_REST:f O_PAYTYPE:3 O_RDATE:8 O_RNAME:40 "
                  "O_RTEL:16 O_RHP:16 O_RPOST:7 O_RADDR1:80 O_RADDR2:80 O_REM:200 O_OFF:1 "
                  "O_SELLGUBUN:1 O_ACCCHECK:2 O_PAYGUBUN:1 O_USE:1='0' O_OKUSER:10 O_OKID:18 "
                  "O_OUTSTATUS:1 O_PAYED:8 O_PRNYN:1 O_IUSER:8 O_IDATE:dt O_UUSER:10 O_UDATE:dt"),
                  {QStringLiteral("O_ONO")},
                  {{QStringLiteral("O_DATE")}, {QStringLiteral("O_DNO"), QStringLiteral("O_DATE")}, {QStringLiteral("O_ACCNO")}, {QStringLiteral("O_CENCODE"), QStringLiteral("O_DATE")}, {QStringLiteral("O_PAYED")},
                   // the settlement date: periods of the summaries and the lists
                   {QStringLiteral("O_JUNGDATE")}, {QStringLiteral("O_CENCODE"), QStringLiteral("O_JUNGDATE")},
                   // a center's documents by number and by member name: the
                   // lists' orders when no period narrows them
                   {QStringLiteral("O_CENCODE"), QStringLiteral("O_ONO")}, {QStringLiteral("O_CENCODE"), QStringLiteral("O_DNAME")},
                   // release candidates in order of entry
                   {QStringLiteral("O_CENCODE"), QStringLiteral("O_IDATE")}});

    // Same key shape as ORDER_D: D_GCODE is an index and D_ONOSN a unique key, because define
    // takes indexes before uniques. D_GNAME is 60 bytes here against 40 in ORDER_D, and the five
    // counted quantities default to 0.
    out << define(QStringLiteral("SSODT"), f,
                  QStringLiteral("D_ONO:12 D_SERIALNO:i D_ONOSN:14 D_GCODE:10 D_GNAME:60 D_TYPE1:4 D_TYPE2:4 "
                  "D_VATYN:1 D_QTY:i D_PRICE:f D_AMOUNT:f D_PV:f D_BV:f "
                  "D_PRICE1:f D_PRICE2:f D_PRICE3:f D_PRICE4:f D_DELICHECK:2 "
                  "D_GQTY:i=0 D_OQTY:i=0 D_CQTY:i=0 D_DQTY:i=0 D_BQTY:i=0 "
                  "D_OUTDATE:8 D_CDATE:8 D_OUTSTATUS:1"),
                  {QStringLiteral("D_ONO"), QStringLiteral("D_SERIALNO")}, {{QStringLiteral("D_GCODE")}}, {{QStringLiteral("D_ONOSN")}});

    // Sale addresses are keyed by SD_NO like ORDER_DADDR, and the SD_ONO index finds a sale's
    // addresses.
    out << define(QStringLiteral("SSODTADDR"), f,
                  QStringLiteral("SD_ONO:12 SD_NO:14 SD_RDATE:8 SD_RNAME:40 SD_RTEL:16 SD_RHP:16 SD_RPOST:7 "
                  "SD_RADDR1:80 SD_RADDR2:80 SD_EQUAL:1"),
                  {QStringLiteral("SD_NO")}, {{QStringLiteral("SD_ONO")}});

    // C_KEY is numbered by the database but is not the key. The change history leaves it out,
    // because a payment written again draws a new number, and it masks C_CARDNO to its last four
    // characters. Payments are searched by C_DATE and by C_DNO.
    out << define(QStringLiteral("SSOCT"), f,
                  QStringLiteral("C_ONO:12 C_SEQ:i C_KEY:seq C_DEL:1 C_TYPE:1 C_GUBUN:2 C_DNO:10 C_DNAME:40 "
                  "C_ACCNO:10 C_ACCNAME:20 C_CENTER:4 C_DATE:8 C_AMOUNT:f C_BANKCD:2 C_BSENDER:20 "
                  "C_CARDCD:2 C_CMONTH:2 C_CARDNO:20 C_COKNO:20 C_COKDATE:8 C_REM:100"),
                  {QStringLiteral("C_ONO"), QStringLiteral("C_SEQ")}, {{QStringLiteral("C_DATE")}, {QStringLiteral("C_DNO")}});

    // Holds one row per SU_WEEK and SU_ISWEEK value. su_day1 and su_day2 are the only lower-case
    // names among the sales columns.
    out << define(QStringLiteral("SU_STATUS"), f,
                  QStringLiteral("SU_WEEK:8 SU_ISWEEK:1 SU_STATUS:1 su_day1:8 su_day2:8 SU_JDATE1:8"),
                  {QStringLiteral("SU_WEEK"), QStringLiteral("SU_ISWEEK")});
}

} // namespace Schema
