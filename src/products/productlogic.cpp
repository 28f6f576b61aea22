/*
 * Reads, checks and writes products in SSMOT, together with their set composition in TSET and
 * their two style slots in SSMOT_ST. `load` builds a Product from the SSMOT row, the category path
 * names, the stock product's name, the TSET rows and the SSMOT_ST rows. `check` returns at most
 * one refusal, the first rule that fails. `save` writes the header row, then deletes and reinserts
 * the set rows and the style rows. `check` runs before `save`, but `save` still repeats the
 * keyword test itself.
 */
#include "products/productlogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "products/productrules.h"
#include "schema/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace ProductLogic {

namespace {

const QStringList &numberColumns()
{
    static const QStringList c{u"G_PRICE1"_s, u"G_PRICE2"_s, u"G_PRICE3"_s, u"G_PRICE4"_s, u"G_PRICE5"_s,
                               u"G_PV"_s, u"G_BV"_s, u"G_MINQTY"_s};
    return c;
}

// The columns the dialog writes from its fields.
const QStringList &savedColumns()
{
    // `save` appends G_TYPE1, G_TYPE2 and the constant columns to this list. CATE1–3 and JEGO_NAME
    // are absent, so those display-only fields are never written.
    static const QStringList c{u"G_PCODE"_s, u"G_NAME"_s, u"G_STATUS"_s, u"G_CATE"_s, u"G_UNIT"_s, u"G_SETYN"_s,
                               u"G_PRICE1"_s, u"G_PRICE2"_s, u"G_PRICE3"_s, u"G_PRICE4"_s, u"G_PRICE5"_s, u"G_PV"_s, u"G_BV"_s,
                               u"G_VATYN"_s, u"G_COM"_s, u"G_DELICHECK"_s, u"G_VOLUME"_s, u"G_MAKER"_s, u"G_ORIGIN"_s,
                               u"G_SPCODE"_s, u"G_SDATE"_s, u"G_EDATE"_s, u"G_MINQTY"_s, u"G_KEY"_s, u"G_EXTCODE"_s,
                               u"G_JEGOCODE"_s, u"G_CHULGODIV"_s, u"G_NAME2"_s, u"G_VIEW"_s, u"G_ACCCHECK"_s};
    return c;
}

// The dialect's `isNumeric` predicate follows WHERE, so rows whose value is not numeric are left
// out of MAX. When no row qualifies, MAX is NULL and -1 is returned. The column and table names
// are formatted into the SQL text, not bound.
qint64 largestNumber(const Connection &c, const QString &column, const QString &table)
{
    const QVariant max = c.scalar(u"SELECT MAX(CAST(%1 AS BIGINT)) FROM %2 WHERE "_s.arg(column, table) + c.dialect().isNumeric(column));
    return max.isNull() ? -1 : max.toLongLong();
}

// This is true when any other product already has this keyword. For a new product `ownCode` is
// empty, so no row is excluded by code.
bool keywordTaken(const Connection &c, const QString &keyword, const QString &ownCode)
{
    // an empty text binds as NULL, which no code would differ from
    return c.scalar(u"SELECT COUNT(*) FROM SSMOT WHERE G_KEY = :K AND G_PCODE <> :C"_s,
                    {{u":K"_s, keyword}, {u":C"_s, ownCode.isEmpty() ? u""_s : ownCode}})
               .toInt()
        > 0;
}

// Any slot other than 0 gets the second label. It prefixes the width messages in `check`.
QString slotLabel(int slot) { return slot == 0 ? u"종류1설정"_s : u"종류2설정"_s; }
} // namespace

