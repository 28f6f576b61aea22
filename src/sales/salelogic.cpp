/*
 * Builds the sale's SQL (searches, lines, a member's or customer's sales, payments) and runs its
 * load, save and delete on a given connection, with the totals and the save checks between them.
 * Searches and statements only assemble text and bound parameters. The SQL is run by callers and
 * by the helpers here. load fills a Sale from the header, its lines and its SSOCT payments. check
 * then refuses or asks on that Sale and may fill in the anonymous customer, and save writes it.
 * deleteRefusal is called before a delete is asked for, and remove calls it again after locking
 * the header.
 */
#include "sales/salelogic.h"

#include "core/helpers.h"
#include "core/services.h"
#include "core/appcontext.h"
#include "products/productrules.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace SaleLogic {

namespace {

// Reads a column by name as text, so a NULL comes out through VarToText rather than as an invalid
// variant.
QString v(const QSqlQuery &q, const char *column) { return Helpers::VarToText(q.value(QString::fromUtf8(column))); }
// A stored date column formatted for display by FormatStoredDate.
QString date(const QSqlQuery &q, const char *column) { return Helpers::FormatStoredDate(v(q, column)); }

} // namespace

namespace {
QString kindNames() { return Document::kindNamesColumn(); }
QString deliveryNames() { return Document::deliveryNamesColumn(); }

// Payments of one sale in C_SEQ order, each with the name of its C_TYPE, bank, card company and
// C_GUBUN (looked up in TETCCOD group '52'). The LEFT JOINs keep payments that have no bank, card
// or 구분 code. A C_TYPE outside 1 to 4 is shown as the raw code.
QString paymentsSql()
{
    return u"SELECT A.*, CASE WHEN C_TYPE = '1' THEN '현금' WHEN C_TYPE = '2' THEN '은행' WHEN C_TYPE = '3' THEN '카드' "
             "WHEN C_TYPE = '4' THEN '선수' ELSE C_TYPE END C_TYPENM, B.B_NAME BANKNM, C.C_NAME CARDNM, D.Q_KNAME C_GUBUNNM "
             "FROM SSOCT A LEFT JOIN BANK B ON (A.C_BANKCD = B.B_CODE) LEFT JOIN CARDCODE C ON (A.C_CARDCD = C.C_CODE) "
             "LEFT JOIN TETCCOD D ON (A.C_GUBUN = D.Q_CODE AND D.Q_GCODE = '52') WHERE A.C_ONO = :CD ORDER BY C_SEQ"_s;
}
} // namespace

