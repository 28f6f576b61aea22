/*
 * Unit tests for the Helpers functions, Password::verify and AppContextData's name tables, run
 * without a GUI. Most checks are data-driven: each *_data slot declares columns and named rows,
 * and the slot of the same name fetches one row at a time with QFETCH and compares the helper's
 * result. Conversions expected to fail must throw ConversionError. Date tests pass a fixed today,
 * so partial input resolves the same way on every run.
 */
#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/password.h"

#include <QtTest>

using namespace Helpers;

// QTest runs each private slot as a test function, in declaration order; a slot named X_data
// supplies the rows for slot X.
class TestHelpers : public QObject
{
    Q_OBJECT
private slots:
    // ZeroPad pads on the left to the width but never cuts: 123 at width 2 stays "123". A negative
    // number gets its zeros before the sign, so -5 at width 4 becomes "00-5" (two zeros and three
    // characters). Padding stops at 16 zeros even when the width is 30.
    void zeroPad_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::newRow("pads") << qint64(7) << 4 << QStringLiteral("0007");
        QTest::newRow("never cuts") << qint64(123) << 2 << QStringLiteral("123");
        QTest::newRow("exact") << qint64(1234) << 4 << QStringLiteral("1234");
        QTest::newRow("ten thousandth sale") << qint64(10000) << 4 << QStringLiteral("10000");
        QTest::newRow("negative keeps sign after zeros") << qint64(-5) << 4 << QStringLiteral("00-5");
        QTest::newRow("at most 16 zeros") << qint64(1) << 30 << QString(16, QLatin1Char('0')) + QLatin1Char('1');
    }
    void zeroPad()
    {
        QFETCH(qint64, n);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(ZeroPad(n, width), text);
    }

    // Lists show a resident number with every digit after the seventh hidden.
    void maskResidentNo_data()
    {
        // Masking counts digits, not characters: spaces and the hyphen stay in place and are
        // skipped. In "90 12 03-21 23" the seventh digit is the 2 after the hyphen, so only the
        // three digits after it become asterisks. Input with seven digits or fewer, including the
        // blank form and an empty string, comes back unchanged.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with the hyphen") << QStringLiteral("901203-2123456") << QStringLiteral("901203-2******");
        QTest::newRow("digits alone") << QStringLiteral("9012032123456") << QStringLiteral("9012032******");
        QTest::newRow("seven digits: nothing to hide") << QStringLiteral("901203-2") << QStringLiteral("901203-2");
        QTest::newRow("the blank form") << QStringLiteral("      -       ") << QStringLiteral("      -       ");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("separators anywhere") << QStringLiteral("90 12 03-21 23") << QStringLiteral("90 12 03-2* **");
    }
    void maskResidentNo()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(MaskResidentNo(stored), shown);
    }

    // ParseAmount drops thousands separators and the currency text around the number, and reads an
    // empty string as 0. Blank, sign-only, misplaced-sign, two-point or digit-free text throws
    // ConversionError.
    void parseAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("fails");
        QTest::newRow("separators") << QStringLiteral("1,234,500") << 1234500.0 << false;
        QTest::newRow("empty") << QStringLiteral("") << 0.0 << false;
        QTest::newRow("decimal") << QStringLiteral("12.5") << 12.5 << false;
        QTest::newRow("negative") << QStringLiteral("-3,000") << -3000.0 << false;
        QTest::newRow("currency text") << QStringLiteral("₩ 5,000원") << 5000.0 << false;
        QTest::newRow("only sign") << QStringLiteral("-") << 0.0 << true;
        QTest::newRow("misplaced sign") << QStringLiteral("12-3") << 0.0 << true;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << 0.0 << true;
        QTest::newRow("no digits") << QStringLiteral("abc") << 0.0 << true;
        QTest::newRow("blank") << QStringLiteral("   ") << 0.0 << true;
    }
    void parseAmount()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, fails);
        // For rows that fail, the value column is not read.
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(ConversionError, ParseAmount(text));
        } else {
            QCOMPARE(ParseAmount(text), value);
        }
    }

    // A null QVariant reads as 0 or as an empty string. VarToInt gives 0 for "1.5" instead of
    // truncating it. ReplaceAll removes every occurrence, as the two removals in the first row
    // show, and it is case-sensitive: in "Aa" only the lower-case a changes.
    void variantReaders()
    {
        QCOMPARE(VarToNumber(QVariant()), 0.0);
        QCOMPARE(VarToNumber(QVariant(QStringLiteral("1,500"))), 1500.0);
        QCOMPARE(VarToText(QVariant()), QString());
        QCOMPARE(VarToInt(QVariant(QStringLiteral("12"))), 12);
        QCOMPARE(VarToInt(QVariant(QStringLiteral("1.5"))), 0);
        QCOMPARE(VarToInt(QVariant()), 0);
        QCOMPARE(ReplaceAll(QStringLiteral("회원등록 등록"), QStringLiteral("등록"), QString()), QStringLiteral("회원 "));
        QCOMPARE(ReplaceAll(QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("Ab"));
    }

    // Partial dates take their missing parts from today, which dates() fixes at 2026-12-10. A bare
    // day takes today's year and month, and month-day takes today's year. A two-digit year maps 26
    // to 2026 but 99 to 1999. Results use slashes with a zero-padded month and day. Impossible
    // dates such as 2026/2/29 or 2/30 throw, and so do eight digits without separators, which are
    // read as a day.
    void dates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normal"); // empty with fails
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("") << false;
        QTest::newRow("day only") << QStringLiteral("15") << QStringLiteral("2026/12/15") << false;
        QTest::newRow("single digit day") << QStringLiteral("7") << QStringLiteral("2026/12/07") << false;
        QTest::newRow("month-day") << QStringLiteral("3-5") << QStringLiteral("2026/03/05") << false;
        QTest::newRow("short year") << QStringLiteral("26/1/2") << QStringLiteral("2026/01/02") << false;
        QTest::newRow("last century") << QStringLiteral("99/1/2") << QStringLiteral("1999/01/02") << false;
        QTest::newRow("full") << QStringLiteral("2025/11/30") << QStringLiteral("2025/11/30") << false;
        QTest::newRow("not a leap year") << QStringLiteral("2026/2/29") << QStringLiteral("") << true;
        QTest::newRow("leap year") << QStringLiteral("2024/2/29") << QStringLiteral("2024/02/29") << false;
        QTest::newRow("eight digits read as a day") << QStringLiteral("20261212") << QStringLiteral("") << true;
        QTest::newRow("february 30") << QStringLiteral("2/30") << QStringLiteral("") << true;
        QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("") << true;
        QTest::newRow("too many parts") << QStringLiteral("2026/1/2/3") << QStringLiteral("") << true;
    }
    void dates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normal);
        QFETCH(bool, fails);
        // A fixed today keeps the expected values the same whatever date the test runs on.
        const QDate today(2026, 12, 10);
        if (fails)
            QVERIFY_THROWS_EXCEPTION(ConversionError, NormalizeDate(typed, today));
        else
            QCOMPARE(NormalizeDate(typed, today), normal);
    }

    // NormalizeMonth applies the same rules to a year and month only: "3" takes today's year,
    // "25-7" becomes 2025/07, and month 13 throws.
    void months()
    {
        const QDate today(2026, 12, 10);
        QCOMPARE(NormalizeMonth(QString(), today), QString());
        QCOMPARE(NormalizeMonth(QStringLiteral("3"), today), QStringLiteral("2026/03"));
        QCOMPARE(NormalizeMonth(QStringLiteral("25-7"), today), QStringLiteral("2025/07"));
        QCOMPARE(NormalizeMonth(QStringLiteral("2024/11"), today), QStringLiteral("2024/11"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, NormalizeMonth(QStringLiteral("13"), today));
    }

    // Stored dates are eight digits with no separators. FormatStoredDate returns an empty string
    // for the seven-character value and for an empty one.
    void storedDates()
    {
        QCOMPARE(StripDateSeparators(QStringLiteral("2026/12/10")), QStringLiteral("20261210"));
        QCOMPARE(StripDateSeparators(QStringLiteral("2026-12-10")), QStringLiteral("20261210"));
        QCOMPARE(FormatStoredDate(QStringLiteral("20261210")), QStringLiteral("2026/12/10"));
        QCOMPARE(FormatStoredDate(QStringLiteral("2026121")), QString());
        QCOMPARE(FormatStoredDate(QString()), QString());
    }

    // In the rows, AddPeriod's first argument picks the unit and the second the count. With 2 it
    // adds months, clamped to the month's last day: Jan 31 plus one month is Feb 28. With 1 it
    // adds years: Feb 29, 2024 becomes Feb 28, 2025. With 3 it adds days across a year end: Dec 25
    // plus 10 is Jan 4. A negative count goes back, and Mar 31 minus one month also clamps to Feb
    // 28.
    void calendar()
    {
        QVERIFY(IsLeapYear(2024));
        QVERIFY(!IsLeapYear(1900));
        QVERIFY(IsLeapYear(2000));
        QCOMPARE(DaysInMonth(2024, 2), 29);
        QCOMPARE(DaysInMonth(2026, 2), 28);
        QCOMPARE(DaysInMonth(2026, 4), 30);
        QCOMPARE(AddPeriod(2, 1, QDate(2026, 1, 31)), QDate(2026, 2, 28));
        QCOMPARE(AddPeriod(1, 1, QDate(2024, 2, 29)), QDate(2025, 2, 28));
        QCOMPARE(AddPeriod(3, 10, QDate(2026, 12, 25)), QDate(2027, 1, 4));
        QCOMPARE(AddPeriod(2, -1, QDate(2026, 3, 31)), QDate(2026, 2, 28));
    }

    // ResidentNoValid accepts exactly thirteen digits with no hyphen, and the last digit must
    // match the check value. The last two rows cover a remainder of 1, where only 0 is accepted as
    // the check digit and 1 is refused.
    void residentNo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << QStringLiteral("9912312000015") << true;
        QTest::newRow("wrong check digit") << QStringLiteral("9912312000016") << false;
        QTest::newRow("with hyphen") << QStringLiteral("991231-2000015") << false;
        QTest::newRow("short") << QStringLiteral("991231200001") << false;
        QTest::newRow("remainder 1 gives check 0") << QStringLiteral("8001011234560") << true;
        QTest::newRow("remainder 1, check 10 not accepted") << QStringLiteral("8001011234561") << false;
    }
    void residentNo()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(ResidentNoValid(text), valid);
    }

    // Only a value that cannot be a hash of any scheme is taken as a password
    // stored in the clear (and then upgraded).
    void passwordsStoredInTheClear_data()
    {
        // Each row gives the stored value, the typed password, whether verify accepts it and
        // whether it asks for an upgrade. Typing a stored hash verbatim is refused in every row,
        // whether it is bcrypt, md5-crypt or an argon2id hash made here. An empty stored value is
        // refused as well. Only the clear-text match sets the upgrade flag.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("upgrade");
        const QString bcrypt = QStringLiteral("$2y$10$abcdefghijklmnopqrstuuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012");
        QTest::newRow("clear text") << QStringLiteral("nuri0001") << QStringLiteral("nuri0001") << true << true;
        QTest::newRow("clear text, wrong") << QStringLiteral("nuri0001") << QStringLiteral("nuri0002") << false << false;
        QTest::newRow("other scheme typed verbatim") << bcrypt << bcrypt << false << false;
        QTest::newRow("md5-crypt typed verbatim") << QStringLiteral("$1$salt$hash") << QStringLiteral("$1$salt$hash") << false << false;
        QTest::newRow("empty") << QString() << QString() << false << false;
        // The hash is made at run time, so the row checks that a real hash verifies without asking
        // for an upgrade.
        const QString h = Password::hash(QStringLiteral("pw1234"));
        QTest::newRow("argon2id") << h << QStringLiteral("pw1234") << true << false;
        QTest::newRow("argon2id typed verbatim") << h << h << false << false;
    }
    void passwordsStoredInTheClear()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(bool, upgrade);
        // up starts false, so the second comparison shows whether verify set it.
        bool up = false;
        QCOMPARE(Password::verify(typed, stored, &up), accepted);
        QCOMPARE(up, upgrade);
    }

    void nameTables()
    {
        // buildNameTables fills the lists compared below. SettlementKindText returns an empty
        // string for an unknown first argument or an unknown code. For code M, an empty or "1"
        // first argument picks between two different texts. CommissionItems has a name at index 3
        // and an empty one at index 6.
        AppContextData ctx;
        ctx.buildNameTables();
        QCOMPARE(ctx.SalesKindItems, (QStringList{QStringLiteral("1.신규"), QStringLiteral("2.재구매")}));
        QCOMPARE(ctx.SalesKindSalesItems, (QStringList{QStringLiteral("0.전체매출"), QStringLiteral("1.신규매출"), QStringLiteral("2.재구매매출")}));
        QCOMPARE(ctx.SettlementKindItems, QStringList{QStringLiteral("1.본사정산")});
        QCOMPARE(ctx.SettlementKindCodes, QStringList{QStringLiteral("M")});
        QCOMPARE(ctx.SettlementKindText(QStringLiteral("2"), QStringLiteral("D")), QString());
        QCOMPARE(ctx.SettlementKindText(QStringLiteral("1"), QStringLiteral("X")), QString());
        QCOMPARE(ctx.SettlementKindText(QStringLiteral(""), QStringLiteral("M")), QStringLiteral("본사정산"));
        QCOMPARE(ctx.SettlementKindText(QStringLiteral("1"), QStringLiteral("M")), QStringLiteral("월"));
        QCOMPARE(ctx.CommissionItems[3].name, QStringLiteral("분기성과급"));
        QVERIFY(ctx.CommissionItems[6].name.isEmpty());
    }
};

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
