// Receipts of head office's shipments on both engines: a batch becomes one
// receipt whose lines raise what each shipment line has received, never past
// what was shipped, and move the goods from in transit to on hand; a line
// taken back puts them in transit again, once.
#include "schema/schema.h"
#include "server/ledger.h"
#include "server/stockprocs.h"
#include "stockfixture.h"
#include "testdb.h"
#include "workstations.h"

#include <QtTest>
#include <atomic>

using namespace StockFixture;
using Procedures::Outcome;

// Each test starts from seed() plus two lines of shipment H2612010001. good ships 10 of 10001, and
// bad ships 4 of 10002 at grade B. ledgerState snapshots are compared to show a refusal or a full
// take-back leaves the ledger as it was.
class TestReceiptProcs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;
    QString good, bad;

    // The transaction is committed only when the outcome is ok. Any refusal is rolled back,
    // together with the rows staged before it.
    Outcome run(const std::function<Outcome()> &f)
    {
        c.begin();
        const Outcome o = f();
        if (o.ok())
            c.commit();
        else
            c.rollback();
        return o;
    }
    Outcome receive(const QString &batch, const QList<Receipt> &rows)
    {
        return run([&] {
            stageReceipts(c, batch, rows);
            // Staging and the procedure share one transaction, so a refused batch leaves no staged
            // rows behind.
            return Procedures::PR_JIPGOIN(c, batch);
        });
    }
    qint64 stock(const char *code, const QString &grade, Ledger::Bucket b)
    {
        return Ledger::balance(c, u"0001"_s, {QString::fromUtf8(code), {}, {}}, grade, b);
    }
    // The received quantity on the shipment line itself. It is 0 when the key has no row.
    int received(const QString &key) { return c.scalar(u"SELECT S_IQTY FROM TSTOCK WHERE S_ONOSN = :K"_s, {{u":K"_s, key}}).toInt(); }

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
        seed(c);
        good = ship(c, u"H2612010001"_s, 1, u"10001"_s, 10);
        bad = ship(c, u"H2612010001"_s, 2, u"10002"_s, 4, u"B"_s);
    }

    void receivedAndTakenBack()
    {
        const QString before = ledgerState(c);
        // a box was short: 7 of 10 now, all of the defective line
        QVERIFY(receive(u"B1"_s, {{good, 7}, {bad, 4}}).ok());
        QCOMPARE(received(good), 7);
        QCOMPARE(received(bad), 4);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::InTransit), 3);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::OnHand), 107);
        QCOMPARE(stock("10002", u"B"_s, Ledger::Bucket::InTransit), 0);
        QCOMPARE(stock("10002", u"B"_s, Ledger::Bucket::OnHand), 4);
        // The staging table is empty after a successful receipt.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TEMP_CHULGO"_s).toInt(), 0);
        const QList<QVariantMap> lines =
            c.rows(u"SELECT J_ONO, J_SERIALNO, J_ONOSN, J_DATE, J_CENTER, J_GCODE, J_GRADE, J_QTY, J_RMK, S_ONOSN, IN_USER, IN_DATE "
                     "FROM TJIPGO ORDER BY J_SERIALNO"_s);
        QCOMPARE(lines.size(), 2);
        const QString no = lines.at(0).value(u"J_ONO"_s).toString().trimmed();
        QCOMPARE(no, u"R2612130001"_s);
        for (int i = 0; i < 2; ++i) {
            const QVariantMap &l = lines.at(i);
            QCOMPARE(l.value(u"J_ONO"_s).toString().trimmed(), no);
            QCOMPARE(l.value(u"J_SERIALNO"_s).toInt(), i + 1);
            // Each line key is the receipt number followed by a three-digit serial: 001, then 002.
            QCOMPARE(l.value(u"J_ONOSN"_s).toString().trimmed(), no + u"00%1"_s.arg(i + 1));
            QCOMPARE(l.value(u"J_DATE"_s).toString(), u"20261213"_s);
            QCOMPARE(l.value(u"J_CENTER"_s).toString(), u"0001"_s);
            QCOMPARE(l.value(u"J_RMK"_s).toString().trimmed(), u"상자 파손"_s);
            QCOMPARE(l.value(u"IN_USER"_s).toString().trimmed(), u"10001"_s);
            QVERIFY(!l.value(u"IN_DATE"_s).isNull());
        }
        QCOMPARE(lines.at(0).value(u"S_ONOSN"_s).toString().trimmed(), good);
        QCOMPARE(lines.at(1).value(u"J_GRADE"_s).toString(), u"B"_s);
        QCOMPARE(lines.at(1).value(u"J_QTY"_s).toInt(), 4);

        // the rest of the short line arrives later under the next number
        QVERIFY(receive(u"B2"_s, {{good, 3}}).ok());
        // The second receipt brings good to its full 10. It takes the next number, one above the
        // first.
        QCOMPARE(received(good), 10);
        QCOMPARE(c.scalar(u"SELECT MAX(J_ONO) FROM TJIPGO"_s).toString().trimmed(), u"R2612130002"_s);

        // every line taken back: all in transit again, as before
        for (const auto &[ono, sn] : {std::pair{no, 1}, std::pair{no, 2}, std::pair{u"R2612130002"_s, 1}})
            QVERIFY(run([&] { return Procedures::PR_JIPGODEL(c, ono, sn); }).ok());
        QCOMPARE(ledgerState(c), before);
    }

    void refusedLeavesNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("code");
        QTest::newRow("nothing staged") << u"empty"_s << int(Procedures::NoSuchDocument);
        QTest::newRow("zero") << u"zero"_s << int(Procedures::BadQuantity);
        QTest::newRow("negative") << u"negative"_s << int(Procedures::BadQuantity);
        QTest::newRow("more than shipped") << u"over"_s << int(Procedures::NotEnoughLeft);
        QTest::newRow("over across two rows") << u"twice"_s << int(Procedures::NotEnoughLeft);
        QTest::newRow("no such shipment") << u"unknown"_s << int(Procedures::NotEnoughLeft);
        QTest::newRow("another center's shipment") << u"other"_s << int(Procedures::NotEnoughLeft);
        // a shipment the center's stock never had in transit: 적송 would go below zero
        QTest::newRow("never in transit") << u"untracked"_s << int(Procedures::NotEnoughLeft);
    }
    void refusedLeavesNothing()
    {
        QFETCH(QString, what);
        QFETCH(int, code);
        // other is shipped to center 0002. untracked has its 4 in-transit units removed by a
        // direct ledger move, so receiving it would take in-transit stock below zero.
        const QString other = ship(c, u"H2612010002"_s, 1, u"10001"_s, 5, {}, u"0002"_s);
        const QString untracked = ship(c, u"H2612010003"_s, 1, u"10003"_s, 4);
        run([&] {
            Ledger::move(c, u"0001"_s, {u"10003"_s, {}, {}}, {}, -4, Ledger::Bucket::InTransit);
            return Outcome{};
        });
        // The snapshot is taken after the setup, so only the receipt attempt's own effect is
        // compared.
        const QString before = ledgerState(c);
        QList<Receipt> rows;
        if (what == u"zero"_s)
            rows = {{good, 2}, {bad, 0}};
        else if (what == u"negative"_s)
            rows = {{good, -1}};
        else if (what == u"over"_s)
            rows = {{bad, 1}, {good, 11}};
        else if (what == u"twice"_s)
            rows = {{good, 6}, {good, 5}};
        else if (what == u"unknown"_s)
            rows = {{u"H2699999999001"_s, 1}};
        else if (what == u"other"_s)
            rows = {{other, 1}};
        else if (what == u"untracked"_s)
            rows = {{good, 1}, {untracked, 4}};
        const Outcome o = receive(u"B1"_s, rows);
        QCOMPARE(o.code, code);
        QVERIFY(!o.reason.isEmpty());
        QCOMPARE(ledgerState(c), before);
    }

    // Four workstations race to take back the same receipt line. Exactly one may succeed.
    // Afterwards good has received 0 again, with 10 in transit and 100 on hand.
    void takenBackOnce()
    {
        QVERIFY(receive(u"B1"_s, {{good, 10}}).ok());
        std::atomic<int> done{0}, refused{0};
        const int errors = runWorkstations(*db, 4, [&](int, Connection &w) {
            w.begin();
            if (Procedures::PR_JIPGODEL(w, u"R2612130001"_s, 1).ok()) {
                w.commit();
                ++done;
            } else {
                w.rollback();
                ++refused;
            }
        });
        QCOMPARE(errors, 0);
        QCOMPARE(done.load(), 1);
        QCOMPARE(refused.load(), 3);
        QCOMPARE(received(good), 0);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::InTransit), 10);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::OnHand), 100);
    }

    // Each workstation stages its own batch, W0 or W1. Together they ask for 12 of the 10 shipped,
    // so only one receipt of 6 may stand, leaving 4 in transit.
    void twoWorkstationsNeverPassTheShipment()
    {
        // each receives 6 of the 10: one gets them, the other is refused
        std::atomic<int> done{0}, refused{0};
        const int errors = runWorkstations(*db, 2, [&](int w, Connection &ws) {
            const QString batch = u"W%1"_s.arg(w);
            ws.begin();
            stageReceipts(ws, batch, {{good, 6}});
            if (Procedures::PR_JIPGOIN(ws, batch).ok()) {
                ws.commit();
                ++done;
            } else {
                ws.rollback();
                ++refused;
            }
        });
        QCOMPARE(errors, 0);
        QCOMPARE(done.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(received(good), 6);
        QCOMPARE(c.scalar(u"SELECT SUM(J_QTY) FROM TJIPGO"_s).toInt(), 6);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::InTransit), 4);
    }

    // A stored receipt already holds the number the day's first receipt would get. The new receipt
    // must skip it and take the next one.
    void numbersPassStoredOnes()
    {
        // a receipt stored before the day's counter existed keeps its number
        insert(c, u"TJIPGO"_s, {{u"J_ONO"_s, u"R2612130001"_s}, {u"J_SERIALNO"_s, 1}, {u"J_ONOSN"_s, u"R2612130001001"_s},
                                {u"J_DATE"_s, u"20261213"_s}, {u"J_CENTER"_s, u"0001"_s}, {u"J_GCODE"_s, u"10001"_s}, {u"J_QTY"_s, 0}});
        QVERIFY(receive(u"B1"_s, {{good, 1}}).ok());
        QCOMPARE(c.scalar(u"SELECT J_ONO FROM TJIPGO WHERE S_ONOSN = :K"_s, {{u":K"_s, good}}).toString().trimmed(), u"R2612130002"_s);
    }
};

QTEST_GUILESS_MAIN(TestReceiptProcs)
#include "tst_receiptprocs.moc"
