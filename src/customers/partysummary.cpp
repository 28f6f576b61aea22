/*
 * Builds a single list screen for two summaries, chosen by party: one row per member (FRMDIST02)
 * or per customer (FRMACCT02). The constructor picks the labels and columns by party; members get
 * two extra count columns. The base search spec is empty, so buildSearch is the only source of the
 * grid's SQL. It passes the criteria, the main database's dialect and the current user's scope to
 * PartySummary::statement. fixScope applies the base scope and then sets the date type and the
 * period.
 */
#include "customers/partysummary.h"

#include "core/helpers.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/summarychart.h"

#include <QDate>
#include <QPushButton>

using namespace Qt::StringLiterals;

PartySummaryScreen::PartySummaryScreen(PartySummary::Party party, QWidget *parent)
    : ListScreen(party == PartySummary::Party::Member ? u"FRMDIST02"_s : u"FRMACCT02"_s,
                 party == PartySummary::Party::Member ? u"회원(HM)집계"_s : u"고객집계"_s, {}, parent),
      m_party(party)
{
    const bool members = party == PartySummary::Party::Member;
    using F = CriteriaField;
    setCriteria({
        F::combo(u"cb_Type"_s, u"집계유형"_s,
                 [members] { return CodeList::fixed({members ? u"1.회원별 판매집계"_s : u"1.고객별 판매집계"_s}, {u"1"_s}); }),
        F::combo(u"cb_DateType"_s, u"일자구분"_s, [] { return CodeList::fixed({u"판매일자"_s, u"정산일자"_s}, {u"O_DATE"_s, u"O_JUNGDATE"_s}); }),
        F::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"기간"_s).emptyIsToday(),
        F::text(u"edt_SName"_s, members ? u"회원명"_s : u"담당회원명"_s).searching(),
        F::text(u"edt_SName1"_s, members ? u"회원No"_s : u"담당회원No"_s).searching().userMember(),
        F::combo(u"cb_Center"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
        F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({u"회원No"_s, u"회원명"_s}, {u"1"_s, u"2"_s}); }),
    });
    // Focus starts on the name field rather than on the first combo.
    setFirstInput(criteria()->widget(u"edt_SName"_s));
    commands({Command::Search});
    setChart([] { return ChartSpec::summary(false); });
    commands({Command::Excel, Command::Print, Command::Close});
    withoutKey(Command::Print);
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    // Each field name must equal an alias selected by PartySummary::statement: CODE, NAME, D_QTY,
    // D_AMOUNT, D_PV, plus MAN_CNT and DT_CNT for members.
    QList<GridColumn> columns{
        GridColumn::text(members ? u"회원No"_s : u"고객No"_s, u"CODE"_s, 90).footerText(u"합계"_s),
        GridColumn::text(members ? u"회원명"_s : u"고객명"_s, u"NAME"_s, 140).footerCount(),
        GridColumn::number(u"판매수량"_s, u"D_QTY"_s, 90).footerSum(),
        GridColumn::number(u"판매금액"_s, u"D_AMOUNT"_s, 120).footerSum(),
        GridColumn::number(u"판매PV"_s, u"D_PV"_s, 100).footerSum(),
    };
    if (members)
        columns << GridColumn::number(u"고객수"_s, u"MAN_CNT"_s, 80).footerSum() << GridColumn::number(u"추천수"_s, u"DT_CNT"_s, 80).footerSum();
    grid()->setColumns(columns);
    // CODE is the party's number in both variants.
    setKeyField(u"CODE"_s);
}

Statement PartySummaryScreen::buildSearch()
{
    // The SQL is rebuilt on every search from the current criteria and user scope.
    return PartySummary::statement(m_party, criteriaValues(), Db::main().dialect(), UserScope::current());
}

void PartySummaryScreen::fixScope()
{
    ListScreen::fixScope();
    // Runs after the base scope, so the date type is 정산일자 whatever that scope set.
    criteria()->setValue(u"cb_DateType"_s, u"O_JUNGDATE"_s);
    // The period ends today; its start comes from Helpers::AddPeriod(2, -1, today).
    criteria()->setValue(u"edt_SDate1"_s, Helpers::AddPeriod(2, -1, QDate::currentDate()).toString(u"yyyy/MM/dd"_s));
    criteria()->setValue(u"edt_SDate2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
}

// 출력: the grid as shown, with its criteria and footer.
void PartySummaryScreen::print() { printShown(); }
