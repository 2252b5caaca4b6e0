/*
 * Connects a window to a document and to the frame or splitter around it. OnCreate registers the
 * view with the document from the creation context, and the destructor takes it off again, so
 * m_pDocument links the two in between. Commands go to the view's own handlers first and then to
 * the document. The object has to live on the heap, because it deletes itself once its window is
 * gone.
 */
#include <platform/docview.h>
#include <platform/frame.h>

#include <platform/document.h>
#include <platform/splitter.h>
#include <platform/stdids.h>

#include "lifetime_watch.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_COMMAND_TABLE(CView, CWnd)
ON_COMMAND_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnNextPaneCmd)
ON_UPDATE_COMMAND_UI_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnUpdateNextPaneMenu)
END_COMMAND_TABLE(CWnd)

CScrollBar* CView::GetScrollBarCtrl(int nBar) const
{
    if (CSplitterWnd* pSplitter = GetParentSplitter(this))
        return pSplitter->GetPaneScrollBar(this, nBar);
    // Reached only outside a splitter; inside one, the splitter's answer is final, even when it is
    // null.
    return CWnd::GetScrollBarCtrl(nBar);
}

void CView::OnNextPaneCmd(UINT nID)
{
    if (CSplitterWnd* pSplitter = GetParentSplitter(this))
        pSplitter->ActivateNext(nID == ID_PREV_PANE);
}

void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI)
{
    CSplitterWnd* pSplitter = GetParentSplitter(this);
    // Uses the same ID_PREV_PANE test as OnNextPaneCmd, so the menu state is asked for the
    // direction the command would take.
    pCmdUI->Enable(pSplitter && pSplitter->CanActivateNext(pCmdUI->m_nID == ID_PREV_PANE));
}

BOOL RouteCommandToDocument(CDocument* pDoc, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Without a document the command counts as unhandled, so the caller can go on routing it.
    return pDoc ? pDoc->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

CView::CView() = default;

CView::~CView()
{
    platform_internal::NoteObjectGone(this);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnPrepareDC(CDC*, CPrintInfo*)
{
}

void CView::OnInitialUpdate()
{
    // No sender and no hint: the first fill takes the same path as later updates, so an override
    // of OnUpdate must accept nulls.
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (bActivate && pActivateView == this && GetFocus() != this)
        SetFocus();
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Views tell double clicks apart, and show the arrow unless they set a cursor themselves.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    return CWnd::PreCreateWindow(cs);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return RouteCommandToDocument(m_pDocument, nID, nCode, pExtra, pHandlerInfo);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Whoever creates the window must pass a CCreateContext or null here, as the cast is
    // unchecked.
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc && !m_pDocument) {
        pContext->m_pCurrentDoc->AddView(this);
        m_pDocument = pContext->m_pCurrentDoc;
    }
    return 0;
}

void CView::OnDestroy()
{
    // The frame must let go of the view now, since PostNcDestroy will delete the object it points
    // to.
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    // Runs before drawing so that an override can set up the DC; the null print info marks screen
    // output.
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A refused activation must leave both the active view and the focus alone.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    if (CFrameWnd* pFrame = GetParentFrame()) {
        if (pFrame->GetActiveView() != this)
            pFrame->SetActiveView(this);
        else if (GetFocus() != this)
            SetFocus();
    } else if (GetFocus() != this) {
        SetFocus();
    }
    return nResult;
}

void CView::PostNcDestroy()
{
    delete this;
}
