// Product registration rules: numbering, the checks in their order, the save
// of product, set and styles in one transaction with a prefix per step.
#include "products/productlogic.h"
#include "testdb.h"
#include "workstations.h"

#include <QSqlQuery>
#include <QtTest>

using namespace ProductLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

Product newProduct(const Connection &c)
{
    Product p;
    p.header = blank();
    p.header.insert(s("G_PCODE"), nextCode(c));
    p.header.insert(s("G_KEY"), nextKeyword(c));
    p.header.insert(s("KEY_PROPOSED"), p.header.value(s("G_KEY")));
    p.header.insert(s("G_NAME"), s("새 세트"));
    p.header.insert(s("G_UNIT"), s("99"));
    p.header.insert(s("G_SETYN"), s("Y"));
    p.header.insert(s("G_PRICE1"), 50000.0);
    p.header.insert(s("G_SDATE"), s("2026/12/01"));
    p.header.insert(s("G_COM"), s("00002"));
    p.header.insert(s("G_COM_NAME"), s("한빛헬스"));
    SetPart a = partOf(c, s("10001"));
    a.qty = 2;
    SetPart b = partOf(c, s("10004"));
    b.qty = 1;
    p.parts = {a, SetPart{}, b};
    p.styles[0].kind = s("01");
    p.styles[0].add({{s("rd"), s("빨강")}, {s("bk"), s("black")}});
    p.styles[1].kind = s("02");
    p.styles[1].add({{s("MM"), s("m")}});
    return p;
}

int count(const Connection &c, const QString &sql, const QString &code)
{
    return c.scalar(sql, {{s(":C"), code}}).toInt();
}
} // namespace

