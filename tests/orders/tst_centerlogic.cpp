// Center registration rules: numbering, the checks in their order, the head
// made a member of the center, a rename reaching the members.
#include "orders/centerlogic.h"
#include "testdb.h"
#include "workstations.h"

#include <QSqlQuery>
#include <QtTest>

using namespace CenterLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// A new center headed by member 10020, as the dialog collects it.
Record newCenter(const Connection &c)
{
    Record r = blank(c);
    r.insert(s("C_CODE"), nextCode(c));
    r.insert(s("C_NAME"), s("수원센터"));
    pickHead(c, s("10020"), r, true);
    return r;
}

QString memberValue(const Connection &c, const char *column, const QString &no)
{
    return c.scalar(s("SELECT %1 FROM DISTRIBU WHERE D_NO = :N").arg(s(column)), {{s(":N"), no}}).toString();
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

    void numbering_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("first center") << QStringList{} << s("1001");
        QTest::newRow("letters ignored") << QStringList{s("A999"), s("0005")} << s("0006");
        QTest::newRow("as numbers") << QStringList{s("999"), s("1002")} << s("1003");
        QTest::newRow("range ends") << QStringList{s("9999")} << QString();
    }
    void numbering()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        Connection &c = Db::main();
        c.begin();
        c.exec(s("DELETE FROM CENTER"));
        for (const QString &code : codes)
            c.exec(s("INSERT INTO CENTER (C_CODE, C_NAME) VALUES (:C, 'x')"), {{s(":C"), code}});
        QString got;
        try {
            got = nextCode(c);
        } catch (const SaveRefused &) {
        }
        c.rollback();
        QCOMPARE(got, next);
    }

    // The head's data are copied; the recommending center is the center of
    // the head's recommender.
    void pickingTheHead()
    {
        const Connection &c = Db::main();
        Record r = blank(c);
        QVERIFY(pickHead(c, s("10020"), r, true));
        QCOMPARE(text(r, s("C_PNAME")), memberValue(c, "D_NAME_H", s("10020")));
        QCOMPARE(text(r, s("C_OWN")), memberValue(c, "D_NAME_H", s("10020")));
        QCOMPARE(text(r, s("C_HP")), memberValue(c, "D_HP", s("10020")));
        QCOMPARE(text(r, s("C_ADDR1")), memberValue(c, "D_ADDR1", s("10020")));
        const QString recommender = memberValue(c, "P_NO", s("10020"));
        QCOMPARE(text(r, s("C_SNO")), memberValue(c, "D_CENTER", recommender));
        Record bare = blank(c);
        QVERIFY(pickHead(c, s("10020"), bare, false));
        QVERIFY(text(bare, s("C_OWN")).isEmpty());
        QVERIFY(!pickHead(c, s("99999"), bare, false));
        QCOMPARE(text(blank(c), s("C_LEVEL")), s("02"));
    }

    // Each refusal of the save, in order.
    void checks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("company as head") << s("C_PNO") << s("10000") << 0 << s("센터장에 회사를 선택하면 안됩니다.");
        QTest::newRow("head without name") << s("C_PNAME") << QString() << 0 << s("센터장의 회원No를 정확히 입력하세요.");
        QTest::newRow("recommending center unnamed") << s("C_SNAME") << QString() << 0 << s("추천센터를 정확히 입력하세요.");
        QTest::newRow("managing center unnamed") << s("C_JUNGCD") << s("0002") << 0 << s("관리센터를 정확히 입력하세요.");
        QTest::newRow("branch unnamed") << s("C_JISACD") << s("0002") << 0 << s("관리지사를 정확히 입력하세요.");
        QTest::newRow("no code") << s("C_CODE") << QString() << 0 << s("센터No를 입력하세요.");
        QTest::newRow("no name") << s("C_NAME") << QString() << 0 << s("센터명을 입력하세요.");
        QTest::newRow("bank typed wrong") << s("C_BNAME") << s("없는은행") << 0 << s("은행명을 정확히 입력하세요.");
        QTest::newRow("virtual bank typed wrong") << s("C_BNAME_V") << s("없는은행") << 0 << s("가상계좌은행을 정확히 입력하세요.");
        QTest::newRow("head of another center") << s("C_PNO") << s("10002") << 0 << s("센터장 회원No가 부산센터[0002]으로 되어 있습니다.");
        QTest::newRow("name too long") << s("C_NAME") << s("가나다라마바사아자차카") << 0 << s("센 터 명 항목은 20바이트");
        QTest::newRow("head name too long") << s("C_PNAME") << s("가나다라마바사아자차카") << 0 << s("회 원 명 항목은 20바이트");
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, mode);
        QFETCH(QString, refusal);
        const Connection &c = Db::main();
        Record r = newCenter(c);
        QVERIFY(check(c, r, DialogMode(mode)).isEmpty());
        r.insert(column, value);
        if (column == s("C_PNO") && value == s("10002"))
            r.insert(s("C_PNAME"), memberValue(c, "D_NAME_H", value));
        const Checks got = check(c, r, DialogMode(mode));
        QVERIFY(!got.isEmpty());
        QVERIFY2(got.first().message.startsWith(refusal), qPrintable(got.first().message));
    }

    // A modify: the center itself does not count as another one its head
    // heads; a recommending center below it is refused.
    void modifyChecks()
    {
        const Connection &c = Db::main();
        Record r = load(c, s("0001"));
        QCOMPARE(text(r, s("C_PNAME")), memberValue(c, "D_NAME_H", s("10001")));
        QVERIFY(check(c, r, DialogMode::Modify).isEmpty());
        r.insert(s("C_SNO"), s("0002"));
        r.insert(s("C_SNAME"), s("부산센터"));
        const Checks got = check(c, r, DialogMode::Modify);
        QCOMPARE(got.value(0).message, s("추천센터 변경에 문제가 있습니다.\r\n하부의 센터를 선택했습니다."));
        QCOMPARE(got.value(0).icon, Check::Icon::Warning);
        // A registration date written with hyphens is read as a date.
        QCOMPARE(text(load(c, s("0002")), s("C_CO_IDATE")).size(), 10);
        QVERIFY(text(load(c, s("0002")), s("C_CO_IDATE")).contains(QLatin1Char('/')));
    }

    // The new center's head becomes its member and 센터장; a rename reaches
    // every member of the center; a center gone meanwhile is refused.
    void saveAndRename()
    {
        Connection &c = Db::main();
        const Record r = newCenter(c);
        const QString code = inTransaction(c, [&] { return save(c, r, DialogMode::New, s("10000")); });
        QCOMPARE(code, s("0006"));
        QCOMPARE(memberValue(c, "D_CENTER", s("10020")), code);
        QCOMPARE(memberValue(c, "D_JICCODE", s("10020")), s("20"));
        QCOMPARE(memberValue(c, "D_JICNAME", s("10020")), s("센터장"));
        QSqlQuery q = c.exec(s("SELECT C_SN, C_NATION, C_JISA, C_ODATE, C_ZIPCODE, C_IUSER FROM CENTER WHERE C_CODE = :C"), {{s(":C"), code}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(), s("0011000"));
        QCOMPARE(q.value(3).toString().size(), 8);
        QCOMPARE(q.value(4).toString(), memberValue(c, "D_POST", s("10020")));
        QCOMPARE(q.value(5).toString(), s("10000"));
        q.finish();

        Record loaded = load(c, s("0002"));
        loaded.insert(s("C_NAME"), s("해운대센터"));
        inTransaction(c, [&] { save(c, loaded, DialogMode::Modify, s("10002")); });
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM DISTRIBU WHERE D_CENTER = '0002' AND D_CENAME <> '해운대센터'")).toInt(), 0);
        QVERIFY(c.scalar(s("SELECT COUNT(*) FROM DISTRIBU WHERE D_CENTER = '0002'")).toInt() > 1);

        c.exec(s("DELETE FROM CENTER WHERE C_CODE = '0004'"));
        Record gone = loaded;
        gone.insert(s("C_CODE"), s("0004"));
        gone.insert(s("C_PNO"), QString());
        QVERIFY_THROWS_EXCEPTION(SaveRefused, inTransaction(c, [&] { save(c, gone, DialogMode::Modify, s("10002")); }));
    }

    // Two workstations register centers at once: distinct codes; one member
    // offered as head at both heads one of them only.
    void twoWorkstations()
    {
        QStringList codes;
        QMutex lock;
        const int failures = runWorkstations(*db, 2, [&](int, Connection &c) {
            for (int i = 0; i < 4; ++i) {
                Record r = newCenter(c);
                r.insert(s("C_PNO"), QString());
                const QString code = inTransaction(c, [&] { return save(c, r, DialogMode::New, s("10000")); });
                QMutexLocker l(&lock);
                codes << code;
            }
        });
        QCOMPARE(failures, 0);
        codes.removeDuplicates();
        QCOMPARE(codes.size(), 8);

        std::atomic<int> saved{0}, refused{0};
        runWorkstations(*db, 2, [&](int, Connection &c) {
            Record r = newCenter(c);
            pickHead(c, s("10030"), r, true);
            try {
                inTransaction(c, [&] { save(c, r, DialogMode::New, s("10000")); });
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
