#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"
#include "core/services.h"

#include <QList>
#include <QString>

// The rules of 송장등록 and 택배이력조회, without widgets: head office's
// release documents to the center, their lines, the boxes of each line with
// their waybill numbers, a line's boxes entered again, deleted, and the
// carrier's tracking address of a box.
namespace WaybillLogic {

// Criteria of the documents by key: edt_DNAME 회원명, edt_DNO 회원No,
// edt_ACCNAME 고객명, edt_ACCNO 고객No, cb_Center 출고센터, edt_ONO 출고번호
// (from the start), edt_RADDR 배송지, edt_RNAME 수취인, edt_SDate1,
// edt_SDate2 출고일자, cb_Sort "1" 등록순, "2" 회원순. A center user sees the
// documents addressed to the own center only.
Statement documents(const CriteriaValues &values, const Dialect &d, const UserScope &scope);
// The lines of a document, with origin, product and sales-kind names.
Statement lines(const QString &no);
// The boxes of every line of a document with their carrier's name and
// address: by line and box (송장등록), or by box only (택배이력조회).
enum class BoxOrder { LineAndBox, Box };
Statement boxes(const QString &no, BoxOrder order);

// The carriers in use, by code; a retired carrier a line is stored with is
// kept in the list (after the others) so that saving the line keeps it.
CodeList carriers(const Connection &c, const QString &keep = {});

// One line's boxes as stored: their carrier (the first box's) and numbers
// in box order.
struct LineBoxes
{
    QString carrier;
    QStringList numbers;
};
LineBoxes load(const Connection &c, const QString &lineKey);

// The checks of the save in order, each naming the field ("T_ONOSN",
// "T_CODE", "NUMBERS" with the row): the line key, a carrier, at least one
// row, each number within 20 bytes of CP949.
struct Refusal
{
    QString text;
    QString field;
    int row = -1;
};
Refusal check(const QString &lineKey, const QString &carrier, const QStringList &numbers);
// A waybill number holds no control character, TAB included (typed or read
// from a sheet alike).
bool numberHasControlCharacters(const QString &number);

// The line's boxes replaced inside the caller's transaction: the stored ones
// deleted ("삭제 실패"), the non-empty numbers inserted as boxes 1, 2, ...
// ("수정 실패"). When the stored boxes are no longer those the editor
// loaded (`loaded`), another workstation saved the line meanwhile: refused
// (ProcedureFailed), nothing written.
void save(Connection &c, const QString &lineKey, const QString &carrier, const QStringList &numbers, const LineBoxes &loaded);

// 삭제: every box of exactly that line, in a transaction of its own; the
// error text after "삭제 실패" when it fails, empty when done.
QString removeLine(Connection &c, const QString &lineKey);

// The tracking address of a box: the number without "/" and "-",
// percent-encoded, in place of each "{TRACKID}" of the carrier's address or
// after it. Empty when number or address is missing; `refusal` names the
// carrier when its address is no http(s) address.
QString trackingAddress(const QString &address, const QString &number, const QString &carrierName, QString *refusal);

} // namespace WaybillLogic
