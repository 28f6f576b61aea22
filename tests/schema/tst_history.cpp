// The change history: what a save of a member, a sale and a price leaves
// behind, masked where it must be, gone with a failed save, and a save
// that cannot write it fails.
#include "admin/historylogic.h"
#include "core/appcontext.h"
#include "core/history.h"
#include "members/memberlogic.h"
#include "products/supplypricelogic.h"
#include "sales/salelogic.h"
#include "schema/schema.h"
#include "testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace SaleLogic;

namespace {

struct Row
{
    QString uid, dno, center, ip, table, key, action, txn;
    QList<History::Change> changes;
    const History::Change *change(const QString &column) const
    {
        for (const History::Change &c : changes)
            if (c.column == column)
                return &c;
        return nullptr;
    }
};

QList<Row> rowsAfter(const Connection &c, qint64 seq, const QString &table = {})
{
    QList<Row> out;
    QSqlQuery q = c.exec(u"SELECT A_UID, A_DNO, A_CENTER, A_IP, A_TABLE, A_KEY, A_ACTION, A_TXN, A_CHANGES FROM AUDIT_LOG "
                         "WHERE A_SEQ > :S AND (:T = '' OR A_TABLE = :T) ORDER BY A_SEQ"_s,
                         {{u":S"_s, seq}, {u":T"_s, table}});
    while (q.next())
        out << Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                   q.value(5).toString(), q.value(6).toString(), q.value(7).toString(), History::parse(q.value(8).toString())};
    return out;
}

qint64 lastSeq(const Connection &c) { return c.scalar(u"SELECT COALESCE(MAX(A_SEQ), 0) FROM AUDIT_LOG"_s).toLongLong(); }

const Row *find(const QList<Row> &rows, const QString &table, const QString &action, const QString &key = {})
{
    for (const Row &r : rows)
        if (r.table == table && r.action == action && (key.isEmpty() || r.key == key))
            return &r;
    return nullptr;
}

