/*
 * Gives a sheet its window: command routing, view lifetime, sizing and painting. OnDraw composes
 * the picture in a memory DC on a bitmap shared through the application object, then copies the
 * paint rectangle to the window in one step. On the way it measures the visible rows and columns,
 * fills the column strips, and hands the texts and headers to DrawLines, DrawColumnHeaders and
 * DrawLineHeaders. These steps share m_pDC, m_rectPaint and m_nScrollX, and the three clip methods
 * switch the DC between the coordinate systems of the sheet area, the column headers and the line
 * numbers. Code that draws outside a paint borrows a prepared DC through ViewDrawScope.
 */
#include <view/TolvaView.h>

#include <document/SheetColumn.h>
#include <document/SheetRow.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <platform/beep.h>
#include <platform/exceptions.h>
#include <platform/frame.h>
#include <platform/stdids.h>
#include <resources/resource.h>
#include <shell/MainFrame.h>
#include <shell/SharedFonts.h>
#include <shell/TolvaApp.h>
#include <view/FieldEditor.h>

#include <algorithm>
#include <memory>

// Lets the framework create the view from its runtime class, which needs a constructor without
// arguments.
IMPLEMENT_DYNCREATE(CTolvaView, CView)

BEGIN_COMMAND_TABLE(CTolvaView, CView)
ON_COMMAND(ID_CANCEL_EDIT_SRVR, OnCancelEditSrvr)
ON_COMMAND(ID_VIEW_GRIDS, OnViewGrids)
ON_COMMAND(ID_EDIT_DELETE_LINE, OnEditDeleteLine)
ON_COMMAND(ID_LINE_INSERT_AFTER, OnLineInsertAfter)
ON_COMMAND(ID_LINE_INSERT_BEFORE, OnLineInsertBefore)
ON_UPDATE_COMMAND_UI(ID_VIEW_GRIDS, OnUpdateViewGrids)
ON_COMMAND(ID_VIEW_ZOOM_50, OnViewZoom50)
ON_COMMAND(ID_VIEW_ZOOM_63, OnViewZoom63)
ON_COMMAND(ID_VIEW_ZOOM_75, OnViewZoom75)
ON_COMMAND(ID_VIEW_ZOOM_87, OnViewZoom87)
ON_COMMAND(ID_VIEW_ZOOM_100, OnViewZoom100)
ON_COMMAND(ID_VIEW_ZOOM_112, OnViewZoom112)
ON_COMMAND(ID_VIEW_ZOOM_125, OnViewZoom125)
ON_COMMAND(ID_VIEW_ZOOM_150, OnViewZoom150)
ON_COMMAND(ID_VIEW_ZOOM_200, OnViewZoom200)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_50, OnUpdateViewZoom50)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_63, OnUpdateViewZoom63)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_75, OnUpdateViewZoom75)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_87, OnUpdateViewZoom87)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_100, OnUpdateViewZoom100)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_112, OnUpdateViewZoom112)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_125, OnUpdateViewZoom125)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_150, OnUpdateViewZoom150)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_200, OnUpdateViewZoom200)
END_COMMAND_TABLE(CView)

CTolvaView::CTolvaView() = default;

// The application's view pointers are cleared only where they name this view, so another view that
// has since taken over the focus or the drag stays registered.
CTolvaView::~CTolvaView()
{
    // Deleting a null pointer does nothing, so an editor that was not created needs no test.
    delete m_pNumberEditor;
    delete m_pOperatorEditor;
    delete m_pCommentEditor;
    if (CTolvaApp* pApp = TolvaApp()) {
        if (pApp->m_pFocusView == this)
            pApp->m_pFocusView = nullptr;
        if (pApp->m_pActiveView == this)
            pApp->m_pActiveView = nullptr;
        if (pApp->m_pDragOverView == this)
            pApp->m_pDragOverView = nullptr;
    }
}

