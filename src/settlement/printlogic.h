#pragma once
#include "core/database.h"
#include "core/searchspec.h"
#include "core/services.h"

#include <QHash>

// The rules of 정산출력물, without widgets: the closed monthly periods, the
// rows of each printout and export for a period and a member filter, the
// print buffer the tax documents are selected through, and the amounts of a
// tax invoice.
namespace SettlementPrint {

// What a button prints: the period (SU_WEEK) of kind "M", the member's
// center (DISTRIBU), number and the start of the settlement name, and the
// order: 1 by number, 2 by name, 3 by bank.
struct Filter
{
    QString period;
    QString kind = QStringLiteral("M");
    QString center, member, name;
    int sort = 1;
};

// Closed monthly periods, newest first, as "2026/03월" keyed by SU_WEEK.
CodeList periods(const Connection &c);
bool periodExists(const Connection &c, const QString &period, const QString &kind);

// The words of a period's headings.
struct Period
{
    QString text;  // "2026년 03월 본사정산"
    QString word;  // "월"
    QString span;  // su_day1 " ~ " su_day2 in the date format
    QString month; // "2026/03"
    QString day1, day2; // as stored
};
Period period(const Connection &c, const Filter &f);

// The five slots of the item list: (column, heading) of the named items of
// kind "M" in item order; slots without an item have an empty column.
QList<QPair<QString, QString>> itemSlots();

// 1. 전체 and 2. 세부 정산내역서; 3. 개별 (a row for every member 전체 lists:
// missing points count 0, a missing position stays blank; P_DNO, D_NAME_H,
// ALL_IPV/UPV/SPV, JICNAME, the item slots' MS_BS columns, the totals and
// taxes, D_CENAME).
Statement allRows(const Filter &f);
Statement itemRows(const Filter &f);
Statement individualRows(const Filter &f);
// The commission entries of the members of 개별 (no "X" codes), ordered by
// member: one statement for all of them.
Statement individualEntriesStatement(const Filter &f);
// Both at once, as the printout reads them: the members' rows and their
// entries (two statements, each read whole).
struct Individual
{
    QList<QVariantMap> rows;
    // each member's entries as read (SH_SNO, SH_DNO, D_NAME_H, SH_AMT,
    // SH_GUBUN, PAY_NAME, SH_BV, D_CENAME), made rows when printed
    QHash<QString, QList<QVariantList>> entryValues;
};
// A member's entries of 개별 as report rows.
QList<QVariantMap> entryRows(const QList<QVariantList> &values);
Individual individual(const Connection &c, const Filter &f);
// The exports beside 1 and 2 (headers are the column aliases).
Statement exportAll(const Filter &f);
Statement exportItems(const Filter &f);

// ---- the tax documents ------------------------------------------------------

// The workstation's key in the print buffer: user number and address, cut to 30.
QString workstationKey();
// Inside the caller's transaction: the workstation's rows deleted, then one
// row per settlement row of the filter (print key MS_DAY+MS_ISWEEK+MS_DNO)
// numbered 1, 2, ... in print order. Returns the count.
int fillBuffer(Connection &c, const QString &key, const Filter &f);
void clearBuffer(Connection &c, const QString &key);
// The buffered rows to print, in buffer order: tax invoices (MS_GJIK "1")
// and withholding receipts (MS_GJIK "0" with tax withheld).
QList<QVariantMap> invoiceRows(const Connection &c, const QString &key);
QList<QVariantMap> withholdingRows(const Connection &c, const QString &key);
// The company record (MY_COM "0000") with MC_ADDR; empty when missing.
QVariantMap company(const Connection &c);

struct InvoiceAmounts
{
    qint64 total = 0, vat = 0, supply = 0;
};
// VAT = total / 11 truncated toward zero; supply = total − VAT.
InvoiceAmounts invoiceAmounts(double pay);
// The cells of an amount: its digits right-aligned over `cells` cells,
// empty cells first; empty when it does not fit.
QStringList digitCells(qint64 value, int cells);
// How many cells stay empty ("공란"); -1 when the amount does not fit.
int blankCells(qint64 value, int cells);
inline constexpr int SupplyCells = 11, VatCells = 10;
// The members whose invoice amounts do not fit their cells, as "name(number)".
QStringList tooWide(const QList<QVariantMap> &invoices);

} // namespace SettlementPrint
