// 판매집계: every grouping on both date kinds against totals worked out here
// from the raw lines; product criteria, renamed products, the sort orders.
#include "core/appcontext.h"
#include "sales/salesummarylogic.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QtTest>
#include <map>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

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
    Expected out;
    QSqlQuery q = c.exec(s("SELECT B.O_DATE, B.O_JUNGDATE, B.O_CENCODE, B.O_CENNAME, A.D_GCODE, A.D_GNAME, B.O_DNO, B.O_DNAME, "
                           "A.D_QTY, A.D_AMOUNT, A.D_PV, B.O_USE FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO"));
    while (q.next()) {
        const QString date = q.value(dateKind == s("O_DATE") ? 0 : 1).toString();
        if (q.value(11).toString() != s("1") || q.value(2).toString() != s("0001") || date < from || date > to)
            continue;
        if (!goodCode.isEmpty() && q.value(4).toString() != goodCode)
            continue;
        QString code, name;
        if (type == s("1"))
            code = name = date.left(4) + s("/") + date.mid(4, 2) + s("/") + date.mid(6, 2);
        else if (type == s("2"))
            code = name = date.left(4) + s("/") + date.mid(4, 2);
        else if (type == s("3"))
            code = q.value(2).toString(), name = q.value(3).toString();
        else if (type == s("4"))
            code = q.value(4).toString(), name = q.value(5).toString();
        else
            code = q.value(6).toString(), name = q.value(7).toString();
        Sum &sum = out[{code, name}];
        const qint64 qty = q.value(8).toLongLong();
        sum.qty += qty;
        sum.amount += q.value(9).toDouble();
        sum.pv += qty * q.value(10).toDouble();
    }
    return out;
}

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
        const QString line = c.scalar(s("SELECT MIN(A.D_ONOSN) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO "
                                        "WHERE B.O_USE = '1' AND B.O_CENCODE = '0001' AND B.O_JUNGDATE >= '20261101'")).toString();
        c.exec(s("UPDATE SSODT SET D_GNAME = D_GNAME || ' (구)' WHERE D_ONOSN = :K"), {{s(":K"), line}});
        c.exec(s("UPDATE SSOMT SET O_USE = '0' WHERE O_ONO = (SELECT MAX(O_ONO) FROM SSOMT WHERE O_USE = '1' AND O_CENCODE = '0001')"));
    }
    void cleanupTestCase()
    {
        Db::main().close();
        db.reset();
    }

    void groupings_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("dateKind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        for (const char *type : {"1", "2", "3", "4", "5"})
            for (const char *kind : {"O_DATE", "O_JUNGDATE"}) {
                QTest::addRow("type %s by %s, a month", type, kind) << s(type) << s(kind) << s("20261112") << s("20261212");
                QTest::addRow("type %s by %s, two years", type, kind) << s(type) << s(kind) << s("20241212") << s("20261212");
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
                                             {{s("cb_Type"), type}, {s("cb_DateType"), dateKind}, {s("edt_SDate1"), from}, {s("edt_SDate2"), to},
                                              {s("cb_Sort"), s("1")}},
                                             &got);
        const Expected want = expected(c, type, dateKind, from, to);
        QVERIFY(!want.empty());
        QVERIFY(same(got, want));
        QCOMPARE(order.size(), int(want.size()));
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(order[i - 1] <= order[i], qPrintable(order[i].join(QLatin1Char(' '))));
        static const QRegularExpression day(s("^\\d{4}/\\d{2}/\\d{2}$")), month(s("^\\d{4}/\\d{2}$"));
        if (type == s("1"))
            QVERIFY2(day.match(order.first().first()).hasMatch(), qPrintable(order.first().first()));
        if (type == s("2"))
            QVERIFY2(month.match(order.first().first()).hasMatch(), qPrintable(order.first().first()));
    }

    // A product criterion counts only its lines, in every grouping; the
    // renamed product gives one row per name.
    void productCriterion()
    {
        const Connection &c = Db::main();
        const QString code = c.scalar(s("SELECT D_GCODE FROM SSODT WHERE D_GNAME LIKE '% (구)'")).toString();
        for (const char *type : {"1", "3", "4", "5"}) {
            Expected got;
            run(c, {{s("cb_Type"), s(type)}, {s("edt_SDate1"), s("20200101")}, {s("edt_SDate2"), s("20261231")}, {s("edt_GoodCode"), code}}, &got);
            const Expected want = expected(c, s(type), s("O_JUNGDATE"), s("20200101"), s("20261231"), code);
            QVERIFY2(same(got, want), type);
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
            run(c, {{s("cb_Type"), s("5")}, {s("edt_SDate1"), s("20200101")}, {s("edt_SDate2"), s("20261231")}, {s("cb_Sort"), s("2")}}, &got);
        QVERIFY(order.size() > 3);
        for (int i = 1; i < order.size(); ++i)
            QVERIFY(QStringList({order[i - 1][1], order[i - 1][0]}) <= QStringList({order[i][1], order[i][0]}));
    }
};

QTEST_MAIN(TestSaleSummaryLogic)
#include "tst_salesummarylogic.moc"
