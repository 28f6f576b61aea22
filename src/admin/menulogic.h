#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/menutree.h"
#include "core/searchspec.h"

// The rules of 메뉴등록, without widgets: the screen registry (TPROGRAM_CEN)
// listed as an indented tree, rebuilt from the menu in one transaction, an
// entry renamed or deleted.
namespace MenuLogic {

// Criteria: edt_Name 메 뉴 명 (a piece of the name), cb_Sort "1" 메뉴순서,
// "2" 메뉴명, "3" 메뉴코드.
SearchSpec searchSpec();

// The registry rebuilt from `rows` in one transaction: everything deleted,
// the rows inserted. Empty when done; otherwise the message ("삭제 실패",
// "대메뉴등록 실패", "중메뉴등록 실패" or "소메뉴등록 실패" by the failing row's
// level, two line breaks and the error) and the registry as it was.
QString rebuild(Connection &c, const QList<RegistryRow> &rows);

// P_CODE, P_NAME (50 bytes), P_LEVEL, P_SN.
const FieldSet &fields();
Record load(const Connection &c, const QString &code);
Checks check(const Record &r);
// The name of the entry changed inside the caller's transaction; its code,
// level and position stay. An entry deleted meanwhile is refused
// (ProcedureFailed).
void rename(Connection &c, const Record &r);
void remove(Connection &c, const QString &code);

} // namespace MenuLogic
