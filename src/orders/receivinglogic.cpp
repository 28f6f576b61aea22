#include "orders/receivinglogic.h"

#include "core/cp949.h"
#include "core/services.h"
#include "products/productrules.h"
#include "server/stockprocs.h"

#include <cmath>

namespace ReceivingLogic {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

QString styled(const QString &line, const QString &nameColumn, const QString &alias)
{
    return StyledProductName::expression(line, nameColumn, alias);
}

// Dates come as typed ("2026/12/01"); the stored form has no separators.
SearchSpec::Custom day(const QString &column, bool from)
{
    return [column, from](const QVariant &v, Binder &bind, const Dialect &) {
        const QString t = v.toString().remove(QLatin1Char('/')).remove(QLatin1Char('-')).trimmed();
        return t.isEmpty() ? QString() : column + (from ? s(" >= ") : s(" <= ")) + bind(t);
    };
}

} // namespace

Statement pending(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    const QString date = values.value(s("cb_DateType")).toString() == QLatin1String("2") ? s("D.O_DATE") : s("A.S_DATE");
    SearchSpec spec(s("SELECT 'N' SEL_DATA, A.S_ONO, A.S_SERIALNO, A.S_ONOSN, A.S_DATE, A.S_STOCK, A.S_CENTER, A.S_GCODE, A.S_TYPE1, "
                      "A.S_TYPE2, A.S_GRADE, A.S_QTY, A.S_IQTY, A.S_QTY - A.S_IQTY REMAIN_QTY, A.S_QTY - A.S_IQTY IN_QTY, ")
                    + styled(s("B"), s("E_GNAME"), s("S_GNAME_F"))
                    + s(", E.C_NAME, D.O_DATE FROM TSTOCK A "
                        "LEFT JOIN TORDERD B ON (A.S_ONO = B.E_ONO AND A.S_SERIALNO = B.E_SERIALNO) "
                        "LEFT JOIN ORDER_D C ON (B.D_ONOSN = C.D_ONOSN) LEFT JOIN ORDER_M D ON (C.D_ONO = D.O_ONO) "
                        "LEFT JOIN CENTER E ON (A.S_CENTER = E.C_CODE)")
                    + StyledProductName::joins(s("A"), s("S_GCODE"), s("S_TYPE1"), s("S_TYPE2")));
    spec.where(s("(A.S_QTY - A.S_IQTY) > 0"))
        .custom(s("edt_SDate1"), day(date, true))
        .custom(s("edt_SDate2"), day(date, false))
        .criterion(s("edt_ONO"), s("A.S_ONO"), Match::Contains)
        .criterion(s("edt_GoodCode"), s("A.S_GCODE"), Match::Equals)
        .criterion(s("edt_GoodName"), s("B.E_GNAME"), Match::Contains)
        .criterion(s("cb_Center"), s("A.S_CENTER"), Match::Equals)
        .scopeCenter(s("A.S_CENTER"))
        .sorts(s("cb_Sort"), {{s("1"), s("A.S_ONO, A.S_SERIALNO")},
                              {s("2"), s("B.E_GNAME, A.S_GCODE, A.S_TYPE1, A.S_TYPE2, A.S_ONO, A.S_SERIALNO")},
                              {s("3"), s("E.C_NAME, A.S_ONO, A.S_SERIALNO")}});
    return spec.build(values, d, scope);
}

Statement receipts(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    SearchSpec spec(s("SELECT 'N' SEL_DATA, A.*, B.C_NAME, CASE WHEN A.J_GRADE = 'B' THEN '불량' ELSE '정상' END J_GRADENM, ")
                    + styled(s("C"), s("G_NAME"), s("J_GNAME_F"))
                    + s(" FROM TJIPGO A LEFT JOIN CENTER B ON (A.J_CENTER = B.C_CODE) LEFT JOIN SSMOT C ON (A.J_GCODE = C.G_PCODE)")
                    + StyledProductName::joins(s("A"), s("J_GCODE"), s("J_TYPE1"), s("J_TYPE2")));
    spec.custom(s("edt_SDate3"), day(s("A.J_DATE"), true))
        .custom(s("edt_SDate4"), day(s("A.J_DATE"), false))
        .criterion(s("edt_ONO2"), s("A.J_ONO"), Match::Contains)
        .criterion(s("edt_GoodName2"), s("C.G_NAME"), Match::Contains)
        .criterion(s("edt_GoodCode2"), s("A.J_GCODE"), Match::Equals)
        .criterion(s("cb_Center2"), s("A.J_CENTER"), Match::Equals)
        .scopeCenter(s("A.J_CENTER"))
        .sorts(s("cb_Sort2"), {{s("1"), s("A.J_ONO, A.J_SERIALNO")},
                               {s("2"), s("C.G_NAME, A.J_TYPE1, A.J_TYPE2, A.J_ONO, A.J_SERIALNO")},
                               {s("3"), s("B.C_NAME, A.J_CENTER, A.J_ONO, A.J_SERIALNO")}});
    return spec.build(values, d, scope);
}

