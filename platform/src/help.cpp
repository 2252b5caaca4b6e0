#include <platform/help.h>
#include <platform/msgbox.h>

namespace {

class NoHelpFiles final : public HelpService {
public:
    BOOL WinHelp(LPCTSTR lpszHelpFile, UINT uCommand, ULONG_PTR) override
    {
        if (uCommand == HELP_QUIT)
            return TRUE;
        if (!m_bTold) {
            m_bTold = true;
            CString name(lpszHelpFile ? lpszHelpFile : "");
            int slash = name.ReverseFind('/');
            if (slash >= 0)
                name = name.Mid(slash + 1);
            AfxMessageBox("The help file " + name + " cannot be shown on this system.",
                          MB_OK | MB_ICONINFORMATION);
        }
        return FALSE;
    }

private:
    bool m_bTold = false;
};

NoHelpFiles g_noHelp;
HelpService* g_pHelp = &g_noHelp;

} // namespace

void SetHelpService(HelpService* pService)
{
    g_pHelp = pService ? pService : &g_noHelp;
}

BOOL WinHelp(HWND, LPCTSTR lpszHelp, UINT uCommand, ULONG_PTR dwData)
{
    return g_pHelp->WinHelp(lpszHelp, uCommand, dwData);
}
