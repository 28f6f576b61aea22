/*
 * Reads one member's particulars for the 회원정보 screen and builds the query for the members that
 * member recommended. Both treat a blank member number as no member: one returns an empty record,
 * the other a query that matches nothing.
 */
#include "members/memberinfologic.h"

#include "core/helpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace MemberInfoLogic {

Record loadMember(const Connection &c, const QString &no)
{
    Record r;
    // A blank number returns the empty record without running a query.
    if (no.trimmed().isEmpty())
        return r;
    QSqlQuery q = c.exec(u"SELECT * FROM DISTRIBU A WHERE D_GUBUN = '2' AND D_NO = :CD1"_s, {{u":CD1"_s, no}});
    if (!q.next())
        return r;
    const QSqlRecord row = q.record();
    for (const char *col : {"D_NO", "D_NAME_H", "D_DELETE", "D_CENAME", "P_NO", "P_NAME_H", "D_IDNO", "D_TEL", "D_HP", "D_JICNAME"})
        r.insert(QString::fromUtf8(col), Helpers::VarToText(row.value(QString::fromUtf8(col))));
    r.insert(u"D_DATE"_s, Helpers::FormatStoredDate(Helpers::VarToText(row.value(u"D_DATE"_s))));
    return r;
}

Statement recommended(const QString &no)
{
    // A blank number appends "AND 1 = 0". The statement still binds :CD but returns no rows.
    return {u"SELECT A.* FROM DISTRIBU A WHERE A.P_NO = :CD"_s + (no.trimmed().isEmpty() ? u" AND 1 = 0"_s : QString())
                + u" ORDER BY A.D_NO"_s,
            {{u":CD"_s, no}}};
}

} // namespace MemberInfoLogic
