// A fixture report rendered to PDF; the text is read back with pdftotext.
#include "kit/report.h"

#include <QProcess>
#include <QtTest>

using namespace Report;

namespace {

QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    // Spacing is not text in a PDF: compare without blanks.
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('?'));
    text.remove(QChar(0x01)); // how some fonts' blanks come out
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

Layout statement()
{
    Layout l;
    l.title = QStringLiteral("거래명세서");
    l.pageHeader.height = 30;
    l.pageHeader.elements << Element::label({0, 0, 190, 10}, QStringLiteral("구매내역서"), Qt::AlignCenter).size(16).strong()
                          << Element::label({0, 12, 30, 6}, QStringLiteral("판매 No   :"))
                          << Element::field({30, 12, 50, 6}, QStringLiteral("O_ONO"))
                          << Element::vertical({150, 10, 6, 18}, QStringLiteral("공급자"))
                          << Element::box({0, 10, 190, 20});
    l.groupField = QStringLiteral("O_ONO");
    l.groupStartsNewPage = true;
    l.groupHeader.height = 8;
    l.groupHeader.elements << Element::expression({0, 0, 190, 8}, [](const Row &r) {
        return QStringLiteral("그룹 %1").arg(r.value(QStringLiteral("O_ONO")).toString());
    });
    l.subRows = [](const Row &master) {
        QList<Row> rows;
        const int n = master.value(QStringLiteral("LINES")).toInt();
        for (int i = 1; i <= n; ++i)
            rows << Row{{QStringLiteral("D_GNAME"), QStringLiteral("품목%1").arg(i)}, {QStringLiteral("D_AMOUNT"), i * 1000.0}};
        return rows;
    };
    l.subDetail.height = 7;
    l.subDetail.elements << Element::field({0, 0, 100, 7}, QStringLiteral("D_GNAME"))
                         << Element::field({100, 0, 40, 7}, QStringLiteral("D_AMOUNT"), QStringLiteral("#,##0"), Qt::AlignRight | Qt::AlignVCenter)
                         << Element::line({0, 7}, {190, 7});
    l.pageFooter.height = 12;
    l.pageFooter.elements << Element::label({0, 0, 40, 6}, QStringLiteral("총             계"))
                          << Element::field({40, 0, 40, 6}, QStringLiteral("O_AMOUNT"), QStringLiteral("#,##0"), Qt::AlignRight | Qt::AlignVCenter)
                          << Element::pageNumber({0, 6, 190, 6});
    return l;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void groupsStartPagesAndHeadersRepeat()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        const QList<Row> rows = {
            {{QStringLiteral("O_ONO"), QStringLiteral("2612120001")}, {QStringLiteral("LINES"), 45}, {QStringLiteral("O_AMOUNT"), 1035000.0}},
            {{QStringLiteral("O_ONO"), QStringLiteral("2612120002")}, {QStringLiteral("LINES"), 2}, {QStringLiteral("O_AMOUNT"), 3000.0}},
        };
        QVERIFY(savePdf(pdf, statement(), rows));
        const QStringList pages = pdfPages(pdf);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages.at(i).contains(QStringLiteral("구매내역서")), qPrintable(pages.at(i)));
            QVERIFY(pages.at(i).contains(QStringLiteral("-%1-").arg(i + 1)));
        }
        // the long sale runs over pages 1 and 2 with its own number in the header
        QVERIFY(pages.at(0).contains(QStringLiteral("2612120001")));
        QVERIFY(pages.at(1).contains(QStringLiteral("품목45")));
        QVERIFY(pages.at(1).contains(QStringLiteral("45,000")));
        QVERIFY(pages.at(1).contains(QStringLiteral("2612120001")));
        // the second sale starts a page of its own
        const QString last = pages.last();
        QVERIFY(last.contains(QStringLiteral("그룹2612120002")));
        QVERIFY(!last.contains(QStringLiteral("품목45")));
        QVERIFY(last.contains(QStringLiteral("3,000")));
    }

    void pageLimitAndLandscape()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("l.pdf"));
        Layout l = statement();
        l.orientation = QPageLayout::Landscape;
        l.maxPages = 2;
        QVERIFY(savePdf(pdf, l, {{{QStringLiteral("O_ONO"), QStringLiteral("A")}, {QStringLiteral("LINES"), 500}}}));
        QCOMPARE(pdfPages(pdf).size(), 2);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished();
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("841.89 x 595.28")) || out.contains(QStringLiteral("842 x 595")), qPrintable(out));
    }

    void emptyReportStillPrintsItsHeader()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("e.pdf"));
        QVERIFY(savePdf(pdf, statement(), {}));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(QStringLiteral("구매내역서")));
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
