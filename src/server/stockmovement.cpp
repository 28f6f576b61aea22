#include "stockmovement.h"

#include "core/dialect.h"
#include "products/productrules.h"

#include <QDate>

namespace Procedures {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

bool isDay(const QString &ymd) { return ymd.size() == 8 && QDate::fromString(ymd, s("yyyyMMdd")).isValid(); }

// Every stored movement of own stock since the period began: location,
// product, styles, grade, date, column kind and what it did to the balance.
QString movements(const QString &where)
{
    const QString part = s("SELECT %1 LOC, %2 G, %3 T1, %4 T2, %5 GR, %6 D, %7 K, %8 N FROM %9 WHERE %1 <> '1000' AND %6 >= :D1") + where;
    auto branch = [&](const char *loc, const char *prefix, const char *date, const QString &kind, const QString &net, const char *from) {
        const QString p = s(prefix);
        return part.arg(s(loc), p + s("GCODE"), p + s("TYPE1"), p + s("TYPE2"), p + s("GRADE"), s(date), kind, net, s(from))
            .replace(s("%LOC%"), s(loc));
    };
    return QStringList{
        branch("J_CENTER", "J_", "J_DATE", s("'JIP'"), s("J_QTY"), "TJIPGO"),
        branch("H.F_STOCK", "L.F_", "H.F_DATE", s("'BAN'"), s("L.F_QTY"), "TBANPUMD L JOIN TBANPUMH H ON (H.F_ONO = L.F_ONO)"),
        branch("H.E_STOCK", "L.E_", "H.E_DATE", s("'OUT'"), s("-L.E_QTY"), "TCHULGOD L JOIN TCHULGOH H ON (H.E_ONO = L.E_ONO)"),
        branch("M_CENTER", "M_", "M_DATE",
               s("CASE WHEN M_GUBUN = '01' THEN 'SIL' WHEN M_GUBUN = '31' AND M_GRADE = 'B' THEN 'ABAND' ELSE 'MOD' END"), s("M_QTY"),
               "TMODIFY")
            + s(" AND COALESCE(M_VIRTUAL, '') <> 'Y'"),
    }
        .join(s(" UNION ALL "));
}

} // namespace

const QStringList &stockMovementColumns()
{
    static const QStringList c = s("PRE_AQTY PRE_BQTY LAST_AQTY LAST_BQTY IP_AQTY JIP_AQTY JIP_BQTY BAN_AQTY BAN_BQTY OUT_AQTY "
                                   "OUT_BQTY JOUT_AQTY JOUT_BQTY ETCOUT_AQTY ETCOUT_BQTY MOD_AQTY MOD_BQTY IBAN_AQTY IBAN_BQTY "
                                   "SIL_AQTY SIL_BQTY ABAND_BQTY")
                                     .split(QLatin1Char(' '));
    return c;
}

