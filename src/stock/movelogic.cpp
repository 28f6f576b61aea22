/*
 * Builds the SQL of the stock release and return screens and runs their batch actions. candidates
 * stacks one SearchSpec per ticked source for releases, or one release-line or set-part spec for
 * returns, through unionAll with a clamped sort. documents lists stored headers, and lines reads
 * one document's lines. check validates the ticked rows. stagedParams then maps each row to
 * TEMP_CHULGO parameters, and run inserts all rows under one batch key before calling the side's
 * procedure; it commits only if every step succeeds. remove deletes the documents that are not
 * confirmed in one transaction. Any failure rolls back through failed or procedureFailed and is
 * returned as a Result.
 */
#include "stock/movelogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "products/productrules.h"
#include "sales/document.h"
#include "server/stockprocs.h"

#include <QSqlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MoveLogic {

// The condition of 거래명세서발행 on a document header A (E_ or F_).
QString gynCondition(const QString &p, const QString &choice);

namespace {

// A criterion is on only when its value is exactly "Y"; a missing or other value counts as off.
bool on(const CriteriaValues &v, const char *key) { return v.value(QString::fromUtf8(key)).toString() == QLatin1String("Y"); }

// The state of a document (요청-미확정, 요청-확정, or the document's own word).
QString stateColumn(const QString &p, const QString &done, const char *own, const QString &alias)
{
    // A request (RE_YN 'Y') is split by the done flag, and COALESCE makes a NULL flag count as not
    // done. For example, E_RE_YN 'Y' with E_OUT_YN NULL gives '요청-미확정'. A document that is not a
    // request shows `own`.
    return u"CASE WHEN A.%1RE_YN = 'Y' AND COALESCE(A.%2, '') <> 'Y' THEN '요청-미확정' "
             "WHEN A.%1RE_YN = 'Y' AND A.%2 = 'Y' THEN '요청-확정' ELSE '%3' END %4"_s
        .arg(p, done, QString::fromUtf8(own), alias);
}

// The header columns of the document list, for releases (E_) and returns (F_).
QString headerColumns(Side side)
{
    // Releases count as done by E_OUT_YN and returns by F_IN_YN. That flag also feeds the state
    // column and is selected again as %2 near the end.
    const QString p = side == Side::Release ? u"E_"_s : u"F_"_s;
    const QString done = side == Side::Release ? u"E_OUT_YN"_s : u"F_IN_YN"_s;
    return u"'N' CHK, A.%1ONO, A.%1DATE, A.%1REQDATE, A.%1GUBUN, "_s.arg(p)
        + stateColumn(p, done, side == Side::Release ? "출고" : "반품", p + u"STATENM"_s)
        + u", A.%1DNO, A.%1DNAME, A.%1ACCNO, A.%1ACCNAME, C.C_NAME %1CENTERNM, D.Q_KNAME %1DELINM, "_s.arg(p)
        + ::Document::deliveryNamesColumn(u"A."_s + p + u"ACCCHECK"_s, p + u"ACCCHECKNM"_s)
        + u", CASE A.%1TSEL WHEN 'P' THEN '선불' WHEN 'A' THEN '후불' ELSE '' END %1TSELNM, E.CO_NAME %1SENDCUSTNM, "
            "A.%1BOX, A.%1TBAMT, A.%1SENDNO, A.%1TQTY, A.%1TAMT, A.%1TPV, A.%1TBV, "
            "CASE WHEN A.%1GYN = 'Y' THEN '발행' ELSE '' END %1GYNNM, A.%1RNAME, A.%1RTEL, A.%1RHP, A.%1RPOST, "
            "A.%1RADDR1, A.%1RADDR2, A.%1RMK, A.%1PRNID, A.%1PRNCENTER, A.%1PRNTIME, "
            "CASE WHEN A.%1DELIVERY = 'Y' THEN '배송' ELSE '' END %1DELIVERYNM, A.%1DELIVERYDATE, "
            "A.%2, A.%1CENTER, A.%1ACCCHECK, A.%1DELICHECK, A.%1TSEL, A.%1SENDCUST, A.%1TVAT, A.%1GYN, "
            "A.%1DELIVERY, A.%1STOCK, A.%1RE_YN, A.IN_DATE"_s
              .arg(p, done);
}

QString headerJoins(const QString &p)
{
    // All three joins are LEFT joins, so a missing center, delivery code or carrier leaves its
    // name NULL instead of dropping the header. The delivery name comes from TETCCOD group '31'.
    return u" LEFT JOIN CENTER C ON (C.C_CODE = A.%1CENTER) LEFT JOIN TETCCOD D ON (D.Q_GCODE = '31' AND D.Q_CODE = A.%1DELICHECK)"
             " LEFT JOIN GOODCO E ON (E.CO_CODE = A.%1SENDCUST)"_s
        .arg(p);
}

// One source of the release candidates, as the columns every source gives.
struct Source
{
    // Every member is an SQL fragment placed into the query as it stands, so each one must name
    // columns of its own source's tables and aliases.
    const char *tick;   // the criterion that lists it
    const char *lines, *header, *join, *centerName, *where;
    const char *key, *code, *nameCol, *type1, *type2, *qtyPrefix;
    const char *origin, *originName;
    const char *member, *memberName, *customer, *customerName, *center;
    const char *date, *jungDate, *deliveryDate;
    const char *recipient[6];
    const char *delicheck, *accCheck, *sellGubun;
    const char *remaining, *sn1, *sn2, *sn3, *inDate, *payGubun, *off, *number;
};

// The sources are sale lines, exchange return lines and substitution lines, with origins "1", "3"
// and "2". Each where clause keeps only lines with a remaining quantity above 0, and the same
// expression is reused as `remaining`. A sale gives only its own line key in sn1 and '' for the
// other two, and its recipient values prefer the line's SSODTADDR address over the header's.
const Source kSources[] = {
    {"chk_Sale", "SSODT", "SSOMT", "B.O_ONO = A.D_ONO", "B.O_CENNAME",
     "B.O_OUTSTATUS = '1' AND B.O_USE = '1' AND (A.D_QTY - A.D_GQTY - A.D_CQTY - A.D_DQTY - A.D_OQTY) > 0",
     "A.D_ONOSN", "D_GCODE", "D_GNAME", "D_TYPE1", "D_TYPE2", "A.D_", "1", "판매", "B.O_DNO", "B.O_DNAME", "B.O_ACCNO",
     "B.O_ACCNAME", "B.O_CENCODE", "O_DATE", "O_JUNGDATE", "COALESCE(AD.SD_RDATE, B.O_RDATE)",
     {"COALESCE(AD.SD_RNAME, B.O_RNAME)", "COALESCE(AD.SD_RTEL, B.O_RTEL)", "COALESCE(AD.SD_RHP, B.O_RHP)",
      "COALESCE(AD.SD_RPOST, B.O_RPOST)", "COALESCE(AD.SD_RADDR1, B.O_RADDR1)", "COALESCE(AD.SD_RADDR2, B.O_RADDR2)"},
     "A.D_DELICHECK", "B.O_ACCCHECK", "B.O_SELLGUBUN", "A.D_QTY - A.D_GQTY - A.D_CQTY - A.D_DQTY - A.D_OQTY", "A.D_ONOSN", "''",
     "''", "B.O_IDATE", "B.O_PAYGUBUN", "B.O_OFF", "A.D_ONO"},
    {"chk_Exchange", "TBANPUMD", "TBANPUMH", "B.F_ONO = A.F_ONO", "CN.C_NAME",
     "B.F_GUBUN = '05' AND B.F_IN_YN = 'Y' AND (A.F_QTY - A.F_GABAN - A.F_BAN) > 0", "A.F_ONOSN", "F_GCODE", "F_GNAME", "F_TYPE1",
     "F_TYPE2", "A.F_", "3", "교환", "B.F_DNO", "B.F_DNAME", "B.F_ACCNO", "B.F_ACCNAME", "B.F_CENTER", "F_DATE", "F_REQDATE",
     "B.F_REQDATE", {"B.F_RNAME", "B.F_RTEL", "B.F_RHP", "B.F_RPOST", "B.F_RADDR1", "B.F_RADDR2"}, "B.F_DELICHECK", "B.F_ACCCHECK",
     "A.F_SELLGUBUN", "A.F_QTY - A.F_GABAN - A.F_BAN", "A.D_ONOSN", "A.T_ONOSN", "A.F_ONOSN", "B.IN_DATE", "A.F_PAYGUBUN",
     "A.F_OFF", "A.F_ONO"},
    {"chk_Subst", "TDAECHAI2", "TDAECHAIH", "B.T_ONO = A.T_ONO", "CN.C_NAME", "(A.T_QTY - A.T_GAQTY - A.T_OQTY) > 0", "A.T_ONOSN",
     "T_GCODE", "T_GNAME", "T_TYPE1", "T_TYPE2", "A.T_", "2", "대체", "B.T_DNO", "B.T_DNAME", "B.T_ACCNO", "B.T_ACCNAME",
     "B.T_CENTER", "T_DATE", "T_DATE", "B.T_DATE", {"B.T_RNAME", "B.T_RTEL", "B.T_RHP", "B.T_RPOST", "B.T_RADDR1", "B.T_RADDR2"},
     "A.T_DELICHECK", "B.T_ACCCHECK", "A.T_SELLGUBUN", "A.T_QTY - A.T_GAQTY - A.T_OQTY", "A.D_ONOSN", "A.T_ONOSN", "A.F_ONOSN",
     "B.IN_DATE", "A.T_PAYGUBUN", "A.T_OFF", "A.T_ONO"},
};

SearchSpec sourceSpec(const Source &src)
{
    const QString q = QString::fromUtf8(src.qtyPrefix);
    const char *recipientNames[] = {"O_RNAME", "O_RTEL", "O_RHP", "O_RPOST", "O_RADDR1", "O_RADDR2"};
    // The six recipient fragments are paired by index with the O_R* aliases, so both arrays must
    // keep the same order.
    QString recipient;
    for (int i = 0; i < 6; ++i)
        recipient += u"%1 %2, "_s.arg(QString::fromUtf8(src.recipient[i]), QString::fromUtf8(recipientNames[i]));
    // Every source is selected under the same aliases, so unionAll can stack them. The remaining
    // quantity is emitted twice, as D_REMAIN and D_OUTQTY, so the quantity to release starts at
    // the whole remainder.
    const bool sale = QString::fromUtf8(src.origin) == QLatin1String("1");
    QString select = u"SELECT 'N' SEL_DATA, %1 D_ONOSN, '%2' D_CHAR, '%3' D_CHARNM, %4 O_DNO, %5 O_DNAME, %6 O_ACCNO, "
                       "%7 O_ACCNAME, %8 O_CENCODE, %9 O_CENNAME, "_s
                         .arg(QString::fromUtf8(src.key), QString::fromUtf8(src.origin), QString::fromUtf8(src.originName), QString::fromUtf8(src.member), QString::fromUtf8(src.memberName), QString::fromUtf8(src.customer),
                              QString::fromUtf8(src.customerName), QString::fromUtf8(src.center), QString::fromUtf8(src.centerName))
        + u"B.%1 O_DATE, B.%2 O_JUNGDATE, %3 O_RDATE, "_s.arg(QString::fromUtf8(src.date), QString::fromUtf8(src.jungDate), QString::fromUtf8(src.deliveryDate)) + recipient
        + u"A.%1 D_GCODE, A.%2 D_TYPE1, A.%3 D_TYPE2, A.%4 D_GNAME, "_s.arg(QString::fromUtf8(src.code), QString::fromUtf8(src.type1), QString::fromUtf8(src.type2), QString::fromUtf8(src.nameCol))
        + StyledProductName::expression(u"A"_s, QString::fromUtf8(src.nameCol), u"D_GNAME_F"_s)
        + u", %1 D_DELICHECK, DL.Q_KNAME DELI_NAME, %2 O_ACCCHECK, %3 O_SELLGUBUN, "_s.arg(QString::fromUtf8(src.delicheck), QString::fromUtf8(src.accCheck), QString::fromUtf8(src.sellGubun))
        + ::Document::deliveryNamesColumn(QString::fromUtf8(src.accCheck), u"O_ACCCHECKNM"_s) + u", "_s
        + ::Document::kindNamesColumn(QString::fromUtf8(src.sellGubun), u"O_SELLGUBUNNM"_s)
        + u", %1QTY D_QTY, %1VATYN D_VATYN, %1PV D_PV, %1BV D_BV, %1PRICE D_PRICE, %1AMOUNT D_AMOUNT, %1PRICE1 D_PRICE1, "
            "%1PRICE2 D_PRICE2, %1PRICE3 D_PRICE3, %1PRICE4 D_PRICE4, "_s
              .arg(q)
        + u"%1 D_REMAIN, %1 D_OUTQTY, %2 D_SN1, %3 D_SN2, %4 D_SN3, %5 IN_DATE, %6 O_PAYGUBUN, %7 O_OFF"_s
              .arg(QString::fromUtf8(src.remaining), QString::fromUtf8(src.sn1), QString::fromUtf8(src.sn2), QString::fromUtf8(src.sn3), QString::fromUtf8(src.inDate), QString::fromUtf8(src.payGubun), QString::fromUtf8(src.off))
        + u" FROM %1 A JOIN %2 B ON (%3)"_s.arg(QString::fromUtf8(src.lines), QString::fromUtf8(src.header), QString::fromUtf8(src.join))
        + (sale ? u" LEFT JOIN SSODTADDR AD ON (AD.SD_NO = A.D_ONOSN)"_s : u" LEFT JOIN CENTER CN ON (CN.C_CODE = %1)"_s.arg(QString::fromUtf8(src.center)))
        + u" LEFT JOIN TETCCOD DL ON (DL.Q_GCODE = '31' AND DL.Q_CODE = %1)"_s.arg(QString::fromUtf8(src.delicheck))
        + StyledProductName::joins(u"A"_s, QString::fromUtf8(src.code), QString::fromUtf8(src.type1), QString::fromUtf8(src.type2));
    // The placeholder key is made per origin, e.g. "DATE_1" for sales, because each source names
    // its dates differently. candidates inserts the chosen column under this key, and columnChoice
    // lists the two allowed columns.
    const QString dateKey = u"DATE_"_s + QString::fromUtf8(src.origin);
    SearchSpec spec(select);
    spec.where(QString::fromUtf8(src.where))
        .columnChoice(dateKey, {QString::fromUtf8(src.date), QString::fromUtf8(src.jungDate)})
        .criterion(u"edt_SDate1"_s, u"B.{%1}"_s.arg(dateKey), Match::From)
        .criterion(u"edt_SDate2"_s, u"B.{%1}"_s.arg(dateKey), Match::To)
        .criterion(u"edt_ONO"_s, QString::fromUtf8(src.number), Match::Contains)
        .criterion(u"edt_DNAME"_s, QString::fromUtf8(src.memberName), Match::Contains)
        .criterion(u"edt_DNO"_s, QString::fromUtf8(src.member), Match::Equals)
        .criterion(u"edt_ACCNAME"_s, QString::fromUtf8(src.customerName), Match::Contains)
        .criterion(u"edt_ACCNO"_s, QString::fromUtf8(src.customer), Match::Equals)
        .criterion(u"edt_GoodCode"_s, u"A."_s + QString::fromUtf8(src.code), Match::Equals)
        .criterion(u"edt_GoodName"_s, u"A."_s + QString::fromUtf8(src.nameCol), Match::Contains)
        .criterion(u"cb_Center"_s, QString::fromUtf8(src.center), Match::Equals)
        .criterion(u"cb_AccCheck"_s, QString::fromUtf8(src.accCheck), Match::Equals)
        .criterion(u"cb_Delicheck"_s, QString::fromUtf8(src.delicheck), Match::Equals)
        .criterion(u"cb_SellGubun"_s, QString::fromUtf8(src.sellGubun), Match::Equals)
        .scopeCenter(QString::fromUtf8(src.center))
        .scopeMember(QString::fromUtf8(src.member));
    return spec;
}

// The return candidates: lines of released member releases, or their set
// parts (AA) with the origin keys of their line (B).
SearchSpec returnSpec(bool parts)
{
    // Quantities, prices and product columns are read from l: B for release lines, AA for set
    // parts. Header columns come from A, and the origin keys always come from B.
    const QString l = parts ? u"AA"_s : u"B"_s;
    const QString select =
        u"SELECT 'N' SEL_DATA, A.E_ONO, B.E_SERIALNO, A.E_DATE, CASE %1.E_CHAR WHEN '1' THEN '판매' WHEN '2' THEN '대체' "
          "WHEN '3' THEN '교환' WHEN '9' THEN '기타' ELSE %1.E_CHAR END E_CHARNM, A.E_DNO, A.E_DNAME, C.C_NAME E_CENTERNM, "
          "D.Q_KNAME E_DELINM, "_s
            .arg(l)
        + StyledProductName::expression(l, u"E_GNAME"_s, u"E_GNAME_F"_s)
        + u", %1.E_QTY, %1.E_QTY - %1.E_BAN E_REMAIN, %1.E_QTY - %1.E_BAN F_QTY, 'N' F_BAD, 'N' F_PARCEL, A.E_RADDR1, "
            "COALESCE(BB.O_DATE, '') O_DATE, %1.E_PRICE, %1.E_AMOUNT, "
            "CASE A.E_TSEL WHEN 'P' THEN '선불' WHEN 'A' THEN '후불' ELSE '' END E_TSELNM, E.CO_NAME E_SENDCUSTNM, A.E_BOX, "
            "A.E_TBAMT, A.E_SENDNO, A.E_TQTY, A.E_TAMT, CASE WHEN A.E_GYN = 'Y' THEN '발행' ELSE '' END E_GYNNM, A.E_REQDATE, "
            "A.E_ACCNO, A.E_ACCNAME, A.E_RNAME, A.E_RTEL, A.E_RHP, A.E_RPOST, A.E_RADDR2, A.E_RMK, A.E_PRNID, A.E_PRNCENTER, "
            "A.E_PRNTIME, CASE WHEN A.E_DELIVERY = 'Y' THEN '배송' ELSE '' END E_DELIVERYNM, A.E_DELIVERYDATE, "_s
              .arg(l)
        + ::Document::deliveryNamesColumn(u"A.E_ACCCHECK"_s, u"E_ACCCHECKNM"_s) + u", "_s
        + stateColumn(u"E_"_s, u"E_OUT_YN"_s, "출고", u"E_STATENM"_s)
        + u", %1.E_PV, %1.E_BV, A.E_TPV, A.E_TBV, A.E_CENTER, A.E_ACCCHECK, A.E_DELICHECK, A.E_TSEL, %1.E_GCODE, %1.E_GNAME, "
            "%1.E_TYPE1, %1.E_TYPE2, %1.E_PRICE1, %1.E_PRICE2, %1.E_PRICE3, %1.E_PRICE4, %1.E_PRICE5, %1.E_PAYGUBUN, %1.E_VATYN, "
            "%1.E_BAN, B.D_ONOSN, B.T_ONOSN, B.F_ONOSN, B.E_OFF, B.E_SELLGUBUN, %1.E_ONOSN, %1.E_CHAR, A.IN_DATE"_s
              .arg(l)
        + u" FROM TCHULGOH A JOIN TCHULGOD B ON (B.E_ONO = A.E_ONO)"_s
        + (parts ? u" JOIN TCHULGOD2 AA ON (B.E_ONO = AA.E_ONO AND B.E_SERIALNO = AA.E_SERIALNO)"_s : QString())
        + u" LEFT JOIN SSOMT BB ON (BB.O_ONO = SUBSTR(B.D_ONOSN, 1, 10))"_s + headerJoins(u"E_"_s)
        + StyledProductName::joins(l, u"E_GCODE"_s, u"E_TYPE1"_s, u"E_TYPE2"_s);
    SearchSpec spec(select);
    // Only lines with unreturned quantity are listed, and only from released documents of kind
    // '01'.
    spec.where(u"(%1.E_QTY - %1.E_BAN) > 0"_s.arg(l))
        .where(u"A.E_OUT_YN = 'Y' AND A.E_GUBUN = '01'"_s)
        .columnChoice(u"DATE_R"_s, {u"A.E_DATE"_s, u"BB.O_DATE"_s})
        .criterion(u"edt_SDate1"_s, u"{DATE_R}"_s, Match::From)
        .criterion(u"edt_SDate2"_s, u"{DATE_R}"_s, Match::To)
        .criterion(u"edt_ONO"_s, u"A.E_ONO"_s, Match::Contains)
        .criterion(u"edt_DNAME"_s, u"A.E_DNAME"_s, Match::Contains)
        .criterion(u"edt_DNO"_s, u"A.E_DNO"_s, Match::Equals)
        .criterion(u"edt_ACCNAME"_s, u"A.E_ACCNAME"_s, Match::Contains)
        .criterion(u"edt_ACCNO"_s, u"A.E_ACCNO"_s, Match::Equals)
        .criterion(u"edt_GoodName"_s, l + u".E_GNAME"_s, Match::Contains)
        .criterion(u"edt_GoodCode"_s, l + u".E_GCODE"_s, Match::Equals)
        .criterion(u"cb_Center"_s, u"A.E_CENTER"_s, Match::Equals)
        .criterion(u"cb_AccCheck"_s, u"A.E_ACCCHECK"_s, Match::Equals)
        .criterion(u"cb_Delicheck"_s, u"A.E_DELICHECK"_s, Match::Equals)
        .criterion(u"cb_SellGubun"_s, u"B.E_SELLGUBUN"_s, Match::Equals)
        .criterion(u"edt_RNAME2"_s, u"A.E_RNAME"_s, Match::Contains)
        .custom(u"cb_Gyn2"_s, [](const QVariant &v, Binder &, const Dialect &) { return gynCondition(u"E_"_s, v.toString()); })
        .scopeCenter(u"A.E_CENTER"_s)
        .scopeMember(u"A.E_DNO"_s);
    return spec;
}

} // namespace

