#pragma once
#include "core/dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

namespace Schema {

struct Column
{
    enum class Type { Text, Int, Float, DateTime, LongText, Identity, Serial };
    QString name;
    Type type = Type::Text;
    int width = 0;          // CP949 bytes, text columns only
    QString defaultValue;   // SQL literal, empty for none
};

struct Table
{
    QString name;
    QString family;
    QList<Column> columns;
    QStringList key;              // primary key columns
    QList<QStringList> uniques;   // further unique keys
    QList<QStringList> indexes;   // search and join columns

    const Column *column(const QString &name) const;
};

// Builds a table from a compact column list: "NAME:10" text of 10 bytes,
// "NAME:i" integer, "NAME:f" float, "NAME:dt" date-time, "NAME:m" long text,
// "NAME:id" identity key numbered by the database, "NAME:seq" a number the
// database assigns that is not the key; "NAME:1='0'" adds a default.
Table define(const QString &name, const QString &family, const QString &columns,
             const QStringList &key, const QList<QStringList> &indexes = {},
             const QList<QStringList> &uniques = {});

// Every table of the program, family by family.
const QList<Table> &tables();
const Table *table(const QString &name);

// Width in CP949 bytes of a text column, or -1 for an unknown or non-text column.
int width(const QString &table, const QString &column);

// A name column searched by any part of its text: PostgreSQL keeps a
// trigram index on it (pg_trgm, where the extension can be created); SQLite
// keeps an FTS5 trigram table of its names and keys, in step by triggers.
struct TextIndex
{
    QString table;
    QString column;
    QString ftsTable() const { return table + QLatin1Char('_') + column + QStringLiteral("_TX"); }
};
const QList<TextIndex> &textIndexes();
const TextIndex *textIndex(const QString &table, const QString &column);
// The statements that create the text indexes (and on SQLite fill them);
// each may fail on its own where the database lacks the means.
QStringList createTextIndexStatements(const Dialect &d);

// The schema version this program writes.
int currentVersion();

// Refreshes the planner's statistics of the program's own tables after a
// large load. On PostgreSQL the tables are named one by one: a bare ANALYZE
// would walk every schema of the database, other programs' (and tables
// being dropped meanwhile) included.
void analyze(Connection &c);

// DDL statements that create the whole schema on an empty database.
QStringList createStatements(const Dialect &d);

struct Report
{
    int foundVersion = 0;         // 0: empty database
    int version = 0;              // after the run
    QStringList created;          // tables created
    QStringList addedColumns;     // "TABLE.COLUMN"
    QStringList notes;            // what could not be made, and why
    QString summary() const;
};

// Creates what is missing (tables, columns, indexes) in one transaction and
// stamps the version. Running it again on a complete database changes nothing.
Report ensure(Connection &c);

// Lists what is missing without changing anything.
QStringList check(Connection &c);

// Names of the tables and of one table's columns as the database has them (upper case).
QStringList existingTables(const Connection &c);
QStringList existingColumns(const Connection &c, const QString &table);

// Family definitions, one file each.
void addPartyTables(QList<Table> &out);
void addProductTables(QList<Table> &out);
void addSalesTables(QList<Table> &out);
void addOrderTables(QList<Table> &out);
void addStockTables(QList<Table> &out);
void addSettlementTables(QList<Table> &out);
void addDeliveryTables(QList<Table> &out);
void addAuditTables(QList<Table> &out);

// A table whose every written row the change history keeps, with its name
// for people and the columns kept masked (all but the last four characters)
// or hidden (only that they changed).
struct Audited
{
    QString table;
    QString title;
    QStringList masked;
    QStringList hidden;
};
const QList<Audited> &audited();
const Audited *auditedTable(const QString &name);
// The triggers (and on PostgreSQL their functions) that keep the history,
// each dropped and made again.
QStringList auditStatements(const Dialect &d);
// The statements that take the history's triggers away (measurements of
// what keeping it costs).
QStringList dropAuditStatements(const Dialect &d);
// A table loaded whole (an import): one row of the history for it, "L" with ROWS.
void recordLoad(const Connection &c, const QString &table, qint64 rows);
// The history's triggers the database lacks (or has switched off).
QStringList missingAuditTriggers(const Connection &c);

} // namespace Schema
