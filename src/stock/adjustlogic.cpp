#include "stock/adjustlogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "products/productrules.h"
#include "server/stockprocs.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace AdjustLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString str(const QSqlQuery &q, const QString &col)
{
    const QVariant v = q.value(col);
    return v.isNull() ? QString() : v.toString().trimmed();
}
QString ymd(const QString &shown) { return Helpers::StripDateSeparators(shown); }
} // namespace

Statement list(const CriteriaValues &values, const Dialect &d, const UserScope &scope)
{
    SearchSpec spec(s("SELECT 'N' SEL_DATA, A.*, B.Q_KNAME M_GUBUNNM, C.C_NAME, D.Q_KNAME M_REASONNM, "
                      "CASE WHEN A.M_VIRTUAL = 'Y' THEN '가상' ELSE '' END LOC_NM, "
                      "CASE WHEN A.M_GRADE = 'B' THEN '불량' ELSE '' END M_GRADENM, ")
                    + StyledProductName::expression(s("E"), s("G_NAME"), s("M_GNAME_F"))
                    + s(" FROM TMODIFY A LEFT JOIN TETCCOD B ON (B.Q_GCODE = '04' AND A.M_GUBUN = B.Q_CODE) "
                        "LEFT JOIN CENTER C ON (A.M_CENTER = C.C_CODE) "
                        "LEFT JOIN TETCCOD D ON (D.Q_GCODE = '08' AND A.M_REASON = D.Q_CODE) "
                        "LEFT JOIN SSMOT E ON (A.M_GCODE = E.G_PCODE)")
                    + StyledProductName::joins(s("A"), s("M_GCODE"), s("M_TYPE1"), s("M_TYPE2")));
    spec.criterion(s("edt_SDate1"), s("A.M_DATE"), Match::From)
        .criterion(s("edt_SDate2"), s("A.M_DATE"), Match::To)
        .criterion(s("edt_ONO"), s("A.M_ONO"), Match::Contains)
        .criterion(s("edt_GoodName"), s("E.G_NAME"), Match::Contains)
        .criterion(s("edt_GoodCode"), s("A.M_GCODE"), Match::Equals)
        .criterion(s("cb_Center"), s("A.M_CENTER"), Match::Equals)
        .criterion(s("cb_Gubun"), s("A.M_GUBUN"), Match::Equals)
        .criterion(s("cb_Reason"), s("A.M_REASON"), Match::Equals)
        .scopeCenter(s("A.M_CENTER"))
        .sorts(s("cb_Sort"), {{s("1"), s("A.M_DATE DESC, A.M_ONO, A.M_SERIALNO")},
                              {s("2"), s("E.G_NAME, A.M_GCODE, A.M_DATE DESC, A.M_ONO, A.M_SERIALNO")}});
    return spec.build(values, d, scope);
}

