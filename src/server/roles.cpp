/*
 * Sets up and checks the PostgreSQL roles of the current schema. grant gives a client role read
 * and write on the tables and use of the sequences, with AUDIT_LOG read only; makeOwner hands the
 * tables, standalone sequences, audit_ functions and, outside public, the schema itself to a role
 * that is not a superuser. ownerNotes, problems and connectedAsWarning only read the catalogs and
 * return messages for the operator. Role names pass validName before they are put into statements
 * as text, and schema names go through quoted; on SQLite the writers throw and the readers return
 * nothing.
 */
#include "roles.h"

#include "core/database.h"
#include "schema/schema.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Roles {

QString defaultClient() { return u"nuri_client"_s; }

bool validName(const QString &role)
{
    // A lowercase letter or _ followed by at most 62 more, so 1 to 63 characters: "nuri_client"
    // passes, while "Nuri" and "1abc" fail.
    static const QRegularExpression re(u"^[a-z_][a-z0-9_]{0,62}$"_s);
    return re.match(role).hasMatch();
}

namespace {

void requireName(const QString &role)
{
    // a role is named in statements that cannot take it as a value
    if (!validName(role))
        throw DbError(u"역할 이름은 영문 소문자, 숫자와 _ 만 씁니다: %1"_s.arg(role));
}

QString schemaOf(const Connection &c) { return c.scalar(u"SELECT current_schema()"_s).toString(); }

QString quoted(const QString &identifier)
{
    // Wraps the identifier in double quotes and doubles any quote inside it, so my"s becomes
    // "my""s".
    return u"\""_s + QString(identifier).replace(u"\""_s, u"\"\""_s) + u"\""_s;
}

} // namespace

QStringList grant(Connection &c, const QString &client)
{
    requireName(client);
    if (c.dialect().isSQLite())
        throw DbError(u"역할은 PostgreSQL 서버에만 있습니다."_s);
    QStringList done;
    // Quoted once here and passed as %1 to every statement below; the role name is %2.
    const QString schema = quoted(schemaOf(c));
    inTransaction(c, [&] {
        // The role is created only when the lookup gives no value; an existing role keeps its
        // attributes and password.
        if (!c.scalar(u"SELECT 1 FROM pg_roles WHERE rolname = :R"_s, {{u":R"_s, client}}).isValid()) {
            c.execRaw(u"CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE"_s.arg(client));
            done << u"역할 %1을(를) 만들었습니다 (암호는 ALTER ROLE … PASSWORD로 정하십시오)."_s.arg(client);
        }
        // The statements run as the current user, so when that user is the client itself the
        // revokes and grants would change its own rights; this is refused.
        if (c.scalar(u"SELECT rolname = current_user FROM pg_roles WHERE rolname = :R"_s, {{u":R"_s, client}}).toBool())
            throw DbError(u"소유자가 아닌 역할에 권한을 줍니다: 지금 %1(으)로 접속해 있습니다."_s.arg(client));
        // Each REVOKE comes before its GRANT so that earlier extra rights are dropped and only the
        // listed ones remain. The AUDIT_LOG revoke comes after the blanket table grant, so the
        // history table ends up with SELECT only.
        for (const QString &s : {
                 u"REVOKE ALL ON SCHEMA %1 FROM %2"_s, u"GRANT USAGE ON SCHEMA %1 TO %2"_s,
                 u"REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2"_s,
                 u"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2"_s,
                 u"REVOKE ALL ON ALL SEQUENCES IN SCHEMA %1 FROM %2"_s,
                 u"GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2"_s,
                 // the change history is written by the owner's triggers: read only
                 u"REVOKE INSERT, UPDATE, DELETE ON %1.AUDIT_LOG FROM %2"_s,
             })
            c.execRaw(s.arg(schema, client));
        done << u"%1: %2 스키마의 표 %3개에 읽기와 쓰기, 시퀀스 사용만 주었습니다."_s.arg(client, schemaOf(c))
                    .arg(c.scalar(u"SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()"_s).toInt());
    });
    return done;
}

