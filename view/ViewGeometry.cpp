// Where lines, columns and fields lie in a view: one set of operations for painting,
// navigation and hit testing. All in the sheet area's logical units: x from the left edge of the
// left visible field, y from the top of the top visible line.
#include <view/TolvaView.h>

#include <document/SheetColumn.h>
#include <document/SheetFonts.h>
#include <document/SheetRow.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>

#include <algorithm>

namespace {
// A null column means the document's default order; a number past the table falls back to order 0.
const FieldOrderInfo& OrderOf(const CTolvaDoc* pDoc, const CSheetColumn* pColumn)
{
    const int nOrder = pColumn ? pColumn->m_nDisplayOrder : pDoc->m_nDefaultDisplayOrder;
    return g_fieldDisplayOrders[nOrder < FIELD_DISPLAY_ORDERS ? nOrder : 0];
}

// Decides whether GetFieldExtent may give the line extra room for typing.
BOOL IsEditable(const CSheetLine* pLine)
{
    return !pLine->m_nOverrides.Has(LINE_CALC_RESULT) && !(pLine->m_nState & LSF_TOTAL_ENTERED);
}
} // namespace

int CTolvaView::ColumnWidth(int nColumn) const
{
    const CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || nColumn < 1 || nColumn > SHEET_COLUMNS)
        return 0;
    // An existing column stores its fields' right edges measured from its own left, so the last
    // shown field's edge is the whole width. A negative last field means nothing is shown, hence
    // 0.
    if (const CSheetColumn* pColumn = pDoc->FindColumn(nColumn))
        return pColumn->m_nLastField >= 0 ? pColumn->m_xFieldRight[pColumn->m_nLastField] : 0;
    const FieldOrderInfo& order = OrderOf(pDoc, nullptr);
    int w = 0;
    for (int f = order.first; f >= 0; f = order.next[f])
        w += pDoc->m_nDefaultWidth[f];
    return w;
}

// In a column that does not exist yet, a field outside the default order never ends the loop, so
// the result is the column's full width.
int CTolvaView::FieldOffset(int nColumn, int nField) const
{
    const CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || nField < 0 || nField >= FIELD_COUNT)
        return 0;
    if (const CSheetColumn* pColumn = pDoc->FindColumn(nColumn))
        return pColumn->m_xFieldLeft[nField];
    const FieldOrderInfo& order = OrderOf(pDoc, nullptr);
    int x = 0;
    for (int f = order.first; f >= 0 && f != nField; f = order.next[f])
        x += pDoc->m_nDefaultWidth[f];
    return x;
}

int CTolvaView::GetLineTop(int nLine)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return 0;
    int y = 0;
    if (nLine >= m_nTopLine) {
        for (int n = m_nTopLine; n < nLine && n <= SHEET_LINES; ++n)
            y += pDoc->GetLineHeight(n);
    } else {
        for (int n = std::max(nLine, 1); n < m_nTopLine; ++n)
            y -= pDoc->GetLineHeight(n);
    }
    return y;
}

int CTolvaView::GetColumnX(int nColumn)
{
    // x = 0 is the left visible field, not its column, so the sum starts left of zero. If that
    // field begins 30 into a column 100 wide, the column is at -30 and the next one at 70.
    int x = -FieldOffset(m_nLeftColumn, m_nLeftField);
    if (nColumn >= m_nLeftColumn) {
        for (int c = m_nLeftColumn; c < nColumn && c <= SHEET_COLUMNS; ++c)
            x += ColumnWidth(c);
    } else {
        for (int c = std::max(nColumn, 1); c < m_nLeftColumn; ++c)
            x -= ColumnWidth(c);
    }
    return x;
}

int CTolvaView::GetFieldLeft(CSheetLine* pLine, int nField)
{
    const int x = GetColumnX(pLine->m_nColumn);
    return pLine->IsCommentLine() ? x : x + FieldOffset(pLine->m_nColumn, nField);
}

