/*
 * Builds a member's downline along the P_NO links, with own and group PV for a settlement period
 * given as YYYYMMDD strings. top() reads one member and its direct legs. children() expands a
 * single level through Procedures::downlineLegs. pathTo() finds a member below a top by number or
 * name and returns the chain of numbers leading to it. everythingBelow() reads the whole downline
 * in one recursive query, then builds tree order and group sums in memory. Each function marks a
 * member met again on its own path as a cycle, and a cycle adds nothing to group PV.
 */
#include "members/downlinelogic.h"

#include "core/dialect.h"
#include "core/helpers.h"
#include "core/searchspec.h"
#include "server/procedures.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace DownlineLogic {

namespace {

// A member's own PV of the period, by the rules of MAKE_GRPAMT.
double ownPv(const Connection &c, const QString &no, const QString &from, const QString &to)
{
    // The extra filter and GROUP BY limit the sales query to this one member, so at most one row
    // comes back and column 2 of that row is its PV. A member with no sales gives no row, and the
    // result is 0.
    QSqlQuery q = c.exec(Procedures::memberSalesSql() + u" AND B.O_DNO = :M GROUP BY B.O_DNO"_s, {{u":M"_s, no}, {u":F"_s, from}, {u":T"_s, to}});
    return q.next() ? q.value(2).toDouble() : 0;
}

} // namespace

std::optional<Node> top(const Connection &c, const QString &no, const QString &center, const QString &from, const QString &to,
                        QList<Node> *below)
{
    // A blank or whitespace-only number returns no node, and no query is run.
    if (no.trimmed().isEmpty())
        return std::nullopt;
    QString sql = u"SELECT D_NO, D_NAME_H, D_JICNAME, D_CENAME FROM DISTRIBU WHERE D_GUBUN = '2' AND D_NO = :NO"_s;
    Params p{{u":NO"_s, no}};
    // An empty center matches any center; otherwise the member must belong to the given one.
    if (!center.isEmpty()) {
        sql += u" AND D_CENTER = :C"_s;
        p.insert(u":C"_s, center);
    }
    QSqlQuery q = c.exec(sql, p);
    if (!q.next())
        return std::nullopt;
    Node n;
    n.no = Helpers::VarToText(q.value(0));
    n.name = Helpers::VarToText(q.value(1));
    n.position = Helpers::VarToText(q.value(2));
    n.center = Helpers::VarToText(q.value(3));
    // With a reversed period the own PV is 0. The text comparison works because both dates are
    // YYYYMMDD.
    n.ownPv = from > to ? 0 : ownPv(c, n.no, from, to);
    // Passing an empty `above` makes children() start its path with this member. A leg that points
    // back to the top is then flagged as a cycle.
    const QList<Node> legs = children(c, n.no, {}, from, to);
    n.children = int(legs.size());
    // Group PV is the own PV plus the group PV of each leg that is not a cycle. For example, own
    // 10 with legs of 30 and 5 gives 45.
    n.groupPv = n.ownPv;
    for (const Node &leg : legs)
        if (!leg.cycle)
            n.groupPv += leg.groupPv;
    // The legs already read are handed back, so the caller does not need to call children() again.
    if (below)
        *below = legs;
    return n;
}

QList<Node> children(const Connection &c, const QString &no, const QStringList &above, const QString &from, const QString &to)
{
    QList<Node> nodes;
    if (no.trimmed().isEmpty())
        return nodes;
    // The member ends the path exactly once, whether or not the caller already appended it.
    QStringList path = above;
    if (path.isEmpty() || path.last() != no)
        path << no;
    // with the period the wrong way round the legs are still there, without sales
    const bool period = from <= to;
    // For a reversed period the dates are swapped for this call only, so the legs are still
    // listed. Their PV is left at 0 below.
    const QList<QVariantMap> legs = Procedures::downlineLegs(c, period ? from : to, period ? to : from, no, path);
    QHash<QString, int> counts;
    {
        // One query counts each direct leg's own recommended members, skipping rows that name
        // themselves as recommender. A leg with none has no row, and counts.value gives 0 for it.
        QSqlQuery q = c.exec(u"SELECT C.P_NO, COUNT(*) FROM DISTRIBU C WHERE C.P_NO IN "
                             u"(SELECT D_NO FROM DISTRIBU WHERE P_NO = :M AND D_NO <> :M) AND C.D_NO <> C.P_NO GROUP BY C.P_NO"_s,
                             {{u":M"_s, no}});
        while (q.next())
            counts.insert(Helpers::VarToText(q.value(0)), q.value(1).toInt());
    }
    nodes.reserve(legs.size());
    for (const QVariantMap &r : legs) {
        Node n;
        n.no = r.value(u"P_DNO"_s).toString();
        n.name = r.value(u"D_NAME_H"_s).toString();
        n.position = r.value(u"D_JICNAME"_s).toString();
        n.center = r.value(u"D_CENAME"_s).toString();
        // A leg is a cycle if the procedure flags it or if its number already appears on the path
        // above.
        n.cycle = r.value(u"CYCLE"_s).toBool() || path.contains(n.no);
        if (period) {
            n.ownPv = r.value(u"P_SPV"_s).toDouble();
            // A cycle's group PV is set to 0 so it is never added into a parent twice; its own PV
            // is kept.
            n.groupPv = n.cycle ? 0 : r.value(u"P_GRPSPV"_s).toDouble();
        }
        // Cycle nodes report no children, so they are never opened.
        n.children = n.cycle ? 0 : counts.value(n.no);
        nodes << n;
    }
    return nodes;
}

