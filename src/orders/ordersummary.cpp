/*
 * Qt list screens for order and center summaries. Each constructor declares the criteria fields,
 * the command buttons in row order and the grid columns. fixScope resets the criteria to the
 * current month on the settlement date, and buildSearch returns the Statement that the ListScreen
 * base runs. OrderSummaryScreen swaps its columns when the grouping changes and edits its product
 * set in a modal dialog. OrderPerformanceScreen first runs a server procedure that fills work rows
 * under this user's work key, then queries those rows, and clears them when it opens and when it
 * closes.
 */
#include "orders/ordersummary.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/querymodel.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/summarychart.h"
#include "kit/msgbox.h"
#include "orders/orderlogic.h"

#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {


using F = CriteriaField;
// The first entry's label comes from the caller and maps to O_DATE, the second to O_JUNGDATE; the
// keys are the column names the searches filter on.
F dateKind(const char *first) { return F::combo(u"cb_DateType"_s, u"일자구분"_s, [first] { return CodeList::fixed({first, "정산일자"}, {"O_DATE", "O_JUNGDATE"}); }); }
F period() { return F::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"기간"_s).emptyIsToday(); }
F centerChoice() { return F::combo(u"cb_Center"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(); }

// The month so far on the settlement date.
void monthSoFar(CriteriaPanel *p)
{
    // Sets the range from the first day of the current month to today, e.g. on the 17th it covers
    // the 1st through the 17th, and switches the date kind to O_JUNGDATE.
    const QDate today = QDate::currentDate();
    p->setValue(u"cb_DateType"_s, u"O_JUNGDATE"_s);
    p->setValue(u"edt_SDate1"_s, QDate(today.year(), today.month(), 1).toString(u"yyyy/MM/dd"_s));
    p->setValue(u"edt_SDate2"_s, today.toString(u"yyyy/MM/dd"_s));
}

// What a printout says of the criteria: the shown ones as set.
QStringList heading(CriteriaPanel *p) { return p->described(); }

// centers is true for grouping "3": CODE2 and NAME2 then show with member captions, otherwise they
// stay hidden under generic captions. The field names are the same either way, so one statement
// shape fits both layouts.
QList<GridColumn> orderColumns(bool centers)
{
    return {GridColumn::text(u"코드"_s, u"CODE"_s, 90).footerText(u"합계"_s),
            GridColumn::text(u"이름"_s, u"NAME"_s, 160).footerCount(),
            centers ? GridColumn::text(u"회원No"_s, u"CODE2"_s, 70) : GridColumn::text(u"코드2"_s, u"CODE2"_s, 70).hidden(),
            centers ? GridColumn::text(u"회원명"_s, u"NAME2"_s, 80) : GridColumn::text(u"이름2"_s, u"NAME2"_s, 80).hidden(),
            GridColumn::number(u"합계수량"_s, u"D_QTY"_s, 70).footerSum(),
            GridColumn::number(u"합계금액"_s, u"D_AMOUNT"_s, 100).footerSum(),
            GridColumn::number(u"합계PV"_s, u"D_PV"_s, 80).footerSum(),
            GridColumn::number(u"점수"_s, u"D_POINT"_s, 56).footerSum(),
            GridColumn::number(u"신규수량"_s, u"D_QTY1"_s, 70).footerSum(),
            GridColumn::number(u"신규금액"_s, u"D_AMOUNT1"_s, 100).footerSum(),
            GridColumn::number(u"신규PV"_s, u"D_PV1"_s, 80).footerSum(),
            GridColumn::number(u"재구매수량"_s, u"D_QTY2"_s, 76).footerSum(),
            GridColumn::number(u"재구매금액"_s, u"D_AMOUNT2"_s, 100).footerSum(),
            GridColumn::number(u"재구매PV"_s, u"D_PV2"_s, 80).footerSum()};
}
} // namespace

// ---- 주문집계 ------------------------------------------------------------------