// Choice "1" lists documents without an issued statement, and COALESCE counts NULL as not issued.
// Choice "2" lists issued ones. Any other choice returns an empty text.
QString gynCondition(const QString &p, const QString &choice)
{
    // blank and NULL alike: not issued
    if (choice == QLatin1String("1"))
        return u"COALESCE(A.%1GYN, '') <> 'Y'"_s.arg(p);
    if (choice == QLatin1String("2"))
        return u"A.%1GYN = 'Y'"_s.arg(p);
    return {};
}

QString candidateRefusal(Side side, const CriteriaValues &values)
{
    // A release needs at least one ticked source, since each tick adds one part to the union.
    // Returns always have their single spec and are never refused here.
    if (side == Side::Release && !on(values, "chk_Sale") && !on(values, "chk_Exchange") && !on(values, "chk_Subst"))
        return u"회원판매,교환,대체를 선택하세요."_s;
    return {};
}

Statement candidates(Side side, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // The date keys are inserted into a copy, so the caller's values stay unchanged.
    CriteriaValues v = values;
    // cb_DateType "2" chooses the second date column: the settlement date of a source, or the sale
    // date BB.O_DATE for returns.
    const bool second = v.value(u"cb_DateType"_s).toString() == QLatin1String("2");
    if (side == Side::Return) {
        v.insert(u"DATE_R"_s, second ? u"BB.O_DATE"_s : u"A.E_DATE"_s);
        static const QStringList sorts{u"E_ONO DESC, E_SERIALNO"_s, u"E_DNAME, E_DNO, E_ONO DESC"_s, u"E_GNAME_F, E_ONO DESC, E_SERIALNO"_s,
                                       u"E_CHAR, E_ONO DESC, E_SERIALNO"_s};
        // cb_Sort is clamped, so a missing value or 0 sorts as 1 and 7 sorts as 4. The sort text
        // is taken at index sort - 1.
        const int sort = qBound(1, v.value(u"cb_Sort"_s).toInt(), 4);
        return SearchSpec::unionAll({returnSpec(on(v, "chk_SetSplit"))}, v, d, scope, sorts.at(sort - 1));
    }
    QList<SearchSpec> parts;
    for (const Source &src : kSources) {
        if (!on(v, src.tick))
            continue;
        // A date key is inserted only for ticked sources, matching the specs that are actually
        // built.
        v.insert(u"DATE_"_s + QString::fromUtf8(src.origin), second ? QString::fromUtf8(src.jungDate) : QString::fromUtf8(src.date));
        parts << sourceSpec(src);
    }
    static const QStringList sorts{u"IN_DATE, D_ONOSN"_s, u"O_DNAME, O_DNO, IN_DATE, D_ONOSN"_s,
                                   u"D_GNAME, D_GCODE, O_DNAME, O_DNO, IN_DATE, D_ONOSN"_s, u"D_CHAR, O_DNAME, O_DNO, IN_DATE, D_ONOSN"_s};
    const int sort = qBound(1, v.value(u"cb_Sort"_s).toInt(), 4);
    return SearchSpec::unionAll(parts, v, d, scope, sorts.at(sort - 1));
}

