/*
 * Edits one stored release or return document. The constructor builds a Form over the side's
 * header fields, two group boxes and a MoveLines grid whose model holds the lines. loadRecord
 * fills the form and model from MoveEdit::load and remembers the stored header. collect lays the
 * form's values over that header and adds the model's lines, and validate and writeRecord hand the
 * result to MoveEdit::check and MoveEdit::write. m_loading is raised while clearInputs and
 * loadRecord fill the form, so deliveryChosen does not wipe parcel details mid-fill; m_grade and
 * m_basis carry the defaults for lines added later.
 */
#include "stock/moveedit.h"

#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"
#include "stock/movelines.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using MoveLogic::Side;
using MoveEdit::Line;

// The side picks the screen code, the caption and, through m_p, the column prefix (E_ for
// releases, F_ for returns) that every field name below is built from.
MoveEditDialog::MoveEditDialog(Side side, QWidget *parent)
    : EditDialog(side == Side::Release ? u"FRMOUT03A"_s : u"FRMOUT07A"_s, side == Side::Release ? u"회원출고전표"_s : u"회원반품전표"_s, parent),
      m_side(side), m_p(MoveEdit::prefix(side)), m_form(new Form(this, MoveEdit::fields(side), messageCaption())),
      m_audit1(new QLabel(this)),
      m_audit2(new QLabel(this))
{
    const bool release = side == Side::Release;
    // Turns a bare column such as "DNO" into the side's name, e.g. "E_DNO" on the release side.
    const auto c = [this](const char *col) { return m_p + QString::fromUtf8(col); };
    using FF = FormField;
    // Each combo gets its list as a callable rather than as a list read here in the constructor.
    m_form->add({
        FF::readOnly(c("ONO"), u"edt_Code"_s),
        FF::date(c("DATE"), u"edt_Date"_s),
        FF::date(c("REQDATE"), u"edt_ReqDate"_s),
        FF::text(c("DNO"), u"edt_DNo"_s),
        FF::readOnly(c("DNAME"), u"edt_DName"_s),
        FF::text(c("ACCNO"), u"edt_AccNo"_s),
        FF::readOnly(c("ACCNAME"), u"edt_AccName"_s),
        FF::combo(c("CENTER"), QString(), u"cb_Center"_s, [] { return CodeLists::centers(); }),
        FF::combo(c("GUBUN"), QString(), u"cb_Gubun"_s, [side] { return MoveEdit::kinds(Db::main(), side); }),
        FF::combo(c("REASON"), QString(), u"cb_Reason"_s, [side] { return MoveEdit::reasons(Db::main(), side); }),
        FF::combo(c("FREE"), QString(), u"cb_Free"_s, [] { return CodeList::fixed({"유상", "무상"}, {"", "N"}); }),
        FF::combo(c("ACCCHECK"), QString(), u"cb_AccCheck"_s, [] { return CodeList::fixed({"1.직접", "2.택배", "3.본사"}, {"1", "2", "3"}); }),
        FF::combo(release ? u"E_OUT_YN"_s : u"F_IN_YN"_s, QString(), u"cb_OutYn"_s,
                  [release] {
                      // The keys do not follow the texts in order: the blank first entry carries
                      // "W", the waiting entry an empty key and the last entry "Y"; write stores
                      // "W" as "Y".
                      return release ? CodeList::fixed({"", "출고대기", "출고"}, {"W", "", "Y"}) : CodeList::fixed({"", "반품대기", "반품"}, {"W", "", "Y"});
                  }),
        FF::combo(c("DELICHECK"), QString(), u"cb_Delicheck"_s, [] { return CodeLists::group(u"31"_s); }),
        FF::text(c("RMK"), u"edt_Rmk"_s),
        FF::text(c("RNAME"), u"edt_RName"_s),
        FF::text(c("RTEL"), u"edt_RTel"_s),
        FF::text(c("RHP"), u"edt_RHp"_s),
        FF::masked(c("RPOST"), u"edt_Post"_s, u"999-999"_s),
        FF::text(c("RADDR1"), u"edt_Addr1"_s),
        FF::text(c("RADDR2"), u"edt_Addr2"_s),
        FF::date(c("DELIVERYDATE"), u"edt_DeliveryDate"_s),
        FF::combo(c("TSEL"), QString(), u"cb_Tsel"_s, [] { return CodeList::fixed({"", "선불", "후불"}, {"", "P", "A"}); }),
        FF::number(c("TBAMT"), u"edt_TbAmt"_s).labelled(u"택배비"_s),
        FF::combo(c("SENDCUST"), QString(), u"cb_SendCust"_s, [] { return MoveEdit::carriers(Db::main()); }),
        FF::number(c("BOX"), u"edt_Box"_s).labelled(u"박스수량"_s),
        FF::text(c("SENDNO"), u"edt_SendNo"_s),
    });
    // keep what the procedures and head office maintain as it was loaded
    m_form->control<QLineEdit>(c("REQDATE"))->setReadOnly(true);
    auto *memberButton = Ui::button(this, "btn_FindMember", u"찾기"_s);
    auto *customerButton = Ui::button(this, "btn_FindCustomer", u"찾기"_s);
    auto *findPost = Ui::button(this, "btn_FindPost", u"찾기"_s);
    m_form->attach(c("DNO"), m_form->widgetOf(c("DNAME")));
    m_form->attach(c("DNO"), memberButton);
    m_form->attach(c("ACCNO"), m_form->widgetOf(c("ACCNAME")));
    m_form->attach(c("ACCNO"), customerButton);
    m_form->attach(c("RPOST"), findPost);
    m_form->addressLookup(c("RPOST"), c("RADDR1"), c("RADDR2"), findPost);

    auto *head = Ui::named(new QGroupBox(release ? u"출고"_s : u"반품"_s, this), "P_Head");
    auto *hg = new QGridLayout(head);
    m_form->row({c("ONO"), c("DATE")}, hg)
        .row({c("DNO"), c("REQDATE")}, hg)
        .row({c("ACCNO"), c("CENTER")}, hg)
        .row({c("GUBUN"), c("REASON")}, hg)
        .row({c("FREE"), c("ACCCHECK")}, hg)
        .row({release ? u"E_OUT_YN"_s : u"F_IN_YN"_s, c("DELICHECK")}, hg)
        .row({c("RMK")}, hg);
    auto *delivery = Ui::named(new QGroupBox(u"배송"_s, this), "P_Delivery");
    auto *dg = new QGridLayout(delivery);
    m_form->row({c("RNAME"), c("RTEL")}, dg)
        .row({c("RHP"), c("RPOST")}, dg)
        .row({c("RADDR1")}, dg)
        .row({c("RADDR2")}, dg)
        .row({c("DELIVERYDATE"), c("TSEL")}, dg)
        .row({c("TBAMT"), c("SENDCUST")}, dg)
        .row({c("BOX"), c("SENDNO")}, dg);
    // Center, delivery type and done state are shown but cannot be changed here; returns also keep
    // their kind fixed.
    for (const char *col : {"CENTER", "DELICHECK"})
        m_form->widgetOf(c(col))->setEnabled(false);
    m_form->widgetOf(release ? u"E_OUT_YN"_s : u"F_IN_YN"_s)->setEnabled(false);
    if (!release) {
        m_form->widgetOf(c("GUBUN"))->setEnabled(false);
        // shown only: a return's confirmation date is not this dialog's
        m_form->control<QLineEdit>(c("DELIVERYDATE"))->setReadOnly(true);
    }

    // Release grids show the line's state (GRADENM), while return grids show a ticked 불량 column
    // (BAD) and, further on, the deduction (GONGAMT).
    QList<GridColumn> cols{GridColumn::number(u"No"_s, u"SERIALNO"_s, 36),
                           GridColumn::text(u"상품코드"_s, u"GCODE"_s, 80).footerText(u"합계"_s),
                           GridColumn::text(u"상품명"_s, u"GNAME"_s, 180).footerCount(u"#,##0 건"_s)};
    if (release) {
        cols << GridColumn::text(u"상태"_s, u"GRADENM"_s, 50).centered();
    } else {
        GridColumn bad = GridColumn::text(u"불량"_s, u"BAD"_s, 40).centered();
        bad.tick = true;
        cols << bad;
    }
    cols << GridColumn::text(u"가격구분"_s, u"BASISNM"_s, 80).centered() << GridColumn::number(u"수량"_s, u"QTY"_s, 60).footerSum()
         << GridColumn::number(u"단가"_s, u"PRICE"_s, 80) << GridColumn::number(u"금액"_s, u"AMOUNT"_s, 90).footerSum();
    if (!release)
        cols << GridColumn::number(u"공제금액"_s, u"GONGAMT"_s, 80);
    cols << GridColumn::text(u"종류1"_s, u"TYPE1NM"_s, 70) << GridColumn::text(u"종류2"_s, u"TYPE2NM"_s, 70)
         << GridColumn::number(u"PV"_s, u"PV"_s, 50).footerSum() << GridColumn::number(u"BV"_s, u"BV"_s, 50).footerSum();
    // Only code, state, price basis, quantity and deduction are marked editable; the model's flags
    // narrow this further by each line's lock, so a line with a source allows only its quantity to
    // change.
    for (GridColumn &col : cols)
        col.editable = col.field == QLatin1String("GCODE") || col.field == QLatin1String("GRADENM") || col.field == QLatin1String("BASISNM")
            || col.field == QLatin1String("QTY") || col.field == QLatin1String("GONGAMT");
    MoveLines::Options lineOptions;
    // A fresh line takes the first loaded line's grade and the last basis in use, falling back to
    // basis "1" when none is known.
    lineOptions.fresh = [this](const QList<Line> &above) {
        return MoveEdit::newLine(m_side, above, m_grade, m_basis.isEmpty() ? u"1"_s : m_basis);
    };
    lineOptions.basis = [](const Line &l) { return l.basis.isEmpty() ? u"1"_s : l.basis; };
    lineOptions.lock = [side](const Line &l) { return MoveEdit::lockOf(side, l); };
    lineOptions.removalRefusal = [side](const Line &l) { return MoveEdit::removalRefusal(side, l); };
    m_lines = new MoveLines(messageCaption(), lineOptions, cols, this);
    m_grid = m_lines->grid();
    m_model = m_lines->model();
    // The model reports the basis an edited line ends with; remembering it makes the next fresh
    // line use the same price basis.
    connect(m_model, &MoveEdit::LinesModel::basisUsed, this, [this](const QString &b) { m_basis = b; });

    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    auto *top = new QHBoxLayout;
    // The header box gets three parts of the width to the delivery box's two.
    top->addWidget(head, 3);
    top->addWidget(delivery, 2);
    auto *audit = new QHBoxLayout;
    m_audit1->setObjectName(u"L_Audit1"_s);
    m_audit2->setObjectName(u"L_Audit2"_s);
    audit->addWidget(m_audit1);
    audit->addWidget(m_audit2);
    audit->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(top);
    lay->addLayout(m_lines->buttons());
    lay->addWidget(m_grid, 1);
    lay->addLayout(audit);
    lay->addLayout(standardButtons());
    resize(1000, 680);

    // fields
    QWidget *dno = m_form->widgetOf(c("DNO"));
    // The typed path searches with what is in DNO; the button opens the lookup with no search
    // text.
    FieldNav::NextPos(dno, [this] { findMember(false); });
    FieldNav::NextReturn(dno, [this] { findMember(true); });
    connect(memberButton, &QPushButton::clicked, this, [this] { findMember(false); });
    QWidget *accno = m_form->widgetOf(c("ACCNO"));
    FieldNav::NextPos(accno, [this] { findCustomer(false); });
    FieldNav::NextReturn(accno, [this] { findCustomer(true); });
    connect(customerButton, &QPushButton::clicked, this, [this] { findCustomer(false); });
    // a changed number is another customer
    connect(m_form->control<QLineEdit>(c("ACCNO")), &QLineEdit::textEdited, this,
            [this] { m_form->setValue(m_p + u"ACCNAME"_s, QString()); });
    // Changing the delivery type enables, or disables and clears, the parcel fields through
    // deliveryChosen.
    connect(m_form->control<TComboBoxQel>(c("ACCCHECK")), &QComboBox::currentIndexChanged, this, [this] { deliveryChosen(); });
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    FieldNav::NextReturn(m_form->widgetOf(c("RMK")), [save] { save->setFocus(); });
    // Return on the last delivery field moves into the grid, onto the first line's quantity when
    // there is a line.
    FieldNav::NextReturn(m_form->widgetOf(c("SENDNO")), [this] {
        m_grid->view()->setFocus();
        if (m_model->rowCount() > 0)
            m_grid->setCurrentCell(0, u"QTY"_s);
    });
}

