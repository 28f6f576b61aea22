#include "customers/customerlogic.h"

#include "core/services.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace CustomerLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

SearchSpec searchSpec(CustomerSearch kind)
{
    SearchSpec spec(s("SELECT A.*, B.Q_KNAME A_GUBUNNM FROM ACCOUNT A LEFT JOIN TETCCOD B ON (B.Q_GCODE = '32' AND A.D_GUBUN = B.Q_CODE)"));
    if (kind == CustomerSearch::List) {
        spec.criterion(s("edt_SDate1"), s("A.D_DATE"), Match::From)
            .criterion(s("edt_SDate2"), s("A.D_DATE"), Match::To)
            .criterion(s("edt_SD_NAME"), s("A.D_NAME_H"), Match::Contains)
            .criterion(s("edt_SD_NO"), s("A.D_NO"), Match::Equals)
            .criterion(s("edt_SD_HP"), s("A.D_HP"), Match::Contains)
            .criterion(s("edt_SD_PNO"), s("A.P_NO"), Match::Equals)
            .criterion(s("edt_SP_NAME"), s("A.P_NAME_H"), Match::Contains)
            .criterion(s("cb_SCenter"), s("A.D_CENTER"), Match::Equals)
            .criterion(s("cb_SGubun"), s("A.D_GUBUN"), Match::Equals)
            .sorts(s("cb_Sort"), {{s("1"), s("A.D_NAME_H")}, {s("2"), s("A.D_NO")}});
    } else {
        spec.criterion(s("edt_DNo"), s("A.P_NO"), Match::Equals)
            .criterion(s("edt_DName"), s("A.P_NAME_H"), Match::Equals)
            .criterion(s("edt_AccName"), s("A.D_NAME_H"), Match::Contains)
            .criterion(s("cb_SCenter"), s("A.D_CENTER"), Match::Equals)
            .orderBy(s("A.D_NAME_H"));
    }
    return spec.scopeCenter(s("A.D_CENTER")).scopeMember(s("A.P_NO"));
}

const FieldSet &fields()
{
    static const FieldSet f(s("ACCOUNT"), {
        Field::code(s("P_NO"), s("담당회원No")),   Field::text(s("P_NAME_H"), s("담당회원명")),
        Field::code(s("D_CENTER"), s("센 터 명")),  Field::text(s("D_CENAME"), s("센 터 명")),
        Field::code(s("D_NO"), s("고 객 No")),      Field::text(s("D_NAME_H"), s("고 객 명")),
        Field::code(s("D_GUBUN"), s("고객구분")),   Field::date(s("D_DATE"), s("등 록 일")),
        Field::text(s("D_TEL"), s("전화번호")),     Field::text(s("D_HP"), s("핸 드 폰")),
        Field::date(s("D_BIRTH"), s("생    일")),   Field::code(s("D_BIRTH_IS"), s("양/음")),
        Field::code(s("D_MALE"), s("성    별")),    Field::code(s("D_POST"), s("우편번호")),
        Field::text(s("D_ADDR1"), s("주소(동)")),   Field::text(s("D_ADDR2"), s("주소(번지)")),
        Field::text(s("D_EMAIL"), s("E-mail 주소")), Field::text(s("D_REM"), s("비고사항")),
    });
    return f;
}

QString proposeNumber(const Connection &c)
{
    const QVariant max = c.scalar(s("SELECT MAX(CAST(D_NO AS BIGINT)) FROM ACCOUNT WHERE ") + c.dialect().isNumeric(s("D_NO")));
    const qint64 next = (max.isNull() ? 50000 : max.toLongLong()) + 1;
    return QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0'));
}

