#include "sales/document.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace Document {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString v(const QSqlQuery &q, const char *column) { return Helpers::VarToText(q.value(s(column))); }
QString date(const QSqlQuery &q, const char *column) { return Helpers::FormatStoredDate(v(q, column)); }

struct Movement
{
    qint64 g, o, c, d, b;
    bool operator==(const Movement &m) const { return g == m.g && o == m.o && c == m.c && d == m.d && b == m.b; }
};
} // namespace

QString Kind::goneMessage(const QString &no) const { return noun + s(" No[") + no + s("]가 삭제되어 저장할 수 없습니다."); }
QString Kind::approvedMessage() const
{
    return noun == s("판매") ? s("승인처리된 판매는 수정할 수 없습니다.") : s("승인처리된 주문은 수정할 수 없습니다.");
}
QString Kind::movedMessage() const
{
    return noun == s("판매") ? s("출고,취소가 바뀌었습니다. 판매를 다시 불러오세요.")
                                          : s("출고,취소가 바뀌었습니다. 주문을 다시 불러오세요.");
}

const Kind &sale()
{
    static const Kind k{s("SSOMT"), s("SSODT"), s("SSODTADDR"), s("SA"), 4, s("판매"), true};
    return k;
}

const Kind &order()
{
    static const Kind k{s("ORDER_M"), s("ORDER_D"), s("ORDER_DADDR"), s("OR"), 5, s("주문"), false};
    return k;
}

QString kindNamesColumn(const QString &column, const QString &alias)
{
    // The kinds' names are the program's own (not typed by anyone).
    QString whens;
    const auto &names = AppContext().SalesKindNames;
    for (int k = 1; k <= 4; ++k)
        if (!names[k].isEmpty())
            whens += s(" WHEN '%1' THEN '%2'").arg(k).arg(QString(names[k]).replace(QLatin1Char('\''), s("''")));
    return whens.isEmpty() ? s("'' ") + alias : s("CASE ") + column + whens + s(" ELSE '' END ") + alias;
}

QString deliveryNamesColumn(const QString &column, const QString &alias)
{
    return s("CASE %1 WHEN '1' THEN '직접' WHEN '2' THEN '택배' WHEN '3' THEN '본사' ELSE %1 END %2").arg(column, alias);
}

void addPeriodAndProducts(SearchSpec &spec, const Kind &k, bool lines)
{
    spec.columnChoice(s("cb_DateType"), {s("O_DATE"), s("O_JUNGDATE")})
        .criterion(s("edt_SDate1"), s("B.{cb_DateType}"), Match::From)
        .criterion(s("edt_SDate2"), s("B.{cb_DateType}"), Match::To)
        .criterion(s("edt_ONO"), lines ? s("A.D_ONO") : s("B.O_ONO"), Match::StartsWith);
    if (lines) {
        spec.criterion(s("edt_GoodName"), s("A.D_GNAME"), Match::Contains).criterion(s("edt_GoodCode"), s("A.D_GCODE"), Match::Equals);
        return;
    }
    // the lines table is one of the program's own names
    const QString ofLines = s("B.O_ONO IN (SELECT D_ONO FROM %1 WHERE %2)").arg(k.lines, s("%1"));
    spec.criterion(s("edt_GoodName"), s("D_GNAME"), Match::Contains)
        .within(ofLines)
        .criterion(s("edt_GoodCode"), s("D_GCODE"), Match::Equals)
        .within(ofLines);
}

QString outStatusCondition(const QVariant &v, Binder &, const Dialect &)
{
    return v.toString() == QLatin1String("1") ? s("B.O_OUTSTATUS = '0'") : v.toString() == QLatin1String("2") ? s("B.O_OUTSTATUS <> '0'") : QString();
}

QString settledCondition(const QVariant &v, Binder &, const Dialect &)
{
    return v.toString() == QLatin1String("1") ? s("COALESCE(B.O_PAYED, '') = ''")
         : v.toString() == QLatin1String("2") ? s("COALESCE(B.O_PAYED, '') <> ''")
                                              : QString();
}

