// From a point of the view's window to a line, field and character position: used by clicks,
// the keyboard's page and line moves and the editors. The line comes back with a use raised.
#include <view/TolvaView.h>

#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>
#include <view/FieldEditor.h>

#include <algorithm>

namespace {

// Returns a reference to the line's own string, so it is good only as long as the line is. Any
// field other than operator and number counts as the comment.
const CString& TextOf(const CSheetLine* pLine, int nField)
{
    return nField == FIELD_OPERATOR ? pLine->m_strOp : nField == FIELD_NUMBER ? pLine->m_strNumber : pLine->m_strComment;
}

} // namespace

// On TRUE the caller holds one use of pLine; on FALSE pLine is null and there is nothing to give
// back. nPos stays 0 for an empty field.
BOOL CTolvaView::HitTestField(CPoint point, CSheetLine*& pLine, int& nField, int& nPos)
{
    pLine = nullptr;
    nField = 0;
    nPos = 0;
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return FALSE;
    const CPoint pt = ClientToSheet(point);
    CTolvaApp* pApp = TolvaApp();

    // In the focused view the caret field's rectangle belongs to the caret, even where its text
    // runs over its neighbours.
    CSheetLine* pCaret = CaretLine();
    CRect rcField;
    if (pCaret && pApp && pApp->m_pFocusView == this) {
        GetViewFieldRect(pCaret, CaretField(), rcField);
        if (rcField.PtInRect(pt)) {
            pLine = pCaret;
            // Raised by hand, so that this path hands out the line on the same terms as GetLineAt
            // below.
            ++pLine->m_nUseCount;
            nField = CaretField();
        }
    }
    if (!pLine) {
        // The search goes either way from the left visible column, so points outside the window
        // still find a column; beyond the sheet's edge they get the first or last one.
        int nColumn = std::clamp<int>(m_nLeftColumn, 1, SHEET_COLUMNS);
        while (nColumn > 1 && pt.x < GetColumnX(nColumn))
            --nColumn;
        while (nColumn < SHEET_COLUMNS && pt.x >= GetColumnX(nColumn) + ColumnWidth(nColumn))
            ++nColumn;
        const int xColumn = GetColumnX(nColumn);
        CSheetColumn* pColumn = pDoc->GetColumn(nColumn);
        nField = pColumn->m_nFirstField;
        // Going backwards, the first field starting at or before the point wins: with left edges
        // 0, 30 and 90, x = 50 picks the one at 30.
        for (int f = pColumn->m_nLastField; f >= 0; f = pColumn->m_nPrevField[f])
            if (xColumn + FieldOffset(nColumn, f) <= pt.x) {
                nField = f;
                break;
            }
        int nLine = std::clamp<int>(m_nTopLine, 1, SHEET_LINES);
        // y becomes the distance into the current line: with heights of 20, 45 shrinks to 5 two
        // lines down, and -5 grows to 15 one line up.
        int y = pt.y;
        if (y >= 0) {
            while (nLine < SHEET_LINES && y >= pDoc->GetLineHeight(nLine))
                y -= pDoc->GetLineHeight(nLine++);
        } else {
            while (nLine > 1 && y < 0)
                y += pDoc->GetLineHeight(--nLine);
        }
        pLine = pDoc->GetLineAt(nColumn, nLine);
        if (!pLine)
            return FALSE;
        // Set before the rectangle is taken, because text is measured by field.
        if (pLine->IsCommentLine())
            nField = FIELD_COMMENT;
        GetViewFieldRect(pLine, nField, rcField);
    }

    // The character nearest the point, from where the field's text starts.
    if (nField == FIELD_NUMBER && (pLine->m_nState & LSF_REFS_ENCODED))
        pLine->RenderReferences();
    const CString& strText = TextOf(pLine, nField);
    if (strText.IsEmpty() || !m_hWnd)
        return TRUE;
    ViewDrawScope dc(this);
    const int nMargin = pDoc->m_nFieldMargin;
    int xStart = rcField.left + nMargin;
    if (nField != FIELD_COMMENT) {
        int nWidth = pLine->GetStringWidth(dc.Get(), nField, strText, strText.GetLength());
        // Operator and number text that fits is right-aligned: 30 wide in a field of 100 with
        // margins of 4, it starts at 66. Otherwise it starts at the left margin.
        if (nWidth + 2 * nMargin < rcField.Width())
            xStart = rcField.right - nMargin - nWidth;
    }
    nPos = pLine->CharFromX(dc.Get(), pt.x - xStart, strText.GetLength(), nField);
    nPos = std::clamp(nPos, 0, strText.GetLength());
    return TRUE;
}

BOOL CTolvaView::GoToFieldAndSelect(CSheetLine* pLine, int nField, int nPos)
{
    if (!GoToField(pLine, nField, nPos, TRUE, TRUE, FEM_KEEP))
        return FALSE;
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return TRUE;
    // A null pLine stands for the caret's line, read only after GoToField has succeeded.
    pDoc->ExtendSelection(pLine ? pLine : CaretLine(), nField, nPos, TRUE, nullptr);
    const BOOL bBeyond = SelectionBeyondOneField();
    if (bBeyond)
        HideFieldCaret();
    else
        ShowFieldCaret();
    if (CSheetLine* pCaret = CaretLine())
        pCaret->PaintCaret(CaretField(), this, !bBeyond);
    return TRUE;
}
