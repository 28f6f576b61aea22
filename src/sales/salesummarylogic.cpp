/*
 * Builds one grouped SELECT over the sale headers (SSOMT B) joined to their lines (SSODT A).
 * cb_Type selects the expressions that fill CODE and NAME and the GROUP BY. SearchSpec then adds
 * the filled criteria, the user's center and member scope, the grouping and the sort, and builds
 * the statement for the given dialect.
 */
#include "sales/salesummarylogic.h"

using namespace Qt::StringLiterals;

namespace SaleSummary {

Statement statement(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // the date column is one of two names, never the user's text
    const QString k = values.value(u"cb_DateType"_s).toString() == QLatin1String("O_DATE") ? u"B.O_DATE"_s : u"B.O_JUNGDATE"_s;
    // Cuts the stored YYYYMMDD text into "YYYY/MM". The day expression adds "/DD" to that.
    const QString month = u"SUBSTR(%1, 1, 4) || '/' || SUBSTR(%1, 5, 2)"_s.arg(k);
    const QString day = month + u" || '/' || SUBSTR(%1, 7, 2)"_s.arg(k);
    QString code, name, group;
    const QString type = values.value(u"cb_Type"_s).toString();
    // Any other type, including an empty one, groups by day. For the day and month groupings CODE
    // and NAME are the same expression, so both columns show the date.
    if (type == QLatin1String("2")) {
        code = name = group = month;
    } else if (type == QLatin1String("3")) {
        code = u"B.O_CENCODE"_s, name = u"B.O_CENNAME"_s, group = u"B.O_CENCODE, B.O_CENNAME"_s;
    } else if (type == QLatin1String("4")) {
        code = u"A.D_GCODE"_s, name = u"A.D_GNAME"_s, group = u"A.D_GCODE, A.D_GNAME"_s;
    } else if (type == QLatin1String("5")) {
        code = u"B.O_DNO"_s, name = u"B.O_DNAME"_s, group = u"B.O_DNO, B.O_DNAME"_s;
    } else {
        code = name = group = day;
    }
    // Only approved sales count; the header drives (its dates are indexed).
    SearchSpec spec(u"SELECT "_s + code + u" CODE, "_s + name
                    + u" NAME, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, SUM(A.D_QTY * A.D_PV) D_PV "
                        "FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO)"_s);
    // Only rows with O_USE = '1' are counted. The period applies to whichever date column
    // cb_DateType chose.
    spec.where(u"B.O_USE = '1'"_s)
        .criterion(u"edt_SDate1"_s, k, Match::From)
        .criterion(u"edt_SDate2"_s, k, Match::To)
        .criterion(u"edt_SName"_s, u"B.O_CENNAME"_s, Match::Contains)
        .criterion(u"edt_SName1"_s, u"B.O_CENCODE"_s, Match::Equals)
        .criterion(u"edt_GoodName"_s, u"A.D_GNAME"_s, Match::Contains)
        .criterion(u"edt_GoodCode"_s, u"A.D_GCODE"_s, Match::Equals)
        .criterion(u"edt_DName"_s, u"B.O_DNAME"_s, Match::Contains)
        .criterion(u"edt_DNo"_s, u"B.O_DNO"_s, Match::Equals)
        .criterion(u"cb_Center"_s, u"B.O_CENCODE"_s, Match::Equals)
        .scopeCenter(u"B.O_CENCODE"_s)
        .scopeMember(u"B.O_DNO"_s)
        .groupBy(group)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"CODE, NAME"_s}, {u"2"_s, u"NAME, CODE"_s}});
    // A cb_Sort of "1" orders by code then name, and "2" by name then code.
    return spec.build(values, d, scope);
}

} // namespace SaleSummary
