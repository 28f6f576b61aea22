#include "orders/centerlogic.h"

#include "core/helpers.h"
#include "core/services.h"
#include "server/procedures.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace CenterLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

const QString kDownline = QStringLiteral("추천센터 변경에 문제가 있습니다.\r\n하부의 센터를 선택했습니다.");

// The columns the dialog writes from its fields.
const QStringList &savedColumns()
{
    static const QStringList c{s("C_CODE"), s("C_TYPE"), s("C_NAME"), s("C_OWN"), s("C_ZIPCODE"), s("C_ADDR1"), s("C_ADDR2"),
                               s("C_TEL"), s("C_FAX"), s("C_HP"), s("C_BCODE"), s("C_BIDNO"), s("C_BOWN"), s("C_ODATE"),
                               s("C_CDATE"), s("C_JYN"), s("C_PNO"), s("C_PNAME"), s("C_ROOMYN"), s("C_CO_ID"), s("C_CO_NAME"),
                               s("C_CO_CAP"), s("C_CO_ADDR"), s("C_CO_UPTAE"), s("C_CO_JONG"), s("C_CO_IDATE"), s("C_SEGUM"),
                               s("C_CAMPYN"), s("C_BCODE_V"), s("C_BIDNO_V"), s("C_EXTCODE"), s("C_SNO"), s("C_LEVEL"),
                               s("C_JUNGCD"), s("C_JISACD")};
    return c;
}

// Another center headed by the member, as "name[code]"; empty when none.
QString otherHeadedCenter(const Connection &c, const QString &member, const QString &ownCode)
{
    QSqlQuery q = c.exec(s("SELECT C_NAME, C_CODE FROM CENTER WHERE C_PNO = :C_PNO AND C_CODE <> :C_CODE ORDER BY C_CODE"),
                         {{s(":C_PNO"), member}, {s(":C_CODE"), ownCode.isEmpty() ? s("") : ownCode}});
    return q.next() ? q.value(0).toString() + s("[") + q.value(1).toString() + s("]") : QString();
}

QString headedMessage(const QString &other) { return s("센터장 회원No가 ") + other + s("으로 되어 있습니다."); }

QString bankKey(const Connection &c, const QString &key, const QString &name)
{
    return Services::KeyOfName(c, s("SELECT MIN(B_CODE) FROM BANK WHERE B_CHECK = '1' AND B_NAME = :N"), key, name,
                               s("SELECT B_NAME FROM BANK WHERE B_CHECK = '1' AND B_CODE = :K"));
}
} // namespace

const FieldSet &fields()
{
    static const FieldSet f(s("CENTER"), {
        Field::code(s("C_CODE"), s("센 터 No")),
        Field::text(s("C_NAME"), s("센 터 명")),
        Field::text(s("C_OWN"), s("센터장명")),
        Field::code(s("C_JYN"), s("창고구분")),
        Field::text(s("C_TEL"), s("전화번호")),
        Field::text(s("C_FAX"), s("팩스번호")),
        Field::text(s("C_HP"), s("핸 드 폰")),
        Field::date(s("C_ODATE"), s("등 록 일")),
        Field::date(s("C_CDATE"), s("폐 쇄 일")),
        Field::code(s("C_ROOMYN"), s("사무실유무")),
        Field::code(s("C_SEGUM"), s("정산구분")),
        Field::code(s("C_CAMPYN"), s("체험캠프")),
        Field::code(s("C_TYPE"), s("센터구분")),
        Field::code(s("C_LEVEL"), s("센터직급")),
        Field::text(s("C_EXTCODE"), s("더존회계코드")),
        Field::code(s("C_ZIPCODE"), s("우편번호")),
        Field::text(s("C_ADDR1"), s("주소(동)")),
        Field::text(s("C_ADDR2"), s("주소(번지)")),
        Field::code(s("C_BCODE"), s("은    행")),
        Field::text(s("C_BIDNO"), s("계좌번호")),
        Field::text(s("C_BOWN"), s("예 금 주")),
        Field::code(s("C_BCODE_V"), s("가상계좌은행")),
        Field::text(s("C_BIDNO_V"), s("가상계좌번호")),
        Field::text(s("C_CO_ID"), s("사업자번호")),
        Field::text(s("C_CO_NAME"), s("회 사 명")),
        Field::text(s("C_CO_CAP"), s("대 표 자")),
        Field::text(s("C_CO_UPTAE"), s("업    태")),
        Field::text(s("C_CO_JONG"), s("종    목")),
        Field::text(s("C_CO_ADDR"), s("사업장주소")),
        Field::date(s("C_CO_IDATE"), s("등 록 일")),
        Field::code(s("C_PNO"), s("회 원 No")),
        Field::text(s("C_PNAME"), s("회 원 명")),
        Field::text(s("P_CENAME"), s("센 터 명")),
        Field::code(s("C_SNO"), s("추천센터No")),
        Field::text(s("C_SNAME"), s("추천센터명")),
        Field::code(s("C_JUNGCD"), s("관리센터No")),
        Field::text(s("C_JUNGNAME"), s("관리센터명")),
        Field::code(s("C_JISACD"), s("관리지사No")),
        Field::text(s("C_JISANAME"), s("관리지사명")),
    });
    return f;
}

