/*
 * Holds the dialog that re-enters one release line's waybill numbers and the list screen that
 * hosts it in two kinds. WaybillScreen searches documents through WaybillLogic::documents and
 * fills two detail grids, lines and boxes, from the statements WaybillLogic builds for a document
 * number. In the entry kind, enter() opens WaybillDialog on the focused line. The dialog keeps the
 * boxes it loaded in m_loaded, checks the typed numbers with WaybillLogic::check and hands the
 * loaded boxes back to WaybillLogic::save, so a line saved meanwhile elsewhere is refused. After a
 * save, an import or a delete, the screen reloads the details of its document grid; track() opens
 * a box's carrier page.
 */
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

using namespace Qt::StringLiterals;

// ---- 송장번호 of one line ---------------------------------------------------

WaybillDialog::WaybillDialog(QWidget *parent)
    : EditDialog(u"FRMTRAN01A"_s, u"송장등록"_s, parent), m_line(Ui::named(new QLineEdit(this), "edt_Code")),
      m_carrier(Ui::named(new TComboBoxQel(this), "cb_Carrier")), m_grid(new DataGrid(u"TV_Numbers"_s, this))
{
    // The line key comes from the screen through loadRecord and is shown only; save and check read
    // it back from this field.
    m_line->setReadOnly(true);
    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(u"출고No"_s, this), 0, 0);
    fields->addWidget(m_line, 0, 1);
    fields->addWidget(new QLabel(u"택배사"_s, this), 1, 0);
    fields->addWidget(m_carrier, 1, 1);
    // There is a single editable column, T_DELINO. Its rows live in the grid's unbound model and
    // are added only by loadRecord and by the Down key in eventFilter.
    m_grid->setColumns({[] {
        GridColumn c = GridColumn::text(u"송장번호"_s, u"T_DELINO"_s, 260);
        c.editable = true;
        return c;
    }()});
    m_grid->unboundModel();
    m_grid->setEditable(true);
    // The filter on the view lets eventFilter catch Down on the last row before the view moves the
    // cursor.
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
    // The snapshot is dropped too, so an empty dialog never hands stale boxes to save.
    m_loaded = {};
}

bool WaybillDialog::loadRecord(const QString &key)
{
    // This snapshot is what save compares the stored boxes with. If another workstation changed
    // the line after this load, the save is refused.
    m_loaded = WaybillLogic::load(Db::main(), key);
    m_line->setText(key);
    // the stored carrier stays offered even when it is no longer in use
    const CodeList carriers = WaybillLogic::carriers(Db::main(), m_loaded.carrier);
    m_carrier->setItems(carriers.items, carriers.keys);
    // The stored carrier is chosen when the line has one, and the first carrier offered otherwise.
    // A retired stored carrier is still in the list because it was passed as `keep`.
    if (!m_loaded.carrier.isEmpty())
        m_carrier->SetItemKey(m_loaded.carrier);
    else if (m_carrier->count() > 0)
        m_carrier->setCurrentIndex(0);
    for (const QString &n : m_loaded.numbers)
        m_grid->addRow({n});
    // A line without boxes gets one blank row, so there is a cell to type the first number into.
    if (m_loaded.numbers.isEmpty())
        m_grid->addRow({QString()});
    m_grid->setCurrentCell(0, u"T_DELINO"_s);
    return true;
}

// Every row is returned, empty ones included, in grid order. check decides whether any number is
// given, and save inserts only the non-empty ones.
QStringList WaybillDialog::typed() const
{
    QStringList out;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        out << m_grid->value(r, u"T_DELINO"_s).toString();
    return out;
}

bool WaybillDialog::validate()
{
    // The cell still being edited is committed first so its text is checked and saved. If the
    // commit is refused, the save stops here.
    if (!m_grid->commitEdit())
        return false;
    const WaybillLogic::Refusal r = WaybillLogic::check(m_line->text(), m_carrier->GetItemKey(), typed());
    if (r.text.isEmpty())
        return true;
    MsgBox::info(r.text, messageCaption());
    // Focus goes to the field the refusal names. For example, a too-long number in the third row
    // gives field "NUMBERS" with row 2, so that cell becomes current. T_ONOSN gets no focus
    // because the line key is read-only.
    if (r.field == QLatin1String("T_CODE"))
        m_carrier->setFocus();
    else if (r.field == QLatin1String("NUMBERS")) {
        m_grid->view()->setFocus();
        if (r.row >= 0)
            m_grid->setCurrentCell(r.row, u"T_DELINO"_s);
    }
    return false;
}

