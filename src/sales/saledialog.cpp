#include "sales/saledialog.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"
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

using namespace SaleLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
const QString kSale = QStringLiteral("판매");


QString today() { return QDate::currentDate().toString(s("yyyy/MM/dd")); }
} // namespace

SaleDialog::SaleDialog(QWidget *parent) : DocumentDialog(s("FRMSALE01A"), s("판매등록"), Document::sale(), SaleLogic::fields(), parent)
{
    using FF = FormField;
    m_form->add({
        FF::readOnly(s("O_ONO"), s("edt_Code")),
        FF::text(s("O_DNO"), s("edt_DNo")),
        FF::readOnly(s("O_DNAME"), s("edt_DName")),
        FF::text(s("O_ACCNO"), s("edt_AccNo")),
        FF::text(s("O_ACCNAME"), s("edt_AccName")),
        FF::dateOrToday(s("O_DATE"), s("edt_Date")),
        FF::dateOrToday(s("O_JUNGDATE"), s("edt_JungDate")),
        FF::combo(s("O_CENCODE"), s("O_CENNAME"), s("cb_Center"), [] { return CodeLists::centers(); }).typed(),
        FF::combo(s("O_OFF"), QString(), s("cb_OnOff"), [] { return CodeList::fixed({s("0.OFF라인"), s("1.ON라인")}, {s("0"), s("1")}); }),
        FF::combo(s("O_SELLGUBUN"), QString(), s("cb_SaleGubun"), [] { return CodeLists::salesKinds(); }),
        FF::combo(s("O_ACCCHECK"), QString(), s("cb_AccCheck"),
                  [] { return CodeList::fixed({s("1.직접"), s("2.택배"), s("3.본사")}, {s("1"), s("2"), s("3")}); }),
        FF::combo(s("O_PAYGUBUN"), QString(), s("cb_PayGubun"), [] { return CodeList::fixed({s("소비자가")}, {s("1")}); }),
        FF::text(s("O_REM"), s("edt_Rem")),
        FF::text(s("O_RNAME"), s("edt_RName")),
        FF::date(s("O_RDATE"), s("edt_RDate")),
        FF::text(s("O_RTEL"), s("edt_RTel")),
        FF::text(s("O_RHP"), s("edt_RHP")),
        FF::masked(s("O_RPOST"), s("edt_Post"), s("999-999")),
        FF::text(s("O_RADDR1"), s("edt_Addr1")),
        FF::text(s("O_RADDR2"), s("edt_Addr2")),
    });
    m_form->control<QLineEdit>(s("O_ACCNAME"))->setMaxLength(20);
    m_form->control<QLineEdit>(s("O_DNAME"))->setMaxLength(20);
    m_form->attach(s("O_DNO"), m_form->widgetOf(s("O_DNAME")));
    m_form->attach(s("O_ACCNO"), m_form->widgetOf(s("O_ACCNAME")));
    auto *findPost = Ui::button(this, "btn_FindPost", s("찾기"));
    m_form->attach(s("O_RPOST"), findPost);

    auto *head = Ui::named(new QGroupBox(s("판매"), this), "P_Head");
    auto *hg = new QGridLayout(head);
    m_form->row({s("O_ONO"), s("O_DATE")}, hg).row({s("O_DNO"), s("O_JUNGDATE")}, hg).row({s("O_ACCNO"), s("O_CENCODE")}, hg)
        .row({s("O_OFF"), s("O_SELLGUBUN")}, hg).row({s("O_ACCCHECK"), s("O_PAYGUBUN")}, hg);
    m_form->row({s("O_REM")}, hg);
    addStates(hg, false);
    m_form->labelOf(s("O_DNO"))->setText(s("회원No/명"));
    m_form->labelOf(s("O_ACCNO"))->setText(s("고객No/명"));
    auto *delivery = Ui::named(new QGroupBox(s("배송지"), this), "P_Delivery");
    auto *dg = new QGridLayout(delivery);
    m_form->row({s("O_RNAME")}, dg).row({s("O_RDATE")}, dg).row({s("O_RTEL")}, dg).row({s("O_RHP")}, dg).row({s("O_RPOST")}, dg)
        .row({s("O_RADDR1")}, dg).row({s("O_RADDR2")}, dg);

    // Lines.
    DocumentLines::Options lineOptions;
    lineOptions.purpose = kSale;
    lineOptions.tier = [this] { return m_form->control<TComboBoxQel>(s("O_PAYGUBUN"))->GetItemKey(); };
    setLines(lineOptions,
                              {
                                  GridColumn::number(s("No"), s("D_SERIALNO"), 36, {}),
                                  GridColumn::text(s("상품코드"), s("D_GCODE"), 70).footerText(s("합계")),
                                  GridColumn::text(s("상품명"), s("D_GNAME"), 170).footerCount(),
                                  GridColumn::number(s("수량"), s("D_QTY"), 50).footerSum(),
                                  GridColumn::number(s("단가"), s("D_PRICE"), 70),
                                  GridColumn::number(s("금액"), s("D_AMOUNT"), 80).footerSum(),
                                  GridColumn::number(s("PV"), s("D_PV"), 50),
                                  GridColumn::number(s("BV"), s("D_BV"), 50),
                                  GridColumn::text(s("종류1"), s("D_TYPE1NM"), 60),
                                  GridColumn::text(s("종류2"), s("D_TYPE2NM"), 60),
                                  GridColumn::text(s("배송지"), s("SD_RADDR1"), 120),
                              });
    m_lines = m_doc->grid();
    m_model = m_doc->model();
    connect(m_doc, &DocumentLines::changed, this, [this] { refreshTotals(); });
    m_lines->view()->installEventFilter(this);
    QHBoxLayout *lineButtons = m_doc->buttons();

    // Payments.
    m_paymentGrid = new DataGrid(s("TV"), this);
    m_paymentGrid->setObjectName(s("Payments"));
    m_paymentGrid->setColumns({
        GridColumn::number(s("No"), s("C_SEQ"), 36, {}),
        GridColumn::text(s("취소"), s("C_DEL"), 36).centered(),
        GridColumn::text(s("종류"), s("C_TYPENM"), 50).footerText(s("합계")),
        GridColumn::text(s("유형"), s("C_GUBUNNM"), 70),
        GridColumn::date(s("입금일"), s("C_DATE"), 80),
        GridColumn::number(s("결재액"), s("C_AMOUNT"), 80).footerSum(),
        GridColumn::text(s("은행명"), s("BANKNM"), 70),
        GridColumn::text(s("카드사"), s("CARDNM"), 70),
        GridColumn::text(s("비고"), s("C_REM"), 90),
        GridColumn::text(s("카드번호"), s("C_CARDNO"), 100),
        GridColumn::text(s("승인번호"), s("C_COKNO"), 80),
        GridColumn::text(s("할부"), s("C_CMONTH"), 36),
        GridColumn::date(s("승인일"), s("C_COKDATE"), 80),
    });
    m_paymentGrid->unboundModel();
    connect(m_paymentGrid, &DataGrid::doubleClicked, this, [this] { changePayment(); });
    auto *payButtons = new QHBoxLayout;
    QPushButton *payAdd = nullptr;
    const struct
    {
        const char *name, *caption;
        std::function<void()> run;
    } payCommands[] = {{"btn_PayAdd", "결재추가(F3)", [this] { addPayment(); }},
                       {"btn_PayEdit", "결재수정", [this] { changePayment(); }},
                       {"btn_PayDel", "결재삭제", [this] { removePayment(); }},
                       {"btn_PayCancel", "결재취소", [this] { cancelPayment(); }}};
    for (const auto &c : payCommands) {
        auto *b = Ui::button(this, c.name, s(c.caption));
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
    resize(1100, 780);

    // Field behaviour.
    auto *dno = m_form->control<QLineEdit>(s("O_DNO"));
    connect(dno, &QLineEdit::textEdited, this, [this] { m_form->setValue(s("O_DNAME"), QString()); });
    FieldNav::NextPos(dno, [this] { findMember(false); });
    FieldNav::NextReturn(dno, [this] { findMember(true); });
    auto *acc = m_form->control<QLineEdit>(s("O_ACCNO"));
    connect(acc, &QLineEdit::textEdited, this, [this] { m_form->setValue(s("O_ACCNAME"), QString()); });
    FieldNav::NextPos(acc, [this] { findCustomer(false); });
    FieldNav::NextReturn(acc, [this] { findCustomer(true); });
    acc->installEventFilter(this);
    wirePostalSearch(findPost);
    FieldNav::NextReturn(m_fee, [this] {
        m_fee->commitText();
        refreshTotals();
        focusNextChild();
    });
    connect(m_fee, &TNumEdit::valueCommitted, this, [this] { refreshTotals(); });
    FieldNav::NextReturn(m_form->widgetOf(s("O_SELLGUBUN")), [this] {
        m_lines->setCurrentCell(qMax(0, m_lines->currentRow()), s("D_GCODE"));
        m_lines->view()->setFocus();
    });
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(s("O_REM")), [save] { save->setFocus(); });
    for (const char *c : {"O_DATE", "O_JUNGDATE", "O_RNAME", "O_RDATE", "O_RTEL", "O_RHP", "O_RADDR2", "O_ACCNAME"})
        FieldNav::NextReturn(m_form->widgetOf(s(c)));
    // The center must be open.
    FieldNav::NextReturn(m_form->widgetOf(s("O_CENCODE")), [this] {
        const QString key = m_form->control<TComboBoxQel>(s("O_CENCODE"))->GetItemKey();
        runGuarded(messageCaption(), [&] {
            if (!key.isEmpty() && !centerOpen(Db::main(), key)) {
                MsgBox::info(s("폐쇄된 센터입니다. 다른 센터를 입력하세요."), messageCaption());
                return;
            }
            focusNextChild();
        });
    });
}

