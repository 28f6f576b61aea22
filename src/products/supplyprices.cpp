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

using namespace SupplyPriceLogic;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

// ---- list -----------------------------------------------------------------

SupplyPriceList::SupplyPriceList(QWidget *parent) : ListScreen(s("FRMGOOD05"), s("공급가설정"), listSpec(), parent)
{
    using F = CriteriaField;
    setCriteria({
        F::combo(s("cb_Center"), s("센 터 명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
        F::text(s("edt_Name"), s("상 품 명")).searching(),
        F::text(s("edt_Code"), s("상 품 No")).searching(),
        F::combo(s("cb_Sort"), s("정렬방법"),
                 [] { return CodeList::fixed({s("상품명"), s("상품No"), s("키워드")}, {s("1"), s("2"), s("3")}); }),
    });
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    QList<GridColumn> cols{
        GridColumn::text(s("센터No"), s("P_CENTER"), 60).centered(),
        GridColumn::text(s("센터명"), s("C_NAME"), 100),
        GridColumn::text(s("상품No"), s("P_CODE"), 70).footerText(s("합계")),
        GridColumn::text(s("상품명"), s("G_NAME"), 200).footerCount(),
    };
    for (int t = 1; t <= 5; ++t)
        cols << GridColumn::number(PriceTier::name(t), PriceTier::column(s("P_"), t));
    for (int t = 1; t <= 5; ++t)
        cols << GridColumn::number(QString(), PriceTier::column(s("P_"), t) + s("X")).hidden();
    cols << GridColumn::date(s("시작일"), s("P_DATE1")) << GridColumn::date(s("종료일"), s("P_DATE2"));
    grid()->setColumns(cols);
    setEditor([](QWidget *parent) { return new SupplyPriceDialog(parent); });
    setDeleteQuestion([this](int row) {
        return s("[") + grid()->value(row, s("C_NAME")).toString() + s("] 의 ") + grid()->value(row, s("G_NAME")).toString()
            + s("공급가를 ") + s("삭제하시겠습니까?");
    });
    setDeleting(QString(), {}, [](Connection &c, const QString &key) {
        SupplyPriceLogic::remove(c, key.section(QLatin1Char('\t'), 1), key.section(QLatin1Char('\t'), 0, 0));
    });
}

QString SupplyPriceList::keyOfRow(int row) const
{
    return grid()->value(row, s("P_CENTER")).toString() + QLatin1Char('\t') + grid()->value(row, s("P_CODE")).toString();
}

void SupplyPriceList::fixScope()
{
    ListScreen::fixScope();
    // Centers read the prices head office set for them.
    if (AppContext().centerFixed())
        for (Command c : {Command::New, Command::Modify, Command::Delete})
            button(c)->setEnabled(false);
}

// ---- dialog ---------------------------------------------------------------

SupplyPriceDialog::SupplyPriceDialog(QWidget *parent) : EditDialog(s("FRMGOOD05A"), s("공급가등록"), parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(s("L_Title"));
    setTitleLabel(title);
    m_center = Ui::named(new TEditColor(this), "edt_Center");
    m_center->setMaxLength(10);
    m_centerName = Ui::named(new TEditColor(this), "edt_CenterName");
    m_centerName->setReadOnly(true);
    m_centerName->setMaxLength(20);
    m_find = Ui::button(this, "btn_FindCenter", s("찾기"));
    m_search = Ui::button(this, "btn_Search", s("검색"));
    m_default = Ui::button(this, "btn_Default", s("기본설정"));
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(s("센터No"), this));
    head->addWidget(m_center);
    head->addWidget(m_find);
    head->addSpacing(12);
    head->addWidget(new QLabel(s("센터명"), this));
    head->addWidget(m_centerName, 1);
    head->addSpacing(12);
    head->addWidget(m_search);
    head->addWidget(m_default);

    m_grid = new DataGrid(s("TV"), this);
    m_grid->setObjectName(s("Prices"));
    GridColumn tick = GridColumn::text(QString(), s("SEL_DATA"), 30).centered();
    tick.tick = true;
    tick.editable = true;
    QList<GridColumn> cols{tick, GridColumn::text(s("상품No"), s("G_PCODE"), 70), GridColumn::text(s("상품명"), s("G_NAME"), 200)};
    for (int t = 1; t <= 5; ++t) {
        GridColumn c = GridColumn::number(s("기본") + PriceTier::name(t), PriceTier::column(s("G_"), t), 92);
        if (t < 3)
            c.hidden();
        cols << c;
    }
    for (int t = 1; t <= 5; ++t) {
        GridColumn c = GridColumn::number(PriceTier::name(t), PriceTier::column(s("P_"), t), 88);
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
        const int tier = field.right(1).toInt();
        return field.startsWith(QLatin1String("P_PRICE")) ? priceRefusal(tier, value.toDouble()) : QString();
    });

    QHBoxLayout *buttons = standardButtons();
    for (const char *n : {"btn_Prev", "btn_Next"})
        findChild<QPushButton *>(s(n))->hide();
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
        m_centerName->clear();
        clearPrices();
    });
    FieldNav::NextPos(m_center, [this] { findCenter(true); });
    FieldNav::NextReturn(m_center, [this] { findCenter(true); });
}

