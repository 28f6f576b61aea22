#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <functional>

// What a sale (SSOMT/SSODT/SSODTADDR) and a center order (ORDER_M/ORDER_D/
// ORDER_DADDR) have in common: a header with a delivery block and totals,
// lines priced from a product's tiers with styles, movements kept by the
// server and an own delivery address, numbered YYMMDD + a running number.
namespace Document {

// The tables and words of one kind of document.
struct Kind
{
    QString header, lines, addresses; // table names
    QString voucher;                  // NextVoucherNo kind
    int tiers;                        // D_PRICE1..tiers
    QString noun;                     // "판매", "주문"
    // A line is locked by the provisional release (D_GQTY) too.
    bool provisionalLocks;
    // The refusals of a modify save whose document changed meanwhile.
    QString goneMessage(const QString &no) const;
    QString approvedMessage() const;
    QString movedMessage() const;
};
const Kind &sale();
const Kind &order();

// The names of a header B's kind (O_SELLGUBUNNM: the sales-kind names of
// the context) and delivery (O_ACCCHECKNM), as select-list columns.
// Another code column and name give the same names for other tables.
QString kindNamesColumn(const QString &column = QStringLiteral("B.O_SELLGUBUN"), const QString &alias = QStringLiteral("O_SELLGUBUNNM"));
QString deliveryNamesColumn(const QString &column = QStringLiteral("B.O_ACCCHECK"), const QString &alias = QStringLiteral("O_ACCCHECKNM"));

// The header fields a document dialog edits (dates as YYYY/MM/DD, the post
// code with its hyphen), captioned for its kind, and the columns of them a
// save writes.
struct HeaderCaptions
{
    const char *number, *party, *partyName, *date, *dateRequired, *center;
};
FieldSet headerFields(const QString &table, const HeaderCaptions &captions);
const QStringList &headerColumns();
// The header of a document with O_USE, O_OUTSTATUS, O_PAYED and the stamps
// (AUDIT1/2) beside the fields; `row` gets every stored column. False when
// there is none.
bool loadHeader(const Connection &c, const Kind &k, const FieldSet &fields, const QString &no, Record &header, QVariantMap *row);
// The checks of the delivery block and of the header's texts as stored: a
// parcel (배송구분 "2") needs a receiver and both address parts; then the
// fields' required and format checks.
Checks deliveryChecks(const FieldSet &fields, const Record &header);

// The criteria the searches of a kind share: the period on the date cb_DateType
// chooses (edt_SDate1/2), the number's prefix (edt_ONO), the product name
// anywhere and code (edt_GoodName/edt_GoodCode) on the lines, or for a
// search of headers (B) as the documents having such a line.
void addPeriodAndProducts(SearchSpec &spec, const Kind &k, bool lines);
// 입금구분 ("1" not paid, "2" paid) and 정산처리 ("1" none, "2" in a
// settlement; no mark at all counts as none) on the header B.
QString outStatusCondition(const QVariant &v, Binder &, const Dialect &);
QString settledCondition(const QVariant &v, Binder &, const Dialect &);

// A line's own delivery address; empty when 주소(동) is empty.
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
    double tiers[5] = {0, 0, 0, 0, 0}; // D_PRICE1..5
    // Kept by the server; a saved line carries them unchanged.
    qint64 gqty = 0, oqty = 0, cqty = 0, dqty = 0, bqty = 0;
    QString outDate, cDate, outStatus;
    Address address;

    double amount() const { return price * double(qty); }
    bool hasProduct() const { return !code.isEmpty() && !name.isEmpty(); }
    // Any movement, the provisional release included.
    bool hasMovements() const { return gqty + oqty + cqty + dqty + bqty > 0; }
    // Returned, cancelled, replaced or released.
    bool moved() const { return oqty + cqty + dqty + bqty > 0; }
    bool lockedIn(const Kind &k) const { return k.provisionalLocks ? hasMovements() : moved(); }
    // The price of a tier ("1".."5": D_PRICE1..5, else 0).
    double priceOf(const QString &tier) const;
    // Priced again at a tier, quantity kept.
    void reprice(const QString &tier) { price = priceOf(tier); }
};

struct Totals
{
    double amount = 0, taxable = 0, vat = 0, price = 0, pv = 0, bv = 0;
    double cash = 0, bank = 0, card = 0, paid = 0, rest = 0;
    QString payType = QStringLiteral("000");
    bool isPaid() const { return rest <= 0; }
};

