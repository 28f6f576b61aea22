/*
 * Builds the stock fixture by clearing the involved tables and inserting rows through one generic
 * insert that binds every map value as a named parameter. stage reads the product rows that seed
 * inserts, and stageReceipts reads the shipment lines that ship inserts. Both staging functions
 * write TEMP_CHULGO rows under a batch key, while ship also adjusts the TCURJEGO balance.
 * ledgerState flattens the balance and processed-quantity tables into one text, so two snapshots
 * can be compared as strings.
 */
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

using namespace Qt::StringLiterals;

namespace StockFixture {


// Columns and placeholders come from the same key list, so they stay in step; QVariantMap orders
// its keys, so the column order is alphabetical. Table and column names enter the SQL text as
// given, while values go only through bound parameters.
inline void insert(const Connection &c, const QString &table, const QVariantMap &row)
{
    QStringList cols = row.keys(), params;
    Params p;
    for (const QString &col : cols) {
        params << u":"_s + col;
        p.insert(u":"_s + col, row.value(col));
    }
    c.exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, cols.join(u", "_s), params.join(u", "_s)), p);
}

// Keys of the world.
inline const QString kSale = u"2612010001"_s;
// Each line key is the header key followed by a three-digit serial, the same value that seed
// stores in D_ONOSN of the SSODT rows.
inline const QString kSaleLine = u"2612010001001"_s;     // 10001 × 5
inline const QString kSaleSet = u"2612010001002"_s;      // set 90001 × 3
inline const QString kSaleOther = u"2612010001003"_s;    // 10002 × 4
inline const QString kSubLine = u"T2612010001001"_s;     // 10002 × 2 (for sale line 003)
inline const QString kExchange = u"B2612010001"_s;
inline const QString kExchangeLine = u"B2612010001001"_s; // 10001 × 2, received "05"

