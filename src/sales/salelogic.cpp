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

// The header columns written from the dialog's fields.
const QStringList &headerColumns()
{
    static const QStringList c{s("O_DNO"), s("O_DNAME"), s("O_ACCNO"), s("O_ACCNAME"), s("O_CENCODE"), s("O_CENNAME"), s("O_DATE"),
                               s("O_JUNGDATE"), s("O_RDATE"), s("O_RNAME"), s("O_RTEL"), s("O_RHP"), s("O_RPOST"), s("O_RADDR1"),
                               s("O_RADDR2"), s("O_REM"), s("O_OFF"), s("O_SELLGUBUN"), s("O_ACCCHECK"), s("O_PAYGUBUN")};
    return c;
}

struct Movement
{
    qint64 g, o, c, d, b;
    bool operator==(const Movement &m) const { return g == m.g && o == m.o && c == m.c && d == m.d && b == m.b; }
};
} // namespace

namespace {
QString kindNames()
{
    // The kinds' names are the program's own (not typed by anyone).
    QString whens;
    const auto &names = AppContext().SalesKindNames;
    for (int k = 1; k <= 4; ++k)
        if (!names[k].isEmpty())
            whens += s(" WHEN '%1' THEN '%2'").arg(k).arg(QString(names[k]).replace(QLatin1Char('\''), s("''")));
    return whens.isEmpty() ? s("'' O_SELLGUBUNNM") : s("CASE B.O_SELLGUBUN") + whens + s(" ELSE '' END O_SELLGUBUNNM");
}

const char *const deliveryNames = "CASE B.O_ACCCHECK WHEN '1' THEN '직접' WHEN '2' THEN '택배' WHEN '3' THEN '본사' ELSE B.O_ACCCHECK END O_ACCCHECKNM";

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
            + s(deliveryNames)
            + s(", CASE B.O_OFF WHEN '0' THEN '오프라인' WHEN '1' THEN '온라인' WHEN '2' THEN '전화주문' ELSE B.O_OFF END O_OFFNM, ")
            + kindNames() + s(", B.O_USE FROM SSODT A LEFT JOIN SSOMT B ON (A.D_ONO = B.O_ONO) ") + StyledProductName::joins(s("A"));
    } else {
        select = s("SELECT 'N' CHK, ") + (kind == SaleSearch::Receipt ? s("B.O_PRNYN, ") : QString())
            + s("B.O_ONO, B.O_ACCNO, B.O_ACCNAME, B.O_DNO, B.O_DNAME, B.O_CENCODE, B.O_CENNAME, B.O_PAYED, B.O_DATE, B.O_JUNGDATE, B.O_USE, "
                "B.O_AMOUNT, B.O_REST, COALESCE(B.O_CASH, 0) + COALESCE(B.O_BAMOUNT, 0) + COALESCE(B.O_CAMOUNT, 0) PAYAMT, "
                "CASE B.O_USE WHEN '1' THEN 'Y' WHEN '0' THEN '' ELSE B.O_USE END O_USENM, "
                "CASE B.O_OUTSTATUS WHEN '1' THEN 'Y' ELSE '' END O_OUTSTATUSNM, ")
            + s(deliveryNames) + s(", ") + kindNames() + s(" FROM SSOMT B");
    }
    const QString ofLines = s("B.O_ONO IN (SELECT D_ONO FROM SSODT WHERE %1)");
    SearchSpec spec(select);
    spec.columnChoice(s("cb_DateType"), {s("O_DATE"), s("O_JUNGDATE")})
        .criterion(s("edt_SDate1"), s("B.{cb_DateType}"), Match::From)
        .criterion(s("edt_SDate2"), s("B.{cb_DateType}"), Match::To)
        .criterion(s("edt_ONO"), lines ? s("A.D_ONO") : s("B.O_ONO"), Match::StartsWith)
        .criterion(s("edt_SName"), s("B.O_DNAME"), Match::Contains)
        .criterion(s("edt_SName1"), s("B.O_DNO"), Match::Equals);
    if (lines)
        spec.criterion(s("edt_GoodName"), s("A.D_GNAME"), Match::Contains).criterion(s("edt_GoodCode"), s("A.D_GCODE"), Match::Equals);
    else
        spec.criterion(s("edt_GoodName"), s("D_GNAME"), Match::Contains)
            .within(ofLines)
            .criterion(s("edt_GoodCode"), s("D_GCODE"), Match::Equals)
            .within(ofLines);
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
        spec.custom(s("cb_OutStatus"), [](const QVariant &v, Binder &, const Dialect &) {
            return v.toString() == QLatin1String("1") ? s("B.O_OUTSTATUS = '0'") : v.toString() == QLatin1String("2") ? s("B.O_OUTSTATUS <> '0'") : QString();
        });
    // a sale not yet in a settlement has no mark at all
    spec.custom(s("cb_Payed"), [](const QVariant &v, Binder &, const Dialect &) {
            return v.toString() == QLatin1String("1") ? s("COALESCE(B.O_PAYED, '') = ''")
                 : v.toString() == QLatin1String("2") ? s("COALESCE(B.O_PAYED, '') <> ''")
                                                      : QString();
        })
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
                + s(deliveryNames) + s(" FROM SSOMT B WHERE ") + column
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

