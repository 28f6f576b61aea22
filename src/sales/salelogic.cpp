#include "sales/salelogic.h"

#include "core/helpers.h"
#include "core/services.h"
#include "core/appcontext.h"
#include "products/productrules.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace SaleLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

QString v(const QSqlQuery &q, const char *column) { return Helpers::VarToText(q.value(s(column))); }
QString date(const QSqlQuery &q, const char *column) { return Helpers::FormatStoredDate(v(q, column)); }

} // namespace

namespace {
QString kindNames() { return Document::kindNamesColumn(); }
QString deliveryNames() { return Document::deliveryNamesColumn(); }

QString paymentsSql()
{
    return s("SELECT A.*, CASE WHEN C_TYPE = '1' THEN '현금' WHEN C_TYPE = '2' THEN '은행' WHEN C_TYPE = '3' THEN '카드' "
             "WHEN C_TYPE = '4' THEN '선수' ELSE C_TYPE END C_TYPENM, B.B_NAME BANKNM, C.C_NAME CARDNM, D.Q_KNAME C_GUBUNNM "
             "FROM SSOCT A LEFT JOIN BANK B ON (A.C_BANKCD = B.B_CODE) LEFT JOIN CARDCODE C ON (A.C_CARDCD = C.C_CODE) "
             "LEFT JOIN TETCCOD D ON (A.C_GUBUN = D.Q_CODE AND D.Q_GCODE = '52') WHERE A.C_ONO = :CD ORDER BY C_SEQ");
}
} // namespace

SearchSpec searchSpec(SaleSearch kind)
{
    const bool lines = kind == SaleSearch::Lines;
    QString select;
    if (lines) {
        select = s("SELECT A.D_ONO, A.D_SERIALNO, B.O_ACCNO, B.O_ACCNAME, B.O_DNO, B.O_DNAME, B.O_CENCODE, B.O_CENNAME, B.O_PAYED, B.O_DATE, "
                   "B.O_JUNGDATE, B.O_OKID, B.O_IDATE, B.O_IUSER, A.D_GCODE, ")
            + StyledProductName::expression(s("A"))
            + s(", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_OUTDATE, A.D_CDATE, A.D_CQTY, A.D_DQTY, "
                "A.D_BQTY, A.D_OQTY, A.D_GQTY, "
                "CASE B.O_USE WHEN '1' THEN '승인' WHEN '2' THEN '' ELSE B.O_USE END O_USENM, "
                "CASE B.O_OUTSTATUS WHEN '1' THEN '입금' ELSE '' END O_OUTSTATUSNM, ")
            + deliveryNames()
            + s(", CASE B.O_OFF WHEN '0' THEN '오프라인' WHEN '1' THEN '온라인' WHEN '2' THEN '전화주문' ELSE B.O_OFF END O_OFFNM, ")
            + kindNames() + s(", B.O_USE FROM SSODT A LEFT JOIN SSOMT B ON (A.D_ONO = B.O_ONO) ") + StyledProductName::joins(s("A"));
    } else {
        select = s("SELECT 'N' CHK, ") + (kind == SaleSearch::Receipt ? s("B.O_PRNYN, ") : QString())
            + s("B.O_ONO, B.O_ACCNO, B.O_ACCNAME, B.O_DNO, B.O_DNAME, B.O_CENCODE, B.O_CENNAME, B.O_PAYED, B.O_DATE, B.O_JUNGDATE, B.O_USE, "
                "B.O_AMOUNT, B.O_REST, COALESCE(B.O_CASH, 0) + COALESCE(B.O_BAMOUNT, 0) + COALESCE(B.O_CAMOUNT, 0) PAYAMT, "
                "CASE B.O_USE WHEN '1' THEN 'Y' WHEN '0' THEN '' ELSE B.O_USE END O_USENM, "
                "CASE B.O_OUTSTATUS WHEN '1' THEN 'Y' ELSE '' END O_OUTSTATUSNM, ")
            + deliveryNames() + s(", ") + kindNames() + s(" FROM SSOMT B");
    }
    SearchSpec spec(select);
    Document::addPeriodAndProducts(spec, Document::sale(), lines);
    spec.criterion(s("edt_SName"), s("B.O_DNAME"), Match::Contains).criterion(s("edt_SName1"), s("B.O_DNO"), Match::Equals);
    spec.criterion(s("edt_SName2"), s("B.O_ACCNAME"), Match::Contains)
        .criterion(s("edt_SName3"), s("B.O_ACCNO"), Match::Equals)
        .criterion(s("cb_Center"), s("B.O_CENCODE"), Match::Equals)
        .criterion(s("cb_SaleGubun"), s("B.O_SELLGUBUN"), Match::Equals)
        .criterion(lines ? s("cb_OKYN") : s("cb_Use"), s("B.O_USE"), Match::Equals);
    if (kind == SaleSearch::Receipt)
        // a sale never printed has no mark at all
        spec.custom(s("cb_Prn"), [](const QVariant &v, Binder &, const Dialect &) {
            return v.toString() == QLatin1String("1") ? s("COALESCE(B.O_PRNYN, '') <> 'Y'")
                 : v.toString() == QLatin1String("2") ? s("B.O_PRNYN = 'Y'")
                                                      : QString();
        });
    else
        spec.custom(s("cb_OutStatus"), &Document::outStatusCondition);
    spec.custom(s("cb_Payed"), &Document::settledCondition)
        .scopeCenter(s("B.O_CENCODE"))
        .scopeMember(s("B.O_DNO"));
    if (lines)
        spec.sorts(s("cb_Sort"), {{s("1"), s("A.D_ONO DESC, A.D_ONOSN")}, {s("2"), s("B.O_DNAME, A.D_ONOSN")}});
    else
        spec.sorts(s("cb_Sort"), {{s("1"), s("B.O_ONO DESC")}, {s("2"), s("B.O_DNAME, B.O_ONO DESC")}});
    return spec;
}

