#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/services.h"

#include <QList>
#include <QString>

// The rules of the product registration (SSMOT with its set parts in TSET
// and its two style slots in SSMOT_ST), without widgets. The header record
// holds the SSMOT columns the dialog edits (dates as YYYY/MM/DD, numbers as
// doubles, G_COM_NAME the supplier as typed) and, when loaded, CATE1..CATE3,
// JEGO_NAME, AUDIT1 and AUDIT2.
namespace ProductLogic {

const FieldSet &fields();

// One row of the set composition; an empty code is a blank row (skipped on
// save, yet it keeps its place in the numbering).
struct SetPart
{
    QString code, name;
    double qty = 0;
    double price[5] = {0, 0, 0, 0, 0}; // tiers 1..5
    double pv = 0, bv = 0;
};

// A value of a style kind: its two-character code and its name.
struct StyleValue
{
    QString code, name;
    bool operator==(const StyleValue &o) const { return code == o.code && name == o.name; }
};

// A style slot: the kind (G_TYPE1/G_TYPE2) and the values the product offers.
struct StyleSlot
{
    QString kind;
    QList<StyleValue> values;
    // Appends the values not chosen yet (compared by code).
    void add(const QList<StyleValue> &picked);
};

struct Product
{
    Record header;
    QList<SetPart> parts;
    StyleSlot styles[2];
};

// Largest all-digit product code plus one, five digits ("10001" for the
// first); a code past 99999 is refused, never wrapped.
QString nextCode(const Connection &c);
// Largest numeric keyword plus one ("1" for the first); past 9999 refused.
QString nextKeyword(const Connection &c);

// The choices of the dialog.
CodeList suppliers(const Connection &c);
CodeList styleKinds(const Connection &c);
QList<StyleValue> kindValues(const Connection &c, const QString &kind);

// A set part as chosen: the component's name, tiers, PV and BV; quantity 0.
SetPart partOf(const Connection &c, const QString &code);

// A new product's header: the defaults of the dialog (on sale, VAT included,
// parcel delivery, shown to center heads, single items off, not a set).
Record blank();
// The product with its set parts and styles; an empty header when there is none.
Product load(const Connection &c, const QString &code);

// "셋트상품인 경우에만 유무선택가능합니다." when the set flag is on for a unit
// other than the set unit "99"; empty otherwise.
QString setFlagRefusal(const Record &header);
// The refusal of a typed set quantity or amount (0 refused), empty when accepted.
QString partQuantityRefusal(double qty);
QString partAmountRefusal(double amount);

// The checks of "저장(F2)" in order, up to the first refusal.
Checks check(const Connection &c, const Product &p, DialogMode mode);

// Writes the product, its set and its styles inside the caller's
// transaction, each step failing with its own prefix. A new product takes a
// fresh code (and a fresh keyword when the proposed one was kept) here; the
// keyword is checked again. Returns the code saved.
QString save(Connection &c, Product p, DialogMode mode, const QString &userNo);

} // namespace ProductLogic
