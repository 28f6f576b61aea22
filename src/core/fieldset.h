#pragma once
#include "core/database.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <stdexcept>

// Modes of an edit dialog.
enum class DialogMode { New = 0, Modify = 1, View = 2 };

// A row's values by column name, as a dialog collects and loads them.
// Dates are held in their display form (YYYY/MM/DD).
using Record = QVariantMap;

inline QString text(const Record &r, const QString &column) { return r.value(column).toString(); }

// The result of one check of a save, in the order the dialog asks them.
struct Check
{
    enum class Kind { Refuse, Confirm };
    enum class Icon { Information, Warning, Error };

    Kind kind = Kind::Refuse;
    QString message;
    QString column; // the field to focus
    Icon icon = Icon::Information;

    static Check refuse(const QString &message, const QString &column, Icon icon = Icon::Information)
    {
        return {Kind::Refuse, message, column, icon};
    }
    // A question ("계속 하시겠습니까?"): No stops the save.
    static Check confirm(const QString &message, const QString &column) { return {Kind::Confirm, message, column, Icon::Information}; }
};
using Checks = QList<Check>;

// A save refused inside its transaction (what another workstation changed
// meanwhile); the dialog reports it as the save's failure.
class SaveRefused : public std::runtime_error
{
public:
    explicit SaveRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A failed step of a save made of several: the dialog reports the step's
// own prefix ("세트 등록 실패") instead of its general one.
class StepFailed : public DbError
{
public:
    StepFailed(const QString &prefix, const DbError &e) : DbError(e.text(), e.sql()), m_prefix(prefix) {}
    const QString &prefix() const { return m_prefix; }

private:
    QString m_prefix;
};

// A check repeated inside a transaction refused (another workstation acted
// since the first check): rolled back and shown as the refusal it is, with
// no failure prefix.
class Refused : public std::runtime_error
{
public:
    // `column`: the field the refusal is about (focused after the message).
    explicit Refused(const QString &text, const QString &column = {})
        : std::runtime_error(text.toStdString()), m_text(text), m_column(column)
    {
    }
    const QString &text() const { return m_text; }
    const QString &column() const { return m_column; }

private:
    QString m_text;
    QString m_column;
};

// Runs one step of a save; a database error leaves it as StepFailed.
template <typename F>
void saveStep(const QString &prefix, F &&fn)
{
    try {
        fn();
    } catch (const StepFailed &) {
        throw;
    } catch (const DbError &e) {
        throw StepFailed(prefix, e);
    }
}

// "등록:" + user + " (" + time + ")" and, once changed, "수정:" ... of a
// row's stamps <prefix>IUSER/IDATE/UUSER/UDATE, as AUDIT1 and AUDIT2.
void readAudit(const QSqlRecord &row, const QString &prefix, Record &r);
// The same from the four stamp columns named (user, time of the insert; of the update).
void readAudit(const QSqlRecord &row, const QStringList &columns, Record &r);

// A procedure refused a save: rolled back and shown as a warning (the
// procedure's reason on the second line), never as a database failure.
class ProcedureFailed : public std::runtime_error
{
public:
    explicit ProcedureFailed(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// One field of a record: its column, its label (as the screen shows it) and
// what it holds.
struct Field
{
    enum class Kind { Text, Date, Code, Secret };

    QString column;
    QString label;
    Kind kind = Kind::Text;
    QString required; // message when empty; empty: optional

    static Field text(const QString &column, const QString &label, const QString &required = {})
    {
        return {column, label, Kind::Text, required};
    }
    static Field date(const QString &column, const QString &label, const QString &required = {})
    {
        return {column, label, Kind::Date, required};
    }
    // Keys, masked numbers and flags: checked for width and characters only.
    static Field code(const QString &column, const QString &label) { return {column, label, Kind::Code, {}}; }
    // A password as typed: stored as its hash, so only its characters are checked.
    static Field secret(const QString &column, const QString &label) { return {column, label, Kind::Secret, {}}; }
};

// The fields of a table a dialog edits, each declared once. Widths come from
// the schema (CP949 bytes).
class FieldSet
{
public:
    FieldSet() = default;
    FieldSet(const QString &table, const QList<Field> &fields) : m_table(table), m_fields(fields) {}

    const QString &table() const { return m_table; }
    const QList<Field> &fields() const { return m_fields; }
    const Field *field(const QString &column) const;
    QString label(const QString &column) const;
    // The column's width in CP949 bytes; 0 for columns without one.
    int width(const QString &column) const;
    QStringList columns() const;

    // Every value that is sent as typed: control characters (tab aside),
    // dates that are no date, texts that do not fit their column. The first
    // problem is returned as a refusal naming the field's label.
    Checks formatChecks(const Record &r) const;
    // The declared required messages of empty fields, in field order.
    Checks requiredChecks(const Record &r) const;

    // The declared columns of a row (dates in their display form).
    Record read(const QSqlRecord &row) const;
    // The bindings ":column" of the given columns (dates without separators).
    Params bind(const Record &r, const QStringList &columns) const;

    // "INSERT INTO T (a, b, extra) VALUES (:a, :b, expr)" and
    // "UPDATE T SET a = :a, b = :b, extra = expr WHERE k = :k" for the given
    // columns; `extra` pairs a column with an SQL expression.
    QString insertSql(const QStringList &columns, const QList<QPair<QString, QString>> &extra = {}) const;
    QString updateSql(const QStringList &columns, const QStringList &keys, const QList<QPair<QString, QString>> &extra = {}) const;

private:
    QString m_table;
    QList<Field> m_fields;
};