OrderSummaryScreen::OrderSummaryScreen(QWidget *parent) : ListScreen(u"FRMCENT23"_s, u"주문집계"_s, {}, parent)
{
    setCriteria({
        dateKind("주문일자"),
        period(),
        F::combo(u"cb_Type"_s, u"집계유형"_s,
                 [] {
                     // Keys "1" and "2" are the day and month groupings, and they decide the chart
                     // form in setChart below.
                     return CodeList::fixed({"1.일별 주문집계", "2.월별 주문집계", "3.센터별 주문집계", "4.상품별 주문집계", "5.집계상품 주문집계"},
                                  {"1", "2", "3", "4", "5"});
                 }),
        F::text(u"edt_Own"_s, u"센터장명"_s),
        F::text(u"edt_CenterName"_s, u"센터명"_s).searching(),
        F::text(u"edt_CenterNo"_s, u"센터No"_s).searching(),
        F::text(u"edt_GoodName"_s, u"상품명"_s),
        F::text(u"edt_GoodCode"_s, u"상품No"_s),
        F::combo(u"cb_OutStatus"_s, u"입금유무"_s, [] { return CodeList::fixed({"0.전체", "1.미입금", "2.입금"}, {"", "1", "2"}); }),
        F::combo(u"cb_Use"_s, u"승인유무"_s, [] { return CodeList::fixed({"0.전체", "1.미승인", "2.승인"}, {"", "0", "1"}); }),
        F::combo(u"cb_CenterType"_s, u"센터구분"_s, [] { return CodeList::fixed({"0. 전체", "1. 방판센터", "2. 일반센터"}, {"", "0", "1"}); }),
        centerChoice(),
        F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({"이름순", "코드순"}, {"1", "2"}); }),
    });
    setFirstInput(criteria()->widget(u"edt_Own"_s));
    commands({Command::Search});
    // The chart reads m_shownType, which buildSearch sets, so its form follows the grouping of the
    // last search rather than the combo's current value.
    setChart([this] {
        return ChartSpec::summary(m_shownType == QLatin1String("1") || m_shownType == QLatin1String("2"), u"합계금액"_s, u"합계PV"_s);
    });
    commands({Command::Excel, Command::Print});
    // Added after Excel and Print and before Close; it gets no shortcut and no right restriction.
    addCommand("btn_Products", u"집계상품"_s, 0, std::nullopt, [this] { editProducts(); });
    commands({Command::Close});
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns(orderColumns(false));
    // the summary's own rows give the footer: the grouping runs once
    grid()->setFooterFromRows(true);
    setKeyField(u"CODE"_s);
    // QComboBox::activated fires only on a user choice, so the values set in fixScope do not
    // trigger typeChosen.
    connect(criteria()->combo(u"cb_Type"_s), &QComboBox::activated, this, [this] { typeChosen(); });
}

// Clears the model before switching columns, so no rows of the earlier grouping show under the new
// layout; the footer is then recomputed from the empty model, and the chart is rebuilt only when
// it is visible.
void OrderSummaryScreen::typeChosen()
{
    // another grouping: the result so far no longer fits its columns
    model()->clear();
    grid()->setColumns(orderColumns(criteria()->combo(u"cb_Type"_s)->GetItemKey() == QLatin1String("3")));
    grid()->refreshFooter();
    if (chart() && chart()->isVisible())
        chart()->rebuild();
}

Statement OrderSummaryScreen::buildSearch()
{
    // Records the grouping of this search for the chart.
    m_shownType = criteriaValues().value(u"cb_Type"_s).toString();
    return OrderSummary::orders(criteriaValues(), Db::main().dialect(), UserScope::current());
}

// The base reset runs first and the values here override it: the current month on the settlement
// date, only approved orders (cb_Use "1"), and the products button disabled for a user fixed to
// one center.
void OrderSummaryScreen::fixScope()
{
    ListScreen::fixScope();
    monthSoFar(criteria());
    criteria()->setValue(u"cb_Use"_s, u"1"_s);
    if (QPushButton *b = findChild<QPushButton *>(u"btn_Products"_s))
        b->setEnabled(!AppContext().centerFixed());
}

void OrderSummaryScreen::print() { printShown(heading(criteria())); }

