/*
 * Holds the fixed menu as a flat, ordered list in which each entry's level gives its depth, and
 * turns that list into registry rows. registryCode() derives a window name from an entry's menu
 * name. registryFromMenu() walks the list in order and drops separators. It also drops any entry
 * that is hidden or has no derived name, together with everything nested beneath it, and numbers
 * the rows it keeps.
 */
#include "menutree.h"

// Only names beginning with MN_, in any case, yield a code: the three-character prefix is dropped,
// at most 20 following characters are kept and upper-cased, and FRM is put in front. For example
// MN_DIST03 gives FRMDIST03 and mn_cent342 gives FRMCENT342, while N_CENT01 and a separator's
// empty name give an empty string.
QString MenuEntry::registryCode() const
{
    if (!name.toUpper().startsWith(QLatin1String("MN_")))
        return {};
    return QStringLiteral("FRM") + name.mid(3, 20).toUpper();
}

const QList<MenuEntry> &menuTree()
{
    // Built once on the first call and shared afterwards. The order of entries is the menu order,
    // and a level-2 entry belongs to the nearest level-1 entry above it.
    static const QList<MenuEntry> tree = {
        {1, "MN_DIST", "회원(HM)관리", true, -1, ""},
        {2, "MN_DIST03", "회원(HM)정보", true, 1, "FRMDIST03"},
        {2, "MN_DIST01", "회원(HM)등록", true, 3, "FRMDIST01"},
        {2, "MN_DIST02", "회원(HM)집계", true, 2, "FRMDIST02"},
        {2, "", "", true, -1, ""},
        {2, "MN_DIST50", "회원일정등록", true, 3, "FRMDIST50"},

        {1, "MN_ACCT", "고객관리", true, -1, ""},
        {2, "MN_ACCT03", "고객정보", true, 1, "FRMACCT03"},
        {2, "MN_ACCT01", "고객등록", true, 3, "FRMACCT01"},
        {2, "MN_ACCT02", "고객집계", true, 2, "FRMACCT02"},

        {1, "MN_CENT", "센터관리", true, -1, ""},
        {2, "N_CENT01", "센터등록", false, 3, ""},
        {2, "N_CENT03", "관리센터등록", false, 3, ""},
        {2, "MN_CENT02", "센터판매집계", true, 2, "FRMCENT02"},
        {2, "", "", true, -1, ""},
        {2, "MN_CENT342", "관리센터집계", true, 2, "FRMCENT342"},
        {2, "MN_CENT322", "관리지사집계", true, 2, "FRMCENT322"},
        {2, "", "", true, -1, ""},
        {2, "MN_CENT21", "주문등록", true, 3, "FRMCENT21"},
        {2, "N_CENT22", "주문결재등록", false, 3, ""},
        {2, "MN_CENT24", "주문승인", true, 3, "FRMCENT24"},
        {2, "MN_CENT23", "주문집계", true, 2, "FRMCENT23"},
        {2, "MN_CENT25", "주문실적", false, 2, "FRMCENT25"},
        {2, "MN_CENT28", "추천실적", true, 2, "FRMCENT28"},
        {2, "", "", true, -1, ""},
        {2, "N_CENT40", "주문출고등록", false, 3, ""},
        {2, "MN_CENT50", "주문입고등록", true, 3, "FRMCENT50"},
        {2, "MN_CENT80", "센터재고현황", true, 2, "FRMCENT80"},
        {2, "N_CENT90", "재고이동", false, 2, ""},
        {2, "MN_JEGO04", "재고조정", true, 0, "FRMJEGO04"},

        {1, "MN_SALE", "판매관리", true, -1, ""},
        {2, "MN_SALE01", "판매등록", true, 3, "FRMSALE01"},
        {2, "MN_SALE03", "판매승인", true, 3, "FRMSALE03"},
        {2, "MN_SALE04", "영수증출력", true, 7, "FRMSALE04"},
        {2, "N_SALE05", "판매취소", false, 3, ""},
        {2, "MN_SALE02", "판매집계", true, 2, "FRMSALE02"},
        {2, "N_SALE06", "판매출력물", false, 7, ""},
        {2, "", "", true, -1, ""},
        {2, "N_GOOD01", "상품등록", false, 3, ""},
        {2, "MN_GOOD05", "공급가조회", true, 0, "FRMGOOD05"},
        {2, "N_GOOD02", "상품종류", false, 4, ""},
        {2, "N_GOOD03", "상품분류", false, 4, ""},

        {1, "MN_OUT", "재고관리", true, -1, ""},
        {2, "N_IN01", "발주등록", false, 3, ""},
        {2, "N_IN02", "입고등록", false, 3, ""},
        {2, "MN_OUT02", "회원출고등록", true, 3, "FRMOUT02"},
        {2, "N_OUT03", "본사출고등록", false, 3, ""},
        {2, "N_OUT04", "기타출고", false, 3, ""},
        {2, "N_OUT05", "대체교환등록", false, 3, ""},
        {2, "MN_OUT06", "회원반품등록", true, 3, "FRMOUT06"},
        {2, "N_OUT07", "본사반품등록", false, 3, ""},
        {2, "N_OUT08", "기타반품", false, 3, ""},
        {2, "", "", false, -1, ""},
        {2, "N_JEGO01", "재고현황", false, -1, ""},
        {2, "", "", false, -1, ""},
        {2, "N_SIL01", "실사준비작업", false, -1, ""},
        {2, "N_SIL02", "실사재고등록", false, -1, ""},
        {2, "N_SIL03", "실사재고반영", false, -1, ""},
        {2, "N_SIL04", "실사내역서", false, -1, ""},

        {1, "N_CUST", "거래처관리", false, -1, ""},
        {2, "N_CUST01", "거래처등록", true, -1, ""},
        {2, "N_CUST02", "결재등록", true, -1, ""},
        {2, "N_CUST03", "미지급현황", true, -1, ""},

        {1, "MN_TRAN", "택배관리", true, -1, ""},
        {2, "MN_TRAN01", "송장등록", true, 3, "FRMTRAN01"},
        {2, "MN_TRAN02", "택배이력조회", true, 2, "FRMTRAN02"},
        {2, "", "", false, -1, ""},
        {2, "N_TRAN03", "택배사등록", false, -1, ""},

        {1, "MN_PAY", "정산관리", true, -1, ""},
        {2, "N_PAY01", "정산처리", false, 3, ""},
        {2, "N_PAY02", "정산추가", false, 3, ""},
        {2, "MN_PAY90", "정산출력물", true, 7, "FRMPAY90"},
        {2, "MN_PAY10", "정산내역", true, 2, "FRMPAY10"},
        {2, "MN_PAY11", "정산세부내역", true, 2, "FRMPAY11"},
        {2, "N_PAY03", "정산송금", false, 2, ""},

        {1, "MN_CD", "시스템관리", true, -1, ""},
        {2, "N_CD01", "쿼리검색", false, -1, ""},
        {2, "", "", false, -1, ""},
        {2, "N_CD02", "직급등록", false, -1, ""},
        {2, "N_CD03", "정산명칭등록", false, -1, ""},
        {2, "N_CD04", "은행등록", false, -1, ""},
        {2, "N_CD05", "카드사등록", false, -1, ""},
        {2, "N_CD06", "우편번호등록", false, -1, ""},
        {2, "N_CD07", "기초등록", false, -1, ""},
        {2, "", "", false, -1, ""},
        {2, "MN_CDMENU", "메뉴등록", true, 2, "FRMCDMENU"},
        {2, "N_CD08", "사용권한등록", false, -1, ""},
        {2, "N_CD09", "직원등록", false, -1, ""},
        {2, "N_CENTINFO", "센터정보", true, 10, ""},
    };
    return tree;
}

QList<RegistryRow> registryFromMenu(const QList<MenuEntry> &menu)
{
    QList<RegistryRow> rows;
    int position = 0;
    int blockedBelow = 0; // entries deeper than this level are skipped (0: none)
    for (const MenuEntry &e : menu) {
        // While blocked, deeper entries are dropped. For example the hidden N_CUST at level 1
        // blocks, so its visible level-2 children N_CUST01 to N_CUST03 give no rows, and the next
        // level-1 entry, MN_TRAN, lifts the block.
        if (blockedBelow && e.level > blockedBelow)
            continue;
        blockedBelow = 0;
        if (e.isSeparator())
            continue;
        const QString code = e.registryCode();
        // A hidden entry, or one without an MN_ name, starts a block at its own level. So
        // N_CENTINFO, though visible, yields no row, and MN_CENT25, being hidden, is dropped
        // despite having a code.
        if (!e.visible || code.isEmpty()) {
            blockedBelow = e.level;
            continue;
        }
        // Positions start at 1 and count only kept rows: MN_DIST, MN_DIST03, MN_DIST01, MN_DIST02
        // and MN_DIST50 get 1 to 5, and the separator between them takes no number.
        rows << RegistryRow{code, e.caption, e.level, ++position};
    }
    return rows;
}
