#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"
#include "core/services.h"
#include "stock/moveeditlogic.h"

// The rules of 재고조정 (the list of adjustment lines) and of its editor,
// without widgets. An adjustment is the TMODIFY lines of one "J" number,
// each repeating the header; saving a changed one takes its lines back
// through PR_MODDEL, writes them again and applies them with PR_MODIN.
namespace AdjustLogic {

using Result = MoveLogic::Result;
using MoveEdit::Line;

// Criteria of the list by key: edt_SDate1, edt_SDate2 (조정일자), edt_ONO
// 조정번호, edt_GoodName 상품명, edt_GoodCode 상품코드, cb_Center, cb_Gubun
// 조정구분, cb_Reason 조정사유 (empty: all), cb_Sort "1" 조정일자, "2" 상품.
// A center user sees the own center's adjustments only.
Statement list(const CriteriaValues &values, const Dialect &d, const UserScope &scope);

// 조정구분 (TETCCOD "04") and 조정사유 ("08"); `first` (e.g. "전체", or ""
// for an empty entry) before them with an empty key unless null.
CodeList kinds(const Connection &c, const QString &first = {});
CodeList reasons(const Connection &c, const QString &first = {});
// 상품위치: "자체재고" (blank key), "가상재고" ("Y").
CodeList locations();

// The header's fields: M_ONO, M_DATE, M_CENTER, M_GUBUN, M_REASON,
// M_VIRTUAL, M_RMK.
const FieldSet &fields();

struct Doc
{
    Record header;
    QList<Line> lines;
};
// A stored adjustment: the header from its first line (a 상품위치 that is no
// key of the list becomes the first entry's), the lines in order.
Doc load(const Connection &c, const QString &no);

// The number a new adjustment of `date` (YYYYMMDD) would get, not taken.
QString previewNumber(const Connection &c, const QString &date);

// The grade stored for a line: "B" when the kind is not "01" and either the
// line is ticked defective or the kind is "11" or "21"; blank otherwise.
QString gradeOf(const QString &kind, bool tickedDefective);

// A new line after `above`: the next number, the purchase price basis.
Line newLine(const QList<Line> &above);

// The checks of 저장(F2) in order, each naming the field to focus ("LINES"
// for the grid).
Checks check(const Doc &d);

// The save inside the caller's transaction: a changed adjustment taken back
// (PR_MODDEL), a new one's number reserved for its date; the lines with a
// product written (each keeping who made it and when), PR_MODIN. Returns
// the number. A failed statement throws StepFailed ("실패" for a procedure,
// "등록 실패"/"수정 실패" for the writes), a refusing procedure
// ProcedureFailed.
QString write(Connection &c, const Doc &d, bool isNew, const QString &user);

// The same in a transaction of its own, ended as the screen reports it
// (the number in `no` when saved).
Result save(Connection &c, const Doc &d, bool isNew, const QString &user, QString *no = nullptr);

// Deletes the lines (number, line) through PR_MODDEL_PART in one
// transaction.
struct LineRef
{
    QString no;
    int serial;
};
Result remove(Connection &c, const QList<LineRef> &lines);

} // namespace AdjustLogic
