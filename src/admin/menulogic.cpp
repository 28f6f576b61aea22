/*
 * Database side of the menu registry TPROGRAM_CEN. The search puts each name into one of three
 * level columns so the list reads as a tree. rebuild replaces the whole registry inside one
 * transaction and reports failures as text. load, check, rename and remove handle one entry by its
 * P_CODE.
 */
#include "admin/menulogic.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace MenuLogic {

SearchSpec searchSpec()
{
    // Each name appears only in the column of its level, and the other two are empty. A level
    // outside 1 to 3 shows in none of them.
    SearchSpec spec(u"SELECT A.*, CASE WHEN P_LEVEL = 1 THEN P_NAME ELSE '' END P_NAME1, CASE WHEN P_LEVEL = 2 THEN P_NAME ELSE '' END P_NAME2, "
                      "CASE WHEN P_LEVEL = 3 THEN P_NAME ELSE '' END P_NAME3 FROM TPROGRAM_CEN A"_s);
    spec.criterion(u"edt_Name"_s, u"A.P_NAME"_s, Match::Contains)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"A.P_SN"_s}, {u"2"_s, u"A.P_NAME"_s}, {u"3"_s, u"A.P_CODE"_s}});
    return spec;
}

QString rebuild(Connection &c, const QList<RegistryRow> &rows)
{
    static const char *levels[] = {"대메뉴등록 실패", "중메뉴등록 실패", "소메뉴등록 실패"};
    // prefix names the step that is running when an error is thrown. It starts as the delete step,
    // and each row overwrites it just before its insert.
    QString prefix = u"삭제 실패"_s;
    try {
        // The catch is outside inTransaction, so an error leaves the transaction before it becomes
        // the returned message.
        inTransaction(c, [&] {
            c.exec(u"DELETE FROM TPROGRAM_CEN"_s);
            for (const RegistryRow &r : rows) {
                // qBound clamps the level to 1..3: level 0 uses the first message and level 5 the
                // third.
                prefix = QString::fromUtf8(levels[qBound(1, r.level, 3) - 1]);
                c.execKept(u"INSERT INTO TPROGRAM_CEN (P_CODE, P_NAME, P_LEVEL, P_SN) VALUES (:P_CODE, :P_NAME, :P_LEVEL, :P_SN)"_s,
                           {{u":P_CODE"_s, r.code}, {u":P_NAME"_s, r.name}, {u":P_LEVEL"_s, r.level}, {u":P_SN"_s, r.position}});
            }
        });
    } catch (const DbError &e) {
        return prefix + u"\r\n\r\n"_s + e.text();
    }
    return {};
}

const FieldSet &fields()
{
    static const FieldSet f(u"TPROGRAM_CEN"_s, {Field::code(u"P_CODE"_s, u"메뉴코드"_s), Field::text(u"P_NAME"_s, u"메 뉴 명"_s),
                                               Field::code(u"P_LEVEL"_s, u"레벨"_s), Field::code(u"P_SN"_s, u"순서"_s)});
    return f;
}

Record load(const Connection &c, const QString &code)
{
    QSqlQuery q = c.exec(u"SELECT * FROM TPROGRAM_CEN WHERE P_CODE = :CODE"_s, {{u":CODE"_s, code}});
    // A missing code gives an empty Record, which MenuDialog::loadRecord reports as a missing
    // menu.
    return q.next() ? fields().read(q.record()) : Record{};
}

Checks check(const Record &r)
{
    // The checks run in order and return only the first refusal. The FieldSet format checks, such
    // as field lengths, run only when code and name are both present.
    if (r.value(u"P_CODE"_s).toString().trimmed().isEmpty())
        return {Check::refuse(u"메뉴코드를 입력하세요."_s, u"P_CODE"_s)};
    if (r.value(u"P_NAME"_s).toString().trimmed().isEmpty())
        return {Check::refuse(u"메뉴명을 입력하세요."_s, u"P_NAME"_s)};
    return fields().formatChecks(r);
}

void rename(Connection &c, const Record &r)
{
    int touched = 0;
    try {
        // The count of updated rows is kept so that a vanished entry can be told apart from a
        // successful rename.
        touched = c.execKept(u"UPDATE TPROGRAM_CEN SET P_NAME = :P_NAME WHERE P_CODE = :P_CODE"_s,
                             {{u":P_NAME"_s, r.value(u"P_NAME"_s).toString().trimmed()}, {u":P_CODE"_s, r.value(u"P_CODE"_s).toString()}});
    } catch (const DbError &e) {
        // The database error is wrapped with the name of the failed step.
        throw StepFailed(u"수정 실패"_s, e);
    }
    // No row matched the code, which means another user deleted the entry after it was loaded.
    if (touched == 0)
        throw ProcedureFailed(u"[%1] 메뉴가 삭제되어 수정할 수 없습니다."_s.arg(r.value(u"P_CODE"_s).toString()));
}

// The result is not checked: deleting a code that is already gone raises no error here.
void remove(Connection &c, const QString &code) { c.exec(u"DELETE FROM TPROGRAM_CEN WHERE P_CODE = :CODE"_s, {{u":CODE"_s, code}}); }

} // namespace MenuLogic
