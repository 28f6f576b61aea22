/*
 * Holds the stock adjustment editor and the list screen that searches adjustment lines. The editor
 * pairs a Form of header fields with a MoveLines grid of product lines. Its overrides clear, load,
 * validate and write a document; collect gathers the header and the lines into one
 * AdjustLogic::Doc, which both the check and the write consume. The list builds its query through
 * AdjustLogic::list, opens the current row's document in the editor, and deletes the ticked lines
 * through AdjustLogic::remove, searching again afterwards.
 */
#include "stock/adjust.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"
#include "stock/movelines.h"

#include <QComboBox>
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

using MoveEdit::Line;

namespace {
// Slash-separated form used by the date fields; callers strip the separators when they need the
// yyyyMMdd form for numbering or storage.
QString today() { return QDate::currentDate().toString(u"yyyy/MM/dd"_s); }
} // namespace

// ---- the editor ------------------------------------------------------------

AdjustDialog::AdjustDialog(QWidget *parent)
    : EditDialog(u"FRMJEGO04A"_s, u"조정"_s, parent), m_form(new Form(this, AdjustLogic::fields(), messageCaption()))
{
    using FF = FormField;
    // Each combo gets its entries from a callback. Kinds and reasons are read from the code table
    // (groups 04 and 08), and the locations list is fixed.
    m_form->add({
        FF::readOnly(u"M_ONO"_s, u"edt_Code"_s),
        FF::date(u"M_DATE"_s, u"edt_Date"_s),
        FF::combo(u"M_CENTER"_s, QString(), u"cb_Center"_s, [] { return CodeLists::centers(); }),
        FF::combo(u"M_GUBUN"_s, QString(), u"cb_Gubun"_s, [] { return AdjustLogic::kinds(Db::main()); }),
        FF::combo(u"M_REASON"_s, QString(), u"cb_Reason"_s, [] { return AdjustLogic::reasons(Db::main(), u""_s); }),
        FF::combo(u"M_VIRTUAL"_s, QString(), u"cb_Virtual"_s, [] { return AdjustLogic::locations(); }),
        FF::text(u"M_RMK"_s, u"edt_Rmk"_s),
    });
    // The header box lays the fields out two per row, with the remark on its own row.
    auto *head = Ui::named(new QGroupBox(u"조정"_s, this), "P_Head");
    auto *hg = new QGridLayout(head);
    m_form->row({u"M_ONO"_s, u"M_DATE"_s}, hg)
        .row({u"M_CENTER"_s, u"M_GUBUN"_s}, hg)
        .row({u"M_REASON"_s, u"M_VIRTUAL"_s}, hg)
        .row({u"M_RMK"_s}, hg);
    // the center edition: the own center
    m_form->widgetOf(u"M_CENTER"_s)->setEnabled(false);

    // The state column is drawn as a tick box rather than as text.
    GridColumn bad = GridColumn::text(u"상태"_s, u"BAD"_s, 44).centered();
    bad.tick = true;
    QList<GridColumn> cols{GridColumn::number(u"No"_s, u"SERIALNO"_s, 36, u"#,##0"_s),
                           GridColumn::text(u"상품코드"_s, u"GCODE"_s, 80).footerText(u"합계"_s),
                           GridColumn::text(u"상품명"_s, u"GNAME"_s, 220).footerCount(u"#,##0 건"_s),
                           bad,
                           GridColumn::number(u"조정수량"_s, u"QTY"_s, 70).footerSum(),
                           GridColumn::number(u"단가"_s, u"PRICE"_s, 80),
                           GridColumn::number(u"금액"_s, u"AMOUNT"_s, 90).footerSum(),
                           GridColumn::text(u"종류1"_s, u"TYPE1NM"_s, 80),
                           GridColumn::text(u"종류2"_s, u"TYPE2NM"_s, 80)};
    // Only the product code, the quantity and the state can be edited; every other column is
    // read-only.
    for (GridColumn &col : cols)
        col.editable = col.field == QLatin1String("GCODE") || col.field == QLatin1String("QTY") || col.field == QLatin1String("BAD");
    // A fresh row is built from the rows above it by AdjustLogic::newLine. Every line gets basis
    // "2", the same value load gives stored lines. No line is locked, and the empty refusal text
    // lets any line be removed.
    MoveLines::Options o;
    o.fresh = [](const QList<Line> &above) { return AdjustLogic::newLine(above); };
    o.basis = [](const Line &) { return u"2"_s; };
    o.lock = [](const Line &) { return MoveEdit::Lock::None; };
    o.removalRefusal = [](const Line &) { return QString(); };
    m_lines = new MoveLines(messageCaption(), o, cols, this);

    // The title, header, line buttons, grid and standard buttons are stacked vertically, and only
    // the grid takes the spare height.
    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(head);
    lay->addLayout(m_lines->buttons());
    lay->addWidget(m_lines->grid(), 1);
    lay->addLayout(standardButtons());
    resize(860, 600);

    // Enter on the remark leaves the form for the grid, landing on the first row's code cell when
    // there is a row.
    FieldNav::NextReturn(m_form->widgetOf(u"M_RMK"_s), [this] {
        m_lines->grid()->view()->setFocus();
        if (m_lines->model()->rowCount() > 0)
            m_lines->grid()->setCurrentCell(0, u"GCODE"_s);
    });
    FieldNav::NextReturn(m_form->widgetOf(u"M_GUBUN"_s));
}