Totals SaleDialog::totals() const { return SaleLogic::totals(m_model->lines(), m_payments, m_fee->value()); }

void SaleDialog::refreshTotals()
{
    const Totals t = totals();
    m_totals->show(t);
    showBalance(t.rest);
    m_lines->refreshFooter();
}

void SaleDialog::showPayments()
{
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
    Record defaults{{s("O_DATE"), today()}, {s("O_JUNGDATE"), today()}, {s("O_OFF"), s("0")}, {s("O_SELLGUBUN"), s("1")},
                    {s("O_ACCCHECK"), s("1")}, {s("O_PAYGUBUN"), s("1")}};
    m_form->load(defaults);
    clearDocument();
    m_payments.clear();
    showPayments();
    m_lines->setCurrentCell(0, s("D_GCODE"));
    const AppContextData &ctx = AppContext();
    auto *center = m_form->control<TComboBoxQel>(s("O_CENCODE"));
    center->setEnabled(!ctx.centerFixed());
    if (ctx.centerFixed())
        center->SetItemKey(ctx.UserCenter);
    findChild<QPushButton *>(s("btn_Price"))->setVisible(!ctx.centerFixed());
    if (ctx.edition() == Edition::Member) {
        Record r = m_form->collect();
        runGuarded(messageCaption(), [&] {
            if (pickMember(Db::main(), ctx.UserNo, r))
                applyPick(r);
        });
        m_form->widgetOf(s("O_DNO"))->setEnabled(false);
    }
}