// These give the names of the key, quantity and remaining columns that check reads on each side.
QString candidateKey(Side side) { return side == Side::Release ? u"D_ONOSN"_s : u"E_ONOSN"_s; }
QString quantityField(Side side) { return side == Side::Release ? u"D_OUTQTY"_s : u"F_QTY"_s; }
QString remainingField(Side side) { return side == Side::Release ? u"D_REMAIN"_s : u"E_REMAIN"_s; }

Statement documents(Side side, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    const bool release = side == Side::Release;
    const QString p = release ? u"E_"_s : u"F_"_s;
    // Releases list headers of kind '01'. Returns list kinds 05–07, with the kind name taken from
    // TETCCOD group '03'.
    const QString head = release ? u"TCHULGOH"_s : u"TBANPUMH"_s;
    QString select = u"SELECT "_s + headerColumns(side);
    if (!release)
        select += u", K.Q_KNAME F_GUBUNNM"_s;
    select += u" FROM %1 A"_s.arg(head) + headerJoins(p);
    if (!release)
        select += u" LEFT JOIN TETCCOD K ON (K.Q_GCODE = '03' AND K.Q_CODE = A.F_GUBUN)"_s;
    CriteriaValues v = values;
    // cb_DateType2 "2" filters on the request date; any other value filters on the document date.
    v.insert(u"DATE_D"_s, v.value(u"cb_DateType2"_s).toString() == QLatin1String("2") ? p + u"REQDATE"_s : p + u"DATE"_s);
    SearchSpec spec(select);
    spec.where(release ? u"A.E_GUBUN = '01'"_s : u"A.F_GUBUN IN ('05', '06', '07')"_s)
        .columnChoice(u"DATE_D"_s, {p + u"DATE"_s, p + u"REQDATE"_s})
        .criterion(u"edt_SDate3"_s, u"A.{DATE_D}"_s, Match::From)
        .criterion(u"edt_SDate4"_s, u"A.{DATE_D}"_s, Match::To)
        .criterion(u"edt_ONO2"_s, u"A."_s + p + u"ONO"_s, Match::Contains)
        .criterion(u"edt_DNAME2"_s, u"A."_s + p + u"DNAME"_s, Match::Contains)
        .criterion(u"edt_DNO2"_s, u"A."_s + p + u"DNO"_s, Match::Equals)
        .criterion(u"edt_ACCNAME2"_s, u"A."_s + p + u"ACCNAME"_s, Match::Contains)
        .criterion(u"edt_ACCNO2"_s, u"A."_s + p + u"ACCNO"_s, Match::Equals)
        .criterion(u"edt_RNAME2"_s, u"A."_s + p + u"RNAME"_s, Match::Contains)
        .criterion(u"cb_Center2"_s, u"A."_s + p + u"CENTER"_s, Match::Equals)
        .criterion(u"cb_AccCheck2"_s, u"A."_s + p + u"ACCCHECK"_s, Match::Equals)
        .criterion(u"cb_Delicheck2"_s, u"A."_s + p + u"DELICHECK"_s, Match::Equals)
        .custom(u"cb_Gyn2"_s, [p](const QVariant &val, Binder &, const Dialect &) { return gynCondition(p, val.toString()); })
        .custom(u"cb_State2"_s, [p, release](const QVariant &val, Binder &, const Dialect &) {
            // The states follow stateColumn: "1" any request, "2" a request not yet done, "3" a
            // request done, "4" not a request. Any other value adds no text.
            const QString done = release ? u"E_OUT_YN"_s : u"F_IN_YN"_s;
            const QString c = val.toString();
            if (c == QLatin1String("1"))
                return u"A.%1RE_YN = 'Y'"_s.arg(p);
            if (c == QLatin1String("2"))
                return u"A.%1RE_YN = 'Y' AND COALESCE(A.%2, '') <> 'Y'"_s.arg(p, done);
            if (c == QLatin1String("3"))
                return u"A.%1RE_YN = 'Y' AND A.%2 = 'Y'"_s.arg(p, done);
            if (c == QLatin1String("4"))
                return u"COALESCE(A.%1RE_YN, '') <> 'Y'"_s.arg(p);
            return QString();
        })
        .scopeCenter(u"A."_s + p + u"CENTER"_s)
        .scopeMember(u"A."_s + p + u"DNO"_s);
    // For releases the product name is matched on the lines through the IN subquery on TCHULGOD,
    // so a header is listed when one of its lines matches. Returns filter by kind instead.
    if (release)
        spec.criterion(u"edt_GoodName2"_s, u"E_GNAME"_s, Match::Contains).within(u"A.E_ONO IN (SELECT E_ONO FROM TCHULGOD WHERE %1)"_s);
    else
        spec.criterion(u"cb_Kind2"_s, u"A.F_GUBUN"_s, Match::Equals);
    // cb_Sort2 "2" sorts by member; otherwise the newest document number comes first.
    const QString order = v.value(u"cb_Sort2"_s).toString() == QLatin1String("2") ? u"%1DNAME, %1DNO, %1ONO DESC"_s.arg(p)
                                                                                   : u"%1ONO DESC, %1DATE"_s.arg(p);
    return SearchSpec::unionAll({spec}, v, d, scope, order);
}

