#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"
#include "core/services.h"
#include "sales/document.h"

#include <QList>
#include <QString>

// The rules of a sale (SSOMT with its lines SSODT, line addresses SSODTADDR
// and payments SSOCT), without widgets: the model, the totals, numbering,
// the checks of a save, load, save and delete on a given connection.
namespace SaleLogic {

// The three sale searches share their criteria and conditions:
// - Lines (판매등록): one row per sale line, 승인여부 in cb_OKYN, 입금구분 in
//   cb_OutStatus;
// - Approval (판매승인): one row per sale, 승인여부 in cb_Use, 입금구분 in
//   cb_OutStatus, product criteria select the sales having such a line;
// - Receipt (영수증출력): as Approval with the printed mark first and 출력유무
//   cb_Prn ("1" not printed, "2" printed) instead of 입금구분.
// Criteria by key: cb_DateType "O_DATE"/"O_JUNGDATE", edt_SDate1/2, edt_ONO
// prefix, edt_SName and edt_SName2 names anywhere, edt_SName1 and edt_SName3
// numbers exactly, edt_GoodName/edt_GoodCode, cb_Center, cb_SaleGubun,
// cb_Payed "1"/"2", cb_Sort "1" 등록순, "2" 회원순; a center user sees the own
// center only. The header searches carry a tick column CHK ("N").
enum class SaleSearch { Lines, Approval, Receipt };
SearchSpec searchSpec(SaleSearch kind);
inline SearchSpec listSpec() { return searchSpec(SaleSearch::Lines); }

// The lines of a sale as the approval and receipt screens show them
// (D_GNAME_F with its styles, PV/BV line totals), and its payments with the
// names of their kind, bank, card company and 구분.
// At most `limit` lines when it is not 0; the five movement quantities too.
Statement linesStatement(const QString &ono, int limit = 0);
Statement paymentsStatement(const QString &ono);

// The sales of a member (O_DNO) or a customer (O_ACCNO) whose settlement
// date lies in [from, to] (YYYYMMDD, both inclusive), approved or not,
// newest first: the header with O_PAYAMT (cash + bank + card) and the names
// of payment state, kind and delivery.
enum class Party { Member, Customer };
Statement partySales(Party party, const QString &no, const QString &from, const QString &to);
// The lines of a member's approved sales settled in [from, to], newest sale
// first, every line, with the sale's member and settlement date.
Statement memberPeriodLines(const QString &no, const QString &from, const QString &to);

// The sale deletion's questions: a sale in a running settlement, and the
// last one naming whose sale it is.
QString unsettledDeleteQuestion();
QString deleteQuestion(const QString &name);

// The header fields the dialog edits (dates as YYYY/MM/DD, the post code
// with its hyphen); O_CENNAME is the center as shown.
const FieldSet &fields();

using Document::Address;
using Document::Line;
using Document::Totals;

struct Payment
{
    int seq = 0;
    QString del, type, typeName, gubun, gubunName, date, bankCode, bankName, sender, cardCode, cardName, month, cardNo, okNo, okDate,
        rem, key;
    double amount = 0;
    bool cancelled() const { return del == QLatin1String("Y"); }
};

struct Sale
{
    Record header; // O_ columns as the dialog holds them
    double deliveryFee = 0;
    QList<Line> lines;
    QList<Payment> payments;
};

// Every total of a sale, computed one way for the screen and the save:
// VAT once per sale, truncated toward zero; cancelled payments count
// nowhere; kind "4" only in the paid total.
Totals totals(const QList<Line> &lines, const QList<Payment> &payments, double deliveryFee);
inline Totals totals(const Sale &s) { return totals(s.lines, s.payments, s.deliveryFee); }

// The sale number: YYMMDD of the sale date and the day's running number.
inline QString saleNumber(const QString &saleDate, int counter) { return Document::number(saleDate, counter); }
// The next number without drawing it (a preview).
inline QString previewNumber(const Connection &c, const QString &saleDate) { return Document::previewNumber(c, Document::sale(), saleDate); }

using Document::nextSerial;
using Document::quantityRefusal;
// A line filled from a product at a price basis; empty code when none.
inline Line lineFromProduct(const Connection &c, const QString &code, const QString &basis)
{
    return Document::lineFromProduct(c, Document::sale(), code, basis);
}

// True when the center exists and has no closing date.
bool centerOpen(const Connection &c, const QString &code);
// True when a sale of that number is stored.
bool saleExists(const Connection &c, const QString &ono);
// An empty item, then the card companies by name (the card tab's choice).
CodeList cardCompanies(const Connection &c);

// A member picked as the seller: number, name, center and the delivery
// block from the member (배송일 = 판매일); a customer picked: number, name and
// the delivery block from the customer. False when there is none.
bool pickMember(const Connection &c, const QString &no, Record &header);
bool pickCustomer(const Connection &c, const QString &no, Record &header);

// The fields of a payment as the entry dialog edits them (SSOCT columns,
// dates as YYYY/MM/DD, names of the chosen codes in C_GUBUNNM, BANKNM, CARDNM).
const FieldSet &paymentFields();
// A payment of a kind ("1" cash, "2" bank, "3" card) from the entry's
// record: the columns of other kinds empty, `del` kept.
Payment paymentOf(const QString &kind, const Record &r, const QString &del);
Record paymentRecord(const Payment &p);

using Document::addressFields;
using Document::addressOf;
using Document::addressRecord;

// The sale with its lines, their addresses and its payments; an empty
// header when there is none.
Sale load(const Connection &c, const QString &ono);

// The checks of "저장(F2)" in order (refusals and the two questions);
// settles the anonymous customer into the header.
Checks check(const Connection &c, Sale &s, DialogMode mode);

// Writes the sale inside the caller's transaction: a new sale draws its
// number for the day of 판매일; a modified one is locked first and refused
// when it is gone, approved or its movements changed meanwhile. Each
// statement fails with its prefix (삭제 실패 / 등록 실패 / 수정 실패).
// Returns the number saved.
QString save(Connection &c, Sale s, DialogMode mode, const QString &userNo);

// Why a sale cannot be deleted (movements, approval, a closed settlement),
// or empty; `unsettled` is set when the settlement is still running (the
// caller asks before deleting then).
QString deleteRefusal(const Connection &c, const QString &ono, const QString &movementMessage, bool *unsettled);
// Deletes the sale whole, inside the caller's transaction. The sale is locked
// first and the refusals are checked again (another workstation may have
// released, approved or settled it since): a refusal, or a sale already gone
// ("삭제할 자료가 존재하지 않습니다."), throws Refused.
void remove(Connection &c, const QString &ono, const QString &movementMessage);

// The lines of a sale as the sale screen edits them.
class LinesModel : public Document::LinesModel
{
public:
    explicit LinesModel(QObject *parent = nullptr) : Document::LinesModel(Document::sale(), parent) {}
};

} // namespace SaleLogic
