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

using namespace Qt::StringLiterals;

// Qt Test runs these private slots in the order they are declared, and they share one database, so
// the order matters: initTestCase seeds the rows, saveWorkAndBooking adds more, and recordResult
// deletes the March 10 visit, which printRows then expects to be gone.
class TestDiaryLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Opened in initTestCase and closed in cleanupTestCase; every slot uses this one connection,
    // so rows one slot writes are seen by the slots after it.
    Connection c;

    // Adds one diary row for member 20001 and customer 50001. DD_OKLIST gets a note only when okyn
    // is not empty, because only its first character is tested. The tests show a row with a blank
    // type as 업무.
    void entry(const char *type, const char *date, const char *okyn, const char *okdate, const char *name = "김고객", const char *subject = "상담")
    {
        c.exec(u"INSERT INTO DT_DIARY (DD_DNO, DD_TYPE, DD_DATE, DD_ACCNO, DD_ACCNAME, DD_HP, DD_TITLE, DD_SUBJECT, DD_OKYN, DD_OKDATE, DD_OKLIST) "
                 "VALUES ('20001', :T, :D, '50001', :N, '010', '', :S, :Y, :O, :L)"_s,
               {{u":T"_s, QString::fromUtf8(type)}, {u":D"_s, QString::fromUtf8(date)}, {u":N"_s, QString::fromUtf8(name)}, {u":S"_s, QString::fromUtf8(subject)}, {u":Y"_s, QString::fromUtf8(okyn)}, {u":O"_s, QString::fromUtf8(okdate)},
                {u":L"_s, *okyn ? u"완료 메모"_s : QString()}});
    }
    // A record as the dialog fills it: work done on 2026/03/05 with slashed dates, and blank
    // booking columns so that no booking is written unless a test fills them. With okyn "" the
    // done day is left null. OKYN here differs from the stored DD_OKYN.
    Record work(const char *okyn = "Y")
    {
        return {{u"DD_DNO"_s, u"20001"_s}, {u"D_NAME"_s, u"김가람"_s}, {u"DD_ACCNO"_s, u"50001"_s}, {u"DD_ACCNAME"_s, u"박고객"_s},
                {u"DD_HP"_s, u"010-1234-5678"_s}, {u"OKYN"_s, QString::fromUtf8(okyn)}, {u"DD_OKDATE"_s, *okyn ? u"2026/03/05"_s : QString()},
                {u"DD_OKLIST"_s, u"제품 설명\n샘플 전달"_s}, {u"DD_TYPE"_s, QString()}, {u"DD_DATE"_s, QString()}, {u"DD_SUBJECT"_s, QString()}};
    }
    // Takes a raw WHERE clause and sorts by DD_KEY, which lets saveWorkAndBooking read the work
    // entry as row 0 and its booking as row 1.
    QList<QVariantMap> of(const QString &where)
    {
        return c.rows(u"SELECT * FROM DT_DIARY WHERE "_s + where + u" ORDER BY DD_KEY"_s);
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
        // The member every entry and printout uses; its name matches work()'s D_NAME.
        c.exec(u"INSERT INTO DISTRIBU (D_NO, D_NAME_H, D_CENTER, D_GUBUN) VALUES ('20001', '김가람', '0001', '1')"_s);
        // Group 34 gives the names that dayLine and dayEntries show for types 01 and 04.
        c.exec(u"INSERT INTO TETCCOD (Q_GCODE, Q_CODE, Q_KNAME) VALUES ('34', '01', '방문'), ('34', '04', '전화')"_s);
        entry("04", "20260310", "Y", "20260310");
        entry("04", "20260310", "Y", "20260310");
        entry("04", "20260310", "", "");
        entry("01", "20260310", "", "");
        entry("", "20260310", "Y", "20260310");
        // This work entry shows on the 9th in the calendar and on the 11th in the day's entries
        // and printouts.
        entry("", "20260309", "Y", "20260311"); // booked on one day, done on the next
        // April 1 shows that a month's rows stop at its own month.
        entry("01", "20260401", "", "");
    }
    void cleanupTestCase()
    {
        // The connection is closed before the TestDb that opened it is destroyed.
        c.close();
        db.reset();
    }

    // The calendar's columns run Sunday 0 to Saturday 6, and day 1 sits in row 1. Nov 1 2025 is a
    // Saturday, so day 1 is at (1,6) and Nov 30 is at (6,0). Feb 2026 starts on a Sunday and fills
    // four rows exactly, ending at (4,6). June 30 2026 is a Tuesday, at (5,2).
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
        // The 10th is passed in, so setDate must find day 1 of the month itself.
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
        // When the last day is a Saturday, its row has no cell after it to test.
        if (lastColumn < 6)
            QCOMPARE(cal.dayAt(lastRow, lastColumn + 1), 0);
        // Row 0 comes before day 1's row, so its cells are always empty.
        QCOMPARE(cal.dayAt(0, 0), 0);
        for (int d = 1; d <= cal.days; ++d)
            QCOMPARE(cal.dayAt(cal.rowOf(d), cal.columnOf(d)), d);
    }

    void lines()
    {
        // Code, name, then done/count in brackets. With no code, two blanks stand in front and
        // only the done count is shown, e.g. 1 of 2 gives "  업무(1)".
        QCOMPARE(DiaryLogic::dayLine(u"04"_s, u"전화"_s, 2, 3), u"04전화(2/3)"_s);
        QCOMPARE(DiaryLogic::dayLine(QString(), u"업무"_s, 1, 2), u"  업무(1)"_s);
        DiaryLogic::Calendar cal;
        cal.setDate(QDate(2026, 3, 15));
        // monthRows only builds the SQL and its parameters, and the test runs them itself. lines
        // is indexed by day number, so lines[10] is March 10, with work first, then 01, then 04.
        const Statement st = DiaryLogic::monthRows(u"20001"_s, cal.date);
        cal.fill(c.rows(st.sql, st.params));
        QCOMPARE(cal.lines[10], (QStringList{u"  업무(1)"_s, u"01방문(0/1)"_s, u"04전화(2/3)"_s}));
        // The entry booked on the 9th is listed there by its DD_DATE, even though it was done on
        // the 11th.
        QCOMPARE(cal.lines[9], QStringList{u"  업무(1)"_s});
        QVERIFY(cal.lines[1].isEmpty()); // April's booking is another month's
        // The member number is handed on unchanged as the bound :DNO value, not spliced into the
        // SQL text.
        QCOMPARE(DiaryLogic::monthRows(u"' OR 1=1 --"_s, cal.date).params.value(u":DNO"_s).toString(), u"' OR 1=1 --"_s);
    }

    void dayEntries()
    {
        // Collects TYPENM in the order the statement returns its rows.
        auto names = [&](const QDate &d) {
            const Statement st = DiaryLogic::dayEntries(u"20001"_s, d);
            QStringList out;
            for (const QVariantMap &r : c.rows(st.sql, st.params))
                out << r.value(u"TYPENM"_s).toString();
            return out;
        };
        QCOMPARE(names(QDate(2026, 3, 10)), (QStringList{u"전화"_s, u"전화"_s, u"전화"_s, u"방문"_s, u"업무"_s}));
        // A work entry also shows on the day it was done, not only on the day it was booked.
        QCOMPARE(names(QDate(2026, 3, 11)), QStringList{u"업무"_s}); // done that day
        QCOMPARE(names(QDate(2026, 3, 9)), QStringList{u"업무"_s});
        // A day with no entries gives an empty list.
        QCOMPARE(names(QDate(2026, 3, 12)), QStringList{});
    }

    // Each row changes one column of a valid work() record, and names the start of the first
    // refusal's message.
    void checks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no member") << u"DD_DNO"_s << QString() << u"담당회원No를 입력하세요."_s;
        // A missing member name gives the same message as a missing member number.
        QTest::newRow("no member name") << u"D_NAME"_s << QString() << u"담당회원No를 입력하세요."_s;
        // A lone blank counts as no customer name.
        QTest::newRow("no customer") << u"DD_ACCNAME"_s << u" "_s << u"고객명을 입력하세요."_s;
        QTest::newRow("done without a day") << u"DD_OKDATE"_s << QString() << u"처리일을 입력하세요."_s;
        QTest::newRow("booking without a day") << u"DD_TYPE"_s << u"01"_s << u"예약일을 입력하세요."_s;
        QTest::newRow("customer number too long") << u"DD_ACCNO"_s << u"12345678901"_s << u"고 객 No"_s;
        // Eleven Hangul syllables take 22 bytes in CP949, two more than the limit.
        QTest::newRow("customer name over 20 bytes") << u"DD_ACCNAME"_s << u"가나다라마바사아자차카"_s << u"고 객 명"_s;
        QTest::newRow("not CP949") << u"DD_ACCNAME"_s << u"김🙂"_s << u"고 객 명"_s;
        QTest::newRow("mobile over 20 bytes") << u"DD_HP"_s << u"010-1234-5678-9012-34"_s << u"핸 드 폰"_s;
        // The empty message is never compared: checks() returns early for this row.
        QTest::newRow("control character") << u"DD_HP"_s << u"010\t"_s << QString();
        QTest::newRow("booking day no date") << u"DD_DATE"_s << u"2026/02/30"_s << u"예 약 일"_s;
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // The untouched record must pass, even though its DD_OKLIST holds a line break.
        QVERIFY(DiaryLogic::check(work()).isEmpty()); // notes may hold line breaks
        Record r = work();
        r.insert(column, value);
        const Checks out = DiaryLogic::check(r);
        if (column == u"DD_HP"_s && value.contains(QLatin1Char('\t'))) {
            QVERIFY(out.isEmpty()); // a tab is no control character to refuse
            return;
        }
        QVERIFY(!out.isEmpty());
        // Only the first refusal is compared, by prefix; on failure the actual message is printed.
        QVERIFY2(out.first().message.startsWith(message), qPrintable(out.first().message));
    }

    // One New save with the booking filled writes two rows and returns the work entry's key. A
    // done work entry's DD_DATE is its done day without slashes, and its type stays blank.
    void saveWorkAndBooking()
    {
        Record r = work();
        r.insert(u"DD_TYPE"_s, u"04"_s);
        r.insert(u"DD_DATE"_s, u"2026/03/20"_s);
        r.insert(u"DD_SUBJECT"_s, u"재구매 안내 전화"_s);
        const QString key = inTransaction(c, [&] { return DiaryLogic::save(c, DialogMode::New, r); });
        const QList<QVariantMap> rows = of(u"DD_ACCNAME = '박고객'"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(u"DD_KEY"_s).toString(), key);
        QCOMPARE(rows.at(0).value(u"DD_TYPE"_s).toString().trimmed(), QString());
        QCOMPARE(rows.at(0).value(u"DD_DATE"_s).toString(), u"20260305"_s);
        QCOMPARE(rows.at(0).value(u"DD_OKDATE"_s).toString(), u"20260305"_s);
        QCOMPARE(rows.at(0).value(u"DD_OKYN"_s).toString(), u"Y"_s);
        QCOMPARE(rows.at(0).value(u"DD_OKLIST"_s).toString(), u"제품 설명\n샘플 전달"_s);
        // DD_IDATE is filled when the row is inserted.
        QVERIFY(!rows.at(0).value(u"DD_IDATE"_s).isNull());
        QCOMPARE(rows.at(1).value(u"DD_TYPE"_s).toString(), u"04"_s);
        QCOMPARE(rows.at(1).value(u"DD_DATE"_s).toString(), u"20260320"_s);
        QCOMPARE(rows.at(1).value(u"DD_SUBJECT"_s).toString(), u"재구매 안내 전화"_s);
        QCOMPARE(rows.at(1).value(u"DD_OKYN"_s).toString().trimmed(), QString());

        // not done: kept under the day it was written down
        Record later = work("");
        later.insert(u"DD_ACCNAME"_s, u"최고객"_s);
        inTransaction(c, [&] { DiaryLogic::save(c, DialogMode::New, later); });
        const QVariantMap w = of(u"DD_ACCNAME = '최고객'"_s).value(0);
        QCOMPARE(w.value(u"DD_DATE"_s).toString(), c.scalar(u"SELECT "_s + c.dialect().today()).toString());
        QCOMPARE(w.value(u"DD_OKDATE"_s).toString().trimmed(), QString());
        QCOMPARE(w.value(u"DD_OKYN"_s).toString().trimmed(), QString());

        // a failing booking takes the work entry with it
        Record fails = work();
        fails.insert(u"DD_ACCNAME"_s, u"정고객"_s);
        fails.insert(u"DD_TYPE"_s, u"01"_s);
        fails.insert(u"DD_DATE"_s, u"2026/03/21"_s);
        {
            // This makes only the type 01 insert fail, so the work row goes in first. The braces
            // end the fault object's life before the row count is checked.
            FaultTrigger fault(c, u"INSERT"_s, u"DT_DIARY"_s, u"NEW.DD_TYPE = '01'"_s);
            QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] { DiaryLogic::save(c, DialogMode::New, fails); }));
        }
        // No row is left: the work insert went back with the failed booking.
        QCOMPARE(of(u"DD_ACCNAME = '정고객'"_s).size(), 0);

        // what was typed is what is stored: a trailing blank, a number of blanks
        Record typed = work();
        typed.insert(u"DD_ACCNAME"_s, u"한고객 "_s);
        typed.insert(u"DD_ACCNO"_s, u"   "_s);
        typed.insert(u"DD_HP"_s, u" 010-1234-5678"_s);
        inTransaction(c, [&] { DiaryLogic::save(c, DialogMode::New, typed); });
        const QVariantMap t = of(u"DD_ACCNAME = '한고객 '"_s).value(0);
        QCOMPARE(t.value(u"DD_ACCNO"_s).toString(), u"   "_s);
        QCOMPARE(t.value(u"DD_HP"_s).toString(), u" 010-1234-5678"_s);
    }

    void recordResult()
    {
        // The seeded open visit on March 10.
        const QVariantMap booking = of(u"DD_TYPE = '01' AND DD_DATE = '20260310'"_s).value(0);
        const QString key = booking.value(u"DD_KEY"_s).toString();
        // load presets OKYN to Y and leaves DD_TYPE empty, although the row is a 01 booking that
        // is not done yet.
        Record r = DiaryLogic::load(c, key);
        QCOMPARE(r.value(u"DD_ACCNAME"_s).toString(), u"김고객"_s);
        QCOMPARE(r.value(u"OKYN"_s).toString(), u"Y"_s);
        QCOMPARE(r.value(u"DD_TYPE"_s).toString(), QString());
        // D_NAME is filled as the dialog would, since check refuses a record without it.
        r.insert(u"D_NAME"_s, u"김가람"_s);
        r.insert(u"DD_OKDATE"_s, u"2026/03/12"_s);
        r.insert(u"DD_OKLIST"_s, u"방문 완료"_s);
        r.insert(u"DD_ACCNAME"_s, u"바뀐이름"_s); // only the result's columns change
        r.insert(u"DD_TYPE"_s, u"04"_s);
        r.insert(u"DD_DATE"_s, u"2026/03/19"_s);
        r.insert(u"DD_SUBJECT"_s, u"다음 통화"_s);
        // A Modify save returns the key of the row it changed.
        QCOMPARE(inTransaction(c, [&] { return DiaryLogic::save(c, DialogMode::Modify, r); }), key);
        const QVariantMap after = of(u"DD_KEY = "_s + key).value(0);
        QCOMPARE(after.value(u"DD_OKYN"_s).toString(), u"Y"_s);
        QCOMPARE(after.value(u"DD_OKDATE"_s).toString(), u"20260312"_s);
        QCOMPARE(after.value(u"DD_OKLIST"_s).toString(), u"방문 완료"_s);
        // The customer name and DD_DATE stay as stored: only the result columns and DD_UDATE
        // change.
        QCOMPARE(after.value(u"DD_ACCNAME"_s).toString(), u"김고객"_s);
        QCOMPARE(after.value(u"DD_DATE"_s).toString(), u"20260310"_s);
        QVERIFY(!after.value(u"DD_UDATE"_s).isNull());
        // The booking fields, when filled, add a separate row on March 19.
        QCOMPARE(of(u"DD_DATE = '20260319' AND DD_TYPE = '04'"_s).size(), 1); // the new booking
        // an entry deleted meanwhile
        inTransaction(c, [&] { DiaryLogic::remove(c, key); });
        QCOMPARE(of(u"DD_KEY = "_s + key).size(), 0);
        r.insert(u"DD_TYPE"_s, QString());
        QVERIFY_THROWS_EXCEPTION(Refused, inTransaction(c, [&] { DiaryLogic::save(c, DialogMode::Modify, r); }));
    }

    // The server connection dropped in the middle of a save or a printout's
    // rows: nothing of either is left.
    void connectionLost()
    {
        // pg_terminate_backend exists only on PostgreSQL.
        if (!c.dialect().isPostgres())
            QSKIP("a server connection only");
        // Before any row of type 01 is inserted, the server session ends itself, cutting the save
        // off after the work insert.
        ownerDdl(c, u"CREATE OR REPLACE FUNCTION DROP_ME() RETURNS trigger AS $$ BEGIN IF NEW.DD_TYPE = '01' THEN "
                    "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        ownerDdl(c, u"CREATE TRIGGER DROPPED BEFORE INSERT ON DT_DIARY FOR EACH ROW EXECUTE FUNCTION DROP_ME()"_s);
        Record r = work();
        r.insert(u"DD_ACCNAME"_s, u"끊긴고객"_s);
        r.insert(u"DD_TYPE"_s, u"01"_s);
        r.insert(u"DD_DATE"_s, u"2026/03/22"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] { DiaryLogic::save(c, DialogMode::New, r); }));
        ownerDdl(c, u"DROP TRIGGER DROPPED ON DT_DIARY"_s);
        // The work entry of the same save is gone too.
        QCOMPARE(of(u"DD_ACCNAME = '끊긴고객'"_s).size(), 0);

        // The key that marks this printout's rows in DP_IP.
        const QString key = u"20001192.168.0.99"_s;
        // The session drops at the fourth printout row, after three rows have gone in.
        ownerDdl(c, u"CREATE OR REPLACE FUNCTION DROP_ME() RETURNS trigger AS $$ BEGIN IF NEW.DP_SN = 4 THEN "
                    "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        ownerDdl(c, u"CREATE TRIGGER DROPPED BEFORE INSERT ON DT_DIARY_PRN FOR EACH ROW EXECUTE FUNCTION DROP_ME()"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] { Procedures::MAKE_DIARY_PRN_W(c, key, u"20260311"_s, u"20260311"_s, u"20001"_s); }));
        ownerDdl(c, u"DROP TRIGGER DROPPED ON DT_DIARY_PRN"_s);
        // None of the three rows written before the drop remain.
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM DT_DIARY_PRN WHERE DP_IP = :K"_s, {{u":K"_s, key}}).toInt(), 0);
    }

    void printRows()
    {
        const QString key = u"20001192.168.0.10"_s;
        // weekly: Sunday to Saturday of the day's calendar row, empty days kept
        QCOMPARE(inTransaction(c, [&] { return Procedures::MAKE_DIARY_PRN_W(c, key, u"20260311"_s, u"20260311"_s, u"20001"_s); }), 0);
        QList<QVariantMap> rows = c.rows(u"SELECT * FROM DT_DIARY_PRN WHERE DP_IP = :K ORDER BY DP_SN"_s, {{u":K"_s, key}});
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows.at(0).value(u"DP_DATE_WEEK"_s).toString(), u"03/08(일)"_s);
        QCOMPARE(rows.at(6).value(u"DP_DATE_WEEK"_s).toString(), u"03/14(토)"_s);
        QCOMPARE(DiaryLogic::weekStart(QDate(2026, 3, 11)), QDate(2026, 3, 8));
        QCOMPARE(DiaryLogic::weekStart(QDate(2026, 3, 8)), QDate(2026, 3, 8));
        // An empty day is kept, with an empty subject.
        QCOMPARE(rows.at(0).value(u"DP_SUBJECT"_s).toString(), QString());
        // rows.at(2) is Tuesday the 10th; its entries are joined by line breaks.
        const QStringList tuesday = rows.at(2).value(u"DP_SUBJECT"_s).toString().split(QLatin1Char('\n'));
        QCOMPARE(tuesday.size(), 4); // three calls and the work entry (the visit was deleted)
        // Done entries show their note after 처리:, open ones show 미처리, and a work entry shows its
        // note in place of a subject.
        QCOMPARE(tuesday.first(), u"[전화] 김고객 - 상담 (처리: 완료 메모)"_s);
        QCOMPARE(tuesday.at(2), u"[전화] 김고객 - 상담 (미처리)"_s);
        QCOMPARE(tuesday.last(), u"[업무] 김고객 - 완료 메모 (처리)"_s);
        // The work booked on the 9th is printed under the 11th, the day it was done.
        QCOMPARE(rows.at(3).value(u"DP_SUBJECT"_s).toString(), u"[업무] 김고객 - 완료 메모 (처리)"_s); // done on the 11th

        // daily replaces the key's rows; another key stays
        const QString other = u"20002192.168.0.11"_s;
        // A daily printout writes one row per entry: one for the 11th, and four for the 10th under
        // key, which replace that key's seven weekly rows.
        QCOMPARE(inTransaction(c, [&] { return Procedures::MAKE_DIARY_PRN_D(c, other, u"20260311"_s, u"20260311"_s, u"20001"_s); }), 0);
        QCOMPARE(inTransaction(c, [&] { return Procedures::MAKE_DIARY_PRN_D(c, key, u"20260310"_s, u"20260310"_s, u"20001"_s); }), 0);
        rows = c.rows(u"SELECT * FROM DT_DIARY_PRN WHERE DP_IP = :K ORDER BY DP_SN"_s, {{u":K"_s, key}});
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).value(u"DP_DATE_WEEK"_s).toString(), u"03/10(화)"_s);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM DT_DIARY_PRN WHERE DP_IP = :K"_s, {{u":K"_s, other}}).toInt(), 1);

        // refusals write nothing
        struct Bad
        {
            const char *date, *member;
            int result;
        };
        // Feb 30, a seven-digit date and an empty date return 1, and an unknown member returns 2;
        // each leaves the four stored rows alone.
        for (const Bad &b : {Bad{"20260230", "20001", 1}, Bad{"2026031", "20001", 1}, Bad{"", "20001", 1}, Bad{"20260310", "99999", 2}}) {
            QCOMPARE(inTransaction(c, [&] { return Procedures::MAKE_DIARY_PRN_W(c, key, QString::fromUtf8(b.date), QString::fromUtf8(b.date), QString::fromUtf8(b.member)); }), b.result);
            QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM DT_DIARY_PRN WHERE DP_IP = :K"_s, {{u":K"_s, key}}).toInt(), 4);
        }
        // An empty key returns 3 before anything is written, even without inTransaction.
        QCOMPARE(Procedures::MAKE_DIARY_PRN_D(c, QString(), u"20260310"_s, u"20260310"_s, u"20001"_s), 3);
    }
};

// Runs the tests with no GUI application object, since this file uses no widgets.
QTEST_GUILESS_MAIN(TestDiaryLogic)
#include "tst_diarylogic.moc"