// Deleting from every listed table first makes seed repeatable on one database, whatever an
// earlier test left behind.
inline void seed(const Connection &c)
{
    for (const char *t : {"CENTER", "SSMOT", "TSET", "SSOMT", "SSODT", "TDAECHAIH", "TDAECHAI2", "TBANPUMH", "TBANPUMD", "TCHULGOH",
                          "TCHULGOD", "TCHULGOD2", "TCURJEGO", "TEMP_CHULGO", "TJUNPYO", "TSTOCK", "TJIPGO"})
        c.exec(u"DELETE FROM %1"_s.arg(QString::fromUtf8(t)));
    insert(c, u"CENTER"_s, {{u"C_CODE"_s, u"0001"_s}, {u"C_NAME"_s, u"강남센터"_s}});
    insert(c, u"CENTER"_s, {{u"C_CODE"_s, u"0002"_s}, {u"C_NAME"_s, u"부산센터"_s}});
    // Each product gets G_PRICE1 to G_PRICE3 from p1 to p3, repeats p3 in G_PRICE4 and G_PRICE5,
    // and uses pv for both G_PV and G_BV.
    struct P
    {
        const char *code, *name, *set, *vat;
        double p1, p2, p3, pv;
    };
    for (const P &p : {P{"10001", "비타민", "N", "Y", 11000, 6000, 8800, 10}, P{"10002", "칼슘", "N", "N", 22000, 12000, 17600, 20},
                       P{"90001", "건강세트", "Y", "Y", 44000, 24000, 35200, 40}})
        insert(c, u"SSMOT"_s, {{u"G_PCODE"_s, QString::fromUtf8(p.code)}, {u"G_NAME"_s, QString::fromUtf8(p.name)}, {u"G_SETYN"_s, QString::fromUtf8(p.set)}, {u"G_VATYN"_s, QString::fromUtf8(p.vat)},
                               {u"G_PRICE1"_s, p.p1}, {u"G_PRICE2"_s, p.p2}, {u"G_PRICE3"_s, p.p3}, {u"G_PRICE4"_s, p.p3},
                               {u"G_PRICE5"_s, p.p3}, {u"G_PV"_s, p.pv}, {u"G_BV"_s, p.pv}});
    // The pre-increment numbers S_SN 1 and 2, so set 90001 holds 2 of 10001 and 1 of 10002, each
    // at fixed part prices.
    int sn = 0;
    for (const auto &[good, qty] : {std::pair{"10001", 2}, std::pair{"10002", 1}})
        insert(c, u"TSET"_s, {{u"S_SGOOD"_s, u"90001"_s}, {u"S_SN"_s, ++sn}, {u"S_GOOD"_s, QString::fromUtf8(good)}, {u"S_TYPE1"_s, u""_s},
                              {u"S_TYPE2"_s, u""_s}, {u"S_QTY"_s, qty}, {u"S_PRICE1"_s, 10000}, {u"S_PRICE2"_s, 5000},
                              {u"S_PRICE3"_s, 8000}, {u"S_PRICE4"_s, 8000}, {u"S_PRICE5"_s, 8000}, {u"S_PV"_s, 10}, {u"S_BV"_s, 10}});
    insert(c, u"SSOMT"_s, {{u"O_ONO"_s, kSale}, {u"O_DNO"_s, u"10001"_s}, {u"O_DNAME"_s, u"김회원"_s}, {u"O_ACCNO"_s, u""_s},
                           {u"O_ACCNAME"_s, u""_s}, {u"O_CENCODE"_s, u"0001"_s}, {u"O_CENNAME"_s, u"강남센터"_s},
                           {u"O_DATE"_s, u"20261201"_s}, {u"O_JUNGDATE"_s, u"20261201"_s}, {u"O_USE"_s, u"1"_s},
                           {u"O_OUTSTATUS"_s, u"1"_s}, {u"O_ACCCHECK"_s, u"1"_s}, {u"O_SELLGUBUN"_s, u"1"_s},
                           {u"O_OFF"_s, u"0"_s}, {u"O_RNAME"_s, u"김회원"_s}});
    struct L
    {
        const char *key, *code, *name, *vat;
        int qty;
        double price, pv;
    };
    // D_SERIALNO runs 1 to 3 and D_AMOUNT is price times quantity; the first line gives 8800 × 5 =
    // 44000.
    int line = 0;
    for (const L &l : {L{"2612010001001", "10001", "비타민", "Y", 5, 8800, 10}, L{"2612010001002", "90001", "건강세트", "Y", 3, 35200, 40},
                       L{"2612010001003", "10002", "칼슘", "N", 4, 17600, 20}})
        insert(c, u"SSODT"_s, {{u"D_ONO"_s, kSale}, {u"D_SERIALNO"_s, ++line}, {u"D_ONOSN"_s, QString::fromUtf8(l.key)}, {u"D_GCODE"_s, QString::fromUtf8(l.code)},
                               {u"D_GNAME"_s, QString::fromUtf8(l.name)}, {u"D_TYPE1"_s, u""_s}, {u"D_TYPE2"_s, u""_s}, {u"D_VATYN"_s, QString::fromUtf8(l.vat)},
                               {u"D_QTY"_s, l.qty}, {u"D_PRICE"_s, l.price}, {u"D_AMOUNT"_s, l.price * l.qty}, {u"D_PV"_s, l.pv},
                               {u"D_BV"_s, l.pv}, {u"D_DELICHECK"_s, u"01"_s}});
    insert(c, u"TDAECHAIH"_s, {{u"T_ONO"_s, u"T2612010001"_s}, {u"T_DNO"_s, u"10001"_s}, {u"T_DNAME"_s, u"김회원"_s},
                               {u"T_CENTER"_s, u"0001"_s}, {u"T_DATE"_s, u"20261202"_s}, {u"T_ACCCHECK"_s, u"1"_s}});
    // The single substitution line ties 2 of 10002 to kSaleOther through D_ONOSN.
    insert(c, u"TDAECHAI2"_s, {{u"T_ONO"_s, u"T2612010001"_s}, {u"T_SERIALNO"_s, 1}, {u"T_ONOSN"_s, kSubLine}, {u"T_GCODE"_s, u"10002"_s},
                               {u"T_TYPE1"_s, u""_s}, {u"T_TYPE2"_s, u""_s}, {u"T_GNAME"_s, u"칼슘"_s}, {u"T_QTY"_s, 2},
                               {u"T_PRICE"_s, 17600}, {u"T_VATYN"_s, u"N"_s}, {u"D_ONOSN"_s, kSaleOther}, {u"F_ONOSN"_s, u""_s}});
    // The exchange header is of kind "05" with F_IN_YN "Y". Its one line, 2 of 10001, has empty
    // E_ONOSN and D_ONOSN.
    insert(c, u"TBANPUMH"_s, {{u"F_ONO"_s, kExchange}, {u"F_GUBUN"_s, u"05"_s}, {u"F_IN_YN"_s, u"Y"_s}, {u"F_STOCK"_s, u"0001"_s},
                              {u"F_CENTER"_s, u"0001"_s}, {u"F_DNO"_s, u"10001"_s}, {u"F_DATE"_s, u"20261203"_s}, {u"F_REQDATE"_s, u"20261203"_s}});
    insert(c, u"TBANPUMD"_s, {{u"F_ONO"_s, kExchange}, {u"F_SERIALNO"_s, 1}, {u"F_ONOSN"_s, kExchangeLine}, {u"F_CHAR"_s, u"9"_s},
                              {u"F_GCODE"_s, u"10001"_s}, {u"F_TYPE1"_s, u""_s}, {u"F_TYPE2"_s, u""_s}, {u"F_GNAME"_s, u"비타민"_s},
                              {u"F_QTY"_s, 2}, {u"F_PRICE"_s, 8800}, {u"E_ONOSN"_s, u""_s}, {u"D_ONOSN"_s, u""_s}});
    // Six balance rows, with M_AQTY 100 and M_BQTY 0 for each product at both location 0001 and
    // location 1000.
    for (const char *loc : {"0001", "1000"})
        for (const char *code : {"10001", "10002", "90001"})
            insert(c, u"TCURJEGO"_s, {{u"M_CENTER"_s, QString::fromUtf8(loc)}, {u"M_GCODE"_s, QString::fromUtf8(code)}, {u"M_TYPE1"_s, u""_s}, {u"M_TYPE2"_s, u""_s},
                                      {u"M_AQTY"_s, 100}, {u"M_BQTY"_s, 0}});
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
    // Unless changed, every row is staged for member 10001 with an empty grade and a cqty of 0.
    QString member = u"10001"_s;
    QString grade;
    int cqty = 0;
};

