/*
 * Provides the two screens over the centers' supply prices. SupplyPriceList searches the stored
 * overrides through listSpec(), deletes one at a time, and opens SupplyPriceDialog for new, view
 * and modify. The dialog takes a center by lookup and loads every product's prices into a
 * PriceListModel with searchPrices(). It lets the tick and tiers 3..5 be edited, then hands all
 * rows to SupplyPriceLogic::save(), which keeps only the ticked, deviating ones. A row key is
 * "center<TAB>product", but loadRecord() uses only the center, so opening any row shows that
 * center's whole list.
 */
#include "products/supplyprices.h"

#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/msgbox.h"
#include "products/productrules.h"
#include "products/supplypricelogic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace SupplyPriceLogic;

// ---- list -----------------------------------------------------------------

SupplyPriceList::SupplyPriceList(QWidget *parent) : ListScreen(u"FRMGOOD05"_s, u"공급가설정"_s, listSpec(), parent)
{
    using F = CriteriaField;
    // These keys must equal the criterion keys of listSpec(), which binds each one to its column.
    setCriteria({
        F::combo(u"cb_Center"_s, u"센 터 명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
        F::text(u"edt_Name"_s, u"상 품 명"_s).searching(),
        F::text(u"edt_Code"_s, u"상 품 No"_s).searching(),
        F::combo(u"cb_Sort"_s, u"정렬방법"_s,
                 [] { return CodeList::fixed({u"상품명"_s, u"상품No"_s, u"키워드"_s}, {u"1"_s, u"2"_s, u"3"_s}); }),
    });
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    // Enter on the sort choice moves focus to the Search button.
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    QList<GridColumn> cols{
        GridColumn::text(u"센터No"_s, u"P_CENTER"_s, 60).centered(),
        GridColumn::text(u"센터명"_s, u"C_NAME"_s, 100),
        GridColumn::text(u"상품No"_s, u"P_CODE"_s, 70).footerText(u"합계"_s),
        GridColumn::text(u"상품명"_s, u"G_NAME"_s, 200).footerCount(),
    };
    for (int t = 1; t <= 5; ++t)
        cols << GridColumn::number(PriceTier::name(t), PriceTier::column(u"P_"_s, t));
    // The hidden X columns carry the base tiers stored with each override.
    for (int t = 1; t <= 5; ++t)
        cols << GridColumn::number(QString(), PriceTier::column(u"P_"_s, t) + u"X"_s).hidden();
    cols << GridColumn::date(u"시작일"_s, u"P_DATE1"_s) << GridColumn::date(u"종료일"_s, u"P_DATE2"_s);
    grid()->setColumns(cols);
    setEditor([](QWidget *parent) { return new SupplyPriceDialog(parent); });
    setDeleteQuestion([this](int row) {
        return u"["_s + grid()->value(row, u"C_NAME"_s).toString() + u"] 의 "_s + grid()->value(row, u"G_NAME"_s).toString()
            + u"공급가를 "_s + u"삭제하시겠습니까?"_s;
    });
    setDeleting(QString(), {}, [](Connection &c, const QString &key) {
        // The key holds the center first, but remove() takes the product code first, so "C1\tP9"
        // becomes remove(c, "P9", "C1").
        SupplyPriceLogic::remove(c, key.section(QLatin1Char('\t'), 1), key.section(QLatin1Char('\t'), 0, 0));
    });
}

QString SupplyPriceList::keyOfRow(int row) const
{
    return grid()->value(row, u"P_CENTER"_s).toString() + QLatin1Char('\t') + grid()->value(row, u"P_CODE"_s).toString();
}

void SupplyPriceList::fixScope()
{
    // The base scoping runs first; for a center user, the editing commands are then switched off.
    ListScreen::fixScope();
    // Centers read the prices head office set for them.
    if (AppContext().centerFixed())
        for (Command c : {Command::New, Command::Modify, Command::Delete})
            button(c)->setEnabled(false);
}

// ---- dialog ---------------------------------------------------------------

SupplyPriceDialog::SupplyPriceDialog(QWidget *parent) : EditDialog(u"FRMGOOD05A"_s, u"공급가등록"_s, parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(u"L_Title"_s);
    setTitleLabel(title);
    m_center = Ui::named(new TEditColor(this), "edt_Center");
    m_center->setMaxLength(10);
    m_centerName = Ui::named(new TEditColor(this), "edt_CenterName");
    m_centerName->setReadOnly(true);
    m_centerName->setMaxLength(20);
    m_find = Ui::button(this, "btn_FindCenter", u"찾기"_s);
    m_search = Ui::button(this, "btn_Search", u"검색"_s);
    m_default = Ui::button(this, "btn_Default", u"기본설정"_s);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(u"센터No"_s, this));
    head->addWidget(m_center);
    head->addWidget(m_find);
    head->addSpacing(12);
    head->addWidget(new QLabel(u"센터명"_s, this));
    head->addWidget(m_centerName, 1);
    head->addSpacing(12);
    head->addWidget(m_search);
    head->addWidget(m_default);

    m_grid = new DataGrid(u"TV"_s, this);
    m_grid->setObjectName(u"Prices"_s);
    GridColumn tick = GridColumn::text(QString(), u"SEL_DATA"_s, 30).centered();
    tick.tick = true;
    tick.editable = true;
    QList<GridColumn> cols{tick, GridColumn::text(u"상품No"_s, u"G_PCODE"_s, 70), GridColumn::text(u"상품명"_s, u"G_NAME"_s, 200)};
    for (int t = 1; t <= 5; ++t) {
        GridColumn c = GridColumn::number(u"기본"_s + PriceTier::name(t), PriceTier::column(u"G_"_s, t), 92);
        if (t < 3)
            c.hidden();
        cols << c;
    }
    // Tiers 1 and 2 stay hidden in both groups, and only the center's tiers 3..5 are marked
    // editable, as the model's flags() allows.
    for (int t = 1; t <= 5; ++t) {
        GridColumn c = GridColumn::number(PriceTier::name(t), PriceTier::column(u"P_"_s, t), 88);
        if (t < 3)
            c.hidden();
        c.editable = t >= 3;
        cols << c;
    }
    m_grid->setColumns(cols);
    m_model = new PriceListModel(this);
    m_grid->setTableModel(m_model);
    m_grid->setEditable(true);
    m_grid->setCellCheck(messageCaption(), [](int, const QString &field, const QString &, QVariant &value) -> QString {
        // The tier is the field's last character, so "P_PRICE4" gives 4. Only center price columns
        // are checked, and a negative typed value is refused.
        const int tier = field.right(1).toInt();
        return field.startsWith(QLatin1String("P_PRICE")) ? priceRefusal(tier, value.toDouble()) : QString();
    });

    QHBoxLayout *buttons = standardButtons();
    for (const char *n : {"btn_Prev", "btn_Next"})
        findChild<QPushButton *>(QString::fromUtf8(n))->hide();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(head);
    lay->addWidget(m_grid, 1);
    lay->addLayout(buttons);
    resize(920, 640);

    connect(m_find, &QPushButton::clicked, this, [this] { findCenter(true); });
    connect(m_search, &QPushButton::clicked, this, [this] { searchPrices(); });
    connect(m_default, &QPushButton::clicked, this, &SupplyPriceDialog::resetToBase);
    // Another center's code never keeps this center's name or prices.
    connect(m_center, &QLineEdit::textEdited, this, [this] {
        // textEdited fires only when the user types, so the setText() of a lookup keeps the name
        // it has just set.
        m_centerName->clear();
        clearPrices();
    });
    // Moving on from the code field, or pressing Return in it, looks up the typed code.
    FieldNav::NextPos(m_center, [this] { findCenter(true); });
    FieldNav::NextReturn(m_center, [this] { findCenter(true); });
}

