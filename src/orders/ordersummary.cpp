#include "orders/ordersummary.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/querymodel.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "orders/orderlogic.h"

#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }


using F = CriteriaField;
F dateKind(const char *first) { return F::combo(s("cb_DateType"), s("일자구분"), [first] { return CodeList::fixed({first, "정산일자"}, {"O_DATE", "O_JUNGDATE"}); }); }
F period() { return F::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("기간")).emptyIsToday(); }
F centerChoice() { return F::combo(s("cb_Center"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(); }

// The month so far on the settlement date.
void monthSoFar(CriteriaPanel *p)
{
    const QDate today = QDate::currentDate();
    p->setValue(s("cb_DateType"), s("O_JUNGDATE"));
    p->setValue(s("edt_SDate1"), QDate(today.year(), today.month(), 1).toString(s("yyyy/MM/dd")));
    p->setValue(s("edt_SDate2"), today.toString(s("yyyy/MM/dd")));
}

// What a printout says of the criteria: the shown ones as set.
QStringList heading(CriteriaPanel *p) { return p->described(); }

QList<GridColumn> orderColumns(bool centers)
{
    return {GridColumn::text(s("코드"), s("CODE"), 90).footerText(s("합계")),
            GridColumn::text(s("이름"), s("NAME"), 160).footerCount(),
            centers ? GridColumn::text(s("회원No"), s("CODE2"), 70) : GridColumn::text(s("코드2"), s("CODE2"), 70).hidden(),
            centers ? GridColumn::text(s("회원명"), s("NAME2"), 80) : GridColumn::text(s("이름2"), s("NAME2"), 80).hidden(),
            GridColumn::number(s("합계수량"), s("D_QTY"), 70).footerSum(),
            GridColumn::number(s("합계금액"), s("D_AMOUNT"), 100).footerSum(),
            GridColumn::number(s("합계PV"), s("D_PV"), 80).footerSum(),
            GridColumn::number(s("점수"), s("D_POINT"), 56).footerSum(),
            GridColumn::number(s("신규수량"), s("D_QTY1"), 70).footerSum(),
            GridColumn::number(s("신규금액"), s("D_AMOUNT1"), 100).footerSum(),
            GridColumn::number(s("신규PV"), s("D_PV1"), 80).footerSum(),
            GridColumn::number(s("재구매수량"), s("D_QTY2"), 76).footerSum(),
            GridColumn::number(s("재구매금액"), s("D_AMOUNT2"), 100).footerSum(),
            GridColumn::number(s("재구매PV"), s("D_PV2"), 80).footerSum()};
}
} // namespace

// ---- 주문집계 ------------------------------------------------------------------

OrderSummaryScreen::OrderSummaryScreen(QWidget *parent) : ListScreen(s("FRMCENT23"), s("주문집계"), {}, parent)
{
    setCriteria({
        dateKind("주문일자"),
        period(),
        F::combo(s("cb_Type"), s("집계유형"),
                 [] {
                     return CodeList::fixed({"1.일별 주문집계", "2.월별 주문집계", "3.센터별 주문집계", "4.상품별 주문집계", "5.집계상품 주문집계"},
                                  {"1", "2", "3", "4", "5"});
                 }),
        F::text(s("edt_Own"), s("센터장명")),
        F::text(s("edt_CenterName"), s("센터명")).searching(),
        F::text(s("edt_CenterNo"), s("센터No")).searching(),
        F::text(s("edt_GoodName"), s("상품명")),
        F::text(s("edt_GoodCode"), s("상품No")),
        F::combo(s("cb_OutStatus"), s("입금유무"), [] { return CodeList::fixed({"0.전체", "1.미입금", "2.입금"}, {"", "1", "2"}); }),
        F::combo(s("cb_Use"), s("승인유무"), [] { return CodeList::fixed({"0.전체", "1.미승인", "2.승인"}, {"", "0", "1"}); }),
        F::combo(s("cb_CenterType"), s("센터구분"), [] { return CodeList::fixed({"0. 전체", "1. 방판센터", "2. 일반센터"}, {"", "0", "1"}); }),
        centerChoice(),
        F::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({"이름순", "코드순"}, {"1", "2"}); }),
    });
    setFirstInput(criteria()->widget(s("edt_Own")));
    commands({Command::Search, Command::Excel, Command::Print});
    addCommand("btn_Products", s("집계상품"), 0, std::nullopt, [this] { editProducts(); });
    commands({Command::Close});
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns(orderColumns(false));
    // the summary's own rows give the footer: the grouping runs once
    grid()->setFooterFromRows(true);
    setKeyField(s("CODE"));
    connect(criteria()->combo(s("cb_Type")), &QComboBox::activated, this, [this] { typeChosen(); });
}