QStringList pathTo(const Connection &c, const QString &top, const QString &text, const QString &after)
{
    const QString typed = text.trimmed();
    // A blank top, blank search text or text with control characters finds nothing. Passing the
    // previous match as `after` steps to the next match in number order.
    if (top.trimmed().isEmpty() || typed.isEmpty() || SearchSpec::hasControlCharacters(typed))
        return {};
    // the downline (UNION ends a cycle) and the first match in it
    const QString found = Helpers::VarToText(c.scalar(
        u"WITH RECURSIVE T(D_NO) AS (SELECT D_NO FROM DISTRIBU WHERE P_NO = :TOP AND D_NO <> :TOP"
        u" UNION SELECT C.D_NO FROM DISTRIBU C JOIN T ON (C.P_NO = T.D_NO) WHERE C.D_NO <> :TOP) "
        u"SELECT D.D_NO FROM DISTRIBU D JOIN T ON (D.D_NO = T.D_NO) WHERE (D.D_NO = :NO OR D.D_NAME_H "_s
            + SearchSpec::likeOperator(c.dialect(), typed) + u" :NAME"_s + Dialect::likeEscapeClause()
            + u") AND D.D_NO > :AFTER ORDER BY D.D_NO LIMIT 1"_s,
        {{u":TOP"_s, top}, {u":NO"_s, typed}, {u":NAME"_s, u"%"_s + Dialect::likeLiteral(typed) + u"%"_s}, {u":AFTER"_s, after}}));
    // No match below the top, or none after `after`, gives an empty path.
    if (found.isEmpty())
        return {};
    // up from the member found to the top
    QHash<QString, QString> parent;
    // The query climbs the parent links from the member found. It stops extending once a row's
    // parent is the top, and UNION drops repeated rows, so a loop in the data ends.
    QSqlQuery q = c.exec(u"WITH RECURSIVE U(D_NO, P_NO) AS (SELECT D_NO, P_NO FROM DISTRIBU WHERE D_NO = :F"
                         u" UNION SELECT D.D_NO, D.P_NO FROM DISTRIBU D JOIN U ON (D.D_NO = U.P_NO) WHERE U.P_NO <> :TOP) "
                         u"SELECT D_NO, P_NO FROM U"_s,
                         {{u":F"_s, found}, {u":TOP"_s, top}});
    while (q.next())
        parent.insert(Helpers::VarToText(q.value(0)), Helpers::VarToText(q.value(1)));
    QStringList path;
    // The path is built by prepending parents from the member found back toward the top. It stops
    // at the top (which is left out), at an empty parent, or at a number already in the path. For
    // example, A→B→C with top A and C found gives [B, C].
    for (QString at = found; !at.isEmpty() && at != top && !path.contains(at); at = parent.value(at))
        path.prepend(at);
    return path;
}

