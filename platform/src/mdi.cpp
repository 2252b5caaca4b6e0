/*
 * Runs a multiple-document main window: a grey client area inside the frame holds the child
 * frames, and at most one of them is active. The frame keeps the children in creation order, and
 * the next/previous keys, tiling, cascading and the window list all work from that list. Children
 * enter it in OnCreate and leave it in OnDestroy. Activation goes through the frame's MDIActivate,
 * which notifies the old and the new child by message; the new child then sets the menu, titles
 * and focus. The client must exist before a child can be created.
 */
#include <platform/doctemplate.h>
#include <platform/document.h>
#include <platform/gdi.h>
#include <platform/keys.h>
#include <platform/mdi.h>
#include <platform/stdids.h>
#include <platform/winapp.h>

#include "lifetime_watch.h"
#include "window_impl.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

using platform_internal::IsLiveWindow;

namespace {

constexpr int kCascadeStep = 24;
constexpr int kMaxListedWindows = 9;
constexpr int kChildBorder = 3; // the frame the client draws around a window that is not maximized
constexpr COLORREF kWorkspace = 0x808080;
// A COLORREF has blue in its highest used byte and red in its lowest.
constexpr COLORREF kActiveFrame = 0x800000;   // dark blue
constexpr COLORREF kInactiveFrame = 0x404040;

// The MDI client: the grey area of the main frame that holds the child frames. It answers the
// MDI messages for its frame, so code that only has the client can still reach them.
class CMDIClientWnd : public CWnd {
public:
    explicit CMDIClientWnd(CMDIFrameWnd* pFrame) : m_pFrame(pFrame) {}

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        LRESULT r = 0;
        switch (message) {
        case WM_MDIACTIVATE:
            // Sent to the client, this message is a request to activate a child; the same message
            // sent to a child, as MDIActivate does, tells it of the change.
            m_pFrame->MDIActivate(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
            break;
        case WM_MDIGETACTIVE: {
            BOOL bMax = FALSE;
            // The cast to CWnd* comes before the conversion to an integer, so the result carries
            // the address of the base class part.
            r = reinterpret_cast<LRESULT>(static_cast<CWnd*>(m_pFrame->MDIGetActive(&bMax)));
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = bMax;
            break;
        }
        case WM_MDINEXT:
            // A nonzero lParam asks for the previous window, zero for the next.
            if (lParam)
                m_pFrame->MDIPrev();
            else
                m_pFrame->MDINext();
            break;
        case WM_MDIMAXIMIZE:
            m_pFrame->MDIMaximize(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
            break;
        case WM_MDIRESTORE:
            m_pFrame->MDIRestore(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
            break;
        case WM_MDIDESTROY:
            if (CWnd* p = CWnd::FromHandle(reinterpret_cast<HWND>(wParam)))
                p->DestroyWindow();
            break;
        case WM_MDICASCADE:
            m_pFrame->MDICascade();
            break;
        case WM_MDITILE:
            m_pFrame->MDITile(int(wParam));
            break;
        case WM_MDIICONARRANGE:
            m_pFrame->MDIIconArrange();
            break;
        default:
            return CWnd::OnWndMsg(message, wParam, lParam, pResult);
        }
        if (pResult)
            *pResult = r;
        return TRUE;
    }

    void OnSize(UINT nType, int cx, int cy) override
    {
        CWnd::OnSize(nType, cx, cy);
        // Maximized children keep filling the client.
        for (CWnd* p : platform_internal::LiveWindowsInOrder())
            if (p->GetParent() == this && p->IsZoomed())
                p->MoveWindow(0, 0, cx, cy, TRUE);
    }

    // The client draws no captions; a window that is not maximized shows a frame around it,
    // dark blue for the active one, and a click on a frame activates its window.
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kWorkspace);
        CMDIChildWnd* pActive = m_pFrame->MDIGetActive();
        for (CWnd* p : ShownChildren()) {
            // A maximized window fills the client and leaves no room for a frame.
            if (p->IsZoomed())
                continue;
            CRect rc = FrameRectOf(p);
            COLORREF cr = p == pActive ? kActiveFrame : kInactiveFrame;
            dc.FillSolidRect(rc.left, rc.top, rc.Width(), kChildBorder, cr);
            dc.FillSolidRect(rc.left, rc.bottom - kChildBorder, rc.Width(), kChildBorder, cr);
            dc.FillSolidRect(rc.left, rc.top, kChildBorder, rc.Height(), cr);
            dc.FillSolidRect(rc.right - kChildBorder, rc.top, kChildBorder, rc.Height(), cr);
        }
    }

