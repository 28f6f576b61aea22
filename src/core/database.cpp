#include "core/database.h"
#include "core/appcontext.h"
#include "core/fieldset.h"
#include "core/litestream.h"
#include "core/pgdriver.h"
#include "core/readroute.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <utility>
#include <atomic>
#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

// A statement prepared on the PostgreSQL server and the order of its values.
struct ServerStatement
{
    QByteArray name; // empty through a pooler: sent unnamed each time
    QByteArray text;
    QStringList order; // parameter names in $n order
};

// A statement prepared once through the SQLite library itself, with the
// names of its parameters by position (Qt's driver looks every name up
// again at each run, in time growing with the square of their number).
struct LiteStatement
{
    sqlite3_stmt *st = nullptr;
    std::vector<std::pair<QString, int>> names; // by name (as Params orders them), with their positions
};

// The statements kept on one connection: statements prepared through the
// SQLite library (SQLite) or on the server through libpq (PostgreSQL, whose
// Qt driver would send every value as text inside an EXECUTE); Qt's prepared
// queries when neither is at hand.
struct Connection::Kept
{
    QHash<QString, QSqlQuery> queries;
    QHash<QString, ServerStatement> server;
    QHash<QString, LiteStatement> lite;
    int next = 0;
    void clear()
    {
        queries.clear();
        server.clear();
        for (const LiteStatement &l : std::as_const(lite))
            sqlite3_finalize(l.st);
        lite.clear();
    }
    ~Kept() { clear(); }
};

// Who writes on a connection, as its transactions tell the change history.
// Fields 1..7: transaction key, login, member number, center, address,
// host, mode ("load" while loading).
struct ConnectionAudit
{
    std::optional<Actor> actor;
    bool loading = false;
    std::array<QByteArray, 8> fields;

    // SQLite: the rows of the history the triggers handed over in the running
    // transaction, written together just before it commits.
    struct Entry
    {
        QString table;
        QByteArray key, changes; // UTF-8 as the library gives them
        char action;             // 0: taken back
    };
    QList<Entry> pending;
    QHash<QByteArray, qsizetype> deletions; // table US key -> its deletion in `pending`
    QString time;                        // the transaction's start, as the rows are stamped
    void clearPending()
    {
        pending.clear();
        deletions.clear();
    }
    // A table as its triggers describe it: "TABLE|COL,COL,...|flags", a flag
    // per column: '.' kept, 'm' masked, 'h' hidden, 's' left out.
    struct Spec
    {
        QString table;
        QByteArray tableBytes;
        QStringList columns;
        QList<QByteArray> names; // the columns in UTF-8
        QByteArray flags;
    };
    QHash<QByteArray, std::shared_ptr<const Spec>> specs;

    Actor current() const
    {
        if (actor)
            return *actor;
        const AppContextData &app = AppContext();
        return {app.UserId, app.UserNo, app.UserCenter, app.LocalIp, QSysInfo::machineHostName()};
    }
    QStringList make()
    {
        static std::atomic<quint32> counter{0};
        const QString key = QString::number(QDateTime::currentMSecsSinceEpoch())
                          + QString::number(QCoreApplication::applicationPid() % 1000).rightJustified(3, QLatin1Char('0'))
                          + QString::number(counter++ % 10000).rightJustified(4, QLatin1Char('0'));
        const Actor a = current();
        const QStringList f{key, a.userId, a.memberNo, a.center, a.ip, a.host,
                            loading ? QStringLiteral("load") : QString()};
        for (int i = 0; i < f.size(); ++i)
            fields[i + 1] = f.at(i).toUtf8();
        time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return f;
    }
};

namespace {

constexpr int kBusyWaitMs = 5000;

const ConnectionAudit::Spec *auditSpec(ConnectionAudit &audit, sqlite3_value *v)
{
    const QByteArray text(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    auto it = audit.specs.constFind(text);
    if (it != audit.specs.cend())
        return it->get();
    const QStringList parts = QString::fromUtf8(text).split(QLatin1Char('|'));
    if (parts.size() != 3)
        return nullptr;
    auto spec = std::make_shared<ConnectionAudit::Spec>();
    spec->table = parts.at(0);
    spec->columns = parts.at(1).split(QLatin1Char(','));
    spec->flags = parts.at(2).toLatin1();
    spec->tableBytes = spec->table.toUtf8();
    for (const QString &c : std::as_const(spec->columns))
        spec->names << c.toUtf8();
    if (spec->flags.size() != spec->columns.size())
        return nullptr;
    audit.specs.insert(text, spec);
    return spec.get();
}

// Appends a value as the history keeps it, in UTF-8: "=" + its text (masked
// or hidden as its column asks), or nothing for NULL.
void appendValue(QByteArray &out, sqlite3_value *v, char flag)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return;
    out += '=';
    const char *bytes = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (flag == 'h') {
        out += "********";
    } else if (flag == 'm') {
        const QString whole = QString::fromUtf8(bytes, n);
        out += (whole.size() > 4 ? QString(whole.size() - 4, QLatin1Char('*')) + whole.right(4) : whole).toUtf8();
    } else {
        out.append(bytes, n);
    }
}

bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return ta == tb;
    const bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT, nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (na && nb)
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    if (na != nb)
        return false;
    const int n = sqlite3_value_bytes(a);
    return n == sqlite3_value_bytes(b) && memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size_t(n)) == 0;
}

