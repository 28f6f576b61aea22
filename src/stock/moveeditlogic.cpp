/*
 * Reads, checks and rewrites one member release (E_ columns, TCHULGOH/TCHULGOD) or return (F_
 * columns, TBANPUMH/TBANPUMD) document, and models its lines for a grid. load fills a Doc with the
 * header record and the lines ordered by serial. check refuses in a fixed order and stops at the
 * first problem. Inside inTransaction, write runs a delete procedure, a header UPDATE, an INSERT
 * per line and an insert procedure, and save turns its failures into a Result. LinesModel holds
 * Line values in lineFields' column order and asks its lock callback which cells may be edited.
 */
#include "stock/moveeditlogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "sales/document.h"
#include "server/stockprocs.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MoveEdit {

namespace {

bool release(Side side) { return side == Side::Release; }
QString headTable(Side side) { return release(side) ? u"TCHULGOH"_s : u"TBANPUMH"_s; }
QString lineTable(Side side) { return release(side) ? u"TCHULGOD"_s : u"TBANPUMD"_s; }
QString doneColumn(Side side) { return release(side) ? u"E_OUT_YN"_s : u"F_IN_YN"_s; }
// Null columns read as empty strings and text is trimmed, so blank-padded values compare equal to
// their trimmed form.
QString str(const QSqlQuery &q, const QString &field)
{
    const QVariant v = q.value(field);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Origins of lines that came from a source (locked but for the quantity).
bool sourced(Side side, const QString &origin)
{
    // Origins "1" and "2" count on both sides and "3" only on releases; any other origin, such as
    // the "9" that newLine gives, is a line typed here.
    return origin == QLatin1String("1") || origin == QLatin1String("2") || (release(side) && origin == QLatin1String("3"));
}

} // namespace

QString prefix(Side side) { return release(side) ? u"E_"_s : u"F_"_s; }

// TBAMT and BOX are not in this set; load and write handle them on their own.
const FieldSet &fields(Side side)
{
    const auto make = [](Side sd) {
        const QString p = prefix(sd);
        const auto f = [&p](const char *col) { return p + QString::fromUtf8(col); };
        QList<Field> l{Field::code(f("ONO"), release(sd) ? u"출고No"_s : u"반품No"_s),
                       Field::code(f("DNO"), u"회원No"_s),
                       Field::text(f("DNAME"), u"회원명"_s),
                       Field::code(f("ACCNO"), u"고객No"_s),
                       Field::text(f("ACCNAME"), u"고객명"_s),
                       Field::code(f("CENTER"), u"센 터 명"_s),
                       Field::date(f("DATE"), release(sd) ? u"출고일"_s : u"반품일"_s),
                       Field::date(f("REQDATE"), release(sd) ? u"출고요청일"_s : u"반품요청일"_s),
                       Field::code(f("GUBUN"), release(sd) ? u"출고구분"_s : u"반품구분"_s),
                       Field::code(f("REASON"), release(sd) ? u"출고사유"_s : u"반품사유"_s),
                       Field::code(f("FREE"), u"유무상"_s),
                       Field::code(f("ACCCHECK"), u"배송구분"_s),
                       Field::code(doneColumn(sd), release(sd) ? u"출고여부"_s : u"반품여부"_s),
                       Field::code(f("DELICHECK"), release(sd) ? u"출고유형"_s : u"반품유형"_s),
                       Field::text(f("RMK"), u"비고사항"_s),
                       Field::text(f("RNAME"), u"수취인"_s),
                       Field::text(f("RTEL"), u"전  화"_s),
                       Field::text(f("RHP"), u"핸드폰"_s),
                       Field::code(f("RPOST"), u"우편번호"_s),
                       Field::text(f("RADDR1"), u"주소(동)"_s),
                       Field::text(f("RADDR2"), u"주소(번지)"_s),
                       Field::date(f("DELIVERYDATE"), release(sd) ? u"배송확인일"_s : u"반품확인일"_s),
                       Field::code(f("TSEL"), u"택배사항"_s),
                       Field::code(f("SENDCUST"), u"택배회사"_s),
                       Field::text(f("SENDNO"), u"송장번호"_s),
                       Field::code(f("STOCK"), u"창고"_s),
                       Field::code(f("GYN"), u"발행"_s),
                       Field::code(f("DELIVERY"), u"배송"_s),
                       Field::code(f("RE_YN"), u"요청"_s)};
        return FieldSet(headTable(sd), l);
    };
    // Each side's set is built once, on first call, and kept in function statics, so the returned
    // reference stays valid.
    static const FieldSet releaseFields = make(Side::Release), returnFields = make(Side::Return);
    return release(side) ? releaseFields : returnFields;
}

CodeList kinds(const Connection &c, Side side)
{
    // Releases get only what the fixed query selects; returns take their kinds from
    // MoveLogic::returnKinds.
    return release(side) ? CodeLists::fromQuery(c, u"SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '02' AND Q_CODE = '01'"_s)
                         : MoveLogic::returnKinds(c);
}

CodeList reasons(const Connection &c, Side side)
{
    return CodeLists::fromQuery(c,
                                release(side) ? u"SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '20' ORDER BY Q_CODE"_s
                                              : u"SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '21' ORDER BY Q_CODE"_s,
                                true);
}

CodeList carriers(const Connection &c)
{
    // Carriers come ordered by T_YN descending, then by name.
    return CodeLists::fromQuery(c, u"SELECT T_TECNAME, T_CODE FROM DELIVERY ORDER BY T_YN DESC, T_TECNAME"_s, true);
}

Doc load(const Connection &c, Side side, const QString &no)
{
    Doc d;
    const QString p = prefix(side);
    {
        // the tables are the program's own names
        QSqlQuery q = c.exec(u"SELECT * FROM %1 WHERE %2ONO = :CODE"_s.arg(headTable(side), p), {{u":CODE"_s, no}});
        // An unknown number returns a Doc with an empty header, which callers take as not found;
        // no line query runs then.
        if (!q.next())
            return d;
        d.header = fields(side).read(q.record());
        // Fee and box count are not in fields(side), so they are read here as integers.
        d.header.insert(p + u"TBAMT"_s, q.value(p + u"TBAMT"_s).toLongLong());
        d.header.insert(p + u"BOX"_s, q.value(p + u"BOX"_s).toLongLong());
        if (!release(side))
            d.header.insert(u"F_VATNO"_s, str(q, u"F_VATNO"_s));
        readAudit(q.record(), {u"IN_USER"_s, u"IN_DATE"_s, u"UP_USER"_s, u"UP_DATE"_s}, d.header);
    }
    // The two LEFT JOINs fetch the type names from SSMOT_ST by product, with group '1' and '2'; a
    // line with no match still comes back, its name columns null and so read as empty.
    QSqlQuery q = c.exec(u"SELECT A.*, B.PS_NAME %1TYPE1NM, C.PS_NAME %1TYPE2NM FROM %2 A "
                           "LEFT JOIN SSMOT_ST B ON (A.%1GCODE = B.PS_PCODE AND B.PS_STGRP = '1' AND A.%1TYPE1 = B.PS_CODE) "
                           "LEFT JOIN SSMOT_ST C ON (A.%1GCODE = C.PS_PCODE AND C.PS_STGRP = '2' AND A.%1TYPE2 = C.PS_CODE) "
                           "WHERE A.%1ONO = :CD ORDER BY A.%1SERIALNO"_s
                             .arg(p, lineTable(side)),
                         {{u":CD"_s, no}});
    while (q.next()) {
        const auto f = [&](const char *col) { return str(q, p + QString::fromUtf8(col)); };
        Line l;
        l.serial = q.value(p + u"SERIALNO"_s).toInt();
        l.origin = f("CHAR");
        l.code = f("GCODE");
        l.name = f("GNAME");
        l.type1 = f("TYPE1");
        l.type2 = f("TYPE2");
        l.type1Name = f("TYPE1NM");
        l.type2Name = f("TYPE2NM");
        l.grade = f("GRADE");
        l.vatyn = f("VATYN");
        l.qty = q.value(p + u"QTY"_s).toLongLong();
        // Stored lines count as having had a quantity typed, unlike a product freshly loaded by
        // loadProduct.
        l.typed = true;
        l.pv = q.value(p + u"PV"_s).toDouble();
        l.bv = q.value(p + u"BV"_s).toDouble();
        l.price = q.value(p + u"PRICE"_s).toDouble();
        l.amount = q.value(p + u"AMOUNT"_s).toDouble();
        // All five prices are kept, so reprice can switch basis later without reading the product
        // again.
        for (int i = 0; i < 5; ++i)
            l.prices[i] = q.value(p + u"PRICE%1"_s.arg(i + 1)).toDouble();
        l.basis = f("PAYGUBUN");
        l.set = f("SET");
        l.ban = q.value(p + u"BAN"_s).toLongLong();
        l.saleKey = str(q, u"D_ONOSN"_s);
        l.subKey = str(q, u"T_ONOSN"_s);
        l.off = f("OFF");
        l.sellGubun = f("SELLGUBUN");
        // Link columns differ by side: releases keep an out date and F_ONOSN, returns keep
        // F_GABAN, F_SQTY, F_CQTY, the deduction and E_ONOSN.
        if (release(side)) {
            l.outDate = f("OUTDATE");
            l.exchangeKey = str(q, u"F_ONOSN"_s);
        } else {
            l.gaban = q.value(u"F_GABAN"_s).toLongLong();
            l.sqty = q.value(u"F_SQTY"_s).toLongLong();
            l.cqty = q.value(u"F_CQTY"_s).toLongLong();
            l.deduction = q.value(u"F_GONGAMT"_s).toDouble();
            l.releaseKey = str(q, u"E_ONOSN"_s);
        }
        d.lines << l;
    }
    return d;
}

QString basisName(const QString &code)
{
    static const char *names[] = {"소비자가", "매입가", "공급가", "초기공급가", "예비공급가"};
    const int i = code.toInt();
    // Only a single-character code "1" to "5" names its own basis; anything else, e.g. "01", "0"
    // or empty, falls back to the first name.
    return QString::fromUtf8(i >= 1 && i <= 5 && code.size() == 1 ? names[i - 1] : names[0]);
}

// Reverse of basisName; an unknown name is rewritten in place to 공급가 and yields "3", so the
// caller's text changes too.
QString basisOf(QString &name)
{
    for (int i = 1; i <= 5; ++i)
        if (basisName(QString::number(i)) == name)
            return QString::number(i);
    name = u"공급가"_s;
    return u"3"_s;
}

Lock lockOf(Side side, const Line &l)
{
    // BAN above zero, or on returns GABAN above zero, locks the whole line; otherwise a sourced
    // line may change only its quantity and a typed one stays open.
    if (l.ban > 0 || (!release(side) && l.gaban > 0))
        return Lock::All;
    return sourced(side, l.origin) ? Lock::QuantityOnly : Lock::None;
}

QString removalRefusal(Side side, const Line &l)
{
    // An empty string means the line may be removed; otherwise the text is the refusal to show.
    if (release(side))
        return l.ban > 0 ? u"반품이 되어 삭제할수 없습니다."_s : QString();
    return l.ban > 0 || l.gaban > 0 ? u"교환이 이루어져 삭제할수 없습니다."_s : QString();
}

Line newLine(Side side, const QList<Line> &lines, const QString &grade, const QString &basis)
{
    Q_UNUSED(side);
    Line l;
    // The serial follows the last line's, not the largest: lines numbered 1, 2, 5 give 6.
    l.serial = lines.isEmpty() ? 1 : lines.last().serial + 1;
    // Origin "9" is not sourced, so lockOf leaves the line open.
    l.origin = u"9"_s;
    l.grade = grade;
    l.basis = basis;
    l.off = u"0"_s;
    l.sellGubun = u"1"_s;
    return l;
}

bool loadProduct(const Connection &c, Line &l, const QString &code, const QString &basis)
{
    QSqlQuery q = c.exec(u"SELECT * FROM SSMOT WHERE G_PCODE = :CD"_s, {{u":CD"_s, code}});
    // An unknown code returns false and leaves the line untouched.
    if (!q.next())
        return false;
    l.code = str(q, u"G_PCODE"_s);
    l.name = str(q, u"G_NAME"_s);
    l.vatyn = str(q, u"G_VATYN"_s);
    l.delicheck = str(q, u"G_DELICHECK"_s);
    l.pv = q.value(u"G_PV"_s).toDouble();
    l.bv = q.value(u"G_BV"_s).toDouble();
    for (int i = 0; i < 5; ++i)
        l.prices[i] = q.value(u"G_PRICE%1"_s.arg(i + 1)).toDouble();
    const int b = basis.toInt();
    l.basis = basis;
    // The price comes from the chosen basis, e.g. basis "3" takes G_PRICE3; a basis outside 1..5
    // gives price 0. Quantity, amount and types are then reset, so the line needs a quantity,
    // which check demands.
    l.price = b >= 1 && b <= 5 ? l.prices[b - 1] : 0;
    l.qty = 0;
    l.typed = false;
    l.amount = 0;
    l.type1.clear();
    l.type2.clear();
    l.type1Name.clear();
    l.type2Name.clear();
    return true;
}

void reprice(Line &l)
{
    QString name = basisName(l.basis);
    // An invalid basis goes through its fallback name: basis "7" gives 소비자가, which maps back to
    // "1", so l.basis becomes "1" and prices[0] is used.
    if (l.basis.toInt() < 1 || l.basis.toInt() > 5)
        l.basis = basisOf(name);
    const int b = l.basis.toInt();
    l.price = l.prices[b - 1];
    // E.g. price 12000 and quantity 3 give amount 36000.
    l.amount = l.price * double(l.qty);
}

QString quantityRefusal(const QString &typed, qint64 *qty) { return Document::quantityRefusal(typed, qty); }

namespace {

// What the line's source has left for it: the source's remainder and what
// the stored line of that number holds now (taken out before the rewrite).
qint64 leftForLine(const Connection &c, Side side, const QString &no, const Line &l)
{
    const QString p = prefix(side);
    // The stored quantity of this very line (same number, serial and origin) is added back, since
    // the rewrite replaces it.
    const qint64 own = c.scalar(u"SELECT %1QTY FROM %2 WHERE %1ONO = :O AND %1SERIALNO = :S AND %1CHAR = :C"_s.arg(p, lineTable(side)),
                                {{u":O"_s, no}, {u":S"_s, l.serial}, {u":C"_s, l.origin}})
                           .toLongLong();
    QString sql, key;
    // The source is chosen by origin: on releases "1" reads SSODT by saleKey, "2" TDAECHAI2 by
    // subKey, anything else TBANPUMD by exchangeKey; returns read TCHULGOD for origin "1" and
    // TCHULGOD2 otherwise, by releaseKey.
    if (release(side)) {
        if (l.origin == QLatin1String("1")) {
            sql = u"SELECT D_QTY - D_GQTY - D_CQTY - D_DQTY - D_OQTY FROM SSODT WHERE D_ONOSN = :K"_s;
            key = l.saleKey;
        } else if (l.origin == QLatin1String("2")) {
            sql = u"SELECT T_QTY - T_GAQTY - T_OQTY FROM TDAECHAI2 WHERE T_ONOSN = :K"_s;
            key = l.subKey;
        } else {
            sql = u"SELECT F_QTY - F_GABAN - F_BAN FROM TBANPUMD WHERE F_ONOSN = :K"_s;
            key = l.exchangeKey;
        }
    } else {
        sql = l.origin == QLatin1String("1") ? u"SELECT E_QTY - E_BAN FROM TCHULGOD WHERE E_ONOSN = :K"_s
                                             : u"SELECT E_QTY - E_BAN FROM TCHULGOD2 WHERE E_ONOSN = :K"_s;
        key = l.releaseKey;
    }
    const QVariant left = c.scalar(sql, {{u":K"_s, key}});
    // No source row gives 0, so any positive quantity is then refused; a remainder of 2 plus 3
    // stored gives 5, allowing up to 5.
    return left.isValid() ? left.toLongLong() + own : 0;
}

} // namespace

Checks check(const Connection &c, Side side, const Doc &d)
{
    const QString p = prefix(side);
    const auto empty = [&](const char *col) { return text(d.header, p + QString::fromUtf8(col)).trimmed().isEmpty(); };
    Checks out;
    // One chain: only the first missing item is reported, in the order member, customer, center,
    // first line's product, then recipient and address when ACCCHECK is "2".
    if (empty("DNO") || empty("DNAME"))
        out << Check::refuse(u"회원No를 입력하세요."_s, p + u"DNO"_s);
    else if (empty("ACCNO") || empty("ACCNAME"))
        out << Check::refuse(u"고객No를 입력하세요."_s, p + u"ACCNO"_s);
    else if (empty("CENTER"))
        out << Check::refuse(release(side) ? u"센터를 선택하세요."_s : u"센터을 선택하세요."_s, p + u"CENTER"_s);
    else if (d.lines.isEmpty() || d.lines.first().code.isEmpty())
        out << Check::refuse(u"상품을 입력하세요."_s, u"LINES"_s);
    else if (text(d.header, p + u"ACCCHECK"_s) == QLatin1String("2") && empty("RNAME"))
        out << Check::refuse(u"수취인를 입력하세요."_s, p + u"RNAME"_s);
    else if (text(d.header, p + u"ACCCHECK"_s) == QLatin1String("2") && (empty("RADDR1") || empty("RADDR2")))
        out << Check::refuse(u"주소를 입력하세요."_s, p + u"RADDR1"_s);
    if (!out.isEmpty())
        return out;
    // Field format checks run only once the required items are present.
    out << fields(side).formatChecks(d.header);
    if (!out.isEmpty())
        return out;
    const QString no = text(d.header, p + u"ONO"_s);
    for (const Line &l : d.lines) {
        if (l.code.isEmpty() || l.name.isEmpty())
            continue;
        const QString where = u"\r\n[No %1 %2]"_s.arg(l.serial).arg(l.name);
        const bool fromSource = sourced(side, l.origin);
        // a product loaded and never given a quantity, a source's line below 1
        if (l.qty == 0 || (fromSource && l.qty < 0) || std::llabs(l.qty) > 2147483647LL) {
            out << Check::refuse(u"수량을 정확히 입력하세요."_s + where, u"LINES"_s);
            return out;
        }
        // a locked line is written back as it was; what was taken back stays
        if (fromSource && lockOf(side, l) != Lock::All && l.qty > leftForLine(c, side, no, l)) {
            out << Check::refuse(u"수량을 정확히 입력하세요."_s + where, u"LINES"_s);
            return out;
        }
        // fitMessage's non-empty answer, about the name's fit in 60 CP949 bytes, refuses the line.
        if (const QString m = Cp949::fitMessage(u"상품명"_s, l.name, 60); !m.isEmpty()) {
            out << Check::refuse(m + where, u"LINES"_s);
            return out;
        }
    }
    return out;
}

void write(Connection &c, Side side, const Doc &d, const QString &user)
{
    const QString p = prefix(side);
    const QString no = text(d.header, p + u"ONO"_s);
    // Runs a stored procedure as a save step and turns an outcome that is not ok into
    // ProcedureFailed, with the procedure's reason on a new line when it gave one.
    const auto procedure = [&](const std::function<Procedures::Outcome()> &run) {
        Procedures::Outcome o;
        saveStep(u"실패"_s, [&] { o = run(); });
        if (!o.ok())
            throw ProcedureFailed(u"프로시져실행 실패"_s + (o.reason.isEmpty() ? QString() : u"\r\n"_s + o.reason));
    };
    // The delete procedure runs first with "1"; the insert procedure runs last, only after the
    // header and all lines are written.
    procedure([&] { return release(side) ? Procedures::PR_ICHULDEL(c, no, u"1"_s) : Procedures::PR_IBANDEL(c, no, u"1"_s); });

    saveStep(u"수정 실패"_s, [&] {
        Record h = d.header;
        const bool parcel = text(h, p + u"ACCCHECK"_s) == QLatin1String("2");
        QStringList cols{p + u"DATE"_s,   p + u"REQDATE"_s, p + u"GUBUN"_s,     p + u"CENTER"_s,    p + u"DNO"_s,    p + u"DNAME"_s,
                         p + u"ACCNO"_s,  p + u"ACCNAME"_s, p + u"RNAME"_s,     p + u"RTEL"_s,      p + u"RHP"_s,    p + u"RPOST"_s,
                         p + u"RADDR1"_s, p + u"RADDR2"_s,  p + u"RMK"_s,       p + u"ACCCHECK"_s,  p + u"DELICHECK"_s, p + u"REASON"_s,
                         p + u"FREE"_s,   p + u"TSEL"_s,    p + u"SENDCUST"_s,  p + u"SENDNO"_s};
        // Without parcel delivery the carrier fields are written empty and the fee as 0, whatever
        // the form held.
        if (!parcel)
            for (const char *f : {"TSEL", "SENDCUST", "SENDNO"})
                h[p + QString::fromUtf8(f)] = QString();
        Params params = fields(side).bind(h, cols);
        // the chosen state, "Y" for the empty first entry
        const QString done = text(h, doneColumn(side));
        // E.g. "W" or a null state is written as "Y", while the waiting entry's empty key is
        // written as empty.
        params.insert(u":DONE"_s, done == QLatin1String("W") || h.value(doneColumn(side)).isNull() ? u"Y"_s : done);
        const QString stock = text(h, p + u"STOCK"_s);
        // An empty warehouse falls back to the document's center.
        params.insert(u":STOCK"_s, stock.isEmpty() ? text(h, p + u"CENTER"_s) : stock);
        params.insert(u":TBAMT"_s, parcel ? h.value(p + u"TBAMT"_s).toLongLong() : 0);
        params.insert(u":BOX"_s, h.value(p + u"BOX"_s).toLongLong());
        params.insert(u":IN_USER"_s, user);
        params.insert(u":NO"_s, no);
        QStringList sets;
        for (const QString &col : cols)
            sets << u"%1 = :%1"_s.arg(col);
        // Besides the bound columns, the update sets the state, warehouse, fee, box count, updater
        // and the database's current time taken from the dialect.
        sets << u"%1 = :DONE"_s.arg(doneColumn(side)) << u"%1STOCK = :STOCK"_s.arg(p) << u"%1TBAMT = :TBAMT"_s.arg(p)
             << u"%1BOX = :BOX"_s.arg(p) << u"UP_USER = :IN_USER"_s << u"UP_DATE = "_s + c.dialect().now();
        if (release(side)) {
            // a filled delivery date marks the document delivered
            const QString date = Helpers::StripDateSeparators(text(h, u"E_DELIVERYDATE"_s));
            params.insert(u":DELIVERY"_s, date.isEmpty() ? u""_s : u"Y"_s);
            params.insert(u":DELIVERYDATE"_s, date);
            sets << u"E_DELIVERY = :DELIVERY"_s << u"E_DELIVERYDATE = :DELIVERYDATE"_s;
        }
        // No updated row means the number is not there, and DbError aborts the save.
        if (c.execKept(u"UPDATE %1 SET %2 WHERE %3ONO = :NO"_s.arg(headTable(side), sets.join(u", "_s), p), params) == 0)
            throw DbError(u"[%1] 전표가 존재하지 않습니다."_s.arg(no));

        for (const Line &l : d.lines) {
            // Lines without code or name are not written, matching check's skip.
            if (l.code.isEmpty() || l.name.isEmpty())
                continue;
            // ONOSN is the number with the serial appended through ZeroPad at width 3; an empty
            // origin is written as "9", and only grade "B" is kept, any other grade being written
            // empty.
            QVariantMap r{{p + u"ONO"_s, no},
                          {p + u"SERIALNO"_s, l.serial},
                          {p + u"ONOSN"_s, no + Helpers::ZeroPad(l.serial, 3)},
                          {p + u"CHAR"_s, l.origin.isEmpty() ? u"9"_s : l.origin},
                          {p + u"GCODE"_s, l.code},
                          {p + u"GNAME"_s, l.name},
                          {p + u"TYPE1"_s, l.type1},
                          {p + u"TYPE2"_s, l.type2},
                          {p + u"GRADE"_s, l.grade == QLatin1String("B") ? u"B"_s : u""_s},
                          {p + u"VATYN"_s, l.vatyn},
                          {p + u"QTY"_s, l.qty},
                          {p + u"PV"_s, l.pv},
                          {p + u"BV"_s, l.bv},
                          {p + u"PRICE"_s, l.price},
                          // the amount of a line is its price × quantity
                          {p + u"AMOUNT"_s, l.price * double(l.qty)},
                          {p + u"PAYGUBUN"_s, l.basis},
                          {p + u"SET"_s, l.set},
                          {p + u"BAN"_s, l.ban},
                          {u"D_ONOSN"_s, l.saleKey},
                          {u"T_ONOSN"_s, l.subKey},
                          {p + u"OFF"_s, l.off},
                          {p + u"SELLGUBUN"_s, l.sellGubun}};
            for (int i = 0; i < 5; ++i)
                r.insert(p + u"PRICE%1"_s.arg(i + 1), l.prices[i]);
            if (release(side)) {
                r.insert(u"E_OUTDATE"_s, l.outDate);
                r.insert(u"F_ONOSN"_s, l.exchangeKey);
            } else {
                r.insert(u"F_SQTY"_s, l.sqty);
                r.insert(u"F_CQTY"_s, l.cqty);
                r.insert(u"F_GONGAMT"_s, l.deduction);
                r.insert(u"F_GABAN"_s, l.gaban);
                r.insert(u"E_ONOSN"_s, l.releaseKey);
            }
            // Column names and placeholders come from the same keys in the same order, so each
            // value lands in its column.
            QStringList names = r.keys(), values;
            Params lp;
            for (const QString &n : names) {
                values << u":"_s + n;
                lp.insert(u":"_s + n, r.value(n));
            }
            c.execKept(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(lineTable(side), names.join(u", "_s), values.join(u", "_s)), lp);
        }
    });
    procedure([&] { return release(side) ? Procedures::PR_ICHULIN(c, no) : Procedures::PR_IBANIN(c, no); });
}

MoveLogic::Result save(Connection &c, Side side, const Doc &d, const QString &user)
{
    try {
        // Each failure type from write becomes a false Result: procedure failures as a warning
        // with their text, failed steps with their prefix, other database errors under 실패.
        inTransaction(c, [&] { write(c, side, d, user); });
    } catch (const ProcedureFailed &e) {
        return {false, e.text(), MoveLogic::Result::Icon::Warning};
    } catch (const StepFailed &e) {
        return {false, e.prefix() + u"\r\n\r\n"_s + e.text(), MoveLogic::Result::Icon::Error};
    } catch (const DbError &e) {
        return {false, u"실패\r\n\r\n"_s + e.text(), MoveLogic::Result::Icon::Error};
    }
    return {true, u"자료가 수정되었습니다."_s, MoveLogic::Result::Icon::Info};
}

} // namespace MoveEdit

