// Stand-ins for the system services a program starts before it opens its windows. Linux has
// sockets without a start-up call, no OLE and no 3-D control library, so each start succeeds
// and does nothing, unless a test makes it fail to see the program's answer.
#pragma once

#include <platform/types.h>

// FALSE only when a test asked for the failure.
BOOL AfxSocketInit();
BOOL AfxOleInit();
// Accepted: the desktop's controls already look three-dimensional.
inline BOOL Enable3dControls() { return TRUE; }

// Tests: the next starts of sockets and OLE fail (bFail) or succeed.
void SetSocketStartFails(BOOL bFail);
void SetOleStartFails(BOOL bFail);
