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

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using MoveEdit::Line;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString today() { return QDate::currentDate().toString(s("yyyy/MM/dd")); }
} // namespace

// ---- the editor ------------------------------------------------------------

AdjustDialog::AdjustDialog(QWidget *parent)
    : EditDialog(s("FRMJEGO04A"), s("조정"), parent), m_form(new Form(this, AdjustLogic::fields(), messageCaption()))
{
    using FF = FormField;
    m_form->add({
        FF::readOnly(s("M_ONO"), s("edt_Code")),
        FF::date(s("M_DATE"), s("edt_Date")),
        FF::combo(s("M_CENTER"), QString(), s("cb_Center"), [] { return CodeLists::centers(); }),
        FF::combo(s("M_GUBUN"), QString(), s("cb_Gubun"), [] { return AdjustLogic::kinds(Db::main()); }),
        FF::combo(s("M_REASON"), QString(), s("cb_Reason"), [] { return AdjustLogic::reasons(Db::main(), s("")); }),
        FF::combo(s("M_VIRTUAL"), QString(), s("cb_Virtual"), [] { return AdjustLogic::locations(); }),
        FF::text(s("M_RMK"), s("edt_Rmk")),
    });
    auto *head = Ui::named(new QGroupBox(s("조정"), this), "P_Head");
    auto *hg = new QGridLayout(head);
    m_form->row({s("M_ONO"), s("M_DATE")}, hg)
        .row({s("M_CENTER"), s("M_GUBUN")}, hg)
        .row({s("M_REASON"), s("M_VIRTUAL")}, hg)
        .row({s("M_RMK")}, hg);
    // the center edition: the own center
    m_form->widgetOf(s("M_CENTER"))->setEnabled(false);

    GridColumn bad = GridColumn::text(s("상태"), s("BAD"), 44).centered();
    bad.tick = true;
    QList<GridColumn> cols{GridColumn::number(s("No"), s("SERIALNO"), 36, s("#,##0")),
                           GridColumn::text(s("상품코드"), s("GCODE"), 80).footerText(s("합계")),
                           GridColumn::text(s("상품명"), s("GNAME"), 220).footerCount(s("#,##0 건")),
                           bad,
                           GridColumn::number(s("조정수량"), s("QTY"), 70).footerSum(),
                           GridColumn::number(s("단가"), s("PRICE"), 80),
                           GridColumn::number(s("금액"), s("AMOUNT"), 90).footerSum(),
                           GridColumn::text(s("종류1"), s("TYPE1NM"), 80),
                           GridColumn::text(s("종류2"), s("TYPE2NM"), 80)};
    for (GridColumn &col : cols)
        col.editable = col.field == QLatin1String("GCODE") || col.field == QLatin1String("QTY") || col.field == QLatin1String("BAD");
    MoveLines::Options o;
    o.fresh = [](const QList<Line> &above) { return AdjustLogic::newLine(above); };
    o.basis = [](const Line &) { return s("2"); };
    o.lock = [](const Line &) { return MoveEdit::Lock::None; };
    o.removalRefusal = [](const Line &) { return QString(); };
    m_lines = new MoveLines(messageCaption(), o, cols, this);

    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(head);
    lay->addLayout(m_lines->buttons());
    lay->addWidget(m_lines->grid(), 1);
    lay->addLayout(standardButtons());
    resize(860, 600);

    FieldNav::NextReturn(m_form->widgetOf(s("M_RMK")), [this] {
        m_lines->grid()->view()->setFocus();
        if (m_lines->model()->rowCount() > 0)
            m_lines->grid()->setCurrentCell(0, s("GCODE"));
    });
    FieldNav::NextReturn(m_form->widgetOf(s("M_GUBUN")));
}

DataGrid *AdjustDialog::lines() const { return m_lines->grid(); }
MoveEdit::LinesModel *AdjustDialog::model() const { return m_lines->model(); }

