#pragma once
#include "core/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of 추천계보 without widgets: a member's downline along the
// recommenders (P_NO), one level at a time, with own and group PV of a
// settlement period worked out as MAKE_GRPAMT does.
namespace DownlineLogic {

struct Node
{
    QString no, name, position, center; // D_NO, D_NAME_H, D_JICNAME, D_CENAME
    double ownPv = 0, groupPv = 0;
    int children = 0;   // members it recommended
    bool cycle = false; // already above it in the tree: shown, never opened
};

// The top of a tree: a member (D_GUBUN "2") of `center` (any when empty)
// with its own PV and the group PV of everyone below it; none when there is
// no such member. `from`/`to` YYYYMMDD. `below`, when given, receives its
// children as children() gives them (worked out on the way).
std::optional<Node> top(const Connection &c, const QString &no, const QString &center, const QString &from, const QString &to,
                        QList<Node> *below = nullptr);

// The members `no` recommended, by number. `above`: the members above it
// in the tree (its own number last or not at all); one of them met again
// is a cycle in the stored data.
QList<Node> children(const Connection &c, const QString &no, const QStringList &above, const QString &from, const QString &to);

// The way from `top` down to the first member below it, in number order
// after `after`, whose number is `text` or whose name holds it: the numbers
// from the member under `top` to the member found; empty when none.
QStringList pathTo(const Connection &c, const QString &top, const QString &text, const QString &after = {});

// Everything below the last of `path` (the keys from the top down) in
// tree order — each member followed by its own downline, siblings by
// number — with `depth` 0 for its children; group PV as children() gives
// it. Empty and `tooMany` set when more than `limit` members lie below.
struct Placed
{
    Node node;
    int depth = 0;
};
QList<Placed> everythingBelow(const Connection &c, const QStringList &path, const QString &from, const QString &to, int limit,
                              bool *tooMany);

} // namespace DownlineLogic
