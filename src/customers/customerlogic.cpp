/*
 * Holds the rules of customer registration on the ACCOUNT table: the two list searches, the
 * dialog's field set, number proposal, loading, checking, saving and deletion. A dialog's path is
 * load, then check (which may rewrite D_CENTER in the record), then save inside the caller's
 * transaction. For new rows, save draws the number through Services::InsertNumbered using
 * proposeNumber. fields() and savedColumns() are function-local statics built on first use. remove
 * deletes first and only then looks for sales, so a refusal thrown after the DELETE depends on the
 * caller's transaction for undoing it.
 */
#include "customers/customerlogic.h"

#include "core/services.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace CustomerLogic {

SearchSpec searchSpec(CustomerSearch kind)
{
    // The LEFT JOIN on code group '32' adds the kind's name as A_GUBUNNM and keeps customers whose
    // D_GUBUN has no code row.
    SearchSpec spec(u"SELECT A.*, B.Q_KNAME A_GUBUNNM FROM ACCOUNT A LEFT JOIN TETCCOD B ON (B.Q_GCODE = '32' AND A.D_GUBUN = B.Q_CODE)"_s);
    if (kind == CustomerSearch::List) {
        // 고객등록's search: the registration date is bounded on both ends, names and the phone match
        // anywhere, numbers and combo codes match exactly, and cb_Sort picks the order.
        spec.criterion(u"edt_SDate1"_s, u"A.D_DATE"_s, Match::From)
            .criterion(u"edt_SDate2"_s, u"A.D_DATE"_s, Match::To)
            .criterion(u"edt_SD_NAME"_s, u"A.D_NAME_H"_s, Match::Contains)
            .textIndexed(u"ACCOUNT"_s)
            .criterion(u"edt_SD_NO"_s, u"A.D_NO"_s, Match::Equals)
            .criterion(u"edt_SD_HP"_s, u"A.D_HP"_s, Match::Contains)
            .criterion(u"edt_SD_PNO"_s, u"A.P_NO"_s, Match::Equals)
            .criterion(u"edt_SP_NAME"_s, u"A.P_NAME_H"_s, Match::Contains)
            .textIndexed(u"ACCOUNT"_s)
            .criterion(u"cb_SCenter"_s, u"A.D_CENTER"_s, Match::Equals)
            .criterion(u"cb_SGubun"_s, u"A.D_GUBUN"_s, Match::Equals)
            .sorts(u"cb_Sort"_s, {{u"1"_s, u"A.D_NAME_H"_s}, {u"2"_s, u"A.D_NO"_s}});
    } else {
        // 고객정보's search: the member in charge is matched exactly by number and by name, the
        // customer's name anywhere, and the result is always sorted by name.
        spec.criterion(u"edt_DNo"_s, u"A.P_NO"_s, Match::Equals)
            .criterion(u"edt_DName"_s, u"A.P_NAME_H"_s, Match::Equals)
            .criterion(u"edt_AccName"_s, u"A.D_NAME_H"_s, Match::Contains)
            .textIndexed(u"ACCOUNT"_s)
            .criterion(u"cb_SCenter"_s, u"A.D_CENTER"_s, Match::Equals)
            .orderBy(u"A.D_NAME_H"_s);
    }
    // Both kinds are narrowed last to the current user's center and member.
    return spec.scopeCenter(u"A.D_CENTER"_s).scopeMember(u"A.P_NO"_s);
}

const FieldSet &fields()
{
    static const FieldSet f(u"ACCOUNT"_s, {
        Field::code(u"P_NO"_s, u"담당회원No"_s),   Field::text(u"P_NAME_H"_s, u"담당회원명"_s),
        Field::code(u"D_CENTER"_s, u"센 터 명"_s),  Field::text(u"D_CENAME"_s, u"센 터 명"_s),
        Field::code(u"D_NO"_s, u"고 객 No"_s),      Field::text(u"D_NAME_H"_s, u"고 객 명"_s),
        Field::code(u"D_GUBUN"_s, u"고객구분"_s),   Field::date(u"D_DATE"_s, u"등 록 일"_s),
        Field::text(u"D_TEL"_s, u"전화번호"_s),     Field::text(u"D_HP"_s, u"핸 드 폰"_s),
        Field::date(u"D_BIRTH"_s, u"생    일"_s),   Field::code(u"D_BIRTH_IS"_s, u"양/음"_s),
        Field::code(u"D_MALE"_s, u"성    별"_s),    Field::code(u"D_POST"_s, u"우편번호"_s),
        Field::text(u"D_ADDR1"_s, u"주소(동)"_s),   Field::text(u"D_ADDR2"_s, u"주소(번지)"_s),
        Field::text(u"D_EMAIL"_s, u"E-mail 주소"_s), Field::text(u"D_REM"_s, u"비고사항"_s),
    });
    return f;
}

