// The view's caret bar and its two timers: the bar blinks only in the focused view, in the field
// being edited as text, and the drag timer carries a mouse selection on past the window's edge
// while the button is held still outside the sheet area.
#include <view/TolvaView.h>

#include <document/LineRef.h>
#include <document/SheetFonts.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/MainFrame.h>
#include <shell/TolvaApp.h>
#include <view/FieldEditor.h>

#include <platform/exceptions.h>
#include <platform/keys.h>

#include <algorithm>

namespace {

BOOL OverwriteMode()
{
    CMainFrame* pFrame = MainFrame();
    return pFrame && pFrame->m_bOverwrite;
}

} // namespace

// ---- the two selection tests ---------------------------------------------------------------------

BOOL CTolvaView::SelectionInsideOneField() const
{
    const CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !pDoc->m_selAnchor)
        return TRUE;
    return pDoc->m_selAnchor == pDoc->m_selEnd && pDoc->m_nSelAnchorField == pDoc->m_nSelEndField
           && pDoc->m_nSelEndChar != -1;
}

BOOL CTolvaView::SelectionHasText() const
{
    const CTolvaDoc* pDoc = GetSheet();
    return pDoc && pDoc->m_selAnchor && SelectionInsideOneField() && pDoc->m_nSelAnchorChar != pDoc->m_nSelEndChar;
}

// ---- the caret bar -------------------------------------------------------------------------------

void CTolvaView::ShowFieldCaret()
{
    CTolvaApp* pApp = TolvaApp();
    if (!pApp || pApp->m_pFocusView != this || CWnd::GetFocus() != this)
        return;
    if (CMainFrame* pFrame = MainFrame(); pFrame && pFrame->m_bRefocusCalculator)
        return;
    if (!m_pEditor || !m_pEditor->m_pLine || m_nEntryMode != FEM_EDIT)
        return;
    const CSheetLine* pLine = m_pEditor->m_pLine;
    if (pLine->m_nOverrides & LINE_CALC_RESULT)
        return;
    if (m_pEditor->m_nField == FIELD_NUMBER && (pLine->m_nState & LSF_TOTAL_ENTERED))
        return;
    if (!SelectionInsideOneField() || m_bCaretOn)
        return;
    KillTimer(IDT_CARET_BLINK);
    m_bCaretOn = TRUE;
    if (!m_bCaretDrawn)
        DrawFieldCaret();
    SetTimer(IDT_CARET_BLINK, CARET_BLINK_MS, nullptr);
}

void CTolvaView::HideFieldCaret()
{
    KillTimer(IDT_CARET_BLINK);
    if (m_pEditor && m_bCaretOn) {
        // One more phase puts back the pixels under the bar: a drawn bar inside a field, or a
        // bar that a block's inversion has just turned into its opposite.
        const BOOL bInside = SelectionInsideOneField();
        if ((m_bCaretDrawn && bInside) || (!m_bCaretDrawn && !bInside))
            DrawFieldCaret();
    }
    m_bCaretOn = FALSE;
    m_bCaretDrawn = FALSE;
}

void CTolvaView::DrawFieldCaret()
{
    if (!m_pEditor || !m_bCaretOn || !m_pEditor->m_pLine)
        return;
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return;
    ViewDrawScope dc(this);
    if (!dc.Get())
        return;
    CSheetLine* pLine = m_pEditor->m_pLine;
    const int x = ClampToShort(m_ptCaret.x);
    const int y = ClampToShort(m_ptCaret.y);
    const int nWidth = m_sizeCaret.cx;
    const int nHeight = m_sizeCaret.cy;
    const int nCaret = m_pEditor->m_nCaret;
    const int nLength = m_pEditor->m_pText ? m_pEditor->m_pText->GetLength() : 0;

    if (nCaret >= nLength) {
        // At the end of the text the bar is solid, black and white in turn, so that it shows on
        // a selected (black) row as well as on a white one.
        int w = nWidth;
        if (OverwriteMode())
            w = std::max(nWidth, pDoc->m_nFieldMargin - 3);
        dc->PatBlt(x + 1, y + 1, w, nHeight, m_bCaretDrawn ? WHITENESS : BLACKNESS);
    } else if (!SelectionHasText() && SelectionInsideOneField()) {
        if (OverwriteMode()) {
            // The character that typing would replace is shown inverted.
            const int w = pLine->GetStringWidth(dc.Get(), m_pEditor->m_nField, m_pEditor->m_pText->c_str() + nCaret, 1);
            dc->PatBlt(x + 1, y + 1, w, nHeight, DSTINVERT);
        } else {
            dc->PatBlt(x, y + 1, nWidth, nHeight, DSTINVERT);
        }
    } else {
        // With characters selected the bar stands on the side of the selection that the moving
        // end grows towards.
        const BOOL bForward = pDoc->m_nSelEndChar >= pDoc->m_nSelAnchorChar;
        dc->PatBlt(bForward ? x + 1 : x + 1 - nWidth, y + 1, nWidth, nHeight, DSTINVERT);
    }
    m_bCaretDrawn = !m_bCaretDrawn;
}

