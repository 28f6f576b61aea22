// Large data set for benchmarks: many members, customers and sale lines.
#include "demodata.h"

#include "core/database.h"
#include "bulkinsert.h"
#include "schema/schema.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTextStream>
#include <array>
#include <random>

namespace DemoData {

namespace {

// Zero-pads a decimal number to width w: pad(7, 4) gives "0007"; a number wider than w keeps all
// its digits.
QString pad(qint64 n, int w) { return QStringLiteral("%1").arg(n, w, 10, QLatin1Char('0')); }

void progress(const QString &what, qint64 done, qint64 total, const QElapsedTimer &t)
{
    // Elapsed time is shown in seconds with one decimal, measured from the timer started at the
    // beginning of the generation.
    QTextStream(stderr) << QStringLiteral("  %1: %2 / %3 (%4 s)\n").arg(what).arg(done).arg(total).arg(t.elapsed() / 1000.0, 0, 'f', 1);
}

// A catalogue row the generators draw lines from; price holds G_PRICE1 in generateLarge and
// G_PRICE3 in generateOrders.
struct Product
{
    QString code, name, vat;
    double price, pv, bv;
};

// One step of the generation (the caller holds the transaction).
template <typename F>
void step(F &&f)
{
    f();
}

void generateInto(Connection &c, const Scale &scale, const QDate &today, const QList<Product> &products);

} // namespace

void generateLarge(Connection &c, const Scale &scale, const QDate &today)
{
    const LoadingRows loading(c);
    // Everything is checked before anything is written, and the whole set is
    // written in one transaction: a failure leaves the database as it was.
    const QStringList problems = Schema::check(c);
    if (!problems.isEmpty())
        throw DbError(QStringLiteral("데이터베이스가 준비되지 않았습니다 (init 먼저): ") + problems.first());
    QList<Product> products;
    {
        // Only non-set products (G_SETYN = 'N') are loaded, ordered by code; sale lines and stock
        // documents pick uniformly among them.
        QSqlQuery q = c.exec(QStringLiteral("SELECT G_PCODE, G_NAME, G_VATYN, G_PRICE1, G_PV, G_BV FROM SSMOT WHERE G_SETYN = 'N' ORDER BY G_PCODE"));
        while (q.next())
            products << Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                          q.value(4).toDouble(), q.value(5).toDouble()};
    }
    // An empty catalogue is refused here, because every line picks products.at(rand(0, size - 1)).
    if (products.isEmpty())
        throw DbError(QStringLiteral("상품 자료가 없습니다: 데모 자료를 먼저 넣으세요."));
    // All of the generation, settlement included, runs in this one transaction; the statistics are
    // refreshed only after it commits.
    inTransaction(c, [&] { generateInto(c, scale, today, products); });
    Schema::analyze(c);
}

