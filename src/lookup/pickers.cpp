// The seven look-up dialogs.
#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/finddialog.h"
#include "lookup/lookupspecs.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

using F = CriteriaField;

// Member picker: criteria for name, number, center and a position combo, and a grid whose D_NO and
// D_NAME_H columns are also the two column names handed to FindDialog.
class FindMember : public FindDialog
{
public:
    explicit FindMember(QWidget *parent)
        : FindDialog(u"FIND_DT"_s, u"회원찾기"_s, Lookup::Kind::Member, LookupSpecs::member(), u"D_NO"_s, u"D_NAME_H"_s, parent)
    {
        // The center combo is marked userCenter(). The position combo gets its own "전체" list but
        // is hidden, so three criteria are shown.
        addCriteria({F::text(u"edt_Name"_s, u"회원명"_s), F::text(u"edt_Code"_s, u"회원No"_s),
                     F::combo(u"cb_Center"_s, u"센 터 명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
                     F::combo(u"cb_Jic"_s, u"회원구분"_s, [] { return CodeLists::positions(u"전체"_s); }).hide()});
        // Eight columns: the name column carries the row-count footer, and D_JICNAME is set up but
        // hidden.
        setColumns({GridColumn::text(u"회원No"_s, u"D_NO"_s, 70), GridColumn::text(u"회원명"_s, u"D_NAME_H"_s, 90).footerCount(),
                    GridColumn::text(u"센터명"_s, u"D_CENAME"_s, 90), GridColumn::text(u"추천No"_s, u"P_NO"_s, 70),
                    GridColumn::text(u"추천인명"_s, u"P_NAME_H"_s, 90), GridColumn::text(u"로그인ID"_s, u"D_UID"_s, 80),
                    GridColumn::text(u"주소"_s, u"D_ADDR1"_s, 200), GridColumn::text(u"직급"_s, u"D_JICNAME"_s).hidden()});
    }

protected:
    // In a memberFixed context the code box is filled with the user's own number and disabled
    // before the base applyRequest runs, so the base meets the locked code rather than a typed
    // one.
    bool applyRequest() override
    {
        // A member user looks only at itself.
        if (AppContext().memberFixed()) {
            criteria()->edit(u"edt_Code"_s)->setText(AppContext().UserNo);
            criteria()->edit(u"edt_Code"_s)->setEnabled(false);
        }
        return FindDialog::applyRequest();
    }
};

class FindAccount : public FindDialog
{
public:
    explicit FindAccount(QWidget *parent)
        : FindDialog(u"FIND_ACCOUNT"_s, u"고객찾기"_s, Lookup::Kind::Customer, LookupSpecs::customer(), u"D_NO"_s, u"D_NAME_H"_s, parent)
    {
        addCriteria({F::text(u"edt_Name"_s, u"고객명"_s), F::text(u"edt_Code"_s, u"고객No"_s),
                     F::combo(u"cb_Center"_s, u"센 터 명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
                     F::combo(u"cb_Gubun"_s, u"고객구분"_s, [] { return CodeLists::group(u"32"_s, u"전체"_s); })});
        setColumns({GridColumn::text(u"구분"_s, u"D_GUBUNNM"_s, 70), GridColumn::text(u"고객No"_s, u"D_NO"_s, 70),
                    GridColumn::text(u"고객명"_s, u"D_NAME_H"_s, 90).footerCount(), GridColumn::text(u"센터명"_s, u"D_CENAME"_s, 90),
                    GridColumn::text(u"전화"_s, u"D_TEL"_s, 90), GridColumn::text(u"핸드폰"_s, u"D_HP"_s, 100),
                    GridColumn::text(u"담당회원No"_s, u"P_NO"_s, 80), GridColumn::text(u"담당회원명"_s, u"P_NAME_H"_s, 90),
                    GridColumn::text(u"주소"_s, u"D_ADDR1"_s, 200)});
    }

protected:
    // A center from the request goes into cb_Center only when it is non-empty and the context is
    // not centerFixed; otherwise the combo keeps its value. The base then handles the rest of the
    // request.
    bool applyRequest() override
    {
        if (!m_request.center.isEmpty() && !AppContext().centerFixed())
            criteria()->setValue(u"cb_Center"_s, m_request.center);
        return FindDialog::applyRequest();
    }
    // The request's member is the one extra value handed to the customer search, under the
    // "member" key.
    CriteriaValues requestValues() const override { return {{u"member"_s, m_request.member}}; }
};

// Center picker with name and head-name criteria; C_CODE and C_NAME are the column names handed to
// FindDialog.
class FindCenter : public FindDialog
{
public:
    explicit FindCenter(QWidget *parent)
        : FindDialog(u"FIND_CENTER"_s, u"센터찾기"_s, Lookup::Kind::Center, LookupSpecs::center(), u"C_CODE"_s, u"C_NAME"_s, parent)
    {
        addCriteria({F::text(u"edt_Name"_s, u"센터명"_s), F::text(u"edt_Own"_s, u"센터장명"_s)});
        GridColumn opened = GridColumn::date(u"시작일"_s, u"C_ODATE"_s), closed = GridColumn::date(u"폐업일"_s, u"C_CDATE"_s);
        // The chained assignment gives both date columns the same "9999-99-99" mask.
        opened.format = closed.format = u"9999-99-99"_s;
        setColumns({GridColumn::text(u"창고"_s, u"C_JYNNM"_s, 40).centered(), GridColumn::text(u"센터No"_s, u"C_CODE"_s, 60),
                    GridColumn::text(u"센터명"_s, u"C_NAME"_s, 100).footerCount(), GridColumn::text(u"대표자"_s, u"C_OWN"_s, 80),
                    GridColumn::text(u"전화"_s, u"C_TEL"_s, 100), GridColumn::text(u"팩스"_s, u"C_FAX"_s, 100), opened, closed,
                    GridColumn::text(u"회원No"_s, u"C_PNO"_s, 70), GridColumn::text(u"회원명"_s, u"C_PNAME"_s, 80)});
    }

protected:
    // Points focusWhenEmpty at edt_Own, the same box that applyRequest fills below.
    QWidget *focusWhenEmpty() const override { return criteria()->widget(u"edt_Own"_s); }
    // The typed text is the head's name; the list shows at once.
    bool applyRequest() override
    {
        // The base applyRequest is never called here. The request text goes only into edt_Own, and
        // edt_Name stays as it was.
        criteria()->edit(u"edt_Own"_s)->setText(m_request.text);
        return true;
    }
};

// Product picker whose request also supplies purpose and the two flag characters read in
// requestValues.
class FindProduct : public FindDialog
{
public:
    explicit FindProduct(QWidget *parent)
        : FindDialog(u"FIND_PRODUCT"_s, u"상품찾기"_s, Lookup::Kind::Product, LookupSpecs::product(), u"G_PCODE"_s, u"G_NAME"_s, parent)
    {
        addCriteria({F::text(u"edt_Name"_s, u"상품명"_s), F::text(u"edt_Code"_s, u"상품No"_s),
                     // keeps "1.판매" through the clearing
                     F::combo(u"cb_Status"_s, u"판매유무"_s,
                              [] { return CodeList::fixed({u"0.전체"_s, u"1.판매"_s, u"2.미판매"_s}, {QString(), u"Y"_s, u"N"_s}); })
                         .keep()});
        setColumns({GridColumn::text(u"판매"_s, u"G_STATUSNM"_s, 40).centered(), GridColumn::text(u"상품No"_s, u"G_PCODE"_s, 60),
                    GridColumn::text(u"상품명"_s, u"G_NAME"_s, 180).footerCount(), GridColumn::number(u"소비자가"_s, u"G_PRICE1"_s),
                    GridColumn::number(u"매입가"_s, u"G_PRICE2"_s).hidden(), GridColumn::number(u"공급가"_s, u"G_PRICE3"_s).hidden(),
                    GridColumn::number(u"초기공급가"_s, u"G_PRICE4"_s).hidden(), GridColumn::text(u"종류1"_s, u"G_TYPE1NM"_s, 60),
                    GridColumn::text(u"종류2"_s, u"G_TYPE2NM"_s, 60), GridColumn::text(u"분류"_s, u"G_CATENM"_s, 80)});
        // Search-always is set here and for the style and category pickers, but not for member,
        // customer, center or address.
        setSearchAlways(true);
    }

protected:
    // Each request starts the status combo on index 1, the "1.판매" item with key "Y", before the
    // base applies the rest.
    bool applyRequest() override
    {
        criteria()->combo(u"cb_Status"_s)->setCurrentIndex(1);
        return FindDialog::applyRequest();
    }
    // The first and second characters of flags become setyn and acccheck. trimmed() turns a blank
    // into empty, and mid() past the end also gives empty. So flags "Y" gives setyn "Y" and an
    // empty acccheck, and flags "" leaves both empty.
    CriteriaValues requestValues() const override
    {
        return {{u"purpose"_s, m_request.purpose},
                {u"setyn"_s, m_request.flags.mid(0, 1).trimmed()},
                {u"acccheck"_s, m_request.flags.mid(1, 1).trimmed()}};
    }
};

// Style picker: one name criterion and a hidden PS_SEQ column, with the request's product and
// group passed to the search.
class FindStyle : public FindDialog
{
public:
    explicit FindStyle(QWidget *parent)
        : FindDialog(u"FIND_STYLE"_s, u"종류찾기"_s, Lookup::Kind::Style, LookupSpecs::style(), u"PS_CODE"_s, u"PS_NAME"_s, parent)
    {
        addCriteria({F::text(u"edt_Name"_s, u"종류명"_s)});
        setColumns({GridColumn::text(u"코드"_s, u"PS_CODE"_s, 60), GridColumn::text(u"종류명"_s, u"PS_NAME"_s, 160).footerCount(),
                    GridColumn::number(u"순서"_s, u"PS_SEQ"_s, 40, QString()).hidden()});
        setSearchAlways(true);
    }

protected:
    CriteriaValues requestValues() const override { return {{u"product"_s, m_request.product}, {u"group"_s, m_request.group}}; }
};

// Category picker with no request override, so only the name criterion and the base handling
// apply.
class FindCategory : public FindDialog
{
public:
    explicit FindCategory(QWidget *parent)
        : FindDialog(u"FIND_CATE"_s, u"분류찾기"_s, Lookup::Kind::Category, LookupSpecs::category(), u"PC_CODE"_s, u"PC_NAME"_s, parent)
    {
        addCriteria({F::text(u"edt_Name"_s, u"분류명"_s)});
        setColumns({GridColumn::text(u"구분"_s, u"PC_TYPENM"_s, 40).centered(), GridColumn::text(u"코드"_s, u"PC_CODE"_s, 70),
                    GridColumn::text(u"대분류"_s, u"PC_NAME1"_s, 100).footerCount(), GridColumn::text(u"중분류"_s, u"PC_NAME2"_s, 100),
                    GridColumn::text(u"소분류"_s, u"PC_NAME3"_s, 100), GridColumn::text(u"비고사항"_s, u"PC_REM"_s, 150),
                    GridColumn::text(u"분류명"_s, u"PC_NAME"_s).hidden()});
        setSearchAlways(true);
    }
};

// Address picker: edt_Addr3 is the only criterion, and the hidden SN column is the first column
// name handed to FindDialog, with ADDR the second.
class FindAddress : public FindDialog
{
public:
    explicit FindAddress(QWidget *parent)
        : FindDialog(u"FIND_ADDR"_s, u"우편번호찾기"_s, Lookup::Kind::Address, LookupSpecs::address(), u"SN"_s, u"ADDR"_s, parent)
    {
        addCriteria({F::text(u"edt_Addr3"_s, u"주소(동)"_s)});
        setColumns({GridColumn::text(u"우편번호"_s, u"CODE"_s, 70).footerCount(), GridColumn::text(u"주소"_s, u"ADDR"_s, 260),
                    GridColumn::text(u"번지"_s, u"ADDR4"_s, 160), GridColumn::text(u"키"_s, u"SN"_s).hidden()});
    }
};

// Runs one picker modally. The dialog is parented to the active window and gets the request before
// exec(). Its choice is read before the stack object is destroyed on return.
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

// Registers one ask<> instantiation for each of the seven Lookup kinds, pairing each Kind with the
// dialog that passes that same Kind to FindDialog.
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
