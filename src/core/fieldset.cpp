/*
 * Turns a FieldSet's declared fields into what a dialog's save needs: checks of typed values, a
 * Record read from a query row, ":column" bindings and INSERT/UPDATE text for the table. Dates are
 * compared and shown as yyyy/MM/dd, but bound without separators and read back through
 * Helpers::FormatStoredDate. readAudit builds the AUDIT1/AUDIT2 lines from a row's stamp columns.
 */
#include "core/fieldset.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "core/searchspec.h"
#include "schema/schema.h"

#include <QDate>
#include <QDateTime>
#include <limits>

const Field *FieldSet::field(const QString &column) const
{
    // A linear search in which the first field declared with the column wins.
    for (const Field &f : m_fields)
        if (f.column == column)
            return &f;
    return nullptr;
}

QString FieldSet::label(const QString &column) const
{
    const Field *f = field(column);
    // An undeclared column falls back to its own name as its label.
    return f ? f->label : column;
}

int FieldSet::width(const QString &column) const { return Schema::width(m_table, column); }

QStringList FieldSet::columns() const
{
    QStringList c;
    for (const Field &f : m_fields)
        c << f.column;
    return c;
}

Checks FieldSet::formatChecks(const Record &r) const
{
    Checks out;
    // Each field with a problem adds its own refusal, so several may come back for one record.
    for (const Field &f : m_fields) {
        const QString value = r.value(f.column).toString();
        if (value.isEmpty())
            continue;
        // The control-character test runs before the Secret skip, so a password is checked for its
        // characters and nothing else.
        if (SearchSpec::hasControlCharacters(value)) {
            out << Check::refuse(f.label.trimmed() + QStringLiteral("에 입력할 수 없는 문자가 있습니다."), f.column);
            continue;
        }
        if (f.kind == Field::Kind::Secret)
            continue;
        if (f.kind == Field::Kind::Date) {
            // A date that does not parse strictly as yyyy/MM/dd, such as one with dashes, is
            // refused.
            if (!QDate::fromString(value, QStringLiteral("yyyy/MM/dd")).isValid())
                out << Check::refuse(f.label.trimmed() + QStringLiteral(" 날짜가 올바르지 않습니다."), f.column);
            continue;
        }
        // a field that is no column of the table has no width of its own
        const int w = width(f.column);
        // Passing the largest int when the width is 0 means that text is never refused for length.
        const QString fit = Cp949::fitMessage(f.label.trimmed(), value, w > 0 ? w : std::numeric_limits<int>::max());
        if (!fit.isEmpty())
            out << Check::refuse(fit, f.column);
    }
    return out;
}

Checks FieldSet::requiredChecks(const Record &r) const
{
    Checks out;
    for (const Field &f : m_fields)
        if (!f.required.isEmpty() && r.value(f.column).toString().trimmed().isEmpty())
            out << Check::refuse(f.required, f.column);
    return out;
}

Record FieldSet::read(const QSqlRecord &row) const
{
    Record r;
    for (const Field &f : m_fields) {
        // Columns the query did not select are left out, so the Record may hold only part of the
        // fields.
        if (row.indexOf(f.column) < 0)
            continue;
        const QString v = Helpers::VarToText(row.value(f.column));
        r.insert(f.column, f.kind == Field::Kind::Date ? Helpers::FormatStoredDate(v) : v);
    }
    return r;
}

Params FieldSet::bind(const Record &r, const QStringList &columns) const
{
    Params p;
    for (const QString &column : columns) {
        const Field *f = field(column);
        const QVariant v = r.value(column);
        if (f && f->kind == Field::Kind::Date)
            p.insert(QLatin1Char(':') + column, Helpers::StripDateSeparators(v.toString()));
        else
            p.insert(QLatin1Char(':') + column, v.isNull() ? QVariant(QString()) : v);
    }
    return p;
}

namespace {
QString stampText(const QVariant &t)
{
    QDateTime dt = t.toDateTime();
    // When the value is not already a date-time, the first 19 characters are parsed as "yyyy-MM-dd
    // HH:mm:ss". If that also fails, the raw text is returned.
    if (!dt.isValid())
        dt = QDateTime::fromString(t.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : t.toString();
}
} // namespace

void readAudit(const QSqlRecord &row, const QString &prefix, Record &r)
{
    readAudit(row, {prefix + QStringLiteral("IUSER"), prefix + QStringLiteral("IDATE"), prefix + QStringLiteral("UUSER"), prefix + QStringLiteral("UDATE")}, r);
}

void readAudit(const QSqlRecord &row, const QStringList &columns, Record &r)
{
    r.insert(QStringLiteral("AUDIT1"), QStringLiteral("등록:") + Helpers::VarToText(row.value(columns.value(0))) + QStringLiteral(" (")
                                           + stampText(row.value(columns.value(1))) + QStringLiteral(")"));
    // AUDIT2 is written only when the update time (the fourth column) is not null, that is, once
    // the row has been changed.
    if (!row.value(columns.value(3)).isNull())
        r.insert(QStringLiteral("AUDIT2"), QStringLiteral("수정:") + Helpers::VarToText(row.value(columns.value(2))) + QStringLiteral(" (")
                                               + stampText(row.value(columns.value(3))) + QStringLiteral(")"));
}

QString FieldSet::insertSql(const QStringList &columns, const QList<QPair<QString, QString>> &extra) const
{
    QStringList names = columns, values;
    for (const QString &c : columns)
        values << QLatin1Char(':') + c;
    // For columns {A, B} and extra {(C, expr)}, the result is "INSERT INTO T (A, B, C) VALUES (:A,
    // :B, expr)".
    for (const auto &[column, expr] : extra) {
        names << column;
        values << expr;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString FieldSet::updateSql(const QStringList &columns, const QStringList &keys, const QList<QPair<QString, QString>> &extra) const
{
    QStringList sets, where;
    for (const QString &c : columns)
        if (!keys.contains(c))
            sets << c + QStringLiteral(" = :") + c;
    for (const auto &[column, expr] : extra)
        sets << column + QStringLiteral(" = ") + expr;
    for (const QString &k : keys)
        where << k + QStringLiteral(" = :") + k;
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
}
