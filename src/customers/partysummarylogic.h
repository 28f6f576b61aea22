#pragma once
#include "core/searchspec.h"

// 회원(HM)집계 and 고객집계: every member (or customer) passing the criteria
// with the quantity, amount and PV (quantity × unit PV) of its approved
// sales in the period, zeros when it had none; members also count their
// customers and the members they recommended, whatever the period.
// Criteria by key: cb_DateType "O_DATE"/"O_JUNGDATE" (the period's date),
// edt_SDate1/2, edt_SName a name anywhere (the member's, or the customer's
// member in charge), edt_SName1 a number exactly (the member, or the member
// in charge), cb_Center, cb_Sort "1" by number, "2" by name.
namespace PartySummary {

enum class Party { Member, Customer };
Statement statement(Party party, const CriteriaValues &values, const Dialect &d, const UserScope &scope);

} // namespace PartySummary
