#include "delivery/waybills.h"

#include "delivery/waybillimportdialog.h"

#include "core/helpers.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"

#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

// ---- 송장번호 of one line ---------------------------------------------------

WaybillDialog::WaybillDialog(QWidget *parent)
    : EditDialog(s("FRMTRAN01A"), s("송장등록"), parent), m_line(Ui::named(new QLineEdit(this), "edt_Code")),
      m_carrier(Ui::named(new TComboBoxQel(this), "cb_Carrier")), m_grid(new DataGrid(s("TV_Numbers"), this))
{
    m_line->setReadOnly(true);
    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(s("출고No"), this), 0, 0);
    fields->addWidget(m_line, 0, 1);
    fields->addWidget(new QLabel(s("택배사"), this), 1, 0);
    fields->addWidget(m_carrier, 1, 1);
    m_grid->setColumns({[] {
        GridColumn c = GridColumn::text(s("송장번호"), s("T_DELINO"), 260);
        c.editable = true;
        return c;
    }()});
    m_grid->unboundModel();
    m_grid->setEditable(true);
    m_grid->view()->installEventFilter(this);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(fields);
    lay->addWidget(m_grid, 1);
    lay->addLayout(standardButtons());
    resize(380, 420);
}

void WaybillDialog::clearInputs()
{
    m_line->clear();
    m_carrier->clear();
    m_grid->unboundModel()->removeRows(0, m_grid->unboundModel()->rowCount());
    m_loaded = {};
}

bool WaybillDialog::loadRecord(const QString &key)
{
    m_loaded = WaybillLogic::load(Db::main(), key);
    m_line->setText(key);
    // the stored carrier stays offered even when it is no longer in use
    const CodeList carriers = WaybillLogic::carriers(Db::main(), m_loaded.carrier);
    m_carrier->setItems(carriers.items, carriers.keys);
    if (!m_loaded.carrier.isEmpty())
        m_carrier->SetItemKey(m_loaded.carrier);
    else if (m_carrier->count() > 0)
        m_carrier->setCurrentIndex(0);
    for (const QString &n : m_loaded.numbers)
        m_grid->addRow({n});
    if (m_loaded.numbers.isEmpty())
        m_grid->addRow({QString()});
    m_grid->setCurrentCell(0, s("T_DELINO"));
    return true;
}

QStringList WaybillDialog::typed() const
{
    QStringList out;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        out << m_grid->value(r, s("T_DELINO")).toString();
    return out;
}

bool WaybillDialog::validate()
{
    m_grid->commitEdit();
    const WaybillLogic::Refusal r = WaybillLogic::check(m_line->text(), m_carrier->GetItemKey(), typed());
    if (r.text.isEmpty())
        return true;
    MsgBox::info(r.text, messageCaption());
    if (r.field == QLatin1String("T_CODE"))
        m_carrier->setFocus();
    else if (r.field == QLatin1String("NUMBERS")) {
        m_grid->view()->setFocus();
        if (r.row >= 0)
            m_grid->setCurrentCell(r.row, s("T_DELINO"));
    }
    return false;
}

void WaybillDialog::writeRecord(Connection &c) { WaybillLogic::save(c, m_line->text(), m_carrier->GetItemKey(), typed(), m_loaded); }

bool WaybillDialog::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_grid->view() && e->type() == QEvent::KeyPress && !m_grid->editing()
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Down && m_grid->currentRow() == m_grid->rowCount() - 1) {
        // below the last box: another box
        m_grid->addRow({QString()});
        m_grid->setCurrentCell(m_grid->rowCount() - 1, s("T_DELINO"));
        return true;
    }
    return EditDialog::eventFilter(o, e);
}

// ---- the screens ------------------------------------------------------------