void AdjustDialog::showNumber()
{
    // today's next number, shown only: the save takes the date's own
    runGuarded(messageCaption(), [&] { m_form->setValue(s("M_ONO"), AdjustLogic::previewNumber(Db::main(), Helpers::StripDateSeparators(today()))); });
}

void AdjustDialog::clearInputs()
{
    m_form->fill();
    m_form->load({});
    m_form->setValue(s("M_DATE"), today());
    m_form->setValue(s("M_CENTER"), AppContext().UserCenter);
    m_lines->model()->setLines({Line()});
    if (mode() == 0) {
        showNumber();
        m_form->focus(s("M_GUBUN"));
    }
}

bool AdjustDialog::loadRecord(const QString &key)
{
    const AdjustLogic::Doc d = AdjustLogic::load(Db::main(), key);
    if (d.header.isEmpty()) {
        MsgBox::info(s("[%1] 전표가 존재하지 않습니다.").arg(key), messageCaption());
        return false;
    }
    m_form->load(d.header);
    m_lines->model()->setLines(d.lines);
    if (m_lines->model()->rowCount() > 0)
        m_lines->grid()->setCurrentCell(0, s("QTY"));
    return true;
}

AdjustLogic::Doc AdjustDialog::collect() const
{
    AdjustLogic::Doc d;
    d.header = m_form->collect();
    d.lines = m_lines->model()->lines();
    return d;
}

bool AdjustDialog::validate()
{
    m_lines->grid()->commitEdit();
    return runChecks(AdjustLogic::check(collect()), [this](const QString &column) {
        if (column == QLatin1String("LINES"))
            m_lines->grid()->view()->setFocus();
        else
            m_form->focus(column);
    });
}

void AdjustDialog::writeRecord(Connection &c)
{
    m_savedNo = AdjustLogic::write(c, collect(), mode() == 0, AppContext().UserNo);
    m_form->setValue(s("M_ONO"), m_savedNo);
}

void AdjustDialog::afterSaved()
{
    if (mode() == 1) {
        runGuarded(messageCaption(), [&] { loadRecord(m_savedNo); });
        if (QWidget *close = findChild<QPushButton *>(s("btn_Close")))
            close->setFocus();
    }
}

QString AdjustDialog::savedMessage() const
{
    return mode() == 0 ? s("조정 No[") + m_savedNo + s("]로 ") + s("자료가 등록되었습니다.") : s("자료가 수정되었습니다.");
}

// ---- the list -------------------------------------------------------------