QString proposeNumber(const Connection &c)
{
    // Only all-digit D_NO values are cast, so the BIGINT cast cannot fail on other numbers, and
    // "10" ranks above "9" as a number, not as text.
    const QVariant max = c.scalar(u"SELECT MAX(CAST(D_NO AS BIGINT)) FROM ACCOUNT WHERE "_s + c.dialect().isNumeric(u"D_NO"_s));
    // Worked cases: with no numeric rows the result is 50000 + 1 = 50001. With a maximum of 123 it
    // gives 124, padded below to "00124".
    const qint64 next = (max.isNull() ? 50000 : max.toLongLong()) + 1;
    // Width 5 only pads; 99999 + 1 becomes the six-digit "100000" and is never cut.
    return QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0'));
}

Record load(const Connection &c, const QString &no)
{
    Record r;
    QSqlQuery q = c.exec(u"SELECT * FROM ACCOUNT WHERE D_NO = :CODE"_s, {{u":CODE"_s, no}});
    // No matching customer returns an empty Record, which callers can tell from a loaded one.
    if (!q.next())
        return r;
    const QSqlRecord row = q.record();
    r = fields().read(row);
    // Adds the audit entries from the D_-prefixed audit columns of the same row.
    readAudit(row, u"D_"_s, r);
    // Releases the first result before the second query runs on the same connection.
    q.finish();
    // the member in charge as it is now
    const QString member = text(r, u"P_NO"_s).trimmed();
    // Their order must match the SELECT below, whose values are copied by index: DISTRIBU's D_NO
    // goes to P_NO, D_NAME_H to P_NAME_H, and so on.
    const QStringList columns{u"P_NO"_s, u"P_NAME_H"_s, u"D_CENTER"_s, u"D_CENAME"_s};
    // Cleared before the lookup, so when the member is no longer in DISTRIBU all four stay empty
    // instead of keeping the row's old copies.
    for (const QString &col : columns)
        r.insert(col, QString());
    if (!member.isEmpty()) {
        QSqlQuery m = c.exec(u"SELECT D_NO, D_NAME_H, D_CENTER, D_CENAME FROM DISTRIBU WHERE D_NO = :CD1"_s, {{u":CD1"_s, member}});
        if (m.next())
            for (int i = 0; i < columns.size(); ++i)
                r.insert(columns.at(i), m.value(i).toString());
    }
    return r;
}

Checks check(const Connection &c, Record &r)
{
    Checks out;
    // Appends one refusal and returns the list, so each early return below ends with exactly one
    // refusal.
    auto refuse = [&](const char *m, const char *column) {
        out << Check::refuse(QString::fromUtf8(m), QString::fromUtf8(column));
        return out;
    };
    // The order is member in charge, customer number, customer name, center, then field formats;
    // the first failure stops the checks.
    if (text(r, u"P_NO"_s).isEmpty() || text(r, u"P_NAME_H"_s).isEmpty())
        return refuse("담당회원No를 입력하세요.", "P_NO");
    if (text(r, u"D_NO"_s).isEmpty())
        return refuse("고객No를 입력하세요.", "D_NO");
    if (text(r, u"D_NAME_H"_s).isEmpty())
        return refuse("고객명을 입력하세요.", "D_NAME_H");
    // an empty center passes; a typed one must be a center
    if (text(r, u"D_CENAME"_s).isEmpty()) {
        // An empty center name also clears the code, so a leftover code is never saved without its
        // name.
        r.insert(u"D_CENTER"_s, QString());
    } else {
        // Resolves the typed name (with the current code) to a center key through CENTER; an empty
        // result means no such center.
        const QString center = Services::KeyOfName(c, u"SELECT MIN(C_CODE) FROM CENTER WHERE C_NAME = :N"_s, text(r, u"D_CENTER"_s),
                                                   text(r, u"D_CENAME"_s), u"SELECT C_NAME FROM CENTER WHERE C_CODE = :K"_s);
        if (center.isEmpty())
            return refuse("센터명을 정확히 입력하세요.", "D_CENTER");
        r.insert(u"D_CENTER"_s, center);
    }
    // Only the first format failure is reported, matching the one-refusal rule above.
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        out << f.first();
    return out;
}

