#include "customers/partysummarylogic.h"

namespace PartySummary {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

Statement statement(Party party, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    const bool members = party == Party::Member;
    // the date and the party's column are fixed names, never the user's text
    const QString date = values.value(s("cb_DateType")).toString() == QLatin1String("O_DATE") ? s("B.O_DATE") : s("B.O_JUNGDATE");
    const QString who = members ? s("B.O_DNO") : s("B.O_ACCNO");
    QString sums = s("SELECT ") + who + s(" PARTY, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, SUM(A.D_QTY * A.D_PV) D_PV "
                                          "FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO) WHERE B.O_USE = '1'");
    Params period;
    const QString from = values.value(s("edt_SDate1")).toString(), to = values.value(s("edt_SDate2")).toString();
    if (!from.isEmpty()) {
        sums += s(" AND ") + date + s(" >= :DATE1");
        period.insert(s(":DATE1"), from);
    }
    if (!to.isEmpty()) {
        sums += s(" AND ") + date + s(" <= :DATE2");
        period.insert(s(":DATE2"), to);
    }
    sums += s(" GROUP BY ") + who;
    QString select = s("SELECT A.D_NO CODE, A.D_NAME_H NAME, COALESCE(S.D_QTY, 0) D_QTY, COALESCE(S.D_AMOUNT, 0) D_AMOUNT, "
                       "COALESCE(S.D_PV, 0) D_PV");
    if (members)
        select += s(", COALESCE(MC.N, 0) MAN_CNT, COALESCE(DC.N, 0) DT_CNT");
    select += (members ? s(" FROM DISTRIBU A") : s(" FROM ACCOUNT A")) + s(" LEFT JOIN (") + sums + s(") S ON (A.D_NO = S.PARTY)");
    // the counts grouped once, not asked row by row (a server reading the
    // whole result would ask 2 × every member)
    if (members)
        select += s(" LEFT JOIN (SELECT P_NO, COUNT(*) N FROM ACCOUNT GROUP BY P_NO) MC ON (MC.P_NO = A.D_NO)"
                    " LEFT JOIN (SELECT P_NO, COUNT(*) N FROM DISTRIBU GROUP BY P_NO) DC ON (DC.P_NO = A.D_NO)");
    SearchSpec spec(select);
    if (members)
        spec.where(s("A.D_GUBUN = '2'"))
            .criterion(s("edt_SName"), s("A.D_NAME_H"), Match::Contains)
            .criterion(s("edt_SName1"), s("A.D_NO"), Match::Equals)
            .scopeMember(s("A.D_NO"));
    else
        spec.criterion(s("edt_SName"), s("A.P_NAME_H"), Match::Contains)
            .criterion(s("edt_SName1"), s("A.P_NO"), Match::Equals)
            .scopeMember(s("A.P_NO"));
    spec.criterion(s("cb_Center"), s("A.D_CENTER"), Match::Equals)
        .scopeCenter(s("A.D_CENTER"))
        .sorts(s("cb_Sort"), {{s("1"), s("CODE")}, {s("2"), s("NAME, CODE")}});
    Statement st = spec.build(values, d, scope);
    for (auto it = period.cbegin(); it != period.cend(); ++it)
        st.params.insert(it.key(), it.value());
    return st;
}

} // namespace PartySummary