Refusal check(const QList<Ticked> &ticked, const QString &remark)
{
    if (ticked.isEmpty())
        return {s("입고할 자료를 선택하세요."), -1, {}, true};
    for (const Ticked &t : ticked) {
        const QString where = s("\r\n[%1 %2]").arg(t.values.value(s("S_ONOSN")).toString().trimmed(),
                                                    t.values.value(s("S_GNAME_F")).toString().trimmed());
        qint64 q = 0;
        if (const QString refusal = MoveLogic::wholeQuantityRefusal(t.values.value(s("IN_QTY")), &q); !refusal.isEmpty())
            return {refusal + where, t.row, s("IN_QTY"), false};
        if (q > t.values.value(s("REMAIN_QTY")).toLongLong())
            return {s("미입고된 수량보다 입고하는 수량이 많습니다.") + where, t.row, s("IN_QTY"), true};
    }
    const QString fit = Cp949::fitMessage(s("비고사항"), remark, 100);
    if (!fit.isEmpty())
        return {fit, -1, s("edt_Remark"), false};
    return {};
}

Result receive(Connection &c, const QList<Ticked> &ticked, const QString &date, const QString &remark, const QString &user)
{
    QString batch;
    try {
        batch = MoveLogic::beginBatch(c);
        int n = 0;
        for (const Ticked &t : ticked) {
            const QVariantMap &r = t.values;
            c.execKept(s("INSERT INTO TEMP_CHULGO (G_ONO, G_SERIALNO, G_DATE, G_CENTER, G_GCODE, G_TYPE1, G_TYPE2, G_GRADE, G_QTY, "
                         "D_ONOSN, G_RMK, IN_USER) VALUES (:G_ONO, :G_SERIALNO, :G_DATE, :G_CENTER, :G_GCODE, :G_TYPE1, :G_TYPE2, "
                         ":G_GRADE, :G_QTY, :D_ONOSN, :G_RMK, :IN_USER)"),
                       {{s(":G_ONO"), batch},
                        {s(":G_SERIALNO"), ++n},
                        {s(":G_DATE"), date},
                        {s(":G_CENTER"), r.value(s("S_CENTER")).toString().trimmed()},
                        {s(":G_GCODE"), r.value(s("S_GCODE")).toString().trimmed()},
                        {s(":G_TYPE1"), r.value(s("S_TYPE1")).toString().trimmed()},
                        {s(":G_TYPE2"), r.value(s("S_TYPE2")).toString().trimmed()},
                        {s(":G_GRADE"), r.value(s("S_GRADE")).toString().trimmed()},
                        {s(":G_QTY"), qint64(r.value(s("IN_QTY")).toDouble())},
                        {s(":D_ONOSN"), r.value(s("S_ONOSN")).toString().trimmed()},
                        {s(":G_RMK"), remark},
                        {s(":IN_USER"), user}});
        }
    } catch (const DbError &e) {
        return MoveLogic::failed(c, s("등록 실패"), e);
    }
    try {
        const Procedures::Outcome out = Procedures::PR_JIPGOIN(c, batch);
        if (!out.ok())
            return MoveLogic::procedureFailed(c, out);
        c.commit();
    } catch (const DbError &e) {
        return MoveLogic::failed(c, s("실패"), e);
    }
    return {};
}

Result remove(Connection &c, const QList<LineRef> &lines)
{
    try {
        c.begin();
        for (const LineRef &l : lines) {
            const Procedures::Outcome out = Procedures::PR_JIPGODEL(c, l.no, l.serial);
            if (!out.ok())
                return MoveLogic::procedureFailed(c, out);
        }
        c.commit();
    } catch (const DbError &e) {
        return MoveLogic::failed(c, s("실패"), e);
    }
    return {true, s("자료가 삭제되었습니다."), Result::Icon::Info};
}

} // namespace ReceivingLogic
