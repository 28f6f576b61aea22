#include "orders/orderdialog.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"
#include "sales/doclines.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace OrderLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString today() { return QDate::currentDate().toString(s("yyyy/MM/dd")); }

} // namespace

OrderDialog::OrderDialog(QWidget *parent) : DocumentDialog(s("FRMCENT21A"), s("주문등록"), Document::order(), OrderLogic::fields(), parent)
{
    using FF = FormField;
    m_form->add({
        FF::readOnly(s("O_ONO"), s("edt_Code")),
        FF::dateOrToday(s("O_DATE"), s("edt_Date")),
        FF::dateOrToday(s("O_JUNGDATE"), s("edt_JungDate")),
        FF::text(s("O_DNO"), s("edt_DNo")),
        FF::readOnly(s("O_DNAME"), s("edt_DName")),
        FF::combo(s("O_CENCODE"), s("O_CENNAME"), s("cb_Center"), [] { return CodeLists::centers(); }),
        FF::combo(s("O_OFF"), QString(), s("cb_OnOff"), [] { return CodeList::fixed({s("0.OFF라인"), s("1.ON라인")}, {s("0"), s("1")}); }),
        FF::combo(s("O_SELLGUBUN"), QString(), s("cb_SaleGubun"), [] { return CodeLists::salesKinds(); }),
        FF::combo(s("O_ACCCHECK"), QString(), s("cb_AccCheck"),
                  [] { return CodeList::fixed({s("1.직접"), s("2.택배"), s("3.본사")}, {s("1"), s("2"), s("3")}); }),
        FF::combo(s("O_PAYGUBUN"), QString(), s("cb_PayGubun"),
                  [] { return CodeList::fixed({s("초기공급가"), s("공급가"), s("예비공급가"), s("소비자가")}, {s("4"), s("3"), s("5"), s("1")}); }),
        FF::text(s("O_REM"), s("edt_Rem")),
        FF::text(s("O_RNAME"), s("edt_RName")),
        FF::date(s("O_RDATE"), s("edt_RDate")),
        FF::text(s("O_RHP"), s("edt_RHP")),
        FF::text(s("O_RTEL"), s("edt_RTel")),
        FF::masked(s("O_RPOST"), s("edt_Post"), s("999-999")),
        FF::text(s("O_RADDR1"), s("edt_Addr1")),
        FF::text(s("O_RADDR2"), s("edt_Addr2")),
    });
    auto *findCenterButton = Ui::button(this, "btn_FindCenter", s("찾기"));
    m_form->attach(s("O_DNO"), m_form->widgetOf(s("O_DNAME")));
    m_form->attach(s("O_DNO"), findCenterButton);
    auto *findPost = Ui::button(this, "btn_FindPost", s("찾기"));
    m_form->attach(s("O_RPOST"), findPost);
    // the center choice and the channel are kept, not shown
    m_form->widgetOf(s("O_CENCODE"))->hide();
    m_form->widgetOf(s("O_OFF"))->hide();
    auto *head = Ui::named(new QGroupBox(s("주문"), this), "P_Head");
    auto *hg = new QGridLayout(head);
    m_form->row({s("O_ONO"), s("O_DATE")}, hg).row({s("O_DNO"), s("O_JUNGDATE")}, hg).row({s("O_SELLGUBUN"), s("O_ACCCHECK")}, hg)
        .row({s("O_PAYGUBUN")}, hg);
    m_form->row({s("O_REM")}, hg);
    addStates(hg, true);
    m_form->labelOf(s("O_DNO"))->setText(s("센터No/명"));
    auto *delivery = Ui::named(new QGroupBox(s("배송지"), this), "P_Delivery");
    auto *dg = new QGridLayout(delivery);
    m_form->row({s("O_RNAME")}, dg).row({s("O_RDATE")}, dg).row({s("O_RHP")}, dg).row({s("O_RTEL")}, dg).row({s("O_RPOST")}, dg)
        .row({s("O_RADDR1")}, dg).row({s("O_RADDR2")}, dg);

    DocumentLines::Options lineOptions;
    lineOptions.purpose = s("주문");
    // a center orders the products of the delivery kind it chose
    lineOptions.flags = [this] {
        return AppContext().centerFixed() ? s(" ") + m_form->control<TComboBoxQel>(s("O_ACCCHECK"))->GetItemKey() : QString();
    };
    lineOptions.tier = [this] { return m_form->control<TComboBoxQel>(s("O_PAYGUBUN"))->GetItemKey(); };
    lineOptions.center = [this] { return text(m_form->collect(), s("O_DNO")); };
    lineOptions.addressCommand = false;
    lineOptions.priceCommand = false;
    setLines(lineOptions,
                              {
                                  GridColumn::number(s("No"), s("D_SERIALNO"), 36, {}),
                                  GridColumn::text(s("상품코드"), s("D_GCODE"), 70).footerText(s("합계")),
                                  GridColumn::text(s("상품명"), s("D_GNAME"), 190).footerCount(),
                                  GridColumn::number(s("수량"), s("D_QTY"), 50).footerSum(),
                                  GridColumn::number(s("단가"), s("D_PRICE"), 70),
                                  GridColumn::number(s("금액"), s("D_AMOUNT"), 80).footerSum(),
                                  GridColumn::number(s("PV"), s("D_PV"), 50),
                                  GridColumn::number(s("PV합"), s("D_PVSUM"), 60).footerSum(),
                                  GridColumn::text(s("종류1"), s("D_TYPE1NM"), 70),
                                  GridColumn::text(s("종류2"), s("D_TYPE2NM"), 70),
                              });
    connect(m_doc, &DocumentLines::changed, this, [this] {
        if (!m_doc->model()->hasProducts())
            m_lineDelivery.clear();
        refreshTotals();
    });
    connect(m_doc, &DocumentLines::productChosen, this,
            [this] { m_lineDelivery = m_form->control<TComboBoxQel>(s("O_ACCCHECK"))->GetItemKey(); });

    QHBoxLayout *buttons = documentButtons();

    auto *top = new QHBoxLayout;
    top->addWidget(head, 3);
    top->addWidget(delivery, 2);
    top->addWidget(m_totals, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_titleLabel);
    lay->addLayout(top);
    lay->addLayout(m_doc->buttons());
    lay->addWidget(m_doc->grid(), 1);
    lay->addLayout(buttons);
    resize(1100, 720);

    // Field behaviour.
    auto *dno = m_form->control<QLineEdit>(s("O_DNO"));
    connect(dno, &QLineEdit::textEdited, this, [this] { m_form->setValue(s("O_DNAME"), QString()); });
    connect(findCenterButton, &QPushButton::clicked, this, [this] { findCenter(false); });
    FieldNav::NextPos(dno, [this] { findCenter(false); });
    FieldNav::NextReturn(dno, [this] { findCenter(true); });
    wirePostalSearch(findPost);
    FieldNav::NextReturn(m_fee, [this] {
        m_fee->commitText();
        refreshTotals();
        focusNextChild();
    });
    connect(m_fee, &TNumEdit::valueCommitted, this, [this] { refreshTotals(); });
    FieldNav::NextReturn(m_form->widgetOf(s("O_PAYGUBUN")), [this] {
        m_doc->grid()->setCurrentCell(qMax(0, m_doc->grid()->currentRow()), s("D_GCODE"));
        m_doc->grid()->view()->setFocus();
    });
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(s("O_REM")), [save] { save->setFocus(); });
    for (const char *c : {"O_DATE", "O_JUNGDATE", "O_SELLGUBUN", "O_ACCCHECK", "O_RNAME", "O_RDATE", "O_RTEL", "O_RHP", "O_RADDR2"})
        FieldNav::NextReturn(m_form->widgetOf(s(c)));
    // Only the user's choices reprice (loading and a center's kind never do).
    connect(m_form->control<TComboBoxQel>(s("O_PAYGUBUN")), &QComboBox::activated, this, [this] { m_doc->reprice(); });
    connect(m_form->control<TComboBoxQel>(s("O_SELLGUBUN")), &QComboBox::activated, this, [this] { kindChosen(); });
    connect(m_form->control<TComboBoxQel>(s("O_ACCCHECK")), &QComboBox::activated, this, [this] { deliveryChosen(); });
}

