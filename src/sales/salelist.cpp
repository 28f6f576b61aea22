/*
 * Lists sales with one grid row per sale line, searched with the Lines criteria, and opens
 * SaleDialog for new, view and modify. Rows are keyed by sale number (D_ONO), and rowIdentity adds
 * the serial number because several rows share one key. Deletion is wired through SaleLogic: a
 * refusal check blocks a sale that has been shipped or cancelled, an extra confirmation is asked
 * when the sale is unsettled, and then the sale is removed. fixScope resets the criteria after the
 * base has done its part.
 */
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

using namespace Qt::StringLiterals;

SaleList::SaleList(QWidget *parent) : ListScreen(u"FRMSALE01"_s, u"판매등록"_s, SaleLogic::listSpec(), parent)
{
    setCriteria(saleCriteria(SaleLogic::SaleSearch::Lines));
    setFirstInput(criteria()->widget(u"edt_SName"_s));
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    button(Command::Print)->hide(); // no printout behind it
    // Return on the last criterion, the sort order, moves to the Search button.
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    // Date columns are text columns shown through the 9999-99-99 mask.
    const QString ymd = u"9999-99-99"_s;
    auto date = [&](const char *caption, const char *field) {
        GridColumn c = GridColumn::text(QString::fromUtf8(caption), QString::fromUtf8(field), 80).centered();
        c.format = ymd;
        return c;
    };
    // Quantity columns share width 56 and the #,### number format.
    auto moved = [](const char *caption, const char *field) { return GridColumn::number(QString::fromUtf8(caption), QString::fromUtf8(field), 56, u"#,###"_s); };
    grid()->setColumns({
        GridColumn::text(u"판매No"_s, u"D_ONO"_s, 90),
        GridColumn::number(u"SN"_s, u"D_SERIALNO"_s, 30, {}),
        GridColumn::text(u"회원No"_s, u"O_DNO"_s, 60).footerText(u"합계"_s),
        GridColumn::text(u"회원명"_s, u"O_DNAME"_s, 70).footerCount(),
        date("정산일", "O_JUNGDATE"),
        GridColumn::text(u"구분"_s, u"O_SELLGUBUNNM"_s, 50).centered(),
        GridColumn::text(u"상품명"_s, u"D_GNAME_F"_s, 170),
        GridColumn::number(u"수량"_s, u"D_QTY"_s, 50).footerSum(),
        GridColumn::number(u"단가"_s, u"D_PRICE"_s, 70),
        GridColumn::number(u"금액"_s, u"D_AMOUNT"_s, 80).footerSum(),
        GridColumn::number(u"PV"_s, u"D_PV"_s, 60).footerSum(),
        GridColumn::number(u"BV"_s, u"D_BV"_s, 60).footerSum(),
        GridColumn::text(u"센터명"_s, u"O_CENNAME"_s, 70),
        GridColumn::text(u"상품No"_s, u"D_GCODE"_s, 60),
        date("출고일", "D_OUTDATE"),
        date("취소일", "D_CDATE"),
        moved("취소량", "D_CQTY"),
        moved("대체량", "D_DQTY"),
        moved("반품량", "D_BQTY"),
        moved("출고량", "D_OQTY"),
        moved("본사출고", "D_GQTY"),
        date("정산처리", "O_PAYED"),
        date("등록일", "O_DATE"),
        GridColumn::text(u"승인"_s, u"O_USENM"_s, 40).centered(),
        GridColumn::text(u"입금"_s, u"O_OUTSTATUSNM"_s, 40).centered(),
        GridColumn::text(u"승인No"_s, u"O_OKID"_s, 80),
        GridColumn::text(u"배송구분"_s, u"O_ACCCHECKNM"_s, 60).centered(),
        GridColumn::text(u"등록일"_s, u"O_IDATE"_s, 130),
        GridColumn::text(u"등록자"_s, u"O_IUSER"_s, 60),
        GridColumn::text(u"구매구분"_s, u"O_OFFNM"_s, 60).centered(),
        GridColumn::text(u"고객No"_s, u"O_ACCNO"_s, 60),
        GridColumn::text(u"고객명"_s, u"O_ACCNAME"_s, 70),
    });
    setKeyField(u"D_ONO"_s);
    setEditor([](QWidget *parent) { return new SaleDialog(parent); });
    // The refusal check and the removal use the same message; the refusal check passes nullptr
    // because it does not need the unsettled flag here.
    setDeleting(u"O_DNAME"_s,
                [](const Connection &c, const QString &key) {
                    return SaleLogic::deleteRefusal(c, key, u"출고,취소가 되어 삭제할 수 없습니다."_s, nullptr);
                },
                [](Connection &c, const QString &key) { SaleLogic::remove(c, key, u"출고,취소가 되어 삭제할 수 없습니다."_s); });
    // deleteRefusal is called with an empty message only to learn whether the sale is unsettled; a
    // settled sale goes ahead, while an unsettled one needs an extra confirmation.
    setDeleteAsking([](const Connection &c, const QString &key) {
        bool unsettled = false;
        SaleLogic::deleteRefusal(c, key, QString(), &unsettled);
        return !unsettled || MsgBox::confirm(SaleLogic::unsettledDeleteQuestion());
    });
    // The delete question names the member shown in that row's O_DNAME.
    setDeleteQuestion([this](int row) { return SaleLogic::deleteQuestion(grid()->value(row, u"O_DNAME"_s).toString()); });
}

void SaleList::fixScope()
{
    ListScreen::fixScope();
    // The reset comes after the base scope, so the ten-day period and the member lock are applied
    // each time.
    resetSaleCriteria(criteria());
}

QString SaleList::rowIdentity(int row) const
{
    // The sale key joined with the line's serial number, e.g. key A and serial 2 give "A/2", so
    // that rows of the same sale stay apart.
    return keyOfRow(row) + QLatin1Char('/') + grid()->value(row, u"D_SERIALNO"_s).toString();
}
