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

using namespace SaleLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// "저장(F2)" and "닫기(ESC)" of a small dialog, bound to their keys.
QHBoxLayout *okCancel(QDialog *d, KeyMap *keys, const std::function<void()> &save)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *ok = Ui::button(d, "btn_Save", s("저장(F2)"));
    QPushButton *close = Ui::button(d, "btn_Close", s("닫기(ESC)"));
    row->addWidget(ok);
    row->addWidget(close);
    keys->bind(Qt::Key_F2, ok);
    keys->bind(Qt::Key_Escape, close);
    QObject::connect(ok, &QPushButton::clicked, d, save);
    QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}
} // namespace

// ---- line address ----------------------------------------------------------

LineAddressDialog::LineAddressDialog(const Address &address, QWidget *parent) : QDialog(parent)
{
    setObjectName(s("FRMSALE01B"));
    setWindowTitle(s("배송지입력"));
    auto *keys = new KeyMap(this);
    m_form = new Form(this, addressFields(), s("배송지"));
    using FF = FormField;
    m_form->add({FF::masked(s("SD_RPOST"), s("edt_Post"), s("999-999")), FF::text(s("SD_RADDR1"), s("edt_Addr1")),
                 FF::text(s("SD_RADDR2"), s("edt_Addr2")), FF::text(s("SD_RTEL"), s("edt_Tel")), FF::text(s("SD_RHP"), s("edt_Hp")),
                 FF::text(s("SD_RNAME"), s("edt_Name")), FF::date(s("SD_RDATE"), s("edt_Date"))});
    auto *find = Ui::button(this, "btn_Find", s("찾기"));
    auto *clear = Ui::button(this, "btn_Clear", s("삭제"));
    m_form->attach(s("SD_RPOST"), find);
    m_form->row({s("SD_RPOST")}).row({s("SD_RADDR1")}).row({s("SD_RADDR2")}).row({s("SD_RTEL")}).row({s("SD_RHP")}).row({s("SD_RNAME")})
        .row({s("SD_RDATE")});
    QHBoxLayout *buttons = okCancel(this, keys, [this] { accept(); });
    buttons->insertWidget(0, clear);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(m_form->grid());
    lay->addStretch();
    lay->addLayout(buttons);
    resize(480, 280);
    m_form->load(addressRecord(address));

    connect(find, &QPushButton::clicked, this, [this] { findAddress(false); });
    connect(clear, &QPushButton::clicked, this, [this] { m_form->load({}); });
    QWidget *addr1 = m_form->widgetOf(s("SD_RADDR1"));
    FieldNav::NextPos(addr1, [this] { findAddress(false); });
    FieldNav::NextReturn(addr1, [this] { findAddress(true); });
    FieldNav::NextPos(m_form->widgetOf(s("SD_RPOST")), [this] { findAddress(false); });
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(s("SD_RHP")), [save] { save->setFocus(); });
    m_form->focus(s("SD_RADDR1"));
}

void LineAddressDialog::findAddress(bool withText)
{
    runGuarded(s("배송지"), [&] {
        const auto a = Lookup::findAddressRow(withText ? m_form->control<QLineEdit>(s("SD_RADDR1"))->text() : QString());
        if (!a)
            return;
        m_form->setValue(s("SD_RPOST"), a->code);
        m_form->setValue(s("SD_RADDR1"), a->address);
        m_form->focus(s("SD_RADDR2"));
    });
}

Address LineAddressDialog::address() const { return addressOf(m_form->collect()); }

void LineAddressDialog::hideDate()
{
    QWidget *date = m_form->widgetOf(s("SD_RDATE"));
    QGridLayout *g = m_form->grid();
    const int at = g->indexOf(date);
    if (at < 0)
        return;
    int row = 0, col = 0, rs = 0, cs = 0;
    g->getItemPosition(at, &row, &col, &rs, &cs);
    for (int c = 0; c < g->columnCount(); ++c)
        if (QLayoutItem *item = g->itemAtPosition(row, c); item && item->widget())
            item->widget()->hide();
}

// ---- price -----------------------------------------------------------------

LinePriceDialog::LinePriceDialog(double price, QWidget *parent) : QDialog(parent)
{
    setObjectName(s("FRMSALE01D"));
    setWindowTitle(s("단가입력"));
    auto *keys = new KeyMap(this);
    m_price = Ui::named(new TNumEdit(this), "edt_Price");
    m_price->setValue(price);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(s("단가"), this));
    row->addWidget(m_price, 1);
    QHBoxLayout *buttons = okCancel(this, keys, [this] {
        m_price->commitText();
        accept();
    });
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addLayout(buttons);
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_price, [save] { save->setFocus(); });
    resize(300, 110);
    m_price->setFocus();
    m_price->selectAll();
}

double LinePriceDialog::price() const { return m_price->value(); }

// ---- payments --------------------------------------------------------------

