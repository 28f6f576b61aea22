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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QString shown(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }
} // namespace

// ---- FRMDIST50A ---------------------------------------------------------------

DiaryDialog::DiaryDialog(QWidget *parent)
    : EditDialog(s("FRMDIST50A"), s("일정등록"), parent), m_form(new Form(this, DiaryLogic::fields(), messageCaption()))
{
    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    m_form->add({FormField::text(s("DD_DNO"), s("edt_DNo")), FormField::readOnly(s("D_NAME"), s("edt_DName")),
                 FormField::combo(s("D_CENTER"), s("D_CENAME"), s("cb_Center"), [] { return CodeLists::centers(); }).typed(),
                 FormField::text(s("DD_ACCNO"), s("edt_AccNo")), FormField::text(s("DD_ACCNAME"), s("edt_AccName")),
                 FormField::text(s("DD_HP"), s("edt_Hp")),
                 FormField::radio(s("OKYN"), {{s("rb_Yes"), s("예"), s("Y")}, {s("rb_No"), s("아니요"), QString()}}),
                 FormField::dateOrToday(s("DD_OKDATE"), s("edt_OkDate")), FormField::memo(s("DD_OKLIST"), s("mm_OkList")),
                 FormField::combo(s("DD_TYPE"), s("DD_TYPENM"), s("cb_Type"),
                                  [] {
                                      // a blank item first: no booking
                                      CodeList l{{QString()}, {QString()}};
                                      const CodeList kinds = CodeLists::group(s("34"));
                                      l.items << kinds.items;
                                      l.keys << kinds.keys;
                                      return l;
                                  }),
                 FormField::date(s("DD_DATE"), s("edt_Date")), FormField::memo(s("DD_SUBJECT"), s("mm_Subject")),
                 FormField::readOnly(s("DD_KEY"), s("edt_Key"))});
    auto *memberButton = Ui::button(this, "btn_FindMember", s("찾기"));
    auto *customerButton = Ui::button(this, "btn_FindCustomer", s("찾기"));
    m_form->attach(s("DD_DNO"), memberButton);
    m_form->attach(s("DD_ACCNO"), customerButton);
    m_form->row({s("DD_DNO"), s("D_NAME")}).row({s("D_CENTER")}).row({s("DD_ACCNO"), s("DD_ACCNAME")}).row({s("DD_HP")});
    m_form->row({s("OKYN"), s("DD_OKDATE")}).row({s("DD_OKLIST")}).row({s("DD_TYPE"), s("DD_DATE")}).row({s("DD_SUBJECT")});
    m_form->widgetOf(s("DD_KEY"))->hide();
    connect(memberButton, &QPushButton::clicked, this, [this] { findMember(false); });
    connect(customerButton, &QPushButton::clicked, this, [this] { findCustomer(false); });
    auto *member = m_form->control<QLineEdit>(s("DD_DNO"));
    FieldNav::NextPos(member, [this] { findMember(false); });
    FieldNav::NextReturn(member, [this] { findMember(true); });
    connect(member, &QLineEdit::textEdited, this, [this] {
        m_form->setValue(s("D_NAME"), QString());
        m_form->control<TComboBoxQel>(s("D_CENTER"))->setCurrentIndex(-1);
    });
    auto *customer = m_form->control<QLineEdit>(s("DD_ACCNO"));
    FieldNav::NextPos(customer, [this] { findCustomer(false); });
    FieldNav::NextReturn(customer, [this] { findCustomer(true); });
    // 예 puts today as the day it was done; 아니요 empties it
    connect(findChild<QRadioButton *>(s("rb_Yes")), &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_form->setValue(s("DD_OKDATE"), Helpers::TodayText());
    });
    connect(findChild<QRadioButton *>(s("rb_No")), &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_form->setValue(s("DD_OKDATE"), QString());
    });
    QHBoxLayout *buttons = standardButtons();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addLayout(buttons);
    resize(560, 520);
}

QString DiaryDialog::titleText() const
{
    static const char *suffix[3] = {" 등록", " 처리", " 보기"};
    return messageCaption() + s(suffix[qBound(0, mode(), 2)]);
}

