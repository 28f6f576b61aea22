// 송장등록 and 택배이력조회 without widgets, on the demo data and both
// engines: the document search kept to the center with criteria bound, a
// document's boxes (its lines only, by line or by box), a line's boxes saved
// again (renumbered, all empty deleting all, a retired carrier kept, two
// workstations: one stands whole, the other is told), deleting exactly one
// line, the tracking address, and the server ending the connection in the
// middle of a save, an import and a rebuild of the registry.
#include "delivery/waybilllogic.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "testdb.h"
#include "workstations.h"

#include "admin/menulogic.h"
#include "delivery/waybillimport.h"

#include <QThread>
#include <atomic>

#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

class TestWaybillLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;
    QString doc, line; // a document of center 0001 and its first line

    int count(const Statement &st) { return int(c.rows(st.sql, st.params).size()); }
    QString save(const QString &key, const QString &carrier, const QStringList &numbers, const WaybillLogic::LineBoxes &loaded)
    {
        try {
            inTransaction(c, [&] { WaybillLogic::save(c, key, carrier, numbers, loaded); });
        } catch (const StepFailed &e) {
            return e.prefix();
        } catch (const ProcedureFailed &e) {
            return e.text();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
        DemoData::load(c, QDate(2026, 12, 12));
        doc = c.scalar(s("SELECT MIN(E_ONO) FROM TORDERH WHERE E_CENTER = '0001'")).toString().trimmed();
        line = doc + s("001");
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void documentsOfTheCenter()
    {
        const CriteriaValues all{{s("edt_SDate1"), s("20200101")}, {s("edt_SDate2"), s("20991231")}};
        const int mine = count(WaybillLogic::documents(all, c.dialect(), UserScope{s("0001"), {}}));
        QVERIFY(mine > 0);
        QCOMPARE(mine, c.scalar(s("SELECT COUNT(*) FROM TORDERH WHERE E_CENTER = '0001'")).toInt());
        CriteriaValues v = all;
        v.insert(s("edt_ONO"), doc.left(7));
        QVERIFY(count(WaybillLogic::documents(v, c.dialect(), {})) >= 1);
        for (const char *key : {"edt_ONO", "edt_DNAME", "edt_RNAME", "edt_RADDR", "edt_DNO"})
            for (const QString &hostile : {s("' OR '1'='1"), s("%"), s("_"), s("\\"), s(";"), QString(10000, QLatin1Char('x')), s("😀")}) {
                CriteriaValues h = all;
                h.insert(s(key), hostile);
                QVERIFY2(count(WaybillLogic::documents(h, c.dialect(), {})) == 0, key);
            }
        // the document's header as the screen shows it
        const QList<QVariantMap> rows = c.rows(WaybillLogic::documents(all, c.dialect(), {}).sql, WaybillLogic::documents(all, c.dialect(), {}).params);
        QVERIFY(!rows.first().value(s("E_RNAME")).toString().isEmpty());
        QCOMPARE(count(WaybillLogic::lines(doc)), c.scalar(s("SELECT COUNT(*) FROM TORDERD WHERE E_ONO = :O"), {{s(":O"), doc}}).toInt());
    }

    void boxesOfADocument()
    {
        // a longer key sharing the document's number is another document's
        c.exec(s("INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) VALUES (:K, 1, '0001', '1')"), {{s(":K"), doc + s("9")}});
        QCOMPARE(save(doc + s("002"), s("0001"), {s("A2"), s("B2")}, WaybillLogic::load(c, doc + s("002"))), QString());
        QCOMPARE(save(line, s("0001"), {s("A1"), s("B1"), s("C1")}, WaybillLogic::load(c, line)), QString());
        const Statement byLine = WaybillLogic::boxes(doc, WaybillLogic::BoxOrder::LineAndBox);
        QStringList order;
        for (const QVariantMap &r : c.rows(byLine.sql, byLine.params))
            order << r.value(s("T_DELINO")).toString().trimmed();
        QCOMPARE(order, (QStringList{s("A1"), s("B1"), s("C1"), s("A2"), s("B2")}));
        const Statement byBox = WaybillLogic::boxes(doc, WaybillLogic::BoxOrder::Box);
        QStringList boxes;
        for (const QVariantMap &r : c.rows(byBox.sql, byBox.params))
            boxes << r.value(s("T_BOXSU")).toString();
        QCOMPARE(boxes, (QStringList{s("1"), s("1"), s("2"), s("2"), s("3")}));
        c.exec(s("DELETE FROM DELIVERY_NO WHERE T_ONOSN = :K"), {{s(":K"), doc + s("9")}});
    }

    void savingALine()
    {
        // replaced and renumbered, empty rows skipped
        QCOMPARE(save(line, s("0002"), {s("111"), QString(), s("333")}, WaybillLogic::load(c, line)), QString());
        WaybillLogic::LineBoxes b = WaybillLogic::load(c, line);
        QCOMPARE(b.carrier, s("0002"));
        QCOMPARE(b.numbers, (QStringList{s("111"), s("333")}));
        QCOMPARE(c.scalar(s("SELECT MAX(T_BOXSU) FROM DELIVERY_NO WHERE T_ONOSN = :K"), {{s(":K"), line}}).toInt(), 2);
        // another workstation saved meanwhile: told, its boxes stand
        const WaybillLogic::LineBoxes stale = b;
        QCOMPARE(save(line, s("0002"), {s("999")}, b), QString());
        QVERIFY(!save(line, s("0002"), {s("555")}, stale).isEmpty());
        QCOMPARE(WaybillLogic::load(c, line).numbers, QStringList{s("999")});
        // all empty deletes all
        QCOMPARE(save(line, s("0002"), {QString(), QString()}, WaybillLogic::load(c, line)), QString());
        QVERIFY(WaybillLogic::load(c, line).numbers.isEmpty());
        // a retired carrier stays offered for its line
        QVERIFY(!WaybillLogic::carriers(c).keys.contains(s("0005")));
        QCOMPARE(WaybillLogic::carriers(c, s("0005")).keys.last(), s("0005"));
        QCOMPARE(WaybillLogic::carriers(c, s("0005")).items.last(), s("로젠택배"));
        QCOMPARE(save(line, s("0005"), {s("777")}, WaybillLogic::load(c, line)), QString());
        QCOMPARE(WaybillLogic::load(c, line).carrier, s("0005"));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        QTest::newRow("no line") << QString() << s("0001") << QStringList{s("1")} << s("T_ONOSN") << -1;
        QTest::newRow("no rows") << s("H1") << s("0001") << QStringList() << s("NUMBERS") << -1;
        QTest::newRow("no carrier") << s("H1") << QString() << QStringList{s("1")} << s("T_CODE") << -1;
        QTest::newRow("too long") << s("H1") << s("0001") << QStringList{s("1"), QString(21, QLatin1Char('9'))} << s("NUMBERS") << 1;
        QTest::newRow("not CP949") << s("H1") << s("0001") << QStringList{s("😀")} << s("NUMBERS") << 0;
    }
    void checks()
    {
        QFETCH(QString, key);
        QFETCH(QString, carrier);
        QFETCH(QStringList, numbers);
        QFETCH(QString, field);
        QFETCH(int, row);
        const WaybillLogic::Refusal r = WaybillLogic::check(key, carrier, numbers);
        QVERIFY(!r.text.isEmpty());
        QCOMPARE(r.field, field);
        QCOMPARE(r.row, row);
        QVERIFY(WaybillLogic::check(s("H1"), QString(), {QString()}).text.isEmpty()); // nothing to keep: all go
    }

    void deletingExactlyOneLine()
    {
        // the next line, and on SQLite (which keeps no widths) a longer key LIKE would have hit
        QStringList others{doc + s("002")};
        if (TestDb::engine() == QLatin1String("sqlite"))
            others << line + s("X");
        for (const QString &other : others)
            QCOMPARE(save(other, s("0001"), {s("7")}, WaybillLogic::load(c, other)), QString());
        QCOMPARE(save(line, s("0001"), {s("1"), s("2")}, WaybillLogic::load(c, line)), QString());
        QCOMPARE(WaybillLogic::removeLine(c, line), QString());
        QVERIFY(WaybillLogic::load(c, line).numbers.isEmpty());
        for (const QString &other : others) {
            QCOMPARE(WaybillLogic::load(c, other).numbers, QStringList{s("7")});
            QCOMPARE(WaybillLogic::removeLine(c, other), QString());
        }
    }

    void twoWorkstationsOnOneLine()
    {
        const QString key = doc + s("003");
        QCOMPARE(save(key, s("0001"), {QString()}, WaybillLogic::load(c, key)), QString());
        const WaybillLogic::LineBoxes loaded = WaybillLogic::load(c, key);
        std::atomic<int> done{0}, told{0};
        const int errors = runWorkstations(*db, 2, [&](int w, Connection &ws) {
            const QStringList mine{s("W%1-1").arg(w), s("W%1-2").arg(w)};
            try {
                inTransaction(ws, [&] { WaybillLogic::save(ws, key, s("0001"), mine, loaded); });
                ++done;
            } catch (const ProcedureFailed &) {
                ++told;
            } catch (const DbError &) {
                ++told; // the box the other stored first
            }
        });
        QCOMPARE(errors, 0);
        QCOMPARE(done.load(), 1);
        QCOMPARE(told.load(), 1);
        const QStringList stored = WaybillLogic::load(c, key).numbers;
        QVERIFY2(stored == (QStringList{s("W0-1"), s("W0-2")}) || stored == (QStringList{s("W1-1"), s("W1-2")}), qPrintable(stored.join(s(","))));
    }

    void serverGoneMidWrite()
    {
        if (TestDb::engine() != QLatin1String("postgres"))
            QSKIP("the server ends connections on PostgreSQL");
        const QString key = doc + s("002");
        QCOMPARE(save(key, s("0001"), {s("1"), s("2")}, WaybillLogic::load(c, key)), QString());
        QCOMPARE(MenuLogic::rebuild(c, registryFromMenu(menuTree())), QString());
        auto state = [&] {
            QStringList out;
            for (const char *sql : {"SELECT T_ONOSN, T_BOXSU, T_DELINO FROM DELIVERY_NO ORDER BY T_ONOSN, T_BOXSU",
                                    "SELECT P_CODE, P_NAME, P_SN FROM TPROGRAM_CEN ORDER BY P_SN"})
                for (const QVariantMap &r : c.rows(s(sql))) {
                    QStringList cells;
                    for (const QVariant &v : r)
                        cells << v.toString().trimmed();
                    out << cells.join(s("|"));
                }
            return out;
        };
        struct Step
        {
            const char *at;
            std::function<QString()> run;
        };
        const QList<Step> steps{
            {"INSERT INTO DELIVERY_NO", [&]() -> QString {
                 try {
                     inTransaction(c, [&] { WaybillLogic::save(c, key, s("0002"), {s("9"), s("8")}, WaybillLogic::load(c, key)); });
                 } catch (const StepFailed &e) {
                     return e.prefix() + s("\r\n\r\n") + e.text();
                 } catch (const DbError &e) {
                     return s("실패\r\n\r\n") + e.text();
                 }
                 return {};
             }},
            {"INSERT INTO DELIVERY_NO", [&]() -> QString {
                 try {
                     inTransaction(c, [&] { WaybillImport::write(c, s("0001"), {{2, doc + s("001"), 7, s("77")}, {3, doc + s("001"), 8, s("88")}}); });
                 } catch (const StepFailed &e) {
                     return e.prefix() + s("\r\n\r\n") + e.text();
                 } catch (const DbError &e) {
                     return s("등록 실패\r\n\r\n") + e.text();
                 }
                 return {};
             }},
            {"INSERT INTO TPROGRAM_CEN", [&]() { return MenuLogic::rebuild(c, registryFromMenu(menuTree())); }},
        };
        for (const Step &step : steps) {
            const QStringList before = state();
            Connection killer = db->open(s("killer"));
            const QVariant pid = c.scalar(s("SELECT pg_backend_pid()"));
            bool killed = false;
            Connection::setTracer([&](const QString &sql, const Params &) {
                if (!killed && sql.startsWith(s(step.at))) {
                    killed = true;
                    killer.exec(s("SELECT pg_terminate_backend(:P)"), {{s(":P"), pid}});
                    QThread::msleep(200);
                }
            });
            const QString failure = step.run();
            Connection::setTracer({});
            killer.close();
            QVERIFY(killed);
            QVERIFY2(failure.contains(s("실패\r\n\r\n")), qPrintable(failure));
            if (c.lost())
                c.reconnect();
            QCOMPARE(state(), before);
        }
    }

    void trackingAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("refused");
        QTest::newRow("appended") << s("https://t.example/q?no=") << s("6000-0000/01") << s("https://t.example/q?no=6000000001") << false;
        QTest::newRow("in place") << s("https://t.example/{TRACKID}/x?id={TRACKID}") << s("12-34") << s("https://t.example/1234/x?id=1234") << false;
        QTest::newRow("encoded") << s("http://t.example/?n=") << s("A B&C") << s("http://t.example/?n=A%20B%26C") << false;
        QTest::newRow("no number") << s("https://t.example/?n=") << s(" ") << QString() << false;
        QTest::newRow("no address") << QString() << s("123") << QString() << false;
        QTest::newRow("not the web") << s("file:///etc/passwd?") << s("123") << QString() << true;
        QTest::newRow("a program") << s("cmd.exe /c ") << s("123") << QString() << true;
    }
    void trackingAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, number);
        QFETCH(QString, expected);
        QFETCH(bool, refused);
        QString refusal;
        QCOMPARE(WaybillLogic::trackingAddress(address, number, s("한진택배"), &refusal), expected);
        QCOMPARE(!refusal.isEmpty(), refused);
        if (refused)
            QVERIFY(refusal.contains(s("한진택배")));
    }
};

QTEST_GUILESS_MAIN(TestWaybillLogic)
#include "tst_waybilllogic.moc"