QString SupplyPriceDialog::failurePrefix() const { return u"수정 실패"_s; }
QString SupplyPriceDialog::savedMessage() const { return u"자료가 등록되었습니다."_s; }

void SupplyPriceDialog::clearPrices()
{
    m_model->setRows({});
    m_grid->setHeaderTicked(false);
}

void SupplyPriceDialog::clearInputs()
{
    EditDialog::clearInputs();
    clearPrices();
    const bool isNew = mode() == DialogMode::New;
    // Only a new entry may choose its center; view and modify keep the center of the opened row.
    m_center->setReadOnly(!isNew);
    m_find->setEnabled(isNew);
    m_grid->setEditable(mode() != DialogMode::View);
    if (QPushButton *save = findChild<QPushButton *>(u"btn_Save"_s))
        save->setVisible(mode() != DialogMode::View);
    m_default->setEnabled(mode() != DialogMode::View);
    m_center->setFocus();
}

bool SupplyPriceDialog::loadRecord(const QString &key)
{
    const QString center = key.section(QLatin1Char('\t'), 0, 0);
    if (!Lookup::LoadCenter(center))
        return false;
    // The code and name are read from Lookup[1] and Lookup[2] once LoadCenter() has succeeded.
    m_center->setText(AppContext().Lookup[1]);
    m_centerName->setText(AppContext().Lookup[2]);
    searchPrices();
    m_grid->setFocus();
    return true;
}

