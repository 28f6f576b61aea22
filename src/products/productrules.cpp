/*
 * Builds the SQL fragments and display strings that the product screens share: the price-tier
 * column names and labels, a center's price with its fallback, the three category level names, and
 * a line's name with its styles. Each select-list helper reads aliases that only its companion
 * join helper introduces. centerPrice reads CP from centerJoin, CategoryNames::expressions reads
 * K1..K3 from joins, and StyledProductName::expression reads CC and DD from its joins. Only
 * CategoryNames::of queries the database, with one lookup per level.
 */
#include "products/productrules.h"

#include "core/database.h"

namespace PriceTier {

bool valid(int tier) { return tier >= Consumer && tier <= ReserveSupply; }

QString column(const QString &prefix, int tier)
{
    return valid(tier) ? prefix + QStringLiteral("PRICE") + QString::number(tier) : QString();
}

QString column(const QString &prefix, const QString &tierKey)
{
    bool ok = false;
    const int tier = tierKey.toInt(&ok);
    // The key must be exactly one character that parses as a number, so "3" gives G_PRICE3 for
    // "G_", while "03" is refused although toInt would read it as 3.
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

QString centerPrice(const QString &product, int tier, const QString &alias)
{
    if (!valid(tier))
        return {};
    // Example: ("A", 3, "PRICE") gives CASE WHEN CP.P_CODE IS NOT NULL THEN CP.P_PRICE3 ELSE
    // A.G_PRICE3 END PRICE. Testing P_CODE tells a real override row from the nulls of an
    // unmatched left join.
    return QStringLiteral("CASE WHEN CP.P_CODE IS NOT NULL THEN CP.%1 ELSE %2.%3 END %4")
        .arg(column(QStringLiteral("P_"), tier), product, column(QStringLiteral("G_"), tier), alias);
}

QString centerJoin(const QString &product, const QString &centerParam)
{
    return QStringLiteral(" LEFT JOIN SSMOT_PRICE CP ON (CP.P_CODE = %1.G_PCODE AND CP.P_CENTER = %2)").arg(product, centerParam);
}

} // namespace PriceTier

namespace CategoryNames {

QString expressions(const QString &prefix)
{
    return QStringLiteral("K1.PC_NAME %1_1, CASE WHEN K1.PC_CODE IS NOT NULL THEN K2.PC_NAME END %1_2, "
                          "CASE WHEN K1.PC_CODE IS NOT NULL AND K2.PC_CODE IS NOT NULL THEN K3.PC_NAME END %1_3")
        .arg(prefix);
}

QString joins(const QString &product)
{
    return QStringLiteral(" LEFT JOIN SSMOT_CATE K1 ON (LENGTH(%1.G_CATE) >= 2 AND K1.PC_CODE = SUBSTR(%1.G_CATE, 1, 2))"
                          " LEFT JOIN SSMOT_CATE K2 ON (LENGTH(%1.G_CATE) >= 4 AND K2.PC_CODE = SUBSTR(%1.G_CATE, 1, 4))"
                          " LEFT JOIN SSMOT_CATE K3 ON (LENGTH(%1.G_CATE) >= 6 AND K3.PC_CODE = SUBSTR(%1.G_CATE, 1, 6))")
        .arg(product);
}

Path of(const Connection &c, const QString &code)
{
    Path p;
    QString *levels[3] = {&p.major, &p.middle, &p.minor};
    for (int level = 0; level < 3; ++level) {
        // Levels 0, 1 and 2 read the first 2, 4 and 6 characters of the code, so a 5-character
        // code gets a major and a middle name only.
        const int length = 2 * (level + 1);
        if (code.size() < length)
            break;
        const QVariant name = c.scalar(QStringLiteral("SELECT PC_NAME FROM SSMOT_CATE WHERE PC_CODE = :C"),
                                       {{QStringLiteral(":C"), code.left(length)}});
        if (!name.isValid())
            break; // a missing level hides the ones below it
        *levels[level] = name.toString();
    }
    return p;
}

} // namespace CategoryNames

namespace StyledProductName {

QString compose(const QString &name, const QString &style1, const QString &style2)
{
    QString out = name;
    // An empty style adds no slash, so ("Shirt", "", "Red") gives "Shirt/Red".
    for (const QString &style : {style1, style2})
        if (!style.isEmpty())
            out += QLatin1Char('/') + style;
    return out;
}

QString expression(const QString &line, const QString &nameColumn, const QString &alias)
{
    return QStringLiteral("%1.%2 || CASE WHEN COALESCE(CC.PS_NAME, '') = '' THEN '' ELSE '/' || CC.PS_NAME END"
                          " || CASE WHEN COALESCE(DD.PS_NAME, '') = '' THEN '' ELSE '/' || DD.PS_NAME END %3")
        .arg(line, nameColumn, alias);
}

QString joins(const QString &line, const QString &productColumn, const QString &type1Column, const QString &type2Column)
{
    return QStringLiteral(" LEFT JOIN SSMOT_ST CC ON (CC.PS_PCODE = %1.%2 AND CC.PS_STGRP = '1' AND CC.PS_CODE = %1.%3)"
                          " LEFT JOIN SSMOT_ST DD ON (DD.PS_PCODE = %1.%2 AND DD.PS_STGRP = '2' AND DD.PS_CODE = %1.%4)")
        .arg(line, productColumn, type1Column, type2Column);
}

} // namespace StyledProductName
