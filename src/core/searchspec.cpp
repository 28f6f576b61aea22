/*
 * Turns a declared SearchSpec and the values typed for its keys into SQL text with bound
 * parameters. The builder methods only record declarations; build() walks the criteria in
 * declaration order, skips empty values, binds each value it sends through one Binder, adds the
 * user's scope, then appends GROUP BY, the ORDER BY picked among the sort choices, and LIMIT.
 * within() and textIndexed() attach to the criterion declared last, so they must follow it.
 * unionAll() builds each part under its own parameter prefix so the parts' names stay apart.
 */
#include "core/searchspec.h"

#include <QScopeGuard>

#include "core/appcontext.h"
#include "schema/schema.h"

// A part stays empty, and so restricts nothing, unless the context reports it fixed for this user.
UserScope UserScope::current()
{
    const AppContextData &ctx = AppContext();
    UserScope s;
    if (ctx.centerFixed())
        s.center = ctx.UserCenter;
    if (ctx.memberFixed())
        s.member = ctx.UserNo;
    return s;
}

QString Binder::operator()(const QVariant &value)
{
    // The number is the map's size so far: with prefix "U1" and two parameters already bound, the
    // name is ":U1C2".
    const QString name = QStringLiteral(":%1C%2").arg(m_prefix).arg(m_params.size());
    m_params.insert(name, value);
    return name;
}

SearchSpec &SearchSpec::where(const QString &fixedCondition)
{
    m_fixed << fixedCondition;
    return *this;
}

SearchSpec &SearchSpec::criterion(const QString &key, const QString &column, Match match)
{
    m_items << Item{key, column, match, {}, {}};
    return *this;
}

SearchSpec &SearchSpec::custom(const QString &key, Custom condition)
{
    m_items << Item{key, QString(), Match::Equals, std::move(condition), {}};
    return *this;
}

SearchSpec &SearchSpec::within(const QString &wrapper)
{
    // Called on an empty spec this does nothing; after custom() it sets a wrapper build() never
    // applies, since custom items are finished before the wrapping guard is made.
    if (!m_items.isEmpty())
        m_items.last().wrapper = wrapper;
    return *this;
}

SearchSpec &SearchSpec::textIndexed(const QString &table)
{
    if (!m_items.isEmpty())
        m_items.last().textTable = table;
    return *this;
}

SearchSpec &SearchSpec::scopeCenter(const QString &column)
{
    m_scopeCenter = column;
    return *this;
}

SearchSpec &SearchSpec::scopeMember(const QString &column)
{
    m_scopeMember = column;
    return *this;
}

SearchSpec &SearchSpec::groupBy(const QString &columns)
{
    m_groupBy = columns;
    return *this;
}

SearchSpec &SearchSpec::sorts(const QString &key, const QList<QPair<QString, QString>> &choices)
{
    m_sortKey = key;
    m_sorts = choices;
    return *this;
}

SearchSpec &SearchSpec::sortsWhenEmpty(const QStringList &keys, const QList<QPair<QString, QString>> &choices)
{
    m_openKeys = keys;
    m_openSorts = choices;
    return *this;
}

SearchSpec &SearchSpec::orderBy(const QString &columns)
{
    m_orderBy = columns;
    return *this;
}

SearchSpec &SearchSpec::limit(int rows)
{
    m_limit = rows;
    return *this;
}

QStringList SearchSpec::keys() const
{
    // Keys of columnChoice() and sortsWhenEmpty() are not listed unless a criterion or the sort
    // uses the same key.
    QStringList k;
    for (const Item &i : m_items)
        k << i.key;
    if (!m_sortKey.isEmpty())
        k << m_sortKey;
    return k;
}

QString SearchSpec::likeOperator(const Dialect &d, const QString &text)
{
    // SQLite always gets the dialect's own operator; elsewhere a single cased letter, mark or
    // surrogate is enough: "abc" takes it, "홍길동123" gets plain LIKE.
    if (d.isSQLite())
        return d.likeOp();
    for (QChar c : text) {
        // a letter with a case, or a mark a capital folds into (İ → i̇)
        if (c.toLower() != c || c.toUpper() != c || c.isMark() || c.isSurrogate())
            return d.likeOp();
    }
    return QStringLiteral("LIKE");
}

