// 회원(HM)집계 and 고객집계 against totals worked out here from the raw lines,
// on both date kinds: approved sales only, negative lines subtracting,
// everyone listed with zeros, counts that ignore the period, the criteria.
#include "core/appcontext.h"
#include "customers/partysummarylogic.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QtTest>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// One party's totals, either read from the statement or worked out by expected().
struct Row
{
    qint64 qty = 0;
    double amount = 0, pv = 0;
    int customers = 0, recommended = 0;
    bool operator==(const Row &o) const
    {
        // Amounts and PV are compared with qFuzzyCompare after adding 1, since qFuzzyCompare fails
        // for values at or near zero, and parties without sales have zero totals.
        return qty == o.qty && qFuzzyCompare(1 + amount, 1 + o.amount) && qFuzzyCompare(1 + pv, 1 + o.pv) && customers == o.customers
            && recommended == o.recommended;
    }
};
using Rows = std::map<QString, Row>;

// Every party of center 0001 with its approved lines in [from, to] by the date kind.
Rows expected(const Connection &c, PartySummary::Party party, const QString &dateKind, const QString &from, const QString &to)
{
    const bool members = party == PartySummary::Party::Member;
    Rows out;
    QSqlQuery p = c.exec(members ? u"SELECT D_NO FROM DISTRIBU WHERE D_GUBUN = '2' AND D_CENTER = '0001'"_s
                                 : u"SELECT D_NO FROM ACCOUNT WHERE D_CENTER = '0001'"_s);
    // Every party gets an entry first, so parties without sales are expected with zero totals.
    while (p.next())
        out[p.value(0).toString()];
    QSqlQuery q = c.exec(u"SELECT B.O_DATE, B.O_JUNGDATE, B.O_DNO, B.O_ACCNO, A.D_QTY, A.D_AMOUNT, A.D_PV, B.O_USE "
                           "FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO"_s);
    while (q.next()) {
        // Column 0 is O_DATE and column 1 O_JUNGDATE, chosen by the date kind.
        const QString date = q.value(dateKind == u"O_DATE"_s ? 0 : 1).toString();
        // Lines are matched to a party on O_DNO for members and on O_ACCNO for customers.
        const auto it = out.find(q.value(members ? 2 : 3).toString());
        // Skips lines of other parties, of headers whose O_USE is not 1, and outside the inclusive
        // range; dates compare as eight-digit text, so an empty from lets every date in, and from
        // after to keeps none.
        if (it == out.end() || q.value(7).toString() != u"1"_s || date < from || date > to)
            continue;
        const qint64 qty = q.value(4).toLongLong();
        it->second.qty += qty;
        it->second.amount += q.value(5).toDouble();
        // D_PV is multiplied by the quantity and D_AMOUNT is not: 3 units at 10 PV add 30, and -2
        // units take 20 off.
        it->second.pv += qty * q.value(6).toDouble();
    }
    // The customer and recommendation counts cover all rows, ignoring the period and the center.
    if (members)
        for (auto &[no, row] : out) {
            row.customers = c.scalar(u"SELECT COUNT(*) FROM ACCOUNT WHERE P_NO = :N"_s, {{u":N"_s, no}}).toInt();
            row.recommended = c.scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = :N"_s, {{u":N"_s, no}}).toInt();
        }
    return out;
}

Rows run(const Connection &c, PartySummary::Party party, const CriteriaValues &v, QStringList *order = nullptr)
{
    // The statement is built from the party, the criteria, the connection's SQL dialect and the
    // current user's scope.
    const Statement st = PartySummary::statement(party, v, c.dialect(), UserScope::current());
    QSqlQuery q = c.exec(st.sql, st.params);
    Rows got;
    while (q.next()) {
        // Column 0 is the party number and column 1 the text the second sort orders by; columns 2
        // to 4 are quantity, amount and PV, and 5 and 6 the member counts.
        Row &r = got[q.value(0).toString()];
        r.qty = q.value(2).toLongLong();
        r.amount = q.value(3).toDouble();
        r.pv = q.value(4).toDouble();
        if (party == PartySummary::Party::Member) {
            r.customers = q.value(5).toInt();
            r.recommended = q.value(6).toInt();
        }
        // order collects number|name in result order, for sorts().
        if (order)
            *order << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    }
    return got;
}
} // namespace

class TestPartySummaryLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        actAsCenterHead();
        Connection &c = Db::main();
        // a sale whose two dates differ, one with a negative line, one not approved
        const QString a = c.scalar(u"SELECT MIN(O_ONO) FROM SSOMT WHERE O_USE = '1' AND O_CENCODE = '0001'"_s).toString();
        c.exec(u"UPDATE SSOMT SET O_DATE = '20261101', O_JUNGDATE = '20261203' WHERE O_ONO = :O"_s, {{u":O"_s, a}});
        // Its first line becomes -2 units with a negative amount of twice the price.
        c.exec(u"UPDATE SSODT SET D_QTY = -2, D_AMOUNT = -2 * D_PRICE WHERE D_ONO = :O AND D_SERIALNO = 1"_s, {{u":O"_s, a}});
        const QString b = c.scalar(u"SELECT MAX(O_ONO) FROM SSOMT WHERE O_USE = '1' AND O_CENCODE = '0001'"_s).toString();
        // The highest approved sale is unapproved, so it must count in no total.
        c.exec(u"UPDATE SSOMT SET O_USE = '0' WHERE O_ONO = :O"_s, {{u":O"_s, b}});
    }
    void cleanupTestCase()
    {
        Db::main().close();
        db.reset();
    }

    void totals_data()
    {
        QTest::addColumn<int>("party");
        QTest::addColumn<QString>("dateKind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Two parties, two date kinds and four periods each make 16 rows.
        for (int p = 0; p < 2; ++p)
            for (const char *kind : {"O_JUNGDATE", "O_DATE"}) {
                const QString name = (p == 0 ? u"members, "_s : u"customers, "_s) + QString::fromUtf8(kind);
                QTest::newRow(qPrintable(name + u", a month"_s)) << p << QString::fromUtf8(kind) << u"20261112"_s << u"20261212"_s;
                QTest::newRow(qPrintable(name + u", one day"_s)) << p << QString::fromUtf8(kind) << u"20261203"_s << u"20261203"_s;
                // An empty start means no start; expected() gets the empty from, which every date
                // text is at or above.
                QTest::newRow(qPrintable(name + u", open start"_s)) << p << QString::fromUtf8(kind) << QString() << u"20261130"_s;
                // From after to must still list everyone, all with zero totals.
                QTest::newRow(qPrintable(name + u", from after to"_s)) << p << QString::fromUtf8(kind) << u"20261212"_s << u"20261101"_s;
            }
    }
    void totals()
    {
        QFETCH(int, party);
        QFETCH(QString, dateKind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const auto p = PartySummary::Party(party);
        Connection &c = Db::main();
        const CriteriaValues v{{u"cb_DateType"_s, dateKind}, {u"edt_SDate1"_s, from}, {u"edt_SDate2"_s, to}, {u"cb_Sort"_s, u"1"_s}};
        // An empty to is replaced by 99999999 for expected(), above every eight-digit date.
        const Rows want = expected(c, p, dateKind, from, to.isEmpty() ? u"99999999"_s : to);
        const Rows got = run(c, p, v);
        QCOMPARE(got.size(), want.size()); // everyone, zeros included
        for (const auto &[no, row] : want) {
            QVERIFY2(got.count(no), qPrintable(no));
            QVERIFY2(got.at(no) == row, qPrintable(no));
        }
    }

    // The outer criteria and the sorts; names found literally.
    void criteria_data()
    {
        QTest::addColumn<int>("party");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("where");
        QTest::newRow("member name anywhere") << 0 << u"edt_SName"_s << u"하"_s << u"D_GUBUN = '2' AND D_NAME_H LIKE '%하%'"_s;
        QTest::newRow("member number") << 0 << u"edt_SName1"_s << u"10001"_s << u"D_GUBUN = '2' AND D_NO = '10001'"_s;
        QTest::newRow("customer's member name anywhere") << 1 << u"edt_SName"_s << u"하"_s << u"P_NAME_H LIKE '%하%'"_s;
        QTest::newRow("customer's member number") << 1 << u"edt_SName1"_s << u"10001"_s << u"P_NO = '10001'"_s;
        // _ is LIKE's single-character wildcard; taken literally it matches no name.
        QTest::newRow("wildcard literally") << 0 << u"edt_SName"_s << u"_"_s << u"1 = 0"_s;
        // A quote-laden text is a literal name and finds nobody.
        QTest::newRow("quote") << 1 << u"edt_SName"_s << u"' OR '1'='1"_s << u"1 = 0"_s;
    }
    void criteria()
    {
        QFETCH(int, party);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, where);
        Connection &c = Db::main();
        // The period from 2026-11-01 to 2026-12-12, plus the criterion under test.
        const CriteriaValues v{{u"cb_DateType"_s, u"O_JUNGDATE"_s}, {u"edt_SDate1"_s, u"20261101"_s}, {u"edt_SDate2"_s, u"20261212"_s}, {key, value}};
        const Rows got = run(c, PartySummary::Party(party), v);
        const QString table = party == 0 ? u"DISTRIBU"_s : u"ACCOUNT"_s;
        // Every matching party is listed even without sales, so the row count must equal the plain
        // count.
        QCOMPARE(int(got.size()), c.scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE D_CENTER = '0001' AND "_s + where).toInt());
    }

    void sorts()
    {
        Connection &c = Db::main();
        for (const QString &sort : {u"1"_s, u"2"_s}) {
            QStringList order;
            // No period is given, only the sort.
            run(c, PartySummary::Party::Member, {{u"cb_Sort"_s, sort}}, &order);
            QVERIFY(order.size() > 2);
            for (int i = 1; i < order.size(); ++i) {
                const QStringList a = order.at(i - 1).split(QLatin1Char('|')), b = order.at(i).split(QLatin1Char('|'));
                // Sort 1 orders by number and sort 2 by the second column, both ascending as text.
                QVERIFY(sort == u"1"_s ? a.at(0) <= b.at(0) : a.at(1) <= b.at(1));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestPartySummaryLogic)
#include "tst_partysummarylogic.moc"