const FieldSet &fields()
{
    // CATE1–3 and JEGO_NAME are display fields filled by `load`. G_COM_NAME, which `check` reads,
    // is not one of these fields.
    static const FieldSet f(u"SSMOT"_s, {
        Field::code(u"G_PCODE"_s, u"상품코드"_s),
        Field::text(u"G_NAME"_s, u"상 품 명"_s, u"상품명을 입력하세요."_s),
        Field::text(u"G_KEY"_s, u"키워드"_s),
        Field::code(u"G_STATUS"_s, u"판매유무"_s),
        Field::code(u"G_PRICE1"_s, u"소비자가"_s),
        Field::code(u"G_PRICE2"_s, u"매입가"_s),
        Field::code(u"G_PRICE3"_s, u"공 급 가"_s),
        Field::code(u"G_PRICE4"_s, u"초기공급가"_s),
        Field::code(u"G_PRICE5"_s, u"예비공급가"_s),
        Field::code(u"G_VATYN"_s, u"부가세포함"_s),
        Field::code(u"G_PV"_s, u"P V"_s),
        Field::code(u"G_BV"_s, u"B V"_s),
        Field::code(u"G_MINQTY"_s, u"최소수량"_s),
        Field::code(u"G_ACCCHECK"_s, u"배송구분"_s),
        Field::text(u"G_SPCODE"_s, u"모델명"_s),
        Field::text(u"G_MAKER"_s, u"제조사"_s),
        Field::code(u"G_COM"_s, u"거래처"_s),
        Field::text(u"G_VOLUME"_s, u"용량"_s),
        Field::text(u"G_ORIGIN"_s, u"원산지"_s),
        Field::date(u"G_SDATE"_s, u"판매시작일"_s),
        Field::date(u"G_EDATE"_s, u"판매종료일"_s),
        Field::code(u"G_UNIT"_s, u"단위"_s),
        Field::code(u"G_SETYN"_s, u"SET유무"_s),
        Field::code(u"G_DELICHECK"_s, u"창고종류"_s),
        Field::text(u"G_EXTCODE"_s, u"더존회계코드"_s),
        Field::code(u"G_CHULGODIV"_s, u"출고시단품처리"_s),
        Field::code(u"G_CATE"_s, u"분류"_s),
        Field::text(u"CATE1"_s, u"대분류"_s),
        Field::text(u"CATE2"_s, u"중분류"_s),
        Field::text(u"CATE3"_s, u"소분류"_s),
        Field::text(u"G_NAME2"_s, u"택배용약칭"_s),
        Field::text(u"G_JEGOCODE"_s, u"재고관리상품"_s),
        Field::text(u"JEGO_NAME"_s, u"재고관리상품명"_s),
        Field::code(u"G_VIEW"_s, u"센터장보기"_s),
    });
    return f;
}

// Appends each picked value whose code is not already present, in picked order. Because `values`
// grows inside the loop, duplicates within `picked` are skipped too. Example: values {01}, picked
// {01,02,02} gives {01,02}.
void StyleSlot::add(const QList<StyleValue> &picked)
{
    for (const StyleValue &v : picked) {
        bool chosen = false;
        for (const StyleValue &have : std::as_const(values))
            chosen = chosen || have.code == v.code;
        if (!chosen)
            values << v;
    }
}

QString nextCode(const Connection &c)
{
    // The next code is the largest numeric code plus one, or 10001 when none exists, padded to
    // five digits. Example: a largest of 10234 gives "10235". Anything past 99999 is refused.
    const qint64 largest = largestNumber(c, u"G_PCODE"_s, u"SSMOT"_s);
    const qint64 next = (largest < 0 ? 10000 : largest) + 1;
    if (next > 99999)
        throw SaveRefused(u"상품코드가 99999까지 모두 쓰여 새 상품코드를 만들 수 없습니다."_s);
    return QString::number(next).rightJustified(5, QLatin1Char('0'));
}

QString nextKeyword(const Connection &c)
{
    // The next keyword is the largest numeric keyword plus one, or 1 when none exists, without
    // padding. Anything past 9999 is refused.
    const qint64 largest = largestNumber(c, u"G_KEY"_s, u"SSMOT"_s);
    const qint64 next = (largest < 0 ? 0 : largest) + 1;
    if (next > 9999)
        throw SaveRefused(u"키워드가 9999까지 모두 쓰여 새 키워드를 만들 수 없습니다. 키워드를 직접 입력하세요."_s);
    return QString::number(next);
}

