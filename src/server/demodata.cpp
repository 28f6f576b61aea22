#include "demodata.h"

#include "core/database.h"
#include "core/menutree.h"
#include "core/password.h"
#include "bulkinsert.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <array>
#include <random>

namespace DemoData {

// Six demo accounts. The first five belong to the center heads in the same order as kCenters, and
// members() relies on that order when it takes ls.at(i) for center i, using the member number,
// login and plain password given here; the password is passed through Password::hash before it is
// stored. The last entry matches the head-office row H0001, which members() writes with its own
// literals.
QList<DemoLogin> logins()
{
    return {
        {QStringLiteral("10001"), QStringLiteral("center01"), QStringLiteral("nuri0001"), QStringLiteral("0001"), QStringLiteral("센터장 (강남센터)")},
        {QStringLiteral("10002"), QStringLiteral("center02"), QStringLiteral("nuri0002"), QStringLiteral("0002"), QStringLiteral("센터장 (부산센터)")},
        {QStringLiteral("10003"), QStringLiteral("center03"), QStringLiteral("nuri0003"), QStringLiteral("0003"), QStringLiteral("센터장 (대구센터)")},
        {QStringLiteral("10004"), QStringLiteral("center04"), QStringLiteral("nuri0004"), QStringLiteral("0004"), QStringLiteral("센터장 (광주센터)")},
        {QStringLiteral("10005"), QStringLiteral("center05"), QStringLiteral("nuri0005"), QStringLiteral("0005"), QStringLiteral("센터장 (대전센터, 폐점)")},
        {QStringLiteral("H0001"), QStringLiteral("admin"), QStringLiteral("admin1234"), QStringLiteral("0001"), QStringLiteral("본사 직원 (본사용에서만 로그인)")},
    };
}

namespace {

// Surnames for personName(), which joins one of them with two syllables drawn from kGiven, so
// every generated name is three syllables long.
const QStringList kSurnames = {QStringLiteral("김"), QStringLiteral("이"), QStringLiteral("박"), QStringLiteral("최"), QStringLiteral("정"), QStringLiteral("강"), QStringLiteral("조"), QStringLiteral("윤"), QStringLiteral("장"), QStringLiteral("임"),
                               QStringLiteral("한"), QStringLiteral("오"), QStringLiteral("서"), QStringLiteral("신"), QStringLiteral("권"), QStringLiteral("황"), QStringLiteral("안"), QStringLiteral("송"), QStringLiteral("류"), QStringLiteral("홍")};
const QStringList kGiven = {QStringLiteral("민"), QStringLiteral("서"), QStringLiteral("준"), QStringLiteral("지"), QStringLiteral("현"), QStringLiteral("우"), QStringLiteral("예"), QStringLiteral("도"), QStringLiteral("하"), QStringLiteral("윤"), QStringLiteral("수"), QStringLiteral("연"), QStringLiteral("영"), QStringLiteral("진"),
                            QStringLiteral("호"), QStringLiteral("은"), QStringLiteral("재"), QStringLiteral("성"), QStringLiteral("경"), QStringLiteral("미"), QStringLiteral("정"), QStringLiteral("희"), QStringLiteral("석"), QStringLiteral("훈"), QStringLiteral("태"), QStringLiteral("혜"), QStringLiteral("선"), QStringLiteral("아")};

// A demo center: `head` is the member number of its center head and matches the memberNo of the
// login at the same index; `closed` marks the center that stopped trading, whose sales and orders
// of the last 60 days are dropped.
struct Center
{
    QString code, name, city, head;
    bool closed;
};

// The list index matters: centers() derives phones, opening dates and codes from it, members()
// pairs index i with login i, and the stock adjustments and diaries use only the first four, the
// open centers.
const QList<Center> kCenters = {
    {QStringLiteral("0001"), QStringLiteral("강남센터"), QStringLiteral("서울특별시"), QStringLiteral("10001"), false},
    {QStringLiteral("0002"), QStringLiteral("부산센터"), QStringLiteral("부산광역시"), QStringLiteral("10002"), false},
    {QStringLiteral("0003"), QStringLiteral("대구센터"), QStringLiteral("대구광역시"), QStringLiteral("10003"), false},
    {QStringLiteral("0004"), QStringLiteral("광주센터"), QStringLiteral("광주광역시"), QStringLiteral("10004"), false},
    {QStringLiteral("0005"), QStringLiteral("대전센터"), QStringLiteral("대전광역시"), QStringLiteral("10005"), true},
};

// A product as written to SSMOT: p1 to p5 are its five price tiers (sales use p1, orders p3 or p4,
// adjustments p2), pv and bv its points, type1 and type2 the style groups it carries, and `set`
// marks a product made of other products; only the last entry of productList sets it.
struct Product
{
    QString code, name, cate, unit;
    double p1, p2, p3, p4, p5, pv, bv;
    QString vat, type1, type2, delicheck;
    bool set = false;
};

// A selling member kept in memory after its insert; `recommender` is the member number that
// settlement() credits with the member's 2001 pay line.
struct Member
{
    QString no, name, center, recommender;
};

// One line of a sale before it is written: price is the product's p1, p1 to p4 are copied into the
// price columns of SSODT, and qty may be -1.
struct SaleLine
{
    QString gcode, gname, type1, type2, vat, delicheck;
    int qty;
    double price, pv, bv, p1, p2, p3, p4;
};

// Formats a day plus a number of seconds as "yyyy-MM-dd HH:mm:ss": 36000 seconds gives 10:00:00,
// and the 32400 to 64800 range used for sales and orders gives times from 09:00:00 to 18:00:00.
QString ts(const QDate &d, int secondsIntoDay)
{
    return QDateTime(d, QTime(0, 0).addSecs(secondsIntoDay)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Day keys: ymd gives the 8-digit form used for dates and settlement period keys; yymmdd gives the
// 6-digit form embedded in document numbers and counter keys.
QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QString yymmdd(const QDate &d) { return d.toString(QStringLiteral("yyMMdd")); }
// Zero-pads n to width w: pad(7, 4) gives "0007"; a number wider than w is kept whole rather than
// cut.
QString pad(int n, int w) { return QStringLiteral("%1").arg(n, w, 10, QLatin1Char('0')); }

// Generates all demo rows through one connection. Every value comes from `rng` in call order, so
// adding, removing or reordering any rand(), chance(), pick(), mobile(), personName() or
// residentNo() call shifts every value drawn after it.
class Builder
{
public:
    // The fixed seed makes every run with the same `today` draw the same sequence and therefore
    // write the same rows.
    Builder(Connection &c, const QDate &today) : c(c), today(today), rng(20261212) {}

    // Runs the steps in order, calling `progress`, when one is given, after each step with the
    // percentage done.
    void run(const std::function<void(int)> &progress)
    {
        // The order is a dependency chain: members() fills memberList and memberName; customers()
        // picks from memberList; settlementPeriods() must precede sales() so settled sales get
        // their period key; sales() fills releasedLines for stockDocuments(); orders() and
        // stockDocuments() add to `stock` before TCURJEGO is written; settlement() reads SSOMT
        // rows written by sales(); counters() comes last so every number drawn through nextNo is
        // stored.
        const std::function<void()> parts[] = {
            [this] { company(); },
            [this] { codes(); },
            [this] { reference(); },
            [this] { addresses(); },
            [this] { centers(); },
            [this] { members(); },
            [this] { customers(); },
            [this] { products(); },
            [this] { settlementPeriods(); },
            [this] { sales(); },
            [this] { orders(); },
            [this] { stockDocuments(); },
            [this] { settlement(); },
            [this] { notices(); },
            [this] { diaries(); },
            [this] { registry(); },
            [this] { counters(); },
        };
        // Integer percentage: with 17 steps the first call reports 100/17 = 5, the ninth 900/17 =
        // 52, and the last exactly 100.
        const int n = int(std::size(parts));
        for (int i = 0; i < n; ++i) {
            parts[i]();
            if (progress)
                progress((i + 1) * 100 / n);
        }
    }

private:
    Connection &c;
    QDate today;
    std::mt19937 rng;
    // Selling members in insertion order: the center heads and the ordinary members, without the
    // company row 10000 or head office H0001.
    QList<Member> memberList;
    // Every inserted member number to its name, including 10000 and H0001; filled as rows are
    // added, so a recommender's name is found when a later member refers to it.
    QHash<QString, QString> memberName;
    // Center code to the members of memberList that belong to it, the head first; the recommender
    // pool for new members and the member partners of the diaries.
    QMap<QString, QList<QString>> membersByCenter;
    // Member number to the customers attached to it; sales() takes a buyer from here for most
    // sales.
    QMap<QString, QList<QString>> customersByMember;
    // Customer number to name, including the anonymous customer 50000.
    QHash<QString, QString> customerName;
    // The products in code order as set in products(); orders() and stockDocuments() pick products
    // from it by position, so reordering it changes those documents.
    QList<Product> productList;
    // Also holds the "OR" and "JJ" kinds; counters() splits each key back into its two-letter kind
    // and its 6-digit day.
    QMap<QString, int> counter; // "SA"+yymmdd -> last number
    // center -> product|type1|type2 -> good, defective, good and defective in transit
    QMap<QString, QMap<QString, std::array<int, 4>>> stock;
    // Adds qty (negative for goods going out) to one cell of a center's balance; the key joins
    // product and both style codes with '|', so a product moved without styles has an entry of its
    // own apart from its styled ones.
    void stockMove(const QString &center, const QString &code, const QString &t1, const QString &t2, const QString &grade, int qty,
                   bool transit = false)
    {
        // Cell index: 0 good on hand, 1 defective on hand, 2 good in transit, 3 defective in
        // transit; a defective unit in transit lands in 2 + 1 = 3.
        stock[center][code + QLatin1Char('|') + t1 + QLatin1Char('|') + t2][(transit ? 2 : 0) + (grade == QLatin1String("B") ? 1 : 0)] += qty;
    }
    QStringList closedMonths;   // period keys YYYYMM01 of closed monthly settlements
    // Period key of the current month, the only open settlement period.
    QString openMonth;

    // Uniform over lo..hi with both ends included.
    int rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // True for `percent` of the 100 equally likely draws: chance(30) is true when the draw is 1 to
    // 30.
    bool chance(int percent) { return rand(1, 100) <= percent; }
    // Picks a uniformly random element; the list must not be empty.
    template <typename T> const T &pick(const QList<T> &l) { return l.at(rand(0, int(l.size()) - 1)); }

    QString personName() { return pick(kSurnames) + pick(kGiven) + pick(kGiven); }
    // A mobile number whose middle group is 2000 to 9999 and last group 1000 to 9999.
    QString mobile() { return QStringLiteral("010-%1-%2").arg(rand(2000, 9999)).arg(rand(1000, 9999)); }

    // Builds a resident registration number from a birth date, sex, five random digits and a check
    // digit, formatted as six digits, a hyphen and seven digits.
    QString residentNo(const QDate &birth, bool male)
    {
        // Valid check digit: weights 2..9,2..5 over the first 12 digits.
        QString d = birth.toString(QStringLiteral("yyMMdd"));
        // The seventh digit carries century and sex: 1 or 2 for births before 2000, 3 or 4 from
        // 2000 on, the odd digit for men.
        const int century = birth.year() >= 2000 ? (male ? 3 : 4) : (male ? 1 : 2);
        d += QString::number(century);
        for (int i = 0; i < 5; ++i)
            d += QString::number(rand(0, 9));
        static const int w[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += (d.at(i).unicode() - '0') * w[i];
        // Check digit: a weighted sum of 130 gives 130 % 11 = 9 and 11 - 9 = 2; a sum divisible by
        // 11 gives 11 % 10 = 1, and a remainder of 1 gives 10 % 10 = 0.
        d += QString::number((11 - sum % 11) % 10);
        return d.left(6) + QLatin1Char('-') + d.mid(6);
    }

    // Runs one statement on the demo connection, for the few rows changed after their bulk insert.
    void exec(const QString &sql, const Params &p = {}) { c.exec(sql, p); }

    // Bulk-inserts literal rows; `cols` is a space-separated column list and each row must give
    // its values in that order.
    void rows(const QString &table, const QString &cols, const QList<QVariantList> &data)
    {
        // SkipEmptyParts lets the column string contain doubled spaces without producing empty
        // column names.
        BulkInsert b(c, table, cols.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        for (const QVariantList &r : data)
            b.add(r);
        b.flush();
    }

    // The single company row of head office.
    void company()
    {
        rows(QStringLiteral("MY_COM"), QStringLiteral("MC_CODE MC_NAME MC_NAMEF MC_IDNO MC_CAP MC_ADDR1 MC_ADDR2 MC_UPTAE MC_UPJONG MC_TEL MC_FAX MC_BUBINYN"),
             {{QStringLiteral("0000"), QStringLiteral("누리"), QStringLiteral("(주)누리네트웍스"), QStringLiteral("214-81-12345"), QStringLiteral("한누리"), QStringLiteral("서울특별시 강남구 테헤란로 152"),
               QStringLiteral("누리빌딩 12층"), QStringLiteral("도소매"), QStringLiteral("화장품,건강식품"), QStringLiteral("02-555-1200"), QStringLiteral("02-555-1299"), QStringLiteral("Y")}});
    }

    // Writes the common code table TETCCOD: one header row per group under group "99", then its
    // entries, then the root row.
    void codes()
    {
        // Each group lists its code and name, then entries written as "CODE:KNAME" or
        // "CODE:KNAME|ENAME".
        const QList<QStringList> groups = {
            {QStringLiteral("02"), QStringLiteral("출고구분"), QStringLiteral("01:회원출고"), QStringLiteral("02:본사출고"), QStringLiteral("03:기타출고")},
            {QStringLiteral("03"), QStringLiteral("반품구분"), QStringLiteral("01:본사반품"), QStringLiteral("02:기타반품"), QStringLiteral("05:교환반품"), QStringLiteral("06:회원반품"), QStringLiteral("07:불량반품")},
            {QStringLiteral("04"), QStringLiteral("조정구분"), QStringLiteral("01:재고실사"), QStringLiteral("02:파손"), QStringLiteral("11:증정"), QStringLiteral("21:샘플"), QStringLiteral("31:폐기")},
            {QStringLiteral("08"), QStringLiteral("조정사유"), QStringLiteral("01:실사차이"), QStringLiteral("02:파손"), QStringLiteral("03:유통기한"), QStringLiteral("04:기타")},
            {QStringLiteral("13"), QStringLiteral("고객등급"), QStringLiteral("01:일반"), QStringLiteral("02:우수"), QStringLiteral("03:VIP")},
            {QStringLiteral("14"), QStringLiteral("고객결제형태"), QStringLiteral("01:현금"), QStringLiteral("02:카드"), QStringLiteral("03:혼합")},
            {QStringLiteral("20"), QStringLiteral("출고사유"), QStringLiteral("01:정상출고"), QStringLiteral("02:재출고"), QStringLiteral("03:누락분")},
            {QStringLiteral("21"), QStringLiteral("반품사유"), QStringLiteral("01:단순변심"), QStringLiteral("02:제품불량"), QStringLiteral("03:오배송"), QStringLiteral("04:기타")},
            {QStringLiteral("31"), QStringLiteral("창고구분"), QStringLiteral("01:일반창고"), QStringLiteral("02:냉장창고"), QStringLiteral("03:위탁창고")},
            {QStringLiteral("32"), QStringLiteral("고객구분"), QStringLiteral("1:일반고객"), QStringLiteral("2:우수고객"), QStringLiteral("3:사업자고객")},
            {QStringLiteral("34"), QStringLiteral("일정구분"), QStringLiteral("01:방문"), QStringLiteral("02:상담"), QStringLiteral("03:교육"), QStringLiteral("04:전화")},
            {QStringLiteral("35"), QStringLiteral("센터직급"), QStringLiteral("01:일반센터"), QStringLiteral("02:우수센터"), QStringLiteral("03:관리센터"), QStringLiteral("04:지사")},
            {QStringLiteral("52"), QStringLiteral("결재유형"), QStringLiteral("01:일반결재"), QStringLiteral("02:선결재"), QStringLiteral("03:후결재"), QStringLiteral("04:포인트")},
            {QStringLiteral("72"), QStringLiteral("상품단위"), QStringLiteral("01:개"), QStringLiteral("02:박스"), QStringLiteral("03:병"), QStringLiteral("04:팩"), QStringLiteral("99:세트")},
            {QStringLiteral("98"), QStringLiteral("결재란"), QStringLiteral("1:담당|한누리"), QStringLiteral("2:대리|김정수"), QStringLiteral("3:과장|이민호"), QStringLiteral("4:부장|박서연"), QStringLiteral("5:대표|최영진")},
        };
        QList<QVariantList> data;
        for (const QStringList &g : groups) {
            // The group's own row: group "99", code the group's code, its name, and no English
            // name.
            data << QVariantList{QStringLiteral("99"), g.at(0), g.at(1), QStringLiteral("")};
            for (int i = 2; i < g.size(); ++i) {
                // section() splits at the first ':' only: the code is what comes before it, and
                // everything after it, '|' included, goes to `rest`.
                const QString code = g.at(i).section(QLatin1Char(':'), 0, 0);
                const QString rest = g.at(i).section(QLatin1Char(':'), 1);
                // KNAME is the part of `rest` before '|', and ENAME what follows it, or empty when
                // `rest` has no '|'.
                data << QVariantList{g.at(0), code, rest.section(QLatin1Char('|'), 0, 0),
                                     rest.section(QLatin1Char('|'), 1)};
            }
        }
        // The root row naming the group list itself, code 99 within group 99.
        data << QVariantList{QStringLiteral("99"), QStringLiteral("99"), QStringLiteral("코드그룹"), QStringLiteral("")};
        rows(QStringLiteral("TETCCOD"), QStringLiteral("Q_GCODE Q_CODE Q_KNAME Q_ENAME"), data);
    }

    // Reference tables the screens look codes up in: ranks, banks, card companies with a rate,
    // parcel carriers, one Excel layout, suppliers and carriers as business partners, style names,
    // the category tree and the settlement pay codes.
    void reference()
    {
        rows(QStringLiteral("JIC"), QStringLiteral("NO JICNAME jicname_f"),
             {{QStringLiteral("10"), QStringLiteral("일반회원"), QStringLiteral("회원(HM)")}, {QStringLiteral("20"), QStringLiteral("센터장"), QStringLiteral("센터장")}, {QStringLiteral("30"), QStringLiteral("지사장"), QStringLiteral("지사장")}, {QStringLiteral("40"), QStringLiteral("본부장"), QStringLiteral("본부장")}});
        // The last bank row carries B_CHECK "0" where all others carry "1".
        rows(QStringLiteral("BANK"), QStringLiteral("B_CODE B_NAME B_CHECK B_IDCODE B_OWNER B_RNAME B_SENDAMT B_ORG_CODE"),
             {{QStringLiteral("02"), QStringLiteral("산업은행"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("002")}, {QStringLiteral("03"), QStringLiteral("기업은행"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("003")},
              {QStringLiteral("04"), QStringLiteral("국민은행"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("004")}, {QStringLiteral("11"), QStringLiteral("농협은행"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("011")},
              {QStringLiteral("20"), QStringLiteral("우리은행"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("020")}, {QStringLiteral("81"), QStringLiteral("하나은행"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("081")},
              {QStringLiteral("88"), QStringLiteral("신한은행"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("088")}, {QStringLiteral("90"), QStringLiteral("카카오뱅크"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("090")},
              {QStringLiteral("71"), QStringLiteral("우체국"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("071")}, {QStringLiteral("05"), QStringLiteral("외환은행"), QStringLiteral("0"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0, QStringLiteral("005")}});
        rows(QStringLiteral("CARDCODE"), QStringLiteral("C_CODE C_NAME C_RATE C_EXTCODE"),
             {{QStringLiteral("01"), QStringLiteral("BC카드"), 2.3, QStringLiteral("")}, {QStringLiteral("02"), QStringLiteral("국민카드"), 2.2, QStringLiteral("")}, {QStringLiteral("03"), QStringLiteral("삼성카드"), 2.4, QStringLiteral("")},
              {QStringLiteral("04"), QStringLiteral("현대카드"), 2.4, QStringLiteral("")}, {QStringLiteral("05"), QStringLiteral("신한카드"), 2.2, QStringLiteral("")}, {QStringLiteral("06"), QStringLiteral("롯데카드"), 2.5, QStringLiteral("")},
              {QStringLiteral("07"), QStringLiteral("하나카드"), 2.3, QStringLiteral("")}, {QStringLiteral("08"), QStringLiteral("농협카드"), 2.1, QStringLiteral("")}});
        // The last carrier is written with T_YN "N", matching the expired notice in notices() that
        // says it is no longer used for waybills.
        rows(QStringLiteral("DELIVERY"), QStringLiteral("T_CODE T_TECNAME T_URL T_YN"),
             {{QStringLiteral("0001"), QStringLiteral("CJ대한통운"), QStringLiteral("https://trace.cjlogistics.com/next/tracking.html?wblNo="), QStringLiteral("Y")},
              {QStringLiteral("0002"), QStringLiteral("한진택배"), QStringLiteral("https://www.hanjin.com/kor/CMS/DeliveryMgr/WaybillResult.do?mCode=MN038&wblnum="), QStringLiteral("Y")},
              {QStringLiteral("0003"), QStringLiteral("롯데택배"), QStringLiteral("https://www.lotteglogis.com/home/reservation/tracking/linkView?InvNo={TRACKID}&lang=ko"), QStringLiteral("Y")},
              {QStringLiteral("0004"), QStringLiteral("우체국택배"), QStringLiteral("https://service.epost.go.kr/trace.RetrieveDomRigiTraceList.comm?sid1="), QStringLiteral("Y")},
              {QStringLiteral("0005"), QStringLiteral("로젠택배"), QStringLiteral("https://www.ilogen.com/web/personal/trace/"), QStringLiteral("N")}});
        rows(QStringLiteral("EXCEL_FORM"), QStringLiteral("E_NAME E_CELL E_CELL_NUM"), {{QStringLiteral("0001"), 0, 2}, {QStringLiteral("0001"), 1, 3}, {QStringLiteral("0001"), 2, 7}});
        rows(QStringLiteral("GOODCO"), QStringLiteral("CO_CODE CO_NAME CO_IDNO CO_CAP CO_POST CO_ADDR1 CO_ADDR2 CO_TEL1 CO_TEL2 CO_FAX CO_PART CO_NATION CO_ITEM"),
             {{QStringLiteral("00001"), QStringLiteral("누리코스메틱"), QStringLiteral("123-81-00001"), QStringLiteral("정하늘"), QStringLiteral("135080"), QStringLiteral("서울특별시 강남구"), QStringLiteral("역삼동 11"), QStringLiteral("02-501-1111"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01"), QStringLiteral("화장품")},
              {QStringLiteral("00002"), QStringLiteral("한빛헬스"), QStringLiteral("123-81-00002"), QStringLiteral("윤지호"), QStringLiteral("463400"), QStringLiteral("경기도 성남시"), QStringLiteral("분당구 12"), QStringLiteral("031-700-2222"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01"), QStringLiteral("건강식품")},
              {QStringLiteral("00003"), QStringLiteral("바른생활"), QStringLiteral("123-81-00003"), QStringLiteral("오세린"), QStringLiteral("302120"), QStringLiteral("대전광역시 서구"), QStringLiteral("둔산동 5"), QStringLiteral("042-480-3333"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01"), QStringLiteral("생활용품")},
              {QStringLiteral("00011"), QStringLiteral("CJ대한통운"), QStringLiteral("110-81-05034"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("1588-1255"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01"), QStringLiteral("택배")},
              {QStringLiteral("00012"), QStringLiteral("한진택배"), QStringLiteral("201-81-02823"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("1588-0011"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01"), QStringLiteral("택배")}});
        // Style names: group 99 names the style groups 01, 02 and 03, and each other row a value
        // within a group. A product's style code in SSMOT_ST is the group followed by the value,
        // so group 01 value RD becomes 01RD and group 03 value 50 becomes 0350.
        rows(QStringLiteral("SSMOT_STNM"), QStringLiteral("Q_GCODE Q_CODE Q_KNAME"),
             {{QStringLiteral("99"), QStringLiteral("99"), QStringLiteral("스타일")}, {QStringLiteral("99"), QStringLiteral("01"), QStringLiteral("색상")}, {QStringLiteral("99"), QStringLiteral("02"), QStringLiteral("사이즈")}, {QStringLiteral("99"), QStringLiteral("03"), QStringLiteral("용량")},
              {QStringLiteral("01"), QStringLiteral("RD"), QStringLiteral("빨강")}, {QStringLiteral("01"), QStringLiteral("BL"), QStringLiteral("파랑")}, {QStringLiteral("01"), QStringLiteral("BK"), QStringLiteral("검정")}, {QStringLiteral("01"), QStringLiteral("WH"), QStringLiteral("흰색")},
              {QStringLiteral("02"), QStringLiteral("SS"), QStringLiteral("S")}, {QStringLiteral("02"), QStringLiteral("MM"), QStringLiteral("M")}, {QStringLiteral("02"), QStringLiteral("LL"), QStringLiteral("L")}, {QStringLiteral("02"), QStringLiteral("XL"), QStringLiteral("XL")},
              {QStringLiteral("03"), QStringLiteral("50"), QStringLiteral("50ML")}, {QStringLiteral("03"), QStringLiteral("10"), QStringLiteral("100ML")}});
        // Category tree by code length: two characters at level 1, four at level 2, six at level
        // 3, with PC_TYPE giving the level; a product's G_CATE may stop at any level.
        rows(QStringLiteral("SSMOT_CATE"), QStringLiteral("PC_CODE PC_TYPE PC_NAME PC_REM"),
             {{QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("화장품"), QStringLiteral("")}, {QStringLiteral("0101"), QStringLiteral("2"), QStringLiteral("스킨케어"), QStringLiteral("")}, {QStringLiteral("010101"), QStringLiteral("3"), QStringLiteral("토너"), QStringLiteral("")},
              {QStringLiteral("010102"), QStringLiteral("3"), QStringLiteral("에센스"), QStringLiteral("")}, {QStringLiteral("010103"), QStringLiteral("3"), QStringLiteral("크림"), QStringLiteral("")}, {QStringLiteral("0102"), QStringLiteral("2"), QStringLiteral("메이크업"), QStringLiteral("")},
              {QStringLiteral("010201"), QStringLiteral("3"), QStringLiteral("립"), QStringLiteral("")}, {QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("건강식품"), QStringLiteral("")}, {QStringLiteral("0201"), QStringLiteral("2"), QStringLiteral("비타민"), QStringLiteral("")},
              {QStringLiteral("0202"), QStringLiteral("2"), QStringLiteral("홍삼"), QStringLiteral("")}, {QStringLiteral("03"), QStringLiteral("1"), QStringLiteral("생활용품"), QStringLiteral("")}, {QStringLiteral("0301"), QStringLiteral("2"), QStringLiteral("주방"), QStringLiteral("")},
              {QStringLiteral("0302"), QStringLiteral("2"), QStringLiteral("욕실"), QStringLiteral("")}, {QStringLiteral("0303"), QStringLiteral("2"), QStringLiteral("의류"), QStringLiteral("")}});
        // Settlement pay codes; settlement() writes SU_HIS rows with 1001, 2001, 3001 and X001.
        rows(QStringLiteral("PAY_NAME"), QStringLiteral("PAY_CODE PAY_NAME"),
             {{QStringLiteral("1001"), QStringLiteral("예비수수료")}, {QStringLiteral("2001"), QStringLiteral("지원수수료")}, {QStringLiteral("2002"), QStringLiteral("지원수수료(추가)")}, {QStringLiteral("3001"), QStringLiteral("분기성과급")},
              {QStringLiteral("4001"), QStringLiteral("지사지원금")}, {QStringLiteral("5001"), QStringLiteral("위촉지원금")}, {QStringLiteral("X001"), QStringLiteral("본사조정")}});
    }

    // Writes the postal address lookup: every town of every area gets four rows covering lot
    // ranges, each with its own random postal code.
    void addresses()
    {
        struct Area
        {
            QString city, district, ddd;
            QStringList towns;
        };
        const QList<Area> areas = {
            {QStringLiteral("서울특별시"), QStringLiteral("강남구"), QStringLiteral("02"), {QStringLiteral("역삼동"), QStringLiteral("삼성동"), QStringLiteral("대치동"), QStringLiteral("개포동"), QStringLiteral("논현동"), QStringLiteral("압구정동"), QStringLiteral("청담동"), QStringLiteral("도곡동")}},
            {QStringLiteral("서울특별시"), QStringLiteral("송파구"), QStringLiteral("02"), {QStringLiteral("잠실동"), QStringLiteral("가락동"), QStringLiteral("문정동"), QStringLiteral("방이동"), QStringLiteral("석촌동"), QStringLiteral("오금동")}},
            {QStringLiteral("서울특별시"), QStringLiteral("마포구"), QStringLiteral("02"), {QStringLiteral("서교동"), QStringLiteral("합정동"), QStringLiteral("망원동"), QStringLiteral("연남동"), QStringLiteral("공덕동"), QStringLiteral("상암동")}},
            {QStringLiteral("부산광역시"), QStringLiteral("해운대구"), QStringLiteral("051"), {QStringLiteral("우동"), QStringLiteral("중동"), QStringLiteral("좌동"), QStringLiteral("재송동"), QStringLiteral("반여동"), QStringLiteral("송정동")}},
            {QStringLiteral("부산광역시"), QStringLiteral("부산진구"), QStringLiteral("051"), {QStringLiteral("부전동"), QStringLiteral("전포동"), QStringLiteral("양정동"), QStringLiteral("범천동"), QStringLiteral("가야동")}},
            {QStringLiteral("대구광역시"), QStringLiteral("수성구"), QStringLiteral("053"), {QStringLiteral("범어동"), QStringLiteral("만촌동"), QStringLiteral("황금동"), QStringLiteral("지산동"), QStringLiteral("두산동")}},
            {QStringLiteral("대구광역시"), QStringLiteral("중구"), QStringLiteral("053"), {QStringLiteral("동인동"), QStringLiteral("삼덕동"), QStringLiteral("대봉동"), QStringLiteral("남산동")}},
            {QStringLiteral("광주광역시"), QStringLiteral("서구"), QStringLiteral("062"), {QStringLiteral("치평동"), QStringLiteral("쌍촌동"), QStringLiteral("화정동"), QStringLiteral("금호동"), QStringLiteral("풍암동")}},
            {QStringLiteral("대전광역시"), QStringLiteral("서구"), QStringLiteral("042"), {QStringLiteral("둔산동"), QStringLiteral("탄방동"), QStringLiteral("월평동"), QStringLiteral("갈마동"), QStringLiteral("만년동")}},
            {QStringLiteral("경기도"), QStringLiteral("성남시 분당구"), QStringLiteral("031"), {QStringLiteral("정자동"), QStringLiteral("서현동"), QStringLiteral("수내동"), QStringLiteral("야탑동"), QStringLiteral("이매동"), QStringLiteral("판교동")}},
            {QStringLiteral("경기도"), QStringLiteral("수원시 영통구"), QStringLiteral("031"), {QStringLiteral("매탄동"), QStringLiteral("원천동"), QStringLiteral("영통동"), QStringLiteral("망포동")}},
            {QStringLiteral("인천광역시"), QStringLiteral("연수구"), QStringLiteral("032"), {QStringLiteral("송도동"), QStringLiteral("연수동"), QStringLiteral("청학동"), QStringLiteral("동춘동")}},
        };
        // Twelve areas with 64 towns in all, four rows each, so 256 rows keyed 1 to 256 in A_KEY.
        BulkInsert b(c, QStringLiteral("ADDR"), {QStringLiteral("CODE"), QStringLiteral("ADDR"), QStringLiteral("ADDR1"), QStringLiteral("ADDR2"), QStringLiteral("ADDR3"), QStringLiteral("ADDR4"), QStringLiteral("DDD"), QStringLiteral("A_KEY")});
        int key = 0;
        for (const Area &a : areas) {
            for (const QString &town : a.towns) {
                for (int part = 0; part < 4; ++part) {
                    // Lot ranges 1~100, 101~200, 201~300 and 301~400 for parts 0 to 3: part 2
                    // gives lo = 201 and the range 201~300.
                    const int lo = part * 100 + 1;
                    // Postal code "NNN-NNN": the first part 100 to 799, the second zero-padded 000
                    // to 999.
                    const QString code = QStringLiteral("%1-%2").arg(rand(100, 799)).arg(pad(rand(0, 999), 3));
                    const QString rest = QStringLiteral("%1~%2번지").arg(lo).arg(lo + 99);
                    b.add({code, a.city + QLatin1Char(' ') + a.district + QLatin1Char(' ') + town, a.city,
                           a.district, town, rest, a.ddd, ++key});
                }
            }
        }
        b.flush();
    }

    // Writes the five centers; values derive either from kCenters or from the index i (addresses,
    // phones, registration numbers, dates).
    void centers()
    {
        BulkInsert b(c, QStringLiteral("CENTER"),
                     QStringLiteral("C_CODE C_NAME C_OWN C_PNO C_PNAME C_TYPE C_SN C_ZIPCODE C_ADDR1 C_ADDR2 C_TEL "
                                    "C_FAX C_HP C_NATION C_BCODE C_BIDNO C_BOWN C_BCODE_V C_BIDNO_V C_ODATE C_CDATE "
                                    "C_JISA C_JYN C_ROOMYN C_CAMPYN C_SEGUM C_CO_ID C_CO_NAME C_CO_CAP C_CO_ADDR "
                                    "C_CO_UPTAE C_CO_JONG C_CO_IDATE C_EXTCODE C_SNO C_JUNGCD C_JISACD C_LEVEL "
                                    "C_IUSER C_IDATE")
                         .split(QLatin1Char(' ')));
        static const QStringList headNames = {QStringLiteral("김하늘"), QStringLiteral("박바다"), QStringLiteral("이산들"), QStringLiteral("최가람"), QStringLiteral("정보람")};
        for (int i = 0; i < kCenters.size(); ++i) {
            const Center &ct = kCenters.at(i);
            // Opened three years before today plus one month per index; the same day fills
            // C_ODATE, C_CO_IDATE and C_IDATE.
            const QDate opened = today.addYears(-3).addMonths(i);
            // Index-driven values: i = 3 is the one center with C_TYPE "0"; odd indexes get C_JYN
            // "N" and C_SEGUM "1"; the first center leaves C_SNO and C_JUNGCD empty with C_LEVEL
            // "03", while the others point to 0001 with "01"; only the closed center has C_CDATE,
            // two months before today. Phone example: i = 2 gives 04-700-1002.
            b.add({ct.code, ct.name, headNames.at(i), ct.head, headNames.at(i), i == 3 ? QStringLiteral("0") : QStringLiteral("1"), QStringLiteral("0"),
                   QStringLiteral("%1-%2").arg(100 + i * 111).arg(pad(200 + i, 3)), ct.city + QStringLiteral(" 중심로 ") + QString::number(10 + i),
                   QString::number(i + 2) + QStringLiteral("층"), QStringLiteral("0") + QString::number(2 + i) + QStringLiteral("-700-100") + QString::number(i),
                   QStringLiteral("0") + QString::number(2 + i) + QStringLiteral("-700-200") + QString::number(i), mobile(), QStringLiteral("01"), QStringLiteral("04"),
                   QStringLiteral("123-45-67890") + QString::number(i), headNames.at(i), QStringLiteral("20"), QStringLiteral("5566-77-") + pad(i, 4), ymd(opened),
                   ct.closed ? ymd(today.addMonths(-2)) : QString(), QStringLiteral("1000"), i % 2 ? QStringLiteral("N") : QStringLiteral("Y"), QStringLiteral("0"), QStringLiteral("1"),
                   i % 2 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("301-12-%1").arg(pad(10000 + i, 5)), ct.name, headNames.at(i),
                   ct.city, QStringLiteral("도소매"), QStringLiteral("화장품"), opened.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("C") + ct.code, i ? QStringLiteral("0001") : QStringLiteral(""),
                   i ? QStringLiteral("0001") : QStringLiteral(""), QStringLiteral("0001"), i ? QStringLiteral("01") : QStringLiteral("03"), QStringLiteral("H0001"), ts(opened, 36000)});
        }
        b.flush();
    }

    // Writes DISTRIBU: the company row 10000, head office H0001, the five center heads and members
    // 10006 to 10300, building memberList, memberName and membersByCenter as it goes.
    void members()
    {
        const QStringList cols = QStringLiteral(
            "D_NO D_GUBUN D_NAME_H D_IDNO S_NO S_NAME_H P_NO P_NAME_H D_CENTER D_CENAME D_JICCODE D_JICNAME "
            "D_DATE D_MALE D_POST D_ADDR1 D_ADDR2 D_TEL D_HP B_CODE B_NAME B_IDNO B_OWNER D_UID D_PASS D_CONTRY "
            "D_BIRTH_IS D_BIRTH D_EMAIL D_OFF D_USEYN D_REM D_IUSER D_IDATE D_DELETE D_ORG").split(QLatin1Char(' '));
        BulkInsert b(c, QStringLiteral("DISTRIBU"), cols);
        // Inserts one member and records it in memory; `rec` must already be in memberName for its
        // name to be filled, and an empty `pass` stores no password.
        auto add = [&](const QString &no, const QString &gubun, const QString &name, const QString &center,
                       const QString &rec, const QString &jic, const QString &uid, const QString &pass,
                       const QDate &joined, const QString &del, const QString &useyn) {
            const bool male = chance(45);
            // Birth days stop at 28, so every month of every year gives a valid date.
            const QDate birth(rand(1955, 1995), rand(1, 12), rand(1, 28));
            QString cename;
            // Finds the center's name by code; an unknown code leaves it empty.
            for (const Center &ct : kCenters)
                if (ct.code == center)
                    cename = ct.name;
            // The recommender's name goes into both pairs of recommender columns; for the first
            // two rows `rec` is empty and so is the name.
            const QString recName = memberName.value(rec);
            // D_JICNAME follows jic: "20" and "10" get their rank names, any other code the
            // head-office name. D_PASS is NULL when no password is given and the Password::hash
            // result otherwise.
            b.add({no, gubun, name, residentNo(birth, male), rec, recName, rec, recName, center, cename, jic,
                   jic == QStringLiteral("20") ? QStringLiteral("센터장") : jic == QStringLiteral("10") ? QStringLiteral("일반회원") : QStringLiteral("본사"), ymd(joined), male ? QStringLiteral("1") : QStringLiteral("2"),
                   QStringLiteral("%1-%2").arg(rand(100, 799)).arg(pad(rand(0, 999), 3)),
                   QStringLiteral("서울특별시 강남구 역삼동"), QString::number(rand(1, 999)) + QStringLiteral("번지"), QStringLiteral(""), mobile(), QStringLiteral("04"), QStringLiteral("국민은행"),
                   QStringLiteral("%1-%2-%3").arg(rand(100000, 999999)).arg(pad(rand(0, 99), 2)).arg(rand(100000, 999999)),
                   name, uid, pass.isEmpty() ? QVariant() : QVariant(Password::hash(pass)), QStringLiteral("01"), QStringLiteral("1"), ymd(birth),
                   QStringLiteral(""), QStringLiteral("1"), useyn, QStringLiteral(""), QStringLiteral("H0001"), ts(joined, 40000), del, QStringLiteral("")});
            // Recorded for every row, including the two kept out of memberList.
            memberName.insert(no, name);
            // Only sellers enter the pools: H0001 (gubun "0") and the company row 10000 are
            // skipped while the heads are added, so each center's pool holds its head before any
            // ordinary member joins.
            if (gubun != QStringLiteral("0") && no != QStringLiteral("10000")) {
                memberList << Member{no, name, center, rec};
                membersByCenter[center] << no;
            }
        };
        // Company row: no login, no password, D_USEYN "N".
        add(QStringLiteral("10000"), QStringLiteral("2"), QStringLiteral("(주)누리네트웍스"), QStringLiteral("0001"), QStringLiteral(""), QStringLiteral("10"), QStringLiteral(""), QStringLiteral(""), today.addYears(-5), QStringLiteral("N"), QStringLiteral("N"));
        // Head office: the only row with gubun "0"; its login and password are those of the last
        // demo account.
        add(QStringLiteral("H0001"), QStringLiteral("0"), QStringLiteral("본사관리자"), QStringLiteral("0001"), QStringLiteral(""), QStringLiteral("10"), QStringLiteral("admin"), QStringLiteral("admin1234"), today.addYears(-5), QStringLiteral("N"), QStringLiteral("Y"));
        // The heads join on the day their center opened in centers(), each recommended by the
        // company row.
        const QList<DemoLogin> ls = logins();
        for (int i = 0; i < kCenters.size(); ++i)
            add(ls.at(i).memberNo, QStringLiteral("2"), i == 0 ? QStringLiteral("김하늘") : i == 1 ? QStringLiteral("박바다") : i == 2 ? QStringLiteral("이산들") : i == 3 ? QStringLiteral("최가람") : QStringLiteral("정보람"),
                kCenters.at(i).code, QStringLiteral("10000"), QStringLiteral("20"), ls.at(i).id, ls.at(i).password, today.addYears(-3).addMonths(i), QStringLiteral("N"), QStringLiteral("Y"));
        // Ordinary members: each recommended by an earlier member of the same center.
        for (int n = 10006; n <= 10300; ++n) {
            // Members are spread over the five centers by n % 5; those that would go to the closed
            // center (n % 5 == 4) go to the first center 70% of the time, so the first center gets
            // the largest expected share.
            const Center &ct = kCenters.at(n % 5 == 4 && chance(70) ? 0 : n % 5);
            const QList<QString> &pool = membersByCenter.value(ct.code);
            // Any earlier member of the chosen center, head included, can be the recommender; the
            // head fallback applies only to an empty pool.
            const QString rec = pool.isEmpty() ? ct.head : pool.at(rand(0, int(pool.size()) - 1));
            // Two fixed edge cases: member 10017 is marked deleted and member 10023 not in use.
            const QString del = n == 10017 ? QStringLiteral("Y") : QStringLiteral("N");
            const QString use = n == 10023 ? QStringLiteral("N") : QStringLiteral("Y");
            // Ordinary members get the login "m" plus their number, no password, and a join day 10
            // to 1000 days before today.
            add(QString::number(n), QStringLiteral("2"), personName(), ct.code, rec, QStringLiteral("10"), QStringLiteral("m") + QString::number(n), QStringLiteral(""),
                today.addDays(-rand(10, 1000)), del, use);
        }
        b.flush();
    }

    // Writes ACCOUNT: the anonymous customer 50000 and 150 customers, each attached to a random
    // selling member and to that member's center.
    void customers()
    {
        BulkInsert b(c, QStringLiteral("ACCOUNT"),
                     QStringLiteral("D_NO D_GUBUN D_NAME_H D_IDNO P_NO P_NAME_H D_CENTER D_CENAME D_DATE D_MALE "
                                    "D_POST D_ADDR1 D_ADDR2 D_TEL D_HP D_BIRTH_IS D_BIRTH D_EMAIL D_REM D_IUSER D_IDATE")
                         .split(QLatin1Char(' ')));
        // The anonymous customer: blank-filled resident number and postal code, attached to the
        // company row 10000; sales without a named customer use it.
        b.add({QStringLiteral("50000"), QStringLiteral("1"), QStringLiteral("소비자"), QStringLiteral("      -       "), QStringLiteral("10000"), memberName.value(QStringLiteral("10000")), QStringLiteral("0001"), QStringLiteral("강남센터"),
               ymd(today.addYears(-5)), QStringLiteral("1"), QStringLiteral("   -   "), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("1"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("익명 소비자"), QStringLiteral("H0001"), ts(today.addYears(-5), 0)});
        customerName.insert(QStringLiteral("50000"), QStringLiteral("소비자"));
        for (int n = 50001; n <= 50150; ++n) {
            // Any selling member, heads included, may get customers, and some get none; sales()
            // allows for a member with no customers.
            const Member &m = memberList.at(rand(0, int(memberList.size()) - 1));
            QString cename;
            for (const Center &ct : kCenters)
                if (ct.code == m.center)
                    cename = ct.name;
            const bool male = chance(40);
            const QDate birth(rand(1950, 2000), rand(1, 12), rand(1, 28));
            const QString name = personName();
            const QDate joined = today.addDays(-rand(5, 900));
            b.add({QString::number(n), QString::number(rand(1, 3)), name, residentNo(birth, male), m.no, m.name,
                   m.center, cename, ymd(joined), male ? QStringLiteral("1") : QStringLiteral("2"),
                   QStringLiteral("%1-%2").arg(rand(100, 799)).arg(pad(rand(0, 999), 3)), QStringLiteral("부산광역시 해운대구 우동"),
                   QString::number(rand(1, 999)) + QStringLiteral("번지"), QStringLiteral(""), mobile(), QStringLiteral("1"), ymd(birth), QStringLiteral(""), QStringLiteral(""), QStringLiteral("H0001"), ts(joined, 50000)});
            // Feeds sales(), which chooses among a member's own customers.
            customersByMember[m.no] << QString::number(n);
            customerName.insert(QString::number(n), name);
        }
        b.flush();
    }

    // Writes the fifteen products with their style values, the one set and its parts,
    // center-specific prices and a marker table.
    void products()
    {
        // Code order matters here: orders() and stockDocuments() pick products by their position
        // in this list.
        productList = {
            {QStringLiteral("10001"), QStringLiteral("누리 하이드라 토너"), QStringLiteral("010101"), QStringLiteral("03"), 38000, 15000, 26000, 24000, 25000, 30, 28, QStringLiteral("Y"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01")},
            {QStringLiteral("10002"), QStringLiteral("누리 수분 에센스"), QStringLiteral("010102"), QStringLiteral("03"), 52000, 20000, 36000, 33000, 34000, 42, 40, QStringLiteral("Y"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01")},
            {QStringLiteral("10003"), QStringLiteral("누리 리페어 크림"), QStringLiteral("010103"), QStringLiteral("01"), 65000, 26000, 45000, 42000, 43000, 52, 50, QStringLiteral("Y"), QStringLiteral("03"), QStringLiteral(""), QStringLiteral("01")},
            {QStringLiteral("10004"), QStringLiteral("누리 벨벳 립스틱"), QStringLiteral("010201"), QStringLiteral("01"), 28000, 9000, 19000, 18000, 18500, 20, 18, QStringLiteral("Y"), QStringLiteral("01"), QStringLiteral(""), QStringLiteral("01")},
            {QStringLiteral("10005"), QStringLiteral("멀티비타민 골드"), QStringLiteral("0201"), QStringLiteral("04"), 45000, 17000, 31000, 29000, 30000, 36, 34, QStringLiteral("N"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("02")},
            {QStringLiteral("10006"), QStringLiteral("6년근 홍삼정"), QStringLiteral("0202"), QStringLiteral("03"), 120000, 50000, 84000, 80000, 82000, 96, 90, QStringLiteral("N"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("02")},
            {QStringLiteral("10007"), QStringLiteral("홍삼 스틱 30포"), QStringLiteral("0202"), QStringLiteral("02"), 78000, 31000, 55000, 52000, 53000, 62, 60, QStringLiteral("N"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("02")},
            {QStringLiteral("10008"), QStringLiteral("주방세제 리필"), QStringLiteral("0301"), QStringLiteral("04"), 12000, 4000, 8000, 7500, 7800, 8, 7, QStringLiteral("Y"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01")},
            {QStringLiteral("10009"), QStringLiteral("천연 바디워시"), QStringLiteral("0302"), QStringLiteral("03"), 18000, 6000, 12500, 12000, 12200, 13, 12, QStringLiteral("Y"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01")},
            {QStringLiteral("10010"), QStringLiteral("기능성 티셔츠"), QStringLiteral("0303"), QStringLiteral("01"), 35000, 12000, 24000, 23000, 23500, 25, 22, QStringLiteral("Y"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")},
            {QStringLiteral("10011"), QStringLiteral("오메가3 플러스"), QStringLiteral("0201"), QStringLiteral("04"), 39000, 15000, 27000, 25500, 26000, 30, 29, QStringLiteral("N"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("02")},
            {QStringLiteral("10012"), QStringLiteral("누리 선크림 SPF50"), QStringLiteral("0101"), QStringLiteral("01"), 32000, 11000, 22000, 21000, 21500, 24, 22, QStringLiteral("Y"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01")},
            {QStringLiteral("10013"), QStringLiteral("욕실 세정제"), QStringLiteral("0302"), QStringLiteral("03"), 9000, 3000, 6300, 6000, 6100, 6, 5, QStringLiteral("Y"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01")},
            {QStringLiteral("10014"), QStringLiteral("프로바이오틱스"), QStringLiteral("0201"), QStringLiteral("04"), 48000, 18000, 33000, 31500, 32000, 38, 36, QStringLiteral("N"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("02")},
            {QStringLiteral("10015"), QStringLiteral("누리 기초 3종 세트"), QStringLiteral("0101"), QStringLiteral("99"), 140000, 55000, 98000, 93000, 95000, 112, 105, QStringLiteral("Y"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("01"), true},
        };
        BulkInsert b(c, QStringLiteral("SSMOT"),
                     QStringLiteral("G_PCODE G_NAME G_STATUS G_CATE G_UNIT G_SETYN G_PRICE1 G_PRICE2 G_PRICE3 G_PRICE4 "
                                    "G_PRICE5 G_PV G_BV G_VATYN G_COM G_DELICHECK G_NATION G_TYPE1 G_TYPE2 G_VOLUME "
                                    "G_BRANDID G_MAKER G_ORIGIN G_CARE G_SPCODE G_SDATE G_EDATE G_REST1 G_REST2 G_EVENT "
                                    "G_MINQTY G_KEY G_IUSER G_IDATE G_EXTCODE G_JEGOCODE G_CHULGODIV G_NAME2 G_VIEW G_ACCCHECK")
                         .split(QLatin1Char(' ')));
        int key = 0;
        for (const Product &p : productList) {
            // Supplier from the category's first level: 01 goes to 00001, 02 to 00002, anything
            // else to 00003; the maker name follows the supplier.
            const QString com = p.cate.startsWith(QStringLiteral("01")) ? QStringLiteral("00001") : p.cate.startsWith(QStringLiteral("02")) ? QStringLiteral("00002") : QStringLiteral("00003");
            // 10013 is written with G_STATUS "N" and an empty G_VIEW and is left out of sales and
            // orders; G_ACCCHECK is "2" for category 02 and "1" otherwise, and G_CHULGODIV is "Y"
            // only for the set.
            b.add({p.code, p.name, p.code == QStringLiteral("10013") ? QStringLiteral("N") : QStringLiteral("Y"), p.cate, p.unit, p.set ? QStringLiteral("Y") : QStringLiteral("N"), p.p1, p.p2, p.p3,
                   p.p4, p.p5, p.pv, p.bv, p.vat, com, p.delicheck, QStringLiteral("01"), p.type1, p.type2,
                   p.cate.startsWith(QStringLiteral("01")) ? QStringLiteral("150ML") : QStringLiteral(""), QStringLiteral(""), com == QStringLiteral("00001") ? QStringLiteral("누리코스메틱") : com == QStringLiteral("00002") ? QStringLiteral("한빛헬스") : QStringLiteral("바른생활"),
                   QStringLiteral("대한민국"), QStringLiteral(""), QStringLiteral("NR-") + p.code, ymd(today.addYears(-2)), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 1, QString::number(++key),
                   QStringLiteral("H0001"), ts(today.addYears(-2), 30000), QStringLiteral("D") + p.code, QStringLiteral(""), p.set ? QStringLiteral("Y") : QStringLiteral(""), p.name.left(8),
                   p.code == QStringLiteral("10013") ? QStringLiteral("") : QStringLiteral("Y"), p.cate.startsWith(QStringLiteral("02")) ? QStringLiteral("2") : QStringLiteral("1")});
        }
        b.flush();
        // Style values of the three styled products: PS_STGRP 1 holds values of the product's
        // G_TYPE1 group, 2 those of its G_TYPE2 group; line() draws its style codes from these.
        rows(QStringLiteral("SSMOT_ST"), QStringLiteral("PS_PCODE PS_STGRP PS_CODE PS_NAME PS_SEQ"),
             {{QStringLiteral("10003"), QStringLiteral("1"), QStringLiteral("0350"), QStringLiteral("50ML"), 1}, {QStringLiteral("10003"), QStringLiteral("1"), QStringLiteral("0310"), QStringLiteral("100ML"), 2},
              {QStringLiteral("10004"), QStringLiteral("1"), QStringLiteral("01RD"), QStringLiteral("빨강"), 1}, {QStringLiteral("10004"), QStringLiteral("1"), QStringLiteral("01BK"), QStringLiteral("검정"), 2}, {QStringLiteral("10004"), QStringLiteral("1"), QStringLiteral("01WH"), QStringLiteral("흰색"), 3},
              {QStringLiteral("10010"), QStringLiteral("1"), QStringLiteral("01BL"), QStringLiteral("파랑"), 1}, {QStringLiteral("10010"), QStringLiteral("1"), QStringLiteral("01BK"), QStringLiteral("검정"), 2},
              {QStringLiteral("10010"), QStringLiteral("2"), QStringLiteral("02SS"), QStringLiteral("S"), 1}, {QStringLiteral("10010"), QStringLiteral("2"), QStringLiteral("02MM"), QStringLiteral("M"), 2}, {QStringLiteral("10010"), QStringLiteral("2"), QStringLiteral("02LL"), QStringLiteral("L"), 3}});
        // Set 10015 consists of one each of 10001, 10002 and 10012, each part carrying that
        // product's own prices and points.
        rows(QStringLiteral("TSET"), QStringLiteral("S_SGOOD S_SN S_GOOD S_TYPE1 S_TYPE2 S_QTY S_PRICE1 S_PRICE2 S_PRICE3 S_PRICE4 S_PRICE5 S_PV S_BV"),
             {{QStringLiteral("10015"), 0, QStringLiteral("10001"), QStringLiteral(""), QStringLiteral(""), 1, 38000, 15000, 26000, 24000, 25000, 30, 28},
              {QStringLiteral("10015"), 1, QStringLiteral("10002"), QStringLiteral(""), QStringLiteral(""), 1, 52000, 20000, 36000, 33000, 34000, 42, 40},
              {QStringLiteral("10015"), 2, QStringLiteral("10012"), QStringLiteral(""), QStringLiteral(""), 1, 32000, 11000, 22000, 21000, 21500, 24, 22}});
        // Center-specific prices valid for one day each: the X columns mostly repeat the product's
        // list prices, while P_PRICE1 to 5 hold the center's own, mostly a lower P_PRICE3 (10001
        // at center 0002: 25000 against 26000).
        rows(QStringLiteral("SSMOT_PRICE"), QStringLiteral("P_CODE P_CENTER P_DATE1 P_DATE2 P_PRICE1 P_PRICE2 P_PRICE3 P_PRICE4 P_PRICE5 "
                            "P_PRICE1X P_PRICE2X P_PRICE3X P_PRICE4X P_PRICE5X"),
             {{QStringLiteral("10001"), QStringLiteral("0002"), ymd(today.addMonths(-3)), ymd(today.addMonths(-3)), 38000, 15000, 25000, 23000, 24000,
               38000, 15000, 26000, 24000, 25000},
              {QStringLiteral("10006"), QStringLiteral("0002"), ymd(today.addMonths(-1)), ymd(today.addMonths(-1)), 120000, 50000, 82000, 78000, 80000,
               120000, 50000, 84000, 80000, 82000},
              {QStringLiteral("10005"), QStringLiteral("0003"), ymd(today.addMonths(-2)), ymd(today.addMonths(-2)), 45000, 17000, 30000, 28000, 29000,
               45000, 17000, 31000, 29000, 30000},
              // the first center's own (its 공급가조회 is not empty)
              {QStringLiteral("10002"), QStringLiteral("0001"), ymd(today.addMonths(-1)), ymd(today.addMonths(-1)), 52000, 20000, 35000, 33000, 34000,
               52000, 20000, 36000, 33000, 34000},
              {QStringLiteral("10008"), QStringLiteral("0001"), ymd(today.addMonths(-1)), ymd(today.addMonths(-1)), 12000, 4000, 8000, 7500, 7800,
               12000, 4000, 8100, 7500, 7800}});
        rows(QStringLiteral("SSMOT_ETC"), QStringLiteral("G_PCODE G_TYPE"), {{QStringLiteral("10006"), QStringLiteral("01")}, {QStringLiteral("10007"), QStringLiteral("01")}});
    }

    // Writes seven monthly settlement periods, from six months back through this month, and
    // records their keys for sales(), orders() and settlement().
    void settlementPeriods()
    {
        QList<QVariantList> data;
        const QDate thisMonth(today.year(), today.month(), 1);
        // six closed months up to the last one (a new user's 정산내역 opens
        // on it), this month open
        for (int m = 6; m >= 0; --m) {
            // Period keys are the first day of each month: m = 6 gives the first of the month six
            // months back, m = 0 this month's first.
            const QDate first = thisMonth.addMonths(-m);
            const QDate last = first.addMonths(1).addDays(-1);
            // Status "0" for the six closed months, "1" for the open current one.
            const bool closed = m >= 1;
            const QString key = ymd(first);
            if (closed)
                closedMonths << key;
            else
                openMonth = key;
            // SU_JDATE1 is ten days after the period's last day, which is the 10th of the next
            // month; settlement() writes that same day into MS_JDATE.
            data << QVariantList{key, QStringLiteral("M"), closed ? QStringLiteral("0") : QStringLiteral("1"), ymd(first), ymd(last), ymd(last.addDays(10))};
        }
        closedMonths.removeDuplicates();
        rows(QStringLiteral("SU_STATUS"), QStringLiteral("SU_WEEK SU_ISWEEK SU_STATUS su_day1 su_day2 SU_JDATE1"), data);
    }

    QString periodOf(const QDate &d) const
    {
        const QString key = ymd(QDate(d.year(), d.month(), 1));
        return closedMonths.contains(key) || key == openMonth ? key : QString();
    }

    // Turns a product into a sale line at price tier p1, drawing styles for the three styled
    // products; other products keep empty styles.
    SaleLine line(const Product &p, int qty)
    {
        SaleLine l{p.code, p.name, QStringLiteral(""), QStringLiteral(""), p.vat, p.delicheck, qty, p.p1, p.pv, p.bv, p.p1, p.p2, p.p3, p.p4};
        // 10003 gets one of its two volumes, 10004 one of two of its three colours, 10010 a colour
        // and a size; each draw consumes the generator.
        if (p.code == QStringLiteral("10003"))
            l.type1 = chance(50) ? QStringLiteral("0350") : QStringLiteral("0310");
        if (p.code == QStringLiteral("10004"))
            l.type1 = chance(50) ? QStringLiteral("01RD") : QStringLiteral("01BK");
        if (p.code == QStringLiteral("10010")) {
            l.type1 = chance(50) ? QStringLiteral("01BL") : QStringLiteral("01BK");
            l.type2 = chance(50) ? QStringLiteral("02MM") : QStringLiteral("02LL");
        }
        return l;
    }

    // Hands out the next running number of a kind and day: the third "SA" number of a day D is
    // D0003, and with prefix "J" the first "JJ" number is JD0001. Past 9999 the number is written
    // wider instead of being cut.
    QString nextNo(const QString &kind, const QDate &d, const QString &prefix = {})
    {
        const int n = ++counter[kind + yymmdd(d)];
        return prefix + yymmdd(d) + pad(n, 4);
    }

    // A sale line released to its buyer, kept from sales() so stockDocuments() can write the
    // member release and any return for it; `date` is the release day.
    struct ReleasableLine
    {
        QString onosn, ono, center, dno, dname, accno, accname, gcode, gname, type1, type2, vat;
        int qty;
        double price, pv, bv, p1, p2, p3, p4;
        QDate date;
    };

    // Writes up to 520 sales with their lines, separate delivery addresses and payments; attempts
    // that fall to the closed center in its last 60 days are dropped, so fewer are written.
    void sales()
    {
        BulkInsert h(c, QStringLiteral("SSOMT"),
                     QStringLiteral("O_ONO O_DNO O_DNAME O_ACCNO O_ACCNAME O_CENCODE O_CENNAME O_DATE O_JUNGDATE "
                                    "O_AMOUNT O_VAT O_PRICE O_DELIAMT O_PV O_BV O_CASH O_BAMOUNT O_CAMOUNT O_REST "
                                    "O_PAYTYPE O_RDATE O_RNAME O_RTEL O_RHP O_RPOST O_RADDR1 O_RADDR2 O_REM O_OFF "
                                    "O_SELLGUBUN O_ACCCHECK O_PAYGUBUN O_USE O_OKUSER O_OKID O_OUTSTATUS O_PAYED "
                                    "O_PRNYN O_IUSER O_IDATE").split(QLatin1Char(' ')));
        BulkInsert d(c, QStringLiteral("SSODT"),
                     QStringLiteral("D_ONO D_SERIALNO D_ONOSN D_GCODE D_GNAME D_TYPE1 D_TYPE2 D_VATYN D_QTY D_PRICE "
                                    "D_AMOUNT D_PV D_BV D_PRICE1 D_PRICE2 D_PRICE3 D_PRICE4 D_DELICHECK D_GQTY D_OQTY "
                                    "D_CQTY D_DQTY D_BQTY D_OUTDATE D_CDATE D_OUTSTATUS").split(QLatin1Char(' ')));
        BulkInsert a(c, QStringLiteral("SSODTADDR"),
                     QStringLiteral("SD_ONO SD_NO SD_RDATE SD_RNAME SD_RTEL SD_RHP SD_RPOST SD_RADDR1 SD_RADDR2 SD_EQUAL")
                         .split(QLatin1Char(' ')));
        BulkInsert p(c, QStringLiteral("SSOCT"),
                     QStringLiteral("C_ONO C_SEQ C_DEL C_TYPE C_GUBUN C_DNO C_DNAME C_ACCNO C_ACCNAME C_CENTER C_DATE "
                                    "C_AMOUNT C_BANKCD C_BSENDER C_CARDCD C_CMONTH C_CARDNO C_COKNO C_COKDATE C_REM")
                         .split(QLatin1Char(' ')));
        // The product 10013 cannot be sold; the set 10015 can.
        QList<Product> sellable;
        for (const Product &pr : productList)
            if (pr.code != QStringLiteral("10013"))
                sellable << pr;
        for (int i = 0; i < 520; ++i) {
            // Sale dates spread over the last 176 days, today included.
            const int age = rand(0, 175);
            const QDate date = today.addDays(-age);
            const Member &m = memberList.at(rand(0, int(memberList.size()) - 1));
            if (m.center == QStringLiteral("0005") && age < 60)
                continue; // the closed center stopped selling
            QString cename;
            for (const Center &ct : kCenters)
                if (ct.code == m.center)
                    cename = ct.name;
            // Sixty percent of sales go to one of the member's own customers when it has any, the
            // rest to the anonymous customer.
            QString accno = QStringLiteral("50000");
            if (chance(60) && customersByMember.contains(m.no))
                accno = pick(customersByMember.value(m.no));
            const QString accname = customerName.value(accno);
            // Sale numbers run per day through the "SA" counter.
            const QString ono = nextNo(QStringLiteral("SA"), date);
            const int nLines = rand(1, 4);
            QList<SaleLine> lines;
            for (int k = 0; k < nLines; ++k)
                lines << line(pick(sellable), chance(3) ? -1 : rand(1, 3));
            double amount = 0, taxable = 0, pv = 0, bv = 0;
            for (const SaleLine &l : lines) {
                amount += l.price * l.qty;
                if (l.vat == QStringLiteral("Y"))
                    taxable += l.price * l.qty;
                pv += l.pv * l.qty;
                bv += l.bv * l.qty;
            }
            // Prices include VAT, so the tax is a truncated eleventh of the taxable amount: 76000
            // gives 6909.09… and so 6909, and O_PRICE is the amount minus it.
            const double vat = std::trunc(taxable / 11);
            const double deli = chance(30) ? 3000 : 0;
            // Sales of the last five days are never approved; older ones are approved nine times
            // in ten.
            const bool approved = age > 5 && chance(90);
            // Payments: mostly paid in full, some partly, a few with a cancelled payment.
            double cash = 0, bank = 0, card = 0;
            int seq = 0;
            const double due = amount + deli;
            // Eighty-five percent pay the whole due (amount plus delivery), the rest half of it,
            // truncated; a due of zero or less writes no payment row at all.
            double toPay = chance(85) ? due : std::trunc(due / 2);
            if (toPay > 0) {
                const int kind = rand(1, 3);
                // Thirty percent split the payment: half by the first method and the rest by the
                // next one in the cycle 1 → 2 → 3 → 1. Example: a due of 79000 started in cash (1)
                // writes 39500 cash and 39500 bank (2).
                const double first = chance(30) ? std::trunc(toPay / 2) : toPay;
                // Writes one SSOCT row: type 1 adds to cash, 2 to bank with bank code and sender,
                // 3 to card with card company, number and approval; a cancelled row is written
                // with C_DEL "Y" and left out of the totals.
                auto pay = [&](int k, double amt, bool cancelled) {
                    const QString type = QString::number(k);
                    p.add({ono, ++seq, cancelled ? QStringLiteral("Y") : QStringLiteral(""), type, QStringLiteral("01"), m.no, m.name, accno, accname, m.center,
                           ymd(date), amt, k == 2 ? QStringLiteral("04") : QStringLiteral(""), k == 2 ? m.name : QStringLiteral(""), k == 3 ? QStringLiteral("0") + QString::number(rand(1, 8)) : QStringLiteral(""),
                           k == 3 ? QStringLiteral("00") : QStringLiteral(""), k == 3 ? QStringLiteral("9410-****-****-%1").arg(rand(1000, 9999)) : QStringLiteral(""),
                           k == 3 ? QString::number(rand(10000000, 99999999)) : QStringLiteral(""), k == 3 ? ymd(date) : QStringLiteral(""), QStringLiteral("")});
                    if (!cancelled)
                        (k == 1 ? cash : k == 2 ? bank : card) += amt;
                };
                // In 5% of paid sales a cancelled payment of the same amount comes first, taking
                // sequence number 1.
                if (chance(5))
                    pay(kind, first, true);
                pay(kind, first, false);
                if (first < toPay)
                    pay(kind % 3 + 1, toPay - first, false);
            }
            // paytype is three flags for cash, bank and card in that order: a sale paid by bank
            // and card gets "011".
            const double paid = cash + bank + card;
            const QString paytype = QString(cash > 0 ? QStringLiteral("1") : QStringLiteral("0")) + (bank > 0 ? QStringLiteral("1") : QStringLiteral("0")) + (card > 0 ? QStringLiteral("1") : QStringLiteral("0"));
            const QDate monthStart(date.year(), date.month(), 1);
            // O_PAYED is set only on approved sales of a closed month, to that month's period key;
            // settlement() totals exactly these sales per period.
            const QString payed = approved && closedMonths.contains(ymd(monthStart)) ? ymd(monthStart) : QString();
            // Sales with a delivery charge get O_ACCCHECK "2", the others "1".
            const QString accCheck = deli > 0 ? QStringLiteral("2") : QStringLiteral("1");
            // O_REST is what is still owed (due minus non-cancelled payments) and O_OUTSTATUS is
            // "1" only when nothing is owed; the receiver is the member when the buyer is the
            // anonymous customer.
            h.add({ono, m.no, m.name, accno, accname, m.center, cename, ymd(date), ymd(date), amount, vat, amount - vat,
                   deli, pv, bv, cash, bank, card, due - paid, paytype, ymd(date.addDays(2)), accname == QStringLiteral("소비자") ? m.name : accname,
                   QStringLiteral(""), mobile(), QStringLiteral("135-080"), QStringLiteral("서울특별시 강남구 역삼동"), QString::number(rand(1, 900)) + QStringLiteral("번지"), QStringLiteral(""), QStringLiteral("0"),
                   chance(15) ? QStringLiteral("1") : QStringLiteral("2"), accCheck, QStringLiteral("1"), approved ? QStringLiteral("1") : QStringLiteral("0"), approved ? QStringLiteral("10001") : QStringLiteral(""),
                   approved ? QString::number(rand(100000, 999999)) : QStringLiteral(""), paid >= due ? QStringLiteral("1") : QStringLiteral("0"), payed,
                   approved && chance(40) ? QStringLiteral("Y") : QStringLiteral(""), m.no.left(8), ts(date, rand(32400, 64800))});
            int sn = 0;
            for (const SaleLine &l : lines) {
                ++sn;
                const QString onosn = ono + pad(sn, 2);
                // Older approved sales were handed over: the server booked the release on the line.
                const bool released = approved && age > 14 && l.qty > 0 && chance(85);
                // A released line records its quantity in D_OQTY, the release day (the day after
                // the sale) in D_OUTDATE and status "1"; the other quantity columns start at zero,
                // and stockDocuments() later sets D_BQTY on returned lines.
                d.add({ono, sn, onosn, l.gcode, l.gname, l.type1, l.type2, l.vat, l.qty, l.price, l.price * l.qty, l.pv,
                       l.bv, l.p1, l.p2, l.p3, l.p4, l.delicheck, 0, released ? l.qty : 0, 0, 0, 0,
                       released ? ymd(date.addDays(1)) : QStringLiteral(""), QStringLiteral(""), released ? QStringLiteral("1") : QStringLiteral("")});
                if (released)
                    releasedLines << ReleasableLine{onosn, ono, m.center, m.no, m.name, accno, accname, l.gcode, l.gname,
                                                    l.type1, l.type2, l.vat, l.qty, l.price, l.pv, l.bv,
                                                    l.p1, l.p2, l.p3, l.p4, date.addDays(1)};
                // For about a quarter of sales with two or more lines, the second line gets a
                // delivery address of its own.
                if (sn == 2 && chance(25))
                    a.add({ono, onosn, ymd(date.addDays(3)), personName(), QStringLiteral(""), mobile(), QStringLiteral("612-020"),
                           QStringLiteral("부산광역시 해운대구 우동"), QString::number(rand(1, 900)) + QStringLiteral("번지"), QStringLiteral("")});
            }
        }
        // All four inserters are flushed before sales() returns; settlement() later reads the
        // SSOMT rows back from the database.
        h.flush();
        d.flush();
        a.flush();
        p.flush();
    }
    // Filled by sales() and read by stockDocuments(); each entry is one released sale line.
    QList<ReleasableLine> releasedLines;

    // What the release of an order line needs: the order line key, product, styles and quantity.
    struct OrderLine
    {
        QString onosn, gcode, type1, type2;
        int qty;
    };

    // Writes each center's orders to head office with lines, payments and, for orders older than
    // five days, the head-office release, the center's receipts and waybill numbers; then one
    // fixed order waiting for approval.
    void orders()
    {
        BulkInsert h(c, QStringLiteral("ORDER_M"),
                     QStringLiteral("O_ONO O_DNO O_DNAME O_ACCNO O_ACCNAME O_CENCODE O_CENNAME O_DATE O_JUNGDATE O_PRICE "
                                    "O_VAT O_AMOUNT O_DELIAMT O_PV O_BV O_REST O_CASH O_BAMOUNT O_CAMOUNT O_PAYTYPE "
                                    "O_RDATE O_RNAME O_RTEL O_RHP O_RPOST O_RADDR1 O_RADDR2 O_REM O_OFF O_SELLGUBUN "
                                    "O_ACCCHECK O_PAYGUBUN O_USE O_USEDATE O_OKUSER O_OKID O_OUTSTATUS O_PAYED "
                                    "O_IUSER O_IDATE").split(QLatin1Char(' ')));
        const QStringList lineCols = QStringLiteral(
            "D_ONO D_SERIALNO D_ONOSN D_GCODE D_GNAME D_VATYN D_QTY D_PV D_BV D_PRICE D_AMOUNT D_PRICE1 D_PRICE2 "
            "D_PRICE3 D_PRICE4 D_PRICE5 D_CDATE D_OUTDATE D_GQTY D_CQTY D_DQTY D_BQTY D_OQTY D_OUTSTATUS "
            "D_DELICHECK D_TYPE1 D_TYPE2").split(QLatin1Char(' '));
        BulkInsert d(c, QStringLiteral("ORDER_D"), lineCols);
        BulkInsert d2(c, QStringLiteral("ORDER_D2"),
                      QStringLiteral("D_ONO D_SERIALNO D_GCODE D_GNAME D_QTY D_PRICE D_AMOUNT D_PV D_BV D_TYPE1 D_TYPE2")
                          .split(QLatin1Char(' ')));
        BulkInsert pay(c, QStringLiteral("ORDER_PAY"),
                       QStringLiteral("C_ONO C_SEQ C_TYPE C_DEL C_GUBUN C_ACCNO C_ACCNAME C_DATE C_AMOUNT C_BANKCD "
                                      "C_BSENDER C_CARDCD C_CARDNO C_CMONTH C_COKNO C_COKDATE C_REM").split(QLatin1Char(' ')));
        BulkInsert rh(c, QStringLiteral("TORDERH"),
                      QStringLiteral("E_ONO E_DATE E_REQDATE E_GUBUN E_OUT_YN E_RE_YN E_STOCK E_CENTER E_DNO E_DNAME E_ACCNO E_ACCNAME "
                                     "E_RNAME E_RTEL E_RHP E_RPOST E_RADDR1 E_RADDR2 E_RMK E_ACCCHECK E_DELICHECK E_TSEL E_TBAMT E_BOX "
                                     "E_SENDCUST E_TQTY E_TAMT E_TVAT E_TPV E_TBV E_DELIVERY E_DELIVERYDATE IN_USER IN_DATE")
                          .split(QLatin1Char(' ')));
        BulkInsert rd(c, QStringLiteral("TORDERD"),
                      QStringLiteral("E_ONO E_SERIALNO E_ONOSN E_CHAR E_GCODE E_TYPE1 E_TYPE2 E_GNAME E_GRADE E_VATYN "
                                     "E_QTY E_PV E_BV E_PRICE E_AMOUNT E_PRICE1 E_PRICE2 E_PRICE3 E_PRICE4 E_PRICE5 "
                                     "E_PAYGUBUN E_OUTDATE E_BAN D_ONOSN E_OFF E_SELLGUBUN").split(QLatin1Char(' ')));
        BulkInsert st(c, QStringLiteral("TSTOCK"),
                      QStringLiteral("S_ONO S_SERIALNO S_ONOSN S_DATE S_STOCK S_CENTER S_GCODE S_TYPE1 S_TYPE2 S_GRADE "
                                     "S_QTY S_IQTY").split(QLatin1Char(' ')));
        BulkInsert jp(c, QStringLiteral("TJIPGO"),
                      QStringLiteral("J_ONO J_SERIALNO J_ONOSN J_DATE J_CENTER J_GCODE J_TYPE1 J_TYPE2 J_GRADE J_QTY "
                                     "J_RMK S_ONOSN IN_USER IN_DATE").split(QLatin1Char(' ')));
        BulkInsert box(c, QStringLiteral("DELIVERY_NO"), {QStringLiteral("T_ONOSN"), QStringLiteral("T_BOXSU"), QStringLiteral("T_CODE"), QStringLiteral("T_DELINO")});

        QList<Product> orderable;
        for (const Product &pr : productList)
            if (!pr.set && pr.code != QStringLiteral("10013"))
                orderable << pr;
        // Release and receipt numbers run across all centers and days without nextNo, so
        // counters() does not store them.
        int releaseNo = 0, receiptNo = 0;
        for (const Center &ct : kCenters) {
            // Fourteen order attempts per center over the last 171 days; the closed center's
            // attempts in its last 60 days are dropped.
            for (int i = 0; i < 14; ++i) {
                const int age = rand(0, 170);
                if (ct.closed && age < 60)
                    continue;
                const QDate date = today.addDays(-age);
                const QString ono = nextNo(QStringLiteral("OR"), date);
                // Center 0004 buys at tier 4 (p4), the others at tier 3 (p3); the tier also goes
                // into O_PAYGUBUN and E_PAYGUBUN.
                const QString tier = ct.code == QStringLiteral("0004") ? QStringLiteral("4") : QStringLiteral("3");
                const int nLines = rand(2, 5);
                double amount = 0, taxable = 0, pv = 0, bv = 0;
                QList<OrderLine> lines;
                for (int k = 1; k <= nLines; ++k) {
                    const Product &pr = orderable.at((i + k * 3) % orderable.size());
                    // line() is used here only for its quantity and styles; the line price is the
                    // tier price below.
                    const SaleLine sl = line(pr, rand(2, 12));
                    const double price = tier == QStringLiteral("4") ? pr.p4 : pr.p3;
                    const QString onosn = ono + pad(k, 2);
                    // Orders older than five days are shipped: D_OQTY takes the quantity,
                    // D_OUTDATE the day two days after the order.
                    const bool shipped = age > 5;
                    d.add({ono, k, onosn, pr.code, pr.name, pr.vat, sl.qty, pr.pv, pr.bv, price, price * sl.qty, pr.p1,
                           pr.p2, pr.p3, pr.p4, pr.p5, QStringLiteral(""), shipped ? ymd(date.addDays(2)) : QStringLiteral(""), 0, 0, 0, 0,
                           shipped ? sl.qty : 0, shipped ? QStringLiteral("1") : QStringLiteral(""), pr.delicheck, sl.type1, sl.type2});
                    d2.add({ono, k, pr.code, pr.name, sl.qty, price, price * sl.qty, pr.pv, pr.bv, sl.type1, sl.type2});
                    amount += price * sl.qty;
                    if (pr.vat == QStringLiteral("Y"))
                        taxable += price * sl.qty;
                    pv += pr.pv * sl.qty;
                    bv += pr.bv * sl.qty;
                    lines << OrderLine{onosn, pr.code, sl.type1, sl.type2, sl.qty};
                }
                const double vat = std::trunc(taxable / 11);
                const double deli = chance(40) ? 5000 : 0;
                // Orders are approved after three days, so one four or five days old is approved
                // but not yet shipped.
                const bool approved = age > 3;
                const bool paidUp = approved && chance(85);
                // A paid order is settled by one bank transfer of amount plus delivery; O_REST is
                // what remains, the whole sum when unpaid.
                const double bankAmt = paidUp ? amount + deli : 0;
                if (paidUp)
                    pay.add({ono, 1, QStringLiteral("2"), QStringLiteral(""), QStringLiteral("01"), ct.head, memberName.value(ct.head), ymd(date), bankAmt, QStringLiteral("04"),
                             memberName.value(ct.head), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")});
                const QDate monthStart(date.year(), date.month(), 1);
                // O_PAYTYPE "010" marks the bank payment; O_SELLGUBUN is "1" only for each
                // center's first attempt i = 0; O_PAYED gets the period key under the same rule as
                // sales.
                h.add({ono, ct.code, ct.name, QStringLiteral(""), QStringLiteral(""), ct.code, ct.name, ymd(date), ymd(date), amount - vat, vat, amount,
                       deli, pv, bv, amount + deli - bankAmt, 0, bankAmt, 0, paidUp ? QStringLiteral("010") : QStringLiteral("000"), ymd(date.addDays(3)),
                       memberName.value(ct.head), QStringLiteral(""), mobile(), QStringLiteral("135-080"), ct.city + QStringLiteral(" 중심로"), QStringLiteral("센터 창고"), QStringLiteral(""),
                       QStringLiteral("0"), i == 0 ? QStringLiteral("1") : QStringLiteral("2"), QStringLiteral("2"), tier, approved ? QStringLiteral("1") : QStringLiteral("0"), approved ? ymd(date.addDays(1)) : QStringLiteral(""),
                       approved ? QStringLiteral("H0001") : QStringLiteral(""), approved ? QString::number(rand(100000, 999999)) : QStringLiteral(""), paidUp ? QStringLiteral("1") : QStringLiteral("0"),
                       approved && closedMonths.contains(ymd(monthStart)) ? ymd(monthStart) : QStringLiteral(""), ct.head,
                       ts(date, rand(32400, 64800))});
                if (age <= 5)
                    continue;
                // Head office shipped the order; older shipments were received.
                const QDate shipDate = date.addDays(2);
                // Release numbers are "H" plus the ship day plus the running number, and their
                // lines take three-digit serials.
                const QString eono = QStringLiteral("H") + yymmdd(shipDate) + pad(++releaseNo, 4);
                int sn = 0, tqty = 0;
                double tamt = 0, ttax = 0, tpv = 0, tbv = 0;
                for (const OrderLine &ol : lines) {
                    ++sn;
                    const Product *pr = nullptr;
                    for (const Product &x : productList)
                        if (x.code == ol.gcode)
                            pr = &x;
                    const QString eonosn = eono + pad(sn, 3);
                    const double price = tier == QStringLiteral("4") ? pr->p4 : pr->p3;
                    rd.add({eono, sn, eonosn, QStringLiteral("1"), ol.gcode, ol.type1, ol.type2, pr->name, QStringLiteral(""), pr->vat, ol.qty, pr->pv,
                            pr->bv, price, price * ol.qty, pr->p1, pr->p2, pr->p3, pr->p4, pr->p5, tier, ymd(shipDate), 0,
                            ol.onosn, QStringLiteral("0"), QStringLiteral("2")});
                    tqty += ol.qty;
                    tamt += price * ol.qty;
                    ttax += pr->vat == QStringLiteral("Y") ? price * ol.qty : 0;
                    tpv += pr->pv * ol.qty;
                    tbv += pr->bv * ol.qty;
                    // Lines of releases older than twelve days were all received; at nine to
                    // twelve days only the first line; younger releases are wholly in transit.
                    const bool received = age > 12 || (age > 8 && sn == 1);
                    st.add({eono, sn, eonosn, ymd(shipDate), QStringLiteral("1000"), ct.code, ol.gcode, ol.type1, ol.type2, QStringLiteral(""), ol.qty,
                            received ? ol.qty : 0});
                    // An unreceived quantity counts as good stock in transit at the center, a
                    // received one as good stock on hand, each booked exactly once.
                    if (!received)
                        stockMove(ct.code, ol.gcode, ol.type1, ol.type2, QString(), ol.qty, true);
                    if (received) {
                        // A receipt two days after shipping, numbered "R" plus its day and a
                        // running number, tied to the release line through S_ONOSN.
                        const QString jono = QStringLiteral("R") + yymmdd(shipDate.addDays(2)) + pad(++receiptNo, 4);
                        jp.add({jono, 1, jono + QStringLiteral("001"), ymd(shipDate.addDays(2)), ct.code, ol.gcode, ol.type1, ol.type2, QStringLiteral(""),
                                ol.qty, QStringLiteral(""), eonosn, ct.head, ts(shipDate.addDays(2), 40000)});
                        stockMove(ct.code, ol.gcode, ol.type1, ol.type2, QString(), ol.qty);
                    }
                    if (sn <= 2)
                        box.add({eonosn, 1, sn == 1 ? QStringLiteral("0001") : QStringLiteral("0002"), QString::number(6000000000LL + releaseNo * 10 + sn)});
                }
                // sent by parcel to the center's head; older ones delivered
                const bool delivered = age > 12;
                // The release header totals the lines: quantity, amount, VAT as a truncated
                // eleventh of the taxable part, and points; E_DELIVERY is "Y" with a date two days
                // after shipping for releases older than twelve days.
                rh.add({eono, ymd(shipDate), ymd(shipDate), QStringLiteral("02"), QStringLiteral("Y"), QStringLiteral(""), QStringLiteral("1000"), ct.code,
                        ct.head, memberName.value(ct.head), QStringLiteral(""), QStringLiteral(""), memberName.value(ct.head), QStringLiteral("02-501-1111"),
                        mobile(), QStringLiteral("135-080"), ct.city + QStringLiteral(" 중심로"), QStringLiteral("센터 창고"), QStringLiteral("주문 출고"),
                        QStringLiteral("2"), QStringLiteral("01"), QStringLiteral("P"), 4000, qMin(sn, 2), sn == 1 ? QStringLiteral("0001") : QStringLiteral("0002"),
                        tqty, tamt, std::trunc(ttax / 11), tpv, tbv, delivered ? QStringLiteral("Y") : QStringLiteral(""),
                        delivered ? ymd(shipDate.addDays(2)) : QStringLiteral(""), QStringLiteral("H0001"), ts(shipDate, 36000)});
            }
        }
        {
            // A paid order of the first center made today, waiting for head
            // office's approval: a new user's 주문승인 shows it (nothing
            // random here, so that the rest of the data stays as it is).
            const Center &ct = kCenters.at(0);
            // Uses the first two orderable products, 10001 and 10002, three of each at tier 3,
            // paid in full by bank with no delivery charge and O_USE "0"; its lines show nothing
            // shipped.
            const QString ono = nextNo(QStringLiteral("OR"), today);
            double amount = 0, taxable = 0, pv = 0, bv = 0;
            for (int k = 1; k <= 2; ++k) {
                const Product &pr = orderable.at(k - 1);
                const int qty = 3;
                d.add({ono, k, ono + pad(k, 2), pr.code, pr.name, pr.vat, qty, pr.pv, pr.bv, pr.p3, pr.p3 * qty, pr.p1, pr.p2, pr.p3, pr.p4,
                       pr.p5, QStringLiteral(""), QStringLiteral(""), 0, 0, 0, 0, 0, QStringLiteral(""), pr.delicheck, QStringLiteral(""),
                       QStringLiteral("")});
                d2.add({ono, k, pr.code, pr.name, qty, pr.p3, pr.p3 * qty, pr.pv, pr.bv, QStringLiteral(""), QStringLiteral("")});
                amount += pr.p3 * qty;
                taxable += pr.vat == QStringLiteral("Y") ? pr.p3 * qty : 0;
                pv += pr.pv * qty;
                bv += pr.bv * qty;
            }
            const double vat = std::trunc(taxable / 11);
            pay.add({ono, 1, QStringLiteral("2"), QStringLiteral(""), QStringLiteral("01"), ct.head, memberName.value(ct.head), ymd(today), amount,
                     QStringLiteral("04"), memberName.value(ct.head), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                     QStringLiteral(""), QStringLiteral("")});
            h.add({ono, ct.code, ct.name, QStringLiteral(""), QStringLiteral(""), ct.code, ct.name, ymd(today), ymd(today), amount - vat, vat, amount,
                   0, pv, bv, 0, 0, amount, 0, QStringLiteral("010"), ymd(today.addDays(3)), memberName.value(ct.head), QStringLiteral(""),
                   QStringLiteral("010-2000-0001"), QStringLiteral("135-080"), ct.city + QStringLiteral(" 중심로"), QStringLiteral("센터 창고"),
                   QStringLiteral(""), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0"),
                   QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("1"), QStringLiteral(""), ct.head, ts(today, 36000)});
        }
        for (BulkInsert *b : {&h, &d, &d2, &pay, &rh, &rd, &st, &jp, &box})
            b->flush();
    }

    // Writes the member releases of the released sale lines, returns for a few of them, stock
    // adjustments, and finally TCURJEGO from the `stock` balances built by all movements so far.
    void stockDocuments()
    {
        // Member releases of the sales lines the server marked as released.
        BulkInsert eh(c, QStringLiteral("TCHULGOH"),
                      QStringLiteral("E_ONO E_DATE E_REQDATE E_GUBUN E_OUT_YN E_RE_YN E_STOCK E_CENTER E_DNO E_DNAME "
                                     "E_ACCNO E_ACCNAME E_RNAME E_RTEL E_RHP E_RPOST E_RADDR1 E_RADDR2 E_RMK E_ACCCHECK "
                                     "E_DELICHECK E_REASON E_FREE E_TSEL E_TBAMT E_BOX E_SENDCUST E_SENDNO E_TQTY E_TAMT "
                                     "E_TVAT E_TPV E_TBV E_GYN E_DELIVERY IN_USER IN_DATE").split(QLatin1Char(' ')));
        BulkInsert ed(c, QStringLiteral("TCHULGOD"),
                      QStringLiteral("E_ONO E_SERIALNO E_ONOSN E_CHAR E_GCODE E_TYPE1 E_TYPE2 E_GNAME E_GRADE E_VATYN "
                                     "E_QTY E_PV E_BV E_PRICE E_AMOUNT E_PRICE1 E_PRICE2 E_PRICE3 E_PRICE4 E_PRICE5 "
                                     "E_PAYGUBUN E_SET E_OUTDATE E_BAN D_ONOSN T_ONOSN F_ONOSN E_OFF E_SELLGUBUN")
                          .split(QLatin1Char(' ')));
        // Groups released lines by sale number; QMap keeps sale numbers in order, which fixes the
        // release numbering and which lines become returns.
        QMap<QString, QList<ReleasableLine>> bySale;
        for (const ReleasableLine &l : releasedLines)
            bySale[l.ono] << l;
        // The newest released sale of the first center with a line of two
        // or more is handed over late, three days ago, and one of it comes
        // back yesterday: a new user's 회원출고현황 and 회원반품등록 show rows.
        QString late;
        // Chooses the newest sale of the first center, by release day and the later number on
        // ties, that has a line of two or more units.
        for (auto it = bySale.cbegin(); it != bySale.cend(); ++it)
            if (it.value().first().center == kCenters[0].code
                && std::any_of(it.value().cbegin(), it.value().cend(), [](const ReleasableLine &l) { return l.qty >= 2; })
                && (late.isEmpty() || bySale.value(late).first().date <= it.value().first().date))
                late = it.key();
        // When such a sale exists, its lines are released three days ago, and the sale lines
        // already carrying a release day are moved with them, so SSODT and the release agree.
        if (!late.isEmpty()) {
            for (ReleasableLine &l : bySale[late])
                l.date = today.addDays(-3);
            exec(QStringLiteral("UPDATE SSODT SET D_OUTDATE = :D WHERE D_ONO = :O AND D_OUTDATE <> ''"),
                 {{QStringLiteral(":D"), ymd(today.addDays(-3))}, {QStringLiteral(":O"), late}});
        }
        int n = 0;
        QList<QPair<QString, ReleasableLine>> returnable;
        // One release document per sale, numbered "C" plus its release day plus a running number
        // over all sales.
        for (auto it = bySale.cbegin(); it != bySale.cend(); ++it) {
            const ReleasableLine &f = it.value().first();
            const QString eono = QStringLiteral("C") + yymmdd(f.date) + pad(++n, 4);
            int tqty = 0;
            double tamt = 0, tvat = 0, tpv = 0, tbv = 0;
            for (const ReleasableLine &l : it.value()) {
                tqty += l.qty;
                tamt += l.price * l.qty;
                // VAT is truncated line by line here: lines of 12000 and 35000 give 1090 + 3181 =
                // 4271, while 47000 / 11 truncated as a whole gives 4272.
                tvat += l.vat == QStringLiteral("Y") ? std::trunc(l.price * l.qty / 11) : 0;
                tpv += l.pv * l.qty;
                tbv += l.bv * l.qty;
            }
            // E_GUBUN "01", sent from the center's own stock; the receiver is the member when the
            // buyer is the anonymous customer.
            eh.add({eono, ymd(f.date), ymd(f.date), QStringLiteral("01"), QStringLiteral("Y"), QStringLiteral(""), f.center, f.center, f.dno, f.dname, f.accno, f.accname,
                    f.accname == QStringLiteral("소비자") ? f.dname : f.accname, QStringLiteral(""), mobile(), QStringLiteral("135-080"), QStringLiteral("서울특별시 강남구 역삼동"), QStringLiteral(""),
                    QStringLiteral(""), QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral(""), QStringLiteral(""), 0, 0, QStringLiteral(""), QStringLiteral(""), tqty, tamt, tvat, tpv, tbv, chance(50) ? QStringLiteral("Y") : QStringLiteral(""),
                    chance(70) ? QStringLiteral("Y") : QStringLiteral(""), f.dno, ts(f.date, 45000)});
            int sn = 0;
            for (const ReleasableLine &l : it.value()) {
                const QString eonosn = eono + pad(++sn, 3);
                ed.add({eono, sn, eonosn, QStringLiteral("1"), l.gcode, l.type1, l.type2, l.gname, QStringLiteral(""), l.vat, l.qty, l.pv, l.bv, l.price,
                        l.price * l.qty, l.p1, l.p2, l.p3, l.p4, 0, QStringLiteral("1"), QStringLiteral(""), ymd(l.date), 0, l.onosn, QStringLiteral(""), QStringLiteral(""), QStringLiteral("0"), QStringLiteral("2")});
                // Each released unit leaves the center's good stock on hand.
                stockMove(l.center, l.gcode, l.type1, l.type2, QString(), -l.qty);
                // Return candidates: one line of two or more units from the late sale, plus lines
                // of two or more units from other sales while fewer than four candidates are held,
                // taken in sale-number order.
                if (it.key() == late && l.qty >= 2 && (returnable.isEmpty() || returnable.last().second.ono != late))
                    returnable << qMakePair(eonosn, l);
                else if (returnable.size() < 4 && l.qty >= 2 && it.key() != late)
                    returnable << qMakePair(eonosn, l);
            }
        }
        eh.flush();
        ed.flush();

        // A few returns of released lines (the server raised E_BAN on the release line).
        BulkInsert fh(c, QStringLiteral("TBANPUMH"),
                      QStringLiteral("F_ONO F_DATE F_REQDATE F_GUBUN F_IN_YN F_RE_YN F_STOCK F_CENTER F_DNO F_DNAME "
                                     "F_ACCNO F_ACCNAME F_RNAME F_RHP F_ACCCHECK F_DELICHECK F_REASON F_TQTY F_TAMT "
                                     "F_TPV F_TBV IN_USER IN_DATE").split(QLatin1Char(' ')));
        BulkInsert fd(c, QStringLiteral("TBANPUMD"),
                      QStringLiteral("F_ONO F_SERIALNO F_ONOSN F_CHAR F_GCODE F_TYPE1 F_TYPE2 F_GNAME F_GRADE F_VATYN "
                                     "F_SQTY F_CQTY F_QTY F_PV F_BV F_PRICE F_AMOUNT F_PRICE1 F_PRICE2 F_PRICE3 F_PRICE4 "
                                     "F_GONGAMT F_PAYGUBUN F_GABAN F_BAN D_ONOSN E_ONOSN F_OFF F_SELLGUBUN")
                          .split(QLatin1Char(' ')));
        int r = 0;
        for (const auto &[eonosn, l] : returnable) {
            // Returned a week after the release but never later than yesterday, numbered "B" plus
            // that day; the late sale, released three days ago, comes back yesterday.
            const QDate date = qMin(l.date.addDays(7), today.addDays(-1));
            const QString fono = QStringLiteral("B") + yymmdd(date) + pad(++r, 4);
            // Return kind by running number: r = 1 gives 06, 2 gives 05, 3 gives 07, 4 gives 05, 5
            // gives 06; kind 07 returns the unit as defective (grade B).
            const QString kind = r % 3 == 0 ? QStringLiteral("07") : r % 2 ? QStringLiteral("06") : QStringLiteral("05");
            fh.add({fono, ymd(date), ymd(date), kind, QStringLiteral("Y"), QStringLiteral(""), l.center, l.center, l.dno, l.dname, l.accno, l.accname,
                    l.dname, mobile(), QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("01"), 1, l.price, l.pv, l.bv, l.dno, ts(date, 50000)});
            // One unit of the line comes back, with the released quantity in F_CQTY, and the
            // return line is tied to both the sale line and the release line.
            fd.add({fono, 1, fono + QStringLiteral("001"), QStringLiteral("1"), l.gcode, l.type1, l.type2, l.gname, kind == QStringLiteral("07") ? QStringLiteral("B") : QStringLiteral(""), l.vat, 1,
                    l.qty, 1, l.pv, l.bv, l.price, l.price, l.p1, l.p2, l.p3, l.p4, 0, QStringLiteral("1"), 0, 0, l.onosn, eonosn, QStringLiteral("0"), QStringLiteral("2")});
            // Marks the release line and the sale line as having one unit returned, matching the
            // one-unit return just written.
            exec(QStringLiteral("UPDATE TCHULGOD SET E_BAN = 1 WHERE E_ONOSN = :K"), {{QStringLiteral(":K"), eonosn}});
            exec(QStringLiteral("UPDATE SSODT SET D_BQTY = 1 WHERE D_ONOSN = :K"), {{QStringLiteral(":K"), l.onosn}});
            // The returned unit goes back on hand, into defective stock for kind 07 and into good
            // stock otherwise.
            stockMove(l.center, l.gcode, l.type1, l.type2, kind == QStringLiteral("07") ? QStringLiteral("B") : QString(), 1);
        }
        fh.flush();
        fd.flush();

        // Stock adjustments (numbered through the running numbers, kind "JJ").
        BulkInsert md(c, QStringLiteral("TMODIFY"),
                      QStringLiteral("M_ONO M_SERIALNO M_ONOSN M_DATE M_GUBUN M_VIRTUAL M_REASON M_CENTER M_GCODE "
                                     "M_TYPE1 M_TYPE2 M_GRADE M_QTY M_PRICE M_AMOUNT M_PRICE1 M_PRICE2 M_PRICE3 M_PRICE4 "
                                     "M_PRICE5 M_VATYN M_DELICHECK M_RMK IN_WHERE IN_USER IN_DATE").split(QLatin1Char(' ')));
        // Each center counted its shelves (재고실사: one more here, one less
        // there) and wrote off broken goods the next day (폐기, defective).
        for (int i = 0; i < 4; ++i) {
            // Only the four open centers; the count days are 10, 19, 28 and 37 days before today.
            const Center &ct = kCenters.at(i);
            const QDate date = today.addDays(-(10 + i * 9));
            // Adjustment numbers go through nextNo with kind "JJ" and prefix "J", so counters()
            // stores them; the write-off the next day draws from that day's counter.
            const QString mono = nextNo(QStringLiteral("JJ"), date, QStringLiteral("J"));
            for (int k = 1; k <= 2; ++k) {
                // Products by position: center i = 0 counts 10002 (+5) and 10003 (-2) and writes
                // off 10004; i = 1 counts 10004 and 10005 and writes off 10006.
                const Product &pr = productList.at((i * 2 + k) % 10);
                const int qty = k == 1 ? 5 : -2;
                md.add({mono, k, mono + pad(k, 3), ymd(date), QStringLiteral("01"), QStringLiteral(""), QStringLiteral("01"), ct.code,
                        pr.code, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), qty, pr.p2, pr.p2 * qty, pr.p1, pr.p2, pr.p3, pr.p4, pr.p5,
                        pr.vat, pr.delicheck, QStringLiteral("재고실사 차이"), QStringLiteral(""), ct.head, ts(date, 55000)});
                // Adjustments carry no styles, so they move the product's unstyled balance even
                // for styled products.
                stockMove(ct.code, pr.code, QString(), QString(), QString(), qty);
            }
            const QDate next = date.addDays(1);
            const QString wono = nextNo(QStringLiteral("JJ"), next, QStringLiteral("J"));
            const Product &pr = productList.at((i * 2 + 3) % 10);
            md.add({wono, 1, wono + pad(1, 3), ymd(next), QStringLiteral("31"), QStringLiteral(""), QStringLiteral("02"), ct.code, pr.code,
                    QStringLiteral(""), QStringLiteral(""), QStringLiteral("B"), -2, pr.p2, pr.p2 * -2, pr.p1, pr.p2, pr.p3, pr.p4, pr.p5, pr.vat,
                    pr.delicheck, QStringLiteral("파손 폐기"), QStringLiteral(""), ct.head, ts(next, 56000)});
            // The write-off takes two defective units; with the opening 5 defective added later,
            // the unstyled 10004 entry of center 0001 ends at 5 - 2 = 3 defective.
            stockMove(ct.code, pr.code, QString(), QString(), QStringLiteral("B"), -2);
        }
        md.flush();

        // Current stock per center, product and styles, from the summed movements.
        BulkInsert cj(c, QStringLiteral("TCURJEGO"),
                      {QStringLiteral("M_CENTER"), QStringLiteral("M_GCODE"), QStringLiteral("M_TYPE1"), QStringLiteral("M_TYPE2"), QStringLiteral("M_AQTY"), QStringLiteral("M_BQTY"), QStringLiteral("M_M_AQTY"), QStringLiteral("M_M_BQTY"), QStringLiteral("M_JAQTY"), QStringLiteral("M_JBQTY")});
        for (auto it = stock.cbegin(); it != stock.cend(); ++it)
            for (auto p = it.value().cbegin(); p != it.value().cend(); ++p) {
                const QStringList k = p.key().split(QLatin1Char('|'));
                // Good on hand is 100 plus the movements: received 12, released 3 and counted +5
                // give 114; defective is 5 plus the movements only where defective goods moved,
                // else 0; the in-transit cells are copied as they are.
                const std::array<int, 4> &q = p.value();
                // Opening stock no document backs (100 good, 5 defective where
                // defective goods moved) keeps every balance on hand positive.
                cj.add({it.key(), k.at(0), k.at(1), k.at(2), 100 + q[0], q[1] != 0 ? 5 + q[1] : 0, 0, 0, q[2], q[3]});
            }
        // Head office stock (1000): 500 good and 3 defective of every product, without styles.
        for (const Product &pr : productList)
            cj.add({QStringLiteral("1000"), pr.code, QStringLiteral(""), QStringLiteral(""), 500, 3, 0, 0, 0, 0});
        cj.flush();
    }

    // Writes the monthly settlement of each closed period from the sales settled in it: per-member
    // pay rows, period totals, pay history, point summaries and one promotion per period.
    void settlement()
    {
        BulkInsert ms(c, QStringLiteral("MY_SUDANG"),
                      QStringLiteral("MS_DAY MS_ISWEEK MS_DNO MS_NAME MS_CENTER MS_JIK MS_GJIK MS_BS1 MS_BS2 MS_BS3 MS_BS4 "
                                     "MS_BS5 MS_BS6 MS_BS7 MS_BS8 MS_BS9 MS_BS0 MS_HAP MS_SODUK MS_JUMIN MS_MINUS MS_PAY "
                                     "MS_HAE1 MS_HAE2 MS_HAE3 MS_YESBANK MS_BANKCD MS_BANK MS_BCODE MS_BNAME MS_JDATE "
                                     "MS_DIDNO MS_GUBUN MS_PAYDATE MS_REM MS_WON MS_DSN").split(QLatin1Char(' ')));
        BulkInsert sum(c, QStringLiteral("MY_SUDANG_SUM"),
                       QStringLiteral("MS_WEEK MS_ISWEEK MS_IAMT MS_IPV MS_IBV MS_UAMT MS_UPV MS_UBV MS_SAMT MS_SPV MS_SBV")
                           .split(QLatin1Char(' ')));
        BulkInsert his(c, QStringLiteral("SU_HIS"),
                       QStringLiteral("SH_WEEK SH_ISWEEK SH_SN SH_SNO SH_DNO SH_GUBUN SH_AMT SH_BV SH_RATE").split(QLatin1Char(' ')));
        BulkInsert back(c, QStringLiteral("p_dism_back"),
                        QStringLiteral("P_WEEK P_DNO P_IPV P_UPV P_SPV P_GRPIPV P_GRPUPV P_GRPSPV p_mipv p_mupv p_mspv "
                                       "p_mgrpipv p_mgrpupv p_mgrpspv").split(QLatin1Char(' ')));
        BulkInsert jik(c, QStringLiteral("p_dis_jik"), {QStringLiteral("P_WEEK"), QStringLiteral("p_isweek"), QStringLiteral("P_DNO"), QStringLiteral("p_jik"), QStringLiteral("p_jik_n"), QStringLiteral("p_type")});
        // Closed periods, oldest first; sales() tagged O_PAYED with exactly these keys.
        for (const QString &period : closedMonths) {
            // Sums of the settled sales of the period, by selling member.
            QSqlQuery q = c.exec(QStringLiteral(
                                     "SELECT O_DNO, O_SELLGUBUN, SUM(O_AMOUNT), SUM(O_PV), SUM(O_BV) FROM SSOMT "
                                     "WHERE O_PAYED = :P GROUP BY O_DNO, O_SELLGUBUN ORDER BY O_DNO"),
                                 {{QStringLiteral(":P"), period}});
            QMap<QString, QList<double>> byMember; // ipv, upv, amt, bv
            double tot[6] = {0, 0, 0, 0, 0, 0};
            while (q.next()) {
                // Each selling member gets [isNew PV, other PV, amount, BV]; a member with both
                // sale kinds has two result rows adding into one entry.
                auto &v = byMember[q.value(0).toString()];
                if (v.isEmpty())
                    v = {0, 0, 0, 0};
                const bool isNew = q.value(1).toString() == QStringLiteral("1");
                v[isNew ? 0 : 1] += q.value(3).toDouble();
                v[2] += q.value(2).toDouble();
                v[3] += q.value(4).toDouble();
                tot[isNew ? 0 : 3] += q.value(2).toDouble();
                tot[isNew ? 1 : 4] += q.value(3).toDouble();
                tot[isNew ? 2 : 5] += q.value(4).toDouble();
            }
            // Period totals: IAMT, IPV, IBV from tot[0..2], UAMT, UPV, UBV from tot[3..5], the S
            // columns zero.
            sum.add({period, QStringLiteral("M"), tot[0], tot[1], tot[2], tot[3], tot[4], tot[5], 0, 0, 0});
            int shsn = 0, index = 0;
            bool invoiced = false;
            // QMap order is member-number order, so index 0 is the lowest member number selling in
            // the period.
            for (auto it = byMember.cbegin(); it != byMember.cend(); ++it, ++index) {
                const QString dno = it.key();
                QString center, recommender;
                for (const Member &m : memberList)
                    if (m.no == dno) {
                        center = m.center;
                        recommender = m.recommender;
                    }
                // Pay from total PV scaled by 100: PV 60 gives 6000, bs1 = 5% = 300, bs2 = 3% =
                // 180; bs3 adds 50000 about one time in five.
                const double pvAll = it.value().at(0) + it.value().at(1);
                const double bs1 = std::round(pvAll * 100 * 0.05), bs2 = std::round(pvAll * 100 * 0.03);
                const double bs3 = chance(20) ? 50000 : 0;
                const double hap = bs1 + bs2 + bs3;
                // A member of center 0001 issues a tax invoice now and then
                // (the first one of each period always): no tax is withheld
                // from an invoice. The third member of a period earned too
                // little to be taxed.
                const bool invoice = center == QStringLiteral("0001") && (!invoiced || chance(30));
                invoiced = invoiced || invoice;
                const bool untaxed = invoice || index == 2;
                // Income tax is 3% of the total truncated to tens, local tax 10% of that truncated
                // to tens: hap 50480 gives 1514.4 → 1510 and 151 → 150, so MS_PAY is 48820.
                const double soduk = untaxed ? 0 : std::trunc(hap * 0.03 / 10) * 10, jumin = std::trunc(soduk * 0.1 / 10) * 10;
                // the payment flag as the settlement run leaves it: mostly
                // "0", sometimes not paid, sometimes never set
                const int flag = rand(1, 10);
                // MS_YESBANK: flag 1 gives "1", 2 NULL, 3 an empty string, 4 to 10 "0".
                const QVariant yesBank = flag == 1 ? QVariant(QStringLiteral("1")) : flag == 2 ? QVariant() : flag == 3 ? QVariant(QStringLiteral("")) : QVariant(QStringLiteral("0"));
                // A random rank 01 to 04 per row, unrelated to the member's rank in DISTRIBU.
                const QString jik = QStringLiteral("0") + QString::number(rand(1, 4));
                // MS_GJIK carries the invoice flag; MS_JDATE is the period's first day plus a
                // month and nine days, the 10th of the next month, as in SU_STATUS.
                ms.add({period, QStringLiteral("M"), dno, memberName.value(dno), center, jik, invoice ? QStringLiteral("1") : QStringLiteral("0"), bs1, bs2, bs3, 0, 0, 0,
                        0, 0, 0, 0, hap, soduk, jumin, soduk + jumin, hap - soduk - jumin, 0, 0, 0, yesBank,
                        QStringLiteral("04"), QStringLiteral("국민은행"), QStringLiteral("%1-00-%2").arg(rand(100000, 999999)).arg(rand(100000, 999999)),
                        memberName.value(dno), QDate::fromString(period, QStringLiteral("yyyyMMdd")).addMonths(1).addDays(9).toString(QStringLiteral("yyyyMMdd")),
                        QStringLiteral(""), QStringLiteral("2"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0});
                // History: 1001 at 5% credited to the member itself and 2001 at 3% credited to its
                // recommender, both over PV × 100 as SH_BV; 3001 only when bs3 was paid.
                his.add({period, QStringLiteral("M"), ++shsn, dno, dno, QStringLiteral("1001"), bs1, pvAll * 100, 5.0});
                his.add({period, QStringLiteral("M"), ++shsn, dno, recommender, QStringLiteral("2001"), bs2, pvAll * 100, 3.0});
                if (bs3 > 0)
                    his.add({period, QStringLiteral("M"), ++shsn, dno, dno, QStringLiteral("3001"), bs3, 0, 0.0});
                // A zero-amount X001 row for the period's first member and for about one member in
                // ten.
                if (chance(10) || index == 0)
                    his.add({period, QStringLiteral("M"), ++shsn, dno, dno, QStringLiteral("X001"), 0, 0, 0.0});
                // Own isNew and other PV, group PV as three times each, the rest zero.
                back.add({period, dno, it.value().at(0), it.value().at(1), 0, it.value().at(0) * 3, it.value().at(1) * 3,
                          0, 0, 0, 0, 0, 0, 0});
            }
            // A weekly row head office settled apart (its kind has no name).
            if (period == closedMonths.last() && !byMember.isEmpty()) {
                const QString dno = byMember.firstKey();
                // A fixed weekly row for the lowest-numbered seller of the last closed period:
                // 10000 paid, 3% income tax 300, 10% of that 30, 330 withheld and 9670 paid out;
                // MS_JDATE is the period key itself.
                ms.add({period, QStringLiteral("W"), dno, memberName.value(dno), QStringLiteral("0001"), QStringLiteral("01"), QStringLiteral("0"), 10000, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 10000, 300, 30, 330, 9670, 0, 0, 0, QStringLiteral("0"), QStringLiteral("04"), QStringLiteral("국민은행"),
                        QStringLiteral("123-00-456789"), memberName.value(dno), period, QStringLiteral(""), QStringLiteral("2"), QStringLiteral(""),
                        QStringLiteral(""), QStringLiteral(""), 0});
                his.add({period, QStringLiteral("W"), 1, dno, dno, QStringLiteral("1001"), 10000, 200000, 5.0});
            }
            // One promotion per period.
            if (!byMember.isEmpty())
                jik.add({period, QStringLiteral("M"), byMember.firstKey(), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("0")});
        }
        for (BulkInsert *b : {&ms, &sum, &his, &back, &jik})
            b->flush();
    }

    // Writes five notices, reads back the keys the database gave them, and attaches files to the
    // second and fifth.
    void notices()
    {
        // G_KEY is not among the columns, so each notice's key comes from the database and must be
        // read back.
        BulkInsert n(c, QStringLiteral("BM_NOTICE"), {QStringLiteral("G_TITLE"), QStringLiteral("G_MEMO"), QStringLiteral("G_DATE1"), QStringLiteral("G_DATE2"), QStringLiteral("G_VIEWYN"), QStringLiteral("G_GUBUN")});
        n.add({QStringLiteral("[공지] 연말 정산 일정 안내"), QStringLiteral("12월 정산은 다음 달 10일에 지급됩니다.\n센터별 정산서를 확인해 주세요."),
               ymd(today.addDays(-3)), ymd(today.addDays(20)), QStringLiteral("Y"), QStringLiteral("0")});
        n.add({QStringLiteral("신제품 '누리 기초 3종 세트' 출시"), QStringLiteral("세트 구성: 토너, 에센스, 선크림.\n첨부된 상품 설명서를 참고하세요."),
               ymd(today.addDays(-10)), ymd(today.addDays(30)), QStringLiteral("Y"), QStringLiteral("0")});
        // Shown from 40 days back until yesterday, so it is already past its end; it has G_GUBUN
        // "2".
        n.add({QStringLiteral("택배사 변경 안내 (로젠택배 계약 종료)"), QStringLiteral("로젠택배는 더 이상 송장 등록에 쓰이지 않습니다."),
               ymd(today.addDays(-40)), ymd(today.addDays(-1)), QStringLiteral("Y"), QStringLiteral("2")});
        // G_GUBUN "1" for the head-office notice; the others are "0" apart from the expired one.
        n.add({QStringLiteral("[본사전용] 시스템 점검"), QStringLiteral("본사 직원용 공지입니다."), ymd(today.addDays(-2)), ymd(today.addDays(5)), QStringLiteral("Y"), QStringLiteral("1")});
        // G_VIEWYN "N": written but not shown, valid for today only.
        n.add({QStringLiteral("센터 운영 매뉴얼 개정"), QStringLiteral("개정된 매뉴얼을 첨부합니다."), ymd(today), ymd(today), QStringLiteral("N"), QStringLiteral("0")});
        n.flush();
        // Keys in ascending order; keys.at(1) and keys.at(4) below are the second and fifth in
        // this order, so the query needs at least five rows.
        QSqlQuery q = c.exec(QStringLiteral("SELECT G_KEY, G_TITLE FROM BM_NOTICE ORDER BY G_KEY"));
        QList<int> keys;
        while (q.next())
            keys << q.value(0).toInt();
        // finish() tells the driver no more rows will be fetched from this query before the next
        // insert on the connection.
        q.finish();
        rows(QStringLiteral("BM_NOTICE_FILE"), QStringLiteral("G_KEY G_SN G_FNAME G_FOLDER G_FDIR G_FSIZE"),
             {{keys.at(1), 1, QStringLiteral("누리기초3종세트_설명서.pdf"), QStringLiteral("notice/2026"), QStringLiteral("N0002_1.pdf"), 482133},
              {keys.at(1), 2, QStringLiteral("세트구성표.xlsx"), QStringLiteral("notice/2026"), QStringLiteral("N0002_2.xlsx"), 18344},
              {keys.at(4), 1, QStringLiteral("센터운영매뉴얼_v3.hwp"), QStringLiteral("notice/2026"), QStringLiteral("N0005_1.hwp"), 1203344}});
    }

    // Writes 33 diary rows for the heads of the four open centers: 30 spread over two weeks either
    // side of today, then three calls two days ago.
    void diaries()
    {
        BulkInsert b(c, QStringLiteral("DT_DIARY"),
                     {QStringLiteral("DD_DNO"), QStringLiteral("DD_TYPE"), QStringLiteral("DD_DATE"), QStringLiteral("DD_ACCNO"), QStringLiteral("DD_ACCNAME"), QStringLiteral("DD_HP"), QStringLiteral("DD_TITLE"), QStringLiteral("DD_SUBJECT"),
                      QStringLiteral("DD_OKYN"), QStringLiteral("DD_OKDATE"), QStringLiteral("DD_OKLIST"), QStringLiteral("DD_IDATE")});
        const QStringList subjects = {QStringLiteral("신규 회원 상담"), QStringLiteral("제품 시연"), QStringLiteral("재구매 안내"), QStringLiteral("건강식품 교육"), QStringLiteral("정기 방문")};
        // Half the time a random customer from the whole range 50001 to 50150, whatever its
        // center, otherwise a member of the given center; returns the number and its name.
        auto customerOf = [this](const Center &ct) {
            const bool customer = chance(50);
            const QString acc = customer ? QString::number(50001 + rand(0, 149)) : pick(membersByCenter.value(ct.code));
            return qMakePair(acc, customer ? customerName.value(acc) : memberName.value(acc));
        };
        for (int i = 0; i < 30; ++i) {
            // Entries rotate over the first four centers; days fall from 14 before to 14 after
            // today.
            const Center &ct = kCenters.at(i % 4);
            const QDate date = today.addDays(rand(-14, 14));
            const auto [acc, accName] = customerOf(ct);
            // Every fifth entry (i = 0, 5, …, 25, six in all) is an untyped record with a fixed
            // result, marked done 70% of the time.
            if (i % 5 == 0) {
                // what was done for a customer that day
                const bool done = chance(70);
                b.add({ct.head, QStringLiteral(""), ymd(date), acc, accName, mobile(), QStringLiteral(""), QStringLiteral(""),
                       done ? QStringLiteral("Y") : QStringLiteral(""), ymd(date), QStringLiteral("제품 설명 후 샘플 전달"), ts(date, 30000)});
                continue;
            }
            // a booking, with its result once the day has passed
            const bool done = date < today && chance(70);
            // Bookings get a type 01 to 04 and count as done only when the day is before today and
            // the 70% draw succeeds, with result text only when done.
            b.add({ct.head, QStringLiteral("0") + QString::number(rand(1, 4)), ymd(date), acc, accName, mobile(), QStringLiteral(""),
                   pick(subjects) + QStringLiteral(": 방문하여 제품을 안내하고 다음 주문 일정을 잡기로 함."), done ? QStringLiteral("Y") : QStringLiteral(""),
                   done ? ymd(date) : QStringLiteral(""), done ? QStringLiteral("재구매 의사 있음") : QStringLiteral(""), ts(date, 30000)});
        }
        // Three calls booked for one day at center 0001, two of them made.
        const QDate calls = today.addDays(-2);
        // Type 04, all on one day with timestamps one second apart; i = 0 and 1 are done, i = 2 is
        // open.
        for (int i = 0; i < 3; ++i) {
            const auto [acc, accName] = customerOf(kCenters.at(0));
            b.add({kCenters.at(0).head, QStringLiteral("04"), ymd(calls), acc, accName, mobile(), QStringLiteral(""), QStringLiteral("재구매 안내 전화"),
                   i < 2 ? QStringLiteral("Y") : QStringLiteral(""), i < 2 ? ymd(calls) : QStringLiteral(""), i < 2 ? QStringLiteral("통화 완료") : QStringLiteral(""),
                   ts(calls, 20000 + i)});
        }
        b.flush();
    }

    // Writes the program registry from the menu tree and four rights rows for head office H0001.
    void registry()
    {
        QList<QVariantList> data;
        // One row per entry of registryFromMenu(menuTree()): code, name, level and position.
        for (const RegistryRow &r : registryFromMenu(menuTree()))
            data << QVariantList{r.code, r.name, r.level, r.position};
        rows(QStringLiteral("TPROGRAM_CEN"), QStringLiteral("P_CODE P_NAME P_LEVEL P_SN"), data);
        // Rights flags per program; the second row has NULL in P_DYN rather than "Y" or "N".
        rows(QStringLiteral("TAUTHOR"), QStringLiteral("R_CODE P_CODE P_RYN P_IYN P_MYN P_DYN P_PYN P_EYN"),
             {{QStringLiteral("H0001"), QStringLiteral("FRMDIST01"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y")},
              {QStringLiteral("H0001"), QStringLiteral("FRMSALE01"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QVariant(), QStringLiteral("Y"), QStringLiteral("Y")},
              {QStringLiteral("H0001"), QStringLiteral("FRMDIST03"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("N")},
              {QStringLiteral("H0001"), QStringLiteral("FRMCDAUDIT"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("Y")}});
    }

    // Stores the last number of each kind and day in TJUNPYO; it must run after every step that
    // calls nextNo.
    void counters()
    {
        QList<QVariantList> data;
        // An "SA" key splits into V_GUBUN "SA" and V_DATE the 6-digit day, with the highest number
        // handed out as V_ONO.
        for (auto it = counter.cbegin(); it != counter.cend(); ++it)
            data << QVariantList{it.key().left(2), it.key().mid(2), it.value()};
        rows(QStringLiteral("TJUNPYO"), QStringLiteral("V_GUBUN V_DATE V_ONO"), data);
    }
};

} // namespace

namespace {

// A few changes made after the load, as the center heads and head office
// would, so that the change history has something to show.
void firstChanges(const Connection &c)
{
    // A second connection on the same settings under its own name; it is closed on both the normal
    // and the exception path.
    Connection w = Connection::open(c.settings(), c.name() + QStringLiteral("-changes"));
    try {
        // The first center head's login, member number and center are given to setActor for the
        // edits that follow.
        w.setActor({QStringLiteral("center01"), QStringLiteral("10001"), QStringLiteral("0001"), QStringLiteral("192.168.10.21"),
                    QStringLiteral("CENTER0001-PC")});
        // One transaction for both edits of the center head.
        inTransaction(w, [&] {
            // Changes the phone and appends " 301호" to the second address line of the lowest
            // member number above '10009' (by string comparison) in center 0001.
            w.exec(QStringLiteral("UPDATE DISTRIBU SET D_HP = '010-4321-8765', D_ADDR2 = D_ADDR2 || ' 301호' WHERE D_NO = "
                                  "(SELECT MIN(D_NO) FROM DISTRIBU WHERE D_CENTER = '0001' AND D_NO > '10009')"));
            // Adds a remark to the highest-numbered unapproved sale (O_USE '0') of center 0001;
            // with no such sale the subquery gives NULL and no row changes.
            w.exec(QStringLiteral("UPDATE SSOMT SET O_REM = '배송 전에 전화 주세요' WHERE O_ONO = "
                                  "(SELECT MAX(O_ONO) FROM SSOMT WHERE O_CENCODE = '0001' AND O_USE = '0')"));
        });
        // Head office's login and member number, with no center, for the price edits.
        w.setActor({QStringLiteral("admin"), QStringLiteral("H0001"), QString(), QStringLiteral("192.168.1.5"), QStringLiteral("HQ-ADMIN")});
        // a price raised by mistake and put back
        for (const char *by : {"+ 1000", "- 1000"})
            inTransaction(w, [&] {
                // Two separate transactions on the lowest product code priced for center 0002,
                // which is 10001: P_PRICE3 goes 25000 → 26000 → 25000, so two changes are made
                // while the price ends as loaded.
                w.exec(QStringLiteral("UPDATE SSMOT_PRICE SET P_PRICE3 = P_PRICE3 %1 WHERE P_CENTER = '0002' AND P_CODE = "
                                      "(SELECT MIN(P_CODE) FROM SSMOT_PRICE WHERE P_CENTER = '0002')")
                           .arg(QLatin1String(by)));
            });
    } catch (...) {
        // The second connection is closed before the exception goes on to the caller.
        w.close();
        throw;
    }
    w.close();
}

} // namespace

// Loads the demo data into `c` for the given `today`, reporting progress through `progress` (which
// may be empty), then makes the first changes.
void load(Connection &c, const QDate &today, const std::function<void(int)> &progress)
{
    {
        // The LoadingRows guard and the transaction both end at this block's close, before
        // firstChanges() runs on its own connection.
        const LoadingRows loading(c);
        inTransaction(c, [&] {
            // Refuses when DISTRIBU already has rows, giving their count in the message; the throw
            // leaves inTransaction before any demo row is written.
            const int members = c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt();
            if (members > 0)
                throw DbError(QStringLiteral("데모 자료를 넣을 수 없습니다: 회원 자료가 이미 있습니다 (%1건).").arg(members));
            // A temporary Builder runs all its steps inside this one transaction.
            Builder(c, today).run(progress);
        });
    }
    firstChanges(c);
}

} // namespace DemoData