QString nextCode(const Connection &c)
{
    const QVariant max = c.scalar(s("SELECT MAX(CAST(C_CODE AS BIGINT)) FROM CENTER WHERE ") + c.dialect().isNumeric(s("C_CODE")));
    const qint64 next = (max.isNull() ? 1000 : max.toLongLong()) + 1;
    if (next > 9999)
        throw SaveRefused(s("센터No가 9999까지 모두 쓰여 새 센터No를 만들 수 없습니다."));
    return QString::number(next).rightJustified(4, QLatin1Char('0'));
}

Record blank(const Connection &c)
{
    Record r;
    r.insert(s("C_JYN"), s("N"));
    r.insert(s("C_ODATE"), QDate::currentDate().toString(s("yyyy/MM/dd")));
    r.insert(s("C_ROOMYN"), s("1"));
    r.insert(s("C_CAMPYN"), s("1"));
    r.insert(s("C_SEGUM"), s("0"));
    r.insert(s("C_TYPE"), s("0"));
    QSqlQuery q = c.exec(s("SELECT Q_CODE FROM TETCCOD WHERE Q_GCODE = '35' ORDER BY Q_CODE"));
    q.next();
    if (q.next())
        r.insert(s("C_LEVEL"), q.value(0).toString());
    return r;
}

QString centerName(const Connection &c, const QString &code)
{
    if (code.isEmpty())
        return {};
    return c.scalar(s("SELECT C_NAME FROM CENTER WHERE C_CODE = :CD1"), {{s(":CD1"), code}}).toString();
}

Record load(const Connection &c, const QString &code)
{
    QSqlQuery q = c.exec(s("SELECT * FROM CENTER WHERE C_CODE = :CODE"), {{s(":CODE"), code}});
    if (!q.next())
        return {};
    const QSqlRecord row = q.record();
    Record r = fields().read(row);
    // Registration dates written by other programs may carry separators.
    r.insert(s("C_CO_IDATE"), Helpers::FormatStoredDate(Helpers::StripDateSeparators(Helpers::VarToText(row.value(s("C_CO_IDATE"))))));
    q.finish();
    if (!text(r, s("C_PNO")).isEmpty()) {
        QSqlQuery m = c.exec(s("SELECT D_NAME_H, D_CENAME FROM DISTRIBU WHERE D_NO = :CD1"), {{s(":CD1"), text(r, s("C_PNO"))}});
        if (m.next()) {
            r.insert(s("C_PNAME"), Helpers::VarToText(m.value(0)));
            r.insert(s("P_CENAME"), Helpers::VarToText(m.value(1)));
        }
    }
    r.insert(s("C_SNAME"), centerName(c, text(r, s("C_SNO"))));
    r.insert(s("C_JUNGNAME"), centerName(c, text(r, s("C_JUNGCD"))));
    r.insert(s("C_JISANAME"), centerName(c, text(r, s("C_JISACD"))));
    return r;
}