FieldSet headerFields(const QString &table, const HeaderCaptions &c)
{
    return FieldSet(table, {
        Field::code(s("O_ONO"), s(c.number)),
        Field::code(s("O_DNO"), s(c.party)),
        Field::text(s("O_DNAME"), s(c.partyName)),
        Field::code(s("O_ACCNO"), s("고객No")),
        Field::text(s("O_ACCNAME"), s("고객명")),
        Field::date(s("O_DATE"), s(c.date), s(c.dateRequired)),
        Field::date(s("O_JUNGDATE"), s("정산일"), s("정산일을 입력하세요.")),
        Field::code(s("O_CENCODE"), s(c.center)),
        Field::text(s("O_CENNAME"), s(c.center)),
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
}

const QStringList &headerColumns()
{
    static const QStringList c{s("O_DNO"), s("O_DNAME"), s("O_ACCNO"), s("O_ACCNAME"), s("O_CENCODE"), s("O_CENNAME"), s("O_DATE"),
                               s("O_JUNGDATE"), s("O_RDATE"), s("O_RNAME"), s("O_RTEL"), s("O_RHP"), s("O_RPOST"), s("O_RADDR1"),
                               s("O_RADDR2"), s("O_REM"), s("O_OFF"), s("O_SELLGUBUN"), s("O_ACCCHECK"), s("O_PAYGUBUN")};
    return c;
}

bool loadHeader(const Connection &c, const Kind &k, const FieldSet &fields, const QString &no, Record &header, QVariantMap *row)
{
    // the table is one of the program's own names
    QSqlQuery q = c.exec(s("SELECT * FROM %1 WHERE O_ONO = :CODE").arg(k.header), {{s(":CODE"), no}});
    if (!q.next())
        return false;
    const QSqlRecord rec = q.record();
    header = fields.read(rec);
    header.insert(s("O_ONO"), v(q, "O_ONO").trimmed());
    for (const char *extra : {"O_USE", "O_OUTSTATUS", "O_PAYED"})
        header.insert(s(extra), v(q, extra));
    readAudit(rec, s("O_"), header);
    if (row)
        for (int i = 0; i < rec.count(); ++i)
            row->insert(rec.fieldName(i).toUpper(), q.value(i));
    return true;
}

Checks deliveryChecks(const FieldSet &fields, const Record &r)
{
    if (text(r, s("O_ACCCHECK")) == QLatin1String("2")) {
        if (text(r, s("O_RNAME")).isEmpty())
            return {Check::refuse(s("인수자를 입력하세요."), s("O_RNAME"))};
        if (text(r, s("O_RADDR1")).isEmpty() || text(r, s("O_RADDR2")).isEmpty())
            return {Check::refuse(s("배달 주소를 입력하세요."), s("O_RADDR1"))};
    }
    if (const Checks f = fields.requiredChecks(r); !f.isEmpty())
        return {f.first()};
    if (const Checks f = fields.formatChecks(r); !f.isEmpty())
        return {f.first()};
    return {};
}

double Line::priceOf(const QString &tier) const
{
    bool ok = false;
    const int t = tier.toInt(&ok);
    return ok && t >= 1 && t <= 5 ? tiers[t - 1] : 0.0;
}

Totals totals(const QList<Line> &lines, double deliveryFee, double cash, double bank, double card, double paid)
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
    // Once per document, toward zero (a negative taxable amount too).
    t.vat = std::trunc(t.taxable / 11.0);
    t.price = t.amount - t.vat;
    t.cash = cash;
    t.bank = bank;
    t.card = card;
    t.paid = paid;
    t.rest = t.amount + deliveryFee - t.paid;
    t.payType = QString(t.cash > 0 ? QLatin1Char('1') : QLatin1Char('0')) + (t.bank > 0 ? QLatin1Char('1') : QLatin1Char('0'))
        + (t.card > 0 ? QLatin1Char('1') : QLatin1Char('0'));
    return t;
}

QString number(const QString &date, int counter)
{
    const QString day = Helpers::StripDateSeparators(date);
    return day.mid(2, 6) + Helpers::ZeroPad(counter, 4);
}

QString previewNumber(const Connection &c, const Kind &k, const QString &date)
{
    const QString day = Helpers::StripDateSeparators(date).mid(2, 6);
    return number(date, Services::NextVoucherNo(c, k.voucher, day, false));
}

QString drawNumber(const Connection &c, const Kind &k, const QString &date)
{
    const QString day = Helpers::StripDateSeparators(date).mid(2, 6);
    return number(date, Services::NextVoucherNo(c, k.voucher, day, true));
}

int nextSerial(const QList<Line> &lines, int row)
{
    return row > 0 && row - 1 < lines.size() ? lines.at(row - 1).serial + 1 : 1;
}

Line lineFromProduct(const Connection &c, const Kind &k, const QString &code, const QString &tier, const QString &center)
{
    Line l;
    QSqlQuery q = center.isEmpty()
        ? c.exec(s("SELECT A.*, A.G_PRICE3 G_PRICE3X, A.G_PRICE4 G_PRICE4X, A.G_PRICE5 G_PRICE5X FROM SSMOT A WHERE G_PCODE = :CD"),
                 {{s(":CD"), code}})
        : c.exec(s("SELECT A.*, CASE WHEN B.P_PRICE3 IS NULL THEN A.G_PRICE3 ELSE B.P_PRICE3 END G_PRICE3X, "
                   "CASE WHEN B.P_PRICE4 IS NULL THEN A.G_PRICE4 ELSE B.P_PRICE4 END G_PRICE4X, "
                   "CASE WHEN B.P_PRICE5 IS NULL THEN A.G_PRICE5 ELSE B.P_PRICE5 END G_PRICE5X "
                   "FROM SSMOT A LEFT JOIN SSMOT_PRICE B ON (A.G_PCODE = B.P_CODE AND B.P_CENTER = :P_CENTER) WHERE A.G_PCODE = :CD"),
                 {{s(":CD"), code}, {s(":P_CENTER"), center}});
    if (!q.next())
        return l;
    l.code = v(q, "G_PCODE");
    l.name = v(q, "G_NAME");
    l.vatyn = v(q, "G_VATYN");
    l.pv = q.value(s("G_PV")).toDouble();
    l.bv = q.value(s("G_BV")).toDouble();
    for (int t = 0; t < k.tiers; ++t)
        l.tiers[t] = q.value(t < 2 ? s("G_PRICE%1").arg(t + 1) : s("G_PRICE%1X").arg(t + 1)).toDouble();
    l.deliCheck = v(q, "G_DELICHECK");
    l.reprice(tier);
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

QList<Line> loadLines(const Connection &c, const Kind &k, const QString &no)
{
    QList<Line> lines;
    // table names are the program's own
    QSqlQuery l = c.exec(s("SELECT A.*, B.PS_NAME D_TYPE1NM, C.PS_NAME D_TYPE2NM, D.SD_RDATE, D.SD_RNAME, D.SD_RTEL, D.SD_RHP, D.SD_RPOST, "
                           "D.SD_RADDR1, D.SD_RADDR2 FROM %1 A "
                           "LEFT JOIN SSMOT_ST B ON (A.D_GCODE = B.PS_PCODE AND B.PS_STGRP = '1' AND A.D_TYPE1 = B.PS_CODE) "
                           "LEFT JOIN SSMOT_ST C ON (A.D_GCODE = C.PS_PCODE AND C.PS_STGRP = '2' AND A.D_TYPE2 = C.PS_CODE) "
                           "LEFT JOIN %2 D ON (A.D_ONOSN = D.SD_NO) WHERE A.D_ONO = :CD ORDER BY A.D_SERIALNO")
                             .arg(k.lines, k.addresses),
                         {{s(":CD"), no}});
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
        for (int t = 0; t < k.tiers; ++t)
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
        lines << line;
    }
    return lines;
}

Checks productChecks(const QList<Line> &lines)
{
    if (lines.isEmpty() || lines.first().code.isEmpty())
        return {Check::refuse(s("상품을 입력하세요."), s("LINES"))};
    for (const Line &l : lines)
        if (l.hasProduct() && l.qty == 0)
            return {Check::refuse(s("수량을 정확히 입력하세요."), s("LINES"))};
    return {};
}

Checks addressChecks(const QList<Line> &lines)
{
    for (const Line &l : lines) {
        if (l.address.isEmpty() || !l.hasProduct())
            continue;
        if (const Checks f = addressFields().formatChecks(addressRecord(l.address)); !f.isEmpty())
            return {Check::refuse(QString::number(l.serial) + s("번 상품의 배송지: ") + f.first().message, s("LINES"))};
    }
    return {};
}

void holdForModify(Connection &c, const Kind &k, const QString &no, const QList<Line> &shown)
{
    const Params key{{s(":O"), no}};
    // The document as another workstation may have left it: held, then compared.
    saveStep(s("수정 실패"), [&] {
        if (c.execKept(s("UPDATE %1 SET O_ONO = O_ONO WHERE O_ONO = :O").arg(k.header), key) == 0)
            throw SaveRefused(k.goneMessage(no));
    });
    if (c.scalar(s("SELECT O_USE FROM %1 WHERE O_ONO = :O").arg(k.header), key).toString() == QLatin1String("1"))
        throw SaveRefused(k.approvedMessage());
    QHash<int, Movement> stored;
    QSqlQuery m = c.exec(s("SELECT D_SERIALNO, D_GQTY, D_OQTY, D_CQTY, D_DQTY, D_BQTY FROM %1 WHERE D_ONO = :O").arg(k.lines), key);
    while (m.next())
        stored.insert(m.value(0).toInt(), Movement{m.value(1).toLongLong(), m.value(2).toLongLong(), m.value(3).toLongLong(),
                                                   m.value(4).toLongLong(), m.value(5).toLongLong()});
    m.finish();
    QHash<int, Movement> lines;
    for (const Line &l : shown)
        if (l.hasProduct())
            lines.insert(l.serial, Movement{l.gqty, l.oqty, l.cqty, l.dqty, l.bqty});
    const Movement none{0, 0, 0, 0, 0};
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (lines.value(it.key(), none) == it.value())
            continue;
        if (!lines.contains(it.key()) && it.value() == none)
            continue;
        throw SaveRefused(k.movedMessage());
    }
}

