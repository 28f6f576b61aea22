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

class TestReceiptProcs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;
    QString good, bad;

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
            return Procedures::PR_JIPGOIN(c, batch);
        });
    }
    qint64 stock(const char *code, const QString &grade, Ledger::Bucket b)
    {
        return Ledger::balance(c, s("0001"), {s(code), {}, {}}, grade, b);
    }
    int received(const QString &key) { return c.scalar(s("SELECT S_IQTY FROM TSTOCK WHERE S_ONOSN = :K"), {{s(":K"), key}}).toInt(); }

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
        good = ship(c, s("H2612010001"), 1, s("10001"), 10);
        bad = ship(c, s("H2612010001"), 2, s("10002"), 4, s("B"));
    }

    void receivedAndTakenBack()
    {
        const QString before = ledgerState(c);
        // a box was short: 7 of 10 now, all of the defective line
        QVERIFY(receive(s("B1"), {{good, 7}, {bad, 4}}).ok());
        QCOMPARE(received(good), 7);
        QCOMPARE(received(bad), 4);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::InTransit), 3);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::OnHand), 107);
        QCOMPARE(stock("10002", s("B"), Ledger::Bucket::InTransit), 0);
        QCOMPARE(stock("10002", s("B"), Ledger::Bucket::OnHand), 4);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM TEMP_CHULGO")).toInt(), 0);
        const QList<QVariantMap> lines =
            c.rows(s("SELECT J_ONO, J_SERIALNO, J_ONOSN, J_DATE, J_CENTER, J_GCODE, J_GRADE, J_QTY, J_RMK, S_ONOSN, IN_USER, IN_DATE "
                     "FROM TJIPGO ORDER BY J_SERIALNO"));
        QCOMPARE(lines.size(), 2);
        const QString no = lines.at(0).value(s("J_ONO")).toString().trimmed();
        QCOMPARE(no, s("R2612130001"));
        for (int i = 0; i < 2; ++i) {
            const QVariantMap &l = lines.at(i);
            QCOMPARE(l.value(s("J_ONO")).toString().trimmed(), no);
            QCOMPARE(l.value(s("J_SERIALNO")).toInt(), i + 1);
            QCOMPARE(l.value(s("J_ONOSN")).toString().trimmed(), no + s("00%1").arg(i + 1));
            QCOMPARE(l.value(s("J_DATE")).toString(), s("20261213"));
            QCOMPARE(l.value(s("J_CENTER")).toString(), s("0001"));
            QCOMPARE(l.value(s("J_RMK")).toString().trimmed(), s("상자 파손"));
            QCOMPARE(l.value(s("IN_USER")).toString().trimmed(), s("10001"));
            QVERIFY(!l.value(s("IN_DATE")).isNull());
        }
        QCOMPARE(lines.at(0).value(s("S_ONOSN")).toString().trimmed(), good);
        QCOMPARE(lines.at(1).value(s("J_GRADE")).toString(), s("B"));
        QCOMPARE(lines.at(1).value(s("J_QTY")).toInt(), 4);

        // the rest of the short line arrives later under the next number
        QVERIFY(receive(s("B2"), {{good, 3}}).ok());
        QCOMPARE(received(good), 10);
        QCOMPARE(c.scalar(s("SELECT MAX(J_ONO) FROM TJIPGO")).toString().trimmed(), s("R2612130002"));

        // every line taken back: all in transit again, as before
        for (const auto &[ono, sn] : {std::pair{no, 1}, std::pair{no, 2}, std::pair{s("R2612130002"), 1}})
            QVERIFY(run([&] { return Procedures::PR_JIPGODEL(c, ono, sn); }).ok());
        QCOMPARE(ledgerState(c), before);
    }

    void refusedLeavesNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("code");
        QTest::newRow("nothing staged") << s("empty") << int(Procedures::NoSuchDocument);
        QTest::newRow("zero") << s("zero") << int(Procedures::BadQuantity);
        QTest::newRow("negative") << s("negative") << int(Procedures::BadQuantity);
        QTest::newRow("more than shipped") << s("over") << int(Procedures::NotEnoughLeft);
        QTest::newRow("over across two rows") << s("twice") << int(Procedures::NotEnoughLeft);
        QTest::newRow("no such shipment") << s("unknown") << int(Procedures::NotEnoughLeft);
        QTest::newRow("another center's shipment") << s("other") << int(Procedures::NotEnoughLeft);
    }
    void refusedLeavesNothing()
    {
        QFETCH(QString, what);
        QFETCH(int, code);
        const QString other = ship(c, s("H2612010002"), 1, s("10001"), 5, {}, s("0002"));
        const QString before = ledgerState(c);
        QList<Receipt> rows;
        if (what == s("zero"))
            rows = {{good, 2}, {bad, 0}};
        else if (what == s("negative"))
            rows = {{good, -1}};
        else if (what == s("over"))
            rows = {{bad, 1}, {good, 11}};
        else if (what == s("twice"))
            rows = {{good, 6}, {good, 5}};
        else if (what == s("unknown"))
            rows = {{s("H2699999999001"), 1}};
        else if (what == s("other"))
            rows = {{other, 1}};
        const Outcome o = receive(s("B1"), rows);
        QCOMPARE(o.code, code);
        QVERIFY(!o.reason.isEmpty());
        QCOMPARE(ledgerState(c), before);
    }

    void takenBackOnce()
    {
        QVERIFY(receive(s("B1"), {{good, 10}}).ok());
        std::atomic<int> done{0}, refused{0};
        const int errors = runWorkstations(*db, 4, [&](int, Connection &w) {
            w.begin();
            if (Procedures::PR_JIPGODEL(w, s("R2612130001"), 1).ok()) {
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

    void twoWorkstationsNeverPassTheShipment()
    {
        // each receives 6 of the 10: one gets them, the other is refused
        std::atomic<int> done{0}, refused{0};
        const int errors = runWorkstations(*db, 2, [&](int w, Connection &ws) {
            const QString batch = s("W%1").arg(w);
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
        QCOMPARE(c.scalar(s("SELECT SUM(J_QTY) FROM TJIPGO")).toInt(), 6);
        QCOMPARE(stock("10001", {}, Ledger::Bucket::InTransit), 4);
    }

    void numbersPassStoredOnes()
    {
        // a receipt stored before the day's counter existed keeps its number
        insert(c, s("TJIPGO"), {{s("J_ONO"), s("R2612130001")}, {s("J_SERIALNO"), 1}, {s("J_ONOSN"), s("R2612130001001")},
                                {s("J_DATE"), s("20261213")}, {s("J_CENTER"), s("0001")}, {s("J_GCODE"), s("10001")}, {s("J_QTY"), 0}});
        QVERIFY(receive(s("B1"), {{good, 1}}).ok());
        QCOMPARE(c.scalar(s("SELECT J_ONO FROM TJIPGO WHERE S_ONOSN = :K"), {{s(":K"), good}}).toString().trimmed(), s("R2612130002"));
    }
};

QTEST_GUILESS_MAIN(TestReceiptProcs)
#include "tst_receiptprocs.moc"
