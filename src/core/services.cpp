/*
 * Gathers the database helpers the screens call: transaction control on the main connection,
 * duplicate checks, access rights, voucher numbering and numbered inserts, combo-box code lists,
 * and the Lookup finders. Each Find function first runs a quick query read up to two rows and
 * takes the key when exactly one row comes back; otherwise it asks the picker registered for that
 * Kind through setPicker(), then loads the chosen row's columns into AppContext().Lookup slots
 * starting at 1. Pickers live in a static hash, so a finder that needs one before any is
 * registered gets a default-constructed Choice.
 */
#include "core/services.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/searchspec.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Services {

// All three act on Db::main(), the connection the other main-connection helpers here also use.
void BeginWork() { Db::main().begin(); }
void CommitWork() { Db::main().commit(); }
void RollbackWork() { Db::main().rollback(); }

bool IsDuplicate(const Connection &c, DuplicateKind kind, const QString &ownKey, const QString &value)
{
    // An empty value is never a duplicate and no query is run.
    if (value.isEmpty())
        return false;
    const QString column = kind == DuplicateKind::ResidentNo ? QStringLiteral("D_IDNO") : QStringLiteral("D_UID");
    // The member's own row is left out through D_NO <> :CD1, and only rows with D_GUBUN above '0'
    // are counted.
    const QString sql = QStringLiteral("SELECT COUNT(*) CNT FROM DISTRIBU WHERE D_GUBUN > '0' AND D_NO <> :CD1 AND %1 = :CD2").arg(column);
    // A new member has no number yet: an empty key, never NULL (which would match nothing).
    const QString own = ownKey.isNull() ? QStringLiteral("") : ownKey;
    return c.scalar(sql, {{QStringLiteral(":CD1"), own}, {QStringLiteral(":CD2"), value}}).toInt() > 0;
}

bool IsDuplicate(DuplicateKind kind, const QString &ownKey, const QString &value)
{
    return IsDuplicate(Db::main(), kind, ownKey, value);
}

bool IsDuplicate(const QString &kind, const QString &ownKey, const QString &value)
{
    // Any kind other than these two strings is reported as not a duplicate.
    if (kind == QLatin1String("DT_IDNO"))
        return IsDuplicate(DuplicateKind::ResidentNo, ownKey, value);
    if (kind == QLatin1String("DT_UID"))
        return IsDuplicate(DuplicateKind::LoginId, ownKey, value);
    return false;
}

QString AccessRights(const QString &userNo, const QString &screen)
{
    // In every login mode but "0" all six rights are granted without a query.
    if (AppContext().LoginMode != QLatin1String("0"))
        return QStringLiteral("YYYYYY");
    QString rights = QStringLiteral("NNNNNN");
    QSqlQuery q = Db::main().exec(QStringLiteral(
                                      "SELECT COALESCE(P_RYN,'N') R, COALESCE(P_IYN,'N') I, COALESCE(P_MYN,'N') M, "
                                      "COALESCE(P_DYN,'N') D, COALESCE(P_PYN,'N') P, COALESCE(P_EYN,'N') E "
                                      "FROM TAUTHOR WHERE R_CODE = :R_CODE AND P_CODE = :P_CODE"),
                                  {{QStringLiteral(":R_CODE"), userNo}, {QStringLiteral(":P_CODE"), screen.toUpper()}});
    // A user with no TAUTHOR row for the screen keeps "NNNNNN"; only an exact "Y" in a column sets
    // its letter, in the order R, I, M, D, P, E.
    if (q.next())
        for (int i = 0; i < 6; ++i)
            if (q.value(i).toString() == QLatin1String("Y"))
                rights[i] = QLatin1Char('Y');
    return rights.toUpper();
}

int NextVoucherNo(const QString &kind, const QString &day, bool reserve)
{
    return NextVoucherNo(Db::main(), kind, day, reserve);
}

