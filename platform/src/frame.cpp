#include <platform/frame.h>

#include "message_loop.h"
#include "window_impl.h"

#include <platform/controlbar.h>
#include <platform/document.h>
#include <platform/keys.h>
#include <platform/mdi.h>
#include <platform/menu.h>
#include <platform/stdids.h>
#include <platform/winapp.h>

#include "lifetime_watch.h"
#include "menu_internal.h"
#include "resources_access.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(int(0x80000000), int(0x80000000), 0, 0);

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = m_hWnd ? GetImpl()->parent : nullptr; p; p = p->GetImpl() ? p->GetImpl()->parent : nullptr)
        if (auto* f = dynamic_cast<CFrameWnd*>(p))
            return f;
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    if (!pFrame)
        pFrame = GetParentFrame();
    while (pFrame && pFrame->GetParentFrame())
        pFrame = pFrame->GetParentFrame();
    return pFrame;
}

namespace platform_internal {
namespace {
LifetimeWatch* s_pWatches = nullptr;
}

LifetimeWatch::LifetimeWatch(const void* p) : m_p(p), m_pNext(s_pWatches)
{
    s_pWatches = this;
}

LifetimeWatch::~LifetimeWatch()
{
    for (LifetimeWatch** pp = &s_pWatches; *pp; pp = &(*pp)->m_pNext)
        if (*pp == this) {
            *pp = m_pNext;
            break;
        }
}

void NoteObjectGone(const void* p)
{
    for (LifetimeWatch* w = s_pWatches; w; w = w->m_pNext)
        if (w->m_p == p)
            w->m_p = nullptr;
}
} // namespace platform_internal

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    platform_internal::NoteObjectGone(this);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, CCreateContext* pContext)
{
    CRect r(rect);
    int w = r.left == int(0x80000000) ? int(0x80000000) : r.Width();
    int h = r.left == int(0x80000000) ? int(0x80000000) : r.Height();
    m_pCreateContext = pContext;
    // A frame whose creation fails after WM_CREATE has deleted itself by the time CreateEx returns.
    platform_internal::LifetimeWatch watch(this);
    BOOL bOk = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, r.left, r.top, w, h,
                        pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, pContext);
    if (watch.Alive())
        m_pCreateContext = nullptr;
    return bOk;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateClient(lpCreateStruct, pContext))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass && !CreateView(pContext))
        return FALSE;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CWnd*>(pObject);
    if (!pView) {
        delete pObject;
        return nullptr;
    }
    CRect rc;
    GetClientRect(&rc);
    platform_internal::LifetimeWatch watch(pView);
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, nID, pContext)) {
        // A view whose window was made and then refused its creation deleted itself with it;
        // one that never got a window is deleted here.
        if (watch.Alive() && !pView->m_hWnd)
            delete pView;
        return nullptr;
    }
    return pView;
}

