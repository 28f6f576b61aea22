/*
 * Holds the member rules behind the list and the registration dialog: the list search, number
 * proposal, resident-number questions, and loading, checking, saving and deleting DISTRIBU rows. A
 * dialog calls load() or blank(), then lets check() refuse or ask and settle the center and bank
 * keys into the record, then calls save() inside a transaction. save() repeats the tests another
 * workstation could have broken since check(). fields() describes the edited columns for load(),
 * the format checks and the bindings, while savedColumns() picks the ones written.
 */
#include "members/memberlogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "core/password.h"
#include "core/services.h"
#include "schema/schema.h"
#include "server/procedures.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace MemberLogic {

// Both date fields test A.D_DATE, one as the lower bound and one as the upper bound. D_GUBUN > '0'
// is a string comparison.
SearchSpec listSpec()
{
    return SearchSpec(QStringLiteral("SELECT A.* FROM DISTRIBU A"))
        .where(QStringLiteral("A.D_GUBUN > '0'"))
        .where(QStringLiteral("A.D_NO <> '10000'"))
        .criterion(QStringLiteral("edt_Date1"), QStringLiteral("A.D_DATE"), Match::From)
        .criterion(QStringLiteral("edt_Date2"), QStringLiteral("A.D_DATE"), Match::To)
        .criterion(QStringLiteral("edt_Name"), QStringLiteral("A.D_NAME_H"), Match::Contains)
        .textIndexed(QStringLiteral("DISTRIBU"))
        .criterion(QStringLiteral("edt_Code"), QStringLiteral("A.D_NO"), Match::Equals)
        .criterion(QStringLiteral("edt_Uid"), QStringLiteral("A.D_UID"), Match::Contains)
        .criterion(QStringLiteral("edt_PName"), QStringLiteral("A.P_NAME_H"), Match::Contains)
        .textIndexed(QStringLiteral("DISTRIBU"))
        .criterion(QStringLiteral("edt_PNo"), QStringLiteral("A.P_NO"), Match::Equals)
        .criterion(QStringLiteral("edt_Hp"), QStringLiteral("A.D_HP"), Match::Contains)
        .criterion(QStringLiteral("edt_IdNo"), QStringLiteral("A.D_IDNO"), Match::StartsWith)
        .criterion(QStringLiteral("cb_Center"), QStringLiteral("A.D_CENTER"), Match::Equals)
        .criterion(QStringLiteral("cb_Jic"), QStringLiteral("A.D_JICCODE"), Match::Equals)
        .scopeCenter(QStringLiteral("A.D_CENTER"))
        .sorts(QStringLiteral("cb_Sort"), {{QStringLiteral("1"), QStringLiteral("A.D_NAME_H")}, {QStringLiteral("2"), QStringLiteral("A.D_NO")}});
}

QString proposeNumber(const Connection &c)
{
    // The dialect supplies a condition on D_NO so the cast to integer only covers rows it accepts
    // as numeric. With no such rows, MAX gives NULL.
    const QVariant max = c.scalar(QStringLiteral("SELECT MAX(CAST(D_NO AS INTEGER)) FROM DISTRIBU WHERE D_GUBUN > '0' AND ")
                                  + c.dialect().isNumeric(QStringLiteral("D_NO")));
    // Worked examples: no members gives 10000 + 1 = 10001; a largest number of 10457 gives 10458;
    // 99999 would give 100000, which is refused below.
    const qint64 next = (max.isNull() ? 10000 : max.toLongLong()) + 1;
    // Past the five digits the number is refused, never cut to "00000".
    if (next > 99999)
        throw SaveRefused(QStringLiteral("회원No가 99999까지 모두 쓰여 새 회원No를 만들 수 없습니다."));
    return QString::number(next);
}

