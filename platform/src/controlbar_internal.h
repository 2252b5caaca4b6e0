// The control bars' side of the layer shared with the application loop and the controls.
#pragma once

#include <platform/types.h>

class CWnd;

namespace platform_internal {
// Every shown control bar asks its frame for its items' states (CWinApp::OnIdle's first pass).
void IdleUpdateControlBars(CWnd* pMainWnd);
} // namespace platform_internal
