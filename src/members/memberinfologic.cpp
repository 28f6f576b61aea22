#include "members/memberinfologic.h"

#include "core/helpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace MemberInfoLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

Record loadMember(const Connection &c, const QString &no)
{
    Record r;
    if (no.trimmed().isEmpty())
        return r;
    QSqlQuery q = c.exec(s("SELECT * FROM DISTRIBU A WHERE D_GUBUN = '2' AND D_NO = :CD1"), {{s(":CD1"), no}});
    if (!q.next())
        return r;
    const QSqlRecord row = q.record();
    for (const char *col : {"D_NO", "D_NAME_H", "D_DELETE", "D_CENAME", "P_NO", "P_NAME_H", "D_IDNO", "D_TEL", "D_HP", "D_JICNAME"})
        r.insert(s(col), Helpers::VarToText(row.value(s(col))));
    r.insert(s("D_DATE"), Helpers::FormatStoredDate(Helpers::VarToText(row.value(s("D_DATE")))));
    return r;
}

Statement recommended(const QString &no)
{
    return {s("SELECT A.* FROM DISTRIBU A WHERE A.P_NO = :CD") + (no.trimmed().isEmpty() ? s(" AND 1 = 0") : QString())
                + s(" ORDER BY A.D_NO"),
            {{s(":CD"), no}}};
}

} // namespace MemberInfoLogic
