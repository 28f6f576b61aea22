// Commission settlement results (filled by the settlement run, read here).
#include "schema.h"

namespace Schema {

// Appends six table definitions to out. Each is built by define from a name, the shared string f,
// a space-separated spec of NAME:suffix tokens, and lists of column names. out is only appended
// to, so tables already in it stay.
void addSettlementTables(QList<Table> &out)
{
    // The same string goes as the second argument of every define call here, so all six tables
    // carry it.
    const QString f = QStringLiteral("settlement");

    // The first list after the spec names MS_DAY, MS_ISWEEK and MS_DNO; the list of lists after it
    // gives two groups, MS_DNO alone and MS_CENTER with MS_DAY.
    out << define(QStringLiteral("MY_SUDANG"), f,
                  QStringLiteral("MS_DAY:8 MS_ISWEEK:1 MS_DNO:10 MS_NAME:40 MS_CENTER:4 MS_JIK:2 MS_GJIK:1 "
                  "MS_BS1:f MS_BS2:f MS_BS3:f MS_BS4:f MS_BS5:f MS_BS6:f MS_BS7:f MS_BS8:f "
                  "MS_BS9:f MS_BS0:f MS_HAP:f MS_SODUK:f MS_JUMIN:f MS_MINUS:f MS_PAY:f "
                  "MS_HAE1:f MS_HAE2:f MS_HAE3:f MS_YESBANK:1 MS_BANKCD:2 MS_BANK:10 "
                  "MS_BCODE:30 MS_BNAME:20 MS_JDATE:8 MS_DIDNO:14 MS_GUBUN:1 MS_PAYDATE:8 "
                  "MS_REM:30 MS_WON:8 MS_DSN:i"),
                  {QStringLiteral("MS_DAY"), QStringLiteral("MS_ISWEEK"), QStringLiteral("MS_DNO")}, {{QStringLiteral("MS_DNO")}, {QStringLiteral("MS_CENTER"), QStringLiteral("MS_DAY")}});

    // Unlike its neighbours, this definition passes only the spec and one column list, with no
    // list of groups.
    out << define(QStringLiteral("MY_SUDANG_SUM"), f,
                  QStringLiteral("MS_WEEK:8 MS_ISWEEK:1 MS_IAMT:f MS_IPV:f MS_IBV:f MS_UAMT:f MS_UPV:f MS_UBV:f "
                  "MS_SAMT:f MS_SPV:f MS_SBV:f"),
                  {QStringLiteral("MS_WEEK"), QStringLiteral("MS_ISWEEK")});

    out << define(QStringLiteral("SU_HIS"), f,
                  QStringLiteral("SH_WEEK:8 SH_ISWEEK:1 SH_SN:i SH_SNO:10 SH_DNO:10 SH_GUBUN:4 SH_AMT:f SH_BV:f SH_RATE:f"),
                  {QStringLiteral("SH_WEEK"), QStringLiteral("SH_ISWEEK"), QStringLiteral("SH_SN")},
                  // the entry list's order, so that its first rows come without sorting them all
                  {{QStringLiteral("SH_SNO"), QStringLiteral("SH_WEEK")}, {QStringLiteral("SH_DNO")},
                   {QStringLiteral("SH_WEEK"), QStringLiteral("SH_ISWEEK"), QStringLiteral("SH_SNO"), QStringLiteral("SH_GUBUN")}});

    out << define(QStringLiteral("PAY_NAME"), f, QStringLiteral("PAY_CODE:4 PAY_NAME:30"), {QStringLiteral("PAY_CODE")});

    out << define(QStringLiteral("p_dis_jik"), f, QStringLiteral("P_WEEK:8 p_isweek:1 P_DNO:10 p_jik:2 p_jik_n:2 p_type:1"),
                  {QStringLiteral("P_WEEK"), QStringLiteral("p_isweek"), QStringLiteral("P_DNO")}, {{QStringLiteral("P_DNO")}});

    // p_dism_back has no ISWEEK column, so its first list pairs only P_WEEK and P_DNO; each of its
    // twelve amount columns takes the f suffix.
    out << define(QStringLiteral("p_dism_back"), f,
                  QStringLiteral("P_WEEK:8 P_DNO:10 P_IPV:f P_UPV:f P_SPV:f P_GRPIPV:f P_GRPUPV:f P_GRPSPV:f "
                  "p_mipv:f p_mupv:f p_mspv:f p_mgrpipv:f p_mgrpupv:f p_mgrpspv:f"),
                  {QStringLiteral("P_WEEK"), QStringLiteral("P_DNO")}, {{QStringLiteral("P_DNO")}});
}

} // namespace Schema
