// The release and return procedures on both engines: documents made from a
// staged batch, the source line each origin books, stock of the document's
// own location, sets and their parts, deletes and rewrites that put
// everything back, refusals that leave nothing behind, and workstations
// racing for one line.
#include "core/services.h"
#include "schema/schema.h"
#include "server/ledger.h"
#include "server/stockprocs.h"
#include "stockfixture.h"
#include "testdb.h"
#include "workstations.h"

#include <QtTest>
#include <atomic>

// Registers Row with Qt's meta-type system so rows, and the QList<Row> column of
// refusalsLeaveNothing_data, can be stored in QTest data tables and read back with QFETCH.
Q_DECLARE_METATYPE(StockFixture::Row)

using namespace StockFixture;
using Procedures::Outcome;

namespace {
// Reads one value as a number. If the value is a QVariant, as the toInt call suggests, a NULL
// result (such as SUM over no rows) reads as 0.
int scalarInt(const Connection &c, const char *sql, const Params &p = {}) { return c.scalar(QString::fromUtf8(sql), p).toInt(); }
QString scalarText(const Connection &c, const char *sql, const Params &p = {}) { return c.scalar(QString::fromUtf8(sql), p).toString(); }
// Reads the ledger balance of one item code at one location. The item key's other two parts are
// left empty, and the grade is passed on as given: empty unless a test asks for one such as "B".
qint64 onHand(const Connection &c, const char *loc, const char *code, const QString &grade = {})
{
    return Ledger::balance(c, QString::fromUtf8(loc), {QString::fromUtf8(code), {}, {}}, grade);
}
} // namespace

// Every test shares one connection, opened once. Before each test function and each data row, init
// reseeds the data, so each case starts from the same stock.
class TestStockProcs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Used by all helpers and tests except the workstation race, which gets its own connections
    // from runWorkstations.
    Connection c;
    // init never resets this, so batch keys stay distinct across the whole run even though the
    // data is reseeded.
    int batchNo = 0;

    // Pads the counter to nine digits after a fixed day. The first call gives "20261213000000001",
    // the second "20261213000000002".
    QString batch() { return u"20261213%1"_s.arg(++batchNo, 9, 10, QLatin1Char('0')); }

    // Runs a procedure in its own transaction: committed on success, rolled
    // back on a refusal, as the screens do.
    Outcome run(const std::function<Outcome()> &f)
    {
        // Each procedure call gets a transaction of its own. This is why a refused call can be
        // checked against an unchanged ledgerState.
        c.begin();
        Outcome o;
        try {
            o = f();
        } catch (...) {
            // Rolls back before rethrowing, so an exception from a procedure does not leave an
            // open transaction for the next test.
            c.rollback();
            throw;
        }
        // Only a successful Outcome is committed. A refusal discards everything, including the
        // rows staged inside the same transaction.
        if (o.ok())
            c.commit();
        else
            c.rollback();
        return o;
    }
    // Staging and PR_CHULIN run in one transaction, so a refused release also removes its staged
    // rows. `request` is passed through to stage.
    Outcome release(const QList<Row> &rows, bool request = false)
    {
        // The key is made outside the lambda and captured by reference. This is fine because run
        // calls the lambda before returning.
        const QString b = batch();
        return run([&] {
            stage(c, b, rows, request);
            return Procedures::PR_CHULIN(c, b);
        });
    }
    // Same as release, but runs PR_BANIN. `kind` defaults to "06", which returnsBookTheReleaseLine
    // later reads back as F_GUBUN; returnDeletesAndRewrites passes "05".
    Outcome giveBack(const QList<Row> &rows, bool request = false, const QString &kind = u"06"_s)
    {
        const QString b = batch();
        return run([&] {
            stage(c, b, rows, request, kind);
            return Procedures::PR_BANIN(c, b);
        });
    }
    // Document numbers have a fixed width, "C" plus day plus a four-digit sequence. So the text
    // MAX is the newest release of the day.
    QString lastRelease() { return scalarText(c, "SELECT MAX(E_ONO) FROM TCHULGOH"); }
    // The editor's save of a release: its lines as loaded, changed by `edit`,
    // written again between the two procedures.
    Outcome rewrite(const QString &no, const std::function<void(QList<QVariantMap> &)> &edit)
    {
        // The lines are read before the transaction begins, like an editor that loaded them
        // earlier. They are ordered by serial number so that lines[serial - 1] in setQty finds
        // that serial.
        QList<QVariantMap> lines = c.rows(u"SELECT * FROM TCHULGOD WHERE E_ONO = :O ORDER BY E_SERIALNO"_s, {{u":O"_s, no}});
        edit(lines);
        return run([&] {
            // The editor's delete, with choice "1", undoes the stored lines before they are
            // written again. If it refuses, the lambda returns at once and run rolls everything
            // back.
            Outcome r = Procedures::PR_ICHULDEL(c, no, u"1"_s);
            if (!r.ok())
                return r;
            // Every loaded line is written back, including any the edit appended and leaving out
            // any it removed.
            for (const QVariantMap &l : lines)
                insert(c, u"TCHULGOD"_s, l);
            // Applies the rewritten lines. The tests check that stored returned and exchanged
            // quantities survive this, whatever the rewritten lines carry.
            return Procedures::PR_ICHULIN(c, no);
        });
    }
    // `serial` counts from 1. The amount is recomputed from the line's price so the header totals
    // follow: quantity 5 at 8800 gives 44000.
    static void setQty(QList<QVariantMap> &lines, int serial, int qty)
    {
        QVariantMap &l = lines[serial - 1];
        l[u"E_QTY"_s] = qty;
        l[u"E_AMOUNT"_s] = l.value(u"E_PRICE"_s).toDouble() * qty;
    }
    // Leaves out the one return number, B2612010001, that is not made by these tests, so the
    // result is a return a test created.
    QString lastReturn() { return scalarText(c, "SELECT MAX(F_ONO) FROM TBANPUMH WHERE F_ONO <> 'B2612010001'"); }

