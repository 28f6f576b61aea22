#include "sales/salelist.h"

#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "sales/saledialog.h"
#include "sales/salelogic.h"

#include <QDate>
#include <QLineEdit>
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

SaleList::SaleList(QWidget *parent) : ListScreen(s("FRMSALE01"), s("판매등록"), SaleLogic::listSpec(), parent)
{
    using F = CriteriaField;
    setCriteria({
        F::combo(s("cb_DateType"), s("일자구분"), [] { return fixed({"판매일자", "정산일자"}, {"O_DATE", "O_JUNGDATE"}); }),
        F::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("기간")),
        F::text(s("edt_ONO"), s("판매번호")),
        F::text(s("edt_SName"), s("회원명")).searching(),
        F::text(s("edt_SName1"), s("회원No")).searching(),
        F::text(s("edt_SName2"), s("고객명")).searching(),
        F::text(s("edt_SName3"), s("고객No")).searching(),
        F::text(s("edt_GoodName"), s("상품명")),
        F::text(s("edt_GoodCode"), s("상품No")),
        F::combo(s("cb_Center"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
        F::combo(s("cb_SaleGubun"), s("판매구분"),
                 [] {
                     CodeList l;
                     for (const QString &item : AppContext().SalesKindSalesItems) {
                         l.items << item;
                         l.keys << (item.startsWith(QLatin1Char('0')) ? QString() : item.left(1));
                     }
                     return l;
                 }),
        F::combo(s("cb_OKYN"), s("승인여부"), [] { return fixed({"0.전체", "1.미승인", "2.승인"}, {"", "0", "1"}); }),
        F::combo(s("cb_OutStatus"), s("입금구분"), [] { return fixed({"0.전체", "1.미입금", "2.입금"}, {"", "1", "2"}); }),
        F::combo(s("cb_Payed"), s("정산처리"), [] { return fixed({"0.전체", "1.미정산", "2.정산"}, {"", "1", "2"}); }),
        F::combo(s("cb_Sort"), s("정렬방법"), [] { return fixed({"등록순", "회원순"}, {"1", "2"}); }),
    });
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    button(Command::Print)->hide(); // no printout behind it
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    const QString ymd = s("9999-99-99");
    auto date = [&](const char *caption, const char *field) {
        GridColumn c = GridColumn::text(s(caption), s(field), 80).centered();
        c.format = ymd;
        return c;
    };
    auto moved = [](const char *caption, const char *field) { return GridColumn::number(s(caption), s(field), 56, s("#,###")); };
    grid()->setColumns({
        GridColumn::text(s("판매No"), s("D_ONO"), 90),
        GridColumn::number(s("SN"), s("D_SERIALNO"), 30, {}),
        GridColumn::text(s("회원No"), s("O_DNO"), 60).footerText(s("합계")),
        GridColumn::text(s("회원명"), s("O_DNAME"), 70).footerCount(),
        date("정산일", "O_JUNGDATE"),
        GridColumn::text(s("구분"), s("O_SELLGUBUNNM"), 50).centered(),
        GridColumn::text(s("상품명"), s("D_GNAME_F"), 170),
        GridColumn::number(s("수량"), s("D_QTY"), 50).footerSum(),
        GridColumn::number(s("단가"), s("D_PRICE"), 70),
        GridColumn::number(s("금액"), s("D_AMOUNT"), 80).footerSum(),
        GridColumn::number(s("PV"), s("D_PV"), 60).footerSum(),
        GridColumn::number(s("BV"), s("D_BV"), 60).footerSum(),
        GridColumn::text(s("센터명"), s("O_CENNAME"), 70),
        GridColumn::text(s("상품No"), s("D_GCODE"), 60),
        date("출고일", "D_OUTDATE"),
        date("취소일", "D_CDATE"),
        moved("취소량", "D_CQTY"),
        moved("대체량", "D_DQTY"),
        moved("반품량", "D_BQTY"),
        moved("출고량", "D_OQTY"),
        moved("본사출고", "D_GQTY"),
        date("정산처리", "O_PAYED"),
        date("등록일", "O_DATE"),
        GridColumn::text(s("승인"), s("O_USENM"), 40).centered(),
        GridColumn::text(s("입금"), s("O_OUTSTATUSNM"), 40).centered(),
        GridColumn::text(s("승인No"), s("O_OKID"), 80),
        GridColumn::text(s("배송구분"), s("O_ACCCHECKNM"), 60).centered(),
        GridColumn::text(s("등록일"), s("O_IDATE"), 130),
        GridColumn::text(s("등록자"), s("O_IUSER"), 60),
        GridColumn::text(s("구매구분"), s("O_OFFNM"), 60).centered(),
        GridColumn::text(s("고객No"), s("O_ACCNO"), 60),
        GridColumn::text(s("고객명"), s("O_ACCNAME"), 70),
    });
    setKeyField(s("D_ONO"));
    setEditor([](QWidget *parent) { return new SaleDialog(parent); });
    setDeleting(s("O_DNAME"),
                [](const Connection &c, const QString &key) {
                    return SaleLogic::deleteRefusal(c, key, s("출고,취소가 되어 삭제할 수 없습니다."), nullptr);
                },
                &SaleLogic::remove);
    setDeleteAsking([](const Connection &c, const QString &key) {
        bool unsettled = false;
        SaleLogic::deleteRefusal(c, key, QString(), &unsettled);
        return !unsettled || MsgBox::confirm(s("정산중이라 삭제할수 없습니다.\r\n그래도 삭제하시겠습니까?"));
    });
    setDeleteQuestion([this](int row) { return s("[") + grid()->value(row, s("O_DNAME")).toString() + s("] 판매를 ") + s("삭제하시겠습니까?"); });
}

void SaleList::fixScope()
{
    ListScreen::fixScope();
    criteria()->setValue(s("edt_SDate1"), QDate::currentDate().addDays(-10).toString(s("yyyy/MM/dd")));
    criteria()->setValue(s("edt_SDate2"), QDate::currentDate().toString(s("yyyy/MM/dd")));
    if (AppContext().edition() == Edition::Member) {
        criteria()->setValue(s("edt_SName1"), AppContext().UserNo);
        if (QWidget *w = criteria()->findChild<QWidget *>(s("edt_SName1")))
            w->setEnabled(false);
    }
}
