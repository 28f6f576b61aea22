// The rules of member releases and returns on both engines: which lines are
// offered (by source, criteria and scope, hostile texts found literally),
// the checks before staging, the staged values, a release or return run
// whole or not at all, the document list's filters and deletion.
#include "core/rowsmodel.h"
#include "schema/schema.h"
#include "server/stockprocs.h"
#include "stock/movelogic.h"
#include "stockfixture.h"
#include "testdb.h"

#include <QtTest>

using namespace StockFixture;
using MoveLogic::Side;

// Every slot runs on the one connection opened in initTestCase and starts from the data that init
// reseeds. The helpers build criteria, turn statements into row maps and tick candidates for the
// MoveLogic calls.
class TestMoveLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Shared by every slot and helper. It stays open from initTestCase to cleanupTestCase, so each
    // test sees what earlier steps of the same test wrote.
    Connection c;

    // The base release search covers dates of type 1 from 20261101 to 20261231, with all three
    // source boxes ticked and sort 1. Each entry in `more` replaces the base value of the same
    // key, so passing chk_Sale as blank turns sales off.
    static CriteriaValues releaseCriteria(const CriteriaValues &more = {})
    {
        CriteriaValues v{{u"cb_DateType"_s, u"1"_s}, {u"edt_SDate1"_s, u"20261101"_s}, {u"edt_SDate2"_s, u"20261231"_s},
                         {u"chk_Sale"_s, u"Y"_s},     {u"chk_Exchange"_s, u"Y"_s},      {u"chk_Subst"_s, u"Y"_s},
                         {u"cb_Sort"_s, u"1"_s}};
        // Inserting an existing key replaces its value, which is how overrides such as a blank box
        // win over the base "Y".
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v.insert(it.key(), it.value());
        return v;
    }
    // Loads the statement through a RowsModel on the shared connection and copies each row in
    // model order, so tests can check ordering as well as content.
    QList<QVariantMap> rowsOf(const Statement &st)
    {
        RowsModel m;
        m.load(c, st);
        QList<QVariantMap> out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.row(r);
        return out;
    }
    // The default scope is empty and limits nothing. releaseCriteriaAndScope shows that a center
    // scope or a member scope narrows the same search.
    QList<QVariantMap> candidates(Side side, const CriteriaValues &v, const UserScope &scope = {})
    {
        return rowsOf(MoveLogic::candidates(side, v, c.dialect(), scope));
    }
    // D_ONOSN is the release candidate key. Return tests pass E_ONOSN and document-list tests pass
    // E_ONO.
    static QStringList keys(const QList<QVariantMap> &rows, const char *field = "D_ONOSN")
    {
        QStringList k;
        for (const QVariantMap &r : rows)
            k << r.value(QString::fromUtf8(field)).toString();
        return k;
    }
    // The values here show up in staged rows. Parcel terms "A" becomes G_TSEL for a parcel
    // handover, and center "0001" becomes G_STOCK for a direct release. The date 20261213 is the
    // date the return search later looks for, and the document numbers beginning C261213 that runs
    // create match it. With toHeadOffice set, the row is staged as a request instead.
    MoveLogic::Options options(bool toHeadOffice = false)
    {
        MoveLogic::Options o;
        o.date = u"20261213"_s;
        o.parcelTerms = u"A"_s;
        o.user = u"10001"_s;
        o.center = u"0001"_s;
        o.kind = u"06"_s;
        o.toHeadOffice = toHeadOffice;
        return o;
    }
    // Ticks the candidates of these keys (a quantity when given).
    static QList<MoveLogic::Ticked> tick(Side side, const QList<QVariantMap> &rows, const QMap<QString, int> &qty)
    {
        QList<MoveLogic::Ticked> out;
        // `r` is the index into `rows`, so each Ticked keeps the candidate's position in the list
        // it was read from. Rows whose key is not in `qty` are skipped.
        for (int r = 0; r < rows.size(); ++r) {
            const QString key = rows[r].value(MoveLogic::candidateKey(side)).toString();
            if (!qty.contains(key))
                continue;
            QVariantMap v = rows[r];
            // Replaces the candidate's default quantity, for example all 5 remaining of kSaleLine,
            // with the quantity asked for.
            v[MoveLogic::quantityField(side)] = qty[key];
            out << MoveLogic::Ticked{r, v};
        }
        return out;
    }