    void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        std::vector<CWnd*> shown = ShownChildren();
        // The topmost window whose frame holds the point: the one activated last, else the latest.
        CMDIChildWnd* pActive = m_pFrame->MDIGetActive();
        // The active window is raised above the others, so a click on its frame ends here. Without
        // this test, a window lying beneath it at the same point could be activated instead.
        if (pActive && !pActive->IsZoomed() && FrameRectOf(pActive).PtInRect(point))
            return;
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (!(*it)->IsZoomed() && FrameRectOf(*it).PtInRect(point)) {
                m_pFrame->MDIActivate(*it);
                return;
            }
        CWnd::OnLButtonDown(nFlags, point);
    }

    // The client owns itself: it must come from new, and it goes when its window is destroyed.
    void PostNcDestroy() override { delete this; }
    ~CMDIClientWnd() override { platform_internal::NoteObjectGone(this); }

private:
    std::vector<CWnd*> ShownChildren() const
    {
        std::vector<CWnd*> out;
        for (CWnd* p : platform_internal::LiveWindowsInOrder())
            if (p->GetParent() == this && p->IsWindowVisible())
                out.push_back(p);
        return out;
    }
    // The frame lies outside the child's own rectangle, in client coordinates: a child from 50,50
    // to 150,150 has its frame from 47,47 to 153,153.
    CRect FrameRectOf(CWnd* p) const
    {
        CRect rc;
        p->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.InflateRect(kChildBorder, kChildBorder);
        return rc;
    }

    CMDIFrameWnd* m_pFrame;
};

// Sets only the flag; the caller has to move the window to match.
void SetZoomed(CWnd* pWnd, bool bZoomed)
{
    if (pWnd && pWnd->GetImpl())
        pWnd->GetImpl()->zoomed = bZoomed;
}

// Accepts null, so callers can pass the MDI client before it exists.
CRect ClientRectOf(CWnd* pWnd)
{
    CRect rc;
    if (pWnd)
        pWnd->GetClientRect(&rc);
    return rc;
}

} // namespace

// ---- CMDIFrameWnd -------------------------------------------------------------------------------

BEGIN_COMMAND_TABLE(CMDIFrameWnd, CFrameWnd)
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
ON_COMMAND_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_NEW, ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
ON_COMMAND_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + kMaxListedWindows - 1, OnActivateChildCmd)
END_COMMAND_TABLE(CFrameWnd)

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, nullptr);
}

// Does nothing but report success when the client is already there, so a second call is harmless.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    if (m_hWndMDIClient)
        return TRUE;
    auto* pClient = new CMDIClientWnd(this);
    LPCTSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW),
                                      static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    CRect rc = ClientRectOf(this);
    // A failed Create may already have deleted the client, so the pointer must not be read until
    // the watch has confirmed that it still exists.
    platform_internal::LifetimeWatch watch(pClient);
    if (!pClient->Create(cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, this, AFX_IDW_PANE_FIRST)) {
        // One whose window was made went with it (it deletes itself); one never made goes here.
        if (watch.Alive() && !pClient->m_hWnd)
            delete pClient;
        return FALSE;
    }
    // Stored only after success: elsewhere a null here means there is no client yet.
    m_hWndMDIClient = pClient;
    return TRUE;
}

