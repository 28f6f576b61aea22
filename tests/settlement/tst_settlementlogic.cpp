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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

class TestSettlementLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    QStringList column(const Statement &st, const char *field)
    {
        QStringList out;
        for (const QVariantMap &r : c.rows(st.sql, st.params))
            out << r.value(QString::fromLatin1(field)).toString().trimmed();
        return out;
    }
    Statement list(const CriteriaValues &v, const UserScope &scope = {})
    {
        return SettlementLogic::listSpec().build(v, Dialect::of(c.db()), scope);
    }
    Statement details(const CriteriaValues &v, const UserScope &scope = {})
    {
        return SettlementLogic::detailSpec().build(v, Dialect::of(c.db()), scope);
    }

    void settle(const char *day, const char *kind, const char *dno, const char *name, const char *center, const QVariant &flag, double pay = 1000)
    {
        c.exec(s("INSERT INTO MY_SUDANG (MS_DAY, MS_ISWEEK, MS_DNO, MS_NAME, MS_CENTER, MS_GJIK, MS_BS1, MS_HAP, MS_PAY, MS_HAE1, MS_HAE2, MS_HAE3) "
                 "VALUES (:D, :K, :N, :M, :C, '0', :P, :P, :P, 10, 20, NULL)"),
               {{s(":D"), s(day)}, {s(":K"), s(kind)}, {s(":N"), s(dno)}, {s(":M"), s(name)}, {s(":C"), s(center)}, {s(":P"), pay}});
        c.exec(s("UPDATE MY_SUDANG SET MS_YESBANK = :F WHERE MS_DAY = :D AND MS_ISWEEK = :K AND MS_DNO = :N"),
               {{s(":D"), s(day)}, {s(":K"), s(kind)}, {s(":N"), s(dno)}, {s(":F"), flag}});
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
            c.exec(s("INSERT INTO CENTER (C_CODE, C_NAME) VALUES (%1)").arg(s(row)));
        for (const char *row : {"'20001', '김가람', '0001', '강남센터'", "'20002', '이나래', '0002', '분당센터'", "'20003', '박%하늘', '0001', '강남센터'"})
            c.exec(s("INSERT INTO DISTRIBU (D_NO, D_NAME_H, D_CENTER, D_CENAME) VALUES (%1)").arg(s(row)));
        c.exec(s("INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS, su_day1, su_day2, SU_JDATE1) VALUES ('20100201', 'M', '0', '20100201', '20100228', '20100310')"));
        settle("20091231", "M", "20001", "김가람", "0001", s("0"));
        settle("20100101", "M", "20001", "김가람", "0001", s("0"));
        settle("20100201", "M", "20001", "김가람", "0001", QVariant());
        settle("20100201", "W", "20002", "이나래", "0002", s(""));
        settle("20100201", "M", "20002", "이나래", "0002", s(" "));
        settle("20100201", "M", "20003", "박%하늘", "0001", s("1"));
        settle("20100399", "M", "20003", "박%하늘", "0001", s("2"));
        settle("20100401", "M", "20003", "박%하늘", "0001", s("0"));
        int sn = 0;
        for (const char *row : {"'20001', '20002', '1001', 100", "'20001', '20003', '2001', 200", "'20001', '20001', 'X001', 300",
                                "'20002', '20001', '9001', 400", "'20003', '20001', '1001', 500"})
            c.exec(s("INSERT INTO SU_HIS (SH_WEEK, SH_ISWEEK, SH_SN, SH_SNO, SH_DNO, SH_GUBUN, SH_AMT) VALUES ('20100201', 'M', %1, %2)").arg(++sn).arg(s(row)));
        c.exec(s("INSERT INTO PAY_NAME (PAY_CODE, PAY_NAME) VALUES ('1001', '예비수수료'), ('9001', '기타수당')"));
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }
    void init() { AppContext().LoginMode = s("1"); }

    void monthsAsText()
    {
        const Statement st = list({{s("edt_Week1"), s("201001")}, {s("edt_Week2"), s("201003")}});
        QCOMPARE(column(st, "MS_DAY"), (QStringList{s("20100101"), s("20100201"), s("20100201"), s("20100201"), s("20100201"), s("20100399")}));
        // the kinds by their second period word: only "M" is named
        QCOMPARE(column(st, "MS_ISWEEKNM"), (QStringList{s("월"), s("월"), s("월"), s("월"), QString(), s("월")}));
        QCOMPARE(column(st, "MS_MONTH").first(), s("201001"));
    }

    void paymentFilter_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("members");
        // 201002: 20001 NULL, 20002 " " (M) and "" (W), 20003 "1"
        QTest::newRow("all") << QString() << QStringList{s("20001"), s("20002"), s("20003"), s("20002")};
        QTest::newRow("paid: 0, NULL, empty and blank") << s("0") << QStringList{s("20001"), s("20002"), s("20002")};
        QTest::newRow("not paid") << s("1") << QStringList{s("20003")};
    }
    void paymentFilter()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, members);
        const Statement st = list({{s("edt_Week1"), s("201002")}, {s("edt_Week2"), s("201002")}, {s("cb_PayType"), choice}});
        QCOMPARE(column(st, "MS_DNO"), members);
        for (const QVariantMap &r : c.rows(st.sql, st.params))
            QCOMPARE(SettlementLogic::isPaid(r.value(s("MS_YESBANK"))), r.value(s("MS_DNO")).toString() != s("20003"));
    }

    void amountsAndCriteria()
    {
        const Statement st = list({{s("edt_Week1"), s("201002")}, {s("edt_Week2"), s("201002")}, {s("cb_IsWeek"), s("M")}, {s("edt_SNo"), s("20001")}});
        const QList<QVariantMap> rows = c.rows(st.sql, st.params);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(s("MS_HAE")).toDouble(), 30.0); // a NULL deduction counts as 0
        QCOMPARE(rows.at(0).value(s("MS_SEND")).toDouble(), 970.0);
        QCOMPARE(rows.at(0).value(s("SU_JDATE1")).toString(), s("20100310"));
        QCOMPARE(rows.at(0).value(s("C_NAME")).toString(), s("강남센터"));
        // names from the start, "%" literal; the center user's own center only
        QCOMPARE(column(list({{s("edt_SName"), s("박%")}}), "MS_DNO").size(), 3);
        QCOMPARE(column(list({{s("edt_SName"), s("박")}, {s("cb_SCenter"), s("0001")}}), "MS_DNO").size(), 3);
        QCOMPARE(column(list({{s("edt_SName"), s("%")}}), "MS_DNO").size(), 0);
        QCOMPARE(column(list({{s("edt_SName"), s("하늘")}}), "MS_DNO").size(), 0);
        QCOMPARE(column(list({{s("edt_Week1"), s("201002")}, {s("edt_Week2"), s("201002")}}, UserScope{s("0002"), {}}), "MS_DNO"),
                 (QStringList{s("20002"), s("20002")}));
        QCOMPARE(column(list({{s("edt_SNo"), s("' OR 1=1 --")}}), "MS_DNO").size(), 0);
    }

    void commissionColumnsFollowTheItems()
    {
        const auto cols = SettlementLogic::commissionColumns();
        QCOMPARE(cols.size(), 10);
        QCOMPARE(cols.at(0), qMakePair(s("MS_BS1"), s("예비수수료")));
        QCOMPARE(cols.at(4), qMakePair(s("MS_BS5"), s("위촉지원금")));
        QCOMPARE(cols.at(5).second, QString());
        QCOMPARE(cols.at(9).first, s("MS_BS0"));
    }

    void entries()
    {
        const CriteriaValues month{{s("edt_Week1"), s("201002")}, {s("edt_Week2"), s("201002")}};
        // a center never sees "X" codes; head office does
        QCOMPARE(column(details(month), "SH_GUBUN"), (QStringList{s("1001"), s("2001"), s("9001"), s("1001")}));
        AppContext().LoginMode = s("0");
        QVERIFY(column(details(month), "SH_GUBUN").contains(s("X001")));
        AppContext().LoginMode = s("1");
        const QList<QVariantMap> rows = c.rows(details(month).sql, details(month).params);
        QCOMPARE(rows.at(0).value(s("PAY_NAME")).toString(), s("예비수수료"));
        QCOMPARE(rows.at(1).value(s("PAY_NAME")).toString(), s("지원수수료"));
        QCOMPARE(rows.at(1).value(s("PAY_DETAIL")).toString(), QString()); // no name for 2001 here
        QCOMPARE(rows.at(2).value(s("PAY_NAME")).toString(), s("9"));   // not a named item: the character
        QCOMPARE(rows.at(2).value(s("PAY_DETAIL")).toString(), s("기타수당"));
        QCOMPARE(rows.at(0).value(s("S_NAME")).toString(), s("김가람"));
        QCOMPARE(rows.at(0).value(s("D_NAME")).toString(), s("이나래"));
        QCOMPARE(rows.at(0).value(s("SH_ISWEEKNM")).toString(), s("월"));
        // the recipient's center, the code's start, the names of both sides
        CriteriaValues v = month;
        v.insert(s("cb_SCenter"), s("0002"));
        QCOMPARE(column(details(v), "SH_SNO"), QStringList{s("20002")});
        v = month;
        v.insert(s("edt_PayCode"), s("1"));
        QCOMPARE(column(details(v), "SH_SNO"), (QStringList{s("20001"), s("20003")}));
        v.insert(s("edt_DName"), s("이"));
        QCOMPARE(column(details(v), "SH_SNO"), QStringList{s("20001")});
        v = month;
        v.insert(s("cb_PayName"), s("9001"));
        v.insert(s("edt_DNo"), s("20001"));
        QCOMPARE(column(details(v), "SH_SNO"), QStringList{s("20002")});
        v.insert(s("edt_PayCode"), s("_"));
        QCOMPARE(column(details(v), "SH_SNO"), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestSettlementLogic)
#include "tst_settlementlogic.moc"