void SupplyPriceDialog::findCenter(bool typed)
{
    if (m_center->isReadOnly())
        return;
    runGuarded(messageCaption(), [&] {
        // Without typed text, the lookup opens with no search text. An empty result leaves the
        // fields as they are.
        const QString code = Lookup::FindCenter(typed ? m_center->text() : QString());
        if (code.isEmpty())
            return;
        m_center->setText(AppContext().Lookup[1]);
        m_centerName->setText(AppContext().Lookup[2]);
        // Prices loaded for the previous center are dropped; the user loads the new center's
        // prices with Search.
        clearPrices();
        m_search->setFocus();
    });
}

bool SupplyPriceDialog::searchPrices()
{
    // An empty name means the code was typed but not looked up, since editing the code clears the
    // name.
    if (m_center->text().isEmpty() || m_centerName->text().isEmpty()) {
        m_center->setFocus();
        MsgBox::warn(u"센터No를 입력하세요"_s, messageCaption());
        return false;
    }
    bool ok = false;
    runGuarded(messageCaption(), [&] {
        WaitCursor wait;
        m_grid->setHeaderTicked(false);
        m_model->setRows(load(Db::main(), m_center->text()));
        // ok is set as the last step, so it stays false when loading does not get that far.
        ok = true;
    });
    return ok;
}

void SupplyPriceDialog::resetToBase() { m_model->resetToBase(); }

bool SupplyPriceDialog::validate()
{
    // A cell still being edited is committed first, so its value and its refusal check reach the
    // model before saving. A refused cell stops the save.
    if (!m_grid->commitEdit())
        return false;
    if (m_center->text().isEmpty() || m_centerName->text().isEmpty()) {
        // In view and modify the field is read-only, so focus is not sent there.
        if (!m_center->isReadOnly())
            m_center->setFocus();
        MsgBox::info(u"센터No를 입력하세요."_s, messageCaption());
        return false;
    }
    return true;
}

void SupplyPriceDialog::writeRecord(Connection &c)
{
    m_savedCenter = m_center->text();
    // All rows are passed in, ticked or not; save() itself picks the ticked, deviating ones and
    // replaces the center's stored rows.
    SupplyPriceLogic::save(c, m_savedCenter, m_model->rows());
}

void SupplyPriceDialog::afterSaved()
{
    m_savedName = m_centerName->text();
    // After a modify the list is reloaded, so the ticks show what is now stored; after a new entry
    // the grid stays as entered.
    if (mode() == DialogMode::Modify)
        searchPrices();
    m_center->setFocus();
}
