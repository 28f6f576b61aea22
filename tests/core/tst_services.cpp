/*
 * Exercises the shared services and lookups on the demo database opened as the main connection:
 * access rights, duplicate checks, voucher numbers, batch keys, code and center lists, and the
 * Find lookups. initTestCase replaces every picker with one that records its request in asked and
 * chooses nothing, so any lookup that falls through to a picker shows up there. init clears asked
 * and calls actAsCenterHead before each test. Found values are read back from AppContext().Lookup
 * by index. The concurrency tests take numbers and keys from several connections at once through
 * runWorkstations and expect no failures.
 */
#include "core/appcontext.h"
#include "core/services.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "testdb.h"
#include "workstations.h"

#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>

class TestServices : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    QList<Lookup::Request> asked;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        // Pickers record the question and choose nothing unless a test says so.
        for (auto k : {Lookup::Kind::Member, Lookup::Kind::Customer, Lookup::Kind::Product, Lookup::Kind::Center,
                       Lookup::Kind::Address, Lookup::Kind::Category, Lookup::Kind::Style})
            Lookup::setPicker(k, [this](const Lookup::Request &r) {
                asked << r;
                return Lookup::Choice{};
            });
    }
    void cleanupTestCase()
    {
        Db::main().close();
        db.reset();
    }
    void init()
    {
        asked.clear();
        actAsCenterHead();
    }

    // Rights come back as six Y/N letters. The same user and screen give YYYYYY before LoginMode
    // is set to "0" and NNNNNN after, and the screen name matches in either case.
    void accessRights()
    {
        QCOMPARE(Services::AccessRights(QStringLiteral("10050"), QStringLiteral("FRMDIST01")), QStringLiteral("YYYYYY"));
        AppContext().LoginMode = QStringLiteral("0");
        QCOMPARE(Services::AccessRights(QStringLiteral("H0001"), QStringLiteral("frmdist01")), QStringLiteral("YYYYYY"));
        // NULL delete flag grants no delete right
        QCOMPARE(Services::AccessRights(QStringLiteral("H0001"), QStringLiteral("FRMSALE01")), QStringLiteral("YYYNYY"));
        QCOMPARE(Services::AccessRights(QStringLiteral("H0001"), QStringLiteral("FRMDIST03")), QStringLiteral("YNNNYN"));
        QCOMPARE(Services::AccessRights(QStringLiteral("10050"), QStringLiteral("FRMDIST01")), QStringLiteral("NNNNNN"));
    }

    // A value is a duplicate when another member holds it, not the member being saved, so 10010's
    // own ID number is a duplicate only for 99999. DT_UID compares case-sensitively, an empty
    // value is never a duplicate, and an unknown kind reports none.
    void isDuplicate()
    {
        const QString idno = Db::main().scalar(QStringLiteral("SELECT D_IDNO FROM DISTRIBU WHERE D_NO = '10010'")).toString();
        QVERIFY(Services::IsDuplicate(QStringLiteral("DT_IDNO"), QStringLiteral("99999"), idno));
        QVERIFY(!Services::IsDuplicate(QStringLiteral("DT_IDNO"), QStringLiteral("10010"), idno)); // itself
        QVERIFY(Services::IsDuplicate(QStringLiteral("DT_UID"), QStringLiteral("99999"), QStringLiteral("center01")));
        QVERIFY(!Services::IsDuplicate(QStringLiteral("DT_UID"), QStringLiteral("99999"), QStringLiteral("CENTER01")));
        QVERIFY(!Services::IsDuplicate(QStringLiteral("DT_UID"), QStringLiteral("99999"), QString()));
        QVERIFY(!Services::IsDuplicate(QStringLiteral("OTHER"), QStringLiteral("99999"), QStringLiteral("center01")));
    }

    // Without the third argument, the number is only previewed and stays 1; with it, inside
    // BeginWork, each call takes the next number. Rolling back returns SA to 1, a committed OR
    // moves on to 2, and each kind keeps its own count.
    void nextVoucherNoPreviewsAndTakes()
    {
        QCOMPARE(Services::NextVoucherNo(QStringLiteral("SA"), QStringLiteral("300101")), 1);
        QCOMPARE(Services::NextVoucherNo(QStringLiteral("SA"), QStringLiteral("300101")), 1);
        Services::BeginWork();
        QCOMPARE(Services::NextVoucherNo(QStringLiteral("SA"), QStringLiteral("300101"), true), 1);
        QCOMPARE(Services::NextVoucherNo(QStringLiteral("SA"), QStringLiteral("300101"), true), 2);
        Services::RollbackWork();
        // a failed save does not use up a number
        QCOMPARE(Services::NextVoucherNo(QStringLiteral("SA"), QStringLiteral("300101")), 1);
        Services::BeginWork();
        QCOMPARE(Services::NextVoucherNo(QStringLiteral("OR"), QStringLiteral("300101"), true), 1);
        Services::CommitWork();
        QCOMPARE(Services::NextVoucherNo(QStringLiteral("OR"), QStringLiteral("300101")), 2);
        QCOMPARE(Services::NextVoucherNo(QStringLiteral("SA"), QStringLiteral("300101")), 1);
    }

    void nextVoucherNoIsUniqueAcrossWorkstations()
    {
        // Several connections save documents at the same time; every save takes
        // its number inside its transaction and inserts a header with it.
        constexpr int workers = 6, saves = 25;
        // 6 workers × 25 saves = 150 headers. Each number becomes O_ONO as 300202 plus four
        // zero-padded digits, so 7 gives 3002020007.
        const int failures = runWorkstations(*db, workers, [&](int w, Connection &c) {
            for (int i = 0; i < saves; ++i) {
                inTransaction(c, [&] {
                    const int n = Services::NextVoucherNo(c, QStringLiteral("SA"), QStringLiteral("300202"), true);
                    c.exec(QStringLiteral("INSERT INTO SSOMT (O_ONO, O_DNO) VALUES (:O, :D)"),
                           {{QStringLiteral(":O"), QStringLiteral("300202") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'))},
                            {QStringLiteral(":D"), QStringLiteral("ws%1").arg(w)}});
                });
            }
        });
        QCOMPARE(failures, 0);
        // Every save inserted its header, and the next preview is workers × saves + 1 = 151.
        QCOMPARE(Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM SSOMT WHERE O_ONO LIKE '300202%'")).toInt(), workers * saves);
        QCOMPARE(Services::NextVoucherNo(QStringLiteral("SA"), QStringLiteral("300202")), workers * saves + 1);
    }

    // Batch keys: 17 digits, the server's day first, never the same twice,
    // however many workstations draw at once.
    void batchKeysAreUnique()
    {
        QSet<QString> keys;
        QMutex lock;
        // 8 workstations × 25 draws = 200 keys, gathered under a mutex because the workers draw at
        // the same time.
        const int failures = runWorkstations(*db, 8, [&](int, Connection &c) {
            for (int i = 0; i < 25; ++i) {
                const QString key = Services::BatchKey(c);
                QMutexLocker l(&lock);
                keys.insert(key);
            }
        });
        QCOMPARE(failures, 0);
        QCOMPARE(keys.size(), 200);
        // The server's today in the dialect's form. Each key must start with it, be 17 characters
        // long and parse as a positive number.
        const QString day = Db::main().scalar(QStringLiteral("SELECT ") + Db::main().dialect().today()).toString();
        for (const QString &k : std::as_const(keys)) {
            QCOMPARE(k.size(), 17);
            QVERIFY(k.startsWith(day));
            QVERIFY(k.toLongLong() > 0);
        }
    }

    void loadLists()
    {
        QStringList items, keys;
        // The first entry is the caption passed in, with an empty key, followed by the codes 01 to
        // 04 of group 52.
        Services::LoadCodeGroup(QStringLiteral("전체"), QStringLiteral("52"), items, keys);
        QCOMPARE(items.first(), QStringLiteral("전체"));
        QCOMPARE(keys.first(), QString());
        QCOMPARE(keys.mid(1), (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")}));
        Services::LoadCenters(QString(), items, keys);
        QCOMPARE(items.size(), 5); // closed centers too
        QCOMPARE(items.first(), QStringLiteral("강남센터"));
        QVERIFY(keys.contains(QStringLiteral("0005")));
    }

    // A center-0001 user is not given 10002: the find returns empty, and the picker gets the typed
    // text. With the user's center set to 0002, the single match is taken directly, filling
    // Lookup[1] with the key and Lookup[5] with the center.
    void findMemberStaysInTheUsersCenter()
    {
        // 10002 heads center 0002: a center-0001 user does not find it quickly.
        QCOMPARE(Lookup::FindMember(QStringLiteral("10002")), QString());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("10002"));
        AppContext().UserCenter = QStringLiteral("0002");
        QCOMPARE(Lookup::FindMember(QStringLiteral("10002")), QStringLiteral("10002"));
        QCOMPARE(AppContext().Lookup[1], QStringLiteral("10002"));
        QCOMPARE(AppContext().Lookup[5], QStringLiteral("0002"));
        QCOMPARE(asked.size(), 1); // unique: no picker
    }

    // 59001's name starts with 김유일 while 59002 only contains it, so the start match is unique and
    // the picker is not needed. Both rows are removed afterwards.
    void findCustomerMatchesNameStart()
    {
        Connection &c = Db::main();
        c.exec(QStringLiteral("INSERT INTO ACCOUNT (D_NO, D_NAME_H, D_CENTER) VALUES ('59001', '김유일손님', '0001'), "
                              "('59002', '박김유일', '0001')"));
        QCOMPARE(Lookup::FindCustomer(QString(), QString(), QStringLiteral("김유일")), QStringLiteral("59001"));
        QCOMPARE(AppContext().Lookup[2], QStringLiteral("김유일손님"));
        c.exec(QStringLiteral("DELETE FROM ACCOUNT WHERE D_NO IN ('59001', '59002')"));
    }

    void hostileTextFindsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("percent") << QStringLiteral("%");
        QTest::newRow("underscore") << QStringLiteral("_");
        QTest::newRow("quote") << QStringLiteral("' OR '1'='1");
        QTest::newRow("double quote") << QStringLiteral("\" OR \"\"=\"");
        QTest::newRow("statement") << QStringLiteral("x'; DELETE FROM DISTRIBU; --");
        QTest::newRow("backslash") << QStringLiteral("\\");
        QTest::newRow("long") << QString(5000, QLatin1Char('a'));
        QTest::newRow("outside cp949") << QStringLiteral("😀");
        QTest::newRow("NUL") << QStringLiteral("김") + QChar(0);
        QTest::newRow("line break") << QStringLiteral("10001\n");
    }
    // Each of the six finds must return empty and pass the text unchanged to its picker. The
    // member count must not change, so no text ran as part of a statement.
    void hostileTextFindsNothing()
    {
        QFETCH(QString, text);
        const int members = Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt();
        QCOMPARE(Lookup::FindMember(text), QString());
        QCOMPARE(Lookup::FindCustomer(QString(), QString(), text), QString());
        QCOMPARE(Lookup::FindProduct(QString(), QString(), text), QString());
        QCOMPARE(Lookup::FindCenter(text), QString());
        QCOMPARE(Lookup::FindAddress(text), QString());
        QCOMPARE(Lookup::FindCategory(text), QString());
        QCOMPARE(asked.size(), 6); // each fell through to its picker with the text as typed
        QCOMPARE(asked.last().text, text);
        QCOMPARE(Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt(), members);
    }

    void findProductByKeyOrName()
    {
        QCOMPARE(Lookup::FindProduct(QString(), QString(), QStringLiteral("6")), QStringLiteral("10006")); // keyword 6
        QCOMPARE(Lookup::FindProduct(QString(), QString(), QStringLiteral("홍삼정")), QStringLiteral("10006"));
        // not offered for center orders (G_VIEW empty)
        QCOMPARE(Lookup::FindProduct(QStringLiteral("주문"), QString(), QStringLiteral("욕실 세정제")), QString());
        // With Y as the second argument, 세트 resolves to 10015, and Lookup[2] takes its full name.
        QCOMPARE(Lookup::FindProduct(QString(), QStringLiteral("Y"), QStringLiteral("세트")), QStringLiteral("10015"));
        QCOMPARE(AppContext().Lookup[2], QStringLiteral("누리 기초 3종 세트"));
    }

    // Product 10001 has no styles, so no picker is asked. The replaced picker chooses only for
    // product 10004, and the chosen code and name land in Lookup[1] and Lookup[2].
    void findStyleAsksOnlyWhenTheProductHasStyles()
    {
        Lookup::FindStyle(QStringLiteral("1"), QStringLiteral("10001"));
        QVERIFY(asked.isEmpty());
        Lookup::setPicker(Lookup::Kind::Style, [](const Lookup::Request &r) {
            return Lookup::Choice{r.product == QLatin1String("10004"), QStringLiteral("01RD"), QStringLiteral("빨강")};
        });
        Lookup::FindStyle(QStringLiteral("1"), QStringLiteral("10004"));
        QCOMPARE(AppContext().Lookup[1], QStringLiteral("01RD"));
        QCOMPARE(AppContext().Lookup[2], QStringLiteral("빨강"));
    }

    // The picker returns only the key 0003 with an empty name, yet Lookup[2] holds 대구센터 and
    // Lookup[4] holds 10003, so the chosen row is loaded from the database.
    void pickerChoiceIsLoaded()
    {
        Lookup::setPicker(Lookup::Kind::Center, [](const Lookup::Request &) {
            return Lookup::Choice{true, QStringLiteral("0003"), {}};
        });
        QCOMPARE(Lookup::FindCenter(QStringLiteral("센터")), QStringLiteral("0003"));
        QCOMPARE(AppContext().Lookup[2], QStringLiteral("대구센터"));
        QCOMPARE(AppContext().Lookup[4], QStringLiteral("10003"));
    }
};

QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
