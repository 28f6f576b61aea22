#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"
#include "sales/document.h"

#include <QString>
#include <QStringList>

// The rules of a center order (ORDER_M with its lines ORDER_D, line
// addresses ORDER_DADDR; payments ORDER_PAY are head office's), without
// widgets: the searches, the order kind and tier a center's history gives,
// load, the checks and the save, deletion, approval.
namespace OrderLogic {

using Document::Line;
using Document::Totals;

// The order searches share criteria and conditions:
// - Lines (주문등록): one row per order line;
// - Approval (주문승인): one row per order with a tick CHK ("N"), product
//   criteria select the orders having such a line.
// Criteria by key: cb_DateType "O_DATE"/"O_JUNGDATE", edt_SDate1/2,
// edt_ONO number prefix (lines), edt_Own (C_OWN) and edt_CenterName
// (O_CENNAME) anywhere, edt_CenterNo exactly, edt_GoodName anywhere,
// edt_GoodCode exactly, cb_Center, cb_SaleGubun, cb_Use (keys "0"/"1" are
// O_USE), cb_OutStatus "1" 미입금 / "2" 입금, cb_Payed "1" 미정산 / "2" 정산
// (no mark at all counts as none), cb_Sort "1" 등록순 / "2" 센터순. A center
// user sees the own center only.
enum class OrderSearch { Lines, Approval };
SearchSpec searchSpec(OrderSearch kind);

// The lines of an order as the approval screen and the statement show them
// (D_GNAME_F, PV/BV line totals, movements), and its payments with the names
// of kind, bank, card company and 구분.
Statement linesStatement(const QString &ono);
Statement paymentsStatement(const QString &ono);

// The header fields the dialog edits (dates as YYYY/MM/DD, the post code
// with its hyphen); O_CENCODE/O_CENNAME the hidden center choice.
const FieldSet &fields();

struct Order
{
    Record header;
    double deliveryFee = 0;
    // Paid amounts: kept by head office, shown and carried over.
    double cash = 0, bank = 0, card = 0;
    QList<Line> lines;
};
Totals totals(const Order &o);

// The tier of an order kind: 1.신규 orders at the initial supply price "4",
// 2.재구매 at the supply price "3".
QString tierOfKind(const QString &sellGubun);
// The kind a center's order starts as on a settlement date (YYYYMMDD):
// "2" (재구매) when the center opened before 2010-10-01, when its head's
// approved sales settled before that date reach 1500 PV (cut to an
// integer), or when it has any order settled before it; else "1" (신규).
QString kindFor(const Connection &c, const QString &center, const QString &jungDate);
// A center applied to the header: 센터No/명, the hidden center choice, the
// delivery block from the center (수취인 = 센터장, 배송일 = 주문일), the kind
// and tier from kindFor. False when there is no such center.
bool applyCenter(const Connection &c, const QString &center, Record &header);

// The next order number of a date, not drawn.
QString previewNumber(const Connection &c, const QString &date);
// True when an order of that number is stored.
bool exists(const Connection &c, const QString &ono);

// The order with its lines and their addresses; an empty header when none.
Order load(const Connection &c, const QString &ono);

// The checks of 저장(F2) in order (refusals naming their column, the
// question of an order without amount).
Checks check(const Connection &c, const Order &o);

// Writes the order inside the caller's transaction: a new order draws its
// number; a modified one is held first and refused when it is gone, approved
// or its movements changed meanwhile; its paid amounts are taken as stored
// then. Returns the number saved.
QString save(Connection &c, Order o, DialogMode mode, const QString &userNo);

// After a commit: ORDER_CHECK, then, when it passes, MAKE_ORDER_D2_ADD;
// the first non-zero result.
int afterSave(Connection &c, const QString &ono, DialogMode mode, const QString &workstation);

// Why an order cannot be deleted (a payment, any movement, a closed
// settlement), or empty; `running` is set when its settlement still runs
// (the caller asks before deleting then).
QString deleteRefusal(const Connection &c, const QString &ono, bool *running);
QString deleteQuestion(const QString &centerName);
// Deletes the order whole inside the caller's transaction, held first and
// checked again; a refusal or an order already gone throws Refused.
void remove(Connection &c, const QString &ono);

// 승인: the orders still unapproved become approved on `date` (YYYYMMDD) by
// `user`; 취소: the orders still approved and without any movement go back,
// the others are left as they are. Inside the caller's transaction; returns
// how many changed.
int approve(Connection &c, const QStringList &onos, const QString &date, const QString &user);
int withdraw(Connection &c, const QStringList &onos, const QString &user);

// The statements of orders in print order: the buffer of `key` filled in one
// transaction and read back, one row per order still there (its number
// listed in `gone` otherwise): O_ONO, O_DATE (the approval date), the
// buyer's C_CO_ID, C_CO_NAME (else the head's name), C_CO_CAP, C_CO_ADDR
// (else the center's address), C_CO_UPTAE, C_CO_JONG, O_PRICE, O_VAT,
// O_AMOUNT, D_EMAIL (the head's: C_PNO's first, else a member of the center
// at position "20"), and the supplier's MY_COM fields with MC_ADDR.
QList<QVariantMap> fillStatements(Connection &c, const QString &key, const QStringList &onos, QStringList *gone);
// Takes the key's rows out of the buffer (in its own transaction).
void clearBuffer(Connection &c, const QString &key);

// This user's work key on this machine (ORDER_GRPAMT): the user number and
// the local address, cut to 30 characters.
QString workKey();

} // namespace OrderLogic
