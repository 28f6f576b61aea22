#include "procedures.h"

#include "core/database.h"

namespace Procedures {

int IS_EXIST_LINE_PNO(const Connection &c, const QString &member, const QString &recommender)
{
    if (member.isEmpty() || recommender.isEmpty())
        return 0;
    if (member == recommender)
        return 1;
    // Walk up from the recommender; the member found among its ancestors
    // means the recommender is in the member's downline. UNION drops rows
    // already seen, so a cycle in the data ends the walk.
    const int found = c.scalar(QStringLiteral(
                                   "WITH RECURSIVE UP(NO) AS ("
                                   " SELECT P_NO FROM DISTRIBU WHERE D_NO = :R"
                                   " UNION"
                                   " SELECT D.P_NO FROM DISTRIBU D JOIN UP ON D.D_NO = UP.NO"
                                   ") SELECT COUNT(*) FROM UP WHERE NO = :M"),
                               {{QStringLiteral(":R"), recommender}, {QStringLiteral(":M"), member}})
                          .toInt();
    return found > 0 ? 1 : 0;
}

} // namespace Procedures
