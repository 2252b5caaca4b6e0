// The least of the caret and scrolling operations that painting needs until their own files
// hold them: each moves out of here whole when its file takes it over.
#include <view/TolvaView.h>

#include <document/TolvaDoc.h>

void CTolvaView::OnInitialUpdate() {}

void CTolvaView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(10, 10);
    pDC->SetViewportExt(10, 10);
    if (m_bFirstPrepare) {
        GetClientRect(&m_rectPaint);
        m_bFirstPrepare = FALSE;
    } else {
        pDC->GetClipBox(&m_rectPaint);
    }
}

void CTolvaView::FitVisibleExtent(BOOL) { ComputeVisibleExtent(); }
void CTolvaView::ComputeVisibleExtent() {}
void CTolvaView::UpdateVScrollBar(BOOL) {}
void CTolvaView::UpdateHScrollBar(BOOL) {}
void CTolvaView::ScrollLines(UINT, int, BOOL, BOOL) {}
void CTolvaView::ScrollFields(UINT, int, BOOL, BOOL) {}

void CTolvaView::SaveCaret() { m_bParked = TRUE; }
void CTolvaView::RestoreCaret(BOOL) { m_bParked = FALSE; }

BOOL CTolvaView::GoToField(CSheetLine* pLine, int nField, int nChar, int, int)
{
    m_pCaretLine = pLine;
    if (nField >= 0)
        m_nCaretField = nField;
    m_nCaretChar = nChar;
    return TRUE;
}

void CTolvaView::RefreshCaretField(BOOL, int) {}
void CTolvaView::HideFieldCaret() {}
void CTolvaView::ShowFieldCaret() {}
