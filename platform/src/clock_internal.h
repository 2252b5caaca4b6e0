// How the layer learns that a replaced clock has moved on: the timer machinery registers a
// handler, and a test clock calls NotifyClockAdvanced after each step so due timers fire.
#pragma once

#include <platform/clock.h>

#include <ctime>

namespace platform_internal {
// A broken-down calendar time and its milliseconds as a SYSTEMTIME.
void FillSystemTime(const std::tm& tm, int nMilliseconds, SYSTEMTIME* pTime);

using ClockAdvancedHandler = void (*)();
void SetClockAdvancedHandler(ClockAdvancedHandler pfn);
void NotifyClockAdvanced();
} // namespace platform_internal
