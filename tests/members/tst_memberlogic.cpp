// The member registration's rules without widgets: the checks in their
// order, what they settle, and the re-checks inside the save transaction.
#include "admin/postalcodelogic.h"
#include "core/appcontext.h"
#include "members/memberlogic.h"
#include "testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A new member that passes every check.
Record valid()
{
    // Every field below passes the checks on its own, so each test changes just the column it is
    // about. D_DATE matches the date given to openDemoAsMain in initTestCase.
    Record r;
    r.insert(u"P_NO"_s, u"10001"_s);
    r.insert(u"P_NAME_H"_s, u"센터장"_s);
    r.insert(u"D_NO"_s, u"19999"_s);
    r.insert(u"D_NAME_H"_s, u"검사회원"_s);
    r.insert(u"D_CENTER"_s, u"0001"_s);
    r.insert(u"D_CENAME"_s, u"강남센터"_s);
    // Only the mask's blanks and separator, with no digits, so the resident number plays no part
    // in the checks that follow.
    r.insert(u"D_IDNO"_s, u"      -       "_s);
    r.insert(u"D_DATE"_s, u"2026/12/12"_s);
    r.insert(u"D_USEYN"_s, u"N"_s);
    r.insert(u"B_NAME"_s, QString());
    return r;
}
} // namespace

class TestMemberLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    // The demo database is opened at a fixed date so that valid()'s D_DATE and the demo data agree
    // on every run. LoginMode is set to "1" here, while the head-office tests elsewhere set "0".
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        AppContext().LoginMode = u"1"_s;
    }
    // Closes the main connection before the TestDb is reset, so the connection does not outlive
    // the database it points to.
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
        // The five-digit ceiling is reached inside a transaction so that the rollback below
        // removes the 99999 row again.
        c.begin();
        c.exec(u"INSERT INTO DISTRIBU (D_NO, D_GUBUN, D_NAME_H) VALUES ('99999', '2', 'x')"_s);
        // With 99999 stored, the largest number plus one would need six digits, so proposeNumber
        // throws SaveRefused instead of returning a shortened number.
        QVERIFY_THROWS_EXCEPTION(SaveRefused, MemberLogic::proposeNumber(c));
        c.rollback();
        // After the rollback the same number comes back, which shows that proposeNumber itself
        // wrote nothing.
        QCOMPARE(MemberLogic::proposeNumber(c), next);
    }

    // Each row puts one value into valid() and names the message and the column the refusal must
    // point at. An empty focus means no check may come back. An empty message means the text is
    // matched only on the field's label.
    void firstRefusal_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("valid") << QString() << QString() << QString() << QString();
        // An empty recommender name is refused on P_NO, the column the user types into, not on the
        // name column.
        QTest::newRow("no recommender name") << u"P_NAME_H"_s << QString() << u"추천No를 입력하세요."_s << u"P_NO"_s;
        QTest::newRow("no name") << u"D_NAME_H"_s << QString() << u"회원명을 입력하세요."_s << u"D_NAME_H"_s;
        QTest::newRow("no center") << u"D_CENAME"_s << QString() << u"센터를 선택하세요."_s << u"D_CENTER"_s;
        QTest::newRow("typed center unknown") << u"D_CENAME"_s << u"없는센터"_s << u"센터명을 정확히 입력하세요."_s << u"D_CENTER"_s;
        QTest::newRow("typed bank unknown") << u"B_NAME"_s << u"없는은행"_s << u"은행명을 정확히 입력하세요."_s << u"B_CODE"_s;
        QTest::newRow("login id taken") << u"D_UID"_s << u"center02"_s << u"로그인ID가 중복입니다."_s << u"D_UID"_s;
        // The NUL is appended after one syllable, so the text is not empty and only the character
        // check can refuse it.
        QTest::newRow("NUL in a name") << u"D_NAME_H"_s << u"김"_s + QChar(0) << u"회 원 명에 입력할 수 없는 문자가 있습니다."_s
                                       << u"D_NAME_H"_s;
        QTest::newRow("newline in an address") << u"D_ADDR2"_s << u"1\n2"_s << u"주소(번지)에 입력할 수 없는 문자가 있습니다."_s
                                               << u"D_ADDR2"_s;
        QTest::newRow("birthday no date") << u"D_BIRTH"_s << u"abcdefghij"_s << u"생    일 날짜가 올바르지 않습니다."_s << u"D_BIRTH"_s;
        QTest::newRow("registration day no date") << u"D_DATE"_s << u"2024/99/99"_s << u"등 록 일 날짜가 올바르지 않습니다."_s
                                                  << u"D_DATE"_s;
        // Thirty syllables are too long for the name. The exact wording is not fixed, so
        // firstRefusal checks only that the message names 회 원 명.
        QTest::newRow("name too long") << u"D_NAME_H"_s << QString(30, QChar(0xAC00)) << QString() << u"D_NAME_H"_s;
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
        // The last check is the one that stopped the run. Any earlier entries are questions, as
        // questionsComeBeforeLaterRefusals shows.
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
            QVERIFY(last.message.contains(u"회 원 명"_s));
        QCOMPARE(last.column, focus);
    }

    // A question does not end the run. The wrong check digit gives a Confirm, checking goes on,
    // and the three-character login id then gives a refusal, so there are exactly two entries.
    void questionsComeBeforeLaterRefusals()
    {
        Record r = valid();
        r.insert(u"D_IDNO"_s, u"990101-2000011"_s); // wrong check digit
        // D_USEYN is set to Y so that the login id's length is checked as well.
        r.insert(u"D_USEYN"_s, u"Y"_s);
        r.insert(u"D_UID"_s, u"abc"_s);
        const Checks checks = MemberLogic::check(Db::main(), r, DialogMode::New);
        QCOMPARE(checks.size(), 2);
        QCOMPARE(checks[0].kind, Check::Kind::Confirm);
        QCOMPARE(checks[0].message, u"주민번호 오류입니다.\r\n계속 하시겠습니까?"_s);
        QCOMPARE(checks[1].message, u"로그인ID를 4자이상 입력하세요."_s);
    }

    // check writes the keys back into the record. The typed center name replaces the stale combo
    // code, and the typed bank name fills the empty B_CODE.
    void typedNamesSettleTheirKeys()
    {
        Record r = valid();
        r.insert(u"D_CENTER"_s, u"0002"_s); // the combo's old choice
        r.insert(u"D_CENAME"_s, u"강남센터"_s);
        r.insert(u"B_CODE"_s, QString());
        r.insert(u"B_NAME"_s, u"국민은행"_s);
        QVERIFY(MemberLogic::check(Db::main(), r, DialogMode::New).isEmpty());
        QCOMPARE(text(r, u"D_CENTER"_s), u"0001"_s);
        QCOMPARE(text(r, u"B_CODE"_s), u"04"_s);
    }

    // What another workstation did between the checks and the save is caught
    // inside the transaction, and nothing is written.
    void saveRepeatsTheRacingChecks()
    {
        Connection &c = Db::main();
        Record r = valid();
        r.insert(u"D_UID"_s, u"racer01"_s);
        // The checks pass first. Only then does another row take the same login id, as another
        // workstation could do between the checks and the save.
        QVERIFY(MemberLogic::check(c, r, DialogMode::New).isEmpty());
        c.exec(u"UPDATE DISTRIBU SET D_UID = 'racer01' WHERE D_NO = '10004'"_s);
        const int before = c.scalar(u"SELECT COUNT(*) FROM DISTRIBU"_s).toInt();
        // save repeats the duplicate check inside the transaction and throws. The unchanged row
        // count below shows nothing was inserted.
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { MemberLogic::save(c, r, DialogMode::New, u"10001"_s); }));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM DISTRIBU"_s).toInt(), before);

        // a recommender that moved below the member meanwhile
        Record m = MemberLogic::load(c, u"10003"_s);
        // A direct recommendee of 10003 becomes 10003's recommender, which would put the member
        // below itself.
        const QString below = c.scalar(u"SELECT MIN(D_NO) FROM DISTRIBU WHERE P_NO = '10003' AND D_NO <> '10003'"_s).toString();
        QVERIFY(!below.isEmpty());
        m.insert(u"P_NO"_s, below);
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { MemberLogic::save(c, m, DialogMode::Modify, u"10001"_s); }));
        // The stored P_NO still equals what a fresh load reads, and the next line shows it is not
        // the refused number.
        QCOMPARE(c.scalar(u"SELECT P_NO FROM DISTRIBU WHERE D_NO = '10003'"_s).toString(), MemberLogic::load(c, u"10003"_s).value(u"P_NO"_s).toString());
        QVERIFY(text(MemberLogic::load(c, u"10003"_s), u"P_NO"_s) != below);
    }

    // A save the database refuses reports the database's own reason, not an
    // empty text from undoing the number's savepoint.
    void failedSaveKeepsTheFirstError()
    {
        Connection &c = Db::main();
        // SQLite takes a trigger body directly. PostgreSQL needs a trigger function first, and
        // both statements go through ownerDdl.
        if (c.dialect().isSQLite()) {
            c.execRaw(u"CREATE TRIGGER NO_NEW BEFORE INSERT ON DISTRIBU BEGIN SELECT RAISE(ABORT, 'blocked by test'); END"_s);
        } else {
            ownerDdl(c, u"CREATE FUNCTION NO_NEW() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'blocked by test'; END $$ LANGUAGE plpgsql"_s);
            ownerDdl(c, u"CREATE TRIGGER NO_NEW BEFORE INSERT ON DISTRIBU FOR EACH ROW EXECUTE FUNCTION NO_NEW()"_s);
        }
        QString error;
        try {
            // The trigger aborts the insert. The error that reaches the caller must carry the
            // trigger's own text.
            inTransaction(c, [&] { MemberLogic::save(c, valid(), DialogMode::New, u"10001"_s); });
        } catch (const DbError &e) {
            error = e.text();
        }
        // The trigger is dropped before QVERIFY2, which returns early on failure and would
        // otherwise leave inserts blocked for the tests that follow.
        ownerDdl(c, c.dialect().isSQLite() ? u"DROP TRIGGER NO_NEW"_s : u"DROP TRIGGER NO_NEW ON DISTRIBU"_s);
        QVERIFY2(error.contains(u"blocked by test"_s), qPrintable(error));
    }

    // A member deleted by another workstation is not "saved" by a modify.
    void modifyOfAVanishedMemberIsRefused()
    {
        Connection &c = Db::main();
        Record m = MemberLogic::load(c, u"10003"_s);
        // The changed D_NO matches no stored row, so the modify finds nothing to update and must
        // throw rather than report success.
        m.insert(u"D_NO"_s, u"19998"_s);
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { MemberLogic::save(c, m, DialogMode::Modify, u"10001"_s); }));
    }

    void renameRefreshesCopiesAgainstTheStoredName()
    {
        Connection &c = Db::main();
        Record m = MemberLogic::load(c, u"10003"_s);
        m.insert(u"D_NAME_H"_s, u"새이름"_s);
        inTransaction(c, [&] { MemberLogic::save(c, m, DialogMode::Modify, u"10001"_s); });
        // After the rename, no direct recommendee of 10003 still holds a P_NAME_H copy that
        // differs from the new name.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = '10003' AND P_NAME_H <> '새이름'"_s).toInt(), 0);
    }

    // Rows with an empty message expect no check at all. Each other row expects that message as
    // the first check.
    void postalCodeChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid") << u"123-456"_s << u"새롬동"_s << QString();
        QTest::newRow("no digits") << u"   -   "_s << u"새롬동"_s << u"우편번호를 입력하세요."_s;
        QTest::newRow("no town") << u"123-456"_s << QString() << u"읍면동을 입력하세요."_s;
        // The tab and the \x01 are control characters inside the town name.
        QTest::newRow("control character") << u"123-456"_s << u"새롬\t동\x01"_s << u"동.읍.면에 입력할 수 없는 문자가 있습니다."_s;
    }
    void postalCodeChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, town);
        QFETCH(QString, message);
        const Record r{{u"CODE"_s, code}, {u"ADDR1"_s, u"세종특별자치시"_s}, {u"ADDR2"_s, u"한누리대로"_s}, {u"ADDR3"_s, town}};
        const Checks c = PostalCodeLogic::check(r);
        // Only the first check is compared, and an empty list maps to an empty text so that the
        // valid row can be compared too.
        QCOMPARE(c.isEmpty() ? QString() : c.first().message, message);
    }
};

// A GUI-less main is enough, because no test here creates a widget.
QTEST_GUILESS_MAIN(TestMemberLogic)
#include "tst_memberlogic.moc"

