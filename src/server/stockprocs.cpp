#include "stockprocs.h"

#include "core/database.h"
#include "core/helpers.h"
#include "core/services.h"
#include "ledger.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QHash>
#include <QSet>
#include <QMap>
#include <cmath>

namespace Procedures {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// A text of a row: blank for NULL, never padded.
QString str(const QVariantMap &row, const QString &column)
{
    const QVariant v = row.value(column);
    return v.isNull() ? s("") : v.toString().trimmed();
}
qint64 whole(const QVariantMap &row, const QString &column) { return row.value(column).toLongLong(); }
double real(const QVariantMap &row, const QString &column) { return row.value(column).toDouble(); }

// Releases (E_ columns) and returns (F_ columns) are kept the same way: the
// family says which tables and columns, and which way a line moves stock.
struct Family
{
    bool release;
    QString head, lines, p, done, prefix, counter;
    int stockSign; // what a line does to the stock of its location
    QString col(const char *name) const { return p + s(name); }
};
const Family &releases()
{
    static const Family f{true, s("TCHULGOH"), s("TCHULGOD"), s("E_"), s("E_OUT_YN"), s("C"), s("CH"), -1};
    return f;
}
const Family &returns()
{
    static const Family f{false, s("TBANPUMH"), s("TBANPUMD"), s("F_"), s("F_IN_YN"), s("B"), s("BP"), +1};
    return f;
}

Outcome refuse(int code, const QString &reason) { return {code, reason}; }

// The source lines a release books, by origin: what is left of each, and
// which column a release (or a head-office request) raises.
Ledger::Booking saleBooking(bool request)
{
    return {s("SSODT"), s("D_ONOSN"), request ? s("D_GQTY") : s("D_OQTY"), s("D_QTY - D_GQTY - D_CQTY - D_DQTY - D_OQTY")};
}
Ledger::Booking substitutionBooking(bool request)
{
    return {s("TDAECHAI2"), s("T_ONOSN"), request ? s("T_GAQTY") : s("T_OQTY"), s("T_QTY - T_GAQTY - T_OQTY")};
}
Ledger::Booking exchangeBooking(bool request)
{
    return {s("TBANPUMD"), s("F_ONOSN"), request ? s("F_GABAN") : s("F_BAN"), s("F_QTY - F_GABAN - F_BAN")};
}
const Ledger::Booking kLineReturned{s("TCHULGOD"), s("E_ONOSN"), s("E_BAN"), s("E_QTY - E_BAN")};
const Ledger::Booking kPartReturned{s("TCHULGOD2"), s("E_ONOSN"), s("E_BAN"), s("E_QTY - E_BAN")};
const Ledger::Booking kSaleReturned{s("SSODT"), s("D_ONOSN"), s("D_BQTY"), s("D_QTY - D_BQTY")};

QString shortage(const QString &key) { return s("[%1] 남은 수량이 부족합니다.").arg(key); }

// A set line's returned quantity follows its parts: every set of which a
// part went back counts as returned (a whole-line return took the parts of
// its sets too).
void followParts(const Connection &c, const QString &ono, qint64 serial)
{
    c.execKept(s("UPDATE TCHULGOD SET E_BAN = (SELECT COALESCE(MAX((P.E_BAN * TCHULGOD.E_QTY + P.E_QTY - 1) / P.E_QTY), 0) "
                 "FROM TCHULGOD2 P WHERE P.E_ONO = TCHULGOD.E_ONO AND P.E_SERIALNO = TCHULGOD.E_SERIALNO AND P.E_QTY > 0) "
                 "WHERE E_ONO = :O AND E_SERIALNO = :S AND EXISTS (SELECT 1 FROM TCHULGOD2 P WHERE P.E_ONO = :O AND P.E_SERIALNO = :S)"),
               {{s(":O"), ono}, {s(":S"), serial}});
}

// A return (qty > 0) or its reversal (qty < 0) of a whole release line: the
// line, the parts of its sets, the sale line's returned quantity.
Outcome returnLine(const Connection &c, const QString &key, qint64 qty)
{
    const QVariantList line = c.rowKept(s("SELECT E_ONO, E_SERIALNO, E_QTY, D_ONOSN FROM TCHULGOD WHERE E_ONOSN = :K"), {{s(":K"), key}});
    if (line.isEmpty())
        return refuse(NotEnoughLeft, s("[%1] 출고내역이 없습니다.").arg(key));
    if (!Ledger::book(c, kLineReturned, key, qty))
        return refuse(NotEnoughLeft, shortage(key));
    if (line.value(2).toLongLong() != 0)
        c.execKept(s("UPDATE TCHULGOD2 SET E_BAN = E_BAN + :Q * E_QTY / :L WHERE E_ONO = :O AND E_SERIALNO = :S"),
                   {{s(":Q"), qty}, {s(":L"), line.value(2).toLongLong()}, {s(":O"), line.value(0)}, {s(":S"), line.value(1)}});
    const QString sale = line.value(3).toString().trimmed();
    if (!sale.isEmpty() && !Ledger::book(c, kSaleReturned, sale, qty))
        return refuse(NotEnoughLeft, shortage(sale));
    return {};
}

// The same for one part of a set line: the line counts the sets touched.
Outcome returnPart(const Connection &c, const QString &key, qint64 qty)
{
    const QVariantList part = c.rowKept(s("SELECT E_ONO, E_SERIALNO FROM TCHULGOD2 WHERE E_ONOSN = :K"), {{s(":K"), key}});
    if (part.isEmpty())
        return refuse(NotEnoughLeft, s("[%1] 출고내역이 없습니다.").arg(key));
    const Params line{{s(":O"), part.value(0)}, {s(":S"), part.value(1)}};
    // the line first: a part returned elsewhere waits for this one
    c.execKept(s("UPDATE TCHULGOD SET E_BAN = E_BAN WHERE E_ONO = :O AND E_SERIALNO = :S"), line);
    const QVariantList before = c.rowKept(s("SELECT E_BAN, D_ONOSN FROM TCHULGOD WHERE E_ONO = :O AND E_SERIALNO = :S"), line);
    if (!Ledger::book(c, kPartReturned, key, qty))
        return refuse(NotEnoughLeft, shortage(key));
    followParts(c, part.value(0).toString(), part.value(1).toLongLong());
    const qint64 after = c.rowKept(s("SELECT E_BAN FROM TCHULGOD WHERE E_ONO = :O AND E_SERIALNO = :S"), line).value(0).toLongLong();
    const QString sale = before.value(1).toString().trimmed();
    const qint64 delta = after - before.value(0).toLongLong();
    if (!sale.isEmpty() && delta != 0 && !Ledger::book(c, kSaleReturned, sale, delta))
        return refuse(NotEnoughLeft, shortage(sale));
    return {};
}

// Applies (sign 1) or reverses (sign -1) what one stored line does: the stock
// of the document's location and the booking of its source.
Outcome applyLine(const Connection &c, const Family &f, const QString &location, bool request, const QVariantMap &line, int sign)
{
    const qint64 qty = whole(line, f.col("QTY"));
    const QString origin = str(line, f.col("CHAR"));
    const QString key = str(line, f.col("ONOSN"));
    const bool sourced = f.release ? (origin == QLatin1String("1") || origin == QLatin1String("2") || origin == QLatin1String("3"))
                                   : (origin == QLatin1String("1") || origin == QLatin1String("2"));
    if (sourced && qty <= 0 && sign > 0)
        return refuse(BadQuantity, s("[%1] 수량을 정확히 입력하세요.").arg(key));
    Ledger::move(c, location, {str(line, f.col("GCODE")), str(line, f.col("TYPE1")), str(line, f.col("TYPE2"))},
                 str(line, f.col("GRADE")), f.stockSign * sign * qty);
    if (!sourced)
        return {};
    const qint64 q = sign * qty;
    if (!f.release) {
        const QString returned = str(line, s("E_ONOSN"));
        return origin == QLatin1String("1") ? returnLine(c, returned, q) : returnPart(c, returned, q);
    }
    Ledger::Booking b;
    QString source;
    if (origin == QLatin1String("1")) {
        b = saleBooking(request);
        source = str(line, s("D_ONOSN"));
    } else if (origin == QLatin1String("2")) {
        b = substitutionBooking(request);
        source = str(line, s("T_ONOSN"));
    } else {
        b = exchangeBooking(request);
        source = str(line, s("F_ONOSN"));
    }
    if (source.isEmpty() || !Ledger::book(c, b, source, q))
        return refuse(NotEnoughLeft, shortage(source.isEmpty() ? key : source));
    return {};
}

// "INSERT INTO table (columns) VALUES (:columns)" of rows of column ->
// value, the text made once for rows of the same columns; the audit time,
// when asked, is the server's.
class Inserter
{
public:
    Inserter(const Connection &c, const QString &table, bool stamped = false) : m_c(c), m_table(table), m_stamped(stamped) {}
    void operator()(const QVariantMap &row)
    {
        if (m_sql.isEmpty() || row.size() != m_params.size()) {
            QStringList cols = row.keys(), values;
            m_params.clear();
            for (const QString &col : cols)
                m_params << s(":") + col;
            values = m_params;
            if (m_stamped) {
                cols << s("IN_DATE");
                values << m_c.dialect().now();
            }
            m_sql = s("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, cols.join(s(", ")), values.join(s(", ")));
        }
        Params p;
        int i = 0;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            p.insert(m_params.at(i++), it.value());
        m_c.execKept(m_sql, p);
    }

private:
    const Connection &m_c;
    QString m_table, m_sql;
    QStringList m_params;
    bool m_stamped;
};

void insertRow(const Connection &c, const QString &table, const QVariantMap &row, bool stamped = false)
{
    Inserter(c, table, stamped)(row);
}

// A new document number: prefix + YYMMDD + four digits of the day's counter,
// passing numbers already stored (documents made before the counter).
QString drawNumber(const Connection &c, const QString &prefix, const QString &counter, const QString &table, const QString &column,
                   const QString &date)
{
    const QString day = date.mid(2, 6);
    for (;;) {
        const int n = Services::NextVoucherNo(c, counter, day, true);
        if (n > 9999)
            return {};
        const QString no = prefix + day + Helpers::ZeroPad(n, 4);
        if (c.scalar(s("SELECT COUNT(*) FROM %1 WHERE %2 = :O").arg(table, column), {{s(":O"), no}}).toInt() == 0)
            return no;
    }
}
QString drawNumber(const Connection &c, const Family &f, const QString &date)
{
    return drawNumber(c, f.prefix, f.counter, f.head, f.col("ONO"), date);
}

bool isDay(const QString &ymd) { return ymd.size() == 8 && QDate::fromString(ymd, s("yyyyMMdd")).isValid(); }

// The header columns a staged row carries (G_ + name); the done flag comes
// from G_OUT_YN for both families.
const QStringList &headerNames()
{
    static const QStringList n = s("DATE REQDATE GUBUN RE_YN STOCK CENTER DNO DNAME ACCNO ACCNAME RNAME RTEL RHP RPOST "
                                   "RADDR1 RADDR2 RMK ACCCHECK DELICHECK REASON FREE TSEL")
                                     .split(QLatin1Char(' '));
    return n;
}

struct Totals
{
    qint64 qty = 0;
    double amount = 0, taxable = 0, pv = 0, bv = 0;
    void add(qint64 q, double price, double pvUnit, double bvUnit, bool vat)
    {
        qty += q;
        amount += price * q;
        if (vat)
            taxable += price * q;
        pv += pvUnit * q;
        bv += bvUnit * q;
    }
    // VAT once per document, truncated toward zero
    double vat() const { return std::trunc(taxable / 11.0); }
};

void writeTotals(const Connection &c, const Family &f, const QString &ono, const Totals &t)
{
    c.execKept(s("UPDATE %1 SET %2TQTY = :Q, %2TAMT = :A, %2TVAT = :V, %2TPV = :P, %2TBV = :B WHERE %2ONO = :O").arg(f.head, f.p),
               {{s(":Q"), t.qty}, {s(":A"), t.amount}, {s(":V"), t.vat()}, {s(":P"), t.pv}, {s(":B"), t.bv}, {s(":O"), ono}});
}

// The components of the set products named by `products` (a statement
// giving product codes, with its parameters), by set in S_SN order.
struct Component
{
    QString code, type1, type2, name, vat;
    double qty, pv, bv, prices[5];
};
QHash<QString, QList<Component>> components(const Connection &c, const QString &products, const Params &p)
{
    QHash<QString, QList<Component>> out;
    const QList<QVariantMap> rows = c.rows(
        s("SELECT T.S_SGOOD, T.S_GOOD, T.S_TYPE1, T.S_TYPE2, T.S_QTY, T.S_PV, T.S_BV, T.S_PRICE1, T.S_PRICE2, T.S_PRICE3, "
          "T.S_PRICE4, T.S_PRICE5, P.G_NAME, P.G_VATYN FROM TSET T JOIN SSMOT G ON (G.G_PCODE = T.S_SGOOD AND G.G_SETYN = 'Y') "
          "LEFT JOIN SSMOT P ON (P.G_PCODE = T.S_GOOD) WHERE T.S_SGOOD IN (%1) ORDER BY T.S_SGOOD, T.S_SN")
            .arg(products),
        p);
    for (const QVariantMap &r : rows) {
        Component k{str(r, s("S_GOOD")), str(r, s("S_TYPE1")), str(r, s("S_TYPE2")), str(r, s("G_NAME")), str(r, s("G_VATYN")),
                    real(r, s("S_QTY")), real(r, s("S_PV")), real(r, s("S_BV")), {}};
        for (int i = 0; i < 5; ++i)
            k.prices[i] = real(r, s("S_PRICE%1").arg(i + 1));
        out[str(r, s("S_SGOOD"))] << k;
    }
    return out;
}

// The parts of one set line of a release (TCHULGOD2), at its quantity and
// price basis; false when the line has more parts than keys allow.
bool writeParts(const Connection &c, const QString &ono, const QVariantMap &line, const QList<Component> &parts)
{
    Inserter insertPart(c, s("TCHULGOD2"));
    const qint64 serial = whole(line, s("E_SERIALNO"));
    const qint64 qty = whole(line, s("E_QTY"));
    const int basis = str(line, s("E_PAYGUBUN")).toInt();
    int sub = 0;
    for (const Component &k : parts) {
        const QString key = partKey(ono, int(serial), ++sub);
        if (key.isEmpty())
            return false;
        const qint64 partQty = qint64(std::trunc(double(qty) * k.qty));
        const double price = basis >= 1 && basis <= 5 ? k.prices[basis - 1] : 0;
        QVariantMap r{{s("E_ONO"), ono},          {s("E_SERIALNO"), serial},  {s("E_SUBNO"), sub},
                      {s("E_ONOSN"), key},        {s("E_CHAR"), str(line, s("E_CHAR"))},
                      {s("E_GCODE"), k.code},     {s("E_GNAME"), k.name},     {s("E_TYPE1"), k.type1},
                      {s("E_TYPE2"), k.type2},    {s("E_QTY"), partQty},      {s("E_PV"), k.pv},
                      {s("E_BV"), k.bv},          {s("E_PRICE"), price},      {s("E_AMOUNT"), price * double(partQty)},
                      {s("E_PAYGUBUN"), str(line, s("E_PAYGUBUN"))},          {s("E_VATYN"), k.vat},
                      {s("E_BAN"), 0}};
        for (int i = 0; i < 5; ++i)
            r.insert(s("E_PRICE%1").arg(i + 1), k.prices[i]);
        insertPart(r);
    }
    return true;
}

// A return document's line of a staged row.
QVariantMap lineOf(const Family &f, const QVariantMap &g, const QString &ono, int serial)
{
    const qint64 qty = whole(g, s("G_QTY"));
    const double price = real(g, s("G_PRICE"));
    QVariantMap l{{f.col("ONO"), ono},
                  {f.col("SERIALNO"), serial},
                  {f.col("ONOSN"), ono + Helpers::ZeroPad(serial, 3)},
                  {f.col("CHAR"), str(g, s("G_CHAR"))},
                  {f.col("GCODE"), str(g, s("G_GCODE"))},
                  {f.col("TYPE1"), str(g, s("G_TYPE1"))},
                  {f.col("TYPE2"), str(g, s("G_TYPE2"))},
                  {f.col("GNAME"), str(g, s("G_GNAME"))},
                  {f.col("GRADE"), str(g, s("G_GRADE"))},
                  {f.col("VATYN"), str(g, s("G_VATYN"))},
                  {f.col("QTY"), qty},
                  {f.col("PV"), real(g, s("G_PV"))},
                  {f.col("BV"), real(g, s("G_BV"))},
                  {f.col("PRICE"), price},
                  {f.col("AMOUNT"), price * double(qty)},
                  {f.col("PAYGUBUN"), str(g, s("G_PAYGUBUN"))},
                  {f.col("SET"), s("")},
                  {f.col("OFF"), str(g, s("G_OFF"))},
                  {f.col("SELLGUBUN"), str(g, s("G_SELLGUBUN"))},
                  {s("D_ONOSN"), str(g, s("D_ONOSN"))},
                  {s("T_ONOSN"), str(g, s("T_ONOSN"))}};
    for (int i = 1; i <= 5; ++i)
        l.insert(f.col("PRICE") + QString::number(i), real(g, s("G_PRICE%1").arg(i)));
    // the staged F_ONOSN is the release line given back
    l.insert(s("E_ONOSN"), str(g, s("F_ONOSN")));
    l.insert(s("F_SQTY"), qty);
    l.insert(s("F_CQTY"), whole(g, s("G_CQTY")));
    l.insert(s("F_GONGAMT"), 0.0);
    l.insert(s("F_GABAN"), 0);
    l.insert(s("F_BAN"), 0);
    return l;
}

// A return batch, line by line (a return books release lines and set parts
// one by one: a part changes what its line counts).
Outcome returnsIn(const Connection &c, const QString &batch)
{
    const Family &f = returns();
    Ledger::serialize(c);
    const Params b{{s(":B"), batch}};
    const QList<QVariantMap> staged = c.rows(s("SELECT * FROM TEMP_CHULGO WHERE G_ONO = :B ORDER BY G_SERIALNO"), b);
    if (staged.isEmpty())
        return refuse(NoSuchDocument, s("처리할 자료가 없습니다."));
    // one document per distinct header, in the order of its first row
    QStringList order;
    QHash<QString, QList<int>> groups;
    for (int i = 0; i < staged.size(); ++i) {
        QStringList k{str(staged[i], s("G_OUT_YN"))};
        for (const QString &n : headerNames())
            k << str(staged[i], s("G_") + n);
        const QString key = k.join(QChar(0x1f));
        if (!groups.contains(key))
            order << key;
        groups[key] << i;
    }
    Inserter insertLine(c, f.lines);
    for (const QString &key : order) {
        const QList<int> &rows = groups[key];
        const QVariantMap &first = staged[rows.first()];
        const QString date = str(first, s("G_DATE"));
        if (!isDay(date))
            return refuse(BadArgument, s("일자가 올바르지 않습니다. [%1]").arg(date));
        if (rows.size() > 999)
            return refuse(TooMany, s("한 전표에 999건을 넘을 수 없습니다."));
        const QString ono = drawNumber(c, f, date);
        if (ono.isEmpty())
            return refuse(TooMany, s("하루 전표번호가 9999를 넘었습니다."));
        const QString location = str(first, s("G_STOCK"));
        const bool request = str(first, s("G_RE_YN")) == QLatin1String("Y");
        QVariantMap h{{f.col("ONO"), ono}, {f.done, str(first, s("G_OUT_YN"))}, {s("IN_USER"), str(first, s("IN_USER"))},
                      {f.col("GYN"), s("")}, {f.col("DELIVERY"), s("")}};
        for (const QString &n : headerNames())
            h.insert(f.p + n, str(first, s("G_") + n));
        Totals t;
        int serial = 0;
        for (int i : rows) {
            const QVariantMap &g = staged[i];
            const QVariantMap line = lineOf(f, g, ono, ++serial);
            t.add(whole(line, f.col("QTY")), real(line, f.col("PRICE")), real(line, f.col("PV")), real(line, f.col("BV")),
                  str(line, f.col("VATYN")) == QLatin1String("Y"));
            insertLine(line);
            const Outcome o = applyLine(c, f, location, request, line, 1);
            if (!o.ok())
                return o;
        }
        h.insert(f.col("TQTY"), t.qty);
        h.insert(f.col("TAMT"), t.amount);
        h.insert(f.col("TVAT"), t.vat());
        h.insert(f.col("TPV"), t.pv);
        h.insert(f.col("TBV"), t.bv);
        insertRow(c, f.head, h, true);
    }
    c.execKept(s("DELETE FROM TEMP_CHULGO WHERE G_ONO = :B"), b);
    return {};
}

// A release batch as a few statements per document, whatever its length:
// the lines written from the staged rows at once, each origin's source lines
// booked at once (and checked with their rows held), the stock moved at
// once, the totals read back.
Outcome releaseIn(const Connection &c, const QString &batch)
{
    Ledger::serialize(c);
    const Family &f = releases();
    const Params b{{s(":B"), batch}};
    QStringList order;
    QHash<QString, QList<int>> groups;     // header -> staged numbers
    QHash<QString, QVariantMap> firstRows; // header -> its first row's header values
    QHash<QString, QSet<QString>> origins; // header -> the origins of its rows
    {
        QString cols = s("G_SERIALNO, G_OUT_YN, IN_USER, G_CHAR, G_QTY, D_ONOSN, T_ONOSN, F_ONOSN");
        for (const QString &n : headerNames())
            cols += s(", G_") + n;
        QSqlQuery q = c.exec(s("SELECT %1 FROM TEMP_CHULGO WHERE G_ONO = :B ORDER BY G_SERIALNO").arg(cols), b);
        const int n = q.record().count();
        while (q.next()) {
            QStringList k;
            for (int i = 1; i < n; ++i)
                if (i == 1 || i >= 8) // the header's values, not the user nor the line's
                    k << (q.value(i).isNull() ? QString() : q.value(i).toString().trimmed());
            const QString key = k.join(QChar(0x1f));
            const QString origin = q.value(3).toString().trimmed();
            const bool sourced = origin == QLatin1String("1") || origin == QLatin1String("2") || origin == QLatin1String("3");
            // a line from a source goes out with 1 or more
            if (sourced && q.value(4).toLongLong() <= 0)
                return refuse(BadQuantity, s("[%1] 수량을 정확히 입력하세요.").arg(q.value(4 + origin.toInt()).toString().trimmed()));
            origins[key].insert(origin);
            if (!groups.contains(key)) {
                order << key;
                QVariantMap first;
                for (int i = 1; i < n; ++i)
                    first.insert(q.record().fieldName(i).toUpper(), q.value(i).isNull() ? QString() : q.value(i).toString().trimmed());
                firstRows.insert(key, first);
            }
            groups[key] << q.value(0).toInt();
        }
    }
    if (order.isEmpty())
        return refuse(NoSuchDocument, s("처리할 자료가 없습니다."));
    const auto sets = components(c, s("SELECT G_GCODE FROM TEMP_CHULGO WHERE G_ONO = :B"), b);
    const Dialect &d = c.dialect();
    for (const QString &key : order) {
        const QList<int> &rows = groups[key];
        const QVariantMap &first = firstRows[key];
        const QString date = first.value(s("G_DATE")).toString();
        if (!isDay(date))
            return refuse(BadArgument, s("일자가 올바르지 않습니다. [%1]").arg(date));
        if (rows.size() > 999)
            return refuse(TooMany, s("한 전표에 999건을 넘을 수 없습니다."));
        const QString ono = drawNumber(c, f, date);
        if (ono.isEmpty())
            return refuse(TooMany, s("하루 전표번호가 9999를 넘었습니다."));
        QStringList numbers;
        for (int n : rows)
            numbers << QString::number(n);
        const Params p{{s(":B"), batch}, {s(":O"), ono}, {s(":OSN"), ono}};
        // the staged numbers are the program's own integers
        const QString staged = s("SELECT T.*, ROW_NUMBER() OVER (ORDER BY T.G_SERIALNO) N FROM TEMP_CHULGO T WHERE T.G_ONO = :B AND T.G_SERIALNO IN (%1)")
                                   .arg(numbers.join(s(", ")));
        c.execKept(s("INSERT INTO TCHULGOD (E_ONO, E_SERIALNO, E_ONOSN, E_CHAR, E_GCODE, E_TYPE1, E_TYPE2, E_GNAME, E_GRADE, E_VATYN, E_QTY, "
                     "E_PV, E_BV, E_PRICE, E_AMOUNT, E_PRICE1, E_PRICE2, E_PRICE3, E_PRICE4, E_PRICE5, E_PAYGUBUN, E_SET, E_OUTDATE, E_BAN, "
                     "D_ONOSN, T_ONOSN, F_ONOSN, E_OFF, E_SELLGUBUN) "
                     "SELECT :O, X.N, :OSN || %1, COALESCE(X.G_CHAR, ''), COALESCE(X.G_GCODE, ''), COALESCE(X.G_TYPE1, ''), COALESCE(X.G_TYPE2, ''), "
                     "COALESCE(X.G_GNAME, ''), COALESCE(X.G_GRADE, ''), COALESCE(X.G_VATYN, ''), X.G_QTY, COALESCE(X.G_PV, 0), COALESCE(X.G_BV, 0), "
                     "COALESCE(X.G_PRICE, 0), COALESCE(X.G_PRICE, 0) * X.G_QTY, COALESCE(X.G_PRICE1, 0), COALESCE(X.G_PRICE2, 0), "
                     "COALESCE(X.G_PRICE3, 0), COALESCE(X.G_PRICE4, 0), COALESCE(X.G_PRICE5, 0), COALESCE(X.G_PAYGUBUN, ''), "
                     "CASE WHEN EXISTS (SELECT 1 FROM SSMOT G JOIN TSET S ON (S.S_SGOOD = G.G_PCODE) WHERE G.G_PCODE = X.G_GCODE AND G.G_SETYN = 'Y') "
                     "THEN X.G_GCODE ELSE '' END, X.G_DATE, 0, COALESCE(X.D_ONOSN, ''), COALESCE(X.T_ONOSN, ''), COALESCE(X.F_ONOSN, ''), "
                     "COALESCE(X.G_OFF, ''), COALESCE(X.G_SELLGUBUN, '') FROM (%2) X")
                       .arg(d.zeroPad(s("X.N"), 3), staged),
                   p);
        const bool request = first.value(s("G_RE_YN")).toString() == QLatin1String("Y");
        const struct
        {
            const char *origin, *key;
            Ledger::Booking booking;
        } sources[] = {{"1", "D_ONOSN", saleBooking(request)}, {"2", "T_ONOSN", substitutionBooking(request)}, {"3", "F_ONOSN", exchangeBooking(request)}};
        for (const auto &src : sources) {
            const QString lines = s("SELECT %1 K, E_QTY Q FROM TCHULGOD WHERE E_ONO = :O AND E_CHAR = '%2'").arg(s(src.key), s(src.origin));
            if (!origins[key].contains(s(src.origin)))
                continue;
            const QString refused = Ledger::bookAll(c, src.booking, lines, {{s(":O"), ono}});
            if (!refused.isEmpty())
                return refuse(NotEnoughLeft, shortage(refused));
        }
        Ledger::moveAll(c, first.value(s("G_STOCK")).toString(),
                        s("SELECT E_GCODE G, E_TYPE1 T1, E_TYPE2 T2, E_GRADE GR, -E_QTY D FROM TCHULGOD WHERE E_ONO = :O"), {{s(":O"), ono}});
        if (!sets.isEmpty()) {
            for (const QVariantMap &line : c.rows(s("SELECT * FROM TCHULGOD WHERE E_ONO = :O AND E_SET <> '' ORDER BY E_SERIALNO"), {{s(":O"), ono}}))
                if (!writeParts(c, ono, line, sets.value(str(line, s("E_GCODE")))))
                    return refuse(TooMany, s("[%1] 세트 구성이 너무 많습니다.").arg(str(line, s("E_GCODE"))));
        }
        // the totals of the lines written
        Totals t;
        const QVariantList sum = c.rowKept(s("SELECT COALESCE(SUM(E_QTY), 0), COALESCE(SUM(E_AMOUNT), 0), "
                                             "COALESCE(SUM(CASE WHEN E_VATYN = 'Y' THEN E_AMOUNT ELSE 0 END), 0), "
                                             "COALESCE(SUM(E_PV * E_QTY), 0), COALESCE(SUM(E_BV * E_QTY), 0) FROM TCHULGOD WHERE E_ONO = :O"),
                                           {{s(":O"), ono}});
        t.qty = sum.value(0).toLongLong();
        t.amount = sum.value(1).toDouble();
        t.taxable = sum.value(2).toDouble();
        t.pv = sum.value(3).toDouble();
        t.bv = sum.value(4).toDouble();
        QVariantMap h{{f.col("ONO"), ono}, {f.done, first.value(s("G_OUT_YN"))}, {s("IN_USER"), first.value(s("IN_USER"))},
                      {f.col("GYN"), s("")}, {f.col("DELIVERY"), s("")}, {f.col("TQTY"), t.qty}, {f.col("TAMT"), t.amount},
                      {f.col("TVAT"), t.vat()}, {f.col("TPV"), t.pv}, {f.col("TBV"), t.bv}};
        for (const QString &n : headerNames())
            h.insert(f.p + n, first.value(s("G_") + n));
        insertRow(c, f.head, h, true);
    }
    c.execKept(s("DELETE FROM TEMP_CHULGO WHERE G_ONO = :B"), b);
    return {};
}

// The header of a document, locked against every other procedure on it
// until the transaction ends; empty when there is none.
QVariantMap lockHeader(const Connection &c, const Family &f, const QString &ono)
{
    Ledger::serialize(c);
    const Params o{{s(":O"), ono}};
    if (c.execKept(s("UPDATE %1 SET %2 = %2 WHERE %2 = :O").arg(f.head, f.col("ONO")), o) == 0)
        return {};
    const QList<QVariantMap> h = c.rows(s("SELECT %1STOCK, %1RE_YN, %2 FROM %3 WHERE %1ONO = :O").arg(f.p, f.done, f.head), o);
    return h.value(0);
}

QList<QVariantMap> linesOf(const Connection &c, const Family &f, const QString &ono)
{
    return c.rows(s("SELECT * FROM %1 WHERE %2ONO = :O ORDER BY %2SERIALNO").arg(f.lines, f.p), {{s(":O"), ono}});
}

bool isRequest(const Family &f, const QVariantMap &header) { return str(header, f.col("RE_YN")) == QLatin1String("Y"); }

// Reverses every line of a locked document and removes the lines.
Outcome takeOut(const Connection &c, const Family &f, const QString &ono, const QVariantMap &header)
{
    for (const QVariantMap &line : linesOf(c, f, ono)) {
        const Outcome o = applyLine(c, f, str(header, f.col("STOCK")), isRequest(f, header), line, -1);
        if (!o.ok())
            return o;
    }
    c.execKept(s("DELETE FROM %1 WHERE %2ONO = :O").arg(f.lines, f.p), {{s(":O"), ono}});
    return {};
}

Outcome missing(const QString &ono) { return refuse(NoSuchDocument, s("[%1] 전표가 존재하지 않습니다.").arg(ono)); }

Outcome remove(const Connection &c, const Family &f, const QString &ono, const QString &choice)
{
    if (choice != QLatin1String("3"))
        return refuse(BadChoice, s("@CHOICE %1").arg(choice));
    const QVariantMap header = lockHeader(c, f, ono);
    if (header.isEmpty())
        return missing(ono);
    if (isRequest(f, header) && str(header, f.done) == QLatin1String("Y"))
        return refuse(Confirmed, s("[%1] 본사에서 확정한 전표입니다.").arg(ono));
    const Params o{{s(":O"), ono}};
    // what later documents took from its lines, read with the lines locked
    int processed = 0;
    if (f.release) {
        c.execKept(s("UPDATE TCHULGOD SET E_BAN = E_BAN WHERE E_ONO = :O"), o);
        c.execKept(s("UPDATE TCHULGOD2 SET E_BAN = E_BAN WHERE E_ONO = :O"), o);
        processed = c.scalar(s("SELECT (SELECT COUNT(*) FROM TCHULGOD WHERE E_ONO = :O AND E_BAN <> 0) + "
                               "(SELECT COUNT(*) FROM TCHULGOD2 WHERE E_ONO = :O AND E_BAN <> 0)"),
                             o)
                        .toInt();
    } else {
        c.execKept(s("UPDATE TBANPUMD SET F_BAN = F_BAN WHERE F_ONO = :O"), o);
        processed = c.scalar(s("SELECT COUNT(*) FROM TBANPUMD WHERE F_ONO = :O AND (F_BAN <> 0 OR F_GABAN <> 0)"), o).toInt();
    }
    if (processed > 0)
        return refuse(Processed, (f.release ? s("반품이 되어 삭제할수 없습니다. [%1]") : s("교환이 이루어져 삭제할수 없습니다. [%1]")).arg(ono));
    const Outcome out = takeOut(c, f, ono, header);
    if (!out.ok())
        return out;
    if (f.release)
        c.execKept(s("DELETE FROM TCHULGOD2 WHERE E_ONO = :O"), o);
    c.execKept(s("DELETE FROM %1 WHERE %2ONO = :O").arg(f.head, f.p), o);
    return {};
}

Outcome linesOut(const Connection &c, const Family &f, const QString &ono, const QString &choice)
{
    if (choice != QLatin1String("1"))
        return refuse(BadChoice, s("@CHOICE %1").arg(choice));
    const QVariantMap header = lockHeader(c, f, ono);
    if (header.isEmpty())
        return missing(ono);
    // a release keeps its set parts: the rewrite rebuilds them
    return takeOut(c, f, ono, header);
}

// Keys of one document's lines and parts lie between these two (the number
// and three digits or letters).
Params keyRange(const QString &ono) { return {{s(":LO"), ono + s("000")}, {s(":HI"), ono + s("ZZZ")}}; }

// After a release is rewritten: its lines' and parts' returned quantities as
// the stored returns say (whatever the rewrite wrote).
Outcome releaseReturned(const Connection &c, const QString &ono)
{
    const Params o{{s(":O"), ono}};
    struct Line
    {
        qint64 serial, qty, ban, returned = 0;
    };
    QHash<QString, Line> lines;
    QHash<qint64, QString> lineKey;
    for (const QVariantMap &r : c.rows(s("SELECT E_SERIALNO, E_ONOSN, E_QTY, E_BAN FROM TCHULGOD WHERE E_ONO = :O"), o)) {
        lines.insert(str(r, s("E_ONOSN")), {whole(r, s("E_SERIALNO")), whole(r, s("E_QTY")), whole(r, s("E_BAN"))});
        lineKey.insert(whole(r, s("E_SERIALNO")), str(r, s("E_ONOSN")));
    }
    struct Part
    {
        qint64 serial, qty, ban, returned = 0;
    };
    QHash<QString, Part> parts;
    for (const QVariantMap &r : c.rows(s("SELECT E_SERIALNO, E_ONOSN, E_QTY, E_BAN FROM TCHULGOD2 WHERE E_ONO = :O"), o))
        parts.insert(str(r, s("E_ONOSN")), {whole(r, s("E_SERIALNO")), whole(r, s("E_QTY")), whole(r, s("E_BAN"))});
    for (const QVariantMap &r : c.rows(s("SELECT E_ONOSN, F_CHAR, SUM(F_QTY) Q FROM TBANPUMD WHERE E_ONOSN >= :LO AND E_ONOSN <= :HI "
                                         "GROUP BY E_ONOSN, F_CHAR"),
                                       keyRange(ono))) {
        const QString key = str(r, s("E_ONOSN"));
        const bool ofLine = str(r, s("F_CHAR")) == QLatin1String("1");
        if (ofLine && lines.contains(key))
            lines[key].returned += whole(r, s("Q"));
        else if (!ofLine && parts.contains(key))
            parts[key].returned += whole(r, s("Q"));
        else
            return refuse(LinesGone, s("반품이 되어 삭제할수 없습니다. [%1]").arg(key));
    }
    // a part holds its own returns and those of its whole sets; the line
    // counts every set touched
    QHash<qint64, qint64> setsTouched;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        Part &p = it.value();
        const Line &l = lines[lineKey.value(p.serial)];
        if (l.qty != 0)
            p.returned += l.returned * p.qty / l.qty;
        if (p.returned > p.qty && p.returned > 0)
            return refuse(LinesGone, s("[%1] 반품된 수량보다 적을 수 없습니다.").arg(it.key()));
        if (p.qty > 0)
            setsTouched[p.serial] = std::max(setsTouched.value(p.serial), (p.returned * l.qty + p.qty - 1) / p.qty);
        if (p.returned != p.ban)
            c.execKept(s("UPDATE TCHULGOD2 SET E_BAN = :B WHERE E_ONOSN = :K"), {{s(":B"), p.returned}, {s(":K"), it.key()}});
    }
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        Line &l = it.value();
        const qint64 ban = std::max(l.returned, setsTouched.value(l.serial));
        if (ban > 0 && ban > l.qty)
            return refuse(LinesGone, s("[%1] 반품된 수량보다 적을 수 없습니다.").arg(it.key()));
        if (ban != l.ban)
            c.execKept(s("UPDATE TCHULGOD SET E_BAN = :B WHERE E_ONOSN = :K"), {{s(":B"), ban}, {s(":K"), it.key()}});
    }
    return {};
}