int NextVoucherNo(const Connection &c, const QString &kind, const QString &day, bool reserve)
{
    // Without reserving, the number is only read: the stored V_ONO plus one, or 1 when there is no
    // row yet, and another workstation may be shown the same number.
    if (!reserve) {
        const QVariant v = c.scalar(QStringLiteral("SELECT V_ONO AA FROM TJUNPYO WHERE V_GUBUN = :V_GUBUN AND V_DATE = :V_DATE"),
                                    {{QStringLiteral(":V_GUBUN"), kind}, {QStringLiteral(":V_DATE"), day}});
        return v.isValid() ? v.toInt() + 1 : 1;
    }
    // Create-or-advance and read back in one statement: the row lock makes a
    // second workstation wait for the first one's transaction to end.
    const QString sql = c.dialect().upsertIncrement(QStringLiteral("TJUNPYO"),
                                                    {QStringLiteral("V_GUBUN"), QStringLiteral("V_DATE")},
                                                    QStringLiteral("V_ONO"));
    // :K0 and :K1 fill the key columns in the order given to upsertIncrement; the result is the
    // first column of the row it returns.
    return c.rowKept(sql, {{QStringLiteral(":K0"), kind}, {QStringLiteral(":K1"), day}}).value(0).toInt();
}

QString BatchKey(const Connection &c)
{
    // The day comes from the database server, so every workstation dates its keys the same way.
    const QString day = c.scalar(QStringLiteral("SELECT ") + c.dialect().today()).toString();
    // The counter is keyed by the day without its first two characters, and the key is the full
    // day followed by the counter passed through ZeroPad with width 9.
    return day + Helpers::ZeroPad(NextVoucherNo(c, QStringLiteral("BK"), day.mid(2), true), 9);
}

namespace {
void loadList(const QString &firstItem, const QString &sql, const Params &params, QStringList &items, QStringList &keys)
{
    // Both lists are cleared first so a failed or empty query leaves them empty, not stale; column
    // 0 is the shown text and column 1 the key.
    items.clear();
    keys.clear();
    QSqlQuery q = Db::main().exec(sql, params);
    while (q.next()) {
        items << q.value(0).toString();
        keys << q.value(1).toString();
    }
    // The optional first item is paired with an empty key so the two lists keep the same length.
    if (!firstItem.isEmpty()) {
        items.prepend(firstItem);
        keys.prepend(QString());
    }
}
} // namespace

void SerializeNumbering(const Connection &c, const QString &what)
{
    // The value returned is discarded: what counts is the lock on the DN counter row for `what`,
    // which holds back other transactions numbering the same thing until this one ends.
    c.scalar(c.dialect().upsertIncrement(QStringLiteral("TJUNPYO"), {QStringLiteral("V_GUBUN"), QStringLiteral("V_DATE")},
                                         QStringLiteral("V_ONO")),
             {{QStringLiteral(":K0"), QStringLiteral("DN")}, {QStringLiteral(":K1"), what}});
}

QString InsertNumbered(Connection &c, const QString &what, const QString &table, const QString &keyColumn,
                       const std::function<QString()> &propose, const std::function<void(const QString &)> &insert)
{
    SerializeNumbering(c, what);
    // Each attempt takes a fresh proposal inside its own savepoint, so a failed insert is undone
    // without losing the rest of the caller's transaction.
    for (int attempt = 0;; ++attempt) {
        const QString no = propose();
        c.execRaw(QStringLiteral("SAVEPOINT NEW_NUMBER"));
        try {
            insert(no);
            c.execRaw(QStringLiteral("RELEASE SAVEPOINT NEW_NUMBER"));
            return no;
        } catch (const DbError &) {
            // The insert's own error is the one reported, whatever the
            // undoing of the savepoint says.
            try {
                c.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT NEW_NUMBER"));
            } catch (const DbError &) {
            }
            bool taken = false;
            try {
                taken = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :N").arg(table, keyColumn), {{QStringLiteral(":N"), no}})
                            .toInt()
                    > 0;
            } catch (const DbError &) {
            }
            // Retries only when the proposed number turns out to be taken, at most three attempts
            // (0, 1, 2); any other failure, or a failing count query, rethrows the insert's own
            // error at once.
            if (!taken || attempt >= 2)
                throw;
        }
    }
}

