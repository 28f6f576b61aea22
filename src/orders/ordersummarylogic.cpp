#include "orders/ordersummarylogic.h"

#include "core/fieldset.h"
#include "sales/document.h"
#include "server/procedures.h"

namespace OrderSummary {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// One of two column names, never the user's text.
QString dateColumn(const CriteriaValues &v)
{
    return v.value(s("cb_DateType")).toString() == QLatin1String("O_DATE") ? s("O_DATE") : s("O_JUNGDATE");
}


// The period's conditions on B.<date column> inside a derived table, with
// their own parameters.
QString period(const CriteriaValues &v, const QString &column, Params &p)
{
    QString out;
    if (const QString from = v.value(s("edt_SDate1")).toString(); !from.isEmpty()) {
        out += s(" AND B.%1 >= :PERIOD1").arg(column);
        p.insert(s(":PERIOD1"), from);
    }
    if (const QString to = v.value(s("edt_SDate2")).toString(); !to.isEmpty()) {
        out += s(" AND B.%1 <= :PERIOD2").arg(column);
        p.insert(s(":PERIOD2"), to);
    }
    return out;
}
} // namespace

Statement orders(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    const QString k = s("B.") + dateColumn(values);
    const QString month = s("SUBSTR(%1, 1, 4) || '/' || SUBSTR(%1, 5, 2)").arg(k);
    const QString day = month + s(" || '/' || SUBSTR(%1, 7, 2)").arg(k);
    QString code, name, code2 = s("''"), name2 = s("''"), group;
    const QString type = values.value(s("cb_Type")).toString();
    if (type == QLatin1String("2")) {
        code = name = group = month;
    } else if (type == QLatin1String("3")) {
        code = s("B.O_CENCODE"), name = s("B.O_CENNAME"), code2 = s("C.C_PNO"), name2 = s("C.C_OWN");
        group = s("B.O_CENCODE, B.O_CENNAME, C.C_OWN, C.C_PNO");
    } else if (type == QLatin1String("4") || type == QLatin1String("5")) {
        code = s("A.D_GCODE"), name = s("A.D_GNAME"), group = s("A.D_GCODE, A.D_GNAME");
    } else {
        code = name = group = day;
    }
    const QString pv = s("SUM(A.D_QTY * A.D_PV)");
    auto split = [](const char *kind) {
        return s("SUM(CASE WHEN B.O_SELLGUBUN = '%1' THEN A.D_QTY ELSE 0 END) D_QTY%1, "
                 "SUM(CASE WHEN B.O_SELLGUBUN = '%1' THEN A.D_AMOUNT ELSE 0 END) D_AMOUNT%1, "
                 "SUM(CASE WHEN B.O_SELLGUBUN = '%1' THEN A.D_QTY * A.D_PV ELSE 0 END) D_PV%1")
            .arg(QLatin1String(kind));
    };
    SearchSpec spec(s("SELECT ") + code + s(" CODE, ") + name + s(" NAME, ") + code2 + s(" CODE2, ") + name2
                    + s(" NAME2, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, ") + pv + s(" D_PV, ") + d.points(pv) + s(" D_POINT, ")
                    + split("1") + s(", ") + split("2")
                    + s(" FROM ORDER_M B JOIN ORDER_D A ON (A.D_ONO = B.O_ONO) LEFT JOIN CENTER C ON (B.O_DNO = C.C_CODE)"));
    if (type == QLatin1String("5"))
        spec.where(s("A.D_GCODE IN (SELECT G_PCODE FROM SSMOT_ETC WHERE G_TYPE = '01')"));
    spec.criterion(s("edt_SDate1"), k, Match::From)
        .criterion(s("edt_SDate2"), k, Match::To)
        .criterion(s("edt_Own"), s("C.C_OWN"), Match::Contains)
        .criterion(s("edt_CenterName"), s("B.O_CENNAME"), Match::Contains)
        .criterion(s("edt_CenterNo"), s("B.O_CENCODE"), Match::Equals)
        .criterion(s("edt_GoodName"), s("A.D_GNAME"), Match::Contains)
        .criterion(s("edt_GoodCode"), s("A.D_GCODE"), Match::Equals)
        .criterion(s("cb_Center"), s("B.O_CENCODE"), Match::Equals)
        .custom(s("cb_OutStatus"), &Document::outStatusCondition)
        .criterion(s("cb_Use"), s("B.O_USE"), Match::Equals)
        .criterion(s("cb_CenterType"), s("C.C_TYPE"), Match::Equals)
        .scopeCenter(s("B.O_CENCODE"))
        .groupBy(group)
        .sorts(s("cb_Sort"), {{s("1"), s("2, 1")}, {s("2"), s("1, 2")}});
    return spec.build(values, d, scope);
}

