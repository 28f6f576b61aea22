#pragma once
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The few SQL pieces that differ between the embedded SQLite database and
// the shared PostgreSQL server. Everything else the program sends is portable
// SQL with bound parameters.
class Dialect
{
public:
    enum class Kind { SQLite, PostgreSQL };

    explicit Dialect(Kind kind = Kind::SQLite) : m_kind(kind) {}
    static Dialect of(const QSqlDatabase &db);

    Kind kind() const { return m_kind; }
    bool isSQLite() const { return m_kind == Kind::SQLite; }
    bool isPostgres() const { return m_kind == Kind::PostgreSQL; }
    QString name() const { return isSQLite() ? QStringLiteral("sqlite") : QStringLiteral("postgres"); }

    // Expressions evaluated by the database server.
    QString today() const;      // today as 'YYYYMMDD'
    QString now() const;        // current date-time (the stamp of _IDATE/_UDATE columns)
    QString timeKey17() const;  // 'yyyymmddhhmmssmmm', 17 digits
    QString epochSeconds() const; // the database's clock in whole seconds since 1970 (UTC)
    QString isNumeric(const QString &expr) const; // true when expr is a non-empty run of digits
    QString likeOp() const;     // LIKE that ignores ASCII case on both engines
    // A PV total as points: rounded half away from zero to thousands, then
    // divided by 1000 (1,499 → 1, 1,500 → 2, 2,500 → 3, −1,500 → −2); a
    // whole number. NULL stays NULL.
    // A statement taking a lock held to the end of the transaction, one for
    // every caller of the same `key` (PostgreSQL); empty on SQLite, whose
    // writing transactions already run one at a time.
    QString transactionLock(int key) const;
    // An integer expression as text of `width` digits, zeros in front.
    QString zeroPad(const QString &expr, int width) const;
    QString points(const QString &expr) const;

    // Column types.
    QString textType(int width) const;
    QString intType() const;
    QString floatType() const;
    QString dateTimeType() const;
    QString longTextType() const;
    QString identityPrimaryKey() const; // integer key numbered by the database
    // After rows were written with their own numbers in a numbered column:
    // the statement that makes the next number follow the largest stored
    // one, or empty where the database follows by itself (SQLite).
    QString identityFollowMax(const QString &table, const QString &column) const;

    // "INSERT ... ON CONFLICT (keys) DO UPDATE SET col = table.col + 1 RETURNING col":
    // one atomic statement that creates the counter row at `start` or advances
    // it, and hands back the new value. Parameters are :K0, :K1, ...
    QString upsertIncrement(const QString &table, const QStringList &keyColumns,
                            const QString &counterColumn, int start = 1) const;

    // "INSERT ... ON CONFLICT (keys) DO UPDATE SET col = table.col + the
    // new value": one atomic statement adding :D to a row's column, the row
    // created with :D when it is missing. Key parameters are :K0, :K1, ...
    QString upsertAdd(const QString &table, const QStringList &keyColumns, const QString &column) const;

    // Escapes LIKE wildcards in a user text so that it is matched literally;
    // used with " ESCAPE '\\'".
    static QString likeLiteral(const QString &text);
    static QString likeEscapeClause() { return QStringLiteral(" ESCAPE '\\'"); }

private:
    Kind m_kind;
};