void MoveEditDialog::clearInputs()
{
    // Raised so that combo changes caused by fill and load do not run deliveryChosen's clearing
    // while fields are half set; the final call below runs it once with everything in place.
    m_loading = true;
    m_form->fill();
    m_form->load({});
    const QString today = QDate::currentDate().toString(u"yyyy/MM/dd"_s);
    m_form->setValue(m_p + u"DATE"_s, today);
    m_form->setValue(m_p + u"REQDATE"_s, today);
    // A new entry starts in the done state "Y".
    m_form->setValue(m_side == Side::Release ? u"E_OUT_YN"_s : u"F_IN_YN"_s, u"Y"_s);
    // the center edition: the own center
    m_form->setValue(m_p + u"CENTER"_s, AppContext().UserCenter);
    // When the user is tied to a member, the member number is forced to the user's own and its
    // field is disabled so it cannot be typed over.
    if (AppContext().memberFixed()) {
        m_form->setValue(m_p + u"DNO"_s, AppContext().UserNo);
        m_form->widgetOf(m_p + u"DNO"_s)->setEnabled(false);
    }
    m_model->setLines({});
    m_audit1->clear();
    m_audit2->clear();
    // With m_loaded empty, collect builds the header from the form alone.
    m_loaded.clear();
    m_grade.clear();
    m_basis.clear();
    m_loading = false;
    deliveryChosen();
}

