/*
 * Gives tick counts and local time through a replaceable clock. GetTickCount and GetLocalTime ask
 * whatever g_pClock points at: the system clock, unless SetClockService put another there. A
 * replacement is not owned and must stay alive while it is set; null puts the system clock back.
 */
#include <platform/clock.h>

#include "clock_internal.h"

#include <chrono>
#include <ctime>

namespace platform_internal {
void FillSystemTime(const std::tm& tm, int nMilliseconds, SYSTEMTIME* pTime)
{
    // The tm structure counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
    pTime->wYear = WORD(tm.tm_year + 1900);
    pTime->wMonth = WORD(tm.tm_mon + 1);
    pTime->wDayOfWeek = WORD(tm.tm_wday);
    pTime->wDay = WORD(tm.tm_mday);
    pTime->wHour = WORD(tm.tm_hour);
    pTime->wMinute = WORD(tm.tm_min);
    pTime->wSecond = WORD(tm.tm_sec);
    pTime->wMilliseconds = WORD(nMilliseconds);
}
} // namespace platform_internal

namespace {

class SystemClock final : public ClockService {
public:
    ULONGLONG NowMs() const override
    {
        using namespace std::chrono;
        // A steady clock does not move when the wall time is changed; its start is arbitrary, so
        // only differences count.
        return ULONGLONG(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void LocalTime(SYSTEMTIME* pTime) const override
    {
        using namespace std::chrono;
        auto now = system_clock::now();
        auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
        std::time_t secs = std::time_t(ms / 1000);
        std::tm tm {};
        localtime_r(&secs, &tm);
        platform_internal::FillSystemTime(tm, int(ms % 1000), pTime);
    }
};

SystemClock g_systemClock;
ClockService* g_pClock = &g_systemClock;
platform_internal::ClockAdvancedHandler g_pfnAdvanced = nullptr;

} // namespace

ClockService* GetClockService()
{
    return g_pClock;
}

void SetClockService(ClockService* pClock)
{
    g_pClock = pClock ? pClock : &g_systemClock;
}

DWORD GetTickCount()
{
    // The low 32 bits wrap to 0 after about 49.7 days; unsigned subtraction still gives the right
    // interval across one wrap.
    return DWORD(g_pClock->NowMs() & 0xFFFFFFFFu);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    if (lpSystemTime)
        g_pClock->LocalTime(lpSystemTime);
}

namespace platform_internal {

void SetClockAdvancedHandler(ClockAdvancedHandler pfn)
{
    g_pfnAdvanced = pfn;
}

void NotifyClockAdvanced()
{
    if (g_pfnAdvanced)
        g_pfnAdvanced();
}

} // namespace platform_internal
