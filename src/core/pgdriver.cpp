/*
 * A QSqlDriver and QSqlResult pair for PostgreSQL, built on libpq. PgResult turns Qt's calls into
 * libpq calls: reset() sends plain SQL through PgDriver::exec, prepare() only rewrites "?" to $n,
 * and exec() sends the bound values through PgDriver::execParams as an unnamed statement. The
 * returned PGresult is kept in m_r and rows are read from it by index, converted by the column's
 * type oid. PgDriver owns the PGconn, builds the connection string and holds the per-connection
 * settings. When pooled, needsSettings() decides whether the settings SELECT is put in front of a
 * statement (exec) or pipelined ahead of it (execParams).
 */
#include "core/pgdriver.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <libpq-fe.h>

#include <mutex>
#include <vector>

// Enabled from warnings up by default, so the server notices logged under it at debug level stay
// hidden unless the category is switched on.
Q_LOGGING_CATEGORY(lcPg, "nuri.pg", QtWarningMsg)

namespace {

// Type oids of the built-in types the program reads.
enum : Oid {
    // These are the oids the server reports through PQftype for its built-in types; a column of
    // any other type falls to the text defaults below.
    BOOLOID = 16, BYTEAOID = 17, INT8OID = 20, INT2OID = 21, INT4OID = 23, OIDOID = 26, FLOAT4OID = 700,
    FLOAT8OID = 701, DATEOID = 1082, TIMEOID = 1083, TIMESTAMPOID = 1114, TIMESTAMPTZOID = 1184, NUMERICOID = 1700
};

// Gives the type reported in record() and in typed nulls. NUMERIC is reported as Double even when
// data() returns its text under HighPrecision; unknown oids such as text or varchar are reported
// as QString.
QMetaType::Type metaOf(Oid type)
{
    switch (type) {
    case BOOLOID: return QMetaType::Bool;
    case BYTEAOID: return QMetaType::QByteArray;
    case INT8OID: return QMetaType::LongLong;
    case INT2OID:
    case INT4OID: return QMetaType::Int;
    case OIDOID: return QMetaType::UInt;
    case FLOAT4OID:
    case FLOAT8OID:
    case NUMERICOID: return QMetaType::Double;
    case DATEOID: return QMetaType::QDate;
    case TIMEOID: return QMetaType::QTime;
    case TIMESTAMPOID:
    case TIMESTAMPTZOID: return QMetaType::QDateTime;
    default: return QMetaType::QString;
    }
}

// "2026-12-14 09:30:00.123456[+09]" as the server writes it (DateStyle ISO):
// milliseconds kept, a zone's offset read, shown in the workstation's time.
QDateTime dateTimeOf(QByteArrayView text, bool zoned)
{
    // Traced for "2026-12-14 09:30:00.123456+09", zoned: the space at 10 becomes 'T'; the offset
    // "+09" found at 26 becomes "+09:00" and is cut off; the dot at 19 cuts the text to
    // "2026-12-14T09:30:00.123"; "…00.123+09:00" is then parsed.
    QString s = QString::fromLatin1(text);
    if (s.size() > 10 && s.at(10) == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    QString zone;
    if (zoned) {
        // Anchored at the end, so "+09", "+05:30" and "+05:30:00" all match; at > 10 keeps a
        // hyphen inside the date part from being taken for an offset.
        const qsizetype at = s.lastIndexOf(QRegularExpression(QStringLiteral("[+-]\\d\\d(:\\d\\d)?(:\\d\\d)?$")));
        if (at > 10) {
            zone = s.mid(at);
            s.truncate(at);
            if (zone.size() == 3)
                zone += QStringLiteral(":00");
            // An offset with seconds ("+05:30:00") keeps only its hours and minutes.
            zone = zone.left(6);
        }
    }
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    // The fraction is cut to three digits, as ISODateWithMs reads milliseconds; a value without a
    // dot is left whole.
    if (dot > 0)
        s.truncate(dot + 4);
    const QDateTime dt = QDateTime::fromString(s + zone, Qt::ISODateWithMs);
    // Only zoned values are moved to local time; a plain timestamp stays as parsed.
    return zoned ? dt.toLocalTime() : dt;
}

// Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are not
// doubled again; the single quotes keep spaces in a value from splitting the keyword=value pairs.
QString quotedConnValue(const QString &v)
{
    QString out = v;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// A SQL string literal with embedded quotes doubled, used for the names and values passed to
// set_config.
QByteArray quotedLiteral(const QByteArray &v)
{
    QByteArray out = v;
    out.replace('\'', "''");
    return '\'' + out + '\'';
}

// Takes the result's message and falls back to the connection's when there is no result or its
// message is empty; the result's SQLSTATE, when present, becomes the error's native code.
QSqlError makeError(const QString &what, QSqlError::ErrorType type, PGconn *pg, const PGresult *r)
{
    const char *m = r ? PQresultErrorMessage(r) : nullptr;
    QString text = QString::fromUtf8(m && *m ? m : (pg ? PQerrorMessage(pg) : "")).trimmed();
    const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QStringLiteral("QPSQL: ") + what, text, type, state ? QString::fromLatin1(state) : QString());
}

// The values of a statement as libpq takes them: text, but bytes as bytes.
struct Values
{
    // Owns the bytes of each value; pointers[i] points into data[i], so a Values object must
    // outlive the libpq call that reads it.
    std::vector<QByteArray> data;
    std::vector<const char *> pointers;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;

    explicit Values(const QVariantList &values)
    {
        const size_t n = size_t(values.size());
        // Sized once before the loop so that no element moves after a pointer to its bytes has
        // been taken.
        data.resize(n);
        pointers.assign(n, nullptr);
        lengths.assign(n, 0);
        formats.assign(n, 0);
        types.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const QVariant &v = values.at(qsizetype(i));
            // A null or invalid value keeps a null pointer, which libpq sends as SQL NULL, and
            // type 0, so the server infers the type.
            if (!v.isValid() || v.isNull())
                continue;
            QByteArray &d = data[i];
            switch (v.typeId()) {
            case QMetaType::Bool:
                d = v.toBool() ? "true" : "false";
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // 17 significant digits give back the same double when the server parses the text.
                d = QByteArray::number(v.toDouble(), 'g', 17);
                break;
            case QMetaType::QDate:
                d = v.toDate().toString(Qt::ISODate).toLatin1();
                break;
            case QMetaType::QTime:
                d = v.toTime().toString(Qt::ISODateWithMs).toLatin1();
                break;
            case QMetaType::QDateTime:
                // the workstation's wall time, as the embedded file keeps it
                d = v.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
                break;
            case QMetaType::QByteArray:
                d = v.toByteArray();
                // Bytes go in binary format with the bytea oid, so the server takes them raw;
                // every other value goes as text with type 0 and gets its type from the statement.
                formats[i] = 1;
                types[i] = BYTEAOID;
                break;
            default:
                d = v.toString().toUtf8();
                break;
            }
            pointers[i] = d.constData();
            lengths[i] = int(d.size());
        }
    }
};

// m_r is the current result and is owned here; m_text is the statement that prepare() rewrote,
// which exec() sends.
class PgResult : public QSqlResult
{
public:
    explicit PgResult(const PgDriver *d) : QSqlResult(d) {}
    ~PgResult() override { PQclear(m_r); }
    QVariant handle() const override { return QVariant::fromValue(static_cast<void *>(m_r)); }

protected:
    const PgDriver *drv() const { return static_cast<const PgDriver *>(driver()); }

