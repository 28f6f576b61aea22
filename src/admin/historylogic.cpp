/*
 * Builds the change-history search over AUDIT_LOG. CASE expressions turn table names into titles
 * and action codes into words. Each screen key becomes a WHERE condition, with the dates turned
 * into bounds on A_TIME.
 */
#include "admin/historylogic.h"

#include "schema/schema.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace HistoryLogic {

namespace {

// A day YYYYMMDD as the first moment of that day (or of the next one), in
// the stamp's own form on either engine.
QString dayStart(const QString &ymd, int plusDays)
{
    // An empty or malformed date gives an invalid QDate and an empty result, and the callers then
    // add no condition.
    const QDate d = QDate::fromString(ymd, u"yyyyMMdd"_s);
    // plusDays 1 gives midnight of the following day, which serves as an exclusive upper bound
    // covering the whole last day.
    return d.isValid() ? d.addDays(plusDays).toString(u"yyyy-MM-dd 00:00:00"_s) : QString();
}

} // namespace

SearchSpec searchSpec()
{
    QStringList cases;
    for (const Schema::Audited &a : Schema::audited())
        cases << u"WHEN '%1' THEN '%2'"_s.arg(a.table, a.title);
    // One WHEN per audited table. A table name not in Schema::audited shows as its raw name.
    const QString title = u"CASE A_TABLE %1 ELSE A_TABLE END"_s.arg(cases.join(u' '));
    // The action codes I, U, D and L are shown as words; any other code is shown as stored.
    return SearchSpec(u"SELECT A_SEQ, A_TIME, A_UID, A_DNO, A_CENTER, A_IP, A_HOST, A_TABLE, %1 A_TITLE, A_KEY, "
                      "CASE A_ACTION WHEN 'I' THEN '등록' WHEN 'U' THEN '수정' WHEN 'D' THEN '삭제' WHEN 'L' THEN '일괄등록' "
                      "ELSE A_ACTION END A_ACTIONNAME, A_CHANGES, A_TXN FROM AUDIT_LOG"_s.arg(title))
        .custom(u"edt_Date1"_s,
                [](const QVariant &v, Binder &bind, const Dialect &) {
                    const QString at = dayStart(v.toString(), 0);
                    return at.isEmpty() ? QString() : u"A_TIME >= "_s + bind(at);
                })
        .custom(u"edt_Date2"_s,
                [](const QVariant &v, Binder &bind, const Dialect &) {
                    const QString at = dayStart(v.toString(), 1);
                    // "Strictly before the next day's start" includes every time on the end day,
                    // including its last second.
                    return at.isEmpty() ? QString() : u"A_TIME < "_s + bind(at);
                })
        .criterion(u"cb_Table"_s, u"A_TABLE"_s, Match::Equals)
        .criterion(u"edt_Key"_s, u"A_KEY"_s, Match::StartsWith)
        .custom(u"edt_User"_s,
                [](const QVariant &v, Binder &bind, const Dialect &) {
                    const QString who = v.toString().trimmed();
                    if (who.isEmpty())
                        return QString();
                    // One bound value is used for both columns, so a single entry finds rows by
                    // either the login or the member number.
                    const QString p = bind(who);
                    return u"(A_UID = %1 OR A_DNO = %1)"_s.arg(p);
                })
        .criterion(u"cb_Center"_s, u"A_CENTER"_s, Match::Equals)
        .scopeCenter(u"A_CENTER"_s)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"A_SEQ DESC"_s}, {u"2"_s, u"A_SEQ"_s}, {u"3"_s, u"A_TABLE, A_KEY, A_SEQ"_s}});
}

// The table names and titles are listed in the order Schema::audited gives them, which is the
// order of the combo entries after the leading "all" entry.
QList<QPair<QString, QString>> tables()
{
    QList<QPair<QString, QString>> out;
    for (const Schema::Audited &a : Schema::audited())
        out << qMakePair(a.table, a.title);
    return out;
}

} // namespace HistoryLogic
