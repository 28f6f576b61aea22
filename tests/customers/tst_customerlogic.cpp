// Customer registration's rules without widgets: numbering, the checks in
// their order, what a save writes, loading the member in charge as it is
// now, deleting with its re-check, concurrent registration.
#include "core/appcontext.h"
#include "core/services.h"
#include "customers/customerlogic.h"
#include "testdb.h"
#include "workstations.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A new customer that passes every check.
Record valid()
{
    // Each test overrides one column of this record, so a refusal in checks() can be pinned on
    // that column alone; D_NO here is only a preview, which save() in New mode draws again, as
    // saveWritesTheRow shows.
    Record r;
    r.insert(u"P_NO"_s, u"10001"_s);
    r.insert(u"P_NAME_H"_s, u"김하늘"_s);
    r.insert(u"D_CENTER"_s, u"0001"_s);
    r.insert(u"D_CENAME"_s, u"강남센터"_s);
    r.insert(u"D_NO"_s, u"59999"_s);
    r.insert(u"D_NAME_H"_s, u"검사고객"_s);
    r.insert(u"D_GUBUN"_s, u"1"_s);
    r.insert(u"D_DATE"_s, u"2026/12/12"_s);
    r.insert(u"D_MALE"_s, u"2"_s);
    r.insert(u"D_BIRTH_IS"_s, u"2"_s);
    // The postcode holds the mask's blanks as they are; saveWritesTheRow expects exactly this text
    // back in D_POST, so trimming it before the write would fail that test.
    r.insert(u"D_POST"_s, u"   -   "_s);
    // An empty birthday must pass the checks and be stored empty; only a filled but impossible
    // date such as 2026/02/30 is refused.
    r.insert(u"D_BIRTH"_s, QString());
    return r;
}

// Gives the first refusal's message, or an empty string when nothing was refused, so a failed
// QVERIFY2 can print why a valid record was rejected.
QString firstMessage(const Checks &c) { return c.isEmpty() ? QString() : c.first().message; }
} // namespace

class TestCustomerLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    // The demo data is opened as the main connection with the fixed date 2026-12-12, and the user
    // acts as center head; the tests below rely on both, for instance the stored D_DATE of
    // 20261212.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        actAsCenterHead();
    }
    // Closes the main connection before the TestDb is destroyed, the reverse of the order in
    // initTestCase.
    void cleanupTestCase()
    {
        Db::main().close();
        db.reset();
    }

    // The numeric maximum of all-digit numbers, never the greatest text;
    // five digits with zeros; past 99999 six digits, never "00000".
    void numbering_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("next");
        // With an empty table the first number proposed is 50001.
        QTest::newRow("none") << QStringList{} << u"50001"_s;
        QTest::newRow("a gap") << QStringList{u"50001"_s, u"50007"_s} << u"50008"_s;
        // Compared as text "9" would be greater than "50007"; the expected 50008 shows that the
        // maximum is taken as a number.
        QTest::newRow("9 is no greatest") << QStringList{u"9"_s, u"50007"_s} << u"50008"_s;
        // "1e5", "A9999" and " 6000" are not made only of digits, so they are ignored and 50002 is
        // the maximum, giving 50003.
        QTest::newRow("not all digits skipped") << QStringList{u"1e5"_s, u"A9999"_s, u" 6000"_s, u"50002"_s} << u"50003"_s;
        // 00122 + 1 keeps its five-digit width with leading zeros as 00123.
        QTest::newRow("small numbers zero-filled") << QStringList{u"00122"_s} << u"00123"_s;
        QTest::newRow("past 99999") << QStringList{u"99999"_s} << u"100000"_s;
    }
    void numbering()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, next);
        Connection &c = Db::main();
        // Everything runs in a transaction that is rolled back at the end, so emptying ACCOUNT
        // here leaves the demo rows for the later tests.
        c.begin();
        c.exec(u"DELETE FROM ACCOUNT"_s);
        for (const QString &n : numbers)
            c.exec(u"INSERT INTO ACCOUNT (D_NO, D_NAME_H) VALUES (:N, 'x')"_s, {{u":N"_s, n}});
        // proposeNumber reads through the same connection, so it sees the uncommitted rows
        // inserted above.
        QCOMPARE(CustomerLogic::proposeNumber(c), next);
        c.rollback();
    }

    // The checks in their order; the first refusal names its field.
    void checks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A row with no column leaves valid() untouched and expects no refusal at all.
        QTest::newRow("valid") << QString() << QString() << QString() << QString();
        QTest::newRow("no member") << u"P_NO"_s << QString() << u"담당회원No를 입력하세요."_s << u"P_NO"_s;
        // Clearing only the member's name still reports the member number and focuses P_NO: a
        // number whose name was never filled in counts as no member.
        QTest::newRow("member typed, not picked") << u"P_NAME_H"_s << QString() << u"담당회원No를 입력하세요."_s << u"P_NO"_s;
        QTest::newRow("no number") << u"D_NO"_s << QString() << u"고객No를 입력하세요."_s << u"D_NO"_s;
        QTest::newRow("no name") << u"D_NAME_H"_s << QString() << u"고객명을 입력하세요."_s << u"D_NAME_H"_s;
        // An unknown center name is reported on D_CENTER, which receives the focus, not on
        // D_CENAME where the name was typed.
        QTest::newRow("unknown center") << u"D_CENAME"_s << u"없는센터"_s << u"센터명을 정확히 입력하세요."_s << u"D_CENTER"_s;
        // An empty center name is accepted, unlike a wrong one.
        QTest::newRow("empty center passes") << u"D_CENAME"_s << QString() << QString() << QString();
        // 21 Hangul syllables take 42 bytes in CP949; only the start of the message, the field
        // caption, is matched.
        QTest::newRow("name of 21 wide characters") << u"D_NAME_H"_s << QString(21, QChar(0xAC00)) << u"고 객 명"_s << u"D_NAME_H"_s;
        // 41 Hangul syllables are 82 bytes in CP949, over 80, although the same count of ASCII
        // letters would pass.
        QTest::newRow("address over 80 bytes") << u"D_ADDR1"_s << QString(41, QChar(0xAC00)) << u"주소(동)"_s << u"D_ADDR1"_s;
        // 51 ASCII letters are 51 bytes, one over the limit; the remark row likewise uses 101
        // against 100.
        QTest::newRow("e-mail over 50 bytes") << u"D_EMAIL"_s << QString(51, QLatin1Char('a')) << u"E-mail 주소"_s << u"D_EMAIL"_s;
        QTest::newRow("remark over 100 bytes") << u"D_REM"_s << QString(101, QLatin1Char('a')) << u"비고사항"_s << u"D_REM"_s;
        // An emoji has no CP949 encoding, so it is refused although it is short.
        QTest::newRow("not CP949") << u"D_ADDR2"_s << u"😀"_s << u"주소(번지)"_s << u"D_ADDR2"_s;
        // A control character inside a phone number is refused on that field.
        QTest::newRow("control character") << u"D_TEL"_s << u"02\u0001"_s << u"전화번호"_s << u"D_TEL"_s;
        // February 30 does not exist, so a filled but impossible birthday is refused on D_BIRTH.
        QTest::newRow("no birthday date") << u"D_BIRTH"_s << u"2026/02/30"_s << u"생"_s << u"D_BIRTH"_s;
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Record r = valid();
        // Only the single column under test is replaced; every other column keeps its valid value.
        if (!column.isEmpty())
            r.insert(column, value);
        // Only the first refusal is compared, so the order of the checks matters: a record with
        // two faults must report the earlier one.
        const Checks c = CustomerLogic::check(Db::main(), r);
        if (message.isEmpty()) {
            QVERIFY2(c.isEmpty(), qPrintable(firstMessage(c)));
            return;
        }
        QVERIFY(!c.isEmpty());
        // startsWith lets a refusal carry more text after the field caption, as the length and
        // encoding refusals do.
        QVERIFY2(c.first().message.startsWith(message), qPrintable(c.first().message));
        QCOMPARE(c.first().column, focus);
    }

    // What an insert and an update write: the drawn number, no resident
    // number, the untouched postcode's mask, an empty birthday, the stamps.
    void saveWritesTheRow()
    {
        Connection &c = Db::main();
        c.begin();
        // Row 50000 is given a resident number beforehand; the customer saved below must still
        // have an empty D_IDNO.
        c.exec(u"UPDATE ACCOUNT SET D_IDNO = '123' WHERE D_NO = '50000'"_s);
        // Computed before the save, in the same transaction, so it matches what save draws as long
        // as nothing else writes in between.
        const QString expected = CustomerLogic::proposeNumber(c);
        Record r = valid();
        r.insert(u"D_NO"_s, u"00000"_s); // the preview is drawn again
        // In New mode save returns the number it actually drew; the last argument is the user
        // stamped into D_IUSER.
        const QString no = CustomerLogic::save(c, r, DialogMode::New, u"10001"_s);
        QCOMPARE(no, expected);
        QSqlQuery q = c.exec(u"SELECT D_IDNO, D_POST, D_BIRTH, D_IUSER, D_IDATE, D_DATE, D_CENTER, D_CENAME, P_NO, P_NAME_H FROM ACCOUNT WHERE D_NO = :N"_s,
                             {{u":N"_s, no}});
        QVERIFY(q.next());
        // D_IDNO comes back empty, D_POST keeps the mask's blanks, and an empty D_BIRTH stays
        // empty rather than becoming a date.
        QCOMPARE(q.value(0).toString(), QString());
        QCOMPARE(q.value(1).toString(), u"   -   "_s);
        QCOMPARE(q.value(2).toString(), QString());
        QCOMPARE(q.value(3).toString(), u"10001"_s);
        // Only the presence of the insert stamp is checked, not its value.
        QVERIFY(!q.value(4).isNull());
        // The entered 2026/12/12 is stored without slashes, as 20261212.
        QCOMPARE(q.value(5).toString(), u"20261212"_s);
        QCOMPARE(q.value(6).toString(), u"0001"_s);
        QCOMPARE(q.value(9).toString(), u"김하늘"_s);
        // finish releases the result set before the next statement runs on the connection.
        q.finish();
        // an update empties the resident number too and stamps the change
        c.exec(u"UPDATE ACCOUNT SET D_IDNO = '999' WHERE D_NO = :N"_s, {{u":N"_s, no}});
        // Modify finds its row by the record's D_NO, so it is set to the number just drawn.
        r.insert(u"D_NO"_s, no);
        r.insert(u"D_NAME_H"_s, u"바뀐고객"_s);
        // A filled birthday is stored without slashes: 1990/05/06 becomes 19900506.
        r.insert(u"D_BIRTH"_s, u"1990/05/06"_s);
        // Modify returns the same number and takes 10002 as the changing user.
        QCOMPARE(CustomerLogic::save(c, r, DialogMode::Modify, u"10002"_s), no);
        QSqlQuery u = c.exec(u"SELECT D_IDNO, D_NAME_H, D_BIRTH, D_UUSER, D_UDATE, D_IUSER FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, no}});
        QVERIFY(u.next());
        QCOMPARE(u.value(0).toString(), QString());
        QCOMPARE(u.value(1).toString(), u"바뀐고객"_s);
        QCOMPARE(u.value(2).toString(), u"19900506"_s);
        QCOMPARE(u.value(3).toString(), u"10002"_s);
        QVERIFY(!u.value(4).isNull());
        // D_IUSER still holds 10001: an update stamps D_UUSER and D_UDATE and leaves the insert
        // stamp as it was.
        QCOMPARE(u.value(5).toString(), u"10001"_s);
        u.finish();
        // deleted elsewhere: refused, not reported as saved
        c.exec(u"DELETE FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, no}});
        // With the row gone the update finds nothing, and save throws SaveRefused instead of
        // returning the number.
        QVERIFY_THROWS_EXCEPTION(SaveRefused, CustomerLogic::save(c, r, DialogMode::Modify, u"10002"_s));
        c.rollback();
    }

    // A number taken by a row written outside the program: the next one.
    void numberTakenOutside()
    {
        Connection &c = Db::main();
        c.begin();
        // The number a plain draw gives before any competing row exists.
        const QString first = CustomerLogic::proposeNumber(c);
        // a trigger-free stand-in for a writer that ignores the numbering:
        // the row appears between the drawing and the insert
        int calls = 0;
        // The expected first + 1 holds only if InsertNumbered calls the drawing function again
        // after the first number turned out to be taken.
        const QString no = Services::InsertNumbered(
            c, u"ACCT"_s, u"ACCOUNT"_s, u"D_NO"_s,
            [&] {
                const QString n = CustomerLogic::proposeNumber(c);
                // Only the first call plants a row under the number it just drew, so the next draw
                // sees that row and moves one on.
                if (calls++ == 0)
                    c.exec(u"INSERT INTO ACCOUNT (D_NO, D_NAME_H) VALUES (:N, 'outside')"_s, {{u":N"_s, n}});
                return n;
            },
            [&](const QString &n) { c.exec(u"INSERT INTO ACCOUNT (D_NO, D_NAME_H) VALUES (:N, 'ours')"_s, {{u":N"_s, n}}); });
        // QString::number adds no leading zeros, so the comparison expects a drawn number without
        // them.
        QCOMPARE(no, QString::number(first.toInt() + 1));
        c.rollback();
    }

    // The member in charge as it is now: renamed, moved, or gone.
    void loadReadsTheMemberAsItIsNow()
    {
        Connection &c = Db::main();
        c.begin();
        // The lowest-numbered customer that has a member in charge.
        const QString no = c.scalar(u"SELECT MIN(D_NO) FROM ACCOUNT WHERE P_NO <> ''"_s).toString();
        const QString member = c.scalar(u"SELECT P_NO FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, no}}).toString();
        // The member's own DISTRIBU row is renamed and moved to center 0002 while ACCOUNT keeps
        // its copies, so the checks below pass only if load reads DISTRIBU.
        c.exec(u"UPDATE DISTRIBU SET D_NAME_H = '새이름', D_CENTER = '0002', D_CENAME = '다른센터' WHERE D_NO = :M"_s, {{u":M"_s, member}});
        Record r = CustomerLogic::load(c, no);
        QCOMPARE(text(r, u"P_NO"_s), member);
        QCOMPARE(text(r, u"P_NAME_H"_s), u"새이름"_s);
        QCOMPARE(text(r, u"D_CENTER"_s), u"0002"_s);
        // AUDIT1 is filled in by load and must not be empty for an existing row.
        QVERIFY(!text(r, u"AUDIT1"_s).isEmpty());
        // With the member's row deleted, load must clear the member and center fields instead of
        // keeping ACCOUNT's copies, and the check then asks for the member number again.
        c.exec(u"DELETE FROM DISTRIBU WHERE D_NO = :M"_s, {{u":M"_s, member}});
        r = CustomerLogic::load(c, no);
        for (const char *col : {"P_NO", "P_NAME_H", "D_CENTER", "D_CENAME"})
            QCOMPARE(text(r, QString::fromUtf8(col)), QString());
        QCOMPARE(CustomerLogic::check(c, r).first().message, u"담당회원No를 입력하세요."_s);
        // An unknown customer number gives an empty record.
        QVERIFY(CustomerLogic::load(c, u"nobody"_s).isEmpty());
        c.rollback();
    }

    // A customer of a sale is never deleted, also when the sale came
    // between the check and the delete; one without sales loses its row only.
    void deleting()
    {
        Connection &c = Db::main();
        c.begin();
        // A customer number that appears on some sale header.
        const QString withSale = c.scalar(u"SELECT MIN(O_ACCNO) FROM SSOMT WHERE O_ACCNO <> ''"_s).toString();
        QCOMPARE(CustomerLogic::deleteRefusal(c, withSale), u"판매자료가 있어서 삭제할 수 없습니다."_s);
        // remove refuses on its own with Refused, not only through deleteRefusal.
        QVERIFY_THROWS_EXCEPTION(Refused, CustomerLogic::remove(c, withSale));
        // Rolled back and begun again so the second case starts from unchanged data.
        c.rollback();
        c.begin();
        c.exec(u"INSERT INTO ACCOUNT (D_NO, D_NAME_H) VALUES ('70000', 'free')"_s);
        // Counted before the removal to prove that exactly one row goes.
        const int before = c.scalar(u"SELECT COUNT(*) FROM ACCOUNT"_s).toInt();
        QCOMPARE(CustomerLogic::deleteRefusal(c, u"70000"_s), QString());
        CustomerLogic::remove(c, u"70000"_s);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM ACCOUNT"_s).toInt(), before - 1);
        // A second remove of the same number also throws Refused, so removing a row that is
        // already gone is reported, not ignored.
        QVERIFY_THROWS_EXCEPTION(Refused, CustomerLogic::remove(c, u"70000"_s));
        c.rollback();
    }

    // Workstations registering at once each get a number of their own.
    void workstationsRegisteringAtOnce()
    {
        // This test writes for real, outside any rolled-back transaction, and deletes its rows by
        // name at the end.
        const int before = Db::main().scalar(u"SELECT COUNT(*) FROM ACCOUNT"_s).toInt();
        const int workers = 6, each = 5;
        // runWorkstations gives each of the six workers a connection and returns how many failed;
        // each worker saves five new customers, each save in its own transaction.
        const int failures = runWorkstations(*db, workers, [&](int, Connection &c) {
            for (int i = 0; i < each; ++i)
                inTransaction(c, [&] { CustomerLogic::save(c, valid(), DialogMode::New, u"10001"_s); });
        });
        QCOMPARE(failures, 0);
        // 6 × 5 = 30 new rows: no save was lost to a number another worker had taken.
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM ACCOUNT"_s).toInt(), before + workers * each);
        // Removes every row saved under the valid() customer name, the 30 written here among them.
        Db::main().exec(u"DELETE FROM ACCOUNT WHERE D_NAME_H = '검사고객'"_s);
    }
};

QTEST_GUILESS_MAIN(TestCustomerLogic)
#include "tst_customerlogic.moc"