Statement lines(Side side, const QString &no)
{
    const bool release = side == Side::Release;
    const QString p = release ? u"E_"_s : u"F_"_s;
    const QString names = release ? u"WHEN '1' THEN '판매' WHEN '2' THEN '대체' WHEN '3' THEN '교환' WHEN '9' THEN '기타'"_s
                                  : u"WHEN '1' THEN '반품' WHEN '2' THEN '반품2' WHEN '9' THEN '기타'"_s;
    // An origin code without a name shows the code itself. Lines are bound by :ONO and read in
    // serial order.
    return {u"SELECT A.*, CASE A.%1CHAR %2 ELSE A.%1CHAR END %1CHARNM, "_s.arg(p, names)
                + StyledProductName::expression(u"A"_s, p + u"GNAME"_s, p + u"GNAME_F"_s) + u", "_s
                + ::Document::kindNamesColumn(u"A."_s + p + u"SELLGUBUN"_s, p + u"SELLGUBUNNM"_s)
                + u" FROM %1 A"_s.arg(release ? u"TCHULGOD"_s : u"TBANPUMD"_s)
                + StyledProductName::joins(u"A"_s, p + u"GCODE"_s, p + u"TYPE1"_s, p + u"TYPE2"_s)
                + u" WHERE A.%1ONO = :ONO ORDER BY A.%1SERIALNO"_s.arg(p),
            {{u":ONO"_s, no}}};
}

