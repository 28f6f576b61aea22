// Price tiers and styled product names, the one definition every line list uses.
#include "products/categorylogic.h"
#include "products/productrules.h"
#include "server/procedures.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QtTest>

// Every slot shares one demo database opened in initTestCase, and QtTest runs the slots in the
// order declared here. Rows that earlier slots write stay in place for later ones: product 10002's
// category, the centers' parent links, and the categories saved or inserted.
class TestPriceTier : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        // Every slot below reads and writes through Db::main(), which this call opens on the demo
        // data.
        db->openDemoAsMain(QDate(2026, 12, 12));
    }
    void cleanupTestCase()
    {
        // Teardown runs in the reverse order of setup: the connection is closed first, then the
        // database that backs it is destroyed.
        Db::main().close();
        db.reset();
    }

    // Each row gives a table prefix, a tier key and the column expected back. A key of one digit
    // from 1 to 5 gives prefix + "PRICE" + key, so "P_" with "3" gives P_PRICE3. Any other key
    // gives an empty string.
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
        // The key is judged as a whole. Text that only starts with a valid digit gives no column,
        // so nothing from it can reach the SQL built from the result.
        QTest::newRow("not a tier") << QStringLiteral("G_") << QStringLiteral("1 OR 1=1") << QString();
        // The first character "1" is a valid tier, yet "11" is refused, which shows the length is
        // checked as well.
        QTest::newRow("two digits") << QStringLiteral("G_") << QStringLiteral("11") << QString();
    }
    void columns()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, key);
        QFETCH(QString, column);
        // A refused key must come back as a null QString, because QCOMPARE checks it against
        // QString().
        QCOMPARE(PriceTier::column(prefix, key), column);
    }

    void names()
    {
        QCOMPARE(PriceTier::name(PriceTier::InitialSupply), QStringLiteral("초기공급가"));
        // A number outside the tiers gives an empty name, not a fallback text.
        QCOMPARE(PriceTier::name(9), QString());
    }

    // Each non-empty style part is added after a "/" in order, and empty parts are skipped without
    // leaving a gap. So "second only" gives 토너/RED, not 토너//RED.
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

    // A center's price: its override where it has one, else the product's
    // own; products without an override stay in the list.
    void centerPrices()
    {
        const Connection &c = Db::main();
        // Column 1 is the center-aware price of tier 3 and column 2 is the product's own G_PRICE3.
        // Both fragments use the alias G given in FROM SSMOT G.
        const QString sql = QStringLiteral("SELECT G.G_PCODE, ") + PriceTier::centerPrice(QStringLiteral("G"), 3, QStringLiteral("PRICE"))
            + QStringLiteral(", G.G_PRICE3 FROM SSMOT G") + PriceTier::centerJoin(QStringLiteral("G"), QStringLiteral(":CENTER"))
            + QStringLiteral(" ORDER BY G.G_PCODE");
        // The join names the placeholder ":CENTER", so the key in this binding map must be spelled
        // the same way.
        QSqlQuery q = c.exec(sql, {{QStringLiteral(":CENTER"), QStringLiteral("0002")}});
        int rows = 0, differing = 0;
        while (q.next()) {
            ++rows;
            // In the demo data, product 10001 has an override of 25000 at center 0002. Its base is
            // 26000, so the override has to win.
            if (q.value(0).toString() == QLatin1String("10001"))
                QCOMPARE(q.value(1).toDouble(), 25000.0);
            differing += q.value(1).toDouble() != q.value(2).toDouble() ? 1 : 0;
        }
        // The row count must equal the product count. The join neither drops products that lack an
        // override nor repeats any product.
        QCOMPARE(rows, c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT")).toInt());
        // Both sides count only overrides whose price differs from the base. An override equal to
        // its base shows as "not differing" in either count.
        QCOMPARE(differing, c.scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_PRICE P JOIN SSMOT G ON G.G_PCODE = P.P_CODE "
                                                    "WHERE P.P_CENTER = '0002' AND P.P_PRICE3 <> G.G_PRICE3")).toInt());
        // Tier 7 is out of range and yields no expression. A caller has to check for emptiness
        // before splicing the result into SQL.
        QVERIFY(PriceTier::centerPrice(QStringLiteral("G"), 7, QStringLiteral("X")).isEmpty());
    }

    // Category names by SQL and by looking the levels up agree; a missing
    // level hides the ones below it.
    void categoryNames()
    {
        Connection &c = Db::main();
        // Category keys grow by two characters per level. '019901' has the major '01' but no
        // middle '0199', and the change stays in the shared database.
        c.exec(QStringLiteral("UPDATE SSMOT SET G_CATE = '019901' WHERE G_PCODE = '10002'")); // no "0199"
        // The three name columns are read at indexes 2, 3 and 4 as major, middle and minor.
        // joins() must attach them to the alias G used in FROM.
        QSqlQuery q = c.exec(QStringLiteral("SELECT G.G_PCODE, G.G_CATE, ") + CategoryNames::expressions()
                             + QStringLiteral(" FROM SSMOT G") + CategoryNames::joins(QStringLiteral("G")));
        int rows = 0;
        while (q.next()) {
            ++rows;
            // CategoryNames::of resolves the same code without SQL joins. Comparing the two row by
            // row checks that both rules agree on every product.
            const CategoryNames::Path p = CategoryNames::of(c, q.value(1).toString());
            QCOMPARE(q.value(2).toString(), p.major);
            QCOMPARE(q.value(3).toString(), p.middle);
            QCOMPARE(q.value(4).toString(), p.minor);
            if (q.value(0).toString() == QLatin1String("10002")) {
                QVERIFY(!p.major.isEmpty());
                QVERIFY(p.middle.isEmpty() && p.minor.isEmpty());
            }
        }
        // Without this check, an empty result would let the loop pass without comparing anything.
        QVERIFY(rows > 0);
    }

    // The result is 1 when the recommending center is the center itself or is reached by following
    // C_SNO parents upward from it. For example, 0003 goes to 0002 and then to 0001, so "two
    // below" gives 1. From 0005 the walk alternates between 0004 and 0005 and never reaches 0002.
    // It still has to stop and return 0.
    void centerLine_data()
    {
        QTest::addColumn<QString>("center");
        QTest::addColumn<QString>("recommending");
        QTest::addColumn<int>("result");
        QTest::newRow("itself") << QStringLiteral("0001") << QStringLiteral("0001") << 1;
        QTest::newRow("two below") << QStringLiteral("0001") << QStringLiteral("0003") << 1;
        QTest::newRow("above") << QStringLiteral("0003") << QStringLiteral("0001") << 0;
        QTest::newRow("none given") << QStringLiteral("0001") << QString() << 0;
        QTest::newRow("another line") << QStringLiteral("0002") << QStringLiteral("0004") << 0;
        QTest::newRow("a cycle ends") << QStringLiteral("0002") << QStringLiteral("0005") << 0;
        QTest::newRow("in the cycle") << QStringLiteral("0004") << QStringLiteral("0005") << 1;
    }
    void centerLine()
    {
        QFETCH(QString, center);
        QFETCH(QString, recommending);
        QFETCH(int, result);
        Connection &c = Db::main();
        // 0001 <- 0002 <- 0003 ; 0004 <-> 0005
        for (const auto &[code, parent] : {std::pair{"0001", ""}, {"0002", "0001"}, {"0003", "0002"}, {"0004", "0005"}, {"0005", "0004"}})
            c.exec(QStringLiteral("UPDATE CENTER SET C_SNO = :P WHERE C_CODE = :C"),
                   {{QStringLiteral(":P"), QString::fromLatin1(parent)}, {QStringLiteral(":C"), QString::fromLatin1(code)}});
        QCOMPARE(Procedures::IS_EXIST_LINE_CENTER(c, center, recommending), result);
    }

    // Category entry: the full key from parent and own code, the level from
    // its length, suggestions, and the refusals.
    void categorySaves_data()
    {
        // Each row has a parent key, a two-character own code, the first refusal expected (empty
        // means accepted) and the PC_TYPE expected after saving. The level follows the full key's
        // length: "0101" plus "07" is "010107", six characters, so the type is 3.
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("type");
        QTest::newRow("major") << QString() << QStringLiteral("55") << QString() << QStringLiteral("1");
        QTest::newRow("minor under a middle") << QStringLiteral("0101") << QStringLiteral("07") << QString() << QStringLiteral("3");
        QTest::newRow("unknown parent") << QStringLiteral("77") << QStringLiteral("01") << QStringLiteral("상위코드를 정확히 입력하세요.") << QString();
        // A six-character parent is already a minor category, so nothing may be entered below it.
        QTest::newRow("parent of 6") << QStringLiteral("010101") << QStringLiteral("01") << QStringLiteral("상위코드를 정확히 입력하세요.") << QString();
        QTest::newRow("own not two letters") << QString() << QStringLiteral("가") << QStringLiteral("분류코드를 정확히 입력하세요.") << QString();
        // An empty own code gets its own message, not the one for a malformed code.
        QTest::newRow("no own code") << QString() << QString() << QStringLiteral("분류코드를 입력하세요.") << QString();
    }
    void categorySaves()
    {
        QFETCH(QString, parent);
        QFETCH(QString, own);
        QFETCH(QString, refusal);
        QFETCH(QString, type);
        Connection &c = Db::main();
        // The same record is used for the first check, the save, the reload and both duplicate
        // attempts.
        const Record r{{QStringLiteral("PARENT"), parent}, {QStringLiteral("OWN"), own}, {QStringLiteral("PC_NAME"), QStringLiteral("시험분류")}};
        const Checks checks = CategoryLogic::check(c, r, DialogMode::New);
        // Only the first check's message is compared. An empty list means the record is accepted.
        QCOMPARE(checks.isEmpty() ? QString() : checks.first().message, refusal);
        if (!refusal.isEmpty())
            return;
        // inTransaction hands back whatever the lambda returns, here the full key that save
        // stored.
        const QString code = inTransaction(c, [&] { return CategoryLogic::save(c, r, DialogMode::New); });
        // The key is the plain concatenation of the two parts. For a major category the parent is
        // empty, so the key is "55".
        QCOMPARE(code, parent + own);
        QCOMPARE(c.scalar(QStringLiteral("SELECT PC_TYPE FROM SSMOT_CATE WHERE PC_CODE = :C"), {{QStringLiteral(":C"), code}}).toString(), type);
        // load splits the stored key back into PARENT and OWN. This round trip must give back what
        // was typed.
        const Record back = CategoryLogic::load(c, code);
        QCOMPARE(text(back, QStringLiteral("PARENT")), parent);
        QCOMPARE(text(back, QStringLiteral("OWN")), own);
        // the same key twice: the check names 분류코드, and so does the save
        // when another workstation made it after the check
        QCOMPARE(CategoryLogic::check(c, r, DialogMode::New).value(0).message, QStringLiteral("분류코드가 중복입니다."));
        // save repeats the duplicate check itself. It throws Refused carrying both the message and
        // the column OWN, instead of relying on the earlier check.
        try {
            inTransaction(c, [&] { CategoryLogic::save(c, r, DialogMode::New); });
            QFAIL("saved twice");
        } catch (const Refused &e) {
            QCOMPARE(e.text(), QStringLiteral("분류코드가 중복입니다."));
            QCOMPARE(e.column(), QStringLiteral("OWN"));
        }
    }

    // For a parent with no children the suggestion is "01". Once 8807 exists the suggestion is
    // "08", and 88AB is not taken as a number. After 8899, the next number, 100, comes back as
    // "00".
    void categorySuggestions()
    {
        Connection &c = Db::main();
        // These inserts stay in the shared database. Parent '88' is stored as a major category of
        // type 1.
        c.exec(QStringLiteral("INSERT INTO SSMOT_CATE (PC_CODE, PC_TYPE, PC_NAME) VALUES ('88', '1', '제안')"));
        QCOMPARE(CategoryLogic::suggestCode(c, QStringLiteral("88")), QStringLiteral("01"));
        c.exec(QStringLiteral("INSERT INTO SSMOT_CATE (PC_CODE, PC_TYPE, PC_NAME) VALUES ('8807', '2', 'a'), ('88AB', '2', 'b')"));
        QCOMPARE(CategoryLogic::suggestCode(c, QStringLiteral("88")), QStringLiteral("08"));
        c.exec(QStringLiteral("INSERT INTO SSMOT_CATE (PC_CODE, PC_TYPE, PC_NAME) VALUES ('8899', '2', 'c')"));
        QCOMPARE(CategoryLogic::suggestCode(c, QStringLiteral("88")), QStringLiteral("00")); // only two digits remain
        // An empty parent asks for a major code. The exact value depends on the majors already in
        // the demo data, so only non-emptiness is checked.
        QVERIFY(!CategoryLogic::suggestCode(c, QString()).isEmpty());
    }

    // The SQL expression gives what compose() gives, for every sale line of
    // the demo data, on both engines.
    void sqlAgreesWithCompose()
    {
        const Connection &c = Db::main();
        // The SELECT reads CC.PS_NAME and DD.PS_NAME, so joins("A") must bring in the two style
        // tables under exactly those aliases.
        QSqlQuery q = c.exec(QStringLiteral("SELECT A.D_ONOSN, ") + StyledProductName::expression(QStringLiteral("A"))
                             + QStringLiteral(", A.D_GNAME, CC.PS_NAME, DD.PS_NAME FROM SSODT A")
                             + StyledProductName::joins(QStringLiteral("A")) + QStringLiteral(" ORDER BY A.D_ONOSN"));
        int lines = 0, styled = 0;
        while (q.next()) {
            ++lines;
            // compose() gets the same three raw values the SQL used, so any difference lies in the
            // expression alone.
            const QString expected = StyledProductName::compose(q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
            QCOMPARE(q.value(1).toString(), expected);
            // A "/" appears only when at least one style part was added.
            styled += expected.contains(QLatin1Char('/')) ? 1 : 0;
        }
        QVERIFY(lines > 0);
        QVERIFY(styled > 0); // the demo data has styled lines
    }
};

// The slots build no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPriceTier)
#include "tst_productrules.moc"