namespace {

void generateInto(Connection &c, const Scale &scale, const QDate &today, const QList<Product> &products)
{
    // A fixed seed makes the same random sequence on every run, so equal scale, today and starting
    // data give equal rows.
    std::mt19937 rng(4242);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const QStringList sur = {QStringLiteral("김"), QStringLiteral("이"), QStringLiteral("박"), QStringLiteral("최"), QStringLiteral("정"), QStringLiteral("강"), QStringLiteral("조"), QStringLiteral("윤"), QStringLiteral("장"), QStringLiteral("임")};
    static const QStringList giv = {QStringLiteral("민"), QStringLiteral("서"), QStringLiteral("준"), QStringLiteral("지"), QStringLiteral("현"), QStringLiteral("우"), QStringLiteral("예"), QStringLiteral("도"), QStringLiteral("하"), QStringLiteral("윤"), QStringLiteral("수"), QStringLiteral("연")};
    // Names are one surname and two given syllables drawn independently from the lists above.
    auto name = [&] { return sur.at(rand(0, 9)) + giv.at(rand(0, 11)) + giv.at(rand(0, 11)); };
    static const QStringList centers = {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"), QStringLiteral("0004")};
    static const QStringList cenames = {QStringLiteral("강남센터"), QStringLiteral("부산센터"), QStringLiteral("대구센터"), QStringLiteral("광주센터")};
    QElapsedTimer t;
    t.start();

    // Members continue after the highest numeric member number.
    const qint64 firstMember = c.scalar(QStringLiteral("SELECT MAX(CAST(D_NO AS INTEGER)) FROM DISTRIBU WHERE ")
                                        + c.dialect().isNumeric(QStringLiteral("D_NO")) + QStringLiteral(" AND D_NO < '50000'"))
                                   .toLongLong() + 1;
    // Beyond the five-digit space the numbers simply grow longer (benchmark data only).
    const int chunk = 20000;
    // The column order here must match the order of the values in each b.add below.
    const QStringList mcols = QStringLiteral("D_NO D_GUBUN D_NAME_H D_IDNO S_NO S_NAME_H P_NO P_NAME_H D_CENTER D_CENAME "
                                             "D_JICCODE D_JICNAME D_DATE D_MALE D_HP D_ADDR1 D_CONTRY D_OFF D_USEYN D_DELETE "
                                             "D_IUSER D_IDATE").split(QLatin1Char(' '));
    // Members are written in chunks of 20000, each flushed before progress is reported; done
    // advances to the end of the chunk.
    for (int done = 0; done < scale.members;) {
        step([&] {
            BulkInsert b(c, QStringLiteral("DISTRIBU"), mcols);
            const int end = qMin(scale.members, done + chunk);
            for (int i = done; i < end; ++i) {
                const qint64 no = firstMember + i;
                // The first generated member is recommended by 10001; each later one by a random
                // member among the up to 5000 generated just before it, so a recommender is always
                // earlier and the tree has no cycles. For i = 10 the choice is firstMember + 0 to
                // 9.
                const qint64 rec = i == 0 ? 10001 : firstMember + rand(qMax(0, i - 5000), i - 1);
                // The center comes from the member number modulo 4, the same rule the sales use,
                // so a member's sales go to the member's own center.
                const int ci = int(no % 4);
                const QDate joined = today.addDays(-rand(1, 1500));
                // S_NO and P_NO both hold the recommender, with their name columns left empty; the
                // identity number is a six-digit and a seven-digit random part joined by a dash.
                b.add({QString::number(no), QStringLiteral("2"), name(), QStringLiteral("%1-%2").arg(pad(rand(500101, 991231), 6)).arg(pad(rand(1000000, 2999999), 7)),
                       QString::number(rec), QStringLiteral(""), QString::number(rec), QStringLiteral(""), centers.at(ci), cenames.at(ci), QStringLiteral("10"),
                       QStringLiteral("일반회원"), joined.toString(QStringLiteral("yyyyMMdd")), rand(1, 2) == 1 ? QStringLiteral("1") : QStringLiteral("2"),
                       QStringLiteral("010-%1-%2").arg(rand(2000, 9999)).arg(rand(1000, 9999)), QStringLiteral("서울특별시"), QStringLiteral("01"), QStringLiteral("1"),
                       QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("H0001"), joined.toString(QStringLiteral("yyyy-MM-dd 10:00:00"))});
            }
            b.flush();
            done = end;
        });
        progress(QStringLiteral("members"), done, scale.members, t);
    }

    // Customer numbers start at 50001 or after the largest numeric ACCOUNT number, whichever is
    // larger.
    const qint64 firstCustomer = qMax<qint64>(50001, c.scalar(QStringLiteral("SELECT MAX(CAST(D_NO AS INTEGER)) FROM ACCOUNT WHERE ")
                                                             + c.dialect().isNumeric(QStringLiteral("D_NO"))).toLongLong() + 1);
    const QStringList ccols = QStringLiteral("D_NO D_GUBUN D_NAME_H P_NO D_CENTER D_CENAME D_DATE D_MALE D_HP D_IUSER D_IDATE")
                                  .split(QLatin1Char(' '));
    for (int done = 0; done < scale.customers;) {
        step([&] {
            BulkInsert b(c, QStringLiteral("ACCOUNT"), ccols);
            const int end = qMin(scale.customers, done + chunk);
            for (int i = done; i < end; ++i) {
                // A customer's center follows the customer's index, not the center of its P_NO
                // member, who is drawn at random among the generated members.
                const int ci = i % 4;
                const QDate joined = today.addDays(-rand(1, 1500));
                b.add({QString::number(firstCustomer + i), QStringLiteral("1"), name(), QString::number(firstMember + rand(0, scale.members - 1)),
                       centers.at(ci), cenames.at(ci), joined.toString(QStringLiteral("yyyyMMdd")), QStringLiteral("2"),
                       QStringLiteral("010-%1-%2").arg(rand(2000, 9999)).arg(rand(1000, 9999)), QStringLiteral("H0001"),
                       joined.toString(QStringLiteral("yyyy-MM-dd 11:00:00"))});
            }
            b.flush();
            done = end;
        });
        progress(QStringLiteral("customers"), done, scale.customers, t);
    }

    // Sales: four lines each on average, spread over two years.
    QMap<QString, int> counters;
    {
        // The last sale number already used per day; new sale numbers continue after these, and
        // all counters are written back to TJUNPYO at the end.
        QSqlQuery q = c.exec(QStringLiteral("SELECT V_DATE, V_ONO FROM TJUNPYO WHERE V_GUBUN = 'SA'"));
        while (q.next())
            counters[q.value(0).toString()] = q.value(1).toInt();
    }
    const QStringList hcols = QStringLiteral("O_ONO O_DNO O_DNAME O_ACCNO O_ACCNAME O_CENCODE O_CENNAME O_DATE O_JUNGDATE "
                                             "O_AMOUNT O_VAT O_PRICE O_DELIAMT O_PV O_BV O_CASH O_BAMOUNT O_CAMOUNT O_REST "
                                             "O_PAYTYPE O_OFF O_SELLGUBUN O_ACCCHECK O_PAYGUBUN O_USE O_OUTSTATUS O_IUSER O_IDATE")
                                  .split(QLatin1Char(' '));
    const QStringList dcols = QStringLiteral("D_ONO D_SERIALNO D_ONOSN D_GCODE D_GNAME D_TYPE1 D_TYPE2 D_VATYN D_QTY D_PRICE "
                                             "D_AMOUNT D_PV D_BV D_PRICE1 D_GQTY D_OQTY D_CQTY D_DQTY D_BQTY")
                                  .split(QLatin1Char(' '));
    // Most sales were released from their center (a release document per
    // sale, numbered from 5001 of its day past the demo's), a few released
    // lines came back; the stock moved with them.
    const QStringList ehcols = QStringLiteral("E_ONO E_DATE E_REQDATE E_GUBUN E_OUT_YN E_RE_YN E_STOCK E_CENTER E_DNO E_DNAME E_ACCNO "
                                              "E_ACCNAME E_RNAME E_ACCCHECK E_DELICHECK E_TQTY E_TAMT E_TVAT E_TPV E_TBV IN_USER IN_DATE")
                                   .split(QLatin1Char(' '));
    const QStringList edcols = QStringLiteral("E_ONO E_SERIALNO E_ONOSN E_CHAR E_GCODE E_TYPE1 E_TYPE2 E_GNAME E_GRADE E_VATYN E_QTY "
                                              "E_PV E_BV E_PRICE E_AMOUNT E_PRICE1 E_PAYGUBUN E_OUTDATE E_BAN D_ONOSN E_OFF E_SELLGUBUN")
                                   .split(QLatin1Char(' '));
    const QStringList fhcols = QStringLiteral("F_ONO F_DATE F_REQDATE F_GUBUN F_IN_YN F_RE_YN F_STOCK F_CENTER F_DNO F_DNAME F_ACCNO "
                                              "F_ACCNAME F_ACCCHECK F_TQTY F_TAMT F_TPV F_TBV IN_USER IN_DATE")
                                   .split(QLatin1Char(' '));
    const QStringList fdcols = QStringLiteral("F_ONO F_SERIALNO F_ONOSN F_CHAR F_GCODE F_TYPE1 F_TYPE2 F_GNAME F_GRADE F_VATYN F_SQTY "
                                              "F_CQTY F_QTY F_PV F_BV F_PRICE F_AMOUNT F_PAYGUBUN F_GABAN F_BAN D_ONOSN E_ONOSN F_OFF F_SELLGUBUN")
                                   .split(QLatin1Char(' '));
    QMap<QString, int> documents;                  // kind + YYMMDD -> last number of the day
    QMap<QString, std::array<qint64, 4>> moved;    // center|product -> good, defective, good and defective in transit
    // Hands out document numbers per kind and yyMMdd day, starting at 5001: the first "CH" number
    // of a day is "C" + day + "5001", the next "5002". The counters live only in documents until
    // they are written to TJUNPYO at the end.
    auto number = [&](const char *kind, const char *prefix, const QDate &d) {
        const QString day = d.toString(QStringLiteral("yyMMdd"));
        int &n = documents[QString::fromLatin1(kind) + day];
        if (n == 0)
            n = 5000;
        return QString::fromLatin1(prefix) + day + pad(++n, 4);
    };
    auto ymdOf = [](const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); };
    qint64 lines = 0;
    // Sales are written in steps of up to 100000 lines; the six bulk inserts of a step are flushed
    // together at its end.
    while (lines < scale.saleLines) {
        step([&] {
            BulkInsert h(c, QStringLiteral("SSOMT"), hcols);
            BulkInsert d(c, QStringLiteral("SSODT"), dcols);
            BulkInsert eh(c, QStringLiteral("TCHULGOH"), ehcols);
            BulkInsert ed(c, QStringLiteral("TCHULGOD"), edcols);
            BulkInsert fh(c, QStringLiteral("TBANPUMH"), fhcols);
            BulkInsert fd(c, QStringLiteral("TBANPUMD"), fdcols);
            const qint64 end = qMin<qint64>(scale.saleLines, lines + 100000);
            while (lines < end) {
                // Sale days lie within the last 730 days, today included.
                const QDate date = today.addDays(-rand(0, 730));
                const QString key = date.toString(QStringLiteral("yyMMdd"));
                // The sale number is the yyMMdd day plus the day's next four-digit count.
                const QString ono = key + pad(++counters[key], 4);
                const qint64 member = firstMember + rand(0, scale.members - 1);
                const int ci = int(member % 4);
                // One to seven lines, clipped so the last sale stops exactly at end: with two
                // lines left and a draw of 5, the sale gets 2 lines.
                const int n = int(qMin<qint64>(rand(1, 7), end - lines));
                // The release day is up to three days after the sale, never after today.
                const QDate out = qMin(today, date.addDays(rand(0, 3)));
                // Eight sales in ten are released; the others get no release document and a zero
                // released quantity on their lines.
                const bool released = rand(1, 10) <= 8;
                const QString eono = released ? number("CH", "C", out) : QString();
                const QString center = centers.at(ci);
                double amount = 0, taxable = 0, pv = 0, bv = 0;
                for (int k = 1; k <= n; ++k) {
                    const Product &p = products.at(rand(0, int(products.size()) - 1));
                    const int qty = rand(1, 3);
                    amount += p.price * qty;
                    taxable += p.vat == QLatin1String("Y") ? p.price * qty : 0;
                    pv += p.pv * qty;
                    bv += p.bv * qty;
                    // Sale line key: the sale number plus a two-digit line number, enough for the
                    // at most seven lines.
                    const QString onosn = ono + pad(k, 2);
                    // one released line in fifty came back a week later, one piece
                    const QDate back = out.addDays(7);
                    // A return needs its week-later day not to lie after today, so releases from
                    // the last week never come back.
                    const bool returned = released && back <= today && rand(1, 50) == 1;
                    // D_OQTY holds the released quantity and D_BQTY the one returned piece, if
                    // any.
                    d.add({ono, k, onosn, p.code, p.name, QStringLiteral(""), QStringLiteral(""), p.vat, qty, p.price, p.price * qty, p.pv, p.bv,
                           p.price, 0, released ? qty : 0, 0, 0, returned ? 1 : 0});
                    if (!released)
                        continue;
                    // Release line keys use a three-digit line number, unlike the two digits of
                    // the sale lines.
                    const QString eonosn = eono + pad(k, 3);
                    ed.add({eono, k, eonosn, QStringLiteral("1"), p.code, QStringLiteral(""), QStringLiteral(""), p.name, QString(), p.vat, qty, p.pv, p.bv,
                            p.price, p.price * qty, p.price, QStringLiteral("1"), ymdOf(out), returned ? 1 : 0, onosn, QStringLiteral("0"),
                            QStringLiteral("2")});
                    // Every released quantity leaves the center's good stock (column 0 of moved).
                    moved[center + QLatin1Char('|') + p.code][0] -= qty;
                    if (returned) {
                        // Each returned line gets its own return document on its return day,
                        // always one piece.
                        const QString fono = number("BP", "B", back);
                        // One return in three comes back defective (grade B) and is counted in the
                        // defective column; the rest go back to good stock.
                        const bool bad = rand(0, 2) == 0;
                        fh.add({fono, ymdOf(back), ymdOf(back), QStringLiteral("06"), QStringLiteral("Y"), QString(), center, center,
                                QString::number(member), QStringLiteral("회원") + QString::number(member), QStringLiteral("50000"),
                                QStringLiteral("소비자"), QStringLiteral("1"), 1, p.price, p.pv, p.bv, QStringLiteral("H0001"),
                                back.toString(QStringLiteral("yyyy-MM-dd 15:00:00"))});
                        fd.add({fono, 1, fono + QStringLiteral("001"), QStringLiteral("1"), p.code, QStringLiteral(""), QStringLiteral(""), p.name,
                                bad ? QStringLiteral("B") : QString(), p.vat, 1, qty, 1, p.pv, p.bv, p.price, p.price, QStringLiteral("1"), 0, 0,
                                onosn, eonosn, QStringLiteral("0"), QStringLiteral("2")});
                        moved[center + QLatin1Char('|') + p.code][bad ? 1 : 0] += 1;
                    }
                }
                // Prices include VAT, so the tax is a truncated eleventh of the taxable amount:
                // 11000 taxable gives 1000, and O_PRICE is the amount minus it.
                const double vat = std::trunc(taxable / 11);
                // Only released sales get a release header, carrying the line count, amount, tax,
                // PV and BV summed over their lines.
                if (released)
                    eh.add({eono, ymdOf(out), ymdOf(out), QStringLiteral("01"), QStringLiteral("Y"), QString(), center, center,
                            QString::number(member), QStringLiteral("회원") + QString::number(member), QStringLiteral("50000"),
                            QStringLiteral("소비자"), QStringLiteral("소비자"), QStringLiteral("1"), QStringLiteral("01"), n, amount, vat, pv, bv,
                            QStringLiteral("H0001"), out.toString(QStringLiteral("yyyy-MM-dd 13:00:00"))});
                // O_USE is "1" for nine sales in ten: rand(0, 9) is nonzero in nine of its ten
                // values.
                h.add({ono, QString::number(member), QStringLiteral("회원") + QString::number(member), QStringLiteral("50000"), QStringLiteral("소비자"), centers.at(ci),
                       cenames.at(ci), date.toString(QStringLiteral("yyyyMMdd")), date.toString(QStringLiteral("yyyyMMdd")), amount, vat, amount - vat, 0,
                       pv, bv, amount, 0, 0, 0, QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), rand(0, 9) ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("H0001"),
                       date.toString(QStringLiteral("yyyy-MM-dd 12:00:00"))});
                // lines counts after the whole sale is added, so the inner loop ends exactly at
                // end.
                lines += n;
            }
            h.flush();
            d.flush();
            eh.flush();
            ed.flush();
            fh.flush();
            fd.flush();
        });
        progress(QStringLiteral("sale lines"), lines, scale.saleLines, t);
    }

