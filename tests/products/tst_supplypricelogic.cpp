// A center's supply prices: the list every product shows, the tick, the
// refusals of a typed price, and the save that replaces the center's rows.
#include "core/fieldset.h"
#include "products/supplypricelogic.h"
#include "testdb.h"
#include "workstations.h"

#include <QSqlQuery>
#include <QtTest>

using namespace SupplyPriceLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

int rowOf(const QList<PriceRow> &rows, const QString &code)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].code == code)
            return i;
    return -1;
}

QStringList stored(const Connection &c, const QString &center)
{
    QSqlQuery q = c.exec(s("SELECT P_CODE, P_PRICE3, P_PRICE3X, P_DATE1, P_DATE2 FROM SSMOT_PRICE WHERE P_CENTER = :C ORDER BY P_CODE"),
                         {{s(":C"), center}});
    QStringList out;
    while (q.next())
        out << QStringList{q.value(0).toString(), QString::number(q.value(1).toDouble()), QString::number(q.value(2).toDouble()),
                           q.value(3).toString() == q.value(4).toString() ? s("same") : s("differ")}
                   .join(QLatin1Char(' '));
    return out;
}
} // namespace

class TestSupplyPriceLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
    }
    void cleanupTestCase()
    {
        Db::main().close();
        db.reset();
    }

    // Every product is listed; the center's price is its override where
    // it has one (ticked), else the base (not ticked).
    void everyProductListed()
    {
        const Connection &c = Db::main();
        const int products = c.scalar(s("SELECT COUNT(*) FROM SSMOT")).toInt();
        const QList<PriceRow> none = load(c, s("0001"));
        QCOMPARE(none.size(), products);
        for (const PriceRow &r : none) {
            QVERIFY(!r.ticked);
            QCOMPARE(r.center[2], r.base[2]);
        }
        const QList<PriceRow> some = load(c, s("0002"));
        QCOMPARE(some.size(), products);
        const PriceRow &r = some[rowOf(some, s("10001"))];
        QVERIFY(r.ticked);
        QCOMPARE(r.center[2], 25000.0);
        QCOMPARE(r.base[2], 26000.0);
        QVERIFY(!some[rowOf(some, s("10002"))].ticked);
    }

    void typedPrices_data()
    {
        QTest::addColumn<int>("tier");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("supply negative") << 3 << -1.0 << s("공급가를 정확히 입력하세요.") << false;
        QTest::newRow("initial negative") << 4 << -5.0 << s("초기공급가를 정확히 입력하세요.") << false;
        QTest::newRow("reserve negative") << 5 << -0.5 << s("예비공급가를 정확히 입력하세요.") << false;
        QTest::newRow("zero accepted") << 3 << 0.0 << QString() << true;
        QTest::newRow("base again") << 4 << 24000.0 << QString() << false;
        QTest::newRow("other") << 5 << 1.0 << QString() << true;
    }
    void typedPrices()
    {
        QFETCH(int, tier);
        QFETCH(double, value);
        QFETCH(QString, refusal);
        QFETCH(bool, ticked);
        QCOMPARE(priceRefusal(tier, value), refusal);
        if (!refusal.isEmpty())
            return;
        PriceRow r;
        r.base[2] = 26000;
        r.base[3] = 24000;
        r.base[4] = 25000;
        for (int t = 0; t < 5; ++t)
            r.center[t] = r.base[t];
        setPrice(r, tier, value);
        QCOMPARE(r.ticked, ticked);
    }

    // Ticked and differing rows are stored, nothing else; the whole set of
    // the center is replaced and dated the database's today.
    void saveReplacesTheCenter()
    {
        Connection &c = Db::main();
        QList<PriceRow> rows = load(c, s("0002"));
        PriceRow &cut = rows[rowOf(rows, s("10003"))];
        setPrice(cut, 3, 40000); // ticked, differs
        PriceRow &untick = rows[rowOf(rows, s("10004"))];
        setPrice(untick, 4, 1000);
        untick.ticked = false; // differs, yet not ticked
        PriceRow &same = rows[rowOf(rows, s("10005"))];
        same.ticked = true; // ticked, yet equal
        PriceRow &consumer = rows[rowOf(rows, s("10007"))];
        setPrice(consumer, 1, 1); // tier 1 alone is no deviation
        consumer.ticked = true;
        const int n = inTransaction(c, [&] { return save(c, s("0002"), rows); });
        QCOMPARE(n, 3);
        QCOMPARE(stored(c, s("0002")), (QStringList{s("10001 25000 26000 same"), s("10003 40000 45000 same"), s("10006 82000 84000 same")}));
        const QString today = c.scalar(s("SELECT ") + c.dialect().today()).toString();
        QCOMPARE(c.scalar(s("SELECT MIN(P_DATE1) FROM SSMOT_PRICE WHERE P_CENTER = '0002'")).toString(), today);
        QCOMPARE(stored(c, s("0003")).size(), 1); // other centers keep theirs

        // "기본설정" and a save leave the center without rows.
        resetToBase(rows);
        inTransaction(c, [&] { save(c, s("0002"), rows); });
        QVERIFY(stored(c, s("0002")).isEmpty());
    }

    void vanishedCenterRefused()
    {
        Connection &c = Db::main();
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, s("9999"), {}); }));
    }

    // Two workstations save one center's prices at once: one after the
    // other, so the center ends with exactly one of the two sets.
    void concurrentSavesNeverMix()
    {
        QList<PriceRow> base = load(Db::main(), s("0001")); // no overrides yet
        QList<PriceRow> sets[2] = {base, base};
        for (int w = 0; w < 2; ++w)
            for (int i = w; i < base.size(); i += 2)
                setPrice(sets[w][i], 3, 100 + w);
        const int failures = runWorkstations(*db, 2, [&](int w, Connection &c) {
            for (int round = 0; round < 5; ++round)
                inTransaction(c, [&] { save(c, s("0001"), sets[w]); });
        });
        QCOMPARE(failures, 0);
        const QStringList rows = stored(Db::main(), s("0001"));
        QVERIFY(!rows.isEmpty());
        const int expected = int(rows.first().split(QLatin1Char(' ')).at(1).toDouble()) - 100;
        QCOMPARE(rows.size(), (int(base.size()) + 1 - expected) / 2);
        for (const QString &r : rows)
            QCOMPARE(int(r.split(QLatin1Char(' ')).at(1).toDouble()) - 100, expected);
    }
};

QTEST_MAIN(TestSupplyPriceLogic)
#include "tst_supplypricelogic.moc"
