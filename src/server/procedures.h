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

} // namespace Procedures
