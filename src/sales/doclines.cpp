/*
 * Provides the building blocks of the document dialogs. DocumentLines puts a Document::LinesModel
 * in a DataGrid and adds the per-line commands for product, style, price and delivery address.
 * DocumentTotals shows the sums and the editable delivery fee, and DocumentDialog assembles the
 * header form, the two state combos, the totals and the lines. Grid edits, key presses, double
 * clicks and buttons all lead into DocumentLines, which rewrites a line with setLine() and emits
 * changed(). DocumentDialog::setLines() must run before clearDocument(), showDocument() or
 * showBalance(), since these use the lines it creates.
 */
#include "sales/doclines.h"

#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"
#include "kit/screen.h"
#include "sales/salesubdialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

using Document::Line;

DocumentLines::DocumentLines(const Document::Kind &kind, const QString &caption, Options options, const QList<GridColumn> &columns,
                             QWidget *owner)
    : QObject(owner), m_kind(kind), m_caption(caption), m_options(std::move(options)), m_owner(owner)
{
    m_grid = new DataGrid(u"TV"_s, owner);
    m_grid->setObjectName(u"Lines"_s);
    QList<GridColumn> cols = columns;
    // Whatever the caller passes, the product code and quantity columns are made editable.
    for (GridColumn &c : cols)
        if (c.field == QLatin1String("D_GCODE") || c.field == QLatin1String("D_QTY"))
            c.editable = true;
    m_grid->setColumns(cols);
    m_model = new Document::LinesModel(kind, this);
    m_model->setBasisSource(m_options.tier);
    m_grid->setTableModel(m_model);
    m_grid->setEditable(true);
    m_grid->setClearOnEdit(true);
    m_grid->setCellCheck(caption, [](int, const QString &field, const QString &typed, QVariant &value) -> QString {
        if (field != QLatin1String("D_QTY"))
            return {};
        // quantityRefusal() parses the typed text into a whole number, and that number replaces
        // the cell's value even when a refusal text comes back.
        qint64 qty = 0;
        const QString refusal = Document::quantityRefusal(typed, &qty);
        value = double(qty);
        return refusal;
    });
    connect(m_grid, &DataGrid::cellCommitted, this, [this](int row, const QString &field) {
        // Committing a code looks the product up, and every commit, whether of code or quantity,
        // emits changed().
        if (field == QLatin1String("D_GCODE"))
            codeTyped(row);
        emit changed();
    });
    // The filter gives F1, Space and Delete their meaning on the grid's view.
    m_grid->view()->installEventFilter(this);
    connect(m_grid, &DataGrid::doubleClicked, this, [this] {
        const QString f = m_grid->currentField();
        if (f == QLatin1String("D_PRICE") && m_options.priceCommand)
            changePrice();
        else if (f == QLatin1String("D_TYPE1NM"))
            pickStyle(1);
        else if (f == QLatin1String("D_TYPE2NM"))
            pickStyle(2);
        else if (f == QLatin1String("SD_RADDR1") && m_options.addressCommand)
            changeAddress();
    });
    m_buttons = new QHBoxLayout;
    const struct
    {
        const char *name, *caption;
        std::function<void()> run;
        bool shown;
    } commands[] = {{"btn_AddLine", "상품추가", [this] { addLine(); }, true},
                    {"btn_DelLine", "상품삭제", [this] { removeLine(); }, true},
                    {"btn_Addr", "배송지변경", [this] { changeAddress(); }, m_options.addressCommand},
                    {"btn_Type1", "종류1", [this] { pickStyle(1); }, true},
                    {"btn_Type2", "종류2", [this] { pickStyle(2); }, true},
                    {"btn_Price", "단가변경", [this] { changePrice(); }, m_options.priceCommand}};
    for (const auto &c : commands) {
        // The address and price commands get no button when the options switch them off.
        if (!c.shown)
            continue;
        auto *b = Ui::button(owner, c.name, QString::fromUtf8(c.caption));
        connect(b, &QPushButton::clicked, this, c.run);
        m_buttons->addWidget(b);
    }
    m_buttons->addStretch();
}

