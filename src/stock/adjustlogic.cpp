/*
 * Holds the data side of stock adjustments: the list query, the kind, reason and location code
 * lists, reading a document, checking it and writing it. A document is all TMODIFY rows sharing
 * one M_ONO; load turns them into a header taken from the first row plus one Line per row. write
 * runs inside the caller's transaction in a fixed order: for a modified document it calls
 * PR_MODDEL, then it inserts one row per line, then it calls PR_MODIN. save brackets write with
 * begin and commit and turns its exceptions into a Result. remove calls PR_MODDEL_PART for each
 * line in one transaction.
 */
#include "stock/adjustlogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "products/productrules.h"
#include "server/stockprocs.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace AdjustLogic {

namespace {
// A NULL column reads as an empty string; any other value is trimmed.
QString str(const QSqlQuery &q, const QString &col)
{
    const QVariant v = q.value(col);
    return v.isNull() ? QString() : v.toString().trimmed();
}
QString ymd(const QString &shown) { return Helpers::StripDateSeparators(shown); }
} // namespace

Statement list(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    // Kind and reason names come from the code table groups 04 and 08. LOC_NM and M_GRADENM turn
    // the Y and B flags into labels and are blank otherwise.
    SearchSpec spec(u"SELECT 'N' SEL_DATA, A.*, B.Q_KNAME M_GUBUNNM, C.C_NAME, D.Q_KNAME M_REASONNM, "
                      "CASE WHEN A.M_VIRTUAL = 'Y' THEN '가상' ELSE '' END LOC_NM, "
                      "CASE WHEN A.M_GRADE = 'B' THEN '불량' ELSE '' END M_GRADENM, "_s
                    + StyledProductName::expression(u"E"_s, u"G_NAME"_s, u"M_GNAME_F"_s)
                    + u" FROM TMODIFY A LEFT JOIN TETCCOD B ON (B.Q_GCODE = '04' AND A.M_GUBUN = B.Q_CODE) "
                        "LEFT JOIN CENTER C ON (A.M_CENTER = C.C_CODE) "
                        "LEFT JOIN TETCCOD D ON (D.Q_GCODE = '08' AND A.M_REASON = D.Q_CODE) "
                        "LEFT JOIN SSMOT E ON (A.M_GCODE = E.G_PCODE)"_s
                    + StyledProductName::joins(u"A"_s, u"M_GCODE"_s, u"M_TYPE1"_s, u"M_TYPE2"_s));
    spec.criterion(u"edt_SDate1"_s, u"A.M_DATE"_s, Match::From)
        .criterion(u"edt_SDate2"_s, u"A.M_DATE"_s, Match::To)
        .criterion(u"edt_ONO"_s, u"A.M_ONO"_s, Match::Contains)
        .criterion(u"edt_GoodName"_s, u"E.G_NAME"_s, Match::Contains)
        .criterion(u"edt_GoodCode"_s, u"A.M_GCODE"_s, Match::Equals)
        .criterion(u"cb_Center"_s, u"A.M_CENTER"_s, Match::Equals)
        .criterion(u"cb_Gubun"_s, u"A.M_GUBUN"_s, Match::Equals)
        .criterion(u"cb_Reason"_s, u"A.M_REASON"_s, Match::Equals)
        .scopeCenter(u"A.M_CENTER"_s)
        .sorts(u"cb_Sort"_s, {{u"1"_s, u"A.M_DATE DESC, A.M_ONO, A.M_SERIALNO"_s},
                              {u"2"_s, u"E.G_NAME, A.M_GCODE, A.M_DATE DESC, A.M_ONO, A.M_SERIALNO"_s}});
    return spec.build(values, d, scope);
}

namespace {
// The codes of a group; `first` (e.g. "전체") before them with an empty key.
CodeList group(const Connection &c, const char *sql, const QString &first)
{
    // A null `first` adds nothing. Any other `first`, even an empty one, is prepended with an
    // empty key.
    CodeList l = CodeLists::fromQuery(c, QString::fromUtf8(sql));
    if (!first.isNull()) {
        l.items.prepend(first);
        l.keys.prepend(QString());
    }
    return l;
}
} // namespace

CodeList kinds(const Connection &c, const QString &first)
{
    return group(c, "SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '04' ORDER BY Q_CODE", first);
}

CodeList reasons(const Connection &c, const QString &first)
{
    return group(c, "SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '08' ORDER BY Q_CODE", first);
}

// Own stock has an empty key and virtual stock has "Y". load falls back to the first key, own
// stock, when the stored value is neither.
CodeList locations() { return CodeList::fixed({"자체재고", "가상재고"}, {"", "Y"}); }

