#pragma once
#include "core/database.h"
#include "core/sheetreader.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The rules of 송장일괄등록, without widgets: a parcel company's spreadsheet
// of waybills read into rows of text (its time columns shown as "HH:NN"),
// the company's remembered layout (first data row, the columns of 출고No
// and 송장번호), every row checked before anything is written, and the
// boxes written in one transaction.
namespace WaybillImport {

// The companies in use, by code, with their stored first data row (1 when
// none).
struct Carrier
{
    QString code, name;
    int firstRow = 1;
};
QList<Carrier> carriers(const Connection &c);

// A company's layout: the first data row and the sheet column (from 1; 0
// for none) of each field. `stored` is false for the default one (출고No in
// column 1, 송장번호 in column 2), which is stored at the first save.
struct Layout
{
    int firstRow = 1;
    int lineColumn = 1, numberColumn = 2;
    bool stored = false;
};
Layout layout(const Connection &c, const QString &carrier);
// The layout stored for the company in a transaction of its own; the error
// text after "등록 실패" when it fails, empty when stored.
QString storeLayout(Connection &c, const QString &carrier, const Layout &l);

// The sheet columns holding times of day, by company code.
QList<int> timeColumns(const QString &carrier);
// A time cell as "HH:NN" (rounded to the second, then the minutes cut);
// text that is no number stays as it is.
QString timeText(const SheetCell &cell);
// The sheet as rows of text, every row up to the last used one, time
// columns converted from the first data row on; numbers keep every digit.
QList<QStringList> rowsOf(const Sheet &sheet, const QString &carrier, int firstRow);

// One box to register.
struct Entry
{
    int sheetRow;
    QString line;
    int box;
    QString number;
};
// A row that cannot be registered, and why.
struct Refusal
{
    int sheetRow;
    QString cell; // the 출고No cell as read
    QString reason;
};
struct Checked
{
    QList<Entry> entries;
    QList<Refusal> refusals;
};
// Every row from the first data row on that is not ignored (its 1-based sheet
// row in `ignored`) and not wholly empty: 출고No of at least 19 characters
// whose characters 2-15 are a line of head office's release to `center`
// (any center when empty) and 17-19 a box 001-999; a number of 1 to 20
// bytes of CP949; no line and box registered already or repeated.
Checked check(const Connection &c, const QList<QStringList> &rows, const Layout &l, const QSet<int> &ignored, const QString &center);
// The report of the refusals: a line per row with its number, cell and reason.
QString report(const QList<Refusal> &refusals);

// The boxes written inside the caller's transaction; a failure throws
// StepFailed ("등록 실패").
void write(Connection &c, const QString &carrier, const QList<Entry> &entries);

} // namespace WaybillImport