Statement linesStatement(const QString &ono, int limit)
{
    return {s("SELECT A.D_ONO, A.D_SERIALNO, A.D_GCODE, ") + StyledProductName::expression(s("A"))
                + s(", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_CQTY, A.D_DQTY, A.D_BQTY, "
                    "A.D_OQTY, A.D_GQTY FROM SSODT A ")
                + StyledProductName::joins(s("A")) + s(" WHERE A.D_ONO = :ONO ORDER BY A.D_SERIALNO")
                + (limit > 0 ? s(" LIMIT %1").arg(limit) : QString()),
            {{s(":ONO"), ono}}};
}

Statement partySales(Party party, const QString &no, const QString &from, const QString &to)
{
    // the party's column is one of two names, never a typed text
    const QString column = party == Party::Member ? s("B.O_DNO") : s("B.O_ACCNO");
    return {s("SELECT B.O_ONO, B.O_DNO, B.O_DNAME, B.O_CENCODE, B.O_CENNAME, B.O_DATE, B.O_JUNGDATE, B.O_PRICE, B.O_VAT, B.O_AMOUNT, "
              "B.O_PV, B.O_BV, B.O_REST, B.O_CASH, B.O_BAMOUNT, B.O_CAMOUNT, B.O_CASH + B.O_BAMOUNT + B.O_CAMOUNT O_PAYAMT, B.O_PAYED, "
              "B.O_USE, B.O_SELLGUBUN, ")
                + kindNames() + s(", B.O_OUTSTATUS, CASE WHEN B.O_OUTSTATUS = '1' THEN '입금' ELSE '' END O_OUTSTATUSNM, B.O_ACCCHECK, ")
                + deliveryNames() + s(" FROM SSOMT B WHERE ") + column
                + s(" = :CD AND B.O_JUNGDATE >= :DATE1 AND B.O_JUNGDATE <= :DATE2")
                // nobody shown: nothing, not the sales without a party
                + (no.isEmpty() ? s(" AND 1 = 0") : QString()) + s(" ORDER BY B.O_ONO DESC"),
            {{s(":CD"), no}, {s(":DATE1"), from}, {s(":DATE2"), to}}};
}