// After a return is rewritten: its lines' exchanged quantities as the
// stored releases say.
Outcome returnExchanged(const Connection &c, const QString &ono)
{
    struct Line
    {
        qint64 qty, ban, gaban, released = 0, requested = 0;
    };
    QHash<QString, Line> lines;
    for (const QVariantMap &r : c.rows(s("SELECT F_ONOSN, F_QTY, F_BAN, F_GABAN FROM TBANPUMD WHERE F_ONO = :O"), {{s(":O"), ono}}))
        lines.insert(str(r, s("F_ONOSN")), {whole(r, s("F_QTY")), whole(r, s("F_BAN")), whole(r, s("F_GABAN"))});
    for (const QVariantMap &r : c.rows(s("SELECT D.F_ONOSN, H.E_RE_YN, SUM(D.E_QTY) Q FROM TCHULGOD D JOIN TCHULGOH H ON (H.E_ONO = D.E_ONO) "
                                         "WHERE D.F_ONOSN >= :LO AND D.F_ONOSN <= :HI AND D.E_CHAR = '3' GROUP BY D.F_ONOSN, H.E_RE_YN"),
                                       keyRange(ono))) {
        const QString key = str(r, s("F_ONOSN"));
        if (!lines.contains(key))
            return refuse(LinesGone, s("교환이 이루어져 삭제할수 없습니다. [%1]").arg(key));
        (str(r, s("E_RE_YN")) == QLatin1String("Y") ? lines[key].requested : lines[key].released) += whole(r, s("Q"));
    }
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const Line &l = it.value();
        if (l.released + l.requested > 0 && l.released + l.requested > l.qty)
            return refuse(LinesGone, s("[%1] 교환된 수량보다 적을 수 없습니다.").arg(it.key()));
        if (l.released != l.ban || l.requested != l.gaban)
            c.execKept(s("UPDATE TBANPUMD SET F_BAN = :B, F_GABAN = :G WHERE F_ONOSN = :K"),
                       {{s(":B"), l.released}, {s(":G"), l.requested}, {s(":K"), it.key()}});
    }
    return {};
}