Totals OrderDialog::totals() const { return OrderLogic::totals(collect()); }

void OrderDialog::refreshTotals()
{
    const Totals t = totals();
    m_totals->show(t);
    showBalance(t.rest);
    m_doc->grid()->refreshFooter();
}

void OrderDialog::kindChosen()
{
    // 1.신규 → 초기공급가, 2.재구매 → 공급가: the tier at the kind's position
    auto *kind = m_form->control<TComboBoxQel>(s("O_SELLGUBUN"));
    auto *tier = m_form->control<TComboBoxQel>(s("O_PAYGUBUN"));
    if (kind->currentIndex() >= 0 && kind->currentIndex() < tier->count())
        tier->setCurrentIndex(kind->currentIndex());
    m_doc->reprice();
}

void OrderDialog::deliveryChosen()
{
    if (!AppContext().centerFixed() || m_lineDelivery.isEmpty() || !m_doc->model()->hasProducts())
        return;
    auto *kind = m_form->control<TComboBoxQel>(s("O_ACCCHECK"));
    if (kind->GetItemKey() == m_lineDelivery)
        return;
    MsgBox::info(s("배송구분을 바꿀려면 상품을 전부 삭제하세요."), messageCaption());
    kind->SetItemKey(m_lineDelivery);
}

void OrderDialog::clearInputs()
{
    runGuarded(messageCaption(), [this] { m_form->fill(); });
    EditDialog::clearInputs();
    m_form->load(Record{{s("O_DATE"), today()}, {s("O_JUNGDATE"), today()}, {s("O_OFF"), s("0")}, {s("O_SELLGUBUN"), s("1")},
                        {s("O_ACCCHECK"), s("2")}, {s("O_PAYGUBUN"), s("4")}});
    m_cash = m_bank = m_card = 0;
    m_lineDelivery.clear();
    clearDocument();
    const bool center = AppContext().centerFixed();
    m_form->widgetOf(s("O_DNO"))->setEnabled(!center);
    m_form->widgetOf(s("O_DNAME"))->setEnabled(!center);
    findChild<QPushButton *>(s("btn_FindCenter"))->setEnabled(!center);
    m_form->control<QLineEdit>(s("O_RADDR1"))->setReadOnly(center);
    m_form->control<QLineEdit>(s("O_RPOST"))->setReadOnly(center);
    if (center)
        applyCenter(AppContext().UserCenter);
}