Statement summaryProducts()
{
    return {s("SELECT 'N' CHK, 'Y' INCLUDED, B.G_PCODE, B.G_NAME, B.G_PRICE1 FROM SSMOT_ETC A LEFT JOIN SSMOT B ON (A.G_PCODE = B.G_PCODE) "
              "WHERE A.G_TYPE = '01' ORDER BY B.G_NAME"),
            {}};
}

void addSummaryProduct(Connection &c, const QString &code)
{
    inTransaction(c, [&] {
        const Params p{{s(":G_PCODE"), code}, {s(":G_TYPE"), s("01")}};
        if (c.scalar(s("SELECT COUNT(*) FROM SSMOT_ETC WHERE G_PCODE = :G_PCODE AND G_TYPE = :G_TYPE"), p).toInt() > 0)
            throw Refused(s("이미등록된 상품입니다."));
        c.execKept(s("INSERT INTO SSMOT_ETC (G_PCODE, G_TYPE) VALUES (:G_PCODE, :G_TYPE)"), p);
    });
}

void removeSummaryProducts(Connection &c, const QStringList &codes)
{
    inTransaction(c, [&] {
        for (const QString &code : codes)
            c.execKept(s("DELETE FROM SSMOT_ETC WHERE G_PCODE = :G_PCODE AND G_TYPE = :G_TYPE"), {{s(":G_PCODE"), code}, {s(":G_TYPE"), s("01")}});
    });
}

int runPerformance(Connection &c, const QString &key, const CriteriaValues &values)
{
    return inTransaction(c, [&] {
        return Procedures::MAKE_GRPAMT_ORDER(c, key, values.value(s("edt_SDate1")).toString(), values.value(s("edt_SDate2")).toString(),
                                             s("1"), s("0"), dateColumn(values));
    });
}

Statement performance(const QString &key, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    SearchSpec spec(s("SELECT A.P_CENTER, B.C_NAME, B.C_OWN, B.C_PNO, B.C_PNAME, A.P_IAMT, A.P_IPV, A.P_UAMT, A.P_UPV, A.P_GRPUAMT, A.P_GRPUPV "
                      "FROM ORDER_GRPAMT A LEFT JOIN CENTER B ON (A.P_CENTER = B.C_CODE)"));
    spec.custom(s("@key"), [](const QVariant &v, Binder &bind, const Dialect &) { return s("A.P_IP = ") + bind(v); })
        .where(s("A.P_IAMT + A.P_UAMT + A.P_GRPUAMT > 0"))
        .criterion(s("edt_Own"), s("B.C_OWN"), Match::Contains)
        .criterion(s("edt_CenterName"), s("B.C_NAME"), Match::Contains)
        .criterion(s("edt_CenterNo"), s("A.P_CENTER"), Match::Equals)
        .criterion(s("cb_Center"), s("A.P_CENTER"), Match::Equals)
        .scopeCenter(s("A.P_CENTER"))
        .sorts(s("cb_Sort"), {{s("1"), s("2, 1")}, {s("2"), s("1, 2")}});
    CriteriaValues v = values;
    // no key: nothing, never every workstation's rows
    v.insert(s("@key"), key.isEmpty() ? s("\x01") : key);
    return spec.build(v, d, scope);
}

int runLine(Connection &c, const QString &key, const CriteriaValues &values)
{
    return inTransaction(c, [&] {
        return Procedures::MAKE_GRPAMT_ORDER_LVL(c, key, values.value(s("edt_Center")).toString(), values.value(s("edt_SDate1")).toString(),
                                                 values.value(s("edt_SDate2")).toString(), s("1"), s("0"), dateColumn(values));
    });
}

Statement line(const QString &key)
{
    return {s("SELECT A.P_JICCODE, CASE WHEN P_JICCODE = '00' THEN '본인' WHEN P_JICCODE = '01' THEN '추천' WHEN P_JICCODE = '02' THEN '육성' "
              "ELSE P_JICCODE END P_LEVELNM, A.P_CENTER, B.C_NAME, B.C_PNAME, B.C_LEVELNM, B.C_ODATE, A.P_SNO, C.C_NAME P_SNAME, "
              "C.C_PNAME P_SNONAME, A.P_IAMT, A.P_IPV, A.P_UAMT, A.P_UPV, A.P_IAMT + A.P_UAMT P_AMTALL, A.P_IPV + A.P_UPV P_PVALL, A.P_SPV "
              "FROM ORDER_GRPAMT A LEFT JOIN (SELECT C_CODE, C_NAME, C_PNAME, Q_KNAME C_LEVELNM, C_ODATE FROM CENTER B1 "
              "LEFT JOIN TETCCOD B2 ON (B1.C_LEVEL = B2.Q_CODE AND B2.Q_GCODE = '35')) B ON (A.P_CENTER = B.C_CODE) "
              "LEFT JOIN CENTER C ON (A.P_SNO = C.C_CODE) WHERE A.P_IP = :P_IP ORDER BY P_JICCODE, P_CENTER"),
            {{s(":P_IP"), key}}};
}

