#include <platform/frame.h>

#include "message_loop.h"
#include "window_impl.h"

#include <platform/winapp.h>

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

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, CCreateContext* pContext)
{
    CRect r(rect);
    int w = r.left == int(0x80000000) ? int(0x80000000) : r.Width();
    int h = r.left == int(0x80000000) ? int(0x80000000) : r.Height();
    m_pCreateContext = pContext;
    BOOL bOk = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, r.left, r.top, w, h,
                        pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, pContext);
    m_pCreateContext = nullptr;
    return bOk;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext && pContext->m_pNewViewClass && !CreateView(pContext))
        return -1;
    return 0;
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
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, nID, pContext)) {
        // A window whose creation failed has not deleted itself.
        if (!pView->m_hWnd)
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
    CRect rc;
    GetClientRect(&rc);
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
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSCHAR && m_hAccelTable)
        return TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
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