void DocumentLines::setLines(const QList<Line> &lines)
{
    m_model->setLines(lines);
    // An empty document still shows one blank row to type a code into.
    if (lines.isEmpty())
        m_model->appendBlank();
    m_grid->setCurrentCell(0, u"D_GCODE"_s);
    emit changed();
}

void DocumentLines::pickProduct(int row, const QString &typed)
{
    runGuarded(m_caption, [&] {
        // The flags and center callbacks are optional; when one is absent, an empty string goes to
        // the lookup.
        const QString code = Lookup::FindProduct(m_options.purpose, m_options.flags ? m_options.flags() : QString(), typed);
        const Line old = m_model->line(row);
        if (code.isEmpty()) {
            // An empty result with no typed text is a cancelled search and leaves the line as it
            // was, while a typed code that matches nothing clears the line.
            if (!typed.isEmpty()) {
                // Nothing found: the line is emptied, its number kept.
                Line cleared;
                cleared.serial = old.serial;
                m_model->setLine(row, cleared);
            }
            return;
        }
        Line l = Document::lineFromProduct(Db::main(), m_kind, code, m_options.tier(), m_options.center ? m_options.center() : QString());
        // A line keeps its number when it is replaced; a line without one takes nextSerial() from
        // the other lines.
        l.serial = old.serial > 0 ? old.serial : Document::nextSerial(m_model->lines(), row);
        m_model->setLine(row, l);
        m_grid->setCurrentCell(row, u"D_QTY"_s);
        m_grid->view()->setFocus();
        emit productChosen();
    });
    // changed() is emitted even after a cancelled search.
    emit changed();
}

void DocumentLines::codeTyped(int row)
{
    const QString typed = m_model->line(row).code;
    // Erasing the code clears the whole line but keeps its number.
    if (typed.isEmpty()) {
        Line cleared;
        cleared.serial = m_model->line(row).serial;
        m_model->setLine(row, cleared);
        return;
    }
    pickProduct(row, typed);
}

void DocumentLines::addLine()
{
    int row = m_grid->currentRow();
    // A blank current row is reused; otherwise a blank row is appended, and the product search
    // then opens with no text.
    if (row < 0 || !m_model->line(row).code.isEmpty())
        row = m_model->appendBlank();
    m_grid->setCurrentCell(row, u"D_GCODE"_s);
    pickProduct(row, QString());
}

void DocumentLines::removeLine()
{
    const int row = m_grid->currentRow();
    if (row < 0 || m_model->line(row).code.isEmpty())
        return;
    if (locked(row)) {
        MsgBox::info(u"출고,취소가 되어 삭제할수 없습니다."_s, m_caption);
        return;
    }
    if (!MsgBox::confirm(u"["_s + m_model->line(row).name + u"] 상품을 "_s + u"삭제하시겠습니까?"_s))
        return;
    m_model->removeLine(row);
    // The grid always keeps at least one row, and the qMin below keeps the cursor on an existing
    // row after the last one is deleted.
    if (m_model->rowCount() == 0)
        m_model->appendBlank();
    m_grid->setCurrentCell(qMin(row, m_model->rowCount() - 1), u"D_GCODE"_s);
    emit changed();
}

void DocumentLines::changeAddress()
{
    const int row = m_grid->currentRow();
    if (row < 0 || m_model->line(row).code.isEmpty() || locked(row))
        return;
    LineAddressDialog d(m_model->line(row).address, m_owner);
    if (d.exec() != QDialog::Accepted)
        return;
    Line l = m_model->line(row);
    l.address = d.address();
    m_model->setLine(row, l);
}

