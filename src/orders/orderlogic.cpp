/*
 * Builds the SQL and database steps behind center orders: the two order searches, the statements
 * for one order's lines and payments, the order kind a center's history gives, and the load,
 * check, save, delete and approval steps. Most of the work goes to the shared Document helpers,
 * with Document::order() describing this document, so what is specific here is column names,
 * conditions and the order of steps. save and remove expect the caller's transaction and hold the
 * ORDER_M row before they check or write. afterSave, fillStatements and clearBuffer each open a
 * transaction of their own. fillStatements and clearBuffer work on the PRN_BUFFER rows of one key.
 */
#include "orders/orderlogic.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "products/productrules.h"
#include "sales/salebatchlogic.h"
#include "server/procedures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

using namespace Qt::StringLiterals;

namespace OrderLogic {

namespace {
// Reads a named column of the current row as text through Helpers::VarToText, so the query must
// already sit on a row.
QString v(const QSqlQuery &q, const char *column) { return Helpers::VarToText(q.value(QString::fromUtf8(column))); }

// Sums the five movement quantities over an order's lines; COALESCE turns the NULL that SUM gives
// for an order without lines into 0, so deleteRefusal and withdraw treat such an order as unmoved.
const char *const movementSum = "COALESCE(SUM(D_GQTY + D_BQTY + D_CQTY + D_DQTY + D_OQTY), 0)";
} // namespace

// Lines gives one row per ORDER_D line joined to its header, with C_OWN pulled into the derived
// table B; Approval gives one row per ORDER_M header with CHK preset to 'N'. Both then receive the
// same period, product, center and status criteria, and differ only in the alias that carries
// C_OWN and in their sort keys.
SearchSpec searchSpec(OrderSearch kind)
{
    const bool lines = kind == OrderSearch::Lines;
    QString select;
    if (lines) {
        // The CASE columns turn O_USE, O_OUTSTATUS and O_OFF codes into labels, and any code they
        // do not list passes through unchanged; PV and BV are per-unit values multiplied by D_QTY
        // into line totals.
        select = u"SELECT A.D_ONO, A.D_SERIALNO, B.O_ACCNO, B.O_ACCNAME, B.O_DNO, B.O_DNAME, B.C_OWN, B.O_CENCODE, B.O_CENNAME, B.O_PAYED, "
                   "B.O_DATE, B.O_JUNGDATE, B.O_OKID, B.O_IDATE, B.O_IUSER, A.D_GCODE, "_s
            + StyledProductName::expression(u"A"_s)
            + u", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_OUTDATE, A.D_CDATE, A.D_CQTY, A.D_DQTY, "
                "A.D_BQTY, A.D_OQTY, "
                "CASE B.O_USE WHEN '1' THEN '승인' WHEN '0' THEN '' ELSE B.O_USE END O_USENM, "
                "CASE B.O_OUTSTATUS WHEN '1' THEN '입금' ELSE '' END O_OUTSTATUSNM, "_s
            + Document::deliveryNamesColumn()
            + u", CASE B.O_OFF WHEN '0' THEN '오프라인' WHEN '1' THEN '온라인' WHEN '2' THEN '전화주문' ELSE B.O_OFF END O_OFFNM, "_s
            + Document::kindNamesColumn()
            + u" FROM ORDER_D A LEFT JOIN (SELECT B1.*, B2.C_OWN FROM ORDER_M B1 LEFT JOIN CENTER B2 ON (B1.O_DNO = B2.C_CODE)) B "
                "ON (A.D_ONO = B.O_ONO) "_s
            + StyledProductName::joins(u"A"_s);
    } else {
        // PAYAMT counts each NULL payment column as 0, so an order with cash 10000 and no bank or
        // card entry shows 10000 rather than NULL.
        select = u"SELECT 'N' CHK, B.O_ONO, B.O_ACCNO, B.O_ACCNAME, B.O_DNO, B.O_DNAME, B.O_CENCODE, B.O_CENNAME, C.C_OWN, B.O_PAYED, "
                   "B.O_DATE, B.O_JUNGDATE, B.O_USE, B.O_USEDATE, B.O_AMOUNT, B.O_REST, "
                   "COALESCE(B.O_CASH, 0) + COALESCE(B.O_BAMOUNT, 0) + COALESCE(B.O_CAMOUNT, 0) PAYAMT, "
                   "CASE B.O_USE WHEN '1' THEN 'Y' WHEN '0' THEN '' ELSE B.O_USE END O_USENM, "
                   "CASE B.O_OUTSTATUS WHEN '1' THEN 'Y' ELSE '' END O_OUTSTATUSNM, "_s
            + Document::deliveryNamesColumn() + u", "_s + Document::kindNamesColumn()
            + u" FROM ORDER_M B LEFT JOIN CENTER C ON (B.O_DNO = C.C_CODE)"_s;
    }
    SearchSpec spec(select);
    // The lines flag tells the shared helper whether product criteria filter line rows directly or
    // select headers that have such a line.
    Document::addPeriodAndProducts(spec, Document::order(), lines);
    // C_OWN lives in alias B for the line query but in alias C for the header query, so the column
    // has to follow the kind.
    spec.criterion(u"edt_Own"_s, lines ? u"B.C_OWN"_s : u"C.C_OWN"_s, Match::Contains)
        .criterion(u"edt_CenterName"_s, u"B.O_CENNAME"_s, Match::Contains)
        .criterion(u"edt_CenterNo"_s, u"B.O_CENCODE"_s, Match::Equals);
    spec.criterion(u"cb_Center"_s, u"B.O_CENCODE"_s, Match::Equals)
        .criterion(u"cb_SaleGubun"_s, u"B.O_SELLGUBUN"_s, Match::Equals)
        .criterion(u"cb_Use"_s, u"B.O_USE"_s, Match::Equals)
        .custom(u"cb_OutStatus"_s, &Document::outStatusCondition)
        .custom(u"cb_Payed"_s, &Document::settledCondition)
        .scopeCenter(u"B.O_CENCODE"_s);
    // Sort key "1" puts the newest order number first and "2" groups by center name; the line
    // variant adds A.D_ONOSN so that the lines of one order keep their sequence.
    if (lines)
        spec.sorts(u"cb_Sort"_s, {{u"1"_s, u"A.D_ONO DESC, A.D_ONOSN"_s}, {u"2"_s, u"B.O_CENNAME, A.D_ONOSN"_s}});
    else
        spec.sorts(u"cb_Sort"_s, {{u"1"_s, u"B.O_ONO DESC"_s}, {u"2"_s, u"B.O_CENNAME, B.O_ONO DESC"_s}});
    return spec;
}

// Same line columns as the Lines search, limited to one order and ordered by D_SERIALNO.
Statement linesStatement(const QString &ono)
{
    return {u"SELECT A.D_ONO, A.D_SERIALNO, A.D_GCODE, "_s + StyledProductName::expression(u"A"_s)
                + u", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_CQTY, A.D_DQTY, A.D_BQTY, "
                    "A.D_OQTY FROM ORDER_D A "_s
                + StyledProductName::joins(u"A"_s) + u" WHERE A.D_ONO = :ONO ORDER BY A.D_SERIALNO"_s,
            {{u":ONO"_s, ono}}};
}

// Payment rows in C_SEQ order; C_TYPE codes '1' to '4' become labels and other codes pass through,
// and the LEFT JOINs keep a payment whose bank, card or 구분 code has no match, with that name
// column NULL.
Statement paymentsStatement(const QString &ono)
{
    return {u"SELECT A.*, CASE WHEN C_TYPE = '1' THEN '현금' WHEN C_TYPE = '2' THEN '은행' WHEN C_TYPE = '3' THEN '카드' "
              "WHEN C_TYPE = '4' THEN '선수' ELSE C_TYPE END C_TYPENM, B.B_NAME BANKNM, C.C_NAME CARDNM, D.Q_KNAME C_GUBUNNM "
              "FROM ORDER_PAY A LEFT JOIN BANK B ON (A.C_BANKCD = B.B_CODE) LEFT JOIN CARDCODE C ON (A.C_CARDCD = C.C_CODE) "
              "LEFT JOIN TETCCOD D ON (A.C_GUBUN = D.Q_CODE AND D.Q_GCODE = '52') WHERE A.C_ONO = :CD ORDER BY C_SEQ"_s,
            {{u":CD"_s, ono}}};
}

// Built on the first call as a function-local static and shared by load, check and save; the list
// gives the shared builder its labels and the empty-date message.
const FieldSet &fields()
{
    static const FieldSet f = Document::headerFields(u"ORDER_M"_s, {"주문No", "센터No", "센터명", "주문일", "주문일을 입력하세요.", "센터"});
    return f;
}

// The paid total is the sum of the three amounts, e.g. cash 10000, bank 0 and card 5000 give
// 15000.
Totals totals(const Order &o) { return Document::totals(o.lines, o.deliveryFee, o.cash, o.bank, o.card, o.cash + o.bank + o.card); }

// Only kind "2" maps to tier "3"; every other value, including "1" and an empty string, maps to
// "4".
QString tierOfKind(const QString &sellGubun) { return sellGubun == QLatin1String("2") ? u"3"_s : u"4"_s; }

// The tests run in order and the first hit decides. No center row gives "1". An opening date that
// sorts as text before the cutoff gives "2", which relies on YYYYMMDD form, and an empty date
// skips this test. Next comes the PV total of the center's C_PNO, and last any earlier order of
// the center.
QString kindFor(const Connection &c, const QString &center, const QString &jungDate)
{
    // Index 0 is C_ODATE and index 1 is C_PNO; both are read positionally below.
    const QVariantList ct = c.rowKept(u"SELECT C_ODATE, C_PNO FROM CENTER WHERE C_CODE = :CD"_s, {{u":CD"_s, center}});
    if (ct.isEmpty())
        return u"1"_s;
    const QString opened = Helpers::VarToText(ct.value(0));
    if (!opened.isEmpty() && opened < QLatin1String("20101001"))
        return u"2"_s;
    // Only approved rows (O_USE '1') settled strictly before jungDate count; when there are none
    // the SUM is NULL and converts to 0.
    const double pv = c.scalar(u"SELECT SUM(O_PV) O_PV FROM SSOMT WHERE O_USE = '1' AND O_JUNGDATE < :JDATE AND O_DNO = :O_DNO"_s,
                               {{u":JDATE"_s, jungDate}, {u":O_DNO"_s, Helpers::VarToText(ct.value(1))}})
                          .toDouble();
    // The fraction is dropped before comparing: 1499.9 becomes 1499 and stays "1", while 1500.2
    // becomes 1500 and gives "2".
    if (std::trunc(pv) >= 1500)
        return u"2"_s;
    if (c.scalar(u"SELECT COUNT(*) CNT FROM ORDER_M WHERE O_JUNGDATE < :JDATE AND O_CENCODE = :CD"_s,
                 {{u":JDATE"_s, jungDate}, {u":CD"_s, center}})
            .toInt()
        > 0)
        return u"2"_s;
    return u"1"_s;
}

// Writes the same code and name into both the O_DNO/O_DNAME pair and the O_CENCODE/O_CENNAME pair,
// so check finds both filled. When no center row exists it returns false and h is left as it was.
bool applyCenter(const Connection &c, const QString &center, Record &h)
{
    QSqlQuery q = c.exec(u"SELECT * FROM CENTER WHERE C_CODE = :CD"_s, {{u":CD"_s, center}});
    if (!q.next())
        return false;
    const QString code = v(q, "C_CODE"), name = v(q, "C_NAME");
    h.insert(u"O_DNO"_s, code);
    h.insert(u"O_DNAME"_s, name);
    h.insert(u"O_CENCODE"_s, code);
    h.insert(u"O_CENNAME"_s, name);
    h.insert(u"O_RTEL"_s, v(q, "C_TEL"));
    h.insert(u"O_RHP"_s, v(q, "C_HP"));
    h.insert(u"O_RPOST"_s, v(q, "C_ZIPCODE"));
    h.insert(u"O_RADDR1"_s, v(q, "C_ADDR1"));
    h.insert(u"O_RADDR2"_s, v(q, "C_ADDR2"));
    h.insert(u"O_RNAME"_s, v(q, "C_OWN"));
    // Copies O_DATE from h, so the order date must be set before a center is applied.
    h.insert(u"O_RDATE"_s, text(h, u"O_DATE"_s));
    // Releases this result before kindFor runs its own queries on the same connection.
    q.finish();
    // kindFor compares YYYYMMDD text, so the separators of the dialog's YYYY/MM/DD date are
    // stripped first.
    const QString kind = kindFor(c, code, Helpers::StripDateSeparators(text(h, u"O_JUNGDATE"_s)));
    h.insert(u"O_SELLGUBUN"_s, kind);
    h.insert(u"O_PAYGUBUN"_s, tierOfKind(kind));
    return true;
}

QString previewNumber(const Connection &c, const QString &date) { return Document::previewNumber(c, Document::order(), date); }

// An empty number returns false without querying.
bool exists(const Connection &c, const QString &ono)
{
    return !ono.isEmpty() && c.scalar(u"SELECT COUNT(*) FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).toInt() > 0;
}

// When loadHeader finds nothing, the Order comes back with its default header, zero amounts and no
// lines; row supplies the stored money columns that fields() does not cover.
Order load(const Connection &c, const QString &ono)
{
    Order o;
    QVariantMap row;
    if (!Document::loadHeader(c, Document::order(), fields(), ono, o.header, &row))
        return o;
    o.deliveryFee = row.value(u"O_DELIAMT"_s).toDouble();
    o.cash = row.value(u"O_CASH"_s).toDouble();
    o.bank = row.value(u"O_BAMOUNT"_s).toDouble();
    o.card = row.value(u"O_CAMOUNT"_s).toDouble();
    o.lines = Document::loadLines(c, Document::order(), ono);
    return o;
}

// Each failing test returns at once, so the order of the tests decides which message the user
// sees. Only the last case is a confirm rather than a refusal, so the caller may still save once
// the user agrees.
Checks check(const Connection &c, const Order &o)
{
    const Record &r = o.header;
    auto refuse = [](const char *m, const char *column) { return Checks{Check::refuse(QString::fromUtf8(m), QString::fromUtf8(column))}; };
    if (text(r, u"O_DNO"_s).isEmpty() || text(r, u"O_DNAME"_s).isEmpty())
        return refuse("센터No를 입력하세요.", "O_DNO");
    const QString center = text(r, u"O_CENCODE"_s);
    if (center.isEmpty())
        return refuse("센터을 선택하세요.", "O_CENCODE");
    // A center counts as open only while C_CDATE is NULL or empty; any close date makes the count
    // 0 and refuses the order.
    if (c.scalar(u"SELECT COUNT(*) FROM CENTER WHERE C_CODE = :C_CODE AND COALESCE(C_CDATE, '') = ''"_s, {{u":C_CODE"_s, center}}).toInt() == 0)
        return refuse("폐쇄된 센터입니다. 다른 센터를 입력하세요.", "O_CENCODE");
    if (const Checks l = Document::productChecks(o.lines); !l.isEmpty())
        return l;
    if (const Checks d = Document::deliveryChecks(fields(), r); !d.isEmpty())
        return d;
    if (const Checks l = Document::addressChecks(o.lines); !l.isEmpty())
        return l;
    if (totals(o).amount == 0)
        return {Check::confirm(u"주문금액이 없습니다.\r\n저장하시겠습니까?"_s, u"LINES"_s)};
    return {};
}

// A new order draws its number from O_DATE and starts with no payments. A modified order is held
// first and then reads its stored payments, so the totals are written from amounts no other writer
// can change meanwhile.
QString save(Connection &c, Order o, DialogMode mode, const QString &userNo)
{
    const bool isNew = mode == DialogMode::New;
    QString ono = text(o.header, u"O_ONO"_s);
    if (isNew) {
        // The drawn number replaces whatever O_ONO the header carried, and it is the value
        // returned.
        saveStep(u"등록 실패"_s, [&] { ono = Document::drawNumber(c, Document::order(), text(o.header, u"O_DATE"_s)); });
        // A new order is saved unpaid whatever amounts the dialog carried.
        o.cash = o.bank = o.card = 0;
    } else {
        // This must come before the payment read below, so that the amounts read are the ones
        // still stored at write time.
        Document::holdForModify(c, Document::order(), ono, o.lines);
        // Payments are head office's: what is stored now, not what was loaded.
        const QVariantList paid = c.rowKept(u"SELECT O_CASH, O_BAMOUNT, O_CAMOUNT FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        o.cash = paid.value(0).toDouble();
        o.bank = paid.value(1).toDouble();
        o.card = paid.value(2).toDouble();
    }
    Record h = o.header;
    // The account columns are blanked on every save, whatever the dialog held.
    h.insert(u"O_ACCNO"_s, QString());
    h.insert(u"O_ACCNAME"_s, QString());
    Document::write(c, Document::order(), fields(), Document::headerColumns(), h, ono, o.lines, totals(o), o.deliveryFee, isNew, userNo);
    return ono;
}

// Mode New passes "0" and any other mode "1"; a non-zero ORDER_CHECK result is returned without
// running MAKE_ORDER_D2_ADD.
int afterSave(Connection &c, const QString &ono, DialogMode mode, const QString &workstation)
{
    return inTransaction(c, [&] {
        const int checked = Procedures::ORDER_CHECK(c, ono, mode == DialogMode::New ? u"0"_s : u"1"_s);
        return checked != 0 ? checked : Procedures::MAKE_ORDER_D2_ADD(c, workstation, ono);
    });
}

// The tests run in order: payment rows, then any movement, then the stored settlement mark.
// *running is cleared first, so it stays false when an earlier test refuses, and a null pointer is
// accepted.
QString deleteRefusal(const Connection &c, const QString &ono, bool *running)
{
    if (running)
        *running = false;
    const Params key{{u":CD"_s, ono}};
    if (c.scalar(u"SELECT COUNT(*) CNT FROM ORDER_PAY A WHERE A.C_ONO = :CD"_s, key).toInt() > 0)
        return u"입금이 되어 삭제할 수 없습니다."_s;
    if (c.scalar(u"SELECT %1 CNT FROM ORDER_D A WHERE A.D_ONO = :CD"_s.arg(QString::fromUtf8(movementSum)), key).toDouble() > 0)
        return u"출고 되어 삭제할 수 없습니다."_s;
    const QString payed = Helpers::VarToText(c.scalar(u"SELECT O_PAYED FROM ORDER_M WHERE O_ONO = :CD"_s, key));
    return Document::settlementRefusal(c, payed, running);
}

QString deleteQuestion(const QString &centerName) { return u"["_s + centerName + u"] 판매를 "_s + u"삭제하시겠습니까?"_s; }

// The no-op UPDATE holds the header row, and a count of 0 means the order is already gone. The
// refusal is then checked again under that hold before the header and its three dependent tables
// are deleted.
void remove(Connection &c, const QString &ono)
{
    const Params p{{u":CD"_s, ono}};
    // the header's hold keeps every other writer of this order off until the end
    if (c.execKept(u"UPDATE ORDER_M SET O_ONO = O_ONO WHERE O_ONO = :CD"_s, p) == 0)
        throw Refused(u"삭제할 자료가 존재하지 않습니다."_s);
    // No question can be asked here, so only the returned text decides, and any refusal aborts by
    // throwing.
    if (const QString refusal = deleteRefusal(c, ono, nullptr); !refusal.isEmpty())
        throw Refused(refusal);
    c.exec(u"DELETE FROM ORDER_M WHERE O_ONO = :CD"_s, p);
    c.exec(u"DELETE FROM ORDER_D WHERE D_ONO = :CD"_s, p);
    c.exec(u"DELETE FROM ORDER_D2 WHERE D_ONO = :CD"_s, p);
    c.exec(u"DELETE FROM ORDER_DADDR WHERE SD_ONO = :CD"_s, p);
}

// The condition skips orders already approved, so the count holds real changes only; a number
// listed twice counts once, because its second UPDATE matches no row.
int approve(Connection &c, const QStringList &onos, const QString &date, const QString &user)
{
    int changed = 0;
    for (const QString &ono : onos)
        changed += c.execKept(u"UPDATE ORDER_M SET O_USE = '1', O_USEDATE = :O_USEDATE, O_OKUSER = :O_OKUSER "
                                "WHERE O_ONO = :O_ONO AND COALESCE(O_USE, '0') <> '1'"_s,
                              {{u":O_USEDATE"_s, date}, {u":O_OKUSER"_s, user}, {u":O_ONO"_s, ono}});
    return changed;
}

// Only approved orders whose total movement is 0 go back, with O_USEDATE emptied; an order without
// lines sums to 0 and counts as unmoved.
int withdraw(Connection &c, const QStringList &onos, const QString &user)
{
    int changed = 0;
    for (const QString &ono : onos)
        changed += c.execKept(u"UPDATE ORDER_M SET O_USE = '0', O_USEDATE = '', O_OKUSER = :O_OKUSER "
                                "WHERE O_ONO = :O_ONO AND O_USE = '1' AND (SELECT %1 FROM ORDER_D WHERE D_ONO = :O_ONO) = 0"_s
                                  .arg(QString::fromUtf8(movementSum)),
                              {{u":O_OKUSER"_s, user}, {u":O_ONO"_s, ono}});
    return changed;
}

// The buffer write and its read-back share one transaction, ordered by P_SN. The supplier row is
// read afterwards and its columns are merged into each row that still has an order, overwriting
// any key of the same name.
QList<QVariantMap> fillStatements(Connection &c, const QString &key, const QStringList &onos, QStringList *gone)
{
    QList<QVariantMap> out;
    inTransaction(c, [&] {
        SaleBatch::writeBuffer(c, key, onos);
        // one row per order: the head's e-mail read once per order, never a join that repeats it
        out = c.rows(
            u"SELECT A.P_SN, A.P_KEY, B.O_ONO, B.O_USEDATE O_DATE, C.C_CO_ID, "
              "CASE WHEN COALESCE(C.C_CO_NAME, '') = '' THEN C.C_OWN ELSE C.C_CO_NAME END C_CO_NAME, C.C_CO_CAP, "
              "CASE WHEN COALESCE(C.C_CO_ADDR, '') = '' THEN COALESCE(C.C_ADDR1, '') || ' ' || COALESCE(C.C_ADDR2, '') ELSE C.C_CO_ADDR END C_CO_ADDR, "
              "C.C_CO_UPTAE, C.C_CO_JONG, B.O_PRICE, B.O_VAT, B.O_AMOUNT, "
              "COALESCE((SELECT D.D_EMAIL FROM DISTRIBU D WHERE D.D_NO = C.C_PNO AND D.D_CENTER = B.O_DNO), "
              "(SELECT MIN(D.D_EMAIL) FROM DISTRIBU D WHERE D.D_CENTER = B.O_DNO AND D.D_GUBUN = '2' AND D.D_JICCODE = '20')) D_EMAIL "
              "FROM PRN_BUFFER A LEFT JOIN ORDER_M B ON (A.P_KEY = B.O_ONO) LEFT JOIN CENTER C ON (B.O_DNO = C.C_CODE) "
              "WHERE A.P_IP = :P_IP ORDER BY A.P_SN"_s,
            {{u":P_IP"_s, key}});
    });
    // Only the first row of MC_CODE '0000' is used.
    const QList<QVariantMap> company = c.rows(u"SELECT MY_COM.*, COALESCE(MC_ADDR1, '') || ' ' || COALESCE(MC_ADDR2, '') MC_ADDR FROM MY_COM WHERE MC_CODE = '0000'"_s);
    QList<QVariantMap> kept;
    for (QVariantMap &r : out) {
        // A NULL O_ONO means the LEFT JOIN found no ORDER_M for that buffer key, so the order was
        // deleted after it was listed.
        if (r.value(u"O_ONO"_s).isNull()) {
            if (gone)
                *gone << r.value(u"P_KEY"_s).toString();
            continue;
        }
        for (auto it = company.value(0).cbegin(); it != company.value(0).cend(); ++it)
            r.insert(it.key(), it.value());
        kept << r;
    }
    return kept;
}

// Runs in its own transaction, so it can be called apart from any save.
void clearBuffer(Connection &c, const QString &key)
{
    inTransaction(c, [&] { c.execKept(u"DELETE FROM PRN_BUFFER WHERE P_IP = :P_IP"_s, {{u":P_IP"_s, key}}); });
}

// left(30) keeps the first 30 characters, e.g. a 10-character user number plus a 25-character
// local address loses its last 5.
QString workKey()
{
    const AppContextData &ctx = AppContext();
    return (ctx.UserNo + ctx.LocalIp).left(30);
}

} // namespace OrderLogic
