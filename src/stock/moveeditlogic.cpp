#include "stock/moveeditlogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "sales/document.h"
#include "server/stockprocs.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace MoveEdit {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }
bool release(Side side) { return side == Side::Release; }
QString headTable(Side side) { return release(side) ? s("TCHULGOH") : s("TBANPUMH"); }
QString lineTable(Side side) { return release(side) ? s("TCHULGOD") : s("TBANPUMD"); }
QString doneColumn(Side side) { return release(side) ? s("E_OUT_YN") : s("F_IN_YN"); }
QString str(const QSqlQuery &q, const QString &field)
{
    const QVariant v = q.value(field);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Origins of lines that came from a source (locked but for the quantity).
bool sourced(Side side, const QString &origin)
{
    return origin == QLatin1String("1") || origin == QLatin1String("2") || (release(side) && origin == QLatin1String("3"));
}

} // namespace

QString prefix(Side side) { return release(side) ? s("E_") : s("F_"); }

const FieldSet &fields(Side side)
{
    const auto make = [](Side sd) {
        const QString p = prefix(sd);
        const auto f = [&p](const char *col) { return p + s(col); };
        QList<Field> l{Field::code(f("ONO"), release(sd) ? s("출고No") : s("반품No")),
                       Field::code(f("DNO"), s("회원No")),
                       Field::text(f("DNAME"), s("회원명")),
                       Field::code(f("ACCNO"), s("고객No")),
                       Field::text(f("ACCNAME"), s("고객명")),
                       Field::code(f("CENTER"), s("센 터 명")),
                       Field::date(f("DATE"), release(sd) ? s("출고일") : s("반품일")),
                       Field::date(f("REQDATE"), release(sd) ? s("출고요청일") : s("반품요청일")),
                       Field::code(f("GUBUN"), release(sd) ? s("출고구분") : s("반품구분")),
                       Field::code(f("REASON"), release(sd) ? s("출고사유") : s("반품사유")),
                       Field::code(f("FREE"), s("유무상")),
                       Field::code(f("ACCCHECK"), s("배송구분")),
                       Field::code(doneColumn(sd), release(sd) ? s("출고여부") : s("반품여부")),
                       Field::code(f("DELICHECK"), release(sd) ? s("출고유형") : s("반품유형")),
                       Field::text(f("RMK"), s("비고사항")),
                       Field::text(f("RNAME"), s("수취인")),
                       Field::text(f("RTEL"), s("전  화")),
                       Field::text(f("RHP"), s("핸드폰")),
                       Field::code(f("RPOST"), s("우편번호")),
                       Field::text(f("RADDR1"), s("주소(동)")),
                       Field::text(f("RADDR2"), s("주소(번지)")),
                       Field::date(f("DELIVERYDATE"), release(sd) ? s("배송확인일") : s("반품확인일")),
                       Field::code(f("TSEL"), s("택배사항")),
                       Field::code(f("SENDCUST"), s("택배회사")),
                       Field::text(f("SENDNO"), s("송장번호")),
                       Field::code(f("STOCK"), s("창고")),
                       Field::code(f("GYN"), s("발행")),
                       Field::code(f("DELIVERY"), s("배송")),
                       Field::code(f("RE_YN"), s("요청"))};
        return FieldSet(headTable(sd), l);
    };
    static const FieldSet releaseFields = make(Side::Release), returnFields = make(Side::Return);
    return release(side) ? releaseFields : returnFields;
}

CodeList kinds(const Connection &c, Side side)
{
    return release(side) ? CodeLists::fromQuery(c, s("SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '02' AND Q_CODE = '01'"))
                         : MoveLogic::returnKinds(c);
}

CodeList reasons(const Connection &c, Side side)
{
    return CodeLists::fromQuery(c,
                                release(side) ? s("SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '20' ORDER BY Q_CODE")
                                              : s("SELECT Q_KNAME, Q_CODE FROM TETCCOD WHERE Q_GCODE = '21' ORDER BY Q_CODE"),
                                true);
}

