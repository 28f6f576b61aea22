/*
 * Builds the SQL statements and runs the writes behind the order summary screens. The query
 * builders (orders, performance, line, centers) start a SearchSpec from a base SELECT, add
 * criteria keyed by the screens' field names and return the built Statement with its parameters,
 * without touching the database. The performance and line screens need a run step first:
 * runPerformance or runLine calls a server procedure that fills ORDER_GRPAMT rows tagged with a
 * work key, performance or line then reads the rows of that key, and clearWork deletes them. The
 * marked-product functions edit SSMOT_ETC rows of type '01', each inside inTransaction.
 */
#include "orders/ordersummarylogic.h"

#include "core/fieldset.h"
#include "sales/document.h"
#include "server/procedures.h"

using namespace Qt::StringLiterals;

namespace OrderSummary {

namespace {

// One of two column names, never the user's text.
QString dateColumn(const CriteriaValues &v)
{
    // Any value other than "O_DATE", an absent one included, falls back to O_JUNGDATE, so the name
    // spliced into SQL is always one of these two fixed columns.
    return v.value(u"cb_DateType"_s).toString() == QLatin1String("O_DATE") ? u"O_DATE"_s : u"O_JUNGDATE"_s;
}


// The period's conditions on B.<date column> inside a derived table, with
// their own parameters.
QString period(const CriteriaValues &v, const QString &column, Params &p)
{
    // Each bound is added only when its field is non-empty, so a start value alone gives just "
    // AND B.<column> >= :PERIOD1" and one parameter, and no period gives an empty string and no
    // parameters.
    QString out;
    if (const QString from = v.value(u"edt_SDate1"_s).toString(); !from.isEmpty()) {
        out += u" AND B.%1 >= :PERIOD1"_s.arg(column);
        p.insert(u":PERIOD1"_s, from);
    }
    if (const QString to = v.value(u"edt_SDate2"_s).toString(); !to.isEmpty()) {
        out += u" AND B.%1 <= :PERIOD2"_s.arg(column);
        p.insert(u":PERIOD2"_s, to);
    }
    return out;
}
} // namespace

Statement orders(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // k is the chosen date column on ORDER_M; month joins its characters 1–4 and 5–6 with '/', and
    // day appends '/' and characters 7–8, so the grouping text is built in SQL rather than read
    // from a column.
    const QString k = u"B."_s + dateColumn(values);
    const QString month = u"SUBSTR(%1, 1, 4) || '/' || SUBSTR(%1, 5, 2)"_s.arg(k);
    const QString day = month + u" || '/' || SUBSTR(%1, 7, 2)"_s.arg(k);
    // code2 and name2 default to SQL empty-string literals so that every grouping returns the same
    // column list; only center grouping fills them with the center's C_PNO and C_OWN.
    QString code, name, code2 = u"''"_s, name2 = u"''"_s, group;
    const QString type = values.value(u"cb_Type"_s).toString();
    // cb_Type "2" groups by month, "3" by center, "4" and "5" by product, and anything else, "1"
    // or an empty choice included, by day; for month and day the one expression is code, name and
    // group, so CODE and NAME carry the same text.
    if (type == QLatin1String("2")) {
        code = name = group = month;
    } else if (type == QLatin1String("3")) {
        code = u"B.O_CENCODE"_s, name = u"B.O_CENNAME"_s, code2 = u"C.C_PNO"_s, name2 = u"C.C_OWN"_s;
        group = u"B.O_CENCODE, B.O_CENNAME, C.C_OWN, C.C_PNO"_s;
    } else if (type == QLatin1String("4") || type == QLatin1String("5")) {
        code = u"A.D_GCODE"_s, name = u"A.D_GNAME"_s, group = u"A.D_GCODE, A.D_GNAME"_s;
    } else {
        code = name = group = day;
    }
    const QString pv = u"SUM(A.D_QTY * A.D_PV)"_s;
    // split gives three sums for one O_SELLGUBUN value, suffixed with it: split("1") yields
    // D_QTY1, D_AMOUNT1 and D_PV1, adding zero for lines of any other kind, so D_QTY equals D_QTY1
    // + D_QTY2 only when every line's kind is '1' or '2'.
    auto split = [](const char *kind) {
        return u"SUM(CASE WHEN B.O_SELLGUBUN = '%1' THEN A.D_QTY ELSE 0 END) D_QTY%1, "
                 "SUM(CASE WHEN B.O_SELLGUBUN = '%1' THEN A.D_AMOUNT ELSE 0 END) D_AMOUNT%1, "
                 "SUM(CASE WHEN B.O_SELLGUBUN = '%1' THEN A.D_QTY * A.D_PV ELSE 0 END) D_PV%1"_s
            .arg(QLatin1String(kind));
    };
    // The LEFT JOIN on CENTER keeps orders whose O_DNO matches no center, with null C_ columns;
    // D_POINT is the dialect's points expression over the same PV sum as D_PV.
    SearchSpec spec(u"SELECT "_s + code + u" CODE, "_s + name + u" NAME, "_s + code2 + u" CODE2, "_s + name2
                    + u" NAME2, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, "_s + pv + u" D_PV, "_s + d.points(pv) + u" D_POINT, "_s
                    + split("1") + u", "_s + split("2")
                    + u" FROM ORDER_M B JOIN ORDER_D A ON (A.D_ONO = B.O_ONO) LEFT JOIN CENTER C ON (B.O_DNO = C.C_CODE)"_s);
    // Type "5" groups like "4" but keeps only the products marked in SSMOT_ETC with type '01'.
    if (type == QLatin1String("5"))
        spec.where(u"A.D_GCODE IN (SELECT G_PCODE FROM SSMOT_ETC WHERE G_TYPE = '01')"_s);
    // Both date bounds address the same column k that the grouping uses; in cb_Sort, "1" orders by
    // select-list column 2 (NAME) then 1 (CODE), "2" by CODE then NAME.
    spec.criterion(u"edt_SDate1"_s, k, Match::From)
        .criterion(u"edt_SDate2"_s, k, Match::To)
        .criterion(u"edt_Own"_s, u"C.C_OWN"_s, Match::Contains)
        .criterion(u"edt_CenterName"_s, u"B.O_CENNAME"_s, Match::Contains)
        .criterion(u"edt_CenterNo"_s, u"B.O_CENCODE"_s, Match::Equals)
        .criterion(u"edt_GoodName"_s, u"A.D_GNAME"_s, Match::Contains)
        .criterion(u"edt_GoodCode"_s, u"A.D_GCODE"_s, Match::Equals)
        .criterion(u"cb_Center"_s, u"B.O_CENCODE"_s, Match::Equals)
        .custom(u"cb_OutStatus"_s, &Document::outStatusCondition)
        .criterion(u"cb_Use"_s, u"B.O_USE"_s, Match::Equals)
        .criterion(u"cb_CenterType"_s, u"C.C_TYPE"_s, Match::Equals)
        .scopeCenter(u"B.O_CENCODE"_s)
        .groupBy(group)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"2, 1"_s}, {u"2"_s, u"1, 2"_s}});
    return spec.build(values, d, scope);
}

