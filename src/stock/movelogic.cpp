#include "stock/movelogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "products/productrules.h"
#include "sales/document.h"
#include "server/stockprocs.h"

#include <QSqlQuery>
#include <cmath>

namespace MoveLogic {

// The condition of 거래명세서발행 on a document header A (E_ or F_).
QString gynCondition(const QString &p, const QString &choice);

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }
bool on(const CriteriaValues &v, const char *key) { return v.value(s(key)).toString() == QLatin1String("Y"); }

// The state of a document (요청-미확정, 요청-확정, or the document's own word).
QString stateColumn(const QString &p, const QString &done, const char *own, const QString &alias)
{
    return s("CASE WHEN A.%1RE_YN = 'Y' AND COALESCE(A.%2, '') <> 'Y' THEN '요청-미확정' "
             "WHEN A.%1RE_YN = 'Y' AND A.%2 = 'Y' THEN '요청-확정' ELSE '%3' END %4")
        .arg(p, done, s(own), alias);
}

// The header columns of the document list, for releases (E_) and returns (F_).
QString headerColumns(Side side)
{
    const QString p = side == Side::Release ? s("E_") : s("F_");
    const QString done = side == Side::Release ? s("E_OUT_YN") : s("F_IN_YN");
    return s("'N' CHK, A.%1ONO, A.%1DATE, A.%1REQDATE, A.%1GUBUN, ").arg(p)
        + stateColumn(p, done, side == Side::Release ? "출고" : "반품", p + s("STATENM"))
        + s(", A.%1DNO, A.%1DNAME, A.%1ACCNO, A.%1ACCNAME, C.C_NAME %1CENTERNM, D.Q_KNAME %1DELINM, ").arg(p)
        + ::Document::deliveryNamesColumn(s("A.") + p + s("ACCCHECK"), p + s("ACCCHECKNM"))
        + s(", CASE A.%1TSEL WHEN 'P' THEN '선불' WHEN 'A' THEN '후불' ELSE '' END %1TSELNM, E.CO_NAME %1SENDCUSTNM, "
            "A.%1BOX, A.%1TBAMT, A.%1SENDNO, A.%1TQTY, A.%1TAMT, A.%1TPV, A.%1TBV, "
            "CASE WHEN A.%1GYN = 'Y' THEN '발행' ELSE '' END %1GYNNM, A.%1RNAME, A.%1RTEL, A.%1RHP, A.%1RPOST, "
            "A.%1RADDR1, A.%1RADDR2, A.%1RMK, A.%1PRNID, A.%1PRNCENTER, A.%1PRNTIME, "
            "CASE WHEN A.%1DELIVERY = 'Y' THEN '배송' ELSE '' END %1DELIVERYNM, A.%1DELIVERYDATE, "
            "A.%2, A.%1CENTER, A.%1ACCCHECK, A.%1DELICHECK, A.%1TSEL, A.%1SENDCUST, A.%1TVAT, A.%1GYN, "
            "A.%1DELIVERY, A.%1STOCK, A.%1RE_YN, A.IN_DATE")
              .arg(p, done);
}

QString headerJoins(const QString &p)
{
    return s(" LEFT JOIN CENTER C ON (C.C_CODE = A.%1CENTER) LEFT JOIN TETCCOD D ON (D.Q_GCODE = '31' AND D.Q_CODE = A.%1DELICHECK)"
             " LEFT JOIN GOODCO E ON (E.CO_CODE = A.%1SENDCUST)")
        .arg(p);
}

