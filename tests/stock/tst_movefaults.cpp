// Failures in the middle of releases, returns, rewrites and deletes,
// adjustments (new, changed, lines deleted) and receipts (made, deleted), on
// both engines: the N-th statement of a run fails, for every N until the run gets
// through, and on PostgreSQL the server ends the connection in the middle of
// the procedure. Each time ledger, documents and staging are as before and
// the step's message says what failed.
#include "core/rowsmodel.h"
#include "orders/receivinglogic.h"
#include "stock/adjustlogic.h"
#include "schema/schema.h"
#include "server/stockprocs.h"
#include "stock/moveeditlogic.h"
#include "stock/movelogic.h"
#include "stockfixture.h"
#include "testdb.h"

#include <QThread>
#include <QtTest>

using namespace StockFixture;
using MoveLogic::Side;

namespace {

// Thrown as the DbError text. Tests look for it in the result message to prove the failure reached
// the user.
const char *kInjected = "injected fault";

// Every statement of every connection passes here; the `failAt`-th fails.
struct FaultAt
{
    // failAt is 1-based and counts statements of every connection since construction. A value of
    // -1 never matches, so only the hook runs.
    int failAt, seen = 0;
    // The hook sees each statement before it is counted, including the one that then fails.
    std::function<void(const QString &)> before;
    explicit FaultAt(int n, std::function<void(const QString &)> hook = {}) : failAt(n), before(std::move(hook))
    {
        // The tracer captures `this`, so the FaultAt must outlive it; the destructor removes it.
        Connection::setTracer([this](const QString &sql, const Params &) {
            if (before)
                before(sql);
            if (++seen == failAt)
                throw DbError(QString::fromUtf8(kInjected), sql);
        });
    }
    ~FaultAt() { Connection::setTracer({}); }
};

// The kind is empty by default. Return runs pass 05, 06 or 07.
MoveLogic::Options options(const QString &kind = {})
{
    MoveLogic::Options o;
    o.date = u"20261213"_s;
    o.parcelTerms = u"P"_s;
    o.user = u"10001"_s;
    o.center = u"0001"_s;
    o.kind = kind;
    return o;
}

// Loads every candidate over a wide date range with sale, exchange and substitute rows, and set
// parts only when asked. Rows whose key is listed are kept in model order, each with its quantity
// set to `qty`. Listed keys that are not candidates are simply absent, so callers check the size.
QList<MoveLogic::Ticked> ticked(const Connection &c, Side side, const QStringList &keys, bool parts = false, int qty = 1)
{
    RowsModel m;
    m.load(c, MoveLogic::candidates(side,
                                    {{u"edt_SDate1"_s, u"20200101"_s}, {u"edt_SDate2"_s, u"20991231"_s}, {u"chk_Sale"_s, u"Y"_s},
                                     {u"chk_Exchange"_s, u"Y"_s}, {u"chk_Subst"_s, u"Y"_s}, {u"chk_SetSplit"_s, parts ? u"Y"_s : u""_s}},
                                    c.dialect(), {}));
    QList<MoveLogic::Ticked> out;
    for (int r = 0; r < m.rowCount(); ++r)
        if (keys.contains(m.value(r, MoveLogic::candidateKey(side)).toString())) {
            QVariantMap v = m.row(r);
            v[MoveLogic::quantityField(side)] = qty;
            out << MoveLogic::Ticked{r, v};
        }
    return out;
}

} // namespace