void DocumentLines::changePrice()
{
    const int row = m_grid->currentRow();
    // A moved line keeps its price too.
    if (row < 0 || m_model->line(row).code.isEmpty() || locked(row))
        return;
    Line l = m_model->line(row);
    LinePriceDialog d(l.price, m_owner);
    // A cancelled dialog or an unchanged price changes nothing.
    if (d.exec() != QDialog::Accepted || d.price() == l.price)
        return;
    // The tier number comes from the options. When it lies within the kind's tiers, that tier slot
    // takes the new price too, so tier "3" writes tiers[2]. A non-numeric tier reads as 0, and
    // then only the price changes.
    const int tier = m_options.tier().toInt();
    if (tier >= 1 && tier <= m_kind.tiers)
        l.tiers[tier - 1] = d.price();
    l.price = d.price();
    m_model->setLine(row, l);
    emit changed();
}

void DocumentLines::pickStyle(int group)
{
    const int row = m_grid->currentRow();
    if (row < 0 || m_model->line(row).code.isEmpty() || locked(row))
        return;
    runGuarded(m_caption, [&] {
        // The chosen code is read from Lookup[1] and its name from Lookup[2]; an empty code means
        // nothing was chosen.
        Lookup::FindStyle(QString::number(group), m_model->line(row).code);
        const QString code = AppContext().Lookup[1];
        if (code.isEmpty())
            return;
        Line l = m_model->line(row);
        (group == 1 ? l.type1 : l.type2) = code;
        (group == 1 ? l.type1Name : l.type2Name) = AppContext().Lookup[2];
        m_model->setLine(row, l);
    });
}

void DocumentLines::reprice()
{
    // A pending cell edit is committed first, and a refused one stops the repricing.
    if (!m_grid->commitEdit())
        return;
    m_model->reprice();
    emit changed();
}

bool DocumentLines::eventFilter(QObject *o, QEvent *e)
{
    // Keys reach the open editor untouched, so Space types a space while a cell is being edited.
    if (o != m_grid->view() || e->type() != QEvent::KeyPress || m_grid->editing())
        return QObject::eventFilter(o, e);
    const int key = static_cast<QKeyEvent *>(e)->key();
    const QString f = m_grid->currentField();
    const int row = m_grid->currentRow();
    // F1 or Space opens the command of the current column, and on any other column the key goes on
    // to the grid as usual. A locked line opens no product search.
    if (key == Qt::Key_F1 || key == Qt::Key_Space) {
        if (f == QLatin1String("D_GCODE") && !locked(row))
            pickProduct(row, QString());
        else if (f == QLatin1String("D_PRICE") && m_options.priceCommand)
            changePrice();
        else if (f == QLatin1String("D_TYPE1NM"))
            pickStyle(1);
        else if (f == QLatin1String("D_TYPE2NM"))
            pickStyle(2);
        else if (f == QLatin1String("SD_RADDR1") && m_options.addressCommand)
            changeAddress();
        else
            return false;
        return true;
    }
    // Delete empties a style or the delivery address of an unlocked line; on other columns the key
    // is left to the grid.
    if (key == Qt::Key_Delete && row >= 0 && !locked(row)) {
        Line l = m_model->line(row);
        if (f == QLatin1String("D_TYPE1NM")) {
            l.type1.clear();
            l.type1Name.clear();
        } else if (f == QLatin1String("D_TYPE2NM")) {
            l.type2.clear();
            l.type2Name.clear();
        } else if (f == QLatin1String("SD_RADDR1")) {
            l.address = {};
        } else {
            return false;
        }
        m_model->setLine(row, l);
        return true;
    }
    return false;
}

