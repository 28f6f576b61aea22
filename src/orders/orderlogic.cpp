#include "orders/orderlogic.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "products/productrules.h"
#include "sales/salebatchlogic.h"
#include "server/procedures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace OrderLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString v(const QSqlQuery &q, const char *column) { return Helpers::VarToText(q.value(s(column))); }

const char *const movementSum = "COALESCE(SUM(D_GQTY + D_BQTY + D_CQTY + D_DQTY + D_OQTY), 0)";
} // namespace

SearchSpec searchSpec(OrderSearch kind)
{
    const bool lines = kind == OrderSearch::Lines;
    QString select;
    if (lines) {
        select = s("SELECT A.D_ONO, A.D_SERIALNO, B.O_ACCNO, B.O_ACCNAME, B.O_DNO, B.O_DNAME, B.C_OWN, B.O_CENCODE, B.O_CENNAME, B.O_PAYED, "
                   "B.O_DATE, B.O_JUNGDATE, B.O_OKID, B.O_IDATE, B.O_IUSER, A.D_GCODE, ")
            + StyledProductName::expression(s("A"))
            + s(", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_OUTDATE, A.D_CDATE, A.D_CQTY, A.D_DQTY, "
                "A.D_BQTY, A.D_OQTY, "
                "CASE B.O_USE WHEN '1' THEN '승인' WHEN '0' THEN '' ELSE B.O_USE END O_USENM, "
                "CASE B.O_OUTSTATUS WHEN '1' THEN '입금' ELSE '' END O_OUTSTATUSNM, ")
            + Document::deliveryNamesColumn()
            + s(", CASE B.O_OFF WHEN '0' THEN '오프라인' WHEN '1' THEN '온라인' WHEN '2' THEN '전화주문' ELSE B.O_OFF END O_OFFNM, ")
            + Document::kindNamesColumn()
            + s(" FROM ORDER_D A LEFT JOIN (SELECT B1.*, B2.C_OWN FROM ORDER_M B1 LEFT JOIN CENTER B2 ON (B1.O_DNO = B2.C_CODE)) B "
                "ON (A.D_ONO = B.O_ONO) ")
            + StyledProductName::joins(s("A"));
    } else {
        select = s("SELECT 'N' CHK, B.O_ONO, B.O_ACCNO, B.O_ACCNAME, B.O_DNO, B.O_DNAME, B.O_CENCODE, B.O_CENNAME, C.C_OWN, B.O_PAYED, "
                   "B.O_DATE, B.O_JUNGDATE, B.O_USE, B.O_USEDATE, B.O_AMOUNT, B.O_REST, "
                   "COALESCE(B.O_CASH, 0) + COALESCE(B.O_BAMOUNT, 0) + COALESCE(B.O_CAMOUNT, 0) PAYAMT, "
                   "CASE B.O_USE WHEN '1' THEN 'Y' WHEN '0' THEN '' ELSE B.O_USE END O_USENM, "
                   "CASE B.O_OUTSTATUS WHEN '1' THEN 'Y' ELSE '' END O_OUTSTATUSNM, ")
            + Document::deliveryNamesColumn() + s(", ") + Document::kindNamesColumn()
            + s(" FROM ORDER_M B LEFT JOIN CENTER C ON (B.O_DNO = C.C_CODE)");
    }
    SearchSpec spec(select);
    Document::addPeriodAndProducts(spec, Document::order(), lines);
    spec.criterion(s("edt_Own"), lines ? s("B.C_OWN") : s("C.C_OWN"), Match::Contains)
        .criterion(s("edt_CenterName"), s("B.O_CENNAME"), Match::Contains)
        .criterion(s("edt_CenterNo"), s("B.O_CENCODE"), Match::Equals);
    spec.criterion(s("cb_Center"), s("B.O_CENCODE"), Match::Equals)
        .criterion(s("cb_SaleGubun"), s("B.O_SELLGUBUN"), Match::Equals)
        .criterion(s("cb_Use"), s("B.O_USE"), Match::Equals)
        .custom(s("cb_OutStatus"), &Document::outStatusCondition)
        .custom(s("cb_Payed"), &Document::settledCondition)
        .scopeCenter(s("B.O_CENCODE"));
    if (lines)
        spec.sorts(s("cb_Sort"), {{s("1"), s("A.D_ONO DESC, A.D_ONOSN")}, {s("2"), s("B.O_CENNAME, A.D_ONOSN")}});
    else
        spec.sorts(s("cb_Sort"), {{s("1"), s("B.O_ONO DESC")}, {s("2"), s("B.O_CENNAME, B.O_ONO DESC")}});
    return spec;
}

