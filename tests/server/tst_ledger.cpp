// The stock ledger's two primitives on both engines: moves add signed
// quantities to the right balance column (created on first use), bookings
// never pass what is left of a line; eight workstations at once never lose
// a move nor over-book a line.
#include "schema/schema.h"
#include "server/ledger.h"
#include "testdb.h"
#include "workstations.h"

#include <QtTest>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {
// Bookings against a sale line keyed by D_ONOSN, counted in D_OQTY, limited by the expression for
// what is left. D_GQTY therefore narrows it: with D_QTY 10 and D_GQTY 2 only 8 can be booked.
const Ledger::Booking kSaleRelease{u"SSODT"_s, u"D_ONOSN"_s, u"D_OQTY"_s, u"D_QTY - D_OQTY - D_GQTY"_s};
} // namespace

// All tests share one database and connection; init empties the two tables before each test and
// each data row.
class TestLedger : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }
    // QtTest runs this before every test function and every data row, so moves() can count exactly
    // the rows its own data row made.
    void init()
    {
        c.exec(u"DELETE FROM TCURJEGO"_s);
        c.exec(u"DELETE FROM SSODT"_s);
    }

    void moves_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("bucket");
        QTest::addColumn<QString>("column");
        // An empty grade is good stock and "B" is defective; bucket is cast to Ledger::Bucket, and
        // column names where the quantity must land.
        QTest::newRow("good on hand") << QString() << 0 << u"M_AQTY"_s;
        QTest::newRow("defective on hand") << u"B"_s << 0 << u"M_BQTY"_s;
        QTest::newRow("good virtual") << QString() << 1 << u"M_M_AQTY"_s;
        QTest::newRow("defective virtual") << u"B"_s << 1 << u"M_M_BQTY"_s;
        QTest::newRow("good in transit") << QString() << 2 << u"M_JAQTY"_s;
        QTest::newRow("defective in transit") << u"B"_s << 2 << u"M_JBQTY"_s;
    }
    void moves()
    {
        QFETCH(QString, grade);
        QFETCH(int, bucket);
        QFETCH(QString, column);
        const Ledger::Product p{u"10004"_s, u"01RD"_s, QString()};
        inTransaction(c, [&] {
            Ledger::move(c, u"0001"_s, p, grade, 5, Ledger::Bucket(bucket));
            Ledger::move(c, u"0001"_s, p, grade, -7, Ledger::Bucket(bucket));
            // 5 - 7 + 0 leaves -2 on the first location and style.
            Ledger::move(c, u"0001"_s, p, grade, 0, Ledger::Bucket(bucket));
            // another location, another style: rows of their own
            Ledger::move(c, u"1000"_s, p, grade, 3, Ledger::Bucket(bucket));
            Ledger::move(c, u"0001"_s, Ledger::Product{u"10004"_s, u"01BK"_s, QString()}, grade, 1, Ledger::Bucket(bucket));
        });
        QCOMPARE(Ledger::balance(c, u"0001"_s, p, grade, Ledger::Bucket(bucket)), -2);
        // The query matches M_TYPE2 = '', so the empty third part of the product is expected to be
        // stored as empty text.
        QCOMPARE(c.scalar(u"SELECT %1 FROM TCURJEGO WHERE M_CENTER = '0001' AND M_GCODE = '10004' AND M_TYPE1 = '01RD' AND M_TYPE2 = ''"_s
                              .arg(column))
                     .toInt(),
                 -2);
        // every other column stays 0
        QCOMPARE(c.scalar(u"SELECT M_AQTY + M_BQTY + M_M_AQTY + M_M_BQTY + M_JAQTY + M_JBQTY FROM TCURJEGO "
                            "WHERE M_CENTER = '0001' AND M_TYPE1 = '01RD'"_s)
                     .toInt(),
                 -2);
        // Three rows: 0001/01RD, which takes all three earlier moves, then 1000/01RD, then
        // 0001/01BK.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TCURJEGO"_s).toInt(), 3);
    }

    void bookings_data()
    {
        QTest::addColumn<QList<int>>("steps"); // quantities booked in turn
        QTest::addColumn<QList<bool>>("taken");
        QTest::addColumn<int>("processed");
        QTest::newRow("up to the quantity") << QList<int>{4, 6} << QList<bool>{true, true} << 10;
        // After 4, a booking of 7 would make 11 of 10 and is refused; 6 then fills the line.
        QTest::newRow("above what is left") << QList<int>{4, 7, 6} << QList<bool>{true, false, true} << 10;
        // 4 - 3 leaves 1; -2 would go to -1 and is refused; -1 brings it back to 0.
        QTest::newRow("back down, never below 0") << QList<int>{4, -3, -2, -1} << QList<bool>{true, true, false, true} << 0;
        QTest::newRow("a provisional release counts") << QList<int>{9} << QList<bool>{false} << 0;
    }
    void bookings()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QList<bool>, taken);
        QFETCH(int, processed);
        // The tag must match the data row's name exactly to get D_GQTY 2.
        const int provisional = qstrcmp(QTest::currentDataTag(), "a provisional release counts") == 0 ? 2 : 0;
        c.exec(u"INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_QTY, D_OQTY, D_GQTY) VALUES ('S1', 1, 'S101', 10, 0, :G)"_s,
               {{u":G"_s, provisional}});
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(inTransaction(c, [&] { return Ledger::book(c, kSaleRelease, u"S101"_s, steps[i]); }), taken[i]);
        QCOMPARE(c.scalar(u"SELECT D_OQTY FROM SSODT WHERE D_ONOSN = 'S101'"_s).toInt(), processed);
        // A booking on a line key that has no row returns false.
        QVERIFY(!inTransaction(c, [&] { return Ledger::book(c, kSaleRelease, u"NONE"_s, 1); }));
    }

    // Eight workstations: 40 moves each on one product (none lost), and each
    // tries to book 3 of a line of 10 (three of them get it).
    void workstations()
    {
        c.exec(u"INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_QTY, D_OQTY, D_GQTY) VALUES ('S1', 1, 'S101', 10, 0, 0)"_s);
        const Ledger::Product p{u"10001"_s, QString(), QString()};
        // Atomic because the eight workstations run at the same moment.
        std::atomic<int> booked{0};
        const int failures = runWorkstations(*db, 8, [&](int w, Connection &ws) {
            for (int i = 0; i < 40; ++i)
                inTransaction(ws, [&] { Ledger::move(ws, u"0001"_s, p, QString(), (w + i) % 3 == 0 ? -2 : 3); });
            // Three bookings of 3 fit in 10; a fourth would make 12, so exactly three succeed.
            if (inTransaction(ws, [&] { return Ledger::book(ws, kSaleRelease, u"S101"_s, 3); }))
                ++booked;
        });
        QCOMPARE(failures, 0);
        qint64 expected = 0;
        // Each workstation adds 50 or 55, depending on how many i make (w+i)%3 zero (14 or 13 of
        // them): 3*50 + 5*55 = 425.
        for (int w = 0; w < 8; ++w)
            for (int i = 0; i < 40; ++i)
                expected += (w + i) % 3 == 0 ? -2 : 3;
        QCOMPARE(Ledger::balance(c, u"0001"_s, p, QString()), expected);
        QCOMPARE(booked.load(), 3);
        QCOMPARE(c.scalar(u"SELECT D_OQTY FROM SSODT WHERE D_ONOSN = 'S101'"_s).toInt(), 9);
    }
};

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"