// One source of the release candidates, as the columns every source gives.
struct Source
{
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
    const QString q = s(src.qtyPrefix);
    const char *recipientNames[] = {"O_RNAME", "O_RTEL", "O_RHP", "O_RPOST", "O_RADDR1", "O_RADDR2"};
    QString recipient;
    for (int i = 0; i < 6; ++i)
        recipient += s("%1 %2, ").arg(s(src.recipient[i]), s(recipientNames[i]));
    const bool sale = s(src.origin) == QLatin1String("1");
    QString select = s("SELECT 'N' SEL_DATA, %1 D_ONOSN, '%2' D_CHAR, '%3' D_CHARNM, %4 O_DNO, %5 O_DNAME, %6 O_ACCNO, "
                       "%7 O_ACCNAME, %8 O_CENCODE, %9 O_CENNAME, ")
                         .arg(s(src.key), s(src.origin), s(src.originName), s(src.member), s(src.memberName), s(src.customer),
                              s(src.customerName), s(src.center), s(src.centerName))
        + s("B.%1 O_DATE, B.%2 O_JUNGDATE, %3 O_RDATE, ").arg(s(src.date), s(src.jungDate), s(src.deliveryDate)) + recipient
        + s("A.%1 D_GCODE, A.%2 D_TYPE1, A.%3 D_TYPE2, A.%4 D_GNAME, ").arg(s(src.code), s(src.type1), s(src.type2), s(src.nameCol))
        + StyledProductName::expression(s("A"), s(src.nameCol), s("D_GNAME_F"))
        + s(", %1 D_DELICHECK, DL.Q_KNAME DELI_NAME, %2 O_ACCCHECK, %3 O_SELLGUBUN, ").arg(s(src.delicheck), s(src.accCheck), s(src.sellGubun))
        + ::Document::deliveryNamesColumn(s(src.accCheck), s("O_ACCCHECKNM")) + s(", ")
        + ::Document::kindNamesColumn(s(src.sellGubun), s("O_SELLGUBUNNM"))
        + s(", %1QTY D_QTY, %1VATYN D_VATYN, %1PV D_PV, %1BV D_BV, %1PRICE D_PRICE, %1AMOUNT D_AMOUNT, %1PRICE1 D_PRICE1, "
            "%1PRICE2 D_PRICE2, %1PRICE3 D_PRICE3, %1PRICE4 D_PRICE4, ")
              .arg(q)
        + s("%1 D_REMAIN, %1 D_OUTQTY, %2 D_SN1, %3 D_SN2, %4 D_SN3, %5 IN_DATE, %6 O_PAYGUBUN, %7 O_OFF")
              .arg(s(src.remaining), s(src.sn1), s(src.sn2), s(src.sn3), s(src.inDate), s(src.payGubun), s(src.off))
        + s(" FROM %1 A JOIN %2 B ON (%3)").arg(s(src.lines), s(src.header), s(src.join))
        + (sale ? s(" LEFT JOIN SSODTADDR AD ON (AD.SD_NO = A.D_ONOSN)") : s(" LEFT JOIN CENTER CN ON (CN.C_CODE = %1)").arg(s(src.center)))
        + s(" LEFT JOIN TETCCOD DL ON (DL.Q_GCODE = '31' AND DL.Q_CODE = %1)").arg(s(src.delicheck))
        + StyledProductName::joins(s("A"), s(src.code), s(src.type1), s(src.type2));
    const QString dateKey = s("DATE_") + s(src.origin);
    SearchSpec spec(select);
    spec.where(s(src.where))
        .columnChoice(dateKey, {s(src.date), s(src.jungDate)})
        .criterion(s("edt_SDate1"), s("B.{%1}").arg(dateKey), Match::From)
        .criterion(s("edt_SDate2"), s("B.{%1}").arg(dateKey), Match::To)
        .criterion(s("edt_ONO"), s(src.number), Match::Contains)
        .criterion(s("edt_DNAME"), s(src.memberName), Match::Contains)
        .criterion(s("edt_DNO"), s(src.member), Match::Equals)
        .criterion(s("edt_ACCNAME"), s(src.customerName), Match::Contains)
        .criterion(s("edt_ACCNO"), s(src.customer), Match::Equals)
        .criterion(s("edt_GoodCode"), s("A.") + s(src.code), Match::Equals)
        .criterion(s("edt_GoodName"), s("A.") + s(src.nameCol), Match::Contains)
        .criterion(s("cb_Center"), s(src.center), Match::Equals)
        .criterion(s("cb_AccCheck"), s(src.accCheck), Match::Equals)
        .criterion(s("cb_Delicheck"), s(src.delicheck), Match::Equals)
        .criterion(s("cb_SellGubun"), s(src.sellGubun), Match::Equals)
        .scopeCenter(s(src.center))
        .scopeMember(s(src.member));
    return spec;
}