// Returns the width the field takes on screen, margins included, and as a side effect rewrites the
// line's clip flags. All three are cleared on each measurement, so they describe only the field
// measured last.
int CTolvaView::GetFieldExtent(CSheetLine* pLine, int nField, BOOL bConsiderCaret)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || nField < 0 || nField >= FIELD_COUNT)
        return 0;
    const BOOL bCommentLine = pLine->IsCommentLine();
    const CSheetColumn* pColumn = pDoc->FindColumn(pLine->m_nColumn);
    int nWidth = bCommentLine ? ColumnWidth(pLine->m_nColumn)
                              : (pColumn ? pColumn->m_nWidth[nField] : pDoc->m_nDefaultWidth[nField]);
    pLine->m_nState &= ~(LSF_CLIP_COMMENT | LSF_CLIP_OPERATOR | LSF_CLIP_NUMBER);
    const int nMargins = 2 * pDoc->m_nFieldMargin;
    CTolvaApp* pApp = TolvaApp();
    const BOOL bFocus = pApp && pApp->m_pFocusView == this;

    // Runs the comment line's text on over the following columns until it has nNeeded, or
    // the columns end (then it has what it needs). bStop: a line with something in it ends the
    // run there, clipped.
    auto runOn = [&](int nNeeded, BOOL bStop) {
        // Whole columns are added: needing 250 from a width of 100, with columns of 80 and 90
        // following, gives 180, then 270. The final max matters only when the sheet's columns run
        // out first.
        int w = nWidth;
        CSheetRow* pRow = pDoc->FindRow(pLine->m_nLineNo);
        for (int c = pLine->m_nColumn + 1; c <= SHEET_COLUMNS && w < nNeeded; ++c) {
            // Without a row there is nothing in the following columns to stop at. In the focused
            // view the caret's line also stops the run, even when it is empty.
            if (bStop && pRow) {
                CSheetLine* pNext = pRow->FindInColumn(c);
                if (pNext
                    && (pNext->ShowsSomething()
                        || (bConsiderCaret && bFocus && CaretLine() == pNext))) {
                    pLine->m_nState |= LSF_CLIP_COMMENT;
                    return w;
                }
            }
            w += ColumnWidth(c);
        }
        return std::max(w, nNeeded);
    };

    // The field being typed into takes the room its text needs as typed.
    if (bConsiderCaret && bFocus && !SelectionBeyondOneField() && m_nEntryMode == FEM_EDIT && IsEditable(pLine)
        && CaretLine() == pLine && CaretField() == nField) {
        const SHORT nText = pLine->GetTextWidth(nullptr, nField, FALSE);
        // An empty field keeps its ordinary width, with no room added for margins.
        if (nText == 0)
            return nWidth;
        const int nNeeded = nText + nMargins;
        if (nWidth >= nNeeded)
            return nWidth;
        // Typed text is never cut off: a comment line runs over occupied neighbours (bStop is
        // FALSE), and another field simply grows past its own width. No clip flag is set on this
        // path.
        return bCommentLine ? runOn(nNeeded, FALSE) : nNeeded;
    }

    // Automatic widths fit every display: only fixed widths and comment lines need a measure.
    if (!bCommentLine && pDoc->m_bAutoFitFields && !(pColumn && pColumn->m_nFixedWidth[nField]))
        return nWidth;
    const SHORT nDisplay = pLine->GetTextWidth(nullptr, nField, TRUE);
    if (!bCommentLine) {
        if (nDisplay == 0)
            return nWidth;
        if (nDisplay + nMargins > nWidth) {
            // Indexed by nField, so the entries must stay in the order of the field numbers.
            static constexpr DWORD kClip[FIELD_COUNT] = {LSF_CLIP_OPERATOR, LSF_CLIP_NUMBER, LSF_CLIP_COMMENT};
            pLine->m_nState |= kClip[nField];
        }
        return nWidth;
    }
    if (nDisplay + nMargins <= nWidth)
        return nWidth;
    // A displayed comment, unlike one being typed, gives way to the next line that has something
    // in it.
    return runOn(nDisplay + nMargins, TRUE);
}

// x and y are the column's left and the line's top, so a caller that already knows them avoids the
// summing in GetColumnX and GetLineTop. The rectangle may cover neighbours, since the caret is
// considered.
void CTolvaView::CalcViewFieldRect(CSheetLine* pLine, int nField, int x, int y, CRect& rect)
{
    CTolvaDoc* pDoc = GetSheet();
    rect.left = pLine->IsCommentLine() ? x : x + FieldOffset(pLine->m_nColumn, nField);
    rect.top = y;
    rect.right = rect.left + GetFieldExtent(pLine, nField, TRUE);
    rect.bottom = y + (pDoc ? pDoc->GetLineHeight(pLine->m_nLineNo) : 0);
}

void CTolvaView::GetViewFieldRect(CSheetLine* pLine, int nField, CRect& rect)
{
    CalcViewFieldRect(pLine, nField, GetColumnX(pLine->m_nColumn), GetLineTop(pLine->m_nLineNo), rect);
}

void CTolvaView::GetSheetAreaRect(CRect& rect)
{
    CTolvaDoc* pDoc = GetSheet();
    GetClientRect(&rect);
    if (pDoc) {
        rect.right -= pDoc->m_nLineNumberWidth;
        rect.bottom -= pDoc->m_nHeaderHeight;
    }
    // Only the position moves, not the size: the left edge becomes m_nScrollX, matching the units
    // ClientToSheet returns.
    rect.OffsetRect(m_nScrollX, 0);
}

// Gives the width the comment needs and the width of the whole columns it would cover, whatever
// stands in them: 150 over columns of 100 and 80 gives 150 and 180. If the columns run out, nSpan
// is less than nNeeded.
void CTolvaView::MeasureCommentSpan(CSheetLine* pLine, SHORT& nNeeded, SHORT& nSpan)
{
    CTolvaDoc* pDoc = GetSheet();
    const int nMargins = pDoc ? 2 * pDoc->m_nFieldMargin : 0;
    const int nText = pLine->GetTextWidth(nullptr, FIELD_COMMENT, TRUE) + nMargins;
    int w = 0;
    for (int c = pLine->m_nColumn; c <= SHEET_COLUMNS; ++c) {
        w += ColumnWidth(c);
        if (w >= nText)
            break;
    }
    nNeeded = ClampToShort(nText);
    nSpan = ClampToShort(w);
}

// Exact inverse of ClientToSheet, so the two must change together. With a number width of 40, a
// header of 20 and a scroll of 10, (5, 5) becomes (34, 24) and converts back to (5, 5).
CPoint CTolvaView::SheetToClient(CPoint pt) const
{
    const CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return pt;
    return CPoint(pt.x + pDoc->m_nLineNumberWidth - 1 - m_nScrollX, pt.y + pDoc->m_nHeaderHeight - 1);
}

CPoint CTolvaView::ClientToSheet(CPoint pt) const
{
    const CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return pt;
    return CPoint(pt.x - pDoc->m_nLineNumberWidth + 1 + m_nScrollX, pt.y - pDoc->m_nHeaderHeight + 1);
}

// While this holds, GetFieldExtent gives no typing room and GoToFieldAndSelect hides the caret.
BOOL CTolvaView::SelectionBeyondOneField() const
{
    const CTolvaDoc* pDoc = GetSheet();
    return pDoc && pDoc->HasSelection() && !pDoc->IsSelectionInOneField();
}
