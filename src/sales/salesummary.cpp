#include "sales/salesummary.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/querymodel.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "kit/report.h"
#include "sales/salesummarylogic.h"

#include <QDate>
#include <QPushButton>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

CodeList fixed(std::initializer_list<const char *> items, std::initializer_list<const char *> keys)
{
    CodeList l;
    for (const char *i : items)
        l.items << s(i);
    for (const char *k : keys)
        l.keys << s(k);
    return l;
}
} // namespace

SaleSummaryScreen::SaleSummaryScreen(QWidget *parent) : ListScreen(s("FRMSALE02"), s("판매집계"), {}, parent)
{
    using F = CriteriaField;
    setCriteria({
        F::combo(s("cb_DateType"), s("일자구분"), [] { return fixed({"판매일자", "정산일자"}, {"O_DATE", "O_JUNGDATE"}); }),
        F::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("기간")).emptyIsToday(),
        F::combo(s("cb_Type"), s("집계유형"),
                 [] {
                     return fixed({"1.일별 판매집계", "2.월별 판매집계", "3.센터별 판매집계", "4.상품별 판매집계", "5.회원별 판매집계"},
                                  {"1", "2", "3", "4", "5"});
                 }),
        F::text(s("edt_SName"), s("센터명")).searching(),
        F::text(s("edt_SName1"), s("센터No")).searching(),
        F::text(s("edt_GoodName"), s("상품명")),
        F::text(s("edt_GoodCode"), s("상품No")),
        F::text(s("edt_DName"), s("회원명")),
        F::text(s("edt_DNo"), s("회원No")),
        F::combo(s("cb_Center"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
        F::combo(s("cb_Sort"), s("정렬방법"), [] { return fixed({"코드순", "이름순"}, {"1", "2"}); }),
    });
    setFirstInput(criteria()->widget(s("edt_SName")));
    commands({Command::Search, Command::Excel, Command::Print, Command::Close});
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns({
        GridColumn::text(s("코드"), s("CODE"), 110).footerText(s("합계")),
        GridColumn::text(s("이름"), s("NAME"), 220).footerCount(),
        GridColumn::number(s("판매수량"), s("D_QTY"), 100).footerSum(),
        GridColumn::number(s("판매금액"), s("D_AMOUNT"), 130).footerSum(),
        GridColumn::number(s("판매PV"), s("D_PV"), 110).footerSum(),
    });
    // the summary's own rows give the footer: the grouping runs once
    grid()->setFooterFromRows(true);
    setKeyField(s("CODE"));
}

Statement SaleSummaryScreen::buildSearch()
{
    return SaleSummary::statement(criteriaValues(), Db::main().dialect(), UserScope::current());
}

void SaleSummaryScreen::fixScope()
{
    ListScreen::fixScope();
    criteria()->setValue(s("cb_DateType"), s("O_JUNGDATE"));
    criteria()->setValue(s("edt_SDate1"), Helpers::AddPeriod(2, -1, QDate::currentDate()).toString(s("yyyy/MM/dd")));
    criteria()->setValue(s("edt_SDate2"), QDate::currentDate().toString(s("yyyy/MM/dd")));
    if (AppContext().edition() == Edition::Member) {
        criteria()->setValue(s("edt_DNo"), AppContext().UserNo);
        if (QWidget *w = criteria()->widget(s("edt_DNo")))
            w->setEnabled(false);
    }
}

// 출력: the summary as shown, its criteria under the title, its footer last.
void SaleSummaryScreen::print()
{
    const CriteriaValues v = criteriaValues();
    QStringList said;
    said << criteria()->combo(s("cb_Type"))->currentText().mid(2)
         << criteria()->combo(s("cb_DateType"))->currentText() + s(" ") + Helpers::FormatStoredDate(v.value(s("edt_SDate1")).toString())
                + s(" ~ ") + Helpers::FormatStoredDate(v.value(s("edt_SDate2")).toString());
    for (const char *key : {"edt_SName", "edt_SName1", "edt_GoodName", "edt_GoodCode", "edt_DName", "edt_DNo"})
        if (const QString t = v.value(s(key)).toString(); !t.isEmpty())
            said << t;
    if (!v.value(s("cb_Center")).toString().isEmpty())
        said << criteria()->combo(s("cb_Center"))->currentText();
    printShown(said);
}
