#pragma once
#include <QString>

class Connection;

// The five numbered prices of a product. Tier n is the column PRICE + n of a
// product (G_), a center's supply price (P_) or a set part (S_); order
// registration chooses its price by the tier's number.
namespace PriceTier {

enum Tier { Consumer = 1, Purchase = 2, Supply = 3, InitialSupply = 4, ReserveSupply = 5 };

bool valid(int tier);
// "G_PRICE3" for ("G_", 3); empty for a tier outside 1..5, so that a choice
// read from a screen never becomes SQL text of its own.
QString column(const QString &prefix, int tier);
QString column(const QString &prefix, const QString &tierKey);
// 소비자가, 매입가, 공급가, 초기공급가, 예비공급가.
QString name(int tier);

// A center's tier n of a product aliased `product`: the center's override
// (SSMOT_PRICE, joined by centerJoin()) when it has one, else the product's own.
QString centerPrice(const QString &product, int tier, const QString &alias);
// "LEFT JOIN SSMOT_PRICE CP ON (CP.P_CODE = product.G_PCODE AND CP.P_CENTER = param)":
// the center belongs in the join, so products without an override stay listed.
QString centerJoin(const QString &product, const QString &centerParam);

} // namespace PriceTier

// The category of a product (G_CATE, 2, 4 or 6 characters): the names of its
// major, middle and minor level; a level shows only when every shorter one exists.
namespace CategoryNames {

struct Path
{
    QString major, middle, minor;
};
// The select-list expressions (aliases <prefix>1..3) and their joins for a
// product table aliased `product`.
QString expressions(const QString &prefix = QStringLiteral("G_CATENM"));
QString joins(const QString &product);
// The same for one category code, by looking the levels up.
Path of(const Connection &c, const QString &code);

} // namespace CategoryNames

// A line's display name: the product's name, then "/" and the name of its
// first and its second style where it has them.
namespace StyledProductName {

QString compose(const QString &name, const QString &style1, const QString &style2);
// The select-list expression for a line table aliased `line`, named `alias`;
// it reads the two style joins CC and DD of joins().
QString expression(const QString &line, const QString &nameColumn = QStringLiteral("D_GNAME"),
                   const QString &alias = QStringLiteral("D_GNAME_F"));
// "LEFT JOIN SSMOT_ST CC ... LEFT JOIN SSMOT_ST DD ..." on the line's product
// code and its two style codes.
QString joins(const QString &line, const QString &productColumn = QStringLiteral("D_GCODE"),
              const QString &type1Column = QStringLiteral("D_TYPE1"), const QString &type2Column = QStringLiteral("D_TYPE2"));

} // namespace StyledProductName
