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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

namespace SaleGrids {

GridColumn ymd(const char *caption, const char *field, int width)
{
    GridColumn c = GridColumn::text(s(caption), s(field), width).centered();
    c.format = s("9999-99-99");
    return c;
}

GridColumn moved(const char *caption, const char *field) { return GridColumn::number(s(caption), s(field), 56, s("#,###")); }

QList<GridColumn> partySales()
{
    return {
        GridColumn::text(s("입금"), s("O_OUTSTATUSNM"), 40).centered().footerText(s("합계")),
        GridColumn::text(s("판매No"), s("O_ONO"), 90).footerCount(),
        ymd("정산일", "O_JUNGDATE"),
        GridColumn::number(s("판매액"), s("O_AMOUNT"), 80).footerSum(),
        GridColumn::number(s("PV"), s("O_PV"), 60).footerSum(),
        GridColumn::number(s("잔액"), s("O_REST"), 70).footerSum(),
        ymd("정산처리일", "O_PAYED"),
        GridColumn::text(s("회원No"), s("O_DNO"), 60),
        GridColumn::text(s("회원명"), s("O_DNAME"), 70),
        GridColumn::number(s("단가"), s("O_PRICE"), 80).footerSum(),
        GridColumn::number(s("VAT"), s("O_VAT"), 60).footerSum(),
        GridColumn::number(s("결재액"), s("O_PAYAMT"), 80).footerSum(),
        GridColumn::number(s("BV"), s("O_BV")).hidden().footerSum(),
        GridColumn::number(s("현금결재"), s("O_CASH")).hidden(),
        GridColumn::number(s("은행입금"), s("O_BAMOUNT")).hidden(),
        GridColumn::number(s("카드결재"), s("O_CAMOUNT")).hidden(),
        GridColumn::text(s("판매"), s("O_SELLGUBUNNM")).hidden(),
        GridColumn::text(s("배송"), s("O_ACCCHECKNM")).hidden(),
        GridColumn::text(s("판매일"), s("O_DATE")).hidden(),
        GridColumn::text(s("입금여부"), s("O_OUTSTATUS")).hidden(),
        GridColumn::text(s("주문"), s("O_USE")).hidden(),
        GridColumn::text(s("센터No"), s("O_CENCODE")).hidden(),
        GridColumn::text(s("센터명"), s("O_CENNAME")).hidden(),
    };
}

QList<GridColumn> lines(bool bvShown)
{
    GridColumn bv = GridColumn::number(s("BV"), s("D_BV"), 60).footerSum();
    if (!bvShown)
        bv = bv.hidden();
    return {
        GridColumn::number(s("No"), s("D_SERIALNO"), 30, {}),
        GridColumn::text(s("상품No"), s("D_GCODE"), 60).footerText(s("합계")),
        GridColumn::text(s("상품명"), s("D_GNAME_F"), 170).footerCount(),
        GridColumn::number(s("수량"), s("D_QTY"), 50).footerSum(),
        GridColumn::number(s("단가"), s("D_PRICE"), 70),
        GridColumn::number(s("금액"), s("D_AMOUNT"), 80).footerSum(),
        GridColumn::number(s("PV"), s("D_PV"), 60).footerSum(),
        bv,
        moved("취소", "D_CQTY"),
        moved("대체", "D_DQTY"),
        moved("반품", "D_BQTY"),
        moved("출고", "D_OQTY"),
        moved("본사출고", "D_GQTY"),
        GridColumn::text(s("판매No"), s("D_ONO")).hidden(),
    };
}

QList<GridColumn> periodLines()
{
    return {
        ymd("정산일", "O_JUNGDATE"),
        GridColumn::number(s("No"), s("D_SERIALNO"), 30, {}),
        GridColumn::text(s("회원No"), s("O_DNO"), 60),
        GridColumn::text(s("회원명"), s("O_DNAME"), 70),
        GridColumn::text(s("상품No"), s("D_GCODE"), 60).footerText(s("합계")),
        GridColumn::text(s("상품명"), s("D_GNAME_F"), 170).footerCount(),
        GridColumn::number(s("수량"), s("D_QTY"), 50).footerSum(),
        GridColumn::number(s("금액"), s("D_AMOUNT"), 80).footerSum(),
        GridColumn::number(s("PV"), s("D_PV"), 60).footerSum(),
        GridColumn::number(s("단가"), s("D_PRICE"), 70),
        GridColumn::text(s("판매No"), s("D_ONO"), 90),
        moved("취소", "D_CQTY"),
        moved("대체", "D_DQTY"),
        moved("반품", "D_BQTY"),
        moved("출고", "D_OQTY"),
        moved("본사출고", "D_GQTY"),
        GridColumn::number(s("BV"), s("D_BV")).hidden().footerSum(),
    };
}

QList<GridColumn> approvalLines(bool withNumber)
{
    QList<GridColumn> c;
    if (withNumber)
        c << GridColumn::text(s("판매No"), s("D_ONO"), 90);
    c << GridColumn::number(s("No"), s("D_SERIALNO"), 30, {}) << GridColumn::text(s("상품No"), s("D_GCODE"), 60).footerText(s("합계"))
      << GridColumn::text(s("상품명"), s("D_GNAME_F"), 170).footerCount() << GridColumn::number(s("수량"), s("D_QTY"), 50).footerSum()
      << GridColumn::number(s("단가"), s("D_PRICE"), 70) << GridColumn::number(s("금액"), s("D_AMOUNT"), 80).footerSum()
      << GridColumn::number(s("PV"), s("D_PV"), 60).footerSum() << GridColumn::number(s("BV"), s("D_BV"), 60).footerSum()
      << GridColumn::number(s("취소"), s("D_CQTY"), 44) << GridColumn::number(s("대체"), s("D_DQTY"), 44)
      << GridColumn::number(s("반품"), s("D_BQTY"), 44) << GridColumn::number(s("출고"), s("D_OQTY"), 44);
    return c;
}

QList<GridColumn> payments()
{
    return {GridColumn::number(s("SN"), s("C_SEQ"), 30, {}), GridColumn::text(s("유형"), s("C_TYPENM"), 40).centered(),
            GridColumn::text(s("취소"), s("C_DEL"), 36).centered(), GridColumn::text(s("구분"), s("C_GUBUNNM"), 60),
            GridColumn::text(s("회원No"), s("C_ACCNO"), 60).footerText(s("합계")),
            GridColumn::text(s("회원명"), s("C_ACCNAME"), 70).footerCount(), ymd("등록일", "C_DATE"),
            GridColumn::number(s("결재금액"), s("C_AMOUNT"), 80).footerSum(), GridColumn::text(s("은행명"), s("BANKNM"), 80),
            GridColumn::text(s("입금자"), s("C_BSENDER"), 60), GridColumn::text(s("카드사명"), s("CARDNM"), 80),
            GridColumn::text(s("카드번호"), s("C_CARDNO"), 120), GridColumn::text(s("할부"), s("C_CMONTH"), 36),
            GridColumn::text(s("승인번호"), s("C_COKNO"), 80), ymd("승인일", "C_COKDATE"),
            GridColumn::text(s("비고"), s("C_REM"), 120), GridColumn::text(QString(), s("C_BANKCD")).hidden(),
            GridColumn::text(QString(), s("C_CARDCD")).hidden()};
}

} // namespace SaleGrids

