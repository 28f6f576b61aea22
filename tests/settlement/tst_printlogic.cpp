// 정산출력물 without widgets, on both engines: the closed monthly periods,
// the member filter and the orders, every settled member getting a
// statement (points and position or not), entries read once without "X",
// the print buffer kept apart per workstation and filled whole or not at
// all, which rows get which tax document, and the invoice's amounts in
// their cells.
#include "core/appcontext.h"
#include "schema/schema.h"
#include "settlement/printlogic.h"
#include "testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
using SettlementPrint::Filter;
} // namespace

// The slots share one database opened in initTestCase. Each buffer slot clears the workstation
// keys it filled, and companyMissing deletes its MY_COM row, so the next slot sees the same
// fixture.
class TestPrintLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Opened from db in initTestCase and closed in cleanupTestCase before db is reset.
    Connection c;

    // Runs a built statement and collects one field, trimmed, from every row. The name is
    // upper-cased before the lookup, so result keys are expected in upper case; Hangul headers
    // such as "회원No" keep their Hangul part unchanged.
    QStringList column(const Statement &st, const char *field)
    {
        QStringList out;
        for (const QVariantMap &r : c.rows(st.sql, st.params))
            out << r.value(QString::fromUtf8(field).toUpper()).toString().trimmed();
        return out;
    }
    // Inserts a monthly settlement for 20100301 with MS_BS1 and MS_HAP set to pay + minus,
    // MS_SODUK and MS_MINUS set to minus, and MS_PAY set to pay. For example, settle(..., 97000,
    // 3300, ...) stores MS_HAP 100300. The position defaults to "01".
    void settle(const char *dno, const char *name, const char *center, const char *gjik, double pay, double minus, const char *bank, const char *jik = "01")
    {
        c.exec(u"INSERT INTO MY_SUDANG (MS_DAY, MS_ISWEEK, MS_DNO, MS_NAME, MS_CENTER, MS_JIK, MS_GJIK, MS_BS1, MS_BS2, MS_HAP, MS_SODUK, MS_JUMIN, "
                 "MS_MINUS, MS_PAY, MS_BANK, MS_BANKCD) VALUES ('20100301', 'M', :N, :M, :C, :J, :G, :H, 0, :H, :T, 0, :T, :P, :B, '04')"_s,
               {{u":N"_s, QString::fromUtf8(dno)}, {u":M"_s, QString::fromUtf8(name)}, {u":C"_s, QString::fromUtf8(center)}, {u":J"_s, QString::fromUtf8(jik)}, {u":G"_s, QString::fromUtf8(gjik)}, {u":H"_s, pay + minus},
                {u":T"_s, minus}, {u":P"_s, pay}, {u":B"_s, QString::fromUtf8(bank)}});
    }
    // Lists one workstation's PRN_BUFFER rows as "sn:key" in P_SN order, so a single comparison
    // checks both the order and the keys, for example "1:20100301M20003".
    QStringList buffered(const QString &key)
    {
        QStringList out;
        for (const QVariantMap &r : c.rows(u"SELECT P_SN, P_KEY FROM PRN_BUFFER WHERE P_IP = :K ORDER BY P_SN"_s, {{u":K"_s, key}}))
            out << r.value(u"P_SN"_s).toString() + QLatin1Char(':') + r.value(u"P_KEY"_s).toString().trimmed();
        return out;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
        AppContext().buildNameTables();
        // Four periods: two monthly ones with status '0', an April one with status '1', and a
        // weekly one. periods() is expected to return only the two status-'0' monthly rows, so it
        // must filter on both status and kind.
        c.exec(u"INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS, su_day1, su_day2, SU_JDATE1) VALUES "
                 "('20100101', 'M', '0', '20100101', '20100131', '20100210'), ('20100301', 'M', '0', '20100301', '20100331', '20100410'), "
                 "('20100401', 'M', '1', '20100401', '20100430', '20100510'), ('20100307', 'W', '0', '20100301', '20100307', '20100310')"_s);
        // C_PNO gives each center's head. For center 0001 that is 20001, who has a DISTRIBU row;
        // for 0002 it is 29999, who does not, so 20002's withholding row shows a blank D_NAME_H.
        c.exec(u"INSERT INTO CENTER (C_CODE, C_NAME, C_PNO, C_CO_ID, C_CO_NAME) VALUES ('0001', '강남센터', '20001', '123-45-67890', '강남상사'), "
                 "('0002', '분당센터', '29999', '', '')"_s);
        // Only 20001 has an ID number and address. The withholding row of a center-0001 member
        // reads them through the center's head, joining D_ADDR1 and D_ADDR2 with a space.
        for (const char *row : {"'20001', '김가람', '0001', '강남센터', '700101-1234567', '서울 강남구', '1길 2'", "'20002', '이나래', '0002', '분당센터', '', '', ''",
                                "'20003', '박하늘', '0001', '강남센터', '', '', ''", "'20004', '최누리', '0001', '강남센터', '', '', ''"})
            c.exec(u"INSERT INTO DISTRIBU (D_NO, D_NAME_H, D_CENTER, D_CENAME, D_IDNO, D_ADDR1, D_ADDR2) VALUES (%1)"_s.arg(QString::fromUtf8(row)));
        // Only position "01" gets a name. 20003 is settled with position "99", so its statement
        // keeps JICNAME blank.
        c.exec(u"INSERT INTO TETCCOD (Q_GCODE, Q_CODE, Q_KNAME) VALUES ('35', '01', '일반센터')"_s);
        // 20001 is the only member settled with MS_GJIK "1", and the only member expected among
        // the invoice rows.
        settle("20001", "김가람", "0001", "1", 1100000, 0, "신한은행");
        settle("20002", "이나래", "0002", "0", 97000, 3300, "국민은행");
        // 20003 has nothing withheld and a position with no name; the statement and withholding
        // checks below depend on both.
        settle("20003", "박하늘", "0001", "0", 5000, 0, "가나은행", "99");
        settle("20004", "최누리", "0001", "0", 50000, 1650, "하나은행");
        // Member "0" has no DISTRIBU row, and no expected list below includes it.
        settle("0", "본사", "0001", "0", 1, 1, "");
        // Points exist for 20001 only. The statement expects ALL_IPV 10 = 1 + 2 + 3 + 4 and
        // ALL_UPV 5, so the four IPV columns are summed.
        c.exec(u"INSERT INTO p_dism_back (P_WEEK, P_DNO, P_IPV, P_GRPIPV, p_mipv, p_mgrpipv, P_UPV) VALUES ('20100301', '20001', 1, 2, 3, 4, 5)"_s);
        int sn = 0;
        // SH_SNO is the member whose statement carries the entry, and SH_DNO is the member named
        // in it. 20001's 1001 entry is inserted after its 2001 entry but is expected first, and
        // its X001 entry is expected to be left out.
        for (const char *row : {"'20001', '20002', '2001', 300", "'20001', '20003', '1001', 200", "'20001', '20001', 'X001', 999", "'20004', '20001', '1001', 50"})
            c.exec(u"INSERT INTO SU_HIS (SH_WEEK, SH_ISWEEK, SH_SN, SH_SNO, SH_DNO, SH_GUBUN, SH_AMT) VALUES ('20100301', 'M', %1, %2)"_s.arg(++sn).arg(QString::fromUtf8(row)));
        // An entry in another period for the same member. It must not reach the 20100301
        // statement, which keeps 20001 at two entries.
        c.exec(u"INSERT INTO SU_HIS (SH_WEEK, SH_ISWEEK, SH_SN, SH_SNO, SH_DNO, SH_GUBUN, SH_AMT) VALUES ('20100101', 'M', 1, '20001', '20001', '1001', 1)"_s);
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void periods()
    {
        const CodeList l = SettlementPrint::periods(c);
        // Each key is shown as yyyy/MM followed by 월, newest first: 20100301 becomes "2010/03월".
        // The April period with status '1' and the weekly row are absent.
        QCOMPARE(l.items, (QStringList{u"2010/03월"_s, u"2010/01월"_s}));
        QCOMPARE(l.keys, (QStringList{u"20100301"_s, u"20100101"_s}));
        QVERIFY(SettlementPrint::periodExists(c, u"20100301"_s, u"M"_s));
        QVERIFY(!SettlementPrint::periodExists(c, u"20100201"_s, u"M"_s));
        // An empty period key is reported as not existing.
        QVERIFY(!SettlementPrint::periodExists(c, QString(), u"M"_s));
        Filter f;
        f.period = u"20100301"_s;
        const SettlementPrint::Period p = SettlementPrint::period(c, f);
        QCOMPARE(p.text, u"2010년 03월 본사정산"_s);
        // The span shows the same days as su_day1 and su_day2 of the chosen SU_STATUS row, written
        // as yyyy/MM/dd.
        QCOMPARE(p.span, u"2010/03/01 ~ 2010/03/31"_s);
        QCOMPARE(p.word, u"월"_s);
    }

    void filterAndOrder_data()
    {
        QTest::addColumn<QString>("center");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("all");
        QTest::addColumn<QStringList>("items");
        // Sort 1 orders by member number. Sort 2 orders by name, 김 박 이 최, which gives 20001,
        // 20003, 20002, 20004.
        QTest::newRow("by number") << QString() << QString() << 1 << QStringList{u"20001"_s, u"20002"_s, u"20003"_s, u"20004"_s}
                                   << QStringList{u"20001"_s, u"20002"_s, u"20003"_s, u"20004"_s};
        // Sort 3 orders by bank name, 가나 국민 신한 하나, which gives 20003, 20002, 20001, 20004 in the
        // list.
        QTest::newRow("by name") << QString() << QString() << 2 << QStringList{u"20001"_s, u"20003"_s, u"20002"_s, u"20004"_s}
                                 << QStringList{u"20001"_s, u"20003"_s, u"20002"_s, u"20004"_s};
        // by bank in the list; by number in the item list
        QTest::newRow("by bank") << QString() << QString() << 3 << QStringList{u"20003"_s, u"20002"_s, u"20001"_s, u"20004"_s}
                                 << QStringList{u"20001"_s, u"20002"_s, u"20003"_s, u"20004"_s};
        // The center filter applies to the settled row's center, so 0002 leaves only 20002.
        QTest::newRow("the member's center") << u"0002"_s << QString() << 1 << QStringList{u"20002"_s} << QStringList{u"20002"_s};
        // The name matches only from its start, so "박" finds 박하늘, while "하늘" inside the name and a
        // literal "%" find nothing.
        QTest::newRow("name from the start") << QString() << u"박"_s << 1 << QStringList{u"20003"_s} << QStringList{u"20003"_s};
        QTest::newRow("not inside the name") << QString() << u"하늘"_s << 1 << QStringList{} << QStringList{};
        QTest::newRow("wildcards literal") << QString() << u"%"_s << 1 << QStringList{} << QStringList{};
    }
    // One filter drives four statements. allRows and exportAll follow the chosen sort, while
    // itemRows and individualRows stay in member-number order.
    void filterAndOrder()
    {
        QFETCH(QString, center);
        QFETCH(QString, name);
        QFETCH(int, sort);
        QFETCH(QStringList, all);
        QFETCH(QStringList, items);
        Filter f;
        f.period = u"20100301"_s;
        f.center = center;
        f.name = name;
        f.sort = sort;
        QCOMPARE(column(SettlementPrint::allRows(f), "MS_DNO"), all);
        QCOMPARE(column(SettlementPrint::exportAll(f), "회원No"), all);
        QCOMPARE(column(SettlementPrint::itemRows(f), "MS_DNO"), items);
        QCOMPARE(column(SettlementPrint::individualRows(f), "P_DNO"), items);
    }

    void everyMemberGetsAStatement()
    {
        Filter f;
        f.period = u"20100301"_s;
        // Four statements, one per settled member 20001–20004, even where points or a position
        // name are missing.
        const QList<QVariantMap> rows = c.rows(SettlementPrint::individualRows(f).sql, SettlementPrint::individualRows(f).params);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).value(u"ALL_IPV"_s).toDouble(), 10.0);
        QCOMPARE(rows.at(0).value(u"ALL_UPV"_s).toDouble(), 5.0);
        QCOMPARE(rows.at(0).value(u"JICNAME"_s).toString(), u"일반센터"_s);
        // no points, no named position: still listed, points 0, position blank
        QCOMPARE(rows.at(2).value(u"ALL_IPV"_s).toDouble(), 0.0);
        QVERIFY(rows.at(2).value(u"JICNAME"_s).toString().isEmpty());
        // entryValues is keyed by member number, and entryRows turns each value into that member's
        // entry rows.
        const auto values = SettlementPrint::individual(c, f).entryValues;
        QHash<QString, QList<QVariantMap>> entries;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            entries.insert(it.key(), SettlementPrint::entryRows(it.value()));
        QCOMPARE(entries.value(u"20001"_s).size(), 2); // no "X", not the other period
        QCOMPARE(entries.value(u"20001"_s).at(0).value(u"SH_GUBUN"_s).toString(), u"1001"_s);
        QCOMPARE(entries.value(u"20001"_s).at(0).value(u"D_NAME_H"_s).toString(), u"박하늘"_s);
        QCOMPARE(entries.value(u"20004"_s).size(), 1);
        // 20002 never appears as SH_SNO in this period, so it gets no key at all.
        QVERIFY(!entries.contains(u"20002"_s));
        // read as the printout reads them: the same rows and entries
        const SettlementPrint::Individual all = SettlementPrint::individual(c, f);
        // individual() must return the same rows as individualRows, compared column by column
        // below.
        QCOMPARE(all.rows.size(), 4);
        for (int i = 0; i < 4; ++i)
            for (const char *col : {"P_DNO", "D_NAME_H", "JICNAME", "MS_BS1", "MS_PAY", "D_CENAME"})
                QCOMPARE(all.rows.at(i).value(QString::fromUtf8(col)).toString(), rows.at(i).value(QString::fromUtf8(col)).toString());
        QCOMPARE(all.rows.at(0).value(u"ALL_IPV"_s).toDouble(), 10.0);
        // Setting a member narrows the entries to that member alone.
        f.member = u"20004"_s;
        QCOMPARE(SettlementPrint::individual(c, f).entryValues.keys(), QStringList{u"20004"_s});
    }

    void exportHeaders()
    {
        Filter f;
        f.period = u"20100301"_s;
        const Statement st = SettlementPrint::exportItems(f);
        const QVariantMap r = c.rows(st.sql, st.params).value(0);
        // Export headers come from the commission item names, so MS_BS1 appears as 예비수수료 and
        // MS_BS5 as 위촉지원금.
        for (const char *h : {"회원No", "회원명", "예비수수료", "위촉지원금", "정산합계", "세액합계", "실지급액", "은행코드", "센터명"})
            QVERIFY2(r.contains(QString::fromUtf8(h).toUpper()), h);
    }

    void bufferPerWorkstation()
    {
        Filter f;
        f.period = u"20100301"_s;
        f.sort = 3;
        // The two keys differ, and each fill touches only the rows stored under its own key.
        const QString a = u"10001192.168.0.10"_s, b = u"10002192.168.0.11"_s;
        inTransaction(c, [&] { SettlementPrint::fillBuffer(c, a, f); });
        f.sort = 1;
        f.center = u"0001"_s;
        inTransaction(c, [&] { SettlementPrint::fillBuffer(c, b, f); });
        // P_KEY joins period, kind and member, for example "20100301M20003". Under each key, P_SN
        // counts from 1 in the fill's sort order: bank order for a, member order within center
        // 0001 for b.
        QCOMPARE(buffered(a), (QStringList{u"1:20100301M20003"_s, u"2:20100301M20002"_s, u"3:20100301M20001"_s, u"4:20100301M20004"_s}));
        QCOMPARE(buffered(b), (QStringList{u"1:20100301M20001"_s, u"2:20100301M20003"_s, u"3:20100301M20004"_s}));
        // filled again: the workstation's old rows go first
        inTransaction(c, [&] { SettlementPrint::fillBuffer(c, b, f); });
        // The refill leaves three rows, not six, because the old rows under b are removed first.
        QCOMPARE(buffered(b).size(), 3);

        // which rows get which document, in buffer order
        const QList<QVariantMap> inv = SettlementPrint::invoiceRows(c, a);
        // Only 20001 in a's buffer gets an invoice.
        QCOMPARE(inv.size(), 1);
        QCOMPARE(inv.at(0).value(u"MS_DNO"_s).toString(), u"20001"_s);
        // The invoice's SU_JDATE1 carries su_day2, 20100331, whereas the withholding row below
        // carries the status row's SU_JDATE1, 20100410.
        QCOMPARE(inv.at(0).value(u"SU_JDATE1"_s).toString(), u"20100331"_s); // the period's last day
        QCOMPARE(inv.at(0).value(u"C_CO_NAME"_s).toString(), u"강남상사"_s);
        const QList<QVariantMap> wh = SettlementPrint::withholdingRows(c, a);
        // In buffer order these are 20002 and then 20004; 20001 and 20003 were settled with
        // MS_MINUS 0.
        QCOMPARE(wh.size(), 2); // 20003 had nothing withheld
        QCOMPARE(wh.at(0).value(u"MS_DNO"_s).toString(), u"20002"_s);
        QCOMPARE(wh.at(0).value(u"D_NAME_H"_s).toString(), QString()); // the center's head is no member: blank
        QCOMPARE(wh.at(1).value(u"D_NAME_H"_s).toString(), u"김가람"_s);  // the earner: the head of center 0001
        QCOMPARE(wh.at(1).value(u"D_ADDR"_s).toString(), u"서울 강남구 1길 2"_s);
        QCOMPARE(wh.at(1).value(u"SU_JDATE1"_s).toString(), u"20100410"_s);
        // b's buffer holds 20001 too, so it also yields one invoice row.
        QCOMPARE(SettlementPrint::invoiceRows(c, b).size(), 1);

        inTransaction(c, [&] { SettlementPrint::clearBuffer(c, a); });
        QCOMPARE(buffered(a), QStringList{});
        // Clearing a leaves b's three rows in place.
        QCOMPARE(buffered(b).size(), 3);
        // b is cleared so the next slots start with an empty buffer.
        inTransaction(c, [&] { SettlementPrint::clearBuffer(c, b); });
    }

    void bufferWholeOrNothing()
    {
        Filter f;
        f.period = u"20100301"_s;
        const QString key = u"10001192.168.0.10"_s;
        inTransaction(c, [&] { SettlementPrint::fillBuffer(c, key, f); });
        {
            // Fails the insert of the third row, after the old rows were removed and two new rows
            // went in.
            FaultTrigger fault(c, u"INSERT"_s, u"PRN_BUFFER"_s, u"NEW.P_SN = 3"_s);
            QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] { SettlementPrint::fillBuffer(c, key, f); }));
        }
        // Four rows remain because the removal and both inserts roll back together with the failed
        // fill.
        QCOMPARE(buffered(key).size(), 4); // the earlier fill, untouched
        inTransaction(c, [&] { SettlementPrint::clearBuffer(c, key); });
    }

    // The server connection dropped while the buffer is filled: the earlier
    // rows stand, none of the new ones.
    void connectionLostMidFill()
    {
        // Killing the backend is possible only on a server engine, so the file-based engine skips
        // this slot.
        if (!c.dialect().isPostgres())
            QSKIP("a server connection only");
        Filter f;
        f.period = u"20100301"_s;
        const QString key = u"10001192.168.0.10"_s;
        inTransaction(c, [&] { SettlementPrint::fillBuffer(c, key, f); });
        ownerDdl(c, u"CREATE OR REPLACE FUNCTION DROP_ME() RETURNS trigger AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                    "RETURN NULL; END $$ LANGUAGE plpgsql"_s);
        // A BEFORE INSERT statement trigger fires before the fill's first buffer row is written,
        // ending the session at that point.
        ownerDdl(c, u"CREATE TRIGGER DROPPED BEFORE INSERT ON PRN_BUFFER FOR EACH STATEMENT EXECUTE FUNCTION DROP_ME()"_s);
        f.sort = 3;
        QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(c, [&] { SettlementPrint::fillBuffer(c, key, f); }));
        ownerDdl(c, u"DROP TRIGGER DROPPED ON PRN_BUFFER"_s);
        // The rows are still in member order, from the first fill. The failed fill used bank
        // order, so none of its rows landed.
        QCOMPARE(buffered(key), (QStringList{u"1:20100301M20001"_s, u"2:20100301M20002"_s, u"3:20100301M20003"_s, u"4:20100301M20004"_s}));
        inTransaction(c, [&] { SettlementPrint::clearBuffer(c, key); });
    }

    void companyMissing()
    {
        // With no MY_COM row, company() returns an empty map.
        QVERIFY(SettlementPrint::company(c).isEmpty());
        c.exec(u"INSERT INTO MY_COM (MC_CODE, MC_NAMEF, MC_ADDR1) VALUES ('0000', '(주)누리', '서울')"_s);
        // The address parts are joined with a space even when only MC_ADDR1 is set, hence "서울 "
        // with a trailing space.
        QCOMPARE(SettlementPrint::company(c).value(u"MC_ADDR"_s).toString(), u"서울 "_s);
        // The row is removed so the table is empty again for any later run in the same database.
        c.exec(u"DELETE FROM MY_COM"_s);
    }

    void invoiceAmounts_data()
    {
        QTest::addColumn<double>("pay");
        QTest::addColumn<qint64>("supply");
        QTest::addColumn<qint64>("vat");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<int>("blank");
        // Every row fits vat = pay / 11 truncated and supply = pay − vat. For example, 1000 / 11 =
        // 90.9 gives vat 90 and supply 910, and 10 gives vat 0 and supply 10.
        QTest::newRow("1,100,000") << 1100000.0 << qint64(1000000) << qint64(100000) << u"||||1|0|0|0|0|0|0"_s << 4;
        // The digits are right-aligned across the eleven cells with the leading cells left empty.
        // 910 fills three cells, so blank is 8.
        QTest::newRow("truncated") << 1000.0 << qint64(910) << qint64(90) << u"||||||||9|1|0"_s << 8;
        QTest::newRow("under 11") << 10.0 << qint64(10) << qint64(0) << u"|||||||||1|0"_s << 9;
        // Zero still writes one "0" cell, leaving ten blank.
        QTest::newRow("zero") << 0.0 << qint64(0) << qint64(0) << u"||||||||||0"_s << 10;
        QTest::newRow("eleven digits") << 109999999998.0 << qint64(99999999999) << qint64(9999999999) << u"9|9|9|9|9|9|9|9|9|9|9"_s << 0;
        // A twelve-digit supply fits no cells: blank is -1 and digitCells is empty.
        QTest::newRow("too wide") << 110000000000.0 << qint64(100000000000) << qint64(10000000000) << QString() << -1;
    }
    void invoiceAmounts()
    {
        QFETCH(double, pay);
        QFETCH(qint64, supply);
        QFETCH(qint64, vat);
        QFETCH(QString, cells);
        QFETCH(int, blank);
        const auto a = SettlementPrint::invoiceAmounts(pay);
        QCOMPARE(a.supply, supply);
        QCOMPARE(a.vat, vat);
        QCOMPARE(a.supply + a.vat, a.total);
        // The expected cell lists all hold eleven entries, the width of SupplyCells.
        QCOMPARE(SettlementPrint::digitCells(a.supply, SettlementPrint::SupplyCells).join(QLatin1Char('|')), cells);
        QCOMPARE(SettlementPrint::blankCells(a.supply, SettlementPrint::SupplyCells), blank);
        const QStringList wide = SettlementPrint::tooWide({{{u"MS_PAY"_s, pay}, {u"MS_NAME"_s, u"김가람"_s}, {u"MS_DNO"_s, u"20001"_s}}});
        // tooWide names each row whose supply overflows the cells, as "name(number)".
        QCOMPARE(wide, blank < 0 ? QStringList{u"김가람(20001)"_s} : QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestPrintLogic)
#include "tst_printlogic.moc"

