// The left mouse button in a sheet view: placing the caret, selecting characters, whole lines
// and blocks by clicking and dragging or with Shift, a whole column from its header, toggling a
// field between editing and display with a double click, and changing a field's width by
// dragging its border in the column-header band.
#include <view/TolvaView.h>

#include <document/LineRef.h>
#include <document/SheetColumn.h>
#include <document/SheetFonts.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>
#include <view/FieldEditor.h>
#include <view/ViewFieldWalk.h>

#include <platform/beep.h>
#include <platform/cursor.h>
#include <platform/exceptions.h>
#include <platform/message.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The program's cursor for field borders; the system's sizing cursor stands in until the
// program's own is registered.
constexpr UINT IDC_FIELD_BORDER = 105;
constexpr int BORDER_GRAB_LEFT = 4;
constexpr int BORDER_GRAB_RIGHT = 3;

HCURSOR BorderCursor()
{
    if (HCURSOR h = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_FIELD_BORDER)))
        return h;
    return LoadCursor(nullptr, IDC_SIZEWE);
}

// The length of a field's text as typed, in which hit positions count.
int TypedTextLength(CSheetLine* pLine, int nField)
{
    switch (nField) {
    case FIELD_OPERATOR: return pLine->m_strOp.GetLength();
    case FIELD_NUMBER:
        return (pLine->m_nState & LSF_REFS_ENCODED) ? pLine->RenderedNumberText().GetLength()
                                                    : pLine->m_strNumber.GetLength();
    default: return pLine->m_strComment.GetLength();
    }
}

void ShowCursorShape(HCURSOR h)
{
    if (h && GetCursor() != h)
        SetCursor(h);
}

} // namespace

// ---- where the pointer is ------------------------------------------------------------------------

LRESULT CTolvaView::OnNcHitTest(CPoint point)
{
    try {
        CTolvaDoc* pDoc = GetSheet();
        if (!pDoc || !m_nLastVisibleColumn)
            return CView::OnNcHitTest(point);
        if (m_bWidthDrag)
            return HTCLIENT; // the mode stays frozen while a border is dragged
        ScreenToClient(&point);
        CRect client;
        GetClientRect(&client);

        if (point.y < pDoc->m_nHeaderHeight && point.x >= pDoc->m_nLineNumberWidth) {
            // Walk the shown fields rightwards from the left visible one, keeping each right
            // edge, until the edge leaves the window or passes the pointer.
            FieldWalk walk(pDoc);
            FieldSpot spot = walk.Normalized({m_nLeftColumn, m_nLeftField});
            int nLeft = 0;
            m_nMouseMode = MOUSE_COLUMN_HEADER;
            for (;;) {
                const int nRight = nLeft + walk.Width(spot);
                const int xEdge = SheetToClient(CPoint(nRight, 0)).x;
                m_nHitColumn = spot.nColumn;
                m_nHitField = spot.nField;
                const BOOL bInZone = point.x >= xEdge - BORDER_GRAB_LEFT && point.x <= xEdge + BORDER_GRAB_RIGHT;
                // In the column-letter row (rows 0 to the letter height less 1) only a column's
                // outer border can be grabbed.
                const BOOL bGrabbable = point.y >= pDoc->m_nHeaderLetterHeight || spot.nField == walk.Last(spot.nColumn);
                if (bInZone && bGrabbable) {
                    m_nMouseMode = MOUSE_FIELD_BORDER;
                    m_nDragFieldLeft = SheetToClient(CPoint(nLeft, 0)).x - pDoc->m_nLineNumberWidth;
                    break;
                }
                if (xEdge > client.right || xEdge > point.x)
                    break;
                nLeft = nRight;
                if (!walk.Next(spot))
                    break;
            }
        } else if (point.x < pDoc->m_nLineNumberWidth && client.PtInRect(point)) {
            m_nMouseMode = MOUSE_LINE_HEADER;
        } else {
            m_nMouseMode = MOUSE_SHEET;
            CTolvaApp* pApp = TolvaApp();
            if (pApp && pApp->m_pFocusView == this && m_pEditor && m_pEditor->m_pLine && SelectionInsideOneField()) {
                CRect rect;
                GetViewFieldRect(m_pEditor->m_pLine, m_pEditor->m_nField, rect);
                if (rect.PtInRect(ClientToSheet(point)))
                    m_nMouseMode = MOUSE_CARET_FIELD;
            }
        }
        return HTCLIENT;
    } catch (CMemoryException&) {
        return HTCLIENT;
    }
}

