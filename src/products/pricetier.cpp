/*
 * Maps price tiers to column names and Korean labels, and builds the SQL fragments that add a
 * product's two style names to its name. A tier column is a prefix plus PRICE plus the tier
 * number. An invalid tier gives an empty string.
 */
#include "products/pricetier.h"

namespace PriceTier {

// Any tier from Consumer through ReserveSupply counts as valid.
bool valid(int tier) { return tier >= Consumer && tier <= ReserveSupply; }

QString column(const QString &prefix, int tier)
{
    // For example, prefix "G_" and tier 3 give "G_PRICE3", provided 3 lies in the valid range.
    return valid(tier) ? prefix + QStringLiteral("PRICE") + QString::number(tier) : QString();
}

QString column(const QString &prefix, const QString &tierKey)
{
    bool ok = false;
    const int tier = tierKey.toInt(&ok);
    // Only a one-character number is accepted, so "03" gives an empty string even though it
    // parses.
    return ok && tierKey.size() == 1 ? column(prefix, tier) : QString();
}

QString name(int tier)
{
    switch (tier) {
    case Consumer: return QStringLiteral("소비자가");
    case Purchase: return QStringLiteral("매입가");
    case Supply: return QStringLiteral("공급가");
    case InitialSupply: return QStringLiteral("초기공급가");
    case ReserveSupply: return QStringLiteral("예비공급가");
    }
    return {};
}

} // namespace PriceTier

namespace StyledProductName {

QString compose(const QString &name, const QString &style1, const QString &style2)
{
    // Empty styles are skipped, so "Shirt", "" and "L" compose to "Shirt/L".
    QString out = name;
    for (const QString &style : {style1, style2})
        if (!style.isEmpty())
            out += QLatin1Char('/') + style;
    return out;
}

QString expression(const QString &line, const QString &nameColumn, const QString &alias)
{
    // The same rule is applied in SQL: a null or empty style name adds nothing. The CC and DD
    // aliases must come from joins below.
    return QStringLiteral("%1.%2 || CASE WHEN COALESCE(CC.PS_NAME, '') = '' THEN '' ELSE '/' || CC.PS_NAME END"
                          " || CASE WHEN COALESCE(DD.PS_NAME, '') = '' THEN '' ELSE '/' || DD.PS_NAME END %3")
        .arg(line, nameColumn, alias);
}

QString joins(const QString &line, const QString &productColumn, const QString &type1Column, const QString &type2Column)
{
    // CC joins the group '1' style on the type1 column, and DD joins the group '2' style on the
    // type2 column. Left joins keep lines that have no style.
    return QStringLiteral(" LEFT JOIN SSMOT_ST CC ON (CC.PS_PCODE = %1.%2 AND CC.PS_STGRP = '1' AND CC.PS_CODE = %1.%3)"
                          " LEFT JOIN SSMOT_ST DD ON (DD.PS_PCODE = %1.%2 AND DD.PS_STGRP = '2' AND DD.PS_CODE = %1.%4)")
        .arg(line, productColumn, type1Column, type2Column);
}

} // namespace StyledProductName
