/*
 * Builds a complete sale from the demo data for the benchmarks: a fixed header, `lines` lines
 * priced through lineFromProduct, and three payments whose sum equals the sale's remaining amount.
 */
#pragma once
#include "sales/salelogic.h"

#include <QList>
#include <QPair>

// The benches' sale of the demo data: 김하늘's center, `lines` lines of the
// demo products (every fourth with its own delivery address when asked),
// three payments that pay it in full.
inline SaleLogic::Sale benchSale(const Connection &c, int lines = 20, bool addresses = true)
{
    using namespace SaleLogic;
    Sale sale;
    Record &h = sale.header;
    const QList<QPair<const char *, const char *>> values = {
        {"O_DNO", "10001"},  {"O_DNAME", "김하늘"},  {"O_ACCNO", "50000"},     {"O_ACCNAME", "소비자"}, {"O_CENCODE", "0001"},
        {"O_CENNAME", "강남센터"}, {"O_DATE", "2027/01/05"}, {"O_JUNGDATE", "2027/01/05"}, {"O_RDATE", "2027/01/06"},
        {"O_OFF", "0"},      {"O_SELLGUBUN", "1"},     {"O_ACCCHECK", "1"},       {"O_PAYGUBUN", "1"},     {"O_RADDR1", "서울특별시 강남구"}};
    for (const auto &[k, v] : values)
        h.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    for (int i = 0; i < lines; ++i) {
        // Product codes cycle through "10001" to "10014": i = 0 gives 10001, i = 13 gives 10014,
        // and i = 14 wraps back to 10001.
        Line l = lineFromProduct(c, QStringLiteral("100%1").arg(1 + i % 14, 2, 10, QLatin1Char('0')), QStringLiteral("1"));
        l.serial = i + 1;
        // Quantities repeat 1, 2, 3, so different lines carry different amounts.
        l.qty = 1 + i % 3;
        if (addresses && i % 4 == 0)
            l.address = Address{QStringLiteral("2027/01/07"), QStringLiteral("박바다"), QStringLiteral("02-1"), QStringLiteral("010-2"),
                                QStringLiteral("463-400"), QStringLiteral("경기도 성남시"), QStringLiteral("분당구")};
        sale.lines << l;
    }
    // The remainder is taken after all lines are added because totals() depends on them. Two
    // payments of 10000 and a third of rest - 20000 add up to exactly rest.
    const double rest = totals(sale).rest;
    for (int k = 1; k <= 3; ++k) {
        Payment p;
        p.type = QString::number(k);
        p.amount = k < 3 ? 10000 : rest - 20000;
        p.date = QStringLiteral("2027/01/05");
        sale.payments << p;
    }
    return sale;
}
