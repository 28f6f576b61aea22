#include "ledger.h"

#include "core/database.h"

namespace Ledger {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

QString columnOf(const QString &grade, Bucket b)
{
    const bool defective = grade == QLatin1String("B");
    switch (b) {
    case Bucket::Virtual: return defective ? s("M_M_BQTY") : s("M_M_AQTY");
    case Bucket::InTransit: return defective ? s("M_JBQTY") : s("M_JAQTY");
    case Bucket::OnHand: break;
    }
    return defective ? s("M_BQTY") : s("M_AQTY");
}

// Never NULL in the key (a NULL is bound for a null text): blank is "no style".
QString blank(const QString &v) { return v.isNull() ? QStringLiteral("") : v.trimmed(); }

Params keyOf(const QString &location, const Product &p)
{
    return {{s(":K0"), blank(location)}, {s(":K1"), blank(p.code)}, {s(":K2"), blank(p.type1)}, {s(":K3"), blank(p.type2)}};
}
} // namespace

void move(const Connection &c, const QString &location, const Product &p, const QString &grade, qint64 delta, Bucket bucket)
{
    if (delta == 0)
        return;
    Params params = keyOf(location, p);
    params.insert(s(":D"), delta);
    c.execKept(c.dialect().upsertAdd(s("TCURJEGO"), {s("M_CENTER"), s("M_GCODE"), s("M_TYPE1"), s("M_TYPE2")}, columnOf(grade, bucket)),
               params);
}

qint64 balance(const Connection &c, const QString &location, const Product &p, const QString &grade, Bucket bucket)
{
    return c.rowKept(s("SELECT %1 FROM TCURJEGO WHERE M_CENTER = :K0 AND M_GCODE = :K1 AND M_TYPE1 = :K2 AND M_TYPE2 = :K3")
                         .arg(columnOf(grade, bucket)),
                     keyOf(location, p))
        .value(0)
        .toLongLong();
}

bool book(const Connection &c, const Booking &b, const QString &key, qint64 qty)
{
    // table, columns and the remainder are the program's own text
    const QString guard = qty >= 0 ? s("(%1) >= :Q").arg(b.remaining) : s("%1 + :Q >= 0").arg(b.column);
    return c.execKept(s("UPDATE %1 SET %2 = %2 + :Q WHERE %3 = :K AND %4").arg(b.table, b.column, b.keyColumn, guard),
                      {{s(":Q"), qty}, {s(":K"), key}})
        == 1;
}

} // namespace Ledger