Outcome linesIn(const Connection &c, const Family &f, const QString &ono)
{
    const QVariantMap header = lockHeader(c, f, ono);
    if (header.isEmpty())
        return missing(ono);
    const QList<QVariantMap> lines = linesOf(c, f, ono);
    Totals t;
    for (const QVariantMap &line : lines) {
        const Outcome o = applyLine(c, f, str(header, f.col("STOCK")), isRequest(f, header), line, 1);
        if (!o.ok())
            return o;
        t.add(whole(line, f.col("QTY")), real(line, f.col("PRICE")), real(line, f.col("PV")), real(line, f.col("BV")),
              str(line, f.col("VATYN")) == QLatin1String("Y"));
    }
    writeTotals(c, f, ono, t);
    if (!f.release)
        return returnExchanged(c, ono);
    const Params o{{s(":O"), ono}};
    c.execKept(s("DELETE FROM TCHULGOD2 WHERE E_ONO = :O"), o);
    const auto sets = components(c, s("SELECT E_GCODE FROM TCHULGOD WHERE E_ONO = :O"), o);
    for (const QVariantMap &line : lines) {
        const QString code = str(line, s("E_GCODE"));
        if (sets.contains(code) && !writeParts(c, ono, line, sets[code]))
            return refuse(TooMany, s("[%1] 세트 구성이 너무 많습니다.").arg(code));
    }
    return releaseReturned(c, ono);
}