void DiaryDialog::clearInputs()
{
    m_form->fill();
    EditDialog::clearInputs();
    m_form->setValue(s("DD_OKLIST"), QString());
    m_form->setValue(s("DD_SUBJECT"), QString());
    m_form->setValue(s("OKYN"), s("Y"));
    m_form->setValue(s("DD_OKDATE"), Helpers::TodayText());
    const AppContextData &ctx = AppContext();
    auto *center = m_form->control<TComboBoxQel>(s("D_CENTER"));
    center->setCurrentIndex(-1);
    if (ctx.LoginMode == QLatin1String("1")) {
        center->SetItemKey(ctx.UserCenter);
        center->setEnabled(false);
    }
    if (ctx.memberFixed()) {
        settleMember(ctx.UserNo);
        m_form->widgetOf(s("DD_DNO"))->setEnabled(false);
    }
}

QString DiaryDialog::proposeKey()
{
    if (!m_member.isEmpty()) {
        settleMember(m_member);
        m_form->widgetOf(s("DD_DNO"))->setEnabled(false);
        m_form->focus(s("DD_ACCNO"));
    } else {
        m_form->focus(s("DD_DNO"));
    }
    return {};
}

void DiaryDialog::settleMember(const QString &no)
{
    if (Lookup::FindMember(no).isEmpty())
        return;
    const AppContextData &ctx = AppContext();
    m_form->setValue(s("DD_DNO"), ctx.Lookup[1]);
    m_form->setValue(s("D_NAME"), ctx.Lookup[2]);
    m_form->setValue(s("D_CENTER"), ctx.Lookup[5]);
}

bool DiaryDialog::loadRecord(const QString &key)
{
    m_record = DiaryLogic::load(Db::main(), key);
    if (m_record.isEmpty()) {
        MsgBox::info(s("일정이 존재하지 않습니다."), messageCaption());
        return false;
    }
    m_form->load(m_record);
    for (const char *col : {"DD_DNO", "D_CENTER"})
        m_form->widgetOf(QString::fromLatin1(col))->setEnabled(false);
    findChild<QPushButton *>(s("btn_FindMember"))->setEnabled(false);
    m_form->focus(s("DD_ACCNAME"));
    return true;
}

void DiaryDialog::findMember(bool withText)
{
    const QString typed = withText ? m_form->control<QLineEdit>(s("DD_DNO"))->text().trimmed() : QString();
    QString no;
    runGuarded(messageCaption(), [&] { no = Lookup::FindMember(typed); });
    if (no.isEmpty())
        return;
    const AppContextData &ctx = AppContext();
    m_form->setValue(s("DD_DNO"), ctx.Lookup[1]);
    m_form->setValue(s("D_NAME"), ctx.Lookup[2]);
    m_form->setValue(s("D_CENTER"), ctx.Lookup[5]);
    m_form->focus(s("DD_ACCNO"));
}

void DiaryDialog::findCustomer(bool withText)
{
    const Record r = m_form->collect();
    const QString typed = withText ? r.value(s("DD_ACCNO")).toString().trimmed() : QString();
    QString no;
    runGuarded(messageCaption(), [&] { no = Lookup::FindCustomer(r.value(s("D_CENTER")).toString(), r.value(s("DD_DNO")).toString(), typed); });
    if (no.isEmpty())
        return;
    const AppContextData &ctx = AppContext();
    m_form->setValue(s("DD_ACCNO"), ctx.Lookup[1]);
    m_form->setValue(s("DD_ACCNAME"), ctx.Lookup[2]);
    m_form->setValue(s("DD_HP"), ctx.Lookup[6]);
    m_form->focus(s("DD_ACCNAME"));
}

bool DiaryDialog::validate()
{
    Record r = m_form->collect();
    r.insert(s("DD_KEY"), key());
    Checks checks = DiaryLogic::check(r);
    // a center typed that is none of the items comes third
    auto *center = m_form->control<TComboBoxQel>(s("D_CENTER"));
    if (center->findText(center->currentText(), Qt::MatchExactly) < 0) {
        int at = 0;
        while (at < checks.size() && (checks.at(at).column == QLatin1String("DD_DNO") || checks.at(at).column == QLatin1String("DD_ACCNAME")))
            ++at;
        checks.insert(at, Check::refuse(s("센터명을 정확히 입력하세요."), s("D_CENTER")));
    }
    m_record = r;
    return runChecks(checks, [this](const QString &column) {
        if (QWidget *w = m_form->widgetOf(column); w && w->isEnabled())
            m_form->focus(column);
    });
}