void CTolvaView::OnDestroy()
{
    // The caret's line is given back with its use, so that an empty line the caret stood on is
    // freed instead of being kept (and saved) by a view that has gone.
    if (GetSheet())
        SaveCaret();
    if (CTolvaApp* pApp = TolvaApp()) {
        if (pApp->m_pFocusView == this)
            pApp->m_pFocusView = nullptr;
        if (pApp->m_pActiveView == this)
            pApp->m_pActiveView = nullptr;
    }
    CView::OnDestroy();
}

// The result is null both when no document is attached and when the document is of another type,
// so callers test it before use.
CTolvaDoc* CTolvaView::GetSheet() const { return dynamic_cast<CTolvaDoc*>(GetDocument()); }

BOOL CTolvaView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

int CTolvaView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Registration needs an existing window, so it follows the base class call; returning -1 above
    // makes window creation fail.
    m_dropTarget.Register(this);
    return 0;
}

void CTolvaView::OnCancelEditSrvr()
{
    // Ends in-place editing by passing the deactivation on to the document.
    if (CTolvaDoc* pDoc = GetSheet())
        pDoc->OnDeactivateUI(FALSE);
}


// Records the size of the sheet area, which is the client area less the header and line number
// bands, and refits the current editor if that size changed. The caret is hidden first, and the
// flag asks the next OnDraw to show it again.
void CTolvaView::OnSize(UINT nType, int cx, int cy)
{
    try {
        HideFieldCaret();
        m_bShowCaretAfterPaint = TRUE;
        if (CTolvaDoc* pDoc = GetSheet()) {
            // The floor of 1 keeps the area positive in a tiny window: with a header of 20 and cy
            // of 12, the difference of -8 becomes 1.
            const int nHeight = std::max(1, cy - pDoc->m_nHeaderHeight);
            const int nWidth = std::max(1, cx - pDoc->m_nLineNumberWidth);
            if (nHeight != m_nAreaHeight || nWidth != m_nAreaWidth) {
                m_nAreaHeight = nHeight;
                m_nAreaWidth = nWidth;
                if (m_pEditor)
                    FitVisibleExtent(FALSE);
            }
        }
    } catch (const CMemoryException&) {
        // Out of memory while refitting: the message is dropped and the next paint shows what
        // there is.
        return;
    }
    CView::OnSize(nType, cx, cy);
}

// ---- drawing -------------------------------------------------------------------------------------

ViewDrawScope::ViewDrawScope(CTolvaView* pView) : m_pView(pView)
{
    if (!pView)
        return;
    // While a DC is in use, such as the memory DC during OnDraw, it is shared as it stands.
    // m_bTaken is not set here, so the destructor leaves that DC to its owner.
    if (pView->m_pDC) {
        m_pDC = pView->m_pDC;
        return;
    }
    if (!pView->GetSafeHwnd())
        return;
    m_pDC = pView->GetDC();
    if (!m_pDC)
        return;
    m_bTaken = TRUE;
    // Preparing the window's DC sets the rectangle that painting covers; a paint under way
    // keeps its own.
    m_rectPaintKept = pView->m_rectPaint;
    // OnPrepareDC comes before the clip, because the clip is computed from the m_rectPaint it
    // sets. m_pDC is set last, so scopes opened inside this one find a DC that is fully prepared.
    pView->OnPrepareDC(m_pDC);
    pView->SelectSheetAreaClip(m_pDC);
    pView->m_pDC = m_pDC;
}

ViewDrawScope::~ViewDrawScope()
{
    if (!m_bTaken)
        return;
    // The pointer is cleared before the DC is released, so the view does not hold on to a DC it
    // has given back.
    m_pView->m_pDC = nullptr;
    m_pView->ReleaseDC(m_pDC);
    m_pView->m_rectPaint = m_rectPaintKept;
}