// Stages rows under `batch`: released from the center ("Y") or requested
// from head office; `gubun` the document kind.
inline void stage(const Connection &c, const QString &batch, const QList<Row> &rows, bool request = false,
                  const QString &gubun = u"01"_s, const QString &date = u"20261213"_s)
{
    // Serials restart at 1 on every call, so G_SERIALNO runs 1..n within one batch.
    int sn = 0;
    for (const Row &r : rows) {
        // An unknown product code leaves this map empty. The name, VAT flag, prices and PV are
        // then bound without a value, and G_AMOUNT becomes 0.
        const QVariantMap product = [&] {
            QSqlQuery q = c.exec(u"SELECT G_NAME, G_VATYN, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, G_PRICE5, G_PV FROM SSMOT WHERE G_PCODE = :C"_s,
                                 {{u":C"_s, r.code}});
            QVariantMap m;
            if (q.next())
                for (int i = 0; i < 8; ++i)
                    m.insert(QString::number(i), q.value(i));
            return m;
        }();
        // `request` switches three columns together. A release has G_OUT_YN "Y", an empty G_RE_YN
        // and stock 0001; a request has an empty G_OUT_YN, G_RE_YN "Y" and stock 1000. G_PRICE is
        // the product's third price (index 4), so 3 of 10001 stage G_AMOUNT 3 × 8800 = 26400.
        insert(c, u"TEMP_CHULGO"_s,
               {{u"G_ONO"_s, batch},         {u"G_SERIALNO"_s, ++sn},   {u"G_DATE"_s, date},
                {u"G_REQDATE"_s, date},      {u"G_GUBUN"_s, gubun},     {u"G_OUT_YN"_s, request ? u""_s : u"Y"_s},
                {u"G_RE_YN"_s, request ? u"Y"_s : u""_s},               {u"G_STOCK"_s, request ? u"1000"_s : u"0001"_s},
                {u"G_CENTER"_s, u"0001"_s},  {u"G_DNO"_s, r.member},    {u"G_DNAME"_s, u"김회원"_s},
                {u"G_ACCNO"_s, u""_s},       {u"G_ACCNAME"_s, u""_s},   {u"G_RNAME"_s, u"김회원"_s},
                {u"G_RMK"_s, u""_s},         {u"G_ACCCHECK"_s, u"1"_s}, {u"G_DELICHECK"_s, u"01"_s},
                {u"G_TSEL"_s, u""_s},        {u"G_CHAR"_s, r.origin},   {u"G_GCODE"_s, r.code},
                {u"G_GNAME"_s, product.value(u"0"_s)},                  {u"G_TYPE1"_s, u""_s},
                {u"G_TYPE2"_s, u""_s},       {u"G_GRADE"_s, r.grade},   {u"G_VATYN"_s, product.value(u"1"_s)},
                {u"G_QTY"_s, r.qty},         {u"G_CQTY"_s, r.cqty},     {u"G_PV"_s, product.value(u"7"_s)},
                {u"G_BV"_s, product.value(u"7"_s)},                     {u"G_PRICE"_s, product.value(u"4"_s)},
                {u"G_AMOUNT"_s, product.value(u"4"_s).toDouble() * r.qty},
                {u"G_PRICE1"_s, product.value(u"2"_s)},                 {u"G_PRICE2"_s, product.value(u"3"_s)},
                {u"G_PRICE3"_s, product.value(u"4"_s)},                 {u"G_PRICE4"_s, product.value(u"5"_s)},
                {u"G_PRICE5"_s, product.value(u"6"_s)},                 {u"G_PAYGUBUN"_s, u"3"_s},
                {u"D_ONOSN"_s, r.saleKey},   {u"T_ONOSN"_s, r.subKey},  {u"F_ONOSN"_s, r.exKey},
                {u"G_OFF"_s, u"0"_s},        {u"G_SELLGUBUN"_s, u"1"_s}, {u"IN_USER"_s, u"10001"_s}});
    }
}