bool MoveEditDialog::loadRecord(const QString &key)
{
    MoveEdit::Doc d = MoveEdit::load(Db::main(), m_side, key);
    // load returns an empty header when the number is not found; the message names the key and the
    // caller gets false.
    if (d.header.isEmpty()) {
        MsgBox::info(u"[%1] 전표가 존재하지 않습니다."_s.arg(key), messageCaption());
        return false;
    }
    // Held up until form, lines and labels are all set, then deliveryChosen runs once; for a
    // stored document that is not a parcel, that call resets its parcel fields to blank.
    m_loading = true;
    // Kept so collect can start from the stored header and keep the columns that have no control
    // on the form.
    m_loaded = d.header;
    m_form->load(d.header);
    // With a fixed center, the center value is set again from the stored header after the form
    // load.
    if (AppContext().centerFixed())
        m_form->setValue(m_p + u"CENTER"_s, d.header.value(m_p + u"CENTER"_s).toString());
    // A document without lines still gets one blank line, so the grid has a row to type into.
    m_model->setLines(d.lines.isEmpty() ? QList<Line>{Line()} : d.lines);
    // Fresh lines inherit the first stored line's grade and basis.
    m_grade = d.lines.isEmpty() ? QString() : d.lines.first().grade;
    m_basis = d.lines.isEmpty() ? QString() : d.lines.first().basis;
    m_audit1->setText(text(d.header, u"AUDIT1"_s));
    m_audit2->setText(text(d.header, u"AUDIT2"_s));
    m_loading = false;
    deliveryChosen();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentCell(0, u"QTY"_s);
    return true;
}

