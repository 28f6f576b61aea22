// 회원일정등록 without widgets, on both engines: the calendar's layout by the
// weekday of day 1, the lines of a day (kinds with done/count, work with
// done), the day's entries, entries recorded (work and booking together or
// not at all, a result changing only its own columns), checks in order,
// and the diary printouts' rows.
#include "core/appcontext.h"
#include "members/diarylogic.h"
#include "schema/schema.h"
#include "server/procedures.h"
#include "testdb.h"

#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

class TestDiaryLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    void entry(const char *type, const char *date, const char *okyn, const char *okdate, const char *name = "김고객", const char *subject = "상담")
    {
        c.exec(s("INSERT INTO DT_DIARY (DD_DNO, DD_TYPE, DD_DATE, DD_ACCNO, DD_ACCNAME, DD_HP, DD_TITLE, DD_SUBJECT, DD_OKYN, DD_OKDATE, DD_OKLIST) "
                 "VALUES ('20001', :T, :D, '50001', :N, '010', '', :S, :Y, :O, :L)"),
               {{s(":T"), s(type)}, {s(":D"), s(date)}, {s(":N"), s(name)}, {s(":S"), s(subject)}, {s(":Y"), s(okyn)}, {s(":O"), s(okdate)},
                {s(":L"), *okyn ? s("완료 메모") : QString()}});
    }
    Record work(const char *okyn = "Y")
    {
        return {{s("DD_DNO"), s("20001")}, {s("D_NAME"), s("김가람")}, {s("DD_ACCNO"), s("50001")}, {s("DD_ACCNAME"), s("박고객")},
                {s("DD_HP"), s("010-1234-5678")}, {s("OKYN"), s(okyn)}, {s("DD_OKDATE"), *okyn ? s("2026/03/05") : QString()},
                {s("DD_OKLIST"), s("제품 설명\n샘플 전달")}, {s("DD_TYPE"), QString()}, {s("DD_DATE"), QString()}, {s("DD_SUBJECT"), QString()}};
    }
    QList<QVariantMap> of(const QString &where)
    {
        return c.rows(s("SELECT * FROM DT_DIARY WHERE ") + where + s(" ORDER BY DD_KEY"));
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
        c.exec(s("INSERT INTO DISTRIBU (D_NO, D_NAME_H, D_CENTER, D_GUBUN) VALUES ('20001', '김가람', '0001', '1')"));
        c.exec(s("INSERT INTO TETCCOD (Q_GCODE, Q_CODE, Q_KNAME) VALUES ('34', '01', '방문'), ('34', '04', '전화')"));
        entry("04", "20260310", "Y", "20260310");
        entry("04", "20260310", "Y", "20260310");
        entry("04", "20260310", "", "");
        entry("01", "20260310", "", "");
        entry("", "20260310", "Y", "20260310");
        entry("", "20260309", "Y", "20260311"); // booked on one day, done on the next
        entry("01", "20260401", "", "");
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void layout_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("row1");
        QTest::addColumn<int>("column1");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        QTest::newRow("starts on a Saturday") << QDate(2025, 11, 1) << -5 << 1 << 6 << 6 << 0;
        QTest::newRow("starts on a Sunday") << QDate(2026, 2, 1) << 1 << 1 << 0 << 4 << 6;
        QTest::newRow("starts on a Monday") << QDate(2026, 6, 1) << 0 << 1 << 1 << 5 << 2;
    }
    void layout()
    {
        QFETCH(QDate, month);
        QFETCH(int, offset);
        QFETCH(int, row1);
        QFETCH(int, column1);
        QFETCH(int, lastRow);
        QFETCH(int, lastColumn);
        DiaryLogic::Calendar cal;
        cal.setDate(month.addDays(9));
        QCOMPARE(cal.offset, offset);
        QCOMPARE(cal.rowOf(1), row1);
        QCOMPARE(cal.columnOf(1), column1);
        QCOMPARE(cal.dayAt(row1, column1), 1);
        QCOMPARE(cal.rowOf(cal.days), lastRow);
        QCOMPARE(cal.columnOf(cal.days), lastColumn);
        QCOMPARE(cal.dayAt(lastRow, lastColumn), cal.days);
        // cells before day 1 and after the last day show nothing
        if (column1 > 0)
            QCOMPARE(cal.dayAt(1, column1 - 1), 0);
        if (lastColumn < 6)
            QCOMPARE(cal.dayAt(lastRow, lastColumn + 1), 0);
        QCOMPARE(cal.dayAt(0, 0), 0);
        for (int d = 1; d <= cal.days; ++d)
            QCOMPARE(cal.dayAt(cal.rowOf(d), cal.columnOf(d)), d);
    }

    void lines()
    {
        QCOMPARE(DiaryLogic::dayLine(s("04"), s("전화"), 2, 3), s("04전화(2/3)"));
        QCOMPARE(DiaryLogic::dayLine(QString(), s("업무"), 1, 2), s("  업무(1)"));
        DiaryLogic::Calendar cal;
        cal.setDate(QDate(2026, 3, 15));
        const Statement st = DiaryLogic::monthRows(s("20001"), cal.date);
        cal.fill(c.rows(st.sql, st.params));
        QCOMPARE(cal.lines[10], (QStringList{s("  업무(1)"), s("01방문(0/1)"), s("04전화(2/3)")}));
        QCOMPARE(cal.lines[9], QStringList{s("  업무(1)")});
        QVERIFY(cal.lines[1].isEmpty()); // April's booking is another month's
        QCOMPARE(DiaryLogic::monthRows(s("' OR 1=1 --"), cal.date).params.value(s(":DNO")).toString(), s("' OR 1=1 --"));
    }

    void dayEntries()
    {
        auto names = [&](const QDate &d) {
            const Statement st = DiaryLogic::dayEntries(s("20001"), d);
            QStringList out;
            for (const QVariantMap &r : c.rows(st.sql, st.params))
                out << r.value(s("TYPENM")).toString();
            return out;
        };
        QCOMPARE(names(QDate(2026, 3, 10)), (QStringList{s("전화"), s("전화"), s("전화"), s("방문"), s("업무")}));
        QCOMPARE(names(QDate(2026, 3, 11)), QStringList{s("업무")}); // done that day
        QCOMPARE(names(QDate(2026, 3, 9)), QStringList{s("업무")});
        QCOMPARE(names(QDate(2026, 3, 12)), QStringList{});
    }

    void checks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no member") << s("DD_DNO") << QString() << s("담당회원No를 입력하세요.");
        QTest::newRow("no member name") << s("D_NAME") << QString() << s("담당회원No를 입력하세요.");
        QTest::newRow("no customer") << s("DD_ACCNAME") << s(" ") << s("고객명을 입력하세요.");
        QTest::newRow("done without a day") << s("DD_OKDATE") << QString() << s("처리일을 입력하세요.");
        QTest::newRow("booking without a day") << s("DD_TYPE") << s("01") << s("예약일을 입력하세요.");
        QTest::newRow("customer number too long") << s("DD_ACCNO") << s("12345678901") << s("고 객 No");
        QTest::newRow("customer name over 20 bytes") << s("DD_ACCNAME") << s("가나다라마바사아자차카") << s("고 객 명");
        QTest::newRow("not CP949") << s("DD_ACCNAME") << s("김🙂") << s("고 객 명");
        QTest::newRow("mobile over 20 bytes") << s("DD_HP") << s("010-1234-5678-9012-34") << s("핸 드 폰");
        QTest::newRow("control character") << s("DD_HP") << s("010\t") << QString();
        QTest::newRow("booking day no date") << s("DD_DATE") << s("2026/02/30") << s("예 약 일");
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QVERIFY(DiaryLogic::check(work()).isEmpty()); // notes may hold line breaks
        Record r = work();
        r.insert(column, value);
        const Checks out = DiaryLogic::check(r);
        if (column == s("DD_HP") && value.contains(QLatin1Char('\t'))) {
            QVERIFY(out.isEmpty()); // a tab is no control character to refuse
            return;
        }
        QVERIFY(!out.isEmpty());
        QVERIFY2(out.first().message.startsWith(message), qPrintable(out.first().message));
    }

    void saveWorkAndBooking()
    {
        Record r = work();
        r.insert(s("DD_TYPE"), s("04"));
        r.insert(s("DD_DATE"), s("2026/03/20"));
        r.insert(s("DD_SUBJECT"), s("재구매 안내 전화"));
        const QString key = inTransaction(c, [&] { return DiaryLogic::save(c, 0, r); });
        const QList<QVariantMap> rows = of(s("DD_ACCNAME = '박고객'"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(s("DD_KEY")).toString(), key);
        QCOMPARE(rows.at(0).value(s("DD_TYPE")).toString().trimmed(), QString());
        QCOMPARE(rows.at(0).value(s("DD_DATE")).toString(), s("20260305"));
        QCOMPARE(rows.at(0).value(s("DD_OKDATE")).toString(), s("20260305"));
        QCOMPARE(rows.at(0).value(s("DD_OKYN")).toString(), s("Y"));
        QCOMPARE(rows.at(0).value(s("DD_OKLIST")).toString(), s("제품 설명\n샘플 전달"));
        QVERIFY(!rows.at(0).value(s("DD_IDATE")).isNull());
        QCOMPARE(rows.at(1).value(s("DD_TYPE")).toString(), s("04"));
        QCOMPARE(rows.at(1).value(s("DD_DATE")).toString(), s("20260320"));
        QCOMPARE(rows.at(1).value(s("DD_SUBJECT")).toString(), s("재구매 안내 전화"));
        QCOMPARE(rows.at(1).value(s("DD_OKYN")).toString().trimmed(), QString());

        // not done: kept under the day it was written down
        Record later = work("");
        later.insert(s("DD_ACCNAME"), s("최고객"));
        inTransaction(c, [&] { DiaryLogic::save(c, 0, later); });
        const QVariantMap w = of(s("DD_ACCNAME = '최고객'")).value(0);
        QCOMPARE(w.value(s("DD_DATE")).toString(), c.scalar(s("SELECT ") + c.dialect().today()).toString());
        QCOMPARE(w.value(s("DD_OKDATE")).toString().trimmed(), QString());
        QCOMPARE(w.value(s("DD_OKYN")).toString().trimmed(), QString());

        // a failing booking takes the work entry with it
        Record fails = work();
        fails.insert(s("DD_ACCNAME"), s("정고객"));
        fails.insert(s("DD_TYPE"), s("01"));
        fails.insert(s("DD_DATE"), s("2026/03/21"));
        {
            FaultTrigger fault(c, s("INSERT"), s("DT_DIARY"), s("NEW.DD_TYPE = '01'"));
            QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] { DiaryLogic::save(c, 0, fails); }));
        }
        QCOMPARE(of(s("DD_ACCNAME = '정고객'")).size(), 0);
    }

    void recordResult()
    {
        const QVariantMap booking = of(s("DD_TYPE = '01' AND DD_DATE = '20260310'")).value(0);
        const QString key = booking.value(s("DD_KEY")).toString();
        Record r = DiaryLogic::load(c, key);
        QCOMPARE(r.value(s("DD_ACCNAME")).toString(), s("김고객"));
        QCOMPARE(r.value(s("OKYN")).toString(), s("Y"));
        QCOMPARE(r.value(s("DD_TYPE")).toString(), QString());
        r.insert(s("D_NAME"), s("김가람"));
        r.insert(s("DD_OKDATE"), s("2026/03/12"));
        r.insert(s("DD_OKLIST"), s("방문 완료"));
        r.insert(s("DD_ACCNAME"), s("바뀐이름")); // only the result's columns change
        r.insert(s("DD_TYPE"), s("04"));
        r.insert(s("DD_DATE"), s("2026/03/19"));
        r.insert(s("DD_SUBJECT"), s("다음 통화"));
        QCOMPARE(inTransaction(c, [&] { return DiaryLogic::save(c, 1, r); }), key);
        const QVariantMap after = of(s("DD_KEY = ") + key).value(0);
        QCOMPARE(after.value(s("DD_OKYN")).toString(), s("Y"));
        QCOMPARE(after.value(s("DD_OKDATE")).toString(), s("20260312"));
        QCOMPARE(after.value(s("DD_OKLIST")).toString(), s("방문 완료"));
        QCOMPARE(after.value(s("DD_ACCNAME")).toString(), s("김고객"));
        QCOMPARE(after.value(s("DD_DATE")).toString(), s("20260310"));
        QVERIFY(!after.value(s("DD_UDATE")).isNull());
        QCOMPARE(of(s("DD_DATE = '20260319' AND DD_TYPE = '04'")).size(), 1); // the new booking
        // an entry deleted meanwhile
        inTransaction(c, [&] { DiaryLogic::remove(c, key); });
        QCOMPARE(of(s("DD_KEY = ") + key).size(), 0);
        r.insert(s("DD_TYPE"), QString());
        QVERIFY_THROWS_EXCEPTION(Refused, inTransaction(c, [&] { DiaryLogic::save(c, 1, r); }));
    }

    // The server connection dropped in the middle of a save or a printout's
    // rows: nothing of either is left.
    void connectionLost()
    {
        if (!c.dialect().isPostgres())
            QSKIP("a server connection only");
        c.execRaw(s("CREATE OR REPLACE FUNCTION DROP_ME() RETURNS trigger AS $$ BEGIN IF NEW.DD_TYPE = '01' THEN "
                    "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        c.execRaw(s("CREATE TRIGGER DROPPED BEFORE INSERT ON DT_DIARY FOR EACH ROW EXECUTE FUNCTION DROP_ME()"));
        Record r = work();
        r.insert(s("DD_ACCNAME"), s("끊긴고객"));
        r.insert(s("DD_TYPE"), s("01"));
        r.insert(s("DD_DATE"), s("2026/03/22"));
        QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] { DiaryLogic::save(c, 0, r); }));
        c.execRaw(s("DROP TRIGGER DROPPED ON DT_DIARY"));
        QCOMPARE(of(s("DD_ACCNAME = '끊긴고객'")).size(), 0);

        const QString key = s("20001192.168.0.99");
        c.execRaw(s("CREATE OR REPLACE FUNCTION DROP_ME() RETURNS trigger AS $$ BEGIN IF NEW.DP_SN = 4 THEN "
                    "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        c.execRaw(s("CREATE TRIGGER DROPPED BEFORE INSERT ON DT_DIARY_PRN FOR EACH ROW EXECUTE FUNCTION DROP_ME()"));
        QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] { Procedures::MAKE_DIARY_PRN_W(c, key, s("20260311"), s("20260311"), s("20001")); }));
        c.execRaw(s("DROP TRIGGER DROPPED ON DT_DIARY_PRN"));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM DT_DIARY_PRN WHERE DP_IP = :K"), {{s(":K"), key}}).toInt(), 0);
    }

    void printRows()
    {
        const QString key = s("20001192.168.0.10");
        // weekly: Sunday to Saturday of the day's calendar row, empty days kept
        QCOMPARE(inTransaction(c, [&] { return Procedures::MAKE_DIARY_PRN_W(c, key, s("20260311"), s("20260311"), s("20001")); }), 0);
        QList<QVariantMap> rows = c.rows(s("SELECT * FROM DT_DIARY_PRN WHERE DP_IP = :K ORDER BY DP_SN"), {{s(":K"), key}});
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows.at(0).value(s("DP_DATE_WEEK")).toString(), s("03/08(일)"));
        QCOMPARE(rows.at(6).value(s("DP_DATE_WEEK")).toString(), s("03/14(토)"));
        QCOMPARE(DiaryLogic::weekStart(QDate(2026, 3, 11)), QDate(2026, 3, 8));
        QCOMPARE(DiaryLogic::weekStart(QDate(2026, 3, 8)), QDate(2026, 3, 8));
        QCOMPARE(rows.at(0).value(s("DP_SUBJECT")).toString(), QString());
        const QStringList tuesday = rows.at(2).value(s("DP_SUBJECT")).toString().split(QLatin1Char('\n'));
        QCOMPARE(tuesday.size(), 4); // three calls and the work entry (the visit was deleted)
        QCOMPARE(tuesday.first(), s("[전화] 김고객 - 상담 (처리: 완료 메모)"));
        QCOMPARE(tuesday.at(2), s("[전화] 김고객 - 상담 (미처리)"));
        QCOMPARE(tuesday.last(), s("[업무] 김고객 - 완료 메모 (처리)"));
        QCOMPARE(rows.at(3).value(s("DP_SUBJECT")).toString(), s("[업무] 김고객 - 완료 메모 (처리)")); // done on the 11th

        // daily replaces the key's rows; another key stays
        const QString other = s("20002192.168.0.11");
        QCOMPARE(inTransaction(c, [&] { return Procedures::MAKE_DIARY_PRN_D(c, other, s("20260311"), s("20260311"), s("20001")); }), 0);
        QCOMPARE(inTransaction(c, [&] { return Procedures::MAKE_DIARY_PRN_D(c, key, s("20260310"), s("20260310"), s("20001")); }), 0);
        rows = c.rows(s("SELECT * FROM DT_DIARY_PRN WHERE DP_IP = :K ORDER BY DP_SN"), {{s(":K"), key}});
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).value(s("DP_DATE_WEEK")).toString(), s("03/10(화)"));
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM DT_DIARY_PRN WHERE DP_IP = :K"), {{s(":K"), other}}).toInt(), 1);

        // refusals write nothing
        struct Bad
        {
            const char *date, *member;
            int result;
        };
        for (const Bad &b : {Bad{"20260230", "20001", 1}, Bad{"2026031", "20001", 1}, Bad{"", "20001", 1}, Bad{"20260310", "99999", 2}}) {
            QCOMPARE(inTransaction(c, [&] { return Procedures::MAKE_DIARY_PRN_W(c, key, s(b.date), s(b.date), s(b.member)); }), b.result);
            QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM DT_DIARY_PRN WHERE DP_IP = :K"), {{s(":K"), key}}).toInt(), 4);
        }
        QCOMPARE(Procedures::MAKE_DIARY_PRN_D(c, QString(), s("20260310"), s("20260310"), s("20001")), 3);
    }
};

QTEST_GUILESS_MAIN(TestDiaryLogic)
#include "tst_diarylogic.moc"