// The adjustment lines of a number (one line when `seq` > 0), held against
// every other procedure on them; each moves its location's stock by sign.
Outcome adjust(const Connection &c, const QString &ono, int seq, int sign, bool remove)
{
    Ledger::serialize(c);
    Params p{{s(":O"), ono}};
    QString where = s("M_ONO = :O");
    if (seq > 0) {
        where += s(" AND M_SERIALNO = :S");
        p.insert(s(":S"), seq);
    }
    if (c.execKept(s("UPDATE TMODIFY SET M_QTY = M_QTY WHERE ") + where, p) == 0)
        return seq > 0 ? refuse(NoSuchDocument, s("[%1-%2] 조정 자료가 존재하지 않습니다.").arg(ono).arg(seq))
                       : refuse(NoSuchDocument, s("[%1] 조정 자료가 존재하지 않습니다.").arg(ono));
    for (const QVariantMap &l : c.rows(s("SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, M_GRADE, M_VIRTUAL, M_QTY FROM TMODIFY WHERE ") + where, p))
        Ledger::move(c, str(l, s("M_CENTER")), {str(l, s("M_GCODE")), str(l, s("M_TYPE1")), str(l, s("M_TYPE2"))}, str(l, s("M_GRADE")),
                     sign * whole(l, s("M_QTY")), str(l, s("M_VIRTUAL")) == QLatin1String("Y") ? Ledger::Bucket::Virtual : Ledger::Bucket::OnHand);
    if (remove)
        c.execKept(s("DELETE FROM TMODIFY WHERE ") + where, p);
    return {};
}

