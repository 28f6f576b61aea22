/*
 * Implements the product entry dialog and its style-slot editor. StyleSlotEditor picks a style
 * kind and moves its values from a source grid to an ordered chosen grid; it keeps the chosen list
 * in m_slot and redraws the grid from it. ProductDialog lays out the product form, a
 * set-composition grid and two style tabs. validate gathers the form, the set parts and both slots
 * into m_product and checks them through ProductLogic. writeRecord saves that same m_product and
 * stores the returned code.
 */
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

using namespace Qt::StringLiterals;

using namespace ProductLogic;

namespace {
// This text is passed as the first argument of the product look-up in both searches.
const QString kSale = QStringLiteral("판매");
} // namespace

// ---- style slot ------------------------------------------------------------

StyleSlotEditor::StyleSlotEditor(int slot, const QString &caption, QWidget *parent) : QWidget(parent), m_caption(caption)
{
    // Slots are 0-based but widget names are 1-based, so slot 0 builds cb_Type1, grd_TypeSrc1 and
    // so on.
    const QString n = QString::number(slot + 1);
    setObjectName(u"P_Type"_s + n);
    m_kind = new TComboBoxQel(this);
    m_kind->setObjectName(u"cb_Type"_s + n);
    m_values = new DataGrid(u"grd_TypeSrc"_s + n, this);
    m_values->setObjectName(u"TypeSrc"_s + n);
    m_values->setColumns({GridColumn::text(u"코드"_s, u"Q_CODE"_s, 60), GridColumn::text(u"종류명"_s, u"Q_KNAME"_s, 150)});
    m_values->unboundModel();
    // Only the source grid allows several rows to be selected for one add.
    m_values->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_chosen = new DataGrid(u"grd_Type"_s + n, this);
    m_chosen->setObjectName(u"Type"_s + n);
    m_chosen->setColumns({GridColumn::number(u"No"_s, u"NO"_s, 40, {}), GridColumn::text(u"코드"_s, u"Q_CODE"_s, 60),
                          GridColumn::text(u"종류명"_s, u"Q_KNAME"_s, 150)});
    m_chosen->unboundModel();
    auto *add = Ui::button(this, qPrintable(u"btn_TypeAdd"_s + n), u">"_s);
    auto *remove = Ui::button(this, qPrintable(u"btn_TypeDel"_s + n), u"<"_s);
    for (QPushButton *b : {add, remove})
        b->setFixedWidth(36);

    auto *top = new QHBoxLayout;
    auto *label = new QLabel(u"종류명"_s, this);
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

    // m_loading silences this handler while code fills or sets the combo, so only a user's choice
    // resets the slot.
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
    // Index 0 is chosen with the handler silenced, so the slot is reset here directly rather than
    // through kindChosen.
    m_kind->setCurrentIndex(0);
    m_loading = false;
    m_slot = {};
    showValues({});
    showChosen();
}

void StyleSlotEditor::setSlot(const StyleSlot &slot)
{
    m_loading = true;
    // Setting the kind from a loaded product must not clear its chosen values.
    m_kind->SetItemKey(slot.kind);
    m_loading = false;
    m_slot = slot;
    // A failing query is reported under the dialog's caption, and the chosen grid is still drawn
    // from the loaded slot.
    runGuarded(m_caption, [&] { showValues(kindValues(Db::main(), slot.kind)); });
    showChosen();
}

void StyleSlotEditor::kindChosen()
{
    // A new kind starts with no values chosen.
    m_slot = {};
    // The kind is read after m_slot was reset, so values chosen under the old kind are gone.
    m_slot.kind = m_kind->GetItemKey();
    runGuarded(m_caption, [&] { showValues(kindValues(Db::main(), m_slot.kind)); });
    showChosen();
}

void StyleSlotEditor::showValues(const QList<StyleValue> &values)
{
    // The grid is cleared before it is refilled, so an empty list leaves it empty.
    m_values->unboundModel()->removeRows(0, m_values->unboundModel()->rowCount());
    for (const StyleValue &v : values)
        m_values->addRow({v.code, v.name});
}

