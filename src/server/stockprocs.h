#pragma once
#include <QString>

class Connection;

// The procedures of member releases and returns. Each runs inside the
// caller's transaction on its connection and moves stock and books source
// lines only through the ledger; on a refusal the caller rolls back, so a
// refused run leaves nothing behind (the statements it ran are undone with
// the transaction).
namespace Procedures {

// The result of a procedure: 0 success; otherwise the code and a reason the
// user can read (the second line of "프로시져실행 실패").
struct Outcome
{
    int code = 0;
    QString reason;
    bool ok() const { return code == 0; }
};

// Result codes.
enum : int {
    NoSuchDocument = 1, // the document, or the batch, is not there
    Confirmed = 2,      // head office confirmed the request meanwhile
    Processed = 3,      // a line was returned (or exchanged) since
    NotEnoughLeft = 4,  // a source line has less left than asked
    BadQuantity = 5,    // a sourced line of 0 or less
    BadChoice = 6,      // a @CHOICE the procedure does not know
    TooMany = 7,        // beyond the widths of numbers and keys
    LinesGone = 8,      // a rewrite lost or lowered a processed line
    BadArgument = 9,    // an unknown center or a date that is none
};

// The staged rows of the batch (TEMP_CHULGO) become release documents: one
// header per distinct header in the staged rows, in the order of their first
// row, numbered "C" + YYMMDD of the release date + four digits; its lines
// numbered from 1 in staging order, a set line with its parts (TCHULGOD2)
// from the set's components. Each line books its source by origin (G_CHAR
// "1" sale D_OQTY, "2" substitution T_OQTY, "3" exchange F_BAN; a request
// books D_GQTY, T_GAQTY, F_GABAN) and moves the stock of the document's own
// location (E_STOCK). The batch is emptied.
Outcome PR_CHULIN(const Connection &c, const QString &batch);

// Completes the head-office requests of a center and day on the server:
// nothing is left to do here, so it only checks its arguments (the center
// must exist, the date be a day YYYYMMDD). Moves nothing; harmless twice.
Outcome PR_ORDERIN(const Connection &c, const QString &date, const QString &center, const QString &user);

// Removes a release document and reverses everything its lines did
// (@CHOICE "3"). Refused for a missing document, a request head office
// confirmed, and a document with a returned line.
Outcome PR_CHULDEL(const Connection &c, const QString &ono, const QString &choice);
// Reverses and removes the lines of a release document, keeping its header
// (@CHOICE "1"), before a rewrite.
Outcome PR_ICHULDEL(const Connection &c, const QString &ono, const QString &choice);
// Applies the stored lines of a release document after a rewrite: stock,
// bookings, the parts of its set lines, the returned quantities of its lines
// as the returns say, and the totals. Refused for a sourced line of 0 or
// less, a source with less left, a returned line removed or lowered below
// what was returned.
Outcome PR_ICHULIN(const Connection &c, const QString &ono);

// The staged rows of the batch become return documents ("B" numbers):
// F_IN_YN from G_OUT_YN, the returned release line (staged F_ONOSN) in
// E_ONOSN, F_SQTY = F_QTY = G_QTY, F_CQTY = G_CQTY; each line raises E_BAN of
// the returned release line (G_CHAR "1") or set part ("2"), and D_BQTY of
// the sale line by what its release line lost; the stock of the document's
// location by grade. A set line and its parts share one returnable balance.
Outcome PR_BANIN(const Connection &c, const QString &batch);
// The three of above for returns; a return with an exchanged line is not
// deleted.
Outcome PR_BANDEL(const Connection &c, const QString &ono, const QString &choice);
Outcome PR_IBANDEL(const Connection &c, const QString &ono, const QString &choice);
Outcome PR_IBANIN(const Connection &c, const QString &ono);

// Stock adjustments (TMODIFY, the rows of one number): PR_MODIN adds each
// line's signed M_QTY to M_CENTER's stock (defective for grade "B", virtual
// for M_VIRTUAL "Y"); PR_MODDEL takes back what the stored lines did and
// removes them all, PR_MODDEL_PART one line. A document or line that is not
// there is refused, so nothing is taken back twice.
Outcome PR_MODIN(const Connection &c, const QString &ono);
Outcome PR_MODDEL(const Connection &c, const QString &ono);
Outcome PR_MODDEL_PART(const Connection &c, const QString &ono, int seq);

// Receipts of head office's shipments to a center: the staged rows of the
// batch (D_ONOSN the TSTOCK line, G_QTY the quantity) become one receipt
// ("R" + YYMMDD of G_DATE + four digits), a TJIPGO line per row in staging
// order; each raises S_IQTY of its line, never past S_QTY, and moves the
// quantity from in transit to on hand at the line's center by its grade.
// The batch is emptied. PR_JIPGODEL takes one receipt line back the same way.
Outcome PR_JIPGOIN(const Connection &c, const QString &batch);
Outcome PR_JIPGODEL(const Connection &c, const QString &ono, int serial);

// The key of the `sub`-th part (from 1) of line `serial`: the document number
// and three characters ending in a letter, so never a line's key.
QString partKey(const QString &ono, int serial, int sub);

} // namespace Procedures
