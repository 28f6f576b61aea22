#pragma once
#include "core/database.h"
#include "core/settings.h"

#include <QDateTime>
#include <functional>

// Start-up of the data module: formats, program folder, workstation key,
// name tables, the connection, the sign-off boxes, the company record and
// the server clock, in this order.
namespace Startup {

struct Options
{
    ConnectionSettings connection;
    bool syncClock = false;    // set the workstation clock from the server
    QString programDir;        // folder of the program file
    QString connectionName = QStringLiteral("Database1");
    // Create the embedded database with demo data when its file is missing
    // (only on the very first start, at the default place).
    bool createEmbedded = false;
    // Hears how far that creation is (0 to 100), for a progress window.
    std::function<void(int percent)> creating;
    // Said once at start-up when passwords stay in the settings file (no
    // credential store on this machine).
    QString secretsNotice;
};

// Reads the settings file (creating it on the very first start) into the
// options of the data module. Returns why the program cannot start (an
// unreadable settings file, a bad setting), naming the file or the setting;
// empty when it can.
QString prepare(const QString &settingsPath, const QString &programDir, Options &options);

// The connection failure message (caption "알림", error icon).
QString connectionFailureText(const QString &driverMessage);

// Runs the data module steps. Returns the connection failure message (shown
// by the caller with the caption "알림" and the error icon) when the database
// cannot be opened, and the program then ends; empty on success.
QString initDataModule(const Options &options);

// Steps J to M on an open connection (also used by tests).
void readApprovalBoxes(const Connection &c);
// Reads the company record; returns the server time, invalid when there is no record.
QDateTime readCompany(const Connection &c);
// Sets the workstation clock to `server` when it differs by more than a second.
// Returns true when the clock was set; a refusal by the system is ignored.
bool setClockFrom(const QDateTime &server);

} // namespace Startup