CodeList carriers(const Connection &c)
{
    return CodeLists::fromQuery(c, s("SELECT T_TECNAME, T_CODE FROM DELIVERY ORDER BY T_YN DESC, T_TECNAME"), true);
}

Doc load(const Connection &c, Side side, const QString &no)
{
    Doc d;
    const QString p = prefix(side);
    {
        // the tables are the program's own names
        QSqlQuery q = c.exec(s("SELECT * FROM %1 WHERE %2ONO = :CODE").arg(headTable(side), p), {{s(":CODE"), no}});
        if (!q.next())
            return d;
        d.header = fields(side).read(q.record());
        d.header.insert(p + s("TBAMT"), q.value(p + s("TBAMT")).toLongLong());
        d.header.insert(p + s("BOX"), q.value(p + s("BOX")).toLongLong());
        if (!release(side))
            d.header.insert(s("F_VATNO"), str(q, s("F_VATNO")));
        readAudit(q.record(), {s("IN_USER"), s("IN_DATE"), s("UP_USER"), s("UP_DATE")}, d.header);
    }
    QSqlQuery q = c.exec(s("SELECT A.*, B.PS_NAME %1TYPE1NM, C.PS_NAME %1TYPE2NM FROM %2 A "
                           "LEFT JOIN SSMOT_ST B ON (A.%1GCODE = B.PS_PCODE AND B.PS_STGRP = '1' AND A.%1TYPE1 = B.PS_CODE) "
                           "LEFT JOIN SSMOT_ST C ON (A.%1GCODE = C.PS_PCODE AND C.PS_STGRP = '2' AND A.%1TYPE2 = C.PS_CODE) "
                           "WHERE A.%1ONO = :CD ORDER BY A.%1SERIALNO")
                             .arg(p, lineTable(side)),
                         {{s(":CD"), no}});
    while (q.next()) {
        const auto f = [&](const char *col) { return str(q, p + s(col)); };
        Line l;
        l.serial = q.value(p + s("SERIALNO")).toInt();
        l.origin = f("CHAR");
        l.code = f("GCODE");
        l.name = f("GNAME");
        l.type1 = f("TYPE1");
        l.type2 = f("TYPE2");
        l.type1Name = f("TYPE1NM");
        l.type2Name = f("TYPE2NM");
        l.grade = f("GRADE");
        l.vatyn = f("VATYN");
        l.qty = q.value(p + s("QTY")).toLongLong();
        l.typed = true;
        l.pv = q.value(p + s("PV")).toDouble();
        l.bv = q.value(p + s("BV")).toDouble();
        l.price = q.value(p + s("PRICE")).toDouble();
        l.amount = q.value(p + s("AMOUNT")).toDouble();
        for (int i = 0; i < 5; ++i)
            l.prices[i] = q.value(p + s("PRICE%1").arg(i + 1)).toDouble();
        l.basis = f("PAYGUBUN");
        l.set = f("SET");
        l.ban = q.value(p + s("BAN")).toLongLong();
        l.saleKey = str(q, s("D_ONOSN"));
        l.subKey = str(q, s("T_ONOSN"));
        l.off = f("OFF");
        l.sellGubun = f("SELLGUBUN");
        if (release(side)) {
            l.outDate = f("OUTDATE");
            l.exchangeKey = str(q, s("F_ONOSN"));
        } else {
            l.gaban = q.value(s("F_GABAN")).toLongLong();
            l.sqty = q.value(s("F_SQTY")).toLongLong();
            l.cqty = q.value(s("F_CQTY")).toLongLong();
            l.deduction = q.value(s("F_GONGAMT")).toDouble();
            l.releaseKey = str(q, s("E_ONOSN"));
        }
        d.lines << l;
    }
    return d;
}

QString basisName(const QString &code)
{
    static const char *names[] = {"소비자가", "매입가", "공급가", "초기공급가", "예비공급가"};
    const int i = code.toInt();
    return s(i >= 1 && i <= 5 && code.size() == 1 ? names[i - 1] : names[0]);
}

