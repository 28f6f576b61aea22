/*
 * Builds the SQL for the settlement printouts and exports of one period and kind, filtered by
 * center, member and name, and reads their rows. Every statement takes its WHERE clause and bound
 * parameters from conditions() and its sort from order(), over the joins in kJoins. The entries
 * statement instead filters through a subquery on distribu. The individual statement is read as
 * plain value lists, which RowMaker turns into maps, and entryValues groups its entries per
 * member. The tax documents go through PRN_BUFFER: fillBuffer writes the workstation's keys,
 * invoiceRows and withholdingRows join them back, and invoiceAmounts and the cell helpers split
 * the amounts for the form.
 */
#include "settlement/printlogic.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "settlement/settlementlogic.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace SettlementPrint {

namespace {

// The member filter and the period, bound: "and d.d_center = ..." etc.
QString conditions(const Filter &f, Params &p)
{
    // Settlement rows of member number '0' are always left out. The clause refers to alias d, so
    // every caller must join distribu as d, and every caller in this file does. Parameters go into
    // the caller's map, so the SQL and its Params only work together.
    QString sql = QStringLiteral(" WHERE m.ms_day = :PERIOD AND m.ms_isweek = :KIND AND m.ms_dno <> '0'");
    p.insert(QStringLiteral(":PERIOD"), f.period);
    p.insert(QStringLiteral(":KIND"), f.kind);
    if (!f.center.isEmpty()) {
        sql += QStringLiteral(" AND d.d_center = :CENTER");
        p.insert(QStringLiteral(":CENTER"), f.center);
    }
    if (!f.member.isEmpty()) {
        sql += QStringLiteral(" AND m.ms_dno = :MEMBER");
        p.insert(QStringLiteral(":MEMBER"), f.member);
    }
    if (!f.name.isEmpty()) {
        // A prefix match: likeLiteral escapes the name's own wildcards and one trailing % is
        // added. So "a_b" matches names that begin with the literal "a_b", not names with any
        // character in the underscore's place.
        sql += QStringLiteral(" AND m.ms_name LIKE :NAME") + Dialect::likeEscapeClause();
        p.insert(QStringLiteral(":NAME"), Dialect::likeLiteral(f.name) + QLatin1Char('%'));
    }
    return sql;
}

// Sort 2 orders by name with number as tie-break. Sort 3 orders by bank only when the caller
// passes bank true; otherwise it falls back to number order, as any other value does.
QString order(const Filter &f, bool bank)
{
    if (f.sort == 2)
        return QStringLiteral(" ORDER BY m.ms_name, m.ms_dno");
    if (f.sort == 3 && bank)
        return QStringLiteral(" ORDER BY m.ms_bank, m.ms_dno");
    return QStringLiteral(" ORDER BY m.ms_dno");
}

// The position name comes from code group '35' of tetccod. All three joins are LEFT, so a member
// with no position, no DISTRIBU row or no period status is not dropped; those columns are null.
const QString kJoins = QStringLiteral(" FROM my_sudang m LEFT JOIN tetccod j ON (m.ms_jik = j.q_code AND j.q_gcode = '35')"
                                      " LEFT JOIN distribu d ON (m.ms_dno = d.d_no)"
                                      " LEFT JOIN su_status s ON (m.ms_day = s.su_week AND m.ms_isweek = s.su_isweek)");

// A value that is eight characters long after trimming goes through the stored-date formatter.
// Anything else, including an empty value, comes back trimmed but unformatted.
QString displayDate(const QString &stored)
{
    return stored.trimmed().size() == 8 ? Helpers::FormatStoredDate(stored.trimmed()) : stored.trimmed();
}
} // namespace

CodeList periods(const Connection &c)
{
    CodeList l;
    // Only periods with SU_STATUS '0', at most 100, newest first. The item is the first seven
    // characters of the displayed date plus 월, and the key is the trimmed SU_WEEK, so items and
    // keys stay index-aligned.
    QSqlQuery q = c.exec(QStringLiteral("SELECT SU_WEEK FROM SU_STATUS WHERE SU_ISWEEK = 'M' AND SU_STATUS = '0' ORDER BY SU_WEEK DESC LIMIT 100"));
    while (q.next()) {
        const QString week = q.value(0).toString().trimmed();
        l.items << displayDate(week).left(7) + u"월"_s;
        l.keys << week;
    }
    return l;
}

