#include "admin/menulogic.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace MenuLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

SearchSpec searchSpec()
{
    SearchSpec spec(s("SELECT A.*, CASE WHEN P_LEVEL = 1 THEN P_NAME ELSE '' END P_NAME1, CASE WHEN P_LEVEL = 2 THEN P_NAME ELSE '' END P_NAME2, "
                      "CASE WHEN P_LEVEL = 3 THEN P_NAME ELSE '' END P_NAME3 FROM TPROGRAM_CEN A"));
    spec.criterion(s("edt_Name"), s("A.P_NAME"), Match::Contains)
        .sorts(s("cb_Sort"), {{s("1"), s("A.P_SN")}, {s("2"), s("A.P_NAME")}, {s("3"), s("A.P_CODE")}});
    return spec;
}

QString rebuild(Connection &c, const QList<RegistryRow> &rows)
{
    static const char *levels[] = {"대메뉴등록 실패", "중메뉴등록 실패", "소메뉴등록 실패"};
    QString prefix = s("삭제 실패");
    try {
        inTransaction(c, [&] {
            c.exec(s("DELETE FROM TPROGRAM_CEN"));
            for (const RegistryRow &r : rows) {
                prefix = s(levels[qBound(1, r.level, 3) - 1]);
                c.execKept(s("INSERT INTO TPROGRAM_CEN (P_CODE, P_NAME, P_LEVEL, P_SN) VALUES (:P_CODE, :P_NAME, :P_LEVEL, :P_SN)"),
                           {{s(":P_CODE"), r.code}, {s(":P_NAME"), r.name}, {s(":P_LEVEL"), r.level}, {s(":P_SN"), r.position}});
            }
        });
    } catch (const DbError &e) {
        return prefix + s("\r\n\r\n") + e.text();
    }
    return {};
}

const FieldSet &fields()
{
    static const FieldSet f(s("TPROGRAM_CEN"), {Field::code(s("P_CODE"), s("메뉴코드")), Field::text(s("P_NAME"), s("메 뉴 명")),
                                               Field::code(s("P_LEVEL"), s("레벨")), Field::code(s("P_SN"), s("순서"))});
    return f;
}

Record load(const Connection &c, const QString &code)
{
    QSqlQuery q = c.exec(s("SELECT * FROM TPROGRAM_CEN WHERE P_CODE = :CODE"), {{s(":CODE"), code}});
    return q.next() ? fields().read(q.record()) : Record{};
}

Checks check(const Record &r)
{
    if (r.value(s("P_CODE")).toString().trimmed().isEmpty())
        return {Check::refuse(s("메뉴코드를 입력하세요."), s("P_CODE"))};
    if (r.value(s("P_NAME")).toString().trimmed().isEmpty())
        return {Check::refuse(s("메뉴명을 입력하세요."), s("P_NAME"))};
    return fields().formatChecks(r);
}

void rename(Connection &c, const Record &r)
{
    int touched = 0;
    try {
        touched = c.execKept(s("UPDATE TPROGRAM_CEN SET P_NAME = :P_NAME WHERE P_CODE = :P_CODE"),
                             {{s(":P_NAME"), r.value(s("P_NAME")).toString().trimmed()}, {s(":P_CODE"), r.value(s("P_CODE")).toString()}});
    } catch (const DbError &e) {
        throw StepFailed(s("수정 실패"), e);
    }
    if (touched == 0)
        throw ProcedureFailed(s("[%1] 메뉴가 삭제되어 수정할 수 없습니다.").arg(r.value(s("P_CODE")).toString()));
}

void remove(Connection &c, const QString &code) { c.exec(s("DELETE FROM TPROGRAM_CEN WHERE P_CODE = :CODE"), {{s(":CODE"), code}}); }

} // namespace MenuLogic
