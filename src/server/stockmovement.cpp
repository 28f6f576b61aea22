/*
 * Builds the statement of a period's stock per center and product; nothing is run here. Every
 * stored movement dated from the period's start is gathered into one UNION ALL with a tag for its
 * kind. The current stock is added as rows dated '99999999', so it sorts after every period. One
 * grouping then turns these rows into the closing stock, the period's net change and each kind's
 * sum. TEMP_JEGO03 checks its arguments, fills :D1, :D2 and optionally :C and :N, and leaves the
 * SQL and its parameters in `out`.
 */
#include "stockmovement.h"

#include "core/dialect.h"
#include "products/productrules.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace Procedures {

namespace {


// Exactly eight characters forming a real calendar day, so a day past the month's end fails. Two
// such strings also compare as text in date order.
bool isDay(const QString &ymd) { return ymd.size() == 8 && QDate::fromString(ymd, u"yyyyMMdd"_s).isValid(); }

// Every stored movement of own stock since the period began: location,
// product, styles, grade, date, column kind and what it did to the balance.
QString movements(const QString &where)
{
    // %1 and %6 each appear twice, so the location and date columns serve both the select and the
    // filters. Rows dated before :D1 are never read: closing and carried stock both start from the
    // current stock and subtract only later movements. A %LOC% in `where` is not a numbered
    // marker, so it survives the .arg call.
    const QString part = u"SELECT %1 LOC, %2 G, %3 T1, %4 T2, %5 GR, %6 D, %7 K, %8 N FROM %9 WHERE %1 <> '1000' AND %6 >= :D1"_s + where;
    // The column prefix builds product, style and grade names (for example "L.F_" gives
    // L.F_GCODE), and `from` may be a join. %LOC% in the extra filter becomes the branch's own
    // location column.
    auto branch = [&](const char *loc, const char *prefix, const char *date, const QString &kind, const QString &net, const char *from) {
        const QString p = QString::fromUtf8(prefix);
        return part.arg(QString::fromUtf8(loc), p + u"GCODE"_s, p + u"TYPE1"_s, p + u"TYPE2"_s, p + u"GRADE"_s, QString::fromUtf8(date), kind, net, QString::fromUtf8(from))
            .replace(u"%LOC%"_s, QString::fromUtf8(loc));
    };
    // In N, each branch holds its effect on the balance. Release lines are negated here;
    // adjustments keep their stored sign. Virtual adjustments are excluded, and every branch
    // excludes location '1000'.
    return QStringList{
        branch("J_CENTER", "J_", "J_DATE", u"'JIP'"_s, u"J_QTY"_s, "TJIPGO"),
        branch("H.F_STOCK", "L.F_", "H.F_DATE", u"'BAN'"_s, u"L.F_QTY"_s, "TBANPUMD L JOIN TBANPUMH H ON (H.F_ONO = L.F_ONO)"),
        branch("H.E_STOCK", "L.E_", "H.E_DATE", u"'OUT'"_s, u"-L.E_QTY"_s, "TCHULGOD L JOIN TCHULGOH H ON (H.E_ONO = L.E_ONO)"),
        branch("M_CENTER", "M_", "M_DATE",
               u"CASE WHEN M_GUBUN = '01' THEN 'SIL' WHEN M_GUBUN = '31' AND M_GRADE = 'B' THEN 'ABAND' ELSE 'MOD' END"_s, u"M_QTY"_s,
               "TMODIFY")
            + u" AND COALESCE(M_VIRTUAL, '') <> 'Y'"_s,
    }
        .join(u" UNION ALL "_s);
}

} // namespace

const QStringList &stockMovementColumns()
{
    // The order matches the order in which the final statement selects the quantity columns; the
    // list is built once and shared.
    static const QStringList c = u"PRE_AQTY PRE_BQTY LAST_AQTY LAST_BQTY IP_AQTY JIP_AQTY JIP_BQTY BAN_AQTY BAN_BQTY OUT_AQTY "
                                   "OUT_BQTY JOUT_AQTY JOUT_BQTY ETCOUT_AQTY ETCOUT_BQTY MOD_AQTY MOD_BQTY IBAN_AQTY IBAN_BQTY "
                                   "SIL_AQTY SIL_BQTY ABAND_BQTY"_s
                                     .split(QLatin1Char(' '));
    return c;
}

