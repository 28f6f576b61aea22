/*
 * Database statements and rules for waybill numbers. The numbers are stored in DELIVERY_NO, keyed
 * by a line key (T_ONOSN) and a box number. `documents`, `lines` and `boxes` build the search,
 * line and box statements for release documents. `carriers` lists the companies for a choice.
 * `load`, `check` and `save` handle one line's numbers: save deletes and reinserts them, but only
 * after confirming the stored boxes still match what `load` returned. `save` opens no transaction
 * of its own, whereas `removeLine` does. `trackingAddress` builds a company's tracking link for a
 * number.
 */
#include "delivery/waybilllogic.h"

#include "core/cp949.h"
#include "core/services.h"
#include "core/searchspec.h"
#include "products/productrules.h"
#include "sales/document.h"

#include <QSqlQuery>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace WaybillLogic {

Statement documents(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // E_OUT_NM is '요청-미확정' for a request not yet released, '요청-확정' for a released request, and
    // '출고' for everything else.
    SearchSpec spec(u"SELECT A.E_ONO, A.E_DATE, A.E_REQDATE, A.E_GUBUN, CASE WHEN A.E_RE_YN = 'Y' AND COALESCE(A.E_OUT_YN, '') <> 'Y' "
                      "THEN '요청-미확정' WHEN A.E_RE_YN = 'Y' THEN '요청-확정' ELSE '출고' END E_OUT_NM, A.E_CENTER, C.C_NAME E_CENTERNM, "
                      "A.E_DNO, A.E_DNAME, A.E_ACCNO, A.E_ACCNAME, A.E_RNAME, A.E_RTEL, A.E_RHP, A.E_RPOST, A.E_RADDR1, A.E_RADDR2, "
                      "A.E_RMK, A.E_TBAMT, A.E_BOX, A.E_TQTY, A.E_TAMT, D.Q_KNAME E_DELINM, "_s
                    + ::Document::deliveryNamesColumn(u"A.E_ACCCHECK"_s, u"E_ACCCHECKNM"_s)
                    + u", CASE WHEN A.E_DELIVERY = 'Y' THEN '배송' ELSE '' END E_DELIVERYNM, A.E_DELIVERYDATE FROM TORDERH A "
                        "LEFT JOIN CENTER C ON (A.E_CENTER = C.C_CODE) LEFT JOIN TETCCOD D ON (D.Q_GCODE = '31' AND A.E_DELICHECK = D.Q_CODE)"_s);
    spec.criterion(u"edt_SDate1"_s, u"A.E_DATE"_s, Match::From)
        .criterion(u"edt_SDate2"_s, u"A.E_DATE"_s, Match::To)
        .criterion(u"edt_ONO"_s, u"A.E_ONO"_s, Match::StartsWith)
        .criterion(u"edt_DNAME"_s, u"A.E_DNAME"_s, Match::Contains)
        .criterion(u"edt_DNO"_s, u"A.E_DNO"_s, Match::Equals)
        .criterion(u"edt_ACCNAME"_s, u"A.E_ACCNAME"_s, Match::Contains)
        .criterion(u"edt_ACCNO"_s, u"A.E_ACCNO"_s, Match::Equals)
        .criterion(u"edt_RADDR"_s, u"A.E_RADDR1"_s, Match::Contains)
        .criterion(u"edt_RNAME"_s, u"A.E_RNAME"_s, Match::Contains)
        .criterion(u"cb_Center"_s, u"A.E_CENTER"_s, Match::Equals)
        .scopeCenter(u"A.E_CENTER"_s)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"A.E_ONO"_s}, {u"2"_s, u"A.E_DNO, A.E_ONO"_s}});
    return spec.build(values, d, scope);
}

