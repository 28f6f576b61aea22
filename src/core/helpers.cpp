#include "core/helpers.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QHostInfo>
#include <QUrl>
#include <QFileInfo>

namespace Helpers {

QString ZeroPad(qint64 n, int width)
{
    QString s = QString::number(n);
    const int missing = qMin(16, width - int(s.size()));
    if (missing > 0)
        s.prepend(QString(missing, QLatin1Char('0')));
    return s;
}

double ParseAmount(const QString &text)
{
    QString kept;
    for (QChar c : text.left(40))
        if ((c.unicode() >= '0' && c.unicode() <= '9') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            kept += c;
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // nothing numeric left (letters only) fails like a misplaced sign
    const double v = kept.isEmpty() ? 0.0 : kept.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다.").arg(text));
    return v;
}

double VarToNumber(const QVariant &v)
{
    return v.isNull() ? 0.0 : ParseAmount(v.toString());
}

QString VarToText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

int VarToInt(const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString ReplaceAll(const QString &text, const QString &oldText, const QString &newText)
{
    if (oldText.isEmpty())
        return text;
    QString s = text;
    return s.replace(oldText, newText, Qt::CaseSensitive);
}

QString StripDateSeparators(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('/'));
    s.remove(QLatin1Char('-'));
    return s;
}

QString FormatStoredDate(const QString &text)
{
    if (text.size() != 8)
        return {};
    return text.left(4) + QLatin1Char('/') + text.mid(4, 2) + QLatin1Char('/') + text.mid(6, 2);
}

namespace {

int expandYear(int y)
{
    if (y < 30)
        return y + 2000;
    if (y < 1000)
        return y + 1900;
    return y;
}

int number(const QString &part, const QString &whole)
{
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1'은(는) 올바른 날짜가 아닙니다.").arg(whole));
    return n;
}

QString dateText(int y, int m, int d, const QString &whole)
{
    const QDate date(y, m, d);
    if (!date.isValid())
        throw ConversionError(QStringLiteral("'%1'은(는) 올바른 날짜가 아닙니다.").arg(whole));
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

QString NormalizeDate(const QString &text, const QDate &today)
{
    if (text.isEmpty())
        return {};
    QString s = text;
    s.replace(QLatin1Char('-'), QLatin1Char('/'));
    const QStringList parts = s.split(QLatin1Char('/'));
    if (parts.size() == 2)
        return dateText(today.year(), number(parts.at(0), text), number(parts.at(1), text), text);
    if (parts.size() == 3)
        return dateText(expandYear(number(parts.at(0), text)), number(parts.at(1), text), number(parts.at(2), text), text);
    if (parts.size() == 1)
        return dateText(today.year(), today.month(), number(parts.at(0), text), text);
    throw ConversionError(QStringLiteral("'%1'은(는) 올바른 날짜가 아닙니다.").arg(text));
}

QString NormalizeMonth(const QString &text, const QDate &today)
{
    if (text.isEmpty())
        return {};
    QString s = text;
    s.replace(QLatin1Char('-'), QLatin1Char('/'));
    const QStringList parts = s.split(QLatin1Char('/'));
    QString out;
    if (parts.size() == 2)
        out = dateText(expandYear(number(parts.at(0), text)), number(parts.at(1), text), 1, text);
    else if (parts.size() == 1)
        out = dateText(today.year(), number(parts.at(0), text), 1, text);
    else
        throw ConversionError(QStringLiteral("'%1'은(는) 올바른 월이 아닙니다.").arg(text));
    return out.left(7);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

QDate MonthStartBack(int months, const QDate &date)
{
    const QDate d = AddPeriod(2, -months, date);
    return QDate(d.year(), d.month(), 1);
}

QDate AddPeriod(int kind, int n, const QDate &date)
{
    // QDate::addMonths/addYears clamp the day to the end of the target month.
    if (kind == 1)
        return date.addYears(n);
    if (kind == 2)
        return date.addMonths(n);
    return date.addDays(n);
}

bool ResidentNoValid(const QString &text)
{
    if (text.size() != 13)
        return false;
    static const int w[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (text.at(i).unicode() - '0') * w[i];
    const int check = (11 - sum % 11) % 10;
    return check == text.at(12).unicode() - '0';
}

QString TodayText(const QDate &today)
{
    return today.toString(QStringLiteral("yyyy/MM/dd"));
}

QString LocalIpAddress()
{
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    QString out;
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out += a.toString();
    return out;
}

namespace {
std::function<bool(const QString &)> &shellOpener()
{
    static std::function<bool(const QString &)> opener;
    return opener;
}
} // namespace

void setShellOpener(std::function<bool(const QString &target)> opener) { shellOpener() = std::move(opener); }

bool ShellOpen(const QString &target)
{
    if (target.isEmpty())
        return false;
    if (shellOpener())
        return shellOpener()(target);
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                                               : QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

QString MaskResidentNo(const QString &number)
{
    QString out = number;
    int digits = 0;
    for (QChar &c : out)
        if (c.isDigit() && ++digits > 7)
            c = QLatin1Char('*');
    return out;
}

} // namespace Helpers