QStringList makeOwner(Connection &c, const QString &owner)
{
    requireName(owner);
    if (c.dialect().isSQLite())
        throw DbError(u"역할은 PostgreSQL 서버에만 있습니다."_s);
    QStringList done;
    // Kept unquoted for the messages and the comparison with "public"; it is quoted wherever it
    // goes into SQL.
    const QString schema = schemaOf(c);
    inTransaction(c, [&] {
        const Params who{{u":R"_s, owner}};
        if (!c.scalar(u"SELECT 1 FROM pg_roles WHERE rolname = :R"_s, who).isValid()) {
            c.execRaw(u"CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE"_s.arg(owner));
            done << u"역할 %1을(를) 만들었습니다 (암호는 ALTER ROLE … PASSWORD로 정하십시오)."_s.arg(owner);
        } else if (c.scalar(u"SELECT rolsuper FROM pg_roles WHERE rolname = :R"_s, who).toBool()) {
            throw DbError(u"소유자 역할 %1은(는) 슈퍼유저가 아니어야 합니다."_s.arg(owner));
        }
        c.execRaw(u"GRANT USAGE, CREATE ON SCHEMA %1 TO %2"_s.arg(quoted(schema), owner));
        // the tables (their identity sequences follow them), other sequences, the history's functions
        QStringList statements;
        // Lists plain tables ('r') and sequences ('S') that have no auto ('a') or internal ('i')
        // dependency. Sequences with those dependencies belong to a table column and change owner
        // with their table.
        QSqlQuery t = c.exec(u"SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON (n.oid = c.relnamespace) "
                             "WHERE n.nspname = current_schema() AND (c.relkind = 'r' OR (c.relkind = 'S' AND NOT EXISTS "
                             "(SELECT 1 FROM pg_depend d WHERE d.objid = c.oid AND d.deptype IN ('a', 'i')))) ORDER BY 1"_s);
        int tables = 0;
        while (t.next()) {
            const bool table = t.value(1).toString() == u"r"_s;
            tables += table ? 1 : 0;
            statements << u"ALTER %1 %2.%3 OWNER TO %4"_s.arg(table ? u"TABLE"_s : u"SEQUENCE"_s, quoted(schema),
                                                               quoted(t.value(0).toString()), owner);
        }
        // The escaped underscore matches a literal _, so only names that start with "audit_" are
        // picked.
        QSqlQuery f = c.exec(u"SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON (n.oid = p.pronamespace) "
                             "WHERE n.nspname = current_schema() AND p.proname LIKE 'audit\\_%' ORDER BY 1"_s);
        while (f.next())
            statements << u"ALTER FUNCTION %1.%2() OWNER TO %3"_s.arg(quoted(schema), quoted(f.value(0).toString()), owner);
        // Both catalog queries are read to the end before any ALTER runs.
        for (const QString &sql : std::as_const(statements))
            c.execRaw(sql);
        // The public schema keeps its owner; only a named schema is handed over.
        if (schema != u"public"_s)
            c.execRaw(u"ALTER SCHEMA %1 OWNER TO %2"_s.arg(quoted(schema), owner));
        done << u"%1: %2 스키마의 표 %3개와 변경 이력의 함수를 소유합니다."_s.arg(owner, schema).arg(tables);
    });
    return done;
}

QStringList ownerNotes(const Connection &c)
{
    if (c.dialect().isSQLite())
        return {};
    QStringList out;
    // Each row is one owner, most tables first. A superuser owner gets a note with its table
    // count, and more than one row also lists every owner.
    QSqlQuery q = c.exec(u"SELECT t.tableowner, r.rolsuper, COUNT(*) FROM pg_tables t JOIN pg_roles r ON (r.rolname = t.tableowner) "
                         "WHERE t.schemaname = current_schema() GROUP BY 1, 2 ORDER BY 3 DESC"_s);
    QStringList owners;
    while (q.next()) {
        owners << q.value(0).toString();
        if (q.value(1).toBool())
            out << u"표 %1개의 소유자 %2은(는) 슈퍼유저입니다: 소유자 역할을 따로 두십시오 (nuri-admin init --owner-role nuri_owner)"_s
                       .arg(q.value(2).toInt())
                       .arg(q.value(0).toString());
    }
    if (owners.size() > 1)
        out << u"표의 소유자가 여럿입니다: %1"_s.arg(owners.join(u", "_s));
    return out;
}

