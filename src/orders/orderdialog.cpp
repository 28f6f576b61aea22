/*
 * Builds and drives the order entry dialog: header, delivery address, the line grid, and totals
 * with the balance kept current. Saving depends on an order of steps: validate stores the
 * collected Order in m_order, writeRecord saves that m_order and leaves the new number in
 * m_savedNo, and runProcedures passes m_savedNo on. m_lineDelivery holds the delivery kind the
 * lines were chosen under, so a center user cannot switch kinds while products remain. Center
 * users get their own center filled in, with the center fields and the address fields locked.
 */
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

using namespace Qt::StringLiterals;

using namespace OrderLogic;

namespace {
// The same yyyy/MM/dd form the date fields and criteria use.
QString today() { return QDate::currentDate().toString(u"yyyy/MM/dd"_s); }

} // namespace

OrderDialog::OrderDialog(QWidget *parent) : DocumentDialog(u"FRMCENT21A"_s, u"주문등록"_s, Document::order(), OrderLogic::fields(), parent)
{
    using FF = FormField;
    // O_CENCODE also maps to the O_CENNAME column while the other combos map to none; dateOrToday
    // fields take today when empty.
    m_form->add({
        FF::readOnly(u"O_ONO"_s, u"edt_Code"_s),
        FF::dateOrToday(u"O_DATE"_s, u"edt_Date"_s),
        FF::dateOrToday(u"O_JUNGDATE"_s, u"edt_JungDate"_s),
        FF::text(u"O_DNO"_s, u"edt_DNo"_s),
        FF::readOnly(u"O_DNAME"_s, u"edt_DName"_s),
        FF::combo(u"O_CENCODE"_s, u"O_CENNAME"_s, u"cb_Center"_s, [] { return CodeLists::centers(); }),
        FF::combo(u"O_OFF"_s, QString(), u"cb_OnOff"_s, [] { return CodeList::fixed({u"0.OFF라인"_s, u"1.ON라인"_s}, {u"0"_s, u"1"_s}); }),
        FF::combo(u"O_SELLGUBUN"_s, QString(), u"cb_SaleGubun"_s, [] { return CodeLists::salesKinds(); }),
        FF::combo(u"O_ACCCHECK"_s, QString(), u"cb_AccCheck"_s,
                  [] { return CodeList::fixed({u"1.직접"_s, u"2.택배"_s, u"3.본사"_s}, {u"1"_s, u"2"_s, u"3"_s}); }),
        FF::combo(u"O_PAYGUBUN"_s, QString(), u"cb_PayGubun"_s,
                  [] { return CodeList::fixed({u"초기공급가"_s, u"공급가"_s, u"예비공급가"_s, u"소비자가"_s}, {u"4"_s, u"3"_s, u"5"_s, u"1"_s}); }),
        FF::text(u"O_REM"_s, u"edt_Rem"_s),
        FF::text(u"O_RNAME"_s, u"edt_RName"_s),
        FF::date(u"O_RDATE"_s, u"edt_RDate"_s),
        FF::text(u"O_RHP"_s, u"edt_RHP"_s),
        FF::text(u"O_RTEL"_s, u"edt_RTel"_s),
        FF::masked(u"O_RPOST"_s, u"edt_Post"_s, u"999-999"_s),
        FF::text(u"O_RADDR1"_s, u"edt_Addr1"_s),
        FF::text(u"O_RADDR2"_s, u"edt_Addr2"_s),
    });
    auto *findCenterButton = Ui::button(this, "btn_FindCenter", u"찾기"_s);
    // The center name and the find button sit on the O_DNO row, next to the number.
    m_form->attach(u"O_DNO"_s, m_form->widgetOf(u"O_DNAME"_s));
    m_form->attach(u"O_DNO"_s, findCenterButton);
    auto *findPost = Ui::button(this, "btn_FindPost", u"찾기"_s);
    m_form->attach(u"O_RPOST"_s, findPost);
    // the center choice and the channel are kept, not shown
    m_form->widgetOf(u"O_CENCODE"_s)->hide();
    m_form->widgetOf(u"O_OFF"_s)->hide();
    auto *head = Ui::named(new QGroupBox(u"주문"_s, this), "P_Head");
    auto *hg = new QGridLayout(head);
    // The head group gets four two-column rows, then the remark on its own row before the state
    // widgets are added.
    m_form->row({u"O_ONO"_s, u"O_DATE"_s}, hg).row({u"O_DNO"_s, u"O_JUNGDATE"_s}, hg).row({u"O_SELLGUBUN"_s, u"O_ACCCHECK"_s}, hg)
        .row({u"O_PAYGUBUN"_s}, hg);
    m_form->row({u"O_REM"_s}, hg);
    addStates(hg, true);
    // The label covers both the number and the name attached beside it.
    m_form->labelOf(u"O_DNO"_s)->setText(u"센터No/명"_s);
    auto *delivery = Ui::named(new QGroupBox(u"배송지"_s, this), "P_Delivery");
    auto *dg = new QGridLayout(delivery);
    m_form->row({u"O_RNAME"_s}, dg).row({u"O_RDATE"_s}, dg).row({u"O_RHP"_s}, dg).row({u"O_RTEL"_s}, dg).row({u"O_RPOST"_s}, dg)
        .row({u"O_RADDR1"_s}, dg).row({u"O_RADDR2"_s}, dg);

    // The line grid asks these callbacks each time it needs them, so they see the form's current
    // values.
    DocumentLines::Options lineOptions;
    lineOptions.purpose = u"주문"_s;
    // a center orders the products of the delivery kind it chose
    lineOptions.flags = [this] {
        // For a center user the flag is a space plus the delivery key, e.g. key "2" gives " 2";
        // for head office it is empty.
        return AppContext().centerFixed() ? u" "_s + m_form->control<TComboBoxQel>(u"O_ACCCHECK"_s)->GetItemKey() : QString();
    };
    // The price tier is the O_PAYGUBUN key, e.g. "4" for 초기공급가.
    lineOptions.tier = [this] { return m_form->control<TComboBoxQel>(u"O_PAYGUBUN"_s)->GetItemKey(); };
    lineOptions.center = [this] { return text(m_form->collect(), u"O_DNO"_s); };
    // The line grid's address and price commands are turned off here.
    lineOptions.addressCommand = false;
    lineOptions.priceCommand = false;
    setLines(lineOptions,
                              {
                                  GridColumn::number(u"No"_s, u"D_SERIALNO"_s, 36, {}),
                                  GridColumn::text(u"상품코드"_s, u"D_GCODE"_s, 70).footerText(u"합계"_s),
                                  GridColumn::text(u"상품명"_s, u"D_GNAME"_s, 190).footerCount(),
                                  GridColumn::number(u"수량"_s, u"D_QTY"_s, 50).footerSum(),
                                  GridColumn::number(u"단가"_s, u"D_PRICE"_s, 70),
                                  GridColumn::number(u"금액"_s, u"D_AMOUNT"_s, 80).footerSum(),
                                  GridColumn::number(u"PV"_s, u"D_PV"_s, 50),
                                  GridColumn::number(u"PV합"_s, u"D_PVSUM"_s, 60).footerSum(),
                                  GridColumn::text(u"종류1"_s, u"D_TYPE1NM"_s, 70),
                                  GridColumn::text(u"종류2"_s, u"D_TYPE2NM"_s, 70),
                              });
    // Removing the last product clears the recorded delivery kind, so deliveryChosen lets the kind
    // change again.
    connect(m_doc, &DocumentLines::changed, this, [this] {
        if (!m_doc->model()->hasProducts())
            m_lineDelivery.clear();
        refreshTotals();
    });
    // The kind in the combo when a product is picked becomes the one the lines are held to.
    connect(m_doc, &DocumentLines::productChosen, this,
            [this] { m_lineDelivery = m_form->control<TComboBoxQel>(u"O_ACCCHECK"_s)->GetItemKey(); });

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
    resize(1100, 680);

    // Field behaviour.
    auto *dno = m_form->control<QLineEdit>(u"O_DNO"_s);
    // Typing a number clears the name, so a name never stays beside a number it does not belong
    // to.
    connect(dno, &QLineEdit::textEdited, this, [this] { m_form->setValue(u"O_DNAME"_s, QString()); });
    // The button and NextPos search with no text; Enter searches with what was typed in the number
    // field.
    connect(findCenterButton, &QPushButton::clicked, this, [this] { findCenter(false); });
    FieldNav::NextPos(dno, [this] { findCenter(false); });
    FieldNav::NextReturn(dno, [this] { findCenter(true); });
    wirePostalSearch(findPost);
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    // 택배비 is the last input: Enter recomputes the balance and goes on to 저장
    FieldNav::NextReturn(m_fee, [this, save] {
        // The fee being typed is committed first, so the balance counts it before focus moves to
        // 저장.
        m_fee->commitText();
        refreshTotals();
        save->setFocus();
    });
    connect(m_fee, &TNumEdit::valueCommitted, this, [this] { refreshTotals(); });
    // Enter on the pay kind goes to the product code cell of the current grid row; with no current
    // row (-1) qMax gives row 0.
    FieldNav::NextReturn(m_form->widgetOf(u"O_PAYGUBUN"_s), [this] {
        m_doc->grid()->setCurrentCell(qMax(0, m_doc->grid()->currentRow()), u"D_GCODE"_s);
        m_doc->grid()->view()->setFocus();
    });
    FieldNav::NextReturn(m_form->widgetOf(u"O_REM"_s), [save] { save->setFocus(); });
    // These fields just move on with Enter.
    for (const char *c : {"O_DATE", "O_JUNGDATE", "O_SELLGUBUN", "O_ACCCHECK", "O_RNAME", "O_RDATE", "O_RTEL", "O_RHP", "O_RADDR2"})
        FieldNav::NextReturn(m_form->widgetOf(QString::fromUtf8(c)));
    // Only the user's choices reprice (loading and a center's kind never do).
    connect(m_form->control<TComboBoxQel>(u"O_PAYGUBUN"_s), &QComboBox::activated, this, [this] { m_doc->reprice(); });
    // Picking a sales kind also moves the tier and reprices; picking a delivery kind may be
    // reverted by deliveryChosen.
    connect(m_form->control<TComboBoxQel>(u"O_SELLGUBUN"_s), &QComboBox::activated, this, [this] { kindChosen(); });
    connect(m_form->control<TComboBoxQel>(u"O_ACCCHECK"_s), &QComboBox::activated, this, [this] { deliveryChosen(); });
}