// Filters out a child whose window has gone, so callers get either a live window or null.
// pbMaximized is set to FALSE when there is none.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    CMDIChildWnd* p = IsLiveWindow(m_pActiveChild) ? m_pActiveChild : nullptr;
    if (pbMaximized)
        *pbMaximized = p && p->IsZoomed();
    return p;
}

int CMDIFrameWnd::GetChildFrameCount() const
{
    return int(m_children.size());
}

// Appends at the end and ignores a child already listed. The resulting creation order decides the
// window numbers and which child comes next.
void CMDIFrameWnd::NoteChildCreated(CMDIChildWnd* pChild)
{
    if (std::find(m_children.begin(), m_children.end(), pChild) == m_children.end())
        m_children.push_back(pChild);
}

// Called from the child's OnDestroy, while its window can still be asked whether it is maximized.
// The child leaves the list first, so it cannot be picked as its own successor.
void CMDIFrameWnd::NoteChildDestroyed(CMDIChildWnd* pChild)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), pChild), m_children.end());
    if (m_hWndMDIClient && IsLiveWindow(m_hWndMDIClient))
        m_hWndMDIClient->Invalidate(TRUE);
    if (m_pActiveChild != pChild)
        return;
    m_pActiveChild = nullptr;
    // When the frame itself is going, no other child is activated.
    if (!IsLiveWindow(this) || (GetImpl() && GetImpl()->destroying))
        return;
    // The window that was under it becomes the active one, maximized if this one was.
    BOOL bWasZoomed = pChild->IsZoomed();
    CMDIChildWnd* pNext = nullptr;
    // Looks from the child created last back to the first, and skips those hidden or being
    // destroyed.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (IsLiveWindow(*it) && (*it)->IsWindowVisible() && !((*it)->GetImpl() && (*it)->GetImpl()->destroying)) {
            pNext = *it;
            break;
        }
    if (pNext) {
        // The maximized state has to be passed on here: the active child is null by now, so
        // MDIActivate has no old window to take it from.
        if (bWasZoomed)
            MDIMaximize(pNext);
        MDIActivate(pNext);
    } else {
        // With no child left, the default menu and the plain title come back.
        OnUpdateFrameMenu(nullptr);
        OnUpdateFrameTitle(TRUE);
    }
}

// Ignores anything that is not a live child of this very frame. The new child is raised, recorded
// as active and only then announced, so handlers that ask MDIGetActive already see the new one.
void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    auto* pNew = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    if (!pNew || !IsLiveWindow(pNew) || pNew->GetMDIFrame() != this)
        return;
    CMDIChildWnd* pOld = MDIGetActive();
    if (QWidget* w = pNew->GetImpl() ? pNew->GetImpl()->qwidget() : nullptr)
        w->raise();
    // Activating the active child again sends no messages but still refreshes the menu, the titles
    // and the focus.
    if (pOld == pNew) {
        pNew->OnMDIActivate(TRUE, pNew, pNew);
        return;
    }
    // Maximized windows stay maximized as the user goes from one to the next.
    if (pOld && pOld->IsZoomed() && !pNew->IsZoomed())
        MDIMaximize(pNew);
    m_pActiveChild = pNew;
    if (m_hWndMDIClient)
        m_hWndMDIClient->Invalidate(TRUE);
    if (pOld && IsLiveWindow(pOld))
        pOld->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pOld->m_hWnd), reinterpret_cast<LPARAM>(pNew->m_hWnd));
    // The old child's handler may have destroyed the new one or activated yet another; in that
    // case this announcement is out of date and is dropped.
    if (IsLiveWindow(pNew) && m_pActiveChild == pNew)
        pNew->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pOld ? pOld->m_hWnd : nullptr),
                          reinterpret_cast<LPARAM>(pNew->m_hWnd));
}

