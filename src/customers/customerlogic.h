#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"

// The rules of customer registration and the customer searches, without
// widgets. A customer record holds the columns of ACCOUNT the dialog edits
// (dates as YYYY/MM/DD, the postcode with its hyphen) and, when loaded,
// AUDIT1 and AUDIT2.
namespace CustomerLogic {

// The one customer search: 고객등록's list, or 고객정보's (the member in
// charge by its exact name, always by name).
enum class CustomerSearch { List, Info };
SearchSpec searchSpec(CustomerSearch kind);

// The fields of the registration dialog, each once.
const FieldSet &fields();

// One more than the greatest all-digit customer number, five digits with
// leading zeros ("50001" for the first); past 99999 the numbers go on with
// six digits.
QString proposeNumber(const Connection &c);

// The customer's record, empty when there is none. The member in charge is
// read as it is now: its number, name and center (all empty when the member
// is gone), not the copies in the customer row.
Record load(const Connection &c, const QString &no);

// The checks of "저장(F2)" in order, up to the first refusal. Settles the
// center's key from its typed name into the record.
Checks check(const Connection &c, Record &r);

// Writes the customer inside the caller's transaction: a new one under a
// number drawn there (another workstation's or a row written outside: the
// next); an update that finds no customer is refused. Returns the number.
QString save(Connection &c, Record r, DialogMode mode, const QString &userNo);

// Why a customer cannot be deleted (it is the customer of a sale), or empty.
QString deleteRefusal(const Connection &c, const QString &no);
// Deletes the customer inside the caller's transaction, checking its sales
// again there (Refused when one was registered meanwhile).
void remove(Connection &c, const QString &no);

} // namespace CustomerLogic
