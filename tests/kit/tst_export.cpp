// Exports written with libxlsxwriter and read back with the sheet reader.
#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "kit/showmsg.h"
#include "kit/msgbox.h"
#include "core/querymodel.h"
#include "kit/screen.h"
#include "core/sheetreader.h"
#include "testdb.h"

#include <QPushButton>
#include <QtTest>
#include <minizip/unzip.h>

namespace {

// Returns one entry of the zip at `file`, read whole, or empty when the file cannot be opened or
// has no such entry.
QByteArray zipEntry(const QString &file, const char *name)
{
    unzFile z = unzOpen64(QFile::encodeName(file).constData());
    if (!z)
        return {};
    QByteArray out;
    if (unzLocateFile(z, name, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
        char buf[65536];
        int n;
        // Reads in 64 KiB chunks until the read returns 0 at the end or a negative value on error.
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            out.append(buf, n);
        // The current file is closed only when it was opened; the archive is closed in every case
        // after a successful open.
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return out;
}

// A list screen whose search reads table E filtered by `where`; buttonConvention switches `where`
// to give empty or full results.
class ExportScreen : public ListScreen
{
public:
    ExportScreen() : ListScreen(QStringLiteral("FRMTEST01"), QStringLiteral("회원 목록")) {}
    QString where = QStringLiteral("1 = 1");

protected:
    Statement buildSearch() override
    {
        // `where` is pasted into the SQL text as it stands.
        return {QStringLiteral("SELECT CODE, NAME, AMT, DT, NOTE FROM E WHERE ") + where + QStringLiteral(" ORDER BY CODE"), {}};
    }
};

} // namespace

class TestExport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Export folder for the tests; failuresAreToldAndNothingIsLost sets the folder elsewhere for
    // one export and then back.
    QTemporaryDir out;
    QList<MsgBox::Message> messages;
    // Every file the opener was asked to open, in order; tests read the newest back from here.
    QStringList opened;

    // Five columns with a footer text, a count and a sum; NOTE is hidden, so exports should drop
    // it.
    QList<GridColumn> columns()
    {
        return {GridColumn::text(QStringLiteral("코드"), QStringLiteral("CODE")).footerText(QStringLiteral("합계")),
                GridColumn::text(QStringLiteral("이름"), QStringLiteral("NAME")).footerCount(),
                GridColumn::text(QStringLiteral("비고"), QStringLiteral("NOTE")).hidden(),
                GridColumn::number(QStringLiteral("금액"), QStringLiteral("AMT")).footerSum(),
                GridColumn::date(QStringLiteral("등록일"), QStringLiteral("DT"))};
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        Connection c = db->open(QStringLiteral("Database1"));
        // The AMT type comes from the connection's dialect; the rows cover leading zeros, quotes
        // and markup characters, a fractional amount, an empty date and a NULL note.
        ownerDdl(c, QStringLiteral("CREATE TABLE E (CODE VARCHAR(10), NAME VARCHAR(40), AMT %1, DT VARCHAR(8), NOTE VARCHAR(20))")
                      .arg(c.dialect().floatType()));
        c.exec(QStringLiteral("INSERT INTO E VALUES ('00123', '홍길동', 1234567, '20261212', 'x'), "
                              "('00124', 'Kim \"Q\" <a&b>', -50, '', 'y'), ('01000', '이순신', 0.5, '20260101', NULL)"));
        Db::setMain(c);
        AppContext().LoginMode = QStringLiteral("1");
        // Files go to the temp folder. The opener records each path and returns true, so an export
        // counts as opened; the sink records each message and answers Ok.
        Exporter::setExportFolder(out.path());
        Exporter::setOpener([this](const QString &f) { opened << f; return true; });
        MsgBox::setSink([this](const MsgBox::Message &m) {
            messages << m;
            return QMessageBox::Ok;
        });
    }
    void cleanupTestCase()
    {
        MsgBox::setSink({});
        Db::main().close();
        db.reset();
    }
    // Each test starts with no recorded messages or opened files.
    void init()
    {
        messages.clear();
        opened.clear();
    }

    void gridExportReadsBack()
    {
        DataGrid g;
        g.setColumns(columns());
        LazyQueryModel m;
        m.setBatchSize(1); // the export reads every row, not only those in the grid
        g.setQueryModel(&m);
        m.setQuery(Db::main(), QStringLiteral("SELECT CODE, NAME, AMT, DT, NOTE FROM E ORDER BY CODE"));
        // The footer is refreshed before export so its count and sum are filled in.
        g.refreshFooter();
        QVERIFY(Exporter::ExportGridToExcel(&g, QStringLiteral("엑셀로 변환 중..."), QStringLiteral("회원 목록")));
        QVERIFY(messages.isEmpty());
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFileInfo(opened.first()).fileName().startsWith(QStringLiteral("회원_목록_")));
        const Sheet s = SheetReader::read(opened.first());
        QCOMPARE(s.rows.size(), 5); // header, 3 rows, footer
        // The hidden NOTE column is omitted, so AMT moves to column 3.
        QCOMPARE(s.columnCount(), 4); // the hidden column left out without a gap
        QCOMPARE(QStringList({s.text(1, 1), s.text(1, 2), s.text(1, 3), s.text(1, 4)}),
                 (QStringList{QStringLiteral("코드"), QStringLiteral("이름"), QStringLiteral("금액"), QStringLiteral("등록일")}));
        QCOMPARE(s.text(2, 1), QStringLiteral("00123")); // leading zeros kept
        QVERIFY(!s.cell(2, 1)->isNumber);
        QVERIFY(s.cell(2, 3)->isNumber);
        QCOMPARE(s.cell(2, 3)->number, 1234567.0);
        QCOMPARE(s.cell(3, 3)->number, -50.0);
        QCOMPARE(s.text(3, 2), QStringLiteral("Kim \"Q\" <a&b>"));
        QCOMPARE(s.text(2, 4), QStringLiteral("20261212"));
        QCOMPARE(s.text(5, 1), QStringLiteral("합계"));
        QCOMPARE(s.text(5, 2), QStringLiteral("3 건"));
        // The footer sum is 1234567 - 50 + 0.5 = 1234517.5, written as "1,234,518".
        QCOMPARE(s.text(5, 3), QStringLiteral("1,234,518"));
        const QByteArray styles = zipEntry(opened.first(), "xl/styles.xml");
        QVERIFY(styles.contains("formatCode=\"#,##0\""));
        // Text columns carry the text format, either as built-in id 49 or as "@".
        QVERIFY(styles.contains("numFmtId=\"49\"") || styles.contains("formatCode=\"@\"")); // text columns
        QVERIFY(zipEntry(opened.first(), "xl/worksheets/sheet1.xml").contains("<cols>"));
    }

