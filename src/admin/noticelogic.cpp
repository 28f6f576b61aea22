/*
 * Builds the SQL for head office notices: the list due today with an attachment count, one
 * notice's attachments by key, and the count of due notices flagged for start-up. The login mode
 * narrows the first and the last through the same edition filter.
 */
#include "admin/noticelogic.h"

namespace NoticeLogic {

namespace {
// Notices for head office only ("1") or for the centers only ("2").
QString editionCondition(const QString &loginMode)
{
    // Mode "0" drops notices whose G_GUBUN is '2', and every other mode drops '1'. A NULL G_GUBUN
    // counts as '' and so shows in every mode.
    return loginMode == QLatin1String("0") ? QStringLiteral(" AND COALESCE(A.G_GUBUN,'') <> '2'")
                                           : QStringLiteral(" AND COALESCE(A.G_GUBUN,'') <> '1'");
}
} // namespace

Statement todays(const Dialect &d, const QString &loginMode)
{
    return {QStringLiteral("SELECT A.*, (SELECT COUNT(*) FROM BM_NOTICE_FILE F WHERE F.G_KEY = A.G_KEY) CNT "
                           "FROM BM_NOTICE A WHERE G_DATE1 <= %1 AND G_DATE2 >= %1")
                    .arg(d.today())
                + editionCondition(loginMode) + QStringLiteral(" ORDER BY A.G_KEY DESC"),
            {}};
}

Statement attachments(const QVariant &noticeKey)
{
    return {QStringLiteral("SELECT * FROM BM_NOTICE_FILE A WHERE A.G_KEY = :K ORDER BY G_SN"), {{QStringLiteral(":K"), noticeKey}}};
}

int dueCount(const Connection &c, const QString &loginMode)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) CNT FROM BM_NOTICE A WHERE G_VIEWYN = 'Y' AND G_DATE1 <= %1 AND G_DATE2 >= %1")
                        .arg(c.dialect().today())
                    + editionCondition(loginMode))
        .toInt();
}

} // namespace NoticeLogic
