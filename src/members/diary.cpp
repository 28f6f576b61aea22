/*
 * Member diary screens: a member list whose current row drives a month calendar and a grid of the
 * chosen day's entries, plus the entry dialog and the printed week or day schedule. A search or a
 * change of member row calls rebuild. It fills the DiaryLogic::Calendar model from monthRows, then
 * loadEntries queries dayEntries for the model's date. Picking a day in the calendar reloads only
 * the entries. DiaryDialog opens in New mode with the member preset, or in Modify mode on an
 * entry's DD_KEY, and the screen rebuilds after a save. Printing runs a stored procedure into rows
 * keyed by user number and IP, previews them and then clears them.
 */
#include "members/diary.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/querymodel.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"
#include "kit/report.h"
#include "server/procedures.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Compact yyyyMMdd form handed to the print procedures.
QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
// Display form for the date box and the report header.
QString shown(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }
} // namespace

// ---- FRMDIST50A ---------------------------------------------------------------

DiaryDialog::DiaryDialog(QWidget *parent)
    : EditDialog(u"FRMDIST50A"_s, u"일정등록"_s, parent), m_form(new Form(this, DiaryLogic::fields(), messageCaption()))
{
    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    // Fields are registered here and laid out by the row() calls below. DD_KEY is registered but
    // put in no row and hidden, so it is never shown.
    m_form->add({FormField::text(u"DD_DNO"_s, u"edt_DNo"_s), FormField::readOnly(u"D_NAME"_s, u"edt_DName"_s),
                 FormField::combo(u"D_CENTER"_s, u"D_CENAME"_s, u"cb_Center"_s, [] { return CodeLists::centers(); }).typed(),
                 FormField::text(u"DD_ACCNO"_s, u"edt_AccNo"_s), FormField::text(u"DD_ACCNAME"_s, u"edt_AccName"_s),
                 FormField::text(u"DD_HP"_s, u"edt_Hp"_s),
                 FormField::radio(u"OKYN"_s, {{u"rb_Yes"_s, u"예"_s, u"Y"_s}, {u"rb_No"_s, u"아니요"_s, QString()}}),
                 FormField::dateOrToday(u"DD_OKDATE"_s, u"edt_OkDate"_s), FormField::memo(u"DD_OKLIST"_s, u"mm_OkList"_s),
                 FormField::combo(u"DD_TYPE"_s, u"DD_TYPENM"_s, u"cb_Type"_s,
                                  [] {
                                      // a blank item first: no booking
                                      CodeList l{{QString()}, {QString()}};
                                      // Group "34" items and keys are appended after the blank
                                      // pair, so items and keys stay index-aligned and index 0
                                      // stays the blank choice.
                                      const CodeList kinds = CodeLists::group(u"34"_s);
                                      l.items << kinds.items;
                                      l.keys << kinds.keys;
                                      return l;
                                  }),
                 FormField::date(u"DD_DATE"_s, u"edt_Date"_s), FormField::memo(u"DD_SUBJECT"_s, u"mm_Subject"_s),
                 FormField::readOnly(u"DD_KEY"_s, u"edt_Key"_s)});
    auto *memberButton = Ui::button(this, "btn_FindMember", u"찾기"_s);
    auto *customerButton = Ui::button(this, "btn_FindCustomer", u"찾기"_s);
    // Each find button sits beside its number field, and both open their picker with no typed
    // text.
    m_form->attach(u"DD_DNO"_s, memberButton);
    m_form->attach(u"DD_ACCNO"_s, customerButton);
    m_form->row({u"DD_DNO"_s, u"D_NAME"_s}).row({u"D_CENTER"_s}).row({u"DD_ACCNO"_s, u"DD_ACCNAME"_s}).row({u"DD_HP"_s});
    m_form->row({u"OKYN"_s, u"DD_OKDATE"_s}).row({u"DD_OKLIST"_s}).row({u"DD_TYPE"_s, u"DD_DATE"_s}).row({u"DD_SUBJECT"_s});
    m_form->widgetOf(u"DD_KEY"_s)->hide();
    connect(memberButton, &QPushButton::clicked, this, [this] { findMember(false); });
    connect(customerButton, &QPushButton::clicked, this, [this] { findCustomer(false); });
    auto *member = m_form->control<QLineEdit>(u"DD_DNO"_s);
    // NextPos calls findMember(false), which drops what was typed; NextReturn calls
    // findMember(true), which passes the trimmed text to the picker.
    FieldNav::NextPos(member, [this] { findMember(false); });
    FieldNav::NextReturn(member, [this] { findMember(true); });
    // Typing in the member number clears the name and unselects the center, so a name and center
    // from an earlier member never sit beside a changed number.
    connect(member, &QLineEdit::textEdited, this, [this] {
        m_form->setValue(u"D_NAME"_s, QString());
        m_form->control<TComboBoxQel>(u"D_CENTER"_s)->setCurrentIndex(-1);
    });
    auto *customer = m_form->control<QLineEdit>(u"DD_ACCNO"_s);
    FieldNav::NextPos(customer, [this] { findCustomer(false); });
    FieldNav::NextReturn(customer, [this] { findCustomer(true); });
    // 예 puts today as the day it was done; 아니요 empties it
    connect(findChild<QRadioButton *>(u"rb_Yes"_s), &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_form->setValue(u"DD_OKDATE"_s, Helpers::TodayText());
    });
    connect(findChild<QRadioButton *>(u"rb_No"_s), &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_form->setValue(u"DD_OKDATE"_s, QString());
    });
    // The standard buttons are added last, below the title and the form grid.
    QHBoxLayout *buttons = standardButtons();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addLayout(buttons);
    resize(560, 520);
}