// The return candidates: lines of released member releases, or their set
// parts (AA) with the origin keys of their line (B).
SearchSpec returnSpec(bool parts)
{
    const QString l = parts ? s("AA") : s("B");
    const QString select =
        s("SELECT 'N' SEL_DATA, A.E_ONO, B.E_SERIALNO, A.E_DATE, CASE %1.E_CHAR WHEN '1' THEN '판매' WHEN '2' THEN '대체' "
          "WHEN '3' THEN '교환' WHEN '9' THEN '기타' ELSE %1.E_CHAR END E_CHARNM, A.E_DNO, A.E_DNAME, C.C_NAME E_CENTERNM, "
          "D.Q_KNAME E_DELINM, ")
            .arg(l)
        + StyledProductName::expression(l, s("E_GNAME"), s("E_GNAME_F"))
        + s(", %1.E_QTY, %1.E_QTY - %1.E_BAN E_REMAIN, %1.E_QTY - %1.E_BAN F_QTY, 'N' F_BAD, 'N' F_PARCEL, A.E_RADDR1, "
            "COALESCE(BB.O_DATE, '') O_DATE, %1.E_PRICE, %1.E_AMOUNT, "
            "CASE A.E_TSEL WHEN 'P' THEN '선불' WHEN 'A' THEN '후불' ELSE '' END E_TSELNM, E.CO_NAME E_SENDCUSTNM, A.E_BOX, "
            "A.E_TBAMT, A.E_SENDNO, A.E_TQTY, A.E_TAMT, CASE WHEN A.E_GYN = 'Y' THEN '발행' ELSE '' END E_GYNNM, A.E_REQDATE, "
            "A.E_ACCNO, A.E_ACCNAME, A.E_RNAME, A.E_RTEL, A.E_RHP, A.E_RPOST, A.E_RADDR2, A.E_RMK, A.E_PRNID, A.E_PRNCENTER, "
            "A.E_PRNTIME, CASE WHEN A.E_DELIVERY = 'Y' THEN '배송' ELSE '' END E_DELIVERYNM, A.E_DELIVERYDATE, ")
              .arg(l)
        + ::Document::deliveryNamesColumn(s("A.E_ACCCHECK"), s("E_ACCCHECKNM")) + s(", ")
        + stateColumn(s("E_"), s("E_OUT_YN"), "출고", s("E_STATENM"))
        + s(", %1.E_PV, %1.E_BV, A.E_TPV, A.E_TBV, A.E_CENTER, A.E_ACCCHECK, A.E_DELICHECK, A.E_TSEL, %1.E_GCODE, %1.E_GNAME, "
            "%1.E_TYPE1, %1.E_TYPE2, %1.E_PRICE1, %1.E_PRICE2, %1.E_PRICE3, %1.E_PRICE4, %1.E_PRICE5, %1.E_PAYGUBUN, %1.E_VATYN, "
            "%1.E_BAN, B.D_ONOSN, B.T_ONOSN, B.F_ONOSN, B.E_OFF, B.E_SELLGUBUN, %1.E_ONOSN, %1.E_CHAR, A.IN_DATE")
              .arg(l)
        + s(" FROM TCHULGOH A JOIN TCHULGOD B ON (B.E_ONO = A.E_ONO)")
        + (parts ? s(" JOIN TCHULGOD2 AA ON (B.E_ONO = AA.E_ONO AND B.E_SERIALNO = AA.E_SERIALNO)") : QString())
        + s(" LEFT JOIN SSOMT BB ON (BB.O_ONO = SUBSTR(B.D_ONOSN, 1, 10))") + headerJoins(s("E_"))
        + StyledProductName::joins(l, s("E_GCODE"), s("E_TYPE1"), s("E_TYPE2"));
    SearchSpec spec(select);
    spec.where(s("(%1.E_QTY - %1.E_BAN) > 0").arg(l))
        .where(s("A.E_OUT_YN = 'Y' AND A.E_GUBUN = '01'"))
        .columnChoice(s("DATE_R"), {s("A.E_DATE"), s("BB.O_DATE")})
        .criterion(s("edt_SDate1"), s("{DATE_R}"), Match::From)
        .criterion(s("edt_SDate2"), s("{DATE_R}"), Match::To)
        .criterion(s("edt_ONO"), s("A.E_ONO"), Match::Contains)
        .criterion(s("edt_DNAME"), s("A.E_DNAME"), Match::Contains)
        .criterion(s("edt_DNO"), s("A.E_DNO"), Match::Equals)
        .criterion(s("edt_ACCNAME"), s("A.E_ACCNAME"), Match::Contains)
        .criterion(s("edt_ACCNO"), s("A.E_ACCNO"), Match::Equals)
        .criterion(s("edt_GoodName"), l + s(".E_GNAME"), Match::Contains)
        .criterion(s("edt_GoodCode"), l + s(".E_GCODE"), Match::Equals)
        .criterion(s("cb_Center"), s("A.E_CENTER"), Match::Equals)
        .criterion(s("cb_AccCheck"), s("A.E_ACCCHECK"), Match::Equals)
        .criterion(s("cb_Delicheck"), s("A.E_DELICHECK"), Match::Equals)
        .criterion(s("cb_SellGubun"), s("B.E_SELLGUBUN"), Match::Equals)
        .criterion(s("edt_RNAME2"), s("A.E_RNAME"), Match::Contains)
        .custom(s("cb_Gyn2"), [](const QVariant &v, Binder &, const Dialect &) { return gynCondition(s("E_"), v.toString()); })
        .scopeCenter(s("A.E_CENTER"))
        .scopeMember(s("A.E_DNO"));
    return spec;
}

} // namespace