namespace MoveEdit {

namespace {
const QStringList &lineFields()
{
    // Model column order; headerData hands these names out, so columns can be matched by field.
    static const QStringList f = QString::fromUtf8("SERIALNO GCODE GNAME GRADENM BAD BASISNM QTY PRICE AMOUNT GONGAMT TYPE1NM TYPE2NM PV BV")
                                     .split(QLatin1Char(' '));
    return f;
}
} // namespace

void LinesModel::setLines(const QList<Line> &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
    // edited fires after every change made through setLines, setLine, append and removeLine.
    emit edited();
}

void LinesModel::setLine(int row, const Line &l)
{
    m_lines[row] = l;
    // The whole row is reported changed, since a quantity, basis or price edit also alters AMOUNT
    // and other shown cells.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit edited();
}

int LinesModel::append(const Line &l)
{
    beginInsertRows({}, int(m_lines.size()), int(m_lines.size()));
    m_lines << l;
    endInsertRows();
    emit edited();
    // Returns the new line's row, always the last one.
    return int(m_lines.size()) - 1;
}

void LinesModel::removeLine(int row)
{
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    emit edited();
}

int LinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }
int LinesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(lineFields().size()); }

QVariant LinesModel::data(const QModelIndex &index, int role) const
{
    // Only display and edit roles carry values; for a line without a product code, state, basis
    // and the money and quantity columns show empty.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Line &l = m_lines.at(index.row());
    const QString &f = lineFields().at(index.column());
    if (f == QLatin1String("SERIALNO"))
        return l.serial > 0 ? QVariant(l.serial) : QVariant(QString());
    if (f == QLatin1String("GCODE"))
        return l.code;
    if (f == QLatin1String("GNAME"))
        return l.name;
    if (f == QLatin1String("GRADENM"))
        return l.code.isEmpty() ? QString() : l.grade == QLatin1String("B") ? u"불량"_s : u"정상"_s;
    if (f == QLatin1String("BAD"))
        return l.code.isEmpty() ? QString() : l.grade == QLatin1String("B") ? u"Y"_s : u"N"_s;
    if (f == QLatin1String("BASISNM"))
        return l.code.isEmpty() ? QString() : basisName(l.basis);
    if (f == QLatin1String("QTY"))
        return l.code.isEmpty() ? QVariant() : QVariant(l.qty);
    if (f == QLatin1String("PRICE"))
        return l.code.isEmpty() ? QVariant() : QVariant(l.price);
    // The amount is computed from price and quantity on each read, not taken from the stored
    // amount.
    if (f == QLatin1String("AMOUNT"))
        return l.code.isEmpty() ? QVariant() : QVariant(l.price * double(l.qty));
    if (f == QLatin1String("GONGAMT"))
        return l.code.isEmpty() ? QVariant() : QVariant(l.deduction);
    if (f == QLatin1String("TYPE1NM"))
        return l.type1Name;
    if (f == QLatin1String("TYPE2NM"))
        return l.type2Name;
    if (f == QLatin1String("PV"))
        return l.pv;
    // BV is the fallback, so any column not named above shows the line's BV.
    return l.bv;
}

