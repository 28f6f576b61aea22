/*
 * Edits one sale: a header form, a delivery group, a line grid with totals and a payment grid, on
 * the DocumentDialog base. Header fields bind sale columns to named controls, the lines are run by
 * DocumentLines (m_doc), and payments live in m_payments and are redrawn into an unbound grid by
 * showPayments. Every change to the lines, the fee or the payments ends in refreshTotals, which
 * recomputes SaleLogic::totals and the balance. validate collects the sale into m_sale and runs
 * the checks, writeRecord saves that m_sale and keeps its number in m_savedNo, and runProcedures
 * runs SALE_CHECK on that number, so it needs writeRecord to have run first.
 */
#include "sales/saledialog.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"
#include "kit/pending.h"
#include "sales/doclines.h"
#include "sales/salesubdialogs.h"
#include "server/procedures.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace SaleLogic;

namespace {
// The purpose tag handed to the lines component.
const QString kSale = QStringLiteral("판매");


// Slash-separated dates, the form in which the date defaults are loaded into the form.
QString today() { return QDate::currentDate().toString(u"yyyy/MM/dd"_s); }
} // namespace

SaleDialog::SaleDialog(QWidget *parent) : DocumentDialog(u"FRMSALE01A"_s, u"판매등록"_s, Document::sale(), SaleLogic::fields(), parent)
{
    using FF = FormField;
    // Each entry binds a sale column to a control name; the center combo carries both its key
    // column (O_CENCODE) and its name column (O_CENNAME).
    m_form->add({
        FF::readOnly(u"O_ONO"_s, u"edt_Code"_s),
        FF::text(u"O_DNO"_s, u"edt_DNo"_s),
        FF::readOnly(u"O_DNAME"_s, u"edt_DName"_s),
        FF::text(u"O_ACCNO"_s, u"edt_AccNo"_s),
        FF::text(u"O_ACCNAME"_s, u"edt_AccName"_s),
        FF::dateOrToday(u"O_DATE"_s, u"edt_Date"_s),
        FF::dateOrToday(u"O_JUNGDATE"_s, u"edt_JungDate"_s),
        FF::combo(u"O_CENCODE"_s, u"O_CENNAME"_s, u"cb_Center"_s, [] { return CodeLists::centers(); }).typed(),
        FF::combo(u"O_OFF"_s, QString(), u"cb_OnOff"_s, [] { return CodeList::fixed({u"0.OFF라인"_s, u"1.ON라인"_s}, {u"0"_s, u"1"_s}); }),
        FF::combo(u"O_SELLGUBUN"_s, QString(), u"cb_SaleGubun"_s, [] { return CodeLists::salesKinds(); }),
        FF::combo(u"O_ACCCHECK"_s, QString(), u"cb_AccCheck"_s,
                  [] { return CodeList::fixed({u"1.직접"_s, u"2.택배"_s, u"3.본사"_s}, {u"1"_s, u"2"_s, u"3"_s}); }),
        FF::combo(u"O_PAYGUBUN"_s, QString(), u"cb_PayGubun"_s, [] { return CodeList::fixed({u"소비자가"_s}, {u"1"_s}); }),
        FF::text(u"O_REM"_s, u"edt_Rem"_s),
        FF::text(u"O_RNAME"_s, u"edt_RName"_s),
        FF::date(u"O_RDATE"_s, u"edt_RDate"_s),
        FF::text(u"O_RTEL"_s, u"edt_RTel"_s),
        FF::text(u"O_RHP"_s, u"edt_RHP"_s),
        FF::masked(u"O_RPOST"_s, u"edt_Post"_s, u"999-999"_s),
        FF::text(u"O_RADDR1"_s, u"edt_Addr1"_s),
        FF::text(u"O_RADDR2"_s, u"edt_Addr2"_s),
    });
    m_form->control<QLineEdit>(u"O_ACCNAME"_s)->setMaxLength(20);
    m_form->control<QLineEdit>(u"O_DNAME"_s)->setMaxLength(20);
    // The name widgets are attached to the number fields and, below, the labels are renamed to
    // 회원No/명 and 고객No/명, so each of those rows shows a number together with its name.
    m_form->attach(u"O_DNO"_s, m_form->widgetOf(u"O_DNAME"_s));
    m_form->attach(u"O_ACCNO"_s, m_form->widgetOf(u"O_ACCNAME"_s));
    auto *findPost = Ui::button(this, "btn_FindPost", u"찾기"_s);
    m_form->attach(u"O_RPOST"_s, findPost);

    auto *head = Ui::named(new QGroupBox(u"판매"_s, this), "P_Head");
    auto *hg = new QGridLayout(head);
    // Two fields per row in the head grid; O_REM gets a row of its own at the end.
    m_form->row({u"O_ONO"_s, u"O_DATE"_s}, hg).row({u"O_DNO"_s, u"O_JUNGDATE"_s}, hg).row({u"O_ACCNO"_s, u"O_CENCODE"_s}, hg)
        .row({u"O_OFF"_s, u"O_SELLGUBUN"_s}, hg).row({u"O_ACCCHECK"_s, u"O_PAYGUBUN"_s}, hg);
    m_form->row({u"O_REM"_s}, hg);
    addStates(hg, false);
    m_form->labelOf(u"O_DNO"_s)->setText(u"회원No/명"_s);
    m_form->labelOf(u"O_ACCNO"_s)->setText(u"고객No/명"_s);
    auto *delivery = Ui::named(new QGroupBox(u"배송지"_s, this), "P_Delivery");
    auto *dg = new QGridLayout(delivery);
    m_form->row({u"O_RNAME"_s}, dg).row({u"O_RDATE"_s}, dg).row({u"O_RTEL"_s}, dg).row({u"O_RHP"_s}, dg).row({u"O_RPOST"_s}, dg)
        .row({u"O_RADDR1"_s}, dg).row({u"O_RADDR2"_s}, dg);

    // Lines.
    DocumentLines::Options lineOptions;
    lineOptions.purpose = kSale;
    // The price tier is read from the O_PAYGUBUN key each time the lines ask for it, so a later
    // change of the combo is seen by later lines.
    lineOptions.tier = [this] { return m_form->control<TComboBoxQel>(u"O_PAYGUBUN"_s)->GetItemKey(); };
    setLines(lineOptions,
                              {
                                  GridColumn::number(u"No"_s, u"D_SERIALNO"_s, 36, {}),
                                  GridColumn::text(u"상품코드"_s, u"D_GCODE"_s, 70).footerText(u"합계"_s),
                                  GridColumn::text(u"상품명"_s, u"D_GNAME"_s, 170).footerCount(),
                                  GridColumn::number(u"수량"_s, u"D_QTY"_s, 50).footerSum(),
                                  GridColumn::number(u"단가"_s, u"D_PRICE"_s, 70),
                                  GridColumn::number(u"금액"_s, u"D_AMOUNT"_s, 80).footerSum(),
                                  GridColumn::number(u"PV"_s, u"D_PV"_s, 50),
                                  GridColumn::number(u"BV"_s, u"D_BV"_s, 50),
                                  GridColumn::text(u"종류1"_s, u"D_TYPE1NM"_s, 60),
                                  GridColumn::text(u"종류2"_s, u"D_TYPE2NM"_s, 60),
                                  GridColumn::text(u"배송지"_s, u"SD_RADDR1"_s, 120),
                              });
    // Cached once setLines has created them; the accessors, totals() and collect() use these
    // instead of going through m_doc.
    m_lines = m_doc->grid();
    m_model = m_doc->model();
    connect(m_doc, &DocumentLines::changed, this, [this] { refreshTotals(); });
    // Lets eventFilter catch PageDown in the lines view to open a new payment.
    m_lines->view()->installEventFilter(this);
    QHBoxLayout *lineButtons = m_doc->buttons();

    // Payments.
    m_paymentGrid = new DataGrid(u"TV"_s, this);
    m_paymentGrid->setObjectName(u"Payments"_s);
    m_paymentGrid->setColumns({
        GridColumn::number(u"No"_s, u"C_SEQ"_s, 36, {}),
        GridColumn::text(u"취소"_s, u"C_DEL"_s, 36).centered(),
        GridColumn::text(u"종류"_s, u"C_TYPENM"_s, 50).footerText(u"합계"_s),
        GridColumn::text(u"유형"_s, u"C_GUBUNNM"_s, 70),
        GridColumn::date(u"입금일"_s, u"C_DATE"_s, 80),
        GridColumn::number(u"결재액"_s, u"C_AMOUNT"_s, 80).footerSum(),
        GridColumn::text(u"은행명"_s, u"BANKNM"_s, 70),
        GridColumn::text(u"카드사"_s, u"CARDNM"_s, 70),
        GridColumn::text(u"비고"_s, u"C_REM"_s, 90),
        GridColumn::text(u"카드번호"_s, u"C_CARDNO"_s, 100),
        GridColumn::text(u"승인번호"_s, u"C_COKNO"_s, 80),
        GridColumn::text(u"할부"_s, u"C_CMONTH"_s, 36),
        GridColumn::date(u"승인일"_s, u"C_COKDATE"_s, 80),
    });
    m_paymentGrid->unboundModel();
    connect(m_paymentGrid, &DataGrid::doubleClicked, this, [this] { changePayment(); });
    auto *payButtons = new QHBoxLayout;
    QPushButton *payAdd = nullptr;
    // The first button made (결재추가) is remembered in payAdd so that F3 can be bound to it.
    const struct
    {
        const char *name, *caption;
        std::function<void()> run;
    } payCommands[] = {{"btn_PayAdd", "결재추가(F3)", [this] { addPayment(); }},
                       {"btn_PayEdit", "결재수정", [this] { changePayment(); }},
                       {"btn_PayDel", "결재삭제", [this] { removePayment(); }},
                       {"btn_PayCancel", "결재취소", [this] { cancelPayment(); }}};
    for (const auto &c : payCommands) {
        auto *b = Ui::button(this, c.name, QString::fromUtf8(c.caption));
        connect(b, &QPushButton::clicked, this, c.run);
        payButtons->addWidget(b);
        if (!payAdd)
            payAdd = b;
    }
    payButtons->addStretch();
    bindKey(Qt::Key_F3, payAdd);

    QHBoxLayout *buttons = documentButtons();

    auto *top = new QHBoxLayout;
    top->addWidget(head, 3);
    top->addWidget(delivery, 2);
    top->addWidget(m_totals, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_titleLabel);
    lay->addLayout(top);
    lay->addLayout(lineButtons);
    lay->addWidget(m_lines, 3);
    lay->addLayout(payButtons);
    lay->addWidget(m_paymentGrid, 2);
    lay->addLayout(buttons);
    resize(1100, 680);

    // Field behaviour.
    auto *dno = m_form->control<QLineEdit>(u"O_DNO"_s);
    // Editing the member number clears the name so that a stale name does not remain beside a new
    // number.
    connect(dno, &QLineEdit::textEdited, this, [this] { m_form->setValue(u"O_DNAME"_s, QString()); });
    // findMember(false) opens the search without the typed text; findMember(true) searches with
    // it.
    FieldNav::NextPos(dno, [this] { findMember(false); });
    FieldNav::NextReturn(dno, [this] { findMember(true); });
    auto *acc = m_form->control<QLineEdit>(u"O_ACCNO"_s);
    // The cleared customer name is what settleCustomer uses to tell that a typed customer number
    // has not been looked up yet.
    connect(acc, &QLineEdit::textEdited, this, [this] { m_form->setValue(u"O_ACCNAME"_s, QString()); });
    FieldNav::NextPos(acc, [this] { findCustomer(false); });
    FieldNav::NextReturn(acc, [this] { findCustomer(true); });
    // Lets eventFilter open the customer search on a double-click.
    acc->installEventFilter(this);
    // A typed customer number is looked up before anything is saved; one
    // that finds nobody is refused rather than replaced by the consumer.
    Pending::attach(acc, [this] { return settleCustomer(); }, Pending::When::Always);
    wirePostalSearch(findPost);
    // The fee text is committed before the totals are recomputed, so that they include the fee as
    // typed.
    FieldNav::NextReturn(m_fee, [this] {
        m_fee->commitText();
        refreshTotals();
        focusNextChild();
    });
    connect(m_fee, &TNumEdit::valueCommitted, this, [this] { refreshTotals(); });
    // Return on 판매구분 goes into the lines on 상품코드 of the current row; with no current row (-1),
    // qMax moves it to row 0.
    FieldNav::NextReturn(m_form->widgetOf(u"O_SELLGUBUN"_s), [this] {
        m_lines->setCurrentCell(qMax(0, m_lines->currentRow()), u"D_GCODE"_s);
        m_lines->view()->setFocus();
    });
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    FieldNav::NextReturn(m_form->widgetOf(u"O_REM"_s), [save] { save->setFocus(); });
    for (const char *c : {"O_DATE", "O_JUNGDATE", "O_RNAME", "O_RDATE", "O_RTEL", "O_RHP", "O_RADDR2", "O_ACCNAME"})
        FieldNav::NextReturn(m_form->widgetOf(QString::fromUtf8(c)));
    // The center must be open.
    FieldNav::NextReturn(m_form->widgetOf(u"O_CENCODE"_s), [this] {
        // An empty center key is let through; a closed center shows the message and keeps the
        // focus where it is.
        const QString key = m_form->control<TComboBoxQel>(u"O_CENCODE"_s)->GetItemKey();
        runGuarded(messageCaption(), [&] {
            if (!key.isEmpty() && !centerOpen(Db::main(), key)) {
                MsgBox::info(u"폐쇄된 센터입니다. 다른 센터를 입력하세요."_s, messageCaption());
                return;
            }
            focusNextChild();
        });
    });
}