// nuri_audit(spec, action, key, values...): a written row handed to the
// history. I passes the new values, D the old ones, U old and new in pairs.
// An insert that brings back exactly what a deletion of the same row took
// away in this transaction takes that deletion back (a save writing its
// lines again); an update that changed nothing leaves nothing.
void liteAudit(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *share = static_cast<std::shared_ptr<ConnectionAudit> *>(sqlite3_user_data(ctx));
    ConnectionAudit *audit = share ? share->get() : nullptr;
    const ConnectionAudit::Spec *spec = audit && argc >= 3 ? auditSpec(*audit, argv[0]) : nullptr;
    const QByteArray action = argc >= 3 ? QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(argv[1]))) : QByteArray();
    const int n = spec ? int(spec->columns.size()) : 0;
    if (!spec || (action == "U" ? argc != 3 + 2 * n : argc != 3 + n)) {
        sqlite3_result_error(ctx, "변경 이력의 형식이 맞지 않습니다.", -1);
        return;
    }
    if (audit->loading) {
        sqlite3_result_null(ctx);
        return;
    }
    // the rows are written when the program commits: a write that commits by
    // itself (not through the program's transactions) would leave none
    if (sqlite3_get_autocommit(sqlite3_context_db_handle(ctx))) {
        sqlite3_result_error(ctx, "변경 이력을 남길 수 없는 쓰기입니다 (작업 밖의 쓰기).", -1);
        return;
    }
    const char us = 0x1f, rs = 0x1e;
    const bool insert = action == "I", update = action == "U";
    QByteArray changes, asDeleted; // an insert's values also as a deletion writes them
    changes.reserve(2048);
    if (insert)
        asDeleted.reserve(2048);
    for (int i = 0; i < n; ++i) {
        const char flag = spec->flags.at(i);
        if (flag == 's')
            continue;
        const QByteArray &column = spec->names.at(i);
        if (update) {
            sqlite3_value *o = argv[3 + 2 * i], *v = argv[4 + 2 * i];
            if (sameValue(o, v))
                continue;
            changes += column;
            changes += us;
            appendValue(changes, o, flag);
            changes += us;
            appendValue(changes, v, flag);
            changes += rs;
            continue;
        }
        sqlite3_value *v = argv[3 + i];
        if (sqlite3_value_type(v) == SQLITE_NULL)
            continue;
        changes += column;
        changes += us;
        if (insert) {
            changes += us;
            const qsizetype from = changes.size();
            appendValue(changes, v, flag);
            asDeleted += column;
            asDeleted += us;
            asDeleted.append(changes.constData() + from, changes.size() - from);
            asDeleted += us;
            asDeleted += rs;
        } else {
            appendValue(changes, v, flag);
            changes += us;
        }
        changes += rs;
    }
    sqlite3_result_null(ctx);
    if (changes.isEmpty())
        return;
    const QByteArray key(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])), sqlite3_value_bytes(argv[2]));
    const QByteArray row = spec->tableBytes + us + key;
    if (insert) {
        const auto it = audit->deletions.constFind(row);
        if (it != audit->deletions.cend()) {
            ConnectionAudit::Entry &e = audit->pending[*it];
            audit->deletions.erase(it);
            if (e.changes == asDeleted) {
                e.action = 0;
                return;
            }
        }
    } else if (!update) {
        audit->deletions.insert(row, audit->pending.size());
    }
    audit->pending << ConnectionAudit::Entry{spec->table, key, changes, action.at(0)};
}

bool isWrite(const QString &sql)
{
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView head = QStringView(sql).mid(i, 7);
    for (const char *w : {"INSERT", "UPDATE", "DELETE", "REPLACE", "MERGE"})
        if (head.startsWith(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// A statement that changes nothing on the server (nor ends a transaction
// that did): a read, or a transaction's own control.
bool isRead(const QString &sql)
{
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    int j = i;
    while (j < sql.size() && sql.at(j).isLetter())
        ++j;
    const QStringView word = QStringView(sql).mid(i, j - i);
    for (const char *w : {"SELECT", "WITH", "SHOW", "EXPLAIN", "VALUES", "TABLE", "BEGIN", "START", "SAVEPOINT", "SET", "RESET", "FETCH",
                          "DECLARE", "CLOSE"})
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// What a storage fault means for the user, in Korean; empty for any other
// error. `sqlite` is the library's result code, `state` PostgreSQL's SQLSTATE.
QString storageFault(int sqlite, const QString &state)
{
    switch (sqlite & 0xff) {
    case 8: return QStringLiteral("데이터베이스에 쓸 수 없습니다 (읽기 전용입니다).");        // SQLITE_READONLY
    case 13: return QStringLiteral("디스크가 가득 찼거나 파일의 크기 한도에 이르러 저장할 수 없습니다."); // SQLITE_FULL
    case 18: return QStringLiteral("저장할 값이 너무 커서 저장할 수 없습니다.");                // SQLITE_TOOBIG
    case 10: return QStringLiteral("디스크를 읽거나 쓰는 중에 오류가 났습니다.");               // SQLITE_IOERR
    default: break;
    }
    if (state == QLatin1String("25006"))
        return QStringLiteral("데이터베이스에 쓸 수 없습니다 (읽기 전용입니다).");
    if (state == QLatin1String("53100"))
        return QStringLiteral("서버의 디스크가 가득 차서 저장할 수 없습니다.");
    if (state == QLatin1String("58030"))
        return QStringLiteral("서버의 디스크를 읽거나 쓰는 중에 오류가 났습니다.");
    return {};
}

QString errorText(const QSqlError &e)
{
    // SQLITE_BUSY / SQLITE_LOCKED: another workstation or program is writing.
    if (e.nativeErrorCode() == QLatin1String("5") || e.nativeErrorCode() == QLatin1String("6"))
        return QStringLiteral("데이터베이스를 다른 작업이 쓰고 있습니다. 잠시 후 다시 하세요.");
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    // PostgreSQL names its errors by five-character SQLSTATEs, SQLite by
    // numbers of up to four digits
    const QString native = e.nativeErrorCode();
    const bool state = native.size() == 5;
    // a storage fault: what it means first, the engine's own words after
    // (without the driver's "Unable to fetch row")
    if (const QString fault = storageFault(state ? 0 : native.toInt(), state ? native : QString()); !fault.isEmpty())
        return fault + QStringLiteral("\r\n") + t;
    const QString driver = e.driverText().trimmed();
    if (!driver.isEmpty() && !t.contains(driver) && driver != t)
        t = t.isEmpty() ? driver : t + QStringLiteral(" (") + driver + QLatin1Char(')');
    return t;
}

// The text of a failed call of the SQLite library.
QString liteErrorText(sqlite3 *h)
{
    const int code = sqlite3_extended_errcode(h);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        return QStringLiteral("데이터베이스를 다른 작업이 쓰고 있습니다. 잠시 후 다시 하세요.");
    const QString t = QString::fromUtf8(sqlite3_errmsg(h));
    const QString fault = storageFault(code, {});
    return fault.isEmpty() ? t : fault + QStringLiteral("\r\n") + t;
}

// SQLite has no statement time limit of its own. A statement is interrupted
// when it runs `limit` without producing a row; the clock restarts at each
// statement start and each row, so a list that is scrolled slowly is never cut.
struct SqliteWatch
{
    std::chrono::steady_clock::time_point mark = std::chrono::steady_clock::now();
    std::chrono::seconds limit{300};
};

int sqliteTrace(unsigned, void *ctx, void *, void *)
{
    static_cast<SqliteWatch *>(ctx)->mark = std::chrono::steady_clock::now();
    return 0;
}

int sqliteProgress(void *ctx)
{
    auto *w = static_cast<SqliteWatch *>(ctx);
    return std::chrono::steady_clock::now() - w->mark > w->limit ? 1 : 0;
}

void installSqliteWatch(QSqlDatabase &db, int timeoutSec)
{
    if (timeoutSec <= 0)
        return; // no limit
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    if (!h)
        return;
    // One watch per sqlite handle, alive as long as the process.
    auto *w = new SqliteWatch;
    w->limit = std::chrono::seconds(timeoutSec);
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, sqliteTrace, w);
    sqlite3_progress_handler(h, 20000, sqliteProgress, w);
}

Connection g_main;

} // namespace

namespace {
// SQLite keeps memory statistics behind one process-wide lock taken on every
// allocation: two connections reading at once (a list and its footer's
// totals) would queue on it. Nothing here reads those statistics.
void configureSqliteOnce()
{
    static const int done = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); }();
    Q_UNUSED(done);
}
} // namespace

