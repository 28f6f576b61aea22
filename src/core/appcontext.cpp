/*
 * Gives every caller the same process-wide AppContextData, created on the first call to
 * AppContext(). buildNameTables fills the sales-kind, settlement-kind and commission tables and
 * the numbered "n.name" lists made from them. SettlementKindText reads the settlement table that
 * buildNameTables fills, so it returns an empty text until that has run.
 */
#include "core/appcontext.h"

AppContextData &AppContext()
{
    static AppContextData ctx;
    return ctx;
}

void AppContextData::clearLookup(int from, int to)
{
    // Clamped to slots 1..8: clearLookup(0, 20) clears 1..8, and a `from` greater than `to` clears
    // nothing.
    for (int i = qMax(1, from); i <= qMin(8, to); ++i)
        Lookup[i].clear();
}

void AppContextData::buildNameTables()
{
    SalesKindNames = {QString(), QStringLiteral("신규"), QStringLiteral("재구매"), QString(), QString()};
    SalesKindItems.clear();
    SalesKindSalesItems = {QStringLiteral("0.전체매출")};
    // Stops at the first empty name, so names after a gap are never listed; with slots 1 and 2
    // filled, this gives two items after the fixed entry 0.
    for (int i = 1; i <= 4 && !SalesKindNames[i].isEmpty(); ++i) {
        SalesKindItems << QStringLiteral("%1.%2").arg(i).arg(SalesKindNames[i]);
        SalesKindSalesItems << QStringLiteral("%1.%2매출").arg(i).arg(SalesKindNames[i]);
    }

    SettlementKinds = {};
    SettlementKinds[1] = {QStringLiteral("M"), QStringLiteral("본사정산"), QStringLiteral("월"), QStringLiteral("월")};
    SettlementKindItems.clear();
    SettlementKindCodes.clear();
    // Only row 1 is filled, so this yields one item and the single code "M".
    for (int i = 1; i <= 5 && !SettlementKinds[i].name.isEmpty(); ++i) {
        SettlementKindItems << QStringLiteral("%1.%2").arg(i).arg(SettlementKinds[i].name);
        SettlementKindCodes << SettlementKinds[i].code;
    }

    CommissionItems = {};
    const char *names[5] = {"예비수수료", "지원수수료", "분기성과급", "지사지원금", "위촉지원금"};
    const char *labels[5] = {"예 비   수 수 료   : ", "지 원   수 수 료   : ", "분 기   성 과 급   : ",
                             "지 사   지 원 금   : ", "위 촉   지 원 금   : "};
    for (int i = 1; i <= 5; ++i)
        CommissionItems[i] = {QString::number(i), QString::fromUtf8(names[i - 1]), QString::fromUtf8(labels[i - 1]),
                              QStringLiteral("M")};
}

QString AppContextData::SettlementKindText(const QString &which, const QString &code) const
{
    for (int i = 1; i <= 5; ++i) {
        const SettlementKind &k = SettlementKinds[i];
        // An empty code is skipped, so an empty `code` never matches an unfilled row.
        if (k.code != code || k.code.isEmpty())
            continue;
        // "2" gives word2, "1" gives word1, and any other `which` gives the name; for example
        // ("1", "M") returns row 1's word1.
        if (which == QLatin1String("2"))
            return k.word2;
        if (which == QLatin1String("1"))
            return k.word1;
        return k.name;
    }
    return {};
}
