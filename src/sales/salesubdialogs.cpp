/*
 * Builds three small sale dialogs: one for a line's delivery address, one for a line's unit price,
 * and one for entering payments. Each places a Form or number edit above a save/close row made by
 * okCancel, and registers F2 and Esc for those buttons with the dialog's KeyMap. The payment
 * dialog works directly on the caller's payment list, which it holds by reference. With a valid
 * row it replaces that payment and closes. Otherwise it appends a payment and, while a balance is
 * left, moves to the next kind's tab. The totals are recomputed from the list each time preset or
 * fillFrom runs.
 */
#include "sales/salesubdialogs.h"

#include "core/services.h"
#include "kit/controls.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/screen.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace SaleLogic;

namespace {

// "저장(F2)" and "닫기(ESC)" of a small dialog, bound to their keys.
QHBoxLayout *okCancel(QDialog *d, KeyMap *keys, const std::function<void()> &save)
{
    // The stretch keeps the buttons at the right. A widget that a caller inserts at index 0 goes
    // in front of the stretch, at the far left, as the address dialog does with its clear button.
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *ok = Ui::button(d, "btn_Save", u"저장(F2)"_s);
    QPushButton *close = Ui::button(d, "btn_Close", u"닫기(ESC)"_s);
    row->addWidget(ok);
    row->addWidget(close);
    keys->bind(Qt::Key_F2, ok);
    keys->bind(Qt::Key_Escape, close);
    // The save callback decides whether the dialog closes: it only closes when the callback calls
    // accept. This lets PaymentDialog::save stay open so another payment can be entered.
    QObject::connect(ok, &QPushButton::clicked, d, save);
    QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}
} // namespace

// ---- line address ----------------------------------------------------------

LineAddressDialog::LineAddressDialog(const Address &address, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FRMSALE01B"_s);
    setWindowTitle(u"배송지입력"_s);
    auto *keys = new KeyMap(this);
    m_form = new Form(this, addressFields(), u"배송지"_s);
    using FF = FormField;
    m_form->add({FF::masked(u"SD_RPOST"_s, u"edt_Post"_s, u"999-999"_s), FF::text(u"SD_RADDR1"_s, u"edt_Addr1"_s),
                 FF::text(u"SD_RADDR2"_s, u"edt_Addr2"_s), FF::text(u"SD_RTEL"_s, u"edt_Tel"_s), FF::text(u"SD_RHP"_s, u"edt_Hp"_s),
                 FF::text(u"SD_RNAME"_s, u"edt_Name"_s), FF::date(u"SD_RDATE"_s, u"edt_Date"_s)});
    auto *find = Ui::button(this, "btn_Find", u"찾기"_s);
    auto *clear = Ui::button(this, "btn_Clear", u"삭제"_s);
    m_form->attach(u"SD_RPOST"_s, find);
    m_form->row({u"SD_RPOST"_s}).row({u"SD_RADDR1"_s}).row({u"SD_RADDR2"_s}).row({u"SD_RTEL"_s}).row({u"SD_RHP"_s}).row({u"SD_RNAME"_s})
        .row({u"SD_RDATE"_s});
    QHBoxLayout *buttons = okCancel(this, keys, [this] { accept(); });
    buttons->insertWidget(0, clear);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(m_form->grid());
    lay->addStretch();
    lay->addLayout(buttons);
    resize(480, 280);
    // The address is loaded only after every field exists, so each part of it lands in its own
    // control.
    m_form->load(addressRecord(address));

    // Find, and the position hooks on the post code and first address line, search with no text.
    // Pressing Return in the first address line searches with the text typed there.
    connect(find, &QPushButton::clicked, this, [this] { findAddress(false); });
    connect(clear, &QPushButton::clicked, this, [this] { m_form->load({}); });
    QWidget *addr1 = m_form->widgetOf(u"SD_RADDR1"_s);
    FieldNav::NextPos(addr1, [this] { findAddress(false); });
    FieldNav::NextReturn(addr1, [this] { findAddress(true); });
    FieldNav::NextPos(m_form->widgetOf(u"SD_RPOST"_s), [this] { findAddress(false); });
    // This finds the save button by the object name okCancel gave it. It must run after okCancel,
    // otherwise the lambda would capture a null pointer.
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    // Return in the mobile number goes straight to save and skips the name and date rows.
    FieldNav::NextReturn(m_form->widgetOf(u"SD_RHP"_s), [save] { save->setFocus(); });
    m_form->focus(u"SD_RADDR1"_s);
}

