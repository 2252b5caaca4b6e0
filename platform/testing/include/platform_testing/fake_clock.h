// A clock that stands still until the test advances it; advancing lets the layer's timers fire.
#pragma once

#include <platform/clock.h>

namespace platform_testing {

class FakeClock final : public ClockService {
public:
    FakeClock();
    ULONGLONG NowMs() const override { return m_nNowMs; }
    void LocalTime(SYSTEMTIME* pTime) const override;

    // Moves the clock on by nMs milliseconds, the local time with it, then lets due timers fire.
    void Advance(ULONGLONG nMs);
    // Sets the local time (taken as given, no time zone); it then moves with Advance.
    void SetLocalTime(const SYSTEMTIME& time);

private:
    ULONGLONG m_nNowMs = 1000;
    long long m_nLocalMs; // milliseconds since 1970-01-01 00:00 of the local time
};

} // namespace platform_testing
