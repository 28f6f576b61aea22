/*
 * Builds the monthly settlement printing screen and runs each paper it offers. The constructor
 * lays out a criteria panel for member, center and sort, a period combo, and a table of print
 * buttons, some with an Excel partner; every button calls its member function through runGuarded.
 * Each action first calls ready, which checks the print right and that the chosen period was
 * settled, then fills a SettlementPrint::Filter. Lists and the individual statement read the
 * period and rows under a wait cursor and preview them, and exports hand their statement to the
 * Excel exporter. The tax documents pass through buffer rows under a workstation key: they are
 * filled, read and then emptied on every way out.
 */
#include "settlement/settlementprints.h"

#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/exporter.h"
#include "kit/fieldnav.h"
#include "kit/msgbox.h"
#include "kit/report.h"
#include "settlement/settlementreports.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

SettlementPrintScreen::SettlementPrintScreen(QWidget *parent) : ScreenBase(u"FRMPAY90"_s, u"정산출력물"_s, parent)
{
    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    auto *close = button(this, "btn_Close", u"닫기(ESC)"_s);
    setCloseButton(close);

    // <검색조건>
    auto *group = new QGroupBox(u"<검색조건>"_s, this);
    group->setObjectName(u"GB_Criteria"_s);
    m_criteria = new CriteriaPanel(caption(), 2, group);
    // The cb_Sort keys "1" to "3" are the values that ready later clamps into f.sort.
    m_criteria->add({CriteriaField::text(u"edt_DNo"_s, u"정산자No"_s).userMember(), CriteriaField::text(u"edt_DName"_s, u"정산자명"_s),
                     CriteriaField::combo(u"cb_SCenter"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
                     CriteriaField::combo(u"cb_Sort"_s, u"정렬순서"_s,
                                          [] { return CodeList::fixed({"1.회원No순", "2.회원명순", "3.은행명순"}, {"1", "2", "3"}); })});
    auto *find = button(group, "btn_Find", u"찾기"_s);
    // The 찾기 button, and leaving either member field through NextPos, open the member lookup with
    // no text. Only Enter in edt_DNo passes a typed number along.
    connect(find, &QPushButton::clicked, this, [this] { lookUpMember({}); });
    for (const char *key : {"edt_DNo", "edt_DName"})
        FieldNav::NextPos(m_criteria->edit(QString::fromLatin1(key)), [this] { lookUpMember({}); });
    m_criteria->setEnterAction(u"edt_DNo"_s, [this] {
        const QString typed = m_criteria->edit(u"edt_DNo"_s)->text().trimmed();
        // An empty member number sends Enter on to the name field instead of opening a lookup.
        if (typed.isEmpty())
            m_criteria->edit(u"edt_DName"_s)->setFocus();
        else
            lookUpMember(typed);
    });
    auto *gl = new QHBoxLayout(group);
    gl->addWidget(m_criteria, 1);
    gl->addWidget(find, 0, Qt::AlignTop);

    // page 본사정산
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(u"PageControl"_s);
    auto *page = new QWidget(tabs);
    page->setObjectName(u"TS_Month"_s);
    tabs->addTab(page, u"본사정산"_s);
    auto *pl = new QGridLayout(page);
    auto *note = new QLabel(u"월 정산내역을 출력합니다."_s, page);
    note->setObjectName(u"L_Month"_s);
    m_period = new TComboBoxQel(page);
    m_period->setObjectName(u"cb_M_Week"_s);
    m_period->setMinimumWidth(140);
    auto *periodLabel = new QLabel(u"정산년월"_s, page);
    pl->addWidget(note, 0, 0, 1, 3);
    pl->addWidget(periodLabel, 1, 0);
    pl->addWidget(m_period, 1, 1);
    // Each entry names a print button and its member function, and optionally an Excel button with
    // its export function. A nullptr in excel skips the Excel button, so entries 3, 7 and 8 only
    // print.
    struct B
    {
        const char *name, *caption;
        void (SettlementPrintScreen::*run)();
        const char *excel;
        void (SettlementPrintScreen::*exportRun)();
    };
    const QList<B> buttons = {{"btn_M_Print1", "1. 전체 정산내역서", &SettlementPrintScreen::printAll, "btn_M_Excel1", &SettlementPrintScreen::exportAll},
                              {"btn_M_Print2", "2. 세부 정산내역서", &SettlementPrintScreen::printItems, "btn_M_Excel2", &SettlementPrintScreen::exportItems},
                              {"btn_M_Print3", "3. 개별 정산내역서", &SettlementPrintScreen::printIndividual, nullptr, nullptr},
                              {"btn_M_Print7", "7. 세금계산서 출력", &SettlementPrintScreen::printInvoices, nullptr, nullptr},
                              {"btn_M_Print8", "8. 원천징수   출력", &SettlementPrintScreen::printWithholding, nullptr, nullptr}};
    // Rows 0 and 1 hold the note and the period combo, so the buttons start at row 2. Each button
    // spans columns 0 to 1, and its Excel partner sits in column 2.
    int row = 2;
    for (const B &b : buttons) {
        QPushButton *p = button(page, b.name, QString::fromUtf8(b.caption));
        p->setMinimumSize(220, 30);
        p->setStyleSheet(u"QPushButton { text-align: left; padding: 4px 12px; }"_s);
        // run is copied into each lambda, so every button keeps its own member pointer. runGuarded
        // reports a failure under the screen caption.
        connect(p, &QPushButton::clicked, this, [this, run = b.run] { runGuarded(caption(), [this, run] { (this->*run)(); }); });
        pl->addWidget(p, row, 0, 1, 2);
        if (b.excel) {
            QPushButton *e = button(page, b.excel, u"엑셀"_s);
            connect(e, &QPushButton::clicked, this, [this, run = b.exportRun] { runGuarded(caption(), [this, run] { (this->*run)(); }); });
            pl->addWidget(e, row, 2);
        }
        ++row;
    }
    // head office's own papers: not part of this edition
    for (const auto &[name, text] : QList<QPair<const char *, const char *>>{
             {"btn_M_Print4", "4. 승급 명단      "}, {"btn_M_Print5", "5. 품 의 서       "}, {"btn_M_Print6", "6. 센터별 정산집계"}, {"btn_M_Excel6", "엑셀"}}) {
        // These buttons and the pay date editor below are created with their object names but
        // hidden, so nothing on screen triggers them.
        QPushButton *p = button(page, name, QString::fromUtf8(text));
        p->hide();
    }
    auto *payDate = new QDateEdit(QDate::currentDate(), page);
    payDate->setObjectName(u"dt_PayDate"_s);
    payDate->hide();
    // Stretching the row after the last button, and column 3, keeps the buttons packed at the top
    // left as the page grows.
    pl->setRowStretch(row, 1);
    pl->setColumnStretch(3, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(title, 1);
    top->addWidget(close);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(group);
    lay->addWidget(tabs, 1);
    setFirstInput(m_period);
    resize(640, 460);
}

void SettlementPrintScreen::fillCombos()
{
    m_criteria->fill();
    // The periods are read inside runGuarded, so a database failure is reported and leaves the
    // combo without items. The criteria combos are filled first, outside the guard.
    runGuarded(caption(), [this] {
        const CodeList l = SettlementPrint::periods(Db::main());
        m_period->setItems(l.items, l.keys);
    });
}

void SettlementPrintScreen::fixScope()
{
    m_criteria->fixScope();
    m_criteria->combo(u"cb_Sort"_s)->setCurrentIndex(0);
    // The count check avoids selecting an entry in an empty combo. Otherwise the period falls back
    // to its first entry, just as the sort does.
    if (m_period->count() > 0)
        m_period->setCurrentIndex(0);
    // A member-fixed user gets their own number looked up at once, which fills both member fields.
    if (AppContext().memberFixed())
        lookUpMember(AppContext().UserNo);
}

void SettlementPrintScreen::lookUpMember(const QString &text)
{
    QString no;
    // no stays empty when FindMember returns nothing or fails inside runGuarded. The fields are
    // then left as they were.
    runGuarded(caption(), [&] { no = Lookup::FindMember(text); });
    if (no.isEmpty())
        return;
    // On success, the member's number and name are read from AppContext().Lookup at positions 1
    // and 2.
    m_criteria->edit(u"edt_DNo"_s)->setText(AppContext().Lookup[1]);
    m_criteria->edit(u"edt_DName"_s)->setText(AppContext().Lookup[2]);
    m_criteria->edit(u"edt_DName"_s)->setFocus();
}

bool SettlementPrintScreen::ready(SettlementPrint::Filter &f)
{
    // The right is checked before anything is read, so a user without it triggers no period query.
    if (!checkRight(Right::Print))
        return false;
    f.period = m_period->GetItemKey();
    // A period that was not settled stops here with a notice, and nothing further is read.
    if (!SettlementPrint::periodExists(Db::main(), f.period, f.kind)) {
        MsgBox::info(u"정산처리를 하지 않았습니다."_s, caption());
        return false;
    }
    const CriteriaValues v = m_criteria->values();
    f.center = v.value(u"cb_SCenter"_s).toString();
    f.member = v.value(u"edt_DNo"_s).toString().trimmed();
    f.name = v.value(u"edt_DName"_s).toString().trimmed();
    // The sort key is clamped into 1..3: an empty or non-numeric value converts to 0 and becomes
    // 1, and 7 would become 3.
    f.sort = qBound(1, v.value(u"cb_Sort"_s).toString().toInt(), 3);
    return true;
}

void SettlementPrintScreen::printList(Statement (*statement)(const SettlementPrint::Filter &),
                                      Report::Layout (*layout)(const SettlementPrint::Period &))
{
    SettlementPrint::Filter f;
    if (!ready(f))
        return;
    QList<Report::Row> rows;
    SettlementPrint::Period p;
    {
        // The block ends the wait cursor before the preview opens. The period and the rows are
        // both read from Db::main().
        WaitCursor wait;
        p = SettlementPrint::period(Db::main(), f);
        const Statement st = statement(f);
        rows = Report::rowsOf(Db::main(), st.sql, st.params);
    }
    Report::preview(layout(p), rows, this);
}

void SettlementPrintScreen::printAll() { printList(&SettlementPrint::allRows, &SettlementReports::all); }
void SettlementPrintScreen::printItems() { printList(&SettlementPrint::itemRows, &SettlementReports::items); }

void SettlementPrintScreen::printIndividual()
{
    SettlementPrint::Filter f;
    if (!ready(f))
        return;
    SettlementPrint::Individual all;
    SettlementPrint::Period p;
    {
        WaitCursor wait;
        p = SettlementPrint::period(Db::main(), f);
        all = SettlementPrint::individual(Db::main(), f);
    }
    // individual returns both the member rows and entryValues, the per-member entries that the
    // layout attaches as sub rows.
    Report::preview(SettlementReports::individual(p, all.entryValues), all.rows, this);
}

void SettlementPrintScreen::exportRows(Statement (*statement)(const SettlementPrint::Filter &))
{
    SettlementPrint::Filter f;
    if (!ready(f))
        return;
    const Statement st = statement(f);
    // The done message appears only when ExportQueryToExcel returns true.
    Exporter::beginExport();
    if (Exporter::ExportQueryToExcel(Db::main(), st.sql, st.params, u"엑셀로 변환 중..."_s, caption()))
        MsgBox::warn(Exporter::doneMessage(), caption());
}

void SettlementPrintScreen::exportAll() { exportRows(&SettlementPrint::exportAll); }
void SettlementPrintScreen::exportItems() { exportRows(&SettlementPrint::exportItems); }

void SettlementPrintScreen::printInvoices() { printTaxDocuments(true); }
void SettlementPrintScreen::printWithholding() { printTaxDocuments(false); }

void SettlementPrintScreen::printTaxDocuments(bool invoices)
{
    SettlementPrint::Filter f;
    if (!ready(f))
        return;
    // The same key is passed to fillBuffer, to the row readers and to clearBuffer, so all three
    // work on one set of buffer rows.
    const QString key = SettlementPrint::workstationKey();
    // The fill runs in one transaction. If runWork returns false, the function ends here, before
    // the clearing guard is created.
    if (!runWork([&](Connection &c) { inTransaction(c, [&] { SettlementPrint::fillBuffer(c, key, f); }); }))
        return;
    // the workstation's rows go again however the printing ends
    struct Clear
    {
        SettlementPrintScreen *screen;
        QString key;
        // The destructor runs on every return below, including the read failure and the too-wide
        // stop, and otherwise after Report::preview returns. It clears the key's rows in its own
        // transaction.
        ~Clear() { screen->runWork([this](Connection &c) { inTransaction(c, [&] { SettlementPrint::clearBuffer(c, key); }); }); }
    } clear{this, key};
    QList<Report::Row> rows;
    QVariantMap company;
    // read stays false when runGuarded caught a failure. This tells a failed read apart from an
    // empty result.
    bool read = false;
    runGuarded(caption(), [&] {
        WaitCursor wait;
        rows = invoices ? SettlementPrint::invoiceRows(Db::main(), key) : SettlementPrint::withholdingRows(Db::main(), key);
        company = SettlementPrint::company(Db::main());
        read = true;
    });
    if (!read)
        return; // the failure was told; no empty paper instead
    if (invoices) {
        // Only invoices are checked. Any entry in the list returned by tooWide stops the whole
        // print, and the entries are shown joined by commas.
        const QStringList wide = SettlementPrint::tooWide(rows);
        if (!wide.isEmpty()) {
            MsgBox::warn(u"공급가액이나 세액이 칸을 넘어 출력할 수 없습니다.\r\n\r\n"_s + wide.join(u", "_s), caption());
            return;
        }
    }
    // company supplies the fixed company fields of either form, and rows supply the per-member
    // values.
    Report::preview(invoices ? SettlementReports::invoice(company) : SettlementReports::withholding(company), rows, this);
}
