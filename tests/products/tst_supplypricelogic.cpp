// A center's supply prices: the list every product shows, the tick, the
// refusals of a typed price, and the save that replaces the center's rows.
#include "core/fieldset.h"
#include "products/supplypricelogic.h"
#include "testdb.h"
#include "workstations.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace SupplyPriceLogic;

namespace {

int rowOf(const QList<PriceRow> &rows, const QString &code)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].code == code)
            return i;
    return -1;
}

QStringList stored(const Connection &c, const QString &center)
{
    QSqlQuery q = c.exec(u"SELECT P_CODE, P_PRICE3, P_PRICE3X, P_DATE1, P_DATE2 FROM SSMOT_PRICE WHERE P_CENTER = :C ORDER BY P_CODE"_s,
                         {{u":C"_s, center}});
    QStringList out;
    while (q.next())
        out << QStringList{q.value(0).toString(), QString::number(q.value(1).toDouble()), QString::number(q.value(2).toDouble()),
                           q.value(3).toString() == q.value(4).toString() ? u"same"_s : u"differ"_s}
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
        const int products = c.scalar(u"SELECT COUNT(*) FROM SSMOT"_s).toInt();
        const QList<PriceRow> none = load(c, u"0004"_s); // a center without prices of its own
        QCOMPARE(none.size(), products);
        for (const PriceRow &r : none) {
            QVERIFY(!r.ticked);
            QCOMPARE(r.center[2], r.base[2]);
        }
        const QList<PriceRow> some = load(c, u"0002"_s);
        QCOMPARE(some.size(), products);
        const PriceRow &r = some[rowOf(some, u"10001"_s)];
        QVERIFY(r.ticked);
        QCOMPARE(r.center[2], 25000.0);
        QCOMPARE(r.base[2], 26000.0);
        QVERIFY(!some[rowOf(some, u"10002"_s)].ticked);
    }

    void typedPrices_data()
    {
        QTest::addColumn<int>("tier");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("supply negative") << 3 << -1.0 << u"공급가를 정확히 입력하세요."_s << false;
        QTest::newRow("initial negative") << 4 << -5.0 << u"초기공급가를 정확히 입력하세요."_s << false;
        QTest::newRow("reserve negative") << 5 << -0.5 << u"예비공급가를 정확히 입력하세요."_s << false;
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
        QList<PriceRow> rows = load(c, u"0002"_s);
        PriceRow &cut = rows[rowOf(rows, u"10003"_s)];
        setPrice(cut, 3, 40000); // ticked, differs
        PriceRow &untick = rows[rowOf(rows, u"10004"_s)];
        setPrice(untick, 4, 1000);
        untick.ticked = false; // differs, yet not ticked
        PriceRow &same = rows[rowOf(rows, u"10005"_s)];
        same.ticked = true; // ticked, yet equal
        PriceRow &consumer = rows[rowOf(rows, u"10007"_s)];
        setPrice(consumer, 1, 1); // tier 1 alone is no deviation
        consumer.ticked = true;
        const int n = inTransaction(c, [&] { return save(c, u"0002"_s, rows); });
        QCOMPARE(n, 3);
        QCOMPARE(stored(c, u"0002"_s), (QStringList{u"10001 25000 26000 same"_s, u"10003 40000 45000 same"_s, u"10006 82000 84000 same"_s}));
        const QString today = c.scalar(u"SELECT "_s + c.dialect().today()).toString();
        QCOMPARE(c.scalar(u"SELECT MIN(P_DATE1) FROM SSMOT_PRICE WHERE P_CENTER = '0002'"_s).toString(), today);
        QCOMPARE(stored(c, u"0003"_s).size(), 1); // other centers keep theirs

        // "기본설정" and a save leave the center without rows.
        resetToBase(rows);
        inTransaction(c, [&] { save(c, u"0002"_s, rows); });
        QVERIFY(stored(c, u"0002"_s).isEmpty());
    }

    void vanishedCenterRefused()
    {
        Connection &c = Db::main();
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, u"9999"_s, {}); }));
    }

    // Two workstations save one center's prices at once: one after the
    // other, so the center ends with exactly one of the two sets.
    void concurrentSavesNeverMix()
    {
        QList<PriceRow> base = load(Db::main(), u"0004"_s); // no overrides yet
        QList<PriceRow> sets[2] = {base, base};
        for (int w = 0; w < 2; ++w)
            for (int i = w; i < base.size(); i += 2)
                setPrice(sets[w][i], 3, 100 + w);
        const int failures = runWorkstations(*db, 2, [&](int w, Connection &c) {
            for (int round = 0; round < 5; ++round)
                inTransaction(c, [&] { save(c, u"0004"_s, sets[w]); });
        });
        QCOMPARE(failures, 0);
        const QStringList rows = stored(Db::main(), u"0004"_s);
        QVERIFY(!rows.isEmpty());
        const int expected = int(rows.first().split(QLatin1Char(' ')).at(1).toDouble()) - 100;
        QCOMPARE(rows.size(), (int(base.size()) + 1 - expected) / 2);
        for (const QString &r : rows)
            QCOMPARE(int(r.split(QLatin1Char(' ')).at(1).toDouble()) - 100, expected);
    }
};

QTEST_MAIN(TestSupplyPriceLogic)
#include "tst_supplypricelogic.moc"

