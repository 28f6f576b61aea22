#pragma once
#include <QString>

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

} // namespace Procedures
