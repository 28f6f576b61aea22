#include "orders/orderapproval.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "orders/orderlist.h"
#include "orders/orderlogic.h"
#include "sales/salebatchlogic.h"
#include "sales/salepanels.h"
#include "sales/statementreport.h"

#include <QDate>
#include <QPushButton>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

OrderApprovalScreen::OrderApprovalScreen(QWidget *parent)
    : ListScreen(s("FRMCENT24"), s("주문승인"), OrderLogic::searchSpec(OrderLogic::OrderSearch::Approval), parent)
{
    QList<CriteriaField> fields;
    for (const CriteriaField &f : orderCriteria())
        if (f.key != QLatin1String("edt_ONO") && f.key != QLatin1String("edt_GoodName") && f.key != QLatin1String("edt_GoodCode"))
            fields << f;
    fields << CriteriaField::date(s("edt_OkDate"), s("승인일자"));
    setCriteria(fields);
    setFirstInput(criteria()->widget(s("edt_Own")));
    commands({Command::Search});
    addCommand("btn_Approve", s("승인(F4)"), Qt::Key_F4, Right::Modify, [this] { approve(); });
    addCommand("btn_Cancel", s("취소(F6)"), Qt::Key_F6, Right::Delete, [this] { withdraw(); });
    commands({Command::Excel});
    addCommand("btn_Print", s("출력(F9)"), Qt::Key_F9, Right::Print, [this] { printStatements(false); });
    addCommand("btn_Print2", s("단품출력"), 0, Right::Print, [this] { printStatements(true); });
    commands({Command::Close});
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });

    using SaleGrids::ymd;
    GridColumn tick = GridColumn::text(QString(), s("CHK"), 26).centered();
    tick.tick = true;
    grid()->setColumns({tick,
                        GridColumn::text(s("승인"), s("O_USENM"), 36).centered(),
                        GridColumn::text(s("입금"), s("O_OUTSTATUSNM"), 36).centered(),
                        GridColumn::text(s("주문No"), s("O_ONO"), 90),
                        ymd("승인일자", "O_USEDATE"),
                        ymd("정산일", "O_JUNGDATE"),
                        ymd("주문일일", "O_DATE"),
                        GridColumn::text(s("센터No"), s("O_DNO"), 56),
                        GridColumn::text(s("센터명"), s("O_DNAME"), 80),
                        GridColumn::text(s("센터장명"), s("C_OWN"), 70),
                        GridColumn::number(s("판매액"), s("O_AMOUNT"), 80),
                        GridColumn::number(s("결재액"), s("PAYAMT"), 80),
                        GridColumn::number(s("잔액"), s("O_REST"), 80),
                        GridColumn::text(s("주문구분"), s("O_SELLGUBUNNM"), 60).centered(),
                        GridColumn::text(s("고객No"), s("O_ACCNO"), 60).hidden(),
                        GridColumn::text(s("고객명"), s("O_ACCNAME"), 70).hidden(),
                        GridColumn::text(QString(), s("O_CENNAME")).hidden(),
                        GridColumn::text(s("배송"), s("O_ACCCHECKNM"), 40).hidden(),
                        GridColumn::text(s("승인여부"), s("O_USE"), 30).hidden()});
    setKeyField(s("O_ONO"));
    m_lines = addDetail(s("TV_Lines"), SaleGrids::approvalLines(false), &OrderLogic::linesStatement);
    m_payments = addDetail(s("TV_Pays"), SaleGrids::payments(), &OrderLogic::paymentsStatement, nullptr, {}, true);
}

void OrderApprovalScreen::fixScope()
{
    ListScreen::fixScope();
    resetOrderCriteria(criteria());
    // paid orders waiting for approval
    criteria()->setValue(s("cb_OutStatus"), s("2"));
    criteria()->setValue(s("cb_Use"), s("0"));
    criteria()->setValue(s("edt_OkDate"), QDate::currentDate().toString(s("yyyy/MM/dd")));
    // a center sees its orders' state and prints; head office approves
    const bool center = AppContext().centerFixed();
    for (const char *name : {"btn_Approve", "btn_Cancel"})
        if (QPushButton *b = findChild<QPushButton *>(s(name)))
            b->setEnabled(!center);
}

