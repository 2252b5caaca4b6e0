// How the layer learns that a replaced clock has moved on: the timer machinery registers a
// handler, and a test clock calls NotifyClockAdvanced after each step so due timers fire.
#pragma once

namespace platform_internal {
using ClockAdvancedHandler = void (*)();
void SetClockAdvancedHandler(ClockAdvancedHandler pfn);
void NotifyClockAdvanced();
} // namespace platform_internal