Statement lines(const QString &no)
{
    // E_CHAR codes 1, 2, 3 and 9 get names, and any other code shows as itself.
    return {u"SELECT A.*, CASE A.E_CHAR WHEN '1' THEN '판매' WHEN '2' THEN '대체' WHEN '3' THEN '교환' WHEN '9' THEN '기타' "
              "ELSE A.E_CHAR END E_CHARNM, "_s
                + StyledProductName::expression(u"A"_s, u"E_GNAME"_s, u"E_GNAME_F"_s)
                + u", A.E_PV * A.E_QTY E_PVAMT, A.E_BV * A.E_QTY E_BVAMT, "_s // the line's points, as 금액 is its amount
                + ::Document::kindNamesColumn(u"A.E_SELLGUBUN"_s, u"E_SELLGUBUNNM"_s) + u" FROM TORDERD A"_s
                + StyledProductName::joins(u"A"_s, u"E_GCODE"_s, u"E_TYPE1"_s, u"E_TYPE2"_s) + u" WHERE A.E_ONO = :NO ORDER BY A.E_SERIALNO"_s,
            {{u":NO"_s, no}}};
}

Statement boxes(const QString &no, BoxOrder order)
{
    // a document's boxes by the prefix of their line keys, whatever follows
    // it (the wildcards of a number taken literally); the range from the
    // number to the number followed by the last character there is keeps the
    // key's index walk short on both engines
    const QString prefix = no.trimmed();
    // For example, the prefix "A12" gives the range from "A12" up to "A12" followed by U+10FFFF,
    // and the pattern "A12%", with any wildcard in "A12" escaped.
    return {u"SELECT A.T_ONOSN, A.T_BOXSU, A.T_CODE, A.T_DELINO, B.T_TECNAME, B.T_URL FROM DELIVERY_NO A "
              "LEFT JOIN DELIVERY B ON (A.T_CODE = B.T_CODE) WHERE A.T_ONOSN >= :FROM AND A.T_ONOSN < :TO AND A.T_ONOSN LIKE :PREFIX"_s
                + Dialect::likeEscapeClause() + u" ORDER BY "_s
                + (order == BoxOrder::LineAndBox ? u"A.T_ONOSN, A.T_BOXSU"_s : u"A.T_BOXSU"_s),
            {{u":FROM"_s, prefix},
             {u":TO"_s, prefix + QString::fromUcs4(U"\U0010FFFF")},
             {u":PREFIX"_s, Dialect::likeLiteral(prefix) + u"%"_s}}};
}

CodeList carriers(const Connection &c, const QString &keep)
{
    // Only companies marked T_YN = 'Y' are listed.
    CodeList l = CodeLists::fromQuery(c, u"SELECT T_TECNAME, T_CODE FROM DELIVERY WHERE T_YN = 'Y' ORDER BY T_CODE"_s);
    // A record's own company stays choosable even when no longer in use; it is named by its
    // DELIVERY name, or by its code when that row is gone.
    if (!keep.isEmpty() && !l.keys.contains(keep)) {
        const QVariant name = c.scalar(u"SELECT T_TECNAME FROM DELIVERY WHERE T_CODE = :C"_s, {{u":C"_s, keep}});
        l.items << (name.isValid() ? name.toString().trimmed() : keep);
        l.keys << keep;
    }
    return l;
}

LineBoxes load(const Connection &c, const QString &lineKey)
{
    LineBoxes b;
    QSqlQuery q = c.exec(u"SELECT T_CODE, T_DELINO FROM DELIVERY_NO WHERE T_ONOSN = :CODE ORDER BY T_BOXSU"_s, {{u":CODE"_s, lineKey}});
    while (q.next()) {
        // The company is taken from the first box in box order; with no boxes it stays empty.
        if (b.numbers.isEmpty())
            b.carrier = q.value(0).toString().trimmed();
        b.numbers << q.value(1).toString().trimmed();
    }
    return b;
}

bool numberHasControlCharacters(const QString &number)
{
    // Tabs are refused on top of the control characters `SearchSpec` checks.
    return SearchSpec::hasControlCharacters(number) || number.contains(QLatin1Char('\t'));
}