BOOL CTolvaView::OnSetCursor(CWnd*, UINT, UINT)
{
    try {
        m_bOnFieldBorder = FALSE;
        if (!m_nLastVisibleColumn) {
            ShowCursorShape(LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        switch (m_nMouseMode) {
        case MOUSE_FIELD_BORDER:
            ShowCursorShape(BorderCursor());
            m_bOnFieldBorder = TRUE;
            break;
        case MOUSE_CARET_FIELD:
            ShowCursorShape(LoadCursor(nullptr, IDC_IBEAM));
            break;
        default:
            ShowCursorShape(LoadCursor(nullptr, IDC_ARROW));
            break;
        }
    } catch (CMemoryException&) {
    }
    return TRUE;
}

// ---- the button ------------------------------------------------------------------------------------

void CTolvaView::OnLButtonDown(UINT nFlags, CPoint point)
{
    try {
        m_nLastKey = 0;
        m_bRightDrag = FALSE;
        m_ptButtonDown = point;
        m_bSelecting = TRUE;
        CTolvaDoc* pDoc = GetSheet();
        if (!pDoc) {
            m_bSelecting = FALSE;
            return;
        }
        if (m_bOnFieldBorder) {
            // The border follows the pointer until the release, which the capture makes sure
            // this view sees wherever it happens.
            m_bWidthDrag = TRUE;
            m_nDragLineX = 0;
            SetCapture();
            return;
        }
        if (point.x < pDoc->m_nLineNumberWidth || point.y < pDoc->m_nHeaderHeight) {
            if (m_nMouseMode == MOUSE_COLUMN_HEADER && m_nHitColumn >= 1 && m_nHitColumn <= SHEET_COLUMNS)
                SelectWholeColumn(m_nHitColumn);
            m_bSelecting = FALSE;
            return;
        }

        const BOOL bShift = (nFlags & MK_SHIFT) != 0;
        BOOL bDragTried = FALSE;
        if (!bShift) {
            if (HitTestSelection(point, nullptr, nullptr, nullptr)) {
                BOOL bEditable = m_nEntryMode == FEM_EDIT && m_pEditor && m_pEditor->m_pLine
                                 && !(m_pEditor->m_pLine->m_nOverrides & LINE_CALC_RESULT)
                                 && !(m_pEditor->m_nField == FIELD_NUMBER
                                      && (m_pEditor->m_pLine->m_nState & LSF_TOTAL_ENTERED));
                if (!SelectionInsideOneField() || bEditable) {
                    if (DragSelection(point, FALSE)) {
                        m_bSelecting = FALSE;
                        return;
                    }
                    // Dropped nowhere: a click into the block places the caret where the drag
                    // was last over this view.
                    if (!InSheetArea(m_ptDragPoint)) {
                        m_bSelecting = FALSE;
                        return;
                    }
                    bDragTried = TRUE;
                    point = m_ptDragPoint;
                    m_bSelecting = FALSE;
                }
            }
            pDoc->ClearSelection(TRUE);
        } else if (!pDoc->m_selAnchor && m_pEditor && m_pEditor->m_pLine) {
            pDoc->SetSelectionAnchor(m_pEditor->m_pLine, m_pEditor->m_nField, m_pEditor->m_nCaret);
        }

        CSheetLine* pHit = nullptr;
        int nField = 0, nPos = 0;
        if (!HitTestField(point, pHit, nField, nPos) || !pHit) {
            m_bSelecting = FALSE;
            return;
        }
        HideFieldCaret();
        UpdateVScrollBar(TRUE);
        UpdateHScrollBar(TRUE);

        if (!bShift) {
            if (!GoToField(pHit, nField, nPos, TRUE, TRUE, FEM_KEEP))
                ResetMouseStates(); // the field left behind showed its error box
            else if (!bDragTried)
                pDoc->SetSelectionAnchor(pHit, nField, nPos);
        } else {
            CommitModifiedCaretField();
            pDoc->ExtendSelection(pHit, nField, nPos, TRUE, this);
            if (SelectionInsideOneField()) {
                if (GoToField(pHit, nField, nPos, TRUE, TRUE, FEM_KEEP)) {
                    // The caret stays active in its field: frame and bar, as for a drag.
                    PaintCaretFrame(TRUE);
                    ShowFieldCaret();
                } else {
                    ResetMouseStates();
                }
            } else {
                PaintCaretFrame(FALSE);
            }
        }
        // The mouse is taken only once the caret has moved: leaving a field can show a box, and a
        // box shown while this view holds the mouse could not be clicked.
        if (m_bSelecting && !bDragTried)
            SetCapture();
        ReleaseHitLine(pHit);
    } catch (CMemoryException&) {
    }
}

void CTolvaView::OnMouseMove(UINT, CPoint point)
{
    try {
        if (!m_bSelecting)
            return;
        CTolvaDoc* pDoc = GetSheet();
        if (!pDoc)
            return;
        if (m_bWidthDrag) {
            CRect client;
            GetClientRect(&client);
            // Never narrower than the text margins on both sides, never past the window.
            const int xMin = pDoc->m_nLineNumberWidth + m_nDragFieldLeft + 2 * pDoc->m_nFieldMargin;
            const int xMax = client.right - 1;
            const int x = std::max(xMin, std::min(point.x, xMax));
            if (x != m_nDragLineX) {
                if (m_nDragLineX)
                    InvertDragLine(m_nDragLineX);
                InvertDragLine(x);
                m_nDragLineX = x;
            }
            return;
        }

        KillTimer(IDT_DRAG_SCROLL);
        m_ptLastMouse = point;
        CPoint pt = point;
        const BOOL bOutside = ClampOutsideSheetArea(pt);
        CSheetLine* pHit = nullptr;
        int nField = 0, nPos = 0;
        if (!HitTestField(pt, pHit, nField, nPos) || !pHit)
            return;

        const DWORD nHitPos = pHit->LinePos();
        if (pDoc->m_selAnchor && pDoc->m_selAnchor == nHitPos && pDoc->m_selEnd == nHitPos
            && pDoc->m_nSelAnchorField == nField && pDoc->m_nSelEndField == nField
            && std::abs(point.x - m_ptButtonDown.x) > pDoc->m_nFieldMargin) {
            // Past the outer end of the line's text the selection becomes the whole line.
            int xStart = 0, xEnd = 0;
            BOOL bOverflows = FALSE;
            TextBounds(pHit, nField, xStart, xEnd, bOverflows);
            const int nHalf = pDoc->m_nFieldMargin / 2;
            const int nLength = TypedTextLength(pHit, nField);
            if (nPos >= nLength && nField == pHit->LastField() && !bOverflows && point.x > xEnd + nHalf)
                nPos = -1;
            else if (nPos == 0 && nField == pHit->FirstField() && point.x <= xStart - nHalf)
                nPos = -1;
        }

        if (!pDoc->m_selAnchor || nHitPos != pDoc->m_selEnd || nField != pDoc->m_nSelEndField
            || nPos != pDoc->m_nSelEndChar) {
            HideFieldCaret();
            const BOOL bWasInside = SelectionInsideOneField();
            if (pDoc->m_selAnchor && nHitPos == pDoc->m_selAnchor && nField == pDoc->m_nSelAnchorField && nPos != -1) {
                if (!bWasInside)
                    ShowCursorShape(LoadCursor(nullptr, IDC_IBEAM));
                if (!GoToFieldAndSelect(pHit, nField, nPos)) {
                    ResetMouseStates();
                    ReleaseHitLine(pHit);
                    return;
                }
            } else {
                if (bWasInside) {
                    ShowCursorShape(LoadCursor(nullptr, IDC_ARROW));
                    // A commit can refit the columns: the pointer moves with the text under it.
                    CRect before, after;
                    GetViewFieldRect(pHit, nField, before);
                    CommitModifiedCaretField();
                    GetViewFieldRect(pHit, nField, after);
                    if (after.left != before.left) {
                        POINT cursor;
                        if (GetCursorPos(&cursor))
                            SetCursorPos(cursor.x + after.left - before.left, cursor.y);
                    }
                }
                pDoc->ExtendSelection(pHit, nField, nPos, TRUE, this);
            }
            PaintCaretFrame(SelectionInsideOneField());
            if (bOutside)
                SetTimer(IDT_DRAG_SCROLL, DRAG_SCROLL_FIRST_MS, nullptr);
        }
        ReleaseHitLine(pHit);
    } catch (CMemoryException&) {
    }
}

void CTolvaView::OnLButtonUp(UINT, CPoint)
{
    try {
        Default();
        m_bSelecting = FALSE;
        KillTimer(IDT_DRAG_SCROLL);
        CTolvaDoc* pDoc = GetSheet();
        if (m_bWidthDrag) {
            // No line drawn: the pointer did not move after the press, and nothing changes.
            if (m_nDragLineX && pDoc) {
                InvertDragLine(m_nDragLineX);
                const int nNew = m_nDragLineX - m_nDragFieldLeft - pDoc->m_nLineNumberWidth;
                m_nDragLineX = 0;
                CSheetColumn* pColumn = pDoc->GetColumn(m_nHitColumn);
                const int nField = m_nHitField;
                if (pColumn && nField >= 0 && nField < 3 && nNew != pColumn->m_nWidth[nField]) {
                    HideFieldCaret();
                    const int nOld = pColumn->m_nWidth[nField];
                    const SHORT nWidth = ClampToShort(nNew);
                    pColumn->m_nWidth[nField] = nWidth;
                    pColumn->m_nFixedWidth[nField] = nWidth;
                    pColumn->m_nSetWidth[nField] = nWidth;
                    pColumn->m_nSetDpi[nField] = SHORT(pDoc->m_nScreenDpi);
                    pColumn->m_nSetZoom[nField] = SHORT(pDoc->m_nZoom);
                    pColumn->LayoutFields();
                    pDoc->DragFieldWidth(m_nHitColumn, nField, nWidth, nOld);
                    pDoc->SetModifiedFlag(TRUE);
                    GoToField(nullptr, -1, -1, FALSE, TRUE, FEM_KEEP);
                }
            }
            m_nDragLineX = 0;
            m_bWidthDrag = FALSE;
        } else if (pDoc) {
            // A click that selected nothing leaves no empty selection behind.
            if (!pDoc->m_selAnchor
                || (pDoc->m_selAnchor == pDoc->m_selEnd && pDoc->m_nSelAnchorField == pDoc->m_nSelEndField
                    && pDoc->m_nSelAnchorChar == pDoc->m_nSelEndChar))
                pDoc->ClearSelection(TRUE);
        }
        if (GetCapture() == this)
            ReleaseCapture();
    } catch (CMemoryException&) {
    }
}

void CTolvaView::OnLButtonDblClk(UINT, CPoint point)
{
    try {
        CTolvaDoc* pDoc = GetSheet();
        // A press in the header bands never moves the caret, so a hit there would name another
        // line than the caret field it re-enters, and a second click on a column header would
        // take away the column its first click selected: the bands, like their corner, take a
        // double click as a plain click.
        if (!pDoc || point.x < pDoc->m_nLineNumberWidth || point.y < pDoc->m_nHeaderHeight) {
            Default();
            return;
        }
        CSheetLine* pHit = nullptr;
        int nField = 0, nPos = 0;
        if (!HitTestField(point, pHit, nField, nPos) || !pHit)
            return;
        if (pHit->m_nOverrides & LINE_CALC_RESULT) {
            MessageBeep(0); // a calculation's result is not typed over
        } else {
            HideFieldCaret();
            if (nField == FIELD_NUMBER && (pHit->m_nState & LSF_REFS_ENCODED))
                pHit->RenderReferences();
            ReenterField(FEM_TOGGLE, nPos);
            pDoc->ClearSelection(TRUE);
        }
        ReleaseHitLine(pHit);
    } catch (CMemoryException&) {
    }
}

void CTolvaView::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse (a menu, a box, the window system): the drag it was
    // carrying cannot see its release, so it ends here as it stands.
    if (pWnd != this)
        ResetMouseStates();
    CView::OnCaptureChanged(pWnd);
}

void CTolvaView::ResetMouseStates()
{
    KillTimer(IDT_DRAG_SCROLL);
    if (m_bWidthDrag && m_nDragLineX)
        InvertDragLine(m_nDragLineX);
    m_nDragLineX = 0;
    m_bWidthDrag = FALSE;
    m_bSelecting = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
}

// ---- the selection under the pointer -----------------------------------------------------------------

BOOL CTolvaView::HitTestSelection(CPoint point, CRect* pRect, int* pColumnOffset, int* pLineOffset)
{
    try {
        CTolvaDoc* pDoc = GetSheet();
        if (!pDoc || !pDoc->m_selAnchor)
            return FALSE;
        if (pDoc->m_selAnchor == pDoc->m_selEnd && pDoc->m_nSelAnchorField == pDoc->m_nSelEndField
            && pDoc->m_nSelAnchorChar == pDoc->m_nSelEndChar)
            return FALSE;
        const BOOL bInside = SelectionInsideOneField();
        CTolvaApp* pApp = TolvaApp();
        if (bInside && (!pApp || pApp->m_pFocusView != this))
            return FALSE; // characters selected in a view without the focus are not shown

        CSheetLine* pHit = nullptr;
        int nField = 0, nPos = 0;
        if (!HitTestField(point, pHit, nField, nPos) || !pHit)
            return FALSE;
        const int nLine = pHit->m_nLineNo;
        const int nColumn = pHit->m_nColumn;
        BOOL bOn = nLine >= pDoc->m_nSelFirstLine && nLine <= pDoc->m_nSelLastLine && nColumn >= pDoc->m_nSelFirstColumn
                   && nColumn <= pDoc->m_nSelLastColumn;
        if (bOn && bInside)
            bOn = nField == pDoc->m_nSelAnchorField
                  && (pDoc->m_nSelEndChar == -1 || (nPos >= pDoc->m_nSelFirstChar && nPos <= pDoc->m_nSelLastChar));
        ReleaseHitLine(pHit);
        if (!bOn)
            return FALSE;
        if (pRect) {
            const int nTop = GetLineTop(pDoc->m_nSelFirstLine);
            const int nBottom = GetLineTop(pDoc->m_nSelLastLine) + pDoc->GetLineHeight(pDoc->m_nSelLastLine);
            const int nLeft = GetColumnX(pDoc->m_nSelFirstColumn);
            const int nRight = GetColumnX(pDoc->m_nSelLastColumn) + ColumnWidth(pDoc->m_nSelLastColumn);
            const CPoint topLeft = SheetToClient(CPoint(nLeft, nTop));
            const CPoint bottomRight = SheetToClient(CPoint(nRight, nBottom));
            *pRect = CRect(topLeft.x, topLeft.y, std::max(topLeft.x, bottomRight.x), bottomRight.y);
        }
        if (pColumnOffset)
            *pColumnOffset = nColumn - pDoc->m_nSelFirstColumn;
        if (pLineOffset)
            *pLineOffset = nLine - pDoc->m_nSelFirstLine;
        return TRUE;
    } catch (CMemoryException&) {
        return FALSE;
    }
}

// A drag of the selection belongs with dropping; until a sheet can take drops, the drag ends
// where it began, dropped nowhere, so that a click into a block places the caret there.
BOOL CTolvaView::DragSelection(CPoint point, BOOL)
{
    m_ptDragPoint = point;
    return FALSE;
}

// ---- helpers -------------------------------------------------------------------------------------------

BOOL CTolvaView::InSheetArea(CPoint point) const
{
    const CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return FALSE;
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point) && point.x >= pDoc->m_nLineNumberWidth && point.y >= pDoc->m_nHeaderHeight;
}