QString basisOf(QString &name)
{
    for (int i = 1; i <= 5; ++i)
        if (basisName(QString::number(i)) == name)
            return QString::number(i);
    name = s("공급가");
    return s("3");
}

Lock lockOf(Side side, const Line &l)
{
    if (l.ban > 0 || (!release(side) && l.gaban > 0))
        return Lock::All;
    return sourced(side, l.origin) ? Lock::QuantityOnly : Lock::None;
}

QString removalRefusal(Side side, const Line &l)
{
    if (release(side))
        return l.ban > 0 ? s("반품이 되어 삭제할수 없습니다.") : QString();
    return l.ban > 0 || l.gaban > 0 ? s("교환이 이루어져 삭제할수 없습니다.") : QString();
}

Line newLine(Side side, const QList<Line> &lines, const QString &grade, const QString &basis)
{
    Q_UNUSED(side);
    Line l;
    l.serial = lines.isEmpty() ? 1 : lines.last().serial + 1;
    l.origin = s("9");
    l.grade = grade;
    l.basis = basis;
    l.off = s("0");
    l.sellGubun = s("1");
    return l;
}

bool loadProduct(const Connection &c, Line &l, const QString &code, const QString &basis)
{
    QSqlQuery q = c.exec(s("SELECT * FROM SSMOT WHERE G_PCODE = :CD"), {{s(":CD"), code}});
    if (!q.next())
        return false;
    l.code = str(q, s("G_PCODE"));
    l.name = str(q, s("G_NAME"));
    l.vatyn = str(q, s("G_VATYN"));
    l.delicheck = str(q, s("G_DELICHECK"));
    l.pv = q.value(s("G_PV")).toDouble();
    l.bv = q.value(s("G_BV")).toDouble();
    for (int i = 0; i < 5; ++i)
        l.prices[i] = q.value(s("G_PRICE%1").arg(i + 1)).toDouble();
    const int b = basis.toInt();
    l.basis = basis;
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
    if (l.basis.toInt() < 1 || l.basis.toInt() > 5)
        l.basis = basisOf(name);
    const int b = l.basis.toInt();
    l.price = l.prices[b - 1];
    l.amount = l.price * double(l.qty);
}

QString quantityRefusal(const QString &typed, qint64 *qty) { return Document::quantityRefusal(typed, qty); }

namespace {

// What the line's source has left for it: the source's remainder and what
// the stored line of that number holds now (taken out before the rewrite).
qint64 leftForLine(const Connection &c, Side side, const QString &no, const Line &l)
{
    const QString p = prefix(side);
    const qint64 own = c.scalar(s("SELECT %1QTY FROM %2 WHERE %1ONO = :O AND %1SERIALNO = :S AND %1CHAR = :C").arg(p, lineTable(side)),
                                {{s(":O"), no}, {s(":S"), l.serial}, {s(":C"), l.origin}})
                           .toLongLong();
    QString sql, key;
    if (release(side)) {
        if (l.origin == QLatin1String("1")) {
            sql = s("SELECT D_QTY - D_GQTY - D_CQTY - D_DQTY - D_OQTY FROM SSODT WHERE D_ONOSN = :K");
            key = l.saleKey;
        } else if (l.origin == QLatin1String("2")) {
            sql = s("SELECT T_QTY - T_GAQTY - T_OQTY FROM TDAECHAI2 WHERE T_ONOSN = :K");
            key = l.subKey;
        } else {
            sql = s("SELECT F_QTY - F_GABAN - F_BAN FROM TBANPUMD WHERE F_ONOSN = :K");
            key = l.exchangeKey;
        }
    } else {
        sql = l.origin == QLatin1String("1") ? s("SELECT E_QTY - E_BAN FROM TCHULGOD WHERE E_ONOSN = :K")
                                             : s("SELECT E_QTY - E_BAN FROM TCHULGOD2 WHERE E_ONOSN = :K");
        key = l.releaseKey;
    }
    const QVariant left = c.scalar(sql, {{s(":K"), key}});
    return left.isValid() ? left.toLongLong() + own : 0;
}

} // namespace