namespace {
// Gives the font of a slot, still owned by that slot, or null if the slot is missing or marked
// free.
CFont* SlotFontOf(WORD nSlot)
{
    SharedFontSlot* pSlot = ScreenFontSlot(nSlot);
    return pSlot && !pSlot->m_bFree ? pSlot->m_pFont.get() : nullptr;
}

// Clip regions are in device units, so the DC's origins don't shift them. A reversed range
// collapses to nothing: left 60 and right 40 give a region from 60 to 60, and nothing is drawn.
// GDI copies the region on selection, so the local one may go.
void SelectClipDevice(CDC* pDC, int left, int top, int right, int bottom)
{
    CRgn rgn;
    rgn.CreateRectRgn(left, top, std::max(left, right), std::max(top, bottom));
    pDC->SelectClipRgn(&rgn);
}
} // namespace

// Maps the sheet area at one unit per pixel, so that logical x equal to m_nScrollX lands on the
// pixel just before the band's end. With a band of 40 and a scroll of 100, x 100 falls on pixel 39
// and x 101 on pixel 40. The clip starts at the band and the header, which keeps sheet drawing out
// of both.
void CTolvaView::SelectSheetAreaClip(CDC* pDC)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !pDC)
        return;
    const int band = pDoc->m_nLineNumberWidth, header = pDoc->m_nHeaderHeight;
    pDC->SetViewportOrg(band - 1, header - 1);
    pDC->SetWindowOrg(m_nScrollX, 0);
    SelectClipDevice(pDC, std::max<int>(m_rectPaint.left, band), std::max<int>(m_rectPaint.top, header),
                     m_rectPaint.right, m_rectPaint.bottom);
}

// Headers scroll sideways with the columns, so x is mapped as in the sheet area, while y counts
// from the top of the window.
void CTolvaView::SelectColumnHeaderClip(CDC* pDC)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !pDC)
        return;
    const int band = pDoc->m_nLineNumberWidth;
    pDC->SetViewportOrg(band - 1, 0);
    pDC->SetWindowOrg(m_nScrollX, 0);
    SelectClipDevice(pDC, band, m_rectPaint.top, m_rectPaint.right, m_rectPaint.bottom);
}

// The counterpart for line numbers: y is mapped as in the sheet area, while x ignores the sideways
// scroll.
void CTolvaView::SelectLineHeaderClip(CDC* pDC)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !pDC)
        return;
    const int header = pDoc->m_nHeaderHeight;
    pDC->SetViewportOrg(0, header - 1);
    pDC->SetWindowOrg(0, 0);
    SelectClipDevice(pDC, 0, header, m_rectPaint.right, m_rectPaint.bottom);
}