    void unboundExportUsesPlainThousands()
    {
        DataGrid g;
        g.setColumns({GridColumn::text(QStringLiteral("상품"), QStringLiteral("G")),
                      GridColumn::number(QStringLiteral("단가"), QStringLiteral("P"), 80, QStringLiteral("#,##0.00"))});
        g.addRow({QStringLiteral("0001"), 1500.25});
        // An empty notice text is passed for this export.
        QVERIFY(Exporter::ExportUnboundViewToExcel(&g, QString(), QStringLiteral("판매")));
        const Sheet s = SheetReader::read(opened.last());
        QCOMPARE(s.text(2, 1), QStringLiteral("0001"));
        QCOMPARE(s.cell(2, 2)->number, 1500.25);
        // The column's own "#,##0.00" format is not written; the exported value keeps its
        // decimals, as shown above.
        QVERIFY(!zipEntry(opened.last(), "xl/styles.xml").contains("#,##0.00"));
    }

    void queryExportKeepsAliasesAsWritten()
    {
        QVERIFY(Exporter::ExportQueryToExcel(Db::main(), QStringLiteral("SELECT CODE AS MemberNo, COUNT(*) CNT FROM E GROUP BY CODE ORDER BY CODE"),
                                             {}, QString(), QStringLiteral("정산")));
        Sheet s = SheetReader::read(opened.last());
        QCOMPARE(s.text(1, 1), QStringLiteral("MemberNo"));
        QCOMPARE(s.text(1, 2), QStringLiteral("CNT"));
        // A header row and one row per distinct CODE, of which there are 3.
        QCOMPARE(s.rows.size(), 4);
        QVERIFY(Exporter::ExportQueryToExcel(Db::main(), QStringLiteral("SELECT CODE FROM E WHERE 1 = 0"), {}, QString(), QStringLiteral("정산")));
        s = SheetReader::read(opened.last());
        QCOMPARE(s.rows.size(), 1); // the header alone
    }

