/*
 * Builds the criteria panels of the three sale searches and gives them their reset values.
 * saleCriteria returns one list of field declarations, and the search kind changes only two of
 * them: the object name of the 승인여부 combo (cb_OKYN for Lines, cb_Use otherwise) and whether the
 * slot after it filters on printing (Receipt) or on deposit. The fixed code lists come from the
 * local helper. resetSaleCriteria then sets the period and, for a member user, locks the member
 * number.
 */
#include "sales/salecriteria.h"

#include "core/appcontext.h"
#include "kit/controls.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Pairs captions with keys by position, so the n-th caption shows for the n-th key and both lists
// must be of equal length; the 전체 entries carry an empty key.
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

QList<CriteriaField> saleCriteria(SaleLogic::SaleSearch kind)
{
    using F = CriteriaField;
    using SaleLogic::SaleSearch;
    QList<F> f{
        F::combo(u"cb_DateType"_s, u"일자구분"_s, [] { return fixed({"판매일자", "정산일자"}, {"O_DATE", "O_JUNGDATE"}); }),
        F::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"기간"_s),
        F::text(u"edt_ONO"_s, u"판매번호"_s),
        F::text(u"edt_SName"_s, u"회원명"_s).searching(),
        F::text(u"edt_SName1"_s, u"회원No"_s).searching(),
        F::text(u"edt_SName2"_s, u"고객명"_s).searching(),
        F::text(u"edt_SName3"_s, u"고객No"_s).searching(),
        F::text(u"edt_GoodName"_s, u"상품명"_s),
        F::text(u"edt_GoodCode"_s, u"상품No"_s),
        F::combo(u"cb_Center"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
        F::combo(u"cb_SaleGubun"_s, u"판매구분"_s, [] { return CodeLists::salesKindTotals(); }),
        F::combo(kind == SaleSearch::Lines ? u"cb_OKYN"_s : u"cb_Use"_s, u"승인여부"_s,
                 [] { return fixed({"0.전체", "1.미승인", "2.승인"}, {"", "0", "1"}); }),
        kind == SaleSearch::Receipt
            ? F::combo(u"cb_Prn"_s, u"출력유무"_s, [] { return fixed({"0.전체", "1.아니오", "2.예"}, {"", "1", "2"}); })
            : F::combo(u"cb_OutStatus"_s, u"입금구분"_s, [] { return fixed({"0.전체", "1.미입금", "2.입금"}, {"", "1", "2"}); }),
        F::combo(u"cb_Payed"_s, u"정산처리"_s, [] { return fixed({"0.전체", "1.미정산", "2.정산"}, {"", "1", "2"}); }),
        F::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return fixed({"등록순", "회원순"}, {"1", "2"}); }),
    };
    return f;
}

void resetSaleCriteria(CriteriaPanel *panel)
{
    // The period starts ten days before today and ends today, both as yyyy/MM/dd text.
    panel->setValue(u"edt_SDate1"_s, QDate::currentDate().addDays(-10).toString(u"yyyy/MM/dd"_s));
    panel->setValue(u"edt_SDate2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
    // A member-edition user gets 회원No set to their own number and the field disabled, so the
    // search keeps to their own sales.
    if (AppContext().edition() == Edition::Member) {
        panel->setValue(u"edt_SName1"_s, AppContext().UserNo);
        if (QWidget *w = panel->widget(u"edt_SName1"_s))
            w->setEnabled(false);
    }
}
