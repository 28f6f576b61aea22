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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

} // namespace

CustomerInfo::CustomerInfo(QWidget *parent)
    : ListScreen(s("FRMACCT03"), s("고객정보"), CustomerLogic::searchSpec(CustomerLogic::CustomerSearch::Info), parent)
{
    using F = CriteriaField;
    setCriteria({
        F::text(s("edt_AccName"), s("고 객 명")),
        F::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("판 매 일")).emptyIsToday(),
        F::text(s("edt_DNo"), s("담당회원No")).userMember(),
        F::text(s("edt_DName"), s("담당회원명")),
        F::combo(s("cb_SCenter"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
    });
    commands({Command::Search});
    // 신규/수정 of the customer, with the customer list's rights
    addCommand("btn_New", s("신규(F2)"), Qt::Key_F2, std::nullopt, [this] { newCustomer(); });
    addCommand("btn_Modify", s("수정(F4)"), Qt::Key_F4, std::nullopt, [this] { modifyCustomer(); });
    commands({Command::Excel, Command::Close});
    criteria()->setEnterAction(s("edt_AccName"), [this] { button(Command::Search)->setFocus(); });
    // typing a number forgets the name
    connect(criteria()->edit(s("edt_DNo")), &QLineEdit::textEdited, this, [this] { criteria()->edit(s("edt_DName"))->clear(); });
    grid()->setColumns(customerColumns());
    setKeyField(s("D_NO"));
    connect(grid(), &DataGrid::activated, this, [this] { modifyCustomer(); });

    m_sales = addDetail(s("TV_Sales"), SaleGrids::partySales(), [this](const QString &customer) {
        const CriteriaValues v = criteria()->values();
        return SaleLogic::partySales(SaleLogic::Party::Customer, customer, v.value(s("edt_SDate1")).toString(),
                                     v.value(s("edt_SDate2")).toString());
    });
    m_lines = addDetail(s("TV_Lines"), SaleGrids::lines(true), [](const QString &ono) { return SaleLogic::linesStatement(ono, 100); },
                        m_sales, s("O_ONO"), true);
    m_commands = std::make_unique<SaleCommands>(this, m_sales, m_lines, s("출고나취소가 되어 삭제할 수 없습니다."));
    m_commands->setStart({}, [this] {
        const int row = grid()->currentRow();
        return row >= 0 && row < grid()->rowCount() ? keyOfRow(row) : QString();
    });
    addPanel(m_commands->buttons(), true);
    exportOnly({m_sales, m_lines});
}

CustomerInfo::~CustomerInfo() = default;

void CustomerInfo::fixScope()
{
    ListScreen::fixScope();
    criteria()->setValue(s("edt_SDate1"), Helpers::MonthStartBack(3, QDate::currentDate()).toString(s("yyyy/MM/dd")));
    criteria()->setValue(s("edt_SDate2"), QDate::currentDate().toString(s("yyyy/MM/dd")));
}

void CustomerInfo::refresh() { searchKeepingFocus(); }

void CustomerInfo::newCustomer()
{
    if (!checkRightOf(s("FRMACCT01"), Right::New))
        return;
    CustomerDialog d(this);
    d.setup(DialogMode::New, QString());
    d.exec();
    if (d.saved())
        search();
}

void CustomerInfo::modifyCustomer()
{
    const int row = grid()->currentRow();
    if (row < 0 || row >= grid()->rowCount())
        return;
    const QString no = keyOfRow(row);
    if (no.isEmpty() || !checkRightOf(s("FRMACCT01"), Right::Modify))
        return;
    CustomerDialog d(this);
    d.setup(DialogMode::Modify, no);
    d.exec();
    if (d.saved())
        refresh();
}