// Repeats the center-user guard, so the method is harmless even when called while its button is
// disabled. The editor screen is owned by the dialog through the layout, is destroyed with it, and
// its close request accepts the dialog.
void OrderSummaryScreen::editProducts()
{
    if (AppContext().centerFixed())
        return;
    QDialog dlg(this);
    dlg.setObjectName(u"DLG_FRMCENT23A"_s);
    dlg.setWindowTitle(u"집계상품 등록"_s);
    auto *lay = new QVBoxLayout(&dlg);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *screen = new SummaryProductsScreen(&dlg);
    lay->addWidget(screen);
    connect(screen, &ScreenBase::closeRequested, &dlg, &QDialog::accept);
    dlg.resize(620, 480);
    dlg.exec();
}

// ---- 집계상품 등록 ---------------------------------------------------------------

SummaryProductsScreen::SummaryProductsScreen(QWidget *parent) : ListScreen(u"FRMCENT23A"_s, u"집계상품 등록"_s, {}, parent)
{
    commands({Command::Search});
    addCommand("btn_Add", u"추가(F2)"_s, Qt::Key_F2, Right::New, [this] { addProduct(); });
    addCommand("btn_Remove", u"삭제(F6)"_s, Qt::Key_F6, Right::Delete, [this] { removeProducts(); });
    commands({Command::Close});
    // The tick column lets several rows be marked, and G_PCODE as key field is what keyOfRow
    // returns for removeProducts.
    GridColumn tick = GridColumn::text(QString(), u"CHK"_s, 26).centered();
    tick.tick = true;
    grid()->setColumns({tick, GridColumn::text(u"포함"_s, u"INCLUDED"_s, 40).centered(), GridColumn::text(u"상품No"_s, u"G_PCODE"_s, 80),
                        GridColumn::text(u"상품명"_s, u"G_NAME"_s, 240), GridColumn::number(u"소비자가"_s, u"G_PRICE1"_s, 90)});
    setKeyField(u"G_PCODE"_s);
}

Statement SummaryProductsScreen::buildSearch() { return OrderSummary::summaryProducts(); }

// The lookup runs guarded, and an empty code, as from a cancelled lookup, ends here; the list is
// searched again only when the add succeeded.
void SummaryProductsScreen::addProduct()
{
    QString code;
    runGuarded(caption(), [&] { code = Lookup::FindProduct(u"주문"_s, QString(), QString()); });
    if (code.isEmpty())
        return;
    if (runWork([&](Connection &c) { OrderSummary::addSummaryProduct(c, code); }, u"등록 실패"_s))
        search();
}

// Collects the key of each ticked row; when nothing is ticked, no database work runs.
void SummaryProductsScreen::removeProducts()
{
    QStringList codes;
    for (int r : grid()->tickedRows())
        codes << keyOfRow(r);
    if (codes.isEmpty())
        return;
    if (runWork([&](Connection &c) { OrderSummary::removeSummaryProducts(c, codes); }, u"삭제 실패"_s))
        search();
}

// ---- 주문실적 ------------------------------------------------------------------

