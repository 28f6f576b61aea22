#include "sales/salesummarylogic.h"

namespace SaleSummary {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

Statement statement(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // the date column is one of two names, never the user's text
    const QString k = values.value(s("cb_DateType")).toString() == QLatin1String("O_DATE") ? s("B.O_DATE") : s("B.O_JUNGDATE");
    const QString month = s("SUBSTR(%1, 1, 4) || '/' || SUBSTR(%1, 5, 2)").arg(k);
    const QString day = month + s(" || '/' || SUBSTR(%1, 7, 2)").arg(k);
    QString code, name, group;
    const QString type = values.value(s("cb_Type")).toString();
    if (type == QLatin1String("2")) {
        code = name = group = month;
    } else if (type == QLatin1String("3")) {
        code = s("B.O_CENCODE"), name = s("B.O_CENNAME"), group = s("B.O_CENCODE, B.O_CENNAME");
    } else if (type == QLatin1String("4")) {
        code = s("A.D_GCODE"), name = s("A.D_GNAME"), group = s("A.D_GCODE, A.D_GNAME");
    } else if (type == QLatin1String("5")) {
        code = s("B.O_DNO"), name = s("B.O_DNAME"), group = s("B.O_DNO, B.O_DNAME");
    } else {
        code = name = group = day;
    }
    // Only approved sales count; the header drives (its dates are indexed).
    SearchSpec spec(s("SELECT ") + code + s(" CODE, ") + name
                    + s(" NAME, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, SUM(A.D_QTY * A.D_PV) D_PV "
                        "FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO)"));
    spec.where(s("B.O_USE = '1'"))
        .criterion(s("edt_SDate1"), k, Match::From)
        .criterion(s("edt_SDate2"), k, Match::To)
        .criterion(s("edt_SName"), s("B.O_CENNAME"), Match::Contains)
        .criterion(s("edt_SName1"), s("B.O_CENCODE"), Match::Equals)
        .criterion(s("edt_GoodName"), s("A.D_GNAME"), Match::Contains)
        .criterion(s("edt_GoodCode"), s("A.D_GCODE"), Match::Equals)
        .criterion(s("edt_DName"), s("B.O_DNAME"), Match::Contains)
        .criterion(s("edt_DNo"), s("B.O_DNO"), Match::Equals)
        .criterion(s("cb_Center"), s("B.O_CENCODE"), Match::Equals)
        .scopeCenter(s("B.O_CENCODE"))
        .scopeMember(s("B.O_DNO"))
        .groupBy(group)
        .sorts(s("cb_Sort"), {{s("1"), s("CODE, NAME")}, {s("2"), s("NAME, CODE")}});
    return spec.build(values, d, scope);
}

} // namespace SaleSummary
