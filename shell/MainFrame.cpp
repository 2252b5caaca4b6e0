#include <shell/MainFrame.h>

#include <platform/winapp.h>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

CMainFrame* MainFrame()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? dynamic_cast<CMainFrame*>(pApp->m_pMainWnd) : nullptr;
}

void CMainFrame::ToggleOverwrite() { m_bOverwrite = !m_bOverwrite; }

// The toolbar that shows the currency arrives with the frame's control bars.
void CMainFrame::UpdateCurrencyButton() {}

// The status bar arrives with the frame's control bars.
void CMainFrame::SetStatusFont() {}
