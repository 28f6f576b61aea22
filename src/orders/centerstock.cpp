/*
 * Center stock screen with two tabs: current stock per center and goods, and stock movement over a
 * date range. Each page is a ListScreen that gathers its criteria values and passes them, with the
 * main database dialect and the user's scope, to CenterStockLogic. CenterStockLogic returns the
 * Statement the grid runs. The movement page first asks the same function for its outcome, so a
 * failure shows as a refusal before any search runs.
 */
#include "orders/centerstock.h"

#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "orders/centerstocklogic.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {


// Text column, 80 wide unless a width is given.
GridColumn plain(const char *caption, const char *field, int width = 80) { return GridColumn::text(QString::fromUtf8(caption), QString::fromUtf8(field), width); }
// Numeric column, 64 wide unless a width is given, summed in the grid footer.
GridColumn qty(const char *caption, const char *field, int width = 64) { return GridColumn::number(QString::fromUtf8(caption), QString::fromUtf8(field), width).footerSum(); }

// Center combo whose items come from CenterStockLogic::centers only when the lambda is called,
// marked userCenter. Each page passes its own key, so the two tabs' criteria stay apart.
CriteriaField centers(const char *key)
{
    return CriteriaField::combo(QString::fromUtf8(key), u"센터명"_s, [] { return CenterStockLogic::centers(Db::main()); }).userCenter();
}

// ---- 현재고현황 --------------------------------------------------------------

class CurrentPage : public ListScreen
{
public:
    // Uses the same FRMCENT80 id as the tabbed screen that holds it.
    CurrentPage(const QString &caption, QWidget *parent) : ListScreen(u"FRMCENT80"_s, caption, {}, parent)
    {
        setCriteria({centers("cb_Center"), CriteriaField::text(u"edt_GoodName"_s, u"상품명"_s, true),
                     CriteriaField::check(u"chk_Merge"_s, u"구분통합"_s)});
        commands({Command::Search, Command::Excel, Command::Close});
        // The footer shows 합계 under the code, a row count under the name and a sum under every
        // quantity column.
        grid()->setColumns({plain("센터코드", "M_CENTER", 64).footerText(u"합계"_s),
                            plain("센터명", "C_NAME", 90).footerCount(u"#,##0건"_s),
                            plain("상품코드", "M_GCODE", 70),
                            plain("상 품 명", "G_NAME_F", 200),
                            qty("양품수량", "M_AQTY"),
                            qty("불량수량", "M_BQTY"),
                            qty("정상(가상)", "M_M_AQTY", 70),
                            qty("불량(가상)", "M_M_BQTY", 70),
                            qty("정상(총)", "M_T_AQTY"),
                            qty("불량(총)", "M_T_BQTY"),
                            qty("적송정상", "M_JAQTY"),
                            qty("적송불량", "M_JBQTY"),
                            plain("", "M_TYPE1").hidden(),
                            plain("", "M_TYPE2").hidden()});
        // Focus starts on the goods name field.
        setFirstInput(criteria()->edit(u"edt_GoodName"_s));
    }

protected:
    Statement buildSearch() override { return CenterStockLogic::current(criteriaValues(), Db::main().dialect(), UserScope::current()); }
};

// ---- 재고현황 ----------------------------------------------------------------