DataGrid *AdjustDialog::lines() const { return m_lines->grid(); }
MoveEdit::LinesModel *AdjustDialog::model() const { return m_lines->model(); }

// The preview is always built from today's date, not from the date field.
void AdjustDialog::showNumber()
{
    // today's next number, shown only: the save takes the date's own
    runGuarded(messageCaption(), [&] { m_form->setValue(u"M_ONO"_s, AdjustLogic::previewNumber(Db::main(), Helpers::StripDateSeparators(today()))); });
}

// Resets the editor to an empty document: the date is today, the center is the user's own, and the
// grid holds one blank line to type into.
void AdjustDialog::clearInputs()
{
    m_form->fill();
    // Loading an empty record blanks every field before the defaults below are written.
    m_form->load({});
    m_form->setValue(u"M_DATE"_s, today());
    m_form->setValue(u"M_CENTER"_s, AppContext().UserCenter);
    m_lines->model()->setLines({Line()});
    if (mode() == DialogMode::New) {
        // a new document starts on the first kind
        if (auto *kind = m_form->control<QComboBox>(u"M_GUBUN"_s); kind && kind->count() > 0)
            kind->setCurrentIndex(0);
        // In new mode the number is only a preview, and the kind field takes the focus because the
        // center is disabled.
        showNumber();
        m_form->focus(u"M_GUBUN"_s);
    }
}

// Returns false when the number has no rows, because load then leaves the header empty. On success
// the cursor goes to the first line's quantity, the usual field to correct.
bool AdjustDialog::loadRecord(const QString &key)
{
    const AdjustLogic::Doc d = AdjustLogic::load(Db::main(), key);
    if (d.header.isEmpty()) {
        MsgBox::info(u"[%1] 전표가 존재하지 않습니다."_s.arg(key), messageCaption());
        return false;
    }
    m_form->load(d.header);
    m_lines->model()->setLines(d.lines);
    if (m_lines->model()->rowCount() > 0)
        m_lines->grid()->setCurrentCell(0, u"QTY"_s);
    return true;
}

// The header comes from the form and the lines come from the grid model, including lines without a
// product code.
AdjustLogic::Doc AdjustDialog::collect() const
{
    AdjustLogic::Doc d;
    d.header = m_form->collect();
    d.lines = m_lines->model()->lines();
    return d;
}

// A cell still being edited is committed first so that its value is in the lines before checking.
// A refused cell stops validation. The focus callback maps the check's column: "LINES" moves focus
// to the grid, and any other name focuses that form field.
bool AdjustDialog::validate()
{
    if (!m_lines->grid()->commitEdit())
        return false;
    return runChecks(AdjustLogic::check(collect()), [this](const QString &column) {
        if (column == QLatin1String("LINES"))
            m_lines->grid()->view()->setFocus();
        else
            m_form->focus(column);
    });
}