Totals SaleDialog::totals() const { return SaleLogic::totals(m_model->lines(), m_payments, m_fee->value()); }

void SaleDialog::refreshTotals()
{
    // Recomputes from the lines, the payments and the fee, then updates the totals panel, the
    // balance and the grid footers.
    const Totals t = totals();
    m_totals->show(t);
    showBalance(t.rest);
    m_lines->refreshFooter();
}

void SaleDialog::showPayments()
{
    // The grid is rebuilt wholly from m_payments, so a grid row index equals a list index, which
    // the payment commands depend on when they use currentRow.
    QStandardItemModel *m = m_paymentGrid->unboundModel();
    m->removeRows(0, m->rowCount());
    for (const Payment &p : std::as_const(m_payments))
        m_paymentGrid->addRow({p.seq, p.del, p.typeName, p.gubunName, Helpers::StripDateSeparators(p.date), p.amount, p.bankName, p.cardName,
                               p.rem, p.cardNo, p.okNo, p.month, Helpers::StripDateSeparators(p.okDate)});
    m_paymentGrid->refreshFooter();
    refreshTotals();
}

void SaleDialog::clearInputs()
{
    runGuarded(messageCaption(), [this] { m_form->fill(); });
    EditDialog::clearInputs();
    // New-sale defaults: today for both dates, off-line, 판매구분 1, 직접 delivery, 소비자가.
    Record defaults{{u"O_DATE"_s, today()}, {u"O_JUNGDATE"_s, today()}, {u"O_OFF"_s, u"0"_s}, {u"O_SELLGUBUN"_s, u"1"_s},
                    {u"O_ACCCHECK"_s, u"1"_s}, {u"O_PAYGUBUN"_s, u"1"_s}};
    m_form->load(defaults);
    clearDocument();
    m_payments.clear();
    showPayments();
    m_lines->setCurrentCell(0, u"D_GCODE"_s);
    const AppContextData &ctx = AppContext();
    auto *center = m_form->control<TComboBoxQel>(u"O_CENCODE"_s);
    // A user with a fixed center gets the combo locked on their own center and the price button
    // hidden.
    center->setEnabled(!ctx.centerFixed());
    if (ctx.centerFixed())
        center->SetItemKey(ctx.UserCenter);
    findChild<QPushButton *>(u"btn_Price"_s)->setVisible(!ctx.centerFixed());
    // In the member edition the member is filled in from the user's own number and the field is
    // locked.
    if (ctx.edition() == Edition::Member) {
        Record r = m_form->collect();
        runGuarded(messageCaption(), [&] {
            if (pickMember(Db::main(), ctx.UserNo, r))
                applyPick(r);
        });
        m_form->widgetOf(u"O_DNO"_s)->setEnabled(false);
    }
}