QString DiaryDialog::titleText() const
{
    switch (mode()) {
    case DialogMode::New: return messageCaption() + u" 등록"_s;
    case DialogMode::Modify: return messageCaption() + u" 처리"_s;
    case DialogMode::View: return messageCaption() + u" 보기"_s;
    }
    return messageCaption();
}

// Resets the form for a new entry. fill() runs before the base clearInputs, then the memos, OKYN
// and the done date are set explicitly.
void DiaryDialog::clearInputs()
{
    m_form->fill();
    EditDialog::clearInputs();
    m_form->setValue(u"DD_OKLIST"_s, QString());
    m_form->setValue(u"DD_SUBJECT"_s, QString());
    m_form->setValue(u"OKYN"_s, u"Y"_s);
    // Setting OKYN to "Y" fires the toggle handler only when rb_Yes was off, so the date is also
    // written here directly.
    m_form->setValue(u"DD_OKDATE"_s, Helpers::TodayText());
    const AppContextData &ctx = AppContext();
    auto *center = m_form->control<TComboBoxQel>(u"D_CENTER"_s);
    // The center starts unselected. With LoginMode "1" it is set to the user's center and locked.
    center->setCurrentIndex(-1);
    if (ctx.LoginMode == QLatin1String("1")) {
        center->SetItemKey(ctx.UserCenter);
        center->setEnabled(false);
    }
    // A memberFixed user gets itself as the member, and the number box is locked so the textEdited
    // clearing cannot run.
    if (ctx.memberFixed()) {
        settleMember(ctx.UserNo);
        m_form->widgetOf(u"DD_DNO"_s)->setEnabled(false);
    }
}

// Returns an empty key. When setMember supplied a member, that member is filled and locked and
// focus starts on the customer number; otherwise focus starts on the member number.
QString DiaryDialog::proposeKey()
{
    if (!m_member.isEmpty()) {
        settleMember(m_member);
        m_form->widgetOf(u"DD_DNO"_s)->setEnabled(false);
        m_form->focus(u"DD_ACCNO"_s);
    } else {
        m_form->focus(u"DD_DNO"_s);
    }
    return {};
}

// Checks no through Lookup::FindMember, and an empty result leaves the form untouched. Otherwise
// the context's Lookup slots 1, 2 and 5 fill number, name and center, the same slots findMember
// uses.
void DiaryDialog::settleMember(const QString &no)
{
    if (Lookup::FindMember(no).isEmpty())
        return;
    const AppContextData &ctx = AppContext();
    m_form->setValue(u"DD_DNO"_s, ctx.Lookup[1]);
    m_form->setValue(u"D_NAME"_s, ctx.Lookup[2]);
    m_form->setValue(u"D_CENTER"_s, ctx.Lookup[5]);
}

// A missing entry is reported and false is returned. Otherwise the record fills the form, and the
// member number, the center and the member find button are locked.
bool DiaryDialog::loadRecord(const QString &key)
{
    m_record = DiaryLogic::load(Db::main(), key);
    if (m_record.isEmpty()) {
        MsgBox::info(u"일정이 존재하지 않습니다."_s, messageCaption());
        return false;
    }
    m_form->load(m_record);
    // choosing 예 would put today there; the loaded entry keeps its own day
    m_form->setValue(u"DD_OKDATE"_s, m_record.value(u"DD_OKDATE"_s).toString());
    for (const char *col : {"DD_DNO", "D_CENTER"})
        m_form->widgetOf(QString::fromLatin1(col))->setEnabled(false);
    findChild<QPushButton *>(u"btn_FindMember"_s)->setEnabled(false);
    // Focus starts on the customer name.
    m_form->focus(u"DD_ACCNAME"_s);
    return true;
}

void DiaryDialog::findMember(bool withText)
{
    // With withText false the picker gets an empty string. The result is used only when no comes
    // back non-empty, which also covers a failure caught by runGuarded.
    const QString typed = withText ? m_form->control<QLineEdit>(u"DD_DNO"_s)->text().trimmed() : QString();
    QString no;
    runGuarded(messageCaption(), [&] { no = Lookup::FindMember(typed); });
    if (no.isEmpty())
        return;
    // Slots 1, 2 and 5 of the context's Lookup go into number, name and center, and focus moves on
    // to the customer number.
    const AppContextData &ctx = AppContext();
    m_form->setValue(u"DD_DNO"_s, ctx.Lookup[1]);
    m_form->setValue(u"D_NAME"_s, ctx.Lookup[2]);
    m_form->setValue(u"D_CENTER"_s, ctx.Lookup[5]);
    m_form->focus(u"DD_ACCNO"_s);
}