CodeList suppliers(const Connection &c)
{
    return CodeLists::fromQuery(c, u"SELECT CO_NAME, CO_CODE FROM GOODCO ORDER BY CO_CODE"_s);
}

CodeList styleKinds(const Connection &c)
{
    // Style kinds are SSMOT_STNM rows under group '99', excluding code '99' itself. A kind's
    // values are the rows whose Q_GCODE is that kind's code, as `kindValues` reads them.
    return CodeLists::fromQuery(c, u"SELECT Q_KNAME, Q_CODE FROM SSMOT_STNM WHERE Q_GCODE = '99' AND Q_CODE <> '99' ORDER BY Q_CODE"_s, true);
}

QList<StyleValue> kindValues(const Connection &c, const QString &kind)
{
    QList<StyleValue> out;
    // An empty kind yields no values, without running a query.
    if (kind.isEmpty())
        return out;
    QSqlQuery q = c.exec(u"SELECT Q_CODE, Q_KNAME FROM SSMOT_STNM WHERE Q_GCODE = :K ORDER BY Q_CODE"_s, {{u":K"_s, kind}});
    while (q.next())
        out << StyleValue{q.value(0).toString(), q.value(1).toString()};
    return out;
}

SetPart partOf(const Connection &c, const QString &code)
{
    // When the code is not found, this returns a default SetPart with an empty code. The quantity
    // is never taken from the query.
    SetPart p;
    QSqlQuery q = c.exec(u"SELECT G_PCODE, G_NAME, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, G_PRICE5, G_PV, G_BV FROM SSMOT WHERE G_PCODE = :CD"_s,
                         {{u":CD"_s, code}});
    if (!q.next())
        return p;
    p.code = q.value(0).toString();
    p.name = q.value(1).toString();
    for (int i = 0; i < 5; ++i)
        p.price[i] = q.value(2 + i).toDouble();
    p.pv = q.value(7).toDouble();
    p.bv = q.value(8).toDouble();
    return p;
}

Record blank()
{
    // These are the defaults of a new product: on sale, VAT included, not a set, shown.
    Record r;
    r.insert(u"G_STATUS"_s, u"Y"_s);
    r.insert(u"G_VATYN"_s, u"Y"_s);
    r.insert(u"G_ACCCHECK"_s, u"2"_s);
    r.insert(u"G_SETYN"_s, u"N"_s);
    r.insert(u"G_CHULGODIV"_s, QString());
    r.insert(u"G_VIEW"_s, u"Y"_s);
    return r;
}