CodeList returnKinds(const Connection &c, const QString &first)
{
    // Kinds 05–07 are listed in descending code order. A non-empty `first` is put in front with an
    // empty key.
    CodeList l = CodeLists::fromQuery(c, u"SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '03' AND Q_CODE IN ('05', '06', '07') "
                                           "ORDER BY Q_CODE DESC"_s);
    if (!first.isEmpty()) {
        l.items.prepend(first);
        l.keys.prepend(QString());
    }
    return l;
}

QString noneTicked(Side side) { return side == Side::Release ? u"출고할 자료를 선택하세요."_s : u"반품할 자료를 선택하세요."_s; }
QString tooMany(Side side)
{
    return side == Side::Release ? u"미출고된 수량보다 출고하는 수량이 많습니다."_s : u"반품가능한 수량보다 반품하는 수량이 많습니다."_s;
}

Refusal check(Side side, const QList<Ticked> &ticked, const Options &o)
{
    // An empty selection is refused with row -1 and no field to focus.
    if (ticked.isEmpty())
        return {noneTicked(side), -1, {}};
    const QString qty = quantityField(side);
    // Rows are checked in order, and the first failure stops the check. For example, a remainder
    // of 3 with 5 typed gives tooMany, focused on that row's quantity. Only the format refusal is
    // followed by the row's key and product name.
    for (const Ticked &t : ticked) {
        qint64 q = 0;
        const QString where = u"\r\n[%1 %2]"_s.arg(t.values.value(candidateKey(side)).toString(),
                                                    t.values.value(side == Side::Release ? u"D_GNAME"_s : u"E_GNAME"_s).toString());
        if (const QString refusal = wholeQuantityRefusal(t.values.value(qty), &q); !refusal.isEmpty())
            return {refusal + where, t.row, qty};
        if (q > t.values.value(remainingField(side)).toLongLong())
            return {tooMany(side), t.row, qty}; // the row itself is focused
    }
    // The remark must fit the limit of 100 as Cp949::fitMessage measures it.
    const QString fit = Cp949::fitMessage(u"비고사항"_s, o.remark, 100);
    if (!fit.isEmpty())
        return {fit, -1, u"edt_Remark"_s};
    return {};
}