void LineAddressDialog::findAddress(bool withText)
{
    // Lookup errors are reported under the "배송지" caption. When nothing is found the form stays as
    // it was. A match fills the post code and first line, then focus moves to the second line for
    // the rest of the address.
    runGuarded(u"배송지"_s, [&] {
        const auto a = Lookup::findAddressRow(withText ? m_form->control<QLineEdit>(u"SD_RADDR1"_s)->text() : QString());
        if (!a)
            return;
        m_form->setValue(u"SD_RPOST"_s, a->code);
        m_form->setValue(u"SD_RADDR1"_s, a->address);
        m_form->focus(u"SD_RADDR2"_s);
    });
}

Address LineAddressDialog::address() const { return addressOf(m_form->collect()); }

// Hides every widget in the grid row that holds the date control, so its label and any widget
// beside it disappear too. The row itself stays in the layout. When the date control is not in the
// grid, nothing changes.
void LineAddressDialog::hideDate()
{
    QWidget *date = m_form->widgetOf(u"SD_RDATE"_s);
    QGridLayout *g = m_form->grid();
    const int at = g->indexOf(date);
    if (at < 0)
        return;
    int row = 0, col = 0, rs = 0, cs = 0;
    g->getItemPosition(at, &row, &col, &rs, &cs);
    // The columns of that row are checked one by one because a cell may be empty or may hold a
    // layout instead of a widget.
    for (int c = 0; c < g->columnCount(); ++c)
        if (QLayoutItem *item = g->itemAtPosition(row, c); item && item->widget())
            item->widget()->hide();
}

// ---- price -----------------------------------------------------------------

LinePriceDialog::LinePriceDialog(double price, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FRMSALE01D"_s);
    setWindowTitle(u"단가입력"_s);
    auto *keys = new KeyMap(this);
    m_price = Ui::named(new TNumEdit(this), "edt_Price");
    m_price->setValue(price);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(u"단가"_s, this));
    row->addWidget(m_price, 1);
    QHBoxLayout *buttons = okCancel(this, keys, [this] {
        // commitText runs before accept so that price(), read after the dialog closes, gets the
        // edit's committed value.
        m_price->commitText();
        accept();
    });
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addLayout(buttons);
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    FieldNav::NextReturn(m_price, [save] { save->setFocus(); });
    resize(300, 110);
    // The old price is selected so that typing replaces it.
    m_price->setFocus();
    m_price->selectAll();
}

double LinePriceDialog::price() const { return m_price->value(); }

// ---- payments --------------------------------------------------------------