namespace {

// The driver's options: the settings' values checked, a file name quoted
// as libpq reads it (the driver turns every ";" into a separator).
QString pgConnectOptions(const ConnectionSettings &s, const QString &mode)
{
    static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                   QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!modes.contains(mode))
        throw DbError(QStringLiteral("[postgres] sslmode는 disable, prefer, require, verify-full 가운데 하나입니다: %1").arg(s.sslMode));
    QStringList opts{QStringLiteral("connect_timeout=15"), QStringLiteral("application_name=nurisales-%1").arg(QCoreApplication::applicationPid()), QStringLiteral("sslmode=") + mode};
    if (!s.sslRootCert.isEmpty()) {
        const QFileInfo ca(s.sslRootCert);
        if (!ca.isFile())
            throw DbError(QStringLiteral("[postgres] sslrootcert의 인증서 파일이 없습니다: %1").arg(QDir::toNativeSeparators(s.sslRootCert)));
        QString path = ca.absoluteFilePath();
        if (path.contains(QLatin1Char(';')))
            throw DbError(QStringLiteral("[postgres] sslrootcert의 경로에 ';'를 쓸 수 없습니다: %1").arg(path));
        path.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        opts << QStringLiteral("sslrootcert='%1'").arg(path);
    }
    return opts.join(QLatin1Char(';'));
}

} // namespace