void OrderSummaryScreen::typeChosen()
{
    // another grouping: the result so far no longer fits its columns
    model()->clear();
    grid()->setColumns(orderColumns(criteria()->combo(s("cb_Type"))->GetItemKey() == QLatin1String("3")));
    grid()->refreshFooter();
}

Statement OrderSummaryScreen::buildSearch() { return OrderSummary::orders(criteriaValues(), Db::main().dialect(), UserScope::current()); }

void OrderSummaryScreen::fixScope()
{
    ListScreen::fixScope();
    monthSoFar(criteria());
    criteria()->setValue(s("cb_Use"), s("1"));
    if (QPushButton *b = findChild<QPushButton *>(s("btn_Products")))
        b->setEnabled(!AppContext().centerFixed());
}

void OrderSummaryScreen::print() { printShown(heading(criteria())); }

void OrderSummaryScreen::editProducts()
{
    if (AppContext().centerFixed())
        return;
    QDialog dlg(this);
    dlg.setObjectName(s("DLG_FRMCENT23A"));
    dlg.setWindowTitle(s("집계상품 등록"));
    auto *lay = new QVBoxLayout(&dlg);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *screen = new SummaryProductsScreen(&dlg);
    lay->addWidget(screen);
    connect(screen, &ScreenBase::closeRequested, &dlg, &QDialog::accept);
    dlg.resize(620, 480);
    dlg.exec();
}

// ---- 집계상품 등록 ---------------------------------------------------------------

SummaryProductsScreen::SummaryProductsScreen(QWidget *parent) : ListScreen(s("FRMCENT23A"), s("집계상품 등록"), {}, parent)
{
    commands({Command::Search});
    addCommand("btn_Add", s("추가(F2)"), Qt::Key_F2, Right::New, [this] { addProduct(); });
    addCommand("btn_Remove", s("삭제(F6)"), Qt::Key_F6, Right::Delete, [this] { removeProducts(); });
    commands({Command::Close});
    GridColumn tick = GridColumn::text(QString(), s("CHK"), 26).centered();
    tick.tick = true;
    grid()->setColumns({tick, GridColumn::text(s("포함"), s("INCLUDED"), 40).centered(), GridColumn::text(s("상품No"), s("G_PCODE"), 80),
                        GridColumn::text(s("상품명"), s("G_NAME"), 240), GridColumn::number(s("소비자가"), s("G_PRICE1"), 90)});
    setKeyField(s("G_PCODE"));
}

Statement SummaryProductsScreen::buildSearch() { return OrderSummary::summaryProducts(); }

void SummaryProductsScreen::addProduct()
{
    QString code;
    runGuarded(caption(), [&] { code = Lookup::FindProduct(s("주문"), QString(), QString()); });
    if (code.isEmpty())
        return;
    if (runWork([&](Connection &c) { OrderSummary::addSummaryProduct(c, code); }, s("등록 실패")))
        search();
}

void SummaryProductsScreen::removeProducts()
{
    QStringList codes;
    for (int r : grid()->tickedRows())
        codes << keyOfRow(r);
    if (codes.isEmpty())
        return;
    if (runWork([&](Connection &c) { OrderSummary::removeSummaryProducts(c, codes); }, s("삭제 실패")))
        search();
}

// ---- 주문실적 ------------------------------------------------------------------