// Receipts of head office's shipments: what a TSTOCK line still has in transit.
const Ledger::Booking kReceived{s("TSTOCK"), s("S_ONOSN"), s("S_IQTY"), s("S_QTY - S_IQTY")};

Outcome receiptsIn(const Connection &c, const QString &batch)
{
    Ledger::serialize(c);
    const Params b{{s(":B"), batch}};
    const QList<QVariantMap> staged = c.rows(
        s("SELECT G.G_SERIALNO, G.G_DATE, G.G_CENTER, G.G_QTY, G.D_ONOSN, G.G_RMK, G.IN_USER, S.S_CENTER, S.S_GCODE, S.S_TYPE1, "
          "S.S_TYPE2, S.S_GRADE FROM TEMP_CHULGO G LEFT JOIN TSTOCK S ON (S.S_ONOSN = G.D_ONOSN) WHERE G.G_ONO = :B ORDER BY G.G_SERIALNO"),
        b);
    if (staged.isEmpty())
        return refuse(NoSuchDocument, s("[%1] 입고할 자료가 없습니다.").arg(batch));
    if (staged.size() > 999)
        return refuse(TooMany, s("한 번에 999건까지 입고할 수 있습니다."));
    const QString date = str(staged.first(), s("G_DATE"));
    if (!isDay(date))
        return refuse(BadArgument, s("일자가 올바르지 않습니다. [%1]").arg(date));
    const QString ono = drawNumber(c, s("R"), s("JG"), s("TJIPGO"), s("J_ONO"), date);
    if (ono.isEmpty())
        return refuse(TooMany, s("입고번호가 모두 사용되었습니다. [%1]").arg(date));
    Inserter insertLine(c, s("TJIPGO"), true);
    int serial = 0;
    for (const QVariantMap &g : staged) {
        const QString key = str(g, s("D_ONOSN"));
        const qint64 qty = whole(g, s("G_QTY"));
        if (qty <= 0)
            return refuse(BadQuantity, s("[%1] 수량을 정확히 입력하세요.").arg(key));
        // the line's own center and product, never what was staged for it
        const QString center = str(g, s("S_CENTER"));
        if (center.isEmpty() || center != str(g, s("G_CENTER")))
            return refuse(NotEnoughLeft, s("[%1] 주문출고내역이 없습니다.").arg(key));
        if (!Ledger::book(c, kReceived, key, qty))
            return refuse(NotEnoughLeft, s("[%1] 미입고된 수량보다 입고하는 수량이 많습니다.").arg(key));
        const Ledger::Product product{str(g, s("S_GCODE")), str(g, s("S_TYPE1")), str(g, s("S_TYPE2"))};
        const QString grade = str(g, s("S_GRADE"));
        Ledger::move(c, center, product, grade, -qty, Ledger::Bucket::InTransit);
        Ledger::move(c, center, product, grade, qty);
        ++serial;
        insertLine({{s("J_ONO"), ono},
                    {s("J_SERIALNO"), serial},
                    {s("J_ONOSN"), ono + Helpers::ZeroPad(serial, 3)},
                    {s("J_DATE"), date},
                    {s("J_CENTER"), center},
                    {s("J_GCODE"), product.code},
                    {s("J_TYPE1"), product.type1},
                    {s("J_TYPE2"), product.type2},
                    {s("J_GRADE"), grade},
                    {s("J_QTY"), qty},
                    {s("J_RMK"), str(g, s("G_RMK"))},
                    {s("S_ONOSN"), key},
                    {s("IN_USER"), str(g, s("IN_USER"))}});
    }
    c.execKept(s("DELETE FROM TEMP_CHULGO WHERE G_ONO = :B"), b);
    return {};
}

