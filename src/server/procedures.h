#pragma once
#include <QList>
#include <QString>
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

} // namespace Procedures
