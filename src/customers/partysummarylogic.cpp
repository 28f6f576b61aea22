/*
 * Builds the summary query in two layers. An inner grouped query sums approved sale lines (O_USE =
 * '1') per member or customer over the period. An outer query left-joins those sums onto every
 * DISTRIBU or ACCOUNT row, so a party without sales shows zeros. The period lives inside the inner
 * query with its own parameters, which are merged into the statement after SearchSpec has built
 * the outer conditions.
 */
#include "customers/partysummarylogic.h"

using namespace Qt::StringLiterals;

namespace PartySummary {

Statement statement(Party party, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    const bool members = party == Party::Member;
    // the date and the party's column are fixed names, never the user's text
    const QString date = values.value(u"cb_DateType"_s).toString() == QLatin1String("O_DATE") ? u"B.O_DATE"_s : u"B.O_JUNGDATE"_s;
    const QString who = members ? u"B.O_DNO"_s : u"B.O_ACCNO"_s;
    // PV is summed per line as quantity times the line's unit PV, so 3 units at PV 10 add 30.
    QString sums = u"SELECT "_s + who + u" PARTY, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, SUM(A.D_QTY * A.D_PV) D_PV "
                                          "FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO) WHERE B.O_USE = '1'"_s;
    // Kept apart because SearchSpec only sees the outer select; these parameters belong to the
    // subquery.
    Params period;
    const QString from = values.value(u"edt_SDate1"_s).toString(), to = values.value(u"edt_SDate2"_s).toString();
    // An empty bound drops that side of the range; with both empty, every approved sale counts.
    if (!from.isEmpty()) {
        sums += u" AND "_s + date + u" >= :DATE1"_s;
        period.insert(u":DATE1"_s, from);
    }
    if (!to.isEmpty()) {
        sums += u" AND "_s + date + u" <= :DATE2"_s;
        period.insert(u":DATE2"_s, to);
    }
    // Grouped by the same party column that is selected as PARTY and joined on A.D_NO below.
    sums += u" GROUP BY "_s + who;
    QString select = u"SELECT A.D_NO CODE, A.D_NAME_H NAME, COALESCE(S.D_QTY, 0) D_QTY, COALESCE(S.D_AMOUNT, 0) D_AMOUNT, "
                       "COALESCE(S.D_PV, 0) D_PV"_s;
    if (members)
        select += u", COALESCE(MC.N, 0) MAN_CNT, COALESCE(DC.N, 0) DT_CNT"_s;
    select += (members ? u" FROM DISTRIBU A"_s : u" FROM ACCOUNT A"_s) + u" LEFT JOIN ("_s + sums + u") S ON (A.D_NO = S.PARTY)"_s;
    // the counts grouped once, not asked row by row (a server reading the
    // whole result would ask 2 × every member)
    if (members)
        select += u" LEFT JOIN (SELECT P_NO, COUNT(*) N FROM ACCOUNT GROUP BY P_NO) MC ON (MC.P_NO = A.D_NO)"
                    " LEFT JOIN (SELECT P_NO, COUNT(*) N FROM DISTRIBU GROUP BY P_NO) DC ON (DC.P_NO = A.D_NO)"_s;
    SearchSpec spec(select);
    if (members)
        spec.where(u"A.D_GUBUN = '2'"_s)
            .criterion(u"edt_SName"_s, u"A.D_NAME_H"_s, Match::Contains)
            .textIndexed(u"DISTRIBU"_s)
            .criterion(u"edt_SName1"_s, u"A.D_NO"_s, Match::Equals)
            .scopeMember(u"A.D_NO"_s);
    else
        spec.criterion(u"edt_SName"_s, u"A.P_NAME_H"_s, Match::Contains)
            .textIndexed(u"ACCOUNT"_s)
            .criterion(u"edt_SName1"_s, u"A.P_NO"_s, Match::Equals)
            .scopeMember(u"A.P_NO"_s);
    spec.criterion(u"cb_Center"_s, u"A.D_CENTER"_s, Match::Equals)
        .scopeCenter(u"A.D_CENTER"_s)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"CODE"_s}, {u"2"_s, u"NAME, CODE"_s}});
    Statement st = spec.build(values, d, scope);
    // Added after build; an insert replaces any key of the same name that the spec produced.
    for (auto it = period.cbegin(); it != period.cend(); ++it)
        st.params.insert(it.key(), it.value());
    return st;
}

} // namespace PartySummary
