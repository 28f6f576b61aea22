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

class TestMoveLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    static CriteriaValues releaseCriteria(const CriteriaValues &more = {})
    {
        CriteriaValues v{{s("cb_DateType"), s("1")}, {s("edt_SDate1"), s("20261101")}, {s("edt_SDate2"), s("20261231")},
                         {s("chk_Sale"), s("Y")},     {s("chk_Exchange"), s("Y")},      {s("chk_Subst"), s("Y")},
                         {s("cb_Sort"), s("1")}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v.insert(it.key(), it.value());
        return v;
    }
    QList<QVariantMap> rowsOf(const Statement &st)
    {
        RowsModel m;
        m.load(c, st);
        QList<QVariantMap> out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.row(r);
        return out;
    }
    QList<QVariantMap> candidates(Side side, const CriteriaValues &v, const UserScope &scope = {})
    {
        return rowsOf(MoveLogic::candidates(side, v, c.dialect(), scope));
    }
    static QStringList keys(const QList<QVariantMap> &rows, const char *field = "D_ONOSN")
    {
        QStringList k;
        for (const QVariantMap &r : rows)
            k << r.value(s(field)).toString();
        return k;
    }
    MoveLogic::Options options(bool toHeadOffice = false)
    {
        MoveLogic::Options o;
        o.date = s("20261213");
        o.parcelTerms = s("A");
        o.user = s("10001");
        o.center = s("0001");
        o.kind = s("06");
        o.toHeadOffice = toHeadOffice;
        return o;
    }
    // Ticks the candidates of these keys (a quantity when given).
    static QList<MoveLogic::Ticked> tick(Side side, const QList<QVariantMap> &rows, const QMap<QString, int> &qty)
    {
        QList<MoveLogic::Ticked> out;
        for (int r = 0; r < rows.size(); ++r) {
            const QString key = rows[r].value(MoveLogic::candidateKey(side)).toString();
            if (!qty.contains(key))
                continue;
            QVariantMap v = rows[r];
            v[MoveLogic::quantityField(side)] = qty[key];
            out << MoveLogic::Ticked{r, v};
        }
        return out;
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
    void init()
    {
        seed(c);
        c.exec(s("DELETE FROM SSODTADDR"));
        insert(c, s("SSODTADDR"), {{s("SD_ONO"), kSale}, {s("SD_NO"), kSaleLine}, {s("SD_RNAME"), s("이수취")}, {s("SD_RADDR1"), s("부산")}});
    }

    void releaseCandidatesBySource_data()
    {
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QStringList>("listed");
        const QStringList sale{kSaleLine, kSaleSet, kSaleOther};
        QTest::newRow("all") << s("SEX") << sale + QStringList{kExchangeLine, kSubLine};
        QTest::newRow("sales") << s("S") << sale;
        QTest::newRow("exchanges") << s("E") << QStringList{kExchangeLine};
        QTest::newRow("substitutions") << s("X") << QStringList{kSubLine};
    }
    void releaseCandidatesBySource()
    {
        QFETCH(QString, boxes);
        QFETCH(QStringList, listed);
        const CriteriaValues v = releaseCriteria({{s("chk_Sale"), boxes.contains(QLatin1Char('S')) ? s("Y") : s("")},
                                                  {s("chk_Exchange"), boxes.contains(QLatin1Char('E')) ? s("Y") : s("")},
                                                  {s("chk_Subst"), boxes.contains(QLatin1Char('X')) ? s("Y") : s("")}});
        QVERIFY(MoveLogic::candidateRefusal(Side::Release, v).isEmpty());
        QStringList got = keys(candidates(Side::Release, v));
        got.sort();
        listed.sort();
        QCOMPARE(got, listed);
    }

    void releaseCandidateValues()
    {
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria({{s("cb_Sort"), s("4")}}));
        QCOMPARE(rows.size(), 5);
        // by origin: sales, substitutions, exchanges
        QCOMPARE(rows.first().value(s("D_CHAR")).toString(), s("1"));
        QCOMPARE(rows.last().value(s("D_CHAR")).toString(), s("3"));
        const auto byKey = [&](const QString &k) {
            for (const QVariantMap &r : rows)
                if (r.value(s("D_ONOSN")).toString() == k)
                    return r;
            return QVariantMap();
        };
        // a line's own address before the sale's
        QCOMPARE(byKey(kSaleLine).value(s("O_RNAME")).toString(), s("이수취"));
        QCOMPARE(byKey(kSaleOther).value(s("O_RNAME")).toString(), s("김회원"));
        QCOMPARE(byKey(kSaleLine).value(s("D_REMAIN")).toInt(), 5);
        QCOMPARE(byKey(kSaleLine).value(s("D_OUTQTY")).toInt(), 5);
        QCOMPARE(byKey(kSubLine).value(s("D_SN1")).toString(), kSaleOther);
        QCOMPARE(byKey(kSubLine).value(s("D_SN2")).toString(), kSubLine);
        QCOMPARE(byKey(kExchangeLine).value(s("D_SN3")).toString(), kExchangeLine);
        QCOMPARE(byKey(kExchangeLine).value(s("O_CENNAME")).toString(), s("강남센터"));
        QCOMPARE(byKey(kSaleLine).value(s("D_CHARNM")).toString(), s("판매"));
        // a line with nothing left, and a sale not approved or not paid, are not offered
        c.exec(s("UPDATE SSODT SET D_OQTY = 3, D_GQTY = 2 WHERE D_ONOSN = :K"), {{s(":K"), kSaleLine}});
        QVERIFY(!keys(candidates(Side::Release, releaseCriteria())).contains(kSaleLine));
        for (const char *set : {"O_USE = '0'", "O_OUTSTATUS = '0'"}) {
            c.exec(s("UPDATE SSOMT SET O_USE = '1', O_OUTSTATUS = '1'"));
            c.exec(s("UPDATE SSOMT SET %1").arg(s(set)));
            QCOMPARE(keys(candidates(Side::Release, releaseCriteria({{s("chk_Exchange"), s("")}, {s("chk_Subst"), s("")}}))).size(), 0);
        }
    }

    void releaseCriteriaAndScope_data()
    {
        QTest::addColumn<CriteriaValues>("more");
        QTest::addColumn<int>("count");
        QTest::newRow("member number") << CriteriaValues{{s("edt_DNO"), s("10001")}} << 5;
        QTest::newRow("other member") << CriteriaValues{{s("edt_DNO"), s("10002")}} << 0;
        QTest::newRow("product code") << CriteriaValues{{s("edt_GoodCode"), s("10002")}} << 2;
        QTest::newRow("product name") << CriteriaValues{{s("edt_GoodName"), s("세트")}} << 1;
        QTest::newRow("number part") << CriteriaValues{{s("edt_ONO"), s("1201")}} << 5;
        QTest::newRow("settlement dates") << CriteriaValues{{s("cb_DateType"), s("2")}, {s("edt_SDate1"), s("20261202")}} << 2;
        QTest::newRow("dates before") << CriteriaValues{{s("edt_SDate2"), s("20261130")}} << 0;
        QTest::newRow("handover") << CriteriaValues{{s("cb_AccCheck"), s("2")}} << 0;
        QTest::newRow("hostile name") << CriteriaValues{{s("edt_DNAME"), s("%' OR 1=1 --")}} << 0;
        QTest::newRow("wildcard found literally") << CriteriaValues{{s("edt_DNAME"), s("%")}} << 0;
        QTest::newRow("hostile date kind") << CriteriaValues{{s("cb_DateType"), s("O_DATE; DROP TABLE SSOMT")}} << 5;
    }
    void releaseCriteriaAndScope()
    {
        QFETCH(CriteriaValues, more);
        QFETCH(int, count);
        QCOMPARE(candidates(Side::Release, releaseCriteria(more)).size(), count);
        // another center's user sees none of it; a member user only the own
        QCOMPARE(candidates(Side::Release, releaseCriteria(), UserScope{s("0002"), {}}).size(), 0);
        QCOMPARE(candidates(Side::Release, releaseCriteria(), UserScope{{}, s("10009")}).size(), 0);
    }

    void noSourceNoSearch()
    {
        const CriteriaValues v = releaseCriteria({{s("chk_Sale"), s("")}, {s("chk_Exchange"), s("")}, {s("chk_Subst"), s("")}});
        QCOMPARE(MoveLogic::candidateRefusal(Side::Release, v), s("회원판매,교환,대체를 선택하세요."));
    }

    void checksBeforeStaging_data()
    {
        QTest::addColumn<QVariant>("qty");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("all that is left") << QVariant(5) << QString() << QString();
        QTest::newRow("one more") << QVariant(6) << QString() << s("미출고된 수량보다 출고하는 수량이 많습니다.");
        QTest::newRow("zero") << QVariant(0) << QString() << s("수량을 정확히 입력하세요.");
        QTest::newRow("negative") << QVariant(-1) << QString() << s("수량을 정확히 입력하세요.");
        QTest::newRow("letters") << QVariant(s("abc")) << QString() << s("수량을 정확히 입력하세요.");
        QTest::newRow("beyond int") << QVariant(4294967296.0) << QString() << s("수량을 정확히 입력하세요.");
        QTest::newRow("fraction") << QVariant(1.5) << QString() << s("수량을 정확히 입력하세요.");
        QTest::newRow("remark too long") << QVariant(1) << QString(51, QChar(0xAC00)) << s("비고사항");
        QTest::newRow("remark not CP949") << QVariant(1) << s("😀") << s("비고사항");
    }
    void checksBeforeStaging()
    {
        QFETCH(QVariant, qty);
        QFETCH(QString, remark);
        QFETCH(QString, refusal);
        QList<MoveLogic::Ticked> t = tick(Side::Release, candidates(Side::Release, releaseCriteria()), {{kSaleLine, 1}});
        QCOMPARE(t.size(), 1);
        t[0].values[s("D_OUTQTY")] = qty;
        MoveLogic::Options o = options();
        o.remark = remark;
        const MoveLogic::Refusal r = MoveLogic::check(Side::Release, t, o);
        if (refusal.isEmpty()) {
            QVERIFY2(r.text.isEmpty(), qPrintable(r.text));
            return;
        }
        QVERIFY2(r.text.startsWith(refusal), qPrintable(r.text));
        if (r.row >= 0)
            QVERIFY(r.text.contains(kSaleLine)); // the row is named
        QCOMPARE(MoveLogic::check(Side::Release, {}, o).text, s("출고할 자료를 선택하세요."));
    }

    void stagedValues()
    {
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria());
        QList<MoveLogic::Ticked> t = tick(Side::Release, rows, {{kSaleLine, 2}});
        // parcel terms only for a parcel handover
        for (const char *handover : {"1", "2"}) {
            t[0].values[s("O_ACCCHECK")] = s(handover);
            const QVariantMap g = MoveLogic::stagedRow(Side::Release, t[0].values, options());
            QCOMPARE(g.value(s("G_TSEL")).toString(), QLatin1String(handover) == QLatin1String("2") ? s("A") : s(""));
        }
        const QVariantMap direct = MoveLogic::stagedRow(Side::Release, t[0].values, options());
        QCOMPARE(direct.value(s("G_STOCK")).toString(), s("0001"));
        QCOMPARE(direct.value(s("G_OUT_YN")).toString(), s("Y"));
        QCOMPARE(direct.value(s("G_QTY")).toInt(), 2);
        QCOMPARE(direct.value(s("G_AMOUNT")).toDouble(), 8800.0 * 2); // price × the quantity released
        QCOMPARE(direct.value(s("D_ONOSN")).toString(), kSaleLine);
        QCOMPARE(direct.value(s("G_RNAME")).toString(), s("이수취"));
        const QVariantMap requested = MoveLogic::stagedRow(Side::Release, t[0].values, options(true));
        QCOMPARE(requested.value(s("G_STOCK")).toString(), s("1000"));
        QCOMPARE(requested.value(s("G_RE_YN")).toString(), s("Y"));
        QCOMPARE(requested.value(s("G_OUT_YN")).toString(), s(""));
    }

    void releaseRunsWholeOrNotAtAll()
    {
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria());
        const QString before = ledgerState(c);
        // a request whose completion fails (an unknown center): nothing stays
        MoveLogic::Options bad = options(true);
        bad.center = s("9999");
        MoveLogic::Result r = MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 2}}), bad);
        QVERIFY(!r.ok);
        QCOMPARE(r.icon, MoveLogic::Result::Icon::Warning);
        QVERIFY(r.message.startsWith(s("프로시져실행 실패\r\n")));
        QCOMPARE(ledgerState(c), before);
        // a source line taken meanwhile: refused with the reason
        c.exec(s("UPDATE SSODT SET D_OQTY = 4 WHERE D_ONOSN = :K"), {{s(":K"), kSaleLine}});
        r = MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 2}}), options());
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(kSaleLine));
        c.exec(s("UPDATE SSODT SET D_OQTY = 0 WHERE D_ONOSN = :K"), {{s(":K"), kSaleLine}});
        QCOMPARE(ledgerState(c), before);
        // released: what is left is offered, the rest is gone
        r = MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 2}, {kSubLine, 2}}), options());
        QVERIFY2(r.ok, qPrintable(r.message));
        const QList<QVariantMap> after = candidates(Side::Release, releaseCriteria());
        QVERIFY(!keys(after).contains(kSubLine));
        for (const QVariantMap &row : after)
            if (row.value(s("D_ONOSN")).toString() == kSaleLine)
                QCOMPARE(row.value(s("D_REMAIN")).toInt(), 3);
        // one document per recipient
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM TCHULGOH")).toInt(), 2);
    }

    void returnCandidates()
    {
        c.exec(s("DELETE FROM SSODTADDR")); // one recipient: one document
        QVERIFY(MoveLogic::run(c, Side::Release,
                               tick(Side::Release, candidates(Side::Release, releaseCriteria()), {{kSaleLine, 3}, {kSaleSet, 2}}),
                               options())
                    .ok);
        const CriteriaValues v{{s("cb_DateType"), s("1")}, {s("edt_SDate1"), s("20261213")}, {s("edt_SDate2"), s("20261213")}};
        QList<QVariantMap> lines = candidates(Side::Return, v);
        QCOMPARE(keys(lines, "E_ONOSN"), (QStringList{s("C2612130001001"), s("C2612130001002")}));
        QCOMPARE(lines[0].value(s("E_REMAIN")).toInt(), 3);
        QCOMPARE(lines[0].value(s("O_DATE")).toString(), s("20261201"));
        // set parts instead of lines
        CriteriaValues split = v;
        split[s("chk_SetSplit")] = s("Y");
        const QList<QVariantMap> parts = candidates(Side::Return, split);
        QCOMPARE(keys(parts, "E_ONOSN"),
                 (QStringList{Procedures::partKey(s("C2612130001"), 2, 1), Procedures::partKey(s("C2612130001"), 2, 2)}));
        QCOMPARE(parts[0].value(s("D_ONOSN")).toString(), kSaleSet);
        // the first sale date, and a hostile recipient text
        QCOMPARE(candidates(Side::Return, {{s("cb_DateType"), s("2")}, {s("edt_SDate1"), s("20261201")}, {s("edt_SDate2"), s("20261201")}}).size(), 2);
        CriteriaValues hostile = v;
        hostile[s("edt_RNAME2")] = s("'; --");
        QCOMPARE(candidates(Side::Return, hostile).size(), 0);
        // returned whole: no longer offered; a defective parcel return stages so
        QList<MoveLogic::Ticked> t = tick(Side::Return, lines, {{s("C2612130001001"), 3}});
        t[0].values[s("F_BAD")] = s("Y");
        const QVariantMap g = MoveLogic::stagedRow(Side::Return, t[0].values, options());
        QCOMPARE(g.value(s("G_GRADE")).toString(), s("B"));
        QCOMPARE(g.value(s("G_TSEL")).toString(), s(""));
        QCOMPARE(g.value(s("G_CQTY")).toInt(), 3);
        QCOMPARE(g.value(s("F_ONOSN")).toString(), s("C2612130001001"));
        QCOMPARE(MoveLogic::check(Side::Return, tick(Side::Return, lines, {{s("C2612130001001"), 4}}), options()).text.section(s("\r\n"), 0, 0),
                 s("반품가능한 수량보다 반품하는 수량이 많습니다."));
        const MoveLogic::Result r = MoveLogic::run(c, Side::Return, t, options());
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(keys(candidates(Side::Return, v), "E_ONOSN"), QStringList{s("C2612130001002")});
        QCOMPARE(c.scalar(s("SELECT F_GUBUN FROM TBANPUMH WHERE F_ONO LIKE 'B2612130%'")).toString(), s("06"));
    }

    void documentListFilters_data()
    {
        QTest::addColumn<CriteriaValues>("more");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("all") << CriteriaValues{} << QStringList{s("C2612130003"), s("C2612130002"), s("C2612130001")};
        QTest::newRow("requests") << CriteriaValues{{s("cb_State2"), s("1")}} << QStringList{s("C2612130003"), s("C2612130002")};
        QTest::newRow("unconfirmed") << CriteriaValues{{s("cb_State2"), s("2")}} << QStringList{s("C2612130002")};
        QTest::newRow("confirmed") << CriteriaValues{{s("cb_State2"), s("3")}} << QStringList{s("C2612130003")};
        QTest::newRow("own") << CriteriaValues{{s("cb_State2"), s("4")}} << QStringList{s("C2612130001")};
        // NULL and blank alike are not issued
        QTest::newRow("not issued") << CriteriaValues{{s("cb_Gyn2"), s("1")}} << QStringList{s("C2612130003"), s("C2612130002")};
        QTest::newRow("issued") << CriteriaValues{{s("cb_Gyn2"), s("2")}} << QStringList{s("C2612130001")};
        QTest::newRow("product of a line") << CriteriaValues{{s("edt_GoodName2"), s("칼슘")}} << QStringList{s("C2612130002")};
        QTest::newRow("requested date") << CriteriaValues{{s("cb_DateType2"), s("2")}, {s("edt_SDate3"), s("20261214")}} << QStringList{};
    }
    void documentListFilters()
    {
        QFETCH(CriteriaValues, more);
        QFETCH(QStringList, listed);
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria());
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 1}}), options()).ok);
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleOther, 1}}), options(true)).ok);
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleSet, 1}}), options(true)).ok);
        c.exec(s("UPDATE TCHULGOH SET E_GYN = 'Y' WHERE E_ONO = 'C2612130001'"));
        c.exec(s("UPDATE TCHULGOH SET E_GYN = NULL WHERE E_ONO = 'C2612130002'"));
        c.exec(s("UPDATE TCHULGOH SET E_OUT_YN = 'Y' WHERE E_ONO = 'C2612130003'"));
        CriteriaValues v{{s("cb_DateType2"), s("1")}, {s("edt_SDate3"), s("20261201")}, {s("edt_SDate4"), s("20261231")}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v.insert(it.key(), it.value());
        const QList<QVariantMap> docs = rowsOf(MoveLogic::documents(Side::Release, v, c.dialect(), {}));
        QCOMPARE(keys(docs, "E_ONO"), listed);
        if (more.isEmpty()) {
            QCOMPARE(docs[0].value(s("E_STATENM")).toString(), s("요청-확정"));
            QCOMPARE(docs[1].value(s("E_STATENM")).toString(), s("요청-미확정"));
            QCOMPARE(docs[2].value(s("E_STATENM")).toString(), s("출고"));
            QCOMPARE(docs[2].value(s("E_GYNNM")).toString(), s("발행"));
            const QList<QVariantMap> l = rowsOf(MoveLogic::lines(Side::Release, s("C2612130001")));
            QCOMPARE(l.size(), 1);
            QCOMPARE(l[0].value(s("E_CHARNM")).toString(), s("판매"));
            QCOMPARE(l[0].value(s("E_GNAME_F")).toString(), s("비타민"));
        }
    }

    void deleting()
    {
        const QList<QVariantMap> rows = candidates(Side::Release, releaseCriteria());
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleLine, 2}}), options()).ok);
        QVERIFY(MoveLogic::run(c, Side::Release, tick(Side::Release, rows, {{kSaleOther, 1}}), options(true)).ok);
        QCOMPARE(MoveLogic::deleteQuestion(2, 1), s("선택하신 2건의 자료를 삭제하시겠습니까?\r\n단, 1건의 자료는 본사에서 출고확정하였기에 삭제가 안됩니다."));
        QCOMPARE(MoveLogic::deleteQuestion(1, 0), s("선택하신 1건의 자료를 삭제하시겠습니까?"));
        // confirmed only: nothing deleted, still reported done
        MoveLogic::Result r = MoveLogic::remove(c, Side::Release, {{s("C2612130002"), true}});
        QVERIFY(r.ok);
        QCOMPARE(r.message, s("자료가 삭제되었습니다."));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM TCHULGOH")).toInt(), 2);
        // a returned line: refused whole, with the reason
        c.exec(s("UPDATE TCHULGOD SET E_BAN = 1 WHERE E_ONO = 'C2612130001'"));
        r = MoveLogic::remove(c, Side::Release, {{s("C2612130002"), false}, {s("C2612130001"), false}});
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(s("반품이 되어 삭제할수 없습니다.")));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM TCHULGOH")).toInt(), 2);
        c.exec(s("UPDATE TCHULGOD SET E_BAN = 0"));
        QVERIFY(MoveLogic::remove(c, Side::Release, {{s("C2612130002"), false}, {s("C2612130001"), false}}).ok);
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM TCHULGOH")).toInt(), 0);
        QCOMPARE(c.scalar(s("SELECT SUM(D_OQTY + D_GQTY) FROM SSODT")).toInt(), 0);
        // gone meanwhile
        r = MoveLogic::remove(c, Side::Release, {{s("C2612130001"), false}});
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(s("C2612130001")));
    }
};

QTEST_GUILESS_MAIN(TestMoveLogic)
#include "tst_movelogic.moc"
