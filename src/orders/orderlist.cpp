#include "orders/orderlist.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "orders/orderdialog.h"
#include "orders/orderlogic.h"

#include <QDate>
#include <QPushButton>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

QList<CriteriaField> orderCriteria()
{
    using F = CriteriaField;
    return {
        F::combo(s("cb_DateType"), s("일자구분"), [] { return CodeList::fixed({"주문일자", "정산일자"}, {"O_DATE", "O_JUNGDATE"}); }),
        F::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("기간")),
        F::text(s("edt_ONO"), s("주문No")),
        F::text(s("edt_Own"), s("센터장명")),
        F::text(s("edt_CenterName"), s("센터명")).searching(),
        F::text(s("edt_CenterNo"), s("센터No")).searching(),
        F::text(s("edt_GoodName"), s("상품명")),
        F::text(s("edt_GoodCode"), s("상품No")),
        F::combo(s("cb_Center"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
        F::combo(s("cb_SaleGubun"), s("주문구분"), [] { return CodeLists::salesKindTotals(); }),
        F::combo(s("cb_Use"), s("승인여부"), [] { return CodeList::fixed({"0.전체", "1.미승인", "2.승인"}, {"", "0", "1"}); }),
        F::combo(s("cb_OutStatus"), s("입금구분"), [] { return CodeList::fixed({"0.전체", "1.미입금", "2.입금"}, {"", "1", "2"}); }),
        F::combo(s("cb_Payed"), s("정산처리"), [] { return CodeList::fixed({"0.전체", "1.미정산", "2.정산"}, {"", "1", "2"}); }),
        F::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({"등록순", "센터순"}, {"1", "2"}); }),
    };
}

void resetOrderCriteria(CriteriaPanel *panel)
{
    const QDate today = QDate::currentDate();
    panel->setValue(s("edt_SDate1"), QDate(today.year(), today.month(), 1).toString(s("yyyy/MM/dd")));
    panel->setValue(s("edt_SDate2"), today.toString(s("yyyy/MM/dd")));
}

OrderList::OrderList(QWidget *parent) : ListScreen(s("FRMCENT21"), s("주문등록"), OrderLogic::searchSpec(OrderLogic::OrderSearch::Lines), parent)
{
    setCriteria(orderCriteria());
    setFirstInput(criteria()->widget(s("edt_Own")));
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    button(Command::Print)->hide(); // no printout behind it
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    auto date = [](const char *caption, const char *field) {
        GridColumn c = GridColumn::text(s(caption), s(field), 80).centered();
        c.format = s("9999-99-99");
        return c;
    };
    auto moved = [](const char *caption, const char *field) { return GridColumn::number(s(caption), s(field), 56, s("#,###")); };
    grid()->setColumns({
        GridColumn::text(s("주문No"), s("D_ONO"), 90),
        GridColumn::number(s("SN"), s("D_SERIALNO"), 30, {}),
        GridColumn::text(s("센터No"), s("O_CENCODE"), 56).footerText(s("합계")),
        GridColumn::text(s("센터명"), s("O_CENNAME"), 80).footerCount(),
        GridColumn::text(s("센터장명"), s("C_OWN"), 70),
        date("정산일", "O_JUNGDATE"),
        date("주문일", "O_DATE"),
        date("출고일", "D_OUTDATE"),
        GridColumn::text(s("구분"), s("O_SELLGUBUNNM"), 50).centered(),
        GridColumn::text(s("입금"), s("O_OUTSTATUSNM"), 40).centered(),
        GridColumn::text(s("승인"), s("O_USENM"), 40).centered(),
        GridColumn::text(s("상품명"), s("D_GNAME_F"), 170),
        GridColumn::number(s("수량"), s("D_QTY"), 50).footerSum(),
        moved("출고량", "D_OQTY"),
        GridColumn::number(s("단가"), s("D_PRICE"), 70),
        GridColumn::number(s("금액"), s("D_AMOUNT"), 80).footerSum(),
        GridColumn::number(s("PV"), s("D_PV"), 60).footerSum(),
        GridColumn::number(s("BV"), s("D_BV"), 60).footerSum(),
        GridColumn::text(s("상품No"), s("D_GCODE"), 60),
        date("취소일", "D_CDATE"),
        moved("취소량", "D_CQTY"),
        moved("대체량", "D_DQTY"),
        moved("반품량", "D_BQTY"),
        date("정산처리", "O_PAYED"),
        GridColumn::text(s("승인No"), s("O_OKID"), 80),
        GridColumn::text(s("배송구분"), s("O_ACCCHECKNM"), 60).centered(),
        GridColumn::text(s("등록일"), s("O_IDATE"), 130),
        GridColumn::text(s("등록자"), s("O_IUSER"), 60),
        GridColumn::text(s("구매구분"), s("O_OFFNM"), 60).centered(),
    });
    setKeyField(s("D_ONO"));
    setEditor([](QWidget *parent) { return new OrderDialog(parent); });
    setDeleting(s("O_CENNAME"), [](const Connection &c, const QString &key) { return OrderLogic::deleteRefusal(c, key, nullptr); },
                [](Connection &c, const QString &key) { OrderLogic::remove(c, key); });
    setDeleteAsking([](const Connection &c, const QString &key) {
        bool running = false;
        OrderLogic::deleteRefusal(c, key, &running);
        return !running || MsgBox::confirm(Document::runningSettlementQuestion());
    });
    setDeleteQuestion([this](int row) { return OrderLogic::deleteQuestion(grid()->value(row, s("O_CENNAME")).toString()); });
}

void OrderList::fixScope()
{
    ListScreen::fixScope();
    resetOrderCriteria(criteria());
}

QString OrderList::rowIdentity(int row) const
{
    return keyOfRow(row) + QLatin1Char('/') + grid()->value(row, s("D_SERIALNO")).toString();
}