    // Adjustments (a line for every hundred sale lines), and head office's
    // release documents to the centers (a line for every eight sale lines,
    // four boxes with their waybill numbers each), received unless shipped
    // in the last week (then part of them, or nothing yet).
    step([&] {
        BulkInsert md(c, QStringLiteral("TMODIFY"),
                      QStringLiteral("M_ONO M_SERIALNO M_ONOSN M_DATE M_GUBUN M_VIRTUAL M_REASON M_CENTER M_GCODE M_TYPE1 M_TYPE2 "
                                     "M_GRADE M_QTY M_PRICE M_AMOUNT M_PRICE2 M_VATYN M_RMK IN_USER IN_DATE")
                          .split(QLatin1Char(' ')));
        static const QStringList kinds = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("11"), QStringLiteral("21"), QStringLiteral("31")};
        // About one adjustment line per hundred sale lines; a document's lines are all written, so
        // the total may pass saleLines / 100 by up to two.
        for (qint64 written = 0; written < scale.saleLines / 100;) {
            const QDate date = today.addDays(-rand(0, 730));
            const QString center = centers.at(rand(0, 3));
            const QString kind = kinds.at(rand(0, 4));
            const QString mono = number("JJ", "J", date);
            const int n = rand(1, 3);
            for (int k = 1; k <= n; ++k, ++written) {
                const Product &p = products.at(rand(0, int(products.size()) - 1));
                // Quantities run from -5 to 5 with 0 turned into 1; a negative quantity takes
                // stock away.
                int qty = rand(-5, 5);
                if (qty == 0)
                    qty = 1;
                // Grade B: never for kind 01, always for 11 and 21, one time in four for 02 and
                // 31.
                const bool bad = kind != QLatin1String("01") && (kind == QLatin1String("11") || kind == QLatin1String("21") || rand(0, 3) == 0);
                // Adjustments are priced at 40% of the consumer price.
                const double price = p.price * 0.4;
                md.add({mono, k, mono + pad(k, 3), ymdOf(date), kind, QString(), QStringLiteral("01"), center, p.code, QStringLiteral(""), QStringLiteral(""),
                        bad ? QStringLiteral("B") : QString(), qty, price, price * qty, price, p.vat, QStringLiteral("재고조정"),
                        QStringLiteral("H0001"), date.toString(QStringLiteral("yyyy-MM-dd 17:00:00"))});
                // The adjusted quantity moves the good or the defective stock according to the
                // grade.
                moved[center + QLatin1Char('|') + p.code][bad ? 1 : 0] += qty;
            }
        }
        md.flush();
    });
    step([&] {
        BulkInsert st(c, QStringLiteral("TSTOCK"),
                      QStringLiteral("S_ONO S_SERIALNO S_ONOSN S_DATE S_STOCK S_CENTER S_GCODE S_TYPE1 S_TYPE2 S_GRADE S_QTY S_IQTY")
                          .split(QLatin1Char(' ')));
        BulkInsert jp(c, QStringLiteral("TJIPGO"),
                      QStringLiteral("J_ONO J_SERIALNO J_ONOSN J_DATE J_CENTER J_GCODE J_TYPE1 J_TYPE2 J_GRADE J_QTY J_RMK S_ONOSN IN_USER IN_DATE")
                          .split(QLatin1Char(' ')));
        BulkInsert rh(c, QStringLiteral("TORDERH"),
                      QStringLiteral("E_ONO E_DATE E_REQDATE E_GUBUN E_OUT_YN E_RE_YN E_STOCK E_CENTER E_DNO E_DNAME E_RNAME E_RADDR1 "
                                     "E_ACCCHECK E_BOX E_TQTY IN_USER IN_DATE")
                          .split(QLatin1Char(' ')));
        BulkInsert rd(c, QStringLiteral("TORDERD"),
                      QStringLiteral("E_ONO E_SERIALNO E_ONOSN E_CHAR E_GCODE E_TYPE1 E_TYPE2 E_GNAME E_GRADE E_VATYN E_QTY E_PRICE E_AMOUNT "
                                     "E_PAYGUBUN E_OUTDATE E_BAN E_SELLGUBUN")
                          .split(QLatin1Char(' ')));
        BulkInsert box(c, QStringLiteral("DELIVERY_NO"), {QStringLiteral("T_ONOSN"), QStringLiteral("T_BOXSU"), QStringLiteral("T_CODE"), QStringLiteral("T_DELINO")});
        qint64 waybill = 0;
        // About one head office line per eight sale lines, two to six lines per document; like the
        // adjustments, the last document may pass the target.
        for (qint64 written = 0; written < scale.saleLines / 8;) {
            const QDate date = today.addDays(-rand(0, 730));
            const int ci = rand(0, 3);
            const QString center = centers.at(ci);
            const QString hono = number("HO", "H", date);
            const int n = rand(2, 6);
            int tqty = 0;
            for (int k = 1; k <= n; ++k, ++written) {
                const Product &p = products.at(rand(0, int(products.size()) - 1));
                const int qty = rand(5, 40);
                const QString key = hono + pad(k, 3);
                tqty += qty;
                rd.add({hono, k, key, QStringLiteral("1"), p.code, QStringLiteral(""), QStringLiteral(""), p.name, QString(), p.vat, qty, p.price * 0.7,
                        p.price * 0.7 * qty, QStringLiteral("3"), ymdOf(date), 0, QStringLiteral("2")});
                // Each line gets four boxes with box codes 0001 to 0004 in rotation and a waybill
                // number counting up from a fixed base across the whole step.
                for (int b = 1; b <= 4; ++b)
                    box.add({key, b, pad(1 + (b + k) % 4, 4), QString::number(600000000000LL + ++waybill)});
                const qint64 age = date.daysTo(today);
                // Shipments older than a week are fully received; newer ones are received not at
                // all one time in three, otherwise from 1 to qty. With age 3 and qty 10 the result
                // is 0 or 1 to 10.
                const int received = age > 7 ? qty : rand(0, 2) == 0 ? 0 : rand(1, qty);
                st.add({hono, k, key, ymdOf(date), QStringLiteral("1000"), center, p.code, QStringLiteral(""), QStringLiteral(""), QString(), qty, received});
                if (received > 0) {
                    // The receipt is dated two days after shipment but never after today, with one
                    // receipt document per received line.
                    const QDate in = qMin(today, date.addDays(2));
                    const QString jono = number("JG", "R", in);
                    jp.add({jono, 1, jono + QStringLiteral("001"), ymdOf(in), center, p.code, QStringLiteral(""), QStringLiteral(""), QString(), received,
                            QString(), key, QStringLiteral("H0001"), in.toString(QStringLiteral("yyyy-MM-dd 16:00:00"))});
                }
                moved[center + QLatin1Char('|') + p.code][0] += received;
                // Received pieces add to good stock; the rest stays in transit (column 2).
                moved[center + QLatin1Char('|') + p.code][2] += qty - received;
            }
            // E_BOX is n * 4, matching the four boxes written per line, and E_TQTY the summed
            // quantity.
            rh.add({hono, ymdOf(date), ymdOf(date), QStringLiteral("02"), QStringLiteral("Y"), QString(), QStringLiteral("1000"), center,
                    QStringLiteral("10001"), QStringLiteral("센터장"), cenames.at(ci), QStringLiteral("서울특별시"), QStringLiteral("2"), n * 4, tqty,
                    QStringLiteral("H0001"), date.toString(QStringLiteral("yyyy-MM-dd 09:00:00"))});
        }
        st.flush();
        jp.flush();
        rh.flush();
        rd.flush();
        box.flush();
    });
    progress(QStringLiteral("stock documents"), lines, scale.saleLines, t);
    step([&] {
        // the current stock follows every document (what no document backs is
        // the demo's opening, and enough of it that shelves never run empty)
        for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
            const QString center = it.key().section(QLatin1Char('|'), 0, 0), code = it.key().section(QLatin1Char('|'), 1);
            const std::array<qint64, 4> &q = it.value();
            // Opening good stock covers any deficit plus 100 spare: q[0] = -37 gives 137 and adds
            // 100 in all; q[0] = 20 gives 100 and adds 120. Defective stock covers only the
            // deficit: q[1] = -4 adds 0.
            const qint64 opening = qMax<qint64>(0, -q[0]) + 100, openingBad = qMax<qint64>(0, -q[1]);
            const Params p{{QStringLiteral(":C"), center}, {QStringLiteral(":G"), code}, {QStringLiteral(":A"), opening + q[0]},
                           {QStringLiteral(":B"), openingBad + q[1]}, {QStringLiteral(":JA"), q[2]}};
            // Rows without type codes are updated in place; when no such row exists for the center
            // and product, one is inserted with the same amounts.
            if (c.exec(QStringLiteral("UPDATE TCURJEGO SET M_AQTY = M_AQTY + :A, M_BQTY = M_BQTY + :B, M_JAQTY = M_JAQTY + :JA "
                                      "WHERE M_CENTER = :C AND M_GCODE = :G AND M_TYPE1 = '' AND M_TYPE2 = ''"),
                       p)
                    .numRowsAffected()
                == 0)
                c.exec(QStringLiteral("INSERT INTO TCURJEGO (M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, M_AQTY, M_BQTY, M_M_AQTY, M_M_BQTY, M_JAQTY, "
                                      "M_JBQTY) VALUES (:C, :G, '', '', :A, :B, 0, 0, :JA, 0)"),
                       p);
        }
        // the day's numbers continue after the generated documents
        for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
            // Head office numbers ("HO") are not written to TJUNPYO.
            if (it.key().startsWith(QLatin1String("HO")))
                continue; // head office's numbers are not the centers'
            const Params p{{QStringLiteral(":K"), it.key().left(2)}, {QStringLiteral(":D"), it.key().mid(2)}, {QStringLiteral(":N"), it.value()}};
            // The stored number only moves upward: when no row was raised and none exists for the
            // kind and day, one is inserted; an existing row with a higher number stays as it is.
            if (c.exec(QStringLiteral("UPDATE TJUNPYO SET V_ONO = :N WHERE V_GUBUN = :K AND V_DATE = :D AND V_ONO < :N"), p).numRowsAffected() == 0
                && c.scalar(QStringLiteral("SELECT COUNT(*) FROM TJUNPYO WHERE V_GUBUN = :K AND V_DATE = :D"), p).toInt() == 0)
                c.exec(QStringLiteral("INSERT INTO TJUNPYO (V_GUBUN, V_DATE, V_ONO) VALUES (:K, :D, :N)"), p);
        }
    });
    step([&] {
        // The sale counters are rewritten wholesale; counters holds the loaded values plus every
        // number used above.
        c.exec(QStringLiteral("DELETE FROM TJUNPYO WHERE V_GUBUN = 'SA'"));
        BulkInsert b(c, QStringLiteral("TJUNPYO"), {QStringLiteral("V_GUBUN"), QStringLiteral("V_DATE"), QStringLiteral("V_ONO")});
        for (auto it = counters.cbegin(); it != counters.cend(); ++it)
            b.add({QStringLiteral("SA"), it.key(), it.value()});
        b.flush();
    });

    // Settlement runs inside the caller's transaction, on the members just written.
    generateSettlement(c, scale, today);
}

} // namespace

