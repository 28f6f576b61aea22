// The change history: one table, filled by triggers on the tables whose
// changes someone must be able to account for.
#include "schema.h"

#include "core/database.h"

#include <QSet>
#include <QSqlQuery>

namespace Schema {

void addAuditTables(QList<Table> &out)
{
    // One row per written row: who (login, member number, center), where
    // (address, host), when (the database's clock), the transaction's key,
    // the table and the row's key, I/U/D, and the changed columns as
    // COLUMN US old US new RS ..., a value written "=" + text, NULL as nothing.
    out << define(QStringLiteral("AUDIT_LOG"), QStringLiteral("audit"),
                  QStringLiteral("A_SEQ:id A_TIME:dt A_TXN:20 A_UID:20 A_DNO:10 A_CENTER:4 A_IP:16 A_HOST:64 "
                                 "A_TABLE:20 A_KEY:60 A_ACTION:1 A_CHANGES:m"),
                  {QStringLiteral("A_SEQ")},
                  // by period, and a row's history by its key (also the deletion
                  // of the same transaction an insert of the same values takes
                  // back); few indexes, every one is written with every row saved
                  {{QStringLiteral("A_TIME")}, {QStringLiteral("A_KEY")}});
}

const QList<Audited> &audited()
{
    static const QList<Audited> all = [] {
        const QStringList none;
        QList<Audited> a{
            {QStringLiteral("DISTRIBU"), QStringLiteral("회원"), {QStringLiteral("D_IDNO"), QStringLiteral("B_IDNO")}, {QStringLiteral("D_PASS")}},
            {QStringLiteral("ACCOUNT"), QStringLiteral("소비자"), {QStringLiteral("D_IDNO")}, none},
            {QStringLiteral("CENTER"), QStringLiteral("센터"), {QStringLiteral("C_BIDNO"), QStringLiteral("C_BIDNO_V")}, none},
            {QStringLiteral("SSMOT"), QStringLiteral("상품"), none, none},
            {QStringLiteral("SSMOT_ST"), QStringLiteral("상품 규격"), none, none},
            {QStringLiteral("SSMOT_PRICE"), QStringLiteral("상품 가격"), none, none},
            {QStringLiteral("TSET"), QStringLiteral("세트 구성"), none, none},
            {QStringLiteral("SSOMT"), QStringLiteral("매출"), none, none},
            {QStringLiteral("SSODT"), QStringLiteral("매출 상품"), none, none},
            {QStringLiteral("SSODTADDR"), QStringLiteral("매출 배송지"), none, none},
            {QStringLiteral("SSOCT"), QStringLiteral("매출 결제"), {QStringLiteral("C_CARDNO")}, none},
            {QStringLiteral("ORDER_M"), QStringLiteral("주문"), none, none},
            {QStringLiteral("ORDER_D"), QStringLiteral("주문 상품"), none, none},
            {QStringLiteral("ORDER_D2"), QStringLiteral("주문 세트상품"), none, none},
            {QStringLiteral("ORDER_DADDR"), QStringLiteral("주문 배송지"), none, none},
            {QStringLiteral("ORDER_PAY"), QStringLiteral("주문 결제"), {QStringLiteral("C_CARDNO")}, none},
            {QStringLiteral("TSTOCK"), QStringLiteral("본사 입고"), none, none},
            {QStringLiteral("TJIPGO"), QStringLiteral("입고"), none, none},
            {QStringLiteral("TCHULGOH"), QStringLiteral("출고"), none, none},
            {QStringLiteral("TCHULGOD"), QStringLiteral("출고 상품"), none, none},
            {QStringLiteral("TCHULGOD2"), QStringLiteral("출고 세트상품"), none, none},
            {QStringLiteral("TBANPUMH"), QStringLiteral("반품"), none, none},
            {QStringLiteral("TBANPUMD"), QStringLiteral("반품 상품"), none, none},
            {QStringLiteral("TDAECHAIH"), QStringLiteral("교환"), none, none},
            {QStringLiteral("TDAECHAI2"), QStringLiteral("교환 상품"), none, none},
            {QStringLiteral("TMODIFY"), QStringLiteral("재고 조정"), none, none},
            {QStringLiteral("TORDERH"), QStringLiteral("본사 출고"), none, none},
            {QStringLiteral("TORDERD"), QStringLiteral("본사 출고 상품"), none, none},
            {QStringLiteral("PRN_BUFFER"), QStringLiteral("출력 버퍼"), none, none},
        };
        return a;
    }();
    return all;
}

const Audited *auditedTable(const QString &name)
{
    for (const Audited &a : audited())
        if (a.table.compare(name, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

namespace {

// On PostgreSQL the trigger functions build the changed columns' text
// themselves.

constexpr char kStars[] = "'****************************************************************'";

// The text a value is kept as: masked (all but the last four characters),
// hidden (that it is there, never what), or as it is.
QString shown(const Audited &a, const Column &c, const QString &v)
{
    if (a.hidden.contains(c.name))
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE '********' END").arg(v);
    const QString text = v + QStringLiteral("::text");
    if (a.masked.contains(c.name))
        return QStringLiteral("(substr(%1, 1, greatest(char_length(%2) - 4, 0)) || right(%2, 4))").arg(QLatin1String(kStars), text);
    return text;
}

// COLUMN US old US new RS for one column, or '' when it has nothing to say.
QString entry(const Audited &a, const Column &c, const QString &op)
{
    const QString us = QStringLiteral("chr(31)"), rs = QStringLiteral("chr(30)");
    const QString name = QLatin1Char('\'') + c.name + QLatin1Char('\'');
    const QString oldV = QStringLiteral("OLD.") + c.name, newV = QStringLiteral("NEW.") + c.name;
    if (op == QLatin1String("I"))
        return QStringLiteral("CASE WHEN %1 IS NULL THEN '' ELSE %2 || %3 || %3 || '=' || %4 || %5 END").arg(newV, name, us, shown(a, c, newV), rs);
    if (op == QLatin1String("D"))
        return QStringLiteral("CASE WHEN %1 IS NULL THEN '' ELSE %2 || %3 || '=' || %4 || %3 || %5 END").arg(oldV, name, us, shown(a, c, oldV), rs);
    return QStringLiteral("CASE WHEN %1 IS DISTINCT FROM %2 THEN %3 || %4 || COALESCE('=' || %5, '') || %4 || COALESCE('=' || %6, '') || %7 "
                          "ELSE '' END")
        .arg(oldV, newV, name, us, shown(a, c, oldV), shown(a, c, newV), rs);
}

// Numbers the database draws that are no key (a payment's running number)
// say nothing about a change: a row written again draws a new one.
QString changes(const Audited &a, const Table &t, const QString &op)
{
    QStringList parts;
    for (const Column &c : t.columns)
        if (c.type != Column::Type::Serial)
            parts << entry(a, c, op);
    return parts.join(QStringLiteral("\n || "));
}

// The new row written as a deletion writes the old one: a save that deletes
// its lines and inserts them again leaves nothing for a line it did not
// change, the deletion's row taken back when the insert brings the same values.
QString asDeleted(const Audited &a, const Table &t)
{
    QString s = changes(a, t, QStringLiteral("D"));
    return s.replace(QStringLiteral("OLD."), QStringLiteral("NEW."));
}

QString keyOf(const Table &t, const QString &row, const Dialect &d)
{
    QStringList parts;
    for (const QString &k : t.key)
        parts << QStringLiteral("COALESCE(%1.%2%3, '')").arg(row, k, d.isPostgres() ? QStringLiteral("::text") : QString());
    return parts.join(QStringLiteral(" || '-' || "));
}

const QString kColumns = QStringLiteral("A_TIME, A_TXN, A_UID, A_DNO, A_CENTER, A_IP, A_HOST, A_TABLE, A_KEY, A_ACTION, A_CHANGES");

// On SQLite the triggers hand each written row to the connection
// (nuri_audit), which compares, masks and keeps the rows of the history and
// writes them just before the transaction commits.
QStringList liteTriggers(const Audited &a, const Table &t)
{
    const Dialect d(Dialect::Kind::SQLite);
    QStringList names;
    QByteArray flags;
    for (const Column &c : t.columns) {
        names << c.name;
        flags += c.type == Column::Type::Serial ? 's' : a.hidden.contains(c.name) ? 'h' : a.masked.contains(c.name) ? 'm' : '.';
    }
    const QString spec = QStringLiteral("'%1|%2|%3'").arg(t.name, names.join(QLatin1Char(',')), QString::fromLatin1(flags));
    QStringList out;
    const struct { const char *op, *when, *row; } kinds[] = {{"I", "INSERT", "NEW"}, {"U", "UPDATE", "NEW"}, {"D", "DELETE", "OLD"}};
    for (const auto &k : kinds) {
        const QString op = QLatin1String(k.op);
        QStringList values;
        for (const Column &c : t.columns) {
            if (op == QLatin1String("U"))
                values << QStringLiteral("OLD.") + c.name << QStringLiteral("NEW.") + c.name;
            else
                values << QLatin1String(k.row) + QLatin1Char('.') + c.name;
        }
        const QString name = QStringLiteral("AUDIT_%1_%2").arg(t.name, op);
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name);
        out << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN SELECT nuri_audit(%4, '%5', %6, %7); END")
                   .arg(name, QLatin1String(k.when), t.name, spec, op, keyOf(t, QLatin1String(k.row), d), values.join(QStringLiteral(", ")));
    }
    return out;
}

QStringList pgTriggers(const Audited &a, const Table &t)
{
    const Dialect d(Dialect::Kind::PostgreSQL);
    const QString fn = QStringLiteral("AUDIT_%1").arg(t.name);
    // Without the program's word (another tool writing) the database's own
    // user and address stand for the writer: the row is kept all the same.
    const QString body = QStringLiteral(
        "DECLARE a text[] := string_to_array(current_setting('nuri.actor', true), chr(31)); ch text; k text;\n"
        "BEGIN\n"
        "  IF a[7] = 'load' THEN RETURN NULL; END IF;\n"
        "  IF TG_OP = 'INSERT' THEN ch := %1; k := %4;\n"
        // only where this transaction deleted rows of the table (a flag of the transaction)
        "    IF current_setting('nuri.deleted.%7', true) = '1' THEN\n"
        "      DELETE FROM AUDIT_LOG WHERE A_TXN = a[1] AND A_TABLE = '%7' AND A_KEY = k AND A_ACTION = 'D' AND A_CHANGES = %8;\n"
        "      IF FOUND THEN RETURN NULL; END IF;\n"
        "    END IF;\n"
        "  ELSIF TG_OP = 'UPDATE' THEN ch := %2; k := %4;\n"
        "  ELSE ch := %3; k := %5;\n"
        "    PERFORM set_config('nuri.deleted.%7', '1', true);\n"
        "  END IF;\n"
        "  IF ch = '' THEN RETURN NULL; END IF;\n"
        "  INSERT INTO AUDIT_LOG (%6) VALUES (LOCALTIMESTAMP, COALESCE(a[1], txid_current()::text), "
        "left(COALESCE(a[2], session_user::text), 20), left(COALESCE(a[3], ''), 10), left(COALESCE(a[4], ''), 4), "
        "left(COALESCE(a[5], host(inet_client_addr()), ''), 16), left(COALESCE(a[6], current_setting('application_name')), 64), "
        "'%7', k, left(TG_OP, 1), ch);\n"
        "  RETURN NULL;\n"
        "END")
                             .arg(changes(a, t, QStringLiteral("I")), changes(a, t, QStringLiteral("U")), changes(a, t, QStringLiteral("D")),
                                  keyOf(t, QStringLiteral("NEW"), d), keyOf(t, QStringLiteral("OLD"), d), kColumns, t.name, asDeleted(a, t));
    // It runs as the owner of the tables: the workstations' role may read the
    // history, never write or change it by itself.
    return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                           "SET search_path FROM CURRENT AS $audit$\n%2\n$audit$")
                .arg(fn, body),
            QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(fn, t.name),
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(fn, t.name)};
}

QStringList triggerNames(const Audited &a, const Dialect &d)
{
    if (d.isPostgres())
        return {QStringLiteral("AUDIT_%1").arg(a.table)};
    return {QStringLiteral("AUDIT_%1_I").arg(a.table), QStringLiteral("AUDIT_%1_U").arg(a.table), QStringLiteral("AUDIT_%1_D").arg(a.table)};
}

} // namespace

QStringList auditStatements(const Dialect &d)
{
    QStringList out;
    for (const Audited &a : audited()) {
        const Table *t = table(a.table);
        if (!t)
            continue;
        out << (d.isPostgres() ? pgTriggers(a, *t) : liteTriggers(a, *t));
    }
    return out;
}

void recordLoad(const Connection &c, const QString &tableName, qint64 rows)
{
    const Actor a = c.actor();
    QString key = c.transactionKey();
    c.exec(QStringLiteral("INSERT INTO AUDIT_LOG (%1) VALUES (%2, :TXN, :UID, :DNO, :CEN, :IP, :HOST, :T, '', 'L', :CH)")
               .arg(kColumns, c.dialect().now()),
           {{QStringLiteral(":TXN"), key}, {QStringLiteral(":UID"), a.userId.left(20)}, {QStringLiteral(":DNO"), a.memberNo.left(10)},
            {QStringLiteral(":CEN"), a.center.left(4)}, {QStringLiteral(":IP"), a.ip.left(16)}, {QStringLiteral(":HOST"), a.host.left(64)},
            {QStringLiteral(":T"), tableName},
            {QStringLiteral(":CH"), QStringLiteral("ROWS") + QChar(0x1f) + QChar(0x1f) + QLatin1Char('=') + QString::number(rows) + QChar(0x1e)}});
}

QStringList dropAuditStatements(const Dialect &d)
{
    QStringList out;
    for (const Audited &a : audited())
        for (const QString &n : triggerNames(a, d))
            out << (d.isPostgres() ? QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(n, a.table)
                                   : QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(n));
    return out;
}

QStringList missingAuditTriggers(const Connection &c)
{
    const Dialect &d = c.dialect();
    QSqlQuery q = c.exec(d.isPostgres()
                             ? QStringLiteral("SELECT upper(t.tgname) FROM pg_trigger t JOIN pg_class r ON (r.oid = t.tgrelid) "
                                              "JOIN pg_namespace n ON (n.oid = r.relnamespace) "
                                              "WHERE n.nspname = current_schema() AND NOT t.tgisinternal AND t.tgenabled <> 'D'")
                             : QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type = 'trigger'"));
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString());
    QStringList missing;
    for (const Audited &a : audited())
        for (const QString &n : triggerNames(a, d))
            if (!present.contains(n))
                missing << n;
    return missing;
}

} // namespace Schema