QString gynCondition(const QString &p, const QString &choice)
{
    // blank and NULL alike: not issued
    if (choice == QLatin1String("1"))
        return s("COALESCE(A.%1GYN, '') <> 'Y'").arg(p);
    if (choice == QLatin1String("2"))
        return s("A.%1GYN = 'Y'").arg(p);
    return {};
}

QString candidateRefusal(Side side, const CriteriaValues &values)
{
    if (side == Side::Release && !on(values, "chk_Sale") && !on(values, "chk_Exchange") && !on(values, "chk_Subst"))
        return s("회원판매,교환,대체를 선택하세요.");
    return {};
}

Statement candidates(Side side, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    CriteriaValues v = values;
    const bool second = v.value(s("cb_DateType")).toString() == QLatin1String("2");
    if (side == Side::Return) {
        v.insert(s("DATE_R"), second ? s("BB.O_DATE") : s("A.E_DATE"));
        static const QStringList sorts{s("E_ONO DESC, E_SERIALNO"), s("E_DNAME, E_DNO, E_ONO DESC"), s("E_GNAME_F, E_ONO DESC, E_SERIALNO"),
                                       s("E_CHAR, E_ONO DESC, E_SERIALNO")};
        const int sort = qBound(1, v.value(s("cb_Sort")).toInt(), 4);
        return SearchSpec::unionAll({returnSpec(on(v, "chk_SetSplit"))}, v, d, scope, sorts.at(sort - 1));
    }
    QList<SearchSpec> parts;
    for (const Source &src : kSources) {
        if (!on(v, src.tick))
            continue;
        v.insert(s("DATE_") + s(src.origin), second ? s(src.jungDate) : s(src.date));
        parts << sourceSpec(src);
    }
    static const QStringList sorts{s("IN_DATE, D_ONOSN"), s("O_DNAME, O_DNO, IN_DATE, D_ONOSN"),
                                   s("D_GNAME, D_GCODE, O_DNAME, O_DNO, IN_DATE, D_ONOSN"), s("D_CHAR, O_DNAME, O_DNO, IN_DATE, D_ONOSN")};
    const int sort = qBound(1, v.value(s("cb_Sort")).toInt(), 4);
    return SearchSpec::unionAll(parts, v, d, scope, sorts.at(sort - 1));
}

QString candidateKey(Side side) { return side == Side::Release ? s("D_ONOSN") : s("E_ONOSN"); }
QString quantityField(Side side) { return side == Side::Release ? s("D_OUTQTY") : s("F_QTY"); }
QString remainingField(Side side) { return side == Side::Release ? s("D_REMAIN") : s("E_REMAIN"); }