void CTolvaView::SelectWholeColumn(int nColumn)
{
    CTolvaDoc* pDoc = GetSheet();
    pDoc->ClearSelection(TRUE);
    HideFieldCaret();
    LineRef first(pDoc->GetLineAt(nColumn, 1));
    LineRef last(pDoc->GetLineAt(nColumn, SHEET_LINES));
    if (!first || !last)
        return;
    // Each end on its own line's first shown field: a comment line shows only its comment.
    const int nFirstField = first->FirstField();
    pDoc->SetSelectionAnchor(first.get(), nFirstField, 0);
    pDoc->ExtendSelection(last.get(), last->FirstField(), 0, TRUE, nullptr);
    GoToField(first.get(), nFirstField, 0, FALSE, TRUE, FEM_KEEP);
}

void CTolvaView::CommitModifiedCaretField()
{
    if (!m_pEditor || !m_pEditor->m_bModified || !m_pEditor->m_pLine)
        return;
    CSheetLine* pLine = m_pEditor->m_pLine;
    const int nField = m_pEditor->m_nField;
    CTolvaDoc* pDoc = GetSheet();
    if (nField == FIELD_NUMBER) {
        pLine->m_nState |= LSF_TEXT_CHANGED;
        if (pDoc)
            pDoc->m_recalc.m_bCircularWarned = FALSE;
        pLine->MarkDirty();
    }
    pLine->Recalculate(nField, TRUE, TRUE);
    pLine->m_nState &= ~LSF_TEXT_CHANGED;
    pLine->UpdateDisplay(nField, TRUE);
    // The caret stays in the field: its text stays as typed, references written out.
    if (nField == FIELD_NUMBER && (pLine->m_nState & LSF_REFS_ENCODED))
        pLine->RenderReferences();
    m_pEditor->SetModified(FALSE);
}

