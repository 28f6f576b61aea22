#include "products/productdialog.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"
#include "products/productrules.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace ProductLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
const QString kSale = QStringLiteral("판매");
} // namespace

// ---- style slot ------------------------------------------------------------

StyleSlotEditor::StyleSlotEditor(int slot, const QString &caption, QWidget *parent) : QWidget(parent), m_caption(caption)
{
    const QString n = QString::number(slot + 1);
    setObjectName(s("P_Type") + n);
    m_kind = new TComboBoxQel(this);
    m_kind->setObjectName(s("cb_Type") + n);
    m_values = new DataGrid(s("grd_TypeSrc") + n, this);
    m_values->setObjectName(s("TypeSrc") + n);
    m_values->setColumns({GridColumn::text(s("코드"), s("Q_CODE"), 60), GridColumn::text(s("종류명"), s("Q_KNAME"), 150)});
    m_values->unboundModel();
    m_values->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_chosen = new DataGrid(s("grd_Type") + n, this);
    m_chosen->setObjectName(s("Type") + n);
    m_chosen->setColumns({GridColumn::number(s("No"), s("NO"), 40, {}), GridColumn::text(s("코드"), s("Q_CODE"), 60),
                          GridColumn::text(s("종류명"), s("Q_KNAME"), 150)});
    m_chosen->unboundModel();
    auto *add = Ui::button(this, qPrintable(s("btn_TypeAdd") + n), s(">"));
    auto *remove = Ui::button(this, qPrintable(s("btn_TypeDel") + n), s("<"));
    for (QPushButton *b : {add, remove})
        b->setFixedWidth(36);

    auto *top = new QHBoxLayout;
    auto *label = new QLabel(s("종류명"), this);
    top->addWidget(label);
    top->addWidget(m_kind, 1);
    top->addStretch(2);
    auto *mid = new QVBoxLayout;
    mid->addStretch();
    mid->addWidget(add);
    mid->addWidget(remove);
    mid->addStretch();
    auto *grids = new QHBoxLayout;
    grids->addWidget(m_values, 1);
    grids->addLayout(mid);
    grids->addWidget(m_chosen, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(grids, 1);

    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            kindChosen();
    });
    connect(add, &QPushButton::clicked, this, &StyleSlotEditor::addSelected);
    connect(remove, &QPushButton::clicked, this, &StyleSlotEditor::removeFocused);
    connect(m_values, &DataGrid::doubleClicked, this, [this] { addSelected(); });
    connect(m_chosen, &DataGrid::doubleClicked, this, [this] { removeFocused(); });
}

void StyleSlotEditor::fillKinds(const CodeList &kinds)
{
    m_loading = true;
    m_kind->setItems(kinds.items, kinds.keys);
    m_loading = false;
}

void StyleSlotEditor::clear()
{
    m_loading = true;
    m_kind->setCurrentIndex(0);
    m_loading = false;
    m_slot = {};
    showValues({});
    showChosen();
}

void StyleSlotEditor::setSlot(const StyleSlot &slot)
{
    m_loading = true;
    m_kind->SetItemKey(slot.kind);
    m_loading = false;
    m_slot = slot;
    runGuarded(m_caption, [&] { showValues(kindValues(Db::main(), slot.kind)); });
    showChosen();
}

void StyleSlotEditor::kindChosen()
{
    // A new kind starts with no values chosen.
    m_slot = {};
    m_slot.kind = m_kind->GetItemKey();
    runGuarded(m_caption, [&] { showValues(kindValues(Db::main(), m_slot.kind)); });
    showChosen();
}

void StyleSlotEditor::showValues(const QList<StyleValue> &values)
{
    m_values->unboundModel()->removeRows(0, m_values->unboundModel()->rowCount());
    for (const StyleValue &v : values)
        m_values->addRow({v.code, v.name});
}

