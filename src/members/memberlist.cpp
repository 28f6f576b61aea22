/*
 * Sets up the member list screen: its search criteria, command buttons, grid columns and its
 * editing and deleting rules. The search itself comes from MemberLogic::listSpec(), whose
 * criterion names are the object names given here. Rows are keyed by D_NO, and members marked
 * withdrawn are kept from modification and deletion row by row.
 */
#include "members/memberlist.h"

#include "kit/datagrid.h"
#include "members/memberdialog.h"
#include "members/memberlogic.h"

#include <QPushButton>

MemberList::MemberList(QWidget *parent)
    : ListScreen(QStringLiteral("FRMDIST01"), QStringLiteral("회원(HM)등록"), MemberLogic::listSpec(), parent)
{
    using F = CriteriaField;
    // These object names are the ones listSpec() binds. For example, "edt_Name" tests A.D_NAME_H
    // with a contains-match, and "edt_IdNo" tests A.D_IDNO with a starts-with match.
    setCriteria({
        F::text(QStringLiteral("edt_Name"), QStringLiteral("회원명")).searching(),
        F::combo(QStringLiteral("cb_Sort"), QStringLiteral("정렬방법"),
                 [] { return CodeList::fixed({QStringLiteral("회원명"), QStringLiteral("회원No")}, {QStringLiteral("1"), QStringLiteral("2")}); }),
        F::text(QStringLiteral("edt_Code"), QStringLiteral("회원No")).searching(),
        F::dateRange(QStringLiteral("edt_Date1"), QStringLiteral("edt_Date2"), QStringLiteral("등록일자")),
        F::text(QStringLiteral("edt_PName"), QStringLiteral("추천인명")),
        F::combo(QStringLiteral("cb_Center"), QStringLiteral("센 터 명"), [] { return CodeLists::centers(QStringLiteral("전체")); }).userCenter(),
        F::combo(QStringLiteral("cb_Jic"), QStringLiteral("회원구분"), [] { return CodeLists::positions(QStringLiteral("전체")); }),
        F::text(QStringLiteral("edt_Uid"), QStringLiteral("로그인ID")),
        F::text(QStringLiteral("edt_IdNo"), QStringLiteral("회원주민번호")),
        F::text(QStringLiteral("edt_PNo"), QStringLiteral("추천No")),
        F::text(QStringLiteral("edt_Hp"), QStringLiteral("핸드폰")),
    });
    commands({Command::Search, Command::New, Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print,
              Command::Close});
    button(Command::Print)->hide(); // only its right is tested; there is no printout
    criteria()->setEnterAction(QStringLiteral("cb_Sort"), [this] { button(Command::Search)->setFocus(); });

    grid()->setColumns({
        GridColumn::text(QStringLiteral("직급코드"), QStringLiteral("D_JICCODE")).hidden(),
        GridColumn::text(QStringLiteral("구분"), QStringLiteral("D_JICNAME"), 70),
        GridColumn::text(QStringLiteral("탈퇴"), QStringLiteral("D_DELETE"), 40).centered(),
        GridColumn::text(QStringLiteral("조직"), QStringLiteral("D_ORG")).hidden(),
        GridColumn::text(QStringLiteral("회원No"), QStringLiteral("D_NO"), 70).footerText(QStringLiteral("합계")),
        GridColumn::text(QStringLiteral("회원명"), QStringLiteral("D_NAME_H"), 90).footerCount(),
        GridColumn::text(QStringLiteral("전화번호"), QStringLiteral("D_TEL"), 100),
        GridColumn::text(QStringLiteral("핸드폰"), QStringLiteral("D_HP"), 110),
        GridColumn::text(QStringLiteral("후원No"), QStringLiteral("S_NO")).hidden(),
        GridColumn::text(QStringLiteral("후원인명"), QStringLiteral("S_NAME_H")).hidden(),
        GridColumn::text(QStringLiteral("추천No"), QStringLiteral("P_NO"), 70),
        GridColumn::text(QStringLiteral("추천인명"), QStringLiteral("P_NAME_H"), 90),
        GridColumn::text(QStringLiteral("센터코드"), QStringLiteral("D_CENTER")).hidden(),
        GridColumn::text(QStringLiteral("센터명"), QStringLiteral("D_CENAME"), 90),
        GridColumn::date(QStringLiteral("등록일"), QStringLiteral("D_DATE")),
        GridColumn::residentNo(QStringLiteral("주민번호"), QStringLiteral("D_IDNO"), 120),
        GridColumn::text(QStringLiteral("주소1"), QStringLiteral("D_ADDR1"), 200),
        GridColumn::text(QStringLiteral("주소2"), QStringLiteral("D_ADDR2"), 120),
        GridColumn::text(QStringLiteral("권한"), QStringLiteral("D_USEYN"), 40).centered(),
        GridColumn::text(QStringLiteral("로그인ID"), QStringLiteral("D_UID"), 90),
        GridColumn::text(QStringLiteral("E-mail"), QStringLiteral("D_EMAIL"), 140),
        GridColumn::text(QStringLiteral("비고"), QStringLiteral("D_REM"), 140),
        GridColumn::text(QStringLiteral("회원구분"), QStringLiteral("D_GUBUN")).hidden(),
    });

    // D_NO is the value taken from the chosen row as the member's key for the editor and the
    // delete functions.
    setKeyField(QStringLiteral("D_NO"));
    setEditor([](QWidget *parent) { return new MemberDialog(parent); });
    // withdrawn() turns a refusal text into a per-row guard. For a row whose D_DELETE is "Y" it
    // returns that text; for any other row it returns an empty string, which lets the command go
    // on.
    const auto withdrawn = [this](const QString &refusal) {
        return [this, refusal](int row) {
            return grid()->value(row, QStringLiteral("D_DELETE")).toString() == QLatin1String("Y") ? refusal : QString();
        };
    };
    guardRow(Command::Modify, withdrawn(QStringLiteral("탈퇴회원은 수정할 수 없습니다.")));
    guardRow(Command::Delete, withdrawn(QStringLiteral("탈퇴회원은 삭제할 수 없습니다.")));
    // deleteRefusal gives the reason a member cannot be deleted (empty when it can), and remove
    // runs the DELETE. D_NAME_H is the column passed alongside them.
    setDeleting(QStringLiteral("D_NAME_H"), &MemberLogic::deleteRefusal, &MemberLogic::remove);
}
