#pragma once
#include <QDateTime>

// Everything the program asks of the operating system itself, beyond what
// Qt gives on every platform, lives here: one file to port.
namespace Platform {

// Sets the machine's clock (needs the right to do so); false when refused.
bool setSystemClock(const QDateTime &when);

} // namespace Platform
