/*
 * List screen over the change history, with a three-column table below the list that breaks the
 * focused entry's changes into one line per column. The query and criteria come from
 * HistoryLogic::searchSpec. The table is refilled by showChanges whenever the grid's current row
 * changes and after every search. fixScope resets the date range to the last seven days.
 */
#include "admin/changehistory.h"

#include "admin/historylogic.h"
#include "core/history.h"
#include "core/querymodel.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"

#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableWidget>

using namespace Qt::StringLiterals;

ChangeHistory::ChangeHistory(QWidget *parent)
    : ListScreen(u"FRMCDAUDIT"_s, u"변경이력"_s, HistoryLogic::searchSpec(), parent), m_changes(new QTableWidget(this))
{
    setCriteria({CriteriaField::dateRange(u"edt_Date1"_s, u"edt_Date2"_s, u"변경일자"_s).emptyIsToday(),
                 CriteriaField::combo(u"cb_Table"_s, u"자    료"_s,
                                      [] {
                                          // The first entry has an empty key, which the spec's
                                          // cb_Table criterion treats as all tables. After it,
                                          // titles and table names are added in step, so items[i]
                                          // and keys[i] describe the same table.
                                          CodeList l{{u"전체"_s}, {QString()}};
                                          for (const auto &[table, title] : HistoryLogic::tables()) {
                                              l.items << title;
                                              l.keys << table;
                                          }
                                          return l;
                                      }),
                 CriteriaField::text(u"edt_Key"_s, u"번    호"_s).searching(),
                 CriteriaField::text(u"edt_User"_s, u"사 용 자"_s).searching(),
                 CriteriaField::combo(u"cb_Center"_s, u"센    터"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
                 CriteriaField::combo(u"cb_Sort"_s, u"정렬방법"_s,
                                      [] { return CodeList::fixed({"최근순", "오래된순", "자료순"}, {"1", "2", "3"}); })});
    commands({Command::Search, Command::Excel, Command::Print, Command::Close});
    // A_SEQ, A_TABLE and A_TXN stay in the grid but hidden, so their values can be read from each
    // row without being shown.
    grid()->setColumns({GridColumn::text(u"변경일시"_s, u"A_TIME"_s, 150).footerText(u"합계"_s),
                        GridColumn::text(u"사용자"_s, u"A_UID"_s, 80).footerCount(u"#,##0 건"_s),
                        GridColumn::text(u"회원No"_s, u"A_DNO"_s, 70).centered(), GridColumn::text(u"센터"_s, u"A_CENTER"_s, 45).centered(),
                        GridColumn::text(u"작업장"_s, u"A_IP"_s, 100), GridColumn::text(u"컴퓨터"_s, u"A_HOST"_s, 100),
                        GridColumn::text(u"자료"_s, u"A_TITLE"_s, 90), GridColumn::text(u"번호"_s, u"A_KEY"_s, 130),
                        GridColumn::text(u"구분"_s, u"A_ACTIONNAME"_s, 60).centered(), GridColumn::changes(u"변경 내용"_s, u"A_CHANGES"_s, 700),
                        GridColumn::number(u"순번"_s, u"A_SEQ"_s, 60).hidden(), GridColumn::text(u"표"_s, u"A_TABLE"_s, 80).hidden(),
                        GridColumn::text(u"작업"_s, u"A_TXN"_s, 80).hidden()});
    // Rows are identified by A_SEQ, the hidden sequence column.
    setKeyField(u"A_SEQ"_s);

    m_changes->setObjectName(u"tbl_Changes"_s);
    m_changes->setColumnCount(3);
    m_changes->setHorizontalHeaderLabels({u"항목"_s, u"이전 값"_s, u"새 값"_s});
    m_changes->verticalHeader()->hide();
    // The row height follows the font, so the breakdown table stays compact at any font size.
    m_changes->verticalHeader()->setDefaultSectionSize(m_changes->fontMetrics().height() + 6);
    m_changes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_changes->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The column-name column fits its contents; the old and new value columns share the remaining
    // width equally.
    m_changes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_changes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_changes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    addPanel(m_changes);
    setDetailShare(3, 2);
    // Moving through the list with keys or the mouse refreshes the breakdown table.
    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ChangeHistory::showChanges);
    setFirstInput(criteria()->edit(u"edt_Key"_s));
}

// A search replaces the rows without necessarily moving the current row, so the breakdown is
// refreshed here too.
void ChangeHistory::afterSearch() { showChanges(); }

void ChangeHistory::print() { printShown(); }

void ChangeHistory::fixScope()
{
    ListScreen::fixScope();
    // Today minus six days to today covers seven days inclusive: on day 10, the range runs from
    // day 4 to day 10.
    criteria()->setValue(u"edt_Date1"_s, QDate::currentDate().addDays(-6).toString(u"yyyy/MM/dd"_s));
    criteria()->setValue(u"edt_Date2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
}

void ChangeHistory::showChanges()
{
    // The table is cleared first, so it stays empty when there is no model or no valid current
    // row.
    m_changes->setRowCount(0);
    const int row = grid()->currentRow();
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // A_CHANGES holds every changed column of the entry in one text value, which History::parse
    // splits into changes.
    const QList<History::Change> list = History::parse(model()->value(row, u"A_CHANGES"_s).toString());
    m_changes->setRowCount(int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        const History::Change &c = list.at(i);
        m_changes->setItem(i, 0, new QTableWidgetItem(c.column));
        // A change with no old value, or no new value, shows a blank cell instead of an empty
        // value run through History::shown.
        m_changes->setItem(i, 1, new QTableWidgetItem(c.hadOld ? History::shown(c.oldValue) : QString()));
        m_changes->setItem(i, 2, new QTableWidgetItem(c.hasNew ? History::shown(c.newValue) : QString()));
    }
}
