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

Q_DECLARE_METATYPE(StockFixture::Row)

using namespace StockFixture;
using Procedures::Outcome;

namespace {
int scalarInt(const Connection &c, const char *sql, const Params &p = {}) { return c.scalar(s(sql), p).toInt(); }
QString scalarText(const Connection &c, const char *sql, const Params &p = {}) { return c.scalar(s(sql), p).toString(); }
qint64 onHand(const Connection &c, const char *loc, const char *code, const QString &grade = {})
{
    return Ledger::balance(c, s(loc), {s(code), {}, {}}, grade);
}
} // namespace

class TestStockProcs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;
    int batchNo = 0;

    QString batch() { return s("20261213%1").arg(++batchNo, 9, 10, QLatin1Char('0')); }

    // Runs a procedure in its own transaction: committed on success, rolled
    // back on a refusal, as the screens do.
    Outcome run(const std::function<Outcome()> &f)
    {
        c.begin();
        Outcome o;
        try {
            o = f();
        } catch (...) {
            c.rollback();
            throw;
        }
        if (o.ok())
            c.commit();
        else
            c.rollback();
        return o;
    }
    Outcome release(const QList<Row> &rows, bool request = false)
    {
        const QString b = batch();
        return run([&] {
            stage(c, b, rows, request);
            return Procedures::PR_CHULIN(c, b);
        });
    }
    Outcome giveBack(const QList<Row> &rows, bool request = false, const QString &kind = s("06"))
    {
        const QString b = batch();
        return run([&] {
            stage(c, b, rows, request, kind);
            return Procedures::PR_BANIN(c, b);
        });
    }
    QString lastRelease() { return scalarText(c, "SELECT MAX(E_ONO) FROM TCHULGOH"); }
    // The editor's save of a release: its lines as loaded, changed by `edit`,
    // written again between the two procedures.
    Outcome rewrite(const QString &no, const std::function<void(QList<QVariantMap> &)> &edit)
    {
        QList<QVariantMap> lines = c.rows(s("SELECT * FROM TCHULGOD WHERE E_ONO = :O ORDER BY E_SERIALNO"), {{s(":O"), no}});
        edit(lines);
        return run([&] {
            Outcome r = Procedures::PR_ICHULDEL(c, no, s("1"));
            if (!r.ok())
                return r;
            for (const QVariantMap &l : lines)
                insert(c, s("TCHULGOD"), l);
            return Procedures::PR_ICHULIN(c, no);
        });
    }
    static void setQty(QList<QVariantMap> &lines, int serial, int qty)
    {
        QVariantMap &l = lines[serial - 1];
        l[s("E_QTY")] = qty;
        l[s("E_AMOUNT")] = l.value(s("E_PRICE")).toDouble() * qty;
    }
    QString lastReturn() { return scalarText(c, "SELECT MAX(F_ONO) FROM TBANPUMH WHERE F_ONO <> 'B2612010001'"); }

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
    void init() { seed(c); }

    void releaseBooksTheOrigin_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("request");
        QTest::addColumn<QString>("booked"); // a statement reading the booked quantity
        QTest::addColumn<QString>("code");
        QTest::newRow("sale") << s("1") << false << s("SELECT D_OQTY FROM SSODT WHERE D_ONOSN = '2612010001001'") << s("10001");
        QTest::newRow("sale, requested") << s("1") << true << s("SELECT D_GQTY FROM SSODT WHERE D_ONOSN = '2612010001001'") << s("10001");
        QTest::newRow("substitution") << s("2") << false << s("SELECT T_OQTY FROM TDAECHAI2") << s("10002");
        QTest::newRow("substitution, requested") << s("2") << true << s("SELECT T_GAQTY FROM TDAECHAI2") << s("10002");
        QTest::newRow("exchange") << s("3") << false << s("SELECT F_BAN FROM TBANPUMD") << s("10001");
        QTest::newRow("exchange, requested") << s("3") << true << s("SELECT F_GABAN FROM TBANPUMD") << s("10001");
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
        if (origin != QLatin1String("1"))
            QCOMPARE(scalarInt(c, "SELECT SUM(D_OQTY + D_GQTY) FROM SSODT"), 0);
        // the stock of the document's own location: head office for a request
        const QByteArray cd = code.toLatin1();
        QCOMPARE(onHand(c, "0001", cd.constData()), request ? 100 : 100 - r.qty);
        QCOMPARE(onHand(c, "1000", cd.constData()), request ? 100 - r.qty : 100);
        const QVariantMap h = c.rows(s("SELECT * FROM TCHULGOH")).value(0);
        QCOMPARE(h.value(s("E_ONO")).toString(), s("C2612130001"));
        QCOMPARE(h.value(s("E_STOCK")).toString(), request ? s("1000") : s("0001"));
        QCOMPARE(h.value(s("E_OUT_YN")).toString().trimmed(), request ? s("") : s("Y"));
        QCOMPARE(h.value(s("E_RE_YN")).toString().trimmed(), request ? s("Y") : s(""));
        QVERIFY(!h.value(s("IN_DATE")).isNull());
        QCOMPARE(scalarText(c, "SELECT E_ONOSN FROM TCHULGOD"), s("C2612130001001"));
        QCOMPARE(scalarText(c, "SELECT E_CHAR FROM TCHULGOD"), origin);
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TEMP_CHULGO"), 0);
    }

    void documentsLinesTotalsAndSets()
    {
        Row other{s("1"), s("10002"), 3, kSaleOther};
        other.member = s("10002");
        const Outcome o = release({Row{s("1"), s("10001"), 5, kSaleLine}, other, Row{s("1"), s("90001"), 2, kSaleSet}});
        QVERIFY2(o.ok(), qPrintable(o.reason));
        // one document per member, lines numbered in staging order
        QCOMPARE(c.rows(s("SELECT E_ONO, E_DNO FROM TCHULGOH ORDER BY E_ONO")).size(), 2);
        QCOMPARE(scalarText(c, "SELECT E_DNO FROM TCHULGOH WHERE E_ONO = 'C2612130002'"), s("10002"));
        QCOMPARE(scalarText(c, "SELECT E_GCODE FROM TCHULGOD WHERE E_ONOSN = 'C2612130001002'"), s("90001"));
        QCOMPARE(scalarText(c, "SELECT E_SET FROM TCHULGOD WHERE E_ONOSN = 'C2612130001002'"), s("90001"));
        // totals: amount price × quantity, VAT once per document of the taxable lines, points × quantity
        const QVariantMap h = c.rows(s("SELECT * FROM TCHULGOH WHERE E_ONO = 'C2612130001'")).value(0);
        QCOMPARE(h.value(s("E_TQTY")).toInt(), 7);
        QCOMPARE(h.value(s("E_TAMT")).toDouble(), 8800.0 * 5 + 35200.0 * 2);
        QCOMPARE(h.value(s("E_TVAT")).toDouble(), std::trunc((8800.0 * 5 + 35200.0 * 2) / 11));
        QCOMPARE(h.value(s("E_TPV")).toDouble(), 10.0 * 5 + 40.0 * 2);
        QCOMPARE(scalarInt(c, "SELECT E_TVAT FROM TCHULGOH WHERE E_ONO = 'C2612130002'"), 0);
        // the set line's parts, by the set's components, keyed apart from lines
        const QList<QVariantMap> parts = c.rows(s("SELECT E_ONOSN, E_GCODE, E_QTY, E_PRICE FROM TCHULGOD2 ORDER BY E_SUBNO"));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].value(s("E_ONOSN")).toString(), Procedures::partKey(s("C2612130001"), 2, 1));
        QCOMPARE(parts[0].value(s("E_GCODE")).toString(), s("10001"));
        QCOMPARE(parts[0].value(s("E_QTY")).toInt(), 4);
        QCOMPARE(parts[1].value(s("E_QTY")).toInt(), 2);
        QCOMPARE(parts[0].value(s("E_PRICE")).toDouble(), 8000.0); // the line's basis "3"
        // stock moves by the document's lines, never the parts
        QCOMPARE(onHand(c, "0001", "90001"), 98);
        QCOMPARE(onHand(c, "0001", "10001"), 95);
        QCOMPARE(onHand(c, "0001", "10002"), 97);
    }

    void partKeys()
    {
        QCOMPARE(Procedures::partKey(s("C2612130001"), 1, 1), s("C261213000101A"));
        QCOMPARE(Procedures::partKey(s("C2612130001"), 37, 26), s("C261213000111Z"));
        QCOMPARE(Procedures::partKey(s("C2612130001"), 1295, 1), s("C2612130001ZZA"));
        QVERIFY(Procedures::partKey(s("C2612130001"), 1296, 1).isEmpty());
        QVERIFY(Procedures::partKey(s("C2612130001"), 1, 27).isEmpty());
    }

    void numbersPassStoredOnes()
    {
        // documents made before the counter (the demo's) keep their numbers
        for (const char *no : {"C2612130001", "C2612130002"})
            insert(c, s("TCHULGOH"), {{s("E_ONO"), s(no)}, {s("E_DATE"), s("20261213")}, {s("E_GUBUN"), s("01")}});
        QVERIFY(release({Row{s("1"), s("10001"), 1, kSaleLine}}).ok());
        QVERIFY(release({Row{s("1"), s("10001"), 1, kSaleLine}}).ok());
        QCOMPARE(scalarText(c, "SELECT MAX(E_ONO) FROM TCHULGOH"), s("C2612130004"));
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TCHULGOD WHERE E_ONO = 'C2612130003'"), 1);
    }

    void refusalsLeaveNothing_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<int>("code");
        QTest::newRow("more than left") << QList<Row>{Row{s("1"), s("10001"), 6, kSaleLine}} << int(Procedures::NotEnoughLeft);
        QTest::newRow("left, then more")
            << QList<Row>{Row{s("1"), s("10001"), 3, kSaleLine}, Row{s("1"), s("10001"), 3, kSaleLine}} << int(Procedures::NotEnoughLeft);
        QTest::newRow("sourced 0") << QList<Row>{Row{s("1"), s("10001"), 0, kSaleLine}} << int(Procedures::BadQuantity);
        QTest::newRow("sourced negative") << QList<Row>{Row{s("2"), s("10002"), -1, kSaleOther, kSubLine}} << int(Procedures::BadQuantity);
        QTest::newRow("no such line") << QList<Row>{Row{s("1"), s("10001"), 1, s("2699999999001")}} << int(Procedures::NotEnoughLeft);
        QTest::newRow("sale without its key") << QList<Row>{Row{s("1"), s("10001"), 1, {}}} << int(Procedures::NotEnoughLeft);
        QTest::newRow("nothing staged") << QList<Row>{} << int(Procedures::NoSuchDocument);
    }
    void refusalsLeaveNothing()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(int, code);
        const QString before = ledgerState(c);
        const Outcome o = release(rows);
        QCOMPARE(o.code, code);
        QVERIFY(!o.reason.isEmpty());
        QCOMPARE(ledgerState(c), before);
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TCHULGOH"), 0);
    }

    void otherLinesKeepNegativeQuantities()
    {
        // a line of origin "9" (other) books nothing and may take stock back
        QVERIFY(release({Row{s("9"), s("10002"), -2}}).ok());
        QCOMPARE(onHand(c, "0001", "10002"), 102);
        QCOMPARE(scalarInt(c, "SELECT E_TQTY FROM TCHULGOH"), -2);
    }

    void deleteReversesEverything()
    {
        const QString before = ledgerState(c);
        QVERIFY(release({Row{s("1"), s("10001"), 5, kSaleLine}, Row{s("1"), s("90001"), 1, kSaleSet},
                         Row{s("2"), s("10002"), 2, kSaleOther, kSubLine}, Row{s("3"), s("10001"), 2, {}, {}, kExchangeLine}})
                    .ok());
        QVERIFY(release({Row{s("1"), s("10002"), 4, kSaleOther}}, true).ok());
        QVERIFY(ledgerState(c) != before);
        for (const char *no : {"C2612130001", "C2612130002"}) {
            const Outcome o = run([&] { return Procedures::PR_CHULDEL(c, s(no), s("3")); });
            QVERIFY2(o.ok(), qPrintable(o.reason));
        }
        QCOMPARE(ledgerState(c), before);
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TCHULGOD2"), 0);
    }

    void deleteRefusals()
    {
        QVERIFY(release({Row{s("1"), s("10001"), 2, kSaleLine}}, true).ok());
        QVERIFY(release({Row{s("1"), s("10001"), 2, kSaleLine}}).ok());
        QVERIFY(release({Row{s("1"), s("90001"), 2, kSaleSet}}).ok());
        // head office confirmed the request after the search
        c.exec(s("UPDATE TCHULGOH SET E_OUT_YN = 'Y' WHERE E_ONO = 'C2612130001'"));
        QVERIFY(giveBack({Row{s("1"), s("10001"), 1, kSaleLine, {}, s("C2612130002001")}}).ok());
        Row part{s("2"), s("10002"), 1, kSaleSet, {}, Procedures::partKey(s("C2612130003"), 1, 2)};
        QVERIFY(giveBack({part}).ok());
        const QString before = ledgerState(c);
        struct Case
        {
            const char *no, *choice;
            int code;
        };
        for (const Case &k : {Case{"C2699999999", "3", Procedures::NoSuchDocument}, Case{"C2612130001", "3", Procedures::Confirmed},
                              Case{"C2612130002", "3", Procedures::Processed}, Case{"C2612130003", "3", Procedures::Processed},
                              Case{"C2612130002", "1", Procedures::BadChoice}}) {
            const Outcome o = run([&] { return Procedures::PR_CHULDEL(c, s(k.no), s(k.choice)); });
            QCOMPARE(o.code, k.code);
        }
        QVERIFY(run([&] { return Procedures::PR_CHULDEL(c, lastReturn(), s("3")); }).code == Procedures::NoSuchDocument);
        QCOMPARE(ledgerState(c), before);
        QVERIFY(run([&] { return Procedures::PR_ICHULDEL(c, s("C2699999999"), s("1")); }).code == Procedures::NoSuchDocument);
    }

    void rewriteAppliesTheStoredLines()
    {
        QVERIFY(release({Row{s("1"), s("10001"), 3, kSaleLine}, Row{s("1"), s("90001"), 1, kSaleSet}}).ok());
        const QString no = lastRelease();
        const Params o{{s(":O"), no}};
        QVERIFY(rewrite(no, [](auto &l) { setQty(l, 1, 5); }).ok());
        QCOMPARE(scalarInt(c, "SELECT D_OQTY FROM SSODT WHERE D_ONOSN = '2612010001001'"), 5);
        QCOMPARE(onHand(c, "0001", "10001"), 95);
        QCOMPARE(scalarInt(c, "SELECT E_TQTY FROM TCHULGOH"), 6);
        QCOMPARE(scalarInt(c, "SELECT E_TAMT FROM TCHULGOH"), 8800 * 5 + 35200);
        // the set's parts follow its quantity
        QVERIFY(rewrite(no, [](auto &l) { setQty(l, 2, 3); }).ok());
        QCOMPARE(scalarInt(c, "SELECT SUM(E_QTY) FROM TCHULGOD2 WHERE E_ONO = :O", o), 9);
        // an added other line, negative and defective
        QVERIFY(rewrite(no, [&](auto &l) {
                    l << QVariantMap{{s("E_ONO"), no}, {s("E_SERIALNO"), 3}, {s("E_ONOSN"), no + s("003")}, {s("E_CHAR"), s("9")},
                                     {s("E_GCODE"), s("10002")}, {s("E_TYPE1"), s("")}, {s("E_TYPE2"), s("")}, {s("E_GRADE"), s("B")},
                                     {s("E_QTY"), -2}, {s("E_PRICE"), 17600}, {s("E_AMOUNT"), -35200}, {s("E_BAN"), 0}};
                }).ok());
        QCOMPARE(onHand(c, "0001", "10002", s("B")), 2);
        const QString good = ledgerState(c);
        // refused rewrites leave the document as it was
        QCOMPARE(rewrite(no, [](auto &l) { setQty(l, 1, 6); }).code, int(Procedures::NotEnoughLeft));
        QCOMPARE(rewrite(no, [](auto &l) { setQty(l, 1, 0); }).code, int(Procedures::BadQuantity));
        QCOMPARE(ledgerState(c), good);
    }

    void rewriteKeepsWhatWasReturned()
    {
        QVERIFY(release({Row{s("1"), s("10001"), 4, kSaleLine}, Row{s("1"), s("90001"), 2, kSaleSet}}).ok());
        const QString no = lastRelease();
        QVERIFY(giveBack({Row{s("1"), s("10001"), 2, kSaleLine, {}, no + s("001")}}).ok());
        QVERIFY(giveBack({Row{s("2"), s("10001"), 1, kSaleSet, {}, Procedures::partKey(no, 2, 1)}}).ok());
        const QString returned = ledgerState(c);
        // an editor that loaded before the returns writes stale quantities back
        QVERIFY(rewrite(no, [](auto &lines) {
                    for (QVariantMap &l : lines)
                        l[s("E_BAN")] = 0;
                }).ok());
        QCOMPARE(ledgerState(c), returned);
        QCOMPARE(scalarInt(c, "SELECT E_BAN FROM TCHULGOD WHERE E_SERIALNO = 2"), 1);
        // lowered below what went back, or removed: refused
        QCOMPARE(rewrite(no, [](auto &l) { setQty(l, 1, 1); }).code, int(Procedures::LinesGone));
        QCOMPARE(rewrite(no, [](auto &l) { l.removeFirst(); }).code, int(Procedures::LinesGone));
        QCOMPARE(rewrite(no, [](auto &l) { l[1][s("E_GCODE")] = s("10002"); }).code, int(Procedures::LinesGone));
        QCOMPARE(ledgerState(c), returned);
    }

    void returnsBookTheReleaseLine()
    {
        QVERIFY(release({Row{s("1"), s("10001"), 4, kSaleLine}}).ok());
        const QString line = lastRelease() + s("001");
        Row good{s("1"), s("10001"), 1, kSaleLine, {}, line};
        good.cqty = 4;
        Row bad = good;
        bad.grade = s("B");
        const Outcome o = giveBack({good, bad});
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(scalarInt(c, "SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K", {{s(":K"), line}}), 2);
        QCOMPARE(scalarInt(c, "SELECT D_BQTY FROM SSODT WHERE D_ONOSN = '2612010001001'"), 2);
        QCOMPARE(onHand(c, "0001", "10001"), 97);
        QCOMPARE(onHand(c, "0001", "10001", s("B")), 1);
        const QString no = lastReturn();
        QCOMPARE(no, s("B2612130001"));
        const QVariantMap h = c.rows(s("SELECT * FROM TBANPUMH WHERE F_ONO = :O"), {{s(":O"), no}}).value(0);
        QCOMPARE(h.value(s("F_IN_YN")).toString(), s("Y"));
        QCOMPARE(h.value(s("F_GUBUN")).toString(), s("06"));
        QCOMPARE(h.value(s("F_TQTY")).toInt(), 2);
        const QVariantMap l = c.rows(s("SELECT * FROM TBANPUMD WHERE F_ONO = :O ORDER BY F_SERIALNO"), {{s(":O"), no}}).value(1);
        QCOMPARE(l.value(s("E_ONOSN")).toString(), line);
        QCOMPARE(l.value(s("F_ONOSN")).toString(), no + s("002"));
        QCOMPARE(l.value(s("F_SQTY")).toInt(), 1);
        QCOMPARE(l.value(s("F_CQTY")).toInt(), 4);
        QCOMPARE(l.value(s("F_GRADE")).toString(), s("B"));
        // no more than was released; a return to head office moves its stock
        QCOMPARE(giveBack({Row{s("1"), s("10001"), 3, kSaleLine, {}, line}}).code, int(Procedures::NotEnoughLeft));
        QVERIFY(giveBack({Row{s("1"), s("10001"), 2, kSaleLine, {}, line}}, true).ok());
        QCOMPARE(onHand(c, "1000", "10001"), 102);
        QCOMPARE(scalarInt(c, "SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K", {{s(":K"), line}}), 4);
    }

    void setAndPartsShareOneBalance()
    {
        QVERIFY(release({Row{s("1"), s("90001"), 3, kSaleSet}}).ok());
        const QString no = lastRelease();
        const QString line = no + s("001"), a = Procedures::partKey(no, 1, 1), b = Procedures::partKey(no, 1, 2);
        const auto ban = [&](const QString &key, const char *table) {
            return c.scalar(s("SELECT E_BAN FROM %1 WHERE E_ONOSN = :K").arg(s(table)), {{s(":K"), key}}).toInt();
        };
        // one part back: its set is broken, the line counts it
        QVERIFY(giveBack({Row{s("2"), s("10001"), 1, kSaleSet, {}, a}}).ok());
        QCOMPARE(ban(line, "TCHULGOD"), 1);
        QCOMPARE(scalarInt(c, "SELECT D_BQTY FROM SSODT WHERE D_ONOSN = :K", {{s(":K"), kSaleSet}}), 1);
        // two whole sets back take their parts
        QVERIFY(giveBack({Row{s("1"), s("90001"), 2, kSaleSet, {}, line}}).ok());
        QCOMPARE(ban(line, "TCHULGOD"), 3);
        QCOMPARE(ban(a, "TCHULGOD2"), 5);
        QCOMPARE(ban(b, "TCHULGOD2"), 2);
        QCOMPARE(giveBack({Row{s("1"), s("90001"), 1, kSaleSet, {}, line}}).code, int(Procedures::NotEnoughLeft));
        // the broken set's other parts still go back one by one
        QVERIFY(giveBack({Row{s("2"), s("10001"), 1, kSaleSet, {}, a}}).ok());
        QVERIFY(giveBack({Row{s("2"), s("10002"), 1, kSaleSet, {}, b}}).ok());
        QCOMPARE(giveBack({Row{s("2"), s("10002"), 1, kSaleSet, {}, b}}).code, int(Procedures::NotEnoughLeft));
        QCOMPARE(scalarInt(c, "SELECT D_BQTY FROM SSODT WHERE D_ONOSN = :K", {{s(":K"), kSaleSet}}), 3);
        // deleting the returns in any order puts the balances back
        const QStringList returns = [&] {
            QStringList l;
            for (const QVariantMap &r : c.rows(s("SELECT F_ONO FROM TBANPUMH WHERE F_ONO <> :X ORDER BY F_ONO DESC"), {{s(":X"), kExchange}}))
                l << r.value(s("F_ONO")).toString();
            return l;
        }();
        QCOMPARE(returns.size(), 4);
        for (const int i : {1, 3, 0, 2}) {
            const Outcome o = run([&] { return Procedures::PR_BANDEL(c, returns[i], s("3")); });
            QVERIFY2(o.ok(), qPrintable(o.reason));
        }
        QCOMPARE(ban(line, "TCHULGOD"), 0);
        QCOMPARE(ban(a, "TCHULGOD2"), 0);
        QCOMPARE(ban(b, "TCHULGOD2"), 0);
        QCOMPARE(scalarInt(c, "SELECT D_BQTY FROM SSODT WHERE D_ONOSN = :K", {{s(":K"), kSaleSet}}), 0);
    }

    void returnDeletesAndRewrites()
    {
        QVERIFY(release({Row{s("1"), s("10001"), 4, kSaleLine}}).ok());
        const QString line = lastRelease() + s("001");
        const QString before = ledgerState(c);
        QVERIFY(giveBack({Row{s("1"), s("10001"), 3, kSaleLine, {}, line}}, false, s("05")).ok());
        const QString no = lastReturn();
        // rewritten: two back instead of three, and the document's totals follow
        const auto rewrite = [&](const std::function<void()> &write) {
            return run([&] {
                Outcome r = Procedures::PR_IBANDEL(c, no, s("1"));
                if (!r.ok())
                    return r;
                write();
                return Procedures::PR_IBANIN(c, no);
            });
        };
        const auto lineRow = [&](int qty, int ban) {
            insert(c, s("TBANPUMD"), {{s("F_ONO"), no}, {s("F_SERIALNO"), 1}, {s("F_ONOSN"), no + s("001")}, {s("F_CHAR"), s("1")},
                                      {s("F_GCODE"), s("10001")}, {s("F_TYPE1"), s("")}, {s("F_TYPE2"), s("")}, {s("F_QTY"), qty},
                                      {s("F_PRICE"), 8800}, {s("F_AMOUNT"), 8800 * qty}, {s("F_BAN"), ban}, {s("F_GABAN"), 0},
                                      {s("E_ONOSN"), line}, {s("D_ONOSN"), kSaleLine}});
        };
        QVERIFY(rewrite([&] { lineRow(2, 0); }).ok());
        QCOMPARE(scalarInt(c, "SELECT E_BAN FROM TCHULGOD WHERE E_ONOSN = :K", {{s(":K"), line}}), 2);
        QCOMPARE(scalarInt(c, "SELECT F_TQTY FROM TBANPUMH WHERE F_ONO = :O", {{s(":O"), no}}), 2);
        QCOMPARE(rewrite([&] { lineRow(5, 0); }).code, int(Procedures::NotEnoughLeft));
        // the returned goods go out again in exchange: the return is locked
        QVERIFY(release({Row{s("3"), s("10001"), 1, {}, {}, no + s("001")}}).ok());
        QCOMPARE(scalarInt(c, "SELECT F_BAN FROM TBANPUMD WHERE F_ONO = :O", {{s(":O"), no}}), 1);
        QCOMPARE(run([&] { return Procedures::PR_BANDEL(c, no, s("3")); }).code, int(Procedures::Processed));
        // a stale rewrite keeps the exchange; removing the exchanged line is refused
        QVERIFY(rewrite([&] { lineRow(2, 0); }).ok());
        QCOMPARE(scalarInt(c, "SELECT F_BAN FROM TBANPUMD WHERE F_ONO = :O", {{s(":O"), no}}), 1);
        QCOMPARE(rewrite([] {}).code, int(Procedures::LinesGone));
        // once the exchange is gone, so can the return be
        QVERIFY(run([&] { return Procedures::PR_CHULDEL(c, lastRelease(), s("3")); }).ok());
        QVERIFY(run([&] { return Procedures::PR_BANDEL(c, no, s("3")); }).ok());
        QCOMPARE(ledgerState(c), before);
    }

    void orderInChecksItsArguments_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("center");
        QTest::addColumn<int>("code");
        QTest::newRow("sound") << s("20261213") << s("0001") << 0;
        QTest::newRow("unknown center") << s("20261213") << s("9999") << int(Procedures::BadArgument);
        QTest::newRow("no center") << s("20261213") << QString() << int(Procedures::BadArgument);
        QTest::newRow("no day") << s("20261332") << s("0001") << int(Procedures::BadArgument);
        QTest::newRow("display form") << s("2026/12/13") << s("0001") << int(Procedures::BadArgument);
    }
    void orderInChecksItsArguments()
    {
        QFETCH(QString, date);
        QFETCH(QString, center);
        QFETCH(int, code);
        const QString before = ledgerState(c);
        for (int twice = 0; twice < 2; ++twice)
            QCOMPARE(run([&] { return Procedures::PR_ORDERIN(c, date, center, s("10001")); }).code, code);
        QCOMPARE(ledgerState(c), before);
    }

    void workstationsShareOneLine()
    {
        // eight workstations release one of a line of five: five succeed
        std::atomic<int> released{0}, refused{0};
        const int errors = runWorkstations(*db, 8, [&](int, Connection &w) {
            const QString b = Services::BatchKey(w);
            w.begin();
            stage(w, b, {Row{s("1"), s("10001"), 1, kSaleLine}});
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
        QCOMPARE(scalarInt(c, "SELECT D_OQTY FROM SSODT WHERE D_ONOSN = '2612010001001'"), 5);
        QCOMPARE(onHand(c, "0001", "10001"), 95);
        QCOMPARE(scalarInt(c, "SELECT COUNT(DISTINCT E_ONO) FROM TCHULGOH"), 5);
        QCOMPARE(scalarInt(c, "SELECT COUNT(*) FROM TEMP_CHULGO"), 0);
    }
};

QTEST_GUILESS_MAIN(TestStockProcs)
#include "tst_stockprocs.moc"
