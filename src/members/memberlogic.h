#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"

#include <QString>
#include <QStringList>

// The rules of the member list and member registration, without widgets.
// A member record holds the columns of DISTRIBU the dialog edits (dates as
// YYYY/MM/DD, masked numbers with their hyphens, D_PASS as typed) and, when
// loaded, P_CENAME (the recommender's center), D_DELETE, AUDIT1 and AUDIT2.
namespace MemberLogic {

// The member list's search: members only, never the company member 10000.
SearchSpec listSpec();

// The fields of the registration dialog, each once.
const FieldSet &fields();

// Largest numeric member number plus one, five digits (10001 for the first).
QString proposeNumber(const Connection &c);

// "%s(%s) - %s" lines of the members holding a resident number (other than `ownNo`).
QStringList residentHolders(const Connection &c, const QString &idno, const QString &ownNo);
// The question shown for a resident number others hold, or empty when none does.
QString duplicateResidentQuestion(const Connection &c, const QString &idno, const QString &ownNo);
// The check-digit question for a resident number that fails it, or empty.
QString residentNoQuestion(const QString &maskedIdno);
bool residentNoGiven(const QString &maskedIdno);

// "1" male when the first digit after the hyphen is 1, else "2".
QString genderOf(const QString &maskedIdno);
// YYYY/MM/DD from the first six digits (a year below 30 is 20xx).
QString birthdayOf(const QString &maskedIdno);

// The member's record, empty when there is none.
Record load(const Connection &c, const QString &no);
// A new member's record: today, first position, the user's center, in use.
Record blank(const Connection &c);

// The checks of "저장(F2)" in order, up to the first refusal; confirmations
// in between ask the user. Settles the center and bank keys from the typed
// names into the record.
Checks check(const Connection &c, Record &r, DialogMode mode);

// Writes the member inside the caller's transaction, repeating what another
// workstation could have changed since check(): a login id taken meanwhile,
// a recommender now in the member's downline. A new member gets a fresh
// number. A rename refreshes the copies of the name in the rows that point
// to the member. Returns the number saved; throws SaveRefused or DbError.
QString save(Connection &c, Record r, DialogMode mode, const QString &userNo);

// Why a member cannot be deleted (sales, center head, recommended others), or empty.
QString deleteRefusal(const Connection &c, const QString &no);
// Deletes the member, inside the caller's transaction.
void remove(Connection &c, const QString &no);

} // namespace MemberLogic