void StyleSlotEditor::showChosen()
{
    m_chosen->unboundModel()->removeRows(0, m_chosen->unboundModel()->rowCount());
    int no = 0;
    for (const StyleValue &v : std::as_const(m_slot.values))
        m_chosen->addRow({++no, v.code, v.name});
}

void StyleSlotEditor::addSelected()
{
    QList<StyleValue> picked;
    QList<int> rows;
    for (const QModelIndex &i : m_values->view()->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty() && m_values->currentRow() >= 0)
        rows << m_values->currentRow();
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        picked << StyleValue{m_values->value(r, s("Q_CODE")).toString(), m_values->value(r, s("Q_KNAME")).toString()};
    m_slot.add(picked);
    showChosen();
}

void StyleSlotEditor::removeFocused()
{
    const int r = m_chosen->currentRow();
    if (r < 0 || r >= m_slot.values.size())
        return;
    m_slot.values.removeAt(r);
    showChosen();
    m_chosen->setCurrentRow(qMin(r, int(m_slot.values.size()) - 1));
}

// ---- product dialog --------------------------------------------------------

ProductDialog::ProductDialog(QWidget *parent) : EditDialog(s("FRMGOOD01A"), s("상품등록"), parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(s("L_Title"));
    setTitleLabel(title);
    m_form = new Form(this, ProductLogic::fields(), messageCaption());
    using FF = FormField;
    const QList<FF::Choice> yesNo = {{s("rb_StatusY"), s("예"), s("Y")}, {s("rb_StatusN"), s("아니요"), s("N")}};
    m_form->add({
        FF::readOnly(s("G_PCODE"), s("edt_Code")),
        FF::text(s("G_NAME"), s("edt_Name")),
        FF::text(s("G_KEY"), s("edt_Key")),
        FF::radio(s("G_STATUS"), yesNo),
        FF::number(s("G_PRICE1"), s("edt_Price1")),
        FF::number(s("G_PRICE2"), s("edt_Price2")),
        FF::number(s("G_PRICE3"), s("edt_Price3")),
        FF::number(s("G_PRICE4"), s("edt_Price4")),
        FF::number(s("G_PRICE5"), s("edt_Price5")),
        FF::check(s("G_VATYN"), s("chk_Vat"), s("부가세포함")),
        FF::number(s("G_PV"), s("edt_PV")),
        FF::number(s("G_BV"), s("edt_BV")),
        FF::number(s("G_MINQTY"), s("edt_MinQty")),
        FF::combo(s("G_ACCCHECK"), QString(), s("cb_AccCheck"),
                  [] { return CodeList::fixed({s("1.직접"), s("2.택배"), s("3.본사")}, {s("1"), s("2"), s("3")}); }),
        FF::text(s("G_SPCODE"), s("edt_SpCode")),
        FF::text(s("G_MAKER"), s("edt_Maker")),
        FF::combo(s("G_COM"), s("G_COM_NAME"), s("cb_Com"), [] { return ProductLogic::suppliers(Db::main()); }).typed(),
        FF::text(s("G_VOLUME"), s("edt_Volume")),
        FF::text(s("G_ORIGIN"), s("edt_Origin")),
        FF::date(s("G_SDATE"), s("edt_SDate")),
        FF::date(s("G_EDATE"), s("edt_EDate")),
        FF::combo(s("G_UNIT"), QString(), s("cb_Unit"), [] { return CodeLists::group(s("72")); }),
        FF::radio(s("G_SETYN"), {{s("rb_SetY"), s("예"), s("Y")}, {s("rb_SetN"), s("아니요"), s("N")}}),
        FF::combo(s("G_DELICHECK"), QString(), s("cb_DeliCheck"), [] { return CodeLists::group(s("31")); }),
        FF::text(s("G_EXTCODE"), s("edt_ExtCode")),
        FF::radio(s("G_CHULGODIV"), {{s("rb_ChulgoY"), s("예"), s("Y")}, {s("rb_ChulgoN"), s("아니요"), QString()}}),
        FF::readOnly(s("CATE1"), s("edt_Cate1")),
        FF::readOnly(s("CATE2"), s("edt_Cate2")),
        FF::readOnly(s("CATE3"), s("edt_Cate3")),
        FF::text(s("G_NAME2"), s("edt_Name2")),
        FF::text(s("G_JEGOCODE"), s("edt_JegoCode")),
        FF::readOnly(s("JEGO_NAME"), s("edt_JegoName")),
        FF::check(s("G_VIEW"), s("chk_View"), s("상품보여주기"), QString()).labelled(s("센터장보기")),
    });
    // The category's code sits behind its names.
    m_form->add(FF::readOnly(s("G_CATE"), s("edt_Cate")));
    m_form->widgetOf(s("G_CATE"))->hide();
    auto *findCate = Ui::button(this, "btn_FindCate", s("분류 찾기"));
    auto *findJego = Ui::button(this, "btn_FindJego", s("찾기"));
    m_form->attach(s("CATE3"), findCate);
    m_form->attach(s("G_JEGOCODE"), findJego);
    m_form->attach(s("G_JEGOCODE"), m_form->widgetOf(s("JEGO_NAME")));
    m_form->attach(s("G_PV"), m_form->widgetOf(s("G_BV")));
    m_form->row({s("G_PCODE"), s("G_SDATE")})
        .row({s("G_NAME"), s("G_EDATE")})
        .row({s("G_KEY"), s("G_UNIT")})
        .row({s("G_STATUS"), s("G_SETYN")})
        .row({s("G_PRICE1"), s("G_DELICHECK")})
        .row({s("G_PRICE2"), s("G_EXTCODE")})
        .row({s("G_PRICE3"), s("G_CHULGODIV")})
        .row({s("G_PRICE4"), s("CATE1")})
        .row({s("G_PRICE5"), s("CATE2")})
        .row({s("G_VATYN"), s("CATE3")})
        .row({s("G_PV"), s("G_NAME2")})
        .row({s("G_MINQTY"), s("G_JEGOCODE")})
        .row({s("G_ACCCHECK"), s("G_VIEW")})
        .row({s("G_SPCODE"), s("G_MAKER")})
        .row({s("G_COM"), s("G_VOLUME")})
        .row({s("G_ORIGIN")});
    m_form->labelOf(s("G_PV"))->setText(s("P V / B V"));
    m_form->labelOf(s("G_VATYN"))->setText(QString());

    // Set composition.
    m_set = new DataGrid(s("grd_Set"), this);
    m_set->setObjectName(s("Set"));
    QList<GridColumn> cols{
        GridColumn::number(s("No"), s("S_SN"), 40, {}),
        GridColumn::text(s("상품코드"), s("S_GOOD"), 80).footerText(s("합계")),
        GridColumn::text(s("상품명"), s("G_NAME"), 200).footerCount(s("#,##0")),
        GridColumn::number(s("수량"), s("S_QTY"), 60).footerSum(),
        GridColumn::number(s("소비자가"), s("S_PRICE1"), 90).footerSum(),
        GridColumn::number(s("PV"), s("S_PV"), 70).footerSum(),
        GridColumn::number(s("BV"), s("S_BV"), 70).footerSum(),
    };
    for (int t = 2; t <= 5; ++t)
        cols << GridColumn::number(QString(), s("S_PRICE") + QString::number(t)).hidden();
    for (const char *f : {"S_TYPE1", "S_TYPE1_NAME", "S_TYPE2", "S_TYPE2_NAME"})
        cols << GridColumn::text(QString(), s(f)).hidden();
    for (GridColumn &c : cols)
        c.editable = c.field == s("S_GOOD") || c.field == s("S_QTY") || c.field == s("S_PRICE1") || c.field == s("S_PV") || c.field == s("S_BV");
    m_set->setColumns(cols);
    m_set->unboundModel();
    m_set->setEditable(true);
    m_set->setClearOnEdit(true);
    m_set->setCellCheck(messageCaption(), [](int, const QString &field, const QString &, QVariant &value) -> QString {
        if (field == s("S_QTY"))
            return partQuantityRefusal(value.toDouble());
        if (field == s("S_PRICE1") || field == s("S_PV"))
            return partAmountRefusal(value.toDouble());
        return {};
    });
    connect(m_set, &DataGrid::cellCommitted, this, [this](int row, const QString &field) {
        if (field == s("S_GOOD"))
            partCodeTyped(row);
        m_set->refreshFooter();
    });
    m_set->view()->installEventFilter(this);
    auto *addPartButton = Ui::button(this, "btn_AddPart", s("단품추가"));
    auto *removePartButton = Ui::button(this, "btn_DelPart", s("단품삭제"));
    connect(addPartButton, &QPushButton::clicked, this, &ProductDialog::addPart);
    connect(removePartButton, &QPushButton::clicked, this, &ProductDialog::removePart);
    auto *setPage = new QWidget(this);
    setPage->setObjectName(s("tab_Set"));
    auto *setButtons = new QHBoxLayout;
    setButtons->addWidget(addPartButton);
    setButtons->addWidget(removePartButton);
    setButtons->addStretch();
    auto *setLay = new QVBoxLayout(setPage);
    setLay->addLayout(setButtons);
    setLay->addWidget(m_set, 1);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(s("tab_Pages"));
    m_tabs->addTab(setPage, s("세트구성"));
    for (int slot = 0; slot < 2; ++slot) {
        m_styles[slot] = new StyleSlotEditor(slot, messageCaption(), this);
        m_tabs->addTab(m_styles[slot], slot == 0 ? s("종류1설정") : s("종류2설정"));
    }

    m_audit1 = Ui::named(new QLabel(this), "L_Audit1");
    m_audit2 = Ui::named(new QLabel(this), "L_Audit2");
    QHBoxLayout *buttons = standardButtons();
    buttons->insertWidget(0, m_audit1);
    buttons->insertWidget(1, m_audit2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addWidget(m_tabs, 1);
    lay->addLayout(buttons);
    resize(860, 740);

    // Field behaviour.
    connect(findCate, &QPushButton::clicked, this, &ProductDialog::findCategory);
    connect(findJego, &QPushButton::clicked, this, [this] { findStockProduct(false); });
    auto *jego = m_form->control<QLineEdit>(s("G_JEGOCODE"));
    connect(jego, &QLineEdit::textEdited, this, [this] { m_form->setValue(s("JEGO_NAME"), QString()); });
    FieldNav::NextPos(jego, [this] { findStockProduct(false); });
    FieldNav::NextReturn(jego, [this] { findStockProduct(true); });
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(s("G_ORIGIN")), [save] { save->setFocus(); });
    for (const char *c : {"G_NAME", "G_KEY", "G_PRICE1", "G_PRICE2", "G_PRICE3", "G_PRICE4", "G_PRICE5", "G_PV", "G_BV", "G_MINQTY",
                          "G_SPCODE", "G_MAKER", "G_VOLUME", "G_SDATE", "G_EDATE", "G_EXTCODE", "G_NAME2"})
        FieldNav::NextReturn(m_form->widgetOf(s(c)));
    // The set flag is refused for other units as soon as it is clicked.
    for (const char *b : {"rb_SetY", "rb_SetN", "rb_ChulgoY", "rb_ChulgoN"})
        connect(findChild<QRadioButton *>(s(b)), &QRadioButton::clicked, this, &ProductDialog::setFlagClicked);
}