// Goes to the next child in creation order and wraps at the end: with three children and the last
// one active, (2 + 1) % 3 gives the first. Fewer than two children leave nothing to switch to.
void CMDIFrameWnd::MDINext()
{
    if (m_children.size() < 2)
        return;
    auto it = std::find(m_children.begin(), m_children.end(), MDIGetActive());
    std::size_t i = it == m_children.end() ? 0 : std::size_t(it - m_children.begin());
    MDIActivate(m_children[(i + 1) % m_children.size()]);
}

void CMDIFrameWnd::MDIPrev()
{
    if (m_children.size() < 2)
        return;
    auto it = std::find(m_children.begin(), m_children.end(), MDIGetActive());
    std::size_t i = it == m_children.end() ? 0 : std::size_t(it - m_children.begin());
    // The size is added before 1 is taken off, because the index is unsigned: from child 0 of
    // three, (0 + 3 - 1) % 3 gives 2, the last.
    MDIActivate(m_children[(i + m_children.size() - 1) % m_children.size()]);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    auto* pChild = dynamic_cast<CMDIChildWnd*>(pWnd);
    if (!pChild || !IsLiveWindow(pChild) || !m_hWndMDIClient)
        return;
    // The place to restore is saved only on the way into the maximized state. A second call would
    // otherwise overwrite it with the full client area.
    if (!pChild->IsZoomed()) {
        CRect rc;
        pChild->GetWindowRect(&rc);
        // MoveWindow positions a child relative to its parent, so the saved rectangle has to be in
        // client coordinates too.
        m_hWndMDIClient->ScreenToClient(&rc);
        pChild->m_rectRestore = rc;
    }
    SetZoomed(pChild, true);
    CRect rc = ClientRectOf(m_hWndMDIClient);
    pChild->MoveWindow(&rc, TRUE);
}

// Does nothing for a window that is not maximized, so ActivateFrame can call it for any normal
// show.
void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    auto* pChild = dynamic_cast<CMDIChildWnd*>(pWnd);
    if (!pChild || !IsLiveWindow(pChild) || !pChild->IsZoomed())
        return;
    SetZoomed(pChild, false);
    CRect rc = pChild->m_rectRestore;
    // Without a usable saved place the window gets the top left three quarters of the client: 750
    // by 600 in a client of 1000 by 800.
    if (rc.IsRectEmpty()) {
        CRect client = ClientRectOf(m_hWndMDIClient);
        rc = CRect(0, 0, client.Width() * 3 / 4, client.Height() * 3 / 4);
    }
    pChild->MoveWindow(&rc, TRUE);
    if (m_hWndMDIClient)
        m_hWndMDIClient->Invalidate(TRUE);
}

void CMDIFrameWnd::MDICascade()
{
    CRect client = ClientRectOf(m_hWndMDIClient);
    int n = 0;
    for (CMDIChildWnd* p : m_children) {
        if (!IsLiveWindow(p) || !p->IsWindowVisible())
            continue;
        // The flag goes without MDIRestore, because the move below gives the window its new place
        // anyway.
        SetZoomed(p, false);
        // The steps start over after eight windows: offsets run 3, 27, 51 up to 171, and the ninth
        // window is at 3 again. Adding the border leaves room for the frame at the top and left.
        int off = (n++ % 8) * kCascadeStep + kChildBorder;
        p->MoveWindow(off, off, std::max(client.Width() * 3 / 4, 100), std::max(client.Height() * 3 / 4, 80), TRUE);
        if (QWidget* w = p->GetImpl()->qwidget())
            w->raise();
    }
    // The loop raised the windows one after another, which leaves the last on top; the active one
    // is put back above them.
    if (CMDIChildWnd* pActive = MDIGetActive())
        if (QWidget* w = pActive->GetImpl()->qwidget())
            w->raise();
    if (m_hWndMDIClient)
        m_hWndMDIClient->Invalidate(TRUE);
}

