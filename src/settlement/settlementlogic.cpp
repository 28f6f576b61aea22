/*
 * Builds the SQL pieces and search specifications behind the two settlement list screens, and the
 * entries of their combos. listSpec and detailSpec each compose one SELECT from kindNameCase, from
 * names quoted by literal and, for the detail, from a CASE over the commission items. Each then
 * attaches month bounds, plain criteria, the user's center and member scope, and a fixed order.
 * The month bounds are custom criteria that turn a YYYYMM value into a text range over the stored
 * day column. commissionColumns, kinds and payNames read AppContext or the database afresh at each
 * call.
 */
#include "settlement/settlementlogic.h"

#include "core/appcontext.h"

using namespace Qt::StringLiterals;

namespace SettlementLogic {

namespace {

// A month typed as YYYYMM (what the month criteria give) bound as the first
// or the last day text of the month; anything else finds nothing.
SearchSpec::Custom monthBound(const QString &column, bool from)
{
    // Copies column and from by value, so the criterion stays valid after monthBound returns. A
    // value that is empty after trimming yields an empty string instead of a condition.
    return [column, from](const QVariant &v, Binder &bind, const Dialect &) -> QString {
        const QString m = v.toString().trimmed();
        if (m.isEmpty())
            return {};
        // Worked example: "202403" gives A.MS_DAY >= '20240301' as the lower bound and <=
        // '20240399' as the upper. As text, every day of March 2024 sorts between the two, so a
        // pair of bounds covers whole months.
        return column + (from ? QStringLiteral(" >= ") : QStringLiteral(" <= ")) + bind(m + (from ? QStringLiteral("01") : QStringLiteral("99")));
    };
}
} // namespace

QString literal(const QString &text)
{
    QString t = text;
    // Doubling each quote keeps the text a single SQL string: O'K becomes 'O''K'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString kindNameCase(const QString &column)
{
    const AppContextData &ctx = AppContext();
    QString sql = QStringLiteral("CASE");
    // Each of the five fixed codes becomes one WHEN branch. Only the kind name goes through
    // literal; the codes are plain letters placed inside quotes.
    for (const char *k : {"D", "W", "B", "K", "M"})
        sql += QStringLiteral(" WHEN %1 = '%2' THEN %3").arg(column, QLatin1String(k), literal(ctx.SettlementKindText(QStringLiteral("2"), QLatin1String(k))));
    // A column value outside the five codes yields a single blank.
    return sql + QStringLiteral(" ELSE ' ' END");
}

QList<QPair<QString, QString>> commissionColumns()
{
    QList<QPair<QString, QString>> out;
    // n runs from 1 to 10, and n % 10 maps the tenth to MS_BS0. The caption of that column still
    // comes from an item numbered "10", because the comparison uses n itself.
    for (int n = 1; n <= 10; ++n) {
        const QString column = QStringLiteral("MS_BS%1").arg(n % 10);
        QString caption;
        // All twenty items are scanned without a break. When several items carry the same number,
        // the last one's name is kept; when none matches, the caption stays empty.
        for (int i = 1; i <= 20; ++i) {
            const CommissionItem &item = AppContext().CommissionItems[i];
            if (item.number == QString::number(n))
                caption = item.name;
        }
        out << qMakePair(column, caption);
    }
    return out;
}

bool isPaid(const QVariant &flag)
{
    const QString f = flag.toString().trimmed();
    // This must agree with the SQL paid test in listSpec, so that the 지급유무 text and the cb_PayType
    // filter classify rows the same way.
    return f.isEmpty() || f == QLatin1String("0");
}

SearchSpec listSpec()
{
    // paid out: an empty or blank flag counts as "0" (the column and 지급유무 alike)
    static const QString paid = QStringLiteral("COALESCE(TRIM(A.MS_YESBANK), '') IN ('', '0')");
    // MS_HAE adds the three MS_HAE columns with NULL counted as 0, and MS_SEND is MS_PAY minus
    // that sum. With MS_PAY 100000 and 3000, 300 and NULL, MS_HAE is 3300 and MS_SEND is 96700.
    // MS_MONTH is the YYYYMM prefix of MS_DAY.
    SearchSpec spec(QStringLiteral("SELECT A.*, SUBSTR(A.MS_DAY, 1, 6) MS_MONTH, B.SU_JDATE1, %1 MS_ISWEEKNM, "
                                   "(COALESCE(A.MS_HAE1, 0) + COALESCE(A.MS_HAE2, 0) + COALESCE(A.MS_HAE3, 0)) MS_HAE, "
                                   "COALESCE(A.MS_PAY, 0) - (COALESCE(A.MS_HAE1, 0) + COALESCE(A.MS_HAE2, 0) + COALESCE(A.MS_HAE3, 0)) MS_SEND, "
                                   "C.C_NAME, CASE WHEN %2 THEN '지급' ELSE '미지급' END MS_YESBANKNM "
                                   "FROM MY_SUDANG A LEFT JOIN SU_STATUS B ON (A.MS_DAY = B.SU_WEEK AND A.MS_ISWEEK = B.SU_ISWEEK) "
                                   "LEFT JOIN CENTER C ON (A.MS_CENTER = C.C_CODE)")
                        .arg(kindNameCase(QStringLiteral("A.MS_ISWEEK")), paid));
    // Both month fields filter the same day column, one as the lower bound and one as the upper. A
    // blank field leaves its side open. paid is a static local, so the cb_PayType lambda uses it
    // without a capture.
    spec.custom(QStringLiteral("edt_Week1"), monthBound(QStringLiteral("A.MS_DAY"), true))
        .custom(QStringLiteral("edt_Week2"), monthBound(QStringLiteral("A.MS_DAY"), false))
        .criterion(QStringLiteral("cb_IsWeek"), QStringLiteral("A.MS_ISWEEK"), Match::Equals)
        .custom(QStringLiteral("cb_PayType"), [](const QVariant &v, Binder &, const Dialect &) -> QString {
            if (v.toString() == QLatin1String("0"))
                return paid;
            if (v.toString() == QLatin1String("1"))
                return QStringLiteral("NOT ") + paid;
            // Any cb_PayType value other than "0" or "1" adds no condition, so paid and unpaid
            // rows are both listed.
            return {};
        })
        .criterion(QStringLiteral("cb_SCenter"), QStringLiteral("A.MS_CENTER"), Match::Equals)
        .criterion(QStringLiteral("edt_SName"), QStringLiteral("A.MS_NAME"), Match::StartsWith)
        .criterion(QStringLiteral("edt_SNo"), QStringLiteral("A.MS_DNO"), Match::Equals)
        .scopeCenter(QStringLiteral("A.MS_CENTER"))
        .scopeMember(QStringLiteral("A.MS_DNO"))
        .orderBy(QStringLiteral("A.MS_DAY, A.MS_ISWEEK, A.MS_DNO"));
    return spec;
}

SearchSpec detailSpec()
{
    QString payName = QStringLiteral("CASE");
    for (int i = 1; i <= 20; ++i) {
        const CommissionItem &item = AppContext().CommissionItems[i];
        // Items lacking a number or a name are left out of the CASE.
        if (!item.number.isEmpty() && !item.name.isEmpty())
            payName += QStringLiteral(" WHEN SUBSTR(A.SH_GUBUN, 1, 1) = %1 THEN %2").arg(literal(item.number), literal(item.name));
    }
    // A code whose first character matches no item shows that character itself as PAY_NAME.
    payName += QStringLiteral(" ELSE SUBSTR(A.SH_GUBUN, 1, 1) END");
    SearchSpec spec(QStringLiteral("SELECT A.SH_WEEK, SUBSTR(A.SH_WEEK, 1, 6) SH_MONTH, A.SH_ISWEEK, A.SH_SN, A.SH_SNO, A.SH_DNO, A.SH_AMT, A.SH_BV, A.SH_RATE, A.SH_GUBUN, "
                                   "B.D_NAME_H S_NAME, B.D_CENTER S_CENTER, B.D_CENAME S_CENTERNM, C.D_NAME_H D_NAME, "
                                   "%1 SH_ISWEEKNM, %2 PAY_NAME, D.PAY_NAME PAY_DETAIL "
                                   "FROM SU_HIS A LEFT JOIN DISTRIBU B ON (A.SH_SNO = B.D_NO) "
                                   "LEFT JOIN DISTRIBU C ON (A.SH_DNO = C.D_NO) "
                                   "LEFT JOIN PAY_NAME D ON (A.SH_GUBUN = D.PAY_CODE)")
                        .arg(kindNameCase(QStringLiteral("A.SH_ISWEEK")), payName));
    // Added as a fixed condition, independent of anything the user enters in the criteria.
    if (AppContext().centerFixed())
        spec.where(QStringLiteral("SUBSTR(A.SH_GUBUN, 1, 1) <> 'X'"));
    spec.custom(QStringLiteral("edt_Week1"), monthBound(QStringLiteral("A.SH_WEEK"), true))
        .custom(QStringLiteral("edt_Week2"), monthBound(QStringLiteral("A.SH_WEEK"), false))
        .criterion(QStringLiteral("cb_IsWeek"), QStringLiteral("A.SH_ISWEEK"), Match::Equals)
        .criterion(QStringLiteral("cb_PayName"), QStringLiteral("A.SH_GUBUN"), Match::Equals)
        .criterion(QStringLiteral("cb_SCenter"), QStringLiteral("B.D_CENTER"), Match::Equals)
        .criterion(QStringLiteral("edt_PayCode"), QStringLiteral("A.SH_GUBUN"), Match::StartsWith)
        .criterion(QStringLiteral("edt_SName"), QStringLiteral("B.D_NAME_H"), Match::StartsWith)
        .criterion(QStringLiteral("edt_DName"), QStringLiteral("C.D_NAME_H"), Match::StartsWith)
        .criterion(QStringLiteral("edt_SNo"), QStringLiteral("A.SH_SNO"), Match::Equals)
        .criterion(QStringLiteral("edt_DNo"), QStringLiteral("A.SH_DNO"), Match::Equals)
        .scopeCenter(QStringLiteral("B.D_CENTER"))
        .scopeMember(QStringLiteral("A.SH_SNO"))
        .orderBy(QStringLiteral("A.SH_WEEK, A.SH_ISWEEK, A.SH_SNO, A.SH_GUBUN"));
    return spec;
}

CodeList kinds()
{
    // The leading entry pairs 전 체 with an empty key. The kind names and codes are appended in
    // parallel, so item i pairs with key i only while AppContext's two lists match in length and
    // order.
    CodeList l{{u"전 체"_s}, {QString()}};
    l.items << AppContext().SettlementKindItems;
    l.keys << AppContext().SettlementKindCodes;
    return l;
}

CodeList payNames(const Connection &c)
{
    CodeList l{{u"전체"_s}, {QString()}};
    // PAY_NAME is queried at each call, ordered by code, and its names and codes are appended
    // after the 전체 entry.
    const CodeList rows = CodeLists::fromQuery(c, QStringLiteral("SELECT PAY_NAME, PAY_CODE FROM PAY_NAME ORDER BY PAY_CODE"));
    l.items << rows.items;
    l.keys << rows.keys;
    return l;
}

} // namespace SettlementLogic
