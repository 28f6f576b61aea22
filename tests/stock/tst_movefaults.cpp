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

const char *kInjected = "injected fault";

// Every statement of every connection passes here; the `failAt`-th fails.
struct FaultAt
{
    int failAt, seen = 0;
    std::function<void(const QString &)> before;
    explicit FaultAt(int n, std::function<void(const QString &)> hook = {}) : failAt(n), before(std::move(hook))
    {
        Connection::setTracer([this](const QString &sql, const Params &) {
            if (before)
                before(sql);
            if (++seen == failAt)
                throw DbError(s(kInjected), sql);
        });
    }
    ~FaultAt() { Connection::setTracer({}); }
};

MoveLogic::Options options(const QString &kind = {})
{
    MoveLogic::Options o;
    o.date = s("20261213");
    o.parcelTerms = s("P");
    o.user = s("10001");
    o.center = s("0001");
    o.kind = kind;
    return o;
}

QList<MoveLogic::Ticked> ticked(const Connection &c, Side side, const QStringList &keys, bool parts = false, int qty = 1)
{
    RowsModel m;
    m.load(c, MoveLogic::candidates(side,
                                    {{s("edt_SDate1"), s("20200101")}, {s("edt_SDate2"), s("20991231")}, {s("chk_Sale"), s("Y")},
                                     {s("chk_Exchange"), s("Y")}, {s("chk_Subst"), s("Y")}, {s("chk_SetSplit"), parts ? s("Y") : s("")}},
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
        seed(c);
        QVERIFY(MoveLogic::run(c, Side::Release, ticked(c, Side::Release, {kSaleLine, kSaleSet}, false, 3), options()).ok);
        QVERIFY(MoveLogic::run(c, Side::Return, ticked(c, Side::Return, {s("C2612130001001")}), options(s("05"))).ok);
    }

    // Head office's shipment received in part, and an adjustment.
    void prepareStock()
    {
        ship(c, s("H2612010001"), 1, s("10001"), 10);
        ship(c, s("H2612010001"), 2, s("10002"), 4, s("B"));
        QVERIFY(ReceivingLogic::receive(c, pending(), s("20261212"), {}, s("10001")).ok);
        c.exec(s("DELETE FROM TMODIFY"));
        QVERIFY(AdjustLogic::save(c, adjustment(), true, s("10001")).ok);
    }
    QList<ReceivingLogic::Ticked> pending(qint64 qty = 1)
    {
        const Statement st = ReceivingLogic::pending({{s("edt_SDate1"), s("20200101")}, {s("edt_SDate2"), s("20991231")}}, c.dialect(), {});
        QList<ReceivingLogic::Ticked> rows;
        for (QVariantMap v : c.rows(st.sql, st.params)) {
            v[s("IN_QTY")] = qty;
            rows << ReceivingLogic::Ticked{int(rows.size()), v};
        }
        return rows;
    }
    AdjustLogic::Doc adjustment()
    {
        AdjustLogic::Doc d;
        d.header = {{s("M_ONO"), QString()}, {s("M_DATE"), s("2026/12/12")}, {s("M_CENTER"), s("0001")}, {s("M_GUBUN"), s("02")},
                    {s("M_REASON"), s("01")}, {s("M_VIRTUAL"), QString()}, {s("M_RMK"), s("파손")}};
        for (const auto &[code, qty, bad] : {std::tuple{"10001", 3, false}, std::tuple{"10002", -2, true}}) {
            AdjustLogic::Line l = AdjustLogic::newLine(d.lines);
            MoveEdit::loadProduct(c, l, s(code), s("2"));
            l.qty = qty;
            l.typed = true;
            l.grade = bad ? s("B") : QString();
            MoveEdit::reprice(l);
            d.lines << l;
        }
        return d;
    }

    // Runs `act` failing at its 1st, 2nd, ... statement until it gets
    // through; each failure must leave everything as it was and say so.
    void everyStatement(const char *what, const std::function<MoveLogic::Result()> &act, const QStringList &prefixes)
    {
        for (int n = 1;; ++n) {
            QVERIFY2(n < 400, what);
            const QString before = ledgerState(c);
            MoveLogic::Result r;
            int seen = 0;
            {
                FaultAt fault(n);
                r = act();
                seen = fault.seen;
            }
            if (seen < n) {
                QVERIFY2(r.ok, qPrintable(s("%1 after %2 statements: %3").arg(s(what)).arg(seen).arg(r.message)));
                QVERIFY2(n > 3, what); // it has statements at all
                return;
            }
            QVERIFY2(!r.ok, qPrintable(s("%1: statement %2 failed and was reported done").arg(s(what)).arg(n)));
            QCOMPARE(r.icon, MoveLogic::Result::Icon::Error);
            QVERIFY2(r.message.contains(s(kInjected)), qPrintable(r.message));
            QVERIFY2(std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString &p) { return r.message.startsWith(p + s("\r\n\r\n")); }),
                     qPrintable(s("%1 at %2: %3").arg(s(what)).arg(n).arg(r.message)));
            QVERIFY2(ledgerState(c) == before, qPrintable(s("%1: statement %2 failed and left a change").arg(s(what)).arg(n)));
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
        const auto rows = ticked(c, Side::Release, {kSaleOther, kExchangeLine, kSubLine});
        QCOMPARE(rows.size(), 3);
        everyStatement("release", [&] { return MoveLogic::run(c, Side::Release, rows, options()); }, {s("등록 실패"), s("실패")});
    }
    void requestToHeadOffice()
    {
        const auto rows = ticked(c, Side::Release, {kSaleOther});
        MoveLogic::Options o = options();
        o.toHeadOffice = true;
        everyStatement("request", [&] { return MoveLogic::run(c, Side::Release, rows, o); }, {s("등록 실패"), s("실패")});
    }
    void returnOfLinesAndParts()
    {
        const auto rows = ticked(c, Side::Return, {s("C2612130001001")});
        everyStatement("return", [&] { return MoveLogic::run(c, Side::Return, rows, options(s("07"))); }, {s("등록 실패"), s("실패")});
        const auto parts = ticked(c, Side::Return, {Procedures::partKey(s("C2612130001"), 2, 1)}, true);
        QCOMPARE(parts.size(), 1);
        MoveLogic::Options o = options(s("06"));
        o.setParts = true;
        everyStatement("part return", [&] { return MoveLogic::run(c, Side::Return, parts, o); }, {s("등록 실패"), s("실패")});
    }
    void rewrites()
    {
        MoveEdit::Doc d = MoveEdit::load(c, Side::Release, s("C2612130001"));
        d.header[s("E_ACCNO")] = s("50000");
        d.header[s("E_ACCNAME")] = s("소비자");
        d.lines[1].qty = 2;
        MoveEdit::Line extra = MoveEdit::newLine(Side::Release, d.lines, s("B"), s("3"));
        QVERIFY(MoveEdit::loadProduct(c, extra, s("10002"), s("3")));
        extra.qty = -1;
        d.lines << extra;
        everyStatement("release rewrite", [&] { return MoveEdit::save(c, Side::Release, d, s("10001")); }, {s("실패"), s("수정 실패")});
        MoveEdit::Doc back = MoveEdit::load(c, Side::Return, s("B2612130001"));
        back.header[s("F_ACCNO")] = s("50000");
        back.header[s("F_ACCNAME")] = s("소비자");
        back.lines[0].grade = s("B");
        everyStatement("return rewrite", [&] { return MoveEdit::save(c, Side::Return, back, s("10001")); }, {s("실패"), s("수정 실패")});
    }
    void deletes()
    {
        everyStatement("return delete", [&] { return MoveLogic::remove(c, Side::Return, {{s("B2612130001"), false}}); }, {s("실패")});
        everyStatement("release delete", [&] { return MoveLogic::remove(c, Side::Release, {{s("C2612130001"), false}}); }, {s("실패")});
    }

    void adjustments()
    {
        prepareStock();
        const QString next = AdjustLogic::previewNumber(c, s("20261212"));
        const AdjustLogic::Doc fresh = adjustment();
        everyStatement("new adjustment", [&] { return AdjustLogic::save(c, fresh, true, s("10001")); }, {s("등록 실패"), s("실패")});
        // the failed saves gave their numbers back: the one that went through took the next
        QCOMPARE(c.scalar(s("SELECT MAX(M_ONO) FROM TMODIFY")).toString().trimmed(), next);
        AdjustLogic::Doc d = AdjustLogic::load(c, next);
        d.lines[0].qty = -4;
        MoveEdit::reprice(d.lines[0]);
        d.header[s("M_VIRTUAL")] = s("Y");
        everyStatement("adjustment rewrite", [&] { return AdjustLogic::save(c, d, false, s("20002")); }, {s("수정 실패"), s("실패")});
        everyStatement("adjustment lines deleted", [&] { return AdjustLogic::remove(c, {{next, 2}, {next, 1}}); }, {s("실패")});
    }
    void receipts()
    {
        prepareStock();
        const auto rows = pending();
        QCOMPARE(rows.size(), 2);
        everyStatement("receipt", [&] { return ReceivingLogic::receive(c, rows, s("20261213"), s("상자 파손"), s("10001")); }, {s("등록 실패"), s("실패")});
        const QList<QVariantMap> lines = c.rows(s("SELECT J_ONO, J_SERIALNO FROM TJIPGO ORDER BY J_ONO, J_SERIALNO"));
        QList<ReceivingLogic::LineRef> refs;
        for (const QVariantMap &l : lines)
            refs << ReceivingLogic::LineRef{l.value(s("J_ONO")).toString().trimmed(), l.value(s("J_SERIALNO")).toInt()};
        QVERIFY(refs.size() >= 3);
        everyStatement("receipt lines deleted", [&] { return ReceivingLogic::remove(c, refs); }, {s("실패")});
    }

    void serverGoneMidReceiptAndAdjustment()
    {
        if (TestDb::engine() != QLatin1String("postgres"))
            QSKIP("the server ends connections on PostgreSQL");
        prepareStock();
        for (const char *at : {"INSERT INTO TJIPGO", "INSERT INTO TMODIFY"}) {
            Connection killer = db->open(s("killer"));
            const QString before = ledgerState(c);
            const QVariant pid = c.scalar(s("SELECT pg_backend_pid()"));
            bool killed = false;
            MoveLogic::Result r;
            {
                FaultAt fault(-1, [&](const QString &sql) {
                    if (!killed && sql.startsWith(s(at))) {
                        killed = true;
                        killer.exec(s("SELECT pg_terminate_backend(:P)"), {{s(":P"), pid}});
                        QThread::msleep(200);
                    }
                });
                r = QLatin1String(at).contains(QLatin1String("TJIPGO")) ? ReceivingLogic::receive(c, pending(), s("20261213"), {}, s("10001"))
                                                                       : AdjustLogic::save(c, adjustment(), true, s("10001"));
            }
            QVERIFY(killed);
            QVERIFY(!r.ok);
            QVERIFY2(r.message.contains(s("실패\r\n\r\n")), qPrintable(r.message));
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
        Connection killer = db->open(s("killer"));
        const auto rows = ticked(c, Side::Release, {kSaleOther, kSubLine});
        QCOMPARE(rows.size(), 2);
        const QString before = ledgerState(c);
        const QVariant pid = c.scalar(s("SELECT pg_backend_pid()"));
        bool killed = false;
        MoveLogic::Result r;
        {
            // the server ends the workstation's connection as the procedure writes its first line
            FaultAt fault(-1, [&](const QString &sql) {
                if (!killed && sql.startsWith(s("INSERT INTO TCHULGOD "))) {
                    killed = true;
                    killer.exec(s("SELECT pg_terminate_backend(:P)"), {{s(":P"), pid}});
                    QThread::msleep(200);
                }
            });
            r = MoveLogic::run(c, Side::Release, rows, options());
        }
        QVERIFY(killed);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(s("실패\r\n\r\n")), qPrintable(r.message));
        // the connection comes back for the next work
        if (c.lost())
            c.reconnect();
        QCOMPARE(ledgerState(c), before);
        killer.close();
    }
};

QTEST_GUILESS_MAIN(TestMoveFaults)
#include "tst_movefaults.moc"