QString SaleDialog::proposeKey()
{
    // The key the dialog was given is read first and used as a customer number when no start
    // member is set.
    const QString customer = key();
    QString preview;
    // The proposed sale number is previewed from the sale date and shown in O_ONO before any
    // member or customer is filled in.
    runGuarded(messageCaption(), [&] { preview = previewNumber(Db::main(), text(m_form->collect(), u"O_DATE"_s)); });
    m_form->setValue(u"O_ONO"_s, preview);
    if (!m_startMember.isEmpty()) {
        Record r = m_form->collect();
        runGuarded(messageCaption(), [&] {
            if (pickMember(Db::main(), m_startMember, r))
                applyPick(r);
        });
        m_form->focus(u"O_ACCNO"_s);
    } else if (!customer.isEmpty()) {
        Record r = m_form->collect();
        runGuarded(messageCaption(), [&] {
            if (pickCustomer(Db::main(), customer, r))
                applyPick(r);
        });
        m_form->focus(u"O_DATE"_s);
    } else {
        m_form->focus(AppContext().edition() == Edition::Member ? u"O_ACCNO"_s : u"O_DNO"_s);
    }
    return preview;
}

bool SaleDialog::loadRecord(const QString &key)
{
    WaitCursor wait;
    m_sale = load(Db::main(), key);
    // When the document cannot be shown, loading stops before the payments are replaced.
    if (!showDocument(key, m_sale.header, m_sale.deliveryFee, m_sale.lines))
        return false;
    // Payments are taken from the loaded sale and redrawn, which also recomputes the totals.
    m_payments = m_sale.payments;
    showPayments();
    m_lines->setCurrentCell(0, u"D_GCODE"_s);
    m_form->focus(u"O_ACCNO"_s);
    return true;
}