Outcome receiptOut(const Connection &c, const QString &ono, int serial)
{
    Ledger::serialize(c);
    const Params p{{s(":O"), ono}, {s(":S"), serial}};
    const QVariantList l = c.rowKept(s("SELECT J_CENTER, J_GCODE, J_TYPE1, J_TYPE2, J_GRADE, J_QTY, S_ONOSN FROM TJIPGO "
                                       "WHERE J_ONO = :O AND J_SERIALNO = :S"),
                                     p);
    if (l.isEmpty() || c.execKept(s("DELETE FROM TJIPGO WHERE J_ONO = :O AND J_SERIALNO = :S"), p) == 0)
        return refuse(NoSuchDocument, s("[%1-%2] 입고 자료가 존재하지 않습니다.").arg(ono).arg(serial));
    const qint64 qty = l.value(5).toLongLong();
    const QString key = l.value(6).toString().trimmed();
    if (!Ledger::book(c, kReceived, key, -qty))
        return refuse(NotEnoughLeft, s("[%1] 주문출고내역이 없습니다.").arg(key));
    const QString center = l.value(0).toString().trimmed(), grade = l.value(4).toString().trimmed();
    const Ledger::Product product{l.value(1).toString().trimmed(), l.value(2).toString().trimmed(), l.value(3).toString().trimmed()};
    Ledger::move(c, center, product, grade, -qty);
    Ledger::move(c, center, product, grade, qty, Ledger::Bucket::InTransit);
    return {};
}

} // namespace