    void clearResult()
    {
        PQclear(m_r);
        m_r = nullptr;
        setActive(false);
        setAt(QSql::BeforeFirstRow);
    }

    // Takes ownership of r in every case: on success it stays for fetching; on failure the message
    // is read from it first and it is freed. A null r counts as a fatal error.
    bool take(PGresult *r, const QString &what)
    {
        m_r = r;
        switch (r ? PQresultStatus(r) : PGRES_FATAL_ERROR) {
        case PGRES_TUPLES_OK:
            setSelect(true);
            setActive(true);
            return true;
        case PGRES_COMMAND_OK:
        case PGRES_EMPTY_QUERY:
            setSelect(false);
            setActive(true);
            return true;
        default:
            setLastError(makeError(what, QSqlError::StatementError, drv()->conn(), r));
            PQclear(m_r);
            m_r = nullptr;
            setSelect(false);
            return false;
        }
    }

    bool reset(const QString &sql) override
    {
        clearResult();
        // Without an open connection it fails at once, without setting an error.
        if (!drv()->conn() || !driver()->isOpen())
            return false;
        return take(drv()->exec(sql.toUtf8()), QStringLiteral("Unable to create query"));
    }

    // "?" placeholders (the names Qt put in order) as $1, $2, ...
    bool prepare(const QString &sql) override
    {
        clearResult();
        QString out;
        out.reserve(sql.size() + 8);
        QChar quote;
        int n = 0;
        // A '?' between single or double quotes is copied unchanged, e.g. "SELECT ? WHERE a = '?'"
        // becomes "SELECT $1 WHERE a = '?'". A doubled quote closes and reopens, which leaves the
        // state as it was.
        for (const QChar ch : sql) {
            if (!quote.isNull()) {
                if (ch == quote)
                    quote = QChar();
            } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                quote = ch;
            } else if (ch == QLatin1Char('?')) {
                out += QLatin1Char('$') + QString::number(++n);
                continue;
            }
            out += ch;
        }
        // Nothing reaches the server here, so prepare never fails; errors in the statement show up
        // on exec().
        m_text = out.toUtf8();
        return true;
    }