// Copies every picked column into the form, except that O_CENCODE is skipped for a fixed-center
// user, so their center is never overwritten by a pick.
void SaleDialog::applyPick(const Record &r)
{
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        if (it.key() != QLatin1String("O_CENCODE") || !AppContext().centerFixed())
            m_form->setValue(it.key(), it.value().toString());
}

void SaleDialog::findMember(bool typed)
{
    runGuarded(messageCaption(), [&] {
        // An empty result means the search was closed without a choice, and the form is left as it
        // was.
        const auto m = Lookup::findMemberRow(typed ? m_form->control<QLineEdit>(u"O_DNO"_s)->text() : QString());
        if (!m)
            return;
        Record r = m_form->collect();
        if (pickMember(Db::main(), m->no, r))
            applyPick(r);
        m_form->focus(u"O_ACCNO"_s);
    });
}

void SaleDialog::findCustomer(bool typed)
{
    runGuarded(messageCaption(), [&] {
        // A fixed-center user can only search customers of their own center; everyone else
        // searches with no center.
        const QString center = AppContext().centerFixed() ? AppContext().UserCenter : QString();
        const QString no = Lookup::FindCustomer(center, QString(), typed ? m_form->control<QLineEdit>(u"O_ACCNO"_s)->text() : QString());
        if (no.isEmpty())
            return;
        Record r = m_form->collect();
        if (pickCustomer(Db::main(), no, r))
            applyPick(r);
        m_form->focus(u"O_SELLGUBUN"_s);
    });
}