DocumentTotals::DocumentTotals(QWidget *parent) : QGroupBox(u"합계"_s, parent)
{
    setObjectName(u"P_Totals"_s);
    auto *tg = new QGridLayout(this);
    const struct
    {
        const char *caption, *name;
        TNumEdit **edit;
    } totals[] = {{"판매액", "edt_Amount", &m_amount}, {"PV", "edt_PV", &m_pv},       {"BV", "edt_BV", &m_bv},
                  {"택배비", "edt_DeliAmt", &m_fee},   {"현금결재", "edt_Cash", &m_cash}, {"통장결재", "edt_Bank", &m_bank},
                  {"카드결재", "edt_Card", &m_card},   {"총결재액", "edt_Paid", &m_paid}, {"잔액", "edt_Rest", &m_rest}};
    int i = 0;
    for (const auto &t : totals) {
        *t.edit = Ui::named(new TNumEdit(parent), t.name);
        // The delivery fee is the only total that can be typed into and take focus.
        if (*t.edit != m_fee) {
            (*t.edit)->setReadOnly(true);
            (*t.edit)->setFocusPolicy(Qt::NoFocus);
        }
        auto *l = new QLabel(QString::fromUtf8(t.caption), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tg->addWidget(l, i, 0);
        tg->addWidget(*t.edit, i, 1);
        ++i;
    }
}

// The fee is left as it is here; DocumentDialog sets it through fee() in showDocument() and
// clearDocument().
void DocumentTotals::show(const Document::Totals &t)
{
    m_amount->setValue(t.amount);
    m_pv->setValue(t.pv);
    m_bv->setValue(t.bv);
    m_cash->setValue(t.cash);
    m_bank->setValue(t.bank);
    m_card->setValue(t.card);
    m_paid->setValue(t.paid);
    m_rest->setValue(t.rest);
}

DocumentDialog::DocumentDialog(const QString &windowName, const QString &caption, const Document::Kind &kind, const FieldSet &fields,
                               QWidget *parent)
    : EditDialog(windowName, caption, parent), m_kind(kind)
{
    m_titleLabel = new TLabelEffect(this);
    m_titleLabel->setObjectName(u"L_Title"_s);
    setTitleLabel(m_titleLabel);
    m_form = new Form(this, fields, messageCaption());
    m_outStatus = Ui::named(new TComboBoxQel(this), "cb_OutStatus");
    m_outStatus->setItems({u"0.미입금"_s, u"1.입금"_s}, {u"0"_s, u"1"_s});
    m_outStatus->setEnabled(false);
    m_use = Ui::named(new TComboBoxQel(this), "cb_Use");
    m_use->setItems({u"0.미승인"_s, u"1.승인"_s}, {u"0"_s, u"1"_s});
    m_use->setEnabled(false);
    m_totals = new DocumentTotals(this);
    m_fee = m_totals->fee();
    m_audit1 = Ui::named(new QLabel(this), "L_Audit1");
    m_audit2 = Ui::named(new QLabel(this), "L_Audit2");
}

void DocumentDialog::setLines(const DocumentLines::Options &options, const QList<GridColumn> &columns)
{
    m_doc = new DocumentLines(m_kind, messageCaption(), options, columns, this);
}

void DocumentDialog::addStates(QGridLayout *layout, bool approvalFirst)
{
    // The combos go on a new row below whatever the layout already holds, with labels in even
    // columns and combos in odd ones; approvalFirst swaps their order.
    const int r = layout->rowCount();
    const QList<std::pair<const char *, TComboBoxQel *>> states = approvalFirst
        ? QList<std::pair<const char *, TComboBoxQel *>>{{"승인여부", m_use}, {"입금유무", m_outStatus}}
        : QList<std::pair<const char *, TComboBoxQel *>>{{"입금유무", m_outStatus}, {"승인여부", m_use}};
    int col = 0;
    for (const auto &[caption, combo] : states) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(l, r, col);
        layout->addWidget(combo, r, col + 1);
        col += 2;
    }
}

QHBoxLayout *DocumentDialog::documentButtons()
{
    QHBoxLayout *buttons = standardButtons();
    // The audit labels sit at the left, before the standard buttons.
    buttons->insertWidget(0, m_audit1);
    buttons->insertWidget(1, m_audit2);
    return buttons;
}

void DocumentDialog::wirePostalSearch(QPushButton *find)
{
    connect(find, &QPushButton::clicked, this, [this] { findAddress(false); });
    QWidget *addr1 = m_form->widgetOf(u"O_RADDR1"_s);
    FieldNav::NextPos(addr1, [this] { findAddress(false); });
    // Return searches with the typed address text, while moving on from either field searches with
    // none.
    FieldNav::NextReturn(addr1, [this] { findAddress(true); });
    FieldNav::NextPos(m_form->widgetOf(u"O_RPOST"_s), [this] { findAddress(false); });
}