// The write runs on the caller's connection, inside its transaction. m_loaded travels along so
// save can refuse when the stored boxes changed.
void WaybillDialog::writeRecord(Connection &c) { WaybillLogic::save(c, m_line->text(), m_carrier->GetItemKey(), typed(), m_loaded); }

bool WaybillDialog::eventFilter(QObject *o, QEvent *e)
{
    // This applies only outside cell editing, when the cursor sits on the last row. Returning true
    // keeps the view from handling the same Down.
    if (o == m_grid->view() && e->type() == QEvent::KeyPress && !m_grid->editing()
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Down && m_grid->currentRow() == m_grid->rowCount() - 1) {
        // below the last box: another box
        m_grid->addRow({QString()});
        m_grid->setCurrentCell(m_grid->rowCount() - 1, u"T_DELINO"_s);
        return true;
    }
    return EditDialog::eventFilter(o, e);
}

// ---- the screens ------------------------------------------------------------

WaybillScreen::WaybillScreen(Kind kind, QWidget *parent)
    : ListScreen(kind == Kind::Entry ? u"FRMTRAN01"_s : u"FRMTRAN02"_s, kind == Kind::Entry ? u"송장등록"_s : u"택배이력조회"_s, {}, parent),
      m_kind(kind)
{
    const bool entry = kind == Kind::Entry;
    setCriteria({CriteriaField::text(u"edt_DNAME"_s, u"회원명"_s), CriteriaField::text(u"edt_DNO"_s, u"회원No"_s),
                 CriteriaField::text(u"edt_ACCNAME"_s, u"고객명"_s), CriteriaField::text(u"edt_ACCNO"_s, u"고객No"_s),
                 CriteriaField::combo(u"cb_Center"_s, u"출고센터"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
                 CriteriaField::text(u"edt_ONO"_s, u"출고번호"_s), CriteriaField::text(u"edt_RADDR"_s, u"배송지"_s),
                 CriteriaField::text(u"edt_RNAME"_s, u"수취인"_s),
                 CriteriaField::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"출고일자"_s).emptyIsToday(),
                 CriteriaField::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({"등록순", "회원순"}, {"1", "2"}); })});
    commands({Command::Search});
    // Only the entry kind gets entering, import and delete. Both kinds bind F3 to tracking.
    if (entry) {
        addCommand("btn_Enter", u"등록(F2)"_s, Qt::Key_F2, Right::New, [this] { enter(); });
        addCommand("btn_Import", u"일괄등록"_s, 0, Right::New, [this] {
            WaybillImportDialog d(this);
            d.exec();
            // The details are reloaded only when the import dialog reports a save.
            if (d.saved())
                reloadDetailsOf(grid());
        });
        addCommand("btn_Delete", u"삭제(F6)"_s, Qt::Key_F6, Right::Delete, [this] { removeBoxes(); });
        addCommand("btn_Track", u"조회(F3)"_s, Qt::Key_F3, Right::Search, [this] { track(); });
    } else {
        addCommand("btn_Track", u"조회(F3)"_s, Qt::Key_F3, Right::Search, [this] { track(); });
    }
    commands({Command::Excel, Command::Close});
    // Enter on the last criterion moves to Search instead of further on.
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    const auto text = [](const char *caption, const char *field, int width = 80) { return GridColumn::text(QString::fromUtf8(caption), QString::fromUtf8(field), width); };
    const auto num = [](const char *caption, const char *field, int width = 60) { return GridColumn::number(QString::fromUtf8(caption), QString::fromUtf8(field), width); };
    grid()->setColumns({text("출고No", "E_ONO", 96).footerText(u"합계"_s), GridColumn::date(u"출고일"_s, u"E_DATE"_s, 80).footerCount(u"#,##0건"_s),
                        text("전표구분", "E_OUT_NM", 80).centered(), text("센터명", "E_CENTERNM"), text("회원No", "E_DNO", 64),
                        text("회원명", "E_DNAME", 70), text("고객No", "E_ACCNO", 64), text("고객명", "E_ACCNAME", 70), text("수취인", "E_RNAME", 70),
                        text("수취인전화", "E_RTEL", 100), text("수취인핸드폰", "E_RHP", 100), text("우편번호", "E_RPOST", 64),
                        text("배송주소1", "E_RADDR1", 160), text("배송주소2", "E_RADDR2", 120), text("비고", "E_RMK", 120),
                        num("택배비", "E_TBAMT"), num("박스", "E_BOX", 40), num("수량", "E_TQTY", 50), text("배송완료", "E_DELIVERYNM", 56).centered(),
                        GridColumn::date(u"배송일자"_s, u"E_DELIVERYDATE"_s, 80)});
    setKeyField(u"E_ONO"_s);
    m_lines = addDetail(u"TV_Lines"_s,
                        {num("순번", "E_SERIALNO", 40).footerText(u"합계"_s), text("전표구분", "E_CHARNM", 60).centered().footerCount(u"#,##0 건"_s),
                         text("상품명", "E_GNAME_F", 180), num("수량", "E_QTY", 50).footerSum(), text("출고No", "E_ONOSN", 110),
                         num("단가", "E_PRICE", 70), num("금액", "E_AMOUNT", 80).footerSum(), num("PV", "E_PVAMT", 50).footerSum(),
                         num("BV", "E_BVAMT", 50).footerSum(), text("판매번호", "D_ONOSN", 110), text("대체번호", "T_ONOSN", 110),
                         text("반품번호", "F_ONOSN", 110), text("구분", "E_SELLGUBUNNM", 50).centered()},
                        [](const QString &no) { return WaybillLogic::lines(no); });
    // In the entry kind the box grid also carries the line key T_ONOSN, which removeBoxes reads.
    // T_URL stays hidden and gives track() the carrier's address.
    QList<GridColumn> boxColumns;
    if (entry)
        boxColumns << text("출고No", "T_ONOSN", 110);
    boxColumns << num("BOX수", "T_BOXSU", 50) << text("택배사코드", "T_CODE", 70) << text("택배사", "T_TECNAME", 90)
               << text("송장No", "T_DELINO", 140) << text("", "T_URL").hidden();
    // 송장등록 lists boxes by line and box, 택배이력조회 by box only.
    m_boxes = addDetail(
        u"TV_Boxes"_s, boxColumns,
        [entry](const QString &no) { return WaybillLogic::boxes(no, entry ? WaybillLogic::BoxOrder::LineAndBox : WaybillLogic::BoxOrder::Box); },
        nullptr, {}, true);
    // Double-clicking a line opens the dialog in the entry kind only. Double-clicking a box tracks
    // it in both kinds.
    if (entry)
        connect(m_lines, &DataGrid::doubleClicked, this, [this] { enter(); });
    connect(m_boxes, &DataGrid::doubleClicked, this, [this] { track(); });
    setFirstInput(criteria()->edit(u"edt_DNAME"_s));
}

