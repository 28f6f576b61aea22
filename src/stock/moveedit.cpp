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

using MoveLogic::Side;
using MoveEdit::Line;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

MoveEditDialog::MoveEditDialog(Side side, QWidget *parent)
    : EditDialog(side == Side::Release ? s("FRMOUT03A") : s("FRMOUT07A"), side == Side::Release ? s("회원출고전표") : s("회원반품전표"), parent),
      m_side(side), m_p(MoveEdit::prefix(side)), m_form(new Form(this, MoveEdit::fields(side), messageCaption())),
      m_audit1(new QLabel(this)),
      m_audit2(new QLabel(this))
{
    const bool release = side == Side::Release;
    const auto c = [this](const char *col) { return m_p + s(col); };
    using FF = FormField;
    m_form->add({
        FF::readOnly(c("ONO"), s("edt_Code")),
        FF::date(c("DATE"), s("edt_Date")),
        FF::date(c("REQDATE"), s("edt_ReqDate")),
        FF::text(c("DNO"), s("edt_DNo")),
        FF::readOnly(c("DNAME"), s("edt_DName")),
        FF::text(c("ACCNO"), s("edt_AccNo")),
        FF::readOnly(c("ACCNAME"), s("edt_AccName")),
        FF::combo(c("CENTER"), QString(), s("cb_Center"), [] { return CodeLists::centers(); }),
        FF::combo(c("GUBUN"), QString(), s("cb_Gubun"), [side] { return MoveEdit::kinds(Db::main(), side); }),
        FF::combo(c("REASON"), QString(), s("cb_Reason"), [side] { return MoveEdit::reasons(Db::main(), side); }),
        FF::combo(c("FREE"), QString(), s("cb_Free"), [] { return CodeList::fixed({"유상", "무상"}, {"", "N"}); }),
        FF::combo(c("ACCCHECK"), QString(), s("cb_AccCheck"), [] { return CodeList::fixed({"1.직접", "2.택배", "3.본사"}, {"1", "2", "3"}); }),
        FF::combo(release ? s("E_OUT_YN") : s("F_IN_YN"), QString(), s("cb_OutYn"),
                  [release] {
                      return release ? CodeList::fixed({"", "출고대기", "출고"}, {"W", "", "Y"}) : CodeList::fixed({"", "반품대기", "반품"}, {"W", "", "Y"});
                  }),
        FF::combo(c("DELICHECK"), QString(), s("cb_Delicheck"), [] { return CodeLists::group(s("31")); }),
        FF::text(c("RMK"), s("edt_Rmk")),
        FF::text(c("RNAME"), s("edt_RName")),
        FF::text(c("RTEL"), s("edt_RTel")),
        FF::text(c("RHP"), s("edt_RHp")),
        FF::masked(c("RPOST"), s("edt_Post"), s("999-999")),
        FF::text(c("RADDR1"), s("edt_Addr1")),
        FF::text(c("RADDR2"), s("edt_Addr2")),
        FF::date(c("DELIVERYDATE"), s("edt_DeliveryDate")),
        FF::combo(c("TSEL"), QString(), s("cb_Tsel"), [] { return CodeList::fixed({"", "선불", "후불"}, {"", "P", "A"}); }),
        FF::number(c("TBAMT"), s("edt_TbAmt")).labelled(s("택배비")),
        FF::combo(c("SENDCUST"), QString(), s("cb_SendCust"), [] { return MoveEdit::carriers(Db::main()); }),
        FF::number(c("BOX"), s("edt_Box")).labelled(s("박스수량")),
        FF::text(c("SENDNO"), s("edt_SendNo")),
    });
    // keep what the procedures and head office maintain as it was loaded
    m_form->control<QLineEdit>(c("REQDATE"))->setReadOnly(true);
    auto *memberButton = Ui::button(this, "btn_FindMember", s("찾기"));
    auto *customerButton = Ui::button(this, "btn_FindCustomer", s("찾기"));
    auto *findPost = Ui::button(this, "btn_FindPost", s("찾기"));
    m_form->attach(c("DNO"), m_form->widgetOf(c("DNAME")));
    m_form->attach(c("DNO"), memberButton);
    m_form->attach(c("ACCNO"), m_form->widgetOf(c("ACCNAME")));
    m_form->attach(c("ACCNO"), customerButton);
    m_form->attach(c("RPOST"), findPost);
    m_form->addressLookup(c("RPOST"), c("RADDR1"), c("RADDR2"), findPost);

    auto *head = Ui::named(new QGroupBox(release ? s("출고") : s("반품"), this), "P_Head");
    auto *hg = new QGridLayout(head);
    m_form->row({c("ONO"), c("DATE")}, hg)
        .row({c("DNO"), c("REQDATE")}, hg)
        .row({c("ACCNO"), c("CENTER")}, hg)
        .row({c("GUBUN"), c("REASON")}, hg)
        .row({c("FREE"), c("ACCCHECK")}, hg)
        .row({release ? s("E_OUT_YN") : s("F_IN_YN"), c("DELICHECK")}, hg)
        .row({c("RMK")}, hg);
    auto *delivery = Ui::named(new QGroupBox(s("배송"), this), "P_Delivery");
    auto *dg = new QGridLayout(delivery);
    m_form->row({c("RNAME"), c("RTEL")}, dg)
        .row({c("RHP"), c("RPOST")}, dg)
        .row({c("RADDR1")}, dg)
        .row({c("RADDR2")}, dg)
        .row({c("DELIVERYDATE"), c("TSEL")}, dg)
        .row({c("TBAMT"), c("SENDCUST")}, dg)
        .row({c("BOX"), c("SENDNO")}, dg);
    for (const char *col : {"CENTER", "DELICHECK"})
        m_form->widgetOf(c(col))->setEnabled(false);
    m_form->widgetOf(release ? s("E_OUT_YN") : s("F_IN_YN"))->setEnabled(false);
    if (!release) {
        m_form->widgetOf(c("GUBUN"))->setEnabled(false);
        // shown only: a return's confirmation date is not this dialog's
        m_form->control<QLineEdit>(c("DELIVERYDATE"))->setReadOnly(true);
    }

    QList<GridColumn> cols{GridColumn::number(s("No"), s("SERIALNO"), 36),
                           GridColumn::text(s("상품코드"), s("GCODE"), 80).footerText(s("합계")),
                           GridColumn::text(s("상품명"), s("GNAME"), 180).footerCount(s("#,##0 건"))};
    if (release) {
        cols << GridColumn::text(s("상태"), s("GRADENM"), 50).centered();
    } else {
        GridColumn bad = GridColumn::text(s("불량"), s("BAD"), 40).centered();
        bad.tick = true;
        cols << bad;
    }
    cols << GridColumn::text(s("가격구분"), s("BASISNM"), 80).centered() << GridColumn::number(s("수량"), s("QTY"), 60).footerSum()
         << GridColumn::number(s("단가"), s("PRICE"), 80) << GridColumn::number(s("금액"), s("AMOUNT"), 90).footerSum();
    if (!release)
        cols << GridColumn::number(s("공제금액"), s("GONGAMT"), 80);
    cols << GridColumn::text(s("종류1"), s("TYPE1NM"), 70) << GridColumn::text(s("종류2"), s("TYPE2NM"), 70)
         << GridColumn::number(s("PV"), s("PV"), 50).footerSum() << GridColumn::number(s("BV"), s("BV"), 50).footerSum();
    for (GridColumn &col : cols)
        col.editable = col.field == QLatin1String("GCODE") || col.field == QLatin1String("GRADENM") || col.field == QLatin1String("BASISNM")
            || col.field == QLatin1String("QTY") || col.field == QLatin1String("GONGAMT");
    MoveLines::Options lineOptions;
    lineOptions.fresh = [this](const QList<Line> &above) {
        return MoveEdit::newLine(m_side, above, m_grade, m_basis.isEmpty() ? s("1") : m_basis);
    };
    lineOptions.basis = [](const Line &l) { return l.basis.isEmpty() ? s("1") : l.basis; };
    lineOptions.lock = [side](const Line &l) { return MoveEdit::lockOf(side, l); };
    lineOptions.removalRefusal = [side](const Line &l) { return MoveEdit::removalRefusal(side, l); };
    m_lines = new MoveLines(messageCaption(), lineOptions, cols, this);
    m_grid = m_lines->grid();
    m_model = m_lines->model();
    connect(m_model, &MoveEdit::LinesModel::basisUsed, this, [this](const QString &b) { m_basis = b; });

    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    auto *top = new QHBoxLayout;
    top->addWidget(head, 3);
    top->addWidget(delivery, 2);
    auto *audit = new QHBoxLayout;
    m_audit1->setObjectName(s("L_Audit1"));
    m_audit2->setObjectName(s("L_Audit2"));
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
    resize(1000, 700);

    // fields
    QWidget *dno = m_form->widgetOf(c("DNO"));
    FieldNav::NextPos(dno, [this] { findMember(false); });
    FieldNav::NextReturn(dno, [this] { findMember(true); });
    connect(memberButton, &QPushButton::clicked, this, [this] { findMember(false); });
    QWidget *accno = m_form->widgetOf(c("ACCNO"));
    FieldNav::NextPos(accno, [this] { findCustomer(false); });
    FieldNav::NextReturn(accno, [this] { findCustomer(true); });
    connect(customerButton, &QPushButton::clicked, this, [this] { findCustomer(false); });
    // a changed number is another customer
    connect(m_form->control<QLineEdit>(c("ACCNO")), &QLineEdit::textEdited, this,
            [this] { m_form->setValue(m_p + s("ACCNAME"), QString()); });
    connect(m_form->control<TComboBoxQel>(c("ACCCHECK")), &QComboBox::currentIndexChanged, this, [this] { deliveryChosen(); });
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(c("RMK")), [save] { save->setFocus(); });
    FieldNav::NextReturn(m_form->widgetOf(c("SENDNO")), [this] {
        m_grid->view()->setFocus();
        if (m_model->rowCount() > 0)
            m_grid->setCurrentCell(0, s("QTY"));
    });
}

