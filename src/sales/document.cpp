/*
 * Holds the database and model logic that a sale and a center order share, with a Kind naming each
 * one's header, line and address tables, its voucher key, its number of price tiers and its noun.
 * A document is read through loadHeader and loadLines into a Record and a list of Line, and
 * LinesModel holds those lines for the grid while code and quantity are typed. totals derives the
 * header figures from the lines, and the check functions refuse a document before it is saved. A
 * change to a stored document calls holdForModify before write, which replaces the header, every
 * line and every line address inside saveStep steps; numbers come from previewNumber or
 * drawNumber.
 */
#include "sales/document.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace Document {

namespace {
// Reads a column by name as text through Helpers::VarToText; date() passes that text through
// Helpers::FormatStoredDate.
QString v(const QSqlQuery &q, const char *column) { return Helpers::VarToText(q.value(QString::fromUtf8(column))); }
QString date(const QSqlQuery &q, const char *column) { return Helpers::FormatStoredDate(v(q, column)); }

// The five movement quantities of one line, filled in holdForModify in the order gqty, oqty, cqty,
// dqty, bqty; equality needs all five to match, so a change in any one of them counts as a move.
struct Movement
{
    qint64 g, o, c, d, b;
    bool operator==(const Movement &m) const { return g == m.g && o == m.o && c == m.c && d == m.d && b == m.b; }
};
} // namespace

// Used when the header row is not there at the time of the hold or of the update in write.
QString Kind::goneMessage(const QString &no) const { return noun + u" No["_s + no + u"]가 삭제되어 저장할 수 없습니다."_s; }
QString Kind::approvedMessage() const
{
    // Chosen by the noun alone: any Kind whose noun is not "판매" gets the order wording.
    return noun == u"판매"_s ? u"승인처리된 판매는 수정할 수 없습니다."_s : u"승인처리된 주문은 수정할 수 없습니다."_s;
}
QString Kind::movedMessage() const
{
    return noun == u"판매"_s ? u"출고,취소가 바뀌었습니다. 판매를 다시 불러오세요."_s
                                          : u"출고,취소가 바뀌었습니다. 주문을 다시 불러오세요."_s;
}

// Built once on first call and returned by reference, so a DocumentLines or DocumentDialog may
// keep a const Kind & to it; sales carry four price tiers.
const Kind &sale()
{
    static const Kind k{u"SSOMT"_s, u"SSODT"_s, u"SSODTADDR"_s, u"SA"_s, 4, u"판매"_s, true};
    return k;
}

// Orders carry five tiers, so lineFromProduct, loadLines and write handle D_PRICE1 to D_PRICE5 for
// them.
const Kind &order()
{
    static const Kind k{u"ORDER_M"_s, u"ORDER_D"_s, u"ORDER_DADDR"_s, u"OR"_s, 5, u"주문"_s, false};
    return k;
}

// Builds a SQL CASE from AppContext().SalesKindNames entries 1 to 4, skipping empty ones and
// doubling single quotes so each name stays one literal, e.g. a name A'B at index 2 gives WHEN '2'
// THEN 'A''B'; with every name empty the column is the constant '' under the alias. Entry 0 is
// never read.
QString kindNamesColumn(const QString &column, const QString &alias)
{
    // The kinds' names are the program's own (not typed by anyone).
    QString whens;
    const auto &names = AppContext().SalesKindNames;
    for (int k = 1; k <= 4; ++k)
        if (!names[k].isEmpty())
            whens += u" WHEN '%1' THEN '%2'"_s.arg(k).arg(QString(names[k]).replace(QLatin1Char('\''), u"''"_s));
    return whens.isEmpty() ? u"'' "_s + alias : u"CASE "_s + column + whens + u" ELSE '' END "_s + alias;
}

// The column is placed twice through %1: codes 1 to 3 get names, any other value is shown as it is
// stored.
QString deliveryNamesColumn(const QString &column, const QString &alias)
{
    return u"CASE %1 WHEN '1' THEN '직접' WHEN '2' THEN '택배' WHEN '3' THEN '본사' ELSE %1 END %2"_s.arg(column, alias);
}

