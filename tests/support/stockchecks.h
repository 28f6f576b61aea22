/*
 * Reads the stock-movement report and the current-stock list into maps keyed by upper-case column
 * name, then checks two rules on them. First, each movement row's closing quantities must follow
 * from its other columns. Second, a period running to today must close where the current stock
 * stands. The procedure only fills a Statement, which rowsOf then runs. Both checks return one
 * readable line per mismatch and an empty list when everything agrees.
 */
#pragma once
// What the stock screens must agree on with the ledger: each movement row
// adds up (closing = carried + what came in − what went out ± adjustments),
// and a period ending today closes at the current stock, row by row.
#include "orders/centerstocklogic.h"
#include "server/stockmovement.h"

#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace StockChecks {


// Upper-casing the field names lets callers look columns up with one spelling, whatever case the
// engine reports them in; PostgreSQL folds unquoted names to lower case.
inline QList<QVariantMap> rowsOf(const Connection &c, const Statement &st)
{
    QList<QVariantMap> out;
    QSqlQuery q = c.exec(st.sql, st.params);
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i).toUpper(), q.value(i));
        out << m;
    }
    return out;
}

inline QList<QVariantMap> movement(const Connection &c, const QString &from, const QString &to, bool merged = false,
                                   const QString &center = u"%"_s, const QString &name = {})
{
    Statement st;
    // The merge flag goes to the procedure as "Y" or "N". A refusal ends the whole test process
    // through qFatal instead of yielding an empty list.
    const Procedures::Outcome o = Procedures::TEMP_JEGO03(c.dialect(), center, from, to, name, merged ? u"Y"_s : u"N"_s, st);
    if (!o.ok())
        qFatal("TEMP_JEGO03 refused: %s", qPrintable(o.reason));
    return rowsOf(c, st);
}

inline QList<QVariantMap> current(const Connection &c, bool merged = false, const QString &center = u"%"_s, const QString &name = {})
{
    // Unlike movement, a cleared merge flag is passed here as an empty string.
    return rowsOf(c, CenterStockLogic::current({{u"cb_Center"_s, center}, {u"edt_GoodName"_s, name}, {u"chk_Merge"_s, merged ? u"Y"_s : u""_s}},
                                               c.dialect(), UserScope{}));
}

// A column missing from the row gives an invalid QVariant, so it reads as 0.
inline qint64 q(const QVariantMap &r, const char *col) { return r.value(QString::fromUtf8(col)).toLongLong(); }

// Rows whose closing stock does not follow from the other columns, as text.
inline QStringList unbalanced(const QList<QVariantMap> &rows)
{
    QStringList out;
    for (const QVariantMap &r : rows) {
        // Example: PRE_AQTY 100, IP_AQTY 10, OUT_AQTY 5 and the rest 0 give a = 105, so LAST_AQTY
        // must be 105. IP_AQTY counts only on the A side and ABAND_BQTY only on the B side.
        const qint64 a = q(r, "PRE_AQTY") + q(r, "IP_AQTY") + q(r, "JIP_AQTY") + q(r, "BAN_AQTY") - q(r, "OUT_AQTY") - q(r, "JOUT_AQTY")
            - q(r, "ETCOUT_AQTY") + q(r, "MOD_AQTY") - q(r, "IBAN_AQTY") + q(r, "SIL_AQTY");
        const qint64 b = q(r, "PRE_BQTY") + q(r, "JIP_BQTY") + q(r, "BAN_BQTY") - q(r, "OUT_BQTY") - q(r, "JOUT_BQTY") - q(r, "ETCOUT_BQTY")
            + q(r, "MOD_BQTY") - q(r, "IBAN_BQTY") + q(r, "SIL_BQTY") - q(r, "ABAND_BQTY");
        if (a != q(r, "LAST_AQTY") || b != q(r, "LAST_BQTY"))
            out << u"%1/%2/%3/%4: %5 != %6, %7 != %8"_s
                       .arg(r.value(u"M_CENTER"_s).toString(), r.value(u"M_GCODE"_s).toString(), r.value(u"M_TYPE1"_s).toString(),
                            r.value(u"M_TYPE2"_s).toString())
                       .arg(a)
                       .arg(q(r, "LAST_AQTY"))
                       .arg(b)
                       .arg(q(r, "LAST_BQTY"));
    }
    return out;
}

// Where a period from `from` to today does not close at the current stock's
// 양품/불량 (either list's rows, keyed by center, product and styles).
inline QStringList closingDiffers(const Connection &c, const QString &from, bool merged)
{
    auto key = [](const QVariantMap &r) {
        return QStringList{r.value(u"M_CENTER"_s).toString().trimmed(), r.value(u"M_GCODE"_s).toString().trimmed(),
                           r.value(u"M_TYPE1"_s).toString().trimmed(), r.value(u"M_TYPE2"_s).toString().trimmed()}
            .join(QLatin1Char('/'));
    };
    // Rows whose two quantities are both zero are left out of either map, so a zero current row
    // and an absent closing row agree.
    QMap<QString, QPair<qint64, qint64>> now, closing;
    for (const QVariantMap &r : current(c, merged))
        if (q(r, "M_AQTY") != 0 || q(r, "M_BQTY") != 0)
            now[key(r)] = {q(r, "M_AQTY"), q(r, "M_BQTY")};
    for (const QVariantMap &r : movement(c, from, QDate::currentDate().toString(u"yyyyMMdd"_s), merged))
        if (q(r, "LAST_AQTY") != 0 || q(r, "LAST_BQTY") != 0)
            closing[key(r)] = {q(r, "LAST_AQTY"), q(r, "LAST_BQTY")};
    QStringList out;
    // A key missing from closing reads as {0, 0}, which differs from every stored current value
    // because those are never both zero.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (closing.value(it.key()) != it.value())
            out << u"%1: now %2/%3, closing %4/%5"_s
                       .arg(it.key())
                       .arg(it.value().first)
                       .arg(it.value().second)
                       .arg(closing.value(it.key()).first)
                       .arg(closing.value(it.key()).second);
    // The first loop only walks current keys, so closing rows without any non-zero current row are
    // reported here.
    for (auto it = closing.cbegin(); it != closing.cend(); ++it)
        if (!now.contains(it.key()))
            out << u"%1: closing %2/%3 without stock"_s.arg(it.key()).arg(it.value().first).arg(it.value().second);
    return out;
}

} // namespace StockChecks
