#include "memberlogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "core/password.h"
#include "schema/schema.h"

#include <QSqlQuery>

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
    return QString::number(next).right(5);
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

QString widthProblem(const Member &m, QString *field)
{
    const QList<std::tuple<const char *, const char *, QString>> checks = {
        {"회 원 명", "D_NAME_H", m.name},      {"로그인ID", "D_UID", m.uid},
        {"전화번호", "D_TEL", m.tel},           {"핸 드 폰", "D_HP", m.hp},           {"주소(동)", "D_ADDR1", m.addr1},
        {"주소(번지)", "D_ADDR2", m.addr2},     {"E-mail 주소", "D_EMAIL", m.email},  {"비고사항", "D_REM", m.rem},
        {"계좌번호", "B_IDNO", m.bankNo},       {"예 금 주", "B_OWNER", m.bankOwner}, {"회사명", "D_CO_NAME", m.coName},
        {"대표자", "D_CO_CAP", m.coCap},        {"사업장주소", "D_CO_ADDR", m.coAddr}, {"업  태", "D_CO_UPTAE", m.coUptae},
        {"종  목", "D_CO_JONG", m.coJong},
    };
    for (const auto &[label, column, text] : checks) {
        const QString problem = Cp949::fitMessage(QString::fromUtf8(label), text,
                                                  Schema::width(QStringLiteral("DISTRIBU"), QString::fromLatin1(column)));
        if (!problem.isEmpty()) {
            if (field)
                *field = QString::fromLatin1(column);
            return problem;
        }
    }
    return {};
}

namespace {

Params bindings(const Member &m, const QString &userNo)
{
    return {
        {QStringLiteral(":D_NO"), m.no}, {QStringLiteral(":D_GUBUN"), QStringLiteral("2")}, {QStringLiteral(":D_NAME_H"), m.name}, {QStringLiteral(":D_IDNO"), m.idno},
        {QStringLiteral(":S_NO"), m.recommenderNo}, {QStringLiteral(":S_NAME_H"), m.recommenderName}, {QStringLiteral(":P_NO"), m.recommenderNo},
        {QStringLiteral(":P_NAME_H"), m.recommenderName}, {QStringLiteral(":D_CENTER"), m.center}, {QStringLiteral(":D_CENAME"), m.centerName},
        {QStringLiteral(":D_JICCODE"), m.jicCode}, {QStringLiteral(":D_JICNAME"), m.jicName}, {QStringLiteral(":D_DATE"), Helpers::StripDateSeparators(m.date)},
        {QStringLiteral(":D_MALE"), m.male}, {QStringLiteral(":D_POST"), m.post}, {QStringLiteral(":D_ADDR1"), m.addr1}, {QStringLiteral(":D_ADDR2"), m.addr2},
        {QStringLiteral(":D_TEL"), m.tel}, {QStringLiteral(":D_HP"), m.hp}, {QStringLiteral(":B_CODE"), m.bankCode}, {QStringLiteral(":B_NAME"), m.bankName},
        {QStringLiteral(":B_IDNO"), m.bankNo}, {QStringLiteral(":B_OWNER"), m.bankOwner}, {QStringLiteral(":D_UID"), m.uid},
        // A typed password is stored as its hash; none keeps what is stored.
        {QStringLiteral(":D_PASS"), m.password.isEmpty() ? QVariant() : QVariant(Password::hash(m.password))},
        {QStringLiteral(":D_CONTRY"), QStringLiteral("01")}, {QStringLiteral(":D_BIRTH_IS"), m.birthIs}, {QStringLiteral(":D_BIRTH"), Helpers::StripDateSeparators(m.birth)},
        {QStringLiteral(":D_EMAIL"), m.email}, {QStringLiteral(":D_OFF"), QStringLiteral("1")}, {QStringLiteral(":D_USEYN"), m.useYn}, {QStringLiteral(":D_CO_ID"), m.coId},
        {QStringLiteral(":D_CO_NAME"), m.coName}, {QStringLiteral(":D_CO_CAP"), m.coCap}, {QStringLiteral(":D_CO_ADDR"), m.coAddr}, {QStringLiteral(":D_CO_UPTAE"), m.coUptae},
        {QStringLiteral(":D_CO_JONG"), m.coJong}, {QStringLiteral(":D_CO_IDATE"), Helpers::StripDateSeparators(m.coIdate)}, {QStringLiteral(":D_REM"), m.rem},
        {QStringLiteral(":D_IUSER"), userNo},
    };
}

} // namespace