bool periodExists(const Connection &c, const QString &period, const QString &kind)
{
    // An empty period is refused without running the query.
    if (period.isEmpty())
        return false;
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM SU_STATUS WHERE SU_WEEK = :W AND SU_ISWEEK = :K"),
                    {{QStringLiteral(":W"), period}, {QStringLiteral(":K"), kind}})
               .toInt()
        > 0;
}

Period period(const Connection &c, const Filter &f)
{
    Period p;
    const AppContextData &ctx = AppContext();
    p.word = ctx.SettlementKindText(QStringLiteral("1"), f.kind);
    // The year and month are the first four and next two characters of the period. For example,
    // "20260331" gives month "2026/03", and text is built from the same parts plus the two kind
    // texts.
    p.text = u"%1년 %2%3 %4"_s.arg(f.period.left(4), f.period.mid(4, 2), p.word, ctx.SettlementKindText(QStringLiteral("0"), f.kind));
    p.month = f.period.left(4) + QLatin1Char('/') + f.period.mid(4, 2);
    const QList<QVariantMap> rows = c.rows(QStringLiteral("SELECT su_day1, su_day2 FROM SU_STATUS WHERE SU_WEEK = :W AND SU_ISWEEK = :K"),
                                           {{QStringLiteral(":W"), f.period}, {QStringLiteral(":K"), f.kind}});
    // Only the first status row is read. With no row, day1, day2 and span stay empty.
    if (!rows.isEmpty()) {
        p.day1 = rows.first().value(QStringLiteral("SU_DAY1")).toString().trimmed();
        p.day2 = rows.first().value(QStringLiteral("SU_DAY2")).toString().trimmed();
        p.span = displayDate(p.day1) + QStringLiteral(" ~ ") + displayDate(p.day2);
    }
    return p;
}

QList<QPair<QString, QString>> itemSlots()
{
    QList<QPair<QString, QString>> out;
    // Items 1 to 20 are scanned in order, and the first five of kind "M" with a name and a number
    // from 1 to 10 are kept. The column is MS_BS followed by n % 10, so item number 10 maps to
    // MS_BS0 and number 3 to MS_BS3.
    for (int i = 1; i <= 20 && out.size() < 5; ++i) {
        const CommissionItem &item = AppContext().CommissionItems[i];
        const int n = item.number.toInt();
        if (item.kind == QLatin1String("M") && !item.name.isEmpty() && n >= 1 && n <= 10)
            out << qMakePair(QStringLiteral("MS_BS%1").arg(n % 10), item.name);
    }
    // Padding keeps exactly five pairs, so callers can index the slots freely; an empty column
    // marks an unused slot.
    while (out.size() < 5)
        out << qMakePair(QString(), QString());
    return out;
}

Statement allRows(const Filter &f)
{
    Statement st;
    // Unlike itemRows, this selects su_jdate1 and passes bank true, so sort 3 orders by bank.
    st.sql = QStringLiteral("SELECT m.*, j.q_kname jicname, d.d_cename, s.su_jdate1, m.ms_name ms_name_sn") + kJoins + conditions(f, st.params)
        + order(f, true);
    return st;
}

Statement itemRows(const Filter &f)
{
    Statement st;
    // Passes bank false, so sort 3 falls back to number order here.
    st.sql = QStringLiteral("SELECT m.*, j.q_kname jicname, d.d_cename, m.ms_name ms_name_sn") + kJoins + conditions(f, st.params) + order(f, false);
    return st;
}