// Head office shipped `qty` of a product to a center: a TSTOCK line (key
// `ono` + 3-digit serial) and the same quantity in transit at the center.
inline QString ship(const Connection &c, const QString &ono, int serial, const QString &code, int qty, const QString &grade = {},
                    const QString &center = u"0001"_s, const QString &date = u"20261201"_s)
{
    // With ono "S1" and serial 7 the key is "S1007"; a serial above 999 yields more than three
    // digits.
    const QString key = ono + u"%1"_s.arg(serial, 3, 10, QLatin1Char('0'));
    insert(c, u"TSTOCK"_s, {{u"S_ONO"_s, ono}, {u"S_SERIALNO"_s, serial}, {u"S_ONOSN"_s, key}, {u"S_DATE"_s, date},
                            {u"S_STOCK"_s, u"1000"_s}, {u"S_CENTER"_s, center}, {u"S_GCODE"_s, code}, {u"S_TYPE1"_s, u""_s},
                            {u"S_TYPE2"_s, u""_s}, {u"S_GRADE"_s, grade}, {u"S_QTY"_s, qty}, {u"S_IQTY"_s, 0}});
    // Grade "B" is counted in M_JBQTY; any other grade, including an empty one, goes to M_JAQTY.
    const QString col = grade == u"B"_s ? u"M_JBQTY"_s : u"M_JAQTY"_s;
    // The update runs first, and a row is inserted only when no balance row with empty styles
    // exists for that center and product, so a second shipment adds to the first. A newly inserted
    // row starts at zero balances plus the in-transit quantity.
    if (c.exec(u"UPDATE TCURJEGO SET %1 = %1 + :Q WHERE M_CENTER = :C AND M_GCODE = :G AND M_TYPE1 = '' AND M_TYPE2 = ''"_s.arg(col),
               {{u":Q"_s, qty}, {u":C"_s, center}, {u":G"_s, code}})
            .numRowsAffected()
        == 0)
        insert(c, u"TCURJEGO"_s, {{u"M_CENTER"_s, center}, {u"M_GCODE"_s, code}, {u"M_TYPE1"_s, u""_s}, {u"M_TYPE2"_s, u""_s},
                                  {u"M_AQTY"_s, 0}, {u"M_BQTY"_s, 0}, {u"M_M_AQTY"_s, 0}, {u"M_M_BQTY"_s, 0},
                                  {u"M_JAQTY"_s, grade == u"B"_s ? 0 : qty}, {u"M_JBQTY"_s, grade == u"B"_s ? qty : 0}});
    // The returned key is what a Receipt names to find this line.
    return key;
}

