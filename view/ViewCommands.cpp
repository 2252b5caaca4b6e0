// The view's Grids toggle and its nine zoom commands.
#include <view/TolvaView.h>

#include <document/TolvaDoc.h>

// The flag belongs to the document, so one toggle changes the grid in each view of the sheet; that
// is why the loop visits the document's views instead of redrawing just this one.
void CTolvaView::OnViewGrids()
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return;
    // A view setting, not an edit: the sheet is not marked modified.
    pDoc->m_bGridLines = pDoc->m_bGridLines ? 0 : 1;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        // GetNextView has already moved pos on when a view of another class is skipped.
        auto* pView = dynamic_cast<CTolvaView*>(pDoc->GetNextView(pos));
        if (!pView)
            continue;
        pView->Invalidate(FALSE);
        // UpdateWindow paints at once. Left to the message loop, the painting would come after
        // ShowFieldCaret.
        pView->UpdateWindow();
        pView->ShowFieldCaret();
    }
}

void CTolvaView::OnUpdateViewGrids(CCmdUI* pCmdUI)
{
    CTolvaDoc* pDoc = GetSheet();
    pCmdUI->SetCheck(pDoc && pDoc->m_bGridLines ? 1 : 0);
}

// Choosing the zoom already in force returns before the caret is touched.
void CTolvaView::ZoomTo(WORD nPercent)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || pDoc->m_nZoom == nPercent)
        return;
    // The caret is hidden while the old zoom still holds and shown again only after SetZoom, so
    // neither call straddles the change.
    HideFieldCaret();
    pDoc->SetZoom(nPercent);
    ShowFieldCaret();
}

namespace {
// The match is exact: at a zoom of 90, say, none of the nine items is checked.
void CheckZoom(CTolvaView* pView, CCmdUI* pCmdUI, WORD nPercent)
{
    CTolvaDoc* pDoc = pView->GetSheet();
    pCmdUI->SetCheck(pDoc && pDoc->m_nZoom == nPercent ? 1 : 0);
}
} // namespace

void CTolvaView::OnViewZoom50() { ZoomTo(50); }
void CTolvaView::OnViewZoom63() { ZoomTo(63); }
void CTolvaView::OnViewZoom75() { ZoomTo(75); }
void CTolvaView::OnViewZoom87() { ZoomTo(87); }
void CTolvaView::OnViewZoom100() { ZoomTo(100); }
void CTolvaView::OnViewZoom112() { ZoomTo(112); }
void CTolvaView::OnViewZoom125() { ZoomTo(125); }
void CTolvaView::OnViewZoom150() { ZoomTo(150); }
void CTolvaView::OnViewZoom200() { ZoomTo(200); }
// Each percentage here has to equal the one in the matching command handler above, or the check
// mark would land on the wrong item.
void CTolvaView::OnUpdateViewZoom50(CCmdUI* pCmdUI) { CheckZoom(this, pCmdUI, 50); }
void CTolvaView::OnUpdateViewZoom63(CCmdUI* pCmdUI) { CheckZoom(this, pCmdUI, 63); }
void CTolvaView::OnUpdateViewZoom75(CCmdUI* pCmdUI) { CheckZoom(this, pCmdUI, 75); }
void CTolvaView::OnUpdateViewZoom87(CCmdUI* pCmdUI) { CheckZoom(this, pCmdUI, 87); }
void CTolvaView::OnUpdateViewZoom100(CCmdUI* pCmdUI) { CheckZoom(this, pCmdUI, 100); }
void CTolvaView::OnUpdateViewZoom112(CCmdUI* pCmdUI) { CheckZoom(this, pCmdUI, 112); }
void CTolvaView::OnUpdateViewZoom125(CCmdUI* pCmdUI) { CheckZoom(this, pCmdUI, 125); }
void CTolvaView::OnUpdateViewZoom150(CCmdUI* pCmdUI) { CheckZoom(this, pCmdUI, 150); }
void CTolvaView::OnUpdateViewZoom200(CCmdUI* pCmdUI) { CheckZoom(this, pCmdUI, 200); }
