// A summary's chart after its rows are in: 1,000 groups in the grid, the
// chart made from them and painted (the key press's rows already shown),
// against Qt Charts alone drawing the same picture from the same numbers
// (the 20 largest and the rest as bars; by day 1,000 columns and the PV
// line). Counter: ms of ours and of the bare library per drawing.
#include "kit/datagrid.h"
#include "kit/summarychart.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QElapsedTimer>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QValueAxis>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// Number of rows in the grid, and so the number of days drawn or members ranked.
constexpr int kGroups = 1000;
// Both charts are painted at this one size, so each run covers the same pixel area.
const QSize kSize(640, 560);

struct Numbers
{
    QStringList labels;
    QList<double> amounts, pvs;
};

// The fixed seed gives ours() and bare() the very same numbers. Amounts are whole numbers from
// 10,000 to 90,000,000, and PV is the amount over 1,200, rounded, so 1,200,000 gives 1,000.
Numbers numbers(bool byTime)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> amount(10000, 90000000);
    Numbers n;
    for (int i = 0; i < kGroups; ++i) {
        // By day, the labels are 1,000 consecutive dates from 2024/01/01. Otherwise they are
        // member labels numbered 10000 to 10999.
        n.labels << (byTime ? QDate(2024, 1, 1).addDays(i).toString(QStringLiteral("yyyy/MM/dd")) : QStringLiteral("회원 %1").arg(10000 + i));
        n.amounts << std::round(amount(rng));
        n.pvs << std::round(n.amounts.last() / 1200);
    }
    return n;
}

void ours(benchmark::State &state, bool byTime)
{
    const Numbers n = numbers(byTime);
    DataGrid grid;
    grid.setColumns({GridColumn::text(QStringLiteral("구분"), byTime ? QStringLiteral("CODE") : QStringLiteral("NAME")),
                     GridColumn::number(QStringLiteral("금액"), QStringLiteral("D_AMOUNT")),
                     GridColumn::number(QStringLiteral("PV"), QStringLiteral("D_PV"))});
    // The rows are added straight to the grid rather than read from a query, so only the chart's
    // own work is timed.
    grid.unboundModel();
    for (int i = 0; i < kGroups; ++i)
        grid.addRow({n.labels.at(i), n.amounts.at(i), n.pvs.at(i)});
    SummaryChart chart(&grid, [byTime] { return ChartSpec::summary(byTime); });
    chart.resize(kSize);
    chart.show();
    // Lets the first layout and paint finish before the timed loop starts.
    QApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Each iteration rebuilds the chart from the grid's rows and grabs the widget, which
        // forces a full paint into a pixmap. DoNotOptimize keeps the grab from being dropped.
        chart.rebuild();
        const QPixmap shown = chart.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
        // Manual time counts only the rebuild and the paint, not the loop's own bookkeeping.
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["groups"] = kGroups;
}

void bare(benchmark::State &state, bool byTime)
{
    const Numbers n = numbers(byTime);
    QChartView view;
    view.resize(kSize);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A new QChart is built on each pass, matching ours(), which rebuilds its chart every
        // time.
        auto *chart = new QChart;
        auto *set = new QBarSet(QStringLiteral("판매금액"));
        if (byTime) {
            for (double a : n.amounts)
                *set << a;
            auto *bars = new QBarSeries;
            bars->append(set);
            chart->addSeries(bars);
            // One category per day on the x axis. The PV line below uses x values 0 to 999, which
            // fall on those same category slots, and has its own y axis on the right.
            auto *x = new QBarCategoryAxis;
            x->append(n.labels);
            chart->addAxis(x, Qt::AlignBottom);
            bars->attachAxis(x);
            auto *y = new QValueAxis;
            chart->addAxis(y, Qt::AlignLeft);
            bars->attachAxis(y);
            auto *line = new QLineSeries;
            for (int i = 0; i < n.pvs.size(); ++i)
                line->append(i, n.pvs.at(i));
            chart->addSeries(line);
            line->attachAxis(x);
            auto *y2 = new QValueAxis;
            chart->addAxis(y2, Qt::AlignRight);
            line->attachAxis(y2);
        } else {
            // Sorts the indices by amount, largest first. stable_sort keeps equal amounts in their
            // original order.
            QList<int> order(n.amounts.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return n.amounts.at(a) > n.amounts.at(b); });
            QStringList labels;
            double rest = 0;
            for (int i = 0; i < order.size(); ++i) {
                // The first SummaryChart::kTop amounts become their own bars with their labels,
                // and every other amount is summed into one last bar. With 1,000 groups that is
                // kTop bars plus one bar for the other 1,000 − kTop.
                if (i < SummaryChart::kTop) {
                    *set << n.amounts.at(order.at(i));
                    labels << n.labels.at(order.at(i));
                } else {
                    rest += n.amounts.at(order.at(i));
                }
            }
            *set << rest;
            labels << QStringLiteral("기타");
            auto *bars = new QHorizontalBarSeries;
            bars->append(set);
            chart->addSeries(bars);
            auto *y = new QBarCategoryAxis;
            y->append(labels);
            chart->addAxis(y, Qt::AlignLeft);
            bars->attachAxis(y);
            auto *x = new QValueAxis;
            chart->addAxis(x, Qt::AlignBottom);
            bars->attachAxis(x);
        }
        // setChart does not delete the previous chart, so the old one is deleted here after the
        // new one is in place. Otherwise every pass would leak a chart.
        QChart *old = view.chart();
        view.setChart(chart);
        delete old;
        const QPixmap shown = view.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["groups"] = kGroups;
}

void BM_ChartByMember(benchmark::State &s) { ours(s, false); }
void BM_BareByMember(benchmark::State &s) { bare(s, false); }
void BM_ChartByDay(benchmark::State &s) { ours(s, true); }
void BM_BareByDay(benchmark::State &s) { bare(s, true); }

} // namespace

// Each case runs for at least 2 seconds of measured time.
BENCHMARK(BM_ChartByMember)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareByMember)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ChartByDay)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareByDay)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform, so the widgets can be built and grabbed without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