Connection Connection::open(const ConnectionSettings &s, const QString &name)
{
    configureSqliteOnce();
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);

    Connection c;
    c.m_name = name;
    c.m_settings = s;
    if (s.profile == QLatin1String("postgres")) {
        PgDriver::registerOnce();
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(PgDriver::kName), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        db.setPassword(s.password);
        const QString mode = s.sslMode.trimmed().isEmpty() ? QStringLiteral("prefer") : s.sslMode.trimmed().toLower();
        db.setConnectOptions(pgConnectOptions(s, mode));
        if (!db.open()) {
            QString err = errorText(db.lastError());
            if (mode != QLatin1String("disable") && (err.contains(QLatin1String("SSL")) || err.contains(QLatin1String("certificate"))))
                err = QStringLiteral("서버와 보안 연결(sslmode=%1)을 맺지 못했습니다.\r\n").arg(mode) + err;
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(err);
        }
        c.m_dialect = Dialect(Dialect::Kind::PostgreSQL);
        c.m_audit = std::make_shared<ConnectionAudit>();
        // What every statement runs with: for the session when direct, for
        // each transaction through a pooler.
        QList<PgDriver::Setting> settings{{"statement_timeout", QByteArray::number(qint64(s.statementTimeoutSec) * 1000)},
                                          {"DateStyle", "ISO"}};
        if (!s.schema.isEmpty()) {
            // The schema name is a configuration value: quoted as an identifier.
            QString quoted = s.schema;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            settings.append({"search_path", (QLatin1Char('"') + quoted + QLatin1Char('"')).toUtf8()});
        }
        PgDriver *driver = PgDriver::of(db);
        driver->setPooled(s.pooled);
        if (!driver->setSettings(settings)) {
            const QString err = errorText(driver->lastError());
            c.close();
            throw DbError(err);
        }
        return c;
    }

    if (s.profile != QLatin1String("sqlite"))
        throw DbError(QStringLiteral("알 수 없는 데이터베이스 종류: %1").arg(s.profile));

    const QFileInfo fi(s.sqlitePath);
    if (s.sqlitePath.isEmpty())
        throw DbError(QStringLiteral("데이터베이스 파일이 지정되지 않았습니다."));
    if (!fi.absoluteDir().exists())
        throw DbError(QStringLiteral("데이터베이스 폴더가 없습니다: %1").arg(fi.absolutePath()));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(fi.absoluteFilePath());
    // An empty file is no database: it is refused as it is (opening it
    // would write a header into it).
    if (fi.exists() && fi.size() == 0)
        throw DbError(QStringLiteral("데이터베이스 파일이 비어 있습니다: %1").arg(fi.absoluteFilePath()));
    // Another program writing: wait a few seconds, then say the database is busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
    if (!db.open()) {
        const QString err = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(err);
    }
    c.m_dialect = Dialect(Dialect::Kind::SQLite);
    try {
        // Durable commits: WAL with full syncs, so a save that reported
        // success survives a crash of the program or the machine.
        c.execRaw(QStringLiteral("PRAGMA journal_mode = WAL"));
        c.execRaw(QStringLiteral("PRAGMA synchronous = FULL"));
        c.execRaw(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // A file that is not a database fails here rather than on first use.
        c.execRaw(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        c.close();
        throw;
    }
    installSqliteWatch(db, s.statementTimeoutSec);
    c.m_audit = std::make_shared<ConnectionAudit>();
    {
        const QVariant v = db.driver()->handle();
        sqlite3 *h = v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(v.data()) : nullptr;
        // the handle keeps a share of the state as long as it lives
        if (!h || sqlite3_create_function_v2(h, "nuri_audit", -1, SQLITE_UTF8, new std::shared_ptr<ConnectionAudit>(c.m_audit), liteAudit,
                                       nullptr, nullptr, [](void *p) { delete static_cast<std::shared_ptr<ConnectionAudit> *>(p); })
            != SQLITE_OK) {
            c.close();
            throw DbError(QStringLiteral("변경 이력을 남길 준비를 하지 못했습니다."));
        }
    }
    return c;
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    if (m_kept)
        m_kept->clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_inTransaction = false;
}

bool Connection::isOpen() const
{
    return !m_name.isEmpty() && db().isOpen();
}

bool Connection::lost() const
{
    if (!m_dialect.isPostgres() || m_name.isEmpty())
        return false;
    const PgDriver *driver = PgDriver::of(db());
    if (!driver)
        return false;
    return !driver->conn() || PQstatus(driver->conn()) == CONNECTION_BAD;
}

bool Connection::reconnect(const QString &driverText)
{
    if (!lost())
        return false;
    // the driver's own words about the loss, then what it means here
    const QString said = driverText.isEmpty() ? m_lostText : driverText;
    m_lostText.clear();
    if (m_kept)
        m_kept->clear();
    const bool wasInTransaction = m_inTransaction;
    Connection fresh = Connection::open(m_settings, m_name);
    fresh.m_inTransaction = false;
    if (m_audit && fresh.m_audit && fresh.m_dialect.isPostgres()) {
        fresh.m_audit->actor = m_audit->actor;
        fresh.m_audit->loading = m_audit->loading;
    }
    *const_cast<Connection *>(this) = fresh;
    if (wasInTransaction) {
        const QString hint = QStringLiteral("데이터베이스 연결이 끊어져 작업이 취소되었습니다. 다시 하세요.");
        throw DbError(said.trimmed().isEmpty() ? hint : said.trimmed() + QStringLiteral("\r\n") + hint);
    }
    return true;
}

// Runs a statement; a connection the server dropped (restart, network cut)
// is opened again once and the statement run again. Work inside a
// transaction that was open is lost and reported.
QSqlQuery Connection::run(const QString &sql, const std::function<bool(QSqlQuery &)> &step) const
{
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (step(q))
            return q;
        const QSqlError error = q.lastError();
        if (attempt == 0 && lost()) {
            q = QSqlQuery();
            if (const_cast<Connection *>(this)->reconnect(m_lostText.isEmpty() ? errorText(error) : m_lostText))
                continue;
        }
        throw DbError(errorText(error), sql);
    }
}

namespace {
Connection::Tracer &tracer()
{
    static Connection::Tracer t;
    return t;
}
} // namespace

void Connection::setTracer(Tracer t) { tracer() = std::move(t); }

QVariant Connection::bindable(const QVariant &v)
{
    // A text is a text even when nothing was typed: Qt's drivers would send
    // a null QString as NULL, the program's own readers as ''. A NULL is
    // bound only on purpose, as an empty QVariant.
    if (v.typeId() == QMetaType::QString) {
        const QString *text = static_cast<const QString *>(v.constData());
        if (text->isNull())
            return QVariant(u""_s);
        // A NUL ends a text in the server's protocol: what followed it would
        // be lost, or the statement broken. Refused before anything runs,
        // on both engines alike (the dialogs' own checks come first).
        if (text->contains(QChar(0)))
            throw Refused(u"입력할 수 없는 문자가 있습니다."_s);
    }
    return v;
}

// A write outside a transaction runs in one of its own, which tells the
// database who writes.
template <typename F>
auto Connection::written(const QString &sql, F &&fn) const
{
    if (m_inTransaction)
        return fn();
    if (!m_audit || !isWrite(sql)) {
        if (!ReadRoute::hasStandby(m_settings) || isRead(sql))
            return fn();
        // a change that commits on its own: the standby must replay it
        // before it serves this workstation's next search
        auto r = fn();
        ReadRoute::noteCommit(*this);
        return r;
    }
    auto *self = const_cast<Connection *>(this);
    self->begin();
    try {
        auto r = fn();
        self->commit();
        return r;
    } catch (...) {
        self->rollback();
        throw;
    }
}

QSqlQuery Connection::execNow(const QString &sql, const Params &params) const
{
    if (tracer())
        tracer()(sql, params);
    return run(sql, [&](QSqlQuery &q) {
        if (!q.prepare(sql))
            return false;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(it.key(), bindable(it.value()));
        return q.exec();
    });
}

Connection::Kept &Connection::kept() const
{
    if (!m_kept)
        m_kept = std::make_shared<Kept>();
    return *m_kept;
}

namespace {

PGconn *pgHandle(const Connection &c)
{
    const PgDriver *driver = PgDriver::of(c.db());
    return driver ? driver->conn() : nullptr;
}

// ":NAME" placeholders as $1, $2, ... and their order.
QByteArray numbered(const QString &sql, QStringList *order)
{
    QString out;
    out.reserve(sql.size());
    bool quoted = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char(':') && i + 1 < sql.size() && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            const QString name = sql.mid(i, j - i);
            if (!order->contains(name))
                *order << name;
            out += QLatin1Char('$') + QString::number(order->indexOf(name) + 1);
            i = j - 1;
            continue;
        }
        out += ch;
    }
    return out.toUtf8();
}

