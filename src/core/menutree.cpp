#include "core/menutree.h"

QString MenuEntry::registryCode() const
{
    if (!name.toUpper().startsWith(QLatin1String("MN_")))
        return {};
    return QStringLiteral("FRM") + name.mid(3, 20).toUpper();
}

const QList<MenuEntry> &menuTree()
{
    static const QList<MenuEntry> tree = {
        {1, QStringLiteral("MN_DIST"), QStringLiteral("회원(HM)관리"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("MN_DIST03"), QStringLiteral("회원(HM)정보"), true, 1, QStringLiteral("FRMDIST03")},
        {2, QStringLiteral("MN_DIST01"), QStringLiteral("회원(HM)등록"), true, 3, QStringLiteral("FRMDIST01")},
        {2, QStringLiteral("MN_DIST02"), QStringLiteral("회원(HM)집계"), true, 2, QStringLiteral("FRMDIST02")},
        {2, QStringLiteral("MN_DIST60"), QStringLiteral("추천계보"), true, 1, QStringLiteral("FRMDIST60")},
        {2, QStringLiteral(""), QStringLiteral(""), true, -1, QStringLiteral("")},
        {2, QStringLiteral("MN_DIST50"), QStringLiteral("회원일정등록"), true, 3, QStringLiteral("FRMDIST50")},

        {1, QStringLiteral("MN_ACCT"), QStringLiteral("고객관리"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("MN_ACCT03"), QStringLiteral("고객정보"), true, 1, QStringLiteral("FRMACCT03")},
        {2, QStringLiteral("MN_ACCT01"), QStringLiteral("고객등록"), true, 3, QStringLiteral("FRMACCT01")},
        {2, QStringLiteral("MN_ACCT02"), QStringLiteral("고객집계"), true, 2, QStringLiteral("FRMACCT02")},

        {1, QStringLiteral("MN_CENT"), QStringLiteral("센터관리"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CENT01"), QStringLiteral("센터등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("N_CENT03"), QStringLiteral("관리센터등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("MN_CENT02"), QStringLiteral("센터판매집계"), true, 2, QStringLiteral("FRMCENT02")},
        {2, QStringLiteral(""), QStringLiteral(""), true, -1, QStringLiteral("")},
        {2, QStringLiteral("MN_CENT342"), QStringLiteral("관리센터집계"), true, 2, QStringLiteral("FRMCENT342")},
        {2, QStringLiteral("MN_CENT322"), QStringLiteral("관리지사집계"), true, 2, QStringLiteral("FRMCENT322")},
        {2, QStringLiteral(""), QStringLiteral(""), true, -1, QStringLiteral("")},
        {2, QStringLiteral("MN_CENT21"), QStringLiteral("주문등록"), true, 3, QStringLiteral("FRMCENT21")},
        {2, QStringLiteral("N_CENT22"), QStringLiteral("주문결재등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("MN_CENT24"), QStringLiteral("주문승인"), true, 3, QStringLiteral("FRMCENT24")},
        {2, QStringLiteral("MN_CENT23"), QStringLiteral("주문집계"), true, 2, QStringLiteral("FRMCENT23")},
        {2, QStringLiteral("MN_CENT25"), QStringLiteral("주문실적"), false, 2, QStringLiteral("FRMCENT25")},
        {2, QStringLiteral("MN_CENT28"), QStringLiteral("추천실적"), true, 2, QStringLiteral("FRMCENT28")},
        {2, QStringLiteral(""), QStringLiteral(""), true, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CENT40"), QStringLiteral("주문출고등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("MN_CENT50"), QStringLiteral("주문입고등록"), true, 3, QStringLiteral("FRMCENT50")},
        {2, QStringLiteral("MN_CENT80"), QStringLiteral("센터재고현황"), true, 2, QStringLiteral("FRMCENT80")},
        {2, QStringLiteral("N_CENT90"), QStringLiteral("재고이동"), false, 2, QStringLiteral("")},
        {2, QStringLiteral("MN_JEGO04"), QStringLiteral("재고조정"), true, 0, QStringLiteral("FRMJEGO04")},

        {1, QStringLiteral("MN_SALE"), QStringLiteral("판매관리"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("MN_SALE01"), QStringLiteral("판매등록"), true, 3, QStringLiteral("FRMSALE01")},
        {2, QStringLiteral("MN_SALE03"), QStringLiteral("판매승인"), true, 3, QStringLiteral("FRMSALE03")},
        {2, QStringLiteral("MN_SALE04"), QStringLiteral("영수증출력"), true, 7, QStringLiteral("FRMSALE04")},
        {2, QStringLiteral("N_SALE05"), QStringLiteral("판매취소"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("MN_SALE02"), QStringLiteral("판매집계"), true, 2, QStringLiteral("FRMSALE02")},
        {2, QStringLiteral("N_SALE06"), QStringLiteral("판매출력물"), false, 7, QStringLiteral("")},
        {2, QStringLiteral(""), QStringLiteral(""), true, -1, QStringLiteral("")},
        {2, QStringLiteral("N_GOOD01"), QStringLiteral("상품등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("MN_GOOD05"), QStringLiteral("공급가조회"), true, 0, QStringLiteral("FRMGOOD05")},
        {2, QStringLiteral("N_GOOD02"), QStringLiteral("상품종류"), false, 4, QStringLiteral("")},
        {2, QStringLiteral("N_GOOD03"), QStringLiteral("상품분류"), false, 4, QStringLiteral("")},

        {1, QStringLiteral("MN_OUT"), QStringLiteral("재고관리"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("N_IN01"), QStringLiteral("발주등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("N_IN02"), QStringLiteral("입고등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("MN_OUT02"), QStringLiteral("회원출고등록"), true, 3, QStringLiteral("FRMOUT02")},
        {2, QStringLiteral("N_OUT03"), QStringLiteral("본사출고등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("N_OUT04"), QStringLiteral("기타출고"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("N_OUT05"), QStringLiteral("대체교환등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("MN_OUT06"), QStringLiteral("회원반품등록"), true, 3, QStringLiteral("FRMOUT06")},
        {2, QStringLiteral("N_OUT07"), QStringLiteral("본사반품등록"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("N_OUT08"), QStringLiteral("기타반품"), false, 3, QStringLiteral("")},
        {2, QStringLiteral(""), QStringLiteral(""), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_JEGO01"), QStringLiteral("재고현황"), false, -1, QStringLiteral("")},
        {2, QStringLiteral(""), QStringLiteral(""), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_SIL01"), QStringLiteral("실사준비작업"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_SIL02"), QStringLiteral("실사재고등록"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_SIL03"), QStringLiteral("실사재고반영"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_SIL04"), QStringLiteral("실사내역서"), false, -1, QStringLiteral("")},

        {1, QStringLiteral("N_CUST"), QStringLiteral("거래처관리"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CUST01"), QStringLiteral("거래처등록"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CUST02"), QStringLiteral("결재등록"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CUST03"), QStringLiteral("미지급현황"), true, -1, QStringLiteral("")},

        {1, QStringLiteral("MN_TRAN"), QStringLiteral("택배관리"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("MN_TRAN01"), QStringLiteral("송장등록"), true, 3, QStringLiteral("FRMTRAN01")},
        {2, QStringLiteral("MN_TRAN02"), QStringLiteral("택배이력조회"), true, 2, QStringLiteral("FRMTRAN02")},
        {2, QStringLiteral(""), QStringLiteral(""), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_TRAN03"), QStringLiteral("택배사등록"), false, -1, QStringLiteral("")},

        {1, QStringLiteral("MN_PAY"), QStringLiteral("정산관리"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("N_PAY01"), QStringLiteral("정산처리"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("N_PAY02"), QStringLiteral("정산추가"), false, 3, QStringLiteral("")},
        {2, QStringLiteral("MN_PAY90"), QStringLiteral("정산출력물"), true, 7, QStringLiteral("FRMPAY90")},
        {2, QStringLiteral("MN_PAY10"), QStringLiteral("정산내역"), true, 2, QStringLiteral("FRMPAY10")},
        {2, QStringLiteral("MN_PAY11"), QStringLiteral("정산세부내역"), true, 2, QStringLiteral("FRMPAY11")},
        {2, QStringLiteral("N_PAY03"), QStringLiteral("정산송금"), false, 2, QStringLiteral("")},

        {1, QStringLiteral("MN_CD"), QStringLiteral("시스템관리"), true, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CD01"), QStringLiteral("쿼리검색"), false, -1, QStringLiteral("")},
        {2, QStringLiteral(""), QStringLiteral(""), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CD02"), QStringLiteral("직급등록"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CD03"), QStringLiteral("정산명칭등록"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CD04"), QStringLiteral("은행등록"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CD05"), QStringLiteral("카드사등록"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CD06"), QStringLiteral("우편번호등록"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CD07"), QStringLiteral("기초등록"), false, -1, QStringLiteral("")},
        {2, QStringLiteral(""), QStringLiteral(""), false, -1, QStringLiteral("")},
        {2, QStringLiteral("MN_CDMENU"), QStringLiteral("메뉴등록"), true, 2, QStringLiteral("FRMCDMENU")},
        {2, QStringLiteral("MN_CDAUDIT"), QStringLiteral("변경이력"), true, 2, QStringLiteral("FRMCDAUDIT")},
        {2, QStringLiteral("N_CD08"), QStringLiteral("사용권한등록"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CD09"), QStringLiteral("직원등록"), false, -1, QStringLiteral("")},
        {2, QStringLiteral("N_CENTINFO"), QStringLiteral("센터정보"), true, 10, QStringLiteral("")},
        {2, QStringLiteral("N_CDBACKUP"), QStringLiteral("백업/복원"), true, 10, QStringLiteral("")},
    };
    return tree;
}

QList<RegistryRow> registryFromMenu(const QList<MenuEntry> &menu)
{
    QList<RegistryRow> rows;
    int position = 0;
    int blockedBelow = 0; // entries deeper than this level are skipped (0: none)
    for (const MenuEntry &e : menu) {
        if (blockedBelow && e.level > blockedBelow)
            continue;
        blockedBelow = 0;
        if (e.isSeparator())
            continue;
        const QString code = e.registryCode();
        if (!e.visible || code.isEmpty()) {
            blockedBelow = e.level;
            continue;
        }
        rows << RegistryRow{code, e.caption, e.level, ++position};
    }
    return rows;
}
