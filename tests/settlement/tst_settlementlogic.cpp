// 정산내역 and 정산세부내역 without widgets, on both engines: months compared
// as text from the first month's "01" to the last month's "99", the payment
// filter counting an empty flag as paid, the kinds named by their period
// word only, deductions and remittance, entries whose code starts "X" kept
// from a center, the item name of a code's first character, and hostile
// criteria bound.
#include "core/appcontext.h"
#include "schema/schema.h"
#include "settlement/settlementlogic.h"
#include "testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The fixture is built once. init restores LoginMode "1" before every slot, and entries switches
// it to "0" only briefly.
class TestSettlementLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // Looks fields up exactly as given, without changing their case.
    QStringList column(const Statement &st, const char *field)
    {
        QStringList out;
        for (const QVariantMap &r : c.rows(st.sql, st.params))
            out << r.value(QString::fromLatin1(field)).toString().trimmed();
        return out;
    }
    // Builds the listing statement from criteria values for this connection's dialect; an empty
    // scope means no user restriction.
    Statement list(const CriteriaValues &v, const UserScope &scope = {})
    {
        return SettlementLogic::listSpec().build(v, Dialect::of(c.db()), scope);
    }
    Statement details(const CriteriaValues &v, const UserScope &scope = {})
    {
        return SettlementLogic::detailSpec().build(v, Dialect::of(c.db()), scope);
    }

    // Deductions are stored as 10, 20 and NULL, so MS_HAE is expected to be 30 and MS_SEND pay −
    // 30. MS_YESBANK is set by a separate UPDATE that binds flag as given: a null QVariant stores
    // NULL, and "" an empty string.
    void settle(const char *day, const char *kind, const char *dno, const char *name, const char *center, const QVariant &flag, double pay = 1000)
    {
        c.exec(u"INSERT INTO MY_SUDANG (MS_DAY, MS_ISWEEK, MS_DNO, MS_NAME, MS_CENTER, MS_GJIK, MS_BS1, MS_HAP, MS_PAY, MS_HAE1, MS_HAE2, MS_HAE3) "
                 "VALUES (:D, :K, :N, :M, :C, '0', :P, :P, :P, 10, 20, NULL)"_s,
               {{u":D"_s, QString::fromUtf8(day)}, {u":K"_s, QString::fromUtf8(kind)}, {u":N"_s, QString::fromUtf8(dno)}, {u":M"_s, QString::fromUtf8(name)}, {u":C"_s, QString::fromUtf8(center)}, {u":P"_s, pay}});
        c.exec(u"UPDATE MY_SUDANG SET MS_YESBANK = :F WHERE MS_DAY = :D AND MS_ISWEEK = :K AND MS_DNO = :N"_s,
               {{u":D"_s, QString::fromUtf8(day)}, {u":K"_s, QString::fromUtf8(kind)}, {u":N"_s, QString::fromUtf8(dno)}, {u":F"_s, flag}});
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
        AppContext().buildNameTables();
        for (const char *row : {"'0001', '강남센터'", "'0002', '분당센터'"})
            c.exec(u"INSERT INTO CENTER (C_CODE, C_NAME) VALUES (%1)"_s.arg(QString::fromUtf8(row)));
        // A name containing "%" shows whether the wildcard is matched literally.
        for (const char *row : {"'20001', '김가람', '0001', '강남센터'", "'20002', '이나래', '0002', '분당센터'", "'20003', '박%하늘', '0001', '강남센터'"})
            c.exec(u"INSERT INTO DISTRIBU (D_NO, D_NAME_H, D_CENTER, D_CENAME) VALUES (%1)"_s.arg(QString::fromUtf8(row)));
        // Only 20100201 has a status row; it supplies SU_JDATE1 20100310.
        c.exec(u"INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS, su_day1, su_day2, SU_JDATE1) VALUES ('20100201', 'M', '0', '20100201', '20100228', '20100310')"_s);
        settle("20091231", "M", "20001", "김가람", "0001", u"0"_s);
        settle("20100101", "M", "20001", "김가람", "0001", u"0"_s);
        settle("20100201", "M", "20001", "김가람", "0001", QVariant());
        settle("20100201", "W", "20002", "이나래", "0002", u""_s);
        settle("20100201", "M", "20002", "이나래", "0002", u" "_s);
        settle("20100201", "M", "20003", "박%하늘", "0001", u"1"_s);
        // The day "20100399" lies inside 201003, because the bounds are the text "20100101" to
        // "20100399". 20091231 and 20100401 fall outside.
        settle("20100399", "M", "20003", "박%하늘", "0001", u"2"_s);
        settle("20100401", "M", "20003", "박%하늘", "0001", u"0"_s);
        int sn = 0;
        for (const char *row : {"'20001', '20002', '1001', 100", "'20001', '20003', '2001', 200", "'20001', '20001', 'X001', 300",
                                "'20002', '20001', '9001', 400", "'20003', '20001', '1001', 500"})
            c.exec(u"INSERT INTO SU_HIS (SH_WEEK, SH_ISWEEK, SH_SN, SH_SNO, SH_DNO, SH_GUBUN, SH_AMT) VALUES ('20100201', 'M', %1, %2)"_s.arg(++sn).arg(QString::fromUtf8(row)));
        c.exec(u"INSERT INTO PAY_NAME (PAY_CODE, PAY_NAME) VALUES ('1001', '예비수수료'), ('9001', '기타수당')"_s);
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }
    void init() { AppContext().LoginMode = u"1"_s; }

    void monthsAsText()
    {
        // 201001 to 201003 becomes MS_DAY from "20100101" to "20100399", compared as text.
        const Statement st = list({{u"edt_Week1"_s, u"201001"_s}, {u"edt_Week2"_s, u"201003"_s}});
        QCOMPARE(column(st, "MS_DAY"), (QStringList{u"20100101"_s, u"20100201"_s, u"20100201"_s, u"20100201"_s, u"20100201"_s, u"20100399"_s}));
        // the kinds by their second period word: only "M" is named
        QCOMPARE(column(st, "MS_ISWEEKNM"), (QStringList{u"월"_s, u"월"_s, u"월"_s, u"월"_s, QString(), u"월"_s}));
        // MS_MONTH is the day's first six characters, so 20100101 gives "201001".
        QCOMPARE(column(st, "MS_MONTH").first(), u"201001"_s);
    }

    void paymentFilter_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("members");
        // 201002: 20001 NULL, 20002 " " (M) and "" (W), 20003 "1"
        QTest::newRow("all") << QString() << QStringList{u"20001"_s, u"20002"_s, u"20003"_s, u"20002"_s};
        // NULL, empty and " " all count as paid, so 20002 appears twice, once for its weekly row
        // and once for its monthly row.
        QTest::newRow("paid: 0, NULL, empty and blank") << u"0"_s << QStringList{u"20001"_s, u"20002"_s, u"20002"_s};
        QTest::newRow("not paid") << u"1"_s << QStringList{u"20003"_s};
    }
    void paymentFilter()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, members);
        const Statement st = list({{u"edt_Week1"_s, u"201002"_s}, {u"edt_Week2"_s, u"201002"_s}, {u"cb_PayType"_s, choice}});
        QCOMPARE(column(st, "MS_DNO"), members);
        // isPaid must agree with the SQL filter on every row, including a NULL flag.
        for (const QVariantMap &r : c.rows(st.sql, st.params))
            QCOMPARE(SettlementLogic::isPaid(r.value(u"MS_YESBANK"_s)), r.value(u"MS_DNO"_s).toString() != u"20003"_s);
    }

    void amountsAndCriteria()
    {
        // 20001 has one monthly row in 201002.
        const Statement st = list({{u"edt_Week1"_s, u"201002"_s}, {u"edt_Week2"_s, u"201002"_s}, {u"cb_IsWeek"_s, u"M"_s}, {u"edt_SNo"_s, u"20001"_s}});
        const QList<QVariantMap> rows = c.rows(st.sql, st.params);
        QCOMPARE(rows.size(), 1);
        // 1000 − 30 = 970.
        QCOMPARE(rows.at(0).value(u"MS_HAE"_s).toDouble(), 30.0); // a NULL deduction counts as 0
        QCOMPARE(rows.at(0).value(u"MS_SEND"_s).toDouble(), 970.0);
        QCOMPARE(rows.at(0).value(u"SU_JDATE1"_s).toString(), u"20100310"_s);
        QCOMPARE(rows.at(0).value(u"C_NAME"_s).toString(), u"강남센터"_s);
        // names from the start, "%" literal; the center user's own center only
        QCOMPARE(column(list({{u"edt_SName"_s, u"박%"_s}}), "MS_DNO").size(), 3);
        // With no month given, all three 박%하늘 rows match, and they remain after the 0001 filter.
        QCOMPARE(column(list({{u"edt_SName"_s, u"박"_s}, {u"cb_SCenter"_s, u"0001"_s}}), "MS_DNO").size(), 3);
        QCOMPARE(column(list({{u"edt_SName"_s, u"%"_s}}), "MS_DNO").size(), 0);
        QCOMPARE(column(list({{u"edt_SName"_s, u"하늘"_s}}), "MS_DNO").size(), 0);
        // A scope restricted to 0002 limits the rows to that center even though no center
        // criterion is set.
        QCOMPARE(column(list({{u"edt_Week1"_s, u"201002"_s}, {u"edt_Week2"_s, u"201002"_s}}, UserScope{u"0002"_s, {}}), "MS_DNO"),
                 (QStringList{u"20002"_s, u"20002"_s}));
        // The quote is bound as a value and matches no member number.
        QCOMPARE(column(list({{u"edt_SNo"_s, u"' OR 1=1 --"_s}}), "MS_DNO").size(), 0);
    }

    void commissionColumnsFollowTheItems()
    {
        const auto cols = SettlementLogic::commissionColumns();
        // Ten columns, MS_BS1 through MS_BS9 and then MS_BS0. An empty caption marks an item with
        // no name, which the list screen hides.
        QCOMPARE(cols.size(), 10);
        QCOMPARE(cols.at(0), qMakePair(u"MS_BS1"_s, u"예비수수료"_s));
        QCOMPARE(cols.at(4), qMakePair(u"MS_BS5"_s, u"위촉지원금"_s));
        QCOMPARE(cols.at(5).second, QString());
        QCOMPARE(cols.at(9).first, u"MS_BS0"_s);
    }

    void entries()
    {
        const CriteriaValues month{{u"edt_Week1"_s, u"201002"_s}, {u"edt_Week2"_s, u"201002"_s}};
        // a center never sees "X" codes; head office does
        QCOMPARE(column(details(month), "SH_GUBUN"), (QStringList{u"1001"_s, u"2001"_s, u"9001"_s, u"1001"_s}));
        // LoginMode "0" also lists the X001 entry.
        AppContext().LoginMode = u"0"_s;
        QVERIFY(column(details(month), "SH_GUBUN").contains(u"X001"_s));
        AppContext().LoginMode = u"1"_s;
        const QList<QVariantMap> rows = c.rows(details(month).sql, details(month).params);
        // Rows come in SH_SNO order: 20001's 1001 and 2001, then 20002's 9001, then 20003's 1001.
        QCOMPARE(rows.at(0).value(u"PAY_NAME"_s).toString(), u"예비수수료"_s);
        // PAY_NAME is chosen by the code's first character: "2" gives 지원수수료. PAY_DETAIL is looked
        // up in the PAY_NAME table by the full code and is blank because 2001 has no row there.
        QCOMPARE(rows.at(1).value(u"PAY_NAME"_s).toString(), u"지원수수료"_s);
        QCOMPARE(rows.at(1).value(u"PAY_DETAIL"_s).toString(), QString()); // no name for 2001 here
        QCOMPARE(rows.at(2).value(u"PAY_NAME"_s).toString(), u"9"_s);   // not a named item: the character
        QCOMPARE(rows.at(2).value(u"PAY_DETAIL"_s).toString(), u"기타수당"_s);
        QCOMPARE(rows.at(0).value(u"S_NAME"_s).toString(), u"김가람"_s);
        QCOMPARE(rows.at(0).value(u"D_NAME"_s).toString(), u"이나래"_s);
        QCOMPARE(rows.at(0).value(u"SH_ISWEEKNM"_s).toString(), u"월"_s);
        // the recipient's center, the code's start, the names of both sides
        CriteriaValues v = month;
        // The center filter applies to SH_SNO's center, so 0002 leaves only 20002's entry.
        v.insert(u"cb_SCenter"_s, u"0002"_s);
        QCOMPARE(column(details(v), "SH_SNO"), QStringList{u"20002"_s});
        v = month;
        // The code matches from its start, so "1" keeps the 1001 entries of 20001 and 20003.
        v.insert(u"edt_PayCode"_s, u"1"_s);
        QCOMPARE(column(details(v), "SH_SNO"), (QStringList{u"20001"_s, u"20003"_s}));
        // The name filter applies to the SH_DNO side: 이나래 appears only in 20001's entry.
        v.insert(u"edt_DName"_s, u"이"_s);
        QCOMPARE(column(details(v), "SH_SNO"), QStringList{u"20001"_s});
        v = month;
        v.insert(u"cb_PayName"_s, u"9001"_s);
        // An exact code, 9001, combined with the other side's number, 20001, selects 20002's
        // entry.
        v.insert(u"edt_DNo"_s, u"20001"_s);
        QCOMPARE(column(details(v), "SH_SNO"), QStringList{u"20002"_s});
        // "_" is matched literally, and no code starts with it.
        v.insert(u"edt_PayCode"_s, u"_"_s);
        QCOMPARE(column(details(v), "SH_SNO"), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestSettlementLogic)
#include "tst_settlementlogic.moc"