Checks check(const Connection &c, Side side, const Doc &d)
{
    const QString p = prefix(side);
    const auto empty = [&](const char *col) { return text(d.header, p + s(col)).trimmed().isEmpty(); };
    Checks out;
    if (empty("DNO") || empty("DNAME"))
        out << Check::refuse(s("회원No를 입력하세요."), p + s("DNO"));
    else if (empty("ACCNO") || empty("ACCNAME"))
        out << Check::refuse(s("고객No를 입력하세요."), p + s("ACCNO"));
    else if (empty("CENTER"))
        out << Check::refuse(release(side) ? s("센터를 선택하세요.") : s("센터을 선택하세요."), p + s("CENTER"));
    else if (d.lines.isEmpty() || d.lines.first().code.isEmpty())
        out << Check::refuse(s("상품을 입력하세요."), s("LINES"));
    else if (text(d.header, p + s("ACCCHECK")) == QLatin1String("2") && empty("RNAME"))
        out << Check::refuse(s("수취인를 입력하세요."), p + s("RNAME"));
    else if (text(d.header, p + s("ACCCHECK")) == QLatin1String("2") && (empty("RADDR1") || empty("RADDR2")))
        out << Check::refuse(s("주소를 입력하세요."), p + s("RADDR1"));
    if (!out.isEmpty())
        return out;
    out << fields(side).formatChecks(d.header);
    if (!out.isEmpty())
        return out;
    const QString no = text(d.header, p + s("ONO"));
    for (const Line &l : d.lines) {
        if (l.code.isEmpty() || l.name.isEmpty())
            continue;
        const QString where = s("\r\n[No %1 %2]").arg(l.serial).arg(l.name);
        const bool fromSource = sourced(side, l.origin);
        // a product loaded and never given a quantity, a source's line below 1
        if (l.qty == 0 || (fromSource && l.qty < 0) || std::llabs(l.qty) > 2147483647LL) {
            out << Check::refuse(s("수량을 정확히 입력하세요.") + where, s("LINES"));
            return out;
        }
        // a locked line is written back as it was; what was taken back stays
        if (fromSource && lockOf(side, l) != Lock::All && l.qty > leftForLine(c, side, no, l)) {
            out << Check::refuse(s("수량을 정확히 입력하세요.") + where, s("LINES"));
            return out;
        }
        if (const QString m = Cp949::fitMessage(s("상품명"), l.name, 60); !m.isEmpty()) {
            out << Check::refuse(m + where, s("LINES"));
            return out;
        }
    }
    return out;
}