Statement linesStatement(const QString &ono)
{
    return {s("SELECT A.D_ONO, A.D_SERIALNO, A.D_GCODE, ") + StyledProductName::expression(s("A"))
                + s(", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, A.D_CQTY, A.D_DQTY, A.D_BQTY, "
                    "A.D_OQTY FROM ORDER_D A ")
                + StyledProductName::joins(s("A")) + s(" WHERE A.D_ONO = :ONO ORDER BY A.D_SERIALNO"),
            {{s(":ONO"), ono}}};
}

Statement paymentsStatement(const QString &ono)
{
    return {s("SELECT A.*, CASE WHEN C_TYPE = '1' THEN '현금' WHEN C_TYPE = '2' THEN '은행' WHEN C_TYPE = '3' THEN '카드' "
              "WHEN C_TYPE = '4' THEN '선수' ELSE C_TYPE END C_TYPENM, B.B_NAME BANKNM, C.C_NAME CARDNM, D.Q_KNAME C_GUBUNNM "
              "FROM ORDER_PAY A LEFT JOIN BANK B ON (A.C_BANKCD = B.B_CODE) LEFT JOIN CARDCODE C ON (A.C_CARDCD = C.C_CODE) "
              "LEFT JOIN TETCCOD D ON (A.C_GUBUN = D.Q_CODE AND D.Q_GCODE = '52') WHERE A.C_ONO = :CD ORDER BY C_SEQ"),
            {{s(":CD"), ono}}};
}

const FieldSet &fields()
{
    static const FieldSet f = Document::headerFields(s("ORDER_M"), {"주문No", "센터No", "센터명", "주문일", "주문일을 입력하세요.", "센터"});
    return f;
}

Totals totals(const Order &o) { return Document::totals(o.lines, o.deliveryFee, o.cash, o.bank, o.card, o.cash + o.bank + o.card); }

QString tierOfKind(const QString &sellGubun) { return sellGubun == QLatin1String("2") ? s("3") : s("4"); }

QString kindFor(const Connection &c, const QString &center, const QString &jungDate)
{
    const QVariantList ct = c.rowKept(s("SELECT C_ODATE, C_PNO FROM CENTER WHERE C_CODE = :CD"), {{s(":CD"), center}});
    if (ct.isEmpty())
        return s("1");
    const QString opened = Helpers::VarToText(ct.value(0));
    if (!opened.isEmpty() && opened < QLatin1String("20101001"))
        return s("2");
    const double pv = c.scalar(s("SELECT SUM(O_PV) O_PV FROM SSOMT WHERE O_USE = '1' AND O_JUNGDATE < :JDATE AND O_DNO = :O_DNO"),
                               {{s(":JDATE"), jungDate}, {s(":O_DNO"), Helpers::VarToText(ct.value(1))}})
                          .toDouble();
    if (std::trunc(pv) >= 1500)
        return s("2");
    if (c.scalar(s("SELECT COUNT(*) CNT FROM ORDER_M WHERE O_JUNGDATE < :JDATE AND O_CENCODE = :CD"),
                 {{s(":JDATE"), jungDate}, {s(":CD"), center}})
            .toInt()
        > 0)
        return s("2");
    return s("1");
}

bool applyCenter(const Connection &c, const QString &center, Record &h)
{
    QSqlQuery q = c.exec(s("SELECT * FROM CENTER WHERE C_CODE = :CD"), {{s(":CD"), center}});
    if (!q.next())
        return false;
    const QString code = v(q, "C_CODE"), name = v(q, "C_NAME");
    h.insert(s("O_DNO"), code);
    h.insert(s("O_DNAME"), name);
    h.insert(s("O_CENCODE"), code);
    h.insert(s("O_CENNAME"), name);
    h.insert(s("O_RTEL"), v(q, "C_TEL"));
    h.insert(s("O_RHP"), v(q, "C_HP"));
    h.insert(s("O_RPOST"), v(q, "C_ZIPCODE"));
    h.insert(s("O_RADDR1"), v(q, "C_ADDR1"));
    h.insert(s("O_RADDR2"), v(q, "C_ADDR2"));
    h.insert(s("O_RNAME"), v(q, "C_OWN"));
    h.insert(s("O_RDATE"), text(h, s("O_DATE")));
    q.finish();
    const QString kind = kindFor(c, code, Helpers::StripDateSeparators(text(h, s("O_JUNGDATE"))));
    h.insert(s("O_SELLGUBUN"), kind);
    h.insert(s("O_PAYGUBUN"), tierOfKind(kind));
    return true;
}

QString previewNumber(const Connection &c, const QString &date) { return Document::previewNumber(c, Document::order(), date); }

bool exists(const Connection &c, const QString &ono)
{
    return !ono.isEmpty() && c.scalar(s("SELECT COUNT(*) FROM ORDER_M WHERE O_ONO = :O"), {{s(":O"), ono}}).toInt() > 0;
}