// The caller supplies the connection. For a new document the number returned by write is the one
// actually reserved, and it replaces the preview in the number field.
void AdjustDialog::writeRecord(Connection &c)
{
    m_savedNo = AdjustLogic::write(c, collect(), mode() == DialogMode::New, AppContext().UserNo);
    m_form->setValue(u"M_ONO"_s, m_savedNo);
}

// After a modification the document is read back, so the grid shows the lines as stored. A new
// document is left as entered.
void AdjustDialog::afterSaved()
{
    if (mode() == DialogMode::Modify) {
        runGuarded(messageCaption(), [&] { loadRecord(m_savedNo); });
        if (QWidget *close = findChild<QPushButton *>(u"btn_Close"_s))
            close->setFocus();
    }
}

// Only a new document's message names the number, because only then was the number assigned by the
// save.
QString AdjustDialog::savedMessage() const
{
    return mode() == DialogMode::New ? u"조정 No["_s + m_savedNo + u"]로 "_s + u"자료가 등록되었습니다."_s : u"자료가 수정되었습니다."_s;
}

// ---- the list -------------------------------------------------------------

AdjustList::AdjustList(QWidget *parent) : ListScreen(u"FRMJEGO04"_s, u"재고조정"_s, {}, parent)
{
    // The date range falls back to today when left empty. The center combo starts on the user's
    // own center. Both code combos lead with "전체" under an empty key, and sort keys 1 and 2 match
    // the orderings in AdjustLogic::list.
    setCriteria({CriteriaField::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"조정일자"_s).emptyIsToday(),
                 CriteriaField::text(u"edt_ONO"_s, u"조정번호"_s), CriteriaField::text(u"edt_GoodName"_s, u"상품명"_s),
                 CriteriaField::text(u"edt_GoodCode"_s, u"상품코드"_s),
                 CriteriaField::combo(u"cb_Center"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
                 CriteriaField::combo(u"cb_Gubun"_s, u"조정구분"_s, [] { return AdjustLogic::kinds(Db::main(), u"전체"_s); }),
                 CriteriaField::combo(u"cb_Reason"_s, u"조정사유"_s, [] { return AdjustLogic::reasons(Db::main(), u"전체"_s); }),
                 CriteriaField::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({"조정일자", "상품"}, {"1", "2"}); })});
    commands({Command::Search, Command::New});
    addCommand("btn_View", u"보기(F3)"_s, Qt::Key_F3, Right::Search, [this] { open(DialogMode::View); });
    addCommand("btn_Modify", u"수정(F4)"_s, Qt::Key_F4, Right::Modify, [this] { open(DialogMode::Modify); });
    addCommand("btn_Delete", u"삭제(F6)"_s, Qt::Key_F6, Right::Delete, [this] { removeTicked(); });
    commands({Command::Excel, Command::Close});
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    // The tick column reads SEL_DATA, which the list query always returns as 'N'.
    GridColumn tick = GridColumn::text(QString(), u"SEL_DATA"_s, 26).centered();
    tick.tick = true;
    grid()->setColumns({tick,
                        GridColumn::text(u"조정번호"_s, u"M_ONO"_s, 96).footerText(u"합계"_s),
                        GridColumn::number(u"SN"_s, u"M_SERIALNO"_s, 36),
                        GridColumn::date(u"발주일자"_s, u"M_DATE"_s, 80).footerCount(u"#,##0건"_s),
                        GridColumn::text(u"조정구분"_s, u"M_GUBUNNM"_s, 70),
                        GridColumn::text(u"조정사유"_s, u"M_REASONNM"_s, 80),
                        GridColumn::text(u"센터명"_s, u"C_NAME"_s, 80),
                        GridColumn::text(u"상품위치"_s, u"LOC_NM"_s, 56).centered(),
                        GridColumn::text(u"상품명"_s, u"M_GNAME_F"_s, 180),
                        GridColumn::text(u"상품상태"_s, u"M_GRADENM"_s, 56).centered(),
                        GridColumn::number(u"조정수량"_s, u"M_QTY"_s, 64).footerSum(),
                        GridColumn::number(u"단가"_s, u"M_PRICE"_s, 70),
                        GridColumn::number(u"금액"_s, u"M_AMOUNT"_s, 86).footerSum(),
                        GridColumn::text(u"비고"_s, u"M_RMK"_s, 140),
                        GridColumn::text(u"입력자"_s, u"IN_USER"_s, 60),
                        GridColumn::text(u"수정자"_s, u"UP_USER"_s, 60),
                        GridColumn::text(QString(), u"M_ONOSN"_s).hidden(),
                        GridColumn::text(QString(), u"M_GUBUN"_s).hidden(),
                        GridColumn::text(QString(), u"M_VIRTUAL"_s).hidden(),
                        GridColumn::text(QString(), u"M_REASON"_s).hidden(),
                        GridColumn::text(QString(), u"M_CENTER"_s).hidden(),
                        GridColumn::text(QString(), u"M_GCODE"_s).hidden(),
                        GridColumn::text(QString(), u"M_TYPE1"_s).hidden(),
                        GridColumn::text(QString(), u"M_TYPE2"_s).hidden(),
                        GridColumn::text(QString(), u"M_GRADE"_s).hidden()});
    // A document spans several rows (one per serial), so the number is the key that the editor is
    // opened with.
    setKeyField(u"M_ONO"_s);
    setEditor([](QWidget *parent) -> EditDialog * { return new AdjustDialog(parent); });
    connect(grid(), &DataGrid::activated, this, [this] { open(DialogMode::View); });
    setFirstInput(criteria()->edit(u"edt_SDate1"_s));
}

