/*
 * Describes the settlement papers as Report::Layout values: bands of positioned labels, fields,
 * sums, lines and boxes, placed in millimetres. table builds the landscape lists used by all and
 * items from relative column widths. individual groups rows by member, one page each, with a
 * header item table and the member's entries printed as sub rows. invoice draws two copies of a
 * tax invoice per group through invoiceCopy, and withholding draws one withholding receipt per
 * group. Period texts and company values are fixed into labels when a layout is built, while
 * fields and expressions take their values from each row; every layout ends with companyFooter.
 */
#include "settlement/settlementreports.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "kit/datagrid.h"

using namespace Qt::StringLiterals;

namespace SettlementReports {

using namespace Report;

namespace {
const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment Center = Qt::AlignCenter;

// width is relative, because table rescales the widths to fill the page. sum puts the column's
// total on the 합 계 line.
struct Column
{
    QString caption, field;
    qreal width;
    QString mask;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool sum = false;
};

QString text(const Row &r, const char *field) { return r.value(QString::fromLatin1(field)).toString().trimmed(); }
// Only an eight-character day is reformatted. Anything else, including an empty value, is returned
// as given.
QString stored(const QString &day) { return day.size() == 8 ? Helpers::FormatStoredDate(day) : day; }

void companyFooter(Layout &l, qreal width)
{
    // The footer is 8 high: a thin rule at 1, with the company name below it spanning the given
    // width.
    l.pageFooter.height = 8;
    l.pageFooter.elements << Element::line({0, 1}, {width, 1}, 0.1)
                          << Element::label({0, 2, width, 5}, AppContext().CompanyName, Qt::AlignLeft | Qt::AlignVCenter).size(8);
}

// A list of rows under a heading: columns with their captions on every page,
// and "합 계" with the sums of the summed columns after the last row.
Layout table(const QString &reportTitle, const QString &title, const QStringList &lines, const QList<Column> &cols)
{
    Layout l;
    l.title = reportTitle;
    l.orientation = QPageLayout::Landscape;
    // Column widths are relative and are scaled so that their total fills the 277 wide landscape
    // page. For all() the widths sum to 250, so the scale is 1.108 and the 20 wide 회원NO column
    // prints 22.16 wide.
    const qreal width = 277;
    qreal total = 0;
    for (const Column &c : cols)
        total += c.width;
    const qreal scale = width / total;
    l.pageHeader.height = 34;
    l.pageHeader.elements << Element::label({0, 0, width, 10}, title, Center).size(15).strong();
    qreal y = 12;
    // Heading lines stack 5 apart, starting at 12. With the two lines used here, the second sits
    // at 17, above the caption rule at 27.
    for (const QString &line : lines) {
        l.pageHeader.elements << Element::label({0, y, 160, 5}, line).size(9);
        y += 5;
    }
    l.pageHeader.elements << Element::label({width - 70, 12, 22, 5}, u"출력일자:"_s).size(9) << Element::printDate({width - 48, 12, 48, 5}).size(9)
                          << Element::label({width - 70, 17, 22, 5}, u"페 이 지:"_s).size(9)
                          << Element::pageNumber({width - 48, 17, 48, 5}, QStringLiteral("%1")).size(9);
    // last() is the page number element, which is left-aligned so that it follows the 페 이 지 label.
    l.pageHeader.elements.last().align = Qt::AlignLeft | Qt::AlignVCenter;
    // The rules at 27 and 34 frame the 7 high caption row, which is why the page header is 34
    // high.
    l.pageHeader.elements << Element::line({0, 27}, {width, 27}, 0.3) << Element::line({0, 34}, {width, 34}, 0.3);
    l.detail.height = 6;
    l.summary.height = 8;
    l.summary.elements << Element::line({0, 0.5}, {width, 0.5}, 0.3);
    qreal x = 0;
    bool labelled = false;
    for (const Column &c : cols) {
        const qreal w = c.width * scale;
        l.pageHeader.elements << Element::label({x, 27, w, 7}, c.caption, Center).size(8).strong();
        l.detail.elements << Element::field({x, 0, w, 6}, c.field, c.mask, c.align).size(8);
        // A summed column without a mask falls back to #,### for its total.
        if (c.sum)
            l.summary.elements << Element::sum({x, 1, w, 7}, c.field, c.mask.isEmpty() ? u"#,###"_s : c.mask).size(8).strong();
        else if (!labelled) {
            // The first unsummed column carries 합 계, drawn twice that column's width; labelled
            // keeps later unsummed columns blank. In all() this is 회원NO, and the label runs on
            // into 성 명.
            l.summary.elements << Element::label({x, 1, w * 2, 7}, u"합 계"_s, Center).size(9).strong();
            labelled = true;
        }
        x += w;
    }
    // A hairline is drawn at the bottom edge of each row.
    l.detail.elements << Element::line({0, 6}, {width, 6}, 0.05);
    companyFooter(l, width);
    return l;
}
} // namespace

Layout all(const SettlementPrint::Period &p)
{
    const QString money = u"#,###"_s;
    // The period text titles the page and the first heading line; the second line joins word and
    // span.
    return table(u"전체 보너스 내역서"_s, QLatin1Char('<') + p.text + u" 전체 내역서>"_s,
                 {u"매출기간: "_s + p.text, u"수 당 "_s + p.word + u":"_s + p.span},
                 {{u"회원NO"_s, u"MS_DNO"_s, 20},
                  {u"성 명"_s, u"MS_NAME_SN"_s, 22},
                  {u"직급"_s, u"JICNAME"_s, 18},
                  {u"센타명"_s, u"D_CENAME"_s, 22},
                  {u"수당금액"_s, u"MS_HAP"_s, 22, money, Right, true},
                  {u"소득세"_s, u"MS_SODUK"_s, 18, money, Right, true},
                  {u"주민세"_s, u"MS_JUMIN"_s, 16, money, Right, true},
                  {u"실지급액"_s, u"MS_PAY"_s, 22, money, Right, true},
                  {u"은행명"_s, u"MS_BANK"_s, 18},
                  {u"계좌번호"_s, u"MS_BCODE"_s, 32},
                  {u"예금주"_s, u"MS_BNAME"_s, 18},
                  {u"지급예정일"_s, u"SU_JDATE1"_s, 22, u"9999/99/99"_s, Center}});
}

Layout items(const SettlementPrint::Period &p)
{
    const QString money = u"#,###"_s;
    QList<Column> cols = {{u"회원NO"_s, u"MS_DNO"_s, 20}, {u"성 명"_s, u"MS_NAME_SN"_s, 22}, {u"직급"_s, u"JICNAME"_s, 18}};
    // An item slot with an empty field still gets a column under its heading, but with the field
    // name "-" and no sum.
    for (const auto &[field, heading] : SettlementPrint::itemSlots())
        cols << Column{heading, field.isEmpty() ? u"-"_s : field, 22, money, Right, !field.isEmpty()};
    cols << Column{u"수당합계"_s, u"MS_HAP"_s, 24, money, Right, true} << Column{u"세액합계"_s, u"MS_MINUS"_s, 22, money, Right, true}
         << Column{u"실지급액"_s, u"MS_PAY"_s, 24, money, Right, true};
    return table(u"세부 보너스 내역서"_s, QLatin1Char('<') + p.text + u" 세부 내역서>"_s,
                 {u"수당기간: "_s + p.text, u"수 당 "_s + p.word + u":"_s + p.span}, cols);
}

Layout individual(const SettlementPrint::Period &p, const QHash<QString, QList<QVariantList>> &entries)
{
    Layout l;
    l.title = u"개인 보너스 내역서"_s;
    const qreal width = 190;
    // Grouping on P_DNO with a new page per group gives each member a page of their own. All the
    // member's own values sit in the group header.
    l.groupField = u"P_DNO"_s;
    l.groupStartsNewPage = true;
    Band &h = l.groupHeader;
    h.elements << Element::label({0, 0, width, 12}, u"개인 정산 내역서"_s, Center).size(16).strong()
               << Element::label({0, 16, 24, 6}, u"수 당 "_s + p.word + u":"_s) << Element::label({24, 16, 60, 6}, p.month + p.word)
               << Element::label({100, 16, 20, 6}, u"주문기간:"_s)
               << Element::label({120, 16, 70, 6}, stored(p.day1) + u"~"_s + stored(p.day2))
               << Element::label({0, 23, 24, 6}, u"회원성명:"_s) << Element::field({24, 23, 60, 6}, u"D_NAME_H"_s)
               << Element::label({100, 23, 20, 6}, u"회원번호:"_s) << Element::field({120, 23, 60, 6}, u"P_DNO"_s)
               << Element::label({0, 30, 24, 6}, u"센 타 명:"_s) << Element::field({24, 30, 60, 6}, u"D_CENAME"_s)
               << Element::label({100, 30, 20, 6}, u"출력일:"_s) << Element::printDate({120, 30, 60, 6})
               << Element::label({0, 37, 24, 6}, u"직    급:"_s) << Element::field({24, 37, 60, 6}, u"JICNAME"_s)
               << Element::label({100, 37, 20, 6}, u"P V:"_s)
               << Element::expression({120, 37, 70, 6}, [](const Row &r) {
                      // Three row values, each formatted as #,##0, are combined into one P V text.
                      return u"신규 %1 / 재구매 %2 / 기타 %3"_s
                          .arg(formatCell(r.value(u"ALL_IPV"_s), u"#,##0"_s), formatCell(r.value(u"ALL_UPV"_s), u"#,##0"_s),
                               formatCell(r.value(u"ALL_SPV"_s), u"#,##0"_s));
                  });
    // the item table
    const qreal top = 46, rowH = 7, tw = 120, tx = 35;
    // The item table box is eleven rows of 7: the heading row plus ten value rows. The vertical
    // rule at 70 splits the names from the amounts.
    h.elements << Element::box({tx, top, tw, rowH * 11}, 0.3) << Element::label({tx, top, 70, rowH}, u"수 당 항 목"_s, Center).strong()
               << Element::label({tx + 70, top, 50, rowH}, u"금 액"_s, Center).strong() << Element::line({tx + 70, top}, {tx + 70, top + rowH * 11});
    // Holds the item slots followed by five fixed total rows, in print order.
    QList<QPair<QString, QString>> rows;
    for (const auto &[field, heading] : SettlementPrint::itemSlots())
        rows << qMakePair(heading, field);
    rows << qMakePair(u"합 계"_s, u"MS_HAP"_s) << qMakePair(u"소 득 세"_s, u"MS_SODUK"_s) << qMakePair(u"주 민 세"_s, u"MS_JUMIN"_s)
         << qMakePair(u"세액합계"_s, u"MS_MINUS"_s) << qMakePair(u"실지급액"_s, u"MS_PAY"_s);
    for (int i = 0; i < rows.size(); ++i) {
        // Row i sits under the heading row: i = 0 at 53, i = 9 at 116.
        const qreal y = top + rowH * (i + 1);
        // The heavier rule at i == 5 sets the sixth row apart from the first five; with five item
        // slots, that row is 합 계.
        h.elements << Element::line({tx, y}, {tx + tw, y}, i == 5 ? 0.3 : 0.1)
                   << Element::label({tx + 2, y, 66, rowH}, QStringLiteral("%1").arg(rows.at(i).first), Center);
        // An empty field leaves that row's amount cell blank, and only the caption prints.
        if (!rows.at(i).second.isEmpty())
            h.elements << Element::field({tx + 70, y, 48, rowH}, rows.at(i).second, u"#,##0"_s, Right);
    }
    // 46 + 77 + 6 = 129, so the header ends 6 below the item table. The subRows set next finds
    // each member's entries by the trimmed P_DNO. A member missing from entries gets an empty list
    // and no sub rows. entries is captured by copy, because the lambda runs after individual
    // returns.
    h.height = top + rowH * 11 + 6;
    // the entries behind the amounts
    l.subRows = [entries](const Row &master) { return SettlementPrint::entryRows(entries.value(master.value(u"P_DNO"_s).toString().trimmed())); };
    struct E
    {
        const char *caption, *field;
        qreal w;
        const char *mask;
    };
    // The six widths add up to 190, the page width.
    const QList<E> cols = {{"회원NO", "SH_DNO", 24, ""}, {"회원명", "D_NAME_H", 30, ""}, {"수당명칭", "PAY_NAME", 42, ""},
                           {"수당액", "SH_AMT", 30, "#,##0"}, {"수당구분", "SH_GUBUN", 22, "@"}, {"센터명", "D_CENAME", 42, ""}};
    l.subHeader.height = 8;
    l.subHeader.elements << Element::line({0, 1}, {width, 1}, 0.3) << Element::line({0, 8}, {width, 8}, 0.3);
    l.subDetail.height = 6;
    l.subFooter.height = 8;
    l.subFooter.elements << Element::line({0, 0.5}, {width, 0.5}, 0.3);
    qreal x = 0;
    for (const E &c : cols) {
        // The mask decides the column kind: empty is left-aligned text, and "@" is centered text
        // with no mask. Anything else is a right-aligned money column summed in the sub footer;
        // here only SH_AMT is money.
        const bool money = *c.mask != 0 && *c.mask != '@';
        l.subHeader.elements << Element::label({x, 1, c.w, 7}, QString::fromUtf8(c.caption), Center).size(8).strong();
        Element d = Element::field({x, 0, c.w, 6}, QString::fromLatin1(c.field), money ? QString::fromLatin1(c.mask) : QString(),
                                   money ? Right : *c.mask == '@' ? Center : Qt::AlignLeft | Qt::AlignVCenter);
        // an entry's D_NAME_H and D_CENAME are the seller's: the sub row's values win
        l.subDetail.elements << d.size(8);
        if (money)
            l.subFooter.elements << Element::sum({x, 1, c.w, 7}, QString::fromLatin1(c.field)).size(8).strong();
        x += c.w;
    }
    // 54 is the width of 회원NO and 회원명 together, so 합 계 spans the first two columns.
    l.subFooter.elements << Element::label({0, 1, 54, 7}, u"합 계"_s, Center).size(9).strong();
    companyFooter(l, width);
    return l;
}

namespace {

// One copy of the tax invoice, `y` mm from the top of the band.
void invoiceCopy(Band &b, qreal y, const QString &keeper, const QVariantMap &company)
{
    const qreal w = 190;
    auto co = [company](const char *f) { return company.value(QString::fromLatin1(f)).toString().trimmed(); };
    // L, F and Box add y to each vertical position, so every position below is relative to the
    // copy's top.
    auto L = [&](qreal x, qreal yy, qreal ww, qreal hh, const QString &t, Qt::Alignment a = Center, qreal size = 8) {
        b.elements << Element::label({x, y + yy, ww, hh}, t, a).size(size);
    };
    auto F = [&](qreal x, qreal yy, qreal ww, qreal hh, const char *f) {
        b.elements << Element::field({x, y + yy, ww, hh}, QString::fromLatin1(f), {}, Qt::AlignLeft | Qt::AlignVCenter).size(8);
    };
    auto Box = [&](qreal x, qreal yy, qreal ww, qreal hh) { b.elements << Element::box({x, y + yy, ww, hh}, 0.15); };
    // The outer frame is 112 high, and invoice relies on this when it places the second copy.
    b.elements << Element::box({0, y, w, 112}, 0.4);
    L(40, 1, 80, 10, u"세 금 계 산 서"_s, Center, 16);
    b.elements.last().bold = true;
    L(40, 10, 80, 5, keeper, Center, 8);
    L(130, 2, 18, 5, u"책 번 호"_s); Box(148, 2, 42, 5); L(164, 2, 8, 5, u"권"_s); L(180, 2, 8, 5, u"호"_s);
    L(130, 8, 18, 5, u"일련번호"_s); Box(148, 8, 42, 5);
    // supplier and receiver
    const qreal top = 16, rh = 8;
    // Side 0 is the supplier at the left, and side 1 is the receiver starting at 95. Both get the
    // same four label rows, each 8 high.
    for (int side = 0; side < 2; ++side) {
        const qreal x0 = side * 95;
        Box(x0, top, 95, rh * 4);
        b.elements << Element::vertical({x0, y + top, 7, rh * 4}, side == 0 ? u"공급자"_s : u"공급받는자"_s);
        Box(x0 + 7, top, 18, rh * 4);
        const QStringList labels = {u"등록번호"_s, u"상 호\n(법인명)"_s, u"사 업 장\n주    소"_s, u"업    태"_s};
        for (int i = 0; i < 4; ++i) {
            // The two-line captions are joined with a space onto one line.
            L(x0 + 7, top + rh * i, 18, rh, labels.at(i).split(QLatin1Char('\n')).join(QLatin1Char(' ')), Center, 7);
            b.elements << Element::line({x0 + 7, y + top + rh * i}, {x0 + 95, y + top + rh * i}, 0.1);
        }
        L(x0 + 55, top + rh, 10, rh, u"성 명"_s, Center, 7);
        L(x0 + 55, top + rh * 3, 10, rh, u"종 목"_s, Center, 7);
        // The supplier's values come from each row's C_CO_ fields. The receiver's values come from
        // company and are fixed when the layout is built.
        if (side == 0) {
            F(x0 + 26, top, 68, rh, "C_CO_ID");
            F(x0 + 26, top + rh, 29, rh, "C_CO_NAME");
            F(x0 + 66, top + rh, 28, rh, "C_CO_CAP");
            F(x0 + 26, top + rh * 2, 68, rh, "C_CO_ADDR");
            F(x0 + 26, top + rh * 3, 29, rh, "C_CO_UPTAE");
            F(x0 + 66, top + rh * 3, 28, rh, "C_CO_JONG");
        } else {
            L(x0 + 26, top, 68, rh, co("MC_IDNO"), Qt::AlignLeft | Qt::AlignVCenter);
            L(x0 + 26, top + rh, 29, rh, co("MC_NAMEF"), Qt::AlignLeft | Qt::AlignVCenter);
            L(x0 + 66, top + rh, 28, rh, co("MC_CAP"), Qt::AlignLeft | Qt::AlignVCenter);
            L(x0 + 26, top + rh * 2, 68, rh, co("MC_ADDR"), Qt::AlignLeft | Qt::AlignVCenter, 7);
            L(x0 + 26, top + rh * 3, 29, rh, co("MC_UPTAE"), Qt::AlignLeft | Qt::AlignVCenter, 7);
            L(x0 + 66, top + rh * 3, 28, rh, co("MC_UPJONG"), Qt::AlignLeft | Qt::AlignVCenter, 7);
        }
    }
    // 작성, 공급가액 (11 cells), 세액 (10 cells)
    const qreal r2 = top + rh * 4, cw = 6.2;
    // r2 = 16 + 4 × 8 = 48, the row directly under the two parties.
    Box(0, r2, 36, 12); L(0, r2, 36, 5, u"작    성"_s);
    b.elements << Element::field({0, y + r2 + 5, 36, 7}, u"SU_JDATE1"_s, u"9999/99/99"_s, Center).size(8);
    // supplyUnits has twelve entries: the first labels the 8 wide blank-count cell and the other
    // eleven label the digit cells. vatUnits labels the ten VAT digit cells.
    const QStringList supplyUnits = {u"공란"_s, u"백"_s, u"십"_s, u"억"_s, u"천"_s, u"백"_s, u"십"_s, u"만"_s, u"천"_s, u"백"_s, u"십"_s, u"일"_s};
    const QStringList vatUnits = {u"십"_s, u"억"_s, u"천"_s, u"백"_s, u"십"_s, u"만"_s, u"천"_s, u"백"_s, u"십"_s, u"일"_s};
    // The supply block is 8 + 11 × 6.2 = 76.2 wide, starting at 36. The VAT block follows it at
    // 112.2.
    Box(36, r2, 8 + cw * 11, 12); L(36, r2, 8 + cw * 11, 5, u"공    급    가    액"_s);
    Box(36 + 8 + cw * 11, r2, cw * 10 + 8.8, 12); L(36 + 8 + cw * 11, r2, cw * 10 + 8.8, 5, u"세        액"_s);
    const qreal cy = r2 + 5;
    for (int i = 0; i < 12; ++i) {
        // Cell 0 is the 8 wide one at 36; cell i, from 1 on, starts at 44 + 6.2 × (i − 1).
        const qreal cx = i == 0 ? 36 : 44 + cw * (i - 1);
        Box(cx, cy, i == 0 ? 8 : cw, 7);
        L(cx, cy - 0.2, i == 0 ? 8 : cw, 3, supplyUnits.at(i), Center, 5);
    }
    // vx = 44 + 68.2 = 112.2, where the ten VAT digit cells begin.
    const qreal vx = 44 + cw * 11;
    for (int i = 0; i < 10; ++i) {
        Box(vx + cw * i, cy, cw, 7);
        L(vx + cw * i, cy - 0.2, cw, 3, vatUnits.at(i), Center, 5);
    }
    // The blank-count cell shows blankCells of the supply amount against SupplyCells, padded to a
    // width of two by %2d.
    b.elements << Element::expression({36, y + cy + 2, 8, 5}, [](const Row &r) {
        return QString::asprintf("%2d", SettlementPrint::blankCells(SettlementPrint::invoiceAmounts(r.value(u"MS_PAY"_s).toDouble()).supply,
                                                                    SettlementPrint::SupplyCells));
    }, Center).size(8);
    // The supply and VAT amounts are computed per row by invoiceAmounts from MS_PAY. digitCells
    // spreads their digits over 11 and 10 cells.
    b.elements << Element::digitCells({44, y + cy + 2, cw * 11, 5}, 11, [](const Row &r) {
        return QString::number(SettlementPrint::invoiceAmounts(r.value(u"MS_PAY"_s).toDouble()).supply);
    }).size(9);
    b.elements << Element::digitCells({vx, y + cy + 2, cw * 10, 5}, 10, [](const Row &r) {
        return QString::number(SettlementPrint::invoiceAmounts(r.value(u"MS_PAY"_s).toDouble()).vat);
    }).size(9);
    // the lines
    const qreal r3 = r2 + 12, lh = 7;
    struct C
    {
        const char *caption;
        qreal x, w;
    };
    const QList<C> cols = {{"월 일", 0, 18}, {"품          목", 18, 52}, {"규 격", 70, 18}, {"수 량", 88, 16}, {"단 가", 104, 20},
                           {"공급가액", 124, 28}, {"세 액", 152, 22}, {"비 고", 174, 16}};
    // r3 = 60. The line table is five rows of 7: one caption row and four entry rows, of which
    // only the first gets values.
    for (const C &c : cols) {
        Box(c.x, r3, c.w, lh * 5);
        L(c.x, r3, c.w, lh, QString::fromUtf8(c.caption));
    }
    for (int i = 1; i <= 4; ++i)
        b.elements << Element::line({0, y + r3 + lh * i}, {w, y + r3 + lh * i}, 0.1);
    b.elements << Element::expression({0, y + r3 + lh, 18, lh}, [](const Row &r) {
        const QString d = stored(r.value(u"SU_JDATE1"_s).toString().trimmed());
        // Takes five characters, starting at position 5, from the stored-date text for the 월 일
        // cell.
        return d.mid(5, 5);
    }, Center).size(8);
    L(18, r3 + lh, 52, lh, u"판매알선수수료"_s);
    b.elements << Element::expression({124, y + r3 + lh, 27, lh}, [](const Row &r) {
        return formatCell(double(SettlementPrint::invoiceAmounts(r.value(u"MS_PAY"_s).toDouble()).supply), u"#,##0"_s);
    }, Right).size(8);
    b.elements << Element::expression({152, y + r3 + lh, 21, lh}, [](const Row &r) {
        return formatCell(double(SettlementPrint::invoiceAmounts(r.value(u"MS_PAY"_s).toDouble()).vat), u"#,##0"_s);
    }, Right).size(8);
    // the total
    const qreal r4 = r3 + lh * 5;
    // r4 = 95. The 14 high total row ends at 109, inside the 112 frame.
    const QList<C> foot = {{"합계금액", 0, 40}, {"현 금", 40, 28}, {"수 표", 68, 28}, {"어 음", 96, 28}, {"외상미수금", 124, 30}};
    for (const C &c : foot) {
        Box(c.x, r4, c.w, 14);
        L(c.x, r4, c.w, 6, QString::fromUtf8(c.caption));
    }
    // MS_PAY is printed as the 합계금액.
    b.elements << Element::field({0, y + r4 + 6, 39, 8}, u"MS_PAY"_s, u"#,##0"_s, Right).size(9);
    Box(154, r4, 36, 14);
    L(154, r4 + 1, 18, 12, u"이 금액을"_s);
    L(172, r4 + 1, 10, 6, u"영수"_s);
    L(172, r4 + 7, 10, 6, u"청구"_s);
    L(182, r4 + 1, 8, 12, u"함."_s);
}

} // namespace

Layout invoice(const QVariantMap &company)
{
    Layout l;
    l.title = u"세금계산서"_s;
    // Grouping on P_KEY2 with a new page each gives one invoice page per P_KEY2 value.
    l.groupField = u"P_KEY2"_s;
    l.groupStartsNewPage = true;
    // 268 holds both copies: the first from 0 to 112, a cutting rule at 133, and the second from
    // 138 to 250.
    l.groupHeader.height = 268;
    invoiceCopy(l.groupHeader, 0, u"(공급 받는자 보관용)"_s, company);
    l.groupHeader.elements << Element::line({0, 133}, {190, 133}, 0.1);
    invoiceCopy(l.groupHeader, 138, u"(공급자 보관용)"_s, company);
    companyFooter(l, 190);
    return l;
}

Layout withholding(const QVariantMap &company)
{
    Layout l;
    l.title = u"원천징수영수증"_s;
    l.groupField = u"P_KEY2"_s;
    l.groupStartsNewPage = true;
    Band &b = l.groupHeader;
    const qreal w = 190;
    auto co = [company](const char *f) { return company.value(QString::fromLatin1(f)).toString().trimmed(); };
    auto L = [&](qreal x, qreal y, qreal ww, qreal hh, const QString &t, Qt::Alignment a = Center, qreal size = 8) {
        b.elements << Element::label({x, y, ww, hh}, t, a).size(size);
    };
    auto Box = [&](qreal x, qreal y, qreal ww, qreal hh) { b.elements << Element::box({x, y, ww, hh}, 0.15); };
    // year returns a row reader that takes n characters, starting at position from, of a trimmed
    // field.
    auto year = [](const char *f, int from, int n) {
        return [f = QString::fromLatin1(f), from, n](const Row &r) { return r.value(f).toString().trimmed().mid(from, n); };
    };
    // The form frame is 150 high; the notes and the code table start at 156, below the frame.
    b.elements << Element::box({0, 0, w, 150}, 0.4);
    Box(0, 0, 36, 20);
    L(0, 2, 36, 6, u"귀속 연도"_s);
    // The attribution year is the first four characters of MS_DAY.
    b.elements << Element::expression({0, 9, 36, 8}, [](const Row &r) { return r.value(u"MS_DAY"_s).toString().left(4) + u"년"_s; }, Center).size(9);
    L(36, 1, 118, 10, u"거주자의 사업소득 원천징수영수증"_s, Center, 14);
    b.elements.last().bold = true;
    L(36, 11, 118, 7, u"[  ] 소득자 보관용    [  ] 발행자 보관용"_s, Center, 8);
    Box(154, 0, 36, 20);
    L(154, 2, 36, 6, u"내·외국인"_s);
    L(154, 9, 36, 8, u"내국인 1"_s);
    // 징수의무자
    const qreal a = 20, rh = 9;
    // a = 20 places the payer block directly under the 20 high title boxes. Each block row is 9
    // high.
    Box(0, a, 22, rh * 2);
    L(0, a, 22, rh * 2, u"징수의무자"_s);
    L(22, a, 40, rh, u"① 사업자등록번호"_s, Qt::AlignLeft | Qt::AlignVCenter, 7);
    L(62, a, 30, rh, co("MC_IDNO"), Qt::AlignLeft | Qt::AlignVCenter);
    L(92, a, 36, rh, u"② 법인명 또는 상호"_s, Qt::AlignLeft | Qt::AlignVCenter, 7);
    L(128, a, 32, rh, co("MC_NAMEF"), Qt::AlignLeft | Qt::AlignVCenter);
    L(160, a, 12, rh, u"③ 성명"_s, Qt::AlignLeft | Qt::AlignVCenter, 7);
    L(172, a, 18, rh, co("MC_CAP"), Qt::AlignLeft | Qt::AlignVCenter);
    L(22, a + rh, 40, rh, u"⑤ 소재지 또는 주소"_s, Qt::AlignLeft | Qt::AlignVCenter, 7);
    L(62, a + rh, 128, rh, co("MC_ADDR"), Qt::AlignLeft | Qt::AlignVCenter);
    b.elements << Element::line({22, a + rh}, {w, a + rh}, 0.1) << Element::line({0, a + rh * 2}, {w, a + rh * 2}, 0.3);
    // 소득자
    const qreal e = a + rh * 2;
    // e = 38, so the income earner's three rows end at 65.
    Box(0, e, 22, rh * 3);
    L(0, e, 22, rh * 3, u"소 득 자"_s);
    L(22, e, 22, rh, u"⑨ 성 명"_s, Qt::AlignLeft | Qt::AlignVCenter, 7);
    b.elements << Element::field({44, e, 50, rh}, u"D_NAME_H"_s);
    L(94, e, 34, rh, u"⑩ 주민등록번호"_s, Qt::AlignLeft | Qt::AlignVCenter, 7);
    b.elements << Element::field({128, e, 62, rh}, u"D_IDNO"_s);
    L(22, e + rh, 22, rh, u"⑪ 주 소"_s, Qt::AlignLeft | Qt::AlignVCenter, 7);
    b.elements << Element::field({44, e + rh, 146, rh}, u"D_ADDR"_s).size(8);
    L(22, e + rh * 2, 22, rh, u"⑫ 업종구분"_s, Qt::AlignLeft | Qt::AlignVCenter, 7);
    L(44, e + rh * 2, 80, rh, u"(940908)방판.외판"_s, Qt::AlignLeft | Qt::AlignVCenter);
    // Rules 1 and 2 start at 22 and leave the side caption cell whole. Rule 3 spans the full width
    // and is heavier.
    for (int i = 1; i <= 3; ++i)
        b.elements << Element::line({i == 3 ? 0.0 : 22.0, e + rh * i}, {w, e + rh * i}, i == 3 ? 0.3 : 0.1);
    // the amounts
    const qreal t = e + rh * 3;
    struct C
    {
        const char *caption;
        qreal x, w;
    };
    const QList<C> heads = {{"⑬ 지 급\n(연 월 일)", 0, 42}, {"⑭ 소득귀속\n(연 월)", 42, 28}, {"⑮ 지 급 총 액", 70, 32}, {"세율", 102, 14},
                            {"소 득 세", 116, 26}, {"지방소득세", 142, 24}, {"계", 166, 24}};
    // t = 65. Columns from x 116 on are the withheld tax and get 8 high captions under the shared
    // 6 high heading; the other columns take the full 14.
    Box(116, t, 74, 6);
    L(116, t, 74, 6, u"원 천 징 수 세 액"_s);
    for (const C &c : heads) {
        const bool tax = c.x >= 116;
        Box(c.x, tax ? t + 6 : t, c.w, tax ? 8 : 14);
        L(c.x, tax ? t + 6 : t, c.w, tax ? 8 : 14, QString::fromUtf8(c.caption).replace(QLatin1Char('\n'), QLatin1Char(' ')), Center, 7);
        Box(c.x, t + 14, c.w, 10);
    }
    const qreal v = t + 14;
    // v = t + 14 = 79, one 10 high value row. SU_JDATE1 is split into year, month and day cells,
    // and MS_DAY into year and month. The rate is the fixed text 3.0%, not a row value.
    b.elements << Element::expression({0, v, 14, 10}, year("SU_JDATE1", 0, 4), Center) << Element::expression({14, v, 14, 10}, year("SU_JDATE1", 4, 2), Center)
               << Element::expression({28, v, 14, 10}, year("SU_JDATE1", 6, 2), Center) << Element::expression({42, v, 14, 10}, year("MS_DAY", 0, 4), Center)
               << Element::expression({56, v, 14, 10}, year("MS_DAY", 4, 2), Center)
               << Element::field({70, v, 31, 10}, u"MS_HAP"_s, u"#,##0"_s, Right) << Element::label({102, v, 14, 10}, u"3.0%"_s, Center)
               << Element::field({116, v, 25, 10}, u"MS_SODUK"_s, u"#,##0"_s, Right) << Element::field({142, v, 23, 10}, u"MS_JUMIN"_s, u"#,##0"_s, Right)
               << Element::field({166, v, 23, 10}, u"MS_MINUS"_s, u"#,##0"_s, Right);
    // the closing
    const qreal z = v + 16;
    // The payer name is the company name when MC_BUBINYN is "Y", and MC_CAP otherwise.
    const QString payer = co("MC_BUBINYN") == QLatin1String("Y") ? co("MC_NAMEF") : co("MC_CAP");
    L(0, z, w, 7, u"위의 원천징수세액(수입금액)을 정히 영수(지급)합니다."_s, Center, 9);
    b.elements << Element::expression({100, z + 9, 90, 7}, [](const Row &r) {
        // SU_JDATE1 is split by position. A shorter value leaves the later parts empty.
        const QString d = r.value(u"SU_JDATE1"_s).toString().trimmed();
        return u"%1 년   %2 월   %3 일"_s.arg(d.left(4), d.mid(4, 2), d.mid(6, 2));
    }, Right).size(9);
    L(60, z + 18, 40, 7, u"징수(보고)의무자"_s, Qt::AlignLeft | Qt::AlignVCenter, 9);
    L(100, z + 18, 60, 7, payer, Qt::AlignLeft | Qt::AlignVCenter, 9);
    L(160, z + 18, 30, 7, u"(서명 또는 인)"_s, Qt::AlignLeft | Qt::AlignVCenter, 8);
    b.elements << Element::expression({6, z + 28, 80, 7}, [](const Row &r) { return r.value(u"D_NAME_H"_s).toString().trimmed() + u"  귀하"_s; },
                                      Qt::AlignLeft | Qt::AlignVCenter).size(10);
    // the form's notes and the business codes
    const qreal n = 156;
    // n = 156. The five notes take 6 each, ending at 186.
    const QStringList notes = {
        u"※ 작성방법"_s,
        u"1. 이 서식은 거주자가 사업소득이 있는 경우에 사용하며, 지급일이 속하는 달의 다음 달 10일까지 제출합니다."_s,
        u"2. 징수의무자란의 ④ 주민등록번호는 소득자 보관용에는 적지 않습니다."_s,
        u"3. 업종구분란에는 아래의 업종코드를 적습니다."_s,
        u"4. 세율란에는 원천징수 세율(3%)을 적습니다."_s};
    for (int i = 0; i < notes.size(); ++i)
        L(0, n + 6 * i, w, 6, notes.at(i), Qt::AlignLeft | Qt::AlignVCenter, 7);
    const QList<QPair<const char *, const char *>> codes = {
        {"940100", "저술가"}, {"940200", "화가관련"}, {"940301", "작곡가"}, {"940302", "배우"}, {"940303", "모델"}, {"940304", "가수"},
        {"940500", "연예보조"}, {"940600", "자문·고문"}, {"940901", "바둑기사"}, {"940902", "꽃꽂이교사"}, {"940903", "학원강사"},
        {"940904", "직업운동가"}, {"940905", "봉사료수취자"}, {"940906", "보험설계"}, {"940907", "음료배달"}, {"940908", "방판.외판"},
        {"940909", "기타자영업"}, {"940910", "다단계판매"}, {"940911", "기타모집수당"}, {"940912", "간병인"}, {"940913", "대리운전"},
        {"940914", "캐디"}, {"940915", "목욕관리사"}, {"940916", "행사도우미"}, {"940917", "심부름용역"}, {"940918", "퀵서비스"},
        {"940919", "물품배달"}, {"851101", "병의원"}};
    // ct = 156 + 30 + 2 = 188. The 28 codes fill four rows of seven, each 10 high, and cwid is 190
    // / 7 ≈ 27.14.
    const qreal ct = n + 6 * notes.size() + 2, cwid = w / 7;
    for (int i = 0; i < codes.size(); ++i) {
        const int r = i / 7, c = i % 7;
        Box(c * cwid, ct + r * 10, cwid, 10);
        L(c * cwid, ct + r * 10, cwid, 5, QString::fromLatin1(codes.at(i).first), Center, 7);
        L(c * cwid, ct + r * 10 + 5, cwid, 5, QString::fromUtf8(codes.at(i).second), Center, 7);
    }
    // 188 + 40 + 2 = 230: the four code rows plus a margin of 2.
    b.height = ct + 40 + 2;
    companyFooter(l, w);
    return l;
}

} // namespace SettlementReports