QString KeyOfName(const Connection &c, const QString &sql, const QString &currentKey, const QString &name, const QString &nameSql)
{
    // Keeping the current key while its name still matches avoids switching to another row that
    // shares the name; nameSql binds :K and sql binds :N.
    if (!currentKey.isEmpty() && c.scalar(nameSql, {{QStringLiteral(":K"), currentKey}}).toString() == name)
        return currentKey;
    return c.scalar(sql, {{QStringLiteral(":N"), name}}).toString();
}

QString ScreenCaption(const QString &windowName)
{
    // Empty when no program row has that code.
    return Db::main().scalar(QStringLiteral("SELECT P_NAME FROM TPROGRAM_CEN WHERE P_CODE = :P_CODE"),
                             {{QStringLiteral(":P_CODE"), windowName.toUpper()}})
        .toString();
}

void LoadCodeGroup(const QString &firstItem, const QString &group, QStringList &items, QStringList &keys)
{
    loadList(firstItem, QStringLiteral("SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = :GRPCD ORDER BY Q_CODE"),
             {{QStringLiteral(":GRPCD"), group}}, items, keys);
}

void LoadCenters(const QString &firstItem, QStringList &items, QStringList &keys)
{
    loadList(firstItem, QStringLiteral("SELECT C_NAME, C_CODE FROM CENTER ORDER BY C_NAME"), {}, items, keys);
}

} // namespace Services

namespace CodeLists {

CodeList centers(const QString &first)
{
    CodeList l;
    Services::LoadCenters(first, l.items, l.keys);
    return l;
}

CodeList group(const QString &group, const QString &first)
{
    CodeList l;
    Services::LoadCodeGroup(first, group, l.items, l.keys);
    return l;
}

CodeList salesKinds()
{
    CodeList l;
    for (const QString &item : AppContext().SalesKindItems) {
        l.items << item;
        // The key of each kind is the first character of its item.
        l.keys << item.left(1);
    }
    return l;
}

CodeList salesKindTotals()
{
    CodeList l;
    for (const QString &item : AppContext().SalesKindSalesItems) {
        l.items << item;
        // An item starting with '0' gets an empty key; others use their first character.
        l.keys << (item.startsWith(QLatin1Char('0')) ? QString() : item.left(1));
    }
    return l;
}

CodeList positions(const QString &first)
{
    CodeList l;
    Services::loadList(first, QStringLiteral("SELECT JICNAME, NO FROM JIC ORDER BY NO"), {}, l.items, l.keys);
    return l;
}

CodeList banks()
{
    CodeList l;
    // The blank entry is added here because loadList only prepends when its first item is
    // non-empty.
    Services::loadList(QString(), QStringLiteral("SELECT B_NAME, B_CODE FROM BANK WHERE B_CHECK = '1' ORDER BY B_NAME"), {}, l.items, l.keys);
    l.items.prepend(QString());
    l.keys.prepend(QString());
    return l;
}

CodeList fromQuery(const Connection &c, const QString &sql, bool blankFirst)
{
    CodeList l;
    // The blank entry comes before the query's rows, with an empty key.
    if (blankFirst) {
        l.items << QString();
        l.keys << QString();
    }
    QSqlQuery q = c.exec(sql);
    while (q.next()) {
        l.items << q.value(0).toString();
        l.keys << q.value(1).toString();
    }
    return l;
}

} // namespace CodeLists

