/*
 * Holds the rules for SSMOT_CATE categories, whose full code is the parent's code followed by two
 * own characters, so codes have 2, 4 or 6 characters and PC_TYPE is the length over two. load
 * splits a stored code back into PARENT and OWN using PC_TYPE. check refuses empty, malformed or
 * duplicate input. save repeats the parent and duplicate tests inside the caller's transaction
 * before it inserts or updates.
 */
#include "products/categorylogic.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace CategoryLogic {

namespace {

// An existing category of 2 or 4 characters, or none at all.
bool parentValid(const Connection &c, const QString &parent)
{
    // An empty parent makes a major category. Any parent length other than 2 or 4 is refused
    // without querying.
    if (parent.isEmpty())
        return true;
    if (parent.size() != 2 && parent.size() != 4)
        return false;
    return c.scalar(u"SELECT COUNT(*) FROM SSMOT_CATE WHERE PC_CODE = :P"_s, {{u":P"_s, parent}}).toInt() > 0;
}
} // namespace

const FieldSet &fields()
{
    static const FieldSet f(u"SSMOT_CATE"_s, {
        Field::code(u"PARENT"_s, u"상위코드"_s),
        Field::text(u"PARENT_NAME"_s, u"상위분류명"_s),
        Field::code(u"OWN"_s, u"분류코드"_s),
        Field::text(u"PC_NAME"_s, u"분 류 명"_s),
        Field::text(u"PC_REM"_s, u"비고사항"_s),
    });
    return f;
}

QString suggestCode(const Connection &c, const QString &parent)
{
    // Children of the parent: its code followed by two characters.
    QSqlQuery q = c.exec(u"SELECT PC_CODE FROM SSMOT_CATE WHERE LENGTH(PC_CODE) = :L AND SUBSTR(PC_CODE, 1, :N) = :P"_s,
                         {{u":L"_s, int(parent.size()) + 2}, {u":N"_s, int(parent.size())}, {u":P"_s, parent}});
    // Only all-digit child codes count, so a child containing letters neither raises nor blocks
    // the suggestion.
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    qint64 largest = 0;
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (digits.match(code).hasMatch())
            largest = qMax(largest, code.toLongLong());
    }
    // The whole child code is parsed, parent included, and only the last two digits are kept.
    // Under parent "01" with children "0105" and "0112", largest is 112 and the suggestion is
    // "13". With no numeric child it is "01", and after "0199" it is "00".
    return QString::number(largest + 1).rightJustified(2, QLatin1Char('0')).right(2);
}

Record load(const Connection &c, const QString &code)
{
    Record r;
    // The query looks up the full code, and no matching row gives an empty Record.
    QSqlQuery q = c.exec(u"SELECT * FROM SSMOT_CATE WHERE PC_CODE = :CD"_s, {{u":CD"_s, code}});
    if (!q.next())
        return r;
    const QString key = q.value(u"PC_CODE"_s).toString();
    const int type = q.value(u"PC_TYPE"_s).toInt();
    // PC_TYPE 3 means the first four characters are the parent, 2 means the first two, and any
    // other value means a major category. For example, "010203" of type 3 splits into PARENT
    // "0102" and OWN "03".
    const int parentLength = type == 3 ? 4 : type == 2 ? 2 : 0;
    r.insert(u"PARENT"_s, key.left(parentLength));
    r.insert(u"OWN"_s, key.mid(parentLength, 2));
    r.insert(u"PC_NAME"_s, q.value(u"PC_NAME"_s).toString());
    r.insert(u"PC_REM"_s, q.value(u"PC_REM"_s).toString());
    // The row's result is released before the parent-name statement runs on the same connection.
    q.finish();
    if (parentLength > 0)
        r.insert(u"PARENT_NAME"_s, c.scalar(u"SELECT PC_NAME FROM SSMOT_CATE WHERE PC_CODE = :P"_s, {{u":P"_s, key.left(parentLength)}}).toString());
    return r;
}

namespace {
bool taken(const Connection &c, const QString &code)
{
    return c.scalar(u"SELECT COUNT(*) FROM SSMOT_CATE WHERE PC_CODE = :C"_s, {{u":C"_s, code}}).toInt() > 0;
}
} // namespace

Checks check(const Connection &c, const Record &r, DialogMode mode)
{
    // Name and own code are required in every mode. The parent, the own code's shape and
    // duplicates are tested only for a new category.
    if (text(r, u"OWN"_s).isEmpty())
        return {Check::refuse(u"분류코드를 입력하세요."_s, u"OWN"_s)};
    if (text(r, u"PC_NAME"_s).isEmpty())
        return {Check::refuse(u"분류명을 입력하세요."_s, u"PC_NAME"_s)};
    if (mode == DialogMode::New) {
        if (!parentValid(c, text(r, u"PARENT"_s)))
            return {Check::refuse(u"상위코드를 정확히 입력하세요."_s, u"PARENT"_s)};
        // The own code must be exactly two ASCII letters or digits: "0A" passes, while "1" and
        // "가1" fail.
        static const QRegularExpression own(u"^[0-9A-Za-z]{2}$"_s);
        if (!own.match(text(r, u"OWN"_s)).hasMatch())
            return {Check::refuse(u"분류코드를 정확히 입력하세요."_s, u"OWN"_s)};
        // The full code, parent plus own, must not exist yet.
        if (taken(c, text(r, u"PARENT"_s) + text(r, u"OWN"_s)))
            return {Check::refuse(u"분류코드가 중복입니다."_s, u"OWN"_s)};
    }
    // The field set's format checks run last, and only their first failure is returned.
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        return {f.first()};
    return {};
}

QString save(Connection &c, const Record &r, DialogMode mode)
{
    // PC_TYPE is the code length over two: "01" gives 1, "0102" gives 2 and "010203" gives 3,
    // which is what load uses to split the code again.
    const QString code = text(r, u"PARENT"_s) + text(r, u"OWN"_s);
    const Params p{{u":PC_CODE"_s, code},
                   {u":PC_TYPE"_s, QString::number(code.size() / 2)},
                   {u":PC_NAME"_s, text(r, u"PC_NAME"_s)},
                   {u":PC_REM"_s, text(r, u"PC_REM"_s)}};
    if (mode == DialogMode::New) {
        // The parent may have gone since the checks.
        if (!parentValid(c, text(r, u"PARENT"_s)))
            throw SaveRefused(u"상위코드를 정확히 입력하세요."_s);
        // another workstation may have made the same code meanwhile
        if (taken(c, code))
            throw Refused(u"분류코드가 중복입니다."_s, u"OWN"_s);
        c.exec(u"INSERT INTO SSMOT_CATE (PC_CODE, PC_TYPE, PC_NAME, PC_REM) VALUES (:PC_CODE, :PC_TYPE, :PC_NAME, :PC_REM)"_s, p);
    } else {
        // An update keyed by PC_CODE that touches no row is refused rather than passing silently.
        QSqlQuery q = c.exec(u"UPDATE SSMOT_CATE SET PC_TYPE = :PC_TYPE, PC_NAME = :PC_NAME, PC_REM = :PC_REM WHERE PC_CODE = :PC_CODE"_s, p);
        if (q.numRowsAffected() == 0)
            throw SaveRefused(u"수정할 분류가 없습니다: "_s + code);
    }
    // The full code is what the dialog uses as the key afterwards.
    return code;
}

} // namespace CategoryLogic
