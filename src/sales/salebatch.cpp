/*
 * One screen serves both approval (FRMSALE03) and receipt printing (FRMSALE04), with `m_kind`
 * choosing the form, buttons, default criteria and which mark column counts. Each action asks for
 * confirmation, collects ticked sale numbers, runs the SaleBatch work on a connection through
 * runWork, and searches again only when that succeeds. Printing stages the ticked sales in the
 * print buffer, previews the receipt report from it, then marks them printed. The grid's key field
 * O_ONO drives both detail grids and every action.
 */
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

using namespace Qt::StringLiterals;

namespace {
using SaleLogic::SaleSearch;
} // namespace

// The kind fixes the form id and caption passed to ListScreen before the body runs; everything
// below branches on the same test.
SaleBatchScreen::SaleBatchScreen(SaleSearch kind, QWidget *parent)
    : ListScreen(kind == SaleSearch::Receipt ? u"FRMSALE04"_s : u"FRMSALE03"_s,
                 kind == SaleSearch::Receipt ? u"영수증출력"_s : u"판매승인"_s, SaleLogic::searchSpec(kind), parent),
      m_kind(kind)
{
    const bool receipt = kind == SaleSearch::Receipt;
    setCriteria(saleCriteria(kind));
    setFirstInput(criteria()->widget(u"edt_SName"_s));
    commands({Command::Search});
    if (receipt) {
        // In receipt mode 취소 takes the printed mark off; in approval mode the same button name
        // withdraws approval, so lookups by "btn_Cancel" hit whichever was added.
        addCommand("btn_Cancel", u"취소(F6)"_s, Qt::Key_F6, Right::Delete, [this] { clearPrinted(); });
        commands({Command::Excel});
        addCommand("btn_Print", u"출력(F9)"_s, Qt::Key_F9, Right::Print, [this] { printReceipts(); });
        commands({Command::Close});
    } else {
        addCommand("btn_Approve", u"승인(F4)"_s, Qt::Key_F4, Right::Modify, [this] { approve(); });
        addCommand("btn_Cancel", u"취소(F6)"_s, Qt::Key_F6, Right::Delete, [this] { withdraw(); });
        commands({Command::Excel, Command::Print, Command::Close});
        button(Command::Print)->hide(); // no printout behind it
    }
    // Enter on the last criterion moves focus to the search button instead of searching at once.
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });

    // The mask every date column below is given as its display format.
    const QString ymd = u"9999-99-99"_s;
    auto date = [&](const char *caption, const char *field) {
        GridColumn c = GridColumn::text(QString::fromUtf8(caption), QString::fromUtf8(field), 80).centered();
        c.format = ymd;
        return c;
    };
    // The tick column whose state grid()->tickedRows() reports to every action.
    GridColumn tick = GridColumn::text(QString(), u"CHK"_s, 26).centered();
    tick.tick = true;
    QList<GridColumn> columns{tick};
    // Only receipt mode shows O_PRNYN, the mark ticked() tests there.
    if (receipt)
        columns << GridColumn::text(u"출력"_s, u"O_PRNYN"_s, 36).centered();
    columns << GridColumn::text(u"승인"_s, u"O_USENM"_s, 36).centered() << GridColumn::text(u"입금"_s, u"O_OUTSTATUSNM"_s, 36).centered()
            << GridColumn::text(u"판매No"_s, u"O_ONO"_s, 90) << date("정산일", "O_JUNGDATE") << date("등록일", "O_DATE")
            << GridColumn::text(u"회원No"_s, u"O_DNO"_s, 60) << GridColumn::text(u"회원명"_s, u"O_DNAME"_s, 70)
            << GridColumn::number(u"판매액"_s, u"O_AMOUNT"_s, 80) << GridColumn::number(u"결재액"_s, u"PAYAMT"_s, 80)
            << GridColumn::number(u"잔액"_s, u"O_REST"_s, 80) << GridColumn::text(u"고객No"_s, u"O_ACCNO"_s, 60)
            << GridColumn::text(u"고객명"_s, u"O_ACCNAME"_s, 70) << GridColumn::text(u"센터명"_s, u"O_CENNAME"_s, 80)
            << GridColumn::text(u"배송"_s, u"O_ACCCHECKNM"_s, 40).centered() << GridColumn::text(u"판매구분"_s, u"O_SELLGUBUNNM"_s, 60).centered()
            << GridColumn::text(u"승인여부"_s, u"O_USE"_s, 30).hidden();
    grid()->setColumns(columns);
    setKeyField(u"O_ONO"_s);

    // Both detail grids reload from the focused row's O_ONO; the lines grid is built with
    // approvalLines(true) in either mode.
    m_lines = addDetail(u"TV_Lines"_s, SaleGrids::approvalLines(true), [](const QString &ono) { return SaleLogic::linesStatement(ono); });
    m_payments = addDetail(u"TV_Pays"_s, SaleGrids::payments(), &SaleLogic::paymentsStatement, nullptr, {}, true);
    if (!receipt) {
        // a double click on the focused sale's lines or payments approves
        for (DataGrid *g : {m_lines, m_payments})
            connect(g, &DataGrid::doubleClicked, this, [this] {
                // Clicking only while enabled means a double click does nothing when fixScope has
                // disabled approval (Member edition).
                if (QPushButton *b = findChild<QPushButton *>(u"btn_Approve"_s); b && b->isEnabled())
                    b->click();
            });
    }
}

