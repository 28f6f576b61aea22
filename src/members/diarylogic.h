#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"

#include <QDate>
#include <array>

// The rules of 회원일정등록, without widgets: the members listed, a member's
// month as a calendar of entries per kind and day, the entries of a day, an
// entry recorded (a work entry and an optional booking in one save, or the
// result of an entry), an entry deleted.
namespace DiaryLogic {

// Criteria: edt_Name (a piece of the name), cb_Sort ("C_NAME" by name,
// "C_CODE" by number), edt_No (exact), edt_PName (a piece of the
// recommender's name), edt_PNo (exact), cb_Center, cb_Jic (position).
// Every member but the company itself ("10000").
SearchSpec memberSpec();

// A month laid out over 6 rows of Sunday..Saturday (rows 1 to 6; row 0
// holds the weekday names): day d sits at index d − offset from Sunday of
// row 1.
struct Calendar
{
    QDate date;       // the current date
    int days = 0;     // days in its month
    int offset = 0;   // day shown in the Sunday cell of row 1
    std::array<QStringList, 43> lines; // by day of month: "%2s%s(%d/%d)" lines

    static int offsetOf(const QDate &firstOfMonth);
    void setDate(const QDate &d);
    // The day a cell shows (row 1..6, column 0..6); 0 outside the month.
    int dayAt(int row, int column) const;
    int rowOf(int day) const { return (day - offset) / 7 + 1; }
    int columnOf(int day) const { return (day - offset) % 7; }
    // Fills the lines from the month's rows (DD_DATE, DD_TYPE, DD_TYPENM,
    // CNT, OKSU).
    void fill(const QList<QVariantMap> &monthRows);
};

// One line of a day cell: the type code in two characters, then the kind's
// name and (done/count); a work entry "업무" and (done).
QString dayLine(const QString &type, const QString &typeName, int done, int count);
// The month's counts of a member per day and kind.
Statement monthRows(const QString &member, const QDate &date);
// The bookings of a day and the work entries done that day.
Statement dayEntries(const QString &member, const QDate &day);

// The entry dialog's record: DD_KEY, DD_DNO, D_NAME, D_CENTER, DD_ACCNO,
// DD_ACCNAME, DD_HP, OKYN ("Y" 예, "" 아니요), DD_OKDATE, DD_OKLIST,
// DD_TYPE (booking kind, empty for none), DD_DATE (booking day), DD_SUBJECT.
const FieldSet &fields();
Record load(const Connection &c, const QString &key);
// The save's checks in order (a center name that is no item is the
// screen's to check).
Checks check(const Record &r);
// Mode 0: the work entry (done on 처리일, or today when not done), mode 1:
// the result of entry DD_KEY; then the booking when a kind is chosen; all
// inside the caller's transaction. Returns the key of the row written
// first. An entry deleted meanwhile is refused (Refused).
QString save(Connection &c, DialogMode mode, const Record &r);
void remove(Connection &c, const QString &key);

// The rows the diary printouts wrote for a print key, in order; and
// their removal (inside the caller's transaction).
QList<QVariantMap> printRows(const Connection &c, const QString &key);
void clearPrintRows(Connection &c, const QString &key);

// The Sunday that starts the calendar row of a day.
QDate weekStart(const QDate &day);

} // namespace DiaryLogic