// Lines gives one row per SSODT line joined to its header. The other two kinds give one row per
// SSOMT header, with PAYAMT as cash plus bank plus card, where NULLs count as 0. The approval flag
// is read from cb_OKYN for lines and from cb_Use for headers, but both filter the same B.O_USE.
SearchSpec searchSpec(SaleSearch kind)
{
    const bool lines = kind == SaleSearch::Lines;
    QString select;
    if (lines) {
        select = u"SELECT A.D_ONO, A.D_SERIALNO, B.O_ACCNO, B.O_ACCNAME, B.O_DNO, B.O_DNAME, B.O_CENCODE, B.O_CENNAME, B.O_PAYED, B.O_DATE, "
                   "B.O_JUNGDATE, B.O_OKID, B.O_IDATE, B.O_IUSER, A.D_GCODE, "_s
            + StyledProductName::expression(u"A"_s)
            + u", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_OUTDATE, A.D_CDATE, A.D_CQTY, A.D_DQTY, "
                "A.D_BQTY, A.D_OQTY, A.D_GQTY, "
                "CASE B.O_USE WHEN '1' THEN '승인' WHEN '2' THEN '' ELSE B.O_USE END O_USENM, "
                "CASE B.O_OUTSTATUS WHEN '1' THEN '입금' ELSE '' END O_OUTSTATUSNM, "_s
            + deliveryNames()
            + u", CASE B.O_OFF WHEN '0' THEN '오프라인' WHEN '1' THEN '온라인' WHEN '2' THEN '전화주문' ELSE B.O_OFF END O_OFFNM, "_s
            + kindNames() + u", B.O_USE FROM SSODT A LEFT JOIN SSOMT B ON (A.D_ONO = B.O_ONO) "_s + StyledProductName::joins(u"A"_s);
    } else {
        // Receipt alone adds O_PRNYN right after the CHK column, so its header columns sit one
        // place further right than Approval's.
        select = u"SELECT 'N' CHK, "_s + (kind == SaleSearch::Receipt ? u"B.O_PRNYN, "_s : QString())
            + u"B.O_ONO, B.O_ACCNO, B.O_ACCNAME, B.O_DNO, B.O_DNAME, B.O_CENCODE, B.O_CENNAME, B.O_PAYED, B.O_DATE, B.O_JUNGDATE, B.O_USE, "
                "B.O_AMOUNT, B.O_REST, COALESCE(B.O_CASH, 0) + COALESCE(B.O_BAMOUNT, 0) + COALESCE(B.O_CAMOUNT, 0) PAYAMT, "
                "CASE B.O_USE WHEN '1' THEN 'Y' WHEN '0' THEN '' ELSE B.O_USE END O_USENM, "
                "CASE B.O_OUTSTATUS WHEN '1' THEN 'Y' ELSE '' END O_OUTSTATUSNM, "_s
            + deliveryNames() + u", "_s + kindNames() + u" FROM SSOMT B"_s;
    }
    SearchSpec spec(select);
    Document::addPeriodAndProducts(spec, Document::sale(), lines);
    spec.criterion(u"edt_SName"_s, u"B.O_DNAME"_s, Match::Contains).criterion(u"edt_SName1"_s, u"B.O_DNO"_s, Match::Equals);
    spec.criterion(u"edt_SName2"_s, u"B.O_ACCNAME"_s, Match::Contains)
        .criterion(u"edt_SName3"_s, u"B.O_ACCNO"_s, Match::Equals)
        .criterion(u"cb_Center"_s, u"B.O_CENCODE"_s, Match::Equals)
        .criterion(u"cb_SaleGubun"_s, u"B.O_SELLGUBUN"_s, Match::Equals)
        .criterion(lines ? u"cb_OKYN"_s : u"cb_Use"_s, u"B.O_USE"_s, Match::Equals);
    // Receipt replaces the 입금 filter with the print filter. cb_Prn "1" keeps NULL and anything but
    // 'Y', "2" keeps only 'Y', and any other value adds no condition.
    if (kind == SaleSearch::Receipt)
        // a sale never printed has no mark at all
        spec.custom(u"cb_Prn"_s, [](const QVariant &v, Binder &, const Dialect &) {
            return v.toString() == QLatin1String("1") ? u"COALESCE(B.O_PRNYN, '') <> 'Y'"_s
                 : v.toString() == QLatin1String("2") ? u"B.O_PRNYN = 'Y'"_s
                                                      : QString();
        });
    else
        spec.custom(u"cb_OutStatus"_s, &Document::outStatusCondition);
    spec.custom(u"cb_Payed"_s, &Document::settledCondition)
        .scopeCenter(u"B.O_CENCODE"_s)
        .scopeMember(u"B.O_DNO"_s);
    if (lines)
        // Without a period the center's headers lead in number order (an
        // index walk) and each document's lines follow: the same order, its
        // first rows without sorting every line of the center.
        spec.sorts(u"cb_Sort"_s, {{u"1"_s, u"A.D_ONO DESC, A.D_ONOSN"_s}, {u"2"_s, u"B.O_DNAME, A.D_ONOSN"_s}})
            .sortsWhenEmpty({u"edt_SDate1"_s, u"edt_SDate2"_s}, {{u"1"_s, u"B.O_ONO DESC, A.D_ONOSN"_s}, {u"2"_s, u"B.O_DNAME, A.D_ONOSN"_s}});
    else
        spec.sorts(u"cb_Sort"_s, {{u"1"_s, u"B.O_ONO DESC"_s}, {u"2"_s, u"B.O_DNAME, B.O_ONO DESC"_s}});
    return spec;
}