Statement memberPeriodLines(const QString &no, const QString &from, const QString &to)
{
    return {s("SELECT A.D_ONO, A.D_SERIALNO, A.D_GCODE, ") + StyledProductName::expression(s("A"))
                + s(", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_CQTY, A.D_DQTY, A.D_BQTY, "
                    "A.D_OQTY, A.D_GQTY, B.O_DNO, B.O_DNAME, B.O_JUNGDATE FROM SSODT A JOIN SSOMT B ON (A.D_ONO = B.O_ONO) ")
                + StyledProductName::joins(s("A"))
                + s(" WHERE B.O_USE = '1' AND B.O_JUNGDATE >= :DATE1 AND B.O_JUNGDATE <= :DATE2 AND B.O_DNO = :CD "
                    "ORDER BY A.D_ONO DESC, A.D_SERIALNO"),
            {{s(":CD"), no}, {s(":DATE1"), from}, {s(":DATE2"), to}}};
}

QString unsettledDeleteQuestion() { return Document::runningSettlementQuestion(); }
QString deleteQuestion(const QString &name) { return s("[") + name + s("] 판매를 ") + s("삭제하시겠습니까?"); }

Statement paymentsStatement(const QString &ono) { return {paymentsSql(), {{s(":CD"), ono}}}; }

const FieldSet &fields()
{
    static const FieldSet f = Document::headerFields(s("SSOMT"), {"판매No", "회원No", "회원명", "판매일", "판매일을 입력하세요.", "센 터 명"});
    return f;
}

Totals totals(const QList<Line> &lines, const QList<Payment> &payments, double deliveryFee)
{
    double cash = 0, bank = 0, card = 0, paid = 0;
    // cancelled payments count nowhere; kind "4" only in the paid total
    for (const Payment &p : payments) {
        if (p.type.isEmpty() || p.cancelled())
            continue;
        if (p.type == QLatin1String("1"))
            cash += p.amount;
        else if (p.type == QLatin1String("2"))
            bank += p.amount;
        else if (p.type == QLatin1String("3"))
            card += p.amount;
        paid += p.amount;
    }
    return Document::totals(lines, deliveryFee, cash, bank, card, paid);
}

bool centerOpen(const Connection &c, const QString &code)
{
    return !code.isEmpty()
        && c.scalar(s("SELECT COUNT(*) FROM CENTER WHERE C_CODE = :C_CODE AND COALESCE(C_CDATE, '') = ''"), {{s(":C_CODE"), code}}).toInt() > 0;
}

