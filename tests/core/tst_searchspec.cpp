// Searches built from declarations, run on the engine under test: user texts
// are bound and matched literally, the edition's scope always applies, and
// the sort choice picks the ordering.
#include "core/appcontext.h"
#include "core/searchspec.h"
#include "lookup/lookupspecs.h"
#include "members/memberlogic.h"
#include "sales/salelogic.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QtTest>

namespace {
// Splits a space-separated list into keys and drops empty parts, so keys("") is the empty list
// that the rows below use for "no row found".
QStringList keys(const char *spaced)
{
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The spec that every criteria row runs. The fixed condition drops row zz in every case, and each
// criterion name maps to a column and a match kind. The user's center is tied to CENTER, and the
// value of "sort" picks K for "1" or NAME DESC for "2".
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

// Runs specs on the demo database, opened as the main connection, against table P created there.
// Results are compared as ordered key lists, so the ordering is part of each expectation.
class TestSearchSpec : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // Builds the statement for the connection's dialect and the given scope, runs it with its
    // bound parameters, and returns the first column, K, in the order the rows arrive. The default
    // scope is empty.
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
        // DT holds dates as yyyymmdd text, so From and To compare strings, and for eight-digit
        // values string order matches date order.
        ownerDdl(c, QStringLiteral("CREATE TABLE P (K VARCHAR(4) PRIMARY KEY, NAME VARCHAR(40), CENTER VARCHAR(4), DT VARCHAR(8))"));
        // Four rows are in center 0001, one is in 0002, and zz is hidden by the fixed condition.
        // The names carry a percent sign, an underscore and a quote, so the literal-matching rows
        // have something to find.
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
        // Builds the criteria map from Latin-1 names. An empty list gives no criteria at all.
        const auto v = [](std::initializer_list<std::pair<const char *, QVariant>> l) {
            QVariantMap m;
            for (const auto &[k, x] : l)
                m.insert(QString::fromLatin1(k), x);
            return m;
        };
        // An empty center means no scope, while c1 restricts the rows to center 0001.
        const QString none, c1 = QStringLiteral("0001");
        QTest::newRow("nothing: every row but the fixed exclusion") << v({}) << none
                                                                    << keys("a1 a2 a3 a4 b1");
        QTest::newRow("contains") << v({{"name", QStringLiteral("김")}}) << none << keys("a1 a2 b1");
        QTest::newRow("starts with") << v({{"start", QStringLiteral("김")}}) << none << keys("a1 b1");
        // Contains 김 finds a1, a2 and b1; with the scope, only the two in 0001 remain.
        QTest::newRow("scope fixes the center") << v({{"name", QStringLiteral("김")}}) << c1 << keys("a1 a2");
        // b1 exists but lies in 0002, so the scoped search returns nothing rather than following
        // the typed key.
        QTest::newRow("scope wins over a typed key") << v({{"k", QStringLiteral("b1")}}) << c1 << keys("");
        // Only a3's name holds a percent sign; as a wildcard, % alone would match every row.
        QTest::newRow("percent is literal") << v({{"name", QStringLiteral("%")}}) << none << keys("a3");
        // If _ were a wildcard, %_ would match any name; taken literally, it appears only in
        // 100%_x.
        QTest::newRow("underscore is literal") << v({{"name", QStringLiteral("%_")}}) << none << keys("a3");
        // No name has a backslash, so nothing matches, which shows the escape character in user
        // text is matched as itself.
        QTest::newRow("backslash is literal") << v({{"name", QStringLiteral("\\")}}) << none << keys("");
        QTest::newRow("quote is bound") << v({{"name", QStringLiteral("O'B")}}) << none << keys("a4");
        // The whole text is compared with K as one value, so no key equals it.
        QTest::newRow("injection finds nothing") << v({{"k", QStringLiteral("a1' OR '1'='1")}}) << none << keys("");
        QTest::newRow("NUL finds nothing") << v({{"name", QStringLiteral("김") + QChar(0)}}) << none << keys("");
        QTest::newRow("control character finds nothing") << v({{"k", QStringLiteral("a1\n")}}) << none << keys("");
        // From 20260105 to 20260131 keeps a1 at the lower end, a2 at the upper end and b1 between
        // them. a3 (20260201) and a4 (20260104) fall outside.
        QTest::newRow("period includes both ends")
            << v({{"from", QStringLiteral("20260105")}, {"to", QStringLiteral("20260131")}}) << none << keys("a1 a2 b1");
        // The third element is just one more key and matches nothing, so a2 and b1 are found.
        QTest::newRow("in list") << v({{"ks", QStringList{QStringLiteral("a2"), QStringLiteral("b1"), QStringLiteral("x' OR 1=1 --")}}}) << none << keys("a2 b1");
        // An empty list leaves the key criterion alone to decide, so only a4 comes back.
        QTest::newRow("empty list adds nothing") << v({{"ks", keys("")}, {"k", QStringLiteral("a4")}}) << none << keys("a4");
        // NAME DESC orders 박김철, 김영희, 김민수, giving a2 b1 a1.
        QTest::newRow("second sort") << v({{"sort", QStringLiteral("2")}, {"name", QStringLiteral("김")}}) << none
                                     << keys("a2 b1 a1");
        // An unknown sort value falls back to the first choice, K.
        QTest::newRow("unknown sort takes the first") << v({{"sort", QStringLiteral("9")}, {"name", QStringLiteral("김")}}) << none
                                                      << keys("a1 a2 b1");
    }
    void criteria()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QString, center);
        QFETCH(QStringList, keys);
        // The fetched center becomes the first member of the scope; the second member stays empty.
        QCOMPARE(run(people(), values, UserScope{center, {}}), keys);
    }

    // Builds the statement without running it, with the same text in two criteria and a center
    // scope. The text must appear in the parameters only, and the three parameters are the two
    // texts and the center.
    void userTextsNeverReachTheStatement()
    {
        const QString hostile = QStringLiteral("x'; DROP TABLE P; --");
        const Statement s = people().build({{QStringLiteral("name"), hostile}, {QStringLiteral("k"), hostile}}, c.dialect(),
                                           UserScope{QStringLiteral("0001"), {}});
        QVERIFY(!s.sql.contains(QStringLiteral("DROP")));
        // The center is bound as well, not written into the statement.
        QVERIFY(!s.sql.contains(QStringLiteral("0001")));
        QCOMPARE(s.params.size(), 3);
    }

    // The screens' own specs build statements the engine accepts; hostile
    // texts in every criterion find nothing.
    void screenSpecsRun_data()
    {
        // Adds one row per spec in the list in screenSpecsRun, so the count 8 must follow that
        // list's length.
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
        // Every criterion the spec declares gets the same text mixing %, a quote, a backslash and
        // _, so each criterion must bind and escape it.
        for (const QString &k : specs.at(which).keys())
            v.insert(k, QStringLiteral("%'\\_"));
        // Both scope members are set, so any scope conditions the specs have become part of the
        // statement.
        const Statement s = specs.at(which).build(v, c.dialect(), UserScope{QStringLiteral("0001"), QStringLiteral("10001")});
        QSqlQuery q = c.exec(s.sql, s.params);
        // The statement must run, and with this text in every criterion no row may match.
        QVERIFY(!q.next());
    }

    // A typed text without letters that have a case is matched with the
    // plain LIKE on PostgreSQL; the rows stay those of the case-blind one,
    // whatever the names hold (letters beyond ASCII, a capital that folds
    // into a letter and a mark).
    void caselessTextsFindWhatTheCaseBlindSearchFinds()
    {
        ownerDdl(c, QStringLiteral("CREATE TABLE Q (K VARCHAR(4) PRIMARY KEY, NAME VARCHAR(40))"));
        // Names mix case, letters beyond ASCII, Korean, digits and a percent sign; each is stored
        // under its list index as key.
        const QStringList names = {QStringLiteral("ÄBC"), QStringLiteral("äbc"), QStringLiteral("İstanbul"), QString::fromUtf8("i\xcc\x87x"),
                                   QStringLiteral("가나다"), QStringLiteral("ABC가"), QStringLiteral("123-45"), QStringLiteral("Straße"),
                                   QStringLiteral("STRASSE"), QStringLiteral("50%할인")};
        for (int i = 0; i < names.size(); ++i)
            c.exec(QStringLiteral("INSERT INTO Q VALUES (:K, :N)"), {{QStringLiteral(":K"), QString::number(i)}, {QStringLiteral(":N"), names.at(i)}});
        // One contains criterion on NAME, ordered by K so both result lists share an order.
        const SearchSpec spec = SearchSpec(QStringLiteral("SELECT K FROM Q"))
                                    .criterion(QStringLiteral("n"), QStringLiteral("NAME"), Match::Contains)
                                    .orderBy(QStringLiteral("K"));
        const QStringList patterns = {QStringLiteral("가나"), QStringLiteral("가"), QStringLiteral("123"), QStringLiteral("-4"),
                                      QStringLiteral("abc"), QStringLiteral("ä"), QString::fromUtf8("\xcc\x87"), QStringLiteral("ß"),
                                      QStringLiteral("0%할"), QStringLiteral("i"), QStringLiteral("bc가")};
        for (const QString &p : patterns) {
            // Reference query written by hand from the dialect's LIKE operator and escape clause,
            // with the pattern escaped by likeLiteral and wrapped in % on both sides. For each
            // pattern, the spec must return exactly these keys.
            QSqlQuery q = c.exec(QStringLiteral("SELECT K FROM Q WHERE NAME %1 :P%2 ORDER BY K").arg(c.dialect().likeOp(), Dialect::likeEscapeClause()),
                                 {{QStringLiteral(":P"), QLatin1Char('%') + Dialect::likeLiteral(p) + QLatin1Char('%')}});
            QStringList caseBlind;
            while (q.next())
                caseBlind << q.value(0).toString();
            QCOMPARE(run(spec, {{QStringLiteral("n"), p}}), caseBlind);
        }
        // Dropped so that Q does not remain in the shared database for later tests.
        ownerDdl(c, QStringLiteral("DROP TABLE Q"));
    }

    // 판매등록's lines without a period are read in the header's number
    // order (an index walk), with a period in the lines' own: the user sees
    // the same rows in the same order either way, for each sort choice.
    void saleLinesInTheSameOrderWithAndWithoutAPeriod()
    {
        // The sale list's own spec, scoped to center 0001 and built once per sort choice.
        const SearchSpec spec = SaleLogic::listSpec();
        const UserScope center{QStringLiteral("0001"), {}};
        for (const char *sort : {"1", "2"}) {
            const CriteriaValues open{{QStringLiteral("cb_Sort"), QString::fromLatin1(sort)}};
            CriteriaValues wide = open;
            // A period from 19000101 to 29991231 takes in every line, so it changes the statement
            // but not the rows.
            wide.insert(QStringLiteral("edt_SDate1"), QStringLiteral("19000101"));
            wide.insert(QStringLiteral("edt_SDate2"), QStringLiteral("29991231"));
            const auto lines = [&](const CriteriaValues &v) {
                const Statement s = spec.build(v, c.dialect(), center);
                QSqlQuery q = c.exec(s.sql, s.params);
                // Header number and line serial, joined by '-', identify each line, so both
                // membership and order are compared.
                QStringList out;
                while (q.next())
                    out << q.value(QStringLiteral("D_ONO")).toString() + QLatin1Char('-') + q.value(QStringLiteral("D_SERIALNO")).toString();
                return out;
            };
            // The two statements must differ, or the comparison would test the same path twice.
            QVERIFY(spec.build(open, c.dialect(), center).sql != spec.build(wide, c.dialect(), center).sql);
            const QStringList withPeriod = lines(wide);
            // Requires more than 20 lines, so an equal comparison cannot pass on an empty or tiny
            // result.
            QVERIFY2(withPeriod.size() > 20, qPrintable(QString::number(withPeriod.size())));
            QCOMPARE(lines(open), withPeriod);
        }
    }

    // A name typed anywhere is looked up in the name's text index; the rows
    // are those of reading every name: ASCII letters in either case,
    // wildcards and the escape character literal, quotes, blanks, names
    // shorter than the text, texts shorter than the index's three letters.
    // Renaming, adding and removing members keep the index in step.
    void textIndexFindsWhatContainsFinds()
    {
        // The same contains search with and without the text index on DISTRIBU. The fixed center
        // T9 keeps the demo members out of the results.
        const auto spec = [](bool indexed) {
            SearchSpec s(QStringLiteral("SELECT A.D_NO FROM DISTRIBU A"));
            s.where(QStringLiteral("A.D_CENTER = 'T9'")).criterion(QStringLiteral("n"), QStringLiteral("A.D_NAME_H"), Match::Contains);
            if (indexed)
                s.textIndexed(QStringLiteral("DISTRIBU"));
            return s.orderBy(QStringLiteral("A.D_NO"));
        };
        QMap<QString, QString> names = {
            {QStringLiteral("T901"), QStringLiteral("김철수")},   {QStringLiteral("T902"), QStringLiteral("박%수동")},
            {QStringLiteral("T903"), QStringLiteral("이_수정")},  {QStringLiteral("T904"), QStringLiteral("최\\수남")},
            {QStringLiteral("T905"), QStringLiteral("ABC상사")},  {QStringLiteral("T906"), QStringLiteral("abc상회")},
            {QStringLiteral("T907"), QStringLiteral("ÄBC무역")},  {QStringLiteral("T908"), QStringLiteral("äbc무역")},
            {QStringLiteral("T909"), QStringLiteral("\"따옴\"표")}, {QStringLiteral("T910"), QStringLiteral("홍 길동")},
            {QStringLiteral("T911"), QStringLiteral("김수")},     {QStringLiteral("T912"), QStringLiteral("철수김철수")},
            {QStringLiteral("T913"), QStringLiteral("O'Neil님")}, {QStringLiteral("T914"), QStringLiteral("수%_\\끝")},
        };
        // Inserts a member in center T9 with D_GUBUN 2 and D_DELETE N. The map names stays the
        // reference for what is stored.
        const auto put = [&](const QString &no, const QString &name) {
            c.exec(QStringLiteral("INSERT INTO DISTRIBU (D_NO, D_GUBUN, D_NAME_H, D_CENTER, D_DELETE) VALUES (:N, '2', :H, 'T9', 'N')"),
                   {{QStringLiteral(":N"), no}, {QStringLiteral(":H"), name}});
        };
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            put(it.key(), it.value());

        // ASCII letters match in either case; other letters as they are.
        const auto asciiLower = [](QString t) {
            // Only A–Z move by 32 to a–z, so 'A' (65) becomes 'a' (97); every other character
            // stays as it is.
            for (QChar &ch : t)
                if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
                    ch = QChar(ch.unicode() + 32);
            return t;
        };
        const QStringList patterns = {
            QStringLiteral("김철수"), QStringLiteral("철수"),   QStringLiteral("철수김"), QStringLiteral("수김철"),
            QStringLiteral("%수"),    QStringLiteral("박%수"),  QStringLiteral("_수정"),  QStringLiteral("이_수"),
            QStringLiteral("\\수남"), QStringLiteral("최\\수"), QStringLiteral("%_\\"), QStringLiteral("abc"),
            QStringLiteral("ABC"),    QStringLiteral("bC상"),   QStringLiteral("\"따옴\""), QStringLiteral("옴\"표"),
            QStringLiteral("홍 길"),  QStringLiteral(" 길동"),  QStringLiteral("김수"),   QStringLiteral("없는이름"),
            QStringLiteral("O'Ne"),   QStringLiteral("%%%"),    QStringLiteral("___"),    QStringLiteral("\\\\\\"),
            QStringLiteral("äbc"),    QStringLiteral("ÄBC무"),
        };
        // For each pattern, the indexed search must equal the plain one. The label says whether
        // the check ran on the stored names or after the changes.
        const auto check = [&](const char *when) {
            for (const QString &p : patterns) {
                const CriteriaValues v{{QStringLiteral("n"), p}};
                const QStringList plain = run(spec(false), v);
                const QStringList indexed = run(spec(true), v);
                QVERIFY2(indexed == plain, qPrintable(QStringLiteral("%1 \"%2\": %3 / %4")
                                                          .arg(QLatin1String(when), p, indexed.join(u' '), plain.join(u' '))));
                // Letters beyond ASCII fold by the engine's own rules; the
                // rest is fixed by the names themselves.
                if (p.contains(QChar(0xE4)) || p.contains(QChar(0xC4)))
                    continue;
                // Except for patterns holding ä or Ä, the plain result must equal the keys whose
                // names contain the pattern ignoring ASCII case. These keys are taken from the map
                // in key order, which is the ORDER BY A.D_NO order for these codes.
                QStringList expected;
                for (auto it = names.cbegin(); it != names.cend(); ++it)
                    if (asciiLower(it.value()).contains(asciiLower(p)))
                        expected << it.key();
                QVERIFY2(plain == expected, qPrintable(QStringLiteral("%1 \"%2\": %3, expected %4")
                                                           .arg(QLatin1String(when), p, plain.join(u' '), expected.join(u' '))));
            }
        };
        check("stored");

        // Updates the row and the reference map together, so check stays valid.
        const auto rename = [&](const QString &no, const QString &name) {
            c.exec(QStringLiteral("UPDATE DISTRIBU SET D_NAME_H = :H WHERE D_NO = :N"), {{QStringLiteral(":N"), no}, {QStringLiteral(":H"), name}});
            names[no] = name;
        };
        rename(QStringLiteral("T901"), QStringLiteral("김영수"));
        rename(QStringLiteral("T911"), QStringLiteral("김철수아"));     // from too short to indexed
        rename(QStringLiteral("T912"), QStringLiteral("철수"));         // from indexed to too short
        // Two members removed must also drop out of what the index returns.
        c.exec(QStringLiteral("DELETE FROM DISTRIBU WHERE D_NO IN ('T905', 'T909')"));
        names.remove(QStringLiteral("T905"));
        names.remove(QStringLiteral("T909"));
        // A new member with 김철수 after other letters must also be found through the index.
        put(QStringLiteral("T915"), QStringLiteral("XYZ김철수"));
        names.insert(QStringLiteral("T915"), QStringLiteral("XYZ김철수"));
        check("changed");

        // The index is what serves the search.
        if (c.dialect().isSQLite()) {
            // On SQLite, the plan of the indexed statement must show a virtual table index,
            // meaning the text index served the search.
            const Statement s = spec(true).build({{QStringLiteral("n"), QStringLiteral("김철수")}}, c.dialect(), {});
            QSqlQuery q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.params);
            QString plan;
            while (q.next())
                plan += q.value(3).toString() + QLatin1Char('\n');
            // The fourth column of each EXPLAIN QUERY PLAN row holds the step's description.
            QVERIFY2(plan.contains(QStringLiteral("VIRTUAL TABLE INDEX")), qPrintable(plan));
        } else {
            // On PostgreSQL, the trigram extension is a precondition; without it, the plan check
            // is skipped.
            if (!c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'")).toInt())
                QSKIP("pg_trgm is not installed on this server");
            inTransaction(c, [&] {
                // SET LOCAL lasts only until this transaction ends. With sequential scans off, the
                // planner takes the index whenever the index can serve the ILIKE.
                c.execRaw(QStringLiteral("SET LOCAL enable_seqscan = off"));
                QSqlQuery q(c.db());
                // This ILIKE statement is written by hand here, not built from the spec.
                QVERIFY(q.exec(QStringLiteral("EXPLAIN SELECT A.D_NO FROM DISTRIBU A WHERE A.D_NAME_H ILIKE '%김철수%' ESCAPE '\\'")));
                QString plan;
                while (q.next())
                    plan += q.value(0).toString() + QLatin1Char('\n');
                // The plan must name the index distribu_d_name_h_tx.
                QVERIFY2(plan.contains(QStringLiteral("distribu_d_name_h_tx")), qPrintable(plan));
            });
        }
    }
};

QTEST_GUILESS_MAIN(TestSearchSpec)
#include "tst_searchspec.moc"