QString unsettledDeleteQuestion() { return s("정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?"); }
QString deleteQuestion(const QString &name) { return s("[") + name + s("] 판매를 ") + s("삭제하시겠습니까?"); }

Statement paymentsStatement(const QString &ono) { return {paymentsSql(), {{s(":CD"), ono}}}; }

const FieldSet &fields()
{
    static const FieldSet f(s("SSOMT"), {
        Field::code(s("O_ONO"), s("판매No")),
        Field::code(s("O_DNO"), s("회원No")),
        Field::text(s("O_DNAME"), s("회원명")),
        Field::code(s("O_ACCNO"), s("고객No")),
        Field::text(s("O_ACCNAME"), s("고객명")),
        Field::date(s("O_DATE"), s("판매일"), s("판매일을 입력하세요.")),
        Field::date(s("O_JUNGDATE"), s("정산일"), s("정산일을 입력하세요.")),
        Field::code(s("O_CENCODE"), s("센 터 명")),
        Field::text(s("O_CENNAME"), s("센 터 명")),
        Field::code(s("O_OFF"), s("구매구분")),
        Field::code(s("O_SELLGUBUN"), s("판매구분")),
        Field::code(s("O_ACCCHECK"), s("배송구분")),
        Field::code(s("O_PAYGUBUN"), s("결재유형")),
        Field::text(s("O_REM"), s("비고사항")),
        Field::text(s("O_RNAME"), s("수취인")),
        Field::date(s("O_RDATE"), s("배송일")),
        Field::text(s("O_RTEL"), s("전화")),
        Field::text(s("O_RHP"), s("핸드폰")),
        Field::code(s("O_RPOST"), s("우편번호")),
        Field::text(s("O_RADDR1"), s("주소(동)")),
        Field::text(s("O_RADDR2"), s("주소(번지)")),
    });
    return f;
}

double Line::priceOf(const QString &basis) const
{
    bool ok = false;
    const int tier = basis.toInt(&ok);
    return ok && tier >= 1 && tier <= 4 ? tiers[tier - 1] : 0.0;
}