bool SearchSpec::hasControlCharacters(const QString &text)
{
    // Tab is the one character below 0x20 let through; newline and carriage return count as
    // control, as does DEL (0x7F).
    for (QChar c : text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return true;
        else if (c.unicode() == 0x7F)
            return true;
    return false;
}

namespace {
// " AND key IN (keys of the rows whose text holds `text`)" from the FTS5
// trigram table of `column`, or nothing when the index cannot serve the
// text. The LIKE beside it keeps the rows exactly those of the plain search
// (the index folds case beyond ASCII).
QString textIndexCondition(const QString &column, const QString &tableName, const QString &text, Binder &bind)
{
    // Code points are counted, not UTF-16 units: a text of two characters gets no index condition,
    // as a trigram needs three.
    if (text.toUcs4().size() < 3)
        return {};
    const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
    // "B.G_NAME" splits into alias "B." and column "G_NAME"; with no dot, dot is -1 and mid(0)
    // keeps the whole name.
    const QString alias = dot < 0 ? QString() : column.left(dot + 1);
    const Schema::TextIndex *x = Schema::textIndex(tableName, column.mid(dot + 1));
    const Schema::Table *t = Schema::table(tableName);
    // The IN compares one key column, so a table with a composite key, or with no index declared
    // for this column, falls back to the LIKE alone.
    if (!x || !t || t->key.size() != 1)
        return {};
    QString phrase = text;
    // Doubling quotes and wrapping the text in quotes makes it one FTS5 phrase, so words such as
    // OR or NEAR in the typed text are matched, not obeyed.
    phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral(" AND %1%2 IN (SELECT K FROM %3 WHERE %3 MATCH %4)")
        .arg(alias, t->key.first(), x->ftsTable(), bind(QLatin1Char('"') + phrase + QLatin1Char('"')));
}

bool isEmptyValue(const QVariant &v)
{
    // A list counts as empty only when it has no items; any other value is empty when its text is.
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().isEmpty();
    return v.toString().isEmpty();
}
} // namespace

SearchSpec &SearchSpec::columnChoice(const QString &key, const QStringList &allowed)
{
    m_choices << qMakePair(key, allowed);
    return *this;
}

Statement SearchSpec::unionAll(const QList<SearchSpec> &parts, const CriteriaValues &values, const Dialect &d, const UserScope &scope,
                              const QString &orderBy)
{
    Statement out;
    QStringList sqls;
    for (int i = 0; i < parts.size(); ++i) {
        // Prefixes U0, U1, ... keep each part's parameter names distinct inside the one merged
        // map.
        const Statement p = parts.at(i).build(values, d, scope, QStringLiteral("U%1").arg(i));
        sqls << p.sql;
        out.params.insert(p.params);
    }
    if (sqls.isEmpty())
        return out;
    // a single part is ordered by its output names as a union is (never by
    // a column of its tables that shares a name)
    out.sql = sqls.size() == 1 && !orderBy.isEmpty() ? QStringLiteral("SELECT * FROM (%1) Q").arg(sqls.first())
                                                     : sqls.join(QStringLiteral(" UNION ALL "));
    if (!orderBy.isEmpty())
        out.sql += QStringLiteral(" ORDER BY ") + orderBy;
    return out;
}

Statement SearchSpec::build(const CriteriaValues &values, const Dialect &d, const UserScope &scope, const QString &paramPrefix) const
{
    const auto chosen = [&](QString column) {
        for (const auto &[key, allowed] : m_choices) {
            const QString v = values.value(key).toString();
            // An unknown value is replaced by the first allowed entry, and by an empty string when
            // allowed is empty, so user text never reaches the SQL.
            column.replace(QLatin1Char('{') + key + QLatin1Char('}'), allowed.contains(v) ? v : allowed.value(0));
        }
        return column;
    };
    Statement s;
    Binder bind(s.params, paramPrefix);
    // Fixed conditions always come first, before any criterion.
    QStringList conditions = m_fixed;
    bool impossible = false;
    const QString esc = Dialect::likeEscapeClause();
    for (const Item &itemDeclared : m_items) {
        const Item &item = itemDeclared;
        const QVariant v = values.value(item.key);
        if (isEmptyValue(v))
            continue;
        const QStringList texts = v.typeId() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()};
        // A text with control characters matches no stored value: nothing of
        // it is sent, and the search finds nothing.
        bool control = false;
        for (const QString &t : texts)
            control = control || hasControlCharacters(t);
        // Other criteria are still built; the "1 = 0" added after them is what makes the whole
        // search find nothing.
        if (control) {
            impossible = true;
            continue;
        }
        // A custom condition gets the raw value, not the split texts, and neither the column
        // choice nor a wrapper is applied to it.
        if (item.custom) {
            const QString piece = item.custom(v, bind, d);
            if (!piece.isEmpty())
                conditions << piece;
            continue;
        }
        // Every match but InList uses only the first text of a list value.
        const QString text = texts.value(0);
        const qsizetype before = conditions.size();
        // Runs when this iteration ends, after the switch, and wraps only a condition this item
        // added; a text-index piece appended to a Contains is inside it and so is wrapped too.
        const auto wrapped = qScopeGuard([&] {
            if (!item.wrapper.isEmpty() && conditions.size() > before)
                conditions.last() = QString(item.wrapper).replace(QStringLiteral("%1"), conditions.last());
        });
        const Item named = [&] {
            Item n = itemDeclared;
            n.column = chosen(n.column);
            return n;
        }();
        switch (named.match) {
        case Match::Equals:
            conditions << named.column + QStringLiteral(" = ") + bind(text);
            break;
        case Match::Contains:
            // The value is bound with % on both sides of the escaped text, so % or _ typed by the
            // user match themselves.
            conditions << named.column + QLatin1Char(' ') + likeOperator(d, text) + QLatin1Char(' ')
                    + bind(QLatin1Char('%') + Dialect::likeLiteral(text) + QLatin1Char('%')) + esc;
            // PostgreSQL's planner reads its trigram index for the LIKE
            // itself; SQLite is told which keys hold the text as well.
            if (!named.textTable.isEmpty() && d.isSQLite())
                conditions.last() += textIndexCondition(named.column, named.textTable, text, bind);
            break;
        case Match::StartsWith:
            conditions << named.column + QLatin1Char(' ') + likeOperator(d, text) + QLatin1Char(' ')
                    + bind(Dialect::likeLiteral(text) + QLatin1Char('%')) + esc;
            break;
        case Match::From:
            conditions << named.column + QStringLiteral(" >= ") + bind(text);
            break;
        case Match::To:
            conditions << named.column + QStringLiteral(" <= ") + bind(text);
            break;
        case Match::InList: {
            QStringList names;
            for (const QString &t : texts)
                names << bind(t);
            conditions << named.column + QStringLiteral(" IN (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
            break;
        }
        }
    }
    // Each scope condition needs both a declared column and a non-empty scope part.
    if (!m_scopeCenter.isEmpty() && !scope.center.isEmpty())
        conditions << m_scopeCenter + QStringLiteral(" = ") + bind(scope.center);
    if (!m_scopeMember.isEmpty() && !scope.member.isEmpty())
        conditions << m_scopeMember + QStringLiteral(" = ") + bind(scope.member);
    if (impossible)
        conditions << QStringLiteral("1 = 0");

    s.sql = m_select;
    if (!conditions.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!m_groupBy.isEmpty())
        s.sql += QStringLiteral(" GROUP BY ") + m_groupBy;
    QString order = m_orderBy;
    // Open only when at least one key is declared and every declared key is empty: with keys
    // {FROM, TO} both blank, m_openSorts is used.
    bool open = !m_openKeys.isEmpty();
    for (const QString &k : m_openKeys)
        open = open && isEmptyValue(values.value(k));
    const QList<QPair<QString, QString>> &sorts = open ? m_openSorts : m_sorts;
    // The first choice is the default and a later matching choice overrides it; orderBy() only
    // applies when the chosen list is empty.
    if (!sorts.isEmpty()) {
        order = sorts.first().second;
        const QString chosen = values.value(m_sortKey).toString();
        for (const auto &choice : sorts)
            if (choice.first == chosen)
                order = choice.second;
    }
    if (!order.isEmpty())
        s.sql += QStringLiteral(" ORDER BY ") + order;
    // The row count is written into the text, not bound.
    if (m_limit > 0)
        s.sql += QStringLiteral(" LIMIT %1").arg(m_limit);
    return s;
}