void CTolvaView::OnDraw(CDC* pDC)
{
    CTolvaDoc* pDoc = GetSheet();
    CTolvaApp* pApp = TolvaApp();
    if (!pDoc || !pApp || !pDC)
        return;
    if (pDoc->m_bLoadAborted) {
        // The sheet could not be read: its window closes, once.
        if (!m_bClosePosted) {
            // The close is posted, not sent, so the window is not destroyed while this paint is
            // still running inside it.
            if (CFrameWnd* pFrame = GetParentFrame())
                pFrame->PostMessage(WM_COMMAND, ID_FILE_CLOSE);
            m_bClosePosted = TRUE;
        }
        return;
    }
    // Kept so that both the normal end and the out of memory path can put it back; m_pDC must not
    // outlive the local memory DC.
    CDC* pOldDC = m_pDC;
    try {
        BOOL bCaretRemoved = FALSE;
        // The caret is taken off before the picture is replaced, and the fact is remembered so
        // that it can be shown again after the copy.
        if (pApp->m_pFocusView == this && m_bCaretOn) {
            HideFieldCaret();
            bCaretRemoved = TRUE;
        }
        CRect client;
        GetClientRect(&client);
        CDC mem;
        if (!mem.CreateCompatibleDC(pDC))
            return;
        // Equal window and viewport extents give one logical unit per pixel, so from here on
        // logical and device coordinates differ only by their origins.
        mem.SetMapMode(MM_ANISOTROPIC);
        mem.SetWindowExt(10, 10);
        mem.SetViewportExt(10, 10);
        // The one bitmap of all views only grows, so views of different sizes never make each
        // other replace it.
        const int nNeedWidth = client.Width() + m_nScrollX, nNeedHeight = client.Height();
        if (!pApp->m_pOffscreenBitmap || pApp->m_sizeOffscreen.cx < nNeedWidth
            || pApp->m_sizeOffscreen.cy < nNeedHeight) {
            // Each side grows by itself: a bitmap of 800 by 600 asked for 500 by 700 becomes 800
            // by 700.
            const CSize size(std::max<int>(pApp->m_pOffscreenBitmap ? pApp->m_sizeOffscreen.cx : 0, nNeedWidth),
                             std::max<int>(pApp->m_pOffscreenBitmap ? pApp->m_sizeOffscreen.cy : 0, nNeedHeight));
            auto pBitmap = std::make_unique<CBitmap>();
            // The bitmap is made compatible with the window's DC, since a fresh memory DC holds a
            // monochrome bitmap and would give a monochrome result. The old bitmap is deleted only
            // after this succeeds, so a failure leaves the shared pointer and size valid.
            if (!pBitmap->CreateCompatibleBitmap(pDC, std::max(1, int(size.cx)), std::max(1, int(size.cy))))
                AfxThrowMemoryException();
            delete pApp->m_pOffscreenBitmap;
            pApp->m_pOffscreenBitmap = pBitmap.release();
            pApp->m_sizeOffscreen = size;
        }
        CBitmap* pOldBitmap = mem.SelectObject(pApp->m_pOffscreenBitmap);
        // From here on, drawing that goes through the view's DC lands in the bitmap.
        m_pDC = &mem;

        const int band = pDoc->m_nLineNumberWidth, header = pDoc->m_nHeaderHeight;
        const CRect rcPaint = m_rectPaint; // device units: the window's client pixels
        mem.SetViewportOrg(band - 1, header - 1);
        mem.SetWindowOrg(m_nScrollX, 0);
        // The part of the paint that lies in the sheet area, turned into logical units below. With
        // a band of 40 and a scroll of 100, pixel 60 becomes 60 - 39 + 100 = 121.
        CRect rc(std::max<int>(rcPaint.left, band), std::max<int>(rcPaint.top, header), rcPaint.right, rcPaint.bottom);
        mem.DPtoLP(&rc);
        SelectSheetAreaClip(&mem);

        const BOOL bSelection = SelectionBeyondOneField();
        // Rows pass.
        int y = 0, nLine = m_nTopLine;
        // Walks down from the top line, where y is 0, to find the rows that touch the paint; row 0
        // means none. With rows 20 high, a top of 45 and a bottom of 90, the rows at 0 and 20 are
        // passed over, the one at 40 is the first and the one at 80 the last.
        int nFirstRow = 0, yFirstRow = 0, nLastRow = 0;
        BOOL bSelRows = FALSE;
        int ySelTop = 0, ySelBottom = 0;
        while (y < rc.bottom && nLine <= SHEET_LINES) {
            const int h = pDoc->GetLineHeight(nLine);
            if (!nFirstRow && y + h > rc.top) {
                nFirstRow = nLine;
                yFirstRow = y;
            }
            // Selected rows count only from the first painted row on, so ySelTop may lie slightly
            // above rc.top but not a screenful away.
            if (bSelection && nFirstRow && nLine >= pDoc->m_nSelFirstLine && nLine <= pDoc->m_nSelLastLine) {
                if (!bSelRows)
                    ySelTop = y;
                bSelRows = TRUE;
                ySelBottom = y + h;
            }
            if (nFirstRow)
                nLastRow = nLine;
            y += h;
            ++nLine;
        }
        const int yRowsEnd = y;
        // Set when the walk ran past the sheet's last line, which means there may be blank window
        // below the rows.
        const BOOL bReachedEnd = nLine > SHEET_LINES;

        // Columns pass: each painted column's strip is filled (black over selected rows), and
        // its grid lines drawn.
        CBrush* pOldBrush = mem.SelectObject(&pApp->m_brushLightGrey);
        // The left column starts at a negative x so that its m_nLeftField falls on 0: if that
        // field lies 35 into the column, x starts at -35.
        int x = -FieldOffset(m_nLeftColumn, m_nLeftField);
        int nFirstColumn = 0, xFirstColumn = 0, nLastColumn = 0;
        for (int c = m_nLeftColumn; c <= SHEET_COLUMNS; ++c) {
            const int w = ColumnWidth(c);
            if (x > rc.right)
                break;
            // A column wholly left of the paint is skipped, but its width still counts towards the
            // position of the next one.
            if (x + w < rc.left) {
                x += w;
                continue;
            }
            if (!nFirstColumn) {
                nFirstColumn = c;
                xFirstColumn = x;
            }
            nLastColumn = c;
            const int hAll = rc.bottom - rc.top;
            if (bSelection && bSelRows && c >= pDoc->m_nSelFirstColumn && c <= pDoc->m_nSelLastColumn) {
                // A selected column is filled in three parts: white above the selection, black
                // over it, white below. Where the selection reaches past the paint's top or
                // bottom, the white height would be negative and is cut to 0.
                mem.PatBlt(x, rc.top, w, std::max(0, ySelTop - int(rc.top)), WHITENESS);
                mem.PatBlt(x, ySelTop, w, ySelBottom - ySelTop, BLACKNESS);
                mem.PatBlt(x, ySelBottom, w, std::max(0, int(rc.bottom) - ySelBottom), WHITENESS);
            } else {
                mem.PatBlt(x, rc.top, w, hAll, WHITENESS);
            }
            if (pDoc->m_bGridLines) {
                mem.PatBlt(x, rc.top, 1, hAll, PATCOPY);
                const CSheetColumn* pColumn = pDoc->FindColumn(c);
                // A column without an object of its own uses the document's default display order;
                // the remainder keeps the index inside the table.
                const FieldOrderInfo& order = g_fieldDisplayOrders[(pColumn ? pColumn->m_nDisplayOrder : pDoc->m_nDefaultDisplayOrder) % FIELD_DISPLAY_ORDERS];
                // Fields are followed as a linked chain in display order, and a negative index
                // ends it. The grey line goes at the right edge of each field, taken from the
                // column or worked out from the default widths.
                for (int f = pColumn ? pColumn->m_nFirstField : order.first; f >= 0;
                     f = pColumn ? pColumn->m_nNextField[f] : order.next[f]) {
                    const int xRight = pColumn ? pColumn->m_xFieldRight[f] : FieldOffset(c, f) + pDoc->m_nDefaultWidth[f];
                    mem.PatBlt(x + xRight, rc.top, 1, hAll, PATCOPY);
                }
            }
            x += w;
        }
        // True when the last column of the sheet was painted and ends inside the paint, so the
        // strip to its right must be blanked separately.
        const BOOL bColumnZEnds = nLastColumn == SHEET_COLUMNS && x <= rc.right;
        const int xColumnsEnd = x;

        // The width runs from rc.left to the end of the last column, or else to the paint's right
        // edge. With rc.left at 1, columns ending at 500 and rc.right at 620, the horizontal grid
        // lines are 499 wide and stop with the columns.
        if (nFirstColumn && nFirstRow)
            DrawLines(&mem, nFirstRow, nLastRow, yFirstRow, nFirstColumn, nLastColumn, xFirstColumn,
                      (bColumnZEnds ? xColumnsEnd : int(rc.right)) - rc.left, rc);

        // The bands are drawn over the whole paint rectangle, not the sheet area's part of it.
        mem.SelectClipRgn(nullptr);
        if (rcPaint.top < header && nFirstColumn)
            DrawColumnHeaders(&mem, nFirstColumn, nLastColumn, xFirstColumn);
        mem.SelectClipRgn(nullptr);
        if (bColumnZEnds) {
            // With y counted from the window's top, the white strip also covers the header's
            // height. The x mapping is that of the sheet area, so xColumnsEnd and rc.right still
            // hold.
            mem.SetViewportOrg(band - 1, 0);
            mem.SetWindowOrg(m_nScrollX, 0);
            CRect rcRight(xColumnsEnd + 1, rcPaint.top, rc.right, rcPaint.bottom);
            if (rcRight.right > rcRight.left)
                mem.PatBlt(rcRight.left, rcRight.top, rcRight.Width(), rcRight.Height(), WHITENESS);
        }
        if (nFirstRow && rcPaint.left < band)
            DrawLineHeaders(&mem, nFirstRow, nLastRow, yFirstRow, rc.bottom);
        mem.SelectClipRgn(nullptr);
        if (bReachedEnd && yRowsEnd < rc.bottom) {
            // Here x is in client pixels, to match rcPaint, while y keeps the sheet area's
            // mapping, to match yRowsEnd.
            mem.SetViewportOrg(0, header - 1);
            mem.SetWindowOrg(0, 0);
            mem.PatBlt(rcPaint.left, yRowsEnd + 1, rcPaint.Width(), rc.bottom - yRowsEnd, WHITENESS);
        }
        // With both origins at 0, logical units in the memory DC equal client pixels, as the
        // corner box and the source of the copy below require.
        mem.SetViewportOrg(0, 0);
        mem.SetWindowOrg(0, 0);
        if (rcPaint.top < header && rcPaint.left < band) {
            // The corner above the line numbers: a raised grey box.
            mem.FillRect(CRect(0, 0, band, header), &pApp->m_brushLightGrey);
            mem.FillSolidRect(0, 0, band, 1, RGB(255, 255, 255));
            mem.FillSolidRect(0, 0, 1, header, RGB(255, 255, 255));
            mem.FillSolidRect(0, header - 1, band, 1, RGB(128, 128, 128));
            mem.FillSolidRect(band - 1, 0, 1, header, RGB(128, 128, 128));
        }
        // The finished picture reaches the window in a single copy, so the intermediate fills are
        // not seen as flicker.
        pDC->BitBlt(rcPaint.left, rcPaint.top, rcPaint.Width(), rcPaint.Height(), &mem, rcPaint.left, rcPaint.top,
                    SRCCOPY);
        mem.SelectObject(pOldBrush);
        // A bitmap can be selected into only one DC at a time, so the shared one is given up for
        // the next paint of whichever view needs it.
        mem.SelectObject(pOldBitmap);

        // The caret field shows its caret again on the window itself.
        m_pDC = pDC;
        // The window's DC gets the sheet area's mapping and clip, so that the caret field is drawn
        // in place and stays out of the bands.
        SelectSheetAreaClip(pDC);
        if (pApp->m_pFocusView == this && !m_bInGoToField) {
            CMainFrame* pMain = MainFrame();
            // A pending return of the focus to the calculator keeps the caret hidden this time;
            // the request is used up below.
            const BOOL bRefocus = pMain && pMain->m_bRefocusCalculator;
            RefreshCaretField((bCaretRemoved || m_bShowCaretAfterPaint) && !bRefocus, FEM_KEEP);
        }
        m_bShowCaretAfterPaint = FALSE;
        if (CMainFrame* pMain = MainFrame())
            pMain->m_bRefocusCalculator = FALSE;
        m_pDC = pOldDC;
        // Setting a scroll bar to the position it already has moves nothing but makes it redraw.
        SetScrollPos(SB_VERT, GetScrollPos(SB_VERT), TRUE);
        SetScrollPos(SB_HORZ, GetScrollPos(SB_HORZ), TRUE);
    } catch (const CMemoryException&) {
        m_pDC = pOldDC;
        // DrawLines may have been interrupted with this flag raised, and lines painted later on
        // their own would then take their background as already filled.
        pDoc->m_bPaintingWholeView = FALSE;
    }
}

