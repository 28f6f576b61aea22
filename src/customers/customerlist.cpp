/*
 * Defines the customer grid's columns, shared by both customer screens, and the 고객등록 list screen
 * built on ListScreen. The screen wires criteria, commands, the CustomerDialog editor and deletion
 * onto ListScreen. Its criteria keys must match the ones CustomerLogic::searchSpec(List) reads.
 * The grid's D_NO column is the key that ListScreen takes from a row.
 */
#include "customers/customerlist.h"

#include "customers/customerdialog.h"
#include "customers/customerlogic.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

QList<GridColumn> customerColumns()
{
    // Built apart from the list because format is a member set after construction, not a chained
    // call. The mask 9999/99/99 shapes how D_DATE is shown.
    GridColumn date = GridColumn::date(u"등록일"_s, u"D_DATE"_s);
    date.format = u"9999/99/99"_s;
    // The 고객No column carries the 합계 footer label and 고객명 counts the rows. D_CENTER is hidden but
    // kept, so each row still holds the center code beside its name.
    return {
        GridColumn::text(u"구분"_s, u"A_GUBUNNM"_s, 84).centered(),
        GridColumn::text(u"고객No"_s, u"D_NO"_s, 70).footerText(u"합계"_s),
        GridColumn::text(u"고객명"_s, u"D_NAME_H"_s, 90).footerCount(),
        GridColumn::text(u"전화번호"_s, u"D_TEL"_s, 100),
        GridColumn::text(u"핸드폰"_s, u"D_HP"_s, 110),
        GridColumn::text(u"담당회원No"_s, u"P_NO"_s, 80),
        GridColumn::text(u"담당회원명"_s, u"P_NAME_H"_s, 90),
        GridColumn::text(u"센터코드"_s, u"D_CENTER"_s).hidden(),
        GridColumn::text(u"센터명"_s, u"D_CENAME"_s, 90),
        date,
        GridColumn::text(u"주소1"_s, u"D_ADDR1"_s, 200),
        GridColumn::text(u"주소2"_s, u"D_ADDR2"_s, 140),
        GridColumn::text(u"비고"_s, u"D_REM"_s, 140),
        GridColumn::text(u"E-mail"_s, u"D_EMAIL"_s, 140),
    };
}

CustomerList::CustomerList(QWidget *parent)
    : ListScreen(u"FRMACCT01"_s, u"고객등록"_s, CustomerLogic::searchSpec(CustomerLogic::CustomerSearch::List), parent)
{
    using F = CriteriaField;
    // cb_Sort's values map in searchSpec: "1" sorts by A.D_NAME_H and "2" by A.D_NO. Group "32"
    // feeds the 고객구분 combo and is the same code group the search joins for A_GUBUNNM.
    setCriteria({
        F::text(u"edt_SD_NAME"_s, u"고객명"_s).searching(),
        F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({u"회원명"_s, u"회원No"_s}, {u"1"_s, u"2"_s}); }),
        F::text(u"edt_SD_NO"_s, u"고객No"_s).searching(),
        F::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"등록일자"_s),
        F::text(u"edt_SP_NAME"_s, u"담당회원명"_s),
        F::combo(u"cb_SCenter"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
        F::combo(u"cb_SGubun"_s, u"고객구분"_s, [] { return CodeLists::group(u"32"_s, u"전체"_s); }),
        F::text(u"edt_SD_HP"_s, u"고객핸드폰"_s),
        F::text(u"edt_SD_PNO"_s, u"담당회원No"_s).userMember(),
    });
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    button(Command::Print)->hide(); // only its right is tested; there is no printout
    // Enter on the sort combo moves focus to the search button instead of searching at once.
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns(customerColumns());
    setKeyField(u"D_NO"_s);
    // The factory ListScreen uses to open the dialog, with the screen as its parent.
    setEditor([](QWidget *parent) { return new CustomerDialog(parent); });
    // deleteRefusal serves as the pre-check. remove deletes and then runs the same check again
    // inside its transaction.
    setDeleting(u"D_NAME_H"_s, &CustomerLogic::deleteRefusal, &CustomerLogic::remove);
}
