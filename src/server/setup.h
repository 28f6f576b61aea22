#pragma once
#include "core/database.h"

#include <QDate>
#include <functional>

// Opening the program's database: the embedded file is created with schema
// and demo data when it does not exist yet; a server database must have been
// set up with the admin tool.
namespace Setup {

// Opens the connection for the program. Throws DbError with a message for
// the user when the database cannot be opened or is not set up.
// A missing embedded file is created only when `createMissing` is set (the
// very first start); otherwise it is reported, naming the file.
// `progress` hears how far the creation of a new file is (0 to 100).
Connection openDatabase(const ConnectionSettings &settings, const QString &name,
                        const QDate &demoToday = QDate::currentDate(), bool createMissing = true,
                        const std::function<void(int percent)> &progress = {});

// Creates a new embedded database file with schema and demo data. The file
// appears only when complete: it is built under a temporary name and renamed.
void createSqliteDatabase(const ConnectionSettings &settings, const QDate &demoToday = QDate::currentDate(),
                          const std::function<void(int percent)> &progress = {});

// Samples the embedded database's planner statistics afresh (a few
// milliseconds even on a large file; nothing on a server, whose own
// statistics are kept by it). Failing only costs speed: nothing is thrown.
void refreshStatistics(Connection &c);

} // namespace Setup