void StyleSlotEditor::showChosen()
{
    m_chosen->unboundModel()->removeRows(0, m_chosen->unboundModel()->rowCount());
    // No is the display position 1, 2, ... in the slot's order, recomputed on every redraw.
    int no = 0;
    for (const StyleValue &v : std::as_const(m_slot.values))
        m_chosen->addRow({++no, v.code, v.name});
}

void StyleSlotEditor::addSelected()
{
    QList<StyleValue> picked;
    QList<int> rows;
    // Selected rows come first. With none selected, only the current row is used, and with no
    // current row nothing is picked.
    for (const QModelIndex &i : m_values->view()->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty() && m_values->currentRow() >= 0)
        rows << m_values->currentRow();
    // Sorting adds the values in grid order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        picked << StyleValue{m_values->value(r, u"Q_CODE"_s).toString(), m_values->value(r, u"Q_KNAME"_s).toString()};
    m_slot.add(picked);
    showChosen();
}

void StyleSlotEditor::removeFocused()
{
    const int r = m_chosen->currentRow();
    // The row index must be within m_slot.values because the chosen grid is drawn from it row for
    // row.
    if (r < 0 || r >= m_slot.values.size())
        return;
    m_slot.values.removeAt(r);
    showChosen();
    // The cursor stays at the same index or moves to the new last row. With nothing left, this
    // asks for row −1.
    m_chosen->setCurrentRow(qMin(r, int(m_slot.values.size()) - 1));
}

// ---- product dialog --------------------------------------------------------