bool LinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = index.row();
    Line l = m_lines.at(row);
    const QString &f = lineFields().at(index.column());
    // A typed code only stores the text and emits codeTyped; loading the product is left to
    // whoever handles that signal, and edited is not emitted here.
    if (f == QLatin1String("GCODE")) {
        l.code = value.toString().trimmed();
        m_lines[row] = l;
        emit dataChanged(index, index);
        emit codeTyped(row);
        return true;
    }
    if (f == QLatin1String("GRADENM")) {
        // anything but 불량 is 정상
        l.grade = value.toString().trimmed() == u"불량"_s ? u"B"_s : u""_s;
    } else if (f == QLatin1String("BAD")) {
        // The tick column checks the lock itself, since flags does not mark BAD editable; a locked
        // line or a line without a product refuses the change.
        if (m_lock(l) != Lock::None || l.code.isEmpty())
            return false;
        l.grade = value.toString() == QLatin1String("Y") ? u"B"_s : u""_s;
    } else if (f == QLatin1String("BASISNM")) {
        QString name = value.toString().trimmed();
        // An unknown name becomes "3" (공급가) through basisOf, then reprice sets price and amount.
        l.basis = basisOf(name);
        reprice(l);
        emit basisUsed(l.basis);
    } else if (f == QLatin1String("QTY")) {
        // Input that is not a number becomes 0 through toLongLong, which check later refuses;
        // reprice may also normalize the basis, and basisUsed reports the result.
        l.qty = value.toLongLong();
        l.typed = true;
        reprice(l);
        emit basisUsed(l.basis);
    } else if (f == QLatin1String("GONGAMT")) {
        l.deduction = value.toDouble();
    } else {
        // Any other column refuses the edit.
        return false;
    }
    setLine(row, l);
    return true;
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Both UserRole and DisplayRole return the field name from lineFields.
    if (orientation == Qt::Horizontal && (role == Qt::UserRole || role == Qt::DisplayRole) && section >= 0 && section < lineFields().size())
        return lineFields().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid())
        return fl;
    const Line &l = m_lines.at(index.row());
    const QString &f = lineFields().at(index.column());
    // Order matters: a full lock wins, then quantity is editable whenever there is a product, even
    // under QuantityOnly; on open lines the code stays editable even after a product is set, while
    // state, basis and deduction need one.
    const Lock lock = m_lock(l);
    if (lock == Lock::All)
        return fl;
    if (f == QLatin1String("QTY") && !l.code.isEmpty())
        return fl | Qt::ItemIsEditable;
    if (lock == Lock::QuantityOnly)
        return fl;
    if (f == QLatin1String("GCODE") || (!l.code.isEmpty() && (f == QLatin1String("GRADENM") || f == QLatin1String("BASISNM") || f == QLatin1String("GONGAMT"))))
        return fl | Qt::ItemIsEditable;
    return fl;
}

} // namespace MoveEdit
