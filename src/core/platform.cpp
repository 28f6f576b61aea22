/*
 * Sets the machine's clock: on Windows from the time's UTC fields, elsewhere as seconds and
 * nanoseconds since the epoch on the realtime clock.
 */
#include "core/platform.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <ctime>
#endif

namespace Platform {

bool setSystemClock(const QDateTime &when)
{
#ifdef Q_OS_WIN
    // SetSystemTime reads its fields as UTC, so local times are converted first.
    const QDateTime utc = when.toUTC();
    SYSTEMTIME st{};
    st.wYear = WORD(utc.date().year());
    st.wMonth = WORD(utc.date().month());
    st.wDay = WORD(utc.date().day());
    st.wHour = WORD(utc.time().hour());
    st.wMinute = WORD(utc.time().minute());
    st.wSecond = WORD(utc.time().second());
    st.wMilliseconds = WORD(utc.time().msec());
    return SetSystemTime(&st) != 0;
#else
    timespec ts{};
    ts.tv_sec = when.toSecsSinceEpoch();
    // Milliseconds become nanoseconds, e.g. 250 ms gives 250000000.
    ts.tv_nsec = long(when.time().msec()) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
#endif
}

} // namespace Platform