const FieldSet &fields()
{
    static const FieldSet f(u"TMODIFY"_s, {Field::code(u"M_ONO"_s, u"조정No"_s), Field::date(u"M_DATE"_s, u"조정일자"_s),
                                           Field::code(u"M_CENTER"_s, u"센 터 명"_s), Field::code(u"M_GUBUN"_s, u"조정구분"_s),
                                           Field::code(u"M_REASON"_s, u"조정사유"_s), Field::code(u"M_VIRTUAL"_s, u"상품위치"_s),
                                           Field::text(u"M_RMK"_s, u"비고사항"_s)});
    return f;
}

// Runs one query row per line, ordered by serial. If there are no rows the header stays empty,
// which callers take to mean that the document does not exist.
Doc load(const Connection &c, const QString &no)
{
    Doc d;
    QSqlQuery q = c.exec(u"SELECT A.*, E.G_NAME M_GNAME, CC.PS_NAME M_TYPE1NM, DD.PS_NAME M_TYPE2NM FROM TMODIFY A "
                           "LEFT JOIN SSMOT E ON (A.M_GCODE = E.G_PCODE) "
                           "LEFT JOIN SSMOT_ST CC ON (CC.PS_STGRP = '1' AND A.M_GCODE = CC.PS_PCODE AND A.M_TYPE1 = CC.PS_CODE) "
                           "LEFT JOIN SSMOT_ST DD ON (DD.PS_STGRP = '2' AND A.M_GCODE = DD.PS_PCODE AND A.M_TYPE2 = DD.PS_CODE) "
                           "WHERE A.M_ONO = :CD ORDER BY A.M_SERIALNO"_s,
                         {{u":CD"_s, no}});
    while (q.next()) {
        // The header fields are the same on every row, so only the first row is read into the
        // header.
        if (d.header.isEmpty()) {
            d.header = fields().read(q.record());
            if (!locations().keys.contains(d.header.value(u"M_VIRTUAL"_s).toString()))
                d.header.insert(u"M_VIRTUAL"_s, locations().keys.first());
        }
        Line l;
        l.serial = q.value(u"M_SERIALNO"_s).toInt();
        l.origin = u"9"_s;
        l.code = str(q, u"M_GCODE"_s);
        l.name = str(q, u"M_GNAME"_s);
        l.type1 = str(q, u"M_TYPE1"_s);
        l.type2 = str(q, u"M_TYPE2"_s);
        l.type1Name = str(q, u"M_TYPE1NM"_s);
        l.type2Name = str(q, u"M_TYPE2NM"_s);
        l.grade = str(q, u"M_GRADE"_s);
        l.vatyn = str(q, u"M_VATYN"_s);
        l.delicheck = str(q, u"M_DELICHECK"_s);
        l.qty = q.value(u"M_QTY"_s).toLongLong();
        // Stored lines count as having a typed quantity, and they carry IN_USER, so write keeps
        // their original input user and date.
        l.typed = true;
        l.price = q.value(u"M_PRICE"_s).toDouble();
        l.amount = q.value(u"M_AMOUNT"_s).toDouble();
        for (int i = 0; i < 5; ++i)
            l.prices[i] = q.value(u"M_PRICE%1"_s.arg(i + 1)).toDouble();
        l.basis = u"2"_s;
        l.inWhere = str(q, u"IN_WHERE"_s);
        l.inUser = str(q, u"IN_USER"_s);
        l.inDate = q.value(u"IN_DATE"_s);
        d.lines << l;
    }
    return d;
}

// The date comes in as yyyyMMdd, and mid(2, 6) yields yyMMdd. With a next number of 7 the result
// is "J" + yyMMdd + "0007". This call passes false; write passes true.
QString previewNumber(const Connection &c, const QString &date)
{
    const QString day = date.mid(2, 6);
    return u"J"_s + day + Helpers::ZeroPad(Services::NextVoucherNo(c, u"JJ"_s, day, false), 4);
}

// Kind 01 never gets grade B. Kinds 11 and 21 always get B. Any other kind gets B only when the
// line is ticked defective; for example kind "05" with the tick gives "B", and kind "05" without
// it gives an empty grade.
QString gradeOf(const QString &kind, bool tickedDefective)
{
    if (kind == QLatin1String("01"))
        return {};
    return tickedDefective || kind == QLatin1String("11") || kind == QLatin1String("21") ? u"B"_s : QString();
}

Line newLine(const QList<Line> &above)
{
    Line l = MoveEdit::newLine(MoveLogic::Side::Return, above, QString(), u"2"_s);
    return l;
}