WaybillScreen::WaybillScreen(Kind kind, QWidget *parent)
    : ListScreen(kind == Kind::Entry ? s("FRMTRAN01") : s("FRMTRAN02"), kind == Kind::Entry ? s("송장등록") : s("택배이력조회"), {}, parent),
      m_kind(kind)
{
    const bool entry = kind == Kind::Entry;
    setCriteria({CriteriaField::text(s("edt_DNAME"), s("회원명")), CriteriaField::text(s("edt_DNO"), s("회원No")),
                 CriteriaField::text(s("edt_ACCNAME"), s("고객명")), CriteriaField::text(s("edt_ACCNO"), s("고객No")),
                 CriteriaField::combo(s("cb_Center"), s("출고센터"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
                 CriteriaField::text(s("edt_ONO"), s("출고번호")), CriteriaField::text(s("edt_RADDR"), s("배송지")),
                 CriteriaField::text(s("edt_RNAME"), s("수취인")),
                 CriteriaField::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("출고일자")).emptyIsToday(),
                 CriteriaField::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({"등록순", "회원순"}, {"1", "2"}); })});
    commands({Command::Search});
    if (entry) {
        addCommand("btn_Enter", s("등록(F2)"), Qt::Key_F2, Right::New, [this] { enter(); });
        addCommand("btn_Import", s("일괄등록"), 0, Right::New, [this] {
            WaybillImportDialog d(this);
            d.exec();
            if (d.saved())
                reloadDetailsOf(grid());
        });
        addCommand("btn_Delete", s("삭제(F6)"), 0, Right::Delete, [this] { removeBoxes(); });
        addCommand("btn_Track", s("조회(F3)"), Qt::Key_F3, Right::Search, [this] { track(); });
    } else {
        addCommand("btn_Track", s("조회(F3)"), 0, Right::Search, [this] { track(); });
    }
    commands({Command::Excel, Command::Close});
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    const auto text = [](const char *caption, const char *field, int width = 80) { return GridColumn::text(s(caption), s(field), width); };
    const auto num = [](const char *caption, const char *field, int width = 60) { return GridColumn::number(s(caption), s(field), width); };
    grid()->setColumns({text("출고No", "E_ONO", 96).footerText(s("합계")), GridColumn::date(s("출고일"), s("E_DATE"), 80).footerCount(s("#,##0건")),
                        text("전표구분", "E_OUT_NM", 80).centered(), text("센터명", "E_CENTERNM"), text("회원No", "E_DNO", 64),
                        text("회원명", "E_DNAME", 70), text("고객No", "E_ACCNO", 64), text("고객명", "E_ACCNAME", 70), text("수취인", "E_RNAME", 70),
                        text("수취인전화", "E_RTEL", 100), text("수취인핸드폰", "E_RHP", 100), text("우편번호", "E_RPOST", 64),
                        text("배송주소1", "E_RADDR1", 160), text("배송주소2", "E_RADDR2", 120), text("비고", "E_RMK", 120),
                        num("택배비", "E_TBAMT"), num("박스", "E_BOX", 40), num("수량", "E_TQTY", 50), text("배송완료", "E_DELIVERYNM", 56).centered(),
                        GridColumn::date(s("배송일자"), s("E_DELIVERYDATE"), 80)});
    setKeyField(s("E_ONO"));
    m_lines = addDetail(s("TV_Lines"),
                        {num("순번", "E_SERIALNO", 40).footerText(s("합계")), text("전표구분", "E_CHARNM", 60).centered().footerCount(s("#,##0 건")),
                         text("상품명", "E_GNAME_F", 180), num("수량", "E_QTY", 50).footerSum(), text("출고No", "E_ONOSN", 110),
                         num("단가", "E_PRICE", 70), num("금액", "E_AMOUNT", 80).footerSum(), num("PV", "E_PV", 50).footerSum(),
                         num("BV", "E_BV", 50).footerSum(), text("판매번호", "D_ONOSN", 110), text("대체번호", "T_ONOSN", 110),
                         text("반품번호", "F_ONOSN", 110), text("구분", "E_SELLGUBUNNM", 50).centered()},
                        [](const QString &no) { return WaybillLogic::lines(no); });
    QList<GridColumn> boxColumns;
    if (entry)
        boxColumns << text("출고No", "T_ONOSN", 110);
    boxColumns << num("BOX수", "T_BOXSU", 50) << text("택배사코드", "T_CODE", 70) << text("택배사", "T_TECNAME", 90)
               << text("송장No", "T_DELINO", 140) << text("", "T_URL").hidden();
    m_boxes = addDetail(
        s("TV_Boxes"), boxColumns,
        [entry](const QString &no) { return WaybillLogic::boxes(no, entry ? WaybillLogic::BoxOrder::LineAndBox : WaybillLogic::BoxOrder::Box); },
        nullptr, {}, true);
    if (entry)
        connect(m_lines, &DataGrid::doubleClicked, this, [this] { enter(); });
    connect(m_boxes, &DataGrid::doubleClicked, this, [this] { track(); });
    setFirstInput(criteria()->edit(s("edt_DNAME")));
}

void WaybillScreen::fixScope()
{
    ListScreen::fixScope();
    criteria()->setValue(s("edt_SDate1"), QDate::currentDate().addDays(-10).toString(s("yyyy/MM/dd")));
    criteria()->setValue(s("edt_SDate2"), QDate::currentDate().toString(s("yyyy/MM/dd")));
}

Statement WaybillScreen::buildSearch() { return WaybillLogic::documents(criteriaValues(), Db::main().dialect(), UserScope::current()); }

void WaybillScreen::enter()
{
    if (!checkRight(Right::New))
        return;
    const int row = m_lines->currentRow();
    if (row < 0 || m_lines->rowCount() == 0)
        return; // no line focused: nothing opens
    const QString key = m_lines->value(row, s("E_ONOSN")).toString().trimmed();
    if (key.isEmpty())
        return;
    WaybillDialog d(this);
    d.setup(DialogMode::Modify, key); // alone: it closes after its save
    d.exec();
    if (d.saved())
        reloadDetailsOf(grid());
}

void WaybillScreen::removeBoxes()
{
    if (!checkRight(Right::Delete))
        return;
    const int row = m_boxes->currentRow();
    if (row < 0 || m_boxes->rowCount() == 0)
        return;
    QString key = m_boxes->value(row, s("T_ONOSN")).toString().trimmed();
    if (key.isEmpty() || !MsgBox::confirm(s("송장번호를 삭제 하시겠습니까?")))
        return;
    const QString failure = WaybillLogic::removeLine(Db::main(), key);
    if (!failure.isEmpty())
        MsgBox::error(failure, caption());
    reloadDetailsOf(grid());
}

void WaybillScreen::track()
{
    if (!checkRight(Right::Search))
        return;
    const int row = m_boxes->currentRow();
    if (row < 0 || m_boxes->rowCount() == 0)
        return;
    QString refusal;
    const QString address = WaybillLogic::trackingAddress(m_boxes->value(row, s("T_URL")).toString(), m_boxes->value(row, s("T_DELINO")).toString(),
                                                          m_boxes->value(row, s("T_TECNAME")).toString().trimmed(), &refusal);
    if (!refusal.isEmpty()) {
        MsgBox::info(refusal, caption());
        return;
    }
    if (address.isEmpty())
        return;
    if (!Helpers::ShellOpen(address))
        MsgBox::info(s("실행 파일이 없습니다."), caption());
}
