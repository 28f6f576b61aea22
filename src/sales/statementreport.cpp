/*
 * Builds the layout of a transaction statement in units where the usable width is 190. The page
 * header holds the heading, the date and number, the buyer and supplier blocks and the column
 * captions. Each line of the document is one sub-detail row taken from o.lines. The page footer
 * holds the document's totals and remarks. Grouping on P_KEY with a new page per group gives each
 * document its own pages, so the header and footer fields read that document's values.
 */
#include "sales/statementreport.h"

using namespace Qt::StringLiterals;

namespace StatementReport {

namespace {
using E = Report::Element;
constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

// A captioned cell: the caption in its own box, the value in the next.
void cell(QList<E> &out, qreal x, qreal y, qreal captionWidth, qreal width, qreal h, const QString &caption, const QString &field)
{
    // The caption sits in a box captionWidth wide. The value's box takes the rest of `width`, and
    // its text is inset by 1 on each side.
    out << E::box({x, y, captionWidth, h}) << E::label({x, y, captionWidth, h}, caption, Qt::AlignCenter).size(8.5)
        << E::box({x + captionWidth, y, width - captionWidth, h}) << E::field({x + captionWidth + 1, y, width - captionWidth - 2, h}, field).size(8.5);
}

// A party block five rows high from x, `w` wide.
void party(QList<E> &h, qreal x, qreal top, qreal w, qreal rh, const Party &p)
{
    // An 8-wide vertical caption strip runs down all five rows. The fields take the rest, bw = w −
    // 8. For the supplier, w = 94, so bw = 86.
    h << E::box({x, top, 8, 5 * rh}) << E::vertical({x, top + 4, 8, 5 * rh - 8}, p.caption).size(10).strong();
    const qreal bx = x + 8, bw = w - 8;
    auto f = [&](int i) { return p.fields.value(i); };
    cell(h, bx, top, 18, bw, rh, u"등록번호"_s, f(0));
    // The second and fifth rows split bw 55/45. With bw = 86 that gives 47.3 and 38.7. The address
    // spans the third and fourth rows.
    cell(h, bx, top + rh, 18, bw * 0.55, rh, u"상    호"_s, f(1));
    cell(h, bx + bw * 0.55, top + rh, 13, bw * 0.45, rh, u"성 명"_s, f(2));
    h << E::box({bx, top + 2 * rh, 18, 2 * rh}) << E::label({bx, top + 2 * rh, 18, 2 * rh}, u"주    소"_s, Qt::AlignCenter).size(8.5)
      << E::box({bx + 18, top + 2 * rh, bw - 18, 2 * rh}) << E::field({bx + 19, top + 2 * rh, bw - 20, 2 * rh}, f(3)).size(8.5);
    cell(h, bx, top + 4 * rh, 18, bw * 0.55, rh, u"업    태"_s, f(4));
    cell(h, bx + bw * 0.55, top + 4 * rh, 13, bw * 0.45, rh, u"종 목"_s, f(5));
}
} // namespace

Report::Layout layout(const Options &o)
{
    Report::Layout l;
    l.title = u"거래명세서"_s;
    l.margins = {10, 10, 10, 10};
    const qreal w = 190; // usable width

    // Page header: heading, date and number, buyer and supplier, column captions.
    QList<E> &h = l.pageHeader.elements;
    // The underline runs from 60 to 130, which centres it on 95, the middle of 190.
    h << E::label({0, 0, w, 12}, o.heading, Qt::AlignCenter).size(20).strong() << E::line({60, 12.5}, {130, 12.5}, 0.4);
    h << E::label({0, 16, 22, 6}, o.dateCaption).size(9);
    // When no date field is named, the print date is shown instead.
    if (o.dateField.isEmpty()) {
        h << E::printDate({22, 16, 40, 6}).size(9);
    } else {
        const QString field = o.dateField;
        // an empty date prints blank, never "--"
        h << E::expression({22, 16, 40, 6}, [field](const Report::Row &r) {
                 const QString d = r.value(field).toString().trimmed();
                 // An 8-character value ABCDEFGH prints as ABCD-EF-GH. Any other length, including
                 // empty, prints as it is.
                 return d.size() == 8 ? d.left(4) + QLatin1Char('-') + d.mid(4, 2) + QLatin1Char('-') + d.mid(6, 2) : d;
             }).size(9);
    }
    h << E::label({0, 22, 22, 6}, o.numberCaption).size(9) << E::field({22, 22, 50, 6}, o.numberField).size(9);
    const qreal top = 30, rh = 8;
    // Without a buyer party block, each buyerRows pair becomes a captioned row under the one
    // before it.
    if (o.buyer) {
        party(h, 0, top, 92, rh, *o.buyer);
    } else {
        for (int i = 0; i < o.buyerRows.size(); ++i)
            cell(h, 0, top + i * rh, 20, 92, rh, o.buyerRows.at(i).first, o.buyerRows.at(i).second);
    }
    party(h, 96, top, w - 96, rh, o.supplier);
    struct Col
    {
        const char *caption, *field, *mask;
        qreal x, width;
        Qt::Alignment align;
    };
    // The columns run without gaps from 0 to 190: 82, 106, 120, 138, 162 and then 162 + 28 = 190.
    static const Col cols[] = {{"품       명", "D_GNAME_F", "", 0, 82, left},   {"규  격", "G_VOLUME", "", 82, 24, left},
                               {"단 위", "UNITNM", "", 106, 14, Qt::AlignCenter}, {"수  량", "D_QTY", "#,##0", 120, 18, right},
                               {"단  가", "D_PRICE", "#,##0", 138, 24, right},  {"금  액", "D_AMOUNT", "#,##0", 162, 28, right}};
    // The captions start 6 below the party blocks: 30 + 5 × 8 + 6 = 76. The header ends at 84.
    const qreal ch = top + 5 * rh + 6;
    for (const Col &col : cols)
        h << E::box({col.x, ch, col.width, 8}) << E::label({col.x, ch, col.width, 8}, QString::fromUtf8(col.caption), Qt::AlignCenter).size(9).strong();
    l.pageHeader.height = ch + 8;

    // One row per line of the document.
    l.groupField = u"P_KEY"_s;
    l.groupStartsNewPage = true;
    l.subRows = o.lines;
    l.subDetail.height = 7;
    for (const Col &col : cols)
        l.subDetail.elements << E::field({col.x + 1, 0, col.width - 2, 7}, QString::fromUtf8(col.field), QString::fromUtf8(col.mask), col.align).size(8.5);
    l.subDetail.elements << E::line({0, 7}, {w, 7}, 0.1);

    // Page footer: the document's own totals (not summed from the lines) and the remarks.
    QList<E> &f = l.pageFooter.elements;
    const char *totals[][2] = {{"공 급 가 액 합 계", "O_PRICE"}, {"부 가    가 치 세", "O_VAT"}, {"총             계", "O_AMOUNT"}};
    for (int i = 0; i < 3; ++i) {
        // The totals rows start at y = 2, 10 and 18 and end at 26. The remarks box runs from 28 to
        // 44, within the footer height of 46.
        const qreal y = 2 + i * 8;
        f << E::box({0, y, 50, 8}) << E::label({0, y, 50, 8}, QString::fromUtf8(totals[i][0]), Qt::AlignCenter).size(9).strong()
          << E::box({50, y, w - 50, 8}) << E::field({52, y, w - 56, 8}, QString::fromUtf8(totals[i][1]), u"#,##0"_s, right).size(10).strong();
    }
    f << E::box({0, 28, 12, 16}) << E::vertical({0, 29, 12, 14}, u"비고"_s).size(9).strong() << E::box({12, 28, w - 12, 16});
    // The remarks box is drawn empty when no remark field is named.
    if (!o.remarkField.isEmpty())
        f << E::field({14, 29, w - 16, 14}, o.remarkField).size(9);
    l.pageFooter.height = 46;
    return l;
}

} // namespace StatementReport
