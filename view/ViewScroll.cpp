// Scrolling and the visible extent of a sheet view. The view scrolls by line numbers downwards
// and by shown fields sideways: its top-left is always the top of one line and the left edge of
// one field, except at the far right of column Z, where a pixel offset (m_nScrollX) lets the
// last field end just inside the window.
#include <view/TolvaView.h>

#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <platform/beep.h>
#include <platform/keys.h>
#include <platform/message.h>
#include <shell/MainFrame.h>
#include <shell/TolvaApp.h>
#include <view/FieldEditor.h>
#include <view/ViewFieldWalk.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Chooses which line and field stand at the view's top-left and keeps everything that depends on
// them in step. The scroll bar handlers turn messages into calls that find a new origin by summing
// line heights or field widths against the area size. A field step or a change of top line also
// shifts m_ptCaret and m_ptField by the distance moved. Then the last visible line or field is
// worked out again, the pixels are moved or repainted, and the bar is updated. Updating a bar also
// stores the limit, m_nVScrollEnd or m_nHScrollMax, that the next limited scroll obeys, so the
// bars have to follow each change of extent.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

// Moves pixels already drawn when the distance is small, so that only the uncovered strip is
// painted; a larger move repaints the window.
void MoveOrInvalidate(CTolvaView* pView, int dx, int dy, const CRect& rcScroll, int nArea, BOOL bEraseStrip)
{
    // The callers move along one axis at a time, so the sum is the distance on that axis. Pixels
    // are reused below two thirds of the area: with an area of 600, a move of 399 is copied and
    // one of 400 repaints.
    if (std::abs(dx + dy) * 3 < nArea * 2) {
        // The moved pixels stay inside the scrolled part: the bands beside it keep theirs.
        CDC* pDC = pView->GetDC();
        CRect rcUpdate;
        pDC->ScrollDC(dx, dy, &rcScroll, &rcScroll, nullptr, &rcUpdate);
        pView->ReleaseDC(pDC);
        pView->InvalidateRect(&rcUpdate, bEraseStrip);
    } else {
        pView->Invalidate();
    }
}

} // namespace

// ---- first placement and mapping ----------------------------------------------------------------

void CTolvaView::OnInitialUpdate()
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return;
    // The first view of a sheet gives it its default font, which sets the band and header
    // sizes: the sheet area is measured after it.
    if (!pDoc->m_nDefaultFont)
        pDoc->EnsureDefaultFont();
    FieldWalk walk(pDoc);
    CRect rc;
    GetClientRect(&rc);
    m_nLeftField = SHORT(walk.First(m_nLeftColumn));
    TakeSplitOrigin();
    // FitVisibleExtent reads both area sizes, so they are set first. The lower bound of 1 keeps
    // them positive when the window is smaller than the bands.
    m_nAreaWidth = std::max(1, rc.Width() - pDoc->m_nLineNumberWidth);
    m_nAreaHeight = std::max(1, rc.Height() - pDoc->m_nHeaderHeight);
    FitVisibleExtent(TRUE);

    LineRef line(pDoc->GetLineAt(m_nLeftColumn, m_nTopLine));
    if (line) {
        if (line->m_nState & LSF_REFS_ENCODED)
            line->RenderReferences();
        if (CTolvaApp* pApp = TolvaApp())
            pApp->m_pActiveView = this;
        GoToField(line.get(), line->DefaultField(), 0, FALSE, TRUE, FEM_KEEP);
    }
    if (CMainFrame* pFrame = MainFrame())
        pFrame->SetStatusFont();
}

void CTolvaView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo) {
        CView::OnPrepareDC(pDC, pInfo);
        return;
    }
    // One logical unit per pixel: the zoom works through the sheet's fonts and sizes.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(10, 10);
    pDC->SetViewportExt(10, 10);
    // The first preparation takes the whole client area as the paint rectangle; later ones take
    // only what the clip region lets through.
    if (m_bFirstPrepare) {
        GetClientRect(&m_rectPaint);
        m_bFirstPrepare = FALSE;
    } else {
        pDC->GetClipBox(&m_rectPaint);
    }
}

// ---- the visible extent -------------------------------------------------------------------------