QByteArray pgText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        Connection::bindable(v); // the same refusals as the driver's path
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool() ? "true" : "false";
    default:
        return v.toString().toUtf8();
    }
}

QString pgError(PGresult *r, PGconn *pg)
{
    const char *m = r ? PQresultErrorMessage(r) : PQerrorMessage(pg);
    const QString text = QString::fromUtf8(m && *m ? m : PQerrorMessage(pg)).trimmed();
    const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString fault = state ? storageFault(0, QString::fromLatin1(state)) : QString();
    return fault.isEmpty() ? text : fault + QStringLiteral("\r\n") + text;
}

// Runs a kept statement; `read` takes what the statement gives.
template <typename R>
R runKept(const Connection &c, QHash<QString, QSqlQuery> &kept, const QString &sql, const Params &params,
          const std::function<R(QSqlQuery &)> &read)
{
    auto it = kept.find(sql);
    if (it == kept.end()) {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            // The usual path reports the error (and opens a lost connection again).
            QSqlQuery once = c.exec(sql, params);
            return read(once);
        }
        it = kept.insert(sql, q);
    }
    QSqlQuery &q = *it;
    for (auto p = params.cbegin(); p != params.cend(); ++p)
        q.bindValue(p.key(), Connection::bindable(p.value()));
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        kept.erase(it);
        if (c.lost()) {
            c.noteLost(errorText(error));
            QSqlQuery once = c.exec(sql, params);
            return read(once);
        }
        throw DbError(errorText(error), sql);
    }
    R result = read(q);
    q.finish();
    return result;
}

sqlite3 *sqliteHandle(const Connection &c)
{
    const QVariant v = c.db().driver() ? c.db().driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

void bindLite(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        Connection::bindable(v); // the same refusals as the server's path
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Bool:
        sqlite3_bind_int64(st, i, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime:
        sqlite3_bind_text(st, i, v.toDateTime().toString(Qt::ISODateWithMs).toUtf8().constData(), -1, SQLITE_TRANSIENT);
        return;
    case QMetaType::QString: {
        // the text stays in the caller's values until the statement ran
        const QString *text = static_cast<const QString *>(v.constData());
        sqlite3_bind_text16(st, i, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
        return;
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

QVariant liteValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    }
}

// Runs a kept statement through the SQLite library; `read` sees the
// statement after its first step (a row, or done). False when the statement
// cannot be prepared there (the caller takes Qt's path, which reports it).
template <typename R>
bool runLite(const Connection &c, QHash<QString, LiteStatement> &lite, const QString &sql, const Params &params,
             const std::function<R(sqlite3_stmt *, bool row, sqlite3 *)> &read, R *result)
{
    sqlite3 *h = sqliteHandle(c);
    if (!h)
        return false;
    auto it = lite.find(sql);
    if (it == lite.end()) {
        LiteStatement l;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &l.st, nullptr) != SQLITE_OK || !l.st) {
            sqlite3_finalize(l.st);
            return false;
        }
        for (int i = 1; i <= sqlite3_bind_parameter_count(l.st); ++i)
            l.names.emplace_back(QString::fromUtf8(sqlite3_bind_parameter_name(l.st, i)), i);
        std::sort(l.names.begin(), l.names.end());
        it = lite.insert(sql, l);
    }
    sqlite3_stmt *st = it->st;
    // both in name order: one walk binds every parameter (a missing value is NULL)
    auto value = params.cbegin();
    for (const auto &[name, position] : it->names) {
        while (value != params.cend() && value.key() < name)
            ++value;
        bindLite(st, position, value != params.cend() && value.key() == name ? value.value() : QVariant());
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString text = liteErrorText(h);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        throw DbError(text, sql);
    }
    *result = read(st, rc == SQLITE_ROW, h);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return true;
}

QVariantList firstRow(QSqlQuery &q)
{
    QVariantList row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
    return row;
}
} // namespace

// The kept statement for `sql` on this connection: prepared by name on a
// direct connection, its numbered text for a pooler. Null when the
// connection is lost (noted) or has no libpq handle.
static ServerStatement *serverKept(const Connection &c, QHash<QString, ServerStatement> &server, int &next, const QString &sql)
{
    const PgDriver *driver = PgDriver::of(c.db());
    PGconn *pg = driver ? driver->conn() : nullptr;
    if (!pg)
        return nullptr;
    auto it = server.find(sql);
    if (it == server.end() && driver->pooled()) {
        // a pooler may run the next transaction on another server connection
        ServerStatement p;
        p.text = numbered(sql, &p.order);
        it = server.insert(sql, p);
    } else if (it == server.end()) {
        ServerStatement p;
        const QByteArray text = numbered(sql, &p.order);
        p.name = "nuri_kept_" + QByteArray::number(++next);
        PGresult *r = PQprepare(pg, p.name.constData(), text.constData(), int(p.order.size()), nullptr);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString error = ok ? QString() : pgError(r, pg);
        PQclear(r);
        if (!ok) {
            if (c.lost()) {
                c.noteLost(error);
                return nullptr;
            }
            throw DbError(error, sql);
        }
        it = server.insert(sql, p);
    }
    return &*it;
}

// A statement's values as libpq takes them: text, a null pointer for NULL.
struct PgValues
{
    QList<QByteArray> values;
    std::vector<const char *> pointers;
    PgValues(const ServerStatement &s, const Params &params)
    {
        values.reserve(s.order.size());
        for (const QString &name : s.order) {
            const QVariant v = params.value(name);
            values << (v.isNull() && v.typeId() != QMetaType::QString ? QByteArray() : pgText(v));
        }
        for (int i = 0; i < values.size(); ++i) {
            const QVariant v = params.value(s.order.at(i));
            pointers.push_back(v.isValid() && (!v.isNull() || v.typeId() == QMetaType::QString) ? values.at(i).constData() : nullptr);
        }
    }
};

