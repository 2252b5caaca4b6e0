/*
 * Sets up a sheet's window inside the main frame: the splitter becomes its client area, a drop
 * target is registered once the window exists, and a default show command is turned into a
 * maximized one.
 */
#include <shell/ChildFrame.h>

#include <platform/help.h>
#include <platform/message.h>
#include <platform/winapp.h>

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return CMDIChildWnd::PreCreateWindow(cs);
}

void CChildFrame::ActivateFrame(int nCmdShow)
{
    // A new sheet comes up maximized, even when the user restored the sheet before it.
    if (nCmdShow == -1)
        nCmdShow = SW_SHOWMAXIMIZED;
    CMDIChildWnd::ActivateFrame(nCmdShow);
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // At most two rows and two columns, with 10 x 10 as the smallest pane; further panes appear
    // when the user splits.
    return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), pContext,
                                WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT, AFX_IDW_PANE_FIRST);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Registration needs a window handle, so it follows the base call.
    m_dropTarget.Register(this);
    return 0;
}

BOOL CChildFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMANDHELP) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->WinHelp(0, HELP_FINDER);
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CMDIChildWnd::OnWndMsg(message, wParam, lParam, pResult);
}