namespace {
// The columns of the individual statement: expression and name.
QList<QPair<QString, QString>> individualColumns()
{
    // The lambda runs at once and nothing is cached, so each call rebuilds the list and reads
    // itemSlots again. individualRows builds its SELECT list and individual() builds its names
    // from separate calls, so both rely on the list coming out in the same order each time.
    return [] {
        // what the statement prints: no more, the rows are read whole
        QList<QPair<QString, QString>> c = {{QStringLiteral("m.ms_dno"), QStringLiteral("P_DNO")},
                                            {QStringLiteral("COALESCE(d.d_name_h, m.ms_name)"), QStringLiteral("D_NAME_H")}};
        // ALL_IPV, ALL_UPV and ALL_SPV each sum four p_dism_back columns under COALESCE, so a
        // member with no p_dism_back row gets 0 instead of null.
        for (const char *g : {"i", "u", "s"})
            c << qMakePair(QStringLiteral("COALESCE(w.p_%1pv, 0) + COALESCE(w.p_grp%1pv, 0) + COALESCE(w.p_m%1pv, 0) + COALESCE(w.p_mgrp%1pv, 0)")
                               .arg(QLatin1String(g)),
                           QStringLiteral("ALL_%1PV").arg(QLatin1String(g).toString().toUpper()));
        c << qMakePair(QStringLiteral("j.q_kname"), QStringLiteral("JICNAME"));
        // the commission items the statement shows
        for (const auto &slot : itemSlots())
            if (!slot.first.isEmpty())
                c << qMakePair(QStringLiteral("m.") + slot.first.toLower(), slot.first);
        for (const char *col : {"MS_HAP", "MS_SODUK", "MS_JUMIN", "MS_MINUS", "MS_PAY"})
            c << qMakePair(QStringLiteral("m.") + QLatin1String(col).toString().toLower(), QLatin1String(col).toString());
        c << qMakePair(QStringLiteral("d.d_cename"), QStringLiteral("D_CENAME"));
        return c;
    }();
}

// Names in the exact order of the SELECT list of individualEntriesStatement; RowMaker pairs them
// with the values by position.
const QStringList kEntryColumns = {QStringLiteral("SH_SNO"), QStringLiteral("SH_DNO"), QStringLiteral("D_NAME_H"), QStringLiteral("SH_AMT"),
                                   QStringLiteral("SH_GUBUN"), QStringLiteral("PAY_NAME"), QStringLiteral("SH_BV"), QStringLiteral("D_CENAME")};

} // namespace

Statement individualEntriesStatement(const Filter &f)
{
    Statement st;
    // The member subquery reuses the screen's filter, binding :PERIOD, :KIND and the optional
    // filter parameters into st.params. The entries' own period and kind are bound a second time
    // as :SHWEEK and :SHKIND, with the same values.
    const QString members = QStringLiteral("SELECT m.ms_dno FROM my_sudang m LEFT JOIN distribu d ON (m.ms_dno = d.d_no)") + conditions(f, st.params);
    st.params.insert(QStringLiteral(":SHWEEK"), f.period);
    st.params.insert(QStringLiteral(":SHKIND"), f.kind);
    // Entry codes whose first character is 'X' are excluded. Ordering by SH_SNO first keeps each
    // member's entries contiguous, which lets entryValues skip most hash lookups.
    st.sql = QStringLiteral("SELECT A.SH_SNO, A.SH_DNO, C.D_NAME_H, A.SH_AMT, A.SH_GUBUN, D.PAY_NAME, A.SH_BV, C.D_CENAME "
                            "FROM SU_HIS A LEFT JOIN DISTRIBU C ON (A.SH_DNO = C.D_NO) "
                            "LEFT JOIN PAY_NAME D ON (A.SH_GUBUN = D.PAY_CODE) "
                            "WHERE A.SH_WEEK = :SHWEEK AND A.SH_ISWEEK = :SHKIND AND SUBSTR(A.SH_GUBUN, 1, 1) <> 'X' "
                            "AND A.SH_SNO IN (")
        + members + QStringLiteral(") ORDER BY A.SH_SNO, A.SH_GUBUN, A.SH_SN");
    return st;
}