// The name being filled is the sign that a lookup has succeeded. An empty number, or a number that
// already has a name, passes at once; otherwise a typed lookup runs, and if there is still no name
// the user is told and the focus goes back to the number.
bool SaleDialog::settleCustomer()
{
    if (m_form->control<QLineEdit>(u"O_ACCNO"_s)->text().trimmed().isEmpty()
        || !m_form->control<QLineEdit>(u"O_ACCNAME"_s)->text().isEmpty())
        return true;
    findCustomer(true);
    if (!m_form->control<QLineEdit>(u"O_ACCNAME"_s)->text().isEmpty())
        return true;
    MsgBox::info(u"고객No를 정확히 입력하세요."_s, messageCaption());
    m_form->focus(u"O_ACCNO"_s);
    return false;
}

// ---- lines -----------------------------------------------------------------

void SaleDialog::addLine() { m_doc->addLine(); }
void SaleDialog::removeLine() { m_doc->removeLine(); }
void SaleDialog::changeAddress() { m_doc->changeAddress(); }
void SaleDialog::changePrice() { m_doc->changePrice(); }
void SaleDialog::pickStyle(int group) { m_doc->pickStyle(group); }

// PageDown in the lines opens a new payment, but not while a cell is being edited, so the editor
// keeps the key. A double-click on the customer number opens the search without text.
bool SaleDialog::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_lines->view() && e->type() == QEvent::KeyPress && !m_lines->editing()
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_PageDown) {
        addPayment();
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick && o == m_form->widgetOf(u"O_ACCNO"_s)) {
        findCustomer(false);
        return true;
    }
    return EditDialog::eventFilter(o, e);
}

// ---- payments --------------------------------------------------------------

void SaleDialog::focusSaveWhenPaid()
{
    QPushButton *save = findChild<QPushButton *>(u"btn_Save"_s);
    // The focus moves to Save only when nothing is left to pay (rest 0) and Save can be pressed.
    if (totals().rest == 0 && save->isVisible() && save->isEnabled())
        save->setFocus();
}