// ---- timers ----------------------------------------------------------------------------------------

void CTolvaView::OnTimer(UINT nIDEvent)
{
    try {
        if (nIDEvent == IDT_CARET_BLINK) {
            KillTimer(IDT_CARET_BLINK);
            if (m_pEditor && m_bCaretOn) {
                DrawFieldCaret();
                SetTimer(IDT_CARET_BLINK, CARET_BLINK_MS, nullptr);
            }
            return;
        }
        if (nIDEvent == IDT_DRAG_SCROLL)
            DragScrollStep();
    } catch (CMemoryException&) {
        return;
    }
    CView::OnTimer(nIDEvent);
}

void CTolvaView::DragScrollStep()
{
    KillTimer(IDT_DRAG_SCROLL);
    if (!m_bSelecting || m_bWidthDrag || GetAsyncKeyState(VK_LBUTTON) >= 0)
        return;
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !pDoc->m_selAnchor)
        return;
    CPoint pt = m_ptLastMouse;
    if (!ClampOutsideSheetArea(pt))
        return; // the pointer came back inside: moving it selects again

    CSheetLine* pHit = nullptr;
    int nField = 0, nPos = 0;
    if (!HitTestField(pt, pHit, nField, nPos) || !pHit)
        return;
    // A selection of whole lines stays one of whole lines as it grows.
    if (pDoc->m_nSelEndChar == -1)
        nPos = -1;
    // The step is measured against the selection's moving end, not the caret: the caret stays
    // at the anchor while a block grows, and the sheet's last line or column must end the steps.
    const BOOL bMoved = pHit->LinePos() != pDoc->m_selEnd || nField != pDoc->m_nSelEndField || nPos != pDoc->m_nSelEndChar;
    if (bMoved) {
        HideFieldCaret();
        pDoc->ExtendSelection(pHit, nField, nPos, TRUE, this);
        SetTimer(IDT_DRAG_SCROLL, DRAG_SCROLL_NEXT_MS, nullptr);
    }
    ReleaseHitLine(pHit);
}

BOOL CTolvaView::ClampOutsideSheetArea(CPoint& pt) const
{
    const CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return FALSE;
    CRect client;
    GetClientRect(&client);
    BOOL bOutside = FALSE;
    // Two pixels short of the bands, so that the point lies before the sheet area's first pixel
    // whichever side of the bands' shared border line it is counted from.
    if (pt.y < pDoc->m_nHeaderHeight) {
        pt.y = pDoc->m_nHeaderHeight - 2;
        bOutside = TRUE;
    } else if (pt.y >= client.bottom) {
        pt.y = client.bottom + 1;
        bOutside = TRUE;
    }
    if (pt.x < pDoc->m_nLineNumberWidth) {
        pt.x = pDoc->m_nLineNumberWidth - 2;
        bOutside = TRUE;
    } else if (pt.x >= client.right) {
        pt.x = client.right + 1;
        bOutside = TRUE;
    }
    return bOutside;
}

void CTolvaView::ReleaseHitLine(CSheetLine* pLine)
{
    if (!pLine)
        return;
    const BOOL bEdited = m_pEditor && m_pEditor->m_pLine == pLine && m_pEditor->m_nField == FIELD_NUMBER;
    if (!bEdited && (pLine->m_nState & LSF_HAS_REFS) && !(pLine->m_nState & LSF_REFS_ENCODED))
        pLine->EncodeReferences();
    if (CTolvaDoc* pDoc = GetSheet())
        pDoc->ReleaseLine(pLine);
}
