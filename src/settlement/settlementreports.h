#pragma once
#include "kit/report.h"
#include "settlement/printlogic.h"

// The settlement papers as report layouts: the lists of a period, the
// member's own statement, the tax invoice and the withholding receipt.
namespace SettlementReports {

Report::Layout all(const SettlementPrint::Period &p);
Report::Layout items(const SettlementPrint::Period &p);
// `entries`: the commission entries of each member (by number), as read.
Report::Layout individual(const SettlementPrint::Period &p, const QHash<QString, QList<QVariantList>> &entries);
// `company`: the company record (receiver of the invoice, payer of the receipt).
Report::Layout invoice(const QVariantMap &company);
Report::Layout withholding(const QVariantMap &company);

} // namespace SettlementReports