void CMDIFrameWnd::MDITile(int nType)
{
    CRect client = ClientRectOf(m_hWndMDIClient);
    std::vector<CMDIChildWnd*> shown;
    for (CMDIChildWnd* p : m_children)
        if (IsLiveWindow(p) && p->IsWindowVisible())
            shown.push_back(p);
    if (shown.empty())
        return;
    int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        SetZoomed(shown[std::size_t(i)], false);
        // Each window inside its share, its frame around it.
        CRect rc = client;
        // Horizontal tiling stacks full-width windows from top to bottom; otherwise they stand
        // side by side at full height.
        if (nType & MDITILE_HORIZONTAL) {
            // Both edges come from the same formula, so neighbours meet exactly and rounding
            // leaves no gap: a height of 100 for three windows gives 0 to 33, 33 to 66 and 66 to
            // 100.
            rc.top = client.Height() * i / n;
            rc.bottom = client.Height() * (i + 1) / n;
        } else {
            rc.left = client.Width() * i / n;
            rc.right = client.Width() * (i + 1) / n;
        }
        rc.DeflateRect(kChildBorder, kChildBorder);
        // A share narrower than its two borders would give a negative size, which is cut to 0.
        shown[std::size_t(i)]->MoveWindow(rc.left, rc.top, std::max(0, int(rc.Width())), std::max(0, int(rc.Height())), TRUE);
    }
    if (m_hWndMDIClient)
        m_hWndMDIClient->Invalidate(TRUE);
}

void CMDIFrameWnd::MDIIconArrange()
{
    // Child windows are never minimized inside the client here: there are no icons to line up.
}

// Returns the frame itself when no child is active, so the result is never null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* p = MDIGetActive();
    return p ? static_cast<CFrameWnd*>(p) : this;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The MDI keys: Ctrl+F6 / Ctrl+Tab the next window (with Shift the previous), Ctrl+F4 closes.
    if (pMsg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000)) {
        // The key state is current here, because HandleKeyEvent updates its table before it offers
        // the key to pre-translation.
        bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (pMsg->wParam == VK_F6 || pMsg->wParam == VK_TAB) {
            if (bShift)
                MDIPrev();
            else
                MDINext();
            return TRUE;
        }
        if (pMsg->wParam == VK_F4 && !bShift) {
            // The close is posted, not sent, so the child is not destroyed while its key message
            // is still being handled. The key is used up even when no child is active.
            if (CMDIChildWnd* p = MDIGetActive())
                p->PostMessage(WM_CLOSE);
            return TRUE;
        }
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    CFrameWnd::RecalcLayout(bNotify);
}

// Puts the program's title first: "Editor" with a child titled "notes:2" gives "Editor - notes:2".
// If either part is empty, the other stands alone without the dash.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString title = m_strTitle;
    if (bAddToTitle) {
        if (CMDIChildWnd* p = MDIGetActive()) {
            CString child;
            p->GetWindowText(child);
            if (!child.IsEmpty())
                title = title.IsEmpty() ? child : title + " - " + child;
        }
    }
    CString current;
    GetWindowText(current);
    // Sets the text only when it differs, since this runs on each activation and title update.
    if (current != title)
        SetWindowText(title);
}

// A child without a menu of its own gets the frame's default. If there is no default either, the
// current menu stays.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    HMENU want = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    CMenu* pCur = GetMenu();
    if ((pCur ? pCur->m_hMenu : nullptr) != want && want)
        SetMenu(CMenu::FromHandle(want));
}

void CMDIFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The frame hands the focus to the active window's view.
    if (CMDIChildWnd* p = MDIGetActive()) {
        if (CView* pView = p->GetActiveView())
            pView->SetFocus();
        else
            p->SetFocus();
    }
}

void CMDIFrameWnd::OnDestroy()
{
    // The children go with the frame: none of them is to be activated on the way.
    m_pActiveChild = nullptr;
    m_children.clear();
    CFrameWnd::OnDestroy();
}

