// The member registration's rules without widgets: the checks in their
// order, what they settle, and the re-checks inside the save transaction.
#include "admin/postalcodelogic.h"
#include "core/appcontext.h"
#include "members/memberlogic.h"
#include "testdb.h"

#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// A new member that passes every check.
Record valid()
{
    Record r;
    r.insert(s("P_NO"), s("10001"));
    r.insert(s("P_NAME_H"), s("센터장"));
    r.insert(s("D_NO"), s("19999"));
    r.insert(s("D_NAME_H"), s("검사회원"));
    r.insert(s("D_CENTER"), s("0001"));
    r.insert(s("D_CENAME"), s("강남센터"));
    r.insert(s("D_IDNO"), s("      -       "));
    r.insert(s("D_DATE"), s("2026/12/12"));
    r.insert(s("D_USEYN"), s("N"));
    r.insert(s("B_NAME"), QString());
    return r;
}
} // namespace

class TestMemberLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        AppContext().LoginMode = s("1");
    }
    void cleanupTestCase()
    {
        Db::main().close();
        db.reset();
    }

    // The next member number continues the largest one; past 99999 it is
    // refused in plain words, never cut to five digits.
    void numberRange()
    {
        Connection &c = Db::main();
        const QString next = MemberLogic::proposeNumber(c);
        QCOMPARE(next.size(), 5);
        c.begin();
        c.exec(s("INSERT INTO DISTRIBU (D_NO, D_GUBUN, D_NAME_H) VALUES ('99999', '2', 'x')"));
        QVERIFY_THROWS_EXCEPTION(SaveRefused, MemberLogic::proposeNumber(c));
        c.rollback();
        QCOMPARE(MemberLogic::proposeNumber(c), next);
    }

    void firstRefusal_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("valid") << QString() << QString() << QString() << QString();
        QTest::newRow("no recommender name") << s("P_NAME_H") << QString() << s("추천No를 입력하세요.") << s("P_NO");
        QTest::newRow("no name") << s("D_NAME_H") << QString() << s("회원명을 입력하세요.") << s("D_NAME_H");
        QTest::newRow("no center") << s("D_CENAME") << QString() << s("센터를 선택하세요.") << s("D_CENTER");
        QTest::newRow("typed center unknown") << s("D_CENAME") << s("없는센터") << s("센터명을 정확히 입력하세요.") << s("D_CENTER");
        QTest::newRow("typed bank unknown") << s("B_NAME") << s("없는은행") << s("은행명을 정확히 입력하세요.") << s("B_CODE");
        QTest::newRow("login id taken") << s("D_UID") << s("center02") << s("로그인ID가 중복입니다.") << s("D_UID");
        QTest::newRow("NUL in a name") << s("D_NAME_H") << s("김") + QChar(0) << s("회 원 명에 입력할 수 없는 문자가 있습니다.")
                                       << s("D_NAME_H");
        QTest::newRow("newline in an address") << s("D_ADDR2") << s("1\n2") << s("주소(번지)에 입력할 수 없는 문자가 있습니다.")
                                               << s("D_ADDR2");
        QTest::newRow("birthday no date") << s("D_BIRTH") << s("abcdefghij") << s("생    일 날짜가 올바르지 않습니다.") << s("D_BIRTH");
        QTest::newRow("registration day no date") << s("D_DATE") << s("2024/99/99") << s("등 록 일 날짜가 올바르지 않습니다.")
                                                  << s("D_DATE");
        QTest::newRow("name too long") << s("D_NAME_H") << QString(30, QChar(0xAC00)) << QString() << s("D_NAME_H");
    }
    void firstRefusal()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Record r = valid();
        if (!column.isEmpty())
            r.insert(column, value);
        const Checks checks = MemberLogic::check(Db::main(), r, DialogMode::New);
        if (focus.isEmpty()) {
            QVERIFY(checks.isEmpty());
            return;
        }
        QVERIFY(!checks.isEmpty());
        const Check &last = checks.last();
        QCOMPARE(last.kind, Check::Kind::Refuse);
        if (!message.isEmpty())
            QCOMPARE(last.message, message);
        else
            QVERIFY(last.message.contains(s("회 원 명")));
        QCOMPARE(last.column, focus);
    }

    void questionsComeBeforeLaterRefusals()
    {
        Record r = valid();
        r.insert(s("D_IDNO"), s("990101-2000011")); // wrong check digit
        r.insert(s("D_USEYN"), s("Y"));
        r.insert(s("D_UID"), s("abc"));
        const Checks checks = MemberLogic::check(Db::main(), r, DialogMode::New);
        QCOMPARE(checks.size(), 2);
        QCOMPARE(checks[0].kind, Check::Kind::Confirm);
        QCOMPARE(checks[0].message, s("주민번호 오류입니다.\r\n계속 하시겠습니까?"));
        QCOMPARE(checks[1].message, s("로그인ID를 4자이상 입력하세요."));
    }

    void typedNamesSettleTheirKeys()
    {
        Record r = valid();
        r.insert(s("D_CENTER"), s("0002")); // the combo's old choice
        r.insert(s("D_CENAME"), s("강남센터"));
        r.insert(s("B_CODE"), QString());
        r.insert(s("B_NAME"), s("국민은행"));
        QVERIFY(MemberLogic::check(Db::main(), r, DialogMode::New).isEmpty());
        QCOMPARE(text(r, s("D_CENTER")), s("0001"));
        QCOMPARE(text(r, s("B_CODE")), s("04"));
    }

    // What another workstation did between the checks and the save is caught
    // inside the transaction, and nothing is written.
    void saveRepeatsTheRacingChecks()
    {
        Connection &c = Db::main();
        Record r = valid();
        r.insert(s("D_UID"), s("racer01"));
        QVERIFY(MemberLogic::check(c, r, DialogMode::New).isEmpty());
        c.exec(s("UPDATE DISTRIBU SET D_UID = 'racer01' WHERE D_NO = '10004'"));
        const int before = c.scalar(s("SELECT COUNT(*) FROM DISTRIBU")).toInt();
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { MemberLogic::save(c, r, DialogMode::New, s("10001")); }));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM DISTRIBU")).toInt(), before);

        // a recommender that moved below the member meanwhile
        Record m = MemberLogic::load(c, s("10003"));
        const QString below = c.scalar(s("SELECT MIN(D_NO) FROM DISTRIBU WHERE P_NO = '10003' AND D_NO <> '10003'")).toString();
        QVERIFY(!below.isEmpty());
        m.insert(s("P_NO"), below);
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { MemberLogic::save(c, m, DialogMode::Modify, s("10001")); }));
        QCOMPARE(c.scalar(s("SELECT P_NO FROM DISTRIBU WHERE D_NO = '10003'")).toString(), MemberLogic::load(c, s("10003")).value(s("P_NO")).toString());
        QVERIFY(text(MemberLogic::load(c, s("10003")), s("P_NO")) != below);
    }

    // A save the database refuses reports the database's own reason, not an
    // empty text from undoing the number's savepoint.
    void failedSaveKeepsTheFirstError()
    {
        Connection &c = Db::main();
        if (c.dialect().isSQLite()) {
            c.execRaw(s("CREATE TRIGGER NO_NEW BEFORE INSERT ON DISTRIBU BEGIN SELECT RAISE(ABORT, 'blocked by test'); END"));
        } else {
            c.execRaw(s("CREATE FUNCTION NO_NEW() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'blocked by test'; END $$ LANGUAGE plpgsql"));
            c.execRaw(s("CREATE TRIGGER NO_NEW BEFORE INSERT ON DISTRIBU FOR EACH ROW EXECUTE FUNCTION NO_NEW()"));
        }
        QString error;
        try {
            inTransaction(c, [&] { MemberLogic::save(c, valid(), DialogMode::New, s("10001")); });
        } catch (const DbError &e) {
            error = e.text();
        }
        c.execRaw(c.dialect().isSQLite() ? s("DROP TRIGGER NO_NEW") : s("DROP TRIGGER NO_NEW ON DISTRIBU"));
        QVERIFY2(error.contains(s("blocked by test")), qPrintable(error));
    }

    // A member deleted by another workstation is not "saved" by a modify.
    void modifyOfAVanishedMemberIsRefused()
    {
        Connection &c = Db::main();
        Record m = MemberLogic::load(c, s("10003"));
        m.insert(s("D_NO"), s("19998"));
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { MemberLogic::save(c, m, DialogMode::Modify, s("10001")); }));
    }

    void renameRefreshesCopiesAgainstTheStoredName()
    {
        Connection &c = Db::main();
        Record m = MemberLogic::load(c, s("10003"));
        m.insert(s("D_NAME_H"), s("새이름"));
        inTransaction(c, [&] { MemberLogic::save(c, m, DialogMode::Modify, s("10001")); });
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = '10003' AND P_NAME_H <> '새이름'")).toInt(), 0);
    }

    void postalCodeChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid") << s("123-456") << s("새롬동") << QString();
        QTest::newRow("no digits") << s("   -   ") << s("새롬동") << s("우편번호를 입력하세요.");
        QTest::newRow("no town") << s("123-456") << QString() << s("읍면동을 입력하세요.");
        QTest::newRow("control character") << s("123-456") << s("새롬\t동\x01") << s("동.읍.면에 입력할 수 없는 문자가 있습니다.");
    }
    void postalCodeChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, town);
        QFETCH(QString, message);
        const Record r{{s("CODE"), code}, {s("ADDR1"), s("세종특별자치시")}, {s("ADDR2"), s("한누리대로")}, {s("ADDR3"), town}};
        const Checks c = PostalCodeLogic::check(r);
        QCOMPARE(c.isEmpty() ? QString() : c.first().message, message);
    }
};

QTEST_GUILESS_MAIN(TestMemberLogic)
#include "tst_memberlogic.moc"