Product load(const Connection &c, const QString &code)
{
    Product p;
    // An unknown code yields an empty Product. `finish()` below releases this query before the
    // further queries run.
    QSqlQuery q = c.exec(u"SELECT * FROM SSMOT WHERE G_PCODE = :CODE"_s, {{u":CODE"_s, code}});
    if (!q.next())
        return p;
    const QSqlRecord row = q.record();
    p.header = fields().read(row);
    for (const QString &n : numberColumns())
        p.header.insert(n, row.value(n).toDouble());
    // Reads the audit columns with the G_ prefix into the header.
    readAudit(row, u"G_"_s, p.header);
    p.styles[0].kind = Helpers::VarToText(row.value(u"G_TYPE1"_s));
    p.styles[1].kind = Helpers::VarToText(row.value(u"G_TYPE2"_s));
    q.finish();

    const CategoryNames::Path path = CategoryNames::of(c, text(p.header, u"G_CATE"_s));
    p.header.insert(u"CATE1"_s, path.major);
    p.header.insert(u"CATE2"_s, path.middle);
    p.header.insert(u"CATE3"_s, path.minor);
    // The stock product's name is looked up only when a stock product code is set.
    if (const QString j = text(p.header, u"G_JEGOCODE"_s); !j.isEmpty())
        p.header.insert(u"JEGO_NAME"_s, c.scalar(u"SELECT G_NAME FROM SSMOT WHERE G_PCODE = :J"_s, {{u":J"_s, j}}).toString());

    // The LEFT JOIN keeps a part whose product row is gone; its name then comes from a NULL. Rows
    // are ordered by S_SN, the index `save` wrote them at.
    QSqlQuery set = c.exec(u"SELECT A.*, B.G_NAME FROM TSET A LEFT JOIN SSMOT B ON (A.S_GOOD = B.G_PCODE) WHERE S_SGOOD = :CD ORDER BY S_SN"_s,
                           {{u":CD"_s, code}});
    while (set.next()) {
        SetPart part;
        part.code = set.value(u"S_GOOD"_s).toString();
        part.name = Helpers::VarToText(set.value(u"G_NAME"_s));
        part.qty = set.value(u"S_QTY"_s).toDouble();
        for (int i = 0; i < 5; ++i)
            part.price[i] = set.value(PriceTier::column(u"S_"_s, i + 1)).toDouble();
        part.pv = set.value(u"S_PV"_s).toDouble();
        part.bv = set.value(u"S_BV"_s).toDouble();
        p.parts << part;
    }
    for (int slot = 0; slot < 2; ++slot) {
        QSqlQuery st = c.exec(u"SELECT PS_CODE, PS_NAME FROM SSMOT_ST WHERE PS_PCODE = :CD AND PS_STGRP = :G ORDER BY PS_SEQ, PS_CODE"_s,
                              {{u":CD"_s, code}, {u":G"_s, QString::number(slot + 1)}});
        while (st.next())
            p.styles[slot].values << StyleValue{st.value(0).toString().right(2), Helpers::VarToText(st.value(1))};
    }
    return p;
}

QString setFlagRefusal(const Record &header)
{
    // The set flag may be "Y" only when the unit is "99".
    if (text(header, u"G_SETYN"_s) == QLatin1String("Y") && text(header, u"G_UNIT"_s) != QLatin1String("99"))
        return u"셋트상품인 경우에만 유무선택가능합니다."_s;
    return {};
}

// Only an exact zero is refused.
QString partQuantityRefusal(double qty) { return qty == 0 ? u"수량을 정확히 입력하세요."_s : QString(); }
QString partAmountRefusal(double amount) { return amount == 0 ? u"금액을 정확히 입력하세요."_s : QString(); }

Checks check(const Connection &c, const Product &p, DialogMode mode)
{
    const Record &r = p.header;
    const QString code = text(r, u"G_PCODE"_s);
    // `refuse` wraps one message and the column it refers to.
    auto refuse = [](const QString &m, const char *column) { return Checks{Check::refuse(m, QString::fromUtf8(column))}; };
    if (code.isEmpty())
        return refuse(u"상품코드를 입력하세요."_s, "G_PCODE");
    if (text(r, u"G_NAME"_s).isEmpty())
        return refuse(u"상품명을 입력하세요."_s, "G_NAME");
    // what a value is made of, before any statement uses it
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        return {f.first()};
    // Applies only when a supplier name was typed in. It refuses when the name lookup through
    // GOODCO yields an empty key.
    if (!text(r, u"G_COM_NAME"_s).isEmpty()
        && Services::KeyOfName(c, u"SELECT MIN(CO_CODE) FROM GOODCO WHERE CO_NAME = :N"_s, text(r, u"G_COM"_s), text(r, u"G_COM_NAME"_s),
                               u"SELECT CO_NAME FROM GOODCO WHERE CO_CODE = :K"_s)
               .isEmpty())
        return refuse(u"거래처명을 정확히 입력하세요."_s, "G_COM");
    if (const QString m = setFlagRefusal(r); !m.isEmpty())
        return refuse(m, "G_SETYN");
    // Rows with an empty code are blank grid rows. They count neither here nor in the loop below.
    bool anyPart = false;
    for (const SetPart &part : p.parts)
        anyPart = anyPart || !part.code.isEmpty();
    if (text(r, u"G_SETYN"_s) != QLatin1String("Y") && anyPart)
        return refuse(u"셋트상품이 아닌데  세트구성이 되었습니다."_s, "G_SETYN");
    for (const SetPart &part : p.parts) {
        if (part.code.isEmpty())
            continue;
        if (part.code == code)
            return refuse(u"세트구성에 상품 자신을 넣을 수 없습니다."_s, "PARTS");
        if (part.qty == 0)
            return refuse(u"수량을 정확히 입력하세요."_s, "PARTS");
    }
    const QString keyword = text(r, u"G_KEY"_s);
    // For an existing product, the product's own row is excluded so that it can keep its keyword.
    if (!keyword.isEmpty() && keywordTaken(c, keyword, mode == DialogMode::New ? QString() : code))
        return refuse(u"키워드가 중복입니다."_s, "G_KEY");
    for (int slot = 0; slot < 2; ++slot)
        for (const StyleValue &v : p.styles[slot].values) {
            // The names are upper-cased before the width check because `save` writes them
            // upper-cased. The width is measured in CP949 against the PS_NAME column.
            const QString fit = Cp949::fitMessage(slotLabel(slot) + u" "_s + v.code, v.name.toUpper(), Schema::width(u"SSMOT_ST"_s, u"PS_NAME"_s));
            if (!fit.isEmpty())
                return refuse(fit, slot == 0 ? "G_TYPE1" : "G_TYPE2");
        }
    return {};
}