void generateSettlement(Connection &c, const Scale &scale, const QDate &today)
{
    const LoadingRows loading(c);
    // A seed of its own, so the settlement rows do not depend on how many random draws the members
    // and sales used.
    std::mt19937 rng(777);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    QElapsedTimer t;
    t.start();
    // the members settled: every member but the company, in number order
    QStringList numbers, names, centers;
    {
        // Every member except 10000, ordered by D_NO as text; a settled member is picked by
        // position in these lists.
        QSqlQuery q = c.exec(QStringLiteral("SELECT D_NO, D_NAME_H, D_CENTER FROM DISTRIBU WHERE D_NO <> '10000' ORDER BY D_NO"));
        while (q.next()) {
            numbers << q.value(0).toString();
            names << q.value(1).toString();
            centers << q.value(2).toString();
        }
    }
    if (numbers.isEmpty())
        return;
    const int members = int(numbers.size());
    // Settlement: closed monthly periods before the demo's (from seven months
    // back), as many commission entries as sale lines, four per settled
    // member, a quarter of the generated members settled each month.
    const int periods = 24, perMember = 4;
    // Entries per month: saleLines / 24, at least four; 2000000 sale lines give 83333.
    const qint64 entriesPerPeriod = qMax<qint64>(perMember, scale.saleLines / periods);
    // Settled per month: the smallest of the members found, scale.members (at least 1) and
    // entriesPerPeriod / 4; with 83333 entries that is 20833 members.
    const int settled = int(qMin<qint64>(qMin(members, qMax(1, scale.members)), entriesPerPeriod / perMember));
    const QDate thisMonth(today.year(), today.month(), 1);
    const QStringList mscols = QStringLiteral("MS_DAY MS_ISWEEK MS_DNO MS_NAME MS_CENTER MS_JIK MS_GJIK MS_BS1 MS_BS2 MS_BS3 MS_BS4 MS_BS5 "
                                              "MS_BS6 MS_BS7 MS_BS8 MS_BS9 MS_BS0 MS_HAP MS_SODUK MS_JUMIN MS_MINUS MS_PAY MS_HAE1 MS_HAE2 "
                                              "MS_HAE3 MS_YESBANK MS_BANKCD MS_BANK MS_BCODE MS_BNAME MS_JDATE")
                                   .split(QLatin1Char(' '));
    static const QStringList codes = {QStringLiteral("1001"), QStringLiteral("2001"), QStringLiteral("3001"), QStringLiteral("X001")};
    qint64 written = 0;
    // m runs from 7 to 30 months back, 24 closed monthly periods before the demo's.
    for (int m = 7; m < 7 + periods; ++m) {
        // first and last are the month's first and last day, found by stepping to the next month
        // and back one day.
        const QDate first = thisMonth.addMonths(-m), last = first.addMonths(1).addDays(-1);
        const QString day = first.toString(QStringLiteral("yyyyMMdd"));
        step([&] {
            // One period row per month, its payment date ten days after the month's end.
            c.exec(QStringLiteral("INSERT INTO SU_STATUS (SU_WEEK, SU_ISWEEK, SU_STATUS, su_day1, su_day2, SU_JDATE1) VALUES (:W, 'M', '0', :W, :E, :J)"),
                   {{QStringLiteral(":W"), day}, {QStringLiteral(":E"), last.toString(QStringLiteral("yyyyMMdd"))},
                    {QStringLiteral(":J"), last.addDays(10).toString(QStringLiteral("yyyyMMdd"))}});
            BulkInsert ms(c, QStringLiteral("MY_SUDANG"), mscols);
            BulkInsert his(c, QStringLiteral("SU_HIS"),
                           QStringLiteral("SH_WEEK SH_ISWEEK SH_SN SH_SNO SH_DNO SH_GUBUN SH_AMT SH_BV SH_RATE").split(QLatin1Char(' ')));
            BulkInsert back(c, QStringLiteral("p_dism_back"), QStringLiteral("P_WEEK P_DNO P_IPV P_UPV P_SPV P_GRPIPV P_GRPUPV P_GRPSPV").split(QLatin1Char(' ')));
            // Each month settles a consecutive run of members starting at a random position that
            // keeps the run inside the list.
            const int start = rand(0, qMax(0, members - settled));
            int sn = 0;
            for (int i = 0; i < settled; ++i) {
                const int at = start + i;
                double amounts[perMember], hap = 0;
                for (int k = 0; k < perMember; ++k) {
                    // Three amounts are random multiples of 100 up to 50000; the fourth is always
                    // zero.
                    amounts[k] = k == 3 ? 0 : rand(0, 500) * 100.0;
                    hap += amounts[k];
                }
                // Income tax is 3% truncated to tens, local tax 10% of that truncated to tens: hap
                // 123400 gives 3702, so 3700, and 370.
                const double soduk = std::trunc(hap * 0.03 / 10) * 10, jumin = std::trunc(soduk * 0.1 / 10) * 10;
                // One member in ten is marked invoiced: no tax is withheld and the whole sum is
                // paid.
                const bool invoice = rand(1, 10) == 1;
                ms.add({day, QStringLiteral("M"), numbers.at(at), names.at(at), centers.at(at), QStringLiteral("0") + QString::number(rand(1, 4)),
                        invoice ? QStringLiteral("1") : QStringLiteral("0"), amounts[0], amounts[1], amounts[2], 0, 0, 0, 0, 0, 0, 0, hap,
                        invoice ? 0.0 : soduk, invoice ? 0.0 : jumin, invoice ? 0.0 : soduk + jumin, invoice ? hap : hap - soduk - jumin, 0, 0, 0,
                        QStringLiteral("0"), QStringLiteral("04"), QStringLiteral("국민은행"),
                        QStringLiteral("%1-00-%2").arg(rand(100000, 999999)).arg(rand(100000, 999999)), QStringLiteral(""), QStringLiteral("")});
                for (int k = 0; k < perMember; ++k)
                    his.add({day, QStringLiteral("M"), ++sn, numbers.at(at), numbers.at(rand(0, members - 1)), codes.at(k),
                             amounts[k], amounts[k] * 20, 5.0});
                back.add({day, numbers.at(at), rand(0, 300), rand(0, 300), 0, rand(0, 3000), rand(0, 3000), 0});
            }
            ms.flush();
            his.flush();
            back.flush();
        });
        written += qint64(settled) * perMember;
        // The total is 24 periods of settled members times four, the same settled count for every
        // month.
        progress(QStringLiteral("settlement entries"), written, qint64(periods) * settled * perMember, t);
    }
}

