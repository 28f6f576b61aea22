#include "admin/postalcodelogic.h"

#include "core/cp949.h"
#include "schema/schema.h"

#include <QRegularExpression>

namespace PostalCodeLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

const FieldSet &fields()
{
    static const FieldSet f(s("ADDR"), {
        Field::code(s("CODE"), s("우편번호")),
        Field::text(s("ADDR1"), s("시.도"), s("시도를 입력하세요.")),
        Field::text(s("ADDR2"), s("시.군.구"), s("시군구를 입력하세요.")),
        Field::text(s("ADDR3"), s("동.읍.면"), s("읍면동을 입력하세요.")),
        Field::text(s("ADDR4"), s("번지.호수")),
        Field::text(s("DDD"), s("지역번호")),
    });
    return f;
}

QString address(const Record &r)
{
    return text(r, s("ADDR1")) + QLatin1Char(' ') + text(r, s("ADDR2")) + QLatin1Char(' ') + text(r, s("ADDR3"));
}

Checks check(const Record &r)
{
    static const QRegularExpression digit(s("[0-9]"));
    if (!text(r, s("CODE")).contains(digit))
        return {Check::refuse(s("우편번호를 입력하세요."), s("CODE"))};
    if (const Checks req = fields().requiredChecks(r); !req.isEmpty())
        return {req.first()};
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        return {f.first()};
    // the joined address has a column of its own
    const QString fit = Cp949::fitMessage(s("주소"), address(r), Schema::width(s("ADDR"), s("ADDR")));
    if (!fit.isEmpty())
        return {Check::refuse(fit, s("ADDR3"))};
    return {};
}

QString save(Connection &c, const Record &r)
{
    // The new entry's key is read back, so the look-up can hand it on.
    return c.scalar(s("INSERT INTO ADDR (CODE, ADDR, ADDR1, ADDR2, ADDR3, ADDR4, DDD, A_KEY) "
                      "VALUES (:CODE, :ADDR, :ADDR1, :ADDR2, :ADDR3, :ADDR4, :DDD, :A_KEY) RETURNING SN"),
                    {{s(":CODE"), text(r, s("CODE"))}, {s(":ADDR"), address(r)}, {s(":ADDR1"), text(r, s("ADDR1"))},
                     {s(":ADDR2"), text(r, s("ADDR2"))}, {s(":ADDR3"), text(r, s("ADDR3"))}, {s(":ADDR4"), text(r, s("ADDR4"))},
                     {s(":DDD"), text(r, s("DDD"))}, {s(":A_KEY"), 0}})
        .toString();
}

} // namespace PostalCodeLogic
