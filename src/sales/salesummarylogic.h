#pragma once
#include "core/searchspec.h"

// 판매집계: quantity, amount and PV of the lines of approved sales, grouped
// by day, month, center, product or member of the chosen header date.
namespace SaleSummary {

// Criteria by key: cb_DateType ("O_DATE"/"O_JUNGDATE", the date the period
// and the day/month groupings use), edt_SDate1/2, cb_Type "1".."5" (day,
// month, center, product, member), edt_SName center name anywhere,
// edt_SName1 center code, edt_GoodName/edt_GoodCode the lines, edt_DName
// member name anywhere, edt_DNo member number, cb_Center, cb_Sort "1" by
// code, "2" by name. Rows: CODE, NAME, D_QTY, D_AMOUNT, D_PV.
Statement statement(const CriteriaValues &values, const Dialect &d, const UserScope &scope);

} // namespace SaleSummary