QString SupplyPriceDialog::failurePrefix() const { return s("수정 실패"); }
QString SupplyPriceDialog::savedMessage() const { return s("자료가 등록되었습니다."); }

void SupplyPriceDialog::clearPrices()
{
    m_model->setRows({});
    m_grid->setHeaderTicked(false);
}

void SupplyPriceDialog::clearInputs()
{
    EditDialog::clearInputs();
    clearPrices();
    const bool isNew = mode() == 0;
    m_center->setReadOnly(!isNew);
    m_find->setEnabled(isNew);
    m_grid->setEditable(mode() != 2);
    if (QPushButton *save = findChild<QPushButton *>(s("btn_Save")))
        save->setVisible(mode() != 2);
    m_default->setEnabled(mode() != 2);
    m_center->setFocus();
}

bool SupplyPriceDialog::loadRecord(const QString &key)
{
    const QString center = key.section(QLatin1Char('\t'), 0, 0);
    if (!Lookup::LoadCenter(center))
        return false;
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
        const QString code = Lookup::FindCenter(typed ? m_center->text() : QString());
        if (code.isEmpty())
            return;
        m_center->setText(AppContext().Lookup[1]);
        m_centerName->setText(AppContext().Lookup[2]);
        clearPrices();
        m_search->setFocus();
    });
}

bool SupplyPriceDialog::searchPrices()
{
    if (m_center->text().isEmpty() || m_centerName->text().isEmpty()) {
        m_center->setFocus();
        MsgBox::warn(s("센터No를 입력하세요"), messageCaption());
        return false;
    }
    bool ok = false;
    runGuarded(messageCaption(), [&] {
        WaitCursor wait;
        m_grid->setHeaderTicked(false);
        m_model->setRows(load(Db::main(), m_center->text()));
        ok = true;
    });
    return ok;
}

void SupplyPriceDialog::resetToBase() { m_model->resetToBase(); }

bool SupplyPriceDialog::validate()
{
    m_grid->commitEdit();
    if (m_center->text().isEmpty() || m_centerName->text().isEmpty()) {
        if (!m_center->isReadOnly())
            m_center->setFocus();
        MsgBox::info(s("센터No를 입력하세요."), messageCaption());
        return false;
    }
    return true;
}

void SupplyPriceDialog::writeRecord(Connection &c)
{
    m_savedCenter = m_center->text();
    SupplyPriceLogic::save(c, m_savedCenter, m_model->rows());
}

void SupplyPriceDialog::afterSaved()
{
    m_savedName = m_centerName->text();
    if (mode() == 1)
        searchPrices();
    m_center->setFocus();
}
