#include "customers/customerlist.h"

#include "customers/customerdialog.h"
#include "customers/customerlogic.h"

#include <QPushButton>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

QList<GridColumn> customerColumns()
{
    GridColumn date = GridColumn::date(s("등록일"), s("D_DATE"));
    date.format = s("9999/99/99");
    return {
        GridColumn::text(s("구분"), s("A_GUBUNNM"), 84).centered(),
        GridColumn::text(s("고객No"), s("D_NO"), 70).footerText(s("합계")),
        GridColumn::text(s("고객명"), s("D_NAME_H"), 90).footerCount(),
        GridColumn::text(s("전화번호"), s("D_TEL"), 100),
        GridColumn::text(s("핸드폰"), s("D_HP"), 110),
        GridColumn::text(s("담당회원No"), s("P_NO"), 80),
        GridColumn::text(s("담당회원명"), s("P_NAME_H"), 90),
        GridColumn::text(s("센터코드"), s("D_CENTER")).hidden(),
        GridColumn::text(s("센터명"), s("D_CENAME"), 90),
        date,
        GridColumn::text(s("주소1"), s("D_ADDR1"), 200),
        GridColumn::text(s("주소2"), s("D_ADDR2"), 140),
        GridColumn::text(s("비고"), s("D_REM"), 140),
        GridColumn::text(s("E-mail"), s("D_EMAIL"), 140),
    };
}

CustomerList::CustomerList(QWidget *parent)
    : ListScreen(s("FRMACCT01"), s("고객등록"), CustomerLogic::searchSpec(CustomerLogic::CustomerSearch::List), parent)
{
    using F = CriteriaField;
    setCriteria({
        F::text(s("edt_SD_NAME"), s("고객명")).searching(),
        F::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({s("회원명"), s("회원No")}, {s("1"), s("2")}); }),
        F::text(s("edt_SD_NO"), s("고객No")).searching(),
        F::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("등록일자")),
        F::text(s("edt_SP_NAME"), s("담당회원명")),
        F::combo(s("cb_SCenter"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
        F::combo(s("cb_SGubun"), s("고객구분"), [] { return CodeLists::group(s("32"), s("전체")); }),
        F::text(s("edt_SD_HP"), s("고객핸드폰")),
        F::text(s("edt_SD_PNO"), s("담당회원No")).userMember(),
    });
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    button(Command::Print)->hide(); // only its right is tested; there is no printout
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns(customerColumns());
    setKeyField(s("D_NO"));
    setEditor([](QWidget *parent) { return new CustomerDialog(parent); });
    setDeleting(s("D_NAME_H"), &CustomerLogic::deleteRefusal, &CustomerLogic::remove);
}
