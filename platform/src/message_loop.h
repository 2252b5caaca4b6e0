// The loop's internals shared by the application loop, input and the tests' side.
#pragma once

#include <platform/message.h>
#include <platform/types.h>

namespace platform_internal {

const MSG* CurrentMessage();
void Post(const MSG& msg);
// One pass of everything that waits: posted messages, paints, due timers (not idle).
void RunPasses();
// The application's idle processing (CWinApp::OnIdle), called with a growing count while it
// answers TRUE and nothing waits.
void RunIdle();
bool HasPendingPaint();
// Re-arms the real-time wake-up for the next timer that falls due.
void ArmTimerWakeup();


// The application's own PreTranslateMessage, asked after the window tree.
using PreTranslateHook = BOOL (*)(MSG* pMsg);
void SetPreTranslateHook(PreTranslateHook pfn);
extern PreTranslateHook s_preTranslateHook;

// The message loop's nesting, so that WM_QUIT ends a running loop; tests read the request.
void EnterLoop();
void LeaveLoop();
bool TakeQuitRequest(int* pCode);

} // namespace platform_internal
