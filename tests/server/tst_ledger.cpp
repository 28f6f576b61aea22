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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
const Ledger::Booking kSaleRelease{s("SSODT"), s("D_ONOSN"), s("D_OQTY"), s("D_QTY - D_OQTY - D_GQTY")};
} // namespace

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
    void init()
    {
        c.exec(s("DELETE FROM TCURJEGO"));
        c.exec(s("DELETE FROM SSODT"));
    }

    void moves_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("bucket");
        QTest::addColumn<QString>("column");
        QTest::newRow("good on hand") << QString() << 0 << s("M_AQTY");
        QTest::newRow("defective on hand") << s("B") << 0 << s("M_BQTY");
        QTest::newRow("good virtual") << QString() << 1 << s("M_M_AQTY");
        QTest::newRow("defective virtual") << s("B") << 1 << s("M_M_BQTY");
        QTest::newRow("good in transit") << QString() << 2 << s("M_JAQTY");
        QTest::newRow("defective in transit") << s("B") << 2 << s("M_JBQTY");
    }
    void moves()
    {
        QFETCH(QString, grade);
        QFETCH(int, bucket);
        QFETCH(QString, column);
        const Ledger::Product p{s("10004"), s("01RD"), QString()};
        inTransaction(c, [&] {
            Ledger::move(c, s("0001"), p, grade, 5, Ledger::Bucket(bucket));
            Ledger::move(c, s("0001"), p, grade, -7, Ledger::Bucket(bucket));
            Ledger::move(c, s("0001"), p, grade, 0, Ledger::Bucket(bucket));
            // another location, another style: rows of their own
            Ledger::move(c, s("1000"), p, grade, 3, Ledger::Bucket(bucket));
            Ledger::move(c, s("0001"), Ledger::Product{s("10004"), s("01BK"), QString()}, grade, 1, Ledger::Bucket(bucket));
        });
        QCOMPARE(Ledger::balance(c, s("0001"), p, grade, Ledger::Bucket(bucket)), -2);
        QCOMPARE(c.scalar(s("SELECT %1 FROM TCURJEGO WHERE M_CENTER = '0001' AND M_GCODE = '10004' AND M_TYPE1 = '01RD' AND M_TYPE2 = ''")
                              .arg(column))
                     .toInt(),
                 -2);
        // every other column stays 0
        QCOMPARE(c.scalar(s("SELECT M_AQTY + M_BQTY + M_M_AQTY + M_M_BQTY + M_JAQTY + M_JBQTY FROM TCURJEGO "
                            "WHERE M_CENTER = '0001' AND M_TYPE1 = '01RD'"))
                     .toInt(),
                 -2);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM TCURJEGO")).toInt(), 3);
    }

    void bookings_data()
    {
        QTest::addColumn<QList<int>>("steps"); // quantities booked in turn
        QTest::addColumn<QList<bool>>("taken");
        QTest::addColumn<int>("processed");
        QTest::newRow("up to the quantity") << QList<int>{4, 6} << QList<bool>{true, true} << 10;
        QTest::newRow("above what is left") << QList<int>{4, 7, 6} << QList<bool>{true, false, true} << 10;
        QTest::newRow("back down, never below 0") << QList<int>{4, -3, -2, -1} << QList<bool>{true, true, false, true} << 0;
        QTest::newRow("a provisional release counts") << QList<int>{9} << QList<bool>{false} << 0;
    }
    void bookings()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QList<bool>, taken);
        QFETCH(int, processed);
        const int provisional = qstrcmp(QTest::currentDataTag(), "a provisional release counts") == 0 ? 2 : 0;
        c.exec(s("INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_QTY, D_OQTY, D_GQTY) VALUES ('S1', 1, 'S101', 10, 0, :G)"),
               {{s(":G"), provisional}});
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(inTransaction(c, [&] { return Ledger::book(c, kSaleRelease, s("S101"), steps[i]); }), taken[i]);
        QCOMPARE(c.scalar(s("SELECT D_OQTY FROM SSODT WHERE D_ONOSN = 'S101'")).toInt(), processed);
        QVERIFY(!inTransaction(c, [&] { return Ledger::book(c, kSaleRelease, s("NONE"), 1); }));
    }

    // Eight workstations: 40 moves each on one product (none lost), and each
    // tries to book 3 of a line of 10 (three of them get it).
    void workstations()
    {
        c.exec(s("INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_QTY, D_OQTY, D_GQTY) VALUES ('S1', 1, 'S101', 10, 0, 0)"));
        const Ledger::Product p{s("10001"), QString(), QString()};
        std::atomic<int> booked{0};
        const int failures = runWorkstations(*db, 8, [&](int w, Connection &ws) {
            for (int i = 0; i < 40; ++i)
                inTransaction(ws, [&] { Ledger::move(ws, s("0001"), p, QString(), (w + i) % 3 == 0 ? -2 : 3); });
            if (inTransaction(ws, [&] { return Ledger::book(ws, kSaleRelease, s("S101"), 3); }))
                ++booked;
        });
        QCOMPARE(failures, 0);
        qint64 expected = 0;
        for (int w = 0; w < 8; ++w)
            for (int i = 0; i < 40; ++i)
                expected += (w + i) % 3 == 0 ? -2 : 3;
        QCOMPARE(Ledger::balance(c, s("0001"), p, QString()), expected);
        QCOMPARE(booked.load(), 3);
        QCOMPARE(c.scalar(s("SELECT D_OQTY FROM SSODT WHERE D_ONOSN = 'S101'")).toInt(), 9);
    }
};

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