Statement documents(Side side, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    const bool release = side == Side::Release;
    const QString p = release ? s("E_") : s("F_");
    const QString head = release ? s("TCHULGOH") : s("TBANPUMH");
    QString select = s("SELECT ") + headerColumns(side);
    if (!release)
        select += s(", K.Q_KNAME F_GUBUNNM");
    select += s(" FROM %1 A").arg(head) + headerJoins(p);
    if (!release)
        select += s(" LEFT JOIN TETCCOD K ON (K.Q_GCODE = '03' AND K.Q_CODE = A.F_GUBUN)");
    CriteriaValues v = values;
    v.insert(s("DATE_D"), v.value(s("cb_DateType2")).toString() == QLatin1String("2") ? p + s("REQDATE") : p + s("DATE"));
    SearchSpec spec(select);
    spec.where(release ? s("A.E_GUBUN = '01'") : s("A.F_GUBUN IN ('05', '06', '07')"))
        .columnChoice(s("DATE_D"), {p + s("DATE"), p + s("REQDATE")})
        .criterion(s("edt_SDate3"), s("A.{DATE_D}"), Match::From)
        .criterion(s("edt_SDate4"), s("A.{DATE_D}"), Match::To)
        .criterion(s("edt_ONO2"), s("A.") + p + s("ONO"), Match::Contains)
        .criterion(s("edt_DNAME2"), s("A.") + p + s("DNAME"), Match::Contains)
        .criterion(s("edt_DNO2"), s("A.") + p + s("DNO"), Match::Equals)
        .criterion(s("edt_ACCNAME2"), s("A.") + p + s("ACCNAME"), Match::Contains)
        .criterion(s("edt_ACCNO2"), s("A.") + p + s("ACCNO"), Match::Equals)
        .criterion(s("edt_RNAME2"), s("A.") + p + s("RNAME"), Match::Contains)
        .criterion(s("cb_Center2"), s("A.") + p + s("CENTER"), Match::Equals)
        .criterion(s("cb_AccCheck2"), s("A.") + p + s("ACCCHECK"), Match::Equals)
        .criterion(s("cb_Delicheck2"), s("A.") + p + s("DELICHECK"), Match::Equals)
        .custom(s("cb_Gyn2"), [p](const QVariant &val, Binder &, const Dialect &) { return gynCondition(p, val.toString()); })
        .custom(s("cb_State2"), [p, release](const QVariant &val, Binder &, const Dialect &) {
            const QString done = release ? s("E_OUT_YN") : s("F_IN_YN");
            const QString c = val.toString();
            if (c == QLatin1String("1"))
                return s("A.%1RE_YN = 'Y'").arg(p);
            if (c == QLatin1String("2"))
                return s("A.%1RE_YN = 'Y' AND COALESCE(A.%2, '') <> 'Y'").arg(p, done);
            if (c == QLatin1String("3"))
                return s("A.%1RE_YN = 'Y' AND A.%2 = 'Y'").arg(p, done);
            if (c == QLatin1String("4"))
                return s("COALESCE(A.%1RE_YN, '') <> 'Y'").arg(p);
            return QString();
        })
        .scopeCenter(s("A.") + p + s("CENTER"))
        .scopeMember(s("A.") + p + s("DNO"));
    if (release)
        spec.criterion(s("edt_GoodName2"), s("E_GNAME"), Match::Contains).within(s("A.E_ONO IN (SELECT E_ONO FROM TCHULGOD WHERE %1)"));
    else
        spec.criterion(s("cb_Kind2"), s("A.F_GUBUN"), Match::Equals);
    const QString order = v.value(s("cb_Sort2")).toString() == QLatin1String("2") ? s("%1DNAME, %1DNO, %1ONO DESC").arg(p)
                                                                                   : s("%1ONO DESC, %1DATE").arg(p);
    return SearchSpec::unionAll({spec}, v, d, scope, order);
}

Statement lines(Side side, const QString &no)
{
    const bool release = side == Side::Release;
    const QString p = release ? s("E_") : s("F_");
    const QString names = release ? s("WHEN '1' THEN '판매' WHEN '2' THEN '대체' WHEN '3' THEN '교환' WHEN '9' THEN '기타'")
                                  : s("WHEN '1' THEN '반품' WHEN '2' THEN '반품2' WHEN '9' THEN '기타'");
    return {s("SELECT A.*, CASE A.%1CHAR %2 ELSE A.%1CHAR END %1CHARNM, ").arg(p, names)
                + StyledProductName::expression(s("A"), p + s("GNAME"), p + s("GNAME_F")) + s(", ")
                + ::Document::kindNamesColumn(s("A.") + p + s("SELLGUBUN"), p + s("SELLGUBUNNM"))
                + s(" FROM %1 A").arg(release ? s("TCHULGOD") : s("TBANPUMD"))
                + StyledProductName::joins(s("A"), p + s("GCODE"), p + s("TYPE1"), p + s("TYPE2"))
                + s(" WHERE A.%1ONO = :ONO ORDER BY A.%1SERIALNO").arg(p),
            {{s(":ONO"), no}}};
}

CodeList returnKinds(const Connection &c, const QString &first)
{
    CodeList l = CodeLists::fromQuery(c, s("SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '03' AND Q_CODE IN ('05', '06', '07') "
                                           "ORDER BY Q_CODE DESC"));
    if (!first.isEmpty()) {
        l.items.prepend(first);
        l.keys.prepend(QString());
    }
    return l;
}

QString noneTicked(Side side) { return side == Side::Release ? s("출고할 자료를 선택하세요.") : s("반품할 자료를 선택하세요."); }
QString tooMany(Side side)
{
    return side == Side::Release ? s("미출고된 수량보다 출고하는 수량이 많습니다.") : s("반품가능한 수량보다 반품하는 수량이 많습니다.");
}