bool pickHead(const Connection &c, const QString &memberNo, Record &r, bool copy)
{
    QSqlQuery q = c.exec(s("SELECT * FROM DISTRIBU WHERE D_NO = :CD1"), {{s(":CD1"), memberNo}});
    if (!q.next())
        return false;
    const QSqlRecord m = q.record();
    auto v = [&](const char *column) { return Helpers::VarToText(m.value(s(column))); };
    r.insert(s("C_PNO"), v("D_NO"));
    r.insert(s("C_PNAME"), v("D_NAME_H"));
    r.insert(s("P_CENAME"), v("D_CENAME"));
    if (copy) {
        r.insert(s("C_OWN"), v("D_NAME_H"));
        r.insert(s("C_HP"), v("D_HP"));
        r.insert(s("C_TEL"), v("D_TEL"));
        r.insert(s("C_BCODE"), v("B_CODE"));
        r.insert(s("C_BNAME"), c.scalar(s("SELECT B_NAME FROM BANK WHERE B_CODE = :K"), {{s(":K"), v("B_CODE")}}).toString());
        r.insert(s("C_BIDNO"), v("B_IDNO"));
        r.insert(s("C_BOWN"), v("B_OWNER"));
        r.insert(s("C_ZIPCODE"), v("D_POST"));
        r.insert(s("C_ADDR1"), v("D_ADDR1"));
        r.insert(s("C_ADDR2"), v("D_ADDR2"));
    }
    q.finish();
    QSqlQuery p = c.exec(s("SELECT B.D_CENTER, B.D_CENAME FROM DISTRIBU A LEFT JOIN DISTRIBU B ON (A.P_NO = B.D_NO) WHERE A.D_NO = :CD1"),
                         {{s(":CD1"), memberNo}});
    if (p.next()) {
        r.insert(s("C_SNO"), Helpers::VarToText(p.value(0)));
        r.insert(s("C_SNAME"), Helpers::VarToText(p.value(1)));
    }
    return true;
}

Checks check(const Connection &c, Record &r, DialogMode mode)
{
    auto refuse = [](const QString &m, const char *column, Check::Icon icon = Check::Icon::Information) {
        return Checks{Check::refuse(m, s(column), icon)};
    };
    const QString head = text(r, s("C_PNO"));
    if (head == QLatin1String("10000"))
        return refuse(s("센터장에 회사를 선택하면 안됩니다."), "C_PNO");
    if (!head.isEmpty() && text(r, s("C_PNAME")).isEmpty())
        return refuse(s("센터장의 회원No를 정확히 입력하세요."), "C_PNO");
    const struct
    {
        const char *code, *name, *message;
    } centers[] = {{"C_SNO", "C_SNAME", "추천센터를 정확히 입력하세요."},
                   {"C_JUNGCD", "C_JUNGNAME", "관리센터를 정확히 입력하세요."},
                   {"C_JISACD", "C_JISANAME", "관리지사를 정확히 입력하세요."}};
    for (const auto &ct : centers)
        if (!text(r, s(ct.code)).isEmpty() && text(r, s(ct.name)).isEmpty())
            return refuse(s(ct.message), ct.code);
    if (text(r, s("C_CODE")).isEmpty())
        return refuse(s("센터No를 입력하세요."), "C_CODE");
    if (text(r, s("C_NAME")).isEmpty())
        return refuse(s("센터명을 입력하세요."), "C_NAME");
    const struct
    {
        const char *key, *name, *message;
    } banks[] = {{"C_BCODE", "C_BNAME", "은행명을 정확히 입력하세요."}, {"C_BCODE_V", "C_BNAME_V", "가상계좌은행을 정확히 입력하세요."}};
    for (const auto &b : banks) {
        const QString name = text(r, s(b.name));
        if (name.isEmpty()) {
            r.insert(s(b.key), QString());
            continue;
        }
        const QString key = bankKey(c, text(r, s(b.key)), name);
        if (key.isEmpty())
            return refuse(s(b.message), b.key);
        r.insert(s(b.key), key);
    }
    const QString code = text(r, s("C_CODE"));
    if (!head.isEmpty()) {
        const QString other = otherHeadedCenter(c, head, mode == DialogMode::New ? QString() : code);
        if (!other.isEmpty())
            return refuse(headedMessage(other), "C_PNO");
    }
    if (mode != DialogMode::New) {
        int line = 0;
        try {
            line = Procedures::IS_EXIST_LINE_CENTER(c, code, text(r, s("C_SNO")));
        } catch (const DbError &e) {
            return refuse(s("실패\r\n\r\n") + e.text(), "C_SNO", Check::Icon::Error);
        }
        if (line != 0)
            return refuse(kDownline, "C_SNO", Check::Icon::Warning);
    }
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        return {f.first()};
    return {};
}

