/*
 * Two read-only list screens over settlement results: FRMPAY10 lists each settlement row with its
 * commission items, taxes and bank data, and FRMPAY11 the detailed entries. Both take their query
 * spec from SettlementLogic, share the month range, kind and center criteria built by the helpers
 * below, and get the same command set. Each constructor sets the criteria, then the grid columns,
 * then the first input field and the field focused after an empty search.
 */
#include "settlement/settlementlists.h"

#include "core/services.h"
#include "kit/controls.h"
#include "settlement/settlementlogic.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
using F = CriteriaField;

// Each call returns a new field, so the two screens never share one. The combos receive functions
// that produce their code lists, not the lists themselves.
F months() { return F::monthRange(u"edt_Week1"_s, u"edt_Week2"_s, u"정산년월"_s); }
F kind() { return F::combo(u"cb_IsWeek"_s, u"정산종류"_s, [] { return SettlementLogic::kinds(); }); }
F center() { return F::combo(u"cb_SCenter"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(); }

// Number columns shown with thousands separators (#,###), 90 wide unless a width is given.
GridColumn money(const QString &caption, const QString &field, int width = 90)
{
    return GridColumn::number(caption, field, width, u"#,###"_s);
}

void standardCommands(ListScreen *w)
{
    w->commands({Command::Search, Command::Excel, Command::Print, Command::Close});
    w->button(Command::Print)->hide(); // only its right is tested; there is no printout
}
} // namespace

SettlementList::SettlementList(QWidget *parent) : ListScreen(u"FRMPAY10"_s, u"정산내역"_s, SettlementLogic::listSpec(), parent)
{
    // setFirstInput and setEmptySearchFocus below look up edt_Week1 and edt_SName by name, so both
    // must stay in this criteria list.
    setCriteria({months(), kind(),
                 F::combo(u"cb_PayType"_s, u"지급유무"_s, [] { return CodeList::fixed({"전체", "0.지 급", "1.미지급"}, {"", "0", "1"}); }),
                 center(), F::text(u"edt_SName"_s, u"정산자명"_s).searching(), F::text(u"edt_SNo"_s, u"정산자No"_s).userMember()});
    standardCommands(this);
    // The footer shows the 합계 label under 종류 and the row count under 지급예정일.
    QList<GridColumn> cols = {GridColumn::text(u"정산년월"_s, u"MS_MONTH"_s, 64).centered().formatted(u"9999-99"_s),
                              GridColumn::text(u"종류"_s, u"MS_ISWEEKNM"_s, 40).centered().footerText(u"합계"_s),
                              GridColumn::date(u"지급예정일"_s, u"SU_JDATE1"_s, 84).formatted(u"9999-99-99"_s).footerCount(),
                              GridColumn::text(u"정산자No"_s, u"MS_DNO"_s, 70),
                              GridColumn::text(u"정산자명"_s, u"MS_NAME"_s, 80),
                              GridColumn::text(u"지급"_s, u"MS_YESBANKNM"_s, 50).centered()};
    // One column per commission field from SettlementLogic. A field without a caption is still
    // added and summed, but hidden, with its field name as caption.
    for (const auto &[field, caption] : SettlementLogic::commissionColumns()) {
        GridColumn c = money(caption.isEmpty() ? field : caption, field).footerSum();
        if (caption.isEmpty())
            c.hidden();
        cols << c;
    }
    // Every money column after the items carries a footer sum. 정산구분 and 센터명 are part of the grid
    // but hidden.
    cols << money(u"소득세"_s, u"MS_SODUK"_s, 80).footerSum() << money(u"주민세"_s, u"MS_JUMIN"_s, 80).footerSum()
         << money(u"세액"_s, u"MS_MINUS"_s, 80).footerSum() << money(u"정산액"_s, u"MS_HAP"_s).footerSum()
         << money(u"실지급액"_s, u"MS_PAY"_s).footerSum() << money(u"공제액"_s, u"MS_HAE"_s, 80).footerSum()
         << money(u"송금액"_s, u"MS_SEND"_s).footerSum() << GridColumn::text(u"은행코드"_s, u"MS_BANKCD"_s, 60).centered()
         << GridColumn::text(u"은행명"_s, u"MS_BANK"_s, 80) << GridColumn::text(u"계좌번호"_s, u"MS_BCODE"_s, 130)
         << GridColumn::text(u"예금주"_s, u"MS_BNAME"_s, 70) << GridColumn::date(u"송금일"_s, u"MS_JDATE"_s, 84).formatted(u"9999-99-99"_s)
         << GridColumn::text(u"정산구분"_s, u"MS_ISWEEK"_s, 40).hidden() << GridColumn::text(u"센터명"_s, u"C_NAME"_s, 90).hidden();
    grid()->setColumns(cols);
    setFirstInput(criteria()->edit(u"edt_Week1"_s));
    setEmptySearchFocus(criteria()->edit(u"edt_SName"_s));
}