// PostgreSQL: prepared once on the server, run with the values apart from
// the text. Returns the result, or null when the connection is gone (the
// caller takes the usual path then).
static PGresult *runServerKept(const Connection &c, QHash<QString, ServerStatement> &server, int &next, const QString &sql,
                               const Params &params)
{
    ServerStatement *it = serverKept(c, server, next, sql);
    if (!it)
        return nullptr;
    const PgDriver *driver = PgDriver::of(c.db());
    PGconn *pg = driver->conn();
    const PgValues v(*it, params);
    const auto &pointers = v.pointers;
    PGresult *r = it->name.isEmpty()
        ? driver->execParams(it->text, int(pointers.size()), pointers.data(), nullptr, nullptr)
        : PQexecPrepared(pg, it->name.constData(), int(pointers.size()), pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return r;
    const QString error = pgError(r, pg);
    PQclear(r);
    if (c.lost()) {
        c.noteLost(error);
        return nullptr;
    }
    throw DbError(error, sql);
}

int Connection::execKeptNow(const QString &sql, const Params &params) const
{
    if (tracer())
        tracer()(sql, params);
    if (m_dialect.isPostgres()) {
        Kept &k = kept();
        if (PGresult *r = runServerKept(*this, k.server, k.next, sql, params)) {
            const int n = QByteArray(PQcmdTuples(r)).toInt();
            PQclear(r);
            return n;
        }
        k.clear();
        return exec(sql, params).numRowsAffected();
    }
    int n = 0;
    if (runLite<int>(*this, kept().lite, sql, params, [](sqlite3_stmt *st, bool row, sqlite3 *h) {
            // a statement returning rows runs to its end
            while (row && sqlite3_step(st) == SQLITE_ROW) {
            }
            return sqlite3_changes(h);
        }, &n))
        return n;
    return runKept<int>(*this, kept().queries, sql, params, [](QSqlQuery &q) { return q.numRowsAffected(); });
}

// The statements of a batch go to the server in one pipeline (libpq 14):
// written one after another, then read back in order. A batch is cut in
// pieces so that neither side waits on a full socket while the other does.
// Null without a handle, when not in a transaction block (a pooler's
// settings come with the first statement of one), or when the connection
// is lost (noted): the caller then runs the statements from `done` on one
// by one.
static std::optional<int> runServerKeptEach(const Connection &c, QHash<QString, ServerStatement> &server, int &next, const QString &sql,
                                            const QList<Params> &each, qsizetype &done, int &touched)
{
    const PgDriver *driver = PgDriver::of(c.db());
    PGconn *pg = driver ? driver->conn() : nullptr;
    if (!pg || PQtransactionStatus(pg) != PQTRANS_INTRANS)
        return std::nullopt;
    ServerStatement *s = serverKept(c, server, next, sql);
    if (!s)
        return std::nullopt;
    constexpr int kPiece = 100;
    for (qsizetype from = 0; from < each.size(); from += kPiece, done = from) {
        const qsizetype to = std::min<qsizetype>(each.size(), from + kPiece);
        if (!PQenterPipelineMode(pg))
            return std::nullopt;
        QString error;
        bool sent = true;
        for (qsizetype i = from; i < to && sent; ++i) {
            const PgValues v(*s, each.at(i));
            sent = s->name.isEmpty()
                ? PQsendQueryParams(pg, s->text.constData(), int(v.pointers.size()), nullptr, v.pointers.data(), nullptr, nullptr, 0)
                : PQsendQueryPrepared(pg, s->name.constData(), int(v.pointers.size()), v.pointers.data(), nullptr, nullptr, 0);
        }
        const bool queued = sent && PQpipelineSync(pg);
        if (!queued)
            error = pgError(nullptr, pg);
        // every answer is read, up to the sync's, whatever went wrong
        bool synced = !queued;
        while (!synced) {
            PGresult *r = PQgetResult(pg);
            if (!r) {
                if (PQstatus(pg) == CONNECTION_BAD)
                    break;
                continue; // the end of one statement's answers
            }
            switch (PQresultStatus(r)) {
            case PGRES_COMMAND_OK:
            case PGRES_TUPLES_OK:
                touched += QByteArray(PQcmdTuples(r)).toInt();
                break;
            case PGRES_PIPELINE_SYNC:
                synced = true;
                break;
            case PGRES_PIPELINE_ABORTED:
                break;
            default:
                if (error.isEmpty())
                    error = pgError(r, pg);
                break;
            }
            PQclear(r);
        }
        if (!synced && error.isEmpty())
            error = pgError(nullptr, pg); // the connection went before the answers came
        PQexitPipelineMode(pg);
        if (!error.isEmpty()) {
            if (c.lost()) {
                c.noteLost(error);
                return std::nullopt;
            }
            throw DbError(error, sql);
        }
    }
    return touched;
}

int Connection::execKeptEachNow(const QString &sql, const QList<Params> &each) const
{
    if (tracer())
        for (const Params &p : each)
            tracer()(sql, p);
    qsizetype done = 0;
    int touched = 0;
    if (m_dialect.isPostgres() && each.size() > 1) {
        Kept &k = kept();
        if (const std::optional<int> n = runServerKeptEach(*this, k.server, k.next, sql, each, done, touched))
            return *n;
        if (lost())
            k.clear();
    }
    for (qsizetype i = done; i < each.size(); ++i)
        touched += execKeptNow(sql, each.at(i));
    return touched;
}

QVariantList Connection::rowKeptNow(const QString &sql, const Params &params) const
{
    if (tracer())
        tracer()(sql, params);
    if (m_dialect.isPostgres()) {
        Kept &k = kept();
        if (PGresult *r = runServerKept(*this, k.server, k.next, sql, params)) {
            QVariantList row;
            if (PQntuples(r) > 0)
                for (int i = 0; i < PQnfields(r); ++i)
                    row << (PQgetisnull(r, 0, i) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(r, 0, i))));
            PQclear(r);
            return row;
        }
        k.clear();
        QSqlQuery once = exec(sql, params);
        return firstRow(once);
    }
    QVariantList row;
    if (runLite<QVariantList>(*this, kept().lite, sql, params, [](sqlite3_stmt *st, bool hasRow, sqlite3 *) {
            QVariantList r;
            if (hasRow)
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    r << liteValue(st, i);
            return r;
        }, &row))
        return row;
    return runKept<QVariantList>(*this, kept().queries, sql, params, firstRow);
}