// Stops at the first refusal and returns a one-element list. An empty result means the document
// passed. The column "LINES" points at the grid rather than at a header field.
Checks check(const Doc &d)
{
    Checks out;
    const Record &h = d.header;
    // Returns the list itself, so each test can refuse and return in one statement.
    auto refuse = [&](const QString &text, const QString &column) {
        out << Check::refuse(text, column);
        return out;
    };
    if (h.value(u"M_CENTER"_s).toString().trimmed().isEmpty())
        return refuse(u"센터을 선택하세요."_s, u"M_CENTER"_s);
    if (h.value(u"M_GUBUN"_s).toString().trimmed().isEmpty())
        return refuse(u"조정구분을 선택하세요."_s, u"M_GUBUN"_s);
    // Only the first line is required to hold a product code.
    if (d.lines.isEmpty() || d.lines.first().code.isEmpty())
        return refuse(u"상품을 입력하세요."_s, u"LINES"_s);
    if (h.value(u"M_CENTER"_s).toString() == QLatin1String("1000") && h.value(u"M_VIRTUAL"_s).toString() == QLatin1String("Y"))
        return refuse(u"본사에서는 상품위치를 가상을 선택할 수 없습니다."_s, u"M_VIRTUAL"_s);
    if (!QDate::fromString(ymd(h.value(u"M_DATE"_s).toString()), u"yyyyMMdd"_s).isValid())
        return refuse(u"조정일자를 정확히 입력하세요."_s, u"M_DATE"_s);
    const Checks format = fields().formatChecks(h);
    if (!format.isEmpty())
        return format;
    // Lines without a code are ignored; any line with a code needs a nonzero quantity that was
    // actually typed.
    for (const Line &l : d.lines)
        if (!l.code.isEmpty() && (l.qty == 0 || !l.typed))
            return refuse(u"수량을 정확히 입력하세요.\r\n[No %1 %2]"_s.arg(l.serial).arg(l.name), u"LINES"_s);
    return out;
}

