#include "delivery/waybilllogic.h"

#include "core/cp949.h"
#include "products/productrules.h"
#include "sales/document.h"

#include <QSqlQuery>
#include <QUrl>

namespace WaybillLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

Statement documents(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    SearchSpec spec(s("SELECT A.E_ONO, A.E_DATE, A.E_REQDATE, A.E_GUBUN, CASE WHEN A.E_RE_YN = 'Y' AND COALESCE(A.E_OUT_YN, '') <> 'Y' "
                      "THEN '요청-미확정' WHEN A.E_RE_YN = 'Y' THEN '요청-확정' ELSE '출고' END E_OUT_NM, A.E_CENTER, C.C_NAME E_CENTERNM, "
                      "A.E_DNO, A.E_DNAME, A.E_ACCNO, A.E_ACCNAME, A.E_RNAME, A.E_RTEL, A.E_RHP, A.E_RPOST, A.E_RADDR1, A.E_RADDR2, "
                      "A.E_RMK, A.E_TBAMT, A.E_BOX, A.E_TQTY, A.E_TAMT, D.Q_KNAME E_DELINM, ")
                    + ::Document::deliveryNamesColumn(s("A.E_ACCCHECK"), s("E_ACCCHECKNM"))
                    + s(", CASE WHEN A.E_DELIVERY = 'Y' THEN '배송' ELSE '' END E_DELIVERYNM, A.E_DELIVERYDATE FROM TORDERH A "
                        "LEFT JOIN CENTER C ON (A.E_CENTER = C.C_CODE) LEFT JOIN TETCCOD D ON (D.Q_GCODE = '31' AND A.E_DELICHECK = D.Q_CODE)"));
    spec.criterion(s("edt_SDate1"), s("A.E_DATE"), Match::From)
        .criterion(s("edt_SDate2"), s("A.E_DATE"), Match::To)
        .criterion(s("edt_ONO"), s("A.E_ONO"), Match::StartsWith)
        .criterion(s("edt_DNAME"), s("A.E_DNAME"), Match::Contains)
        .criterion(s("edt_DNO"), s("A.E_DNO"), Match::Equals)
        .criterion(s("edt_ACCNAME"), s("A.E_ACCNAME"), Match::Contains)
        .criterion(s("edt_ACCNO"), s("A.E_ACCNO"), Match::Equals)
        .criterion(s("edt_RADDR"), s("A.E_RADDR1"), Match::Contains)
        .criterion(s("edt_RNAME"), s("A.E_RNAME"), Match::Contains)
        .criterion(s("cb_Center"), s("A.E_CENTER"), Match::Equals)
        .scopeCenter(s("A.E_CENTER"))
        .sorts(s("cb_Sort"), {{s("1"), s("A.E_ONO")}, {s("2"), s("A.E_DNO, A.E_ONO")}});
    return spec.build(values, d, scope);
}

Statement lines(const QString &no)
{
    return {s("SELECT A.*, CASE A.E_CHAR WHEN '1' THEN '판매' WHEN '2' THEN '대체' WHEN '3' THEN '교환' WHEN '9' THEN '기타' "
              "ELSE A.E_CHAR END E_CHARNM, ")
                + StyledProductName::expression(s("A"), s("E_GNAME"), s("E_GNAME_F")) + s(", ")
                + ::Document::kindNamesColumn(s("A.E_SELLGUBUN"), s("E_SELLGUBUNNM")) + s(" FROM TORDERD A")
                + StyledProductName::joins(s("A"), s("E_GCODE"), s("E_TYPE1"), s("E_TYPE2")) + s(" WHERE A.E_ONO = :NO ORDER BY A.E_SERIALNO"),
            {{s(":NO"), no}}};
}

Statement boxes(const QString &no, BoxOrder order)
{
    // a document's line keys are its number and three digits: a range on the
    // key, which its index serves on both engines
    return {s("SELECT A.T_ONOSN, A.T_BOXSU, A.T_CODE, A.T_DELINO, B.T_TECNAME, B.T_URL FROM DELIVERY_NO A "
              "LEFT JOIN DELIVERY B ON (A.T_CODE = B.T_CODE) WHERE A.T_ONOSN >= :FROM AND A.T_ONOSN < :TO "
              "AND LENGTH(A.T_ONOSN) = %1 ORDER BY ")
                    .arg(no.trimmed().size() + 3) // a count the program makes, never text
                + (order == BoxOrder::LineAndBox ? s("A.T_ONOSN, A.T_BOXSU") : s("A.T_BOXSU")),
            {{s(":FROM"), no.trimmed() + s("000")}, {s(":TO"), no.trimmed() + s("99:")}}};
}