QList<QVariantList> Connection::rowsKeptNow(const QString &sql, const Params &params) const
{
    if (tracer())
        tracer()(sql, params);
    QList<QVariantList> rows;
    if (m_dialect.isPostgres()) {
        Kept &k = kept();
        if (PGresult *r = runServerKept(*this, k.server, k.next, sql, params)) {
            for (int n = 0; n < PQntuples(r); ++n) {
                QVariantList row;
                for (int i = 0; i < PQnfields(r); ++i)
                    row << (PQgetisnull(r, n, i) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(r, n, i))));
                rows << row;
            }
            PQclear(r);
            return rows;
        }
        k.clear();
    } else {
        // a step failing after the first row is told once the statement is reset
        QString failure;
        if (runLite<QList<QVariantList>>(*this, kept().lite, sql, params, [&failure](sqlite3_stmt *st, bool hasRow, sqlite3 *h) {
                QList<QVariantList> out;
                int rc = hasRow ? SQLITE_ROW : SQLITE_DONE;
                while (rc == SQLITE_ROW) {
                    QVariantList r;
                    for (int i = 0; i < sqlite3_column_count(st); ++i)
                        r << liteValue(st, i);
                    out << r;
                    rc = sqlite3_step(st);
                }
                if (rc != SQLITE_DONE)
                    failure = liteErrorText(h);
                return out;
            }, &rows)) {
            if (!failure.isEmpty())
                throw DbError(failure, sql);
            return rows;
        }
    }
    QSqlQuery q = exec(sql, params);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

QVariant Connection::scalarNow(const QString &sql, const Params &params) const
{
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

QList<QVariantMap> Connection::rowsNow(const QString &sql, const Params &params) const
{
    QList<QVariantMap> out;
    QSqlQuery q = exec(sql, params);
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i).toUpper();
    while (q.next()) {
        QVariantMap r;
        for (int i = 0; i < names.size(); ++i)
            r.insert(names.at(i), q.value(i));
        out << r;
    }
    return out;
}

void Connection::execRaw(const QString &sql) const
{
    written(sql, [&] {
        if (tracer())
            tracer()(sql, {});
        run(sql, [&](QSqlQuery &q) { return q.exec(sql); });
        return 0;
    });
}

void Connection::cancelRunning() const
{
    if (!m_dialect.isPostgres() || !isOpen())
        return;
    if (PgDriver *driver = PgDriver::of(db()))
        driver->cancelQuery();
}

std::function<void()> Connection::interrupter() const
{
    if (!isOpen())
        return {};
    if (m_dialect.isPostgres()) {
        PGconn *pg = pgHandle(*this);
        PGcancel *raw = pg ? PQgetCancel(pg) : nullptr;
        if (!raw)
            return {};
        std::shared_ptr<PGcancel> cancel(raw, PQfreeCancel);
        return [cancel] {
            char err[256];
            PQcancel(cancel.get(), err, sizeof err);
        };
    }
    const QVariant v = db().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return {};
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    return [h] { sqlite3_interrupt(h); };
}

void Connection::begin()
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("이미 작업(트랜잭션)이 진행 중입니다."));
    // SQLite takes the write lock at once, so two workstations never both
    // read and then fail to upgrade.
    execRaw(m_dialect.isSQLite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_inTransaction = true;
    try {
        tellActor();
    } catch (...) {
        rollback();
        throw;
    }
}

void Connection::tellActor()
{
    if (!m_audit)
        return;
    const QStringList f = m_audit->make();
    if (!m_dialect.isPostgres())
        return; // the connection's own triggers' function reads it
    // for this transaction only: nothing stays on a server connection that
    // a pooler may hand to another workstation afterwards
    static const QString sql = QStringLiteral("SELECT set_config('nuri.actor', :A, true)");
    const QByteArray value = f.join(QChar(0x1f)).toUtf8();
    if (tracer())
        tracer()(sql, {{QStringLiteral(":A"), QString::fromUtf8(value)}});
    const PgDriver *driver = PgDriver::of(db());
    PGconn *pg = driver ? driver->conn() : nullptr;
    if (!pg)
        return;
    const char *values[1] = {value.constData()};
    PGresult *r = driver->execParams("SELECT set_config('nuri.actor', $1, true)", 1, values, nullptr, nullptr);
    const bool ok = r && PQresultStatus(r) == PGRES_TUPLES_OK;
    const QString error = ok ? QString() : pgError(r, pg);
    PQclear(r);
    if (!ok)
        throw DbError(error, sql);
}

void Connection::setActor(const Actor &actor)
{
    if (m_audit)
        m_audit->actor = actor;
}

Actor Connection::actor() const { return m_audit ? m_audit->current() : Actor{}; }

void Connection::setLoading(bool on)
{
    if (m_audit)
        m_audit->loading = on;
}

QString Connection::transactionKey() const
{
    return m_inTransaction && m_audit ? QString::fromUtf8(m_audit->fields[1]) : QString();
}

void Connection::commit()
{
    if (m_audit && !m_audit->pending.isEmpty())
        writeHistory(); // a failure leaves the transaction open for the caller's rollback
    execRaw(QStringLiteral("COMMIT"));
    m_inTransaction = false;
    // the standby serves this workstation's next search only once it has
    // replayed this far; the save itself is done whatever happens here
    if (ReadRoute::hasStandby(m_settings))
        ReadRoute::noteCommit(*this);
}