int CTolvaView::LastLineFrom(int nLine, int* pSum) const
{
    const CTolvaDoc* pDoc = GetSheet();
    int nSum = 0;
    for (;; ++nLine) {
        nSum += pDoc->GetLineHeight(nLine);
        if (nSum >= m_nAreaHeight || nLine >= SHEET_LINES)
            break;
    }
    if (pSum)
        *pSum = nSum;
    return nLine;
}

int CTolvaView::FirstLineUpFrom(int nLine, int* pSum) const
{
    const CTolvaDoc* pDoc = GetSheet();
    int nSum = 0;
    for (;; --nLine) {
        nSum += pDoc->GetLineHeight(nLine);
        if (nSum >= m_nAreaHeight || nLine <= 1)
            break;
    }
    if (pSum)
        *pSum = nSum;
    return nLine;
}

// Covers the lower line but not the higher one, in whichever order they come, and is not negative
// for lines of normal height. Callers add the sign themselves, and pass nLast + 1 to include
// nLast.
int CTolvaView::HeightBetween(int nFrom, int nTo) const
{
    const CTolvaDoc* pDoc = GetSheet();
    int nSum = 0;
    for (int n = std::min(nFrom, nTo); n < std::max(nFrom, nTo); ++n)
        nSum += pDoc->GetLineHeight(n);
    return nSum;
}

// Derives the last visible line and field from the current origin, leaving m_nScrollX out of
// account. The last field may be cut at the right edge.
void CTolvaView::ComputeVisibleExtent()
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return;
    m_nLastVisibleLine = SHORT(LastLineFrom(m_nTopLine));

    FieldWalk walk(pDoc);
    FieldSpot s{m_nLeftColumn, m_nLeftField};
    int nSum = 0;
    for (;;) {
        nSum += walk.Width(s);
        if (nSum >= m_nAreaWidth) {
            m_nLastVisibleColumn = SHORT(s.nColumn);
            m_nLastVisibleField = SHORT(s.nField);
            break;
        }
        if (!walk.Next(s)) {
            // Field -1 marks that the fields ended before the area was filled. When the last field
            // reaches the edge exactly or is cut there, its real number is stored instead, and
            // ScrollFields relies on the difference.
            m_nLastVisibleColumn = SHEET_COLUMNS;
            m_nLastVisibleField = -1;
            break;
        }
    }
}

int CTolvaView::FieldsWidthToEnd(int nColumn, int nField) const
{
    FieldWalk walk(GetSheet());
    FieldSpot s{nColumn, nField};
    int nSum = walk.Width(s);
    while (walk.Next(s))
        nSum += walk.Width(s);
    return nSum;
}

// Pulls the origin back when the sheet's end leaves bare space, as after the window has grown,
// then recomputes the extent and both bars. It only moves the origin towards the sheet's start,
// never forwards.
void CTolvaView::FitVisibleExtent(BOOL bRedraw)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return;
    FieldWalk walk(pDoc);
    BOOL bMoved = FALSE;

    // Sideways: where the fields up to column Z's end leave the area unfilled, the view comes
    // back field by field.
    FieldSpot left{m_nLeftColumn, m_nLeftField};
    int nWidth = FieldsWidthToEnd(left.nColumn, left.nField);
    if (nWidth < m_nAreaWidth) {
        int nAdded = 0;
        FieldSpot s = left;
        // Goes on until the area is full, so the last field added may overfill it. With 150 of 200
        // pixels filled and fields of 80 to the left, one field is added, the width becomes 230
        // and the caret moves right by 80.
        while (nWidth < m_nAreaWidth && walk.Prev(s)) {
            nWidth += walk.Width(s);
            nAdded += walk.Width(s);
        }
        if (nAdded) {
            m_nLeftColumn = SHORT(s.nColumn);
            m_nLeftField = SHORT(s.nField);
            m_ptCaret.x += nAdded;
            m_ptField.x += nAdded;
            bMoved = TRUE;
        }
    }
    // The right-end offset only ever lets column Z's last field end inside the window; once
    // the window is wide enough it has nothing left to do.
    if (m_nScrollX) {
        // The 4 pixels leave a small gap after the last field. A width of 240 in an area of 200
        // needs an offset of 44. The offset is only reduced here; ScrollFields is what raises it.
        int nNeeded = nWidth > m_nAreaWidth ? nWidth - m_nAreaWidth + 4 : 0;
        if (nNeeded < m_nScrollX) {
            m_nScrollX = nNeeded;
            bMoved = TRUE;
        }
    }

    // Downwards the same, without cutting the top line.
    int nHeight = 0;
    for (int n = m_nTopLine; n <= SHEET_LINES && nHeight < m_nAreaHeight; ++n)
        nHeight += pDoc->GetLineHeight(n);
    if (nHeight < m_nAreaHeight) {
        int nTop = m_nTopLine, nAdded = 0;
        // Stops before a line that would overfill the area, unlike the sideways loop. With an area
        // of 100, 50 pixels filled and lines of 20 above, two lines are added to make 90; a third
        // would make 110 and push the last line out of view.
        while (nTop > 1 && nHeight < m_nAreaHeight) {
            int h = pDoc->GetLineHeight(nTop - 1);
            if (nHeight + h > m_nAreaHeight)
                break;
            nHeight += h;
            nAdded += h;
            --nTop;
        }
        if (nTop != m_nTopLine) {
            m_nTopLine = SHORT(nTop);
            m_ptCaret.y += nAdded;
            m_ptField.y += nAdded;
            bMoved = TRUE;
        }
    }
    ComputeVisibleExtent();
    if (bMoved && m_hWnd)
        Invalidate();
    UpdateVScrollBar(bRedraw);
    UpdateHScrollBar(bRedraw);
}