void ProductDialog::fillChoices()
{
    m_form->fill();
    const CodeList kinds = styleKinds(Db::main());
    for (StyleSlotEditor *e : m_styles)
        e->fillKinds(kinds);
}

void ProductDialog::clearInputs()
{
    runGuarded(messageCaption(), [this] { fillChoices(); });
    EditDialog::clearInputs();
    m_form->load(blank());
    showParts({});
    for (StyleSlotEditor *e : m_styles)
        e->clear();
    m_tabs->setCurrentIndex(0);
    m_audit1->clear();
    m_audit2->clear();
    m_proposedKey.clear();
}

QString ProductDialog::proposeKey()
{
    QString code;
    runGuarded(messageCaption(), [&] { code = nextCode(Db::main()); });
    m_form->setValue(s("G_PCODE"), code);
    runGuarded(messageCaption(), [&] { m_proposedKey = nextKeyword(Db::main()); });
    m_form->setValue(s("G_KEY"), m_proposedKey);
    m_form->focus(s("G_NAME"));
    return code;
}

bool ProductDialog::loadRecord(const QString &key)
{
    const Product p = load(Db::main(), key);
    if (p.header.isEmpty())
        return false;
    m_form->load(p.header);
    showParts(p.parts);
    for (int slot = 0; slot < 2; ++slot)
        m_styles[slot]->setSlot(p.styles[slot]);
    m_audit1->setText(text(p.header, s("AUDIT1")));
    m_audit2->setText(text(p.header, s("AUDIT2")));
    m_form->focus(s("G_NAME"));
    return true;
}

