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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// A new customer that passes every check.
Record valid()
{
    Record r;
    r.insert(s("P_NO"), s("10001"));
    r.insert(s("P_NAME_H"), s("김하늘"));
    r.insert(s("D_CENTER"), s("0001"));
    r.insert(s("D_CENAME"), s("강남센터"));
    r.insert(s("D_NO"), s("59999"));
    r.insert(s("D_NAME_H"), s("검사고객"));
    r.insert(s("D_GUBUN"), s("1"));
    r.insert(s("D_DATE"), s("2026/12/12"));
    r.insert(s("D_MALE"), s("2"));
    r.insert(s("D_BIRTH_IS"), s("2"));
    r.insert(s("D_POST"), s("   -   "));
    r.insert(s("D_BIRTH"), QString());
    return r;
}

QString firstMessage(const Checks &c) { return c.isEmpty() ? QString() : c.first().message; }
} // namespace

class TestCustomerLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        actAsCenterHead();
    }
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
        QTest::newRow("none") << QStringList{} << s("50001");
        QTest::newRow("a gap") << QStringList{s("50001"), s("50007")} << s("50008");
        QTest::newRow("9 is no greatest") << QStringList{s("9"), s("50007")} << s("50008");
        QTest::newRow("not all digits skipped") << QStringList{s("1e5"), s("A9999"), s(" 6000"), s("50002")} << s("50003");
        QTest::newRow("small numbers zero-filled") << QStringList{s("00122")} << s("00123");
        QTest::newRow("past 99999") << QStringList{s("99999")} << s("100000");
    }
    void numbering()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, next);
        Connection &c = Db::main();
        c.begin();
        c.exec(s("DELETE FROM ACCOUNT"));
        for (const QString &n : numbers)
            c.exec(s("INSERT INTO ACCOUNT (D_NO, D_NAME_H) VALUES (:N, 'x')"), {{s(":N"), n}});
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
        QTest::newRow("valid") << QString() << QString() << QString() << QString();
        QTest::newRow("no member") << s("P_NO") << QString() << s("담당회원No를 입력하세요.") << s("P_NO");
        QTest::newRow("member typed, not picked") << s("P_NAME_H") << QString() << s("담당회원No를 입력하세요.") << s("P_NO");
        QTest::newRow("no number") << s("D_NO") << QString() << s("고객No를 입력하세요.") << s("D_NO");
        QTest::newRow("no name") << s("D_NAME_H") << QString() << s("고객명을 입력하세요.") << s("D_NAME_H");
        QTest::newRow("unknown center") << s("D_CENAME") << s("없는센터") << s("센터명을 정확히 입력하세요.") << s("D_CENTER");
        QTest::newRow("empty center passes") << s("D_CENAME") << QString() << QString() << QString();
        QTest::newRow("name of 21 wide characters") << s("D_NAME_H") << QString(21, QChar(0xAC00)) << s("고 객 명") << s("D_NAME_H");
        QTest::newRow("address over 80 bytes") << s("D_ADDR1") << QString(41, QChar(0xAC00)) << s("주소(동)") << s("D_ADDR1");
        QTest::newRow("e-mail over 50 bytes") << s("D_EMAIL") << QString(51, QLatin1Char('a')) << s("E-mail 주소") << s("D_EMAIL");
        QTest::newRow("remark over 100 bytes") << s("D_REM") << QString(101, QLatin1Char('a')) << s("비고사항") << s("D_REM");
        QTest::newRow("not CP949") << s("D_ADDR2") << s("😀") << s("주소(번지)") << s("D_ADDR2");
        QTest::newRow("control character") << s("D_TEL") << s("02\u0001") << s("전화번호") << s("D_TEL");
        QTest::newRow("no birthday date") << s("D_BIRTH") << s("2026/02/30") << s("생") << s("D_BIRTH");
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Record r = valid();
        if (!column.isEmpty())
            r.insert(column, value);
        const Checks c = CustomerLogic::check(Db::main(), r);
        if (message.isEmpty()) {
            QVERIFY2(c.isEmpty(), qPrintable(firstMessage(c)));
            return;
        }
        QVERIFY(!c.isEmpty());
        QVERIFY2(c.first().message.startsWith(message), qPrintable(c.first().message));
        QCOMPARE(c.first().column, focus);
    }

    // What an insert and an update write: the drawn number, no resident
    // number, the untouched postcode's mask, an empty birthday, the stamps.
    void saveWritesTheRow()
    {
        Connection &c = Db::main();
        c.begin();
        c.exec(s("UPDATE ACCOUNT SET D_IDNO = '123' WHERE D_NO = '50000'"));
        const QString expected = CustomerLogic::proposeNumber(c);
        Record r = valid();
        r.insert(s("D_NO"), s("00000")); // the preview is drawn again
        const QString no = CustomerLogic::save(c, r, DialogMode::New, s("10001"));
        QCOMPARE(no, expected);
        QSqlQuery q = c.exec(s("SELECT D_IDNO, D_POST, D_BIRTH, D_IUSER, D_IDATE, D_DATE, D_CENTER, D_CENAME, P_NO, P_NAME_H FROM ACCOUNT WHERE D_NO = :N"),
                             {{s(":N"), no}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString());
        QCOMPARE(q.value(1).toString(), s("   -   "));
        QCOMPARE(q.value(2).toString(), QString());
        QCOMPARE(q.value(3).toString(), s("10001"));
        QVERIFY(!q.value(4).isNull());
        QCOMPARE(q.value(5).toString(), s("20261212"));
        QCOMPARE(q.value(6).toString(), s("0001"));
        QCOMPARE(q.value(9).toString(), s("김하늘"));
        q.finish();
        // an update empties the resident number too and stamps the change
        c.exec(s("UPDATE ACCOUNT SET D_IDNO = '999' WHERE D_NO = :N"), {{s(":N"), no}});
        r.insert(s("D_NO"), no);
        r.insert(s("D_NAME_H"), s("바뀐고객"));
        r.insert(s("D_BIRTH"), s("1990/05/06"));
        QCOMPARE(CustomerLogic::save(c, r, DialogMode::Modify, s("10002")), no);
        QSqlQuery u = c.exec(s("SELECT D_IDNO, D_NAME_H, D_BIRTH, D_UUSER, D_UDATE, D_IUSER FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), no}});
        QVERIFY(u.next());
        QCOMPARE(u.value(0).toString(), QString());
        QCOMPARE(u.value(1).toString(), s("바뀐고객"));
        QCOMPARE(u.value(2).toString(), s("19900506"));
        QCOMPARE(u.value(3).toString(), s("10002"));
        QVERIFY(!u.value(4).isNull());
        QCOMPARE(u.value(5).toString(), s("10001"));
        u.finish();
        // deleted elsewhere: refused, not reported as saved
        c.exec(s("DELETE FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), no}});
        QVERIFY_THROWS_EXCEPTION(SaveRefused, CustomerLogic::save(c, r, DialogMode::Modify, s("10002")));
        c.rollback();
    }

    // A number taken by a row written outside the program: the next one.
    void numberTakenOutside()
    {
        Connection &c = Db::main();
        c.begin();
        const QString first = CustomerLogic::proposeNumber(c);
        // a trigger-free stand-in for a writer that ignores the numbering:
        // the row appears between the drawing and the insert
        int calls = 0;
        const QString no = Services::InsertNumbered(
            c, s("ACCT"), s("ACCOUNT"), s("D_NO"),
            [&] {
                const QString n = CustomerLogic::proposeNumber(c);
                if (calls++ == 0)
                    c.exec(s("INSERT INTO ACCOUNT (D_NO, D_NAME_H) VALUES (:N, 'outside')"), {{s(":N"), n}});
                return n;
            },
            [&](const QString &n) { c.exec(s("INSERT INTO ACCOUNT (D_NO, D_NAME_H) VALUES (:N, 'ours')"), {{s(":N"), n}}); });
        QCOMPARE(no, QString::number(first.toInt() + 1));
        c.rollback();
    }

    // The member in charge as it is now: renamed, moved, or gone.
    void loadReadsTheMemberAsItIsNow()
    {
        Connection &c = Db::main();
        c.begin();
        const QString no = c.scalar(s("SELECT MIN(D_NO) FROM ACCOUNT WHERE P_NO <> ''")).toString();
        const QString member = c.scalar(s("SELECT P_NO FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), no}}).toString();
        c.exec(s("UPDATE DISTRIBU SET D_NAME_H = '새이름', D_CENTER = '0002', D_CENAME = '다른센터' WHERE D_NO = :M"), {{s(":M"), member}});
        Record r = CustomerLogic::load(c, no);
        QCOMPARE(text(r, s("P_NO")), member);
        QCOMPARE(text(r, s("P_NAME_H")), s("새이름"));
        QCOMPARE(text(r, s("D_CENTER")), s("0002"));
        QVERIFY(!text(r, s("AUDIT1")).isEmpty());
        c.exec(s("DELETE FROM DISTRIBU WHERE D_NO = :M"), {{s(":M"), member}});
        r = CustomerLogic::load(c, no);
        for (const char *col : {"P_NO", "P_NAME_H", "D_CENTER", "D_CENAME"})
            QCOMPARE(text(r, s(col)), QString());
        QCOMPARE(CustomerLogic::check(c, r).first().message, s("담당회원No를 입력하세요."));
        QVERIFY(CustomerLogic::load(c, s("nobody")).isEmpty());
        c.rollback();
    }

    // A customer of a sale is never deleted, also when the sale came
    // between the check and the delete; one without sales loses its row only.
    void deleting()
    {
        Connection &c = Db::main();
        c.begin();
        const QString withSale = c.scalar(s("SELECT MIN(O_ACCNO) FROM SSOMT WHERE O_ACCNO <> ''")).toString();
        QCOMPARE(CustomerLogic::deleteRefusal(c, withSale), s("판매자료가 있어서 삭제할 수 없습니다."));
        QVERIFY_THROWS_EXCEPTION(Refused, CustomerLogic::remove(c, withSale));
        c.rollback();
        c.begin();
        c.exec(s("INSERT INTO ACCOUNT (D_NO, D_NAME_H) VALUES ('70000', 'free')"));
        const int before = c.scalar(s("SELECT COUNT(*) FROM ACCOUNT")).toInt();
        QCOMPARE(CustomerLogic::deleteRefusal(c, s("70000")), QString());
        CustomerLogic::remove(c, s("70000"));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM ACCOUNT")).toInt(), before - 1);
        QVERIFY_THROWS_EXCEPTION(Refused, CustomerLogic::remove(c, s("70000")));
        c.rollback();
    }

    // Workstations registering at once each get a number of their own.
    void workstationsRegisteringAtOnce()
    {
        const int before = Db::main().scalar(s("SELECT COUNT(*) FROM ACCOUNT")).toInt();
        const int workers = 6, each = 5;
        const int failures = runWorkstations(*db, workers, [&](int, Connection &c) {
            for (int i = 0; i < each; ++i)
                inTransaction(c, [&] { CustomerLogic::save(c, valid(), DialogMode::New, s("10001")); });
        });
        QCOMPARE(failures, 0);
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM ACCOUNT")).toInt(), before + workers * each);
        Db::main().exec(s("DELETE FROM ACCOUNT WHERE D_NAME_H = '검사고객'"));
    }
};

QTEST_GUILESS_MAIN(TestCustomerLogic)
#include "tst_customerlogic.moc"
