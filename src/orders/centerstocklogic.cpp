#include "orders/centerstocklogic.h"

#include "products/productrules.h"
#include "server/stockmovement.h"

namespace CenterStockLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// The center asked for: the user's own for a center user, else the chosen
// one; "%" (or nothing) is every center.
QString centerOf(const CriteriaValues &values, const QString &key, const UserScope &scope)
{
    if (!scope.center.isEmpty())
        return scope.center;
    const QString c = values.value(key).toString().trimmed();
    return c.isEmpty() ? s("%") : c;
}
} // namespace

CodeList centers(const Connection &c)
{
    CodeList l = CodeLists::fromQuery(c, s("SELECT C_NAME, C_CODE FROM CENTER WHERE C_CODE <> '1000' ORDER BY C_NAME"));
    l.items.prepend(s("전체"));
    l.keys.prepend(s("%"));
    return l;
}

const QStringList &currentColumns()
{
    static const QStringList c = s("M_AQTY M_BQTY M_M_AQTY M_M_BQTY M_T_AQTY M_T_BQTY M_JAQTY M_JBQTY").split(QLatin1Char(' '));
    return c;
}

Statement current(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    const bool merged = values.value(s("chk_Merge")).toString() == QLatin1String("Y");
    const QString name = merged ? s("B.G_NAME") : StyledProductName::expression(s("B"), s("G_NAME"), QString());
    const QString sums = s("SUM(A.M_AQTY) M_AQTY, SUM(A.M_BQTY) M_BQTY, SUM(A.M_M_AQTY) M_M_AQTY, SUM(A.M_M_BQTY) M_M_BQTY, "
                           "SUM(A.M_AQTY + A.M_M_AQTY) M_T_AQTY, SUM(A.M_BQTY + A.M_M_BQTY) M_T_BQTY, "
                           "SUM(A.M_JAQTY) M_JAQTY, SUM(A.M_JBQTY) M_JBQTY");
    const QString select =
        merged ? s("SELECT A.M_CENTER, C.C_NAME, A.M_GCODE, '' M_TYPE1, '' M_TYPE2, B.G_NAME G_NAME_F, ") + sums
                     + s(" FROM TCURJEGO A LEFT JOIN SSMOT B ON (A.M_GCODE = B.G_PCODE) LEFT JOIN CENTER C ON (A.M_CENTER = C.C_CODE)")
               : s("SELECT A.M_CENTER, C.C_NAME, A.M_GCODE, A.M_TYPE1, A.M_TYPE2, ") + name + s(" G_NAME_F, ") + sums
                     + s(" FROM TCURJEGO A LEFT JOIN SSMOT B ON (A.M_GCODE = B.G_PCODE) LEFT JOIN CENTER C ON (A.M_CENTER = C.C_CODE)")
                     + StyledProductName::joins(s("A"), s("M_GCODE"), s("M_TYPE1"), s("M_TYPE2"));
    CriteriaValues v = values;
    const QString center = centerOf(values, s("cb_Center"), scope);
    v.insert(s("cb_Center"), center == QLatin1String("%") ? QString() : center);
    SearchSpec spec(select);
    spec.where(s("(A.M_AQTY <> 0 OR A.M_BQTY <> 0 OR A.M_M_AQTY <> 0 OR A.M_M_BQTY <> 0 OR A.M_JAQTY <> 0 OR A.M_JBQTY <> 0) "
                 "AND A.M_CENTER <> '1000'"))
        .criterion(s("edt_GoodName"), s("B.G_NAME"), Match::Contains)
        .criterion(s("cb_Center"), s("A.M_CENTER"), Match::Equals)
        .groupBy(merged ? s("A.M_CENTER, C.C_NAME, A.M_GCODE, B.G_NAME")
                        : s("A.M_CENTER, C.C_NAME, A.M_GCODE, ") + name + s(", A.M_TYPE1, A.M_TYPE2"))
        .orderBy(s("2, 1, 4, 3, 5, 6"));
    return spec.build(v, d, UserScope{});
}

Procedures::Outcome movement(const CriteriaValues &values, const Dialect &d, const UserScope &scope, Statement &out)
{
    return Procedures::TEMP_JEGO03(d, centerOf(values, s("cb_Center2"), scope), values.value(s("edt_SDate1")).toString(),
                                   values.value(s("edt_SDate2")).toString(), values.value(s("edt_GoodName2")).toString(),
                                   values.value(s("chk_Merge2")).toString() == QLatin1String("Y") ? s("Y") : s("N"), out);
}

} // namespace CenterStockLogic
