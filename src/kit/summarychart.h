#pragma once
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>

class DataGrid;
class QChartView;
class QPushButton;

// What a summary's chart shows, asked again before every drawing (the
// grouping is chosen in the criteria). By day or month: a column of the
// amount per row and the PV as a line on a second axis, in the grid's
// order. By anything else: the 20 largest amounts as bars, the rest
// together as "기타".
struct ChartSpec
{
    QString label;  // field naming a row
    QString amount; // field of the bars
    QString pv;     // field of the line (by time only; may be empty)
    bool byTime = false;
    QString amountName = QStringLiteral("금액");
    QString pvName = QStringLiteral("PV");

    // A summary's rows: CODE (the day or month) or NAME naming them, the
    // amount D_AMOUNT and the points D_PV.
    static ChartSpec summary(bool byTime, const QString &amountName = QStringLiteral("판매금액"),
                             const QString &pvName = QStringLiteral("판매PV"))
    {
        return {byTime ? QStringLiteral("CODE") : QStringLiteral("NAME"), QStringLiteral("D_AMOUNT"), QStringLiteral("D_PV"), byTime, amountName,
                pvName};
    }
};

// The chart beside a summary's grid, made from the grid's own rows (never a
// query of its own, so the two cannot disagree).
class SummaryChart : public QWidget
{
    Q_OBJECT
public:
    SummaryChart(DataGrid *grid, std::function<ChartSpec()> spec, QWidget *parent = nullptr);
    ~SummaryChart() override;

    // Draws the grid's rows as they stand.
    void rebuild();
    // What is drawn: a label, amount and PV per bar, in the order drawn.
    const QStringList &labels() const { return m_labels; }
    const QList<double> &amounts() const { return m_amounts; }
    const QList<double> &pvs() const { return m_pvs; }
    bool byTime() const { return m_byTime; }
    // The chart as a picture of the given size (for a printout or a file).
    QImage picture(const QSize &size) const;
    // 그림저장: the chart as a PNG in the export folder, opened as an export is.
    void savePicture(const QString &caption);

    static constexpr int kTop = 20;

private:
    DataGrid *m_grid;
    std::function<ChartSpec()> m_spec;
    QChartView *m_view;
    QPushButton *m_save;
    QStringList m_labels;
    QList<double> m_amounts, m_pvs;
    bool m_byTime = false;
};
