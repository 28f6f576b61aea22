// The stock ledger as a property, on both engines: seeded random runs of
// releases (direct, requested, partial), returns (good, defective, set
// parts, exchanges released again), editor rewrites and deletes, stock
// adjustments (own and virtual, signed, rewritten, lines deleted) and
// receipts of head office's shipments (partial, deleted), through the
// screens' rules; after every step the stock is the opening plus what the
// stored documents did (on hand, virtual and in transit), every processed
// quantity is what the lines booking it add up to (never above its line),
// every document's totals its lines', nothing is left staged, and the
// movement of a period ending today closes at the current stock row by row. Again with several workstations at once on the
// same lines: refusals are allowed, errors are not. A failure prints its seed.
#include "core/rowsmodel.h"
#include "orders/receivinglogic.h"
#include "stock/adjustlogic.h"
#include "stockchecks.h"
#include "schema/schema.h"
#include "stock/moveeditlogic.h"
#include "stock/movelogic.h"
#include "stockfixture.h"
#include "testdb.h"
#include "workstations.h"

#include <QMutex>
#include <QSqlQuery>
#include <QtTest>
#include <random>

using namespace StockFixture;
using MoveLogic::Side;

namespace {

using Balances = QMap<QString, qint64>; // "loc|code|t1|t2|grade" -> quantity

// Reads every stock row into two keys per row: location, code and the two type fields joined by
// "|", then "|" for the M_AQTY quantity or "|B" for the M_BQTY quantity. Rows sharing a key add
// up. This snapshot is the opening that violations compares against, and it is taken again for the
// live stock after each step.
Balances stockOf(const Connection &c)
{
    Balances b;
    QSqlQuery q = c.exec(u"SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, M_AQTY, M_BQTY FROM TCURJEGO"_s);
    while (q.next()) {
        const QString k = QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join(u"|"_s);
        b[k + u"|"_s] += q.value(4).toLongLong();
        b[k + u"|B"_s] += q.value(5).toLongLong();
    }
    return b;
}

// Adds column 1 up under the text of column 0, so several lines booking the same key sum into one
// entry. A NULL key reads as an empty string and collects there.
QMap<QString, qint64> sums(const Connection &c, const QString &sql)
{
    QMap<QString, qint64> m;
    QSqlQuery q = c.exec(sql);
    while (q.next())
        m[q.value(0).toString()] += q.value(1).toLongLong();
    return m;
}

// What is wrong with the ledger, or empty.
QString violations(const Connection &c, const Balances &opening)
{
    // Collects one message per broken rule; they are joined with newlines at the end, so an empty
    // result means every check held.
    QStringList out;
    // stock = opening + what the stored documents did
    Balances expected = opening;
    // Keys each row by its first four columns, trimmed, plus the grade. Only "B" is kept as a
    // grade, anything else becomes empty. Column 5 is the signed quantity. Example: a release line
    // of 3 of 10001 with no grade from location 0001 adds -3 to "0001|10001|||".
    const auto add = [&c](Balances &b, const char *sql) {
        QSqlQuery q = c.exec(QString::fromUtf8(sql));
        while (q.next()) {
            QStringList k;
            for (int i = 0; i < 4; ++i)
                k << q.value(i).toString().trimmed();
            k << (q.value(4).toString().trimmed() == QLatin1String("B") ? u"B"_s : u""_s);
            b[k.join(u"|"_s)] += q.value(5).toLongLong();
        }
    };
    // The stored documents that move stock: release lines subtract, which is why E_QTY is negated,
    // while return lines, non-virtual adjustments and receipts add. One return document number is
    // left out here and again in the totals check further down.
    for (const char *sql : {"SELECT H.E_STOCK, D.E_GCODE, D.E_TYPE1, D.E_TYPE2, COALESCE(D.E_GRADE, ''), -D.E_QTY FROM TCHULGOD D JOIN TCHULGOH H ON (H.E_ONO = D.E_ONO)",
                            "SELECT H.F_STOCK, D.F_GCODE, D.F_TYPE1, D.F_TYPE2, COALESCE(D.F_GRADE, ''), D.F_QTY FROM TBANPUMD D JOIN TBANPUMH H ON (H.F_ONO = D.F_ONO) "
                            "WHERE H.F_ONO <> 'B2612010001'",
                            "SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, COALESCE(M_GRADE, ''), M_QTY FROM TMODIFY WHERE COALESCE(M_VIRTUAL, '') <> 'Y'",
                            "SELECT J_CENTER, J_GCODE, J_TYPE1, J_TYPE2, COALESCE(J_GRADE, ''), J_QTY FROM TJIPGO"})
        add(expected, sql);
    // Walks the union of both key sets. A key missing on one side reads as 0 there, so a balance
    // with no documents behind it is reported too. Example: expected 5 and no stock row gives
    // "stock k: 0, documents say 5".
    const auto compare = [&out](const char *what, const Balances &expected, const Balances &actual) {
        QSet<QString> keys(expected.keyBegin(), expected.keyEnd());
        for (auto it = actual.cbegin(); it != actual.cend(); ++it)
            keys.insert(it.key());
        for (const QString &k : keys)
            if (expected.value(k) != actual.value(k))
                out << u"%1 %2: %3, documents say %4"_s.arg(QString::fromUtf8(what), k).arg(actual.value(k)).arg(expected.value(k));
    };
    compare("stock", expected, stockOf(c));
    // virtual stock is what the virtual adjustments did; in transit what head office shipped and is not received
    Balances virtualExpected, virtualActual, transitExpected, transitActual;
    // Virtual stock is checked apart from own stock: only adjustments flagged 'Y' feed it, and the
    // stock row keeps it in M_M_AQTY and M_M_BQTY.
    add(virtualExpected, "SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, COALESCE(M_GRADE, ''), M_QTY FROM TMODIFY WHERE M_VIRTUAL = 'Y'");
    add(virtualActual, "SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, '', M_M_AQTY FROM TCURJEGO");
    add(virtualActual, "SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, 'B', M_M_BQTY FROM TCURJEGO");
    // In transit is each shipment line's shipped quantity less what it received, compared with
    // M_JAQTY and M_JBQTY.
    add(transitExpected, "SELECT S_CENTER, S_GCODE, S_TYPE1, S_TYPE2, COALESCE(S_GRADE, ''), S_QTY - S_IQTY FROM TSTOCK");
    add(transitActual, "SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, '', M_JAQTY FROM TCURJEGO");
    add(transitActual, "SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, 'B', M_JBQTY FROM TCURJEGO");
    // Zero balances are dropped from all four maps before they are compared.
    for (Balances *b : {&virtualExpected, &virtualActual, &transitExpected, &transitActual})
        b->removeIf([](const auto &it) { return it.value() == 0; });
    compare("virtual", virtualExpected, virtualActual);
    compare("in transit", transitExpected, transitActual);
    // what a shipment line received is its receipt lines, never more than shipped
    {
        // Each shipment line's stored S_IQTY must equal the sum of the receipt lines pointing at
        // it. Only stored lines are walked, so the check runs from the shipment side.
        const QMap<QString, qint64> stored = sums(c, u"SELECT S_ONOSN, S_IQTY FROM TSTOCK"_s),
                                    booked = sums(c, u"SELECT S_ONOSN, J_QTY FROM TJIPGO"_s);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (it.value() != booked.value(it.key()))
                out << u"S_IQTY of %1: %2, its receipts %3"_s.arg(it.key()).arg(it.value()).arg(booked.value(it.key()));
        // A negative remainder means a shipment line received more than it was shipped.
        for (const auto &[key, left] : sums(c, u"SELECT S_ONOSN, S_QTY - S_IQTY FROM TSTOCK"_s).asKeyValueRange())
            if (left < 0)
                out << u"%1 received beyond what was shipped"_s.arg(key);
    }
    // the movement of a period ending today closes at the current stock, each row adding up
    for (bool merged : {false, true}) {
        // Run once without and once with merging. The closing check uses a fixed start, and the
        // movement check runs from a fixed start to today.
        out << StockChecks::closingDiffers(c, u"20261101"_s, merged);
        out << StockChecks::unbalanced(StockChecks::movement(c, u"20261201"_s, QDate::currentDate().toString(u"yyyyMMdd"_s), merged));
    }

    // each processed column is what its lines add up to
    const struct
    {
        // One row per processed column: the name used in messages, a query for the stored value
        // per line key, and a query adding up the document lines that should make that value. In
        // the queries, E_CHAR picks which table's key a release line books against, and E_RE_YN
        // 'Y' (a request) sends it to the G columns instead of the O columns.
        const char *name, *stored, *booked;
    } columns[] = {
        {"D_OQTY", "SELECT D_ONOSN, D_OQTY FROM SSODT",
         "SELECT D.D_ONOSN, D.E_QTY FROM TCHULGOD D JOIN TCHULGOH H ON (H.E_ONO = D.E_ONO) WHERE D.E_CHAR = '1' AND COALESCE(H.E_RE_YN, '') <> 'Y'"},
        {"D_GQTY", "SELECT D_ONOSN, D_GQTY FROM SSODT",
         "SELECT D.D_ONOSN, D.E_QTY FROM TCHULGOD D JOIN TCHULGOH H ON (H.E_ONO = D.E_ONO) WHERE D.E_CHAR = '1' AND H.E_RE_YN = 'Y'"},
        {"D_BQTY", "SELECT D_ONOSN, D_BQTY FROM SSODT", "SELECT D_ONOSN, E_BAN FROM TCHULGOD WHERE COALESCE(D_ONOSN, '') <> ''"},
        {"T_OQTY", "SELECT T_ONOSN, T_OQTY FROM TDAECHAI2",
         "SELECT D.T_ONOSN, D.E_QTY FROM TCHULGOD D JOIN TCHULGOH H ON (H.E_ONO = D.E_ONO) WHERE D.E_CHAR = '2' AND COALESCE(H.E_RE_YN, '') <> 'Y'"},
        {"T_GAQTY", "SELECT T_ONOSN, T_GAQTY FROM TDAECHAI2",
         "SELECT D.T_ONOSN, D.E_QTY FROM TCHULGOD D JOIN TCHULGOH H ON (H.E_ONO = D.E_ONO) WHERE D.E_CHAR = '2' AND H.E_RE_YN = 'Y'"},
        {"F_BAN", "SELECT F_ONOSN, F_BAN FROM TBANPUMD",
         "SELECT D.F_ONOSN, D.E_QTY FROM TCHULGOD D JOIN TCHULGOH H ON (H.E_ONO = D.E_ONO) WHERE D.E_CHAR = '3' AND COALESCE(H.E_RE_YN, '') <> 'Y'"},
        {"F_GABAN", "SELECT F_ONOSN, F_GABAN FROM TBANPUMD",
         "SELECT D.F_ONOSN, D.E_QTY FROM TCHULGOD D JOIN TCHULGOH H ON (H.E_ONO = D.E_ONO) WHERE D.E_CHAR = '3' AND H.E_RE_YN = 'Y'"},
        {"E_BAN (lines without parts)",
         "SELECT E_ONOSN, E_BAN FROM TCHULGOD L WHERE NOT EXISTS (SELECT 1 FROM TCHULGOD2 P WHERE P.E_ONO = L.E_ONO AND P.E_SERIALNO = L.E_SERIALNO)",
         "SELECT R.E_ONOSN, R.F_QTY FROM TBANPUMD R WHERE R.F_CHAR = '1' AND NOT EXISTS (SELECT 1 FROM TCHULGOD L JOIN TCHULGOD2 P "
         "ON (P.E_ONO = L.E_ONO AND P.E_SERIALNO = L.E_SERIALNO) WHERE L.E_ONOSN = R.E_ONOSN)"},
        {"E_BAN (parts)", "SELECT E_ONOSN, E_BAN FROM TCHULGOD2",
         "SELECT P.E_ONOSN, R.F_QTY * P.E_QTY / L.E_QTY FROM TBANPUMD R JOIN TCHULGOD L ON (L.E_ONOSN = R.E_ONOSN) "
         "JOIN TCHULGOD2 P ON (P.E_ONO = L.E_ONO AND P.E_SERIALNO = L.E_SERIALNO) WHERE R.F_CHAR = '1' "
         "UNION ALL SELECT E_ONOSN, F_QTY FROM TBANPUMD WHERE F_CHAR = '2'"},
    };
    // Checks both ways. Every stored value must equal its lines' sum, and every non-empty key that
    // lines book must still have its stored row; lines with no key sum under the empty string and
    // are skipped.
    for (const auto &col : columns) {
        const QMap<QString, qint64> stored = sums(c, QString::fromUtf8(col.stored)), booked = sums(c, QString::fromUtf8(col.booked));
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (it.value() != booked.value(it.key()))
                out << u"%1 of %2: %3, its lines %4"_s.arg(QString::fromUtf8(col.name), it.key()).arg(it.value()).arg(booked.value(it.key()));
        for (auto it = booked.cbegin(); it != booked.cend(); ++it)
            if (!it.key().isEmpty() && !stored.contains(it.key()))
                out << u"%1 booked on %2, which is gone"_s.arg(QString::fromUtf8(col.name), it.key());
    }
    // a set line counts every set a part of it went back from
    QSqlQuery sets = c.exec(u"SELECT L.E_ONOSN, L.E_BAN, MAX((P.E_BAN * L.E_QTY + P.E_QTY - 1) / P.E_QTY) FROM TCHULGOD L "
                              "JOIN TCHULGOD2 P ON (P.E_ONO = L.E_ONO AND P.E_SERIALNO = L.E_SERIALNO) WHERE P.E_QTY > 0 GROUP BY L.E_ONOSN, L.E_BAN"_s);
    // For a set line, each part's returned quantity is converted back to sets by dividing with
    // rounding up, and the line's E_BAN must equal the largest of these. Example: 2 sets, part
    // line quantity 6 (3 per set), 4 parts back: (4*2+6-1)/6 = 13/6 = 2 sets.
    while (sets.next())
        if (sets.value(1).toLongLong() != sets.value(2).toLongLong())
            out << u"set line %1: E_BAN %2, its parts %3"_s.arg(sets.value(0).toString()).arg(sets.value(1).toLongLong()).arg(sets.value(2).toLongLong());
    // never above the line
    for (const char *sql : {"SELECT D_ONOSN, D_QTY - D_GQTY - D_CQTY - D_DQTY - D_OQTY FROM SSODT", "SELECT T_ONOSN, T_QTY - T_GAQTY - T_OQTY FROM TDAECHAI2",
                            "SELECT F_ONOSN, F_QTY - F_GABAN - F_BAN FROM TBANPUMD WHERE F_QTY > 0", "SELECT E_ONOSN, E_QTY - E_BAN FROM TCHULGOD WHERE E_QTY > 0",
                            "SELECT E_ONOSN, E_QTY - E_BAN FROM TCHULGOD2 WHERE E_QTY > 0", "SELECT D_ONOSN, D_QTY - D_BQTY FROM SSODT"})
        for (const auto &[key, left] : sums(c, QString::fromUtf8(sql)).asKeyValueRange())
            if (left < 0)
                out << u"%1: %2 below nothing (%3)"_s.arg(key).arg(left).arg(QString::fromUtf8(sql).section(QLatin1Char(' '), 1, 1));
    // totals are the lines'
    for (const char *sql : {"SELECT H.E_ONO, H.E_TQTY - SUM(D.E_QTY) FROM TCHULGOH H JOIN TCHULGOD D ON (D.E_ONO = H.E_ONO) GROUP BY H.E_ONO, H.E_TQTY",
                            "SELECT H.E_ONO, CAST(ROUND(H.E_TAMT - SUM(D.E_AMOUNT)) AS INTEGER) FROM TCHULGOH H JOIN TCHULGOD D ON (D.E_ONO = H.E_ONO) GROUP BY H.E_ONO, H.E_TAMT",
                            "SELECT H.F_ONO, H.F_TQTY - SUM(D.F_QTY) FROM TBANPUMH H JOIN TBANPUMD D ON (D.F_ONO = H.F_ONO) WHERE H.F_ONO <> 'B2612010001' GROUP BY H.F_ONO, H.F_TQTY"})
        for (const auto &[key, diff] : sums(c, QString::fromUtf8(sql)).asKeyValueRange())
            if (diff != 0)
                out << u"totals of %1 differ from its lines by %2"_s.arg(key).arg(diff);
    // After a step nothing may remain in the staging table; the count only produces a message when
    // it is not zero.
    if (const int staged = c.scalar(u"SELECT COUNT(*) FROM TEMP_CHULGO"_s).toInt())
        out << u"%1 staged rows left"_s.arg(staged);
    return out.join(u"\n"_s);
}

// More sale lines: two members, plain products and the set.
void moreSales(const Connection &c)
{
    for (int n = 2; n <= 4; ++n) {
        const QString ono = u"261201000%1"_s.arg(n);
        insert(c, u"SSOMT"_s, {{u"O_ONO"_s, ono}, {u"O_DNO"_s, n % 2 ? u"10001"_s : u"10002"_s}, {u"O_DNAME"_s, u"회원"_s}, {u"O_ACCNO"_s, u""_s},
                               {u"O_ACCNAME"_s, u""_s}, {u"O_CENCODE"_s, u"0001"_s}, {u"O_CENNAME"_s, u"강남센터"_s}, {u"O_DATE"_s, u"20261201"_s},
                               {u"O_JUNGDATE"_s, u"20261201"_s}, {u"O_USE"_s, u"1"_s}, {u"O_OUTSTATUS"_s, u"1"_s}, {u"O_ACCCHECK"_s, n == 3 ? u"2"_s : u"1"_s},
                               {u"O_SELLGUBUN"_s, u"1"_s}, {u"O_OFF"_s, u"0"_s}});
        // The serial restarts at 0 for each sale and is incremented before use, so it runs 1 to 3.
        int sn = 0;
        for (const char *code : {"10001", "10002", "90001"})
            insert(c, u"SSODT"_s, {{u"D_ONO"_s, ono}, {u"D_SERIALNO"_s, ++sn}, {u"D_ONOSN"_s, ono + u"00%1"_s.arg(sn)}, {u"D_GCODE"_s, QString::fromUtf8(code)},
                                   {u"D_GNAME"_s, u"상품"_s}, {u"D_TYPE1"_s, u""_s}, {u"D_TYPE2"_s, u""_s}, {u"D_VATYN"_s, u"Y"_s},
                                   {u"D_QTY"_s, 3 + n}, {u"D_PRICE"_s, 1000 * sn}, {u"D_AMOUNT"_s, 1000 * sn * (3 + n)}, {u"D_PV"_s, 10}, {u"D_BV"_s, 10}});
    }
}

// Head office's shipments still to be received, and the adjustment codes.
void moreStock(const Connection &c)
{
    // The adjustments are emptied before the opening snapshot is taken, because violations adds
    // every stored adjustment on top of that opening.
    c.exec(u"DELETE FROM TMODIFY"_s);
    // Shipment lines, one of them of grade B, that op 13 can later receive in part and op 14 can
    // delete receipts of.
    ship(c, u"H2612010001"_s, 1, u"10001"_s, 12);
    ship(c, u"H2612010001"_s, 2, u"10002"_s, 6, u"B"_s);
    ship(c, u"H2612020001"_s, 1, u"90001"_s, 4);
    // The adjustment code group is replaced with exactly the four codes that op 10 draws for
    // M_GUBUN.
    c.exec(u"DELETE FROM TETCCOD WHERE Q_GCODE = '04'"_s);
    for (const char *code : {"01", "02", "11", "31"})
        insert(c, u"TETCCOD"_s, {{u"Q_GCODE"_s, u"04"_s}, {u"Q_CODE"_s, QString::fromUtf8(code)}, {u"Q_KNAME"_s, QString::fromUtf8(code)}});
}

// An adjustment saved as its editor does: one transaction; an error is a
// failure, a refusing procedure is not.
bool saveAdjustment(Connection &c, const AdjustLogic::Doc &d, bool isNew, QString *what, bool *done)
{
    // A procedure's refusal is caught first and only rolls back, returning true with done left as
    // the caller set it. Any other database error rolls back, appends its text to what and fails
    // the step.
    try {
        c.begin();
        AdjustLogic::write(c, d, isNew, u"10001"_s);
        c.commit();
        *done = true;
    } catch (const ProcedureFailed &) {
        c.rollback();
    } catch (const DbError &e) {
        c.rollback();
        *what += u": "_s + e.text();
        return false;
    }
    return true;
}

// Picks an element with rng() modulo the size. The list must not be empty; every call in this file
// passes either a fixed list or one checked beforehand.
template <typename T>
const T &pick(std::mt19937 &rng, const QList<T> &l)
{
    return l.at(int(rng() % l.size()));
}

// One random step of adjustments and receipts (op 10 to 14).
bool stockStep(Connection &c, std::mt19937 &rng, int op, QString *what, bool *done)
{
    // The distinct adjustment numbers in sorted order, so the same seed picks the same document.
    const auto adjustments = [&] {
        QStringList l;
        QSqlQuery q = c.exec(u"SELECT DISTINCT M_ONO FROM TMODIFY ORDER BY M_ONO"_s);
        while (q.next())
            l << q.value(0).toString();
        return l;
    };
    // Builds a random adjustment line: one of three products, a signed quantity from -3 to 5,
    // grade B about half the time. The line is repriced after the quantity is set so its amount
    // follows the quantity.
    const auto line = [&](int serial) {
        AdjustLogic::Line l = AdjustLogic::newLine({});
        l.serial = serial;
        MoveEdit::loadProduct(c, l, pick(rng, QList<QString>{u"10001"_s, u"10002"_s, u"90001"_s}), u"2"_s);
        l.qty = pick(rng, QList<qint64>{-3, -1, 1, 2, 5});
        l.typed = true;
        l.grade = rng() % 2 ? u"B"_s : QString();
        MoveEdit::reprice(l);
        return l;
    };
    // Op 10 saves a new adjustment with an empty number. It gets one of three dates and one of the
    // four seeded codes, and is virtual one time in three.
    if (op == 10) {
        AdjustLogic::Doc d;
        d.header = {{u"M_ONO"_s, QString()}, {u"M_DATE"_s, pick(rng, QList<QString>{u"2026/12/02"_s, u"2026/12/10"_s, u"2026/12/13"_s})},
                    {u"M_CENTER"_s, u"0001"_s}, {u"M_GUBUN"_s, pick(rng, QList<QString>{u"01"_s, u"02"_s, u"11"_s, u"31"_s})},
                    {u"M_REASON"_s, u"01"_s}, {u"M_VIRTUAL"_s, rng() % 3 == 0 ? u"Y"_s : QString()}, {u"M_RMK"_s, QString()}};
        // Between 1 and 3 lines, with serials numbered 1 to n.
        for (int n = 1 + int(rng() % 3), k = 1; k <= n; ++k)
            d.lines << line(k);
        *what = u"adjustment of %1 lines"_s.arg(d.lines.size());
        return saveAdjustment(c, d, true, what, done);
    }
    if (op == 11 || op == 12) {
        const QStringList docs = adjustments();
        // An empty table makes the step a no-op: it is neither an error nor counted as done.
        if (docs.isEmpty())
            return true;
        const QString no = pick(rng, docs);
        AdjustLogic::Doc d = AdjustLogic::load(c, no);
        if (d.lines.isEmpty())
            return true;
        if (op == 12) {
            *what = u"deletion of a line of %1"_s.arg(no);
            // Deletes one (number, serial) pair. Only a result with the Error icon fails the step;
            // a refusal just leaves done false.
            const AdjustLogic::Result r = AdjustLogic::remove(c, {{no, pick(rng, d.lines).serial}});
            if (!r.ok && r.icon == AdjustLogic::Result::Icon::Error) {
                *what += u": "_s + r.message;
                return false;
            }
            *done = r.ok;
            return true;
        }
        // Each line, with a one in two chance, gets -2, 1 or 4 and is repriced.
        for (AdjustLogic::Line &l : d.lines)
            if (rng() % 2) {
                l.qty = pick(rng, QList<qint64>{-2, 1, 4});
                MoveEdit::reprice(l);
            }
        // Either appends a line with the next serial after the last one, or drops a random line
        // when there are at least two, so a rewrite never empties the document.
        if (rng() % 2)
            d.lines << line(d.lines.last().serial + 1);
        else if (d.lines.size() > 1)
            d.lines.removeAt(int(rng() % d.lines.size()));
        // One time in three the virtual flag flips. This moves the whole document between own and
        // virtual stock, and violations checks both balances.
        if (rng() % 3 == 0)
            d.header[u"M_VIRTUAL"_s] = d.header.value(u"M_VIRTUAL"_s).toString() == QLatin1String("Y") ? QString() : u"Y"_s;
        *what = u"adjustment rewrite of %1"_s.arg(no);
        return saveAdjustment(c, d, false, what, done);
    }
    // Op 13 receives shipments. It lists pending shipment lines over a wide date range, ticks each
    // with a one in two chance, and takes 1 up to REMAIN_QTY of it. Example: REMAIN_QTY 4 gives 1
    // + rng()%4, which is 1 to 4.
    if (op == 13) {
        const Statement st = ReceivingLogic::pending({{u"edt_SDate1"_s, u"20200101"_s}, {u"edt_SDate2"_s, u"20991231"_s}}, c.dialect(), {});
        const QList<QVariantMap> rows = c.rows(st.sql, st.params);
        if (rows.isEmpty())
            return true;
        QList<ReceivingLogic::Ticked> ticked;
        for (int i = 0; i < rows.size(); ++i)
            if (rng() % 2) {
                QVariantMap v = rows.at(i);
                v[u"IN_QTY"_s] = 1 + qint64(rng() % v.value(u"REMAIN_QTY"_s).toLongLong());
                ticked << ReceivingLogic::Ticked{i, v};
            }
        if (ticked.isEmpty())
            return true;
        *what = u"receipt of %1 lines"_s.arg(ticked.size());
        // Received on the same date the other steps use, with the fixed user 10001.
        const ReceivingLogic::Result r = ReceivingLogic::receive(c, ticked, u"20261213"_s, u"비고"_s, u"10001"_s);
        if (!r.ok && r.icon == ReceivingLogic::Result::Icon::Error) {
            *what += u": "_s + r.message;
            return false;
        }
        *done = r.ok;
        return true;
    }
    // Op 14 deletes one receipt line, picked from the stored lines in sorted order. The number is
    // trimmed before it is passed as the key.
    const QList<QVariantMap> lines = c.rows(u"SELECT J_ONO, J_SERIALNO FROM TJIPGO ORDER BY J_ONO, J_SERIALNO"_s);
    if (lines.isEmpty())
        return true;
    const QVariantMap l = pick(rng, lines);
    *what = u"receipt deletion of %1-%2"_s.arg(l.value(u"J_ONO"_s).toString()).arg(l.value(u"J_SERIALNO"_s).toInt());
    const ReceivingLogic::Result r = ReceivingLogic::remove(c, {{l.value(u"J_ONO"_s).toString().trimmed(), l.value(u"J_SERIALNO"_s).toInt()}});
    if (!r.ok && r.icon == ReceivingLogic::Result::Icon::Error) {
        *what += u": "_s + r.message;
        return false;
    }
    *done = r.ok;
    return true;
}

// One random step through the screens' rules; false on an error (a
// refusal is fine).
bool step(Connection &c, std::mt19937 &rng, QString *what, bool *done = nullptr)
{
    // Criteria matching all three sources over the years 2020 to 2099, so every open sale line is
    // offered.
    const CriteriaValues wide{{u"cb_DateType"_s, u"1"_s}, {u"edt_SDate1"_s, u"20200101"_s}, {u"edt_SDate2"_s, u"20991231"_s},
                              {u"chk_Sale"_s, u"Y"_s},     {u"chk_Exchange"_s, u"Y"_s},    {u"chk_Subst"_s, u"Y"_s}};
    // Options shared by releases, returns and deletes. The date and user match the adjustment and
    // receipt steps.
    MoveLogic::Options o;
    o.date = u"20261213"_s;
    o.parcelTerms = u"P"_s;
    o.user = u"10001"_s;
    o.center = u"0001"_s;
    MoveLogic::Result r;
    // The 15 ops split as: 0-2 release, 3-4 return, 5-6 release rewrite, 7 return rewrite, 8
    // delete, 9 head office confirms, 10-14 stock steps.
    const int op = int(rng() % 15);
    // Stock steps report through their own flag, which is passed on only when the caller gave one.
    if (op >= 10) {
        bool went = false;
        bool ok = stockStep(c, rng, op, what, &went);
        if (done)
            *done = went;
        return ok;
    }
    // Loads the screen's candidate query into a rows model and ticks every row with its index and
    // values.
    const auto candidates = [&](Side side, CriteriaValues v) {
        RowsModel m;
        m.load(c, MoveLogic::candidates(side, v, c.dialect(), {}));
        QList<MoveLogic::Ticked> rows;
        for (int i = 0; i < m.rowCount(); ++i)
            rows << MoveLogic::Ticked{i, m.row(i)};
        return rows;
    };
    // Document numbers of the side in sorted order, with the same return document left out as in
    // the ledger checks.
    const auto documents = [&](Side side) {
        QStringList l;
        QSqlQuery q = c.exec(side == Side::Release ? u"SELECT E_ONO FROM TCHULGOH ORDER BY E_ONO"_s : u"SELECT F_ONO FROM TBANPUMH WHERE F_ONO <> 'B2612010001' ORDER BY F_ONO"_s);
        while (q.next())
            l << q.value(0).toString();
        return l;
    };
    if (op <= 2) {
        // a release of one to three lines, part or all of what is left
        const QList<MoveLogic::Ticked> all = candidates(Side::Release, wide);
        if (all.isEmpty())
            return true;
        QList<MoveLogic::Ticked> ticked;
        // Up to three draws. A row drawn again is skipped, so a row is released at most once per
        // step and fewer lines may go. Each line takes 1 up to D_REMAIN; for example, D_REMAIN 3
        // gives 1 to 3.
        for (int n = 1 + int(rng() % 3); n > 0; --n) {
            MoveLogic::Ticked t = pick(rng, all);
            if (std::any_of(ticked.cbegin(), ticked.cend(), [&](const MoveLogic::Ticked &x) { return x.row == t.row; }))
                continue;
            t.values[u"D_OUTQTY"_s] = 1 + qint64(rng() % t.values.value(u"D_REMAIN"_s).toLongLong());
            ticked << t;
        }
        // One release in three goes to head office.
        o.toHeadOffice = rng() % 3 == 0;
        *what = u"release of %1 lines%2"_s.arg(ticked.size()).arg(o.toHeadOffice ? u" to head office"_s : QString());
        r = MoveLogic::run(c, Side::Release, ticked, o);
    } else if (op <= 4) {
        // a return of a line or a set part, good or defective
        o.setParts = rng() % 3 == 0;
        // The candidates come split into set parts when setParts is on, one time in three.
        const QList<MoveLogic::Ticked> all = candidates(Side::Return, {{u"chk_SetSplit"_s, o.setParts ? u"Y"_s : u""_s}});
        if (all.isEmpty())
            return true;
        MoveLogic::Ticked t = pick(rng, all);
        // Returns 1 up to what is left on the line, defective half the time, under one of three
        // kinds. One return in four goes to head office.
        t.values[u"F_QTY"_s] = 1 + qint64(rng() % t.values.value(u"E_REMAIN"_s).toLongLong());
        t.values[u"F_BAD"_s] = rng() % 2 ? u"Y"_s : u"N"_s;
        o.kind = pick(rng, QList<QString>{u"05"_s, u"06"_s, u"07"_s});
        o.toHeadOffice = rng() % 4 == 0;
        *what = u"return of %1 (%2)"_s.arg(t.values.value(u"E_ONOSN"_s).toString(), o.kind);
        r = MoveLogic::run(c, Side::Return, {t}, o);
    } else if (op <= 7) {
        // a document rewritten: quantities up and down, a line added or removed, a grade changed
        const Side side = op == 7 ? Side::Return : Side::Release;
        const QStringList docs = documents(side);
        if (docs.isEmpty())
            return true;
        // Loads a random document of the side. The prefix gives the field names, so the account is
        // written into the header whichever side it is.
        MoveEdit::Doc d = MoveEdit::load(c, side, pick(rng, docs));
        const QString p = MoveEdit::prefix(side);
        d.header[p + u"ACCNO"_s] = u"50000"_s;
        d.header[p + u"ACCNAME"_s] = u"소비자"_s;
        // Lines locked entirely are skipped, and the rest are changed half the time. The quantity
        // moves by -1, 0 or +1 but never drops below 1 (1 with -1 stays 1). The grade toggles only
        // on unlocked lines.
        for (MoveEdit::Line &l : d.lines) {
            if (MoveEdit::lockOf(side, l) == MoveEdit::Lock::All || rng() % 2)
                continue;
            l.qty = std::max<qint64>(1, l.qty + qint64(rng() % 3) - 1);
            if (MoveEdit::lockOf(side, l) == MoveEdit::Lock::None && rng() % 2)
                l.grade = l.grade == QLatin1String("B") ? u""_s : u"B"_s;
        }
        // One time in three a line of 10001 or 10002 is added with a signed quantity. Otherwise,
        // half the time, a random line is removed when there are at least two, unless the editor's
        // removal rule names a reason to refuse.
        if (rng() % 3 == 0) {
            MoveEdit::Line extra = MoveEdit::newLine(side, d.lines, rng() % 2 ? u"B"_s : u""_s, u"3"_s);
            MoveEdit::loadProduct(c, extra, pick(rng, QList<QString>{u"10001"_s, u"10002"_s}), u"3"_s);
            extra.qty = pick(rng, QList<qint64>{-2, -1, 1, 2, 3});
            d.lines << extra;
        } else if (d.lines.size() > 1 && rng() % 2) {
            const int at = int(rng() % d.lines.size());
            if (MoveEdit::removalRefusal(side, d.lines[at]).isEmpty())
                d.lines.removeAt(at);
        }
        *what = u"rewrite of %1"_s.arg(text(d.header, p + u"ONO"_s));
        // A document that fails the editor's check is not saved, and the step counts as a no-op.
        if (!MoveEdit::check(c, side, d).isEmpty())
            return true; // the dialog would not save it
        r = MoveEdit::save(c, side, d, u"10001"_s);
    } else if (op == 8) {
        // head office confirms a request now and then; a document goes
        const Side side = rng() % 2 ? Side::Release : Side::Return;
        const QStringList docs = documents(side);
        if (docs.isEmpty())
            return true;
        const QString no = pick(rng, docs);
        *what = u"delete of %1"_s.arg(no);
        // Deletes a single document of a random side, with the flag false.
        r = MoveLogic::remove(c, side, {{no, false}});
    } else {
        // Op 9 marks the lowest-numbered unconfirmed request as confirmed, or changes nothing. It
        // calls no MoveLogic function, so r keeps its default.
        c.exec(u"UPDATE TCHULGOH SET E_OUT_YN = 'Y' WHERE E_RE_YN = 'Y' AND E_ONO = (SELECT MIN(E_ONO) FROM TCHULGOH WHERE E_RE_YN = 'Y' AND COALESCE(E_OUT_YN, '') <> 'Y')"_s);
        *what = u"head office confirmed a request"_s;
    }
    // Only the Error icon fails the step; any other refusal passes with done false.
    if (!r.ok && r.icon == MoveLogic::Result::Icon::Error) {
        *what += u": "_s + r.message;
        return false;
    }
    if (done)
        *done = r.ok;
    return true;
}

} // namespace

