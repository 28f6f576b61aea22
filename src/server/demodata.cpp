#include "demodata.h"

#include "app/database.h"
#include "app/menutree.h"
#include "app/password.h"
#include "bulkinsert.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <random>

namespace DemoData {

QList<DemoLogin> logins()
{
    return {
        {"10001", "center01", "nuri0001", "0001", "센터장 (강남센터)"},
        {"10002", "center02", "nuri0002", "0002", "센터장 (부산센터)"},
        {"10003", "center03", "nuri0003", "0003", "센터장 (대구센터)"},
        {"10004", "center04", "nuri0004", "0004", "센터장 (광주센터)"},
        {"10005", "center05", "nuri0005", "0005", "센터장 (대전센터, 폐점)"},
        {"H0001", "admin", "admin1234", "0001", "본사 직원 (본사용에서만 로그인)"},
    };
}

namespace {

const QStringList kSurnames = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임",
                               "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
const QStringList kGiven = {"민", "서", "준", "지", "현", "우", "예", "도", "하", "윤", "수", "연", "영", "진",
                            "호", "은", "재", "성", "경", "미", "정", "희", "석", "훈", "태", "혜", "선", "아"};

struct Center
{
    QString code, name, city, head;
    bool closed;
};

const QList<Center> kCenters = {
    {"0001", "강남센터", "서울특별시", "10001", false},
    {"0002", "부산센터", "부산광역시", "10002", false},
    {"0003", "대구센터", "대구광역시", "10003", false},
    {"0004", "광주센터", "광주광역시", "10004", false},
    {"0005", "대전센터", "대전광역시", "10005", true},
};

struct Product
{
    QString code, name, cate, unit;
    double p1, p2, p3, p4, p5, pv, bv;
    QString vat, type1, type2, delicheck;
    bool set = false;
};

struct Member
{
    QString no, name, center, recommender;
};

struct SaleLine
{
    QString gcode, gname, type1, type2, vat, delicheck;
    int qty;
    double price, pv, bv, p1, p2, p3, p4;
};

QString ts(const QDate &d, int secondsIntoDay)
{
    return QDateTime(d, QTime(0, 0).addSecs(secondsIntoDay)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QString yymmdd(const QDate &d) { return d.toString(QStringLiteral("yyMMdd")); }
QString pad(int n, int w) { return QStringLiteral("%1").arg(n, w, 10, QLatin1Char('0')); }

class Builder
{
public:
    Builder(Connection &c, const QDate &today) : c(c), today(today), rng(20261212) {}

    void run()
    {
        company();
        codes();
        reference();
        addresses();
        centers();
        members();
        customers();
        products();
        settlementPeriods();
        sales();
        orders();
        stockDocuments();
        settlement();
        notices();
        diaries();
        registry();
        counters();
    }

private:
    Connection &c;
    QDate today;
    std::mt19937 rng;
    QList<Member> memberList;
    QHash<QString, QString> memberName;
    QMap<QString, QList<QString>> membersByCenter;
    QMap<QString, QList<QString>> customersByMember;
    QHash<QString, QString> customerName;
    QList<Product> productList;
    QMap<QString, int> counter; // "SA"+yymmdd -> last number
    QMap<QString, QMap<QString, int>> stock; // center -> product -> qty
    QStringList closedMonths;   // period keys YYYYMM01 of closed monthly settlements
    QString openMonth;

    int rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return rand(1, 100) <= percent; }
    template <typename T> const T &pick(const QList<T> &l) { return l.at(rand(0, int(l.size()) - 1)); }

    QString personName() { return pick(kSurnames) + pick(kGiven) + pick(kGiven); }
    QString mobile() { return QStringLiteral("010-%1-%2").arg(rand(2000, 9999)).arg(rand(1000, 9999)); }

    QString residentNo(const QDate &birth, bool male)
    {
        // Valid check digit: weights 2..9,2..5 over the first 12 digits.
        QString d = birth.toString(QStringLiteral("yyMMdd"));
        const int century = birth.year() >= 2000 ? (male ? 3 : 4) : (male ? 1 : 2);
        d += QString::number(century);
        for (int i = 0; i < 5; ++i)
            d += QString::number(rand(0, 9));
        static const int w[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += (d.at(i).unicode() - '0') * w[i];
        d += QString::number((11 - sum % 11) % 10);
        return d.left(6) + QLatin1Char('-') + d.mid(6);
    }

    void exec(const QString &sql, const Params &p = {}) { c.exec(sql, p); }

    void rows(const QString &table, const QString &cols, const QList<QVariantList> &data)
    {
        BulkInsert b(c, table, cols.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        for (const QVariantList &r : data)
            b.add(r);
        b.flush();
    }

    void company()
    {
        rows("MY_COM", "MC_CODE MC_NAME MC_NAMEF MC_IDNO MC_CAP MC_ADDR1 MC_ADDR2 MC_UPTAE MC_UPJONG MC_TEL MC_FAX MC_BUBINYN",
             {{"0000", "누리", "(주)누리네트웍스", "214-81-12345", "한누리", "서울특별시 강남구 테헤란로 152",
               "누리빌딩 12층", "도소매", "화장품,건강식품", "02-555-1200", "02-555-1299", "Y"}});
    }

    void codes()
    {
        const QList<QStringList> groups = {
            {"02", "출고구분", "01:회원출고", "02:본사출고", "03:기타출고"},
            {"03", "반품구분", "01:본사반품", "02:기타반품", "05:교환반품", "06:회원반품", "07:불량반품"},
            {"04", "조정구분", "01:재고실사", "02:파손", "11:증정", "21:샘플"},
            {"08", "조정사유", "01:실사차이", "02:파손", "03:유통기한", "04:기타"},
            {"13", "고객등급", "01:일반", "02:우수", "03:VIP"},
            {"14", "고객결제형태", "01:현금", "02:카드", "03:혼합"},
            {"20", "출고사유", "01:정상출고", "02:재출고", "03:누락분"},
            {"21", "반품사유", "01:단순변심", "02:제품불량", "03:오배송", "04:기타"},
            {"31", "창고구분", "01:일반창고", "02:냉장창고", "03:위탁창고"},
            {"32", "고객구분", "1:일반고객", "2:우수고객", "3:사업자고객"},
            {"34", "일정구분", "01:방문", "02:상담", "03:교육", "04:전화"},
            {"35", "센터직급", "01:일반센터", "02:우수센터", "03:관리센터", "04:지사"},
            {"52", "결재유형", "01:일반결재", "02:선결재", "03:후결재", "04:포인트"},
            {"72", "상품단위", "01:개", "02:박스", "03:병", "04:팩", "99:세트"},
            {"98", "결재란", "1:담당|한누리", "2:대리|김정수", "3:과장|이민호", "4:부장|박서연", "5:대표|최영진"},
        };
        QList<QVariantList> data;
        for (const QStringList &g : groups) {
            data << QVariantList{"99", g.at(0), g.at(1), ""};
            for (int i = 2; i < g.size(); ++i) {
                const QString code = g.at(i).section(QLatin1Char(':'), 0, 0);
                const QString rest = g.at(i).section(QLatin1Char(':'), 1);
                data << QVariantList{g.at(0), code, rest.section(QLatin1Char('|'), 0, 0),
                                     rest.section(QLatin1Char('|'), 1)};
            }
        }
        data << QVariantList{"99", "99", "코드그룹", ""};
        rows("TETCCOD", "Q_GCODE Q_CODE Q_KNAME Q_ENAME", data);
    }

    void reference()
    {
        rows("JIC", "NO JICNAME jicname_f",
             {{"10", "일반회원", "회원(HM)"}, {"20", "센터장", "센터장"}, {"30", "지사장", "지사장"}, {"40", "본부장", "본부장"}});
        rows("BANK", "B_CODE B_NAME B_CHECK B_IDCODE B_OWNER B_RNAME B_SENDAMT B_ORG_CODE",
             {{"02", "산업은행", "1", "", "", "", 0, "002"}, {"03", "기업은행", "1", "", "", "", 0, "003"},
              {"04", "국민은행", "1", "", "", "", 0, "004"}, {"11", "농협은행", "1", "", "", "", 0, "011"},
              {"20", "우리은행", "1", "", "", "", 0, "020"}, {"81", "하나은행", "1", "", "", "", 0, "081"},
              {"88", "신한은행", "1", "", "", "", 0, "088"}, {"90", "카카오뱅크", "1", "", "", "", 0, "090"},
              {"71", "우체국", "1", "", "", "", 0, "071"}, {"05", "외환은행", "0", "", "", "", 0, "005"}});
        rows("CARDCODE", "C_CODE C_NAME C_RATE C_EXTCODE",
             {{"01", "BC카드", 2.3, ""}, {"02", "국민카드", 2.2, ""}, {"03", "삼성카드", 2.4, ""},
              {"04", "현대카드", 2.4, ""}, {"05", "신한카드", 2.2, ""}, {"06", "롯데카드", 2.5, ""},
              {"07", "하나카드", 2.3, ""}, {"08", "농협카드", 2.1, ""}});
        rows("DELIVERY", "T_CODE T_TECNAME T_URL T_YN",
             {{"0001", "CJ대한통운", "https://trace.cjlogistics.com/next/tracking.html?wblNo=", "Y"},
              {"0002", "한진택배", "https://www.hanjin.com/kor/CMS/DeliveryMgr/WaybillResult.do?mCode=MN038&wblnum=", "Y"},
              {"0003", "롯데택배", "https://www.lotteglogis.com/home/reservation/tracking/linkView?InvNo=", "Y"},
              {"0004", "우체국택배", "https://service.epost.go.kr/trace.RetrieveDomRigiTraceList.comm?sid1=", "Y"},
              {"0005", "로젠택배", "https://www.ilogen.com/web/personal/trace/", "N"}});
        rows("EXCEL_FORM", "E_NAME E_CELL E_CELL_NUM", {{"0001", 0, 2}, {"0001", 1, 3}, {"0001", 2, 7}});
        rows("GOODCO", "CO_CODE CO_NAME CO_IDNO CO_CAP CO_POST CO_ADDR1 CO_ADDR2 CO_TEL1 CO_TEL2 CO_FAX CO_PART CO_NATION CO_ITEM",
             {{"00001", "누리코스메틱", "123-81-00001", "정하늘", "135080", "서울특별시 강남구", "역삼동 11", "02-501-1111", "", "", "", "01", "화장품"},
              {"00002", "한빛헬스", "123-81-00002", "윤지호", "463400", "경기도 성남시", "분당구 12", "031-700-2222", "", "", "", "01", "건강식품"},
              {"00003", "바른생활", "123-81-00003", "오세린", "302120", "대전광역시 서구", "둔산동 5", "042-480-3333", "", "", "", "01", "생활용품"},
              {"00011", "CJ대한통운", "110-81-05034", "", "", "", "", "1588-1255", "", "", "", "01", "택배"},
              {"00012", "한진택배", "201-81-02823", "", "", "", "", "1588-0011", "", "", "", "01", "택배"}});
        rows("SSMOT_STNM", "Q_GCODE Q_CODE Q_KNAME",
             {{"99", "99", "스타일"}, {"99", "01", "색상"}, {"99", "02", "사이즈"}, {"99", "03", "용량"},
              {"01", "RD", "빨강"}, {"01", "BL", "파랑"}, {"01", "BK", "검정"}, {"01", "WH", "흰색"},
              {"02", "SS", "S"}, {"02", "MM", "M"}, {"02", "LL", "L"}, {"02", "XL", "XL"},
              {"03", "50", "50ML"}, {"03", "10", "100ML"}});
        rows("SSMOT_CATE", "PC_CODE PC_TYPE PC_NAME PC_REM",
             {{"01", "1", "화장품", ""}, {"0101", "2", "스킨케어", ""}, {"010101", "3", "토너", ""},
              {"010102", "3", "에센스", ""}, {"010103", "3", "크림", ""}, {"0102", "2", "메이크업", ""},
              {"010201", "3", "립", ""}, {"02", "1", "건강식품", ""}, {"0201", "2", "비타민", ""},
              {"0202", "2", "홍삼", ""}, {"03", "1", "생활용품", ""}, {"0301", "2", "주방", ""},
              {"0302", "2", "욕실", ""}, {"0303", "2", "의류", ""}});
        rows("PAY_NAME", "PAY_CODE PAY_NAME",
             {{"1001", "예비수수료"}, {"2001", "지원수수료"}, {"2002", "지원수수료(추가)"}, {"3001", "분기성과급"},
              {"4001", "지사지원금"}, {"5001", "위촉지원금"}, {"X001", "본사조정"}});
    }

    void addresses()
    {
        struct Area
        {
            QString city, district, ddd;
            QStringList towns;
        };
        const QList<Area> areas = {
            {"서울특별시", "강남구", "02", {"역삼동", "삼성동", "대치동", "개포동", "논현동", "압구정동", "청담동", "도곡동"}},
            {"서울특별시", "송파구", "02", {"잠실동", "가락동", "문정동", "방이동", "석촌동", "오금동"}},
            {"서울특별시", "마포구", "02", {"서교동", "합정동", "망원동", "연남동", "공덕동", "상암동"}},
            {"부산광역시", "해운대구", "051", {"우동", "중동", "좌동", "재송동", "반여동", "송정동"}},
            {"부산광역시", "부산진구", "051", {"부전동", "전포동", "양정동", "범천동", "가야동"}},
            {"대구광역시", "수성구", "053", {"범어동", "만촌동", "황금동", "지산동", "두산동"}},
            {"대구광역시", "중구", "053", {"동인동", "삼덕동", "대봉동", "남산동"}},
            {"광주광역시", "서구", "062", {"치평동", "쌍촌동", "화정동", "금호동", "풍암동"}},
            {"대전광역시", "서구", "042", {"둔산동", "탄방동", "월평동", "갈마동", "만년동"}},
            {"경기도", "성남시 분당구", "031", {"정자동", "서현동", "수내동", "야탑동", "이매동", "판교동"}},
            {"경기도", "수원시 영통구", "031", {"매탄동", "원천동", "영통동", "망포동"}},
            {"인천광역시", "연수구", "032", {"송도동", "연수동", "청학동", "동춘동"}},
        };
        BulkInsert b(c, "ADDR", {"CODE", "ADDR", "ADDR1", "ADDR2", "ADDR3", "ADDR4", "DDD", "A_KEY"});
        int key = 0;
        for (const Area &a : areas) {
            for (const QString &town : a.towns) {
                for (int part = 0; part < 4; ++part) {
                    const int lo = part * 100 + 1;
                    const QString code = QStringLiteral("%1-%2").arg(rand(100, 799)).arg(pad(rand(0, 999), 3));
                    const QString rest = QStringLiteral("%1~%2번지").arg(lo).arg(lo + 99);
                    b.add({code, a.city + QLatin1Char(' ') + a.district + QLatin1Char(' ') + town, a.city,
                           a.district, town, rest, a.ddd, ++key});
                }
            }
        }
        b.flush();
    }

    void centers()
    {
        BulkInsert b(c, "CENTER",
                     QStringLiteral("C_CODE C_NAME C_OWN C_PNO C_PNAME C_TYPE C_SN C_ZIPCODE C_ADDR1 C_ADDR2 C_TEL "
                                    "C_FAX C_HP C_NATION C_BCODE C_BIDNO C_BOWN C_BCODE_V C_BIDNO_V C_ODATE C_CDATE "
                                    "C_JISA C_JYN C_ROOMYN C_CAMPYN C_SEGUM C_CO_ID C_CO_NAME C_CO_CAP C_CO_ADDR "
                                    "C_CO_UPTAE C_CO_JONG C_CO_IDATE C_EXTCODE C_SNO C_JUNGCD C_JISACD C_LEVEL "
                                    "C_IUSER C_IDATE")
                         .split(QLatin1Char(' ')));
        static const QStringList headNames = {"김하늘", "박바다", "이산들", "최가람", "정보람"};
        for (int i = 0; i < kCenters.size(); ++i) {
            const Center &ct = kCenters.at(i);
            const QDate opened = today.addYears(-3).addMonths(i);
            b.add({ct.code, ct.name, headNames.at(i), ct.head, headNames.at(i), i == 3 ? "0" : "1", "0",
                   QStringLiteral("%1-%2").arg(100 + i * 111).arg(pad(200 + i, 3)), ct.city + " 중심로 " + QString::number(10 + i),
                   QString::number(i + 2) + "층", "0" + QString::number(2 + i) + "-700-100" + QString::number(i),
                   "0" + QString::number(2 + i) + "-700-200" + QString::number(i), mobile(), "01", "04",
                   "123-45-67890" + QString::number(i), headNames.at(i), "20", "5566-77-" + pad(i, 4), ymd(opened),
                   ct.closed ? ymd(today.addMonths(-2)) : QString(), "1000", i % 2 ? "N" : "Y", "0", "1",
                   i % 2 ? "1" : "0", QStringLiteral("301-12-%1").arg(pad(10000 + i, 5)), ct.name, headNames.at(i),
                   ct.city, "도소매", "화장품", opened.toString("yyyy-MM-dd"), "C" + ct.code, i ? "0001" : "",
                   i ? "0001" : "", "0001", i ? "01" : "03", "H0001", ts(opened, 36000)});
        }
        b.flush();
    }

    void members()
    {
        const QStringList cols = QStringLiteral(
            "D_NO D_GUBUN D_NAME_H D_IDNO S_NO S_NAME_H P_NO P_NAME_H D_CENTER D_CENAME D_JICCODE D_JICNAME "
            "D_DATE D_MALE D_POST D_ADDR1 D_ADDR2 D_TEL D_HP B_CODE B_NAME B_IDNO B_OWNER D_UID D_PASS D_CONTRY "
            "D_BIRTH_IS D_BIRTH D_EMAIL D_OFF D_USEYN D_REM D_IUSER D_IDATE D_DELETE D_ORG").split(QLatin1Char(' '));
        BulkInsert b(c, "DISTRIBU", cols);
        auto add = [&](const QString &no, const QString &gubun, const QString &name, const QString &center,
                       const QString &rec, const QString &jic, const QString &uid, const QString &pass,
                       const QDate &joined, const QString &del, const QString &useyn) {
            const bool male = chance(45);
            const QDate birth(rand(1955, 1995), rand(1, 12), rand(1, 28));
            QString cename;
            for (const Center &ct : kCenters)
                if (ct.code == center)
                    cename = ct.name;
            const QString recName = memberName.value(rec);
            b.add({no, gubun, name, residentNo(birth, male), rec, recName, rec, recName, center, cename, jic,
                   jic == "20" ? "센터장" : jic == "10" ? "일반회원" : "본사", ymd(joined), male ? "1" : "2",
                   QStringLiteral("%1-%2").arg(rand(100, 799)).arg(pad(rand(0, 999), 3)),
                   "서울특별시 강남구 역삼동", QString::number(rand(1, 999)) + "번지", "", mobile(), "04", "국민은행",
                   QStringLiteral("%1-%2-%3").arg(rand(100000, 999999)).arg(pad(rand(0, 99), 2)).arg(rand(100000, 999999)),
                   name, uid, pass.isEmpty() ? QVariant() : QVariant(Password::hash(pass)), "01", "1", ymd(birth),
                   "", "1", useyn, "", "H0001", ts(joined, 40000), del, ""});
            memberName.insert(no, name);
            if (gubun != "0" && no != "10000") {
                memberList << Member{no, name, center, rec};
                membersByCenter[center] << no;
            }
        };
        add("10000", "2", "(주)누리네트웍스", "0001", "", "10", "", "", today.addYears(-5), "N", "N");
        add("H0001", "0", "본사관리자", "0001", "", "10", "admin", "admin1234", today.addYears(-5), "N", "Y");
        const QList<DemoLogin> ls = logins();
        for (int i = 0; i < kCenters.size(); ++i)
            add(ls.at(i).memberNo, "2", i == 0 ? "김하늘" : i == 1 ? "박바다" : i == 2 ? "이산들" : i == 3 ? "최가람" : "정보람",
                kCenters.at(i).code, "10000", "20", ls.at(i).id, ls.at(i).password, today.addYears(-3).addMonths(i), "N", "Y");
        // Ordinary members: each recommended by an earlier member of the same center.
        for (int n = 10006; n <= 10300; ++n) {
            const Center &ct = kCenters.at(n % 5 == 4 && chance(70) ? 0 : n % 5);
            const QList<QString> &pool = membersByCenter.value(ct.code);
            const QString rec = pool.isEmpty() ? ct.head : pool.at(rand(0, int(pool.size()) - 1));
            const QString del = n == 10017 ? "Y" : "N";
            const QString use = n == 10023 ? "N" : "Y";
            add(QString::number(n), "2", personName(), ct.code, rec, "10", "m" + QString::number(n), "",
                today.addDays(-rand(10, 1000)), del, use);
        }
        b.flush();
    }

    void customers()
    {
        BulkInsert b(c, "ACCOUNT",
                     QStringLiteral("D_NO D_GUBUN D_NAME_H D_IDNO P_NO P_NAME_H D_CENTER D_CENAME D_DATE D_MALE "
                                    "D_POST D_ADDR1 D_ADDR2 D_TEL D_HP D_BIRTH_IS D_BIRTH D_EMAIL D_REM D_IUSER D_IDATE")
                         .split(QLatin1Char(' ')));
        b.add({"50000", "1", "소비자", "      -       ", "10000", memberName.value("10000"), "0001", "강남센터",
               ymd(today.addYears(-5)), "1", "   -   ", "", "", "", "", "1", "", "", "익명 소비자", "H0001", ts(today.addYears(-5), 0)});
        customerName.insert("50000", "소비자");
        for (int n = 50001; n <= 50150; ++n) {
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
                   m.center, cename, ymd(joined), male ? "1" : "2",
                   QStringLiteral("%1-%2").arg(rand(100, 799)).arg(pad(rand(0, 999), 3)), "부산광역시 해운대구 우동",
                   QString::number(rand(1, 999)) + "번지", "", mobile(), "1", ymd(birth), "", "", "H0001", ts(joined, 50000)});
            customersByMember[m.no] << QString::number(n);
            customerName.insert(QString::number(n), name);
        }
        b.flush();
    }

    void products()
    {
        productList = {
            {"10001", "누리 하이드라 토너", "010101", "03", 38000, 15000, 26000, 24000, 25000, 30, 28, "Y", "", "", "01"},
            {"10002", "누리 수분 에센스", "010102", "03", 52000, 20000, 36000, 33000, 34000, 42, 40, "Y", "", "", "01"},
            {"10003", "누리 리페어 크림", "010103", "01", 65000, 26000, 45000, 42000, 43000, 52, 50, "Y", "03", "", "01"},
            {"10004", "누리 벨벳 립스틱", "010201", "01", 28000, 9000, 19000, 18000, 18500, 20, 18, "Y", "01", "", "01"},
            {"10005", "멀티비타민 골드", "0201", "04", 45000, 17000, 31000, 29000, 30000, 36, 34, "N", "", "", "02"},
            {"10006", "6년근 홍삼정", "0202", "03", 120000, 50000, 84000, 80000, 82000, 96, 90, "N", "", "", "02"},
            {"10007", "홍삼 스틱 30포", "0202", "02", 78000, 31000, 55000, 52000, 53000, 62, 60, "N", "", "", "02"},
            {"10008", "주방세제 리필", "0301", "04", 12000, 4000, 8000, 7500, 7800, 8, 7, "Y", "", "", "01"},
            {"10009", "천연 바디워시", "0302", "03", 18000, 6000, 12500, 12000, 12200, 13, 12, "Y", "", "", "01"},
            {"10010", "기능성 티셔츠", "0303", "01", 35000, 12000, 24000, 23000, 23500, 25, 22, "Y", "01", "02", "03"},
            {"10011", "오메가3 플러스", "0201", "04", 39000, 15000, 27000, 25500, 26000, 30, 29, "N", "", "", "02"},
            {"10012", "누리 선크림 SPF50", "0101", "01", 32000, 11000, 22000, 21000, 21500, 24, 22, "Y", "", "", "01"},
            {"10013", "욕실 세정제", "0302", "03", 9000, 3000, 6300, 6000, 6100, 6, 5, "Y", "", "", "01"},
            {"10014", "프로바이오틱스", "0201", "04", 48000, 18000, 33000, 31500, 32000, 38, 36, "N", "", "", "02"},
            {"10015", "누리 기초 3종 세트", "0101", "99", 140000, 55000, 98000, 93000, 95000, 112, 105, "Y", "", "", "01", true},
        };
        BulkInsert b(c, "SSMOT",
                     QStringLiteral("G_PCODE G_NAME G_STATUS G_CATE G_UNIT G_SETYN G_PRICE1 G_PRICE2 G_PRICE3 G_PRICE4 "
                                    "G_PRICE5 G_PV G_BV G_VATYN G_COM G_DELICHECK G_NATION G_TYPE1 G_TYPE2 G_VOLUME "
                                    "G_BRANDID G_MAKER G_ORIGIN G_CARE G_SPCODE G_SDATE G_EDATE G_REST1 G_REST2 G_EVENT "
                                    "G_MINQTY G_KEY G_IUSER G_IDATE G_EXTCODE G_JEGOCODE G_CHULGODIV G_NAME2 G_VIEW G_ACCCHECK")
                         .split(QLatin1Char(' ')));
        int key = 0;
        for (const Product &p : productList) {
            const QString com = p.cate.startsWith("01") ? "00001" : p.cate.startsWith("02") ? "00002" : "00003";
            b.add({p.code, p.name, p.code == "10013" ? "N" : "Y", p.cate, p.unit, p.set ? "Y" : "N", p.p1, p.p2, p.p3,
                   p.p4, p.p5, p.pv, p.bv, p.vat, com, p.delicheck, "01", p.type1, p.type2,
                   p.cate.startsWith("01") ? "150ML" : "", "", com == "00001" ? "누리코스메틱" : com == "00002" ? "한빛헬스" : "바른생활",
                   "대한민국", "", "NR-" + p.code, ymd(today.addYears(-2)), "", "", "", "", 1, QString::number(++key),
                   "H0001", ts(today.addYears(-2), 30000), "D" + p.code, "", p.set ? "Y" : "", p.name.left(8),
                   p.code == "10013" ? "" : "Y", p.cate.startsWith("02") ? "2" : "1"});
        }
        b.flush();
        rows("SSMOT_ST", "PS_PCODE PS_STGRP PS_CODE PS_NAME PS_SEQ",
             {{"10003", "1", "0350", "50ML", 1}, {"10003", "1", "0310", "100ML", 2},
              {"10004", "1", "01RD", "빨강", 1}, {"10004", "1", "01BK", "검정", 2}, {"10004", "1", "01WH", "흰색", 3},
              {"10010", "1", "01BL", "파랑", 1}, {"10010", "1", "01BK", "검정", 2},
              {"10010", "2", "02SS", "S", 1}, {"10010", "2", "02MM", "M", 2}, {"10010", "2", "02LL", "L", 3}});
        rows("TSET", "S_SGOOD S_SN S_GOOD S_TYPE1 S_TYPE2 S_QTY S_PRICE1 S_PRICE2 S_PRICE3 S_PRICE4 S_PRICE5 S_PV S_BV",
             {{"10015", 0, "10001", "", "", 1, 38000, 15000, 26000, 24000, 25000, 30, 28},
              {"10015", 1, "10002", "", "", 1, 52000, 20000, 36000, 33000, 34000, 42, 40},
              {"10015", 2, "10012", "", "", 1, 32000, 11000, 22000, 21000, 21500, 24, 22}});
        rows("SSMOT_PRICE", "P_CODE P_CENTER P_DATE1 P_DATE2 P_PRICE1 P_PRICE2 P_PRICE3 P_PRICE4 P_PRICE5 "
                            "P_PRICE1X P_PRICE2X P_PRICE3X P_PRICE4X P_PRICE5X",
             {{"10001", "0002", ymd(today.addMonths(-3)), ymd(today.addMonths(-3)), 38000, 15000, 25000, 23000, 24000,
               38000, 15000, 26000, 24000, 25000},
              {"10006", "0002", ymd(today.addMonths(-1)), ymd(today.addMonths(-1)), 120000, 50000, 82000, 78000, 80000,
               120000, 50000, 84000, 80000, 82000},
              {"10005", "0003", ymd(today.addMonths(-2)), ymd(today.addMonths(-2)), 45000, 17000, 30000, 28000, 29000,
               45000, 17000, 31000, 29000, 30000}});
        rows("SSMOT_ETC", "G_PCODE G_TYPE", {{"10006", "01"}, {"10007", "01"}});
    }

    void settlementPeriods()
    {
        QList<QVariantList> data;
        const QDate thisMonth(today.year(), today.month(), 1);
        for (int m = 6; m >= 1; --m) {
            const QDate first = thisMonth.addMonths(-m);
            const QDate last = first.addMonths(1).addDays(-1);
            const bool closed = m >= 2;
            const QString key = ymd(first);
            if (closed)
                closedMonths << key;
            else
                openMonth = key;
            data << QVariantList{key, "M", closed ? "0" : "1", ymd(first), ymd(last), ymd(last.addDays(10))};
        }
        closedMonths.removeDuplicates();
        rows("SU_STATUS", "SU_WEEK SU_ISWEEK SU_STATUS su_day1 su_day2 SU_JDATE1", data);
    }

    QString periodOf(const QDate &d) const
    {
        const QString key = ymd(QDate(d.year(), d.month(), 1));
        return closedMonths.contains(key) || key == openMonth ? key : QString();
    }

    SaleLine line(const Product &p, int qty)
    {
        SaleLine l{p.code, p.name, "", "", p.vat, p.delicheck, qty, p.p1, p.pv, p.bv, p.p1, p.p2, p.p3, p.p4};
        if (p.code == "10003")
            l.type1 = chance(50) ? "0350" : "0310";
        if (p.code == "10004")
            l.type1 = chance(50) ? "01RD" : "01BK";
        if (p.code == "10010") {
            l.type1 = chance(50) ? "01BL" : "01BK";
            l.type2 = chance(50) ? "02MM" : "02LL";
        }
        return l;
    }

    QString nextNo(const QString &kind, const QDate &d, const QString &prefix = {})
    {
        const int n = ++counter[kind + yymmdd(d)];
        return prefix + yymmdd(d) + pad(n, 4);
    }

    struct ReleasableLine
    {
        QString onosn, ono, center, dno, dname, accno, accname, gcode, gname, type1, type2, vat;
        int qty;
        double price, pv, bv, p1, p2, p3, p4;
        QDate date;
    };

    void sales()
    {
        BulkInsert h(c, "SSOMT",
                     QStringLiteral("O_ONO O_DNO O_DNAME O_ACCNO O_ACCNAME O_CENCODE O_CENNAME O_DATE O_JUNGDATE "
                                    "O_AMOUNT O_VAT O_PRICE O_DELIAMT O_PV O_BV O_CASH O_BAMOUNT O_CAMOUNT O_REST "
                                    "O_PAYTYPE O_RDATE O_RNAME O_RTEL O_RHP O_RPOST O_RADDR1 O_RADDR2 O_REM O_OFF "
                                    "O_SELLGUBUN O_ACCCHECK O_PAYGUBUN O_USE O_OKUSER O_OKID O_OUTSTATUS O_PAYED "
                                    "O_PRNYN O_IUSER O_IDATE").split(QLatin1Char(' ')));
        BulkInsert d(c, "SSODT",
                     QStringLiteral("D_ONO D_SERIALNO D_ONOSN D_GCODE D_GNAME D_TYPE1 D_TYPE2 D_VATYN D_QTY D_PRICE "
                                    "D_AMOUNT D_PV D_BV D_PRICE1 D_PRICE2 D_PRICE3 D_PRICE4 D_DELICHECK D_GQTY D_OQTY "
                                    "D_CQTY D_DQTY D_BQTY D_OUTDATE D_CDATE D_OUTSTATUS").split(QLatin1Char(' ')));
        BulkInsert a(c, "SSODTADDR",
                     QStringLiteral("SD_ONO SD_NO SD_RDATE SD_RNAME SD_RTEL SD_RHP SD_RPOST SD_RADDR1 SD_RADDR2 SD_EQUAL")
                         .split(QLatin1Char(' ')));
        BulkInsert p(c, "SSOCT",
                     QStringLiteral("C_ONO C_SEQ C_DEL C_TYPE C_GUBUN C_DNO C_DNAME C_ACCNO C_ACCNAME C_CENTER C_DATE "
                                    "C_AMOUNT C_BANKCD C_BSENDER C_CARDCD C_CMONTH C_CARDNO C_COKNO C_COKDATE C_REM")
                         .split(QLatin1Char(' ')));
        QList<Product> sellable;
        for (const Product &pr : productList)
            if (pr.code != "10013")
                sellable << pr;
        for (int i = 0; i < 520; ++i) {
            const int age = rand(0, 175);
            const QDate date = today.addDays(-age);
            const Member &m = memberList.at(rand(0, int(memberList.size()) - 1));
            if (m.center == "0005" && age < 60)
                continue; // the closed center stopped selling
            QString cename;
            for (const Center &ct : kCenters)
                if (ct.code == m.center)
                    cename = ct.name;
            QString accno = "50000";
            if (chance(60) && customersByMember.contains(m.no))
                accno = pick(customersByMember.value(m.no));
            const QString accname = customerName.value(accno);
            const QString ono = nextNo("SA", date);
            const int nLines = rand(1, 4);
            QList<SaleLine> lines;
            for (int k = 0; k < nLines; ++k)
                lines << line(pick(sellable), chance(3) ? -1 : rand(1, 3));
            double amount = 0, taxable = 0, pv = 0, bv = 0;
            for (const SaleLine &l : lines) {
                amount += l.price * l.qty;
                if (l.vat == "Y")
                    taxable += l.price * l.qty;
                pv += l.pv * l.qty;
                bv += l.bv * l.qty;
            }
            const double vat = std::trunc(taxable / 11);
            const double deli = chance(30) ? 3000 : 0;
            const bool approved = age > 5 && chance(90);
            // Payments: mostly paid in full, some partly, a few with a cancelled payment.
            double cash = 0, bank = 0, card = 0;
            int seq = 0;
            const double due = amount + deli;
            double toPay = chance(85) ? due : std::trunc(due / 2);
            if (toPay > 0) {
                const int kind = rand(1, 3);
                const double first = chance(30) ? std::trunc(toPay / 2) : toPay;
                auto pay = [&](int k, double amt, bool cancelled) {
                    const QString type = QString::number(k);
                    p.add({ono, ++seq, cancelled ? "Y" : "", type, "01", m.no, m.name, accno, accname, m.center,
                           ymd(date), amt, k == 2 ? "04" : "", k == 2 ? m.name : "", k == 3 ? "0" + QString::number(rand(1, 8)) : "",
                           k == 3 ? "00" : "", k == 3 ? QStringLiteral("9410-****-****-%1").arg(rand(1000, 9999)) : "",
                           k == 3 ? QString::number(rand(10000000, 99999999)) : "", k == 3 ? ymd(date) : "", ""});
                    if (!cancelled)
                        (k == 1 ? cash : k == 2 ? bank : card) += amt;
                };
                if (chance(5))
                    pay(kind, first, true);
                pay(kind, first, false);
                if (first < toPay)
                    pay(kind % 3 + 1, toPay - first, false);
            }
            const double paid = cash + bank + card;
            const QString paytype = QString(cash > 0 ? "1" : "0") + (bank > 0 ? "1" : "0") + (card > 0 ? "1" : "0");
            const QDate monthStart(date.year(), date.month(), 1);
            const QString payed = approved && closedMonths.contains(ymd(monthStart)) ? ymd(monthStart) : QString();
            const QString accCheck = deli > 0 ? "2" : "1";
            h.add({ono, m.no, m.name, accno, accname, m.center, cename, ymd(date), ymd(date), amount, vat, amount - vat,
                   deli, pv, bv, cash, bank, card, due - paid, paytype, ymd(date.addDays(2)), accname == "소비자" ? m.name : accname,
                   "", mobile(), "135-080", "서울특별시 강남구 역삼동", QString::number(rand(1, 900)) + "번지", "", "0",
                   chance(15) ? "1" : "2", accCheck, "1", approved ? "1" : "0", approved ? "10001" : "",
                   approved ? QString::number(rand(100000, 999999)) : "", paid >= due ? "1" : "0", payed,
                   approved && chance(40) ? "Y" : "", m.no.left(8), ts(date, rand(32400, 64800))});
            int sn = 0;
            for (const SaleLine &l : lines) {
                ++sn;
                const QString onosn = ono + pad(sn, 2);
                // Older approved sales were handed over: the server booked the release on the line.
                const bool released = approved && age > 14 && l.qty > 0 && chance(85);
                d.add({ono, sn, onosn, l.gcode, l.gname, l.type1, l.type2, l.vat, l.qty, l.price, l.price * l.qty, l.pv,
                       l.bv, l.p1, l.p2, l.p3, l.p4, l.delicheck, 0, released ? l.qty : 0, 0, 0, 0,
                       released ? ymd(date.addDays(1)) : "", "", released ? "1" : ""});
                if (released)
                    releasedLines << ReleasableLine{onosn, ono, m.center, m.no, m.name, accno, accname, l.gcode, l.gname,
                                                    l.type1, l.type2, l.vat, l.qty, l.price, l.pv, l.bv,
                                                    l.p1, l.p2, l.p3, l.p4, date.addDays(1)};
                if (sn == 2 && chance(25))
                    a.add({ono, onosn, ymd(date.addDays(3)), personName(), "", mobile(), "612-020",
                           "부산광역시 해운대구 우동", QString::number(rand(1, 900)) + "번지", ""});
            }
        }
        h.flush();
        d.flush();
        a.flush();
        p.flush();
    }
    QList<ReleasableLine> releasedLines;

    struct OrderLine
    {
        QString onosn, gcode, type1, type2;
        int qty;
    };

    void orders()
    {
        BulkInsert h(c, "ORDER_M",
                     QStringLiteral("O_ONO O_DNO O_DNAME O_ACCNO O_ACCNAME O_CENCODE O_CENNAME O_DATE O_JUNGDATE O_PRICE "
                                    "O_VAT O_AMOUNT O_DELIAMT O_PV O_BV O_REST O_CASH O_BAMOUNT O_CAMOUNT O_PAYTYPE "
                                    "O_RDATE O_RNAME O_RTEL O_RHP O_RPOST O_RADDR1 O_RADDR2 O_REM O_OFF O_SELLGUBUN "
                                    "O_ACCCHECK O_PAYGUBUN O_USE O_USEDATE O_OKUSER O_OKID O_OUTSTATUS O_PAYED "
                                    "O_IUSER O_IDATE").split(QLatin1Char(' ')));
        const QStringList lineCols = QStringLiteral(
            "D_ONO D_SERIALNO D_ONOSN D_GCODE D_GNAME D_VATYN D_QTY D_PV D_BV D_PRICE D_AMOUNT D_PRICE1 D_PRICE2 "
            "D_PRICE3 D_PRICE4 D_PRICE5 D_CDATE D_OUTDATE D_GQTY D_CQTY D_DQTY D_BQTY D_OQTY D_OUTSTATUS "
            "D_DELICHECK D_TYPE1 D_TYPE2").split(QLatin1Char(' '));
        BulkInsert d(c, "ORDER_D", lineCols);
        BulkInsert d2(c, "ORDER_D2",
                      QStringLiteral("D_ONO D_SERIALNO D_GCODE D_GNAME D_QTY D_PRICE D_AMOUNT D_PV D_BV D_TYPE1 D_TYPE2")
                          .split(QLatin1Char(' ')));
        BulkInsert pay(c, "ORDER_PAY",
                       QStringLiteral("C_ONO C_SEQ C_TYPE C_DEL C_GUBUN C_ACCNO C_ACCNAME C_DATE C_AMOUNT C_BANKCD "
                                      "C_BSENDER C_CARDCD C_CARDNO C_CMONTH C_COKNO C_COKDATE C_REM").split(QLatin1Char(' ')));
        BulkInsert rh(c, "TORDERH",
                      QStringLiteral("E_ONO E_DATE E_REQDATE E_GUBUN E_OUT_YN E_RE_YN E_STOCK E_CENTER IN_USER IN_DATE")
                          .split(QLatin1Char(' ')));
        BulkInsert rd(c, "TORDERD",
                      QStringLiteral("E_ONO E_SERIALNO E_ONOSN E_CHAR E_GCODE E_TYPE1 E_TYPE2 E_GNAME E_GRADE E_VATYN "
                                     "E_QTY E_PV E_BV E_PRICE E_AMOUNT E_PRICE1 E_PRICE2 E_PRICE3 E_PRICE4 E_PRICE5 "
                                     "E_PAYGUBUN E_OUTDATE E_BAN D_ONOSN E_OFF E_SELLGUBUN").split(QLatin1Char(' ')));
        BulkInsert st(c, "TSTOCK",
                      QStringLiteral("S_ONO S_SERIALNO S_ONOSN S_DATE S_STOCK S_CENTER S_GCODE S_TYPE1 S_TYPE2 S_GRADE "
                                     "S_QTY S_IQTY").split(QLatin1Char(' ')));
        BulkInsert jp(c, "TJIPGO",
                      QStringLiteral("J_ONO J_SERIALNO J_ONOSN J_DATE J_CENTER J_GCODE J_TYPE1 J_TYPE2 J_GRADE J_QTY "
                                     "J_RMK S_ONOSN IN_USER IN_DATE").split(QLatin1Char(' ')));
        BulkInsert box(c, "DELIVERY_NO", {"T_ONOSN", "T_BOXSU", "T_CODE", "T_DELINO"});

        QList<Product> orderable;
        for (const Product &pr : productList)
            if (!pr.set && pr.code != "10013")
                orderable << pr;
        int releaseNo = 0, receiptNo = 0;
        for (const Center &ct : kCenters) {
            for (int i = 0; i < 14; ++i) {
                const int age = rand(0, 170);
                if (ct.closed && age < 60)
                    continue;
                const QDate date = today.addDays(-age);
                const QString ono = nextNo("OR", date);
                const QString tier = ct.code == "0004" ? "4" : "3";
                const int nLines = rand(2, 5);
                double amount = 0, taxable = 0, pv = 0, bv = 0;
                QList<OrderLine> lines;
                for (int k = 1; k <= nLines; ++k) {
                    const Product &pr = orderable.at((i + k * 3) % orderable.size());
                    const SaleLine sl = line(pr, rand(2, 12));
                    const double price = tier == "4" ? pr.p4 : pr.p3;
                    const QString onosn = ono + pad(k, 2);
                    const bool shipped = age > 5;
                    d.add({ono, k, onosn, pr.code, pr.name, pr.vat, sl.qty, pr.pv, pr.bv, price, price * sl.qty, pr.p1,
                           pr.p2, pr.p3, pr.p4, pr.p5, "", shipped ? ymd(date.addDays(2)) : "", 0, 0, 0, 0,
                           shipped ? sl.qty : 0, shipped ? "1" : "", pr.delicheck, sl.type1, sl.type2});
                    d2.add({ono, k, pr.code, pr.name, sl.qty, price, price * sl.qty, pr.pv, pr.bv, sl.type1, sl.type2});
                    amount += price * sl.qty;
                    if (pr.vat == "Y")
                        taxable += price * sl.qty;
                    pv += pr.pv * sl.qty;
                    bv += pr.bv * sl.qty;
                    lines << OrderLine{onosn, pr.code, sl.type1, sl.type2, sl.qty};
                }
                const double vat = std::trunc(taxable / 11);
                const double deli = chance(40) ? 5000 : 0;
                const bool approved = age > 3;
                const bool paidUp = approved && chance(85);
                const double bankAmt = paidUp ? amount + deli : 0;
                if (paidUp)
                    pay.add({ono, 1, "2", "", "01", ct.head, memberName.value(ct.head), ymd(date), bankAmt, "04",
                             memberName.value(ct.head), "", "", "", "", "", ""});
                const QDate monthStart(date.year(), date.month(), 1);
                h.add({ono, ct.code, ct.name, "", "", ct.code, ct.name, ymd(date), ymd(date), amount - vat, vat, amount,
                       deli, pv, bv, amount + deli - bankAmt, 0, bankAmt, 0, paidUp ? "010" : "000", ymd(date.addDays(3)),
                       memberName.value(ct.head), "", mobile(), "135-080", ct.city + " 중심로", "센터 창고", "",
                       "0", i == 0 ? "1" : "2", "2", tier, approved ? "1" : "0", approved ? ymd(date.addDays(1)) : "",
                       approved ? "H0001" : "", approved ? QString::number(rand(100000, 999999)) : "", paidUp ? "1" : "0",
                       approved && closedMonths.contains(ymd(monthStart)) ? ymd(monthStart) : "", ct.head,
                       ts(date, rand(32400, 64800))});
                if (age <= 5)
                    continue;
                // Head office shipped the order; older shipments were received.
                const QDate shipDate = date.addDays(2);
                const QString eono = "H" + yymmdd(shipDate) + pad(++releaseNo, 4);
                rh.add({eono, ymd(shipDate), ymd(shipDate), "02", "Y", "", "1000", ct.code, "H0001", ts(shipDate, 36000)});
                int sn = 0;
                for (const OrderLine &ol : lines) {
                    ++sn;
                    const Product *pr = nullptr;
                    for (const Product &x : productList)
                        if (x.code == ol.gcode)
                            pr = &x;
                    const QString eonosn = eono + pad(sn, 3);
                    const double price = tier == "4" ? pr->p4 : pr->p3;
                    rd.add({eono, sn, eonosn, "1", ol.gcode, ol.type1, ol.type2, pr->name, "", pr->vat, ol.qty, pr->pv,
                            pr->bv, price, price * ol.qty, pr->p1, pr->p2, pr->p3, pr->p4, pr->p5, tier, ymd(shipDate), 0,
                            ol.onosn, "0", "2"});
                    const bool received = age > 12 || (age > 8 && sn == 1);
                    st.add({eono, sn, eonosn, ymd(shipDate), "1000", ct.code, ol.gcode, ol.type1, ol.type2, "", ol.qty,
                            received ? ol.qty : 0});
                    if (received) {
                        const QString jono = "R" + yymmdd(shipDate.addDays(2)) + pad(++receiptNo, 4);
                        jp.add({jono, 1, jono + "001", ymd(shipDate.addDays(2)), ct.code, ol.gcode, ol.type1, ol.type2, "",
                                ol.qty, "", eonosn, ct.head, ts(shipDate.addDays(2), 40000)});
                        stock[ct.code][ol.gcode + "|" + ol.type1 + "|" + ol.type2] += ol.qty;
                    }
                    if (sn <= 2)
                        box.add({eonosn, 1, sn == 1 ? "0001" : "0002", QString::number(6000000000LL + releaseNo * 10 + sn)});
                }
            }
        }
        for (BulkInsert *b : {&h, &d, &d2, &pay, &rh, &rd, &st, &jp, &box})
            b->flush();
    }

    void stockDocuments()
    {
        // Member releases of the sales lines the server marked as released.
        BulkInsert eh(c, "TCHULGOH",
                      QStringLiteral("E_ONO E_DATE E_REQDATE E_GUBUN E_OUT_YN E_RE_YN E_STOCK E_CENTER E_DNO E_DNAME "
                                     "E_ACCNO E_ACCNAME E_RNAME E_RTEL E_RHP E_RPOST E_RADDR1 E_RADDR2 E_RMK E_ACCCHECK "
                                     "E_DELICHECK E_REASON E_FREE E_TSEL E_TBAMT E_BOX E_SENDCUST E_SENDNO E_TQTY E_TAMT "
                                     "E_TVAT E_TPV E_TBV E_GYN E_DELIVERY IN_USER IN_DATE").split(QLatin1Char(' ')));
        BulkInsert ed(c, "TCHULGOD",
                      QStringLiteral("E_ONO E_SERIALNO E_ONOSN E_CHAR E_GCODE E_TYPE1 E_TYPE2 E_GNAME E_GRADE E_VATYN "
                                     "E_QTY E_PV E_BV E_PRICE E_AMOUNT E_PRICE1 E_PRICE2 E_PRICE3 E_PRICE4 E_PRICE5 "
                                     "E_PAYGUBUN E_SET E_OUTDATE E_BAN D_ONOSN T_ONOSN F_ONOSN E_OFF E_SELLGUBUN")
                          .split(QLatin1Char(' ')));
        QMap<QString, QList<ReleasableLine>> bySale;
        for (const ReleasableLine &l : releasedLines)
            bySale[l.ono] << l;
        int n = 0;
        QList<QPair<QString, ReleasableLine>> returnable;
        for (auto it = bySale.cbegin(); it != bySale.cend(); ++it) {
            const ReleasableLine &f = it.value().first();
            const QString eono = "C" + yymmdd(f.date) + pad(++n, 4);
            int tqty = 0;
            double tamt = 0, tvat = 0, tpv = 0, tbv = 0;
            for (const ReleasableLine &l : it.value()) {
                tqty += l.qty;
                tamt += l.price * l.qty;
                tvat += l.vat == "Y" ? std::trunc(l.price * l.qty / 11) : 0;
                tpv += l.pv * l.qty;
                tbv += l.bv * l.qty;
            }
            eh.add({eono, ymd(f.date), ymd(f.date), "01", "Y", "", f.center, f.center, f.dno, f.dname, f.accno, f.accname,
                    f.accname == "소비자" ? f.dname : f.accname, "", mobile(), "135-080", "서울특별시 강남구 역삼동", "",
                    "", "1", "01", "01", "", "", 0, 0, "", "", tqty, tamt, tvat, tpv, tbv, chance(50) ? "Y" : "",
                    chance(70) ? "Y" : "", f.dno, ts(f.date, 45000)});
            int sn = 0;
            for (const ReleasableLine &l : it.value()) {
                const QString eonosn = eono + pad(++sn, 3);
                ed.add({eono, sn, eonosn, "1", l.gcode, l.type1, l.type2, l.gname, "", l.vat, l.qty, l.pv, l.bv, l.price,
                        l.price * l.qty, l.p1, l.p2, l.p3, l.p4, 0, "1", "", ymd(l.date), 0, l.onosn, "", "", "0", "2"});
                stock[l.center][l.gcode + "|" + l.type1 + "|" + l.type2] -= l.qty;
                if (returnable.size() < 4 && l.qty >= 2)
                    returnable << qMakePair(eonosn, l);
            }
        }
        eh.flush();
        ed.flush();

        // A few returns of released lines (the server raised E_BAN on the release line).
        BulkInsert fh(c, "TBANPUMH",
                      QStringLiteral("F_ONO F_DATE F_REQDATE F_GUBUN F_IN_YN F_RE_YN F_STOCK F_CENTER F_DNO F_DNAME "
                                     "F_ACCNO F_ACCNAME F_RNAME F_RHP F_ACCCHECK F_DELICHECK F_REASON F_TQTY F_TAMT "
                                     "F_TPV F_TBV IN_USER IN_DATE").split(QLatin1Char(' ')));
        BulkInsert fd(c, "TBANPUMD",
                      QStringLiteral("F_ONO F_SERIALNO F_ONOSN F_CHAR F_GCODE F_TYPE1 F_TYPE2 F_GNAME F_GRADE F_VATYN "
                                     "F_SQTY F_CQTY F_QTY F_PV F_BV F_PRICE F_AMOUNT F_PRICE1 F_PRICE2 F_PRICE3 F_PRICE4 "
                                     "F_GONGAMT F_PAYGUBUN F_GABAN F_BAN D_ONOSN E_ONOSN F_OFF F_SELLGUBUN")
                          .split(QLatin1Char(' ')));
        int r = 0;
        for (const auto &[eonosn, l] : returnable) {
            const QDate date = l.date.addDays(7);
            const QString fono = "B" + yymmdd(date) + pad(++r, 4);
            const QString kind = r % 3 == 0 ? "07" : r % 2 ? "06" : "05";
            fh.add({fono, ymd(date), ymd(date), kind, "Y", "", l.center, l.center, l.dno, l.dname, l.accno, l.accname,
                    l.dname, mobile(), "1", "01", "01", 1, l.price, l.pv, l.bv, l.dno, ts(date, 50000)});
            fd.add({fono, 1, fono + "001", "1", l.gcode, l.type1, l.type2, l.gname, kind == "07" ? "B" : "", l.vat, 1,
                    l.qty, 1, l.pv, l.bv, l.price, l.price, l.p1, l.p2, l.p3, l.p4, 0, "1", 0, 0, l.onosn, eonosn, "0", "2"});
            exec("UPDATE TCHULGOD SET E_BAN = 1 WHERE E_ONOSN = :K", {{":K", eonosn}});
            exec("UPDATE SSODT SET D_BQTY = 1 WHERE D_ONOSN = :K", {{":K", l.onosn}});
            stock[l.center][l.gcode + "|" + l.type1 + "|" + l.type2] += 1;
        }
        fh.flush();
        fd.flush();

        // Stock adjustments (numbered through the running numbers, kind "JJ").
        BulkInsert md(c, "TMODIFY",
                      QStringLiteral("M_ONO M_SERIALNO M_ONOSN M_DATE M_GUBUN M_VIRTUAL M_REASON M_CENTER M_GCODE "
                                     "M_TYPE1 M_TYPE2 M_GRADE M_QTY M_PRICE M_AMOUNT M_PRICE1 M_PRICE2 M_PRICE3 M_PRICE4 "
                                     "M_PRICE5 M_VATYN M_DELICHECK M_RMK IN_WHERE IN_USER IN_DATE").split(QLatin1Char(' ')));
        for (int i = 0; i < 4; ++i) {
            const Center &ct = kCenters.at(i);
            const QDate date = today.addDays(-(10 + i * 9));
            const QString mono = nextNo("JJ", date, "J");
            for (int k = 1; k <= 2; ++k) {
                const Product &pr = productList.at((i * 2 + k) % 10);
                const int qty = k == 1 ? 5 : -2;
                md.add({mono, k, mono + pad(k, 3), ymd(date), k == 1 ? "01" : "02", "", k == 1 ? "01" : "02", ct.code,
                        pr.code, "", "", k == 2 ? "B" : "", qty, pr.p3, pr.p3 * qty, pr.p1, pr.p2, pr.p3, pr.p4, pr.p5,
                        pr.vat, pr.delicheck, k == 1 ? "재고실사 차이" : "파손", "", ct.head, ts(date, 55000)});
                stock[ct.code][pr.code + "||"] += qty;
            }
        }
        md.flush();

        BulkInsert cj(c, "TCURJEGO",
                      {"M_CENTER", "M_GCODE", "M_TYPE1", "M_TYPE2", "M_AQTY", "M_BQTY", "M_M_AQTY", "M_M_BQTY", "M_JAQTY", "M_JBQTY"});
        for (auto it = stock.cbegin(); it != stock.cend(); ++it)
            for (auto p = it.value().cbegin(); p != it.value().cend(); ++p) {
                const QStringList k = p.key().split(QLatin1Char('|'));
                // Opening stock of 100 keeps every balance positive.
                cj.add({it.key(), k.at(0), k.at(1), k.at(2), 100 + p.value(), 0, 0, 0, 0, 0});
            }
        for (const Product &pr : productList)
            cj.add({"1000", pr.code, "", "", 500, 3, 0, 0, 0, 0});
        cj.flush();
    }

    void settlement()
    {
        BulkInsert ms(c, "MY_SUDANG",
                      QStringLiteral("MS_DAY MS_ISWEEK MS_DNO MS_NAME MS_CENTER MS_JIK MS_GJIK MS_BS1 MS_BS2 MS_BS3 MS_BS4 "
                                     "MS_BS5 MS_BS6 MS_BS7 MS_BS8 MS_BS9 MS_BS0 MS_HAP MS_SODUK MS_JUMIN MS_MINUS MS_PAY "
                                     "MS_HAE1 MS_HAE2 MS_HAE3 MS_YESBANK MS_BANKCD MS_BANK MS_BCODE MS_BNAME MS_JDATE "
                                     "MS_DIDNO MS_GUBUN MS_PAYDATE MS_REM MS_WON MS_DSN").split(QLatin1Char(' ')));
        BulkInsert sum(c, "MY_SUDANG_SUM",
                       QStringLiteral("MS_WEEK MS_ISWEEK MS_IAMT MS_IPV MS_IBV MS_UAMT MS_UPV MS_UBV MS_SAMT MS_SPV MS_SBV")
                           .split(QLatin1Char(' ')));
        BulkInsert his(c, "SU_HIS",
                       QStringLiteral("SH_WEEK SH_ISWEEK SH_SN SH_SNO SH_DNO SH_GUBUN SH_AMT SH_BV SH_RATE").split(QLatin1Char(' ')));
        BulkInsert back(c, "p_dism_back",
                        QStringLiteral("P_WEEK P_DNO P_IPV P_UPV P_SPV P_GRPIPV P_GRPUPV P_GRPSPV p_mipv p_mupv p_mspv "
                                       "p_mgrpipv p_mgrpupv p_mgrpspv").split(QLatin1Char(' ')));
        BulkInsert jik(c, "p_dis_jik", {"P_WEEK", "p_isweek", "P_DNO", "p_jik", "p_jik_n", "p_type"});
        for (const QString &period : closedMonths) {
            // Sums of the settled sales of the period, by selling member.
            QSqlQuery q = c.exec(QStringLiteral(
                                     "SELECT O_DNO, O_SELLGUBUN, SUM(O_AMOUNT), SUM(O_PV), SUM(O_BV) FROM SSOMT "
                                     "WHERE O_PAYED = :P GROUP BY O_DNO, O_SELLGUBUN ORDER BY O_DNO"),
                                 {{":P", period}});
            QMap<QString, QList<double>> byMember; // ipv, upv, amt, bv
            double tot[6] = {0, 0, 0, 0, 0, 0};
            while (q.next()) {
                auto &v = byMember[q.value(0).toString()];
                if (v.isEmpty())
                    v = {0, 0, 0, 0};
                const bool isNew = q.value(1).toString() == "1";
                v[isNew ? 0 : 1] += q.value(3).toDouble();
                v[2] += q.value(2).toDouble();
                v[3] += q.value(4).toDouble();
                tot[isNew ? 0 : 3] += q.value(2).toDouble();
                tot[isNew ? 1 : 4] += q.value(3).toDouble();
                tot[isNew ? 2 : 5] += q.value(4).toDouble();
            }
            sum.add({period, "M", tot[0], tot[1], tot[2], tot[3], tot[4], tot[5], 0, 0, 0});
            int shsn = 0;
            for (auto it = byMember.cbegin(); it != byMember.cend(); ++it) {
                const QString dno = it.key();
                QString center, recommender;
                for (const Member &m : memberList)
                    if (m.no == dno) {
                        center = m.center;
                        recommender = m.recommender;
                    }
                const double pvAll = it.value().at(0) + it.value().at(1);
                const double bs1 = std::round(pvAll * 100 * 0.05), bs2 = std::round(pvAll * 100 * 0.03);
                const double bs3 = chance(20) ? 50000 : 0;
                const double hap = bs1 + bs2 + bs3;
                const double soduk = std::trunc(hap * 0.03 / 10) * 10, jumin = std::trunc(soduk * 0.1 / 10) * 10;
                const bool invoice = center == "0001" && chance(30);
                ms.add({period, "M", dno, memberName.value(dno), center, "10", invoice ? "1" : "0", bs1, bs2, bs3, 0, 0, 0,
                        0, 0, 0, 0, hap, soduk, jumin, soduk + jumin, hap - soduk - jumin, 0, 0, 0, chance(10) ? "1" : "0",
                        "04", "국민은행", QStringLiteral("%1-00-%2").arg(rand(100000, 999999)).arg(rand(100000, 999999)),
                        memberName.value(dno), QDate::fromString(period, "yyyyMMdd").addMonths(1).addDays(9).toString("yyyyMMdd"),
                        "", "2", "", "", "", 0});
                his.add({period, "M", ++shsn, dno, dno, "1001", bs1, pvAll * 100, 5.0});
                his.add({period, "M", ++shsn, dno, recommender, "2001", bs2, pvAll * 100, 3.0});
                if (bs3 > 0)
                    his.add({period, "M", ++shsn, dno, dno, "3001", bs3, 0, 0.0});
                if (chance(10))
                    his.add({period, "M", ++shsn, dno, dno, "X001", 0, 0, 0.0});
                back.add({period, dno, it.value().at(0), it.value().at(1), 0, it.value().at(0) * 3, it.value().at(1) * 3,
                          0, 0, 0, 0, 0, 0, 0});
            }
            // One promotion per period.
            if (!byMember.isEmpty())
                jik.add({period, "M", byMember.firstKey(), "10", "20", "0"});
        }
        for (BulkInsert *b : {&ms, &sum, &his, &back, &jik})
            b->flush();
    }

    void notices()
    {
        BulkInsert n(c, "BM_NOTICE", {"G_TITLE", "G_MEMO", "G_DATE1", "G_DATE2", "G_VIEWYN", "G_GUBUN"});
        n.add({"[공지] 연말 정산 일정 안내", "12월 정산은 다음 달 10일에 지급됩니다.\n센터별 정산서를 확인해 주세요.",
               ymd(today.addDays(-3)), ymd(today.addDays(20)), "Y", "0"});
        n.add({"신제품 '누리 기초 3종 세트' 출시", "세트 구성: 토너, 에센스, 선크림.\n첨부된 상품 설명서를 참고하세요.",
               ymd(today.addDays(-10)), ymd(today.addDays(30)), "Y", "0"});
        n.add({"택배사 변경 안내 (로젠택배 계약 종료)", "로젠택배는 더 이상 송장 등록에 쓰이지 않습니다.",
               ymd(today.addDays(-40)), ymd(today.addDays(-1)), "Y", "2"});
        n.add({"[본사전용] 시스템 점검", "본사 직원용 공지입니다.", ymd(today.addDays(-2)), ymd(today.addDays(5)), "Y", "1"});
        n.add({"센터 운영 매뉴얼 개정", "개정된 매뉴얼을 첨부합니다.", ymd(today), ymd(today), "N", "0"});
        n.flush();
        QSqlQuery q = c.exec("SELECT G_KEY, G_TITLE FROM BM_NOTICE ORDER BY G_KEY");
        QList<int> keys;
        while (q.next())
            keys << q.value(0).toInt();
        q.finish();
        rows("BM_NOTICE_FILE", "G_KEY G_SN G_FNAME G_FOLDER G_FDIR G_FSIZE",
             {{keys.at(1), 1, "누리기초3종세트_설명서.pdf", "notice/2026", "N0002_1.pdf", 482133},
              {keys.at(1), 2, "세트구성표.xlsx", "notice/2026", "N0002_2.xlsx", 18344},
              {keys.at(4), 1, "센터운영매뉴얼_v3.hwp", "notice/2026", "N0005_1.hwp", 1203344}});
    }

    void diaries()
    {
        BulkInsert b(c, "DT_DIARY",
                     {"DD_DNO", "DD_TYPE", "DD_DATE", "DD_ACCNO", "DD_ACCNAME", "DD_HP", "DD_TITLE", "DD_SUBJECT",
                      "DD_OKYN", "DD_OKDATE", "DD_OKLIST", "DD_IDATE"});
        const QStringList titles = {"신규 회원 상담", "제품 시연", "재구매 안내", "건강식품 교육", "정기 방문"};
        for (int i = 0; i < 30; ++i) {
            const Center &ct = kCenters.at(i % 4);
            const QDate date = today.addDays(rand(-14, 14));
            const bool customer = chance(50);
            QString acc = customer ? QString::number(50001 + rand(0, 149)) : pick(membersByCenter.value(ct.code));
            const QString accName = customer ? customerName.value(acc) : memberName.value(acc);
            const bool done = date < today && chance(70);
            b.add({ct.head, i % 5 == 0 ? "" : "0" + QString::number(rand(1, 4)), ymd(date), acc, accName, mobile(),
                   pick(titles), "방문하여 제품을 안내함.", done ? "Y" : "N", done ? ymd(date) : "",
                   done ? "재구매 의사 있음" : "", ts(date, 30000)});
        }
        b.flush();
    }

    void registry()
    {
        QList<QVariantList> data;
        for (const RegistryRow &r : registryFromMenu(menuTree()))
            data << QVariantList{r.code, r.name, r.level, r.position};
        rows("TPROGRAM_CEN", "P_CODE P_NAME P_LEVEL P_SN", data);
        rows("TAUTHOR", "R_CODE P_CODE P_RYN P_IYN P_MYN P_DYN P_PYN P_EYN",
             {{"H0001", "FRMDIST01", "Y", "Y", "Y", "Y", "Y", "Y"},
              {"H0001", "FRMSALE01", "Y", "Y", "Y", QVariant(), "Y", "Y"},
              {"H0001", "FRMDIST03", "Y", "N", "N", "N", "Y", "N"}});
    }

    void counters()
    {
        QList<QVariantList> data;
        for (auto it = counter.cbegin(); it != counter.cend(); ++it)
            data << QVariantList{it.key().left(2), it.key().mid(2), it.value()};
        rows("TJUNPYO", "V_GUBUN V_DATE V_ONO", data);
    }
};

} // namespace

void load(Connection &c, const QDate &today)
{
    inTransaction(c, [&] {
        const int members = c.scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt();
        if (members > 0)
            throw DbError(QStringLiteral("데모 자료를 넣을 수 없습니다: 회원 자료가 이미 있습니다 (%1건).").arg(members));
        Builder(c, today).run();
    });
}

} // namespace DemoData
