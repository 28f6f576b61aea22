/*
 * Carries out the stock procedures behind the PR_ entry points. Receipts and adjustments, and
 * releases and returns written from staged TEMP_CHULGO rows or from stored documents, move stock
 * through Ledger::move and book what a line takes from its source line through Ledger::book.
 * Releases and returns share one path through Family, which names their tables, column prefix,
 * done flag, number prefix, counter and stock sign. Most procedures call Ledger::serialize first
 * and re-lock the rows they read by updating them to themselves, so checks and writes see the same
 * quantities. A rewrite runs linesOut and then linesIn, which recomputes what later documents took
 * through releaseReturned or returnExchanged.
 */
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

using namespace Qt::StringLiterals;

namespace Procedures {

namespace {


// A text of a row: blank for NULL, never padded.
QString str(const QVariantMap &row, const QString &column)
{
    // Trimming makes padded character columns compare equal to their plain values.
    const QVariant v = row.value(column);
    return v.isNull() ? u""_s : v.toString().trimmed();
}
// A missing or NULL column reads as 0.
qint64 whole(const QVariantMap &row, const QString &column) { return row.value(column).toLongLong(); }
double real(const QVariantMap &row, const QString &column) { return row.value(column).toDouble(); }

// Releases (E_ columns) and returns (F_ columns) are kept the same way: the
// family says which tables and columns, and which way a line moves stock.
struct Family
{
    // Chooses the release-only branches: three origins and parts booked from sources, rather than
    // two origins booked against release lines.
    bool release;
    // head and lines are the document tables, p the column prefix and done the header's flag
    // column. prefix starts each new number, and counter is the counter drawNumber draws from.
    QString head, lines, p, done, prefix, counter;
    int stockSign; // what a line does to the stock of its location
    // For example, col("QTY") is E_QTY for releases and F_QTY for returns.
    QString col(const char *name) const { return p + QString::fromUtf8(name); }
};
const Family &releases()
{
    static const Family f{true, u"TCHULGOH"_s, u"TCHULGOD"_s, u"E_"_s, u"E_OUT_YN"_s, u"C"_s, u"CH"_s, -1};
    return f;
}
const Family &returns()
{
    static const Family f{false, u"TBANPUMH"_s, u"TBANPUMD"_s, u"F_"_s, u"F_IN_YN"_s, u"B"_s, u"BP"_s, +1};
    return f;
}

Outcome refuse(int code, const QString &reason) { return {code, reason}; }

// The source lines a release books, by origin: what is left of each, and
// which column a release (or a head-office request) raises.
Ledger::Booking saleBooking(bool request)
{
    // A head-office request raises D_GQTY instead of D_OQTY. Both columns are subtracted in what
    // is left, so either one uses up the sale line.
    return {u"SSODT"_s, u"D_ONOSN"_s, request ? u"D_GQTY"_s : u"D_OQTY"_s, u"D_QTY - D_GQTY - D_CQTY - D_DQTY - D_OQTY"_s};
}
Ledger::Booking substitutionBooking(bool request)
{
    // The same for a substitution line: a request raises T_GAQTY, a release T_OQTY.
    return {u"TDAECHAI2"_s, u"T_ONOSN"_s, request ? u"T_GAQTY"_s : u"T_OQTY"_s, u"T_QTY - T_GAQTY - T_OQTY"_s};
}
Ledger::Booking exchangeBooking(bool request)
{
    // An exchange books against a return line: a request raises F_GABAN, a release F_BAN.
    return {u"TBANPUMD"_s, u"F_ONOSN"_s, request ? u"F_GABAN"_s : u"F_BAN"_s, u"F_QTY - F_GABAN - F_BAN"_s};
}
const Ledger::Booking kLineReturned{u"TCHULGOD"_s, u"E_ONOSN"_s, u"E_BAN"_s, u"E_QTY - E_BAN"_s};
const Ledger::Booking kPartReturned{u"TCHULGOD2"_s, u"E_ONOSN"_s, u"E_BAN"_s, u"E_QTY - E_BAN"_s};
// A sale's returned quantity is limited by its own quantity only, apart from what was released
// from it.
const Ledger::Booking kSaleReturned{u"SSODT"_s, u"D_ONOSN"_s, u"D_BQTY"_s, u"D_QTY - D_BQTY"_s};

QString shortage(const QString &key) { return u"[%1] 남은 수량이 부족합니다."_s.arg(key); }

// A set line's returned quantity follows its parts: every set of which a
// part went back counts as returned (a whole-line return took the parts of
// its sets too).
void followParts(const Connection &c, const QString &ono, qint64 serial)
{
    // A line's E_BAN becomes the most sets touched by any part, rounded up. Example: line E_QTY 3
    // sets, part E_QTY 6 (two per set), part E_BAN 3 gives (3*3+6-1)/6 = 2 sets. Parts with
    // quantity 0 are skipped; a line without parts is left alone by the EXISTS.
    c.execKept(u"UPDATE TCHULGOD SET E_BAN = (SELECT COALESCE(MAX((P.E_BAN * TCHULGOD.E_QTY + P.E_QTY - 1) / P.E_QTY), 0) "
                 "FROM TCHULGOD2 P WHERE P.E_ONO = TCHULGOD.E_ONO AND P.E_SERIALNO = TCHULGOD.E_SERIALNO AND P.E_QTY > 0) "
                 "WHERE E_ONO = :O AND E_SERIALNO = :S AND EXISTS (SELECT 1 FROM TCHULGOD2 P WHERE P.E_ONO = :O AND P.E_SERIALNO = :S)"_s,
               {{u":O"_s, ono}, {u":S"_s, serial}});
}

// A return (qty > 0) or its reversal (qty < 0) of a whole release line: the
// line, the parts of its sets, the sale line's returned quantity.
Outcome returnLine(const Connection &c, const QString &key, qint64 qty)
{
    // A release line that cannot be found is refused as NotEnoughLeft.
    const QVariantList line = c.rowKept(u"SELECT E_ONO, E_SERIALNO, E_QTY, D_ONOSN FROM TCHULGOD WHERE E_ONOSN = :K"_s, {{u":K"_s, key}});
    if (line.isEmpty())
        return refuse(NotEnoughLeft, u"[%1] 출고내역이 없습니다."_s.arg(key));
    if (!Ledger::book(c, kLineReturned, key, qty))
        return refuse(NotEnoughLeft, shortage(key));
    // Each part takes the same share of the return. Example: 1 of 3 sets with a part E_QTY of 6
    // adds 2 to that part. A line of quantity 0 skips the parts, which avoids dividing by zero.
    if (line.value(2).toLongLong() != 0)
        c.execKept(u"UPDATE TCHULGOD2 SET E_BAN = E_BAN + :Q * E_QTY / :L WHERE E_ONO = :O AND E_SERIALNO = :S"_s,
                   {{u":Q"_s, qty}, {u":L"_s, line.value(2).toLongLong()}, {u":O"_s, line.value(0)}, {u":S"_s, line.value(1)}});
    const QString sale = line.value(3).toString().trimmed();
    // Only a line released from a sale carries D_ONOSN. Its sale's returned quantity moves by the
    // same amount, negative on a reversal.
    if (!sale.isEmpty() && !Ledger::book(c, kSaleReturned, sale, qty))
        return refuse(NotEnoughLeft, shortage(sale));
    return {};
}

// The same for one part of a set line: the line counts the sets touched.
Outcome returnPart(const Connection &c, const QString &key, qint64 qty)
{
    const QVariantList part = c.rowKept(u"SELECT E_ONO, E_SERIALNO FROM TCHULGOD2 WHERE E_ONOSN = :K"_s, {{u":K"_s, key}});
    if (part.isEmpty())
        return refuse(NotEnoughLeft, u"[%1] 출고내역이 없습니다."_s.arg(key));
    const Params line{{u":O"_s, part.value(0)}, {u":S"_s, part.value(1)}};
    // the line first: a part returned elsewhere waits for this one
    c.execKept(u"UPDATE TCHULGOD SET E_BAN = E_BAN WHERE E_ONO = :O AND E_SERIALNO = :S"_s, line);
    // Read after the lock, so `before` is the value this return's change is measured against.
    const QVariantList before = c.rowKept(u"SELECT E_BAN, D_ONOSN FROM TCHULGOD WHERE E_ONO = :O AND E_SERIALNO = :S"_s, line);
    if (!Ledger::book(c, kPartReturned, key, qty))
        return refuse(NotEnoughLeft, shortage(key));
    followParts(c, part.value(0).toString(), part.value(1).toLongLong());
    const qint64 after = c.rowKept(u"SELECT E_BAN FROM TCHULGOD WHERE E_ONO = :O AND E_SERIALNO = :S"_s, line).value(0).toLongLong();
    const QString sale = before.value(1).toString().trimmed();
    // Only newly touched sets book against the sale. Example: 3 sets, part E_QTY 6. Returning 1
    // part raises the line from 0 to 1, so the sale gets 1. A second part gives ceil(2*3/6) = 1,
    // so delta is 0 and the sale is left as it is.
    const qint64 delta = after - before.value(0).toLongLong();
    if (!sale.isEmpty() && delta != 0 && !Ledger::book(c, kSaleReturned, sale, delta))
        return refuse(NotEnoughLeft, shortage(sale));
    return {};
}

// Applies (sign 1) or reverses (sign -1) what one stored line does: the stock
// of the document's location and the booking of its source.
Outcome applyLine(const Connection &c, const Family &f, const QString &location, bool request, const QVariantMap &line, int sign)
{
    // Applying and reversing read the same stored values, so a reversal undoes exactly what the
    // application did.
    const qint64 qty = whole(line, f.col("QTY"));
    const QString origin = str(line, f.col("CHAR"));
    const QString key = str(line, f.col("ONOSN"));
    // A release is sourced from origins 1, 2 and 3; a return only from 1 (whole line) and 2 (set
    // part). Other origins move stock only.
    const bool sourced = f.release ? (origin == QLatin1String("1") || origin == QLatin1String("2") || origin == QLatin1String("3"))
                                   : (origin == QLatin1String("1") || origin == QLatin1String("2"));
    // Only applying is checked, so a stored line with no quantity can still be reversed.
    if (sourced && qty <= 0 && sign > 0)
        return refuse(BadQuantity, u"[%1] 수량을 정확히 입력하세요."_s.arg(key));
    // The stock moves by stockSign*sign*qty. Example: a release line of 5 applied gives -1*1*5 =
    // -5 at the location, and reversing it gives +5.
    Ledger::move(c, location, {str(line, f.col("GCODE")), str(line, f.col("TYPE1")), str(line, f.col("TYPE2"))},
                 str(line, f.col("GRADE")), f.stockSign * sign * qty);
    if (!sourced)
        return {};
    const qint64 q = sign * qty;
    if (!f.release) {
        const QString returned = str(line, u"E_ONOSN"_s);
        // Origin 1 returns a whole release line; origin 2 returns one part of a set line.
        return origin == QLatin1String("1") ? returnLine(c, returned, q) : returnPart(c, returned, q);
    }
    Ledger::Booking b;
    QString source;
    if (origin == QLatin1String("1")) {
        b = saleBooking(request);
        source = str(line, u"D_ONOSN"_s);
    } else if (origin == QLatin1String("2")) {
        b = substitutionBooking(request);
        source = str(line, u"T_ONOSN"_s);
    } else {
        b = exchangeBooking(request);
        source = str(line, u"F_ONOSN"_s);
    }
    // A sourced line without its source key is refused like a shortage, naming the line's own key.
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
    // The SQL text is rebuilt when there is none yet or the row's column count differs from the
    // last row's; otherwise the parameter names made before are reused.
    Inserter(const Connection &c, const QString &table, bool stamped = false) : m_c(c), m_table(table), m_stamped(stamped) {}
    void operator()(const QVariantMap &row)
    {
        if (m_sql.isEmpty() || row.size() != m_params.size()) {
            QStringList cols = row.keys(), values;
            m_params.clear();
            for (const QString &col : cols)
                m_params << u":"_s + col;
            values = m_params;
            if (m_stamped) {
                cols << u"IN_DATE"_s;
                // The audit time goes into the SQL as the dialect's expression for the current
                // time and is not bound, so the server supplies it.
                values << m_c.dialect().now();
            }
            m_sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(m_table, cols.join(u", "_s), values.join(u", "_s));
        }
        Params p;
        int i = 0;
        // A QVariantMap iterates in key order, the same order keys() gave, so the i-th value binds
        // to the i-th parameter name.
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
    // Characters 2-7 of YYYYMMDD give YYMMDD, so the number is prefix + YYMMDD + a zero-padded
    // four-digit counter value.
    const QString day = date.mid(2, 6);
    for (;;) {
        const int n = Services::NextVoucherNo(c, counter, day, true);
        // An empty result tells callers the day's numbers are used up; each caller refuses with
        // TooMany.
        if (n > 9999)
            return {};
        const QString no = prefix + day + Helpers::ZeroPad(n, 4);
        // A number already stored is skipped and the counter drawn again, so the loop ends at the
        // first free number or past 9999.
        if (c.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = :O"_s.arg(table, column), {{u":O"_s, no}}).toInt() == 0)
            return no;
    }
}
QString drawNumber(const Connection &c, const Family &f, const QString &date)
{
    return drawNumber(c, f.prefix, f.counter, f.head, f.col("ONO"), date);
}

bool isDay(const QString &ymd) { return ymd.size() == 8 && QDate::fromString(ymd, u"yyyyMMdd"_s).isValid(); }

// The header columns a staged row carries (G_ + name); the done flag comes
// from G_OUT_YN for both families.
const QStringList &headerNames()
{
    // A staged row carries each name as G_ + name and the header stores it as the family prefix +
    // name. The same values form the key that groups staged rows into documents.
    static const QStringList n = u"DATE REQDATE GUBUN RE_YN STOCK CENTER DNO DNAME ACCNO ACCNAME RNAME RTEL RHP RPOST "
                                   "RADDR1 RADDR2 RMK ACCCHECK DELICHECK REASON FREE TSEL"_s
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
        // Amount and taxable amount are price times quantity; pv and bv are per-unit values times
        // quantity.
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
    // Totals of the rewritten lines replace the header's old ones.
    c.execKept(u"UPDATE %1 SET %2TQTY = :Q, %2TAMT = :A, %2TVAT = :V, %2TPV = :P, %2TBV = :B WHERE %2ONO = :O"_s.arg(f.head, f.p),
               {{u":Q"_s, t.qty}, {u":A"_s, t.amount}, {u":V"_s, t.vat()}, {u":P"_s, t.pv}, {u":B"_s, t.bv}, {u":O"_s, ono}});
}

// The components of the set products named by `products` (a statement
// giving product codes, with its parameters), by set in S_SN order.
struct Component
{
    QString code, type1, type2, name, vat;
    // prices[i] is the price for payment basis i+1.
    double qty, pv, bv, prices[5];
};
QHash<QString, QList<Component>> components(const Connection &c, const QString &products, const Params &p)
{
    QHash<QString, QList<Component>> out;
    // Only products marked as sets in SSMOT are read. The part's own product row is a LEFT JOIN,
    // so a part with no product row keeps its place with a blank name and VAT flag. Codes that are
    // not sets are absent from the result.
    const QList<QVariantMap> rows = c.rows(
        u"SELECT T.S_SGOOD, T.S_GOOD, T.S_TYPE1, T.S_TYPE2, T.S_QTY, T.S_PV, T.S_BV, T.S_PRICE1, T.S_PRICE2, T.S_PRICE3, "
          "T.S_PRICE4, T.S_PRICE5, P.G_NAME, P.G_VATYN FROM TSET T JOIN SSMOT G ON (G.G_PCODE = T.S_SGOOD AND G.G_SETYN = 'Y') "
          "LEFT JOIN SSMOT P ON (P.G_PCODE = T.S_GOOD) WHERE T.S_SGOOD IN (%1) ORDER BY T.S_SGOOD, T.S_SN"_s
            .arg(products),
        p);
    for (const QVariantMap &r : rows) {
        Component k{str(r, u"S_GOOD"_s), str(r, u"S_TYPE1"_s), str(r, u"S_TYPE2"_s), str(r, u"G_NAME"_s), str(r, u"G_VATYN"_s),
                    real(r, u"S_QTY"_s), real(r, u"S_PV"_s), real(r, u"S_BV"_s), {}};
        for (int i = 0; i < 5; ++i)
            k.prices[i] = real(r, u"S_PRICE%1"_s.arg(i + 1));
        out[str(r, u"S_SGOOD"_s)] << k;
    }
    return out;
}

// The parts of one set line of a release (TCHULGOD2), at its quantity and
// price basis; false when the line has more parts than keys allow.
bool writeParts(const Connection &c, const QString &ono, const QVariantMap &line, const QList<Component> &parts)
{
    // One inserter serves every part of the line, so the INSERT text is made once.
    Inserter insertPart(c, u"TCHULGOD2"_s);
    const qint64 serial = whole(line, u"E_SERIALNO"_s);
    const qint64 qty = whole(line, u"E_QTY"_s);
    const int basis = str(line, u"E_PAYGUBUN"_s).toInt();
    int sub = 0;
    for (const Component &k : parts) {
        const QString key = partKey(ono, int(serial), ++sub);
        // Parts inserted before the failing key stay written.
        if (key.isEmpty())
            return false;
        // The part quantity is truncated toward zero. Example: 3 sets with 1.5 of a part per set
        // gives 4.
        const qint64 partQty = qint64(std::trunc(double(qty) * k.qty));
        // A basis outside 1-5 prices the part at 0.
        const double price = basis >= 1 && basis <= 5 ? k.prices[basis - 1] : 0;
        QVariantMap r{{u"E_ONO"_s, ono},          {u"E_SERIALNO"_s, serial},  {u"E_SUBNO"_s, sub},
                      {u"E_ONOSN"_s, key},        {u"E_CHAR"_s, str(line, u"E_CHAR"_s)},
                      {u"E_GCODE"_s, k.code},     {u"E_GNAME"_s, k.name},     {u"E_TYPE1"_s, k.type1},
                      {u"E_TYPE2"_s, k.type2},    {u"E_QTY"_s, partQty},      {u"E_PV"_s, k.pv},
                      {u"E_BV"_s, k.bv},          {u"E_PRICE"_s, price},      {u"E_AMOUNT"_s, price * double(partQty)},
                      {u"E_PAYGUBUN"_s, str(line, u"E_PAYGUBUN"_s)},          {u"E_VATYN"_s, k.vat},
                      {u"E_BAN"_s, 0}};
        for (int i = 0; i < 5; ++i)
            r.insert(u"E_PRICE%1"_s.arg(i + 1), k.prices[i]);
        insertPart(r);
    }
    return true;
}

// A return document's line of a staged row.
QVariantMap lineOf(const Family &f, const QVariantMap &g, const QString &ono, int serial)
{
    // Used only with returns(), so the E_ONOSN and F_ columns below are named outright.
    const qint64 qty = whole(g, u"G_QTY"_s);
    const double price = real(g, u"G_PRICE"_s);
    QVariantMap l{{f.col("ONO"), ono},
                  {f.col("SERIALNO"), serial},
                  {f.col("ONOSN"), ono + Helpers::ZeroPad(serial, 3)},
                  {f.col("CHAR"), str(g, u"G_CHAR"_s)},
                  {f.col("GCODE"), str(g, u"G_GCODE"_s)},
                  {f.col("TYPE1"), str(g, u"G_TYPE1"_s)},
                  {f.col("TYPE2"), str(g, u"G_TYPE2"_s)},
                  {f.col("GNAME"), str(g, u"G_GNAME"_s)},
                  {f.col("GRADE"), str(g, u"G_GRADE"_s)},
                  {f.col("VATYN"), str(g, u"G_VATYN"_s)},
                  {f.col("QTY"), qty},
                  {f.col("PV"), real(g, u"G_PV"_s)},
                  {f.col("BV"), real(g, u"G_BV"_s)},
                  {f.col("PRICE"), price},
                  {f.col("AMOUNT"), price * double(qty)},
                  {f.col("PAYGUBUN"), str(g, u"G_PAYGUBUN"_s)},
                  {f.col("SET"), u""_s},
                  {f.col("OFF"), str(g, u"G_OFF"_s)},
                  {f.col("SELLGUBUN"), str(g, u"G_SELLGUBUN"_s)},
                  {u"D_ONOSN"_s, str(g, u"D_ONOSN"_s)},
                  {u"T_ONOSN"_s, str(g, u"T_ONOSN"_s)}};
    for (int i = 1; i <= 5; ++i)
        l.insert(f.col("PRICE") + QString::number(i), real(g, u"G_PRICE%1"_s.arg(i)));
    // the staged F_ONOSN is the release line given back
    l.insert(u"E_ONOSN"_s, str(g, u"F_ONOSN"_s));
    // F_SQTY starts at the line's quantity. The amount columns and the exchanged quantities start
    // at zero and are raised later by exchanges.
    l.insert(u"F_SQTY"_s, qty);
    l.insert(u"F_CQTY"_s, whole(g, u"G_CQTY"_s));
    l.insert(u"F_GONGAMT"_s, 0.0);
    l.insert(u"F_GABAN"_s, 0);
    l.insert(u"F_BAN"_s, 0);
    return l;
}

// A return batch, line by line (a return books release lines and set parts
// one by one: a part changes what its line counts).
Outcome returnsIn(const Connection &c, const QString &batch)
{
    const Family &f = returns();
    // The staged rows are read after serializing, so no other batch writes the ledger between this
    // read and these bookings.
    Ledger::serialize(c);
    const Params b{{u":B"_s, batch}};
    const QList<QVariantMap> staged = c.rows(u"SELECT * FROM TEMP_CHULGO WHERE G_ONO = :B ORDER BY G_SERIALNO"_s, b);
    if (staged.isEmpty())
        return refuse(NoSuchDocument, u"처리할 자료가 없습니다."_s);
    // one document per distinct header, in the order of its first row
    QStringList order;
    QHash<QString, QList<int>> groups;
    for (int i = 0; i < staged.size(); ++i) {
        QStringList k{str(staged[i], u"G_OUT_YN"_s)};
        for (const QString &n : headerNames())
            k << str(staged[i], u"G_"_s + n);
        // The unit separator keeps neighbouring values apart: "A","BC" and "AB","C" make different
        // keys. `order` keeps each document at its first row's place.
        const QString key = k.join(QChar(0x1f));
        if (!groups.contains(key))
            order << key;
        groups[key] << i;
    }
    Inserter insertLine(c, f.lines);
    for (const QString &key : order) {
        const QList<int> &rows = groups[key];
        const QVariantMap &first = staged[rows.first()];
        const QString date = str(first, u"G_DATE"_s);
        if (!isDay(date))
            return refuse(BadArgument, u"일자가 올바르지 않습니다. [%1]"_s.arg(date));
        // Lines are numbered with three digits, so one document holds at most 999.
        if (rows.size() > 999)
            return refuse(TooMany, u"한 전표에 999건을 넘을 수 없습니다."_s);
        const QString ono = drawNumber(c, f, date);
        if (ono.isEmpty())
            return refuse(TooMany, u"하루 전표번호가 9999를 넘었습니다."_s);
        const QString location = str(first, u"G_STOCK"_s);
        const bool request = str(first, u"G_RE_YN"_s) == QLatin1String("Y");
        // The header's delivery columns start blank.
        QVariantMap h{{f.col("ONO"), ono}, {f.done, str(first, u"G_OUT_YN"_s)}, {u"IN_USER"_s, str(first, u"IN_USER"_s)},
                      {f.col("GYN"), u""_s}, {f.col("DELIVERY"), u""_s}};
        for (const QString &n : headerNames())
            h.insert(f.p + n, str(first, u"G_"_s + n));
        Totals t;
        int serial = 0;
        for (int i : rows) {
            const QVariantMap &g = staged[i];
            const QVariantMap line = lineOf(f, g, ono, ++serial);
            t.add(whole(line, f.col("QTY")), real(line, f.col("PRICE")), real(line, f.col("PV")), real(line, f.col("BV")),
                  str(line, f.col("VATYN")) == QLatin1String("Y"));
            // Each line is written and then applied in staged order, so the first line that cannot
            // be booked stops the batch with its refusal.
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
        // The header is written last, with the summed totals and the server's time stamp.
        insertRow(c, f.head, h, true);
    }
    // The staged rows are removed only after every document of the batch was written.
    c.execKept(u"DELETE FROM TEMP_CHULGO WHERE G_ONO = :B"_s, b);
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
    const Params b{{u":B"_s, batch}};
    QStringList order;
    QHash<QString, QList<int>> groups;     // header -> staged numbers
    QHash<QString, QVariantMap> firstRows; // header -> its first row's header values
    QHash<QString, QSet<QString>> origins; // header -> the origins of its rows
    {
        // Positions: 0 serial, 1 done flag, 2 user, 3 origin, 4 quantity, 5-7 the three source
        // keys, 8 on the header names. Only 1 and 8 on form the grouping key.
        QString cols = u"G_SERIALNO, G_OUT_YN, IN_USER, G_CHAR, G_QTY, D_ONOSN, T_ONOSN, F_ONOSN"_s;
        for (const QString &n : headerNames())
            cols += u", G_"_s + n;
        QSqlQuery q = c.exec(u"SELECT %1 FROM TEMP_CHULGO WHERE G_ONO = :B ORDER BY G_SERIALNO"_s.arg(cols), b);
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
                return refuse(BadQuantity, u"[%1] 수량을 정확히 입력하세요."_s.arg(q.value(4 + origin.toInt()).toString().trimmed()));
            origins[key].insert(origin);
            if (!groups.contains(key)) {
                order << key;
                QVariantMap first;
                // Every column of the first row is kept by upper-cased name, trimmed and with NULL
                // as empty, so G_DATE, G_STOCK, G_RE_YN and IN_USER can be read back by name.
                for (int i = 1; i < n; ++i)
                    first.insert(q.record().fieldName(i).toUpper(), q.value(i).isNull() ? QString() : q.value(i).toString().trimmed());
                firstRows.insert(key, first);
            }
            // Groups hold staged serial numbers rather than list indexes, because they go into the
            // SQL IN list below.
            groups[key] << q.value(0).toInt();
        }
    }
    if (order.isEmpty())
        return refuse(NoSuchDocument, u"처리할 자료가 없습니다."_s);
    // Set compositions of every product in the batch are read once for all of its documents.
    const auto sets = components(c, u"SELECT G_GCODE FROM TEMP_CHULGO WHERE G_ONO = :B"_s, b);
    const Dialect &d = c.dialect();
    for (const QString &key : order) {
        const QList<int> &rows = groups[key];
        const QVariantMap &first = firstRows[key];
        const QString date = first.value(u"G_DATE"_s).toString();
        if (!isDay(date))
            return refuse(BadArgument, u"일자가 올바르지 않습니다. [%1]"_s.arg(date));
        if (rows.size() > 999)
            return refuse(TooMany, u"한 전표에 999건을 넘을 수 없습니다."_s);
        const QString ono = drawNumber(c, f, date);
        if (ono.isEmpty())
            return refuse(TooMany, u"하루 전표번호가 9999를 넘었습니다."_s);
        QStringList numbers;
        for (int n : rows)
            numbers << QString::number(n);
        const Params p{{u":B"_s, batch}, {u":O"_s, ono}, {u":OSN"_s, ono}};
        // the staged numbers are the program's own integers
        const QString staged = u"SELECT T.*, ROW_NUMBER() OVER (ORDER BY T.G_SERIALNO) N FROM TEMP_CHULGO T WHERE T.G_ONO = :B AND T.G_SERIALNO IN (%1)"_s
                                   .arg(numbers.join(u", "_s));
        // E_SET holds the product code only for a set product with TSET rows, and blank otherwise,
        // which decides which lines get parts below. E_OUTDATE takes the staged date.
        c.execKept(u"INSERT INTO TCHULGOD (E_ONO, E_SERIALNO, E_ONOSN, E_CHAR, E_GCODE, E_TYPE1, E_TYPE2, E_GNAME, E_GRADE, E_VATYN, E_QTY, "
                     "E_PV, E_BV, E_PRICE, E_AMOUNT, E_PRICE1, E_PRICE2, E_PRICE3, E_PRICE4, E_PRICE5, E_PAYGUBUN, E_SET, E_OUTDATE, E_BAN, "
                     "D_ONOSN, T_ONOSN, F_ONOSN, E_OFF, E_SELLGUBUN) "
                     "SELECT :O, X.N, :OSN || %1, COALESCE(X.G_CHAR, ''), COALESCE(X.G_GCODE, ''), COALESCE(X.G_TYPE1, ''), COALESCE(X.G_TYPE2, ''), "
                     "COALESCE(X.G_GNAME, ''), COALESCE(X.G_GRADE, ''), COALESCE(X.G_VATYN, ''), X.G_QTY, COALESCE(X.G_PV, 0), COALESCE(X.G_BV, 0), "
                     "COALESCE(X.G_PRICE, 0), COALESCE(X.G_PRICE, 0) * X.G_QTY, COALESCE(X.G_PRICE1, 0), COALESCE(X.G_PRICE2, 0), "
                     "COALESCE(X.G_PRICE3, 0), COALESCE(X.G_PRICE4, 0), COALESCE(X.G_PRICE5, 0), COALESCE(X.G_PAYGUBUN, ''), "
                     "CASE WHEN EXISTS (SELECT 1 FROM SSMOT G JOIN TSET S ON (S.S_SGOOD = G.G_PCODE) WHERE G.G_PCODE = X.G_GCODE AND G.G_SETYN = 'Y') "
                     "THEN X.G_GCODE ELSE '' END, X.G_DATE, 0, COALESCE(X.D_ONOSN, ''), COALESCE(X.T_ONOSN, ''), COALESCE(X.F_ONOSN, ''), "
                     "COALESCE(X.G_OFF, ''), COALESCE(X.G_SELLGUBUN, '') FROM (%2) X"_s
                       .arg(d.zeroPad(u"X.N"_s, 3), staged),
                   p);
        const bool request = first.value(u"G_RE_YN"_s).toString() == QLatin1String("Y");
        const struct
        {
            const char *origin, *key;
            Ledger::Booking booking;
        } sources[] = {{"1", "D_ONOSN", saleBooking(request)}, {"2", "T_ONOSN", substitutionBooking(request)}, {"3", "F_ONOSN", exchangeBooking(request)}};
        for (const auto &src : sources) {
            // Origin and key column come from the fixed table above, so only those texts enter the
            // SQL.
            const QString lines = u"SELECT %1 K, E_QTY Q FROM TCHULGOD WHERE E_ONO = :O AND E_CHAR = '%2'"_s.arg(QString::fromUtf8(src.key), QString::fromUtf8(src.origin));
            // Origins absent from this document are skipped, and no booking statement runs for
            // them.
            if (!origins[key].contains(QString::fromUtf8(src.origin)))
                continue;
            // bookAll returns the key of a source line that cannot take its quantity; that key is
            // named in the refusal.
            const QString refused = Ledger::bookAll(c, src.booking, lines, {{u":O"_s, ono}});
            if (!refused.isEmpty())
                return refuse(NotEnoughLeft, shortage(refused));
        }
        // Every line of the document leaves the header's location by its quantity in one
        // statement.
        Ledger::moveAll(c, first.value(u"G_STOCK"_s).toString(),
                        u"SELECT E_GCODE G, E_TYPE1 T1, E_TYPE2 T2, E_GRADE GR, -E_QTY D FROM TCHULGOD WHERE E_ONO = :O"_s, {{u":O"_s, ono}});
        // With no set anywhere in the batch, the lines are not read again.
        if (!sets.isEmpty()) {
            for (const QVariantMap &line : c.rows(u"SELECT * FROM TCHULGOD WHERE E_ONO = :O AND E_SET <> '' ORDER BY E_SERIALNO"_s, {{u":O"_s, ono}}))
                if (!writeParts(c, ono, line, sets.value(str(line, u"E_GCODE"_s))))
                    return refuse(TooMany, u"[%1] 세트 구성이 너무 많습니다."_s.arg(str(line, u"E_GCODE"_s)));
        }
        // the totals of the lines written
        Totals t;
        // The totals are read back from the stored lines, so they include the COALESCE defaults
        // the INSERT applied. PV and BV are per unit and are multiplied by quantity here.
        const QVariantList sum = c.rowKept(u"SELECT COALESCE(SUM(E_QTY), 0), COALESCE(SUM(E_AMOUNT), 0), "
                                             "COALESCE(SUM(CASE WHEN E_VATYN = 'Y' THEN E_AMOUNT ELSE 0 END), 0), "
                                             "COALESCE(SUM(E_PV * E_QTY), 0), COALESCE(SUM(E_BV * E_QTY), 0) FROM TCHULGOD WHERE E_ONO = :O"_s,
                                           {{u":O"_s, ono}});
        t.qty = sum.value(0).toLongLong();
        t.amount = sum.value(1).toDouble();
        t.taxable = sum.value(2).toDouble();
        t.pv = sum.value(3).toDouble();
        t.bv = sum.value(4).toDouble();
        QVariantMap h{{f.col("ONO"), ono}, {f.done, first.value(u"G_OUT_YN"_s)}, {u"IN_USER"_s, first.value(u"IN_USER"_s)},
                      {f.col("GYN"), u""_s}, {f.col("DELIVERY"), u""_s}, {f.col("TQTY"), t.qty}, {f.col("TAMT"), t.amount},
                      {f.col("TVAT"), t.vat()}, {f.col("TPV"), t.pv}, {f.col("TBV"), t.bv}};
        for (const QString &n : headerNames())
            h.insert(f.p + n, first.value(u"G_"_s + n));
        insertRow(c, f.head, h, true);
    }
    c.execKept(u"DELETE FROM TEMP_CHULGO WHERE G_ONO = :B"_s, b);
    return {};
}

// The header of a document, locked against every other procedure on it
// until the transaction ends; empty when there is none.
QVariantMap lockHeader(const Connection &c, const Family &f, const QString &ono)
{
    Ledger::serialize(c);
    const Params o{{u":O"_s, ono}};
    // Updating the number to itself locks the header row. Zero rows changed means there is no such
    // document.
    if (c.execKept(u"UPDATE %1 SET %2 = %2 WHERE %2 = :O"_s.arg(f.head, f.col("ONO")), o) == 0)
        return {};
    const QList<QVariantMap> h = c.rows(u"SELECT %1STOCK, %1RE_YN, %2 FROM %3 WHERE %1ONO = :O"_s.arg(f.p, f.done, f.head), o);
    return h.value(0);
}

QList<QVariantMap> linesOf(const Connection &c, const Family &f, const QString &ono)
{
    return c.rows(u"SELECT * FROM %1 WHERE %2ONO = :O ORDER BY %2SERIALNO"_s.arg(f.lines, f.p), {{u":O"_s, ono}});
}

bool isRequest(const Family &f, const QVariantMap &header) { return str(header, f.col("RE_YN")) == QLatin1String("Y"); }

// Reverses every line of a locked document and removes the lines.
Outcome takeOut(const Connection &c, const Family &f, const QString &ono, const QVariantMap &header)
{
    // Lines are reversed in serial order; the first refusal stops the loop before any line is
    // deleted.
    for (const QVariantMap &line : linesOf(c, f, ono)) {
        const Outcome o = applyLine(c, f, str(header, f.col("STOCK")), isRequest(f, header), line, -1);
        if (!o.ok())
            return o;
    }
    c.execKept(u"DELETE FROM %1 WHERE %2ONO = :O"_s.arg(f.lines, f.p), {{u":O"_s, ono}});
    return {};
}

Outcome missing(const QString &ono) { return refuse(NoSuchDocument, u"[%1] 전표가 존재하지 않습니다."_s.arg(ono)); }

Outcome remove(const Connection &c, const Family &f, const QString &ono, const QString &choice)
{
    // Only choice "3" deletes; any other choice is refused, echoing the value given.
    if (choice != QLatin1String("3"))
        return refuse(BadChoice, u"@CHOICE %1"_s.arg(choice));
    const QVariantMap header = lockHeader(c, f, ono);
    if (header.isEmpty())
        return missing(ono);
    // Only a head-office request with its done flag at Y is protected; other documents are deleted
    // whatever the flag.
    if (isRequest(f, header) && str(header, f.done) == QLatin1String("Y"))
        return refuse(Confirmed, u"[%1] 본사에서 확정한 전표입니다."_s.arg(ono));
    const Params o{{u":O"_s, ono}};
    // what later documents took from its lines, read with the lines locked
    int processed = 0;
    // The self-updates lock the lines and parts before counting, so no return or exchange can land
    // between the count and the delete.
    if (f.release) {
        c.execKept(u"UPDATE TCHULGOD SET E_BAN = E_BAN WHERE E_ONO = :O"_s, o);
        c.execKept(u"UPDATE TCHULGOD2 SET E_BAN = E_BAN WHERE E_ONO = :O"_s, o);
        processed = c.scalar(u"SELECT (SELECT COUNT(*) FROM TCHULGOD WHERE E_ONO = :O AND E_BAN <> 0) + "
                               "(SELECT COUNT(*) FROM TCHULGOD2 WHERE E_ONO = :O AND E_BAN <> 0)"_s,
                             o)
                        .toInt();
    } else {
        c.execKept(u"UPDATE TBANPUMD SET F_BAN = F_BAN WHERE F_ONO = :O"_s, o);
        processed = c.scalar(u"SELECT COUNT(*) FROM TBANPUMD WHERE F_ONO = :O AND (F_BAN <> 0 OR F_GABAN <> 0)"_s, o).toInt();
    }
    if (processed > 0)
        return refuse(Processed, (f.release ? u"반품이 되어 삭제할수 없습니다. [%1]"_s : u"교환이 이루어져 삭제할수 없습니다. [%1]"_s).arg(ono));
    const Outcome out = takeOut(c, f, ono, header);
    if (!out.ok())
        return out;
    // A release's set parts go with it; the header is deleted last.
    if (f.release)
        c.execKept(u"DELETE FROM TCHULGOD2 WHERE E_ONO = :O"_s, o);
    c.execKept(u"DELETE FROM %1 WHERE %2ONO = :O"_s.arg(f.head, f.p), o);
    return {};
}

Outcome linesOut(const Connection &c, const Family &f, const QString &ono, const QString &choice)
{
    // Only choice "1" takes lines out; the header and its totals stay until linesIn writes new
    // ones.
    if (choice != QLatin1String("1"))
        return refuse(BadChoice, u"@CHOICE %1"_s.arg(choice));
    const QVariantMap header = lockHeader(c, f, ono);
    if (header.isEmpty())
        return missing(ono);
    // a release keeps its set parts: the rewrite rebuilds them
    return takeOut(c, f, ono, header);
}

// Keys of one document's lines and parts lie between these two (the number
// and three digits or letters).
Params keyRange(const QString &ono) { return {{u":LO"_s, ono + u"000"_s}, {u":HI"_s, ono + u"ZZZ"_s}}; }

// After a release is rewritten: its lines' and parts' returned quantities as
// the stored returns say (whatever the rewrite wrote).
Outcome releaseReturned(const Connection &c, const QString &ono)
{
    const Params o{{u":O"_s, ono}};
    struct Line
    {
        qint64 serial, qty, ban, returned = 0;
    };
    QHash<QString, Line> lines;
    QHash<qint64, QString> lineKey;
    // lineKey maps a serial back to its line's key, so a part can find the set line it belongs to.
    for (const QVariantMap &r : c.rows(u"SELECT E_SERIALNO, E_ONOSN, E_QTY, E_BAN FROM TCHULGOD WHERE E_ONO = :O"_s, o)) {
        lines.insert(str(r, u"E_ONOSN"_s), {whole(r, u"E_SERIALNO"_s), whole(r, u"E_QTY"_s), whole(r, u"E_BAN"_s)});
        lineKey.insert(whole(r, u"E_SERIALNO"_s), str(r, u"E_ONOSN"_s));
    }
    struct Part
    {
        qint64 serial, qty, ban, returned = 0;
    };
    QHash<QString, Part> parts;
    for (const QVariantMap &r : c.rows(u"SELECT E_SERIALNO, E_ONOSN, E_QTY, E_BAN FROM TCHULGOD2 WHERE E_ONO = :O"_s, o))
        parts.insert(str(r, u"E_ONOSN"_s), {whole(r, u"E_SERIALNO"_s), whole(r, u"E_QTY"_s), whole(r, u"E_BAN"_s)});
    // Stored returns of this release's keys, summed by key and origin: origin 1 returned a whole
    // line, any other origin a part.
    for (const QVariantMap &r : c.rows(u"SELECT E_ONOSN, F_CHAR, SUM(F_QTY) Q FROM TBANPUMD WHERE E_ONOSN >= :LO AND E_ONOSN <= :HI "
                                         "GROUP BY E_ONOSN, F_CHAR"_s,
                                       keyRange(ono))) {
        const QString key = str(r, u"E_ONOSN"_s);
        const bool ofLine = str(r, u"F_CHAR"_s) == QLatin1String("1");
        if (ofLine && lines.contains(key))
            lines[key].returned += whole(r, u"Q"_s);
        else if (!ofLine && parts.contains(key))
            parts[key].returned += whole(r, u"Q"_s);
        else
            return refuse(LinesGone, u"반품이 되어 삭제할수 없습니다. [%1]"_s.arg(key));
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
            return refuse(LinesGone, u"[%1] 반품된 수량보다 적을 수 없습니다."_s.arg(it.key()));
        if (p.qty > 0)
            setsTouched[p.serial] = std::max(setsTouched.value(p.serial), (p.returned * l.qty + p.qty - 1) / p.qty);
        if (p.returned != p.ban)
            c.execKept(u"UPDATE TCHULGOD2 SET E_BAN = :B WHERE E_ONOSN = :K"_s, {{u":B"_s, p.returned}, {u":K"_s, it.key()}});
    }
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        Line &l = it.value();
        // A line counts at least its own whole returns and every set any part touched; a count
        // above its quantity refuses the rewrite.
        const qint64 ban = std::max(l.returned, setsTouched.value(l.serial));
        if (ban > 0 && ban > l.qty)
            return refuse(LinesGone, u"[%1] 반품된 수량보다 적을 수 없습니다."_s.arg(it.key()));
        if (ban != l.ban)
            c.execKept(u"UPDATE TCHULGOD SET E_BAN = :B WHERE E_ONOSN = :K"_s, {{u":B"_s, ban}, {u":K"_s, it.key()}});
    }
    return {};
}

// After a return is rewritten: its lines' exchanged quantities as the
// stored releases say.
Outcome returnExchanged(const Connection &c, const QString &ono)
{
    // F_BAN and F_GABAN are recomputed from the stored releases because the rewrite wrote them as
    // zero.
    struct Line
    {
        qint64 qty, ban, gaban, released = 0, requested = 0;
    };
    QHash<QString, Line> lines;
    for (const QVariantMap &r : c.rows(u"SELECT F_ONOSN, F_QTY, F_BAN, F_GABAN FROM TBANPUMD WHERE F_ONO = :O"_s, {{u":O"_s, ono}}))
        lines.insert(str(r, u"F_ONOSN"_s), {whole(r, u"F_QTY"_s), whole(r, u"F_BAN"_s), whole(r, u"F_GABAN"_s)});
    // Exchanges are release lines of origin 3. They are split by their header's request flag,
    // matching exchangeBooking: requests raise F_GABAN, releases F_BAN.
    for (const QVariantMap &r : c.rows(u"SELECT D.F_ONOSN, H.E_RE_YN, SUM(D.E_QTY) Q FROM TCHULGOD D JOIN TCHULGOH H ON (H.E_ONO = D.E_ONO) "
                                         "WHERE D.F_ONOSN >= :LO AND D.F_ONOSN <= :HI AND D.E_CHAR = '3' GROUP BY D.F_ONOSN, H.E_RE_YN"_s,
                                       keyRange(ono))) {
        const QString key = str(r, u"F_ONOSN"_s);
        if (!lines.contains(key))
            return refuse(LinesGone, u"교환이 이루어져 삭제할수 없습니다. [%1]"_s.arg(key));
        (str(r, u"E_RE_YN"_s) == QLatin1String("Y") ? lines[key].requested : lines[key].released) += whole(r, u"Q"_s);
    }
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const Line &l = it.value();
        // A rewrite may not lower a line below what was already exchanged from it.
        if (l.released + l.requested > 0 && l.released + l.requested > l.qty)
            return refuse(LinesGone, u"[%1] 교환된 수량보다 적을 수 없습니다."_s.arg(it.key()));
        if (l.released != l.ban || l.requested != l.gaban)
            c.execKept(u"UPDATE TBANPUMD SET F_BAN = :B, F_GABAN = :G WHERE F_ONOSN = :K"_s,
                       {{u":B"_s, l.released}, {u":G"_s, l.requested}, {u":K"_s, it.key()}});
    }
    return {};
}

Outcome linesIn(const Connection &c, const Family &f, const QString &ono)
{
    // Lines stored after linesOut took the old ones out are applied under the header lock, with
    // totals summed in the same pass.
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
    const Params o{{u":O"_s, ono}};
    // The kept parts are dropped and rebuilt from the current set compositions. Rebuilt parts
    // start with E_BAN 0, which releaseReturned then restores from the stored returns.
    c.execKept(u"DELETE FROM TCHULGOD2 WHERE E_ONO = :O"_s, o);
    const auto sets = components(c, u"SELECT E_GCODE FROM TCHULGOD WHERE E_ONO = :O"_s, o);
    for (const QVariantMap &line : lines) {
        const QString code = str(line, u"E_GCODE"_s);
        if (sets.contains(code) && !writeParts(c, ono, line, sets[code]))
            return refuse(TooMany, u"[%1] 세트 구성이 너무 많습니다."_s.arg(code));
    }
    return releaseReturned(c, ono);
}

// The adjustment lines of a number (one line when `seq` > 0), held against
// every other procedure on them; each moves its location's stock by sign.
Outcome adjust(const Connection &c, const QString &ono, int seq, int sign, bool remove)
{
    Ledger::serialize(c);
    Params p{{u":O"_s, ono}};
    // Without a serial, every line of the number is affected.
    QString where = u"M_ONO = :O"_s;
    if (seq > 0) {
        where += u" AND M_SERIALNO = :S"_s;
        p.insert(u":S"_s, seq);
    }
    // The self-update locks the adjustment lines, and its count tells whether any exist.
    if (c.execKept(u"UPDATE TMODIFY SET M_QTY = M_QTY WHERE "_s + where, p) == 0)
        return seq > 0 ? refuse(NoSuchDocument, u"[%1-%2] 조정 자료가 존재하지 않습니다."_s.arg(ono).arg(seq))
                       : refuse(NoSuchDocument, u"[%1] 조정 자료가 존재하지 않습니다."_s.arg(ono));
    // A line marked virtual moves the virtual bucket; every other line moves stock on hand. sign 1
    // applies and -1 reverses.
    for (const QVariantMap &l : c.rows(u"SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, M_GRADE, M_VIRTUAL, M_QTY FROM TMODIFY WHERE "_s + where, p))
        Ledger::move(c, str(l, u"M_CENTER"_s), {str(l, u"M_GCODE"_s), str(l, u"M_TYPE1"_s), str(l, u"M_TYPE2"_s)}, str(l, u"M_GRADE"_s),
                     sign * whole(l, u"M_QTY"_s), str(l, u"M_VIRTUAL"_s) == QLatin1String("Y") ? Ledger::Bucket::Virtual : Ledger::Bucket::OnHand);
    if (remove)
        c.execKept(u"DELETE FROM TMODIFY WHERE "_s + where, p);
    return {};
}

// Receipts of head office's shipments: what a TSTOCK line still has in transit.
const Ledger::Booking kReceived{u"TSTOCK"_s, u"S_ONOSN"_s, u"S_IQTY"_s, u"S_QTY - S_IQTY"_s};

Outcome receiptsIn(const Connection &c, const QString &batch)
{
    Ledger::serialize(c);
    const Params b{{u":B"_s, batch}};
    // The LEFT JOIN keeps staged rows whose shipment line is missing; their empty S_CENTER is
    // refused below.
    const QList<QVariantMap> staged = c.rows(
        u"SELECT G.G_SERIALNO, G.G_DATE, G.G_CENTER, G.G_QTY, G.D_ONOSN, G.G_RMK, G.IN_USER, S.S_CENTER, S.S_GCODE, S.S_TYPE1, "
          "S.S_TYPE2, S.S_GRADE FROM TEMP_CHULGO G LEFT JOIN TSTOCK S ON (S.S_ONOSN = G.D_ONOSN) WHERE G.G_ONO = :B ORDER BY G.G_SERIALNO"_s,
        b);
    if (staged.isEmpty())
        return refuse(NoSuchDocument, u"[%1] 입고할 자료가 없습니다."_s.arg(batch));
    // Lines are numbered with three digits, so one receipt holds at most 999.
    if (staged.size() > 999)
        return refuse(TooMany, u"한 번에 999건까지 입고할 수 있습니다."_s);
    // The first staged row's date dates the whole batch, which gets a single number.
    const QString date = str(staged.first(), u"G_DATE"_s);
    if (!isDay(date))
        return refuse(BadArgument, u"일자가 올바르지 않습니다. [%1]"_s.arg(date));
    const QString ono = drawNumber(c, u"R"_s, u"JG"_s, u"TJIPGO"_s, u"J_ONO"_s, date);
    if (ono.isEmpty())
        return refuse(TooMany, u"입고번호가 모두 사용되었습니다. [%1]"_s.arg(date));
    Inserter insertLine(c, u"TJIPGO"_s, true);
    int serial = 0;
    for (const QVariantMap &g : staged) {
        const QString key = str(g, u"D_ONOSN"_s);
        const qint64 qty = whole(g, u"G_QTY"_s);
        if (qty <= 0)
            return refuse(BadQuantity, u"[%1] 수량을 정확히 입력하세요."_s.arg(key));
        // the line's own center and product, never what was staged for it
        const QString center = str(g, u"S_CENTER"_s);
        if (center.isEmpty() || center != str(g, u"G_CENTER"_s))
            return refuse(NotEnoughLeft, u"[%1] 주문출고내역이 없습니다."_s.arg(key));
        // Booking raises S_IQTY. It is refused when more would be received than the shipment line
        // still has open.
        if (!Ledger::book(c, kReceived, key, qty))
            return refuse(NotEnoughLeft, u"[%1] 미입고된 수량보다 입고하는 수량이 많습니다."_s.arg(key));
        const Ledger::Product product{str(g, u"S_GCODE"_s), str(g, u"S_TYPE1"_s), str(g, u"S_TYPE2"_s)};
        const QString grade = str(g, u"S_GRADE"_s);
        // A receipt moves goods from 적송 to the shelf: what the center has
        // not got in transit was never shipped to it as far as its stock
        // knows, and is not received (적송 never goes below zero).
        if (Ledger::balance(c, center, product, grade, Ledger::Bucket::InTransit) < qty)
            return refuse(NotEnoughLeft, u"[%1] 적송 재고보다 입고하는 수량이 많습니다."_s.arg(key));
        Ledger::move(c, center, product, grade, -qty, Ledger::Bucket::InTransit);
        Ledger::move(c, center, product, grade, qty);
        // The serial counts only the lines written, so it matches their order in the receipt.
        ++serial;
        insertLine({{u"J_ONO"_s, ono},
                    {u"J_SERIALNO"_s, serial},
                    {u"J_ONOSN"_s, ono + Helpers::ZeroPad(serial, 3)},
                    {u"J_DATE"_s, date},
                    {u"J_CENTER"_s, center},
                    {u"J_GCODE"_s, product.code},
                    {u"J_TYPE1"_s, product.type1},
                    {u"J_TYPE2"_s, product.type2},
                    {u"J_GRADE"_s, grade},
                    {u"J_QTY"_s, qty},
                    {u"J_RMK"_s, str(g, u"G_RMK"_s)},
                    {u"S_ONOSN"_s, key},
                    {u"IN_USER"_s, str(g, u"IN_USER"_s)}});
    }
    c.execKept(u"DELETE FROM TEMP_CHULGO WHERE G_ONO = :B"_s, b);
    return {};
}

Outcome receiptOut(const Connection &c, const QString &ono, int serial)
{
    Ledger::serialize(c);
    const Params p{{u":O"_s, ono}, {u":S"_s, serial}};
    const QVariantList l = c.rowKept(u"SELECT J_CENTER, J_GCODE, J_TYPE1, J_TYPE2, J_GRADE, J_QTY, S_ONOSN FROM TJIPGO "
                                       "WHERE J_ONO = :O AND J_SERIALNO = :S"_s,
                                     p);
    // A line that vanished between the read and the delete is refused like a missing one.
    if (l.isEmpty() || c.execKept(u"DELETE FROM TJIPGO WHERE J_ONO = :O AND J_SERIALNO = :S"_s, p) == 0)
        return refuse(NoSuchDocument, u"[%1-%2] 입고 자료가 존재하지 않습니다."_s.arg(ono).arg(serial));
    const qint64 qty = l.value(5).toLongLong();
    const QString key = l.value(6).toString().trimmed();
    // Booking the negative quantity gives back what the receipt took from the shipment line.
    if (!Ledger::book(c, kReceived, key, -qty))
        return refuse(NotEnoughLeft, u"[%1] 주문출고내역이 없습니다."_s.arg(key));
    const QString center = l.value(0).toString().trimmed(), grade = l.value(4).toString().trimmed();
    const Ledger::Product product{l.value(1).toString().trimmed(), l.value(2).toString().trimmed(), l.value(3).toString().trimmed()};
    // The reversal takes the quantity off the shelf and returns it to in transit, without checking
    // the shelf balance first.
    Ledger::move(c, center, product, grade, -qty);
    Ledger::move(c, center, product, grade, qty, Ledger::Bucket::InTransit);
    return {};
}

} // namespace

Outcome PR_JIPGOIN(const Connection &c, const QString &batch) { return receiptsIn(c, batch); }
Outcome PR_JIPGODEL(const Connection &c, const QString &ono, int serial) { return receiptOut(c, ono, serial); }

Outcome PR_MODIN(const Connection &c, const QString &ono) { return adjust(c, ono, 0, 1, false); }
// Deletion reverses the stock moves and then removes the lines.
Outcome PR_MODDEL(const Connection &c, const QString &ono) { return adjust(c, ono, 0, -1, true); }
Outcome PR_MODDEL_PART(const Connection &c, const QString &ono, int seq)
{
    // A sequence of 0 or less is refused because adjust treats 0 as the whole document.
    if (seq <= 0)
        return refuse(BadArgument, u"[%1-%2] 조정 자료가 존재하지 않습니다."_s.arg(ono).arg(seq));
    return adjust(c, ono, seq, -1, true);
}

QString partKey(const QString &ono, int serial, int sub)
{
    // Serials run from 1 to 1295 as two base-36 digits and parts from 1 to 26 as A-Z. Example:
    // serial 37, part 3 gives ono + "11C". Because part keys end in a letter, they stay distinct
    // from line keys, which end in three digits.
    if (serial < 1 || serial > 36 * 36 - 1 || sub < 1 || sub > 26)
        return {};
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return ono + QLatin1Char(digits[serial / 36]) + QLatin1Char(digits[serial % 36]) + QLatin1Char(char('A' + sub - 1));
}

Outcome PR_CHULIN(const Connection &c, const QString &batch) { return releaseIn(c, batch); }
Outcome PR_BANIN(const Connection &c, const QString &batch) { return returnsIn(c, batch); }

Outcome PR_ORDERIN(const Connection &c, const QString &date, const QString &center, const QString &user)
{
    // Only the date and the center are checked; nothing is written.
    Q_UNUSED(user);
    if (!isDay(date))
        return refuse(BadArgument, u"일자가 올바르지 않습니다. [%1]"_s.arg(date));
    if (center.trimmed().isEmpty() || c.scalar(u"SELECT COUNT(*) FROM CENTER WHERE C_CODE = :C"_s, {{u":C"_s, center}}).toInt() == 0)
        return refuse(BadArgument, u"센터가 존재하지 않습니다. [%1]"_s.arg(center));
    return {};
}

// Deleting needs choice 3 and removes the whole document. The I-variants take lines out with
// choice 1 or apply the lines stored since.
Outcome PR_CHULDEL(const Connection &c, const QString &ono, const QString &choice) { return remove(c, releases(), ono, choice); }
Outcome PR_BANDEL(const Connection &c, const QString &ono, const QString &choice) { return remove(c, returns(), ono, choice); }
Outcome PR_ICHULDEL(const Connection &c, const QString &ono, const QString &choice) { return linesOut(c, releases(), ono, choice); }
Outcome PR_IBANDEL(const Connection &c, const QString &ono, const QString &choice) { return linesOut(c, returns(), ono, choice); }
Outcome PR_ICHULIN(const Connection &c, const QString &ono) { return linesIn(c, releases(), ono); }
Outcome PR_IBANIN(const Connection &c, const QString &ono) { return linesIn(c, returns(), ono); }

} // namespace Procedures