OrderPerformanceScreen::OrderPerformanceScreen(Kind kind, QWidget *parent)
    : ListScreen(kind == Kind::Line ? u"FRMCENT28"_s : u"FRMCENT25"_s, kind == Kind::Line ? u"추천실적"_s : u"센터별 주문실적"_s, {}, parent),
      m_kind(kind)
{
    // The Line kind asks for a center number with a read-only name that the lookup fills; the
    // other kind offers a single type option.
    if (kind == Kind::Line)
        setCriteria({F::text(u"edt_Center"_s, u"센터No"_s), F::text(u"edt_CenterNm"_s, u"센터명"_s), dateKind("주문일자"), period(),
                     F::text(u"edt_Own"_s, u"센터장명"_s), F::text(u"edt_CenterName"_s, u"센터명"_s), centerChoice(),
                     F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({"이름순", "코드순"}, {"1", "2"}); })});
    else
        setCriteria({dateKind("주문일자"), period(),
                     F::combo(u"cb_Type"_s, u"실적유형"_s, [] { return CodeList::fixed({"1.센터별 주문실적"}, {"1"}); }),
                     F::text(u"edt_Own"_s, u"센터장명"_s), F::text(u"edt_CenterName"_s, u"센터명"_s).searching(),
                     F::text(u"edt_CenterNo"_s, u"센터No"_s).searching(), centerChoice(),
                     F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({"이름순", "코드순"}, {"1", "2"}); })});
    setFirstInput(criteria()->first());
    commands({Command::Search, Command::Excel, Command::Print});
    if (kind == Kind::Line) {
        // The find button is taken out of the command row and attached beside edt_Center;
        // setAutoDefault(false) keeps Enter in the criteria from pressing it.
        QPushButton *find = addCommand("btn_FindCenter", u"찾기"_s, 0, std::nullopt, [this] { findCenter(false); });
        find->setAutoDefault(false);
        // beside the center it finds
        removeFromCommandRow(find);
        criteria()->attach(u"edt_Center"_s, find);
        criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
        auto *no = criteria()->edit(u"edt_Center"_s);
        // Editing the number by hand clears the name, and buildSearch refuses an empty name, so a
        // typed number only counts once findCenter has confirmed it.
        connect(no, &QLineEdit::textEdited, this, [this] { criteria()->setValue(u"edt_CenterNm"_s, QString()); });
        // Enter in the number field starts the lookup from the typed text.
        criteria()->setEnterAction(u"edt_Center"_s, [this] { findCenter(true); });
        criteria()->edit(u"edt_CenterNm"_s)->setReadOnly(true);
    } else {
        criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    }
    commands({Command::Close});
    auto money = [](const char *caption, const char *field) { return GridColumn::number(QString::fromUtf8(caption), QString::fromUtf8(field), 100).footerSum(); };
    if (kind == Kind::Line)
        grid()->setColumns({GridColumn::text(u"구분"_s, u"P_LEVELNM"_s, 50).centered().footerText(u"합계"_s),
                            GridColumn::text(u"센터No"_s, u"P_CENTER"_s, 60).footerCount(), GridColumn::text(u"센터명"_s, u"C_NAME"_s, 90),
                            GridColumn::text(u"센터장명"_s, u"C_PNAME"_s, 70),
                            [] {
                                // The mask shows a stored YYYYMMDD value with hyphens.
                                GridColumn c = GridColumn::text(u"등록일"_s, u"C_ODATE"_s, 80).centered();
                                c.format = u"9999-99-99"_s;
                                return c;
                            }(),
                            GridColumn::text(u"직급"_s, u"C_LEVELNM"_s, 60), money("센터주문액", "P_AMTALL"), money("센터주문PV", "P_PVALL"),
                            GridColumn::number(u"점수"_s, u"P_SPV"_s, 56).footerSum(), GridColumn::text(u"추천센터No"_s, u"P_SNO"_s, 70),
                            GridColumn::text(u"추천센터명"_s, u"P_SNAME"_s, 90), GridColumn::text(u"추천센터장"_s, u"P_SNONAME"_s, 80)});
    else
        grid()->setColumns({GridColumn::text(u"센터No"_s, u"P_CENTER"_s, 60).footerText(u"합계"_s),
                            GridColumn::text(u"센터명"_s, u"C_NAME"_s, 90).footerCount(), GridColumn::text(u"센터장명"_s, u"C_OWN"_s, 70),
                            GridColumn::text(u"회원No"_s, u"C_PNO"_s, 70), GridColumn::text(u"회원명"_s, u"C_PNAME"_s, 70),
                            money("센터주문액", "P_UAMT"), money("센터주문PV", "P_UPV"), money("추천실적액", "P_GRPUAMT"),
                            money("추천실적PV", "P_GRPUPV"), money("초도주문액", "P_IAMT"), money("초도주문PV", "P_IPV")});
    grid()->setFooterFromRows(true);
    setKeyField(u"P_CENTER"_s);
}