void write(Connection &c, const Kind &k, const FieldSet &fields, const QStringList &columns, const Record &header, const QString &no,
           const QList<Line> &lines, const Totals &t, double deliveryFee, bool isNew, const QString &userNo)
{
    const QString failed = isNew ? s("등록 실패") : s("수정 실패");
    Params p = fields.bind(header, columns);
    p.insert(s(":O_ONO"), no);
    p.insert(s(":O_VAT"), t.vat);
    p.insert(s(":O_PRICE"), t.price);
    p.insert(s(":O_AMOUNT"), t.amount);
    p.insert(s(":O_DELIAMT"), deliveryFee);
    p.insert(s(":O_PV"), t.pv);
    p.insert(s(":O_BV"), t.bv);
    p.insert(s(":O_REST"), t.rest);
    p.insert(s(":O_CASH"), t.cash);
    p.insert(s(":O_BAMOUNT"), t.bank);
    p.insert(s(":O_CAMOUNT"), t.card);
    p.insert(s(":O_PAYTYPE"), t.payType);
    p.insert(s(":O_IUSER"), userNo);
    const QStringList written = QStringList{s("O_ONO")} + columns
        + QStringList{s("O_VAT"), s("O_PRICE"), s("O_AMOUNT"), s("O_DELIAMT"), s("O_PV"), s("O_BV"), s("O_REST"), s("O_CASH"), s("O_BAMOUNT"),
                      s("O_CAMOUNT"), s("O_PAYTYPE")};
    const QString now = c.dialect().now();
    saveStep(failed, [&] {
        if (isNew)
            c.execKept(FieldSet(k.header, {}).insertSql(written + QStringList{s("O_IUSER")}, {{s("O_IDATE"), now}}), p);
        else if (c.execKept(FieldSet(k.header, {}).updateSql(written, {s("O_ONO")}, {{s("O_UUSER"), s(":O_IUSER")}, {s("O_UDATE"), now}}), p) != 1)
            throw SaveRefused(k.goneMessage(no));
    });

    const Params key{{s(":CD"), no}};
    saveStep(s("삭제 실패"), [&] { c.execKept(s("DELETE FROM %1 WHERE D_ONO = :CD").arg(k.lines), key); });
    QString tierColumns, tierValues;
    for (int t = 1; t <= k.tiers; ++t) {
        tierColumns += s(", D_PRICE%1").arg(t);
        tierValues += s(", :D_PRICE%1").arg(t);
    }
    const QString insertLine = s("INSERT INTO %1 (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_VATYN, D_QTY, D_PV, D_BV, D_PRICE, D_AMOUNT")
                                   .arg(k.lines)
        + tierColumns
        + s(", D_CDATE, D_OUTDATE, D_GQTY, D_CQTY, D_DQTY, D_BQTY, D_OQTY, D_OUTSTATUS, D_DELICHECK, D_TYPE1, D_TYPE2) VALUES (:D_ONO, "
            ":D_SERIALNO, :D_ONOSN, :D_GCODE, :D_GNAME, :D_VATYN, :D_QTY, :D_PV, :D_BV, :D_PRICE, :D_AMOUNT")
        + tierValues
        + s(", :D_CDATE, :D_OUTDATE, :D_GQTY, :D_CQTY, :D_DQTY, :D_BQTY, :D_OQTY, :D_OUTSTATUS, :D_DELICHECK, :D_TYPE1, :D_TYPE2)");
    saveStep(failed, [&] {
        for (const Line &l : lines) {
            if (!l.hasProduct())
                continue;
            Params lp{{s(":D_ONO"), no},
                      {s(":D_SERIALNO"), l.serial},
                      {s(":D_ONOSN"), no + Helpers::ZeroPad(l.serial, 2)},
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
            for (int t = 0; t < k.tiers; ++t)
                lp.insert(s(":D_PRICE") + QString::number(t + 1), l.tiers[t]);
            c.execKept(insertLine, lp);
        }
    });
    saveStep(s("삭제 실패"), [&] { c.execKept(s("DELETE FROM %1 WHERE SD_ONO = :CD").arg(k.addresses), key); });
    saveStep(failed, [&] {
        for (const Line &l : lines) {
            if (!l.hasProduct() || l.address.isEmpty())
                continue;
            const Address &a = l.address;
            c.execKept(s("INSERT INTO %1 (SD_ONO, SD_NO, SD_RDATE, SD_RNAME, SD_RTEL, SD_RHP, SD_RPOST, SD_RADDR1, SD_RADDR2, SD_EQUAL) "
                         "VALUES (:SD_ONO, :SD_NO, :SD_RDATE, :SD_RNAME, :SD_RTEL, :SD_RHP, :SD_RPOST, :SD_RADDR1, :SD_RADDR2, :SD_EQUAL)")
                           .arg(k.addresses),
                       {{s(":SD_ONO"), no},
                        {s(":SD_NO"), no + Helpers::ZeroPad(l.serial, 2)},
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
}

QString settlementRefusal(const Connection &c, const QString &payed, bool *running)
{
    if (running)
        *running = false;
    if (payed.isEmpty())
        return {};
    const QVariant status = c.scalar(s("SELECT SU_STATUS FROM SU_STATUS WHERE SU_WEEK = :SU_WEEK AND SU_ISWEEK = :SU_ISWEEK"),
                                     {{s(":SU_WEEK"), payed}, {s(":SU_ISWEEK"), s("M")}});
    if (status.toString() == QLatin1String("0"))
        return s("정산에 반영이 되어서 삭제할수 없습니다.");
    if (running)
        *running = true;
    return {};
}

QString runningSettlementQuestion() { return s("정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?"); }

QStringList LinesModel::fieldNames()
{
    return {s("D_SERIALNO"), s("D_GCODE"), s("D_GNAME"), s("D_QTY"), s("D_PRICE"), s("D_AMOUNT"), s("D_PV"), s("D_BV"),
            s("D_TYPE1NM"), s("D_TYPE2NM"), s("SD_RADDR1"), s("D_PVSUM"), s("D_BVSUM")};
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

void LinesModel::reprice()
{
    const QString tier = basis();
    for (Line &l : m_lines)
        if (l.hasProduct())
            l.reprice(tier);
    if (!m_lines.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool LinesModel::hasProducts() const
{
    for (const Line &l : m_lines)
        if (!l.code.isEmpty())
            return true;
    return false;
}

int LinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }
int LinesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(fieldNames().size()); }

QVariant LinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Line &l = m_lines.at(index.row());
    // a line without a product shows no figures
    if (l.code.isEmpty() && index.column() >= 3 && index.column() != 8 && index.column() != 9 && index.column() != 10)
        return {};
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
    case 11: return l.pv * double(l.qty);
    case 12: return l.bv * double(l.qty);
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
        l.reprice(basis());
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
    if ((index.column() == 1 || index.column() == 3) && !locked(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace Document