void DiaryDialog::writeRecord(Connection &c) { m_written = DiaryLogic::save(c, mode(), m_record); }

void DiaryDialog::afterSaved()
{
    m_savedKey = m_written;
    m_savedCustomer = m_record.value(s("DD_ACCNO")).toString();
}

// ---- the calendar -----------------------------------------------------------

namespace {
class DayDelegate : public QStyledItemDelegate
{
public:
    explicit DayDelegate(DiaryCalendar *cal) : QStyledItemDelegate(cal), m_cal(cal) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        p->save();
        const QRect r = opt.rect;
        const int row = index.row(), col = index.column();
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
            if (QDate(cal.date.year(), cal.date.month(), day) == QDate::currentDate()) {
                p->setPen(Qt::red);
                p->drawText(QRect(r.left() + 30, r.top() + 3, r.width() - 30, 14), Qt::AlignLeft | Qt::AlignTop, s("오늘"));
            }
            const QRect box(r.left() + 2, r.top() + 2, 18, 14);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(214, 235, 247));
            p->drawRoundedRect(box, 3, 3);
            p->setPen(col == 0 ? Qt::red : col == 6 ? Qt::blue : Qt::black);
            p->drawText(box, Qt::AlignCenter, QString::asprintf("%2d", day));
            f.setPointSize(8);
            p->setFont(f);
            const int h = QFontMetrics(f).height();
            const QStringList &lines = cal.lines[day];
            for (int i = 0; i < lines.size(); ++i) {
                p->setPen(lines.at(i).left(2) == QLatin1String("04") ? Qt::red : Qt::black);
                p->drawText(QRect(r.left() + 5, r.top() + (i + 1) * (h + 2) + 10 - h / 2, r.width() - 6, h + 2), Qt::AlignLeft | Qt::AlignTop,
                            lines.at(i).mid(2));
            }
        }
        p->setBrush(Qt::NoBrush);
        p->setPen(QColor(210, 210, 210));
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->restore();
    }

private:
    DiaryCalendar *m_cal;
};
} // namespace

DiaryCalendar::DiaryCalendar(QWidget *parent) : QTableWidget(7, 7, parent)
{
    setObjectName(s("grd_Calendar"));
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
    m_cal.setDate(QDate::currentDate());
    connect(this, &QTableWidget::currentCellChanged, this, &DiaryCalendar::cellChanged);
}

void DiaryCalendar::selectDay()
{
    m_moving = true;
    setCurrentCell(m_cal.rowOf(m_cal.date.day()), m_cal.columnOf(m_cal.date.day()));
    m_moving = false;
    viewport()->update();
}

void DiaryCalendar::cellChanged(int row, int column, int previousRow, int previousColumn)
{
    if (m_moving || !m_active)
        return;
    const int day = m_cal.dayAt(row, column);
    if (day == 0) {
        // outside the month: the selection stays where it was
        m_moving = true;
        setCurrentCell(previousRow, previousColumn);
        m_moving = false;
        return;
    }
    m_cal.date = QDate(m_cal.date.year(), m_cal.date.month(), day);
    viewport()->update();
    emit dayChosen(day);
}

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
    QTableWidget::resizeEvent(e);
    const int w = viewport()->width(), h = viewport()->height();
    for (int c = 0; c < 6; ++c)
        setColumnWidth(c, w / 7 - 1);
    setColumnWidth(6, w - (w / 7) * 6 - 4 + 6);
    setRowHeight(0, 20);
    for (int r = 1; r <= 6; ++r)
        setRowHeight(r, (h - 20) / 6 - 2 + 2);
}

// ---- FRMDIST50 ----------------------------------------------------------------