namespace {
// Recognizes the menu by its commands, so it works wherever the menu bar places it. One of the
// standard window commands is enough.
bool IsWindowMenu(CMenu* pMenu)
{
    for (UINT id = ID_WINDOW_NEW; id <= ID_WINDOW_TILE_VERT; ++id)
        if (pMenu->GetMenuState(id, MF_BYCOMMAND) != MENU_ITEM_NOT_FOUND)
            return true;
    return false;
}
} // namespace

void CMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    if (!bSysMenu && pPopupMenu && IsWindowMenu(pPopupMenu)) {
        // The list of windows is made afresh each time: the old list and its separator go.
        int nCount = int(pPopupMenu->GetMenuItemCount());
        // Finds the last standard window command; the list goes right after it, or at the top when
        // there is none.
        int nLast = -1;
        for (int i = 0; i < nCount; ++i) {
            UINT id = pPopupMenu->GetMenuItemID(i);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT)
                nLast = i;
        }
        // Deletes at the same position each time, because the following items move up by one.
        while (int(pPopupMenu->GetMenuItemCount()) > nLast + 1) {
            UINT id = pPopupMenu->GetMenuItemID(nLast + 1);
            // An id of 0 is a separator, and the child range is the old list; both go.
            if (id != 0 && (id < AFX_IDM_FIRST_MDICHILD || id >= AFX_IDM_FIRST_MDICHILD + kMaxListedWindows))
                break; // an item of the program's own after the list: it stays
            pPopupMenu->DeleteMenu(UINT(nLast + 1), MF_BYPOSITION);
        }
        std::vector<CMDIChildWnd*> listed;
        for (CMDIChildWnd* p : m_children)
            if (IsLiveWindow(p) && p->IsWindowVisible() && int(listed.size()) < kMaxListedWindows)
                listed.push_back(p);
        if (!listed.empty()) {
            UINT at = UINT(nLast + 1);
            pPopupMenu->InsertMenu(at++, MF_BYPOSITION | MF_SEPARATOR);
            for (std::size_t i = 0; i < listed.size(); ++i) {
                CString title;
                listed[i]->GetWindowText(title);
                CString text;
                // The number is also the key that picks the item, which is why the list stops at
                // nine: the first child titled "notes" becomes "&1 notes".
                text.Format("&%d %s", int(i + 1), title.c_str());
                UINT flags = MF_BYPOSITION | MF_STRING | (listed[i] == MDIGetActive() ? MF_CHECKED : 0);
                pPopupMenu->InsertMenu(at++, flags, AFX_IDM_FIRST_MDICHILD + UINT(i), text);
            }
        }
    }
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // The window list stays checked as it was made: its items have no update handlers of their own.
    if (!bSysMenu && pPopupMenu && IsWindowMenu(pPopupMenu)) {
        // Counts through the children with the same order and filter as the list above, so each id
        // meets the same window. OnActivateChildCmd has to count the same way.
        int i = 0;
        for (CMDIChildWnd* p : m_children) {
            if (!IsLiveWindow(p) || !p->IsWindowVisible() || i >= kMaxListedWindows)
                continue;
            UINT id = AFX_IDM_FIRST_MDICHILD + UINT(i++);
            pPopupMenu->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
            pPopupMenu->CheckMenuItem(id, MF_BYCOMMAND | (p == MDIGetActive() ? MF_CHECKED : MF_UNCHECKED));
        }
    }
}

// Opens another window on the active child's document, made by that document's template. Without a
// document or a template nothing happens, and OnUpdateMDIWindowCmd greys the command in the same
// cases.
void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDoc ? pDoc->m_pDocTemplate : nullptr;
    if (!pTemplate)
        return;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, pActive);
    if (pFrame)
        pTemplate->InitialUpdateFrame(pFrame, pDoc);
}

void CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        break;
    case ID_WINDOW_CASCADE:
        MDICascade();
        break;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        break;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        break;
    default:
        break;
    }
}

// Turns a menu id back into a child by counting the live, visible ones: the first id plus 2 picks
// the third. The menu is rebuilt each time it opens, so the numbers agree as long as no child
// changes in between.
void CMDIFrameWnd::OnActivateChildCmd(UINT nID)
{
    int i = 0;
    for (CMDIChildWnd* p : m_children) {
        if (!IsLiveWindow(p) || !p->IsWindowVisible())
            continue;
        if (AFX_IDM_FIRST_MDICHILD + UINT(i++) == nID) {
            MDIActivate(p);
            return;
        }
    }
}

// A new window needs a document that has a template; the arranging commands need only an active
// child.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    CMDIChildWnd* pActive = MDIGetActive();
    if (pCmdUI->m_nID == ID_WINDOW_NEW)
        pCmdUI->Enable(pActive && pActive->GetActiveDocument() && pActive->GetActiveDocument()->m_pDocTemplate);
    else
        pCmdUI->Enable(pActive != nullptr);
}

// ---- CMDIChildWnd -------------------------------------------------------------------------------

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // Without a given parent, the application's main window is used if it is an MDI frame.
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient)
        return FALSE;
    CRect rc(rect);
    CRect client = ClientRectOf(pParentWnd->m_hWndMDIClient);
    // This value in left marks a default position, as LoadFrame passes it in rectDefault. With two
    // children already there and a client of 1000 by 800, the window goes from 51,51 to 801,651.
    if (rc.left == int(0x80000000)) {
        // A new window goes one step down and right of the last one.
        int off = (pParentWnd->GetChildFrameCount() % 8) * kCascadeStep + kChildBorder;
        rc = CRect(off, off, off + std::max(client.Width() * 3 / 4, 100), off + std::max(client.Height() * 3 / 4, 80));
    }
    m_rectRestore = rc;
    // The child is made hidden; ActivateFrame shows it.
    return CFrameWnd::Create(lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~DWORD(WS_VISIBLE | FWS_ADDTOTITLE),
                             rc, pParentWnd->m_hWndMDIClient, nullptr, 0, pContext);
}

// Takes the menu and accelerators from the document template, so windows of one document type
// share them. A template without an accelerator table leaves the child's own in place.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    if (pContext && pContext->m_pNewDocTemplate) {
        m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
        if (pContext->m_pNewDocTemplate->m_hAccelTable)
            m_hAccelTable = pContext->m_pNewDocTemplate->m_hAccelTable;
    }
    // A parent that is not an MDI frame becomes null here, and Create then falls back to the main
    // window.
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    return Create(nullptr, nullptr, dwDefaultStyle, rectDefault, pFrame, pContext);
}

// The child's parent is the client and the client's parent is the frame, hence two steps up. Null
// when either step fails, so callers have to check.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    CWnd* pClient = GetParent();
    return pClient ? dynamic_cast<CMDIFrameWnd*>(pClient->GetParent()) : nullptr;
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* p = GetMDIFrame())
        p->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* p = GetMDIFrame())
        p->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* p = GetMDIFrame())
        p->MDIRestore(this);
}