// ---- the scroll model ---------------------------------------------------------------------------

int CTolvaView::GetVScrollMax()
{
    CTolvaDoc* pDoc = GetSheet();
    int nDefault = pDoc ? pDoc->m_nDefaultLineHeight : 0;
    if (nDefault <= 0)
        return 0;
    // A new sheet scrolls over three screens of default lines; the range grows as lines
    // further down get content.
    if (pDoc->m_nScrollLines == 0)
        pDoc->m_nScrollLines = WORD(CeilDiv(3 * m_nAreaHeight, nDefault));
    int nEnd = std::min(SHEET_LINES, CeilDiv(m_nAreaHeight, nDefault) + pDoc->m_nScrollLines);
    m_nVScrollEnd = SHORT(nEnd);
    int nSum = 0, nLine = nEnd;
    while (nLine >= 1 && nSum < m_nAreaHeight)
        nSum += pDoc->GetLineHeight(nLine--);
    int nLastAdded = nLine + 1;
    // The smallest top line at which the end line is still whole.
    return nSum > m_nAreaHeight ? std::min(nEnd, nLastAdded + 1) : nLastAdded;
}

// GetVScrollMax must run even when the bar looks unchanged, since it refreshes m_nVScrollEnd. The
// range is set without drawing, so that the bar is drawn once, with its new position. A top line
// beyond the range shows as the bar's end.
void CTolvaView::UpdateVScrollBar(BOOL bRedraw)
{
    if (!m_hWnd)
        return;
    int nMax = std::max(1, GetVScrollMax());
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE;
    si.nMin = 1;
    si.nMax = nMax;
    SetScrollInfo(SB_VERT, &si, FALSE);
    SetScrollPos(SB_VERT, std::min<int>(m_nTopLine, nMax), bRedraw);
}

// Walks the sheet page by page from its first field, each page starting with the field that
// reached the edge of the one before. It stops after at least three pages once past the used
// columns, or at the sheet's end. The start of the last page becomes the largest scroll position,
// which is also kept as the limit for ScrollFields.
int CTolvaView::GetHScrollMax()
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return 0;
    FieldWalk walk(pDoc);
    FieldSpot page = walk.SheetFirst(), start = page;
    bool bPastZ = false;
    for (int nPages = 1;; ++nPages) {
        start = page;
        FieldSpot s = page;
        int nSum = 0;
        bool bNext = false;
        for (;;) {
            nSum += walk.Width(s);
            if (nSum >= m_nAreaWidth) {
                bNext = true;
                break;
            }
            if (!walk.Next(s))
                break;
        }
        // A field wider than the area starts the next page after itself.
        if (bNext && s == page)
            bNext = walk.Next(s);
        if (!bNext) {
            bPastZ = true;
            break;
        }
        // With fields of 100 and an area of 250, the pages start at fields 0, 2 and 4, counted
        // from 0. If field 6, which would start the next page, lies past the used columns, the
        // range ends at field 4.
        if (nPages >= 3 && s.nColumn > pDoc->m_nUsedColumns)
            break;
        page = s;
    }
    if (bPastZ) {
        // The last page ends at column Z: its start is where the fields counted back from the
        // end fill the area.
        FieldSpot s = walk.SheetLast();
        int nSum = walk.Width(s);
        // The start field may overfill the area: with fields of 80 and an area of 200 it is the
        // third from the end, and the last field is cut by 40 pixels. The pixel offset in
        // ScrollFields exists to uncover that rest.
        while (nSum < m_nAreaWidth) {
            if (!walk.Prev(s)) {
                s = walk.SheetFirst();
                break;
            }
            nSum += walk.Width(s);
        }
        start = s;
    }
    m_nHScrollMax = SHORT(walk.ScrollPos(start));
    return m_nHScrollMax;
}