Refusal check(Side side, const QList<Ticked> &ticked, const Options &o)
{
    if (ticked.isEmpty())
        return {noneTicked(side), -1, {}};
    const QString qty = quantityField(side);
    for (const Ticked &t : ticked) {
        qint64 q = 0;
        const QString where = s("\r\n[%1 %2]").arg(t.values.value(candidateKey(side)).toString(),
                                                    t.values.value(side == Side::Release ? s("D_GNAME") : s("E_GNAME")).toString());
        if (const QString refusal = wholeQuantityRefusal(t.values.value(qty), &q); !refusal.isEmpty())
            return {refusal + where, t.row, qty};
        if (q > t.values.value(remainingField(side)).toLongLong())
            return {tooMany(side) + where, t.row, qty};
    }
    const QString fit = Cp949::fitMessage(s("비고사항"), o.remark, 100);
    if (!fit.isEmpty())
        return {fit, -1, s("edt_Remark")};
    return {};
}

namespace {
#define L(x) QStringLiteral(x)
QString field(const QVariantMap &row, const QString &name)
{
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
    g[L(":G_DATE")] = o.date;
    g[L(":G_REQDATE")] = o.date;
    g[L(":G_GUBUN")] = release ? L("01") : o.kind;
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
    c.rollback();
    return {false, prefix + s("\r\n\r\n") + e.text(), Result::Icon::Error};
}
Result procedureFailed(Connection &c, const Procedures::Outcome &o)
{
    c.rollback();
    return {false, s("프로시져실행 실패") + (o.reason.isEmpty() ? QString() : s("\r\n") + o.reason), Result::Icon::Warning};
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

QString wholeQuantityRefusal(const QVariant &typed, qint64 *qty)
{
    bool ok = false;
    const double q = typed.toDouble(&ok);
    if (!ok || q <= 0 || q != std::trunc(q) || q > 2147483647.0)
        return s("수량을 정확히 입력하세요.");
    if (qty)
        *qty = qint64(q);
    return {};
}

Result run(Connection &c, Side side, const QList<Ticked> &ticked, const Options &o)
{
    QString batch;
    try {
        batch = beginBatch(c);
        int n = 0;
        QString sql;
        for (const Ticked &t : ticked) {
            Params g = stagedParams(side, t.values, o);
            g[QStringLiteral(":G_ONO")] = batch;
            g[QStringLiteral(":G_SERIALNO")] = ++n;
            if (sql.isEmpty()) {
                // every row has the same columns: the statement is made once
                QStringList cols;
                for (auto it = g.cbegin(); it != g.cend(); ++it)
                    cols << it.key().mid(1);
                sql = s("INSERT INTO TEMP_CHULGO (%1) VALUES (%2)").arg(cols.join(s(", ")), QStringList(g.keys()).join(s(", ")));
            }
            c.execKept(sql, g);
        }
    } catch (const DbError &e) {
        return failed(c, s("등록 실패"), e);
    }
    try {
        Procedures::Outcome out = side == Side::Release ? Procedures::PR_CHULIN(c, batch) : Procedures::PR_BANIN(c, batch);
        if (out.ok() && side == Side::Release && o.toHeadOffice)
            out = Procedures::PR_ORDERIN(c, o.date, o.center, o.user);
        if (!out.ok())
            return procedureFailed(c, out);
        c.commit();
    } catch (const DbError &e) {
        return failed(c, s("실패"), e);
    }
    return {};
}

QString deleteQuestion(int count, int confirmed)
{
    QString q = s("선택하신 %1건의 자료를 삭제하시겠습니까?").arg(count);
    if (confirmed > 0)
        q += s("\r\n단, %1건의 자료는 본사에서 출고확정하였기에 삭제가 안됩니다.").arg(confirmed);
    return q;
}

Result remove(Connection &c, Side side, const QList<DocRef> &docs)
{
    try {
        c.begin();
        for (const DocRef &d : docs) {
            if (d.confirmed)
                continue;
            const Procedures::Outcome out =
                side == Side::Release ? Procedures::PR_CHULDEL(c, d.no, s("3")) : Procedures::PR_BANDEL(c, d.no, s("3"));
            if (!out.ok())
                return procedureFailed(c, out);
        }
        c.commit();
    } catch (const DbError &e) {
        return failed(c, s("실패"), e);
    }
    return {true, s("자료가 삭제되었습니다."), Result::Icon::Info};
}

} // namespace MoveLogic
