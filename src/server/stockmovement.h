#pragma once
#include "core/searchspec.h"
#include "stockprocs.h"

class Dialect;

namespace Procedures {

// The stock of centers over a period, one row per center and product (and
// styles unless `merge` is "Y"): carried over, each kind of movement of the
// period, closing. Only the centers' own stock counts (never virtual stock,
// never head office "1000"); `stock` is a center code or "%" for all, `name`
// a piece of the product name matched literally. Rows with nothing to show
// are left out.
//
// Each stored movement lands in exactly one column, by the grade of its line:
//   receipt line (TJIPGO, J_DATE)               적송입고  JIP_AQTY / JIP_BQTY
//   return line (TBANPUMD, F_DATE, F_STOCK)     반품      BAN_AQTY / BAN_BQTY
//   release line (TCHULGOD, E_DATE, E_STOCK)    출고      OUT_AQTY / OUT_BQTY
//   adjustment of kind "01" (재고실사)            실사      SIL_AQTY / SIL_BQTY (signed)
//   adjustment of kind "31" (폐기), defective    폐기      ABAND_BQTY (what was written off)
//   any other adjustment                        재고조정  MOD_AQTY / MOD_BQTY (signed)
// 입고 (IP_AQTY), 적송 (JOUT_*), 기타 (ETCOUT_*) and 입고반품 (IBAN_*) are
// head office's movements and stay 0 at a center. Per row and grade:
//   closing = carried + IP + JIP + BAN − OUT − JOUT − ETCOUT + MOD − IBAN + SIL − ABAND
// The closing stock is the current stock (TCURJEGO) less what moved after
// the period, so a period ending today closes at the current stock, opening
// balances no document backs included; the carried stock is the closing
// stock less what moved in the period.
//
// The rows come as a statement the caller opens (ordered by center name,
// center, product and styles); a refusal for dates that are no days or run
// backwards, or a `merge` other than "Y"/"N".
Outcome TEMP_JEGO03(const Dialect &d, const QString &stock, const QString &date1, const QString &date2, const QString &name,
                    const QString &merge, Statement &out);

// The quantity columns of its rows, in the order shown.
const QStringList &stockMovementColumns();

} // namespace Procedures