// The statement takes no parameters; the LEFT JOIN keeps a marked code that has no SSMOT row,
// showing it with a null name and price, and CHK and INCLUDED are constant columns for the grid.
Statement summaryProducts()
{
    return {u"SELECT 'N' CHK, 'Y' INCLUDED, B.G_PCODE, B.G_NAME, B.G_PRICE1 FROM SSMOT_ETC A LEFT JOIN SSMOT B ON (A.G_PCODE = B.G_PCODE) "
              "WHERE A.G_TYPE = '01' ORDER BY B.G_NAME"_s,
            {}};
}

void addSummaryProduct(Connection &c, const QString &code)
{
    // The count and the insert run in one transaction; a mark that already exists throws Refused,
    // leaving the lambda before the INSERT.
    inTransaction(c, [&] {
        const Params p{{u":G_PCODE"_s, code}, {u":G_TYPE"_s, u"01"_s}};
        if (c.scalar(u"SELECT COUNT(*) FROM SSMOT_ETC WHERE G_PCODE = :G_PCODE AND G_TYPE = :G_TYPE"_s, p).toInt() > 0)
            throw Refused(u"이미등록된 상품입니다."_s);
        c.execKept(u"INSERT INTO SSMOT_ETC (G_PCODE, G_TYPE) VALUES (:G_PCODE, :G_TYPE)"_s, p);
    });
}

