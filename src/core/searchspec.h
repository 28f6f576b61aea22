#pragma once
#include "core/database.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

// A statement with its bound parameters, ready to run.
struct Statement
{
    QString sql;
    Params params;
};

// What the criteria of a search hold, by key (a control's name or a request
// field): a text, or a list of texts for an in-list criterion. Empty values
// add no condition.
using CriteriaValues = QVariantMap;

// The user's scope as the edition fixes it: the center of a center user, the
// member of a member user; empty parts restrict nothing.
struct UserScope
{
    QString center;
    QString member;
    // The logged-in user's scope by the edition (LoginMode).
    static UserScope current();
};

enum class Match {
    Equals,     // column = value
    Contains,   // column LIKE %value% (wildcards in the value match literally)
    StartsWith, // column LIKE value%
    From,       // column >= value (dates as stored, YYYYMMDD)
    To,         // column <= value
    InList,     // column IN (values)
};

// Binds values of a custom condition to fresh parameters.
class Binder
{
public:
    explicit Binder(Params &params, const QString &prefix = {}) : m_params(params), m_prefix(prefix) {}
    // The name of a new parameter bound to `value` (":C0", ":C1", ...; with a
    // prefix ":<prefix>C0", ...).
    QString operator()(const QVariant &value);

private:
    Params &m_params;
    QString m_prefix;
};

// A list's search as a value: the SELECT, fixed conditions, criteria bound to
// keys, the user's scope and the sort choices. build() gives the SQL text with
// every user value as a bound parameter.
class SearchSpec
{
public:
    // A condition built from a value; returns the SQL piece (empty: none).
    using Custom = std::function<QString(const QVariant &value, Binder &bind, const Dialect &d)>;

    SearchSpec() = default;
    // `select` has no WHERE: fixed conditions go through where().
    explicit SearchSpec(const QString &select) : m_select(select) {}

    SearchSpec &where(const QString &fixedCondition);
    SearchSpec &criterion(const QString &key, const QString &column, Match match);
    SearchSpec &custom(const QString &key, Custom condition);
    // The condition of the criterion declared last, placed where "%1" stands
    // in `wrapper` (a condition on the lines of a header:
    // "B.O_ONO IN (SELECT D_ONO FROM SSODT WHERE %1)").
    SearchSpec &within(const QString &wrapper);
    // The contains-criterion declared last reads `table`'s text index of its
    // column where the database has one (three characters or more typed):
    // the same rows as the plain search, without reading every row.
    SearchSpec &textIndexed(const QString &table);
    // A column named by another criterion: "{key}" in a column or a sort
    // stands for the value of `key` when it is one of `allowed`, else for the
    // first of them (a choice never becomes SQL text of its own).
    SearchSpec &columnChoice(const QString &key, const QStringList &allowed);
    // The edition's restriction: the center column of a center user, the
    // member column of a member user.
    SearchSpec &scopeCenter(const QString &column);
    SearchSpec &scopeMember(const QString &column);
    // GROUP BY and what follows the conditions, before the ordering.
    SearchSpec &groupBy(const QString &columns);
    // The sort chosen by the value of `key` among {value, ORDER BY list}; the
    // first choice when the value matches none.
    SearchSpec &sorts(const QString &key, const QList<QPair<QString, QString>> &choices);
    // The same choices written another way while every one of `keys` is
    // empty (a period left open): the order an index walk can give without
    // sorting the whole result, where with the keys filled another index
    // narrows the rows first.
    SearchSpec &sortsWhenEmpty(const QStringList &keys, const QList<QPair<QString, QString>> &choices);
    SearchSpec &orderBy(const QString &columns);
    SearchSpec &limit(int rows);

    // `paramPrefix` keeps the parameters of statements put together apart.
    Statement build(const CriteriaValues &values, const Dialect &d, const UserScope &scope, const QString &paramPrefix = {}) const;
    // The searches of several sources as one list: each part built over the
    // same values, joined by UNION ALL, then ordered by `orderBy` (output
    // column names). No part: an empty statement.
    static Statement unionAll(const QList<SearchSpec> &parts, const CriteriaValues &values, const Dialect &d, const UserScope &scope,
                              const QString &orderBy);

    const QString &select() const { return m_select; }
    QStringList keys() const;

    // The LIKE of a typed text that ignores ASCII case: on PostgreSQL ILIKE,
    // or LIKE when no character of the text has a case (Hangul, digits,
    // signs): the same rows without folding every value read.
    static QString likeOperator(const Dialect &d, const QString &text);

    // True when a text holds control characters (tab aside): such a criterion
    // finds nothing rather than reaching the database.
    static bool hasControlCharacters(const QString &text);

private:
    struct Item
    {
        QString key, column;
        Match match = Match::Equals;
        Custom custom;
        QString wrapper;
        QString textTable;
    };
    QString m_select;
    QStringList m_fixed;
    QList<Item> m_items;
    QString m_scopeCenter, m_scopeMember;
    QString m_groupBy;
    QString m_sortKey;
    QList<QPair<QString, QStringList>> m_choices;
    QList<QPair<QString, QString>> m_sorts;
    QStringList m_openKeys;
    QList<QPair<QString, QString>> m_openSorts;
    QString m_orderBy;
    int m_limit = 0;
};
