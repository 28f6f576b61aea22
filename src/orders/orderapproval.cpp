/*
 * Sets up the order approval list and carries out its commands. The criteria are the shared order
 * criteria without the order number and product filters, plus an approval date; fixScope presets
 * them and turns approve and withdraw off for center users. Approve and withdraw turn the ticked
 * rows into order numbers through SaleBatch::targets, run OrderLogic inside one transaction and
 * search again only on success. Printing fills a buffer under a fresh key, previews the layout
 * from statementLayout, then empties that buffer.
 */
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

using namespace Qt::StringLiterals;

OrderApprovalScreen::OrderApprovalScreen(QWidget *parent)
    : ListScreen(u"FRMCENT24"_s, u"주문승인"_s, OrderLogic::searchSpec(OrderLogic::OrderSearch::Approval), parent)
{
    QList<CriteriaField> fields;
    // Drops the order number and both product filters from the shared criteria, since this list is
    // not searched by them.
    for (const CriteriaField &f : orderCriteria())
        if (f.key != QLatin1String("edt_ONO") && f.key != QLatin1String("edt_GoodName") && f.key != QLatin1String("edt_GoodCode"))
            fields << f;
    fields << CriteriaField::date(u"edt_OkDate"_s, u"승인일자"_s);
    setCriteria(fields);
    setFirstInput(criteria()->widget(u"edt_Own"_s));
    commands({Command::Search});
    addCommand("btn_Approve", u"승인(F4)"_s, Qt::Key_F4, Right::Modify, [this] { approve(); });
    addCommand("btn_Cancel", u"취소(F6)"_s, Qt::Key_F6, Right::Delete, [this] { withdraw(); });
    commands({Command::Excel});
    addCommand("btn_Print", u"출력(F9)"_s, Qt::Key_F9, Right::Print, [this] { printStatements(false); });
    addCommand("btn_Print2", u"단품출력"_s, 0, Right::Print, [this] { printStatements(true); });
    commands({Command::Close});
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });

    using SaleGrids::ymd;
    // An untitled tick column over CHK; tickedRows feeds approve, withdraw and printing.
    GridColumn tick = GridColumn::text(QString(), u"CHK"_s, 26).centered();
    tick.tick = true;
    grid()->setColumns({tick,
                        GridColumn::text(u"승인"_s, u"O_USENM"_s, 36).centered(),
                        GridColumn::text(u"입금"_s, u"O_OUTSTATUSNM"_s, 36).centered(),
                        GridColumn::text(u"주문No"_s, u"O_ONO"_s, 90),
                        ymd("승인일자", "O_USEDATE"),
                        ymd("정산일", "O_JUNGDATE"),
                        ymd("주문일일", "O_DATE"),
                        GridColumn::text(u"센터No"_s, u"O_DNO"_s, 56),
                        GridColumn::text(u"센터명"_s, u"O_DNAME"_s, 80),
                        GridColumn::text(u"센터장명"_s, u"C_OWN"_s, 70),
                        GridColumn::number(u"판매액"_s, u"O_AMOUNT"_s, 80),
                        GridColumn::number(u"결재액"_s, u"PAYAMT"_s, 80),
                        GridColumn::number(u"잔액"_s, u"O_REST"_s, 80),
                        GridColumn::text(u"주문구분"_s, u"O_SELLGUBUNNM"_s, 60).centered(),
                        GridColumn::text(u"고객No"_s, u"O_ACCNO"_s, 60).hidden(),
                        GridColumn::text(u"고객명"_s, u"O_ACCNAME"_s, 70).hidden(),
                        GridColumn::text(QString(), u"O_CENNAME"_s).hidden(),
                        GridColumn::text(u"배송"_s, u"O_ACCCHECKNM"_s, 40).hidden(),
                        GridColumn::text(u"승인여부"_s, u"O_USE"_s, 30).hidden()});
    setKeyField(u"O_ONO"_s);
    // The lines and payments grids follow the focused order, each filled by its OrderLogic
    // statement; the payments detail gets extra arguments the lines detail does not.
    m_lines = addDetail(u"TV_Lines"_s, SaleGrids::approvalLines(false), &OrderLogic::linesStatement);
    m_payments = addDetail(u"TV_Pays"_s, SaleGrids::payments(), &OrderLogic::paymentsStatement, nullptr, {}, true);
}