// The number in LIMIT is formatted into the text rather than bound. A limit of 0 or below adds no
// LIMIT, so every line comes back, ordered by D_SERIALNO.
Statement linesStatement(const QString &ono, int limit)
{
    return {u"SELECT A.D_ONO, A.D_SERIALNO, A.D_GCODE, "_s + StyledProductName::expression(u"A"_s)
                + u", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_CQTY, A.D_DQTY, A.D_BQTY, "
                    "A.D_OQTY, A.D_GQTY FROM SSODT A "_s
                + StyledProductName::joins(u"A"_s) + u" WHERE A.D_ONO = :ONO ORDER BY A.D_SERIALNO"_s
                + (limit > 0 ? u" LIMIT %1"_s.arg(limit) : QString()),
            {{u":ONO"_s, ono}}};
}

Statement partySales(Party party, const QString &no, const QString &from, const QString &to)
{
    // the party's column is one of two names, never a typed text
    const QString column = party == Party::Member ? u"B.O_DNO"_s : u"B.O_ACCNO"_s;
    return {u"SELECT B.O_ONO, B.O_DNO, B.O_DNAME, B.O_CENCODE, B.O_CENNAME, B.O_DATE, B.O_JUNGDATE, B.O_PRICE, B.O_VAT, B.O_AMOUNT, "
              "B.O_PV, B.O_BV, B.O_REST, B.O_CASH, B.O_BAMOUNT, B.O_CAMOUNT, B.O_CASH + B.O_BAMOUNT + B.O_CAMOUNT O_PAYAMT, B.O_PAYED, "
              "B.O_USE, B.O_SELLGUBUN, "_s
                + kindNames() + u", B.O_OUTSTATUS, CASE WHEN B.O_OUTSTATUS = '1' THEN '입금' ELSE '' END O_OUTSTATUSNM, B.O_ACCCHECK, "_s
                + deliveryNames() + u" FROM SSOMT B WHERE "_s + column
                + u" = :CD AND B.O_JUNGDATE >= :DATE1 AND B.O_JUNGDATE <= :DATE2"_s
                // nobody shown: nothing, not the sales without a party
                + (no.isEmpty() ? u" AND 1 = 0"_s : QString()) + u" ORDER BY B.O_ONO DESC"_s,
            {{u":CD"_s, no}, {u":DATE1"_s, from}, {u":DATE2"_s, to}}};
}

// The inner JOIN with O_USE = '1' drops lines of unapproved sales and any line whose header is
// gone.
Statement memberPeriodLines(const QString &no, const QString &from, const QString &to)
{
    return {u"SELECT A.D_ONO, A.D_SERIALNO, A.D_GCODE, "_s + StyledProductName::expression(u"A"_s)
                + u", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_CQTY, A.D_DQTY, A.D_BQTY, "
                    "A.D_OQTY, A.D_GQTY, B.O_DNO, B.O_DNAME, B.O_JUNGDATE FROM SSODT A JOIN SSOMT B ON (A.D_ONO = B.O_ONO) "_s
                + StyledProductName::joins(u"A"_s)
                + u" WHERE B.O_USE = '1' AND B.O_JUNGDATE >= :DATE1 AND B.O_JUNGDATE <= :DATE2 AND B.O_DNO = :CD "
                    "ORDER BY A.D_ONO DESC, A.D_SERIALNO"_s,
            {{u":CD"_s, no}, {u":DATE1"_s, from}, {u":DATE2"_s, to}}};
}

QString unsettledDeleteQuestion() { return Document::runningSettlementQuestion(); }
// For example, the name 홍길동 gives "[홍길동] 판매를 삭제하시겠습니까?".
QString deleteQuestion(const QString &name) { return u"["_s + name + u"] 판매를 "_s + u"삭제하시겠습니까?"_s; }

Statement paymentsStatement(const QString &ono) { return {paymentsSql(), {{u":CD"_s, ono}}}; }

// Built once, on the first call, as a function-local static, and shared by check, save and load
// afterwards.
const FieldSet &fields()
{
    static const FieldSet f = Document::headerFields(u"SSOMT"_s, {"판매No", "회원No", "회원명", "판매일", "판매일을 입력하세요.", "센 터 명"});
    return f;
}