CView* CFrameWnd::GetActiveView() const
{
    return platform_internal::IsLiveWindow(m_pViewActive) ? m_pViewActive : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = GetActiveView();
    if (pViewNew == pViewOld) {
        if (pViewNew && bNotify && GetFocus() != pViewNew)
            pViewNew->SetFocus();
        return;
    }
    m_pViewActive = nullptr;
    if (pViewOld && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    CView* pFirst = nullptr;
    for (CWnd* p : platform_internal::LiveWindowsInOrder()) {
        auto* pView = dynamic_cast<CView*>(p);
        if (pView && pView->GetParentFrame() == this) {
            if (!pFirst)
                pFirst = pView;
            pView->OnInitialUpdate();
        }
    }
    if (pFirst && !GetActiveView())
        SetActiveView(pFirst, FALSE);
    if (bMakeVisible)
        ActivateFrame(-1);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(nCmdShow);
    SetActiveWindow();
    if (CView* pView = GetActiveView())
        pView->SetFocus();
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // The menu bar first, across the top; the bars and the pane share what is below it.
    CRect rcClient;
    GetClientRect(&rcClient);
    platform_internal::LayoutMenuBar(this, rcClient.Width());
    CRect rc = LayoutControlBars();
    if (CWnd* pPane = GetDlgItem(int(AFX_IDW_PANE_FIRST)))
        pPane->MoveWindow(&rc, TRUE);
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = LoadAccelerators(nullptr, lpszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSCHAR && m_hAccelTable &&
        TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    // Keys that no accelerator took open the menu bar: Alt with a popup's letter, or F10.
    if (pMsg->message == WM_SYSCHAR && pMsg->wParam > ' ' && platform_internal::OpenMenuByKey(this, UINT(pMsg->wParam)))
        return TRUE;
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0 &&
        GetKeyState(VK_CONTROL) >= 0 && platform_internal::OpenMenuByKey(this, 0))
        return TRUE;
    return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // An MDI frame hands the command to its active child frame first.
    CFrameWnd* pActive = GetActiveFrame();
    if (pActive && pActive != this && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CView* pView = GetActiveView(); pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // A child frame goes on to the frames it sits in (their own tables: their views are not
    // asked again), then to the application.
    for (CFrameWnd* pOuter = GetParentFrame(); pOuter; pOuter = pOuter->GetParentFrame())
        if (pOuter->CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    // The menu items that show and hide the frame's own bars.
    if (nID >= AFX_IDW_CONTROLBAR_FIRST && nID <= AFX_IDW_CONTROLBAR_LAST && GetControlBar(nID)) {
        if (nCode == CN_UPDATE_COMMAND_UI) {
            OnUpdateControlBarMenu(static_cast<CCmdUI*>(pExtra));
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            return OnBarCheck(nID);
        }
    }
    if (CWinApp* pApp = AfxGetApp())
        return pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The frame passes the focus on to its view.
    if (CView* pView = GetActiveView())
        pView->SetFocus();
}

void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // The main window: every modified document is offered for saving first; a cancel keeps
        // the program running with nothing closed.
        if (!pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        if (!platform_internal::IsLiveWindow(this))
            return;
        DestroyWindow();
        return;
    }
    // A document window: the last window of a document asks to save it and closes the document
    // (and so this frame); any other window just goes.
    CDocument* pDoc = GetActiveDocument();
    if (pDoc) {
        if (!pDoc->CanCloseFrame(this))
            return;
        int nFrames = 0;
        POSITION pos = pDoc->GetFirstViewPosition();
        std::vector<CFrameWnd*> seen;
        while (pos) {
            CView* pView = pDoc->GetNextView(pos);
            CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
            if (pFrame && std::find(seen.begin(), seen.end(), pFrame) == seen.end()) {
                seen.push_back(pFrame);
                ++nFrames;
            }
        }
        if (nFrames <= 1) {
            pDoc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    // The program ends when its main frame is gone, never because a window was hidden.
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    delete this;
}

// ---- menus, titles and the frame's resources ----------------------------------------------------

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    // The title is the first part of the frame's string, else the application's name.
    CString title;
    if (const char* psz = platform_internal::FindResourceString(nIDResource)) {
        title = psz;
        int nl = title.Find('\n');
        if (nl >= 0)
            title = title.Left(nl);
    }
    if (title.IsEmpty())
        title = AfxGetAppName();
    m_strTitle = title;
    const bool bChild = (dwDefaultStyle & WS_CHILD) != 0;
    HMENU hMenu = bChild ? nullptr : platform_internal::LoadMenuResource(nIDResource);
    if (!Create(nullptr, title, dwDefaultStyle & ~DWORD(FWS_ADDTOTITLE), rectDefault, pParentWnd, nullptr, 0,
                pContext)) {
        if (hMenu) {
            CMenu menu;
            menu.Attach(hMenu);
        }
        return FALSE;
    }
    if (hMenu) {
        m_hMenuDefault = hMenu;
        SetMenu(CMenu::FromHandle(hMenu));
    }
    LoadAccelTable(MAKEINTRESOURCE(nIDResource));
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDoc = GetActiveDocument();
    CString title = m_strTitle;
    if (bAddToTitle && pDoc && !pDoc->GetTitle().IsEmpty())
        title = title.IsEmpty() ? pDoc->GetTitle() : title + " - " + pDoc->GetTitle();
    CString current;
    GetWindowText(current);
    if (current != title)
        SetWindowText(title);
}

namespace {

// A menu item's side of an update: what the handlers ask is put on the item at once.
class CMenuItemCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        if (m_pMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        if (m_pMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    void SetText(LPCTSTR lpszText) override
    {
        CCmdUI::SetText(lpszText);
        if (!m_pMenu)
            return;
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    }
};

} // namespace

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pPopupMenu)
        return;
    CMenuItemCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        UINT nID = pPopupMenu->GetMenuItemID(int(state.m_nIndex));
        if (nID == 0 || nID == MENU_ITEM_NOT_FOUND)
            continue; // separators and popups, which open menus of their own
        state.m_nID = nID;
        state.m_pSubMenu = nullptr;
        state.m_bContinueRouting = FALSE;
        state.DoUpdate(this, TRUE);
        if (!platform_internal::IsLiveWindow(this) || !IsMenu(pPopupMenu->m_hMenu))
            return;
        // An update that inserted or removed items (the recent-file list) moved m_nIndex and
        // m_nIndexMax past them itself.
        UINT nCount = pPopupMenu->GetMenuItemCount();
        if (state.m_nIndexMax > nCount)
            state.m_nIndexMax = nCount;
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU)
{
    // The status bar shows the prompt of the item under the pointer, and the idle text when the
    // menu closes.
    if (nFlags == 0xFFFF)
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    else if (nItemID != 0 && !(nFlags & (MF_POPUP | MF_SEPARATOR)))
        SetMessageText(nItemID);
}

void CFrameWnd::OnEnterMenuLoop(BOOL) {}

void CFrameWnd::OnExitMenuLoop(BOOL) {}

int CFrameWnd::GetMenuBarHeight() const
{
    return platform_internal::MenuBarHeight(this);
}

void CFrameWnd::OnDestroy()
{
    CWnd::OnDestroy();
    platform_internal::ForgetFrameMenus(this);
    // The menu the frame loaded is its own; a document's menu belongs to its template.
    if (m_hMenuDefault) {
        CMenu menu;
        menu.Attach(m_hMenuDefault);
        m_hMenuDefault = nullptr;
    }
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_SETMESSAGESTRING: {
        LRESULT r = OnSetMessageString(wParam, lParam);
        if (pResult)
            *pResult = r;
        return TRUE;
    }
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(DWORD(lParam)),
                        HIWORD(DWORD(lParam)));
        if (pResult)
            *pResult = 0;
        return TRUE;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)), reinterpret_cast<HMENU>(lParam));
        if (pResult)
            *pResult = 0;
        return TRUE;
    case WM_ENTERMENULOOP:
        OnEnterMenuLoop(BOOL(wParam));
        if (pResult)
            *pResult = 0;
        return TRUE;
    case WM_EXITMENULOOP:
        OnExitMenuLoop(BOOL(wParam));
        if (pResult)
            *pResult = 0;
        return TRUE;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<void*>(wParam));
        if (pResult)
            *pResult = 0;
        return TRUE;
    default:
        break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- placement -----------------------------------------------------------------------------------

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    if (!lpwndpl || !m_pImpl || !m_pImpl->qwidget())
        return FALSE;
    QWidget* w = m_pImpl->qwidget();
    lpwndpl->flags = 0;
    lpwndpl->showCmd = m_pImpl->iconic ? SW_SHOWMINIMIZED : m_pImpl->zoomed ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    QRect g = w->geometry();
    if (w->isWindow() && (m_pImpl->zoomed || m_pImpl->iconic) && !m_pImpl->normalRect.isEmpty())
        g = m_pImpl->normalRect;
    if (!w->isWindow())
        if (auto* pChild = dynamic_cast<const CFrameWnd*>(this); pChild && m_pImpl->zoomed)
            if (auto* pMdi = dynamic_cast<const CMDIChildWnd*>(pChild))
                g = QRect(pMdi->m_rectRestore.left, pMdi->m_rectRestore.top, pMdi->m_rectRestore.Width(),
                          pMdi->m_rectRestore.Height());
    lpwndpl->rcNormalPosition = RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    if (!lpwndpl || !m_pImpl || !m_pImpl->qwidget())
        return FALSE;
    QWidget* w = m_pImpl->qwidget();
    const RECT& rc = lpwndpl->rcNormalPosition;
    const QRect normal(rc.left, rc.top, std::max(0, int(rc.right - rc.left)), std::max(0, int(rc.bottom - rc.top)));
    if (w->isWindow() && m_pImpl->zoomed && w->isVisible() &&
        (lpwndpl->showCmd == SW_SHOWMAXIMIZED || lpwndpl->showCmd == SW_MAXIMIZE)) {
        // Maximized it stays: the rectangle is the one its next restore goes to.
        m_pImpl->normalRect = normal;
        return TRUE;
    }
    if (w->isWindow() && (m_pImpl->zoomed || m_pImpl->iconic)) {
        // The normal rectangle is that of the restored window: restored first, maximized again below.
        w->setWindowState(w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        m_pImpl->zoomed = m_pImpl->iconic = false;
    }
    w->setGeometry(normal);
    m_pImpl->SyncGeometry();
    if (!m_pImpl)
        return FALSE;
    if (lpwndpl->showCmd == SW_HIDE)
        ShowWindow(SW_HIDE);
    else
        ShowWindow(int(lpwndpl->showCmd));
    return TRUE;
}