Outcome PR_JIPGOIN(const Connection &c, const QString &batch) { return receiptsIn(c, batch); }
Outcome PR_JIPGODEL(const Connection &c, const QString &ono, int serial) { return receiptOut(c, ono, serial); }

Outcome PR_MODIN(const Connection &c, const QString &ono) { return adjust(c, ono, 0, 1, false); }
Outcome PR_MODDEL(const Connection &c, const QString &ono) { return adjust(c, ono, 0, -1, true); }
Outcome PR_MODDEL_PART(const Connection &c, const QString &ono, int seq)
{
    if (seq <= 0)
        return refuse(BadArgument, s("[%1-%2] 조정 자료가 존재하지 않습니다.").arg(ono).arg(seq));
    return adjust(c, ono, seq, -1, true);
}

QString partKey(const QString &ono, int serial, int sub)
{
    if (serial < 1 || serial > 36 * 36 - 1 || sub < 1 || sub > 26)
        return {};
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return ono + QLatin1Char(digits[serial / 36]) + QLatin1Char(digits[serial % 36]) + QLatin1Char(char('A' + sub - 1));
}

Outcome PR_CHULIN(const Connection &c, const QString &batch) { return releaseIn(c, batch); }
Outcome PR_BANIN(const Connection &c, const QString &batch) { return returnsIn(c, batch); }