ProductDialog::ProductDialog(QWidget *parent) : EditDialog(u"FRMGOOD01A"_s, u"상품등록"_s, parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(u"L_Title"_s);
    setTitleLabel(title);
    m_form = new Form(this, ProductLogic::fields(), messageCaption());
    using FF = FormField;
    // The status radios store Y or N.
    const QList<FF::Choice> yesNo = {{u"rb_StatusY"_s, u"예"_s, u"Y"_s}, {u"rb_StatusN"_s, u"아니요"_s, u"N"_s}};
    m_form->add({
        FF::readOnly(u"G_PCODE"_s, u"edt_Code"_s),
        FF::text(u"G_NAME"_s, u"edt_Name"_s),
        FF::text(u"G_KEY"_s, u"edt_Key"_s),
        FF::radio(u"G_STATUS"_s, yesNo),
        FF::number(u"G_PRICE1"_s, u"edt_Price1"_s),
        FF::number(u"G_PRICE2"_s, u"edt_Price2"_s),
        FF::number(u"G_PRICE3"_s, u"edt_Price3"_s),
        FF::number(u"G_PRICE4"_s, u"edt_Price4"_s),
        FF::number(u"G_PRICE5"_s, u"edt_Price5"_s),
        FF::check(u"G_VATYN"_s, u"chk_Vat"_s, u"부가세포함"_s),
        FF::number(u"G_PV"_s, u"edt_PV"_s),
        FF::number(u"G_BV"_s, u"edt_BV"_s),
        FF::number(u"G_MINQTY"_s, u"edt_MinQty"_s),
        FF::combo(u"G_ACCCHECK"_s, QString(), u"cb_AccCheck"_s,
                  [] { return CodeList::fixed({u"1.직접"_s, u"2.택배"_s, u"3.본사"_s}, {u"1"_s, u"2"_s, u"3"_s}); }),
        FF::text(u"G_SPCODE"_s, u"edt_SpCode"_s),
        FF::text(u"G_MAKER"_s, u"edt_Maker"_s),
        FF::combo(u"G_COM"_s, u"G_COM_NAME"_s, u"cb_Com"_s, [] { return ProductLogic::suppliers(Db::main()); }).typed(),
        FF::text(u"G_VOLUME"_s, u"edt_Volume"_s),
        FF::text(u"G_ORIGIN"_s, u"edt_Origin"_s),
        FF::date(u"G_SDATE"_s, u"edt_SDate"_s),
        FF::date(u"G_EDATE"_s, u"edt_EDate"_s),
        FF::combo(u"G_UNIT"_s, QString(), u"cb_Unit"_s, [] { return CodeLists::group(u"72"_s); }),
        FF::radio(u"G_SETYN"_s, {{u"rb_SetY"_s, u"예"_s, u"Y"_s}, {u"rb_SetN"_s, u"아니요"_s, u"N"_s}}),
        FF::combo(u"G_DELICHECK"_s, QString(), u"cb_DeliCheck"_s, [] { return CodeLists::group(u"31"_s); }),
        FF::text(u"G_EXTCODE"_s, u"edt_ExtCode"_s),
        FF::radio(u"G_CHULGODIV"_s, {{u"rb_ChulgoY"_s, u"예"_s, u"Y"_s}, {u"rb_ChulgoN"_s, u"아니요"_s, QString()}}),
        FF::readOnly(u"CATE1"_s, u"edt_Cate1"_s),
        FF::readOnly(u"CATE2"_s, u"edt_Cate2"_s),
        FF::readOnly(u"CATE3"_s, u"edt_Cate3"_s),
        FF::text(u"G_NAME2"_s, u"edt_Name2"_s),
        FF::text(u"G_JEGOCODE"_s, u"edt_JegoCode"_s),
        FF::readOnly(u"JEGO_NAME"_s, u"edt_JegoName"_s),
        FF::check(u"G_VIEW"_s, u"chk_View"_s, u"상품보여주기"_s, QString()).labelled(u"센터장보기"_s),
    });
    // The category's code sits behind its names.
    m_form->add(FF::readOnly(u"G_CATE"_s, u"edt_Cate"_s));
    // G_CATE holds the chosen category code and stays hidden; only the three names CATE1 to CATE3
    // are shown.
    m_form->widgetOf(u"G_CATE"_s)->hide();
    auto *findCate = Ui::button(this, "btn_FindCate", u"분류 찾기"_s);
    auto *findJego = Ui::button(this, "btn_FindJego", u"찾기"_s);
    m_form->attach(u"CATE3"_s, findCate);
    m_form->attach(u"G_JEGOCODE"_s, findJego);
    // JEGO_NAME and G_BV are attached to partner fields rather than given rows, so the rows below
    // list only those partners.
    m_form->attach(u"G_JEGOCODE"_s, m_form->widgetOf(u"JEGO_NAME"_s));
    m_form->attach(u"G_PV"_s, m_form->widgetOf(u"G_BV"_s));
    m_form->row({u"G_PCODE"_s, u"G_SDATE"_s})
        .row({u"G_NAME"_s, u"G_EDATE"_s})
        .row({u"G_KEY"_s, u"G_UNIT"_s})
        .row({u"G_STATUS"_s, u"G_SETYN"_s})
        .row({u"G_PRICE1"_s, u"G_DELICHECK"_s})
        .row({u"G_PRICE2"_s, u"G_EXTCODE"_s})
        .row({u"G_PRICE3"_s, u"G_CHULGODIV"_s})
        .row({u"G_PRICE4"_s, u"CATE1"_s})
        .row({u"G_PRICE5"_s, u"CATE2"_s})
        .row({u"G_VATYN"_s, u"CATE3"_s})
        .row({u"G_PV"_s, u"G_NAME2"_s})
        .row({u"G_MINQTY"_s, u"G_JEGOCODE"_s})
        .row({u"G_ACCCHECK"_s, u"G_VIEW"_s})
        .row({u"G_SPCODE"_s, u"G_MAKER"_s})
        .row({u"G_COM"_s, u"G_VOLUME"_s})
        .row({u"G_ORIGIN"_s});
    // One label covers the PV and BV pair. The VAT check box carries its own text, so its label is
    // blanked.
    m_form->labelOf(u"G_PV"_s)->setText(u"P V / B V"_s);
    m_form->labelOf(u"G_VATYN"_s)->setText(QString());

    // Set composition.
    m_set = new DataGrid(u"grd_Set"_s, this);
    m_set->setObjectName(u"Set"_s);
    QList<GridColumn> cols{
        GridColumn::number(u"No"_s, u"S_SN"_s, 40, {}),
        GridColumn::text(u"상품코드"_s, u"S_GOOD"_s, 80).footerText(u"합계"_s),
        GridColumn::text(u"상품명"_s, u"G_NAME"_s, 200).footerCount(u"#,##0"_s),
        GridColumn::number(u"수량"_s, u"S_QTY"_s, 60).footerSum(),
        GridColumn::number(u"소비자가"_s, u"S_PRICE1"_s, 90).footerSum(),
        GridColumn::number(u"PV"_s, u"S_PV"_s, 70).footerSum(),
        GridColumn::number(u"BV"_s, u"S_BV"_s, 70).footerSum(),
    };
    // The other four price tiers, and the two style codes with their names, travel hidden in each
    // row so that parts() and fillPart() can read and write them.
    for (int t = 2; t <= 5; ++t)
        cols << GridColumn::number(QString(), u"S_PRICE"_s + QString::number(t)).hidden();
    for (const char *f : {"S_TYPE1", "S_TYPE1_NAME", "S_TYPE2", "S_TYPE2_NAME"})
        cols << GridColumn::text(QString(), QString::fromUtf8(f)).hidden();
    // Only the code, quantity, consumer price, PV and BV can be edited. The name and the hidden
    // columns are filled by the product look-up.
    for (GridColumn &c : cols)
        c.editable = c.field == u"S_GOOD"_s || c.field == u"S_QTY"_s || c.field == u"S_PRICE1"_s || c.field == u"S_PV"_s || c.field == u"S_BV"_s;
    m_set->setColumns(cols);
    m_set->unboundModel();
    m_set->setEditable(true);
    m_set->setClearOnEdit(true);
    // Quantity, consumer price and PV are checked as typed, and a non-empty return refuses the
    // value. BV and the code are not checked here.
    m_set->setCellCheck(messageCaption(), [](int, const QString &field, const QString &, QVariant &value) -> QString {
        if (field == u"S_QTY"_s)
            return partQuantityRefusal(value.toDouble());
        if (field == u"S_PRICE1"_s || field == u"S_PV"_s)
            return partAmountRefusal(value.toDouble());
        return {};
    });
    // A committed code runs the part look-up, and every commit refreshes the footer totals.
    connect(m_set, &DataGrid::cellCommitted, this, [this](int row, const QString &field) {
        if (field == u"S_GOOD"_s)
            partCodeTyped(row);
        m_set->refreshFooter();
    });
    // The view's key presses go through eventFilter, where F1 and Space on the code column open
    // the search.
    m_set->view()->installEventFilter(this);
    auto *addPartButton = Ui::button(this, "btn_AddPart", u"단품추가"_s);
    auto *removePartButton = Ui::button(this, "btn_DelPart", u"단품삭제"_s);
    connect(addPartButton, &QPushButton::clicked, this, &ProductDialog::addPart);
    connect(removePartButton, &QPushButton::clicked, this, &ProductDialog::removePart);
    auto *setPage = new QWidget(this);
    setPage->setObjectName(u"tab_Set"_s);
    auto *setButtons = new QHBoxLayout;
    setButtons->addWidget(addPartButton);
    setButtons->addWidget(removePartButton);
    setButtons->addStretch();
    auto *setLay = new QVBoxLayout(setPage);
    setLay->addLayout(setButtons);
    setLay->addWidget(m_set, 1);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"tab_Pages"_s);
    m_tabs->addTab(setPage, u"세트구성"_s);
    // Tab 0 is the set and tabs 1 and 2 are the style slots. validate relies on this order when it
    // focuses G_TYPE1 or G_TYPE2.
    for (int slot = 0; slot < 2; ++slot) {
        m_styles[slot] = new StyleSlotEditor(slot, messageCaption(), this);
        m_tabs->addTab(m_styles[slot], slot == 0 ? u"종류1설정"_s : u"종류2설정"_s);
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
    resize(860, 680);

    // Field behaviour.
    connect(findCate, &QPushButton::clicked, this, &ProductDialog::findCategory);
    connect(findJego, &QPushButton::clicked, this, [this] { findStockProduct(false); });
    auto *jego = m_form->control<QLineEdit>(u"G_JEGOCODE"_s);
    connect(jego, &QLineEdit::textEdited, this, [this] { m_form->setValue(u"JEGO_NAME"_s, QString()); });
    // NextPos opens the look-up without the typed text, while Return searches with what is typed.
    FieldNav::NextPos(jego, [this] { findStockProduct(false); });
    FieldNav::NextReturn(jego, [this] { findStockProduct(true); });
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    FieldNav::NextReturn(m_form->widgetOf(u"G_ORIGIN"_s), [save] { save->setFocus(); });
    // Return advances from each of these fields. G_ORIGIN's Return goes to save instead.
    for (const char *c : {"G_NAME", "G_KEY", "G_PRICE1", "G_PRICE2", "G_PRICE3", "G_PRICE4", "G_PRICE5", "G_PV", "G_BV", "G_MINQTY",
                          "G_SPCODE", "G_MAKER", "G_VOLUME", "G_SDATE", "G_EDATE", "G_EXTCODE", "G_NAME2"})
        FieldNav::NextReturn(m_form->widgetOf(QString::fromUtf8(c)));
    // The set flag is refused for other units as soon as it is clicked.
    for (const char *b : {"rb_SetY", "rb_SetN", "rb_ChulgoY", "rb_ChulgoN"})
        connect(findChild<QRadioButton *>(QString::fromUtf8(b)), &QRadioButton::clicked, this, &ProductDialog::setFlagClicked);
}

