#include "sales/salebatch.h"

#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "kit/report.h"
#include "sales/receiptreport.h"
#include "sales/salebatchlogic.h"
#include "sales/salecriteria.h"

#include <QPushButton>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
using SaleLogic::SaleSearch;
} // namespace

SaleBatchScreen::SaleBatchScreen(SaleSearch kind, QWidget *parent)
    : ListScreen(kind == SaleSearch::Receipt ? s("FRMSALE04") : s("FRMSALE03"),
                 kind == SaleSearch::Receipt ? s("영수증출력") : s("판매승인"), SaleLogic::searchSpec(kind), parent),
      m_kind(kind)
{
    const bool receipt = kind == SaleSearch::Receipt;
    setCriteria(saleCriteria(kind));
    setFirstInput(criteria()->widget(s("edt_SName")));
    commands({Command::Search});
    if (receipt) {
        addCommand("btn_Cancel", s("취소(F6)"), Qt::Key_F6, Right::Delete, [this] { clearPrinted(); });
        commands({Command::Excel});
        // 출력 from its button only
        addCommand("btn_Print", s("출력(F9)"), 0, Right::Print, [this] { printReceipts(); });
        commands({Command::Close});
    } else {
        addCommand("btn_Approve", s("승인(F4)"), Qt::Key_F4, Right::Modify, [this] { approve(); });
        addCommand("btn_Cancel", s("취소(F6)"), Qt::Key_F6, Right::Delete, [this] { withdraw(); });
        commands({Command::Excel, Command::Print, Command::Close});
        button(Command::Print)->hide(); // no printout behind it
    }
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });

    const QString ymd = s("9999-99-99");
    auto date = [&](const char *caption, const char *field) {
        GridColumn c = GridColumn::text(s(caption), s(field), 80).centered();
        c.format = ymd;
        return c;
    };
    GridColumn tick = GridColumn::text(QString(), s("CHK"), 26).centered();
    tick.tick = true;
    QList<GridColumn> columns{tick};
    if (receipt)
        columns << GridColumn::text(s("출력"), s("O_PRNYN"), 36).centered();
    columns << GridColumn::text(s("승인"), s("O_USENM"), 36).centered() << GridColumn::text(s("입금"), s("O_OUTSTATUSNM"), 36).centered()
            << GridColumn::text(s("판매No"), s("O_ONO"), 90) << date("정산일", "O_JUNGDATE") << date("등록일", "O_DATE")
            << GridColumn::text(s("회원No"), s("O_DNO"), 60) << GridColumn::text(s("회원명"), s("O_DNAME"), 70)
            << GridColumn::number(s("판매액"), s("O_AMOUNT"), 80) << GridColumn::number(s("결재액"), s("PAYAMT"), 80)
            << GridColumn::number(s("잔액"), s("O_REST"), 80) << GridColumn::text(s("고객No"), s("O_ACCNO"), 60)
            << GridColumn::text(s("고객명"), s("O_ACCNAME"), 70) << GridColumn::text(s("센터명"), s("O_CENNAME"), 80)
            << GridColumn::text(s("배송"), s("O_ACCCHECKNM"), 40).centered() << GridColumn::text(s("판매구분"), s("O_SELLGUBUNNM"), 60).centered()
            << GridColumn::text(s("승인여부"), s("O_USE"), 30).hidden();
    grid()->setColumns(columns);
    setKeyField(s("O_ONO"));

    m_lines = addDetail(s("TV_Lines"),
                        {GridColumn::text(s("판매No"), s("D_ONO"), 90), GridColumn::number(s("No"), s("D_SERIALNO"), 30, {}),
                         GridColumn::text(s("상품No"), s("D_GCODE"), 60).footerText(s("합계")),
                         GridColumn::text(s("상품명"), s("D_GNAME_F"), 170).footerCount(),
                         GridColumn::number(s("수량"), s("D_QTY"), 50).footerSum(), GridColumn::number(s("단가"), s("D_PRICE"), 70),
                         GridColumn::number(s("금액"), s("D_AMOUNT"), 80).footerSum(), GridColumn::number(s("PV"), s("D_PV"), 60).footerSum(),
                         GridColumn::number(s("BV"), s("D_BV"), 60).footerSum(), GridColumn::number(s("취소"), s("D_CQTY"), 44),
                         GridColumn::number(s("대체"), s("D_DQTY"), 44), GridColumn::number(s("반품"), s("D_BQTY"), 44),
                         GridColumn::number(s("출고"), s("D_OQTY"), 44)},
                        [](const QString &ono) { return SaleLogic::linesStatement(ono); });
    m_payments = addDetail(s("TV_Pays"),
                           {GridColumn::number(s("SN"), s("C_SEQ"), 30, {}), GridColumn::text(s("유형"), s("C_TYPENM"), 40).centered(),
                            GridColumn::text(s("취소"), s("C_DEL"), 36).centered(), GridColumn::text(s("구분"), s("C_GUBUNNM"), 60),
                            GridColumn::text(s("회원No"), s("C_ACCNO"), 60).footerText(s("합계")),
                            GridColumn::text(s("회원명"), s("C_ACCNAME"), 70).footerCount(), date("등록일", "C_DATE"),
                            GridColumn::number(s("결재금액"), s("C_AMOUNT"), 80).footerSum(), GridColumn::text(s("은행명"), s("BANKNM"), 80),
                            GridColumn::text(s("입금자"), s("C_BSENDER"), 60), GridColumn::text(s("카드사명"), s("CARDNM"), 80),
                            GridColumn::text(s("카드번호"), s("C_CARDNO"), 120), GridColumn::text(s("할부"), s("C_CMONTH"), 36),
                            GridColumn::text(s("승인번호"), s("C_COKNO"), 80), date("승인일", "C_COKDATE"),
                            GridColumn::text(s("비고"), s("C_REM"), 120), GridColumn::text(QString(), s("C_BANKCD")).hidden(),
                            GridColumn::text(QString(), s("C_CARDCD")).hidden()},
                           &SaleLogic::paymentsStatement, nullptr, {}, true);
    if (!receipt) {
        // a double click on the focused sale's lines or payments approves
        for (DataGrid *g : {m_lines, m_payments})
            connect(g, &DataGrid::doubleClicked, this, [this] {
                if (QPushButton *b = findChild<QPushButton *>(s("btn_Approve")); b && b->isEnabled())
                    b->click();
            });
    }
}

