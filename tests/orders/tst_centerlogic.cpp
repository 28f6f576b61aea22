// Center registration rules: numbering, the checks in their order, the head
// made a member of the center, a rename reaching the members.
#include "orders/centerlogic.h"
#include "testdb.h"
#include "workstations.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace CenterLogic;

namespace {

// A new center headed by member 10020, as the dialog collects it.
Record newCenter(const Connection &c)
{
    // This is the record as the dialog fills it: blank defaults, the next free code, and the
    // head's data copied in by pickHead with its last argument true.
    Record r = blank(c);
    r.insert(u"C_CODE"_s, nextCode(c));
    r.insert(u"C_NAME"_s, u"수원센터"_s);
    pickHead(c, u"10020"_s, r, true);
    return r;
}

// The column name is spliced into the SQL text and only the member number is bound. The callers
// pass fixed column names.
QString memberValue(const Connection &c, const char *column, const QString &no)
{
    return c.scalar(u"SELECT %1 FROM DISTRIBU WHERE D_NO = :N"_s.arg(QString::fromUtf8(column)), {{u":N"_s, no}}).toString();
}
} // namespace

class TestCenterLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
    }
    void cleanupTestCase()
    {
        Db::main().close();
        db.reset();
    }

    // For example: with no centers the first code is 1001. A999 is not a number and is skipped, so
    // the highest is 5 and the next is 0006. Codes compare as numbers, so 1002 beats 999 and gives
    // 1003. After 9999 nothing is left: nextCode throws and got stays empty.
    void numbering_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("first center") << QStringList{} << u"1001"_s;
        QTest::newRow("letters ignored") << QStringList{u"A999"_s, u"0005"_s} << u"0006"_s;
        QTest::newRow("as numbers") << QStringList{u"999"_s, u"1002"_s} << u"1003"_s;
        QTest::newRow("range ends") << QStringList{u"9999"_s} << QString();
    }
    void numbering()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        Connection &c = Db::main();
        // The table is emptied inside a transaction that is rolled back, so the demo centers
        // survive for the later tests.
        c.begin();
        c.exec(u"DELETE FROM CENTER"_s);
        for (const QString &code : codes)
            c.exec(u"INSERT INTO CENTER (C_CODE, C_NAME) VALUES (:C, 'x')"_s, {{u":C"_s, code}});
        QString got;
        try {
            got = nextCode(c);
        } catch (const SaveRefused &) {
        }
        // Rollback comes before QCOMPARE, since a failing QCOMPARE returns at once and would leave
        // the transaction open.
        c.rollback();
        QCOMPARE(got, next);
    }

    // The head's data are copied; the recommending center is the center of
    // the head's recommender.
    void pickingTheHead()
    {
        const Connection &c = Db::main();
        Record r = blank(c);
        QVERIFY(pickHead(c, u"10020"_s, r, true));
        QCOMPARE(text(r, u"C_PNAME"_s), memberValue(c, "D_NAME_H", u"10020"_s));
        QCOMPARE(text(r, u"C_OWN"_s), memberValue(c, "D_NAME_H", u"10020"_s));
        QCOMPARE(text(r, u"C_HP"_s), memberValue(c, "D_HP", u"10020"_s));
        QCOMPARE(text(r, u"C_ADDR1"_s), memberValue(c, "D_ADDR1", u"10020"_s));
        const QString recommender = memberValue(c, "P_NO", u"10020"_s);
        // C_SNO is not the head's own center but the D_CENTER of the head's recommender, P_NO.
        QCOMPARE(text(r, u"C_SNO"_s), memberValue(c, "D_CENTER", recommender));
        Record bare = blank(c);
        // With false, the member is still found and true is returned, but C_OWN is not copied.
        QVERIFY(pickHead(c, u"10020"_s, bare, false));
        QVERIFY(text(bare, u"C_OWN"_s).isEmpty());
        // An unknown member number makes pickHead return false.
        QVERIFY(!pickHead(c, u"99999"_s, bare, false));
        // A blank record starts at level 02.
        QCOMPARE(text(blank(c), u"C_LEVEL"_s), u"02"_s);
    }

    // Each refusal of the save, in order.
    void checks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("refusal");
        // The rows follow the order in which check reports refusals. Mode 0 is cast to DialogMode,
        // and each row changes a single column of a record that otherwise passes.
        QTest::newRow("company as head") << u"C_PNO"_s << u"10000"_s << 0 << u"센터장에 회사를 선택하면 안됩니다."_s;
        QTest::newRow("head without name") << u"C_PNAME"_s << QString() << 0 << u"센터장의 회원No를 정확히 입력하세요."_s;
        QTest::newRow("recommending center unnamed") << u"C_SNAME"_s << QString() << 0 << u"추천센터를 정확히 입력하세요."_s;
        QTest::newRow("managing center unnamed") << u"C_JUNGCD"_s << u"0002"_s << 0 << u"관리센터를 정확히 입력하세요."_s;
        QTest::newRow("branch unnamed") << u"C_JISACD"_s << u"0002"_s << 0 << u"관리지사를 정확히 입력하세요."_s;
        QTest::newRow("no code") << u"C_CODE"_s << QString() << 0 << u"센터No를 입력하세요."_s;
        QTest::newRow("no name") << u"C_NAME"_s << QString() << 0 << u"센터명을 입력하세요."_s;
        QTest::newRow("bank typed wrong") << u"C_BNAME"_s << u"없는은행"_s << 0 << u"은행명을 정확히 입력하세요."_s;
        QTest::newRow("virtual bank typed wrong") << u"C_BNAME_V"_s << u"없는은행"_s << 0 << u"가상계좌은행을 정확히 입력하세요."_s;
        QTest::newRow("head of another center") << u"C_PNO"_s << u"10002"_s << 0 << u"센터장 회원No가 부산센터[0002]으로 되어 있습니다."_s;
        // Eleven Hangul characters exceed the 20-byte limit. Only the start of the message is
        // compared.
        QTest::newRow("name too long") << u"C_NAME"_s << u"가나다라마바사아자차카"_s << 0 << u"센 터 명 항목은 20바이트"_s;
        QTest::newRow("head name too long") << u"C_PNAME"_s << u"가나다라마바사아자차카"_s << 0 << u"회 원 명 항목은 20바이트"_s;
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, mode);
        QFETCH(QString, refusal);
        const Connection &c = Db::main();
        Record r = newCenter(c);
        // The unchanged record must pass first, so the refusal below can come only from the one
        // column changed.
        QVERIFY(check(c, r, DialogMode(mode)).isEmpty());
        r.insert(column, value);
        // A head from another center also needs a matching name, or the head-without-name refusal
        // would come first.
        if (column == u"C_PNO"_s && value == u"10002"_s)
            r.insert(u"C_PNAME"_s, memberValue(c, "D_NAME_H", value));
        const Checks got = check(c, r, DialogMode(mode));
        QVERIFY(!got.isEmpty());
        // Only the first refusal is checked, since order is what the rows pin down.
        QVERIFY2(got.first().message.startsWith(refusal), qPrintable(got.first().message));
    }

    // A modify: the center itself does not count as another one its head
    // heads; a recommending center below it is refused.
    void modifyChecks()
    {
        const Connection &c = Db::main();
        // Loading 0001 fills C_PNAME from the head, member 10001.
        Record r = load(c, u"0001"_s);
        QCOMPARE(text(r, u"C_PNAME"_s), memberValue(c, "D_NAME_H", u"10001"_s));
        // Its head heads 0001 itself, which does not count as another center.
        QVERIFY(check(c, r, DialogMode::Modify).isEmpty());
        r.insert(u"C_SNO"_s, u"0002"_s);
        r.insert(u"C_SNAME"_s, u"부산센터"_s);
        const Checks got = check(c, r, DialogMode::Modify);
        // The message spans two lines joined by CRLF and is shown with a warning icon.
        QCOMPARE(got.value(0).message, u"추천센터 변경에 문제가 있습니다.\r\n하부의 센터를 선택했습니다."_s);
        QCOMPARE(got.value(0).icon, Check::Icon::Warning);
        // A registration date written with hyphens is read as a date.
        QCOMPARE(text(load(c, u"0002"_s), u"C_CO_IDATE"_s).size(), 10);
        QVERIFY(text(load(c, u"0002"_s), u"C_CO_IDATE"_s).contains(QLatin1Char('/')));
    }

    // The new center's head becomes its member and 센터장; a rename reaches
    // every member of the center; a center gone meanwhile is refused.
    void saveAndRename()
    {
        Connection &c = Db::main();
        const Record r = newCenter(c);
        // inTransaction passes back the lambda's result. The last argument of save is the acting
        // user, stored in C_IUSER.
        const QString code = inTransaction(c, [&] { return save(c, r, DialogMode::New, u"10000"_s); });
        QCOMPARE(code, u"0006"_s);
        QCOMPARE(memberValue(c, "D_CENTER", u"10020"_s), code);
        // The head is made 센터장 with job code 20.
        QCOMPARE(memberValue(c, "D_JICCODE", u"10020"_s), u"20"_s);
        QCOMPARE(memberValue(c, "D_JICNAME", u"10020"_s), u"센터장"_s);
        QSqlQuery q = c.exec(u"SELECT C_SN, C_NATION, C_JISA, C_ODATE, C_ZIPCODE, C_IUSER FROM CENTER WHERE C_CODE = :C"_s, {{u":C"_s, code}});
        QVERIFY(q.next());
        // The three columns are compared as a single concatenated string.
        QCOMPARE(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(), u"0011000"_s);
        // The open date is eight characters long.
        QCOMPARE(q.value(3).toString().size(), 8);
        // The zip code is taken from the head's D_POST.
        QCOMPARE(q.value(4).toString(), memberValue(c, "D_POST", u"10020"_s));
        QCOMPARE(q.value(5).toString(), u"10000"_s);
        // finish releases the result before the connection runs further statements.
        q.finish();

        Record loaded = load(c, u"0002"_s);
        loaded.insert(u"C_NAME"_s, u"해운대센터"_s);
        inTransaction(c, [&] { save(c, loaded, DialogMode::Modify, u"10002"_s); });
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE D_CENTER = '0002' AND D_CENAME <> '해운대센터'"_s).toInt(), 0);
        // More than one member belongs to 0002, so the rename touched several rows and not just
        // the head's.
        QVERIFY(c.scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE D_CENTER = '0002'"_s).toInt() > 1);

        // Center 0004 is deleted outside any transaction. Modifying it afterwards must throw
        // rather than save nothing.
        c.exec(u"DELETE FROM CENTER WHERE C_CODE = '0004'"_s);
        Record gone = loaded;
        gone.insert(u"C_CODE"_s, u"0004"_s);
        // The head is cleared so that the missing center, not the head, causes the refusal.
        gone.insert(u"C_PNO"_s, QString());
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, gone, DialogMode::Modify, u"10002"_s); }));
    }

    // Two workstations register centers at once: distinct codes; one member
    // offered as head at both heads one of them only.
    void twoWorkstations()
    {
        // Both workstations append to codes, so the list is guarded by the mutex.
        QStringList codes;
        QMutex lock;
        const int failures = runWorkstations(*db, 2, [&](int, Connection &c) {
            for (int i = 0; i < 4; ++i) {
                Record r = newCenter(c);
                // The head is cleared so that eight saves do not all claim member 10020.
                r.insert(u"C_PNO"_s, QString());
                const QString code = inTransaction(c, [&] { return save(c, r, DialogMode::New, u"10000"_s); });
                QMutexLocker l(&lock);
                codes << code;
            }
        });
        QCOMPARE(failures, 0);
        codes.removeDuplicates();
        // Two workstations saving four each must yield eight distinct codes.
        QCOMPARE(codes.size(), 8);

        // The counters are atomic because both workstations update them at once.
        std::atomic<int> saved{0}, refused{0};
        runWorkstations(*db, 2, [&](int, Connection &c) {
            Record r = newCenter(c);
            // Both offer member 10030 as head, so one save must succeed and the other must throw
            // SaveRefused.
            pickHead(c, u"10030"_s, r, true);
            try {
                inTransaction(c, [&] { save(c, r, DialogMode::New, u"10000"_s); });
                ++saved;
            } catch (const SaveRefused &) {
                ++refused;
            }
        });
        QCOMPARE(saved.load(), 1);
        QCOMPARE(refused.load(), 1);
    }
};

QTEST_MAIN(TestCenterLogic)
#include "tst_centerlogic.moc"