QList<Placed> everythingBelow(const Connection &c, const QStringList &path, const QString &from, const QString &to, int limit,
                              bool *tooMany)
{
    QList<Placed> placed;
    if (tooMany)
        *tooMany = false;
    // An empty path or a blank last key returns an empty list, with tooMany left false.
    if (path.isEmpty() || path.last().trimmed().isEmpty())
        return placed;
    const QString no = path.last();
    // The walk stops at the member itself and at those above it: a cycle in
    // the stored data always runs through one of them.
    Params p{{u":M"_s, no}};
    // Placeholder names take the current size of p, so each one is unique. For example, path [A,
    // B, C] gives the stop list ":M,:X1,:X2", bound to C, A and B.
    QString stops = u":M"_s;
    for (const QString &above : path) {
        if (above == no)
            continue;
        const QString name = u":X%1"_s.arg(p.size());
        stops += u","_s + name;
        p.insert(name, above);
    }
    // UNION ALL keeps every row. A row whose number is in the stop list is still returned, but the
    // walk never descends below it.
    const QString walk = u"WITH RECURSIVE T(D_NO, P_NO) AS (SELECT D_NO, P_NO FROM DISTRIBU WHERE P_NO = :M AND D_NO <> :M"
                         u" UNION ALL SELECT C.D_NO, C.P_NO FROM DISTRIBU C JOIN T ON (C.P_NO = T.D_NO) WHERE T.D_NO NOT IN (%1)) "_s.arg(stops);
    struct Member
    {
        Node node;
        QString parent;
        QList<int> below;
    };
    QList<Member> members;
    QHash<QString, int> at;
    {
        // Reading limit + 1 rows is enough to tell whether the limit is exceeded, without counting
        // the whole downline.
        QSqlQuery q = c.exec(walk + u"SELECT T.D_NO, T.P_NO, D.D_NAME_H, D.D_JICNAME, D.D_CENAME FROM T JOIN DISTRIBU D ON (D.D_NO = T.D_NO) LIMIT %1"_s.arg(limit + 1), p);
        while (q.next()) {
            Member m;
            m.node.no = Helpers::VarToText(q.value(0));
            m.parent = Helpers::VarToText(q.value(1));
            m.node.name = Helpers::VarToText(q.value(2));
            m.node.position = Helpers::VarToText(q.value(3));
            m.node.center = Helpers::VarToText(q.value(4));
            // Any member of the path met below the last key, including the last key itself, is a
            // cycle.
            m.node.cycle = path.contains(m.node.no);
            at.insert(m.node.no, int(members.size()));
            members << m;
        }
    }
    // For example, with a limit of 500, reading 501 rows returns an empty list and sets tooMany.
    if (members.size() > limit) {
        if (tooMany)
            *tooMany = true;
        return placed;
    }
    // Sales are read only for a forward period. Otherwise own PV stays 0, and so does group PV.
    if (from <= to) {
        Params sp = p;
        sp.insert(u":F"_s, from);
        sp.insert(u":T"_s, to);
        // The walk query is reused to limit sales to this downline. A sales row whose number was
        // not read above is ignored.
        QSqlQuery q = c.exec(walk + Procedures::memberSalesSql() + u" AND B.O_DNO IN (SELECT D_NO FROM T) GROUP BY B.O_DNO"_s, sp);
        while (q.next())
            if (const auto it = at.constFind(Helpers::VarToText(q.value(0))); it != at.cend())
                members[*it].node.ownPv = q.value(2).toDouble();
    }
    // children by number under their parents
    QList<int> tops;
    // A member whose parent is the last key, or is not among the rows read, becomes a top-level
    // entry. Children are not attached under a cycle node, so a cycle is shown but never opened.
    for (int i = 0; i < members.size(); ++i) {
        const auto parent = at.constFind(members.at(i).parent);
        if (members.at(i).parent == no || parent == at.cend())
            tops << i;
        else if (!members.at(*parent).node.cycle)
            members[*parent].below << i;
    }
    // Siblings are ordered by comparing their numbers as text.
    const auto byNumber = [&](int a, int b) { return members.at(a).node.no < members.at(b).node.no; };
    std::sort(tops.begin(), tops.end(), byNumber);
    for (Member &m : members) {
        std::sort(m.below.begin(), m.below.end(), byNumber);
        m.node.children = int(m.below.size());
    }
    // tree order, then group PV from the leaves up (a member's downline
    // follows it in tree order)
    QList<QPair<int, int>> order, stack; // member, depth
    // Tops are pushed in reverse and taken from the end, which gives a depth-first walk with
    // siblings in ascending order. For example, tops [A, B] with C under A give the order A at
    // depth 0, C at depth 1, then B at depth 0.
    for (auto it = tops.crbegin(); it != tops.crend(); ++it)
        stack.append({*it, 0});
    while (!stack.isEmpty()) {
        const QPair<int, int> top = stack.takeLast();
        order << top;
        const QList<int> &below = members.at(top.first).below;
        for (auto it = below.crbegin(); it != below.crend(); ++it)
            stack.append({*it, top.second + 1});
    }
    // Walking the order backwards visits every child before its parent, so each child's group PV
    // is complete by the time it is added.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        Node &n = members[it->first].node;
        if (n.cycle)
            continue;
        n.groupPv = n.ownPv;
        for (int k : std::as_const(members.at(it->first).below))
            n.groupPv += members.at(k).node.groupPv;
    }
    // Only members reachable from the tops appear in the result, each with the depth it was given
    // in the walk.
    placed.reserve(order.size());
    for (const auto &[i, depth] : std::as_const(order))
        placed << Placed{members.at(i).node, depth};
    return placed;
}

} // namespace DownlineLogic