void DiaryDialog::findCustomer(bool withText)
{
    // The form is collected first so the current center and member number reach the customer
    // picker together with the typed text.
    const Record r = m_form->collect();
    const QString typed = withText ? r.value(u"DD_ACCNO"_s).toString().trimmed() : QString();
    QString no;
    runGuarded(messageCaption(), [&] { no = Lookup::FindCustomer(r.value(u"D_CENTER"_s).toString(), r.value(u"DD_DNO"_s).toString(), typed); });
    if (no.isEmpty())
        return;
    // Slots 1, 2 and 6 fill the customer number, name and phone.
    const AppContextData &ctx = AppContext();
    m_form->setValue(u"DD_ACCNO"_s, ctx.Lookup[1]);
    m_form->setValue(u"DD_ACCNAME"_s, ctx.Lookup[2]);
    m_form->setValue(u"DD_HP"_s, ctx.Lookup[6]);
    m_form->focus(u"DD_ACCNAME"_s);
}

// Builds the check list from the collected form plus the key and adds a center check. It keeps the
// record for writeRecord and hands the list to runChecks.
bool DiaryDialog::validate()
{
    Record r = m_form->collect();
    r.insert(u"DD_KEY"_s, key());
    Checks checks = DiaryLogic::check(r);
    // a center typed that is none of the items comes third
    auto *center = m_form->control<TComboBoxQel>(u"D_CENTER"_s);
    // Worked case: checks for DD_DNO, DD_ACCNAME and DD_DATE give at = 2, so the center refusal
    // lands before DD_DATE. With only a DD_DATE check, or none, it lands first.
    if (center->findText(center->currentText(), Qt::MatchExactly) < 0) {
        int at = 0;
        while (at < checks.size() && (checks.at(at).column == QLatin1String("DD_DNO") || checks.at(at).column == QLatin1String("DD_ACCNAME")))
            ++at;
        checks.insert(at, Check::refuse(u"센터명을 정확히 입력하세요."_s, u"D_CENTER"_s));
    }
    m_record = r;
    // Focus moves to a failing field only if its widget exists and is enabled, so locked member
    // and center boxes are skipped.
    return runChecks(checks, [this](const QString &column) {
        if (QWidget *w = m_form->widgetOf(column); w && w->isEnabled())
            m_form->focus(column);
    });
}

// DiaryLogic::save gets the connection, the mode and the record kept by validate, and its return
// value is kept in m_written.
void DiaryDialog::writeRecord(Connection &c) { m_written = DiaryLogic::save(c, mode(), m_record); }

// The value written by writeRecord becomes m_savedKey, and the saved customer number is taken from
// the validated record.
void DiaryDialog::afterSaved()
{
    m_savedKey = m_written;
    m_savedCustomer = m_record.value(u"DD_ACCNO"_s).toString();
}

// ---- the calendar -----------------------------------------------------------

namespace {
// Draws every calendar cell itself. Row 0 holds weekday names, and rows 1 to 6 hold days with
// their entry lines. Cells whose dayAt is 0 get only background and border.
class DayDelegate : public QStyledItemDelegate
{
public:
    explicit DayDelegate(DiaryCalendar *cal) : QStyledItemDelegate(cal), m_cal(cal) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        // save()/restore() bracket each paint, including the early return for row 0, so pen, brush
        // and font changes do not carry over to the next cell.
        p->save();
        const QRect r = opt.rect;
        const int row = index.row(), col = index.column();
        // Selection comes from the calendar's current cell, not from opt.state, and its shade
        // depends on whether the calendar has focus.
        const bool selected = m_cal->currentRow() == row && m_cal->currentColumn() == col;
        QFont f = m_cal->font();
        if (row == 0) {
            p->fillRect(r, QColor(243, 243, 243));
            f.setPointSize(9);
            p->setFont(f);
            p->drawText(r, Qt::AlignCenter, index.data().toString());
            p->restore();
            return;
        }
        p->fillRect(r, selected ? (m_cal->hasFocus() ? QColor(255, 230, 193) : QColor(255, 239, 215)) : QColor(243, 243, 243));
        const DiaryLogic::Calendar &cal = m_cal->model();
        const int day = cal.dayAt(row, col);
        if (day > 0) {
            f.setPointSize(9);
            p->setFont(f);
            // The 오늘 mark is drawn when this day of the model's month equals the current date.
            if (QDate(cal.date.year(), cal.date.month(), day) == QDate::currentDate()) {
                p->setPen(Qt::red);
                p->drawText(QRect(r.left() + 30, r.top() + 3, r.width() - 30, 14), Qt::AlignLeft | Qt::AlignTop, u"오늘"_s);
            }
            const QRect box(r.left() + 2, r.top() + 2, 18, 14);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(214, 235, 247));
            p->drawRoundedRect(box, 3, 3);
            // Column 0 is Sunday (dayName 7 in the constructor) and is drawn red; column 6 is
            // drawn blue and the rest black.
            p->setPen(col == 0 ? Qt::red : col == 6 ? Qt::blue : Qt::black);
            p->drawText(box, Qt::AlignCenter, QString::asprintf("%2d", day));
            f.setPointSize(8);
            p->setFont(f);
            const int h = QFontMetrics(f).height();
            // Each line starts with two characters that pick its colour ("04" red, anything else
            // black), and only the text after them is drawn.
            const QStringList &lines = cal.lines[day];
            for (int i = 0; i < lines.size(); ++i) {
                p->setPen(lines.at(i).left(2) == QLatin1String("04") ? Qt::red : Qt::black);
                // Line i is placed at top + (i+1)*(h+2) + 10 - h/2. With h = 12 the first line
                // sits at top + 18 and the second at top + 32, each h + 2 apart.
                p->drawText(QRect(r.left() + 5, r.top() + (i + 1) * (h + 2) + 10 - h / 2, r.width() - 6, h + 2), Qt::AlignLeft | Qt::AlignTop,
                            lines.at(i).mid(2));
            }
        }
        p->setBrush(Qt::NoBrush);
        p->setPen(QColor(210, 210, 210));
        // The border is drawn with no brush and shrunk by one pixel on the right and bottom so it
        // stays inside the cell rect.
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->restore();
    }