void WaybillScreen::fixScope()
{
    ListScreen::fixScope();
    // After the base scope, the dates are set to ten days back through today, in the yyyy/MM/dd
    // form the criteria take.
    criteria()->setValue(u"edt_SDate1"_s, QDate::currentDate().addDays(-10).toString(u"yyyy/MM/dd"_s));
    criteria()->setValue(u"edt_SDate2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
}

Statement WaybillScreen::buildSearch() { return WaybillLogic::documents(criteriaValues(), Db::main().dialect(), UserScope::current()); }

void WaybillScreen::enter()
{
    // Double-clicking a line reaches here without any button, so the right is asked here.
    if (!checkRight(Right::New))
        return;
    const int row = m_lines->currentRow();
    if (row < 0 || m_lines->rowCount() == 0)
        return; // no line focused: nothing opens
    // The dialog opens on the line's E_ONOSN, trimmed. A blank key opens nothing.
    const QString key = m_lines->value(row, u"E_ONOSN"_s).toString().trimmed();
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
    // The key is the box's line, so every box of that line is deleted, not only the focused box.
    // The user confirms first.
    QString key = m_boxes->value(row, u"T_ONOSN"_s).toString().trimmed();
    if (key.isEmpty() || !MsgBox::confirm(u"송장번호를 삭제 하시겠습니까?"_s))
        return;
    const QString failure = WaybillLogic::removeLine(Db::main(), key);
    if (!failure.isEmpty())
        MsgBox::error(failure, caption());
    // The details are reloaded after a failure too, so the grid shows what is actually stored.
    reloadDetailsOf(grid());
}

void WaybillScreen::track()
{
    if (!checkRight(Right::Search))
        return;
    const int row = m_boxes->currentRow();
    if (row < 0 || m_boxes->rowCount() == 0)
        return;
    // A refusal means the carrier's address is not an http(s) address and is shown. An empty
    // address without a refusal means the number or the address is missing, and nothing happens.
    QString refusal;
    const QString address = WaybillLogic::trackingAddress(m_boxes->value(row, u"T_URL"_s).toString(), m_boxes->value(row, u"T_DELINO"_s).toString(),
                                                          m_boxes->value(row, u"T_TECNAME"_s).toString().trimmed(), &refusal);
    if (!refusal.isEmpty()) {
        MsgBox::info(refusal, caption());
        return;
    }
    if (address.isEmpty())
        return;
    // When the address cannot be opened, the user is told so.
    if (!Helpers::ShellOpen(address))
        MsgBox::info(u"실행 파일이 없습니다."_s, caption());
}