// Dates are matched on whichever column cb_DateType selects; with lines the number and product
// criteria apply to the line table (alias A) directly, without lines they go to the header (alias
// B) and the product criteria are wrapped in a subquery over the lines.
void addPeriodAndProducts(SearchSpec &spec, const Kind &k, bool lines)
{
    spec.columnChoice(u"cb_DateType"_s, {u"O_DATE"_s, u"O_JUNGDATE"_s})
        .criterion(u"edt_SDate1"_s, u"B.{cb_DateType}"_s, Match::From)
        .criterion(u"edt_SDate2"_s, u"B.{cb_DateType}"_s, Match::To)
        .criterion(u"edt_ONO"_s, lines ? u"A.D_ONO"_s : u"B.O_ONO"_s, Match::StartsWith);
    if (lines) {
        spec.criterion(u"edt_GoodName"_s, u"A.D_GNAME"_s, Match::Contains).criterion(u"edt_GoodCode"_s, u"A.D_GCODE"_s, Match::Equals);
        return;
    }
    // the lines table is one of the program's own names
    const QString ofLines = u"B.O_ONO IN (SELECT D_ONO FROM %1 WHERE %2)"_s.arg(k.lines, u"%1"_s);
    spec.criterion(u"edt_GoodName"_s, u"D_GNAME"_s, Match::Contains)
        .within(ofLines)
        .criterion(u"edt_GoodCode"_s, u"D_GCODE"_s, Match::Equals)
        .within(ofLines);
}

// A choice of "1" keeps status '0', "2" keeps any other status, and any other value gives an empty
// condition.
QString outStatusCondition(const QVariant &v, Binder &, const Dialect &)
{
    return v.toString() == QLatin1String("1") ? u"B.O_OUTSTATUS = '0'"_s : v.toString() == QLatin1String("2") ? u"B.O_OUTSTATUS <> '0'"_s : QString();
}

// COALESCE makes a NULL O_PAYED count the same as an empty one, so both are matched by "1" and
// neither by "2".
QString settledCondition(const QVariant &v, Binder &, const Dialect &)
{
    return v.toString() == QLatin1String("1") ? u"COALESCE(B.O_PAYED, '') = ''"_s
         : v.toString() == QLatin1String("2") ? u"COALESCE(B.O_PAYED, '') <> ''"_s
                                              : QString();
}

// The captions that differ between a sale and an order come from HeaderCaptions as UTF-8 C
// strings; the center code and center name share one caption.
FieldSet headerFields(const QString &table, const HeaderCaptions &c)
{
    return FieldSet(table, {
        Field::code(u"O_ONO"_s, QString::fromUtf8(c.number)),
        Field::code(u"O_DNO"_s, QString::fromUtf8(c.party)),
        Field::text(u"O_DNAME"_s, QString::fromUtf8(c.partyName)),
        Field::code(u"O_ACCNO"_s, u"고객No"_s),
        Field::text(u"O_ACCNAME"_s, u"고객명"_s),
        Field::date(u"O_DATE"_s, QString::fromUtf8(c.date), QString::fromUtf8(c.dateRequired)),
        Field::date(u"O_JUNGDATE"_s, u"정산일"_s, u"정산일을 입력하세요."_s),
        Field::code(u"O_CENCODE"_s, QString::fromUtf8(c.center)),
        Field::text(u"O_CENNAME"_s, QString::fromUtf8(c.center)),
        Field::code(u"O_OFF"_s, u"구매구분"_s),
        Field::code(u"O_SELLGUBUN"_s, u"판매구분"_s),
        Field::code(u"O_ACCCHECK"_s, u"배송구분"_s),
        Field::code(u"O_PAYGUBUN"_s, u"결재유형"_s),
        Field::text(u"O_REM"_s, u"비고사항"_s),
        Field::text(u"O_RNAME"_s, u"수취인"_s),
        Field::date(u"O_RDATE"_s, u"배송일"_s),
        Field::text(u"O_RTEL"_s, u"전화"_s),
        Field::text(u"O_RHP"_s, u"핸드폰"_s),
        Field::code(u"O_RPOST"_s, u"우편번호"_s),
        Field::text(u"O_RADDR1"_s, u"주소(동)"_s),
        Field::text(u"O_RADDR2"_s, u"주소(번지)"_s),
    });
}

// The header columns write binds from the form; O_ONO is left out because write puts it first
// itself, and the totals columns are added there as well.
const QStringList &headerColumns()
{
    static const QStringList c{u"O_DNO"_s, u"O_DNAME"_s, u"O_ACCNO"_s, u"O_ACCNAME"_s, u"O_CENCODE"_s, u"O_CENNAME"_s, u"O_DATE"_s,
                               u"O_JUNGDATE"_s, u"O_RDATE"_s, u"O_RNAME"_s, u"O_RTEL"_s, u"O_RHP"_s, u"O_RPOST"_s, u"O_RADDR1"_s,
                               u"O_RADDR2"_s, u"O_REM"_s, u"O_OFF"_s, u"O_SELLGUBUN"_s, u"O_ACCCHECK"_s, u"O_PAYGUBUN"_s};
    return c;
}

