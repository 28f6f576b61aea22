/*
 * Draws a chart from the rows a DataGrid already holds. rebuild asks the spec function for a fresh
 * ChartSpec, copies each row's label, amount and PV into m_labels, m_amounts and m_pvs, and then
 * replaces every series and axis on the chart. By time, the amounts are vertical bars in grid
 * order, with an optional PV line on a right-hand axis. Otherwise the bars are horizontal, largest
 * first. picture renders the chart offscreen at any size, and savePicture writes that image as a
 * PNG.
 */
#include "kit/summarychart.h"

#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "kit/msgbox.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A round step giving about `ticks` steps up to `top`.
double niceStep(double top, int ticks)
{
    // A zero or negative top falls back to a step of 1, which also keeps log10 away from zero.
    if (top <= 0)
        return 1;
    const double raw = top / ticks;
    // Worked example: top 1234 with 5 ticks gives raw 246.8 and power 100. The multipliers 1 and 2
    // are too small, so 2.5 gives a step of 250.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

// A value axis whose labels carry thousands separators (the value axis of
// the charts formats with printf only).
QCategoryAxis *amountAxis(double low, double high)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const double step = niceStep(std::max(std::abs(low), std::abs(high)), 5);
    // The range always includes 0. With low -300 and high 1000 the step is 200, so the axis runs
    // from -400 to 1000.
    const double from = std::floor(std::min(0.0, low) / step) * step;
    // When low and high are both 0, the step is 1 and one extra step is added, so the axis spans 0
    // to 1 and not zero width.
    const double to = std::ceil(std::max(0.0, high) / step) * step + (high <= 0 && low >= 0 ? step : 0);
    const QLocale korean(QLocale::Korean);
    // The half-step slack keeps the last label from being lost to floating-point drift as steps
    // accumulate. Each label is rounded to a whole number and formatted with Korean grouping, such
    // as 1,250.
    for (double v = from; v <= to + step / 2; v += step)
        axis->append(korean.toString(qint64(std::llround(v))), v);
    axis->setRange(from, to);
    axis->setStartValue(from);
    return axis;
}

} // namespace