namespace Lookup {

namespace {

QHash<int, Picker> &pickers()
{
    static QHash<int, Picker> p;
    return p;
}

Choice ask(const Request &r)
{
    // Keyed by the int value of the kind, as setPicker() stores it.
    const Picker p = pickers().value(int(r.kind));
    return p ? p(r) : Choice{};
}

// Both escape the typed text so its % and _ are matched literally; contains() surrounds it with %,
// startsWith() only ends with one.
QString contains(const QString &text) { return QStringLiteral("%") + Dialect::likeLiteral(text) + QStringLiteral("%"); }
QString startsWith(const QString &text) { return Dialect::likeLiteral(text) + QStringLiteral("%"); }

// LIKE that ignores ASCII case on both engines and matches the typed text literally.
QString like(const QString &column, const QString &param, const QString &text)
{
    return QStringLiteral("%1 %2 %3%4").arg(column, SearchSpec::likeOperator(Db::main().dialect(), text), param, Dialect::likeEscapeClause());
}

// Runs a quick search; the key of its only row, or empty when 0 or several rows.
QString unique(const QString &sql, const Params &params, const QString &keyColumn)
{
    // A typed text with control characters matches nothing: it is not sent.
    for (const QVariant &v : params)
        if (SearchSpec::hasControlCharacters(v.toString()))
            return {};
    // two rows tell whether it is unique: a common name stops the reading there
    QSqlQuery q = Db::main().exec(sql + QStringLiteral(" LIMIT 2"), params);
    // No row: empty, and the picker will be asked.
    if (!q.next())
        return {};
    const QString key = q.record().value(keyColumn).toString();
    // A second row means the text is ambiguous, so the key is dropped and the picker decides.
    return q.next() ? QString() : key;
}

// A center user sees only its own center; a member user only itself (members)
// or its own customers (customers, through P_NO).
void restrictToUser(QString &sql, Params &p, const QString &memberColumn)
{
    const AppContextData &ctx = AppContext();
    // Conditions are appended with AND, so the statement must already end inside its WHERE clause.
    if (ctx.centerFixed()) {
        sql += QStringLiteral(" AND D_CENTER = :UCENTER");
        p.insert(QStringLiteral(":UCENTER"), ctx.UserCenter);
    }
    // Mode "2" alone restricts to the user's number, through D_NO for members and P_NO for
    // customers.
    if (ctx.LoginMode == QLatin1String("2")) {
        sql += QStringLiteral(" AND %1 = :UNO").arg(memberColumn);
        p.insert(QStringLiteral(":UNO"), ctx.UserNo);
    }
}

template <typename Loader>
QString settle(const QString &quickKey, const Request &r, Loader load)
{
    QString key = quickKey;
    if (key.isEmpty()) {
        const Choice c = ask(r);
        // A dismissed picker leaves the Lookup slots as they were and returns empty.
        if (!c.chosen)
            return {};
        key = c.key;
    }
    // The loader's result is ignored: the key is returned even when its row was not found.
    load(key);
    return key;
}

bool loadRow(const QString &sql, const QString &key, int clearTo, std::initializer_list<const char *> columns)
{
    // Slots 1 to clearTo are emptied before reading, so a missing row leaves them blank; columns
    // then fill slots from 1 in order, e.g. LoadCustomer clears 1 to 8 and fills 1 to 6.
    AppContext().clearLookup(1, clearTo);
    QSqlQuery q = Db::main().exec(sql, {{QStringLiteral(":CD1"), key}});
    if (!q.next())
        return false;
    const QSqlRecord rec = q.record();
    int slot = 1;
    for (const char *column : columns)
        AppContext().Lookup[slot++] = rec.value(QLatin1String(column)).toString();
    return true;
}

} // namespace

void setPicker(Kind kind, Picker picker) { pickers().insert(int(kind), std::move(picker)); }

bool LoadAddress(const QString &sn)
{
    return loadRow(QStringLiteral("SELECT * FROM ADDR WHERE SN = :CD1"), sn, 3, {"CODE", "ADDR", "ADDR4"});
}
bool LoadCategory(const QString &code)
{
    return loadRow(QStringLiteral("SELECT * FROM SSMOT_CATE WHERE PC_CODE = :CD1"), code, 4, {"PC_CODE", "PC_NAME", "PC_TYPE", "PC_REM"});
}
bool LoadMember(const QString &no)
{
    return loadRow(QStringLiteral("SELECT * FROM DISTRIBU WHERE D_NO = :CD1"), no, 5, {"D_NO", "D_NAME_H", "D_IDNO", "D_CENAME", "D_CENTER"});
}
bool LoadCustomer(const QString &no)
{
    return loadRow(QStringLiteral("SELECT * FROM ACCOUNT WHERE D_NO = :CD1"), no, 8,
                   {"D_NO", "D_NAME_H", "D_IDNO", "D_CENAME", "D_CENTER", "D_HP"});
}
bool LoadProduct(const QString &code)
{
    return loadRow(QStringLiteral("SELECT A.* FROM SSMOT A WHERE G_PCODE = :CD1"), code, 5, {"G_PCODE", "G_NAME"});
}
bool LoadCenter(const QString &code)
{
    return loadRow(QStringLiteral("SELECT * FROM CENTER WHERE C_CODE = :CD1"), code, 4, {"C_CODE", "C_NAME", "C_OWN", "C_PNO"});
}

std::optional<MemberRow> findMemberRow(const QString &text)
{
    // Relies on FindMember() having just filled slots 1 to 5 through LoadMember, in its column
    // order D_NO, D_NAME_H, D_IDNO, D_CENAME, D_CENTER.
    const QString key = FindMember(text);
    if (key.isEmpty())
        return std::nullopt;
    const auto &slot = AppContext().Lookup;
    return MemberRow{slot[1], slot[2], slot[3], slot[4], slot[5]};
}

std::optional<AddressRow> findAddressRow(const QString &text)
{
    const QString key = FindAddress(text);
    if (key.isEmpty())
        return std::nullopt;
    const auto &slot = AppContext().Lookup;
    // The key is SN; slots 1 to 3 hold CODE, ADDR and ADDR4 from LoadAddress.
    return AddressRow{key, slot[1], slot[2], slot[3]};
}

QString FindAddress(const QString &text)
{
    QString key;
    if (!text.isEmpty())
        key = unique(QStringLiteral("SELECT SN FROM ADDR WHERE ") + like(QStringLiteral("ADDR3"), QStringLiteral(":CD1"), text),
                     {{QStringLiteral(":CD1"), contains(text)}}, QStringLiteral("SN"));
    return settle(key, Request{Kind::Address, text, {}, {}, {}, {}, {}, {}}, LoadAddress);
}

QString FindCategory(const QString &text)
{
    QString key;
    if (!text.isEmpty())
        key = unique(QStringLiteral("SELECT PC_CODE FROM SSMOT_CATE WHERE ") + like(QStringLiteral("PC_NAME"), QStringLiteral(":CD1"), text)
                         + QStringLiteral(" OR PC_CODE = :CD2"),
                     {{QStringLiteral(":CD1"), contains(text)}, {QStringLiteral(":CD2"), text}}, QStringLiteral("PC_CODE"));
    return settle(key, Request{Kind::Category, text, {}, {}, {}, {}, {}, {}}, LoadCategory);
}

QString FindMember(const QString &text)
{
    QString key;
    if (!text.isEmpty()) {
        QString sql = QStringLiteral("SELECT D_NO FROM DISTRIBU WHERE ( (") + like(QStringLiteral("D_NAME_H"), QStringLiteral(":CD1"), text)
            + QStringLiteral(") OR (D_NO = :CD2) OR (") + like(QStringLiteral("D_CENAME"), QStringLiteral(":CD3"), text)
            + QStringLiteral(") ) AND D_GUBUN > '0'");
        Params p{{QStringLiteral(":CD1"), contains(text)}, {QStringLiteral(":CD2"), text}, {QStringLiteral(":CD3"), contains(text)}};
        restrictToUser(sql, p, QStringLiteral("D_NO"));
        key = unique(sql, p, QStringLiteral("D_NO"));
    }
    return settle(key, Request{Kind::Member, text, {}, {}, {}, {}, {}, {}}, LoadMember);
}

QString FindCustomer(const QString &center, const QString &member, const QString &text)
{
    QString key;
    if (!text.isEmpty()) {
        QString sql = QStringLiteral("SELECT D_NO FROM ACCOUNT WHERE ( ") + like(QStringLiteral("D_NAME_H"), QStringLiteral(":CD1"), text)
            + QStringLiteral(" OR D_NO = :CD2 )");
        // Customers match names starting with the text, not containing it.
        Params p{{QStringLiteral(":CD1"), startsWith(text)}, {QStringLiteral(":CD2"), text}};
        if (!center.isEmpty()) {
            sql += QStringLiteral(" AND D_CENTER = :D_CENTER");
            p.insert(QStringLiteral(":D_CENTER"), center);
        }
        if (!member.isEmpty()) {
            sql += QStringLiteral(" AND P_NO = :P_NO");
            p.insert(QStringLiteral(":P_NO"), member);
        }
        restrictToUser(sql, p, QStringLiteral("P_NO"));
        key = unique(sql, p, QStringLiteral("D_NO"));
    }
    Request r{Kind::Customer, text, center, member, {}, {}, {}, {}};
    return settle(key, r, LoadCustomer);
}

QString FindProduct(const QString &purpose, const QString &flags, const QString &text)
{
    QString key;
    if (!text.isEmpty()) {
        QString cond;
        Params p;
        // The first flag character filters G_SETYN and the second G_ACCCHECK; a blank or space
        // leaves that filter off, so "Y " filters only G_SETYN.
        const QString setyn = flags.mid(0, 1).trimmed(), acc = flags.mid(1, 1).trimmed();
        if (!setyn.isEmpty()) {
            cond += QStringLiteral(" AND G_SETYN = :G_SETYN");
            p.insert(QStringLiteral(":G_SETYN"), setyn);
        }
        if (!acc.isEmpty()) {
            cond += QStringLiteral(" AND G_ACCCHECK = :G_ACCCHECK");
            p.insert(QStringLiteral(":G_ACCCHECK"), acc);
        }
        // Only this purpose in login mode "1" also limits the search to products with G_VIEW =
        // 'Y'.
        if (purpose == QStringLiteral("주문") && AppContext().LoginMode == QLatin1String("1"))
            cond += QStringLiteral(" AND G_VIEW = 'Y'");
        Params byKey = p;
        byKey.insert(QStringLiteral(":CD3"), text);
        // An exact G_KEY match is tried first; each query gets its own copy of the parameters, so
        // :CD3 is not sent with the name search.
        key = unique(QStringLiteral("SELECT G_PCODE, G_NAME FROM SSMOT WHERE (G_KEY = :CD3)") + cond, byKey, QStringLiteral("G_PCODE"));
        // The name-or-code search runs only when the key search found no row or more than one.
        if (key.isEmpty()) {
            Params byName = p;
            byName.insert(QStringLiteral(":CD1"), contains(text));
            byName.insert(QStringLiteral(":CD2"), text);
            key = unique(QStringLiteral("SELECT G_PCODE, G_NAME FROM SSMOT WHERE ( (") + like(QStringLiteral("G_NAME"), QStringLiteral(":CD1"), text)
                             + QStringLiteral(") OR (G_PCODE = :CD2))") + cond,
                         byName, QStringLiteral("G_PCODE"));
        }
    }
    return settle(key, Request{Kind::Product, text, {}, {}, purpose, flags, {}, {}}, LoadProduct);
}

QString FindCenter(const QString &text)
{
    QString key;
    if (!text.isEmpty())
        key = unique(QStringLiteral("SELECT C_CODE FROM CENTER WHERE ( (") + like(QStringLiteral("C_NAME"), QStringLiteral(":CD1"), text)
                         + QStringLiteral(") OR (C_CODE = :CD2) OR (") + like(QStringLiteral("C_OWN"), QStringLiteral(":CD3"), text)
                         + QStringLiteral("))"),
                     {{QStringLiteral(":CD1"), contains(text)}, {QStringLiteral(":CD2"), text}, {QStringLiteral(":CD3"), contains(text)}},
                     QStringLiteral("C_CODE"));
    return settle(key, Request{Kind::Center, text, {}, {}, {}, {}, {}, {}}, LoadCenter);
}

void FindStyle(const QString &group, const QString &product)
{
    // Slots 1 and 2 are cleared first, and stay empty when the product has no style in the group
    // or the picker is dismissed.
    AppContext().clearLookup(1, 2);
    const int n = Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_ST WHERE PS_PCODE = :CD1 AND PS_STGRP = :CD2"),
                                    {{QStringLiteral(":CD1"), product}, {QStringLiteral(":CD2"), group}}).toInt();
    if (n == 0)
        return;
    const Choice c = ask(Request{Kind::Style, {}, {}, {}, {}, {}, group, product});
    if (c.chosen) {
        AppContext().Lookup[1] = c.key;
        AppContext().Lookup[2] = c.name;
    }
}

} // namespace Lookup