MoveEdit::Doc MoveEditDialog::collect() const
{
    MoveEdit::Doc d;
    // The form's values replace matching keys, so anything the form lacks keeps its loaded value.
    d.header = m_loaded;
    const Record shown = m_form->collect();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        d.header.insert(it.key(), it.value());
    d.lines = m_model->lines();
    return d;
}

bool MoveEditDialog::validate()
{
    // Commits a cell still being edited, so its value is in the model before collecting; a refused
    // commit stops validation.
    if (!m_grid->commitEdit())
        return false;
    const MoveEdit::Doc d = collect();
    // check names the column to blame: "LINES" means the grid, anything else a form field.
    return runChecks(MoveEdit::check(Db::main(), m_side, d), [this](const QString &column) {
        if (column == QLatin1String("LINES"))
            m_grid->view()->setFocus();
        else
            m_form->focus(column);
    });
}

// The login's user number is passed as the user that write records as updater.
void MoveEditDialog::writeRecord(Connection &c) { MoveEdit::write(c, m_side, collect(), AppContext().UserNo); }

void MoveEditDialog::afterSaved()
{
    // the document as it is stored now (what the procedures keep)
    runGuarded(messageCaption(), [&] { loadRecord(key()); });
    if (QWidget *close = findChild<QPushButton *>(u"btn_Close"_s))
        close->setFocus();
}