// Returns false with header and row untouched when no header has the number. Besides the form
// fields it keeps the trimmed O_ONO, the three state columns O_USE, O_OUTSTATUS and O_PAYED, and
// the audit stamps under prefix O_; a non-null row also gets every column of the record keyed by
// its upper-case name.
bool loadHeader(const Connection &c, const Kind &k, const FieldSet &fields, const QString &no, Record &header, QVariantMap *row)
{
    // the table is one of the program's own names
    QSqlQuery q = c.exec(u"SELECT * FROM %1 WHERE O_ONO = :CODE"_s.arg(k.header), {{u":CODE"_s, no}});
    if (!q.next())
        return false;
    const QSqlRecord rec = q.record();
    header = fields.read(rec);
    header.insert(u"O_ONO"_s, v(q, "O_ONO").trimmed());
    for (const char *extra : {"O_USE", "O_OUTSTATUS", "O_PAYED"})
        header.insert(QString::fromUtf8(extra), v(q, extra));
    readAudit(rec, u"O_"_s, header);
    if (row)
        for (int i = 0; i < rec.count(); ++i)
            row->insert(rec.fieldName(i).toUpper(), q.value(i));
    return true;
}

// At most one check is returned: with O_ACCCHECK "2" the recipient and both address parts are
// checked first, then the first failing required field, then the first failing format.
Checks deliveryChecks(const FieldSet &fields, const Record &r)
{
    if (text(r, u"O_ACCCHECK"_s) == QLatin1String("2")) {
        if (text(r, u"O_RNAME"_s).isEmpty())
            return {Check::refuse(u"인수자를 입력하세요."_s, u"O_RNAME"_s)};
        if (text(r, u"O_RADDR1"_s).isEmpty() || text(r, u"O_RADDR2"_s).isEmpty())
            return {Check::refuse(u"배달 주소를 입력하세요."_s, u"O_RADDR1"_s)};
    }
    if (const Checks f = fields.requiredChecks(r); !f.isEmpty())
        return {f.first()};
    if (const Checks f = fields.formatChecks(r); !f.isEmpty())
        return {f.first()};
    return {};
}

// The tier key "1" to "5" picks tiers[0] to tiers[4], e.g. "3" reads tiers[2]; a key that is not a
// number or is out of range prices the line at 0.
double Line::priceOf(const QString &tier) const
{
    bool ok = false;
    const int t = tier.toInt(&ok);
    return ok && t >= 1 && t <= 5 ? tiers[t - 1] : 0.0;
}

// Sums amount, pv times qty and bv times qty over all lines; only lines with a product code and
// vatyn "Y" add to the taxable amount.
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
    // paid is taken as given, not as cash plus bank plus card; with amount 50,000, fee 3,000 and
    // paid 40,000 the balance is 13,000.
    t.rest = t.amount + deliveryFee - t.paid;
    // One flag character each for cash, bank and card, in that order: cash 0, bank 5,000 and card
    // 1,000 give "011".
    t.payType = QString(t.cash > 0 ? QLatin1Char('1') : QLatin1Char('0')) + (t.bank > 0 ? QLatin1Char('1') : QLatin1Char('0'))
        + (t.card > 0 ? QLatin1Char('1') : QLatin1Char('0'));
    return t;
}

// The stripped day loses its first two characters and keeps the next six, then the counter follows
// padded to four digits, e.g. counter 37 ends the number in 0037.
QString number(const QString &date, int counter)
{
    const QString day = Helpers::StripDateSeparators(date);
    return day.mid(2, 6) + Helpers::ZeroPad(counter, 4);
}

// Four digits a day: the numbers of a day sort as they were made, and the
// day's largest is its last. The 10,000th document of a day is refused.
constexpr int kPerDay = 9999;

// Asks NextVoucherNo with its last argument false where drawNumber passes true, and answers an
// empty string instead of throwing once the day is past kPerDay.
QString previewNumber(const Connection &c, const Kind &k, const QString &date)
{
    const QString day = Helpers::StripDateSeparators(date).mid(2, 6);
    const int n = Services::NextVoucherNo(c, k.voucher, day, false);
    return n > kPerDay ? QString() : number(date, n);
}

