#include "core/pgstream.h"

#include <QDateTime>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace {

// Type oids of the built-in types the lists read.
enum : Oid { BOOLOID = 16, INT8OID = 20, INT2OID = 21, INT4OID = 23, FLOAT4OID = 700, FLOAT8OID = 701,
             NUMERICOID = 1700, TIMESTAMPOID = 1114, TIMESTAMPTZOID = 1184, DATEOID = 1082 };

QString resultError(PGresult *r, PGconn *c)
{
    QString t = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(c)).trimmed();
    return t.isEmpty() ? QStringLiteral("PostgreSQL error") : t;
}

} // namespace

PgStream::~PgStream()
{
    cancel();
}

QString PgStream::toPositional(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (!quote.isNull()) {
            out += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            out += ch;
            continue;
        }
        const bool starts = ch == QLatin1Char(':') && i + 1 < sql.size()
            && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'));
        if (!starts) {
            out += ch;
            continue;
        }
        int j = i + 1;
        while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
            ++j;
        const QString name = sql.mid(i, j - i);
        int n = int(names->indexOf(name));
        if (n < 0) {
            names->append(name);
            n = int(names->size()) - 1;
        }
        out += QLatin1Char('$') + QString::number(n + 1);
        i = j - 1;
    }
    return out;
}

void PgStream::start(const Connection &c, const QString &sql, const Params &params)
{
    cancel();
    const QVariant h = c.db().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "pg_conn*") != 0)
        throw DbError(QStringLiteral("not a PostgreSQL connection"));
    m_pg = *static_cast<PGconn *const *>(h.data());

    QStringList names;
    const QByteArray text = toPositional(sql, &names).toUtf8();
    QList<QByteArray> values;
    QVector<const char *> ptrs;
    for (const QString &n : names) {
        const auto it = params.constFind(n);
        if (it == params.cend())
            throw DbError(QStringLiteral("parameter %1 has no value").arg(n), sql);
        const QVariant &v = it.value();
        if (v.isNull()) {
            values << QByteArray();
            ptrs << nullptr;
            continue;
        }
        values << (v.typeId() == QMetaType::Bool ? QByteArray(v.toBool() ? "true" : "false") : v.toString().toUtf8());
        ptrs << values.last().constData();
    }
    if (!PQsendQueryParams(m_pg, text.constData(), int(ptrs.size()), nullptr, ptrs.constData(), nullptr, nullptr, 0))
        throw DbError(resultError(nullptr, m_pg), sql);
    PQsetSingleRowMode(m_pg);
    m_active = true;

    PGresult *r = PQgetResult(m_pg);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK) {
        const QString err = resultError(r, m_pg);
        PQclear(r);
        drain();
        throw DbError(err, sql);
    }
    m_fields.clear();
    m_types.clear();
    for (int i = 0; i < PQnfields(r); ++i) {
        m_fields << QString::fromUtf8(PQfname(r, i));
        m_types << PQftype(r, i);
    }
    if (st == PGRES_TUPLES_OK) { // no rows at all
        PQclear(r);
        drain();
    } else {
        m_pending = r;
    }
}

bool PgStream::next()
{
    PQclear(m_row);
    m_row = nullptr;
    if (m_pending) {
        m_row = m_pending;
        m_pending = nullptr;
        return true;
    }
    if (!m_active)
        return false;
    PGresult *r = PQgetResult(m_pg);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_COMMAND_OK;
    if (st == PGRES_SINGLE_TUPLE) {
        m_row = r;
        return true;
    }
    const bool failed = st == PGRES_FATAL_ERROR;
    const QString err = failed ? resultError(r, m_pg) : QString();
    PQclear(r);
    drain();
    if (failed)
        throw DbError(err);
    return false;
}

QVariant PgStream::value(int column) const
{
    if (!m_row || column < 0 || column >= m_fields.size() || PQgetisnull(m_row, 0, column))
        return {};
    const char *v = PQgetvalue(m_row, 0, column);
    switch (m_types.at(column)) {
    case INT2OID:
    case INT4OID:
        return QVariant(QByteArray(v).toInt());
    case INT8OID:
        return QVariant(QByteArray(v).toLongLong());
    case FLOAT4OID:
    case FLOAT8OID:
    case NUMERICOID:
        return QVariant(QByteArray(v).toDouble());
    case BOOLOID:
        return QVariant(v[0] == 't');
    case TIMESTAMPOID:
    case TIMESTAMPTZOID:
        return QVariant(QDateTime::fromString(QString::fromLatin1(v).left(23), Qt::ISODateWithMs));
    case DATEOID:
        return QVariant(QDate::fromString(QString::fromLatin1(v), Qt::ISODate));
    default:
        return QVariant(QString::fromUtf8(v));
    }
}

void PgStream::drain()
{
    while (PGresult *r = m_pg ? PQgetResult(m_pg) : nullptr)
        PQclear(r);
    m_active = false;
}

void PgStream::cancel()
{
    PQclear(m_pending);
    m_pending = nullptr;
    PQclear(m_row);
    m_row = nullptr;
    if (!m_active)
        return;
    if (PGcancel *c = PQgetCancel(m_pg)) {
        char err[256];
        PQcancel(c, err, sizeof err);
        PQfreeCancel(c);
    }
    drain();
}