private:
    DiaryCalendar *m_cal;
};
} // namespace

// Seven columns for the week and seven rows: row 0 for day names and six week rows, with headers,
// editing and scrolling turned off.
DiaryCalendar::DiaryCalendar(QWidget *parent) : QTableWidget(7, 7, parent)
{
    setObjectName(u"grd_Calendar"_s);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    setItemDelegate(new DayDelegate(this));
    const QLocale locale(QLocale::Korean, QLocale::SouthKorea);
    for (int c = 0; c < 7; ++c)
        setItem(0, c, new QTableWidgetItem(locale.dayName(c == 0 ? 7 : c, QLocale::ShortFormat)));
    setMinimumSize(420, 300);
    // The model starts on the current date, and rowOf, columnOf and dayAt all work from it.
    m_cal.setDate(QDate::currentDate());
    connect(this, &QTableWidget::currentCellChanged, this, &DiaryCalendar::cellChanged);
}

// m_moving is set around the programmatic move so cellChanged ignores it and no dayChosen is
// emitted. The viewport is repainted because the delegate draws the selection.
void DiaryCalendar::selectDay()
{
    m_moving = true;
    setCurrentCell(m_cal.rowOf(m_cal.date.day()), m_cal.columnOf(m_cal.date.day()));
    m_moving = false;
    viewport()->update();
}

void DiaryCalendar::cellChanged(int row, int column, int previousRow, int previousColumn)
{
    // Ignored during programmatic moves and while inactive; rebuild makes the calendar inactive
    // when there is no member.
    if (m_moving || !m_active)
        return;
    const int day = m_cal.dayAt(row, column);
    if (day == 0) {
        // outside the month: the selection stays where it was
        m_moving = true;
        // m_moving keeps this bounce-back from re-entering cellChanged.
        setCurrentCell(previousRow, previousColumn);
        m_moving = false;
        return;
    }
    // The model's date moves to the clicked day within the same month, and dayChosen lets the
    // screen reload that day's entries.
    m_cal.date = QDate(m_cal.date.year(), m_cal.date.month(), day);
    viewport()->update();
    emit dayChosen(day);
}

