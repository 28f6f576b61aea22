/*
 * Imports carriers' waybill numbers from a spreadsheet into DELIVERY_NO. carriers lists the active
 * carriers. layout reads, and storeLayout rewrites, a carrier's first data row and the columns
 * holding the line cell and the waybill number. rowsOf turns the sheet into text rows with time
 * cells formatted. check validates each row, then asks the database in chunks which lines exist
 * and which boxes are already registered, and write inserts the accepted entries. report's text
 * states that nothing was registered.
 */
#include "delivery/waybillimport.h"
#include "delivery/waybilllogic.h"

#include "core/cp949.h"
#include "core/fieldset.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

namespace WaybillImport {

namespace {

// Runs `sql` (with "%1" for a list of bound keys) over `keys` in chunks;
// hands each row to `row`.
void inChunks(const Connection &c, const QString &sql, const QStringList &keys, const Params &fixed,
              const std::function<void(const QVariantList &)> &row)
{
    // 500 keys per statement. Names restart at :K0 in each chunk, so 1200 keys run as 500, 500 and
    // 200, the last with :K0 to :K199.
    const int chunk = 500;
    for (int at = 0; at < keys.size(); at += chunk) {
        Params p = fixed;
        QStringList names;
        // qMin stops the last chunk at the end of the list.
        for (int i = at; i < qMin(int(keys.size()), at + chunk); ++i) {
            const QString name = u":K%1"_s.arg(i - at);
            names << name;
            p.insert(name, keys.at(i));
        }
        // kept: every full chunk runs the same statement
        for (const QVariantList &r : c.rowsKept(sql.arg(names.join(u", "_s)), p))
            row(r);
    }
}
} // namespace

// The first-row value comes from the carrier's E_CELL 0 row; a missing row or a value below 1
// gives 1.
QList<Carrier> carriers(const Connection &c)
{
    QList<Carrier> out;
    QSqlQuery q = c.exec(u"SELECT A.T_CODE, A.T_TECNAME, B.E_CELL_NUM FROM DELIVERY A LEFT JOIN EXCEL_FORM B ON (A.T_CODE = B.E_NAME "
                           "AND B.E_CELL = 0) WHERE A.T_YN = 'Y' ORDER BY A.T_CODE"_s);
    while (q.next())
        out << Carrier{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).isNull() ? 1 : qMax(1, q.value(2).toInt())};
    return out;
}

Layout layout(const Connection &c, const QString &carrier)
{
    Layout l;
    bool row0 = false;
    // Ordered by E_CELL, so row 0 is read first and its reset of both columns to 0 comes before
    // rows 1 and 2 set them.
    QSqlQuery q = c.exec(u"SELECT E_CELL, E_CELL_NUM FROM EXCEL_FORM WHERE E_NAME = :E_NAME ORDER BY E_CELL"_s, {{u":E_NAME"_s, carrier}});
    while (q.next()) {
        const int cell = q.value(0).toInt(), num = q.value(1).toInt();
        if (cell == 0) {
            row0 = true;
            l.firstRow = qMax(1, num);
            l.lineColumn = l.numberColumn = 0;
        } else if (cell == 1) {
            l.lineColumn = num;
        } else if (cell == 2) {
            l.numberColumn = num;
        }
    }
    // stored is true only when row 0 exists; without it firstRow keeps Layout's default.
    l.stored = row0;
    return l;
}

QString storeLayout(Connection &c, const QString &carrier, const Layout &l)
{
    try {
        // The delete and the three inserts share one transaction, so a failure leaves the old
        // layout in place. The DbError's text is returned, and an empty string means success.
        inTransaction(c, [&] {
            c.exec(u"DELETE FROM EXCEL_FORM WHERE E_NAME = :E_NAME"_s, {{u":E_NAME"_s, carrier}});
            for (const auto &[cell, num] : {std::pair{0, l.firstRow}, std::pair{1, l.lineColumn}, std::pair{2, l.numberColumn}})
                c.exec(u"INSERT INTO EXCEL_FORM (E_NAME, E_CELL, E_CELL_NUM) VALUES (:E_NAME, :E_CELL, :E_CELL_NUM)"_s,
                       {{u":E_NAME"_s, carrier}, {u":E_CELL"_s, cell}, {u":E_CELL_NUM"_s, num}});
        });
    } catch (const DbError &e) {
        return e.text();
    }
    return {};
}