void CMDIChildWnd::MDIDestroy()
{
    DestroyWindow();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame)
        return;
    // With -1 the child follows the active one: it opens maximized if another child is active and
    // maximized, otherwise at normal size.
    if (nCmdShow == -1) {
        BOOL bMax = FALSE;
        CMDIChildWnd* pActive = pFrame->MDIGetActive(&bMax);
        nCmdShow = (pActive && pActive != this && bMax) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    switch (nCmdShow) {
    case SW_SHOWMAXIMIZED:
        pFrame->MDIMaximize(this);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        pFrame->MDIRestore(this);
        break;
    case SW_HIDE:
        ShowWindow(SW_HIDE);
        // A hidden window must not become active, so this case leaves before the activation below.
        return;
    default:
        break;
    }
    // The size is settled before the window shows, and it shows before it is activated, because
    // OnMDIActivate gives the focus only to a visible window.
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
    pFrame->MDIActivate(this);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDoc = GetActiveDocument();
    CString title = bAddToTitle && pDoc ? pDoc->GetTitle() : m_strTitle;
    if (pDoc) {
        // Several windows on one document are told apart by their number.
        std::vector<CFrameWnd*> frames;
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos) {
            CView* pView = pDoc->GetNextView(pos);
            CFrameWnd* pF = pView ? pView->GetParentFrame() : nullptr;
            // A frame with several views of the document, as with a splitter, counts once.
            if (pF && std::find(frames.begin(), frames.end(), pF) == frames.end())
                frames.push_back(pF);
        }
        // A document's only window carries no number; with two, the titles end in ":1" and ":2".
        if (frames.size() > 1) {
            // Numbered in the order they were made.
            std::sort(frames.begin(), frames.end(), [](CFrameWnd* a, CFrameWnd* b) {
                return a->GetImpl()->serial < b->GetImpl()->serial;
            });
            auto it = std::find(frames.begin(), frames.end(), static_cast<CFrameWnd*>(this));
            if (it != frames.end()) {
                CString n;
                n.Format(":%d", int(it - frames.begin()) + 1);
                title += n;
            }
        }
    }
    CString current;
    GetWindowText(current);
    if (current != title)
        SetWindowText(title);
    // The active child's title is part of the main window's, so the main title has to follow.
    if (CMDIFrameWnd* pFrame = GetMDIFrame(); pFrame && pFrame->MDIGetActive() == this)
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame)
        return;
    // Losing the active state needs no work: the child that gains it sets the menu and titles, and
    // NoteChildDestroyed does so when none is left.
    if (!bActivate)
        return;
    pFrame->OnUpdateFrameMenu(m_hMenuShared);
    OnUpdateFrameTitle(TRUE);
    pFrame->OnUpdateFrameTitle(TRUE);
    // The focus follows the active window while the main window has it (or nobody has it). A
    // window of its own that has the focus (the calculator) keeps it: taking it away would
    // activate the main window, and the activation would arrive after any hand-back.
    CWnd* pFocus = GetFocus();
    CWnd* pFocusTop = pFocus ? pFocus->GetTopLevelParent() : nullptr;
    if (pFrame->IsWindowVisible() && IsWindowVisible() && (!pFocus || pFocusTop == pFrame->GetTopLevelParent())) {
        CView* pView = GetActiveView();
        // Sets the focus only if it is elsewhere, to avoid needless focus messages on repeated
        // activation.
        if (pView && pFocus != pView)
            pView->SetFocus();
        else if (!pView && pFocus != this)
            SetFocus();
    }
}

BOOL CMDIChildWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_MDIACTIVATE) {
        CWnd* pDeactivate = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
        CWnd* pActivate = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
        // The old and the new child get the same message, with the loser in wParam and the winner
        // in lParam; each finds its role by comparing the winner with itself.
        OnMDIActivate(pActivate == this, pActivate, pDeactivate);
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Joins the frame's list only after the base class has succeeded, so a child whose creation
    // failed there is not listed.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->NoteChildCreated(this);
    return 0;
}

void CMDIChildWnd::OnDestroy()
{
    // Tells the frame before the base class runs, while the parent chain that leads to it is still
    // in place.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->NoteChildDestroyed(this);
    CFrameWnd::OnDestroy();
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A window that refuses activation is respected, and the active child stays as it is.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    // A click into a window that is not the active one activates it first.
    if (CMDIFrameWnd* pFrame = GetMDIFrame(); pFrame && pFrame->MDIGetActive() != this)
        pFrame->MDIActivate(this);
    return nResult;
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
}
