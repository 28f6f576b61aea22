#include "sales/salebatch.h"

#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "kit/report.h"
#include "sales/receiptreport.h"
#include "sales/salebatchlogic.h"
#include "sales/salecriteria.h"
#include "sales/salepanels.h"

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

    m_lines = addDetail(s("TV_Lines"), SaleGrids::approvalLines(true), [](const QString &ono) { return SaleLogic::linesStatement(ono); });
    m_payments = addDetail(s("TV_Pays"), SaleGrids::payments(), &SaleLogic::paymentsStatement, nullptr, {}, true);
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

void SaleBatchScreen::approve()
{
    if (!MsgBox::confirm(s("판매를 승인 하시겠습니까?")))
        return;
    const QStringList onos = ticked(false);
    if (runWork([&](Connection &c) { SaleBatch::setApproval(c, onos, true, AppContext().UserNo); }))
        search();
}

void SaleBatchScreen::withdraw()
{
    if (!MsgBox::confirm(s("판매를 승인취소 하시겠습니까?")))
        return;
    const QStringList onos = ticked(true);
    if (runWork([&](Connection &c) { SaleBatch::setApproval(c, onos, false, AppContext().UserNo); }))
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
    if (!runWork([&](Connection &c) { rows = SaleBatch::fillBuffer(c, key, onos, &gone); }))
        return;
    if (!gone.isEmpty())
        MsgBox::info(s("다음 판매는 삭제되어 출력하지 않습니다.\r\n\r\n") + gone.join(s(", ")), caption());
    const QList<Report::Row> reportRows = rows;
    runGuarded(caption(), [&] { Report::preview(ReceiptReport::layout(Db::main()), reportRows, this); });
    // marked whether the user printed from the preview or not
    runWork([&](Connection &c) { SaleBatch::markPrinted(c, key, onos); });
    search();
}

void SaleBatchScreen::clearPrinted()
{
    if (!MsgBox::confirm(s("출력을 취소 하시겠습니까?")))
        return;
    const QStringList onos = ticked(true);
    if (runWork([&](Connection &c) { SaleBatch::clearPrinted(c, onos); }))
        search();
}