// The number for a document being saved; a counter past 9,999 stops the save with Refused.
QString drawNumber(const Connection &c, const Kind &k, const QString &date)
{
    const QString day = Helpers::StripDateSeparators(date).mid(2, 6);
    const int n = Services::NextVoucherNo(c, k.voucher, day, true);
    if (n > kPerDay)
        throw Refused(u"%1No가 모두 사용되었습니다. 하루에 9,999건까지 등록할 수 있습니다. [%2]"_s.arg(k.noun, date));
    return number(date, n);
}

// One more than the serial of the line before row; row 0, or a row further than one past the list,
// gives 1. E.g. row 3 with lines[2].serial 7 gives 8.
int nextSerial(const QList<Line> &lines, int row)
{
    return row > 0 && row - 1 < lines.size() ? lines.at(row - 1).serial + 1 : 1;
}

// An unknown code gives a default Line with an empty code. Tiers 3 and up come through the aliases
// G_PRICE3X to G_PRICE5X: the product's own prices without a center, or the center's price from
// SSMOT_PRICE wherever that is not NULL.
Line lineFromProduct(const Connection &c, const Kind &k, const QString &code, const QString &tier, const QString &center)
{
    Line l;
    QSqlQuery q = center.isEmpty()
        ? c.exec(u"SELECT A.*, A.G_PRICE3 G_PRICE3X, A.G_PRICE4 G_PRICE4X, A.G_PRICE5 G_PRICE5X FROM SSMOT A WHERE G_PCODE = :CD"_s,
                 {{u":CD"_s, code}})
        : c.exec(u"SELECT A.*, CASE WHEN B.P_PRICE3 IS NULL THEN A.G_PRICE3 ELSE B.P_PRICE3 END G_PRICE3X, "
                   "CASE WHEN B.P_PRICE4 IS NULL THEN A.G_PRICE4 ELSE B.P_PRICE4 END G_PRICE4X, "
                   "CASE WHEN B.P_PRICE5 IS NULL THEN A.G_PRICE5 ELSE B.P_PRICE5 END G_PRICE5X "
                   "FROM SSMOT A LEFT JOIN SSMOT_PRICE B ON (A.G_PCODE = B.P_CODE AND B.P_CENTER = :P_CENTER) WHERE A.G_PCODE = :CD"_s,
                 {{u":CD"_s, code}, {u":P_CENTER"_s, center}});
    if (!q.next())
        return l;
    l.code = v(q, "G_PCODE");
    l.name = v(q, "G_NAME");
    l.vatyn = v(q, "G_VATYN");
    l.pv = q.value(u"G_PV"_s).toDouble();
    l.bv = q.value(u"G_BV"_s).toDouble();
    // Only k.tiers prices are read, tiers 1 and 2 always from the product itself; reprice then
    // sets the line price for the given tier.
    for (int t = 0; t < k.tiers; ++t)
        l.tiers[t] = q.value(t < 2 ? u"G_PRICE%1"_s.arg(t + 1) : u"G_PRICE%1X"_s.arg(t + 1)).toDouble();
    l.deliCheck = v(q, "G_DELICHECK");
    l.reprice(tier);
    return l;
}

