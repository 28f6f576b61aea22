#pragma once
// A small world of stock movements: two centers, three products and a set,
// one approved sale of three lines, a substitution line and a received
// exchange line, opening stock at the center and at head office; and a way
// to stage rows as the release and return screens do.
#include "core/database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

namespace StockFixture {

inline QString s(const char *t) { return QString::fromUtf8(t); }

inline void insert(const Connection &c, const QString &table, const QVariantMap &row)
{
    QStringList cols = row.keys(), params;
    Params p;
    for (const QString &col : cols) {
        params << s(":") + col;
        p.insert(s(":") + col, row.value(col));
    }
    c.exec(s("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(s(", ")), params.join(s(", "))), p);
}

// Keys of the world.
inline const QString kSale = s("2612010001");
inline const QString kSaleLine = s("2612010001001");     // 10001 × 5
inline const QString kSaleSet = s("2612010001002");      // set 90001 × 3
inline const QString kSaleOther = s("2612010001003");    // 10002 × 4
inline const QString kSubLine = s("T2612010001001");     // 10002 × 2 (for sale line 003)
inline const QString kExchange = s("B2612010001");
inline const QString kExchangeLine = s("B2612010001001"); // 10001 × 2, received "05"

inline void seed(const Connection &c)
{
    for (const char *t : {"CENTER", "SSMOT", "TSET", "SSOMT", "SSODT", "TDAECHAIH", "TDAECHAI2", "TBANPUMH", "TBANPUMD", "TCHULGOH",
                          "TCHULGOD", "TCHULGOD2", "TCURJEGO", "TEMP_CHULGO", "TJUNPYO", "TSTOCK", "TJIPGO"})
        c.exec(s("DELETE FROM %1").arg(s(t)));
    insert(c, s("CENTER"), {{s("C_CODE"), s("0001")}, {s("C_NAME"), s("강남센터")}});
    insert(c, s("CENTER"), {{s("C_CODE"), s("0002")}, {s("C_NAME"), s("부산센터")}});
    struct P
    {
        const char *code, *name, *set, *vat;
        double p1, p2, p3, pv;
    };
    for (const P &p : {P{"10001", "비타민", "N", "Y", 11000, 6000, 8800, 10}, P{"10002", "칼슘", "N", "N", 22000, 12000, 17600, 20},
                       P{"90001", "건강세트", "Y", "Y", 44000, 24000, 35200, 40}})
        insert(c, s("SSMOT"), {{s("G_PCODE"), s(p.code)}, {s("G_NAME"), s(p.name)}, {s("G_SETYN"), s(p.set)}, {s("G_VATYN"), s(p.vat)},
                               {s("G_PRICE1"), p.p1}, {s("G_PRICE2"), p.p2}, {s("G_PRICE3"), p.p3}, {s("G_PRICE4"), p.p3},
                               {s("G_PRICE5"), p.p3}, {s("G_PV"), p.pv}, {s("G_BV"), p.pv}});
    int sn = 0;
    for (const auto &[good, qty] : {std::pair{"10001", 2}, std::pair{"10002", 1}})
        insert(c, s("TSET"), {{s("S_SGOOD"), s("90001")}, {s("S_SN"), ++sn}, {s("S_GOOD"), s(good)}, {s("S_TYPE1"), s("")},
                              {s("S_TYPE2"), s("")}, {s("S_QTY"), qty}, {s("S_PRICE1"), 10000}, {s("S_PRICE2"), 5000},
                              {s("S_PRICE3"), 8000}, {s("S_PRICE4"), 8000}, {s("S_PRICE5"), 8000}, {s("S_PV"), 10}, {s("S_BV"), 10}});
    insert(c, s("SSOMT"), {{s("O_ONO"), kSale}, {s("O_DNO"), s("10001")}, {s("O_DNAME"), s("김회원")}, {s("O_ACCNO"), s("")},
                           {s("O_ACCNAME"), s("")}, {s("O_CENCODE"), s("0001")}, {s("O_CENNAME"), s("강남센터")},
                           {s("O_DATE"), s("20261201")}, {s("O_JUNGDATE"), s("20261201")}, {s("O_USE"), s("1")},
                           {s("O_OUTSTATUS"), s("1")}, {s("O_ACCCHECK"), s("1")}, {s("O_SELLGUBUN"), s("1")},
                           {s("O_OFF"), s("0")}, {s("O_RNAME"), s("김회원")}});
    struct L
    {
        const char *key, *code, *name, *vat;
        int qty;
        double price, pv;
    };
    int line = 0;
    for (const L &l : {L{"2612010001001", "10001", "비타민", "Y", 5, 8800, 10}, L{"2612010001002", "90001", "건강세트", "Y", 3, 35200, 40},
                       L{"2612010001003", "10002", "칼슘", "N", 4, 17600, 20}})
        insert(c, s("SSODT"), {{s("D_ONO"), kSale}, {s("D_SERIALNO"), ++line}, {s("D_ONOSN"), s(l.key)}, {s("D_GCODE"), s(l.code)},
                               {s("D_GNAME"), s(l.name)}, {s("D_TYPE1"), s("")}, {s("D_TYPE2"), s("")}, {s("D_VATYN"), s(l.vat)},
                               {s("D_QTY"), l.qty}, {s("D_PRICE"), l.price}, {s("D_AMOUNT"), l.price * l.qty}, {s("D_PV"), l.pv},
                               {s("D_BV"), l.pv}, {s("D_DELICHECK"), s("01")}});
    insert(c, s("TDAECHAIH"), {{s("T_ONO"), s("T2612010001")}, {s("T_DNO"), s("10001")}, {s("T_DNAME"), s("김회원")},
                               {s("T_CENTER"), s("0001")}, {s("T_DATE"), s("20261202")}, {s("T_ACCCHECK"), s("1")}});
    insert(c, s("TDAECHAI2"), {{s("T_ONO"), s("T2612010001")}, {s("T_SERIALNO"), 1}, {s("T_ONOSN"), kSubLine}, {s("T_GCODE"), s("10002")},
                               {s("T_TYPE1"), s("")}, {s("T_TYPE2"), s("")}, {s("T_GNAME"), s("칼슘")}, {s("T_QTY"), 2},
                               {s("T_PRICE"), 17600}, {s("T_VATYN"), s("N")}, {s("D_ONOSN"), kSaleOther}, {s("F_ONOSN"), s("")}});
    insert(c, s("TBANPUMH"), {{s("F_ONO"), kExchange}, {s("F_GUBUN"), s("05")}, {s("F_IN_YN"), s("Y")}, {s("F_STOCK"), s("0001")},
                              {s("F_CENTER"), s("0001")}, {s("F_DNO"), s("10001")}, {s("F_DATE"), s("20261203")}, {s("F_REQDATE"), s("20261203")}});
    insert(c, s("TBANPUMD"), {{s("F_ONO"), kExchange}, {s("F_SERIALNO"), 1}, {s("F_ONOSN"), kExchangeLine}, {s("F_CHAR"), s("9")},
                              {s("F_GCODE"), s("10001")}, {s("F_TYPE1"), s("")}, {s("F_TYPE2"), s("")}, {s("F_GNAME"), s("비타민")},
                              {s("F_QTY"), 2}, {s("F_PRICE"), 8800}, {s("E_ONOSN"), s("")}, {s("D_ONOSN"), s("")}});
    for (const char *loc : {"0001", "1000"})
        for (const char *code : {"10001", "10002", "90001"})
            insert(c, s("TCURJEGO"), {{s("M_CENTER"), s(loc)}, {s("M_GCODE"), s(code)}, {s("M_TYPE1"), s("")}, {s("M_TYPE2"), s("")},
                                      {s("M_AQTY"), 100}, {s("M_BQTY"), 0}});
}

// One staged row as the screens write it. `origin` "1" sale, "2"
// substitution, "3" exchange (releases); "1" line, "2" set part (returns).
struct Row
{
    Row() = default;
    Row(const QString &origin, const QString &code, int qty, const QString &saleKey = {}, const QString &subKey = {},
        const QString &exKey = {})
        : origin(origin), code(code), qty(qty), saleKey(saleKey), subKey(subKey), exKey(exKey)
    {
    }
    QString origin, code;
    int qty = 0;
    QString saleKey, subKey, exKey; // D_ONOSN, T_ONOSN, F_ONOSN
    QString member = s("10001");
    QString grade;
    int cqty = 0;
};

// Stages rows under `batch`: released from the center ("Y") or requested
// from head office; `gubun` the document kind.
inline void stage(const Connection &c, const QString &batch, const QList<Row> &rows, bool request = false,
                  const QString &gubun = s("01"), const QString &date = s("20261213"))
{
    int sn = 0;
    for (const Row &r : rows) {
        const QVariantMap product = [&] {
            QSqlQuery q = c.exec(s("SELECT G_NAME, G_VATYN, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, G_PRICE5, G_PV FROM SSMOT WHERE G_PCODE = :C"),
                                 {{s(":C"), r.code}});
            QVariantMap m;
            if (q.next())
                for (int i = 0; i < 8; ++i)
                    m.insert(QString::number(i), q.value(i));
            return m;
        }();
        insert(c, s("TEMP_CHULGO"),
               {{s("G_ONO"), batch},         {s("G_SERIALNO"), ++sn},   {s("G_DATE"), date},
                {s("G_REQDATE"), date},      {s("G_GUBUN"), gubun},     {s("G_OUT_YN"), request ? s("") : s("Y")},
                {s("G_RE_YN"), request ? s("Y") : s("")},               {s("G_STOCK"), request ? s("1000") : s("0001")},
                {s("G_CENTER"), s("0001")},  {s("G_DNO"), r.member},    {s("G_DNAME"), s("김회원")},
                {s("G_ACCNO"), s("")},       {s("G_ACCNAME"), s("")},   {s("G_RNAME"), s("김회원")},
                {s("G_RMK"), s("")},         {s("G_ACCCHECK"), s("1")}, {s("G_DELICHECK"), s("01")},
                {s("G_TSEL"), s("")},        {s("G_CHAR"), r.origin},   {s("G_GCODE"), r.code},
                {s("G_GNAME"), product.value(s("0"))},                  {s("G_TYPE1"), s("")},
                {s("G_TYPE2"), s("")},       {s("G_GRADE"), r.grade},   {s("G_VATYN"), product.value(s("1"))},
                {s("G_QTY"), r.qty},         {s("G_CQTY"), r.cqty},     {s("G_PV"), product.value(s("7"))},
                {s("G_BV"), product.value(s("7"))},                     {s("G_PRICE"), product.value(s("4"))},
                {s("G_AMOUNT"), product.value(s("4")).toDouble() * r.qty},
                {s("G_PRICE1"), product.value(s("2"))},                 {s("G_PRICE2"), product.value(s("3"))},
                {s("G_PRICE3"), product.value(s("4"))},                 {s("G_PRICE4"), product.value(s("5"))},
                {s("G_PRICE5"), product.value(s("6"))},                 {s("G_PAYGUBUN"), s("3")},
                {s("D_ONOSN"), r.saleKey},   {s("T_ONOSN"), r.subKey},  {s("F_ONOSN"), r.exKey},
                {s("G_OFF"), s("0")},        {s("G_SELLGUBUN"), s("1")}, {s("IN_USER"), s("10001")}});
    }
}

// Head office shipped `qty` of a product to a center: a TSTOCK line (key
// `ono` + 3-digit serial) and the same quantity in transit at the center.
inline QString ship(const Connection &c, const QString &ono, int serial, const QString &code, int qty, const QString &grade = {},
                    const QString &center = s("0001"), const QString &date = s("20261201"))
{
    const QString key = ono + s("%1").arg(serial, 3, 10, QLatin1Char('0'));
    insert(c, s("TSTOCK"), {{s("S_ONO"), ono}, {s("S_SERIALNO"), serial}, {s("S_ONOSN"), key}, {s("S_DATE"), date},
                            {s("S_STOCK"), s("1000")}, {s("S_CENTER"), center}, {s("S_GCODE"), code}, {s("S_TYPE1"), s("")},
                            {s("S_TYPE2"), s("")}, {s("S_GRADE"), grade}, {s("S_QTY"), qty}, {s("S_IQTY"), 0}});
    const QString col = grade == s("B") ? s("M_JBQTY") : s("M_JAQTY");
    if (c.exec(s("UPDATE TCURJEGO SET %1 = %1 + :Q WHERE M_CENTER = :C AND M_GCODE = :G AND M_TYPE1 = '' AND M_TYPE2 = ''").arg(col),
               {{s(":Q"), qty}, {s(":C"), center}, {s(":G"), code}})
            .numRowsAffected()
        == 0)
        insert(c, s("TCURJEGO"), {{s("M_CENTER"), center}, {s("M_GCODE"), code}, {s("M_TYPE1"), s("")}, {s("M_TYPE2"), s("")},
                                  {s("M_AQTY"), 0}, {s("M_BQTY"), 0}, {s("M_M_AQTY"), 0}, {s("M_M_BQTY"), 0},
                                  {s("M_JAQTY"), grade == s("B") ? 0 : qty}, {s("M_JBQTY"), grade == s("B") ? qty : 0}});
    return key;
}

// A receipt row staged as the receiving screen does.
struct Receipt
{
    QString key;
    int qty;
    QString center = s("0001");
};
inline void stageReceipts(const Connection &c, const QString &batch, const QList<Receipt> &rows, const QString &date = s("20261213"))
{
    int sn = 0;
    for (const Receipt &r : rows) {
        QSqlQuery q = c.exec(s("SELECT S_GCODE, S_TYPE1, S_TYPE2, S_GRADE FROM TSTOCK WHERE S_ONOSN = :K"), {{s(":K"), r.key}});
        const bool known = q.next();
        auto v = [&](int i) { return known ? q.value(i).toString() : s(""); };
        insert(c, s("TEMP_CHULGO"), {{s("G_ONO"), batch}, {s("G_SERIALNO"), ++sn}, {s("G_DATE"), date}, {s("G_CENTER"), r.center},
                                     {s("G_GCODE"), v(0)}, {s("G_TYPE1"), v(1)},
                                     {s("G_TYPE2"), v(2)}, {s("G_GRADE"), v(3)}, {s("G_QTY"), r.qty},
                                     {s("D_ONOSN"), r.key}, {s("G_RMK"), s("상자 파손")}, {s("IN_USER"), s("10001")}});
    }
}

// Every balance and processed quantity the procedures maintain, as text:
// two snapshots compare equal when nothing moved.
inline QString ledgerState(const Connection &c)
{
    QStringList out;
    const char *queries[] = {
        "SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, M_AQTY, M_BQTY, M_M_AQTY, M_M_BQTY, M_JAQTY, M_JBQTY FROM TCURJEGO "
        "WHERE M_AQTY <> 0 OR M_BQTY <> 0 OR M_M_AQTY <> 0 OR M_M_BQTY <> 0 OR M_JAQTY <> 0 OR M_JBQTY <> 0 "
        "ORDER BY M_CENTER, M_GCODE, M_TYPE1, M_TYPE2",
        "SELECT D_ONOSN, D_GQTY, D_OQTY, D_BQTY FROM SSODT ORDER BY D_ONOSN",
        "SELECT T_ONOSN, T_GAQTY, T_OQTY FROM TDAECHAI2 ORDER BY T_ONOSN",
        "SELECT F_ONOSN, F_QTY, F_BAN, F_GABAN FROM TBANPUMD ORDER BY F_ONOSN",
        "SELECT E_ONOSN, E_QTY, E_BAN, E_GRADE FROM TCHULGOD ORDER BY E_ONOSN",
        "SELECT E_ONOSN, E_QTY, E_BAN FROM TCHULGOD2 ORDER BY E_ONOSN",
        "SELECT E_ONO, E_TQTY, E_TAMT, E_TVAT FROM TCHULGOH ORDER BY E_ONO",
        "SELECT F_ONO, F_TQTY, F_TAMT FROM TBANPUMH ORDER BY F_ONO",
        "SELECT COUNT(*) FROM TEMP_CHULGO",
        "SELECT S_ONOSN, S_QTY, S_IQTY FROM TSTOCK ORDER BY S_ONOSN",
        "SELECT J_ONOSN, J_QTY, S_ONOSN FROM TJIPGO ORDER BY J_ONOSN",
        "SELECT M_ONOSN, M_QTY, M_GRADE, M_VIRTUAL FROM TMODIFY ORDER BY M_ONOSN",
    };
    for (const char *sql : queries) {
        QSqlQuery q = c.exec(s(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString().trimmed();
            out << row.join(s("|"));
        }
    }
    return out.join(s("\n"));
}

} // namespace StockFixture