QString SaleDialog::proposeKey()
{
    const QString customer = key();
    QString preview;
    runGuarded(messageCaption(), [&] { preview = previewNumber(Db::main(), text(m_form->collect(), s("O_DATE"))); });
    m_form->setValue(s("O_ONO"), preview);
    if (!m_startMember.isEmpty()) {
        Record r = m_form->collect();
        runGuarded(messageCaption(), [&] {
            if (pickMember(Db::main(), m_startMember, r))
                applyPick(r);
        });
        m_form->focus(s("O_ACCNO"));
    } else if (!customer.isEmpty()) {
        Record r = m_form->collect();
        runGuarded(messageCaption(), [&] {
            if (pickCustomer(Db::main(), customer, r))
                applyPick(r);
        });
        m_form->focus(s("O_DATE"));
    } else {
        m_form->focus(AppContext().edition() == Edition::Member ? s("O_ACCNO") : s("O_DNO"));
    }
    return preview;
}

bool SaleDialog::loadRecord(const QString &key)
{
    WaitCursor wait;
    m_sale = load(Db::main(), key);
    if (!showDocument(key, m_sale.header, m_sale.deliveryFee, m_sale.lines))
        return false;
    m_payments = m_sale.payments;
    showPayments();
    m_lines->setCurrentCell(0, s("D_GCODE"));
    m_form->focus(s("O_ACCNO"));
    return true;
}

void SaleDialog::applyPick(const Record &r)
{
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        if (it.key() != QLatin1String("O_CENCODE") || !AppContext().centerFixed())
            m_form->setValue(it.key(), it.value().toString());
}