QString save(Connection &c, Record r, DialogMode mode, const QString &userNo)
{
    const bool isNew = mode == DialogMode::New;
    if (isNew) {
        // Codes are handed out one workstation at a time.
        Services::SerializeNumbering(c, s("CENTER"));
        r.insert(s("C_CODE"), nextCode(c));
    }
    const QString code = text(r, s("C_CODE"));
    const QString head = text(r, s("C_PNO"));
    if (!head.isEmpty()) {
        const QString other = otherHeadedCenter(c, head, isNew ? QString() : code);
        if (!other.isEmpty())
            throw SaveRefused(headedMessage(other));
    }
    if (!isNew && Procedures::IS_EXIST_LINE_CENTER(c, code, text(r, s("C_SNO"))) != 0)
        throw SaveRefused(kDownline);

    Params p = fields().bind(r, savedColumns());
    p.insert(s(":C_SN"), s("0"));
    p.insert(s(":C_NATION"), s("01"));
    p.insert(s(":C_JISA"), s("1000"));
    p.insert(s(":C_IUSER"), userNo);
    const QStringList written = savedColumns() + QStringList{s("C_SN"), s("C_NATION"), s("C_JISA")};
    const QString now = c.dialect().now();
    const QString name = text(r, s("C_NAME"));
    if (isNew) {
        c.exec(fields().insertSql(written + QStringList{s("C_IUSER")}, {{s("C_IDATE"), now}}), p);
    } else {
        const QVariant stored = c.scalar(s("SELECT C_NAME FROM CENTER WHERE C_CODE = :C"), {{s(":C"), code}});
        QSqlQuery q = c.exec(fields().updateSql(written, {s("C_CODE")}, {{s("C_UUSER"), s(":C_IUSER")}, {s("C_UDATE"), now}}), p);
        if (q.numRowsAffected() == 0)
            throw SaveRefused(s("수정할 센터가 없습니다: ") + code);
        q.finish();
        if (stored.toString() != name)
            c.exec(s("UPDATE DISTRIBU SET D_CENAME = :D_CENAME WHERE D_CENTER = :D_CENTER"), {{s(":D_CENAME"), name}, {s(":D_CENTER"), code}});
    }
    if (!head.isEmpty()) {
        QSqlQuery q = c.exec(s("UPDATE DISTRIBU SET D_CENTER = :D_CENTER, D_CENAME = :D_CENAME, D_JICCODE = :D_JICCODE, D_JICNAME = :D_JICNAME "
                               "WHERE D_NO = :D_NO"),
                             {{s(":D_CENTER"), code}, {s(":D_CENAME"), name}, {s(":D_JICCODE"), s("20")}, {s(":D_JICNAME"), s("센터장")}, {s(":D_NO"), head}});
        if (q.numRowsAffected() == 0)
            throw SaveRefused(s("센터장 회원이 없습니다: ") + head);
    }
    return code;
}

} // namespace CenterLogic