void SaleDialog::addPayment()
{
    // the amount paid against is that of the lines as typed
    if (!Pending::settle(this))
        return;
    m_fee->commitText();
    // Row -1 asks the dialog for a new payment; afterwards the grid and totals are redrawn from
    // m_payments.
    PaymentDialog d(m_payments, totals().amount, m_fee->value(), -1, this);
    d.exec();
    showPayments();
    focusSaveWhenPaid();
}

void SaleDialog::changePayment()
{
    const int row = m_paymentGrid->currentRow();
    // Out-of-range rows and rows with an empty type are ignored.
    if (row < 0 || row >= m_payments.size() || m_payments.at(row).type.isEmpty())
        return;
    // An advance has no tab to change it on.
    if (m_payments.at(row).type == QLatin1String("4"))
        return;
    PaymentDialog d(m_payments, totals().amount, m_fee->value(), row, this);
    d.exec();
    showPayments();
    // The grid is rebuilt by showPayments, so the selection is put back on the same row.
    m_paymentGrid->setCurrentRow(row);
    focusSaveWhenPaid();
}

void SaleDialog::removePayment()
{
    const int row = m_paymentGrid->currentRow();
    if (row < 0 || row >= m_payments.size() || m_payments.at(row).type.isEmpty())
        return;
    if (!MsgBox::confirm(u"["_s + m_payments.at(row).typeName + u"] 결재를 "_s + u"삭제하시겠습니까?"_s))
        return;
    // Removing a row shifts the later payments up by one index.
    m_payments.removeAt(row);
    showPayments();
    focusSaveWhenPaid();
}

void SaleDialog::cancelPayment()
{
    const int row = m_paymentGrid->currentRow();
    if (row < 0 || row >= m_payments.size() || m_payments.at(row).type.isEmpty())
        return;
    if (!MsgBox::confirm(u"["_s + m_payments.at(row).typeName + u"] 결재를 취소하시겠습니까? "_s))
        return;
    Payment &p = m_payments[row];
    // Toggles the cancel mark: a cancelled payment is restored and any other one is marked "Y";
    // the row stays in the list either way.
    p.del = p.cancelled() ? QString() : u"Y"_s;
    showPayments();
    m_paymentGrid->setCurrentRow(row);
    focusSaveWhenPaid();
}

// ---- save ------------------------------------------------------------------

Sale SaleDialog::collect() const
{
    Sale sale;
    sale.header = m_form->collect();
    sale.deliveryFee = m_fee->value();
    sale.lines = m_model->lines();
    sale.payments = m_payments;
    return sale;
}

bool SaleDialog::validate()
{
    // An open cell edit that cannot be committed stops the save.
    if (!m_lines->commitEdit())
        return false;
    m_fee->commitText();
    refreshTotals();
    m_sale = collect();
    // The checks run on the freshly collected m_sale with the dialog mode; the header they may
    // adjust is what is shown back in the form next.
    const Checks checks = check(Db::main(), m_sale, dialogMode());
    // The anonymous consumer shows as it is stored.
    m_form->setValue(u"O_ACCNO"_s, text(m_sale.header, u"O_ACCNO"_s));
    m_form->setValue(u"O_ACCNAME"_s, text(m_sale.header, u"O_ACCNAME"_s));
    // LINES and PAYMENTS are pseudo-columns that send the focus to the two grids; any other name
    // is a form field.
    return runChecks(checks, [this](const QString &column) {
        if (column == QLatin1String("LINES"))
            m_lines->view()->setFocus();
        else if (column == QLatin1String("PAYMENTS"))
            m_paymentGrid->view()->setFocus();
        else
            m_form->focus(column);
    });
}

void SaleDialog::writeRecord(Connection &c)
{
    // Cleared first, so that if the save throws, no earlier number is left in m_savedNo.
    m_savedNo.clear();
    m_savedNo = SaleLogic::save(c, m_sale, dialogMode(), AppContext().UserNo);
}

int SaleDialog::runProcedures(Connection &c)
{
    // Passes "0" for a new sale and "1" otherwise, inside a transaction, and returns the
    // procedure's result.
    return inTransaction(c, [&] { return Procedures::SALE_CHECK(c, m_savedNo, mode() == DialogMode::New ? u"0"_s : u"1"_s); });
}

bool SaleDialog::isStored(const Connection &c, const QString &no) const { return saleExists(c, no); }
