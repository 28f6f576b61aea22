#pragma once
#include <QString>
#include <QStringList>

class Connection;

// Brings a center's years of data from the old server: one file per table
// (TABLE.csv, a header row of column names, then the rows) in UTF-8, UTF-16
// with a byte-order mark or CP949. Every value is checked against the
// schema, the whole folder loads in one transaction or not at all, and the
// document counters and stock balances are compared with what was loaded.
namespace DataImport {

struct TableReport
{
    QString table;
    QString file;
    QString encoding;
    qint64 read = 0;     // records after the header row
    qint64 loaded = 0;   // written (0 when the import was refused)
    qint64 refused = 0;
    QStringList problems; // "12줄: …", the first few of them
};

struct Report
{
    QStringList problems;       // what stops the import as a whole
    QList<TableReport> tables;  // in the order they were read
    QStringList counters;       // counters that stood behind the stored numbers (raised), each
    QStringList stock;          // balances that differ from their movements (the first few)
    int stockDifferences = 0;
    bool loaded = false;

    qint64 refusedRows() const;
    qint64 loadedRows() const;
    QString text() const;
};

// Loads every TABLE.csv of `dir` into tables of the program that are still
// empty. Nothing is written unless every row of every file passes.
Report importFolder(Connection &c, const QString &dir);

// How many reasons a table's report lists (the rest are counted).
constexpr int kShownProblems = 20;

// Writes the rows of `table` as TABLE.csv in `dir` (UTF-8 with a byte-order
// mark, the schema's columns in order); returns the rows written.
qint64 exportTable(const Connection &c, const QString &table, const QString &dir);
// Every table that has rows; returns the tables written.
QStringList exportFolder(const Connection &c, const QString &dir);

// Inside the caller's transaction: every document counter (TJUNPYO) that
// stands behind the largest number stored for its kind and day is raised to
// it, one line each.
QStringList raiseCounters(const Connection &c);

// The centers' current stock (TCURJEGO) against the sum of the movement
// documents stored: one line per center, product and styles that differ,
// the first `limit` of them; `total` gets their number.
QStringList stockDifferences(const Connection &c, int limit, int *total);

} // namespace DataImport
