/*
 * Builds the two searches of the receiving screen and performs its two writes. pending and
 * receipts each describe a SearchSpec, which holds a base SELECT with the styled product name and
 * its style joins, criteria keyed by widget name, the center scope and the sort choices. Each
 * hands the spec to build with the typed values, the dialect and the user's scope. check vets the
 * ticked rows and the remark before receive is called. receive stages one TEMP_CHULGO row per
 * ticked row under a batch key and runs PR_JIPGOIN on that batch before committing, while remove
 * runs PR_JIPGODEL for each chosen receipt line inside one transaction.
 */
#include "orders/receivinglogic.h"

#include "core/cp949.h"
#include "core/services.h"
#include "products/productrules.h"
#include "server/stockprocs.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ReceivingLogic {

namespace {


// Both queries spell the product name with its style suffixes through the same expression, whose
// CC and DD aliases must match the ones added by StyledProductName::joins.
QString styled(const QString &line, const QString &nameColumn, const QString &alias)
{
    return StyledProductName::expression(line, nameColumn, alias);
}

// Dates come as typed ("2026/12/01"); the stored form has no separators.
SearchSpec::Custom day(const QString &column, bool from)
{
    // A blank date gives an empty condition, so that bound is skipped. Otherwise slashes and
    // dashes are stripped, so "2026/12/01" becomes "20261201". It then yields the column with >=
    // for a from-date or <= for a to-date, followed by the binder's placeholder.
    return [column, from](const QVariant &v, Binder &bind, const Dialect &) {
        const QString t = v.toString().remove(QLatin1Char('/')).remove(QLatin1Char('-')).trimmed();
        return t.isEmpty() ? QString() : column + (from ? u" >= "_s : u" <= "_s) + bind(t);
    };
}

} // namespace

Statement pending(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // The range filters the order date only when cb_DateType is "2". Any other value, including
    // empty, filters the shipment date S_DATE.
    const QString date = values.value(u"cb_DateType"_s).toString() == QLatin1String("2") ? u"D.O_DATE"_s : u"A.S_DATE"_s;
    // REMAIN_QTY and IN_QTY are both S_QTY − S_IQTY, so the quantity to receive starts at the full
    // remainder and SEL_DATA starts as 'N' for the tick column. D.O_DATE comes through left joins
    // and is null when no order header matches.
    SearchSpec spec(u"SELECT 'N' SEL_DATA, A.S_ONO, A.S_SERIALNO, A.S_ONOSN, A.S_DATE, A.S_STOCK, A.S_CENTER, A.S_GCODE, A.S_TYPE1, "
                      "A.S_TYPE2, A.S_GRADE, A.S_QTY, A.S_IQTY, A.S_QTY - A.S_IQTY REMAIN_QTY, A.S_QTY - A.S_IQTY IN_QTY, "_s
                    + styled(u"B"_s, u"E_GNAME"_s, u"S_GNAME_F"_s)
                    + u", E.C_NAME, D.O_DATE FROM TSTOCK A "
                        "LEFT JOIN TORDERD B ON (A.S_ONO = B.E_ONO AND A.S_SERIALNO = B.E_SERIALNO) "
                        "LEFT JOIN ORDER_D C ON (B.D_ONOSN = C.D_ONOSN) LEFT JOIN ORDER_M D ON (C.D_ONO = D.O_ONO) "
                        "LEFT JOIN CENTER E ON (A.S_CENTER = E.C_CODE)"_s
                    + StyledProductName::joins(u"A"_s, u"S_GCODE"_s, u"S_TYPE1"_s, u"S_TYPE2"_s));
    // This fixed condition keeps only lines with something still to receive. A line with S_IQTY
    // equal to S_QTY drops out.
    spec.where(u"(A.S_QTY - A.S_IQTY) > 0"_s)
        .custom(u"edt_SDate1"_s, day(date, true))
        .custom(u"edt_SDate2"_s, day(date, false))
        .criterion(u"edt_ONO"_s, u"A.S_ONO"_s, Match::Contains)
        .criterion(u"edt_GoodCode"_s, u"A.S_GCODE"_s, Match::Equals)
        .criterion(u"edt_GoodName"_s, u"B.E_GNAME"_s, Match::Contains)
        .criterion(u"cb_Center"_s, u"A.S_CENTER"_s, Match::Equals)
        .scopeCenter(u"A.S_CENTER"_s)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"A.S_ONO, A.S_SERIALNO"_s},
                              {u"2"_s, u"B.E_GNAME, A.S_GCODE, A.S_TYPE1, A.S_TYPE2, A.S_ONO, A.S_SERIALNO"_s},
                              {u"3"_s, u"E.C_NAME, A.S_ONO, A.S_SERIALNO"_s}});
    return spec.build(values, d, scope);
}

