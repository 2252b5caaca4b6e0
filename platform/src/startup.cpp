/*
 * Start-up calls for sockets and OLE that succeed unless the matching setter has marked them as
 * failing.
 */
#include <platform/startup.h>

namespace {
BOOL g_bSocketFails = FALSE;
BOOL g_bOleFails = FALSE;
} // namespace

BOOL AfxSocketInit()
{
    return !g_bSocketFails;
}

BOOL AfxOleInit()
{
    return !g_bOleFails;
}

void SetSocketStartFails(BOOL bFail)
{
    g_bSocketFails = bFail;
}

void SetOleStartFails(BOOL bFail)
{
    g_bOleFails = bFail;
}
