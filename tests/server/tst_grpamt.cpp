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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

class TestGrpAmt : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // "no>parent" pairs; sales "no date use qty amount pv" (amount and pv per line)
    void load(const QStringList &tree, const QStringList &sales)
    {
        c.exec(s("DELETE FROM DISTRIBU"));
        c.exec(s("DELETE FROM SSOMT"));
        c.exec(s("DELETE FROM SSODT"));
        for (const QString &edge : tree) {
            const QStringList p = edge.split(QLatin1Char('>'));
            c.exec(s("INSERT INTO DISTRIBU (D_NO, P_NO, D_GUBUN, D_NAME_H, D_JICCODE, D_JICNAME, D_CENTER, D_CENAME) "
                     "VALUES (:N, :P, '2', :H, '10', '회원', '0001', '강남센터')"),
                   {{s(":N"), p.at(0)}, {s(":P"), p.value(1)}, {s(":H"), s("이름") + p.at(0)}});
        }
        int n = 0;
        for (const QString &sale : sales) {
            const QStringList f = sale.split(QLatin1Char(' '));
            const QString ono = QStringLiteral("S%1").arg(++n, 4, 10, QLatin1Char('0'));
            c.exec(s("INSERT INTO SSOMT (O_ONO, O_DNO, O_JUNGDATE, O_DATE, O_USE) VALUES (:O, :D, :J, :J, :U)"),
                   {{s(":O"), ono}, {s(":D"), f.at(0)}, {s(":J"), f.at(1)}, {s(":U"), f.at(2)}});
            // two lines: the quantity on the first, one more unit on the second
            const qint64 qty = f.at(3).toLongLong();
            const double amount = f.at(4).toDouble(), pv = f.at(5).toDouble();
            c.exec(s("INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_QTY, D_AMOUNT, D_PV) VALUES (:O, 1, :K, :Q, :A, :P)"),
                   {{s(":O"), ono}, {s(":K"), ono + s("01")}, {s(":Q"), qty}, {s(":A"), amount * qty}, {s(":P"), pv}});
            c.exec(s("INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_QTY, D_AMOUNT, D_PV) VALUES (:O, 2, :K, 1, :A, :P)"),
                   {{s(":O"), ono}, {s(":K"), ono + s("02")}, {s(":A"), amount}, {s(":P"), pv}});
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

    void legs_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("sales");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("rows"); // "head own-amount own-pv group-amount group-pv"
        const QStringList chain{s("M>"), s("A>M"), s("B>A"), s("C>B")};
        QTest::newRow("a chain three deep") << chain << QStringList{s("A 20261201 1 1 100 10"), s("C 20261215 1 2 50 5")} << s("M")
                                            << s("20261201") << QStringList{s("A 200 20 350 35")};
        QTest::newRow("unapproved not counted") << chain << QStringList{s("A 20261201 0 1 100 10"), s("C 20261215 1 2 50 5")} << s("M")
                                                << s("20261201") << QStringList{s("A 0 0 150 15")};
        QTest::newRow("outside the period not counted")
            << chain << QStringList{s("A 20261130 1 1 100 10"), s("C 20270101 1 2 50 5"), s("B 20261231 1 1 10 1")} << s("M") << s("20261201")
            << QStringList{s("A 0 0 20 2")};
        QTest::newRow("a negative line subtracts") << chain << QStringList{s("B 20261210 1 -3 100 10")} << s("M") << s("20261201")
                                                   << QStringList{s("A 0 0 -200 -20")};
        QTest::newRow("legs by number, silent legs left out")
            << QStringList{s("M>"), s("Z>M"), s("A>M"), s("Q>M"), s("A1>A"), s("Z1>Z")}
            << QStringList{s("Z1 20261205 1 1 30 3"), s("A 20261205 1 1 40 4"), s("M 20261205 1 1 999 99")} << s("M") << s("20261201")
            << QStringList{s("A 80 8 80 8"), s("Z 0 0 60 6")};
        QTest::newRow("a member in the middle") << chain << QStringList{s("A 20261201 1 1 100 10"), s("C 20261215 1 2 50 5")} << s("A")
                                                << s("20261201") << QStringList{s("B 0 0 150 15")};
        QTest::newRow("from after to") << chain << QStringList{s("A 20261201 1 1 100 10")} << s("M") << s("20270101") << QStringList{};
        QTest::newRow("empty member: never the roots") << chain << QStringList{s("M 20261201 1 1 100 10")} << QString() << s("20261201")
                                                       << QStringList{};
        QTest::newRow("unknown member") << chain << QStringList{s("A 20261201 1 1 100 10")} << s("X") << s("20261201") << QStringList{};
        QTest::newRow("a cycle through the member ends, each once")
            << QStringList{s("M>B"), s("A>M"), s("B>A")} << QStringList{s("A 20261201 1 1 100 10"), s("B 20261201 1 1 10 1"), s("M 20261201 1 1 7 7")}
            << s("M") << s("20261201") << QStringList{s("A 200 20 220 22")};
        QTest::newRow("a branch deep below a leg")
            << QStringList{s("M>"), s("A>M"), s("B>A"), s("C>B"), s("A2>C")} << QStringList{s("C 20261201 1 1 10 1")} << s("M") << s("20261201")
            << QStringList{s("A 0 0 20 2")};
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
        for (const QVariantMap &r : Procedures::MAKE_GRPAMT(c, s("127.0.0.1"), from, s("20261231"), member)) {
            QCOMPARE(r.value(s("P_SNO")).toString(), member);
            QCOMPARE(r.value(s("D_NAME_H")).toString(), s("이름") + r.value(s("P_DNO")).toString());
            QCOMPARE(r.value(s("D_CENAME")).toString(), s("강남센터"));
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.value(s("P_DNO")).toString())
                       .arg(r.value(s("P_SAMT")).toDouble())
                       .arg(r.value(s("P_SPV")).toDouble())
                       .arg(r.value(s("P_GRPSAMT")).toDouble())
                       .arg(r.value(s("P_GRPSPV")).toDouble());
        }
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
        QStringList tree{s("M>%1").arg(members / 2)};
        for (int k = 1; k <= members; ++k)
            tree << (k <= 3 ? s("%1>M").arg(k) : s("%1>%2").arg(k).arg(k / 2));
        QStringList sales;
        for (int k = 1; k <= members; k += 7)
            sales << s("%1 %2 %3 1 %4 1").arg(k).arg(k % 2 ? s("20261210") : s("20261110")).arg(k % 5 ? s("1") : s("0")).arg(k);
        load(tree, sales);
        std::map<int, std::array<double, 4>> want; // leg -> own amount, own pv, amount, pv
        for (int k = 1; k <= members; k += 7) {
            if (k % 2 == 0 || k % 5 == 0)
                continue; // out of the period, or not approved
            int leg = k;
            while (leg > 3)
                leg /= 2;
            auto &w = want[leg];
            w[2] += 2.0 * k;
            w[3] += 2;
            if (leg == k) {
                w[0] += 2.0 * k;
                w[1] += 2;
            }
        }
        QStringList expected;
        for (const auto &[leg, w] : want)
            expected << QStringLiteral("%1 %2 %3 %4 %5").arg(leg).arg(w[0]).arg(w[1]).arg(w[2]).arg(w[3]);
        QStringList got;
        for (const QVariantMap &r : Procedures::MAKE_GRPAMT(c, s("ws"), s("20261201"), s("20261231"), s("M")))
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.value(s("P_DNO")).toString())
                       .arg(r.value(s("P_SAMT")).toDouble())
                       .arg(r.value(s("P_SPV")).toDouble())
                       .arg(r.value(s("P_GRPSAMT")).toDouble())
                       .arg(r.value(s("P_GRPSPV")).toDouble());
        c.rollback();
        QCOMPARE(got, expected);
    }

    // Nothing is written, whatever the data.
    void writesNothing()
    {
        c.begin();
        load({s("M>"), s("A>M")}, {s("A 20261201 1 1 100 10")});
        const auto count = [&] {
            return c.scalar(s("SELECT (SELECT COUNT(*) FROM DISTRIBU) + (SELECT COUNT(*) FROM SSOMT) + (SELECT COUNT(*) FROM SSODT)")).toInt();
        };
        const int before = count();
        QCOMPARE(Procedures::MAKE_GRPAMT(c, s("ws"), s("20261201"), s("20261231"), s("M")).size(), 1);
        QCOMPARE(count(), before);
        c.rollback();
    }
};

QTEST_GUILESS_MAIN(TestGrpAmt)
#include "tst_grpamt.moc"
