/*
 * Builds the purchase-statement layout from the shared statement report: fixed headings and
 * captions, buyer rows read from each buffered sale row, the selling center's company columns as
 * supplier, and the lines fetched per sale from `c` through SaleBatch::statementLines.
 */
#include "sales/receiptreport.h"

#include "sales/salebatchlogic.h"
#include "sales/statementreport.h"

using namespace Qt::StringLiterals;

namespace ReceiptReport {

Report::Layout layout(const Connection &c)
{
    StatementReport::Options o;
    o.heading = u"구 매 내 역 서"_s;
    o.dateCaption = u"구매년월일:"_s;
    o.numberCaption = u"판매 No   :"_s;
    o.numberField = u"O_ONO"_s;
    o.buyerRows = {{u"고 객 No"_s, u"O_ACCNO"_s}, {u"고 객 명"_s, u"O_ACCNAME"_s}, {u"주    소"_s, u"O_RADDR"_s},
                   {u"연 락 처"_s, u"O_RTEL"_s},  {u"핸 드 폰"_s, u"O_RHP"_s}};
    // the selling center supplies
    o.supplier = {u"공급자"_s, {u"C_CO_ID"_s, u"C_CO_NAME"_s, u"C_CO_CAP"_s, u"C_CO_ADDR"_s, u"C_CO_UPTAE"_s, u"C_CO_JONG"_s}};
    // The lambda holds `c` by reference, so the connection must outlive the returned layout; each
    // sale row's P_KEY (the sale number staged in the buffer) selects its lines.
    o.lines = [&c](const Report::Row &sale) {
        QList<Report::Row> out;
        for (const QVariantMap &line : SaleBatch::statementLines(c, sale.value(u"P_KEY"_s).toString()))
            out << line;
        return out;
    };
    return StatementReport::layout(o);
}

} // namespace ReceiptReport