namespace {
// The codes of a group; `first` (e.g. "전체") before them with an empty key.
CodeList group(const Connection &c, const char *sql, const QString &first)
{
    CodeList l = CodeLists::fromQuery(c, s(sql));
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

CodeList locations() { return CodeList::fixed({"자체재고", "가상재고"}, {"", "Y"}); }

const FieldSet &fields()
{
    static const FieldSet f(s("TMODIFY"), {Field::code(s("M_ONO"), s("조정No")), Field::date(s("M_DATE"), s("조정일자")),
                                           Field::code(s("M_CENTER"), s("센 터 명")), Field::code(s("M_GUBUN"), s("조정구분")),
                                           Field::code(s("M_REASON"), s("조정사유")), Field::code(s("M_VIRTUAL"), s("상품위치")),
                                           Field::text(s("M_RMK"), s("비고사항"))});
    return f;
}

Doc load(const Connection &c, const QString &no)
{
    Doc d;
    QSqlQuery q = c.exec(s("SELECT A.*, E.G_NAME M_GNAME, CC.PS_NAME M_TYPE1NM, DD.PS_NAME M_TYPE2NM FROM TMODIFY A "
                           "LEFT JOIN SSMOT E ON (A.M_GCODE = E.G_PCODE) "
                           "LEFT JOIN SSMOT_ST CC ON (CC.PS_STGRP = '1' AND A.M_GCODE = CC.PS_PCODE AND A.M_TYPE1 = CC.PS_CODE) "
                           "LEFT JOIN SSMOT_ST DD ON (DD.PS_STGRP = '2' AND A.M_GCODE = DD.PS_PCODE AND A.M_TYPE2 = DD.PS_CODE) "
                           "WHERE A.M_ONO = :CD ORDER BY A.M_SERIALNO"),
                         {{s(":CD"), no}});
    while (q.next()) {
        if (d.header.isEmpty()) {
            d.header = fields().read(q.record());
            if (!locations().keys.contains(d.header.value(s("M_VIRTUAL")).toString()))
                d.header.insert(s("M_VIRTUAL"), locations().keys.first());
        }
        Line l;
        l.serial = q.value(s("M_SERIALNO")).toInt();
        l.origin = s("9");
        l.code = str(q, s("M_GCODE"));
        l.name = str(q, s("M_GNAME"));
        l.type1 = str(q, s("M_TYPE1"));
        l.type2 = str(q, s("M_TYPE2"));
        l.type1Name = str(q, s("M_TYPE1NM"));
        l.type2Name = str(q, s("M_TYPE2NM"));
        l.grade = str(q, s("M_GRADE"));
        l.vatyn = str(q, s("M_VATYN"));
        l.delicheck = str(q, s("M_DELICHECK"));
        l.qty = q.value(s("M_QTY")).toLongLong();
        l.typed = true;
        l.price = q.value(s("M_PRICE")).toDouble();
        l.amount = q.value(s("M_AMOUNT")).toDouble();
        for (int i = 0; i < 5; ++i)
            l.prices[i] = q.value(s("M_PRICE%1").arg(i + 1)).toDouble();
        l.basis = s("2");
        l.inWhere = str(q, s("IN_WHERE"));
        l.inUser = str(q, s("IN_USER"));
        l.inDate = q.value(s("IN_DATE"));
        d.lines << l;
    }
    return d;
}

QString previewNumber(const Connection &c, const QString &date)
{
    const QString day = date.mid(2, 6);
    return s("J") + day + Helpers::ZeroPad(Services::NextVoucherNo(c, s("JJ"), day, false), 4);
}

QString gradeOf(const QString &kind, bool tickedDefective)
{
    if (kind == QLatin1String("01"))
        return {};
    return tickedDefective || kind == QLatin1String("11") || kind == QLatin1String("21") ? s("B") : QString();
}

Line newLine(const QList<Line> &above)
{
    Line l = MoveEdit::newLine(MoveLogic::Side::Return, above, QString(), s("2"));
    return l;
}

Checks check(const Doc &d)
{
    Checks out;
    const Record &h = d.header;
    auto refuse = [&](const QString &text, const QString &column) {
        out << Check::refuse(text, column);
        return out;
    };
    if (h.value(s("M_CENTER")).toString().trimmed().isEmpty())
        return refuse(s("센터을 선택하세요."), s("M_CENTER"));
    if (h.value(s("M_GUBUN")).toString().trimmed().isEmpty())
        return refuse(s("조정구분을 선택하세요."), s("M_GUBUN"));
    if (d.lines.isEmpty() || d.lines.first().code.isEmpty())
        return refuse(s("상품을 입력하세요."), s("LINES"));
    if (h.value(s("M_CENTER")).toString() == QLatin1String("1000") && h.value(s("M_VIRTUAL")).toString() == QLatin1String("Y"))
        return refuse(s("본사에서는 상품위치를 가상을 선택할 수 없습니다."), s("M_VIRTUAL"));
    if (!QDate::fromString(ymd(h.value(s("M_DATE")).toString()), s("yyyyMMdd")).isValid())
        return refuse(s("조정일자를 정확히 입력하세요."), s("M_DATE"));
    const Checks format = fields().formatChecks(h);
    if (!format.isEmpty())
        return format;
    for (const Line &l : d.lines)
        if (!l.code.isEmpty() && (l.qty == 0 || !l.typed))
            return refuse(s("수량을 정확히 입력하세요.\r\n[No %1 %2]").arg(l.serial).arg(l.name), s("LINES"));
    return out;
}

QString write(Connection &c, const Doc &d, bool isNew, const QString &user)
{
    const Record &h = d.header;
    const QString date = ymd(h.value(s("M_DATE")).toString());
    QString no = h.value(s("M_ONO")).toString().trimmed();
    try {
        if (!isNew) {
            const Procedures::Outcome o = Procedures::PR_MODDEL(c, no);
            if (!o.ok())
                throw ProcedureFailed(s("프로시져실행 실패") + (o.reason.isEmpty() ? QString() : s("\r\n") + o.reason));
        }
    } catch (const StepFailed &) {
        throw;
    } catch (const ProcedureFailed &) {
        throw;
    } catch (const DbError &e) {
        throw StepFailed(s("실패"), e);
    }
    try {
        if (isNew) {
            // the date's number, reserved with the save: a failed save gives it back
            const QString day = date.mid(2, 6);
            for (;;) {
                const int n = Services::NextVoucherNo(c, s("JJ"), day, true);
                no = s("J") + day + Helpers::ZeroPad(n, 4);
                if (c.scalar(s("SELECT COUNT(*) FROM TMODIFY WHERE M_ONO = :O"), {{s(":O"), no}}).toInt() == 0)
                    break;
            }
        }
        const QString kind = h.value(s("M_GUBUN")).toString();
        const QString now = c.dialect().now();
        for (const Line &l : d.lines) {
            if (l.code.isEmpty() || l.name.isEmpty())
                continue;
            const bool kept = !l.inUser.isEmpty();
            Params p{{s(":M_ONO"), no},
                     {s(":M_SERIALNO"), l.serial},
                     {s(":M_ONOSN"), no + Helpers::ZeroPad(l.serial, 3)},
                     {s(":M_DATE"), date},
                     {s(":M_GUBUN"), kind},
                     {s(":M_VIRTUAL"), h.value(s("M_VIRTUAL")).toString()},
                     {s(":M_REASON"), h.value(s("M_REASON")).toString()},
                     {s(":M_CENTER"), h.value(s("M_CENTER")).toString()},
                     {s(":M_GCODE"), l.code},
                     {s(":M_TYPE1"), l.type1},
                     {s(":M_TYPE2"), l.type2},
                     {s(":M_GRADE"), gradeOf(kind, l.grade == QLatin1String("B"))},
                     {s(":M_QTY"), l.qty},
                     {s(":M_PRICE"), l.price},
                     {s(":M_AMOUNT"), l.price * double(l.qty)},
                     {s(":M_VATYN"), l.vatyn},
                     {s(":M_DELICHECK"), l.delicheck},
                     {s(":M_RMK"), h.value(s("M_RMK")).toString()},
                     {s(":IN_WHERE"), l.inWhere},
                     {s(":IN_USER"), kept ? l.inUser : user},
                     {s(":UP_USER"), user}};
            for (int i = 0; i < 5; ++i)
                p.insert(s(":M_PRICE%1").arg(i + 1), l.prices[i]);
            QString inDate = now;
            if (kept) {
                p.insert(s(":IN_DATE"), l.inDate);
                inDate = s(":IN_DATE");
            }
            c.execKept(s("INSERT INTO TMODIFY (M_ONO, M_SERIALNO, M_ONOSN, M_DATE, M_GUBUN, M_VIRTUAL, M_REASON, M_CENTER, M_GCODE, "
                         "M_TYPE1, M_TYPE2, M_GRADE, M_QTY, M_PRICE, M_AMOUNT, M_PRICE1, M_PRICE2, M_PRICE3, M_PRICE4, M_PRICE5, "
                         "M_VATYN, M_DELICHECK, M_RMK, IN_WHERE, IN_USER, IN_DATE, UP_USER, UP_DATE) VALUES (:M_ONO, :M_SERIALNO, "
                         ":M_ONOSN, :M_DATE, :M_GUBUN, :M_VIRTUAL, :M_REASON, :M_CENTER, :M_GCODE, :M_TYPE1, :M_TYPE2, :M_GRADE, "
                         ":M_QTY, :M_PRICE, :M_AMOUNT, :M_PRICE1, :M_PRICE2, :M_PRICE3, :M_PRICE4, :M_PRICE5, :M_VATYN, "
                         ":M_DELICHECK, :M_RMK, :IN_WHERE, :IN_USER, %1, :UP_USER, %2)")
                           .arg(inDate, now),
                       p);
        }
    } catch (const DbError &e) {
        throw StepFailed(isNew ? s("등록 실패") : s("수정 실패"), e);
    }
    try {
        const Procedures::Outcome o = Procedures::PR_MODIN(c, no);
        if (!o.ok())
            throw ProcedureFailed(s("프로시져실행 실패") + (o.reason.isEmpty() ? QString() : s("\r\n") + o.reason));
    } catch (const ProcedureFailed &) {
        throw;
    } catch (const DbError &e) {
        throw StepFailed(s("실패"), e);
    }
    return no;
}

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
        return MoveLogic::failed(c, isNew ? s("등록 실패") : s("수정 실패"), e);
    }
    return {true, isNew ? s("자료가 등록되었습니다.") : s("자료가 수정되었습니다."), Result::Icon::Info};
}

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
        return MoveLogic::failed(c, s("실패"), e);
    }
    return {true, s("선택하신 자료가 삭제되었습니다."), Result::Icon::Info};
}

} // namespace AdjustLogic