CodeList carriers(const Connection &c, const QString &keep)
{
    CodeList l = CodeLists::fromQuery(c, s("SELECT T_TECNAME, T_CODE FROM DELIVERY WHERE T_YN = 'Y' ORDER BY T_CODE"));
    if (!keep.isEmpty() && !l.keys.contains(keep)) {
        const QVariant name = c.scalar(s("SELECT T_TECNAME FROM DELIVERY WHERE T_CODE = :C"), {{s(":C"), keep}});
        l.items << (name.isValid() ? name.toString().trimmed() : keep);
        l.keys << keep;
    }
    return l;
}

LineBoxes load(const Connection &c, const QString &lineKey)
{
    LineBoxes b;
    QSqlQuery q = c.exec(s("SELECT T_CODE, T_DELINO FROM DELIVERY_NO WHERE T_ONOSN = :CODE ORDER BY T_BOXSU"), {{s(":CODE"), lineKey}});
    while (q.next()) {
        if (b.numbers.isEmpty())
            b.carrier = q.value(0).toString().trimmed();
        b.numbers << q.value(1).toString().trimmed();
    }
    return b;
}

Refusal check(const QString &lineKey, const QString &carrier, const QStringList &numbers)
{
    if (lineKey.trimmed().isEmpty())
        return {s("출고No를 입력하세요."), s("T_ONOSN")};
    if (numbers.isEmpty())
        return {s("송장번호를 입력하세요."), s("NUMBERS")};
    if (carrier.trimmed().isEmpty() && std::any_of(numbers.cbegin(), numbers.cend(), [](const QString &n) { return !n.trimmed().isEmpty(); }))
        return {s("택배사를 선택하세요."), s("T_CODE")};
    for (int i = 0; i < numbers.size(); ++i)
        if (const QString fit = Cp949::fitMessage(s("송장번호"), numbers.at(i).trimmed(), 20); !fit.isEmpty())
            return {fit + s("\r\n[%1행]").arg(i + 1), s("NUMBERS"), i};
    return {};
}

void save(Connection &c, const QString &lineKey, const QString &carrier, const QStringList &numbers, const LineBoxes &loaded)
{
    const Params key{{s(":CD"), lineKey}};
    try {
        // the stored boxes held, then compared with what the editor loaded
        c.execKept(s("UPDATE DELIVERY_NO SET T_BOXSU = T_BOXSU WHERE T_ONOSN = :CD"), key);
        const LineBoxes now = load(c, lineKey);
        if (now.numbers != loaded.numbers || (!now.numbers.isEmpty() && now.carrier != loaded.carrier))
            throw ProcedureFailed(s("다른 곳에서 이 출고No의 송장번호가 바뀌었습니다. 다시 불러와 입력하세요."));
        c.execKept(s("DELETE FROM DELIVERY_NO WHERE T_ONOSN = :CD"), key);
    } catch (const DbError &e) {
        throw StepFailed(s("삭제 실패"), e);
    }
    try {
        int box = 0;
        for (const QString &n : numbers) {
            if (n.trimmed().isEmpty())
                continue;
            c.execKept(s("INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) VALUES (:T_ONOSN, :T_BOXSU, :T_CODE, :T_DELINO)"),
                       {{s(":T_ONOSN"), lineKey}, {s(":T_BOXSU"), ++box}, {s(":T_CODE"), carrier}, {s(":T_DELINO"), n.trimmed()}});
        }
    } catch (const DbError &e) {
        throw StepFailed(s("수정 실패"), e);
    }
}

QString removeLine(Connection &c, const QString &lineKey)
{
    try {
        inTransaction(c, [&] { c.execKept(s("DELETE FROM DELIVERY_NO WHERE T_ONOSN = :T_ONOSN"), {{s(":T_ONOSN"), lineKey}}); });
    } catch (const DbError &e) {
        return s("삭제 실패\r\n\r\n") + e.text();
    }
    return {};
}

QString trackingAddress(const QString &address, const QString &number, const QString &carrierName, QString *refusal)
{
    const QString a = address.trimmed();
    QString n = number.trimmed();
    n.remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    if (a.isEmpty() || n.isEmpty())
        return {};
    const QString scheme = QUrl(a).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        if (refusal)
            *refusal = s("[%1] 택배사의 조회 주소가 올바르지 않습니다.").arg(carrierName);
        return {};
    }
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(n));
    const QString token = s("{TRACKID}");
    return a.contains(token) ? QString(a).replace(token, encoded) : a + encoded;
}

} // namespace WaybillLogic