// An empty list opens a transaction that runs nothing; a code that is not marked deletes no row.
void removeSummaryProducts(Connection &c, const QStringList &codes)
{
    inTransaction(c, [&] {
        for (const QString &code : codes)
            c.execKept(u"DELETE FROM SSMOT_ETC WHERE G_PCODE = :G_PCODE AND G_TYPE = :G_TYPE"_s, {{u":G_PCODE"_s, code}, {u":G_TYPE"_s, u"01"_s}});
    });
}

// The procedure's int result is passed through; both period fields are passed as they stand, even
// when empty.
int runPerformance(Connection &c, const QString &key, const CriteriaValues &values)
{
    return inTransaction(c, [&] {
        return Procedures::MAKE_GRPAMT_ORDER(c, key, values.value(u"edt_SDate1"_s).toString(), values.value(u"edt_SDate2"_s).toString(),
                                             u"1"_s, u"0"_s, dateColumn(values));
    });
}

Statement performance(const QString &key, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    SearchSpec spec(u"SELECT A.P_CENTER, B.C_NAME, B.C_OWN, B.C_PNO, B.C_PNAME, A.P_IAMT, A.P_IPV, A.P_UAMT, A.P_UPV, A.P_GRPUAMT, A.P_GRPUPV "
                      "FROM ORDER_GRPAMT A LEFT JOIN CENTER B ON (A.P_CENTER = B.C_CODE)"_s);
    // @key is no screen field: it is inserted into a copy of the values below, so the custom
    // condition binds the work key as a parameter; the WHERE drops centers whose three amounts add
    // up to 0 or less.
    spec.custom(u"@key"_s, [](const QVariant &v, Binder &bind, const Dialect &) { return u"A.P_IP = "_s + bind(v); })
        .where(u"A.P_IAMT + A.P_UAMT + A.P_GRPUAMT > 0"_s)
        .criterion(u"edt_Own"_s, u"B.C_OWN"_s, Match::Contains)
        .criterion(u"edt_CenterName"_s, u"B.C_NAME"_s, Match::Contains)
        .criterion(u"edt_CenterNo"_s, u"A.P_CENTER"_s, Match::Equals)
        .criterion(u"cb_Center"_s, u"A.P_CENTER"_s, Match::Equals)
        .scopeCenter(u"A.P_CENTER"_s)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"2, 1"_s}, {u"2"_s, u"1, 2"_s}});
    // The values are copied so the caller's criteria stay unchanged.
    CriteriaValues v = values;
    // no key: nothing, never every workstation's rows
    v.insert(u"@key"_s, key.isEmpty() ? u"\x01"_s : key);
    // Unlike line, the user's scope applies here through scopeCenter on P_CENTER.
    return spec.build(v, d, scope);
}

int runLine(Connection &c, const QString &key, const CriteriaValues &values)
{
    return inTransaction(c, [&] {
        // edt_Center names the center whose line the procedure fills; its period comes from the
        // same edt_SDate1/2 and cb_DateType as the performance run.
        return Procedures::MAKE_GRPAMT_ORDER_LVL(c, key, values.value(u"edt_Center"_s).toString(), values.value(u"edt_SDate1"_s).toString(),
                                                 values.value(u"edt_SDate2"_s).toString(), u"1"_s, u"0"_s, dateColumn(values));
    });
}

