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

using namespace Qt::StringLiterals;

// The slots share one connection and run in declaration order with no per-test cleanup, so boxes
// saved by one slot are still there in the next. For example, savingALine starts from the three
// boxes that boxesOfADocument left on the first line.
class TestWaybillLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;
    // doc is the lowest E_ONO of center 0001, and line is that document's first line key, doc
    // followed by "001".
    QString doc, line; // a document of center 0001 and its first line

    // Runs the statement's SQL with its own bound parameters and counts the rows returned. It is
    // used for the search and line statements built by WaybillLogic.
    int count(const Statement &st) { return int(c.rows(st.sql, st.params).size()); }
    // Returns an empty string when the save committed. A StepFailed becomes its prefix and a
    // ProcedureFailed its text; any other exception propagates and fails the slot.
    QString save(const QString &key, const QString &carrier, const QStringList &numbers, const WaybillLogic::LineBoxes &loaded)
    {
        try {
            // The save runs inside inTransaction, so a refused save leaves none of its statements
            // behind.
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
        // The value is trimmed so that padding on the column, if any, does not end up inside the
        // line key built below.
        doc = c.scalar(u"SELECT MIN(E_ONO) FROM TORDERH WHERE E_CENTER = '0001'"_s).toString().trimmed();
        line = doc + u"001"_s;
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void documentsOfTheCenter()
    {
        // This date range covers every demo document, so only the scope and the criterion under
        // test filter the result.
        const CriteriaValues all{{u"edt_SDate1"_s, u"20200101"_s}, {u"edt_SDate2"_s, u"20991231"_s}};
        const int mine = count(WaybillLogic::documents(all, c.dialect(), UserScope{u"0001"_s, {}}));
        QVERIFY(mine > 0);
        // The scoped search finds exactly the center's documents, no more and no fewer than a
        // direct count of TORDERH.
        QCOMPARE(mine, c.scalar(u"SELECT COUNT(*) FROM TORDERH WHERE E_CENTER = '0001'"_s).toInt());
        CriteriaValues v = all;
        // A partial number, the first seven characters of the document number, still finds the
        // document.
        v.insert(u"edt_ONO"_s, doc.left(7));
        QVERIFY(count(WaybillLogic::documents(v, c.dialect(), {})) >= 1);
        // Each text criterion is given quote injection, LIKE wildcards, a backslash, a semicolon,
        // a 10000-character value and an emoji, with no scope applied. Every search must find
        // nothing, which shows the values are bound and that % and _ match only themselves.
        for (const char *key : {"edt_ONO", "edt_DNAME", "edt_RNAME", "edt_RADDR", "edt_DNO"})
            for (const QString &hostile : {u"' OR '1'='1"_s, u"%"_s, u"_"_s, u"\\"_s, u";"_s, QString(10000, QLatin1Char('x')), u"😀"_s}) {
                CriteriaValues h = all;
                h.insert(QString::fromUtf8(key), hostile);
                QVERIFY2(count(WaybillLogic::documents(h, c.dialect(), {})) == 0, key);
            }
        // the document's header as the screen shows it
        const QList<QVariantMap> rows = c.rows(WaybillLogic::documents(all, c.dialect(), {}).sql, WaybillLogic::documents(all, c.dialect(), {}).params);
        QVERIFY(!rows.first().value(u"E_RNAME"_s).toString().isEmpty());
        // lines(doc) lists exactly the document's TORDERD rows.
        QCOMPARE(count(WaybillLogic::lines(doc)), c.scalar(u"SELECT COUNT(*) FROM TORDERD WHERE E_ONO = :O"_s, {{u":O"_s, doc}}).toInt());
    }

    void boxesOfADocument()
    {
        // a key that is not the number and three digits (13 characters under
        // an 11-character number) is still one of the document's: listed
        c.exec(u"INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) VALUES (:K, 1, '0001', 'Z9')"_s, {{u":K"_s, doc + u"09"_s}});
        QCOMPARE(save(doc + u"002"_s, u"0001"_s, {u"A2"_s, u"B2"_s}, WaybillLogic::load(c, doc + u"002"_s)), QString());
        QCOMPARE(save(line, u"0001"_s, {u"A1"_s, u"B1"_s, u"C1"_s}, WaybillLogic::load(c, line)), QString());
        const Statement byLine = WaybillLogic::boxes(doc, WaybillLogic::BoxOrder::LineAndBox);
        QStringList order;
        for (const QVariantMap &r : c.rows(byLine.sql, byLine.params))
            order << r.value(u"T_DELINO"_s).toString().trimmed();
        // Keys compare as doc+"001" < doc+"002" < doc+"09", so the expected order is A1, B1, C1,
        // then A2, B2, then Z9.
        QCOMPARE(order, (QStringList{u"A1"_s, u"B1"_s, u"C1"_s, u"A2"_s, u"B2"_s, u"Z9"_s}));
        const Statement byBox = WaybillLogic::boxes(doc, WaybillLogic::BoxOrder::Box);
        QStringList boxes;
        for (const QVariantMap &r : c.rows(byBox.sql, byBox.params))
            boxes << r.value(u"T_BOXSU"_s).toString();
        QCOMPARE(boxes, (QStringList{u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"3"_s}));
        // the odd line's boxes can be deleted as it is shown
        QCOMPARE(WaybillLogic::removeLine(c, doc + u"09"_s), QString());
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN = :K"_s, {{u":K"_s, doc + u"09"_s}}).toInt(), 0);
        // a number's wildcards are taken as they are
        for (const QString &pattern : {doc.left(doc.size() - 1) + u"_"_s, doc.left(4) + u"%"_s}) {
            const Statement none = WaybillLogic::boxes(pattern, WaybillLogic::BoxOrder::Box);
            QVERIFY2(c.rows(none.sql, none.params).isEmpty(), qPrintable(pattern));
        }
    }

    void savingALine()
    {
        // replaced and renumbered, empty rows skipped
        QCOMPARE(save(line, u"0002"_s, {u"111"_s, QString(), u"333"_s}, WaybillLogic::load(c, line)), QString());
        WaybillLogic::LineBoxes b = WaybillLogic::load(c, line);
        QCOMPARE(b.carrier, u"0002"_s);
        QCOMPARE(b.numbers, (QStringList{u"111"_s, u"333"_s}));
        QCOMPARE(c.scalar(u"SELECT MAX(T_BOXSU) FROM DELIVERY_NO WHERE T_ONOSN = :K"_s, {{u":K"_s, line}}).toInt(), 2);
        // another workstation saved meanwhile: told, its boxes stand
        const WaybillLogic::LineBoxes stale = b;
        QCOMPARE(save(line, u"0002"_s, {u"999"_s}, b), QString());
        // Saving with the outdated snapshot is refused with a message, and the 999 box stays.
        QVERIFY(!save(line, u"0002"_s, {u"555"_s}, stale).isEmpty());
        QCOMPARE(WaybillLogic::load(c, line).numbers, QStringList{u"999"_s});
        // all empty deletes all
        QCOMPARE(save(line, u"0002"_s, {QString(), QString()}, WaybillLogic::load(c, line)), QString());
        QVERIFY(WaybillLogic::load(c, line).numbers.isEmpty());
        // a retired carrier stays offered for its line
        QVERIFY(!WaybillLogic::carriers(c).keys.contains(u"0005"_s));
        QCOMPARE(WaybillLogic::carriers(c, u"0005"_s).keys.last(), u"0005"_s);
        QCOMPARE(WaybillLogic::carriers(c, u"0005"_s).items.last(), u"로젠택배"_s);
        QCOMPARE(save(line, u"0005"_s, {u"777"_s}, WaybillLogic::load(c, line)), QString());
        QCOMPARE(WaybillLogic::load(c, line).carrier, u"0005"_s);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        // The row column is -1 when the refusal concerns the whole entry, and otherwise the index
        // of the offending number. For example, the 21-digit number at index 1 is refused with row
        // 1.
        QTest::newRow("no line") << QString() << u"0001"_s << QStringList{u"1"_s} << u"T_ONOSN"_s << -1;
        QTest::newRow("no rows") << u"H1"_s << u"0001"_s << QStringList() << u"NUMBERS"_s << -1;
        QTest::newRow("no carrier") << u"H1"_s << QString() << QStringList{u"1"_s} << u"T_CODE"_s << -1;
        QTest::newRow("too long") << u"H1"_s << u"0001"_s << QStringList{u"1"_s, QString(21, QLatin1Char('9'))} << u"NUMBERS"_s << 1;
        QTest::newRow("not CP949") << u"H1"_s << u"0001"_s << QStringList{u"😀"_s} << u"NUMBERS"_s << 0;
        // control characters never reach the table (a NUL cut the value short on one engine)
        QTest::newRow("NUL") << u"H1"_s << u"0001"_s << QStringList{u"12"_s, u"a"_s + QChar(0) + u"b"_s} << u"NUMBERS"_s << 1;
        QTest::newRow("TAB") << u"H1"_s << u"0001"_s << QStringList{u"a\tb"_s} << u"NUMBERS"_s << 0;
        QTest::newRow("line break") << u"H1"_s << u"0001"_s << QStringList{u"a\nb"_s} << u"NUMBERS"_s << 0;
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
        QVERIFY(WaybillLogic::check(u"H1"_s, QString(), {QString()}).text.isEmpty()); // nothing to keep: all go
    }

    void deletingExactlyOneLine()
    {
        // the next line, and on SQLite (which keeps no widths) a longer key LIKE would have hit
        QStringList others{doc + u"002"_s};
        if (TestDb::engine() == QLatin1String("sqlite"))
            others << line + u"X"_s;
        for (const QString &other : others)
            QCOMPARE(save(other, u"0001"_s, {u"7"_s}, WaybillLogic::load(c, other)), QString());
        QCOMPARE(save(line, u"0001"_s, {u"1"_s, u"2"_s}, WaybillLogic::load(c, line)), QString());
        QCOMPARE(WaybillLogic::removeLine(c, line), QString());
        QVERIFY(WaybillLogic::load(c, line).numbers.isEmpty());
        for (const QString &other : others) {
            QCOMPARE(WaybillLogic::load(c, other).numbers, QStringList{u"7"_s});
            QCOMPARE(WaybillLogic::removeLine(c, other), QString());
        }
    }

    void twoWorkstationsOnOneLine()
    {
        const QString key = doc + u"003"_s;
        // Saving a single empty number clears the line, so both workstations start from the same
        // empty snapshot taken next.
        QCOMPARE(save(key, u"0001"_s, {QString()}, WaybillLogic::load(c, key)), QString());
        const WaybillLogic::LineBoxes loaded = WaybillLogic::load(c, key);
        std::atomic<int> done{0}, told{0};
        // Per the expected numbers W0 and W1, the callback runs for workstations 0 and 1, each on
        // its own connection. The returned error count must be zero.
        const int errors = runWorkstations(*db, 2, [&](int w, Connection &ws) {
            const QStringList mine{u"W%1-1"_s.arg(w), u"W%1-2"_s.arg(w)};
            try {
                // Both workstations pass the same loaded snapshot, so whichever commits second
                // finds the line changed since it was read.
                inTransaction(ws, [&] { WaybillLogic::save(ws, key, u"0001"_s, mine, loaded); });
                ++done;
            } catch (const ProcedureFailed &) {
                ++told;
            } catch (const DbError &) {
                ++told; // the box the other stored first
            }
        });
        QCOMPARE(errors, 0);
        // Exactly one save stands and the other is told, through either exception type.
        QCOMPARE(done.load(), 1);
        QCOMPARE(told.load(), 1);
        const QStringList stored = WaybillLogic::load(c, key).numbers;
        // The stored boxes are wholly one workstation's, never a mix of both.
        QVERIFY2(stored == (QStringList{u"W0-1"_s, u"W0-2"_s}) || stored == (QStringList{u"W1-1"_s, u"W1-2"_s}), qPrintable(stored.join(u","_s)));
    }

    void serverGoneMidWrite()
    {
        // The server connection is ended with pg_terminate_backend, which exists only on
        // PostgreSQL.
        if (TestDb::engine() != QLatin1String("postgres"))
            QSKIP("the server ends connections on PostgreSQL");
        const QString key = doc + u"002"_s;
        // Two boxes are seeded so the interrupted save has existing boxes to replace, and the
        // rebuild fills TPROGRAM_CEN before the first snapshot.
        QCOMPARE(save(key, u"0001"_s, {u"1"_s, u"2"_s}, WaybillLogic::load(c, key)), QString());
        QCOMPARE(MenuLogic::rebuild(c, registryFromMenu(menuTree())), QString());
        // Snapshots every DELIVERY_NO and TPROGRAM_CEN row as trimmed cells joined by "|", in a
        // fixed order, so before and after can be compared as lists.
        auto state = [&] {
            QStringList out;
            for (const char *sql : {"SELECT T_ONOSN, T_BOXSU, T_DELINO FROM DELIVERY_NO ORDER BY T_ONOSN, T_BOXSU",
                                    "SELECT P_CODE, P_NAME, P_SN FROM TPROGRAM_CEN ORDER BY P_SN"})
                for (const QVariantMap &r : c.rows(QString::fromUtf8(sql))) {
                    QStringList cells;
                    for (const QVariant &v : r)
                        cells << v.toString().trimmed();
                    out << cells.join(u"|"_s);
                }
            return out;
        };
        // at is the SQL prefix whose first execution triggers the kill; run performs the operation
        // and returns its failure text, empty on success.
        struct Step
        {
            const char *at;
            std::function<QString()> run;
        };
        const QList<Step> steps{
            {"INSERT INTO DELIVERY_NO", [&]() -> QString {
                 try {
                     inTransaction(c, [&] { WaybillLogic::save(c, key, u"0002"_s, {u"9"_s, u"8"_s}, WaybillLogic::load(c, key)); });
                 } catch (const StepFailed &e) {
                     return e.prefix() + u"\r\n\r\n"_s + e.text();
                 } catch (const DbError &e) {
                     return u"실패\r\n\r\n"_s + e.text();
                 }
                 return {};
             }},
            {"INSERT INTO DELIVERY_NO", [&]() -> QString {
                 try {
                     inTransaction(c, [&] { WaybillImport::write(c, u"0001"_s, {{2, doc + u"001"_s, 7, u"77"_s}, {3, doc + u"001"_s, 8, u"88"_s}}); });
                 } catch (const StepFailed &e) {
                     return e.prefix() + u"\r\n\r\n"_s + e.text();
                 } catch (const DbError &e) {
                     return u"등록 실패\r\n\r\n"_s + e.text();
                 }
                 return {};
             }},
            {"INSERT INTO TPROGRAM_CEN", [&]() { return MenuLogic::rebuild(c, registryFromMenu(menuTree())); }},
        };
        for (const Step &step : steps) {
            const QStringList before = state();
            // The kill is issued from a separate connection, because the victim's own session
            // cannot end itself and then report.
            Connection killer = db->open(u"killer"_s);
            bool killed = false;
            // The tracer sees each statement. The killed flag makes only the first statement with
            // the step's prefix end the connection, while the step is still inside its
            // transaction.
            Connection::setTracer([&](const QString &sql, const Params &) {
                if (!killed && sql.startsWith(QString::fromUtf8(step.at))) {
                    killed = true;
                    // the server connection the transaction runs on (through a pooler,
                    // whichever the pooler gave it)
                    const QVariant pid = c.scalar(u"SELECT pg_backend_pid()"_s);
                    killer.exec(u"SELECT pg_terminate_backend(:P)"_s, {{u":P"_s, pid}});
                    // The pause gives the server time to end the backend before the traced
                    // statement goes on.
                    QThread::msleep(200);
                }
            });
            const QString failure = step.run();
            // The tracer is cleared before anything else runs, so the state() queries and the
            // reconnect are not traced.
            Connection::setTracer({});
            killer.close();
            QVERIFY(killed);
            // All three wordings carry "실패" followed by two line breaks, so one check covers every
            // step.
            QVERIFY2(failure.contains(u"실패\r\n\r\n"_s), qPrintable(failure));
            if (c.lost())
                c.reconnect();
            // The data is exactly as before, so nothing of the interrupted transaction survived.
            QCOMPARE(state(), before);
        }
    }

    void trackingAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("refused");
        // Hyphens and slashes are dropped from the number, so "6000-0000/01" becomes 6000000001,
        // appended after the address.
        QTest::newRow("appended") << u"https://t.example/q?no="_s << u"6000-0000/01"_s << u"https://t.example/q?no=6000000001"_s << false;
        // Every {TRACKID} in the address is replaced by the number.
        QTest::newRow("in place") << u"https://t.example/{TRACKID}/x?id={TRACKID}"_s << u"12-34"_s << u"https://t.example/1234/x?id=1234"_s << false;
        // Other characters are percent-encoded: the space becomes %20 and & becomes %26.
        QTest::newRow("encoded") << u"http://t.example/?n="_s << u"A B&C"_s << u"http://t.example/?n=A%20B%26C"_s << false;
        // A blank number or an empty address yields nothing and no refusal. An address that is not
        // http or https yields nothing and a refusal naming the carrier.
        QTest::newRow("no number") << u"https://t.example/?n="_s << u" "_s << QString() << false;
        QTest::newRow("no address") << QString() << u"123"_s << QString() << false;
        QTest::newRow("not the web") << u"file:///etc/passwd?"_s << u"123"_s << QString() << true;
        QTest::newRow("a program") << u"cmd.exe /c "_s << u"123"_s << QString() << true;
    }
    void trackingAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, number);
        QFETCH(QString, expected);
        QFETCH(bool, refused);
        QString refusal;
        QCOMPARE(WaybillLogic::trackingAddress(address, number, u"한진택배"_s, &refusal), expected);
        QCOMPARE(!refusal.isEmpty(), refused);
        if (refused)
            QVERIFY(refusal.contains(u"한진택배"_s));
    }
};

QTEST_GUILESS_MAIN(TestWaybillLogic)
#include "tst_waybilllogic.moc"

