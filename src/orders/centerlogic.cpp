/*
 * Center registration rules over the CENTER table and its members in DISTRIBU, with no widgets.
 * blank and load build the Record the dialog edits, and pickHead fills the head and recommending
 * center from a chosen member. check runs the save-time refusals in order and writes resolved bank
 * codes back into the record. save then writes the record and the head's member row. save binds
 * C_BCODE and C_BCODE_V as they stand, so the codes resolved from the typed bank names reach
 * CENTER only when check ran first on the same record.
 */
#include "orders/centerlogic.h"

#include "core/helpers.h"
#include "core/services.h"
#include "server/procedures.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace CenterLogic {

namespace {

// Shared by check and save when the recommending center lies below this center in the line.
const QString kDownline = QStringLiteral("추천센터 변경에 문제가 있습니다.\r\n하부의 센터를 선택했습니다.");

// The columns the dialog writes from its fields.
const QStringList &savedColumns()
{
    // The columns save binds for both insert and update. The looked-up display names (C_SNAME,
    // C_JUNGNAME, C_JISANAME, P_CENAME) are in fields() but not here, so they are never written to
    // CENTER.
    static const QStringList c{u"C_CODE"_s, u"C_TYPE"_s, u"C_NAME"_s, u"C_OWN"_s, u"C_ZIPCODE"_s, u"C_ADDR1"_s, u"C_ADDR2"_s,
                               u"C_TEL"_s, u"C_FAX"_s, u"C_HP"_s, u"C_BCODE"_s, u"C_BIDNO"_s, u"C_BOWN"_s, u"C_ODATE"_s,
                               u"C_CDATE"_s, u"C_JYN"_s, u"C_PNO"_s, u"C_PNAME"_s, u"C_ROOMYN"_s, u"C_CO_ID"_s, u"C_CO_NAME"_s,
                               u"C_CO_CAP"_s, u"C_CO_ADDR"_s, u"C_CO_UPTAE"_s, u"C_CO_JONG"_s, u"C_CO_IDATE"_s, u"C_SEGUM"_s,
                               u"C_CAMPYN"_s, u"C_BCODE_V"_s, u"C_BIDNO_V"_s, u"C_EXTCODE"_s, u"C_SNO"_s, u"C_LEVEL"_s,
                               u"C_JUNGCD"_s, u"C_JISACD"_s};
    return c;
}

// Another center headed by the member, as "name[code]"; empty when none.
QString otherHeadedCenter(const Connection &c, const QString &member, const QString &ownCode)
{
    // The first other center in code order fills the message. For a new center ownCode is empty,
    // so only rows with an empty code are excluded and every center the member heads counts.
    QSqlQuery q = c.exec(u"SELECT C_NAME, C_CODE FROM CENTER WHERE C_PNO = :C_PNO AND C_CODE <> :C_CODE ORDER BY C_CODE"_s,
                         {{u":C_PNO"_s, member}, {u":C_CODE"_s, ownCode.isEmpty() ? u""_s : ownCode}});
    return q.next() ? q.value(0).toString() + u"["_s + q.value(1).toString() + u"]"_s : QString();
}

QString headedMessage(const QString &other) { return u"센터장 회원No가 "_s + other + u"으로 되어 있습니다."_s; }

// Resolves a bank code from a typed name among BANK rows with B_CHECK '1'. MIN picks one code when
// several rows share the name. The second query gives the name back for a key, and both are handed
// to Services::KeyOfName with the current key.
QString bankKey(const Connection &c, const QString &key, const QString &name)
{
    return Services::KeyOfName(c, u"SELECT MIN(B_CODE) FROM BANK WHERE B_CHECK = '1' AND B_NAME = :N"_s, key, name,
                               u"SELECT B_NAME FROM BANK WHERE B_CHECK = '1' AND B_CODE = :K"_s);
}
} // namespace