void MoveEditDialog::clearInputs()
{
    m_loading = true;
    m_form->fill();
    m_form->load({});
    const QString today = QDate::currentDate().toString(s("yyyy/MM/dd"));
    m_form->setValue(m_p + s("DATE"), today);
    m_form->setValue(m_p + s("REQDATE"), today);
    m_form->setValue(m_side == Side::Release ? s("E_OUT_YN") : s("F_IN_YN"), s("Y"));
    // the center edition: the own center
    m_form->setValue(m_p + s("CENTER"), AppContext().UserCenter);
    if (AppContext().memberFixed()) {
        m_form->setValue(m_p + s("DNO"), AppContext().UserNo);
        m_form->widgetOf(m_p + s("DNO"))->setEnabled(false);
    }
    m_model->setLines({});
    m_audit1->clear();
    m_audit2->clear();
    m_loaded.clear();
    m_grade.clear();
    m_basis.clear();
    m_loading = false;
    deliveryChosen();
}

bool MoveEditDialog::loadRecord(const QString &key)
{
    MoveEdit::Doc d = MoveEdit::load(Db::main(), m_side, key);
    if (d.header.isEmpty()) {
        MsgBox::info(s("[%1] 전표가 존재하지 않습니다.").arg(key), messageCaption());
        return false;
    }
    m_loading = true;
    m_loaded = d.header;
    m_form->load(d.header);
    if (AppContext().centerFixed())
        m_form->setValue(m_p + s("CENTER"), d.header.value(m_p + s("CENTER")).toString());
    m_model->setLines(d.lines.isEmpty() ? QList<Line>{Line()} : d.lines);
    m_grade = d.lines.isEmpty() ? QString() : d.lines.first().grade;
    m_basis = d.lines.isEmpty() ? QString() : d.lines.first().basis;
    m_audit1->setText(text(d.header, s("AUDIT1")));
    m_audit2->setText(text(d.header, s("AUDIT2")));
    m_loading = false;
    deliveryChosen();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentCell(0, s("QTY"));
    return true;
}

