#pragma once
#include "core/database.h"
#include "core/fieldset.h"

#include <QString>

// The rules of the center registration (CENTER), without widgets. A record
// holds the CENTER columns the dialog edits (dates as YYYY/MM/DD, the post
// code with its hyphen), the names typed into the bank choices (C_BNAME,
// C_BNAME_V), the head's center P_CENAME and the names of the three centers
// (C_SNAME, C_JUNGNAME, C_JISANAME).
namespace CenterLogic {

const FieldSet &fields();

// Largest numeric center code plus one, four digits ("1001" for the first);
// past 9999 refused, never wrapped.
QString nextCode(const Connection &c);

// A new center's record: opened today, no warehouse, no office, no camp,
// the second center level.
Record blank(const Connection &c);
// The center with its head and its three centers' names; empty when none.
Record load(const Connection &c, const QString &code);

// The head chosen from the member search: number, name and center of the
// member; with `copy` also head name, phones, bank and address. The
// recommending center becomes the center of the member's recommender.
// False when the member does not exist.
bool pickHead(const Connection &c, const QString &memberNo, Record &r, bool copy);

// The name of a center (empty when none).
QString centerName(const Connection &c, const QString &code);

// The checks of "저장(F2)" in order, up to the first refusal. Settles the
// bank keys from the typed names into the record.
Checks check(const Connection &c, Record &r, DialogMode mode);

// Writes the center inside the caller's transaction and makes the head a
// member of it (센터장); a rename reaches the center's members. What another
// workstation could have changed is checked again: a new center takes a
// fresh code, one member heads one center, the recommending center is not
// below this one. Returns the code saved.
QString save(Connection &c, Record r, DialogMode mode, const QString &userNo);

} // namespace CenterLogic