QStringList residentHolders(const Connection &c, const QString &idno, const QString &ownNo)
{
    QStringList out;
    // The member's own number is excluded, so re-saving a member never counts the member as its
    // own duplicate. ORDER BY 1 sorts the lines by D_NO.
    QSqlQuery q = c.exec(QStringLiteral("SELECT D_NO, D_NAME_H, D_CENAME FROM DISTRIBU WHERE D_GUBUN > '0' AND D_IDNO = :D_IDNO "
                                        "AND D_NO <> :OWN ORDER BY 1"),
                         {{QStringLiteral(":D_IDNO"), idno}, {QStringLiteral(":OWN"), ownNo}});
    while (q.next())
        out << QStringLiteral("%1(%2) - %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

QString genderOf(const QString &maskedIdno)
{
    // Index 7 is the first digit after the hyphen in a "YYMMDD-G…" mask, so "900101-1…" gives "1".
    // Any other digit, or a string too short to reach index 7, gives "2".
    return maskedIdno.mid(7, 1) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
}

QString birthdayOf(const QString &maskedIdno)
{
    // Builds "YY/MM/DD" from the first six characters, e.g. "900101" gives "90/01/01". The century
    // is left to Helpers::NormalizeDate.
    return Helpers::NormalizeDate(maskedIdno.mid(0, 2) + QLatin1Char('/') + maskedIdno.mid(2, 2) + QLatin1Char('/')
                                  + maskedIdno.mid(4, 2));
}

const FieldSet &fields()
{
    // Static, so the set is built on the first call and shared by every later caller.
    static const FieldSet f(u"DISTRIBU"_s, {
        Field::code(u"P_NO"_s, u"추천인No"_s),       Field::text(u"P_NAME_H"_s, u"추천인명"_s),
        Field::code(u"D_NO"_s, u"회 원 No"_s),       Field::text(u"D_NAME_H"_s, u"회 원 명"_s),
        Field::code(u"D_CENTER"_s, u"센 터 명"_s),   Field::text(u"D_CENAME"_s, u"센 터 명"_s),
        Field::code(u"D_JICCODE"_s, u"회원구분"_s),  Field::text(u"D_JICNAME"_s, u"회원구분"_s),
        Field::code(u"D_IDNO"_s, u"주민번호"_s),     Field::date(u"D_DATE"_s, u"등 록 일"_s),
        Field::code(u"D_USEYN"_s, u"사용"_s),        Field::text(u"D_UID"_s, u"로그인ID"_s),
        Field::secret(u"D_PASS"_s, u"비밀번호"_s),   Field::text(u"D_TEL"_s, u"전화번호"_s),
        Field::text(u"D_HP"_s, u"핸 드 폰"_s),       Field::date(u"D_BIRTH"_s, u"생    일"_s),
        Field::code(u"D_BIRTH_IS"_s, u"양/음"_s),    Field::code(u"D_MALE"_s, u"성    별"_s),
        Field::code(u"D_POST"_s, u"우편번호"_s),     Field::text(u"D_ADDR1"_s, u"주소(동)"_s),
        Field::text(u"D_ADDR2"_s, u"주소(번지)"_s),  Field::text(u"D_EMAIL"_s, u"E-mail 주소"_s),
        Field::text(u"D_REM"_s, u"비고사항"_s),      Field::code(u"B_CODE"_s, u"은    행"_s),
        Field::text(u"B_NAME"_s, u"은    행"_s),     Field::text(u"B_IDNO"_s, u"계좌번호"_s),
        Field::text(u"B_OWNER"_s, u"예 금 주"_s),    Field::code(u"D_CO_ID"_s, u"사업자번호"_s),
        Field::text(u"D_CO_NAME"_s, u"회사명"_s),    Field::text(u"D_CO_CAP"_s, u"대표자"_s),
        Field::text(u"D_CO_ADDR"_s, u"사업장주소"_s), Field::text(u"D_CO_UPTAE"_s, u"업  태"_s),
        Field::text(u"D_CO_JONG"_s, u"종  목"_s),    Field::date(u"D_CO_IDATE"_s, u"등록일"_s),
    });
    return f;
}

// The number counts as given only when something other than separators and blanks remains after
// stripping.
bool residentNoGiven(const QString &maskedIdno) { return !Helpers::StripDateSeparators(maskedIdno).trimmed().isEmpty(); }

QString residentNoQuestion(const QString &maskedIdno)
{
    // There is no question for a missing number or for one that passes Helpers::ResidentNoValid.
    // Otherwise the question lets the user save anyway.
    if (!residentNoGiven(maskedIdno) || Helpers::ResidentNoValid(Helpers::StripDateSeparators(maskedIdno)))
        return {};
    return u"주민번호 오류입니다.\r\n계속 하시겠습니까?"_s;
}

QString duplicateResidentQuestion(const Connection &c, const QString &idno, const QString &ownNo)
{
    if (!residentNoGiven(idno))
        return {};
    const QStringList holders = residentHolders(c, idno, ownNo);
    if (holders.isEmpty())
        return {};
    QString text;
    for (const QString &line : holders)
        text += line + u"\r\n"_s;
    // Each holder goes on its own line, followed by the question, e.g. "10023(…) - …\r\n주민번호가
    // 중복입니다.\r\n계속 하시겠습니까?".
    return text + u"주민번호가 중복입니다."_s + u"\r\n"_s + u"계속 하시겠습니까?"_s;
}

namespace {

bool uidTaken(const Connection &c, const QString &ownNo, const QString &uid)
{
    return Services::IsDuplicate(c, Services::DuplicateKind::LoginId, ownNo, uid);
}

const QString kDownline = QStringLiteral("추천인 변경에 문제가 있습니다.\r\n하부의 추천인을 선택했습니다.");

// The key of a typed name: the current key when its name matches, else the
// first row of that name; empty when the name is unknown.
} // namespace

Record load(const Connection &c, const QString &no)
{
    Record r;
    QSqlQuery q = c.exec(u"SELECT * FROM DISTRIBU WHERE D_NO = :CODE"_s, {{u":CODE"_s, no}});
    if (!q.next())
        return r;
    const QSqlRecord row = q.record();
    // fields().read fills every edited column from the row. The lines below then override or add
    // to it.
    r = fields().read(row);
    r.insert(u"D_PASS"_s, QString()); // never shown: an empty field keeps the stored one
    r.insert(u"D_DELETE"_s, Helpers::VarToText(row.value(u"D_DELETE"_s)));
    // readAudit adds the audit entries from the D_-prefixed audit columns.
    readAudit(row, u"D_"_s, r);
    // The first query is finished before the recommender query runs on the same connection.
    q.finish();
    // The recommender as it is now.
    QSqlQuery p = c.exec(u"SELECT D_NAME_H, D_CENAME FROM DISTRIBU WHERE D_NO = :CD1"_s, {{u":CD1"_s, text(r, u"P_NO"_s)}});
    // When the recommender row no longer exists, P_NAME_H keeps the copy stored on the member, and
    // P_CENAME is left unset.
    if (p.next()) {
        r.insert(u"P_NAME_H"_s, Helpers::VarToText(p.value(0)));
        r.insert(u"P_CENAME"_s, Helpers::VarToText(p.value(1)));
    }
    return r;
}

Record blank(const Connection &c)
{
    Record r;
    r.insert(u"D_DATE"_s, Helpers::TodayText());
    r.insert(u"D_USEYN"_s, u"Y"_s);
    r.insert(u"D_BIRTH_IS"_s, u"1"_s);
    r.insert(u"D_MALE"_s, u"1"_s);
    r.insert(u"D_JICCODE"_s, c.scalar(u"SELECT MIN(NO) FROM JIC"_s).toString()); // a new member gets the first position
    // proposeNumber can throw SaveRefused once numbers run out, so even a blank record can fail.
    // save() proposes again at insert time, so the number shown here is not necessarily the one
    // stored.
    r.insert(u"D_NO"_s, proposeNumber(c));
    return r;
}

Checks check(const Connection &c, Record &r, DialogMode mode)
{
    Checks out;
    const QString no = text(r, u"D_NO"_s), idno = text(r, u"D_IDNO"_s);
    // refuse appends one refusal and returns the whole list, so every refusal ends check() while
    // keeping any confirmations gathered before it.
    auto refuse = [&](const QString &m, const char *column, Check::Icon icon = Check::Icon::Information) {
        out << Check::refuse(m, QString::fromUtf8(column), icon);
        return out;
    };
    // Refusals come in a fixed order, each returning at once: recommender number and name, member
    // number, member name, then center name.
    if (text(r, u"P_NO"_s).isEmpty() || text(r, u"P_NAME_H"_s).isEmpty())
        return refuse(u"추천No를 입력하세요."_s, "P_NO");
    if (no.isEmpty())
        return refuse(u"회원No를 입력하세요."_s, "D_NO");
    if (text(r, u"D_NAME_H"_s).isEmpty())
        return refuse(u"회원명을 입력하세요."_s, "D_NAME_H");
    if (text(r, u"D_CENAME"_s).isEmpty())
        return refuse(u"센터를 선택하세요."_s, "D_CENTER");
    // A failed check digit only adds a confirmation; the checks go on.
    if (const QString q = residentNoQuestion(idno); !q.isEmpty())
        out << Check::confirm(q, u"D_IDNO"_s);
    if (text(r, u"D_USEYN"_s) == QLatin1String("Y")) {
        if (text(r, u"D_UID"_s).size() <= 3)
            return refuse(u"로그인ID를 4자이상 입력하세요."_s, "D_UID");
        // A typed password needs four characters; an empty one keeps a stored password.
        const QString pass = text(r, u"D_PASS"_s);
        // Worked example: a new member always needs a typed password of four or more characters. A
        // modified member with a stored password may leave the field empty, but a typed "abc" is
        // still refused.
        const bool stored = mode != DialogMode::New
            && !c.scalar(u"SELECT D_PASS FROM DISTRIBU WHERE D_NO = :N"_s, {{u":N"_s, no}}).toString().isEmpty();
        if ((!pass.isEmpty() || !stored) && pass.size() <= 3)
            return refuse(u"비밀번호를 4자이상 입력하세요."_s, "D_PASS");
    }
    // The typed center name is turned into a center code, and an empty result is refused. The code
    // found is written back into the record so save() stores it.
    const QString center = Services::KeyOfName(c, u"SELECT MIN(C_CODE) FROM CENTER WHERE C_NAME = :N"_s, text(r, u"D_CENTER"_s),
                                     text(r, u"D_CENAME"_s), u"SELECT C_NAME FROM CENTER WHERE C_CODE = :K"_s);
    if (center.isEmpty())
        return refuse(u"센터명을 정확히 입력하세요."_s, "D_CENTER");
    r.insert(u"D_CENTER"_s, center);
    // An empty bank name clears B_CODE, so no code is saved without a name. Only banks with
    // B_CHECK '1' are accepted.
    if (text(r, u"B_NAME"_s).isEmpty()) {
        r.insert(u"B_CODE"_s, QString());
    } else {
        const QString bank = Services::KeyOfName(c, u"SELECT MIN(B_CODE) FROM BANK WHERE B_CHECK = '1' AND B_NAME = :N"_s, text(r, u"B_CODE"_s),
                                       text(r, u"B_NAME"_s), u"SELECT B_NAME FROM BANK WHERE B_CHECK = '1' AND B_CODE = :K"_s);
        if (bank.isEmpty())
            return refuse(u"은행명을 정확히 입력하세요."_s, "B_CODE");
        r.insert(u"B_CODE"_s, bank);
    }
    // The duplicate resident-number question comes only after the center and bank keys are
    // settled.
    if (const QString q = duplicateResidentQuestion(c, idno, no); !q.isEmpty())
        out << Check::confirm(q, u"D_IDNO"_s);
    // The login id duplicate test runs whatever D_USEYN is, and it excludes the member's own
    // number.
    if (uidTaken(c, no, text(r, u"D_UID"_s)))
        return refuse(u"로그인ID가 중복입니다."_s, "D_UID");
    // Only the first format problem is reported.
    if (const Checks f = fields().formatChecks(r); !f.isEmpty()) {
        out << f.first();
        return out;
    }
    // Only on modification: a nonzero result from IS_EXIST_LINE_PNO for this member and
    // recommender is refused with kDownline. A database error is shown as a failure rather than
    // thrown.
    if (mode == DialogMode::Modify) {
        int result = 0;
        try {
            result = Procedures::IS_EXIST_LINE_PNO(c, no, text(r, u"P_NO"_s));
        } catch (const DbError &e) {
            return refuse(u"실패\r\n\r\n"_s + e.text(), "P_NO", Check::Icon::Error);
        }
        if (result != 0)
            return refuse(kDownline, "P_NO", Check::Icon::Warning);
    }
    return out;
}

namespace {

// Built once. D_PASS, D_IUSER and the time columns are not in the list; save() adds them itself.
const QStringList &savedColumns()
{
    static const QStringList c = [] {
        QStringList l;
        for (const char *col : {"D_NO", "D_GUBUN", "D_NAME_H", "D_IDNO", "S_NO", "S_NAME_H", "P_NO", "P_NAME_H", "D_CENTER",
                                "D_CENAME", "D_JICCODE", "D_JICNAME", "D_DATE", "D_MALE", "D_POST", "D_ADDR1", "D_ADDR2", "D_TEL",
                                "D_HP", "B_CODE", "B_NAME", "B_IDNO", "B_OWNER", "D_UID", "D_CONTRY", "D_BIRTH_IS", "D_BIRTH",
                                "D_EMAIL", "D_OFF", "D_USEYN", "D_CO_ID", "D_CO_NAME", "D_CO_CAP", "D_CO_ADDR", "D_CO_UPTAE",
                                "D_CO_JONG", "D_CO_IDATE", "D_REM"})
            l << QString::fromLatin1(col);
        return l;
    }();
    return c;
}

Params bindings(const Record &r, const QString &userNo)
{
    // fields().bind fills the saved columns from the record. The values below are set whatever the
    // record holds: D_GUBUN "2", the sponsor S_NO/S_NAME_H copied from the recommender, D_CONTRY
    // "01" and D_OFF "1".
    Params p = fields().bind(r, savedColumns());
    p.insert(u":D_GUBUN"_s, u"2"_s);
    p.insert(u":S_NO"_s, text(r, u"P_NO"_s));
    p.insert(u":S_NAME_H"_s, text(r, u"P_NAME_H"_s));
    p.insert(u":D_CONTRY"_s, u"01"_s);
    p.insert(u":D_OFF"_s, u"1"_s);
    // A typed password is stored as its hash; none keeps what is stored.
    const QString pass = text(r, u"D_PASS"_s);
    // A null binding lets the update's COALESCE keep the stored hash.
    p.insert(u":D_PASS"_s, pass.isEmpty() ? QVariant() : QVariant(Password::hash(pass)));
    p.insert(u":D_IUSER"_s, userNo);
    return p;
}

} // namespace

QString save(Connection &c, Record r, DialogMode mode, const QString &userNo)
{
    const QString now = c.dialect().now();
    const FieldSet &f = fields();
    if (mode == DialogMode::New) {
        // The insert writes D_PASS and D_IUSER besides the saved columns. It sets D_IDATE to the
        // dialect's current time and D_DELETE to the literal 'N'.
        const QString insert = f.insertSql(savedColumns() + QStringList{u"D_PASS"_s, u"D_IUSER"_s},
                                           {{u"D_IDATE"_s, now}, {u"D_DELETE"_s, u"'N'"_s}});
        // Member numbers are handed out one workstation at a time.
        // (a login id taken meanwhile is seen once the numbering is ours)
        const auto propose = [&] {
            if (uidTaken(c, QString(), text(r, u"D_UID"_s)))
                throw SaveRefused(u"로그인ID가 중복입니다."_s);
            return proposeNumber(c);
        };
        // InsertNumbered gets the number from propose and writes the row through the second
        // lambda, under the "MEMBER" key. The number it returns is save()'s result.
        return Services::InsertNumbered(c, u"MEMBER"_s, u"DISTRIBU"_s, u"D_NO"_s, propose, [&](const QString &no) {
            r.insert(u"D_NO"_s, no);
            c.exec(insert, bindings(r, userNo));
        });
    }
    const QString no = text(r, u"D_NO"_s);
    // Modification repeats check()'s login id and downline tests. Here a database error from
    // IS_EXIST_LINE_PNO propagates instead of becoming a refusal.
    if (uidTaken(c, no, text(r, u"D_UID"_s)))
        throw SaveRefused(u"로그인ID가 중복입니다."_s);
    if (Procedures::IS_EXIST_LINE_PNO(c, no, text(r, u"P_NO"_s)) != 0)
        throw SaveRefused(kDownline);
    // The stored name is read before the update, so a rename can be detected against it
    // afterwards.
    const QString storedName = c.scalar(u"SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :N"_s, {{u":N"_s, no}}).toString();
    // D_UUSER is bound to the same userNo as :D_IUSER, and D_UDATE gets the dialect's current
    // time.
    QSqlQuery updated = c.exec(f.updateSql(savedColumns(), {u"D_NO"_s},
                                           {{u"D_PASS"_s, u"COALESCE(:D_PASS, D_PASS)"_s}, {u"D_UUSER"_s, u":D_IUSER"_s}, {u"D_UDATE"_s, now}}),
                               bindings(r, userNo));
    // A member deleted meanwhile is never reported as saved.
    if (updated.numRowsAffected() == 0)
        throw SaveRefused(u"수정할 회원이 없습니다: "_s + no);
    updated.finish();
    // Worked example: renaming member 10023 rewrites S_NAME_H in the rows whose S_NO is 10023 and
    // P_NAME_H in the rows whose P_NO is 10023.
    if (text(r, u"D_NAME_H"_s) != storedName) {
        const Params p{{u":D_NAME_H"_s, text(r, u"D_NAME_H"_s)}, {u":D_NO"_s, no}};
        c.exec(u"UPDATE DISTRIBU SET S_NAME_H = :D_NAME_H WHERE S_NO = :D_NO"_s, p);
        c.exec(u"UPDATE DISTRIBU SET P_NAME_H = :D_NAME_H WHERE P_NO = :D_NO"_s, p);
    }
    return no;
}

QString deleteRefusal(const Connection &c, const QString &no)
{
    const Params p{{QStringLiteral(":CD"), no}};
    // The tests run in order, and the first hit is the reason given: sales in SSOMT, then head of
    // a center, then members recommended.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) CNT FROM SSOMT WHERE O_DNO = :CD"), p).toInt() > 0)
        return QStringLiteral("판매자료가 있어서 삭제할 수 없습니다.");
    if (c.scalar(QStringLiteral("SELECT COUNT(*) CNT FROM CENTER WHERE C_PNO = :CD"), p).toInt() > 0)
        return QStringLiteral("센터장으로 등록되어 있어 삭제할 수 없습니다.");
    if (c.scalar(QStringLiteral("SELECT COUNT(*) CNT FROM DISTRIBU WHERE P_NO = :CD"), p).toInt() > 0)
        return QStringLiteral("추천한 사람이 있습니다.");
    return {};
}

void remove(Connection &c, const QString &no)
{
    // The DELETE runs without repeating any of deleteRefusal's tests.
    c.exec(QStringLiteral("DELETE FROM DISTRIBU WHERE D_NO = :CODE"), {{QStringLiteral(":CODE"), no}});
}

} // namespace MemberLogic