Order load(const Connection &c, const QString &ono)
{
    Order o;
    QVariantMap row;
    if (!Document::loadHeader(c, Document::order(), fields(), ono, o.header, &row))
        return o;
    o.deliveryFee = row.value(s("O_DELIAMT")).toDouble();
    o.cash = row.value(s("O_CASH")).toDouble();
    o.bank = row.value(s("O_BAMOUNT")).toDouble();
    o.card = row.value(s("O_CAMOUNT")).toDouble();
    o.lines = Document::loadLines(c, Document::order(), ono);
    return o;
}

Checks check(const Connection &c, const Order &o)
{
    const Record &r = o.header;
    auto refuse = [](const char *m, const char *column) { return Checks{Check::refuse(s(m), s(column))}; };
    if (text(r, s("O_DNO")).isEmpty() || text(r, s("O_DNAME")).isEmpty())
        return refuse("센터No를 입력하세요.", "O_DNO");
    const QString center = text(r, s("O_CENCODE"));
    if (center.isEmpty())
        return refuse("센터을 선택하세요.", "O_CENCODE");
    if (c.scalar(s("SELECT COUNT(*) FROM CENTER WHERE C_CODE = :C_CODE AND COALESCE(C_CDATE, '') = ''"), {{s(":C_CODE"), center}}).toInt() == 0)
        return refuse("폐쇄된 센터입니다. 다른 센터를 입력하세요.", "O_CENCODE");
    if (const Checks l = Document::productChecks(o.lines); !l.isEmpty())
        return l;
    if (const Checks d = Document::deliveryChecks(fields(), r); !d.isEmpty())
        return d;
    if (const Checks l = Document::addressChecks(o.lines); !l.isEmpty())
        return l;
    if (totals(o).amount == 0)
        return {Check::confirm(s("주문금액이 없습니다.\r\n저장하시겠습니까?"), s("LINES"))};
    return {};
}

QString save(Connection &c, Order o, DialogMode mode, const QString &userNo)
{
    const bool isNew = mode == DialogMode::New;
    QString ono = text(o.header, s("O_ONO"));
    if (isNew) {
        saveStep(s("등록 실패"), [&] { ono = Document::drawNumber(c, Document::order(), text(o.header, s("O_DATE"))); });
        o.cash = o.bank = o.card = 0;
    } else {
        Document::holdForModify(c, Document::order(), ono, o.lines);
        // Payments are head office's: what is stored now, not what was loaded.
        const QVariantList paid = c.rowKept(s("SELECT O_CASH, O_BAMOUNT, O_CAMOUNT FROM ORDER_M WHERE O_ONO = :O"), {{s(":O"), ono}});
        o.cash = paid.value(0).toDouble();
        o.bank = paid.value(1).toDouble();
        o.card = paid.value(2).toDouble();
    }
    Record h = o.header;
    h.insert(s("O_ACCNO"), QString());
    h.insert(s("O_ACCNAME"), QString());
    Document::write(c, Document::order(), fields(), Document::headerColumns(), h, ono, o.lines, totals(o), o.deliveryFee, isNew, userNo);
    return ono;
}

int afterSave(Connection &c, const QString &ono, DialogMode mode, const QString &workstation)
{
    return inTransaction(c, [&] {
        const int checked = Procedures::ORDER_CHECK(c, ono, mode == DialogMode::New ? s("0") : s("1"));
        return checked != 0 ? checked : Procedures::MAKE_ORDER_D2_ADD(c, workstation, ono);
    });
}

QString deleteRefusal(const Connection &c, const QString &ono, bool *running)
{
    if (running)
        *running = false;
    const Params key{{s(":CD"), ono}};
    if (c.scalar(s("SELECT COUNT(*) CNT FROM ORDER_PAY A WHERE A.C_ONO = :CD"), key).toInt() > 0)
        return s("입금이 되어 삭제할 수 없습니다.");
    if (c.scalar(s("SELECT %1 CNT FROM ORDER_D A WHERE A.D_ONO = :CD").arg(s(movementSum)), key).toDouble() > 0)
        return s("출고 되어 삭제할 수 없습니다.");
    const QString payed = Helpers::VarToText(c.scalar(s("SELECT O_PAYED FROM ORDER_M WHERE O_ONO = :CD"), key));
    return Document::settlementRefusal(c, payed, running);
}

QString deleteQuestion(const QString &centerName) { return s("[") + centerName + s("] 판매를 ") + s("삭제하시겠습니까?"); }