DiaryScreen::DiaryScreen(QWidget *parent) : ListScreen(s("FRMDIST50"), s("회원일정등록"), DiaryLogic::memberSpec(), parent)
{
    using F = CriteriaField;
    setCriteria({F::text(s("edt_Name"), s("회원명")).searching(),
                 F::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({"회원명", "회원No"}, {"C_NAME", "C_CODE"}); }),
                 F::text(s("edt_No"), s("회원No")).searching(), F::text(s("edt_PName"), s("추천인명")), F::text(s("edt_PNo"), s("추천No")),
                 F::combo(s("cb_Center"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
                 F::combo(s("cb_Jic"), s("회원구분"), [] { return CodeLists::positions(s("전체")); })});
    commands({Command::Search});
    addCommand("btn_Work", s("업무등록"), Qt::Key_F2, Right::New, [this] { workEntry(); });
    addCommand("btn_Result", s("처리등록"), Qt::Key_F4, Right::Modify, [this] { resultEntry(); });
    addCommand("btn_Delete", s("삭제(F6)"), Qt::Key_F6, Right::Delete, [this] { deleteEntry(); });
    commands({Command::Excel, Command::Print, Command::Close});
    button(Command::Print)->hide(); // only its right is tested; the diaries have their own buttons
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns({GridColumn::text(s("구분"), s("D_JICNAME"), 70), GridColumn::text(s("회원No"), s("D_NO"), 70).footerText(s("합계")),
                        GridColumn::text(s("회원명"), s("D_NAME_H"), 80).footerCount(), GridColumn::text(s("전화번호"), s("D_TEL"), 100),
                        GridColumn::text(s("핸드폰"), s("D_HP"), 100), GridColumn::text(s("추천No"), s("P_NO"), 70),
                        GridColumn::text(s("추천인명"), s("P_NAME_H"), 80), GridColumn::text(s("센터명"), s("D_CENAME"), 90),
                        GridColumn::date(s("등록일"), s("D_DATE"), 84), GridColumn::text(s("주민번호"), s("D_IDNO"), 110),
                        GridColumn::text(s("주소1"), s("D_ADDR1"), 200), GridColumn::text(s("주소2"), s("D_ADDR2"), 150),
                        GridColumn::text(s("로그인ID"), s("D_UID"), 80), GridColumn::text(s("E-mail"), s("D_EMAIL"), 140),
                        GridColumn::text(s("비고"), s("D_REM"), 150), GridColumn::text(s("직급코드"), s("D_JICCODE")).hidden(),
                        GridColumn::text(s("탈퇴"), s("D_OFF")).hidden(), GridColumn::text(s("조직"), s("D_ORG")).hidden(),
                        GridColumn::text(s("후원No"), s("S_NO")).hidden(), GridColumn::text(s("후원인명"), s("S_NAME_H")).hidden(),
                        GridColumn::text(s("센터코드"), s("D_CENTER")).hidden(), GridColumn::text(s("회원구분"), s("D_GUBUN")).hidden()});
    setKeyField(s("D_NO"));
    connect(grid(), &DataGrid::activated, this, [this] { workEntry(); });

    // the calendar and its buttons
    auto *left = new QWidget(this);
    left->setObjectName(s("P_Calendar"));
    auto *prev = Ui::button(left, "btn_PrevMonth", s("이전달"));
    auto *next = Ui::button(left, "btn_NextMonth", s("다음달"));
    m_date = Ui::named(new QLineEdit(left), "edt_Date");
    m_date->setReadOnly(true);
    m_date->setAlignment(Qt::AlignCenter);
    m_date->setMaximumWidth(110);
    auto *week = Ui::button(left, "btn_Week", s("주간일정"));
    auto *day = Ui::button(left, "btn_Day", s("당일일정"));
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
    m_entries = new DataGrid(s("TV_Diary"), right);
    m_entries->setObjectName(s("TV_Diary"));
    m_entries->setColumns({GridColumn::text(s("처리"), s("DD_OKYN"), 36).centered(), GridColumn::text(s("종류"), s("TYPENM"), 60).footerText(s("합계")),
                           GridColumn::date(s("예약일"), s("DD_DATE"), 84).formatted(s("9999-99-99")).footerCount(), GridColumn::text(s("고객명"), s("DD_ACCNAME"), 80),
                           GridColumn::text(s("고객No"), s("DD_ACCNO"), 70), GridColumn::text(s("핸드폰"), s("DD_HP"), 100),
                           GridColumn::text(s("내용"), s("DD_SUBJECT"), 160), GridColumn::date(s("처리일자"), s("DD_OKDATE"), 84).formatted(s("9999-99-99")),
                           GridColumn::text(s("처리내용"), s("DD_OKLIST"), 160), GridColumn::text(s("등록일"), s("DD_IDATE"), 130),
                           GridColumn::text(s("센터No"), s("D_CENTER"), 60), GridColumn::text(s("센터명"), s("D_CENAME"), 90),
                           GridColumn::text(s("회원No"), s("DD_DNO"), 70), GridColumn::text(s("키값"), s("DD_KEY")).hidden(),
                           GridColumn::text(s("종류코드"), s("DD_TYPE")).hidden(), GridColumn::text(s("제목"), s("DD_TITLE")).hidden()});
    m_entryModel = new LazyQueryModel(m_entries);
    m_entries->setQueryModel(m_entryModel);
    connect(m_entries, &DataGrid::doubleClicked, this, [this] { resultEntry(); });
    connect(m_entries, &DataGrid::enterPressed, this, [this] { workEntry(); });
    connect(m_entries->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showMemos(); });
    m_okList = Ui::named(new QPlainTextEdit(right), "mm_OkList");
    m_subject = Ui::named(new QPlainTextEdit(right), "mm_Subject");
    for (QPlainTextEdit *m : {m_okList, m_subject}) {
        m->setReadOnly(true);
        m->setMaximumHeight(70);
    }
    auto *memos = new QGridLayout;
    memos->addWidget(Ui::named(new QLabel(s("처리내용"), right), "L_OkList"), 0, 0);
    memos->addWidget(Ui::named(new QLabel(s("예약내용"), right), "L_Subject"), 0, 1);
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
    setFirstInput(criteria()->edit(s("edt_Name")));

    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!searched())
            return;
        runGuarded(caption(), [this] { rebuild(); });
    });
    m_date->setText(shown(m_calendar->model().date));
}