PaymentDialog::PaymentDialog(QList<Payment> &payments, double saleAmount, double deliveryFee, int row, QWidget *parent)
    : QDialog(parent), m_payments(payments), m_saleAmount(saleAmount), m_fee(deliveryFee), m_row(row)
{
    setObjectName(u"FRMSALE01C"_s);
    setWindowTitle(u"결재등록"_s);
    auto *keys = new KeyMap(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"tab_Kinds"_s);
    using FF = FormField;
    const auto gubun = [] { return CodeLists::group(u"52"_s); };
    // There are three tabs, k = 0, 1 and 2, captioned cash, bank and card. A payment's type is
    // stored as k + 1, that is "1" to "3", and fillFrom and save rely on this. Every tab's kind
    // combo is filled from the same code group.
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        auto *page = new QWidget(this);
        page->setObjectName(u"tab_Kind"_s + n);
        m_forms[k] = new Form(page, paymentFields(), u"결재"_s);
        Form *f = m_forms[k];
        f->add(FF::combo(u"C_GUBUN"_s, u"C_GUBUNNM"_s, u"cb_Gubun"_s + n, gubun));
        f->add(FF::number(u"C_AMOUNT"_s, u"edt_Amount"_s + n));
        QStringList rows{u"C_GUBUN"_s, u"C_AMOUNT"_s};
        if (k == 1) {
            f->add(FF::combo(u"C_BANKCD"_s, u"BANKNM"_s, u"cb_Bank2"_s, [] { return CodeLists::banks(); }).typed());
            f->add(FF::text(u"C_BSENDER"_s, u"edt_Sender2"_s));
            rows << u"C_BANKCD"_s << u"C_BSENDER"_s;
        } else if (k == 2) {
            f->add(FF::combo(u"C_CARDCD"_s, u"CARDNM"_s, u"cb_Card3"_s,
                             [] { return cardCompanies(Db::main()); })
                       .typed());
            f->add(FF::text(u"C_CMONTH"_s, u"edt_Month3"_s));
            f->add(FF::text(u"C_CARDNO"_s, u"edt_CardNo3"_s));
            f->add(FF::text(u"C_COKNO"_s, u"edt_CokNo3"_s).labelled(u"승인번호"_s));
            rows << u"C_CARDCD"_s << u"C_CMONTH"_s << u"C_CARDNO"_s << u"C_COKNO"_s;
        }
        f->add(FF::dateOrToday(u"C_DATE"_s, u"edt_Date"_s + n).labelled(k == 2 ? u"등록일"_s : u"입금일"_s));
        f->add(FF::text(u"C_REM"_s, u"edt_Rem"_s + n));
        rows << u"C_DATE"_s << u"C_REM"_s;
        // On the cash and bank tabs C_COKNO is the cash receipt number. On the card tab it was
        // already added as the approval number, and an approval date is added instead.
        if (k < 2) {
            f->add(FF::text(u"C_COKNO"_s, u"edt_CokNo"_s + n).labelled(u"현금영수증"_s));
            rows << u"C_COKNO"_s;
        } else {
            f->add(FF::date(u"C_COKDATE"_s, u"edt_CokDate3"_s));
            rows << u"C_COKDATE"_s;
        }
        for (const QString &r : rows)
            f->row({r});
        auto *lay = new QVBoxLayout(page);
        lay->addLayout(f->grid());
        lay->addStretch();
        static const char *captions[] = {"현금(F5)", "은행(F6)", "카드(F7)"};
        m_tabs->addTab(page, QString::fromUtf8(captions[k]));
        FieldNav::NextReturn(f->widgetOf(u"C_REM"_s), [this] {
            if (QWidget *b = findChild<QPushButton *>(u"btn_Save"_s))
                b->setFocus();
        });
        // F5, F6, F7: to the kind's tab and its type.
        auto *go = Ui::button(this, qPrintable(u"btn_Kind"_s + n), QString());
        go->hide();
        keys->bind(Qt::Key_F5 + k, go);
        connect(go, &QPushButton::clicked, this, [this, k] {
            m_tabs->setCurrentIndex(k);
            m_forms[k]->focus(u"C_GUBUN"_s);
        });
    }
    m_sale = Ui::named(new TNumEdit(this), "edt_SaleAmt");
    m_paid = Ui::named(new TNumEdit(this), "edt_PaidAmt");
    m_rest = Ui::named(new TNumEdit(this), "edt_RestAmt");
    auto *totalsRow = new QHBoxLayout;
    const struct
    {
        const char *caption;
        TNumEdit *edit;
    } totals[] = {{"판매금액", m_sale}, {"결재금액", m_paid}, {"잔 액", m_rest}};
    // The totals are read-only and take no focus, so Tab and Return pass over them.
    for (const auto &t : totals) {
        t.edit->setReadOnly(true);
        t.edit->setFocusPolicy(Qt::NoFocus);
        totalsRow->addWidget(new QLabel(QString::fromUtf8(t.caption), this));
        totalsRow->addWidget(t.edit, 1);
    }
    QHBoxLayout *buttons = okCancel(this, keys, [this] { save(); });
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_tabs, 1);
    lay->addLayout(totalsRow);
    lay->addLayout(buttons);
    resize(520, 420);
    // The combos are filled before fillFrom or preset run, because both of those select entries in
    // them.
    runGuarded(u"결재"_s, [this] {
        for (Form *f : m_forms)
            f->fill();
    });
    // A row inside the list edits that payment. Any other value, including -1, adds a new one.
    if (m_row >= 0 && m_row < m_payments.size())
        fillFrom(m_payments.at(m_row));
    else
        preset();
}