Statement receipts(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // Grade 'B' shows as 불량, and every other grade, null included, shows as 정상. The name comes
    // from SSMOT through alias C and is styled with the receipt's own J_TYPE1 and J_TYPE2.
    SearchSpec spec(u"SELECT 'N' SEL_DATA, A.*, B.C_NAME, CASE WHEN A.J_GRADE = 'B' THEN '불량' ELSE '정상' END J_GRADENM, "_s
                    + styled(u"C"_s, u"G_NAME"_s, u"J_GNAME_F"_s)
                    + u" FROM TJIPGO A LEFT JOIN CENTER B ON (A.J_CENTER = B.C_CODE) LEFT JOIN SSMOT C ON (A.J_GCODE = C.G_PCODE)"_s
                    + StyledProductName::joins(u"A"_s, u"J_GCODE"_s, u"J_TYPE1"_s, u"J_TYPE2"_s));
    // Both date bounds always filter J_DATE, whatever date kind is chosen.
    spec.custom(u"edt_SDate3"_s, day(u"A.J_DATE"_s, true))
        .custom(u"edt_SDate4"_s, day(u"A.J_DATE"_s, false))
        .criterion(u"edt_ONO2"_s, u"A.J_ONO"_s, Match::Contains)
        .criterion(u"edt_GoodName2"_s, u"C.G_NAME"_s, Match::Contains)
        .criterion(u"edt_GoodCode2"_s, u"A.J_GCODE"_s, Match::Equals)
        .criterion(u"cb_Center2"_s, u"A.J_CENTER"_s, Match::Equals)
        .scopeCenter(u"A.J_CENTER"_s)
        .sorts(u"cb_Sort2"_s, {{u"1"_s, u"A.J_ONO, A.J_SERIALNO"_s},
                               {u"2"_s, u"C.G_NAME, A.J_TYPE1, A.J_TYPE2, A.J_ONO, A.J_SERIALNO"_s},
                               {u"3"_s, u"B.C_NAME, A.J_CENTER, A.J_ONO, A.J_SERIALNO"_s}});
    return spec.build(values, d, scope);
}

// The checks stop at the first problem, in this order: nothing ticked, then each row's quantity in
// tick order, then the remark length. A bad later row is therefore reported only once the earlier
// rows pass.
Refusal check(const QList<Ticked> &ticked, const QString &remark)
{
    // Row −1 means there is no grid row to focus, and the last flag marks the text as a warning.
    if (ticked.isEmpty())
        return {u"입고할 자료를 선택하세요."_s, -1, {}, true};
    for (const Ticked &t : ticked) {
        // This suffix names the order line and the product. It is added to a quantity refusal so
        // the user can find the offending row.
        const QString where = u"\r\n[%1 %2]"_s.arg(t.values.value(u"S_ONOSN"_s).toString().trimmed(),
                                                    t.values.value(u"S_GNAME_F"_s).toString().trimmed());
        qint64 q = 0;
        // wholeQuantityRefusal tests the typed value and, when it passes, stores it as a whole
        // number in q for the remainder test below.
        if (const QString refusal = MoveLogic::wholeQuantityRefusal(t.values.value(u"IN_QTY"_s), &q); !refusal.isEmpty())
            return {refusal + where, t.row, u"IN_QTY"_s, false};
        // A quantity equal to REMAIN_QTY is accepted. With 10 left, typing 11 is refused, while
        // typing 4 receives part of the line.
        if (q > t.values.value(u"REMAIN_QTY"_s).toLongLong())
            return {u"미입고된 수량보다 입고하는 수량이 많습니다."_s, t.row, u"IN_QTY"_s, true}; // the row itself is focused
    }
    // fitMessage is given the label, the remark and the limit of 100. A non-empty result is the
    // refusal text, and the remark box is focused.
    const QString fit = Cp949::fitMessage(u"비고사항"_s, remark, 100);
    if (!fit.isEmpty())
        return {fit, -1, u"edt_Remark"_s, false};
    // An empty Refusal, with blank text, means every check passed.
    return {};
}