Totals totals(const QList<Line> &lines, const QList<Payment> &payments, double deliveryFee)
{
    Totals t;
    for (const Line &l : lines) {
        const double amount = l.amount();
        t.amount += amount;
        t.pv += l.pv * double(l.qty);
        t.bv += l.bv * double(l.qty);
        if (!l.code.isEmpty() && l.vatyn == QLatin1String("Y"))
            t.taxable += amount;
    }
    // Once per sale, toward zero (a negative taxable amount too).
    t.vat = std::trunc(t.taxable / 11.0);
    t.price = t.amount - t.vat;
    for (const Payment &p : payments) {
        if (p.type.isEmpty() || p.cancelled())
            continue;
        if (p.type == QLatin1String("1"))
            t.cash += p.amount;
        else if (p.type == QLatin1String("2"))
            t.bank += p.amount;
        else if (p.type == QLatin1String("3"))
            t.card += p.amount;
        t.paid += p.amount;
    }
    t.rest = t.amount + deliveryFee - t.paid;
    t.payType = QString(t.cash > 0 ? QLatin1Char('1') : QLatin1Char('0')) + (t.bank > 0 ? QLatin1Char('1') : QLatin1Char('0'))
        + (t.card > 0 ? QLatin1Char('1') : QLatin1Char('0'));
    return t;
}

QString saleNumber(const QString &saleDate, int counter)
{
    const QString day = Helpers::StripDateSeparators(saleDate);
    return day.mid(2, 6) + Helpers::ZeroPad(counter, 4);
}

QString previewNumber(const Connection &c, const QString &saleDate)
{
    const QString day = Helpers::StripDateSeparators(saleDate).mid(2, 6);
    return saleNumber(saleDate, Services::NextVoucherNo(c, s("SA"), day, false));
}

int nextSerial(const QList<Line> &lines, int row)
{
    return row > 0 && row - 1 < lines.size() ? lines.at(row - 1).serial + 1 : 1;
}

Line lineFromProduct(const Connection &c, const QString &code, const QString &basis)
{
    Line l;
    QSqlQuery q = c.exec(s("SELECT * FROM SSMOT WHERE G_PCODE = :CD"), {{s(":CD"), code}});
    if (!q.next())
        return l;
    l.code = v(q, "G_PCODE");
    l.name = v(q, "G_NAME");
    l.vatyn = v(q, "G_VATYN");
    l.pv = q.value(s("G_PV")).toDouble();
    l.bv = q.value(s("G_BV")).toDouble();
    for (int t = 0; t < 4; ++t)
        l.tiers[t] = q.value(s("G_PRICE") + QString::number(t + 1)).toDouble();
    l.deliCheck = v(q, "G_DELICHECK");
    l.price = l.priceOf(basis);
    return l;
}