// Right on column 6 of rows 1 to 5 goes to column 0 of the next row. Left on column 0 of rows 2 to
// 6 goes to column 6 of the row above. A cell reached this way that lies outside the month is
// bounced back by cellChanged.
void DiaryCalendar::keyPressEvent(QKeyEvent *e)
{
    const int row = currentRow(), col = currentColumn();
    if (e->key() == Qt::Key_Right && col == 6 && row >= 1 && row <= 5) {
        setCurrentCell(row + 1, 0);
        return;
    }
    if (e->key() == Qt::Key_Left && col == 0 && row >= 2 && row <= 6) {
        setCurrentCell(row - 1, 6);
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void DiaryCalendar::resizeEvent(QResizeEvent *e)
{
    // Columns 0 to 5 get w/7 - 1 and column 6 gets w - 6*(w/7) + 2. For w = 700 that is 99 each
    // and 102, 696 in all.
    QTableWidget::resizeEvent(e);
    const int w = viewport()->width(), h = viewport()->height();
    for (int c = 0; c < 6; ++c)
        setColumnWidth(c, w / 7 - 1);
    setColumnWidth(6, w - (w / 7) * 6 - 4 + 6);
    // Row 0 is fixed at 20, and each week row gets (h - 20)/6, for example 50 when h = 320.
    setRowHeight(0, 20);
    for (int r = 1; r <= 6; ++r)
        setRowHeight(r, (h - 20) / 6 - 2 + 2);
}

// ---- FRMDIST50 ----------------------------------------------------------------

DiaryScreen::DiaryScreen(QWidget *parent) : ListScreen(u"FRMDIST50"_s, u"회원일정등록"_s, DiaryLogic::memberSpec(), parent)
{
    using F = CriteriaField;
    // edt_Name and edt_No are marked searching(). cb_Sort offers member name or member number
    // order, with keys C_NAME and C_CODE.
    setCriteria({F::text(u"edt_Name"_s, u"회원명"_s).searching(),
                 F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({"회원명", "회원No"}, {"C_NAME", "C_CODE"}); }),
                 F::text(u"edt_No"_s, u"회원No"_s).searching(), F::text(u"edt_PName"_s, u"추천인명"_s), F::text(u"edt_PNo"_s, u"추천No"_s),
                 F::combo(u"cb_Center"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
                 F::combo(u"cb_Jic"_s, u"회원구분"_s, [] { return CodeLists::positions(u"전체"_s); })});
    // Button order follows these calls: Search, then the three diary commands on F2, F4 and F6
    // with their rights, then Excel, Print and Close.
    commands({Command::Search});
    addCommand("btn_Work", u"업무등록"_s, Qt::Key_F2, Right::New, [this] { workEntry(); });
    addCommand("btn_Result", u"처리등록"_s, Qt::Key_F4, Right::Modify, [this] { resultEntry(); });
    addCommand("btn_Delete", u"삭제(F6)"_s, Qt::Key_F6, Right::Delete, [this] { deleteEntry(); });
    commands({Command::Excel, Command::Print, Command::Close});
    button(Command::Print)->hide(); // only its right is tested; the diaries have their own buttons
    // Enter on the sort combo moves focus to the Search button.
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns({GridColumn::text(u"구분"_s, u"D_JICNAME"_s, 70), GridColumn::text(u"회원No"_s, u"D_NO"_s, 70).footerText(u"합계"_s),
                        GridColumn::text(u"회원명"_s, u"D_NAME_H"_s, 80).footerCount(), GridColumn::text(u"전화번호"_s, u"D_TEL"_s, 100),
                        GridColumn::text(u"핸드폰"_s, u"D_HP"_s, 100), GridColumn::text(u"추천No"_s, u"P_NO"_s, 70),
                        GridColumn::text(u"추천인명"_s, u"P_NAME_H"_s, 80), GridColumn::text(u"센터명"_s, u"D_CENAME"_s, 90),
                        GridColumn::date(u"등록일"_s, u"D_DATE"_s, 84), GridColumn::residentNo(u"주민번호"_s, u"D_IDNO"_s, 110),
                        GridColumn::text(u"주소1"_s, u"D_ADDR1"_s, 200), GridColumn::text(u"주소2"_s, u"D_ADDR2"_s, 150),
                        GridColumn::text(u"로그인ID"_s, u"D_UID"_s, 80), GridColumn::text(u"E-mail"_s, u"D_EMAIL"_s, 140),
                        GridColumn::text(u"비고"_s, u"D_REM"_s, 150), GridColumn::text(u"직급코드"_s, u"D_JICCODE"_s).hidden(),
                        GridColumn::text(u"탈퇴"_s, u"D_OFF"_s).hidden(), GridColumn::text(u"조직"_s, u"D_ORG"_s).hidden(),
                        GridColumn::text(u"후원No"_s, u"S_NO"_s).hidden(), GridColumn::text(u"후원인명"_s, u"S_NAME_H"_s).hidden(),
                        GridColumn::text(u"센터코드"_s, u"D_CENTER"_s).hidden(), GridColumn::text(u"회원구분"_s, u"D_GUBUN"_s).hidden()});
    // D_NO is the key that member() reads through keyOfRow.
    setKeyField(u"D_NO"_s);
    // Activating a member row opens a new entry for that member.
    connect(grid(), &DataGrid::activated, this, [this] { workEntry(); });

    // the calendar and its buttons
    auto *left = new QWidget(this);
    left->setObjectName(u"P_Calendar"_s);
    auto *prev = Ui::button(left, "btn_PrevMonth", u"이전달"_s);
    auto *next = Ui::button(left, "btn_NextMonth", u"다음달"_s);
    m_date = Ui::named(new QLineEdit(left), "edt_Date");
    m_date->setReadOnly(true);
    m_date->setAlignment(Qt::AlignCenter);
    m_date->setMaximumWidth(110);
    auto *week = Ui::button(left, "btn_Week", u"주간일정"_s);
    auto *day = Ui::button(left, "btn_Day", u"당일일정"_s);
    connect(prev, &QPushButton::clicked, this, [this] { previousMonth(); });
    connect(next, &QPushButton::clicked, this, [this] { nextMonth(); });
    connect(week, &QPushButton::clicked, this, [this] { printWeek(); });
    connect(day, &QPushButton::clicked, this, [this] { printDay(); });
    auto *bar = new QHBoxLayout;
    bar->addWidget(prev);
    bar->addWidget(m_date);
    bar->addWidget(next);
    bar->addStretch();
    bar->addWidget(week);
    bar->addWidget(day);
    m_calendar = new DiaryCalendar(left);
    // Picking a day updates the date box and reloads only that day's entries; the month's lines
    // are rebuilt only by rebuild.
    connect(m_calendar, &DiaryCalendar::dayChosen, this, [this] {
        m_date->setText(shown(m_calendar->model().date));
        runGuarded(caption(), [this] { loadEntries(); });
    });
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addLayout(bar);
    ll->addWidget(m_calendar, 1);
    addPanel(left);

    // the day's entries and the focused entry's notes
    auto *right = new QWidget(this);
    m_entries = new DataGrid(u"TV_Diary"_s, right);
    m_entries->setObjectName(u"TV_Diary"_s);
    m_entries->setColumns({GridColumn::text(u"처리"_s, u"DD_OKYN"_s, 36).centered(), GridColumn::text(u"종류"_s, u"TYPENM"_s, 60).footerText(u"합계"_s),
                           GridColumn::date(u"예약일"_s, u"DD_DATE"_s, 84).formatted(u"9999-99-99"_s).footerCount(), GridColumn::text(u"고객명"_s, u"DD_ACCNAME"_s, 80),
                           GridColumn::text(u"고객No"_s, u"DD_ACCNO"_s, 70), GridColumn::text(u"핸드폰"_s, u"DD_HP"_s, 100),
                           GridColumn::text(u"내용"_s, u"DD_SUBJECT"_s, 160), GridColumn::date(u"처리일자"_s, u"DD_OKDATE"_s, 84).formatted(u"9999-99-99"_s),
                           GridColumn::text(u"처리내용"_s, u"DD_OKLIST"_s, 160), GridColumn::text(u"등록일"_s, u"DD_IDATE"_s, 130),
                           GridColumn::text(u"센터No"_s, u"D_CENTER"_s, 60), GridColumn::text(u"센터명"_s, u"D_CENAME"_s, 90),
                           GridColumn::text(u"회원No"_s, u"DD_DNO"_s, 70), GridColumn::text(u"키값"_s, u"DD_KEY"_s).hidden(),
                           GridColumn::text(u"종류코드"_s, u"DD_TYPE"_s).hidden(), GridColumn::text(u"제목"_s, u"DD_TITLE"_s).hidden()});
    // The entries grid reads through a LazyQueryModel that loadEntries re-queries or clears.
    m_entryModel = new LazyQueryModel(m_entries);
    m_entries->setQueryModel(m_entryModel);
    // Double-click opens the current entry in Modify mode; Enter starts a new entry for the
    // member.
    connect(m_entries, &DataGrid::doubleClicked, this, [this] { resultEntry(); });
    connect(m_entries, &DataGrid::enterPressed, this, [this] { workEntry(); });
    // The two read-only memo boxes follow the current entry row.
    connect(m_entries->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showMemos(); });
    m_okList = Ui::named(new QPlainTextEdit(right), "mm_OkList");
    m_subject = Ui::named(new QPlainTextEdit(right), "mm_Subject");
    for (QPlainTextEdit *m : {m_okList, m_subject}) {
        m->setReadOnly(true);
        m->setMaximumHeight(70);
    }
    auto *memos = new QGridLayout;
    memos->addWidget(Ui::named(new QLabel(u"처리내용"_s, right), "L_OkList"), 0, 0);
    memos->addWidget(Ui::named(new QLabel(u"예약내용"_s, right), "L_Subject"), 0, 1);
    memos->addWidget(m_okList, 1, 0);
    memos->addWidget(m_subject, 1, 1);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(m_entries, 1);
    rl->addLayout(memos);
    addPanel(right, true);
    setDetailShare(1, 3); // the calendar needs the room more than the member list
    watch(m_entries);
    exportOnly({grid()});
    setFirstInput(criteria()->edit(u"edt_Name"_s));

    // A new current member row rebuilds the calendar and entries, but only after a search has run.
    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!searched())
            return;
        runGuarded(caption(), [this] { rebuild(); });
    });
    // The date box starts on the model's date, which the calendar constructor set to the current
    // date.
    m_date->setText(shown(m_calendar->model().date));
}