// Totals come from the whole collected order: header, fee, the loaded payments and the lines.
Totals OrderDialog::totals() const { return OrderLogic::totals(collect()); }

void OrderDialog::refreshTotals()
{
    // The summary panel, the balance and the grid footer are all refreshed from the same totals.
    const Totals t = totals();
    m_totals->show(t);
    showBalance(t.rest);
    m_doc->grid()->refreshFooter();
}

void OrderDialog::kindChosen()
{
    // 1.신규 → 초기공급가, 2.재구매 → 공급가: the tier at the kind's position
    auto *kind = m_form->control<TComboBoxQel>(u"O_SELLGUBUN"_s);
    auto *tier = m_form->control<TComboBoxQel>(u"O_PAYGUBUN"_s);
    // Kinds past the tier list's length leave the tier as it is.
    if (kind->currentIndex() >= 0 && kind->currentIndex() < tier->count())
        tier->setCurrentIndex(kind->currentIndex());
    // The lines are repriced even when the tier index did not change.
    m_doc->reprice();
}

void OrderDialog::deliveryChosen()
{
    // Only a center user with products on the grid and a recorded kind is held to it.
    if (!AppContext().centerFixed() || m_lineDelivery.isEmpty() || !m_doc->model()->hasProducts())
        return;
    auto *kind = m_form->control<TComboBoxQel>(u"O_ACCCHECK"_s);
    if (kind->GetItemKey() == m_lineDelivery)
        return;
    MsgBox::info(u"배송구분을 바꿀려면 상품을 전부 삭제하세요."_s, messageCaption());
    // The combo goes back to the kind the lines were chosen under.
    kind->SetItemKey(m_lineDelivery);
}

