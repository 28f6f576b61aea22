// Searches built from declarations, run on the engine under test: user texts
// are bound and matched literally, the edition's scope always applies, and
// the sort choice picks the ordering.
#include "core/appcontext.h"
#include "core/searchspec.h"
#include "lookup/lookupspecs.h"
#include "members/memberlogic.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QtTest>

namespace {
QStringList keys(const char *spaced)
{
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

SearchSpec people()
{
    return SearchSpec(QStringLiteral("SELECT K, NAME, CENTER, DT FROM P"))
        .where(QStringLiteral("K <> 'zz'"))
        .criterion(QStringLiteral("name"), QStringLiteral("NAME"), Match::Contains)
        .criterion(QStringLiteral("start"), QStringLiteral("NAME"), Match::StartsWith)
        .criterion(QStringLiteral("k"), QStringLiteral("K"), Match::Equals)
        .criterion(QStringLiteral("from"), QStringLiteral("DT"), Match::From)
        .criterion(QStringLiteral("to"), QStringLiteral("DT"), Match::To)
        .criterion(QStringLiteral("ks"), QStringLiteral("K"), Match::InList)
        .scopeCenter(QStringLiteral("CENTER"))
        .sorts(QStringLiteral("sort"), {{QStringLiteral("1"), QStringLiteral("K")}, {QStringLiteral("2"), QStringLiteral("NAME DESC")}});
}
} // namespace

class TestSearchSpec : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    QStringList run(const SearchSpec &spec, const CriteriaValues &v, const UserScope &scope = {})
    {
        const Statement s = spec.build(v, c.dialect(), scope);
        QSqlQuery q = c.exec(s.sql, s.params);
        QStringList keys;
        while (q.next())
            keys << q.value(0).toString();
        return keys;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        c = Db::main();
        c.execRaw(QStringLiteral("CREATE TABLE P (K VARCHAR(4) PRIMARY KEY, NAME VARCHAR(40), CENTER VARCHAR(4), DT VARCHAR(8))"));
        const QList<QStringList> rows = {
            {QStringLiteral("a1"), QStringLiteral("김민수"), QStringLiteral("0001"), QStringLiteral("20260105")},
            {QStringLiteral("a2"), QStringLiteral("박김철"), QStringLiteral("0001"), QStringLiteral("20260131")},
            {QStringLiteral("a3"), QStringLiteral("100%_x"), QStringLiteral("0001"), QStringLiteral("20260201")},
            {QStringLiteral("a4"), QStringLiteral("O'Brien"), QStringLiteral("0001"), QStringLiteral("20260104")},
            {QStringLiteral("b1"), QStringLiteral("김영희"), QStringLiteral("0002"), QStringLiteral("20260110")},
            {QStringLiteral("zz"), QStringLiteral("김숨김"), QStringLiteral("0001"), QStringLiteral("20260110")},
        };
        for (const QStringList &r : rows)
            c.exec(QStringLiteral("INSERT INTO P VALUES (:K, :N, :C, :D)"),
                   {{QStringLiteral(":K"), r[0]}, {QStringLiteral(":N"), r[1]}, {QStringLiteral(":C"), r[2]}, {QStringLiteral(":D"), r[3]}});
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void criteria_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("center");
        QTest::addColumn<QStringList>("keys");
        const auto v = [](std::initializer_list<std::pair<const char *, QVariant>> l) {
            QVariantMap m;
            for (const auto &[k, x] : l)
                m.insert(QString::fromLatin1(k), x);
            return m;
        };
        const QString none, c1 = QStringLiteral("0001");
        QTest::newRow("nothing: every row but the fixed exclusion") << v({}) << none
                                                                    << keys("a1 a2 a3 a4 b1");
        QTest::newRow("contains") << v({{"name", QStringLiteral("김")}}) << none << keys("a1 a2 b1");
        QTest::newRow("starts with") << v({{"start", QStringLiteral("김")}}) << none << keys("a1 b1");
        QTest::newRow("scope fixes the center") << v({{"name", QStringLiteral("김")}}) << c1 << keys("a1 a2");
        QTest::newRow("scope wins over a typed key") << v({{"k", QStringLiteral("b1")}}) << c1 << keys("");
        QTest::newRow("percent is literal") << v({{"name", QStringLiteral("%")}}) << none << keys("a3");
        QTest::newRow("underscore is literal") << v({{"name", QStringLiteral("%_")}}) << none << keys("a3");
        QTest::newRow("backslash is literal") << v({{"name", QStringLiteral("\\")}}) << none << keys("");
        QTest::newRow("quote is bound") << v({{"name", QStringLiteral("O'B")}}) << none << keys("a4");
        QTest::newRow("injection finds nothing") << v({{"k", QStringLiteral("a1' OR '1'='1")}}) << none << keys("");
        QTest::newRow("NUL finds nothing") << v({{"name", QStringLiteral("김") + QChar(0)}}) << none << keys("");
        QTest::newRow("control character finds nothing") << v({{"k", QStringLiteral("a1\n")}}) << none << keys("");
        QTest::newRow("period includes both ends")
            << v({{"from", QStringLiteral("20260105")}, {"to", QStringLiteral("20260131")}}) << none << keys("a1 a2 b1");
        QTest::newRow("in list") << v({{"ks", QStringList{QStringLiteral("a2"), QStringLiteral("b1"), QStringLiteral("x' OR 1=1 --")}}}) << none << keys("a2 b1");
        QTest::newRow("empty list adds nothing") << v({{"ks", keys("")}, {"k", QStringLiteral("a4")}}) << none << keys("a4");
        QTest::newRow("second sort") << v({{"sort", QStringLiteral("2")}, {"name", QStringLiteral("김")}}) << none
                                     << keys("a2 b1 a1");
        QTest::newRow("unknown sort takes the first") << v({{"sort", QStringLiteral("9")}, {"name", QStringLiteral("김")}}) << none
                                                      << keys("a1 a2 b1");
    }
    void criteria()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QString, center);
        QFETCH(QStringList, keys);
        QCOMPARE(run(people(), values, UserScope{center, {}}), keys);
    }

    void userTextsNeverReachTheStatement()
    {
        const QString hostile = QStringLiteral("x'; DROP TABLE P; --");
        const Statement s = people().build({{QStringLiteral("name"), hostile}, {QStringLiteral("k"), hostile}}, c.dialect(),
                                           UserScope{QStringLiteral("0001"), {}});
        QVERIFY(!s.sql.contains(QStringLiteral("DROP")));
        QVERIFY(!s.sql.contains(QStringLiteral("0001")));
        QCOMPARE(s.params.size(), 3);
    }

    // The screens' own specs build statements the engine accepts; hostile
    // texts in every criterion find nothing.
    void screenSpecsRun_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < 8; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void screenSpecsRun()
    {
        QFETCH(int, which);
        const QList<SearchSpec> specs = {MemberLogic::listSpec(), LookupSpecs::member(),  LookupSpecs::customer(),
                                         LookupSpecs::center(),   LookupSpecs::product(), LookupSpecs::style(),
                                         LookupSpecs::category(), LookupSpecs::address()};
        CriteriaValues v;
        for (const QString &k : specs.at(which).keys())
            v.insert(k, QStringLiteral("%'\\_"));
        const Statement s = specs.at(which).build(v, c.dialect(), UserScope{QStringLiteral("0001"), QStringLiteral("10001")});
        QSqlQuery q = c.exec(s.sql, s.params);
        QVERIFY(!q.next());
    }
};

QTEST_GUILESS_MAIN(TestSearchSpec)
#include "tst_searchspec.moc"