// The base scope runs first. A centerFixed user gets its own number in edt_No, a memberFixed user
// also has that box locked, and the calendar returns to the current date.
void DiaryScreen::fixScope()
{
    ListScreen::fixScope();
    const AppContextData &ctx = AppContext();
    if (ctx.centerFixed())
        criteria()->setValue(u"edt_No"_s, ctx.UserNo);
    if (ctx.memberFixed())
        criteria()->edit(u"edt_No"_s)->setEnabled(false);
    m_calendar->model().setDate(QDate::currentDate());
    m_calendar->selectDay();
    m_date->setText(shown(m_calendar->model().date));
}

// Only centerFixed users get a search straight after the screen is shown.
void DiaryScreen::afterShowing()
{
    if (AppContext().centerFixed())
        search();
}

void DiaryScreen::afterSearch()
{
    runGuarded(caption(), [this] { rebuild(); });
}

// Empty unless a search has run and the current row is in range. That empty string is what turns
// off the calendar and the entry actions.
QString DiaryScreen::member() const
{
    const int row = grid()->currentRow();
    if (!searched() || row < 0 || row >= grid()->rowCount())
        return {};
    return keyOfRow(row).trimmed();
}

// Re-applies the model's date and fills the month's lines only when there is a member. It then
// sets whether calendar clicks count, reselects the day without emitting dayChosen and reloads the
// day's entries.
void DiaryScreen::rebuild()
{
    DiaryLogic::Calendar &cal = m_calendar->model();
    const QDate date = cal.date;
    cal.setDate(date);
    m_date->setText(shown(date));
    const QString no = member();
    m_calendar->setActive(!no.isEmpty());
    if (!no.isEmpty()) {
        const Statement st = DiaryLogic::monthRows(no, date);
        cal.fill(Db::main().rows(st.sql, st.params));
    }
    m_calendar->selectDay();
    loadEntries();
}