void write(Connection &c, Side side, const Doc &d, const QString &user)
{
    const QString p = prefix(side);
    const QString no = text(d.header, p + s("ONO"));
    const auto procedure = [&](const std::function<Procedures::Outcome()> &run) {
        Procedures::Outcome o;
        saveStep(s("실패"), [&] { o = run(); });
        if (!o.ok())
            throw ProcedureFailed(s("프로시져실행 실패") + (o.reason.isEmpty() ? QString() : s("\r\n") + o.reason));
    };
    procedure([&] { return release(side) ? Procedures::PR_ICHULDEL(c, no, s("1")) : Procedures::PR_IBANDEL(c, no, s("1")); });

    saveStep(s("수정 실패"), [&] {
        Record h = d.header;
        const bool parcel = text(h, p + s("ACCCHECK")) == QLatin1String("2");
        QStringList cols{p + s("DATE"),   p + s("REQDATE"), p + s("GUBUN"),     p + s("CENTER"),    p + s("DNO"),    p + s("DNAME"),
                         p + s("ACCNO"),  p + s("ACCNAME"), p + s("RNAME"),     p + s("RTEL"),      p + s("RHP"),    p + s("RPOST"),
                         p + s("RADDR1"), p + s("RADDR2"),  p + s("RMK"),       p + s("ACCCHECK"),  p + s("DELICHECK"), p + s("REASON"),
                         p + s("FREE"),   p + s("TSEL"),    p + s("SENDCUST"),  p + s("SENDNO")};
        if (!parcel)
            for (const char *f : {"TSEL", "SENDCUST", "SENDNO"})
                h[p + s(f)] = QString();
        Params params = fields(side).bind(h, cols);
        // the chosen state, "Y" for the empty first entry
        const QString done = text(h, doneColumn(side));
        params.insert(s(":DONE"), done == QLatin1String("W") || h.value(doneColumn(side)).isNull() ? s("Y") : done);
        const QString stock = text(h, p + s("STOCK"));
        params.insert(s(":STOCK"), stock.isEmpty() ? text(h, p + s("CENTER")) : stock);
        params.insert(s(":TBAMT"), parcel ? h.value(p + s("TBAMT")).toLongLong() : 0);
        params.insert(s(":BOX"), h.value(p + s("BOX")).toLongLong());
        params.insert(s(":IN_USER"), user);
        params.insert(s(":NO"), no);
        QStringList sets;
        for (const QString &col : cols)
            sets << s("%1 = :%1").arg(col);
        sets << s("%1 = :DONE").arg(doneColumn(side)) << s("%1STOCK = :STOCK").arg(p) << s("%1TBAMT = :TBAMT").arg(p)
             << s("%1BOX = :BOX").arg(p) << s("UP_USER = :IN_USER") << s("UP_DATE = ") + c.dialect().now();
        if (release(side)) {
            // a filled delivery date marks the document delivered
            const QString date = Helpers::StripDateSeparators(text(h, s("E_DELIVERYDATE")));
            params.insert(s(":DELIVERY"), date.isEmpty() ? s("") : s("Y"));
            params.insert(s(":DELIVERYDATE"), date);
            sets << s("E_DELIVERY = :DELIVERY") << s("E_DELIVERYDATE = :DELIVERYDATE");
        }
        if (c.execKept(s("UPDATE %1 SET %2 WHERE %3ONO = :NO").arg(headTable(side), sets.join(s(", ")), p), params) == 0)
            throw DbError(s("[%1] 전표가 존재하지 않습니다.").arg(no));

        for (const Line &l : d.lines) {
            if (l.code.isEmpty() || l.name.isEmpty())
                continue;
            QVariantMap r{{p + s("ONO"), no},
                          {p + s("SERIALNO"), l.serial},
                          {p + s("ONOSN"), no + Helpers::ZeroPad(l.serial, 3)},
                          {p + s("CHAR"), l.origin.isEmpty() ? s("9") : l.origin},
                          {p + s("GCODE"), l.code},
                          {p + s("GNAME"), l.name},
                          {p + s("TYPE1"), l.type1},
                          {p + s("TYPE2"), l.type2},
                          {p + s("GRADE"), l.grade == QLatin1String("B") ? s("B") : s("")},
                          {p + s("VATYN"), l.vatyn},
                          {p + s("QTY"), l.qty},
                          {p + s("PV"), l.pv},
                          {p + s("BV"), l.bv},
                          {p + s("PRICE"), l.price},
                          // the amount of a line is its price × quantity
                          {p + s("AMOUNT"), l.price * double(l.qty)},
                          {p + s("PAYGUBUN"), l.basis},
                          {p + s("SET"), l.set},
                          {p + s("BAN"), l.ban},
                          {s("D_ONOSN"), l.saleKey},
                          {s("T_ONOSN"), l.subKey},
                          {p + s("OFF"), l.off},
                          {p + s("SELLGUBUN"), l.sellGubun}};
            for (int i = 0; i < 5; ++i)
                r.insert(p + s("PRICE%1").arg(i + 1), l.prices[i]);
            if (release(side)) {
                r.insert(s("E_OUTDATE"), l.outDate);
                r.insert(s("F_ONOSN"), l.exchangeKey);
            } else {
                r.insert(s("F_SQTY"), l.sqty);
                r.insert(s("F_CQTY"), l.cqty);
                r.insert(s("F_GONGAMT"), l.deduction);
                r.insert(s("F_GABAN"), l.gaban);
                r.insert(s("E_ONOSN"), l.releaseKey);
            }
            QStringList names = r.keys(), values;
            Params lp;
            for (const QString &n : names) {
                values << s(":") + n;
                lp.insert(s(":") + n, r.value(n));
            }
            c.execKept(s("INSERT INTO %1 (%2) VALUES (%3)").arg(lineTable(side), names.join(s(", ")), values.join(s(", "))), lp);
        }
    });
    procedure([&] { return release(side) ? Procedures::PR_ICHULIN(c, no) : Procedures::PR_IBANIN(c, no); });
}