bool ProductDialog::validate()
{
    m_set->commitEdit();
    m_product.header = m_form->collect();
    m_product.header.insert(s("KEY_PROPOSED"), m_proposedKey);
    m_product.parts = parts();
    for (int slot = 0; slot < 2; ++slot)
        m_product.styles[slot] = m_styles[slot]->slot();
    return runChecks(check(Db::main(), m_product, dialogMode()), [this](const QString &column) {
        if (column == s("PARTS")) {
            m_tabs->setCurrentIndex(0);
            m_set->setFocus();
        } else if (column == s("G_TYPE1") || column == s("G_TYPE2")) {
            m_tabs->setCurrentIndex(column == s("G_TYPE1") ? 1 : 2);
        } else if (column == s("G_SETYN")) {
            findChild<QRadioButton *>(s("rb_SetY"))->setFocus();
        } else {
            m_form->focus(column);
        }
    });
}

void ProductDialog::writeRecord(Connection &c)
{
    const QString code = ProductLogic::save(c, m_product, dialogMode(), AppContext().UserNo);
    m_product.header.insert(s("G_PCODE"), code);
}

void ProductDialog::afterSaved()
{
    setKey(text(m_product.header, s("G_PCODE")));
    m_savedName = text(m_product.header, s("G_NAME"));
}