QString save(Connection &c, Product p, DialogMode mode, const QString &userNo)
{
    // `p` is taken by value, so changing its header here leaves the caller's Product untouched.
    Record &r = p.header;
    const bool isNew = mode == DialogMode::New;
    if (isNew) {
        // Codes are handed out one workstation at a time; the proposal shown
        // when the dialog opened may be taken by now.
        Services::SerializeNumbering(c, u"GOODS"_s);
        r.insert(u"G_PCODE"_s, nextCode(c));
        // A nonempty keyword still equal to the proposal shown when the dialog opened is
        // renumbered as well. A keyword the user typed is kept as it is.
        if (text(r, u"G_KEY"_s) == text(r, u"KEY_PROPOSED"_s) && !text(r, u"G_KEY"_s).isEmpty())
            r.insert(u"G_KEY"_s, nextKeyword(c));
    }
    const QString code = text(r, u"G_PCODE"_s);
    const QString keyword = text(r, u"G_KEY"_s);
    // This repeats the check's test, because a renumbered keyword or another workstation's save
    // may differ from what `check` saw.
    if (!keyword.isEmpty() && keywordTaken(c, keyword, isNew ? QString() : code))
        throw Refused(u"키워드가 중복입니다."_s, u"G_KEY"_s);

    r.insert(u"G_TYPE1"_s, p.styles[0].kind);
    r.insert(u"G_TYPE2"_s, p.styles[1].kind);
    // Binds the field values first. The loop then replaces the number columns with doubles, and
    // constant or empty values fill the columns the dialog has no fields for.
    Params params = fields().bind(r, savedColumns() + QStringList{u"G_TYPE1"_s, u"G_TYPE2"_s});
    for (const QString &n : numberColumns())
        params.insert(QLatin1Char(':') + n, r.value(n).toDouble());
    params.insert(u":G_NATION"_s, u"01"_s);
    for (const char *empty : {"G_BRANDID", "G_CARE", "G_REST1", "G_REST2", "G_EVENT"})
        params.insert(QLatin1Char(':') + QString::fromUtf8(empty), QString());
    params.insert(u":G_IUSER"_s, userNo);
    const QStringList written = savedColumns()
        + QStringList{u"G_TYPE1"_s, u"G_TYPE2"_s, u"G_NATION"_s, u"G_BRANDID"_s, u"G_CARE"_s, u"G_REST1"_s, u"G_REST2"_s, u"G_EVENT"_s};
    // `now` is the dialect's SQL expression for the current time. It goes into the statement text,
    // not a parameter.
    const QString now = c.dialect().now();

    saveStep(isNew ? u"등록 실패"_s : u"수정 실패"_s, [&] {
        if (isNew) {
            c.exec(fields().insertSql(written + QStringList{u"G_IUSER"_s}, {{u"G_IDATE"_s, now}}), params);
            return;
        }
        // The update reuses `:G_IUSER` as the updating user. An update that touches no row means
        // the product is gone, so the save is refused.
        QSqlQuery q = c.exec(fields().updateSql(written, {u"G_PCODE"_s}, {{u"G_UUSER"_s, u":G_IUSER"_s}, {u"G_UDATE"_s, now}}), params);
        if (q.numRowsAffected() == 0)
            throw SaveRefused(u"수정할 상품이 없습니다: "_s + code);
    });
    // The set composition is replaced wholesale: all rows are deleted, then the parts are
    // reinserted.
    saveStep(u"세트 삭제 실패"_s, [&] { c.exec(u"DELETE FROM TSET WHERE S_SGOOD = :CD"_s, {{u":CD"_s, code}}); });
    saveStep(u"세트 등록 실패"_s, [&] {
        for (int i = 0; i < p.parts.size(); ++i) {
            const SetPart &part = p.parts.at(i);
            if (part.code.isEmpty())
                continue;
            // S_SN is the part's index in the list, counting skipped blank rows, so the numbers
            // can have gaps. `load` only relies on their order.
            Params q{{u":S_SGOOD"_s, code}, {u":S_SN"_s, i}, {u":S_GOOD"_s, part.code}, {u":S_TYPE1"_s, QString()},
                     {u":S_TYPE2"_s, QString()}, {u":S_QTY"_s, part.qty}, {u":S_PV"_s, part.pv}, {u":S_BV"_s, part.bv}};
            for (int t = 0; t < 5; ++t)
                q.insert(QLatin1Char(':') + PriceTier::column(u"S_"_s, t + 1), part.price[t]);
            c.exec(u"INSERT INTO TSET (S_SGOOD, S_SN, S_GOOD, S_TYPE1, S_TYPE2, S_QTY, S_PRICE1, S_PRICE2, S_PRICE3, S_PRICE4, S_PRICE5, S_PV, S_BV) "
                     "VALUES (:S_SGOOD, :S_SN, :S_GOOD, :S_TYPE1, :S_TYPE2, :S_QTY, :S_PRICE1, :S_PRICE2, :S_PRICE3, :S_PRICE4, :S_PRICE5, :S_PV, :S_BV)"_s,
                   q);
        }
    });
    // Both style groups are deleted in this one step. Each slot then inserts its values with
    // PS_SEQ numbered from 1 in list order.
    saveStep(u"종류1 삭제 실패"_s, [&] { c.exec(u"DELETE FROM SSMOT_ST WHERE PS_PCODE = :CD"_s, {{u":CD"_s, code}}); });
    for (int slot = 0; slot < 2; ++slot)
        saveStep(slot == 0 ? u"종류1 등록 실패"_s : u"종류2 등록 실패"_s, [&] {
            int seq = 0;
            for (const StyleValue &v : std::as_const(p.styles[slot].values))
                c.exec(u"INSERT INTO SSMOT_ST (PS_PCODE, PS_STGRP, PS_CODE, PS_NAME, PS_SEQ) VALUES (:PS_PCODE, :PS_STGRP, :PS_CODE, :PS_NAME, :PS_SEQ)"_s,
                       {{u":PS_PCODE"_s, code},
                        {u":PS_STGRP"_s, QString::number(slot + 1)},
                        {u":PS_CODE"_s, (p.styles[slot].kind + v.code).toUpper()},
                        {u":PS_NAME"_s, v.name.toUpper()},
                        {u":PS_SEQ"_s, ++seq}});
        });
    // For a new product, this is the code assigned above, not the proposal the dialog showed.
    return code;
}

} // namespace ProductLogic
