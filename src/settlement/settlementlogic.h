#pragma once
#include "core/database.h"
#include "core/searchspec.h"
#include "core/services.h"

// The rules of 정산내역 and 정산세부내역, without widgets: the members'
// settlement rows and the commission entries behind them, for months chosen
// as YYYYMM.
namespace SettlementLogic {

// A text constant of the program as an SQL literal (quotes doubled).
QString literal(const QString &text);

// "CASE WHEN <column> = 'D' THEN '<name>' ... ELSE ' ' END" naming the
// settlement kinds by their second period word ("월" for "M").
QString kindNameCase(const QString &column);

// The commission columns MS_BS1 .. MS_BS9, MS_BS0 in item order with their
// captions; an item without a name has an empty caption (its column stays
// hidden).
QList<QPair<QString, QString>> commissionColumns();

// True when a payment flag counts as paid out: NULL, empty, blanks or "0".
bool isPaid(const QVariant &flag);

// 정산내역: edt_Week1/edt_Week2 (YYYYMM), cb_IsWeek, cb_PayType ("0" paid,
// "1" not paid), cb_SCenter, edt_SName (start of the name), edt_SNo.
SearchSpec listSpec();

// 정산세부내역: months and kind as above, cb_PayName (a detail code),
// cb_SCenter (the recipient's center), edt_PayCode (start of the code),
// edt_SName/edt_SNo (recipient), edt_DName/edt_DNo (whose sales). Codes
// starting "X" never reach a center or a member user.
SearchSpec detailSpec();

// "전체" then the kinds (SettlementKindItems keyed by their codes).
CodeList kinds();
// "전체" then every detail name keyed by its code.
CodeList payNames(const Connection &c);

} // namespace SettlementLogic
