#pragma once
#include "core/database.h"
#include "core/searchspec.h"
#include "stock/movelogic.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The rules of 주문입고등록: head office's shipments to a center still to be
// received, ticked and received (part of a line when a box is short), and
// the receipts made, deleted line by line. Without widgets.
namespace ReceivingLogic {

using Result = MoveLogic::Result;

// Criteria of the shipments by key: cb_DateType "1" 주문출고일자 (S_DATE) or
// "2" 주문일자 (the center order's O_DATE), edt_SDate1, edt_SDate2,
// edt_GoodName 상품명, edt_GoodCode 상품No, edt_ONO 주문출고번호, cb_Center
// (a center code; empty for all), cb_Sort "1" 등록순, "2" 상품순, "3" 센터순.
// Only lines with something left (S_QTY − S_IQTY > 0); IN_QTY starts at what
// is left. A center user sees the own center only.
Statement pending(const CriteriaValues &values, const Dialect &d, const UserScope &scope);
// Criteria of the receipts: cb_DateType2 (both kinds filter J_DATE),
// edt_SDate3, edt_SDate4, edt_GoodName2, edt_GoodCode2, edt_ONO2 주문입고번호,
// cb_Center2, cb_Sort2 as above.
Statement receipts(const CriteriaValues &values, const Dialect &d, const UserScope &scope);

// A ticked shipment row (the pending search's fields, IN_QTY as typed).
struct Ticked
{
    int row;
    QVariantMap values;
};

// The first ticked row that cannot be received (no quantity, a quantity that
// is no whole number above 0, more than is left), or a remark that does not
// fit; the text, the row and field to focus, and whether it warns.
struct Refusal
{
    QString text;
    int row = -1;
    QString field;
    bool warning = false;
};
Refusal check(const QList<Ticked> &ticked, const QString &remark);

// 입고: the batch key, then in one transaction a staged row per ticked row in
// the order given (numbered 1, 2, ...), PR_JIPGOIN, the commit. A failed step
// rolls everything back.
Result receive(Connection &c, const QList<Ticked> &ticked, const QString &date, const QString &remark, const QString &user);

// A receipt line of the second list.
struct LineRef
{
    QString no;
    int serial;
};
// 삭제: every line through PR_JIPGODEL in one transaction.
Result remove(Connection &c, const QList<LineRef> &lines);

} // namespace ReceivingLogic
