// Export of 100,000 rows x 20 columns through ExportGridToExcel, against a
// bare libxlsxwriter loop writing the same cells in the same run.
#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "kit/msgbox.h"
#include "core/querymodel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

constexpr int kCols = 20;
// Row count, which the NURI_BENCH_ROWS environment variable can override in main.
int g_rows = 100000;
// Points at main's temporary folder, which holds the database and the bare workbook.
QTemporaryDir *g_dir;
Connection g_conn;

// Resident set size in KB, read from the second field of /proc/self/statm in pages. It assumes 4
// KiB pages, so 25,600 pages gives 102,400 KB, and it returns 0 where the file cannot be read.
long rssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toLong() * 4;
}

// The row is zero-padded to six digits, so row 42, column 3 gives "T000042-3 가나다".
QString textValue(int r, int c) { return QStringLiteral("T%1-%2 가나다").arg(r, 6, 10, QLatin1Char('0')).arg(c); }
// Row 42, column 3 gives 423.0.
double numberValue(int r, int c) { return r * 10.0 + c; }

void setUp()
{
    ConnectionSettings s;
    s.sqlitePath = g_dir->filePath(QStringLiteral("export.db"));
    g_conn = Connection::open(s, QStringLiteral("Database1"));
    QStringList cols;
    for (int c = 0; c < kCols; ++c)
        cols << QStringLiteral("C%1 %2").arg(c).arg(c % 2 ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("VARCHAR(40)"));
    g_conn.execRaw(QStringLiteral("CREATE TABLE X (ID INTEGER PRIMARY KEY, %1)").arg(cols.join(QStringLiteral(", "))));
    // All rows go in through one prepared INSERT inside one transaction.
    inTransaction(g_conn, [&] {
        QStringList names, marks;
        for (int c = 0; c < kCols; ++c) {
            names << QStringLiteral("C%1").arg(c);
            marks << QStringLiteral(":C%1").arg(c);
        }
        const QString sql = QStringLiteral("INSERT INTO X (ID, %1) VALUES (:ID, %2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        QSqlQuery q(g_conn.db());
        q.prepare(sql);
        for (int r = 0; r < g_rows; ++r) {
            q.bindValue(QStringLiteral(":ID"), r);
            for (int c = 0; c < kCols; ++c)
                q.bindValue(QStringLiteral(":C%1").arg(c), c % 2 ? QVariant(numberValue(r, c)) : QVariant(textValue(r, c)));
            q.exec();
        }
    });
    Db::setMain(g_conn);
}

void BM_ExportGridToExcel(benchmark::State &state)
{
    DataGrid grid;
    QList<GridColumn> columns;
    // The grid's columns follow the table's alternation of text and number columns, keyed to the
    // same column names.
    for (int c = 0; c < kCols; ++c)
        columns << (c % 2 ? GridColumn::number(QStringLiteral("숫자%1").arg(c), QStringLiteral("C%1").arg(c))
                          : GridColumn::text(QStringLiteral("글자%1").arg(c), QStringLiteral("C%1").arg(c)));
    grid.setColumns(columns);
    LazyQueryModel m;
    grid.setQueryModel(&m);
    m.setQuery(g_conn, QStringLiteral("SELECT * FROM X ORDER BY ID"));
    // Memory is measured from before the first export, so the counter shows growth at the highest
    // reading after any run.
    const long before = rssKb();
    long peak = 0;
    for (auto _ : state) {
        if (!Exporter::ExportGridToExcel(&grid, QStringLiteral("엑셀로 변환 중..."), QStringLiteral("bench")))
            state.SkipWithError("export failed");
        peak = qMax(peak, rssKb());
        // Each run's file is deleted so exports do not pile up in the folder.
        QFile::remove(Exporter::lastFile());
    }
    state.counters["rss_growth_MB"] = double(peak - before) / 1024.0;
}

void BM_BareLibxlsxwriter(benchmark::State &state)
{
    const long before = rssKb();
    long peak = 0;
    for (auto _ : state) {
        // The cells as the export writes them, read from the same table.
        const QByteArray path = QFile::encodeName(g_dir->filePath(QStringLiteral("bare.xlsx")));
        lxw_workbook_options opt{};
        // Constant-memory mode writes each row out as the next row starts, so rows must be written
        // in increasing order. tmp must stay alive while the workbook uses its temporary folder.
        opt.constant_memory = LXW_TRUE;
        QByteArray tmp = QFile::encodeName(QDir::tempPath());
        opt.tmpdir = tmp.data();
        lxw_workbook *wb = workbook_new_opt(path.constData(), &opt);
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        lxw_format *text = workbook_add_format(wb);
        // Text cells use the "@" text format, and numbers use a thousands-separated whole-number
        // format.
        format_set_num_format(text, "@");
        lxw_format *num = workbook_add_format(wb);
        format_set_num_format(num, "#,##0");
        for (int c = 0; c < kCols; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), QStringLiteral("열%1").arg(c).toUtf8().constData(), nullptr);
        QSqlQuery q(g_conn.db());
        // The query is forward-only, so the rows are streamed instead of kept in memory for moving
        // back.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM X ORDER BY ID"));
        lxw_row_t row = 1;
        while (q.next()) {
            for (int c = 0; c < kCols; ++c) {
                if (c % 2)
                    worksheet_write_number(ws, row, lxw_col_t(c), q.value(c + 1).toDouble(), num);
                else
                    worksheet_write_string(ws, row, lxw_col_t(c), q.value(c + 1).toString().toUtf8().constData(), text);
            }
            ++row;
        }
        // Closing the workbook is what writes the .xlsx file, so it falls inside the timed
        // iteration.
        workbook_close(wb);
        peak = qMax(peak, rssKb());
        QFile::remove(QString::fromUtf8(path));
    }
    state.counters["rss_growth_MB"] = double(peak - before) / 1024.0;
}

} // namespace

BENCHMARK(BM_ExportGridToExcel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("NURI_BENCH_ROWS"))
        g_rows = qEnvironmentVariableIntValue("NURI_BENCH_ROWS");
    QTemporaryDir dir;
    g_dir = &dir;
    setUp();
    Exporter::setExportFolder(dir.path());
    // The opener stub and the message sink mean no file is opened and no dialog waits for an
    // answer during the run.
    Exporter::setOpener([](const QString &) { return true; });
    MsgBox::setSink([](const MsgBox::Message &) { return QMessageBox::Ok; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_conn.close();
    return 0;
}