Record load(const Connection &c, const QString &no)
{
    Record r;
    QSqlQuery q = c.exec(s("SELECT * FROM ACCOUNT WHERE D_NO = :CODE"), {{s(":CODE"), no}});
    if (!q.next())
        return r;
    const QSqlRecord row = q.record();
    r = fields().read(row);
    readAudit(row, s("D_"), r);
    q.finish();
    // the member in charge as it is now
    const QString member = text(r, s("P_NO")).trimmed();
    const QStringList columns{s("P_NO"), s("P_NAME_H"), s("D_CENTER"), s("D_CENAME")};
    for (const QString &col : columns)
        r.insert(col, QString());
    if (!member.isEmpty()) {
        QSqlQuery m = c.exec(s("SELECT D_NO, D_NAME_H, D_CENTER, D_CENAME FROM DISTRIBU WHERE D_NO = :CD1"), {{s(":CD1"), member}});
        if (m.next())
            for (int i = 0; i < columns.size(); ++i)
                r.insert(columns.at(i), m.value(i).toString());
    }
    return r;
}

Checks check(const Connection &c, Record &r)
{
    Checks out;
    auto refuse = [&](const char *m, const char *column) {
        out << Check::refuse(s(m), s(column));
        return out;
    };
    if (text(r, s("P_NO")).isEmpty() || text(r, s("P_NAME_H")).isEmpty())
        return refuse("담당회원No를 입력하세요.", "P_NO");
    if (text(r, s("D_NO")).isEmpty())
        return refuse("고객No를 입력하세요.", "D_NO");
    if (text(r, s("D_NAME_H")).isEmpty())
        return refuse("고객명을 입력하세요.", "D_NAME_H");
    // an empty center passes; a typed one must be a center
    if (text(r, s("D_CENAME")).isEmpty()) {
        r.insert(s("D_CENTER"), QString());
    } else {
        const QString center = Services::KeyOfName(c, s("SELECT MIN(C_CODE) FROM CENTER WHERE C_NAME = :N"), text(r, s("D_CENTER")),
                                                   text(r, s("D_CENAME")), s("SELECT C_NAME FROM CENTER WHERE C_CODE = :K"));
        if (center.isEmpty())
            return refuse("센터명을 정확히 입력하세요.", "D_CENTER");
        r.insert(s("D_CENTER"), center);
    }
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        out << f.first();
    return out;
}

namespace {

const QStringList &savedColumns()
{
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
    Params p = fields().bind(r, savedColumns());
    p.insert(s(":D_IDNO"), QString()); // never kept for customers
    p.insert(s(":D_IUSER"), userNo);
    return p;
}

} // namespace

QString save(Connection &c, Record r, DialogMode mode, const QString &userNo)
{
    const QString now = c.dialect().now();
    const FieldSet &f = fields();
    if (mode == DialogMode::New) {
        const QString insert = f.insertSql(savedColumns() + QStringList{s("D_IDNO"), s("D_IUSER")}, {{s("D_IDATE"), now}});
        return Services::InsertNumbered(c, s("ACCT"), s("ACCOUNT"), s("D_NO"), [&] { return proposeNumber(c); },
                                        [&](const QString &no) {
                                            r.insert(s("D_NO"), no);
                                            c.exec(insert, bindings(r, userNo));
                                        });
    }
    const QString no = text(r, s("D_NO"));
    QSqlQuery updated = c.exec(f.updateSql(savedColumns() + QStringList{s("D_IDNO")}, {s("D_NO")},
                                           {{s("D_UUSER"), s(":D_IUSER")}, {s("D_UDATE"), now}}),
                               bindings(r, userNo));
    // a customer deleted meanwhile is never reported as saved
    if (updated.numRowsAffected() == 0)
        throw SaveRefused(s("수정할 고객이 없습니다: ") + no);
    return no;
}

QString deleteRefusal(const Connection &c, const QString &no)
{
    if (c.scalar(s("SELECT COUNT(*) CNT FROM SSOMT WHERE O_ACCNO = :CD"), {{s(":CD"), no}}).toInt() > 0)
        return s("판매자료가 있어서 삭제할 수 없습니다.");
    return {};
}

void remove(Connection &c, const QString &no)
{
    // the row first: a sale saved meanwhile for it is seen under its lock
    const int gone = c.exec(s("DELETE FROM ACCOUNT WHERE D_NO = :CODE"), {{s(":CODE"), no}}).numRowsAffected();
    if (gone == 0)
        throw Refused(s("삭제할 자료가 존재하지 않습니다."));
    if (const QString refusal = deleteRefusal(c, no); !refusal.isEmpty())
        throw Refused(refusal);
}

} // namespace CustomerLogic
