#include "sales/receiptreport.h"

#include "sales/salebatchlogic.h"

namespace ReceiptReport {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
using E = Report::Element;
constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

// A captioned cell: the caption in its own box, the value in the next.
void cell(QList<E> &out, qreal x, qreal y, qreal captionWidth, qreal width, qreal h, const char *caption, const char *field)
{
    out << E::box({x, y, captionWidth, h}) << E::label({x, y, captionWidth, h}, s(caption), Qt::AlignCenter).size(8.5)
        << E::box({x + captionWidth, y, width - captionWidth, h}) << E::field({x + captionWidth + 1, y, width - captionWidth - 2, h}, s(field)).size(8.5);
}
} // namespace

Report::Layout layout(const Connection &c)
{
    Report::Layout l;
    l.title = s("거래명세서");
    l.margins = {10, 10, 10, 10};
    const qreal w = 190; // usable width

    // Page header: title, date and number, buyer and supplier, column captions.
    QList<E> &h = l.pageHeader.elements;
    h << E::label({0, 0, w, 12}, s("구 매 내 역 서"), Qt::AlignCenter).size(20).strong()
      << E::line({60, 12.5}, {130, 12.5}, 0.4);
    h << E::label({0, 16, 22, 6}, s("구매년월일:")).size(9) << E::printDate({22, 16, 40, 6}).size(9);
    h << E::label({0, 22, 22, 6}, s("판매 No   :")).size(9) << E::field({22, 22, 50, 6}, s("O_ONO")).size(9);
    const qreal top = 30, rh = 8;
    // buyer
    cell(h, 0, top, 20, 92, rh, "고 객 No", "O_ACCNO");
    cell(h, 0, top + rh, 20, 92, rh, "고 객 명", "O_ACCNAME");
    cell(h, 0, top + 2 * rh, 20, 92, rh, "주    소", "O_RADDR");
    cell(h, 0, top + 3 * rh, 20, 92, rh, "연 락 처", "O_RTEL");
    cell(h, 0, top + 4 * rh, 20, 92, rh, "핸 드 폰", "O_RHP");
    // supplier, headed by the vertical word
    const qreal sx = 96;
    h << E::box({sx, top, 8, 5 * rh}) << E::vertical({sx, top + 4, 8, 5 * rh - 8}, s("공급자")).size(10).strong();
    const qreal bx = sx + 8, bw = w - bx;
    cell(h, bx, top, 18, bw, rh, "등록번호", "C_CO_ID");
    cell(h, bx, top + rh, 18, bw * 0.55, rh, "상    호", "C_CO_NAME");
    cell(h, bx + bw * 0.55, top + rh, 13, bw * 0.45, rh, "성 명", "C_CO_CAP");
    h << E::box({bx, top + 2 * rh, 18, 2 * rh}) << E::label({bx, top + 2 * rh, 18, 2 * rh}, s("주    소"), Qt::AlignCenter).size(8.5)
      << E::box({bx + 18, top + 2 * rh, bw - 18, 2 * rh})
      << E::field({bx + 19, top + 2 * rh, bw - 20, 2 * rh}, s("C_CO_ADDR")).size(8.5);
    cell(h, bx, top + 4 * rh, 18, bw * 0.55, rh, "업    태", "C_CO_UPTAE");
    cell(h, bx + bw * 0.55, top + 4 * rh, 13, bw * 0.45, rh, "종 목", "C_CO_JONG");
    // column captions
    struct Col
    {
        const char *caption, *field, *mask;
        qreal x, width;
        Qt::Alignment align;
    };
    static const Col cols[] = {{"품       명", "D_GNAME_F", "", 0, 82, left},   {"규  격", "G_VOLUME", "", 82, 24, left},
                               {"단 위", "UNITNM", "", 106, 14, Qt::AlignCenter}, {"수  량", "D_QTY", "#,##0", 120, 18, right},
                               {"단  가", "D_PRICE", "#,##0", 138, 24, right},  {"금  액", "D_AMOUNT", "#,##0", 162, 28, right}};
    const qreal ch = top + 5 * rh + 6;
    for (const Col &col : cols)
        h << E::box({col.x, ch, col.width, 8}) << E::label({col.x, ch, col.width, 8}, s(col.caption), Qt::AlignCenter).size(9).strong();
    l.pageHeader.height = ch + 8;

    // One row per line of the sale.
    l.groupField = s("P_KEY");
    l.groupStartsNewPage = true;
    l.subRows = [&c](const Report::Row &sale) {
        QList<Report::Row> out;
        for (const QVariantMap &line : SaleBatch::statementLines(c, sale.value(s("P_KEY")).toString()))
            out << line;
        return out;
    };
    l.subDetail.height = 7;
    for (const Col &col : cols)
        l.subDetail.elements << E::field({col.x + 1, 0, col.width - 2, 7}, s(col.field), s(col.mask), col.align).size(8.5);
    l.subDetail.elements << E::line({0, 7}, {w, 7}, 0.1);

    // Page footer: the sale's own totals (not summed from the lines) and the remarks.
    QList<E> &f = l.pageFooter.elements;
    const char *totals[][2] = {{"공 급 가 액 합 계", "O_PRICE"}, {"부 가    가 치 세", "O_VAT"}, {"총             계", "O_AMOUNT"}};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 2 + i * 8;
        f << E::box({0, y, 50, 8}) << E::label({0, y, 50, 8}, s(totals[i][0]), Qt::AlignCenter).size(9).strong()
          << E::box({50, y, w - 50, 8}) << E::field({52, y, w - 56, 8}, s(totals[i][1]), s("#,##0"), right).size(10).strong();
    }
    f << E::box({0, 28, 12, 16}) << E::vertical({0, 29, 12, 14}, s("비고")).size(9).strong() << E::box({12, 28, w - 12, 16});
    l.pageFooter.height = 46;
    return l;
}

} // namespace ReceiptReport
