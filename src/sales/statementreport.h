#pragma once
#include "kit/report.h"

#include <QPair>
#include <QStringList>
#include <functional>
#include <optional>

// A trade statement on A4: heading, date and number, the buyer beside the
// supplier, one row per line (name, volume, unit, quantity, price, amount),
// at the foot the document's own totals (O_PRICE, O_VAT, O_AMOUNT) and a
// remark box; one document per page group (P_KEY).
namespace StatementReport {

// A party block under a vertical caption: 등록번호, 상호, 성명, 주소, 업태,
// 종목 from the fields named in that order.
struct Party
{
    QString caption;
    QStringList fields;
};

struct Options
{
    QString heading;
    QString dateCaption, dateField; // a YYYYMMDD field shown YYYY-MM-DD; empty field: the printing date
    QString numberCaption, numberField;
    // The buyer: a party block, or else captioned rows (caption, field).
    std::optional<Party> buyer;
    QList<QPair<QString, QString>> buyerRows;
    Party supplier;
    std::function<QList<Report::Row>(const Report::Row &document)> lines;
    QString remarkField; // empty: an empty box
};

Report::Layout layout(const Options &o);

} // namespace StatementReport
