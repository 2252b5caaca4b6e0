// A line paints itself: where its fields lie in a view and on paper, how each field is painted
// (colours, alignment, selection, overflow marks, a total's rule, frames, the caret frame), and
// how a changed field reaches every view of its sheet.
#include <lines/SheetLine.h>

#include <document/SheetColumn.h>
#include <document/SheetFonts.h>
#include <document/SheetRow.h>
#include <document/TolvaDoc.h>
#include <platform/window.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <algorithm>
#include <cstdlib>

namespace {
// Which fields each field display order shows: operator, number, comment.
constexpr bool kShown[FIELD_DISPLAY_ORDERS][FIELD_COUNT] = {
    {true, true, true}, {true, true, true}, {true, true, false},
    {false, true, false}, {false, true, true}, {false, true, true},
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kDarkGrey = RGB(128, 128, 128);
// Upper limit for StarFill, so a very wide field gets at most 99 stars.
constexpr int kMaxStars = 99;

// What the field being painted needs to know of its view, for the runs and fills below.
struct FieldPaint {
    // Besides keeping the frame pixels free, this makes DrawTextRun whiten the top pixel row over
    // its text when the document has no grid lines and the line is no total.
    BOOL bCaretField = FALSE; // the focused view's caret field: two frame pixels stay free
    BOOL bSelectedBlock = FALSE;
    int nTextTop = 0;         // where the runs' cells start below the field's top
    // The y for TA_BASELINE output, worked out once per field so that the plain, selected and red
    // runs of one text sit on the same line.
    int nBaseline = 0;
};
// Points at the FieldPaint on the stack of the PaintField call in progress and is null at other
// times. DrawTextRun reads it instead of taking more parameters, and falls back to defaults when
// it is null.
const FieldPaint* g_pPaint = nullptr;

// Tells whether the whole field is painted inverted. A selection within one field is not a block:
// PaintField highlights its characters instead. The column and line bounds are inclusive at both
// ends.
BOOL InSelectedBlock(const CSheetLine* pLine, const CTolvaView* pView)
{
    const CTolvaDoc* pDoc = pLine->m_pDoc;
    if (!pView->SelectionBeyondOneField())
        return FALSE;
    return pLine->m_nColumn >= pDoc->m_nSelFirstColumn && pLine->m_nColumn <= pDoc->m_nSelLastColumn
        && pLine->m_nLineNo >= pDoc->m_nSelFirstLine && pLine->m_nLineNo <= pDoc->m_nSelLastLine;
}

// Compares with the view the application remembers, which is not the same as holding the keyboard
// focus. PaintCaret asks CWnd::GetFocus separately to choose between a black and a grey frame.
BOOL IsFocusView(const CTolvaView* pView)
{
    CTolvaApp* pApp = TolvaApp();
    return pApp && pApp->m_pFocusView == pView;
}

// While this holds, PaintField shows the text being entered instead of the formatted display
// string, and does not replace a number that is too wide with stars. Calculated results, and the
// number of a line flagged LSF_TOTAL_ENTERED, keep their formatted display even under the caret.
BOOL IsEditing(const CSheetLine* pLine, const CTolvaView* pView, int nField)
{
    return IsFocusView(pView) && pView->CaretLine() == pLine && pView->CaretField() == nField
        && pView->m_nEntryMode == FEM_EDIT && !pLine->m_nOverrides.Has(LINE_CALC_RESULT)
        && !(nField == FIELD_NUMBER && (pLine->m_nState & LSF_TOTAL_ENTERED));
}

// Any field other than operator and number yields the comment. The result refers to the line's own
// member, so it follows later changes of that member and must not outlive the line.
const CString& DisplayOf(const CSheetLine* pLine, int nField)
{
    return nField == FIELD_OPERATOR ? pLine->m_strOpDisplay
        : nField == FIELD_NUMBER    ? pLine->m_strNumberDisplay
                                    : pLine->m_strCommentDisplay;
}

// A line number without a row object uses the document's default ascent, so callers need no row to
// place a baseline.
SHORT RowAscent(const CSheetLine* pLine)
{
    const CSheetRow* pRow = pLine->m_pDoc->FindRow(pLine->m_nLineNo);
    return pRow ? pRow->m_nAscent : pLine->m_pDoc->m_nDefaultAscent;
}

// Where a right-aligned (operator, number) or left-aligned (comment) text starts in its field.
int TextStart(const CSheetLine* pLine, int nField, const RECT& rect, int nTextWidth)
{
    // With right edge 100, margin 3 and a text 40 wide, a number starts at 57. If the text were
    // 120 wide in a field starting at 0, the sum gives -23 and the left margin wins: the text
    // starts at 3 and overflows to the right, so its beginning stays readable.
    const int m = pLine->m_pDoc->m_nFieldMargin;
    if (nField == FIELD_COMMENT)
        return rect.left + m + 1;
    return std::max<int>(rect.right - m - nTextWidth, rect.left + m);
}

// A clipped number shows as stars over the field's width.
CString StarFill(CDC* pDC, int nWidth)
{
    // The lower bound of 1 keeps the division below from dividing by zero. The division rounds
    // down, so the stars stay within the width: 50 pixels with a 7 pixel star give 7 stars. A
    // negative width, left when the margins exceed the field, gives an empty string.
    const int nStar = std::max(1, int(pDC->GetTextExtent("*", 1).cx));
    return CString('*', std::clamp(nWidth / nStar, 0, kMaxStars));
}

// Keeps a DC's clip region across a narrower clip.
class ClipKeeper {
public:
    // GetClipRgn returns 1 only if the DC has a clip region. Without one the destructor selects
    // null, which removes the narrower clip again instead of leaving an empty region that would
    // hide all later output. The keeper must be destroyed while the DC is still valid.
    explicit ClipKeeper(CDC* pDC) : m_pDC(pDC) { m_bHad = pDC->GetClipRgn(&m_rgn) == 1; }
    ~ClipKeeper() { m_pDC->SelectClipRgn(m_bHad ? &m_rgn : nullptr); }
    ClipKeeper(const ClipKeeper&) = delete;
    ClipKeeper& operator=(const ClipKeeper&) = delete;

private:
    CDC* m_pDC;
    CRgn m_rgn;
    BOOL m_bHad = FALSE;
};

// Paints one field from back to front: background, text runs, frame, caret. The background and the
// runs each compute the text's start through TextStart, so both must see the same string,
// rectangle and selected font, or gaps and overlaps appear between them.
void PaintField(CSheetLine* pLine, CTolvaView* pView, CDC* pDC, int nField, int x, int y, int nHeight,
                BOOL bSelectedBlock)
{
    CTolvaDoc* pDoc = pLine->m_pDoc;
    CRect rect;
    pView->CalcViewFieldRect(pLine, nField, x, y, rect);
    rect.bottom = rect.top + nHeight;
    ClampRectToShort(rect);

    WORD nFont = 0;
    // Selected before anything is measured, because GetTextExtent measures with the DC's current
    // font. The old font goes back only after the last text output of this field.
    CFont* pOldFont = pLine->SelectFieldFont(pDC, nField, nFont);
    const BOOL bEditing = IsEditing(pLine, pView, nField);
    CString strText = bEditing ? (nField == FIELD_OPERATOR ? pLine->m_strOp
                                  : nField == FIELD_NUMBER ? pLine->RenderedNumberText()
                                                           : pLine->m_strComment)
                               : DisplayOf(pLine, nField);
    const int m = pDoc->m_nFieldMargin;
    int nTextWidth = strText.IsEmpty() ? 0 : int(pDC->GetTextExtent(strText).cx);
    // Stars stand in for a number wider than the field less both margins, so a cut number cannot
    // be read as a smaller one. In a field 60 wide with margin 3 the limit is 54. The width is
    // measured again afterwards because the stars are right-aligned like the number.
    if (nField == FIELD_NUMBER && !bEditing && (pLine->m_nState & LSF_CLIP_NUMBER)
        && nTextWidth > rect.Width() - 2 * m) {
        strText = StarFill(pDC, rect.Width() - 2 * m);
        nTextWidth = strText.IsEmpty() ? 0 : int(pDC->GetTextExtent(strText).cx);
    }

    FieldPaint paint;
    paint.bCaretField = IsFocusView(pView) && pView->CaretLine() == pLine && pView->CaretField() == nField;
    paint.bSelectedBlock = bSelectedBlock;
    // The opaque text cells start below the pixels that belong to the frame: two rows for the
    // caret's double frame, one for a grid line, none otherwise. Starting higher would wipe the
    // frame wherever there is text.
    paint.nTextTop = paint.bCaretField ? 2 : (pDoc->m_bGridLines ? 1 : 0);
    paint.nBaseline = rect.top + RowAscent(pLine) + 1;
    // The outer pointer is kept and put back after the runs, so a nested call would not leave
    // g_pPaint pointing at a FieldPaint that has gone out of scope.
    const FieldPaint* pOuter = g_pPaint;
    g_pPaint = &paint;

    // While the whole view is being painted, both this fill and the frame further down are left
    // out; only the text runs and the caret are drawn here.
    if (!pDoc->m_bPaintingWholeView)
        pLine->FillFieldBackground(pDC, nField, rect, paint.bCaretField, bSelectedBlock, strText);
    {
        // Indexed by field number, so its order must match the operator, number, comment order of
        // the field constants.
        static constexpr DWORD kClip[FIELD_COUNT] = {LSF_CLIP_OPERATOR, LSF_CLIP_NUMBER, LSF_CLIP_COMMENT};
        ClipKeeper keep(pDC);
        if (pLine->m_nState & kClip[nField]) {
            // The region is in device units, so the rectangle goes through the mapping.
            CRect rcDevice = rect;
            pDC->LPtoDP(&rcDevice);
            CRgn rgn;
            rgn.CreateRectRgnIndirect(&rcDevice);
            // RGN_AND narrows the clip already on the DC instead of replacing it, so painting
            // stays within the area the view allowed. ClipKeeper widens it again at the end of
            // this block.
            pDC->SelectClipRgn(&rgn, RGN_AND);
        }
        // DrawTextRun takes this by reference and moves it to the end of what it drew, which is
        // how the three runs of a partial selection join without being positioned one by one.
        int xText = TextStart(pLine, nField, rect, nTextWidth);
        const int nLength = strText.GetLength();
        int nSelFirst = 0, nSelLast = 0;
        if (pDoc->IsSelectionInOneField() && pDoc->m_selAnchor == pLine->LinePos() && pDoc->m_nSelAnchorField == nField) {
            // The stored character positions are clamped because the string drawn may be shorter
            // than the text they refer to, for instance when stars replaced it.
            nSelFirst = std::clamp<int>(pDoc->m_nSelFirstChar, 0, nLength);
            nSelLast = std::clamp<int>(pDoc->m_nSelLastChar, 0, nLength);
        }
        if (bSelectedBlock) {
            pLine->DrawTextRun(pDC, strText, nField, TRUE, 0, nLength, xText, rect);
        } else if (nSelFirst < nSelLast) {
            // For a text of five characters with 1 to 3 selected, the runs are [0,1) plain, [1,3)
            // inverted and [3,5) plain. A run whose bounds are equal draws nothing, so a selection
            // at either end needs no special case.
            pLine->DrawTextRun(pDC, strText, nField, FALSE, 0, nSelFirst, xText, rect);
            pLine->DrawTextRun(pDC, strText, nField, TRUE, nSelFirst, nSelLast, xText, rect);
            pLine->DrawTextRun(pDC, strText, nField, FALSE, nSelLast, nLength, xText, rect);
        } else {
            pLine->DrawTextRun(pDC, strText, nField, FALSE, 0, nLength, xText, rect);
        }
    }
    g_pPaint = pOuter;

    // Without grid lines the frame is drawn in white, which would cut white lines through an
    // inverted block, so it is left out while the selection spans more than one field. Grid lines
    // are drawn in either case.
    if (!pDoc->m_bPaintingWholeView && (pDoc->m_bGridLines || !pView->SelectionBeyondOneField()))
        pLine->DrawFieldFrameAt(pView, nField, x, y, pDoc->m_bGridLines);
    pDC->SelectObject(pOldFont);
    // Comes last because the caret frame lies on edges that the background and the field frame
    // have just painted. With a block selected the call restores the plain frame instead of
    // showing the caret.
    if (paint.bCaretField)
        pLine->PaintCaret(nField, pView, !pView->SelectionBeyondOneField());
}

BOOL ShiftViewsForWidth(CSheetLine* pLine, int nField, int nOldRight, int d);

// The y of the line's top in the view, when the line is among the view's visible lines.
BOOL VisibleTop(CTolvaView* pView, const CSheetLine* pLine, int& y)
{
    const CTolvaDoc* pDoc = pLine->m_pDoc;
    if (pLine->m_nLineNo < pView->m_nTopLine)
        return FALSE;
    y = 0;
    // Adds the heights of the lines between the view's top line and this one. It gives up as soon
    // as the sum reaches the area's height, so a line far below costs no more than one screenful
    // of steps. The top line itself gets y 0.
    for (int n = pView->m_nTopLine; n < pLine->m_nLineNo; ++n) {
        y += pDoc->GetLineHeight(n);
        if (y >= pView->m_nAreaHeight)
            return FALSE;
    }
    return TRUE;
}
} // namespace

BOOL CSheetLine::IsFieldVisible(int nField) const
{
    if (nField < 0 || nField >= FIELD_COUNT)
        return FALSE;
    // A comment line shows its comment field alone, whatever display order its column has.
    if (IsCommentLine())
        return nField == FIELD_COMMENT;
    const CSheetColumn* pColumn = m_pDoc->FindColumn(m_nColumn);
    const int nOrder = pColumn ? pColumn->m_nDisplayOrder : m_pDoc->m_nDefaultDisplayOrder;
    // An order number beyond the table shows the field rather than hiding its data.
    return nOrder < FIELD_DISPLAY_ORDERS ? kShown[nOrder][nField] : TRUE;
}

// Decides whether a line stops a comment that runs over from the left. A line object may exist and
// still show nothing, so callers test this and not just for a null pointer.
BOOL CSheetLine::ShowsSomething() const
{
    return !m_strOp.IsEmpty() || !m_strComment.IsEmpty() || !(m_nState & LSF_NUMBER_BLANK) || IsCommentLine();
}

// Besides the rectangle this updates the line's clip flags, which the painting code reads
// afterwards. It clears the flags of all three fields but sets at most the one for the field asked
// about, so a field's rectangle must be fetched right before its flag is tested.
void CSheetLine::GetFieldRect(CDC*, int nField, RECT& rect, int x, int y)
{
    const CSheetColumn* pColumn = m_pDoc->FindColumn(m_nColumn);
    const CSheetRow* pRow = m_pDoc->FindRow(m_nLineNo);
    rect.top = y;
    rect.bottom = y + (pRow ? pRow->m_nHeight : m_pDoc->m_nDefaultLineHeight);
    // A column is as wide as the right edge of its last shown field; a column without an object or
    // without a shown field takes the default width.
    int nColumnWidth = pColumn && pColumn->m_nLastField >= 0 ? pColumn->m_xFieldRight[pColumn->m_nLastField]
                                                             : m_pDoc->m_nDefaultColumnWidth;
    rect.left = IsCommentLine() || !pColumn ? x : x + pColumn->m_xFieldLeft[nField];
    int nWidth = IsCommentLine() ? nColumnWidth
                                 : (pColumn ? pColumn->m_nWidth[nField] : m_pDoc->m_nDefaultWidth[nField]);
    m_nState &= ~(LSF_CLIP_COMMENT | LSF_CLIP_OPERATOR | LSF_CLIP_NUMBER);
    const int nMargins = 2 * m_pDoc->m_nFieldMargin;
    if (IsCommentLine()) {
        const int nNeeded = GetTextWidth(nullptr, FIELD_COMMENT, TRUE) + nMargins;
        // A comment spreads over following columns as long as they show nothing. With columns 80
        // wide and 200 needed, the width grows from 80 to 160 to 240 and stops there. If the next
        // column shows something, it stays at 80 and the comment is marked as clipped.
        for (int c = m_nColumn + 1; c <= SHEET_COLUMNS && nWidth < nNeeded; ++c) {
            const CSheetLine* pNext = pRow ? pRow->FindInColumn(c) : nullptr;
            if (pNext && pNext->ShowsSomething()) {
                m_nState |= LSF_CLIP_COMMENT;
                break;
            }
            const CSheetColumn* pc = m_pDoc->FindColumn(c);
            nWidth += pc && pc->m_nLastField >= 0 ? pc->m_xFieldRight[pc->m_nLastField] : m_pDoc->m_nDefaultColumnWidth;
        }
        // Out of columns (column Z has none to its right): the comment has what it needs.
        if (!(m_nState & LSF_CLIP_COMMENT) && nWidth < nNeeded)
            nWidth = nNeeded;
    } else if ((!m_pDoc->m_bAutoFitFields || (pColumn && pColumn->m_nFixedWidth[nField])) && !DisplayOf(this, nField).IsEmpty()) {
        if (GetTextWidth(nullptr, nField, TRUE) > nWidth - nMargins) {
            static constexpr DWORD kClip[FIELD_COUNT] = {LSF_CLIP_OPERATOR, LSF_CLIP_NUMBER, LSF_CLIP_COMMENT};
            m_nState |= kClip[nField];
        }
    }
    rect.right = rect.left + nWidth;
}

// Follows the same rules as GetFieldRect with the print widths, heights and margins, measuring on
// the DC passed in. It writes the same clip flags, so the flags hold the result of whichever of
// the two ran last.
void CSheetLine::GetPrintFieldRect(CDC* pDC, int nField, RECT& rect, int x, int y)
{
    const CSheetColumn* pColumn = m_pDoc->FindColumn(m_nColumn);
    const CSheetRow* pRow = m_pDoc->FindRow(m_nLineNo);
    rect.top = y;
    rect.bottom = y + (pRow ? pRow->m_nPrintHeight : m_pDoc->m_nDefaultPrintLineHeight);
    auto columnWidth = [&](const CSheetColumn* pc) {
        return pc && pc->m_nLastField >= 0 ? int(pc->m_xPrintFieldRight[pc->m_nLastField])
                                           : int(m_pDoc->m_nDefaultPrintColumnWidth);
    };
    rect.left = IsCommentLine() || !pColumn ? x : x + pColumn->m_xPrintFieldLeft[nField];
    int nWidth = IsCommentLine() ? columnWidth(pColumn)
                                 : (pColumn ? pColumn->m_nPrintWidth[nField] : m_pDoc->m_nDefaultPrintWidth[nField]);
    m_nState &= ~(LSF_CLIP_COMMENT | LSF_CLIP_OPERATOR | LSF_CLIP_NUMBER);
    const int nMargins = 2 * m_pDoc->m_nPrintFieldMargin;
    if (IsCommentLine()) {
        const int nNeeded = GetPrintTextWidth(pDC, FIELD_COMMENT) + nMargins;
        for (int c = m_nColumn + 1; c <= SHEET_COLUMNS && nWidth < nNeeded; ++c) {
            const CSheetLine* pNext = pRow ? pRow->FindInColumn(c) : nullptr;
            if (pNext && pNext->ShowsSomething()) {
                m_nState |= LSF_CLIP_COMMENT;
                break;
            }
            nWidth += columnWidth(m_pDoc->FindColumn(c));
        }
        if (!(m_nState & LSF_CLIP_COMMENT) && nWidth < nNeeded)
            nWidth = nNeeded;
    } else if ((!m_pDoc->m_bAutoFitFields || (pColumn && pColumn->m_nFixedWidth[nField])) && !DisplayOf(this, nField).IsEmpty()) {
        if (GetPrintTextWidth(pDC, nField) > nWidth - nMargins) {
            static constexpr DWORD kClip[FIELD_COUNT] = {LSF_CLIP_OPERATOR, LSF_CLIP_NUMBER, LSF_CLIP_COMMENT};
            m_nState |= kClip[nField];
        }
    }
    rect.right = rect.left + nWidth;
}

void CSheetLine::PaintInView(CTolvaView* pView, int x, int y, int xRight, int nHeight, int nField)
{
    (void)xRight; // the view's clip keeps painting inside the sheet area
    if (!pView || !pView->GetSafeHwnd())
        return;
    ViewDrawScope dc(pView);
    CDC* pDC = dc.Get();
    if (!pDC)
        return;

    // An empty place may lie under the comment of a comment line further left: that comment is
    // painted over it instead.
    const CSheetRow* pRow = m_pDoc->FindRow(m_nLineNo);
    // The count of comment lines in the row spares the search to the left in rows where no comment
    // can run over.
    if (!ShowsSomething() && pRow && pRow->m_nCommentLines > 0) {
        CSheetLine* pLeft = m_pPrevInRow;
        // The nearest line that shows something decides: if it is not a comment line, it would
        // itself stop any comment coming from further left.
        while (pLeft && !pLeft->ShowsSomething())
            pLeft = pLeft->m_pPrevInRow;
        if (pLeft && pLeft->IsCommentLine()) {
            // The distance from the comment's column to this one. With columns 80 wide and a
            // comment needing 200, a place two columns to the right lies at 160 and is covered,
            // while one three columns to the right lies at 240 and is painted as an ordinary empty
            // place.
            int nBetween = 0;
            for (int c = pLeft->m_nColumn; c < m_nColumn; ++c)
                nBetween += pView->ColumnWidth(c);
            const int nNeeded = pLeft->GetTextWidth(nullptr, FIELD_COMMENT, TRUE) + 2 * m_pDoc->m_nFieldMargin;
            if (nNeeded > nBetween) {
                // The comment is painted inverted if either its own line or the place it covers is
                // in the block, since it is drawn as one piece.
                const BOOL bSelected = InSelectedBlock(this, pView) || InSelectedBlock(pLeft, pView);
                PaintField(pLeft, pView, pDC, FIELD_COMMENT, pView->GetColumnX(pLeft->m_nColumn), y, nHeight, bSelected);
                return;
            }
        }
    }

    const BOOL bSelected = InSelectedBlock(this, pView);
    for (int f : {FIELD_NUMBER, FIELD_COMMENT, FIELD_OPERATOR})
        if ((nField == FIELD_ALL || nField == f) && IsFieldVisible(f))
            PaintField(this, pView, pDC, f, x, y, nHeight, bSelected);
}

// Fills only the areas left and right of the text; the part between is filled by the opaque cells
// of DrawTextRun, so the text area is not blanked first and then drawn. The font must already be
// selected and strText must be the string that will be drawn, because its width is measured here.
void CSheetLine::FillFieldBackground(CDC* pDC, int nField, const RECT& rect, BOOL bCaret, BOOL bSelected,
                                     const CString& strText)
{
    const COLORREF crBack = bSelected ? kBlack : kWhite;
    const int nFree = bCaret ? 2 : 1;
    const int nTextWidth = strText.IsEmpty() ? 0 : int(pDC->GetTextExtent(strText).cx);
    const int xText = TextStart(this, nField, rect, nTextWidth);
    const int top = rect.top + nFree, bottom = rect.bottom;
    const int left = rect.left + nFree;
    if (bottom > top) {
        if (xText > left)
            pDC->FillSolidRect(left, top, xText - left, bottom - top, crBack);
        // The right part starts at the text's end, but not left of the free frame pixels. For an
        // empty right-aligned text the left part reaches up to the margin and this one covers the
        // margin, so the two still fill the whole field.
        const int xEnd = std::max(xText + nTextWidth, left);
        if (rect.right > xEnd)
            pDC->FillSolidRect(xEnd, top, rect.right - xEnd, bottom - top, crBack);
    }
    // The fills above spared two pixels for the caret frame. With no grid lines to be drawn there,
    // the top and left strips are whitened so that nothing old remains in them.
    if (bCaret && !m_pDoc->m_bGridLines) {
        pDC->FillSolidRect(rect.left, rect.top, rect.right - rect.left, nFree, kWhite);
        pDC->FillSolidRect(rect.left, rect.top, nFree, rect.bottom - rect.top, kWhite);
    }
    // The rule spans the number field up to its last margin, however short the number is. The
    // operator's rule is as wide as its text and comes from DrawTextRun.
    if (nField == FIELD_NUMBER && m_nOp == LINEOP_TOTAL) {
        const int m = m_pDoc->m_nFieldMargin;
        pDC->FillSolidRect(rect.left, rect.top, std::max(0, int(rect.right - rect.left) - m), GetUnderlineThickness(),
                           bSelected ? kWhite : kBlack);
    }
}

// Draws the characters from nFirst up to but not including nLast and moves x past them.
// Out-of-range positions are clamped, and an empty range leaves x and the DC untouched.
void CSheetLine::DrawTextRun(CDC* pDC, const CString& strText, int nField, BOOL bSelected, int nFirst, int nLast,
                             int& x, const RECT& rectField)
{
    const int nLength = strText.GetLength();
    nFirst = std::clamp(nFirst, 0, nLength);
    nLast = std::clamp(nLast, nFirst, nLength);
    if (nFirst == nLast)
        return;
    const FieldPaint none;
    const FieldPaint& paint = g_pPaint ? *g_pPaint : none;
    const COLORREF crBack = bSelected ? kBlack : kWhite;
    const COLORREF crText = bSelected ? kWhite : kBlack;

    // A negative number in red keeps the tape's parentheses and a shown formula in the normal
    // colour: only the value itself is red.
    int nRedFirst = nLength, nRedLast = nLength;
    if (nField == FIELD_NUMBER && (m_nState & LSF_NEGATIVE) && NegativeInRed()) {
        const char* p = strText.c_str();
        nRedFirst = 0;
        // For "(12.50)" the red part is characters 1 to 5, leaving both parentheses black. For a
        // shown formula such as "5-8=-3" it starts after the equals sign, at character 4.
        while (nRedFirst < nLength && p[nRedFirst] == '(')
            ++nRedFirst;
        if (m_nState & LSF_SHOWS_FORMULA) {
            const int nEquals = strText.Find('=');
            if (nEquals >= 0)
                nRedFirst = std::max(nRedFirst, nEquals + 1);
        }
        nRedLast = nLength;
        while (nRedLast > nRedFirst && p[nRedLast - 1] == ')')
            --nRedLast;
    }

    const UINT nOldAlign = pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
    const COLORREF crOldBack = pDC->SetBkColor(crBack);
    const COLORREF crOldText = pDC->GetTextColor();
    const int xStart = x;
    const int cellTop = rectField.top + paint.nTextTop;
    const int nBaseline = g_pPaint ? paint.nBaseline : rectField.top + RowAscent(this) + 1;
    int i = nFirst;
    // Splits the range wherever the colour changes: "(12.50)" is drawn as "(", then "12.50" in
    // red, then ")". Taking at least one character per step guarantees that the loop ends.
    while (i < nLast) {
        const bool bRed = i >= nRedFirst && i < nRedLast;
        int j = i + 1;
        const int nEnd = bRed ? std::min(nLast, nRedLast) : (i < nRedFirst ? std::min(nLast, nRedFirst) : nLast);
        j = std::max(j, nEnd);
        const CString strRun = strText.Mid(i, j - i);
        const int w = pDC->GetTextExtent(strRun).cx;
        pDC->SetTextColor(bRed ? kRed : crText);
        CRect cell(x, cellTop, x + w, rectField.bottom);
        // ETO_OPAQUE fills the cell with the background colour in the same call that draws the
        // text, so the cell must reach the field's bottom: FillFieldBackground left this area out.
        pDC->ExtTextOut(x, nBaseline, ETO_OPAQUE, &cell, strRun);
        x += w;
        i = j;
    }
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
    pDC->SetTextAlign(nOldAlign);

    // Drawn after the text because the opaque cells may begin at the field's top edge and would
    // cover the rule there. Its colour depends on the block selection, not on the run, so
    // characters selected within one field keep a black rule.
    if (m_nOp == LINEOP_TOTAL && nField != FIELD_COMMENT)
        pDC->FillSolidRect(xStart, rectField.top, x - xStart, GetUnderlineThickness(),
                           paint.bSelectedBlock ? kWhite : kBlack);
    else if (paint.bCaretField && !m_pDoc->m_bGridLines)
        pDC->FillSolidRect(xStart, rectField.top, x - xStart, 1, kWhite);
}

void CSheetLine::DrawFieldFrame(CTolvaView* pView, int nField, BOOL bGrid)
{
    if (!pView)
        return;
    DrawFieldFrameAt(pView, nField, pView->GetColumnX(m_nColumn), pView->GetLineTop(m_nLineNo), bGrid);
}

// Operator and number fields draw their left, top and bottom edges and leave the right one to the
// neighbouring field; the comment field draws all four. The bottom edge lies on rect.bottom, the
// pixel row where the next line begins, so vertically adjacent fields share it.
void CSheetLine::DrawFieldFrameAt(CTolvaView* pView, int nField, int x, int y, BOOL bGrid)
{
    if (!pView || !IsFieldVisible(nField))
        return;
    ViewDrawScope dc(pView);
    CDC* pDC = dc.Get();
    if (!pDC)
        return;
    CRect rect;
    pView->CalcViewFieldRect(this, nField, x, y, rect);
    ClampRectToShort(rect);
    const COLORREF cr = bGrid ? kLightGrey : kWhite;
    const int w = rect.Width(), h = rect.Height();
    if (nField == FIELD_COMMENT) {
        pDC->FillSolidRect(rect.left, rect.top, w, 1, cr);
        pDC->FillSolidRect(rect.left, rect.bottom, w + 1, 1, cr);
        pDC->FillSolidRect(rect.left, rect.top, 1, h, cr);
        pDC->FillSolidRect(rect.right, rect.top, 1, h, cr);
        return;
    }
    const int m = m_pDoc->m_nFieldMargin;
    // A total's rule covers its top edge: up to the last margin in the number field, over the
    // operator's text in the operator field.
    if (m_nOp == LINEOP_TOTAL) {
        int xFrom = rect.right - m;
        if (nField == FIELD_OPERATOR) {
            WORD nFont = 0;
            CFont* pOld = SelectFieldFont(pDC, nField, nFont);
            const int nText = m_strOpDisplay.IsEmpty() ? 0 : int(pDC->GetTextExtent(m_strOpDisplay).cx);
            pDC->SelectObject(pOld);
            const int xText = TextStart(this, nField, rect, nText);
            xFrom = xText + nText;
            // Left of the operator's text the rule does not reach: the edge is drawn there, or
            // a caret frame that stood here would stay.
            if (xText > rect.left)
                pDC->FillSolidRect(rect.left, rect.top, xText - rect.left, 1, cr);
        }
        if (rect.right > xFrom)
            pDC->FillSolidRect(xFrom, rect.top, rect.right - xFrom, 1, cr);
    } else {
        pDC->FillSolidRect(rect.left, rect.top, w, 1, cr);
    }
    // The bottom edge is also the top edge of the line below, where a total has its rule. In that
    // case only the last margin is drawn, the part the number's rule leaves free: with right edge
    // 100 and margin 3, pixels 97 to 99. A full edge would erase the rule.
    BOOL bTotalBelow = FALSE;
    if (m_pNextInColumn && m_pNextInColumn->m_nLineNo == m_nLineNo + 1)
        bTotalBelow = m_pNextInColumn->m_nOp == LINEOP_TOTAL;
    if (bTotalBelow)
        pDC->FillSolidRect(rect.right - m, rect.bottom, m, 1, cr);
    else
        pDC->FillSolidRect(rect.left, rect.bottom, w, 1, cr);
    pDC->FillSolidRect(rect.left, rect.top, 1, h, cr);
}

// Shows or removes the caret frame of a field in the focus view. In edit mode the frame is two
// pixels thick, in other modes only the inner ring is drawn and the outer edge keeps the field's
// normal frame. Removing it repaints the outer edge as a field frame and the inner ring in white.
void CSheetLine::PaintCaret(int nField, CTolvaView* pView, BOOL bShow)
{
    if (!pView || !IsFocusView(pView) || !IsFieldVisible(nField))
        return;
    ViewDrawScope dc(pView);
    CDC* pDC = dc.Get();
    if (!pDC)
        return;
    CRect rect;
    pView->GetViewFieldRect(this, nField, rect);
    ClampRectToShort(rect);
    CRect area;
    pView->GetSheetAreaRect(area);
    CRect visible;
    // The area is widened by one pixel because the frame's right and bottom edges lie on
    // rect.right and rect.bottom, just outside the rectangle.
    if (!visible.IntersectRect(rect, CRect(area.left, area.top, area.right + 1, area.bottom + 1)))
        return;
    const BOOL bFocus = CWnd::GetFocus() == pView;
    const int w = rect.Width(), h = rect.Height();
    if (bShow && pView->m_nEntryMode == FEM_EDIT) {
        const COLORREF cr = bFocus ? kBlack : kDarkGrey;
        pDC->FillSolidRect(rect.left, rect.top, w + 1, 1, cr);
        pDC->FillSolidRect(rect.left, rect.bottom, w + 1, 1, cr);
        pDC->FillSolidRect(rect.left, rect.top, 1, h, cr);
        pDC->FillSolidRect(rect.right, rect.top, 1, h, cr);
    } else {
        DrawFieldFrame(pView, nField, m_pDoc->m_bGridLines);
        // The shown frame's right edge lies on the next field's border, which a field's own
        // frame leaves to that field: it gets the border's colour back here.
        if (nField != FIELD_COMMENT)
            pDC->FillSolidRect(rect.right, rect.top, 1, h, m_pDoc->m_bGridLines ? kLightGrey : kWhite);
    }
    const COLORREF crInner = bShow ? (bFocus ? kBlack : kDarkGrey) : kWhite;
    // In a field of two pixels or less the inner ring would have no room, and its side strips
    // could get a zero or negative height.
    if (w > 2 && h > 2) {
        pDC->FillSolidRect(rect.left + 1, rect.top + 1, w - 1, 1, crInner);
        pDC->FillSolidRect(rect.left + 1, rect.bottom - 1, w - 1, 1, crInner);
        pDC->FillSolidRect(rect.left + 1, rect.top + 1, 1, h - 2, crInner);
        pDC->FillSolidRect(rect.right - 1, rect.top + 1, 1, h - 2, crInner);
    }
    // Whitening the inner ring also wiped the rows of a thicker rule below the top edge, so the
    // rule is drawn once more after it.
    if (!bShow && m_nOp == LINEOP_TOTAL && nField != FIELD_COMMENT) {
        // The rule as painting draws it: over the number field less its last margin (its left
        // edge stays the frame's), over the operator's text only.
        int xFrom = rect.left + 1, xTo = rect.right - m_pDoc->m_nFieldMargin;
        if (nField == FIELD_OPERATOR) {
            WORD nFont = 0;
            CFont* pOld = SelectFieldFont(pDC, nField, nFont);
            const int nText = m_strOpDisplay.IsEmpty() ? 0 : int(pDC->GetTextExtent(m_strOpDisplay).cx);
            pDC->SelectObject(pOld);
            xFrom = TextStart(this, nField, rect, nText);
            xTo = xFrom + nText;
        }
        if (xTo > xFrom)
            pDC->FillSolidRect(xFrom, rect.top, xTo - xFrom, GetUnderlineThickness(), kBlack);
    }
}

// A null view means every view of the document. Views without a window, and those in which the
// line is not among the visible ones, are passed over.
void CSheetLine::RepaintInView(CTolvaView* pView, int nField)
{
    auto paintIn = [&](CTolvaView* v) {
        int y = 0;
        if (!v || !v->GetSafeHwnd() || !VisibleTop(v, this, y))
            return;
        CRect client;
        v->GetClientRect(&client);
        PaintInView(v, v->GetColumnX(m_nColumn), y, client.right, m_pDoc->GetLineHeight(m_nLineNo), nField);
    };
    if (pView) {
        paintIn(pView);
        return;
    }
    POSITION pos = m_pDoc->GetFirstViewPosition();
    // The document's list may hold views of another class; the cast gives null for them and
    // paintIn ignores it.
    while (pos)
        paintIn(dynamic_cast<CTolvaView*>(m_pDoc->GetNextView(pos)));
}

void CSheetLine::RepaintInAllViews() { RepaintInView(nullptr, FIELD_ALL); }

// Repaints comments that start left of this line's column and may run over it, in the visible
// lines. Its own row is left out, so callers must repaint that themselves.
void CSheetLine::RepaintSpanningComments(CTolvaView* pView)
{
    if (!pView)
        return;
    const int nLast = std::max<int>(pView->m_nLastVisibleLine, pView->m_nTopLine);
    for (int n = pView->m_nTopLine; n <= nLast && n <= SHEET_LINES; ++n) {
        if (n == m_nLineNo)
            continue;
        RepaintSpannedPart(pView, m_pDoc->FindRow(n));
    }
}

void CSheetLine::RepaintSpannedPart(CTolvaView* pView, CSheetRow* pRow)
{
    if (!pView || !pRow || pRow->m_nCommentLines == 0)
        return;
    // The nearest line left of this column decides whether a comment runs over it.
    CSheetLine* pLeft = nullptr;
    // The row's list is walked in column order up to this column, so the last hit is the nearest
    // line on the left that shows something.
    for (CSheetLine* p = pRow->m_pFirstLine; p && p->m_nColumn < m_nColumn; p = p->m_pNextInRow)
        if (p->ShowsSomething())
            pLeft = p;
    if (pLeft && pLeft->IsCommentLine())
        pLeft->RepaintInView(pView, FIELD_COMMENT);
}

void CSheetLine::UpdateDisplay(int nField, BOOL bRepaint, BOOL bMeasure, BOOL bNoShrink, BOOL bForce)
{
    // The operator and comment fields show their texts; the number field's display is kept by
    // FormatValue.
    if (nField == FIELD_OPERATOR)
        m_strOpDisplay = m_strOp;
    else if (nField == FIELD_COMMENT && !m_strComment.IsEmpty())
        m_strCommentDisplay = m_strComment;

    // Automatic widths follow the text: the line keeps the width it needs, and the column is
    // refitted when it must grow, or shrink where that is allowed. The column's width is the
    // largest width its lines keep, so a line that narrows refits it only when that line was
    // the one holding it wide: refitting for every line would make a sheet-wide recalculation
    // quadratic in its lines. A shrink held off keeps the wider width, which still owns the
    // column's width until the line is measured again.
    if (nField < 0 || nField >= FIELD_COUNT)
        return;
    CSheetColumn* pColumn = m_pDoc->FindColumn(m_nColumn);
    const SHORT nWidth = FieldWidth(nullptr, nField, bMeasure);
    BOOL bRepainted = FALSE;
    if (!pColumn || !m_pDoc->m_bAutoFitFields || pColumn->m_nFixedWidth[nField] != 0) {
        m_nFieldWidth[nField] = WORD(nWidth);
    } else {
        const SHORT nColumnWidth = pColumn->m_nWidth[nField];
        const SHORT nOldWidth = SHORT(m_nFieldWidth[nField]);
        if (bForce || nColumnWidth < nWidth || (nColumnWidth > nWidth && !bNoShrink)) {
            m_nFieldWidth[nField] = WORD(nWidth);
            // Take a column 80 wide. A line that kept 80 and now needs 60 held the column wide, so
            // it is refitted; one that goes from 50 to 40 only stores its new width. A line
            // needing 95 always leads to a refit.
            if (bForce || nColumnWidth < nWidth || nOldWidth >= nColumnWidth) {
                // Read before the refit, which may move the edge: ShiftViewsForWidth needs the
                // position at which the pixels on screen still are.
                const int nOldRight = pColumn->m_xFieldRight[nField];
                pColumn->AutoFitFields(FALSE);
                // Zero if another line still needs the old width. Nothing has moved then, and the
                // ordinary repaint at the end does the work.
                const int d = pColumn->m_nWidth[nField] - nColumnWidth;
                if (d != 0 && IsFieldVisible(nField))
                    bRepainted = ShiftViewsForWidth(this, nField, nOldRight, d);
            }
        } else if (nColumnWidth == nWidth) {
            m_nFieldWidth[nField] = WORD(nWidth);
        }
    }
    if (bRepaint && !bRepainted && IsFieldVisible(nField))
        RepaintInView(nullptr, nField);
}

namespace {
// Moves what lies right of a field after its width changed by d, in every view that shows it.
// Returns TRUE if at least one view was updated, and UpdateDisplay then leaves out its own
// repaint.
BOOL ShiftViewsForWidth(CSheetLine* pLine, int nField, int nOldRight, int d)
{
    CTolvaDoc* m_pDoc = pLine->m_pDoc;
    const int m_nColumn = pLine->m_nColumn;
    BOOL bAny = FALSE;
    POSITION pos = m_pDoc->GetFirstViewPosition();
    while (pos) {
        auto* pView = dynamic_cast<CTolvaView*>(m_pDoc->GetNextView(pos));
        if (!pView || !pView->GetSafeHwnd())
            continue;
        // Only views where the field lies right of the view's left edge see a shift.
        if (m_nColumn < pView->m_nLeftColumn)
            continue;
        CRect client;
        pView->GetClientRect(&client);
        const int xEdge = pView->SheetToClient(CPoint(pView->GetColumnX(m_nColumn) + nOldRight, 0)).x;
        const int xBand = m_pDoc->m_nLineNumberWidth;
        // The field's edge was and still is hidden behind the line number band, so this view is
        // left as it is.
        if (xEdge + d < xBand && xEdge < xBand)
            continue;
        if (xEdge < client.right) {
            // Scrolling pays only while a good part of the picture is kept. In an area 600 wide, a
            // change of less than 400 is scrolled and a larger one repaints the whole view.
            if (std::abs(d) < 2 * pView->m_nAreaWidth / 3) {
                // Everything right of the field's old edge moves by the change, keeping the
                // column's right grid line; the uncovered strip repaints.
                CRect rcScroll(std::max(xEdge, xBand), 0, client.right, client.bottom);
                CRect rcClip(xBand, 0, client.right, client.bottom);
                pView->ScrollWindow(d, 0, &rcScroll, &rcClip);
                if (d > 0)
                    pView->InvalidateRect(CRect(std::max(xEdge - 1, xBand), 0, xEdge + d + 1, client.bottom), FALSE);
                pLine->RepaintInView(pView, nField);
                // Only this column's header changed; those right of it moved with the pixels.
                ViewDrawScope dc(pView);
                if (dc.Get())
                    pView->DrawColumnHeaders(dc.Get(), m_nColumn, m_nColumn, pView->GetColumnX(m_nColumn));
            } else {
                pView->Invalidate(FALSE);
            }
            pLine->RepaintSpanningComments(pView);
            pView->UpdateHScrollBar(TRUE);
            // The old edge lay beyond the window and the new one lies inside, which happens only
            // when the field shrinks. There are no pixels to move, so the field and everything
            // right of the new edge are painted afresh.
            bAny = TRUE;
        } else if (xEdge + d < client.right) {
            pLine->RepaintInView(pView, nField);
            pView->InvalidateRect(CRect(xEdge + d, 0, client.right, client.bottom), FALSE);
            bAny = TRUE;
        }
    }
    return bAny;
}
} // namespace

// Draws the line's contents alone, without background, selection or caret, using print or screen
// measurements depending on the document's printing flag. Text mode, colour and alignment are set
// once for all fields and restored at the end.
void CSheetLine::DrawOnDC(CDC* pDC, int y, int x, int nHeight)
{
    (void)nHeight;
    if (!pDC)
        return;
    const BOOL bPrint = m_pDoc->m_bPrinting;
    const int m = bPrint ? m_pDoc->m_nPrintFieldMargin : m_pDoc->m_nFieldMargin;
    const CSheetRow* pRow = m_pDoc->FindRow(m_nLineNo);
    const int nAscent = pRow ? (bPrint ? pRow->m_nPrintAscent : pRow->m_nAscent)
                             : (bPrint ? m_pDoc->m_nDefaultPrintAscent : m_pDoc->m_nDefaultAscent);
    const SHORT nRule = bPrint ? GetPrintUnderlineThickness() : GetUnderlineThickness();
    const UINT nOldAlign = pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(kBlack);

    auto fieldRect = [&](int nField, CRect& rect) {
        if (bPrint)
            GetPrintFieldRect(pDC, nField, rect, x, y);
        else
            GetFieldRect(pDC, nField, rect, x, y);
    };
    auto selectFont = [&](int nField) {
        WORD nFont = 0;
        return bPrint ? SelectPrintFieldFont(pDC, nField, nFont) : SelectFieldFont(pDC, nField, nFont);
    };
    const int nBaseline = y + nAscent + 1;

    if (!IsCommentLine() && IsFieldVisible(FIELD_NUMBER)) {
        CRect rect;
        // Must come before the test of LSF_CLIP_NUMBER below, since fetching the rectangle is what
        // sets or clears that flag for this field.
        fieldRect(FIELD_NUMBER, rect);
        CFont* pOld = selectFont(FIELD_NUMBER);
        CString str = m_strNumberDisplay;
        int w = str.IsEmpty() ? 0 : int(pDC->GetTextExtent(str).cx);
        if ((m_nState & LSF_CLIP_NUMBER) && w > rect.Width() - 2 * m) {
            str = StarFill(pDC, rect.Width() - 2 * m);
            w = str.IsEmpty() ? 0 : int(pDC->GetTextExtent(str).cx);
        }
        const int xText = std::max<int>(rect.right - m - w, rect.left + m);
        if (m_nState & LSF_CLIP_NUMBER)
            pDC->ExtTextOut(xText, nBaseline, ETO_CLIPPED, &rect, str);
        else
            pDC->TextOut(xText, nBaseline, str);
        if (m_nOp == LINEOP_TOTAL)
            pDC->FillSolidRect(rect.left, rect.top, std::max(0, rect.Width() - m), nRule, kBlack);
        pDC->SelectObject(pOld);
    }
    if (IsFieldVisible(FIELD_COMMENT) || IsCommentLine()) {
        CRect rect;
        fieldRect(FIELD_COMMENT, rect);
        CFont* pOld = selectFont(FIELD_COMMENT);
        // The rectangle clips only if the comment was found to be cut off by a neighbour or a
        // fixed width; otherwise the text is drawn in full.
        pDC->ExtTextOut(rect.left + m + 1, nBaseline, (m_nState & LSF_CLIP_COMMENT) ? ETO_CLIPPED : 0, &rect,
                        m_strCommentDisplay);
        pDC->SelectObject(pOld);
    }
    if (!IsCommentLine() && IsFieldVisible(FIELD_OPERATOR)) {
        CRect rect;
        fieldRect(FIELD_OPERATOR, rect);
        CFont* pOld = selectFont(FIELD_OPERATOR);
        const int w = m_strOpDisplay.IsEmpty() ? 0 : int(pDC->GetTextExtent(m_strOpDisplay).cx);
        const int xText = std::max<int>(rect.right - m - w, rect.left + m);
        pDC->TextOut(xText, nBaseline, m_strOpDisplay);
        if (m_nOp == LINEOP_TOTAL)
            pDC->FillSolidRect(xText, rect.top, std::max(0, int(rect.right) - xText), nRule, kBlack);
        pDC->SelectObject(pOld);
    }
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextAlign(nOldAlign);
}

// Scrolls the view by the least number of lines and fields that brings this line into sight. The
// new top line and left field are worked out first, then stored in the view, and only then are the
// pixels moved and the scroll bars and neighbouring panes brought into step.
void CSheetLine::EnsureVisible(CTolvaView* pView)
{
    if (!pView || !pView->GetSafeHwnd())
        return;
    CTolvaDoc* pDoc = m_pDoc;
    const int nOldTop = pView->m_nTopLine;
    const int nOldLeftColumn = pView->m_nLeftColumn, nOldLeftField = pView->m_nLeftField;
    const int nOldColumnX = pView->GetColumnX(m_nColumn);

    // Vertically: a line above the view becomes the top one; one below it the last fully
    // visible one.
    int nTop = nOldTop;
    if (m_nLineNo < nTop) {
        nTop = m_nLineNo;
    } else {
        int y = 0;
        for (int n = nTop; n <= m_nLineNo; ++n)
            y += pDoc->GetLineHeight(n);
        if (y > pView->m_nAreaHeight) {
            int h = 0;
            nTop = m_nLineNo;
            while (nTop > 1 && h + pDoc->GetLineHeight(nTop) + pDoc->GetLineHeight(nTop - 1) <= pView->m_nAreaHeight) {
                h += pDoc->GetLineHeight(nTop);
                --nTop;
            }
        }
    }

    // Horizontally: a column left of the view puts its first field leftmost; one reaching past
    // the right edge advances the view field by field until it fits or its first field is
    // leftmost.
    int nLeftColumn = nOldLeftColumn, nLeftField = nOldLeftField;
    const CSheetColumn* pColumn = pDoc->FindColumn(m_nColumn);
    const int nFirstField = pColumn ? pColumn->m_nFirstField : g_fieldDisplayOrders[pDoc->m_nDefaultDisplayOrder % FIELD_DISPLAY_ORDERS].first;
    if (m_nColumn < nOldLeftColumn) {
        nLeftColumn = m_nColumn;
        nLeftField = nFirstField;
    } else {
        int xRight = nOldColumnX + pView->ColumnWidth(m_nColumn);
        // Each step takes the width of the leftmost field off the right edge. With an area of 300,
        // a right edge at 380 and leading fields of 30 and 70, it goes to 350 and then 280, and
        // the loop ends. A column wider than the area stops with its first field leftmost.
        while (xRight > pView->m_nAreaWidth && !(nLeftColumn == m_nColumn && nLeftField == nFirstField)) {
            // Step the left edge one shown field to the right.
            const CSheetColumn* pc = pDoc->FindColumn(nLeftColumn);
            const FieldOrderInfo& order = g_fieldDisplayOrders[(pc ? pc->m_nDisplayOrder : pDoc->m_nDefaultDisplayOrder) % FIELD_DISPLAY_ORDERS];
            const int nNext = pc ? pc->m_nNextField[nLeftField] : order.next[nLeftField];
            const int w = pc ? pc->m_nWidth[nLeftField] : pDoc->m_nDefaultWidth[nLeftField];
            xRight -= w;
            // A negative next field marks the last shown one of a column, so the view's edge moves
            // on to the first field of the next column.
            if (nNext >= 0) {
                nLeftField = nNext;
            } else {
                if (nLeftColumn >= SHEET_COLUMNS)
                    break;
                ++nLeftColumn;
                const CSheetColumn* pn = pDoc->FindColumn(nLeftColumn);
                nLeftField = pn ? pn->m_nFirstField : g_fieldDisplayOrders[pDoc->m_nDefaultDisplayOrder % FIELD_DISPLAY_ORDERS].first;
            }
        }
    }
    if (nTop == nOldTop && nLeftColumn == nOldLeftColumn && nLeftField == nOldLeftField)
        return;

    const int dy = pView->GetLineTop(nOldTop) - pView->GetLineTop(nTop);
    pView->m_nTopLine = SHORT(nTop);
    pView->m_nLeftColumn = SHORT(nLeftColumn);
    pView->m_nLeftField = SHORT(nLeftField);
    const int dx = nOldColumnX - pView->GetColumnX(m_nColumn);
    if (dx != 0)
        pView->m_nScrollX = 0;
    pView->m_ptCaret.Offset(dx, dy);
    pView->m_ptField.Offset(dx, dy);
    // Has to follow the assignments above, as the visible range depends on the new top line and
    // left field.
    pView->ComputeVisibleExtent();
    CRect client;
    pView->GetClientRect(&client);
    if (std::abs(dx) < 2 * pView->m_nAreaWidth / 3 && std::abs(dy) < 2 * pView->m_nAreaHeight / 3) {
        // The vertical scroll leaves the column headers in place, and the horizontal one leaves
        // the line number band but takes the headers along, so they stay above their columns.
        const int xBand = pDoc->m_nLineNumberWidth, yHeader = pDoc->m_nHeaderHeight;
        if (dy != 0) {
            CRect rc(0, yHeader, client.right, client.bottom);
            pView->ScrollWindow(0, dy, &rc, &rc);
        }
        if (dx != 0) {
            CRect rc(xBand, 0, client.right, client.bottom);
            pView->ScrollWindow(dx, 0, &rc, &rc);
        }
    } else {
        pView->Invalidate(FALSE);
    }
    // Paints the uncovered parts at once instead of waiting for the message loop, before the
    // scroll bars and the other panes are updated.
    pView->UpdateWindow();
    pView->UpdateVScrollBar(TRUE);
    pView->UpdateHScrollBar(TRUE);
    // The panes sharing a scroll bar with this view show what it shows.
    pView->SyncSplitPanes(nTop != nOldTop, nLeftColumn != nOldLeftColumn || nLeftField != nOldLeftField);
}
