#include "products/productlogic.h"

#include "core/cp949.h"
#include "core/helpers.h"
#include "products/productrules.h"
#include "schema/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ProductLogic {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

const QStringList &numberColumns()
{
    static const QStringList c{s("G_PRICE1"), s("G_PRICE2"), s("G_PRICE3"), s("G_PRICE4"), s("G_PRICE5"),
                               s("G_PV"), s("G_BV"), s("G_MINQTY")};
    return c;
}

// The columns the dialog writes from its fields.
const QStringList &savedColumns()
{
    static const QStringList c{s("G_PCODE"), s("G_NAME"), s("G_STATUS"), s("G_CATE"), s("G_UNIT"), s("G_SETYN"),
                               s("G_PRICE1"), s("G_PRICE2"), s("G_PRICE3"), s("G_PRICE4"), s("G_PRICE5"), s("G_PV"), s("G_BV"),
                               s("G_VATYN"), s("G_COM"), s("G_DELICHECK"), s("G_VOLUME"), s("G_MAKER"), s("G_ORIGIN"),
                               s("G_SPCODE"), s("G_SDATE"), s("G_EDATE"), s("G_MINQTY"), s("G_KEY"), s("G_EXTCODE"),
                               s("G_JEGOCODE"), s("G_CHULGODIV"), s("G_NAME2"), s("G_VIEW"), s("G_ACCCHECK")};
    return c;
}

qint64 largestNumber(const Connection &c, const QString &column, const QString &table)
{
    const QVariant max = c.scalar(s("SELECT MAX(CAST(%1 AS BIGINT)) FROM %2 WHERE ").arg(column, table) + c.dialect().isNumeric(column));
    return max.isNull() ? -1 : max.toLongLong();
}

bool keywordTaken(const Connection &c, const QString &keyword, const QString &ownCode)
{
    // an empty text binds as NULL, which no code would differ from
    return c.scalar(s("SELECT COUNT(*) FROM SSMOT WHERE G_KEY = :K AND G_PCODE <> :C"),
                    {{s(":K"), keyword}, {s(":C"), ownCode.isEmpty() ? s("") : ownCode}})
               .toInt()
        > 0;
}

QString slotLabel(int slot) { return slot == 0 ? s("종류1설정") : s("종류2설정"); }
} // namespace

const FieldSet &fields()
{
    static const FieldSet f(s("SSMOT"), {
        Field::code(s("G_PCODE"), s("상품코드")),
        Field::text(s("G_NAME"), s("상 품 명"), s("상품명을 입력하세요.")),
        Field::text(s("G_KEY"), s("키워드")),
        Field::code(s("G_STATUS"), s("판매유무")),
        Field::code(s("G_PRICE1"), s("소비자가")),
        Field::code(s("G_PRICE2"), s("매입가")),
        Field::code(s("G_PRICE3"), s("공 급 가")),
        Field::code(s("G_PRICE4"), s("초기공급가")),
        Field::code(s("G_PRICE5"), s("예비공급가")),
        Field::code(s("G_VATYN"), s("부가세포함")),
        Field::code(s("G_PV"), s("P V")),
        Field::code(s("G_BV"), s("B V")),
        Field::code(s("G_MINQTY"), s("최소수량")),
        Field::code(s("G_ACCCHECK"), s("배송구분")),
        Field::text(s("G_SPCODE"), s("모델명")),
        Field::text(s("G_MAKER"), s("제조사")),
        Field::code(s("G_COM"), s("거래처")),
        Field::text(s("G_VOLUME"), s("용량")),
        Field::text(s("G_ORIGIN"), s("원산지")),
        Field::date(s("G_SDATE"), s("판매시작일")),
        Field::date(s("G_EDATE"), s("판매종료일")),
        Field::code(s("G_UNIT"), s("단위")),
        Field::code(s("G_SETYN"), s("SET유무")),
        Field::code(s("G_DELICHECK"), s("창고종류")),
        Field::text(s("G_EXTCODE"), s("더존회계코드")),
        Field::code(s("G_CHULGODIV"), s("출고시단품처리")),
        Field::code(s("G_CATE"), s("분류")),
        Field::text(s("CATE1"), s("대분류")),
        Field::text(s("CATE2"), s("중분류")),
        Field::text(s("CATE3"), s("소분류")),
        Field::text(s("G_NAME2"), s("택배용약칭")),
        Field::text(s("G_JEGOCODE"), s("재고관리상품")),
        Field::text(s("JEGO_NAME"), s("재고관리상품명")),
        Field::code(s("G_VIEW"), s("센터장보기")),
    });
    return f;
}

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
    const qint64 largest = largestNumber(c, s("G_PCODE"), s("SSMOT"));
    const qint64 next = (largest < 0 ? 10000 : largest) + 1;
    if (next > 99999)
        throw SaveRefused(s("상품코드가 99999까지 모두 쓰여 새 상품코드를 만들 수 없습니다."));
    return QString::number(next).rightJustified(5, QLatin1Char('0'));
}