void ProductDialog::fillChoices()
{
    // This refills the form's lists and both slots' kinds from the database, so each clear shows
    // the current kinds.
    m_form->fill();
    const CodeList kinds = styleKinds(Db::main());
    for (StyleSlotEditor *e : m_styles)
        e->fillKinds(kinds);
}

void ProductDialog::clearInputs()
{
    // A database failure while filling is reported, and clearing continues.
    runGuarded(messageCaption(), [this] { fillChoices(); });
    EditDialog::clearInputs();
    // a new product's own starting values; the lists keep their first item
    const Record start = blank();
    // Each blank value is written into its field as text.
    for (auto it = start.cbegin(); it != start.cend(); ++it)
        m_form->setValue(it.key(), it.value().toString());
    showParts({});
    for (StyleSlotEditor *e : m_styles)
        e->clear();
    // Each clear returns to the set tab and forgets the proposed keyword.
    m_tabs->setCurrentIndex(0);
    m_audit1->clear();
    m_audit2->clear();
    m_proposedKey.clear();
}

QString ProductDialog::proposeKey()
{
    QString code;
    // Each value is fetched under its own guard. A failed code query leaves the code empty, and
    // the keyword is still proposed.
    runGuarded(messageCaption(), [&] { code = nextCode(Db::main()); });
    m_form->setValue(u"G_PCODE"_s, code);
    // The proposed keyword is kept so validate can send it with the header as KEY_PROPOSED.
    runGuarded(messageCaption(), [&] { m_proposedKey = nextKeyword(Db::main()); });
    m_form->setValue(u"G_KEY"_s, m_proposedKey);
    m_form->focus(u"G_NAME"_s);
    return code;
}