QString OrderDialog::proposeKey()
{
    QString preview;
    runGuarded(messageCaption(), [&] { preview = previewNumber(Db::main(), text(m_form->collect(), s("O_DATE"))); });
    m_form->setValue(s("O_ONO"), preview);
    m_form->focus(s("O_JUNGDATE"));
    return preview;
}

bool OrderDialog::loadRecord(const QString &key)
{
    WaitCursor wait;
    m_order = load(Db::main(), key);
    m_cash = m_order.cash;
    m_bank = m_order.bank;
    m_card = m_order.card;
    m_lineDelivery = text(m_order.header, s("O_ACCCHECK"));
    if (!showDocument(key, m_order.header, m_order.deliveryFee, m_order.lines))
        return false;
    m_doc->grid()->view()->setFocus();
    return true;
}

void OrderDialog::applyCenter(const QString &code)
{
    runGuarded(messageCaption(), [&] {
        Record r = m_form->collect();
        if (!OrderLogic::applyCenter(Db::main(), code, r))
            return;
        for (const char *c : {"O_DNO", "O_DNAME", "O_CENCODE", "O_RTEL", "O_RHP", "O_RPOST", "O_RADDR1", "O_RADDR2", "O_RNAME", "O_RDATE",
                              "O_SELLGUBUN", "O_PAYGUBUN"})
            m_form->setValue(s(c), text(r, s(c)));
    });
}

void OrderDialog::findCenter(bool typed)
{
    // only head office chooses the ordering center
    if (AppContext().centerFixed())
        return;
    runGuarded(messageCaption(), [&] {
        const QString code = Lookup::FindCenter(typed ? m_form->control<QLineEdit>(s("O_DNO"))->text() : QString());
        if (code.isEmpty())
            return;
        applyCenter(code);
        m_form->focus(s("O_SELLGUBUN"));
    });
}

Order OrderDialog::collect() const
{
    Order o;
    o.header = m_form->collect();
    o.deliveryFee = m_fee->value();
    o.cash = m_cash;
    o.bank = m_bank;
    o.card = m_card;
    o.lines = m_doc->model()->lines();
    return o;
}

bool OrderDialog::validate()
{
    m_doc->grid()->commitEdit();
    m_fee->commitText();
    refreshTotals();
    m_order = collect();
    Checks checks;
    runGuarded(messageCaption(), [&] { checks = check(Db::main(), m_order); });
    return runChecks(checks, [this](const QString &column) {
        if (column == QLatin1String("LINES"))
            m_doc->grid()->view()->setFocus();
        else if (m_form->widgetOf(column) && m_form->widgetOf(column)->isEnabled())
            m_form->focus(column);
    });
}

void OrderDialog::writeRecord(Connection &c)
{
    m_savedNo.clear();
    m_savedNo = OrderLogic::save(c, m_order, dialogMode(), AppContext().UserNo);
}

int OrderDialog::runProcedures(Connection &c) { return afterSave(c, m_savedNo, dialogMode(), AppContext().LocalIp); }

bool OrderDialog::isStored(const Connection &c, const QString &no) const { return exists(c, no); }