int CTolvaView::GetHScrollPos() const
{
    FieldWalk walk(GetSheet());
    return walk.ScrollPos({m_nLeftColumn, m_nLeftField});
}

void CTolvaView::UpdateHScrollBar(BOOL bRedraw)
{
    if (!m_hWnd || !GetSheet())
        return;
    int nMax = GetHScrollMax();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE;
    si.nMin = 0;
    si.nMax = nMax;
    SetScrollInfo(SB_HORZ, &si, FALSE);
    SetScrollPos(SB_HORZ, std::min(GetHScrollPos(), nMax), bRedraw);
}

// ---- scrolling by lines -------------------------------------------------------------------------

void CTolvaView::RedrawCaretFrame()
{
    CSheetLine* pLine = CaretLine();
    CTolvaDoc* pDoc = GetSheet();
    if (pLine && pDoc)
        pLine->PaintCaret(CaretField(), this, !pDoc->HasSelection());
}

void CTolvaView::MoveToTopLine(int nTop, BOOL bPaint, BOOL bEraseStrip)
{
    int nOld = m_nTopLine;
    if (nTop == nOld)
        return;
    int dy = nTop > nOld ? -HeightBetween(nOld, nTop) : HeightBetween(nTop, nOld);
    m_nTopLine = SHORT(nTop);
    m_nLastVisibleLine = SHORT(LastLineFrom(nTop));
    m_ptCaret.y += dy;
    m_ptField.y += dy;
    if (!bPaint || !m_hWnd)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcScroll = rcClient;
    // The column header band stays where it is, so it is kept out of the moved rectangle.
    rcScroll.top = std::min<int>(rcClient.bottom, GetSheet()->m_nHeaderHeight);
    MoveOrInvalidate(this, 0, dy, rcScroll, m_nAreaHeight, bEraseStrip);
    // The uncovered strip is painted at once, before the caret frame is drawn, so that a later
    // paint does not cover the frame.
    UpdateWindow();
    UpdateVScrollBar(TRUE);
    RedrawCaretFrame();
}

// VK_DOWN scrolls down and other directions scroll up. With bLimit the downward scroll ends at
// m_nVScrollEnd, or at the sheet's last line while no end has been computed.
void CTolvaView::ScrollLines(UINT nDirection, int nCount, BOOL bLimit, BOOL bPaint)
{
    CTolvaDoc* pDoc = GetSheet();
    if (nCount < 1 || !pDoc)
        return;
    // The caret bar is drawn and taken off at m_ptCaret, so it has to go before that point and the
    // pixels move.
    HideFieldCaret();
    int nTop = m_nTopLine;
    BOOL bErase = FALSE;
    if (nDirection == VK_DOWN) {
        int nLimit = bLimit && m_nVScrollEnd > 0 ? m_nVScrollEnd : SHEET_LINES;
        if (m_nLastVisibleLine >= nLimit) {
            if (HeightBetween(m_nTopLine, nLimit + 1) > m_nAreaHeight)
                nTop = std::min(nLimit, m_nTopLine + 1); // the limit line is cut: show it whole
            else
                MessageBeep(UINT(-1));
        } else {
            nTop = std::min(nLimit, m_nTopLine + nCount);
            int nSum = 0;
            int nLast = LastLineFrom(nTop, &nSum);
            if (nLast >= nLimit && HeightBetween(nTop, nLimit + 1) < m_nAreaHeight)
                nTop = FirstLineUpFrom(nLimit);
        }
        // At the sheet's last line the uncovered strip may hold space that belongs to no line, so
        // it is erased before painting.
        bErase = nTop != m_nTopLine && LastLineFrom(nTop) >= SHEET_LINES;
    } else if (m_nTopLine < 2) {
        MessageBeep(UINT(-1));
    } else {
        nTop = std::max(1, m_nTopLine - nCount);
    }
    MoveToTopLine(nTop, bPaint, bErase);
    ShowFieldCaret();
}

