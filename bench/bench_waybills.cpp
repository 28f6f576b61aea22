// Waybills on the large data set (2,000,000 sale lines; head office's
// releases to the centers with 1,000,000 boxes): a document's boxes loaded
// as the waybill screen's detail grid loads them, against the bare library
// reading the same statement (and the absolute time: within 5 ms); and a
// parcel company's sheet of 20,000 rows imported (read, every row checked,
// the boxes written in one transaction) against SheetReader plus a bare
// prepared insert loop in one transaction, in the same run.
//
//   bench_waybills                 (SQLite files in /tmp)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_waybills
#include "barereaders.h"
#include "benchdb.h"
#include "core/querymodel.h"
#include "delivery/waybillimport.h"
#include "delivery/waybilllogic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {


QByteArray g_pg;
QString g_path;
ConnectionSettings g_settings;
Built g_boxes;
QString g_sheet, g_center;
const int kRows = 20000;

Connection open(const char *name) { return Connection::open(g_settings, QString::fromUtf8(name)); }

void BM_BoxesLogic(benchmark::State &state)
{
    Connection c = open("boxes");
    LazyQueryModel m;
    m.setQuery(c, g_boxes.sql, g_boxes.params);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        m.setQuery(c, g_boxes.sql, g_boxes.params);
        while (m.canFetchMore())
            m.fetchMore({});
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["rows"] = m.rowCount();
        m.clear();
    }
    c.close();
}

void BM_BoxesBare(benchmark::State &state)
{
    BareReader bare(g_path, g_pg, "bench");
    bare.read(g_boxes, -1);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        state.counters["rows"] = bare.read(g_boxes, -1);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

// What an import wrote, taken away again outside the timing.
void forget(Connection &c) { c.exec(u"DELETE FROM DELIVERY_NO WHERE T_BOXSU >= 100"_s); }

void BM_ImportLogic(benchmark::State &state)
{
    Connection c = open("import");
    forget(c);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const Sheet sheet = SheetReader::read(g_sheet);
        const QList<QStringList> rows = WaybillImport::rowsOf(sheet, u"0002"_s, 2);
        const WaybillImport::Checked checked = WaybillImport::check(c, rows, {2, 1, 2, true}, {}, g_center);
        if (!checked.refusals.isEmpty() || checked.entries.size() != kRows) {
            state.SkipWithError(qPrintable(WaybillImport::report(checked.refusals.mid(0, 3))));
            break;
        }
        inTransaction(c, [&] { WaybillImport::write(c, u"0002"_s, checked.entries); });
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        forget(c);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    c.close();
}

void BM_ImportBare(benchmark::State &state)
{
    Connection c = open("import-bare");
    BareWriter w(g_path, g_pg, "bench");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const Sheet sheet = SheetReader::read(g_sheet);
        w.exec(u"BEGIN"_s, {});
        for (int r = 2; r <= sheet.rows.size(); ++r) {
            const QString cell = sheet.text(r, 1);
            w.exec(u"INSERT INTO DELIVERY_NO (T_ONOSN, T_BOXSU, T_CODE, T_DELINO) VALUES (:T_ONOSN, :T_BOXSU, :T_CODE, :T_DELINO)"_s,
                   {{u":T_ONOSN"_s, cell.mid(1, 14)}, {u":T_BOXSU"_s, cell.mid(16, 3).toInt()}, {u":T_CODE"_s, u"0002"_s}, {u":T_DELINO"_s, sheet.text(r, 2)}});
        }
        w.exec(u"COMMIT"_s, {});
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        forget(c);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    c.close();
}

} // namespace

BENCHMARK(BM_BoxesLogic)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_BoxesBare)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_ImportLogic)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5);
BENCHMARK(BM_ImportBare)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_pg = qgetenv("NURI_BENCH_PG");
    g_settings = largeSalesDatabase(g_pg, &g_path);
    Connection c = open("plan");
    // a document in the middle of the generated ones, and 20,000 lines of one center to import boxes 100.. for
    const QString doc = c.scalar(u"SELECT MIN(E_ONO) FROM TORDERH WHERE E_ONO >= 'H2506015001'"_s).toString().trimmed();
    const Statement st = WaybillLogic::boxes(doc, WaybillLogic::BoxOrder::LineAndBox);
    g_boxes = {st.sql, st.params};
    g_center = u"0001"_s;
    QTemporaryDir dir;
    g_sheet = dir.filePath(u"waybills.xlsx"_s);
    {
        const QList<QVariantMap> lines = c.rows(u"SELECT D.E_ONOSN FROM TORDERD D JOIN TORDERH H ON (H.E_ONO = D.E_ONO) WHERE H.E_CENTER = :C "
                                                  "ORDER BY D.E_ONOSN LIMIT %1"_s.arg(kRows / 2),
                                                {{u":C"_s, g_center}});
        lxw_workbook *wb = workbook_new(g_sheet.toUtf8().constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 0, 0, "출고No", nullptr);
        worksheet_write_string(ws, 0, 1, "송장번호", nullptr);
        int r = 1;
        for (int box = 100; box <= 101; ++box)
            for (const QVariantMap &l : lines) {
                const QByteArray cell = (u"#"_s + l.value(u"E_ONOSN"_s).toString().trimmed() + u"-%1"_s.arg(box)).toUtf8();
                worksheet_write_string(ws, lxw_row_t(r), 0, cell.constData(), nullptr);
                worksheet_write_number(ws, lxw_row_t(r), 1, 700000000000.0 + r, nullptr);
                ++r;
            }
        workbook_close(wb);
        if (r - 1 != kRows) {
            fprintf(stderr, "only %d lines of center %s\n", r - 1, qPrintable(g_center));
            return 1;
        }
    }
    c.close();
    runBenchmarks(argc, argv, "--benchmark_filter=.");
    return 0;
}