void SaleDialog::findMember(bool typed)
{
    runGuarded(messageCaption(), [&] {
        const auto m = Lookup::findMemberRow(typed ? m_form->control<QLineEdit>(s("O_DNO"))->text() : QString());
        if (!m)
            return;
        Record r = m_form->collect();
        if (pickMember(Db::main(), m->no, r))
            applyPick(r);
        m_form->focus(s("O_ACCNO"));
    });
}

void SaleDialog::findCustomer(bool typed)
{
    runGuarded(messageCaption(), [&] {
        const QString center = AppContext().centerFixed() ? AppContext().UserCenter : QString();
        const QString no = Lookup::FindCustomer(center, QString(), typed ? m_form->control<QLineEdit>(s("O_ACCNO"))->text() : QString());
        if (no.isEmpty())
            return;
        Record r = m_form->collect();
        if (pickCustomer(Db::main(), no, r))
            applyPick(r);
        m_form->focus(s("O_SELLGUBUN"));
    });
}

// ---- lines -----------------------------------------------------------------

void SaleDialog::addLine() { m_doc->addLine(); }
void SaleDialog::removeLine() { m_doc->removeLine(); }
void SaleDialog::changeAddress() { m_doc->changeAddress(); }
void SaleDialog::changePrice() { m_doc->changePrice(); }
void SaleDialog::pickStyle(int group) { m_doc->pickStyle(group); }

bool SaleDialog::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_lines->view() && e->type() == QEvent::KeyPress && !m_lines->editing()
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_PageDown) {
        addPayment();
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick && o == m_form->widgetOf(s("O_ACCNO"))) {
        findCustomer(false);
        return true;
    }
    return EditDialog::eventFilter(o, e);
}

// ---- payments --------------------------------------------------------------

void SaleDialog::focusSaveWhenPaid()
{
    QPushButton *save = findChild<QPushButton *>(s("btn_Save"));
    if (totals().rest == 0 && save->isVisible() && save->isEnabled())
        save->setFocus();
}

void SaleDialog::addPayment()
{
    m_fee->commitText();
    PaymentDialog d(m_payments, totals().amount, m_fee->value(), -1, this);
    d.exec();
    showPayments();
    focusSaveWhenPaid();
}

void SaleDialog::changePayment()
{
    const int row = m_paymentGrid->currentRow();
    if (row < 0 || row >= m_payments.size() || m_payments.at(row).type.isEmpty())
        return;
    // An advance has no tab to change it on.
    if (m_payments.at(row).type == QLatin1String("4"))
        return;
    PaymentDialog d(m_payments, totals().amount, m_fee->value(), row, this);
    d.exec();
    showPayments();
    m_paymentGrid->setCurrentRow(row);
    focusSaveWhenPaid();
}

void SaleDialog::removePayment()
{
    const int row = m_paymentGrid->currentRow();
    if (row < 0 || row >= m_payments.size() || m_payments.at(row).type.isEmpty())
        return;
    if (!MsgBox::confirm(s("[") + m_payments.at(row).typeName + s("] 결재를 ") + s("삭제하시겠습니까?")))
        return;
    m_payments.removeAt(row);
    showPayments();
    focusSaveWhenPaid();
}

void SaleDialog::cancelPayment()
{
    const int row = m_paymentGrid->currentRow();
    if (row < 0 || row >= m_payments.size() || m_payments.at(row).type.isEmpty())
        return;
    if (!MsgBox::confirm(s("[") + m_payments.at(row).typeName + s("] 결재를 취소하시겠습니까? ")))
        return;
    Payment &p = m_payments[row];
    p.del = p.cancelled() ? QString() : s("Y");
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
    m_lines->commitEdit();
    m_fee->commitText();
    refreshTotals();
    m_sale = collect();
    const Checks checks = check(Db::main(), m_sale, dialogMode());
    // The anonymous consumer shows as it is stored.
    m_form->setValue(s("O_ACCNO"), text(m_sale.header, s("O_ACCNO")));
    m_form->setValue(s("O_ACCNAME"), text(m_sale.header, s("O_ACCNAME")));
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
    m_savedNo.clear();
    m_savedNo = SaleLogic::save(c, m_sale, dialogMode(), AppContext().UserNo);
}

int SaleDialog::runProcedures(Connection &c)
{
    return inTransaction(c, [&] { return Procedures::SALE_CHECK(c, m_savedNo, mode() == 0 ? s("0") : s("1")); });
}

bool SaleDialog::isStored(const Connection &c, const QString &no) const { return saleExists(c, no); }