void SaleBatchScreen::fixScope()
{
    ListScreen::fixScope();
    resetSaleCriteria(criteria());
    if (m_kind == SaleSearch::Receipt) {
        criteria()->setValue(s("cb_Prn"), s("1"));
        criteria()->setValue(s("cb_Use"), s("1"));
    } else {
        criteria()->setValue(s("cb_OutStatus"), s("2"));
        criteria()->setValue(s("cb_Use"), s("0"));
        if (AppContext().edition() == Edition::Member)
            for (const char *name : {"btn_Approve", "btn_Cancel"})
                if (QPushButton *b = findChild<QPushButton *>(s(name)))
                    b->setEnabled(false);
    }
}

QStringList SaleBatchScreen::ticked(bool marked) const
{
    QList<SaleBatch::Row> rows;
    const QString mark = m_kind == SaleSearch::Receipt ? s("O_PRNYN") : s("O_USENM");
    const QList<int> tickedRows = grid()->tickedRows();
    for (int r : tickedRows)
        rows << SaleBatch::Row{keyOfRow(r), true, grid()->value(r, mark).toString()};
    return SaleBatch::targets(rows, marked);
}

bool SaleBatchScreen::update(const std::function<void(Connection &)> &work)
{
    QString failure;
    {
        WaitCursor wait;
        try {
            work(Db::main());
        } catch (const DbError &e) {
            failure = e.text();
        }
    }
    if (!failure.isEmpty()) {
        MsgBox::error(s("수정 실패\r\n\r\n") + failure, caption());
        return false;
    }
    return true;
}

void SaleBatchScreen::approve()
{
    if (!MsgBox::confirm(s("판매를 승인 하시겠습니까?")))
        return;
    const QStringList onos = ticked(false);
    if (update([&](Connection &c) { SaleBatch::setApproval(c, onos, true, AppContext().UserNo); }))
        search();
}

void SaleBatchScreen::withdraw()
{
    if (!MsgBox::confirm(s("판매를 승인취소 하시겠습니까?")))
        return;
    const QStringList onos = ticked(true);
    if (update([&](Connection &c) { SaleBatch::setApproval(c, onos, false, AppContext().UserNo); }))
        search();
}

void SaleBatchScreen::printReceipts()
{
    if (!MsgBox::confirm(s("영수증을 출력 하시겠습니까?")))
        return;
    QStringList onos;
    for (int r : grid()->tickedRows())
        if (const QString ono = keyOfRow(r); !ono.isEmpty())
            onos << ono;
    const QString key = SaleBatch::bufferKey();
    QList<QVariantMap> rows;
    QStringList gone;
    if (!update([&](Connection &c) { rows = SaleBatch::fillBuffer(c, key, onos, &gone); }))
        return;
    if (!gone.isEmpty())
        MsgBox::info(s("다음 판매는 삭제되어 출력하지 않습니다.\r\n\r\n") + gone.join(s(", ")), caption());
    const QList<Report::Row> reportRows = rows;
    runGuarded(caption(), [&] { Report::preview(ReceiptReport::layout(Db::main()), reportRows, this); });
    // marked whether the user printed from the preview or not
    update([&](Connection &c) { SaleBatch::markPrinted(c, key, onos); });
    search();
}

void SaleBatchScreen::clearPrinted()
{
    if (!MsgBox::confirm(s("출력을 취소 하시겠습니까?")))
        return;
    const QStringList onos = ticked(true);
    if (update([&](Connection &c) { SaleBatch::clearPrinted(c, onos); }))
        search();
}