// Returns an empty string on success and the refusal otherwise; the fraction is cut toward zero,
// so "2.7" gives 2, "-3" is accepted, and "0.4" becomes 0 and is refused, as is anything above the
// qint32 range. qty is written only on success.
QString quantityRefusal(const QString &typed, qint64 *qty)
{
    const QString refusal = u"수량을 정확히 입력하세요."_s;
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

// Built once; its format checks are what addressChecks applies to each line's own delivery
// address.
const FieldSet &addressFields()
{
    static const FieldSet f(u"SSODTADDR"_s, {Field::code(u"SD_RPOST"_s, u"우편번호"_s), Field::text(u"SD_RADDR1"_s, u"주소(동)"_s),
                                             Field::text(u"SD_RADDR2"_s, u"주소(번지)"_s), Field::text(u"SD_RTEL"_s, u"전화번호"_s),
                                             Field::text(u"SD_RHP"_s, u"핸드폰"_s), Field::text(u"SD_RNAME"_s, u"수취인"_s),
                                             Field::date(u"SD_RDATE"_s, u"배 송 일"_s)});
    return f;
}

// Keys an Address by its SD_ column names so the field set above can check it; addressOf reads the
// same keys back in Address's field order.
Record addressRecord(const Address &a)
{
    return {{u"SD_RDATE"_s, a.rdate}, {u"SD_RNAME"_s, a.rname}, {u"SD_RTEL"_s, a.rtel}, {u"SD_RHP"_s, a.rhp},
            {u"SD_RPOST"_s, a.rpost}, {u"SD_RADDR1"_s, a.raddr1}, {u"SD_RADDR2"_s, a.raddr2}};
}

Address addressOf(const Record &r)
{
    return {text(r, u"SD_RDATE"_s), text(r, u"SD_RNAME"_s), text(r, u"SD_RTEL"_s), text(r, u"SD_RHP"_s),
            text(r, u"SD_RPOST"_s), text(r, u"SD_RADDR1"_s), text(r, u"SD_RADDR2"_s)};
}

// One row per line in serial order, with the names of its style group 1 and group 2 from SSMOT_ST
// and its own address joined through D_ONOSN = SD_NO.
QList<Line> loadLines(const Connection &c, const Kind &k, const QString &no)
{
    QList<Line> lines;
    // table names are the program's own
    QSqlQuery l = c.exec(u"SELECT A.*, B.PS_NAME D_TYPE1NM, C.PS_NAME D_TYPE2NM, D.SD_RDATE, D.SD_RNAME, D.SD_RTEL, D.SD_RHP, D.SD_RPOST, "
                           "D.SD_RADDR1, D.SD_RADDR2 FROM %1 A "
                           "LEFT JOIN SSMOT_ST B ON (A.D_GCODE = B.PS_PCODE AND B.PS_STGRP = '1' AND A.D_TYPE1 = B.PS_CODE) "
                           "LEFT JOIN SSMOT_ST C ON (A.D_GCODE = C.PS_PCODE AND C.PS_STGRP = '2' AND A.D_TYPE2 = C.PS_CODE) "
                           "LEFT JOIN %2 D ON (A.D_ONOSN = D.SD_NO) WHERE A.D_ONO = :CD ORDER BY A.D_SERIALNO"_s
                             .arg(k.lines, k.addresses),
                         {{u":CD"_s, no}});
    while (l.next()) {
        Line line;
        line.serial = l.value(u"D_SERIALNO"_s).toInt();
        line.code = v(l, "D_GCODE");
        line.name = v(l, "D_GNAME");
        line.vatyn = v(l, "D_VATYN");
        line.type1 = v(l, "D_TYPE1");
        line.type2 = v(l, "D_TYPE2");
        line.type1Name = v(l, "D_TYPE1NM");
        line.type2Name = v(l, "D_TYPE2NM");
        line.deliCheck = v(l, "D_DELICHECK");
        line.qty = l.value(u"D_QTY"_s).toLongLong();
        line.price = l.value(u"D_PRICE"_s).toDouble();
        line.pv = l.value(u"D_PV"_s).toDouble();
        line.bv = l.value(u"D_BV"_s).toDouble();
        // Only the kind's tier count of D_PRICE columns is read: four for a sale, five for an
        // order.
        for (int t = 0; t < k.tiers; ++t)
            line.tiers[t] = l.value(u"D_PRICE"_s + QString::number(t + 1)).toDouble();
        line.gqty = l.value(u"D_GQTY"_s).toLongLong();
        line.oqty = l.value(u"D_OQTY"_s).toLongLong();
        line.cqty = l.value(u"D_CQTY"_s).toLongLong();
        line.dqty = l.value(u"D_DQTY"_s).toLongLong();
        line.bqty = l.value(u"D_BQTY"_s).toLongLong();
        line.outDate = v(l, "D_OUTDATE");
        line.cDate = v(l, "D_CDATE");
        line.outStatus = v(l, "D_OUTSTATUS");
        // A line keeps a delivery address only when SD_RADDR1 is not empty; its date is shown in
        // display form through date().
        if (!v(l, "SD_RADDR1").isEmpty())
            line.address = Address{date(l, "SD_RDATE"), v(l, "SD_RNAME"), v(l, "SD_RTEL"), v(l, "SD_RHP"),
                                   v(l, "SD_RPOST"), v(l, "SD_RADDR1"), v(l, "SD_RADDR2")};
        lines << line;
    }
    return lines;
}

// Only the first line is required to carry a product; after that, any line with a product but
// quantity 0 is refused.
Checks productChecks(const QList<Line> &lines)
{
    if (lines.isEmpty() || lines.first().code.isEmpty())
        return {Check::refuse(u"상품을 입력하세요."_s, u"LINES"_s)};
    for (const Line &l : lines)
        if (l.hasProduct() && l.qty == 0)
            return {Check::refuse(u"수량을 정확히 입력하세요."_s, u"LINES"_s)};
    return {};
}

// Lines without a product or without an address of their own are skipped; the first format failure
// is reported with the line's serial in front.
Checks addressChecks(const QList<Line> &lines)
{
    for (const Line &l : lines) {
        if (l.address.isEmpty() || !l.hasProduct())
            continue;
        if (const Checks f = addressFields().formatChecks(addressRecord(l.address)); !f.isEmpty())
            return {Check::refuse(QString::number(l.serial) + u"번 상품의 배송지: "_s + f.first().message, u"LINES"_s)};
    }
    return {};
}

// Run before write when a stored document is changed; it throws SaveRefused when the header is
// gone, approved, or when the movements of any stored line differ from those on screen.
void holdForModify(Connection &c, const Kind &k, const QString &no, const QList<Line> &shown)
{
    const Params key{{u":O"_s, no}};
    // The document as another workstation may have left it: held, then compared.
    saveStep(u"수정 실패"_s, [&] {
        // The UPDATE sets O_ONO to itself, so the row is written and held by the database while
        // the checks run; zero rows means another workstation deleted it.
        if (c.execKept(u"UPDATE %1 SET O_ONO = O_ONO WHERE O_ONO = :O"_s.arg(k.header), key) == 0)
            throw SaveRefused(k.goneMessage(no));
    });
    // O_USE "1" is the approved state that refuses any change.
    if (c.scalar(u"SELECT O_USE FROM %1 WHERE O_ONO = :O"_s.arg(k.header), key).toString() == QLatin1String("1"))
        throw SaveRefused(k.approvedMessage());
    QHash<int, Movement> stored;
    QSqlQuery m = c.exec(u"SELECT D_SERIALNO, D_GQTY, D_OQTY, D_CQTY, D_DQTY, D_BQTY FROM %1 WHERE D_ONO = :O"_s.arg(k.lines), key);
    while (m.next())
        stored.insert(m.value(0).toInt(), Movement{m.value(1).toLongLong(), m.value(2).toLongLong(), m.value(3).toLongLong(),
                                                   m.value(4).toLongLong(), m.value(5).toLongLong()});
    // The query is finished before the comparison so nothing stays open on the connection.
    m.finish();
    QHash<int, Movement> lines;
    for (const Line &l : shown)
        if (l.hasProduct())
            lines.insert(l.serial, Movement{l.gqty, l.oqty, l.cqty, l.dqty, l.bqty});
    const Movement none{0, 0, 0, 0, 0};
    // A stored serial passes when the screen has the same five movements, or when the screen lost
    // that line and all its stored movements are zero; e.g. stored oqty 5 against 0 on screen
    // refuses. Lines only on screen are not compared.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (lines.value(it.key(), none) == it.value())
            continue;
        if (!lines.contains(it.key()) && it.value() == none)
            continue;
        throw SaveRefused(k.movedMessage());
    }
}