QString centerName(const Connection &c, const QString &code)
{
    return c.scalar(s("SELECT C_NAME FROM CENTER WHERE C_CODE = :C"), {{s(":C"), code}}).toString();
}

void clearWork(Connection &c, const QString &key)
{
    inTransaction(c, [&] { c.execKept(s("DELETE FROM ORDER_GRPAMT WHERE P_IP = :P_IP"), {{s(":P_IP"), key}}); });
}

Statement centers(CenterSummary kind, const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    Params inner;
    const QString within = period(values, dateColumn(values), inner);
    QString select;
    QString center; // the column the criteria and the scope address
    if (kind == CenterSummary::Sales) {
        center = s("A.C_CODE");
        select = s("SELECT A.C_CODE CODE, A.C_NAME NAME, COALESCE(B.D_QTY, 0) D_QTY, COALESCE(B.D_AMOUNT, 0) D_AMOUNT, COALESCE(B.D_PV, 0) D_PV, "
                   "(SELECT COUNT(*) FROM ACCOUNT WHERE D_CENTER = A.C_CODE) MAN_CNT, "
                   "(SELECT COUNT(*) FROM DISTRIBU WHERE D_CENTER = A.C_CODE) DT_CNT FROM CENTER A LEFT JOIN "
                   "(SELECT B.O_CENCODE, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, SUM(A.D_QTY * A.D_PV) D_PV "
                   "FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO) WHERE B.O_USE = '1'")
            + within + s(" GROUP BY B.O_CENCODE) B ON (A.C_CODE = B.O_CENCODE)");
    } else {
        // one of two column names, never a typed text
        const QString managing = kind == CenterSummary::ManagingCenter ? s("C_JUNGCD") : s("C_JISACD");
        center = s("B1.C_CODE");
        select = s("SELECT B1.C_CODE CODE, B1.C_NAME NAME, A.C_CODE CODE2, B2.C_NAME NAME2, B2.C_OWN, COALESCE(C.D_QTY, 0) D_QTY, "
                   "COALESCE(C.D_AMOUNT, 0) D_AMOUNT, COALESCE(C.D_PV, 0) D_PV, COALESCE(C.D_POINT, 0) D_POINT "
                   "FROM (SELECT %1 C_CENTER, C_CODE FROM CENTER WHERE COALESCE(%1, '') <> '') A "
                   "JOIN CENTER B1 ON (A.C_CENTER = B1.C_CODE) LEFT JOIN CENTER B2 ON (A.C_CODE = B2.C_CODE) LEFT JOIN "
                   "(SELECT B.O_CENCODE, SUM(A.D_QTY) D_QTY, SUM(A.D_AMOUNT) D_AMOUNT, SUM(A.D_QTY * A.D_PV) D_PV, ")
                     .arg(managing)
            + d.points(s("SUM(A.D_QTY * A.D_PV)"))
            + s(" D_POINT FROM ORDER_M B JOIN ORDER_D A ON (A.D_ONO = B.O_ONO) WHERE B.O_USE = '1'") + within
            + s(" GROUP BY B.O_CENCODE) C ON (A.C_CODE = C.O_CENCODE)");
    }
    SearchSpec spec(select);
    if (kind != CenterSummary::Sales)
        spec.custom(s("cb_Sales"), [](const QVariant &v, Binder &, const Dialect &) {
            return v.toString() == QLatin1String("1") ? s("COALESCE(C.D_AMOUNT, 0) > 0")
                 : v.toString() == QLatin1String("2") ? s("COALESCE(C.D_AMOUNT, 0) <= 0")
                                                      : QString();
        });
    const QString prefix = kind == CenterSummary::Sales ? s("A.") : s("B1.");
    spec.criterion(s("edt_CenterName"), prefix + s("C_NAME"), Match::Contains)
        .criterion(s("edt_CenterNo"), center, Match::Equals)
        .criterion(s("edt_Own"), prefix + s("C_OWN"), Match::Contains)
        .criterion(s("cb_Center"), center, Match::Equals)
        .scopeCenter(center)
        .sorts(s("cb_Sort"), kind == CenterSummary::Sales ? QList<QPair<QString, QString>>{{s("1"), s("1")}, {s("2"), s("2")}}
                                                          : QList<QPair<QString, QString>>{{s("1"), s("1, 4")}, {s("2"), s("2, 4")}});
    Statement st = spec.build(values, d, scope);
    for (auto it = inner.cbegin(); it != inner.cend(); ++it)
        st.params.insert(it.key(), it.value());
    return st;
}

} // namespace OrderSummary