QString quantityRefusal(const QString &typed, qint64 *qty)
{
    const QString refusal = s("수량을 정확히 입력하세요.");
    double value = 0;
    try {
        value = Helpers::ParseAmount(typed);
    } catch (const ConversionError &) {
        return refusal;
    }
    const double whole = std::trunc(value);
    if (whole == 0 || std::fabs(whole) > double(std::numeric_limits<qint32>::max()))
        return refusal;
    if (qty)
        *qty = qint64(whole);
    return {};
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

const FieldSet &addressFields()
{
    static const FieldSet f(s("SSODTADDR"), {Field::code(s("SD_RPOST"), s("우편번호")), Field::text(s("SD_RADDR1"), s("주소(동)")),
                                             Field::text(s("SD_RADDR2"), s("주소(번지)")), Field::text(s("SD_RTEL"), s("전화번호")),
                                             Field::text(s("SD_RHP"), s("핸드폰")), Field::text(s("SD_RNAME"), s("수취인")),
                                             Field::date(s("SD_RDATE"), s("배 송 일"))});
    return f;
}

Record addressRecord(const Address &a)
{
    return {{s("SD_RDATE"), a.rdate}, {s("SD_RNAME"), a.rname}, {s("SD_RTEL"), a.rtel}, {s("SD_RHP"), a.rhp},
            {s("SD_RPOST"), a.rpost}, {s("SD_RADDR1"), a.raddr1}, {s("SD_RADDR2"), a.raddr2}};
}

Address addressOf(const Record &r)
{
    return {text(r, s("SD_RDATE")), text(r, s("SD_RNAME")), text(r, s("SD_RTEL")), text(r, s("SD_RHP")),
            text(r, s("SD_RPOST")), text(r, s("SD_RADDR1")), text(r, s("SD_RADDR2"))};
}

Sale load(const Connection &c, const QString &ono)
{
    Sale sale;
    {
        QSqlQuery q = c.exec(s("SELECT * FROM SSOMT WHERE O_ONO = :CODE"), {{s(":CODE"), ono}});
        if (!q.next())
            return sale;
        const QSqlRecord row = q.record();
        sale.header = fields().read(row);
        sale.header.insert(s("O_ONO"), v(q, "O_ONO").trimmed());
        sale.deliveryFee = q.value(s("O_DELIAMT")).toDouble();
        for (const char *extra : {"O_USE", "O_OUTSTATUS", "O_PAYED"})
            sale.header.insert(s(extra), v(q, extra));
        readAudit(row, s("O_"), sale.header);
    }
    QSqlQuery l = c.exec(s("SELECT A.*, B.PS_NAME D_TYPE1NM, C.PS_NAME D_TYPE2NM, D.SD_RDATE, D.SD_RNAME, D.SD_RTEL, D.SD_RHP, D.SD_RPOST, "
                           "D.SD_RADDR1, D.SD_RADDR2 FROM SSODT A "
                           "LEFT JOIN SSMOT_ST B ON (A.D_GCODE = B.PS_PCODE AND B.PS_STGRP = '1' AND A.D_TYPE1 = B.PS_CODE) "
                           "LEFT JOIN SSMOT_ST C ON (A.D_GCODE = C.PS_PCODE AND C.PS_STGRP = '2' AND A.D_TYPE2 = C.PS_CODE) "
                           "LEFT JOIN SSODTADDR D ON (A.D_ONOSN = D.SD_NO) WHERE A.D_ONO = :CD ORDER BY A.D_SERIALNO"),
                         {{s(":CD"), ono}});
    while (l.next()) {
        Line line;
        line.serial = l.value(s("D_SERIALNO")).toInt();
        line.code = v(l, "D_GCODE");
        line.name = v(l, "D_GNAME");
        line.vatyn = v(l, "D_VATYN");
        line.type1 = v(l, "D_TYPE1");
        line.type2 = v(l, "D_TYPE2");
        line.type1Name = v(l, "D_TYPE1NM");
        line.type2Name = v(l, "D_TYPE2NM");
        line.deliCheck = v(l, "D_DELICHECK");
        line.qty = l.value(s("D_QTY")).toLongLong();
        line.price = l.value(s("D_PRICE")).toDouble();
        line.pv = l.value(s("D_PV")).toDouble();
        line.bv = l.value(s("D_BV")).toDouble();
        for (int t = 0; t < 4; ++t)
            line.tiers[t] = l.value(s("D_PRICE") + QString::number(t + 1)).toDouble();
        line.gqty = l.value(s("D_GQTY")).toLongLong();
        line.oqty = l.value(s("D_OQTY")).toLongLong();
        line.cqty = l.value(s("D_CQTY")).toLongLong();
        line.dqty = l.value(s("D_DQTY")).toLongLong();
        line.bqty = l.value(s("D_BQTY")).toLongLong();
        line.outDate = v(l, "D_OUTDATE");
        line.cDate = v(l, "D_CDATE");
        line.outStatus = v(l, "D_OUTSTATUS");
        if (!v(l, "SD_RADDR1").isEmpty())
            line.address = Address{date(l, "SD_RDATE"), v(l, "SD_RNAME"), v(l, "SD_RTEL"), v(l, "SD_RHP"),
                                   v(l, "SD_RPOST"), v(l, "SD_RADDR1"), v(l, "SD_RADDR2")};
        sale.lines << line;
    }
    l.finish();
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
    if (sale.lines.isEmpty() || sale.lines.first().code.isEmpty())
        return refuse(s("상품을 입력하세요."), "LINES");
    for (const Line &l : sale.lines)
        if (l.hasProduct() && l.qty == 0)
            return refuse(s("수량을 정확히 입력하세요."), "LINES");
    if (text(r, s("O_ACCCHECK")) == QLatin1String("2")) {
        if (text(r, s("O_RNAME")).isEmpty())
            return refuse(s("인수자를 입력하세요."), "O_RNAME");
        if (text(r, s("O_RADDR1")).isEmpty() || text(r, s("O_RADDR2")).isEmpty())
            return refuse(s("배달 주소를 입력하세요."), "O_RADDR1");
    }
    // Texts and dates as they will be stored.
    if (const Checks f = fields().requiredChecks(r); !f.isEmpty())
        return {f.first()};
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        return {f.first()};
    for (int i = 0; i < sale.lines.size(); ++i) {
        const Address &a = sale.lines.at(i).address;
        if (a.isEmpty() || !sale.lines.at(i).hasProduct())
            continue;
        if (const Checks f = addressFields().formatChecks(addressRecord(a)); !f.isEmpty())
            return refuse(QString::number(sale.lines.at(i).serial) + s("번 상품의 배송지: ") + f.first().message, "LINES");
    }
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
    if (isNew) {
        saveStep(failed, [&] {
            const QString day = Helpers::StripDateSeparators(text(r, s("O_DATE"))).mid(2, 6);
            ono = saleNumber(text(r, s("O_DATE")), Services::NextVoucherNo(c, s("SA"), day, true));
        });
    } else {
        // The sale as another workstation may have left it: held, then compared.
        saveStep(failed, [&] {
            if (c.execKept(s("UPDATE SSOMT SET O_ONO = O_ONO WHERE O_ONO = :O"), {{s(":O"), ono}}) == 0)
                throw SaveRefused(s("판매 No[") + ono + s("]가 삭제되어 저장할 수 없습니다."));
        });
        if (c.scalar(s("SELECT O_USE FROM SSOMT WHERE O_ONO = :O"), {{s(":O"), ono}}).toString() == QLatin1String("1"))
            throw SaveRefused(s("승인처리된 판매는 수정할 수 없습니다."));
        QHash<int, Movement> stored;
        QSqlQuery m = c.exec(s("SELECT D_SERIALNO, D_GQTY, D_OQTY, D_CQTY, D_DQTY, D_BQTY FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}});
        while (m.next())
            stored.insert(m.value(0).toInt(), Movement{m.value(1).toLongLong(), m.value(2).toLongLong(), m.value(3).toLongLong(),
                                                       m.value(4).toLongLong(), m.value(5).toLongLong()});
        m.finish();
        QHash<int, Movement> shown;
        for (const Line &l : std::as_const(sale.lines))
            if (l.hasProduct())
                shown.insert(l.serial, Movement{l.gqty, l.oqty, l.cqty, l.dqty, l.bqty});
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const Movement none{0, 0, 0, 0, 0};
            if (shown.value(it.key(), none) == it.value())
                continue;
            if (!shown.contains(it.key()) && it.value() == none)
                continue;
            throw SaveRefused(s("출고,취소가 바뀌었습니다. 판매를 다시 불러오세요."));
        }
    }

    Params p = fields().bind(r, headerColumns());
    p.insert(s(":O_ONO"), ono);
    p.insert(s(":O_VAT"), t.vat);
    p.insert(s(":O_PRICE"), t.price);
    p.insert(s(":O_AMOUNT"), t.amount);
    p.insert(s(":O_DELIAMT"), sale.deliveryFee);
    p.insert(s(":O_PV"), t.pv);
    p.insert(s(":O_BV"), t.bv);
    p.insert(s(":O_REST"), t.rest);
    p.insert(s(":O_CASH"), t.cash);
    p.insert(s(":O_BAMOUNT"), t.bank);
    p.insert(s(":O_CAMOUNT"), t.card);
    p.insert(s(":O_PAYTYPE"), t.payType);
    p.insert(s(":O_IUSER"), userNo);
    const QStringList written = QStringList{s("O_ONO")} + headerColumns()
        + QStringList{s("O_VAT"), s("O_PRICE"), s("O_AMOUNT"), s("O_DELIAMT"), s("O_PV"), s("O_BV"), s("O_REST"), s("O_CASH"), s("O_BAMOUNT"),
                      s("O_CAMOUNT"), s("O_PAYTYPE")};
    const QString now = c.dialect().now();
    saveStep(failed, [&] {
        if (isNew)
            c.execKept(fields().insertSql(written + QStringList{s("O_IUSER")}, {{s("O_IDATE"), now}}), p);
        else
            c.execKept(FieldSet(s("SSOMT"), {}).updateSql(written, {s("O_ONO")}, {{s("O_UUSER"), s(":O_IUSER")}, {s("O_UDATE"), now}}), p);
    });

    saveStep(s("삭제 실패"), [&] { c.execKept(s("DELETE FROM SSODT WHERE D_ONO = :CD"), {{s(":CD"), ono}}); });
    saveStep(failed, [&] {
        for (const Line &l : std::as_const(sale.lines)) {
            if (!l.hasProduct())
                continue;
            Params lp{{s(":D_ONO"), ono},
                      {s(":D_SERIALNO"), l.serial},
                      {s(":D_ONOSN"), ono + Helpers::ZeroPad(l.serial, 2)},
                      {s(":D_GCODE"), l.code},
                      {s(":D_GNAME"), l.name},
                      {s(":D_VATYN"), l.vatyn},
                      {s(":D_QTY"), l.qty},
                      {s(":D_PV"), l.pv},
                      {s(":D_BV"), l.bv},
                      {s(":D_PRICE"), l.price},
                      {s(":D_AMOUNT"), l.amount()},
                      {s(":D_CDATE"), l.cDate},
                      {s(":D_OUTDATE"), l.outDate},
                      {s(":D_GQTY"), l.gqty},
                      {s(":D_CQTY"), l.cqty},
                      {s(":D_DQTY"), l.dqty},
                      {s(":D_BQTY"), l.bqty},
                      {s(":D_OQTY"), l.oqty},
                      {s(":D_OUTSTATUS"), l.outStatus},
                      {s(":D_DELICHECK"), l.deliCheck},
                      {s(":D_TYPE1"), l.type1},
                      {s(":D_TYPE2"), l.type2}};
            for (int tier = 0; tier < 4; ++tier)
                lp.insert(s(":D_PRICE") + QString::number(tier + 1), l.tiers[tier]);
            c.execKept(s("INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_VATYN, D_QTY, D_PV, D_BV, D_PRICE, D_AMOUNT, "
                     "D_PRICE1, D_PRICE2, D_PRICE3, D_PRICE4, D_CDATE, D_OUTDATE, D_GQTY, D_CQTY, D_DQTY, D_BQTY, D_OQTY, D_OUTSTATUS, "
                     "D_DELICHECK, D_TYPE1, D_TYPE2) VALUES (:D_ONO, :D_SERIALNO, :D_ONOSN, :D_GCODE, :D_GNAME, :D_VATYN, :D_QTY, :D_PV, "
                     ":D_BV, :D_PRICE, :D_AMOUNT, :D_PRICE1, :D_PRICE2, :D_PRICE3, :D_PRICE4, :D_CDATE, :D_OUTDATE, :D_GQTY, :D_CQTY, "
                     ":D_DQTY, :D_BQTY, :D_OQTY, :D_OUTSTATUS, :D_DELICHECK, :D_TYPE1, :D_TYPE2)"),
                   lp);
        }
    });
    saveStep(s("삭제 실패"), [&] { c.execKept(s("DELETE FROM SSODTADDR WHERE SD_ONO = :CD"), {{s(":CD"), ono}}); });
    saveStep(failed, [&] {
        for (const Line &l : std::as_const(sale.lines)) {
            if (!l.hasProduct() || l.address.isEmpty())
                continue;
            const Address &a = l.address;
            c.execKept(s("INSERT INTO SSODTADDR (SD_ONO, SD_NO, SD_RDATE, SD_RNAME, SD_RTEL, SD_RHP, SD_RPOST, SD_RADDR1, SD_RADDR2, SD_EQUAL) "
                     "VALUES (:SD_ONO, :SD_NO, :SD_RDATE, :SD_RNAME, :SD_RTEL, :SD_RHP, :SD_RPOST, :SD_RADDR1, :SD_RADDR2, :SD_EQUAL)"),
                   {{s(":SD_ONO"), ono},
                    {s(":SD_NO"), ono + Helpers::ZeroPad(l.serial, 2)},
                    {s(":SD_RDATE"), Helpers::StripDateSeparators(a.rdate)},
                    {s(":SD_RNAME"), a.rname},
                    {s(":SD_RTEL"), a.rtel},
                    {s(":SD_RHP"), a.rhp},
                    {s(":SD_RPOST"), a.rpost},
                    {s(":SD_RADDR1"), a.raddr1},
                    {s(":SD_RADDR2"), a.raddr2},
                    {s(":SD_EQUAL"), s("")}});
        }
    });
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
    if (payed.isEmpty())
        return {};
    const QVariant status = c.scalar(s("SELECT SU_STATUS FROM SU_STATUS WHERE SU_WEEK = :SU_WEEK AND SU_ISWEEK = :SU_ISWEEK"),
                                     {{s(":SU_WEEK"), payed}, {s(":SU_ISWEEK"), s("M")}});
    if (status.toString() == QLatin1String("0"))
        return s("정산에 반영이 되어서 삭제할수 없습니다.");
    if (unsettled)
        *unsettled = true;
    return {};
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

QStringList LinesModel::fieldNames()
{
    return {s("D_SERIALNO"), s("D_GCODE"), s("D_GNAME"), s("D_QTY"), s("D_PRICE"), s("D_AMOUNT"), s("D_PV"), s("D_BV"),
            s("D_TYPE1NM"), s("D_TYPE2NM"), s("SD_RADDR1")};
}

void LinesModel::setLines(QList<Line> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void LinesModel::setLine(int row, const Line &line)
{
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines[row] = line;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int LinesModel::appendBlank()
{
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines << Line{};
    endInsertRows();
    return row;
}

void LinesModel::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}

int LinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }
int LinesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(fieldNames().size()); }

QVariant LinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Line &l = m_lines.at(index.row());
    switch (index.column()) {
    case 0: return l.serial > 0 ? QVariant(l.serial) : QVariant();
    case 1: return l.code;
    case 2: return l.name;
    case 3: return double(l.qty);
    case 4: return l.price;
    case 5: return l.amount();
    case 6: return l.pv;
    case 7: return l.bv;
    case 8: return l.type1Name;
    case 9: return l.type2Name;
    case 10: return l.address.raddr1;
    }
    return {};
}

bool LinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Line &l = m_lines[index.row()];
    if (index.column() == 1) {
        l.code = value.toString().trimmed();
    } else if (index.column() == 3) {
        l.qty = qint64(std::trunc(value.toDouble()));
        l.price = l.priceOf(m_basis);
    } else {
        return false;
    }
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::UserRole && role != Qt::DisplayRole))
        return {};
    return fieldNames().value(section);
}

Qt::ItemFlags LinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The line lock: a line with movements keeps its product and quantity.
    if ((index.column() == 1 || index.column() == 3) && !m_lines.at(index.row()).hasMovements())
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace SaleLogic