void SaleBatchScreen::fixScope()
{
    ListScreen::fixScope();
    // Criteria are reset first, then each mode overrides its own defaults: cb_Prn and cb_Use to
    // "1" for receipts, cb_OutStatus to "2" and cb_Use to "0" for approval.
    resetSaleCriteria(criteria());
    if (m_kind == SaleSearch::Receipt) {
        criteria()->setValue(u"cb_Prn"_s, u"1"_s);
        criteria()->setValue(u"cb_Use"_s, u"1"_s);
    } else {
        criteria()->setValue(u"cb_OutStatus"_s, u"2"_s);
        criteria()->setValue(u"cb_Use"_s, u"0"_s);
        // In the Member edition the approve and withdraw buttons stay disabled, so those actions
        // are unreachable from buttons or double clicks.
        if (AppContext().edition() == Edition::Member)
            for (const char *name : {"btn_Approve", "btn_Cancel"})
                if (QPushButton *b = findChild<QPushButton *>(QString::fromUtf8(name)))
                    b->setEnabled(false);
    }
}

QStringList SaleBatchScreen::ticked(bool marked) const
{
    QList<SaleBatch::Row> rows;
    // Approval compares the O_USENM column and receipts O_PRNYN; SaleBatch::targets treats only
    // the text "Y" as marked.
    const QString mark = m_kind == SaleSearch::Receipt ? u"O_PRNYN"_s : u"O_USENM"_s;
    const QList<int> tickedRows = grid()->tickedRows();
    for (int r : tickedRows)
        rows << SaleBatch::Row{keyOfRow(r), true, grid()->value(r, mark).toString()};
    return SaleBatch::targets(rows, marked);
}

void SaleBatchScreen::approve()
{
    if (!MsgBox::confirm(u"판매를 승인 하시겠습니까?"_s))
        return;
    // Approval takes only ticked sales not yet marked; withdraw takes only marked ones, so
    // re-approving a marked sale is skipped silently.
    const QStringList onos = ticked(false);
    // A sale deleted since the search makes setApproval throw, so runWork reports failure and no
    // refresh follows.
    if (runWork([&](Connection &c) { SaleBatch::setApproval(c, onos, true, AppContext().UserNo); }))
        search();
}

void SaleBatchScreen::withdraw()
{
    if (!MsgBox::confirm(u"판매를 승인취소 하시겠습니까?"_s))
        return;
    const QStringList onos = ticked(true);
    if (runWork([&](Connection &c) { SaleBatch::setApproval(c, onos, false, AppContext().UserNo); }))
        search();
}

void SaleBatchScreen::printReceipts()
{
    if (!MsgBox::confirm(u"영수증을 출력 하시겠습니까?"_s))
        return;
    // Unlike approve and withdraw, printing takes every ticked sale, already printed or not.
    QStringList onos;
    for (int r : grid()->tickedRows())
        if (const QString ono = keyOfRow(r); !ono.isEmpty())
            onos << ono;
    // The buffer key isolates this user and machine's staged rows from other clients.
    const QString key = SaleBatch::bufferKey();
    QList<QVariantMap> rows;
    QStringList gone;
    if (!runWork([&](Connection &c) { rows = SaleBatch::fillBuffer(c, key, onos, &gone); }))
        return;
    // Sales deleted after the search come back in `gone`; they are reported and left out of the
    // report.
    if (!gone.isEmpty())
        MsgBox::info(u"다음 판매는 삭제되어 출력하지 않습니다.\r\n\r\n"_s + gone.join(u", "_s), caption());
    const QList<Report::Row> reportRows = rows;
    // Preview errors are caught by runGuarded, so the marking below still runs afterwards.
    runGuarded(caption(), [&] { Report::preview(ReceiptReport::layout(Db::main()), reportRows, this); });
    // marked whether the user printed from the preview or not
    runWork([&](Connection &c) { SaleBatch::markPrinted(c, key, onos); });
    // The search runs even if marking failed, so the grid shows the stored marks.
    search();
}

void SaleBatchScreen::clearPrinted()
{
    if (!MsgBox::confirm(u"출력을 취소 하시겠습니까?"_s))
        return;
    // Only sales currently marked printed are cleared; unmarked ticked rows are skipped.
    const QStringList onos = ticked(true);
    if (runWork([&](Connection &c) { SaleBatch::clearPrinted(c, onos); }))
        search();
}
