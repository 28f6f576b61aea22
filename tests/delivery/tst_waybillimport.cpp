// 송장일괄등록 without widgets, on both engines: a parcel company's sheet
// written by another spreadsheet program (.xlsx, .xls, .csv) read into rows
// with its time column shown as "HH:NN" and numbers keeping every digit; the
// company's layout stored and read again; every row checked before anything
// is written (short or malformed 출고No, a line that is not the center's, an
// empty, long or non-CP949 number, a box registered already or repeated),
// ignored and empty rows skipped; the boxes written.
#include "delivery/waybillimport.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QString kDoc = u"H2611309001"_s;
} // namespace

class TestWaybillImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
        DemoData::load(c, QDate(2026, 12, 12));
        // head office's release to center 0001 of three lines, one to 0002
        for (const auto &[no, center] : {std::pair{kDoc, "0001"}, std::pair{u"H2611309002"_s, "0002"}}) {
            c.exec(u"INSERT INTO TORDERH (E_ONO, E_DATE, E_GUBUN, E_OUT_YN, E_STOCK, E_CENTER) VALUES (:O, '20261130', '02', 'Y', '1000', :C)"_s,
                   {{u":O"_s, no}, {u":C"_s, QString::fromUtf8(center)}});
            for (int k = 1; k <= 3; ++k)
                c.exec(u"INSERT INTO TORDERD (E_ONO, E_SERIALNO, E_ONOSN, E_CHAR, E_GCODE, E_QTY) VALUES (:O, :N, :K, '1', '10001', 1)"_s,
                       {{u":O"_s, no}, {u":N"_s, k}, {u":K"_s, no + u"00%1"_s.arg(k)}});
        }
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }
    void init() { c.exec(u"DELETE FROM DELIVERY_NO WHERE T_ONOSN LIKE 'H26113090%'"_s); }

    void sheetsOfOtherPrograms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << u"waybills-0002.xlsx"_s;
        QTest::newRow("xls") << u"waybills-0002.xls"_s;
        QTest::newRow("csv") << u"waybills-0002.csv"_s;
    }
    void sheetsOfOtherPrograms()
    {
        QFETCH(QString, file);
        const Sheet sheet = SheetReader::read(QString::fromUtf8(NURI_FIXTURES "/") + file);
        const QList<QStringList> rows = WaybillImport::rowsOf(sheet, u"0002"_s, 2);
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(0).value(4), u"배송시간"_s); // above the first data row: as it is
        QCOMPARE(rows.at(1).value(0), u"#H2611309001001-001"_s);
        QCOMPARE(rows.at(1).value(1), u"612345678901"_s);
        if (file.endsWith(u".csv"_s)) {
            QCOMPARE(rows.at(1).value(4), u"08:30"_s);
        } else {
            // a number in the time column: its day fraction as hours and minutes
            QCOMPARE(rows.at(1).value(4), u"08:30"_s);
            QCOMPARE(rows.at(2).value(4), u"12:00"_s);
            QCOMPARE(rows.at(3).value(4), u"23:59"_s);
        }
        QCOMPARE(rows.at(5).value(4), u"오후"_s);
        QCOMPARE(rows.at(2).value(3), u"깨짐 주의"_s);

        // checked whole: the empty row skipped, the ignored one left out
        const WaybillImport::Layout l{2, 1, 2, false};
        WaybillImport::Checked all = WaybillImport::check(c, rows, l, {}, u"0001"_s);
        QCOMPARE(all.refusals.size(), 0);
        QCOMPARE(all.entries.size(), 4);
        const WaybillImport::Checked some = WaybillImport::check(c, rows, l, {3}, u"0001"_s);
        QCOMPARE(some.entries.size(), 3);
        inTransaction(c, [&] { WaybillImport::write(c, u"0002"_s, some.entries); });
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN LIKE 'H26113090%'"_s).toInt(), 3);
        QCOMPARE(c.scalar(u"SELECT T_DELINO FROM DELIVERY_NO WHERE T_ONOSN = :K AND T_BOXSU = 1"_s, {{u":K"_s, kDoc + u"002"_s}}).toString(),
                 u"612345678903"_s);
        // the same sheet again: every box is there already
        all = WaybillImport::check(c, rows, l, {}, u"0001"_s);
        QCOMPARE(all.refusals.size(), 3);
        QCOMPARE(all.entries.size(), 1);
    }

    void everyRowChecked()
    {
        c.exec(u"INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) VALUES (:K, 5, '0001', '1')"_s, {{u":K"_s, kDoc + u"003"_s}});
        const QList<QStringList> rows{
            {u"출고No"_s, u"송장번호"_s},
            {u"#H2611309001001-001"_s, u"1001"_s},                 // 2 fine
            {u"#H2611309001001"_s, u"1002"_s},                     // 3 short
            {u"#H2611309001001-0a1"_s, u"1003"_s},                 // 4 box not digits
            {u"#H2611309001001-000"_s, u"1004"_s},                 // 5 box 000
            {u"#H2611309009001-001"_s, u"1005"_s},                 // 6 no such line
            {u"#H2611309002001-001"_s, u"1006"_s},                 // 7 another center's line
            {u"#H2611309001002-001"_s, QString()},                 // 8 no number
            {u"#H2611309001002-002"_s, QString(21, QLatin1Char('9'))}, // 9 too long
            {u"#H2611309001002-003"_s, u"😀"_s},                   // 10 not CP949
            {u"#H2611309001003-005"_s, u"1010"_s},                 // 11 registered
            {u"#H2611309001001-001"_s, u"1011"_s},                 // 12 repeated
            {QString(), QString()},                                // 13 empty: skipped
            {u"' OR 1=1 --------"_s, u"1013"_s},                   // 14 hostile, refused as a line
        };
        const WaybillImport::Checked r = WaybillImport::check(c, rows, {2, 1, 2, false}, {}, u"0001"_s);
        QCOMPARE(r.entries.size(), 1);
        QList<int> refused;
        for (const WaybillImport::Refusal &x : r.refusals)
            refused << x.sheetRow;
        QCOMPARE(refused, (QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}));
        const QString report = WaybillImport::report(r.refusals);
        QVERIFY(report.contains(u"6행 [#H2611309009001-001]"_s));
        QVERIFY(report.contains(u"12행"_s));
        // head office imports for every center
        QVERIFY(WaybillImport::check(c, {{u"h"_s}, {u"#H2611309002001-001"_s, u"9"_s}}, {2, 1, 2, false}, {}, QString()).refusals.isEmpty());
    }

    void layouts()
    {
        // the demo's stored layout of 0001; none for 0002 until stored
        const WaybillImport::Layout stored = WaybillImport::layout(c, u"0001"_s);
        QVERIFY(stored.stored);
        QCOMPARE(stored.firstRow, 2);
        QCOMPARE(stored.lineColumn, 3);
        QCOMPARE(stored.numberColumn, 7);
        WaybillImport::Layout fresh = WaybillImport::layout(c, u"0002"_s);
        QVERIFY(!fresh.stored);
        QCOMPARE(fresh.lineColumn, 1);
        QCOMPARE(fresh.numberColumn, 2);
        fresh.firstRow = 3;
        fresh.numberColumn = 4;
        QCOMPARE(WaybillImport::storeLayout(c, u"0002"_s, fresh), QString());
        const WaybillImport::Layout again = WaybillImport::layout(c, u"0002"_s);
        QVERIFY(again.stored);
        QCOMPARE(again.firstRow, 3);
        QCOMPARE(again.numberColumn, 4);
        bool found = false;
        for (const WaybillImport::Carrier &k : WaybillImport::carriers(c))
            if (k.code == u"0002"_s) {
                found = true;
                QCOMPARE(k.firstRow, 3);
            }
        QVERIFY(found);
        c.exec(u"DELETE FROM EXCEL_FORM WHERE E_NAME = '0002'"_s);
    }

    void timesToTheSecond_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("08:30 short of a hair") << 0.35416666666666 << u"08:30"_s;
        QTest::newRow("noon") << 0.5 << u"12:00"_s;
        QTest::newRow("a date with a time") << 46000.75 << u"18:00"_s;
        QTest::newRow("last second") << 0.99999 << u"23:59"_s;
        QTest::newRow("midnight again") << 0.9999999 << u"00:00"_s;
    }
    void timesToTheSecond()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        SheetCell cell;
        cell.isNumber = true;
        cell.number = value;
        cell.text = QString::number(value);
        QCOMPARE(WaybillImport::timeText(cell), text);
    }

    // An .xls time or date-and-time cell comes from its library as text
    // with seconds; the time column shows hours and minutes as from .xlsx.
    void xlsTimeCells_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("text");
        QTest::newRow("time") << u"08:30:00"_s << u"08:30"_s;
        QTest::newRow("time to the second") << u"23:59:59"_s << u"23:59"_s;
        QTest::newRow("date and time") << u"2026-01-05 18:05:00"_s << u"18:05"_s;
        QTest::newRow("a date alone") << u"2026-01-05"_s << u"00:00"_s;
        QTest::newRow("no time at all") << u"오후"_s << u"오후"_s;
    }
    void xlsTimeCells()
    {
        QFETCH(QString, library);
        QFETCH(QString, text);
        const SheetCell cell = SheetReader::dateTimeCell(library);
        QCOMPARE(cell.text, library);
        QCOMPARE(WaybillImport::timeText(cell), text);
    }
};

QTEST_GUILESS_MAIN(TestWaybillImport)
#include "tst_waybillimport.moc"