QList<int> timeColumns(const QString &carrier)
{
    // 1-based column numbers per carrier code; an unknown carrier gets an empty list, so none of
    // its cells are treated as times.
    static const QHash<QString, QList<int>> byCarrier{{u"0001"_s, {9, 16, 17, 18}}, {u"0002"_s, {5}}, {u"0003"_s, {3, 4, 5}},
                                                      {u"0004"_s, {13}},           {u"0005"_s, {15}}};
    return byCarrier.value(carrier);
}

// A number cell counts as a fraction of a day: 0.75 gives 64800 seconds, shown as "18:00". The
// modulo turns a value that rounds to 86400 into "00:00".
QString timeText(const SheetCell &cell)
{
    if (!cell.isNumber)
        return cell.text;
    // to the second first, so that 08:29:59.99 shows as 08:30
    const qint64 seconds = qint64(std::llround((cell.number - std::floor(cell.number)) * 86400.0)) % 86400;
    return u"%1:%2"_s.arg(seconds / 3600, 2, 10, QLatin1Char('0')).arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'));
}

// Rows and columns are 1-based. A missing cell becomes an empty string, so every row has
// columnCount entries. Rows above firstRow keep their raw text.
QList<QStringList> rowsOf(const Sheet &sheet, const QString &carrier, int firstRow)
{
    const QList<int> times = timeColumns(carrier);
    const int cols = sheet.columnCount();
    QList<QStringList> out;
    out.reserve(sheet.rows.size());
    for (int r = 1; r <= sheet.rows.size(); ++r) {
        QStringList row;
        row.reserve(cols);
        for (int col = 1; col <= cols; ++col) {
            const SheetCell *cell = sheet.cell(r, col);
            if (!cell)
                row << QString();
            else if (r >= firstRow && times.contains(col) && !cell->text.isEmpty())
                row << timeText(*cell);
            else
                row << cell->text;
        }
        out << row;
    }
    return out;
}