QStringList problems(const Connection &c, const QString &client)
{
    // An invalid name returns no problems instead of throwing as grant does.
    if (c.dialect().isSQLite() || !validName(client))
        return {};
    QStringList out;
    QSqlQuery r = c.exec(u"SELECT rolsuper, rolcreaterole, rolcreatedb, rolbypassrls FROM pg_roles WHERE rolname = :R"_s, {{u":R"_s, client}});
    if (!r.next())
        return {u"역할 %1이(가) 없습니다: nuri-admin grant"_s.arg(client)};
    // The order follows the columns of the SELECT above.
    const char *attrs[] = {"SUPERUSER", "CREATEROLE", "CREATEDB", "BYPASSRLS"};
    for (int i = 0; i < 4; ++i)
        if (r.value(i).toBool())
            out << u"역할 %1: %2 속성이 있습니다"_s.arg(client, QString::fromLatin1(attrs[i]));
    const Params p{{u":R"_s, client}};
    if (c.scalar(u"SELECT has_schema_privilege(:R, current_schema(), 'CREATE')"_s, p).toBool())
        out << u"역할 %1: 스키마 %2에 CREATE 권한이 있습니다"_s.arg(client, schemaOf(c));
    if (c.scalar(u"SELECT has_database_privilege(:R, current_database(), 'CREATE')"_s, p).toBool())
        out << u"역할 %1: 데이터베이스에 CREATE 권한이 있습니다"_s.arg(client);
    // Each table is crossed with three rights. A row comes back when the client holds that right
    // or owns the table. An owned table gives three rows, so it is added to owned once and
    // reported in one message.
    QSqlQuery t = c.exec(u"SELECT c.relname, k.p, pg_get_userbyid(c.relowner) = :R FROM pg_class c "
                         "JOIN pg_namespace n ON (n.oid = c.relnamespace) "
                         "CROSS JOIN (VALUES ('TRUNCATE'), ('REFERENCES'), ('TRIGGER')) k(p) "
                         "WHERE n.nspname = current_schema() AND c.relkind = 'r' "
                         "AND (has_table_privilege(:R, c.oid, k.p) OR pg_get_userbyid(c.relowner) = :R) ORDER BY 1, 2"_s,
                         p);
    QStringList owned;
    while (t.next()) {
        const QString table = t.value(0).toString().toUpper();
        if (t.value(2).toBool()) {
            if (!owned.contains(table))
                owned << table;
            continue;
        }
        out << u"역할 %1: %2에 %3 권한이 있습니다"_s.arg(client, table, t.value(1).toString());
    }
    if (!owned.isEmpty())
        out << u"역할 %1이(가) 표를 소유합니다: %2"_s.arg(client, owned.join(u", "_s));
    // Finds tables the client cannot fully use: SELECT is needed everywhere, and INSERT, UPDATE
    // and DELETE on every table except audit_log. The rows are read after the AUDIT_LOG checks.
    QSqlQuery m = c.exec(u"SELECT c.relname FROM pg_class c JOIN pg_namespace n ON (n.oid = c.relnamespace) "
                         "WHERE n.nspname = current_schema() AND c.relkind = 'r' "
                         "AND NOT (has_table_privilege(:R, c.oid, 'SELECT') AND (c.relname = 'audit_log' OR ("
                         "has_table_privilege(:R, c.oid, 'INSERT') AND has_table_privilege(:R, c.oid, 'UPDATE') "
                         "AND has_table_privilege(:R, c.oid, 'DELETE')))) ORDER BY 1"_s,
                         p);
    // Checks each write right on audit_log separately. Without such a table, the scalar gives no
    // true value and nothing is reported.
    for (const char *right : {"INSERT", "UPDATE", "DELETE"})
        if (c.scalar(u"SELECT has_table_privilege(:R, c.oid, :P) FROM pg_class c JOIN pg_namespace n ON (n.oid = c.relnamespace) "
                     "WHERE n.nspname = current_schema() AND c.relname = 'audit_log'"_s,
                     {{u":R"_s, client}, {u":P"_s, QString::fromLatin1(right)}})
                .toBool())
            out << u"역할 %1: AUDIT_LOG에 %2 권한이 있습니다 (변경 이력은 읽기만 합니다)"_s.arg(client, QString::fromLatin1(right));
    QStringList lacking;
    while (m.next())
        lacking << m.value(0).toString().toUpper();
    if (!lacking.isEmpty())
        out << u"역할 %1이(가) 읽거나 쓸 수 없는 표: %2 (nuri-admin grant)"_s.arg(client, lacking.join(u", "_s));
    return out;
}

QString connectedAsWarning(const Connection &c)
{
    if (c.dialect().isSQLite())
        return {};
    // The superuser check comes first, so a superuser that also owns tables gets only this
    // warning.
    if (c.scalar(u"SELECT rolsuper FROM pg_roles WHERE rolname = current_user"_s).toBool())
        return u"주의: 관리자(슈퍼유저)로 접속했습니다. 작업자는 %1(으)로 접속하십시오."_s.arg(defaultClient());
    // Any table in the schema owned by the current user gives the owner warning. An empty string
    // means the connection needs no warning.
    if (c.scalar(u"SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema() AND tableowner = current_user"_s).toInt() > 0)
        return u"주의: 표의 소유자로 접속했습니다. 작업자는 %1(으)로 접속하십시오."_s.arg(defaultClient());
    return {};
}

} // namespace Roles