Outcome TEMP_JEGO03(const Dialect &d, const QString &stock, const QString &date1, const QString &date2, const QString &name,
                    const QString &merge, Statement &out)
{
    if (!isDay(date1) || !isDay(date2) || date1 > date2)
        return {BadArgument, s("일자가 올바르지 않습니다. [%1 ~ %2]").arg(date1, date2)};
    if (merge != QLatin1String("Y") && merge != QLatin1String("N"))
        return {BadChoice, s("구분통합은 Y 또는 N 입니다. [%1]").arg(merge)};
    const bool merged = merge == QLatin1String("Y");
    Params p{{s(":D1"), date1}, {s(":D2"), date2}};
    QString where;
    const QString center = stock.trimmed();
    if (center != QLatin1String("%")) {
        where = s(" AND %LOC% = :C");
        p.insert(s(":C"), center);
    }
    // the current stock as two movements (good, defective) dated after every period
    const QString current =
        s("SELECT M_CENTER LOC, M_GCODE G, M_TYPE1 T1, M_TYPE2 T2, '' GR, '99999999' D, 'CUR' K, M_AQTY N FROM TCURJEGO "
          "WHERE M_CENTER <> '1000' AND M_AQTY <> 0%1 UNION ALL "
          "SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, 'B', '99999999', 'CUR', M_BQTY FROM TCURJEGO WHERE M_CENTER <> '1000' AND M_BQTY <> 0%1")
            .arg(QString(where).replace(s("%LOC%"), s("M_CENTER")));
    QString union_ = movements(where);
    auto sum = [](const QString &kind, bool defective, bool negate = false) {
        return s("SUM(CASE WHEN K = '%1' AND D <= :D2 AND %2 THEN %3N ELSE 0 END)")
            .arg(kind, defective ? s("GR = 'B'") : s("COALESCE(GR, '') <> 'B'"), negate ? s("-") : s(""));
    };
    auto net = [](bool defective, const QString &when) {
        return s("SUM(CASE WHEN K <> 'CUR' AND %1 AND %2 THEN N ELSE 0 END)")
            .arg(when, defective ? s("GR = 'B'") : s("COALESCE(GR, '') <> 'B'"));
    };
    auto cur = [](bool defective) {
        return s("SUM(CASE WHEN K = 'CUR' AND %1 THEN N ELSE 0 END)").arg(defective ? s("GR = 'B'") : s("COALESCE(GR, '') <> 'B'"));
    };
    const QString t1 = merged ? s("''") : s("COALESCE(T1, '')"), t2 = merged ? s("''") : s("COALESCE(T2, '')");
    const QString inner =
        s("SELECT LOC, G, %1 T1, %2 T2, "
          "%3 - %4 LAST_AQTY, %5 - %6 LAST_BQTY, %7 PER_A, %8 PER_B, "
          "%9 JIP_AQTY, %10 JIP_BQTY, %11 BAN_AQTY, %12 BAN_BQTY, %13 OUT_AQTY, %14 OUT_BQTY, "
          "%15 MOD_AQTY, %16 MOD_BQTY, %17 SIL_AQTY, %18 SIL_BQTY, %19 ABAND_BQTY "
          "FROM (%20 UNION ALL %21) U GROUP BY %22")
            .arg(t1, t2, cur(false), net(false, s("D > :D2")), cur(true), net(true, s("D > :D2")), net(false, s("D <= :D2")),
                 net(true, s("D <= :D2")), sum(s("JIP"), false))
            .arg(sum(s("JIP"), true), sum(s("BAN"), false), sum(s("BAN"), true), sum(s("OUT"), false, true), sum(s("OUT"), true, true),
                 sum(s("MOD"), false), sum(s("MOD"), true), sum(s("SIL"), false), sum(s("SIL"), true))
            .arg(sum(s("ABAND"), true, true), current, union_, merged ? s("LOC, G") : s("LOC, G, COALESCE(T1, ''), COALESCE(T2, '')"));
    QString nameFilter;
    if (!name.isEmpty()) {
        nameFilter = s(" AND B.G_NAME %1 :N%2").arg(d.likeOp(), Dialect::likeEscapeClause());
        p.insert(s(":N"), s("%") + Dialect::likeLiteral(name) + s("%"));
    }
    const QString productName = merged ? s("B.G_NAME G_NAME_F") : StyledProductName::expression(s("B"), s("G_NAME"), s("G_NAME_F"));
    const QString styleJoins = merged ? QString() : StyledProductName::joins(s("X"), s("G"), s("T1"), s("T2"));
    out.sql = s("SELECT X.LOC M_CENTER, C.C_NAME, X.G M_GCODE, X.T1 M_TYPE1, X.T2 M_TYPE2, %1, "
                "X.LAST_AQTY - X.PER_A PRE_AQTY, X.LAST_BQTY - X.PER_B PRE_BQTY, X.LAST_AQTY, X.LAST_BQTY, "
                "0 IP_AQTY, X.JIP_AQTY, X.JIP_BQTY, X.BAN_AQTY, X.BAN_BQTY, X.OUT_AQTY, X.OUT_BQTY, "
                "0 JOUT_AQTY, 0 JOUT_BQTY, 0 ETCOUT_AQTY, 0 ETCOUT_BQTY, X.MOD_AQTY, X.MOD_BQTY, 0 IBAN_AQTY, 0 IBAN_BQTY, "
                "X.SIL_AQTY, X.SIL_BQTY, X.ABAND_BQTY "
                "FROM (%2) X LEFT JOIN SSMOT B ON (B.G_PCODE = X.G) LEFT JOIN CENTER C ON (C.C_CODE = X.LOC)%3 "
                "WHERE (X.LAST_AQTY <> 0 OR X.LAST_BQTY <> 0 OR X.PER_A <> 0 OR X.PER_B <> 0 OR X.JIP_AQTY <> 0 OR X.JIP_BQTY <> 0 "
                "OR X.BAN_AQTY <> 0 OR X.BAN_BQTY <> 0 OR X.OUT_AQTY <> 0 OR X.OUT_BQTY <> 0 OR X.MOD_AQTY <> 0 OR X.MOD_BQTY <> 0 "
                "OR X.SIL_AQTY <> 0 OR X.SIL_BQTY <> 0 OR X.ABAND_BQTY <> 0)%4 "
                "ORDER BY C.C_NAME, X.LOC, X.G, X.T1, X.T2")
                  .arg(productName, inner, styleJoins, nameFilter);
    out.params = p;
    return {};
}

} // namespace Procedures
