#include "customers/partysummary.h"

#include "core/helpers.h"
#include "kit/controls.h"
#include "kit/datagrid.h"

#include <QDate>
#include <QPushButton>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

PartySummaryScreen::PartySummaryScreen(PartySummary::Party party, QWidget *parent)
    : ListScreen(party == PartySummary::Party::Member ? s("FRMDIST02") : s("FRMACCT02"),
                 party == PartySummary::Party::Member ? s("회원(HM)집계") : s("고객집계"), {}, parent),
      m_party(party)
{
    const bool members = party == PartySummary::Party::Member;
    using F = CriteriaField;
    setCriteria({
        F::combo(s("cb_Type"), s("집계유형"),
                 [members] { return CodeList::fixed({members ? s("1.회원별 판매집계") : s("1.고객별 판매집계")}, {s("1")}); }),
        F::combo(s("cb_DateType"), s("일자구분"), [] { return CodeList::fixed({s("판매일자"), s("정산일자")}, {s("O_DATE"), s("O_JUNGDATE")}); }),
        F::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("기간")).emptyIsToday(),
        F::text(s("edt_SName"), members ? s("회원명") : s("담당회원명")).searching(),
        F::text(s("edt_SName1"), members ? s("회원No") : s("담당회원No")).searching().userMember(),
        F::combo(s("cb_Center"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
        F::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({s("회원No"), s("회원명")}, {s("1"), s("2")}); }),
    });
    setFirstInput(criteria()->widget(s("edt_SName")));
    commands({Command::Search, Command::Excel, Command::Print, Command::Close});
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    QList<GridColumn> columns{
        GridColumn::text(members ? s("회원No") : s("고객No"), s("CODE"), 90).footerText(s("합계")),
        GridColumn::text(members ? s("회원명") : s("고객명"), s("NAME"), 140).footerCount(),
        GridColumn::number(s("판매수량"), s("D_QTY"), 90).footerSum(),
        GridColumn::number(s("판매금액"), s("D_AMOUNT"), 120).footerSum(),
        GridColumn::number(s("판매PV"), s("D_PV"), 100).footerSum(),
    };
    if (members)
        columns << GridColumn::number(s("고객수"), s("MAN_CNT"), 80).footerSum() << GridColumn::number(s("추천수"), s("DT_CNT"), 80).footerSum();
    grid()->setColumns(columns);
    setKeyField(s("CODE"));
}

Statement PartySummaryScreen::buildSearch()
{
    return PartySummary::statement(m_party, criteriaValues(), Db::main().dialect(), UserScope::current());
}

void PartySummaryScreen::fixScope()
{
    ListScreen::fixScope();
    criteria()->setValue(s("cb_DateType"), s("O_JUNGDATE"));
    criteria()->setValue(s("edt_SDate1"), Helpers::AddPeriod(2, -1, QDate::currentDate()).toString(s("yyyy/MM/dd")));
    criteria()->setValue(s("edt_SDate2"), QDate::currentDate().toString(s("yyyy/MM/dd")));
}

// 출력: the grid as shown, with its criteria and footer.
void PartySummaryScreen::print() { printShown(); }
