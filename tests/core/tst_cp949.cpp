/*
 * Tests the Cp949 helpers: byte counts for ASCII, Hangul, Hanja and characters outside CP949, the
 * fit check against a byte limit with its user message, and cutting text to a byte budget. Most
 * tests are table-driven: each row gives a text and the result expected for it.
 */
#include "core/cp949.h"

#include <QtTest>

class TestCp949 : public QObject
{
    Q_OBJECT
private slots:
    void byteLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("ABC-123 ;'\"%_\\") << 14;
        QTest::newRow("hangul") << QStringLiteral("홍길동") << 6;
        // Worked count: A is 1 byte, 동 is 2, 101 is 3 and 호 is 2, for 8 in all.
        QTest::newRow("mixed") << QStringLiteral("A동101호") << 8;
        QTest::newRow("extended hangul (UHC)") << QStringLiteral("똠방각하") << 8;
        QTest::newRow("hanja") << QStringLiteral("漢字") << 4;
        // One character outside CP949 makes the whole result -1, even after encodable Hangul.
        QTest::newRow("emoji") << QStringLiteral("홍😀") << -1;
        QTest::newRow("latin outside") << QStringLiteral("Ẁ") << -1;
    }
    void byteLength()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(Cp949::byteLength(text), bytes);
    }

    void checkAndMessage()
    {
        // Ten Hangul at two bytes each are exactly 20, so the limit itself fits; eleven make 22.
        QCOMPARE(Cp949::check(QStringLiteral("가나다라마바사아자차"), 20), Cp949::Fit::Ok);
        QCOMPARE(Cp949::check(QStringLiteral("가나다라마바사아자차카"), 20), Cp949::Fit::TooLong);
        QCOMPARE(Cp949::check(QStringLiteral("a😀"), 20), Cp949::Fit::Unencodable);
        QVERIFY(Cp949::fitMessage(QStringLiteral("이름"), QStringLiteral("홍길동"), 40).isEmpty());
        // 21 copies of U+AC00 take 42 bytes, two over the 40-byte limit.
        const QString tooLong = Cp949::fitMessage(QStringLiteral("이름"), QString(21, QChar(0xAC00)), 40);
        QVERIFY(tooLong.contains(QStringLiteral("이름")));
        QVERIFY(tooLong.contains(QStringLiteral("40바이트")));
        const QString bad = Cp949::fitMessage(QStringLiteral("주소"), QStringLiteral("서울😀"), 80);
        QVERIFY(bad.contains(QStringLiteral("주소")));
        QVERIFY(bad.contains(QStringLiteral("😀")));
        QCOMPARE(Cp949::firstUnencodable(QStringLiteral("서울😀부산")), QStringLiteral("😀"));
    }

    void leftBytesNeverSplitsACharacter()
    {
        QCOMPARE(Cp949::leftBytes(QStringLiteral("10001192.168.0.1"), 8), QStringLiteral("10001192"));
        // Two Hangul take 4 of the 5 bytes; a third would need bytes 5 and 6, so it is dropped
        // whole.
        QCOMPARE(Cp949::leftBytes(QStringLiteral("가나다"), 5), QStringLiteral("가나"));
        QCOMPARE(Cp949::leftBytes(QStringLiteral("A가나"), 4), QStringLiteral("A가"));
        QCOMPARE(Cp949::leftBytes(QStringLiteral("abc"), 10), QStringLiteral("abc"));
    }
};

QTEST_GUILESS_MAIN(TestCp949)
#include "tst_cp949.moc"
