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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
const QString kDoc = s("H2611309001");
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
        for (const auto &[no, center] : {std::pair{kDoc, "0001"}, std::pair{s("H2611309002"), "0002"}}) {
            c.exec(s("INSERT INTO TORDERH (E_ONO, E_DATE, E_GUBUN, E_OUT_YN, E_STOCK, E_CENTER) VALUES (:O, '20261130', '02', 'Y', '1000', :C)"),
                   {{s(":O"), no}, {s(":C"), s(center)}});
            for (int k = 1; k <= 3; ++k)
                c.exec(s("INSERT INTO TORDERD (E_ONO, E_SERIALNO, E_ONOSN, E_CHAR, E_GCODE, E_QTY) VALUES (:O, :N, :K, '1', '10001', 1)"),
                       {{s(":O"), no}, {s(":N"), k}, {s(":K"), no + s("00%1").arg(k)}});
        }
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }
    void init() { c.exec(s("DELETE FROM DELIVERY_NO WHERE T_ONOSN LIKE 'H26113090%'")); }

    void sheetsOfOtherPrograms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << s("waybills-0002.xlsx");
        QTest::newRow("xls") << s("waybills-0002.xls");
        QTest::newRow("csv") << s("waybills-0002.csv");
    }
    void sheetsOfOtherPrograms()
    {
        QFETCH(QString, file);
        const Sheet sheet = SheetReader::read(s(NURI_FIXTURES "/") + file);
        const QList<QStringList> rows = WaybillImport::rowsOf(sheet, s("0002"), 2);
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(0).value(4), s("배송시간")); // above the first data row: as it is
        QCOMPARE(rows.at(1).value(0), s("#H2611309001001-001"));
        QCOMPARE(rows.at(1).value(1), s("612345678901"));
        if (file.endsWith(s(".csv"))) {
            QCOMPARE(rows.at(1).value(4), s("08:30"));
        } else {
            // a number in the time column: its day fraction as hours and minutes
            QCOMPARE(rows.at(1).value(4), s("08:30"));
            QCOMPARE(rows.at(2).value(4), s("12:00"));
            QCOMPARE(rows.at(3).value(4), s("23:59"));
        }
        QCOMPARE(rows.at(5).value(4), s("오후"));
        QCOMPARE(rows.at(2).value(3), s("깨짐 주의"));

        // checked whole: the empty row skipped, the ignored one left out
        const WaybillImport::Layout l{2, 1, 2, false};
        WaybillImport::Checked all = WaybillImport::check(c, rows, l, {}, s("0001"));
        QCOMPARE(all.refusals.size(), 0);
        QCOMPARE(all.entries.size(), 4);
        const WaybillImport::Checked some = WaybillImport::check(c, rows, l, {3}, s("0001"));
        QCOMPARE(some.entries.size(), 3);
        inTransaction(c, [&] { WaybillImport::write(c, s("0002"), some.entries); });
        QCOMPARE(c.scalar(s("SELECT COUNT(*) FROM DELIVERY_NO WHERE T_ONOSN LIKE 'H26113090%'")).toInt(), 3);
        QCOMPARE(c.scalar(s("SELECT T_DELINO FROM DELIVERY_NO WHERE T_ONOSN = :K AND T_BOXSU = 1"), {{s(":K"), kDoc + s("002")}}).toString(),
                 s("612345678903"));
        // the same sheet again: every box is there already
        all = WaybillImport::check(c, rows, l, {}, s("0001"));
        QCOMPARE(all.refusals.size(), 3);
        QCOMPARE(all.entries.size(), 1);
    }

    void everyRowChecked()
    {
        c.exec(s("INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) VALUES (:K, 5, '0001', '1')"), {{s(":K"), kDoc + s("003")}});
        const QList<QStringList> rows{
            {s("출고No"), s("송장번호")},
            {s("#H2611309001001-001"), s("1001")},                 // 2 fine
            {s("#H2611309001001"), s("1002")},                     // 3 short
            {s("#H2611309001001-0a1"), s("1003")},                 // 4 box not digits
            {s("#H2611309001001-000"), s("1004")},                 // 5 box 000
            {s("#H2611309009001-001"), s("1005")},                 // 6 no such line
            {s("#H2611309002001-001"), s("1006")},                 // 7 another center's line
            {s("#H2611309001002-001"), QString()},                 // 8 no number
            {s("#H2611309001002-002"), QString(21, QLatin1Char('9'))}, // 9 too long
            {s("#H2611309001002-003"), s("😀")},                   // 10 not CP949
            {s("#H2611309001003-005"), s("1010")},                 // 11 registered
            {s("#H2611309001001-001"), s("1011")},                 // 12 repeated
            {QString(), QString()},                                // 13 empty: skipped
            {s("' OR 1=1 --------"), s("1013")},                   // 14 hostile, refused as a line
        };
        const WaybillImport::Checked r = WaybillImport::check(c, rows, {2, 1, 2, false}, {}, s("0001"));
        QCOMPARE(r.entries.size(), 1);
        QList<int> refused;
        for (const WaybillImport::Refusal &x : r.refusals)
            refused << x.sheetRow;
        QCOMPARE(refused, (QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}));
        const QString report = WaybillImport::report(r.refusals);
        QVERIFY(report.contains(s("6행 [#H2611309009001-001]")));
        QVERIFY(report.contains(s("12행")));
        // head office imports for every center
        QVERIFY(WaybillImport::check(c, {{s("h")}, {s("#H2611309002001-001"), s("9")}}, {2, 1, 2, false}, {}, QString()).refusals.isEmpty());
    }

    void layouts()
    {
        // the demo's stored layout of 0001; none for 0002 until stored
        const WaybillImport::Layout stored = WaybillImport::layout(c, s("0001"));
        QVERIFY(stored.stored);
        QCOMPARE(stored.firstRow, 2);
        QCOMPARE(stored.lineColumn, 3);
        QCOMPARE(stored.numberColumn, 7);
        WaybillImport::Layout fresh = WaybillImport::layout(c, s("0002"));
        QVERIFY(!fresh.stored);
        QCOMPARE(fresh.lineColumn, 1);
        QCOMPARE(fresh.numberColumn, 2);
        fresh.firstRow = 3;
        fresh.numberColumn = 4;
        QCOMPARE(WaybillImport::storeLayout(c, s("0002"), fresh), QString());
        const WaybillImport::Layout again = WaybillImport::layout(c, s("0002"));
        QVERIFY(again.stored);
        QCOMPARE(again.firstRow, 3);
        QCOMPARE(again.numberColumn, 4);
        bool found = false;
        for (const WaybillImport::Carrier &k : WaybillImport::carriers(c))
            if (k.code == s("0002")) {
                found = true;
                QCOMPARE(k.firstRow, 3);
            }
        QVERIFY(found);
        c.exec(s("DELETE FROM EXCEL_FORM WHERE E_NAME = '0002'"));
    }

    void timesToTheSecond_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("08:30 short of a hair") << 0.35416666666666 << s("08:30");
        QTest::newRow("noon") << 0.5 << s("12:00");
        QTest::newRow("a date with a time") << 46000.75 << s("18:00");
        QTest::newRow("last second") << 0.99999 << s("23:59");
        QTest::newRow("midnight again") << 0.9999999 << s("00:00");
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
};

QTEST_GUILESS_MAIN(TestWaybillImport)
#include "tst_waybillimport.moc"