// A new sale of member 10001 at center 0001: two products, paid in cash and by card.
Sale newSale(const Connection &c)
{
    Sale sale;
    Record &h = sale.header;
    h.insert(u"O_DNO"_s, u"10001"_s);
    h.insert(u"O_DNAME"_s, u"김하늘"_s);
    h.insert(u"O_CENCODE"_s, u"0001"_s);
    h.insert(u"O_CENNAME"_s, u"강남센터"_s);
    h.insert(u"O_DATE"_s, u"2026/12/01"_s);
    h.insert(u"O_JUNGDATE"_s, u"2026/12/02"_s);
    h.insert(u"O_RDATE"_s, u"2026/12/03"_s);
    h.insert(u"O_OFF"_s, u"0"_s);
    h.insert(u"O_SELLGUBUN"_s, u"1"_s);
    h.insert(u"O_ACCCHECK"_s, u"1"_s);
    h.insert(u"O_PAYGUBUN"_s, u"1"_s);
    Line a = lineFromProduct(c, u"10001"_s, u"1"_s);
    a.serial = 1;
    a.qty = 2;
    Line b = lineFromProduct(c, u"10004"_s, u"1"_s);
    b.serial = 2;
    b.qty = 1;
    b.type1 = u"01RD"_s;
    sale.lines = {a, b};
    const Totals t = totals(sale);
    Payment cash;
    cash.type = u"1"_s;
    cash.amount = 50000;
    cash.date = u"2026/12/01"_s;
    Payment card;
    card.type = u"3"_s;
    card.amount = t.rest - 50000;
    card.date = u"2026/12/01"_s;
    card.cardCode = u"01"_s;
    card.cardNo = u"9410-1234-5678-4321"_s;
    sale.payments = {cash, card};
    return sale;
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    QString m_sale; // saved by saleChange()

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        actAsCenterHead();
        AppContext().UserId = u"center01"_s;
        AppContext().LocalIp = u"10.1.2.3"_s;
    }
    void cleanupTestCase()
    {
        Db::main().close();
        db.reset();
    }

    // The demo data is loaded, not typed: its rows leave no history; the
    // changes made after it (a member, a sale, a price and its correction) do.
    void demoData()
    {
        const QList<Row> rows = rowsAfter(Db::main(), 0);
        QStringList seen;
        for (const Row &r : rows)
            seen << r.table + u" "_s + r.action + u" "_s + r.uid;
        QCOMPARE(seen, (QStringList{u"DISTRIBU U center01"_s, u"SSOMT U center01"_s, u"SSMOT_PRICE U admin"_s, u"SSMOT_PRICE U admin"_s}));
    }

    // A member's changed telephone, resident number and account: who, from
    // where, old and new, the numbers kept with only their last four
    // characters, the password hash never; unchanged columns not listed.
    void memberChange()
    {
        Connection &c = Db::main();
        const qint64 seq = lastSeq(c);
        Record m = MemberLogic::load(c, u"10010"_s);
        QVERIFY(!m.isEmpty());
        const QString oldHp = text(m, u"D_HP"_s);
        m.insert(u"D_HP"_s, u"010-5555-0001"_s);
        m.insert(u"D_IDNO"_s, u"901203-1234567"_s);
        m.insert(u"B_IDNO"_s, u"110-222-333444"_s);
        inTransaction(c, [&] { MemberLogic::save(c, m, DialogMode::Modify, u"10001"_s); });
        c.exec(u"UPDATE DISTRIBU SET D_PASS = 'hash-one' WHERE D_NO = '10010'"_s);

        const QList<Row> rows = rowsAfter(c, seq, u"DISTRIBU"_s);
        const Row *r = find(rows, u"DISTRIBU"_s, u"U"_s, u"10010"_s);
        QVERIFY(r);
        QCOMPARE(r->uid, u"center01"_s);
        QCOMPARE(r->dno, u"10001"_s);
        QCOMPARE(r->center, u"0001"_s);
        QCOMPARE(r->ip, u"10.1.2.3"_s);
        const History::Change *hp = r->change(u"D_HP"_s);
        QVERIFY(hp);
        QCOMPARE(hp->oldValue, oldHp);
        QCOMPARE(hp->newValue, u"010-5555-0001"_s);
        QCOMPARE(r->change(u"D_IDNO"_s)->newValue, u"**********4567"_s);
        QCOMPARE(r->change(u"B_IDNO"_s)->newValue, u"**********3444"_s);
        QVERIFY(!r->change(u"D_NAME_H"_s));
        QVERIFY(!r->change(u"D_CENTER"_s));
        // the password's change is told, its hash is not
        const Row &pass = rows.last();
        QCOMPARE(pass.changes.size(), 1);
        QCOMPARE(pass.changes.first().column, u"D_PASS"_s);
        QCOMPARE(pass.changes.first().newValue, u"********"_s);
        const QString all = c.scalar(u"SELECT COUNT(*) FROM AUDIT_LOG WHERE A_CHANGES LIKE '%1234567%' OR A_CHANGES LIKE '%333444%' "
                                     "OR A_CHANGES LIKE '%hash-one%'"_s)
                                .toString();
        QCOMPARE(all, u"0"_s);
    }

    // A sale saved new and then changed: its header, lines and payments are
    // registered in one transaction; the change of a quantity shows the
    // header's amount before and after; the card number is masked.
    void saleChange()
    {
        Connection &c = Db::main();
        qint64 seq = lastSeq(c);
        Sale sale = newSale(c);
        const double before = totals(sale).amount;
        const QString ono = inTransaction(c, [&] { return save(c, sale, DialogMode::New, u"10001"_s); });
        m_sale = ono;
        QList<Row> rows = rowsAfter(c, seq);
        QVERIFY(find(rows, u"SSOMT"_s, u"I"_s, ono));
        QVERIFY(find(rows, u"SSODT"_s, u"I"_s, ono + u"-1"_s));
        QVERIFY(find(rows, u"SSODT"_s, u"I"_s, ono + u"-2"_s));
        const Row *card = find(rows, u"SSOCT"_s, u"I"_s, ono + u"-2"_s);
        QVERIFY(card);
        QCOMPARE(card->change(u"C_CARDNO"_s)->newValue, u"***************4321"_s);
        QSet<QString> txns;
        for (const Row &r : rows)
            if (r.key.startsWith(ono))
                txns.insert(r.txn);
        QCOMPARE(txns.size(), 1);

        seq = lastSeq(c);
        Sale loaded = load(c, ono);
        loaded.lines[0].qty = 5;
        loaded.payments[0].amount += totals(loaded).rest;
        const double after = totals(loaded).amount;
        QVERIFY(after != before);
        inTransaction(c, [&] { save(c, loaded, DialogMode::Modify, u"10001"_s); });
        rows = rowsAfter(c, seq);
        const Row *h = find(rows, u"SSOMT"_s, u"U"_s, ono);
        QVERIFY(h);
        const History::Change *amount = h->change(u"O_AMOUNT"_s);
        QVERIFY(amount);
        QCOMPARE(History::shown(amount->oldValue).toDouble(), before);
        QCOMPARE(History::shown(amount->newValue).toDouble(), after);
        QVERIFY(!h->change(u"O_DNO"_s));
        // lines written again as they were leave nothing; the changed one
        // shows its quantity before and after
        QVERIFY(!find(rows, u"SSODT"_s, u"D"_s, ono + u"-2"_s));
        QVERIFY(!find(rows, u"SSODT"_s, u"I"_s, ono + u"-2"_s));
        QCOMPARE(find(rows, u"SSODT"_s, u"D"_s, ono + u"-1"_s)->change(u"D_QTY"_s)->oldValue, u"2"_s);
        QCOMPARE(find(rows, u"SSODT"_s, u"I"_s, ono + u"-1"_s)->change(u"D_QTY"_s)->newValue, u"5"_s);
        QVERIFY(!find(rows, u"SSOCT"_s, u"D"_s, ono + u"-2"_s));
    }

    // A center's price: registered, then replaced with its old and new value.
    void priceChange()
    {
        Connection &c = Db::main();
        const qint64 seq = lastSeq(c);
        QList<SupplyPriceLogic::PriceRow> rows = SupplyPriceLogic::load(c, u"0002"_s);
        QVERIFY(!rows.isEmpty());
        SupplyPriceLogic::setPrice(rows[0], 3, 12345);
        inTransaction(c, [&] { SupplyPriceLogic::save(c, u"0002"_s, rows); });
        SupplyPriceLogic::setPrice(rows[0], 3, 23456);
        inTransaction(c, [&] { SupplyPriceLogic::save(c, u"0002"_s, rows); });
        const QString key = rows[0].code + u"-0002"_s;
        const QList<Row> trail = rowsAfter(c, seq, u"SSMOT_PRICE"_s);
        QStringList seen;
        for (const Row &r : trail)
            if (r.key == key)
                seen << r.action + u":"_s + History::shown(r.change(u"P_PRICE3"_s) ? (r.action == u"D"_s ? r.change(u"P_PRICE3"_s)->oldValue
                                                                                                     : r.change(u"P_PRICE3"_s)->newValue)
                                                                                : QString());
        // each save replaces the center's rows: the demo's own price (25,000)
        // went first, then the first save's
        QCOMPARE(seen.join(u", "_s), u"D:25000, I:12345, D:12345, I:23456"_s);
    }

    // A save that fails leaves no history; a history that cannot be written
    // fails the save and leaves the row as it was.
    void failures()
    {
        Connection &c = Db::main();
        qint64 seq = lastSeq(c);
        {
            FaultTrigger fault(c, u"INSERT"_s, u"SSOCT"_s);
            QVERIFY_THROWS_EXCEPTION(std::exception, inTransaction(c, [&] { save(c, newSale(c), DialogMode::New, u"10001"_s); }));
        }
        QCOMPARE(lastSeq(c), seq);

        Record m = MemberLogic::load(c, u"10011"_s);
        const QString hp = text(m, u"D_HP"_s);
        m.insert(u"D_HP"_s, u"010-9999-9999"_s);
        {
            FaultTrigger fault(c, u"INSERT"_s, u"AUDIT_LOG"_s);
            QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] { MemberLogic::save(c, m, DialogMode::Modify, u"10001"_s); }));
            // a write outside a transaction too
            QVERIFY_THROWS_EXCEPTION(DbError, c.exec(u"UPDATE DISTRIBU SET D_HP = '1' WHERE D_NO = '10011'"_s));
        }
        QCOMPARE(text(MemberLogic::load(c, u"10011"_s), u"D_HP"_s), hp);
        QCOMPARE(lastSeq(c), seq);
    }

    // Every way of writing is kept: a statement outside a transaction, a
    // tool that names itself; an update that changes nothing is no change;
    // loading leaves nothing.
    void waysOfWriting()
    {
        Connection &c = Db::main();
        qint64 seq = lastSeq(c);
        c.exec(u"UPDATE DISTRIBU SET D_REM = :R WHERE D_NO = '10012'"_s, {{u":R"_s, u"첫 메모"_s}});
        QList<Row> rows = rowsAfter(c, seq);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].uid, u"center01"_s);
        QCOMPARE(rows[0].change(u"D_REM"_s)->newValue, u"첫 메모"_s);

        seq = lastSeq(c);
        c.exec(u"UPDATE DISTRIBU SET D_REM = :R WHERE D_NO = '10012'"_s, {{u":R"_s, u"첫 메모"_s}});
        QCOMPARE(rowsAfter(c, seq).size(), 0);

        // NULL and empty text are told apart
        c.exec(u"UPDATE DISTRIBU SET D_REM = NULL WHERE D_NO = '10012'"_s);
        c.exec(u"UPDATE DISTRIBU SET D_REM = '' WHERE D_NO = '10012'"_s);
        rows = rowsAfter(c, seq);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].change(u"D_REM"_s)->hadOld && !rows[0].change(u"D_REM"_s)->hasNew);
        QVERIFY(!rows[1].change(u"D_REM"_s)->hadOld && rows[1].change(u"D_REM"_s)->hasNew);
        QCOMPARE(rows[1].change(u"D_REM"_s)->newValue, QString());

        Connection other = db->open(u"tool"_s);
        other.setActor({u"nuri-admin"_s, {}, {}, {}, u"server-1"_s});
        seq = lastSeq(c);
        inTransaction(other, [&] { other.exec(u"DELETE FROM SSMOT_PRICE WHERE P_CENTER = '0002'"_s); });
        rows = rowsAfter(c, seq);
        QVERIFY(!rows.isEmpty());
        for (const Row &r : rows) {
            QCOMPARE(r.uid, u"nuri-admin"_s);
            QCOMPARE(r.action, u"D"_s);
        }
        {
            const LoadingRows loading(other);
            seq = lastSeq(c);
            inTransaction(other, [&] { other.exec(u"UPDATE DISTRIBU SET D_REM = 'x' WHERE D_NO = '10012'"_s); });
            QCOMPARE(lastSeq(c), seq);
        }
        other.close();
    }

    // A write that does not go through the program's transactions: on the
    // server it is still recorded, under the database user; on the embedded
    // file it is refused, the row unchanged.
    void writersOutsideTheProgram()
    {
        Connection &c = Db::main();
        const qint64 seq = lastSeq(c);
        QSqlQuery raw(c.db());
        const bool ran = raw.exec(u"UPDATE DISTRIBU SET D_REM = 'raw' WHERE D_NO = '10013'"_s);
        const QList<Row> rows = rowsAfter(c, seq);
        if (c.dialect().isPostgres()) {
            QVERIFY(ran);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].uid, c.scalar(u"SELECT session_user"_s).toString());
        } else {
            QVERIFY(!ran);
            QVERIFY(rows.isEmpty());
            QVERIFY(c.scalar(u"SELECT D_REM FROM DISTRIBU WHERE D_NO = '10013'"_s).toString() != u"raw"_s);
        }
    }

    // The history's list: by key's beginning (a sale's lines with it), by
    // user, by table; a center user sees what its own center changed.
    void search()
    {
        Connection &c = Db::main();
        const QString ono = m_sale;
        QVERIFY(!ono.isEmpty());
        auto count = [&](const CriteriaValues &v, const UserScope &scope) {
            const Statement s = HistoryLogic::searchSpec().build(v, c.dialect(), scope);
            return c.rows(s.sql, s.params).size();
        };
        const CriteriaValues today{{u"edt_Date1"_s, QDate::currentDate().toString(u"yyyyMMdd"_s)},
                                   {u"edt_Date2"_s, QDate::currentDate().toString(u"yyyyMMdd"_s)}};
        CriteriaValues v = today;
        v.insert(u"edt_Key"_s, ono);
        const int ofSale = count(v, {});
        QVERIFY(ofSale >= 4); // header, lines, payments
        v.insert(u"cb_Table"_s, u"SSOMT"_s);
        QCOMPARE(count(v, {}), 2); // registered, changed
        CriteriaValues byUser = today;
        byUser.insert(u"edt_User"_s, u"nuri-admin"_s);
        QVERIFY(count(byUser, {}) > 0);
        QCOMPARE(count(byUser, UserScope{u"0001"_s, {}}), 0);
        CriteriaValues yesterday{{u"edt_Date1"_s, QDate::currentDate().addDays(-1).toString(u"yyyyMMdd"_s)},
                                 {u"edt_Date2"_s, QDate::currentDate().addDays(-1).toString(u"yyyyMMdd"_s)}};
        QCOMPARE(count(yesterday, {}), 0);
        const QList<QVariantMap> first = c.rows(HistoryLogic::searchSpec().build(today, c.dialect(), {}).sql,
                                                HistoryLogic::searchSpec().build(today, c.dialect(), {}).params);
        QVERIFY(!first.isEmpty());
        QCOMPARE(first.first().value(u"A_TITLE"_s).toString().isEmpty(), false);
    }

    // The text of the changes as the grid and the sheet show it.
    void summaryText_data()
    {
        QTest::addColumn<QString>("packed");
        QTest::addColumn<QString>("shown");
        const QChar us(0x1f), rs(0x1e);
        QTest::newRow("changed") << u"O_AMOUNT"_s + us + u"=1000.0"_s + us + u"=1500.0"_s + rs << u"O_AMOUNT: 1000 → 1500"_s;
        QTest::newRow("registered") << u"D_NO"_s + us + us + u"=10001"_s + rs + u"D_REM"_s + us + us + u"="_s + rs
                                    << u"D_NO: → 10001; D_REM: → "_s;
        QTest::newRow("deleted") << u"P_PRICE3"_s + us + u"=0.5"_s + us + rs << u"P_PRICE3: 0.5 →"_s;
        QTest::newRow("to nothing") << u"D_REM"_s + us + u"=a;b"_s + us + rs << u"D_REM: a;b →"_s;
        QTest::newRow("broken") << u"D_REM"_s + us + u"=a"_s + rs << QString();
    }
    void summaryText()
    {
        QFETCH(QString, packed);
        QFETCH(QString, shown);
        QCOMPARE(History::summary(packed), shown);
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
