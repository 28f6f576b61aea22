/*
 * Holds the postal code entry's rules without widgets: its field set, the joined address, checks
 * in a fixed order that stop at the first failure, and the insert that returns the new key.
 */
#include "admin/postalcodelogic.h"

#include "core/cp949.h"
#include "schema/schema.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace PostalCodeLogic {

const FieldSet &fields()
{
    static const FieldSet f(u"ADDR"_s, {
        Field::code(u"CODE"_s, u"우편번호"_s),
        Field::text(u"ADDR1"_s, u"시.도"_s, u"시도를 입력하세요."_s),
        Field::text(u"ADDR2"_s, u"시.군.구"_s, u"시군구를 입력하세요."_s),
        Field::text(u"ADDR3"_s, u"동.읍.면"_s, u"읍면동을 입력하세요."_s),
        Field::text(u"ADDR4"_s, u"번지.호수"_s),
        Field::text(u"DDD"_s, u"지역번호"_s),
    });
    return f;
}

QString address(const Record &r)
{
    // The parts are joined with single spaces even when a part is empty: "A", "", "C" give "A  C".
    return text(r, u"ADDR1"_s) + QLatin1Char(' ') + text(r, u"ADDR2"_s) + QLatin1Char(' ') + text(r, u"ADDR3"_s);
}

Checks check(const Record &r)
{
    static const QRegularExpression digit(u"[0-9]"_s);
    // Any digit counts as a code, so a code with no digit, such as only the mask's separator, is
    // refused before the required checks.
    if (!text(r, u"CODE"_s).contains(digit))
        return {Check::refuse(u"우편번호를 입력하세요."_s, u"CODE"_s)};
    if (const Checks req = fields().requiredChecks(r); !req.isEmpty())
        return {req.first()};
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        return {f.first()};
    // the joined address has a column of its own
    const QString fit = Cp949::fitMessage(u"주소"_s, address(r), Schema::width(u"ADDR"_s, u"ADDR"_s));
    // The joined address is checked with Cp949::fitMessage against the schema width of ADDR.ADDR.
    // A non-empty message refuses the entry and points at ADDR3, the last part joined.
    if (!fit.isEmpty())
        return {Check::refuse(fit, u"ADDR3"_s)};
    return {};
}

// A_KEY is always written as 0, and ADDR gets the joined address from address(). The SN from
// RETURNING comes back through scalar as a string.
QString save(Connection &c, const Record &r)
{
    // The new entry's key is read back, so the look-up can hand it on.
    return c.scalar(u"INSERT INTO ADDR (CODE, ADDR, ADDR1, ADDR2, ADDR3, ADDR4, DDD, A_KEY) "
                      "VALUES (:CODE, :ADDR, :ADDR1, :ADDR2, :ADDR3, :ADDR4, :DDD, :A_KEY) RETURNING SN"_s,
                    {{u":CODE"_s, text(r, u"CODE"_s)}, {u":ADDR"_s, address(r)}, {u":ADDR1"_s, text(r, u"ADDR1"_s)},
                     {u":ADDR2"_s, text(r, u"ADDR2"_s)}, {u":ADDR3"_s, text(r, u"ADDR3"_s)}, {u":ADDR4"_s, text(r, u"ADDR4"_s)},
                     {u":DDD"_s, text(r, u"DDD"_s)}, {u":A_KEY"_s, 0}})
        .toString();
}

} // namespace PostalCodeLogic