class MovementPage : public ListScreen
{
public:
    MovementPage(const QString &caption, QWidget *parent) : ListScreen(u"FRMCENT80"_s, caption, {}, parent)
    {
        // The date range is reset in fixScope to the ten days ending today.
        setCriteria({centers("cb_Center2"), CriteriaField::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"일자구간"_s).emptyIsToday(),
                     CriteriaField::text(u"edt_GoodName2"_s, u"상품명"_s, true), CriteriaField::check(u"chk_Merge2"_s, u"구분통합"_s)});
        commands({Command::Search, Command::Excel, Command::Close});
        // Search errors are shown with 실패 in front.
        setSearchErrorPrefix(u"실패"_s);
        grid()->setColumns({plain("코드", "M_CENTER", 48).footerText(u"합계"_s),
                            plain("센터명", "C_NAME", 80).footerCount(u"#,##0건"_s),
                            plain("상품코드", "M_GCODE", 64),
                            plain("상 품 명", "G_NAME_F", 170),
                            qty("정상", "PRE_AQTY", 52),
                            qty("불량", "PRE_BQTY", 52),
                            qty("정상", "LAST_AQTY", 52),
                            qty("불량", "LAST_BQTY", 52),
                            qty("입고", "IP_AQTY", 52),
                            qty("적송입고(정상)", "JIP_AQTY", 90),
                            qty("적송입고(불량)", "JIP_BQTY", 90),
                            qty("반품(정상)", "BAN_AQTY", 70),
                            qty("반품(불량)", "BAN_BQTY", 70),
                            qty("출고(정상)", "OUT_AQTY", 70),
                            qty("출고(불량)", "OUT_BQTY", 70),
                            qty("적송(정상)", "JOUT_AQTY", 70),
                            qty("적송(불량)", "JOUT_BQTY", 70),
                            qty("기타(정상)", "ETCOUT_AQTY", 70),
                            qty("기타(불량)", "ETCOUT_BQTY", 70),
                            qty("정상처리", "MOD_AQTY", 60),
                            qty("불량처리", "MOD_BQTY", 60),
                            qty("입고반품(정상)", "IBAN_AQTY", 90),
                            qty("입고반품(불량)", "IBAN_BQTY", 90),
                            qty("실사(정상)", "SIL_AQTY", 70),
                            qty("실사(불량)", "SIL_BQTY", 70),
                            qty("폐기", "ABAND_BQTY", 52),
                            plain("", "M_TYPE1").hidden(),
                            plain("", "M_TYPE2").hidden()});
        // Each band spans a first and last column index of the list above, both inclusive; for
        // example 입고 covers 8 to 12, IP_AQTY through BAN_BQTY. Adding or removing a column means
        // shifting every later band. The hidden M_TYPE columns at 26 and 27 fall outside all
        // bands.
        grid()->setBands({{u"센터"_s, 0, 1},
                          {u"구분"_s, 2, 3},
                          {u"이월재고"_s, 4, 5},
                          {u"기말재고"_s, 6, 7},
                          {u"입고"_s, 8, 12},
                          {u"출고"_s, 13, 18},
                          {u"재고조정"_s, 19, 20},
                          {u"실사/기타"_s, 21, 25}},
                         4);
        // the procedure's rows are few and grouped already: the footer adds them up
        grid()->setFooterFromRows(true);
        setFirstInput(criteria()->edit(u"edt_GoodName2"_s));
    }

protected:
    // Runs the base scope first, so these dates are the last values written: from ten days back
    // through today.
    void fixScope() override
    {
        ListScreen::fixScope();
        criteria()->setValue(u"edt_SDate1"_s, QDate::currentDate().addDays(-10).toString(u"yyyy/MM/dd"_s));
        criteria()->setValue(u"edt_SDate2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
    }
    // Builds the movement statement only to read its outcome. A failed outcome becomes the refusal
    // text, and an ok one lets the search go on.
    QString searchRefusal() override
    {
        Statement st;
        const Procedures::Outcome o = CenterStockLogic::movement(criteriaValues(), Db::main().dialect(), UserScope::current(), st);
        return o.ok() ? QString() : u"실패\r\n\r\n"_s + o.reason;
    }
    // Calls movement again for the statement itself, ignoring the outcome that searchRefusal
    // already checked.
    Statement buildSearch() override
    {
        Statement st;
        CenterStockLogic::movement(criteriaValues(), Db::main().dialect(), UserScope::current(), st);
        return st;
    }
};

} // namespace

// Both pages get the screen's caption and this screen as their parent.
CenterStockScreen::CenterStockScreen(QWidget *parent) : TabbedScreen(u"FRMCENT80"_s, u"센터재고현황"_s, parent)
{
    addPage(new CurrentPage(caption(), this), u"tab_Current"_s, u"현재고현황"_s);
    addPage(new MovementPage(caption(), this), u"tab_Movement"_s, u"재고현황"_s);
}