SaleCommands::SaleCommands(ListScreen *screen, DataGrid *sales, DataGrid *lines, QString movementMessage)
    : m_screen(screen), m_sales(sales), m_lines(lines), m_movement(std::move(movementMessage))
{
    m_buttons = new QWidget(screen);
    m_buttons->setObjectName(s("P_SaleButtons"));
    auto *col = new QVBoxLayout(m_buttons);
    col->setContentsMargins(4, 0, 0, 0);
    QPushButton *add = Ui::button(m_buttons, "btn_SaleNew", s("판매등록"));
    QPushButton *change = Ui::button(m_buttons, "btn_SaleModify", s("판매수정"));
    QPushButton *remove = Ui::button(m_buttons, "btn_SaleDelete", s("판매삭제"));
    for (QPushButton *b : {add, change, remove})
        col->addWidget(b);
    col->addStretch();
    m_buttons->setFixedWidth(add->sizeHint().width() + 16);
    QObject::connect(add, &QPushButton::clicked, screen, [this] { registerSale(); });
    QObject::connect(change, &QPushButton::clicked, screen, [this] { modifySale(); });
    QObject::connect(remove, &QPushButton::clicked, screen, [this] { deleteSale(); });
    for (DataGrid *g : {sales, lines})
        QObject::connect(g, &DataGrid::doubleClicked, screen, [this] { modifySale(); });
}

void SaleCommands::setStart(std::function<QString()> member, std::function<QString()> customer)
{
    m_member = std::move(member);
    m_customer = std::move(customer);
}

QString SaleCommands::focusedSale() const
{
    const int row = m_sales->currentRow();
    return row >= 0 && row < m_sales->rowCount() ? m_sales->value(row, s("O_ONO")).toString() : QString();
}

void SaleCommands::registerSale()
{
    if (!m_screen->checkRightOf(s("FRMSALE01"), Right::New))
        return;
    auto *d = new SaleDialog(m_screen);
    const QString member = m_member ? m_member() : QString();
    if (!member.isEmpty())
        d->startWithMember(member);
    d->setup(DialogMode::New, m_customer ? m_customer() : QString());
    d->exec();
    const bool saved = d->saved();
    delete d;
    if (saved)
        m_screen->refresh();
}

void SaleCommands::modifySale()
{
    const QString ono = focusedSale();
    if (ono.isEmpty() || !m_screen->checkRightOf(s("FRMSALE01"), Right::Modify))
        return;
    auto *d = new SaleDialog(m_screen);
    d->setup(DialogMode::Modify, ono);
    d->exec();
    const bool saved = d->saved();
    delete d;
    if (saved)
        m_screen->refresh();
}

void SaleCommands::deleteSale()
{
    const QString ono = focusedSale();
    if (ono.isEmpty() || !m_screen->checkRightOf(s("FRMSALE01"), Right::Delete))
        return;
    const QString name = m_sales->value(m_sales->currentRow(), s("O_DNAME")).toString();
    QString refusal;
    bool unsettled = false, ok = false;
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
    if (unsettled && !MsgBox::confirm(SaleLogic::unsettledDeleteQuestion()))
        return;
    m_screen->deleteAsking(SaleLogic::deleteQuestion(name), [this, ono](Connection &c) { SaleLogic::remove(c, ono, m_movement); });
}
