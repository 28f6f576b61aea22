/*
 * Grid column sets for the sale screens, and SaleCommands, which adds register, modify and delete
 * buttons to a list screen. The buttons and double-clicks open SaleDialog modally, and the screen
 * is refreshed only when the dialog reports a save. Deletion first reads SaleLogic::deleteRefusal
 * on the main connection, may ask about a running settlement, and then hands SaleLogic::remove to
 * the screen's deleteAsking. setStart may supply the member and customer a new sale begins with.
 */
#include "sales/salepanels.h"

#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/msgbox.h"
#include "kit/screen.h"
#include "sales/saledialog.h"
#include "sales/salelogic.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace SaleGrids {

// A centered text column with the mask 9999-99-99, used for dates stored as eight digits.
GridColumn ymd(const char *caption, const char *field, int width)
{
    GridColumn c = GridColumn::text(QString::fromUtf8(caption), QString::fromUtf8(field), width).centered();
    c.format = u"9999-99-99"_s;
    return c;
}

// The movement quantity columns share a width of 56 and the #,### format.
GridColumn moved(const char *caption, const char *field) { return GridColumn::number(QString::fromUtf8(caption), QString::fromUtf8(field), 56, u"#,###"_s); }

// The columns follow partySales in SaleLogic. The hidden ones keep the other header values in the
// grid.
QList<GridColumn> partySales()
{
    return {
        GridColumn::text(u"입금"_s, u"O_OUTSTATUSNM"_s, 40).centered().footerText(u"합계"_s),
        GridColumn::text(u"판매No"_s, u"O_ONO"_s, 90).footerCount(),
        ymd("정산일", "O_JUNGDATE"),
        GridColumn::number(u"판매액"_s, u"O_AMOUNT"_s, 80).footerSum(),
        GridColumn::number(u"PV"_s, u"O_PV"_s, 60).footerSum(),
        GridColumn::number(u"잔액"_s, u"O_REST"_s, 70).footerSum(),
        ymd("정산처리일", "O_PAYED"),
        GridColumn::text(u"회원No"_s, u"O_DNO"_s, 60),
        GridColumn::text(u"회원명"_s, u"O_DNAME"_s, 70),
        GridColumn::number(u"단가"_s, u"O_PRICE"_s, 80).footerSum(),
        GridColumn::number(u"VAT"_s, u"O_VAT"_s, 60).footerSum(),
        GridColumn::number(u"결재액"_s, u"O_PAYAMT"_s, 80).footerSum(),
        GridColumn::number(u"BV"_s, u"O_BV"_s).hidden().footerSum(),
        GridColumn::number(u"현금결재"_s, u"O_CASH"_s).hidden(),
        GridColumn::number(u"은행입금"_s, u"O_BAMOUNT"_s).hidden(),
        GridColumn::number(u"카드결재"_s, u"O_CAMOUNT"_s).hidden(),
        GridColumn::text(u"판매"_s, u"O_SELLGUBUNNM"_s).hidden(),
        GridColumn::text(u"배송"_s, u"O_ACCCHECKNM"_s).hidden(),
        GridColumn::text(u"판매일"_s, u"O_DATE"_s).hidden(),
        GridColumn::text(u"입금여부"_s, u"O_OUTSTATUS"_s).hidden(),
        GridColumn::text(u"주문"_s, u"O_USE"_s).hidden(),
        GridColumn::text(u"센터No"_s, u"O_CENCODE"_s).hidden(),
        GridColumn::text(u"센터명"_s, u"O_CENNAME"_s).hidden(),
    };
}

// BV is always in the list and only hidden when not shown, so the column set and its footer sum
// stay the same either way.
QList<GridColumn> lines(bool bvShown)
{
    GridColumn bv = GridColumn::number(u"BV"_s, u"D_BV"_s, 60).footerSum();
    if (!bvShown)
        bv = bv.hidden();
    return {
        GridColumn::number(u"No"_s, u"D_SERIALNO"_s, 30, {}),
        GridColumn::text(u"상품No"_s, u"D_GCODE"_s, 60).footerText(u"합계"_s),
        GridColumn::text(u"상품명"_s, u"D_GNAME_F"_s, 170).footerCount(),
        GridColumn::number(u"수량"_s, u"D_QTY"_s, 50).footerSum(),
        GridColumn::number(u"단가"_s, u"D_PRICE"_s, 70),
        GridColumn::number(u"금액"_s, u"D_AMOUNT"_s, 80).footerSum(),
        GridColumn::number(u"PV"_s, u"D_PV"_s, 60).footerSum(),
        bv,
        moved("취소", "D_CQTY"),
        moved("대체", "D_DQTY"),
        moved("반품", "D_BQTY"),
        moved("출고", "D_OQTY"),
        moved("본사출고", "D_GQTY"),
        GridColumn::text(u"판매No"_s, u"D_ONO"_s).hidden(),
    };
}