bool ProductDialog::loadRecord(const QString &key)
{
    const Product p = load(Db::main(), key);
    // An empty header means no product has this key.
    if (p.header.isEmpty())
        return false;
    m_form->load(p.header);
    showParts(p.parts);
    // setSlot shows each slot's kind and chosen values without resetting them.
    for (int slot = 0; slot < 2; ++slot)
        m_styles[slot]->setSlot(p.styles[slot]);
    m_audit1->setText(text(p.header, u"AUDIT1"_s));
    m_audit2->setText(text(p.header, u"AUDIT2"_s));
    m_form->focus(u"G_NAME"_s);
    return true;
}

bool ProductDialog::validate()
{
    // An open cell edit is committed first, and the save stops if its value is refused.
    if (!m_set->commitEdit())
        return false;
    m_product.header = m_form->collect();
    m_product.header.insert(u"KEY_PROPOSED"_s, m_proposedKey);
    m_product.parts = parts();
    for (int slot = 0; slot < 2; ++slot)
        m_product.styles[slot] = m_styles[slot]->slot();
    // The callback sends a refused column to where it lives: PARTS to the set grid, G_TYPE1 and
    // G_TYPE2 to tabs 1 and 2, G_SETYN to the Yes radio, and anything else to its form field.
    return runChecks(check(Db::main(), m_product, dialogMode()), [this](const QString &column) {
        if (column == u"PARTS"_s) {
            m_tabs->setCurrentIndex(0);
            m_set->setFocus();
        } else if (column == u"G_TYPE1"_s || column == u"G_TYPE2"_s) {
            m_tabs->setCurrentIndex(column == u"G_TYPE1"_s ? 1 : 2);
        } else if (column == u"G_SETYN"_s) {
            findChild<QRadioButton *>(u"rb_SetY"_s)->setFocus();
        } else {
            m_form->focus(column);
        }
    });
}

