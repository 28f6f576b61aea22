// Price tiers and styled product names, the one definition every line list uses.
#include "products/pricetier.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QtTest>

// Only sqlAgreesWithCompose reads the database, but it is opened once for the whole class with a
// fixed date.
class TestPriceTier : public QObject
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

    // A column name is the prefix plus PRICE plus the key, for keys 1, 3 and 5 as shown. For
    // example, "P_" with "3" gives "P_PRICE3". The keys 0 and 6, an empty key, two digits, and
    // text that is not a digit all give an empty string, so no typed text ever becomes part of a
    // column name.
    void columns_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::newRow("consumer") << QStringLiteral("G_") << QStringLiteral("1") << QStringLiteral("G_PRICE1");
        QTest::newRow("center supply") << QStringLiteral("P_") << QStringLiteral("3") << QStringLiteral("P_PRICE3");
        QTest::newRow("set reserve") << QStringLiteral("S_") << QStringLiteral("5") << QStringLiteral("S_PRICE5");
        QTest::newRow("no tier 0") << QStringLiteral("G_") << QStringLiteral("0") << QString();
        QTest::newRow("no tier 6") << QStringLiteral("G_") << QStringLiteral("6") << QString();
        QTest::newRow("empty") << QStringLiteral("G_") << QString() << QString();
        QTest::newRow("not a tier") << QStringLiteral("G_") << QStringLiteral("1 OR 1=1") << QString();
        QTest::newRow("two digits") << QStringLiteral("G_") << QStringLiteral("11") << QString();
    }
    void columns()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, key);
        QFETCH(QString, column);
        QCOMPARE(PriceTier::column(prefix, key), column);
    }

    // A tier number with no name, such as 9, gives an empty string, not an error.
    void names()
    {
        QCOMPARE(PriceTier::name(PriceTier::InitialSupply), QStringLiteral("초기공급가"));
        QCOMPARE(PriceTier::name(9), QString());
    }

    // The base name and each non-empty style part are joined with "/", and empty parts are
    // skipped. For example, "토너" with "" and "RED" gives "토너/RED", not "토너//RED".
    void compose_data()
    {
        QTest::addColumn<QString>("s1");
        QTest::addColumn<QString>("s2");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QString() << QString() << QStringLiteral("토너");
        QTest::newRow("first") << QStringLiteral("150ML") << QString() << QStringLiteral("토너/150ML");
        QTest::newRow("second only") << QString() << QStringLiteral("RED") << QStringLiteral("토너/RED");
        QTest::newRow("both") << QStringLiteral("150ML") << QStringLiteral("RED") << QStringLiteral("토너/150ML/RED");
    }
    void compose()
    {
        QFETCH(QString, s1);
        QFETCH(QString, s2);
        QFETCH(QString, shown);
        QCOMPARE(StyledProductName::compose(QStringLiteral("토너"), s1, s2), shown);
    }

    // The SQL expression gives what compose() gives, for every sale line of
    // the demo data, on both engines.
    void sqlAgreesWithCompose()
    {
        const Connection &c = Db::main();
        // Each row carries both sides: column 1 is the SQL expression, and columns 2 to 4 are the
        // raw name and the two style names from the same joins, which feed compose().
        QSqlQuery q = c.exec(QStringLiteral("SELECT A.D_ONOSN, ") + StyledProductName::expression(QStringLiteral("A"))
                             + QStringLiteral(", A.D_GNAME, CC.PS_NAME, DD.PS_NAME FROM SSODT A")
                             + StyledProductName::joins(QStringLiteral("A")) + QStringLiteral(" ORDER BY A.D_ONOSN"));
        int lines = 0, styled = 0;
        while (q.next()) {
            ++lines;
            const QString expected = StyledProductName::compose(q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
            QCOMPARE(q.value(1).toString(), expected);
            // Counting results that contain "/" shows that the styled case was compared, and not
            // only plain names.
            styled += expected.contains(QLatin1Char('/')) ? 1 : 0;
        }
        // Both checks keep an empty table, or one with no styled lines, from passing the test with
        // nothing compared.
        QVERIFY(lines > 0);
        QVERIFY(styled > 0); // the demo data has styled lines
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPriceTier)
#include "tst_pricetier.moc"