QString nextKeyword(const Connection &c)
{
    const qint64 largest = largestNumber(c, s("G_KEY"), s("SSMOT"));
    const qint64 next = (largest < 0 ? 0 : largest) + 1;
    if (next > 9999)
        throw SaveRefused(s("키워드가 9999까지 모두 쓰여 새 키워드를 만들 수 없습니다. 키워드를 직접 입력하세요."));
    return QString::number(next);
}

CodeList suppliers(const Connection &c)
{
    return CodeLists::fromQuery(c, s("SELECT CO_NAME, CO_CODE FROM GOODCO ORDER BY CO_CODE"));
}

CodeList styleKinds(const Connection &c)
{
    return CodeLists::fromQuery(c, s("SELECT Q_KNAME, Q_CODE FROM SSMOT_STNM WHERE Q_GCODE = '99' AND Q_CODE <> '99' ORDER BY Q_CODE"), true);
}

QList<StyleValue> kindValues(const Connection &c, const QString &kind)
{
    QList<StyleValue> out;
    if (kind.isEmpty())
        return out;
    QSqlQuery q = c.exec(s("SELECT Q_CODE, Q_KNAME FROM SSMOT_STNM WHERE Q_GCODE = :K ORDER BY Q_CODE"), {{s(":K"), kind}});
    while (q.next())
        out << StyleValue{q.value(0).toString(), q.value(1).toString()};
    return out;
}

SetPart partOf(const Connection &c, const QString &code)
{
    SetPart p;
    QSqlQuery q = c.exec(s("SELECT G_PCODE, G_NAME, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, G_PRICE5, G_PV, G_BV FROM SSMOT WHERE G_PCODE = :CD"),
                         {{s(":CD"), code}});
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
    Record r;
    r.insert(s("G_STATUS"), s("Y"));
    r.insert(s("G_VATYN"), s("Y"));
    r.insert(s("G_ACCCHECK"), s("2"));
    r.insert(s("G_SETYN"), s("N"));
    r.insert(s("G_CHULGODIV"), QString());
    r.insert(s("G_VIEW"), s("Y"));
    return r;
}

Product load(const Connection &c, const QString &code)
{
    Product p;
    QSqlQuery q = c.exec(s("SELECT * FROM SSMOT WHERE G_PCODE = :CODE"), {{s(":CODE"), code}});
    if (!q.next())
        return p;
    const QSqlRecord row = q.record();
    p.header = fields().read(row);
    for (const QString &n : numberColumns())
        p.header.insert(n, row.value(n).toDouble());
    readAudit(row, s("G_"), p.header);
    p.styles[0].kind = Helpers::VarToText(row.value(s("G_TYPE1")));
    p.styles[1].kind = Helpers::VarToText(row.value(s("G_TYPE2")));
    q.finish();

    const CategoryNames::Path path = CategoryNames::of(c, text(p.header, s("G_CATE")));
    p.header.insert(s("CATE1"), path.major);
    p.header.insert(s("CATE2"), path.middle);
    p.header.insert(s("CATE3"), path.minor);
    if (const QString j = text(p.header, s("G_JEGOCODE")); !j.isEmpty())
        p.header.insert(s("JEGO_NAME"), c.scalar(s("SELECT G_NAME FROM SSMOT WHERE G_PCODE = :J"), {{s(":J"), j}}).toString());

    QSqlQuery set = c.exec(s("SELECT A.*, B.G_NAME FROM TSET A LEFT JOIN SSMOT B ON (A.S_GOOD = B.G_PCODE) WHERE S_SGOOD = :CD ORDER BY S_SN"),
                           {{s(":CD"), code}});
    while (set.next()) {
        SetPart part;
        part.code = set.value(s("S_GOOD")).toString();
        part.name = Helpers::VarToText(set.value(s("G_NAME")));
        part.qty = set.value(s("S_QTY")).toDouble();
        for (int i = 0; i < 5; ++i)
            part.price[i] = set.value(PriceTier::column(s("S_"), i + 1)).toDouble();
        part.pv = set.value(s("S_PV")).toDouble();
        part.bv = set.value(s("S_BV")).toDouble();
        p.parts << part;
    }
    for (int slot = 0; slot < 2; ++slot) {
        QSqlQuery st = c.exec(s("SELECT PS_CODE, PS_NAME FROM SSMOT_ST WHERE PS_PCODE = :CD AND PS_STGRP = :G ORDER BY PS_SEQ, PS_CODE"),
                              {{s(":CD"), code}, {s(":G"), QString::number(slot + 1)}});
        while (st.next())
            p.styles[slot].values << StyleValue{st.value(0).toString().right(2), Helpers::VarToText(st.value(1))};
    }
    return p;
}