SummaryChart::SummaryChart(DataGrid *grid, std::function<ChartSpec()> spec, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("P_Chart"));
    m_view = new QChartView(new QChart, this);
    m_view->setObjectName(QStringLiteral("CV_Chart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->chart()->legend()->setAlignment(Qt::AlignBottom);
    m_view->chart()->setMargins(QMargins(4, 4, 4, 4));
    // The button's caption becomes part of the saved file name through the window title.
    m_save = Ui::button(this, "btn_ChartPng", QStringLiteral("그림저장"));
    m_save->setFocusPolicy(Qt::NoFocus);
    connect(m_save, &QPushButton::clicked, this, [this] { savePicture(window()->windowTitle()); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(buttons);
    lay->addWidget(m_view, 1);
    setMinimumWidth(380);
}

SummaryChart::~SummaryChart() = default;

void SummaryChart::rebuild()
{
    // The spec is fetched on every rebuild, so a grouping changed in the criteria takes effect at
    // the next drawing.
    const ChartSpec spec = m_spec();
    m_byTime = spec.byTime;
    m_labels.clear();
    m_amounts.clear();
    m_pvs.clear();
    const int n = m_grid->rowCount();
    struct Item
    {
        QString label;
        double amount, pv;
    };
    QList<Item> items;
    items.reserve(n);
    for (int r = 0; r < n; ++r) {
        QString label = m_grid->displayText(r, spec.label).trimmed();
        // Without a PV field every PV is 0.
        items << Item{label, m_grid->value(r, spec.amount).toDouble(), spec.pv.isEmpty() ? 0.0 : m_grid->value(r, spec.pv).toDouble()};
    }
    if (!spec.byTime) {
        // the largest first; the rest together
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.amount > b.amount; });
        // The stable sort keeps grid order among equal amounts. With 25 rows, the 20 largest stay
        // and the other 5 are summed into one extra bar, giving 21.
        if (items.size() > kTop) {
            Item rest{QStringLiteral("기타"), 0, 0};
            for (int i = kTop; i < items.size(); ++i) {
                rest.amount += items.at(i).amount;
                rest.pv += items.at(i).pv;
            }
            items.resize(kTop);
            items << rest;
        }
    }
    for (const Item &i : std::as_const(items)) {
        m_labels << i.label;
        m_amounts << i.amount;
        m_pvs << i.pv;
    }

    QChart *chart = m_view->chart();
    chart->removeAllSeries();
    // Removed axes are handed back by the chart and must be deleted here. Series are cleared by
    // removeAllSeries.
    for (QAbstractAxis *a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    // With no rows the chart is left empty, and savePicture refuses because m_labels is empty.
    if (items.isEmpty())
        return;
    const double low = *std::min_element(m_amounts.cbegin(), m_amounts.cend());
    const double high = *std::max_element(m_amounts.cbegin(), m_amounts.cend());
    auto *set = new QBarSet(spec.amountName);
    set->setColor(QColor(0x4A, 0xB4, 0xE0));
    if (spec.byTime) {
        for (double a : std::as_const(m_amounts))
            *set << a;
        auto *bars = new QBarSeries;
        bars->append(set);
        chart->addSeries(bars);
        auto *x = new QBarCategoryAxis;
        // long runs of days: every label would overlap, so some are left blank
        const int every = std::max<qsizetype>(1, m_labels.size() / 16);
        QStringList shown;
        for (int i = 0; i < m_labels.size(); ++i)
            shown << (i % every == 0 ? m_labels.at(i) : QString(i, QChar(0x200B)));
        x->append(shown);
        x->setLabelsAngle(m_labels.size() > 4 ? -60 : 0);
        x->setTruncateLabels(false);
        chart->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
        QCategoryAxis *y = amountAxis(low, high);
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
        if (!spec.pv.isEmpty()) {
            auto *line = new QLineSeries;
            line->setName(spec.pvName);
            line->setColor(QColor(0xE0, 0x6C, 0x1E));
            for (int i = 0; i < m_pvs.size(); ++i)
                line->append(i, m_pvs.at(i));
            chart->addSeries(line);
            line->attachAxis(x);
            // The PV gets its own scale from the PV values, which is why it has a second axis on
            // the right.
            QCategoryAxis *y2 = amountAxis(*std::min_element(m_pvs.cbegin(), m_pvs.cend()), *std::max_element(m_pvs.cbegin(), m_pvs.cend()));
            chart->addAxis(y2, Qt::AlignRight);
            line->attachAxis(y2);
        }
    } else {
        // top to bottom in the order of size
        for (auto it = m_amounts.crbegin(); it != m_amounts.crend(); ++it)
            *set << *it;
        // A horizontal bar series draws its first category at the bottom. The sets and labels are
        // fed in reverse so the largest bar ends up on top.
        auto *bars = new QHorizontalBarSeries;
        bars->append(set);
        chart->addSeries(bars);
        auto *y = new QBarCategoryAxis;
        QStringList reversed(m_labels.crbegin(), m_labels.crend());
        y->append(reversed);
        y->setTruncateLabels(false);
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
        QCategoryAxis *x = amountAxis(low, high);
        x->setLabelsAngle(-45);
        chart->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
    }
}

QImage SummaryChart::picture(const QSize &size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize was = m_view->size();
    const bool hidden = !m_view->isVisible();
    // picture is const but must temporarily resize the view to render at the requested size, such
    // as 1200×700 for savePicture.
    auto *view = const_cast<QChartView *>(m_view);
    view->resize(size);
    view->chart()->resize(size);
    view->render(&p, QRectF(QPointF(0, 0), size), QRect(QPoint(0, 0), size));
    p.end();
    view->resize(was);
    // A visible view resizes its chart when it is resized back. A hidden one gets no resize event
    // until shown, so its chart is restored directly.
    if (hidden)
        view->chart()->resize(was);
    return image;
}

void SummaryChart::savePicture(const QString &caption)
{
    if (m_labels.isEmpty()) {
        MsgBox::info(QStringLiteral("변환할 자료가 없습니다."), caption);
        return;
    }
    QDir folder(Exporter::exportFolder());
    folder.mkpath(QStringLiteral("."));
    // The folder is created if needed, and the name is the caption followed by a _yyyyMMdd_HHmmss
    // timestamp, so repeated saves do not overwrite each other.
    const QString file = folder.filePath(caption + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QStringLiteral(".png"));
    if (!picture(QSize(1200, 700)).save(file, "PNG")) {
        MsgBox::warn(QStringLiteral("그림으로 저장하지 못했습니다.\r\r") + file, caption);
        return;
    }
    // The saved path is reported in a notice only when the file could not be opened as an export.
    if (!Exporter::openExported(file))
        MsgBox::info(QStringLiteral("그림으로 저장되었습니다.\r\r") + file, caption);
}