bool saleExists(const Connection &c, const QString &ono)
{
    return !ono.isEmpty() && c.scalar(s("SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toInt() > 0;
}

CodeList cardCompanies(const Connection &c)
{
    return CodeLists::fromQuery(c, s("SELECT C_NAME, C_CODE FROM CARDCODE ORDER BY C_NAME"), true);
}

namespace {
bool pick(const Connection &c, const QString &table, const QString &no, Record &h, const char *noColumn, const char *nameColumn)
{
    QSqlQuery q = c.exec(s("SELECT * FROM %1 WHERE D_NO = :CD").arg(table), {{s(":CD"), no}});
    if (!q.next())
        return false;
    h.insert(s(noColumn), v(q, "D_NO"));
    h.insert(s(nameColumn), v(q, "D_NAME_H"));
    h.insert(s("O_RTEL"), v(q, "D_TEL"));
    h.insert(s("O_RHP"), v(q, "D_HP"));
    h.insert(s("O_RPOST"), v(q, "D_POST"));
    h.insert(s("O_RADDR1"), v(q, "D_ADDR1"));
    h.insert(s("O_RADDR2"), v(q, "D_ADDR2"));
    h.insert(s("O_RNAME"), v(q, "D_NAME_H"));
    h.insert(s("O_RDATE"), text(h, s("O_DATE")));
    if (table == QLatin1String("DISTRIBU"))
        h.insert(s("O_CENCODE"), v(q, "D_CENTER"));
    return true;
}
} // namespace

bool pickMember(const Connection &c, const QString &no, Record &header) { return pick(c, s("DISTRIBU"), no, header, "O_DNO", "O_DNAME"); }
bool pickCustomer(const Connection &c, const QString &no, Record &header) { return pick(c, s("ACCOUNT"), no, header, "O_ACCNO", "O_ACCNAME"); }

const FieldSet &paymentFields()
{
    static const FieldSet f(s("SSOCT"), {Field::code(s("C_GUBUN"), s("결재유형")), Field::code(s("C_AMOUNT"), s("결재금액")),
                                         Field::code(s("C_BANKCD"), s("은행명")), Field::text(s("C_BSENDER"), s("입금자")),
                                         Field::code(s("C_CARDCD"), s("카드사")), Field::code(s("C_CMONTH"), s("할부")),
                                         Field::text(s("C_CARDNO"), s("카드번호")), Field::text(s("C_COKNO"), s("승인번호")),
                                         Field::date(s("C_DATE"), s("입금일")), Field::date(s("C_COKDATE"), s("승인일자")),
                                         Field::text(s("C_REM"), s("비고"))});
    return f;
}

Payment paymentOf(const QString &kind, const Record &r, const QString &del)
{
    static const char *names[] = {"현금", "은행", "카드"};
    Payment p;
    p.type = kind;
    p.typeName = s(names[qBound(1, kind.toInt(), 3) - 1]);
    p.del = del;
    p.gubun = text(r, s("C_GUBUN"));
    p.gubunName = text(r, s("C_GUBUNNM"));
    p.amount = r.value(s("C_AMOUNT")).toDouble();
    p.date = text(r, s("C_DATE"));
    p.rem = text(r, s("C_REM"));
    p.okNo = text(r, s("C_COKNO"));
    if (kind == QLatin1String("2")) {
        p.bankCode = text(r, s("C_BANKCD"));
        p.bankName = text(r, s("BANKNM"));
        p.sender = text(r, s("C_BSENDER"));
    } else if (kind == QLatin1String("3")) {
        p.cardCode = text(r, s("C_CARDCD"));
        p.cardName = text(r, s("CARDNM"));
        p.month = text(r, s("C_CMONTH"));
        p.cardNo = text(r, s("C_CARDNO"));
        p.okDate = text(r, s("C_COKDATE"));
    }
    return p;
}

Record paymentRecord(const Payment &p)
{
    return {{s("C_GUBUN"), p.gubun}, {s("C_GUBUNNM"), p.gubunName}, {s("C_AMOUNT"), p.amount}, {s("C_DATE"), p.date},
            {s("C_REM"), p.rem}, {s("C_COKNO"), p.okNo}, {s("C_BANKCD"), p.bankCode}, {s("BANKNM"), p.bankName},
            {s("C_BSENDER"), p.sender}, {s("C_CARDCD"), p.cardCode}, {s("CARDNM"), p.cardName}, {s("C_CMONTH"), p.month},
            {s("C_CARDNO"), p.cardNo}, {s("C_COKDATE"), p.okDate}};
}

Sale load(const Connection &c, const QString &ono)
{
    Sale sale;
    QVariantMap row;
    if (!Document::loadHeader(c, Document::sale(), fields(), ono, sale.header, &row))
        return sale;
    sale.deliveryFee = row.value(s("O_DELIAMT")).toDouble();
    sale.lines = Document::loadLines(c, Document::sale(), ono);
    QSqlQuery p = c.exec(paymentsSql(), {{s(":CD"), ono}});
    while (p.next()) {
        Payment pay;
        pay.seq = p.value(s("C_SEQ")).toInt();
        pay.key = v(p, "C_KEY");
        pay.del = v(p, "C_DEL");
        pay.type = v(p, "C_TYPE");
        pay.typeName = v(p, "C_TYPENM");
        pay.gubun = v(p, "C_GUBUN");
        pay.gubunName = v(p, "C_GUBUNNM");
        pay.date = date(p, "C_DATE");
        pay.amount = p.value(s("C_AMOUNT")).toDouble();
        pay.bankCode = v(p, "C_BANKCD");
        pay.bankName = v(p, "BANKNM");
        pay.sender = v(p, "C_BSENDER");
        pay.cardCode = v(p, "C_CARDCD");
        pay.cardName = v(p, "CARDNM");
        pay.month = v(p, "C_CMONTH");
        pay.cardNo = v(p, "C_CARDNO");
        pay.okNo = v(p, "C_COKNO");
        pay.okDate = date(p, "C_COKDATE");
        pay.rem = v(p, "C_REM");
        sale.payments << pay;
    }
    return sale;
}

Checks check(const Connection &c, Sale &sale, DialogMode mode)
{
    Q_UNUSED(mode);
    Record &r = sale.header;
    auto refuse = [](const QString &m, const char *column) { return Checks{Check::refuse(m, s(column))}; };
    if (text(r, s("O_DNO")).isEmpty() || text(r, s("O_DNAME")).isEmpty())
        return refuse(s("회원No를 입력하세요."), "O_DNO");
    if (text(r, s("O_ACCNO")).isEmpty() || text(r, s("O_ACCNAME")).isEmpty()) {
        r.insert(s("O_ACCNO"), s("50000"));
        r.insert(s("O_ACCNAME"), s("소비자"));
    }
    const QString center = text(r, s("O_CENCODE"));
    if (center.isEmpty())
        return refuse(s("센터을 선택하세요."), "O_CENCODE");
    if (!centerOpen(c, center))
        return refuse(s("폐쇄된 센터입니다. 다른 센터를 입력하세요."), "O_CENCODE");
    if (const Checks l = Document::productChecks(sale.lines); !l.isEmpty())
        return l;
    if (const Checks d = Document::deliveryChecks(fields(), r); !d.isEmpty())
        return d;
    if (const Checks l = Document::addressChecks(sale.lines); !l.isEmpty())
        return l;
    for (int i = 0; i < sale.payments.size(); ++i) {
        const Payment &p = sale.payments.at(i);
        Record pr = paymentRecord(p);
        pr.remove(s("C_AMOUNT"));
        if (const Checks f = paymentFields().formatChecks(pr); !f.isEmpty())
            return refuse(QString::number(i + 1) + s("번 결재: ") + f.first().message, "PAYMENTS");
    }
    const Totals t = totals(sale);
    Checks out;
    if (t.amount == 0)
        out << Check::confirm(s("판매금액이 없습니다.\r\n저장하시겠습니까?"), s("LINES"));
    if (t.rest != 0)
        out << Check::confirm(s("결재금액이 틀립니다.\r\n등록 하시겠습니까?"), s("PAYMENTS"));
    return out;
}

QString save(Connection &c, Sale sale, DialogMode mode, const QString &userNo)
{
    Record &r = sale.header;
    const bool isNew = mode == DialogMode::New;
    const QString failed = isNew ? s("등록 실패") : s("수정 실패");
    const Totals t = totals(sale);
    QString ono = text(r, s("O_ONO"));
    if (isNew)
        saveStep(failed, [&] { ono = Document::drawNumber(c, Document::sale(), text(r, s("O_DATE"))); });
    else
        Document::holdForModify(c, Document::sale(), ono, sale.lines);
    Document::write(c, Document::sale(), fields(), Document::headerColumns(), r, ono, sale.lines, t, sale.deliveryFee, isNew, userNo);
    saveStep(s("삭제 실패"), [&] { c.execKept(s("DELETE FROM SSOCT WHERE C_ONO = :CD"), {{s(":CD"), ono}}); });
    saveStep(failed, [&] {
        int seq = 0;
        for (const Payment &pay : std::as_const(sale.payments))
            c.execKept(s("INSERT INTO SSOCT (C_ONO, C_SEQ, C_DEL, C_TYPE, C_GUBUN, C_DNO, C_DNAME, C_ACCNO, C_ACCNAME, C_CENTER, C_DATE, C_AMOUNT, "
                     "C_BANKCD, C_BSENDER, C_CARDCD, C_CMONTH, C_CARDNO, C_COKNO, C_COKDATE, C_REM) VALUES (:C_ONO, :C_SEQ, :C_DEL, :C_TYPE, "
                     ":C_GUBUN, :C_DNO, :C_DNAME, :C_ACCNO, :C_ACCNAME, :C_CENTER, :C_DATE, :C_AMOUNT, :C_BANKCD, :C_BSENDER, :C_CARDCD, "
                     ":C_CMONTH, :C_CARDNO, :C_COKNO, :C_COKDATE, :C_REM)"),
                   {{s(":C_ONO"), ono},
                    {s(":C_SEQ"), ++seq},
                    {s(":C_DEL"), pay.del},
                    {s(":C_TYPE"), pay.type},
                    {s(":C_GUBUN"), pay.gubun},
                    {s(":C_DNO"), text(r, s("O_DNO"))},
                    {s(":C_DNAME"), text(r, s("O_DNAME"))},
                    {s(":C_ACCNO"), text(r, s("O_ACCNO"))},
                    {s(":C_ACCNAME"), text(r, s("O_ACCNAME"))},
                    {s(":C_CENTER"), text(r, s("O_CENCODE"))},
                    {s(":C_DATE"), Helpers::StripDateSeparators(pay.date)},
                    {s(":C_AMOUNT"), pay.amount},
                    {s(":C_BANKCD"), pay.bankCode},
                    {s(":C_BSENDER"), pay.sender},
                    {s(":C_CARDCD"), pay.cardCode},
                    {s(":C_CMONTH"), pay.month},
                    {s(":C_CARDNO"), pay.cardNo},
                    {s(":C_COKNO"), pay.okNo},
                    {s(":C_COKDATE"), Helpers::StripDateSeparators(pay.okDate)},
                    {s(":C_REM"), pay.rem}});
    });
    return ono;
}

QString deleteRefusal(const Connection &c, const QString &ono, const QString &movementMessage, bool *unsettled)
{
    if (unsettled)
        *unsettled = false;
    if (c.scalar(s("SELECT SUM(D_BQTY + D_CQTY + D_DQTY + D_GQTY + D_OQTY) CNT FROM SSODT A WHERE A.D_ONO = :CD"), {{s(":CD"), ono}}).toDouble() > 0)
        return movementMessage;
    QSqlQuery h = c.exec(s("SELECT O_USE, O_PAYED FROM SSOMT WHERE O_ONO = :CD"), {{s(":CD"), ono}});
    if (!h.next())
        return {};
    if (h.value(0).toString() == QLatin1String("1"))
        return s("승인처리되어 삭제할 수 없습니다.");
    const QString payed = Helpers::VarToText(h.value(1));
    h.finish();
    return Document::settlementRefusal(c, payed, unsettled);
}

void remove(Connection &c, const QString &ono, const QString &movementMessage)
{
    const Params p{{s(":CD"), ono}};
    // the header's lock holds off every other writer of this sale until the end
    if (c.execKept(s("UPDATE SSOMT SET O_ONO = O_ONO WHERE O_ONO = :CD"), p) == 0)
        throw Refused(s("삭제할 자료가 존재하지 않습니다."));
    if (const QString refusal = deleteRefusal(c, ono, movementMessage, nullptr); !refusal.isEmpty())
        throw Refused(refusal);
    c.exec(s("DELETE FROM SSOMT WHERE O_ONO = :CD"), p);
    c.exec(s("DELETE FROM SSODT WHERE D_ONO = :CD"), p);
    c.exec(s("DELETE FROM SSOCT WHERE C_ONO = :CD"), p);
    c.exec(s("DELETE FROM SSODTADDR WHERE SD_ONO = :CD"), p);
}

} // namespace SaleLogic