Outcome PR_ORDERIN(const Connection &c, const QString &date, const QString &center, const QString &user)
{
    Q_UNUSED(user);
    if (!isDay(date))
        return refuse(BadArgument, s("일자가 올바르지 않습니다. [%1]").arg(date));
    if (center.trimmed().isEmpty() || c.scalar(s("SELECT COUNT(*) FROM CENTER WHERE C_CODE = :C"), {{s(":C"), center}}).toInt() == 0)
        return refuse(BadArgument, s("센터가 존재하지 않습니다. [%1]").arg(center));
    return {};
}

Outcome PR_CHULDEL(const Connection &c, const QString &ono, const QString &choice) { return remove(c, releases(), ono, choice); }
Outcome PR_BANDEL(const Connection &c, const QString &ono, const QString &choice) { return remove(c, returns(), ono, choice); }
Outcome PR_ICHULDEL(const Connection &c, const QString &ono, const QString &choice) { return linesOut(c, releases(), ono, choice); }
Outcome PR_IBANDEL(const Connection &c, const QString &ono, const QString &choice) { return linesOut(c, returns(), ono, choice); }
Outcome PR_ICHULIN(const Connection &c, const QString &ono) { return linesIn(c, releases(), ono); }
Outcome PR_IBANIN(const Connection &c, const QString &ono) { return linesIn(c, returns(), ono); }

} // namespace Procedures