// Pages the view alone; the caret stays on its line and may leave the window.
void CTolvaView::ScrollViewPage(UINT nKey)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return;
    HideFieldCaret();
    int nEnd = m_nVScrollEnd > 0 ? m_nVScrollEnd : SHEET_LINES;
    int nTop = m_nTopLine;
    if (nKey == VK_NEXT) {
        int nLast = std::min(nEnd, LastLineFrom(m_nLastVisibleLine));
        int nSum = 0;
        nTop = FirstLineUpFrom(nLast, &nSum);
        if (nLast == nEnd && nSum > m_nAreaHeight)
            nTop = std::min(nLast, nTop + 1); // the end line whole
    } else {
        // The old top line becomes the last line of the new page. A top beyond the scroll range is
        // first brought back to its end.
        nTop = FirstLineUpFrom(std::min<int>(m_nTopLine, nEnd));
    }
    if (nTop != m_nTopLine) {
        int nOld = m_nTopLine;
        int dy = nTop > nOld ? -HeightBetween(nOld, nTop) : HeightBetween(nTop, nOld);
        m_nTopLine = SHORT(nTop);
        m_nLastVisibleLine = SHORT(LastLineFrom(nTop));
        m_ptCaret.y += dy;
        m_ptField.y += dy;
        UpdateVScrollBar(TRUE);
        if (m_hWnd) {
            Invalidate();
            UpdateWindow();
        }
        RedrawCaretFrame();
    }
    ShowFieldCaret();
}

// Pages caret and view together: the target line lies one area height from the caret's line, and
// the new top is chosen so that the target is in view. A caret outside the window brings the view
// to its target instead of paging from the old top.
void CTolvaView::ScrollPage(UINT nKey)
{
    CTolvaDoc* pDoc = GetSheet();
    CSheetLine* pCaret = CaretLine();
    // A parked caret still pages the view from its parked line; it moves when it comes back.
    if (!pDoc || (!pCaret && !m_bParked))
        return;
    HideFieldCaret();
    pDoc->ClearSelection(TRUE);
    const int nOldTop = m_nTopLine;
    const int nCaretLine = std::clamp<int>(pCaret ? pCaret->m_nLineNo : m_nParkLine, 1, SHEET_LINES);
    const BOOL bDown = nKey == VK_NEXT;
    int nTarget = bDown ? LastLineFrom(nCaretLine) : FirstLineUpFrom(nCaretLine);
    int nTop = m_nTopLine, nLast = m_nLastVisibleLine;

    if (nCaretLine < m_nTopLine) {
        nTop = nTarget;
        int nSum = 0;
        nLast = LastLineFrom(nTop, &nSum);
        if (nSum < m_nAreaHeight) {
            nLast = SHEET_LINES;
            nTop = TopThatFills(SHEET_LINES);
        }
    } else if (nCaretLine > m_nLastVisibleLine) {
        int nSum = 0;
        nTop = FirstLineUpFrom(nTarget, &nSum);
        if (nSum < m_nAreaHeight) {
            nTop = 1;
            nLast = LastLineFrom(1);
        } else if (nSum > m_nAreaHeight) {
            // Dropping the top line makes the target whole at the bottom, but may leave space
            // under it, so nLast goes on until the area is filled again.
            ++nTop;
            int nRest = HeightBetween(nTop, nTarget + 1);
            nLast = nTarget;
            while (nRest < m_nAreaHeight && nLast < SHEET_LINES)
                nRest += pDoc->GetLineHeight(++nLast);
        } else {
            nLast = nTarget;
        }
    } else if (bDown) {
        int nDownSum = 0;
        nLast = LastLineFrom(m_nLastVisibleLine, &nDownSum);
        BOOL bRanOut = nDownSum < m_nAreaHeight;
        int nUpSum = 0;
        nTop = FirstLineUpFrom(nLast, &nUpSum);
        if (bRanOut && nUpSum > m_nAreaHeight)
            ++nTop; // line 9999 whole
        if (nTarget < nTop)
            nTop = nTarget;
        else if (nTarget >= nLast && !bRanOut)
            nTarget = HeightBetween(nTop, nLast + 1) > m_nAreaHeight ? nLast - 1 : nLast;
    } else {
        nTop = FirstLineUpFrom(m_nTopLine);
        nLast = LastLineFrom(nTop);
        if (nTarget < nTop)
            nTop = nTarget;
        else if (nTarget >= nLast)
            nTarget = HeightBetween(nTop, nLast + 1) > m_nAreaHeight ? nLast - 1 : nLast;
    }
    nTarget = std::clamp(nTarget, 1, SHEET_LINES);

    if (nTop == nOldTop) {
        MessageBeep(UINT(-1));
    } else {
        int dy = nTop > nOldTop ? -HeightBetween(nOldTop, nTop) : HeightBetween(nTop, nOldTop);
        m_nTopLine = SHORT(nTop);
        m_nLastVisibleLine = SHORT(LastLineFrom(nTop));
        m_ptCaret.y += dy;
        m_ptField.y += dy;
        UpdateVScrollBar(TRUE);
        if (m_hWnd) {
            Invalidate();
            UpdateWindow();
        }
        SyncSplitPanes(TRUE, FALSE);
    }

    // The caret goes to the target line at its own x, as a click there would place it.
    CFieldEditor* pEditor = m_pEditor;
    // A parked caret has no line to take an x from, so only the view has paged.
    if (!pEditor || !pCaret)
        return;
    CPoint pt(GetFieldLeft(pCaret, CaretField()) + pDoc->m_nLineNumberWidth - m_nScrollX + pEditor->m_nCaretOffset,
              GetLineTop(nTarget) + pDoc->m_nHeaderHeight + 1);
    CSheetLine* pHit = nullptr;
    int nField = 0, nPos = 0;
    if (HitTestField(pt, pHit, nField, nPos)) {
        LineRef hold(pHit);
        GoToField(pHit, nField, nPos, TRUE, TRUE, FEM_KEEP);
    }
}