private slots:
    // The schema is ensured once, on the connection just opened, before any slot runs. Per-test
    // data comes from init.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
    }
    // Closes the connection before the TestDb that opened it is destroyed.
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }
    // Runs before each slot. It reseeds the data, then leaves exactly one SSODTADDR row: a
    // recipient of kSaleLine's own. That row lets releaseCandidateValues tell a line's address
    // from the sale's, and it makes one release of kSaleLine plus kSubLine produce two documents.
    void init()
    {
        seed(c);
        c.exec(u"DELETE FROM SSODTADDR"_s);
        insert(c, u"SSODTADDR"_s, {{u"SD_ONO"_s, kSale}, {u"SD_NO"_s, kSaleLine}, {u"SD_RNAME"_s, u"이수취"_s}, {u"SD_RADDR1"_s, u"부산"_s}});
    }

    // `boxes` holds the letters S, E and X, which tick the sale, exchange and substitution boxes.
    // `listed` holds the keys expected back.
    void releaseCandidatesBySource_data()
    {
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QStringList>("listed");
        const QStringList sale{kSaleLine, kSaleSet, kSaleOther};
        QTest::newRow("all") << u"SEX"_s << sale + QStringList{kExchangeLine, kSubLine};
        QTest::newRow("sales") << u"S"_s << sale;
        QTest::newRow("exchanges") << u"E"_s << QStringList{kExchangeLine};
        QTest::newRow("substitutions") << u"X"_s << QStringList{kSubLine};
    }
    void releaseCandidatesBySource()
    {
        QFETCH(QString, boxes);
        QFETCH(QStringList, listed);
        // A box is "Y" when its letter is present and blank otherwise. This overrides the base
        // criteria, where all three are ticked.
        const CriteriaValues v = releaseCriteria({{u"chk_Sale"_s, boxes.contains(QLatin1Char('S')) ? u"Y"_s : u""_s},
                                                  {u"chk_Exchange"_s, boxes.contains(QLatin1Char('E')) ? u"Y"_s : u""_s},
                                                  {u"chk_Subst"_s, boxes.contains(QLatin1Char('X')) ? u"Y"_s : u""_s}});
        // At least one box is ticked in every row, so no refusal is expected. noSourceNoSearch
        // covers the case with none ticked.
        QVERIFY(MoveLogic::candidateRefusal(Side::Release, v).isEmpty());
        QStringList got = keys(candidates(Side::Release, v));
        // Both lists are sorted because the order follows cb_Sort, which this test does not check.
        got.sort();
        listed.sort();
        QCOMPARE(got, listed);
    }

    void releaseCandidateValues()
    {
        // Sort 4 orders the rows by origin. The 5 rows are the three sale lines, one exchange and
        // one substitution.
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria({{u"cb_Sort"_s, u"4"_s}}));
        QCOMPARE(rows.size(), 5);
        // by origin: sales, substitutions, exchanges
        QCOMPARE(rows.first().value(u"D_CHAR"_s).toString(), u"1"_s);
        QCOMPARE(rows.last().value(u"D_CHAR"_s).toString(), u"3"_s);
        // Returns an empty map for a missing key, so a row that is not listed fails the
        // comparisons below on empty values.
        const auto byKey = [&](const QString &k) {
            for (const QVariantMap &r : rows)
                if (r.value(u"D_ONOSN"_s).toString() == k)
                    return r;
            return QVariantMap();
        };
        // a line's own address before the sale's
        QCOMPARE(byKey(kSaleLine).value(u"O_RNAME"_s).toString(), u"이수취"_s);
        QCOMPARE(byKey(kSaleOther).value(u"O_RNAME"_s).toString(), u"김회원"_s);
        // Remaining and the quantity to release both start at 5: the default release is all that
        // is left.
        QCOMPARE(byKey(kSaleLine).value(u"D_REMAIN"_s).toInt(), 5);
        QCOMPARE(byKey(kSaleLine).value(u"D_OUTQTY"_s).toInt(), 5);
        // The substitution line points back to the sale line it replaces through D_SN1 and carries
        // its own key in D_SN2. The exchange line carries its own key in D_SN3.
        QCOMPARE(byKey(kSubLine).value(u"D_SN1"_s).toString(), kSaleOther);
        QCOMPARE(byKey(kSubLine).value(u"D_SN2"_s).toString(), kSubLine);
        QCOMPARE(byKey(kExchangeLine).value(u"D_SN3"_s).toString(), kExchangeLine);
        QCOMPARE(byKey(kExchangeLine).value(u"O_CENNAME"_s).toString(), u"강남센터"_s);
        QCOMPARE(byKey(kSaleLine).value(u"D_CHARNM"_s).toString(), u"판매"_s);
        // a line with nothing left, and a sale not approved or not paid, are not offered
        c.exec(u"UPDATE SSODT SET D_OQTY = 3, D_GQTY = 2 WHERE D_ONOSN = :K"_s, {{u":K"_s, kSaleLine}});
        QVERIFY(!keys(candidates(Side::Release, releaseCriteria())).contains(kSaleLine));
        // Both flags are reset to '1' first, then one is set to '0', so each condition alone must
        // hide every sale. Exchanges and substitutions are left unticked, so only sale lines
        // count.
        for (const char *set : {"O_USE = '0'", "O_OUTSTATUS = '0'"}) {
            c.exec(u"UPDATE SSOMT SET O_USE = '1', O_OUTSTATUS = '1'"_s);
            c.exec(u"UPDATE SSOMT SET %1"_s.arg(QString::fromUtf8(set)));
            QCOMPARE(keys(candidates(Side::Release, releaseCriteria({{u"chk_Exchange"_s, u""_s}, {u"chk_Subst"_s, u""_s}}))).size(), 0);
        }
    }

    // `count` is the number of rows expected after `more` is merged into the base criteria. The
    // base alone gives 5, so the rows with 5 show filters that all five lines pass.
    void releaseCriteriaAndScope_data()
    {
        QTest::addColumn<CriteriaValues>("more");
        QTest::addColumn<int>("count");
        QTest::newRow("member number") << CriteriaValues{{u"edt_DNO"_s, u"10001"_s}} << 5;
        QTest::newRow("other member") << CriteriaValues{{u"edt_DNO"_s, u"10002"_s}} << 0;
        QTest::newRow("product code") << CriteriaValues{{u"edt_GoodCode"_s, u"10002"_s}} << 2;
        QTest::newRow("product name") << CriteriaValues{{u"edt_GoodName"_s, u"세트"_s}} << 1;
        QTest::newRow("number part") << CriteriaValues{{u"edt_ONO"_s, u"1201"_s}} << 5;
        QTest::newRow("settlement dates") << CriteriaValues{{u"cb_DateType"_s, u"2"_s}, {u"edt_SDate1"_s, u"20261202"_s}} << 2;
        QTest::newRow("dates before") << CriteriaValues{{u"edt_SDate2"_s, u"20261130"_s}} << 0;
        QTest::newRow("handover") << CriteriaValues{{u"cb_AccCheck"_s, u"2"_s}} << 0;
        // The quote and comment text are matched as plain text, so nothing is found. The SQL is
        // not widened to every row.
        QTest::newRow("hostile name") << CriteriaValues{{u"edt_DNAME"_s, u"%' OR 1=1 --"_s}} << 0;
        // A percent sign does not act as a wildcard. It must appear in the name itself, and no
        // name contains one.
        QTest::newRow("wildcard found literally") << CriteriaValues{{u"edt_DNAME"_s, u"%"_s}} << 0;
        // An unknown date kind is not placed into the SQL. The search still returns all five rows,
        // and the table is still there for the scope checks below.
        QTest::newRow("hostile date kind") << CriteriaValues{{u"cb_DateType"_s, u"O_DATE; DROP TABLE SSOMT"_s}} << 5;
    }
    void releaseCriteriaAndScope()
    {
        QFETCH(CriteriaValues, more);
        QFETCH(int, count);
        QCOMPARE(candidates(Side::Release, releaseCriteria(more)).size(), count);
        // another center's user sees none of it; a member user only the own
        QCOMPARE(candidates(Side::Release, releaseCriteria(), UserScope{u"0002"_s, {}}).size(), 0);
        // 10001 is the member of all five rows (see the "member number" row), so member 10009 sees
        // none.
        QCOMPARE(candidates(Side::Release, releaseCriteria(), UserScope{{}, u"10009"_s}).size(), 0);
    }

    void noSourceNoSearch()
    {
        const CriteriaValues v = releaseCriteria({{u"chk_Sale"_s, u""_s}, {u"chk_Exchange"_s, u""_s}, {u"chk_Subst"_s, u""_s}});
        // With no source ticked, a refusal text is returned before any search is built.
        QCOMPARE(MoveLogic::candidateRefusal(Side::Release, v), u"회원판매,교환,대체를 선택하세요."_s);
    }

    void checksBeforeStaging_data()
    {
        // A QVariant allows quantities that are not ints, such as text, doubles and fractions. An
        // empty `refusal` means the tick must pass, otherwise the refusal must start with that
        // text.
        QTest::addColumn<QVariant>("qty");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("refusal");
        // kSaleLine has 5 remaining, so 5 passes and 6 is refused as too many.
        QTest::newRow("all that is left") << QVariant(5) << QString() << QString();
        QTest::newRow("one more") << QVariant(6) << QString() << u"미출고된 수량보다 출고하는 수량이 많습니다."_s;
        QTest::newRow("zero") << QVariant(0) << QString() << u"수량을 정확히 입력하세요."_s;
        QTest::newRow("negative") << QVariant(-1) << QString() << u"수량을 정확히 입력하세요."_s;
        QTest::newRow("letters") << QVariant(u"abc"_s) << QString() << u"수량을 정확히 입력하세요."_s;
        // 4294967296 is 2^32, beyond a 32-bit int. It is refused with the same text as zero,
        // negative and letters, and so is the fraction 1.5.
        QTest::newRow("beyond int") << QVariant(4294967296.0) << QString() << u"수량을 정확히 입력하세요."_s;
        QTest::newRow("fraction") << QVariant(1.5) << QString() << u"수량을 정확히 입력하세요."_s;
        // 51 copies of the Hangul syllable U+AC00 exceed the remark's length. An emoji cannot be
        // encoded in CP949. Both are refused with the same leading text.
        QTest::newRow("remark too long") << QVariant(1) << QString(51, QChar(0xAC00)) << u"비고사항"_s;
        QTest::newRow("remark not CP949") << QVariant(1) << u"😀"_s << u"비고사항"_s;
    }
    void checksBeforeStaging()
    {
        QFETCH(QVariant, qty);
        QFETCH(QString, remark);
        QFETCH(QString, refusal);
        // Ticks kSaleLine with 1 only to select it. The data row's quantity then overwrites
        // D_OUTQTY directly.
        QList<MoveLogic::Ticked> t = tick(Side::Release, candidates(Side::Release, releaseCriteria()), {{kSaleLine, 1}});
        QCOMPARE(t.size(), 1);
        t[0].values[u"D_OUTQTY"_s] = qty;
        MoveLogic::Options o = options();
        o.remark = remark;
        const MoveLogic::Refusal r = MoveLogic::check(Side::Release, t, o);
        if (refusal.isEmpty()) {
            QVERIFY2(r.text.isEmpty(), qPrintable(r.text));
            return;
        }
        // Only the start is compared, because a refusal about a named row adds more text after it.
        QVERIFY2(r.text.startsWith(refusal), qPrintable(r.text));
        if (refusal == MoveLogic::tooMany(Side::Release))
            QCOMPARE(r.text, refusal); // the words alone: the focused row shows which line
        else if (r.row >= 0)
            QVERIFY(r.text.contains(kSaleLine)); // the row is named
        // An empty tick list gets the selection refusal before any value is looked at.
        QCOMPARE(MoveLogic::check(Side::Release, {}, o).text, u"출고할 자료를 선택하세요."_s);
    }

    void stagedValues()
    {
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria());
        QList<MoveLogic::Ticked> t = tick(Side::Release, rows, {{kSaleLine, 2}});
        // parcel terms only for a parcel handover
        for (const char *handover : {"1", "2"}) {
            // Handover "2" takes the options' parcel terms "A" as G_TSEL, and "1" leaves it blank.
            // The loop ends on "2", so the rows staged below carry a parcel handover.
            t[0].values[u"O_ACCCHECK"_s] = QString::fromUtf8(handover);
            const QVariantMap g = MoveLogic::stagedRow(Side::Release, t[0].values, options());
            QCOMPARE(g.value(u"G_TSEL"_s).toString(), QLatin1String(handover) == QLatin1String("2") ? u"A"_s : u""_s);
        }
        // A direct release stocks from the options' center and is marked as released.
        const QVariantMap direct = MoveLogic::stagedRow(Side::Release, t[0].values, options());
        QCOMPARE(direct.value(u"G_STOCK"_s).toString(), u"0001"_s);
        QCOMPARE(direct.value(u"G_OUT_YN"_s).toString(), u"Y"_s);
        QCOMPARE(direct.value(u"G_QTY"_s).toInt(), 2);
        QCOMPARE(direct.value(u"G_AMOUNT"_s).toDouble(), 8800.0 * 2); // price × the quantity released
        QCOMPARE(direct.value(u"D_ONOSN"_s).toString(), kSaleLine);
        // The recipient comes from the line's own address that init seeded, not from the sale's.
        QCOMPARE(direct.value(u"G_RNAME"_s).toString(), u"이수취"_s);
        // A head-office request stocks from 1000 and is marked as a request, not as released.
        const QVariantMap requested = MoveLogic::stagedRow(Side::Release, t[0].values, options(true));
        QCOMPARE(requested.value(u"G_STOCK"_s).toString(), u"1000"_s);
        QCOMPARE(requested.value(u"G_RE_YN"_s).toString(), u"Y"_s);
        QCOMPARE(requested.value(u"G_OUT_YN"_s).toString(), u""_s);
    }

    void releaseRunsWholeOrNotAtAll()
    {
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria());
        // Taken before any run. It is compared after each refused run to show that nothing was
        // left behind.
        const QString before = ledgerState(c);
        // a request whose completion fails (an unknown center): nothing stays
        MoveLogic::Options bad = options(true);
        // The request stages, but completing it fails on this unknown center. The whole run must
        // roll back.
        bad.center = u"9999"_s;
        MoveLogic::Result r = MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 2}}), bad);
        QVERIFY(!r.ok);
        QCOMPARE(r.icon, MoveLogic::Result::Icon::Warning);
        // The procedure-failure prefix comes first, and the reason follows after the CRLF.
        QVERIFY(r.message.startsWith(u"프로시져실행 실패\r\n"_s));
        QCOMPARE(ledgerState(c), before);
        // a source line taken meanwhile: refused with the reason
        c.exec(u"UPDATE SSODT SET D_OQTY = 4 WHERE D_ONOSN = :K"_s, {{u":K"_s, kSaleLine}});
        r = MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 2}}), options());
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(kSaleLine));
        // Undone before the ledger comparison, so the comparison sees only what the refused run
        // left. The next run then finds all 5 again.
        c.exec(u"UPDATE SSODT SET D_OQTY = 0 WHERE D_ONOSN = :K"_s, {{u":K"_s, kSaleLine}});
        QCOMPARE(ledgerState(c), before);
        // released: what is left is offered, the rest is gone
        r = MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 2}, {kSubLine, 2}}), options());
        QVERIFY2(r.ok, qPrintable(r.message));
        const QList<QVariantMap> after = candidates(Side::Release, releaseCriteria());
        QVERIFY(!keys(after).contains(kSubLine));
        for (const QVariantMap &row : after)
            if (row.value(u"D_ONOSN"_s).toString() == kSaleLine)
                QCOMPARE(row.value(u"D_REMAIN"_s).toInt(), 3);
        // one document per recipient
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TCHULGOH"_s).toInt(), 2);
    }

    void returnCandidates()
    {
        c.exec(u"DELETE FROM SSODTADDR"_s); // one recipient: one document
        QVERIFY(MoveLogic::run(c, Side::Release,
                               tick(Side::Release, candidates(Side::Release, releaseCriteria()), {{kSaleLine, 3}, {kSaleSet, 2}}),
                               options())
                    .ok);
        // Searches return candidates by the release date that options() uses.
        const CriteriaValues v{{u"cb_DateType"_s, u"1"_s}, {u"edt_SDate1"_s, u"20261213"_s}, {u"edt_SDate2"_s, u"20261213"_s}};
        QList<QVariantMap> lines = candidates(Side::Return, v);
        QCOMPARE(keys(lines, "E_ONOSN"), (QStringList{u"C2612130001001"_s, u"C2612130001002"_s}));
        // The returnable quantity is the 3 released. O_DATE is the sale's own date, which the
        // date-type-2 search below relies on.
        QCOMPARE(lines[0].value(u"E_REMAIN"_s).toInt(), 3);
        QCOMPARE(lines[0].value(u"O_DATE"_s).toString(), u"20261201"_s);
        // set parts instead of lines
        CriteriaValues split = v;
        split[u"chk_SetSplit"_s] = u"Y"_s;
        const QList<QVariantMap> parts = candidates(Side::Return, split);
        QCOMPARE(keys(parts, "E_ONOSN"),
                 (QStringList{Procedures::partKey(u"C2612130001"_s, 2, 1), Procedures::partKey(u"C2612130001"_s, 2, 2)}));
        QCOMPARE(parts[0].value(u"D_ONOSN"_s).toString(), kSaleSet);
        // the first sale date, and a hostile recipient text
        QCOMPARE(candidates(Side::Return, {{u"cb_DateType"_s, u"2"_s}, {u"edt_SDate1"_s, u"20261201"_s}, {u"edt_SDate2"_s, u"20261201"_s}}).size(), 2);
        CriteriaValues hostile = v;
        hostile[u"edt_RNAME2"_s] = u"'; --"_s;
        QCOMPARE(candidates(Side::Return, hostile).size(), 0);
        // returned whole: no longer offered; a defective parcel return stages so
        QList<MoveLogic::Ticked> t = tick(Side::Return, lines, {{u"C2612130001001"_s, 3}});
        t[0].values[u"F_BAD"_s] = u"Y"_s;
        const QVariantMap g = MoveLogic::stagedRow(Side::Return, t[0].values, options());
        QCOMPARE(g.value(u"G_GRADE"_s).toString(), u"B"_s);
        QCOMPARE(g.value(u"G_TSEL"_s).toString(), u""_s);
        QCOMPARE(g.value(u"G_CQTY"_s).toInt(), 3);
        QCOMPARE(g.value(u"F_ONOSN"_s).toString(), u"C2612130001001"_s);
        // 4 exceeds the 3 that can be returned. Only the first line of the refusal, before CRLF,
        // is compared.
        QCOMPARE(MoveLogic::check(Side::Return, tick(Side::Return, lines, {{u"C2612130001001"_s, 4}}), options()).text.section(u"\r\n"_s, 0, 0),
                 u"반품가능한 수량보다 반품하는 수량이 많습니다."_s);
        const MoveLogic::Result r = MoveLogic::run(c, Side::Return, t, options());
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(keys(candidates(Side::Return, v), "E_ONOSN"), QStringList{u"C2612130001002"_s});
        // The return document is numbered from the run date 20261213, and its kind is the options'
        // "06".
        QCOMPARE(c.scalar(u"SELECT F_GUBUN FROM TBANPUMH WHERE F_ONO LIKE 'B2612130%'"_s).toString(), u"06"_s);
    }

    void documentListFilters_data()
    {
        QTest::addColumn<CriteriaValues>("more");
        QTest::addColumn<QStringList>("listed");
        // Documents are listed with the highest number first. Each run in documentListFilters
        // makes its own document, numbered in run order.
        QTest::newRow("all") << CriteriaValues{} << QStringList{u"C2612130003"_s, u"C2612130002"_s, u"C2612130001"_s};
        QTest::newRow("requests") << CriteriaValues{{u"cb_State2"_s, u"1"_s}} << QStringList{u"C2612130003"_s, u"C2612130002"_s};
        // Of the two requests, 0002 was never marked released, so it is unconfirmed. 0003 is
        // confirmed by the E_OUT_YN update below.
        QTest::newRow("unconfirmed") << CriteriaValues{{u"cb_State2"_s, u"2"_s}} << QStringList{u"C2612130002"_s};
        QTest::newRow("confirmed") << CriteriaValues{{u"cb_State2"_s, u"3"_s}} << QStringList{u"C2612130003"_s};
        QTest::newRow("own") << CriteriaValues{{u"cb_State2"_s, u"4"_s}} << QStringList{u"C2612130001"_s};
        // NULL and blank alike are not issued
        QTest::newRow("not issued") << CriteriaValues{{u"cb_Gyn2"_s, u"1"_s}} << QStringList{u"C2612130003"_s, u"C2612130002"_s};
        QTest::newRow("issued") << CriteriaValues{{u"cb_Gyn2"_s, u"2"_s}} << QStringList{u"C2612130001"_s};
        QTest::newRow("product of a line") << CriteriaValues{{u"edt_GoodName2"_s, u"칼슘"_s}} << QStringList{u"C2612130002"_s};
        // Every document is dated 20261213, so a requested date from 20261214 lists none.
        QTest::newRow("requested date") << CriteriaValues{{u"cb_DateType2"_s, u"2"_s}, {u"edt_SDate3"_s, u"20261214"_s}} << QStringList{};
    }
    void documentListFilters()
    {
        QFETCH(CriteriaValues, more);
        QFETCH(QStringList, listed);
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria());
        // One direct release (0001), then two head-office requests (0002 for kSaleOther, 0003 for
        // the set). These are the three documents the filters work on.
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 1}}), options()).ok);
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleOther, 1}}), options(true)).ok);
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleSet, 1}}), options(true)).ok);
        c.exec(u"UPDATE TCHULGOH SET E_GYN = 'Y' WHERE E_ONO = 'C2612130001'"_s);
        c.exec(u"UPDATE TCHULGOH SET E_GYN = NULL WHERE E_ONO = 'C2612130002'"_s);
        c.exec(u"UPDATE TCHULGOH SET E_OUT_YN = 'Y' WHERE E_ONO = 'C2612130003'"_s);
        // The base list covers December by date type 1. Each entry in `more` replaces the key it
        // names.
        CriteriaValues v{{u"cb_DateType2"_s, u"1"_s}, {u"edt_SDate3"_s, u"20261201"_s}, {u"edt_SDate4"_s, u"20261231"_s}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v.insert(it.key(), it.value());
        const QList<QVariantMap> docs = rowsOf(MoveLogic::documents(Side::Release, v, c.dialect(), {}));
        QCOMPARE(keys(docs, "E_ONO"), listed);
        if (more.isEmpty()) {
            // With no filter the order is 0003, 0002, 0001. Each document's state name follows
            // whether it is a request and whether it is confirmed, and 0001 alone is issued.
            QCOMPARE(docs[0].value(u"E_STATENM"_s).toString(), u"요청-확정"_s);
            QCOMPARE(docs[1].value(u"E_STATENM"_s).toString(), u"요청-미확정"_s);
            QCOMPARE(docs[2].value(u"E_STATENM"_s).toString(), u"출고"_s);
            QCOMPARE(docs[2].value(u"E_GYNNM"_s).toString(), u"발행"_s);
            // 0001 holds only the kSaleLine line, shown with its origin name and its product name.
            const QList<QVariantMap> l = rowsOf(MoveLogic::lines(Side::Release, u"C2612130001"_s));
            QCOMPARE(l.size(), 1);
            QCOMPARE(l[0].value(u"E_CHARNM"_s).toString(), u"판매"_s);
            QCOMPARE(l[0].value(u"E_GNAME_F"_s).toString(), u"비타민"_s);
        }
    }

    void deleting()
    {
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria());
        // Makes 0001, a direct release of 2, and 0002, a head-office request.
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 2}}), options()).ok);
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleOther, 1}}), options(true)).ok);
        // The first argument is the number selected and the second the number confirmed. The
        // second sentence appears only when the confirmed count is above 0.
        QCOMPARE(MoveLogic::deleteQuestion(2, 1), u"선택하신 2건의 자료를 삭제하시겠습니까?\r\n단, 1건의 자료는 본사에서 출고확정하였기에 삭제가 안됩니다."_s);
        QCOMPARE(MoveLogic::deleteQuestion(1, 0), u"선택하신 1건의 자료를 삭제하시겠습니까?"_s);
        // confirmed only: nothing deleted, still reported done
        MoveLogic::Result r = MoveLogic::remove(c, Side::Release, {{u"C2612130002"_s, true}});
        QVERIFY(r.ok);
        QCOMPARE(r.message, u"자료가 삭제되었습니다."_s);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TCHULGOH"_s).toInt(), 2);
        // a returned line: refused whole, with the reason
        c.exec(u"UPDATE TCHULGOD SET E_BAN = 1 WHERE E_ONO = 'C2612130001'"_s);
        r = MoveLogic::remove(c, Side::Release, {{u"C2612130002"_s, false}, {u"C2612130001"_s, false}});
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(u"반품이 되어 삭제할수 없습니다."_s));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TCHULGOH"_s).toInt(), 2);
        c.exec(u"UPDATE TCHULGOD SET E_BAN = 0"_s);
        // With nothing returned, both go. The sum of taken quantities on SSODT falling back to 0
        // shows that deleting gives back what the releases took.
        QVERIFY(MoveLogic::remove(c, Side::Release, {{u"C2612130002"_s, false}, {u"C2612130001"_s, false}}).ok);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM TCHULGOH"_s).toInt(), 0);
        QCOMPARE(c.scalar(u"SELECT SUM(D_OQTY + D_GQTY) FROM SSODT"_s).toInt(), 0);
        // gone meanwhile
        r = MoveLogic::remove(c, Side::Release, {{u"C2612130001"_s, false}});
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(u"C2612130001"_s));
    }
};

// Runs the slots without a GUI application. The .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(TestMoveLogic)
#include "tst_movelogic.moc"