QString setFlagRefusal(const Record &header)
{
    if (text(header, s("G_SETYN")) == QLatin1String("Y") && text(header, s("G_UNIT")) != QLatin1String("99"))
        return s("셋트상품인 경우에만 유무선택가능합니다.");
    return {};
}

QString partQuantityRefusal(double qty) { return qty == 0 ? s("수량을 정확히 입력하세요.") : QString(); }
QString partAmountRefusal(double amount) { return amount == 0 ? s("금액을 정확히 입력하세요.") : QString(); }

Checks check(const Connection &c, const Product &p, DialogMode mode)
{
    const Record &r = p.header;
    const QString code = text(r, s("G_PCODE"));
    auto refuse = [](const QString &m, const char *column) { return Checks{Check::refuse(m, s(column))}; };
    if (code.isEmpty())
        return refuse(s("상품코드를 입력하세요."), "G_PCODE");
    if (text(r, s("G_NAME")).isEmpty())
        return refuse(s("상품명을 입력하세요."), "G_NAME");
    if (!text(r, s("G_COM_NAME")).isEmpty()
        && Services::KeyOfName(c, s("SELECT MIN(CO_CODE) FROM GOODCO WHERE CO_NAME = :N"), text(r, s("G_COM")), text(r, s("G_COM_NAME")),
                               s("SELECT CO_NAME FROM GOODCO WHERE CO_CODE = :K"))
               .isEmpty())
        return refuse(s("거래처명을 정확히 입력하세요."), "G_COM");
    if (const QString m = setFlagRefusal(r); !m.isEmpty())
        return refuse(m, "G_SETYN");
    bool anyPart = false;
    for (const SetPart &part : p.parts)
        anyPart = anyPart || !part.code.isEmpty();
    if (text(r, s("G_SETYN")) != QLatin1String("Y") && anyPart)
        return refuse(s("셋트상품이 아닌데  세트구성이 되었습니다."), "G_SETYN");
    for (const SetPart &part : p.parts) {
        if (part.code.isEmpty())
            continue;
        if (part.code == code)
            return refuse(s("세트구성에 상품 자신을 넣을 수 없습니다."), "PARTS");
        if (part.qty == 0)
            return refuse(s("수량을 정확히 입력하세요."), "PARTS");
    }
    const QString keyword = text(r, s("G_KEY"));
    if (!keyword.isEmpty() && keywordTaken(c, keyword, mode == DialogMode::New ? QString() : code))
        return refuse(s("키워드가 중복입니다."), "G_KEY");
    if (const Checks f = fields().formatChecks(r); !f.isEmpty())
        return {f.first()};
    for (int slot = 0; slot < 2; ++slot)
        for (const StyleValue &v : p.styles[slot].values) {
            const QString fit = Cp949::fitMessage(slotLabel(slot) + s(" ") + v.code, v.name.toUpper(), Schema::width(s("SSMOT_ST"), s("PS_NAME")));
            if (!fit.isEmpty())
                return refuse(fit, slot == 0 ? "G_TYPE1" : "G_TYPE2");
        }
    return {};
}

