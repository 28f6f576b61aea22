// MAKE_GRPAMT over small trees: depth, several legs, unapproved and
// out-of-period sales, negative lines, from after to, an empty or unknown
// member, and a cycle in the recommender data.
#include "core/appcontext.h"
#include "schema/schema.h"
#include "server/procedures.h"
#include "testdb.h"

#include <QtTest>
#include <array>
#include <map>

using namespace Qt::StringLiterals;

// Every test shares the one database and connection opened in initTestCase; each test opens a
// transaction and rolls it back, so the tree and sales of one test or data row never reach the
// next.
class TestGrpAmt : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // "no>parent" pairs; sales "no date use qty amount pv" (amount and pv per line)
    void load(const QStringList &tree, const QStringList &sales)
    {
        // The three tables are emptied inside the caller's transaction, so each data row sees only
        // its own tree and sales, and the rollback brings back whatever was there before.
        c.exec(u"DELETE FROM DISTRIBU"_s);
        c.exec(u"DELETE FROM SSOMT"_s);
        c.exec(u"DELETE FROM SSODT"_s);
        for (const QString &edge : tree) {
            // A root is written "M>", which splits into "M" and an empty part, so p.value(1) gives
            // the root an empty P_NO.
            const QStringList p = edge.split(QLatin1Char('>'));
            // Every member gets the name "이름" plus its number and the same center, so legs() can
            // check each returned row's name against its P_DNO and its center name against one
            // fixed text.
            c.exec(u"INSERT INTO DISTRIBU (D_NO, P_NO, D_GUBUN, D_NAME_H, D_JICCODE, D_JICNAME, D_CENTER, D_CENAME) "
                     "VALUES (:N, :P, '2', :H, '10', '회원', '0001', '강남센터')"_s,
                   {{u":N"_s, p.at(0)}, {u":P"_s, p.value(1)}, {u":H"_s, u"이름"_s + p.at(0)}});
        }
        int n = 0;
        for (const QString &sale : sales) {
            const QStringList f = sale.split(QLatin1Char(' '));
            // One order number per sale, zero-padded to four digits: the first sale is S0001.
            const QString ono = QStringLiteral("S%1").arg(++n, 4, 10, QLatin1Char('0'));
            // Both dates take the sale's date field; the third field goes to O_USE, which the data
            // rows set to 0 for a sale that should not count.
            c.exec(u"INSERT INTO SSOMT (O_ONO, O_DNO, O_JUNGDATE, O_DATE, O_USE) VALUES (:O, :D, :J, :J, :U)"_s,
                   {{u":O"_s, ono}, {u":D"_s, f.at(0)}, {u":J"_s, f.at(1)}, {u":U"_s, f.at(2)}});
            // two lines: the quantity on the first, one more unit on the second
            const qint64 qty = f.at(3).toLongLong();
            // The amount is written as a line total, but pv is written as given on both lines; the
            // expected rows count pv once per unit, so a sale "C … 2 50 5" gives amount 50*2+50 =
            // 150 and pv 5*2+5 = 15.
            const double amount = f.at(4).toDouble(), pv = f.at(5).toDouble();
            c.exec(u"INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_QTY, D_AMOUNT, D_PV) VALUES (:O, 1, :K, :Q, :A, :P)"_s,
                   {{u":O"_s, ono}, {u":K"_s, ono + u"01"_s}, {u":Q"_s, qty}, {u":A"_s, amount * qty}, {u":P"_s, pv}});
            c.exec(u"INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_QTY, D_AMOUNT, D_PV) VALUES (:O, 2, :K, 1, :A, :P)"_s,
                   {{u":O"_s, ono}, {u":K"_s, ono + u"02"_s}, {u":A"_s, amount}, {u":P"_s, pv}});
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
    // The connection is closed before the database object it came from is destroyed.
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void legs_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("sales");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("rows"); // "head own-amount own-pv group-amount group-pv"
        const QStringList chain{u"M>"_s, u"A>M"_s, u"B>A"_s, u"C>B"_s};
        // Period 20261201 to 20261231. M's only leg is A: A's own sale gives 200/20, and C's sale
        // two levels down adds 150/15 to the group, giving 350/35.
        QTest::newRow("a chain three deep") << chain << QStringList{u"A 20261201 1 1 100 10"_s, u"C 20261215 1 2 50 5"_s} << u"M"_s
                                            << u"20261201"_s << QStringList{u"A 200 20 350 35"_s};
        // A's sale with use 0 drops from both its own and its group figures, leaving only C's
        // 150/15.
        QTest::newRow("unapproved not counted") << chain << QStringList{u"A 20261201 0 1 100 10"_s, u"C 20261215 1 2 50 5"_s} << u"M"_s
                                                << u"20261201"_s << QStringList{u"A 0 0 150 15"_s};
        // A sold the day before the period and C the day after it; only B's sale on 20261231
        // counts, so the end date is inclusive: 10+10 = 20, pv 1+1 = 2.
        QTest::newRow("outside the period not counted")
            << chain << QStringList{u"A 20261130 1 1 100 10"_s, u"C 20270101 1 2 50 5"_s, u"B 20261231 1 1 10 1"_s} << u"M"_s << u"20261201"_s
            << QStringList{u"A 0 0 20 2"_s};
        // Three units of -100 plus one of 100 give -200; pv 10*-3 + 10 gives -20.
        QTest::newRow("a negative line subtracts") << chain << QStringList{u"B 20261210 1 -3 100 10"_s} << u"M"_s << u"20261201"_s
                                                   << QStringList{u"A 0 0 -200 -20"_s};
        // Q has no sales and gets no row; the rows come in member-number order, A before Z, though
        // Z was inserted first. M's own sale belongs to no leg. Z's figures come from Z1 alone:
        // 30+30 = 60, pv 6.
        QTest::newRow("legs by number, silent legs left out")
            << QStringList{u"M>"_s, u"Z>M"_s, u"A>M"_s, u"Q>M"_s, u"A1>A"_s, u"Z1>Z"_s}
            << QStringList{u"Z1 20261205 1 1 30 3"_s, u"A 20261205 1 1 40 4"_s, u"M 20261205 1 1 999 99"_s} << u"M"_s << u"20261201"_s
            << QStringList{u"A 80 8 80 8"_s, u"Z 0 0 60 6"_s};
        // Asked for A, the only leg is B, and C's 150/15 rolls up into it; A's own sale is the
        // member's own and is not in any row.
        QTest::newRow("a member in the middle") << chain << QStringList{u"A 20261201 1 1 100 10"_s, u"C 20261215 1 2 50 5"_s} << u"A"_s
                                                << u"20261201"_s << QStringList{u"B 0 0 150 15"_s};
        QTest::newRow("from after to") << chain << QStringList{u"A 20261201 1 1 100 10"_s} << u"M"_s << u"20270101"_s << QStringList{};
        // The roots carry an empty P_NO, yet an empty member must not claim them as legs.
        QTest::newRow("empty member: never the roots") << chain << QStringList{u"M 20261201 1 1 100 10"_s} << QString() << u"20261201"_s
                                                       << QStringList{};
        QTest::newRow("unknown member") << chain << QStringList{u"A 20261201 1 1 100 10"_s} << u"X"_s << u"20261201"_s << QStringList{};
        // M's parent is B, so walking down from M comes back to M: A and B count once, giving
        // 220/22, and M's own sale of 7 is never added.
        QTest::newRow("a cycle through the member ends, each once")
            << QStringList{u"M>B"_s, u"A>M"_s, u"B>A"_s} << QStringList{u"A 20261201 1 1 100 10"_s, u"B 20261201 1 1 10 1"_s, u"M 20261201 1 1 7 7"_s}
            << u"M"_s << u"20261201"_s << QStringList{u"A 200 20 220 22"_s};
        // A2 hangs under C; it has no sales and makes no row of its own. C's sale rolls up through
        // B into leg A as 20/2.
        QTest::newRow("a branch deep below a leg")
            << QStringList{u"M>"_s, u"A>M"_s, u"B>A"_s, u"C>B"_s, u"A2>C"_s} << QStringList{u"C 20261201 1 1 10 1"_s} << u"M"_s << u"20261201"_s
            << QStringList{u"A 0 0 20 2"_s};
    }
    void legs()
    {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, sales);
        QFETCH(QString, member);
        QFETCH(QString, from);
        QFETCH(QStringList, rows);
        c.begin();
        load(tree, sales);
        QStringList got;
        // The end of the period is fixed at 20261231 for every row, so only "from" moves it.
        for (const QVariantMap &r : Procedures::MAKE_GRPAMT(c, u"127.0.0.1"_s, from, u"20261231"_s, member)) {
            QCOMPARE(r.value(u"P_SNO"_s).toString(), member);
            QCOMPARE(r.value(u"D_NAME_H"_s).toString(), u"이름"_s + r.value(u"P_DNO"_s).toString());
            QCOMPARE(r.value(u"D_CENAME"_s).toString(), u"강남센터"_s);
            // Both this list and the expected rows pass through the same number formatting, so
            // 200.0 is compared as "200".
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.value(u"P_DNO"_s).toString())
                       .arg(r.value(u"P_SAMT"_s).toDouble())
                       .arg(r.value(u"P_SPV"_s).toDouble())
                       .arg(r.value(u"P_GRPSAMT"_s).toDouble())
                       .arg(r.value(u"P_GRPSPV"_s).toDouble());
        }
        // The rollback comes before the comparison, because a failing QCOMPARE returns from the
        // test at once.
        c.rollback();
        QCOMPARE(got, rows);
    }

    // A downline of thousands (walked outside the database) gives the same
    // legs as one worked out here; the member's own parent deep inside it.
    void largeDownline()
    {
        c.begin();
        // M's legs are 1, 2 and 3; member k's recommender is k / 2 (1..3 hang on M)
        const int members = 6000;
        // M's own parent is member 3000, which is deep in M's downline (3000, 1500, …, 2, M), so
        // the walk must stop at the cycle.
        QStringList tree{u"M>%1"_s.arg(members / 2)};
        for (int k = 1; k <= members; ++k)
            tree << (k <= 3 ? u"%1>M"_s.arg(k) : u"%1>%2"_s.arg(k).arg(k / 2));
        QStringList sales;
        // Every seventh member from 1 sells one unit of amount k; only odd k fall in the period,
        // and k divisible by 5 is not approved. Each counted sale gives 2k and pv 2 through load's
        // two lines.
        for (int k = 1; k <= members; k += 7)
            sales << u"%1 %2 %3 1 %4 1"_s.arg(k).arg(k % 2 ? u"20261210"_s : u"20261110"_s).arg(k % 5 ? u"1"_s : u"0"_s).arg(k);
        load(tree, sales);
        // std::map keeps the legs in ascending order, the same order the procedure returns its
        // rows.
        std::map<int, std::array<double, 4>> want; // leg -> own amount, own pv, amount, pv
        for (int k = 1; k <= members; k += 7) {
            if (k % 2 == 0 || k % 5 == 0)
                continue; // out of the period, or not approved
            int leg = k;
            // Halving climbs to the leg: 29 → 14 → 7 → 3.
            while (leg > 3)
                leg /= 2;
            auto &w = want[leg];
            w[2] += 2.0 * k;
            w[3] += 2;
            // Only a leg head's own sale goes into the own figures; member 1 sells, so leg 1 gets
            // own 2/2.
            if (leg == k) {
                w[0] += 2.0 * k;
                w[1] += 2;
            }
        }
        QStringList expected;
        for (const auto &[leg, w] : want)
            expected << QStringLiteral("%1 %2 %3 %4 %5").arg(leg).arg(w[0]).arg(w[1]).arg(w[2]).arg(w[3]);
        QStringList got;
        for (const QVariantMap &r : Procedures::MAKE_GRPAMT(c, u"ws"_s, u"20261201"_s, u"20261231"_s, u"M"_s))
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.value(u"P_DNO"_s).toString())
                       .arg(r.value(u"P_SAMT"_s).toDouble())
                       .arg(r.value(u"P_SPV"_s).toDouble())
                       .arg(r.value(u"P_GRPSAMT"_s).toDouble())
                       .arg(r.value(u"P_GRPSPV"_s).toDouble());
        c.rollback();
        QCOMPARE(got, expected);
    }

    // Nothing is written, whatever the data.
    void writesNothing()
    {
        c.begin();
        load({u"M>"_s, u"A>M"_s}, {u"A 20261201 1 1 100 10"_s});
        const auto count = [&] {
            return c.scalar(u"SELECT (SELECT COUNT(*) FROM DISTRIBU) + (SELECT COUNT(*) FROM SSOMT) + (SELECT COUNT(*) FROM SSODT)"_s).toInt();
        };
        const int before = count();
        // The call must return exactly the one row for leg A, so the procedure has actually run
        // over the data.
        QCOMPARE(Procedures::MAKE_GRPAMT(c, u"ws"_s, u"20261201"_s, u"20261231"_s, u"M"_s).size(), 1);
        // Only the total row count of the three tables is compared.
        QCOMPARE(count(), before);
        c.rollback();
    }
};

QTEST_GUILESS_MAIN(TestGrpAmt)
#include "tst_grpamt.moc"

