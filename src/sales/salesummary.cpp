/*
 * Shows approved sales totalled by the grouping chosen in the criteria. buildSearch records that
 * grouping and passes the criteria to SaleSummary::statement. The grid shows code, name and three
 * sums, with footers taken from the rows. The chart and the printout follow m_shownType, the
 * grouping of the last search, rather than the combo's current value. fixScope sets the default
 * period and, in the member edition, limits the search to the user's own number.
 */
#include "sales/salesummary.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/querymodel.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "kit/report.h"
#include "kit/summarychart.h"
#include "sales/salesummarylogic.h"

#include <QDate>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Builds a code list from captions and keys paired by position, so both lists must be given in the
// same order and with the same length.
CodeList fixed(std::initializer_list<const char *> items, std::initializer_list<const char *> keys)
{
    CodeList l;
    for (const char *i : items)
        l.items << QString::fromUtf8(i);
    for (const char *k : keys)
        l.keys << QString::fromUtf8(k);
    return l;
}
} // namespace

SaleSummaryScreen::SaleSummaryScreen(QWidget *parent) : ListScreen(u"FRMSALE02"_s, u"판매집계"_s, {}, parent)
{
    using F = CriteriaField;
    setCriteria({
        F::combo(u"cb_DateType"_s, u"일자구분"_s, [] { return fixed({"판매일자", "정산일자"}, {"O_DATE", "O_JUNGDATE"}); }),
        F::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"기간"_s).emptyIsToday(),
        F::combo(u"cb_Type"_s, u"집계유형"_s,
                 [] {
                     // These keys "1" to "5" are the values SaleSummary::statement branches on.
                     return fixed({"1.일별 판매집계", "2.월별 판매집계", "3.센터별 판매집계", "4.상품별 판매집계", "5.회원별 판매집계"},
                                  {"1", "2", "3", "4", "5"});
                 }),
        F::text(u"edt_SName"_s, u"센터명"_s).searching(),
        F::text(u"edt_SName1"_s, u"센터No"_s).searching(),
        F::text(u"edt_GoodName"_s, u"상품명"_s),
        F::text(u"edt_GoodCode"_s, u"상품No"_s),
        F::text(u"edt_DName"_s, u"회원명"_s),
        F::text(u"edt_DNo"_s, u"회원No"_s),
        F::combo(u"cb_Center"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
        F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return fixed({"코드순", "이름순"}, {"1", "2"}); }),
    });
    setFirstInput(criteria()->widget(u"edt_SName"_s));
    commands({Command::Search});
    // days and months over time; centers, products and members by size
    setChart([this] { return ChartSpec::summary(m_shownType == QLatin1String("1") || m_shownType == QLatin1String("2")); });
    commands({Command::Excel, Command::Print, Command::Close});
    withoutKey(Command::Print);
    // Return in the last criterion moves focus to the search button.
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns({
        GridColumn::text(u"코드"_s, u"CODE"_s, 110).footerText(u"합계"_s),
        GridColumn::text(u"이름"_s, u"NAME"_s, 220).footerCount(),
        GridColumn::number(u"판매수량"_s, u"D_QTY"_s, 100).footerSum(),
        GridColumn::number(u"판매금액"_s, u"D_AMOUNT"_s, 130).footerSum(),
        GridColumn::number(u"판매PV"_s, u"D_PV"_s, 110).footerSum(),
    });
    // the summary's own rows give the footer: the grouping runs once
    grid()->setFooterFromRows(true);
    setKeyField(u"CODE"_s);
}

Statement SaleSummaryScreen::buildSearch()
{
    // The grouping is recorded at each search, so the chart and print match the rows shown even if
    // the combo is changed afterwards.
    m_shownType = criteriaValues().value(u"cb_Type"_s).toString();
    return SaleSummary::statement(criteriaValues(), Db::main().dialect(), UserScope::current());
}

void SaleSummaryScreen::fixScope()
{
    // The base defaults run first and are then overridden. The period uses the settlement date,
    // starts at Helpers::AddPeriod(2, -1) of today and ends today.
    ListScreen::fixScope();
    criteria()->setValue(u"cb_DateType"_s, u"O_JUNGDATE"_s);
    criteria()->setValue(u"edt_SDate1"_s, Helpers::AddPeriod(2, -1, QDate::currentDate()).toString(u"yyyy/MM/dd"_s));
    criteria()->setValue(u"edt_SDate2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
    // In the member edition the member number is set to the user's own number and locked.
    if (AppContext().edition() == Edition::Member) {
        criteria()->setValue(u"edt_DNo"_s, AppContext().UserNo);
        if (QWidget *w = criteria()->widget(u"edt_DNo"_s))
            w->setEnabled(false);
    }
}

// 출력: the summary as shown, its criteria under the title, its footer last.
void SaleSummaryScreen::print()
{
    const CriteriaValues v = criteriaValues();
    QStringList said;
    // mid(2) drops the "n." prefix, so "4.상품별 판매집계" prints as "상품별 판매집계". The next line shows the
    // date kind and the period.
    said << criteria()->combo(u"cb_Type"_s)->currentText().mid(2)
         << criteria()->combo(u"cb_DateType"_s)->currentText() + u" "_s + Helpers::FormatStoredDate(v.value(u"edt_SDate1"_s).toString())
                + u" ~ "_s + Helpers::FormatStoredDate(v.value(u"edt_SDate2"_s).toString());
    // Only the text criteria that were filled in are printed.
    for (const char *key : {"edt_SName", "edt_SName1", "edt_GoodName", "edt_GoodCode", "edt_DName", "edt_DNo"})
        if (const QString t = v.value(QString::fromUtf8(key)).toString(); !t.isEmpty())
            said << t;
    // The center is printed only when its value is not empty.
    if (!v.value(u"cb_Center"_s).toString().isEmpty())
        said << criteria()->combo(u"cb_Center"_s)->currentText();
    printShown(said);
}
