// The diary printouts' rows.
#include "core/database.h"
#include "server/procedures.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace Procedures {

namespace {

// One diary row as the printouts need it: the booked day (DD_DATE) and done day (DD_OKDATE) as
// trimmed yyyyMMdd text, the type code, and the finished printout line; work is true for rows
// without a type code.
struct Entry
{
    QString date, okdate, type, line;
    bool work = false;
};

// The entries of a member whose booked or done day lies in [from, to].
QList<Entry> entries(const Connection &c, const QString &dno, const QString &from, const QString &to)
{
    QList<Entry> out;
    // Typed rows match only by their booked day; untyped rows (work) also match by their done day.
    // The LEFT JOIN on code group '34' gives the type's name, and ordering by DD_KEY keeps the
    // printed lines in entry order.
    QSqlQuery q = c.exec(u"SELECT A.DD_DATE, A.DD_OKDATE, COALESCE(A.DD_TYPE, ''), COALESCE(B.Q_KNAME, ''), A.DD_ACCNAME, A.DD_SUBJECT, "
                           "A.DD_OKYN, A.DD_OKLIST FROM DT_DIARY A LEFT JOIN TETCCOD B ON (B.Q_GCODE = '34' AND A.DD_TYPE = B.Q_CODE) "
                           "WHERE A.DD_DNO = :DNO AND ((A.DD_DATE >= :D1 AND A.DD_DATE <= :D2) "
                           "OR (COALESCE(A.DD_TYPE, '') = '' AND A.DD_OKDATE >= :D1 AND A.DD_OKDATE <= :D2)) ORDER BY A.DD_KEY"_s,
                         {{QStringLiteral(":DNO"), dno}, {QStringLiteral(":D1"), from}, {QStringLiteral(":D2"), to}});
    while (q.next()) {
        Entry e;
        e.date = q.value(0).toString().trimmed();
        e.okdate = q.value(1).toString().trimmed();
        e.type = q.value(2).toString().trimmed();
        e.work = e.type.isEmpty();
        // Untyped rows take a fixed label; typed rows take the code's name, which is empty when no
        // code in group '34' matches.
        const QString kind = e.work ? u"업무"_s : q.value(3).toString().trimmed();
        const QString subject = q.value(5).toString().simplified(), notes = q.value(7).toString().simplified();
        const bool done = q.value(6).toString().trimmed() == QLatin1String("Y");
        // Work rows print their done notes (DD_OKLIST) as content, other rows their subject.
        QString content = e.work ? notes : subject;
        QString result = done ? u"처리"_s : u"미처리"_s;
        // Notes are appended to the result only for done, typed rows, because work rows already
        // show their notes as content.
        if (done && !e.work && !notes.isEmpty())
            result += QStringLiteral(": ") + notes;
        e.line = QStringLiteral("[%1] %2 - %3 (%4)").arg(kind, q.value(4).toString().trimmed(), content, result);
        out << e;
    }
    return out;
}

// A work row matches both its booked day and its done day, so in a week that holds both days its
// line is printed on each of them.
QStringList linesOf(const QList<Entry> &all, const QString &day)
{
    QStringList out;
    for (const Entry &e : all)
        if (e.date == day || (e.work && e.okdate == day))
            out << e.line;
    return out;
}

QString caption(const QDate &d)
{
    static const char *names[7] = {"일", "월", "화", "수", "목", "금", "토"};
    // dayOfWeek gives 1 for Monday through 7 for Sunday, and % 7 turns Sunday into 0, the first
    // name in the table; a Wednesday gives 3 % 7 = 3, the fourth name.
    return d.toString(QStringLiteral("MM/dd")) + QLatin1Char('(') + QString::fromUtf8(names[d.dayOfWeek() % 7]) + QLatin1Char(')');
}

// Checks the inputs; 0 when they are sound.
int refusal(const Connection &c, const QString &sip, const QString &date1, const QString &date2, const QString &dno, QDate &day)
{
    // Codes: 3 for no client key, 1 for a malformed date, 2 for an unknown member. date2 is only
    // checked for form, and day is set even when the check fails.
    if (sip.isEmpty())
        return 3;
    day = QDate::fromString(date1, QStringLiteral("yyyyMMdd"));
    if (date1.size() != 8 || !day.isValid() || (date2.size() != 8 || !QDate::fromString(date2, QStringLiteral("yyyyMMdd")).isValid()))
        return 1;
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU WHERE D_NO = :D"), {{QStringLiteral(":D"), dno}}).toInt() == 0)
        return 2;
    return 0;
}

// Writes one printout row under the client key sip and serial sn, with the lines joined by
// newlines into DP_SUBJECT.
void write(const Connection &c, const QString &sip, int sn, const QDate &d, const QStringList &lines)
{
    c.execKept(QStringLiteral("INSERT INTO DT_DIARY_PRN (DP_IP, DP_SN, DP_DATE, DP_DATE_WEEK, DP_REM, DP_SUBJECT) VALUES (:IP, :SN, :D, :W, '', :S)"),
               {{QStringLiteral(":IP"), sip},
                {QStringLiteral(":SN"), sn},
                {QStringLiteral(":D"), d.toString(QStringLiteral("yyyyMMdd"))},
                {QStringLiteral(":W"), caption(d)},
                {QStringLiteral(":S"), lines.join(QLatin1Char('\n'))}});
}
} // namespace

int MAKE_DIARY_PRN_W(const Connection &c, const QString &sip, const QString &date1, const QString &date2, const QString &dno)
{
    QDate day;
    if (const int r = refusal(c, sip, date1, date2, dno, day))
        return r;
    // Steps back to the Sunday that starts the week: for a Wednesday, 3 % 7 = 3 days back; a
    // Sunday gives 7 % 7 = 0 and stays.
    const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
    const QList<Entry> all = entries(c, dno, sunday.toString(QStringLiteral("yyyyMMdd")), sunday.addDays(6).toString(QStringLiteral("yyyyMMdd")));
    // Earlier rows of the same client are removed first, so a rerun replaces the printout instead
    // of adding to it.
    c.exec(QStringLiteral("DELETE FROM DT_DIARY_PRN WHERE DP_IP = :IP"), {{QStringLiteral(":IP"), sip}});
    // Writes all seven days, serials 1 to 7, even a day without lines, which gets an empty
    // subject.
    for (int i = 0; i < 7; ++i) {
        const QDate d = sunday.addDays(i);
        write(c, sip, i + 1, d, linesOf(all, d.toString(QStringLiteral("yyyyMMdd"))));
    }
    return 0;
}

int MAKE_DIARY_PRN_D(const Connection &c, const QString &sip, const QString &date1, const QString &date2, const QString &dno)
{
    QDate day;
    if (const int r = refusal(c, sip, date1, date2, dno, day))
        return r;
    // Reads a single day only; date2 plays no part beyond the check.
    const QList<Entry> all = entries(c, dno, date1, date1);
    c.exec(QStringLiteral("DELETE FROM DT_DIARY_PRN WHERE DP_IP = :IP"), {{QStringLiteral(":IP"), sip}});
    int sn = 0;
    // One row per line, serials from 1; a day with no entries leaves no rows after the delete.
    for (const QString &line : linesOf(all, date1))
        write(c, sip, ++sn, day, {line});
    return 0;
}

} // namespace Procedures