    bool exec() override
    {
        clearResult();
        if (!drv()->conn() || !driver()->isOpen())
            return false;
        // Built from boundValues() in their order; v lives until execParams returns, as the
        // pointers need.
        const Values v(boundValues());
        return take(drv()->execParams(m_text, int(v.pointers.size()), v.pointers.data(), v.lengths.data(), v.formats.data(),
                                      v.types.data()),
                    QStringLiteral("Unable to execute statement"));
    }

    bool fetch(int i) override
    {
        // Any row index inside the stored result is valid, so rows can be visited in any order,
        // backwards included.
        if (!m_r || !isActive() || i < 0 || i >= PQntuples(m_r))
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With no rows, fetch(-1) fails.
    bool fetchLast() override { return m_r && fetch(PQntuples(m_r) - 1); }
    int size() override { return m_r && isSelect() ? PQntuples(m_r) : -1; }
    // PQcmdTuples gives an empty string for commands without a row count, which reads as 0.
    int numRowsAffected() override { return m_r ? QByteArray(PQcmdTuples(m_r)).toInt() : -1; }

    bool isNull(int i) override
    {
        // A column out of range, or a position before the first row, reads as null.
        return !m_r || at() < 0 || i < 0 || i >= PQnfields(m_r) || PQgetisnull(m_r, at(), i);
    }

    QVariant data(int i) override
    {
        if (isNull(i))
            return QVariant(QMetaType(m_r && i >= 0 && i < PQnfields(m_r) ? metaOf(PQftype(m_r, i)) : QMetaType::QString));
        const char *v = PQgetvalue(m_r, at(), i);
        const int length = PQgetlength(m_r, at(), i);
        switch (const Oid type = PQftype(m_r, i)) {
        // The server writes booleans as "t" or "f".
        case BOOLOID: return QVariant(v[0] == 't');
        case INT2OID:
        case INT4OID: return QVariant(QByteArray(v, length).toInt());
        case INT8OID: return QVariant(QByteArray(v, length).toLongLong());
        case OIDOID: return QVariant(QByteArray(v, length).toUInt());
        case FLOAT4OID:
        case FLOAT8OID:
        case NUMERICOID:
            // HighPrecision keeps NUMERIC digits as text, while float columns still become
            // doubles. The integer policies truncate by cast, e.g. "12.7" gives 12.
            if (type == NUMERICOID && numericalPrecisionPolicy() == QSql::HighPrecision)
                return QVariant(QString::fromLatin1(v, length));
            switch (numericalPrecisionPolicy()) {
            case QSql::LowPrecisionInt32: return QVariant(int(QByteArray(v, length).toDouble()));
            case QSql::LowPrecisionInt64: return QVariant(qlonglong(QByteArray(v, length).toDouble()));
            default: return QVariant(QByteArray(v, length).toDouble());
            }
        case DATEOID: return QVariant(QDate::fromString(QString::fromLatin1(v, length), Qt::ISODate));
        // left(12) keeps "hh:mm:ss.zzz", e.g. "09:30:00.123456" becomes "09:30:00.123".
        case TIMEOID: return QVariant(QTime::fromString(QString::fromLatin1(v, length).left(12), Qt::ISODateWithMs));
        case TIMESTAMPOID: return QVariant(dateTimeOf(QByteArrayView(v, length), false));
        case TIMESTAMPTZOID: return QVariant(dateTimeOf(QByteArrayView(v, length), true));
        case BYTEAOID: {
            size_t n = 0;
            // In text format bytea arrives escaped; PQunescapeBytea decodes it into memory that
            // must be released with PQfreemem once copied.
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
            const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(n));
            PQfreemem(bytes);
            return QVariant(out);
        }
        default: return QVariant(QString::fromUtf8(v, length));
        }
    }

    QSqlRecord record() const override
    {
        QSqlRecord rec;
        // Only select results have columns to describe.
        if (!m_r || !isSelect())
            return rec;
        for (int i = 0; i < PQnfields(m_r); ++i)
            rec.append(QSqlField(QString::fromUtf8(PQfname(m_r, i)), QMetaType(metaOf(PQftype(m_r, i)))));
        return rec;
    }

private:
    PGresult *m_r = nullptr;
    QByteArray m_text;
};

} // namespace