AdjustList::AdjustList(QWidget *parent) : ListScreen(s("FRMJEGO04"), s("재고조정"), {}, parent)
{
    setCriteria({CriteriaField::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("조정일자")).emptyIsToday(),
                 CriteriaField::text(s("edt_ONO"), s("조정번호")), CriteriaField::text(s("edt_GoodName"), s("상품명")),
                 CriteriaField::text(s("edt_GoodCode"), s("상품코드")),
                 CriteriaField::combo(s("cb_Center"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
                 CriteriaField::combo(s("cb_Gubun"), s("조정구분"), [] { return AdjustLogic::kinds(Db::main(), s("전체")); }),
                 CriteriaField::combo(s("cb_Reason"), s("조정사유"), [] { return AdjustLogic::reasons(Db::main(), s("전체")); }),
                 CriteriaField::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({"조정일자", "상품"}, {"1", "2"}); })});
    commands({Command::Search, Command::New});
    addCommand("btn_View", s("보기(F3)"), Qt::Key_F3, Right::Search, [this] { open(DialogMode::View); });
    addCommand("btn_Modify", s("수정(F4)"), Qt::Key_F4, Right::Modify, [this] { open(DialogMode::Modify); });
    addCommand("btn_Delete", s("삭제(F6)"), Qt::Key_F6, Right::Delete, [this] { removeTicked(); });
    commands({Command::Excel, Command::Close});
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    GridColumn tick = GridColumn::text(QString(), s("SEL_DATA"), 26).centered();
    tick.tick = true;
    grid()->setColumns({tick,
                        GridColumn::text(s("조정번호"), s("M_ONO"), 96).footerText(s("합계")),
                        GridColumn::number(s("SN"), s("M_SERIALNO"), 36),
                        GridColumn::date(s("발주일자"), s("M_DATE"), 80).footerCount(s("#,##0건")),
                        GridColumn::text(s("조정구분"), s("M_GUBUNNM"), 70),
                        GridColumn::text(s("조정사유"), s("M_REASONNM"), 80),
                        GridColumn::text(s("센터명"), s("C_NAME"), 80),
                        GridColumn::text(s("상품위치"), s("LOC_NM"), 56).centered(),
                        GridColumn::text(s("상품명"), s("M_GNAME_F"), 180),
                        GridColumn::text(s("상품상태"), s("M_GRADENM"), 56).centered(),
                        GridColumn::number(s("조정수량"), s("M_QTY"), 64).footerSum(),
                        GridColumn::number(s("단가"), s("M_PRICE"), 70),
                        GridColumn::number(s("금액"), s("M_AMOUNT"), 86).footerSum(),
                        GridColumn::text(s("비고"), s("M_RMK"), 140),
                        GridColumn::text(s("입력자"), s("IN_USER"), 60),
                        GridColumn::text(s("수정자"), s("UP_USER"), 60),
                        GridColumn::text(QString(), s("M_ONOSN")).hidden(),
                        GridColumn::text(QString(), s("M_GUBUN")).hidden(),
                        GridColumn::text(QString(), s("M_VIRTUAL")).hidden(),
                        GridColumn::text(QString(), s("M_REASON")).hidden(),
                        GridColumn::text(QString(), s("M_CENTER")).hidden(),
                        GridColumn::text(QString(), s("M_GCODE")).hidden(),
                        GridColumn::text(QString(), s("M_TYPE1")).hidden(),
                        GridColumn::text(QString(), s("M_TYPE2")).hidden(),
                        GridColumn::text(QString(), s("M_GRADE")).hidden()});
    setKeyField(s("M_ONO"));
    setEditor([](QWidget *parent) -> EditDialog * { return new AdjustDialog(parent); });
    connect(grid(), &DataGrid::activated, this, [this] { open(DialogMode::View); });
    setFirstInput(criteria()->edit(s("edt_SDate1")));
}

void AdjustList::fixScope()
{
    ListScreen::fixScope();
    criteria()->setValue(s("edt_SDate1"), QDate::currentDate().addDays(-10).toString(s("yyyy/MM/dd")));
    criteria()->setValue(s("edt_SDate2"), today());
}

Statement AdjustList::buildSearch() { return AdjustLogic::list(criteriaValues(), Db::main().dialect(), UserScope::current()); }

void AdjustList::open(DialogMode mode)
{
    if (!checkRight(mode == DialogMode::View ? Right::Search : Right::Modify))
        return;
    if (grid()->rowCount() == 0 || grid()->currentRow() < 0) {
        MsgBox::info(mode == DialogMode::View ? s("자료가 없습니다.") : s("수정할 자료가 없습니다."), caption());
        return;
    }
    if (mode == DialogMode::View)
        viewRecord();
    else
        modifyRecord();
}

void AdjustList::removeTicked()
{
    if (!checkRight(Right::Delete))
        return;
    if (grid()->rowCount() == 0) {
        MsgBox::info(s("삭제할 자료가 존재하지 않습니다."), caption());
        return;
    }
    QList<AdjustLogic::LineRef> lines;
    for (int r : grid()->tickedRows())
        lines << AdjustLogic::LineRef{grid()->value(r, s("M_ONO")).toString().trimmed(), grid()->value(r, s("M_SERIALNO")).toInt()};
    if (lines.isEmpty()) {
        MsgBox::info(s("삭제할 자료를 선택하세요."), caption());
        return;
    }
    if (!MsgBox::confirm(s("선택하신 %1건의 자료를 삭제하시겠습니까?").arg(lines.size())))
        return;
    AdjustLogic::Result r;
    {
        WaitCursor wait;
        r = AdjustLogic::remove(Db::main(), lines);
    }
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