class TestProductLogic : public QObject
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

    // Only all-digit codes and keywords count, as numbers; an empty table
    // starts at 10001 and 1; the end of the range is said, never wrapped.
    void numbering_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("empty") << QStringList{} << QStringList{} << s("10001") << s("1");
        QTest::newRow("letters ignored") << QStringList{s("A9999"), s("10004"), s("9")} << QStringList{s("X"), s("12"), s("")} << s("10005") << s("13");
        QTest::newRow("numbers, not text") << QStringList{s("9"), s("10010")} << QStringList{s("9"), s("10")} << s("10011") << s("11");
        QTest::newRow("small codes padded") << QStringList{s("00042")} << QStringList{s("0042")} << s("00043") << s("43");
        QTest::newRow("code range ends") << QStringList{s("99999")} << QStringList{s("1")} << QString() << s("2");
        QTest::newRow("keyword range ends") << QStringList{s("10001")} << QStringList{s("9999")} << s("10002") << QString();
    }
    void numbering()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, keys);
        QFETCH(QString, code);
        QFETCH(QString, keyword);
        Connection &c = Db::main();
        c.begin();
        c.exec(s("DELETE FROM SSMOT"));
        for (int i = 0; i < codes.size(); ++i)
            c.exec(s("INSERT INTO SSMOT (G_PCODE, G_NAME, G_KEY) VALUES (:C, 'x', :K)"), {{s(":C"), codes[i]}, {s(":K"), keys.value(i)}});
        auto attempt = [](const std::function<QString()> &fn) {
            try {
                return fn();
            } catch (const SaveRefused &e) {
                return QString();
            }
        };
        const QString gotCode = attempt([&] { return nextCode(c); });
        const QString gotKey = attempt([&] { return nextKeyword(c); });
        c.rollback();
        QCOMPARE(gotCode, code);
        QCOMPARE(gotKey, keyword);
    }

    // Each refusal of the save, in the order the dialog asks them.
    void checks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no code") << s("G_PCODE") << QVariant(QString()) << s("상품코드를 입력하세요.");
        QTest::newRow("no name") << s("G_NAME") << QVariant(QString()) << s("상품명을 입력하세요.");
        QTest::newRow("supplier typed wrong") << s("G_COM_NAME") << QVariant(s("없는거래처")) << s("거래처명을 정확히 입력하세요.");
        QTest::newRow("set flag without set unit") << s("G_UNIT") << QVariant(s("01")) << s("셋트상품인 경우에만 유무선택가능합니다.");
        QTest::newRow("parts without set flag") << s("G_SETYN") << QVariant(s("N")) << s("셋트상품이 아닌데  세트구성이 되었습니다.");
        QTest::newRow("keyword of another") << s("G_KEY") << QVariant(s("3")) << s("키워드가 중복입니다.");
        QTest::newRow("name too long") << s("G_NAME") << QVariant(QString(21, QChar(0xAC00))) << s("상 품 명 항목은 40바이트");
        QTest::newRow("keyword too long") << s("G_KEY") << QVariant(s("12345")) << s("키워드 항목은 4바이트");
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, refusal);
        Product p = newProduct(Db::main());
        QVERIFY(check(Db::main(), p, DialogMode::New).isEmpty());
        p.header.insert(column, value);
        const Checks got = check(Db::main(), p, DialogMode::New);
        QVERIFY(!got.isEmpty());
        if (refusal.contains(s("바이트")))
            QVERIFY2(got.first().message.startsWith(refusal), qPrintable(got.first().message));
        else
            QCOMPARE(got.first().message, refusal);
    }

    // Any part with a code counts (not only the first row); a zero quantity
    // and the product itself as its own part are refused.
    void partChecks()
    {
        const Connection &c = Db::main();
        Product p = newProduct(c);
        p.parts = {SetPart{}, partOf(c, s("10002"))};
        p.parts[1].qty = 1;
        p.header.insert(s("G_SETYN"), s("N"));
        QCOMPARE(check(c, p, DialogMode::New).value(0).message, s("셋트상품이 아닌데  세트구성이 되었습니다."));
        p.header.insert(s("G_SETYN"), s("Y"));
        p.parts[1].qty = 0;
        QCOMPARE(check(c, p, DialogMode::New).value(0).message, s("수량을 정확히 입력하세요."));
        p.parts[1] = partOf(c, text(p.header, s("G_PCODE")));
        p.parts[1].code = text(p.header, s("G_PCODE"));
        p.parts[1].qty = 1;
        QCOMPARE(check(c, p, DialogMode::New).value(0).message, s("세트구성에 상품 자신을 넣을 수 없습니다."));
        QCOMPARE(partQuantityRefusal(0), s("수량을 정확히 입력하세요."));
        QVERIFY(partQuantityRefusal(-1).isEmpty());
        QCOMPARE(partAmountRefusal(0), s("금액을 정확히 입력하세요."));
    }

    // A new set with a blank row between its parts and two style slots:
    // indexes keep the gap, styles are stored upper case in order; loading
    // gives back what was saved and a modify keeps the keyword.
    void saveAndLoad()
    {
        Connection &c = Db::main();
        Product p = newProduct(c);
        const QString code = inTransaction(c, [&] { return save(c, p, DialogMode::New, s("10001")); });
        QCOMPARE(code, s("10016"));
        QSqlQuery set = c.exec(s("SELECT S_SN, S_GOOD, S_QTY, S_PRICE3, S_PV FROM TSET WHERE S_SGOOD = :C ORDER BY S_SN"), {{s(":C"), code}});
        QList<QStringList> rows;
        while (set.next())
            rows << QStringList{set.value(0).toString(), set.value(1).toString(), QString::number(set.value(2).toDouble()),
                                QString::number(set.value(3).toDouble()), QString::number(set.value(4).toDouble())};
        QCOMPARE(rows, (QList<QStringList>{{s("0"), s("10001"), s("2"), s("26000"), s("30")}, {s("2"), s("10004"), s("1"), s("19000"), s("20")}}));
        QSqlQuery st = c.exec(s("SELECT PS_STGRP, PS_CODE, PS_NAME, PS_SEQ FROM SSMOT_ST WHERE PS_PCODE = :C ORDER BY PS_STGRP, PS_SEQ"), {{s(":C"), code}});
        QStringList styles;
        while (st.next())
            styles << QStringList{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString()}.join(QLatin1Char(' '));
        QCOMPARE(styles, (QStringList{s("1 01RD 빨강 1"), s("1 01BK BLACK 2"), s("2 02MM M 1")}));
        QSqlQuery h = c.exec(s("SELECT G_KEY, G_SDATE, G_NATION, G_VIEW, G_CHULGODIV, G_ACCCHECK, G_TYPE1, G_TYPE2, G_IUSER, G_COM FROM SSMOT WHERE G_PCODE = :C"),
                             {{s(":C"), code}});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString(), s("16"));
        QCOMPARE(h.value(1).toString(), s("20261201"));
        QCOMPARE(h.value(2).toString(), s("01"));
        QCOMPARE(h.value(3).toString(), s("Y"));
        QCOMPARE(h.value(4).toString(), QString());
        QCOMPARE(h.value(5).toString(), s("2"));
        QCOMPARE(h.value(6).toString() + h.value(7).toString(), s("0102"));
        QCOMPARE(h.value(8).toString(), s("10001"));
        QCOMPARE(h.value(9).toString(), s("00002"));
        h.finish();

        Product loaded = load(c, code);
        QCOMPARE(text(loaded.header, s("G_NAME")), s("새 세트"));
        QCOMPARE(text(loaded.header, s("G_SDATE")), s("2026/12/01"));
        QCOMPARE(loaded.header.value(s("G_PRICE1")).toDouble(), 50000.0);
        QVERIFY(text(loaded.header, s("AUDIT1")).startsWith(s("등록:10001 (")));
        QCOMPARE(loaded.parts.size(), 2);
        QCOMPARE(loaded.parts[1].name, s("누리 벨벳 립스틱"));
        QCOMPARE(loaded.styles[0].values, (QList<StyleValue>{{s("RD"), s("빨강")}, {s("BK"), s("BLACK")}}));
        QCOMPARE(loaded.styles[1].kind, s("02"));

        // Its own keyword does not count against a modify.
        loaded.header.insert(s("G_NAME"), s("새 세트 2"));
        QVERIFY(check(c, loaded, DialogMode::Modify).isEmpty());
        inTransaction(c, [&] { save(c, loaded, DialogMode::Modify, s("10002")); });
        QCOMPARE(c.scalar(s("SELECT G_KEY FROM SSMOT WHERE G_PCODE = :C"), {{s(":C"), code}}).toString(), s("16"));
        QVERIFY(!c.scalar(s("SELECT G_UDATE FROM SSMOT WHERE G_PCODE = :C"), {{s(":C"), code}}).isNull());
    }

    // A new kind empties the chosen values; adding skips values chosen already.
    void styleSlot()
    {
        StyleSlot slot;
        slot.add({{s("RD"), s("빨강")}, {s("BL"), s("파랑")}});
        slot.add({{s("BL"), s("파랑")}, {s("BK"), s("검정")}});
        QCOMPARE(slot.values.size(), 3);
        QCOMPARE(slot.values.last().code, s("BK"));
        QCOMPARE(kindValues(Db::main(), s("02")).size(), 4);
        QVERIFY(kindValues(Db::main(), QString()).isEmpty());
        QCOMPARE(styleKinds(Db::main()).items, (QStringList{QString(), s("색상"), s("사이즈"), s("용량")}));
    }

    // A failing step names itself and leaves nothing of the save behind.
    void failedStepLeavesNothing_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("first slot") << 0 << s("종류1 등록 실패");
        QTest::newRow("second slot") << 1 << s("종류2 등록 실패");
    }
    void failedStepLeavesNothing()
    {
        QFETCH(int, slot);
        QFETCH(QString, prefix);
        Connection &c = Db::main();
        Product p = newProduct(c);
        // the same value twice breaks the slot's key
        p.styles[slot].values << p.styles[slot].values.first();
        const int before = count(c, s("SELECT COUNT(*) FROM SSMOT WHERE G_PCODE <> :C"), QString());
        try {
            inTransaction(c, [&] { save(c, p, DialogMode::New, s("10001")); });
            QFAIL("saved");
        } catch (const StepFailed &e) {
            QCOMPARE(e.prefix(), prefix);
        }
        QCOMPARE(count(c, s("SELECT COUNT(*) FROM SSMOT WHERE G_PCODE <> :C"), QString()), before);
        QCOMPARE(count(c, s("SELECT COUNT(*) FROM TSET WHERE S_SGOOD = :C"), text(p.header, s("G_PCODE"))), 0);
    }

    // A product deleted meanwhile is refused, never reported as saved.
    void vanishedProduct()
    {
        Connection &c = Db::main();
        Product p = load(c, s("10009"));
        c.exec(s("DELETE FROM SSMOT WHERE G_PCODE = '10009'"));
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, p, DialogMode::Modify, s("10001")); }));
        QCOMPARE(count(c, s("SELECT COUNT(*) FROM SSMOT_ST WHERE PS_PCODE = :C"), s("10009")), 0);
    }

    // Two workstations register products at once: distinct codes and
    // keywords. A keyword typed at both is saved once and refused once.
    void twoWorkstations()
    {
        QStringList codes;
        QMutex lock;
        const int failures = runWorkstations(*db, 2, [&](int, Connection &c) {
            for (int i = 0; i < 5; ++i) {
                Product p = newProduct(c);
                const QString code = inTransaction(c, [&] { return save(c, p, DialogMode::New, s("10001")); });
                QMutexLocker l(&lock);
                codes << code;
            }
        });
        QCOMPARE(failures, 0);
        codes.removeDuplicates();
        QCOMPARE(codes.size(), 10);
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(DISTINCT G_KEY) - COUNT(*) FROM SSMOT")).toInt(), 0);

        std::atomic<int> refused{0}, saved{0};
        runWorkstations(*db, 2, [&](int, Connection &c) {
            Product p = newProduct(c);
            p.header.insert(s("G_KEY"), s("7777"));
            try {
                inTransaction(c, [&] { save(c, p, DialogMode::New, s("10001")); });
                ++saved;
            } catch (const SaveRefused &) {
                ++refused;
            }
        });
        QCOMPARE(saved.load(), 1);
        QCOMPARE(refused.load(), 1);
    }
};

QTEST_MAIN(TestProductLogic)
#include "tst_productlogic.moc"
