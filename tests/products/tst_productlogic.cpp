// Product registration rules: numbering, the checks in their order, the save
// of product, set and styles in one transaction with a prefix per step.
#include "products/productlogic.h"
#include "testdb.h"
#include "workstations.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace ProductLogic;

namespace {

// Builds a product that passes check() on the given connection. The code and keyword come from
// that connection's numbering, and KEY_PROPOSED holds the proposed keyword. The unit is "99" with
// the set flag on, there are two parts with a blank row between them, and two style slots are
// filled. twoWorkstations calls it on each workstation's own connection.
Product newProduct(const Connection &c)
{
    Product p;
    p.header = blank();
    p.header.insert(u"G_PCODE"_s, nextCode(c));
    p.header.insert(u"G_KEY"_s, nextKeyword(c));
    p.header.insert(u"KEY_PROPOSED"_s, p.header.value(u"G_KEY"_s));
    p.header.insert(u"G_NAME"_s, u"새 세트"_s);
    p.header.insert(u"G_UNIT"_s, u"99"_s);
    p.header.insert(u"G_SETYN"_s, u"Y"_s);
    p.header.insert(u"G_PRICE1"_s, 50000.0);
    p.header.insert(u"G_SDATE"_s, u"2026/12/01"_s);
    p.header.insert(u"G_COM"_s, u"00002"_s);
    p.header.insert(u"G_COM_NAME"_s, u"한빛헬스"_s);
    SetPart a = partOf(c, u"10001"_s);
    a.qty = 2;
    SetPart b = partOf(c, u"10004"_s);
    b.qty = 1;
    // The empty SetPart in the middle is the gap. saveAndLoad expects the stored indexes to be 0
    // and 2.
    p.parts = {a, SetPart{}, b};
    p.styles[0].kind = u"01"_s;
    // Values are given in lower case. The save stores each code as the kind plus the upper-cased
    // value code, so "rd" under kind "01" becomes "01RD".
    p.styles[0].add({{u"rd"_s, u"빨강"_s}, {u"bk"_s, u"black"_s}});
    p.styles[1].kind = u"02"_s;
    p.styles[1].add({{u"MM"_s, u"m"_s}});
    return p;
}

// Binds the given code to :C and returns the first column of the result as an int.
int count(const Connection &c, const QString &sql, const QString &code)
{
    return c.scalar(sql, {{u":C"_s, code}}).toInt();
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
        // Only all-digit values count, compared as numbers. In "letters ignored", A9999 is
        // skipped, so the code 10004 gives 10005, and X and the empty key are skipped, so 12 gives
        // 13. In "numbers, not text", 10010 beats "9", which would win as text. A code keeps its
        // five-digit width (00042 gives 00043), but a keyword is not padded (0042 gives 43). The
        // values 99999 and 9999 are refused, not wrapped.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("empty") << QStringList{} << QStringList{} << u"10001"_s << u"1"_s;
        QTest::newRow("letters ignored") << QStringList{u"A9999"_s, u"10004"_s, u"9"_s} << QStringList{u"X"_s, u"12"_s, u""_s} << u"10005"_s << u"13"_s;
        QTest::newRow("numbers, not text") << QStringList{u"9"_s, u"10010"_s} << QStringList{u"9"_s, u"10"_s} << u"10011"_s << u"11"_s;
        QTest::newRow("small codes padded") << QStringList{u"00042"_s} << QStringList{u"0042"_s} << u"00043"_s << u"43"_s;
        QTest::newRow("code range ends") << QStringList{u"99999"_s} << QStringList{u"1"_s} << QString() << u"2"_s;
        QTest::newRow("keyword range ends") << QStringList{u"10001"_s} << QStringList{u"9999"_s} << u"10002"_s << QString();
    }
    void numbering()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, keys);
        QFETCH(QString, code);
        QFETCH(QString, keyword);
        Connection &c = Db::main();
        // The transaction lets the DELETE and the inserts be rolled back, so later tests still see
        // the demo products.
        c.begin();
        c.exec(u"DELETE FROM SSMOT"_s);
        for (int i = 0; i < codes.size(); ++i)
            c.exec(u"INSERT INTO SSMOT (G_PCODE, G_NAME, G_KEY) VALUES (:C, 'x', :K)"_s, {{u":C"_s, codes[i]}, {u":K"_s, keys.value(i)}});
        // A SaveRefused becomes an empty string, which is what the range-end rows expect.
        auto attempt = [](const std::function<QString()> &fn) {
            try {
                return fn();
            } catch (const SaveRefused &e) {
                return QString();
            }
        };
        const QString gotCode = attempt([&] { return nextCode(c); });
        const QString gotKey = attempt([&] { return nextKeyword(c); });
        // The rollback comes before the comparisons, since a failing QCOMPARE returns at once and
        // would skip it.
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
        QTest::newRow("no code") << u"G_PCODE"_s << QVariant(QString()) << u"상품코드를 입력하세요."_s;
        QTest::newRow("no name") << u"G_NAME"_s << QVariant(QString()) << u"상품명을 입력하세요."_s;
        QTest::newRow("supplier typed wrong") << u"G_COM_NAME"_s << QVariant(u"없는거래처"_s) << u"거래처명을 정확히 입력하세요."_s;
        QTest::newRow("set flag without set unit") << u"G_UNIT"_s << QVariant(u"01"_s) << u"셋트상품인 경우에만 유무선택가능합니다."_s;
        QTest::newRow("parts without set flag") << u"G_SETYN"_s << QVariant(u"N"_s) << u"셋트상품이 아닌데  세트구성이 되었습니다."_s;
        QTest::newRow("keyword of another") << u"G_KEY"_s << QVariant(u"3"_s) << u"키워드가 중복입니다."_s;
        QTest::newRow("name too long") << u"G_NAME"_s << QVariant(QString(21, QChar(0xAC00))) << u"상 품 명 항목은 40바이트"_s;
        QTest::newRow("keyword too long") << u"G_KEY"_s << QVariant(u"12345"_s) << u"키워드 항목은 4바이트"_s;
        // characters are looked at before the keyword is looked up
        QTest::newRow("keyword with a NUL") << u"G_KEY"_s << QVariant(u"1"_s + QChar(0)) << u"키워드에 입력할 수 없는 문자가 있습니다."_s;
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, refusal);
        Product p = newProduct(Db::main());
        // The unchanged product passes, so any refusal below comes from the one column that was
        // changed.
        QVERIFY(check(Db::main(), p, DialogMode::New).isEmpty());
        p.header.insert(column, value);
        const Checks got = check(Db::main(), p, DialogMode::New);
        QVERIFY(!got.isEmpty());
        // The messages about byte limits are compared only by their start, since only that much is
        // given here.
        if (refusal.contains(u"바이트"_s))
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
        // The first row is blank and the second holds a part. A part in any row makes this a set,
        // so the set-flag rule applies.
        p.parts = {SetPart{}, partOf(c, u"10002"_s)};
        p.parts[1].qty = 1;
        p.header.insert(u"G_SETYN"_s, u"N"_s);
        QCOMPARE(check(c, p, DialogMode::New).value(0).message, u"셋트상품이 아닌데  세트구성이 되었습니다."_s);
        p.header.insert(u"G_SETYN"_s, u"Y"_s);
        p.parts[1].qty = 0;
        QCOMPARE(check(c, p, DialogMode::New).value(0).message, u"수량을 정확히 입력하세요."_s);
        // The product's own code is set on the part explicitly. The expected refusal is about a
        // set that contains its own product.
        p.parts[1] = partOf(c, text(p.header, u"G_PCODE"_s));
        p.parts[1].code = text(p.header, u"G_PCODE"_s);
        p.parts[1].qty = 1;
        QCOMPARE(check(c, p, DialogMode::New).value(0).message, u"세트구성에 상품 자신을 넣을 수 없습니다."_s);
        // A quantity of 0 is refused, while -1 gives no refusal. An amount of 0 is refused.
        QCOMPARE(partQuantityRefusal(0), u"수량을 정확히 입력하세요."_s);
        QVERIFY(partQuantityRefusal(-1).isEmpty());
        QCOMPARE(partAmountRefusal(0), u"금액을 정확히 입력하세요."_s);
    }

    // A new set with a blank row between its parts and two style slots:
    // indexes keep the gap, styles are stored upper case in order; loading
    // gives back what was saved and a modify keeps the keyword.
    void saveAndLoad()
    {
        Connection &c = Db::main();
        Product p = newProduct(c);
        // inTransaction commits the save, which returns the new code. The demo data gives 10016.
        // The user "10001" is stored in G_IUSER and in the audit text checked below.
        const QString code = inTransaction(c, [&] { return save(c, p, DialogMode::New, u"10001"_s); });
        QCOMPARE(code, u"10016"_s);
        QSqlQuery set = c.exec(u"SELECT S_SN, S_GOOD, S_QTY, S_PRICE3, S_PV FROM TSET WHERE S_SGOOD = :C ORDER BY S_SN"_s, {{u":C"_s, code}});
        QList<QStringList> rows;
        while (set.next())
            rows << QStringList{set.value(0).toString(), set.value(1).toString(), QString::number(set.value(2).toDouble()),
                                QString::number(set.value(3).toDouble()), QString::number(set.value(4).toDouble())};
        // The stored S_SN values keep the blank row's gap: 0 and 2, not 0 and 1. The quantities
        // are the ones set, and S_PRICE3 and S_PV are filled in by the save.
        QCOMPARE(rows, (QList<QStringList>{{u"0"_s, u"10001"_s, u"2"_s, u"26000"_s, u"30"_s}, {u"2"_s, u"10004"_s, u"1"_s, u"19000"_s, u"20"_s}}));
        QSqlQuery st = c.exec(u"SELECT PS_STGRP, PS_CODE, PS_NAME, PS_SEQ FROM SSMOT_ST WHERE PS_PCODE = :C ORDER BY PS_STGRP, PS_SEQ"_s, {{u":C"_s, code}});
        QStringList styles;
        while (st.next())
            styles << QStringList{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString()}.join(QLatin1Char(' '));
        // PS_SEQ counts from 1 in the order the values were added, per slot. Codes and Latin names
        // are upper-cased ("black" becomes "BLACK"), while "빨강" is stored as it is.
        QCOMPARE(styles, (QStringList{u"1 01RD 빨강 1"_s, u"1 01BK BLACK 2"_s, u"2 02MM M 1"_s}));
        QSqlQuery h = c.exec(u"SELECT G_KEY, G_SDATE, G_NATION, G_VIEW, G_CHULGODIV, G_ACCCHECK, G_TYPE1, G_TYPE2, G_IUSER, G_COM FROM SSMOT WHERE G_PCODE = :C"_s,
                             {{u":C"_s, code}});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString(), u"16"_s);
        // The date typed as 2026/12/01 is stored without slashes as 20261201 and comes back from
        // load with the slashes.
        QCOMPARE(h.value(1).toString(), u"20261201"_s);
        QCOMPARE(h.value(2).toString(), u"01"_s);
        QCOMPARE(h.value(3).toString(), u"Y"_s);
        QCOMPARE(h.value(4).toString(), QString());
        QCOMPARE(h.value(5).toString(), u"2"_s);
        QCOMPARE(h.value(6).toString() + h.value(7).toString(), u"0102"_s);
        QCOMPARE(h.value(8).toString(), u"10001"_s);
        QCOMPARE(h.value(9).toString(), u"00002"_s);
        // finish() ends the header query before load runs its own statements on the same
        // connection.
        h.finish();

        Product loaded = load(c, code);
        QCOMPARE(text(loaded.header, u"G_NAME"_s), u"새 세트"_s);
        QCOMPARE(text(loaded.header, u"G_SDATE"_s), u"2026/12/01"_s);
        QCOMPARE(loaded.header.value(u"G_PRICE1"_s).toDouble(), 50000.0);
        QVERIFY(text(loaded.header, u"AUDIT1"_s).startsWith(u"등록:10001 ("_s));
        // The blank row is not stored, so the loaded set has two parts, and the second is 10004.
        QCOMPARE(loaded.parts.size(), 2);
        QCOMPARE(loaded.parts[1].name, u"누리 벨벳 립스틱"_s);
        QCOMPARE(loaded.styles[0].values, (QList<StyleValue>{{u"RD"_s, u"빨강"_s}, {u"BK"_s, u"BLACK"_s}}));
        QCOMPARE(loaded.styles[1].kind, u"02"_s);

        // Its own keyword does not count against a modify.
        loaded.header.insert(u"G_NAME"_s, u"새 세트 2"_s);
        // In Modify mode, the product's own keyword is not reported as a duplicate. The save keeps
        // G_KEY as 16 and sets G_UDATE.
        QVERIFY(check(c, loaded, DialogMode::Modify).isEmpty());
        inTransaction(c, [&] { save(c, loaded, DialogMode::Modify, u"10002"_s); });
        QCOMPARE(c.scalar(u"SELECT G_KEY FROM SSMOT WHERE G_PCODE = :C"_s, {{u":C"_s, code}}).toString(), u"16"_s);
        QVERIFY(!c.scalar(u"SELECT G_UDATE FROM SSMOT WHERE G_PCODE = :C"_s, {{u":C"_s, code}}).isNull());
    }

    // A new kind empties the chosen values; adding skips values chosen already.
    void styleSlot()
    {
        StyleSlot slot;
        slot.add({{u"RD"_s, u"빨강"_s}, {u"BL"_s, u"파랑"_s}});
        // BL is already chosen and is skipped, so three values remain, in order, with BK last.
        slot.add({{u"BL"_s, u"파랑"_s}, {u"BK"_s, u"검정"_s}});
        QCOMPARE(slot.values.size(), 3);
        QCOMPARE(slot.values.last().code, u"BK"_s);
        QCOMPARE(kindValues(Db::main(), u"02"_s).size(), 4);
        QVERIFY(kindValues(Db::main(), QString()).isEmpty());
        // The list of kinds starts with an empty entry, followed by the kind names.
        QCOMPARE(styleKinds(Db::main()).items, (QStringList{QString(), u"색상"_s, u"사이즈"_s, u"용량"_s}));
    }

    // A failing step names itself and leaves nothing of the save behind.
    void failedStepLeavesNothing_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("first slot") << 0 << u"종류1 등록 실패"_s;
        QTest::newRow("second slot") << 1 << u"종류2 등록 실패"_s;
    }
    // The save throws StepFailed with the prefix of the slot whose insert failed. The counts
    // afterwards show that the product row and its set rows, written earlier in the same
    // transaction, were rolled back too.
    void failedStepLeavesNothing()
    {
        QFETCH(int, slot);
        QFETCH(QString, prefix);
        Connection &c = Db::main();
        Product p = newProduct(c);
        // the same value twice breaks the slot's key
        p.styles[slot].values << p.styles[slot].values.first();
        const int before = count(c, u"SELECT COUNT(*) FROM SSMOT WHERE G_PCODE <> :C"_s, QString());
        try {
            inTransaction(c, [&] { save(c, p, DialogMode::New, u"10001"_s); });
            QFAIL("saved");
        } catch (const StepFailed &e) {
            QCOMPARE(e.prefix(), prefix);
        }
        QCOMPARE(count(c, u"SELECT COUNT(*) FROM SSMOT WHERE G_PCODE <> :C"_s, QString()), before);
        QCOMPARE(count(c, u"SELECT COUNT(*) FROM TSET WHERE S_SGOOD = :C"_s, text(p.header, u"G_PCODE"_s)), 0);
    }

    // A product deleted meanwhile is refused, never reported as saved.
    void vanishedProduct()
    {
        Connection &c = Db::main();
        // The product is loaded and then deleted outside any transaction, so the modify save finds
        // nothing to update. It must throw SaveRefused, and no style rows may be left for that
        // code.
        Product p = load(c, u"10009"_s);
        c.exec(u"DELETE FROM SSMOT WHERE G_PCODE = '10009'"_s);
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, p, DialogMode::Modify, u"10001"_s); }));
        QCOMPARE(count(c, u"SELECT COUNT(*) FROM SSMOT_ST WHERE PS_PCODE = :C"_s, u"10009"_s), 0);
    }

    // Two workstations register products at once: distinct codes and
    // keywords. A keyword typed at both is saved once and refused once.
    void twoWorkstations()
    {
        QStringList codes;
        QMutex lock;
        // Each of the two workstations runs on its own connection and saves five new products.
        // runWorkstations returns how many of them failed.
        const int failures = runWorkstations(*db, 2, [&](int, Connection &c) {
            for (int i = 0; i < 5; ++i) {
                Product p = newProduct(c);
                const QString code = inTransaction(c, [&] { return save(c, p, DialogMode::New, u"10001"_s); });
                // The code list is shared by both threads, so each append is taken under the
                // mutex.
                QMutexLocker l(&lock);
                codes << code;
            }
        });
        QCOMPARE(failures, 0);
        codes.removeDuplicates();
        // Ten saves with no duplicate codes means that no two saves got the same code.
        QCOMPARE(codes.size(), 10);
        // COUNT(DISTINCT G_KEY) equals COUNT(*) only if no two products share a keyword and none
        // has a null keyword.
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(DISTINCT G_KEY) - COUNT(*) FROM SSMOT"_s).toInt(), 0);

        // Both threads increment these counters, so they are atomic.
        std::atomic<int> refused{0}, saved{0};
        runWorkstations(*db, 2, [&](int, Connection &c) {
            Product p = newProduct(c);
            // Both workstations type the same keyword 7777, so only one save can keep it.
            p.header.insert(u"G_KEY"_s, u"7777"_s);
            try {
                inTransaction(c, [&] { save(c, p, DialogMode::New, u"10001"_s); });
                ++saved;
            } catch (const Refused &r) {
                // told as the check's own refusal, about the keyword field
                if (r.text() == u"키워드가 중복입니다."_s && r.column() == u"G_KEY"_s)
                    ++refused;
            }
        });
        // Exactly one save succeeds, and the other is counted only if it was refused with the
        // keyword message on G_KEY, not with some other error.
        QCOMPARE(saved.load(), 1);
        QCOMPARE(refused.load(), 1);
    }
};

QTEST_MAIN(TestProductLogic)
#include "tst_productlogic.moc"

