/*
 * Builds the queries and rules behind the member diary screen: the member search, the layout of a
 * month as a calendar grid with its lines per day, the entries of one day, and the loading,
 * checking, saving and deleting of one DT_DIARY entry. Calendar::setDate fixes a month's layout
 * and clears its lines, and fill then rebuilds the lines from the rows of monthRows, so setDate
 * comes before fill for the same month. An entry's Record either comes from load (recording a
 * result) or starts empty (a new work entry). It then goes through check, and save writes one or
 * two rows. Dates are kept as eight-digit yyyyMMdd strings, so range and equality tests compare
 * them as text.
 */
#include "members/diarylogic.h"

#include "core/dialect.h"
#include "core/helpers.h"

using namespace Qt::StringLiterals;

namespace DiaryLogic {

namespace {
// Formats a date in the eight-digit year, month, day form that DD_DATE and DD_OKDATE are compared
// against.
QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
} // namespace

SearchSpec memberSpec()
{
    // The where clause lists members whose D_GUBUN sorts above '0' and leaves out number '10000'.
    // The "C_NAME" sort breaks ties between equal names by number, so the order stays fixed.
    SearchSpec spec(QStringLiteral("SELECT A.* FROM DISTRIBU A"));
    spec.where(QStringLiteral("A.D_GUBUN > '0' AND A.D_NO <> '10000'"))
        .criterion(QStringLiteral("edt_Name"), QStringLiteral("A.D_NAME_H"), Match::Contains)
        .textIndexed(QStringLiteral("DISTRIBU"))
        .criterion(QStringLiteral("edt_No"), QStringLiteral("A.D_NO"), Match::Equals)
        .criterion(QStringLiteral("edt_PName"), QStringLiteral("A.P_NAME_H"), Match::Contains)
        .textIndexed(QStringLiteral("DISTRIBU"))
        .criterion(QStringLiteral("edt_PNo"), QStringLiteral("A.P_NO"), Match::Equals)
        .criterion(QStringLiteral("cb_Center"), QStringLiteral("A.D_CENTER"), Match::Equals)
        .criterion(QStringLiteral("cb_Jic"), QStringLiteral("A.D_JICCODE"), Match::Equals)
        .scopeCenter(QStringLiteral("A.D_CENTER"))
        .scopeMember(QStringLiteral("A.D_NO"))
        .sorts(QStringLiteral("cb_Sort"), {{QStringLiteral("C_NAME"), QStringLiteral("A.D_NAME_H, A.D_NO")}, {QStringLiteral("C_CODE"), QStringLiteral("A.D_NO")}});
    return spec;
}

// Returns the day number that falls in the Sunday cell of row 1, which is always 1 or less.
// dayOfWeek counts Monday 1 to Sunday 7, and the two steps remap it to Sunday 1 through Friday 6
// and Saturday 0. A month starting on Sunday gives 1, on Monday 0, on Friday 2 − 6 = −4 and on
// Saturday −5, so day 1 always lands under its own weekday.
int Calendar::offsetOf(const QDate &first)
{
    const int sundayFirst = first.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
    const int w = (sundayFirst + 7) % 7;              // Saturday 0
    return w == 0 ? -5 : 2 - w;
}

// The lines belong to the previous month, so they are cleared here and must be filled again for
// the new date.
void Calendar::setDate(const QDate &d)
{
    date = d;
    days = Helpers::DaysInMonth(d.year(), d.month());
    offset = offsetOf(QDate(d.year(), d.month(), 1));
    for (QStringList &l : lines)
        l.clear();
}

// Row 0 holds the weekday names, so rows outside 1..6 and columns outside 0..6 give 0, as do cells
// before day 1 or past the month's last day. With offset −4, row 1 column 5 gives −4 + 5 = 1 and
// row 2 column 0 gives −4 + 7 = 3.
int Calendar::dayAt(int row, int column) const
{
    if (row < 1 || row > 6 || column < 0 || column > 6)
        return 0;
    const int d = offset + column + 7 * (row - 1);
    return d >= 1 && d <= days ? d : 0;
}

// Every day's lines are rebuilt from scratch, so filling twice with the same rows does not double
// them.
void Calendar::fill(const QList<QVariantMap> &monthRows)
{
    for (QStringList &l : lines)
        l.clear();
    for (const QVariantMap &r : monthRows) {
        // The day is the two characters after yyyyMM in DD_DATE; a date that yields no day from 1
        // to 31 is skipped. Rows keep the order of monthRows, which is date then type.
        const int day = r.value(QStringLiteral("DD_DATE")).toString().mid(6, 2).toInt();
        if (day < 1 || day > 31)
            continue;
        lines[day] << dayLine(r.value(QStringLiteral("DD_TYPE")).toString().trimmed(), r.value(QStringLiteral("DD_TYPENM")).toString(),
                              r.value(QStringLiteral("OKSU")).toInt(), r.value(QStringLiteral("CNT")).toInt());
    }
}

// The type is padded on the left to two characters or cut to its first two, so the codes line up.
// Type "5" named N with 1 of 3 done gives " 5N(1/3)". An empty type gives two spaces, then "업무"
// and only the done count, and typeName is not used.
QString dayLine(const QString &type, const QString &typeName, int done, int count)
{
    const QString code = type.rightJustified(2, QLatin1Char(' ')).left(2);
    if (type.isEmpty())
        return code + u"업무"_s + QStringLiteral("(%1)").arg(done);
    return code + typeName + QStringLiteral("(%1/%2)").arg(done).arg(count);
}

// Counts a member's entries per day and kind within the date's month. D2 always ends in "31"
// whatever the month's length, which still bounds the month because the stored dates compare as
// text. Entries with no type group under an empty code and the name '업무', and OKSU counts those
// whose DD_OKYN is 'Y'.
Statement monthRows(const QString &member, const QDate &date)
{
    return {u"SELECT A.DD_DATE, COALESCE(A.DD_TYPE, '') DD_TYPE, COALESCE(B.Q_KNAME, '업무') DD_TYPENM, COUNT(*) CNT, "
              "SUM(CASE WHEN A.DD_OKYN = 'Y' THEN 1 ELSE 0 END) OKSU "
              "FROM DT_DIARY A LEFT JOIN TETCCOD B ON (B.Q_GCODE = '34' AND A.DD_TYPE = B.Q_CODE) "
              "WHERE A.DD_DNO = :DNO AND A.DD_DATE >= :D1 AND A.DD_DATE <= :D2 "
              "GROUP BY A.DD_DATE, COALESCE(A.DD_TYPE, ''), B.Q_KNAME ORDER BY 1, 2"_s,
            {{QStringLiteral(":DNO"), member},
             {QStringLiteral(":D1"), date.toString(QStringLiteral("yyyyMM")) + QStringLiteral("01")},
             {QStringLiteral(":D2"), date.toString(QStringLiteral("yyyyMM")) + QStringLiteral("31")}}};
}

// Besides the bookings dated on the day, a work entry (no type) whose DD_OKDATE is the day is also
// taken, so its result shows on the day it was done even when DD_DATE holds another day.
Statement dayEntries(const QString &member, const QDate &day)
{
    return {u"SELECT A.*, C.D_NAME_H A_NAME, COALESCE(D.Q_KNAME, CASE WHEN COALESCE(A.DD_TYPE, '') = '' THEN '업무' END) TYPENM, "
              "C.D_CENTER, C.D_CENAME "
              "FROM DT_DIARY A LEFT JOIN ACCOUNT C ON (A.DD_ACCNO = C.D_NO) "
              "LEFT JOIN TETCCOD D ON (D.Q_GCODE = '34' AND A.DD_TYPE = D.Q_CODE) "
              "WHERE A.DD_DNO = :DNO AND (A.DD_DATE = :DATE1 OR (COALESCE(A.DD_TYPE, '') = '' AND A.DD_OKDATE = :DATE1)) "
              "ORDER BY A.DD_KEY"_s,
            {{QStringLiteral(":DNO"), member}, {QStringLiteral(":DATE1"), ymd(day)}}};
}

const FieldSet &fields()
{
    // Built once on first use and shared by every caller afterwards.
    static const FieldSet f(QStringLiteral("DT_DIARY"),
                            {Field::code(QStringLiteral("DD_KEY"), u"키값"_s), Field::code(QStringLiteral("DD_DNO"), u"담당회원No"_s),
                             Field::text(QStringLiteral("D_NAME"), u"담당회원명"_s), Field::code(QStringLiteral("D_CENTER"), u"센 터 명"_s),
                             Field::text(QStringLiteral("DD_ACCNO"), u"고 객 No"_s), Field::text(QStringLiteral("DD_ACCNAME"), u"고 객 명"_s),
                             Field::text(QStringLiteral("DD_HP"), u"핸 드 폰"_s), Field::code(QStringLiteral("OKYN"), u"처리유무"_s),
                             Field::date(QStringLiteral("DD_OKDATE"), u"처 리 일"_s), Field::text(QStringLiteral("DD_OKLIST"), u"처리내용"_s),
                             Field::code(QStringLiteral("DD_TYPE"), u"예약종류"_s), Field::date(QStringLiteral("DD_DATE"), u"예 약 일"_s),
                             Field::text(QStringLiteral("DD_SUBJECT"), u"예약내용"_s)});
    return f;
}

Record load(const Connection &c, const QString &key)
{
    // The member's name and center come through a left join, so they are empty when DD_DNO has no
    // DISTRIBU row. An empty Record is returned when no entry has the key.
    QSqlQuery q = c.exec(QStringLiteral("SELECT A.*, B.D_NAME_H M_NAME, B.D_CENTER M_CENTER FROM DT_DIARY A LEFT JOIN DISTRIBU B ON (A.DD_DNO = B.D_NO) "
                                        "WHERE A.DD_KEY = :CODE"),
                         {{QStringLiteral(":CODE"), key.toLongLong()}});
    if (!q.next())
        return {};
    Record r;
    auto v = [&](const char *col) { return Helpers::VarToText(q.value(QString::fromLatin1(col))).trimmed(); };
    r.insert(QStringLiteral("DD_KEY"), v("DD_KEY"));
    r.insert(QStringLiteral("DD_DNO"), v("DD_DNO"));
    r.insert(QStringLiteral("D_NAME"), v("M_NAME"));
    r.insert(QStringLiteral("D_CENTER"), v("M_CENTER"));
    r.insert(QStringLiteral("DD_ACCNO"), v("DD_ACCNO"));
    r.insert(QStringLiteral("DD_ACCNAME"), v("DD_ACCNAME"));
    r.insert(QStringLiteral("DD_HP"), v("DD_HP"));
    // A loaded entry is always marked done, so check requires its result day.
    r.insert(QStringLiteral("OKYN"), QStringLiteral("Y"));
    // the day it was done as stored: a result not yet recorded has none, and
    // the save asks for it rather than assuming today
    r.insert(QStringLiteral("DD_OKDATE"), Helpers::FormatStoredDate(v("DD_OKDATE")));
    r.insert(QStringLiteral("DD_OKLIST"), v("DD_OKLIST"));
    // a result being recorded starts with no new booking
    r.insert(QStringLiteral("DD_TYPE"), QString());
    r.insert(QStringLiteral("DD_DATE"), QString());
    r.insert(QStringLiteral("DD_SUBJECT"), QString());
    return r;
}

Checks check(const Record &r)
{
    auto empty = [&](const char *col) { return r.value(QString::fromLatin1(col)).toString().trimmed().isEmpty(); };
    // Every refusal is collected rather than stopping at the first, in the order member, customer,
    // result day, booking day, then the field format checks.
    Checks out;
    if (empty("DD_DNO") || empty("D_NAME"))
        out << Check::refuse(u"담당회원No를 입력하세요."_s, QStringLiteral("DD_DNO"));
    if (empty("DD_ACCNAME"))
        out << Check::refuse(u"고객명을 입력하세요."_s, QStringLiteral("DD_ACCNAME"));
    // The result day is required only when OKYN is "Y".
    if (r.value(QStringLiteral("OKYN")).toString() == QLatin1String("Y") && empty("DD_OKDATE"))
        out << Check::refuse(u"처리일을 입력하세요."_s, QStringLiteral("DD_OKDATE"));
    // a booking without its day could never be found again
    if (!empty("DD_TYPE") && empty("DD_DATE"))
        out << Check::refuse(u"예약일을 입력하세요."_s, QStringLiteral("DD_DATE"));
    // notes may hold line breaks; everything else as typed
    Record typed = r;
    // The line breaks are replaced only in this copy, which feeds the format checks; the record
    // that gets saved keeps them.
    for (const char *memo : {"DD_OKLIST", "DD_SUBJECT"}) {
        QString t = typed.value(QString::fromLatin1(memo)).toString();
        t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        typed.insert(QString::fromLatin1(memo), t);
    }
    out << fields().formatChecks(typed);
    return out;
}

namespace {
// %1 becomes the dialect's current-time expression for DD_IDATE. DD_TITLE is always written empty,
// and RETURNING hands back the generated key.
const QString kInsert = QStringLiteral(
    "INSERT INTO DT_DIARY (DD_DNO, DD_TYPE, DD_DATE, DD_ACCNO, DD_ACCNAME, DD_HP, DD_TITLE, DD_SUBJECT, DD_OKYN, DD_OKDATE, DD_OKLIST, DD_IDATE) "
    "VALUES (:DD_DNO, :DD_TYPE, :DD_DATE, :DD_ACCNO, :DD_ACCNAME, :DD_HP, '', :DD_SUBJECT, :DD_OKYN, :DD_OKDATE, :DD_OKLIST, %1) RETURNING DD_KEY");

QString insert(Connection &c, const Record &r, const QString &type, const QString &date, const QString &subject, const QString &okyn,
               const QString &okdate, const QString &oklist)
{
    // stored as typed; the member number is the key its look-up settled
    QSqlQuery q = c.exec(kInsert.arg(c.dialect().now()),
           {{QStringLiteral(":DD_DNO"), r.value(QStringLiteral("DD_DNO")).toString().trimmed()},
            {QStringLiteral(":DD_TYPE"), type},
            {QStringLiteral(":DD_DATE"), date},
            {QStringLiteral(":DD_ACCNO"), r.value(QStringLiteral("DD_ACCNO")).toString()},
            {QStringLiteral(":DD_ACCNAME"), r.value(QStringLiteral("DD_ACCNAME")).toString()},
            {QStringLiteral(":DD_HP"), r.value(QStringLiteral("DD_HP")).toString()},
            {QStringLiteral(":DD_SUBJECT"), subject},
            {QStringLiteral(":DD_OKYN"), okyn},
            {QStringLiteral(":DD_OKDATE"), okdate},
            {QStringLiteral(":DD_OKLIST"), oklist}});
    // Returns an empty string when the insert yields no row.
    return q.next() ? q.value(0).toString() : QString();
}
} // namespace

QString save(Connection &c, DialogMode mode, const Record &r)
{
    // When OKYN is not "Y", DD_OKYN and DD_OKDATE are written empty whatever the record holds,
    // while DD_OKLIST is written as typed either way.
    const bool done = r.value(QStringLiteral("OKYN")).toString() == QLatin1String("Y");
    // The separators are removed so the date matches the stored yyyyMMdd form.
    const QString okdate = done ? Helpers::StripDateSeparators(r.value(QStringLiteral("DD_OKDATE")).toString()) : QString();
    const QString okyn = done ? QStringLiteral("Y") : QString();
    const QString oklist = r.value(QStringLiteral("DD_OKLIST")).toString();
    QString key;
    if (mode == DialogMode::New) {
        // a work entry is shown on the day it was done; one not done yet on
        // the day it was written down
        const QString day = done ? okdate : c.scalar(QStringLiteral("SELECT ") + c.dialect().today()).toString();
        key = insert(c, r, QString(), day, QString(), okyn, okdate, oklist);
    } else {
        // Outside New mode, only the result columns of the loaded entry change; its member,
        // customer and booking stay as stored.
        key = r.value(QStringLiteral("DD_KEY")).toString();
        const int n = c.exec(QStringLiteral("UPDATE DT_DIARY SET DD_OKYN = :DD_OKYN, DD_OKDATE = :DD_OKDATE, DD_OKLIST = :DD_OKLIST, "
                                                    "DD_UDATE = %1 WHERE DD_KEY = :DD_KEY")
                                         .arg(c.dialect().now()),
                                     {{QStringLiteral(":DD_OKYN"), okyn},
                                      {QStringLiteral(":DD_OKDATE"), okdate},
                                      {QStringLiteral(":DD_OKLIST"), oklist},
                                      {QStringLiteral(":DD_KEY"), key.toLongLong()}})
                          .numRowsAffected();
        // No row updated means the entry is gone. Throwing here comes before the booking insert,
        // so no booking is added for a deleted entry.
        if (n == 0)
            throw Refused(u"일정이 삭제되어 처리할 수 없습니다."_s);
    }
    // A chosen kind adds a separate row as a not-yet-done booking on DD_DATE with DD_SUBJECT. Its
    // key is not returned.
    const QString type = r.value(QStringLiteral("DD_TYPE")).toString().trimmed();
    if (!type.isEmpty())
        insert(c, r, type, Helpers::StripDateSeparators(r.value(QStringLiteral("DD_DATE")).toString()),
               r.value(QStringLiteral("DD_SUBJECT")).toString(), QString(), QString(), QString());
    return key;
}

void remove(Connection &c, const QString &key)
{
    // The key is compared as a number; a key with no row deletes nothing.
    c.exec(QStringLiteral("DELETE FROM DT_DIARY WHERE DD_KEY = :CODE"), {{QStringLiteral(":CODE"), key.toLongLong()}});
}

QList<QVariantMap> printRows(const Connection &c, const QString &key)
{
    // The print key is matched against DP_IP, and the rows come back in DP_SN order.
    return c.rows(QStringLiteral("SELECT * FROM DT_DIARY_PRN WHERE DP_IP = :IP ORDER BY DP_SN"), {{QStringLiteral(":IP"), key}});
}

void clearPrintRows(Connection &c, const QString &key)
{
    // Removes only the rows of this print key, leaving other keys' rows in place.
    c.exec(QStringLiteral("DELETE FROM DT_DIARY_PRN WHERE DP_IP = :IP"), {{QStringLiteral(":IP"), key}});
}

// dayOfWeek % 7 turns Sunday into 0 and Monday through Saturday into 1 to 6. A Wednesday (3)
// therefore steps back three days, and a Sunday stays put.
QDate weekStart(const QDate &day) { return day.addDays(-(day.dayOfWeek() % 7)); }

} // namespace DiaryLogic