private slots:
    // Opens the database and ensures the schema once for the whole run. Rows are reset per test by
    // init, not here.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
    }
    void cleanupTestCase()
    {
        // The connection is closed before the TestDb that provided it is destroyed.
        c.close();
        db.reset();
    }
    // QTest calls this before each test function and each data row. The seed gives 100 of each
    // item at "0001" and "1000" and leaves five on the sale line, as the tests below rely on.
    void init() { seed(c); }

    // Each row pairs an origin with the statement that reads what it booked. A plain release books
    // the ordered column (D_OQTY, T_OQTY, F_BAN); a request books the requested column (D_GQTY,
    // T_GAQTY, F_GABAN).
    void releaseBooksTheOrigin_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("request");
        QTest::addColumn<QString>("booked"); // a statement reading the booked quantity
        QTest::addColumn<QString>("code");
        QTest::newRow("sale") << u"1"_s << false << u"SELECT D_OQTY FROM SSODT WHERE D_ONOSN = '2612010001001'"_s << u"10001"_s;
        QTest::newRow("sale, requested") << u"1"_s << true << u"SELECT D_GQTY FROM SSODT WHERE D_ONOSN = '2612010001001'"_s << u"10001"_s;
        QTest::newRow("substitution") << u"2"_s << false << u"SELECT T_OQTY FROM TDAECHAI2"_s << u"10002"_s;
        QTest::newRow("substitution, requested") << u"2"_s << true << u"SELECT T_GAQTY FROM TDAECHAI2"_s << u"10002"_s;
        QTest::newRow("exchange") << u"3"_s << false << u"SELECT F_BAN FROM TBANPUMD"_s << u"10001"_s;
        QTest::newRow("exchange, requested") << u"3"_s << true << u"SELECT F_GABAN FROM TBANPUMD"_s << u"10001"_s;
    }
    void releaseBooksTheOrigin()
    {
        QFETCH(QString, origin);
        QFETCH(bool, request);
        QFETCH(QString, booked);
        QFETCH(QString, code);
        // a substitution line carries its sale key too: the origin decides
        Row r{origin, code, 2, kSaleLine};
        if (origin == QLatin1String("2")) {
            r.saleKey = kSaleOther;
            r.subKey = kSubLine;
        } else if (origin == QLatin1String("3")) {
            r.exKey = kExchangeLine;
            r.qty = 1;
        }
        const Outcome o = release({r}, request);
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(c.scalar(booked).toInt(), r.qty);
        // For substitutions and exchanges, no sale line may be booked, even though the
        // substitution row carries a sale key.
        if (origin != QLatin1String("1"))
            QCOMPARE(scalarInt(c, "SELECT SUM(D_OQTY + D_GQTY) FROM SSODT"), 0);
        // the stock of the document's own location: head office for a request
        const QByteArray cd = code.toLatin1();
        // A plain release takes from store "0001", a request from head office "1000". Sale
        // quantity 2 gives 98 at 0001 for plain and 98 at 1000 for requested, with the other store
        // left at 100.
        QCOMPARE(onHand(c, "0001", cd.constData()), request ? 100 : 100 - r.qty);
        QCOMPARE(onHand(c, "1000", cd.constData()), request ? 100 - r.qty : 100);
        const QVariantMap h = c.rows(u"SELECT * FROM TCHULGOH"_s).value(0);
        // The first document of the day is numbered C2612130001. Its line key is that number plus
        // the three-digit serial, as the next check shows.
        QCOMPARE(h.value(u"E_ONO"_s).toString(), u"C2612130001"_s);
        QCOMPARE(h.value(u"E_STOCK"_s).toString(), request ? u"1000"_s : u"0001"_s);
        // Trimmed because the flag columns may come back padded. A request is flagged E_RE_YN and
        // not yet out; a plain release is flagged out.
        QCOMPARE(h.value(u"E_OUT_YN"_s).toString().trimmed(), request ? u""_s : u"Y"_s);
        QCOMPARE(h.value(u"E_RE_YN"_s).toString().trimmed(), request ? u"Y"_s : u""_s);
        QVERIFY(!h.value(u"IN_DATE"_s).isNull());
        QCOMPARE(scalarText(c, "SELECT E_ONOSN FROM TCHULGOD"), u"C2612130001001"_s);
        QCOMPARE(scalarText(c, "SELECT E_CHAR FROM TCHULGOD"), origin);
        // The staging table is emptied once the release succeeds.
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TEMP_CHULGO"), 0);
    }

    void documentsLinesTotalsAndSets()
    {
        // Giving this row member 10002 splits it into a document of its own. The other two rows
        // stay together on the first document as serials 1 and 2.
        Row other{u"1"_s, u"10002"_s, 3, kSaleOther};
        other.member = u"10002"_s;
        const Outcome o = release({Row{u"1"_s, u"10001"_s, 5, kSaleLine}, other, Row{u"1"_s, u"90001"_s, 2, kSaleSet}});
        QVERIFY2(o.ok(), qPrintable(o.reason));
        // one document per member, lines numbered in staging order
        QCOMPARE(c.rows(u"SELECT E_ONO, E_DNO FROM TCHULGOH ORDER BY E_ONO"_s).size(), 2);
        QCOMPARE(scalarText(c, "SELECT E_DNO FROM TCHULGOH WHERE E_ONO = 'C2612130002'"), u"10002"_s);
        QCOMPARE(scalarText(c, "SELECT E_GCODE FROM TCHULGOD WHERE E_ONOSN = 'C2612130001002'"), u"90001"_s);
        QCOMPARE(scalarText(c, "SELECT E_SET FROM TCHULGOD WHERE E_ONOSN = 'C2612130001002'"), u"90001"_s);
        // totals: amount price × quantity, VAT once per document of the taxable lines, points × quantity
        const QVariantMap h = c.rows(u"SELECT * FROM TCHULGOH WHERE E_ONO = 'C2612130001'"_s).value(0);
        // Worked totals: quantity 5 + 2 = 7. Amount 44000 + 70400 = 114400. VAT trunc(114400 / 11)
        // = 10400. Points 50 + 80 = 130.
        QCOMPARE(h.value(u"E_TQTY"_s).toInt(), 7);
        QCOMPARE(h.value(u"E_TAMT"_s).toDouble(), 8800.0 * 5 + 35200.0 * 2);
        QCOMPARE(h.value(u"E_TVAT"_s).toDouble(), std::trunc((8800.0 * 5 + 35200.0 * 2) / 11));
        QCOMPARE(h.value(u"E_TPV"_s).toDouble(), 10.0 * 5 + 40.0 * 2);
        QCOMPARE(scalarInt(c, "SELECT E_TVAT FROM TCHULGOH WHERE E_ONO = 'C2612130002'"), 0);
        // the set line's parts, by the set's components, keyed apart from lines
        const QList<QVariantMap> parts = c.rows(u"SELECT E_ONOSN, E_GCODE, E_QTY, E_PRICE FROM TCHULGOD2 ORDER BY E_SUBNO"_s);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].value(u"E_ONOSN"_s).toString(), Procedures::partKey(u"C2612130001"_s, 2, 1));
        QCOMPARE(parts[0].value(u"E_GCODE"_s).toString(), u"10001"_s);
        // Two sets make parts 4 and 2, so one set holds two of the first component and one of the
        // second. setAndPartsShareOneBalance depends on these ratios.
        QCOMPARE(parts[0].value(u"E_QTY"_s).toInt(), 4);
        QCOMPARE(parts[1].value(u"E_QTY"_s).toInt(), 2);
        QCOMPARE(parts[0].value(u"E_PRICE"_s).toDouble(), 8000.0); // the line's basis "3"
        // stock moves by the document's lines, never the parts
        QCOMPARE(onHand(c, "0001", "90001"), 98);
        QCOMPARE(onHand(c, "0001", "10001"), 95);
        QCOMPARE(onHand(c, "0001", "10002"), 97);
    }

    // A part key is the document number, the line serial in two base-36 digits, and a sub letter.
    // 1 gives "01" and "A". 37 = 1·36 + 1 gives "11". Sub 26 gives "Z". 1295 = 35·36 + 35 gives
    // "ZZ".
    void partKeys()
    {
        QCOMPARE(Procedures::partKey(u"C2612130001"_s, 1, 1), u"C261213000101A"_s);
        QCOMPARE(Procedures::partKey(u"C2612130001"_s, 37, 26), u"C261213000111Z"_s);
        QCOMPARE(Procedures::partKey(u"C2612130001"_s, 1295, 1), u"C2612130001ZZA"_s);
        // 1296 needs a third base-36 digit, and sub 27 runs past "Z". Both give an empty key.
        QVERIFY(Procedures::partKey(u"C2612130001"_s, 1296, 1).isEmpty());
        QVERIFY(Procedures::partKey(u"C2612130001"_s, 1, 27).isEmpty());
    }

    void numbersPassStoredOnes()
    {
        // documents made before the counter (the demo's) keep their numbers
        for (const char *no : {"C2612130001", "C2612130002"})
            insert(c, u"TCHULGOH"_s, {{u"E_ONO"_s, QString::fromUtf8(no)}, {u"E_DATE"_s, u"20261213"_s}, {u"E_GUBUN"_s, u"01"_s}});
        // Headers numbered 0001 and 0002 already exist, so these two releases must take 0003 and
        // 0004 instead of colliding.
        QVERIFY(release({Row{u"1"_s, u"10001"_s, 1, kSaleLine}}).ok());
        QVERIFY(release({Row{u"1"_s, u"10001"_s, 1, kSaleLine}}).ok());
        QCOMPARE(scalarText(c, "SELECT MAX(E_ONO) FROM TCHULGOH"), u"C2612130004"_s);
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TCHULGOD WHERE E_ONO = 'C2612130003'"), 1);
    }

    void refusalsLeaveNothing_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<int>("code");
        // The sale line has five left. Six at once is refused, and so are two rows of three in one
        // batch, so rows in a batch are counted together.
        QTest::newRow("more than left") << QList<Row>{Row{u"1"_s, u"10001"_s, 6, kSaleLine}} << int(Procedures::NotEnoughLeft);
        QTest::newRow("left, then more")
            << QList<Row>{Row{u"1"_s, u"10001"_s, 3, kSaleLine}, Row{u"1"_s, u"10001"_s, 3, kSaleLine}} << int(Procedures::NotEnoughLeft);
        QTest::newRow("sourced 0") << QList<Row>{Row{u"1"_s, u"10001"_s, 0, kSaleLine}} << int(Procedures::BadQuantity);
        QTest::newRow("sourced negative") << QList<Row>{Row{u"2"_s, u"10002"_s, -1, kSaleOther, kSubLine}} << int(Procedures::BadQuantity);
        QTest::newRow("no such line") << QList<Row>{Row{u"1"_s, u"10001"_s, 1, u"2699999999001"_s}} << int(Procedures::NotEnoughLeft);
        // A sale row with no sale key finds no line, which is reported as not enough left.
        QTest::newRow("sale without its key") << QList<Row>{Row{u"1"_s, u"10001"_s, 1, {}}} << int(Procedures::NotEnoughLeft);
        QTest::newRow("nothing staged") << QList<Row>{} << int(Procedures::NoSuchDocument);
    }
    void refusalsLeaveNothing()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(int, code);
        // Because run rolls back a refusal, the ledger text must match exactly, and no header may
        // remain.
        const QString before = ledgerState(c);
        const Outcome o = release(rows);
        QCOMPARE(o.code, code);
        QVERIFY(!o.reason.isEmpty());
        QCOMPARE(ledgerState(c), before);
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TCHULGOH"), 0);
    }

    // Origin "9" needs no source key. Releasing −2 adds stock, 100 − (−2) = 102, and the header
    // total is −2.
    void otherLinesKeepNegativeQuantities()
    {
        // a line of origin "9" (other) books nothing and may take stock back
        QVERIFY(release({Row{u"9"_s, u"10002"_s, -2}}).ok());
        QCOMPARE(onHand(c, "0001", "10002"), 102);
        QCOMPARE(scalarInt(c, "SELECT E_TQTY FROM TCHULGOH"), -2);
    }

    void deleteReversesEverything()
    {
        const QString before = ledgerState(c);
        // One release covers every origin and a set. The next is a request, which moves
        // head-office stock. Deleting both with choice "3" must restore the ledger and leave no
        // parts.
        QVERIFY(release({Row{u"1"_s, u"10001"_s, 5, kSaleLine}, Row{u"1"_s, u"90001"_s, 1, kSaleSet},
                         Row{u"2"_s, u"10002"_s, 2, kSaleOther, kSubLine}, Row{u"3"_s, u"10001"_s, 2, {}, {}, kExchangeLine}})
                    .ok());
        QVERIFY(release({Row{u"1"_s, u"10002"_s, 4, kSaleOther}}, true).ok());
        QVERIFY(ledgerState(c) != before);
        for (const char *no : {"C2612130001", "C2612130002"}) {
            const Outcome o = run([&] { return Procedures::PR_CHULDEL(c, QString::fromUtf8(no), u"3"_s); });
            QVERIFY2(o.ok(), qPrintable(o.reason));
        }
        QCOMPARE(ledgerState(c), before);
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TCHULGOD2"), 0);
    }

    void deleteRefusals()
    {
        // Three documents result: 0001 is a request, 0002 a plain sale release, 0003 a set
        // release. The steps below make each one undeletable in a different way.
        QVERIFY(release({Row{u"1"_s, u"10001"_s, 2, kSaleLine}}, true).ok());
        QVERIFY(release({Row{u"1"_s, u"10001"_s, 2, kSaleLine}}).ok());
        QVERIFY(release({Row{u"1"_s, u"90001"_s, 2, kSaleSet}}).ok());
        // head office confirmed the request after the search
        c.exec(u"UPDATE TCHULGOH SET E_OUT_YN = 'Y' WHERE E_ONO = 'C2612130001'"_s);
        QVERIFY(giveBack({Row{u"1"_s, u"10001"_s, 1, kSaleLine, {}, u"C2612130002001"_s}}).ok());
        Row part{u"2"_s, u"10002"_s, 1, kSaleSet, {}, Procedures::partKey(u"C2612130003"_s, 1, 2)};
        QVERIFY(giveBack({part}).ok());
        const QString before = ledgerState(c);
        struct Case
        {
            const char *no, *choice;
            int code;
        };
        // The cases are an unknown number, a confirmed request, two processed documents, and a
        // choice other than "3", each with its own code. None may change the ledger.
        for (const Case &k : {Case{"C2699999999", "3", Procedures::NoSuchDocument}, Case{"C2612130001", "3", Procedures::Confirmed},
                              Case{"C2612130002", "3", Procedures::Processed}, Case{"C2612130003", "3", Procedures::Processed},
                              Case{"C2612130002", "1", Procedures::BadChoice}}) {
            const Outcome o = run([&] { return Procedures::PR_CHULDEL(c, QString::fromUtf8(k.no), QString::fromUtf8(k.choice)); });
            QCOMPARE(o.code, k.code);
        }
        // A return number given to the release delete is not found as a release.
        QVERIFY(run([&] { return Procedures::PR_CHULDEL(c, lastReturn(), u"3"_s); }).code == Procedures::NoSuchDocument);
        QCOMPARE(ledgerState(c), before);
        QVERIFY(run([&] { return Procedures::PR_ICHULDEL(c, u"C2699999999"_s, u"1"_s); }).code == Procedures::NoSuchDocument);
    }

    void rewriteAppliesTheStoredLines()
    {
        QVERIFY(release({Row{u"1"_s, u"10001"_s, 3, kSaleLine}, Row{u"1"_s, u"90001"_s, 1, kSaleSet}}).ok());
        const QString no = lastRelease();
        const Params o{{u":O"_s, no}};
        QVERIFY(rewrite(no, [](auto &l) { setQty(l, 1, 5); }).ok());
        QCOMPARE(scalarInt(c, "SELECT D_OQTY FROM SSODT WHERE D_ONOSN = '2612010001001'"), 5);
        QCOMPARE(onHand(c, "0001", "10001"), 95);
        QCOMPARE(scalarInt(c, "SELECT E_TQTY FROM TCHULGOH"), 6);
        QCOMPARE(scalarInt(c, "SELECT E_TAMT FROM TCHULGOH"), 8800 * 5 + 35200);
        // the set's parts follow its quantity
        QVERIFY(rewrite(no, [](auto &l) { setQty(l, 2, 3); }).ok());
        // Three sets give parts 3·2 + 3·1 = 9.
        QCOMPARE(scalarInt(c, "SELECT SUM(E_QTY) FROM TCHULGOD2 WHERE E_ONO = :O", o), 9);
        // an added other line, negative and defective
        QVERIFY(rewrite(no, [&](auto &l) {
                    // An "other" line of −2 at grade B brings two units of grade B into store
                    // 0001.
                    l << QVariantMap{{u"E_ONO"_s, no}, {u"E_SERIALNO"_s, 3}, {u"E_ONOSN"_s, no + u"003"_s}, {u"E_CHAR"_s, u"9"_s},
                                     {u"E_GCODE"_s, u"10002"_s}, {u"E_TYPE1"_s, u""_s}, {u"E_TYPE2"_s, u""_s}, {u"E_GRADE"_s, u"B"_s},
                                     {u"E_QTY"_s, -2}, {u"E_PRICE"_s, 17600}, {u"E_AMOUNT"_s, -35200}, {u"E_BAN"_s, 0}};
                }).ok());
        QCOMPARE(onHand(c, "0001", "10002", u"B"_s), 2);
        const QString good = ledgerState(c);
        // refused rewrites leave the document as it was
        QCOMPARE(rewrite(no, [](auto &l) { setQty(l, 1, 6); }).code, int(Procedures::NotEnoughLeft));
        QCOMPARE(rewrite(no, [](auto &l) { setQty(l, 1, 0); }).code, int(Procedures::BadQuantity));
        QCOMPARE(ledgerState(c), good);
    }

    void rewriteKeepsWhatWasReturned()
    {
        QVERIFY(release({Row{u"1"_s, u"10001"_s, 4, kSaleLine}, Row{u"1"_s, u"90001"_s, 2, kSaleSet}}).ok());
        const QString no = lastRelease();
        QVERIFY(giveBack({Row{u"1"_s, u"10001"_s, 2, kSaleLine, {}, no + u"001"_s}}).ok());
        QVERIFY(giveBack({Row{u"2"_s, u"10001"_s, 1, kSaleSet, {}, Procedures::partKey(no, 2, 1)}}).ok());
        const QString returned = ledgerState(c);
        // an editor that loaded before the returns writes stale quantities back
        QVERIFY(rewrite(no, [](auto &lines) {
                    for (QVariantMap &l : lines)
                        l[u"E_BAN"_s] = 0;
                }).ok());
        QCOMPARE(ledgerState(c), returned);
        QCOMPARE(scalarInt(c, "SELECT E_BAN FROM TCHULGOD WHERE E_SERIALNO = 2"), 1);
        // lowered below what went back, or removed: refused
        QCOMPARE(rewrite(no, [](auto &l) { setQty(l, 1, 1); }).code, int(Procedures::LinesGone));
        QCOMPARE(rewrite(no, [](auto &l) { l.removeFirst(); }).code, int(Procedures::LinesGone));
        QCOMPARE(rewrite(no, [](auto &l) { l[1][u"E_GCODE"_s] = u"10002"_s; }).code, int(Procedures::LinesGone));
        QCOMPARE(ledgerState(c), returned);
    }

    void returnsBookTheReleaseLine()
    {
        QVERIFY(release({Row{u"1"_s, u"10001"_s, 4, kSaleLine}}).ok());
        const QString line = lastRelease() + u"001"_s;
        Row good{u"1"_s, u"10001"_s, 1, kSaleLine, {}, line};
        // F_CQTY is only carried through to the return line; the checks at the end show it arrives
        // unchanged.
        good.cqty = 4;
        Row bad = good;
        bad.grade = u"B"_s;
        const Outcome o = giveBack({good, bad});
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(scalarInt(c, "SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K", {{u":K"_s, line}}), 2);
        QCOMPARE(scalarInt(c, "SELECT D_BQTY FROM SSODT WHERE D_ONOSN = '2612010001001'"), 2);
        // Worked balance: 100 − 4 released + 1 good unit returned = 97. The grade-B unit is held
        // under grade B.
        QCOMPARE(onHand(c, "0001", "10001"), 97);
        QCOMPARE(onHand(c, "0001", "10001", u"B"_s), 1);
        const QString no = lastReturn();
        QCOMPARE(no, u"B2612130001"_s);
        const QVariantMap h = c.rows(u"SELECT * FROM TBANPUMH WHERE F_ONO = :O"_s, {{u":O"_s, no}}).value(0);
        QCOMPARE(h.value(u"F_IN_YN"_s).toString(), u"Y"_s);
        QCOMPARE(h.value(u"F_GUBUN"_s).toString(), u"06"_s);
        QCOMPARE(h.value(u"F_TQTY"_s).toInt(), 2);
        const QVariantMap l = c.rows(u"SELECT * FROM TBANPUMD WHERE F_ONO = :O ORDER BY F_SERIALNO"_s, {{u":O"_s, no}}).value(1);
        QCOMPARE(l.value(u"E_ONOSN"_s).toString(), line);
        QCOMPARE(l.value(u"F_ONOSN"_s).toString(), no + u"002"_s);
        QCOMPARE(l.value(u"F_SQTY"_s).toInt(), 1);
        QCOMPARE(l.value(u"F_CQTY"_s).toInt(), 4);
        QCOMPARE(l.value(u"F_GRADE"_s).toString(), u"B"_s);
        // no more than was released; a return to head office moves its stock
        QCOMPARE(giveBack({Row{u"1"_s, u"10001"_s, 3, kSaleLine, {}, line}}).code, int(Procedures::NotEnoughLeft));
        QVERIFY(giveBack({Row{u"1"_s, u"10001"_s, 2, kSaleLine, {}, line}}, true).ok());
        QCOMPARE(onHand(c, "1000", "10001"), 102);
        QCOMPARE(scalarInt(c, "SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K", {{u":K"_s, line}}), 4);
    }

    void setAndPartsShareOneBalance()
    {
        QVERIFY(release({Row{u"1"_s, u"90001"_s, 3, kSaleSet}}).ok());
        const QString no = lastRelease();
        const QString line = no + u"001"_s, a = Procedures::partKey(no, 1, 1), b = Procedures::partKey(no, 1, 2);
        const auto ban = [&](const QString &key, const char *table) {
            return c.scalar(u"SELECT E_BAN FROM %1 WHERE E_ONOSN = :K"_s.arg(QString::fromUtf8(table)), {{u":K"_s, key}}).toInt();
        };
        // one part back: its set is broken, the line counts it
        QVERIFY(giveBack({Row{u"2"_s, u"10001"_s, 1, kSaleSet, {}, a}}).ok());
        QCOMPARE(ban(line, "TCHULGOD"), 1);
        QCOMPARE(scalarInt(c, "SELECT D_BQTY FROM SSODT WHERE D_ONOSN = :K", {{u":K"_s, kSaleSet}}), 1);
        // two whole sets back take their parts
        QVERIFY(giveBack({Row{u"1"_s, u"90001"_s, 2, kSaleSet, {}, line}}).ok());
        // Worked counts: the line has 1 + 2 = 3 sets back. Part a has 1 + 2·2 = 5, part b 2·1 = 2.
        // All three sets are now counted, so one more whole set is refused.
        QCOMPARE(ban(line, "TCHULGOD"), 3);
        QCOMPARE(ban(a, "TCHULGOD2"), 5);
        QCOMPARE(ban(b, "TCHULGOD2"), 2);
        QCOMPARE(giveBack({Row{u"1"_s, u"90001"_s, 1, kSaleSet, {}, line}}).code, int(Procedures::NotEnoughLeft));
        // the broken set's other parts still go back one by one
        QVERIFY(giveBack({Row{u"2"_s, u"10001"_s, 1, kSaleSet, {}, a}}).ok());
        QVERIFY(giveBack({Row{u"2"_s, u"10002"_s, 1, kSaleSet, {}, b}}).ok());
        QCOMPARE(giveBack({Row{u"2"_s, u"10002"_s, 1, kSaleSet, {}, b}}).code, int(Procedures::NotEnoughLeft));
        QCOMPARE(scalarInt(c, "SELECT D_BQTY FROM SSODT WHERE D_ONOSN = :K", {{u":K"_s, kSaleSet}}), 3);
        // deleting the returns in any order puts the balances back
        const QStringList returns = [&] {
            QStringList l;
            for (const QVariantMap &r : c.rows(u"SELECT F_ONO FROM TBANPUMH WHERE F_ONO <> :X ORDER BY F_ONO DESC"_s, {{u":X"_s, kExchange}}))
                l << r.value(u"F_ONO"_s).toString();
            return l;
        }();
        QCOMPARE(returns.size(), 4);
        // Deletes in the order second a part, first a part, b part, then the whole sets. All
        // counts still fall back to zero.
        for (const int i : {1, 3, 0, 2}) {
            const Outcome o = run([&] { return Procedures::PR_BANDEL(c, returns[i], u"3"_s); });
            QVERIFY2(o.ok(), qPrintable(o.reason));
        }
        QCOMPARE(ban(line, "TCHULGOD"), 0);
        QCOMPARE(ban(a, "TCHULGOD2"), 0);
        QCOMPARE(ban(b, "TCHULGOD2"), 0);
        QCOMPARE(scalarInt(c, "SELECT D_BQTY FROM SSODT WHERE D_ONOSN = :K", {{u":K"_s, kSaleSet}}), 0);
    }

    void returnDeletesAndRewrites()
    {
        QVERIFY(release({Row{u"1"_s, u"10001"_s, 4, kSaleLine}}).ok());
        const QString line = lastRelease() + u"001"_s;
        const QString before = ledgerState(c);
        QVERIFY(giveBack({Row{u"1"_s, u"10001"_s, 3, kSaleLine, {}, line}}, false, u"05"_s).ok());
        const QString no = lastReturn();
        // rewritten: two back instead of three, and the document's totals follow
        const auto rewrite = [&](const std::function<void()> &write) {
            return run([&] {
                Outcome r = Procedures::PR_IBANDEL(c, no, u"1"_s);
                if (!r.ok())
                    return r;
                write();
                return Procedures::PR_IBANIN(c, no);
            });
        };
        // Writes the return's only line, linked to the release line and to the sale line, with the
        // given quantity and exchanged count.
        const auto lineRow = [&](int qty, int ban) {
            insert(c, u"TBANPUMD"_s, {{u"F_ONO"_s, no}, {u"F_SERIALNO"_s, 1}, {u"F_ONOSN"_s, no + u"001"_s}, {u"F_CHAR"_s, u"1"_s},
                                      {u"F_GCODE"_s, u"10001"_s}, {u"F_TYPE1"_s, u""_s}, {u"F_TYPE2"_s, u""_s}, {u"F_QTY"_s, qty},
                                      {u"F_PRICE"_s, 8800}, {u"F_AMOUNT"_s, 8800 * qty}, {u"F_BAN"_s, ban}, {u"F_GABAN"_s, 0},
                                      {u"E_ONOSN"_s, line}, {u"D_ONOSN"_s, kSaleLine}});
        };
        QVERIFY(rewrite([&] { lineRow(2, 0); }).ok());
        QCOMPARE(scalarInt(c, "SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K", {{u":K"_s, line}}), 2);
        QCOMPARE(scalarInt(c, "SELECT F_TQTY FROM TBANPUMH WHERE F_ONO = :O", {{u":O"_s, no}}), 2);
        // Five exceeds the four released, so the rewrite is refused and the return stays at two.
        QCOMPARE(rewrite([&] { lineRow(5, 0); }).code, int(Procedures::NotEnoughLeft));
        // the returned goods go out again in exchange: the return is locked
        QVERIFY(release({Row{u"3"_s, u"10001"_s, 1, {}, {}, no + u"001"_s}}).ok());
        QCOMPARE(scalarInt(c, "SELECT F_BAN FROM TBANPUMD WHERE F_ONO = :O", {{u":O"_s, no}}), 1);
        QCOMPARE(run([&] { return Procedures::PR_BANDEL(c, no, u"3"_s); }).code, int(Procedures::Processed));
        // a stale rewrite keeps the exchange; removing the exchanged line is refused
        QVERIFY(rewrite([&] { lineRow(2, 0); }).ok());
        QCOMPARE(scalarInt(c, "SELECT F_BAN FROM TBANPUMD WHERE F_ONO = :O", {{u":O"_s, no}}), 1);
        QCOMPARE(rewrite([] {}).code, int(Procedures::LinesGone));
        // once the exchange is gone, so can the return be
        QVERIFY(run([&] { return Procedures::PR_CHULDEL(c, lastRelease(), u"3"_s); }).ok());
        QVERIFY(run([&] { return Procedures::PR_BANDEL(c, no, u"3"_s); }).ok());
        QCOMPARE(ledgerState(c), before);
    }

    void orderInChecksItsArguments_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("center");
        QTest::addColumn<int>("code");
        QTest::newRow("sound") << u"20261213"_s << u"0001"_s << 0;
        QTest::newRow("unknown center") << u"20261213"_s << u"9999"_s << int(Procedures::BadArgument);
        QTest::newRow("no center") << u"20261213"_s << QString() << int(Procedures::BadArgument);
        // Month 13 is not a date, and the slashed form is not the eight-digit form.
        QTest::newRow("no day") << u"20261332"_s << u"0001"_s << int(Procedures::BadArgument);
        QTest::newRow("display form") << u"2026/12/13"_s << u"0001"_s << int(Procedures::BadArgument);
    }
    void orderInChecksItsArguments()
    {
        QFETCH(QString, date);
        QFETCH(QString, center);
        QFETCH(int, code);
        const QString before = ledgerState(c);
        // Each case runs twice and must give its code both times. For every row, even the sound
        // one, ledgerState must be unchanged.
        for (int twice = 0; twice < 2; ++twice)
            QCOMPARE(run([&] { return Procedures::PR_ORDERIN(c, date, center, u"10001"_s); }).code, code);
        QCOMPARE(ledgerState(c), before);
    }

    void workstationsShareOneLine()
    {
        // eight workstations release one of a line of five: five succeed
        std::atomic<int> released{0}, refused{0};
        // Each workstation uses its own connection and batch key. It stages and releases one unit
        // in its own transaction, committing on success and rolling back on refusal.
        const int errors = runWorkstations(*db, 8, [&](int, Connection &w) {
            const QString b = Services::BatchKey(w);
            w.begin();
            stage(w, b, {Row{u"1"_s, u"10001"_s, 1, kSaleLine}});
            const Outcome o = Procedures::PR_CHULIN(w, b);
            if (o.ok()) {
                w.commit();
                ++released;
            } else {
                w.rollback();
                QCOMPARE(o.code, int(Procedures::NotEnoughLeft));
                ++refused;
            }
        });
        QCOMPARE(errors, 0);
        QCOMPARE(released.load(), 5);
        QCOMPARE(refused.load(), 3);
        // With five on the line, exactly five releases succeed. Stock falls to 95, there are five
        // distinct documents, and refused batches leave no staged rows behind.
        QCOMPARE(scalarInt(c, "SELECT D_OQTY FROM SSODT WHERE D_ONOSN = '2612010001001'"), 5);
        QCOMPARE(onHand(c, "0001", "10001"), 95);
        QCOMPARE(scalarInt(c, "SELECT COUNT(DISTINCT E_ONO) FROM TCHULGOH"), 5);
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TEMP_CHULGO"), 0);
    }
};

// Builds a main without a GUI application. The moc include is needed because this Q_OBJECT class
// is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestStockProcs)
#include "tst_stockprocs.moc"
