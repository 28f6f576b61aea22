#pragma once
#include "kit/report.h"

// The purchase statement "구 매 내 역 서" of sales in the print buffer: A4, one
// sale per page (its lines may run over several, each with the sale's header
// and totals), the buyer and the selling center as supplier.
namespace ReceiptReport {

// Rows: one per sale as SaleBatch::fillBuffer gives them; the lines are read
// from `c` as each sale begins.
Report::Layout layout(const Connection &c);

} // namespace ReceiptReport