Checked check(const Connection &c, const QList<QStringList> &rows, const Layout &l, const QSet<int> &ignored, const QString &center)
{
    Checked out;
    // Columns are 1-based; column 0 or one past the row's end yields an empty string, which then
    // fails the checks below.
    auto cellOf = [](const QStringList &row, int column) { return column >= 1 && column <= row.size() ? row.at(column - 1).trimmed() : QString(); };
    const QString numberLabel = u"송장번호"_s;
    QHash<QPair<QString, int>, int> seen; // line and box -> sheet row
    QList<Entry> candidates;
    // Starts at firstRow, treating anything below 1 as row 1.
    for (int i = qMax(1, l.firstRow) - 1; i < rows.size(); ++i) {
        const int sheetRow = i + 1;
        const QStringList &row = rows.at(i);
        // Ignored rows and blank rows are skipped without a refusal.
        if (ignored.contains(sheetRow) || std::all_of(row.cbegin(), row.cend(), [](const QString &t) { return t.trimmed().isEmpty(); }))
            continue;
        const QString cell = cellOf(row, l.lineColumn), number = cellOf(row, l.numberColumn);
        auto refuse = [&](const QString &why) { out.refusals << Refusal{sheetRow, cell, why}; };
        // The cell needs at least 19 characters. The line is characters 2 to 15 and the box is
        // characters 17 to 19; characters 1 and 16 are skipped. For a 19-character cell ending in
        // "007" the box is 7.
        if (cell.size() < 19) {
            refuse(u"출고No가 짧습니다."_s);
            continue;
        }
        const QString line = cell.mid(1, 14), boxText = cell.mid(16, 3);
        // Only ASCII digits pass, so full-width digits, which isDigit accepts, are refused. "000"
        // gives 0 and is refused by the range check.
        bool digits = boxText.size() == 3 && std::all_of(boxText.cbegin(), boxText.cend(), [](QChar ch) { return ch.isDigit() && ch.unicode() < 128; });
        const int box = digits ? boxText.toInt() : 0;
        if (box < 1 || box > 999) {
            refuse(u"박스번호가 올바르지 않습니다."_s);
            continue;
        }
        if (number.isEmpty()) {
            refuse(u"송장번호가 없습니다."_s);
            continue;
        }
        if (WaybillLogic::numberHasControlCharacters(number)) {
            refuse(numberLabel + u"에 입력할 수 없는 문자가 있습니다."_s);
            continue;
        }
        // digits and letters fit as they are; anything else is measured in CP949
        const bool plain = number.size() <= 20 && std::all_of(number.cbegin(), number.cend(), [](QChar ch) { return ch.unicode() >= 32 && ch.unicode() < 127; });
        // An empty message from fitMessage means the number fits 20 in CP949.
        if (!plain) {
            if (const QString fit = Cp949::fitMessage(numberLabel, number, 20); !fit.isEmpty()) {
                refuse(fit);
                continue;
            }
        }
        const QPair<QString, int> key{line, box};
        // A repeated line and box is refused with the sheet row of its first occurrence; only that
        // first one goes on.
        if (const auto at = seen.constFind(key); at != seen.cend()) {
            refuse(u"%1행과 같은 출고No입니다."_s.arg(at.value()));
            continue;
        }
        seen.insert(key, sheetRow);
        candidates << Entry{sheetRow, line, box, number};
    }
    // what the database says about the lines, in a few statements
    QStringList lines;
    QSet<QString> listed;
    listed.reserve(candidates.size());
    // Each line is queried once, in the order it first appears.
    for (const Entry &e : candidates)
        if (!listed.contains(e.line)) {
            listed.insert(e.line);
            lines << e.line;
        }
    QSet<QString> known;
    QSet<QPair<QString, int>> registered;
    known.reserve(lines.size());
    Params fixed;
    QString centerCondition;
    // With no center given, lines of every center count as known.
    if (!center.isEmpty()) {
        fixed.insert(u":C"_s, center);
        centerCondition = u" AND H.E_CENTER = :C"_s;
    }
    // known collects the lines that exist in TORDERD, joined to their header to apply the center.
    inChunks(c, u"SELECT D.E_ONOSN FROM TORDERD D JOIN TORDERH H ON (H.E_ONO = D.E_ONO) WHERE D.E_ONOSN IN (%1)"_s + centerCondition, lines,
             fixed, [&](const QVariantList &r) { known.insert(r.value(0).toString().trimmed()); });
    // only the boxes the sheet names (a line's other boxes are no matter)
    QSet<int> boxNumbers;
    for (const Entry &e : candidates)
        boxNumbers.insert(e.box);
    Params boxParams;
    QStringList boxNames;
    // The box names :B<n> cannot clash with the chunks' :K names, and every chunk binds all of
    // them.
    for (int b : std::as_const(boxNumbers)) {
        boxNames << u":B%1"_s.arg(b);
        boxParams.insert(boxNames.last(), b);
    }
    // The result can hold a box number that belongs to another candidate's line, so registration
    // is tested below by the exact line and box pair.
    inChunks(c, u"SELECT T_ONOSN, T_BOXSU FROM DELIVERY_NO WHERE T_ONOSN IN (%1) AND T_BOXSU IN ("_s + boxNames.join(u", "_s) + u")"_s, lines,
             boxParams,
             [&](const QVariantList &r) { registered.insert({r.value(0).toString().trimmed(), r.value(1).toInt()}); });
    // A missing line is reported before an already registered box; only rows passing both checks
    // become entries.
    for (const Entry &e : candidates) {
        if (!known.contains(e.line))
            out.refusals << Refusal{e.sheetRow, rows.at(e.sheetRow - 1).value(l.lineColumn - 1).trimmed(), u"출고내역이 없습니다."_s};
        else if (registered.contains({e.line, e.box}))
            out.refusals << Refusal{e.sheetRow, rows.at(e.sheetRow - 1).value(l.lineColumn - 1).trimmed(), u"이미 등록된 박스입니다."_s};
        else
            out.entries << e;
    }
    // Sorted because the database refusals are appended after the format refusals; afterwards the
    // report reads in sheet order.
    std::sort(out.refusals.begin(), out.refusals.end(), [](const Refusal &a, const Refusal &b) { return a.sheetRow < b.sheetRow; });
    return out;
}

QString report(const QList<Refusal> &refusals)
{
    // The first line is fixed; each refusal follows as "row [cell] reason", joined with CRLF.
    QStringList lines{u"등록할 수 없는 행이 있어 아무것도 등록하지 않았습니다."_s};
    for (const Refusal &r : refusals)
        lines << u"%1행 [%2] %3"_s.arg(r.sheetRow).arg(r.cell, r.reason);
    return lines.join(u"\r\n"_s);
}

void write(Connection &c, const QString &carrier, const QList<Entry> &entries)
{
    // Each insert runs through execKept with the same statement. The first DbError ends the loop
    // and is rethrown as StepFailed with 등록 실패.
    try {
        for (const Entry &e : entries)
            c.execKept(u"INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) VALUES (:T_ONOSN, :T_BOXSU, :T_CODE, :T_DELINO)"_s,
                       {{u":T_ONOSN"_s, e.line}, {u":T_BOXSU"_s, e.box}, {u":T_CODE"_s, carrier}, {u":T_DELINO"_s, e.number}});
    } catch (const DbError &e) {
        throw StepFailed(u"등록 실패"_s, e);
    }
}

} // namespace WaybillImport