void ProductDialog::writeRecord(Connection &c)
{
    // This saves the m_product gathered by validate, with the user number. The returned code
    // replaces G_PCODE so afterSaved can set it as the key.
    const QString code = ProductLogic::save(c, m_product, dialogMode(), AppContext().UserNo);
    m_product.header.insert(u"G_PCODE"_s, code);
}

void ProductDialog::afterSaved()
{
    setKey(text(m_product.header, u"G_PCODE"_s));
    m_savedName = text(m_product.header, u"G_NAME"_s);
}

void ProductDialog::setFlagClicked()
{
    // The whole form is read after each click on the four radios. The code only shows the message;
    // the radio stays as clicked.
    const Record r = m_form->collect();
    if (const QString m = setFlagRefusal(r); !m.isEmpty())
        MsgBox::info(m, messageCaption());
}

void ProductDialog::findCategory()
{
    runGuarded(messageCaption(), [this] {
        // An empty code means cancelled, and the fields stay as they were.
        const QString code = Lookup::FindCategory(QString());
        if (code.isEmpty())
            return;
        m_form->setValue(u"G_CATE"_s, code);
        // The category's major, middle and minor names fill the three read-only fields.
        const CategoryNames::Path path = CategoryNames::of(Db::main(), code);
        m_form->setValue(u"CATE1"_s, path.major);
        m_form->setValue(u"CATE2"_s, path.middle);
        m_form->setValue(u"CATE3"_s, path.minor);
        m_form->focus(u"G_SPCODE"_s);
    });
}

void ProductDialog::findStockProduct(bool typed)
{
    runGuarded(messageCaption(), [&] {
        // Return searches with the typed code. The button and NextPos start from empty text.
        const QString text = typed ? m_form->control<QLineEdit>(u"G_JEGOCODE"_s)->text() : QString();
        const QString code = Lookup::FindProduct(kSale, QString(), text);
        if (code.isEmpty())
            return;
        m_form->setValue(u"G_JEGOCODE"_s, code);
        // The name is read from slot 2 of the shared Lookup list.
        m_form->setValue(u"JEGO_NAME"_s, AppContext().Lookup[2]);
        // After a pick, focus moves past the stock code.
        focusNextChild();
    });
}

// ---- set composition -------------------------------------------------------

QList<SetPart> ProductDialog::parts() const
{
    // Every grid row becomes a part, a blank trailing row included. Codes are trimmed, and blank
    // cells convert to 0.
    QList<SetPart> out;
    for (int r = 0; r < m_set->rowCount(); ++r) {
        SetPart p;
        p.code = m_set->value(r, u"S_GOOD"_s).toString().trimmed();
        p.name = m_set->value(r, u"G_NAME"_s).toString();
        p.qty = m_set->value(r, u"S_QTY"_s).toDouble();
        // S_PRICE1 to S_PRICE5 go to price[0] to price[4].
        for (int t = 0; t < 5; ++t)
            p.price[t] = m_set->value(r, u"S_PRICE"_s + QString::number(t + 1)).toDouble();
        p.pv = m_set->value(r, u"S_PV"_s).toDouble();
        p.bv = m_set->value(r, u"S_BV"_s).toDouble();
        out << p;
    }
    return out;
}

void ProductDialog::showParts(const QList<SetPart> &list)
{
    m_set->unboundModel()->removeRows(0, m_set->unboundModel()->rowCount());
    for (const SetPart &p : list)
        fillPart(appendBlankPart(), p);
    // An empty list still leaves one blank row to type into.
    if (list.isEmpty())
        appendBlankPart();
    m_set->refreshFooter();
}

int ProductDialog::appendBlankPart()
{
    const int row = m_set->addRow({});
    // Each new row is numbered one past the row above, so after 1, 2, 3 the next is 4. Removing a
    // row does not renumber the rest.
    const int previous = row > 0 ? m_set->value(row - 1, u"S_SN"_s).toInt() : 0;
    m_set->setValue(row, u"S_SN"_s, previous + 1);
    return row;
}

