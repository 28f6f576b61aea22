#include "orders/centerstock.h"

#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "orders/centerstocklogic.h"

#include <QDate>

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

GridColumn plain(const char *caption, const char *field, int width = 80) { return GridColumn::text(s(caption), s(field), width); }
GridColumn qty(const char *caption, const char *field, int width = 64) { return GridColumn::number(s(caption), s(field), width).footerSum(); }

CriteriaField centers(const char *key)
{
    return CriteriaField::combo(s(key), s("센터명"), [] { return CenterStockLogic::centers(Db::main()); }).userCenter();
}

// ---- 현재고현황 --------------------------------------------------------------

class CurrentPage : public ListScreen
{
public:
    CurrentPage(const QString &caption, QWidget *parent) : ListScreen(s("FRMCENT80"), caption, {}, parent)
    {
        setCriteria({centers("cb_Center"), CriteriaField::text(s("edt_GoodName"), s("상품명"), true),
                     CriteriaField::check(s("chk_Merge"), s("구분통합"))});
        commands({Command::Search, Command::Excel, Command::Close});
        grid()->setColumns({plain("센터코드", "M_CENTER", 64).footerText(s("합계")),
                            plain("센터명", "C_NAME", 90).footerCount(s("#,##0건")),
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
        setFirstInput(criteria()->edit(s("edt_GoodName")));
    }

protected:
    Statement buildSearch() override { return CenterStockLogic::current(criteriaValues(), Db::main().dialect(), UserScope::current()); }
};

// ---- 재고현황 ----------------------------------------------------------------

class MovementPage : public ListScreen
{
public:
    MovementPage(const QString &caption, QWidget *parent) : ListScreen(s("FRMCENT80"), caption, {}, parent)
    {
        setCriteria({centers("cb_Center2"), CriteriaField::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("일자구간")).emptyIsToday(),
                     CriteriaField::text(s("edt_GoodName2"), s("상품명"), true), CriteriaField::check(s("chk_Merge2"), s("구분통합"))});
        commands({Command::Search, Command::Excel, Command::Close});
        setSearchErrorPrefix(s("실패"));
        grid()->setColumns({plain("코드", "M_CENTER", 48).footerText(s("합계")),
                            plain("센터명", "C_NAME", 80).footerCount(s("#,##0건")),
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
        grid()->setBands({{s("센터"), 0, 1},
                          {s("구분"), 2, 3},
                          {s("이월재고"), 4, 5},
                          {s("기말재고"), 6, 7},
                          {s("입고"), 8, 12},
                          {s("출고"), 13, 18},
                          {s("재고조정"), 19, 20},
                          {s("실사/기타"), 21, 25}},
                         4);
        // the procedure's rows are few and grouped already: the footer adds them up
        grid()->setFooterFromRows(true);
        setFirstInput(criteria()->edit(s("edt_GoodName2")));
    }

protected:
    void fixScope() override
    {
        ListScreen::fixScope();
        criteria()->setValue(s("edt_SDate1"), QDate::currentDate().addDays(-10).toString(s("yyyy/MM/dd")));
        criteria()->setValue(s("edt_SDate2"), QDate::currentDate().toString(s("yyyy/MM/dd")));
    }
    QString searchRefusal() override
    {
        Statement st;
        const Procedures::Outcome o = CenterStockLogic::movement(criteriaValues(), Db::main().dialect(), UserScope::current(), st);
        return o.ok() ? QString() : s("실패\r\n\r\n") + o.reason;
    }
    Statement buildSearch() override
    {
        Statement st;
        CenterStockLogic::movement(criteriaValues(), Db::main().dialect(), UserScope::current(), st);
        return st;
    }
};

} // namespace

CenterStockScreen::CenterStockScreen(QWidget *parent) : TabbedScreen(s("FRMCENT80"), s("센터재고현황"), parent)
{
    addPage(new CurrentPage(caption(), this), s("tab_Current"), s("현재고현황"));
    addPage(new MovementPage(caption(), this), s("tab_Movement"), s("재고현황"));
}