namespace {
QHash<QString, QList<QVariantList>> entryValues(const Connection &c, const Filter &f);

// A row as a map, its names put in in their sorted order (each at the end:
// no search through the names already there).
class RowMaker
{
public:
    // m_order holds the column indexes sorted by name; for example, names (P_DNO, D_NAME_H) give
    // order (1, 0).
    explicit RowMaker(const QStringList &names) : m_names(names)
    {
        for (int i = 0; i < names.size(); ++i)
            m_order << i;
        std::sort(m_order.begin(), m_order.end(), [&](int a, int b) { return names.at(a) < names.at(b); });
    }
    QVariantMap operator()(const QVariantList &values) const
    {
        QVariantMap r;
        // Keys are inserted in ascending order with the end as hint, so each one is appended
        // without a search. A value list shorter than the names leaves the remaining names out of
        // the map.
        for (int i : m_order)
            if (i < values.size())
                r.insert(r.cend(), m_names.at(i), values.at(i));
        return r;
    }

private:
    QStringList m_names;
    QList<int> m_order;
};
} // namespace

Statement individualRows(const Filter &f)
{
    QStringList select;
    for (const auto &[expr, name] : individualColumns())
        select << expr + QLatin1Char(' ') + name;
    Statement st;
    st.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + kJoins
        + QStringLiteral(" LEFT JOIN p_dism_back w ON (w.p_week = m.ms_day AND w.p_dno = m.ms_dno)") + conditions(f, st.params) + order(f, false);
    return st;
}

Individual individual(const Connection &c, const Filter &f)
{
    Individual out;
    QStringList names;
    for (const auto &col : individualColumns())
        names << col.second;
    const Statement rows = individualRows(f);
    // The values come back by position, and the names follow the same individualColumns order as
    // the select list, so RowMaker can pair them index by index.
    const RowMaker row(names);
    const QList<QVariantList> values = c.rowsKept(rows.sql, rows.params);
    out.rows.reserve(values.size());
    for (const QVariantList &v : values)
        out.rows << row(v);
    // The entries come from a second statement over the same filter. They are kept as raw lists
    // and become rows only through entryRows when printed.
    out.entryValues = entryValues(c, f);
    return out;
}

namespace {
QHash<QString, QList<QVariantList>> entryValues(const Connection &c, const Filter &f)
{
    QHash<QString, QList<QVariantList>> out;
    const Statement entries = individualEntriesStatement(f);
    // current points at the list of the member being filled, so consecutive rows of one member
    // skip the hash lookup. It is reassigned right after each out[key] insertion, and nothing else
    // inserts in between. If a member's rows were not contiguous, out[key] would return the
    // existing list, so the grouping by trimmed SH_SNO is still right.
    QList<QVariantList> *current = nullptr;
    QString currentKey;
    for (QVariantList &v : c.rowsKept(entries.sql, entries.params)) {
        const QString key = v.value(0).toString().trimmed();
        if (!current || key != currentKey) {
            current = &out[key];
            currentKey = key;
        }
        // Each row is moved out of the result instead of copied.
        current->append(std::move(v));
    }
    return out;
}
} // namespace

QList<QVariantMap> entryRows(const QList<QVariantList> &values)
{
    // Built once, on the first call, since the entry column names are fixed.
    static const RowMaker row(kEntryColumns);
    QList<QVariantMap> out;
    out.reserve(values.size());
    for (const QVariantList &v : values)
        out << row(v);
    return out;
}

Statement exportAll(const Filter &f)
{
    Statement st;
    // The quoted Korean aliases become the export headers. The address joins both parts through
    // COALESCE, so one missing part leaves it blank instead of making the whole address null.
    st.sql = u"SELECT m.ms_dno \"회원No\", m.ms_name \"회원명\", d.d_cename \"센터명\", m.ms_hap \"정산금액\", m.ms_soduk \"소득세\", "
               "m.ms_jumin \"주민세\", m.ms_pay \"실지급액\", t.b_org_code \"은행코드\", m.ms_bank \"은행명\", m.ms_bcode \"계좌번호\", "
               "m.ms_bname \"예금주\", s.su_jdate1 \"지급예정일\", d.d_idno \"주민번호\", "
               "COALESCE(d.d_addr1, '') || ' ' || COALESCE(d.d_addr2, '') \"주소\""_s
        + kJoins + QStringLiteral(" LEFT JOIN bank t ON (m.ms_bankcd = t.b_code)") + conditions(f, st.params) + order(f, true);
    return st;
}