// Writes the header first, so an update that finds no row stops before any line is touched; then
// all stored lines and addresses of the number are deleted and the lines with a product are
// inserted again.
void write(Connection &c, const Kind &k, const FieldSet &fields, const QStringList &columns, const Record &header, const QString &no,
           const QList<Line> &lines, const Totals &t, double deliveryFee, bool isNew, const QString &userNo)
{
    // Insert and update steps report under this name; the delete steps always report as 삭제 실패.
    const QString failed = isNew ? u"등록 실패"_s : u"수정 실패"_s;
    Params p = fields.bind(header, columns);
    p.insert(u":O_ONO"_s, no);
    p.insert(u":O_VAT"_s, t.vat);
    p.insert(u":O_PRICE"_s, t.price);
    p.insert(u":O_AMOUNT"_s, t.amount);
    p.insert(u":O_DELIAMT"_s, deliveryFee);
    p.insert(u":O_PV"_s, t.pv);
    p.insert(u":O_BV"_s, t.bv);
    p.insert(u":O_REST"_s, t.rest);
    p.insert(u":O_CASH"_s, t.cash);
    p.insert(u":O_BAMOUNT"_s, t.bank);
    p.insert(u":O_CAMOUNT"_s, t.card);
    p.insert(u":O_PAYTYPE"_s, t.payType);
    p.insert(u":O_IUSER"_s, userNo);
    const QStringList written = QStringList{u"O_ONO"_s} + columns
        + QStringList{u"O_VAT"_s, u"O_PRICE"_s, u"O_AMOUNT"_s, u"O_DELIAMT"_s, u"O_PV"_s, u"O_BV"_s, u"O_REST"_s, u"O_CASH"_s, u"O_BAMOUNT"_s,
                      u"O_CAMOUNT"_s, u"O_PAYTYPE"_s};
    const QString now = c.dialect().now();
    saveStep(failed, [&] {
        if (isNew)
            c.execKept(FieldSet(k.header, {}).insertSql(written + QStringList{u"O_IUSER"_s}, {{u"O_IDATE"_s, now}}), p);
        else if (c.execKept(FieldSet(k.header, {}).updateSql(written, {u"O_ONO"_s}, {{u"O_UUSER"_s, u":O_IUSER"_s}, {u"O_UDATE"_s, now}}), p) != 1)
            throw SaveRefused(k.goneMessage(no));
    });

    const Params key{{u":CD"_s, no}};
    saveStep(u"삭제 실패"_s, [&] { c.execKept(u"DELETE FROM %1 WHERE D_ONO = :CD"_s.arg(k.lines), key); });
    QString tierColumns, tierValues;
    for (int t = 1; t <= k.tiers; ++t) {
        tierColumns += u", D_PRICE%1"_s.arg(t);
        tierValues += u", :D_PRICE%1"_s.arg(t);
    }
    const QString insertLine = u"INSERT INTO %1 (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_VATYN, D_QTY, D_PV, D_BV, D_PRICE, D_AMOUNT"_s
                                   .arg(k.lines)
        + tierColumns
        + u", D_CDATE, D_OUTDATE, D_GQTY, D_CQTY, D_DQTY, D_BQTY, D_OQTY, D_OUTSTATUS, D_DELICHECK, D_TYPE1, D_TYPE2) VALUES (:D_ONO, "
            ":D_SERIALNO, :D_ONOSN, :D_GCODE, :D_GNAME, :D_VATYN, :D_QTY, :D_PV, :D_BV, :D_PRICE, :D_AMOUNT"_s
        + tierValues
        + u", :D_CDATE, :D_OUTDATE, :D_GQTY, :D_CQTY, :D_DQTY, :D_BQTY, :D_OQTY, :D_OUTSTATUS, :D_DELICHECK, :D_TYPE1, :D_TYPE2)"_s;
    saveStep(failed, [&] {
        QList<Params> each;
        for (const Line &l : lines) {
            if (!l.hasProduct())
                continue;
            Params lp{{u":D_ONO"_s, no},
                      {u":D_SERIALNO"_s, l.serial},
                      {u":D_ONOSN"_s, no + Helpers::ZeroPad(l.serial, 2)},
                      {u":D_GCODE"_s, l.code},
                      {u":D_GNAME"_s, l.name},
                      {u":D_VATYN"_s, l.vatyn},
                      {u":D_QTY"_s, l.qty},
                      {u":D_PV"_s, l.pv},
                      {u":D_BV"_s, l.bv},
                      {u":D_PRICE"_s, l.price},
                      {u":D_AMOUNT"_s, l.amount()},
                      {u":D_CDATE"_s, l.cDate},
                      {u":D_OUTDATE"_s, l.outDate},
                      {u":D_GQTY"_s, l.gqty},
                      {u":D_CQTY"_s, l.cqty},
                      {u":D_DQTY"_s, l.dqty},
                      {u":D_BQTY"_s, l.bqty},
                      {u":D_OQTY"_s, l.oqty},
                      {u":D_OUTSTATUS"_s, l.outStatus},
                      {u":D_DELICHECK"_s, l.deliCheck},
                      {u":D_TYPE1"_s, l.type1},
                      {u":D_TYPE2"_s, l.type2}};
            for (int t = 0; t < k.tiers; ++t)
                lp.insert(u":D_PRICE"_s + QString::number(t + 1), l.tiers[t]);
            each << lp;
        }
        c.execKeptEach(insertLine, each);
    });
    // Addresses are replaced only after the line inserts succeed, and only for lines that have
    // both a product and an address.
    saveStep(u"삭제 실패"_s, [&] { c.execKept(u"DELETE FROM %1 WHERE SD_ONO = :CD"_s.arg(k.addresses), key); });
    saveStep(failed, [&] {
        QList<Params> each;
        for (const Line &l : lines) {
            if (!l.hasProduct() || l.address.isEmpty())
                continue;
            const Address &a = l.address;
            each << Params{{u":SD_ONO"_s, no},
                        {u":SD_NO"_s, no + Helpers::ZeroPad(l.serial, 2)},
                        {u":SD_RDATE"_s, Helpers::StripDateSeparators(a.rdate)},
                        {u":SD_RNAME"_s, a.rname},
                        {u":SD_RTEL"_s, a.rtel},
                        {u":SD_RHP"_s, a.rhp},
                        {u":SD_RPOST"_s, a.rpost},
                        {u":SD_RADDR1"_s, a.raddr1},
                        {u":SD_RADDR2"_s, a.raddr2},
                        {u":SD_EQUAL"_s, u""_s}};
        }
        c.execKeptEach(u"INSERT INTO %1 (SD_ONO, SD_NO, SD_RDATE, SD_RNAME, SD_RTEL, SD_RHP, SD_RPOST, SD_RADDR1, SD_RADDR2, SD_EQUAL) "
                         "VALUES (:SD_ONO, :SD_NO, :SD_RDATE, :SD_RNAME, :SD_RTEL, :SD_RHP, :SD_RPOST, :SD_RADDR1, :SD_RADDR2, :SD_EQUAL)"_s
                           .arg(k.addresses),
                       each);
    });
}