    // A query's floating-point columns keep their decimals, the gauge runs to
    // the end, and the working notice is gone before any message.
    void queryExportFormatsDecimalsAndMovesTheGauge()
    {
        QVERIFY(Exporter::ExportQueryToExcel(Db::main(), QStringLiteral("SELECT CODE, AMT FROM E ORDER BY CODE"), {},
                                             QStringLiteral("엑셀로 변환 중..."), QStringLiteral("정산")));
        QVERIFY(zipEntry(opened.last(), "xl/styles.xml").contains("#,##0.00"));
        // After the export the gauge stands at 100% and the working notice is hidden.
        QCOMPARE(FormShowMsg::instance()->percent(), 100);
        QVERIFY(!FormShowMsg::instance()->isVisible());

        // nothing opens the finished file: the one message of the export
        // tells where it is, once the working notice is gone
        Exporter::setOpener([](const QString &) { return false; });
        // beginExport runs before the export, whose result doneMessage() and lastFile() report
        // afterwards.
        Exporter::beginExport();
        QVERIFY(Exporter::ExportQueryToExcel(Db::main(), QStringLiteral("SELECT CODE, AMT FROM E"), {}, QStringLiteral("엑셀로 변환 중..."),
                                             QStringLiteral("정산")));
        // The recording opener is put back before the checks, so a failed check does not leave the
        // refusing one in place.
        Exporter::setOpener([this](const QString &f) { opened << f; return true; });
        QCOMPARE(messages.size(), 0);
        QVERIFY(!FormShowMsg::instance()->isVisible());
        QVERIFY(Exporter::doneMessage().endsWith(Exporter::lastFile()));
    }

    void bandedHeadersAreMerged()
    {
        DataGrid g;
        g.setColumns({GridColumn::text(QStringLiteral("상품"), QStringLiteral("G")),
                      GridColumn::number(QStringLiteral("양품"), QStringLiteral("A")),
                      GridColumn::number(QStringLiteral("불량"), QStringLiteral("B"))});
        g.addRow({QStringLiteral("0001"), 3, 1});
        // The band 재고 spans columns 1 to 2, so row 1 holds the band over B1:C1 and row 2 holds the
        // column headers.
        QVERIFY(Exporter::ExportWholeGridToExcel(&g, {{QStringLiteral("재고"), 1, 2}}, QStringLiteral("센터재고")));
        const Sheet s = SheetReader::read(opened.last());
        QCOMPARE(s.text(1, 2), QStringLiteral("재고"));
        QCOMPARE(s.text(2, 3), QStringLiteral("불량"));
        QVERIFY(zipEntry(opened.last(), "xl/worksheets/sheet1.xml").contains("<mergeCell ref=\"B1:C1\""));
    }

    // Three button presses: before any search, after an empty search, and after a search with
    // rows; only the last writes a file.
    void buttonConvention()
    {
        ExportScreen w;
        w.grid()->setColumns(columns());
        auto *button = new QPushButton(&w);
        w.show();
        Exporter::runExportButton(&w, w.grid(), button);
        QCOMPARE(messages.last().text, QStringLiteral("변환할 자료가 없습니다.")); // never searched
        w.where = QStringLiteral("1 = 0");
        w.search();
        Exporter::runExportButton(&w, w.grid(), button);
        QCOMPARE(messages.last().text, QStringLiteral("변환할 자료가 없습니다.")); // open but empty
        QVERIFY(opened.isEmpty());
        w.where = QStringLiteral("1 = 1");
        w.search();
        Exporter::runExportButton(&w, w.grid(), button);
        QCOMPARE(messages.last().text, QStringLiteral("엑셀로 변환되었습니다."));
        // The button is enabled again after the export.
        QVERIFY(button->isEnabled());
        QCOMPARE(opened.size(), 1);
        // nothing can open the file: still one message, saying where it is
        Exporter::setOpener([](const QString &) { return false; });
        messages.clear();
        Exporter::runExportButton(&w, w.grid(), button);
        Exporter::setOpener([this](const QString &f) { opened << f; return true; });
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().text.startsWith(QStringLiteral("엑셀로 변환되었습니다.\r\n")));
        QVERIFY(messages.first().text.endsWith(Exporter::lastFile()));
    }

    void failuresAreToldAndNothingIsLost()
    {
        DataGrid g;
        g.setColumns(columns());
        // Without a query model the export fails and says no search was made.
        QVERIFY(!Exporter::ExportGridToExcel(&g, QString(), QStringLiteral("회원")));
        QCOMPARE(messages.last().text, QStringLiteral("조회를 하지 않았습니다."));

        LazyQueryModel m;
        g.setQueryModel(&m);
        m.setQuery(Db::main(), QStringLiteral("SELECT CODE, NAME, AMT, DT, NOTE FROM E"));
        // A plain file named where a folder is needed, so the export folder below it cannot be
        // made; the failure message names that path.
        QFile blocker(out.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Exporter::setExportFolder(out.filePath(QStringLiteral("not-a-folder/sub")));
        QVERIFY(!Exporter::ExportGridToExcel(&g, QString(), QStringLiteral("회원")));
        QVERIFY(messages.last().text.contains(QStringLiteral("not-a-folder")));
        // The usable folder is restored before the next export.
        Exporter::setExportFolder(out.path());

        Exporter::setOpener([](const QString &) { return false; });
        Exporter::beginExport();
        // When nothing opens the file, the export still succeeds and the file stays on disk.
        QVERIFY(Exporter::ExportGridToExcel(&g, QString(), QStringLiteral("회원")));
        QVERIFY(Exporter::doneMessage().contains(Exporter::lastFile()));
        QVERIFY(QFileInfo::exists(Exporter::lastFile()));
        Exporter::setOpener([this](const QString &f) { opened << f; return true; });
    }
};

