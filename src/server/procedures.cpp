#include "procedures.h"

#include "core/database.h"

namespace Procedures {

namespace {

// 1 when `target` is `start` itself or lies above it, walking up from `start`
// along `parent` in `table` (keyed by `key`); 0 when either is empty or the
// walk ends without it. UNION drops rows already seen, so a cycle in the
// data ends the walk. Table and column names are the program's own.
int lineContains(const Connection &c, const char *table, const char *key, const char *parent, const QString &start,
                 const QString &target)
{
    if (start.isEmpty() || target.isEmpty())
        return 0;
    if (start == target)
        return 1;
    const int found = c.scalar(QStringLiteral("WITH RECURSIVE UP(NO) AS ("
                                              " SELECT %3 FROM %1 WHERE %2 = :S"
                                              " UNION"
                                              " SELECT T.%3 FROM %1 T JOIN UP ON T.%2 = UP.NO"
                                              ") SELECT COUNT(*) FROM UP WHERE NO = :T")
                                   .arg(QLatin1String(table), QLatin1String(key), QLatin1String(parent)),
                               {{QStringLiteral(":S"), start}, {QStringLiteral(":T"), target}})
                          .toInt();
    return found > 0 ? 1 : 0;
}

} // namespace

int IS_EXIST_LINE_PNO(const Connection &c, const QString &member, const QString &recommender)
{
    // The recommender must not lie in the member's downline.
    return lineContains(c, "DISTRIBU", "D_NO", "P_NO", recommender, member);
}

int IS_EXIST_LINE_CENTER(const Connection &c, const QString &center, const QString &recommendingCenter)
{
    // The recommending center must not lie below the center along C_SNO.
    return lineContains(c, "CENTER", "C_CODE", "C_SNO", recommendingCenter, center);
}

} // namespace Procedures