int CTolvaView::TopThatFills(int nLast) const
{
    // Upwards from nLast until the area is filled, not taking a line that would overfill it.
    const CTolvaDoc* pDoc = GetSheet();
    int nSum = 0, nTop = nLast;
    for (int n = nLast; n >= 1; --n) {
        int h = pDoc->GetLineHeight(n);
        if (nSum + h > m_nAreaHeight && n != nLast)
            break;
        nSum += h;
        nTop = n;
        if (nSum >= m_nAreaHeight)
            break;
    }
    return nTop;
}

// ---- scrolling by fields ------------------------------------------------------------------------

void CTolvaView::RedrawColumnHeaders(int nColumn)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !m_hWnd)
        return;
    ViewDrawScope dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    m_rectPaint = rcClient;
    DrawColumnHeaders(dc.Get(), m_nLeftColumn, m_nLeftColumn, GetColumnX(m_nLeftColumn));
    // Column 0, which ScrollFields passes when there is no caret line, fails this test, so only
    // the leftmost column's header is drawn.
    if (nColumn > m_nLeftColumn && nColumn <= m_nLastVisibleColumn)
        DrawColumnHeaders(dc.Get(), nColumn, nColumn, GetColumnX(nColumn));
    // The context may be shared with a paint under way: it goes back to the sheet area.
    SelectSheetAreaClip(dc.Get());
}