MoveEdit::Doc MoveEditDialog::collect() const
{
    MoveEdit::Doc d;
    d.header = m_loaded;
    const Record shown = m_form->collect();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        d.header.insert(it.key(), it.value());
    d.lines = m_model->lines();
    return d;
}

bool MoveEditDialog::validate()
{
    m_grid->commitEdit();
    const MoveEdit::Doc d = collect();
    return runChecks(MoveEdit::check(Db::main(), m_side, d), [this](const QString &column) {
        if (column == QLatin1String("LINES"))
            m_grid->view()->setFocus();
        else
            m_form->focus(column);
    });
}

void MoveEditDialog::writeRecord(Connection &c) { MoveEdit::write(c, m_side, collect(), AppContext().UserNo); }

void MoveEditDialog::afterSaved()
{
    // the document as it is stored now (what the procedures keep)
    runGuarded(messageCaption(), [&] { loadRecord(key()); });
    if (QWidget *close = findChild<QPushButton *>(s("btn_Close")))
        close->setFocus();
}

void MoveEditDialog::deliveryChosen()
{
    const bool parcel = m_form->control<TComboBoxQel>(m_p + s("ACCCHECK"))->GetItemKey() == QLatin1String("2");
    for (const char *col : {"TSEL", "SENDCUST", "TBAMT", "SENDNO"})
        m_form->widgetOf(m_p + s(col))->setEnabled(parcel);
    if (parcel || m_loading)
        return;
    // leaving the parcel: its particulars go
    m_form->control<TComboBoxQel>(m_p + s("TSEL"))->setCurrentIndex(0);
    m_form->control<TComboBoxQel>(m_p + s("SENDCUST"))->setCurrentIndex(0);
    m_form->setValue(m_p + s("TBAMT"), s("0"));
    m_form->setValue(m_p + s("SENDNO"), QString());
}

void MoveEditDialog::findMember(bool typed)
{
    runGuarded(messageCaption(), [&] {
        const auto m = Lookup::findMemberRow(typed ? m_form->control<QLineEdit>(m_p + s("DNO"))->text() : QString());
        if (!m)
            return;
        m_form->setValue(m_p + s("DNO"), m->no);
        m_form->setValue(m_p + s("DNAME"), m->name);
        // the center stays the document's (this edition's own)
        m_form->focus(m_p + s("ACCNO"));
    });
}

void MoveEditDialog::findCustomer(bool typed)
{
    runGuarded(messageCaption(), [&] {
        const QString center = m_form->control<TComboBoxQel>(m_p + s("CENTER"))->GetItemKey();
        const QString no = Lookup::FindCustomer(center, QString(), typed ? m_form->control<QLineEdit>(m_p + s("ACCNO"))->text() : QString());
        if (no.isEmpty())
            return;
        m_form->setValue(m_p + s("ACCNO"), no);
        m_form->setValue(m_p + s("ACCNAME"), AppContext().Lookup[2]);
        m_form->focus(m_p + s("DATE"));
    });
}







