/*
 * Defines the order criteria shared with the approval screen, their reset to the month so far, and
 * the order-lines list screen. The list is keyed by D_ONO, so every line of one order shares a key
 * and rowIdentity adds D_SERIALNO to tell the lines apart. Editing opens OrderDialog, and deleting
 * calls OrderLogic::deleteRefusal twice: once as the refusal check, and once in the asking step
 * only to learn whether a settlement is running.
 */
#include "orders/orderlist.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "orders/orderdialog.h"
#include "orders/orderlogic.h"

#include <QDate>
#include <QPushButton>

using namespace Qt::StringLiterals;

QList<CriteriaField> orderCriteria()
{
    using F = CriteriaField;
    // Criteria keys are fixed names; OrderApprovalScreen removes edt_ONO, edt_GoodName and
    // edt_GoodCode by these keys and presets cb_Use and cb_OutStatus.
    return {
        F::combo(u"cb_DateType"_s, u"일자구분"_s, [] { return CodeList::fixed({"주문일자", "정산일자"}, {"O_DATE", "O_JUNGDATE"}); }),
        F::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"기간"_s),
        F::text(u"edt_ONO"_s, u"주문No"_s),
        F::text(u"edt_Own"_s, u"센터장명"_s),
        F::text(u"edt_CenterName"_s, u"센터명"_s).searching(),
        F::text(u"edt_CenterNo"_s, u"센터No"_s).searching(),
        F::text(u"edt_GoodName"_s, u"상품명"_s),
        F::text(u"edt_GoodCode"_s, u"상품No"_s),
        F::combo(u"cb_Center"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
        F::combo(u"cb_SaleGubun"_s, u"주문구분"_s, [] { return CodeLists::salesKindTotals(); }),
        F::combo(u"cb_Use"_s, u"승인여부"_s, [] { return CodeList::fixed({"0.전체", "1.미승인", "2.승인"}, {"", "0", "1"}); }),
        F::combo(u"cb_OutStatus"_s, u"입금구분"_s, [] { return CodeList::fixed({"0.전체", "1.미입금", "2.입금"}, {"", "1", "2"}); }),
        F::combo(u"cb_Payed"_s, u"정산처리"_s, [] { return CodeList::fixed({"0.전체", "1.미정산", "2.정산"}, {"", "1", "2"}); }),
        F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({"등록순", "센터순"}, {"1", "2"}); }),
    };
}

void resetOrderCriteria(CriteriaPanel *panel)
{
    const QDate today = QDate::currentDate();
    // The range runs from the 1st of the current month to today; on the 1st both ends are the same
    // day.
    panel->setValue(u"edt_SDate1"_s, QDate(today.year(), today.month(), 1).toString(u"yyyy/MM/dd"_s));
    panel->setValue(u"edt_SDate2"_s, today.toString(u"yyyy/MM/dd"_s));
}

OrderList::OrderList(QWidget *parent) : ListScreen(u"FRMCENT21"_s, u"주문등록"_s, OrderLogic::searchSpec(OrderLogic::OrderSearch::Lines), parent)
{
    setCriteria(orderCriteria());
    setFirstInput(criteria()->widget(u"edt_Own"_s));
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    // The Print button is still created by commands but hidden from view.
    button(Command::Print)->hide(); // no printout behind it
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    // Dates arrive as eight digits and the format mask shows them with dashes.
    auto date = [](const char *caption, const char *field) {
        GridColumn c = GridColumn::text(QString::fromUtf8(caption), QString::fromUtf8(field), 80).centered();
        c.format = u"9999-99-99"_s;
        return c;
    };
    // Moved quantities use #,### where the other numbers use the default format.
    auto moved = [](const char *caption, const char *field) { return GridColumn::number(QString::fromUtf8(caption), QString::fromUtf8(field), 56, u"#,###"_s); };
    grid()->setColumns({
        GridColumn::text(u"주문No"_s, u"D_ONO"_s, 90),
        GridColumn::number(u"SN"_s, u"D_SERIALNO"_s, 30, {}),
        GridColumn::text(u"센터No"_s, u"O_CENCODE"_s, 56).footerText(u"합계"_s),
        GridColumn::text(u"센터명"_s, u"O_CENNAME"_s, 80).footerCount(),
        GridColumn::text(u"센터장명"_s, u"C_OWN"_s, 70),
        date("정산일", "O_JUNGDATE"),
        date("주문일", "O_DATE"),
        date("출고일", "D_OUTDATE"),
        GridColumn::text(u"구분"_s, u"O_SELLGUBUNNM"_s, 50).centered(),
        GridColumn::text(u"입금"_s, u"O_OUTSTATUSNM"_s, 40).centered(),
        GridColumn::text(u"승인"_s, u"O_USENM"_s, 40).centered(),
        GridColumn::text(u"상품명"_s, u"D_GNAME_F"_s, 170),
        GridColumn::number(u"수량"_s, u"D_QTY"_s, 50).footerSum(),
        moved("출고량", "D_OQTY"),
        GridColumn::number(u"단가"_s, u"D_PRICE"_s, 70),
        GridColumn::number(u"금액"_s, u"D_AMOUNT"_s, 80).footerSum(),
        GridColumn::number(u"PV"_s, u"D_PV"_s, 60).footerSum(),
        GridColumn::number(u"BV"_s, u"D_BV"_s, 60).footerSum(),
        GridColumn::text(u"상품No"_s, u"D_GCODE"_s, 60),
        date("취소일", "D_CDATE"),
        moved("취소량", "D_CQTY"),
        moved("대체량", "D_DQTY"),
        moved("반품량", "D_BQTY"),
        date("정산처리", "O_PAYED"),
        GridColumn::text(u"승인No"_s, u"O_OKID"_s, 80),
        GridColumn::text(u"배송구분"_s, u"O_ACCCHECKNM"_s, 60).centered(),
        GridColumn::text(u"등록일"_s, u"O_IDATE"_s, 130),
        GridColumn::text(u"등록자"_s, u"O_IUSER"_s, 60),
        GridColumn::text(u"구매구분"_s, u"O_OFFNM"_s, 60).centered(),
    });
    // Several rows share one order number here, one per line.
    setKeyField(u"D_ONO"_s);
    setEditor([](QWidget *parent) { return new OrderDialog(parent); });
    // Deleting acts on the whole order by key; the refusal check runs without asking about
    // settlement.
    setDeleting(u"O_CENNAME"_s, [](const Connection &c, const QString &key) { return OrderLogic::deleteRefusal(c, key, nullptr); },
                [](Connection &c, const QString &key) { OrderLogic::remove(c, key); });
    // The second deleteRefusal call is used only for its running flag; with no running settlement
    // no extra question is asked.
    setDeleteAsking([](const Connection &c, const QString &key) {
        bool running = false;
        OrderLogic::deleteRefusal(c, key, &running);
        return !running || MsgBox::confirm(Document::runningSettlementQuestion());
    });
    // The question names the order's center as shown in the row.
    setDeleteQuestion([this](int row) { return OrderLogic::deleteQuestion(grid()->value(row, u"O_CENNAME"_s).toString()); });
}

void OrderList::fixScope()
{
    ListScreen::fixScope();
    // Each time the scope is set, the dates go back to the month so far.
    resetOrderCriteria(criteria());
}

QString OrderList::rowIdentity(int row) const
{
    return keyOfRow(row) + QLatin1Char('/') + grid()->value(row, u"D_SERIALNO"_s).toString();
}
