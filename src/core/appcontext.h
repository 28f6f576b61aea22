#pragma once
#include <QString>
#include <QStringList>
#include <array>

// Process-wide state: the logged-in user, the edition, display formats, the
// name tables built at start-up and the look-up result slots.
struct SettlementKind
{
    QString code, name, word1, word2;
};

struct CommissionItem
{
    QString number, name, printLabel, kind;
};

// The editions of the program's rules (LoginMode "0", "1", "2").
enum class Edition { HeadOffice, Center, Member };

struct AppContextData
{
    QString LoginMode = QStringLiteral("1"); // "0" head office, "1" center, "2" member

    QString UserNo, UserId, UserName, UserCenter, UserMobile;
    QString LoggedIn;
    QString CompanyName = QStringLiteral("Kestra");
    QString CompanyFullName;
    QString DateFormat = QStringLiteral("YYYY/MM/DD");
    QString DateTimeFormat = QStringLiteral("YYYY/MM/DD HH:NN:SS");
    QString ProgramDir;
    QString LocalIp;
    int ChildWidth = 0, ChildHeight = 0;
    QString LastCellText;
    std::array<QString, 9> Lookup; // slots 1..8 (0 unused)

    std::array<QString, 5> SalesKindNames;        // slots 1..4 (0 unused)
    QStringList SalesKindItems, SalesKindSalesItems;
    std::array<SettlementKind, 6> SettlementKinds; // rows 1..5
    QStringList SettlementKindItems, SettlementKindCodes;
    std::array<CommissionItem, 21> CommissionItems; // rows 1..20
    std::array<QString, 6> ApprovalBoxTitles, ApprovalBoxNames; // slots 1..5

    // Modes compare as text: "mode 1 or higher" fixes centers to the user's.
    bool centerFixed() const { return LoginMode >= QLatin1String("1"); }
    Edition edition() const
    {
        return LoginMode == QLatin1String("0") ? Edition::HeadOffice
             : LoginMode == QLatin1String("1") ? Edition::Center
                                               : Edition::Member;
    }
    bool memberFixed() const { return LoginMode >= QLatin1String("2"); }

    void clearLookup(int from, int to);
    // Builds the sales-kind, settlement-kind and commission tables.
    void buildNameTables();
    QString SettlementKindText(const QString &which, const QString &code) const;
};

AppContextData &AppContext();
