#pragma once
#include "core/database.h"
#include "core/fieldset.h"

// The rules of the category entry (SSMOT_CATE), without widgets. A record
// holds PARENT (the parent's full code, empty for a major category),
// PARENT_NAME, OWN (the own two characters), PC_NAME and PC_REM.
namespace CategoryLogic {

const FieldSet &fields();

// The next free own code under a parent: the last two digits of the largest
// numeric child code plus one ("01" when there is none; "00" after "99").
QString suggestCode(const Connection &c, const QString &parent);

Record load(const Connection &c, const QString &code);
Checks check(const Connection &c, const Record &r, DialogMode mode);
// Writes the category inside the caller's transaction (the parent is checked
// again there); returns its full PC_CODE.
QString save(Connection &c, const Record &r, DialogMode mode);

} // namespace CategoryLogic