namespace {
#define L(x) QStringLiteral(x)
QString field(const QVariantMap &row, const QString &name)
{
    // A NULL gives an empty text; any other value is trimmed. Numeric values bypass this and are
    // passed through r.value as they are.
    const QVariant v = row.value(name);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The staged values of a ticked row as bound parameters (":G_..."); the
// keys are the program's own literals, made without conversions: a batch of
// many rows is staged as fast as the driver takes them.
Params stagedParams(Side side, const QVariantMap &r, const Options &o)
{
    const bool release = side == Side::Release;
    Params g;
    // Both the document date and the request date take the chosen date. Releases are always kind
    // "01", and returns take o.kind.
    g[L(":G_DATE")] = o.date;
    g[L(":G_REQDATE")] = o.date;
    g[L(":G_GUBUN")] = release ? L("01") : o.kind;
    // Sent to the head office, the row becomes a request (RE_YN 'Y', OUT_YN empty) and stock code
    // "1000". Otherwise it is done at once in the line's own center.
    g[L(":G_OUT_YN")] = o.toHeadOffice ? L("") : L("Y");
    g[L(":G_RE_YN")] = o.toHeadOffice ? L("Y") : L("");
    g[L(":G_RMK")] = o.remark;
    g[L(":G_REASON")] = L("");
    g[L(":G_FREE")] = L("");
    g[L(":IN_USER")] = o.user;
    static const QStringList parties{L("DNO"), L("DNAME"), L("ACCNO"), L("ACCNAME"), L("RNAME"), L("RTEL"), L("RHP"), L("RPOST"), L("RADDR1"), L("RADDR2")};
    if (release) {
        const QString center = field(r, L("O_CENCODE"));
        g[L(":G_STOCK")] = o.toHeadOffice ? L("1000") : center;
        g[L(":G_CENTER")] = center;
        for (const QString &f : parties)
            g[L(":G_") + f] = field(r, L("O_") + f);
        g[L(":G_ACCCHECK")] = field(r, L("O_ACCCHECK"));
        g[L(":G_DELICHECK")] = field(r, L("D_DELICHECK"));
        // Releases take the parcel terms only when O_ACCCHECK is "2"; otherwise TSEL stays empty.
        g[L(":G_TSEL")] = field(r, L("O_ACCCHECK")) == QLatin1String("2") ? o.parcelTerms : L("");
        g[L(":G_CHAR")] = field(r, L("D_CHAR"));
        g[L(":G_GRADE")] = L("");
        static const QStringList values{L("GCODE"), L("GNAME"), L("TYPE1"), L("TYPE2"), L("VATYN"), L("PV"), L("BV"), L("PRICE"),
                                        L("PRICE1"), L("PRICE2"), L("PRICE3"), L("PRICE4")};
        for (const QString &f : values)
            g[L(":G_") + f] = r.value(L("D_") + f);
        g[L(":G_PAYGUBUN")] = field(r, L("O_PAYGUBUN"));
        g[L(":G_OFF")] = field(r, L("O_OFF"));
        g[L(":G_SELLGUBUN")] = field(r, L("O_SELLGUBUN"));
        // The origin keys sn1–sn3 of the candidate become the sale, substitution and exchange keys
        // of the staged row.
        g[L(":D_ONOSN")] = field(r, L("D_SN1"));
        g[L(":T_ONOSN")] = field(r, L("D_SN2"));
        g[L(":F_ONOSN")] = field(r, L("D_SN3"));
        g[L(":G_QTY")] = r.value(L("D_OUTQTY")).toLongLong();
    } else {
        const QString center = field(r, L("E_CENTER"));
        g[L(":G_STOCK")] = o.toHeadOffice ? L("1000") : center;
        g[L(":G_CENTER")] = center;
        for (const QString &f : parties)
            g[L(":G_") + f] = field(r, L("E_") + f);
        g[L(":G_ACCCHECK")] = field(r, L("E_ACCCHECK"));
        g[L(":G_DELICHECK")] = field(r, L("E_DELICHECK"));
        // Returns take the parcel terms when F_PARCEL is "Y". Set parts are staged as origin "2"
        // and release lines as "1", and a ticked F_BAD sets grade "B".
        g[L(":G_TSEL")] = field(r, L("F_PARCEL")) == QLatin1String("Y") ? o.parcelTerms : L("");
        g[L(":G_CHAR")] = o.setParts ? L("2") : L("1");
        g[L(":G_GRADE")] = field(r, L("F_BAD")) == QLatin1String("Y") ? L("B") : L("");
        static const QStringList values{L("GCODE"), L("GNAME"), L("TYPE1"), L("TYPE2"), L("VATYN"), L("PV"), L("BV"), L("PRICE"), L("PRICE1"),
                                        L("PRICE2"), L("PRICE3"), L("PRICE4"), L("PRICE5"), L("PAYGUBUN")};
        for (const QString &f : values)
            g[L(":G_") + f] = r.value(L("E_") + f);
        g[L(":G_OFF")] = field(r, L("E_OFF"));
        g[L(":G_SELLGUBUN")] = field(r, L("E_SELLGUBUN"));
        g[L(":D_ONOSN")] = field(r, L("D_ONOSN"));
        g[L(":T_ONOSN")] = field(r, L("T_ONOSN"));
        // On returns F_ONOSN carries the key of the returned release line. CQTY holds the released
        // quantity and QTY the quantity returned.
        g[L(":F_ONOSN")] = field(r, L("E_ONOSN"));
        g[L(":G_CQTY")] = r.value(L("E_QTY")).toLongLong();
        g[L(":G_QTY")] = r.value(L("F_QTY")).toLongLong();
    }
    // the amount of what goes: price × quantity
    g[L(":G_AMOUNT")] = g.value(L(":G_PRICE")).toDouble() * g.value(L(":G_QTY")).toDouble();
    return g;
}
#undef L
} // namespace

// The same values keyed without the leading ':', e.g. "G_QTY".
QVariantMap stagedRow(Side side, const QVariantMap &r, const Options &o)
{
    QVariantMap g;
    const Params p = stagedParams(side, r, o);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        g.insert(it.key().mid(1), it.value());
    return g;
}

Result failed(Connection &c, const QString &prefix, const DbError &e)
{
    // The rollback comes first, so nothing staged or applied stays behind. The message is the
    // prefix, a blank line and the database text.
    c.rollback();
    return {false, prefix + u"\r\n\r\n"_s + e.text(), Result::Icon::Error};
}
Result procedureFailed(Connection &c, const Procedures::Outcome &o)
{
    c.rollback();
    // The procedure's reason, when it gives one, follows on a new line.
    return {false, u"프로시져실행 실패"_s + (o.reason.isEmpty() ? QString() : u"\r\n"_s + o.reason), Result::Icon::Warning};
}

QString beginBatch(Connection &c)
{
    // The key is drawn and committed before the batch where workstations
    // write at once (no one waits for another's batch); SQLite writes one
    // transaction at a time anyway, so there it is drawn inside and saves a
    // commit.
    const bool inside = c.dialect().isSQLite();
    QString batch;
    if (!inside)
        batch = Services::BatchKey(c);
    c.begin();
    if (inside)
        batch = Services::BatchKey(c);
    return batch;
}

// The text is parsed as a number. Anything non-numeric, at most 0, fractional or above 2147483647
// is refused, so "2.5" and "-1" are refused and "3" gives 3. qty may be null when only the check
// is wanted.
QString wholeQuantityRefusal(const QVariant &typed, qint64 *qty)
{
    bool ok = false;
    const double q = typed.toDouble(&ok);
    if (!ok || q <= 0 || q != std::trunc(q) || q > 2147483647.0)
        return u"수량을 정확히 입력하세요."_s;
    if (qty)
        *qty = qint64(q);
    return {};
}

Result run(Connection &c, Side side, const QList<Ticked> &ticked, const Options &o)
{
    // Staging and the procedures fail with different messages ("등록 실패" and "실패"), but both roll
    // back the same transaction.
    QString batch;
    try {
        batch = beginBatch(c);
        int n = 0;
        QString sql;
        QList<Params> rows;
        for (const Ticked &t : ticked) {
            Params g = stagedParams(side, t.values, o);
            // Every row shares the batch key as its document number, and rows are numbered 1..n in
            // ticked order.
            g[QStringLiteral(":G_ONO")] = batch;
            g[QStringLiteral(":G_SERIALNO")] = ++n;
            if (sql.isEmpty()) {
                // every row has the same columns: the statement is made once
                QStringList cols;
                // The column list and the placeholder list come from the same map, so they stay
                // aligned.
                for (auto it = g.cbegin(); it != g.cend(); ++it)
                    cols << it.key().mid(1);
                sql = u"INSERT INTO TEMP_CHULGO (%1) VALUES (%2)"_s.arg(cols.join(u", "_s), QStringList(g.keys()).join(u", "_s));
            }
            rows << g;
        }
        c.execKeptEach(sql, rows);
    } catch (const DbError &e) {
        return failed(c, u"등록 실패"_s, e);
    }
    try {
        // The second procedure for releases to the head office runs only after the first succeeds.
        // A refusal from either rolls back the staged rows too, and the commit follows only after
        // both.
        Procedures::Outcome out = side == Side::Release ? Procedures::PR_CHULIN(c, batch) : Procedures::PR_BANIN(c, batch);
        if (out.ok() && side == Side::Release && o.toHeadOffice)
            out = Procedures::PR_ORDERIN(c, o.date, o.center, o.user);
        if (!out.ok())
            return procedureFailed(c, out);
        c.commit();
    } catch (const DbError &e) {
        return failed(c, u"실패"_s, e);
    }
    return {};
}

QString deleteQuestion(int count, int confirmed)
{
    // For example, count 5 and confirmed 2 ask about 5 documents and note that 2 cannot be
    // deleted.
    QString q = u"선택하신 %1건의 자료를 삭제하시겠습니까?"_s.arg(count);
    if (confirmed > 0)
        q += u"\r\n단, %1건의 자료는 본사에서 출고확정하였기에 삭제가 안됩니다."_s.arg(confirmed);
    return q;
}

Result remove(Connection &c, Side side, const QList<DocRef> &docs)
{
    try {
        c.begin();
        for (const DocRef &d : docs) {
            // Confirmed documents are skipped. The others are deleted with mode "3" in one
            // transaction, so the first refusal also undoes the deletions done earlier in the
            // loop.
            if (d.confirmed)
                continue;
            const Procedures::Outcome out =
                side == Side::Release ? Procedures::PR_CHULDEL(c, d.no, u"3"_s) : Procedures::PR_BANDEL(c, d.no, u"3"_s);
            if (!out.ok())
                return procedureFailed(c, out);
        }
        c.commit();
    } catch (const DbError &e) {
        return failed(c, u"실패"_s, e);
    }
    return {true, u"자료가 삭제되었습니다."_s, Result::Icon::Info};
}

} // namespace MoveLogic
