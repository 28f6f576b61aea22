#pragma once
#include "core/database.h"
#include "core/searchspec.h"
#include "core/services.h"
#include "server/stockprocs.h"

// The rules of 센터재고현황, without widgets: the current stock of the
// centers, and their stock movement over a period.
namespace CenterStockLogic {

// "전체" (key "%") and every center but head office's own stock "1000", by name.
CodeList centers(const Connection &c);

// The current stock by center and product (styles merged when chk_Merge is
// "Y"): cb_Center a center code or "%", edt_GoodName 상품명. Rows whose six
// quantities are all 0 and head office "1000" never appear; 정상(총)/불량(총)
// add the virtual stock to the own. A center user sees the own center only.
Statement current(const CriteriaValues &values, const Dialect &d, const UserScope &scope);

// The movement over edt_SDate1 .. edt_SDate2 (YYYYMMDD) through TEMP_JEGO03:
// cb_Center2, edt_GoodName2, chk_Merge2. A refusal (dates) as the procedure
// gives it.
Procedures::Outcome movement(const CriteriaValues &values, const Dialect &d, const UserScope &scope, Statement &out);

// The quantity columns of the current stock, in the order shown.
const QStringList &currentColumns();

} // namespace CenterStockLogic