QList<GridColumn> periodLines()
{
    return {
        ymd("정산일", "O_JUNGDATE"),
        GridColumn::number(u"No"_s, u"D_SERIALNO"_s, 30, {}),
        GridColumn::text(u"회원No"_s, u"O_DNO"_s, 60),
        GridColumn::text(u"회원명"_s, u"O_DNAME"_s, 70),
        GridColumn::text(u"상품No"_s, u"D_GCODE"_s, 60).footerText(u"합계"_s),
        GridColumn::text(u"상품명"_s, u"D_GNAME_F"_s, 170).footerCount(),
        GridColumn::number(u"수량"_s, u"D_QTY"_s, 50).footerSum(),
        GridColumn::number(u"금액"_s, u"D_AMOUNT"_s, 80).footerSum(),
        GridColumn::number(u"PV"_s, u"D_PV"_s, 60).footerSum(),
        GridColumn::number(u"단가"_s, u"D_PRICE"_s, 70),
        GridColumn::text(u"판매No"_s, u"D_ONO"_s, 90),
        moved("취소", "D_CQTY"),
        moved("대체", "D_DQTY"),
        moved("반품", "D_BQTY"),
        moved("출고", "D_OQTY"),
        moved("본사출고", "D_GQTY"),
        GridColumn::number(u"BV"_s, u"D_BV"_s).hidden().footerSum(),
    };
}

// With the number, D_ONO comes first and every other column moves one place right. 본사출고 is not in
// this set.
QList<GridColumn> approvalLines(bool withNumber)
{
    QList<GridColumn> c;
    if (withNumber)
        c << GridColumn::text(u"판매No"_s, u"D_ONO"_s, 90);
    c << GridColumn::number(u"No"_s, u"D_SERIALNO"_s, 30, {}) << GridColumn::text(u"상품No"_s, u"D_GCODE"_s, 60).footerText(u"합계"_s)
      << GridColumn::text(u"상품명"_s, u"D_GNAME_F"_s, 170).footerCount() << GridColumn::number(u"수량"_s, u"D_QTY"_s, 50).footerSum()
      << GridColumn::number(u"단가"_s, u"D_PRICE"_s, 70) << GridColumn::number(u"금액"_s, u"D_AMOUNT"_s, 80).footerSum()
      << GridColumn::number(u"PV"_s, u"D_PV"_s, 60).footerSum() << GridColumn::number(u"BV"_s, u"D_BV"_s, 60).footerSum()
      << GridColumn::number(u"취소"_s, u"D_CQTY"_s, 44) << GridColumn::number(u"대체"_s, u"D_DQTY"_s, 44)
      << GridColumn::number(u"반품"_s, u"D_BQTY"_s, 44) << GridColumn::number(u"출고"_s, u"D_OQTY"_s, 44);
    return c;
}

QList<GridColumn> payments()
{
    return {GridColumn::number(u"SN"_s, u"C_SEQ"_s, 30, {}), GridColumn::text(u"유형"_s, u"C_TYPENM"_s, 40).centered(),
            GridColumn::text(u"취소"_s, u"C_DEL"_s, 36).centered(), GridColumn::text(u"구분"_s, u"C_GUBUNNM"_s, 60),
            GridColumn::text(u"회원No"_s, u"C_ACCNO"_s, 60).footerText(u"합계"_s),
            GridColumn::text(u"회원명"_s, u"C_ACCNAME"_s, 70).footerCount(), ymd("등록일", "C_DATE"),
            GridColumn::number(u"결재금액"_s, u"C_AMOUNT"_s, 80).footerSum(), GridColumn::text(u"은행명"_s, u"BANKNM"_s, 80),
            GridColumn::text(u"입금자"_s, u"C_BSENDER"_s, 60), GridColumn::text(u"카드사명"_s, u"CARDNM"_s, 80),
            GridColumn::text(u"카드번호"_s, u"C_CARDNO"_s, 120), GridColumn::text(u"할부"_s, u"C_CMONTH"_s, 36),
            GridColumn::text(u"승인번호"_s, u"C_COKNO"_s, 80), ymd("승인일", "C_COKDATE"),
            GridColumn::text(u"비고"_s, u"C_REM"_s, 120), GridColumn::text(QString(), u"C_BANKCD"_s).hidden(),
            GridColumn::text(QString(), u"C_CARDCD"_s).hidden()};
}

} // namespace SaleGrids