// Every total of a document, one way for the screen and the save: VAT once
// per document, truncated toward zero; `paid` is every payment, `cash`,
// `bank`, `card` the three kinds the payment type names.
Totals totals(const QList<Line> &lines, double deliveryFee, double cash, double bank, double card, double paid);

// The number: YYMMDD of the date (YYYY/MM/DD or YYYYMMDD) and the day's
// running number, four digits (more when a day has more).
QString number(const QString &date, int counter);
// The next number without drawing it (a preview), and drawn.
QString previewNumber(const Connection &c, const Kind &k, const QString &date);
QString drawNumber(const Connection &c, const Kind &k, const QString &date);

// A line's number: the line above's plus one (1 for the first); numbers are
// never changed afterwards, so removed lines leave gaps.
int nextSerial(const QList<Line> &lines, int row);
// A line filled from a product, priced at a tier; with a center, tiers 3 to 5
// take the center's own prices (SSMOT_PRICE) where it has them. An empty
// code when there is no such product.
Line lineFromProduct(const Connection &c, const Kind &k, const QString &code, const QString &tier, const QString &center = {});
// A typed quantity: truncated to a whole number first; 0 (or nothing
// numeric, or beyond 32 bits) is refused with "수량을 정확히 입력하세요.".
QString quantityRefusal(const QString &typed, qint64 *qty);

// The fields of a line's own address (SD_ columns, the date as YYYY/MM/DD).
const FieldSet &addressFields();
Record addressRecord(const Address &a);
Address addressOf(const Record &r);

// The lines with their style names and own addresses, in line order.
QList<Line> loadLines(const Connection &c, const Kind &k, const QString &no);

// The checks every document makes of its lines before saving: a product on
// the first line and a quantity on every product; the texts of the line
// addresses as they will be stored. Both name the column "LINES".
Checks productChecks(const QList<Line> &lines);
Checks addressChecks(const QList<Line> &lines);

// Before a modify save, inside the transaction: the header is held, and the
// save refused when the document is gone, approved or its lines' movements
// are no longer those the screen loaded.
void holdForModify(Connection &c, const Kind &k, const QString &no, const QList<Line> &shown);

// Writes header (the fields' `columns` from `header`, plus the totals and
// stamps), lines and line addresses inside the caller's transaction. Each
// statement fails with its prefix (삭제 실패 / 등록 실패 / 수정 실패).
void write(Connection &c, const Kind &k, const FieldSet &fields, const QStringList &columns, const Record &header, const QString &no,
           const QList<Line> &lines, const Totals &t, double deliveryFee, bool isNew, const QString &userNo);

// Why a document in a settlement cannot be deleted ("정산에 반영이 되어서
// 삭제할수 없습니다." when the period's status is "0"), or empty; `running`
// is set when it lies in a period still running (the caller asks then).
QString settlementRefusal(const Connection &c, const QString &payed, bool *running);
QString runningSettlementQuestion();

// The lines of a document as a table for its dialog: D_SERIALNO, D_GCODE,
// D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV, D_TYPE1NM, D_TYPE2NM,
// SD_RADDR1, D_PVSUM, D_BVSUM (header data of Qt::UserRole names the field).
// Only 상품코드 and 수량 are typed, and only on a line not locked.
class LinesModel : public QAbstractTableModel
{
public:
    explicit LinesModel(const Kind &kind, QObject *parent = nullptr) : QAbstractTableModel(parent), m_kind(&kind) {}
    static QStringList fieldNames();

    void setLines(QList<Line> lines);
    const QList<Line> &lines() const { return m_lines; }
    const Line &line(int row) const { return m_lines.at(row); }
    void setLine(int row, const Line &line);
    // An empty line at the end; its number comes with its product.
    int appendBlank();
    void removeLine(int row);
    bool locked(int row) const { return row >= 0 && row < m_lines.size() && m_lines.at(row).lockedIn(*m_kind); }
    // The tier (결재유형 key) lines are priced from; `reprice` prices every
    // line with a product again.
    void setBasis(const QString &basis) { m_basis = basis; }
    // The tier read from the screen whenever a line is priced.
    void setBasisSource(std::function<QString()> source) { m_basisSource = std::move(source); }
    QString basis() const { return m_basisSource ? m_basisSource() : m_basis; }
    void reprice();
    bool hasProducts() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // 수량: the whole quantity, the price of the basis, the amount.
    // 상품코드: the text as typed (the screen settles it into a product).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const Kind *m_kind;
    QList<Line> m_lines;
    QString m_basis = QStringLiteral("1");
    std::function<QString()> m_basisSource;
};

} // namespace Document
