#include "products/categorylogic.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace CategoryLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// An existing category of 2 or 4 characters, or none at all.
bool parentValid(const Connection &c, const QString &parent)
{
    if (parent.isEmpty())
        return true;
    if (parent.size() != 2 && parent.size() != 4)
        return false;
    return c.scalar(s("SELECT COUNT(*) FROM SSMOT_CATE WHERE PC_CODE = :P"), {{s(":P"), parent}}).toInt() > 0;
}
} // namespace

const FieldSet &fields()
{
    static const FieldSet f(s("SSMOT_CATE"), {
        Field::code(s("PARENT"), s("상위코드")),
        Field::text(s("PARENT_NAME"), s("상위분류명")),
        Field::code(s("OWN"), s("분류코드")),
        Field::text(s("PC_NAME"), s("분 류 명")),
        Field::text(s("PC_REM"), s("비고사항")),
    });
    return f;
}

QString suggestCode(const Connection &c, const QString &parent)
{
    // Children of the parent: its code followed by two characters.
    QSqlQuery q = c.exec(s("SELECT PC_CODE FROM SSMOT_CATE WHERE LENGTH(PC_CODE) = :L AND SUBSTR(PC_CODE, 1, :N) = :P"),
                         {{s(":L"), int(parent.size()) + 2}, {s(":N"), int(parent.size())}, {s(":P"), parent}});
    static const QRegularExpression digits(s("^[0-9]+$"));
    qint64 largest = 0;
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (digits.match(code).hasMatch())
            largest = qMax(largest, code.toLongLong());
    }
    return QString::number(largest + 1).rightJustified(2, QLatin1Char('0')).right(2);
}

Record load(const Connection &c, const QString &code)
{
    Record r;
    QSqlQuery q = c.exec(s("SELECT * FROM SSMOT_CATE WHERE PC_CODE = :CD"), {{s(":CD"), code}});
    if (!q.next())
        return r;
    const QString key = q.value(s("PC_CODE")).toString();
    const int type = q.value(s("PC_TYPE")).toInt();
    const int parentLength = type == 3 ? 4 : type == 2 ? 2 : 0;
    r.insert(s("PARENT"), key.left(parentLength));
    r.insert(s("OWN"), key.mid(parentLength, 2));
    r.insert(s("PC_NAME"), q.value(s("PC_NAME")).toString());
    r.insert(s("PC_REM"), q.value(s("PC_REM")).toString());
    q.finish();
    if (parentLength > 0)
        r.insert(s("PARENT_NAME"), c.scalar(s("SELECT PC_NAME FROM SSMOT_CATE WHERE PC_CODE = :P"), {{s(":P"), key.left(parentLength)}}).toString());
    return r;
}

Checks check(const Connection &c, const Record &r, DialogMode mode)
{
    if (text(r, s("OWN")).isEmpty())
        return {Check::refuse(s("분류코드를 입력하세요."), s("OWN"))};
    if (text(r, s("PC_NAME")).isEmpty())
        return {Check::refuse(s("분류명을 입력하세요."), s("PC_NAME"))};
    if (mode == DialogMode::New) {
        if (!parentValid(c, text(r, s("PARENT"))))
            return {Check::refuse(s("상위코드를 정확히 입력하세요."), s("PARENT"))};
        static const QRegularExpression own(s("^[0-9A-Za-z]{2}$"));
        if (!own.match(text(r, s("OWN"))).hasMatch())
            return {Check::refuse(s("분류코드를 정확히 입력하세요."), s("OWN"))};
    }
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        return {f.first()};
    return {};
}

QString save(Connection &c, const Record &r, DialogMode mode)
{
    const QString code = text(r, s("PARENT")) + text(r, s("OWN"));
    const Params p{{s(":PC_CODE"), code},
                   {s(":PC_TYPE"), QString::number(code.size() / 2)},
                   {s(":PC_NAME"), text(r, s("PC_NAME"))},
                   {s(":PC_REM"), text(r, s("PC_REM"))}};
    if (mode == DialogMode::New) {
        // The parent may have gone since the checks.
        if (!parentValid(c, text(r, s("PARENT"))))
            throw SaveRefused(s("상위코드를 정확히 입력하세요."));
        c.exec(s("INSERT INTO SSMOT_CATE (PC_CODE, PC_TYPE, PC_NAME, PC_REM) VALUES (:PC_CODE, :PC_TYPE, :PC_NAME, :PC_REM)"), p);
    } else {
        QSqlQuery q = c.exec(s("UPDATE SSMOT_CATE SET PC_TYPE = :PC_TYPE, PC_NAME = :PC_NAME, PC_REM = :PC_REM WHERE PC_CODE = :PC_CODE"), p);
        if (q.numRowsAffected() == 0)
            throw SaveRefused(s("수정할 분류가 없습니다: ") + code);
    }
    return code;
}

} // namespace CategoryLogic