void generateCatalogue(Connection &c, const CatalogueScale &scale, const QDate &today)
{
    const LoadingRows loading(c);
    const QStringList problems = Schema::check(c);
    if (!problems.isEmpty())
        throw DbError(QStringLiteral("데이터베이스가 준비되지 않았습니다 (init 먼저): ") + problems.first());
    // Prices per center, rounded up: 1000000 over 300 centers gives 3334; no centers gives 0.
    const qint64 perCenter = scale.centers > 0 ? (scale.overrides + scale.centers - 1) / scale.centers : 0;
    // A center's run wraps around the catalogue, so more prices than products would repeat a
    // product for the same center.
    if (perCenter > scale.products)
        throw DbError(QStringLiteral("센터마다 상품보다 많은 공급가를 만들 수 없습니다."));
    inTransaction(c, [&] {
        std::mt19937 rng(777);
        auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        QElapsedTimer t;
        t.start();
        const QVariant max = c.scalar(QStringLiteral("SELECT MAX(CAST(G_PCODE AS BIGINT)) FROM SSMOT WHERE ") + c.dialect().isNumeric(QStringLiteral("G_PCODE")));
        // New codes follow the largest numeric product code, or start at 10001 when there is none.
        const qint64 first = (max.isNull() ? 10000 : max.toLongLong()) + 1;
        static const QStringList words = {QStringLiteral("수분"), QStringLiteral("영양"), QStringLiteral("비타민"), QStringLiteral("홍삼"), QStringLiteral("세정"),
                                          QStringLiteral("보습"), QStringLiteral("미백"), QStringLiteral("탄력"), QStringLiteral("유기농"), QStringLiteral("프리미엄")};
        static const QStringList kinds = {QStringLiteral("크림"), QStringLiteral("토너"), QStringLiteral("세럼"), QStringLiteral("정"), QStringLiteral("스틱"),
                                          QStringLiteral("세제"), QStringLiteral("샴푸"), QStringLiteral("캡슐")};
        struct Base
        {
            QString code;
            double p[5];
        };
        QList<Base> bases;
        {
            BulkInsert b(c, QStringLiteral("SSMOT"),
                         QStringLiteral("G_PCODE G_NAME G_STATUS G_CATE G_UNIT G_SETYN G_PRICE1 G_PRICE2 G_PRICE3 G_PRICE4 G_PRICE5 "
                                        "G_PV G_BV G_VATYN G_NATION G_KEY G_IUSER G_IDATE G_VIEW G_ACCCHECK")
                             .split(QLatin1Char(' ')));
            for (int i = 0; i < scale.products; ++i) {
                const double consumer = rand(10, 300) * 1000.0;
                // The five price levels are fixed fractions of the consumer price; PV and BV are
                // the consumer price over 1000 and 1100.
                Base base{QString::number(first + i), {consumer, consumer * 0.4, consumer * 0.7, consumer * 0.66, consumer * 0.68}};
                b.add({base.code, words.at(rand(0, 9)) + QLatin1Char(' ') + kinds.at(rand(0, 7)) + QLatin1Char(' ') + QString::number(i + 1),
                       QStringLiteral("Y"), QStringLiteral("0101"), QStringLiteral("01"), QStringLiteral("N"), base.p[0], base.p[1], base.p[2], base.p[3],
                       base.p[4], consumer / 1000, consumer / 1100, QStringLiteral("Y"), QStringLiteral("01"), QString(), QStringLiteral("H0001"),
                       today.toString(QStringLiteral("yyyy-MM-dd 09:00:00")), QStringLiteral("Y"), QStringLiteral("2")});
                bases << base;
            }
            b.flush();
        }
        progress(QStringLiteral("products"), scale.products, scale.products, t);
        QStringList centers;
        {
            BulkInsert b(c, QStringLiteral("CENTER"), QStringLiteral("C_CODE C_NAME C_OWN C_TYPE C_SN C_NATION C_JISA C_JYN C_ODATE C_SNO C_LEVEL C_IUSER C_IDATE")
                                                         .split(QLatin1Char(' ')));
            for (int i = 0; i < scale.centers; ++i) {
                // Center codes count from 1001, padded to four digits.
                const QString code = pad(1001 + i, 4);
                centers << code;
                b.add({code, QStringLiteral("센터") + code, QStringLiteral("센터장") + code, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("01"),
                       QStringLiteral("1000"), QStringLiteral("N"), today.addYears(-1).toString(QStringLiteral("yyyyMMdd")), QStringLiteral("0001"),
                       QStringLiteral("01"), QStringLiteral("H0001"), today.toString(QStringLiteral("yyyy-MM-dd 09:00:00"))});
            }
            b.flush();
        }
        progress(QStringLiteral("centers"), scale.centers, scale.centers, t);
        const QString day = today.toString(QStringLiteral("yyyyMMdd"));
        BulkInsert b(c, QStringLiteral("SSMOT_PRICE"),
                     QStringLiteral("P_CODE P_CENTER P_DATE1 P_DATE2 P_PRICE1 P_PRICE2 P_PRICE3 P_PRICE4 P_PRICE5 "
                                    "P_PRICE1X P_PRICE2X P_PRICE3X P_PRICE4X P_PRICE5X")
                         .split(QLatin1Char(' ')));
        qint64 written = 0;
        // Stops once overrides are written, so the last center may get fewer: 299 centers of 3334
        // make 996866, leaving 3134 for the last.
        for (int ci = 0; ci < centers.size() && written < scale.overrides; ++ci) {
            // Each center deviates on a run of products of its own.
            const int start = rand(0, scale.products - 1);
            for (qint64 k = 0; k < perCenter && written < scale.overrides; ++k, ++written) {
                // The run wraps modulo the product count, so each center prices distinct products.
                const Base &base = bases.at(int((start + k) % scale.products));
                // A cut of 1% to 10% applies to price levels 3 to 5 only; the X columns keep the
                // base prices.
                const double cut = 1.0 - rand(1, 10) / 100.0;
                b.add({base.code, centers.at(ci), day, day, base.p[0], base.p[1], base.p[2] * cut, base.p[3] * cut, base.p[4] * cut,
                       base.p[0], base.p[1], base.p[2], base.p[3], base.p[4]});
            }
            // Progress is reported after every 50th center and once more at the end.
            if (ci % 50 == 49)
                progress(QStringLiteral("center prices"), written, scale.overrides, t);
        }
        b.flush();
        progress(QStringLiteral("center prices"), written, scale.overrides, t);
    });
    Schema::analyze(c);
}

