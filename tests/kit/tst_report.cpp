// A fixture report rendered to PDF; the text is read back with pdftotext.
#include "kit/report.h"
#include "pdftext.h"

#include <QProcess>
#include <QtTest>

using namespace Report;

namespace {

// Builds the layout that every report test starts from. Its page header repeats the heading, the
// sale number field, a vertical label and a box on each page. Rows are grouped by O_ONO, and each
// group starts a new page under a computed group header. Each master row expands into sub rows,
// and the page footer carries the total and the page number. Tests copy the result and change
// single bands.
Layout statement()
{
    Layout l;
    l.title = QStringLiteral("거래명세서");
    l.pageHeader.height = 30;
    // The heading "구매내역서" sits in the page header, so groupsStartPagesAndHeadersRepeat can expect
    // it on every page, including continuation pages.
    l.pageHeader.elements << Element::label({0, 0, 190, 10}, QStringLiteral("구매내역서"), Qt::AlignCenter).size(16).strong()
                          << Element::label({0, 12, 30, 6}, QStringLiteral("판매 No   :"))
                          << Element::field({30, 12, 50, 6}, QStringLiteral("O_ONO"))
                          << Element::vertical({150, 10, 6, 18}, QStringLiteral("공급자"))
                          << Element::box({0, 10, 190, 20});
    // Grouping by the same field the header prints means a change of O_ONO starts a group, and
    // with groupStartsNewPage each sale gets a fresh page.
    l.groupField = QStringLiteral("O_ONO");
    l.groupStartsNewPage = true;
    l.groupHeader.height = 8;
    // The expression runs per row. For O_ONO "A 12" it yields "그룹 A 12", which
    // blanksAreCopiedAsBlanks finds with its blank in the raw text. The page test looks for
    // "그룹2612120002" with no blank in the pdfPages text.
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
    // Each sub row prints its name, its right-aligned amount and a rule under the 7-high band.
    l.subDetail.elements << Element::field({0, 0, 100, 7}, QStringLiteral("D_GNAME"))
                         << Element::field({100, 0, 40, 7}, QStringLiteral("D_AMOUNT"), QStringLiteral("#,##0"), Qt::AlignRight | Qt::AlignVCenter)
                         << Element::line({0, 7}, {190, 7});
    l.pageFooter.height = 12;
    // The total comes from the master's O_AMOUNT, not from the sub rows. The pageNumber element is
    // expected to print as "-n-" for page n.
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
    // The first sale's 45 sub rows of height 7 add up to 315. The test expects that to spill onto
    // a second page, and the second sale adds a third.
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
        // Two pages for the long sale plus one for the short one. On failure the message prints
        // the page count found.
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages.at(i).contains(QStringLiteral("구매내역서")), qPrintable(pages.at(i)));
            // Page numbers count from 1, so index i must show "-(i+1)-".
            QVERIFY(pages.at(i).contains(QStringLiteral("-%1-").arg(i + 1)));
        }
        // the long sale runs over pages 1 and 2 with its own number in the header
        QVERIFY(pages.at(0).contains(QStringLiteral("2612120001")));
        // The last sub row of the first sale, and its 45 × 1000 amount, land on the continuation
        // page.
        QVERIFY(pages.at(1).contains(QStringLiteral("품목45")));
        QVERIFY(pages.at(1).contains(QStringLiteral("45,000")));
        // The repeated page header prints the first sale's number again on page 2.
        QVERIFY(pages.at(1).contains(QStringLiteral("2612120001")));
        // the second sale starts a page of its own
        const QString last = pages.last();
        QVERIFY(last.contains(QStringLiteral("그룹2612120002")));
        QVERIFY(!last.contains(QStringLiteral("품목45")));
        // "3,000" is the second sale's O_AMOUNT in the page footer (its two sub rows are 1,000 and
        // 2,000).
        QVERIFY(last.contains(QStringLiteral("3,000")));
    }

    // What a user copies from a saved PDF: the blanks of a label, a field and
    // a heading as blanks, no control characters, and "구매내역서" found.
    void blanksAreCopiedAsBlanks()
    {
        // The sale number "A 12" carries a blank, so the field, the group header and the label "판매
        // No   :" each test blanks in a different element kind.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        const QList<Row> rows = {{{QStringLiteral("O_ONO"), QStringLiteral("A 12")}, {QStringLiteral("LINES"), 1}, {QStringLiteral("O_AMOUNT"), 1000.0}}};
        QVERIFY(savePdf(pdf, statement(), rows));
        // pdfRawText gives the text as copied from the file, unlike the per-page text the other
        // tests read.
        const QString text = pdfRawText(pdf);
        QVERIFY(text.contains(QStringLiteral("구매내역서")));
        QVERIFY2(text.contains(QStringLiteral("판매 No")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("A 12")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("그룹 A 12")), qPrintable(text));
        // Every character must be printable, a newline, or the form feed that separates pages. An
        // offender is reported as U+ and four hex digits.
        for (QChar ch : text)
            QVERIFY2(ch >= QLatin1Char(' ') || ch == QLatin1Char('\n') || ch == QLatin1Char('\f'),
                     qPrintable(QStringLiteral("U+%1 in the copied text").arg(ch.unicode(), 4, 16, QLatin1Char('0'))));
    }

    void pageLimitAndLandscape()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("l.pdf"));
        Layout l = statement();
        l.orientation = QPageLayout::Landscape;
        // With 500 sub rows the output would run far longer; maxPages stops it at exactly two
        // pages.
        l.maxPages = 2;
        // This row has no O_AMOUNT, so the page footer total has no value to print.
        QVERIFY(savePdf(pdf, l, {{{QStringLiteral("O_ONO"), QStringLiteral("A")}, {QStringLiteral("LINES"), 500}}}));
        QCOMPARE(pdfPages(pdf).size(), 2);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished();
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // A4 turned landscape is 841.89 × 595.28 points; pdfinfo may print it with or without
        // decimals, so both spellings pass.
        QVERIFY2(out.contains(QStringLiteral("841.89 x 595.28")) || out.contains(QStringLiteral("842 x 595")), qPrintable(out));
    }

    void emptyReportStillPrintsItsHeader()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("e.pdf"));
        // Even with no rows, one page is expected, carrying the page header.
        QVERIFY(savePdf(pdf, statement(), {}));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(QStringLiteral("구매내역서")));
    }

    // Sums after the sub rows of each master (over those rows only) and in
    // the summary (over every master row), group footers over their group.
    void sumsOverTheirScope()
    {
        // With new pages per group off, both masters share the page. The group header and page
        // footer are cleared, which leaves the sub footer and the summary as the only bands
        // printing sums.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
        Layout l = statement();
        l.groupStartsNewPage = false;
        l.groupHeader = {};
        l.pageFooter = {};
        l.detail.height = 6;
        // Each master row prints its O_ONO in the detail band, above its own sub header, sub rows
        // and sub footer.
        l.detail.elements << Element::field({0, 0, 60, 6}, QStringLiteral("O_ONO"));
        l.subHeader.height = 6;
        l.subHeader.elements << Element::label({0, 0, 60, 6}, QStringLiteral("품목머리"));
        l.subFooter.height = 6;
        l.subFooter.elements << Element::label({0, 0, 40, 6}, QStringLiteral("소계")) << Element::sum({40, 0, 60, 6}, QStringLiteral("D_AMOUNT"));
        l.summary.height = 6;
        // The summary sums O_AMOUNT over every master: 1500 + 2500 = 4000, shown as "총계4,000".
        l.summary.elements << Element::label({0, 0, 40, 6}, QStringLiteral("총계")) << Element::sum({40, 0, 60, 6}, QStringLiteral("O_AMOUNT"));
        const QList<Row> rows = {
            {{QStringLiteral("O_ONO"), QStringLiteral("A1")}, {QStringLiteral("LINES"), 3}, {QStringLiteral("O_AMOUNT"), 1500.0}},
            {{QStringLiteral("O_ONO"), QStringLiteral("A2")}, {QStringLiteral("LINES"), 2}, {QStringLiteral("O_AMOUNT"), 2500.0}},
        };
        QVERIFY(savePdf(pdf, l, rows));
        const QString text = pdfPages(pdf).join(QString());
        // The sub header prints once per master with sub rows, and both masters have some, so the
        // count is 2.
        QCOMPARE(text.count(QStringLiteral("품목머리")), 2);
        QVERIFY(text.contains(QStringLiteral("소계6,000"))); // 1,000 + 2,000 + 3,000
        QVERIFY(text.contains(QStringLiteral("소계3,000"))); // 1,000 + 2,000
        QVERIFY(text.contains(QStringLiteral("총계4,000")));
        // The summary must come after the last sub footer, so it closes the report rather than a
        // group.
        QVERIFY(text.indexOf(QStringLiteral("총계")) > text.lastIndexOf(QStringLiteral("소계")));
    }

    // A long text wraps inside its column and its band grows over the pages
    // it needs; nothing is lost between pages.
    void wrappedTextGrowsAcrossPages()
    {
        // A bare layout with one detail band, so only the wrapped field decides how far the second
        // row reaches.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("w.pdf"));
        Layout l;
        l.pageHeader.height = 10;
        l.pageHeader.elements << Element::label({0, 0, 190, 10}, QStringLiteral("머리글"));
        l.detail.height = 8;
        // The TEXT field is marked wrapped, so its text breaks inside the 120-wide column and the
        // band grows past its 8 height.
        l.detail.elements << Element::field({0, 0, 30, 8}, QStringLiteral("DAY")) << Element::field({30, 1, 120, 7}, QStringLiteral("TEXT")).wrapped()
                          << Element::line({0, 8}, {190, 8});
        QStringList lines;
        for (int i = 1; i <= 80; ++i)
            lines << QStringLiteral("줄%1 방문 상담 내용이 길게 이어집니다 다음 약속은 전화로 정하기로 함").arg(i);
        // The middle row's 80 lines far exceed a page, which forces the grown band over several
        // pages between two short rows.
        const QList<Row> rows = {{{QStringLiteral("DAY"), QStringLiteral("첫날")}, {QStringLiteral("TEXT"), QStringLiteral("짧은 내용")}},
                                 {{QStringLiteral("DAY"), QStringLiteral("둘째날")}, {QStringLiteral("TEXT"), lines.join(QLatin1Char('\n'))}},
                                 {{QStringLiteral("DAY"), QStringLiteral("셋째날")}, {QStringLiteral("TEXT"), QStringLiteral("끝")}}};
        QVERIFY(savePdf(pdf, l, rows));
        const QStringList pages = pdfPages(pdf);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        const QString text = pages.join(QString());
        for (int i = 1; i <= 80; ++i)
            QVERIFY2(text.contains(QStringLiteral("줄%1방문").arg(i)), qPrintable(QString::number(i)));
        // The grown band prints its DAY once, not again on each continuation page.
        QCOMPARE(text.count(QStringLiteral("둘째날")), 1);
        QVERIFY(pages.last().contains(QStringLiteral("셋째날")));
        // The page header repeats on the page the grown band continues onto.
        QVERIFY(pages.at(1).contains(QStringLiteral("머리글")));
        // a paragraph wider than its column is broken, not clipped
        QVERIFY(text.contains(QStringLiteral("정하기로함")));
    }

    void digitsInCells()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("d.pdf"));
        Layout l;
        l.detail.height = 10;
        l.detail.elements << Element::label({0, 0, 20, 10}, QStringLiteral("금액"))
                          << Element::digitCells({20, 0, 66, 10}, 11, [](const Row &r) { return r.value(QStringLiteral("V")).toString(); })
                          << Element::label({90, 0, 20, 10}, QStringLiteral("끝"));
        // The first value has 7 digits and fits in 11 cells; the second has 12 and does not.
        QVERIFY(savePdf(pdf, l, {{{QStringLiteral("V"), QStringLiteral("1000000")}}, {{QStringLiteral("V"), QStringLiteral("123456789012")}}}));
        // The text is split into lines, one per detail row, so each row's labels and digits can be
        // matched whole.
        const QStringList text = pdfPages(pdf).join(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(text.contains(QStringLiteral("금액1000000끝")));
        QVERIFY(text.contains(QStringLiteral("금액끝"))); // twelve digits in eleven cells: none printed
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