namespace {

const QStringList &savedColumns()
{
    // The lambda runs once on first use; the list names the columns bound into both INSERT and
    // UPDATE.
    static const QStringList c = [] {
        QStringList l;
        for (const char *col : {"D_NO", "D_GUBUN", "D_NAME_H", "P_NO", "P_NAME_H", "D_CENTER", "D_CENAME", "D_DATE", "D_MALE", "D_POST",
                                "D_ADDR1", "D_ADDR2", "D_TEL", "D_HP", "D_BIRTH_IS", "D_BIRTH", "D_EMAIL", "D_REM"})
            l << QString::fromLatin1(col);
        return l;
    }();
    return c;
}

Params bindings(const Record &r, const QString &userNo)
{
    // D_IDNO is bound as an empty string on every save. D_IUSER carries the user, which the UPDATE
    // also reuses for D_UUSER.
    Params p = fields().bind(r, savedColumns());
    p.insert(u":D_IDNO"_s, QString()); // never kept for customers
    p.insert(u":D_IUSER"_s, userNo);
    return p;
}

} // namespace

QString save(Connection &c, Record r, DialogMode mode, const QString &userNo)
{
    // The dialect's now() text, written into D_IDATE on insert and D_UDATE on update.
    const QString now = c.dialect().now();
    const FieldSet &f = fields();
    if (mode == DialogMode::New) {
        // Built once outside the lambda, so each call of the writer below reuses the same
        // statement text.
        const QString insert = f.insertSql(savedColumns() + QStringList{u"D_IDNO"_s, u"D_IUSER"_s}, {{u"D_IDATE"_s, now}});
        // r is this function's own copy, so putting the drawn D_NO into it leaves the caller's
        // record unchanged. InsertNumbered returns the number that was used.
        return Services::InsertNumbered(c, u"ACCT"_s, u"ACCOUNT"_s, u"D_NO"_s, [&] { return proposeNumber(c); },
                                        [&](const QString &no) {
                                            r.insert(u"D_NO"_s, no);
                                            c.exec(insert, bindings(r, userNo));
                                        });
    }
    const QString no = text(r, u"D_NO"_s);
    // Keyed on D_NO. D_IDNO is in the column list, so an update also resets it to empty.
    QSqlQuery updated = c.exec(f.updateSql(savedColumns() + QStringList{u"D_IDNO"_s}, {u"D_NO"_s},
                                           {{u"D_UUSER"_s, u":D_IUSER"_s}, {u"D_UDATE"_s, now}}),
                               bindings(r, userNo));
    // a customer deleted meanwhile is never reported as saved
    if (updated.numRowsAffected() == 0)
        throw SaveRefused(u"수정할 고객이 없습니다: "_s + no);
    return no;
}

QString deleteRefusal(const Connection &c, const QString &no)
{
    // Any SSOMT row whose O_ACCNO is this customer blocks the deletion.
    if (c.scalar(u"SELECT COUNT(*) CNT FROM SSOMT WHERE O_ACCNO = :CD"_s, {{u":CD"_s, no}}).toInt() > 0)
        return u"판매자료가 있어서 삭제할 수 없습니다."_s;
    return {};
}

void remove(Connection &c, const QString &no)
{
    // the row first: a sale saved meanwhile for it is seen under its lock
    const int gone = c.exec(u"DELETE FROM ACCOUNT WHERE D_NO = :CODE"_s, {{u":CODE"_s, no}}).numRowsAffected();
    // A row already gone counts as a refusal, not as success.
    if (gone == 0)
        throw Refused(u"삭제할 자료가 존재하지 않습니다."_s);
    // Runs after the DELETE, so the refusal is thrown with the row already removed in the open
    // transaction.
    if (const QString refusal = deleteRefusal(c, no); !refusal.isEmpty())
        throw Refused(refusal);
}

} // namespace CustomerLogic