// One static FieldSet over CENTER, built on first call, holding every field the dialog shows,
// including the looked-up display names. load reads through it, and check and save use its format
// checks, binding and SQL.
const FieldSet &fields()
{
    static const FieldSet f(u"CENTER"_s, {
        Field::code(u"C_CODE"_s, u"센 터 No"_s),
        Field::text(u"C_NAME"_s, u"센 터 명"_s),
        Field::text(u"C_OWN"_s, u"센터장명"_s),
        Field::code(u"C_JYN"_s, u"창고구분"_s),
        Field::text(u"C_TEL"_s, u"전화번호"_s),
        Field::text(u"C_FAX"_s, u"팩스번호"_s),
        Field::text(u"C_HP"_s, u"핸 드 폰"_s),
        Field::date(u"C_ODATE"_s, u"등 록 일"_s),
        Field::date(u"C_CDATE"_s, u"폐 쇄 일"_s),
        Field::code(u"C_ROOMYN"_s, u"사무실유무"_s),
        Field::code(u"C_SEGUM"_s, u"정산구분"_s),
        Field::code(u"C_CAMPYN"_s, u"체험캠프"_s),
        Field::code(u"C_TYPE"_s, u"센터구분"_s),
        Field::code(u"C_LEVEL"_s, u"센터직급"_s),
        Field::text(u"C_EXTCODE"_s, u"더존회계코드"_s),
        Field::code(u"C_ZIPCODE"_s, u"우편번호"_s),
        Field::text(u"C_ADDR1"_s, u"주소(동)"_s),
        Field::text(u"C_ADDR2"_s, u"주소(번지)"_s),
        Field::code(u"C_BCODE"_s, u"은    행"_s),
        Field::text(u"C_BIDNO"_s, u"계좌번호"_s),
        Field::text(u"C_BOWN"_s, u"예 금 주"_s),
        Field::code(u"C_BCODE_V"_s, u"가상계좌은행"_s),
        Field::text(u"C_BIDNO_V"_s, u"가상계좌번호"_s),
        Field::text(u"C_CO_ID"_s, u"사업자번호"_s),
        Field::text(u"C_CO_NAME"_s, u"회 사 명"_s),
        Field::text(u"C_CO_CAP"_s, u"대 표 자"_s),
        Field::text(u"C_CO_UPTAE"_s, u"업    태"_s),
        Field::text(u"C_CO_JONG"_s, u"종    목"_s),
        Field::text(u"C_CO_ADDR"_s, u"사업장주소"_s),
        Field::date(u"C_CO_IDATE"_s, u"등 록 일"_s),
        Field::code(u"C_PNO"_s, u"회 원 No"_s),
        Field::text(u"C_PNAME"_s, u"회 원 명"_s),
        Field::text(u"P_CENAME"_s, u"센 터 명"_s),
        Field::code(u"C_SNO"_s, u"추천센터No"_s),
        Field::text(u"C_SNAME"_s, u"추천센터명"_s),
        Field::code(u"C_JUNGCD"_s, u"관리센터No"_s),
        Field::text(u"C_JUNGNAME"_s, u"관리센터명"_s),
        Field::code(u"C_JISACD"_s, u"관리지사No"_s),
        Field::text(u"C_JISANAME"_s, u"관리지사명"_s),
    });
    return f;
}

QString nextCode(const Connection &c)
{
    // Only codes the dialect treats as numeric enter the MAX, so non-numeric codes cannot break
    // the cast.
    const QVariant max = c.scalar(u"SELECT MAX(CAST(C_CODE AS BIGINT)) FROM CENTER WHERE "_s + c.dialect().isNumeric(u"C_CODE"_s));
    // An empty table gives a NULL max and starts from 1000, so the first code is 1001. A max of
    // 1234 gives 1235.
    const qint64 next = (max.isNull() ? 1000 : max.toLongLong()) + 1;
    if (next > 9999)
        throw SaveRefused(u"센터No가 9999까지 모두 쓰여 새 센터No를 만들 수 없습니다."_s);
    return QString::number(next).rightJustified(4, QLatin1Char('0'));
}

