// Stock adjustments through the ledger on both engines: each line moves its
// location's good, defective or virtual stock by its signed quantity; taking
// a document or one line back restores the balances and removes the rows;
// what is not there is refused, so two workstations never take a document
// back twice.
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

namespace {
// One TMODIFY line: serial is the line number and qty is signed. As the tests show, grade "B" and
// virt "Y" choose which bucket the quantity moves.
struct Adj
{
    int serial;
    const char *code, *grade, *virt;
    int qty;
};

// Writes lines dated 20261213 at center 0001 straight into TMODIFY; M_ONOSN is the document
// number, "00" and the serial, e.g. J2612130001 and 3 give J2612130001003.
void adjustment(const Connection &c, const QString &no, const QList<Adj> &lines)
{
    for (const Adj &a : lines)
        insert(c, u"TMODIFY"_s, {{u"M_ONO"_s, no}, {u"M_SERIALNO"_s, a.serial}, {u"M_ONOSN"_s, no + u"00%1"_s.arg(a.serial)},
                                 {u"M_DATE"_s, u"20261213"_s}, {u"M_GUBUN"_s, u"01"_s}, {u"M_VIRTUAL"_s, QString::fromUtf8(a.virt)}, {u"M_CENTER"_s, u"0001"_s},
                                 {u"M_GCODE"_s, QString::fromUtf8(a.code)}, {u"M_TYPE1"_s, u""_s}, {u"M_TYPE2"_s, u""_s}, {u"M_GRADE"_s, QString::fromUtf8(a.grade)},
                                 {u"M_QTY"_s, a.qty}});
}
} // namespace

class TestAdjustProcs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // Runs f in its own transaction, committing only when the outcome is ok and rolling back
    // otherwise, so a refused call leaves nothing behind.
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
    qint64 stock(const char *code, const QString &grade, Ledger::Bucket b)
    {
        // The goods key is the code with two empty parts, matching the empty M_TYPE1 and M_TYPE2
        // that adjustment writes.
        return Ledger::balance(c, u"0001"_s, {QString::fromUtf8(code), {}, {}}, grade, b);
    }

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
        // Before each test the fixture is seeded again and TMODIFY emptied, so a document number
        // can be reused across tests.
        seed(c);
        c.exec(u"DELETE FROM TMODIFY"_s);
    }

    void linesMoveTheirBuckets()
    {
        const QString before = ledgerState(c);
        adjustment(c, u"J2612130001"_s, {{1, "10001", "", "", 5}, {2, "10001", "B", "", -2}, {3, "10002", "", "Y", 7}, {4, "10002", "B", "Y", 3}});
        QVERIFY(run([&] { return Procedures::PR_MODIN(c, u"J2612130001"_s); }).ok());
        QCOMPARE(stock("10001", {}, Ledger::Bucket::OnHand), 105);
        QCOMPARE(stock("10001", u"B"_s, Ledger::Bucket::OnHand), -2);
        QCOMPARE(stock("10002", {}, Ledger::Bucket::Virtual), 7);
        QCOMPARE(stock("10002", u"B"_s, Ledger::Bucket::Virtual), 3);
        QCOMPARE(stock("10002", {}, Ledger::Bucket::OnHand), 100);
        // one line back, then the rest
        QVERIFY(run([&] { return Procedures::PR_MODDEL_PART(c, u"J2612130001"_s, 1); }).ok());
        QCOMPARE(stock("10001", {}, Ledger::Bucket::OnHand), 100);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TMODIFY"_s).toInt(), 3);
        QVERIFY(run([&] { return Procedures::PR_MODDEL(c, u"J2612130001"_s); }).ok());
        // Once the rest is taken back, the whole ledger matches the snapshot taken before the
        // document was entered.
        QCOMPARE(ledgerState(c), before);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TMODIFY"_s).toInt(), 0);
    }

    // A seq of 0 asks for the whole document to be taken back; any other number, including 9 and
    // -1, names a line for PR_MODDEL_PART.
    void missingIsRefused_data()
    {
        QTest::addColumn<QString>("no");
        QTest::addColumn<int>("seq");
        QTest::newRow("no document") << u"J2699999999"_s << 0;
        QTest::newRow("no such line") << u"J2612130001"_s << 9;
        QTest::newRow("no line number") << u"J2612130001"_s << -1;
    }
    void missingIsRefused()
    {
        QFETCH(QString, no);
        QFETCH(int, seq);
        adjustment(c, u"J2612130001"_s, {{1, "10001", "", "", 5}});
        QVERIFY(run([&] { return Procedures::PR_MODIN(c, u"J2612130001"_s); }).ok());
        const QString before = ledgerState(c);
        // Whatever the refusal, run rolls it back, and the ledger must equal the state after
        // PR_MODIN.
        const Outcome o = run([&] { return seq == 0 ? Procedures::PR_MODDEL(c, no) : Procedures::PR_MODDEL_PART(c, no, seq); });
        QVERIFY(!o.ok());
        QVERIFY(!o.reason.isEmpty());
        QCOMPARE(ledgerState(c), before);
        // Entering an unknown document is refused as well, with the code NoSuchDocument.
        if (seq == 0)
            QCOMPARE(run([&] { return Procedures::PR_MODIN(c, no); }).code, int(Procedures::NoSuchDocument));
    }

    void takenBackOnce()
    {
        adjustment(c, u"J2612130001"_s, {{1, "10001", "", "", 5}, {2, "10002", "", "", -4}});
        QVERIFY(run([&] { return Procedures::PR_MODIN(c, u"J2612130001"_s); }).ok());
        // four workstations delete the same adjustment: one does, the others are refused
        std::atomic<int> done{0}, refused{0};
        // Four connections take back the same document at once; each commits only on success and
        // counts its outcome.
        const int errors = runWorkstations(*db, 4, [&](int, Connection &w) {
            w.begin();
            const Outcome o = Procedures::PR_MODDEL(w, u"J2612130001"_s);
            if (o.ok()) {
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
        // Both goods are back at 100 (105 - 5 and 96 + 4), so the document was taken back exactly
        // once.
        QCOMPARE(stock("10001", {}, Ledger::Bucket::OnHand), 100);
        QCOMPARE(stock("10002", {}, Ledger::Bucket::OnHand), 100);
    }
};

QTEST_GUILESS_MAIN(TestAdjustProcs)
#include "tst_adjustprocs.moc"
