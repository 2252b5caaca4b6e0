// Control bars and the frame's side of them: layout along the edges, showing and hiding, the
// message pane's prompts, the bars' shown state in the settings and the idle update.
#include <platform/controlbar.h>
#include <platform/frame.h>
#include <platform/statusbar.h>
#include <platform/winapp.h>

#include "controlbar_internal.h"
#include "window_impl.h"

#include <algorithm>
#include <cstdio>

// Places bars along a frame's edges and carries messages between the two. The frame finds its bars
// by walking the list of live windows, which is in creation order, so that order decides who gets
// the outer strip. Showing, docking or restoring a bar ends in RecalcLayout, either directly or
// through a posted WM_SIZE, and LayoutControlBars hands back the rectangle that is left. In the
// other direction a bar passes on commands it does not take and asks its frame for item states at
// idle time. Prompts go from a string id or a text to the message pane, with the last id
// remembered.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    // One style word carries two kinds of bits: those in CBRS_ALL stay with the bar, the rest go
    // to the window. The bar's part is stored before CreateEx, so code that runs during creation
    // already sees it. The rectangle starts empty because the frame's layout gives the bar its
    // size.
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD dwWndStyle = (dwStyle & ~DWORD(CBRS_ALL)) | WS_CHILD;
    CRect rc(0, 0, 0, 0);
    if (!CreateEx(0, BarClassName(), nullptr, dwWndStyle, rc, pParentWnd, nID))
        return FALSE;
    OnBarStyleChange(0, m_dwStyle);
    return TRUE;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    DWORD dwOld = m_dwStyle;
    m_dwStyle = dwStyle & CBRS_ALL;
    // Compared after masking, so a change in bits outside CBRS_ALL does not count. The base
    // handler is empty, so a bar moved to another edge stays put until the frame is laid out
    // again.
    if (dwOld != m_dwStyle)
        OnBarStyleChange(dwOld, m_dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD)
{
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    // 32767 stands for "as long as there is room"; the frame reads just the other dimension. That
    // thickness is 0 here, so a derived bar must override this to be seen.
    return bHorz ? CSize(32767, 0) : CSize(0, 32767);
}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_IDLEUPDATECMDUI) {
        if (IsVisible())
            if (CFrameWnd* pFrame = GetParentFrame())
                OnUpdateCmdUI(pFrame, BOOL(wParam));
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_COMMAND) {
        // What the bar's own table does not take (a control's click, a command) goes on to the
        // frame, as if the control sat in the frame itself.
        if (!OnCommand(wParam, lParam))
            if (CFrameWnd* pFrame = GetParentFrame())
                pFrame->SendMessage(WM_COMMAND, wParam, lParam);
        *pResult = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

namespace platform_internal {
void IdleUpdateControlBars(CWnd*)
{
    // The argument is not used: bars of every frame get the message, and a hidden one ignores it
    // in OnWndMsg.
    for (CWnd* p : LiveWindowsInOrder()) {
        auto* pBar = dynamic_cast<CControlBar*>(p);
        if (pBar && IsLiveWindow(pBar))
            pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    }
}
} // namespace platform_internal

// -------------------------------------------------------------------------------------------------
// The frame's side

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    // Id 0 counts as "no id", as it does when the bar states are saved and loaded. A child that
    // has the id but is no control bar also gives null, through the cast.
    if (nID == 0 || !m_hWnd)
        return nullptr;
    return dynamic_cast<CControlBar*>(GetDlgItem(int(nID)));
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    // SW_SHOWNA shows the bar without activating it, so the focus stays where the user is working.
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (!bDelay)
        RecalcLayout();
    else
        PostMessage(WM_SIZE, 0, 0); // laid out once the current handler returns
}

CRect CFrameWnd::LayoutControlBars()
{
    CRect rc;
    GetClientRect(&rc);
    // The menu bar sits at the top of the client area, above every bar.
    rc.top = std::min(rc.bottom, rc.top + GetMenuBarHeight());
    return LayoutControlBars(rc);
}