void OrderDialog::clearInputs()
{
    // The combos are refilled first; a failure is reported and the clearing still goes on.
    runGuarded(messageCaption(), [this] { m_form->fill(); });
    EditDialog::clearInputs();
    // Defaults: today's order and settlement dates, channel 0, sales kind 1, delivery 2, tier 4.
    m_form->load(Record{{u"O_DATE"_s, today()}, {u"O_JUNGDATE"_s, today()}, {u"O_OFF"_s, u"0"_s}, {u"O_SELLGUBUN"_s, u"1"_s},
                        {u"O_ACCCHECK"_s, u"2"_s}, {u"O_PAYGUBUN"_s, u"4"_s}});
    // A new order starts with no payments.
    m_cash = m_bank = m_card = 0;
    m_lineDelivery.clear();
    clearDocument();
    // A center user cannot choose the center, and the delivery address and postal code come from
    // that center read-only.
    const bool center = AppContext().centerFixed();
    m_form->widgetOf(u"O_DNO"_s)->setEnabled(!center);
    m_form->widgetOf(u"O_DNAME"_s)->setEnabled(!center);
    findChild<QPushButton *>(u"btn_FindCenter"_s)->setEnabled(!center);
    m_form->control<QLineEdit>(u"O_RADDR1"_s)->setReadOnly(center);
    m_form->control<QLineEdit>(u"O_RPOST"_s)->setReadOnly(center);
    if (center)
        applyCenter(AppContext().UserCenter);
}