// No refusal and *running false when the document is not settled. Status "0" for the settled week
// refuses; any other status value sets *running and returns no refusal, leaving the caller to ask
// runningSettlementQuestion.
QString settlementRefusal(const Connection &c, const QString &payed, bool *running)
{
    if (running)
        *running = false;
    if (payed.isEmpty())
        return {};
    const QVariant status = c.scalar(u"SELECT SU_STATUS FROM SU_STATUS WHERE SU_WEEK = :SU_WEEK AND SU_ISWEEK = :SU_ISWEEK"_s,
                                     {{u":SU_WEEK"_s, payed}, {u":SU_ISWEEK"_s, u"M"_s}});
    if (status.toString() == QLatin1String("0"))
        return u"정산에 반영이 되어서 삭제할수 없습니다."_s;
    if (running)
        *running = true;
    return {};
}

QString runningSettlementQuestion() { return u"정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?"_s; }

// The order of these names fixes the column numbers that data, flags and the grid's columns all
// use; columns 11 and 12 are pv and bv times the quantity.
QStringList LinesModel::fieldNames()
{
    return {u"D_SERIALNO"_s, u"D_GCODE"_s, u"D_GNAME"_s, u"D_QTY"_s, u"D_PRICE"_s, u"D_AMOUNT"_s, u"D_PV"_s, u"D_BV"_s,
            u"D_TYPE1NM"_s, u"D_TYPE2NM"_s, u"SD_RADDR1"_s, u"D_PVSUM"_s, u"D_BVSUM"_s};
}