void remove(Connection &c, const QString &ono)
{
    const Params p{{s(":CD"), ono}};
    // the header's hold keeps every other writer of this order off until the end
    if (c.execKept(s("UPDATE ORDER_M SET O_ONO = O_ONO WHERE O_ONO = :CD"), p) == 0)
        throw Refused(s("삭제할 자료가 존재하지 않습니다."));
    if (const QString refusal = deleteRefusal(c, ono, nullptr); !refusal.isEmpty())
        throw Refused(refusal);
    c.exec(s("DELETE FROM ORDER_M WHERE O_ONO = :CD"), p);
    c.exec(s("DELETE FROM ORDER_D WHERE D_ONO = :CD"), p);
    c.exec(s("DELETE FROM ORDER_D2 WHERE D_ONO = :CD"), p);
    c.exec(s("DELETE FROM ORDER_DADDR WHERE SD_ONO = :CD"), p);
}

int approve(Connection &c, const QStringList &onos, const QString &date, const QString &user)
{
    int changed = 0;
    for (const QString &ono : onos)
        changed += c.execKept(s("UPDATE ORDER_M SET O_USE = '1', O_USEDATE = :O_USEDATE, O_OKUSER = :O_OKUSER "
                                "WHERE O_ONO = :O_ONO AND COALESCE(O_USE, '0') <> '1'"),
                              {{s(":O_USEDATE"), date}, {s(":O_OKUSER"), user}, {s(":O_ONO"), ono}});
    return changed;
}

int withdraw(Connection &c, const QStringList &onos, const QString &user)
{
    int changed = 0;
    for (const QString &ono : onos)
        changed += c.execKept(s("UPDATE ORDER_M SET O_USE = '0', O_USEDATE = '', O_OKUSER = :O_OKUSER "
                                "WHERE O_ONO = :O_ONO AND O_USE = '1' AND (SELECT %1 FROM ORDER_D WHERE D_ONO = :O_ONO) = 0")
                                  .arg(s(movementSum)),
                              {{s(":O_OKUSER"), user}, {s(":O_ONO"), ono}});
    return changed;
}

QList<QVariantMap> fillStatements(Connection &c, const QString &key, const QStringList &onos, QStringList *gone)
{
    QList<QVariantMap> out;
    inTransaction(c, [&] {
        SaleBatch::writeBuffer(c, key, onos);
        // one row per order: the head's e-mail read once per order, never a join that repeats it
        out = c.rows(
            s("SELECT A.P_SN, A.P_KEY, B.O_ONO, B.O_USEDATE O_DATE, C.C_CO_ID, "
              "CASE WHEN COALESCE(C.C_CO_NAME, '') = '' THEN C.C_OWN ELSE C.C_CO_NAME END C_CO_NAME, C.C_CO_CAP, "
              "CASE WHEN COALESCE(C.C_CO_ADDR, '') = '' THEN COALESCE(C.C_ADDR1, '') || ' ' || COALESCE(C.C_ADDR2, '') ELSE C.C_CO_ADDR END C_CO_ADDR, "
              "C.C_CO_UPTAE, C.C_CO_JONG, B.O_PRICE, B.O_VAT, B.O_AMOUNT, "
              "COALESCE((SELECT D.D_EMAIL FROM DISTRIBU D WHERE D.D_NO = C.C_PNO AND D.D_CENTER = B.O_DNO), "
              "(SELECT MIN(D.D_EMAIL) FROM DISTRIBU D WHERE D.D_CENTER = B.O_DNO AND D.D_GUBUN = '2' AND D.D_JICCODE = '20')) D_EMAIL "
              "FROM PRN_BUFFER A LEFT JOIN ORDER_M B ON (A.P_KEY = B.O_ONO) LEFT JOIN CENTER C ON (B.O_DNO = C.C_CODE) "
              "WHERE A.P_IP = :P_IP ORDER BY A.P_SN"),
            {{s(":P_IP"), key}});
    });
    const QList<QVariantMap> company = c.rows(s("SELECT MY_COM.*, COALESCE(MC_ADDR1, '') || ' ' || COALESCE(MC_ADDR2, '') MC_ADDR FROM MY_COM WHERE MC_CODE = '0000'"));
    QList<QVariantMap> kept;
    for (QVariantMap &r : out) {
        if (r.value(s("O_ONO")).isNull()) {
            if (gone)
                *gone << r.value(s("P_KEY")).toString();
            continue;
        }
        for (auto it = company.value(0).cbegin(); it != company.value(0).cend(); ++it)
            r.insert(it.key(), it.value());
        kept << r;
    }
    return kept;
}

void clearBuffer(Connection &c, const QString &key)
{
    inTransaction(c, [&] { c.execKept(s("DELETE FROM PRN_BUFFER WHERE P_IP = :P_IP"), {{s(":P_IP"), key}}); });
}

QString workKey()
{
    const AppContextData &ctx = AppContext();
    return (ctx.UserNo + ctx.LocalIp).left(30);
}

} // namespace OrderLogic
