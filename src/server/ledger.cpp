/*
 * Keeps stock balances in TCURJEGO and booked quantities on source lines, each change made by one
 * SQL statement inside the caller's transaction. Balance rows are keyed by location, product code
 * and two styles, each trimmed and with null turned to empty, and grade and bucket pick one of six
 * quantity columns. serialize runs first, so the moves and bookings of concurrent procedures take
 * turns. bookAll applies every line in one update, then reports the first key that went past its
 * limit, and the caller rolls back.
 */
#include "ledger.h"

#include "core/database.h"

using namespace Qt::StringLiterals;

namespace Ledger {

namespace {

QString columnOf(const QString &grade, Bucket b)
{
    // Only exactly "B" is defective; "b" or " B" count as good.
    const bool defective = grade == QLatin1String("B");
    switch (b) {
    case Bucket::Virtual: return defective ? u"M_M_BQTY"_s : u"M_M_AQTY"_s;
    case Bucket::InTransit: return defective ? u"M_JBQTY"_s : u"M_JAQTY"_s;
    // OnHand leaves the switch and uses the fallback return, so the on-hand pair is also what any
    // other value gets.
    case Bucket::OnHand: break;
    }
    return defective ? u"M_BQTY"_s : u"M_AQTY"_s;
}

// Never NULL in the key (a NULL is bound for a null text): blank is "no style".
QString blank(const QString &v) { return v.isNull() ? QStringLiteral("") : v.trimmed(); }

Params keyOf(const QString &location, const Product &p)
{
    return {{u":K0"_s, blank(location)}, {u":K1"_s, blank(p.code)}, {u":K2"_s, blank(p.type1)}, {u":K3"_s, blank(p.type2)}};
}
} // namespace

void serialize(const Connection &c)
{
    static constexpr int kLedger = 2505; // the ledger's own lock
    // An empty statement means the dialect offers no such lock, and nothing is run.
    if (const QString sql = c.dialect().transactionLock(kLedger); !sql.isEmpty())
        c.rowKept(sql);
}

void move(const Connection &c, const QString &location, const Product &p, const QString &grade, qint64 delta, Bucket bucket)
{
    // Returning before any SQL means a zero move never creates a row.
    if (delta == 0)
        return;
    Params params = keyOf(location, p);
    params.insert(u":D"_s, delta);
    // The four key columns match :K0 to :K3 from keyOf, and :D is added to the column chosen by
    // grade and bucket.
    c.execKept(c.dialect().upsertAdd(u"TCURJEGO"_s, {u"M_CENTER"_s, u"M_GCODE"_s, u"M_TYPE1"_s, u"M_TYPE2"_s}, columnOf(grade, bucket)),
               params);
}

qint64 balance(const Connection &c, const QString &location, const Product &p, const QString &grade, Bucket bucket)
{
    // With no row, value(0) of the empty list is an invalid variant, so the balance reads as 0.
    return c.rowKept(u"SELECT %1 FROM TCURJEGO WHERE M_CENTER = :K0 AND M_GCODE = :K1 AND M_TYPE1 = :K2 AND M_TYPE2 = :K3"_s
                         .arg(columnOf(grade, bucket)),
                     keyOf(location, p))
        .value(0)
        .toLongLong();
}

bool book(const Connection &c, const Booking &b, const QString &key, qint64 qty)
{
    // table, columns and the remainder are the program's own text
    const QString guard = qty >= 0 ? u"(%1) >= :Q"_s.arg(b.remaining) : u"%1 + :Q >= 0"_s.arg(b.column);
    // Succeeds only when exactly one row changed. For example, with column 5, qty -3 passes (5 - 3
    // >= 0), while with column 2 it is refused.
    return c.execKept(u"UPDATE %1 SET %2 = %2 + :Q WHERE %3 = :K AND %4"_s.arg(b.table, b.column, b.keyColumn, guard),
                      {{u":Q"_s, qty}, {u":K"_s, key}})
        == 1;
}

QString bookAll(const Connection &c, const Booking &b, const QString &lines, const Params &p)
{
    // table, columns, the remainder and the lines are the program's own text
    // the lines read once, summed by key (never looked up again per line)
    c.execKept(u"UPDATE %1 SET %2 = %1.%2 + L.Q FROM (SELECT X.K, SUM(X.Q) Q FROM (%4) X GROUP BY X.K) L WHERE %1.%3 = L.K"_s
                   .arg(b.table, b.column, b.keyColumn, lines),
               p);
    // A key is refused when its row is missing (the join finds nothing), when its remainder fell
    // below zero, or when the column went negative. Only the lowest such key is returned.
    const QVariantList refused = c.rowKept(u"SELECT L.K FROM (%1) L LEFT JOIN %2 T ON (T.%3 = L.K) "
                                             "WHERE T.%3 IS NULL OR (%4) < 0 OR T.%5 < 0 ORDER BY L.K LIMIT 1"_s
                                               .arg(lines, b.table, b.keyColumn, b.remaining, b.column),
                                           p);
    if (refused.isEmpty())
        return {};
    const QString key = refused.value(0).toString();
    // An empty refused key would look like success, so "-" stands for it.
    return key.isEmpty() ? u"-"_s : key;
}

void moveAll(const Connection &c, const QString &location, const QString &lines, const Params &p)
{
    Params params = p;
    // The location is blanked the same way as in move, so both reach the same rows.
    params.insert(u":LEDGER_LOC"_s, blank(location));
    // WHERE 1 = 1: an upsert's SELECT needs a WHERE to be read as one
    c.execKept(u"INSERT INTO TCURJEGO (M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, M_AQTY, M_BQTY) "
                 "SELECT :LEDGER_LOC, COALESCE(L.G, ''), COALESCE(L.T1, ''), COALESCE(L.T2, ''), "
                 "SUM(CASE WHEN L.GR = 'B' THEN 0 ELSE L.D END), SUM(CASE WHEN L.GR = 'B' THEN L.D ELSE 0 END) "
                 "FROM (%1) L WHERE 1 = 1 GROUP BY COALESCE(L.G, ''), COALESCE(L.T1, ''), COALESCE(L.T2, '') "
                 "ON CONFLICT (M_CENTER, M_GCODE, M_TYPE1, M_TYPE2) DO UPDATE SET M_AQTY = TCURJEGO.M_AQTY + excluded.M_AQTY, "
                 "M_BQTY = TCURJEGO.M_BQTY + excluded.M_BQTY"_s
                   .arg(lines),
               params);
}

} // namespace Ledger