// With no member the entries are cleared; otherwise the day's query runs and the first row becomes
// current. The footer and memos are refreshed in both cases.
void DiaryScreen::loadEntries()
{
    const QString no = member();
    if (no.isEmpty()) {
        m_entryModel->clear();
    } else {
        const Statement st = DiaryLogic::dayEntries(no, m_calendar->model().date);
        m_entryModel->setQuery(Db::main(), st.sql, st.params);
        if (m_entries->rowCount() > 0)
            m_entries->setCurrentRow(0);
    }
    m_entries->refreshFooter();
    showMemos();
}

// When the entry row is out of range, including when there is none, both memos are emptied.
void DiaryScreen::showMemos()
{
    const int row = m_entries->currentRow();
    const bool any = row >= 0 && row < m_entries->rowCount();
    m_okList->setPlainText(any ? m_entries->value(row, u"DD_OKLIST"_s).toString() : QString());
    m_subject->setPlainText(any ? m_entries->value(row, u"DD_SUBJECT"_s).toString() : QString());
}

// Shifts the model's date through Helpers::AddPeriod by n, then rebuilds the calendar and the
// entries.
void DiaryScreen::moveMonth(int n)
{
    m_calendar->model().date = Helpers::AddPeriod(2, n, m_calendar->model().date);
    runGuarded(caption(), [this] { rebuild(); });
}

// Needs the New right and a current member. The dialog opens in New mode with that member preset
// by setMember, and the screen rebuilds when the dialog is accepted or when saved() reports a save
// without acceptance.
void DiaryScreen::workEntry()
{
    if (!checkRight(Right::New))
        return;
    const QString no = member();
    if (no.isEmpty())
        return;
    DiaryDialog d(this);
    d.setup(DialogMode::New, {});
    d.setMember(no);
    if (d.exec() == QDialog::Accepted || d.saved())
        runGuarded(caption(), [this] { rebuild(); });
}

// Needs the Modify right, a member and a current entry row; the entry's DD_KEY opens the dialog in
// Modify mode.
void DiaryScreen::resultEntry()
{
    if (!checkRight(Right::Modify))
        return;
    const int row = m_entries->currentRow();
    if (member().isEmpty() || row < 0 || row >= m_entries->rowCount())
        return;
    DiaryDialog d(this);
    d.setup(DialogMode::Modify, m_entries->value(row, u"DD_KEY"_s).toString());
    if (d.exec() == QDialog::Accepted || d.saved())
        runGuarded(caption(), [this] { rebuild(); });
}

// Tells the user when there is no entry to delete. After confirmation the delete runs in a
// transaction, and a failed runWork returns here with no success message and no rebuild.
void DiaryScreen::deleteEntry()
{
    const int row = m_entries->currentRow();
    if (member().isEmpty() || row < 0 || row >= m_entries->rowCount()) {
        MsgBox::info(u"삭제할 자료가 존재하지 않습니다."_s, caption());
        return;
    }
    if (!MsgBox::confirm(u"일정을 삭제하시겠습니까?"_s))
        return;
    const QString key = m_entries->value(row, u"DD_KEY"_s).toString();
    if (!runWork([&](Connection &c) { inTransaction(c, [&] { DiaryLogic::remove(c, key); }); }, u"삭제 실패"_s))
        return;
    MsgBox::info(u"자료가 삭제되었습니다."_s, caption());
    runGuarded(caption(), [this] { rebuild(); });
}