void MoveEditDialog::deliveryChosen()
{
    // Only key "2" counts as parcel, and all four parcel fields follow that state.
    const bool parcel = m_form->control<TComboBoxQel>(m_p + u"ACCCHECK"_s)->GetItemKey() == QLatin1String("2");
    for (const char *col : {"TSEL", "SENDCUST", "TBAMT", "SENDNO"})
        m_form->widgetOf(m_p + QString::fromUtf8(col))->setEnabled(parcel);
    // While m_loading is set, stored values stay; with it down, any non-parcel state clears them,
    // including the final calls from clearInputs and loadRecord.
    if (parcel || m_loading)
        return;
    // leaving the parcel: its particulars go
    m_form->control<TComboBoxQel>(m_p + u"TSEL"_s)->setCurrentIndex(0);
    m_form->control<TComboBoxQel>(m_p + u"SENDCUST"_s)->setCurrentIndex(0);
    m_form->setValue(m_p + u"TBAMT"_s, u"0"_s);
    m_form->setValue(m_p + u"SENDNO"_s, QString());
}

void MoveEditDialog::findMember(bool typed)
{
    runGuarded(messageCaption(), [&] {
        // typed=true searches with the DNO text, false with an empty search; no result leaves both
        // fields as they were.
        const auto m = Lookup::findMemberRow(typed ? m_form->control<QLineEdit>(m_p + u"DNO"_s)->text() : QString());
        if (!m)
            return;
        m_form->setValue(m_p + u"DNO"_s, m->no);
        m_form->setValue(m_p + u"DNAME"_s, m->name);
        // the center stays the document's (this edition's own)
        m_form->focus(m_p + u"ACCNO"_s);
    });
}

void MoveEditDialog::findCustomer(bool typed)
{
    runGuarded(messageCaption(), [&] {
        // The customer lookup is passed the document's center key.
        const QString center = m_form->control<TComboBoxQel>(m_p + u"CENTER"_s)->GetItemKey();
        const QString no = Lookup::FindCustomer(center, QString(), typed ? m_form->control<QLineEdit>(m_p + u"ACCNO"_s)->text() : QString());
        // An empty number means nothing was chosen, and the fields stay as they were.
        if (no.isEmpty())
            return;
        m_form->setValue(m_p + u"ACCNO"_s, no);
        m_form->setValue(m_p + u"ACCNAME"_s, AppContext().Lookup[2]);
        m_form->focus(m_p + u"DATE"_s);
    });
}