// Computes the work key before anything uses it. For the Line kind, work rows left by an earlier
// run are cleared, and a center user gets the own center filled in, with the number field and find
// button disabled.
void OrderPerformanceScreen::fixScope()
{
    ListScreen::fixScope();
    monthSoFar(criteria());
    m_key = OrderLogic::workKey();
    if (m_kind == Kind::Line) {
        // rows left by an earlier run of this screen go first
        runWork([&](Connection &c) { OrderSummary::clearWork(c, m_key); }, u"삭제 실패"_s);
        const bool center = AppContext().centerFixed();
        if (center) {
            criteria()->setValue(u"edt_Center"_s, AppContext().UserCenter);
            runGuarded(caption(), [&] {
                criteria()->setValue(u"edt_CenterNm"_s, OrderSummary::centerName(Db::main(), AppContext().UserCenter));
            });
        }
        criteria()->edit(u"edt_Center"_s)->setEnabled(!center);
        if (QPushButton *b = findChild<QPushButton *>(u"btn_FindCenter"_s))
            b->setEnabled(!center);
    }
}

// With typed set, the lookup starts from the number field's current text, otherwise from empty; an
// empty result leaves both fields as they were, and a found center moves focus to Search.
void OrderPerformanceScreen::findCenter(bool typed)
{
    if (AppContext().centerFixed())
        return;
    runGuarded(caption(), [&] {
        const QString code = Lookup::FindCenter(typed ? criteria()->edit(u"edt_Center"_s)->text() : QString());
        if (code.isEmpty())
            return;
        criteria()->setValue(u"edt_Center"_s, code);
        criteria()->setValue(u"edt_CenterNm"_s, AppContext().Lookup[2]);
        button(Command::Search)->setFocus();
    });
}

// Refuses a Line search without a confirmed center, then runs the procedure that fills the work
// rows under m_key. A DbError or a non-zero result shows a message and returns the statement built
// for an empty key; only success returns the statement on m_key.
Statement OrderPerformanceScreen::buildSearch()
{
    const CriteriaValues v = criteriaValues();
    // Built before the checks as the fallback statement for the performance kind.
    const Statement nothing = OrderSummary::performance(QString(), v, Db::main().dialect(), UserScope::current());
    if (m_kind == Kind::Line && (v.value(u"edt_Center"_s).toString().isEmpty() || criteria()->edit(u"edt_CenterNm"_s)->text().isEmpty())) {
        MsgBox::info(u"센터No를 입력하십시요"_s, caption());
        criteria()->edit(u"edt_Center"_s)->setFocus();
        return m_kind == Kind::Line ? OrderSummary::line(QString(), v, Db::main().dialect()) : nothing;
    }
    int result = 0;
    try {
        // Both procedures fill work rows under m_key, and 0 means success.
        result = m_kind == Kind::Line ? OrderSummary::runLine(Db::main(), m_key, v) : OrderSummary::runPerformance(Db::main(), m_key, v);
    } catch (const DbError &e) {
        MsgBox::error(u"실패\r\n\r\n"_s + e.text(), caption());
        return m_kind == Kind::Line ? OrderSummary::line(QString(), v, Db::main().dialect()) : nothing;
    }
    if (result != 0) {
        MsgBox::warn(u"프로시져실행 실패"_s, caption());
        return m_kind == Kind::Line ? OrderSummary::line(QString(), v, Db::main().dialect()) : nothing;
    }
    return m_kind == Kind::Line ? OrderSummary::line(m_key, v, Db::main().dialect()) : OrderSummary::performance(m_key, v, Db::main().dialect(), UserScope::current());
}

void OrderPerformanceScreen::print() { printShown(heading(criteria())); }

void OrderPerformanceScreen::closeEvent(QCloseEvent *e)
{
    // the rows of this user on this machine go with the screen
    if (!m_key.isEmpty())
        runWork([&](Connection &c) { OrderSummary::clearWork(c, m_key); }, u"삭제 실패"_s);
    // The base close handling runs after the work rows are cleared.
    ListScreen::closeEvent(e);
}

// ---- 센터판매집계, 관리센터집계, 관리지사집계 -------------------------------------