void PgDriver::registerOnce()
{
    static std::once_flag once;
    // call_once registers the creator a single time even when several threads call first.
    std::call_once(once, [] { QSqlDatabase::registerSqlDriver(QLatin1String(kName), new QSqlDriverCreator<PgDriver>); });
}

PgDriver *PgDriver::of(const QSqlDatabase &db)
{
    // dynamic_cast yields null for a database opened with any other driver.
    return db.isValid() ? dynamic_cast<PgDriver *>(db.driver()) : nullptr;
}

PgDriver::PgDriver(QObject *parent) : QSqlDriver(parent) {}

PgDriver::~PgDriver()
{
    if (m_pg)
        PQfinish(m_pg);
}

bool PgDriver::hasFeature(DriverFeature f) const
{
    switch (f) {
    case Transactions:
    case QuerySize:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LowPrecisionNumbers:
    case CancelQuery:
        return true;
    default:
        return false;
    }
}

bool PgDriver::open(const QString &db, const QString &user, const QString &password, const QString &host, int port,
                    const QString &options)
{
    // Reopening first ends any earlier connection and drops its settings SQL; the pooled flag
    // stays as set.
    close();
    QStringList info;
    if (!host.isEmpty())
        info << QStringLiteral("host=") + quotedConnValue(host);
    // Empty values and a port of 0 or less are left out, so libpq's own defaults apply to them.
    if (port > 0)
        info << QStringLiteral("port=%1").arg(port);
    if (!db.isEmpty())
        info << QStringLiteral("dbname=") + quotedConnValue(db);
    if (!user.isEmpty())
        info << QStringLiteral("user=") + quotedConnValue(user);
    if (!password.isEmpty())
        info << QStringLiteral("password=") + quotedConnValue(password);
    // a startup parameter a pooler carries over to every server connection
    info << QStringLiteral("client_encoding=UTF8");
    // Extra options are given as "key=value;key=value" and appended after the fixed pairs, each
    // trimmed.
    for (const QString &o : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        info << o.trimmed();
    m_pg = PQconnectdb(info.join(QLatin1Char(' ')).toUtf8().constData());
    // The message is read before PQfinish frees the connection that holds it.
    if (PQstatus(m_pg) != CONNECTION_OK) {
        setLastError(makeError(QStringLiteral("Unable to connect"), QSqlError::ConnectionError, m_pg, nullptr));
        PQfinish(m_pg);
        m_pg = nullptr;
        setOpenError(true);
        return false;
    }
    // the server's notices ("drop cascades to ...") only for whoever asks
    PQsetNoticeProcessor(m_pg, [](void *, const char *message) { qCDebug(lcPg, "%s", message); }, nullptr);
    setOpen(true);
    setOpenError(false);
    return true;
}

void PgDriver::close()
{
    if (m_pg)
        PQfinish(m_pg);
    m_pg = nullptr;
    // The settings belong to the closed session and must be given again after the next open.
    m_settingsSql.clear();
    setOpen(false);
    setOpenError(false);
}

QSqlResult *PgDriver::createResult() const { return new PgResult(this); }

QVariant PgDriver::handle() const { return QVariant::fromValue(static_cast<void *>(m_pg)); }

static bool commandOk(PGresult *r)
{
    // Only COMMAND_OK counts as success; the result is freed in both cases.
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

// Going through exec() means that a pooled BEGIN carries the settings in its own message.
bool PgDriver::beginTransaction() { return m_pg && commandOk(exec("BEGIN")); }
bool PgDriver::commitTransaction() { return m_pg && commandOk(exec("COMMIT")); }
bool PgDriver::rollbackTransaction() { return m_pg && commandOk(exec("ROLLBACK")); }

QString PgDriver::escapeIdentifier(const QString &identifier, IdentifierType) const
{
    // An identifier already in double quotes is returned unchanged; otherwise inner quotes are
    // doubled, e.g. my"col becomes "my""col".
    if (identifier.size() > 1 && identifier.startsWith(QLatin1Char('"')) && identifier.endsWith(QLatin1Char('"')))
        return identifier;
    QString out = identifier;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool PgDriver::cancelQuery()
{
    // A cancel object is made from the connection and freed after the request; the request only
    // asks the server to stop, and err takes libpq's message, which is not used.
    PGcancel *cancel = m_pg ? PQgetCancel(m_pg) : nullptr;
    if (!cancel)
        return false;
    char err[256];
    const bool ok = PQcancel(cancel, err, sizeof err) == 1;
    PQfreeCancel(cancel);
    return ok;
}

bool PgDriver::setSettings(const QList<Setting> &settings)
{
    QByteArrayList calls;
    for (const Setting &s : settings)
        calls << "set_config(" + quotedLiteral(s.first) + ", " + quotedLiteral(s.second) + ", %1)";
    const QByteArray sql = calls.isEmpty() ? QByteArray() : "SELECT " + calls.join(", ");
    // When direct, nothing is stored, so needsSettings() never holds; an empty list stores nothing
    // either.
    m_settingsSql = m_pooled ? QByteArray(sql).replace("%1", "true") : QByteArray();
    // Pooled, nothing is sent now and the call succeeds; a bad setting fails with the first
    // statement that carries it.
    if (m_pooled || sql.isEmpty() || !m_pg)
        return true;
    PGresult *r = PQexec(m_pg, QByteArray(sql).replace("%1", "false").constData());
    const bool ok = r && PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        setLastError(makeError(QStringLiteral("Unable to set up the connection"), QSqlError::ConnectionError, m_pg, r));
    PQclear(r);
    return ok;
}

bool PgDriver::needsSettings() const
{
    // Only outside a transaction: inside one, the settings sent at its start hold until it ends.
    return m_pooled && !m_settingsSql.isEmpty() && m_pg && PQtransactionStatus(m_pg) == PQTRANS_IDLE;
}

// Maintenance of the whole database (VACUUM; ANALYZE without a table) works
// table by table in transactions of its own, which a transaction around it
// would take away.
static bool ownTransactions(const QByteArray &sql)
{
    // E.g. "vacuum full" and "analyze;" match, "ANALYZE items" does not.
    const QByteArray s = sql.trimmed().toUpper();
    return s.startsWith("VACUUM") || s == "ANALYZE" || s == "ANALYZE;";
}

PGresult *PgDriver::exec(const QByteArray &sql) const
{
    if (!m_pg)
        return nullptr;
    // one message, one implicit transaction: the settings hold for the
    // statements after them (a BEGIN among them takes them into its block)
    if (needsSettings() && !ownTransactions(sql))
        return PQexec(m_pg, (m_settingsSql + ";\n" + sql).constData());
    return PQexec(m_pg, sql.constData());
}

PGresult *PgDriver::execParams(const QByteArray &sql, int count, const char *const *values, const int *lengths,
                               const int *formats, const Oid *types) const
{
    if (!m_pg)
        return nullptr;
    // Direct, inside a transaction or without settings: a single ordinary call.
    if (!needsSettings())
        return PQexecParams(m_pg, sql.constData(), count, types, values, lengths, formats, 0);
    // Pooled, outside a transaction: the settings and the statement sent
    // together, up to one Sync, so that they run in one implicit
    // transaction on one server connection.
    if (PQenterPipelineMode(m_pg) != 1)
        return PQmakeEmptyPGresult(m_pg, PGRES_FATAL_ERROR);
    // && stops at the first send that fails; the settings go as a statement without parameters.
    const bool sent = PQsendQueryParams(m_pg, m_settingsSql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
        && PQsendQueryParams(m_pg, sql.constData(), count, types, values, lengths, formats, 0) == 1
        && PQpipelineSync(m_pg) == 1;
    PGresult *settings = nullptr;
    PGresult *result = nullptr;
    if (sent) {
        int seen = 0;
        int empty = 0;
        for (;;) {
            // Results arrive as the settings' result, a null, the statement's result, a null, then
            // PIPELINE_SYNC. seen numbers the non-null results and any beyond the second are
            // freed.
            PGresult *r = PQgetResult(m_pg);
            if (!r) {
                // one null ends each statement's results; two in a row, nothing more comes
                if (++empty > 1 || PQstatus(m_pg) == CONNECTION_BAD)
                    break;
                continue;
            }
            empty = 0;
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (seen == 0)
                settings = r;
            else if (seen == 1)
                result = r;
            else
                PQclear(r);
            ++seen;
        }
    }
    // Pipeline mode is left on every path, sending failures included, before anything is returned.
    PQexitPipelineMode(m_pg);
    // When the settings fail, their own result is returned, so the error carries the server's
    // words about them rather than those about the statement behind them.
    if (!sent || !settings || PQresultStatus(settings) != PGRES_TUPLES_OK) {
        PQclear(result);
        return settings ? settings : PQmakeEmptyPGresult(m_pg, PGRES_FATAL_ERROR);
    }
    PQclear(settings);
    // The caller owns the result returned here; a missing one becomes a fatal empty result.
    return result ? result : PQmakeEmptyPGresult(m_pg, PGRES_FATAL_ERROR);
}
