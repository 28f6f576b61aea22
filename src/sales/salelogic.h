#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"
#include "core/services.h"

#include <QAbstractTableModel>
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

// A line's own delivery address (SSODTADDR); empty when 주소(동) is empty.
struct Address
{
    QString rdate, rname, rtel, rhp, rpost, raddr1, raddr2;
    bool isEmpty() const { return raddr1.isEmpty(); }
};

struct Line
{
    int serial = 0; // D_SERIALNO; 0 until the line gets a product
    QString code, name, vatyn, type1, type2, type1Name, type2Name, deliCheck;
    qint64 qty = 0;
    double price = 0, pv = 0, bv = 0;
    double tiers[4] = {0, 0, 0, 0}; // D_PRICE1..4
    // Kept by the server; a saved line carries them unchanged.
    qint64 gqty = 0, oqty = 0, cqty = 0, dqty = 0, bqty = 0;
    QString outDate, cDate, outStatus;
    Address address;

    double amount() const { return price * double(qty); }
    bool hasProduct() const { return !code.isEmpty() && !name.isEmpty(); }
    bool hasMovements() const { return gqty + oqty + cqty + dqty + bqty > 0; }
    // The price of a basis ("1".."4": D_PRICE1..4, else 0).
    double priceOf(const QString &basis) const;
};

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

struct Totals
{
    double amount = 0, taxable = 0, vat = 0, price = 0, pv = 0, bv = 0;
    double cash = 0, bank = 0, card = 0, paid = 0, rest = 0;
    QString payType = QStringLiteral("000");
    bool isPaid() const { return rest <= 0; }
};

// Every total of a sale, computed one way for the screen and the save:
// VAT once per sale, truncated toward zero; cancelled payments count
// nowhere; kind "4" only in the paid total.
Totals totals(const QList<Line> &lines, const QList<Payment> &payments, double deliveryFee);
inline Totals totals(const Sale &s) { return totals(s.lines, s.payments, s.deliveryFee); }

// The sale number: YYMMDD of the sale date (YYYY/MM/DD or YYYYMMDD) and the
// day's running number, four digits (more when a day has more).
QString saleNumber(const QString &saleDate, int counter);
// The next number without drawing it (a preview).
QString previewNumber(const Connection &c, const QString &saleDate);

// A line's number: the line above's plus one (1 for the first); numbers are
// never changed afterwards, so removed lines leave gaps.
int nextSerial(const QList<Line> &lines, int row);
// A line filled from a product at a price basis; empty code when none.
Line lineFromProduct(const Connection &c, const QString &code, const QString &basis);
// A typed quantity: truncated to a whole number first; 0 (or nothing
// numeric, or beyond 32 bits) is refused with "수량을 정확히 입력하세요.".
QString quantityRefusal(const QString &typed, qint64 *qty);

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

// The fields of a line's own address (SD_ columns, the date as YYYY/MM/DD).
const FieldSet &addressFields();
Record addressRecord(const Address &a);
Address addressOf(const Record &r);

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

// The lines of a sale as a table for the sale screen: D_SERIALNO, D_GCODE,
// D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV, D_TYPE1NM, D_TYPE2NM,
// SD_RADDR1 (header data of Qt::UserRole names the field). Only 상품코드 and
// 수량 are typed, and only on a line without movements.
class LinesModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    static QStringList fieldNames();

    void setLines(QList<Line> lines);
    const QList<Line> &lines() const { return m_lines; }
    const Line &line(int row) const { return m_lines.at(row); }
    void setLine(int row, const Line &line);
    // An empty line at the end; its number comes with its product.
    int appendBlank();
    void removeLine(int row);
    // The price basis (결재유형 key) lines are priced from.
    void setBasis(const QString &basis) { m_basis = basis; }
    const QString &basis() const { return m_basis; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // 수량: the whole quantity, the price of the basis, the amount.
    // 상품코드: the text as typed (the screen settles it into a product).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Line> m_lines;
    QString m_basis = QStringLiteral("1");
};

} // namespace SaleLogic
