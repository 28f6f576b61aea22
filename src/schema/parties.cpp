// Parties, users, reference codes, permissions, notices, numbering, print buffer.
#include "schema.h"

namespace Schema {

// Appends the party and housekeeping tables to out. Of these, DISTRIBU, ACCOUNT, CENTER and
// PRN_BUFFER are in the change history's list; the others are written without it.
void addPartyTables(QList<Table> &out)
{
    const QString f = QStringLiteral("parties");

    // D_PASS holds an argon2id hash string (crypto_pwhash_STRBYTES = 128).
    out << define(QStringLiteral("DISTRIBU"), f,
                  QStringLiteral("D_NO:10 D_GUBUN:1 D_NAME_H:40 D_IDNO:14 S_NO:10 S_NAME_H:40 P_NO:10 P_NAME_H:40 "
                  "D_CENTER:4 D_CENAME:40 D_JICCODE:2 D_JICNAME:20 D_DATE:8 D_MALE:1 D_POST:7 "
                  "D_ADDR1:80 D_ADDR2:80 D_TEL:30 D_HP:30 B_CODE:2 B_NAME:20 B_IDNO:30 B_OWNER:20 "
                  "D_UID:20 D_PASS:128 D_CONTRY:2 D_BIRTH_IS:1 D_BIRTH:8 D_EMAIL:50 D_OFF:1 D_USEYN:1 "
                  "D_CO_ID:12 D_CO_NAME:30 D_CO_CAP:20 D_CO_ADDR:100 D_CO_UPTAE:20 D_CO_JONG:20 "
                  "D_CO_IDATE:8 D_REM:100 D_IUSER:8 D_IDATE:dt D_UUSER:8 D_UDATE:dt D_DELETE:1='N' D_ORG:1"),
                  {QStringLiteral("D_NO")},
                  {{QStringLiteral("D_NAME_H")}, {QStringLiteral("P_NO")}, {QStringLiteral("S_NO")}, {QStringLiteral("D_CENTER"), QStringLiteral("D_NO")}, {QStringLiteral("D_UID")}, {QStringLiteral("D_IDNO")},
                   {QStringLiteral("D_DATE")}, {QStringLiteral("D_HP")}, {QStringLiteral("D_CENTER"), QStringLiteral("D_NAME_H")}});

    // Shares DISTRIBU's column names for the common parts but has no S_NO, no B_ columns, no D_UID
    // or D_PASS and no D_CO_ columns. The change history masks D_IDNO here too.
    out << define(QStringLiteral("ACCOUNT"), f,
                  QStringLiteral("D_NO:10 D_GUBUN:1 D_NAME_H:40 D_IDNO:14 P_NO:10 P_NAME_H:40 D_CENTER:4 D_CENAME:40 "
                  "D_DATE:8 D_MALE:1 D_POST:7 D_ADDR1:80 D_ADDR2:80 D_TEL:30 D_HP:30 D_BIRTH_IS:1 "
                  "D_BIRTH:8 D_EMAIL:50 D_REM:100 D_IUSER:8 D_IDATE:dt D_UUSER:8 D_UDATE:dt"),
                  {QStringLiteral("D_NO")},
                  {{QStringLiteral("D_NAME_H")}, {QStringLiteral("P_NO")}, {QStringLiteral("D_CENTER"), QStringLiteral("D_NO")}, {QStringLiteral("D_IDNO")}, {QStringLiteral("D_DATE")}, {QStringLiteral("D_HP")},
                   {QStringLiteral("D_CENTER"), QStringLiteral("D_NAME_H")}});

    // Centers are keyed by the four-byte C_CODE, the width that D_CENTER, O_CENCODE and P_CENTER
    // use. The change history masks both C_BIDNO and C_BIDNO_V.
    out << define(QStringLiteral("CENTER"), f,
                  QStringLiteral("C_CODE:4 C_NAME:20 C_OWN:20 C_PNO:10 C_PNAME:20 C_TYPE:1 C_SN:1 C_ZIPCODE:7 "
                  "C_ADDR1:100 C_ADDR2:100 C_TEL:20 C_FAX:20 C_HP:20 C_NATION:2 C_BCODE:2 C_BIDNO:30 "
                  "C_BOWN:20 C_BCODE_V:2 C_BIDNO_V:30 C_ODATE:8 C_CDATE:8 C_JISA:4 C_JYN:1 C_ROOMYN:1 "
                  "C_CAMPYN:1 C_SEGUM:1 C_CO_ID:14 C_CO_NAME:30 C_CO_CAP:20 C_CO_ADDR:100 "
                  "C_CO_UPTAE:30 C_CO_JONG:30 C_CO_IDATE:10 C_EXTCODE:10 C_SNO:10 C_JUNGCD:4 "
                  "C_JISACD:4 C_LEVEL:2 C_IUSER:10 C_IDATE:dt C_UUSER:10 C_UDATE:dt"),
                  {QStringLiteral("C_CODE")}, {{QStringLiteral("C_NAME")}, {QStringLiteral("C_PNO")}, {QStringLiteral("C_SNO")}});

    // Keyed by the two-byte NO, the width of D_JICCODE and P_JICCODE. The name jicname_f stands in
    // lower case as declared.
    out << define(QStringLiteral("JIC"), f, QStringLiteral("NO:2 JICNAME:20 jicname_f:20"), {QStringLiteral("NO")});

    out << define(QStringLiteral("MY_COM"), f,
                  QStringLiteral("MC_CODE:4 MC_NAME:20 MC_NAMEF:40 MC_IDNO:14 MC_CAP:20 MC_ADDR1:100 MC_ADDR2:100 "
                  "MC_UPTAE:40 MC_UPJONG:40 MC_TEL:14 MC_FAX:14 MC_BUBINYN:1"),
                  {QStringLiteral("MC_CODE")});

    // Holds one row per (Q_GCODE, Q_CODE) pair, both two bytes wide. SSMOT_STNM repeats this shape
    // without Q_ENAME.
    out << define(QStringLiteral("TETCCOD"), f, QStringLiteral("Q_GCODE:2 Q_CODE:2 Q_KNAME:50 Q_ENAME:50"), {QStringLiteral("Q_GCODE"), QStringLiteral("Q_CODE")});

    // SN is an identity key that the database numbers. ADDR3 and the seven-byte CODE, the width of
    // D_POST and O_RPOST, are indexed.
    out << define(QStringLiteral("ADDR"), f,
                  QStringLiteral("SN:id CODE:7 ADDR:100 ADDR1:20 ADDR2:50 ADDR3:50 ADDR4:50 DDD:4 A_KEY:i"),
                  {QStringLiteral("SN")}, {{QStringLiteral("ADDR3")}, {QStringLiteral("CODE")}});

    out << define(QStringLiteral("BANK"), f,
                  QStringLiteral("B_CODE:2 B_NAME:20 B_CHECK:1 B_IDCODE:20 B_OWNER:20 B_RNAME:20 B_SENDAMT:f B_ORG_CODE:3"),
                  {QStringLiteral("B_CODE")});

    // C_CODE is two bytes, the width of C_CARDCD in the payment tables.
    out << define(QStringLiteral("CARDCODE"), f, QStringLiteral("C_CODE:2 C_NAME:20 C_RATE:f C_EXTCODE:10"), {QStringLiteral("C_CODE")});

    out << define(QStringLiteral("TPROGRAM_CEN"), f, QStringLiteral("P_CODE:20 P_NAME:50 P_LEVEL:i P_SN:i"), {QStringLiteral("P_CODE")});

    // Holds one row per R_CODE and 20-byte program code, the key of TPROGRAM_CEN. Each of the six
    // flags is a single byte.
    out << define(QStringLiteral("TAUTHOR"), f,
                  QStringLiteral("R_CODE:10 P_CODE:20 P_RYN:1 P_IYN:1 P_MYN:1 P_DYN:1 P_PYN:1 P_EYN:1"),
                  {QStringLiteral("R_CODE"), QStringLiteral("P_CODE")});

    // failed logins per ID, shared by every workstation (seconds of the database's clock)
    out << define(QStringLiteral("LOGIN_FAIL"), f, QStringLiteral("L_UID:20 L_COUNT:i=0 L_FIRST:f=0 L_UNTIL:f=0"), {QStringLiteral("L_UID")});

    // G_KEY is numbered by the database, and the (G_DATE1, G_DATE2) index serves searches by the
    // notice's two dates.
    out << define(QStringLiteral("BM_NOTICE"), f,
                  QStringLiteral("G_KEY:id G_TITLE:80 G_MEMO:m G_DATE1:8 G_DATE2:8 G_VIEWYN:1 G_GUBUN:1"),
                  {QStringLiteral("G_KEY")}, {{QStringLiteral("G_DATE1"), QStringLiteral("G_DATE2")}});

    // A file row hangs on the notice's G_KEY, a plain integer here, and is numbered by G_SN. The
    // notice must be inserted first so that its database-assigned key is known.
    out << define(QStringLiteral("BM_NOTICE_FILE"), f,
                  QStringLiteral("G_KEY:i G_SN:i G_FNAME:80 G_FOLDER:80 G_FDIR:80 G_FSIZE:i"),
                  {QStringLiteral("G_KEY"), QStringLiteral("G_SN")});

    // DD_KEY is an identity key. Rows are searched by DD_DNO with DD_DATE, and by DD_DATE alone.
    out << define(QStringLiteral("DT_DIARY"), f,
                  QStringLiteral("DD_KEY:id DD_DNO:10 DD_TYPE:2 DD_DATE:8 DD_ACCNO:10 DD_ACCNAME:20 DD_HP:20 "
                  "DD_TITLE:30 DD_SUBJECT:m DD_OKYN:1 DD_OKDATE:8 DD_OKLIST:m DD_IDATE:dt DD_UDATE:dt"),
                  {QStringLiteral("DD_KEY")}, {{QStringLiteral("DD_DNO"), QStringLiteral("DD_DATE")}, {QStringLiteral("DD_DATE")}});

    // Rows are grouped per DP_IP value and ordered by DP_SN, like PRN_BUFFER's P_IP and P_SN.
    out << define(QStringLiteral("DT_DIARY_PRN"), f,
                  QStringLiteral("DP_IP:30 DP_SN:i DP_DATE:8 DP_DATE_WEEK:20 DP_REM:50 DP_SUBJECT:m"),
                  {QStringLiteral("DP_IP"), QStringLiteral("DP_SN")});

    // Keeps one integer counter V_ONO per V_GUBUN and six-byte V_DATE, since the key allows a
    // single row for each kind and date value.
    out << define(QStringLiteral("TJUNPYO"), f, QStringLiteral("V_GUBUN:2 V_DATE:6 V_ONO:i"), {QStringLiteral("V_GUBUN"), QStringLiteral("V_DATE")});

    // In the change history this table's rows are keyed as P_IP-P_SN. The P_KEY index finds a
    // buffer row by the key it carries.
    out << define(QStringLiteral("PRN_BUFFER"), f, QStringLiteral("P_IP:30 P_SN:i P_KEY:30"), {QStringLiteral("P_IP"), QStringLiteral("P_SN")}, {{QStringLiteral("P_KEY")}});
}

} // namespace Schema