// Paints the grid lines and then the contents of the given rows; x and y are the logical left of
// the first column and top of the first line. Each row is fetched, its chain of lines is walked
// from left to right, and the row is released again.
void CTolvaView::DrawLines(CDC* pDC, int nFirstLine, int nLastLine, int y, int nFirstColumn, int nLastColumn, int x,
                           int nWidth, const CRect& rect)
{
    CTolvaDoc* pDoc = GetSheet();
    CTolvaApp* pApp = TolvaApp();
    if (!pDoc || !pApp)
        return;
    if (pDoc->m_bGridLines) {
        CBrush* pOld = pDC->SelectObject(&pApp->m_brushLightGrey);
        int yGrid = y;
        pDC->PatBlt(rect.left, yGrid, nWidth, 1, PATCOPY);
        for (int n = nFirstLine; n <= nLastLine; ++n) {
            yGrid += pDoc->GetLineHeight(n);
            pDC->PatBlt(rect.left, yGrid, nWidth, 1, PATCOPY);
        }
        pDC->SelectObject(pOld);
    }
    // The strips were filled already: lines paint only their texts and marks.
    pDoc->m_bPaintingWholeView = TRUE;
    CRect client;
    GetClientRect(&client);
    const int xRight = client.right;
    for (int n = nFirstLine; n <= nLastLine; ++n) {
        CSheetRow* pRow = pDoc->GetRow(n);
        // Leaving the loop, not the method, still lowers the document's painting flag at the end.
        if (!pRow) {
            MessageBeep(UINT(-1));
            break;
        }
        const int h = pRow->m_nHeight;
        CSheetLine* pLine = pRow->m_pFirstLine;
        int xLine = x, nColumnAt = nFirstColumn;
        if (pRow->m_nCommentLines > 0) {
            // A comment line further left may run into the painted columns: the first painted
            // place paints whatever lies over it.
            CSheetLine* pFirst = pDoc->GetLineAt(nFirstColumn, n);
            if (pFirst) {
                pDoc->m_bPaintingWholeView = FALSE;
                pFirst->PaintInView(this, x, y, xRight, h, FIELD_ALL);
                pDoc->m_bPaintingWholeView = TRUE;
                // The next line is read before the release, because releasing may free this one.
                // Moving x and the column on by one keeps the loop below from painting the first
                // column twice.
                pLine = pFirst->m_pNextInRow;
                xLine = x + ColumnWidth(nFirstColumn);
                nColumnAt = nFirstColumn + 1;
                pDoc->ReleaseLine(pFirst);
            }
        }
        // Relies on the row's chain being sorted by column: the walk stops at the first line
        // beyond the last painted column.
        for (; pLine && pLine->m_nColumn <= nLastColumn; pLine = pLine->m_pNextInRow) {
            if (pLine->m_nColumn < nColumnAt)
                continue;
            // Columns without a line still take up width. With nColumnAt at 3 and a line in column
            // 6, the widths of 3, 4 and 5 are added.
            while (nColumnAt < pLine->m_nColumn)
                xLine += ColumnWidth(nColumnAt++);
            // Totals and comment lines are painted with the flag lowered, as they do more than put
            // text on the filled strip. Other lines paint just the fields that have something to
            // show.
            if (pLine->m_nOp == LINEOP_TOTAL || pLine->IsCommentLine()) {
                pDoc->m_bPaintingWholeView = FALSE;
                pLine->PaintInView(this, xLine, y, xRight, h, pLine->IsCommentLine() ? FIELD_COMMENT : FIELD_ALL);
                pDoc->m_bPaintingWholeView = TRUE;
            } else {
                if (!pLine->m_strOp.IsEmpty() || !pLine->m_strOpDisplay.IsEmpty())
                    pLine->PaintInView(this, xLine, y, xRight, h, FIELD_OPERATOR);
                if (!(pLine->m_nState & LSF_NUMBER_BLANK))
                    pLine->PaintInView(this, xLine, y, xRight, h, FIELD_NUMBER);
                if (!pLine->m_strComment.IsEmpty() || !pLine->m_strCommentDisplay.IsEmpty())
                    pLine->PaintInView(this, xLine, y, xRight, h, FIELD_COMMENT);
            }
        }
        // The row is released only after its chain has been walked, since the lines are reached
        // through it.
        pDoc->ReleaseRow(pRow);
        y += h;
        if (y > rect.bottom)
            break;
    }
    pDoc->m_bPaintingWholeView = FALSE;
}