SettlementDetailList::SettlementDetailList(QWidget *parent)
    : ListScreen(u"FRMPAY11"_s, u"정산세부내역"_s, SettlementLogic::detailSpec(), parent)
{
    // As in the summary list, edt_Week1 and edt_SName must remain here for the focus calls below.
    setCriteria({months(), kind(),
                 F::combo(u"cb_PayName"_s, u"세부명칭"_s, [] { return SettlementLogic::payNames(Db::main()); }), center(),
                 F::text(u"edt_PayCode"_s, u"세부코드"_s), F::text(u"edt_SName"_s, u"정산자명"_s).searching(),
                 F::text(u"edt_SNo"_s, u"정산자No"_s).userMember(), F::text(u"edt_DName"_s, u"매출자명"_s),
                 F::text(u"edt_DNo"_s, u"매출자No"_s)});
    standardCommands(this);
    // The footer puts 합계 under 정산년월 and the row count under 정산종류. Only 정산액 is summed; 근거 and 비율
    // have no footer.
    QList<GridColumn> cols = {GridColumn::text(u"정산년월"_s, u"SH_MONTH"_s, 64).centered().formatted(u"9999-99"_s).footerText(u"합계"_s),
                              GridColumn::text(u"정산종류"_s, u"SH_ISWEEKNM"_s, 60).centered().footerCount(),
                              GridColumn::text(u"정산자No"_s, u"SH_SNO"_s, 70),
                              GridColumn::text(u"정산자명"_s, u"S_NAME"_s, 80),
                              GridColumn::text(u"매출자No"_s, u"SH_DNO"_s, 70),
                              GridColumn::text(u"매출자명"_s, u"D_NAME"_s, 80),
                              GridColumn::text(u"정산명칭"_s, u"PAY_NAME"_s, 90),
                              GridColumn::text(u"세부명칭"_s, u"PAY_DETAIL"_s, 120),
                              GridColumn::number(u"정산액"_s, u"SH_AMT"_s, 90).footerSum(),
                              GridColumn::number(u"근거"_s, u"SH_BV"_s, 90),
                              GridColumn::number(u"비율"_s, u"SH_RATE"_s, 60, u"#,##0.00"_s),
                              GridColumn::text(u"세부코드"_s, u"SH_GUBUN"_s, 60).centered(),
                              GridColumn::text(u"정산종류코드"_s, u"SH_ISWEEK"_s, 40).hidden(),
                              GridColumn::number(u"SN"_s, u"SH_SN"_s, 60, QString()).hidden(),
                              GridColumn::text(u"센터명"_s, u"S_CENTERNM"_s, 90)};
    grid()->setColumns(cols);
    setFirstInput(criteria()->edit(u"edt_Week1"_s));
    setEmptySearchFocus(criteria()->edit(u"edt_SName"_s));
}
