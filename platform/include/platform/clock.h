// The clock: milliseconds for timers and GetTickCount, and the local time of day with
// milliseconds. Tests replace it with a clock that they advance themselves, so that nothing in
// a test waits for real time to pass.
#pragma once

#include <platform/types.h>

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth; // 1..12
    WORD wDayOfWeek; // 0 Sunday .. 6 Saturday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

class ClockService {
public:
    virtual ~ClockService() = default;
    // Milliseconds on a clock that never goes back; its origin is of no meaning.
    virtual ULONGLONG NowMs() const = 0;
    virtual void LocalTime(SYSTEMTIME* pTime) const = 0;
};

// The clock in use (never null).
ClockService* GetClockService();
// Installs a clock; null puts the system clock back. The caller keeps ownership.
void SetClockService(ClockService* pClock);

// Milliseconds since an origin, wrapping at 2^32 as on Windows.
DWORD GetTickCount();
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