// Moves the left edge by nCount fields, or by about one area width when nCount is 0. With bLimit a
// scroll to the right stops at m_nHScrollMax. At column Z's end, where no field step is left,
// m_nScrollX moves the content by pixels instead.
void CTolvaView::ScrollFields(UINT nDirection, int nCount, BOOL bLimit, BOOL bPaint)
{
    CTolvaDoc* pDoc = GetSheet();
    if (nCount < 0 || !pDoc)
        return;
    HideFieldCaret();
    FieldWalk walk(pDoc);
    const FieldSpot left{m_nLeftColumn, m_nLeftField};
    const FieldSpot zLast = walk.SheetLast();
    const int nOldScrollX = m_nScrollX;
    int nNewScrollX = m_nScrollX;
    FieldSpot newLeft = left;
    int dx = 0;
    BOOL bFieldStep = FALSE;

    if (nDirection == VK_RIGHT) {
        FieldSpot limit = bLimit ? walk.AtScrollPos(m_nHScrollMax) : zLast;
        FieldSpot s = left;
        int nPassed = 0;
        for (int n = 0; !(s == limit); ++n) {
            if (nCount > 0 ? n >= nCount : nPassed >= m_nAreaWidth)
                break;
            FieldSpot t = s;
            if (!walk.Next(t))
                break;
            nPassed += walk.Width(s);
            s = t;
        }
        if (FieldsWidthToEnd(s.nColumn, s.nField) > m_nAreaWidth) {
            newLeft = s;
        } else {
            // The area stays filled up to column Z's end.
            FieldSpot b = zLast;
            int nSum = walk.Width(b);
            while (nSum < m_nAreaWidth && walk.Prev(b))
                nSum += walk.Width(b);
            newLeft = b;
        }
        if (walk.ScrollPos(newLeft) > walk.ScrollPos(left)) {
            bFieldStep = TRUE;
            for (FieldSpot t = left; !(t == newLeft);) {
                dx -= walk.Width(t);
                if (!walk.Next(t))
                    break;
            }
        } else {
            newLeft = left;
            ComputeVisibleExtent();
            if (m_nLastVisibleColumn == SHEET_COLUMNS && m_nLastVisibleField == zLast.nField) {
                // At the end of column Z a last field that does not fit is pulled in by pixels.
                int nWidth = FieldsWidthToEnd(left.nColumn, left.nField);
                // With 240 pixels of fields in an area of 200, the first step right sets an offset
                // of 44. The next one finds the same offset in place and beeps.
                int nOffset = nWidth > m_nAreaWidth ? nWidth - m_nAreaWidth + 4 : 0;
                if (nOffset == m_nScrollX)
                    MessageBeep(UINT(-1));
                else
                    nNewScrollX = nOffset;
            } else if (m_nLastVisibleField == -1 || bLimit) {
                MessageBeep(UINT(-1));
            }
        }
    } else if (left == walk.SheetFirst()) {
        if (m_nScrollX)
            nNewScrollX = 0;
        else
            MessageBeep(UINT(-1));
    } else {
        FieldSpot s = left;
        int nPassed = 0;
        for (int n = 0; nCount > 0 ? n < nCount : nPassed < m_nAreaWidth; ++n) {
            if (!walk.Prev(s))
                break;
            nPassed += walk.Width(s);
        }
        newLeft = s;
        bFieldStep = TRUE;
        dx = nPassed;
    }
    // A field step drops the pixel offset, while a pixel step leaves the left field alone. In the
    // latter case dx is just the change of offset, such as 0 - 44 = -44.
    if (bFieldStep)
        nNewScrollX = 0;
    else
        dx = nOldScrollX - nNewScrollX;

    if (dx != 0) {
        if (bFieldStep) {
            m_nLeftColumn = SHORT(newLeft.nColumn);
            m_nLeftField = SHORT(newLeft.nField);
            m_ptCaret.x += dx;
            m_ptField.x += dx;
        }
        ComputeVisibleExtent();
        if (bPaint && m_hWnd) {
            CRect rcClient;
            GetClientRect(&rcClient);
            CRect rcScroll = rcClient;
            rcScroll.left = std::min<int>(rcClient.right, pDoc->m_nLineNumberWidth);
            // dx counts whole fields, but the drawn pixels were also shifted by the old offset.
            // Stepping left over a field of 80 with an offset of 44 moves them by 124.
            int nMove = bFieldStep ? dx + nOldScrollX : dx;
            // The new offset has to be in place before UpdateWindow paints the uncovered strip;
            // the assignment further down serves the case without painting.
            m_nScrollX = nNewScrollX;
            MoveOrInvalidate(this, nMove, 0, rcScroll, m_nAreaWidth, TRUE);
            // This must stay the same test as in MoveOrInvalidate: only when pixels were moved do
            // the headers need drawing by themselves, as a larger move repaints the whole window.
            if (std::abs(nMove) * 3 < m_nAreaWidth * 2) {
                CSheetLine* pCaret = CaretLine();
                RedrawColumnHeaders(pCaret ? pCaret->m_nColumn : 0);
                RepaintLineHeaders();
            }
            UpdateWindow();
        }
        m_nScrollX = nNewScrollX;
        if (bPaint) {
            UpdateHScrollBar(TRUE);
            if (bFieldStep && dx > 0 && m_hWnd)
                RepaintCommentsFromLeft();
            RedrawCaretFrame();
        }
    }
    ShowFieldCaret();
}

