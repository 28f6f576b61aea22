#include "procedures.h"

#include "core/database.h"
#include "core/litestream.h"
#include "core/pgstream.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <memory>
#include <vector>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Procedures {

namespace {

// 1 when `target` is `start` itself or lies above it, walking up from `start`
// along `parent` in `table` (keyed by `key`); 0 when either is empty or the
// walk ends without it. UNION drops rows already seen, so a cycle in the
// data ends the walk. Table and column names are the program's own.
int lineContains(const Connection &c, const char *table, const char *key, const char *parent, const QString &start,
                 const QString &target)
{
    if (start.isEmpty() || target.isEmpty())
        return 0;
    if (start == target)
        return 1;
    const int found = c.scalar(QStringLiteral("WITH RECURSIVE UP(NO) AS ("
                                              " SELECT %3 FROM %1 WHERE %2 = :S"
                                              " UNION"
                                              " SELECT T.%3 FROM %1 T JOIN UP ON T.%2 = UP.NO"
                                              ") SELECT COUNT(*) FROM UP WHERE NO = :T")
                                   .arg(QLatin1String(table), QLatin1String(key), QLatin1String(parent)),
                               {{QStringLiteral(":S"), start}, {QStringLiteral(":T"), target}})
                          .toInt();
    return found > 0 ? 1 : 0;
}

// The rows of a read-only statement through the database's own library
// where it can (SQLite's, or libpq streaming on the caller's connection,
// which runs nothing else meanwhile); Qt's driver otherwise. `whole`: all
// of the rows are wanted, so PostgreSQL sends them as one result.
class Rows
{
public:
    Rows(const Connection &c, const QString &sql, const Params &params, bool whole = false)
    {
        if (c.dialect().isSQLite()) {
            m_lite = std::make_unique<LiteStream>();
            if (!m_lite->start(c, sql, params))
                m_lite.reset();
        } else {
            m_pg = std::make_unique<PgStream>();
            if (whole)
                m_pg->startWhole(c, sql, params);
            else
                m_pg->start(c, sql, params);
        }
        if (!m_lite && !m_pg)
            m_query = c.exec(sql, params);
    }
    bool next() { return m_lite ? m_lite->next() : m_pg ? m_pg->next() : m_query.next(); }
    QVariant value(int i) const { return m_lite ? m_lite->value(i) : m_pg ? m_pg->value(i) : m_query.value(i); }
    // valid until the next row
    QByteArrayView text(int i) const
    {
        if (m_lite)
            return m_lite->text(i);
        if (m_pg)
            return m_pg->text(i);
        m_held = m_query.value(i).toString().toUtf8();
        return m_held;
    }

private:
    std::unique_ptr<LiteStream> m_lite;
    std::unique_ptr<PgStream> m_pg;
    QSqlQuery m_query;
    mutable QByteArray m_held;
};

// The whole tree's members as dense indexes in the order read: their
// numbers and recommenders' numbers kept in one block of bytes, found by
// number through an open-addressed table (exact bytes, whatever order the
// server's collation gives them).
class Tree
{
public:
    void add(QByteArrayView no, QByteArrayView parent)
    {
        m_no.push_back(keep(no));
        m_parent.push_back(keep(parent));
    }
    int size() const { return int(m_no.size()); }
    // After the last add(): the table of numbers.
    void index()
    {
        size_t width = 1;
        while (width < m_no.size() * 2 + 1)
            width <<= 1;
        m_mask = width - 1;
        m_slots.assign(width, -1);
        for (int i = 0; i < size(); ++i) {
            size_t h = qHash(no(i)) & m_mask;
            while (m_slots[h] >= 0)
                h = (h + 1) & m_mask;
            m_slots[h] = i;
        }
    }
    int find(QByteArrayView no) const
    {
        if (m_slots.empty())
            return -1;
        for (size_t h = qHash(no) & m_mask; m_slots[h] >= 0; h = (h + 1) & m_mask)
            if (this->no(m_slots[h]) == no)
                return m_slots[h];
        return -1;
    }
    int parentOf(int i) const { return find(view(m_parent[i])); }

private:
    struct Span
    {
        qsizetype at, size;
    };
    Span keep(QByteArrayView v)
    {
        const Span s{m_bytes.size(), v.size()};
        m_bytes.append(v);
        return s;
    }
    QByteArrayView view(Span s) const { return QByteArrayView(m_bytes.constData() + s.at, s.size); }
    QByteArrayView no(int i) const { return view(m_no[i]); }