Statement line(const QString &key, const CriteriaValues &values, const Dialect &d)
{
    // P_JICCODE '00', '01' and '02' get fixed labels and any other code shows as itself; derived
    // table B adds the center's level name from TETCCOD group '35', and C names the center in
    // P_SNO.
    SearchSpec spec(u"SELECT A.P_JICCODE, CASE WHEN P_JICCODE = '00' THEN '본인' WHEN P_JICCODE = '01' THEN '추천' WHEN P_JICCODE = '02' THEN '육성' "
                      "ELSE P_JICCODE END P_LEVELNM, A.P_CENTER, B.C_NAME, B.C_PNAME, B.C_LEVELNM, B.C_ODATE, A.P_SNO, C.C_NAME P_SNAME, "
                      "C.C_PNAME P_SNONAME, A.P_IAMT, A.P_IPV, A.P_UAMT, A.P_UPV, A.P_IAMT + A.P_UAMT P_AMTALL, A.P_IPV + A.P_UPV P_PVALL, A.P_SPV "
                      "FROM ORDER_GRPAMT A LEFT JOIN (SELECT C_CODE, C_NAME, C_PNAME, Q_KNAME C_LEVELNM, C_ODATE FROM CENTER B1 "
                      "LEFT JOIN TETCCOD B2 ON (B1.C_LEVEL = B2.Q_CODE AND B2.Q_GCODE = '35')) B ON (A.P_CENTER = B.C_CODE) "
                      "LEFT JOIN CENTER C ON (A.P_SNO = C.C_CODE)"_s);
    // the line runs over other centers: neither the center choice nor the
    // user's center narrows it
    spec.custom(u"@key"_s, [](const QVariant &v, Binder &bind, const Dialect &) { return u"A.P_IP = "_s + bind(v); })
        .criterion(u"edt_Own"_s, u"B.C_PNAME"_s, Match::Contains)
        .criterion(u"edt_CenterName"_s, u"B.C_NAME"_s, Match::Contains)
        .sorts(u"cb_Sort"_s, {{u"2"_s, u"A.P_JICCODE, A.P_CENTER"_s}, {u"1"_s, u"A.P_JICCODE, B.C_NAME, A.P_CENTER"_s}});
    CriteriaValues v = values;
    // no key: nothing, never every workstation's rows
    v.insert(u"@key"_s, key.isEmpty() ? u"\x01"_s : key);
    // An empty UserScope is passed and no scopeCenter is set, so the user's own center never
    // narrows the line.
    return spec.build(v, d, UserScope{});
}

QString centerName(const Connection &c, const QString &code)
{
    // scalar yields a null value when no row matches, and toString turns it into an empty string.
    return c.scalar(u"SELECT C_NAME FROM CENTER WHERE C_CODE = :C"_s, {{u":C"_s, code}}).toString();
}

void clearWork(Connection &c, const QString &key)
{
    // Every row of the key goes, whichever procedure filled it.
    inTransaction(c, [&] { c.execKept(u"DELETE FROM ORDER_GRPAMT WHERE P_IP = :P_IP"_s, {{u":P_IP"_s, key}}); });
}

