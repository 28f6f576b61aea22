#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Connection;

// Server procedures, run inside the caller's transaction on its connection.
// Each returns its result code: 0 success.
namespace Procedures {

// 0 when `recommender` may become the recommender of `member`; 1 when it is
// the member itself or lies in the member's downline (the P_NO chain).
// Cycles in stored data end the walk.
int IS_EXIST_LINE_PNO(const Connection &c, const QString &member, const QString &recommender);

// 0 when the recommending center may be set for the center (empty, or not
// below it along C_SNO); 1 when it is the center itself or below it.
int IS_EXIST_LINE_CENTER(const Connection &c, const QString &center, const QString &recommendingCenter);

// After a sale is saved: 3 when `type` is not "0" (insert) or "1"
// (modification); 1 when the sale does not exist; 2 when its header totals
// disagree with its stored lines and payments (nothing changed); else the
// payment state O_OUTSTATUS becomes "1" when O_REST <= 0, otherwise "0".
int SALE_CHECK(const Connection &c, const QString &ono, const QString &type);

// Group sales of a member's downline in a settlement period, one row per
// first-level leg (a member whose P_NO is `member`) with a group amount or PV
// other than 0, by number: P_DNO (the leg's head), P_SNO (`member`),
// D_GUBUN, D_JICCODE, D_JICNAME, D_NAME_H, D_CENTER, D_CENAME; P_SAMT/P_SPV
// the head's own approved sales settled in [from, to] (Σ D_AMOUNT,
// Σ D_QTY × D_PV over the lines), P_GRPSAMT/P_GRPSPV the same over the head
// and everyone below it along P_NO. Each member counts once; `member` is
// never inside its own legs, so cycles in stored data end. An empty member
// or from after to gives no rows. Writes nothing. The workstation and the
// last three arguments ("1", "1", "01") select nothing else here.
QList<QVariantMap> MAKE_GRPAMT(const Connection &c, const QString &workstation, const QString &from, const QString &to,
                               const QString &member, const QString &kind = QStringLiteral("1"), const QString &scope = QStringLiteral("1"),
                               const QString &country = QStringLiteral("01"));

// The approved sales of a settlement period [:F, :T] by member, as
// MAKE_GRPAMT counts them: B.O_DNO, Σ D_AMOUNT, Σ D_QTY × D_PV. The caller
// adds its own " AND …" conditions, then " GROUP BY B.O_DNO".
QString memberSalesSql();

// Every first-level leg of `member` (zero sums too) with the sums of
// MAKE_GRPAMT, by number. `above`: the members above `member` in a tree
// being shown; they are not walked into, so a leg that is one of them (a
// cycle in stored data) has its own sales only and CYCLE true.
QList<QVariantMap> downlineLegs(const Connection &c, const QString &from, const QString &to, const QString &member,
                                const QStringList &above = {});

// After a center order is saved; reads only. 0 when the order is sound,
// else the first broken rule: 1 no header; 2 the header's totals (O_AMOUNT,
// O_VAT, O_PRICE, O_PV, O_BV, O_REST) disagree with its lines and paid
// amounts; 3 `type` is neither "0" (insert) nor "1" (modification); 4 a
// line's D_AMOUNT is not D_PRICE × D_QTY; 5 a line's D_ONOSN is not the
// order number and its line number as two digits (or more); 6 a line address
// (ORDER_DADDR) of the order belongs to none of its lines.
int ORDER_CHECK(const Connection &c, const QString &ono, const QString &type);

// Rebuilds the order's single items (ORDER_D2): a set line (G_SETYN "Y"
// with TSET rows) becomes its components in S_SN order (quantity × S_QTY,
// S_PRICE of the order's tier O_PAYGUBUN, S_PV, S_BV, the components'
// styles), every other line is copied; numbered 1, 2, 3 ... in line order.
// 1 when the order does not exist (its ORDER_D2 rows are removed then too).
// The workstation names the caller only.
int MAKE_ORDER_D2_ADD(const Connection &c, const QString &workstation, const QString &ono);

// Center order totals for the work key (ORDER_GRPAMT), replacing its rows:
// one row per center over the approved orders whose `dateColumn` ("O_DATE"
// or "O_JUNGDATE") lies in [from, to]: P_IAMT/P_IPV of 1.신규 orders,
// P_UAMT/P_UPV of 2.재구매 orders (Σ D_AMOUNT, Σ D_QTY × D_PV), P_GRPUAMT/
// P_GRPUPV the P_UAMT/P_UPV of the centers it recommends directly (C_SNO),
// P_SNO its recommending center, P_SPV the points of P_IPV + P_UPV.
// `sellGubun` "1" and `isSno` "0" are the only selections: anything else,
// an empty key or another date column gives 4 and leaves the rows alone.
int MAKE_GRPAMT_ORDER(const Connection &c, const QString &key, const QString &from, const QString &to, const QString &sellGubun,
                      const QString &isSno, const QString &dateColumn = QStringLiteral("O_JUNGDATE"));

// As MAKE_GRPAMT_ORDER for the line of one center only: the center itself
// (P_JICCODE "00"), the centers it recommends directly ("01") and every
// center further below along C_SNO ("02"); cycles in the data end the walk.
// 1 when the center does not exist.
int MAKE_GRPAMT_ORDER_LVL(const Connection &c, const QString &key, const QString &center, const QString &from, const QString &to,
                          const QString &sellGubun, const QString &isSno, const QString &dateColumn = QStringLiteral("O_JUNGDATE"));

// The diary printouts of a member (DT_DIARY_PRN rows of the print key
// `sip`, replacing the key's rows): 0 when written; 1 when a date is no
// YYYYMMDD day; 2 when the member does not exist; 3 without a key; nothing
// is written then. Weekly: seven rows, Sunday to Saturday of the calendar
// row of `date1`; daily: a row per entry of `date1`. A day's entries are
// its bookings and the work done that day (as the schedule's day list);
// DP_DATE_WEEK is "MM/DD(요일)" and DP_SUBJECT holds one entry per line:
// kind, customer, content and result.
int MAKE_DIARY_PRN_W(const Connection &c, const QString &sip, const QString &date1, const QString &date2, const QString &dno);
int MAKE_DIARY_PRN_D(const Connection &c, const QString &sip, const QString &date1, const QString &date2, const QString &dno);

} // namespace Procedures