CenterSummaryScreen::CenterSummaryScreen(OrderSummary::CenterSummary kind, QWidget *parent)
    : ListScreen(kind == OrderSummary::CenterSummary::Sales           ? u"FRMCENT02"_s
                 : kind == OrderSummary::CenterSummary::ManagingCenter ? u"FRMCENT342"_s
                                                                       : u"FRMCENT322"_s,
                 kind == OrderSummary::CenterSummary::Sales           ? u"센터판매집계"_s
                 : kind == OrderSummary::CenterSummary::ManagingCenter ? u"관리센터집계"_s
                                                                       : u"관리지사집계"_s,
                 {}, parent),
      m_kind(kind)
{
    // The sales kind gets a chart and the sales columns; the two managing kinds add the cb_Sales
    // criterion and the managing columns with a managed center per row.
    const bool sales = kind == OrderSummary::CenterSummary::Sales;
    const char *typeName = sales ? "1.센터별 판매집계" : kind == OrderSummary::CenterSummary::ManagingCenter ? "1.센터별 주문집계" : "1.지사별 주문집계";
    QList<F> fields{dateKind("판매일자"),
                    period(),
                    F::combo(u"cb_Type"_s, u"집계유형"_s, [typeName] { return CodeList::fixed({typeName}, {"1"}); }),
                    F::text(u"edt_Own"_s, u"센터장명"_s),
                    F::text(u"edt_CenterName"_s, u"센터명"_s).searching(),
                    F::text(u"edt_CenterNo"_s, u"센터No"_s).searching(),
                    centerChoice(),
                    F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({"센터No", "센터명"}, {"1", "2"}); })};
    if (!sales)
        fields << F::combo(u"cb_Sales"_s, u"매출유무"_s, [] { return CodeList::fixed({"0.전체", "1.매출자", "2.미매출자"}, {"", "1", "2"}); });
    setCriteria(fields);
    setFirstInput(criteria()->widget(u"edt_Own"_s));
    commands({Command::Search});
    if (sales)
        setChart([] { return ChartSpec::summary(false); });
    commands({Command::Excel, Command::Print, Command::Close});
    withoutKey(Command::Print);
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    if (sales)
        grid()->setColumns({GridColumn::text(u"센터No"_s, u"CODE"_s, 70).footerText(u"합계"_s),
                            GridColumn::text(u"센터명"_s, u"NAME"_s, 120).footerCount(),
                            GridColumn::number(u"판매수량"_s, u"D_QTY"_s, 90).footerSum(),
                            GridColumn::number(u"판매금액"_s, u"D_AMOUNT"_s, 120).footerSum(),
                            GridColumn::number(u"판매PV"_s, u"D_PV"_s, 100).footerSum(),
                            GridColumn::number(u"고객수"_s, u"MAN_CNT"_s, 80).footerSum(),
                            GridColumn::number(u"회원수"_s, u"DT_CNT"_s, 80).footerSum()});
    else
        grid()->setColumns({GridColumn::text(u"센터No"_s, u"CODE"_s, 70).footerText(u"합계"_s),
                            GridColumn::text(kind == OrderSummary::CenterSummary::ManagingCenter ? u"센터명"_s : u"센터명(지사)"_s, u"NAME"_s, 120)
                                .footerCount(),
                            GridColumn::text(u"관리대상센터No"_s, u"CODE2"_s, 100),
                            GridColumn::text(u"관리대상센터명"_s, u"NAME2"_s, 120),
                            GridColumn::text(u"센터장"_s, u"C_OWN"_s, 80),
                            GridColumn::number(u"주문금액"_s, u"D_AMOUNT"_s, 120).footerSum(),
                            GridColumn::number(u"주문PV"_s, u"D_PV"_s, 100).footerSum(),
                            GridColumn::number(u"주문점수"_s, u"D_POINT"_s, 70).footerSum().hidden(),
                            GridColumn::number(u"주문수량"_s, u"D_QTY"_s, 70).footerSum().hidden()});
    grid()->setFooterFromRows(true);
    setKeyField(u"CODE"_s);
}

// m_kind selects the query form, so the rows match the columns chosen in the constructor.
Statement CenterSummaryScreen::buildSearch() { return OrderSummary::centers(m_kind, criteriaValues(), Db::main().dialect(), UserScope::current()); }

// Only the period is reset here, to the month so far on the settlement date.
void CenterSummaryScreen::fixScope()
{
    ListScreen::fixScope();
    monthSoFar(criteria());
}

void CenterSummaryScreen::print() { printShown(heading(criteria())); }