    QByteArray m_bytes;
    std::vector<Span> m_no, m_parent;
    std::vector<int> m_slots;
    size_t m_mask = 0;
};

} // namespace

int IS_EXIST_LINE_PNO(const Connection &c, const QString &member, const QString &recommender)
{
    // The recommender must not lie in the member's downline.
    return lineContains(c, "DISTRIBU", "D_NO", "P_NO", recommender, member);
}

int IS_EXIST_LINE_CENTER(const Connection &c, const QString &center, const QString &recommendingCenter)
{
    // The recommending center must not lie below the center along C_SNO.
    return lineContains(c, "CENTER", "C_CODE", "C_SNO", recommendingCenter, center);
}

int SALE_CHECK(const Connection &c, const QString &ono, const QString &type)
{
    if (type != QLatin1String("0") && type != QLatin1String("1"))
        return 3;
    const Params key{{QStringLiteral(":O"), ono}};
    const QVariantList h = c.rowKept(QStringLiteral("SELECT O_AMOUNT, O_VAT, O_PV, O_BV, O_CASH, O_BAMOUNT, O_CAMOUNT, O_REST, O_DELIAMT "
                                                    "FROM SSOMT WHERE O_ONO = :O"),
                                     key);
    if (h.isEmpty())
        return 1;
    const QVariantList l = c.rowKept(QStringLiteral("SELECT COALESCE(SUM(D_AMOUNT), 0), "
                                                    "COALESCE(SUM(CASE WHEN D_VATYN = 'Y' AND COALESCE(D_GCODE, '') <> '' THEN D_AMOUNT ELSE 0 END), 0), "
                                                    "COALESCE(SUM(D_PV * D_QTY), 0), COALESCE(SUM(D_BV * D_QTY), 0) FROM SSODT WHERE D_ONO = :O"),
                                     key);
    const QVariantList p = c.rowKept(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN C_TYPE = '1' THEN C_AMOUNT ELSE 0 END), 0), "
                                                    "COALESCE(SUM(CASE WHEN C_TYPE = '2' THEN C_AMOUNT ELSE 0 END), 0), "
                                                    "COALESCE(SUM(CASE WHEN C_TYPE = '3' THEN C_AMOUNT ELSE 0 END), 0), COALESCE(SUM(C_AMOUNT), 0) "
                                                    "FROM SSOCT WHERE C_ONO = :O AND COALESCE(C_DEL, '') <> 'Y' AND COALESCE(C_TYPE, '') <> ''"),
                                     key);
    const double amount = l.value(0).toDouble();
    const double stored[] = {amount,
                             std::trunc(l.value(1).toDouble() / 11.0),
                             l.value(2).toDouble(),
                             l.value(3).toDouble(),
                             p.value(0).toDouble(),
                             p.value(1).toDouble(),
                             p.value(2).toDouble(),
                             amount + h.value(8).toDouble() - p.value(3).toDouble()};
    for (int i = 0; i < 8; ++i)
        if (std::fabs(stored[i] - h.value(i).toDouble()) > 0.01)
            return 2;
    c.execKept(QStringLiteral("UPDATE SSOMT SET O_OUTSTATUS = :S WHERE O_ONO = :O"),
               {{QStringLiteral(":S"), h.value(7).toDouble() <= 0 ? QStringLiteral("1") : QStringLiteral("0")}, {QStringLiteral(":O"), ono}});
    return 0;
}

QList<QVariantMap> MAKE_GRPAMT(const Connection &c, const QString &workstation, const QString &from, const QString &to,
                               const QString &member, const QString &kind, const QString &scope, const QString &country)
{
    Q_UNUSED(workstation);
    Q_UNUSED(kind);
    Q_UNUSED(scope);
    Q_UNUSED(country);
    QList<QVariantMap> rows = downlineLegs(c, from, to, member);
    rows.removeIf([](const QVariantMap &r) { return r.value(QStringLiteral("P_GRPSAMT")).toDouble() == 0 && r.value(QStringLiteral("P_GRPSPV")).toDouble() == 0; });
    for (QVariantMap &r : rows)
        r.remove(QStringLiteral("CYCLE"));
    return rows;
}

