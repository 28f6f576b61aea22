#include "sales/salecriteria.h"

#include "core/appcontext.h"
#include "kit/controls.h"

#include <QDate>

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

QList<CriteriaField> saleCriteria(SaleLogic::SaleSearch kind)
{
    using F = CriteriaField;
    using SaleLogic::SaleSearch;
    QList<F> f{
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
        F::combo(s("cb_SaleGubun"), s("판매구분"), [] { return CodeLists::salesKindTotals(); }),
        F::combo(kind == SaleSearch::Lines ? s("cb_OKYN") : s("cb_Use"), s("승인여부"),
                 [] { return fixed({"0.전체", "1.미승인", "2.승인"}, {"", "0", "1"}); }),
        kind == SaleSearch::Receipt
            ? F::combo(s("cb_Prn"), s("출력유무"), [] { return fixed({"0.전체", "1.아니오", "2.예"}, {"", "1", "2"}); })
            : F::combo(s("cb_OutStatus"), s("입금구분"), [] { return fixed({"0.전체", "1.미입금", "2.입금"}, {"", "1", "2"}); }),
        F::combo(s("cb_Payed"), s("정산처리"), [] { return fixed({"0.전체", "1.미정산", "2.정산"}, {"", "1", "2"}); }),
        F::combo(s("cb_Sort"), s("정렬방법"), [] { return fixed({"등록순", "회원순"}, {"1", "2"}); }),
    };
    return f;
}

void resetSaleCriteria(CriteriaPanel *panel)
{
    panel->setValue(s("edt_SDate1"), QDate::currentDate().addDays(-10).toString(s("yyyy/MM/dd")));
    panel->setValue(s("edt_SDate2"), QDate::currentDate().toString(s("yyyy/MM/dd")));
    if (AppContext().edition() == Edition::Member) {
        panel->setValue(s("edt_SName1"), AppContext().UserNo);
        if (QWidget *w = panel->widget(s("edt_SName1")))
            w->setEnabled(false);
    }
}