Statement centers(CenterSummary kind, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // The period's conditions are spliced into a derived table before the SearchSpec exists, so
    // their parameters are gathered in inner and merged into the built statement at the end.
    Params inner;
    const QString within = period(values, dateColumn(values), inner);
    QString select;
    QString center; // the column the criteria and the scope address
    // Sales reads SSOMT and SSODT and counts ACCOUNT and DISTRIBU rows per center regardless of
    // the period; the managing kinds read ORDER_M and ORDER_D and add points.
    if (kind == CenterSummary::Sales) {
        center = u"A.C_CODE"_s;
        select = u"SELECT A.C_CODE CODE, A.C_NAME NAME, COALESCE(B.D_QTY, 0) D_QTY, COALESCE(B.D_AMOUNT, 0) D_AMOUNT, COALESCE(B.D_PV, 0) D_PV, "
                   "(SELECT COUNT(*) FROM ACCOUNT WHERE D_CENTER = A.C_CODE) MAN_CNT, "
                   "(SELECT COUNT(*) FROM DISTRIBU WHERE D_CENTER = A.C_CODE) DT_CNT FROM CENTER A LEFT JOIN "
                   "(SELECT B.O_CENCODE, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, SUM(A.D_QTY * A.D_PV) D_PV "
                   "FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO) WHERE B.O_USE = '1'"_s
            + within + u" GROUP BY B.O_CENCODE) B ON (A.C_CODE = B.O_CENCODE)"_s;
    } else {
        // one of two column names, never a typed text
        const QString managing = kind == CenterSummary::ManagingCenter ? u"C_JUNGCD"_s : u"C_JISACD"_s;
        // A lists each center whose managing column is non-empty, B1 is that managing center and
        // B2 the center itself, so each managed center gives one row with CODE the managing center
        // and CODE2 the managed one.
        center = u"B1.C_CODE"_s;
        select = u"SELECT B1.C_CODE CODE, B1.C_NAME NAME, A.C_CODE CODE2, B2.C_NAME NAME2, B2.C_OWN, COALESCE(C.D_QTY, 0) D_QTY, "
                   "COALESCE(C.D_AMOUNT, 0) D_AMOUNT, COALESCE(C.D_PV, 0) D_PV, COALESCE(C.D_POINT, 0) D_POINT "
                   "FROM (SELECT %1 C_CENTER, C_CODE FROM CENTER WHERE COALESCE(%1, '') <> '') A "
                   "JOIN CENTER B1 ON (A.C_CENTER = B1.C_CODE) LEFT JOIN CENTER B2 ON (A.C_CODE = B2.C_CODE) LEFT JOIN "
                   "(SELECT B.O_CENCODE, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, SUM(A.D_QTY * A.D_PV) D_PV, "_s
                     .arg(managing)
            + d.points(u"SUM(A.D_QTY * A.D_PV)"_s)
            + u" D_POINT FROM ORDER_M B JOIN ORDER_D A ON (A.D_ONO = B.O_ONO) WHERE B.O_USE = '1'"_s + within
            + u" GROUP BY B.O_CENCODE) C ON (A.C_CODE = C.O_CENCODE)"_s;
    }
    SearchSpec spec(select);
    // cb_Sales applies only to the managing kinds: "1" keeps rows with a positive amount, "2" rows
    // with none or zero, and any other value returns no condition text.
    if (kind != CenterSummary::Sales)
        spec.custom(u"cb_Sales"_s, [](const QVariant &v, Binder &, const Dialect &) {
            return v.toString() == QLatin1String("1") ? u"COALESCE(C.D_AMOUNT, 0) > 0"_s
                 : v.toString() == QLatin1String("2") ? u"COALESCE(C.D_AMOUNT, 0) <= 0"_s
                                                      : QString();
        });
    // Sales criteria address the listed center A, the managing kinds the managing center B1.
    const QString prefix = kind == CenterSummary::Sales ? u"A."_s : u"B1."_s;
    // For the managing kinds cb_Sort orders by CODE or NAME, then by column 4, NAME2, the managed
    // center's name.
    spec.criterion(u"edt_CenterName"_s, prefix + u"C_NAME"_s, Match::Contains)
        .criterion(u"edt_CenterNo"_s, center, Match::Equals)
        .criterion(u"edt_Own"_s, prefix + u"C_OWN"_s, Match::Contains)
        .criterion(u"cb_Center"_s, center, Match::Equals)
        .scopeCenter(center)
        .sorts(u"cb_Sort"_s, kind == CenterSummary::Sales ? QList<QPair<QString, QString>>{{u"1"_s, u"1"_s}, {u"2"_s, u"2"_s}}
                                                          : QList<QPair<QString, QString>>{{u"1"_s, u"1, 4"_s}, {u"2"_s, u"2, 4"_s}});
    // The period parameters are added after build, since the SearchSpec knows nothing of the text
    // spliced into the derived table.
    Statement st = spec.build(values, d, scope);
    for (auto it = inner.cbegin(); it != inner.cend(); ++it)
        st.params.insert(it.key(), it.value());
    return st;
}

} // namespace OrderSummary