void ProductDialog::setFlagClicked()
{
    const Record r = m_form->collect();
    if (const QString m = setFlagRefusal(r); !m.isEmpty())
        MsgBox::info(m, messageCaption());
}

void ProductDialog::findCategory()
{
    runGuarded(messageCaption(), [this] {
        const QString code = Lookup::FindCategory(QString());
        if (code.isEmpty())
            return;
        m_form->setValue(s("G_CATE"), code);
        const CategoryNames::Path path = CategoryNames::of(Db::main(), code);
        m_form->setValue(s("CATE1"), path.major);
        m_form->setValue(s("CATE2"), path.middle);
        m_form->setValue(s("CATE3"), path.minor);
        m_form->focus(s("G_SPCODE"));
    });
}

void ProductDialog::findStockProduct(bool typed)
{
    runGuarded(messageCaption(), [&] {
        const QString text = typed ? m_form->control<QLineEdit>(s("G_JEGOCODE"))->text() : QString();
        const QString code = Lookup::FindProduct(kSale, QString(), text);
        if (code.isEmpty())
            return;
        m_form->setValue(s("G_JEGOCODE"), code);
        m_form->setValue(s("JEGO_NAME"), AppContext().Lookup[2]);
        focusNextChild();
    });
}

// ---- set composition -------------------------------------------------------

