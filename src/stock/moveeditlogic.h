#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "stock/movelogic.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// The rules of the release and return document editors, without widgets:
// a stored document is loaded, its lines changed as their origin allows,
// checked, and written again in one transaction between the procedures that
// take its lines out and put them back.
namespace MoveEdit {

using MoveLogic::Side;

// One line, for both sides (the return-only and release-only values unused
// on the other side).
struct Line
{
    int serial = 0;             // 0 until the line gets a product
    QString origin;             // E_CHAR / F_CHAR
    QString code, name, type1, type2, type1Name, type2Name;
    QString grade;              // "B" defective
    QString vatyn;
    qint64 qty = 0;
    bool typed = false;         // the quantity was typed (a product loaded starts at 0)
    double pv = 0, bv = 0, price = 0, amount = 0;
    double prices[5] = {0, 0, 0, 0, 0};
    QString basis;              // PAYGUBUN "1".."5"
    QString set, outDate;
    qint64 ban = 0;             // E_BAN / F_BAN
    qint64 gaban = 0, sqty = 0, cqty = 0; // returns
    double deduction = 0;       // F_GONGAMT
    QString saleKey, subKey, exchangeKey; // D_ONOSN, T_ONOSN, F_ONOSN (releases)
    QString releaseKey;         // E_ONOSN (returns: the release line returned)
    QString off, sellGubun;
    QString delicheck;          // the product's type (G_DELICHECK)
    QString inWhere, inUser;    // adjustments: kept through rewrites
    QVariant inDate;
};

struct Doc
{
    Record header; // the header's columns (dates YYYY/MM/DD), AUDIT1/2
    QList<Line> lines;
};

// The header's prefix ("E_", "F_"), tables and the fields of the dialog.
QString prefix(Side side);
const FieldSet &fields(Side side);

// The code lists of the header: the document kinds (a release's "01"; the
// member return kinds), the reasons (an empty entry first) and the parcel
// companies (an empty entry, then those in use first, by name).
CodeList kinds(const Connection &c, Side side);
CodeList reasons(const Connection &c, Side side);
CodeList carriers(const Connection &c);

// The document with its lines; an empty header when it is not there.
Doc load(const Connection &c, Side side, const QString &no);

// The price basis names: "1" 소비자가 .. "5" 예비공급가; another code shows
// "소비자가". A name gives its code; another name "3" (and the name becomes
// "공급가").
QString basisName(const QString &code);
QString basisOf(QString &name);

// What the user may change on a line: everything, the quantity only (a line
// from a sale, substitution or exchange; a return of a release line or a
// set part), or nothing (goods already taken back, or exchanged).
enum class Lock { None, QuantityOnly, All };
Lock lockOf(Side side, const Line &l);
// Why a line cannot be removed, or empty.
QString removalRefusal(Side side, const Line &l);

// A new line after the others: the next number, origin "9", the document's
// default grade and basis, sales kind "1", nothing processed.
Line newLine(Side side, const QList<Line> &lines, const QString &grade, const QString &basis);
// A product into a line at the basis: name, VAT flag, points, the five
// prices and the price of the basis; quantity and amount 0, no styles.
// False when there is no such product.
bool loadProduct(const Connection &c, Line &l, const QString &code, const QString &basis);
// A line priced again at its basis: price × quantity (points untouched).
void reprice(Line &l);
// A typed quantity: 0 (or not a whole number within 32 bits) is refused with
// "수량을 정확히 입력하세요."; another, negative too, is taken.
QString quantityRefusal(const QString &typed, qint64 *qty);

// The checks of 저장(F2) in order, each naming the field to focus
// ("LINES" for the grid): the party, the center, a product, the parcel's
// recipient and address; then what the texts must fit, a product line's
// quantity (never 0; a line from a source never below 1 nor above what its
// source has left besides this line's own).
Checks check(const Connection &c, Side side, const Doc &d);

// The save inside the caller's transaction: the lines taken out by the
// procedure, the header updated, the lines with a product written with
// their numbers, the lines applied by the procedure. A failed statement
// throws StepFailed ("실패" for a procedure, "수정 실패" for the writes), a
// refusing procedure ProcedureFailed.
void write(Connection &c, Side side, const Doc &d, const QString &user);
// The same in a transaction of its own, ended as the screen reports it.
MoveLogic::Result save(Connection &c, Side side, const Doc &d, const QString &user);

} // namespace MoveEdit

#include <QAbstractTableModel>

namespace MoveEdit {

// The lines as the editor's grid shows them: SERIALNO, GCODE, GNAME, GRADENM
// (상태 "정상"/"불량"), BAD (불량 "Y"/"N"), BASISNM (가격구분), QTY, PRICE,
// AMOUNT, GONGAMT, TYPE1NM, TYPE2NM, PV, BV (header data of Qt::UserRole
// names each column's field). A typed quantity or basis reprices the line
// and becomes the basis of new lines; a cell of a locked line is not open.
class LinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // `lock`: what the user may change on a line.
    LinesModel(std::function<Lock(const Line &)> lock, QObject *parent = nullptr) : QAbstractTableModel(parent), m_lock(std::move(lock)) {}

    void setLines(const QList<Line> &lines);
    const QList<Line> &lines() const { return m_lines; }
    const Line &line(int row) const { return m_lines.at(row); }
    void setLine(int row, const Line &l);
    int append(const Line &l);
    void removeLine(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A line's basis was chosen or its quantity typed: new lines take it.
    void basisUsed(const QString &basis);
    // A product code was typed into a line.
    void codeTyped(int row);
    void edited();

private:
    std::function<Lock(const Line &)> m_lock;
    QList<Line> m_lines;
};

} // namespace MoveEdit