class TestMoveFaults : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // A world with a release (a plain line and a set) and a return of it.
    void prepare()
    {
        // Releases kSaleLine and kSaleSet at 3 units each, then returns 1 unit of line
        // C2612130001001 with kind 05. Later tests rely on the numbers C2612130001 and
        // B2612130001.
        seed(c);
        QVERIFY(MoveLogic::run(c, Side::Release, ticked(c, Side::Release, {kSaleLine, kSaleSet}, false, 3), options()).ok);
        QVERIFY(MoveLogic::run(c, Side::Return, ticked(c, Side::Return, {u"C2612130001001"_s}), options(u"05"_s)).ok);
    }

    // Head office's shipment received in part, and an adjustment.
    void prepareStock()
    {
        // Two shipment lines are received at 1 unit each. TMODIFY is emptied before a new
        // adjustment is saved, so its numbering starts clean.
        ship(c, u"H2612010001"_s, 1, u"10001"_s, 10);
        ship(c, u"H2612010001"_s, 2, u"10002"_s, 4, u"B"_s);
        QVERIFY(ReceivingLogic::receive(c, pending(), u"20261212"_s, {}, u"10001"_s).ok);
        c.exec(u"DELETE FROM TMODIFY"_s);
        QVERIFY(AdjustLogic::save(c, adjustment(), true, u"10001"_s).ok);
    }
    // Every pending shipment line becomes a ticked row with IN_QTY set to `qty`, indexed by its
    // position.
    QList<ReceivingLogic::Ticked> pending(qint64 qty = 1)
    {
        const Statement st = ReceivingLogic::pending({{u"edt_SDate1"_s, u"20200101"_s}, {u"edt_SDate2"_s, u"20991231"_s}}, c.dialect(), {});
        QList<ReceivingLogic::Ticked> rows;
        for (QVariantMap v : c.rows(st.sql, st.params)) {
            v[u"IN_QTY"_s] = qty;
            rows << ReceivingLogic::Ticked{int(rows.size()), v};
        }
        return rows;
    }
    // An empty M_ONO makes this a new document. Lines are +3 of 10001 (good) and -2 of 10002
    // (grade B), priced at basis 2.
    AdjustLogic::Doc adjustment()
    {
        AdjustLogic::Doc d;
        d.header = {{u"M_ONO"_s, QString()}, {u"M_DATE"_s, u"2026/12/12"_s}, {u"M_CENTER"_s, u"0001"_s}, {u"M_GUBUN"_s, u"02"_s},
                    {u"M_REASON"_s, u"01"_s}, {u"M_VIRTUAL"_s, QString()}, {u"M_RMK"_s, u"파손"_s}};
        for (const auto &[code, qty, bad] : {std::tuple{"10001", 3, false}, std::tuple{"10002", -2, true}}) {
            AdjustLogic::Line l = AdjustLogic::newLine(d.lines);
            MoveEdit::loadProduct(c, l, QString::fromUtf8(code), u"2"_s);
            l.qty = qty;
            l.typed = true;
            l.grade = bad ? u"B"_s : QString();
            MoveEdit::reprice(l);
            d.lines << l;
        }
        return d;
    }

    // Runs `act` failing at its 1st, 2nd, ... statement until it gets
    // through; each failure must leave everything as it was and say so.
    void everyStatement(const char *what, const std::function<MoveLogic::Result()> &act, const QStringList &prefixes)
    {
        // The loop ends the first time the fault never fires. The cap of 400 stops an action whose
        // failures never let it finish.
        for (int n = 1;; ++n) {
            QVERIFY2(n < 400, what);
            // The snapshot is taken before the tracer is installed, so its own queries are never
            // counted.
            const QString before = ledgerState(c);
            MoveLogic::Result r;
            int seen = 0;
            {
                FaultAt fault(n);
                r = act();
                // The count is read while the FaultAt still exists.
                seen = fault.seen;
            }
            // Fewer statements than n means the run finished untouched and must report success.
            // Requiring n > 3 means at least three of its statements were each failed before that.
            if (seen < n) {
                QVERIFY2(r.ok, qPrintable(u"%1 after %2 statements: %3"_s.arg(QString::fromUtf8(what)).arg(seen).arg(r.message)));
                QVERIFY2(n > 3, what); // it has statements at all
                return;
            }
            // The fault fired, so the result must fail with the Error icon and carry the injected
            // text. Its message must start with an allowed prefix and a blank line. It must leave
            // no change and no open transaction.
            QVERIFY2(!r.ok, qPrintable(u"%1: statement %2 failed and was reported done"_s.arg(QString::fromUtf8(what)).arg(n)));
            QCOMPARE(r.icon, MoveLogic::Result::Icon::Error);
            QVERIFY2(r.message.contains(QString::fromUtf8(kInjected)), qPrintable(r.message));
            QVERIFY2(std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString &p) { return r.message.startsWith(p + u"\r\n\r\n"_s); }),
                     qPrintable(u"%1 at %2: %3"_s.arg(QString::fromUtf8(what)).arg(n).arg(r.message)));
            QVERIFY2(ledgerState(c) == before, qPrintable(u"%1: statement %2 failed and left a change"_s.arg(QString::fromUtf8(what)).arg(n)));
            QVERIFY(!c.inTransaction());
        }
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
    void init() { prepare(); }

    void release()
    {
        // These three candidates were left unreleased by prepare.
        const auto rows = ticked(c, Side::Release, {kSaleOther, kExchangeLine, kSubLine});
        QCOMPARE(rows.size(), 3);
        everyStatement("release", [&] { return MoveLogic::run(c, Side::Release, rows, options()); }, {u"등록 실패"_s, u"실패"_s});
    }
    void requestToHeadOffice()
    {
        const auto rows = ticked(c, Side::Release, {kSaleOther});
        MoveLogic::Options o = options();
        o.toHeadOffice = true;
        everyStatement("request", [&] { return MoveLogic::run(c, Side::Release, rows, o); }, {u"등록 실패"_s, u"실패"_s});
    }
    void returnOfLinesAndParts()
    {
        const auto rows = ticked(c, Side::Return, {u"C2612130001001"_s});
        everyStatement("return", [&] { return MoveLogic::run(c, Side::Return, rows, options(u"07"_s)); }, {u"등록 실패"_s, u"실패"_s});
        const auto parts = ticked(c, Side::Return, {Procedures::partKey(u"C2612130001"_s, 2, 1)}, true);
        QCOMPARE(parts.size(), 1);
        MoveLogic::Options o = options(u"06"_s);
        o.setParts = true;
        everyStatement("part return", [&] { return MoveLogic::run(c, Side::Return, parts, o); }, {u"등록 실패"_s, u"실패"_s});
    }
    void rewrites()
    {
        // The same `d` is saved on every pass; that holds only because each failed pass must leave
        // the document unchanged.
        MoveEdit::Doc d = MoveEdit::load(c, Side::Release, u"C2612130001"_s);
        d.header[u"E_ACCNO"_s] = u"50000"_s;
        d.header[u"E_ACCNAME"_s] = u"소비자"_s;
        d.lines[1].qty = 2;
        MoveEdit::Line extra = MoveEdit::newLine(Side::Release, d.lines, u"B"_s, u"3"_s);
        QVERIFY(MoveEdit::loadProduct(c, extra, u"10002"_s, u"3"_s));
        extra.qty = -1;
        d.lines << extra;
        everyStatement("release rewrite", [&] { return MoveEdit::save(c, Side::Release, d, u"10001"_s); }, {u"실패"_s, u"수정 실패"_s});
        // The return made in prepare is rewritten with its first line changed to grade B.
        MoveEdit::Doc back = MoveEdit::load(c, Side::Return, u"B2612130001"_s);
        back.header[u"F_ACCNO"_s] = u"50000"_s;
        back.header[u"F_ACCNAME"_s] = u"소비자"_s;
        back.lines[0].grade = u"B"_s;
        everyStatement("return rewrite", [&] { return MoveEdit::save(c, Side::Return, back, u"10001"_s); }, {u"실패"_s, u"수정 실패"_s});
    }
    void deletes()
    {
        // By the time the release delete runs, the return against it has already been deleted.
        everyStatement("return delete", [&] { return MoveLogic::remove(c, Side::Return, {{u"B2612130001"_s, false}}); }, {u"실패"_s});
        everyStatement("release delete", [&] { return MoveLogic::remove(c, Side::Release, {{u"C2612130001"_s, false}}); }, {u"실패"_s});
    }

    void adjustments()
    {
        prepareStock();
        // The number is previewed before any attempt, so the successful save can be checked
        // against it.
        const QString next = AdjustLogic::previewNumber(c, u"20261212"_s);
        const AdjustLogic::Doc fresh = adjustment();
        everyStatement("new adjustment", [&] { return AdjustLogic::save(c, fresh, true, u"10001"_s); }, {u"등록 실패"_s, u"실패"_s});
        // the failed saves gave their numbers back: the one that went through took the next
        QCOMPARE(c.scalar(u"SELECT MAX(M_ONO) FROM TMODIFY"_s).toString().trimmed(), next);
        AdjustLogic::Doc d = AdjustLogic::load(c, next);
        d.lines[0].qty = -4;
        MoveEdit::reprice(d.lines[0]);
        d.header[u"M_VIRTUAL"_s] = u"Y"_s;
        everyStatement("adjustment rewrite", [&] { return AdjustLogic::save(c, d, false, u"20002"_s); }, {u"수정 실패"_s, u"실패"_s});
        everyStatement("adjustment lines deleted", [&] { return AdjustLogic::remove(c, {{next, 2}, {next, 1}}); }, {u"실패"_s});
    }
    void receipts()
    {
        prepareStock();
        // After prepareStock the unreceived remainder leaves two pending lines.
        const auto rows = pending();
        QCOMPARE(rows.size(), 2);
        everyStatement("receipt", [&] { return ReceivingLogic::receive(c, rows, u"20261213"_s, u"상자 파손"_s, u"10001"_s); }, {u"등록 실패"_s, u"실패"_s});
        // Receipt lines are gathered after the successful receipt, so they include the earlier
        // receipt's lines too; numbers are trimmed before use.
        const QList<QVariantMap> lines = c.rows(u"SELECT J_ONO, J_SERIALNO FROM TJIPGO ORDER BY J_ONO, J_SERIALNO"_s);
        QList<ReceivingLogic::LineRef> refs;
        for (const QVariantMap &l : lines)
            refs << ReceivingLogic::LineRef{l.value(u"J_ONO"_s).toString().trimmed(), l.value(u"J_SERIALNO"_s).toInt()};
        QVERIFY(refs.size() >= 3);
        everyStatement("receipt lines deleted", [&] { return ReceivingLogic::remove(c, refs); }, {u"실패"_s});
    }

    void serverGoneMidReceiptAndAdjustment()
    {
        if (TestDb::engine() != QLatin1String("postgres"))
            QSKIP("the server ends connections on PostgreSQL");
        prepareStock();
        // Each pass kills the connection at the first statement starting with the given text: the
        // receipt for TJIPGO, the new adjustment for TMODIFY.
        for (const char *at : {"INSERT INTO TJIPGO", "INSERT INTO TMODIFY"}) {
            // A second connection does the killing, since the workstation's own connection is the
            // one being ended.
            Connection killer = db->open(u"killer"_s);
            const QString before = ledgerState(c);
            bool killed = false;
            MoveLogic::Result r;
            {
                FaultAt fault(-1, [&](const QString &sql) {
                    // `killed` is set before the pid query runs on `c`, so that query passing
                    // through this hook again does not re-enter.
                    if (!killed && sql.startsWith(QString::fromUtf8(at))) {
                        killed = true;
                        // the server connection the transaction runs on (through a pooler,
                        // whichever the pooler gave it)
                        const QVariant pid = c.scalar(u"SELECT pg_backend_pid()"_s);
                        killer.exec(u"SELECT pg_terminate_backend(:P)"_s, {{u":P"_s, pid}});
                        // The pause lets the termination take effect before the traced statement
                        // goes on.
                        QThread::msleep(200);
                    }
                });
                // pending() and adjustment() run while the tracer is installed, but none of their
                // statements starts with INSERT.
                r = QLatin1String(at).contains(QLatin1String("TJIPGO")) ? ReceivingLogic::receive(c, pending(), u"20261213"_s, {}, u"10001"_s)
                                                                       : AdjustLogic::save(c, adjustment(), true, u"10001"_s);
            }
            QVERIFY(killed);
            QVERIFY(!r.ok);
            QVERIFY2(r.message.contains(u"실패\r\n\r\n"_s), qPrintable(r.message));
            // Reconnects only if the connection was actually lost, then compares the state from a
            // live session.
            if (c.lost())
                c.reconnect();
            QCOMPARE(ledgerState(c), before);
            killer.close();
        }
    }

    void serverGoneMidProcedure()
    {
        if (TestDb::engine() != QLatin1String("postgres"))
            QSKIP("the server ends connections on PostgreSQL");
        Connection killer = db->open(u"killer"_s);
        // The two candidates prepare left unreleased; the kill comes at the procedure's first
        // TCHULGOD insert.
        const auto rows = ticked(c, Side::Release, {kSaleOther, kSubLine});
        QCOMPARE(rows.size(), 2);
        const QString before = ledgerState(c);
        bool killed = false;
        MoveLogic::Result r;
        {
            // the server ends the workstation's connection as the procedure writes its first line
            FaultAt fault(-1, [&](const QString &sql) {
                if (!killed && sql.startsWith(u"INSERT INTO TCHULGOD "_s)) {
                    killed = true;
                    // the server connection the transaction runs on (through a pooler,
                    // whichever the pooler gave it)
                    const QVariant pid = c.scalar(u"SELECT pg_backend_pid()"_s);
                    killer.exec(u"SELECT pg_terminate_backend(:P)"_s, {{u":P"_s, pid}});
                    QThread::msleep(200);
                }
            });
            r = MoveLogic::run(c, Side::Release, rows, options());
        }
        QVERIFY(killed);
        QVERIFY(!r.ok);
        // Unlike the receipt and adjustment case, the message must start with the failure heading,
        // not just contain it.
        QVERIFY2(r.message.startsWith(u"실패\r\n\r\n"_s), qPrintable(r.message));
        // the connection comes back for the next work
        if (c.lost())
            c.reconnect();
        QCOMPARE(ledgerState(c), before);
        killer.close();
    }
};

// Runs without a GUI application.
QTEST_GUILESS_MAIN(TestMoveFaults)
#include "tst_movefaults.moc"