OrderPerformanceScreen::OrderPerformanceScreen(Kind kind, QWidget *parent)
    : ListScreen(kind == Kind::Line ? s("FRMCENT28") : s("FRMCENT25"), kind == Kind::Line ? s("추천실적") : s("센터별 주문실적"), {}, parent),
      m_kind(kind)
{
    if (kind == Kind::Line)
        setCriteria({F::text(s("edt_Center"), s("센터No")), F::text(s("edt_CenterNm"), s("센터명")), dateKind("주문일자"), period()});
    else
        setCriteria({dateKind("주문일자"), period(),
                     F::combo(s("cb_Type"), s("실적유형"), [] { return CodeList::fixed({"1.센터별 주문실적"}, {"1"}); }),
                     F::text(s("edt_Own"), s("센터장명")), F::text(s("edt_CenterName"), s("센터명")).searching(),
                     F::text(s("edt_CenterNo"), s("센터No")).searching(), centerChoice(),
                     F::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({"이름순", "코드순"}, {"1", "2"}); })});
    setFirstInput(criteria()->first());
    commands({Command::Search, Command::Excel, Command::Print});
    if (kind == Kind::Line) {
        QPushButton *find = addCommand("btn_FindCenter", s("찾기"), 0, std::nullopt, [this] { findCenter(false); });
        find->setAutoDefault(false);
        auto *no = criteria()->edit(s("edt_Center"));
        connect(no, &QLineEdit::textEdited, this, [this] { criteria()->setValue(s("edt_CenterNm"), QString()); });
        criteria()->setEnterAction(s("edt_Center"), [this] { findCenter(true); });
        criteria()->edit(s("edt_CenterNm"))->setReadOnly(true);
    } else {
        criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    }
    commands({Command::Close});
    auto money = [](const char *caption, const char *field) { return GridColumn::number(s(caption), s(field), 100).footerSum(); };
    if (kind == Kind::Line)
        grid()->setColumns({GridColumn::text(s("구분"), s("P_LEVELNM"), 50).centered().footerText(s("합계")),
                            GridColumn::text(s("센터No"), s("P_CENTER"), 60).footerCount(), GridColumn::text(s("센터명"), s("C_NAME"), 90),
                            GridColumn::text(s("센터장명"), s("C_PNAME"), 70),
                            [] {
                                GridColumn c = GridColumn::text(s("등록일"), s("C_ODATE"), 80).centered();
                                c.format = s("9999-99-99");
                                return c;
                            }(),
                            GridColumn::text(s("직급"), s("C_LEVELNM"), 60), money("센터주문액", "P_AMTALL"), money("센터주문PV", "P_PVALL"),
                            GridColumn::number(s("점수"), s("P_SPV"), 56).footerSum(), GridColumn::text(s("추천센터No"), s("P_SNO"), 70),
                            GridColumn::text(s("추천센터명"), s("P_SNAME"), 90), GridColumn::text(s("추천센터장"), s("P_SNONAME"), 80)});
    else
        grid()->setColumns({GridColumn::text(s("센터No"), s("P_CENTER"), 60).footerText(s("합계")),
                            GridColumn::text(s("센터명"), s("C_NAME"), 90).footerCount(), GridColumn::text(s("센터장명"), s("C_OWN"), 70),
                            GridColumn::text(s("회원No"), s("C_PNO"), 70), GridColumn::text(s("회원명"), s("C_PNAME"), 70),
                            money("센터주문액", "P_UAMT"), money("센터주문PV", "P_UPV"), money("추천실적액", "P_GRPUAMT"),
                            money("추천실적PV", "P_GRPUPV"), money("초도주문액", "P_IAMT"), money("초도주문PV", "P_IPV")});
    grid()->setFooterFromRows(true);
    setKeyField(s("P_CENTER"));
}

void OrderPerformanceScreen::fixScope()
{
    ListScreen::fixScope();
    monthSoFar(criteria());
    m_key = OrderLogic::workKey();
    if (m_kind == Kind::Line) {
        // rows left by an earlier run of this screen go first
        runWork([&](Connection &c) { OrderSummary::clearWork(c, m_key); }, s("삭제 실패"));
        const bool center = AppContext().centerFixed();
        if (center) {
            criteria()->setValue(s("edt_Center"), AppContext().UserCenter);
            runGuarded(caption(), [&] {
                criteria()->setValue(s("edt_CenterNm"), OrderSummary::centerName(Db::main(), AppContext().UserCenter));
            });
        }
        criteria()->edit(s("edt_Center"))->setEnabled(!center);
        if (QPushButton *b = findChild<QPushButton *>(s("btn_FindCenter")))
            b->setEnabled(!center);
    }
}

void OrderPerformanceScreen::findCenter(bool typed)
{
    if (AppContext().centerFixed())
        return;
    runGuarded(caption(), [&] {
        const QString code = Lookup::FindCenter(typed ? criteria()->edit(s("edt_Center"))->text() : QString());
        if (code.isEmpty())
            return;
        criteria()->setValue(s("edt_Center"), code);
        criteria()->setValue(s("edt_CenterNm"), AppContext().Lookup[2]);
        button(Command::Search)->setFocus();
    });
}

Statement OrderPerformanceScreen::buildSearch()
{
    const CriteriaValues v = criteriaValues();
    const Statement nothing = OrderSummary::performance(QString(), v, Db::main().dialect(), UserScope::current());
    if (m_kind == Kind::Line && (v.value(s("edt_Center")).toString().isEmpty() || criteria()->edit(s("edt_CenterNm"))->text().isEmpty())) {
        MsgBox::info(s("센터No를 입력하십시요"), caption());
        criteria()->edit(s("edt_Center"))->setFocus();
        return m_kind == Kind::Line ? OrderSummary::line(QString()) : nothing;
    }
    int result = 0;
    try {
        result = m_kind == Kind::Line ? OrderSummary::runLine(Db::main(), m_key, v) : OrderSummary::runPerformance(Db::main(), m_key, v);
    } catch (const DbError &e) {
        MsgBox::error(s("실패\r\n\r\n") + e.text(), caption());
        return m_kind == Kind::Line ? OrderSummary::line(QString()) : nothing;
    }
    if (result != 0) {
        MsgBox::warn(s("프로시져실행 실패"), caption());
        return m_kind == Kind::Line ? OrderSummary::line(QString()) : nothing;
    }
    return m_kind == Kind::Line ? OrderSummary::line(m_key) : OrderSummary::performance(m_key, v, Db::main().dialect(), UserScope::current());
}