void ProductDialog::fillPart(int row, const SetPart &p)
{
    m_set->setValue(row, u"S_GOOD"_s, p.code);
    m_set->setValue(row, u"G_NAME"_s, p.name);
    m_set->setValue(row, u"S_QTY"_s, p.qty);
    for (int t = 0; t < 5; ++t)
        m_set->setValue(row, u"S_PRICE"_s + QString::number(t + 1), p.price[t]);
    m_set->setValue(row, u"S_PV"_s, p.pv);
    m_set->setValue(row, u"S_BV"_s, p.bv);
    // The style columns are always reset to empty, so a part never carries styles.
    for (const char *f : {"S_TYPE1", "S_TYPE1_NAME", "S_TYPE2", "S_TYPE2_NAME"})
        m_set->setValue(row, QString::fromUtf8(f), QString());
}

void ProductDialog::clearPart(int row) { fillPart(row, SetPart{}); }

void ProductDialog::searchPart(int row, const QString &text)
{
    runGuarded(messageCaption(), [&] {
        // This look-up passes "N" as its second argument, while the stock-code search passes an
        // empty string.
        const QString code = Lookup::FindProduct(kSale, u"N"_s, text);
        if (code.isEmpty()) {
            // A cancelled search clears the row only when a code was typed, so an unmatched typed
            // code does not stay. A search opened by button or key leaves the row as it was.
            if (!text.isEmpty())
                clearPart(row);
            return;
        }
        fillPart(row, partOf(Db::main(), code));
        // A row without a number gets one past the row above, or 1 for the first row.
        if (m_set->value(row, u"S_SN"_s).toString().isEmpty())
            m_set->setValue(row, u"S_SN"_s, row > 0 ? m_set->value(row - 1, u"S_SN"_s).toInt() + 1 : 1);
        m_set->refreshFooter();
        // on to the quantity
        m_set->setCurrentCell(row, u"S_QTY"_s);
        m_set->view()->setFocus();
    });
}

void ProductDialog::partCodeTyped(int row)
{
    const QString typed = m_set->value(row, u"S_GOOD"_s).toString().trimmed();
    // Blanking the code empties the whole row.
    if (typed.isEmpty()) {
        clearPart(row);
        return;
    }
    searchPart(row, typed);
}

void ProductDialog::addPart()
{
    int row = m_set->currentRow();
    // no row focused (a cleared grid): the first empty row takes the part
    for (int r = 0; row < 0 && r < m_set->rowCount(); ++r)
        if (m_set->value(r, u"S_GOOD"_s).toString().isEmpty())
            row = r;
    // A current row that already has a code is never overwritten. For example, with three rows and
    // row 1 filled and focused, a new row 3 is appended.
    if (row < 0 || !m_set->value(row, u"S_GOOD"_s).toString().isEmpty())
        row = appendBlankPart();
    m_set->setCurrentRow(row);
    // The look-up opens with no text, and cancelling leaves the blank row in place.
    searchPart(row, QString());
    // chosen or not, the footer tells the rows as they are
    m_set->refreshFooter();
}

void ProductDialog::removePart()
{
    const int row = m_set->currentRow();
    // A row with no code cannot be removed.
    if (row < 0 || m_set->value(row, u"S_GOOD"_s).toString().isEmpty())
        return;
    m_set->unboundModel()->removeRow(row);
    // The grid never ends empty; a blank row is added back.
    if (m_set->rowCount() == 0)
        appendBlankPart();
    // Focus stays at the same index or moves to the new last row.
    m_set->setCurrentRow(qMin(row, m_set->rowCount() - 1));
    m_set->refreshFooter();
}

bool ProductDialog::eventFilter(QObject *o, QEvent *e)
{
    // F1 or Space on a product code opens the product search.
    if (o == m_set->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        const bool onCode = m_set->currentField() == u"S_GOOD"_s;
        // This acts only when the code cell is not being edited, so Space can still be typed in
        // the editor. The key is then consumed.
        if (onCode && (key == Qt::Key_F1 || key == Qt::Key_Space) && !m_set->editing()) {
            searchPart(m_set->currentRow(), QString());
            return true;
        }
    }
    // All other events continue to the base filter.
    return EditDialog::eventFilter(o, e);
}
