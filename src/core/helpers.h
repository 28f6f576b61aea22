#pragma once
#include <functional>
#include <QDate>
#include <QString>
#include <QVariant>
#include <stdexcept>

// A text that does not form a date or a number. The screen shows message()
// and the field keeps what the user typed.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Text, number and date helpers shared by every screen.
namespace Helpers {

// Decimal text of n with zeros prepended up to width (never cut; at most 16
// zeros; a negative number keeps its sign after the zeros: -5, 4 -> "00-5").
QString ZeroPad(qint64 n, int width);

// A resident registration number as lists, exports and printouts show it:
// every digit after the seventh hidden ("901203-2123456" -> "901203-2******"),
// separators kept; a text with seven digits or fewer as it is.
QString MaskResidentNo(const QString &number);

// Keeps the digits, "-" and "." of text (at most 40 characters) and reads a
// decimal number; empty gives 0; nothing numeric or misplaced signs throw.
double ParseAmount(const QString &text);

double VarToNumber(const QVariant &v);
QString VarToText(const QVariant &v);
int VarToInt(const QVariant &v);
QString ReplaceAll(const QString &text, const QString &oldText, const QString &newText);
inline QString ChooseText(bool flag, const QString &a, const QString &b) { return flag ? a : b; }

// YYYY/MM/DD -> YYYYMMDD (removes "/" and "-").
QString StripDateSeparators(const QString &text);
// YYYYMMDD -> YYYY/MM/DD; empty unless exactly 8 characters.
QString FormatStoredDate(const QString &text);
// What a date field makes of a typed text (today anchors the short forms).
QString NormalizeDate(const QString &text, const QDate &today = QDate::currentDate());
QString NormalizeMonth(const QString &text, const QDate &today = QDate::currentDate());
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// kind 1: n years, kind 2: n months (day clamped to the month's end), else n days.
QDate AddPeriod(int kind, int n, const QDate &date);
// The first day of the month `months` months before `date` (the start of
// the information screens' period).
QDate MonthStartBack(int months, const QDate &date);
// Check digit of a resident registration number given without its hyphen.
bool ResidentNoValid(const QString &text);

// Display form of today (YYYY/MM/DD).
QString TodayText(const QDate &today = QDate::currentDate());

// All IPv4 addresses of the host name, written together without separator.
QString LocalIpAddress();

// Opens an address or a file with the desktop's default application.
// Returns false (and the caller tells the user) when nothing could open it.
bool ShellOpen(const QString &target);
// What ShellOpen runs instead of the desktop (tests); none: the desktop.
void setShellOpener(std::function<bool(const QString &target)> opener);

} // namespace Helpers