void OrderPerformanceScreen::print() { printShown(heading(criteria())); }

void OrderPerformanceScreen::closeEvent(QCloseEvent *e)
{
    // the rows of this user on this machine go with the screen
    if (!m_key.isEmpty())
        runWork([&](Connection &c) { OrderSummary::clearWork(c, m_key); }, s("삭제 실패"));
    ListScreen::closeEvent(e);
}

// ---- 센터판매집계, 관리센터집계, 관리지사집계 -------------------------------------

CenterSummaryScreen::CenterSummaryScreen(OrderSummary::CenterSummary kind, QWidget *parent)
    : ListScreen(kind == OrderSummary::CenterSummary::Sales           ? s("FRMCENT02")
                 : kind == OrderSummary::CenterSummary::ManagingCenter ? s("FRMCENT342")
                                                                       : s("FRMCENT322"),
                 kind == OrderSummary::CenterSummary::Sales           ? s("센터판매집계")
                 : kind == OrderSummary::CenterSummary::ManagingCenter ? s("관리센터집계")
                                                                       : s("관리지사집계"),
                 {}, parent),
      m_kind(kind)
{
    const bool sales = kind == OrderSummary::CenterSummary::Sales;
    const char *typeName = sales ? "1.센터별 판매집계" : kind == OrderSummary::CenterSummary::ManagingCenter ? "1.센터별 주문집계" : "1.지사별 주문집계";
    QList<F> fields{dateKind("판매일자"),
                    period(),
                    F::combo(s("cb_Type"), s("집계유형"), [typeName] { return CodeList::fixed({typeName}, {"1"}); }),
                    F::text(s("edt_Own"), s("센터장명")),
                    F::text(s("edt_CenterName"), s("센터명")).searching(),
                    F::text(s("edt_CenterNo"), s("센터No")).searching(),
                    centerChoice(),
                    F::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({"센터No", "센터명"}, {"1", "2"}); })};
    if (!sales)
        fields << F::combo(s("cb_Sales"), s("매출유무"), [] { return CodeList::fixed({"0.전체", "1.매출자", "2.미매출자"}, {"", "1", "2"}); });
    setCriteria(fields);
    setFirstInput(criteria()->widget(s("edt_Own")));
    commands({Command::Search, Command::Excel, Command::Print, Command::Close});
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    if (sales)
        grid()->setColumns({GridColumn::text(s("센터No"), s("CODE"), 70).footerText(s("합계")),
                            GridColumn::text(s("센터명"), s("NAME"), 120).footerCount(),
                            GridColumn::number(s("판매수량"), s("D_QTY"), 90).footerSum(),
                            GridColumn::number(s("판매금액"), s("D_AMOUNT"), 120).footerSum(),
                            GridColumn::number(s("판매PV"), s("D_PV"), 100).footerSum(),
                            GridColumn::number(s("고객수"), s("MAN_CNT"), 80).footerSum(),
                            GridColumn::number(s("회원수"), s("DT_CNT"), 80).footerSum()});
    else
        grid()->setColumns({GridColumn::text(s("센터No"), s("CODE"), 70).footerText(s("합계")),
                            GridColumn::text(kind == OrderSummary::CenterSummary::ManagingCenter ? s("센터명") : s("센터명(지사)"), s("NAME"), 120)
                                .footerCount(),
                            GridColumn::text(s("관리대상센터No"), s("CODE2"), 100),
                            GridColumn::text(s("관리대상센터명"), s("NAME2"), 120),
                            GridColumn::text(s("센터장"), s("C_OWN"), 80),
                            GridColumn::number(s("주문금액"), s("D_AMOUNT"), 120).footerSum(),
                            GridColumn::number(s("주문PV"), s("D_PV"), 100).footerSum(),
                            GridColumn::number(s("주문점수"), s("D_POINT"), 70).footerSum().hidden(),
                            GridColumn::number(s("주문수량"), s("D_QTY"), 70).footerSum().hidden()});
    grid()->setFooterFromRows(true);
    setKeyField(s("CODE"));
}

Statement CenterSummaryScreen::buildSearch() { return OrderSummary::centers(m_kind, criteriaValues(), Db::main().dialect(), UserScope::current()); }

void CenterSummaryScreen::fixScope()
{
    ListScreen::fixScope();
    monthSoFar(criteria());
}

void CenterSummaryScreen::print() { printShown(heading(criteria())); }