// The history the triggers handed over (SQLite), a prepared row at a time,
// before the commit.
void Connection::writeHistory()
{
    QList<ConnectionAudit::Entry> rows = std::exchange(m_audit->pending, {});
    m_audit->deletions.clear();
    // who writes as the transaction's start told it
    const auto field = [&](int i, int width) { return QString::fromUtf8(m_audit->fields[size_t(i)]).left(width); };
    LiteBatch batch;
    batch.prepare(*this, QStringLiteral("INSERT INTO AUDIT_LOG (A_TIME, A_TXN, A_UID, A_DNO, A_CENTER, A_IP, A_HOST, A_TABLE, A_KEY, "
                                        "A_ACTION, A_CHANGES) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QVariantList values{m_audit->time, field(1, 20), field(2, 20), field(3, 10), field(4, 4),
                        field(5, 16), field(6, 64), QString(), QString(), QString(), QString()};
    for (const ConnectionAudit::Entry &e : std::as_const(rows)) {
        if (!e.action)
            continue;
        values[7] = e.table;
        values[8] = QString::fromUtf8(e.key);
        values[9] = QString(QLatin1Char(e.action));
        values[10] = QString::fromUtf8(e.changes);
        batch.run(values);
    }
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (m_audit)
        m_audit->clearPending();
    QSqlQuery q(db());
    q.exec(QStringLiteral("ROLLBACK"));
}

LiteBatch::~LiteBatch() { sqlite3_finalize(m_st); }

bool LiteBatch::prepare(const Connection &c, const QString &sql)
{
    sqlite3 *h = sqliteHandle(c);
    if (!h)
        return false;
    sqlite3_finalize(m_st);
    m_st = nullptr;
    m_sql = sql;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &m_st, nullptr) != SQLITE_OK || !m_st) {
        const QString text = liteErrorText(h);
        sqlite3_finalize(m_st);
        m_st = nullptr;
        throw DbError(text, sql);
    }
    return true;
}

void LiteBatch::run(const QVariantList &values)
{
    Q_ASSERT(m_st);
    const int n = qMin(int(values.size()), sqlite3_bind_parameter_count(m_st));
    for (int i = 0; i < n; ++i)
        bindLite(m_st, i + 1, values.at(i));
    const int rc = sqlite3_step(m_st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const QString text = liteErrorText(sqlite3_db_handle(m_st));
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        throw DbError(text, m_sql);
    }
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st); // the texts were bound in place
}

namespace Db {
Connection &main() { return g_main; }
void setMain(const Connection &c) { g_main = c; }
} // namespace Db

// ---- reading a statement through the SQLite library ------------------------

LiteStream::~LiteStream() { finish(); }

bool LiteStream::start(const Connection &c, const QString &sql, const Params &params)
{
    finish();
    sqlite3 *h = sqliteHandle(c);
    if (!h)
        return false;
    if (tracer())
        tracer()(sql, params);
    m_sql = sql;
    m_params = params;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &m_st, nullptr) != SQLITE_OK || !m_st) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(m_st);
        m_st = nullptr;
        throw DbError(text, sql);
    }
    for (int i = 1; i <= sqlite3_bind_parameter_count(m_st); ++i) {
        const auto it = m_params.constFind(QString::fromUtf8(sqlite3_bind_parameter_name(m_st, i)));
        bindLite(m_st, i, it != m_params.cend() ? it.value() : QVariant());
    }
    for (int i = 0; i < sqlite3_column_count(m_st); ++i)
        m_fields << QString::fromUtf8(sqlite3_column_name(m_st, i));
    const int rc = sqlite3_step(m_st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString text = liteErrorText(h);
        finish();
        throw DbError(text, sql);
    }
    m_pending = rc == SQLITE_ROW;
    m_done = rc == SQLITE_DONE;
    return true;
}

bool LiteStream::next()
{
    if (!m_st)
        return false;
    if (m_pending) {
        m_pending = false;
        return true;
    }
    if (m_done)
        return false;
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    if (rc != SQLITE_DONE) {
        const QString text = liteErrorText(sqlite3_db_handle(m_st));
        const QString sql = m_sql;
        finish();
        throw DbError(text, sql);
    }
    return false;
}

QVariant LiteStream::value(int column) const { return m_st ? liteValue(m_st, column) : QVariant(); }

QByteArrayView LiteStream::text(int column) const
{
    if (!m_st)
        return {};
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_st, column));
    return t ? QByteArrayView(t, sqlite3_column_bytes(m_st, column)) : QByteArrayView();
}

void LiteStream::finish()
{
    if (m_st)
        sqlite3_finalize(m_st);
    m_st = nullptr;
    m_pending = false;
    m_done = false;
    m_fields.clear();
}

QSqlQuery Connection::exec(const QString &sql, const Params &params) const
{
    // a statement that returns rows is read by the caller: it runs as it is
    if (sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive))
        return execNow(sql, params);
    return written(sql, [&] { return execNow(sql, params); });
}

int Connection::execKept(const QString &sql, const Params &params) const
{
    return written(sql, [&] { return execKeptNow(sql, params); });
}

int Connection::execKeptEach(const QString &sql, const QList<Params> &each) const
{
    if (each.isEmpty())
        return 0; // nothing to write, nothing for the standby to wait for
    return written(sql, [&] { return execKeptEachNow(sql, each); });
}

QVariantList Connection::rowKept(const QString &sql, const Params &params) const
{
    return written(sql, [&] { return rowKeptNow(sql, params); });
}

QList<QVariantList> Connection::rowsKept(const QString &sql, const Params &params) const
{
    return written(sql, [&] { return rowsKeptNow(sql, params); });
}

QVariant Connection::scalar(const QString &sql, const Params &params) const
{
    return written(sql, [&] { return scalarNow(sql, params); });
}

QList<QVariantMap> Connection::rows(const QString &sql, const Params &params) const
{
    return written(sql, [&] { return rowsNow(sql, params); });
}