// A full reset, so views drop any selection or editor on the old rows.
void LinesModel::setLines(QList<Line> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

// A row outside the list is ignored; the whole row is reported changed because amount and sums
// depend on every field.
void LinesModel::setLine(int row, const Line &line)
{
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines[row] = line;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Returns the index of the new empty row, which is always the last one.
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

// Every line with a product takes its price from the current basis() tier; the amount follows from
// the new price.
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

// A flat table: no index has children.
int LinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }
int LinesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(fieldNames().size()); }

// Only the display and edit roles are answered, with the same values.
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

// Only the code (column 1) and the quantity (column 3) are written; the code is just trimmed here,
// with no product look-up.
bool LinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Line &l = m_lines[index.row()];
    if (index.column() == 1) {
        l.code = value.toString().trimmed();
    } else if (index.column() == 3) {
        // The quantity is cut toward zero, e.g. 2.9 becomes 2, then the line is priced again at
        // the current tier.
        l.qty = qint64(std::trunc(value.toDouble()));
        l.reprice(basis());
    } else {
        return false;
    }
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

// Answers the field name for both UserRole and DisplayRole; a section past the list gives an empty
// string.
QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::UserRole && role != Qt::DisplayRole))
        return {};
    return fieldNames().value(section);
}

Qt::ItemFlags LinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The line lock: a line with movements keeps its product, quantity,
    // styles and address; those cells do not even take the cursor.
    const int c = index.column();
    const bool guarded = c == 1 || c == 3 || c == 8 || c == 9 || c == 10;
    if (guarded && locked(index.row()))
        return f & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Outside the lock only the code and the quantity can be edited; every other column only shows
    // values.
    if (c == 1 || c == 3)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace Document