// Draws the header cells from x onwards, passing the caret's column and field so that its header
// can be told apart. Column 0 and field -1 stand for no caret, which is the case unless this view
// has the focus and an editor.
void CTolvaView::DrawColumnHeaders(CDC* pDC, int nFirstColumn, int nLastColumn, int x)
{
    CTolvaDoc* pDoc = GetSheet();
    CTolvaApp* pApp = TolvaApp();
    if (!pDoc || !pDC)
        return;
    SelectColumnHeaderClip(pDC);
    const COLORREF crOldBack = pDC->SetBkColor(RGB(192, 192, 192));
    const COLORREF crOldText = pDC->SetTextColor(RGB(0, 0, 0));
    // With centred alignment, the x given for a text is its middle, not its left edge.
    const UINT nOldAlign = pDC->SetTextAlign(TA_CENTER);
    int nCaretColumn = 0, nCaretField = -1;
    if (m_pEditor && pApp && pApp->m_pFocusView == this && CaretLine()) {
        nCaretColumn = CaretLine()->m_nColumn;
        nCaretField = CaretField();
    }
    for (int c = nFirstColumn; c <= nLastColumn && c <= SHEET_COLUMNS; ++c) {
        const int w = ColumnWidth(c);
        if (CSheetColumn* pColumn = pDoc->GetColumn(c))
            pColumn->DrawHeader(this, x, x + w, nCaretColumn, nCaretField);
        x += w;
    }
    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
}