// Payments are split by kind here, and Document::totals is left to combine them with the lines and
// the delivery fee. For example, cash 10000, a cancelled card 5000 and a kind "4" of 3000 give
// cash 10000, card 0 and paid 13000.
Totals totals(const QList<Line> &lines, const QList<Payment> &payments, double deliveryFee)
{
    double cash = 0, bank = 0, card = 0, paid = 0;
    // cancelled payments count nowhere; kind "4" only in the paid total
    for (const Payment &p : payments) {
        // A payment with no kind is skipped like a cancelled one.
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

// An empty code gives false without a query. A center whose C_CDATE is NULL or '' counts as open.
bool centerOpen(const Connection &c, const QString &code)
{
    return !code.isEmpty()
        && c.scalar(u"SELECT COUNT(*) FROM CENTER WHERE C_CODE = :C_CODE AND COALESCE(C_CDATE, '') = ''"_s, {{u":C_CODE"_s, code}}).toInt() > 0;
}

// An empty number gives false without querying SSOMT.
bool saleExists(const Connection &c, const QString &ono)
{
    return !ono.isEmpty() && c.scalar(u"SELECT COUNT(*) FROM SSOMT WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toInt() > 0;
}

CodeList cardCompanies(const Connection &c)
{
    return CodeLists::fromQuery(c, u"SELECT C_NAME, C_CODE FROM CARDCODE ORDER BY C_NAME"_s, true);
}

namespace {
// The table name is put into the text with arg(). Only pickMember and pickCustomer call this, each
// with a fixed name. The row found fills the party's number and name and the whole receiver block,
// so an earlier receiver block is overwritten.
bool pick(const Connection &c, const QString &table, const QString &no, Record &h, const char *noColumn, const char *nameColumn)
{
    QSqlQuery q = c.exec(u"SELECT * FROM %1 WHERE D_NO = :CD"_s.arg(table), {{u":CD"_s, no}});
    if (!q.next())
        return false;
    h.insert(QString::fromUtf8(noColumn), v(q, "D_NO"));
    h.insert(QString::fromUtf8(nameColumn), v(q, "D_NAME_H"));
    h.insert(u"O_RTEL"_s, v(q, "D_TEL"));
    h.insert(u"O_RHP"_s, v(q, "D_HP"));
    h.insert(u"O_RPOST"_s, v(q, "D_POST"));
    h.insert(u"O_RADDR1"_s, v(q, "D_ADDR1"));
    h.insert(u"O_RADDR2"_s, v(q, "D_ADDR2"));
    h.insert(u"O_RNAME"_s, v(q, "D_NAME_H"));
    // The delivery date is taken from the header's current sale date, so O_DATE should be set
    // before picking.
    h.insert(u"O_RDATE"_s, text(h, u"O_DATE"_s));
    // Only a member row carries a center; picking a customer leaves O_CENCODE as it was.
    if (table == QLatin1String("DISTRIBU"))
        h.insert(u"O_CENCODE"_s, v(q, "D_CENTER"));
    return true;
}
} // namespace

bool pickMember(const Connection &c, const QString &no, Record &header) { return pick(c, u"DISTRIBU"_s, no, header, "O_DNO", "O_DNAME"); }
bool pickCustomer(const Connection &c, const QString &no, Record &header) { return pick(c, u"ACCOUNT"_s, no, header, "O_ACCNO", "O_ACCNAME"); }

// A function-local static built on first use. check runs each payment through its format checks.
const FieldSet &paymentFields()
{
    static const FieldSet f(u"SSOCT"_s, {Field::code(u"C_GUBUN"_s, u"결재유형"_s), Field::code(u"C_AMOUNT"_s, u"결재금액"_s),
                                         Field::code(u"C_BANKCD"_s, u"은행명"_s), Field::text(u"C_BSENDER"_s, u"입금자"_s),
                                         Field::code(u"C_CARDCD"_s, u"카드사"_s), Field::code(u"C_CMONTH"_s, u"할부"_s),
                                         Field::text(u"C_CARDNO"_s, u"카드번호"_s), Field::text(u"C_COKNO"_s, u"승인번호"_s),
                                         Field::date(u"C_DATE"_s, u"입금일"_s), Field::date(u"C_COKDATE"_s, u"승인일자"_s),
                                         Field::text(u"C_REM"_s, u"비고"_s)});
    return f;
}

// The name index is clamped to 1 to 3. So "4" is named 카드, and an empty or non-numeric kind (toInt
// gives 0) is named 현금. Only kinds "2" and "3" copy their bank or card columns, so a cash payment
// keeps those fields empty.
Payment paymentOf(const QString &kind, const Record &r, const QString &del)
{
    static const char *names[] = {"현금", "은행", "카드"};
    Payment p;
    p.type = kind;
    p.typeName = QString::fromUtf8(names[qBound(1, kind.toInt(), 3) - 1]);
    p.del = del;
    p.gubun = text(r, u"C_GUBUN"_s);
    p.gubunName = text(r, u"C_GUBUNNM"_s);
    p.amount = r.value(u"C_AMOUNT"_s).toDouble();
    p.date = text(r, u"C_DATE"_s);
    p.rem = text(r, u"C_REM"_s);
    p.okNo = text(r, u"C_COKNO"_s);
    if (kind == QLatin1String("2")) {
        p.bankCode = text(r, u"C_BANKCD"_s);
        p.bankName = text(r, u"BANKNM"_s);
        p.sender = text(r, u"C_BSENDER"_s);
    } else if (kind == QLatin1String("3")) {
        p.cardCode = text(r, u"C_CARDCD"_s);
        p.cardName = text(r, u"CARDNM"_s);
        p.month = text(r, u"C_CMONTH"_s);
        p.cardNo = text(r, u"C_CARDNO"_s);
        p.okDate = text(r, u"C_COKDATE"_s);
    }
    return p;
}

// The reverse of paymentOf for the fields the entry edits. type, del, seq and key are not carried,
// so the caller must keep them on the Payment.
Record paymentRecord(const Payment &p)
{
    return {{u"C_GUBUN"_s, p.gubun}, {u"C_GUBUNNM"_s, p.gubunName}, {u"C_AMOUNT"_s, p.amount}, {u"C_DATE"_s, p.date},
            {u"C_REM"_s, p.rem}, {u"C_COKNO"_s, p.okNo}, {u"C_BANKCD"_s, p.bankCode}, {u"BANKNM"_s, p.bankName},
            {u"C_BSENDER"_s, p.sender}, {u"C_CARDCD"_s, p.cardCode}, {u"CARDNM"_s, p.cardName}, {u"C_CMONTH"_s, p.month},
            {u"C_CARDNO"_s, p.cardNo}, {u"C_COKDATE"_s, p.okDate}};
}

// When the header is not found, the Sale comes back default: empty header, no lines, no payments,
// fee 0. The fee is read from the raw row because it is not one of fields().
Sale load(const Connection &c, const QString &ono)
{
    Sale sale;
    QVariantMap row;
    if (!Document::loadHeader(c, Document::sale(), fields(), ono, sale.header, &row))
        return sale;
    sale.deliveryFee = row.value(u"O_DELIAMT"_s).toDouble();
    sale.lines = Document::loadLines(c, Document::sale(), ono);
    QSqlQuery p = c.exec(paymentsSql(), {{u":CD"_s, ono}});
    while (p.next()) {
        Payment pay;
        pay.seq = p.value(u"C_SEQ"_s).toInt();
        pay.key = v(p, "C_KEY");
        pay.del = v(p, "C_DEL");
        pay.type = v(p, "C_TYPE");
        pay.typeName = v(p, "C_TYPENM");
        pay.gubun = v(p, "C_GUBUN");
        pay.gubunName = v(p, "C_GUBUNNM");
        // Payment dates are shown formatted here; save strips the separators again before storing.
        pay.date = date(p, "C_DATE");
        pay.amount = p.value(u"C_AMOUNT"_s).toDouble();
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

// Refusals return at once, in the order shown, with only the first failure reported. The two
// questions are gathered together, so one save can raise both. The mode is not consulted.
Checks check(const Connection &c, Sale &sale, DialogMode mode)
{
    Q_UNUSED(mode);
    Record &r = sale.header;
    auto refuse = [](const QString &m, const char *column) { return Checks{Check::refuse(m, QString::fromUtf8(column))}; };
    if (text(r, u"O_DNO"_s).isEmpty() || text(r, u"O_DNAME"_s).isEmpty())
        return refuse(u"회원No를 입력하세요."_s, "O_DNO");
    // A missing customer number or name replaces both with the anonymous customer. This writes
    // into the caller's Sale, and save later stores that value.
    if (text(r, u"O_ACCNO"_s).isEmpty() || text(r, u"O_ACCNAME"_s).isEmpty()) {
        r.insert(u"O_ACCNO"_s, u"50000"_s);
        r.insert(u"O_ACCNAME"_s, u"소비자"_s);
    }
    const QString center = text(r, u"O_CENCODE"_s);
    if (center.isEmpty())
        return refuse(u"센터을 선택하세요."_s, "O_CENCODE");
    if (!centerOpen(c, center))
        return refuse(u"폐쇄된 센터입니다. 다른 센터를 입력하세요."_s, "O_CENCODE");
    if (const Checks l = Document::productChecks(sale.lines); !l.isEmpty())
        return l;
    if (const Checks d = Document::deliveryChecks(fields(), r); !d.isEmpty())
        return d;
    if (const Checks l = Document::addressChecks(sale.lines); !l.isEmpty())
        return l;
    // The amount is removed before the format checks, so only the other payment fields are judged
    // there. The first failure is refused with its 1-based position, for example "2번 결재: …" for
    // the second payment.
    for (int i = 0; i < sale.payments.size(); ++i) {
        const Payment &p = sale.payments.at(i);
        Record pr = paymentRecord(p);
        pr.remove(u"C_AMOUNT"_s);
        if (const Checks f = paymentFields().formatChecks(pr); !f.isEmpty())
            return refuse(QString::number(i + 1) + u"번 결재: "_s + f.first().message, "PAYMENTS");
    }
    // Totals come from the same function that save uses, so what is asked about here matches what
    // is stored.
    const Totals t = totals(sale);
    Checks out;
    if (t.amount == 0)
        out << Check::confirm(u"판매금액이 없습니다.\r\n저장하시겠습니까?"_s, u"LINES"_s);
    if (t.rest != 0)
        out << Check::confirm(u"결재금액이 틀립니다.\r\n등록 하시겠습니까?"_s, u"PAYMENTS"_s);
    return out;
}

// The steps run in this order: the number is drawn (new) or the sale held (modify), then the
// header and lines are written, then every stored payment is deleted and the list is inserted
// again. saveStep attaches the given failure prefix to the step it wraps. A modify keeps the O_ONO
// from the header; a new sale uses the drawn number for every later statement.
QString save(Connection &c, Sale sale, DialogMode mode, const QString &userNo)
{
    Record &r = sale.header;
    const bool isNew = mode == DialogMode::New;
    const QString failed = isNew ? u"등록 실패"_s : u"수정 실패"_s;
    const Totals t = totals(sale);
    QString ono = text(r, u"O_ONO"_s);
    if (isNew)
        saveStep(failed, [&] { ono = Document::drawNumber(c, Document::sale(), text(r, u"O_DATE"_s)); });
    else
        Document::holdForModify(c, Document::sale(), ono, sale.lines);
    Document::write(c, Document::sale(), fields(), Document::headerColumns(), r, ono, sale.lines, t, sale.deliveryFee, isNew, userNo);
    // Payments are rewritten whole, so one deleted in the dialog disappears and the rest are
    // renumbered.
    saveStep(u"삭제 실패"_s, [&] { c.execKept(u"DELETE FROM SSOCT WHERE C_ONO = :CD"_s, {{u":CD"_s, ono}}); });
    saveStep(failed, [&] {
        // C_SEQ restarts at 1 in list order. For example, stored seqs 1, 3 and 4 come back as 1, 2
        // and 3. Cancelled payments are kept, with their C_DEL.
        int seq = 0;
        QList<Params> each;
        for (const Payment &pay : std::as_const(sale.payments))
            each << Params{{u":C_ONO"_s, ono},
                    {u":C_SEQ"_s, ++seq},
                    {u":C_DEL"_s, pay.del},
                    {u":C_TYPE"_s, pay.type},
                    {u":C_GUBUN"_s, pay.gubun},
                    {u":C_DNO"_s, text(r, u"O_DNO"_s)},
                    {u":C_DNAME"_s, text(r, u"O_DNAME"_s)},
                    {u":C_ACCNO"_s, text(r, u"O_ACCNO"_s)},
                    {u":C_ACCNAME"_s, text(r, u"O_ACCNAME"_s)},
                    {u":C_CENTER"_s, text(r, u"O_CENCODE"_s)},
                    {u":C_DATE"_s, Helpers::StripDateSeparators(pay.date)},
                    {u":C_AMOUNT"_s, pay.amount},
                    {u":C_BANKCD"_s, pay.bankCode},
                    {u":C_BSENDER"_s, pay.sender},
                    {u":C_CARDCD"_s, pay.cardCode},
                    {u":C_CMONTH"_s, pay.month},
                    {u":C_CARDNO"_s, pay.cardNo},
                    {u":C_COKNO"_s, pay.okNo},
                    {u":C_COKDATE"_s, Helpers::StripDateSeparators(pay.okDate)},
                    {u":C_REM"_s, pay.rem}};
        c.execKeptEach(u"INSERT INTO SSOCT (C_ONO, C_SEQ, C_DEL, C_TYPE, C_GUBUN, C_DNO, C_DNAME, C_ACCNO, C_ACCNAME, C_CENTER, C_DATE, C_AMOUNT, "
                     "C_BANKCD, C_BSENDER, C_CARDCD, C_CMONTH, C_CARDNO, C_COKNO, C_COKDATE, C_REM) VALUES (:C_ONO, :C_SEQ, :C_DEL, :C_TYPE, "
                     ":C_GUBUN, :C_DNO, :C_DNAME, :C_ACCNO, :C_ACCNAME, :C_CENTER, :C_DATE, :C_AMOUNT, :C_BANKCD, :C_BSENDER, :C_CARDCD, "
                     ":C_CMONTH, :C_CARDNO, :C_COKNO, :C_COKDATE, :C_REM)"_s, each);
    });
    return ono;
}

// The flag is cleared first so a caller never reads a stale true, and it is set only by
// settlementRefusal. Refusals are checked in order: any moved quantity, then approval, then
// settlement.
QString deleteRefusal(const Connection &c, const QString &ono, const QString &movementMessage, bool *unsettled)
{
    if (unsettled)
        *unsettled = false;
    // A sale with no lines sums to NULL, which reads as 0 and passes.
    if (c.scalar(u"SELECT SUM(D_BQTY + D_CQTY + D_DQTY + D_GQTY + D_OQTY) CNT FROM SSODT A WHERE A.D_ONO = :CD"_s, {{u":CD"_s, ono}}).toDouble() > 0)
        return movementMessage;
    QSqlQuery h = c.exec(u"SELECT O_USE, O_PAYED FROM SSOMT WHERE O_ONO = :CD"_s, {{u":CD"_s, ono}});
    // A missing header is no refusal here; remove detects it through its lock instead.
    if (!h.next())
        return {};
    if (h.value(0).toString() == QLatin1String("1"))
        return u"승인처리되어 삭제할 수 없습니다."_s;
    const QString payed = Helpers::VarToText(h.value(1));
    // The query is finished before settlementRefusal runs its own statements on the same
    // connection.
    h.finish();
    return Document::settlementRefusal(c, payed, unsettled);
}

// Runs inside the caller's transaction, so a Refused thrown after the lock leaves nothing deleted.
void remove(Connection &c, const QString &ono, const QString &movementMessage)
{
    const Params p{{u":CD"_s, ono}};
    // the header's lock holds off every other writer of this sale until the end
    if (c.execKept(u"UPDATE SSOMT SET O_ONO = O_ONO WHERE O_ONO = :CD"_s, p) == 0)
        throw Refused(u"삭제할 자료가 존재하지 않습니다."_s);
    // The refusals are read again under the lock. No flag is passed, because the
    // running-settlement question was already asked before this call.
    if (const QString refusal = deleteRefusal(c, ono, movementMessage, nullptr); !refusal.isEmpty())
        throw Refused(refusal);
    c.exec(u"DELETE FROM SSOMT WHERE O_ONO = :CD"_s, p);
    c.exec(u"DELETE FROM SSODT WHERE D_ONO = :CD"_s, p);
    c.exec(u"DELETE FROM SSOCT WHERE C_ONO = :CD"_s, p);
    c.exec(u"DELETE FROM SSODTADDR WHERE SD_ONO = :CD"_s, p);
}

} // namespace SaleLogic