// Random step runs are checked against the ledger rules, first on one connection after every step,
// then with several workstations at once.
class TestLedgerProperty : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // One connection shared by both tests. randomRuns reseeds the fixture in each of its runs.
    Connection c;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        // Makes sure the schema exists before any fixture is seeded.
        Schema::ensure(c);
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void randomRuns_data()
    {
        QTest::addColumn<quint32>("runSeed");
        // NURI_LEDGER_SEED replaces the five fixed seeds with a single "given" row, so a printed
        // failing seed can be run again alone.
        const QByteArray fixed = qgetenv("NURI_LEDGER_SEED");
        if (!fixed.isEmpty()) {
            QTest::newRow("given") << quint32(fixed.toULong());
            return;
        }
        for (quint32 seed : {1u, 7u, 42u, 2026u, 31337u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void randomRuns()
    {
        QFETCH(quint32, runSeed);
        const quint32 seed = runSeed;
        // The fixture must be seeded and extended before the opening is read, because every check
        // is measured from that snapshot.
        StockFixture::seed(c);
        moreSales(c);
        moreStock(c);
        const Balances opening = stockOf(c);
        std::mt19937 rng(seed);
        // The first word of what groups the counts: "adjustment" counts both new adjustments and
        // rewrites, and "receipt" counts both receipts and their deletions.
        QMap<QString, int> done; // what went through, by its first word
        // 90 steps, each checked at once, so a failure names the very step that broke a rule.
        for (int i = 0; i < 90; ++i) {
            QString what;
            bool went = false;
            const bool ok = step(c, rng, &what, &went);
            if (went)
                ++done[what.section(QLatin1Char(' '), 0, 0)];
            // The step must not have failed, and the message carries the seed, step and action so
            // the run can be repeated.
            QVERIFY2(ok, qPrintable(u"seed %1, step %2, %3"_s.arg(seed).arg(i).arg(what)));
            const QString wrong = violations(c, opening);
            QVERIFY2(wrong.isEmpty(), qPrintable(u"seed %1, step %2, after %3:\n%4"_s.arg(seed).arg(i).arg(what, wrong)));
        }
        // the run did each kind of thing, not only refusals
        for (const char *kind : {"release", "return", "rewrite", "delete", "adjustment", "deletion", "receipt"})
            QVERIFY2(done.value(QString::fromUtf8(kind)) > 0, qPrintable(u"seed %1: no %2 went through"_s.arg(seed).arg(QString::fromUtf8(kind))));
    }

    // Four workstations, each with its own connection and seed 1000+w, take 25 steps each.
    // Refusals pass and only errors are gathered; the mutex guards the list because the callbacks
    // run at the same time.
    void workstationsAtOnce()
    {
        StockFixture::seed(c);
        moreSales(c);
        moreStock(c);
        const Balances opening = stockOf(c);
        QStringList errors;
        QMutex lock;
        const int failed = runWorkstations(*db, 4, [&](int w, Connection &own) {
            std::mt19937 rng(1000 + w);
            for (int i = 0; i < 25; ++i) {
                QString what;
                if (!step(own, rng, &what)) {
                    QMutexLocker l(&lock);
                    errors << u"workstation %1 (seed %2), step %3: %4"_s.arg(w).arg(1000 + w).arg(i).arg(what);
                }
            }
        });
        // No workstation may fail, no step may raise an error, and the ledger must hold once all
        // have finished.
        QCOMPARE(failed, 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"\n"_s)));
        const QString wrong = violations(c, opening);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestLedgerProperty)
#include "tst_ledgerproperty.moc"