Outcome TEMP_JEGO03(const Dialect &d, const QString &stock, const QString &date1, const QString &date2, const QString &name,
                    const QString &merge, Statement &out)
{
    // Both days are eight digits, so the text comparison orders them by date.
    if (!isDay(date1) || !isDay(date2) || date1 > date2)
        return {BadArgument, u"일자가 올바르지 않습니다. [%1 ~ %2]"_s.arg(date1, date2)};
    if (merge != QLatin1String("Y") && merge != QLatin1String("N"))
        return {BadChoice, u"구분통합은 Y 또는 N 입니다. [%1]"_s.arg(merge)};
    const bool merged = merge == QLatin1String("Y");
    Params p{{u":D1"_s, date1}, {u":D2"_s, date2}};
    QString where;
    const QString center = stock.trimmed();
    // After trimming, "%" means every center. Any other value, an empty one included, is matched
    // as an exact code on each branch's location column.
    if (center != QLatin1String("%")) {
        where = u" AND %LOC% = :C"_s;
        p.insert(u":C"_s, center);
    }
    // the current stock as two movements (good, defective) dated after every period
    const QString current =
        u"SELECT M_CENTER LOC, M_GCODE G, M_TYPE1 T1, M_TYPE2 T2, '' GR, '99999999' D, 'CUR' K, M_AQTY N FROM TCURJEGO "
          "WHERE M_CENTER <> '1000' AND M_AQTY <> 0%1 UNION ALL "
          "SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, 'B', '99999999', 'CUR', M_BQTY FROM TCURJEGO WHERE M_CENTER <> '1000' AND M_BQTY <> 0%1"_s
            .arg(QString(where).replace(u"%LOC%"_s, u"M_CENTER"_s));
    QString union_ = movements(where);
    // A kind's sum within the period; the lower bound comes from the union's D >= :D1. Defective
    // means grade exactly 'B', and good means anything else, NULL included. OUT and ABAND are
    // negated so they show the quantity taken away, while their N stays signed as the effect on
    // the balance.
    auto sum = [](const QString &kind, bool defective, bool negate = false) {
        return u"SUM(CASE WHEN K = '%1' AND D <= :D2 AND %2 THEN %3N ELSE 0 END)"_s
            .arg(kind, defective ? u"GR = 'B'"_s : u"COALESCE(GR, '') <> 'B'"_s, negate ? u"-"_s : u""_s);
    };
    // Net of every stored movement in a date window; the current-stock rows are left out.
    auto net = [](bool defective, const QString &when) {
        return u"SUM(CASE WHEN K <> 'CUR' AND %1 AND %2 THEN N ELSE 0 END)"_s
            .arg(when, defective ? u"GR = 'B'"_s : u"COALESCE(GR, '') <> 'B'"_s);
    };
    // The current stock of one grade, from the two rows built from TCURJEGO.
    auto cur = [](bool defective) {
        return u"SUM(CASE WHEN K = 'CUR' AND %1 THEN N ELSE 0 END)"_s.arg(defective ? u"GR = 'B'"_s : u"COALESCE(GR, '') <> 'B'"_s);
    };
    // When merged, both styles collapse to '' and the grouping drops them, so one row per center
    // and product remains.
    const QString t1 = merged ? u"''"_s : u"COALESCE(T1, '')"_s, t2 = merged ? u"''"_s : u"COALESCE(T2, '')"_s;
    // LAST is current minus what moved after :D2; PER is what moved within the period. Example:
    // current good stock 10, a receipt of 4 in the period and a release of 3 after it (N = -3).
    // Then LAST = 10 - (-3) = 13, PER = 4 and PRE becomes 13 - 4 = 9. The three .arg calls fill
    // %1-%9, then %10-%18, then %19-%22, since each call replaces the lowest markers left.
    const QString inner =
        u"SELECT LOC, G, %1 T1, %2 T2, "
          "%3 - %4 LAST_AQTY, %5 - %6 LAST_BQTY, %7 PER_A, %8 PER_B, "
          "%9 JIP_AQTY, %10 JIP_BQTY, %11 BAN_AQTY, %12 BAN_BQTY, %13 OUT_AQTY, %14 OUT_BQTY, "
          "%15 MOD_AQTY, %16 MOD_BQTY, %17 SIL_AQTY, %18 SIL_BQTY, %19 ABAND_BQTY "
          "FROM (%20 UNION ALL %21) U GROUP BY %22"_s
            .arg(t1, t2, cur(false), net(false, u"D > :D2"_s), cur(true), net(true, u"D > :D2"_s), net(false, u"D <= :D2"_s),
                 net(true, u"D <= :D2"_s), sum(u"JIP"_s, false))
            .arg(sum(u"JIP"_s, true), sum(u"BAN"_s, false), sum(u"BAN"_s, true), sum(u"OUT"_s, false, true), sum(u"OUT"_s, true, true),
                 sum(u"MOD"_s, false), sum(u"MOD"_s, true), sum(u"SIL"_s, false), sum(u"SIL"_s, true))
            .arg(sum(u"ABAND"_s, true, true), current, union_, merged ? u"LOC, G"_s : u"LOC, G, COALESCE(T1, ''), COALESCE(T2, '')"_s);
    QString nameFilter;
    if (!name.isEmpty()) {
        // The name is escaped and wrapped in wildcards, so % or _ in it match literally. Because
        // the filter sits in the WHERE after a LEFT JOIN, a product with no SSMOT row is dropped
        // whenever a name is given.
        nameFilter = u" AND B.G_NAME %1 :N%2"_s.arg(d.likeOp(), Dialect::likeEscapeClause());
        p.insert(u":N"_s, u"%"_s + Dialect::likeLiteral(name) + u"%"_s);
    }
    // Unmerged rows show the name with their styles, built from the style joins on X.
    const QString productName = merged ? u"B.G_NAME G_NAME_F"_s : StyledProductName::expression(u"B"_s, u"G_NAME"_s, u"G_NAME_F"_s);
    const QString styleJoins = merged ? QString() : StyledProductName::joins(u"X"_s, u"G"_s, u"T1"_s, u"T2"_s);
    // Head office's kinds are constant 0, and PRE is derived from LAST and PER. The WHERE drops
    // rows whose every figure is zero. The LEFT JOINs keep rows whose product or center is not on
    // file.
    out.sql = u"SELECT X.LOC M_CENTER, C.C_NAME, X.G M_GCODE, X.T1 M_TYPE1, X.T2 M_TYPE2, %1, "
                "X.LAST_AQTY - X.PER_A PRE_AQTY, X.LAST_BQTY - X.PER_B PRE_BQTY, X.LAST_AQTY, X.LAST_BQTY, "
                "0 IP_AQTY, X.JIP_AQTY, X.JIP_BQTY, X.BAN_AQTY, X.BAN_BQTY, X.OUT_AQTY, X.OUT_BQTY, "
                "0 JOUT_AQTY, 0 JOUT_BQTY, 0 ETCOUT_AQTY, 0 ETCOUT_BQTY, X.MOD_AQTY, X.MOD_BQTY, 0 IBAN_AQTY, 0 IBAN_BQTY, "
                "X.SIL_AQTY, X.SIL_BQTY, X.ABAND_BQTY "
                "FROM (%2) X LEFT JOIN SSMOT B ON (B.G_PCODE = X.G) LEFT JOIN CENTER C ON (C.C_CODE = X.LOC)%3 "
                "WHERE (X.LAST_AQTY <> 0 OR X.LAST_BQTY <> 0 OR X.PER_A <> 0 OR X.PER_B <> 0 OR X.JIP_AQTY <> 0 OR X.JIP_BQTY <> 0 "
                "OR X.BAN_AQTY <> 0 OR X.BAN_BQTY <> 0 OR X.OUT_AQTY <> 0 OR X.OUT_BQTY <> 0 OR X.MOD_AQTY <> 0 OR X.MOD_BQTY <> 0 "
                "OR X.SIL_AQTY <> 0 OR X.SIL_BQTY <> 0 OR X.ABAND_BQTY <> 0)%4 "
                "ORDER BY C.C_NAME, X.LOC, X.G, X.T1, X.T2"_s
                  .arg(productName, inner, styleJoins, nameFilter);
    out.params = p;
    return {};
}

} // namespace Procedures