void CTolvaView::RepaintCommentsFromLeft()
{
    // A comment line left of the view whose text runs into it shows its part again: the moved
    // pixels were clipped where its text began outside.
    CTolvaDoc* pDoc = GetSheet();
    for (int n = m_nTopLine; n <= m_nLastVisibleLine && n <= SHEET_LINES; ++n) {
        CSheetRow* pRow = pDoc->FindRow(n);
        if (!pRow || pRow->m_nCommentLines == 0)
            continue;
        // Finds the last line up to the left column that shows something. A line in the left
        // column itself therefore rules out a comment further left. The early end of the loop
        // relies on the row's lines being linked in column order.
        CSheetLine* pLeft = nullptr;
        for (CSheetLine* p = pRow->m_pFirstLine; p && p->m_nColumn <= m_nLeftColumn; p = p->m_pNextInRow)
            if (p->ShowsSomething())
                pLeft = p;
        if (pLeft && pLeft->IsCommentLine() && pLeft->m_nColumn < m_nLeftColumn)
            pLeft->RepaintInView(this, FIELD_COMMENT);
    }
}

// ---- the scroll bars ----------------------------------------------------------------------------

void CTolvaView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CTolvaDoc* pDoc = GetSheet();
    // While the sheet prints, its view stays where the print loop put it.
    if (!pDoc || nSBCode > SB_BOTTOM || pDoc->m_bPrinting) {
        CView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    try {
        switch (nSBCode) {
        case SB_LINEUP:
            ScrollLines(VK_UP, 1, TRUE, TRUE);
            break;
        case SB_LINEDOWN:
            ScrollLines(VK_DOWN, 1, TRUE, TRUE);
            break;
        case SB_PAGEUP:
            ScrollViewPage(VK_PRIOR);
            break;
        case SB_PAGEDOWN:
            ScrollViewPage(VK_NEXT);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            int nTarget = int(nPos & 0xFFFF);
            if (nTarget > m_nTopLine)
                ScrollLines(VK_DOWN, nTarget - m_nTopLine, TRUE, TRUE);
            else if (nTarget < m_nTopLine)
                ScrollLines(VK_UP, m_nTopLine - nTarget, TRUE, TRUE);
            break;
        }
        default: // SB_TOP, SB_BOTTOM
            break;
        }
    } catch (const CMemoryException&) {
    }
}

void CTolvaView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CTolvaDoc* pDoc = GetSheet();
    // While the sheet prints, its view stays where the print loop put it.
    if (!pDoc || nSBCode > SB_BOTTOM || pDoc->m_bPrinting) {
        CView::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    try {
        switch (nSBCode) {
        case SB_LINELEFT:
            ScrollFields(VK_LEFT, 1, TRUE, TRUE);
            break;
        case SB_LINERIGHT:
            ScrollFields(VK_RIGHT, 1, TRUE, TRUE);
            break;
        case SB_PAGELEFT:
            // A count of 0 asks ScrollFields for a page.
            ScrollFields(VK_LEFT, 0, TRUE, TRUE);
            break;
        case SB_PAGERIGHT:
            ScrollFields(VK_RIGHT, 0, TRUE, TRUE);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            int nTarget = int(nPos & 0xFFFF);
            int nNow = GetHScrollPos();
            // Equal positions must not reach ScrollFields, where a difference of 0 would turn a
            // whole page. The difference is passed on as a number of fields, so scroll positions
            // have to count fields one by one.
            if (nTarget > nNow)
                ScrollFields(VK_RIGHT, nTarget - nNow, TRUE, TRUE);
            else if (nTarget < nNow)
                ScrollFields(VK_LEFT, nNow - nTarget, TRUE, TRUE);
            break;
        }
        default:
            break;
        }
    } catch (const CMemoryException&) {
    }
}
