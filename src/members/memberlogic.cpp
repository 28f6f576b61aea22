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

namespace MemberLogic {

SearchSpec listSpec()
{
    return SearchSpec(QStringLiteral("SELECT A.* FROM DISTRIBU A"))
        .where(QStringLiteral("A.D_GUBUN > '0'"))
        .where(QStringLiteral("A.D_NO <> '10000'"))
        .criterion(QStringLiteral("edt_Date1"), QStringLiteral("A.D_DATE"), Match::From)
        .criterion(QStringLiteral("edt_Date2"), QStringLiteral("A.D_DATE"), Match::To)
        .criterion(QStringLiteral("edt_Name"), QStringLiteral("A.D_NAME_H"), Match::Contains)
        .criterion(QStringLiteral("edt_Code"), QStringLiteral("A.D_NO"), Match::Equals)
        .criterion(QStringLiteral("edt_Uid"), QStringLiteral("A.D_UID"), Match::Contains)
        .criterion(QStringLiteral("edt_PName"), QStringLiteral("A.P_NAME_H"), Match::Contains)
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
    const QVariant max = c.scalar(QStringLiteral("SELECT MAX(CAST(D_NO AS INTEGER)) FROM DISTRIBU WHERE D_GUBUN > '0' AND ")
                                  + c.dialect().isNumeric(QStringLiteral("D_NO")));
    const qint64 next = (max.isNull() ? 10000 : max.toLongLong()) + 1;
    // Past the five digits the number is refused, never cut to "00000".
    if (next > 99999)
        throw SaveRefused(QStringLiteral("회원No가 99999까지 모두 쓰여 새 회원No를 만들 수 없습니다."));
    return QString::number(next);
}

QStringList residentHolders(const Connection &c, const QString &idno, const QString &ownNo)
{
    QStringList out;
    QSqlQuery q = c.exec(QStringLiteral("SELECT D_NO, D_NAME_H, D_CENAME FROM DISTRIBU WHERE D_GUBUN > '0' AND D_IDNO = :D_IDNO "
                                        "AND D_NO <> :OWN ORDER BY 1"),
                         {{QStringLiteral(":D_IDNO"), idno}, {QStringLiteral(":OWN"), ownNo}});
    while (q.next())
        out << QStringLiteral("%1(%2) - %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

QString genderOf(const QString &maskedIdno)
{
    return maskedIdno.mid(7, 1) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
}

QString birthdayOf(const QString &maskedIdno)
{
    return Helpers::NormalizeDate(maskedIdno.mid(0, 2) + QLatin1Char('/') + maskedIdno.mid(2, 2) + QLatin1Char('/')
                                  + maskedIdno.mid(4, 2));
}

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

const FieldSet &fields()
{
    static const FieldSet f(s("DISTRIBU"), {
        Field::code(s("P_NO"), s("추천인No")),       Field::text(s("P_NAME_H"), s("추천인명")),
        Field::code(s("D_NO"), s("회 원 No")),       Field::text(s("D_NAME_H"), s("회 원 명")),
        Field::code(s("D_CENTER"), s("센 터 명")),   Field::text(s("D_CENAME"), s("센 터 명")),
        Field::code(s("D_JICCODE"), s("회원구분")),  Field::text(s("D_JICNAME"), s("회원구분")),
        Field::code(s("D_IDNO"), s("주민번호")),     Field::date(s("D_DATE"), s("등 록 일")),
        Field::code(s("D_USEYN"), s("사용")),        Field::text(s("D_UID"), s("로그인ID")),
        Field::secret(s("D_PASS"), s("비밀번호")),   Field::text(s("D_TEL"), s("전화번호")),
        Field::text(s("D_HP"), s("핸 드 폰")),       Field::date(s("D_BIRTH"), s("생    일")),
        Field::code(s("D_BIRTH_IS"), s("양/음")),    Field::code(s("D_MALE"), s("성    별")),
        Field::code(s("D_POST"), s("우편번호")),     Field::text(s("D_ADDR1"), s("주소(동)")),
        Field::text(s("D_ADDR2"), s("주소(번지)")),  Field::text(s("D_EMAIL"), s("E-mail 주소")),
        Field::text(s("D_REM"), s("비고사항")),      Field::code(s("B_CODE"), s("은    행")),
        Field::text(s("B_NAME"), s("은    행")),     Field::text(s("B_IDNO"), s("계좌번호")),
        Field::text(s("B_OWNER"), s("예 금 주")),    Field::code(s("D_CO_ID"), s("사업자번호")),
        Field::text(s("D_CO_NAME"), s("회사명")),    Field::text(s("D_CO_CAP"), s("대표자")),
        Field::text(s("D_CO_ADDR"), s("사업장주소")), Field::text(s("D_CO_UPTAE"), s("업  태")),
        Field::text(s("D_CO_JONG"), s("종  목")),    Field::date(s("D_CO_IDATE"), s("등록일")),
    });
    return f;
}

bool residentNoGiven(const QString &maskedIdno) { return !Helpers::StripDateSeparators(maskedIdno).trimmed().isEmpty(); }

QString residentNoQuestion(const QString &maskedIdno)
{
    if (!residentNoGiven(maskedIdno) || Helpers::ResidentNoValid(Helpers::StripDateSeparators(maskedIdno)))
        return {};
    return s("주민번호 오류입니다.\r\n계속 하시겠습니까?");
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
        text += line + s("\r\n");
    return text + s("주민번호가 중복입니다.") + s("\r\n") + s("계속 하시겠습니까?");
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
    QSqlQuery q = c.exec(s("SELECT * FROM DISTRIBU WHERE D_NO = :CODE"), {{s(":CODE"), no}});
    if (!q.next())
        return r;
    const QSqlRecord row = q.record();
    r = fields().read(row);
    r.insert(s("D_PASS"), QString()); // never shown: an empty field keeps the stored one
    r.insert(s("D_DELETE"), Helpers::VarToText(row.value(s("D_DELETE"))));
    readAudit(row, s("D_"), r);
    q.finish();
    // The recommender as it is now.
    QSqlQuery p = c.exec(s("SELECT D_NAME_H, D_CENAME FROM DISTRIBU WHERE D_NO = :CD1"), {{s(":CD1"), text(r, s("P_NO"))}});
    if (p.next()) {
        r.insert(s("P_NAME_H"), Helpers::VarToText(p.value(0)));
        r.insert(s("P_CENAME"), Helpers::VarToText(p.value(1)));
    }
    return r;
}

Record blank(const Connection &c)
{
    Record r;
    r.insert(s("D_DATE"), Helpers::TodayText());
    r.insert(s("D_USEYN"), s("Y"));
    r.insert(s("D_BIRTH_IS"), s("1"));
    r.insert(s("D_MALE"), s("1"));
    r.insert(s("D_JICCODE"), c.scalar(s("SELECT MIN(NO) FROM JIC")).toString()); // a new member gets the first position
    r.insert(s("D_NO"), proposeNumber(c));
    return r;
}

Checks check(const Connection &c, Record &r, DialogMode mode)
{
    Checks out;
    const QString no = text(r, s("D_NO")), idno = text(r, s("D_IDNO"));
    auto refuse = [&](const QString &m, const char *column, Check::Icon icon = Check::Icon::Information) {
        out << Check::refuse(m, s(column), icon);
        return out;
    };
    if (text(r, s("P_NO")).isEmpty() || text(r, s("P_NAME_H")).isEmpty())
        return refuse(s("추천No를 입력하세요."), "P_NO");
    if (no.isEmpty())
        return refuse(s("회원No를 입력하세요."), "D_NO");
    if (text(r, s("D_NAME_H")).isEmpty())
        return refuse(s("회원명을 입력하세요."), "D_NAME_H");
    if (text(r, s("D_CENAME")).isEmpty())
        return refuse(s("센터를 선택하세요."), "D_CENTER");
    if (const QString q = residentNoQuestion(idno); !q.isEmpty())
        out << Check::confirm(q, s("D_IDNO"));
    if (text(r, s("D_USEYN")) == QLatin1String("Y")) {
        if (text(r, s("D_UID")).size() <= 3)
            return refuse(s("로그인ID를 4자이상 입력하세요."), "D_UID");
        // A typed password needs four characters; an empty one keeps a stored password.
        const QString pass = text(r, s("D_PASS"));
        const bool stored = mode != DialogMode::New
            && !c.scalar(s("SELECT D_PASS FROM DISTRIBU WHERE D_NO = :N"), {{s(":N"), no}}).toString().isEmpty();
        if ((!pass.isEmpty() || !stored) && pass.size() <= 3)
            return refuse(s("비밀번호를 4자이상 입력하세요."), "D_PASS");
    }
    const QString center = Services::KeyOfName(c, s("SELECT MIN(C_CODE) FROM CENTER WHERE C_NAME = :N"), text(r, s("D_CENTER")),
                                     text(r, s("D_CENAME")), s("SELECT C_NAME FROM CENTER WHERE C_CODE = :K"));
    if (center.isEmpty())
        return refuse(s("센터명을 정확히 입력하세요."), "D_CENTER");
    r.insert(s("D_CENTER"), center);
    if (text(r, s("B_NAME")).isEmpty()) {
        r.insert(s("B_CODE"), QString());
    } else {
        const QString bank = Services::KeyOfName(c, s("SELECT MIN(B_CODE) FROM BANK WHERE B_CHECK = '1' AND B_NAME = :N"), text(r, s("B_CODE")),
                                       text(r, s("B_NAME")), s("SELECT B_NAME FROM BANK WHERE B_CHECK = '1' AND B_CODE = :K"));
        if (bank.isEmpty())
            return refuse(s("은행명을 정확히 입력하세요."), "B_CODE");
        r.insert(s("B_CODE"), bank);
    }
    if (const QString q = duplicateResidentQuestion(c, idno, no); !q.isEmpty())
        out << Check::confirm(q, s("D_IDNO"));
    if (uidTaken(c, no, text(r, s("D_UID"))))
        return refuse(s("로그인ID가 중복입니다."), "D_UID");
    if (const Checks f = fields().formatChecks(r); !f.isEmpty()) {
        out << f.first();
        return out;
    }
    if (mode == DialogMode::Modify) {
        int result = 0;
        try {
            result = Procedures::IS_EXIST_LINE_PNO(c, no, text(r, s("P_NO")));
        } catch (const DbError &e) {
            return refuse(s("실패\r\n\r\n") + e.text(), "P_NO", Check::Icon::Error);
        }
        if (result != 0)
            return refuse(kDownline, "P_NO", Check::Icon::Warning);
    }
    return out;
}

namespace {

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
    Params p = fields().bind(r, savedColumns());
    p.insert(s(":D_GUBUN"), s("2"));
    p.insert(s(":S_NO"), text(r, s("P_NO")));
    p.insert(s(":S_NAME_H"), text(r, s("P_NAME_H")));
    p.insert(s(":D_CONTRY"), s("01"));
    p.insert(s(":D_OFF"), s("1"));
    // A typed password is stored as its hash; none keeps what is stored.
    const QString pass = text(r, s("D_PASS"));
    p.insert(s(":D_PASS"), pass.isEmpty() ? QVariant() : QVariant(Password::hash(pass)));
    p.insert(s(":D_IUSER"), userNo);
    return p;
}

} // namespace

QString save(Connection &c, Record r, DialogMode mode, const QString &userNo)
{
    const QString now = c.dialect().now();
    const FieldSet &f = fields();
    if (mode == DialogMode::New) {
        const QString insert = f.insertSql(savedColumns() + QStringList{s("D_PASS"), s("D_IUSER")},
                                           {{s("D_IDATE"), now}, {s("D_DELETE"), s("'N'")}});
        // Member numbers are handed out one workstation at a time.
        // (a login id taken meanwhile is seen once the numbering is ours)
        const auto propose = [&] {
            if (uidTaken(c, QString(), text(r, s("D_UID"))))
                throw SaveRefused(s("로그인ID가 중복입니다."));
            return proposeNumber(c);
        };
        return Services::InsertNumbered(c, s("MEMBER"), s("DISTRIBU"), s("D_NO"), propose, [&](const QString &no) {
            r.insert(s("D_NO"), no);
            c.exec(insert, bindings(r, userNo));
        });
    }
    const QString no = text(r, s("D_NO"));
    if (uidTaken(c, no, text(r, s("D_UID"))))
        throw SaveRefused(s("로그인ID가 중복입니다."));
    if (Procedures::IS_EXIST_LINE_PNO(c, no, text(r, s("P_NO"))) != 0)
        throw SaveRefused(kDownline);
    const QString storedName = c.scalar(s("SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :N"), {{s(":N"), no}}).toString();
    QSqlQuery updated = c.exec(f.updateSql(savedColumns(), {s("D_NO")},
                                           {{s("D_PASS"), s("COALESCE(:D_PASS, D_PASS)")}, {s("D_UUSER"), s(":D_IUSER")}, {s("D_UDATE"), now}}),
                               bindings(r, userNo));
    // A member deleted meanwhile is never reported as saved.
    if (updated.numRowsAffected() == 0)
        throw SaveRefused(s("수정할 회원이 없습니다: ") + no);
    updated.finish();
    if (text(r, s("D_NAME_H")) != storedName) {
        const Params p{{s(":D_NAME_H"), text(r, s("D_NAME_H"))}, {s(":D_NO"), no}};
        c.exec(s("UPDATE DISTRIBU SET S_NAME_H = :D_NAME_H WHERE S_NO = :D_NO"), p);
        c.exec(s("UPDATE DISTRIBU SET P_NAME_H = :D_NAME_H WHERE P_NO = :D_NO"), p);
    }
    return no;
}

QString deleteRefusal(const Connection &c, const QString &no)
{
    const Params p{{QStringLiteral(":CD"), no}};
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
    c.exec(QStringLiteral("DELETE FROM DISTRIBU WHERE D_NO = :CODE"), {{QStringLiteral(":CODE"), no}});
}

} // namespace MemberLogic