Statement exportItems(const Filter &f)
{
    QString items;
    for (const auto &[column, name] : itemSlots())
        if (!column.isEmpty())
            items += QStringLiteral("m.%1 \"%2\", ").arg(column.toLower(), QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
    Statement st;
    st.sql = u"SELECT m.ms_dno \"회원No\", m.ms_name \"회원명\", "_s + items
        + u"m.ms_hap \"정산합계\", m.ms_soduk \"소득세\", m.ms_jumin \"주민세\", m.ms_minus \"세액합계\", m.ms_pay \"실지급액\", "
            "t.b_org_code \"은행코드\", m.ms_bank \"은행명\", m.ms_bcode \"계좌번호\", m.ms_bname \"예금주\", d.d_cename \"센터명\""_s
        + kJoins + QStringLiteral(" LEFT JOIN bank t ON (m.ms_bankcd = t.b_code)") + conditions(f, st.params) + order(f, true);
    return st;
}

// ---- the tax documents ------------------------------------------------------

QString workstationKey() { return (AppContext().UserNo + AppContext().LocalIp).left(30); }

int fillBuffer(Connection &c, const QString &key, const Filter &f)
{
    // The workstation's earlier rows are deleted first, so a refill replaces them rather than
    // adding to them.
    clearBuffer(c, key);
    Params p;
    const QString select = QStringLiteral("SELECT m.ms_day, m.ms_isweek, m.ms_dno") + kJoins + conditions(f, p) + order(f, true);
    QStringList keys;
    {
        QSqlQuery q = c.exec(select, p);
        while (q.next())
            keys << q.value(0).toString().trimmed() + q.value(1).toString().trimmed() + q.value(2).toString().trimmed();
    }
    // P_SN counts from 1 in the select's order. With no matching rows nothing is inserted and 0 is
    // returned.
    int sn = 0;
    for (const QString &k : keys)
        c.exec(QStringLiteral("INSERT INTO PRN_BUFFER (P_IP, P_SN, P_KEY) VALUES (:P_IP, :P_SN, :P_KEY)"),
               {{QStringLiteral(":P_IP"), key}, {QStringLiteral(":P_SN"), ++sn}, {QStringLiteral(":P_KEY"), k}});
    return sn;
}

void clearBuffer(Connection &c, const QString &key)
{
    c.exec(QStringLiteral("DELETE FROM PRN_BUFFER WHERE P_IP = :P_IP"), {{QStringLiteral(":P_IP"), key}});
}

namespace {
// The buffer joined back to the settlement rows by the parts of the key.
const QString kBuffered = QStringLiteral(
    " FROM PRN_BUFFER A JOIN MY_SUDANG M ON (M.MS_DAY = SUBSTR(A.P_KEY, 1, 8) AND M.MS_ISWEEK = SUBSTR(A.P_KEY, 9, 1) "
    "AND M.MS_DNO = SUBSTR(A.P_KEY, 10))"
    " LEFT JOIN SU_STATUS C ON (M.MS_DAY = C.SU_WEEK AND M.MS_ISWEEK = C.SU_ISWEEK)");
} // namespace

QList<QVariantMap> invoiceRows(const Connection &c, const QString &key)
{
    // Only MS_GJIK '1' rows. The field named SU_JDATE1 here carries the period's su_day2, while
    // withholdingRows reads su_jdate1 itself.
    return c.rows(QStringLiteral("SELECT A.P_SN, A.P_KEY P_KEY2, M.MS_DAY, M.MS_ISWEEK, M.MS_DNO, M.MS_NAME, M.MS_PAY, M.MS_HAP, "
                                 "B.C_CO_ID, B.C_CO_NAME, B.C_CO_CAP, B.C_CO_ADDR, B.C_CO_UPTAE, B.C_CO_JONG, M.MS_GJIK C_SEGUM, "
                                 "C.su_day2 SU_JDATE1")
                      + kBuffered
                      + QStringLiteral(" LEFT JOIN CENTER B ON (M.MS_CENTER = B.C_CODE) WHERE A.P_IP = :P_IP AND M.MS_GJIK = '1' ORDER BY A.P_SN"),
                  {{QStringLiteral(":P_IP"), key}});
}

QList<QVariantMap> withholdingRows(const Connection &c, const QString &key)
{
    // Only MS_GJIK '0' rows with MS_MINUS above 0. The ID number, name and address from B2 belong
    // to the DISTRIBU member named by the center's C_PNO, not to the settled member.
    return c.rows(QStringLiteral("SELECT A.P_SN, A.P_KEY P_KEY2, M.MS_DAY, M.MS_ISWEEK, M.MS_DNO, M.MS_NAME, M.MS_PAY, M.MS_SODUK, "
                                 "M.MS_JUMIN, M.MS_MINUS, M.MS_HAP, B2.D_IDNO, B2.D_NAME_H, "
                                 "COALESCE(B2.D_ADDR1, '') || ' ' || COALESCE(B2.D_ADDR2, '') D_ADDR, B1.C_CO_ID, B1.C_CO_NAME, "
                                 "B1.C_CO_CAP, B1.C_CO_ADDR, B1.C_CO_UPTAE, B1.C_CO_JONG, M.MS_GJIK C_SEGUM, C.SU_JDATE1")
                      + kBuffered
                      + QStringLiteral(" LEFT JOIN CENTER B1 ON (M.MS_CENTER = B1.C_CODE) LEFT JOIN DISTRIBU B2 ON (B1.C_PNO = B2.D_NO)"
                                       " WHERE A.P_IP = :P_IP AND M.MS_GJIK = '0' AND M.MS_MINUS > 0 ORDER BY A.P_SN"),
                  {{QStringLiteral(":P_IP"), key}});
}

QVariantMap company(const Connection &c)
{
    const QList<QVariantMap> rows = c.rows(QStringLiteral("SELECT MY_COM.*, COALESCE(MC_ADDR1, '') || ' ' || COALESCE(MC_ADDR2, '') MC_ADDR "
                                                          "FROM MY_COM WHERE MC_CODE = '0000'"));
    QVariantMap out;
    if (rows.isEmpty())
        return out;
    // Only the first row is used, and its keys are upper-cased, so callers read MC_ADDR and the
    // MY_COM columns in upper case whatever case the rows come back in.
    for (auto it = rows.first().cbegin(); it != rows.first().cend(); ++it)
        out.insert(it.key().toUpper(), it.value());
    return out;
}

InvoiceAmounts invoiceAmounts(double pay)
{
    InvoiceAmounts a;
    // llround rounds halves away from zero. For example, pay 1000 gives total 1000, vat 90
    // (1000/11 = 90.9, truncated) and supply 910. Pay 110000 gives vat 10000 and supply 100000.
    a.total = qint64(std::llround(pay));
    a.vat = a.total / 11; // C++ division truncates toward zero
    a.supply = a.total - a.vat;
    return a;
}

QStringList digitCells(qint64 value, int cells)
{
    // For example, 1234 over 6 cells gives two empty cells, then "1", "2", "3", "4". The minus
    // sign of a negative value takes a cell of its own.
    const QString digits = QString::number(value);
    if (digits.size() > cells)
        return {};
    QStringList out;
    for (int i = 0; i < cells - digits.size(); ++i)
        out << QString();
    for (QChar ch : digits)
        out << QString(ch);
    return out;
}

int blankCells(qint64 value, int cells)
{
    // Counts the same characters as digitCells, sign included: 1234 over 6 cells leaves 2, and a
    // 12-character amount over 11 cells gives -1.
    const int n = int(QString::number(value).size());
    return n > cells ? -1 : cells - n;
}

QStringList tooWide(const QList<QVariantMap> &invoices)
{
    QStringList out;
    for (const QVariantMap &r : invoices) {
        const InvoiceAmounts a = invoiceAmounts(r.value(QStringLiteral("MS_PAY")).toDouble());
        // Supply is checked against 11 cells and VAT against 10; the total itself is not checked.
        if (blankCells(a.supply, SupplyCells) < 0 || blankCells(a.vat, VatCells) < 0)
            out << QStringLiteral("%1(%2)").arg(r.value(QStringLiteral("MS_NAME")).toString().trimmed(),
                                                r.value(QStringLiteral("MS_DNO")).toString().trimmed());
    }
    return out;
}

} // namespace SettlementPrint