QList<SetPart> ProductDialog::parts() const
{
    QList<SetPart> out;
    for (int r = 0; r < m_set->rowCount(); ++r) {
        SetPart p;
        p.code = m_set->value(r, s("S_GOOD")).toString().trimmed();
        p.name = m_set->value(r, s("G_NAME")).toString();
        p.qty = m_set->value(r, s("S_QTY")).toDouble();
        for (int t = 0; t < 5; ++t)
            p.price[t] = m_set->value(r, s("S_PRICE") + QString::number(t + 1)).toDouble();
        p.pv = m_set->value(r, s("S_PV")).toDouble();
        p.bv = m_set->value(r, s("S_BV")).toDouble();
        out << p;
    }
    return out;
}

void ProductDialog::showParts(const QList<SetPart> &list)
{
    m_set->unboundModel()->removeRows(0, m_set->unboundModel()->rowCount());
    for (const SetPart &p : list)
        fillPart(appendBlankPart(), p);
    if (list.isEmpty())
        appendBlankPart();
    m_set->refreshFooter();
}

int ProductDialog::appendBlankPart()
{
    const int row = m_set->addRow({});
    const int previous = row > 0 ? m_set->value(row - 1, s("S_SN")).toInt() : 0;
    m_set->setValue(row, s("S_SN"), previous + 1);
    return row;
}

void ProductDialog::fillPart(int row, const SetPart &p)
{
    m_set->setValue(row, s("S_GOOD"), p.code);
    m_set->setValue(row, s("G_NAME"), p.name);
    m_set->setValue(row, s("S_QTY"), p.qty);
    for (int t = 0; t < 5; ++t)
        m_set->setValue(row, s("S_PRICE") + QString::number(t + 1), p.price[t]);
    m_set->setValue(row, s("S_PV"), p.pv);
    m_set->setValue(row, s("S_BV"), p.bv);
    for (const char *f : {"S_TYPE1", "S_TYPE1_NAME", "S_TYPE2", "S_TYPE2_NAME"})
        m_set->setValue(row, s(f), QString());
}

void ProductDialog::clearPart(int row) { fillPart(row, SetPart{}); }

void ProductDialog::searchPart(int row, const QString &text)
{
    runGuarded(messageCaption(), [&] {
        const QString code = Lookup::FindProduct(kSale, s("N"), text);
        if (code.isEmpty()) {
            if (!text.isEmpty())
                clearPart(row);
            return;
        }
        fillPart(row, partOf(Db::main(), code));
        if (m_set->value(row, s("S_SN")).toString().isEmpty())
            m_set->setValue(row, s("S_SN"), row > 0 ? m_set->value(row - 1, s("S_SN")).toInt() + 1 : 1);
        m_set->refreshFooter();
        // on to the quantity
        m_set->setCurrentCell(row, s("S_QTY"));
        m_set->view()->setFocus();
    });
}

void ProductDialog::partCodeTyped(int row)
{
    const QString typed = m_set->value(row, s("S_GOOD")).toString().trimmed();
    if (typed.isEmpty()) {
        clearPart(row);
        return;
    }
    searchPart(row, typed);
}

void ProductDialog::addPart()
{
    int row = m_set->currentRow();
    if (row < 0 || !m_set->value(row, s("S_GOOD")).toString().isEmpty())
        row = appendBlankPart();
    m_set->setCurrentRow(row);
    searchPart(row, QString());
}

void ProductDialog::removePart()
{
    const int row = m_set->currentRow();
    if (row < 0 || m_set->value(row, s("S_GOOD")).toString().isEmpty())
        return;
    m_set->unboundModel()->removeRow(row);
    if (m_set->rowCount() == 0)
        appendBlankPart();
    m_set->setCurrentRow(qMin(row, m_set->rowCount() - 1));
    m_set->refreshFooter();
}

bool ProductDialog::eventFilter(QObject *o, QEvent *e)
{
    // F1 or Space on a product code opens the product search.
    if (o == m_set->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        const bool onCode = m_set->currentField() == s("S_GOOD");
        if (onCode && (key == Qt::Key_F1 || key == Qt::Key_Space) && !m_set->editing()) {
            searchPart(m_set->currentRow(), QString());
            return true;
        }
    }
    return EditDialog::eventFilter(o, e);
}