class TestSheetReader : public QObject
{
    Q_OBJECT
private slots:
    void xlsFixture()
    {
        // Reads fixtures from NURI_FIXTURES: an xls file and CSV files in two encodings.
        const Sheet s = SheetReader::read(QStringLiteral(NURI_FIXTURES "/waybills.xls"));
        QCOMPARE(s.text(1, 1), QStringLiteral("출고No"));
        QCOMPARE(s.text(2, 1), QStringLiteral("H2612010001001"));
        QVERIFY(s.cell(2, 2)->isNumber);
        // A numeric cell still reads back as its full digit text.
        QCOMPARE(s.text(2, 2), QStringLiteral("612345678901"));
        QCOMPARE(s.text(3, 2), QStringLiteral("00012345"));
        QCOMPARE(s.cell(2, 3)->number, 0.5); // 12:00 as a day fraction
        QCOMPARE(s.text(3, 4), QStringLiteral("김철수"));
    }

    void csvFixtures()
    {
        Sheet s = SheetReader::read(QStringLiteral(NURI_FIXTURES "/waybills-utf8.csv"));
        QCOMPARE(s.text(1, 1), QStringLiteral("출고No"));
        QCOMPARE(s.text(2, 3), QStringLiteral("쉼표, 포함"));
        QCOMPARE(s.text(3, 3), QStringLiteral("따옴표 \"안\""));
        QCOMPARE(s.text(3, 2), QStringLiteral("00012345"));
        QVERIFY(s.cell(2, 2)->isNumber);
        s = SheetReader::read(QStringLiteral(NURI_FIXTURES "/waybills-cp949.csv"));
        QCOMPARE(s.text(1, 1), QStringLiteral("출고No"));
        QCOMPARE(s.text(2, 2), QStringLiteral("612345678901"));
    }

    void damagedFilesGiveAClearError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("xlsx not a zip") << QStringLiteral("broken.xlsx") << QByteArray("this is not a zip file at all");
        QTest::newRow("xls garbage") << QStringLiteral("broken.xls") << QByteArray(4096, '\x07');
        // Only the zip signature bytes, so the archive is cut short.
        QTest::newRow("truncated zip") << QStringLiteral("cut.xlsx") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8);
        QTest::newRow("unknown type") << QStringLiteral("data.pdf") << QByteArray("%PDF-1.4");
        QTest::newRow("csv open quote") << QStringLiteral("q.csv") << QByteArray("a,\"b\n");
    }
    void damagedFilesGiveAClearError()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Reading must throw SheetReadError; reaching QFAIL means the damaged file was accepted.
        // The error text must name the file.
        try {
            SheetReader::read(f.fileName());
            QFAIL("read a damaged file");
        } catch (const SheetReadError &e) {
            QVERIFY2(e.message().contains(name), qPrintable(e.message()));
        }
    }
};

// TestExport always runs; TestSheetReader runs only on the sqlite engine. Exit codes are ORed, so
// any failure gives a nonzero result.
int main(int argc, char **argv)
{
    // A QApplication exists before any widget is created by the tests.
    QApplication app(argc, argv);
    int rc = 0;
    {
        TestExport t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    if (TestDb::engine() == QLatin1String("sqlite")) {
        TestSheetReader t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}
#include "tst_export.moc"