QStringList OrderApprovalScreen::ticked(bool approved) const
{
    QList<SaleBatch::Row> rows;
    for (int r : grid()->tickedRows())
        rows << SaleBatch::Row{keyOfRow(r), true, grid()->value(r, s("O_USENM")).toString()};
    return SaleBatch::targets(rows, approved);
}

void OrderApprovalScreen::approve()
{
    if (!MsgBox::confirm(s("주문을 승인 하시겠습니까?")))
        return;
    const QString date = Helpers::StripDateSeparators(criteria()->edit(s("edt_OkDate"))->text());
    if (date.size() != 8) {
        MsgBox::warn(s("승인일자를 정확히 입력하세요"), caption());
        criteria()->edit(s("edt_OkDate"))->setFocus();
        return;
    }
    const QStringList onos = ticked(false);
    if (runWork([&](Connection &c) { inTransaction(c, [&] { OrderLogic::approve(c, onos, date, AppContext().UserNo); }); }))
        search();
}

void OrderApprovalScreen::withdraw()
{
    if (!MsgBox::confirm(s("주문을 승인취소 하시겠습니까?")))
        return;
    const QStringList onos = ticked(true);
    if (runWork([&](Connection &c) { inTransaction(c, [&] { OrderLogic::withdraw(c, onos, AppContext().UserNo); }); }))
        search();
}

void OrderApprovalScreen::printStatements(bool singleItems)
{
    QStringList onos;
    for (int r : grid()->tickedRows())
        if (const QString ono = keyOfRow(r); !ono.isEmpty())
            onos << ono;
    if (onos.isEmpty() && grid()->currentRow() >= 0)
        onos << keyOfRow(grid()->currentRow());
    if (onos.isEmpty() || onos.first().isEmpty()) {
        MsgBox::info(s("출력할 자료가 없습니다."), caption());
        return;
    }
    const QString key = SaleBatch::bufferKey();
    QList<QVariantMap> rows;
    QStringList gone;
    if (!runWork([&](Connection &c) { rows = OrderLogic::fillStatements(c, key, onos, &gone); }))
        return;
    if (!gone.isEmpty())
        MsgBox::info(s("다음 주문은 삭제되어 출력하지 않습니다.\r\n\r\n") + gone.join(s(", ")), caption());
    if (!rows.isEmpty()) {
        const QList<Report::Row> reportRows = rows;
        runGuarded(caption(), [&] { Report::preview(statementLayout(Db::main(), singleItems), reportRows, this); });
    }
    // emptied whether the preview showed or failed
    runWork([&](Connection &c) { OrderLogic::clearBuffer(c, key); });
}

Report::Layout OrderApprovalScreen::statementLayout(const Connection &c, bool singleItems)
{
    StatementReport::Options o;
    o.heading = s("거 래 명 세 표");
    o.dateCaption = s("주문년월일:");
    o.dateField = s("O_DATE");
    o.numberCaption = s("주문 No   :");
    o.numberField = s("O_ONO");
    o.buyer = StatementReport::Party{s("공급받는자"), {s("C_CO_ID"), s("C_CO_NAME"), s("C_CO_CAP"), s("C_CO_ADDR"), s("C_CO_UPTAE"), s("C_CO_JONG")}};
    o.supplier = {s("공급자"), {s("MC_IDNO"), s("MC_NAMEF"), s("MC_CAP"), s("MC_ADDR"), s("MC_UPTAE"), s("MC_UPJONG")}};
    const QString table = singleItems ? s("ORDER_D2") : s("ORDER_D");
    o.lines = [&c, table](const Report::Row &order) {
        QList<Report::Row> out;
        for (const QVariantMap &line : SaleBatch::statementLines(c, order.value(s("P_KEY")).toString(), table))
            out << line;
        return out;
    };
    o.remarkField = s("D_EMAIL");
    return StatementReport::layout(o);
}
