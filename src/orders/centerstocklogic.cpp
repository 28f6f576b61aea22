/*
 * Builds the queries behind the center stock screen: the center combo list, a grouped
 * current-stock statement over TCURJEGO, and the TEMP_JEGO03 call for the movement page. Both the
 * statement and the procedure take their center through centerOf, so a user bound to a center
 * cannot widen either search by picking another. current works on a copy of the criteria and hands
 * SearchSpec an empty cb_Center in place of "%".
 */
#include "orders/centerstocklogic.h"

#include "products/productrules.h"
#include "server/stockmovement.h"

using namespace Qt::StringLiterals;

namespace CenterStockLogic {

namespace {

// The center asked for: the user's own for a center user, else the chosen
// one; "%" (or nothing) is every center.
QString centerOf(const CriteriaValues &values, const QString &key, const UserScope &scope)
{
    // A center user's scope always wins, so whatever the combo holds is ignored for them.
    if (!scope.center.isEmpty())
        return scope.center;
    const QString c = values.value(key).toString().trimmed();
    // A blank choice is treated like the all-centers entry: "  " trims to "" and comes back as
    // "%".
    return c.isEmpty() ? u"%"_s : c;
}
} // namespace

CodeList centers(const Connection &c)
{
    CodeList l = CodeLists::fromQuery(c, u"SELECT C_NAME, C_CODE FROM CENTER WHERE C_CODE <> '1000' ORDER BY C_NAME"_s);
    // The "전체" name and its "%" key are prepended together so items and keys stay index-aligned,
    // with the all-centers entry at position 0.
    l.items.prepend(u"전체"_s);
    l.keys.prepend(u"%"_s);
    return l;
}

const QStringList &currentColumns()
{
    // Built once on first use and returned by reference; the names match the aliases produced by
    // the sums in current.
    static const QStringList c = u"M_AQTY M_BQTY M_M_AQTY M_M_BQTY M_T_AQTY M_T_BQTY M_JAQTY M_JBQTY"_s.split(QLatin1Char(' '));
    return c;
}

Statement current(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // Only the exact value "Y" merges; the merged select blanks both type columns as '' so every
    // type of one product falls into a single group.
    const bool merged = values.value(u"chk_Merge"_s).toString() == QLatin1String("Y");
    const QString name = merged ? u"B.G_NAME"_s : StyledProductName::expression(u"B"_s, u"G_NAME"_s, QString());
    const QString sums = u"SUM(A.M_AQTY) M_AQTY, SUM(A.M_BQTY) M_BQTY, SUM(A.M_M_AQTY) M_M_AQTY, SUM(A.M_M_BQTY) M_M_BQTY, "
                           "SUM(A.M_AQTY + A.M_M_AQTY) M_T_AQTY, SUM(A.M_BQTY + A.M_M_BQTY) M_T_BQTY, "
                           "SUM(A.M_JAQTY) M_JAQTY, SUM(A.M_JBQTY) M_JBQTY"_s;
    // The unmerged select adds the styled-name joins on M_TYPE1/M_TYPE2, and its groupBy repeats
    // the name expression because that expression is a selected column.
    const QString select =
        merged ? u"SELECT A.M_CENTER, C.C_NAME, A.M_GCODE, '' M_TYPE1, '' M_TYPE2, B.G_NAME G_NAME_F, "_s + sums
                     + u" FROM TCURJEGO A LEFT JOIN SSMOT B ON (A.M_GCODE = B.G_PCODE) LEFT JOIN CENTER C ON (A.M_CENTER = C.C_CODE)"_s
               : u"SELECT A.M_CENTER, C.C_NAME, A.M_GCODE, A.M_TYPE1, A.M_TYPE2, "_s + name + u" G_NAME_F, "_s + sums
                     + u" FROM TCURJEGO A LEFT JOIN SSMOT B ON (A.M_GCODE = B.G_PCODE) LEFT JOIN CENTER C ON (A.M_CENTER = C.C_CODE)"_s
                     + StyledProductName::joins(u"A"_s, u"M_GCODE"_s, u"M_TYPE1"_s, u"M_TYPE2"_s);
    // A copy, so the caller's values keep the "%" the combo shows.
    CriteriaValues v = values;
    const QString center = centerOf(values, u"cb_Center"_s, scope);
    v.insert(u"cb_Center"_s, center == QLatin1String("%") ? QString() : center);
    SearchSpec spec(select);
    // The orderBy positions refer to the select list: 2 center name, 1 center code, 4 type 1, 3
    // product code, 5 type 2, 6 product name.
    spec.where(u"(A.M_AQTY <> 0 OR A.M_BQTY <> 0 OR A.M_M_AQTY <> 0 OR A.M_M_BQTY <> 0 OR A.M_JAQTY <> 0 OR A.M_JBQTY <> 0) "
                 "AND A.M_CENTER <> '1000'"_s)
        .criterion(u"edt_GoodName"_s, u"B.G_NAME"_s, Match::Contains)
        .criterion(u"cb_Center"_s, u"A.M_CENTER"_s, Match::Equals)
        .groupBy(merged ? u"A.M_CENTER, C.C_NAME, A.M_GCODE, B.G_NAME"_s
                        : u"A.M_CENTER, C.C_NAME, A.M_GCODE, "_s + name + u", A.M_TYPE1, A.M_TYPE2"_s)
        .orderBy(u"2, 1, 4, 3, 5, 6"_s);
    // The scope has already been folded into cb_Center through centerOf, so the spec is given an
    // empty one.
    return spec.build(v, d, UserScope{});
}

Procedures::Outcome movement(const CriteriaValues &values, const Dialect &d, const UserScope &scope, Statement &out)
{
    // Any chk_Merge2 value other than "Y" is sent as "N"; the dates go through as typed, and the
    // procedure's Outcome is returned as it comes.
    return Procedures::TEMP_JEGO03(d, centerOf(values, u"cb_Center2"_s, scope), values.value(u"edt_SDate1"_s).toString(),
                                   values.value(u"edt_SDate2"_s).toString(), values.value(u"edt_GoodName2"_s).toString(),
                                   values.value(u"chk_Merge2"_s).toString() == QLatin1String("Y") ? u"Y"_s : u"N"_s, out);
}

} // namespace CenterStockLogic
