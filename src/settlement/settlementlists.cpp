#include "settlement/settlementlists.h"

#include "core/services.h"
#include "kit/controls.h"
#include "settlement/settlementlogic.h"

#include <QPushButton>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
using F = CriteriaField;

F months() { return F::monthRange(s("edt_Week1"), s("edt_Week2"), s("정산년월")); }
F kind() { return F::combo(s("cb_IsWeek"), s("정산종류"), [] { return SettlementLogic::kinds(); }); }
F center() { return F::combo(s("cb_SCenter"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(); }

GridColumn money(const QString &caption, const QString &field, int width = 90)
{
    return GridColumn::number(caption, field, width, s("#,###"));
}

void standardCommands(ListScreen *w)
{
    w->commands({Command::Search, Command::Excel, Command::Print, Command::Close});
    w->button(Command::Print)->hide(); // only its right is tested; there is no printout
}
} // namespace

SettlementList::SettlementList(QWidget *parent) : ListScreen(s("FRMPAY10"), s("정산내역"), SettlementLogic::listSpec(), parent)
{
    setCriteria({months(), kind(),
                 F::combo(s("cb_PayType"), s("지급유무"), [] { return CodeList::fixed({"전체", "0.지 급", "1.미지급"}, {"", "0", "1"}); }),
                 center(), F::text(s("edt_SName"), s("정산자명")).searching(), F::text(s("edt_SNo"), s("정산자No")).userMember()});
    standardCommands(this);
    QList<GridColumn> cols = {GridColumn::text(s("정산년월"), s("MS_MONTH"), 64).centered().formatted(s("9999-99")),
                              GridColumn::text(s("종류"), s("MS_ISWEEKNM"), 40).centered().footerText(s("합계")),
                              GridColumn::date(s("지급예정일"), s("SU_JDATE1"), 84).formatted(s("9999-99-99")).footerCount(),
                              GridColumn::text(s("정산자No"), s("MS_DNO"), 70),
                              GridColumn::text(s("정산자명"), s("MS_NAME"), 80),
                              GridColumn::text(s("지급"), s("MS_YESBANK"), 36).centered()};
    for (const auto &[field, caption] : SettlementLogic::commissionColumns()) {
        GridColumn c = money(caption.isEmpty() ? field : caption, field).footerSum();
        if (caption.isEmpty())
            c.hidden();
        cols << c;
    }
    cols << money(s("소득세"), s("MS_SODUK"), 80).footerSum() << money(s("주민세"), s("MS_JUMIN"), 80).footerSum()
         << money(s("세액"), s("MS_MINUS"), 80).footerSum() << money(s("정산액"), s("MS_HAP")).footerSum()
         << money(s("실지급액"), s("MS_PAY")).footerSum() << money(s("공제액"), s("MS_HAE"), 80).footerSum()
         << money(s("송금액"), s("MS_SEND")).footerSum() << GridColumn::text(s("은행코드"), s("MS_BANKCD"), 60).centered()
         << GridColumn::text(s("은행명"), s("MS_BANK"), 80) << GridColumn::text(s("계좌번호"), s("MS_BCODE"), 130)
         << GridColumn::text(s("예금주"), s("MS_BNAME"), 70) << GridColumn::date(s("송금일"), s("MS_JDATE"), 84).formatted(s("9999-99-99"))
         << GridColumn::text(s("정산구분"), s("MS_ISWEEK"), 40).hidden() << GridColumn::text(s("센터명"), s("C_NAME"), 90).hidden();
    grid()->setColumns(cols);
    setFirstInput(criteria()->edit(s("edt_Week1")));
    setEmptySearchFocus(criteria()->edit(s("edt_SName")));
}

SettlementDetailList::SettlementDetailList(QWidget *parent)
    : ListScreen(s("FRMPAY11"), s("정산세부내역"), SettlementLogic::detailSpec(), parent)
{
    setCriteria({months(), kind(),
                 F::combo(s("cb_PayName"), s("세부명칭"), [] { return SettlementLogic::payNames(Db::main()); }), center(),
                 F::text(s("edt_PayCode"), s("세부코드")), F::text(s("edt_SName"), s("정산자명")).searching(),
                 F::text(s("edt_SNo"), s("정산자No")).userMember(), F::text(s("edt_DName"), s("매출자명")),
                 F::text(s("edt_DNo"), s("매출자No"))});
    standardCommands(this);
    QList<GridColumn> cols = {GridColumn::text(s("정산년월"), s("SH_MONTH"), 64).centered().formatted(s("9999-99")).footerText(s("합계")),
                              GridColumn::text(s("정산종류"), s("SH_ISWEEKNM"), 60).centered().footerCount(),
                              GridColumn::text(s("정산자No"), s("SH_SNO"), 70),
                              GridColumn::text(s("정산자명"), s("S_NAME"), 80),
                              GridColumn::text(s("매출자No"), s("SH_DNO"), 70),
                              GridColumn::text(s("매출자명"), s("D_NAME"), 80),
                              GridColumn::text(s("정산명칭"), s("PAY_NAME"), 90),
                              GridColumn::text(s("세부명칭"), s("PAY_DETAIL"), 120),
                              GridColumn::number(s("정산액"), s("SH_AMT"), 90).footerSum(),
                              GridColumn::number(s("근거"), s("SH_BV"), 90),
                              GridColumn::number(s("비율"), s("SH_RATE"), 60, s("#,##0.00")),
                              GridColumn::text(s("세부코드"), s("SH_GUBUN"), 60).centered(),
                              GridColumn::text(s("정산종류코드"), s("SH_ISWEEK"), 40).hidden(),
                              GridColumn::number(s("SN"), s("SH_SN"), 60, QString()).hidden(),
                              GridColumn::text(s("센터명"), s("S_CENTERNM"), 90)};
    grid()->setColumns(cols);
    setFirstInput(criteria()->edit(s("edt_Week1")));
    setEmptySearchFocus(criteria()->edit(s("edt_SName")));
}