void DiaryScreen::fixScope()
{
    ListScreen::fixScope();
    const AppContextData &ctx = AppContext();
    if (ctx.centerFixed())
        criteria()->setValue(s("edt_No"), ctx.UserNo);
    if (ctx.memberFixed())
        criteria()->edit(s("edt_No"))->setEnabled(false);
    m_calendar->model().setDate(QDate::currentDate());
    m_calendar->selectDay();
    m_date->setText(shown(m_calendar->model().date));
}

void DiaryScreen::afterShowing()
{
    if (AppContext().centerFixed())
        search();
}

void DiaryScreen::afterSearch()
{
    runGuarded(caption(), [this] { rebuild(); });
}

QString DiaryScreen::member() const
{
    const int row = grid()->currentRow();
    if (!searched() || row < 0 || row >= grid()->rowCount())
        return {};
    return keyOfRow(row).trimmed();
}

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

void DiaryScreen::showMemos()
{
    const int row = m_entries->currentRow();
    const bool any = row >= 0 && row < m_entries->rowCount();
    m_okList->setPlainText(any ? m_entries->value(row, s("DD_OKLIST")).toString() : QString());
    m_subject->setPlainText(any ? m_entries->value(row, s("DD_SUBJECT")).toString() : QString());
}

void DiaryScreen::moveMonth(int n)
{
    m_calendar->model().date = Helpers::AddPeriod(2, n, m_calendar->model().date);
    runGuarded(caption(), [this] { rebuild(); });
}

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

void DiaryScreen::resultEntry()
{
    if (!checkRight(Right::Modify))
        return;
    const int row = m_entries->currentRow();
    if (member().isEmpty() || row < 0 || row >= m_entries->rowCount())
        return;
    DiaryDialog d(this);
    d.setup(DialogMode::Modify, m_entries->value(row, s("DD_KEY")).toString());
    if (d.exec() == QDialog::Accepted || d.saved())
        runGuarded(caption(), [this] { rebuild(); });
}

void DiaryScreen::deleteEntry()
{
    const int row = m_entries->currentRow();
    if (member().isEmpty() || row < 0 || row >= m_entries->rowCount()) {
        MsgBox::info(s("삭제할 자료가 존재하지 않습니다."), caption());
        return;
    }
    if (!MsgBox::confirm(s("일정을 삭제하시겠습니까?")))
        return;
    const QString key = m_entries->value(row, s("DD_KEY")).toString();
    if (!runWork([&](Connection &c) { inTransaction(c, [&] { DiaryLogic::remove(c, key); }); }, s("삭제 실패")))
        return;
    MsgBox::info(s("자료가 삭제되었습니다."), caption());
    runGuarded(caption(), [this] { rebuild(); });
}

