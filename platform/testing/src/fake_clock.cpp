/*
 * Keeps a running millisecond count and a local time in milliseconds; Advance moves both by the
 * same amount, while SetLocalTime moves the local time alone.
 */
#include <platform_testing/fake_clock.h>

#include "clock_internal.h"

#include <ctime>

namespace platform_testing {

FakeClock::FakeClock()
{
    // A fixed, ordinary moment: Monday 2 January 2023, 09:30:00.000.
    SYSTEMTIME t{2023, 1, 1, 2, 9, 30, 0, 0};
    SetLocalTime(t);
}

void FakeClock::Advance(ULONGLONG nMs)
{
    m_nNowMs += nMs;
    m_nLocalMs += (long long)nMs;
    // Comes last, so that whatever reacts to it already reads the new time.
    platform_internal::NotifyClockAdvanced();
}

void FakeClock::SetLocalTime(const SYSTEMTIME& time)
{
    std::tm tm{};
    tm.tm_year = time.wYear - 1900;
    tm.tm_mon = time.wMonth - 1;
    tm.tm_mday = time.wDay;
    tm.tm_hour = time.wHour;
    tm.tm_min = time.wMinute;
    tm.tm_sec = time.wSecond;
    // timegm here and gmtime_r in LocalTime are exact inverses, so the machine's time zone and
    // daylight saving never shift the result. The given day of the week is not used.
    m_nLocalMs = (long long)timegm(&tm) * 1000 + time.wMilliseconds;
}

void FakeClock::LocalTime(SYSTEMTIME* pTime) const
{
    std::time_t secs = std::time_t(m_nLocalMs / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    platform_internal::FillSystemTime(tm, int(m_nLocalMs % 1000), pTime);
}

} // namespace platform_testing
