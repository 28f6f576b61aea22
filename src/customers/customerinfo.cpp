/*
 * Builds the 고객정보 screen: a customer search whose focused row drives a sales grid, whose focused
 * sale in turn drives a lines grid, with sale commands acting on both. The sales grid reads the
 * period from the criteria each time it loads, so the dates can differ from those of the last
 * search. New and modify open CustomerDialog only after checking the rights of FRMACCT01 rather
 * than this screen's. Neither reloads the list unless the dialog reports a save. fixScope applies
 * the base scope first and then overwrites the period.
 */
#include "customers/customerinfo.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"
#include "customers/customerdialog.h"
#include "customers/customerlist.h"
#include "customers/customerlogic.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "sales/salelogic.h"
#include "sales/salepanels.h"

#include <QDate>
#include <QPushButton>

using namespace Qt::StringLiterals;

CustomerInfo::CustomerInfo(QWidget *parent)
    : ListScreen(u"FRMACCT03"_s, u"고객정보"_s, CustomerLogic::searchSpec(CustomerLogic::CustomerSearch::Info), parent)
{
    using F = CriteriaField;
    // These keys are shared: edt_AccName, edt_DNo, edt_DName and cb_SCenter are matched by
    // CustomerLogic::searchSpec(Info), while edt_SDate1/2 are read only by the sales detail below.
    // Renaming a key here breaks the one that reads it.
    setCriteria({
        F::text(u"edt_AccName"_s, u"고 객 명"_s),
        F::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"판 매 일"_s).emptyIsToday(),
        F::text(u"edt_DNo"_s, u"담당회원No"_s).userMember(),
        F::text(u"edt_DName"_s, u"담당회원명"_s),
        F::combo(u"cb_SCenter"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
    });
    commands({Command::Search});
    // 신규/수정 of the customer, with the customer list's rights
    addCommand("btn_New", u"신규(F2)"_s, Qt::Key_F2, std::nullopt, [this] { newCustomer(); });
    addCommand("btn_Modify", u"수정(F4)"_s, Qt::Key_F4, std::nullopt, [this] { modifyCustomer(); });
    commands({Command::Excel, Command::Close});
    criteria()->setEnterAction(u"edt_AccName"_s, [this] { button(Command::Search)->setFocus(); });
    // typing a number forgets the name
    connect(criteria()->edit(u"edt_DNo"_s), &QLineEdit::textEdited, this, [this] { criteria()->edit(u"edt_DName"_s)->clear(); });
    grid()->setColumns(customerColumns());
    // keyOfRow reads this column; modifyCustomer and the sale commands' start both take the
    // customer number from it.
    setKeyField(u"D_NO"_s);
    connect(grid(), &DataGrid::activated, this, [this] { modifyCustomer(); });

    // The loader takes the period from criteria()->values() at call time, not from the values of
    // the last search.
    m_sales = addDetail(u"TV_Sales"_s, SaleGrids::partySales(), [this](const QString &customer) {
        const CriteriaValues v = criteria()->values();
        return SaleLogic::partySales(SaleLogic::Party::Customer, customer, v.value(u"edt_SDate1"_s).toString(),
                                     v.value(u"edt_SDate2"_s).toString());
    });
    // Chained to m_sales: it loads the lines of the sale focused there, keyed by that row's O_ONO.
    m_lines = addDetail(u"TV_Lines"_s, SaleGrids::lines(true), [](const QString &ono) { return SaleLogic::linesStatement(ono, 100); },
                        m_sales, u"O_ONO"_s, true);
    m_commands = std::make_unique<SaleCommands>(this, m_sales, m_lines, u"출고나취소가 되어 삭제할 수 없습니다."_s);
    // Yields the focused customer's number, or an empty string when no row is current or the row
    // index is past the grid's end.
    m_commands->setStart({}, [this] {
        const int row = grid()->currentRow();
        return row >= 0 && row < grid()->rowCount() ? keyOfRow(row) : QString();
    });
    addPanel(m_commands->buttons(), true);
    exportOnly({m_sales, m_lines});
}

CustomerInfo::~CustomerInfo() = default;

// The base scope runs first so that the dates set after it are not overwritten by it.
void CustomerInfo::fixScope()
{
    ListScreen::fixScope();
    criteria()->setValue(u"edt_SDate1"_s, Helpers::MonthStartBack(3, QDate::currentDate()).toString(u"yyyy/MM/dd"_s));
    criteria()->setValue(u"edt_SDate2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
}

void CustomerInfo::refresh() { searchKeepingFocus(); }

// A user who may open 고객정보 but lacks 고객등록's 신규 right is stopped here. A save re-runs the full
// search rather than refresh, since the new customer's row is not in the grid yet.
void CustomerInfo::newCustomer()
{
    if (!checkRightOf(u"FRMACCT01"_s, Right::New))
        return;
    CustomerDialog d(this);
    d.setup(DialogMode::New, QString());
    d.exec();
    if (d.saved())
        search();
}

// The row and empty-key checks come before the rights check, so an empty grid or a blank key shows
// no rights message.
void CustomerInfo::modifyCustomer()
{
    const int row = grid()->currentRow();
    if (row < 0 || row >= grid()->rowCount())
        return;
    const QString no = keyOfRow(row);
    if (no.isEmpty() || !checkRightOf(u"FRMACCT01"_s, Right::Modify))
        return;
    CustomerDialog d(this);
    d.setup(DialogMode::Modify, no);
    d.exec();
    // refresh re-searches while keeping focus, so the edited customer stays focused.
    if (d.saved())
        refresh();
}
