/*
 * Builds the SearchSpec for each lookup. Each spec is a base SELECT, optional fixed conditions,
 * criteria that tie a criterion name to a column and a match kind, and an ordering. Every function
 * returns a fresh spec by value, built through a chain of calls on SearchSpec. Product is the only
 * spec with a custom criterion whose condition depends on the running edition.
 */
#include "lookup/lookupspecs.h"

#include "core/appcontext.h"

namespace LookupSpecs {

SearchSpec member()
{
    // Only rows whose D_GUBUN compares above the string '0' are offered.
    return SearchSpec(QStringLiteral("SELECT A.* FROM DISTRIBU A"))
        .where(QStringLiteral("A.D_GUBUN > '0'"))
        .criterion(QStringLiteral("edt_Name"), QStringLiteral("A.D_NAME_H"), Match::Contains)
        .textIndexed(QStringLiteral("DISTRIBU"))
        .criterion(QStringLiteral("edt_Code"), QStringLiteral("A.D_NO"), Match::Equals)
        .criterion(QStringLiteral("cb_Center"), QStringLiteral("A.D_CENTER"), Match::Equals)
        .criterion(QStringLiteral("cb_Jic"), QStringLiteral("A.D_JICCODE"), Match::Equals)
        .scopeCenter(QStringLiteral("A.D_CENTER"))
        .scopeMember(QStringLiteral("A.D_NO"))
        .orderBy(QStringLiteral("A.D_NAME_H"));
}

SearchSpec customer()
{
    // LEFT JOINs keep accounts with no matching center or code row. U_CENTERNM and D_GUBUNNM then
    // come back NULL, and D_GUBUNNM is looked up only in code group '32'.
    return SearchSpec(QStringLiteral("SELECT A.*, B.C_NAME U_CENTERNM, C.Q_KNAME D_GUBUNNM FROM ACCOUNT A "
                                     "LEFT JOIN CENTER B ON (A.D_CENTER = B.C_CODE) "
                                     "LEFT JOIN TETCCOD C ON (C.Q_GCODE = '32' AND A.D_GUBUN = C.Q_CODE)"))
        .criterion(QStringLiteral("member"), QStringLiteral("A.P_NO"), Match::Equals)
        .criterion(QStringLiteral("edt_Name"), QStringLiteral("A.D_NAME_H"), Match::Contains)
        .textIndexed(QStringLiteral("ACCOUNT"))
        .criterion(QStringLiteral("edt_Code"), QStringLiteral("A.D_NO"), Match::Equals)
        .criterion(QStringLiteral("cb_Center"), QStringLiteral("A.D_CENTER"), Match::Equals)
        .criterion(QStringLiteral("cb_Gubun"), QStringLiteral("A.D_GUBUN"), Match::Equals)
        .scopeCenter(QStringLiteral("A.D_CENTER"))
        .scopeMember(QStringLiteral("A.P_NO"))
        .orderBy(QStringLiteral("A.D_NAME_H"));
}

SearchSpec center()
{
    // C_JYNNM shows 'Y' as is and 'N' as blank, and any other value, including NULL, passes
    // through unchanged.
    return SearchSpec(QStringLiteral("SELECT A.*, CASE WHEN C_JYN = 'Y' THEN 'Y' WHEN C_JYN = 'N' THEN '' ELSE C_JYN END C_JYNNM "
                                     "FROM CENTER A"))
        .criterion(QStringLiteral("edt_Name"), QStringLiteral("A.C_NAME"), Match::Contains)
        .criterion(QStringLiteral("edt_Own"), QStringLiteral("A.C_OWN"), Match::Contains)
        .orderBy(QStringLiteral("A.C_CODE"));
}

SearchSpec product()
{
    // Both type names come from SSMOT_STNM group '99'. G_STATUSNM shows 'Y' as 판매, 'N' as blank
    // and other codes as they are.
    return SearchSpec(QStringLiteral("SELECT G_PCODE, G_NAME, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, "
                                     "CASE G_STATUS WHEN 'Y' THEN '판매' WHEN 'N' THEN '' ELSE G_STATUS END G_STATUSNM, "
                                     "B.Q_KNAME G_TYPE1NM, C.Q_KNAME G_TYPE2NM, D.PC_NAME G_CATENM FROM SSMOT A "
                                     "LEFT JOIN SSMOT_STNM B ON (A.G_TYPE1 = B.Q_CODE AND B.Q_GCODE = '99') "
                                     "LEFT JOIN SSMOT_STNM C ON (A.G_TYPE2 = C.Q_CODE AND C.Q_GCODE = '99') "
                                     "LEFT JOIN SSMOT_CATE D ON (A.G_CATE = D.PC_CODE)"))
        // A center orders only the products released for viewing.
        .custom(QStringLiteral("purpose"),
                [](const QVariant &purpose, Binder &, const Dialect &) {
                    // A condition is given only when the purpose is 주문 and the edition is Center.
                    // For every other purpose or edition an empty string is returned.
                    return purpose.toString() == QStringLiteral("주문") && AppContext().edition() == Edition::Center
                        ? QStringLiteral("A.G_VIEW = 'Y'")
                        : QString();
                })
        .criterion(QStringLiteral("setyn"), QStringLiteral("A.G_SETYN"), Match::Equals)
        .criterion(QStringLiteral("acccheck"), QStringLiteral("A.G_ACCCHECK"), Match::Equals)
        .criterion(QStringLiteral("edt_Name"), QStringLiteral("A.G_NAME"), Match::Contains)
        .criterion(QStringLiteral("edt_Code"), QStringLiteral("A.G_PCODE"), Match::StartsWith)
        .criterion(QStringLiteral("cb_Status"), QStringLiteral("A.G_STATUS"), Match::Equals)
        .orderBy(QStringLiteral("A.G_NAME"));
}

SearchSpec style()
{
    // Results follow PS_SEQ, not name order.
    return SearchSpec(QStringLiteral("SELECT A.* FROM SSMOT_ST A"))
        .criterion(QStringLiteral("product"), QStringLiteral("A.PS_PCODE"), Match::Equals)
        .criterion(QStringLiteral("group"), QStringLiteral("A.PS_STGRP"), Match::Equals)
        .criterion(QStringLiteral("edt_Name"), QStringLiteral("A.PS_NAME"), Match::Contains)
        .orderBy(QStringLiteral("A.PS_SEQ"));
}

SearchSpec category()
{
    // Each category's name lands in the column for its level, PC_NAME1 to PC_NAME3 for types 1 to
    // 3, with the other two left blank. PC_TYPENM gives 대, 중 or 소 for those types.
    return SearchSpec(QStringLiteral("SELECT A.*, CASE WHEN PC_TYPE = '1' THEN PC_NAME ELSE '' END PC_NAME1, "
                                     "CASE WHEN PC_TYPE = '2' THEN PC_NAME ELSE '' END PC_NAME2, "
                                     "CASE WHEN PC_TYPE = '3' THEN PC_NAME ELSE '' END PC_NAME3, "
                                     "CASE WHEN PC_TYPE = '1' THEN '대' WHEN PC_TYPE = '2' THEN '중' WHEN PC_TYPE = '3' THEN '소' ELSE '' END PC_TYPENM "
                                     "FROM SSMOT_CATE A"))
        .criterion(QStringLiteral("edt_Name"), QStringLiteral("A.PC_NAME"), Match::Contains)
        .orderBy(QStringLiteral("A.PC_CODE"));
}

// Only the ADDR3 text narrows the list, by a contains match.
SearchSpec address()
{
    // At most the first 1000 addresses in address order.
    return SearchSpec(QStringLiteral("SELECT A.* FROM ADDR A"))
        .criterion(QStringLiteral("edt_Addr3"), QStringLiteral("A.ADDR3"), Match::Contains)
        .orderBy(QStringLiteral("A.ADDR"))
        .limit(1000);
}

} // namespace LookupSpecs