QString memberSalesSql()
{
    return QStringLiteral("SELECT B.O_DNO, SUM(A.D_AMOUNT), SUM(A.D_QTY * A.D_PV) FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO) "
                          "WHERE B.O_USE = '1' AND B.O_JUNGDATE >= :F AND B.O_JUNGDATE <= :T");
}

QList<QVariantMap> downlineLegs(const Connection &c, const QString &from, const QString &to, const QString &member, const QStringList &above)
{
    QList<QVariantMap> rows;
    // never P_NO = '': that would list the roots of the tree
    if (member.trimmed().isEmpty() || from > to)
        return rows;
    // The downline with the leg each member belongs to. A member has one
    // recommender, so whatever is reached from `member` leads back up to it:
    // leaving `member` out of the walk ends every cycle, and each member is
    // reached once. The members above it in a tree are not walked into
    // either: a leg that is one of them keeps its own sales only.
    QSet<QString> stops(above.cbegin(), above.cend());
    stops.remove(member);
    Params p{{QStringLiteral(":M"), member}, {QStringLiteral(":F"), from}, {QStringLiteral(":T"), to}};
    QString notAbove;
    for (const QString &no : std::as_const(stops)) {
        const QString name = QStringLiteral(":X%1").arg(p.size());
        notAbove += QLatin1Char(',') + name;
        p.insert(name, no);
    }
    Params walkParams = p;
    walkParams.remove(QStringLiteral(":F"));
    walkParams.remove(QStringLiteral(":T"));
    const QString downline = QStringLiteral("WITH RECURSIVE T(D_NO, LEG) AS ("
                                            " SELECT D_NO, D_NO FROM DISTRIBU WHERE P_NO = :M AND D_NO <> :M"
                                            " UNION ALL"
                                            " SELECT C.D_NO, T.LEG FROM DISTRIBU C JOIN T ON (C.P_NO = T.D_NO) WHERE C.D_NO NOT IN (:M%1)%2) ")
                                 .arg(notAbove, notAbove.isEmpty() ? QString() : QStringLiteral(" AND T.D_NO NOT IN (%1)").arg(notAbove.mid(1)));
    const QString sums = memberSalesSql();
    constexpr int kSmall = 5000;
    QHash<QString, QString> legOf;
    {
        QSqlQuery q = c.exec(downline + QStringLiteral("SELECT D_NO, LEG FROM T LIMIT %1").arg(kSmall + 1), walkParams);
        while (q.next())
            legOf.insert(q.value(0).toString(), q.value(1).toString());
    }
    if (legOf.isEmpty())
        return rows;
    Tree tree;              // a large walk's members
    std::vector<int> leg;   // their legs' heads, by index
    const bool small = legOf.size() <= kSmall;
    struct Sums
    {
        double ownAmount = 0, ownPv = 0, amount = 0, pv = 0;
    };
    QHash<QString, Sums> byLeg;               // a small downline's, by the head's number
    std::vector<Sums> byHead;                 // a large one's, by the head's index
    if (small) {
        // a downline of its own size: its members' sales by their numbers
        Rows s(c, sums + QStringLiteral(" AND B.O_DNO IN (") + downline + QStringLiteral("SELECT D_NO FROM T) GROUP BY B.O_DNO"), p);
        while (s.next()) {
            const QString no = s.value(0).toString();
            const QString head = legOf.value(no);
            if (head.isEmpty())
                continue;
            Sums &sum = byLeg[head];
            const double amount = s.value(1).toDouble(), pv = s.value(2).toDouble();
            sum.amount += amount;
            sum.pv += pv;
            if (no == head) {
                sum.ownAmount += amount;
                sum.ownPv += pv;
            }
        }
    } else {
        // A large part of the tree: the whole tree read and walked here
        // (members as dense indexes, children in one array) while the
        // period's sales of everyone by the settlement date are read.
        {
            Rows q(c, QStringLiteral("SELECT D_NO, P_NO FROM DISTRIBU"), {}, true);
            while (q.next())
                tree.add(q.text(0), q.text(1));
        }
        // the sales as they are read, handed over a batch at a time
        struct Sale
        {
            QByteArray no;
            double amount, pv;
        };
        std::mutex handover;
        std::condition_variable arrived;
        std::vector<Sale> pending;
        bool ended = false;
        const QByteArray rootNo = member.toUtf8();
        std::vector<QByteArray> stopNos;
        for (const QString &no : std::as_const(stops))
            stopNos.push_back(no.toUtf8());
        auto walk = std::async(std::launch::async, [&, rootNo] {
            tree.index();
            const int n = tree.size();
            std::vector<int> parent(n, -1), first(n + 1, 0), child(n);
            for (int i = 0; i < n; ++i) {
                parent[i] = tree.parentOf(i);
                if (parent[i] >= 0)
                    ++first[parent[i] + 1];
            }
            for (int i = 0; i < n; ++i)
                first[i + 1] += first[i];
            std::vector<int> fill(first.begin(), first.end() - 1);
            for (int i = 0; i < n; ++i)
                if (parent[i] >= 0)
                    child[fill[parent[i]]++] = i;
            const int root = tree.find(rootNo);
            leg.assign(n, -1);
            std::vector<char> stop(n, 0);
            for (const QByteArray &no : stopNos)
                if (const int i = tree.find(no); i >= 0)
                    stop[i] = 1;
            std::vector<int> next;
            if (root >= 0)
                for (int k = first[root]; k < first[root + 1]; ++k)
                    if (child[k] != root) {
                        leg[child[k]] = child[k];
                        if (!stop[child[k]])
                            next.push_back(child[k]);
                    }
            while (!next.empty()) {
                const int no = next.back();
                next.pop_back();
                for (int k = first[no]; k < first[no + 1]; ++k)
                    if (child[k] != root && !stop[child[k]] && leg[child[k]] < 0) {
                        leg[child[k]] = leg[no];
                        next.push_back(child[k]);
                    }
            }
            // each sale added to its leg's head
            byHead.resize(n);
            std::vector<Sale> batch;
            for (;;) {
                bool last;
                {
                    std::unique_lock lock(handover);
                    arrived.wait(lock, [&] { return !pending.empty() || ended; });
                    batch.swap(pending);
                    last = ended;
                }
                for (const Sale &sale : batch) {
                    const int i = tree.find(sale.no);
                    if (i < 0 || leg[i] < 0)
                        continue;
                    Sums &sum = byHead[leg[i]];
                    sum.amount += sale.amount;
                    sum.pv += sale.pv;
                    if (leg[i] == i) {
                        sum.ownAmount += sale.amount;
                        sum.ownPv += sale.pv;
                    }
                }
                batch.clear();
                if (last)
                    break;
            }
        });
        const auto hand = [&](std::vector<Sale> &read, bool end) {
            {
                std::lock_guard lock(handover);
                if (pending.empty())
                    pending.swap(read);
                else
                    std::move(read.begin(), read.end(), std::back_inserter(pending));
                ended = end;
            }
            read.clear();
            arrived.notify_one();
        };
        std::vector<Sale> read;
        try {
            Rows s(c, sums + QStringLiteral(" GROUP BY B.O_DNO"), p, true);
            while (s.next()) {
                read.push_back({s.text(0).toByteArray(), s.value(1).toDouble(), s.value(2).toDouble()});
                if (read.size() == 4096)
                    hand(read, false);
            }
            hand(read, true);
        } catch (...) {
            hand(read, true); // the walk uses what this frame holds
            walk.wait();
            throw;
        }
        walk.get();
    }
    QSqlQuery h = c.exec(QStringLiteral("SELECT D_NO, D_GUBUN, D_JICCODE, D_JICNAME, D_NAME_H, D_CENTER, D_CENAME FROM DISTRIBU "
                                        "WHERE P_NO = :M AND D_NO <> :M ORDER BY D_NO"),
                         {{QStringLiteral(":M"), member}});
    while (h.next()) {
        Sums sum;
        if (small) {
            sum = byLeg.value(h.value(0).toString());
        } else if (const int i = tree.find(h.value(0).toString().toUtf8()); i >= 0) {
            sum = byHead[i];
        }
        QVariantMap r;
        r.insert(QStringLiteral("CYCLE"), stops.contains(h.value(0).toString()));
        r.insert(QStringLiteral("P_DNO"), h.value(0).toString());
        r.insert(QStringLiteral("P_SNO"), member);
        r.insert(QStringLiteral("D_GUBUN"), h.value(1).toString());
        r.insert(QStringLiteral("D_JICCODE"), h.value(2).toString());
        r.insert(QStringLiteral("D_JICNAME"), h.value(3).toString());
        r.insert(QStringLiteral("D_NAME_H"), h.value(4).toString());
        r.insert(QStringLiteral("D_CENTER"), h.value(5).toString());
        r.insert(QStringLiteral("D_CENAME"), h.value(6).toString());
        r.insert(QStringLiteral("P_SAMT"), sum.ownAmount);
        r.insert(QStringLiteral("P_SPV"), sum.ownPv);
        r.insert(QStringLiteral("P_GRPSAMT"), sum.amount);
        r.insert(QStringLiteral("P_GRPSPV"), sum.pv);
        rows << r;
    }
    return rows;
}

} // namespace Procedures

