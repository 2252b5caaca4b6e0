/*
 * Sends help requests to a replaceable service; until one is installed, a built-in fallback
 * remembers the request and reports failure.
 */
#include <platform/help.h>

namespace {

class NoHelpFiles final : public HelpService {
public:
    BOOL WinHelp(LPCTSTR lpszHelpFile, UINT uCommand, ULONG_PTR dwData) override
    {
        // Quitting help succeeds without replacing the remembered request.
        if (uCommand == HELP_QUIT)
            return TRUE;
        m_last = {lpszHelpFile ? lpszHelpFile : "", uCommand, dwData};
        return FALSE;
    }
    HelpRequest m_last;
};

NoHelpFiles g_noHelp;
HelpService* g_pHelp = &g_noHelp;

} // namespace

void SetHelpService(HelpService* pService)
{
    g_pHelp = pService ? pService : &g_noHelp;
}

HelpRequest GetLastHelpRequest()
{
    return g_noHelp.m_last;
}

BOOL WinHelp(HWND, LPCTSTR lpszHelp, UINT uCommand, ULONG_PTR dwData)
{
    return g_pHelp->WinHelp(lpszHelp, uCommand, dwData);
}