void DocumentDialog::findAddress(bool withText)
{
    runGuarded(messageCaption(), [&] {
        const auto a = Lookup::findAddressRow(withText ? m_form->control<QLineEdit>(u"O_RADDR1"_s)->text() : QString());
        if (!a)
            return;
        m_form->setValue(u"O_RPOST"_s, a->code);
        m_form->setValue(u"O_RADDR1"_s, a->address);
        m_form->focus(u"O_RADDR2"_s);
    });
}

void DocumentDialog::clearDocument()
{
    m_use->setCurrentIndex(0);
    m_fee->setValue(0);
    m_doc->setLines({});
    m_audit1->clear();
    m_audit2->clear();
}

bool DocumentDialog::showDocument(const QString &key, const Record &header, double deliveryFee, const QList<Document::Line> &lines)
{
    QPushButton *save = findChild<QPushButton *>(u"btn_Save"_s);
    // A missing header disables saving, so nothing is written for a number that does not exist.
    if (header.isEmpty()) {
        MsgBox::info(m_kind.noun + u" No["_s + key + u"]가 없습니다."_s, messageCaption());
        save->setEnabled(false);
        return false;
    }
    // The approval state is taken from the header itself, and it sets both the combo and whether
    // saving stays open.
    const bool approved = text(header, u"O_USE"_s) == QLatin1String("1");
    m_form->load(header);
    m_use->SetItemKey(approved ? u"1"_s : u"0"_s);
    m_fee->setValue(deliveryFee);
    m_doc->setLines(lines);
    m_audit1->setText(text(header, u"AUDIT1"_s));
    m_audit2->setText(text(header, u"AUDIT2"_s));
    // an approved document is no longer changed here
    save->setEnabled(mode() != DialogMode::View && !approved);
    return true;
}

void DocumentDialog::showBalance(double rest)
{
    // nothing sold yet is nothing paid: a new or reset document shows 미입금
    bool sold = false;
    for (const Document::Line &l : m_doc->model()->lines())
        sold = sold || !l.code.isEmpty();
    // Example: rest 0 with products sold shows 1, 입금, while rest 0 with no product shows 0, 미입금.
    // Any positive rest shows 0, and a negative rest shows 1.
    m_outStatus->setCurrentIndex(rest > 0 || (!sold && rest == 0) ? 0 : 1);
}

bool DocumentDialog::afterCommit()
{
    // The new number reaches the form and the dialog key before the procedures run, whatever their
    // result.
    m_form->setValue(u"O_ONO"_s, m_savedNo);
    setKey(m_savedNo);
    int result = 0;
    try {
        result = runProcedures(Db::main());
    } catch (const DbError &e) {
        MsgBox::error(u"실패\r\n\r\n"_s + e.text(), messageCaption());
        result = -1;
    }
    // Any failure, whether an exception counted as -1 or a positive result with its own warning,
    // makes the save return false after switching to modify; only 0 counts as success.
    if (result > 0)
        MsgBox::warn(u"프로시져실행 실패"_s, messageCaption());
    if (result != 0) {
        // The document is stored: from now on it is changed, never added
        // twice; its next save runs the procedures again.
        switchToModify(m_savedNo);
        return false;
    }
    return true;
}

bool DocumentDialog::storedDespiteFailure()
{
    // The statements ran and the commit's answer was lost: the number says
    // whether the new document is there.
    return mode() == DialogMode::New && !m_savedNo.isEmpty() && isStored(Db::main(), m_savedNo);
}

// A modified document keeps its number as the key, so the dialog stays on it.
void DocumentDialog::afterSaved()
{
    // A new document's dialog starts the next one afresh.
    setKey(mode() == DialogMode::New ? QString() : m_savedNo);
}

QString DocumentDialog::savedMessage() const
{
    // Only a new document's message names the number it was given.
    if (mode() == DialogMode::New)
        return m_kind.noun + u" No["_s + m_savedNo + u"]로 "_s + u"자료가 등록되었습니다."_s;
    return EditDialog::savedMessage();
}
