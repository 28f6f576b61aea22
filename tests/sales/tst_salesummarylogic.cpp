// 판매집계: every grouping on both date kinds against totals worked out here
// from the raw lines; product criteria, renamed products, the sort orders.
#include "core/appcontext.h"
#include "sales/salesummarylogic.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QtTest>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Sums for one group: the quantity is counted as an integer, while amount and PV are doubles and
// are compared with a tolerance in same().
struct Sum
{
    qint64 qty = 0;
    double amount = 0, pv = 0;
};
using Expected = std::map<std::pair<QString, QString>, Sum>; // (code, name) -> sums

// The approved lines of the user's center in the period, grouped here.
Expected expected(const Connection &c, const QString &type, const QString &dateKind, const QString &from, const QString &to,
                  const QString &goodCode = {})
{
    // Every line is read unfiltered, and the filtering is done in C++, so the expected totals
    // share no SQL with the statement under test.
    Expected out;
    QSqlQuery q = c.exec(u"SELECT B.O_DATE, B.O_JUNGDATE, B.O_CENCODE, B.O_CENNAME, A.D_GCODE, A.D_GNAME, B.O_DNO, B.O_DNAME, "
                           "A.D_QTY, A.D_AMOUNT, A.D_PV, B.O_USE FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO"_s);
    while (q.next()) {
        // Dates are yyyyMMdd strings, so comparing them as text against from and to orders them as
        // dates, e.g. 20261112 <= 20261201 <= 20261212.
        const QString date = q.value(dateKind == u"O_DATE"_s ? 0 : 1).toString();
        if (q.value(11).toString() != u"1"_s || q.value(2).toString() != u"0001"_s || date < from || date > to)
            continue;
        // An empty goodCode keeps every product.
        if (!goodCode.isEmpty() && q.value(4).toString() != goodCode)
            continue;
        QString code, name;
        // Codes by type: 1 gives the day, e.g. 20261112 becomes 2026/11/12; 2 gives the month,
        // 2026/11; 3 gives the center; 4 gives the product; any other type gives O_DNO and
        // O_DNAME.
        if (type == u"1"_s)
            code = name = date.left(4) + u"/"_s + date.mid(4, 2) + u"/"_s + date.mid(6, 2);
        else if (type == u"2"_s)
            code = name = date.left(4) + u"/"_s + date.mid(4, 2);
        else if (type == u"3"_s)
            code = q.value(2).toString(), name = q.value(3).toString();
        else if (type == u"4"_s)
            code = q.value(4).toString(), name = q.value(5).toString();
        else
            code = q.value(6).toString(), name = q.value(7).toString();
        // The key holds the name as well as the code, so a product sold under two names gives two
        // groups.
        Sum &sum = out[{code, name}];
        const qint64 qty = q.value(8).toLongLong();
        sum.qty += qty;
        sum.amount += q.value(9).toDouble();
        // PV is the quantity times the line's D_PV, e.g. quantity 3 at 10 gives 30, while the
        // amount is taken as stored.
        sum.pv += qty * q.value(10).toDouble();
    }
    return out;
}

// Runs SaleSummary::statement for the current user's scope and reads the columns as code, name,
// quantity, amount and PV. A key that repeats overwrites its entry in got, so callers compare
// order.size() to find duplicate rows.
QList<QStringList> run(const Connection &c, const CriteriaValues &v, Expected *got)
{
    const Statement st = SaleSummary::statement(v, c.dialect(), UserScope::current());
    QSqlQuery q = c.exec(st.sql, st.params);
    QList<QStringList> order;
    while (q.next()) {
        Sum &sum = (*got)[{q.value(0).toString(), q.value(1).toString()}];
        sum.qty = q.value(2).toLongLong();
        sum.amount = q.value(3).toDouble();
        sum.pv = q.value(4).toDouble();
        order << QStringList{q.value(0).toString(), q.value(1).toString()};
    }
    return order;
}

bool same(const Expected &a, const Expected &b)
{
    // Equal sizes together with every key of a being found in b means that both maps hold the same
    // keys.
    if (a.size() != b.size())
        return false;
    for (const auto &[key, sum] : a) {
        const auto it = b.find(key);
        if (it == b.end() || it->second.qty != sum.qty || qAbs(it->second.amount - sum.amount) > 0.001 || qAbs(it->second.pv - sum.pv) > 0.001)
            return false;
    }
    return true;
}
} // namespace

class TestSaleSummaryLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        actAsCenterHead();
        Connection &c = Db::main();
        // a product renamed between two sales; a withdrawn approval drops out
        const QString line = c.scalar(u"SELECT MIN(A.D_ONOSN) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO "
                                        "WHERE B.O_USE = '1' AND B.O_CENCODE = '0001' AND B.O_JUNGDATE >= '20261101'"_s).toString();
        c.exec(u"UPDATE SSODT SET D_GNAME = D_GNAME || ' (구)' WHERE D_ONOSN = :K"_s, {{u":K"_s, line}});
        // The highest-numbered approved order of center 0001 is set to O_USE '0', and both the
        // statement and expected() must leave it out.
        c.exec(u"UPDATE SSOMT SET O_USE = '0' WHERE O_ONO = (SELECT MAX(O_ONO) FROM SSOMT WHERE O_USE = '1' AND O_CENCODE = '0001')"_s);
    }
    void cleanupTestCase()
    {
        // The main connection is closed before the database behind it is destroyed.
        Db::main().close();
        db.reset();
    }

    void groupings_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("dateKind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // There are 5 types, 2 date kinds and 2 periods, which gives 20 rows.
        for (const char *type : {"1", "2", "3", "4", "5"})
            for (const char *kind : {"O_DATE", "O_JUNGDATE"}) {
                QTest::addRow("type %s by %s, a month", type, kind) << QString::fromUtf8(type) << QString::fromUtf8(kind) << u"20261112"_s << u"20261212"_s;
                QTest::addRow("type %s by %s, two years", type, kind) << QString::fromUtf8(type) << QString::fromUtf8(kind) << u"20241212"_s << u"20261212"_s;
            }
    }
    void groupings()
    {
        QFETCH(QString, type);
        QFETCH(QString, dateKind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const Connection &c = Db::main();
        Expected got;
        const QList<QStringList> order = run(c,
                                             {{u"cb_Type"_s, type}, {u"cb_DateType"_s, dateKind}, {u"edt_SDate1"_s, from}, {u"edt_SDate2"_s, to},
                                              {u"cb_Sort"_s, u"1"_s}},
                                             &got);
        const Expected want = expected(c, type, dateKind, from, to);
        // A non-empty expectation keeps two empty results from passing as equal.
        QVERIFY(!want.empty());
        QVERIFY(same(got, want));
        // This catches repeated keys, which run() merges into one entry of got.
        QCOMPARE(order.size(), int(want.size()));
        // With cb_Sort 1 the rows ascend by code, then by name, compared as lists.
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(order[i - 1] <= order[i], qPrintable(order[i].join(QLatin1Char(' '))));
        static const QRegularExpression day(u"^\\d{4}/\\d{2}/\\d{2}$"_s), month(u"^\\d{4}/\\d{2}$"_s);
        if (type == u"1"_s)
            QVERIFY2(day.match(order.first().first()).hasMatch(), qPrintable(order.first().first()));
        if (type == u"2"_s)
            QVERIFY2(month.match(order.first().first()).hasMatch(), qPrintable(order.first().first()));
    }

    // A product criterion counts only its lines, in every grouping; the
    // renamed product gives one row per name.
    void productCriterion()
    {
        const Connection &c = Db::main();
        // This is the code of the product renamed in initTestCase.
        const QString code = c.scalar(u"SELECT D_GCODE FROM SSODT WHERE D_GNAME LIKE '% (구)'"_s).toString();
        for (const char *type : {"1", "3", "4", "5"}) {
            Expected got;
            // cb_DateType is not given, and the comparison with settlement-date totals needs the
            // statement to use O_JUNGDATE when it is absent.
            run(c, {{u"cb_Type"_s, QString::fromUtf8(type)}, {u"edt_SDate1"_s, u"20200101"_s}, {u"edt_SDate2"_s, u"20261231"_s}, {u"edt_GoodCode"_s, code}}, &got);
            const Expected want = expected(c, QString::fromUtf8(type), u"O_JUNGDATE"_s, u"20200101"_s, u"20261231"_s, code);
            QVERIFY2(same(got, want), type);
            // Grouped by product, the one code appears under its old name and its new name.
            if (QByteArray(type) == "4")
                QCOMPARE(int(got.size()), 2);
        }
    }

    // 이름순: by name, then by code among equal names.
    void byName()
    {
        const Connection &c = Db::main();
        Expected got;
        const QList<QStringList> order =
            run(c, {{u"cb_Type"_s, u"5"_s}, {u"edt_SDate1"_s, u"20200101"_s}, {u"edt_SDate2"_s, u"20261231"_s}, {u"cb_Sort"_s, u"2"_s}}, &got);
        // More than three rows are needed so that the ordering is actually tested.
        QVERIFY(order.size() > 3);
        for (int i = 1; i < order.size(); ++i)
            QVERIFY(QStringList({order[i - 1][1], order[i - 1][0]}) <= QStringList({order[i][1], order[i][0]}));
    }
};

QTEST_MAIN(TestSaleSummaryLogic)
#include "tst_salesummarylogic.moc"