void PaymentDialog::showTotals()
{
    // With no lines, totals only sums the payments. The balance is sale + fee − paid. For example,
    // 50,000 + 3,000 − 20,000 = 33,000.
    const Totals t = totals(QList<Line>{}, m_payments, 0);
    const double rest = m_saleAmount + m_fee - t.paid;
    m_sale->setValue(m_saleAmount);
    m_paid->setValue(t.paid);
    m_rest->setValue(rest);
}

// Clears all three tabs. Each tab then offers the whole balance, rounded to a whole number (33,000
// in the example above), the first kind and today's date. A negative balance is offered as it is.
void PaymentDialog::preset()
{
    showTotals();
    const QString today = QDate::currentDate().toString(u"yyyy/MM/dd"_s);
    for (Form *f : m_forms) {
        f->load({});
        f->control<TComboBoxQel>(u"C_GUBUN"_s)->setCurrentIndex(0);
        f->setValue(u"C_AMOUNT"_s, QString::number(m_rest->value(), 'f', 0));
        f->setValue(u"C_DATE"_s, today);
    }
}

void PaymentDialog::fillFrom(const Payment &p)
{
    showTotals();
    // The type is clamped to 1..3, so an empty or unknown type (toInt gives 0) opens the cash tab,
    // and "2" opens the bank tab at index 1.
    const int k = qBound(1, p.type.toInt(), 3) - 1;
    m_forms[k]->load(paymentRecord(p));
    m_forms[k]->setValue(u"C_AMOUNT"_s, QString::number(p.amount, 'f', 0));
    m_tabs->setCurrentIndex(k);
    m_forms[k]->focus(u"C_AMOUNT"_s);
}

void PaymentDialog::save()
{
    const int k = m_tabs->currentIndex();
    const Record r = m_forms[k]->collect();
    if (r.value(u"C_AMOUNT"_s).toDouble() == 0)
        return;
    const QString kind = QString::number(k + 1);
    // An edit keeps the old payment's cancel mark, seq and key, replaces it in place and closes
    // the dialog.
    if (m_row >= 0 && m_row < m_payments.size()) {
        const Payment old = m_payments.at(m_row);
        Payment p = paymentOf(kind, r, old.del);
        p.seq = old.seq;
        p.key = old.key;
        m_payments[m_row] = p;
        accept();
        return;
    }
    Payment p = paymentOf(kind, r, QString());
    // seq is one more than the last payment's seq, whatever the order. For example, 1, 2, 5 gives
    // 6.
    p.seq = m_payments.isEmpty() ? 1 : m_payments.last().seq + 1;
    m_payments << p;
    // preset recalculates the balance from the enlarged list. While money is still owed, focus
    // moves on cash → bank → card → cash. For example, a 50,000 sale with 20,000 paid in cash
    // opens the bank tab offering 30,000. A zero or negative balance closes the dialog.
    preset();
    if (m_rest->value() > 0) {
        const int next = (k + 1) % 3;
        m_tabs->setCurrentIndex(next);
        m_forms[next]->focus(u"C_GUBUN"_s);
        return;
    }
    accept();
}