CRect CFrameWnd::LayoutControlBars(CRect rc)
{
    if (!m_hWnd)
        return rc;
    // Bars in creation order: the first top bar is topmost, the first bottom bar lowest.
    for (CWnd* p : platform_internal::LiveWindowsInOrder()) {
        auto* pBar = dynamic_cast<CControlBar*>(p);
        // The list holds windows of other frames too, hence the parent test. A hidden bar takes no
        // space.
        if (!pBar || pBar->GetParent() != this || !pBar->IsVisible())
            continue;
        DWORD align = pBar->GetBarStyle() & CBRS_ALIGN_ANY;
        bool bHorz = align == 0 || (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        CSize size = pBar->CalcFixedLayout(TRUE, bHorz);
        if (bHorz) {
            // Each bar cuts its strip off what earlier bars left. With 800x600, a top bar 30 high,
            // then a bottom bar 20 high, then a left bar 100 wide, the left one runs from y 30 to
            // 580 and the result is (100,30)-(800,580). The minimum stops a bar from taking more
            // than remains.
            int cy = std::min(int(size.cy), int(rc.Height()));
            if (align & CBRS_ALIGN_BOTTOM) {
                pBar->MoveWindow(rc.left, rc.bottom - cy, rc.Width(), cy, TRUE);
                rc.bottom -= cy;
            } else {
                pBar->MoveWindow(rc.left, rc.top, rc.Width(), cy, TRUE);
                rc.top += cy;
            }
        } else {
            int cx = std::min(int(size.cx), int(rc.Width()));
            if (align & CBRS_ALIGN_RIGHT) {
                pBar->MoveWindow(rc.right - cx, rc.top, cx, rc.Height(), TRUE);
                rc.right -= cx;
            } else {
                pBar->MoveWindow(rc.left, rc.top, cx, rc.Height(), TRUE);
                rc.left += cx;
            }
        }
    }
    return rc;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT, LPCRECT)
{
    // The requested side and rectangle are ignored: the bar's own alignment style and its creation
    // order decide the place.
    if (pBar && pBar->m_hWnd)
        RecalcLayout();
}

static CString BarValueName(UINT nID)
{
    // The longest 32-bit id has ten digits, so the name needs at most 22 characters with its
    // terminator.
    char name[32];
    std::snprintf(name, sizeof name, "Bar%u.Visible", nID);
    return CString(name);
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName || !m_hWnd)
        return;
    for (CWnd* p : platform_internal::LiveWindowsInOrder()) {
        auto* pBar = dynamic_cast<CControlBar*>(p);
        // Bars without an id would all share the name "Bar0.Visible", so they are left out.
        if (!pBar || pBar->GetParent() != this || pBar->GetDlgCtrlID() == 0)
            continue;
        pApp->WriteProfileInt(lpszProfileName, BarValueName(UINT(pBar->GetDlgCtrlID())),
                              pBar->IsVisible() ? 1 : 0);
    }
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName || !m_hWnd)
        return;
    bool bChanged = false;
    for (CWnd* p : platform_internal::LiveWindowsInOrder()) {
        auto* pBar = dynamic_cast<CControlBar*>(p);
        if (!pBar || pBar->GetParent() != this || pBar->GetDlgCtrlID() == 0)
            continue;
        // A value that is missing or not 0/1 leaves the bar as it was made.
        int nShown = int(pApp->GetProfileInt(lpszProfileName, BarValueName(UINT(pBar->GetDlgCtrlID())), -1));
        if (nShown != 0 && nShown != 1)
            continue;
        if ((nShown == 1) != bool(pBar->IsVisible())) {
            pBar->ShowWindow(nShown ? SW_SHOWNA : SW_HIDE);
            bChanged = true;
        }
    }
    // One layout after the loop serves all the bars that changed. Bars must exist before this
    // call, since it only shows or hides what it finds.
    if (bChanged)
        RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    // The menu command has the same id as the bar it toggles. FALSE tells the caller that the id
    // belongs to no bar of this frame.
    CControlBar* pBar = GetControlBar(nID);
    if (!pBar)
        return FALSE;
    ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (!pBar) {
        pCmdUI->Enable(FALSE);
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
}

CWnd* CFrameWnd::GetMessageBar()
{
    return m_hWnd ? GetDlgItem(int(AFX_IDW_STATUS_BAR)) : nullptr;
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage.Empty();
    CString s;
    if (nID == 0 || !s.LoadString(nID))
        return;
    // "prompt\ntip": the message pane shows the prompt.
    int nl = s.Find('\n');
    // "Open a file\nOpen" has its break at 11, so "Open a file" is kept. An unknown id leaves the
    // message empty.
    rMessage = nl >= 0 ? s.Left(nl) : s;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    // An MDI child frame's prompts go to the main frame's bar.
    CWnd* pBar = GetMessageBar();
    if (!pBar)
        if (CFrameWnd* pTop = GetTopLevelFrame(); pTop && pTop != this)
            return pTop->SetMessageText(lpszText);
    if (auto* pStatus = dynamic_cast<CStatusBar*>(pBar))
        pStatus->SetPaneText(0, lpszText ? lpszText : "");
    else if (pBar)
        pBar->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString s;
    if (nID == AFX_IDS_IDLEMESSAGE || nID == 0)
        s.LoadString(AFX_IDS_IDLEMESSAGE);
    else
        GetMessageString(nID, s);
    // The id is kept as given, so 0 stays 0 although the idle text is shown for it.
    m_nIDLastMessage = nID;
    SetMessageText(s.c_str());
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // Read first, because SetMessageText(UINT) overwrites it. The sender gets the previous id
    // back; a text in lParam leaves that id unchanged, while m_nIDTracking takes wParam in both
    // cases.
    UINT nIDLast = m_nIDLastMessage;
    if (lParam)
        SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
    else
        SetMessageText(UINT(wParam));
    m_nIDTracking = UINT(wParam);
    return LRESULT(nIDLast);
}