// A receipt row staged as the receiving screen does.
struct Receipt
{
    QString key;
    int qty;
    QString center = u"0001"_s;
};
inline void stageReceipts(const Connection &c, const QString &batch, const QList<Receipt> &rows, const QString &date = u"20261213"_s)
{
    int sn = 0;
    for (const Receipt &r : rows) {
        // Product, styles and grade are copied from the TSTOCK line the receipt names. An unknown
        // key stages them as empty text but still records the quantity, with the key in D_ONOSN.
        QSqlQuery q = c.exec(u"SELECT S_GCODE, S_TYPE1, S_TYPE2, S_GRADE FROM TSTOCK WHERE S_ONOSN = :K"_s, {{u":K"_s, r.key}});
        const bool known = q.next();
        auto v = [&](int i) { return known ? q.value(i).toString() : u""_s; };
        insert(c, u"TEMP_CHULGO"_s, {{u"G_ONO"_s, batch}, {u"G_SERIALNO"_s, ++sn}, {u"G_DATE"_s, date}, {u"G_CENTER"_s, r.center},
                                     {u"G_GCODE"_s, v(0)}, {u"G_TYPE1"_s, v(1)},
                                     {u"G_TYPE2"_s, v(2)}, {u"G_GRADE"_s, v(3)}, {u"G_QTY"_s, r.qty},
                                     {u"D_ONOSN"_s, r.key}, {u"G_RMK"_s, u"상자 파손"_s}, {u"IN_USER"_s, u"10001"_s}});
    }
}

// Every balance and processed quantity the procedures maintain, as text:
// two snapshots compare equal when nothing moved.
inline QString ledgerState(const Connection &c)
{
    // Every query orders its rows, so equal database states give equal text. Values are trimmed so
    // padding in fixed-width columns cannot differ, and each row's fields are joined with "|".
    // TCURJEGO rows with all six quantities zero are skipped, so a balance row created at zero
    // counts the same as no row. TEMP_CHULGO contributes only its row count.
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
        QSqlQuery q = c.exec(QString::fromUtf8(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString().trimmed();
            out << row.join(u"|"_s);
        }
    }
    return out.join(u"\n"_s);
}

} // namespace StockFixture
