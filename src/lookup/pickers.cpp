// The seven look-up dialogs.
#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/finddialog.h"
#include "lookup/lookupspecs.h"

#include <QApplication>

namespace {

using F = CriteriaField;
QString s(const char *text) { return QString::fromUtf8(text); }

class FindMember : public FindDialog
{
public:
    explicit FindMember(QWidget *parent)
        : FindDialog(s("FIND_DT"), s("회원찾기"), Lookup::Kind::Member, LookupSpecs::member(), s("D_NO"), s("D_NAME_H"), parent)
    {
        addCriteria({F::text(s("edt_Name"), s("회원명")), F::text(s("edt_Code"), s("회원No")),
                     F::combo(s("cb_Center"), s("센 터 명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
                     F::combo(s("cb_Jic"), s("회원구분"), [] { return CodeLists::positions(s("전체")); }).hide()});
        setColumns({GridColumn::text(s("회원No"), s("D_NO"), 70), GridColumn::text(s("회원명"), s("D_NAME_H"), 90).footerCount(),
                    GridColumn::text(s("센터명"), s("D_CENAME"), 90), GridColumn::text(s("추천No"), s("P_NO"), 70),
                    GridColumn::text(s("추천인명"), s("P_NAME_H"), 90), GridColumn::text(s("로그인ID"), s("D_UID"), 80),
                    GridColumn::text(s("주소"), s("D_ADDR1"), 200), GridColumn::text(s("직급"), s("D_JICNAME")).hidden()});
    }

protected:
    bool applyRequest() override
    {
        // A member user looks only at itself.
        if (AppContext().memberFixed()) {
            criteria()->edit(s("edt_Code"))->setText(AppContext().UserNo);
            criteria()->edit(s("edt_Code"))->setEnabled(false);
        }
        return FindDialog::applyRequest();
    }
};

class FindAccount : public FindDialog
{
public:
    explicit FindAccount(QWidget *parent)
        : FindDialog(s("FIND_ACCOUNT"), s("고객찾기"), Lookup::Kind::Customer, LookupSpecs::customer(), s("D_NO"), s("D_NAME_H"), parent)
    {
        addCriteria({F::text(s("edt_Name"), s("고객명")), F::text(s("edt_Code"), s("고객No")),
                     F::combo(s("cb_Center"), s("센 터 명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
                     F::combo(s("cb_Gubun"), s("고객구분"), [] { return CodeLists::group(s("32"), s("전체")); })});
        setColumns({GridColumn::text(s("구분"), s("D_GUBUNNM"), 70), GridColumn::text(s("고객No"), s("D_NO"), 70),
                    GridColumn::text(s("고객명"), s("D_NAME_H"), 90).footerCount(), GridColumn::text(s("센터명"), s("D_CENAME"), 90),
                    GridColumn::text(s("전화"), s("D_TEL"), 90), GridColumn::text(s("핸드폰"), s("D_HP"), 100),
                    GridColumn::text(s("담당회원No"), s("P_NO"), 80), GridColumn::text(s("담당회원명"), s("P_NAME_H"), 90),
                    GridColumn::text(s("주소"), s("D_ADDR1"), 200)});
    }

protected:
    bool applyRequest() override
    {
        if (!m_request.center.isEmpty() && !AppContext().centerFixed())
            criteria()->setValue(s("cb_Center"), m_request.center);
        return FindDialog::applyRequest();
    }
    CriteriaValues requestValues() const override { return {{s("member"), m_request.member}}; }
};

class FindCenter : public FindDialog
{
public:
    explicit FindCenter(QWidget *parent)
        : FindDialog(s("FIND_CENTER"), s("센터찾기"), Lookup::Kind::Center, LookupSpecs::center(), s("C_CODE"), s("C_NAME"), parent)
    {
        addCriteria({F::text(s("edt_Name"), s("센터명")), F::text(s("edt_Own"), s("센터장명"))});
        GridColumn opened = GridColumn::date(s("시작일"), s("C_ODATE")), closed = GridColumn::date(s("폐업일"), s("C_CDATE"));
        opened.format = closed.format = s("9999-99-99");
        setColumns({GridColumn::text(s("창고"), s("C_JYNNM"), 40).centered(), GridColumn::text(s("센터No"), s("C_CODE"), 60),
                    GridColumn::text(s("센터명"), s("C_NAME"), 100).footerCount(), GridColumn::text(s("대표자"), s("C_OWN"), 80),
                    GridColumn::text(s("전화"), s("C_TEL"), 100), GridColumn::text(s("팩스"), s("C_FAX"), 100), opened, closed,
                    GridColumn::text(s("회원No"), s("C_PNO"), 70), GridColumn::text(s("회원명"), s("C_PNAME"), 80)});
    }

protected:
    QWidget *focusWhenEmpty() const override { return criteria()->widget(s("edt_Own")); }
    // The typed text is the head's name; the list shows at once.
    bool applyRequest() override
    {
        criteria()->edit(s("edt_Own"))->setText(m_request.text);
        return true;
    }
};

class FindProduct : public FindDialog
{
public:
    explicit FindProduct(QWidget *parent)
        : FindDialog(s("FIND_PRODUCT"), s("상품찾기"), Lookup::Kind::Product, LookupSpecs::product(), s("G_PCODE"), s("G_NAME"), parent)
    {
        addCriteria({F::text(s("edt_Name"), s("상품명")), F::text(s("edt_Code"), s("상품No")),
                     // keeps "1.판매" through the clearing
                     F::combo(s("cb_Status"), s("판매유무"),
                              [] { return CodeList::fixed({s("0.전체"), s("1.판매"), s("2.미판매")}, {QString(), s("Y"), s("N")}); })
                         .keep()});
        setColumns({GridColumn::text(s("판매"), s("G_STATUSNM"), 40).centered(), GridColumn::text(s("상품No"), s("G_PCODE"), 60),
                    GridColumn::text(s("상품명"), s("G_NAME"), 180).footerCount(), GridColumn::number(s("소비자가"), s("G_PRICE1")),
                    GridColumn::number(s("매입가"), s("G_PRICE2")).hidden(), GridColumn::number(s("공급가"), s("G_PRICE3")).hidden(),
                    GridColumn::number(s("초기공급가"), s("G_PRICE4")).hidden(), GridColumn::text(s("종류1"), s("G_TYPE1NM"), 60),
                    GridColumn::text(s("종류2"), s("G_TYPE2NM"), 60), GridColumn::text(s("분류"), s("G_CATENM"), 80)});
        setSearchAlways(true);
    }

protected:
    bool applyRequest() override
    {
        criteria()->combo(s("cb_Status"))->setCurrentIndex(1);
        return FindDialog::applyRequest();
    }
    CriteriaValues requestValues() const override
    {
        return {{s("purpose"), m_request.purpose},
                {s("setyn"), m_request.flags.mid(0, 1).trimmed()},
                {s("acccheck"), m_request.flags.mid(1, 1).trimmed()}};
    }
};

class FindStyle : public FindDialog
{
public:
    explicit FindStyle(QWidget *parent)
        : FindDialog(s("FIND_STYLE"), s("종류찾기"), Lookup::Kind::Style, LookupSpecs::style(), s("PS_CODE"), s("PS_NAME"), parent)
    {
        addCriteria({F::text(s("edt_Name"), s("종류명"))});
        setColumns({GridColumn::text(s("코드"), s("PS_CODE"), 60), GridColumn::text(s("종류명"), s("PS_NAME"), 160).footerCount(),
                    GridColumn::number(s("순서"), s("PS_SEQ"), 40, QString()).hidden()});
        setSearchAlways(true);
    }

protected:
    CriteriaValues requestValues() const override { return {{s("product"), m_request.product}, {s("group"), m_request.group}}; }
};

class FindCategory : public FindDialog
{
public:
    explicit FindCategory(QWidget *parent)
        : FindDialog(s("FIND_CATE"), s("분류찾기"), Lookup::Kind::Category, LookupSpecs::category(), s("PC_CODE"), s("PC_NAME"), parent)
    {
        addCriteria({F::text(s("edt_Name"), s("분류명"))});
        setColumns({GridColumn::text(s("구분"), s("PC_TYPENM"), 40).centered(), GridColumn::text(s("코드"), s("PC_CODE"), 70),
                    GridColumn::text(s("대분류"), s("PC_NAME1"), 100).footerCount(), GridColumn::text(s("중분류"), s("PC_NAME2"), 100),
                    GridColumn::text(s("소분류"), s("PC_NAME3"), 100), GridColumn::text(s("비고사항"), s("PC_REM"), 150),
                    GridColumn::text(s("분류명"), s("PC_NAME")).hidden()});
        setSearchAlways(true);
    }
};

class FindAddress : public FindDialog
{
public:
    explicit FindAddress(QWidget *parent)
        : FindDialog(s("FIND_ADDR"), s("우편번호찾기"), Lookup::Kind::Address, LookupSpecs::address(), s("SN"), s("ADDR"), parent)
    {
        addCriteria({F::text(s("edt_Addr3"), s("주소(동)"))});
        setColumns({GridColumn::text(s("우편번호"), s("CODE"), 70).footerCount(), GridColumn::text(s("주소"), s("ADDR"), 260),
                    GridColumn::text(s("번지"), s("ADDR4"), 160), GridColumn::text(s("키"), s("SN")).hidden()});
    }
};

template <typename Dialog>
Lookup::Choice ask(const Lookup::Request &r)
{
    Dialog d(QApplication::activeWindow());
    d.setRequest(r);
    d.exec();
    return d.choice();
}

} // namespace

namespace Pickers {

void install()
{
    Lookup::setPicker(Lookup::Kind::Member, ask<FindMember>);
    Lookup::setPicker(Lookup::Kind::Customer, ask<FindAccount>);
    Lookup::setPicker(Lookup::Kind::Center, ask<FindCenter>);
    Lookup::setPicker(Lookup::Kind::Product, ask<FindProduct>);
    Lookup::setPicker(Lookup::Kind::Style, ask<FindStyle>);
    Lookup::setPicker(Lookup::Kind::Category, ask<FindCategory>);
    Lookup::setPicker(Lookup::Kind::Address, ask<FindAddress>);
}

} // namespace Pickers