// The buttons sit in a fixed-width column owned by the screen, and every connection uses the
// screen as its context.
SaleCommands::SaleCommands(ListScreen *screen, DataGrid *sales, DataGrid *lines, QString movementMessage)
    : m_screen(screen), m_sales(sales), m_lines(lines), m_movement(std::move(movementMessage))
{
    m_buttons = new QWidget(screen);
    m_buttons->setObjectName(u"P_SaleButtons"_s);
    auto *col = new QVBoxLayout(m_buttons);
    col->setContentsMargins(4, 0, 0, 0);
    QPushButton *add = Ui::button(m_buttons, "btn_SaleNew", u"판매등록"_s);
    QPushButton *change = Ui::button(m_buttons, "btn_SaleModify", u"판매수정"_s);
    QPushButton *remove = Ui::button(m_buttons, "btn_SaleDelete", u"판매삭제"_s);
    for (QPushButton *b : {add, change, remove})
        col->addWidget(b);
    col->addStretch();
    m_buttons->setFixedWidth(add->sizeHint().width() + 16);
    QObject::connect(add, &QPushButton::clicked, screen, [this] { registerSale(); });
    QObject::connect(change, &QPushButton::clicked, screen, [this] { modifySale(); });
    QObject::connect(remove, &QPushButton::clicked, screen, [this] { deleteSale(); });
    // A double-click on either grid modifies the sale focused in the sales grid, even when the
    // click was on the lines grid.
    for (DataGrid *g : {sales, lines})
        QObject::connect(g, &DataGrid::doubleClicked, screen, [this] { modifySale(); });
}

void SaleCommands::setStart(std::function<QString()> member, std::function<QString()> customer)
{
    m_member = std::move(member);
    m_customer = std::move(customer);
}

// The sales grid must carry an O_ONO column. With no current row, or one out of range, the result
// is empty, and modify and delete then do nothing.
QString SaleCommands::focusedSale() const
{
    const int row = m_sales->currentRow();
    return row >= 0 && row < m_sales->rowCount() ? m_sales->value(row, u"O_ONO"_s).toString() : QString();
}

// The customer callback's value is passed as setup's key for a new sale, where a modify passes the
// sale number. A member is started only when the callback gives a non-empty number.
void SaleCommands::registerSale()
{
    if (!m_screen->checkRightOf(u"FRMSALE01"_s, Right::New))
        return;
    auto *d = new SaleDialog(m_screen);
    const QString member = m_member ? m_member() : QString();
    if (!member.isEmpty())
        d->startWithMember(member);
    d->setup(DialogMode::New, m_customer ? m_customer() : QString());
    d->exec();
    // The saved flag is read before the dialog is deleted.
    const bool saved = d->saved();
    delete d;
    if (saved)
        m_screen->refresh();
}

void SaleCommands::modifySale()
{
    const QString ono = focusedSale();
    if (ono.isEmpty() || !m_screen->checkRightOf(u"FRMSALE01"_s, Right::Modify))
        return;
    auto *d = new SaleDialog(m_screen);
    d->setup(DialogMode::Modify, ono);
    d->exec();
    const bool saved = d->saved();
    delete d;
    if (saved)
        m_screen->refresh();
}

// The member name is read for the question before anything is checked.
void SaleCommands::deleteSale()
{
    const QString ono = focusedSale();
    if (ono.isEmpty() || !m_screen->checkRightOf(u"FRMSALE01"_s, Right::Delete))
        return;
    const QString name = m_sales->value(m_sales->currentRow(), u"O_DNAME"_s).toString();
    QString refusal;
    bool unsettled = false, ok = false;
    // ok is set only once deleteRefusal has returned, so if runGuarded cuts the lambda short,
    // nothing more happens.
    runGuarded(m_screen->caption(), [&] {
        refusal = SaleLogic::deleteRefusal(Db::main(), ono, m_movement, &unsettled);
        ok = true;
    });
    if (!ok)
        return;
    if (!refusal.isEmpty()) {
        MsgBox::info(refusal, m_screen->caption());
        return;
    }
    // Only after any refusal has been shown is the running-settlement question asked, and
    // declining it ends the delete.
    if (unsettled && !MsgBox::confirm(SaleLogic::unsettledDeleteQuestion()))
        return;
    // remove is given whatever connection deleteAsking supplies, and it locks the sale and checks
    // the refusals again there.
    m_screen->deleteAsking(SaleLogic::deleteQuestion(name), [this, ono](Connection &c) { SaleLogic::remove(c, ono, m_movement); });
}