void OrderApprovalScreen::fixScope()
{
    ListScreen::fixScope();
    // The dates are reset to the month so far first; the state combos and approval date set below
    // are this screen's own presets.
    resetOrderCriteria(criteria());
    // paid orders waiting for approval
    criteria()->setValue(u"cb_OutStatus"_s, u"2"_s);
    // In the shared criteria key "0" of cb_Use is 1.미승인 and key "2" of cb_OutStatus is 2.입금.
    criteria()->setValue(u"cb_Use"_s, u"0"_s);
    // Same yyyy/MM/dd form as the reset dates, so approve can strip it to eight digits.
    criteria()->setValue(u"edt_OkDate"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
    // a center sees its orders' state and prints; head office approves
    const bool center = AppContext().centerFixed();
    // Found by object name; if a button were not found, nothing is changed for it.
    for (const char *name : {"btn_Approve", "btn_Cancel"})
        if (QPushButton *b = findChild<QPushButton *>(QString::fromUtf8(name)))
            b->setEnabled(!center);
}

QStringList OrderApprovalScreen::ticked(bool approved) const
{
    QList<SaleBatch::Row> rows;
    for (int r : grid()->tickedRows())
        rows << SaleBatch::Row{keyOfRow(r), true, grid()->value(r, u"O_USENM"_s).toString()};
    return SaleBatch::targets(rows, approved);
}

void OrderApprovalScreen::approve()
{
    // Asked before the date is checked, so a refusal touches nothing.
    if (!MsgBox::confirm(u"주문을 승인 하시겠습니까?"_s))
        return;
    // A complete yyyy/MM/dd entry leaves eight digits once the separators go; anything shorter is
    // refused and focus returns to the date.
    const QString date = Helpers::StripDateSeparators(criteria()->edit(u"edt_OkDate"_s)->text());
    if (date.size() != 8) {
        MsgBox::warn(u"승인일자를 정확히 입력하세요"_s, caption());
        criteria()->edit(u"edt_OkDate"_s)->setFocus();
        return;
    }
    // With false, targets picks from the ticked rows for approving.
    const QStringList onos = ticked(false);
    // Every target is approved under one transaction with the date and the user number; the list
    // is searched again only when the work succeeded.
    if (runWork([&](Connection &c) { inTransaction(c, [&] { OrderLogic::approve(c, onos, date, AppContext().UserNo); }); }))
        search();
}

void OrderApprovalScreen::withdraw()
{
    if (!MsgBox::confirm(u"주문을 승인취소 하시겠습니까?"_s))
        return;
    // With true, targets picks from the ticked rows for withdrawing approval.
    const QStringList onos = ticked(true);
    if (runWork([&](Connection &c) { inTransaction(c, [&] { OrderLogic::withdraw(c, onos, AppContext().UserNo); }); }))
        search();
}

void OrderApprovalScreen::printStatements(bool singleItems)
{
    QStringList onos;
    // Ticked rows with an empty key are skipped.
    for (int r : grid()->tickedRows())
        if (const QString ono = keyOfRow(r); !ono.isEmpty())
            onos << ono;
    // With nothing ticked, the focused row is printed instead.
    if (onos.isEmpty() && grid()->currentRow() >= 0)
        onos << keyOfRow(grid()->currentRow());
    // The first-entry check also catches the focused row having an empty key.
    if (onos.isEmpty() || onos.first().isEmpty()) {
        MsgBox::info(u"출력할 자료가 없습니다."_s, caption());
        return;
    }
    const QString key = SaleBatch::bufferKey();
    QList<QVariantMap> rows;
    QStringList gone;
    // fillStatements writes the orders under the key and returns their rows; orders no longer
    // present are listed in gone and left out.
    if (!runWork([&](Connection &c) { rows = OrderLogic::fillStatements(c, key, onos, &gone); }))
        return;
    if (!gone.isEmpty())
        MsgBox::info(u"다음 주문은 삭제되어 출력하지 않습니다.\r\n\r\n"_s + gone.join(u", "_s), caption());
    if (!rows.isEmpty()) {
        const QList<Report::Row> reportRows = rows;
        // runGuarded reports a failing preview, so execution still reaches the buffer clear below.
        runGuarded(caption(), [&] { Report::preview(statementLayout(Db::main(), singleItems), reportRows, this); });
    }
    // emptied whether the preview showed or failed
    runWork([&](Connection &c) { OrderLogic::clearBuffer(c, key); });
}

Report::Layout OrderApprovalScreen::statementLayout(const Connection &c, bool singleItems)
{
    StatementReport::Options o;
    o.heading = u"거 래 명 세 표"_s;
    o.dateCaption = u"주문년월일:"_s;
    o.dateField = u"O_DATE"_s;
    o.numberCaption = u"주문 No   :"_s;
    o.numberField = u"O_ONO"_s;
    o.buyer = StatementReport::Party{u"공급받는자"_s, {u"C_CO_ID"_s, u"C_CO_NAME"_s, u"C_CO_CAP"_s, u"C_CO_ADDR"_s, u"C_CO_UPTAE"_s, u"C_CO_JONG"_s}};
    o.supplier = {u"공급자"_s, {u"MC_IDNO"_s, u"MC_NAMEF"_s, u"MC_CAP"_s, u"MC_ADDR"_s, u"MC_UPTAE"_s, u"MC_UPJONG"_s}};
    // Single-item statements read ORDER_D2, ordinary ones ORDER_D.
    const QString table = singleItems ? u"ORDER_D2"_s : u"ORDER_D"_s;
    // The lines are read per order while the report runs, and c is captured by reference, so the
    // connection must outlive every use of the layout.
    o.lines = [&c, table](const Report::Row &order) {
        QList<Report::Row> out;
        for (const QVariantMap &line : SaleBatch::statementLines(c, order.value(u"P_KEY"_s).toString(), table))
            out << line;
        return out;
    };
    o.remarkField = u"D_EMAIL"_s;
    return StatementReport::layout(o);
}