MoveLogic::Result save(Connection &c, Side side, const Doc &d, const QString &user)
{
    try {
        inTransaction(c, [&] { write(c, side, d, user); });
    } catch (const ProcedureFailed &e) {
        return {false, e.text(), MoveLogic::Result::Icon::Warning};
    } catch (const StepFailed &e) {
        return {false, e.prefix() + s("\r\n\r\n") + e.text(), MoveLogic::Result::Icon::Error};
    } catch (const DbError &e) {
        return {false, s("실패\r\n\r\n") + e.text(), MoveLogic::Result::Icon::Error};
    }
    return {true, s("자료가 수정되었습니다."), MoveLogic::Result::Icon::Info};
}

} // namespace MoveEdit

namespace MoveEdit {

namespace {
const QStringList &lineFields()
{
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
    emit edited();
}

void LinesModel::setLine(int row, const Line &l)
{
    m_lines[row] = l;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit edited();
}

int LinesModel::append(const Line &l)
{
    beginInsertRows({}, int(m_lines.size()), int(m_lines.size()));
    m_lines << l;
    endInsertRows();
    emit edited();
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
        return l.code.isEmpty() ? QString() : l.grade == QLatin1String("B") ? s("불량") : s("정상");
    if (f == QLatin1String("BAD"))
        return l.code.isEmpty() ? QString() : l.grade == QLatin1String("B") ? s("Y") : s("N");
    if (f == QLatin1String("BASISNM"))
        return l.code.isEmpty() ? QString() : basisName(l.basis);
    if (f == QLatin1String("QTY"))
        return l.code.isEmpty() ? QVariant() : QVariant(l.qty);
    if (f == QLatin1String("PRICE"))
        return l.code.isEmpty() ? QVariant() : QVariant(l.price);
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
    return l.bv;
}

bool LinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = index.row();
    Line l = m_lines.at(row);
    const QString &f = lineFields().at(index.column());
    if (f == QLatin1String("GCODE")) {
        l.code = value.toString().trimmed();
        m_lines[row] = l;
        emit dataChanged(index, index);
        emit codeTyped(row);
        return true;
    }
    if (f == QLatin1String("GRADENM")) {
        // anything but 불량 is 정상
        l.grade = value.toString().trimmed() == s("불량") ? s("B") : s("");
    } else if (f == QLatin1String("BAD")) {
        if (m_lock(l) != Lock::None || l.code.isEmpty())
            return false;
        l.grade = value.toString() == QLatin1String("Y") ? s("B") : s("");
    } else if (f == QLatin1String("BASISNM")) {
        QString name = value.toString().trimmed();
        l.basis = basisOf(name);
        reprice(l);
        emit basisUsed(l.basis);
    } else if (f == QLatin1String("QTY")) {
        l.qty = value.toLongLong();
        l.typed = true;
        reprice(l);
        emit basisUsed(l.basis);
    } else if (f == QLatin1String("GONGAMT")) {
        l.deduction = value.toDouble();
    } else {
        return false;
    }
    setLine(row, l);
    return true;
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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