QString save(Connection &c, Member m, int mode, const QString &loadedName, const QString &userNo)
{
    const QString now = c.dialect().now();
    if (mode == 0) {
        const QString insert = QStringLiteral(
            "INSERT INTO DISTRIBU (D_NO, D_GUBUN, D_NAME_H, D_IDNO, S_NO, S_NAME_H, P_NO, P_NAME_H, D_CENTER, D_CENAME, "
            "D_JICCODE, D_JICNAME, D_DATE, D_MALE, D_POST, D_ADDR1, D_ADDR2, D_TEL, D_HP, B_CODE, B_NAME, B_IDNO, B_OWNER, "
            "D_UID, D_PASS, D_CONTRY, D_BIRTH_IS, D_BIRTH, D_EMAIL, D_OFF, D_USEYN, D_CO_ID, D_CO_NAME, D_CO_CAP, D_CO_ADDR, "
            "D_CO_UPTAE, D_CO_JONG, D_CO_IDATE, D_REM, D_IUSER, D_IDATE, D_DELETE) VALUES (:D_NO, :D_GUBUN, :D_NAME_H, "
            ":D_IDNO, :S_NO, :S_NAME_H, :P_NO, :P_NAME_H, :D_CENTER, :D_CENAME, :D_JICCODE, :D_JICNAME, :D_DATE, :D_MALE, "
            ":D_POST, :D_ADDR1, :D_ADDR2, :D_TEL, :D_HP, :B_CODE, :B_NAME, :B_IDNO, :B_OWNER, :D_UID, :D_PASS, :D_CONTRY, "
            ":D_BIRTH_IS, :D_BIRTH, :D_EMAIL, :D_OFF, :D_USEYN, :D_CO_ID, :D_CO_NAME, :D_CO_CAP, :D_CO_ADDR, :D_CO_UPTAE, "
            ":D_CO_JONG, :D_CO_IDATE, :D_REM, :D_IUSER, %1, 'N')").arg(now);
        // Member numbers are handed out one workstation at a time: the counter
        // row "DN"/"MEMBER" is locked until this transaction ends, so the
        // number read next is not taken by anyone else meanwhile.
        c.scalar(c.dialect().upsertIncrement(QStringLiteral("TJUNPYO"), {QStringLiteral("V_GUBUN"), QStringLiteral("V_DATE")},
                                             QStringLiteral("V_ONO")),
                 {{QStringLiteral(":K0"), QStringLiteral("DN")}, {QStringLiteral(":K1"), QStringLiteral("MEMBER")}});
        // A row written outside the program can still hold the number: then the
        // next one is taken.
        for (int attempt = 0;; ++attempt) {
            m.no = proposeNumber(c);
            c.execRaw(QStringLiteral("SAVEPOINT NEW_MEMBER"));
            try {
                c.exec(insert, bindings(m, userNo));
                c.execRaw(QStringLiteral("RELEASE SAVEPOINT NEW_MEMBER"));
                return m.no;
            } catch (const DbError &) {
                c.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT NEW_MEMBER"));
                const bool taken = c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU WHERE D_NO = :N"),
                                            {{QStringLiteral(":N"), m.no}}).toInt() > 0;
                if (!taken || attempt >= 2)
                    throw;
            }
        }
    }
    c.exec(QStringLiteral(
               "UPDATE DISTRIBU SET D_GUBUN = :D_GUBUN, D_NAME_H = :D_NAME_H, D_IDNO = :D_IDNO, S_NO = :S_NO, "
               "S_NAME_H = :S_NAME_H, P_NO = :P_NO, P_NAME_H = :P_NAME_H, D_CENTER = :D_CENTER, D_CENAME = :D_CENAME, "
               "D_JICCODE = :D_JICCODE, D_JICNAME = :D_JICNAME, D_DATE = :D_DATE, D_MALE = :D_MALE, D_POST = :D_POST, "
               "D_ADDR1 = :D_ADDR1, D_ADDR2 = :D_ADDR2, D_TEL = :D_TEL, D_HP = :D_HP, B_CODE = :B_CODE, B_NAME = :B_NAME, "
               "B_IDNO = :B_IDNO, B_OWNER = :B_OWNER, D_UID = :D_UID, D_PASS = COALESCE(:D_PASS, D_PASS), "
               "D_CONTRY = :D_CONTRY, D_BIRTH_IS = :D_BIRTH_IS, D_BIRTH = :D_BIRTH, D_EMAIL = :D_EMAIL, D_OFF = :D_OFF, "
               "D_USEYN = :D_USEYN, D_CO_ID = :D_CO_ID, D_CO_NAME = :D_CO_NAME, D_CO_CAP = :D_CO_CAP, "
               "D_CO_ADDR = :D_CO_ADDR, D_CO_UPTAE = :D_CO_UPTAE, D_CO_JONG = :D_CO_JONG, D_CO_IDATE = :D_CO_IDATE, "
               "D_REM = :D_REM, D_UUSER = :D_IUSER, D_UDATE = %1 WHERE D_NO = :D_NO").arg(now),
           bindings(m, userNo));
    if (m.name != loadedName) {
        const Params p{{QStringLiteral(":D_NAME_H"), m.name}, {QStringLiteral(":D_NO"), m.no}};
        c.exec(QStringLiteral("UPDATE DISTRIBU SET S_NAME_H = :D_NAME_H WHERE S_NO = :D_NO"), p);
        c.exec(QStringLiteral("UPDATE DISTRIBU SET P_NAME_H = :D_NAME_H WHERE P_NO = :D_NO"), p);
    }
    return m.no;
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