// Throws instead of returning errors. DbError is wrapped as StepFailed with a stage prefix, and a
// procedure's refusal becomes ProcedureFailed. Returns the number the rows were written under.
QString write(Connection &c, const Doc &d, bool isNew, const QString &user)
{
    const Record &h = d.header;
    const QString date = ymd(h.value(u"M_DATE"_s).toString());
    QString no = h.value(u"M_ONO"_s).toString().trimmed();
    try {
        if (!isNew) {
            // A modified document goes through PR_MODDEL first, before its lines are inserted
            // again under the same number.
            const Procedures::Outcome o = Procedures::PR_MODDEL(c, no);
            if (!o.ok())
                throw ProcedureFailed(u"프로시져실행 실패"_s + (o.reason.isEmpty() ? QString() : u"\r\n"_s + o.reason));
        }
    } catch (const StepFailed &) {
        throw;
    } catch (const ProcedureFailed &) {
        throw;
    } catch (const DbError &e) {
        throw StepFailed(u"실패"_s, e);
    }
    try {
        if (isNew) {
            // the date's number, reserved with the save: a failed save gives it back
            const QString day = date.mid(2, 6);
            // Takes numbers until one is not yet used in TMODIFY, so an existing document number
            // is never reused.
            for (;;) {
                const int n = Services::NextVoucherNo(c, u"JJ"_s, day, true);
                no = u"J"_s + day + Helpers::ZeroPad(n, 4);
                if (c.scalar(u"SELECT COUNT(*) FROM TMODIFY WHERE M_ONO = :O"_s, {{u":O"_s, no}}).toInt() == 0)
                    break;
            }
        }
        const QString kind = h.value(u"M_GUBUN"_s).toString();
        const QString now = c.dialect().now();
        // Lines without a code or a name, such as the blank entry row, are not stored.
        for (const Line &l : d.lines) {
            if (l.code.isEmpty() || l.name.isEmpty())
                continue;
            // A line that has an input user came from the database, so its original input user and
            // date are written back. New lines get the current user and the current time.
            const bool kept = !l.inUser.isEmpty();
            // M_ONOSN is the number followed by a three-digit serial; serial 5 gives the number
            // plus "005". The amount is recomputed here as price × quantity, so 1500 × 3 stores
            // 4500 whatever the grid showed.
            Params p{{u":M_ONO"_s, no},
                     {u":M_SERIALNO"_s, l.serial},
                     {u":M_ONOSN"_s, no + Helpers::ZeroPad(l.serial, 3)},
                     {u":M_DATE"_s, date},
                     {u":M_GUBUN"_s, kind},
                     {u":M_VIRTUAL"_s, h.value(u"M_VIRTUAL"_s).toString()},
                     {u":M_REASON"_s, h.value(u"M_REASON"_s).toString()},
                     {u":M_CENTER"_s, h.value(u"M_CENTER"_s).toString()},
                     {u":M_GCODE"_s, l.code},
                     {u":M_TYPE1"_s, l.type1},
                     {u":M_TYPE2"_s, l.type2},
                     {u":M_GRADE"_s, gradeOf(kind, l.grade == QLatin1String("B"))},
                     {u":M_QTY"_s, l.qty},
                     {u":M_PRICE"_s, l.price},
                     {u":M_AMOUNT"_s, l.price * double(l.qty)},
                     {u":M_VATYN"_s, l.vatyn},
                     {u":M_DELICHECK"_s, l.delicheck},
                     {u":M_RMK"_s, h.value(u"M_RMK"_s).toString()},
                     {u":IN_WHERE"_s, l.inWhere},
                     {u":IN_USER"_s, kept ? l.inUser : user},
                     {u":UP_USER"_s, user}};
            for (int i = 0; i < 5; ++i)
                p.insert(u":M_PRICE%1"_s.arg(i + 1), l.prices[i]);
            // The dialect's current-time expression is spliced into the SQL text as it stands.
            // Kept lines replace it with a placeholder bound to their old input date.
            QString inDate = now;
            if (kept) {
                p.insert(u":IN_DATE"_s, l.inDate);
                inDate = u":IN_DATE"_s;
            }
            c.execKept(u"INSERT INTO TMODIFY (M_ONO, M_SERIALNO, M_ONOSN, M_DATE, M_GUBUN, M_VIRTUAL, M_REASON, M_CENTER, M_GCODE, "
                         "M_TYPE1, M_TYPE2, M_GRADE, M_QTY, M_PRICE, M_AMOUNT, M_PRICE1, M_PRICE2, M_PRICE3, M_PRICE4, M_PRICE5, "
                         "M_VATYN, M_DELICHECK, M_RMK, IN_WHERE, IN_USER, IN_DATE, UP_USER, UP_DATE) VALUES (:M_ONO, :M_SERIALNO, "
                         ":M_ONOSN, :M_DATE, :M_GUBUN, :M_VIRTUAL, :M_REASON, :M_CENTER, :M_GCODE, :M_TYPE1, :M_TYPE2, :M_GRADE, "
                         ":M_QTY, :M_PRICE, :M_AMOUNT, :M_PRICE1, :M_PRICE2, :M_PRICE3, :M_PRICE4, :M_PRICE5, :M_VATYN, "
                         ":M_DELICHECK, :M_RMK, :IN_WHERE, :IN_USER, %1, :UP_USER, %2)"_s
                           .arg(inDate, now),
                       p);
        }
    } catch (const DbError &e) {
        throw StepFailed(isNew ? u"등록 실패"_s : u"수정 실패"_s, e);
    }
    try {
        // PR_MODIN runs once, after every line is inserted. A failure carries the procedure's
        // reason, when it gives one, on a second line.
        const Procedures::Outcome o = Procedures::PR_MODIN(c, no);
        if (!o.ok())
            throw ProcedureFailed(u"프로시져실행 실패"_s + (o.reason.isEmpty() ? QString() : u"\r\n"_s + o.reason));
    } catch (const ProcedureFailed &) {
        throw;
    } catch (const DbError &e) {
        throw StepFailed(u"실패"_s, e);
    }
    return no;
}

// The number is written out only after a successful commit, and `no` may be null. A procedure
// refusal rolls back and comes back as a Warning with its own text. Database failures are handed
// to MoveLogic::failed with their stage prefix.
Result save(Connection &c, const Doc &d, bool isNew, const QString &user, QString *no)
{
    try {
        c.begin();
        const QString saved = write(c, d, isNew, user);
        c.commit();
        if (no)
            *no = saved;
    } catch (const ProcedureFailed &e) {
        c.rollback();
        return {false, e.text(), Result::Icon::Warning};
    } catch (const StepFailed &e) {
        return MoveLogic::failed(c, e.prefix(), e);
    } catch (const DbError &e) {
        return MoveLogic::failed(c, isNew ? u"등록 실패"_s : u"수정 실패"_s, e);
    }
    return {true, isNew ? u"자료가 등록되었습니다."_s : u"자료가 수정되었습니다."_s, Result::Icon::Info};
}

// All lines are removed in one transaction. The first refusal returns MoveLogic::procedureFailed's
// result without committing, and the lines after it are not attempted.
Result remove(Connection &c, const QList<LineRef> &lines)
{
    try {
        c.begin();
        for (const LineRef &l : lines) {
            const Procedures::Outcome out = Procedures::PR_MODDEL_PART(c, l.no, l.serial);
            if (!out.ok())
                return MoveLogic::procedureFailed(c, out);
        }
        c.commit();
    } catch (const DbError &e) {
        return MoveLogic::failed(c, u"실패"_s, e);
    }
    return {true, u"선택하신 자료가 삭제되었습니다."_s, Result::Icon::Info};
}

} // namespace AdjustLogic