// Returns the first problem found, in this order: line key, any numbers at all, company, then each
// number. A company is required only when some number is not blank.
Refusal check(const QString &lineKey, const QString &carrier, const QStringList &numbers)
{
    if (lineKey.trimmed().isEmpty())
        return {u"출고No를 입력하세요."_s, u"T_ONOSN"_s};
    if (numbers.isEmpty())
        return {u"송장번호를 입력하세요."_s, u"NUMBERS"_s};
    if (carrier.trimmed().isEmpty() && std::any_of(numbers.cbegin(), numbers.cend(), [](const QString &n) { return !n.trimmed().isEmpty(); }))
        return {u"택배사를 선택하세요."_s, u"T_CODE"_s};
    for (int i = 0; i < numbers.size(); ++i) {
        if (numberHasControlCharacters(numbers.at(i)))
            return {u"송장번호에 입력할 수 없는 문자가 있습니다.\r\n[%1행]"_s.arg(i + 1), u"NUMBERS"_s, i};
        // A number must fit in 20 bytes of CP949 after trimming; `fitMessage` gives empty text
        // when it fits.
        if (const QString fit = Cp949::fitMessage(u"송장번호"_s, numbers.at(i).trimmed(), 20); !fit.isEmpty())
            return {fit + u"\r\n[%1행]"_s.arg(i + 1), u"NUMBERS"_s, i};
    }
    return {};
}

void save(Connection &c, const QString &lineKey, const QString &carrier, const QStringList &numbers, const LineBoxes &loaded)
{
    const Params key{{u":CD"_s, lineKey}};
    try {
        // One save of waybills at a time: a line without boxes has no row to
        // hold, and a second workstation would otherwise compare with what
        // it read before the first one's commit and then delete its boxes.
        Services::SerializeNumbering(c, u"WB"_s);
        // the stored boxes held, then compared with what the editor loaded
        c.execKept(u"UPDATE DELIVERY_NO SET T_BOXSU = T_BOXSU WHERE T_ONOSN = :CD"_s, key);
        const LineBoxes now = load(c, lineKey);
        // The company is compared only when boxes exist, since `load` leaves it empty otherwise.
        if (now.numbers != loaded.numbers || (!now.numbers.isEmpty() && now.carrier != loaded.carrier))
            throw ProcedureFailed(u"다른 곳에서 이 출고No의 송장번호가 바뀌었습니다. 다시 불러와 입력하세요."_s);
        c.execKept(u"DELETE FROM DELIVERY_NO WHERE T_ONOSN = :CD"_s, key);
    } catch (const DbError &e) {
        throw StepFailed(u"삭제 실패"_s, e);
    }
    try {
        // Boxes are renumbered from 1 and blank numbers are skipped, so ["111", "", "222"] becomes
        // boxes 1 and 2.
        int box = 0;
        for (const QString &n : numbers) {
            if (n.trimmed().isEmpty())
                continue;
            c.execKept(u"INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) VALUES (:T_ONOSN, :T_BOXSU, :T_CODE, :T_DELINO)"_s,
                       {{u":T_ONOSN"_s, lineKey}, {u":T_BOXSU"_s, ++box}, {u":T_CODE"_s, carrier}, {u":T_DELINO"_s, n.trimmed()}});
        }
    } catch (const DbError &e) {
        throw StepFailed(u"수정 실패"_s, e);
    }
}

QString removeLine(Connection &c, const QString &lineKey)
{
    try {
        inTransaction(c, [&] { c.execKept(u"DELETE FROM DELIVERY_NO WHERE T_ONOSN = :T_ONOSN"_s, {{u":T_ONOSN"_s, lineKey}}); });
    } catch (const DbError &e) {
        // Returns the error text, with the same "삭제 실패" lead as a thrown `StepFailed`; it is empty
        // on success.
        return u"삭제 실패\r\n\r\n"_s + e.text();
    }
    return {};
}

QString trackingAddress(const QString &address, const QString &number, const QString &carrierName, QString *refusal)
{
    const QString a = address.trimmed();
    QString n = number.trimmed();
    // Slashes and dashes are dropped, so "1234-5678" becomes "12345678".
    n.remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    // An empty address or number gives an empty link, and no refusal is set.
    if (a.isEmpty() || n.isEmpty())
        return {};
    const QString scheme = QUrl(a).scheme().toLower();
    // Only http and https addresses are used; otherwise the refusal is set when asked for, and the
    // link is empty.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        if (refusal)
            *refusal = u"[%1] 택배사의 조회 주소가 올바르지 않습니다."_s.arg(carrierName);
        return {};
    }
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(n));
    const QString token = u"{TRACKID}"_s;
    // {TRACKID} is replaced by the encoded number; an address without it gets the number appended.
    return a.contains(token) ? QString(a).replace(token, encoded) : a + encoded;
}

} // namespace WaybillLogic