PaymentDialog::PaymentDialog(QList<Payment> &payments, double saleAmount, double deliveryFee, int row, QWidget *parent)
    : QDialog(parent), m_payments(payments), m_saleAmount(saleAmount), m_fee(deliveryFee), m_row(row)
{
    setObjectName(s("FRMSALE01C"));
    setWindowTitle(s("결재등록"));
    auto *keys = new KeyMap(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(s("tab_Kinds"));
    using FF = FormField;
    const auto gubun = [] { return CodeLists::group(s("52")); };
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        auto *page = new QWidget(this);
        page->setObjectName(s("tab_Kind") + n);
        m_forms[k] = new Form(page, paymentFields(), s("결재"));
        Form *f = m_forms[k];
        f->add(FF::combo(s("C_GUBUN"), s("C_GUBUNNM"), s("cb_Gubun") + n, gubun));
        f->add(FF::number(s("C_AMOUNT"), s("edt_Amount") + n));
        QStringList rows{s("C_GUBUN"), s("C_AMOUNT")};
        if (k == 1) {
            f->add(FF::combo(s("C_BANKCD"), s("BANKNM"), s("cb_Bank2"), [] { return CodeLists::banks(); }).typed());
            f->add(FF::text(s("C_BSENDER"), s("edt_Sender2")));
            rows << s("C_BANKCD") << s("C_BSENDER");
        } else if (k == 2) {
            f->add(FF::combo(s("C_CARDCD"), s("CARDNM"), s("cb_Card3"),
                             [] { return cardCompanies(Db::main()); })
                       .typed());
            f->add(FF::text(s("C_CMONTH"), s("edt_Month3")));
            f->add(FF::text(s("C_CARDNO"), s("edt_CardNo3")));
            f->add(FF::text(s("C_COKNO"), s("edt_CokNo3")).labelled(s("승인번호")));
            rows << s("C_CARDCD") << s("C_CMONTH") << s("C_CARDNO") << s("C_COKNO");
        }
        f->add(FF::dateOrToday(s("C_DATE"), s("edt_Date") + n).labelled(k == 2 ? s("등록일") : s("입금일")));
        f->add(FF::text(s("C_REM"), s("edt_Rem") + n));
        rows << s("C_DATE") << s("C_REM");
        if (k < 2) {
            f->add(FF::text(s("C_COKNO"), s("edt_CokNo") + n).labelled(s("현금영수증")));
            rows << s("C_COKNO");
        } else {
            f->add(FF::date(s("C_COKDATE"), s("edt_CokDate3")));
            rows << s("C_COKDATE");
        }
        for (const QString &r : rows)
            f->row({r});
        auto *lay = new QVBoxLayout(page);
        lay->addLayout(f->grid());
        lay->addStretch();
        static const char *captions[] = {"현금(F5)", "은행(F6)", "카드(F7)"};
        m_tabs->addTab(page, s(captions[k]));
        FieldNav::NextReturn(f->widgetOf(s("C_REM")), [this] {
            if (QWidget *b = findChild<QPushButton *>(s("btn_Save")))
                b->setFocus();
        });
        // F5, F6, F7: to the kind's tab and its type.
        auto *go = Ui::button(this, qPrintable(s("btn_Kind") + n), QString());
        go->hide();
        keys->bind(Qt::Key_F5 + k, go);
        connect(go, &QPushButton::clicked, this, [this, k] {
            m_tabs->setCurrentIndex(k);
            m_forms[k]->focus(s("C_GUBUN"));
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
    for (const auto &t : totals) {
        t.edit->setReadOnly(true);
        t.edit->setFocusPolicy(Qt::NoFocus);
        totalsRow->addWidget(new QLabel(s(t.caption), this));
        totalsRow->addWidget(t.edit, 1);
    }
    QHBoxLayout *buttons = okCancel(this, keys, [this] { save(); });
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_tabs, 1);
    lay->addLayout(totalsRow);
    lay->addLayout(buttons);
    resize(520, 420);
    runGuarded(s("결재"), [this] {
        for (Form *f : m_forms)
            f->fill();
    });
    if (m_row >= 0 && m_row < m_payments.size())
        fillFrom(m_payments.at(m_row));
    else
        preset();
}

void PaymentDialog::showTotals()
{
    const Totals t = totals(QList<Line>{}, m_payments, 0);
    const double rest = m_saleAmount + m_fee - t.paid;
    m_sale->setValue(m_saleAmount);
    m_paid->setValue(t.paid);
    m_rest->setValue(rest);
}

void PaymentDialog::preset()
{
    showTotals();
    const QString today = QDate::currentDate().toString(s("yyyy/MM/dd"));
    for (Form *f : m_forms) {
        f->load({});
        f->control<TComboBoxQel>(s("C_GUBUN"))->setCurrentIndex(0);
        f->setValue(s("C_AMOUNT"), QString::number(m_rest->value(), 'f', 0));
        f->setValue(s("C_DATE"), today);
    }
}

void PaymentDialog::fillFrom(const Payment &p)
{
    showTotals();
    const int k = qBound(1, p.type.toInt(), 3) - 1;
    m_forms[k]->load(paymentRecord(p));
    m_forms[k]->setValue(s("C_AMOUNT"), QString::number(p.amount, 'f', 0));
    m_tabs->setCurrentIndex(k);
    m_forms[k]->focus(s("C_AMOUNT"));
}

void PaymentDialog::save()
{
    const int k = m_tabs->currentIndex();
    const Record r = m_forms[k]->collect();
    if (r.value(s("C_AMOUNT")).toDouble() == 0)
        return;
    const QString kind = QString::number(k + 1);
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
    p.seq = m_payments.isEmpty() ? 1 : m_payments.last().seq + 1;
    m_payments << p;
    preset();
    if (m_rest->value() > 0) {
        const int next = (k + 1) % 3;
        m_tabs->setCurrentIndex(next);
        m_forms[next]->focus(s("C_GUBUN"));
        return;
    }
    accept();
}
