// Split panes: the panes of one splitter row show the same lines, those of one splitter column
// the same fields, so that a scroll made in one pane by the caret or the keyboard is never out
// of step with the pane that shares its scroll bar.
#include <view/TolvaView.h>

#include <calculator/Calculator.h>
#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <platform/splitter.h>
#include <shell/MainFrame.h>
#include <shell/TolvaApp.h>

CTolvaView* CTolvaView::GetSplitPartner(BOOL bSameRow) const
{
    CSplitterWnd* pSplitter = GetParentSplitter(this);
    int nRow = 0, nCol = 0;
    if (!pSplitter || !pSplitter->IsChildPane(this, &nRow, &nCol))
        return nullptr;
    CWnd* pPane = nullptr;
    if (bSameRow && pSplitter->GetColumnCount() > 1)
        pPane = pSplitter->GetPane(nRow, 1 - nCol);
    else if (!bSameRow && pSplitter->GetRowCount() > 1)
        pPane = pSplitter->GetPane(1 - nRow, nCol);
    CTolvaView* pView = dynamic_cast<CTolvaView*>(pPane);
    return pView != this ? pView : nullptr;
}

void CTolvaView::SyncSplitPanes(BOOL bRows, BOOL bColumns)
{
    if (bRows)
        if (CTolvaView* pBeside = GetSplitPartner(TRUE))
            pBeside->TakeScrollFrom(*this, TRUE, FALSE);
    if (bColumns)
        if (CTolvaView* pBelow = GetSplitPartner(FALSE))
            pBelow->TakeScrollFrom(*this, FALSE, TRUE);
}

void CTolvaView::TakeScrollFrom(const CTolvaView& leader, BOOL bTop, BOOL bLeft)
{
    if (!m_hWnd || !GetSheet())
        return;
    const BOOL bTopMoves = bTop && m_nTopLine != leader.m_nTopLine;
    const BOOL bLeftMoves = bLeft
        && (m_nLeftColumn != leader.m_nLeftColumn || m_nLeftField != leader.m_nLeftField
            || m_nScrollX != leader.m_nScrollX);
    if (!bTopMoves && !bLeftMoves)
        return;
    HideFieldCaret();
    if (bTopMoves)
        m_nTopLine = leader.m_nTopLine;
    if (bLeftMoves) {
        m_nLeftColumn = leader.m_nLeftColumn;
        m_nLeftField = leader.m_nLeftField;
        m_nScrollX = leader.m_nScrollX;
    }
    ComputeVisibleExtent();
    // The pane's own caret and field frame move with its sheet.
    if (CSheetLine* pLine = CaretLine()) {
        CRect rc;
        GetViewFieldRect(pLine, CaretField(), rc);
        m_ptCaret.Offset(rc.left - m_ptField.x, rc.top - m_ptField.y);
        m_ptField = rc.TopLeft();
    }
    // The bars are shared with the leader, which set them already.
    Invalidate(FALSE);
    UpdateWindow();
    if (CTolvaApp* pApp = TolvaApp(); pApp && pApp->m_pFocusView == this)
        ShowFieldCaret();
}

void CTolvaView::TakeSplitOrigin()
{
    // Its own bar (a new row's, a new column's) has no pane to follow: the pane it was split
    // from, the only other one in its column or row, gives that position too.
    // A pane the same split made and not yet placed has nothing to give.
    auto placed = [](CTolvaView* p) { return p && p->m_bPlaced ? p : nullptr; };
    CTolvaView* pBeside = placed(GetSplitPartner(TRUE));
    CTolvaView* pAbove = placed(GetSplitPartner(FALSE));
    m_bPlaced = TRUE;
    if (CTolvaView* pTop = pBeside ? pBeside : pAbove)
        m_nTopLine = pTop->m_nTopLine;
    if (CTolvaView* pLeft = pAbove ? pAbove : pBeside) {
        m_nLeftColumn = pLeft->m_nLeftColumn;
        m_nLeftField = pLeft->m_nLeftField;
        m_nScrollX = pLeft->m_nScrollX;
    }
}

void CTolvaView::SaveScrollPosition()
{
    m_nSavedLeftColumn = m_nLeftColumn;
    m_nSavedTopLine = m_nTopLine;
}

void CTolvaView::RestoreScrollPosition()
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return;
    const BOOL bMoved = m_nLeftColumn != m_nSavedLeftColumn || m_nTopLine != m_nSavedTopLine;
    m_nLeftColumn = m_nSavedLeftColumn;
    m_nTopLine = m_nSavedTopLine;
    if (bMoved && m_hWnd)
        Invalidate(FALSE);
    const CSheetColumn* pColumn = pDoc->FindColumn(m_nLeftColumn);
    m_nLeftField = SHORT(pColumn ? pColumn->m_nFirstField
                                 : g_fieldDisplayOrders[pDoc->m_nDefaultDisplayOrder % FIELD_DISPLAY_ORDERS].first);
    // With the calculator in front the sheet starts at its left edge again.
    CTolvaApp* pApp = TolvaApp();
    CCalculator* pCalc = pApp ? pApp->m_pCalculator : nullptr;
    CWnd* pFocus = GetFocus();
    if (pCalc && pCalc->GetSafeHwnd() && pFocus && (pFocus == pCalc || pCalc->IsChild(pFocus)))
        m_nScrollX = 0;
}