namespace {
// Layout shared by both prints, w = 190 units wide. The 40-high header holds title, print date,
// member and period, plus a column head split at 30 and 150. Detail rows are 14 high weekly and 10
// daily, with dividers at the same places. The footer puts the company name and page number in the
// same strip.
Report::Layout diaryLayout(bool weekly, const QString &who, const QString &when)
{
    using namespace Report;
    Layout l;
    l.title = weekly ? u"주간일정"_s : u"일일일정"_s;
    const qreal w = 190;
    l.pageHeader.height = 40;
    l.pageHeader.elements << Element::label({0, 0, w, 12}, weekly ? u"[ 주간 일정 ]"_s : u"[ 일일 일정 ]"_s, Qt::AlignCenter).size(16).strong()
                          << Element::label({120, 14, 22, 6}, u"출력일자:"_s) << Element::printDate({142, 14, 48, 6})
                          << Element::label({0, 20, 22, 6}, u"회원No:"_s) << Element::label({22, 20, 90, 6}, who)
                          << Element::label({0, 26, 22, 6}, weekly ? u"주  간:"_s : u"일  짜:"_s) << Element::label({22, 26, 90, 6}, when)
                          << Element::box({0, 33, w, 7}, 0.3) << Element::label({0, 33, 30, 7}, u"월/일"_s, Qt::AlignCenter).strong()
                          << Element::label({30, 33, 120, 7}, u"일정 내역"_s, Qt::AlignCenter).strong()
                          << Element::label({150, 33, 40, 7}, u"비고사항"_s, Qt::AlignCenter).strong()
                          << Element::line({30, 33}, {30, 40}) << Element::line({150, 33}, {150, 40});
    l.detail.height = weekly ? 14 : 10;
    // DP_DATE_WEEK fills the first 30 units and DP_SUBJECT wraps between 31 and 149. The four
    // vertical lines and the bottom line draw each row's cell grid.
    l.detail.elements << Element::field({0, 0, 30, 8}, u"DP_DATE_WEEK"_s, {}, Qt::AlignCenter)
                      << Element::field({31, 1, 118, 7}, u"DP_SUBJECT"_s).wrapped() << Element::line({0, 0}, {0, l.detail.height})
                      << Element::line({30, 0}, {30, l.detail.height}) << Element::line({150, 0}, {150, l.detail.height})
                      << Element::line({w, 0}, {w, l.detail.height}) << Element::line({0, l.detail.height}, {w, l.detail.height});
    l.pageFooter.height = 8;
    l.pageFooter.elements << Element::label({0, 2, w, 5}, AppContext().CompanyName).size(8) << Element::pageNumber({0, 2, w, 5}).size(8);
    return l;
}
} // namespace

// Needs the Print right and a member. The procedure fills print rows under key and must return
// zero; the rows are then read, previewed and finally removed.
void DiaryScreen::printDiary(bool weekly)
{
    if (!checkRight(Right::Print))
        return;
    const QString no = member();
    if (no.isEmpty())
        return;
    const QDate day = m_calendar->model().date;
    const int row = grid()->currentRow();
    // A non-empty member() already proves row is in range, so the name is read without another
    // check.
    const QString name = grid()->value(row, u"D_NAME_H"_s).toString().trimmed();
    // The work key is the user number followed by the local IP, cut to 30 characters. The same key
    // goes to the procedure, to printRows and to the clearing.
    const QString key = (AppContext().UserNo + AppContext().LocalIp).left(30);
    int result = 0;
    if (!runWork(
            [&](Connection &c) {
                inTransaction(c, [&] {
                    // Both procedures get the chosen day twice in ymd form; weekly selects the _W
                    // procedure.
                    result = weekly ? Procedures::MAKE_DIARY_PRN_W(c, key, ymd(day), ymd(day), no) : Procedures::MAKE_DIARY_PRN_D(c, key, ymd(day), ymd(day), no);
                });
            },
            u"실패"_s))
        return;
    // A non-zero procedure result stops here, before any rows are read or cleared.
    if (result != 0) {
        MsgBox::warn(u"프로시져실행 실패"_s, caption());
        return;
    }
    // the rows go again however the printing ends
    struct Clear
    {
        DiaryScreen *screen;
        QString key;
        // The destructor runs at every return after this point, the read failure included. The
        // result of the clearing's own runWork is not checked.
        ~Clear() { screen->runWork([this](Connection &c) { inTransaction(c, [&] { DiaryLogic::clearPrintRows(c, key); }); }); }
    } clear{this, key};
    QList<Report::Row> rows;
    bool read = false;
    // read becomes true only if printRows returned without runGuarded catching a failure.
    runGuarded(caption(), [&] {
        rows = DiaryLogic::printRows(Db::main(), key);
        read = true;
    });
    if (!read)
        return; // the failure was told; no empty paper instead
    // The weekly header spans weekStart(day) to six days later; the daily header shows only the
    // chosen day.
    const QDate first = weekly ? DiaryLogic::weekStart(day) : day;
    const QString when = weekly ? shown(first) + u" ~ "_s + shown(first.addDays(6)) : shown(day);
    // The header shows the member as name(no). The preview gets the rows read above, and Clear
    // deletes them when the function returns.
    Report::preview(diaryLayout(weekly, name + QLatin1Char('(') + no + QLatin1Char(')'), when), rows, this);
}