namespace Procedures {

namespace {

bool knownDateColumn(const QString &column) { return column == QLatin1String("O_DATE") || column == QLatin1String("O_JUNGDATE"); }

// The approved orders' sums per center in [:F, :T] on a date column (one of
// two names, never a typed text).
QString orderSums(const QString &dateColumn)
{
    return u"SELECT B.O_CENCODE CD, "
             "SUM(CASE WHEN B.O_SELLGUBUN = '1' THEN A.D_AMOUNT ELSE 0 END) IAMT, "
             "SUM(CASE WHEN B.O_SELLGUBUN = '1' THEN A.D_QTY * A.D_PV ELSE 0 END) IPV, "
             "SUM(CASE WHEN B.O_SELLGUBUN = '2' THEN A.D_AMOUNT ELSE 0 END) UAMT, "
             "SUM(CASE WHEN B.O_SELLGUBUN = '2' THEN A.D_QTY * A.D_PV ELSE 0 END) UPV "
             "FROM ORDER_M B JOIN ORDER_D A ON (A.D_ONO = B.O_ONO) "
             "WHERE B.O_USE = '1' AND B.%1 >= :F AND B.%1 <= :T GROUP BY B.O_CENCODE"_s
        .arg(dateColumn);
}

// Fills the key's rows of the centers `centers` (a SELECT of CD, LVL after
// the CTEs `centersCte`): the period's sums read once by one aggregate
// (which the server may run in parallel, an INSERT ... SELECT never), the
// recommended centers' repurchases and the points worked out from them, the
// rows written a few hundred at a time.
void fillGrpAmt(const Connection &c, const QString &key, const QString &from, const QString &to, const QString &dateColumn,
                const QString &centersCte, const QString &centers, const Params &extra)
{
    c.execKept(u"DELETE FROM ORDER_GRPAMT WHERE P_IP = :K"_s, {{u":K"_s, key}});
    struct Row
    {
        QString center, level, sno;
        double iamt = 0, ipv = 0, uamt = 0, upv = 0, grpuamt = 0, grpupv = 0;
    };
    QList<Row> rows;
    QHash<QString, int> at;
    {
        QSqlQuery q = c.exec((centersCte.isEmpty() ? QString() : u"WITH "_s + centersCte.chopped(2) + QLatin1Char(' '))
                                 + u"SELECT C.C_CODE, L.LVL, COALESCE(C.C_SNO, '') FROM ("_s + centers
                                 + u") L JOIN CENTER C ON (C.C_CODE = L.CD) ORDER BY C.C_CODE"_s,
                             extra);
        while (q.next()) {
            at.insert(q.value(0).toString(), int(rows.size()));
            rows << Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        }
    }
    {
        QSqlQuery q = c.exec(orderSums(dateColumn), {{u":F"_s, from}, {u":T"_s, to}});
        while (q.next()) {
            const auto it = at.constFind(q.value(0).toString());
            if (it == at.cend())
                continue;
            Row &r = rows[*it];
            r.iamt = q.value(1).toDouble();
            r.ipv = q.value(2).toDouble();
            r.uamt = q.value(3).toDouble();
            r.upv = q.value(4).toDouble();
        }
    }
    // What the centers a center recommends bought again (they lie in its line too).
    for (const Row &r : std::as_const(rows)) {
        const auto up = at.constFind(r.sno);
        if (up == at.cend() || r.sno == r.center)
            continue;
        rows[*up].grpuamt += r.uamt;
        rows[*up].grpupv += r.upv;
    }
    constexpr int kChunk = 20;
    for (qsizetype first = 0; first < rows.size(); first += kChunk) {
        QString sql = u"INSERT INTO ORDER_GRPAMT (P_IP, P_CENTER, P_IAMT, P_IPV, P_UAMT, P_UPV, P_GRPUAMT, P_GRPUPV, P_JICCODE, P_SNO, P_SPV) VALUES "_s;
        Params p{{u":K"_s, key}};
        const qsizetype last = qMin(rows.size(), first + kChunk);
        for (qsizetype i = first; i < last; ++i) {
            const Row &r = rows.at(i);
            const QString n = QString::number(i - first);
            sql += (i > first ? u", "_s : QString()) + u"(:K, :C%1, :IA%1, :IP%1, :UA%1, :UP%1, :GA%1, :GP%1, :L%1, :S%1, :P%1)"_s.arg(n);
            p.insert(u":C"_s + n, r.center);
            p.insert(u":IA"_s + n, r.iamt);
            p.insert(u":IP"_s + n, r.ipv);
            p.insert(u":UA"_s + n, r.uamt);
            p.insert(u":UP"_s + n, r.upv);
            p.insert(u":GA"_s + n, r.grpuamt);
            p.insert(u":GP"_s + n, r.grpupv);
            p.insert(u":L"_s + n, r.level);
            p.insert(u":S"_s + n, r.sno);
            // the PV as points, half away from zero (as Dialect::points)
            p.insert(u":P"_s + n, double(std::llround((r.ipv + r.upv) / 1000.0)));
        }
        c.execKept(sql, p);
    }
}
} // namespace

int ORDER_CHECK(const Connection &c, const QString &ono, const QString &type)
{
    const Params key{{u":O"_s, ono}};
    const QVariantList h = c.rowKept(u"SELECT O_AMOUNT, O_VAT, O_PRICE, O_PV, O_BV, O_REST, O_DELIAMT, O_CASH, O_BAMOUNT, O_CAMOUNT "
                                       "FROM ORDER_M WHERE O_ONO = :O"_s,
                                     key);
    if (h.isEmpty())
        return 1;
    // One pass over the lines, the broken ones counted by the server.
    const QVariantList l = c.rowKept(
        u"SELECT COALESCE(SUM(D_AMOUNT), 0), "
          "COALESCE(SUM(CASE WHEN D_VATYN = 'Y' AND COALESCE(D_GCODE, '') <> '' THEN D_AMOUNT ELSE 0 END), 0), "
          "COALESCE(SUM(D_QTY * D_PV), 0), COALESCE(SUM(D_QTY * D_BV), 0), "
          "COALESCE(SUM(CASE WHEN ABS(D_PRICE * D_QTY - D_AMOUNT) > 0.01 THEN 1 ELSE 0 END), 0), "
          "COALESCE(SUM(CASE WHEN D_ONOSN = D_ONO || CASE WHEN D_SERIALNO BETWEEN 0 AND 9 THEN '0' ELSE '' END || CAST(D_SERIALNO AS VARCHAR(10)) "
          "THEN 0 ELSE 1 END), 0) FROM ORDER_D WHERE D_ONO = :O"_s,
        key);
    const double amount = l.value(0).toDouble();
    const double vat = std::trunc(l.value(1).toDouble() / 11.0);
    const double paid = h.value(7).toDouble() + h.value(8).toDouble() + h.value(9).toDouble();
    const double expected[] = {amount, vat, amount - vat, l.value(2).toDouble(), l.value(3).toDouble(), amount + h.value(6).toDouble() - paid};
    for (int i = 0; i < 6; ++i)
        if (std::fabs(expected[i] - h.value(i).toDouble()) > 0.01)
            return 2;
    if (type != QLatin1String("0") && type != QLatin1String("1"))
        return 3;
    if (l.value(4).toLongLong() > 0)
        return 4;
    if (l.value(5).toLongLong() > 0)
        return 5;
    if (c.rowKept(u"SELECT COUNT(*) FROM ORDER_DADDR A WHERE A.SD_ONO = :O "
                    "AND NOT EXISTS (SELECT 1 FROM ORDER_D D WHERE D.D_ONO = :O AND D.D_ONOSN = A.SD_NO)"_s,
                  key)
            .value(0)
            .toLongLong()
        > 0)
        return 6;
    return 0;
}

int MAKE_ORDER_D2_ADD(const Connection &c, const QString &workstation, const QString &ono)
{
    Q_UNUSED(workstation);
    const Params key{{u":O"_s, ono}};
    c.execKept(u"DELETE FROM ORDER_D2 WHERE D_ONO = :O"_s, key);
    const QVariantList header = c.rowKept(u"SELECT O_PAYGUBUN FROM ORDER_M WHERE O_ONO = :O"_s, key);
    if (header.isEmpty())
        return 1;
    const QString tier = header.value(0).toString();
    // The tier's component price; one of five column names, never a typed text.
    const int t = tier.toInt();
    const QString setPrice = t >= 1 && t <= 5 ? u"T.S_PRICE%1"_s.arg(t) : u"0"_s;
    const QString qty = u"CASE WHEN T.S_SGOOD IS NULL THEN A.D_QTY ELSE CAST(A.D_QTY * T.S_QTY AS INTEGER) END"_s;
    const QString price = u"CASE WHEN T.S_SGOOD IS NULL THEN A.D_PRICE ELSE COALESCE(%1, 0) END"_s.arg(setPrice);
    c.execKept(u"INSERT INTO ORDER_D2 (D_ONO, D_SERIALNO, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV, D_TYPE1, D_TYPE2) "
                 "SELECT A.D_ONO, ROW_NUMBER() OVER (ORDER BY A.D_SERIALNO, COALESCE(T.S_SN, 0)), "
                 "CASE WHEN T.S_SGOOD IS NULL THEN A.D_GCODE ELSE T.S_GOOD END, "
                 "CASE WHEN T.S_SGOOD IS NULL THEN A.D_GNAME ELSE COALESCE(P.G_NAME, '') END, "_s
                   + qty + u", "_s + price + u", ("_s + price + u") * ("_s + qty
                   + u"), CASE WHEN T.S_SGOOD IS NULL THEN A.D_PV ELSE COALESCE(T.S_PV, 0) END, "
                       "CASE WHEN T.S_SGOOD IS NULL THEN A.D_BV ELSE COALESCE(T.S_BV, 0) END, "
                       "CASE WHEN T.S_SGOOD IS NULL THEN A.D_TYPE1 ELSE COALESCE(T.S_TYPE1, '') END, "
                       "CASE WHEN T.S_SGOOD IS NULL THEN A.D_TYPE2 ELSE COALESCE(T.S_TYPE2, '') END "
                       "FROM ORDER_D A LEFT JOIN SSMOT G ON (G.G_PCODE = A.D_GCODE) "
                       "LEFT JOIN TSET T ON (G.G_SETYN = 'Y' AND T.S_SGOOD = A.D_GCODE) "
                       "LEFT JOIN SSMOT P ON (P.G_PCODE = T.S_GOOD) WHERE A.D_ONO = :O"_s,
               key);
    return 0;
}

int MAKE_GRPAMT_ORDER(const Connection &c, const QString &key, const QString &from, const QString &to, const QString &sellGubun,
                      const QString &isSno, const QString &dateColumn)
{
    if (sellGubun != QLatin1String("1") || isSno != QLatin1String("0") || key.isEmpty() || !knownDateColumn(dateColumn))
        return 4;
    fillGrpAmt(c, key, from, to, dateColumn, QString(), u"SELECT C_CODE CD, '' LVL FROM CENTER"_s, {});
    return 0;
}

int MAKE_GRPAMT_ORDER_LVL(const Connection &c, const QString &key, const QString &center, const QString &from, const QString &to,
                          const QString &sellGubun, const QString &isSno, const QString &dateColumn)
{
    if (sellGubun != QLatin1String("1") || isSno != QLatin1String("0") || key.isEmpty() || !knownDateColumn(dateColumn))
        return 4;
    if (center.isEmpty() || !c.scalar(u"SELECT COUNT(*) FROM CENTER WHERE C_CODE = :C"_s, {{u":C"_s, center}}).toInt()) {
        c.execKept(u"DELETE FROM ORDER_GRPAMT WHERE P_IP = :K"_s, {{u":K"_s, key}});
        return 1;
    }
    // Below the center along C_SNO; UNION keeps each (center, level) once, so
    // a cycle in the data ends, and the center itself is never below itself.
    const QString line = u"RECURSIVE L1(CD, LVL) AS (SELECT C_CODE, '01' FROM CENTER WHERE C_SNO = :C AND C_CODE <> :C "
                           "UNION SELECT R.C_CODE, '02' FROM CENTER R JOIN L1 ON (R.C_SNO = L1.CD) WHERE R.C_CODE <> :C), "_s;
    fillGrpAmt(c, key, from, to, dateColumn, line,
               u"SELECT :C CD, '00' LVL UNION ALL SELECT CD, MIN(LVL) FROM L1 GROUP BY CD"_s, {{u":C"_s, center}});
    return 0;
}

} // namespace Procedures
