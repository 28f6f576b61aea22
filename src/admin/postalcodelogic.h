#pragma once
#include "core/database.h"
#include "core/fieldset.h"

// The rules of the postal code entry, without widgets: CODE (masked
// 999-999), ADDR1 to ADDR4 and DDD.
namespace PostalCodeLogic {

const FieldSet &fields();
// The address the book lists: "시도 시군구 동읍면".
QString address(const Record &r);
Checks check(const Record &r);
// Adds the entry inside the caller's transaction; returns its key (SN).
QString save(Connection &c, const Record &r);

} // namespace PostalCodeLogic