Record blank(const Connection &c)
{
    Record r;
    r.insert(u"C_JYN"_s, u"N"_s);
    // Dates are held as yyyy/MM/dd text, the form the record uses throughout.
    r.insert(u"C_ODATE"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
    r.insert(u"C_ROOMYN"_s, u"1"_s);
    r.insert(u"C_CAMPYN"_s, u"1"_s);
    r.insert(u"C_SEGUM"_s, u"0"_s);
    r.insert(u"C_TYPE"_s, u"0"_s);
    QSqlQuery q = c.exec(u"SELECT Q_CODE FROM TETCCOD WHERE Q_GCODE = '35' ORDER BY Q_CODE"_s);
    // This first next() skips the lowest Q_CODE of group 35, so the second row becomes the default
    // level. With fewer than two rows C_LEVEL stays unset.
    q.next();
    if (q.next())
        r.insert(u"C_LEVEL"_s, q.value(0).toString());
    return r;
}

QString centerName(const Connection &c, const QString &code)
{
    // An empty code skips the query entirely, which is why an unlinked center shows an empty name.
    if (code.isEmpty())
        return {};
    return c.scalar(u"SELECT C_NAME FROM CENTER WHERE C_CODE = :CD1"_s, {{u":CD1"_s, code}}).toString();
}

Record load(const Connection &c, const QString &code)
{
    QSqlQuery q = c.exec(u"SELECT * FROM CENTER WHERE C_CODE = :CODE"_s, {{u":CODE"_s, code}});
    if (!q.next())
        return {};
    const QSqlRecord row = q.record();
    Record r = fields().read(row);
    // Registration dates written by other programs may carry separators.
    r.insert(u"C_CO_IDATE"_s, Helpers::FormatStoredDate(Helpers::StripDateSeparators(Helpers::VarToText(row.value(u"C_CO_IDATE"_s)))));
    // The CENTER result is finished before the follow-up queries run on the same connection.
    q.finish();
    // When the head's member row is missing, C_PNAME and P_CENAME keep whatever fields().read
    // gave.
    if (!text(r, u"C_PNO"_s).isEmpty()) {
        QSqlQuery m = c.exec(u"SELECT D_NAME_H, D_CENAME FROM DISTRIBU WHERE D_NO = :CD1"_s, {{u":CD1"_s, text(r, u"C_PNO"_s)}});
        if (m.next()) {
            r.insert(u"C_PNAME"_s, Helpers::VarToText(m.value(0)));
            r.insert(u"P_CENAME"_s, Helpers::VarToText(m.value(1)));
        }
    }
    // Each of the three linked centers is looked up by code. An empty code gives an empty name,
    // which check accepts.
    r.insert(u"C_SNAME"_s, centerName(c, text(r, u"C_SNO"_s)));
    r.insert(u"C_JUNGNAME"_s, centerName(c, text(r, u"C_JUNGCD"_s)));
    r.insert(u"C_JISANAME"_s, centerName(c, text(r, u"C_JISACD"_s)));
    return r;
}

bool pickHead(const Connection &c, const QString &memberNo, Record &r, bool copy)
{
    QSqlQuery q = c.exec(u"SELECT * FROM DISTRIBU WHERE D_NO = :CD1"_s, {{u":CD1"_s, memberNo}});
    if (!q.next())
        return false;
    const QSqlRecord m = q.record();
    auto v = [&](const char *column) { return Helpers::VarToText(m.value(QString::fromUtf8(column))); };
    r.insert(u"C_PNO"_s, v("D_NO"));
    r.insert(u"C_PNAME"_s, v("D_NAME_H"));
    r.insert(u"P_CENAME"_s, v("D_CENAME"));
    if (copy) {
        r.insert(u"C_OWN"_s, v("D_NAME_H"));
        r.insert(u"C_HP"_s, v("D_HP"));
        r.insert(u"C_TEL"_s, v("D_TEL"));
        r.insert(u"C_BCODE"_s, v("B_CODE"));
        // check resolves C_BNAME back to a key only among B_CHECK '1' rows, while this lookup
        // takes any bank with the code.
        r.insert(u"C_BNAME"_s, c.scalar(u"SELECT B_NAME FROM BANK WHERE B_CODE = :K"_s, {{u":K"_s, v("B_CODE")}}).toString());
        r.insert(u"C_BIDNO"_s, v("B_IDNO"));
        r.insert(u"C_BOWN"_s, v("B_OWNER"));
        r.insert(u"C_ZIPCODE"_s, v("D_POST"));
        r.insert(u"C_ADDR1"_s, v("D_ADDR1"));
        r.insert(u"C_ADDR2"_s, v("D_ADDR2"));
    }
    q.finish();
    // Because the join is LEFT, the row comes back whenever the member exists. C_SNO and C_SNAME
    // are therefore overwritten, from the recommender's D_CENTER and D_CENAME, or from NULL values
    // when P_NO matches no member.
    QSqlQuery p = c.exec(u"SELECT B.D_CENTER, B.D_CENAME FROM DISTRIBU A LEFT JOIN DISTRIBU B ON (A.P_NO = B.D_NO) WHERE A.D_NO = :CD1"_s,
                         {{u":CD1"_s, memberNo}});
    if (p.next()) {
        r.insert(u"C_SNO"_s, Helpers::VarToText(p.value(0)));
        r.insert(u"C_SNAME"_s, Helpers::VarToText(p.value(1)));
    }
    return true;
}

Checks check(const Connection &c, Record &r, DialogMode mode)
{
    // Each refusal is a single Check naming the column to focus; the icon defaults to Information.
    auto refuse = [](const QString &m, const char *column, Check::Icon icon = Check::Icon::Information) {
        return Checks{Check::refuse(m, QString::fromUtf8(column), icon)};
    };
    const QString head = text(r, u"C_PNO"_s);
    // Member 10000 is refused as head before any other test.
    if (head == QLatin1String("10000"))
        return refuse(u"센터장에 회사를 선택하면 안됩니다."_s, "C_PNO");
    // A typed number whose name lookup failed leaves C_PNAME empty, which marks the number as
    // unknown.
    if (!head.isEmpty() && text(r, u"C_PNAME"_s).isEmpty())
        return refuse(u"센터장의 회원No를 정확히 입력하세요."_s, "C_PNO");
    const struct
    {
        const char *code, *name, *message;
    } centers[] = {{"C_SNO", "C_SNAME", "추천센터를 정확히 입력하세요."},
                   {"C_JUNGCD", "C_JUNGNAME", "관리센터를 정확히 입력하세요."},
                   {"C_JISACD", "C_JISANAME", "관리지사를 정확히 입력하세요."}};
    // The same rule holds for the three center links: a code without its looked-up name is
    // refused, and an empty code passes.
    for (const auto &ct : centers)
        if (!text(r, QString::fromUtf8(ct.code)).isEmpty() && text(r, QString::fromUtf8(ct.name)).isEmpty())
            return refuse(QString::fromUtf8(ct.message), ct.code);
    if (text(r, u"C_CODE"_s).isEmpty())
        return refuse(u"센터No를 입력하세요."_s, "C_CODE");
    if (text(r, u"C_NAME"_s).isEmpty())
        return refuse(u"센터명을 입력하세요."_s, "C_NAME");
    const struct
    {
        const char *key, *name, *message;
    } banks[] = {{"C_BCODE", "C_BNAME", "은행명을 정확히 입력하세요."}, {"C_BCODE_V", "C_BNAME_V", "가상계좌은행을 정확히 입력하세요."}};
    // An empty bank name clears the stored key so no stale code is saved. A name that resolves to
    // no key is refused; otherwise the resolved key replaces the typed one in r, which is why r is
    // taken by reference.
    for (const auto &b : banks) {
        const QString name = text(r, QString::fromUtf8(b.name));
        if (name.isEmpty()) {
            r.insert(QString::fromUtf8(b.key), QString());
            continue;
        }
        const QString key = bankKey(c, text(r, QString::fromUtf8(b.key)), name);
        if (key.isEmpty())
            return refuse(QString::fromUtf8(b.message), b.key);
        r.insert(QString::fromUtf8(b.key), key);
    }
    const QString code = text(r, u"C_CODE"_s);
    if (!head.isEmpty()) {
        // In New mode no own code is excluded, since the code is assigned only inside save.
        const QString other = otherHeadedCenter(c, head, mode == DialogMode::New ? QString() : code);
        if (!other.isEmpty())
            return refuse(headedMessage(other), "C_PNO");
    }
    // The downline test needs an existing code, so it runs only when modifying. A database error
    // becomes an Error-icon refusal instead of an exception.
    if (mode != DialogMode::New) {
        int line = 0;
        try {
            line = Procedures::IS_EXIST_LINE_CENTER(c, code, text(r, u"C_SNO"_s));
        } catch (const DbError &e) {
            return refuse(u"실패\r\n\r\n"_s + e.text(), "C_SNO", Check::Icon::Error);
        }
        if (line != 0)
            return refuse(kDownline, "C_SNO", Check::Icon::Warning);
    }
    // Field format checks run last, and only their first failure is returned, keeping one refusal
    // at a time.
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        return {f.first()};
    return {};
}

QString save(Connection &c, Record r, DialogMode mode, const QString &userNo)
{
    const bool isNew = mode == DialogMode::New;
    if (isNew) {
        // Codes are handed out one workstation at a time.
        Services::SerializeNumbering(c, u"CENTER"_s);
        // Any code already in r is replaced by the one read after numbering is serialized.
        r.insert(u"C_CODE"_s, nextCode(c));
    }
    const QString code = text(r, u"C_CODE"_s);
    const QString head = text(r, u"C_PNO"_s);
    if (!head.isEmpty()) {
        const QString other = otherHeadedCenter(c, head, isNew ? QString() : code);
        if (!other.isEmpty())
            throw SaveRefused(headedMessage(other));
    }
    // Unlike in check, a DbError from the procedure is not caught here and reaches the caller.
    if (!isNew && Procedures::IS_EXIST_LINE_CENTER(c, code, text(r, u"C_SNO"_s)) != 0)
        throw SaveRefused(kDownline);

    Params p = fields().bind(r, savedColumns());
    // C_SN, C_NATION and C_JISA get fixed values on every insert and update. C_IUSER is bound once
    // and serves as C_IUSER on insert and as C_UUSER on update.
    p.insert(u":C_SN"_s, u"0"_s);
    p.insert(u":C_NATION"_s, u"01"_s);
    p.insert(u":C_JISA"_s, u"1000"_s);
    p.insert(u":C_IUSER"_s, userNo);
    const QStringList written = savedColumns() + QStringList{u"C_SN"_s, u"C_NATION"_s, u"C_JISA"_s};
    // The timestamp goes into the statement as the dialect's text next to the bound placeholders.
    const QString now = c.dialect().now();
    const QString name = text(r, u"C_NAME"_s);
    if (isNew) {
        c.exec(fields().insertSql(written + QStringList{u"C_IUSER"_s}, {{u"C_IDATE"_s, now}}), p);
    } else {
        // The old name is read before the update, so a rename can be detected after it.
        const QVariant stored = c.scalar(u"SELECT C_NAME FROM CENTER WHERE C_CODE = :C"_s, {{u":C"_s, code}});
        QSqlQuery q = c.exec(fields().updateSql(written, {u"C_CODE"_s}, {{u"C_UUSER"_s, u":C_IUSER"_s}, {u"C_UDATE"_s, now}}), p);
        // Zero rows means no CENTER row has this code, and the save is refused.
        if (q.numRowsAffected() == 0)
            throw SaveRefused(u"수정할 센터가 없습니다: "_s + code);
        q.finish();
        // On a rename, every member whose D_CENTER is this code gets the new D_CENAME.
        if (stored.toString() != name)
            c.exec(u"UPDATE DISTRIBU SET D_CENAME = :D_CENAME WHERE D_CENTER = :D_CENTER"_s, {{u":D_CENAME"_s, name}, {u":D_CENTER"_s, code}});
    }
    if (!head.isEmpty()) {
        // The head joins this center with D_JICCODE '20' and D_JICNAME 센터장. A head number with no
        // DISTRIBU row refuses the whole save.
        QSqlQuery q = c.exec(u"UPDATE DISTRIBU SET D_CENTER = :D_CENTER, D_CENAME = :D_CENAME, D_JICCODE = :D_JICCODE, D_JICNAME = :D_JICNAME "
                               "WHERE D_NO = :D_NO"_s,
                             {{u":D_CENTER"_s, code}, {u":D_CENAME"_s, name}, {u":D_JICCODE"_s, u"20"_s}, {u":D_JICNAME"_s, u"센터장"_s}, {u":D_NO"_s, head}});
        if (q.numRowsAffected() == 0)
            throw SaveRefused(u"센터장 회원이 없습니다: "_s + head);
    }
    return code;
}

} // namespace CenterLogic
