#include "sales/receiptreport.h"

#include "sales/salebatchlogic.h"
#include "sales/statementreport.h"

namespace ReceiptReport {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

Report::Layout layout(const Connection &c)
{
    StatementReport::Options o;
    o.heading = s("구 매 내 역 서");
    o.dateCaption = s("구매년월일:");
    o.numberCaption = s("판매 No   :");
    o.numberField = s("O_ONO");
    o.buyerRows = {{s("고 객 No"), s("O_ACCNO")}, {s("고 객 명"), s("O_ACCNAME")}, {s("주    소"), s("O_RADDR")},
                   {s("연 락 처"), s("O_RTEL")},  {s("핸 드 폰"), s("O_RHP")}};
    // the selling center supplies
    o.supplier = {s("공급자"), {s("C_CO_ID"), s("C_CO_NAME"), s("C_CO_CAP"), s("C_CO_ADDR"), s("C_CO_UPTAE"), s("C_CO_JONG")}};
    o.lines = [&c](const Report::Row &sale) {
        QList<Report::Row> out;
        for (const QVariantMap &line : SaleBatch::statementLines(c, sale.value(s("P_KEY")).toString()))
            out << line;
        return out;
    };
    return StatementReport::layout(o);
}

} // namespace ReceiptReport