QString save(Connection &c, Product p, DialogMode mode, const QString &userNo)
{
    Record &r = p.header;
    const bool isNew = mode == DialogMode::New;
    if (isNew) {
        // Codes are handed out one workstation at a time; the proposal shown
        // when the dialog opened may be taken by now.
        Services::SerializeNumbering(c, s("GOODS"));
        r.insert(s("G_PCODE"), nextCode(c));
        if (text(r, s("G_KEY")) == text(r, s("KEY_PROPOSED")) && !text(r, s("G_KEY")).isEmpty())
            r.insert(s("G_KEY"), nextKeyword(c));
    }
    const QString code = text(r, s("G_PCODE"));
    const QString keyword = text(r, s("G_KEY"));
    if (!keyword.isEmpty() && keywordTaken(c, keyword, isNew ? QString() : code))
        throw SaveRefused(s("키워드가 중복입니다."));

    r.insert(s("G_TYPE1"), p.styles[0].kind);
    r.insert(s("G_TYPE2"), p.styles[1].kind);
    Params params = fields().bind(r, savedColumns() + QStringList{s("G_TYPE1"), s("G_TYPE2")});
    for (const QString &n : numberColumns())
        params.insert(QLatin1Char(':') + n, r.value(n).toDouble());
    params.insert(s(":G_NATION"), s("01"));
    for (const char *empty : {"G_BRANDID", "G_CARE", "G_REST1", "G_REST2", "G_EVENT"})
        params.insert(QLatin1Char(':') + s(empty), QString());
    params.insert(s(":G_IUSER"), userNo);
    const QStringList written = savedColumns()
        + QStringList{s("G_TYPE1"), s("G_TYPE2"), s("G_NATION"), s("G_BRANDID"), s("G_CARE"), s("G_REST1"), s("G_REST2"), s("G_EVENT")};
    const QString now = c.dialect().now();

    saveStep(isNew ? s("등록 실패") : s("수정 실패"), [&] {
        if (isNew) {
            c.exec(fields().insertSql(written + QStringList{s("G_IUSER")}, {{s("G_IDATE"), now}}), params);
            return;
        }
        QSqlQuery q = c.exec(fields().updateSql(written, {s("G_PCODE")}, {{s("G_UUSER"), s(":G_IUSER")}, {s("G_UDATE"), now}}), params);
        if (q.numRowsAffected() == 0)
            throw SaveRefused(s("수정할 상품이 없습니다: ") + code);
    });
    saveStep(s("세트 삭제 실패"), [&] { c.exec(s("DELETE FROM TSET WHERE S_SGOOD = :CD"), {{s(":CD"), code}}); });
    saveStep(s("세트 등록 실패"), [&] {
        for (int i = 0; i < p.parts.size(); ++i) {
            const SetPart &part = p.parts.at(i);
            if (part.code.isEmpty())
                continue;
            Params q{{s(":S_SGOOD"), code}, {s(":S_SN"), i}, {s(":S_GOOD"), part.code}, {s(":S_TYPE1"), QString()},
                     {s(":S_TYPE2"), QString()}, {s(":S_QTY"), part.qty}, {s(":S_PV"), part.pv}, {s(":S_BV"), part.bv}};
            for (int t = 0; t < 5; ++t)
                q.insert(QLatin1Char(':') + PriceTier::column(s("S_"), t + 1), part.price[t]);
            c.exec(s("INSERT INTO TSET (S_SGOOD, S_SN, S_GOOD, S_TYPE1, S_TYPE2, S_QTY, S_PRICE1, S_PRICE2, S_PRICE3, S_PRICE4, S_PRICE5, S_PV, S_BV) "
                     "VALUES (:S_SGOOD, :S_SN, :S_GOOD, :S_TYPE1, :S_TYPE2, :S_QTY, :S_PRICE1, :S_PRICE2, :S_PRICE3, :S_PRICE4, :S_PRICE5, :S_PV, :S_BV)"),
                   q);
        }
    });
    saveStep(s("종류1 삭제 실패"), [&] { c.exec(s("DELETE FROM SSMOT_ST WHERE PS_PCODE = :CD"), {{s(":CD"), code}}); });
    for (int slot = 0; slot < 2; ++slot)
        saveStep(slot == 0 ? s("종류1 등록 실패") : s("종류2 등록 실패"), [&] {
            int seq = 0;
            for (const StyleValue &v : std::as_const(p.styles[slot].values))
                c.exec(s("INSERT INTO SSMOT_ST (PS_PCODE, PS_STGRP, PS_CODE, PS_NAME, PS_SEQ) VALUES (:PS_PCODE, :PS_STGRP, :PS_CODE, :PS_NAME, :PS_SEQ)"),
                       {{s(":PS_PCODE"), code},
                        {s(":PS_STGRP"), QString::number(slot + 1)},
                        {s(":PS_CODE"), (p.styles[slot].kind + v.code).toUpper()},
                        {s(":PS_NAME"), v.name.toUpper()},
                        {s(":PS_SEQ"), ++seq}});
        });
    return code;
}

} // namespace ProductLogic