// The default range is the last ten days up to today: the start is today minus 10 days in the same
// slash format.
void AdjustList::fixScope()
{
    ListScreen::fixScope();
    criteria()->setValue(u"edt_SDate1"_s, QDate::currentDate().addDays(-10).toString(u"yyyy/MM/dd"_s));
    criteria()->setValue(u"edt_SDate2"_s, today());
}

Statement AdjustList::buildSearch() { return AdjustLogic::list(criteriaValues(), Db::main().dialect(), UserScope::current()); }

// Viewing needs the search right and modifying needs the modify right. Without a current row only
// a message is shown.
void AdjustList::open(DialogMode mode)
{
    if (!checkRight(mode == DialogMode::View ? Right::Search : Right::Modify))
        return;
    if (grid()->rowCount() == 0 || grid()->currentRow() < 0) {
        MsgBox::info(mode == DialogMode::View ? u"자료가 없습니다."_s : u"수정할 자료가 없습니다."_s, caption());
        return;
    }
    if (mode == DialogMode::View)
        viewRecord();
    else
        modifyRecord();
}

// Deletion works per line, not per document. Each ticked row contributes its number (trimmed) and
// serial.
void AdjustList::removeTicked()
{
    if (!checkRight(Right::Delete))
        return;
    if (grid()->rowCount() == 0) {
        MsgBox::info(u"삭제할 자료가 존재하지 않습니다."_s, caption());
        return;
    }
    QList<AdjustLogic::LineRef> lines;
    for (int r : grid()->tickedRows())
        lines << AdjustLogic::LineRef{grid()->value(r, u"M_ONO"_s).toString().trimmed(), grid()->value(r, u"M_SERIALNO"_s).toInt()};
    if (lines.isEmpty()) {
        MsgBox::info(u"삭제할 자료를 선택하세요."_s, caption());
        return;
    }
    if (!MsgBox::confirm(u"선택하신 %1건의 자료를 삭제하시겠습니까?"_s.arg(lines.size())))
        return;
    // The wait cursor is scoped to the removal alone, so it is gone before any message box
    // appears.
    AdjustLogic::Result r;
    {
        WaitCursor wait;
        r = AdjustLogic::remove(Db::main(), lines);
    }
    // On success and on a warning the list is searched again, so it reflects what the database now
    // holds. On an error the list is left as shown.
    if (r.ok) {
        search();
        MsgBox::info(r.message, caption());
        return;
    }
    if (r.icon == AdjustLogic::Result::Icon::Warning) {
        search();
        MsgBox::warn(r.message, caption());
    } else {
        MsgBox::error(r.message, caption());
    }
}