QString OrderDialog::proposeKey()
{
    QString preview;
    // The previewed number is derived from the order date; if the lookup fails the field is left
    // empty.
    runGuarded(messageCaption(), [&] { preview = previewNumber(Db::main(), text(m_form->collect(), u"O_DATE"_s)); });
    m_form->setValue(u"O_ONO"_s, preview);
    m_form->focus(u"O_JUNGDATE"_s);
    return preview;
}

bool OrderDialog::loadRecord(const QString &key)
{
    WaitCursor wait;
    // The WaitCursor lasts until this method returns.
    m_order = load(Db::main(), key);
    m_cash = m_order.cash;
    m_bank = m_order.bank;
    m_card = m_order.card;
    // An order loaded with lines holds its delivery kind from the start.
    m_lineDelivery = text(m_order.header, u"O_ACCCHECK"_s);
    if (!showDocument(key, m_order.header, m_order.deliveryFee, m_order.lines))
        return false;
    m_doc->grid()->view()->setFocus();
    return true;
}

void OrderDialog::applyCenter(const QString &code)
{
    runGuarded(messageCaption(), [&] {
        Record r = m_form->collect();
        // If the center cannot be applied, the form is left untouched.
        if (!OrderLogic::applyCenter(Db::main(), code, r))
            return;
        // The sales kind and tier are copied too; setting them this way does not emit activated,
        // so the lines are not repriced.
        for (const char *c : {"O_DNO", "O_DNAME", "O_CENCODE", "O_RTEL", "O_RHP", "O_RPOST", "O_RADDR1", "O_RADDR2", "O_RNAME", "O_RDATE",
                              "O_SELLGUBUN", "O_PAYGUBUN"})
            m_form->setValue(QString::fromUtf8(c), text(r, QString::fromUtf8(c)));
    });
}

void OrderDialog::findCenter(bool typed)
{
    // only head office chooses the ordering center
    if (AppContext().centerFixed())
        return;
    runGuarded(messageCaption(), [&] {
        // Enter passes the typed number to the search, the button passes none; an empty result
        // means nothing was picked.
        const QString code = Lookup::FindCenter(typed ? m_form->control<QLineEdit>(u"O_DNO"_s)->text() : QString());
        if (code.isEmpty())
            return;
        applyCenter(code);
        m_form->focus(u"O_SELLGUBUN"_s);
    });
}

Order OrderDialog::collect() const
{
    Order o;
    o.header = m_form->collect();
    // The fee is read as last committed; validate commits the typed text before collecting.
    o.deliveryFee = m_fee->value();
    // The paid amounts are the ones loaded, sent back unchanged.
    o.cash = m_cash;
    o.bank = m_bank;
    o.card = m_card;
    o.lines = m_doc->model()->lines();
    return o;
}

bool OrderDialog::validate()
{
    // A grid edit that cannot be committed stops validation before anything is collected.
    if (!m_doc->grid()->commitEdit())
        return false;
    m_fee->commitText();
    refreshTotals();
    m_order = collect();
    // a check that cannot run stops the save (the error reaches the report)
    const Checks checks = check(Db::main(), m_order);
    // A failed check on "LINES" focuses the grid; any other column is focused only if its widget
    // exists and is enabled, which skips locked center fields.
    return runChecks(checks, [this](const QString &column) {
        if (column == QLatin1String("LINES"))
            m_doc->grid()->view()->setFocus();
        else if (m_form->widgetOf(column) && m_form->widgetOf(column)->isEnabled())
            m_form->focus(column);
    });
}

void OrderDialog::writeRecord(Connection &c)
{
    // Cleared first, so a save that throws leaves no earlier number for runProcedures.
    m_savedNo.clear();
    m_savedNo = OrderLogic::save(c, m_order, dialogMode(), AppContext().UserNo);
}

// Uses the number writeRecord left, so it needs a successful writeRecord first.
int OrderDialog::runProcedures(Connection &c) { return afterSave(c, m_savedNo, dialogMode(), AppContext().LocalIp); }

bool OrderDialog::isStored(const Connection &c, const QString &no) const { return exists(c, no); }
