#pragma once
#include <QString>
#include <QVariantMap>

using Params = QVariantMap;

class Connection;

// The stock ledger: every procedure moves stock and books source lines
// through here, inside the caller's transaction. A move is one atomic
// statement adding a signed quantity to a balance (never read, then
// written); a booking is one guarded update that refuses to pass what is
// left of its line.
namespace Ledger {

// Where in TCURJEGO a quantity lies: on hand (M_AQTY/M_BQTY), virtual
// (M_M_AQTY/M_M_BQTY) or in transit to the center (M_JAQTY/M_JBQTY); the
// second of each pair for grade "B" (defective).
enum class Bucket { OnHand, Virtual, InTransit };

struct Product
{
    QString code, type1, type2;
};

// Every procedure moving stock takes this first: the ledger changes one
// procedure at a time (each is short), so two never hold rows the other
// waits for, whatever order their lines come in.
void serialize(const Connection &c);

// Adds `delta` (negative: takes away) to a location's balance of a product
// and styles, the row created when the location never held it.
void move(const Connection &c, const QString &location, const Product &p, const QString &grade, qint64 delta, Bucket bucket = Bucket::OnHand);

// The current balance (for checks and tests).
qint64 balance(const Connection &c, const QString &location, const Product &p, const QString &grade, Bucket bucket = Bucket::OnHand);

// A processed-quantity column of a source line and what is left to process
// on it (an expression over the line's columns, the program's own text).
struct Booking
{
    QString table, keyColumn, column, remaining;
};

// Raises (or, with a negative `qty`, lowers) the column on the line of `key`
// when what is left allows it (a lowering never below 0); false when it
// touched no row (no such line, or too little left).
bool book(const Connection &c, const Booking &b, const QString &key, qint64 qty);

// The same for every line a statement gives at once (`lines`: the program's
// own SELECT of key K and quantity Q, over the parameters `p`): one update,
// then what it left is checked with the rows still held. The first key that
// has too little left (or is not there), or empty when all were booked; the
// caller rolls back on a refusal.
QString bookAll(const Connection &c, const Booking &b, const QString &lines, const Params &p);

// Every line a statement gives moved at once (`lines`: SELECT of product G,
// styles T1 and T2, grade GR and signed quantity D): one upsert adding the
// sums of each product and styles to the location's good and defective
// quantities on hand.
void moveAll(const Connection &c, const QString &location, const QString &lines, const Params &p);

} // namespace Ledger
