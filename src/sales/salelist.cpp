#include "sales/salelist.h"

#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "sales/salecriteria.h"
#include "sales/saledialog.h"
#include "sales/salelogic.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

SaleList::SaleList(QWidget *parent) : ListScreen(s("FRMSALE01"), s("판매등록"), SaleLogic::listSpec(), parent)
{
    setCriteria(saleCriteria(SaleLogic::SaleSearch::Lines));
    setFirstInput(criteria()->widget(s("edt_SName")));
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    button(Command::Print)->hide(); // no printout behind it
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    const QString ymd = s("9999-99-99");
    auto date = [&](const char *caption, const char *field) {
        GridColumn c = GridColumn::text(s(caption), s(field), 80).centered();
        c.format = ymd;
        return c;
    };
    auto moved = [](const char *caption, const char *field) { return GridColumn::number(s(caption), s(field), 56, s("#,###")); };
    grid()->setColumns({
        GridColumn::text(s("판매No"), s("D_ONO"), 90),
        GridColumn::number(s("SN"), s("D_SERIALNO"), 30, {}),
        GridColumn::text(s("회원No"), s("O_DNO"), 60).footerText(s("합계")),
        GridColumn::text(s("회원명"), s("O_DNAME"), 70).footerCount(),
        date("정산일", "O_JUNGDATE"),
        GridColumn::text(s("구분"), s("O_SELLGUBUNNM"), 50).centered(),
        GridColumn::text(s("상품명"), s("D_GNAME_F"), 170),
        GridColumn::number(s("수량"), s("D_QTY"), 50).footerSum(),
        GridColumn::number(s("단가"), s("D_PRICE"), 70),
        GridColumn::number(s("금액"), s("D_AMOUNT"), 80).footerSum(),
        GridColumn::number(s("PV"), s("D_PV"), 60).footerSum(),
        GridColumn::number(s("BV"), s("D_BV"), 60).footerSum(),
        GridColumn::text(s("센터명"), s("O_CENNAME"), 70),
        GridColumn::text(s("상품No"), s("D_GCODE"), 60),
        date("출고일", "D_OUTDATE"),
        date("취소일", "D_CDATE"),
        moved("취소량", "D_CQTY"),
        moved("대체량", "D_DQTY"),
        moved("반품량", "D_BQTY"),
        moved("출고량", "D_OQTY"),
        moved("본사출고", "D_GQTY"),
        date("정산처리", "O_PAYED"),
        date("등록일", "O_DATE"),
        GridColumn::text(s("승인"), s("O_USENM"), 40).centered(),
        GridColumn::text(s("입금"), s("O_OUTSTATUSNM"), 40).centered(),
        GridColumn::text(s("승인No"), s("O_OKID"), 80),
        GridColumn::text(s("배송구분"), s("O_ACCCHECKNM"), 60).centered(),
        GridColumn::text(s("등록일"), s("O_IDATE"), 130),
        GridColumn::text(s("등록자"), s("O_IUSER"), 60),
        GridColumn::text(s("구매구분"), s("O_OFFNM"), 60).centered(),
        GridColumn::text(s("고객No"), s("O_ACCNO"), 60),
        GridColumn::text(s("고객명"), s("O_ACCNAME"), 70),
    });
    setKeyField(s("D_ONO"));
    setEditor([](QWidget *parent) { return new SaleDialog(parent); });
    setDeleting(s("O_DNAME"),
                [](const Connection &c, const QString &key) {
                    return SaleLogic::deleteRefusal(c, key, s("출고,취소가 되어 삭제할 수 없습니다."), nullptr);
                },
                [](Connection &c, const QString &key) { SaleLogic::remove(c, key, s("출고,취소가 되어 삭제할 수 없습니다.")); });
    setDeleteAsking([](const Connection &c, const QString &key) {
        bool unsettled = false;
        SaleLogic::deleteRefusal(c, key, QString(), &unsettled);
        return !unsettled || MsgBox::confirm(SaleLogic::unsettledDeleteQuestion());
    });
    setDeleteQuestion([this](int row) { return SaleLogic::deleteQuestion(grid()->value(row, s("O_DNAME")).toString()); });
}

void SaleList::fixScope()
{
    ListScreen::fixScope();
    resetSaleCriteria(criteria());
}

QString SaleList::rowIdentity(int row) const
{
    return keyOfRow(row) + QLatin1Char('/') + grid()->value(row, s("D_SERIALNO")).toString();
}