void generateOrders(Connection &c, const OrderScale &scale, const QDate &today)
{
    const LoadingRows loading(c);
    const QStringList problems = Schema::check(c);
    if (!problems.isEmpty())
        throw DbError(QStringLiteral("데이터베이스가 준비되지 않았습니다 (init 먼저): ") + problems.first());
    QList<Product> products;
    {
        // Only the first 50 non-set products, with G_PRICE3 as the price.
        QSqlQuery q = c.exec(QStringLiteral("SELECT G_PCODE, G_NAME, G_VATYN, G_PRICE3, G_PV, G_BV FROM SSMOT WHERE G_SETYN = 'N' ORDER BY G_PCODE LIMIT 50"));
        while (q.next())
            products << Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                          q.value(4).toDouble(), q.value(5).toDouble()};
    }
    if (products.isEmpty())
        throw DbError(QStringLiteral("상품 자료가 없습니다: 데모 자료를 먼저 넣으세요."));
    inTransaction(c, [&] {
        std::mt19937 rng(2026);
        auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        QElapsedTimer t;
        t.start();
        QStringList centers;
        {
            BulkInsert b(c, QStringLiteral("CENTER"),
                         QStringLiteral("C_CODE C_NAME C_OWN C_PNO C_PNAME C_TYPE C_SN C_NATION C_JISA C_JYN C_ODATE C_SNO C_JUNGCD C_JISACD "
                                        "C_LEVEL C_IUSER C_IDATE")
                             .split(QLatin1Char(' ')));
            for (int i = 0; i < scale.centers; ++i) {
                const QString code = pad(2001 + i, 4);
                // each center recommended by an earlier one; one in ten manages the next nine
                const QString sno = i == 0 ? QStringLiteral("0001") : centers.at(rand(0, i - 1));
                // Centers at i % 10 == 0 manage none and manage the nine after them: i = 13 gives
                // 2001 + 10 = 2011. Branches work alike per fifty: i = 73 gives 2051.
                const QString managing = i % 10 == 0 ? QString() : pad(2001 + i - i % 10, 4);
                const QString branch = i % 50 == 0 ? QString() : pad(2001 + i - i % 50, 4);
                // C_TYPE is "0" for every third center (i % 3 == 0), "1" otherwise.
                b.add({code, QStringLiteral("센터") + code, QStringLiteral("센터장") + code, QStringLiteral("10001"), QStringLiteral("센터장") + code,
                       i % 3 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("1000"),
                       QStringLiteral("N"), today.addYears(-2).toString(QStringLiteral("yyyyMMdd")), sno, managing, branch, QStringLiteral("01"),
                       QStringLiteral("H0001"), today.toString(QStringLiteral("yyyy-MM-dd 09:00:00"))});
                centers << code;
            }
            b.flush();
        }
        progress(QStringLiteral("centers"), scale.centers, scale.centers, t);
        BulkInsert h(c, QStringLiteral("ORDER_M"),
                     QStringLiteral("O_ONO O_DNO O_DNAME O_CENCODE O_CENNAME O_DATE O_JUNGDATE O_PRICE O_VAT O_AMOUNT O_DELIAMT O_PV O_BV "
                                    "O_REST O_CASH O_BAMOUNT O_CAMOUNT O_PAYTYPE O_OFF O_SELLGUBUN O_ACCCHECK O_PAYGUBUN O_USE O_USEDATE "
                                    "O_OUTSTATUS O_PAYED O_IUSER O_IDATE")
                         .split(QLatin1Char(' ')));
        BulkInsert d(c, QStringLiteral("ORDER_D"),
                     QStringLiteral("D_ONO D_SERIALNO D_ONOSN D_GCODE D_GNAME D_VATYN D_QTY D_PV D_BV D_PRICE D_AMOUNT D_PRICE3 "
                                    "D_GQTY D_CQTY D_DQTY D_BQTY D_OQTY D_TYPE1 D_TYPE2")
                         .split(QLatin1Char(' ')));
        QMap<QString, int> perDay;
        qint64 written = 0, next = 1;
        while (written < scale.lines) {
            const QDate date = today.addDays(-rand(0, 364));
            const QString ymd = date.toString(QStringLiteral("yyyyMMdd"));
            // The order number is Z, the yyyyMMdd day from its fourth character (the year's last
            // digit, month and day) and the day's next four-digit count from 1.
            const QString ono = QStringLiteral("Z") + ymd.mid(3) + pad(++perDay[ymd], 4);
            const QString center = centers.at(rand(0, centers.size() - 1));
            const int n = rand(2, 6);
            double amount = 0, taxable = 0, pv = 0, bv = 0;
            for (int k = 1; k <= n; ++k) {
                const Product &p = products.at(rand(0, products.size() - 1));
                const int qty = rand(1, 20);
                d.add({ono, k, ono + pad(k, 2), p.code, p.name, p.vat, qty, p.pv, p.bv, p.price, p.price * qty, p.price, 0, 0, 0, 0,
                       date.daysTo(today) > 7 ? qty : 0, QString(), QString()});
                amount += p.price * qty;
                if (p.vat == QLatin1String("Y"))
                    taxable += p.price * qty;
                pv += p.pv * qty;
                bv += p.bv * qty;
            }
            // Whole orders are written, so the total may pass scale.lines by up to five.
            written += n;
            const double vat = std::trunc(taxable / 11);
            // Orders older than two days are always approved; newer ones one time in two, and only
            // approved ones get O_USEDATE.
            const bool approved = date.daysTo(today) > 2 || rand(0, 1);
            // The ordering center appears both as O_DNO and as O_CENCODE.
            h.add({ono, center, QStringLiteral("센터") + center, center, QStringLiteral("센터") + center, ymd, ymd, amount - vat, vat, amount, 0.0,
                   pv, bv, 0.0, 0.0, amount, 0.0, QStringLiteral("010"), QStringLiteral("0"), rand(0, 9) ? QStringLiteral("2") : QStringLiteral("1"),
                   QStringLiteral("2"), QStringLiteral("3"), approved ? QStringLiteral("1") : QStringLiteral("0"), approved ? ymd : QString(),
                   QStringLiteral("1"), QString(), QStringLiteral("10001"), date.toString(QStringLiteral("yyyy-MM-dd 10:00:00"))});
            // next counts orders, so progress is reported every 50000 orders, not lines.
            if (++next % 50000 == 0)
                progress(QStringLiteral("order lines"), written, scale.lines, t);
        }
        h.flush();
        d.flush();
        progress(QStringLiteral("order lines"), written, scale.lines, t);
    });
    Schema::analyze(c);
}

} // namespace DemoData