Result receive(Connection &c, const QList<Ticked> &ticked, const QString &date, const QString &remark, const QString &user)
{
    // The key is declared outside the first try so the second step can pass the same batch to the
    // procedure.
    QString batch;
    try {
        // beginBatch yields the key that groups these staged rows. A DbError from it or from any
        // insert goes to failed together with the connection.
        batch = MoveLogic::beginBatch(c);
        // Serials run 1, 2, ... in the order the rows were ticked, within the batch.
        int n = 0;
        for (const Ticked &t : ticked) {
            const QVariantMap &r = t.values;
            c.execKept(u"INSERT INTO TEMP_CHULGO (G_ONO, G_SERIALNO, G_DATE, G_CENTER, G_GCODE, G_TYPE1, G_TYPE2, G_GRADE, G_QTY, "
                         "D_ONOSN, G_RMK, IN_USER) VALUES (:G_ONO, :G_SERIALNO, :G_DATE, :G_CENTER, :G_GCODE, :G_TYPE1, :G_TYPE2, "
                         ":G_GRADE, :G_QTY, :D_ONOSN, :G_RMK, :IN_USER)"_s,
                       {{u":G_ONO"_s, batch},
                        {u":G_SERIALNO"_s, ++n},
                        {u":G_DATE"_s, date},
                        {u":G_CENTER"_s, r.value(u"S_CENTER"_s).toString().trimmed()},
                        {u":G_GCODE"_s, r.value(u"S_GCODE"_s).toString().trimmed()},
                        {u":G_TYPE1"_s, r.value(u"S_TYPE1"_s).toString().trimmed()},
                        {u":G_TYPE2"_s, r.value(u"S_TYPE2"_s).toString().trimmed()},
                        {u":G_GRADE"_s, r.value(u"S_GRADE"_s).toString().trimmed()},
                        {u":G_QTY"_s, qint64(r.value(u"IN_QTY"_s).toDouble())},
                        {u":D_ONOSN"_s, r.value(u"S_ONOSN"_s).toString().trimmed()},
                        {u":G_RMK"_s, remark},
                        {u":IN_USER"_s, user}});
        }
    } catch (const DbError &e) {
        return MoveLogic::failed(c, u"등록 실패"_s, e);
    }
    try {
        // The procedure acts on the whole batch staged above. A not-ok outcome returns through
        // procedureFailed, so the commit below is never reached for a refused batch.
        const Procedures::Outcome out = Procedures::PR_JIPGOIN(c, batch);
        if (!out.ok())
            return MoveLogic::procedureFailed(c, out);
        // The commit happens only after the staging and the procedure have both succeeded.
        c.commit();
    } catch (const DbError &e) {
        return MoveLogic::failed(c, u"실패"_s, e);
    }
    // A default Result carries no message. remove, by contrast, returns its own info text.
    return {};
}

// Each LineRef pairs a receipt number with its serial. An empty list begins and commits with
// nothing done.
Result remove(Connection &c, const QList<LineRef> &lines)
{
    try {
        // All deletions share one transaction. The first refused line returns before the commit,
        // so earlier deletions in the loop are not committed by this call.
        c.begin();
        for (const LineRef &l : lines) {
            const Procedures::Outcome out = Procedures::PR_JIPGODEL(c, l.no, l.serial);
            if (!out.ok())
                return MoveLogic::procedureFailed(c, out);
        }
        c.commit();
    } catch (const DbError &e) {
        return MoveLogic::failed(c, u"실패"_s, e);
    }
    // Success comes with a message and the info icon for the caller to show.
    return {true, u"자료가 삭제되었습니다."_s, Result::Icon::Info};
}

} // namespace ReceivingLogic