void CTolvaView::InvertDragLine(int x)
{
    CClientDC dc(this);
    CRect clip;
    dc.GetClipBox(&clip);
    dc.PatBlt(x, clip.top, 1, clip.Height(), DSTINVERT);
}

void CTolvaView::PaintCaretFrame(BOOL bActive)
{
    if (m_pEditor && m_pEditor->m_pLine)
        m_pEditor->m_pLine->PaintCaret(m_pEditor->m_nField, this, bActive);
}

void CTolvaView::TextBounds(CSheetLine* pLine, int nField, int& xStart, int& xEnd, BOOL& bOverflows)
{
    CTolvaDoc* pDoc = GetSheet();
    const int nMargin = pDoc ? pDoc->m_nFieldMargin : 0;
    CRect rect;
    GetViewFieldRect(pLine, nField, rect);
    const int xLeft = SheetToClient(CPoint(rect.left, 0)).x;
    const int xRight = SheetToClient(CPoint(rect.right, 0)).x;
    const BOOL bTyped = m_pEditor && m_pEditor->m_pLine == pLine && m_pEditor->m_nField == nField && m_nEntryMode == FEM_EDIT;
    ViewDrawScope dc(this);
    const int nText = pLine->GetTextWidth(dc.Get(), nField, !bTyped);
    bOverflows = nText + 2 * nMargin > rect.Width();
    if (nField == FIELD_COMMENT) {
        xStart = xLeft + nMargin;
        xEnd = xStart + nText;
    } else if (bOverflows || nText + 2 * nMargin >= rect.Width()) {
        xStart = xLeft + nMargin;
        xEnd = xStart + nText;
    } else {
        // Operators and numbers stand right-aligned, one margin in from the field's right edge.
        xEnd = xRight - nMargin;
        xStart = xEnd - nText;
    }
}