namespace {
Report::Layout diaryLayout(bool weekly, const QString &who, const QString &when)
{
    using namespace Report;
    Layout l;
    l.title = weekly ? s("주간일정") : s("일일일정");
    const qreal w = 190;
    l.pageHeader.height = 40;
    l.pageHeader.elements << Element::label({0, 0, w, 12}, weekly ? s("[ 주간 일정 ]") : s("[ 일일 일정 ]"), Qt::AlignCenter).size(16).strong()
                          << Element::label({120, 14, 22, 6}, s("출력일자:")) << Element::printDate({142, 14, 48, 6})
                          << Element::label({0, 20, 22, 6}, s("회원No:")) << Element::label({22, 20, 90, 6}, who)
                          << Element::label({0, 26, 22, 6}, weekly ? s("주  간:") : s("일  짜:")) << Element::label({22, 26, 90, 6}, when)
                          << Element::box({0, 33, w, 7}, 0.3) << Element::label({0, 33, 30, 7}, s("월/일"), Qt::AlignCenter).strong()
                          << Element::label({30, 33, 120, 7}, s("일정 내역"), Qt::AlignCenter).strong()
                          << Element::label({150, 33, 40, 7}, s("비고사항"), Qt::AlignCenter).strong()
                          << Element::line({30, 33}, {30, 40}) << Element::line({150, 33}, {150, 40});
    l.detail.height = weekly ? 14 : 10;
    l.detail.elements << Element::field({0, 0, 30, 8}, s("DP_DATE_WEEK"), {}, Qt::AlignCenter)
                      << Element::field({31, 1, 118, 7}, s("DP_SUBJECT")).wrapped() << Element::line({0, 0}, {0, l.detail.height})
                      << Element::line({30, 0}, {30, l.detail.height}) << Element::line({150, 0}, {150, l.detail.height})
                      << Element::line({w, 0}, {w, l.detail.height}) << Element::line({0, l.detail.height}, {w, l.detail.height});
    l.pageFooter.height = 8;
    l.pageFooter.elements << Element::label({0, 2, w, 5}, AppContext().CompanyName).size(8) << Element::pageNumber({0, 2, w, 5}).size(8);
    return l;
}
} // namespace

void DiaryScreen::printDiary(bool weekly)
{
    if (!checkRight(Right::Print))
        return;
    const QString no = member();
    if (no.isEmpty())
        return;
    const QDate day = m_calendar->model().date;
    const int row = grid()->currentRow();
    const QString name = grid()->value(row, s("D_NAME_H")).toString().trimmed();
    const QString key = (AppContext().UserNo + AppContext().LocalIp).left(30);
    int result = 0;
    if (!runWork(
            [&](Connection &c) {
                inTransaction(c, [&] {
                    result = weekly ? Procedures::MAKE_DIARY_PRN_W(c, key, ymd(day), ymd(day), no) : Procedures::MAKE_DIARY_PRN_D(c, key, ymd(day), ymd(day), no);
                });
            },
            s("실패")))
        return;
    if (result != 0) {
        MsgBox::warn(s("프로시져실행 실패"), caption());
        return;
    }
    // the rows go again however the printing ends
    struct Clear
    {
        DiaryScreen *screen;
        QString key;
        ~Clear() { screen->runWork([this](Connection &c) { inTransaction(c, [&] { DiaryLogic::clearPrintRows(c, key); }); }); }
    } clear{this, key};
    QList<Report::Row> rows;
    bool read = false;
    runGuarded(caption(), [&] {
        rows = DiaryLogic::printRows(Db::main(), key);
        read = true;
    });
    if (!read)
        return; // the failure was told; no empty paper instead
    const QDate first = weekly ? DiaryLogic::weekStart(day) : day;
    const QString when = weekly ? shown(first) + s(" ~ ") + shown(first.addDays(6)) : shown(day);
    Report::preview(diaryLayout(weekly, name + QLatin1Char('(') + no + QLatin1Char(')'), when), rows, this);
}