// Draws the line numbers from y down to yEnd, using another font for the caret's line. The DC's
// colours, alignment and font are put back at the end, so the caller finds it as it was.
void CTolvaView::DrawLineHeaders(CDC* pDC, int nFirstLine, int nLastLine, int y, int yEnd)
{
    CTolvaDoc* pDoc = GetSheet();
    CTolvaApp* pApp = TolvaApp();
    if (!pDoc || !pDC)
        return;
    SelectLineHeaderClip(pDC);
    const COLORREF crOldBack = pDC->SetBkColor(RGB(192, 192, 192));
    const COLORREF crOldText = pDC->SetTextColor(RGB(0, 0, 0));
    const UINT nOldAlign = pDC->SetTextAlign(TA_CENTER);
    const int nCaretLine = m_pEditor && pApp && pApp->m_pFocusView == this && CaretLine() ? CaretLine()->m_nLineNo : 0;
    CFont* pOldFont = pDC->GetCurrentFont();
    for (int n = nFirstLine; n <= nLastLine && y < yEnd && n >= 1 && n <= SHEET_LINES; ++n) {
        CSheetRow* pRow = pDoc->GetRow(n);
        if (!pRow)
            break;
        // The font is chosen anew for each row, so the one after the caret's line returns to the
        // normal font. If the slot has none, the font already selected stays.
        if (CFont* pFont = SlotFontOf(n == nCaretLine ? pDoc->m_nCaretHeaderFont : pDoc->m_nHeaderFont))
            pDC->SelectObject(pFont);
        const int h = pRow->m_nHeight;
        pRow->DrawLineNumber(pDC, y, h, nCaretLine);
        pDoc->ReleaseRow(pRow);
        y += h;
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
}

void CTolvaView::RepaintColumnHeaders()
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // No background erase is asked for, because OnDraw covers the area itself. UpdateWindow then
    // paints at once instead of waiting for the message queue.
    InvalidateRect(CRect(0, 0, client.right, pDoc->m_nHeaderHeight), FALSE);
    UpdateWindow();
}

void CTolvaView::RepaintLineHeaders()
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // The strip runs the full height of the window, so the corner box above the line numbers is
    // repainted too.
    InvalidateRect(CRect(0, 0, pDoc->m_nLineNumberWidth, client.bottom), FALSE);
    UpdateWindow();
}
